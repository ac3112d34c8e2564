/*
 * Runs SQL queries for one term and turns their rows into a filled planner model plus a genetic
 * planner built on it, in one variant for groups and one for streams. Both builds follow the order
 * the repository forces: tasks, works, themes and room alternatives while ids can still be
 * interned, then Complete(), then busy pairs, preset pairs, calendar periods and distances, and
 * the initial population last. The groups build can also take in the finished rows of a streams
 * run, just before Complete(). Helpers at the top read fields, where a null integer or date
 * becomes 0, and pass restriction rows on to the model.
 */
#include "xpSchedulePlannerInputBuilderUnit.h"

#include "DateUtils.h"
#include "Exception.h"
#include "Field.h"
#include "Format.h"
#include "cxlogger.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpSchedulePlannerGeneticAlgUnit.h"
#include "xpSchedulePlannerInitialItemsUnit.h"
#include "xpSchedulePlannerRepositoryUnit.h"
#include "xpUtilUnit.h"

#include <QStringList>
#include <QThread>
#include <QVariant>

#include <functional>

namespace {

// An invalid date becomes day 0. A range with a real start and an invalid end therefore runs
// backwards, which the model rejects with "end date less than start date".
TDateTime plannerInputDate(const QDate &Date)
{
    return Date.isValid() ? xp::dateTimeToDays(xp::naiveDateTime(Date)) : TDateTime(0);
}

// The time of day of the field is dropped, so the model gets whole days.
TDateTime plannerInputDate(const TField *Field)
{
    return Field->IsNull() ? TDateTime(0) : plannerInputDate(Field->AsDateTime().date());
}

// A null reads as 0, so callers can't tell it from a stored 0. For optional ids, weeks and steps
// they test > 0 and otherwise keep the model's default; where 0 and null differ, as with the exam
// space, the field must be tested directly.
int plannerInputInt(const TqdmQuery &Q, const char *Name)
{
    const TField *f = Q.Fields().FieldByName(QString::fromLatin1(Name));
    return f->IsNull() ? 0 : f->AsInteger();
}

// The genetic_sql log of the groups build (the streams build writes none)
// and the build's step before each query.
struct TPlannerSqlLog
{
    std::function<void(const QString &)> Write;
    std::function<void()> Step;
};

std::unique_ptr<TqdmQuery> plannerInputQuery(TxpDataModule &Dm, const QString &Sql, const TPlannerSqlLog &Log)
{
    // Step runs before the text is logged or sent, so an exception thrown by it leaves this query
    // unrun. Either function may be empty, and calling an empty std::function would throw, hence
    // the tests.
    if (Log.Step)
        Log.Step();
    if (Log.Write)
        Log.Write(Sql);
    return Dm.CreateDataSetFromSQL(Sql);
}

// Gives −1 for an option without a value, both through the SQL default and for a null result. The
// callers depend on that: −1 makes Normalize divide by the largest distance, and it equals the
// default BeforeExamSpace of a theme. These reads bypass plannerInputQuery, so they are neither
// logged nor counted as a step.
int plannerInputOption(TxpDataModule &Dm, const QString &Name)
{
    QVariant v;
    // The two-argument arg() replaces both places in one pass, so a percent sign inside the quoted
    // name can't be taken for the second placeholder.
    Dm.GetValueFromSQLDef(v, QStringLiteral("SELECT options_get_int_value(%1, -1) As %2").arg(SqlStringLiteral(Name), Name), -1);
    return v.isNull() ? -1 : v.toInt();
}

// The Monday of the term start's week plus Weeks weeks, as work start hours.
TxpPlannerHours plannerWeekStart(const TxpSchedulePlannerRepository &Repository, int Weeks)
{
    // For a term starting on a Wednesday (weekday 3) the Monday is start − 2, and Weeks = 1 gives
    // start + 5, the first Monday after the start. Any Weeks of 1 or more lands after the term
    // start; 0 could land before it, which is why callers skip 0.
    const TxpPlannerDay start = Repository.StartDay();
    const TxpPlannerDay monday = start - (xp::plannerIsoWeekday(start) - 1);
    return xp::plannerHours(monday + 7 * Weeks, 0);
}

// One busy row of a restriction query; a period that is no lesson pair is
// left out (no lesson is ever planned there) with a line in the log.
template <class Add>
void plannerInputRestrictions(TxpDataModule &Dm, const QString &Sql, const TPlannerSqlLog &Log, const char *KeyField,
                              Add &&AddRow)
{
    std::unique_ptr<TqdmQuery> q = plannerInputQuery(Dm, Sql, Log);
    for (q->First(); !q->Eof(); q->Next()) {
        // The null test must come before plannerInputInt, which would turn the null into pair 0, a
        // number the row_number() of RestrictionSql never gives.
        if (q->Fields().FieldByName(u"pair")->IsNull()) {
            TLogSystem::GetLogger(QStringLiteral("genetic_sql"))
                ->Log(0, QStringLiteral("restriction of %1 %2: period %3 is not a lesson pair, skipped")
                             .arg(QString::fromLatin1(KeyField))
                             .arg(plannerInputInt(*q, KeyField))
                             .arg(plannerInputInt(*q, "lid")));
            continue;
        }
        // The query itself goes along with the decoded values, so that a callback can read further
        // columns of the row, as the preset callbacks do with event_tools_id.
        AddRow(*q, plannerInputInt(*q, KeyField), plannerInputDate(q->Fields().FieldByName(u"begin_date")),
               plannerInputDate(q->Fields().FieldByName(u"end_date")), plannerInputInt(*q, "day_of_week"),
               plannerInputInt(*q, "pair"));
    }
}

// Theme.Id must already be set, because the log line names the item by it. A null or non-positive
// value is passed on as 0, which the theme stores as 1; the upper bound keeps the cast from
// wrapping, as 256 would otherwise become 0.
void plannerPairsPerLesson(TxpScedulePlannerInitialWorkTheme &Theme, const TqdmQuery &Q, const char *Item)
{
    const TField *f = Q.Fields().FieldByName(u"pairs_per_lesson");
    if (f->IsNull() || f->AsInteger() <= 0)
        TLogSystem::GetLogger(QStringLiteral("genetic_sql"))
            ->Log(0, QStringLiteral("item %1 %2: no pairs per lesson, one is taken")
                         .arg(QString::fromLatin1(Item))
                         .arg(Theme.Id));
    Theme.SetPairsPerLesson(std::uint8_t(qBound(0, f->IsNull() ? 0 : f->AsInteger(), 255)));
}

// Pairs each room with the other rooms of its type, and checks the status of the replacement
// alone. With rooms 1 and 2 of status 1 and room 3 of another status, all of one type, the rows
// are (1,2), (2,1), (3,1) and (3,2): room 3 can be replaced but replaces nothing.
const char *const PlannerRoomAlternativesSql =
    "SELECT r.rid AS \"originalRid\", r2.rid AS \"alternativeRid\" FROM rooms r "
    "JOIN rooms r2 ON r2.type = r.type AND r2.rid <> r.rid WHERE r2.status = 1 ORDER BY r.rid, r2.rid";

} // namespace

TxpSchedulePlannerInputBuilder::TxpSchedulePlannerInputBuilder(TxpDataModule &DataModule, int TermId,
                                                               const QDate &TermStart, const QDate &TermEnd,
                                                               std::uint8_t PairsPerDay, int ThreadsCount)
    : m_dm(DataModule), m_termId(TermId), m_termStart(TermStart), m_termEnd(TermEnd), m_pairsPerDay(PairsPerDay),
      m_threadsCount(ThreadsCount)
{
}

// From must give the restriction table the alias x, and Columns must start the select list with
// the key under the name later passed as KeyField. Where and Order are inserted as they stand, so
// the caller formats the term id into them first; Order may use d.dow and p.pair.
QString TxpSchedulePlannerInputBuilder::RestrictionSql(const QString &Columns, const QString &From, const QString &Where,
                                                       const QString &Order)
{
    // One restriction unfolds into a row per weekday and period: days {1,3} with two periods give
    // four rows, and an empty day list gives none. Pairs are numbered by start time among the
    // periods with status 1 of the term's year. If the middle one of three periods qualifies
    // through dopstatus alone, the pairs are 1, null, 2; the LEFT JOIN keeps the null row so that
    // it can be logged.
    return QStringLiteral("SELECT ") + Columns
           + QStringLiteral(", x.begin_date, x.end_date, d.dow AS day_of_week, p.pair, pp.lid FROM ") + From
           + QStringLiteral(" CROSS JOIN LATERAL unnest(x.day_of_week) AS d(dow) "
                            "JOIN terms pt ON pt.trmid = x.term_id "
                            "JOIN periods pp ON pp.lid = ANY(x.period_id) AND pp.s_year_id = pt.year "
                            "AND (pp.status = 1 OR pp.dopstatus = 1) "
                            "LEFT JOIN (SELECT p.lid, t.trmid, row_number() OVER (PARTITION BY t.trmid "
                            "ORDER BY p.starttime, p.stoptime) AS pair FROM periods p JOIN terms t ON t.year = p.s_year_id "
                            "WHERE p.status = 1) p ON p.trmid = x.term_id AND p.lid = pp.lid WHERE ")
           + Where + QStringLiteral(" ORDER BY ") + Order;
}

namespace {

// Steps shared by both builds: rooms, teachers, distances and room buildings.
void plannerRoomAndTeacherBusy(TxpDataModule &Dm, TxpSchedulePlannerInitial &Model, int TermId, const TPlannerSqlLog &Log)
{
    // The returned callable refers to the busy table inside the model, not to a copy, so the model
    // must outlive the query loop.
    auto busy = [](TxpSchedulePlannerInitialBusyPairs &B) {
        return [&B](const TqdmQuery &, int Key, TDateTime Begin, TDateTime End, int Day, int Pair) {
            B.AddBusy(Key, Begin, End, Day, Pair);
        };
    };
    // Rows with a gid of 0 or more are left out: they concern one group, while a mark in RoomsBusy
    // blocks the room for all. Both tables are filled after Complete(), and a room or teacher that
    // was not interned by then marks nothing.
    plannerInputRestrictions(
        Dm,
        TxpSchedulePlannerInputBuilder::RestrictionSql(
            QStringLiteral("x.rid"), QStringLiteral("schedule_rooms x"),
            xp::format(QStringLiteral("x.term_id = %d AND (x.gid IS NULL OR x.gid < 0)"), {TermId}),
            QStringLiteral("x.rid, x.begin_date, x.end_date, d.dow, p.pair")),
        Log, "rid", busy(Model.RoomsBusy()));
    plannerInputRestrictions(
        Dm,
        TxpSchedulePlannerInputBuilder::RestrictionSql(QStringLiteral("x.mid"), QStringLiteral("schedule_teachers x"),
                                                       xp::format(QStringLiteral("x.term_id = %d"), {TermId}),
                                                       QStringLiteral("x.mid, x.begin_date, x.end_date, d.dow, p.pair")),
        Log, "mid", busy(Model.TeachersBusy()));
}

void plannerDistances(TxpDataModule &Dm, TxpSchedulePlannerInitial &Model, const TPlannerSqlLog &Log)
{
    std::unique_ptr<TqdmQuery> q =
        plannerInputQuery(Dm, QStringLiteral("SELECT tfoidfrom, tfoidto, dist FROM training_facilites_objects_dist "
                                             "ORDER BY tfoidfrom, tfoidto"),
                          Log);
    for (q->First(); !q->Eof(); q->Next())
        Model.RoomDistances().AddDistance(plannerInputInt(*q, "tfoidfrom"), plannerInputInt(*q, "tfoidto"),
                                          plannerInputInt(*q, "dist"));
    // Must follow the last AddDistance, since it divides the distances stored so far. With the
    // option at −1 and distances 200 and 499 the divisor is 500, giving 0.4 and 0.998; with the
    // option at 999 it is 1000.
    Model.RoomDistances().Normalize(plannerInputOption(Dm, QStringLiteral("ScheduleMaxMove")));
    q = plannerInputQuery(Dm, QStringLiteral("SELECT rid, tfoid FROM rooms WHERE tfoid > 0 ORDER BY rid"), Log);
    for (q->First(); !q->Eof(); q->Next())
        Model.RoomDistances().SetRoomBuilding(plannerInputInt(*q, "tfoid"), plannerInputInt(*q, "rid"));
}

// Must run while the repository is open. It also interns rooms that no theme names, which gives
// them an index and lets their busy rows take effect later.
void plannerRoomAlternatives(TxpDataModule &Dm, TxpSchedulePlannerInitial &Model, const TPlannerSqlLog &Log)
{
    std::unique_ptr<TqdmQuery> q = plannerInputQuery(Dm, QString::fromLatin1(PlannerRoomAlternativesSql), Log);
    for (q->First(); !q->Eof(); q->Next())
        Model.RoomsAlternatives().Add(plannerInputInt(*q, "originalRid"), plannerInputInt(*q, "alternativeRid"));
}

} // namespace

TxpSchedulePlannerInputBuilder::TBuilt<TxpSchedulePlannerGeneticAlgGroups>
TxpSchedulePlannerInputBuilder::BuildGroupsPlannerInput()
{
    if (CheckConnection)
        CheckConnection();
    TBuilt<TxpSchedulePlannerGeneticAlgGroups> built;
    built.Model = std::make_unique<TxpSchedulePlannerInitial>(plannerInputDate(m_termStart), plannerInputDate(m_termEnd),
                                                              m_pairsPerDay);
    // The model lives on the heap behind built.Model, so references to it, such as the one handed
    // to the planner, stay valid when built is returned.
    TxpSchedulePlannerInitial &model = *built.Model;
    TLogger *logger = TLogSystem::GetLogger(QStringLiteral("genetic_sql"));
    const TPlannerSqlLog log{[logger](const QString &Sql) { logger->Log(0, Sql); }, Step};

    const int beforeExam = plannerInputOption(m_dm, QStringLiteral("ScheduleBeforeExam"));
    const int beforeTest = plannerInputOption(m_dm, QStringLiteral("ScheduleBeforeTest"));

    // The row order decides PrevThemeId below: within a plan, items that follow no stream item
    // come first, then the others by the order of their stream item. The space defaults are
    // formatted into the text, so both options are read beforehand; %0 serves type 9 and %1 type
    // 7. Process 2 is excluded inside the join, so its items stay in the result with a null
    // process, read as 0.
    std::unique_ptr<TqdmQuery> q = plannerInputQuery(
        m_dm,
        xp::format(
            QStringLiteral(
                "SELECT ctp.id_ctp, ctp.gid, ctpi.id_ctpi, ctpi.event_tools_id, p.pid AS process_id, "
                "array_to_string(ctpi.mid, ',') AS mids, array_to_string(ctpi.rid, ',') AS rids, ctpi.oid, "
                "trunc(ctpi.hours / 2)::integer AS pairs, trunc(ctpi.hours_per_lesson / 2)::integer AS pairs_per_lesson, "
                "cd.cid, ctpsi.id_ctpsi, ctp.start_from_week, "
                "CASE WHEN et.trmtid IN (7, 9) THEN 1 ELSE 0 END AS is_exam, "
                "CASE WHEN et.trmtid = 7 THEN coalesce(c.before_test_space, %1:d) "
                "WHEN et.trmtid = 9 THEN coalesce(c.before_exam_space, %0:d) END AS before_exam_space, "
                "CASE WHEN et.schedule_check = 1 THEN et.schedule_step_in_days ELSE 0 END AS step_in_days "
                "FROM complex_thematic_planning_items ctpi "
                "JOIN complex_thematic_planning ctp ON ctp.id_ctp = ctpi.id_ctp "
                "JOIN curriculum_course cc ON cc.id_curriculum_course = ctp.id_curriculum_course "
                "JOIN curriculum_detail cd ON cd.id_curr_detail = cc.id_curr_detail "
                "JOIN courses c ON c.cid = cd.cid "
                "LEFT JOIN complex_thematic_planning_stream_items ctpsi ON ctpsi.id_ctpsi = ctpi.after_id_ctpsi "
                "LEFT JOIN eventtools et ON et.typeid = ctpi.event_tools_id "
                "LEFT JOIN processes p ON p.pid = et.processtypeid AND p.pid <> 2 "
                "WHERE ctp.id_term = %2:d "
                "ORDER BY ctp.id_ctp, coalesce(ctpsi.\"order\", -1), ctpi.\"order\""),
            {beforeExam, beforeTest, m_termId}),
        log);
    int prev = 0;
    int plan = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        const int idCtp = plannerInputInt(*q, "id_ctp");
        // Rows of a plan are adjacent, so a changed id starts a new chain and its first theme gets
        // PrevThemeId 0 instead of the last theme of the plan before.
        if (idCtp != plan) {
            plan = idCtp;
            prev = 0;
        }
        const int gid = plannerInputInt(*q, "gid");
        TxpSchedulePlannerInitialTask *task = model.GetOrAddGroupTask(gid, gid);
        // The plan id is not part of a work's identity. If a group has two plans with the same
        // course and event tool, the rows of the second add their themes to the work of the first.
        TxpSchedulePlannerInitialWork *work = task->GetOrAddWork(idCtp, plannerInputInt(*q, "cid"),
                                                                 plannerInputInt(*q, "event_tools_id"),
                                                                 plannerInputInt(*q, "process_id"));
        const int startWeek = plannerInputInt(*q, "start_from_week");
        if (startWeek > 0)
            work->StartDate = plannerWeekStart(model.Repository(), startWeek);
        TxpScedulePlannerInitialWorkTheme *theme = work->AddTheme();
        theme->Id = plannerInputInt(*q, "id_ctpi");
        theme->OrgId = plannerInputInt(*q, "oid");
        plannerPairsPerLesson(*theme, *q, "id_ctpi");
        // The bounds come before the cast: a negative number becomes 0, and 70000 becomes 65535
        // instead of wrapping to 4464.
        theme->SetPairs(std::uint16_t(qBound(0, plannerInputInt(*q, "pairs"), 65535)));
        theme->SetTeachers(q->Fields().FieldByName(u"mids")->AsString());
        theme->SetRooms(q->Fields().FieldByName(u"rids")->AsString());
        theme->PrevThemeId = prev;
        const int afterStream = plannerInputInt(*q, "id_ctpsi");
        if (afterStream > 0)
            theme->AfterStreamThemeId = afterStream;
        prev = theme->Id;
        const int step = plannerInputInt(*q, "step_in_days");
        if (step > 0)
            theme->StepInDays = step;
        theme->IsExam = plannerInputInt(*q, "is_exam") == 1;
        // Read directly rather than through plannerInputInt, because 0 is a real space here and
        // differs from −1. For a type 7 or 9 item the SQL takes the course's own value first and
        // then the option, which may itself be −1.
        theme->BeforeExamSpace = theme->IsExam && !q->Fields().FieldByName(u"before_exam_space")->IsNull()
                                     ? q->Fields().FieldByName(u"before_exam_space")->AsInteger()
                                     : -1;
    }

    plannerRoomAlternatives(m_dm, model, log);

    // The buildings of the groups that have none yet.
    QStringList withoutBuilding;
    for (const auto &task : model.Tasks())
        if (task->Building() <= 0)
            withoutBuilding << QString::number(task->Id());
    // An empty list would produce "IN ()", which PostgreSQL rejects as a syntax error.
    if (!withoutBuilding.isEmpty()) {
        q = plannerInputQuery(m_dm,
                              QStringLiteral("SELECT gn.gid, gn.tfoid FROM groupname gn WHERE gn.gid IN (")
                                  + withoutBuilding.join(QStringLiteral(", "))
                                  + QStringLiteral(") AND gn.tfoid > 0 ORDER BY gn.gid"),
                              log);
        std::map<int, int> buildings;
        for (q->First(); !q->Eof(); q->Next())
            buildings[plannerInputInt(*q, "gid")] = plannerInputInt(*q, "tfoid");
        // Task ids are group ids in this build, so the map is looked up by them directly. Groups
        // without a positive tfoid are not in the map and keep building 0.
        for (const auto &task : model.Tasks()) {
            const auto found = buildings.find(task->Id());
            if (task->Building() <= 0 && found != buildings.end())
                task->SetBuilding(found->second);
        }
    }

    // Both the rows and the model they point into are needed. A group that occurs in the streams
    // result but in no plan of this term has no task yet; it gets one first, so that its lessons
    // have a row. All this interns ids and so has to precede Complete().
    if (StreamGroupSchedules && StreamGroupsModel) {
        for (const auto &entry : *StreamGroupSchedules)
            model.GetOrAddGroupTask(entry.first, entry.first);
        model.ApplyStreamSchedules(*StreamGroupSchedules, *StreamGroupsModel);
    }

    // Closes the interning of ids. The restriction tables filled below depend on it: they are laid
    // out by the indices of the repository items, and a calendar entry for a process needs the
    // final count of processes.
    model.Repository().Complete();

    auto groupsBusy = [&model](const TqdmQuery &, int Key, TDateTime Begin, TDateTime End, int Day, int Pair) {
        model.GroupsBusy().AddBusy(Key, Begin, End, Day, Pair);
    };
    plannerInputRestrictions(
        m_dm,
        RestrictionSql(QStringLiteral("x.gid"), QStringLiteral("schedule_groups x"),
                       xp::format(QStringLiteral("x.type = 0 AND x.term_id = %d"), {m_termId}),
                       QStringLiteral("x.begin_date, x.end_date, d.dow, p.pair")),
        log, "gid", groupsBusy);
    auto preset = [&model](const TqdmQuery &Q, int Key, TDateTime Begin, TDateTime End, int Day, int Pair) {
        model.PresetWorkPairs().Add(Key, plannerInputInt(Q, "event_tools_id"), Begin, End, Day, Pair);
    };
    // The type filter matters because x.id_ctp holds a plan id in rows of type 2 and a stream id
    // in rows of type 1. Without it, a number used by both a plan and a stream would bring the
    // stream's times into this model.
    plannerInputRestrictions(
        m_dm,
        RestrictionSql(QStringLiteral("x.id_ctp, x.event_tools_id"),
                       QStringLiteral("schedule_groups x JOIN complex_thematic_planning ctp ON ctp.id_ctp = x.id_ctp"),
                       xp::format(QStringLiteral("x.type = 2 AND x.term_id = %d"), {m_termId}),
                       QStringLiteral("x.begin_date, x.end_date, d.dow, p.pair")),
        log, "id_ctp", preset);
    plannerRoomAndTeacherBusy(m_dm, model, m_termId, log);

    // A calendar row with a null process is dropped too, since NULL <> 2 is not true in SQL.
    q = plannerInputQuery(m_dm,
                          xp::format(QStringLiteral("SELECT scd.gid, scd.process_id, scd.date_from, scd.date_to "
                                                    "FROM schedule_calendar sc "
                                                    "JOIN schedule_calendar_dates scd ON scd.id_si = sc.id_si "
                                                    "WHERE sc.term_id = %d AND sc.status = 1 AND scd.process_id <> 2 "
                                                    "ORDER BY scd.gid, scd.date_from"),
                                     {m_termId}),
                          log);
    for (q->First(); !q->Eof(); q->Next())
        model.Calendar().AddPeriod(plannerInputInt(*q, "gid"), plannerInputInt(*q, "process_id"),
                                   plannerInputDate(q->Fields().FieldByName(u"date_from")),
                                   plannerInputDate(q->Fields().FieldByName(u"date_to")));
    plannerDistances(m_dm, model, log);

    if (Step)
        Step();
    // The lower bound comes before the cast, as a thread count of −1 would turn into a huge
    // unsigned number.
    built.Planner = std::make_unique<TxpSchedulePlannerGeneticAlgGroups>(model, unsigned(std::max(1, m_threadsCount)));
    QThread::msleep(50);
    built.Planner->InitializePopulation(nullptr);
    QThread::msleep(50);
    return built;
}

TxpSchedulePlannerInputBuilder::TBuilt<TxpSchedulePlannerGeneticAlgStreams>
TxpSchedulePlannerInputBuilder::BuildStreamsPlannerInput()
{
    if (CheckConnection)
        CheckConnection();
    TBuilt<TxpSchedulePlannerGeneticAlgStreams> built;
    built.Model = std::make_unique<TxpSchedulePlannerInitial>(plannerInputDate(m_termStart), plannerInputDate(m_termEnd),
                                                              m_pairsPerDay);
    TxpSchedulePlannerInitial &model = *built.Model;
    const TPlannerSqlLog log{{}, Step};

    // Gives one row per stream item and group set, so an item with two sets appears twice in a
    // row. Sets with an empty or null gid array are left out, which means the tasks made below
    // have at least one group.
    std::unique_ptr<TqdmQuery> q = plannerInputQuery(
        m_dm,
        xp::format(QStringLiteral(
                       "SELECT ctps.id_ctps, ctpsi.id_ctpsi, ctpsi.event_tools_id, p.pid AS process_id, "
                       "array_to_string(ctpsig.gid, ',') AS gids, array_to_string(ctpsig.mid, ',') AS mids, "
                       "array_to_string(ctpsig.rid, ',') AS rids, ctpsi.ctpso_group, ctps.start_from_week, "
                       "ctps.step_in_weeks, CASE WHEN et.schedule_check = 1 THEN et.schedule_step_in_days ELSE 0 END "
                       "AS step_in_days, trunc(ctpsi.hours / 2)::integer AS pairs, "
                       "trunc(ctpsi.hours_per_lesson / 2)::integer AS pairs_per_lesson "
                       "FROM complex_thematic_planning_stream_items ctpsi "
                       "JOIN complex_thematic_planning_stream_items_groups ctpsig ON ctpsig.id_ctpsi = ctpsi.id_ctpsi "
                       "AND ctpsig.gid <> array[]::integer[] "
                       "JOIN complex_thematic_planning_stream ctps ON ctps.id_ctps = ctpsi.id_ctps "
                       "LEFT JOIN eventtools et ON et.typeid = ctpsi.event_tools_id "
                       "LEFT JOIN processes p ON p.pid = et.processtypeid AND p.pid <> 2 "
                       "WHERE ctps.id_term = %d ORDER BY ctps.id_ctps, ctpsi.\"order\", ctpsig.id_ctpsig"),
                   {m_termId}),
        log);
    int stream = 0;
    int prev = 0;
    int cur = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        const int idCtps = plannerInputInt(*q, "id_ctps");
        if (idCtps != stream) {
            stream = idCtps;
            prev = 0;
            cur = 0;
        }
        std::vector<std::int32_t> groups;
        for (const QString &part : q->Fields().FieldByName(u"gids")->AsString().split(u',', Qt::SkipEmptyParts)) {
            bool ok = false;
            const int gid = part.trimmed().toInt(&ok);
            if (!ok)
                throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(part));
            groups.push_back(gid);
        }
        // A stream with several group sets gets several tasks with the same id. Calendar periods
        // and busy pairs are therefore keyed by the stream id further down, and one entry serves
        // all tasks of the stream.
        TxpSchedulePlannerInitialTask *task = model.GetOrAddTask(idCtps, groups);
        // The stream id stands in for both plan and course, so a task has one work per event tool,
        // and the preset pairs, keyed by stream id and event tool, match it through its plan id.
        TxpSchedulePlannerInitialWork *work = task->GetOrAddWork(idCtps, idCtps, plannerInputInt(*q, "event_tools_id"),
                                                                 plannerInputInt(*q, "process_id"));
        const int startWeek = plannerInputInt(*q, "start_from_week");
        if (startWeek > 0)
            work->StartDate = plannerWeekStart(model.Repository(), startWeek);
        const int stepWeeks = plannerInputInt(*q, "step_in_weeks");
        if (stepWeeks > 0)
            work->StepInWeeks = stepWeeks;
        TxpScedulePlannerInitialWorkTheme *theme = work->AddTheme();
        theme->Id = plannerInputInt(*q, "id_ctpsi");
        theme->OrgId = plannerInputInt(*q, "ctpso_group");
        plannerPairsPerLesson(*theme, *q, "id_ctpsi");
        theme->SetPairs(std::uint16_t(qBound(0, plannerInputInt(*q, "pairs"), 65535)));
        theme->SetTeachers(q->Fields().FieldByName(u"mids")->AsString());
        theme->SetRooms(q->Fields().FieldByName(u"rids")->AsString());
        const int step = plannerInputInt(*q, "step_in_days");
        if (step > 0)
            theme->StepInDays = step;
        // The chain moves on when the item id changes, not with each row. For rows with ids 5, 5,
        // 6 the predecessors are 0, 0, 5; taking the id of the previous row would make the second
        // 5 its own predecessor.
        if (theme->Id != cur) {
            prev = cur;
            cur = theme->Id;
        }
        theme->PrevThemeId = prev;
    }

    plannerRoomAlternatives(m_dm, model, log);
    model.Repository().Complete();

    // Periods are stored per group but wanted per stream, so the joins hand a stream the periods
    // of all its groups under the stream's id. A group in two streams of the term contributes its
    // periods to both.
    q = plannerInputQuery(
        m_dm,
        xp::format(QStringLiteral("SELECT ctps.id_ctps, scd.process_id, scd.date_from, scd.date_to "
                                  "FROM schedule_calendar sc JOIN schedule_calendar_dates scd ON scd.id_si = sc.id_si "
                                  "JOIN complex_thematic_planning_stream_groups ctpsg ON scd.gid = ctpsg.gid "
                                  "JOIN complex_thematic_planning_stream ctps ON ctps.id_ctps = ctpsg.id_ctps "
                                  "AND ctps.id_term = sc.term_id "
                                  "WHERE sc.term_id = %d AND sc.status = 1 AND scd.process_id <> 2 "
                                  "ORDER BY ctps.id_ctps, scd.date_from"),
                   {m_termId}),
        log);
    for (q->First(); !q->Eof(); q->Next())
        model.Calendar().AddPeriod(plannerInputInt(*q, "id_ctps"), plannerInputInt(*q, "process_id"),
                                   plannerInputDate(q->Fields().FieldByName(u"date_from")),
                                   plannerInputDate(q->Fields().FieldByName(u"date_to")));

    auto groupsBusy = [&model](const TqdmQuery &, int Key, TDateTime Begin, TDateTime End, int Day, int Pair) {
        model.GroupsBusy().AddBusy(Key, Begin, End, Day, Pair);
    };
    // The key is the stream id, or −1 for a row that applies to all: such a row matches no stream,
    // and coalesce falls back to its gid. Busy rows of groups outside the term's streams fail the
    // WHERE condition, and a row of a group in two streams comes back once for each.
    plannerInputRestrictions(
        m_dm,
        RestrictionSql(QStringLiteral("coalesce(ctps.id_ctps, x.gid) AS stream_key"),
                       QStringLiteral("schedule_groups x "
                                      "LEFT JOIN complex_thematic_planning_stream_groups ctpsg ON x.gid = ctpsg.gid "
                                      "LEFT JOIN complex_thematic_planning_stream ctps ON ctps.id_ctps = ctpsg.id_ctps "
                                      "AND ctps.id_term = x.term_id"),
                       xp::format(QStringLiteral("x.type = 0 AND x.term_id = %d AND (ctps.id_ctps IS NOT NULL OR x.gid = -1)"),
                                  {m_termId}),
                       QStringLiteral("ctps.id_ctps, x.begin_date, x.end_date, d.dow, p.pair")),
        log, "stream_key", groupsBusy);
    auto preset = [&model](const TqdmQuery &Q, int Key, TDateTime Begin, TDateTime End, int Day, int Pair) {
        model.PresetWorkPairs().Add(Key, plannerInputInt(Q, "event_tools_id"), Begin, End, Day, Pair);
    };
    plannerInputRestrictions(
        m_dm,
        RestrictionSql(QStringLiteral("x.id_ctp, x.event_tools_id"),
                       QStringLiteral("schedule_groups x JOIN complex_thematic_planning_stream ctps ON ctps.id_ctps = x.id_ctp"),
                       xp::format(QStringLiteral("x.type = 1 AND x.term_id = %d"), {m_termId}),
                       QStringLiteral("x.begin_date, x.end_date, d.dow, p.pair")),
        log, "id_ctp", preset);
    plannerRoomAndTeacherBusy(m_dm, model, m_termId, log);

    // The planner is made before the last queries because it receives the stream groups itself;
    // they must be in place before InitializePopulation.
    built.Planner = std::make_unique<TxpSchedulePlannerGeneticAlgStreams>(model, unsigned(std::max(1, m_threadsCount)));
    // Joining the organizations on the curriculum course as well gives a group just those of its
    // own course. A group whose course has two of them yields two rows, told apart by ctpso_group,
    // the value the themes above hold as OrgId.
    q = plannerInputQuery(
        m_dm,
        xp::format(QStringLiteral("SELECT ctps.id_ctps, ctpsg.gid, ctpso.ctpso_group, ctpso.id_curriculum_course, cd.cid, "
                                  "ctpso.oid FROM complex_thematic_planning_stream ctps "
                                  "JOIN complex_thematic_planning_stream_groups ctpsg ON ctpsg.id_ctps = ctps.id_ctps "
                                  "JOIN complex_thematic_planning_stream_organizations ctpso ON ctpso.id_ctps = ctps.id_ctps "
                                  "AND ctpso.id_curriculum_course = ctpsg.id_curriculum_course "
                                  "JOIN curriculum_course cc ON cc.id_curriculum_course = ctpsg.id_curriculum_course "
                                  "JOIN curriculum_detail cd ON cd.id_curr_detail = cc.id_curr_detail "
                                  "WHERE ctps.id_term = %d ORDER BY ctps.id_ctps, ctpso.ctpso_group"),
                   {m_termId}),
        log);
    for (q->First(); !q->Eof(); q->Next())
        built.Planner->AddStreamGroup(plannerInputInt(*q, "id_ctps"), plannerInputInt(*q, "gid"),
                                      plannerInputInt(*q, "id_curriculum_course"), plannerInputInt(*q, "cid"),
                                      plannerInputInt(*q, "ctpso_group"), plannerInputInt(*q, "oid"));
    plannerDistances(m_dm, model, log);
    if (Step)
        Step();
    built.Planner->InitializePopulation(nullptr);
    return built;
}
