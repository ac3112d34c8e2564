// The daily attendance sheet of a group whose lesson repeats every week:
// the absences counted are those of the report day's week.
#include "ModuleTest.h"

#include "DateUtils.h"
#include "ReportBuilders.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QDate>

namespace {

// Р-51 (three learners) has its tactics lesson every Tuesday of weeks 5401
// (12.03.2024) and 5402 (19.03.2024): one absent in the first week, two in
// the second, one of them noted with a grade that is no absence.
const char *const kWeeksSql = R"SQL(
INSERT INTO groupname (gid, name, year) VALUES (54, 'Р-51', 5);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (5401, 'Андреев', 'Павел', 'Олегович'), (5402, 'Борисов', 'Илья', 'Сергеевич'), (5403, 'Волков', 'Денис', 'Андреевич');
INSERT INTO groupuser (mid, gid) VALUES (5401, 54), (5402, 54), (5403, 54);
INSERT INTO periods (lid, name) VALUES (5401, '1 пара');
INSERT INTO courses (cid, title) VALUES (5401, 'Тактика');
INSERT INTO qdm_schedule_variants (sh_var_id, name) VALUES (5401, 'Основное расписание');
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES
  (5401, '28 неделя', '2024-03-11', '2024-03-17', 5401), (5402, '29 неделя', '2024-03-18', '2024-03-24', 5401);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid) VALUES (5401, 5401, 2, 5401, 54, 5401);
INSERT INTO schedule_grades_values (valid, value, text, isgrade, absent_sign) VALUES
  (5401, 'н', 'Отсутствовал', 0, -1), (5402, '5', 'Отлично', 1, 0);
INSERT INTO qdm_sh_grades (student_mid, sheid, week_id, grade, gradecomment) VALUES
  (5401, 5401, 5401, 'н', 'Наряд'), (5402, 5401, 5401, '5', NULL),
  (5401, 5401, 5402, 'н', 'Болен'), (5402, 5401, 5402, 'н', NULL), (5403, 5401, 5402, '5', NULL);
)SQL";

class AttendanceSheetWeeks : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kWeeksSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Read on the builder's own session: the tables are temporary.
    QString text(const QString &Sql)
    {
        QString value;
        dm().GetStringFromSQL(value, Sql);
        return value;
    }
};

TEST_F(AttendanceSheetWeeks, TheLessonCountsTheAbsencesOfTheReportDaysWeekOnly)
{
    const struct
    {
        QDate Day;
        const char *Lesson;   // period|course|due|absent
        int AbsenceRows;
    } cases[] = {
        {QDate(2024, 3, 12), "1 пара|Тактика|3|1", 1},
        {QDate(2024, 3, 19), "1 пара|Тактика|3|2", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Day.toString(Qt::ISODate).toStdString());
        TxpMemParamManager variables;
        ASSERT_TRUE(BuildReport40Data(variables, nullptr, QStringLiteral("другая"), 54,
                                      xp::dateTimeToDays(xp::naiveDateTime(c.Day))));
        EXPECT_EQ(text(QStringLiteral("SELECT string_agg(period || '|' || course || '|' || reqcount || '|' || absentcount, ';') "
                                      "FROM reporttable40")),
                  QString::fromUtf8(c.Lesson));
        EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM reporttable40_sub")).toInt(), c.AbsenceRows);
    }
}

} // namespace
