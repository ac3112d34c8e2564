// The daily attendance sheet of a group.
#include "ModuleTest.h"

#include "Exceptions.h"
#include "ReportAttendanceBuilders.h"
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

TDateTime sheetDay(int y, int m, int d)
{
    return xp::dateTimeToDays(xp::naiveDateTime(QDate(y, m, d)));
}

class AttendanceSheet : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kSheetSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Read on the builder's own session: the tables are temporary.
    QStringList rows(const QString &sql)
    {
        QString text;
        dm().GetStringFromSQL(text, sql);
        return text.isEmpty() ? QStringList() : text.split(u';');
    }
    QStringList lessons()
    {
        return rows(QStringLiteral("SELECT string_agg(period || '|' || course || '|' || sheid || '|' || reqcount "
                                   "|| '|' || absentcount, ';' ORDER BY period, sheid) FROM reporttable40"));
    }
    QStringList absences()
    {
        return rows(QStringLiteral("SELECT string_agg(student || '|' || grade || '|' || coalesce(gradecomment, '') "
                                   "|| '|' || sheid, ';' ORDER BY sheid, student) FROM reporttable40_sub"));
    }
};

TEST_F(AttendanceSheet, LessonsOfTheDayWithDueAndAbsent)
{
    const QString fio = scalar(QStringLiteral("SELECT xp_format_fio('Андреев', 'Павел', 'Олегович', 1)"));
    const QString sunday = scalar(QStringLiteral("SELECT xp_format_fio('Волков', 'Денис', 'Андреевич', 1)"));
    struct Case
    {
        TDateTime date;
        int group;
        QStringList lessons, absences;
    };
    const Case cases[] = {
        // A lesson without absences still has its row.
        {sheetDay(2024, 3, 13), 40, {"1 пара|Тактика|401|3|1", "2 пара|Военная связь|402|3|0"}, {fio + "|н|Наряд|401"}},
        // A Sunday matches the lessons of day 7 only.
        {sheetDay(2024, 3, 17), 40, {"1 пара|Тактика|403|3|1"}, {sunday + "|н|Болен|403"}},
        // No learners on the day: no lesson rows.
        {sheetDay(2024, 3, 13), 41, {}, {}},
    };
    for (const Case &c : cases) {
        TxpMemParamManager variables;
        EXPECT_TRUE(BuildReport40Data(variables, nullptr, c.date, c.group));
        EXPECT_EQ(lessons(), c.lessons) << c.group;
        EXPECT_EQ(absences(), c.absences) << c.group;
    }
}

TEST_F(AttendanceSheet, VariablesAndStatementOrder)
{
    TxpMemParamManager variables;
    xp::testing::StatementRecorder recorder;
    ASSERT_TRUE(BuildReport40Data(variables, nullptr, sheetDay(2024, 3, 13), 40));
    EXPECT_EQ(variables.GetParam(QStringLiteral("pDate")).toString(), QStringLiteral("13.03.2024"));
    EXPECT_EQ(variables.GetParam(QStringLiteral("Group")).toString(), QStringLiteral("Р-41 группы 4-го курса"));
    QStringList texts = recorder.texts();
    const qsizetype begin = texts.indexOf(QStringLiteral("START TRANSACTION"));
    ASSERT_GE(begin, 0) << texts.join(u'\n').toStdString();
    texts = texts.mid(begin);
    ASSERT_EQ(texts.size(), 7) << texts.join(u'\n').toStdString();
    EXPECT_EQ(texts[1], QStringLiteral("SELECT xp_fill_groupuser_period('2024-03-13','2024-03-13',40)"));
    EXPECT_EQ(texts[2], QStringLiteral("DROP TABLE IF EXISTS ReportTable40"));
    EXPECT_TRUE(texts[3].startsWith(QStringLiteral("CREATE TEMPORARY TABLE ReportTable40 AS")));
    EXPECT_TRUE(texts[3].contains(QStringLiteral("EXTRACT(ISODOW FROM TIMESTAMP '2024-03-13')")));
    EXPECT_EQ(texts[4], QStringLiteral("DROP TABLE IF EXISTS ReportTable40_sub"));
    EXPECT_TRUE(texts[5].startsWith(QStringLiteral("CREATE TEMPORARY TABLE ReportTable40_sub AS")));
    EXPECT_EQ(texts[6], QStringLiteral("COMMIT"));
}

TEST_F(AttendanceSheet, FailureRollsBackAndRaises)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("ALTER TABLE periods RENAME TO periods_away")).isEmpty());
    TxpMemParamManager variables;
    xp::testing::StatementRecorder recorder;
    EXPECT_THROW(BuildReport40Data(variables, nullptr, sheetDay(2024, 3, 13), 40), Exception);
    ASSERT_TRUE(db().errorOf(QStringLiteral("ALTER TABLE periods_away RENAME TO periods")).isEmpty());
    ASSERT_FALSE(recorder.texts().isEmpty());
    EXPECT_EQ(recorder.texts().last(), QStringLiteral("ROLLBACK"));
    EXPECT_FALSE(recorder.texts().contains(QStringLiteral("COMMIT")));
}

} // namespace
