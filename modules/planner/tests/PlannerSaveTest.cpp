// Step IV's save: the week numbering and names, the slot walk and the rows it
// writes (checked on the server), the batches, and the whole step from the
// wizard with its statements, its transaction and its failures.

#include "ModalDriver.h"
#include "ModuleTest.h"
#include "PlannerTestWorld.h"
#include "QStringPrintTo.h"

#include "Clock.h"
#include "DateUtils.h"
#include "Exception.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpSchedulePlannerClashReportFormUnit.h"
#include "xpSchedulePlannerDiagnosisUnit.h"
#include "xpSchedulePlannerInitialItemsUnit.h"
#include "xpSchedulePlannerSaveUnit.h"
#include "cxComboBox.h"
#include "xpqdmSchedulingFormUnit_v_2_0.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVariant>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

using planner_save::TWeek;

namespace {

// Turns a week into one line of text so that a whole walk can be compared as a list of strings and
// a mismatch prints readably. The number is the raw zero-based one, so the week named "Неделя 02"
// reads "1 10.09.2025 14.09.2025" here.
QString weekText(const TWeek &W)
{
    return QStringLiteral("%1 %2 %3").arg(W.Number).arg(W.From.toString(QStringLiteral("dd.MM.yyyy")),
                                                        W.To.toString(QStringLiteral("dd.MM.yyyy")));
}

} // namespace

// Week 0 is the Monday-to-Sunday week that holds the first day of the school year, even when the
// year starts in the middle of it. The index counts the Mondays passed since then, not full spans
// of seven days from the start date.
TEST(PlannerSaveTexts, TheWeekIndexCountsMondayWeeksFromTheSchoolYearsStart)
{
    struct Case
    {
        QDate YearBegin;
        QDate Start;
        int Expected;
    };
    // The third case tells the two ways of counting apart: from Thursday 04.09 to Monday 08.09 is
    // four days, which divided by seven gives 0, but a Monday has been crossed, so the index is 1.
    // The fourth stays at 1 because 14.09 is the Sunday of that same week.
    const Case cases[] = {
        {QDate(2025, 9, 1), QDate(2025, 9, 10), 1},  // Monday start, Wednesday term
        {QDate(2025, 9, 4), QDate(2025, 9, 5), 0},   // Thursday start, Friday of its week
        {QDate(2025, 9, 4), QDate(2025, 9, 8), 1},   // the next Monday
        {QDate(2025, 9, 4), QDate(2025, 9, 14), 1},  // its Sunday
        {QDate(2025, 9, 4), QDate(2025, 9, 4), 0},   // the same day
        {QDate(2025, 9, 1), QDate(2025, 9, 15), 2},  // a Monday two weeks on
    };
    for (const Case &c : cases)
        EXPECT_EQ(planner_save::WeekIndex(c.YearBegin, c.Start), c.Expected)
            << c.YearBegin.toString().toStdString() << " " << c.Start.toString().toStdString();
}

// The zero-based number is raised by one and padded to two digits only when it becomes text. The
// same figure goes into the variant's name and the busy line, so the two must change together.
TEST(PlannerSaveTexts, TheVariantNameAndTheBusyLineOfAWeek)
{
    // Number 1 is shown as "02". The week runs from Wednesday to Sunday, as the first week of a
    // term does when the term starts after Monday; the texts show the cut dates, not the calendar
    // week's.
    const TWeek first{1, QDate(2025, 9, 10), QDate(2025, 9, 14)};
    EXPECT_EQ(planner_save::WeekVariantName(first), QStringLiteral("Неделя 02 (10.09.2025 - 14.09.2025)"));
    EXPECT_EQ(planner_save::WeekCaption(first), QStringLiteral("Формирование Нед. 02 (10.09.2025 - 14.09.2025)..."));
    EXPECT_EQ(planner_save::WeekNumberText(0), QStringLiteral("01"));
    EXPECT_EQ(planner_save::WeekNumberText(41), QStringLiteral("42"));
    // The order by start time is part of the contract: a pair's place in this list is its number
    // in the day, so its key is found by position. The status condition keeps out periods that are
    // not pairs of the year.
    EXPECT_EQ(planner_save::PeriodListSql(7102),
              QStringLiteral("select p.lid From periods p where p.s_year_id = 7102 and p.status = 1 order by starttime"));
    // The name is a string literal, whatever it holds.
    EXPECT_EQ(planner_save::WeekVariantInsert(first, 7102, 31),
              QStringLiteral("INSERT INTO qdm_schedule_variants (sh_var_name, s_year_id, sh_var_comments, "
                             "f_qdm_schedule_variants_master) VALUES ('Неделя 02 (10.09.2025 - 14.09.2025)', 7102, "
                             "'auto', 31) RETURNING sh_var_id"));
}

// Splitting must neither lose, repeat nor reorder a statement, and no statement gives no batch at
// all, not one empty batch.
TEST(PlannerSaveTexts, TheBatchesHoldTwentyFiveStatementsEachEndedByCrLf)
{
    struct Case
    {
        int Count;
        std::vector<int> Sizes;
    };
    // The sizes sit around the limit: 25 fills one batch with no empty one after it, 26 puts a
    // single statement into a second, and 51 gives two full batches and one of a single statement.
    const Case cases[] = {{0, {}}, {1, {1}}, {25, {25}}, {26, {25, 1}}, {51, {25, 25, 1}}};
    for (const Case &c : cases) {
        QStringList statements;
        // The statements differ from one another, so a swapped or repeated one shows in the joined
        // text below.
        for (int i = 0; i < c.Count; ++i)
            statements << QStringLiteral("S%1").arg(i);
        const QStringList batches = planner_save::Batches(statements, 25);
        std::vector<int> sizes;
        QString joined;
        for (const QString &b : batches) {
            // Counting terminators counts statements, because the texts S0, S1 and so on contain
            // none themselves. The last statement of a batch must have its own terminator too, or
            // this count would be one short.
            sizes.push_back(int(b.count(QStringLiteral(";\r\n"))));
            EXPECT_TRUE(b.endsWith(QStringLiteral(";\r\n"))) << c.Count;
            joined += b;
        }
        EXPECT_EQ(sizes, c.Sizes) << c.Count;
        // The batches put end to end must equal the whole list with its terminators. The empty
        // list needs its own branch: joining nothing and adding the final terminator would expect
        // a lone ";\r\n" where there is no batch.
        EXPECT_EQ(joined, statements.isEmpty() ? QString() : statements.join(QStringLiteral(";\r\n")) + QStringLiteral(";\r\n"))
            << c.Count;
    }
}

// The key that comes back as text from an insert is used as a reference by the rows written after
// it, so a text that isn't a usable key has to stop the save by throwing. Zero and negative
// numbers are refused although they are integers.
TEST(PlannerSaveTexts, AReturnedKeyMustBeAPositiveInteger)
{
    EXPECT_EQ(planner_save::ReturnedKey(QStringLiteral("42"), QStringLiteral("q")), 42);
    for (const char *bad : {"", "0", "-3", "abc", "1.5"})
        EXPECT_ANY_THROW(planner_save::ReturnedKey(QString::fromLatin1(bad), QStringLiteral("q"))) << bad;
}

namespace {

// Courses with and without a title; teacher 9302 has two cathedra rows (the
// smaller cpid is the first), 9301 one.
const char *const WalkFixture = R"SQL(
DELETE FROM qdm_schedule; DELETE FROM courses; DELETE FROM cathedra_personnel;
INSERT INTO courses (cid, title, alias) VALUES (7801, 'Тактика', 'Такт.'), (7802, NULL, 'Ист.');
INSERT INTO cathedra_personnel (cpid, cid, mid) VALUES (9405, 15, 9302), (9403, 13, 9302), (9404, 14, 9301);
)SQL";

// A term from Wednesday 10.09.2025 to Sunday 21.09.2025, four pairs a day;
// task rows: group 7301, then three groups sharing a stream lesson.
struct WalkWorld
{
    // Sets up four task rows and a grid for them. The default term has 12 days of 4 pairs, so each
    // row has 48 slots, and a slot is the zero-based day times 4 plus the zero-based pair: Monday
    // 15.09, pair 1, is 5 * 4 + 0 = 20.
    explicit WalkWorld(const QDate &End = QDate(2025, 9, 21))
        : model(std::make_unique<TxpSchedulePlannerInitial>(TDateTime(xp::plannerDayOf(QDate(2025, 9, 10))),
                                                            TDateTime(xp::plannerDayOf(End)), 4))
    {
        // The order in which the tasks are created fixes the row numbers the tests use: 7301
        // becomes row 0, and 7302, 7303 and 7304 become rows 1 to 3.
        TxpSchedulePlannerInitialTask *own = model->GetOrAddGroupTask(7301, 7301);
        for (int g : {7302, 7303, 7304})
            model->GetOrAddGroupTask(g, g);
        // Course 7801 and pair type 1 come back in the saved rows as cid and pair_type_id. A
        // lesson of this theme takes two pairs, so the tests fill two neighbouring slots for it.
        twoPairs = own->GetOrAddWork(8101, 7801, 1, 0)->GetOrAddTheme(1);
        twoPairs->SetPairsPerLesson(2);
        twoPairs->SetPairs(2);
        twoPairs->OrgId = 11;
        // The text's last id comes first in the list.
        twoPairs->SetTeachers(QStringLiteral("9301,9302"));
        // The theme's own room differs on purpose from 9313, which the slot walk test puts into
        // the slots, so the saved row shows which of the two was used.
        twoPairs->SetRooms(QStringLiteral("9311"));
        // This theme is left without teachers and rooms, which makes the walk write empty arrays
        // and no cathedra. Its course has no title, only an alias.
        bare = own->GetOrAddWork(8102, 7802, 2, 0)->GetOrAddTheme(2);
        bare->SetPairs(1);
        bare->OrgId = 12;
        // The theme hangs on the task of 7302 alone. The other two groups get the lesson only
        // through grid cells that point to the same theme, so the group of a saved row has to come
        // from the grid's row and not from the theme's task.
        stream = model->Tasks()[1]->GetOrAddWork(8103, 7801, 1, 0)->GetOrAddTheme(3);
        stream->SetPairs(1);
        stream->OrgId = 13;
        stream->SetTeachers(QStringLiteral("9301"));
        stream->SetRooms(QStringLiteral("9312"));
        // No theme names this room, so it has to be added by hand; otherwise put would have no
        // index for it.
        model->Repository().Rooms.Add(9313);
        model->Repository().Complete();
        // The grid has one line per task and one cell per slot. It is sized last, when the tasks
        // exist and the repository is complete.
        grid.assign(model->Tasks().size(), std::size_t(model->Repository().SlotsCount()));
    }
    // Fills one cell as the planner's result would. Cells hold rooms as repository indexes, not as
    // ids, so each id is looked up first and must already be known to the repository. Row and Slot
    // are used as subscripts with no check.
    void put(int Row, int Slot, const TxpScedulePlannerInitialWorkTheme *Theme, std::vector<int> RoomIds)
    {
        std::vector<std::int32_t> rooms;
        for (int id : RoomIds)
            rooms.push_back(model->Repository().Rooms.IndexOf(id));
        grid.Set(grid[std::size_t(Row)][Slot], Theme, rooms);
    }
    std::unique_ptr<TxpSchedulePlannerInitial> model;
    TxpSchedulePlannerFullSchedule grid;
    // These three point into the model and are not owned here; they are good for as long as the
    // model is.
    TxpScedulePlannerInitialWorkTheme *twoPairs = nullptr;
    TxpScedulePlannerInitialWorkTheme *bare = nullptr;
    TxpScedulePlannerInitialWorkTheme *stream = nullptr;
};

// Keys of the periods by pair number: pair 1 is 501 and pair 3 is 503. There are four because the
// model's day has four pairs.
const std::vector<int> WalkPeriods{501, 502, 503, 504};

} // namespace

// Base of the tests that need the database. Those of the walk and the report build a model by
// hand; the whole step has its own class further down, which adds the wizard's data to this one.
class PlannerSave : public xp::testing::ModuleTest
{
protected:
    // An error of the server comes back as text and is empty on success. The assertion leaves only
    // this helper: after a failed statement the calling test is marked as failed but goes on with
    // its next line.
    void exec(const QString &Sql)
    {
        const QString error = db().errorOf(Sql);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
};

// Covers the cases that decide what a cell becomes: a lesson of several pairs, a blocked cell, a
// lesson shared by groups, and a theme with no teacher or room.
TEST_F(PlannerSave, TheSlotWalkWritesOneRowPerGroupSlotAndPairWithTheVariantOfItsWeek)
{
    exec(QString::fromUtf8(WalkFixture));
    WalkWorld world;
    // Wednesday 10.09, pairs 3 and 4: one lesson of two pairs, in a room
    // other than the theme's (the slot's own rooms count).
    world.put(0, 2, world.twoPairs, {9313});
    world.put(0, 3, world.twoPairs, {9313});
    // Only blocked: nothing is written.
    world.put(0, 10, world.model->BusyTheme(), {});
    // Monday 15.09, pair 1: a stream lesson in three rows.
    for (int row : {1, 2, 3})
        world.put(row, 20, world.stream, {9312});
    // Sunday 21.09, pair 2: no teacher, no room, a course without a title.
    world.put(0, 45, world.bare, {});

    QStringList weeks;
    // The expected total follows from the grid: 12 days of 4 pairs are 48 slots, each counted once
    // for itself and once for each of the 4 task rows, which makes 240 steps, empty cells
    // included.
    int steps = 0;
    // The walk gets the number of the term's first week, here 1, and asks the first callback for a
    // variant whenever a new week begins. The value returned goes into all rows of that week,
    // which is why a variant has to exist before the statements of its lessons are built.
    const QStringList statements = planner_save::SlotWalk(
        *world.model, world.grid, 1, WalkPeriods,
        [&weeks](const TWeek &W) {
            // The week is noted before the list's size is taken, so the first week gets variant
            // 601 and the second 602.
            weeks << weekText(W);
            return 600 + int(weeks.size());
        },
        [&steps] { ++steps; });
    // The first week starts with the term on Wednesday, not on its Monday, and the number goes on
    // from the one passed in.
    EXPECT_EQ(weeks, (QStringList{QStringLiteral("1 10.09.2025 14.09.2025"), QStringLiteral("2 15.09.2025 21.09.2025")}));
    // Once per slot and once per task row of each slot.
    EXPECT_EQ(steps, 48 * 5);
    // Two rows for the lesson of two pairs, three for the stream's groups and one for the bare
    // theme make six; the blocked cell adds nothing.
    ASSERT_EQ(statements.size(), 6);
    // The statements are run and not just compared as text, so the server checks their syntax,
    // column types and array literals.
    for (const QString &batch : planner_save::Batches(statements, 25))
        dm().ExecuteSQL(batch);
    // The teachers come out as 9302, 9301, and the cathedra is that of the first: 9302 has cpid
    // 9403 and 9405, the smaller gives 13. The untitled course falls back to its alias. Days count
    // from Monday as 1, so Sunday is 7. The null cathedra is turned into a word because concat_ws
    // would skip it and shift the columns. Ordering by sheid also shows that rows are written slot
    // by slot, then by group.
    EXPECT_EQ(scalar(QStringLiteral(
                  "SELECT string_agg(concat_ws('|', sh_var_id, title, cid, rid, gid, teacher_mid, coalesce(idcathedra::text, 'null'), "
                  "pair_type_id, period, f_organizations, day_of_week, xp_part), E'\\n' ORDER BY sheid) FROM qdm_schedule")),
              QStringLiteral("601|Тактика|7801|{9313}|7301|{9302,9301}|13|1|503|11|3|0\n"
                             "601|Тактика|7801|{9313}|7301|{9302,9301}|13|1|504|11|3|0\n"
                             "602|Тактика|7801|{9312}|7302|{9301}|14|1|501|13|1|0\n"
                             "602|Тактика|7801|{9312}|7303|{9301}|14|1|501|13|1|0\n"
                             "602|Тактика|7801|{9312}|7304|{9301}|14|1|501|13|1|0\n"
                             "602|Ист.|7802|{}|7301|{}|null|2|502|12|7|0"));
}

// Weeks are announced by the calendar, not by the lessons found, so a week without lessons still
// gets its variant.
TEST_F(PlannerSave, AWalkWithoutLessonsStillAsksForEveryWeekAndWritesNothing)
{
    // The term now ends on Wednesday 24.09, which opens a third week.
    WalkWorld world(QDate(2025, 9, 24));
    QStringList weeks;
    // The step callback is left out here, so the walk must work without one. Starting from 0 shows
    // that the numbers come from the argument and not from the dates.
    const QStringList statements = planner_save::SlotWalk(*world.model, world.grid, 0, WalkPeriods, [&weeks](const TWeek &W) {
        weeks << weekText(W);
        return 1;
    });
    // The last week is given up to its Sunday, 28.09, although the term was set to end on 24.09;
    // only the first week is cut.
    EXPECT_EQ(weeks, (QStringList{QStringLiteral("0 10.09.2025 14.09.2025"), QStringLiteral("1 15.09.2025 21.09.2025"),
                                  QStringLiteral("2 22.09.2025 28.09.2025")}));
    EXPECT_TRUE(statements.isEmpty());
    // No statements means no batch, so a caller looping over the batches sends nothing.
    EXPECT_TRUE(planner_save::Batches(statements, 25).isEmpty());
}

// A pair's key is taken by its place in the period list, so the list has to cover the whole day
// before the walk begins.
TEST_F(PlannerSave, AWalkRefusesAPeriodListShorterThanTheDay)
{
    WalkWorld world;
    // Slot 3 is the fourth pair of the first day, and a list of three periods has no key for it.
    world.put(0, 3, world.twoPairs, {9311});
    int weeks = 0;
    try {
        // The callback counts its calls. In a real save each call would insert a variant, so the
        // count staying at zero shows that the check comes before the first write.
        planner_save::SlotWalk(*world.model, world.grid, 0, {501, 502, 503}, [&weeks](const TWeek &) { return ++weeks; });
        ADD_FAILURE() << "the walk went on";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("В учебном году задано пар в день: 3, а нужно: 4."));
    }
    // No week was asked for: nothing of the save was sent.
    EXPECT_EQ(weeks, 0);
}

namespace {

// One group over a term from Wednesday 04.09 to Sunday 22.09.2030 in a school
// year from Sunday 01.09.2030 (the term starts in its second week); three
// pairs a day, stored out of their time order. The calendar covers the term
// with another process than the lessons', which leaves them every day. Lectures with a teacher who
// has two cathedra rows and a room, seminars with neither.
// The run's generator is seeded from the clock; 30 cycles without improvement
// before it stops place both themes for any seed (with 5, about one seed in 70
// ended before a seminar was placed).
const char *const SaveFixture = R"SQL(
DELETE FROM school_year; DELETE FROM terms; DELETE FROM periods; DELETE FROM groupname; DELETE FROM courses;
DELETE FROM curriculum_detail; DELETE FROM curriculum_course; DELETE FROM complex_thematic_planning;
DELETE FROM complex_thematic_planning_items; DELETE FROM eventtools; DELETE FROM processes; DELETE FROM rooms;
DELETE FROM schedule_groups; DELETE FROM schedule_rooms; DELETE FROM schedule_teachers; DELETE FROM schedule_calendar;
DELETE FROM schedule_calendar_dates; DELETE FROM training_facilites_objects_dist; DELETE FROM options;
DELETE FROM complex_thematic_planning_stream; DELETE FROM complex_thematic_planning_stream_items;
DELETE FROM complex_thematic_planning_stream_items_groups; DELETE FROM complex_thematic_planning_stream_groups;
DELETE FROM complex_thematic_planning_stream_organizations; DELETE FROM cathedra_personnel;
DELETE FROM qdm_schedule; DELETE FROM qdm_schedule_variants; DELETE FROM qdm_schedule_variants_master;
INSERT INTO school_year (xp_key, name, begdate) VALUES (7102, '2030-2031', '2030-09-01');
INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES (7205, 'Осенний семестр', 7102, '04.09.2030', '22.09.2030');
INSERT INTO periods (lid, name, s_year_id, starttime, stoptime, status, dopstatus) VALUES
  (7212, '2 пара', 7102, 640, 730, 1, 0), (7211, '1 пара', 7102, 540, 630, 1, 0), (7213, '3 пара', 7102, 740, 830, 1, 0),
  (7214, 'Окно', 7102, 600, 620, 0, 1);
INSERT INTO groupname (gid, cid, name, owner_gid) VALUES (7301, -1, 'ВТ-11', 0);
INSERT INTO courses (cid, title, alias) VALUES (7801, 'Тактика', 'Такт.');
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (7901, 1, 7801);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail) VALUES (8001, 'Тактика', 7901);
INSERT INTO processes (pid, name) VALUES (1, 'Теоретическое обучение'), (2, 'Выходной'), (3, 'Сессия');
INSERT INTO eventtools (typeid, typename, processtypeid, schedule_check, schedule_step_in_days) VALUES
  (1, 'Лекция', 1, 0, 0), (2, 'Семинар', 1, 0, 0);
INSERT INTO complex_thematic_planning (id_ctp, title, gid, id_curriculum_course, id_term, id_school_year, start_from_week) VALUES
  (8101, 'КТП Тактика', 7301, 8001, 7205, 7102, 0);
INSERT INTO complex_thematic_planning_items (id_ctpi, id_ctp, event_tools_id, mid, rid, oid, hours, hours_per_lesson, "order") VALUES
  (8201, 8101, 1, '{9301}', '{9311}', 11, 60, 2, 1), (8202, 8101, 2, '{}', '{}', 12, 40, 2, 2);
INSERT INTO rooms (rid, name, type, status) VALUES (9311, '101', 1, 1);
INSERT INTO schedule_calendar (id_si, term_id, status) VALUES (1, 7205, 1);
INSERT INTO schedule_calendar_dates (id_si, gid, process_id, date_from, date_to) VALUES (1, 7301, 3, '2030-09-04', '2030-09-22');
INSERT INTO cathedra_personnel (cpid, cid, mid) VALUES (9402, 32, 9301), (9401, 31, 9301);
INSERT INTO options (name, value) VALUES ('FxCount', convert_to('30', 'UTF8'));
)SQL";

// Every insert into the three tables notes its transaction and the text the
// client sent (a batch is one text).
const char *const SaveLog = R"SQL(
CREATE TABLE IF NOT EXISTS save_log (id serial, tx bigint, tbl text, q text);
DELETE FROM save_log;
CREATE OR REPLACE FUNCTION save_log_note() RETURNS trigger AS $$
BEGIN
  INSERT INTO save_log (tx, tbl, q) VALUES (txid_current(), TG_TABLE_NAME, current_query());
  RETURN NULL;
END $$ LANGUAGE plpgsql;
CREATE OR REPLACE FUNCTION save_fail() RETURNS trigger AS $$
BEGIN
  RAISE EXCEPTION 'сбой записи';
END $$ LANGUAGE plpgsql;
DROP TRIGGER IF EXISTS save_log_m ON qdm_schedule_variants_master;
DROP TRIGGER IF EXISTS save_log_v ON qdm_schedule_variants;
DROP TRIGGER IF EXISTS save_log_s ON qdm_schedule;
CREATE TRIGGER save_log_m AFTER INSERT ON qdm_schedule_variants_master FOR EACH ROW EXECUTE FUNCTION save_log_note();
CREATE TRIGGER save_log_v AFTER INSERT ON qdm_schedule_variants FOR EACH ROW EXECUTE FUNCTION save_log_note();
CREATE TRIGGER save_log_s AFTER INSERT ON qdm_schedule FOR EACH ROW EXECUTE FUNCTION save_log_note();
)SQL";

// Takes off the triggers but leaves the log table and both functions. The failure test relies on
// that: it runs this before each case and then attaches save_fail again. IF EXISTS lets it run
// whichever of the triggers are there.
const char *const SaveLogDrop = R"SQL(
DROP TRIGGER IF EXISTS save_log_m ON qdm_schedule_variants_master;
DROP TRIGGER IF EXISTS save_log_v ON qdm_schedule_variants;
DROP TRIGGER IF EXISTS save_log_s ON qdm_schedule;
DROP TRIGGER IF EXISTS save_fail_t ON qdm_schedule_variants;
DROP TRIGGER IF EXISTS save_fail_t ON qdm_schedule;
DROP TRIGGER IF EXISTS save_fail_t ON qdm_schedule_variants_master;
)SQL";

// The time the step sees as now. It ends up in the master row as "2030-09-01 08:30:15", so the
// saved text can be compared exactly.
QDateTime fixedNow()
{
    return QDateTime(QDate(2030, 9, 1), QTime(8, 30, 15));
}

} // namespace

namespace {

// Notes every line a visible busy window shows, from the window itself: a
// watcher on a timer misses lines under load.
class BusyTitles : public QObject
{
public:
    // A filter on the application sees the events of its objects before they do, so busy windows
    // that the step creates later are caught without the test holding a pointer to them.
    BusyTitles() { qApp->installEventFilter(this); }
    ~BusyTitles() override { qApp->removeEventFilter(this); }
    // The lines in the order they were shown, with immediate repeats left out.
    QStringList lines;

protected:
    // The first Show of a busy window starts the watch on it: its present title is taken at once
    // and later ones come through the signal.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        auto *busy = qobject_cast<TxpFindIndicatorForm *>(Watched);
        // A window that is hidden and shown again is not connected a second time.
        if (busy && Event->type() == QEvent::Show && !m_watched.contains(busy)) {
            m_watched << busy;
            // A title set before the window was shown gave no signal to this object, so it has to
            // be read here or the first line would be missing.
            note(busy->Title());
            // Passing this as the context ends the connection when the watcher is destroyed, even
            // if the window lives longer. Titles set while the window is hidden are left out,
            // since the user doesn't see them.
            connect(busy, &TxpFindIndicatorForm::TitleChanged, this, [this, busy](const QString &Text) {
                if (busy->isVisible())
                    note(Text);
            });
        }
        // The event is only watched. Returning true would keep the Show event from its window.
        return false;
    }

private:
    void note(const QString &Text)
    {
        // Compares with the last line only: one text set twice in a row counts once, but a line
        // that comes back after another is noted again.
        if (lines.isEmpty() || lines.last() != Text)
            lines << Text;
    }
    // A QPointer turns null when its window is destroyed. With plain pointers a new window placed
    // at the same address would pass for one already watched.
    QList<QPointer<TxpFindIndicatorForm>> m_watched;
};

} // namespace

// Runs step IV through the wizard's own button on a real database, with the time fixed, the
// inserts logged by triggers and the clash report answered by the test instead of a dialog.
class PlannerSaveStep : public PlannerSave
{
protected:
    // The base goes first because exec uses the connection it provides. The log's triggers need
    // the tables, and the clock is changed last, when the data is in place.
    void SetUp() override
    {
        PlannerSave::SetUp();
        exec(QString::fromUtf8(SaveFixture));
        exec(QString::fromUtf8(SaveLog));
        xp::setClock(&fixedNow);
    }
    // Undoes SetUp before the base ends the test: fixedNow must not stay in force, and no trigger
    // may stay on the three tables, or inserts by later tests would be logged or would fail.
    void TearDown() override
    {
        xp::setClock(nullptr);
        exec(QString::fromUtf8(SaveLogDrop));
        PlannerSave::TearDown();
    }
    // The wizard on the fixture's term, at step IV.
    std::unique_ptr<TxpqdmSchedulingForm_v_2_0> atStepFour()
    {
        auto f = std::make_unique<TxpqdmSchedulingForm_v_2_0>();
        f->show();
        QApplication::processEvents();
        // The year is chosen before the term because the fixture's term belongs to that year.
        // TermId then shows that the wizard took the choice over, and not just that the combo box
        // changed.
        EXPECT_TRUE(SelectComboByKey(f->school_year_cxComboBox, 7102));
        EXPECT_TRUE(SelectComboByKey(f->terms_cxComboBox, 7205));
        EXPECT_EQ(f->TermId, 7205);
        f->ThreadsCount = 2;
        // Replaces the modal report: it notes how it was asked and answers with reportAnswer, as
        // the user would. The lambda reads the test's fields, so the form must not outlive the
        // test.
        f->ClashReport = [this](const TxpSchedulePlannerInitial &Model, const std::vector<TxpSchedulePlannerFinding> &Found,
                                bool, TxpSchedulePlannerClashReportForm::TMode Mode) {
            reports.push_back(Mode);
            // Only the plans of the latest report are kept, while reports collects the modes of
            // all of them until a test clears it.
            reportedPlans.clear();
            // A finding with a negative Work is about no single work, for example a teacher's lack
            // of time, and so has no plan to name.
            for (const TxpSchedulePlannerFinding &x : Found)
                if (x.Work >= 0)
                    reportedPlans.push_back(Model.Works()[std::size_t(x.Work)]->PlanId());
            return reportAnswer;
        };
        f->e01_CheckGraph_Button->setEnabled(false);
        for (QPushButton *b : {f->e03_SetLessons_Button, f->e03_ShowResult_Button, f->e04_GetSchedule_Button})
            b->setEnabled(true);
        return f;
    }
    // Gives the enabled step buttons as one text in a fixed order, so a single comparison covers
    // all six: "V" means that V is enabled and the other five are not.
    static QString enabled(const TxpqdmSchedulingForm_v_2_0 &F)
    {
        QStringList out;
        const std::pair<const char *, QPushButton *> buttons[] = {
            {"I", F.e01_CheckGraph_Button},    {"II", F.e02_CheckKTP_Button},    {"III", F.e03_SetLessons_Button},
            {"show", F.e03_ShowResult_Button}, {"IV", F.e04_GetSchedule_Button}, {"V", F.e05_CheckSchedule_Button}};
        for (const auto &b : buttons)
            if (b.second->isEnabled())
                out << QString::fromLatin1(b.first);
        return out.join(u' ');
    }
    // Looks at the class name alone and not at visibility, so a busy window that was merely hidden
    // still counts as left. The tests thereby require that it is destroyed.
    static bool busyWindowLeft()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->metaObject()->className() == QByteArray("TxpFindIndicatorForm"))
                return true;
        return false;
    }
    // Counts the whole table. The numbers can be exact because the fixture empties these tables
    // first. The name goes into the SQL as it is, so it must be a table name written in the test.
    int count(const char *Table) { return scalar(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(Table)).toInt(); }
    // The clash reports asked for, the plans their findings name, and the answer given.
    std::vector<TxpSchedulePlannerClashReportForm::TMode> reports;
    std::vector<int> reportedPlans;
    // By default the report is answered with yes, so a run with findings still goes on to the
    // save.
    bool reportAnswer = true;
};

// Follows one successful save from the user's side, then in the tables, then in the log of what
// was sent.
TEST_F(PlannerSaveStep, StepFourSavesOneVariantPerWeekUnderOneRecordInOneTransaction)
{
    auto f = atStepFour();
    // The busy windows' lines, as they change.
    BusyTitles titles;
    // The step is finished when click returns, so the checks below need no waiting.
    f->e04_GetSchedule_Button->click();
    // The lines before this one belong to the run and are cut off. The weeks start at 02 because
    // the school year begins on Sunday 01.09.2030: that day closes week 0, and Wednesday 04.09
    // falls into week 1.
    EXPECT_EQ(titles.lines.mid(titles.lines.indexOf(QStringLiteral("Обработка результата..."))),
              (QStringList{QStringLiteral("Обработка результата..."),
                           QStringLiteral("Формирование Нед. 02 (04.09.2030 - 08.09.2030)..."),
                           QStringLiteral("Формирование Нед. 03 (09.09.2030 - 15.09.2030)..."),
                           QStringLiteral("Формирование Нед. 04 (16.09.2030 - 22.09.2030)..."),
                           QStringLiteral("Сохранение результата...")}));
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.calls().at(0).operation, QStringLiteral("ShowInformation"));
    EXPECT_EQ(m_dialogs.calls().at(0).texts.join(u'|'), QStringLiteral("Вариант расписания составлен."));
    EXPECT_EQ(enabled(*f), QStringLiteral("V"));
    // The focus moves to the next step's button, so the user can go on from the keyboard.
    EXPECT_EQ(f->focusWidget(), f->e05_CheckSchedule_Button);
    EXPECT_TRUE(f->isEnabled());
    // The step has to let go of its planner at the end; the failure test requires the same after a
    // save that broke off.
    EXPECT_EQ(f->Planner, nullptr);
    EXPECT_FALSE(busyWindowLeft());

    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(f_terms || ' ' || gen_timestamp, ',') FROM qdm_schedule_variants_master")),
              QStringLiteral("7205 2030-09-01 08:30:15"));
    // The key comes from a sequence that earlier saves have moved on, so it is read back and not
    // assumed.
    const QString master = scalar(QStringLiteral("SELECT f_qdm_schedule_variants_master FROM qdm_schedule_variants_master"));
    // All the weeks must carry the same master key. One arg call is enough for the three lines,
    // since it replaces each occurrence of %1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('|', sh_var_name, s_year_id, sh_var_comments, "
                                    "f_qdm_schedule_variants_master), E'\\n' ORDER BY sh_var_id) FROM qdm_schedule_variants")),
              QStringLiteral("Неделя 02 (04.09.2030 - 08.09.2030)|7102|auto|%1\n"
                             "Неделя 03 (09.09.2030 - 15.09.2030)|7102|auto|%1\n"
                             "Неделя 04 (16.09.2030 - 22.09.2030)|7102|auto|%1")
                  .arg(master));
    // What the form remembers is the variant of the last week, not the first and not the master
    // record.
    EXPECT_EQ(f->SavedVariantId,
              scalar(QStringLiteral("SELECT sh_var_id FROM qdm_schedule_variants WHERE sh_var_name LIKE 'Неделя 04%'")));

    // One row per placed pair, each in a variant of this save, on a pair of
    // the year, with the values of its theme.
    const int rows = count("qdm_schedule");
    // With a single group each placed pair makes one row, so the count from the planner's own
    // fitness must match the table. A difference means that the walk lost or doubled a pair.
    EXPECT_EQ(rows, f->BestFitness.PlacedPairs);
    // The plans ask for 60 and 40 hours at two hours a pair, which is 50 pairs for the 19 * 3 = 57
    // slots of the term. Even a run that places fewer has to leave more than one batch for the
    // checks below.
    ASSERT_GT(rows, 25) << "the fixture must give at least two batches ";
    // DISTINCT folds the rows to one line per combination of values, so exactly two lines mean
    // that the rows of one kind agree in all these columns. Cathedra 31 belongs to the smaller
    // cpid, 9401, although the fixture inserts it second.
    EXPECT_EQ(scalar(QStringLiteral(
                  "SELECT string_agg(r, E'\\n' ORDER BY k) FROM (SELECT DISTINCT pair_type_id AS k, "
                  "concat_ws('|', title, cid, rid, gid, teacher_mid, coalesce(idcathedra::text, 'null'), "
                  "pair_type_id, f_organizations, xp_part) AS r FROM qdm_schedule s "
                  "JOIN qdm_schedule_variants v ON v.sh_var_id = s.sh_var_id AND v.f_qdm_schedule_variants_master = %1 "
                  "WHERE s.period IN (7211, 7212, 7213) AND s.day_of_week BETWEEN 1 AND 7) d")
                  .arg(master)),
              QStringLiteral("Тактика|7801|{9311}|7301|{9301}|31|1|11|0\nТактика|7801|{}|7301|{}|null|2|12|0"));

    // The statements: the master row, the weeks one by one, then the
    // lessons in texts of 25; all in one transaction.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(DISTINCT tx) FROM save_log")), QStringLiteral("1"));
    // Rows that came from one client text share q, so each group is one text sent and its smallest
    // id gives its place. The variants stay three groups because their names differ, which shows
    // that they were sent one at a time: each returns a key that the lessons need.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(tbl, ',' ORDER BY id) FROM (SELECT min(id) AS id, tbl FROM save_log "
                                    "GROUP BY tbl, q) s WHERE tbl <> 'qdm_schedule'")),
              QStringLiteral("qdm_schedule_variants_master,qdm_schedule_variants,qdm_schedule_variants,qdm_schedule_variants"));
    QStringList expectedBatches;
    // Builds the batch sizes from the real number of rows, which depends on the run: 50 rows give
    // "25,25" and 48 give "25,23".
    for (int left = rows; left > 0; left -= 25)
        expectedBatches << QString::number(std::min(left, 25));
    // The trigger notes current_query(), the full text the client sent, so the inserts of one
    // batch fall into one group and the group's count is the batch's size.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(n::text, ',' ORDER BY first) FROM (SELECT min(id) AS first, count(*) AS n "
                                    "FROM save_log WHERE tbl = 'qdm_schedule' GROUP BY q) b")),
              expectedBatches.join(u','));
    EXPECT_EQ(scalar(QStringLiteral("SELECT bool_and(q LIKE 'INSERT INTO qdm_schedule (%') FROM save_log WHERE tbl = 'qdm_schedule'")),
              QStringLiteral("t"));
}

// Breaks the save at three points and expects the same end each time: no rows, a connection that
// still works, and the form's earlier results kept.
TEST_F(PlannerSaveStep, AFailedSaveLeavesNothingAndTheConnectionUsable)
{
    struct Case
    {
        const char *Name;
        const char *Trigger;
        bool Report; // the save's own box with the statement; else the application's
    };
    // The first case fails after the master row and two variants are in, the second after all the
    // variants. The third uses a deferred constraint trigger, which fires at COMMIT: each
    // statement succeeds and the transaction fails at its very end.
    const Case cases[] = {
        {"the third week's variant",
         "CREATE TRIGGER save_fail_t BEFORE INSERT ON qdm_schedule_variants FOR EACH ROW "
         "WHEN (NEW.sh_var_name LIKE 'Неделя 04%') EXECUTE FUNCTION save_fail()",
         true},
        {"a lesson batch",
         "CREATE TRIGGER save_fail_t BEFORE INSERT ON qdm_schedule FOR EACH ROW EXECUTE FUNCTION save_fail()", false},
        {"the commit",
         "CREATE CONSTRAINT TRIGGER save_fail_t AFTER INSERT ON qdm_schedule_variants_master DEFERRABLE INITIALLY DEFERRED "
         "FOR EACH ROW EXECUTE FUNCTION save_fail()",
         false},
    };
    for (const Case &c : cases) {
        // Removes the trigger of the case before, or two of them would be active. It also ends the
        // logging, which this test doesn't use.
        exec(QString::fromUtf8(SaveLogDrop));
        exec(QString::fromUtf8(c.Trigger));
        auto f = atStepFour();
        // Stands for the result of an earlier save. It must still be there after the failure,
        // since the new save produced nothing to replace it.
        f->SavedVariantId = QStringLiteral("77");
        // Stream results are put in by hand for the same reason: a failed save must not drop them.
        f->StreamGroupSchedules = std::make_unique<std::map<int, TxpSchedulePlannerGroupSchedule>>();
        f->StreamGroupsModel = std::make_unique<TxpSchedulePlannerInitial>(TDateTime(xp::plannerDayOf(QDate(2030, 9, 4))),
                                                                           TDateTime(xp::plannerDayOf(QDate(2030, 9, 22))), 3);
        // Kept only to compare addresses later: the map must be the same object, not an equal one
        // built anew.
        const auto *schedules = f->StreamGroupSchedules.get();
        // The dialog log goes on growing through the cases, so each one counts from its own start.
        const qsizetype before = m_dialogs.calls().size();
        f->e04_GetSchedule_Button->click();
        ASSERT_EQ(m_dialogs.calls().size(), before + 1) << c.Name;
        const xp::testing::DialogCall &box = m_dialogs.calls().last();
        if (c.Report) {
            EXPECT_EQ(box.operation, QStringLiteral("ShowErrorReport")) << c.Name;
            // The master row has been rolled back, but a sequence doesn't go back with its
            // transaction, so its last value is still the key that the failed save put into the
            // statement.
            const QString master = scalar(QStringLiteral("SELECT last_value FROM qdm_schedule_variants_master_f_qdm_schedule_variants_master_seq"));
            const QString statement = QStringLiteral("INSERT INTO qdm_schedule_variants (sh_var_name, s_year_id, sh_var_comments, "
                                                     "f_qdm_schedule_variants_master) VALUES ('Неделя 04 (16.09.2030 - 22.09.2030)', "
                                                     "7102, 'auto', %1) RETURNING sh_var_id")
                                          .arg(master);
            const QString text = box.texts.join(u'|');
            // The box has to quote the very statement that failed. Only the beginning is compared
            // exactly, because the rest is the error text that comes from the server.
            EXPECT_TRUE(text.startsWith(QStringLiteral("При исполнении запроса:\r\n\r\n") + statement
                                        + QStringLiteral("\r\n\r\nвозникла ошибка:\r\n\r\n")))
                << c.Name << " " << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("сбой записи"))) << c.Name;
        } else {
            // The application's box: the failure, not the save's own text.
            const QString text = box.texts.join(u'|');
            EXPECT_FALSE(text.startsWith(QStringLiteral("При исполнении запроса:"))) << c.Name;
            EXPECT_TRUE(text.contains(QStringLiteral("сбой записи"))) << c.Name << " " << text.toStdString();
        }
        // The master row had been inserted in all three cases before the failure, so an empty
        // table here shows a rollback and not merely a save that stopped early.
        EXPECT_EQ(count("qdm_schedule_variants_master"), 0) << c.Name;
        EXPECT_EQ(count("qdm_schedule_variants"), 0) << c.Name;
        EXPECT_EQ(count("qdm_schedule"), 0) << c.Name;
        // No aborted transaction left on the client's connection.
        QVariant one;
        // In a transaction that has failed, PostgreSQL refuses further commands until it is rolled
        // back, so even this query would give an error if the save had left one open.
        dm().GetValueFromSQL(one, QStringLiteral("SELECT 1"));
        EXPECT_EQ(one.toInt(), 1) << c.Name;
        // Tries a writing statement too. The false condition keeps it from adding a row that would
        // spoil the counts of the next case.
        dm().ExecuteSQL(QStringLiteral("INSERT INTO qdm_schedule (sh_var_id) SELECT 1 WHERE false"));
        // Buttons III and show were enabled before the click and are off now; IV stays on, so the
        // step can be tried again.
        EXPECT_EQ(enabled(*f), QStringLiteral("IV")) << c.Name;
        EXPECT_EQ(f->SavedVariantId, QStringLiteral("77")) << c.Name;
        EXPECT_EQ(f->StreamGroupSchedules.get(), schedules) << c.Name;
        EXPECT_TRUE(f->StreamGroupsModel) << c.Name;
        EXPECT_TRUE(f->isEnabled()) << c.Name;
        EXPECT_EQ(f->Planner, nullptr) << c.Name;
        EXPECT_FALSE(busyWindowLeft()) << c.Name;
    }
}

// The same check as in the walk's own test, now through the wizard, where it must come before the
// first insert.
TEST_F(PlannerSaveStep, APeriodListShorterThanTheDayIsRefusedBeforeAnythingIsSent)
{
    // The wizard has to be opened before the update: it has then taken over a day of three pairs,
    // while the save reads the period list afresh and finds two.
    auto f = atStepFour();
    // Two pairs of the year left for the day of three the wizard read with the term.
    exec(QStringLiteral("UPDATE periods SET status = 0 WHERE lid = 7213"));
    // is_called is read along with last_value because a new sequence and one that has given out
    // its first key both show the same last value.
    const QString sequence = QStringLiteral("SELECT last_value || '/' || is_called FROM "
                                            "qdm_schedule_variants_master_f_qdm_schedule_variants_master_seq");
    const QString keys = scalar(sequence);
    const qsizetype before = m_dialogs.calls().size();
    f->e04_GetSchedule_Button->click();
    // One box is expected and it must name both figures, the pairs the year has and those the day
    // needs.
    ASSERT_EQ(m_dialogs.calls().size(), before + 1);
    EXPECT_TRUE(m_dialogs.calls().last().texts.join(u'|').contains(
        QStringLiteral("В учебном году задано пар в день: 2, а нужно: 3.")))
        << m_dialogs.calls().last().texts.join(u'|').toStdString();
    // No master row was tried: its key is still unused.
    EXPECT_EQ(scalar(sequence), keys);
    EXPECT_EQ(count("qdm_schedule_variants_master"), 0);
    EXPECT_EQ(enabled(*f), QStringLiteral("IV"));
    EXPECT_FALSE(busyWindowLeft());
}

// Unlike a failure, a broken restriction leaves the choice to the user: the report comes after the
// run and the answer decides whether the save happens.
TEST_F(PlannerSaveStep, APlanThatBreaksAHardRestrictionIsSavedOnlyWhenTheUserSaysSo)
{
    // A second plan that starts after the term: its pairs can never be
    // placed. Its lectures join the work of the same course and kind.
    exec(QStringLiteral("INSERT INTO complex_thematic_planning (id_ctp, title, gid, id_curriculum_course, id_term, "
                        "id_school_year, start_from_week) VALUES (8102, 'КТП поздний', 7301, 8001, 7205, 7102, 5);"
                        "INSERT INTO complex_thematic_planning_items (id_ctpi, id_ctp, event_tools_id, mid, rid, oid, hours, "
                        "hours_per_lesson, \"order\") VALUES (8203, 8102, 1, '{9301}', '{9311}', 13, 4, 2, 1)"));
    // Declining comes first on purpose. It must leave the tables empty, so the second pass can
    // expect exactly one master row; the other way round, the row saved first would spoil the
    // zero.
    for (const bool save : {false, true}) {
        reports.clear();
        reportAnswer = save;
        auto f = atStepFour();
        const qsizetype before = m_dialogs.calls().size();
        f->e04_GetSchedule_Button->click();
        // One question, asked after the run. No AskRun comes before it, so the check made ahead of
        // the run found nothing to ask about.
        EXPECT_EQ(reports, (std::vector<TxpSchedulePlannerClashReportForm::TMode>{
                               TxpSchedulePlannerClashReportForm::TMode::AskSave}))
            << save;
        // The finding names plan 8101 and not the late 8102, because the late lectures were joined
        // to the work that the first plan had created.
        EXPECT_NE(std::find(reportedPlans.begin(), reportedPlans.end(), 8101), reportedPlans.end()) << save;
        EXPECT_EQ(count("qdm_schedule_variants_master"), save ? 1 : 0) << save;
        EXPECT_EQ(enabled(*f), save ? QStringLiteral("V") : QStringLiteral("IV")) << save;
        // Saving adds the one message that the variant is ready; declining closes the step without
        // a box.
        EXPECT_EQ(m_dialogs.calls().size(), before + (save ? 1 : 0)) << save;
        EXPECT_TRUE(f->isEnabled()) << save;
        EXPECT_FALSE(busyWindowLeft()) << save;
    }
}

// When the check before the run already shows a shortage, the user is asked before any time is
// spent on the search, and a no ends the step there.
TEST_F(PlannerSaveStep, ACertainShortfallIsShownBeforeTheRunAndDecliningEndsTheStep)
{
    // The lecturer may teach at no pair of the term.
    exec(QStringLiteral("INSERT INTO schedule_teachers (term_id, mid, day_of_week, period_id, begin_date, end_date) VALUES "
                        "(7205, 9301, '{1,2,3,4,5,6,7}', '{7211,7212,7213}', '2030-09-04', '2030-09-22')"));
    reportAnswer = false;
    auto f = atStepFour();
    f->e04_GetSchedule_Button->click();
    EXPECT_EQ(reports, (std::vector<TxpSchedulePlannerClashReportForm::TMode>{TxpSchedulePlannerClashReportForm::TMode::AskRun}));
    // The report was asked for but names no plan: the shortage concerns the lecturer, not one
    // work.
    EXPECT_EQ(reportedPlans, std::vector<int>());
    // No run, no box, nothing saved; step IV can be tried again.
    EXPECT_EQ(f->BestFitness.Penalty, -1);
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(count("qdm_schedule_variants_master"), 0);
    EXPECT_EQ(enabled(*f), QStringLiteral("IV"));
    EXPECT_TRUE(f->isEnabled());
}

// The counterpart of the two tests above: with nothing to report the step goes straight to the
// save.
TEST_F(PlannerSaveStep, APlanThatKeepsEveryRestrictionShowsNoReport)
{
    // Four hours for each of the two items are two pairs each, four in all for a term of 57 slots,
    // so everything fits. The update comes before the wizard is opened, so the plans are read with
    // the new hours.
    exec(QStringLiteral("UPDATE complex_thematic_planning_items SET hours = 4"));
    auto f = atStepFour();
    f->e04_GetSchedule_Button->click();
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(count("qdm_schedule"), 4);
    EXPECT_EQ(enabled(*f), QStringLiteral("V"));
}

namespace {

// Gives names to the ids used in the report tests. Course 100 has no alias and is shown by its
// title, 110 has one and is shown by that, so both ways appear in the expected lines.
const char *const NamesFixture = R"SQL(
DELETE FROM groupname; DELETE FROM people; DELETE FROM rooms; DELETE FROM courses; DELETE FROM eventtools;
INSERT INTO groupname (gid, cid, name, owner_gid) VALUES (10, -1, 'ВТ-11', 0), (11, -1, 'ВТ-12', 0), (12, -1, 'ВТ-13', 0);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (500, 'Иванов', 'Пётр', 'Ильич');
INSERT INTO rooms (rid, name, type, status) VALUES (300, '101', 1, 1);
INSERT INTO courses (cid, title, alias) VALUES (100, 'Тактика', NULL), (110, 'История', 'Ист.');
INSERT INTO eventtools (typeid, typename, processtypeid) VALUES (1, 'Лекция', 1);
)SQL";

} // namespace

// Joins findings from before and after a run in one report, then checks the text, the list, the
// clipboard and the modal question.
TEST_F(PlannerSave, TheReportListsTheFindingsByKindWithTheirNamesAndCopiesThem)
{
    exec(QString::fromUtf8(NamesFixture));
    planner_test::World world;
    // Group 10: its lecturer may teach on Monday pair 1 only, where the
    // group's plan wants him; groups 11 and 12 share him and room 300 on
    // Wednesday pair 2.
    planner_test::World::theme(world.work(10, 100), 1, 2, 1, "", "500");
    planner_test::World::theme(world.work(11, 110), 2, 1, 1, "300", "500");
    planner_test::World::theme(world.work(12, 110), 3, 1, 1, "300", "500");
    world.complete();
    // Together with the three calls after it this blocks all but Monday pair 1 in the 14 days from
    // date(0) to date(13). Two pairs are left, while the three themes need 2 + 1 + 1 = 4, which
    // gives the figures of the first finding.
    for (int day = 2; day <= 7; ++day)
        for (int pair = 1; pair <= 4; ++pair)
            world.model->TeachersBusy().AddBusy(500, world.date(0), world.date(13), day, pair);
    world.model->TeachersBusy().AddBusy(500, world.date(0), world.date(13), 1, 2);
    world.model->TeachersBusy().AddBusy(500, world.date(0), world.date(13), 1, 3);
    world.model->TeachersBusy().AddBusy(500, world.date(0), world.date(13), 1, 4);
    // PreCheck looks only at the model; RunFindings further down needs a finished individual. Both
    // kinds go into one list, as the form takes them.
    std::vector<TxpSchedulePlannerFinding> findings = TxpSchedulePlannerDiagnosis(*world.model).PreCheck();
    TxpSchedulePlannerIndividual best(*world.model, nullptr, 1);
    // One set of genes per theme, in the order the themes were added. Tuesday pair 1 and Wednesday
    // pair 2 are both blocked for the lecturer, so none of the three themes can be placed and each
    // gets its own line.
    best.Genes = {planner_test::genes({{planner_test::Tue, 1}}), planner_test::genes({{planner_test::Wed, 2}}),
                  planner_test::genes({{planner_test::Wed, 2}})};
    for (TxpSchedulePlannerFinding &f : TxpSchedulePlannerDiagnosis(*world.model).RunFindings(best))
        findings.push_back(std::move(f));

    // The false says that the tasks are groups; the stream tests below pass true and get lines
    // that begin with the stream instead.
    TxpSchedulePlannerClashReportForm form(nullptr, *world.model, findings, false,
                                           TxpSchedulePlannerClashReportForm::TMode::AskSave);
    // Each kind has its heading once and its findings indented below. The shortage of time stands
    // before the pairs that were not placed.
    const QStringList expected{
        QStringLiteral("Не хватает времени преподавателей:"),
        QStringLiteral("  преподаватель Иванов П.И.: нужно пар 4, его ограничения оставляют 2."),
        QStringLiteral("Не расставлены пары:"),
        QStringLiteral("  группа ВТ-11, Тактика, Лекция: не расставлено пар 2; причины: ограничение преподавателя Иванов П.И. — 2; "
                       "до конца периода не осталось времени по недельной схеме — 1."),
        QStringLiteral("  группа ВТ-12, Ист., Лекция: не расставлено пар 1; причины: ограничение преподавателя Иванов П.И. — 2; "
                       "до конца периода не осталось времени по недельной схеме — 1."),
        QStringLiteral("  группа ВТ-13, Ист., Лекция: не расставлено пар 1; причины: ограничение преподавателя Иванов П.И. — 2; "
                       "до конца периода не осталось времени по недельной схеме — 1."),
    };
    EXPECT_EQ(form.Lines(), expected);
    // The list widget shows one item per line, headings included, so it has as many items as there
    // are lines.
    EXPECT_EQ(form.FindingsList->count(), expected.size());
    form.CopyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text(), expected.join(QStringLiteral("\r\n")));

    // Asked modally: declining gives false.
    xp::testing::ModalDriver driver;
    // The answer has to be arranged before Ask is called, since the modal dialog doesn't return
    // until a button is pressed.
    driver.press(QStringLiteral("Не сохранять"));
    EXPECT_FALSE(TxpSchedulePlannerClashReportForm::Ask(nullptr, *world.model, findings, false,
                                                        TxpSchedulePlannerClashReportForm::TMode::AskSave));
    ASSERT_EQ(driver.seen().size(), 1);
    // The captions belong to the AskSave mode; the copy button is there as well, beside the two
    // answers.
    EXPECT_EQ(driver.seen().at(0).buttons, (QStringList{QStringLiteral("Копировать"), QStringLiteral("Сохранить"),
                                                         QStringLiteral("Не сохранять")}));
}

// A name with a percent sign and a digit is shown as stored, the figures
// of the line in their own places.
TEST_F(PlannerSave, ReportLinesKeepNamesWithPercentDigits)
{
    exec(QString::fromUtf8(NamesFixture));
    exec(QStringLiteral("DELETE FROM complex_thematic_planning_stream;"
                        "INSERT INTO complex_thematic_planning_stream (id_ctps, title, id_term) VALUES (100, 'Поток %1 (%2)', 1)"));
    planner_test::World world;
    planner_test::World::theme(world.work(100, 100), 1, 2, 1, "", "500");
    world.complete();
    // The lecturer is blocked at the very pair that the gene below asks for, so the theme stays
    // unplaced and the report has a line to show.
    world.model->TeachersBusy().AddBusy(500, world.date(0), world.date(13), 1, 1);
    TxpSchedulePlannerIndividual best(*world.model, nullptr, 1);
    best.Genes = {planner_test::genes({{planner_test::Mon, 1}})};
    const std::vector<TxpSchedulePlannerFinding> findings = TxpSchedulePlannerDiagnosis(*world.model).RunFindings(best);
    TxpSchedulePlannerClashReportForm form(nullptr, *world.model, findings, true, TxpSchedulePlannerClashReportForm::TMode::Inform);
    // The stream's title holds %1 and %2 itself. If the line were filled by chained arg calls, the
    // figures that follow would land inside the name; here it has to come out as stored.
    EXPECT_EQ(form.Lines(),
              (QStringList{QStringLiteral("Не расставлены пары:"),
                           QStringLiteral("  поток «Поток %1 (%2)», Лекция: не расставлено пар 2; причины: ограничение "
                                          "преподавателя Иванов П.И. — 2; до конца периода не осталось времени по недельной "
                                          "схеме — 1.")}));
}

TEST_F(PlannerSave, AStreamsReportNamesTheStreamOnceAndNoCourse)
{
    exec(QString::fromUtf8(NamesFixture));
    // The stream gets id 100, which is also the id of a course in the fixture. A lookup of the
    // course by this key would find a title, so its absence from the expected line shows that no
    // course is named for a stream.
    exec(QStringLiteral("DELETE FROM complex_thematic_planning_stream;"
                        "INSERT INTO complex_thematic_planning_stream (id_ctps, title, id_term) VALUES (100, 'Поток лекций', 1)"));
    // A streams model keys its task and its work by the stream.
    planner_test::World world;
    planner_test::World::theme(world.work(100, 100), 1, 2, 1, "", "500");
    world.complete();
    world.model->TeachersBusy().AddBusy(500, world.date(0), world.date(13), 1, 1);
    TxpSchedulePlannerIndividual best(*world.model, nullptr, 1);
    best.Genes = {planner_test::genes({{planner_test::Mon, 1}})};
    const std::vector<TxpSchedulePlannerFinding> findings = TxpSchedulePlannerDiagnosis(*world.model).RunFindings(best);
    // Inform mode only shows the findings. The form is never opened here, so the button check
    // below uses isVisibleTo, which tells whether the button would appear with the form; isVisible
    // would be false for any button of a closed form.
    TxpSchedulePlannerClashReportForm form(nullptr, *world.model, findings, true, TxpSchedulePlannerClashReportForm::TMode::Inform);
    EXPECT_EQ(form.Lines(),
              (QStringList{QStringLiteral("Не расставлены пары:"),
                           QStringLiteral("  поток «Поток лекций», Лекция: не расставлено пар 2; причины: ограничение преподавателя "
                                          "Иванов П.И. — 2; до конца периода не осталось времени по недельной схеме — 1.")}));
    // Informing only: no button to go on.
    EXPECT_FALSE(form.OkButton->isVisibleTo(&form));
    // With nothing to accept or decline, the remaining button is labelled as a plain close.
    EXPECT_EQ(form.CancelButton->text(), QStringLiteral("Закрыть"));
}
