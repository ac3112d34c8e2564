// The class journal's session table and the term and group helpers it
// leans on, on the fixture of db/tests/data/journal_fixture.sql.
#include "PgTestDatabase.h"

#include <QFile>

#include <gtest/gtest.h>

using xp::testing::PgTestDatabase;

namespace {

class JournalFunctions : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        db = new PgTestDatabase;
        QFile f(QStringLiteral(QOVA_JOURNAL_FIXTURE));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        db->scalar(QString::fromUtf8(f.readAll()));
    }
    static void TearDownTestSuite()
    {
        delete db;
        db = nullptr;
    }
    static QString q(const char *Sql) { return db->scalar(QString::fromUtf8(Sql)); }
    static PgTestDatabase *db;
};
PgTestDatabase *JournalFunctions::db = nullptr;

TEST_F(JournalFunctions, TermModeGivesLessonControlTermAndSummaryRows)
{
    q("select qdm_fill_journal_u46(912,null,971,941, 0)");
    // Three learners by seven occurrences, plus a control row each for the
    // control lesson; the other discipline's lesson stays out.
    EXPECT_EQ(q("select count(*) from journal where mid < 99999 and sheid > 0 and gradetype = 0"), "21");
    EXPECT_EQ(q("select string_agg(distinct sheid::text, ',') from journal where gradetype = 1"), "1059");
    EXPECT_EQ(q("select count(*) from journal where sheid = 1064"), "0");
    // The latest grade of a learner, lesson and week holds, with its comment.
    EXPECT_EQ(q("select format('%s|%s|%s|%s', grade, gradecomment, lessonactivity, grademid) from journal "
                "where mid = 951 and sheid = 1058 and gradetype = 0"),
              "5|Отличный ответ|1|954");
    EXPECT_EQ(q("select grade from journal where mid = 951 and sheid = 1059 and gradetype = 1"), "4");
    // Holidays: carried to a date, or not; the carried grade keeps its comment.
    EXPECT_EQ(q("select format('%s|%s|%s|%s', lessondate, holidaychangedate, holidayname, gradecomment) from journal "
                "where mid = 952 and sheid = 1061"),
              "08.03|11.03|Международный женский день|Перенесено");
    EXPECT_EQ(q("select format('%s|%s', holidaychangedate, holidayname) from journal where mid = 952 and sheid = 1062"),
              "|День памяти");
    // The learner who left: the cause on every row, out after his transfer.
    EXPECT_EQ(q("select string_agg(distinct format('%s|%s|%s', in_out, transfer_date, transfer_cause), ',') "
                "from journal where mid = 953"),
              "out|2024-03-01|Отчислен по собственному желанию");
    // Term-level values: term keys in instance, the year and the mean.
    EXPECT_EQ(q("select string_agg(format('%s:%s:%s', lessonid, instance, grade), ' ' order by lessonid, instance) "
                "from journal where mid = 951 and sheid = 0"),
              "1:0:5 7:911:4 7:912:5 8:912:5 9:912:4 11:912:True 99:0:5.00");
    // The summary rows per occurrence: absences, grades, mean.
    EXPECT_EQ(q("select string_agg(format('%s=%s', mid, grade), ' ' order by mid desc) from journal "
                "where sheid = 1058 and mid >= 99999"),
              "9999999=1 999999=1 99999=5.00");
    EXPECT_EQ(q("select string_agg(format('%s %s', mid, student), ',' order by mid) from "
                "(select distinct mid, student from journal where mid >= 99999) s"),
              "99999 Ср. балл,999999 Кол-во оценок,9999999 Кол-во отсутствующих");
    // Empty texts are '' for the client's tests, never NULL.
    EXPECT_EQ(q("select count(*) from journal where in_out is null or holidaychangedate is null "
                "or holidayname is null or changecomments is null"),
              "0");
    EXPECT_EQ(q("select format('%s|%s|%s', lessonhomework, rfidid, is_male) from journal "
                "where mid = 951 and sheid = 1058"),
              "Изучить главу 2|A1B2|1");
}

TEST_F(JournalFunctions, DateControlAndSubgroupNarrowTheLessons)
{
    struct Case
    {
        const char *call;
        const char *sheids;
    };
    const Case cases[] = {
        {"select qdm_fill_journal_u46(0,'2024-03-05',971,941, 0)", "1058,1063"},
        {"select qdm_fill_journal_u46(912,null,971,941, 1)", "1059"},
        // A subgroup gets its own lessons and those of its whole group.
        {"select qdm_fill_journal_u46(912,null,971,942, 0)", "1057,1058,1059,1060,1061,1062,1063"},
        {"select qdm_fill_journal_u46(911,null,971,941, 0)", ""},
    };
    for (const Case &c : cases) {
        q(c.call);
        EXPECT_EQ(q("select string_agg(distinct sheid::text, ',' order by sheid::text) from journal where sheid > 0"),
                  c.sheids)
            << c.call;
    }
    // The subgroup without members of its own shows its group's learners.
    q("select qdm_fill_journal_u46(912,null,971,942, 0)");
    EXPECT_EQ(q("select string_agg(distinct mid::text, ',') from journal where mid < 99999"), "951,952,953");
}

TEST_F(JournalFunctions, NoLearnersGiveNoRowsAtAll)
{
    q("insert into groupname (gid, name, cid) values (943, 'Пустая', -1)");
    q("insert into qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, pair_type_id) "
      "values (1070, 985, 1, 991, 943, 971, '{954}', 931)");
    q("select qdm_fill_journal_u46(912,null,971,943, 0)");
    EXPECT_EQ(q("select count(*) from journal"), "0");
    q("delete from qdm_schedule where sheid = 1070");
}

TEST_F(JournalFunctions, TermAndGroupHelpers)
{
    const std::pair<const char *, const char *> cases[] = {
        {"select xp_fget_term_num(911)", "0"},
        {"select xp_fget_term_num(912)", "1"},
        {"select xp_fget_term_num(0)", "-1"},
        {"select xp_fget_cur_trim('2024-03-05')", "912"},
        {"select xp_fget_cur_trim('2023-10-01')", "911"},
        {"select xp_fget_cur_trim('2030-10-01')", "912"},
        {"select xp_fget_cur_trim('2020-10-01')", "0"},
        {"select xp_fget_group_school_year(date '2024-03-05',941) as F", "901"},
        {"select xp_fget_group_trim(date '2024-03-05',941) as F", "912"},
        {"select xp_fget_group_trim(date '2024-01-31',941) as F", "911"},
        {"select DATE_FORMAT(date '2024-03-01', '%d.%m.%Y')", "01.03.2024"},
        {"select DATE_FORMAT(null, '%d.%m.%Y') is null", "t"},
        {"select format('%s|%s', term_begin, term_end) from vw_terms where trmid = 912", "2024-02-01|2024-06-30"},
        {"select format('%s|%s|%s', trmid, gid, owner_gid) from vw_schedule where sheid = 1063", "912|942|941"},
        {"select character_maximum_length from information_schema.columns where table_schema = 'public' "
         "and table_name = 'qdm_sh_grades' and column_name = 'grade'",
         "20"},
    };
    for (const auto &[sql, expected] : cases)
        EXPECT_EQ(q(sql), expected) << sql;
    // A group's own term limits widen its term: the autumn term then holds February.
    q("insert into term_limits (id, trmid, period_start, period_finish) values (9901, 911, '2023-09-01', '2024-02-10')");
    q("update group_history set trimid = 9901 where gid = 941");
    EXPECT_EQ(q("select xp_fget_group_trim(date '2024-02-05',941) as F"), "911");
    EXPECT_EQ(q("select xp_fget_group_trim(date '2024-02-05',942) as F"), "912");
    q("update group_history set trimid = null where gid = 941");
}

// The lesson grade save: a second call replaces the learner's grade of the
// occurrence, an untyped null date is now, and ErrMsg starts empty (a stale
// line is gone).
TEST_F(JournalFunctions, LessonGradeSaveKeepsOneRowAndEmptiesErrMsg)
{
    q("create temporary table if not exists ErrMsg (ErrMessage text); insert into ErrMsg values ('прежняя ошибка')");
    q("select xp_upsave_journal_grade (1058,3,'4',null,955,954,'Ответ у доски',1); ");
    EXPECT_EQ(q("select count(*) from ErrMsg"), "0");
    q("select xp_upsave_journal_grade (1058,3,'5',null,955,955,'',0); ");
    EXPECT_EQ(q("select concat_ws('|', grade, teacher_mid, coalesce(gradecomment, ''), lessonactivity, grade_type, "
                "grade_date > now() - interval '1 hour') from qdm_sh_grades where sheid = 1058 and week_id = 3 "
                "and student_mid = 955 order by id_sh_grade desc limit 1"),
              "5|955||0|0|t");
    EXPECT_EQ(q("select string_agg(grade, ',' order by id_sh_grade) from qdm_sh_grades where sheid = 1058 and "
                "week_id = 3 and student_mid = 955"),
              "5");
    EXPECT_EQ(q("select count(*) from pg_proc where proname = 'xp_upsave_journal_grade'"), "1");
}

TEST_F(JournalFunctions, WeekdayNumberGivesTheLessonDate)
{
    // Monday is 1 and Sunday 7, as day_of_week: week start - number + day is the day.
    EXPECT_EQ(q("select string_agg(xp_weekday_number_from_date(d::date)::text, ',' order by d) "
                "from generate_series(date '2024-03-04', date '2024-03-10', interval '1 day') d"),
              "1,2,3,4,5,6,7");
    EXPECT_EQ(q("select to_char(w.wstart_date - xp_weekday_number_from_date(w.wstart_date) + s.day_of_week, "
                "'DD.MM.YYYY') from qdm_weeks w, qdm_schedule s where w.week_id = 3 and s.sheid = 1059"),
              "06.03.2024");
    // A week that starts on a Wednesday still finds its Monday lesson on that week's Monday.
    EXPECT_EQ(q("select (date '2024-03-06' - xp_weekday_number_from_date(date '2024-03-06') + 1)::text"),
              "2024-03-04");
}

TEST_F(JournalFunctions, PresenceSaveKeepsOneRecordPerLearnerAndRefuses)
{
    q("select xp_upsave_journal_presence (1057,3,951,954,'A1B2')");
    EXPECT_EQ(q("select count(*) from ErrMsg"), "0");
    q("select xp_upsave_journal_presence (1057,3,951,955,'')");
    EXPECT_EQ(q("select string_agg(concat_ws('|', teacher_mid, card_id, presence_date > now() - interval '1 hour'), "
                "',') from qdm_sh_journal_presence where sheid = 1057 and week_id = 3 and student_mid = 951"),
              "955||t");
    const struct {
        const char *call;
    } refused[] = {{"select xp_upsave_journal_presence (999999,3,951,954,'A1B2')"},
                   {"select xp_upsave_journal_presence (1057,3,0,954,'A1B2')"}};
    for (const auto &c : refused) {
        q(c.call);
        EXPECT_EQ(q("select string_agg(ErrMessage, ',') from ErrMsg"), "Занятие или обучающийся не найдены.")
            << c.call;
    }
    EXPECT_EQ(q("select count(*) from qdm_sh_journal_presence"), "1");
    // One confirmation per lesson and week.
    EXPECT_EQ(q("select count(*) from pg_indexes where tablename = 'qdm_sh_absence_or_presence_confirmation' "
                "and indexdef like 'CREATE UNIQUE INDEX % (sheid, week_id)'"),
              "1");
    // A refusal is emptied by the next good call.
    q("select xp_upsave_journal_presence (1057,3,952,954,'C3D4')");
    EXPECT_EQ(q("select count(*) from ErrMsg"), "0");
}

} // namespace
