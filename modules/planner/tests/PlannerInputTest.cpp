// Gathering the planner's input: a small term read by both builds and
// compared, as a text picture of the model, with what was written by hand.

#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "cxlogger.h"
#include "xpDataModuleUnit.h"
#include "xpSchedulePlannerGeneticAlgUnit.h"
#include "xpSchedulePlannerInitialItemsUnit.h"
#include "xpSchedulePlannerInputBuilderUnit.h"
#include "xpSchedulePlannerRepositoryUnit.h"

#include <QFile>

#include <algorithm>
#include <map>

namespace {

// A term of two weeks from Monday 2030-09-02 with two pairs a day; period
// 7214 (only dopstatus 1) lies between the two pairs. Group 7301 has a plan
// of four items (one after stream item 8601, one exam), group 7302 a plan
// with a credit test; stream 8501 has an item for two group sets and one for
// both groups.
const char *const InputFixture = R"SQL(
DELETE FROM school_year; DELETE FROM terms; DELETE FROM periods; DELETE FROM groupname; DELETE FROM courses;
DELETE FROM curriculum_detail; DELETE FROM curriculum_course; DELETE FROM complex_thematic_planning;
DELETE FROM complex_thematic_planning_items; DELETE FROM eventtools; DELETE FROM processes; DELETE FROM rooms;
DELETE FROM schedule_groups; DELETE FROM schedule_rooms; DELETE FROM schedule_teachers; DELETE FROM schedule_calendar;
DELETE FROM schedule_calendar_dates; DELETE FROM training_facilites_objects_dist; DELETE FROM options;
DELETE FROM complex_thematic_planning_stream; DELETE FROM complex_thematic_planning_stream_items;
DELETE FROM complex_thematic_planning_stream_items_groups; DELETE FROM complex_thematic_planning_stream_groups;
DELETE FROM complex_thematic_planning_stream_organizations;
INSERT INTO school_year (xp_key, name, begdate) VALUES (7102, '2030-2031', '2030-09-01');
INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES (7202, 'Осенний семестр', 7102, '02.09.2030', '15.09.2030');
INSERT INTO periods (lid, name, s_year_id, starttime, stoptime, status, dopstatus) VALUES
  (7211, '1 пара', 7102, 540, 630, 1, 0), (7212, '2 пара', 7102, 640, 730, 1, 0), (7214, 'Окно', 7102, 600, 620, 0, 1);
INSERT INTO groupname (gid, cid, name, owner_gid, tfoid) VALUES (7301, -1, 'ВТ-11', 0, 60), (7302, -1, 'ВТ-12', 0, NULL);
INSERT INTO courses (cid, title, before_exam_space, before_test_space) VALUES (7801, 'Тактика', NULL, NULL), (7802, 'История', NULL, 2);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (7901, 1, 7801), (7902, 1, 7802);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail) VALUES (8001, 'Тактика', 7901), (8002, 'История', 7902);
INSERT INTO processes (pid, name) VALUES (1, 'Теоретическое обучение'), (2, 'Выходной'), (3, 'Сессия');
INSERT INTO eventtools (typeid, typename, trmtid, processtypeid, schedule_check, schedule_step_in_days) VALUES
  (1, 'Лекция', NULL, 1, 0, 0), (2, 'Семинар', NULL, 1, 1, 0), (7, 'Зачет', 7, 3, 1, 3), (9, 'Экзамен', 9, 3, 0, 5),
  (5, 'Выходной', NULL, 2, 0, 0);
INSERT INTO complex_thematic_planning (id_ctp, title, gid, id_curriculum_course, id_term, id_school_year, start_from_week) VALUES
  (8101, 'КТП Тактика', 7301, 8001, 7202, 7102, 1), (8102, 'КТП История', 7302, 8002, 7202, 7102, 0);
INSERT INTO complex_thematic_planning_stream (id_ctps, title, id_term, start_from_week, step_in_weeks) VALUES
  (8501, 'Поток', 7202, 0, 1);
INSERT INTO complex_thematic_planning_stream_items (id_ctpsi, id_ctps, event_tools_id, hours, hours_per_lesson, ctpso_group, "order") VALUES
  (8601, 8501, 1, 4, 2, 1, 1), (8602, 8501, 1, 2, 2, 1, 2);
INSERT INTO complex_thematic_planning_stream_items_groups (id_ctpsig, id_ctpsi, gid, mid, rid) VALUES
  (1, 8601, '{7301}', '{9301}', '{9311}'), (2, 8601, '{7302}', '{9302}', '{9312}'), (3, 8602, '{7301,7302}', '{9301}', '{9311}'),
  (4, 8602, '{}', '{9301}', '{9311}');
INSERT INTO complex_thematic_planning_stream_groups (id_ctps, gid, id_curriculum_course) VALUES (8501, 7301, 8001), (8501, 7302, 8002);
INSERT INTO complex_thematic_planning_stream_organizations (id_ctps, id_curriculum_course, ctpso_group, oid) VALUES
  (8501, 8001, 1, 5), (8501, 8002, 1, 6);
INSERT INTO complex_thematic_planning_items (id_ctpi, id_ctp, event_tools_id, mid, rid, oid, hours, hours_per_lesson, after_id_ctpsi, "order") VALUES
  (8201, 8101, 1, '{9301,9302}', '{9311}', 11, 4, 2, NULL, 1),
  (8202, 8101, 2, '{9301}', '{9312}', 12, 5, NULL, NULL, 2),
  (8203, 8101, 9, '{9301}', '{9311}', 13, 2, 2, NULL, 3),
  (8204, 8101, 1, '{9302}', '{9311}', 14, 2, 2, 8601, 1),
  (8205, 8102, 7, '{9302}', '{9312}', 15, 2, 2, NULL, 1);
INSERT INTO rooms (rid, name, type, status, tfoid) VALUES
  (9311, '101', 1, 1, 50), (9312, '102', 1, 1, NULL), (9313, '103', 1, 0, NULL), (9314, 'Полигон', 2, 1, 70);
INSERT INTO training_facilites_objects_dist (tfoidfrom, tfoidto, dist) VALUES (50, 60, 10), (60, 50, 10);
INSERT INTO schedule_groups (term_id, type, gid, day_of_week, period_id, begin_date, end_date) VALUES
  (7202, 0, 7301, '{1,3,5}', '{7211,7212}', '2030-09-02', '2030-09-08'),
  (7202, 0, -1, '{4}', '{7211}', '2030-09-09', '2030-09-15'),
  (7202, 0, -1, '{2}', '{7214}', '2030-09-02', '2030-09-15');
INSERT INTO schedule_groups (term_id, type, id_ctp, event_tools_id, day_of_week, period_id, begin_date, end_date) VALUES
  (7202, 2, 8101, 1, '{1}', '{7211}', '2030-09-09', '2030-09-15'),
  (7202, 1, 8501, 1, '{2}', '{7212}', '2030-09-02', '2030-09-08');
INSERT INTO schedule_rooms (term_id, rid, gid, day_of_week, period_id, begin_date, end_date) VALUES
  (7202, 9311, NULL, '{1}', '{7211}', '2030-09-02', '2030-09-15'),
  (7202, 9312, 7301, '{1}', '{7211}', '2030-09-02', '2030-09-15');
INSERT INTO schedule_teachers (term_id, mid, day_of_week, period_id, begin_date, end_date) VALUES
  (7202, 9301, '{2}', '{7212}', '2030-09-09', '2030-09-15');
INSERT INTO schedule_calendar (id_si, term_id, status) VALUES (1, 7202, 1), (2, 7202, 0);
INSERT INTO schedule_calendar_dates (id_si, gid, process_id, date_from, date_to) VALUES
  (1, 7301, 1, '2030-09-02', '2030-09-06'), (1, 7301, 2, '2030-09-09', '2030-09-13'),
  (1, 7302, 3, '2030-09-09', '2030-09-13'), (2, 7302, 1, '2030-09-02', '2030-09-13');
)SQL";

// Writes busy days as text, each by its offset from the first day: d7p1 is the first pair of the
// eighth day. Pairs count from 1 and the last day is included. Without Pairs, Busy is asked once a
// day with pair 1 and the result is just d7.
QString plannerDays(const TxpSchedulePlannerRepository &R, const std::function<bool(TxpPlannerDay, int)> &Busy, bool Pairs)
{
    QStringList out;
    for (TxpPlannerDay d = R.StartDay(); d <= R.EndDay(); ++d)
        for (int p = 1; p <= (Pairs ? R.PairsPerDay() : 1); ++p)
            if (Busy(d, p))
                out << (Pairs ? QStringLiteral("d%1p%2").arg(d - R.StartDay()).arg(p) : QStringLiteral("d%1").arg(d - R.StartDay()));
    return out.join(u' ');
}

// One line per task, work, theme and restriction, in a fixed order.
QStringList dumpModel(const TxpSchedulePlannerInitial &M, const QList<int> &GroupKeys)
{
    // Ids are printed instead of repository indices, so the picture does not depend on the order
    // in which ids were interned. The works come from Works(); a task's StreamWorks() get no line.
    const TxpSchedulePlannerRepository &r = M.Repository();
    QStringList out;
    for (const auto &t : M.Tasks()) {
        out << QStringLiteral("T %1 groups=%2 building=%3").arg(t->Id()).arg(JoinIds(r.Groups.IdsOf(t->Groups()))).arg(t->Building());
        for (const auto &w : t->Works()) {
            // The process is printed as its id, or -1 when the work has none. The start is in
            // hours from the beginning of the first day, so one week later reads 168.
            out << QStringLiteral("  W plan=%1 course=%2 et=%3 process=%4 start=%5 weeks=%6")
                       .arg(w->PlanId())
                       .arg(w->CourseId())
                       .arg(w->EventToolId())
                       .arg(w->ProcessIndex() >= 0 ? r.Processes.Ids(w->ProcessIndex()) : -1)
                       .arg(w->StartDate - xp::plannerHours(r.StartDay(), 0))
                       .arg(w->StepInWeeks);
            for (const auto &h : w->Themes())
                out << QStringLiteral("    H %1 org=%2 pairs=%3 ppl=%4 teachers=%5 rooms=%6 prev=%7 after=%8 step=%9 exam=%10 before=%11")
                           .arg(h->Id)
                           .arg(h->OrgId)
                           .arg(h->Pairs())
                           .arg(h->PairsPerLesson())
                           .arg(h->GetTeachersText(), h->GetRoomsText())
                           .arg(h->PrevThemeId)
                           .arg(h->AfterStreamThemeId)
                           .arg(h->StepInDays)
                           .arg(h->IsExam ? 1 : 0)
                           .arg(h->BeforeExamSpace);
        }
    }
    // An id without a busy pair gives no line at all. A restriction that should have been ignored
    // therefore shows up as an extra line, and a lost one as a missing line.
    auto busyLine = [&](const char *Kind, const TxpSchedulePlannerInitialBusyPairs &B, int Id) {
        const QString days = plannerDays(r, [&](TxpPlannerDay d, int p) { return B.IsBusyById(Id, d, p); }, true);
        if (!days.isEmpty())
            out << QStringLiteral("B %1 %2: %3").arg(QString::fromLatin1(Kind)).arg(Id).arg(days);
    };
    for (int g : GroupKeys)
        busyLine("G", M.GroupsBusy(), g);
    for (int rid : {9311, 9312, 9313, 9314})
        busyLine("R", M.RoomsBusy(), rid);
    for (int mid : {9301, 9302})
        busyLine("M", M.TeachersBusy(), mid);
    // Preset hours are asked for event tool 1 alone, the kind used by both preset rows of the
    // fixture. Get returns null where a plan has none, which again leaves no line.
    for (int plan : {8101, 8102, 8501})
        if (const std::vector<TxpPlannerHours> *hours = M.PresetWorkPairs().Get(plan, 1)) {
            QStringList h;
            for (TxpPlannerHours x : *hours)
                h << QStringLiteral("d%1p%2").arg(xp::plannerHoursDay(x) - r.StartDay()).arg(xp::plannerHoursPair(x));
            out << QStringLiteral("P %1/1: %2").arg(plan).arg(h.join(u' '));
        }
    // The days each calendar period and each process period marks.
    auto bits = [&](const TXBitArray &B) {
        return plannerDays(r, [&](TxpPlannerDay d, int) { return B.Bits(d - r.StartDay()); }, false);
    };
    for (const auto &[id, days] : M.Calendar().PeriodDays())
        out << QStringLiteral("C %1: %2").arg(id).arg(bits(*days));
    // The vector is indexed by the repository's process index and can have empty places, which are
    // skipped.
    for (const auto &[id, processes] : M.Calendar().ProcessDays())
        for (std::size_t k = 0; k < processes.size(); ++k)
            if (processes[k])
                out << QStringLiteral("C %1 process %2: %3").arg(id).arg(r.Processes.Ids(int(k))).arg(bits(*processes[k]));
    for (int rid : {9311, 9312, 9313, 9314}) {
        const int index = r.Rooms.IndexOf(rid);
        if (const TXArray *alt = index >= 0 ? M.RoomsAlternatives().Get(index) : nullptr)
            out << QStringLiteral("A %1: %2").arg(rid).arg(JoinIds(r.Rooms.IdsOf(*alt)));
    }
    // The copy into a std::map sorts the rooms by id, so the lines come in a fixed order whatever
    // order the model's own container has.
    for (const auto &[rid, building] : std::map<int, int>(M.RoomDistances().RoomBuildings().begin(), M.RoomDistances().RoomBuildings().end()))
        out << QStringLiteral("R %1 in %2").arg(rid).arg(building);
    return out;
}

// Each test starts from the same rows, because the fixture clears its tables before it fills them.
// For the same reason it can be run again inside a test to take back changes to rows.
class PlannerInput : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        exec(QString::fromUtf8(InputFixture));
    }
    // ASSERT_TRUE returns from exec only, not from the calling test, so the caller goes on after a
    // failed statement; the failure is recorded with the database's message.
    void exec(const QString &Sql)
    {
        const QString error = db().errorOf(Sql);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Covers term 7202 with two weeks of two pairs a day, 28 slots. Each call gives a new builder,
    // so a build does not start with what another one has read.
    TxpSchedulePlannerInputBuilder builder()
    {
        return TxpSchedulePlannerInputBuilder(dm(), 7202, QDate(2030, 9, 2), QDate(2030, 9, 15), 2, 1);
    }
    static QString sqlLogFile() { return dynamic_cast<TFileLogger *>(TLogSystem::GetLogger(QStringLiteral("genetic_sql")))->FileName(); }
    // The genetic_sql lines written by Act.
    static QStringList logged(const std::function<void()> &Act)
    {
        TLogSystem::Enable();
        // The size before Act marks where the new lines begin; a file that is not there yet has
        // size 0 and is read from its start. Logging is on only around Act, which keeps the
        // fixture's statements out of the result.
        const qint64 start = QFile(sqlLogFile()).size();
        Act();
        TLogSystem::Disable();
        QFile file(sqlLogFile());
        QStringList result;
        if (!file.open(QIODevice::ReadOnly))
            return result;
        file.seek(start);
        // Cuts everything up to the first tab. A line without a tab is kept whole, because indexOf
        // then gives -1 and the cut starts at 0.
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            result << line.mid(line.indexOf(QLatin1Char('\t')) + 1).trimmed();
        return result;
    }
};

// Compares the whole groups model with a picture worked out by hand. Two hours make a pair,
// rounded down: 4 hours are 2 pairs and 5 are 2 as well. Weekdays count from Monday as 1, so
// {1,3,5} in the first week are d0, d2 and d4. Thursday of the second week, 12 September, is d10;
// it comes from the row with gid -1, which is why both groups show it.
TEST_F(PlannerInput, TheGroupsBuildReadsTheTermsPlansRestrictionsAndCalendar)
{
    TxpSchedulePlannerInputBuilder b = builder();
    TxpSchedulePlannerInputBuilder::TBuilt<TxpSchedulePlannerGeneticAlgGroups> built;
    const QStringList log = logged([&] { built = b.BuildGroupsPlannerInput(); });
    ASSERT_TRUE(built.Model && built.Planner);
    // The planner works on the very model returned beside it, not on a copy, so the model has to
    // live as long as the planner is used.
    EXPECT_EQ(&built.Planner->Initial(), built.Model.get());
    // Teachers read 9302,9301 because {9301,9302} is reversed on its way into the theme. The items
    // of a plan form one chain through prev, with 8204 last: it has order 1 like 8201 but waits
    // for a stream item. Exam 8203 keeps step 0 though its event tool has 5 days, with
    // schedule_check 0; 8205 has check 1 and gets its 3. Room 9313, with status 0, gets
    // alternatives but is none itself. The rule on room 9312 for group 7301 does not make the room
    // busy in general.
    EXPECT_EQ(dumpModel(*built.Model, {7301, 7302, -1}).join(u'\n'),
              QStringList({
                  QStringLiteral("T 7301 groups=7301 building=60"),
                  // start_from_week 1: the Monday of the term's first week plus a week
                  QStringLiteral("  W plan=8101 course=7801 et=1 process=1 start=168 weeks=0"),
                  QStringLiteral("    H 8201 org=11 pairs=2 ppl=1 teachers=9302,9301 rooms=9311 prev=0 after=0 step=0 exam=0 before=-1"),
                  QStringLiteral("    H 8204 org=14 pairs=1 ppl=1 teachers=9302 rooms=9311 prev=8203 after=8601 step=0 exam=0 before=-1"),
                  // 5 hours: 2 pairs; no pairs per lesson: one
                  QStringLiteral("  W plan=8101 course=7801 et=2 process=1 start=168 weeks=0"),
                  QStringLiteral("    H 8202 org=12 pairs=2 ppl=1 teachers=9301 rooms=9312 prev=8201 after=0 step=0 exam=0 before=-1"),
                  // an exam without the course's spacing nor the option
                  QStringLiteral("  W plan=8101 course=7801 et=9 process=3 start=168 weeks=0"),
                  QStringLiteral("    H 8203 org=13 pairs=1 ppl=1 teachers=9301 rooms=9311 prev=8202 after=0 step=0 exam=1 before=-1"),
                  QStringLiteral("T 7302 groups=7302 building=0"),
                  QStringLiteral("  W plan=8102 course=7802 et=7 process=3 start=0 weeks=0"),
                  QStringLiteral("    H 8205 org=15 pairs=1 ppl=1 teachers=9302 rooms=9312 prev=0 after=0 step=3 exam=1 before=2"),
                  // 2 periods x 3 weekdays; the period of dopstatus only is no pair
                  QStringLiteral("B G 7301: d0p1 d0p2 d2p1 d2p2 d4p1 d4p2 d10p1"),
                  QStringLiteral("B G 7302: d10p1"),
                  QStringLiteral("B G -1: d10p1"),
                  QStringLiteral("B R 9311: d0p1 d7p1"),
                  QStringLiteral("B M 9301: d8p2"),
                  QStringLiteral("P 8101/1: d7p1"),
                  // the approved calendar without the days of process 2
                  QStringLiteral("C 7301: d0 d1 d2 d3 d4"),
                  QStringLiteral("C 7302: d7 d8 d9 d10 d11"),
                  QStringLiteral("C 7301 process 1: d0 d1 d2 d3 d4"),
                  QStringLiteral("C 7302 process 3: d7 d8 d9 d10 d11"),
                  QStringLiteral("A 9311: 9312"),
                  QStringLiteral("A 9312: 9311"),
                  QStringLiteral("A 9313: 9311,9312"),
                  QStringLiteral("R 9311 in 50"),
                  QStringLiteral("R 9314 in 70"),
              }).join(u'\n'));
    // Every query just before it runs, the option reads not.
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const QString &l) { return l.contains(QStringLiteral("options_get_int_value")); }));
    const auto first = [&](const char *Text) {
        for (int i = 0; i < log.size(); ++i)
            if (log.at(i).contains(QString::fromLatin1(Text)))
                return i;
        return -1;
    };
    // This check must come first: a missing line gives -1, which would pass as earlier than any
    // other. Once the items query is known to be there, the comparisons that follow it also fail
    // when their right side is missing.
    EXPECT_GE(first("FROM complex_thematic_planning_items ctpi"), 0);
    EXPECT_LT(first("FROM complex_thematic_planning_items ctpi"), first("FROM rooms r JOIN rooms r2"));
    EXPECT_LT(first("FROM rooms r JOIN rooms r2"), first("FROM groupname gn WHERE gn.gid IN (7301, 7302)"));
    EXPECT_LT(first("FROM groupname gn"), first("FROM schedule_groups x"));
    EXPECT_LT(first("FROM schedule_groups x"), first("FROM schedule_rooms x"));
    EXPECT_LT(first("FROM schedule_teachers x"), first("FROM schedule_calendar sc"));
    EXPECT_LT(first("FROM schedule_calendar sc"), first("FROM training_facilites_objects_dist"));
    // Gaps in the data are logged and the build goes on: 8202 has no hours per lesson and is
    // planned with one pair per lesson, and the restriction on period 7214 is skipped.
    EXPECT_GE(first("item id_ctpi 8202: no pairs per lesson"), 0);
    EXPECT_GE(first("period 7214 is not a lesson pair"), 0);
}

// The course's own spacing wins, the option is the fallback, and with neither the value is -1, as
// the groups build above shows for 8203. Exams and tests have separate values: 8203 is an exam of
// course 7801, 8205 a credit test of course 7802.
TEST_F(PlannerInput, TheExamSpacingFollowsTheCourseThenTheOption)
{
    struct Case
    {
        const char *Name;
        const char *Change;
        int Exam;
        int Test;
    };
    // In the first case 4 comes from the change and 2 from the fixture. The second case starts
    // from the fixture again, where course 7801 has no exam spacing, and clears the test spacing
    // too, so both values come from the options.
    const Case cases[] = {
        {"course values", "UPDATE courses SET before_exam_space = 4 WHERE cid = 7801", 4, 2},
        {"options", "UPDATE courses SET before_test_space = NULL; INSERT INTO options (name, value) VALUES "
                    "('ScheduleBeforeExam', convert_to('3', 'UTF8')), ('ScheduleBeforeTest', convert_to('1', 'UTF8'))",
         3, 1},
    };
    for (const Case &c : cases) {
        exec(QString::fromUtf8(InputFixture));
        exec(QString::fromUtf8(c.Change));
        auto built = builder().BuildGroupsPlannerInput();
        // A theme missing from the model would read as 0 here. No expected value is 0, so the
        // checks below fail for a missing theme too.
        std::map<int, int> before;
        for (const auto &t : built.Model->Tasks())
            for (const auto &w : t->Works())
                for (const auto &h : w->Themes())
                    before[h->Id] = h->BeforeExamSpace;
        EXPECT_EQ(before[8203], c.Exam) << c.Name;
        EXPECT_EQ(before[8205], c.Test) << c.Name;
        EXPECT_EQ(before[8201], -1) << c.Name;
    }
}

// Here the stream takes the place of the group: task, plan and course all carry 8501. There is one
// task per set of groups, so item 8601 appears twice, for 7301 and for 7302, each time with its
// own teacher and room, and 8602 once for both. The row of 8602 with no groups gives no task.
TEST_F(PlannerInput, TheStreamsBuildKeysEverythingByStream)
{
    TxpSchedulePlannerInputBuilder b = builder();
    TxpSchedulePlannerInputBuilder::TBuilt<TxpSchedulePlannerGeneticAlgStreams> built;
    const QStringList log = logged([&] { built = b.BuildStreamsPlannerInput(); });
    ASSERT_TRUE(built.Model && built.Planner);
    // The org is 1, the item's ctpso_group, not the organizations 5 and 6 linked to it. The
    // stream's calendar joins its groups: d0 to d4 from 7301, d7 to d11 from 7302. Key 7301 is
    // asked for to show that the group's own restriction is now under 8501; its remaining d10p1
    // comes from the rule for all groups. The preset d1p2 is the second pair on Tuesday of the
    // first week.
    EXPECT_EQ(dumpModel(*built.Model, {8501, 7301, -1}).join(u'\n'),
              QStringList({
                  QStringLiteral("T 8501 groups=7301 building=0"),
                  QStringLiteral("  W plan=8501 course=8501 et=1 process=1 start=0 weeks=1"),
                  QStringLiteral("    H 8601 org=1 pairs=2 ppl=1 teachers=9301 rooms=9311 prev=0 after=0 step=0 exam=0 before=-1"),
                  QStringLiteral("T 8501 groups=7302 building=0"),
                  QStringLiteral("  W plan=8501 course=8501 et=1 process=1 start=0 weeks=1"),
                  QStringLiteral("    H 8601 org=1 pairs=2 ppl=1 teachers=9302 rooms=9312 prev=0 after=0 step=0 exam=0 before=-1"),
                  QStringLiteral("T 8501 groups=7301,7302 building=0"),
                  QStringLiteral("  W plan=8501 course=8501 et=1 process=1 start=0 weeks=1"),
                  QStringLiteral("    H 8602 org=1 pairs=1 ppl=1 teachers=9301 rooms=9311 prev=8601 after=0 step=0 exam=0 before=-1"),
                  // the group's restriction under its stream's key; gid -1 stays -1
                  QStringLiteral("B G 8501: d0p1 d0p2 d2p1 d2p2 d4p1 d4p2 d10p1"),
                  QStringLiteral("B G 7301: d10p1"),
                  QStringLiteral("B G -1: d10p1"),
                  QStringLiteral("B R 9311: d0p1 d7p1"),
                  QStringLiteral("B M 9301: d8p2"),
                  QStringLiteral("P 8501/1: d1p2"),
                  // the days of both groups of the stream
                  QStringLiteral("C 8501: d0 d1 d2 d3 d4 d7 d8 d9 d10 d11"),
                  // no stream work has process 3, so its days mark no process
                  QStringLiteral("C 8501 process 1: d0 d1 d2 d3 d4"),
                  QStringLiteral("A 9311: 9312"),
                  QStringLiteral("A 9312: 9311"),
                  QStringLiteral("A 9313: 9311,9312"),
                  QStringLiteral("R 9311 in 50"),
                  QStringLiteral("R 9314 in 70"),
              }).join(u'\n'));
    // Nothing but the restriction period that is no pair.
    EXPECT_EQ(log, QStringList{QStringLiteral("restriction of stream_key -1: period 7214 is not a lesson pair, skipped")});
}

// Restrictions are stored by group but asked for by stream, so the build has to put those of 7301
// under both streams of this term that the group is in. With only one of them covered, the other
// could place a lesson on d0, d2 or d4, when the group is not available.
TEST_F(PlannerInput, AGroupRestrictionBindsEveryStreamOfTheGroup)
{
    // Group 7301 is in a second stream of the term too; a stream of another
    // term does not count.
    exec(QStringLiteral(
        "INSERT INTO complex_thematic_planning_stream (id_ctps, title, id_term, start_from_week, step_in_weeks) VALUES "
        "(8502, 'Второй поток', 7202, 0, 0), (8503, 'Поток другого семестра', 7203, 0, 0);"
        "INSERT INTO complex_thematic_planning_stream_items (id_ctpsi, id_ctps, event_tools_id, hours, hours_per_lesson, ctpso_group, \"order\") "
        "VALUES (8611, 8502, 1, 2, 2, 1, 1);"
        "INSERT INTO complex_thematic_planning_stream_items_groups (id_ctpsig, id_ctpsi, gid, mid, rid) VALUES (11, 8611, '{7301}', '{9302}', '{9312}');"
        "INSERT INTO complex_thematic_planning_stream_groups (id_ctps, gid, id_curriculum_course) VALUES "
        "(8502, 7301, 8001), (8503, 7301, 8001);"
        "INSERT INTO complex_thematic_planning_stream_organizations (id_ctps, id_curriculum_course, ctpso_group, oid) VALUES "
        "(8502, 8001, 1, 5);"));
    auto built = builder().BuildStreamsPlannerInput();
    QStringList busy;
    for (const QString &line : dumpModel(*built.Model, {8501, 8502, 8503, 7301, -1}))
        if (line.startsWith(QStringLiteral("B G")))
            busy << line;
    EXPECT_EQ(busy, QStringList({QStringLiteral("B G 8501: d0p1 d0p2 d2p1 d2p2 d4p1 d4p2 d10p1"),
                                 QStringLiteral("B G 8502: d0p1 d0p2 d2p1 d2p2 d4p1 d4p2 d10p1"),
                                 // the other term's stream: only the restriction of all groups
                                 QStringLiteral("B G 8503: d10p1"), QStringLiteral("B G 7301: d10p1"),
                                 QStringLiteral("B G -1: d10p1")}));
}

// Weeks count from the Monday on or before the term's first day. Two weeks from Wednesday 4
// September therefore lead to Monday 16 September, 12 days or 288 hours after the start. With 0
// weeks that Monday lies two days before the term, and the start is held at the first day, giving
// 0 instead of -48.
TEST_F(PlannerInput, AWorkStartsTheGivenWeeksAfterTheMondayOfTheTermStart)
{
    struct Case
    {
        int Weeks;
        QDate TermStart;
        int Hours; // after the term's first day
    };
    // 2030-09-02 is a Monday; a term from Wednesday 2030-09-04 counts its weeks from it too.
    const Case cases[] = {{0, QDate(2030, 9, 4), 0}, {2, QDate(2030, 9, 2), 14 * 24}, {2, QDate(2030, 9, 4), 12 * 24}};
    for (const Case &c : cases) {
        exec(QStringLiteral("UPDATE complex_thematic_planning SET start_from_week = %1 WHERE id_ctp = 8101").arg(c.Weeks));
        // The end stays 15 September, so in the last case the works start a day after the term is
        // over; the start is not held back on that side.
        auto built = TxpSchedulePlannerInputBuilder(dm(), 7202, c.TermStart, QDate(2030, 9, 15), 2, 1).BuildGroupsPlannerInput();
        const TxpSchedulePlannerInitialTask *task = built.Model->Tasks().front().get();
        ASSERT_EQ(task->Id(), 7301);
        for (const auto &w : task->Works())
            EXPECT_EQ(w->StartDate - xp::plannerHours(built.Model->Repository().StartDay(), 0), c.Hours)
                << c.Weeks << " weeks from " << c.TermStart.toString(Qt::ISODate).toStdString();
    }
}

// A failure while gathering has to leave either build as an exception with its text, not as a
// half-filled result. The cases cover bad calendar dates, a term with nothing to plan and a
// failing query.
TEST_F(PlannerInput, AFailureReachesTheCallerAsTheException)
{
    struct Case
    {
        const char *Name;
        const char *Change;
        const char *Message;
        bool Streams;
        // Needed by the cases that change the table structure: the fixture puts rows back but not
        // column names, so a column left renamed would break the cases after it.
        const char *Undo = "";
    };
    const Case cases[] = {
        {"a calendar period ending before it starts",
         "UPDATE schedule_calendar_dates SET date_to = '2030-09-01' WHERE gid = 7301 AND process_id = 1",
         "end date less than start date", false},
        {"a term without plan items", "DELETE FROM complex_thematic_planning_items", "Empty data!", false},
        {"a stream calendar period ending before it starts",
         "UPDATE schedule_calendar_dates SET date_to = '2030-09-01' WHERE gid = 7301 AND process_id = 1",
         "end date less than start date", true},
        {"a query error", "ALTER TABLE training_facilites_objects_dist RENAME COLUMN dist TO distance", "does not exist",
         false, "ALTER TABLE training_facilites_objects_dist RENAME COLUMN distance TO dist"},
        {"a query error of the streams build", "ALTER TABLE complex_thematic_planning_stream RENAME COLUMN step_in_weeks TO weeks",
         "does not exist", true, "ALTER TABLE complex_thematic_planning_stream RENAME COLUMN weeks TO step_in_weeks"},
        {"a term without stream items", "DELETE FROM complex_thematic_planning_stream_items", "Empty data!", true},
    };
    for (const Case &c : cases) {
        exec(QString::fromUtf8(InputFixture));
        exec(QString::fromUtf8(c.Change));
        TxpSchedulePlannerInputBuilder b = builder();
        // Counts the connection checks of this build alone. Exactly one is expected, also from a
        // build that fails.
        int checks = 0;
        b.CheckConnection = [&checks] { ++checks; };
        try {
            if (c.Streams)
                b.BuildStreamsPlannerInput();
            else
                b.BuildGroupsPlannerInput();
            // Records the missing exception without leaving the loop, so the undo below still runs
            // and the next case finds the columns under their usual names.
            ADD_FAILURE() << c.Name << ": no exception";
        } catch (const std::exception &e) {
            // Only part of the message is compared, because the database puts words of its own
            // around "does not exist".
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromLatin1(c.Message))) << c.Name << ": " << e.what();
        }
        EXPECT_EQ(checks, 1) << c.Name;
        exec(QString::fromUtf8(c.Undo));
    }
}

} // namespace
