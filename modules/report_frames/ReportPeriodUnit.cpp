/*
 * Turns a chosen school year, term or month into a date range with a title, and fills tmpRpt42
 * with counts of absence marks by month and by faculty, cathedra, course or group. Dates come and
 * go as day numbers and become QDate for the steps from month to month. The table builder takes
 * its range as arguments and finds the school year from it, so it does not depend on the period
 * function having run.
 */
#include "ReportPeriodUnit.h"

#include "Format.h"
#include "VarUtils.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QDate>

namespace {

QDate dateOf(TDateTime value)
{
    return xp::daysToDateTime(value).date();
}

TDateTime daysOf(const QDate &date)
{
    return xp::dateTimeToDays(xp::naiveDateTime(date));
}

// The first day and the last moment of the month holding the date.
void monthBounds(const QDate &date, TDateTime &First, TDateTime &Last)
{
    First = StartOfMonthDate(daysOf(date));
    Last = EndOfMonthDate(daysOf(date));
}

// The key is appended to the text, so sql must end right where the number belongs. Keys below 1
// mean no restriction and run no query.
QString nameByKey(const QString &sql, int key)
{
    if (key < 1)
        return QStringLiteral("все");
    QString name;
    dataModule().GetStringFromSQL(name, sql + QString::number(key));
    return name;
}

// The parts of the report that change with the grouping. rows becomes the subquery r and match the
// ON condition that ties the marks m to it, so both must use those aliases; the three names go to
// the report as parameters.
struct Breakdown
{
    QString rows;  // rowid, rowname
    QString match; // the marks m of row r
    QString rName, rTotal, cTotal;
};

// A cathedra outranks a faculty, and the course switch matters only when one of them is chosen.
// Faculty 3 with no cathedra and no course split gives cathedras as rows and the match
// "m.idcathedra = r.rowid AND m.idfaculty = 3".
Breakdown chooseBreakdown(int faculty, int cathedra, bool byCourse, int year)
{
    const bool hasFaculty = faculty >= 1;
    const bool hasCathedra = cathedra >= 1;
    // DISTINCT is essential: three groups in year 2 must give a single row "2 курс". Repeated rows
    // would each join the same marks and, being grouped together again, triple the count.
    const QString courses = QStringLiteral(
        "SELECT DISTINCT gh.year AS rowid, gh.year || ' курс' AS rowname FROM group_history gh "
        "JOIN groupname g ON g.gid = gh.gid WHERE gh.school_year = %0:d AND g.%1:s = %2:d");
    if (hasCathedra && byCourse)
        return {xp::format(courses, {year, QStringLiteral("idcathedra"), cathedra}),
                xp::format(QStringLiteral("m.course = r.rowid AND m.idcathedra = %0:d"), {cathedra}),
                QStringLiteral("Курс"), QStringLiteral("Итого по кафедре"), QStringLiteral("Итого по курсу")};
    if (hasCathedra)
        return {xp::format(QStringLiteral("SELECT g.gid AS rowid, g.name AS rowname FROM groupname g "
                                          "JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = %0:d "
                                          "WHERE g.idcathedra = %1:d"),
                           {year, cathedra}),
                QStringLiteral("m.gid = r.rowid"), QStringLiteral("Группа"), QStringLiteral("Итого по кафедре"),
                QStringLiteral("Итого по группе")};
    if (hasFaculty && byCourse)
        return {xp::format(courses, {year, QStringLiteral("idfaculty"), faculty}),
                xp::format(QStringLiteral("m.course = r.rowid AND m.idfaculty = %0:d"), {faculty}),
                QStringLiteral("Курс"), QStringLiteral("Итого по факультету"), QStringLiteral("Итого по курсу")};
    if (hasFaculty)
        return {QStringLiteral("SELECT idcathedra AS rowid, cathedra AS rowname FROM cathedras"),
                xp::format(QStringLiteral("m.idcathedra = r.rowid AND m.idfaculty = %0:d"), {faculty}),
                QStringLiteral("Кафедра"), QStringLiteral("Итого по факультету"), QStringLiteral("Итого по кафедре")};
    return {QStringLiteral("SELECT idfaculty AS rowid, faculty AS rowname FROM faculty"),
            QStringLiteral("m.idfaculty = r.rowid"), QStringLiteral("Факультет"), QStringLiteral("Итого по академии"),
            QStringLiteral("Итого по факультету")};
}

} // namespace

// Kind is 0 for a year, 1 for a term and 2 for a month. Another kind returns with the outputs
// untouched, while a failed lookup leaves both dates 0 and the title empty, so a caller can tell
// that no period was found.
void GetReportPeriod(TDateTime &StartDate, TDateTime &EndDate, QString &Title, int YearKey, int TermKey,
                     int MonthIndex, int Kind, const QString &Separator)
{
    if (Kind < 0 || Kind > 2)
        return;
    double begin = 0;
    double end = 0;
    QString name;
    StartDate = 0;
    EndDate = 0;
    Title.clear();
    if (Kind == 0) {
        if (!dataModule().GetRowFromSQL(QStringLiteral("SELECT begdate,enddate, name FROM school_year WHERE xp_key = ")
                                            + QString::number(YearKey),
                                        {&begin, &end, &name}))
            return;
        StartDate = begin;
        EndDate = end;
        Title = name + QStringLiteral(" учебный год");
    } else if (Kind == 1) {
        // Terms keep their dates as text, so they are converted in SQL to arrive as numbers like
        // those of the year.
        if (!dataModule().GetRowFromSQL(
                QStringLiteral("SELECT to_date(term_begin,'DD.MM.YYYY') as begdate,to_date(term_end,'DD.MM.YYYY') as "
                               "enddate, title FROM terms WHERE trmid = ")
                    + QString::number(TermKey),
                {&begin, &end, &name}))
            return;
        StartDate = begin;
        EndDate = end;
        Title = name;
    } else {
        if (!dataModule().GetRowFromSQL(
                QStringLiteral("SELECT begdate,enddate FROM school_year WHERE xp_key = ") + QString::number(YearKey),
                {&begin, &end}))
            return;
        const QDate last = dateOf(end);
        // MonthIndex counts from 0. For a year from 1 September 2023 to 30 June 2024, index 0
        // steps from September to January 2024, so the title takes the year 2024 from the date
        // reached, not from the start.
        QDate date = dateOf(begin);
        // Month by month from the year's start; a month the year does not
        // hold ends on the first month after it.
        while (date.month() != MonthIndex + 1 && date <= last)
            date = date.addMonths(1);
        // The result is the whole calendar month, even where the school year begins or ends inside
        // it.
        monthBounds(date, StartDate, EndDate);
        Title = MonthNameCase(date.month(), true, 0) + Separator + QString::number(date.year());
    }
}

// Returns false, after a warning, when no school year fits; at that point no parameter is set and
// the table is untouched. On success the parameters and tmpRpt42 are ready for the report.
bool BuildReport42Data(TxpMemParamManager &Variables, TxpMemParamManager * /*FormParams*/, int FacultyKey,
                       int CathedraKey, bool ByCourse, TDateTime StartDate, TDateTime EndDate, const QString &PeriodText)
{
    TxpDataModule &dm = dataModule();
    QVariant found;
    // Tests one day inside each end of the range: for 1 to 30 September, the 2nd and the 29th. One
    // hit is enough, and the year found serves every month of the range.
    dm.GetValueFromSQL(found, QStringLiteral("SELECT xp_key FROM school_year WHERE ") + SqlDateLiteral(StartDate + 1)
                                  + QStringLiteral(" BETWEEN begdate AND enddate ") + QStringLiteral(" OR ")
                                  + SqlDateLiteral(EndDate - 1) + QStringLiteral(" BETWEEN begdate AND enddate")
                                  + QStringLiteral(" LIMIT 1"));
    if (xp::varIsEmptyOrNull(found)) {
        ShowWarning(QStringLiteral("На указанную дату занятий нет."));
        return false;
    }
    const int year = found.toInt();

    Variables.SetParam(QStringLiteral("period"), PeriodText);
    Variables.SetParam(QStringLiteral("Faculty"),
                       nameByKey(QStringLiteral("SELECT faculty FROM faculty WHERE idfaculty="), FacultyKey));
    Variables.SetParam(QStringLiteral("Cathedra"),
                       nameByKey(QStringLiteral("SELECT cathedra FROM cathedras WHERE idcathedra="), CathedraKey));
    const Breakdown breakdown = chooseBreakdown(FacultyKey, CathedraKey, ByCourse, year);
    Variables.SetParam(QStringLiteral("rName"), breakdown.rName);
    Variables.SetParam(QStringLiteral("rTotal"), breakdown.rTotal);
    Variables.SetParam(QStringLiteral("cTotal"), breakdown.cTotal);

    // Dropped first so that a second run on the same connection starts with an empty table.
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmpRpt42;"));
    dm.ExecuteSQL(QStringLiteral("CREATE TEMPORARY TABLE tmpRpt42(dfrom date,dto date,mnumber integer, mname character "
                                 "varying(25),  rowid integer,rowname character varying(255),cnt integer);"));

    // The LEFT JOIN keeps rows without marks, and count(m.gid) gives them 0 where count(*) would
    // give 1. The match has to stay in the ON clause, since in a WHERE it would remove those rows.
    // The date of a lesson is worked out from its week's start and its day of the week.
    const QString insert = QStringLiteral(
        "INSERT INTO tmpRpt42\r\n SELECT %0:s, %1:s, %2:d, %3:s, r.rowid, r.rowname, count(m.gid) FROM (%4:s) r "
        "LEFT JOIN (SELECT g.gid, g.idfaculty, g.idcathedra, gh.year AS course FROM qdm_sh_grades gr "
        "JOIN schedule_grades_values v ON v.value = gr.grade AND v.absent_sign <> 0 "
        "JOIN qdm_schedule sh ON sh.sheid = gr.sheid JOIN qdm_weeks w ON w.week_id = gr.week_id "
        "JOIN group_history gh ON gh.gid = sh.gid AND gh.school_year = %5:d JOIN groupname g ON g.gid = sh.gid "
        "WHERE w.wstart_date- weekday(w.wstart_date)+sh.day_of_week-1 BETWEEN %0:s AND %1:s) m ON %6:s "
        "GROUP BY r.rowid, r.rowname ORDER BY r.rowname");
    // From the month's first day, so that a range ending early in a month
    // still reaches that month.
    QDate date = dateOf(StartDate);
    const QDate end = dateOf(EndDate);
    int number = 0;
    // Runs at least once, so a range of a single day still yields its month. From 15 January to 10
    // March it inserts January, February and March, each counted as a full month.
    do {
        TDateTime first = 0;
        TDateTime last = 0;
        monthBounds(date, first, last);
        // Numbers the months by their place in the range, so December followed by January becomes
        // 1 and 2 and keeps its order across the new year.
        ++number;
        const QString label = MonthNameCase(date.month(), true, 0) + u'\r' + QString::number(date.year());
        dm.ExecuteSQL(xp::format(insert, {SqlDateLiteral(first), SqlDateLiteral(last), number,
                                          SqlStringLiteral(label), breakdown.rows, year, breakdown.match}));
        date = QDate(date.year(), date.month(), 1).addMonths(1);
    } while (date < end);
    return true;
}
