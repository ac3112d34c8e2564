/*
 * Shows, for one date, the rooms of a cathedra as rows and the pairs as columns, each cell listing
 * who teaches what to which groups. A refresh first finds the school year of the date, since that
 * decides the pair columns, then reads the rooms, and only then the lessons. Lesson rows are
 * merged into text entries in a flat array of cells, addressed through two maps from room and pair
 * ids to positions, and written to the grid at the end. Changing the cathedra refills only the
 * room list; the grid waits for the refresh button.
 */
#include "xpScheduleCathedraRoomsTodayFormUnit.h"

#include "AdvGlowButton.h"
#include "CathedraListPanel.h"
#include "CathedraRoomsViewUnit.h"
#include "CathedraViewLoading.h"
#include "Format.h"
#include "ProgramMessages.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "data_exchange/office/treelistexporthelperunit.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"
#include "Clock.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <map>

// buildUi has to run before FinishCreate, so that creation finishes on a form that already has its
// widgets.
TxpScheduleCathedraRoomsTodayForm::TxpScheduleCathedraRoomsTodayForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{}), m_presets(Owner)
{
    buildUi();
    FinishCreate();
}

// The cells hold plain strings and the rows carry no pointers to objects of the form, so the rows
// need no clearing before the members go.
TxpScheduleCathedraRoomsTodayForm::~TxpScheduleCathedraRoomsTodayForm() = default;

void TxpScheduleCathedraRoomsTodayForm::buildUi()
{
    setObjectName(QStringLiteral("xpScheduleCathedraRoomsTodayForm"));
    setWindowTitle(QStringLiteral("Загрузка аудиторий кафедры (сегодня)"));
    resize(900, 560);
    auto *root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(4, 4, 4, 4);
    auto *filters = new QHBoxLayout;
    root->addLayout(filters);
    cbCathedra = xp::cathedraListCombo(filters, "cbCathedra", QStringLiteral("Кафедра"), 220);
    cbRoom = xp::cathedraListCombo(filters, "cbRoom", QStringLiteral("Аудитория"), 160);
    {
        auto *box = new QWidget(this);
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        auto *label = new QLabel(QStringLiteral("Дата"), box);
        edDate = new TcxDateEdit(box);
        edDate->setObjectName(QStringLiteral("edDate"));
        edDate->setDate(xp::today());
        label->setBuddy(edDate);
        column->addWidget(label);
        column->addWidget(edDate);
        filters->addWidget(box);
    }
    btnRefresh = xp::cathedraListButton(this, "btnRefresh", QStringLiteral("Обновить"));
    filters->addWidget(btnRefresh, 0, Qt::AlignBottom);
    filters->addStretch(1);

    Grid = new TcxTreeList(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    // The only band of the grid. FillGrid adds the pair columns to it after the room column.
    TcxTreeListBand *band = Grid->Bands().Add();
    colRoom = Grid->CreateColumn(band);
    colRoom->setName(QStringLiteral("colRoom"));
    colRoom->Caption()->setText(QStringLiteral("Аудитория"));
    colRoom->DataBinding()->setValueType(QStringLiteral("String"));
    Grid->setOnLoaded([this](QObject *) { GridLoaded(); });
    root->addWidget(Grid, 1);

    auto *bottom = new QHBoxLayout;
    root->addLayout(bottom);
    btnExportExcel = xp::cathedraListButton(this, "btnExportExcel", QStringLiteral("Выгрузить в эл. таблицу"));
    bottom->addWidget(btnExportExcel);
    bottom->addStretch(1);
    SaveDialog = new QFileDialog(this);
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog->selectFile(QStringLiteral("Загрузка аудиторий кафедры"));

    cbCathedra->Properties()->setOnChange([this](QObject *) { Guard(QStringLiteral("cbCathedraChange"), [this] { cbCathedraChange(); }); });
    connect(btnRefresh, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnRefreshClick"), [this] { btnRefreshClick(); }); });
    connect(btnExportExcel, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnExportExcelClick"), [this] { btnExportExcelClick(); }); });
    // Called last, because the handler looks the room column up by the name set above.
    Grid->loaded();
}

void TxpScheduleCathedraRoomsTodayForm::GridLoaded()
{
    colRoom = Grid->ColumnByName(QStringLiteral("colRoom"));
}

// While Loading is set, the preset of the cathedra does not trigger cbCathedraChange. The scope
// guard clears the flag on an exception too.
void TxpScheduleCathedraRoomsTodayForm::UpdateAccess()
{
    TxpForm::UpdateAccess();
    Loading = true;
    const auto loaded = qScopeGuard([this] { Loading = false; });
    ApplyPresets();
}

// Puts the date back to today each time, replacing a date the user had picked. The rooms come last
// since they depend on the preset cathedra.
void TxpScheduleCathedraRoomsTodayForm::ApplyPresets()
{
    m_presets.PresetCathedra(cbCathedra);
    edDate->setDate(xp::today());
    FillRooms();
}

void TxpScheduleCathedraRoomsTodayForm::FillRooms()
{
    xp::fillCathedraRooms(cbRoom, GetSelectedKey(cbCathedra, -1), true);
}

void TxpScheduleCathedraRoomsTodayForm::cbCathedraChange()
{
    if (!Loading)
        FillRooms();
}

// The loading object covers the whole fill and is destroyed on return or on an exception.
void TxpScheduleCathedraRoomsTodayForm::btnRefreshClick()
{
    TCathedraViewLoading loading(this, HostIndicator.data(), Owner(), 1, 0);
    FillGrid();
    loading.Step();
}

// Appends one entry to a cell, leaving out an empty course, kind or group list. Teacher T, course
// C, kind K and groups A and B give "T, C, K, A,B". A cell that already has text gets a line break
// first, so parallel lessons stand below each other.
void TxpScheduleCathedraRoomsTodayForm::FlushEntry(QString &Cell, const QString &Teacher, const QString &Course,
                                                   const QString &Kind, const QStringList &Groups)
{
    QString entry = Teacher;
    if (!Course.isEmpty())
        entry += QStringLiteral(", ") + Course;
    if (!Kind.isEmpty())
        entry += QStringLiteral(", ") + Kind;
    const QString groups = Groups.join(QLatin1Char(','));
    if (!groups.isEmpty())
        entry += QStringLiteral(", ") + groups;
    if (!Cell.isEmpty())
        Cell += QStringLiteral("\r\n");
    Cell += entry;
}

// Builds columns, then rows, then cell texts, because the size of the cell array depends on both
// counts. Returns after BeginUpdate have to end the update themselves.
void TxpScheduleCathedraRoomsTodayForm::FillGrid()
{
    const qint64 cathedra = GetSelectedKey(cbCathedra, -1);
    if (cathedra <= 0) {
        program_messages::Warning(QStringLiteral("Укажите кафедру."));
        return;
    }
    // Unlike the cathedra, the room is optional: without a choice 0 is passed on and no warning is
    // given.
    const qint64 room = GetSelectedKey(cbRoom, 0);
    const QString date = SqlDateLiteral(edDate->Date());
    TxpDataModule &dm = dataModule();
    Grid->BeginUpdate();
    try {
        Grid->Clear();
        // The pair columns depend on the school year, so they are rebuilt on every refresh. The
        // vector is emptied right after, as its pointers are no longer usable; the room column is
        // not in it and survives.
        for (TcxTreeListColumn *c : PeriodColumns)
            c->Delete();
        PeriodColumns.clear();
        DataLoaded = false;

        QString yearText;
        dm.GetStringFromSQL(yearText, xp::format(QStringLiteral("SELECT xp_fget_cur_school_year(%0:s)"), {date}));
        // Empty or non-numeric text converts to 0, so a date without a school year ends up in the
        // branch below.
        const qint64 year = yearText.trimmed().toLongLong();
        if (year == 0) {
            // The update is ended before the message, so the grid is not held in its update state
            // while the user reads it. DataLoaded stays false here.
            Grid->EndUpdate();
            program_messages::Warning(QStringLiteral("Не найден учебный год для выбранной даты."));
            return;
        }

        std::map<qint64, int> pairIndex;
        {
            const auto q = dm.CreateDataSetFromSQL(xp::format(
                QStringLiteral("SELECT p.lid, p.name FROM periods p WHERE p.status = 1 AND p.s_year_id = %0:d ORDER BY p.starttime"),
                {year}));
            TcxTreeListBand *band = Grid->Bands().GetItem(0);
            for (; !q->Eof(); q->Next()) {
                TcxTreeListColumn *c = Grid->CreateColumn(band);
                c->Caption()->setText(q->Fields()[1]->AsString());
                c->setWidth(130);
                c->setData(q->Fields()[0]->AsInteger());
                c->DataBinding()->setValueType(QStringLiteral("String"));
                // Taken before the push_back, so the size is the position the new column is about
                // to get: 0 for the first one.
                pairIndex[c->Data()] = int(PeriodColumns.size());
                PeriodColumns.push_back(c);
            }
        }
        // Without pairs there is nothing to place lessons in. The grid counts as loaded, but it
        // has no rows and export refuses it.
        if (PeriodColumns.empty()) {
            DataLoaded = true;
            Grid->EndUpdate();
            return;
        }
        Grid->ApplyBands(0);

        std::map<qint64, int> roomIndex;
        std::vector<TcxTreeListNode *> roomRows;
        {
            const auto q = dm.CreateDataSetFromSQL(xp::cathedraRoomsSql(cathedra, room));
            for (; !q->Eof(); q->Next()) {
                TcxTreeListNode *row = Grid->Add();
                row->setValue(colRoom->GetItemIndex(), q->Fields()[1]->AsString());
                // As with the columns, the size before the push_back is the index of this row.
                roomIndex[q->Fields()[0]->AsInteger()] = int(roomRows.size());
                roomRows.push_back(row);
            }
        }
        if (roomRows.empty()) {
            DataLoaded = true;
            Grid->EndUpdate();
            program_messages::Warning(QStringLiteral("С выбранной кафедрой нет связанных аудиторий."));
            return;
        }
        // One text per room and pair, stored row by row. With 7 pairs, the second room (1) and the
        // fifth pair (4) share index 1 * 7 + 4 = 11.
        std::vector<QString> cells(roomRows.size() * PeriodColumns.size());

        // A lesson held in several rooms comes back once for each room of the selection. The sort
        // over all six columns is required by the loop below: it puts rows that differ only in the
        // group next to each other, and the groups in order.
        const auto q = dm.CreateDataSetFromSQL(xp::format(
            QStringLiteral(
                "WITH cathedra_rooms AS (SELECT r.rid FROM rooms r WHERE %0:s) \r\n"
                "SELECT cr.rid, sh.period, \r\n"
                "  coalesce(get_peoples_sheduling_name(v.teacher_mid, ','), '') AS teacher, \r\n"
                "  coalesce(nullif(c.alias, ''), c.title, '') AS course_alias, \r\n"
                "  coalesce(nullif(btrim(e.alias_shedule), ''), nullif(btrim(e.alias), ''), e.typename, '') AS pair_type, \r\n"
                "  coalesce(g.name, '') AS groupname \r\n"
                "FROM vw_schedule v \r\n"
                "JOIN qdm_schedule sh ON sh.sheid = v.sheid \r\n"
                "JOIN cathedra_rooms cr ON cr.rid = ANY(sh.rid) \r\n"
                "LEFT JOIN courses c ON c.cid = v.cid \r\n"
                "LEFT JOIN eventtools e ON e.typeid = sh.pair_type_id \r\n"
                "LEFT JOIN groupname g ON g.gid = v.main_gid \r\n"
                "WHERE v.lesson_date = %1:s \r\n"
                "ORDER BY 1, 2, 3, 4, 5, 6"),
            {xp::cathedraRoomsCondition(cathedra, room), date}));
        // Tells whether an entry is being collected. The initial key values alone could not show
        // that no row has been read yet.
        bool open = false;
        qint64 keyRoom = 0, keyPeriod = 0;
        QString keyTeacher, keyCourse, keyKind;
        QStringList groups;
        // Writes the collected entry to its cell. An entry whose room or pair has no row or
        // column, such as a pair with another status, is dropped. It reads the key variables, so
        // it must run before they are overwritten.
        auto flush = [&] {
            if (!open)
                return;
            const auto r = roomIndex.find(keyRoom);
            const auto p = pairIndex.find(keyPeriod);
            if (r != roomIndex.end() && p != pairIndex.end())
                FlushEntry(cells[size_t(r->second) * PeriodColumns.size() + size_t(p->second)], keyTeacher, keyCourse, keyKind,
                           groups);
            open = false;
        };
        for (; !q->Eof(); q->Next()) {
            const qint64 rid = q->Fields()[0]->AsInteger();
            const qint64 period = q->Fields()[1]->AsInteger();
            const QString teacher = q->Fields()[2]->AsString();
            const QString course = q->Fields()[3]->AsString();
            const QString kind = q->Fields()[4]->AsString();
            // A change in any of the five keys closes the entry. Two rows that differ only in
            // groups A and B therefore become one entry ending in "A,B".
            if (!open || rid != keyRoom || period != keyPeriod || teacher != keyTeacher || course != keyCourse || kind != keyKind) {
                flush();
                open = true;
                keyRoom = rid;
                keyPeriod = period;
                keyTeacher = teacher;
                keyCourse = course;
                keyKind = kind;
                groups.clear();
            }
            const QString group = q->Fields()[5]->AsString();
            if (!group.isEmpty())
                groups << group;
        }
        // The loop writes an entry only when the next one begins, so the last one is still pending
        // here. With no rows at all, the call does nothing.
        flush();
        // Cells without lessons are skipped and get no value at all.
        for (size_t r = 0; r < roomRows.size(); ++r)
            for (size_t p = 0; p < PeriodColumns.size(); ++p)
                if (!cells[r * PeriodColumns.size() + p].isEmpty())
                    roomRows[r]->setValue(PeriodColumns[p]->GetItemIndex(), cells[r * PeriodColumns.size() + p]);
        DataLoaded = true;
        Grid->ApplyBestFit();
        Grid->viewport()->update();
        Grid->UpdateView();
    } catch (...) {
        // Ends the update before passing the exception on; DataLoaded is still false, so the
        // partial grid cannot be exported.
        Grid->EndUpdate();
        throw;
    }
    Grid->EndUpdate();
}

void TxpScheduleCathedraRoomsTodayForm::btnExportExcelClick()
{
    // DataLoaded alone is not enough, because a fill without pairs or rooms also sets it.
    if (!DataLoaded || !Grid->GetFirstNode()) {
        program_messages::Warning(QStringLiteral("Нет данных для выгрузки. Нажмите «Обновить»."));
        return;
    }
    // The same text serves as the suggested file name and as the title handed to the export
    // helper.
    const QString name = QStringLiteral("Загрузка кафедры ") + edDate->Date().toString(QStringLiteral("dd.MM.yy"));
    const QString fileName = ChooseSpreadsheetFileName(SaveDialog, name);
    if (fileName.isEmpty())
        return;
    TcxTreeListExportHelper helper(Grid);
    helper.SaveToFile(name, fileName);
}
