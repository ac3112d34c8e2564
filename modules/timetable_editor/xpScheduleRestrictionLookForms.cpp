// The restriction lists of teachers, rooms and groups and their statements.

#include "xpScheduleRestrictionLookForms.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "MemTable.h"
#include "ModuleSql.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "ModuleContract.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QString restrictionString(const QString &Sql)
{
    // Starts empty, so a result that the data module does not write comes back as an empty string.
    QString text;
    dataModule().GetStringFromSQL(text, Sql);
    return text;
}

// A filter refill that fires no change handler.
void restrictionFill(TcxComboBox *Combo, const QString &Sql, bool WithAll)
{
    // The lock found on entry is put back, not simply cleared, so a fill inside an already locked
    // stretch does not unlock the combo too early.
    const bool locked = Combo->EventsLocked();
    Combo->SetEventsLocked(true, false);
    dataModule().FillComboFromSQL(Combo, Sql, WithAll, false);
    Combo->SetEventsLocked(locked, false);
}

// Selects by position without firing the change handler, so the caller decides when the grid
// reloads.
void restrictionSelect(TcxComboBox *Combo, int Index)
{
    const bool locked = Combo->EventsLocked();
    Combo->SetEventsLocked(true, false);
    Combo->setCurrentIndex(Index);
    Combo->SetEventsLocked(locked, false);
}

// The same silent selection by key. False means the key is not in the list, for example after a
// refill dropped it; the callers then fall back to the first item.
bool restrictionSelectKey(TcxComboBox *Combo, qint64 Key)
{
    const bool locked = Combo->EventsLocked();
    Combo->SetEventsLocked(true, false);
    const bool found = SelectComboByKey(Combo, Key);
    Combo->SetEventsLocked(locked, false);
    return found;
}

// Returns 0 when the database names no current term, so the callers test for a value above 0
// before they select by it.
qint32 restrictionCurrentTerm()
{
    QVariant v;
    dataModule().GetValueFromSQL(v, QStringLiteral("select xp_fget_cur_trim(now())"));
    return xp::varIsEmptyOrNull(v) ? 0 : v.toInt();
}

// Disciplines as "index title", the index left out when empty.
const char *const RestrictionCourseText = "trim(concat_ws(' ', nullif(trim(c.course_index), ''), c.title))";

} // namespace

// The caller's parts have to fit the frame: the restriction is alias x, Conditions is empty or
// starts with " and" because it follows "where 1 = 1", and GroupBy names whatever Columns reads
// outside the five fixed columns. Selecting r.* while grouping by the key alone is accepted by
// PostgreSQL only if that key is the primary key of the table. With eight active periods a
// restriction on two of them shows their two names, and one on all eight shows "Все"; one that
// matches none gets null.
QString RestrictionListSQL(const TRestrictionListQuery &Query)
{
    // 1: per restriction its reason and pairs ("Все" when it holds every
    // active period of the term's school year, also when there are none);
    // 2: the days crossed with the six weekdays; 3: the list's own part.
    const QString inner = xp::format(
        QStringLiteral(
            "select r.*, cr.name as reason_name, \r\n"
            "  case when count(p.lid) filter (where p.lid = any(r.period_id)) = count(p.lid) then 'Все' \r\n"
            "  else string_agg(p.short_name, ',' order by p.starttime, p.stoptime) \r\n"
            "       filter (where p.lid = any(r.period_id)) end as pairs_text \r\n"
            "from %0:s r \r\n"
            "left join terms t on t.trmid = r.term_id \r\n"
            "left join periods p on p.s_year_id = t.year and (p.status = 1 or p.dopstatus = 1) \r\n"
            "left join cancellessonreasons cr on cr.clrid = r.reason_id \r\n"
            "group by r.%1:s, cr.name"),
        {Query.Table, Query.Key});
    // The days are matched against codes 1 to 6: {1,3} gives "понедельник,среда", and the full set
    // gives "Все". Any other code has no row in the list, so it neither shows nor counts towards
    // the six.
    const QString days = xp::format(
        QStringLiteral("select i.*, \r\n"
                       "  (select case when count(*) = 6 then 'Все' else string_agg(d.name, ',' order by d.n) end \r\n"
                       "   from (select 1 as n, 'понедельник' as name union select 2, 'вторник' \r\n"
                       "         union select 3, 'среда' union select 4, 'четверг' \r\n"
                       "         union select 5, 'пятница' union select 6, 'суббота' order by 1) d \r\n"
                       "   where d.n = any(i.day_of_week)) as days_text \r\n"
                       "from (%s) i"),
        {inner});
    // The outer grouping folds the rows that Joins multiplies back into one line per restriction.
    // The fixed part takes output columns 1 to 5, so the caller's Columns begin at 6; an Order
    // that uses a column number depends on this.
    return xp::format(QStringLiteral("select x.%0:s, x.begin_date as \"Дата нач.\", x.end_date as \"Дата окон.\", \r\n"
                                     "x.days_text as \"День недели\", x.pairs_text as \"Пара\", %1:s \r\n"
                                     "from (%2:s) x \r\n"
                                     "%3:s \r\n"
                                     "where 1 = 1 %4:s \r\n"
                                     "group by x.%0:s, x.begin_date, x.end_date, x.days_text, x.pairs_text, %5:s \r\n"
                                     "order by %6:s"),
                      {Query.Key, Query.Columns, days, Query.Joins, Query.Conditions, Query.GroupBy, Query.Order});
}

// --- the common frame

TxpScheduleRestrictionLookForm::TxpScheduleRestrictionLookForm(QObject *Owner, const QString &Table,
                                                               const QString &Key, const QString &Caption)
    : TxpLookForm(Owner, TDeferredLookCreate{}), m_caption(Caption)
{
    // The frame sets up only what the lists share: the panel, the term filter and the print
    // button. A derived constructor then adds its own filters and closes the row with
    // FinishFilters. Filling the combos is left to FormShow.
    FilterPanel = new QWidget(ClientArea());
    FilterPanel->setObjectName(QStringLiteral("FilterPanel"));
    auto *row = new QHBoxLayout(FilterPanel);
    row->setContentsMargins(8, 4, 8, 4);
    if (auto *root = qobject_cast<QVBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, FilterPanel);
    Term = AddFilter("Term", QStringLiteral("Период"), 180);
    TermLabel = FilterPanel->findChild<QLabel *>(QStringLiteral("TermLabel"));

    PrintButton = AddCommandButton("PrintButton", QStringLiteral("Выписка"), [this] { PrintButtonClick(); });

    FinishLookCreate();
    SetTableName(Table);
    SetKeyField(Key);
    setWindowTitle(Caption);
}

// Appends to the end of the row, so the order of the calls is the order on the screen. The label
// is named after the combo with "Label" added: "Cathedra" gives "CathedraLabel". The constructors
// look the labels up by exactly that name, so the two must change together.
TcxComboBox *TxpScheduleRestrictionLookForm::AddFilter(const char *Name, const QString &Caption, int Width)
{
    auto *row = qobject_cast<QHBoxLayout *>(FilterPanel->layout());
    auto *label = new QLabel(Caption, FilterPanel);
    label->setObjectName(QLatin1String(Name) + QStringLiteral("Label"));
    row->addWidget(label);
    auto *combo = new TcxComboBox(FilterPanel);
    combo->setObjectName(QLatin1String(Name));
    combo->setMinimumWidth(Width);
    row->addWidget(combo);
    return combo;
}

// To be called once, after the last AddFilter: it ends the row with the button and a stretch, and
// a filter added later would land to the right of both.
void TxpScheduleRestrictionLookForm::FinishFilters()
{
    auto *row = qobject_cast<QHBoxLayout *>(FilterPanel->layout());
    RefreshButton = new TAdvGlowButton(FilterPanel);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setText(QStringLiteral("Обновить"));
    // Keeps Enter in a dialog from pressing this button by way of the auto-default rule of Qt.
    RefreshButton->setAutoDefault(false);
    row->addWidget(RefreshButton);
    row->addStretch(1);
    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
}

// A null combo or one without a selection gives 0, so callers need no check of their own. For the
// optional filters only a key above 0 counts as a choice.
qint32 TxpScheduleRestrictionLookForm::SelectedKey(const TcxComboBox *Combo)
{
    return Combo && Combo->currentIndex() >= 0 ? qint32(GetSelectedKey(Combo, 0)) : 0;
}

qint32 TxpScheduleRestrictionLookForm::RestrictionTermKey() const
{
    return SelectedKey(Term);
}

// The right is looked up under the name of the report, so the text passed here must be the one the
// access settings know. The answer "Нет", in any letter case, refuses with a warning; the print
// handlers ask this before they collect any data.
bool TxpScheduleRestrictionLookForm::CanPrint(const QString &Report) const
{
    if (GetAccess(QStringLiteral("Отчётность"), Report).compare(QStringLiteral("Нет"), Qt::CaseInsensitive) == 0) {
        ShowWarning(QStringLiteral("Вы не имеете права составлять данный отчёт."));
        return false;
    }
    return true;
}

// Both parameters are set even when the term is not found, then as empty texts. The school year is
// left joined, so a term without one still gives its title.
void TxpScheduleRestrictionLookForm::AddTermParams(TxpMemParamManager &Params, qint32 TermKey) const
{
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select t.title, y.name from terms t left join school_year y on y.xp_key = t.year "
                                  "where t.trmid = %d"),
                   {TermKey}));
    const bool found = !q->Eof();
    Params.SetParam(QStringLiteral("Период"), found ? q->Fields()[0]->AsString() : QString());
    Params.SetParam(QStringLiteral("Уч. год"), found ? q->Fields()[1]->AsString() : QString());
}

void TxpScheduleRestrictionLookForm::RunStatement(const QString &FillSQL, const QString &Report,
                                                  TxpMemParamManager &Params)
{
    // The fill function runs before the report is shown, since the report would otherwise open
    // ahead of the data prepared for it. Params must be complete by the time of this call.
    dataModule().ExecuteSQL(FillSQL);
    TxpMemParamManager second;
    xp::ShowReportWithParam(Report, Params, &second);
}

// --- teachers

namespace {

// The curriculum courses a teacher has thematic-plan items in, as mid and
// id_curriculum_course.
const char *const RestrictionPlanCourses =
    "(select m.mid, c.id_curriculum_course from complex_thematic_planning_items i \r\n"
    "   join complex_thematic_planning c on c.id_ctp = i.id_ctp \r\n"
    "   cross join unnest(i.mid) m(mid) \r\n"
    " union select m.mid, sgr.id_curriculum_course from complex_thematic_planning_stream_items_groups g \r\n"
    "   join complex_thematic_planning_stream_items si on si.id_ctpsi = g.id_ctpsi \r\n"
    "   join complex_thematic_planning_stream_groups sgr on sgr.id_ctps = si.id_ctps and sgr.gid = any(g.gid) \r\n"
    "   cross join unnest(g.mid) m(mid))";

} // namespace

TxpScheduleTeacherLookForm::TxpScheduleTeacherLookForm(QObject *Owner)
    : TxpScheduleRestrictionLookForm(Owner, QStringLiteral("schedule_teachers"), QStringLiteral("id_st"),
                                     QStringLiteral("Выписки по преподавателям"))
{
    setObjectName(QStringLiteral("xpScheduleTeacherLookForm"));
    Cathedra = AddFilter("Cathedra", QStringLiteral("Кафедра"), 140);
    Course = AddFilter("Course", QStringLiteral("Дисциплина"), 200);
    Teacher = AddFilter("Teacher", QStringLiteral("Преподаватель"), 200);
    CathedraLabel = FilterPanel->findChild<QLabel *>(QStringLiteral("CathedraLabel"));
    CourseLabel = FilterPanel->findChild<QLabel *>(QStringLiteral("CourseLabel"));
    TeacherLabel = FilterPanel->findChild<QLabel *>(QStringLiteral("TeacherLabel"));
    FinishFilters();
    // One handler serves all four filters and tells them apart by Sender. It is attached after all
    // the combos exist, because it reads them all through filter().
    for (TcxComboBox *combo : {Term, Cathedra, Course, Teacher}) {
        combo->Properties()->setOnEditValueChanged([this](QObject *Sender) {
            Guard(QStringLiteral("FilterEditValueChanged"), [this, Sender] { FilterEditValueChanged(Sender); });
        });
    }
}

// The position of a combo here is also its slot in m_keys: 0 term, 1 cathedra, 2 course, 3
// teacher. FilterEditValueChanged uses slot 3 by number, so a new order must be followed there.
// The index is not checked and has to be 0 to 3.
TcxComboBox *TxpScheduleTeacherLookForm::filter(int Index) const
{
    TcxComboBox *const lists[4] = {Term, Cathedra, Course, Teacher};
    return lists[Index];
}

void TxpScheduleTeacherLookForm::GetSQL(QString &SQL)
{
    QString cond;
    // A filter at 0 adds no condition, so with all four at "Все" every restriction is listed.
    const qint32 teacher = SelectedKey(Teacher), term = SelectedKey(Term), course = SelectedKey(Course),
                 cathedra = SelectedKey(Cathedra);
    if (teacher > 0)
        cond += xp::format(QStringLiteral(" and x.mid = %d"), {teacher});
    if (term > 0)
        cond += xp::format(QStringLiteral(" and x.term_id = %d"), {term});
    // The course and the cathedra are tested on tables that Joins only left joins. With the
    // condition, restrictions whose teacher has no matching plan drop out; without it, teachers
    // with no plan at all stay in the list.
    if (course > 0)
        cond += xp::format(QStringLiteral(" and cd.cid = %d"), {course});
    if (cathedra > 0)
        cond += xp::format(QStringLiteral(" and lcm.f_cathedras = %d"), {cathedra});
    TRestrictionListQuery q;
    q.Table = TableName();
    q.Key = KeyField();
    q.Columns = QStringLiteral("x.reason_name as \"Причина\", \r\n"
                               "xp_format_fio(pp.lastname, pp.firstname, pp.patronymic, 2) as \"Преподаватель\"");
    // This chain runs from the teacher through the plan courses to the curriculum and its
    // cathedra, and it serves the two conditions alone, as no column shows it. A teacher with
    // three plan courses yields at least three rows per restriction, which the grouping in
    // RestrictionListSQL folds again.
    q.Joins = QStringLiteral("left join people pp on pp.mid = x.mid \r\n"
                             "left join ")
              + QLatin1String(RestrictionPlanCourses)
              + QStringLiteral(" tp on tp.mid = x.mid \r\n"
                               "left join curriculum_course cc on cc.id_curriculum_course = tp.id_curriculum_course \r\n"
                               "left join curriculum_detail cd on cd.id_curr_detail = cc.id_curr_detail \r\n"
                               "  or cd.id_curr_detail = any(cc.id_curr_details) \r\n"
                               "left join curriculum cu on cu.idcurriculum = cd.idcurriculum \r\n"
                               "left join qualif_demands qd on qd.q_demand_id = cu.q_demand_id \r\n"
                               "left join l_cath_milprof lcm on lcm.f_militaryprofession = qd.mpid");
    q.Conditions = cond;
    q.GroupBy = QStringLiteral("x.reason_name, pp.lastname, pp.firstname, pp.patronymic");
    // Column 7 is the teacher: five fixed columns, then the reason as 6 and the name as 7. A
    // column put before the name would change the sort.
    q.Order = QStringLiteral("x.begin_date, x.end_date, 7");
    SQL = RestrictionListSQL(q);
}

void TxpScheduleTeacherLookForm::FormShow()
{
    TxpLookForm::FormShow();
    // Back to 0, the state of no filter, so that choosing the current term below counts as a
    // change even if the form showed the same term last time.
    for (qint32 &key : m_keys)
        key = 0;
    // The cathedra and course lists first, so that the term's handler
    // reads them as "Все".
    restrictionFill(Cathedra,
                 xp::format(QStringLiteral("select idcathedra, \"ShortName\" from cathedras "
                                           "where state like 'Действующая' or %s order by \"ShortName\""),
                            {BoolToSqlStr(xpApp().ShowHidenDivisions)}),
                 true);
    restrictionSelect(Cathedra, 0);
    FillCourses(0);
    // This text does not go through xp::format, so the percent signs of the date pattern are
    // single.
    restrictionFill(Term,
                 QStringLiteral("select trmid, title from terms "
                                "order by str_to_date(term_begin, '%d.%m.%Y'), str_to_date(term_end, '%d.%m.%Y')"),
                 true);
    const qint32 current = restrictionCurrentTerm();
    // Selecting the current term loads the list through the filter handler.
    if (!(current > 0 && SelectComboByKey(Term, current)))
        restrictionSelect(Term, 0);
    FilterEditValueChanged(Cathedra);
}

// With a key the list holds the disciplines of that cathedra; with 0 it holds those tied to some
// cathedra, so a discipline with none is not offered in either case. The selection goes back to
// "Все" silently, so the caller has to reload the grid itself.
void TxpScheduleTeacherLookForm::FillCourses(qint32 CathedraKey)
{
    QString sql = QStringLiteral("select c.cid, ") + QLatin1String(RestrictionCourseText) + QStringLiteral(" from courses c ");
    if (CathedraKey > 0)
        sql += xp::format(QStringLiteral("join course2cathedra cc on cc.cid = c.cid and cc.cathedraid = %d "),
                          {CathedraKey});
    else
        sql += QStringLiteral("join course2cathedra cc on cc.cid = c.cid ");
    sql += QStringLiteral("order by c.title, c.course_index");
    restrictionFill(Course, sql, true);
    restrictionSelect(Course, 0);
}

void TxpScheduleTeacherLookForm::FillTeachers()
{
    // The choice is read before the refill, because replacing the items loses it.
    const qint32 chosen = SelectedKey(Teacher), course = SelectedKey(Course), cathedra = SelectedKey(Cathedra);
    QString sql = QStringLiteral("select p.mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 2) \r\n"
                                 "from teachers t join people p on p.mid = t.mid \r\n");
    // The plan joins are inner and so are added only for a chosen discipline; left in at all
    // times, they would hide teachers who have no plan. The repeated rows they bring are folded by
    // the final group by.
    if (course > 0)
        sql += QStringLiteral("join ") + QLatin1String(RestrictionPlanCourses)
               + QStringLiteral(" tp on tp.mid = p.mid \r\n"
                                "join curriculum_course cc on cc.id_curriculum_course = tp.id_curriculum_course \r\n"
                                "join curriculum_detail cd on (cd.id_curr_detail = cc.id_curr_detail \r\n"
                                "  or cd.id_curr_detail = any(cc.id_curr_details)) \r\n")
               + xp::format(QStringLiteral("  and cd.cid = %d \r\n"), {course});
    // Also an inner join, and so added on demand only: teachers outside the personnel of the
    // cathedra disappear from the list.
    if (cathedra > 0)
        sql += xp::format(QStringLiteral("join cathedra_personnel cp on cp.mid = p.mid and cp.cid = %d \r\n"), {cathedra});
    sql += QStringLiteral("group by p.mid, p.lastname, p.firstname, p.patronymic \r\n"
                          "order by p.lastname, p.firstname, p.patronymic");
    restrictionFill(Teacher, sql, true);
    // The teacher stays selected if the narrowed list still has them; otherwise the filter falls
    // back to "Все". Neither way fires the handler.
    if (!(chosen > 0 && restrictionSelectKey(Teacher, chosen)))
        restrictionSelect(Teacher, 0);
}

void TxpScheduleTeacherLookForm::FilterEditValueChanged(QObject *Sender)
{
    // Finds the sender's slot and compares keys, since an event may come without a new value. If
    // the term was 12 and is still 12, the handler stops before any query; if it is now 15, slot 0
    // takes 15 and the work goes on.
    for (int i = 0; i < 4; ++i) {
        if (Sender != filter(i))
            continue;
        const qint32 key = SelectedKey(filter(i));
        if (key == m_keys[i])
            return;
        m_keys[i] = key;
    }
    // The disciplines depend on the cathedra, so they are refilled first; FillTeachers then reads
    // both filters in their new state.
    if (Sender == Cathedra)
        FillCourses(SelectedKey(Cathedra));
    // Runs for a change of any of the four filters. The refill is silent, so it does not call this
    // handler again.
    FillTeachers();
    // The teacher list may have dropped the chosen teacher.
    m_keys[3] = SelectedKey(Teacher);
    // Last, because GetSQL reads the teacher filter, which the refill may just have put back to
    // "Все".
    Refresh();
}

void TxpScheduleTeacherLookForm::PrintButtonClick()
{
    const QString report = QStringLiteral("Выписка по преподавателю");
    if (!CanPrint(report))
        return;
    // The statement is for the row under the cursor, not for the filters, as those may stand on
    // "Все" and name no single teacher or term.
    qint32 term = -1, mid = -1;
    // The current row's term and teacher; -1 for both without one.
    xp::MemTable *rows = DataSource() ? DataSource()->MemTable() : nullptr;
    if (rows && rows->recordCount() > 0) {
        const qint32 row = DataSource()->CurrentID();
        // The grid holds only the key, the dates and display texts, so the ids of the term and the
        // teacher are read from the table by the key of the row.
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("select term_id, mid from schedule_teachers where id_st = %d"), {row}));
        if (!q->Eof()) {
            term = q->Fields()[0]->AsInteger();
            mid = q->Fields()[1]->AsInteger();
        }
    }
    TxpMemParamManager params;
    AddTermParams(params, term);
    params.SetParam(QStringLiteral("Преподаватель"),
                    restrictionString(xp::format(QStringLiteral("select xp_f_get_mid_fio(%d, 2)"), {mid})));
    // The disciplines, groups, curricula, plans and streams of the
    // teacher's lessons in the term: the first row only. A demand's
    // curricula count only where the group's study year studies by them.
    const std::unique_ptr<TqdmQuery> lists = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral(
            "select string_agg(distinct trim(concat_ws(' ', nullif(trim(c.course_index), ''), c.title)), ', '), \r\n"
            "  string_agg(distinct gh.name, ', '), string_agg(distinct cu.cname, ', '), \r\n"
            "  string_agg(distinct ctp.title, ', '), string_agg(distinct cs.title, ', ') \r\n"
            "from qdm_schedule s \r\n"
            "join vw_schedule v on v.sheid = s.sheid \r\n"
            "join groupname g on g.gid = v.main_gid \r\n"
            "left join group_history gh on gh.gid = g.gid and gh.school_year = v.school_year \r\n"
            "left join qualif_demands qd on qd.mpid = g.f_militaryprofession \r\n"
            "left join curriculum cu on cu.q_demand_id = qd.q_demand_id \r\n"
            "  and exists (select 1 from studyyears2curriculum s2c \r\n"
            "              where s2c.idcurriculum = cu.idcurriculum and s2c.syid = g.syid) \r\n"
            "left join curriculum_detail cd on cd.idcurriculum = cu.idcurriculum and cd.cid = s.cid \r\n"
            "left join courses c on c.cid = s.cid \r\n"
            "left join curriculum_course cc on cc.id_curr_detail = cd.id_curr_detail \r\n"
            "  or cd.id_curr_detail = any(cc.id_curr_details) \r\n"
            "left join complex_thematic_planning ctp on ctp.id_curriculum_course = cc.id_curriculum_course \r\n"
            "  and ctp.gid = g.gid and ctp.id_term = v.std_trmid \r\n"
            "left join complex_thematic_planning_stream cs on cs.id_term = v.std_trmid \r\n"
            "  and s.pair_type_id = any(cs.id_event_type) \r\n"
            "  and exists (select 1 from complex_thematic_planning_stream_groups sg \r\n"
            "              where sg.id_ctps = cs.id_ctps and sg.gid = g.gid \r\n"
            "                and sg.id_curriculum_course = cc.id_curriculum_course) \r\n"
            "where %0:d = any(s.teacher_mid) and v.std_trmid = %1:d \r\n"
            "group by v.school_year, v.std_trmid limit 1"),
        {mid, term}));
    // Five texts that start empty, so the parameters below are set even when the teacher has no
    // lessons in the term. Each was aggregated with distinct, which removes the repeats that the
    // many joins produce.
    QString values[5];
    if (!lists->Eof())
        for (int i = 0; i < 5; ++i)
            values[i] = lists->Fields()[i]->AsString();
    // The index follows the select list, not the order of these lines: 0 disciplines, 1 groups, 2
    // curricula, 3 plans, 4 streams. A column added to the query in between would move the later
    // ones.
    params.SetParam(QStringLiteral("Дисциплины"), values[0]);
    params.SetParam(QStringLiteral("Уч. планы"), values[2]);
    params.SetParam(QStringLiteral("КТП"), values[3]);
    params.SetParam(QStringLiteral("Группы"), values[1]);
    params.SetParam(QStringLiteral("Потоки"), values[4]);
    // The teacher comes first and the term second in the call of the database function; both are
    // plain integers, so a swap would raise no error.
    RunStatement(xp::format(QStringLiteral("select qdm_fill_schedule_teacher(%d, %d)"), {mid, term}), report, params);
}

// --- rooms

TxpScheduleRoomLookForm::TxpScheduleRoomLookForm(QObject *Owner)
    : TxpScheduleRestrictionLookForm(Owner, QStringLiteral("schedule_rooms"), QStringLiteral("id_sr"),
                                     QStringLiteral("Выписки по аудиториям"))
{
    setObjectName(QStringLiteral("xpScheduleRoomLookForm"));
    // The object name of the second filter differs from the others in length only: its label is
    // found as "TrainingFacilitesObjectLabel" but kept in ObjectLabel.
    Faculty = AddFilter("Faculty", QStringLiteral("Факультет"), 140);
    TrainingFacilitesObject = AddFilter("TrainingFacilitesObject", QStringLiteral("Объект"), 160);
    Course = AddFilter("Course", QStringLiteral("Дисциплина"), 180);
    Room = AddFilter("Room", QStringLiteral("Аудитория"), 140);
    FacultyLabel = FilterPanel->findChild<QLabel *>(QStringLiteral("FacultyLabel"));
    ObjectLabel = FilterPanel->findChild<QLabel *>(QStringLiteral("TrainingFacilitesObjectLabel"));
    CourseLabel = FilterPanel->findChild<QLabel *>(QStringLiteral("CourseLabel"));
    RoomLabel = FilterPanel->findChild<QLabel *>(QStringLiteral("RoomLabel"));
    FinishFilters();
    Faculty->Properties()->setOnEditValueChanged([this](QObject *) {
        Guard(QStringLiteral("FacultyPropertiesEditValueChanged"), [this] { FacultyPropertiesEditValueChanged(); });
    });
    // The term, building, course and room handlers do nothing: the list
    // reloads on "Обновить" or F5.
}

void TxpScheduleRoomLookForm::GetSQL(QString &SQL)
{
    // The term always takes part in the condition; without a selection it is -1 and not left out.
    // Of the other filters only the room reaches the statement: the faculty narrows the list of
    // buildings, and the building and the discipline narrow the list of rooms.
    const qint32 term = Term->currentIndex() < 0 ? -1 : SelectedKey(Term), room = SelectedKey(Room);
    QString cond = xp::format(QStringLiteral(" and x.term_id = %d"), {term});
    if (room > 0)
        cond += xp::format(QStringLiteral(" and x.rid = %d"), {room});
    TRestrictionListQuery q;
    q.Table = TableName();
    q.Key = KeyField();
    // Concat treats null as empty text, so a restriction with neither group nor discipline shows a
    // lone "/". Both names it reads have to be in GroupBy.
    q.Columns = QStringLiteral("x.reason_name as \"Причина\", rm.name as \"Аудитория\", \r\n"
                               "concat(g.name, '/', c.title) as \"Гр./дисциплина\"");
    q.Joins = QStringLiteral("left join rooms rm on rm.rid = x.rid \r\n"
                             "left join groupname g on g.gid = x.gid \r\n"
                             "left join courses c on c.cid = x.cid");
    q.Conditions = cond;
    q.GroupBy = QStringLiteral("x.reason_name, rm.name, g.name, c.title");
    q.Order = QStringLiteral("x.begin_date, x.end_date, rm.name");
    SQL = RestrictionListSQL(q);
}

void TxpScheduleRoomLookForm::FormShow()
{
    TxpLookForm::FormShow();
    restrictionFill(Term,
                 QStringLiteral("select t.trmid, t.title from terms t left join school_year y on y.xp_key = t.year \r\n"
                                "order by extract(year from coalesce(y.enddate, str_to_date(t.term_end, '%d.%m.%Y'))) "
                                "desc, str_to_date(t.term_begin, '%d.%m.%Y')"),
                 false);
    const qint32 current = restrictionCurrentTerm();
    // The term list has no "Все", so something real is selected whenever it is not empty. Its
    // order is the latest school year first and the terms inside a year by their beginning, so the
    // fallback is the first term of the latest year.
    if (!(current > 0 && restrictionSelectKey(Term, current)) && Term->count() > 0)
        restrictionSelect(Term, 0);
    FillDivisionsComboBox(Faculty, QStringLiteral("faculty"), QStringLiteral("faculty"), QString(), 0, true,
                          !xpApp().ShowHidenDivisions);
    // Called directly, so the buildings are filled whether or not filling the faculties has fired
    // the handler.
    FacultyPropertiesEditValueChanged();
    // Offers only disciplines with status 1 that are tied to at least one room.
    restrictionFill(Course,
                 QStringLiteral("select c.cid, ") + QLatin1String(RestrictionCourseText)
                     + QStringLiteral(" from courses c where c.status = 1 \r\n"
                                      "and exists (select 1 from rooms2course rc where rc.cid = c.cid) \r\n"
                                      "order by c.title, c.course_index"),
                 true);
    restrictionSelect(Course, 0);
    // Has to come last, since it reads the building and the discipline selected above.
    FillRooms();
}

// Puts the building filter back to "Все" together with the refill. Both are silent, and neither
// the rooms nor the grid are reloaded here.
void TxpScheduleRoomLookForm::FacultyPropertiesEditValueChanged()
{
    const qint32 faculty = SelectedKey(Faculty);
    restrictionFill(TrainingFacilitesObject,
                 xp::format(QStringLiteral("select tfoid, full_title from training_facilites_objects \r\n"
                                           "where coalesce(nullif(faculty, 0), -1) = %d order by full_title"),
                            {faculty}),
                 true);
    restrictionSelect(TrainingFacilitesObject, 0);
}

void TxpScheduleRoomLookForm::FillRooms()
{
    // Read before the refill, so the same room can be selected again if it is still offered.
    const qint32 chosen = SelectedKey(Room);
    const qint32 object = SelectedKey(TrainingFacilitesObject), course = SelectedKey(Course);
    // "Все" stands for -1 in both lists, as do a missing object and a room
    // without a discipline.
    restrictionFill(Room,
                 xp::format(QStringLiteral(
                                "select r.rid, r.name from rooms r \r\n"
                                "left join rooms2course rc on rc.rid = r.rid \r\n"
                                "where coalesce(r.status, 1) = 1 and coalesce(nullif(r.tfoid, 0), -1) = %0:d \r\n"
                                "and coalesce(rc.cid, -1) = %1:d \r\n"
                                "group by r.rid, r.name order by r.name"),
                            {object > 0 ? object : -1, course > 0 ? course : -1}),
                 true);
    // A room that is no longer in the list gives way to the first item, "Все".
    if (!(chosen > 0 && restrictionSelectKey(Room, chosen)) && Room->count() > 0)
        restrictionSelect(Room, 0);
}

void TxpScheduleRoomLookForm::PrintButtonClick()
{
    const QString report = QStringLiteral("Выписка по аудитории");
    if (!CanPrint(report))
        return;
    const qint32 term = SelectedKey(Term), room = SelectedKey(Room);
    // The statement is about one room, so "Все" is refused with a warning and the focus goes to
    // the filter. The term, by contrast, is taken as selected.
    if (room <= 0) {
        ShowWarning(QStringLiteral("Укажите конкретную аудиторию."));
        Room->setFocus();
        return;
    }
    TxpMemParamManager params;
    AddTermParams(params, term);
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select r.name, rt.name from rooms r left join roomtypes rt on rt.rtid = r.type "
                                  "where r.rid = %d"),
                   {room}));
    // A room that is not found gives empty texts. The type is left joined, so a room without one
    // still prints its name.
    params.SetParam(QStringLiteral("Аудитория"), q->Eof() ? QString() : q->Fields()[0]->AsString());
    params.SetParam(QStringLiteral("ТипАудитории"), q->Eof() ? QString() : q->Fields()[1]->AsString());
    // The groups come from the restrictions of this room in this term, each name once. With
    // distinct, PostgreSQL allows ordering only by the aggregated expression, here g.name.
    // Restrictions whose group id has no groupname row are left out by the inner join.
    params.SetParam(QStringLiteral("Группы"),
                    restrictionString(xp::format(QStringLiteral("select string_agg(distinct g.name, ',' order by g.name) \r\n"
                                                       "from schedule_rooms s join groupname g on g.gid = s.gid \r\n"
                                                       "where s.rid = %0:d and s.term_id = %1:d"),
                                        {room, term})));
    // Set to an empty text so that the parameter exists for the report.
    params.SetParam(QStringLiteral("Потоки"), QString());
    RunStatement(xp::format(QStringLiteral("select qdm_fill_schedule_room(%d, %d)"), {room, term}), report, params);
}

// --- groups

TxpScheduleGroupLookForm::TxpScheduleGroupLookForm(QObject *Owner)
    : TxpScheduleRestrictionLookForm(Owner, QStringLiteral("schedule_groups"), QStringLiteral("id_sg"),
                                     QStringLiteral("Выписки по дополнительным ограничениям"))
{
    setObjectName(QStringLiteral("xpScheduleGroupLookForm"));
    // The term from the common frame is the only filter, so the row can be closed at once.
    FinishFilters();
    Term->Properties()->setOnEditValueChanged([this](QObject *) {
        Guard(QStringLiteral("TermPropertiesEditValueChanged"), [this] { TermPropertiesEditValueChanged(); });
    });
}

void TxpScheduleGroupLookForm::GetSQL(QString &SQL)
{
    // As in the room list, a missing selection becomes -1 and the condition stays in place.
    const qint32 term = Term->currentIndex() < 0 ? -1 : SelectedKey(Term);
    TRestrictionListQuery q;
    q.Table = TableName();
    q.Key = KeyField();
    // The type decides what the row describes: 0 a reason and a group, 1 a stream with its kind of
    // lesson, 2 a thematic plan with its kind of lesson. The group column shows "Все" for gid -1
    // whatever the type, a name for type 0, and stays empty otherwise.
    q.Columns = QStringLiteral("case x.type when 0 then x.reason_name \r\n"
                               "  when 1 then concat(cs.title, ' - ', e.typename) \r\n"
                               "  when 2 then concat(ctp.title, ' - ', e.typename) end as \"Причина\", \r\n"
                               "case when x.gid = -1 then 'Все' when x.type = 0 then g.name end as \"Группа\"");
    // The column id_ctp refers to a stream for type 1 and to a plan for type 2. The test of x.type
    // in each join keeps an id from matching a row of the other table that happens to have the
    // same number.
    q.Joins = QStringLiteral("left join complex_thematic_planning_stream cs on x.type = 1 and cs.id_ctps = x.id_ctp \r\n"
                             "left join complex_thematic_planning ctp on x.type = 2 and ctp.id_ctp = x.id_ctp \r\n"
                             "left join eventtools e on e.typeid = x.event_tools_id \r\n"
                             "left join groupname g on g.gid = x.gid");
    q.Conditions = xp::format(QStringLiteral(" and x.term_id = %d"), {term});
    q.GroupBy = QStringLiteral("x.type, x.gid, x.reason_name, cs.title, ctp.title, e.typename, g.name");
    // False sorts before true, so among rows with the same dates the named groups come first and
    // the "Все" rows after them.
    q.Order = QStringLiteral("x.begin_date, x.end_date, x.gid = -1, g.name");
    SQL = RestrictionListSQL(q);
}

void TxpScheduleGroupLookForm::FormShow()
{
    TxpLookForm::FormShow();
    // Newest first and without "Все", so the fallback below picks the term that begins latest. The
    // fill and both selections are silent.
    restrictionFill(Term,
                 QStringLiteral("select trmid, title from terms "
                                "order by str_to_date(term_begin, '%d.%m.%Y') desc, str_to_date(term_end, '%d.%m.%Y') desc"),
                 false);
    const qint32 current = restrictionCurrentTerm();
    if (!(current > 0 && restrictionSelectKey(Term, current)) && Term->count() > 0)
        restrictionSelect(Term, 0);
}

void TxpScheduleGroupLookForm::TermPropertiesEditValueChanged()
{
    Refresh();
}

void TxpScheduleGroupLookForm::PrintButtonClick()
{
    const QString report = QStringLiteral("Выписка по дополнительным ограничениям");
    if (!CanPrint(report))
        return;
    // Taken from the filter and not from the current row, since this statement covers all the
    // groups of a term and needs no row.
    const qint32 term = SelectedKey(Term);
    TxpMemParamManager params;
    AddTermParams(params, term);
    RunStatement(xp::format(QStringLiteral("select qdm_fill_schedule_groups(%d)"), {term}), report, params);
}
