// The temporary tables the report run fills from the parameter page, the
// candidate lists of the admission reports, and the envelope's digits drawn
// in the postal-index font.
#include "xpEducationMainFormUnit.h"

#include "Exception.h"
#include "cxCheckComboBox.h"
#include "cxeditors.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"
#include "messagesGUIunit.h"

#include <QComboBox>
#include <QDir>
#include <QFile>

// Builds the SQL text behind the report pages and stores the envelope's digit pictures.
// BuildReportTableSQL turns the page's controls into text: by mode it gives a condition or list
// query for the page, or a script that creates a temporary table for the run. It hands the text
// back to its caller, while InsertPostFontDigits executes its own insert at once. Small helpers
// supply the shared joins, the keys of chosen combo items and the pictures from the resources. An
// empty string from BuildReportTableSQL means there is no statement for that report and mode.
static void initPostFontResources()
{
    // The pictures live in this static library's resources.
    static const bool done = [] {
        // Qt requires this macro outside any namespace, which is why the function stands apart
        // from the helpers below. Without the call the linker may drop the resources of a static
        // library, and the folder :/postfont would look empty.
        Q_INIT_RESOURCE(postfont);
        return true;
    }();
    (void)done;
}

namespace {

// The picture of "PostFont_<Digit>", its name compared without regard to letter case.
QByteArray postFontPicture(const QString &Digit)
{
    initPostFontResources();
    const QString wanted = QStringLiteral("PostFont_") + Digit;
    // Resource paths are matched by letter case, so the folder is listed and the names compared
    // instead of opening a path directly.
    const QDir dir(QStringLiteral(":/postfont"));
    for (const QString &file : dir.entryList(QDir::Files)) {
        // The name is compared up to its first dot, so the extension does not matter: for the
        // digit 3, "postfont_3.png" matches "PostFont_3".
        if (file.section(u'.', 0, 0).compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        QFile f(dir.filePath(file));
        if (f.open(QIODevice::ReadOnly))
            return f.readAll();
    }
    // Reached when no name matches or the matching file cannot be opened. Throwing keeps the
    // caller from inserting a row with a picture missing.
    throw Exception(QStringLiteral("Не найден ресурс ") + wanted);
}

// The key of a combo when an item after the first is chosen, else empty.
QString keyAfterFirst(const QComboBox *Combo)
{
    // Index 0 is the item that narrows nothing and -1 is no selection; both give an empty key,
    // which the callers read as "add no condition".
    if (!Combo || Combo->currentIndex() <= 0)
        return {};
    return QString::number(GetSelectedKey(Combo, 0));
}

// The learners of a group with its speciality and levels; the two conditions
// narrow by the level of education and the course when chosen.
QString groupLearnersFrom(const QString &Group)
{
    // Group is an SQL expression, not a value: "gu.gid" gives "gn.gid = gu.gid". The fragment
    // starts with JOIN and ends with a space, so the text before it must end with a space too. The
    // left joins keep a group without a speciality or direction, but a level condition on ps then
    // drops it, since NULL equals nothing.
    return QStringLiteral("JOIN groupname gn ON gn.gid = ") + Group
           + QStringLiteral(" AND gn.cid = -1 LEFT JOIN militaryprofession mp ON mp.mpid = gn.f_militaryprofession LEFT JOIN "
                            "edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id LEFT JOIN preparation_structure ps ON "
                            "ps.ps_id = ed.program_level ");
}

} // namespace

void TxpLumeraMainForm::InsertPostFontDigits(const QStringList &Digits)
{
    // Every picture first: an entry without one inserts nothing.
    QStringList pictures;
    // Six pictures are asked for, one per column of the insert. A shorter list yields an empty
    // string for the absent digit, which looks for a bare "PostFont_"; entries after the sixth are
    // ignored.
    for (int i = 0; i < 6; ++i)
        pictures << StreamToSqlBytea(postFontPicture(Digits.value(i)));
    // Adds one row with the six pictures. The table tmp_PostFont must already exist on this
    // connection, and the values are joined without quotes, so StreamToSqlBytea has to return
    // complete SQL literals.
    dataModule().ExecuteSQL(QStringLiteral("insert into tmp_PostFont(pic1, pic2, pic3, pic4, pic5, pic6) values(")
                            + pictures.join(QStringLiteral(", ")) + QStringLiteral("); "));
}

// Chooses the statement by report number and mode. Mode 1 gives a fragment or list query for the
// page, mode 10 the script that fills the report's temporary table, and other modes nothing, apart
// from the two reports handled first. The scripts written here drop their table before creating
// it, so a second run on the same connection replaces the first one's rows.
QString TxpLumeraMainForm::BuildReportTableSQL(int Report, int Mode) const
{
    const QString year = QString::number(ParamKey("edtStudyYear", 0));
    const QString schoolYear = QString::number(ParamKey("edtSchoolYear", 0));
    // 11 and 103 build their tables whatever the mode.
    if (Report == 11) {
        // The inner query keeps one graduation per person: DISTINCT ON takes the first row in the
        // order of mid and date, so of transfers on 20 and 25 June the one of 20 June stays. The
        // group comes from that transfer, and the faculty from the group or, if it has none, from
        // its cathedra. The conditions on is_processed and reviewdate drop people without a
        // review, although the review is left-joined.
        QString sql = QStringLiteral(
            "DROP TABLE IF EXISTS ReportTable;CREATE TEMPORARY TABLE ReportTable AS SELECT p.LastName, p.FirstName, "
            "p.Patronymic, g.name, pp.syname, c.\"ShortName\" AS cathedra, r.* FROM people p LEFT JOIN qdm_review r ON r.mid = "
            "p.mid LEFT JOIN groupuser gu ON gu.mid = p.mid AND gu.cid = -1 JOIN (SELECT DISTINCT ON (t.mid) t.mid, t.xp_date, "
            "s.name AS StatusName, s.\"Type\" AS ResultType, t.prikaz, sy.name AS syname, t.group_from, t.group_from_text FROM "
            "groupuser_transfer t JOIN xp_status s ON s.xp_key = t.xp_status AND s.\"Type\" = 'Выпуск' JOIN school_year sy ON "
            "sy.main IS NULL AND t.xp_date BETWEEN sy.begdate AND sy.enddate WHERE sy.xp_key = ")
            + schoolYear
            + QStringLiteral(" ORDER BY t.mid, t.xp_date, sy.begdate DESC) pp ON pp.mid = p.mid LEFT JOIN groupname g ON g.gid "
                             "= pp.group_from LEFT JOIN cathedras c ON c.idcathedra = g.idcathedra LEFT JOIN faculty f ON "
                             "f.idfaculty = coalesce(g.idfaculty, c.faculty) WHERE pp.ResultType = 'Выпуск' AND "
                             "r.is_processed <> 0 ")
            + QStringLiteral(" AND reviewdate BETWEEN ")
            + SqlDateLiteral(ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateFrom"))->Date()) + QStringLiteral(" AND ")
            + SqlDateLiteral(ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateTo"))->Date());
        // A combo adds its condition only when an item after the first is chosen. Faculty 3 and
        // group 12 give " AND f.idfaculty = 3 AND g.gid = 12". This has to come before the ORDER
        // BY is appended.
        for (const auto &[combo, column] : {std::pair{"edtFaculty", " AND f.idfaculty = "},
                                            std::pair{"edtCathedra", " AND c.idcathedra = "}, std::pair{"edtGroup", " AND g.gid = "}})
            if (const QString key = keyAfterFirst(ParamCombo(combo)); !key.isEmpty())
                sql += QString::fromLatin1(column) + key;
        return sql + QStringLiteral(" ORDER BY syname, g.name, LastName, FirstName, Patronymic;");
    }
    // Graduates without a review stay in the list, with is_processed as '0'. The result has a row
    // for each matching transfer and review. Level 2 gives 'прапорщик'; another level, or no group
    // at all, falls to 'лейтенант'.
    if (Report == 103)
        return QStringLiteral(
                   "DROP TABLE IF EXISTS tmp_report103_reviews;CREATE TEMPORARY TABLE tmp_report103_reviews AS SELECT "
                   "COALESCE(r.is_processed, 0)::text AS is_processed, p.FirstName, p.LastName, p.Patronymic, r.militaryunit, "
                   "md.name AS dist_militaryregion, tf.name AS troop_formation, CASE WHEN g.ideducationlevel = 2 THEN "
                   "'прапорщик' ELSE 'лейтенант' END AS rank_name FROM groupuser_transfer t JOIN xp_status s ON s.xp_key = "
                   "t.xp_status AND s.\"Type\" = 'Выпуск' JOIN school_year sy ON sy.xp_key = ")
               + schoolYear
               + QStringLiteral(" AND t.xp_date BETWEEN sy.begdate AND sy.enddate JOIN people p ON p.mid = t.mid LEFT JOIN "
                                "qdm_review r ON r.mid = t.mid LEFT JOIN xp_personal_file pf ON pf.mid = t.mid LEFT JOIN "
                                "militarydistrict md ON md.mdid = pf.dist_militaryregion LEFT JOIN xp_troop_formation tf ON "
                                "tf.id = r.troop_formation_id LEFT JOIN groupname g ON g.gid = t.group_from ORDER BY "
                                "p.LastName, p.FirstName, p.Patronymic;");
    if (Mode == 1) {
        // A condition to append, not a query: the caller's statement must supply the aliases xpc
        // and app, an open WHERE and a space before the AND.
        if (Report == 60 || Report == 64)
            return QStringLiteral("AND Length(xpc.name) > 0 AND app.studyyear = ") + year;
        // DISTINCT is needed because two plans can lead to the same speciality, one by its own key
        // and one through the direction. Joining NULL with || gives NULL, so COALESCE wraps the
        // whole bracket: short name "A1" and name "Связь" give "[A1] Связь", and without a short
        // name just "Связь".
        if (Report == 65 || Report == 66)
            // The specialities of the year's receive plans: by the plan's own speciality, else by its direction;
            // one without a short name is listed by its name alone.
            return QStringLiteral("SELECT DISTINCT mp.mpid, COALESCE('[' || mp.shortname || '] ', '') || mp.name alls FROM "
                                  "receiveplan rp JOIN militaryprofession mp ON (COALESCE(rp.militaryprofession, 0) = 0 AND "
                                  "mp.edu_direct_id = rp.edudirection) OR mp.mpid = rp.militaryprofession WHERE rp.yearid = ")
                   + year + QStringLiteral(" ORDER BY alls");
        if (Report == 68 || Report == 69) {
            // The ticked commissariats; "Все" narrows nothing.
            auto *commissariat = ParamControlAs<TcxCheckComboBox>(QStringLiteral("cxChEdtCommissariat"));
            // The two reports are appended to different queries: 68 needs the alias app for the
            // year, 69 names the column bare. Both end with ORDER BY FIO, so nothing may follow
            // the fragment.
            QString sql = Report == 68 ? QStringLiteral(" AND app.studyyear = ") + year : QStringLiteral(" AND studyyear = ") + year;
            const QString keys = CheckComboCheckedKeys(commissariat);
            // Both tests matter: with no key the list would be "in ()", which is not valid SQL.
            if (commissariat->DisplayText() != QStringLiteral("Все") && !keys.isEmpty())
                sql += QStringLiteral(" AND f_milstruct in (") + keys + QStringLiteral(") ");
            // 68 keeps applicants with a reason of failure, 69 those marked as students; both
            // leave out entries with an empty surname.
            sql += Report == 68 ? QStringLiteral(" AND Length(Child_lastname) > 0 AND CauseFailureID > 0  ")
                                : QStringLiteral(" AND Length(Child_lastname) > 0 AND IsStudent <> 0 ");
            return sql + QStringLiteral(" ORDER BY FIO");
        }
        return {};
    }
    // From here on the statements are scripts for the run itself, which asks for mode 10.
    if (Mode != 10)
        return {};
    // Reports 60 and 64 share one table. ORDER BY 1 sorts by the first column, the full name with
    // its surname in capitals.
    if (Report == 60 || Report == 64)
        return QStringLiteral("DROP TABLE IF EXISTS tmpr_rpt_64_temp; CREATE TEMPORARY TABLE tmpr_rpt_64_temp AS SELECT "
                              "Upper(app.child_lastname) || ' ' || app.child_firstname || ' ' || app.child_midname AS fio, "
                              "app.child_lastname AS lastname, app.child_firstname AS firstname, app.child_midname AS "
                              "midname FROM xp_applicant app WHERE app.studyyear = ")
               + year + QStringLiteral(" ORDER BY 1;");
    if (Report == 63)
        return BuildReport63Table();
    // Both conditions start with " and", so they can follow a WHERE clause directly, and are empty
    // when the combo stands on its first item.
    const QString level = keyAfterFirst(ParamCombo("edtEducationLevel"));
    const QString levelCondition = level.isEmpty() ? QString() : QStringLiteral(" and ps.education_level = ") + level;
    const QString course = keyAfterFirst(ParamCombo("edtEducationYear"));
    const QString courseCondition = course.isEmpty() ? QString() : QStringLiteral(" and gn.year = ") + course;
    // "WHERE 1 = 1" lets the optional conditions follow in any combination. Level 3 and course 2
    // give "WHERE 1 = 1 and ps.education_level = 3 and gn.year = 2"; with neither chosen the
    // clause still stands.
    if (Report == 77 || Report == 81)
        return QStringLiteral("DROP TABLE IF EXISTS tmpr_rpt_GR10_temp; CREATE TEMPORARY TABLE tmpr_rpt_GR10_temp AS SELECT "
                              "p.LastName, p.FirstName, p.patronymic, gn.name FROM people p JOIN xp_personal_file pf ON pf.mid "
                              "= p.mid JOIN groupuser gu ON gu.mid = p.mid AND gu.cid = -1 ")
               + groupLearnersFrom(QStringLiteral("gu.gid")) + QStringLiteral("WHERE 1 = 1") + levelCondition + courseCondition
               + QStringLiteral(" ORDER BY gn.name, p.LastName, p.FirstName, p.patronymic;");
    if (Report == 85 || Report == 86 || Report == 87 || Report == 88 || Report == 89) {
        // Who moved with the report's status, in the group he left (else the one he entered).
        const bool arrival = Report == 88;
        // The three-argument arg fills the placeholders in one pass, so a % inside an inserted
        // text is not taken for another placeholder. It applies to this first piece only; the
        // joins are added after it. For milcname, a district "Южный" with code "12" gives "Южный
        // [12]", and with an empty code just "Южный". The group is t.group_from unless that is 0
        // or NULL: 0 with group_to 15 uses 15.
        return QStringLiteral("DROP TABLE IF EXISTS %1; CREATE TEMPORARY TABLE %1 AS SELECT DISTINCT p.LastName, p.FirstName, "
                              "p.patronymic, s.name AS xp_status, mp.name%2 FROM people p JOIN xp_personal_file pf ON pf.mid = "
                              "p.mid JOIN groupuser_transfer t ON t.mid = p.mid AND t.xp_status = %3 JOIN xp_status s ON "
                              "s.xp_key = t.xp_status ")
                   .arg(arrival ? QStringLiteral("tmpr_rpt_GR16_temp") : QStringLiteral("tmpr_rpt_GR12_temp"),
                        arrival ? QStringLiteral(", md.name || COALESCE(' [' || NULLIF(md.SVOCode, '') || ']', '') AS milcname")
                                : QString(),
                        ReportStatusCode(Report))
               + groupLearnersFrom(QStringLiteral("COALESCE(NULLIF(t.group_from, 0), t.group_to)"))
               + (arrival ? QStringLiteral("LEFT JOIN militarydistrict md ON md.mdid = pf.f_militarydistrictarrival ") : QString())
               + QStringLiteral("WHERE 1 = 1") + levelCondition + (arrival ? QString() : courseCondition)
               + QStringLiteral(" ORDER BY p.LastName, p.FirstName, p.patronymic;");
    }
    // The programme levels ticked, all of them when none is; a list without levels matches nothing.
    QString levels = GetCheckedPreparationKeys(true);
    // An empty key list would leave "IN ()", a syntax error, so a key that fits no programme
    // stands in for it.
    if (levels.isEmpty())
        levels = QStringLiteral("-1");
    // The milstruct column combines two names. With commissariat "А" and client "Б" it is "А (Б)";
    // if the commissariat is missing or blank it is "Б", and with no client name it is "А".
    if (Report == 59)
        return QStringLiteral("DROP TABLE IF EXISTS tmpr_rpt_59_temp; CREATE TEMPORARY TABLE tmpr_rpt_59_temp AS SELECT "
                              "Upper(app.child_lastname) AS lastname, app.child_firstname AS firstname, app.child_midname "
                              "AS midname, CASE WHEN COALESCE(mc.name, '') = '' THEN xpc.name WHEN xpc.name IS NOT NULL THEN "
                              "mc.name || ' (' || xpc.name || ')' ELSE mc.name END AS milstruct FROM xp_applicant app LEFT "
                              "JOIN militarycommissariat mc ON mc.mcid = app.commissariat LEFT JOIN xp_clients xpc ON "
                              "xpc.idclient = app.f_milstruct WHERE app.studyyear = ")
               + year + QStringLiteral(" AND app.edu_program IN (") + levels + QStringLiteral(") ORDER BY 1, 2, 3;");
    // Both reports fill the same table and differ in the last condition: 65 takes applicants not
    // marked as students, 66 those with a reason of failure. The SortField columns carry the
    // ranking, as the table itself is created without an order. Category 2 ranks 1, category 4
    // ranks 2 and no category ranks 3. Grades of 60, 70 and NULL with phis_pod 5 sum to 135,
    // because a missing grade counts as 0.
    if (Report == 65 || Report == 66) {
        QString sql =
            QStringLiteral(
                "DROP TABLE IF EXISTS tmpr_rpt_65_temp; CREATE TEMPORARY TABLE tmpr_rpt_65_temp AS SELECT "
                "Upper(app.child_lastname || ' ' || COALESCE(app.child_firstname, '') || ' ' || COALESCE(app.child_midname, '')) "
                "AS FIO, app.child_birth, mc.name AS commissariat_1, xpc.name AS commissariat_2, md.shortname AS district, "
                "app.edu_level, COALESCE(rte.name_right, ate.name_advantage, '') AS study_right, CASE pc.category WHEN 1 THEN "
                "'I' WHEN 2 THEN 'II' WHEN 3 THEN 'III' WHEN 4 THEN 'IV' WHEN 5 THEN 'V' WHEN 6 THEN 'VI' ELSE '' END AS "
                "category, app.EnterTest1Grade, app.EnterTest2Grade, app.EnterTest3Grade, app.phis_pod, mil_p.name AS "
                "MilitaryProfession, CASE WHEN pc.category IN (1, 2) THEN 1 WHEN pc.category BETWEEN 3 AND 6 THEN 2 ELSE 3 END "
                "AS SortField1_rate, COALESCE(app.EnterTest1Grade, 0) + COALESCE(app.EnterTest2Grade, 0) + "
                "COALESCE(app.EnterTest3Grade, 0) + COALESCE(app.phis_pod, 0) AS SortField2_summGrades, CASE WHEN "
                "COALESCE(app.right_to_enter, 0) > 0 OR COALESCE(app.advantage_to_enter, 0) > 0 THEN 1 ELSE 2 END AS "
                "SortField3_studiRight, COALESCE(app.causefailure, '') AS CauseFailure FROM xp_applicant app LEFT JOIN "
                "militaryprofession mil_p ON mil_p.mpid = app.\"MilitaryProfession\" LEFT JOIN militarycommissariat mc ON "
                "mc.mcid = app.commissariat LEFT JOIN xp_clients xpc ON xpc.idclient = app.f_milstruct LEFT JOIN "
                "militarydistrict md ON md.mdid = app.district LEFT JOIN right_to_enter rte ON rte.id_right = "
                "app.right_to_enter LEFT JOIN advantage_to_enter ate ON ate.id_advantage = app.advantage_to_enter LEFT JOIN "
                "xp_applicant_prof_competence pc ON pc.applicant = app.xp_key WHERE Length(app.child_lastname) > 0 AND "
                "app.studyyear = ")
            + year + QStringLiteral(" AND app.edu_program IN (") + levels + QStringLiteral(")")
            + (Report == 65 ? QStringLiteral("  AND app.IsStudent = 0 ") : QStringLiteral("  AND app.CauseFailureID > 0 "));
        // No speciality ticked: every speciality.
        const QString specialities =
            CheckComboCheckedKeys(ParamControlAs<TcxCheckComboBox>(QStringLiteral("MilProf_cxCheckComboBox")));
        // The speciality is left-joined, so applicants without one appear while nothing is ticked
        // and drop out once this condition is added.
        if (!specialities.isEmpty())
            sql += QStringLiteral("  AND mil_p.mpid in (") + specialities + QStringLiteral(")");
        return sql + QStringLiteral(";") + QStringLiteral(" UPDATE tmpr_rpt_65_temp SET SortField1_rate = 3 WHERE Length(category) <= 0;");
    }
    // Counts the applicants per speciality who have gpp 1 to 3 and also vvk 'Годен'. A speciality
    // with no such applicant gets no row, and specialities with the same name share one.
    if (Report == 67)
        return QStringLiteral("DROP TABLE IF EXISTS tmpr_rpt_67_temp; CREATE TEMPORARY TABLE tmpr_rpt_67_temp AS SELECT "
                              "count(DISTINCT app.xp_key) AS keys, mp.name AS title FROM xp_applicant app JOIN "
                              "militaryprofession mp ON mp.mpid = app.\"MilitaryProfession\" WHERE app.studyyear = ")
               + year + QStringLiteral(" AND app.edu_program IN (") + levels
               + QStringLiteral(") AND app.gpp IN (1, 2, 3) AND app.vvk = 'Годен' GROUP BY mp.name;");
    // The remaining reports have no table statement, so a preparation run for them finds
    // ListStatement empty.
    return {};
}
