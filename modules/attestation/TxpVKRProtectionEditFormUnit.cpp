/*
 * Edits one schedule of defences: its period and limits, the graduates with average, protocol and
 * date, and a grid of days against cathedras where defence days are marked. GraduatesSql supplies
 * both the graduates and the cathedras. The marks live in FDays, not in the grid, whose painting
 * reads them. A new record gets its lists from the button, a stored one from LoadData; in both
 * cases LoadGraduateCathedras must come before BuildScheduleGrid, which makes one column per
 * cathedra. SaveData writes the record, the graduates and the marked days in one transaction.
 */
#include "TxpVKRProtectionEditFormUnit.h"
#include "RecordSaveRollback.h"

#include "AttestationGridColumns.h"
#include "Field.h"
#include "ModuleSql.h"
#include "TUniversalFilters.h"
#include "cxRxDateEdit.h"
#include "cxTreeList.h"
#include "xpDblClickTreeList.h"
#include "messagesGUIunit.h"
#include "xpMessageUnit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

namespace {

// Grid cells hold dates as text, so whatever writes a cell and whatever reads it back must use
// this same pattern.
const QString kVkrDateFormat = QStringLiteral("dd.MM.yyyy");

} // namespace

// buildUi has to come before FinishCreate, because it names the table and its key and makes the
// controls that the form's later steps fill.
TTxpVKRProtectionEditForm::TTxpVKRProtectionEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TTxpVKRProtectionEditForm::~TTxpVKRProtectionEditForm() = default;

void TTxpVKRProtectionEditForm::buildUi()
{
    setObjectName(QStringLiteral("TxpVKRProtectionEditForm"));
    UnitName = QStringLiteral("TxpVKRProtectionEditFormUnit");
    setWindowTitle(QStringLiteral("Расписание защит ВКР"));
    Table->SetTableName(QStringLiteral("vkr_protection"));
    Table->KeyField = QStringLiteral("id");
    auto *layout = new QVBoxLayout(ClientPanel);
    auto *fields = new QFormLayout;
    layout->addLayout(fields);
    const auto combo = [this, fields](const char *Name, const QString &Label) {
        auto *c = new QComboBox(ClientPanel);
        c->setObjectName(QString::fromLatin1(Name));
        fields->addRow(Label, c);
        return c;
    };
    cbSchoolYear = combo("cbSchoolYear", QStringLiteral("Год"));
    cbTerms = combo("cbTerms", QStringLiteral("Уч. период"));
    cbFaculty = combo("cbFaculty", QStringLiteral("Факультет"));
    auto *period = new QHBoxLayout;
    edtDateFrom = new TcxRxDateEdit(ClientPanel);
    edtDateFrom->setObjectName(QStringLiteral("edtDateFrom"));
    edtDateTo = new TcxRxDateEdit(ClientPanel);
    edtDateTo->setObjectName(QStringLiteral("edtDateTo"));
    period->addWidget(edtDateFrom);
    period->addWidget(new QLabel(QStringLiteral("по"), ClientPanel));
    period->addWidget(edtDateTo);
    fields->addRow(QStringLiteral("Период защит с"), period);
    // A spin box clamps what it is given to its range. A stored value above Max is thus shown as
    // Max, and the next save writes that number.
    const auto number = [this, fields](const char *Name, const QString &Label, int Max) {
        auto *s = new QSpinBox(ClientPanel);
        s->setObjectName(QString::fromLatin1(Name));
        s->setRange(0, Max);
        fields->addRow(Label, s);
        return s;
    };
    edtProtectionCount = number("edtProtectionCount", QStringLiteral("Максимальное количество защит в день"), 999);
    edtSelectPeoples = number("edtSelectPeoples", QStringLiteral("Выделить выпускников со средним баллом ниже"), 5);
    btnCreatePeopleAndSchedule = new QPushButton(QStringLiteral("Получить состав выпускников"), ClientPanel);
    btnCreatePeopleAndSchedule->setObjectName(QStringLiteral("btnCreatePeopleAndSchedule"));
    // In a dialog, Enter pressed in a field could otherwise trigger this button and lock or unlock
    // the parameters.
    btnCreatePeopleAndSchedule->setAutoDefault(false);
    fields->addRow(QString(), btnCreatePeopleAndSchedule);

    Pages = new QTabWidget(ClientPanel);
    Pages->setObjectName(QStringLiteral("Pages"));
    layout->addWidget(Pages, 1);
    PeoplePage = new QWidget;
    PeoplePage->setObjectName(QStringLiteral("PeoplePage"));
    auto *people = new QVBoxLayout(PeoplePage);
    PeopleGrid = new TcxTreeList(PeoplePage);
    PeopleGrid->setObjectName(QStringLiteral("PeopleGrid"));
    // This column and PeopleIdCathedra are hidden but needed: SaveGraduates takes the person's key
    // from here, and PeopleGridEdited takes the cathedra of a typed date from the other.
    PeopleMidColumn = attestationColumn(PeopleGrid, "PeopleMidColumn", QStringLiteral("mid"), false, 40);
    PeopleFioColumn = attestationColumn(PeopleGrid, "PeopleFioColumn", QStringLiteral("ФИО выпускника"), true, 240);
    PeopleCathedraColumn = attestationColumn(PeopleGrid, "PeopleCathedraColumn", QStringLiteral("Кафедра"), true, 120);
    PeopleAvgColumn = attestationColumn(PeopleGrid, "PeopleAvgColumn", QStringLiteral("Ср. балл"), true, 70);
    PeopleDateColumn = attestationColumn(PeopleGrid, "PeopleDateColumn", QStringLiteral("Дата"), true, 90);
    PeopleProtocolColumn = attestationColumn(PeopleGrid, "PeopleProtocolColumn", QStringLiteral("№ протокола"), true, 90);
    PeopleIdCathedra = attestationColumn(PeopleGrid, "PeopleIdCathedra", QStringLiteral("idcathedra"), false, 40);
    // Name and cathedra come from other tables and SaveGraduates does not write them, so they are
    // closed to the editing that is switched on for the whole grid.
    for (TcxTreeListColumn *c : {PeopleFioColumn, PeopleCathedraColumn})
        c->Properties()->setReadOnly(true);
    PeopleGrid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    // A whole number of the grade scale, and a date; both may stay empty.
    PeopleAvgColumn->Properties()->setOnValidate(
        [](TcxTreeListColumn *, QWidget *, QVariant &Value, QString &Error, bool &Failed) {
            if (!ValidAverage(Value.toString())) {
                Failed = true;
                Error = QStringLiteral("Некорректные данные");
            }
        });
    PeopleDateColumn->Properties()->setOnValidate(
        [](TcxTreeListColumn *, QWidget *, QVariant &Value, QString &Error, bool &Failed) {
            if (!ValidDefenceDate(Value.toString())) {
                Failed = true;
                Error = QStringLiteral("Некорректные данные");
            }
        });
    PeopleGrid->ApplyBands(0);
    people->addWidget(PeopleGrid, 1);
    btnPrintProtocol = new QPushButton(QStringLiteral("Печать протокола"), PeoplePage);
    btnPrintProtocol->setObjectName(QStringLiteral("btnPrintProtocol"));
    btnPrintProtocol->setVisible(false);
    people->addWidget(btnPrintProtocol);
    Pages->addTab(PeoplePage, QStringLiteral("Состав выпускников"));

    SchedulePage = new QWidget;
    SchedulePage->setObjectName(QStringLiteral("SchedulePage"));
    auto *schedule = new QVBoxLayout(SchedulePage);
    auto *grid = new TDblClickTreeList(SchedulePage);
    scheduleGrid = grid;
    scheduleGrid->setObjectName(QStringLiteral("scheduleGrid"));
    scheduleGrid->OptionsView()->setBands(true);
    // The order of the two bands matters: BuildScheduleGrid finds the cathedra band by its index
    // 1.
    TcxTreeListBand *dayBand = scheduleGrid->Bands().Add();
    TcxTreeListBand *cathedraBand = scheduleGrid->Bands().Add();
    cathedraBand->Caption()->setText(QStringLiteral("Кафедры"));
    shDateColumn = attestationColumn(scheduleGrid, "shDateColumn", QStringLiteral("Дата"), true, 90, dayBand);
    scheduleGrid->setOptionsSelection(TcxTreeSelectionOptions{TcxTreeSelectionOption::CellSelect});
    scheduleGrid->ApplyBands(0);
    schedule->addWidget(scheduleGrid, 1);
    lblScheduleHint = new QLabel(QStringLiteral("Воспользуйтесь двойным щелчком мыши, либо клавишей Ctrl для выбора ячейки"),
                                 SchedulePage);
    lblScheduleHint->setObjectName(QStringLiteral("lblScheduleHint"));
    schedule->addWidget(lblScheduleHint);
    Pages->addTab(SchedulePage, QStringLiteral("Расписание Защит"));

    // Each change of the year reloads the terms. Code that fills or sets this box therefore blocks
    // its signals and calls the handler itself once.
    connect(cbSchoolYear, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("cbSchoolYearcxComboBoxPropertiesChange"), [this] { cbSchoolYearcxComboBoxPropertiesChange(); });
    });
    connect(btnCreatePeopleAndSchedule, &QPushButton::clicked, this, [this] {
        Guard(QStringLiteral("btnCreatePeopleAndScheduleClick"), [this] { btnCreatePeopleAndScheduleClick(); });
    });
    PeopleGrid->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *Column) {
        Guard(QStringLiteral("PeopleGridEdited"), [this, Column] { PeopleGridEdited(Column); });
    });
    grid->OnDouble = [this] { Guard(QStringLiteral("scheduleGridDblClick"), [this] { scheduleGridDblClick(); }); };
    // The colour is worked out from FDays at each painting, so after a change of marks a repaint
    // of the viewport is enough. An invalid colour leaves the brush as it was.
    scheduleGrid->setOnCustomDrawDataCell([this](TcxCustomTreeList *, QPainter &Canvas, TcxTreeListEditCellViewInfo *Info, bool &) {
        if (!Info)
            return;
        const QColor c = ScheduleCellColor(Info->Node, Info->Column);
        if (c.isValid())
            Canvas.setBrush(c);
    });
}

// The years are filled with signals blocked, and the terms are then loaded once by the direct
// call. The pages stay hidden until the graduates are requested or a stored record is loaded.
void TTxpVKRProtectionEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    TUniversalFilters filters;
    {
        const QSignalBlocker block(cbSchoolYear);
        filters.FillSchoolYears(cbSchoolYear);
    }
    cbSchoolYearcxComboBoxPropertiesChange();
    FillFaculties(0);
    SetPagesVisible(false);
}

void TTxpVKRProtectionEditForm::FormShow()
{
    TxpEditForm::FormShow();
    Pages->setCurrentIndex(0);
    // The list of faculties is read again on showing. A new record keeps the faculty already
    // chosen in the box; a stored one takes it from the table.
    FillFaculties(FNewRecord ? (cbFaculty->currentIndex() >= 0 ? cbFaculty->currentData().toInt() : 0) : RecordFaculty());
}

// The stored faculty, or 0 when the table is not active, has no such field or holds null.
qint32 TTxpVKRProtectionEditForm::RecordFaculty() const
{
    TField *f = Table->Active() ? Table->FindField(QStringLiteral("idfaculty")) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// Lists only faculties in the active state. If Selected is not among them, findData gives -1 and
// the box shows nothing; SaveData then leaves the stored faculty alone, and GraduatesSql reads it
// from the record and not from this box.
void TTxpVKRProtectionEditForm::FillFaculties(qint32 Selected)
{
    const QSignalBlocker block(cbFaculty);
    dataModule().SetComboItemsFromSQL(cbFaculty,
                                      QStringLiteral("SELECT idfaculty, \"ShortName\"::varchar(254) FROM faculty WHERE state = "
                                                     "'Действующий' ORDER BY \"ShortName\";"),
                                      false, false);
    cbFaculty->setCurrentIndex(cbFaculty->findData(Selected));
}

// These are locked while the pages are shown, so that the year, the faculty and the period cannot
// drift away from the lists that were built from them.
void TTxpVKRProtectionEditForm::SetParametersEnabled(bool Enabled)
{
    for (QWidget *w : std::initializer_list<QWidget *>{cbSchoolYear, cbTerms, cbFaculty, edtDateFrom, edtDateTo})
        w->setEnabled(Enabled);
}

void TTxpVKRProtectionEditForm::SetPagesVisible(bool Visible)
{
    Pages->setTabVisible(Pages->indexOf(PeoplePage), Visible);
    Pages->setTabVisible(Pages->indexOf(SchedulePage), Visible);
    Pages->setVisible(Visible);
}

// 0 stands for no choice, which the query for the terms treats as all years.
qint32 TTxpVKRProtectionEditForm::ChosenYear() const
{
    return cbSchoolYear->currentIndex() < 0 ? 0 : cbSchoolYear->currentData().toInt();
}

// Lists the terms of the chosen year. For 0 or -1 the second condition is true for every row: "0
// IN(0,-1)" lets all terms through. The sorting goes by the parsed date, since as plain text
// 01.02.2024 would come before 01.09.2023.
void TTxpVKRProtectionEditForm::cbSchoolYearcxComboBoxPropertiesChange()
{
    const QString year = QString::number(ChosenYear());
    // Through the format, so that the pattern's "%%" reaches the server as "%".
    const QString sql = xp::format(QStringLiteral(" SELECT trmid, CONCAT(title, ' (', term_begin, '-', term_end, ')')::varchar(254) "
                                                  "AS Title FROM terms  WHERE year IN (")
                                       + year + QStringLiteral(")") + QStringLiteral("       OR ") + year
                                       + QStringLiteral(" IN(0,-1)")
                                       + QStringLiteral(" ORDER BY STR_TO_DATE(term_begin, '%%d.%%m.%%Y');"),
                                   {});
    const QSignalBlocker block(cbTerms);
    cbTerms->clear();
    dataModule().SetComboItemsFromSQL(cbTerms, sql, false, false);
}

void TTxpVKRProtectionEditForm::NewData()
{
    TxpEditForm::NewData();
    // This flag decides whether GraduatesSql starts a fresh list or reads the saved one, and where
    // FormShow takes the faculty from.
    FNewRecord = true;
}

// Fills the form from a stored record. The order counts: GraduatesSql needs FNewRecord and the
// chosen year, and the schedule grid needs the dates and the cathedras, so the three building
// calls stand at the end.
void TTxpVKRProtectionEditForm::LoadData()
{
    TxpEditForm::LoadData();
    FNewRecord = false;
    // The graduates of a stored record are loaded right here, and its parameters stay locked.
    btnCreatePeopleAndSchedule->setVisible(false);
    LoadDefenceDays();
    SetParametersEnabled(false);
    SetPagesVisible(true);
    TField *term = Table->FieldByName(QStringLiteral("termid"));
    // A schedule without a term selects no year.
    const qint32 termId = term->IsNull() ? 0 : term->AsInteger();
    const qint32 year = xp::sqlInt(xp::format(QStringLiteral("select COALESCE(year,0) a from terms WHERE trmid = %0:d"), {termId}));
    {
        const QSignalBlocker block(cbSchoolYear);
        // Signals are blocked and the handler is called directly below, so the terms are loaded
        // exactly once, even if the index does not change and no signal would have come.
        cbSchoolYear->setCurrentIndex(cbSchoolYear->findData(year));
    }
    cbSchoolYearcxComboBoxPropertiesChange();
    // Must follow the reload of the terms, which clears the box and with it any selection.
    cbTerms->setCurrentIndex(cbTerms->findData(termId));
    // Stored without a term (or its term is gone): the save asks for one, so it must be choosable.
    cbTerms->setEnabled(cbTerms->currentIndex() < 0);
    const auto number = [this](const char *Name) {
        TField *f = Table->FieldByName(QString::fromLatin1(Name));
        return f->IsNull() ? 0 : f->AsInteger();
    };
    // The column names do not match the labels: the daily maximum is kept in graduatecount and the
    // limit for the average in protocolcount. SaveData uses the same pairs, so they may only be
    // changed together.
    edtProtectionCount->setValue(number("graduatecount"));
    edtSelectPeoples->setValue(number("protocolcount"));
    const auto day = [this](const char *Name) {
        TField *f = Table->FieldByName(QString::fromLatin1(Name));
        // A null date becomes an invalid QDate, not some default day.
        return f->IsNull() ? QDate() : f->AsDateTime().date();
    };
    // Both dates have to be in place before BuildScheduleGrid, which reads the period from these
    // editors and not from the table.
    edtDateFrom->setDate(day("begindate"));
    edtDateTo->setDate(day("enddate"));
    FillFaculties(RecordFaculty());
    LoadGraduates();
    LoadGraduateCathedras();
    BuildScheduleGrid();
}

// One button with two roles, told apart by whether the year box is enabled. The first click locks
// the parameters, shows the pages and loads them; the next one opens the parameters again and
// hides the pages. Another load clears the graduates' grid first, so what was typed there is lost.
void TTxpVKRProtectionEditForm::btnCreatePeopleAndScheduleClick()
{
    if (cbSchoolYear->isEnabled()) {
        SetParametersEnabled(false);
        SetPagesVisible(true);
        LoadGraduates();
        LoadGraduateCathedras();
        BuildScheduleGrid();
        btnCreatePeopleAndSchedule->setText(QStringLiteral("Отмена"));
        return;
    }
    SetParametersEnabled(true);
    SetPagesVisible(false);
    btnCreatePeopleAndSchedule->setText(QStringLiteral("Получить состав выпускников"));
}

// Reads the stored days into FDays, each as active. Since this is the whole schedule of the
// record, SaveDefenceDays can later replace all of its rows.
void TTxpVKRProtectionEditForm::LoadDefenceDays()
{
    FDays.clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT idcathedra, sh_date FROM vkr_schedule WHERE vkr_protection_id = ") + QString::number(ID.toInt()));
    for (; q && !q->Eof(); q->Next())
        FDays.append({xp::fieldDate(*q, "sh_date"), xp::fieldInt(*q, "idcathedra"), true});
}

// Builds the query for the graduates, or with Cathedras for the distinct cathedras among them.
// Both share the same inner SELECT, so the columns of the schedule fit the people listed.
QString TTxpVKRProtectionEditForm::GraduatesSql(bool Cathedras) const
{
    // For a stored record the faculty comes from the table, because the box is empty if that
    // faculty is no longer offered.
    const qint32 faculty = !FNewRecord ? RecordFaculty() : cbFaculty->currentIndex() >= 0 ? cbFaculty->currentData().toInt() : 0;
    // This inner join limits a stored record to the people already saved with it. A new record has
    // none yet, so the join is left out and constants take the place of its columns.
    const QString saved = FNewRecord ? QString()
                                     : xp::format(QStringLiteral("JOIN vkr_people vp ON vp.mid = p.mid AND vp.vkr_protection_id = "
                                                                 "%0:d "),
                                                  {ID.toInt()});
    // A person counts if a transfer with the graduation status falls within the chosen school year
    // and started from a group of the faculty. DISTINCT ON keeps one row per person, and the
    // descending date makes it the latest: of transfers on 10 and 25 June, the group of the second
    // gives the cathedra. PostgreSQL wants the ORDER BY to begin with the DISTINCT ON column, so
    // the sorting by name or cathedra has to be done by an outer SELECT.
    const QString graduates = xp::format(
        QStringLiteral("SELECT DISTINCT ON (p.mid) p.mid, g.idcathedra, c.\"ShortName\" AS cathedra %2:s FROM people p JOIN "
                       "students s ON s.mid = p.mid JOIN groupuser_transfer t ON t.mid = p.mid JOIN xp_status st ON st.xp_key = "
                       "t.xp_status AND st.\"Type\" = 'Выпуск' JOIN school_year y ON y.xp_key = %0:d AND y.main IS NULL AND "
                       "t.xp_date BETWEEN y.begdate AND y.enddate JOIN groupname g ON g.gid = t.group_from AND g.idfaculty = %1:d "
                       "LEFT JOIN cathedras c ON c.idcathedra = g.idcathedra %3:s ORDER BY p.mid, t.xp_date DESC"),
        {ChosenYear(), faculty,
         FNewRecord ? QString(QStringLiteral(", 0 AS avg_grade, '0' AS protocol_num, NULL::date AS protect_date"))
                    : QString(QStringLiteral(", vp.avg_grade, vp.protocol_num, vp.protect_date")),
         saved});
    // People without a cathedra are left out here, as a null could not become a column of the
    // schedule; in the list of graduates they still appear.
    if (Cathedras)
        return QStringLiteral("SELECT DISTINCT x.idcathedra, x.cathedra FROM (") + graduates
               + QStringLiteral(") x WHERE x.idcathedra IS NOT NULL ORDER BY x.cathedra, x.idcathedra");
    return QStringLiteral("SELECT x.*, xp_f_get_mid_fio(x.mid, 0) AS fio FROM (") + graduates
           + QStringLiteral(") x ORDER BY fio, x.mid");
}

// Replaces the content of the grid. The nodes are all added at the top level, which is why
// SaveGraduates can walk them as siblings.
void TTxpVKRProtectionEditForm::LoadGraduates()
{
    PeopleGrid->Clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(GraduatesSql(false));
    for (; q && !q->Eof(); q->Next()) {
        TcxTreeListNode *n = PeopleGrid->Add();
        n->setValue(PeopleMidColumn->GetItemIndex(), xp::fieldInt(*q, "mid"));
        n->setValue(PeopleFioColumn->GetItemIndex(), xp::fieldText(*q, "fio"));
        n->setValue(PeopleCathedraColumn->GetItemIndex(), xp::fieldText(*q, "cathedra"));
        n->setValue(PeopleAvgColumn->GetItemIndex(), xp::fieldInt(*q, "avg_grade"));
        n->setValue(PeopleProtocolColumn->GetItemIndex(), xp::fieldText(*q, "protocol_num"));
        n->setValue(PeopleIdCathedra->GetItemIndex(), xp::fieldInt(*q, "idcathedra"));
        // No date, and the 1900-01-01 an empty date once was stored as, show empty.
        const QDate d = xp::fieldDate(*q, "protect_date");
        n->setValue(PeopleDateColumn->GetItemIndex(),
                    d.isValid() && d > QDate(1900, 1, 1) ? d.toString(kVkrDateFormat) : QString());
    }
}

// Keeps pairs of id and short name, in the order the columns will have.
void TTxpVKRProtectionEditForm::LoadGraduateCathedras()
{
    FCathedras.clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(GraduatesSql(true));
    for (; q && !q->Eof(); q->Next())
        FCathedras.append({xp::fieldInt(*q, "idcathedra"), xp::fieldText(*q, "cathedra")});
}

// Rebuilds the columns and the days. Marks are not lost by this, because they are kept in FDays.
void TTxpVKRProtectionEditForm::BuildScheduleGrid()
{
    scheduleGrid->BeginUpdate();
    scheduleGrid->Clear();
    // The old columns are deleted and the list of pointers is emptied right after, so that
    // ScheduleCellColor and the double click do not compare against deleted columns.
    for (TcxTreeListColumn *c : FCathedraColumns)
        c->Delete();
    FCathedraColumns.clear();
    TcxTreeListBand *band = scheduleGrid->Bands().Count() > 1 ? scheduleGrid->Bands().GetItem(1) : nullptr;
    for (const auto &c : FCathedras) {
        TcxTreeListColumn *col = scheduleGrid->CreateColumn(band);
        col->setName(QStringLiteral("cathedra%1").arg(c.first));
        col->Caption()->setText(c.second);
        // The tag carries the cathedra's id. Painting and double click read it to find the
        // matching entry in FDays.
        col->setTag(c.first);
        col->setWidth(110);
        FCathedraColumns.append(col);
    }
    const QDate from = edtDateFrom->Date();
    const QDate to = edtDateTo->Date();
    // One row per day, both ends included: 10.06 to 12.06 gives three rows. A missing date, or an
    // end before the start, gives none.
    if (from.isValid() && to.isValid())
        for (QDate d = from; d <= to; d = d.addDays(1))
            scheduleGrid->Add()->setValue(shDateColumn->GetItemIndex(), d.toString(kVkrDateFormat));
    scheduleGrid->EndUpdate();
    scheduleGrid->ApplyBands(0);
}

// A pair of day and cathedra that is not in FDays counts as not marked, the same as an entry that
// was switched off.
bool TTxpVKRProtectionEditForm::IsDefenceDay(const QDate &Date, qint32 Cathedra) const
{
    for (const TVKRScheduleStruct &d : FDays)
        if (d.Date == Date && d.Cathedra == Cathedra)
            return d.Active;
    return false;
}

// Flips the mark. Unmarking keeps the entry with Active set to false, and SaveDefenceDays skips
// it. A first double click on an empty cell adds the day, a second switches it off, and a third
// turns the same entry on again.
void TTxpVKRProtectionEditForm::ToggleDefenceDay(const QDate &Date, qint32 Cathedra)
{
    for (TVKRScheduleStruct &d : FDays)
        if (d.Date == Date && d.Cathedra == Cathedra) {
            d.Active = !d.Active;
            return;
        }
    FDays.append({Date, Cathedra, true});
}

// Unlike ToggleDefenceDay this never switches a day off: when the same date is typed for a second
// graduate of a cathedra, the day must stay marked.
void TTxpVKRProtectionEditForm::MarkDefenceDay(const QDate &Date, qint32 Cathedra)
{
    for (TVKRScheduleStruct &d : FDays)
        if (d.Date == Date && d.Cathedra == Cathedra) {
            d.Active = true;
            return;
        }
    FDays.append({Date, Cathedra, true});
}

// An invalid QColor means no colouring. The date column is not in FCathedraColumns and so stays
// plain.
QColor TTxpVKRProtectionEditForm::ScheduleCellColor(TcxTreeListNode *Node, TcxTreeListColumn *Column) const
{
    if (!Node || !Column || !FCathedraColumns.contains(Column))
        return QColor();
    const QDate day = QDate::fromString(Node->getValue(shDateColumn->GetItemIndex()).toString(), kVkrDateFormat);
    return IsDefenceDay(day, qint32(Column->Tag())) ? QColor(0x00, 0x80, 0x00) : QColor();
}

// Works on the focused cell, so both a row and a cathedra column must have the focus; a double
// click in the date column does nothing.
void TTxpVKRProtectionEditForm::scheduleGridDblClick()
{
    TcxTreeListNode *node = scheduleGrid->GetFocusedNode();
    TcxTreeListColumn *column = scheduleGrid->GetFocusedColumn();
    if (!node || !column || !FCathedraColumns.contains(column))
        return;
    const QDate day = QDate::fromString(node->getValue(shDateColumn->GetItemIndex()).toString(), kVkrDateFormat);
    if (!day.isValid())
        return;
    ToggleDefenceDay(day, qint32(column->Tag()));
    // Only FDays has changed, which the grid knows nothing about, so the repaint has to be
    // requested.
    scheduleGrid->viewport()->update();
}

// A date typed for a graduate also marks that day for the graduate's cathedra in the schedule. An
// empty or unreadable date marks nothing, and a date that is replaced or removed leaves its
// earlier mark in place.
void TTxpVKRProtectionEditForm::PeopleGridEdited(TcxTreeListColumn *Column)
{
    TcxTreeListNode *node = PeopleGrid->GetFocusedNode();
    if (Column != PeopleDateColumn || !node)
        return;
    const QDate day = QDate::fromString(node->getValue(PeopleDateColumn->GetItemIndex()).toString().trimmed(), kVkrDateFormat);
    if (!day.isValid())
        return;
    MarkDefenceDay(day, node->getValue(PeopleIdCathedra->GetItemIndex()).toInt());
    scheduleGrid->viewport()->update();
}

// Accepts a whole number from 0 to 5, or an empty text. "4.5" fails because toInt refuses it. An
// empty average passes here and is written as 0 by SaveGraduates.
bool TTxpVKRProtectionEditForm::ValidAverage(const QString &Text)
{
    const QString t = Text.trimmed();
    if (t.isEmpty())
        return true;
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok && v >= 0 && v <= 5;
}

bool TTxpVKRProtectionEditForm::ValidDefenceDate(const QString &Text)
{
    const QString t = Text.trimmed();
    return t.isEmpty() || QDate::fromString(t, kVkrDateFormat).isValid();
}

// A schedule cannot be saved without a term. This is checked before the base class does its own
// validation.
bool TTxpVKRProtectionEditForm::ValidateData()
{
    if (cbTerms->currentIndex() < 0) {
        ShowWarning(QStringLiteral("Укажите учебный период."));
        // The box may be locked together with the other parameters, and a disabled widget cannot
        // take the focus.
        if (cbTerms->isEnabled())
            cbTerms->setFocus();
        return false;
    }
    return TxpEditForm::ValidateData();
}

void TTxpVKRProtectionEditForm::SaveData()
{
    // Fields can only be written in edit or insert state, so a record that is just being browsed
    // is switched to editing first.
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    Table->FieldByName(QStringLiteral("graduatecount"))->SetAsInteger(edtProtectionCount->value());
    Table->FieldByName(QStringLiteral("protocolcount"))->SetAsInteger(edtSelectPeoples->value());
    // With nothing selected in the box, the stored value is kept and not overwritten; the same
    // holds for the faculty below.
    if (cbTerms->currentIndex() >= 0)
        Table->FieldByName(QStringLiteral("termid"))->SetAsInteger(cbTerms->currentData().toInt());
    if (cbFaculty->currentIndex() >= 0)
        Table->FieldByName(QStringLiteral("idfaculty"))->SetAsInteger(cbFaculty->currentData().toInt());
    const auto setDay = [this](const char *Name, const QDate &Day) {
        TField *f = Table->FieldByName(QString::fromLatin1(Name));
        // A day is stored with the time 00:00, and an empty editor clears the field to null.
        if (Day.isValid())
            f->SetAsDateTime(QDateTime(Day, QTime(0, 0)));
        else
            f->Clear();
    };
    setDay("begindate", edtDateFrom->Date());
    setDay("enddate", edtDateTo->Date());
    Accepted = true;
    // The record and what its save writes after it: all or nothing.
    xp::record_form::SaveInOneTransaction(*this, [&] {
        // The record is saved first, because the rows written by the next two calls refer to it by
        // ID.
        TxpEditForm::SaveData();
        SaveGraduates();
        SaveDefenceDays();
    });
}

void TTxpVKRProtectionEditForm::SaveGraduates()
{
    // Only the graduates the grid lists are replaced: those it could not list
    // (their transfer moved to another year, the grid never fetched) keep
    // their averages, protocols and dates.
    QStringList listed;
    for (TcxTreeListNode *n = PeopleGrid->GetFirstNode(); n; n = n->GetNextSibling())
        listed << QString::number(n->getValue(PeopleMidColumn->GetItemIndex()).toInt());
    // An empty list would produce "IN ()", which is not valid SQL, and there is nothing to
    // replace.
    if (listed.isEmpty())
        return;
    // Deleting the listed people and inserting them again covers both new and changed rows without
    // asking which already exist. Both statements go out as one script.
    QString script = xp::format(QStringLiteral("DELETE FROM vkr_people WHERE vkr_protection_id = %0:d AND mid IN (%1:s); "),
                                {ID.toInt(), listed.join(u',')});
    QString values;
    for (TcxTreeListNode *n = PeopleGrid->GetFirstNode(); n; n = n->GetNextSibling()) {
        const QDate day =
            QDate::fromString(n->getValue(PeopleDateColumn->GetItemIndex()).toString().trimmed(), kVkrDateFormat);
        // An empty date is stored as none, not as the literal writer's 1900-01-01.
        values += xp::format(QStringLiteral("(%0:d,%1:d,%2:d,%3:s,%4:s),"),
                             {ID.toInt(), n->getValue(PeopleMidColumn->GetItemIndex()).toInt(),
                              n->getValue(PeopleAvgColumn->GetItemIndex()).toString().trimmed().toInt(),
                              SqlStringLiteral(n->getValue(PeopleProtocolColumn->GetItemIndex()).toString()),
                              day.isValid() ? SqlDateLiteral(day) : QString(QStringLiteral("NULL"))});
    }
    if (!values.isEmpty()) {
        // Each tuple was added with a comma behind it, so the last comma has to go:
        // "(7,15,4,'12',NULL)," loses its final character.
        values.chop(1);
        script += QStringLiteral("INSERT INTO vkr_people(vkr_protection_id, mid, avg_grade, protocol_num, protect_date) VALUES ")
                  + values;
    }
    dataModule().ExecuteSQL(script);
}

// Unlike SaveGraduates this replaces all rows of the record. The DELETE is sent even when no day
// is active, which is how unmarking the last day empties the stored schedule.
void TTxpVKRProtectionEditForm::SaveDefenceDays()
{
    const QString key = QString::number(ID.toInt());
    QString script = QStringLiteral("DELETE FROM vkr_schedule WHERE vkr_protection_id = ") + key + QStringLiteral("; ");
    QString values;
    // Entries switched off by a double click are passed over here, and since their old rows are
    // deleted they disappear from the table.
    for (const TVKRScheduleStruct &d : FDays)
        if (d.Active)
            values += xp::format(QStringLiteral("(%0:d,%1:d,%2:s),"), {ID.toInt(), d.Cathedra, SqlDateLiteral(d.Date)});
    if (!values.isEmpty()) {
        values.chop(1);
        script += QStringLiteral("INSERT INTO vkr_schedule(vkr_protection_id, idcathedra, sh_date) VALUES ") + values;
    }
    dataModule().ExecuteSQL(script);
}
