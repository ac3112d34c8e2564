// The daily attendance sheet of a group.
#include "ModuleTest.h"

#include "ModalDriver.h"
#include "TestLog.h"

#include "Exceptions.h"
#include "ReportBuilders.h"
#include "StatementRecorder.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QDate>

namespace {

// Р-41 (4th course, three learners) has two lessons on Wednesday 13.03.2024
// and one on Sunday 17.03; Р-42 has a lesson on the Wednesday but no learners.
const char *const kSheetSql = R"SQL(
INSERT INTO groupname (gid, name, year) VALUES (40, 'Р-41', 4), (41, 'Р-42', 4);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (401, 'Андреев', 'Павел', 'Олегович'), (402, 'Борисов', 'Илья', 'Сергеевич'), (403, 'Волков', 'Денис', 'Андреевич');
INSERT INTO groupuser (mid, gid) VALUES (401, 40), (402, 40), (403, 40);
INSERT INTO periods (lid, name) VALUES (401, '1 пара'), (402, '2 пара');
INSERT INTO courses (cid, title) VALUES (401, 'Тактика'), (402, 'Военная связь');
INSERT INTO qdm_schedule_variants (sh_var_id, name) VALUES (401, 'Основное расписание');
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES
  (401, '28 неделя', '2024-03-11', '2024-03-17', 401);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid) VALUES
  (401, 401, 3, 401, 40, 401), (402, 401, 3, 402, 40, 402), (403, 401, 7, 401, 40, 401), (404, 401, 3, 401, 41, 401);
INSERT INTO schedule_grades_values (valid, value, text, isgrade, absent_sign) VALUES
  (401, 'н', 'Отсутствовал', 0, -1), (402, '5', 'Отлично', 1, 0);
INSERT INTO qdm_sh_grades (student_mid, sheid, week_id, grade, gradecomment) VALUES
  (401, 401, 401, 'н', 'Наряд'), (402, 401, 401, '5', NULL), (403, 403, 401, 'н', 'Болен');
)SQL";

// Gives the builders their date argument: year, month and day become a calendar date with no time
// zone attached, then the day count that TDateTime holds. Both fixtures of this namespace use it.
TDateTime sheetDay(int y, int m, int d)
{
    return xp::dateTimeToDays(xp::naiveDateTime(QDate(y, m, d)));
}

// The rows of kSheetSql are loaded once and shared by the tests of this suite, so a test that
// alters the schema must put it back. The fixture goes in through db(), while results are read
// through dm(), the session the builder works on.
class AttendanceSheet : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // errorOf hands back the error text, so an empty string means that the whole script ran.
        const QString error = db().errorOf(QString::fromUtf8(kSheetSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Read on the builder's own session: the tables are temporary.
    QStringList rows(const QString &sql)
    {
        QString text;
        dm().GetStringFromSQL(text, sql);
        // string_agg over no rows gives NULL, expected here as an empty text. Splitting an empty
        // string would give a list with one empty item, which would never equal the empty list a
        // case expects.
        return text.isEmpty() ? QStringList() : text.split(u';');
    }
    // One text per lesson, in a fixed order so that lists can be compared whole. Joining with ||
    // turns the whole text NULL if one column is NULL, and string_agg skips NULLs, so an unfilled
    // column shows up as a lost row. The unquoted table name folds to lower case and therefore
    // matches ReportTable40.
    QStringList lessons()
    {
        return rows(QStringLiteral("SELECT string_agg(period || '|' || course || '|' || sheid || '|' || reqcount "
                                   "|| '|' || absentcount, ';' ORDER BY period, sheid) FROM reporttable40"));
    }
    // Only gradecomment is wrapped in coalesce: an absence without a note must stay in the list,
    // with an empty third field.
    QStringList absences()
    {
        return rows(QStringLiteral("SELECT string_agg(student || '|' || grade || '|' || coalesce(gradecomment, '') "
                                   "|| '|' || sheid, ';' ORDER BY sheid, student) FROM reporttable40_sub"));
    }
};

// Builds the sheet three times in a row and compares both tables after each build. On 13.03 lesson
// 401 has the marks "н" and "5"; only the first has absent_sign -1, hence 3 due, 1 absent and a
// single absence row.
TEST_F(AttendanceSheet, LessonsOfTheDayWithDueAndAbsent)
{
    // The expected names are formatted by the database, so this test does not fix the form of the
    // name itself.
    const QString fio = scalar(QStringLiteral("SELECT xp_format_fio('Андреев', 'Павел', 'Олегович', 1)"));
    const QString sunday = scalar(QStringLiteral("SELECT xp_format_fio('Волков', 'Денис', 'Андреевич', 1)"));
    struct Case
    {
        TDateTime date;
        int group;
        QStringList lessons, absences;
    };
    // The weekday picks the lessons: 13.03.2024 is day 3 and gives lessons 401 and 402 for group
    // 40, 17.03.2024 is day 7 and gives 403. Lesson 404 of group 41 also falls on day 3, but that
    // group has no rows in groupuser.
    const Case cases[] = {
        // A lesson without absences still has its row.
        {sheetDay(2024, 3, 13), 40, {"1 пара|Тактика|401|3|1", "2 пара|Военная связь|402|3|0"}, {fio + "|н|Наряд|401"}},
        // A Sunday matches the lessons of day 7 only.
        {sheetDay(2024, 3, 17), 40, {"1 пара|Тактика|403|3|1"}, {sunday + "|н|Болен|403"}},
        // No learners on the day: no lesson rows.
        {sheetDay(2024, 3, 13), 41, {}, {}},
    };
    for (const Case &c : cases) {
        // The variables are new for each case, but the temporary tables live on in the session.
        // The last case expects empty lists, so it also proves that the rows of the build before
        // it are gone.
        TxpMemParamManager variables;
        EXPECT_TRUE(BuildReport40Data(variables, nullptr, QStringLiteral("другая"), c.group, c.date));
        EXPECT_EQ(lessons(), c.lessons) << c.group;
        EXPECT_EQ(absences(), c.absences) << c.group;
    }
}

// Fixes the exact statements of a successful build and their order; a statement added, dropped or
// moved inside the transaction fails here.
TEST_F(AttendanceSheet, VariablesAndStatementOrder)
{
    TxpMemParamManager variables;
    // The recorder has to exist before the build, otherwise the statements would go by unrecorded.
    xp::testing::StatementRecorder recorder;
    ASSERT_TRUE(BuildReport40Data(variables, nullptr, QStringLiteral("другая"), 40, sheetDay(2024, 3, 13)));
    EXPECT_EQ(variables.GetParam(QStringLiteral("pDate")).toString(), QStringLiteral("13.03.2024"));
    // The text joins the group's name with its year from groupname: "Р-41" and 4.
    EXPECT_EQ(variables.GetParam(QStringLiteral("Group")).toString(), QStringLiteral("Р-41 группы 4-го курса"));
    QStringList texts = recorder.texts();
    const qsizetype begin = texts.indexOf(QStringLiteral("START TRANSACTION"));
    ASSERT_GE(begin, 0) << texts.join(u'\n').toStdString();
    // Statements sent before the transaction are cut off, so index 0 is START TRANSACTION and the
    // numbers below count from there.
    texts = texts.mid(begin);
    // The exact size also protects the indexes 1 to 6 used below.
    ASSERT_EQ(texts.size(), 7) << texts.join(u'\n').toStdString();
    // The sheet covers one day, so the same date is both the start and the end of the period.
    EXPECT_EQ(texts[1], QStringLiteral("SELECT xp_fill_groupuser_period('2024-03-13','2024-03-13',40)"));
    // Dropping first lets the report be built again in the same session, where the table of an
    // earlier build may still exist.
    EXPECT_EQ(texts[2], QStringLiteral("DROP TABLE IF EXISTS ReportTable40"));
    EXPECT_TRUE(texts[3].startsWith(QStringLiteral("CREATE TEMPORARY TABLE ReportTable40 AS")));
    // ISODOW counts Monday as 1 and Sunday as 7, the numbering of day_of_week in the fixture.
    // Plain DOW would give 0 for a Sunday and lesson 403 would not be found.
    EXPECT_TRUE(texts[3].contains(QStringLiteral("EXTRACT(ISODOW FROM TIMESTAMP '2024-03-13')")));
    EXPECT_EQ(texts[4], QStringLiteral("DROP TABLE IF EXISTS ReportTable40_sub"));
    EXPECT_TRUE(texts[5].startsWith(QStringLiteral("CREATE TEMPORARY TABLE ReportTable40_sub AS")));
    EXPECT_EQ(texts[6], QStringLiteral("COMMIT"));
}

// Renaming periods makes the build fail inside its transaction. This builder lets the exception
// out to its caller, whereas BuildReport35Data catches the failure and returns false.
TEST_F(AttendanceSheet, FailureRollsBackAndRaises)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("ALTER TABLE periods RENAME TO periods_away")).isEmpty());
    TxpMemParamManager variables;
    xp::testing::StatementRecorder recorder;
    // EXPECT rather than ASSERT: the test must go on to the next line and restore the table even
    // if nothing is thrown.
    EXPECT_THROW(BuildReport40Data(variables, nullptr, QStringLiteral("другая"), 40, sheetDay(2024, 3, 13)), Exception);
    ASSERT_TRUE(db().errorOf(QStringLiteral("ALTER TABLE periods_away RENAME TO periods")).isEmpty());
    // last() must not be called on an empty list.
    ASSERT_FALSE(recorder.texts().isEmpty());
    // The renaming back went through db() while the recorder was still alive, so this holds only
    // as long as statements of db() stay out of the recording.
    EXPECT_EQ(recorder.texts().last(), QStringLiteral("ROLLBACK"));
    EXPECT_FALSE(recorder.texts().contains(QStringLiteral("COMMIT")));
}

// Absences of sign -1 in March 2024: Андреев two marks in one lesson of С-31
// (named С-31а in the year), a mark of sign 1 of Борисов that does not count,
// Волков one mark in Т-21 the next day.
const char *const kAnalysisSql = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (1, '2023/2024', '2023-09-01', '2024-08-31');
INSERT INTO faculty (idfaculty, faculty) VALUES (1, 'Инженерный факультет'), (2, 'Командный факультет');
INSERT INTO cathedras (idcathedra, cathedra, faculty) VALUES (1, 'Кафедра связи', 1), (2, 'Кафедра тактики', 2);
INSERT INTO groupname (gid, name, year, idfaculty, idcathedra) VALUES (50, 'С-31', 3, 1, 1), (51, 'Т-21', 2, 2, 2);
INSERT INTO group_history (gid, school_year, name, year) VALUES (50, 1, 'С-31а', 3);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (501, 'Андреев', 'Павел', 'Олегович'), (502, 'Борисов', 'Илья', 'Сергеевич'), (503, 'Волков', 'Денис', 'Андреевич');
INSERT INTO schedule_grades_values (valid, value, text, isgrade, absent_sign) VALUES
  (501, 'н', 'Неуважительная причина', 0, -1), (502, 'б', 'Болезнь', 0, 1), (503, '5', 'Отлично', 1, 0);
INSERT INTO courses (cid, title) VALUES (501, 'Тактика');
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES
  (501, '28 неделя', '2024-03-11', '2024-03-17', 501);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid) VALUES
  (501, 501, 3, 1, 50, 501), (502, 501, 4, 1, 51, 501);
INSERT INTO qdm_sh_grades (student_mid, sheid, week_id, grade) VALUES
  (501, 501, 501, 'н'), (501, 501, 501, 'н'), (502, 501, 501, 'б'), (503, 502, 501, 'н');
)SQL";

// Works like the fixture above, with its own data set for BuildReport35Data and its table
// ReportTable35.
class AttendanceAnalysis : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // Set before the tests start because the failure test counts entries in the error log.
        xp::testing::useTestLogFolder();
        const QString error = db().errorOf(QString::fromUtf8(kAnalysisSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // One text per row: day and month, name, number of absences, subject, reason, group. The
    // Cyrillic column names contain capitals and must stay in double quotes to be found.
    QStringList table()
    {
        QString text;
        dm().GetStringFromSQL(text, QStringLiteral(
            "SELECT string_agg(to_char(\"Дата\", 'DD.MM') || '|' || \"ФИО\" || '|' || \"Прогулы\" || '|' || "
            "\"Дисциплина\" || '|' || \"Причина\" || '|' || \"Группа\", ';' ORDER BY \"Дата\", \"ФИО\") FROM reporttable35"));
        return text.isEmpty() ? QStringList() : text.split(u';');
    }
    QString fio(int mid) { return scalar(QStringLiteral("SELECT xp_f_get_mid_fio(%1, 0)").arg(mid)); }
};

// Runs the builder with different filters and checks the rows, the description of the filters and
// the total.
TEST_F(AttendanceAnalysis, FiltersRowsAndScope)
{
    const QString andreev = fio(501);
    const QString volkov = fio(503);
    // Two marks "н" in the same lesson make one row with the count 2. The group name comes from
    // group_history, not groupname, and the reason appears in lower case although it is stored
    // with a capital.
    const QString andreevRow = "13.03|" + andreev + "|2|Тактика|неуважительная причина|С-31а";
    // Т-21 has no row in group_history, so its name from groupname is expected. Day 4 of the week
    // starting 11.03 is 14.03.
    const QString volkovRow = "14.03|" + volkov + "|1|Тактика|неуважительная причина|Т-21";
    struct Case
    {
        const char *what;
        TDateTime from, to;
        // Keys in the order of the builder's arguments; 0 leaves that filter out.
        int faculty, cathedra, group, student, reason;
        QStringList rows;
        // One line per described filter, each ended by \r\n, in the order reason, student,
        // cathedra, faculty. The two spaces after "Факультет:" are part of the expected text.
        QString scope;
        // Counts rows, not marks: without filters it is 2, although the rows hold 2 + 1 = 3
        // absences.
        int total;
    };
    const Case cases[] = {
        {"no filter", sheetDay(2024, 3, 1), sheetDay(2024, 3, 31), 0, 0, 0, 0, 0, {andreevRow, volkovRow}, "", 2},
        // The group narrows the rows but has no description line.
        {"group only", sheetDay(2024, 3, 1), sheetDay(2024, 3, 31), 0, 0, 50, 0, 0, {andreevRow}, "", 1},
        {"bounds inclusive", sheetDay(2024, 3, 14), sheetDay(2024, 3, 14), 0, 0, 0, 0, 0, {volkovRow}, "", 1},
        {"every filter", sheetDay(2024, 3, 1), sheetDay(2024, 3, 31), 1, 1, 0, 501, 501, {andreevRow},
         "Причина отсутствия: Неуважительная причина\r\nСтудент: " + andreev
             + "\r\nКафедра: Кафедра связи\r\nФакультет:  Инженерный факультет\r\n",
         1},
        {"other faculty", sheetDay(2024, 3, 1), sheetDay(2024, 3, 31), 2, 0, 0, 0, 0, {volkovRow},
         "Факультет:  Командный факультет\r\n", 1},
    };
    for (const Case &c : cases) {
        TxpMemParamManager variables;
        EXPECT_TRUE(BuildReport35Data(variables, nullptr, c.from, c.to, c.faculty, c.cathedra, c.group, c.student,
                                      c.reason))
            << c.what;
        EXPECT_EQ(table(), c.rows) << c.what;
        EXPECT_EQ(variables.GetParam(QStringLiteral("Scope")).toString(), c.scope) << c.what;
        EXPECT_EQ(variables.GetParam(QStringLiteral("TotalCount")).toInt(), c.total) << c.what;
    }
    // A failed build shows an error box, so no dialog may have come up in the whole loop.
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

// Checks the period text, and that the old table is dropped by a statement of its own directly
// before the new one is created.
TEST_F(AttendanceAnalysis, PeriodAndSeparateDrop)
{
    TxpMemParamManager variables;
    xp::testing::StatementRecorder recorder;
    ASSERT_TRUE(BuildReport35Data(variables, nullptr, sheetDay(2024, 3, 1), sheetDay(2024, 3, 31), 0, 0, 0, 0, 0));
    EXPECT_EQ(variables.GetParam(QStringLiteral("Period")).toString(), QStringLiteral("с 01.03.2024 по 31.03.2024"));
    const QStringList &texts = recorder.texts();
    const qsizetype drop = texts.indexOf(QStringLiteral("DROP TABLE IF EXISTS ReportTable35"));
    ASSERT_GE(drop, 0) << texts.join(u'\n').toStdString();
    // The drop must not be the last statement, since the next line reads the one after it.
    ASSERT_LT(drop + 1, texts.size());
    EXPECT_TRUE(texts[drop + 1].startsWith(QStringLiteral("CREATE TEMPORARY TABLE ReportTable35 AS")));
}

// A failure is not passed off as a built report: False, the error box and
// the error log, and the rollback.
TEST_F(AttendanceAnalysis, FailureIsShownLoggedAndRolledBack)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("ALTER TABLE courses RENAME TO courses_away")).isEmpty());
    // The log may already hold such entries, so the count is taken beforehand and compared with
    // one more afterwards.
    const int logged = xp::testing::logOccurrences(QStringLiteral("errors"), QStringLiteral("!!!ERROR!!!\tBuildReport35Data("));
    TxpMemParamManager variables;
    xp::testing::StatementRecorder recorder;
    xp::testing::ModalDriver driver;
    // The answer is queued before the build because the error box is modal: the call would not
    // return until somebody pressed the button.
    driver.press(QStringLiteral("Ок"));
    // The result is kept and checked only after the table has its name back, so a failed check
    // cannot leave courses renamed.
    const bool built = BuildReport35Data(variables, nullptr, sheetDay(2024, 3, 1), sheetDay(2024, 3, 31), 0, 0, 0, 0, 0);
    ASSERT_TRUE(db().errorOf(QStringLiteral("ALTER TABLE courses_away RENAME TO courses")).isEmpty());
    EXPECT_FALSE(built);
    // Nothing pending means that the queued press was used; together with exactly one dialog seen,
    // it rules out a second box.
    EXPECT_EQ(driver.pending(), 0);
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(driver.seen()[0].title, QStringLiteral("Ошибка"));
    // The box has to carry the detail of the failure, here the name of the table that could not be
    // read.
    EXPECT_TRUE(driver.seen()[0].text.contains(QStringLiteral("courses"))) << driver.seen()[0].text.toStdString();
    EXPECT_EQ(xp::testing::logOccurrences(QStringLiteral("errors"), QStringLiteral("!!!ERROR!!!\tBuildReport35Data(")), logged + 1);
    EXPECT_EQ(recorder.texts().last(), QStringLiteral("ROLLBACK"));
}

} // namespace
