/*
 * Shows the teachers of a cathedra for one month: a row per teacher, a column per day, and in each
 * cell the names of the pairs taught that day. The school year decides which months can be picked,
 * and the refresh button runs FillGrid, which makes the day columns, then the teacher rows, and
 * then fills the cells. A lesson finds its row by the person id kept in the node and its column by
 * position in DayColumns. The day columns also carry their day number as a tag, through which the
 * Sunday shading looks up DayWeekdays.
 */
#include "xpScheduleCathedraTeacherMonthFormUnit.h"

#include "Colors.h"
#include "DateFormat.h"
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
#include "Clock.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <cstdint>

// The data pointer is the person id itself, cast to a pointer in FillGrid, so it must not be
// dereferenced or freed. A null node gives 0.
int TxpScheduleCathedraTeacherMonth::PersonOf(const TcxTreeListNode *Node)
{
    return Node ? int(reinterpret_cast<std::intptr_t>(Node->Data())) : 0;
}

TxpScheduleCathedraTeacherMonth::TxpScheduleCathedraTeacherMonth(QObject *Owner)
    : TxpForm(Owner, TDeferredCreate{}), m_presets(Owner)
{
    buildUi();
    FinishCreate();
}

TxpScheduleCathedraTeacherMonth::~TxpScheduleCathedraTeacherMonth()
{
    FormDestroy();
}

void TxpScheduleCathedraTeacherMonth::buildUi()
{
    setObjectName(QStringLiteral("xpScheduleCathedraTeacherMonth"));
    setWindowTitle(QStringLiteral("График задействования ППС кафедры на месяц"));
    UnitName = QStringLiteral("xpScheduleCathedraTeacherMonthFormUnit");
    resize(1200, 700);
    auto *root = new QVBoxLayout(ClientArea());
    auto *filters = new QHBoxLayout;
    cbCathedra = CathedraViewCombo(ClientArea(), filters, "cbCathedra", QStringLiteral("Кафедра"), 160);
    cbSchoolYears = CathedraViewCombo(ClientArea(), filters, "cbSchoolYears", QStringLiteral("Учебный год"), 160);
    cbMonth = CathedraViewCombo(ClientArea(), filters, "cbMonth", QStringLiteral("Месяц"), 160);
    btnRefresh = CathedraViewRefreshButton(ClientArea(), filters);
    root->addLayout(filters);

    cxStyleRepository1 = CathedraViewStyles(this, "cxStyleRepository1");
    CathedraViewStyle(cxStyleRepository1, "StyleSunday", QColor(0xE0, 0xE0, 0xE0));
    cxStyleRepository1->setOnLoaded([this](QObject *) { cxStyleRepository1Loaded(); });

    Grid = new TxpTreeList(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setStyleRepository(cxStyleRepository1);
    Grid->setOptionsSelection(TcxTreeSelectionOptions{TcxTreeSelectionOption::CellSelect});
    // Band 0 with the teacher column outlives each refresh; the band of the month is added after
    // it and deleted again by ClearGrid.
    TcxTreeListBand *fixed = Grid->Bands().Add();
    fixed->setFixedKind(TcxTreeListBandFixedKind::tlbfLeft);
    TcxTreeListColumn *teacher = Grid->CreateColumn(fixed);
    teacher->setName(QStringLiteral("colTeacher"));
    teacher->Caption()->setText(QStringLiteral("ФИО преподавателя"));
    teacher->setWidth(200);
    root->addWidget(Grid, 1);

    QHBoxLayout *bottom = CathedraViewExportRow(ClientArea(), btnExportExcel);
    root->addLayout(bottom);

    SaveDialog = CathedraViewSaveDialog(this);
    SaveDialog->setDefaultSuffix(QStringLiteral("xlsx"));
    SaveDialog->setNameFilters(xp::filterToNameFilters(QStringLiteral("Excel 2007+ (*.xlsx)|*.xlsx|OpenDocument (*.ods)|*.ods")));

    // The cathedra and the month take effect at the next "Обновить".
    cbSchoolYears->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("cbSchoolYearsChange"), [this] { cbSchoolYearscxComboBoxPropertiesChange(); });
    });
    connect(btnRefresh, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnRefreshClick"), [this] { btnRefreshClick(); }); });
    connect(btnExportExcel, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnExportExcelClick"), [this] { btnExportExcelClick(); }); });
}

void TxpScheduleCathedraTeacherMonth::FormCreate()
{
    TxpForm::FormCreate();
    // Keeps the school year's handler quiet until the first UpdateAccess has preset the combos.
    Loading = true;
    DataLoaded = false;
    DayColumns.clear();
    cxStyleRepository1->loaded();
    Grid->loaded();
    // ClearGrid spares this column by comparing pointers, so it has to be looked up before the
    // grid is first cleared.
    colTeacher = Grid->ColumnByName(QStringLiteral("colTeacher"));
    Grid->Styles()->setOnGetContentStyle(
        [this](TcxCustomTreeList *, TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style) {
            GridGetContentStyle(Column, Node, Style);
        });
}

void TxpScheduleCathedraTeacherMonth::FormDestroy()
{
    ClearGrid();
}

// The presets run on every call, so the month list is rebuilt each time and a month picked earlier
// is not kept. Loading holds back the year's handler meanwhile, so FillMonths runs once, and the
// guard resets the flag even if a preset throws.
void TxpScheduleCathedraTeacherMonth::UpdateAccess()
{
    TxpForm::UpdateAccess();
    Loading = true;
    auto done = qScopeGuard([this] { Loading = false; });
    ApplyPresets();
}

void TxpScheduleCathedraTeacherMonth::ApplyPresets()
{
    m_presets.PresetCathedra(cbCathedra);
    m_presets.PresetSchoolYear(cbSchoolYears);
    // Reads the key of the school year, so the year has to be preset before it.
    FillMonths();
}

void TxpScheduleCathedraTeacherMonth::cbSchoolYearscxComboBoxPropertiesChange()
{
    if (!Loading)
        FillMonths();
}

void TxpScheduleCathedraTeacherMonth::cxStyleRepository1Loaded()
{
    StyleSunday = cxStyleRepository1->Styles().FindByName(QStringLiteral("StyleSunday"));
}

void TxpScheduleCathedraTeacherMonth::btnRefreshClick()
{
    FillGrid();
}

// Offers the months of the school year, each keyed by the day number of its first day, and selects
// the current month or else the first. Without a year, or with no row or a null date for it, the
// list stays empty, and FillGrid then asks for a month.
void TxpScheduleCathedraTeacherMonth::FillMonths()
{
    cbMonth->clear();
    const int year = int(GetSelectedKey(cbSchoolYears, 0));
    if (year <= 0)
        return;
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT begdate, enddate FROM school_year WHERE xp_key = %d"), {year}));
    if (q->Eof() || q->FieldByName(QStringLiteral("begdate"))->IsNull()
        || q->FieldByName(QStringLiteral("enddate"))->IsNull())
        return;
    const QDate begin = q->FieldByName(QStringLiteral("begdate"))->AsDateTime().date();
    const QDate end = q->FieldByName(QStringLiteral("enddate"))->AsDateTime().date();
    // Starting on the 1st takes in the whole first month and keeps addMonths from ever having to
    // shorten a day. A year from mid-September to the end of June gives ten items.
    for (QDate d(begin.year(), begin.month(), 1); d <= end; d = d.addMonths(1))
        AddComboItem(cbMonth, qint64(xp::dateToDays(d)), MonthNameCase(d.month(), true, 0));
    if (cbMonth->count() > 0)
        cbMonth->setCurrentIndex(0);
    const QDate today = xp::today();
    SelectComboByKey(cbMonth, qint64(xp::dateToDays(QDate(today.year(), today.month(), 1))));
    // Covers a current month that lies outside the school year and leaves nothing selected.
    if (cbMonth->currentIndex() < 0 && cbMonth->count() > 0)
        cbMonth->setCurrentIndex(0);
}

void TxpScheduleCathedraTeacherMonth::ClearGrid()
{
    DataLoaded = false;
    // Emptied before the columns are deleted, so it is never left with pointers to deleted ones.
    DayColumns.clear();
    Grid->Clear();
    // Goes backwards, since each deletion shifts the indices after it. colTeacher is spared
    // because FillGrid goes on using the pointer taken in FormCreate.
    for (int i = Grid->Columns().Count() - 1; i >= 0; --i)
        if (Grid->Columns().GetColumn(i) != colTeacher)
            Grid->Columns().Delete(i);
    for (int i = Grid->Bands().Count() - 1; i >= 1; --i)
        Grid->Bands().Delete(i);
    Grid->ApplyBands(36);
}

// Takes the working staff whether or not they have lessons, so a teacher with a free month still
// gets an empty row. DISTINCT leaves one row per person, which the matching in FillGrid counts on,
// and mid settles the order of equal names.
QString TxpScheduleCathedraTeacherMonth::TeachersSql(int Cathedra)
{
    return xp::format(QStringLiteral(
        "SELECT t.mid, xp_f_get_mid_fio(t.mid, 0) AS fio FROM (SELECT DISTINCT te.mid FROM teachers te"
        " JOIN cathedra_personnel cp ON cp.mid = te.mid AND cp.cid = %d"
        " JOIN xp_personal_file pf ON pf.mid = te.mid AND pf.workstatus = 'Работает') t"
        " ORDER BY xp_f_get_mid_fio(t.mid, 0), t.mid"),
        {Cathedra});
}

// Gives one row per teacher and date, with the pair names joined by start time, such as "1, 3".
// unnest gives each teacher of a shared lesson an entry of their own, and the inner DISTINCT
// counts a pair once even if several schedule entries fall in it. BETWEEN includes both end dates.
// The placeholders go by number: %0 is the cathedra, %1 the year, %2 and %3 the dates.
QString TxpScheduleCathedraTeacherMonth::CellsSql(int Cathedra, int SchoolYear, const QDate &From, const QDate &To)
{
    return xp::format(QStringLiteral(
        "SELECT l.mid, l.lesson_date, string_agg(l.pair_name, ', ' ORDER BY l.starttime, l.pair_name) AS periods"
        " FROM (SELECT DISTINCT tm.mid, v.lesson_date, p.name AS pair_name, p.starttime"
        "   FROM vw_schedule v"
        "   JOIN qdm_schedule s ON s.sheid = v.sheid"
        "   JOIN periods p ON p.lid = s.period AND p.s_year_id = %1:d"
        "   CROSS JOIN LATERAL unnest(v.teacher_mid) AS tm(mid)"
        "  WHERE EXISTS (SELECT 1 FROM term_weeks tw JOIN terms t ON t.trmid = tw.trmid"
        "                 WHERE tw.week_id = v.week_id AND t.year = %1:d)"
        "    AND v.lesson_date BETWEEN %2:s AND %3:s"
        "    AND tm.mid IN (SELECT cp.mid FROM cathedra_personnel cp WHERE cp.cid = %0:d)) l"
        " GROUP BY l.mid, l.lesson_date ORDER BY l.mid, l.lesson_date"),
        {Cathedra, SchoolYear, SqlDateLiteral(From), SqlDateLiteral(To)});
}

void TxpScheduleCathedraTeacherMonth::FillGrid()
{
    // The three choices are checked before ClearGrid, so a warning leaves the previous month on
    // screen.
    const int cathedra = int(GetSelectedKey(cbCathedra, -1));
    const int year = int(GetSelectedKey(cbSchoolYears, -1));
    const qint64 month = GetSelectedKey(cbMonth, 0);
    if (cathedra <= 0) {
        program_messages::Warning(QStringLiteral("Укажите кафедру"));
        cbCathedra->setFocus();
        return;
    }
    if (year <= 0) {
        program_messages::Warning(QStringLiteral("Укажите учебный год"));
        cbSchoolYears->setFocus();
        return;
    }
    if (month <= 0) {
        program_messages::Warning(QStringLiteral("Укажите месяц"));
        cbMonth->setFocus();
        return;
    }
    ClearGrid();
    auto front = qScopeGuard([this] {
        raise();
        if (Grid->isVisible() && Grid->isEnabled())
            Grid->setFocus();
    });
    // On leaving, finish ends the grid update first, then the indicator closes, and front raises
    // the form last, in reverse order of declaration.
    TCathedraViewLoading loading(this, HostIndicator, this, 3, 1);
    // The key is the day number FillMonths stored for the 1st, so the last day is the start plus
    // the length minus 1: a month of 30 days adds 29.
    MonthStart = xp::daysToDate(double(month));
    DaysInMonth = MonthStart.daysInMonth();
    MonthEnd = MonthStart.addDays(DaysInMonth - 1);
    Grid->BeginUpdate();
    auto finish = qScopeGuard([this] {
        Grid->EndUpdate();
        Grid->ApplyBestFit();
    });
    TcxTreeListBand *band = Grid->Bands().Add();
    band->Caption()->setText(MonthNameCase(MonthStart.month(), true, 0));
    band->Caption()->setAlignHorz(taCenter);
    for (int day = 1; day <= DaysInMonth; ++day) {
        // Indexed by the day itself, from 1, and so is the tag below. DayColumns counts from 0,
        // hence the day - 1 where a cell is written.
        DayWeekdays[day] = MonthStart.addDays(day - 1).dayOfWeek();
        TcxTreeListColumn *c = Grid->CreateColumn(band);
        DayColumns.push_back(c);
        c->setVisible(true);
        c->Caption()->setText(QString::number(day));
        c->Caption()->setAlignHorz(taCenter);
        c->setTag(day);
        c->Properties()->Alignment()->setHorz(taCenter);
        c->Properties()->Alignment()->setVert(TcxAlignmentVert::vaCenter);
        c->setWidth(35);
    }
    Grid->ApplyBands(36);
    loading.Step();
    {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(TeachersSql(cathedra));
        for (q->First(); !q->Eof(); q->Next()) {
            TcxTreeListNode *n = Grid->Add();
            // Stores the id in place of a pointer; PersonOf turns it back.
            n->setData(reinterpret_cast<void *>(std::intptr_t(q->FieldByName(QStringLiteral("mid"))->AsInteger())));
            n->setValue(colTeacher->GetItemIndex(), q->FieldByName(QStringLiteral("fio"))->AsString());
        }
    }
    loading.Step();
    {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(CellsSql(cathedra, year, MonthStart, MonthEnd));
        for (q->First(); !q->Eof(); q->Next()) {
            const int mid = q->FieldByName(QStringLiteral("mid"))->AsInteger();
            const int day = q->FieldByName(QStringLiteral("lesson_date"))->AsDateTime().date().day();
            // An invalid date has day 0 and is skipped; the upper bound keeps the index within
            // DayColumns.
            if (day < 1 || day > int(DayColumns.size()))
                continue;
            // There is one row per person, so the search can stop at the first match. CellsSql
            // does not test workstatus, so it can return someone who has no row; such lessons find
            // no match and are left out.
            for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
                if (PersonOf(n) == mid) {
                    n->setValue(DayColumns[size_t(day - 1)]->GetItemIndex(),
                                q->FieldByName(QStringLiteral("periods"))->AsString());
                    break;
                }
        }
    }
    DataLoaded = true;
    loading.Step();
}

// Shades the Sunday columns, 7 in Qt's count of weekdays. If the 1st is a Sunday, the tags 1, 8,
// 15, 22 and 29 are shaded.
void TxpScheduleCathedraTeacherMonth::GridGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *,
                                                          TcxStyle *&Style)
{
    if (!Column || Column == colTeacher)
        return;
    const qint64 tag = Column->Tag();
    // The range test comes first, so that the tag is a valid day before it is used as an index.
    // After a shorter month the last entries may be left from an earlier one, but no column
    // carries those tags.
    if (tag >= 1 && tag <= 31 && DayWeekdays[tag] == 7 && StyleSunday)
        Style = StyleSunday;
}

void TxpScheduleCathedraTeacherMonth::btnExportExcelClick()
{
    // A fill for a cathedra with no working staff ends with DataLoaded true and no rows, so both
    // are tested.
    if (!DataLoaded || !Grid->GetFirstNode()) {
        program_messages::Warning(QStringLiteral("Нет данных для выгрузки. Нажмите «Обновить»."));
        return;
    }
    const QString proposed = cbMonth->currentIndex() >= 0
                                 ? QStringLiteral("График задействования ППС ") + cbMonth->currentText()
                                 : QStringLiteral("График задействования ППС");
    const QString fileName = ChooseSpreadsheetFileName(SaveDialog, proposed);
    // With no file name there is nothing to write, and the export ends without a message.
    if (fileName.isEmpty())
        return;
    auto exporter = std::make_unique<TcxTreeListExportHelper>(Grid);
    exporter->SaveToFile(QStringLiteral("График задействования ППС"), fileName);
}
