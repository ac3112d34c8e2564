/*
 * Fills ReportTable15tmp with one row per group name and learner: weighted indicators, the average
 * grade, the number of grades of each value and a bonus. BuildReport15ForYear and
 * BuildReport15ForTerm only look up a date range and hand over to BuildReport15Data. There
 * filterCondition does two jobs for each filter, setting the heading variable and returning the
 * SQL condition. The procedure xp_fill_groupuser_period_all is called with the same range before
 * the query that reads groupuser_period, and that order has to stay.
 */
#include "ReportRatingUnit.h"

#include "DBFormulaCoeffs.h"
#include "DateFormat.h"
#include "ReportProgrammeStatsUnit.h"
#include "Format.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

namespace {

// The variable of a chosen filter ("caption" and the looked-up name, the
// caption alone when no row is found) and its condition; empty when the key
// is not chosen.
QString filterCondition(TxpMemParamManager &Variables, const QString &Variable, const QString &Caption,
                        const QString &NameSql, const QString &Condition, int Key)
{
    // The variable is written even without a filter, so a caption from an earlier run does not
    // stay in the heading.
    if (Key < 1) {
        Variables.SetParam(Variable, QString());
        return QString();
    }
    const QString key = QString::number(Key);
    QString name;
    dataModule().GetStringFromSQL(name, NameSql + key);
    Variables.SetParam(Variable, Caption + name);
    // Condition starts with AND and ends with the equals sign, so the pieces can be added one
    // after another to an existing condition.
    return Condition + key;
}

} // namespace

void BuildReport15Data(TxpMemParamManager &Variables, TxpMemParamManager * /*FormParams*/, int FacultyKey,
                       int CathedraKey, int GroupKey, int CategoryKey, bool IncludeForeign,
                       const QList<int> &ProgramLevels, TDateTime DateFrom, TDateTime DateTo)
{
    // The number is turned into SQL text at once, because the weights are written into the query
    // and not bound as parameters.
    const auto coeff = [](const char *Name, double Default) {
        return FloatToSqlStr(TDBCoeffHolder::GetCoeff(1, 1, QLatin1String(Name), Default));
    };
    // Scales I1, which maps an average grade from 2 to 5 onto 0 up to the full weight: with 150,
    // an average of 4.5 gives 150*(4.5-2)/3 = 125.
    const QString weightAvg = coeff("weight_avg", 150);
    // Scales I2, the share of grades 5: with 150, four of ten grades give 150*4/10 = 60.
    const QString weight5 = coeff("weight_5", 150);
    // Scales I3, the share of grades 4 and 5 together: three 4s and four 5s among ten grades give
    // 150*(3+4)/10 = 105.
    const QString weight45 = coeff("weight_45", 150);
    const QString weightNa = coeff("weight_na", 130);
    const QString weight2 = coeff("weight_2", 130);
    // Granted whole or not at all: COUNT(tg) minus COUNT(tg5) must be 0, so a single grade other
    // than 5 loses it.
    const QString bonus = coeff("bonus", 300);

    // Gathers the conditions for the end of WHERE. A group without a faculty of its own is matched
    // through the faculty of its cathedra, by the COALESCE in the join of f.
    QString where;
    where += filterCondition(Variables, QStringLiteral("FacultyName"), QStringLiteral("Факультет: "),
                             QStringLiteral("SELECT faculty FROM faculty WHERE idfaculty="),
                             QStringLiteral(" AND f.idfaculty="), FacultyKey);
    where += filterCondition(Variables, QStringLiteral("CathedraName"), QStringLiteral("Кафедра: "),
                             QStringLiteral("SELECT cathedra FROM cathedras WHERE idcathedra="),
                             QStringLiteral(" AND c.idcathedra="), CathedraKey);
    where += filterCondition(Variables, QStringLiteral("GroupName"), QStringLiteral("Группа: "),
                             QStringLiteral("SELECT name FROM groupname WHERE gid="), QStringLiteral(" AND grp.gid="),
                             GroupKey);
    // The category restricts the learners' join, with the foreign citizens.
    QString learners = filterCondition(Variables, QStringLiteral("CategoryName"), QStringLiteral("Категория: "),
                                       QStringLiteral("SELECT  name FROM prep_struc_category WHERE cid="),
                                       QStringLiteral(" AND pf.category="), CategoryKey);
    if (IncludeForeign) {
        Variables.SetParam(QStringLiteral("Foreign"), QStringLiteral("(включая иностранных граждан)"));
    } else {
        // A Null in either column passes, since COALESCE puts in the value asked for. The text
        // goes into the inner join of xp_personal_file, so learners who fail it drop out of the
        // result.
        learners += QStringLiteral(" AND COALESCE(pf.foreigncitizen, 0) = 0 AND COALESCE(pf.residingcountry,1) = 1 ");
        Variables.SetParam(QStringLiteral("Foreign"), QStringLiteral("(без иностранных граждан)"));
    }
    Variables.SetParam(QStringLiteral("DateFrom"), xp::dateToStr(DateFrom));
    Variables.SetParam(QStringLiteral("DateTo"), xp::dateToStr(DateTo));

    const QString from = SqlDateLiteral(DateFrom);
    const QString to = SqlDateLiteral(DateTo);
    TxpDataModule &dm = dataModule();
    dm.ExecuteSQL(xp::format(QStringLiteral("CALL xp_fill_groupuser_period_all(CAST(%0:s AS DATE), CAST(%1:s AS DATE));"),
                             {from, to}));
    // With no level chosen the join of edu_direction finds nothing, and the table is created
    // empty.
    const QString levels = ProgramLevelList(ProgramLevels);
    // The school year comes from the start date alone, the lowest key winning if several cover it,
    // and a group without a group_history row for that year is left out. tg5 to tg1 join each
    // grade row to itself by its key under one fixed grade, so each COUNT gives the number of rows
    // with that value. tg is an inner join, so each learner in the result has at least one grade
    // and the divisor COUNT(tg) is not 0.
    const QStringList lines{
        QStringLiteral("DROP TABLE IF EXISTS ReportTable15tmp;"),
        QStringLiteral("CREATE TEMPORARY TABLE ReportTable15tmp AS"),
        QStringLiteral("WITH cte AS (SELECT sy.xp_key FROM school_year sy WHERE %0:s BETWEEN sy.begdate AND sy.enddate "
                       "ORDER BY sy.xp_key LIMIT 1)"),
        QStringLiteral("SELECT TRIM(COALESCE(gh.name, grp.name)) AS GRPName, xp_f_get_mid_fio(gu.mid, 0) AS StudentName,"),
        QStringLiteral("CAST(%2:s*(AVG(strtoint(tg.grade))-2)/3 AS INTEGER) AS I1,"),
        QStringLiteral("%3:s*COUNT(tg5)/COUNT(tg) AS I2,"),
        QStringLiteral("%4:s*(COUNT(tg4)+COUNT(tg5))/COUNT(tg) AS I3,"),
        QStringLiteral("%5:s-%5:s*COUNT(tg2)/COUNT(tg) AS I4,"),
        QStringLiteral("%6:s-%6:s*COUNT(tg1)/COUNT(tg) AS I5,"),
        QStringLiteral("AVG(strtoint(tg.grade)) AS AverageGrade,"),
        QStringLiteral("COUNT(tg5) AS Cnt5, COUNT(tg4) AS Cnt4, COUNT(tg3) AS Cnt3, COUNT(tg2) AS Cnt2, COUNT(tg1) AS Cnt1,"),
        QStringLiteral("CASE Count(tg)-Count(tg5) WHEN 0 THEN %7:s ELSE 0 END AS Bonus"),
        QStringLiteral("FROM groupname grp"),
        QStringLiteral("JOIN group_history gh ON gh.gid = grp.gid AND gh.school_year = (SELECT xp_key FROM cte)"),
        QStringLiteral("LEFT JOIN cathedras c ON c.idcathedra = grp.idcathedra"),
        QStringLiteral("LEFT JOIN faculty f ON f.idfaculty = COALESCE(grp.idfaculty, c.faculty)"),
        QStringLiteral("JOIN militaryprofession mp ON mp.mpid = grp.f_militaryprofession"),
        QStringLiteral("JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id AND ed.program_level IN (%8:s)"),
        QStringLiteral("JOIN groupuser_period gu ON gu.gid = grp.gid"),
        QStringLiteral("JOIN xp_personal_file pf ON pf.mid = gu.mid%9:s"),
        QStringLiteral("JOIN term_grades tg ON tg.mid = gu.mid AND tg.grade IN (SELECT v.value FROM schedule_grades_values v "
                       "WHERE v.isgrade <> 0)"),
        QStringLiteral("JOIN journalcertification jc ON jc.jcid = tg.jcid AND jc.closed <> 0 AND jc.certdate BETWEEN %0:s "
                       "AND %1:s"),
        QStringLiteral("LEFT JOIN term_grades tg5 ON tg5.id_term_grades = tg.id_term_grades AND tg5.grade = '5'"),
        QStringLiteral("LEFT JOIN term_grades tg4 ON tg4.id_term_grades = tg.id_term_grades AND tg4.grade = '4'"),
        QStringLiteral("LEFT JOIN term_grades tg3 ON tg3.id_term_grades = tg.id_term_grades AND tg3.grade = '3'"),
        QStringLiteral("LEFT JOIN term_grades tg2 ON tg2.id_term_grades = tg.id_term_grades AND tg2.grade = '2'"),
        QStringLiteral("LEFT JOIN term_grades tg1 ON tg1.id_term_grades = tg.id_term_grades AND tg1.grade = '1'"),
        QStringLiteral("WHERE tg.trmtid IN (7,9)%10:s"),
        QStringLiteral("GROUP BY COALESCE(gh.name, grp.name), gu.mid;"),
    };
    // The line breaks also separate the SQL words, as the pieces carry no spaces at their ends.
    // The values are numbered 0 to 10 in this order, so a new one belongs at the end.
    dm.ExecuteSQL(xp::format(lines.join(QStringLiteral("\r\n")),
                             {from, to, weightAvg, weight5, weight45, weightNa, weight2, bonus, levels, learners, where}));
}

// Both the first and the last day belong to the range, as the builder compares with BETWEEN.
void BuildReport15ForYear(TxpMemParamManager &Variables, TxpMemParamManager *FormParams, int FacultyKey,
                          int CathedraKey, int GroupKey, int CategoryKey, bool IncludeForeign,
                          const QList<int> &ProgramLevels, int SchoolYearKey)
{
    TxpDataModule &dm = dataModule();
    const QString key = QString::number(SchoolYearKey);
    const TDateTime from = dm.GetDateFromSQL(QStringLiteral("SELECT begdate FROM school_year WHERE xp_key=") + key);
    const TDateTime to = dm.GetDateFromSQL(QStringLiteral("SELECT enddate FROM school_year WHERE xp_key=") + key);
    BuildReport15Data(Variables, FormParams, FacultyKey, CathedraKey, GroupKey, CategoryKey, IncludeForeign,
                      ProgramLevels, from, to);
}

// term_begin and term_end are DD.MM.YYYY text, so the queries convert them before they are read as
// dates. A term that starts outside the ranges in school_year gives an empty table, because the
// builder then finds no year for the group names.
void BuildReport15ForTerm(TxpMemParamManager &Variables, TxpMemParamManager *FormParams, int FacultyKey,
                          int CathedraKey, int GroupKey, int CategoryKey, bool IncludeForeign,
                          const QList<int> &ProgramLevels, int TermKey)
{
    TxpDataModule &dm = dataModule();
    const QString key = QString::number(TermKey);
    const TDateTime from =
        dm.GetDateFromSQL(QStringLiteral("SELECT to_date(term_begin,'DD.MM.YYYY') FROM terms WHERE trmid=") + key);
    const TDateTime to =
        dm.GetDateFromSQL(QStringLiteral("SELECT to_date(term_end,'DD.MM.YYYY') FROM terms WHERE trmid=") + key);
    BuildReport15Data(Variables, FormParams, FacultyKey, CathedraKey, GroupKey, CategoryKey, IncludeForeign,
                      ProgramLevels, from, to);
}
