// The full class journal: its page layout in the temporary tables.
#include "ModuleTest.h"

#include "TestLog.h"

#include "Exceptions.h"
#include "PreparedReport.h"
#include "PreviewWindow.h"
#include "reports/ReportBridge.h"
#include "ReportBuilders.h"
#include "StatementRecorder.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScopeGuard>

#include <algorithm>

namespace {

// School year 1 (2025/2026) with the autumn term 11 and the spring term 12.
// У-11 (70): 31 learners, 7031 without personal file; women 7001-7010,
// men 7011-7029, 7030 with an empty sex. Lessons Monday to Friday from
// 01.09.2025, four weeks on variant 70 and a fifth (29.09) on variant 71
// with Monday, Tuesday and Thursday only: 23 lesson days, day 22 on 30.09,
// day 23 on 02.10. Тактика (701) twice on Mondays and on the Tuesday 30.09
// (23 lessons, the break between the two of 30.09), Огневая подготовка
// (702) on Thursdays. Moves: 7012 into the group on 10.09, 7013 out on 15.09
// and back on 17.09, 7032 leaves on 01.10 (no lesson that day; the
// membership follows the moves, so he is in the group no more), a
// discipline-level move of 7020 that does not count (status 5 of the seed
// is an 'Отчисление').
// У-13 (73): 12 learners, one lesson. У-14 (74): no lesson at all.
const char *const kJournalSql = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (1, '2025-2026', '2025-09-01', '2026-08-31');
INSERT INTO terms (trmid, title, year, term_begin, term_end, term_type_id) VALUES
  (11, 'Осенний семестр', 1, '01.09.2025', '31.01.2026', 1), (12, 'Весенний семестр', 1, '01.02.2026', '30.06.2026', 1);
INSERT INTO groupname (gid, name, year) VALUES (70, 'У-11', 1), (71, 'У-12', 1), (73, 'У-13', 1), (74, 'У-14', 1);
INSERT INTO group_history (gid, school_year, name, year, term_type_id) VALUES
  (70, 1, 'У-11', 1, 1), (71, 1, 'У-12', 1, 1), (73, 1, 'У-13', 1, 1), (74, 1, 'У-14', 1, 1);
INSERT INTO people (mid, lastname, firstname, patronymic)
  SELECT 7000 + n, 'Л' || to_char(n, 'FM00'), 'Иван', 'Иванович' FROM generate_series(1, 30) n;
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (7031, 'Л00', 'Пётр', 'Петрович'), (7032, 'Л32', 'Семён', 'Семёнович');
INSERT INTO people (mid, lastname, firstname, patronymic)
  SELECT 7100 + n, 'М' || to_char(n, 'FM00'), 'Олег', 'Олегович' FROM generate_series(1, 12) n;
INSERT INTO groupuser (mid, gid) SELECT 7000 + n, 70 FROM generate_series(1, 31) n;
INSERT INTO groupuser (mid, gid) SELECT 7100 + n, 73 FROM generate_series(1, 12) n;
INSERT INTO xp_personal_file (mid, sex)
  SELECT 7000 + n, CASE WHEN n <= 10 THEN 'женский' WHEN n = 30 THEN '' ELSE 'мужской' END FROM generate_series(1, 30) n;
INSERT INTO xp_personal_file (mid, sex) SELECT 7100 + n, 'мужской' FROM generate_series(1, 12) n;
INSERT INTO periods (lid, name, starttime) VALUES (701, '1 пара', 540), (702, '2 пара', 640);
INSERT INTO courses (cid, title) VALUES (701, 'Тактика'), (702, 'Огневая подготовка');
INSERT INTO eventtools (typeid, typename) VALUES (1, 'Лекция'), (2, 'Практическое занятие');
INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES
  (70, 'Основное расписание', 1), (71, 'Пятая неделя', 1), (72, 'У-13', 1);
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES
  (701, '1 неделя', '2025-09-01', '2025-09-07', 70), (702, '2 неделя', '2025-09-08', '2025-09-14', 70),
  (703, '3 неделя', '2025-09-15', '2025-09-21', 70), (704, '4 неделя', '2025-09-22', '2025-09-28', 70),
  (705, '5 неделя', '2025-09-29', '2025-10-05', 71), (706, '1 неделя', '2025-09-01', '2025-09-07', 72);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, hours, pair_type_id) VALUES
  (7001, 70, 1, 701, 70, 701, 2, 1), (7002, 70, 1, 702, 70, 701, 2, 1), (7003, 70, 2, 702, 70, 701, 2, 1),
  (7004, 70, 3, 701, 70, 701, 2, 1), (7005, 70, 4, 701, 70, 702, NULL, 2), (7006, 70, 5, 701, 70, 701, 2, 1),
  (7011, 71, 1, 701, 70, 701, 2, 1), (7012, 71, 2, 701, 70, 701, 2, 1), (7013, 71, 2, 702, 70, 701, 2, 1),
  (7014, 71, 4, 701, 70, 702, NULL, 2), (7021, 72, 1, 701, 73, 701, 2, 1);
INSERT INTO schedule_grades_values (valid, value, text, isgrade, absent_sign, good_reason) VALUES
  (701, 'н', 'Неуважительная причина', 0, -1, 0), (702, 'б', 'Болезнь', 0, 1, 1),
  (703, '5', 'Отлично', 1, 0, 0), (704, '4', 'Хорошо', 1, 0, 0), (705, '3', 'Удовлетворительно', 1, 0, 0);
INSERT INTO qdm_sh_grades (student_mid, sheid, week_id, grade, grade_type) VALUES
  (7011, 7001, 701, '4', 1), (7011, 7001, 701, '5', 0),
  (7014, 7004, 701, '3', 0), (7014, 7004, 701, '4', 0), (7014, 7004, 701, '5', 0),
  (7015, 7001, 702, 'н', 0), (7015, 7002, 702, 'б', 0), (7016, 7001, 702, 'н', 0);
INSERT INTO qdm_sh_module_fact (sheid, week_id, module_id, event_type, tema) VALUES
  (7001, 701, 1, 2, NULL), (7005, 701, 1, 0, 'Неполная разборка автомата'), (7005, 702, 1, 0, NULL);
INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to, prikaz) VALUES
  (7012, -1, 0, '2025-09-10', 71, 70, '№ 15'), (7013, -1, 0, '2025-09-15', 70, 71, '№ 20'),
  (7013, -1, 0, '2025-09-17', 71, 70, ''), (7032, -1, 5, '2025-10-01', 70, 0, '№ 31'),
  (7020, 702, 0, '2025-09-12', 71, 70, '№ 16');
)SQL";

// Both kinds of access meet in this fixture: db() loads and changes the permanent tables, while
// read() sees what RunJournalReport left in the temporary ones. The seed is shared by the tests of
// the suite, so a test that alters a permanent table has to put it back before it ends.
class JournalReport : public xp::testing::ModuleTest
{
protected:
    // Runs once for the suite and hides the base method of the same name, so the base setup
    // happens only because it is called here. A fatal assertion leaves just this function, and the
    // SQL error text is streamed out to show which part of the seed failed.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        xp::testing::useTestLogFolder();
        const QString error = db().errorOf(QString::fromUtf8(kJournalSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Read on the builder's own session: the tables are temporary.
    QString read(const QString &sql)
    {
        // One string comes back per query, which is why the queries of these tests fold their rows
        // with string_agg and a fixed ORDER BY. Without the ordering, the comparison with a
        // literal would depend on the row order the server happens to pick.
        QString text;
        dm().GetStringFromSQL(text, sql);
        return text;
    }
};

// rownum:mid of the 30 rows of a page of У-11: the men by name, then the women.
QString fullGroupRows()
{
    // Rows 1 to 20 give 7010 + n, so 7011 to 7030; rows 21 to 30 give 6980 + n, so 7001 to 7010.
    // Learner 7030 with the empty sex therefore stands at the end of the men, and 7031 is missing
    // because he has no personal file.
    QStringList rows;
    for (int n = 1; n <= 30; ++n)
        rows << QStringLiteral("%1:%2").arg(n).arg(n <= 20 ? 7010 + n : 6980 + n);
    return rows.join(u',');
}

// Term 0 stands for the whole year of the group's terms: the last page then ends on 30.06.2026,
// the end of term 12, and not on 31.08.2026, the end of the school year. With term 11 the same
// page ends on 31.01.2026.
TEST_F(JournalReport, PagesRowsMovesGradesAndSummary)
{
    // concat_ws leaves nulls out, so student_count is turned into '-' to keep the later fields in
    // place. A page holds up to 22 columns. Four weeks of five days plus 29.09 and 30.09 fill page
    // 0, and 02.10 is alone on page 1. Тактика has 4 * 5 + 3 = 23 lessons; its 22nd is on 30.09 at
    // 540 and its 23rd the same day at 640, so there the break falls inside a day and the times
    // matter.
    const QString pages = QStringLiteral(
        "SELECT string_agg(concat_ws('|', pagenum, to_char(date_start, 'DD.MM.YYYY'), to_char(date_end, 'DD.MM.YYYY'), "
        "time_start, time_end, coalesce(student_count::text, '-'), column_count, transfer_count), ';' ORDER BY pagenum) "
        "FROM tmp_journal_pages WHERE ");
    // The inner query joins the rows of one page with commas, the outer one joins the pages with
    // slashes. For group 70 that makes five pages: two of part 0, two of course 701 and one of
    // course 702. The caller appends the condition, which can use part, cid and pagenum only.
    const QString rows = QStringLiteral(
        "SELECT string_agg(s, '/' ORDER BY part, cid, pagenum) FROM (SELECT part, cid, pagenum, "
        "string_agg(rownum || ':' || coalesce(mid::text, '-'), ',' ORDER BY rownum) AS s FROM tmp_journal_rows "
        "GROUP BY part, cid, pagenum) p WHERE ");
    // Page numbers follow from the counts: duties are on 2, part 0 starts on 3, and a course takes
    // two sheets for each of its date pages. For group 70 this gives 3-4, then 5-6 for one date
    // page and 7-10 for two. Group 74 has one page of part 0 and no course, so section 3 starts on
    // 4 and ends on 4 + 0 - 1 = 3.
    const QString content = QStringLiteral(
        "SELECT string_agg(concat_ws('|', part, num, level, title, page_start, page_end), ';' ORDER BY part, num) "
        "FROM tmp_journal_content");
    const QString full = fullGroupRows();
    // A page keeps its 30 rows even for a smaller group: rows 13 to 30 exist with a null mid,
    // which the query shows as '-'.
    QStringList twelve;
    for (int n = 1; n <= 30; ++n)
        twelve << QStringLiteral("%1:%2").arg(n).arg(n <= 12 ? QString::number(7100 + n) : QStringLiteral("-"));
    // One run of the builder with one query on its result. Several cases repeat the same arguments
    // to look at another table, and `what` names the case in the failure message.
    struct Case
    {
        const char *what;
        int year, term, group;
        QString sql, expected;
    };
    // Grades of type 0 come before type 1, so '4' of type 1 and '5' of type 0 make "54"; of the
    // three grades 3, 4, 5 only "34" remains. Hours go by the fact: lesson 7001 has pair type 1,
    // but its fact says 2, so its 2 hours count under type 2 and type 1 stays at 0. The two facts
    // of lesson 7005 have event type 0 and fall under its pair type 2, and its null hours count 2
    // each, giving 4.
    const Case cases[] = {
        {"23 lesson days", 1, 0, 70, pages + "part=0",
         "0|01.09.2025|30.09.2025|0|0|-|22|4;1|02.10.2025|30.06.2026|0|0|-|1|0"},
        {"within the autumn term", 1, 11, 70, pages + "part=0",
         "0|01.09.2025|30.09.2025|0|0|-|22|4;1|02.10.2025|31.01.2026|0|0|-|1|0"},
        {"a course's pages start at a lesson with its time", 1, 0, 70, pages + "part=1 AND cid=701",
         "0|01.09.2025|30.09.2025|0|540|-|22|4;1|30.09.2025|30.06.2026|640|640|-|1|0"},
        {"the later page wins for a day on both sides of a break", 1, 0, 70,
         "SELECT string_agg(pagenum::text, ',' ORDER BY celltime) FROM tmp_journal_dates "
         "WHERE cid=701 AND celldate='2025-09-30'",
         "1,1"},
        {"table of contents", 1, 0, 70, content,
         "0|0|0|1. ОБЯЗАННОСТИ ДОЛЖНОСТНЫХ ЛИЦ ПО ВЕДЕНИЮ И ХРАНЕНИЮ ЖУРНАЛА|2|2;"
         "1|0|0|2. УЧЕТ ЛИЧНОГО СОСТАВА|3|4;2|0|0|3. УЧЕТ ПОСЕЩАЕМОСТИ И ТЕКУЩЕЙ УСПЕВАЕМОСТИ|5|10;"
         "2|1|1|Огневая подготовка|5|6;2|2|1|Тактика|7|10"},
        {"31 learners: 30 on every page, no personal file no row, a page without moves keeps the last fill", 1,
         0, 70, rows + "true",
         QStringList{full, full, full, full, full}.join(u'/')},
        {"12 learners", 1, 0, 73, rows + "part=0", twelve.join(u',')},
        {"moves of the period", 1, 0, 70,
         "SELECT string_agg(concat_ws('|', mid, to_char(trans_date, 'DD.MM.YYYY'), prikaz, direction), ';' "
         "ORDER BY trans_date, mid) FROM tmp_journal_transfer",
         "7012|10.09.2025|№ 15|перевод из У-12;7013|15.09.2025|№ 20|перевод в У-12;"
         "7013|17.09.2025||перевод из У-12;7032|01.10.2025|№ 31|Отчисление"},
        {"a move between two pages is on none", 1, 0, 70,
         "SELECT string_agg(concat_ws('|', pagenum, mid, transfer), ';' ORDER BY pagenum, mid) "
         "FROM tmp_journal_transfer_page WHERE part=0",
         "0|7012|перевод из У-12 10.09.2025 № 15;0|7013|перевод в У-12 15.09.2025 № 20,\r\nперевод из У-12 17.09.2025"},
        {"grades: type 1 last, two characters", 1, 0, 70,
         "SELECT string_agg(concat_ws('|', cid, pagenum, row_group, rownum, mid, to_char(lesson_date, 'DD.MM'), "
         "lesson_time, sheid, week_id, grade), ';' ORDER BY lesson_date, mid, lesson_time) FROM tmp_journal_grades",
         "701|0|0|1|7011|01.09|540|7001|701|54;701|0|0|4|7014|03.09|540|7004|701|34;"
         "701|0|0|5|7015|08.09|540|7001|702|н;701|0|0|5|7015|08.09|640|7002|702|б;701|0|0|6|7016|08.09|540|7001|702|н"},
        {"hours per kind: a fact without hours counts 2, no fact 0", 1, 0, 70,
         "SELECT string_agg(concat_ws('|', cid, pagenum, typeid, hours), ';' ORDER BY cid, pagenum, typeid) "
         "FROM tmp_course_summary",
         "701|0|1|0;701|0|2|2;701|1|1|0;702|0|2|4"},
        {"a whole day absent", 1, 0, 70,
         "SELECT string_agg(concat_ws('|', pagenum, row_group, coalesce(rownum::text, '-'), mid, "
         "to_char(lesson_date, 'DD.MM.YYYY'), cell), ';') FROM tmp_journal_absent",
         "0|0|-|7015|08.09.2025|б,н"},
        {"absent counts of the days and of the lessons", 1, 0, 70,
         "SELECT string_agg(concat_ws('=', part, to_char(celldate, 'DD.MM'), celltime, absent_count), ',' "
         "ORDER BY part, celldate, celltime) FROM tmp_journal_dates WHERE absent_count > 0",
         "0=08.09=1,1=08.09=540=2,1=08.09=640=1"},
        {"no lesson day at all", 1, 0, 74, pages + "true", "0|01.09.2025|30.06.2026|0|0|-|0|0"},
        {"no lesson day: no course, section 3 ends before it starts", 1, 0, 74, content,
         "0|0|0|1. ОБЯЗАННОСТИ ДОЛЖНОСТНЫХ ЛИЦ ПО ВЕДЕНИЮ И ХРАНЕНИЮ ЖУРНАЛА|2|2;1|0|0|2. УЧЕТ ЛИЧНОГО СОСТАВА|3|3;"
         "2|0|0|3. УЧЕТ ПОСЕЩАЕМОСТИ И ТЕКУЩЕЙ УСПЕВАЕМОСТИ|4|3"},
        {"a term without lessons", 1, 12, 70, pages + "true", "0|01.02.2026|30.06.2026|0|0|-|0|0"},
        {"a year without a term of the group", 2, 0, 70, pages + "true", "0|01.01.1900|01.01.1900|0|0|-|0|0"},
    };
    for (const Case &c : cases) {
        // The report is built anew for each case, so no case relies on the tables of the one
        // before. A mismatch is recorded and the loop goes on to the remaining cases.
        RunJournalReport(c.year, c.term, c.group);
        EXPECT_EQ(read(c.sql), c.expected) << c.what;
    }
}

TEST_F(JournalReport, TablesAsDeclaredAndEveryScriptLogged)
{
    xp::testing::StatementRecorder recorder;
    RunJournalReport(1, 0, 70);
    // The copy is taken before read() and before the second run, so the list holds the statements
    // of the first run alone.
    const QStringList texts = recorder.texts();
    // The temporary schema of the session is listed from the catalogue. Ordering by oid puts the
    // tables in the order they were created, attnum > 0 leaves out the system columns, and
    // groupuser_period is excluded by name. Any other temporary table in the session would show up
    // here and fail the comparison.
    const QString columns = read(QStringLiteral(
        "SELECT string_agg(c.relname || '(' || (SELECT string_agg(a.attname || ' ' || format_type(a.atttypid, "
        "a.atttypmod), ', ' ORDER BY a.attnum) FROM pg_attribute a WHERE a.attrelid = c.oid AND a.attnum > 0 "
        "AND NOT a.attisdropped) || ')', ';' ORDER BY c.oid) FROM pg_class c "
        "WHERE c.relnamespace = pg_my_temp_schema() AND c.relkind = 'r' AND c.relname <> 'groupuser_period'"));
    // The match is on the exact text, so a renamed, retyped, added or reordered column fails, and
    // so does a change in the order in which the tables are created.
    EXPECT_EQ(columns,
              "tmp_journal_content(part integer, num integer, level integer, title character varying, page_start integer, "
              "page_end integer);"
              "tmp_journal_pages(part integer, cid integer, pagenum integer, date_start date, date_end date, time_start "
              "integer, time_end integer, student_count integer, column_count integer, transfer_count integer);"
              "tmp_journal_rows(part integer, cid integer, pagenum integer, rownum integer, mid integer);"
              "tmp_journal_cols(part integer, cid integer, pagenum integer, colnum integer, mid integer, sheid integer, "
              "week_id integer, celldate date, celltome integer);"
              "tmp_journal_dates(part integer, cid integer, pagenum integer, celldate date, celltime integer, sheid "
              "integer, week_id integer, absent_count integer);"
              "tmp_journal_absent(pagenum integer, row_group integer, rownum integer, mid integer, lesson_date date, "
              "cell character varying);"
              "tmp_journal_grades(cid integer, pagenum integer, row_group integer, rownum integer, mid integer, "
              "lesson_date date, lesson_time integer, sheid integer, week_id integer, grade character varying);"
              "tmp_journal_transfer(mid integer, trans_date date, prikaz character varying, direction character varying);"
              "tmp_journal_transfer_page(part integer, cid integer, pagenum integer, mid integer, transfer character "
              "varying);"
              "tmp_course_summary(cid integer, pagenum integer, typeid integer, hours integer)");
    // This table is created with the others but gets no row from the run.
    EXPECT_EQ(read(QStringLiteral("SELECT count(*) FROM tmp_journal_cols")), QStringLiteral("0"));

    // The scripts are the changing statements; each reached the log at
    // level 1 (one blank after the time) behind a line break, once per send.
    QStringList scripts;
    // Forty characters are enough for the longest of the prefixes, which has 31. The prefix must
    // stand at the very start of the statement; plain selects of the builder are left out.
    for (const QString &text : texts) {
        const QString head = text.left(40).toLower();
        if (head.startsWith(u"insert") || head.startsWith(u"update") || head.startsWith(u"drop")
            || head.startsWith(u"select xp_fill_groupuser_period"))
            scripts << text;
    }
    // Tables, moves, three page walks, the fills of the pages, content rows.
    ASSERT_GE(scripts.size(), 15);
    // The leading tab, blank and line break tie a match to the start of a logged script, but
    // nothing marks its end. A script that is the beginning of a longer one is therefore found in
    // the longer one's entry too.
    const auto logged = [](const QString &script) {
        return xp::testing::logOccurrences(QStringLiteral("journal"), QStringLiteral("\t \r\n") + script);
    };
    // The log already holds the first run and possibly those of other tests. Counting now and
    // again after the second run leaves the entries of that run alone, which works because the
    // same arguments over the same data send the same scripts.
    std::vector<int> before;
    for (const QString &script : scripts)
        before.push_back(logged(script));
    RunJournalReport(1, 0, 70);
    for (qsizetype i = 0; i < scripts.size(); ++i) {
        // Counted by startsWith to agree with how the log is searched. If the list were A, A and
        // AB, the log would show A three times, and so does this count; plain equality would give
        // 2 and fail.
        const auto sent = std::count_if(scripts.begin(), scripts.end(),
                                        [&](const QString &s) { return s.startsWith(scripts[i]); });
        EXPECT_EQ(logged(scripts[i]) - before[size_t(i)], sent) << scripts[i].toStdString();
    }
}

// With eventtools renamed, the builder gets as far as the course summary and fails there. The test
// pins that the exception reaches the caller and that the tables filled earlier keep their rows.
TEST_F(JournalReport, FailureRaisesAndKeepsWhatWasFilled)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("ALTER TABLE eventtools RENAME TO eventtools_away")).isEmpty());
    xp::testing::StatementRecorder recorder;
    // Deliberately not a fatal check: if nothing were thrown, the test still has to go on to the
    // next line and give the table its name back, or the later tests would run without it.
    EXPECT_THROW(RunJournalReport(1, 0, 70), Exception);
    ASSERT_TRUE(db().errorOf(QStringLiteral("ALTER TABLE eventtools_away RENAME TO eventtools")).isEmpty());
    // Needed before last(), which must not be called on an empty list.
    ASSERT_FALSE(recorder.texts().isEmpty());
    // The failing insert is the last statement recorded, so the builder sends nothing after the
    // error.
    EXPECT_TRUE(recorder.texts().last().startsWith(QStringLiteral("insert into tmp_course_summary")));
    // Five rows are the three sections and the two courses, written before the summary was tried.
    // The summary table itself exists by then and is empty.
    EXPECT_EQ(read(QStringLiteral("SELECT count(*) FROM tmp_journal_content")), QStringLiteral("5"));
    EXPECT_EQ(read(QStringLiteral("SELECT count(*) FROM tmp_course_summary")), QStringLiteral("0"));
}

// Year 2 has no row in school_year and no term, so neither bound of the period can be found. Both
// go out as 1900-01-01 in the call that fills the membership, and the run ends without an
// exception.
TEST_F(JournalReport, EmptyPeriodGoesOutAsTheEarliestDate)
{
    xp::testing::StatementRecorder recorder;
    EXPECT_NO_THROW(RunJournalReport(2, 0, 70));
    // The list is searched for a whole entry, so the statement has to match to the character,
    // including the missing blanks after the commas.
    const QString fill = QStringLiteral("select xp_fill_groupuser_period('1900-01-01','1900-01-01',70)");
    EXPECT_TRUE(recorder.texts().contains(fill)) << recorder.texts().join(u'\n').toStdString();
}

// The stored template over the fixture, with the contents the report centre
// asks for: its sheets are the printed pages the builder counted.
TEST_F(JournalReport, TemplatePrintsThePagesTheContentsCount)
{
    // Has to come first: it fills the temporary tables, and tmp_journal_content is read again
    // below to compare with the printed contents.
    RunJournalReport(1, 0, 70);
    // Where the report code would wait, it now only handles pending events, whatever length of
    // time was asked for.
    setReportSleeper([](int) { QCoreApplication::processEvents(); });
    // A fatal assertion returns from the test, and the guard runs on that path too. It restores
    // the default sleeper and closes the preview, so that no later search through the top-level
    // widgets meets a window left over from here.
    const auto cleanup = qScopeGuard([] {
        setReportSleeper(nullptr);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<xp::report::PreviewWindow *>(w))
                w->close();
    });
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("GroupName"), QStringLiteral("У-11"));
    params.SetParam(QStringLiteral("Period"), QStringLiteral("2025-2026 учебный год"));
    params.SetParam(QStringLiteral("TOC_build"), 1);
    // This and the following names refer to objects of the stored template; pTOC is also the name
    // under which the first printed page is found below.
    params.SetParam(QStringLiteral("TOC_content_page"), QStringLiteral("pTOC"));
    params.SetParam(QStringLiteral("TOC_text_memo_name"), QStringLiteral("pTOCText"));
    params.SetParam(QStringLiteral("TOC_page_memo_name"), QStringLiteral("pTOCPage"));
    params.SetParam(QStringLiteral("TOC_style_title"), QStringLiteral("Title"));
    params.SetParam(QStringLiteral("TOC_style_discipline"), QStringLiteral("Discipline"));
    params.SetParam(QStringLiteral("TOC_level_offset"), 10);
    params.SetParam(QStringLiteral("TOC_copy_font_style"), false);
    // Makes an entry show its first and last page, as in "3 - 4"; an entry on a single page shows
    // one number.
    params.SetParam(QStringLiteral("TOC_page_number_range"), true);
    ASSERT_TRUE(ShowReportWithParam(QStringLiteral("Журнал учета учебных занятий (полный)"), params, nullptr, 0));

    const xp::report::PreviewWindow *preview = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<xp::report::PreviewWindow *>(w))
            preview = p;
    // Fatal, because the pointer is used on the next line.
    ASSERT_NE(preview, nullptr);
    const auto &pages = preview->pages().pages();
    QStringList names;
    for (const auto &page : pages)
        names << page.name;
    // Title and contents, duties, two date pages of section 2, and two
    // sheets for each date page of a course (one of Огневая, two of Тактика).
    EXPECT_EQ(names.join(u','), QStringLiteral("pTOC,pDuties,pPersonnel,pPersonnel,pCourses,pCourses,pCourses,"
                                               "pCourses,pCourses,pCourses"));
    // Fatal, because the pages are indexed without a check from here on. The sum is 1 for title
    // and contents, 1 for duties, 2 for section 2 and 6 for the courses, the same 10 on which the
    // contents end.
    ASSERT_EQ(pages.size(), size_t(10));
    // The index starts at 0, so texts(2) is the page numbered 3 in the contents. Texts come in the
    // order of the page's objects, and empty ones are kept.
    const auto texts = [&](size_t page) {
        QStringList out;
        for (const auto &o : pages[page].objects)
            out << o.text;
        return out;
    };
    // The contents as the builder numbered them in tmp_journal_content.
    const QStringList toc = texts(0);
    // The title part of the page comes before the first entry, so the contents are read from that
    // heading onward. A heading that is not found gives -1, which the next check stops before it
    // reaches mid().
    const qsizetype first = toc.indexOf(QStringLiteral("1. ОБЯЗАННОСТИ ДОЛЖНОСТНЫХ ЛИЦ ПО ВЕДЕНИЮ И ХРАНЕНИЮ ЖУРНАЛА"));
    ASSERT_GE(first, 0) << toc.join(u'|').toStdString();
    QStringList lines;
    for (const QString &text : toc.mid(first))
        lines << text;
    // Writes each row as title and page range, with a single number where start and end agree, so
    // the result has the same form as the pairs taken from the printed page.
    const QString content = read(QStringLiteral(
        "SELECT string_agg(title || '|' || CASE WHEN page_start = page_end THEN page_start::text "
        "ELSE page_start || ' - ' || page_end END, '|' ORDER BY part, num) FROM tmp_journal_content"));
    EXPECT_EQ(content, QStringLiteral("1. ОБЯЗАННОСТИ ДОЛЖНОСТНЫХ ЛИЦ ПО ВЕДЕНИЮ И ХРАНЕНИЮ ЖУРНАЛА|2|"
                                      "2. УЧЕТ ЛИЧНОГО СОСТАВА|3 - 4|3. УЧЕТ ПОСЕЩАЕМОСТИ И ТЕКУЩЕЙ УСПЕВАЕМОСТИ|5 - 10|"
                                      "Огневая подготовка|5 - 6|Тактика|7 - 10"));
    QStringList pairs;
    // Titles and page texts must alternate on the page. One object in between would shift every
    // pair after it, and a single text left over at the end is dropped by the bound.
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
        pairs << lines[i] + u'|' + lines[i + 1];
    // The contents page: the same pages, section 3 entered on its first sheet.
    EXPECT_EQ(pairs.join(u'|'), QStringLiteral("1. ОБЯЗАННОСТИ ДОЛЖНОСТНЫХ ЛИЦ ПО ВЕДЕНИЮ И ХРАНЕНИЮ ЖУРНАЛА|2|"
                                               "2. УЧЕТ ЛИЧНОГО СОСТАВА|3 - 4|"
                                               "3. УЧЕТ ПОСЕЩАЕМОСТИ И ТЕКУЩЕЙ УСПЕВАЕМОСТИ|5|"
                                               "Огневая подготовка|5 - 6|Тактика|7 - 10"));

    // Section 2: the learners by rows, the day dates, a whole day absent, the moves.
    const QStringList personnel = texts(2);
    EXPECT_TRUE(personnel.contains(QStringLiteral("Л11 Иван Иванович")));
    // He belongs to the group but has no personal file, so he gets no row in print either.
    EXPECT_FALSE(personnel.contains(QStringLiteral("Л00 Пётр Петрович")));
    EXPECT_TRUE(personnel.contains(QStringLiteral("30.09")));
    // Learner 7015 missed both lessons of Monday 08.09, one with 'н' and one with 'б', which makes
    // a whole day. Learner 7016 missed only the first of the two and gets no such cell.
    EXPECT_TRUE(personnel.contains(QStringLiteral("б,н")));
    EXPECT_TRUE(personnel.contains(QStringLiteral("перевод из У-12 10.09.2025 № 15")));
    // The 23rd lesson day, the only one on the second date page.
    EXPECT_TRUE(texts(3).contains(QStringLiteral("02.10")));
    // Section 3: Огневая подготовка's grid and its lessons sheet, then Тактика's.
    EXPECT_TRUE(texts(4).contains(QStringLiteral("Огневая подготовка")));
    EXPECT_TRUE(texts(5).contains(QStringLiteral("Учет проведенных занятий")));
    // The same 4 hours as in the summary table: two facts of a lesson without hours, 2 for each.
    EXPECT_TRUE(texts(5).contains(QStringLiteral("Проведено часов: Практическое занятие - 4")));
    EXPECT_TRUE(texts(5).contains(QStringLiteral("Неполная разборка автомата")));
    const QStringList tactics = texts(6);
    EXPECT_TRUE(tactics.contains(QStringLiteral("Тактика")));
    // The start time is stored in minutes from midnight: 540 / 60 gives 09:00.
    EXPECT_TRUE(tactics.contains(QStringLiteral("01.09 09:00")));
    EXPECT_TRUE(tactics.contains(QStringLiteral("54")));
    // The second sheet of a date page lists the lessons with the full date, while the grid before
    // it shows day and month with the time.
    EXPECT_TRUE(texts(7).contains(QStringLiteral("01.09.2025")));
}

// The run command's demo: group 111 of the current year prints with data.
class JournalReportDemo : public xp::testing::DemoModuleTest
{
};

// Runs on the demo data instead of the seed above, so the keys of the year and the group are
// looked up first. toInt() turns a text that is no number into 0.
TEST_F(JournalReportDemo, GroupOfTheCurrentYearHasFilledPages)
{
    const QString year = scalar(QStringLiteral("SELECT xp_key FROM school_year WHERE current_date BETWEEN begdate AND "
                                               "enddate AND main IS NULL"));
    const QString group = scalar(QStringLiteral("SELECT gid FROM groupname WHERE name = '111'"));
    RunJournalReport(year.toInt(), 0, group.toInt());
    // The fixture has another base class than JournalReport and so lacks its read(). This one also
    // goes through dm(), whose session owns the temporary tables.
    const auto read = [this](const char *sql) {
        QString text;
        dm().GetStringFromSQL(text, QString::fromUtf8(sql));
        return text;
    };
    // More than 22 lesson days: at least two pages of section 2.
    EXPECT_GE(read("SELECT count(*) FROM tmp_journal_pages WHERE part = 0").toInt(), 2);
    // The join leaves out the rows without a learner, so just the two names remain of the page, in
    // row order.
    EXPECT_EQ(read("SELECT string_agg(p.lastname, ',' ORDER BY r.rownum) FROM tmp_journal_rows r "
                   "JOIN people p ON p.mid = r.mid WHERE r.part = 0 AND r.pagenum = 0"),
              QStringLiteral("Белов,Орлова"));
    // Белов missed a whole day, Орлова's mark of a good reason is a cell of her course grid.
    EXPECT_EQ(read("SELECT string_agg(p.lastname || ' ' || a.cell, ',') FROM tmp_journal_absent a "
                   "JOIN people p ON p.mid = a.mid"),
              QStringLiteral("Белов Н"));
    // The cell must be exactly 'б'; one holding a second mark as well would not be counted.
    EXPECT_EQ(read("SELECT count(*) FROM tmp_journal_grades g JOIN people p ON p.mid = g.mid "
                   "WHERE p.lastname = 'Орлова' AND g.grade = 'б'"),
              QStringLiteral("1"));
    // A move into the group and one out of it, with their orders.
    const QString moves = read("SELECT string_agg(transfer, ';' ORDER BY mid) FROM tmp_journal_transfer_page "
                               "WHERE part = 0 AND pagenum = 0");
    // Only parts of the joined text are checked, so further moves on the page do not disturb the
    // test. Each part reads as direction, date and order.
    EXPECT_TRUE(moves.contains(QStringLiteral("перевод из 121 02.09.2026 122-у от 02.09.26"))) << moves.toStdString();
    EXPECT_TRUE(moves.contains(QStringLiteral("Отчисление 15.11.2026 126-у от 15.11.26"))) << moves.toStdString();
    EXPECT_GE(read("SELECT count(*) FROM tmp_journal_content WHERE part = 2 AND level = 1").toInt(), 2);
}

} // namespace
