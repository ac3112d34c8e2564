// The timetable checks: the server calls, what each result shows and
// answers, hiding rows, going to a lesson, the red new lessons and the print.

#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "Field.h"
#include "TestModuleShell.h"
#include "reports/ReportBridge.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpqdmSchedulingErrorsFormUnit.h"
#include "PreviewWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>

#include <memory>

namespace {

// Real lessons: variant 9501 has two lessons of teacher 9301 on Monday,
// pair 1 (a clash), and one more lesson; its week 9601 lies in term 9201.
const char *const SchedErrFixture = R"SQL(
INSERT INTO school_year (xp_key, name, begdate) VALUES (9101, '2030-2031', '2030-09-01');
INSERT INTO terms (trmid, title, year) VALUES (9201, 'Осенний семестр 2030', 9101);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9301, 'Петров', 'Иван', 'Сергеевич');
INSERT INTO rooms (rid, name, short_name) VALUES (9311, 'Аудитория 101', '101'), (9312, 'Аудитория 102', '102');
INSERT INTO periods (lid, name, s_year_id, starttime, stoptime) VALUES (9321, '1 пара', 9101, 540, 630);
INSERT INTO courses (cid, title) VALUES (9331, 'Тактика'), (9332, 'История');
INSERT INTO eventtools (typeid, typename) VALUES (9341, 'Лекция');
INSERT INTO groupname (gid, name) VALUES (9351, 'Т-11'), (9352, 'Д''Артаньян-12');
INSERT INTO qdm_schedule_variants_master (f_qdm_schedule_variants_master, f_terms, gen_timestamp)
  VALUES (9401, 9201, '2030-08-20 14:05:09');
INSERT INTO qdm_schedule_variants (sh_var_id, sh_var_name, s_year_id, f_qdm_schedule_variants_master) VALUES
  (9501, 'Основной', 9101, NULL), (9502, 'План планировщика', 9101, 9401);
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES (9601, '1 неделя', '2030-09-02', '2030-09-08', 9501);
INSERT INTO term_weeks (week_id, trmid, sh_var_id) VALUES (9601, 9201, 9501);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, pair_type_id) VALUES
  (9701, 9501, 1, 9321, 9351, 9331, '{9301}', '{9311}', 9341),
  (9702, 9501, 1, 9321, 9352, 9332, '{9301}', '{9312}', 9341),
  (9703, 9501, 2, 9321, 9351, 9331, '{9301}', '{9311}', 9341);
INSERT INTO xp_teacher_group_course (mid, cid, gid, hours, trmid) VALUES (9301, 9331, 9351, 4, 9201);
)SQL";

// Stand-ins of the two functions: each notes its call and leaves the rows a
// test asks for in sched_err_cfg.
const char *const SchedErrStubs = R"SQL(
CREATE TABLE sched_err_log (id serial, fn text, args text);
CREATE TABLE sched_err_cfg (clash integer, plan text);
INSERT INTO sched_err_cfg VALUES (0, 'none');
CREATE OR REPLACE FUNCTION xp_fill_schedule_check_01(p_mode integer, p_var integer, p_gid integer, p_term integer) RETURNS void AS $$
BEGIN
  INSERT INTO sched_err_log (fn, args) VALUES ('01', p_mode || ', ' || p_var || ', ' || p_gid || ', ' || p_term);
  DROP TABLE IF EXISTS tmp_schedule_check_01;
  CREATE TEMP TABLE tmp_schedule_check_01 (sh_var_name varchar, keyword varchar, target varchar, day_name varchar,
    pair_name varchar, groups varchar, rooms varchar, courses varchar, vid_zanyat varchar, sheid integer);
  INSERT INTO tmp_schedule_check_01
  SELECT 'Вар', 'Группа', 'Цель ' || k, 'Понедельник', '1 пара', 'Г', 'А', 'Д', 'Лекция', k * 10
    FROM generate_series(1, (SELECT clash FROM sched_err_cfg)) k;
END; $$ LANGUAGE plpgsql;
CREATE OR REPLACE FUNCTION xp_fill_schedule_check_02(p_var integer, p_gid integer, p_term integer) RETURNS void AS $$
BEGIN
  INSERT INTO sched_err_log (fn, args) VALUES ('02', p_var || ', ' || p_gid || ', ' || p_term);
  DROP TABLE IF EXISTS tmp_schedule_check_02;
  CREATE TEMP TABLE tmp_schedule_check_02 (pairs_delta integer, pairs_must integer, pairs_have integer,
    name_group varchar, name_course varchar, name_topic varchar, name_event varchar);
  IF (SELECT plan FROM sched_err_cfg) = 'note' THEN
    INSERT INTO tmp_schedule_check_02 (name_course) VALUES ('(!) Значение только для полного расписания');
  ELSIF (SELECT plan FROM sched_err_cfg) = 'real' THEN
    INSERT INTO tmp_schedule_check_02 VALUES (-2, 2, 0, 'Т-11', 'Тактика', NULL, NULL);
  END IF;
END; $$ LANGUAGE plpgsql;
)SQL";

// Fixture for the timetable checks: the school year, variants and lessons 9701 to 9703 are loaded
// before each test body, and print requests land in m_reports instead of opening a report. Tests
// that call stubs() swap the two server functions for fakes; the others run the real functions
// over the loaded lessons.
class SchedulingErrors : public xp::testing::ModuleTest
{
protected:
    // The base SetUp must run first because db() is used right after it. If the rows fail to load,
    // the ASSERT ends SetUp and gtest skips the test body but still runs TearDown.
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(SchedErrFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The bridge gets the address of a member of this fixture, so TearDown has to take it back
        // before the object is destroyed.
        setReportShower(&m_reports);
    }
    void TearDown() override
    {
        // Undone before the base TearDown, in reverse order of SetUp; otherwise a later print
        // would go through a pointer to a dead recorder.
        setReportShower(nullptr);
        ModuleTest::TearDown();
    }
    // Installs the fake server functions and then sets what they return. Its CREATE TABLE
    // statements have no IF NOT EXISTS, so a second call on the same database fails; use
    // configure() to change the answers later. A failed ASSERT here leaves this helper but does
    // not stop the calling test.
    void stubs(int Clash, const char *Plan)
    {
        QString error = db().errorOf(QString::fromUtf8(SchedErrStubs));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        configure(Clash, Plan);
    }
    // Changes the single row of sched_err_cfg, which the fakes read on every call, so the next
    // check sees the new values. Clash = 3 yields three clash rows with lesson ids 10, 20 and 30.
    // Plan is "note" for a row with just the course text, "real" for a row of 2 planned and 0 held
    // pairs, and anything else for no row. Plan goes into the SQL unescaped, so pass plain words.
    void configure(int Clash, const char *Plan)
    {
        const QString error = db().errorOf(QStringLiteral("UPDATE sched_err_cfg SET clash = %1, plan = '%2'")
                                               .arg(Clash)
                                               .arg(QString::fromLatin1(Plan)));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Gives one string per row, in the grid's own row order, with the named cells joined by a bar.
    // Cells are found through the column's item index, so the result does not depend on where a
    // column stands on screen. A null reads as <null> and an empty text as nothing: "Основной|"
    // means that the second cell is empty, not null.
    static QStringList cells(TcxTreeList *Grid, const QStringList &Columns)
    {
        QStringList out;
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNext()) {
            QStringList row;
            for (const QString &c : Columns) {
                const QVariant v = n->getValue(Grid->ColumnByName(c)->GetItemIndex());
                row << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            out << row.join(u'|');
        }
        return out;
    }
    // Counts the nodes reached from the first one; a row hidden by the user is no longer among
    // them, as the hiding test shows.
    static int rows(TcxTreeList *Grid)
    {
        int n = 0;
        for (TcxTreeListNode *x = Grid->GetFirstNode(); x; x = x->GetNext())
            ++n;
        return n;
    }
    // What the connection holds (the print's temporary tables are its own).
    QStringList session(const QString &Sql)
    {
        // Reads just the first field of each record, so queries with several columns must join
        // them into one. They use concat_ws, which drops nulls silently; that is why nullable
        // columns are wrapped in coalesce to show up as the word null.
        QStringList out;
        std::unique_ptr<TqdmQuery> q = dm().CreateDataSetFromSQL(Sql);
        for (q->First(); !q->Eof(); q->Next())
            out << q->Fields().Fields(0)->AsString();
        return out;
    }
    // Calls grows with each print of a test, so a test that prints in a loop has to clear it
    // between rounds.
    TReportShowRecorder m_reports;
    // Prints reach the bridge through the shell, as in the program.
    xp::testing::TestModuleShell m_printShell{nullptr, &ShowReportRequest};
};

TEST_F(SchedulingErrors, TheChecksSendTheirCallsInDecimal)
{
    // No rows are wanted here: the test looks at the logged arguments, not at the grids.
    stubs(0, "none");
    TxpqdmSchedulingErrorsForm f;
    f.CheckWeek(5);
    f.CheckTerm(9501);
    f.CheckGroup(9351, 9201);
    // Function 01 gets the mode first (0 week, 1 term, 2 group), then variant, group and term,
    // with -1 for what the mode does not use. CheckWeek(5) logs "0, 5, -1, -1" and has no 02
    // entry, while the term and group checks log one call of each function. Sorting by the serial
    // id also pins the order of the calls.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(fn || ':' || args, ' / ' ORDER BY id) FROM sched_err_log")),
              QStringLiteral("01:0, 5, -1, -1 / 01:1, 9501, -1, -1 / 02:9501, -1, -1 / 01:2, -1, 9351, 9201 / "
                             "02:-1, 9351, 9201"));
    // The fields describe the last check alone: VariantId is back to -1 although the term check
    // before it used 9501.
    EXPECT_EQ(f.Mode, 2);
    EXPECT_EQ(f.VariantId, -1);
    EXPECT_EQ(f.GroupId, 9351);
    EXPECT_EQ(f.TermId, 9201);
}

TEST_F(SchedulingErrors, TheResultFollowsClashesAndPlanRows)
{
    stubs(0, "none");
    // One round of the table: which check to run, what the fakes return, and the expected answer
    // and plan grid size. The expected clash grid size is Clash itself.
    struct Case
    {
        const char *Name;
        int Mode;
        int Clash;
        const char *Plan;
        bool Result;
        int PlanRows;
    };
    // A check answers true when there is a clash row or a plan row that is more than the note. The
    // week rows show that the plan setting is ignored there: with "real" the answer is still
    // false, and with "none" there is still one plan row, because the form puts the note in by
    // itself. For a term, "note" and "real" both give one row but opposite answers.
    const Case cases[] = {
        {"week, no clash", 0, 0, "real", false, 1},
        {"week, clashes", 0, 2, "none", true, 1},
        {"term, no clash, only the note", 1, 0, "note", false, 1},
        {"term, no clash, one real row", 1, 0, "real", true, 1},
        {"term, no clash, no plan row", 1, 0, "none", false, 0},
        {"group, no clash, only the note", 2, 0, "note", false, 1},
        {"group, no clash, one real row", 2, 0, "real", true, 1},
        {"group, no clash, no plan row", 2, 0, "none", false, 0},
    };
    for (const Case &c : cases) {
        configure(c.Clash, c.Plan);
        // A new form for each case, since clash rows from an earlier check stay in the grid when
        // the next check finds none, and would spoil the row counts.
        TxpqdmSchedulingErrorsForm f;
        const bool result = c.Mode == 0 ? f.CheckWeek(9501) : c.Mode == 1 ? f.CheckTerm(9501) : f.CheckGroup(9351, 9201);
        EXPECT_EQ(result, c.Result) << c.Name;
        EXPECT_EQ(rows(f.ErrType_01), c.Clash) << c.Name;
        EXPECT_EQ(rows(f.ErrType_02), c.PlanRows) << c.Name;
        // The row of a week check carries the note in the course column and an empty group, not a
        // null one, hence nothing after the bar.
        if (c.Mode == 0) {
            EXPECT_EQ(cells(f.ErrType_02, {QStringLiteral("Grid_02_Col_05"), QStringLiteral("Grid_02_Col_04")}),
                      QStringList{QStringLiteral("(!) Значение только для полного расписания|")})
                << c.Name;
        }
        // The busy window is a child of the form while a check runs, so finding none proves that
        // it was removed on this path.
        EXPECT_TRUE(f.findChildren<TxpFindIndicatorForm *>().isEmpty()) << c.Name;
    }
    // Of the eight cases two are week checks, which leaves six calls of function 02.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM sched_err_log WHERE fn = '02'")), QStringLiteral("6"))
        << "a week check never compares the plan";
}

// A check without clashes answers false but does not clear the clash grid: the three rows of the
// first check remain. The answer, not the row count, tells whether the last check found something.
TEST_F(SchedulingErrors, NoClashRowAfterAnEarlierLoadKeepsTheGrid)
{
    stubs(3, "none");
    TxpqdmSchedulingErrorsForm f;
    EXPECT_TRUE(f.CheckWeek(9501));
    configure(0, "none");
    EXPECT_FALSE(f.CheckWeek(9501));
    // The fake inserts lessons 10, 20, 30 and the grid lists them the other way round. The real
    // lessons come out likewise, 9702 before 9701, and other tests rely on this when they take the
    // first or second node.
    EXPECT_EQ(cells(f.ErrType_01, {QStringLiteral("Grid_01_Col_11")}),
              (QStringList{QStringLiteral("30"), QStringLiteral("20"), QStringLiteral("10")}));
}

TEST_F(SchedulingErrors, AFailingFunctionLeavesNoBusyWindow)
{
    // Replaces function 01 alone with one that raises an error, so the check breaks off at its
    // first server call.
    ASSERT_TRUE(db().errorOf(QStringLiteral("CREATE OR REPLACE FUNCTION xp_fill_schedule_check_01(p_mode integer, "
                                            "p_var integer, p_gid integer, p_term integer) RETURNS void AS $$ BEGIN RAISE EXCEPTION 'сбой'; "
                                            "END; $$ LANGUAGE plpgsql"))
                    .isEmpty());
    TxpqdmSchedulingErrorsForm f;
    // The error has to reach the caller, and the busy window has to be gone even though the check
    // never got to its normal end.
    EXPECT_ANY_THROW(f.CheckTerm(9501));
    EXPECT_TRUE(f.findChildren<TxpFindIndicatorForm *>().isEmpty());
}

TEST_F(SchedulingErrors, RealClashesFillTheGridInItsColumnOrder)
{
    // No fakes here, so the real server functions work on the loaded lessons.
    TxpqdmSchedulingErrorsForm f;
    EXPECT_TRUE(f.CheckTerm(9501));
    // Column order is the grid's: keyword ... lesson id, then the variant.
    QStringList order;
    // Collects names by position, because the numbers in the column names do not follow the order
    // on screen: Col_11 stands ninth, before Col_01.
    for (int i = 0; i < f.ErrType_01->GetColumnCount(); ++i)
        order << f.ErrType_01->Columns().GetColumn(i)->Name();
    EXPECT_EQ(order, (QStringList{"Grid_01_Col_02", "Grid_01_Col_03", "Grid_01_Col_04", "Grid_01_Col_05",
                                  "Grid_01_Col_06", "Grid_01_Col_07", "Grid_01_Col_08", "Grid_01_Col_10",
                                  "Grid_01_Col_11", "Grid_01_Col_01", "Grid_01_Col_09"}));
    // The lesson id is kept in a hidden column: the user does not see it, but its value can still
    // be read from the row.
    EXPECT_FALSE(f.Grid_01_Col_11->Visible());
    EXPECT_FALSE(f.Grid_01_Col_09->Visible());
    // Lessons 9701 and 9702 share teacher 9301, Monday and pair 1 but have different rooms, so the
    // clash is reported for the teacher, with one row per lesson. Lesson 9703 has the same teacher
    // on Tuesday and stays out.
    EXPECT_EQ(cells(f.ErrType_01, {"Grid_01_Col_02", "Grid_01_Col_04", "Grid_01_Col_05", "Grid_01_Col_06",
                                   "Grid_01_Col_07", "Grid_01_Col_08", "Grid_01_Col_10", "Grid_01_Col_11",
                                   "Grid_01_Col_01", "Grid_01_Col_09"}),
              (QStringList{QStringLiteral("Преподаватель|Понедельник|1 пара|Д'Артаньян-12|102|История|Лекция|9702|Основной|"),
                           QStringLiteral("Преподаватель|Понедельник|1 пара|Т-11|101|Тактика|Лекция|9701|Основной|")}));
    // The term of the week: 2 lessons of Тактика against 2 planned pairs, История unplanned.
    EXPECT_EQ(cells(f.ErrType_02, {"Grid_02_Col_04", "Grid_02_Col_05", "Grid_02_Col_02", "Grid_02_Col_03", "Grid_02_Col_01"}),
              QStringList{QStringLiteral("Д'Артаньян-12|История|0|1|1")});
    EXPECT_GE(f.minimumWidth(), 700);
    EXPECT_GE(f.minimumHeight(), 500);
    // The form is not shown in this test, so isVisible() would be false for any child;
    // isVisibleTo() tells whether the box itself is hidden within the form.
    EXPECT_FALSE(f.CheckBoxHideStreams->isVisibleTo(&f));
}

// A second week of the term whose own variant is the planner's plan, bound
// to "Основной" in the term as the weeks editor stores it: its lessons are
// those of "Основной", so the term holds each of them twice.
TEST_F(SchedulingErrors, ATermWeekOnAnotherVariantThanItsWeekCountsTheTermWeeksVariant)
{
    // Set up before the insert, so the added rows go away even when an ASSERT leaves the test
    // early. The link in term_weeks is deleted before the week it refers to.
    const auto cleanup = qScopeGuard([] {
        db().errorOf(QStringLiteral("DELETE FROM term_weeks WHERE week_id = 9602; DELETE FROM qdm_weeks WHERE week_id = 9602; "
                                    "DELETE FROM qdm_schedule WHERE sheid IN (9704, 9705)"));
    });
    // The two lessons put into variant 9502 clash with each other: same teacher, same day, same
    // pair. They would therefore appear in the results if any check took the week's own variant
    // instead of the one in term_weeks.
    const QString error = db().errorOf(QStringLiteral(
        "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES (9602, '2 неделя', '2030-09-09', "
        "'2030-09-15', 9502); "
        "INSERT INTO term_weeks (week_id, trmid, sh_var_id) VALUES (9602, 9201, 9501); "
        "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, pair_type_id) VALUES "
        "(9704, 9502, 3, 9321, 9351, 9331, '{9301}', '{9311}', 9341), (9705, 9502, 3, 9321, 9352, 9332, '{9301}', '{9312}', 9341);"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    {
        TxpqdmSchedulingErrorsForm f;
        EXPECT_TRUE(f.CheckTerm(9501));
        // Columns are group, course, planned pairs, held pairs and difference, which is held minus
        // planned. Тактика has lessons 9701 and 9703 in "Основной", so two weeks hold 4 against 2
        // planned, difference 2. Had the second week counted variant 9502, it would add one lesson
        // and the row would read 2, 3, 1.
        EXPECT_EQ(cells(f.ErrType_02, {"Grid_02_Col_04", "Grid_02_Col_05", "Grid_02_Col_02", "Grid_02_Col_03", "Grid_02_Col_01"}),
                  (QStringList{QStringLiteral("Д'Артаньян-12|История|0|2|2"), QStringLiteral("Т-11|Тактика|2|4|2")}));
    }
    // The group's check over the term takes the term's variants the same
    // way: the planner's plan, used by no week of the term, has no clash here.
    TxpqdmSchedulingErrorsForm f;
    // True because lesson 9701 of group 9351 is part of the Monday clash in "Основной".
    EXPECT_TRUE(f.CheckGroup(9351, 9201));
    const QStringList variants = cells(f.ErrType_01, {"Grid_01_Col_01"});
    // Without this the next expectation would pass on an empty grid and prove nothing.
    EXPECT_FALSE(variants.isEmpty());
    EXPECT_FALSE(variants.contains(QStringLiteral("План планировщика"))) << variants.join(u',').toStdString();
}

// A term week whose variant is 0 has none of its own: its week's variant,
// "Основной", gives its lessons, so the term holds each of them twice.
TEST_F(SchedulingErrors, ATermWeekOnVariantZeroCountsItsWeeksVariant)
{
    // As above, the guard stands before the insert so that nothing of week 9603 outlives the test.
    const auto cleanup = qScopeGuard([] {
        db().errorOf(QStringLiteral("DELETE FROM term_weeks WHERE week_id = 9603; DELETE FROM qdm_weeks WHERE week_id = 9603"));
    });
    const QString error = db().errorOf(QStringLiteral(
        "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES (9603, '2 неделя', '2030-09-09', "
        "'2030-09-15', 9501); "
        "INSERT INTO term_weeks (week_id, trmid, sh_var_id) VALUES (9603, 9201, 0);"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TxpqdmSchedulingErrorsForm f;
    EXPECT_TRUE(f.CheckTerm(9501));
    // If 0 were taken as a real variant, the second week would hold no lessons: Тактика would
    // match its plan with 2 of 2 and drop out of the grid, and История would show 1 instead of 2.
    EXPECT_EQ(cells(f.ErrType_02, {"Grid_02_Col_04", "Grid_02_Col_05", "Grid_02_Col_02", "Grid_02_Col_03", "Grid_02_Col_01"}),
              (QStringList{QStringLiteral("Д'Артаньян-12|История|0|2|2"), QStringLiteral("Т-11|Тактика|2|4|2")}));
}

TEST_F(SchedulingErrors, HidingGoingToACellAndTheRedNewLessons)
{
    {
        // No row to focus: both buttons do nothing.
        TxpqdmSchedulingErrorsForm empty;
        // Shown so that the last expectation of this block means something: going to a cell closes
        // the form, and without a focused row it must stay open.
        empty.show();
        // Ticked, so that the missing row is the one thing that keeps the hide button from acting.
        empty.CheckBoxHideStrings->setChecked(true);
        empty.ButtonHideStrings->click();
        empty.ButtonToCell->click();
        EXPECT_FALSE(empty.GoToCell);
        EXPECT_EQ(empty.ChosenLessonId, 0);
        EXPECT_TRUE(empty.isVisible());
    }
    TxpqdmSchedulingErrorsForm f;
    ASSERT_TRUE(f.CheckWeek(9501));

    // Hiding only while the box is ticked.
    f.CheckBoxHideStrings->setChecked(false);
    // A row is focused on purpose, so the unticked box alone explains why both rows stay.
    f.ErrType_01->SetFocusedNode(f.ErrType_01->GetFirstNode());
    f.ButtonHideStrings->click();
    EXPECT_EQ(rows(f.ErrType_01), 2);
    f.CheckBoxHideStrings->click();
    ASSERT_TRUE(f.CheckBoxHideStrings->isChecked());
    // The button hides the focused row, here lesson 9702, which leaves 9701.
    f.ErrType_01->SetFocusedNode(f.ErrType_01->GetFirstNode());
    f.ButtonHideStrings->click();
    EXPECT_EQ(cells(f.ErrType_01, {QStringLiteral("Grid_01_Col_11")}), QStringList{QStringLiteral("9701")});
    f.CheckBoxHideStrings->click();
    EXPECT_EQ(cells(f.ErrType_01, {QStringLiteral("Grid_01_Col_11")}),
              (QStringList{QStringLiteral("9702"), QStringLiteral("9701")}))
        << "unticking brings every row back";

    // Lessons above the threshold are drawn red.
    f.NewLessonThreshold = 9701;
    QImage image(8, 8, QImage::Format_RGB32);
    // The comparison is strict: with the threshold at 9701, lesson 9702 is red and lesson 9701,
    // equal to it, is not.
    for (auto [node, red] : {std::pair{f.ErrType_01->GetFirstNode(), true}, std::pair{f.ErrType_01->GetFirstNode()->GetNext(), false}}) {
        // Each node gets its own painter with a black pen, so the red of the first node cannot
        // carry over to the second.
        QPainter p(&image);
        p.setPen(QColor(0, 0, 0));
        TcxTreeListEditCellViewInfo info;
        info.Node = node;
        bool done = false;
        // The draw handler is called directly with just the node filled in; its choice is read
        // back from the pen colour, so nothing has to be painted on screen.
        f.ErrType_01CustomDrawDataCell(f.ErrType_01, p, &info, done);
        EXPECT_EQ(p.pen().color() == QColor(255, 0, 0), red);
    }

    f.show();
    // The second node is lesson 9701. The form closes itself after the click, and its opener
    // learns the choice from GoToCell and ChosenLessonId.
    f.ErrType_01->SetFocusedNode(f.ErrType_01->GetFirstNode()->GetNext());
    f.ButtonToCell->click();
    EXPECT_EQ(f.ChosenLessonId, 9701);
    EXPECT_TRUE(f.GoToCell);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(SchedulingErrors, PrintWritesTheShownRowsAndTheTitle)
{
    TxpqdmSchedulingErrorsForm f;
    ASSERT_TRUE(f.CheckTerm(9501));
    // The second clash row is hidden before the print.
    f.CheckBoxHideStrings->setChecked(true);
    // The second node is lesson 9701 of group Т-11, so the printed table must hold lesson 9702
    // alone: the print takes the rows in the grid, not the full result of the check.
    f.ErrType_01->SetFocusedNode(f.ErrType_01->GetFirstNode()->GetNext());
    f.ButtonHideStrings->click();
    f.Print_AdvGlowButton->click();
    EXPECT_EQ(session(QStringLiteral("SELECT concat_ws('|', sh_var_name, keyword, day_name, pair_name, groups, rooms, "
                                     "courses, vid_zanyat) FROM tmp_schedule_check_01a")),
              QStringList{QStringLiteral("Основной|Преподаватель|Понедельник|1 пара|Д'Артаньян-12|102|История|Лекция")});
    // The topic comes out as empty text after the last bar; a null would read as the word null.
    EXPECT_EQ(session(QStringLiteral("SELECT concat_ws('|', coalesce(pairs_delta::text, 'null'), pairs_must, pairs_have, "
                                     "name_group, name_course, coalesce(name_topic, 'null')) FROM tmp_schedule_check_02a")),
              QStringList{QStringLiteral("1|0|1|Д'Артаньян-12|История|")});
    ASSERT_EQ(m_reports.Calls.size(), 1);
    EXPECT_EQ(m_reports.Calls[0].Name, QStringLiteral("Корректность варианта расписания"));
    // The list is compared in order. The second value is the report's title, here simply the
    // variant's name.
    EXPECT_EQ(m_reports.Calls[0].Params, (QList<QPair<QString, QVariant>>{{QStringLiteral("Полнота"), QString()},
                                                                         {QStringLiteral("Вариант"), QStringLiteral("Основной")}}));
    EXPECT_TRUE(m_reports.Calls[0].TextParams.isEmpty());
    EXPECT_EQ(m_reports.Calls[0].Mode, 0);
    EXPECT_FALSE(m_reports.Calls[0].HasFieldValueHook);
}

TEST_F(SchedulingErrors, PrintOfAWeekHasTheNoteRowAndEmptyNumbersAreNull)
{
    // One clash makes the week check answer true. The plan is set to "real" to show that no such
    // row finds its way into the print of a week.
    stubs(1, "real");
    TxpqdmSchedulingErrorsForm f;
    ASSERT_TRUE(f.CheckWeek(9501));
    f.Print_AdvGlowButton->click();
    // Missing numbers must arrive as nulls, not as 0, which would read as a real count. The group
    // is null too, although its grid cell reads as empty text.
    EXPECT_EQ(session(QStringLiteral("SELECT concat_ws('|', coalesce(pairs_delta::text, 'null'), coalesce(pairs_must::text, 'null'), "
                                     "coalesce(name_group, 'null'), name_course) FROM tmp_schedule_check_02a")),
              QStringList{QStringLiteral("null|null|null|(!) Значение только для полного расписания")});
    // A term check whose plan row lacks numbers writes nulls.
    configure(0, "note");
    // A second form on the same connection; its print must replace the rows that the first one
    // left in the temporary tables.
    TxpqdmSchedulingErrorsForm t;
    t.CheckTerm(9501);
    t.Print_AdvGlowButton->click();
    EXPECT_EQ(session(QStringLiteral("SELECT concat_ws('|', coalesce(pairs_delta::text, 'null'), coalesce(pairs_must::text, 'null'), "
                                     "coalesce(pairs_have::text, 'null'), name_course) FROM tmp_schedule_check_02a")),
              QStringList{QStringLiteral("null|null|null|(!) Значение только для полного расписания")});
    // Zero also shows that the clash row of the first print is gone, while the table itself still
    // exists for the report to query.
    EXPECT_EQ(session(QStringLiteral("SELECT count(*) FROM tmp_schedule_check_01a")), QStringList{QStringLiteral("0")})
        << "an empty clash grid inserts nothing";
}

TEST_F(SchedulingErrors, PrintTitlesByMode)
{
    struct Case
    {
        const char *Name;
        int Mode;
        int Variant;
        QString Title;
    };
    // A group title is the group name with the term in brackets. A term check of 9502, which has a
    // master record, shows the term and the generation time, 2030-08-20 14:05:09 turned into
    // 20.08.2030 14:05:09. A week check of the same variant, or a term check of 9501 without a
    // master, shows the variant's name. The group case ignores Variant.
    const Case cases[] = {
        {"group", 2, 0, QStringLiteral("Группа Т-11 (Осенний семестр 2030)")},
        {"term of a planner variant", 1, 9502, QStringLiteral("Осенний семестр 2030 (20.08.2030 14:05:09)")},
        {"week of a planner variant", 0, 9502, QStringLiteral("План планировщика")},
        {"term of an own variant", 1, 9501, QStringLiteral("Основной")},
    };
    for (const Case &c : cases) {
        // The recorder keeps calls from earlier rounds, and the size check below expects exactly
        // one.
        m_reports.Calls.clear();
        TxpqdmSchedulingErrorsForm f;
        if (c.Mode == 2)
            f.CheckGroup(9351, 9201);
        else if (c.Mode == 1)
            f.CheckTerm(c.Variant);
        else
            f.CheckWeek(c.Variant);
        f.Print_AdvGlowButton->click();
        ASSERT_EQ(m_reports.Calls.size(), 1) << c.Name;
        // value(1) yields an empty pair if the title parameter is absent, so the case then fails
        // by its name instead of going out of range.
        EXPECT_EQ(m_reports.Calls[0].Params.value(1).second.toString(), c.Title) << c.Name;
    }
}

} // namespace

namespace {

TEST_F(SchedulingErrors, TheStoredTemplatePreparesFromThePrintTables)
{
    // The print runs first with the recorder in place, which fills the temporary tables without
    // opening anything; the report is then prepared from those same tables.
    TxpqdmSchedulingErrorsForm f;
    ASSERT_TRUE(f.CheckTerm(9501));
    f.Print_AdvGlowButton->click();
    ASSERT_EQ(m_reports.Calls.size(), 1);
    // The real bridge, preparing only: the template and its two queries are in the seed.
    setReportShower(nullptr);
    // The same two parameters that the print button passes, entered by hand because the recorder
    // swallowed the real request.
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("Полнота"), QString());
    params.SetParam(QStringLiteral("Вариант"), QStringLiteral("Основной"));
    TxpMemParamManager second;
    ShowReportWithParam(QStringLiteral("Корректность варианта расписания"), params, &second, 1);
    PreviewPreparedReport();
    // The preview is not returned by the call, so it is looked up among the top-level windows; the
    // pointer then owns it and closes it at the end of the test.
    std::unique_ptr<xp::report::PreviewWindow> preview;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<xp::report::PreviewWindow *>(w))
            preview.reset(p);
    ASSERT_TRUE(preview);
    ASSERT_EQ(preview->pages().pageCount(), 1);
    QStringList texts;
    // Blank objects are skipped, so empty cells such as the topic and the lesson type of the plan
    // row leave no gap in the list.
    for (const auto &o : preview->pages().pages()[0].objects)
        if (!o.text.trimmed().isEmpty())
            texts << o.text.trimmed();
    // The titles, the two clash rows of Petrov's Monday, then the plan row.
    const QStringList header{QStringLiteral("Ошибки расписания"), QStringLiteral("Основной"),
                             QStringLiteral("Проверка на занятость преподавателей и аудиторий"), QStringLiteral("Неделя"),
                             QStringLiteral("Параметр"), QStringLiteral("Описание ошибки"), QStringLiteral("День"),
                             QStringLiteral("Пара"), QStringLiteral("Группы"), QStringLiteral("Аудитории"),
                             QStringLiteral("Дисциплины"), QStringLiteral("Вид занятия")};
    // Builds the nine texts of one clash row; group, room and course are the parts that differ
    // between the two lessons. The teacher is written with initials, Петров И.С.
    const auto clash = [](const char *group, const char *room, const char *course) {
        return QStringList{QStringLiteral("Основной"), QStringLiteral("Преподаватель"),
                           QStringLiteral("Преподаватель Петров И.С. занят в двух занятиях"), QStringLiteral("Понедельник"),
                           QStringLiteral("1 пара"), QString::fromUtf8(group), QString::fromUtf8(room), QString::fromUtf8(course),
                           QStringLiteral("Лекция")};
    };
    // Section title, seven column headings, then the data row. The report puts planned and held
    // pairs before the difference, so 0, 1, 1 means none planned, one held, one too many.
    const QStringList plan{QStringLiteral("Разница плановых часов и часов в расписании"), QStringLiteral("Группа"),
                           QStringLiteral("Дисциплина"), QStringLiteral("Тема занятия"), QStringLiteral("Тип занятия"),
                           QStringLiteral("Надо пар"), QStringLiteral("Есть пар"), QStringLiteral("Разница в парах"),
                           QStringLiteral("Д'Артаньян-12"), QStringLiteral("История"), QStringLiteral("0"), QStringLiteral("1"),
                           QStringLiteral("1")};
    // The last text is left out here and matched by its label alone, as the rest of that footer
    // line is not fixed by this test.
    EXPECT_EQ(texts.mid(0, texts.size() - 1), header + clash("Д'Артаньян-12", "102", "История") + clash("Т-11", "101", "Тактика") + plan);
    EXPECT_TRUE(texts.last().contains(QStringLiteral("Напечатал:"))) << texts.last().toStdString();
}

} // namespace
