/*
 * Builds the filter bar and the grid, then on refresh turns four queries for one room and one term
 * into week columns, weekday and pair rows, dates and lesson cells. Weeks and pairs have to be
 * read first, because their counts fix the size of the slot tables and of the colour codes that
 * later steps index into. The rows point at objects owned by RowColors, DayInfos and PairInfos, so
 * rows are always cleared before those vectors. The style handler later reads the codes through
 * the row data and the week index in the column tag. Export works on the filled grid and is
 * refused until a fill has completed.
 */
#include "xpScheduleCathedraRoomsFormUnit.h"

#include "AdvGlowButton.h"
#include "CathedraListPanel.h"
#include "CathedraRoomsViewUnit.h"
#include "CathedraViewLoading.h"
#include "Format.h"
#include "ProgramMessages.h"
#include "cxComboBox.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "data_exchange/office/treelistexporthelperunit.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <map>

using namespace cathedra_rooms;

// Indexed by ISO weekday minus one, so Monday is 0 and Saturday is 5. There is no entry for
// Sunday, and FillGrid drops day 7 wherever it turns a weekday into an index.
const char *const TxpScheduleCathedraRoomsForm::WeekdayNames[6] = {"Понедельник", "Вторник", "Среда",
                                                                  "Четверг",     "Пятница", "Суббота"};

// The base is told to defer its creation step, and FinishCreate runs only after buildUi, when the
// widgets and their handlers exist.
TxpScheduleCathedraRoomsForm::TxpScheduleCathedraRoomsForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{}), m_presets(Owner)
{
    buildUi();
    FinishCreate();
}

// The vectors of cell objects are destroyed before the base class deletes the child widgets.
// Emptying the grid here keeps its rows from outliving the objects they point to.
TxpScheduleCathedraRoomsForm::~TxpScheduleCathedraRoomsForm()
{
    FormDestroy();
}

// Handlers are attached only after the widgets they use exist, and the two loaded calls come last,
// when all styles and columns have their names. Each user action runs through Guard under the name
// of its handler.
void TxpScheduleCathedraRoomsForm::buildUi()
{
    setObjectName(QStringLiteral("xpScheduleCathedraRoomsForm"));
    setWindowTitle(QStringLiteral("Загрузка аудитории"));
    resize(900, 560);
    auto *root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(4, 4, 4, 4);
    auto *filters = new QHBoxLayout;
    root->addLayout(filters);
    cbCathedra = xp::cathedraListCombo(filters, "cbCathedra", QStringLiteral("Кафедра"), 220);
    cbSchoolYears = xp::cathedraListCombo(filters, "cbSchoolYears", QStringLiteral("Учебный год"), 120);
    cbTerm = xp::cathedraListCombo(filters, "cbTerm", QStringLiteral("Период"), 160);
    cbRoom = xp::cathedraListCombo(filters, "cbRoom", QStringLiteral("Аудитория"), 160);
    btnRefresh = xp::cathedraListButton(this, "btnRefresh", QStringLiteral("Обновить"));
    filters->addWidget(btnRefresh, 0, Qt::AlignBottom);
    filters->addStretch(1);

    cxStyleRepository = new TcxStyleRepository(this);
    cxStyleRepository->setObjectName(QStringLiteral("cxStyleRepository"));
    // TColor keeps red in the lowest byte: 2763429 is 0x2A2AA5, that is red 165, green 42, blue
    // 42, the same brown as the legend entry below. Likewise 0x00FFFF is yellow, not cyan.
    const TColor srColor = 2763429;
    xp::cathedraRoomsStyle(cxStyleRepository, "stlLecture", clRed, clBlack);
    xp::cathedraRoomsStyle(cxStyleRepository, "stlLab", 0x00FFFF, clBlack);
    xp::cathedraRoomsStyle(cxStyleRepository, "stlAttest", 0x00FF00, clBlack);
    xp::cathedraRoomsStyle(cxStyleRepository, "stlSR", srColor, clWhite);
    xp::cathedraRoomsStyle(cxStyleRepository, "stlSilver", clSilver, clBlack);
    cxStyleRepository->setOnLoaded([this](QObject *) { cxStyleRepositoryLoaded(); });

    Grid = new TcxTreeList(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setStyleRepository(cxStyleRepository);
    Grid->OptionsView()->setHeaders(false);
    Grid->OptionsView()->setBands(false);
    Grid->OptionsView()->setGridLines(TcxTreeListGridLines::tlglBoth);
    Grid->setDefaultRowHeight(32);
    // This band stays at index 0 for the life of the grid. FillGrid deletes and rebuilds only the
    // bands after it, and FindWeekBand starts its search at 1.
    TcxTreeListBand *fixed = Grid->Bands().Add();
    colDay = Grid->CreateColumn(fixed);
    colDay->setName(QStringLiteral("colDay"));
    colDay->Caption()->setText(QStringLiteral("День недели"));
    // The cells of the two fixed columns hold TCellData objects instead of plain text, hence the
    // value type.
    colDay->DataBinding()->setValueType(QStringLiteral("Object"));
    colDay->setWidth(90);
    colPair = Grid->CreateColumn(fixed);
    colPair->setName(QStringLiteral("colPair"));
    colPair->Caption()->setText(QStringLiteral("Пара"));
    colPair->DataBinding()->setValueType(QStringLiteral("Object"));
    Grid->Styles()->setOnGetContentStyle([this](TcxCustomTreeList *, TcxTreeListColumn *Column, TcxTreeListNode *Node,
                                                TcxStyle *&Style) { GridGetContentStyle(Column, Node, Style); });
    Grid->setOnLoaded([this](QObject *) { GridLoaded(); });
    root->addWidget(Grid, 1);

    auto *bottom = new QHBoxLayout;
    root->addLayout(bottom);
    btnExportExcel = xp::cathedraListButton(this, "btnExportExcel", QStringLiteral("Выгрузить в эл. таблицу"));
    bottom->addWidget(btnExportExcel);
    // The legend repeats the style colours in red, green, blue order. Nothing links the two sets,
    // so a changed style colour has to be changed here as well.
    CathedraViewLegend(this, QColor(255, 0, 0), QStringLiteral("- Лекция"), bottom);
    CathedraViewLegend(this, QColor(165, 42, 42), QStringLiteral("- СР"), bottom);
    CathedraViewLegend(this, QColor(255, 255, 0), QStringLiteral("- ЛР"), bottom);
    CathedraViewLegend(this, QColor(0, 255, 0), QStringLiteral("- Промежуточная аттестация"), bottom);
    bottom->addStretch(1);
    SaveDialog = new QFileDialog(this);
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog->selectFile(QStringLiteral("Экспорт"));

    cbCathedra->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("cbCathedracxComboBoxPropertiesChange"), [this] { cbCathedracxComboBoxPropertiesChange(); });
    });
    cbSchoolYears->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("cbSchoolYearscxComboBoxPropertiesChange"), [this] { cbSchoolYearscxComboBoxPropertiesChange(); });
    });
    cbTerm->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("cbTermcxComboBoxPropertiesChange"), [this] { cbTermcxComboBoxPropertiesChange(); });
    });
    connect(btnRefresh, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnRefreshClick"), [this] { btnRefreshClick(); }); });
    connect(btnExportExcel, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnExportExcelClick"), [this] { btnExportExcelClick(); }); });
    cxStyleRepository->loaded();
    Grid->loaded();
}

// Resolves the styles by the names given in buildUi. A style renamed there must be renamed here
// too, since GridGetContentStyle works only with these pointers.
void TxpScheduleCathedraRoomsForm::cxStyleRepositoryLoaded()
{
    const TcxStyleCollection &styles = cxStyleRepository->Styles();
    stlLecture = styles.FindByName(QStringLiteral("stlLecture"));
    stlLab = styles.FindByName(QStringLiteral("stlLab"));
    stlAttest = styles.FindByName(QStringLiteral("stlAttest"));
    stlSR = styles.FindByName(QStringLiteral("stlSR"));
    stlSilver = styles.FindByName(QStringLiteral("stlSilver"));
}

// Looks the fixed columns up by name again; FillGrid and GridGetContentStyle depend on both
// pointers.
void TxpScheduleCathedraRoomsForm::GridLoaded()
{
    colDay = Grid->ColumnByName(QStringLiteral("colDay"));
    colPair = Grid->ColumnByName(QStringLiteral("colPair"));
}

// Rows go first, because each lesson row carries a raw pointer into RowColors. The null check
// covers a form whose grid was not created.
void TxpScheduleCathedraRoomsForm::FormDestroy()
{
    if (Grid)
        Grid->Clear();
    freeCells();
}

// Call it only when the grid has no rows left, as both callers do by clearing the grid first.
void TxpScheduleCathedraRoomsForm::freeCells()
{
    RowColors.clear();
    DayInfos.clear();
    PairInfos.clear();
}

// Loading is held while the presets change the combos, so their change handlers do not refill the
// rooms each time. The scope guard resets the flag even if a preset throws; otherwise the handlers
// would stay silent afterwards.
void TxpScheduleCathedraRoomsForm::UpdateAccess()
{
    TxpForm::UpdateAccess();
    Loading = true;
    const auto loaded = qScopeGuard([this] { Loading = false; });
    ApplyPresets();
}

// The rooms are filled last because their list depends on the cathedra chosen by the first preset.
// It is the single fill for the whole preset run.
void TxpScheduleCathedraRoomsForm::ApplyPresets()
{
    m_presets.PresetCathedra(cbCathedra);
    m_presets.PresetSchoolYear(cbSchoolYears);
    m_presets.PresetTerm(cbTerm);
    FillRooms();
}

void TxpScheduleCathedraRoomsForm::FillRooms()
{
    xp::fillCathedraRooms(cbRoom, GetSelectedKey(cbCathedra, -1), false);
}

void TxpScheduleCathedraRoomsForm::cbCathedracxComboBoxPropertiesChange()
{
    if (!Loading)
        FillRooms();
}

// The terms belong to the school year, so the term list is rebuilt before the rooms.
void TxpScheduleCathedraRoomsForm::cbSchoolYearscxComboBoxPropertiesChange()
{
    if (Loading)
        return;
    FillTermCombo(cbTerm, GetSelectedKey(cbSchoolYears, 0), false);
    FillRooms();
}

void TxpScheduleCathedraRoomsForm::cbTermcxComboBoxPropertiesChange()
{
    if (!Loading)
        FillRooms();
}

// The loading object lives until the handler returns, also when FillGrid throws; in that case Step
// is not reached.
void TxpScheduleCathedraRoomsForm::btnRefreshClick()
{
    TCathedraViewLoading loading(this, HostIndicator.data(), Owner(), 1, 0);
    FillGrid();
    loading.Step();
}

// Matches on the week id kept in the band tag, not on the week index, which is kept in the column
// tag.
TcxTreeListBand *TxpScheduleCathedraRoomsForm::FindWeekBand(qint64 WeekId) const
{
    for (int i = 1; i < Grid->Bands().Count(); ++i)
        if (Grid->Bands().GetItem(i)->Tag() == WeekId)
            return Grid->Bands().GetItem(i);
    return nullptr;
}

// Checks the choices, rebuilds the week columns, creates all rows and then writes dates and
// lessons into them. Every path that leaves after BeginUpdate must call EndUpdate exactly once,
// which is why the early returns inside the try block do it themselves.
void TxpScheduleCathedraRoomsForm::FillGrid()
{
    const qint64 room = GetSelectedKey(cbRoom, -1);
    const qint64 term = GetSelectedKey(cbTerm, -1);
    // Both checks come before BeginUpdate and Clear, so a missing choice leaves the previous grid
    // as it was.
    if (room <= 0) {
        program_messages::Warning(QStringLiteral("Укажите аудиторию."));
        return;
    }
    if (term <= 0) {
        program_messages::Warning(QStringLiteral("Укажите учебный период."));
        return;
    }
    TxpDataModule &dm = dataModule();
    Grid->BeginUpdate();
    try {
        // The order matters: the rows point at the objects that freeCells destroys.
        Grid->Clear();
        freeCells();
        // Deletes from the end, so the remaining indexes stay valid, and stops at the fixed band
        // with the day and pair columns.
        while (Grid->Bands().Count() > 1)
            Grid->Bands().Delete(Grid->Bands().Count() - 1);
        // Stays false if a later query throws, so a half-built grid cannot be exported.
        DataLoaded = false;

        // Weeks: a band and a column each, the column's tag the week's index.
        std::map<qint64, TcxTreeListColumn *> weekColumns;
        {
            // dense_rank minus one turns the ids into positions without gaps: weeks 41, 42 and 44
            // get 0, 1 and 2. That position is used directly as an index into the colour codes.
            const auto q = dm.CreateDataSetFromSQL(xp::format(
                QStringLiteral("SELECT tw.week_id, dense_rank() OVER (ORDER BY tw.week_id) - 1 AS week_idx \r\n"
                               "FROM term_weeks tw WHERE tw.trmid = %0:d ORDER BY tw.week_id"),
                {term}));
            for (; !q->Eof(); q->Next()) {
                TcxTreeListBand *band = Grid->Bands().Add();
                band->Caption()->setText(QString());
                band->Caption()->setAlignHorz(taCenter);
                band->Caption()->setAlignVert(TcxAlignmentVert::vaCenter);
                band->setTag(q->Fields()[0]->AsInteger());
                TcxTreeListColumn *c = Grid->CreateColumn(band);
                c->Caption()->setText(QString());
                c->setWidth(100);
                c->setTag(q->Fields()[1]->AsInteger());
                // Keyed by week id, since the date and lesson queries return the id and not the
                // position.
                weekColumns[band->Tag()] = c;
            }
        }
        Grid->ApplyBands(0);
        // The map counts distinct week ids, which is also the range of the dense_rank index, so
        // each column tag fits a code vector of this size.
        const int weeks = int(weekColumns.size());
        // A term without weeks counts as loaded but has no rows; export still refuses it because
        // it also asks for a first node.
        if (weeks == 0) {
            DataLoaded = true;
            Grid->EndUpdate();
            return;
        }

        std::vector<qint64> pairIds;
        QStringList pairNames;
        {
            // Pairs come from the school year of the term and are ordered by start time. The
            // position in this list, not the id, decides the row order within a weekday.
            const auto q = dm.CreateDataSetFromSQL(xp::format(
                QStringLiteral("SELECT p.lid, p.name FROM periods p \r\n"
                               "WHERE p.status = 1 AND p.s_year_id = (SELECT t.year FROM terms t WHERE t.trmid = %0:d) \r\n"
                               "ORDER BY p.starttime"),
                {term}));
            for (; !q->Eof(); q->Next()) {
                pairIds.push_back(q->Fields()[0]->AsInteger());
                pairNames << q->Fields()[1]->AsString();
            }
        }
        const int pairs = int(pairIds.size());
        if (pairs == 0) {
            DataLoaded = true;
            Grid->EndUpdate();
            return;
        }
        // Gives -1 for a pair that is not in the list, such as one whose status is not 1. Callers
        // skip those lessons.
        auto pairIndex = [&pairIds](qint64 Lid) {
            for (size_t i = 0; i < pairIds.size(); ++i)
                if (pairIds[i] == Lid)
                    return int(i);
            return -1;
        };

        // Rows per slot: the most lessons the room holds in it on one date.
        std::vector<int> counts(size_t(6 * pairs), 1);
        {
            // The inner query counts the lessons of each date, the outer one takes the largest
            // count over the term. With two lessons in one week and three in another, the slot
            // gets three rows. Slots without lessons are not returned and keep the initial 1, so
            // every pair has at least one row.
            const auto q = dm.CreateDataSetFromSQL(xp::format(
                QStringLiteral("SELECT x.day_of_week, x.period, max(x.cnt) AS max_cnt FROM ( \r\n"
                               "  SELECT extract(isodow FROM v.lesson_date)::integer AS day_of_week, v.period, v.week_id, \r\n"
                               "         v.lesson_date, count(*) AS cnt \r\n"
                               "  FROM vw_schedule v \r\n"
                               "  JOIN qdm_schedule s ON s.sheid = v.sheid \r\n"
                               "  JOIN term_weeks tw ON tw.week_id = v.week_id AND tw.trmid = %0:d \r\n"
                               "  WHERE %1:d = ANY(s.rid) \r\n"
                               "  GROUP BY 1, 2, 3, 4) x \r\n"
                               "GROUP BY x.day_of_week, x.period"),
                {term, room}));
            for (; !q->Eof(); q->Next()) {
                const int day = q->Fields()[0]->AsInteger();
                const int p = pairIndex(q->Fields()[1]->AsInteger());
                // Slots are stored weekday by weekday. With 7 pairs, Wednesday (3) and the third
                // pair (p = 2) give 2 * 7 + 2 = 16.
                if (day >= 1 && day <= 6 && p >= 0)
                    counts[size_t((day - 1) * pairs + p)] = q->Fields()[2]->AsInteger();
            }
        }

        // Rows: a date row per weekday, then the slot rows of each pair.
        std::vector<TcxTreeListNode *> dateRows(6, nullptr);
        std::vector<std::vector<TcxTreeListNode *>> slotRows(size_t(6 * pairs));
        for (int d = 1; d <= 6; ++d) {
            auto day = std::make_unique<TDayInfo>(QString::fromUtf8(WeekdayNames[d - 1]));
            auto dateText = std::make_unique<TDayPeriodText>();
            TcxTreeListNode *dateRow = Grid->Add();
            QVariant v;
            // The grid gets a raw pointer while the unique_ptr keeps ownership. The same day
            // object serves the date row and all slot rows of that weekday.
            VarFromCellData(v, day.get());
            dateRow->setValue(colDay->GetItemIndex(), v);
            VarFromCellData(v, dateText.get());
            dateRow->setValue(colPair->GetItemIndex(), v);
            dateRows[size_t(d - 1)] = dateRow;
            for (int p = 0; p < pairs; ++p) {
                auto pair = std::make_unique<TPairInfo>(pairNames[p]);
                const size_t slot = size_t((d - 1) * pairs + p);
                for (int r = 0; r < counts[slot]; ++r) {
                    TcxTreeListNode *row = Grid->Add();
                    VarFromCellData(v, day.get());
                    row->setValue(colDay->GetItemIndex(), v);
                    VarFromCellData(v, pair.get());
                    row->setValue(colPair->GetItemIndex(), v);
                    auto colors = std::make_unique<TRoomRowColors>(weeks);
                    // Only lesson rows get row data. GridGetContentStyle tells date rows from
                    // lesson rows by this pointer being null.
                    row->setData(colors.get());
                    // Moving the unique_ptr hands over ownership but leaves the object at its
                    // address, so the pointer stored in the row stays valid, also when the vector
                    // grows.
                    RowColors.push_back(std::move(colors));
                    slotRows[slot].push_back(row);
                }
                PairInfos.push_back(std::move(pair));
            }
            DayInfos.push_back(std::move(day));
            DayInfos.push_back(std::move(dateText));
        }

        // The dates of each week on the weekday's date row.
        {
            // Takes the six days from the start of each week. The weekday filter drops a Sunday,
            // which can turn up only when a week does not start on Monday.
            const auto q = dm.CreateDataSetFromSQL(xp::format(
                QStringLiteral("SELECT d.lesson_date, extract(isodow FROM d.lesson_date)::integer AS day_of_week, tw.week_id \r\n"
                               "FROM term_weeks tw \r\n"
                               "JOIN qdm_weeks w ON w.week_id = tw.week_id \r\n"
                               "CROSS JOIN LATERAL (SELECT (w.wstart_date + i)::date AS lesson_date FROM generate_series(0, 5) i) d \r\n"
                               "WHERE tw.trmid = %0:d AND extract(isodow FROM d.lesson_date) BETWEEN 1 AND 6 \r\n"
                               "ORDER BY tw.week_id, 2"),
                {term}));
            for (; !q->Eof(); q->Next()) {
                const int day = q->Fields()[1]->AsInteger();
                const auto c = weekColumns.find(q->Fields()[2]->AsInteger());
                if (day < 1 || day > 6 || c == weekColumns.end())
                    continue;
                dateRows[size_t(day - 1)]->setValue(c->second->GetItemIndex(),
                                                     q->Fields()[0]->AsDateTime().date().toString(QStringLiteral("dd.MM")));
            }
        }

        // The lessons, one row of the slot per lesson of the same date.
        {
            // The CASE stops at its first match, so a lecture stays code 1 even if its summary
            // group would give 3. The codes are the ones GridGetContentStyle switches on, with 0
            // for no colour. The percent signs are doubled because the text passes through
            // xp::format.
            const auto q = dm.CreateDataSetFromSQL(xp::format(
                QStringLiteral(
                    "SELECT v.week_id, extract(isodow FROM v.lesson_date)::integer AS day_of_week, v.period, \r\n"
                    "  coalesce(nullif(btrim(e.alias_shedule), ''), nullif(btrim(e.alias), ''), e.typename, '') AS event_type, \r\n"
                    "  coalesce(gn.name, '') AS groupname, \r\n"
                    "  CASE WHEN e.typename ILIKE '%%Лекция%%' OR btrim(e.alias) = 'Л' THEN 1 \r\n"
                    "       WHEN e.typename ILIKE '%%Лабораторная работа%%' OR btrim(e.alias) = 'ЛР' THEN 2 \r\n"
                    "       WHEN e.typename ILIKE '%%Самостоятельная работа%%' OR btrim(e.alias) = 'СР' THEN 4 \r\n"
                    "       WHEN pr.summary_group IN (2, 3, 6) THEN 3 ELSE 0 END AS color_code \r\n"
                    "FROM vw_schedule v \r\n"
                    "JOIN qdm_schedule s ON s.sheid = v.sheid \r\n"
                    "JOIN term_weeks tw ON tw.week_id = v.week_id AND tw.trmid = %0:d \r\n"
                    "LEFT JOIN eventtools e ON e.typeid = s.pair_type_id \r\n"
                    "LEFT JOIN processes pr ON pr.pid = e.processtypeid \r\n"
                    "LEFT JOIN groupname gn ON gn.gid = v.main_gid \r\n"
                    "WHERE %1:d = ANY(s.rid) \r\n"
                    "ORDER BY v.week_id, 2, v.period"),
                {term, room}));
            // Numbers the lessons that share week, weekday and pair. This relies on the ORDER BY
            // putting them next to each other: two such lessons get index 0 and 1, and the next
            // pair starts at 0 again.
            qint64 lastWeek = -1, lastPeriod = -1;
            int lastDay = -1, index = 0;
            for (; !q->Eof(); q->Next()) {
                const qint64 week = q->Fields()[0]->AsInteger();
                const int day = q->Fields()[1]->AsInteger();
                const qint64 period = q->Fields()[2]->AsInteger();
                if (week == lastWeek && day == lastDay && period == lastPeriod)
                    ++index;
                else
                    index = 0;
                lastWeek = week;
                lastDay = day;
                lastPeriod = period;
                const int p = pairIndex(period);
                const auto c = weekColumns.find(week);
                if (day < 1 || day > 6 || p < 0 || c == weekColumns.end())
                    continue;
                const std::vector<TcxTreeListNode *> &rows = slotRows[size_t((day - 1) * pairs + p)];
                // The row counts come from an earlier query, so a lesson added in between could
                // exceed them; it is left out instead of indexing past the end.
                if (index >= int(rows.size()))
                    continue;
                TcxTreeListNode *row = rows[size_t(index)];
                row->setValue(c->second->GetItemIndex(), q->Fields()[3]->AsString() + QStringLiteral("\r\n") + q->Fields()[4]->AsString());
                auto *colors = static_cast<TRoomRowColors *>(row->Data());
                // The column tag is the week index, so the code lands where GridGetContentStyle
                // looks it up for the same column.
                const size_t w = size_t(c->second->Tag());
                if (w < colors->Codes.size())
                    colors->Codes[w] = quint8(q->Fields()[5]->AsInteger());
            }
        }
        DataLoaded = true;
        Grid->ApplyBestFit();
        Grid->viewport()->update();
        Grid->UpdateView();
    } catch (...) {
        // Balances BeginUpdate before the exception travels on; otherwise the grid would stay in
        // its update state.
        Grid->EndUpdate();
        throw;
    }
    Grid->EndUpdate();
}

// Lesson rows are coloured per week by their stored code; date rows are silver except for the
// weekday cell. Leaving Style untouched keeps whatever the grid passed in.
void TxpScheduleCathedraRoomsForm::GridGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style)
{
    if (!Node || !Column)
        return;
    // The cast is unchecked, so row data in this grid must be nothing but TRoomRowColors.
    if (auto *colors = static_cast<TRoomRowColors *>(Node->Data())) {
        // The tags of the fixed columns are not week indexes, so they have to be ruled out before
        // the tag is used.
        if (Column == colDay || Column == colPair)
            return;
        const qint64 w = Column->Tag();
        if (w < 0 || w >= qint64(colors->Codes.size()))
            return;
        switch (colors->Codes[size_t(w)]) {
        case 1: Style = stlLecture; break;
        case 2: Style = stlLab; break;
        case 3: Style = stlAttest; break;
        case 4: Style = stlSR; break;
        default: break;
        }
        return;
    }
    if (Column != colDay)
        Style = stlSilver;
}

void TxpScheduleCathedraRoomsForm::btnExportExcelClick()
{
    // Both tests are needed: a fill that found no weeks or no pairs sets DataLoaded but leaves the
    // grid without rows.
    if (!DataLoaded || !Grid->GetFirstNode()) {
        program_messages::Warning(QStringLiteral("Нет данных для выгрузки. Нажмите «Обновить»."));
        return;
    }
    const QString fileName =
        ChooseSpreadsheetFileName(SaveDialog, cbRoom->currentText() + QStringLiteral(" (") + cbTerm->currentText() + QStringLiteral(")"));
    if (fileName.isEmpty())
        return;
    TcxTreeListExportHelper helper(Grid);
    helper.SaveToFile(cbRoom->currentText(), fileName);
}
