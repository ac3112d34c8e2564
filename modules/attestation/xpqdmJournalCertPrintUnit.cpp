// The prints of the attestation form: one exam or credit sheet, and the
// journal of the loaded sheets.
#include "xpqdmJournalCertFormUnit.h"

#include "DateFormat.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "report_frames/xpSignaturesForms.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

using attestation::TColumnInfo;

namespace {

// The local starts empty, so a value the query does not set reaches the report as blank text. The
// SQL must select a single column, because only one string comes back.
QString certPrintValue(const QString &Sql)
{
    QString value;
    dataModule().GetStringFromSQL(value, Sql);
    return value;
}

} // namespace

// Builds two temporary tables, fills the named parameters, asks for the signatures and then shows
// the report. The statements depend on each other: the group's membership must be filled before
// ReportTable reads it. Everything goes through the one data module, since temporary tables exist
// only in the session that made them. Apart from the date, term text, group text and group key
// passed in, every detail of the sheet is read again from the database by Jcid.
void PrintExamSheet(qint32 Jcid, const QDate &SheetDate, const QString &TermText, const QString &GroupText,
                    qint32 GroupKey, QObject *)
{
    TxpDataModule &dm = dataModule();
    const QString key = QString::number(Jcid);
    // A template_JURV of 1 selects the report with the suffix in its name; any other value, blank
    // included, selects the common one. The same name is passed to the signature window and to the
    // report, so the two stay in step.
    const QString report =
        certPrintValue(xp::format(QStringLiteral("SELECT template_JURV FROM journalcertification WHERE jcid = %0:d; "), {Jcid}))
                == QLatin1String("1")
            ? QStringLiteral("Экзаменационная ведомость ЮРВ")
            : QStringLiteral("Экзаменационная ведомость");
    // Start and end are both the certdate, so groupuser_period is filled for that single day.
    // ReportTable joins this table, so without the call it would list whatever an earlier call
    // left there.
    dm.ExecuteSQL(xp::format(QStringLiteral("SELECT xp_fill_groupuser_period( \r\n  (SELECT certdate FROM journalcertification "
                                            "WHERE jcid = %0:d), \r\n  (SELECT certdate FROM journalcertification WHERE jcid = "
                                            "%0:d), \r\n  (SELECT gid FROM journalcertification WHERE jcid = %0:d) \r\n); "),
                             {Jcid}));
    // One row per learner of the group on the sheet date: a main sheet
    // without its early sheets' learners, any other sheet only its own.
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS ReportTable; "));
    // Admission is the latest grade with trmtid 11 in the term that contains certdate, and a
    // missing one counts as FALSE. FALSE prints 'н/д' in both grade columns even when a grade
    // exists. An admitted learner without a grade gets 'допуск'. With grade '5' the grade column
    // shows 5 and grade_in_word shows the text from schedule_grades_values, or 5 again if there is
    // none. If certdate lies in no term of the group, no grade or admission can match and the rows
    // print 'н/д'.
    dm.ExecuteSQL(xp::format(
        QStringLiteral(
            "CREATE TEMPORARY TABLE ReportTable AS SELECT DISTINCT gp.mid, jc.jcid, coalesce(nullif(pf.residingcountry, 0), 1) "
            "AS idcountry, xp_f_get_mid_fio(gp.mid, 1) AS student, xp_f_get_mid_fio(jc.whocreate, 1) AS teacher, jc.certdate, "
            "coalesce(m.name, c.title) AS coursename, CASE WHEN a.dopusk = 'FALSE' THEN 'н/д' ELSE coalesce(nullif(g.grade, ''), "
            "'допуск') END AS grade, CASE WHEN a.dopusk = 'FALSE' THEN 'н/д' WHEN coalesce(g.grade, '') = '' THEN 'допуск' "
            "ELSE coalesce(v.text, g.grade) END AS grade_in_word, a.dopusk "
            "FROM journalcertification jc "
            "JOIN groupuser_period gp ON gp.cid = -1 OR gp.cid = jc.cid "
            "JOIN courses c ON c.cid = jc.cid "
            "LEFT JOIN meta_course m ON m.id = c.meta_course "
            "LEFT JOIN LATERAL (SELECT f.residingcountry FROM xp_personal_file f WHERE f.mid = gp.mid ORDER BY f.xp_pf_id "
            "LIMIT 1) pf ON true "
            "LEFT JOIN LATERAL (SELECT t.trmid FROM vw_group_terms t WHERE t.gid = jc.gid AND jc.certdate BETWEEN t.term_begin "
            "AND t.term_end ORDER BY t.trmid LIMIT 1) gt ON true "
            "LEFT JOIN LATERAL (SELECT tg.grade FROM term_grades tg WHERE tg.mid = gp.mid AND tg.jcid = jc.jcid AND tg.cid = "
            "jc.cid AND tg.trmid = gt.trmid AND tg.trmtid <> 11 ORDER BY tg.id_term_grades DESC LIMIT 1) g ON true "
            "LEFT JOIN LATERAL (SELECT coalesce((SELECT upper(ad.grade) FROM term_grades ad WHERE ad.mid = gp.mid AND ad.cid = "
            "jc.cid AND ad.trmid = gt.trmid AND ad.trmtid = 11 ORDER BY ad.id_term_grades DESC LIMIT 1), 'FALSE') AS dopusk) a "
            "ON true "
            "LEFT JOIN LATERAL (SELECT s.text FROM schedule_grades_values s WHERE s.value = g.grade LIMIT 1) v ON true "
            "WHERE jc.jcid = %0:d AND CASE WHEN nullif(jc.root_jcid, 0) IS NULL THEN NOT EXISTS (SELECT 1 FROM "
            "journalcertification e JOIN jc_retake_students r ON r.jcid = e.jcid WHERE e.root_jcid = jc.jcid AND e.retake < 0 "
            "AND r.mid = gp.mid) ELSE EXISTS (SELECT 1 FROM jc_retake_students r WHERE r.jcid = jc.jcid AND r.mid = gp.mid) "
            "END; "),
        {Jcid}));
    // The lesson's teachers first, then the typed members, each once.
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS ReportTable_members; "));
    // DISTINCT ON keeps the first row for each person, and the inner sort puts ord 0 before ord 1.
    // Someone who both teaches the lesson and is a typed member is therefore listed once, among
    // the teachers. PostgreSQL needs mid first in that inner sort, so the printed order is set
    // again outside. Members without a teacherType are left out here; they go into Lector and
    // LectorMid below. The rank 'без звания' is turned into null so that concat_ws drops it with
    // its comma.
    dm.ExecuteSQL(xp::format(
        QStringLiteral(
            "CREATE TEMPORARY TABLE ReportTable_members AS SELECT y.rank_plus_fio FROM (SELECT DISTINCT ON (x.mid) x.mid, x.ord, "
            "x.ttype, xp_f_get_mid_fio(x.mid, 1) AS fio, concat_ws(', ', nullif(nullif(trim(mr.short_title), 'без звания'), ''), "
            "xp_f_get_mid_fio(x.mid, 1)) AS rank_plus_fio "
            "FROM (SELECT unnest(s.teacher_mid) AS mid, 0 AS ord, '' AS ttype FROM journalcertification jc JOIN qdm_schedule s "
            "ON s.sheid = jc.f_qdm_schedule WHERE jc.jcid = %0:d "
            "UNION ALL SELECT m.mid, 1, m.\"teacherType\" FROM journalcertificationmembers m WHERE m.jcid = %0:d AND "
            "trim(coalesce(m.\"teacherType\", '')) <> '') x "
            "LEFT JOIN LATERAL (SELECT f.\"MilitaryRank\" FROM xp_personal_file f WHERE f.mid = x.mid ORDER BY f.xp_pf_id "
            "LIMIT 1) pf ON true "
            "LEFT JOIN military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\" "
            "ORDER BY x.mid, x.ord, x.ttype) y ORDER BY y.ord, y.ttype, y.fio; "),
        {Jcid}));

    TxpMemParamManager params;
    TxpMemParamManager second;
    TxpApp &app = xpApp();
    // The short name of the institution is preferred and the full one is used when it is empty;
    // GOU_Name below carries the full name in either case.
    params.SetParam(QStringLiteral("Название_заведения"), app.GOUShort.isEmpty() ? app.GOUName : app.GOUShort);
    // COALESCE with NULLIF leads from a dependent sheet to its main sheet: sheet 12 with root_jcid
    // 5 reads the lesson of sheet 5, while a root_jcid of 0 or null makes the sheet its own root.
    const QString kind = certPrintValue(xp::format(
        QStringLiteral("SELECT et.trmtid \r\nFROM journalcertification jc \r\nJOIN journalcertification j ON j.jcid = "
                       "COALESCE(NULLIF(jc.root_jcid, 0), jc.jcid) \r\nJOIN qdm_schedule sh ON sh.sheid = j.f_qdm_schedule "
                       "\r\nJOIN eventtools et ON  et.typeid = sh.pair_type_id \r\nWHERE jc.jcid = %0:d "),
        {Jcid}));
    params.SetParam(QStringLiteral("Тип_ведомости"), kind);
    // Only the text 9 gives the examination heading. Other kinds, and the blank left when no
    // lesson is linked, give the credit heading.
    params.SetParam(QStringLiteral("Заголовок_ведомости"),
                    kind == QLatin1String("9") ? QStringLiteral("ЭКЗАМЕНАЦИОННАЯ ВЕДОМОСТЬ") : QStringLiteral("ЗАЧЕТНАЯ ВЕДОМОСТЬ"));
    // Read once and set under the same parameter name here and again further down, so a change to
    // the number has to reach both places.
    const QString number =
        certPrintValue(xp::format(QStringLiteral("SELECT jnumber FROM journalcertification WHERE jcid = %d"), {Jcid}));
    params.SetParam(QStringLiteral("НомерВедомости"), number);
    // This text is printed and also parsed by TO_DATE below with the mask DD.MM.YYYY. Changing the
    // format here without the mask would break the term count.
    const QString dateText = SheetDate.toString(QStringLiteral("dd.MM.yyyy"));
    params.SetParam(QStringLiteral("Семестр"),
                    certPrintValue(xp::format(QStringLiteral("SELECT COUNT(t.trmid) \r\nFROM group_history gh \r\nJOIN school_year "
                                                             "sy ON gh.school_year = sy.xp_key \r\nJOIN terms t ON sy.xp_key = "
                                                             "t.\"year\" \r\nWHERE gh.gid = %0:d AND sy.begdate <= TO_DATE(%s, "
                                                             "'DD.MM.YYYY'); "),
                                              {GroupKey, SqlStringLiteral(dateText)})));
    params.SetParam(QStringLiteral("Дата_короткая"), dateText);
    params.SetParam(QStringLiteral("Триместр"), TermText);
    // The name of the shared meta course wins over the title of the single course, as in the
    // coursename column of ReportTable. The value is then set under two parameter names, and both
    // should keep the same text.
    const QString discipline = certPrintValue(
        QStringLiteral("SELECT COALESCE(m.name,c.title,'') FROM journalcertification jc JOIN courses c ON c.cid =  jc.cid   "
                       "LEFT JOIN meta_course m ON m.id=c.meta_course  WHERE jc.jcid = ")
        + key);
    params.SetParam(QStringLiteral("Предмет"), discipline);
    params.SetParam(QStringLiteral("Discipline"), discipline);
    params.SetParam(QStringLiteral("Cathedra"),
                    certPrintValue(xp::format(QStringLiteral("SELECT cathedra \r\nFROM  journalcertification jc \r\nJOIN "
                                                             "qdm_schedule ns ON jc.f_qdm_schedule = ns.sheid \r\nJOIN cathedras c "
                                                             "ON ns.idcathedra = c.idcathedra \r\nWHERE jc.jcid = %0:d; "),
                                              {Jcid})));
    // The kind of the sheet's main lesson, for retakes and early sheets too.
    params.SetParam(QStringLiteral("lType"),
                    certPrintValue(QStringLiteral("SELECT COALESCE(et.typename,'') FROM journalcertification j JOIN "
                                                  "journalcertification jc ON jc.jcid=coalesce(NULLIF(j.root_jcid,0),j.jcid)  "
                                                  "JOIN qdm_schedule sh ON  sh.sheid = jc.f_qdm_schedule  JOIN eventtools et ON "
                                                  "et.typeid = sh.pair_type_id WHERE j.jcid = ")
                                   + key));
    params.SetParam(QStringLiteral("lDate"), DocumentDateText(xp::dateToDays(SheetDate)));
    params.SetParam(QStringLiteral("Faculty"),
                    certPrintValue(QStringLiteral(" SELECT f.faculty FROM journalcertification jc  JOIN groupname gn ON gn.gid = "
                                                  "jc.gid  JOIN faculty f ON f.idfaculty = gn.idfaculty    WHERE jc.jcid = ")
                                   + key));
    params.SetParam(QStringLiteral("Military"),
                    certPrintValue(QStringLiteral(" SELECT mil.name FROM journalcertification jc  JOIN groupname gn ON gn.gid = "
                                                  "jc.gid  JOIN militaryprofession mil ON mil.mpid = gn.f_militaryprofession    "
                                                  "WHERE jc.jcid = ")
                                   + key));
    // The group has one history row for each school year, so the sheet date picks the year whose
    // bounds contain it, both ends included. Without this condition the query could return the
    // course number of another year.
    params.SetParam(QStringLiteral("Course"),
                    certPrintValue(QStringLiteral(" SELECT gh.year FROM journalcertification jc  JOIN groupname gn ON gn.gid = "
                                                  "jc.gid  JOIN group_history gh ON gh.gid = gn.gid   JOIN school_year sy ON "
                                                  "sy.xp_key = gh.school_year    WHERE jc.jcid = ")
                                   + key + QStringLiteral("     AND ") + SqlDateLiteral(xp::dateToDays(SheetDate))
                                   + QStringLiteral(" BETWEEN sy.begdate and sy.enddate ")));
    params.SetParam(QStringLiteral("Класс"), GroupText);
    params.SetParam(QStringLiteral("UserName"), app.GetUserInfo() ? app.GetUserInfo()->FullName : QString());
    params.SetParam(QStringLiteral("GOU_Name"), app.GOUName);
    params.SetParam(QStringLiteral("Dep_Name"), app.DepName);
    params.SetParam(QStringLiteral("ShowLector"), QStringLiteral("1"));
    params.SetParam(QStringLiteral("НомерВедомости"), number);
    // A null or blank teacherType marks the member printed as the lecturer. LectorMid and Lector
    // use the same test and must be changed together, or the key and the printed name could belong
    // to different people.
    params.SetParam(QStringLiteral("LectorMid"),
                    certPrintValue(xp::format(QStringLiteral("SELECT \r\n  mid \r\nFROM journalcertificationmembers jcm \r\nWHERE "
                                                             "jcid = %0:d AND (jcm.\"teacherType\" IS NULL OR "
                                                             "TRIM(jcm.\"teacherType\") = ''); "),
                                              {Jcid})));
    // The inner join to xp_personal_file means that a lecturer without a personal file gives no
    // row here. Lectors below uses outer joins and still names such a person, only without a rank.
    params.SetParam(QStringLiteral("Lector"),
                    certPrintValue(xp::format(
                        QStringLiteral("SELECT \r\nCONCAT(COALESCE(mr.title, ''), ' ', xp_f_get_mid_fio(p.mid, 1)) AS fio \r\nFROM "
                                       "journalcertificationmembers jcm \r\nJOIN people p ON jcm.mid = p.mid \r\nJOIN "
                                       "xp_personal_file pf ON p.mid = pf.mid \r\nLEFT JOIN military_rank mr ON "
                                       "pf.\"MilitaryRank\" = mr.id_mil_rank \r\nWHERE jcid = %0:d AND (jcm.\"teacherType\" IS "
                                       "NULL OR TRIM(jcm.\"teacherType\") = ''); "),
                        {Jcid})));
    // All members of the sheet go into one string, typed or not, sorted by teacherType and then by
    // name. LIMIT 1 on the personal file stops a person with several files from being named twice,
    // and the outer coalesce turns a sheet without members into an empty string.
    params.SetParam(QStringLiteral("Lectors"),
                    certPrintValue(xp::format(
                        QStringLiteral("SELECT coalesce(string_agg(concat_ws(' ', nullif(nullif(trim(mr.title), 'без звания'), ''), "
                                       "xp_f_get_mid_fio(jcm.mid, 1)), ', ' ORDER BY jcm.\"teacherType\", "
                                       "xp_f_get_mid_fio(jcm.mid, 1)), '') FROM journalcertificationmembers jcm LEFT JOIN "
                                       "LATERAL (SELECT f.\"MilitaryRank\" FROM xp_personal_file f WHERE f.mid = jcm.mid ORDER "
                                       "BY f.xp_pf_id LIMIT 1) pf ON true LEFT JOIN military_rank mr ON mr.id_mil_rank = "
                                       "pf.\"MilitaryRank\" WHERE jcm.jcid = %0:d"),
                        {Jcid})));
    // The signature window gets the filled parameters, so it comes after every SetParam. A refusal
    // ends the print here; the temporary tables stay in the session, and the DROP statements above
    // clear them at the next print.
    if (!UniversalSign().ShowJournalCertSignatures(report, params, Jcid))
        return;
    xp::ShowReportWithParam(report, params, &second);
}

// Prints the sheet whose column has the focus. Nothing happens when the grid has no suitable first
// row, or when the focused column belongs to no sheet, which shows as a missing info record or a
// Jcid of 0.
void TxpqdmJournalCertForm::PrintButtonClick()
{
    const attestation::TqdmJournalNodeInfo *first = NodeInfo(Grid->GetFirstNode());
    if (!first || first->Kind < 1)
        return;
    const TColumnInfo *info = ColumnInfo(Grid->GetFocusedColumn());
    if (!info || info->Jcid == 0)
        return;
    // The group key is kept as text. If it is not a number, toInt gives 0 and the term count is
    // made for group 0.
    PrintExamSheet(info->Jcid, info->LessonDate, FTermText, FGroupName, FGroupKeyText.toInt(), this);
}

// Prints all loaded sheets as one journal. The signature window comes first because it also
// decides how the report data is built: its checkbox is read back from the parameters after the
// window closes.
void TxpqdmJournalCertForm::PrintJournalButtonClick()
{
    const attestation::TqdmJournalNodeInfo *first = NodeInfo(Grid->GetFirstNode());
    if (!first || first->Kind < 1)
        return;
    TxpMemParamManager params;
    TxpMemParamManager second;
    params.SetParam(QStringLiteral("groupname"), ClassNameEdit->currentText());
    const TActiveCommands commands{TActiveCommand(101), TActiveCommand(201, QStringLiteral("Подсчет процентов по результатам"))};
    const QString report = QStringLiteral("Журанал экзаменационных ведомостей");
    if (!UniversalSign().ShowUniversalSignatures(report, params, &commands))
        return;
    // The class journal's window may have refilled the session's journal
    // table since the load.
    if (!m_fillCall.isEmpty())
        dataModule().ExecuteSQL(m_fillCall);
    // Only the text 1 counts as ticked. A missing or different value gives 0, so the percentages
    // are switched on only by an explicit choice.
    const qint32 percent = params.GetParam(QStringLiteral("UCheked_UniversalOneIsChecked")).toString().trimmed() == QLatin1String("1");
    // This call fills the report's data and must follow the refill above, so that it works on the
    // sheets this form has loaded. The flag is passed as the text 1 or 0.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("CALL xp_fill_report_jornalcert_list(%0:s)"), {QString::number(percent)}));
    params.SetParam(QStringLiteral("Period"), QStringLiteral("за ") + TrimestrEdit->currentText());
    xp::ShowReportWithParam(report, params, &second);
}
