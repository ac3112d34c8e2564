// The plan fill and its helpers on a small curriculum: a "3+" plan with a
// block, a cycle, a group, a module with its own control, two saved
// disciplines, one discipline of the demand not saved yet and a practice.
#include "PgTestDatabase.h"

#include <gtest/gtest.h>

using xp::testing::PgTestDatabase;

namespace {

// The expected numbers in the tests come straight from these rows, so a changed value here moves
// several of them. Curriculum 1 is the new format; 2 has the old classification and 30 hours per
// unit; 3 points to a demand without disciplines. Course 103 is in demand 1 but has no
// curriculum_detail row, which makes it the unsaved one. Zero in c_edcycle or cathedra is read
// like null, as "none".
const char *const kPlanFixture = R"SQL(
INSERT INTO education_levels (ideducationlevel, levelname) VALUES (1, 'ВО') ON CONFLICT DO NOTHING;
INSERT INTO preparation_structure (ps_id, education_level, shortname) VALUES (1, 1, 'Специалитет');
INSERT INTO edu_direction (edu_direct_id, name, "Gen_GOS", ps_id, program_level) VALUES
  (1, 'ФГОС 3+', '3+', 1, 1), (2, 'ГОС-2', '2', 1, 1);
INSERT INTO militaryprofession (mpid, name, edu_direct_id) VALUES (1, 'Спец. 1', 1), (2, 'Спец. 2', 2);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (1, 1, 'КТ-1'), (2, 2, 'КТ-2'), (3, 1, 'пусто');
INSERT INTO educationyears (eyid, name, number) VALUES (1, '1 курс', 1), (2, '2 курс', 2);
INSERT INTO termslist (tlid, eyid, name, sorting, "number") VALUES
  (1, 1, '1 семестр', 1, '1'), (2, 1, '2 семестр', 2, '2'), (3, 2, '3 семестр', 3, '3');
INSERT INTO discipline_blocks (id, index, name, block_type, sorting) VALUES
  (10, 'Б1', 'Дисциплины', 0, 1), (20, 'Б2', 'Практики', 1, 2);
INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle_index, dis_cycle, dis_cycle_sort, block) VALUES
  (11, 'Б1.1', 'Цикл', 1, 10), (21, 'Б2.1', 'Цикл практик', 1, 20);
INSERT INTO discipline_groups (dis_group_id, discipline_index, discipline_group, dis_cycle_id, sorting, part) VALUES
  (12, 'Б1.1.О', 'Группа', 11, 1, 0), (22, 'Б2.1.О', 'Группа практик', 21, 1, 1);
INSERT INTO c_edcycle (c_edcycle, number, name, sorting, exam) VALUES (13, 'М.1', 'Модуль', 1, true);
INSERT INTO courses (cid, title, course_index, dis_group_id) VALUES
  (101, 'Тактика', 'Б1.1.О.02', 12), (102, 'История', 'Б1.1.О.01', 12),
  (103, 'Связь', 'Б1.1.О.10', 12), (104, 'Практика', 'Б2.1.О.01', 22);
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity) VALUES
  (1, 101, 144, 4), (1, 102, 108, 3), (1, 103, 72, 2), (2, 101, 100, 3);
INSERT INTO q_demand_practice (q_demand_id, cid, tlid, hours) VALUES (1, 104, 2, 54);
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, intensity_unit_hrs, lazarus_version) VALUES
  (1, 'План 3+', 1, NULL, 2), (2, 'План ГОС-2', 2, 30, NULL), (3, 'Пустой', 3, NULL, 2);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer, test, interm_test, c_edcycle,
                               fin_exam, fin_test, lecturing, seminar) VALUES
  (501, 1, 101, 80.5, 36, 2, 13, ARRAY[2, 1], NULL, NULL, NULL),
  (502, 1, 102, 60, 0, 0, NULL, NULL, ARRAY[1], NULL, NULL),
  (503, 1, 104, 0, 0, 0, 0, NULL, NULL, NULL, NULL),
  (601, 2, 101, 64, 0, 0, 0, NULL, NULL, 40, 24);
INSERT INTO module_test (id, idcurriculum, c_edcycle, name, test, fin_exam) VALUES (77, 1, 13, 'Экзамен модуля', 9, ARRAY[3]);
INSERT INTO eventtools (typeid, alias, typename) VALUES (1, 'Л', 'Лекция'), (2, 'С', 'Семинар'), (3, 'ПЗ', 'Практика');
INSERT INTO program_lesson_classes (ps_id, lesson_class, active, sorting) VALUES (1, 1, true, 2), (1, 2, true, 1),
  (1, 3, false, 3);
INSERT INTO curr_detail_assign (idcurriculum, cid, lesson_class, units, cathedra) VALUES
  (1, 101, 1, 40, NULL), (1, 101, 2, 40, NULL), (1, 101, 1, 10, 5);
INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type, cathedra, module_test) VALUES
  (501, 1, 1, 40.5, 't', NULL, NULL), (501, 2, 1, 40, 't', 0, NULL), (501, 2, 1, 28, 's', NULL, NULL),
  (501, 2, 1, 20, 't', 5, NULL), (502, 1, 1, 60, 't', NULL, NULL), (503, 2, 1, 1.5, 't', NULL, NULL),
  (NULL, 3, 2, 9, 'e', NULL, 77), (601, 1, 1, 64, 'i', NULL, NULL);
)SQL";

// The fixture rows are loaded once and shared. The tmp_plan tables hold the result of the latest
// fill on this session, so a test that reads them runs the fill itself first and does not depend
// on the order of the tests.
class CurriculaFunctions : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        db = new PgTestDatabase;
        db->scalar(QString::fromUtf8(kPlanFixture));
    }
    static void TearDownTestSuite()
    {
        delete db;
        db = nullptr;
    }
    static QString q(const char *Sql) { return db->scalar(QString::fromUtf8(Sql)); }
    static PgTestDatabase *db;
};
PgTestDatabase *CurriculaFunctions::db = nullptr;

TEST_F(CurriculaFunctions, PlanRowsKeepTheContractOfLevelDisciplineAndSummaryRows)
{
    // The function returns the number of rows in tmp_plan: three levels, two disciplines outside
    // the module, the module and its discipline, three practice levels, the practice and two
    // summaries make 13.
    ASSERT_EQ(q("select xp_fill_curriculum_new2(1)"), "13");
    // id_row order: block, cycle, group, its disciplines by index, the
    // module with its discipline, the practice block, then the summaries.
    EXPECT_EQ(q("select string_agg(format('%s/%s/%s/%s/%s/%s/%s', dis_block_id, dis_cycle_id, dis_group_id, "
                "dis_module_id, cid, null_flag, id_curr_detail), ' ' order by id_row) from tmp_plan"),
              "10/0/0/0/0/0/0 10/11/0/0/0/0/0 10/11/12/0/0/0/0 10/11/12/0/102/0/502 10/11/12/0/103/0/0 "
              "10/11/12/13/0/0/77 10/11/12/13/101/0/501 20/0/0/0/0/0/0 20/21/0/0/0/0/0 20/21/22/0/0/0/0 "
              "20/21/22/0/104/0/503 0/0/0/0/0/100/0 0/0/0/0/0/1/0");
    // Missing ids come as 0, not null, and the fill sets no footer flag.
    EXPECT_EQ(q("select count(*) from tmp_plan where id_curr_detail is null or cid is null or null_flag is null "
                "or block_footer_flag + cycle_footer_flag + group_footer_flag + module_footer_flag <> 0"),
              "0");
    // The ordering by id_row is reliable just because no number occurs twice.
    EXPECT_EQ(q("select count(distinct id_row) from tmp_plan"), "13");
    // Sums of the levels, the unsaved discipline's volume, the module's own control.
    EXPECT_EQ(q("select format('%s|%s|%s|%s', hrs, with_lecturer, base_hrs, independent_work) from tmp_plan "
                "where cid = 0 and dis_cycle_id = 11 and dis_group_id = 0"),
              "324|140.5|324|28");
    // With nothing saved for course 103, its 72 hours and 2 units come from the demand.
    // with_lecturer stays null, which tells "not planned yet" from a planned 0.
    EXPECT_EQ(q("select format('%s|%s|%s|%s', hrs, labour_intensity, with_lecturer is null, teacher_hrs) "
                "from tmp_plan where cid = 103"),
              "72|2|t|72");
    // The test hours and the exam term come from module_test row 77. The same 77 stands in
    // id_curr_detail of the module's row above, so for a module that column holds a module_test
    // id.
    EXPECT_EQ(q("select format('%s|%s|%s|%s', module_exam, test, fin_exam_str, discipline) from tmp_plan "
                "where cid = 0 and dis_module_id = 13"),
              "t|9|3|Модуль");
    // The saved array {2,1} is written in ascending order. Teacher hours are 144 less the 36 of
    // test, so 108, and at 36 hours per unit that makes 3.00; the curriculum sets no rate of its
    // own.
    EXPECT_EQ(q("select format('%s|%s|%s', fin_exam_str, teacher_hrs, teacher_labour) from tmp_plan where cid = 101"),
              "1, 2|108|3.00");
    // The practice shows weeks; the variable part counts in var_hrs.
    EXPECT_EQ(q("select format('%s|%s|%s', str_weeks, var_hrs, base_hrs is null) from tmp_plan where cid = 104"),
              " 1 + 1/2|54|t");
    // Row 100 sums up the practices and row 1 the disciplines. So the 324 below is 144 + 108 + 72,
    // without the practice's 54 hours, and 140.5 is 80.5 + 60.
    EXPECT_EQ(q("select str_weeks from tmp_plan where null_flag = 100"), " 1 + 1/2");
    EXPECT_EQ(q("select format('%s|%s', hrs, with_lecturer) from tmp_plan where null_flag = 1"), "324|140.5");
}

TEST_F(CurriculaFunctions, LessonClassesAndTermsOfANewFormatPlan)
{
    // Refills the tables for curriculum 1, whatever an earlier test left in them.
    q("select xp_fill_curriculum_new2(1)");
    // The active classes of the programme, one total row per discipline; the
    // inactive class does not appear; a cathedra's share comes apart.
    EXPECT_EQ(q("select string_agg(distinct format('%s:%s', lcid, sorting), ',') from tmp_plan_types"), "1:2,2:1");
    EXPECT_EQ(q("select count(*) from tmp_plan_types where cathedra is null"), "8");
    // Rows without a cathedra hold the main share: class 1 shows 40 and not 50, because the 10
    // units of cathedra 5 are kept in a row of their own.
    EXPECT_EQ(q("select string_agg(format('%s=%s', lcid, units), ',' order by lcid) from tmp_plan_types "
                "where cid = 101 and cathedra is null"),
              "1=40,2=40");
    EXPECT_EQ(q("select format('%s|%s', units, cathedra) from tmp_plan_types where cathedra is not null"), "10|5");
    // Terms: saved rows with their year, a "t" row for every unsaved term of
    // a discipline, the module's session row, sums on the summary rows.
    EXPECT_EQ(q("select string_agg(distinct format('%s:%s:%s:%s', tlid, term_order, eyid, year_order), ',') "
                "from tmp_plan_terms"),
              "1:1:1:1,2:2:1:1,3:3:2:2");
    // Term 2 was saved with cathedra 0 and still turns up under "cathedra is null". The 20 hours
    // of cathedra 5 are left out by the filter, and t3=0 is the row added for a term with nothing
    // saved.
    EXPECT_EQ(q("select string_agg(format('%s%s=%s', tt_type, tlid, trim_time), ',' order by tlid, tt_type) "
                "from tmp_plan_terms where cid = 101 and cathedra is null"),
              "t1=40.5,s2=28,t2=40,t3=0");
    // The session row has no discipline, hence cid 0; it is tied to its module through
    // dis_module_id, which the fill finds by way of module_test 77.
    EXPECT_EQ(q("select format('%s|%s|%s', dis_module_id, tt_type, trim_time) from tmp_plan_terms where cid = 0 and "
                "null_flag = 0"),
              "13|e|9");
    // Sums over the disciplines: t1 is 40.5 + 60. The 20 hours of cathedra 5 do not enter t2, and
    // the practice's 1.5 appears under null_flag 100 instead.
    EXPECT_EQ(q("select string_agg(format('%s%s=%s', tt_type, tlid, trim_time), ',' order by tlid, tt_type) "
                "from tmp_plan_terms where null_flag = 1"),
              "t1=100.5,s2=28,t2=40");
    EXPECT_EQ(q("select string_agg(format('%s%s=%s', tt_type, tlid, trim_time), ',') from tmp_plan_terms "
                "where null_flag = 100"),
              "t2=1.5");
}

TEST_F(CurriculaFunctions, OldClassificationAndGenerationTwoUseFixedKindsAndTermKindI)
{
    // Demand 2 has a single discipline: three levels, the discipline and one summary make 5 rows.
    // Its c_edcycle of 0 brings no module row.
    ASSERT_EQ(q("select xp_fill_curriculum_new2(2)"), "5");
    // The old classification takes its units from the lecturing and seminar columns of
    // curriculum_detail and marks them with the negative ids -1 and -2, which cannot clash with
    // the positive ids of eventtools.
    EXPECT_EQ(q("select string_agg(format('%s=%s', lcid, units), ',' order by lcid desc) from tmp_plan_types "
                "where units > 0"),
              "-1=40,-2=24");
    EXPECT_EQ(q("select count(*) from tmp_plan_types where lcid > 0"), "0");
    EXPECT_EQ(q("select string_agg(format('%s%s=%s', tt_type, tlid, trim_time), ',') from tmp_plan_terms "
                "where cid = 101"),
              "i1=64");
    // 30 hours per credit unit on this curriculum.
    EXPECT_EQ(q("select teacher_labour from tmp_plan where cid = 101"), "3.33");
}

TEST_F(CurriculaFunctions, ACurriculumWithNothingSavedGivesEmptyTablesAndARefillReplacesThem)
{
    // A curriculum without disciplines gives 0 and no summary rows. The two tables exist all the
    // same, or the counts below would fail; the two zeros are joined as text to "00".
    ASSERT_EQ(q("select xp_fill_curriculum_new2(3)"), "0");
    EXPECT_EQ(q("select count(*) from tmp_plan_types") + q("select count(*) from tmp_plan_terms"), "00");
    // An unknown id is treated like an empty plan, not as an error.
    ASSERT_EQ(q("select xp_fill_curriculum_new2(99)"), "0");
    ASSERT_EQ(q("select xp_fill_curriculum_new2(1)"), "13");
    EXPECT_EQ(q("select count(*) from tmp_plan where idcurriculum <> 1"), "0");
    // In LIKE the underscore matches one character, so the pattern finds the types and terms
    // tables but not tmp_plan itself. Still two after three fills: they are replaced, not piled
    // up.
    EXPECT_EQ(q("select count(*) from pg_class where relname like 'tmp_plan_%' and relpersistence = 't'"), "2");
}

// The fraction is rounded to the nearest sixth and then reduced. For 0.3333 that is 2/6, written
// 1/3; for 1.99 it is 6/6, which carries over and gives 2. A zero fraction is not written.
TEST_F(CurriculaFunctions, WeeksAreWrittenInSixthsWithALeadingBlank)
{
    const struct
    {
        const char *weeks;
        const char *text;
    } cases[] = {{"2.5", " 2 + 1/2"}, {"0.3333", " 1/3"}, {"1.99", " 2"}, {"3", " 3"},
                 {"0.6667", " 2/3"}, {"1.1667", " 1 + 1/6"}, {"0.8333", " 5/6"}, {"0", " 0"}};
    for (const auto &c : cases)
        EXPECT_EQ(db->scalar(QStringLiteral("select weeks2string(%1)").arg(QString::fromLatin1(c.weeks))).toStdString(),
                  c.text)
            << c.weeks;
}

TEST_F(CurriculaFunctions, PivotTurnsKeysIntoColumnsAndFoldsTheRows)
{
    // One key holds a double quote and further SQL text. It has to come out as a plain column
    // name, since the keys become identifiers in a statement built at run time.
    q("drop table if exists tmp_pivot_case; create temporary table tmp_pivot_case (discipline text, code text, "
      "ind text); insert into tmp_pivot_case values ('Тактика', 'ОПК-1', 'ОПК-1.1, ОПК-1.2'), "
      "('Тактика', 'УК-2', 'УК-2.1'), ('История', 'УК-2', 'УК-2.3'), ('История', 'x\"; drop table courses; --', 'y')");
    // The result counts the distinct keys, which become columns: ОПК-1, УК-2 and the one with the
    // quote. The four rows then fold into one per discipline.
    EXPECT_EQ(q("select create_pivot_temp('tmp_pivot_case', 'code', 'ind')"), "3");
    EXPECT_EQ(q("select count(*) from tmp_pivot_case"), "2");
    // The code column stays in the table but is emptied, as the last field shows: format writes
    // null as nothing.
    EXPECT_EQ(q("select format('%s|%s|%s', \"ОПК-1\", \"УК-2\", code) from tmp_pivot_case "
                "where discipline = 'Тактика'"),
              "ОПК-1.1, ОПК-1.2|УК-2.1|");
    // Within a quoted identifier a double quote is written twice, so this names the column exactly
    // as the key was.
    EXPECT_EQ(q("select format('%s|%s', \"УК-2\", \"x\"\"; drop table courses; --\") from tmp_pivot_case "
                "where discipline = 'История'"),
              "УК-2.3|y");
    // The four courses of the fixture are still there, so the text inside the key was not run as a
    // statement.
    EXPECT_EQ(q("select count(*) from courses"), "4");
    // No rows: nothing to turn, the table stays as it is.
    q("create temporary table tmp_pivot_empty (a text, code text, ind text)");
    EXPECT_EQ(q("select create_pivot_temp('tmp_pivot_empty', 'code', 'ind')"), "0");
}

} // namespace
