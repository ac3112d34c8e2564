// The report centre's server functions on a small institution: main groups
// and their subgroups, graduates with a review and year grades, rooms with a
// held and a cancelled lesson.
#include "PgTestDatabase.h"
#include "QStringPrintTo.h"

#include <gtest/gtest.h>

#include <QScopeGuard>

using xp::testing::PgTestDatabase;

namespace {

// Programme 9001 (speciality 9001). Main groups 9201 "101", 9203 "301",
// 9205 "105", 9206 "106"; subgroups 9202 "101/1" of 9201 and 9204 "301/1" of
// 9203, the latter without a speciality.
// 9101: in 9201 and its subgroup, one term grade.
// 9102: in the subgroup 9202 first, then in its main group 9201.
// 9103: in two main groups, 9205 and 9206.
// 9104: year grades; in 9203, later also in its subgroup 9204.
// 9105: graduated from 9203 in June 2027 with a processed review.
// 9106: year grades; in 9203.
const char *const InstitutionFixture =
    "insert into school_year (xp_key, name, begdate, enddate) values (9001, '2026-2027', '2026-09-01', '2027-08-31');"
    "insert into preparation_structure (ps_id, name) values (9001, 'Высшее');"
    "insert into edu_direction (edu_direct_id, name, program_level) values (9001, 'Связь', 9001);"
    "insert into militaryprofession (mpid, name, edu_direct_id) values (9001, 'Связист', 9001);"
    "insert into groupname (gid, name, cid, owner_gid, f_militaryprofession) values"
    " (9201, '101', -1, 0, 9001), (9202, '101/1', -1, 9201, 9001), (9203, '301', -1, 0, 9001),"
    " (9204, '301/1', -1, 9203, null), (9205, '105', -1, 0, 9001), (9206, '106', -1, 0, 9001);"
    "insert into people (mid, lastname, firstname, patronymic) values (9101, 'Аксенов', 'Иван', 'Петрович'),"
    " (9102, 'Белов', 'Олег', 'Ильич'), (9103, 'Петров', 'Павел', 'Юрьевич'), (9104, 'Рыбин', 'Лев', 'Ильич'),"
    " (9105, 'Сомов', 'Егор', 'Глебович'), (9106, 'Титов', 'Яков', 'Ильич');"
    "insert into groupuser (id, mid, gid, cid) values (9301, 9101, 9201, -1), (9302, 9101, 9202, -1),"
    " (9303, 9102, 9202, -1), (9304, 9102, 9201, -1), (9305, 9103, 9205, -1), (9306, 9103, 9206, -1),"
    " (9307, 9104, 9203, -1), (9308, 9104, 9204, -1), (9309, 9106, 9203, -1);"
    "insert into courses (cid, title) values (9701, 'Тактика');"
    "insert into terms (trmid, title, year) values (9702, '1 семестр', 9001);"
    "insert into term_grades (mid, cid, trmid, grade) values (9101, 9701, 9702, '5');"
    "insert into qdm_year_grades (mid, cid, grade, school_year) values (9104, 9701, '4', 9001), (9106, 9701, '5', 9001);"
    "insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to) values"
    " (9105, -1, 4, '2027-06-30', 9203, 0);"
    "insert into qdm_review (mid, reviewdate, taktika, military, generalmilitary, drill, fire, independence,"
    " organizational, conformity, is_processed) values (9105, '2027-07-15', '5', '4', '5', '4', '5', '4', '5',"
    " 'соответствует', 1);"
    // Rooms 9401 (a lesson held on 10.11.2026), 9402 (its only lesson
    // cancelled) and 9403 (no lesson), in week 9601.
    "insert into rooms (rid, name, short_name) values (9401, 'Ауд. 9401', 'Ауд. 9401'), (9402, 'Ауд. 9402', 'Ауд. 9402'),"
    " (9403, 'Ауд. 9403', 'Ауд. 9403');"
    "insert into qdm_schedule_variants (sh_var_id, name, s_year_id) values (9501, 'Неделя', 9001);"
    "insert into qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) values"
    " (9601, '11 неделя', '2026-11-09', '2026-11-15', 9501);"
    "insert into qdm_schedule (sh_var_id, day_of_week, period, gid, cid, rid, st_cancel_id) values"
    " (9501, 2, 1, 9201, 9701, '{9401}', null), (9501, 2, 2, 9201, 9701, '{9402}', 1);";

// One database serves a whole suite, so rows a test adds stay for the tests after it unless that
// test removes them. The parameterised fixtures below derive from this one and share the pointer;
// each suite sets it up anew and tears it down before the next suite starts.
class ReportCentreFunctions : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        db = new PgTestDatabase;
        // The fixture is many statements in one text and goes through the same call as a single
        // query.
        db->scalar(QString::fromUtf8(InstitutionFixture));
    }
    static void TearDownTestSuite()
    {
        delete db;
        db = nullptr;
    }
    // Results come back as text, so the tests build one string in SQL and compare it whole. A
    // missing, extra or wrong row all show in the same comparison.
    static QString q(const QString &Sql) { return db->scalar(Sql); }
    static PgTestDatabase *db;
};
PgTestDatabase *ReportCentreFunctions::db = nullptr;

TEST_F(ReportCentreFunctions, StudyResultsListEachGradeOnceUnderTheMainGroup)
{
    // Learner 9101 belongs to 9201 and to its subgroup 9202. A fill that joined every membership
    // would list the single grade twice, as "101 Тактика 5;101/1 Тактика 5".
    q(QStringLiteral("select xp_fill_report_101('9101')"));
    EXPECT_EQ(q(QStringLiteral("select string_agg(concat_ws(' ', group_name, discipline, grade), ';') from tmp_report_101")),
              QStringLiteral("101 Тактика 5"));
}

TEST_F(ReportCentreFunctions, LearningPathHeadNamesTheCurrentMainGroup)
{
    // Learner 9102 has the subgroup row 9303 before the main group row 9304, so taking the first
    // membership would name "101/1". The count in front of the name also shows that the head has
    // one row for it.
    q(QStringLiteral("select xp_fill_report_31(9102)"));
    EXPECT_EQ(q(QStringLiteral("select count(*) || ' ' || group_name || ' ' || speciality from tmp_report_31_head "
                               "group by group_name, speciality")),
              QStringLiteral("1 101 Связист"));
}

// The head follows every movement, one dated ahead too, and names the group
// as its history has it in the year the learner is in it. The years are the
// server's current one and the next, so that "ahead" stays ahead whatever
// day the server's clock shows.
TEST_F(ReportCentreFunctions, LearningPathHeadTakesAMovementDatedAheadWithItsYearsName)
{
    // The guard runs on every way out of the test, the early return of a failed ASSERT included,
    // so the extra learner, years and group history don't reach other tests of the suite.
    const auto undo = qScopeGuard([] {
        q(QStringLiteral("delete from groupuser_transfer where mid = 9107; delete from people where mid = 9107;"
                         "delete from group_history where gid in (9205, 9206); delete from educationyears where eyid in (9801, 9802);"
                         "delete from school_year where xp_key in (9002, 9003)"));
    });
    // Taking eight months off today's date gives the calendar year in which the current school
    // year began: 31 August 2027 becomes 31 December 2026 and gives 2026, while 1 September 2027
    // becomes 1 January 2027 and gives 2027. Row n = 0 is that year under key 9002, and n = 1 the
    // next one under 9003.
    q(QStringLiteral("insert into school_year (xp_key, name, begdate, enddate)"
                     " select 9002 + n, 'год ' || (9002 + n), make_date(y + n, 9, 1), make_date(y + n + 1, 8, 31)"
                     " from (select extract(year from current_date - interval '8 months')::integer as y) t,"
                     " generate_series(0, 1) n;"
                     "insert into educationyears (eyid, name, number) values (9801, '1 курс', 1), (9802, '2 курс', 2);"
                     "insert into group_history (gid, school_year, name, year) values (9205, 9002, '105', 1), (9206, 9003, '206', 2);"
                     "insert into people (mid, lastname, firstname) values (9107, 'Уткин', 'Ян');"
                     "insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to)"
                     " select 9107, -1, 7, begdate, 0, 9205 from school_year where xp_key = 9002 union all"
                     " select 9107, -1, 2, begdate, 9205, 9206 from school_year where xp_key = 9003;"));
    // Checks the premise first: if the second year had already begun, its movement would not be
    // dated ahead and the test would prove nothing.
    ASSERT_EQ(q(QStringLiteral("select count(*) from school_year where xp_key = 9003 and begdate > current_date")),
              QStringLiteral("1"));
    q(QStringLiteral("select xp_fill_report_31(9107)"));
    // Group 9206 is "106" in groupname and "206" only in its history for year 9003, so "206" shows
    // that the name came from the history. The course follows from the history's year 2 in the
    // same way.
    EXPECT_EQ(q(QStringLiteral("select group_name || ' ' || course from tmp_report_31_head")), QStringLiteral("206 2 курс"));
    // With the later movement gone, the one into 9205 is the last left. The head must be filled
    // again, since the table still holds the earlier result, and then falls back to the history of
    // year 9002: "105" and year 1.
    q(QStringLiteral("delete from groupuser_transfer where mid = 9107 and xp_status = 2"));
    q(QStringLiteral("select xp_fill_report_31(9107)"));
    EXPECT_EQ(q(QStringLiteral("select group_name || ' ' || course from tmp_report_31_head")), QStringLiteral("105 1 курс"));
}

TEST_F(ReportCentreFunctions, SocialCardNumbersEveryRowOfItsOwn)
{
    q(QStringLiteral("select xp_fill_report_19(1, 0, 0, 0, 0, '2026-11-11')"));
    // Learner 9103 is in the two main groups 9205 and 9206 and so has two rows. If both carried
    // the learner's one number, this would read "1/2".
    EXPECT_EQ(q(QStringLiteral("select count(distinct n) || '/' || count(*) from tmp_report_19 where mid = 9103")),
              QStringLiteral("2/2"));
    // The three conditions together mean that the numbers run from 1 to the row count with no
    // repeat and no gap: 1, 2, 2 fails on the distinct count, and 1, 2, 4 fails because the
    // largest is 4 for three rows.
    EXPECT_EQ(q(QStringLiteral("select (count(distinct n) = count(*) and min(n) = 1 and max(n) = count(*))::text "
                               "from tmp_report_19")),
              QStringLiteral("true"));
}

TEST_F(ReportCentreFunctions, YearResultsTakeTheLatestMainGroup)
{
    // The last membership of 9104 is the subgroup 9204, which has no speciality and so leads to no
    // direction. Taken from there, the direction would be null, the joined text null too, and
    // string_agg would drop the learner, leaving only "9106 Связь".
    EXPECT_EQ(q(QStringLiteral("select string_agg(mid || ' ' || direction, ',' order by mid) "
                               "from xp_learner_year_results(9001, '{9001}')")),
              QStringLiteral("9104 Связь,9106 Связь"));
}

TEST_F(ReportCentreFunctions, ACancelledLessonLeavesItsRoomFree)
{
    // The test creates the table of free rooms itself before the fill and reads the answer from it
    // afterwards. The drop in front lets the statement run again on the same connection.
    q(QStringLiteral("drop table if exists tmp_free_rooms; create temporary table tmp_free_rooms(rid integer, roomname "
                     "character varying, department character varying, building character varying)"));
    q(QStringLiteral("select xp_fill_report_46_2(9001, 3, 9601, 0, 0, 0)"));
    // The range keeps the check to the fixture's three rooms, whatever others the table lists.
    // Room 9401 is taken by its held lesson, 9402 is free because its only lesson is cancelled,
    // and 9403 never had one.
    EXPECT_EQ(q(QStringLiteral("select string_agg(rid::text, ',' order by rid) from tmp_free_rooms "
                               "where rid between 9401 and 9403")),
              QStringLiteral("9402,9403"));
    // The whole table is read here, so a row for the cancelled lesson in 9402 would show up after
    // a comma. The date comes from the week's start, 9 November, and day 2 of that week.
    EXPECT_EQ(q(QStringLiteral("select string_agg(roomname || ' ' || lesson_date, ',') from tmp_report_46")),
              QStringLiteral("Ауд. 9401 2026-11-10"));
}

// The reports with a programme list read a null or an empty list as every
// programme, and a list as just those.
struct ProgrammeCase
{
    // Appears only in the failure message, to tell which report broke.
    const char *report;
    const char *fill; // %1: the programme array
    // Gives two figures as "a/b". The coalesce calls matter when the report is empty: a sum over
    // no rows is null and would turn the whole text into null instead of "0/0".
    const char *total;
    const char *all; // the total over every programme
    const char *withNoProgramme; // the total with a graduate and a learner of a group without a speciality
};

struct ProgrammeKeys
{
    // SQL text that replaces %1 as it stands, so an array carries its own quotes, while null has
    // none and stays a real null.
    const char *keys;
    bool narrows; // false: every programme
};

// The parameter is a tuple because Combine pairs every report with every key list: six reports and
// four lists make 24 runs.
class ProgrammeLists : public ReportCentreFunctions,
                       public ::testing::WithParamInterface<std::tuple<ProgrammeCase, ProgrammeKeys>>
{
};

TEST_P(ProgrammeLists, NullOrEmptyReadsAsEveryProgramme)
{
    const auto &[c, k] = GetParam();
    q(QString::fromUtf8(c.fill).arg(QString::fromLatin1(k.keys)));
    // A list that matches no programme must empty the report, hence "0/0". The list with 9001
    // expects the full total, as every graduate and learner counted in the fixture belongs to that
    // one programme.
    EXPECT_EQ(q(QString::fromUtf8(c.total)), k.narrows ? QStringLiteral("0/0") : QString::fromLatin1(c.all))
        << c.report << " with " << k.keys;
}

// The totals follow from the fixture. Graduate 9105 and the one review give "1/1". That review has
// seven marks, 5 4 5 4 5 4 5, four of them fives, hence "7/4" in report 39. The year grades 4 and
// 5 of 9104 and 9106 give two learners with an average of 4.50 in report 24, and two learners with
// one excellent in report 95. A change to the fixture's marks or learners must be carried over
// here.
const ProgrammeCase ProgrammeReports[] = {
    {"37", "select xp_fill_report_37('2027-12-31', '2026-09-01', '2027-08-31', %1)",
     "select coalesce(sum(graduates), 0) || '/' || coalesce(sum(reviews), 0) from tmp_report_37", "1/1", "2/2"},
    {"104", "select xp_fill_report_104('2027-12-31', '2026-09-01', '2027-08-31', %1)",
     "select coalesce(sum(graduates), 0) || '/' || coalesce(sum(reviews), 0) from tmp_report_104", "1/1", "2/2"},
    {"38", "select xp_fill_report_38(9001, %1)",
     "select coalesce(sum(graduates), 0) || '/' || coalesce(sum(reviews), 0) from tmp_report_38", "1/1", "2/2"},
    {"39", "select xp_fill_report_39('2026-09-01', '2027-08-31', %1)",
     "select coalesce(sum(rated), 0) || '/' || coalesce(sum(five), 0) from tmp_report_39", "7/4", "14/11"},
    {"24", "select xp_fill_report_total_avg_v2(9001, %1)",
     "select coalesce(sum(learners), 0) || '/' || coalesce(max(avg_grade), 0) from tmp_report_total_avg", "2/4.50",
     "3/4.50"},
    {"95", "select xp_fill_report_95(9001, %1)",
     "select coalesce(sum(learners), 0) || '/' || coalesce(sum(excellent), 0) from tmp_report_95", "2/1", "3/1"}};

// Of the four lists only the last narrows: -5 is the key of no programme in the fixture.
INSTANTIATE_TEST_SUITE_P(Reports, ProgrammeLists,
                         ::testing::Combine(::testing::ValuesIn(ProgrammeReports),
                                            ::testing::Values(ProgrammeKeys{"null", false}, ProgrammeKeys{"'{}'", false},
                                                              ProgrammeKeys{"'{9001}'", false},
                                                              ProgrammeKeys{"'{-5}'", true})));

// A main group without a speciality has no programme: its graduate and its
// learner of the year count when every programme is asked for, and not when
// the list names programmes, even every one there is.
class ProgrammeWithoutSpeciality : public ReportCentreFunctions, public ::testing::WithParamInterface<ProgrammeCase>
{
};

TEST_P(ProgrammeWithoutSpeciality, CountsOnlyForEveryProgramme)
{
    const ProgrammeCase &c = GetParam();
    // The rows must go after each run, because the same insert is repeated for every report on the
    // suite's one database.
    const auto undo = qScopeGuard([] {
        q(QStringLiteral("delete from qdm_review where mid = 9108; delete from qdm_year_grades where mid = 9109;"
                         "delete from groupuser_transfer where mid = 9108; delete from groupuser where gid = 9207;"
                         "delete from people where mid in (9108, 9109); delete from groupname where gid = 9207"));
    });
    // These rows make the step from one total to the other. Seven more fives for 9108 take report
    // 39 from "7/4" to "14/11". The grade 3 of 9109 adds a learner but no excellent in report 95,
    // "2/1" to "3/1", and leaves the highest average in report 24 at 4.50.
    q(QStringLiteral("insert into groupname (gid, name, cid, owner_gid, f_militaryprofession) values (9207, '401', -1, 0, null);"
                     "insert into people (mid, lastname, firstname) values (9108, 'Ершов', 'Ян'), (9109, 'Жуков', 'Лев');"
                     "insert into groupuser (mid, gid, cid) values (9108, 9207, -1), (9109, 9207, -1);"
                     "insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to) values"
                     " (9108, -1, 4, '2027-06-30', 9207, 0);"
                     "insert into qdm_review (mid, reviewdate, taktika, military, generalmilitary, drill, fire, independence,"
                     " organizational, conformity, is_processed) values (9108, '2027-07-15', '5', '5', '5', '5', '5', '5', '5',"
                     " 'соответствует', 1);"
                     "insert into qdm_year_grades (mid, cid, grade, school_year) values (9109, 9701, '3', 9001)"));
    for (const char *every : {"'{}'", "null"}) {
        q(QString::fromUtf8(c.fill).arg(QString::fromLatin1(every)));
        EXPECT_EQ(q(QString::fromUtf8(c.total)), QString::fromLatin1(c.withNoProgramme)) << c.report << " with " << every;
    }
    // The extra rows are still in the database here, so getting the smaller total back shows that
    // a named list leaves them out, though it names the only programme there is.
    q(QString::fromUtf8(c.fill).arg(QStringLiteral("'{9001}'")));
    EXPECT_EQ(q(QString::fromUtf8(c.total)), QString::fromLatin1(c.all)) << c.report << " with {9001}";
}

// Uses the same table of reports without key lists, as the test goes through the lists itself.
INSTANTIATE_TEST_SUITE_P(Reports, ProgrammeWithoutSpeciality, ::testing::ValuesIn(ProgrammeReports));

} // namespace
