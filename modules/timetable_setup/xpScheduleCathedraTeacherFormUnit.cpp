/*
 * Shows one teacher's lessons for a whole term in a grid of weekday and pair rows against week
 * columns. The combos feed each other: a new school year refills the terms, and a change of
 * cathedra, year or term refills the teachers, while the grid waits for the refresh button.
 * FillGrid clears the old grid, lays out the week columns, then the rows, and then writes the
 * texts through FindCell, so columns and rows must exist before the texts arrive. WeekDates ties
 * these steps together: a week column's tag is an index into it, and both FindCell and the cell
 * colouring get their dates back through that tag.
 */
#include "xpScheduleCathedraTeacherFormUnit.h"

#include "Colors.h"
#include "Format.h"
#include "cxComboBox.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "data_exchange/office/treelistexporthelperunit.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "ProgramMessages.h"
#include "xpUtilUnit.h"

#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Indexed by weekday minus one. There are six entries, so the weekday loop in FillGrid has to stay
// within 1 to 6.
const char *const TeacherWeekdayAbbrevs[6] = {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб"};

// Tested in this order, so that "ЛР" is never taken for a lecture.
const char *const TeacherGradePrefixes[] = {"ЭКЗ", "ЗАЧ", "ЗЧ", "ЗО", "А.ЗВКР", "А.ГЭС", "ЗКР"};

// Qt counts weekdays from 1 for Monday to 7 for Sunday, so a Wednesday (3) moves back 2 days, a
// Monday stays and a Sunday moves back 6. FillGrid and FindCell both use this, which lets their
// dates be compared for equality.
QDate teacherWeekMonday(const QDate &D)
{
    return D.addDays(1 - D.dayOfWeek());
}

} // namespace

// FormCreate looks up columns in Grid and works on the style repository, both made in buildUi, so
// the widgets are built before creation is finished.
TxpScheduleCathedraTeacher::TxpScheduleCathedraTeacher(QObject *Owner)
    : TxpForm(Owner, TDeferredCreate{}), m_presets(Owner)
{
    buildUi();
    FinishCreate();
}

// Clearing in the destructor body drops the nodes while NodeDatas, which they point into, still
// exists; the members are destroyed only after the body ends.
TxpScheduleCathedraTeacher::~TxpScheduleCathedraTeacher()
{
    FormDestroy();
}

void TxpScheduleCathedraTeacher::buildUi()
{
    setObjectName(QStringLiteral("xpScheduleCathedraTeacher"));
    setWindowTitle(QStringLiteral("Расписание занятий ППС кафедры"));
    UnitName = QStringLiteral("xpScheduleCathedraTeacherFormUnit");
    resize(1200, 700);
    auto *root = new QVBoxLayout(ClientArea());
    auto *filters = new QHBoxLayout;
    cbCathedra = CathedraViewCombo(ClientArea(), filters, "cbCathedra", QStringLiteral("Кафедра"), 160);
    cbSchoolYears = CathedraViewCombo(ClientArea(), filters, "cbSchoolYears", QStringLiteral("Учебный год"), 160);
    cbTerm = CathedraViewCombo(ClientArea(), filters, "cbTerm", QStringLiteral("Период"), 160);
    cbTeacher = CathedraViewCombo(ClientArea(), filters, "cbTeacher", QStringLiteral("Преподаватель"), 160);
    btnRefresh = CathedraViewRefreshButton(ClientArea(), filters);
    root->addLayout(filters);

    // The style names given here are the ones cxStyleRepository1Loaded searches for, so a name has
    // to change in both places.
    cxStyleRepository1 = CathedraViewStyles(this, "cxStyleRepository1");
    auto style = [this](const char *Name, const QColor &Color) { CathedraViewStyle(cxStyleRepository1, Name, Color); };
    style("StyleOutOfPeriod", QColor(0xF0, 0xF0, 0xF0));
    style("stlLecture", QColor(0x00, 0x80, 0x00));
    style("stlLabWork", QColor(Qt::red));
    style("stlGrade", QColor(Qt::yellow));
    cxStyleRepository1->setOnLoaded([this](QObject *) { cxStyleRepository1Loaded(); });

    Grid = new TxpTreeList(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setStyleRepository(cxStyleRepository1);
    Grid->OptionsView()->setBands(true);
    Grid->setOptionsSelection(TcxTreeSelectionOptions{TcxTreeSelectionOption::CellSelect});
    // This first band, index 0, stays at the left with the weekday and pair columns. ClearGrid,
    // FindCell and the colouring tell the week columns from these two by a band index above 0.
    TcxTreeListBand *fixed = Grid->Bands().Add();
    fixed->setFixedKind(TcxTreeListBandFixedKind::tlbfLeft);
    // The name set on the column is what FormCreate finds it by afterwards.
    auto fixedColumn = [&](const char *Name, const QString &Caption) {
        TcxTreeListColumn *c = Grid->CreateColumn(fixed);
        c->setName(QString::fromLatin1(Name));
        c->Caption()->setText(Caption);
        c->Caption()->setAlignHorz(taCenter);
        c->setWidth(50);
    };
    fixedColumn("WeekDayCol", QStringLiteral("День"));
    fixedColumn("PairCol", QStringLiteral("Пара"));
    Grid->Styles()->setOnGetContentStyle(
        [this](TcxCustomTreeList *, TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style) {
            GridGetContentStyle(Column, Node, Style);
        });
    root->addWidget(Grid, 1);

    QHBoxLayout *bottom = CathedraViewExportRow(ClientArea(), btnExportExcel);
    // The legend repeats the style colours as literals, so a colour changed in the styles above
    // must be changed here too.
    CathedraViewLegend(ClientArea(), QColor(0x00, 0x80, 0x00), QStringLiteral("- Лекция"), bottom);
    CathedraViewLegend(ClientArea(), QColor(Qt::red), QStringLiteral("- Лабораторная работа"), bottom);
    CathedraViewLegend(ClientArea(), QColor(Qt::yellow), QStringLiteral(" - Промежуточная аттестация"), bottom);
    root->addLayout(bottom);

    SaveDialog = CathedraViewSaveDialog(this);
    SaveDialog->setDefaultSuffix(QStringLiteral("xlsx"));
    SaveDialog->setNameFilters(xp::filterToNameFilters(QStringLiteral("Excel 2007+ (*.xlsx)|*.xlsx|OpenDocument (*.ods)|*.ods")));

    // Three combos have a handler, cbTeacher has none: picking another teacher leaves the grid as
    // it is until the next refresh.
    cbCathedra->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("cbCathedraChange"), [this] { cbCathedracxComboBoxPropertiesChange(); });
    });
    cbSchoolYears->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("cbSchoolYearsChange"), [this] { cbSchoolYearscxComboBoxPropertiesChange(); });
    });
    cbTerm->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("cbTermChange"), [this] { cbTermcxComboBoxPropertiesChange(); });
    });
    connect(btnRefresh, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnRefreshClick"), [this] { btnRefreshClick(); }); });
    connect(btnExportExcel, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnExportExcelClick"), [this] { btnExportExcelClick(); }); });
}

void TxpScheduleCathedraTeacher::FormCreate()
{
    TxpForm::FormCreate();
    // Arms the presetting that the next UpdateAccess carries out once.
    PresetPending = true;
    DataLoaded = false;
    cxStyleRepository1->loaded();
    Grid->loaded();
    // Both columns lie in band 0, which ClearGrid does not delete, so looking them up once is
    // enough for all later refreshes.
    WeekDayCol = Grid->ColumnByName(QStringLiteral("WeekDayCol"));
    PairCol = Grid->ColumnByName(QStringLiteral("PairCol"));
}

void TxpScheduleCathedraTeacher::FormDestroy()
{
    ClearGrid();
}

// The combos are preset on the first call after creation. Later calls return early, so what the
// user has chosen since then is kept.
void TxpScheduleCathedraTeacher::UpdateAccess()
{
    TxpForm::UpdateAccess();
    if (!PresetPending)
        return;
    // Loading mutes the combo handlers while ApplyPresets changes the combos, so the teachers are
    // filled once at its end and not after each preset. The guard resets both flags even if a
    // preset throws, and the presetting is then not repeated.
    Loading = true;
    auto done = qScopeGuard([this] {
        Loading = false;
        PresetPending = false;
    });
    ApplyPresets();
}

// FillTeachers reads the keys of all three combos, so it has to come last.
void TxpScheduleCathedraTeacher::ApplyPresets()
{
    m_presets.PresetCathedra(cbCathedra);
    m_presets.PresetSchoolYear(cbSchoolYears);
    m_presets.PresetTerm(cbTerm);
    FillTeachers();
}

void TxpScheduleCathedraTeacher::cbCathedracxComboBoxPropertiesChange()
{
    if (!Loading)
        FillTeachers();
}

void TxpScheduleCathedraTeacher::cbSchoolYearscxComboBoxPropertiesChange()
{
    if (Loading)
        return;
    // The terms depend on the year, so they are refilled first; FillTeachers then reads the term
    // selected in the new list.
    FillTermCombo(cbTerm, GetSelectedKey(cbSchoolYears, 0), false);
    FillTeachers();
}

void TxpScheduleCathedraTeacher::cbTermcxComboBoxPropertiesChange()
{
    if (!Loading)
        FillTeachers();
}

// Keeps the style pointers, so that GridGetContentStyle need not search by name for each cell it
// colours.
void TxpScheduleCathedraTeacher::cxStyleRepository1Loaded()
{
    const TcxStyleCollection &s = cxStyleRepository1->Styles();
    StyleOutOfPeriod = s.FindByName(QStringLiteral("StyleOutOfPeriod"));
    stlLecture = s.FindByName(QStringLiteral("stlLecture"));
    stlLabWork = s.FindByName(QStringLiteral("stlLabWork"));
    stlGrade = s.FindByName(QStringLiteral("stlGrade"));
}

void TxpScheduleCathedraTeacher::btnRefreshClick()
{
    FillGrid();
}

// Lists the working staff of the cathedra who have at least one schedule entry in the term's weeks
// and the school year. teacher_mid is an array, so unnest turns it into single ids for the IN
// test. The placeholders go by number and not by their place in the text: %0 is the year, %1 the
// term and %2 the cathedra. ORDER BY 2 sorts by the name column.
QString TxpScheduleCathedraTeacher::TeachersSql(int SchoolYear, int Term, int Cathedra)
{
    return xp::format(QStringLiteral(
        "SELECT t.mid, xp_f_get_mid_fio(t.mid, 0) AS fio FROM (SELECT DISTINCT te.mid FROM teachers te"
        " JOIN cathedra_personnel cp ON cp.mid = te.mid AND cp.cid = %2:d"
        " JOIN xp_personal_file pf ON pf.mid = te.mid AND pf.workstatus = 'Работает'"
        " WHERE te.mid IN (SELECT unnest(v.teacher_mid) FROM vw_schedule v"
        " JOIN term_weeks tw ON tw.week_id = v.week_id AND tw.trmid = %1:d WHERE v.school_year = %0:d)) t"
        " ORDER BY 2"),
        {SchoolYear, Term, Cathedra});
}

void TxpScheduleCathedraTeacher::FillTeachers()
{
    // 0 is the fallback key here, and the query runs with it all the same; FillGrid falls back to
    // -1 and refuses to go on.
    const int year = int(GetSelectedKey(cbSchoolYears, 0));
    const int term = int(GetSelectedKey(cbTerm, 0));
    const int cathedra = int(GetSelectedKey(cbCathedra, 0));
    dataModule().FillComboFromSQL(cbTeacher, TeachersSql(year, term, cathedra), false, false);
    // Preselecting the first teacher lets a refresh work straight away. With an empty list nothing
    // is selected, and FillGrid asks for a teacher.
    if (cbTeacher->count() > 0)
        cbTeacher->setCurrentIndex(0);
}

void TxpScheduleCathedraTeacher::ClearGrid()
{
    DataLoaded = false;
    WeekDates.clear();
    Grid->BeginUpdate();
    Grid->Clear();
    // The nodes hold bare pointers into NodeDatas, so it is emptied only after Grid->Clear() has
    // dropped them.
    NodeDatas.clear();
    // Goes backwards because deleting a band shifts the indices of those after it. Band 0 is kept.
    for (int i = Grid->Bands().Count() - 1; i >= 1; --i)
        Grid->Bands().Delete(i);
    if (isVisible()) {
        Grid->ApplyBands(36);
        Grid->UpdateView();
    }
    Grid->EndUpdate();
}

// Looks for the column by the Monday of the date's week and for the row by weekday and pair.
// Wednesday the 4th needs the column of Monday the 2nd and a row with DayOfWeek 3. The result is
// false when either is missing, as for a Sunday, which has no row. If only the row is missing,
// ColumnIndex is already set, so callers must go by the result and not by the index.
bool TxpScheduleCathedraTeacher::FindCell(const QDate &Date, int PeriodId, TcxTreeListNode *&Node,
                                          int &ColumnIndex) const
{
    Node = nullptr;
    ColumnIndex = -1;
    const QDate monday = teacherWeekMonday(Date);
    const int dow = Date.dayOfWeek();
    for (int i = 0; i < Grid->Columns().Count(); ++i) {
        TcxTreeListColumn *c = Grid->Columns().GetColumn(i);
        // The fixed columns belong to no week and never get a tag in this form, so their tag must
        // not be read as an index into WeekDates.
        if (!c->Band() || c->Band()->Index() == 0)
            continue;
        const qint64 tag = c->Tag();
        if (tag >= 0 && tag < qint64(WeekDates.size()) && WeekDates[size_t(tag)] == monday) {
            ColumnIndex = c->GetItemIndex();
            break;
        }
    }
    if (ColumnIndex < 0)
        return false;
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling()) {
        const auto *data = static_cast<const TNodeData *>(n->Data());
        if (data && data->DayOfWeek == dow && data->PeriodId == PeriodId) {
            Node = n;
            return true;
        }
    }
    return false;
}

// The inner query joins the groups of one course, the outer one the courses of one date and pair.
// A course of type ЛР with groups 101 and 102 gives three lines: ЛР, the course name, and "101,
// 102"; the next course starts on a new line. The type has to stay first, since
// GridGetContentStyle colours by the start of the text. The coalesce calls are needed because ||
// with a null gives null, and string_agg would then drop the whole course.
QString TxpScheduleCathedraTeacher::CellTextSql()
{
    return QStringLiteral(
        "SELECT d.date, d.period_id, d.day_of_week,"
        " string_agg(d.pair_type || chr(10) || d.coursename || chr(10) || d.groups, chr(10) ORDER BY d.coursename)"
        " AS cell_text FROM (SELECT s.date, s.period_id, s.day_of_week, s.coursename,"
        " coalesce(max(s.pair_type), '') AS pair_type,"
        " coalesce(string_agg(DISTINCT s.groupname, ', ' ORDER BY s.groupname), '') AS groups"
        " FROM schedulingt_cathedra s WHERE s.sheid IS NOT NULL AND coalesce(s.coursename, '') <> ''"
        " GROUP BY s.date, s.period_id, s.day_of_week, s.coursename) d"
        " GROUP BY d.date, d.period_id, d.day_of_week ORDER BY d.date, d.period_id");
}

void TxpScheduleCathedraTeacher::FillGrid()
{
    // With -1 as the fallback, an empty choice fails the checks below. They come before ClearGrid,
    // so a warning leaves the old grid in place.
    const int term = int(GetSelectedKey(cbTerm, -1));
    const int teacher = int(GetSelectedKey(cbTeacher, -1));
    const int year = int(GetSelectedKey(cbSchoolYears, -1));
    if (term < 1) {
        program_messages::Warning(QStringLiteral("Укажите учебный период"));
        cbTerm->setFocus();
        return;
    }
    if (teacher < 1) {
        program_messages::Warning(QStringLiteral("Укажите преподавателя"));
        cbTeacher->setFocus();
        return;
    }
    ClearGrid();
    // After the indicator has ended: to the front, the grid focused.
    auto front = qScopeGuard([this] {
        raise();
        if (Grid->isVisible() && Grid->isEnabled())
            Grid->setFocus();
    });
    // Locals are destroyed in reverse order: finish lays out the grid, then the indicator ends,
    // then front raises the form. Moving one of these declarations changes that sequence.
    TCathedraViewLoading loading(this, HostIndicator, this, 4, 1);
    // Set only after BeginUpdate, so that a failing term query does not lead to an EndUpdate with
    // no BeginUpdate before it.
    bool updating = false;
    auto finish = qScopeGuard([&] {
        Grid->ApplyBands(36);
        if (updating)
            Grid->EndUpdate();
        // Widths and row heights depend on the texts, so they are worked out on leaving, when the
        // cells have been written.
        Grid->ApplyBestFit();
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNext())
            n->OptimalHeight();
    });

    {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
            QStringLiteral("SELECT to_date(term_begin, 'dd.mm.yyyy') AS tb, to_date(term_end, 'dd.mm.yyyy') AS te"
                           " FROM terms WHERE trmid = %d"),
            {term}));
        // A term without a row leaves both dates invalid. No week columns are made then, though
        // the rows still are.
        TermBegin = q->Eof() ? QDate() : q->FieldByName(QStringLiteral("tb"))->AsDateTime().date();
        TermEnd = q->Eof() ? QDate() : q->FieldByName(QStringLiteral("te"))->AsDateTime().date();
    }

    Grid->BeginUpdate();
    updating = true;
    if (TermBegin.isValid() && TermEnd.isValid()) {
        // Both ends are widened to whole weeks. A term from Wednesday the 4th to Friday the 27th
        // gives the Mondays 2, 9, 16 and 23, and the loop stops after Sunday the 29th.
        const QDate lastSunday = teacherWeekMonday(TermEnd).addDays(6);
        for (QDate d = teacherWeekMonday(TermBegin); d <= lastSunday; d = d.addDays(7)) {
            const QString month = MonthNameCase(d.month(), true, 0);
            // A band is opened when the Monday's month differs from the last caption, so a week
            // that starts on the 30th stays under the month it starts in. The count test opens the
            // first month band next to the fixed one.
            if (Grid->Bands().Count() < 2
                || Grid->Bands().GetItem(Grid->Bands().Count() - 1)->Caption()->Text() != month) {
                TcxTreeListBand *band = Grid->Bands().Add();
                band->Caption()->setText(month);
                band->Caption()->setAlignHorz(taCenter);
            }
            WeekDates.push_back(d);
            TcxTreeListColumn *c = Grid->CreateColumn(Grid->Bands().GetItem(Grid->Bands().Count() - 1));
            c->Caption()->setText(QString::number(d.day()));
            c->Caption()->setAlignHorz(taCenter);
            // Set after the push, so size minus 1 is the index of this week's own Monday.
            c->setTag(qint64(WeekDates.size() - 1));
            c->Properties()->Alignment()->setHorz(taCenter);
            c->Properties()->Alignment()->setVert(TcxAlignmentVert::vaCenter);
            c->setWidth(70);
        }
    }
    loading.Step();

    {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
            QStringLiteral("select lid, name from periods where status = 1 and s_year_id = %d order by starttime"),
            {year}));
        // Each weekday repeats the full list of pairs, so First() rewinds the same query each
        // time: 6 days with 7 pairs make 42 rows.
        for (int dow = 1; dow <= 6; ++dow)
            for (q->First(); !q->Eof(); q->Next()) {
                TcxTreeListNode *n = Grid->Add();
                // NodeDatas owns the data and the node gets a bare pointer. As each object is
                // allocated on its own, its address stays the same when the vector grows.
                NodeDatas.push_back(
                    std::make_unique<TNodeData>(dow, q->FieldByName(QStringLiteral("lid"))->AsInteger(), QString()));
                n->setData(NodeDatas.back().get());
                n->setValue(WeekDayCol->GetItemIndex(), QString::fromUtf8(TeacherWeekdayAbbrevs[dow - 1]));
                n->setValue(PairCol->GetItemIndex(), q->FieldByName(QStringLiteral("name"))->AsString());
            }
    }
    loading.Step();

    // The query below takes neither term nor teacher, so the choice reaches it through this call,
    // which therefore has to run first.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("select qdm_fill_schedule_cathedra_teacher(%d, %d);"),
                                       {term, teacher}),
                            true);
    {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(CellTextSql());
        for (q->First(); !q->Eof(); q->Next()) {
            TcxTreeListNode *node = nullptr;
            int col = -1;
            // A lesson that has no cell is passed over, for example one on a Sunday or in a pair
            // the periods query did not return.
            if (FindCell(q->FieldByName(QStringLiteral("date"))->AsDateTime().date(),
                         q->FieldByName(QStringLiteral("period_id"))->AsInteger(), node, col))
                node->setValue(col, q->FieldByName(QStringLiteral("cell_text"))->AsString());
        }
    }
    loading.Step();
    // Set last, so a fill cut short by an exception leaves it false and the export refuses to run.
    DataLoaded = true;
}

// Colours a week cell by the type its text begins with, then lets the out-of-term style override
// that. In a cell with several courses the first one decides.
void TxpScheduleCathedraTeacher::GridGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node,
                                                     TcxStyle *&Style)
{
    if (!Column || !Node || !Node->Data() || !Column->Band() || Column->Band()->Index() == 0)
        return;
    const auto *data = static_cast<const TNodeData *>(Node->Data());
    const QString text = Node->getValue(Column->GetItemIndex()).toString();
    if (!text.isEmpty()) {
        if (text.startsWith(QStringLiteral("ЛР")))
            Style = stlLabWork;
        else if (std::any_of(std::begin(TeacherGradePrefixes), std::end(TeacherGradePrefixes),
                             [&](const char *p) { return text.startsWith(QString::fromUtf8(p)); }))
            Style = stlGrade;
        else if (text.startsWith(QStringLiteral("Л")))
            Style = stlLecture;
    }
    const qint64 tag = Column->Tag();
    if (tag >= 0 && tag < qint64(WeekDates.size())) {
        // The column's Monday plus the row's weekday gives the date: in the week of Monday the
        // 2nd, DayOfWeek 4 is Thursday the 5th. As the columns are whole weeks, the first and last
        // can hold days outside the term, and these are greyed even when they have text.
        const QDate day = WeekDates[size_t(tag)].addDays(data->DayOfWeek - 1);
        if ((day < TermBegin || day > TermEnd) && StyleOutOfPeriod)
            Style = StyleOutOfPeriod;
    }
}

void TxpScheduleCathedraTeacher::btnExportExcelClick()
{
    // DataLoaded is also true after a fill that made no rows, as in a year without pairs, so the
    // first node is tested too.
    if (!DataLoaded || !Grid->GetFirstNode()) {
        program_messages::Warning(QStringLiteral("Нет данных для выгрузки. Нажмите «Обновить»."));
        return;
    }
    const QString fileName =
        ChooseSpreadsheetFileName(SaveDialog, cbTeacher->currentText() + QStringLiteral(" ") + cbTerm->currentText());
    if (fileName.isEmpty())
        return;
    auto exporter = std::make_unique<TcxTreeListExportHelper>(Grid);
    exporter->SaveToFile(cbTeacher->currentText(), fileName);
}
