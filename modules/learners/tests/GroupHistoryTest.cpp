// The study group's history apart from the card: the period states, the
// rows read from the database with their terms and limits, and the write in
// one transaction, against the real data service; and the rules for a new
// or deleted row met through the card's buttons.
#include "GroupCards.h"
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "Exception.h"
#include "ModuleContract.h"
#include "TabChangeWays.h"
#include "TreeListCells.h"
#include "cxTreeList.h"
#include "xpEditFormUnit.h"
#include "xpGroupUserEditFormUnit.h"
#include "ModuleSql.h"
#include "PgTestDatabase.h"
#include "QStringPrintTo.h"
#include "Variants.h"
#include "xpDataModuleUnit.h"
#include "xpGroupHistory.h"
#include "xpUtilUnit.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

// Declared by hand and outside the unnamed namespace below: inside it, the line would declare a
// different function with internal linkage, and the call in GroupHistoryCard::SetUp would not
// reach the module's own one.
void registerLearnersModule(xp::TModuleRegistry &Registry);

namespace {

// Two school years with a summer term each, two without terms; a limit
// inside the second year's spring term. Group 9701 has rows in the first two
// years, group 9702 one in the first.
const char *const HistoryFixture =
    "insert into school_year (xp_key, name, begdate, enddate) values"
    " (9001, '2024/2025', '2024-09-01', '2025-08-31'), (9002, '2025/2026', '2025-09-01', '2026-08-31'),"
    " (9003, '2026/2027', '2026-09-01', '2027-08-31'), (9004, '2027/2028', '2027-09-01', '2028-08-31');"
    "insert into terms (trmid, title, year, term_begin, term_end) values"
    " (9101, 'I семестр', 9001, '01.09.2024', '31.01.2025'), (9102, 'II семестр', 9001, '01.02.2025', '30.06.2025'),"
    " (9103, 'Летний', 9001, '01.07.2025', '31.08.2025'),"
    " (9201, 'I семестр', 9002, '01.09.2025', '25.01.2026'), (9202, 'II семестр', 9002, '26.01.2026', '30.06.2026'),"
    " (9203, 'Летний', 9002, '01.07.2026', '31.08.2026');"
    "insert into term_limits (id, trmid, period_start, period_finish) values (9301, 9202, '2026-02-09', '2026-06-20');"
    "insert into term_types (term_type_id, term_type_name) values (9401, 'Семестр (опыт)');"
    "insert into groupname (gid, cid, name, year, owner_gid) values (9701, -1, '112', 2, 0), (9702, -1, '121', 1, 0);"
    "insert into group_history (gid, school_year, name, year, liter, term_type_id, trmid, trmid2, trimid, trimid2) values"
    " (9701, 9002, '112', 2, 'Б', null, 0, 0, 0, 9301), (9701, 9001, '111', 1, 'А', 9401, 9101, 9102, 0, 0),"
    " (9701, 9003, '113', 3, 'В', null, 0, 0, 0, 0), (9702, 9001, '121', 1, null, null, 0, 0, 0, 0);";

// Base of the database tests in this file. The rows of group 9701 are inserted as 9002, 9001,
// 9003, out of time order, so a load that merely returned them as stored would fail the order
// test. The keys are fixed numbers that the tests repeat literally; change them in both places.
class GroupHistory : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(HistoryFixture));
        // ASSERT returns from this function only. GoogleTest skips the test body after a fatal
        // failure here, but a derived SetUp that called this one still goes on with its own
        // inserts.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // One text for all history rows of a group, ordered by school year, so a test can compare the
    // whole table state at once. concat_ws leaves out nulls but keeps empty strings: group 9702
    // with a null liter gives "9001|121|1|0|0|0|0", while an empty liter would show as "||".
    // Without rows string_agg yields null, which the tests compare with an empty QString.
    QString rowsOf(int Gid)
    {
        return scalar(QStringLiteral("select string_agg(concat_ws('|', school_year, name, year, liter, trmid, trmid2, trimid,"
                                     " trimid2), ';' order by school_year) from group_history where gid = %1")
                          .arg(Gid));
    }
};

QDate d(int Y, int M, int D)
{
    return QDate(Y, M, D);
}

// Pins the three state values: 1 when a period starts the day after the one before it ends, 2 when
// it starts on that day or earlier or the dates are empty, 0 when days are left between. After
// 30.06.2025 a start on 01.07 gives 1, on 30.06 gives 2 and on 02.07 gives 0.
TEST(GroupHistoryStates, EachPeriodIsColouredByHowItJoinsThePeriodBeforeIt)
{
    struct Case
    {
        const char *what;
        // prevFinish2 ends the first row and is what start1 of the second row is measured against;
        // start2 is measured against finish1 of the same row.
        QDate prevFinish2, start1, finish1, start2;
        int state1, state2;
    };
    const Case cases[] = {
        {"the day after", d(2025, 6, 30), d(2025, 7, 1), d(2025, 12, 31), d(2026, 1, 1), 1, 1},
        {"the same day", d(2025, 6, 30), d(2025, 6, 30), d(2025, 12, 31), d(2025, 12, 31), 2, 2},
        {"before", d(2025, 6, 30), d(2025, 6, 1), d(2025, 12, 31), d(2025, 12, 1), 2, 2},
        {"later", d(2025, 6, 30), d(2025, 7, 2), d(2025, 12, 31), d(2026, 1, 2), 0, 0},
        {"empty dates after a row", d(2025, 6, 30), QDate(), QDate(), QDate(), 2, 2},
    };
    for (const Case &c : cases) {
        TxpGroupHistory history;
        // A null argument starts the chain; the second row is then linked behind this one, which
        // is how its first period finds the date to compare with.
        THistoryData *first = history.Append(nullptr);
        first->Start1 = d(2020, 9, 1);
        first->Finish1 = d(2021, 1, 31);
        first->Start2 = d(2021, 3, 1);
        first->Finish2 = c.prevFinish2;
        THistoryData *second = history.Append(first);
        second->Start1 = c.start1;
        second->Finish1 = c.finish1;
        second->Start2 = c.start2;
        TxpGroupHistory::UpdatePeriodStates({first, second});
        // A row with nothing before it gets 1 for its first period, as there is no earlier date to
        // leave a gap to or to overlap.
        EXPECT_EQ(first->State1, 1) << c.what;
        // From 31.01.2021 to 01.03.2021 February is left open, so this stays 0 in every case
        // whatever the second row holds.
        EXPECT_EQ(first->State2, 0) << c.what;
        EXPECT_EQ(second->State1, c.state1) << c.what;
        EXPECT_EQ(second->State2, c.state2) << c.what;
    }
}

// Covers the links alone: rows are put in after a given row, and one taken out of the middle must
// leave its neighbours pointing at each other in both directions.
TEST(GroupHistoryStates, ARowLeavesTheChainAndItsNeighboursJoin)
{
    TxpGroupHistory history;
    THistoryData *a = history.Append(nullptr);
    THistoryData *c = history.Append(a);
    // Append places the new row directly behind the given one, not at the end of the chain: c was
    // added first, yet b comes between a and c.
    THistoryData *b = history.Append(a);
    EXPECT_EQ(a->Next, b);
    EXPECT_EQ(b->Next, c);
    EXPECT_EQ(c->Prev, b);
    // Unlinking changes the links and clears those of the row itself, but the row stays in
    // HistoryItems, so the size is still 3 below and b may still be read.
    TxpGroupHistory::Unlink(*b);
    EXPECT_EQ(a->Next, c);
    EXPECT_EQ(c->Prev, a);
    EXPECT_EQ(b->Prev, nullptr);
    EXPECT_EQ(b->Next, nullptr);
    EXPECT_EQ(history.HistoryItems.size(), 3u);
    // The overload for a single row takes its predecessor from Prev, which is a by now.
    TxpGroupHistory::UpdatePeriodStates(*c);
    EXPECT_EQ(c->State1, 2); // empty dates overlap the row before
}

TEST_F(GroupHistory, RowsComeInTimeOrderWithTheirTermsLimitsAndDates)
{
    TxpGroupHistory history;
    history.Append(nullptr); // an old row is freed by the load
    // Each returned row points through Data at an item of history, so the list is usable only
    // while history lives and has not been loaded again.
    const QList<THistoryRowValues> rows = history.Load(dataModule(), 9701);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(history.HistoryItems.size(), 3u);

    // What each loaded row must hold, partly different from what is stored: year 9002 has 0 for
    // both terms in the table, yet is read with terms 9201 and 9202.
    struct Expected
    {
        int schoolYear, term1, term2, limit1, limit2;
        QDate start1, finish1, start2, finish2;
        const char *yearName, *name, *liter, *termTypeName, *termName1, *termName2;
        int course, state1, state2;
    };
    const Expected expected[] = {
        {9001, 9101, 9102, 0, 0, d(2024, 9, 1), d(2025, 1, 31), d(2025, 2, 1), d(2025, 6, 30), "2024/2025", "111", "А",
         "Семестр (опыт)", "01.09.2024-31.01.2025", "01.02.2025-30.06.2025", 1, 1, 1},
        // no stored first term: the year's earliest; the second from its limit
        {9002, 9201, 9202, 0, 9301, d(2025, 9, 1), d(2026, 1, 25), d(2026, 2, 9), d(2026, 6, 20), "2025/2026", "112", "Б", "",
         "01.09.2025-25.01.2026", "09.02.2026-20.06.2026", 2, 0, 0},
        // a year without terms: no dates, so both periods overlap
        {9003, 0, 0, 0, 0, QDate(), QDate(), QDate(), QDate(), "2026/2027", "113", "В", "", "", "", 3, 2, 2},
    };
    for (int i = 0; i < 3; ++i) {
        const Expected &e = expected[i];
        const THistoryRowValues &r = rows[i];
        // Fatal, because the pointer is dereferenced on the next line.
        ASSERT_TRUE(r.Data) << i;
        const THistoryData &h = *r.Data;
        EXPECT_EQ(h.SchoolYear, e.schoolYear) << i;
        EXPECT_EQ(h.Term1, e.term1) << i;
        EXPECT_EQ(h.Term2, e.term2) << i;
        EXPECT_EQ(h.Limit1, e.limit1) << i;
        EXPECT_EQ(h.Limit2, e.limit2) << i;
        EXPECT_EQ(h.Start1, e.start1) << i;
        EXPECT_EQ(h.Finish1, e.finish1) << i;
        EXPECT_EQ(h.Start2, e.start2) << i;
        EXPECT_EQ(h.Finish2, e.finish2) << i;
        // The chain must run in the same order as the returned list, since the states depend on
        // the row before.
        EXPECT_EQ(h.Prev, i ? rows[i - 1].Data : nullptr) << i;
        EXPECT_EQ(xp::varToStr(r.SchoolYearName), QString::fromUtf8(e.yearName)) << i;
        EXPECT_EQ(xp::varToStr(r.Name), QString::fromUtf8(e.name)) << i;
        EXPECT_EQ(xp::varToStr(r.Liter), QString::fromUtf8(e.liter)) << i;
        // A row whose term_type_id is null must still be loaded; its type name reads as empty
        // text.
        EXPECT_EQ(xp::varToStr(r.TermTypeName), QString::fromUtf8(e.termTypeName)) << i;
        EXPECT_EQ(r.TermName1, QString::fromUtf8(e.termName1)) << i;
        // The text follows the dates in use, not those of the term: limit 9301 gives
        // 09.02.2026-20.06.2026, although term 9202 itself runs from 26.01 to 30.06.
        EXPECT_EQ(r.TermName2, QString::fromUtf8(e.termName2)) << i;
        // The default of -1 matches no expected course, so a missing value cannot pass as a real
        // one.
        EXPECT_EQ(VarToIntDef(r.Year, -1), e.course) << i;
        // For year 9002 the first period starts on 01.09.2025 after an end on 30.06.2025, and the
        // second on 09.02.2026 after 25.01.2026: both leave a gap, hence 0 and 0. In 9001 the
        // second period follows 31.01 on 01.02, hence 1.
        EXPECT_EQ(h.State1, e.state1) << i;
        EXPECT_EQ(h.State2, e.state2) << i;
    }
    // A group without history gives an empty list and also drops the items of the previous load,
    // so the Data pointers in rows must not be used from here on.
    EXPECT_TRUE(history.Load(dataModule(), 9799).isEmpty());
    EXPECT_TRUE(history.HistoryItems.empty());
}

// The grid is the full truth for its group: years missing from it are deleted, known ones updated,
// new ones inserted, and a row without a school year is passed over.
TEST_F(GroupHistory, TheWriteKeepsTheGridRowsAndLeavesOtherGroupsAlone)
{
    // The key of the stored row is noted before the write; getting the same one afterwards shows
    // that the row was not deleted and inserted anew.
    const QString keptRow = scalar(QStringLiteral("select ghid from group_history where gid = 9701 and school_year = 9002"));
    // unsaved is never given a school year. Its name and course are filled in below, yet nothing
    // of it may appear in the table.
    THistoryData kept, added, unsaved;
    kept.SchoolYear = 9002;
    kept.Term1 = 9201;
    kept.Term2 = 9202;
    kept.Limit2 = 9301;
    added.SchoolYear = 9004;
    // The rows carry addresses of the three local objects, which must outlive the calls below. The
    // quote in 1'12 has to survive the trip into SQL, and the nulls show how missing values are
    // stored.
    const QList<THistoryWriteRow> rows{{&kept, QStringLiteral("1'12"), 3, xp::varNull()},
                                       {&added, xp::varNull(), xp::varNull(), QStringLiteral("Г")},
                                       {&unsaved, QStringLiteral("x"), 1, QStringLiteral("x")}};
    const QStringList statements = TxpGroupHistory::WriteStatements(9701, rows);
    ASSERT_EQ(statements.size(), 5);
    // The delete comes first and names the years to keep; 9001 and 9003 are not among them and go.
    // The condition on gid is what protects the other groups, as 9702 also has a row for 9001.
    EXPECT_EQ(statements.first(), QStringLiteral("delete from group_history where gid=9701 and school_year not in (0,9002,9004); \r\n"));

    TxpGroupHistory::Write(dataModule(), 9701, rows);
    // Term1, Term2, Limit1 and Limit2 end up in trmid, trmid2, trimid and trimid2. Nulls are not
    // written as null: the missing liter of 9002 and the missing name of 9004 come back as empty
    // strings, the missing course as 0. A stored null would be absent from this text.
    EXPECT_EQ(rowsOf(9701), QStringLiteral("9002|1'12|3||9201|9202|0|9301;9004||0|Г|0|0|0|0"));
    EXPECT_EQ(rowsOf(9702), QStringLiteral("9001|121|1|0|0|0|0"));
    // a kept row is updated in place, not replaced
    EXPECT_EQ(scalar(QStringLiteral("select ghid from group_history where gid = 9701 and school_year = 9002")), keptRow);

    // an empty grid removes every row of the group
    TxpGroupHistory::Write(dataModule(), 9701, {});
    EXPECT_EQ(rowsOf(9701), QString());
    EXPECT_EQ(rowsOf(9702), QStringLiteral("9001|121|1|0|0|0|0"));
}

// A write that breaks off half way must undo what it has already done and tell the user both the
// reason and that nothing was saved.
TEST_F(GroupHistory, AFailedWriteLeavesTheHistoryAsItWasAndSaysSo)
{
    const QString before = rowsOf(9701);
    THistoryData kept, added;
    kept.SchoolYear = 9002;
    added.SchoolYear = 9004;
    // Set up only now, after the fixture's own inserts. Just inserts are refused, so the delete
    // that opens the write can succeed, and the unchanged rows below then show that it was rolled
    // back.
    const xp::testing::RefusingTrigger refuse(db(), QStringLiteral("group_history"), QStringLiteral("INSERT"),
                                              QStringLiteral("история закрыта"));
    // Stays empty if Write throws nothing, and the checks of the text then fail; no separate check
    // for the exception is needed.
    QString message;
    try {
        TxpGroupHistory::Write(dataModule(), 9701,
                               {{&kept, QStringLiteral("другое"), 2, QStringLiteral("Б")}, {&added, QStringLiteral("114"), 4, {}}});
    } catch (const Exception &e) {
        message = e.message();
    }
    // Start, middle and end are checked separately, which leaves room for whatever the database
    // adds around the trigger's own text.
    EXPECT_TRUE(message.startsWith(QStringLiteral("Ошибка при переходе на новый учебный год:\r\n"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("история закрыта"))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("\r\nСохранение не выполнено."))) << message.toStdString();
    EXPECT_EQ(rowsOf(9701), before);
    // the connection is usable again after the rollback
    EXPECT_EQ(xp::sqlInt(QStringLiteral("select count(*) from group_history where gid = 9701")), 3);
}

// Programmes of 4 years (9881), 4 years and 6 months (9882), none (9883);
// courses 42 and 43; intake 9961 starts in 9001, intake 9962 in a part of
// 9002, intake 9963 has no school year, intake 9964 starts in 9002.
const char *const RulesFixture =
    "insert into edu_direction (edu_direct_id, name, p_mastering_y, p_mastering_m, p_mastering_w) values"
    " (9871, 'Применение АСУ', 4, 0, 0), (9872, 'Связь', 4, 6, null);"
    "insert into militaryprofession (mpid, shortname, name, edu_direct_id) values"
    " (9881, 'АСУ', 'Применение АСУ', 9871), (9882, 'Связь', 'Связь', 9872), (9883, 'Без программы', 'Без программы', null);"
    "insert into educationyears (eyid, name, number) values (9951, '42 курс', 42), (9952, '43 курс', 43);"
    "insert into school_year (xp_key, name, begdate, enddate, main) values (9011, '2025/2026 I', '2025-09-01', '2026-01-31', 9002);"
    "insert into studyyears (syid, number, name, school_year) values (9961, '2024', '2024 набор', 9001),"
    " (9962, '2025', '2025 набор', 9011), (9963, '2026', '2026 набор', null), (9964, '2025б', '2025 набор (б)', 9002);"
    "insert into schedule_calendar (id_si, title, term_id, status) values (9981, 'Календарь 2025 (I)', 9201, 1),"
    " (9982, 'Календарь 2025 (II)', 9202, 2), (9983, 'Проект 2025', 9202, 0), (9984, 'Календарь 2024', 9101, 0);";

// Adds programmes, courses, intakes and calendars to the base data. School year 9011 is a part of
// 9002: its main column points there, and several rules treat the two as related.
class GroupHistoryRules : public GroupHistory
{
protected:
    void SetUp() override
    {
        // Must run first: the intakes and calendars inserted next refer to school years and terms
        // of the base fixture.
        GroupHistory::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(RulesFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
};

// With a last row the plan takes the next school year and the next course; without one it takes
// the intake's school year and the chosen course itself. Both ways are bounded by the programme's
// course limit and end in either a row or a refusal text.
TEST_F(GroupHistoryRules, ANewRowFollowsTheLastOneOrTheIntakeWithinTheProgramme)
{
    // Only the school year is set, as the course of the last row is passed separately. 9004 is the
    // latest year in the fixture, so nothing can follow it.
    THistoryData y2025, y2027;
    y2025.SchoolYear = 9002;
    y2027.SchoolYear = 9004;
    struct Case
    {
        const char *what;
        int profession, rows;
        const THistoryData *last;
        // lastCourse counts when there is a last row: 42 leads to 43. The intake and the chosen
        // course are filled in for those cases too and must not influence the result.
        int lastCourse, syid;
        bool courseChosen;
        int chosenCourse;
        QList<qint32> used;
        // An empty text means the row may be added.
        const char *refusal;
        // A refused plan still carries what was found before the refusal: with course 43 as the
        // last, year 9003 and course 44 are set although course 44 does not exist. Callers must
        // therefore look at Refusal and not at SchoolYear.
        int schoolYear;
        const char *yearName;
        int course;
    };
    const Case cases[] = {
        {"four years, four rows", 9881, 4, &y2025, 42, 9961, true, 42, {9001, 9002}, "Достигнут лимит курсов по учебной программе!", 0, "", 0},
        {"no programme", 9883, 0, nullptr, 0, 9961, true, 42, {}, "Достигнут лимит курсов по учебной программе!", 0, "", 0},
        {"months make a fifth course", 9882, 4, &y2025, 42, 9961, true, 42, {9002}, "", 9003, "2026/2027", 43},
        {"no later school year", 9882, 1, &y2027, 42, 9961, true, 42, {9004}, "Следующий учебный год не найден в справочнике учебных годов", 0, "", 0},
        {"no next course", 9881, 1, &y2025, 43, 9961, true, 42, {9002}, "Курс 44 не найден в справочнике курсов", 9003, "", 44},
        {"the next year is in the grid", 9881, 2, &y2025, 42, 9961, true, 42, {9002, 9003},
         "Запись за учебный год \"2026/2027\" уже существует в истории", 9003, "2026/2027", 43},
        {"the intake's first year", 9881, 0, nullptr, 0, 9961, true, 42, {}, "", 9001, "2024/2025", 42},
        {"no intake year", 9881, 0, nullptr, 0, 0, true, 42, {}, "Укажите год набора группы на вкладке \"Главная\"", 0, "", 0},
        {"no course", 9881, 0, nullptr, 0, 9961, false, 0, {}, "Укажите курс набора группы на вкладке \"Главная\"", 0, "", 0},
        {"an intake without a school year", 9881, 0, nullptr, 0, 9963, true, 42, {}, "Не найден учебный год для года набора группы", 0, "", 0},
    };
    for (const Case &c : cases) {
        const THistoryRowPlan plan = TxpGroupHistory::PlanNewRow(dataModule(), c.profession, c.rows, c.last, c.lastCourse,
                                                                 c.syid, c.courseChosen, c.chosenCourse, c.used);
        EXPECT_EQ(plan.Refusal, QString::fromUtf8(c.refusal)) << c.what;
        EXPECT_EQ(plan.SchoolYear, c.schoolYear) << c.what;
        EXPECT_EQ(plan.SchoolYearName, QString::fromUtf8(c.yearName)) << c.what;
        EXPECT_EQ(plan.Course, c.course) << c.what;
    }
    EXPECT_EQ(TxpGroupHistory::CourseLimit(dataModule(), 9881), 4);
    // Months beyond the full years count as one more course: 4 years and 6 months give 5, so a
    // fifth row is still possible after four. The null weeks of this programme do not disturb the
    // sum.
    EXPECT_EQ(TxpGroupHistory::CourseLimit(dataModule(), 9882), 5);
    // A profession without a programme has limit 0, which refuses even the first row.
    EXPECT_EQ(TxpGroupHistory::CourseLimit(dataModule(), 9883), 0);
}

// Two conditions guard a deletion: the row must be the last one, and the group must have no
// lessons in that school year. An empty text allows it.
TEST_F(GroupHistoryRules, OnlyTheLastRowWithoutLessonsMayBeDeleted)
{
    // One lesson of group 9701, tied to school year 9002 through its schedule variant. The cases
    // below change the group or the year in turn, so each part of the condition is tested by
    // itself.
    ASSERT_TRUE(db().errorOf(QStringLiteral("insert into qdm_schedule_variants (sh_var_id, s_year_id) values (9991, 9002);"
                                            "insert into qdm_weeks (week_id, sh_var_id, wstart_date) values (9992, 9991, '2025-09-01');"
                                            "insert into qdm_schedule (sheid, sh_var_id, gid, day_of_week, period) values"
                                            " (9993, 9991, 9701, 1, 1)"))
                    .isEmpty());
    struct Case
    {
        const char *what;
        int gid;
        bool last;
        int schoolYear;
        const char *refusal;
    };
    const Case cases[] = {
        {"not the last row", 9701, false, 9003, "Удаление разрешено только для последней записи истории"},
        {"a year with the group's lessons", 9701, true, 9002,
         "Удаление запрещено: по данной записи истории уже имеется расписание учебной группы"},
        {"a year without lessons", 9701, true, 9003, ""},
        {"another group's lessons", 9702, true, 9002, ""},
        {"a group not stored yet", 0, true, 9002, ""},
    };
    // Group 0 stands for one not yet stored: it can have no lessons, so its last row may go.
    for (const Case &c : cases)
        EXPECT_EQ(TxpGroupHistory::DeleteRefusal(dataModule(), c.gid, c.last, c.schoolYear), QString::fromUtf8(c.refusal)) << c.what;
}

// Three separate questions asked around saving: is the intake's school year absent from the
// history, is the name already used by another group in that year, and are there approved
// calendars to warn about.
TEST_F(GroupHistoryRules, TheSaveChecksFindTheMissingIntakeTakenNamesAndApprovedCalendars)
{
    struct IntakeCase
    {
        const char *what;
        int syid;
        QList<qint32> used;
        // The key of the school year that is absent, or 0 when nothing is missing or the intake
        // has no school year to look for.
        int missing;
    };
    // The relation between a year and its part works one way. Intake 9964 starts in 9002 and is
    // satisfied by the part 9011, but intake 9962 starts in 9011 and is not satisfied by its main
    // year 9002.
    const IntakeCase intakes[] = {
        {"not in the grid", 9961, {9002}, 9001},
        {"in the grid", 9961, {9001, 9002}, 0},
        {"a part of it is in the grid", 9964, {9011}, 0},
        {"only the main year of the part is in the grid", 9962, {9002}, 9011},
        {"an empty grid", 9962, {}, 9011},
        {"no school year", 9963, {}, 0},
    };
    for (const IntakeCase &c : intakes)
        EXPECT_EQ(TxpGroupHistory::MissingIntakeYear(dataModule(), c.syid, c.used), c.missing) << c.what;

    // Group 9702 holds the name 121 in 9001. The three calls after this one change one thing each:
    // the asking group is the holder itself, the year differs, and the name contains quotes that
    // must be compared as plain text.
    EXPECT_TRUE(TxpGroupHistory::NameTakenInYear(dataModule(), 9001, 9701, QStringLiteral("121")));
    EXPECT_FALSE(TxpGroupHistory::NameTakenInYear(dataModule(), 9001, 9702, QStringLiteral("121")));
    EXPECT_FALSE(TxpGroupHistory::NameTakenInYear(dataModule(), 9002, 9701, QStringLiteral("121")));
    EXPECT_FALSE(TxpGroupHistory::NameTakenInYear(dataModule(), 9001, 9701, QStringLiteral("121' or ''='")));

    // The warning appears when the key belongs to a different year than the name. Calendars with
    // status 1 and 2 are listed, joined by a comma; the one with status 0 in the same year is left
    // out.
    EXPECT_EQ(TxpGroupHistory::ApprovedCalendarsWarning(dataModule(), QStringLiteral("2025/2026"), 9001),
              QStringLiteral("Существуют утвержденные календари по 2025/2026 году \r\nКалендарь 2025 (I), Календарь 2025 (II)"));
    // Here name and key mean the same school year, so there is nothing to warn about even though
    // the calendars exist.
    EXPECT_EQ(TxpGroupHistory::ApprovedCalendarsWarning(dataModule(), QStringLiteral("2025/2026"), 9002), QString());
    // The only calendar of 2024/2025 has status 0; the next year tested has no calendars at all.
    EXPECT_EQ(TxpGroupHistory::ApprovedCalendarsWarning(dataModule(), QStringLiteral("2024/2025"), 9002), QString());
    EXPECT_EQ(TxpGroupHistory::ApprovedCalendarsWarning(dataModule(), QStringLiteral("2026/2027"), 9002), QString());
}

// Three lookups by school year that accept a part in place of its main year, each in its own way,
// so the differences are spelled out case by case.
TEST_F(GroupHistoryRules, TheCardFindsTheRowOfTheYearItIsOpenedForAndTheGraduationYearsRow)
{
    struct ViewCase
    {
        const char *what;
        int viewYear;
        QList<qint32> used;
        int row;
    };
    // The result is the key of the matching history row, or 0. With both 9002 and 9011 present the
    // smaller key wins regardless of list order. Asking for 9011 finds nothing even if it is in
    // the list, because the year asked for has to be a main one.
    const ViewCase views[] = {
        {"the year itself", 9002, {9001, 9002}, 9002},
        {"a part of the year", 9002, {9001, 9011}, 9011},
        {"the year and its part: the smaller key", 9002, {9011, 9002}, 9002},
        {"a part is no main year", 9011, {9011}, 0},
        {"not in the history", 9003, {9001, 9002}, 0},
        {"an empty history", 9002, {}, 0},
    };
    for (const ViewCase &c : views)
        EXPECT_EQ(TxpGroupHistory::ViewYearRow(dataModule(), c.viewYear, c.used), c.row) << c.what;
    EXPECT_EQ(TxpGroupHistory::ViewYearLabel(dataModule(), 9002), QStringLiteral("на 2025/2026 учебный год"));

    // Gives group 9702 the part 9011 but not the main year 9002, so that a match on 9002 can come
    // only through the part.
    ASSERT_TRUE(db().errorOf(QStringLiteral("insert into group_history (gid, school_year, name, year) values (9702, 9011, '221', 2)"))
                    .isEmpty());
    struct HoldCase
    {
        int gid, schoolYear;
        bool holds;
    };
    // Unlike the row lookup above, this one also accepts a part asked for directly: 9702 holds
    // 9011 as well as 9002.
    const HoldCase holds[] = {{9701, 9002, true}, {9701, 9004, false}, {9702, 9002, true}, {9702, 9011, true},
                              {9702, 9003, false}, {9799, 9001, false}};
    for (const HoldCase &c : holds)
        EXPECT_EQ(TxpGroupHistory::GroupHoldsSchoolYear(dataModule(), c.gid, c.schoolYear), c.holds) << c.gid << " " << c.schoolYear;
}

// The rules of a new row and of a deleted one as the card's buttons meet
// them: group 9703 of programme 9881 (four years), intake 9961, course 42,
// no history. After 2024/2025 comes its part 9011 (it begins with 2025/2026
// and ends first).
class GroupHistoryCard : public GroupHistoryRules, protected GroupCards
{
protected:
    void SetUp() override
    {
        // Group 9703 refers to intake 9961 and programme 9881, which this call inserts.
        GroupHistoryRules::SetUp();
        const QString error = db().errorOf(QStringLiteral(
            "insert into groupname (gid, cid, name, year, liter, owner_gid, syid, f_militaryprofession) values"
            " (9703, -1, '142', 42, 'Д', 0, 9961, 9881)"));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The registry is reached through a function and not held by the fixture, so entries of
        // earlier tests are removed before the module registers again.
        EditFormRegistry().Clear();
        registerLearnersModule(m_modules);
    }
    void TearDown() override
    {
        // Cards are closed while the test environment is still up, before the base class takes it
        // down.
        closeCards();
        GroupHistoryRules::TearDown();
    }
    // As the list of groups opens it, on its history tab.
    TxpGroupUserEditForm *open(qint32 Gid)
    {
        // The card says so of a group without history for the year shown.
        TxpGroupUserEditForm *f = openCard(Gid, [](xp::testing::ModalDriver &Boxes) { Boxes.press(QStringLiteral("Ок")); });
        // ASSERT cannot be used in a function that returns a value, so a failed opening is passed
        // on as null and the callers assert on it.
        if (!f)
            return nullptr;
        // The one prepared answer must have been used up, meaning the box did appear. This method
        // therefore suits only a group with no history for the year shown.
        EXPECT_EQ(boxes->pending(), 0);
        // Taken after opening, so that the box answered during it is not counted among those a
        // test provokes.
        m_seenAtOpen = boxes->seen().size();
        // The history tab has to be in front before the tests send mouse clicks to its buttons.
        xp::testing::showPageOf(f->btAddHistory);
        return f;
    }
    // The message boxes since the card opened.
    QStringList shown() const
    {
        QStringList out;
        // Entries with a negative icon are not counted as message boxes and are skipped.
        for (qsizetype i = m_seenAtOpen; i < boxes->seen().size(); ++i)
            if (boxes->seen()[i].icon >= 0)
                out << boxes->seen()[i].text;
        return out;
    }
    // Position in the driver's list of seen boxes, set anew by each open; shown() starts reading
    // there.
    qsizetype m_seenAtOpen = 0;
    // The rows of the card's grid: school year and course.
    static QString gridRows(TxpGroupUserEditForm *F)
    {
        QStringList out;
        const QList<qint32> years = F->HistorySchoolYears();
        // If there are fewer school years than rows, the rest print as 0 instead of reading past
        // the list. Two rows look like "9001/42;9011/43".
        for (int i = 0; i < F->HistoryRowCount(); ++i)
            out << QStringLiteral("%1/%2").arg(i < years.size() ? years[i] : 0).arg(F->HistoryRowNode(i)->getValue(3).toString());
        return out.join(u';');
    }

    xp::TModuleRegistry m_modules;
};

// Runs the planning rules through the real card and button: a refusal must show its text and leave
// the grid empty, while success adds a row silently.
TEST_F(GroupHistoryCard, TheAddButtonRefusesWithTheRulesMessageOrAddsThePlannedRow)
{
    struct Case
    {
        const char *what;
        const char *group; // the group row as the main tab stores it
        const char *refusal;
        const char *rows;
    };
    const Case cases[] = {
        {"the intake's first year", "", "", "9001/42"},
        {"no programme", "f_militaryprofession = 9883", "Достигнут лимит курсов по учебной программе!", ""},
        {"no intake year", "syid = null", "Укажите год набора группы на вкладке \"Главная\"", ""},
        {"an intake without a school year", "syid = 9963", "Не найден учебный год для года набора группы", ""},
        {"no course", "year = null", "Укажите курс набора группы на вкладке \"Главная\"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // An empty text means the group stays as the fixture stored it. The change is made before
        // the card opens, since the card reads the group from the database.
        if (*c.group)
            ASSERT_EQ(db().errorOf(QStringLiteral("update groupname set %1 where gid = 9703").arg(QString::fromUtf8(c.group))),
                      QString());
        TxpGroupUserEditForm *f = open(9703);
        ASSERT_TRUE(f);
        // The answer must be queued before the click: the box is modal, and mouseClick does not
        // return until it is closed.
        if (*c.refusal)
            boxes->press(QStringLiteral("Ок"));
        QTest::mouseClick(f->btAddHistory, Qt::LeftButton);
        EXPECT_EQ(shown(), *c.refusal ? QStringList{QString::fromUtf8(c.refusal)} : QStringList());
        EXPECT_EQ(gridRows(f), QString::fromUtf8(c.rows));
        // The card may hold an added row that was never saved; without this flag closing could
        // stop at a question.
        f->CloseWithoutQuestion = true;
        f->close();
        // SetUp runs once for the whole test and not for each case, so the group is put back by
        // hand for the next round.
        ASSERT_EQ(db().errorOf(QStringLiteral("update groupname set f_militaryprofession = 9881, syid = 9961, year = 42 "
                                              "where gid = 9703")),
                  QString());
    }
    // Save was never pressed, so the row added in the first case must not have reached the table.
    EXPECT_EQ(rowsOf(9703), QString());
}

// A longer run on one card: two rows are added, a third is refused for want of a course, a
// deletion is refused because of a lesson, and saving then stores just the two rows.
TEST_F(GroupHistoryCard, RowsFollowTheLastUpToTheLastCourseAndAYearWithLessonsStays)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("insert into qdm_schedule_variants (sh_var_id, s_year_id) values (9991, 9011);"
                                            "insert into qdm_weeks (week_id, sh_var_id, wstart_date) values (9992, 9991, '2025-09-01');"
                                            "insert into qdm_schedule (sheid, sh_var_id, gid, day_of_week, period) values"
                                            " (9993, 9991, 9703, 1, 1)"))
                    .isEmpty());
    TxpGroupUserEditForm *f = open(9703);
    ASSERT_TRUE(f);
    // The first click takes the intake's year and course, 9001/42; the second follows that row
    // with 9011/43. The limit of four courses is not reached.
    QTest::mouseClick(f->btAddHistory, Qt::LeftButton);
    QTest::mouseClick(f->btAddHistory, Qt::LeftButton);
    EXPECT_EQ(gridRows(f), QStringLiteral("9001/42;9011/43"));
    // No course after 43.
    boxes->press(QStringLiteral("Ок"));
    QTest::mouseClick(f->btAddHistory, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Курс 44 не найден в справочнике курсов")});
    EXPECT_EQ(gridRows(f), QStringLiteral("9001/42;9011/43"));
    // The last row's year has the group's lessons: it stays.
    ASSERT_TRUE(xp::testing::clickCell(f->HistoryGrid, f->hNameColumn, f->HistoryRowNode(1)));
    boxes->press(QStringLiteral("Ок"));
    QTest::mouseClick(f->btDelHistory, Qt::LeftButton);
    // The list still contains the refusal about course 44, so only its latest entry is compared.
    EXPECT_EQ(shown().last(), QStringLiteral("Удаление запрещено: по данной записи истории уже имеется расписание учебной группы"));
    EXPECT_EQ(gridRows(f), QStringLiteral("9001/42;9011/43"));
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_TRUE(f->LastSaveOK);
    // Both rows take the name 142 and the liter of the group itself. No terms or limits were
    // chosen in them, hence the four zeros, although year 9001 does have terms.
    EXPECT_EQ(rowsOf(9703), QStringLiteral("9001|142|42|Д|0|0|0|0;9011|142|43|Д|0|0|0|0"));
}

} // namespace
