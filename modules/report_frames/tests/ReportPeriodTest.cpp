// The period helper and the monthly absence summary.
#include "ModuleTest.h"

#include "ModalDriver.h"

#include "ReportBuilders.h"
#include "StatementRecorder.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QDate>

namespace {

// Two faculties; the first holds two cathedras. Absence marks: two in a
// March lesson of С-31 (3rd course), one in March of Т-21 (2nd course), one
// in April of Э-32; an ordinary grade that must not count.
const char *const kSummarySql = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (1, '2023/2024', '2023-09-01', '2024-08-31'), (2, '2024/2025', '2024-09-01', '2024-12-31');
INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES (5, 'Весенний семестр', 1, '12.01.2024', '30.06.2024');
INSERT INTO faculty (idfaculty, faculty) VALUES (1, 'Инженерный факультет'), (2, 'Командный факультет');
INSERT INTO cathedras (idcathedra, cathedra, faculty) VALUES
  (1, 'Кафедра связи', 1), (2, 'Кафедра тактики', 2), (3, 'Кафедра электроники', 1);
INSERT INTO groupname (gid, name, idfaculty, idcathedra) VALUES (1, 'С-31', 1, 1), (2, 'Т-21', 2, 2), (3, 'Э-32', 1, 3);
INSERT INTO group_history (gid, school_year, name, year) VALUES (1, 1, 'С-31', 3), (2, 1, 'Т-21', 2), (3, 1, 'Э-32', 3);
INSERT INTO schedule_grades_values (valid, value, text, isgrade, absent_sign) VALUES
  (901, 'н', 'Отсутствовал', 0, 1), (902, '5', 'Отлично', 1, 0);
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date) VALUES
  (901, '11 неделя', '2024-03-13', '2024-03-17'), (902, '15 неделя', '2024-04-08', '2024-04-14');
INSERT INTO qdm_schedule (sheid, day_of_week, period, gid, cid) VALUES (901, 2, 1, 1, 1), (902, 3, 1, 2, 1), (903, 1, 1, 3, 1);
INSERT INTO qdm_sh_grades (student_mid, sheid, week_id, grade) VALUES
  (10, 901, 901, 'н'), (11, 901, 901, 'н'), (12, 901, 901, '5'), (13, 902, 901, 'н'), (14, 903, 902, 'н');
)SQL";

// Gives midnight of the date as a day count. A TDateTime counts days from 30.12.1899, which is why
// a zeroed output prints as that date further down.
TDateTime day(int y, int m, int d)
{
    return xp::dateTimeToDays(xp::naiveDateTime(QDate(y, m, d)));
}

// Prints to the millisecond, so a period that ends at midnight of its last day is told from one
// that ends at 23:59:59.999.
QString stamp(TDateTime value)
{
    return xp::daysToDateTime(value).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss.zzz"));
}

// The rows are inserted once for the suite and shared by its tests, so a test that changed them
// would shift the counts of the others. The summary table is temporary and visible only in the
// session that made it, hence summary() reads it through dm() and not db().
class ReportPeriod : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        // A static function hides the one of the base instead of overriding it, so the base setup
        // has to be called by hand, and before db() is used.
        ModuleTest::SetUpTestSuite();
        // The error text is empty on success. The literal holds Cyrillic names in UTF-8, which the
        // inserts need decoded as such.
        const QString error = db().errorOf(QString::fromUtf8(kSummarySql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // month|label|row|name|count, by month and row order.
    QStringList summary()
    {
        QString text;
        // Joins the table into one text. The carriage return in the month label becomes a slash,
        // so the label of March reads Март/2024. The ORDER BY makes the result independent of the
        // insertion order. The unquoted name is folded to lower case by PostgreSQL, so it matches
        // the tmpRpt42 of the builder.
        dm().GetStringFromSQL(text, QStringLiteral("SELECT string_agg(mnumber || '|' || to_char(dfrom, 'DD.MM') || '-' "
                                                   "|| to_char(dto, 'DD.MM') || '|' || replace(mname, E'\\r', '/') "
                                                   "|| '|' || rowname || '|' || cnt, ';' ORDER BY mnumber, rowname) "
                                                   "FROM tmprpt42"));
        // With no rows string_agg yields NULL and the text stays empty. Splitting an empty text
        // would give a list with one empty entry, so an empty list is returned instead.
        return text.isEmpty() ? QStringList() : text.split(u';');
    }
};

// Kind 0 reads the school year, 1 the term, 2 a month within the school year. Months count from 0,
// so 4 is May. The calendar year follows from the bounds of the school year: in
// 01.09.2023-31.08.2024 month 4 falls in 2024 and month 8 in 2023. A year or a term ends at
// midnight of its last day, a month at its last millisecond.
TEST_F(ReportPeriod, KindsGiveTheirRangeAndTitle)
{
    struct Case
    {
        int year, term, month, kind;
        QString start, end, title;
    };
    const Case cases[] = {
        {1, 0, 0, 0, "01.09.2023 00:00:00.000", "31.08.2024 00:00:00.000", "2023/2024 учебный год"},
        {0, 5, 0, 1, "12.01.2024 00:00:00.000", "30.06.2024 00:00:00.000", "Весенний семестр"},
        {1, 0, 4, 2, "01.05.2024 00:00:00.000", "31.05.2024 23:59:59.999", "Май, 2024"},
        {1, 0, 8, 2, "01.09.2023 00:00:00.000", "30.09.2023 23:59:59.999", "Сентябрь, 2023"},
        // March is not in the short year: the month after its end.
        {2, 0, 2, 2, "01.01.2025 00:00:00.000", "31.01.2025 23:59:59.999", "Январь, 2025"},
        // No row: empty outputs, no error.
        {77, 0, 0, 0, "30.12.1899 00:00:00.000", "30.12.1899 00:00:00.000", ""},
        {0, 77, 0, 1, "30.12.1899 00:00:00.000", "30.12.1899 00:00:00.000", ""},
        {77, 0, 4, 2, "30.12.1899 00:00:00.000", "30.12.1899 00:00:00.000", ""},
    };
    for (const Case &c : cases) {
        // Start values that no case expects: where the row is missing, the outputs must be seen to
        // be overwritten with zero dates and an empty title, not just left alone.
        TDateTime start = 1000;
        TDateTime end = 2000;
        QString title = QStringLiteral("прежний");
        // The last argument goes between the month and the year in the title, as in "Май, 2024".
        // The titles of years and terms do not show it.
        GetReportPeriod(start, end, title, c.year, c.term, c.month, c.kind, QStringLiteral(", "));
        const std::string label = (c.title.isEmpty() ? QStringLiteral("no row") : c.title).toStdString();
        EXPECT_EQ(stamp(start), c.start) << label;
        EXPECT_EQ(stamp(end), c.end) << label;
        EXPECT_EQ(title, c.title) << label;
    }
}

// The year 1 and the term 5 both exist, so the untouched outputs come from the unknown kind and
// not from a missing row. No statement may go out either.
TEST_F(ReportPeriod, OtherKindLeavesTheOutputs)
{
    TDateTime start = 1000;
    TDateTime end = 2000;
    QString title = QStringLiteral("прежний");
    xp::testing::StatementRecorder recorder;
    GetReportPeriod(start, end, title, 1, 5, 4, 3, QStringLiteral(" "));
    EXPECT_EQ(start, 1000);
    EXPECT_EQ(end, 2000);
    EXPECT_EQ(title, QStringLiteral("прежний"));
    EXPECT_TRUE(recorder.texts().isEmpty());
}

// The filters choose what a row stands for. Without a filter it is a faculty, with a faculty alone
// a cathedra, with a cathedra a group. The course flag turns the last two into courses but changes
// nothing without a filter. Faculty 1 by course gives one row of 2: the two marks of С-31, since
// Э-32 of the same course has its mark in April.
TEST_F(ReportPeriod, SummaryBreakdownsInMarch)
{
    struct Case
    {
        int faculty, cathedra;
        bool byCourse;
        // rTotal names the whole that is summed up, cTotal the unit of one row.
        QString facultyName, cathedraName, rName, rTotal, cTotal;
        QStringList rows;
    };
    const Case cases[] = {
        {0, 0, false, "все", "все", "Факультет", "Итого по академии", "Итого по факультету",
         {"1|01.03-31.03|Март/2024|Инженерный факультет|2", "1|01.03-31.03|Март/2024|Командный факультет|1"}},
        {0, 0, true, "все", "все", "Факультет", "Итого по академии", "Итого по факультету",
         {"1|01.03-31.03|Март/2024|Инженерный факультет|2", "1|01.03-31.03|Март/2024|Командный факультет|1"}},
        // Every cathedra, those of the other faculty with 0.
        {1, 0, false, "Инженерный факультет", "все", "Кафедра", "Итого по факультету", "Итого по кафедре",
         {"1|01.03-31.03|Март/2024|Кафедра связи|2", "1|01.03-31.03|Март/2024|Кафедра тактики|0",
          "1|01.03-31.03|Март/2024|Кафедра электроники|0"}},
        {1, 2, false, "Инженерный факультет", "Кафедра тактики", "Группа", "Итого по кафедре", "Итого по группе",
         {"1|01.03-31.03|Март/2024|Т-21|1"}},
        {1, 0, true, "Инженерный факультет", "все", "Курс", "Итого по факультету", "Итого по курсу",
         {"1|01.03-31.03|Март/2024|3 курс|2"}},
        {0, 2, true, "все", "Кафедра тактики", "Курс", "Итого по кафедре", "Итого по курсу",
         {"1|01.03-31.03|Март/2024|2 курс|1"}},
    };
    for (const Case &c : cases) {
        // A fresh set for each case, so a variable left by the case before cannot satisfy a check.
        TxpMemParamManager variables;
        EXPECT_TRUE(BuildReport42Data(variables, nullptr, c.faculty, c.cathedra, c.byCourse, day(2024, 3, 1),
                                      day(2024, 3, 31), QStringLiteral("за март")));
        const std::string label = c.rName.toStdString() + ' ' + std::to_string(c.faculty) + '/'
                                  + std::to_string(c.cathedra);
        EXPECT_EQ(summary(), c.rows) << label;
        EXPECT_EQ(variables.GetParam(QStringLiteral("period")).toString(), QStringLiteral("за март")) << label;
        EXPECT_EQ(variables.GetParam(QStringLiteral("Faculty")).toString(), c.facultyName) << label;
        EXPECT_EQ(variables.GetParam(QStringLiteral("Cathedra")).toString(), c.cathedraName) << label;
        EXPECT_EQ(variables.GetParam(QStringLiteral("rName")).toString(), c.rName) << label;
        EXPECT_EQ(variables.GetParam(QStringLiteral("rTotal")).toString(), c.rTotal) << label;
        EXPECT_EQ(variables.GetParam(QStringLiteral("cTotal")).toString(), c.cTotal) << label;
    }
}

// The period 15.03-10.05 is widened to the full months March to May, numbered from 1. A faculty
// without marks in a month still gets a row with 0.
TEST_F(ReportPeriod, SummaryTakesWholeMonthsUpToTheEnd)
{
    TxpMemParamManager variables;
    xp::testing::StatementRecorder recorder;
    ASSERT_TRUE(BuildReport42Data(variables, nullptr, 0, 0, false, day(2024, 3, 15), day(2024, 5, 10),
                                  QStringLiteral("весна")));
    // Copied before summary() runs, because its own SELECT goes through dm() too and would add to
    // the six statements.
    const QStringList texts = recorder.texts();
    EXPECT_EQ(summary(), QStringList({"1|01.03-31.03|Март/2024|Инженерный факультет|2",
                                      "1|01.03-31.03|Март/2024|Командный факультет|1",
                                      "2|01.04-30.04|Апрель/2024|Инженерный факультет|1",
                                      "2|01.04-30.04|Апрель/2024|Командный факультет|0",
                                      "3|01.05-31.05|Май/2024|Инженерный факультет|0",
                                      "3|01.05-31.05|Май/2024|Командный факультет|0"}));
    // The year lookup, the drop, the create and one insert for each of the three months. It has to
    // be a fatal check, as the texts are indexed right after.
    ASSERT_EQ(texts.size(), 6) << texts.join(u'\n').toStdString();
    // The lookup probes the day after the start and the day before the end: 15.03 gives
    // 2024-03-16, 10.05 gives 2024-05-09. One of them inside a school year is enough. The text is
    // compared exactly, down to the double space before OR.
    EXPECT_EQ(texts[0], QStringLiteral("SELECT xp_key FROM school_year WHERE '2024-03-16' BETWEEN begdate AND enddate  "
                                       "OR '2024-05-09' BETWEEN begdate AND enddate LIMIT 1"));
    EXPECT_EQ(texts[1], QStringLiteral("DROP TABLE IF EXISTS tmpRpt42;"));
    EXPECT_TRUE(texts[2].startsWith(QStringLiteral("CREATE TEMPORARY TABLE tmpRpt42(")));
    // The label goes as an escape literal: a backslash and r, no raw CR.
    EXPECT_TRUE(texts[3].startsWith(
        QStringLiteral("INSERT INTO tmpRpt42\r\n SELECT '2024-03-01', '2024-03-31', 1, E'Март\\r2024', ")))
        << texts[3].toStdString();
    // The first 22 characters are "INSERT INTO tmpRpt42" and its line break, which holds a
    // carriage return of its own. The rest must have none.
    EXPECT_FALSE(texts[3].mid(22).contains(u'\r'));
    EXPECT_TRUE(texts[5].contains(QStringLiteral("'2024-05-01', '2024-05-31', 3, E'Май\\r2024'")));
}

// March 2030 lies in neither school year, so the builder shows its warning and returns false.
TEST_F(ReportPeriod, SummaryWithoutSchoolYearWarnsAndStops)
{
    TxpMemParamManager variables;
    xp::testing::StatementRecorder recorder;
    xp::testing::ModalDriver driver;
    // The answer is lined up before the call, since a modal box would otherwise hold the test
    // inside the builder.
    driver.press(QStringLiteral("Ок"));
    EXPECT_FALSE(BuildReport42Data(variables, nullptr, 0, 0, false, day(2030, 3, 1), day(2030, 3, 31),
                                   QStringLiteral("2030")));
    EXPECT_EQ(driver.pending(), 0);
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(driver.seen()[0].title, QStringLiteral("Внимание"));
    EXPECT_EQ(driver.seen()[0].text, QStringLiteral("На указанную дату занятий нет."));
    // Just the year lookup went out: the temporary table is neither dropped nor created, and no
    // variable is set.
    EXPECT_EQ(recorder.texts().size(), 1);
    EXPECT_EQ(variables.Count(), 0);
}

// The recorder the builders' tests lean on: texts as they go out (a CALL as
// a SELECT), in order.
TEST_F(ReportPeriod, RecorderSeesStatementsAsSent)
{
    xp::testing::StatementRecorder recorder;
    // The blanks around the statement are trimmed and the lower-case call is recognised as well.
    dm().ExecuteSQL(QStringLiteral("  call weekday('2024-03-13')  "));
    QVariant v;
    dm().GetValueFromSQL(v, QStringLiteral("SELECT weekday('2024-03-17')"));
    // 17.03.2024 is a Sunday, so the days count from Monday as 0.
    EXPECT_EQ(v.toInt(), 6);
    EXPECT_EQ(recorder.texts(), QStringList({QStringLiteral("SELECT weekday('2024-03-13')"),
                                             QStringLiteral("SELECT weekday('2024-03-17')")}));
}

} // namespace
