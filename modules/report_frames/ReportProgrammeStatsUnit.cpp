/*
 * Builds the SQL of three reports as text and runs each as one script that drops and recreates a
 * temporary table, so a report can be built again on the same connection. The builders first put
 * the heading values into Variables, then join fixed text with generated pieces and fill the
 * numbered placeholders. candidateCount supplies the counting columns of report 23, rankedTest and
 * doctorTest the teacher conditions of report 34, and ProgramLevelList the level filter of reports
 * 26 and 34. No rows are returned: the result stays in the temporary tables, which PostgreSQL
 * shows to the creating session alone.
 */
#include "ReportProgrammeStatsUnit.h"

#include "DateFormat.h"
#include "Format.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include <QDate>

namespace {

// The candidates of a report-23 row with an extra condition: of its
// preparation level and admission year, applied in the period, for a
// profession of a plan of the period (the plan's own, else every one of its
// education direction).
QString candidateCount(const QString &Extra)
{
    // The text is a correlated subquery: ps and sy are aliases of the statement around it, so it
    // works only where both are in scope. %0:s and %1:s stay unfilled here and are left to the
    // caller's xp::format, which gives the start and end of the period. Extra goes in before the
    // closing bracket and therefore has to start with AND. The cast to DATE drops a time of day,
    // so an application made at 15:00 on the last day still falls inside BETWEEN.
    return QStringLiteral(
               "(SELECT COUNT(a.xp_key) FROM xp_applicant a WHERE a.\"MilitaryProfession\" IN (SELECT m.mpid FROM "
               "militaryprofession m JOIN edu_direction d ON d.edu_direct_id = m.edu_direct_id WHERE d.program_level = "
               "ps.ps_id) AND CAST(a.date AS DATE) BETWEEN %0:s AND %1:s AND a.studyyear = sy.syid AND "
               "a.\"MilitaryProfession\" IN (SELECT p.militaryprofession FROM receiveplan p WHERE "
               "COALESCE(p.militaryprofession, 0) > 0 AND (p.date_start, p.date_finish) OVERLAPS (%0:s, %1:s) UNION "
               "SELECT m.mpid FROM receiveplan p JOIN militaryprofession m ON m.edu_direct_id = p.edudirection WHERE "
               "COALESCE(p.militaryprofession, 0) = 0 AND (p.date_start, p.date_finish) OVERLAPS (%0:s, %1:s))")
           + Extra + u')';
}

// The degree tests of a teacher of report 34 through his degree (Degree)
// and title (Title) rows.
QString rankedTest(const QString &Degree, const QString &Title)
{
    // Either row is enough. Both tables come in through LEFT JOIN, and COALESCE turns a row that
    // was not found into a failed test instead of a Null. The outer brackets keep the OR together
    // wherever the text is inserted.
    return xp::format(QStringLiteral("(COALESCE(%0:s.shortname, '') <> '' OR COALESCE(%1:s.shortname, '') <> '')"),
                      {Degree, Title});
}

QString doctorTest(const QString &Degree, const QString &Title)
{
    // Two tables by two words give four conditions joined with OR, so one hit is enough. The name
    // is lowered because the words are in lower case: "Доктор наук" becomes "доктор наук",
    // position gives 1, and the test holds.
    QStringList parts;
    for (const QString &table : {Degree, Title})
        for (const char *word : {"доктор", "профессор"})
            parts << xp::format(QStringLiteral("position('%0:s' in lower(COALESCE(%1:s.name, ''))) > 0"),
                                {QString::fromUtf8(word), table});
    return u'(' + parts.join(QStringLiteral(" OR ")) + u')';
}

} // namespace

QString ProgramLevelList(const QList<int> &ProgramLevels)
{
    // An empty list can't be written as IN (), which PostgreSQL rejects as a syntax error. IN
    // (NULL) is valid and never true, so the query still runs and creates its table without rows.
    return ProgramLevels.isEmpty() ? QStringLiteral("NULL") : IntArrayToCsv(ProgramLevels);
}

void BuildReport23Data(TxpMemParamManager &Variables, TxpMemParamManager * /*FormParams*/, TDateTime DateFrom,
                       TDateTime DateTo, int AdmissionYearKey, const QString &AdmissionYearText)
{
    Variables.SetParam(QStringLiteral("pDateFrom"), xp::dateToStr(DateFrom));
    Variables.SetParam(QStringLiteral("pDateTo"), xp::dateToStr(DateTo));
    // Only a caption: the rows are chosen by AdmissionYearKey, so the caller has to pass the text
    // that belongs to that key.
    Variables.SetParam(QStringLiteral("stYear"), AdmissionYearText);
    // The four counts share one subquery and differ in the extra condition alone. Each is worked
    // out per result row, while SUM(rp.amount) adds up the plans grouped into that row. ps.ps_id
    // and sy.syid are in GROUP BY because the subqueries refer to them, and PostgreSQL refuses an
    // ungrouped outer column there. A Null flag counts as not set.
    const QString sql =
        QStringLiteral("DROP TABLE IF EXISTS Report23tmp;\r\nCREATE TEMPORARY TABLE Report23tmp AS SELECT el.title AS "
                       "\"Уровень образования\", ps.name AS \"Уровень подготовки\", SUM(rp.amount) AS \"План приема\", ")
        + candidateCount(QString()) + QStringLiteral(" AS \"Кандидаты\", ")
        + candidateCount(QStringLiteral(" AND COALESCE(a.child_is_docs_sent, 0) <> 0"))
        + QStringLiteral(" AS \"Документы отправлены\", ")
        + candidateCount(QStringLiteral(" AND COALESCE(a.isstudent, 0) <> 0")) + QStringLiteral(" AS \"Студенты\", ")
        + candidateCount(QStringLiteral(" AND a.gpp IN (1, 2, 3) AND a.vvk = 'Годен'"))
        + QStringLiteral(" AS \"Список\" FROM receiveplan rp JOIN edu_direction ed ON ed.edu_direct_id = "
                         "rp.edudirection JOIN preparation_structure ps ON ps.ps_id = ed.program_level JOIN studyyears "
                         "sy ON sy.syid = rp.yearid JOIN education_levels el ON el.ideducationlevel = "
                         "ps.education_level WHERE sy.syid = %2:d AND (rp.date_start, rp.date_finish) OVERLAPS (%0:s, "
                         "%1:s) GROUP BY ps.ps_id, ps.name, sy.syid, el.ideducationlevel, el.title ORDER BY "
                         "el.ideducationlevel, ps.name;");
    // One call fills the whole joined text, so a number means the same in each piece: 0 the start,
    // 1 the end, 2 the admission year key.
    dataModule().ExecuteSQL(xp::format(sql, {SqlDateLiteral(DateFrom), SqlDateLiteral(DateTo), AdmissionYearKey}));
}

// ReportDate only goes to the heading; the graduates are counted over the whole school year found
// by SchoolYearKey. Each graduate is tied to a group, and the group leads through its profession
// and education direction to the preparation level that ProgramLevels filters. Where the last
// entered group has to stand in, a transfer on the same date counts as earlier when its xp_key is
// smaller.
void BuildReport26Data(TxpMemParamManager &Variables, TxpMemParamManager * /*FormParams*/, TDateTime ReportDate,
                       int SchoolYearKey, const QString &SchoolYearKeyText, const QList<int> &ProgramLevels)
{
    TxpDataModule &dm = dataModule();
    Variables.SetParam(QStringLiteral("pDate"), xp::dateToStr(ReportDate));
    Variables.SetParam(QStringLiteral("stYear"), SchoolYearKeyText);
    const QString key = QString::number(SchoolYearKey);
    const TDateTime begin = dm.GetDateFromSQL(QStringLiteral("SELECT begdate FROM school_year WHERE xp_key=") + key);
    const TDateTime end = dm.GetDateFromSQL(QStringLiteral("SELECT enddate FROM school_year WHERE xp_key=") + key);
    // The calendar year in which the school year ends: one that runs from 2023 into 2024 gives
    // 2024.
    Variables.SetParam(QStringLiteral("pYear"), QString::number(xp::daysToDate(end).year()));

    struct Column
    {
        // The heading of the result column, which has to be unique within the table.
        const char *name;
        const char *table; // b: branch, r: region or agency
        // The value compared with shortname in the lookup table. It differs from the heading for
        // ЦОВ and ФОИВ.
        const char *shortName;
    };
    // The order here is the order of the counted columns in Report26tmp, after "Всего". The loop
    // below makes both the column and the join of an entry, so the two can't get out of step.
    static const Column columns[] = {
        {"СВ", "b", "СВ"},    {"ВВС", "b", "ВВС"}, {"ВМФ", "b", "ВМФ"}, {"РВСН", "b", "РВСН"},
        {"ПВО", "b", "ПВО"},  {"ВВКО", "b", "ВВКО"}, {"ВДВ", "b", "ВДВ"}, {"ЦОВ", "b", "другие ЦОВ"},
        {"МВД", "r", "МВД"},  {"ФСБ", "r", "ФСБ"}, {"ЗВО", "r", "ЗВО"}, {"ВВО", "r", "ВВО"},
        {"ЮВО", "r", "ЮВО"},  {"ЦВО", "r", "ЦВО"}, {"ФСО", "r", "ФСО"}, {"МЧС", "r", "МЧС"},
        {"ФОИВ", "r", "другие ФОИВ"},
    };
    QString counts;
    QString joins;
    int n = 0;
    for (const Column &c : columns) {
        // The number runs on through both kinds, giving b1 to b8 and r9 to r17, so each join of
        // the same lookup table has its own alias.
        const QString alias = QLatin1String(c.table) + QString::number(++n);
        const bool branch = *c.table == 'b';
        // For a graduate without a match the LEFT JOIN leaves the whole row Null, and COUNT over
        // the alias skips it.
        counts += xp::format(QStringLiteral(", COUNT(%0:s.*) AS \"%1:s\""), {alias, QString::fromUtf8(c.name)});
        // The short name is tested in ON and not in WHERE: a graduate assigned elsewhere keeps his
        // row and still counts in "Всего".
        joins += xp::format(branch ? QStringLiteral(" LEFT JOIN cmilitarybranches %0:s ON %0:s.cmilitarybranches = "
                                                    "pf.dist_militarybranch AND %0:s.shortname = %1:s")
                                   : QStringLiteral(" LEFT JOIN cmilitaryregion %0:s ON %0:s.cmilitaryregion = "
                                                    "pf.dist_militaryregion AND %0:s.shortname = %1:s"),
                            {alias, SqlStringLiteral(QString::fromUtf8(c.shortName))});
    }
    // A graduate: his graduation of the year, in the group it names, else
    // the group he last entered before it.
    const QString graduates = QStringLiteral(
        "(SELECT u.mid, CASE WHEN COALESCE(u.group_from, 0) = 0 THEN t2.group_to ELSE u.group_from END AS gid "
        "FROM groupuser_transfer u LEFT JOIN LATERAL (SELECT t.group_to FROM groupuser_transfer t WHERE t.mid = u.mid "
        "AND t.group_to > 0 AND t.cid = -1 AND (t.xp_date < u.xp_date OR (t.xp_date = u.xp_date AND t.xp_key < "
        "u.xp_key)) ORDER BY t.xp_date DESC, t.xp_key DESC LIMIT 1) t2 ON true WHERE u.cid = -1 AND u.xp_status IN "
        "(SELECT s.xp_key FROM xp_status s WHERE s.\"Type\" = 'Выпуск') AND u.xp_date BETWEEN %0:s AND %1:s)");
    // people and xp_personal_file are inner joins, so a graduate without a row in either is left
    // out of the total too. counts and joins are already formatted; the placeholders still open
    // are the two dates inside graduates and the level list in WHERE.
    const QString sql =
        QStringLiteral("DROP TABLE IF EXISTS Report26tmp;\r\nCREATE TEMPORARY TABLE Report26tmp AS SELECT ps.name AS "
                       "\"Уровень\", td.training_index || ' ' || td.training_direct AS \"Направление подготовки\", "
                       "COUNT(gr.mid) AS \"Всего\"")
        + counts
        + QStringLiteral(" FROM preparation_structure ps JOIN edu_direction ed ON ed.program_level = ps.ps_id JOIN "
                         "training_directions td ON td.training_direct_id = ed.training_direct_id JOIN "
                         "militaryprofession mp ON mp.edu_direct_id = ed.edu_direct_id JOIN groupname g ON "
                         "g.f_militaryprofession = mp.mpid JOIN ")
        + graduates
        + QStringLiteral(" gr ON gr.gid = g.gid JOIN people pe ON pe.mid = gr.mid JOIN xp_personal_file pf ON pf.mid = "
                         "gr.mid")
        + joins
        + QStringLiteral(" WHERE ps.ps_id IN (%2:s) GROUP BY ps.name, td.training_index, td.training_direct ORDER BY "
                         "ps.name, td.training_index, td.training_direct;");
    dm.ExecuteSQL(xp::format(sql, {SqlDateLiteral(begin), SqlDateLiteral(end), ProgramLevelList(ProgramLevels)}));
}

// ReportDate picks the term, and the term's weeks pick the schedule variants searched for
// teachers. The term's dates are DD.MM.YYYY text and go through to_date first, since as text they
// would compare by day before month and year.
void BuildReport34Data(TxpMemParamManager &Variables, TxpMemParamManager * /*FormParams*/, TDateTime ReportDate,
                       const QList<int> &ProgramLevels)
{
    Variables.SetParam(QStringLiteral("pDate"), xp::dateToStr(ReportDate));
    // GROUP BY takes this list, while the SELECT names the same columns one by one with their
    // headings, so a change has to be made in both.
    const QString requirements = QStringLiteral(
        "ed.ranked_all, ed.doctors_all, ed.equal_all, ed.ranked_pro, ed.doctors_pro, ed.teachers_dir, ed.teachers_org, "
        "ed.ranked_adj");
    // A teacher turns up again for each lesson, week and group, so the counts need DISTINCT: three
    // lessons in each of 15 weeks make at least 45 rows and count as 1. The s2 branch collects the
    // lessons of the same group and variant whose cycle has is_prof set; its LEFT JOIN keeps a
    // group that has none. Rows are grouped by education direction, whose key is not selected, and
    // SELECT DISTINCT then merges rows with equal values.
    const QString sql = xp::format(
        QStringLiteral(
            "DROP TABLE IF EXISTS Report34tmp;\r\nCREATE TEMPORARY TABLE Report34tmp AS SELECT DISTINCT ps.name AS "
            "\"Уровень\", td.training_index, td.training_direct, t.term_begin, t.term_end, "
            "COUNT(DISTINCT pt.mid) AS \"Всего\", "
            "COUNT(DISTINCT pt.mid) FILTER (WHERE pt.\"EducationProfile\" = ed.f_education_profiles) AS \"По профилю\", "
            "COUNT(DISTINCT pt.mid) FILTER (WHERE %2:s) AS \"СтепеньИлиЗвание\", "
            "COUNT(DISTINCT pt.mid) FILTER (WHERE %3:s) AS \"ДоктораПрофессора\", "
            "COUNT(DISTINCT pt.mid) FILTER (WHERE ad.shortname = 'квк') AS \"Приравненные\", "
            "COUNT(DISTINCT ct.mid) AS \"ЦиклВсего\", "
            "COUNT(DISTINCT ct.mid) FILTER (WHERE %4:s) AS \"ЦиклСтепеньИлиЗвание\", "
            "COUNT(DISTINCT ct.mid) FILTER (WHERE %5:s) AS \"ЦиклДоктораПрофессора\", "
            "COUNT(DISTINCT ct.mid) FILTER (WHERE position('руководящий состав' in lower(COALESCE(ct.category_stat, "
            "''))) > 0) AS \"ЦиклРуководители\", "
            "ed.ranked_all AS \"Требования_Степень\", ed.doctors_all AS \"Требования_Профессор\", ed.equal_all AS "
            "\"Требования_Равные\", ed.ranked_pro AS \"Требования_ЦиклСтепень\", ed.doctors_pro AS "
            "\"Требования_ЦиклПроф\", ed.teachers_dir AS \"Требования_Руководители\", ed.teachers_org AS "
            "\"Требования_Управленцы\", ed.ranked_adj AS \"Требования_Адьюнкты\" "
            "FROM training_directions td "
            "JOIN terms t ON %0:s BETWEEN to_date(t.term_begin,'DD.MM.YYYY') AND to_date(t.term_end,'DD.MM.YYYY') "
            "JOIN term_weeks tw ON tw.trmid = t.trmid JOIN qdm_weeks w ON w.week_id = tw.week_id "
            "JOIN edu_direction ed ON ed.training_direct_id = td.training_direct_id "
            "JOIN preparation_structure ps ON ps.ps_id = ed.program_level AND ps.ps_id IN (%1:s) "
            "JOIN militaryprofession mp ON mp.edu_direct_id = ed.edu_direct_id "
            "JOIN groupname g ON g.f_militaryprofession = mp.mpid "
            "JOIN qdm_schedule s ON s.gid = g.gid AND s.sh_var_id = qdm_week_variant(w.week_id) JOIN courses c ON c.cid = s.cid "
            "LEFT JOIN xp_personal_file pt ON pt.mid = ANY (s.teacher_mid) "
            "LEFT JOIN AcademicDegree ad ON ad.agid = pt.\"AcademicDegree\" "
            "LEFT JOIN AcademicTitle at ON at.atid = pt.\"AcademicTitle\" "
            "LEFT JOIN (qdm_schedule s2 JOIN courses c2 ON c2.cid = s2.cid JOIN discipline_groups dg ON "
            "dg.dis_group_id = c2.dis_group_id JOIN discipline_cycles dc ON dc.dis_cycle_id = dg.dis_cycle_id AND "
            "dc.is_prof) ON s2.gid = s.gid AND s2.sh_var_id = s.sh_var_id "
            "LEFT JOIN xp_personal_file ct ON ct.mid = ANY (s2.teacher_mid) "
            "LEFT JOIN AcademicDegree cad ON cad.agid = ct.\"AcademicDegree\" "
            "LEFT JOIN AcademicTitle cat ON cat.atid = ct.\"AcademicTitle\" "
            "GROUP BY ps.name, td.training_index, td.training_direct, t.term_begin, t.term_end, ed.edu_direct_id, "
            "ed.f_education_profiles, %6:s;"),
        {SqlDateLiteral(ReportDate), ProgramLevelList(ProgramLevels), rankedTest(QStringLiteral("ad"), QStringLiteral("at")),
         doctorTest(QStringLiteral("ad"), QStringLiteral("at")), rankedTest(QStringLiteral("cad"), QStringLiteral("cat")),
         doctorTest(QStringLiteral("cad"), QStringLiteral("cat")), requirements});
    dataModule().ExecuteSQL(sql);
}
