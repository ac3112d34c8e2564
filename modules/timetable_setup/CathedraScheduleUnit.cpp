/*
 * Shows one cathedra's lessons of a week as a grid, exports that grid and prepares the printed
 * report. The combos form a chain from year through week and cathedra to discipline, each choice
 * refilling lists further down. A refresh reads the keys, then lays out day columns, pair rows and
 * finally the lesson blocks; each step relies on the records left by the one before.
 * LessonCondition supplies the filter for the grid queries and for the report script. The grid
 * cells hold raw pointers to records that the form's own lists own.
 */
#include "CathedraScheduleUnit.h"

#include "Format.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "advhelperunit.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "ModuleContract.h"
#include "ProgramMessages.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// Entries 0 and 1 colour a block's total cell by its parity. Entries 2 to 5 colour the year
// groups, two alternating shades per parity: 2 + 2 * Parity + yearBlocks % 2. The second year
// group of a block with parity 1 gets 2 + 2 + 1 = 5, the last entry.
const qint32 TCathedraSchedule::BlockColors[6] = {0xFFD0D0, 0xD0FFD0, 0xF0E0D0, 0xF0D0E0, 0xE0F0D0, 0xD0F0E0};

namespace {

// 1 = Monday; the empty grid shows Monday to Saturday, a loaded week may hold a Sunday lesson too.
const char *const WeekdayNames[7] = {"понедельник", "вторник", "среда",      "четверг",
                                     "пятница",     "суббота", "воскресенье"};

// Captions and widths of the eight columns of a day block.
struct TBlockColumn
{
    const char *Caption;
    int Width;
};
// The position in this table is the offset from a day's first column, and FillCellBlock writes by
// those same offsets: 0 block total, 1 year, 2 year total, 3 group, 4 group size, 5 discipline, 6
// kind and topic, 7 teachers and rooms. Reordering here means changing the offsets there and the
// hidden index in captionDay.
const TBlockColumn BlockColumns[8] = {{"Кол-во", 64}, {"Курс", 44},      {"Кол-во", 64},
                                      {"Группа", 64}, {"п/с", 44},       {"Дисциплина", 100},
                                      {"Вид занятия, тема/номер", 140}, {"Преподаватель, ауд.", 150}};

// Holds a combo's change events while a list is filled or chosen by code.
class TCathedraEventsHold
{
public:
    explicit TCathedraEventsHold(TcxComboBox *Combo) : m_combo(Combo), m_was(Combo->EventsLocked())
    {
        m_combo->SetEventsLocked(true, false);
    }
    ~TCathedraEventsHold() { m_combo->SetEventsLocked(m_was, false); }
    TCathedraEventsHold(const TCathedraEventsHold &) = delete;
    TCathedraEventsHold &operator=(const TCathedraEventsHold &) = delete;

private:
    TcxComboBox *m_combo;
    bool m_was;
};

// Gives 0 when nothing is selected. The "all" entry has key 0 too, so the callers treat both as no
// filter.
int cathedraKey(const QComboBox *Combo)
{
    return int(GetSelectedKey(Combo, 0));
}

// The pairs a lesson occupies: its own and the ones it continues into.
const char *const LessonPairs = "unnest(array[s.period] || coalesce(s.extra_periods, '{}'::integer[]))";


} // namespace

// FormCreate uses the combos, the export button and the grid, so buildUi has to come before
// anything that leads to it.
TCathedraSchedule::TCathedraSchedule(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TCathedraSchedule::~TCathedraSchedule()
{
    ClearDayInfos();
    ClearPeriodInfos();
    ClearGroupCounts();
}

void TCathedraSchedule::buildUi()
{
    setObjectName(QStringLiteral("CathedraSchedule"));
    setWindowTitle(QStringLiteral("Расписание учебных занятий кафедры"));
    resize(1200, 700);
    auto *root = new QVBoxLayout(ClientArea());
    auto *filters = new QHBoxLayout;
    // Box is a reference to the member pointer, so the call both creates the combo and stores it.
    auto combo = [&](const QString &Caption, TcxComboBox *&Box) {
        filters->addWidget(new QLabel(Caption, ClientArea()));
        Box = new TcxComboBox(ClientArea());
        Box->setMinimumWidth(120);
        filters->addWidget(Box);
    };
    combo(QStringLiteral("Уч. год"), cbYear);
    combo(QStringLiteral("Неделя"), cbWeek);
    combo(QStringLiteral("Кафедра"), cbCathedra);
    combo(QStringLiteral("Дисциплина"), cbCourse);
    combo(QStringLiteral("Преподаватель"), cbTeacher);
    combo(QStringLiteral("Аудитория"), cbRoom);
    root->addLayout(filters);
    auto *buttons = new QHBoxLayout;
    RefreshButton = new QPushButton(QStringLiteral("Обновить"), ClientArea());
    ExportButton = new QPushButton(QStringLiteral("Экспорт в эл.табл"), ClientArea());
    PrintButton = new QPushButton(QStringLiteral("Печать"), ClientArea());
    Button1 = new QPushButton(QStringLiteral("Закрыть"), ClientArea());
    for (QPushButton *b : {RefreshButton, ExportButton, PrintButton})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(Button1);
    root->addLayout(buttons);
    Grid = new TAdvStringGrid(ClientArea());
    // Row 0 holds the day captions, row 1 the column captions and column 0 the pair names. Lessons
    // therefore start at row 2, column 1, the numbers that FillPeriods and captionDay's callers
    // count from.
    Grid->setFixedRows(2);
    Grid->setFixedCols(1);
    root->addWidget(Grid, 1);

    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setDefaultSuffix(QStringLiteral("xlsx"));
    SaveDialog1->setNameFilters(
        xp::filterToNameFilters(QStringLiteral("Документ Open Office (ods)|*.ods|Таблица Microsoft Excel (xlsx)|*.xlsx")));

    // The teacher and room combos get no handler because no other list depends on them; readKeys
    // picks up their choice at a refresh or a print.
    cbYear->Properties()->setOnChange([this](QObject *) { cbYearChange(); });
    cbWeek->Properties()->setOnChange([this](QObject *) { cbWeekChange(); });
    cbCathedra->Properties()->setOnChange([this](QObject *) { cbCathedraChange(); });
    cbCourse->Properties()->setOnChange([this](QObject *) { cbCourseChange(); });
    connect(RefreshButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    connect(ExportButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("ExportButtonClick"), [this] { ExportButtonClick(); }); });
    connect(PrintButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("PrintButtonClick"), [this] { PrintButtonClick(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TCathedraSchedule::FormCreate()
{
    TxpForm::FormCreate();
    // Stays off until FillCells has completed once, so the empty starting grid cannot be exported.
    ExportButton->setEnabled(false);
    if (!xpDataModule())
        return;
    FillYears();
    QVariant year;
    // min() picks one key if school years overlap. Outside every year the result is null and
    // YearId becomes 0.
    xpDataModule()->GetValueFromSQL(
        year, QStringLiteral("select min(xp_key) from school_year where main is null and now() between begdate and enddate"));
    YearId = VarToIntDef(year, 0);
    {
        // Held so that choosing the year here does not also run cbYearChange; FillWeeks is called
        // once, explicitly, below.
        TCathedraEventsHold hold(cbYear);
        SelectComboByKey(cbYear, YearId);
    }
    FillWeeks(YearId);
    InitGrid();
}

// Just the weeks are refilled. The lists further down follow when a week is chosen.
void TCathedraSchedule::cbYearChange()
{
    YearId = cathedraKey(cbYear);
    FillWeeks(YearId);
}

void TCathedraSchedule::cbWeekChange()
{
    WeekId = cathedraKey(cbWeek);
    FillCathedras(YearId, WeekId);
    FillCourses(YearId, WeekId, 0);
    FillTeachers(YearId, WeekId, 0, 0);
    FillRooms(YearId, WeekId, 0, 0);
}

void TCathedraSchedule::cbCathedraChange()
{
    CathedraId = cathedraKey(cbCathedra);
    // FillCourses must come first: it sets CourseId back to 0, and the two calls after it then
    // list teachers and rooms for every discipline.
    FillCourses(YearId, WeekId, CathedraId);
    FillTeachers(YearId, WeekId, CathedraId, CourseId);
    FillRooms(YearId, WeekId, CathedraId, CourseId);
}

// The discipline list itself is not refilled, since FillCourses would discard the choice just
// made.
void TCathedraSchedule::cbCourseChange()
{
    CourseId = cathedraKey(cbCourse);
    FillTeachers(YearId, WeekId, CathedraId, CourseId);
    FillRooms(YearId, WeekId, CathedraId, CourseId);
}

void TCathedraSchedule::Button1Click()
{
    close();
}

void TCathedraSchedule::FillYears()
{
    TCathedraEventsHold hold(cbYear);
    xpDataModule()->FillComboFromSQL(
        cbYear, QStringLiteral("SELECT xp_key, name FROM school_year WHERE main IS NULL ORDER BY begdate"), false, false);
}

// A week is offered when it belongs to a term of the year and has at least one lesson in that
// year, so weeks without lessons do not appear.
void TCathedraSchedule::FillWeeks(int Year)
{
    TCathedraEventsHold hold(cbWeek);
    xpDataModule()->FillComboFromSQL(
        cbWeek,
        xp::format(QStringLiteral(
                       "select w.week_id, w.week_name || ' (' || to_char(w.wstart_date, 'dd.mm.yyyy') || '-' || "
                       "to_char(w.wend_date, 'dd.mm.yyyy') || ')' from qdm_weeks w "
                       "where exists (select 1 from term_weeks tw join terms t on t.trmid = tw.trmid "
                       "where tw.week_id = w.week_id and t.year = %0:d) "
                       "and exists (select 1 from vw_schedule v where v.week_id = w.week_id and v.school_year = %0:d) "
                       "order by w.wstart_date, w.week_id"),
                   {Year}),
        false, false);
}

// A lesson counts for its own idcathedra; if that is null or 0, it counts for the cathedras linked
// to its course. A lesson with idcathedra 5 brings in 5 alone, while one with 0 whose course is
// linked to 3 and 7 brings in both. LessonCondition applies the same rule, and the two have to
// agree or a listed cathedra could show an empty week.
void TCathedraSchedule::FillCathedras(int Year, int Week)
{
    TCathedraEventsHold hold(cbCathedra);
    xpDataModule()->FillComboFromSQL(
        cbCathedra,
        xp::format(QStringLiteral(
                       "select distinct ca.idcathedra, ca.cathedra from vw_schedule v "
                       "join qdm_schedule s on s.sheid = v.sheid "
                       "join cathedras ca on ca.idcathedra = s.idcathedra or (coalesce(s.idcathedra, 0) = 0 and "
                       "ca.idcathedra in (select cc.cathedraid from course2cathedra cc where cc.cid = s.cid)) "
                       "where v.school_year = %d and v.week_id = %d order by ca.cathedra, ca.idcathedra"),
                   {Year, Week}),
        false, false);
    // Refilling loses the selection, so the earlier cathedra is chosen again if the new week still
    // lists it.
    if (CathedraId > 0)
        SelectComboByKey(cbCathedra, CathedraId);
}

// The first half of the union takes lessons without a cathedra of their own through their course's
// links, the second takes lessons by their own idcathedra. Cathedra 0 switches both tests off.
// UNION removes disciplines found by both halves, and the order is by name, then id.
void TCathedraSchedule::FillCourses(int Year, int Week, int Cathedra)
{
    {
        TCathedraEventsHold hold(cbCourse);
        xpDataModule()->FillComboFromSQL(
            cbCourse,
            xp::format(QStringLiteral(
                           "select mc.id, mc.name from vw_schedule v join qdm_schedule s on s.sheid = v.sheid "
                           "join courses c on c.cid = s.cid join meta_course mc on mc.id = c.meta_course "
                           "where v.school_year = %0:d and v.week_id = %1:d and coalesce(s.idcathedra, 0) = 0 "
                           "and (%2:d = 0 or exists (select 1 from course2cathedra cc where cc.cid = s.cid "
                           "and cc.cathedraid = %2:d)) "
                           "union "
                           "select mc.id, mc.name from vw_schedule v join qdm_schedule s on s.sheid = v.sheid "
                           "join courses c on c.cid = s.cid join meta_course mc on mc.id = c.meta_course "
                           "where v.school_year = %0:d and v.week_id = %1:d and (%2:d = 0 or s.idcathedra = %2:d) "
                           "order by 2, 1"),
                       {Year, Week, Cathedra}),
            true, false);
        // Key 0 is the "all" entry that the third argument of the fill asks for.
        SelectComboByKey(cbCourse, 0);
    }
    // Keeps the field in step with the combo, whose change event was held.
    CourseId = 0;
}

// Each member of a lesson's teacher array is listed, once per name and id. The scheduling name is
// preferred, and a blank one falls back to the name built by the database function. The numbered
// placeholders let one argument be used several times: %2 is the cathedra and %3 the discipline,
// with 0 switching that filter off.
void TCathedraSchedule::FillTeachers(int Year, int Week, int Cathedra, int Discipline)
{
    TCathedraEventsHold hold(cbTeacher);
    xpDataModule()->FillComboFromSQL(
        cbTeacher,
        xp::format(QStringLiteral(
                       "select x.mid, x.name from (select distinct t.mid, "
                       "coalesce(nullif(btrim(pf.\"ShedulingName\"), ''), xp_f_get_mid_fio(t.mid, 1)) as name "
                       "from vw_schedule v join qdm_schedule s on s.sheid = v.sheid "
                       "cross join unnest(s.teacher_mid) t(mid) left join xp_personal_file pf on pf.mid = t.mid "
                       "where v.school_year = %0:d and v.week_id = %1:d "
                       "and (%3:d = 0 or exists (select 1 from courses c where c.cid = s.cid and c.meta_course = %3:d)) "
                       "and (%2:d = 0 or s.idcathedra = %2:d or (coalesce(s.idcathedra, 0) = 0 and exists "
                       "(select 1 from course2cathedra cc where cc.cid = s.cid and cc.cathedraid = %2:d)))) x "
                       "order by x.name, x.mid"),
                   {Year, Week, Cathedra, Discipline}),
        true, false);
    // The teacher last taken by readKeys stays selected if the new list has him. Otherwise the box
    // goes to the "all" entry and the field is cleared with it, so no filter remains that the user
    // cannot see.
    if (!SelectComboByKey(cbTeacher, TeacherId)) {
        SelectComboByKey(cbTeacher, 0);
        TeacherId = 0;
    }
}

void TCathedraSchedule::FillRooms(int Year, int Week, int Cathedra, int Discipline)
{
    TCathedraEventsHold hold(cbRoom);
    xpDataModule()->FillComboFromSQL(
        cbRoom,
        xp::format(QStringLiteral(
                       "select x.rid, x.name from (select distinct r.rid, "
                       "coalesce(nullif(btrim(r.short_name), ''), r.name) as name "
                       "from vw_schedule v join qdm_schedule s on s.sheid = v.sheid "
                       "cross join unnest(s.rid) u(rid) join rooms r on r.rid = u.rid "
                       "where v.school_year = %0:d and v.week_id = %1:d "
                       "and (coalesce(s.idcathedra, 0) = %2:d or exists (select 1 from course2cathedra cc "
                       "where cc.cid = s.cid and cc.cathedraid = %2:d)) "
                       "and (%3:d = 0 or exists (select 1 from courses c where c.cid = s.cid and c.meta_course = %3:d))) x "
                       "order by x.name, x.rid"),
                   {Year, Week, Cathedra, Discipline}),
        true, false);
    // Same rule as for the teacher: keep the room if it is still listed, else fall back to "all"
    // and clear the field.
    if (!SelectComboByKey(cbRoom, RoomId)) {
        SelectComboByKey(cbRoom, 0);
        RoomId = 0;
    }
}

// Destroys the records whose addresses captionDay stored in the heading cells, so those cells must
// be rewritten or dropped and their old objects not followed.
void TCathedraSchedule::ClearDayInfos()
{
    DayInfos.clear();
}

void TCathedraSchedule::ClearPeriodInfos()
{
    PeriodInfos.clear();
}

// Called when the form is destroyed and not on a refresh, so group sizes already learned are
// reused by later refreshes.
void TCathedraSchedule::ClearGroupCounts()
{
    GroupCounts.clear();
}

// FirstCol must be set and the grid must already have the day's eight columns. The day caption
// spans all eight in row 0, and row 1 gets the column captions. The cell keeps the bare address of
// Day, which must stay in DayInfos as long as the cell refers to it.
void TCathedraSchedule::captionDay(TDayInfo *Day, const QString &Caption)
{
    const int c = Day->FirstCol;
    Grid->setCells(c, 0, Caption);
    Grid->SetCellObject(c, 0, QVariant::fromValue(static_cast<void *>(Day)));
    Grid->MergeCells(c, 0, 8, 1);
    Grid->GetCellProperties(c, 0)->SetAlignment(taCenter);
    for (int k = 0; k < 8; ++k) {
        Grid->setCells(c + k, 1, QString::fromUtf8(BlockColumns[k].Caption));
        int width = BlockColumns[k].Width;
        // With one discipline chosen each lesson has the same one, so its column is collapsed to
        // width 0. The column still exists, and the offsets of the others do not move.
        if (k == 5 && CourseId != 0)
            width = 0;
        Grid->setColWidths(c + k, width);
    }
}

// Draws the headings of an empty week before anything is loaded. Six days of eight columns plus
// the pair column make 49 columns; Monday starts at column 1 and Saturday at 8 * 5 + 1 = 41. The
// columns are created before captionDay writes into them.
void TCathedraSchedule::InitGrid()
{
    Grid->setCells(0, 0, QString());
    ClearDayInfos();
    ClearPeriodInfos();
    Grid->setColCount(8 * 6 + 1);
    for (int day = 1; day <= 6; ++day) {
        auto info = std::make_unique<TDayInfo>();
        info->FirstCol = 8 * (day - 1) + 1;
        info->DayOfWeek = day;
        captionDay(info.get(), QString::fromUtf8(WeekdayNames[day - 1]));
        DayInfos.push_back(std::move(info));
    }
    // Two heading rows and one blank body row.
    Grid->setRowCount(3);
}

// The text relies on the aliases v for vw_schedule and s for qdm_schedule, so each query that
// embeds it must use them. Year and week are always tested; discipline, room and teacher are added
// when their key is above 0. WithCathedra adds the cathedra rule, including the fallback to the
// course's links.
QString TCathedraSchedule::LessonCondition(bool WithCathedra) const
{
    QString c = xp::format(QStringLiteral("v.school_year = %d and v.week_id = %d"), {YearId, WeekId});
    if (CourseId > 0)
        c += xp::format(QStringLiteral(" and exists (select 1 from courses c where c.cid = s.cid and c.meta_course = %d)"),
                        {CourseId});
    if (RoomId > 0)
        c += xp::format(QStringLiteral(" and %d = any(s.rid)"), {RoomId});
    if (TeacherId > 0)
        c += xp::format(QStringLiteral(" and %d = any(s.teacher_mid)"), {TeacherId});
    if (WithCathedra)
        c += xp::format(QStringLiteral(" and (s.idcathedra = %0:d or (coalesce(s.idcathedra, 0) = 0 and exists "
                                       "(select 1 from course2cathedra cc where cc.cid = s.cid and cc.cathedraid = %0:d)))"),
                        {CathedraId});
    return c;
}

// The combos are the source of truth at a refresh or a print. The change handlers do not cover
// teacher and room, and fills made with events held may leave a field behind its combo.
void TCathedraSchedule::readKeys()
{
    YearId = cathedraKey(cbYear);
    WeekId = cathedraKey(cbWeek);
    CathedraId = cathedraKey(cbCathedra);
    CourseId = cathedraKey(cbCourse);
    TeacherId = cathedraKey(cbTeacher);
    RoomId = cathedraKey(cbRoom);
}

// Both checks come before the grid is touched, so a refused refresh leaves the previous schedule
// on screen.
void TCathedraSchedule::RefreshButtonClick()
{
    readKeys();
    if (WeekId <= 0) {
        program_messages::Warning(QStringLiteral("Укажите неделю"));
        return;
    }
    if (CathedraId <= 0) {
        program_messages::Warning(QStringLiteral("Укажите кафедру"));
        return;
    }
    // This order is required: columns first, then rows, then blocks, which are placed by the
    // FirstCol and FirstRow found in the two record lists.
    FillDays();
    FillPeriods();
    FillCells();
}

// The cathedra is left out of the condition on purpose of layout: a day gets its columns if the
// week has any lesson passing the other filters, even when the chosen cathedra has none that day.
void TCathedraSchedule::FillDays()
{
    const QString days = QStringLiteral("select distinct s.day_of_week, v.lesson_date from qdm_schedule s "
                                        "join vw_schedule v on v.sheid = s.sheid where ") +
                         LessonCondition(false) + QStringLiteral(" order by s.day_of_week, v.lesson_date");
    QVariant n;
    // The number of days is needed before the first heading is written, so the same query is
    // counted separately.
    xpDataModule()->GetValueFromSQL(n, xp::format(QStringLiteral("select count(*) from (%s) t "), {days}));
    const int count = VarToIntDef(n, 0);
    Grid->ClearCellProperties();
    Grid->Clean();
    // Five days give 8 * 5 + 1 = 41 columns. Without days one blank column remains beside the
    // fixed one.
    Grid->setColCount(count > 0 ? 8 * count + 1 : 2);
    Grid->setCells(0, 0, QString());
    ClearDayInfos();
    // Going down to the two heading rows drops the body of the previous schedule before one blank
    // row is added.
    Grid->setRowCount(2);
    Grid->setRowCount(3);
    // FillCellBlock raises row heights and does not lower them, so they start again from the
    // default here.
    for (int r = 0; r < Grid->RowCount(); ++r)
        Grid->setRowHeights(r, Grid->DefaultRowHeight());
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(days);
    int i = 0;
    for (q->First(); !q->Eof(); q->Next(), ++i) {
        auto info = std::make_unique<TDayInfo>();
        // The third day, i = 2, starts at column 17 and ends at 24.
        info->FirstCol = 8 * i + 1;
        info->DayOfWeek = q->FieldByName(QStringLiteral("day_of_week"))->AsInteger();
        info->LessonDate = q->FieldByName(QStringLiteral("lesson_date"))->AsDateTime().date();
        // Limits just the index into WeekdayNames. The record keeps the value as read, because
        // FillCells searches for it by that value.
        const int dow = std::clamp(info->DayOfWeek, 1, 7);
        captionDay(info.get(), QString::fromUtf8(WeekdayNames[dow - 1]) + QStringLiteral(", ") +
                                   info->LessonDate.toString(QStringLiteral("dd.MM.yyyy")));
        DayInfos.push_back(std::move(info));
    }
}

// Gives each pair as many rows as its busiest day needs: with two lessons on Monday and four on
// Wednesday it gets four. Lessons are counted in each pair they occupy, through LessonPairs.
// FillCellBlock writes down from FirstRow without checking LessonRows, so a filter changed in one
// query has to be changed in the other, or a block could run into the next pair.
void TCathedraSchedule::FillPeriods()
{
    ClearPeriodInfos();
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(xp::format(
        QStringLiteral("select p.lid, p.name, max(x.cnt) as lcount from periods p "
                       "join (select pr.lid, s.day_of_week, count(*) as cnt from qdm_schedule s "
                       "join vw_schedule v on v.sheid = s.sheid cross join %0:s pr(lid) where %1:s "
                       "group by pr.lid, s.day_of_week) x on x.lid = p.lid "
                       "where p.s_year_id = %2:d group by p.lid, p.name, p.starttime order by p.starttime, p.lid"),
        {QString::fromLatin1(LessonPairs), LessonCondition(true), YearId}));
    // The first row below the headings. A pair of four rows takes 2 to 5 and the next one starts
    // at 6.
    int next = 2;
    int ordinal = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        auto info = std::make_unique<TPeriodInfo>();
        info->Ordinal = ++ordinal;
        info->FirstRow = next;
        info->LessonRows = std::max(1, q->FieldByName(QStringLiteral("lcount"))->AsInteger());
        info->PeriodId = q->FieldByName(QStringLiteral("lid"))->AsInteger();
        next += info->LessonRows;
        // The rows must exist before the name is written and merged over them.
        Grid->setRowCount(next);
        Grid->setCells(0, info->FirstRow, q->FieldByName(QStringLiteral("name"))->AsString());
        Grid->MergeCells(0, info->FirstRow, 1, info->LessonRows);
        Grid->GetCellProperties(0, info->FirstRow)->SetLayout(TcxAlignmentVert::vaCenter);
        // The address stays valid after the move below, because moving a unique_ptr does not move
        // the record it owns.
        Grid->SetCellObject(0, info->FirstRow, QVariant::fromValue(static_cast<void *>(info.get())));
        PeriodInfos.push_back(std::move(info));
    }
}

// Walks the combinations of pair and weekday that have lessons and fills one block for each. The
// list is read before the indicator is created, since its record count sets the length of the
// progress.
void TCathedraSchedule::FillCells()
{
    // Freed on every path, so a failing query leaves no busy window behind.
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(xp::format(
        QStringLiteral("select distinct pr.lid as period, s.day_of_week from qdm_schedule s "
                       "join vw_schedule v on v.sheid = s.sheid cross join %0:s pr(lid) where %1:s order by 1, 2"),
        {QString::fromLatin1(LessonPairs), LessonCondition(true)}));
    auto indicator = std::make_unique<TxpFindIndicatorForm>(this);
    indicator->SetMax(q->RecordCount() + 1);
    indicator->show();
    indicator->SetTitle(QStringLiteral("Чтение данных"));
    for (q->First(); !q->Eof(); q->Next()) {
        const int dow = q->FieldByName(QStringLiteral("day_of_week"))->AsInteger();
        const int period = q->FieldByName(QStringLiteral("period"))->AsInteger();
        auto day = std::find_if(DayInfos.begin(), DayInfos.end(), [dow](const auto &d) { return d->DayOfWeek == dow; });
        auto pair = std::find_if(PeriodInfos.begin(), PeriodInfos.end(),
                                 [period](const auto &p) { return p->PeriodId == period; });
        // A combination without a column or row in the layout is passed over. Parity alternates
        // like a chessboard: pair 1 on Monday gives (1 + 1) % 2 = 0, while pair 1 on Tuesday and
        // pair 2 on Monday both give 1, so neighbouring blocks differ in colour.
        if (day != DayInfos.end() && pair != PeriodInfos.end())
            FillCellBlock(dow, period, (*day)->FirstCol, (*pair)->FirstRow, ((*pair)->Ordinal + dow) % 2);
        indicator->StepBy(1);
    }
    // An exception in any query above leaves before this line, and the button keeps the state it
    // had.
    ExportButton->setEnabled(true);
}

// Looks in the learned counts first, so a group that appears in several blocks of one date costs
// the database calls once. The key is group and date together, as membership can differ between
// days.
TGroupCount *TCathedraSchedule::LearnerCount(int Gid, const QDate &Date)
{
    for (const auto &g : GroupCounts)
        if (g->Gid == Gid && g->LessonDate == Date)
            return g.get();
    // The date is both start and end of the period. The count below names neither group nor date,
    // so it has to follow this call directly to count the right group.
    xpDataModule()->ExecuteSQL(
        xp::format(QStringLiteral("select xp_fill_groupuser_period(%0:s,%0:s,%1:d); "), {SqlDateLiteral(Date), Gid}));
    QVariant n;
    xpDataModule()->GetValueFromSQL(n, QStringLiteral("select count(*) from groupuser_period where cid=-1"));
    auto count = std::make_unique<TGroupCount>();
    count->Gid = Gid;
    count->LessonDate = Date;
    count->LearnerCount = VarToIntDef(n, 0);
    GroupCounts.push_back(std::move(count));
    // The caller stores this address in a grid cell. It survives growth of the list, because the
    // list holds pointers and not the records themselves.
    return GroupCounts.back().get();
}

// Both corners are included.
void TCathedraSchedule::ColorBlock(int Col1, int Row1, int Col2, int Row2, qint32 Color)
{
    for (int c = Col1; c <= Col2; ++c)
        for (int r = Row1; r <= Row2; ++r)
            Grid->GetCellProperties(c, r)->SetColor(Color);
}

// Writes one lesson per row from Row0 down and sums learners at two levels, per year of study and
// for the block. With groups of 20 and 25 in year 1 and one of 30 in year 2, the year totals are
// 45 over two rows and 30 over one, and the block total 75 is merged over three.
void TCathedraSchedule::FillCellBlock(int DayOfWeek, int Period, int Col, int Row0, int Parity)
{
    // The lateral join takes a single module row per lesson, so a lesson with several modules
    // still fills one grid row. Kind and topic come from that module first and from the lesson
    // itself otherwise. concat_ws skips nulls: index 3.1 with number 4 gives 3.1/4, and without an
    // index just 4. Ordering by year first is what keeps each year's rows together for merging.
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(xp::format(
        QStringLiteral(
            "select h.gid, v.lesson_date, h.year, h.name, coalesce(et.alias, pt.alias) as alias, "
            "concat_ws('/', coalesce(o.title_index, so.title_index), "
            "case when coalesce(s.lesson_num, 0) <> 0 then s.lesson_num::text end) as tema, "
            "get_peoples_sheduling_name(s.teacher_mid, ',' || chr(10)) as teachers, "
            "coalesce(array_length(s.teacher_mid, 1), 0) as num_teachers, "
            "coalesce(nullif(btrim(mc.shortname), ''), nullif(btrim(c.alias), ''), mc.name, c.title) as course_title, "
            "(select string_agg(coalesce(nullif(r.short_name, ''), r.name), ', ' order by u.ord) "
            "from unnest(s.rid) with ordinality u(rid, ord) join rooms r on r.rid = u.rid) as rooms "
            "from qdm_schedule s join vw_schedule v on v.sheid = s.sheid "
            "join group_history h on h.gid = v.main_gid and h.school_year = v.school_year "
            "left join lateral (select m.module_id, m.event_type from qdm_schedule_modules m "
            "where m.sheid = s.sheid and m.week_id = v.week_id order by m.sh_mod_id limit 1) md on true "
            "left join eventtools et on et.typeid = nullif(md.event_type, 0) "
            "left join eventtools pt on pt.typeid = s.pair_type_id "
            "left join organizations o on o.oid = md.module_id "
            "left join organizations so on so.oid = s.f_organizations "
            "left join courses c on c.cid = s.cid left join meta_course mc on mc.id = c.meta_course "
            "where %0:s and s.day_of_week = %1:d and (s.period = %2:d or %2:d = any(s.extra_periods)) "
            "order by h.year, h.name, s.sheid"),
        {LessonCondition(true), DayOfWeek, Period}));
    // The next free row; after the loop it is one past the last lesson.
    int r = Row0;
    int blockTotal = 0;
    int yearTotal = 0;
    // -1 means that no year has been opened yet.
    int currentYear = -1;
    int yearStart = Row0;
    int yearBlocks = 0;
    // Closes the year group that ends just above r. It reads yearStart, yearTotal and currentYear
    // by reference, so it must be called before they are reset for the next year.
    auto writeYear = [&] {
        const int rows = r - yearStart;
        Grid->setCells(Col + 1, yearStart, QString::number(currentYear));
        Grid->setCells(Col + 2, yearStart, QString::number(yearTotal));
        Grid->MergeCells(Col + 1, yearStart, 1, rows);
        Grid->MergeCells(Col + 2, yearStart, 1, rows);
        Grid->GetCellProperties(Col + 1, yearStart)->SetLayout(TcxAlignmentVert::vaCenter);
        Grid->GetCellProperties(Col + 2, yearStart)->SetLayout(TcxAlignmentVert::vaCenter);
        Grid->GetCellProperties(Col + 2, yearStart)->SetAlignment(taCenter);
        // yearBlocks alternates the two shades of this parity, so adjoining years stay
        // distinguishable.
        ColorBlock(Col + 1, yearStart, Col + 6, r - 1, BlockColors[2 + 2 * Parity + yearBlocks % 2]);
        ++yearBlocks;
    };
    for (q->First(); !q->Eof(); q->Next()) {
        TGroupCount *count = LearnerCount(q->FieldByName(QStringLiteral("gid"))->AsInteger(),
                                          q->FieldByName(QStringLiteral("lesson_date"))->AsDateTime().date());
        Grid->setCells(Col + 3, r, q->FieldByName(QStringLiteral("name"))->AsString());
        Grid->setCells(Col + 4, r, QString::number(count->LearnerCount));
        Grid->GetCellProperties(Col + 4, r)->SetAlignment(taCenter);
        Grid->SetCellObject(Col + 4, r, QVariant::fromValue(static_cast<void *>(count)));
        Grid->setCells(Col + 5, r, q->FieldByName(QStringLiteral("course_title"))->AsString());
        Grid->setCells(Col + 6, r, q->FieldByName(QStringLiteral("alias"))->AsString() + u' ' +
                                       q->FieldByName(QStringLiteral("tema"))->AsString());
        Grid->GetCellProperties(Col + 6, r)->SetWordWrap(true);
        const QString teachers = q->FieldByName(QStringLiteral("teachers"))->AsString();
        const QString rooms = q->FieldByName(QStringLiteral("rooms"))->AsString();
        QString who = teachers;
        // Teachers and rooms are joined by a comma when both exist; when one is missing the other
        // stands alone, with no stray separator.
        if (!teachers.isEmpty() && !rooms.isEmpty())
            who += QStringLiteral(", ") + rooms;
        else if (teachers.isEmpty())
            who = rooms;
        Grid->setCells(Col + 7, r, who);
        // The query puts each teacher on a line of his own, so the height grows with their number:
        // three teachers need three default heights. The larger value is kept because the row is
        // shared with the other days' blocks, and zero teachers must not shrink it.
        Grid->setRowHeights(r, std::max(Grid->RowHeights(r),
                                        Grid->DefaultRowHeight() * q->FieldByName(QStringLiteral("num_teachers"))->AsInteger()));
        blockTotal += count->LearnerCount;
        const int year = q->FieldByName(QStringLiteral("year"))->AsInteger();
        // A new year closes the previous one, if any, and starts its own total at this row. The
        // row's learners are added after the reset, so they count for the new year.
        if (year != currentYear) {
            if (currentYear != -1)
                writeYear();
            yearTotal = 0;
            yearStart = r;
            currentYear = year;
        }
        yearTotal += count->LearnerCount;
        ++r;
    }
    // The last year has no following row to close it, so it is closed here. A block without rows
    // has nothing to close.
    if (currentYear != -1)
        writeYear();
    // The total is known after the loop, yet belongs in the block's first row; the merge then
    // stretches it over the rows used.
    Grid->setCells(Col, Row0, QString::number(blockTotal));
    if (r > Row0)
        Grid->MergeCells(Col, Row0, 1, r - Row0);
    TCellProperties *total = Grid->GetCellProperties(Col, Row0);
    total->SetAlignment(taCenter);
    total->SetLayout(TcxAlignmentVert::vaCenter);
    total->SetColor(BlockColors[Parity]);
}

void TCathedraSchedule::ExportButtonClick()
{
    SaveDialog1->selectFile(QStringLiteral("Расписание занятий кафедры ") + cbYear->currentText());
    // An empty name means that the dialog was cancelled.
    const QString file = xp::runFileDialog(*SaveDialog1);
    if (!file.isEmpty())
        ExportToFile(file);
}

// Writes the active filters as lines at the top of the sheet and the grid beneath them. The sheet
// is named after the dates of the week, made acceptable as a sheet name first.
void TCathedraSchedule::ExportToFile(const QString &FileName)
{
    QString sheetName;
    xpDataModule()->GetStringFromSQL(
        sheetName, xp::format(QStringLiteral("select '(' || to_char(wstart_date, 'dd.mm.yyyy') || '-' || "
                                             "to_char(wend_date, 'dd.mm.yyyy') || ')' from qdm_weeks where week_id = %d"),
                              {WeekId}));
    xp::Workbook book;
    xp::Worksheet &sheet = book.addSheet(xp::sanitizeSheetName(sheetName));
    int line = 0;
    // The filter values are merged from column 3 to the grid's last column. The minimum of 3 keeps
    // that range from running backwards when the grid has just two columns.
    const int last = std::max(3, Grid->ColCount() - 1);
    for (auto [combo, label] : {std::pair{cbCourse, "Дисциплина:"}, std::pair{cbTeacher, "Преподаватель:"},
                                std::pair{cbRoom, "Аудитория:"}}) {
        // A filter with no selection or on "all" gets no line, and the later ones move up.
        if (combo->currentIndex() < 0 || cathedraKey(combo) == 0)
            continue;
        sheet.setCell(line, 0, QString::fromUtf8(label), 0);
        sheet.mergeCells(xp::CellRange{line, 0, line, 2});
        sheet.setCell(line, 3, combo->currentText(), 0);
        sheet.mergeCells(xp::CellRange{line, 3, line, last});
        ++line;
    }
    TAnvStringGridExportHelper helper(Grid, &book, &sheet);
    // line now equals the number of filter lines written: with a discipline and a room chosen they
    // take rows 0 and 1, and 2 is passed on as the grid's start.
    helper.Export(0, line);
    xp::writeWorkbook(book, FileName);
}

// Builds a temporary table with one row per teacher, date and pair. The DROP lets a second print
// in the same session succeed. A lesson with two teachers appears under both, and one lasting
// several pairs appears in each. cell_data is five lines: groups, kinds, disciplines, topics and
// rooms. Each part is coalesced to an empty string, because one null would make the whole
// concatenation null.
QString TCathedraSchedule::CathedraScheduleScript() const
{
    return QStringLiteral(
               "DROP TABLE IF EXISTS tmp_cathedra_schedule; "
               "CREATE TEMPORARY TABLE tmp_cathedra_schedule AS "
               "select xp_f_get_mid_fio(t.mid, 1) as teacher, "
               "extract(day from v.lesson_date)::integer || ', ' || case extract(isodow from v.lesson_date)::integer "
               "when 1 then 'пн' when 2 then 'вт' when 3 then 'ср' when 4 then 'чт' when 5 then 'пт' when 6 then 'сб' "
               "else '' end as lesson_date, "
               "p.name as period_title, "
               "coalesce(string_agg(distinct h.name, ' / '), '') || chr(10) || "
               "coalesce(string_agg(distinct coalesce(et.alias, pt.alias), ' / '), '') || chr(10) || "
               "coalesce(string_agg(distinct coalesce(nullif(btrim(mc.shortname), ''), nullif(btrim(c.alias), ''), "
               "mc.name, c.title), ' / '), '') || chr(10) || "
               "coalesce(string_agg(distinct nullif(concat_ws('/', coalesce(o.title_index, so.title_index), "
               "case when coalesce(s.lesson_num, 0) <> 0 then btrim(to_char(s.lesson_num, '00')) end), ''), ' / '), '') "
               "|| chr(10) || "
               "coalesce(string_agg(distinct (select string_agg(coalesce(nullif(r.short_name, ''), r.name), ', ' "
               "order by u.ord) from unnest(s.rid) with ordinality u(rid, ord) join rooms r on r.rid = u.rid), ' / '), '') "
               "as cell_data "
               "from qdm_schedule s join vw_schedule v on v.sheid = s.sheid "
               "cross join unnest(s.teacher_mid) t(mid) "
               "cross join ") +
           QString::fromLatin1(LessonPairs) +
           QStringLiteral(
               " pr(lid) join periods p on p.lid = pr.lid "
               "left join group_history h on h.gid = v.main_gid and h.school_year = v.school_year "
               "left join lateral (select m.module_id, m.event_type from qdm_schedule_modules m "
               "where m.sheid = s.sheid and m.week_id = v.week_id order by m.sh_mod_id limit 1) md on true "
               "left join eventtools et on et.typeid = nullif(md.event_type, 0) "
               "left join eventtools pt on pt.typeid = s.pair_type_id "
               "left join organizations o on o.oid = md.module_id "
               "left join organizations so on so.oid = s.f_organizations "
               "left join courses c on c.cid = s.cid left join meta_course mc on mc.id = c.meta_course "
               "where ") +
           LessonCondition(true) +
           QStringLiteral(" group by t.mid, v.lesson_date, p.lid, p.name, p.starttime "
                          "order by 1, v.lesson_date, p.starttime;");
}

// Works from the combos and the database, not from the grid, so no refresh is needed beforehand.
void TCathedraSchedule::PrintButtonClick()
{
    readKeys();
    if (YearId <= 0) {
        program_messages::Information(QStringLiteral("Укажите учебный год"));
        return;
    }
    if (WeekId <= 0) {
        program_messages::Information(QStringLiteral("Укажите неделю"));
        return;
    }
    if (CathedraId <= 0) {
        program_messages::Information(QStringLiteral("Укажите кафедру"));
        return;
    }
    // The table is filled before the report is opened; an exception here means that no report is
    // shown.
    xpDataModule()->ExecuteSQL(CathedraScheduleScript());
    QVariant start, end;
    xpDataModule()->GetValueFromSQL(start, xp::format(QStringLiteral("select wstart_date from qdm_weeks where week_id = %d"), {WeekId}));
    xpDataModule()->GetValueFromSQL(end, xp::format(QStringLiteral("select wend_date from qdm_weeks where week_id = %d"), {WeekId}));
    TxpMemParamManager params;
    // The report gets the texts the user sees, so an unused filter is passed as the caption of its
    // "all" entry. The week's dates travel separately as values.
    params.SetParam(QStringLiteral("Year"), cbYear->currentText());
    params.SetParam(QStringLiteral("Week"), cbWeek->currentText());
    params.SetParam(QStringLiteral("wstart_date"), start);
    params.SetParam(QStringLiteral("wend_date"), end);
    params.SetParam(QStringLiteral("Cathedra"), cbCathedra->currentText());
    params.SetParam(QStringLiteral("Course"), cbCourse->currentText());
    params.SetParam(QStringLiteral("Teacher"), cbTeacher->currentText());
    params.SetParam(QStringLiteral("Room"), cbRoom->currentText());
    const TxpMemParamManager none;
    xp::ShowReportWithParam(QStringLiteral("Расписание учебных занятий кафедры"), params, &none, 0);
}
