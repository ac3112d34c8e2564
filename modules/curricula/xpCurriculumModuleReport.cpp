// The data of the module programme print: temporary tables on the form's
// connection and the approval block, from the approved programmes only.
#include "xpCurriculumModuleEditFormUnit.h"

#include "CurriculumModuleUtils.h"
#include "DateFormat.h"
#include "Format.h"
#include "ModuleSql.h"
#include "VarUtils.h"
#include "Variants.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "ModuleContract.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>

#include <set>

namespace {

// The lesson types of the control events, by code.
const char *const ModuleControlTypes =
    "(VALUES (0, '', ''), (1, 'Лекция', 'Л'), (2, 'Семинар', 'С'), (3, 'Лаб. работа', 'ЛР'), (4, 'Практика', 'П'), \r\n"
    " (5, 'Груп. упр.', 'ГУ'), (6, 'Груп. зан.', 'ГЗ'), (7, 'Тактич. зан.', 'ТЗ'), (8, 'Воен. игры', 'ВИ'), \r\n"
    " (9, 'Контр. раб.', 'КР'), (10, 'Курсов. раб.', 'Кур'), (11, 'Зачёт', 'Зч')) AS lt(code, name, alias)";

// Joins the ids into the text of an SQL IN list. The leading 0 keeps "IN (...)" valid when the set
// is empty, and PrintButtonClick gathers positive ids only, so 0 is never one of its own. The set
// gives distinct ids in rising order: 12 and 5 become "0,5,12", an empty set becomes "0".
QString reportIdList(const std::set<qint32> &Ids)
{
    QStringList parts{QStringLiteral("0")};
    for (qint32 id : Ids)
        parts << QString::number(id);
    return parts.join(u',');
}

// Runs the statements one at a time in list order, so a later one may rely on rows written by an
// earlier one. An empty list runs nothing.
void runModuleReportStatements(const QStringList &Sql)
{
    for (const QString &s : Sql)
        dataModule().ExecuteSQL(s);
}

} // namespace

// Returns the unit and its ancestors as (title, oid) pairs, from the unit itself upwards. The
// recursive query climbs by prev_ref until it is null or -1, and step keeps the rows in climbing
// order. The result is empty when no organizations row has this oid, so callers test for that
// before using the path.
std::vector<std::pair<QString, qint32>> TxpCurriculumModuleEditForm::AddOrganizationPath(qint32 Oid)
{
    // The walk stops at a node it has seen, so a looping chain ends.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("WITH RECURSIVE p AS ( \r\n"
                       "  SELECT o.oid, o.prev_ref, o.level, concat_ws(' ', nullif(o.title_index, ''), o.title) AS title, \r\n"
                       "    0 AS step, ARRAY[o.oid] AS seen FROM organizations o WHERE o.oid = %0:d \r\n"
                       "  UNION ALL \r\n"
                       "  SELECT o.oid, o.prev_ref, o.level, concat_ws(' ', nullif(o.title_index, ''), o.title), p.step + 1, \r\n"
                       "    p.seen || o.oid FROM organizations o JOIN p ON o.oid = p.prev_ref \r\n"
                       "   WHERE coalesce(p.prev_ref, -1) <> -1 AND NOT o.oid = ANY (p.seen)) \r\n"
                       "SELECT oid, level, title FROM p ORDER BY step"),
        {Oid}));
    std::vector<std::pair<QString, qint32>> path;
    // Level of the last entry kept. It is compared only once the path has an entry, so the
    // starting 0 never rejects the first row.
    qint32 lowest = 0;
    for (; !q->Eof(); q->Next()) {
        const qint32 oid = q->FieldByName(QStringLiteral("oid"))->AsInteger();
        const qint32 level = q->FieldByName(QStringLiteral("level"))->AsInteger();
        bool known = false;
        for (const auto &e : path)
            known = known || e.second == oid;
        // Each kept ancestor must have a strictly smaller level than the one before it; the first
        // row is kept whatever its level. With levels 3, 3, 1 the second row is skipped and the
        // path holds the units of levels 3 and 1.
        if (known || (!path.empty() && level >= lowest))
            continue;
        path.emplace_back(q->FieldByName(QStringLiteral("title"))->AsString(), oid);
        lowest = level;
    }
    return path;
}

// Builds tmp_hours, tmp_hours_summary and tmp_types for the chosen programmes. The hour columns
// are not fixed: there is one for each lesson type the courses really use. The arguments are
// comma-separated ids for IN lists and must not be empty, which the leading 0 from reportIdList
// ensures. The returned text is the list of sums over those columns, which BuildCourseThemes hands
// on to the theme tree.
QString TxpCurriculumModuleEditForm::BuildHoursTables(const QString &Courses, const QString &Practices)
{
    TxpDataModule &dm = dataModule();
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_hours; DROP TABLE IF EXISTS tmp_hours_summary; "));
    // These five fragments describe the same columns in the same order, and only addColumn extends
    // them. The INSERT below pairs columns with values by position, so adding to one fragment
    // alone would shift or break it.
    QString defs, columns, sums, values, comments;
    QStringList typeIds{QStringLiteral("0")};
    // Adds one hour column to all the fragments. For the name hours_3 it appends ", hours_3
    // numeric" to defs, ", hours_3" to columns and ", sum(h.hours_3) as hours_3" to sums. Each
    // fragment starts with a comma because it follows fixed columns. The caption becomes a column
    // comment on both tables and goes through SqlStringLiteral, as it is text from the database.
    auto addColumn = [&](const QString &Name, const QString &Caption, const QString &Value) {
        defs += QStringLiteral(", ") + Name + QStringLiteral(" numeric");
        comments += QStringLiteral("COMMENT ON COLUMN tmp_hours.") + Name + QStringLiteral(" IS ") + SqlStringLiteral(Caption)
                    + QStringLiteral("; COMMENT ON COLUMN tmp_hours_summary.") + Name + QStringLiteral(" IS ")
                    + SqlStringLiteral(Caption) + QStringLiteral("; ");
        columns += QStringLiteral(", ") + Name;
        sums += QStringLiteral(", sum(h.") + Name + QStringLiteral(") as ") + Name;
        values += QStringLiteral(", ") + Value + QStringLiteral(" as ") + Name;
    };
    {
        // A lesson type gets a column when at least one chosen course has more than zero hours of
        // it. Sorting by typeid fixes the order of the columns.
        std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(xp::format(
            QStringLiteral("SELECT DISTINCT e.typeid, e.typename FROM curriculum_course_detail_hours h \r\n"
                           "  JOIN curriculum_course_details d ON d.id_curriculum_course_details = h.id_curriculum_course_details \r\n"
                           "  JOIN eventtools e ON e.typeid = h.typeid \r\n"
                           "WHERE d.id_curriculum_course IN (%s) AND h.hours > 0 ORDER BY e.typeid"),
            {Courses}));
        for (; !q->Eof(); q->Next()) {
            const qint32 type = q->FieldByName(QStringLiteral("typeid"))->AsInteger();
            typeIds << QString::number(type);
            // The value is a subquery tied to the detail row d of the outer INSERT, so d must
            // remain the alias there. A detail without hours of this type gets NULL, not 0.
            addColumn(QStringLiteral("hours_") + QString::number(type), q->FieldByName(QStringLiteral("typename"))->AsString(),
                      xp::format(QStringLiteral("(select sum(x.hours) from curriculum_course_detail_hours x where "
                                                "x.id_curriculum_course_details = d.id_curriculum_course_details and x.typeid = %d)"),
                                 {type}));
        }
    }
    QVariant tests;
    dm.GetValueFromSQL(tests, xp::format(QStringLiteral("SELECT count(*) FROM curriculum_course_details WHERE "
                                                        "id_curriculum_course IN (%s) AND interm_test > 0"),
                                         {Courses}));
    // The extra column hours_tt exists only when some detail row has interm_test above zero, and
    // the same flag later decides whether tmp_types gets its matching row. The two uses must
    // agree, or a column would have no caption row or a row no column.
    const bool withTests = xp::varToInt64(tests) > 0;
    if (withTests)
        addColumn(QStringLiteral("hours_tt"), QStringLiteral("Зачеты в течении семестра"), QStringLiteral("d.interm_test"));

    // Both tables get the same hour columns, so defs is used twice. The summary has no mode,
    // detail key or total, and this method leaves it empty.
    dm.ExecuteSQL(QStringLiteral("CREATE TEMPORARY TABLE tmp_hours (mode integer, cid integer, tlid integer, oid integer, "
                                 "id_curriculum_course_details integer, total numeric")
                  + defs + QStringLiteral("); CREATE TEMPORARY TABLE tmp_hours_summary (cid integer, tlid integer, oid integer")
                  + defs + QStringLiteral("); ") + comments);
    // Mode 0 marks course rows and mode 1 practice rows. In mode 1 the column
    // id_curriculum_course_details holds the key of a practice detail, so a key identifies a row
    // only together with its mode. Practice rows fill just the total and leave the hour columns
    // NULL. For courses the total sums the hours of all lesson types and does not include
    // interm_test. A course with no curriculum detail gets cid 0.
    dm.ExecuteSQL(xp::format(
        QStringLiteral("INSERT INTO tmp_hours (mode, cid, tlid, oid, id_curriculum_course_details, total%0:s) \r\n"
                       "SELECT 0, coalesce(cd.cid, 0), d.tlid, d.oid, d.id_curriculum_course_details, \r\n"
                       "  (select sum(x.hours) from curriculum_course_detail_hours x where x.id_curriculum_course_details = "
                       "d.id_curriculum_course_details) %1:s \r\n"
                       "FROM curriculum_course_details d JOIN curriculum_course cc ON cc.id_curriculum_course = d.id_curriculum_course \r\n"
                       "  LEFT JOIN curriculum_detail cd ON cd.id_curr_detail = cc.id_curr_detail \r\n"
                       "WHERE d.id_curriculum_course IN (%2:s); \r\n"
                       "INSERT INTO tmp_hours (mode, cid, tlid, oid, id_curriculum_course_details, total) \r\n"
                       "SELECT 1, p.cid, d.tlid, d.oid, d.id_curriculum_practice_details, d.hours \r\n"
                       "FROM curriculum_practice_details d JOIN curriculum_practice p ON p.id_curriculum_practice = d.id_curriculum_practice \r\n"
                       "WHERE d.id_curriculum_practice IN (%3:s); "),
        {columns, values, Courses, Practices}));
    // The type key is stored as text so that the row 'tt' added below fits beside the numeric
    // ones; it equals the part of the column name after "hours_". The sorting comes from the
    // active lesson classes of the curriculum's programme level and is NULL for a type not listed
    // there.
    dm.ExecuteSQL(xp::format(
        QStringLiteral("DROP TABLE IF EXISTS tmp_types; \r\n"
                       "CREATE TEMPORARY TABLE tmp_types AS SELECT e.typeid::text AS typeid, e.typename, \r\n"
                       "  (SELECT min(plc.sorting) FROM program_lesson_classes plc WHERE plc.active AND plc.lesson_class = e.typeid \r\n"
                       "     AND plc.ps_id = (SELECT ed.program_level FROM curriculum c JOIN qualif_demands q ON q.q_demand_id = c.q_demand_id \r\n"
                       "       JOIN militaryprofession mp ON mp.mpid = q.mpid JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
                       "      WHERE c.idcurriculum = %0:d LIMIT 1)) AS sorting \r\n"
                       "FROM eventtools e WHERE e.typeid IN (%1:s); "),
        {CurriculumId, typeIds.join(u',')}));
    if (withTests)
        dm.ExecuteSQL(QStringLiteral("INSERT INTO tmp_types (typeid, typename, sorting) VALUES ('tt', ")
                      + SqlStringLiteral(QStringLiteral("Зачеты в течении семестра")) + QStringLiteral(", 1000); "));
    return sums;
}

// Builds one theme tree for each term of the course and runs the collected statements at the end.
// Terms come from study_by_terms with trim_time above zero, so details placed in any other term
// are not printed. PrintButtonClick must have created tmp_themes and called BuildHoursTables
// first, as Sums names columns that exist only after that.
void TxpCurriculumModuleEditForm::BuildCourseThemes(qint32 Course, const QString &Sums)
{
    TxpDataModule &dm = dataModule();
    QVariant cidValue;
    dm.GetValueFromSQL(cidValue, xp::format(QStringLiteral("SELECT cd.cid FROM curriculum_course cc JOIN curriculum_detail cd "
                                                           "ON cd.id_curr_detail = cc.id_curr_detail WHERE cc.id_curriculum_course = %d"),
                                            {Course}));
    // The fallback to 0 is the same as coalesce(cd.cid, 0) in BuildHoursTables, so the themes and
    // the hours of such a course carry the same cid.
    const qint32 cid = xp::varIsEmptyOrNull(cidValue) ? 0 : qint32(xp::varToInt64(cidValue));
    // The term number is cast to integer for sorting; compared as text, 10 would come before 9.
    std::unique_ptr<TqdmQuery> terms = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT s.tlid, t.name FROM study_by_terms s JOIN termslist t ON t.tlid = s.tlid \r\n"
                       "WHERE s.id_curr_detail = (SELECT id_curr_detail FROM curriculum_course WHERE id_curriculum_course = %d) \r\n"
                       "  AND s.trim_time > 0 GROUP BY s.tlid, t.name, t.\"number\" ORDER BY t.\"number\"::integer"),
        {Course}));
    QStringList sql;
    for (; !terms->Eof(); terms->Next()) {
        const qint32 tlid = terms->FieldByName(QStringLiteral("tlid"))->AsInteger();
        // The root stands for the term itself and carries the negated term id, which keeps it
        // apart from the positive oids of organizations: term 7 has root -7.
        TThemeTree root(-tlid, terms->FieldByName(QStringLiteral("name"))->AsString());
        // A detail's oid may point to an organizations row or to an eventtools_exams row. The
        // title is taken from the first that exists, and a detail matching neither is left out.
        std::unique_ptr<TqdmQuery> details = dm.CreateDataSetFromSQL(xp::format(
            QStringLiteral("SELECT d.id_curriculum_course_details AS id, d.oid, coalesce(o.title, e.typename) AS title \r\n"
                           "FROM curriculum_course_details d LEFT JOIN organizations o ON o.oid = d.oid \r\n"
                           "  LEFT JOIN eventtools_exams e ON e.eeid = d.oid \r\n"
                           "WHERE d.id_curriculum_course = %0:d AND d.tlid = %1:d AND (o.oid IS NOT NULL OR e.eeid IS NOT NULL) \r\n"
                           "ORDER BY d.\"order\", d.id_curriculum_course_details"),
            {Course, tlid}));
        for (; !details->Eof(); details->Next()) {
            const qint32 oid = details->FieldByName(QStringLiteral("oid"))->AsInteger();
            // An oid below 1 has no chain of units to climb, so its path is a single entry with
            // the title already read. Any other oid gets its full path.
            const auto path = oid < 1 ? std::vector<std::pair<QString, qint32>>{{details->FieldByName(QStringLiteral("title"))->AsString(), oid}}
                                      : AddOrganizationPath(oid);
            // The path is empty when a positive oid was matched by eventtools_exams alone and has
            // no organizations row. Such a detail cannot be placed and is skipped.
            if (path.empty())
                continue;
            root.AddPath(path)->Id = details->FieldByName(QStringLiteral("id"))->AsInteger();
        }
        // The counter starts again at 0 for each term, so positions are comparable only within one
        // term. Number runs before WriteSQL so that the nodes are numbered when the statements are
        // produced.
        qint32 counter = 0;
        root.Number(counter);
        root.WriteSQL(0, cid, tlid, Sums, sql);
    }
    runModuleReportStatements(sql);
}

// The counterpart of BuildCourseThemes for a practice. The terms are those found in the practice's
// own details, not study_by_terms, and details are inner-joined to organizations, so one without a
// unit is dropped by the query.
void TxpCurriculumModuleEditForm::BuildPracticeThemes(qint32 Practice)
{
    TxpDataModule &dm = dataModule();
    QVariant cidValue;
    dm.GetValueFromSQL(cidValue, xp::format(QStringLiteral("SELECT cid FROM curriculum_practice WHERE id_curriculum_practice = %d"), {Practice}));
    const qint32 cid = xp::varIsEmptyOrNull(cidValue) ? 0 : qint32(xp::varToInt64(cidValue));
    std::unique_ptr<TqdmQuery> terms = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT d.tlid, t.name FROM curriculum_practice_details d JOIN termslist t ON t.tlid = d.tlid \r\n"
                       "WHERE d.id_curriculum_practice = %d GROUP BY d.tlid, t.name, t.\"number\" ORDER BY t.\"number\"::integer"),
        {Practice}));
    QStringList sql;
    for (; !terms->Eof(); terms->Next()) {
        const qint32 tlid = terms->FieldByName(QStringLiteral("tlid"))->AsInteger();
        TThemeTree root(-tlid, terms->FieldByName(QStringLiteral("name"))->AsString());
        std::unique_ptr<TqdmQuery> details = dm.CreateDataSetFromSQL(xp::format(
            QStringLiteral("SELECT d.id_curriculum_practice_details AS id, d.oid FROM curriculum_practice_details d \r\n"
                           "  JOIN organizations o ON o.oid = d.oid \r\n"
                           "WHERE d.id_curriculum_practice = %0:d AND d.tlid = %1:d \r\n"
                           "ORDER BY d.\"order\", d.id_curriculum_practice_details"),
            {Practice, tlid}));
        for (; !details->Eof(); details->Next()) {
            const auto path = AddOrganizationPath(details->FieldByName(QStringLiteral("oid"))->AsInteger());
            if (!path.empty())
                root.AddPath(path)->Id = details->FieldByName(QStringLiteral("id"))->AsInteger();
        }
        qint32 counter = 0;
        root.Number(counter);
        // Mode 1 matches the practice rows of tmp_hours. The sums text is empty because those rows
        // have no values in the hour columns.
        root.WriteSQL(1, cid, tlid, QString(), sql);
    }
    runModuleReportStatements(sql);
}

// Sets the approval and signature parameters in every case, with empty strings when there is no
// approval or signature, so the names exist for the report either way. Reads the current record
// and the two check boxes of the form.
void TxpCurriculumModuleEditForm::FillReportParams(TxpMemParamManager &Params)
{
    TxpDataModule &dm = dataModule();
    // Yields 0 for a closed table, a missing field and a null value alike, which the tests below
    // take as "no person chosen".
    auto person = [this](const char *Name) -> qint32 {
        TField *f = Table->Active() ? Table->FindField(QString::fromLatin1(Name)) : nullptr;
        return f && !f->IsNull() ? f->AsInteger() : 0;
    };
    auto text = [&dm](const QString &Sql) {
        QString s;
        dm.GetStringFromSQL(s, Sql);
        return s;
    };
    const qint32 approver = person("confirm_mid"), signer = person("sign_mid");
    // The tick alone is not enough: without a chosen person the block counts as not approved and
    // its lines are left empty. The signature follows the same rule.
    const bool approved = cbConfirm->isChecked() && approver != 0;
    const bool signedBy = cbSign->isChecked() && signer != 0;
    Params.SetParam(QStringLiteral("UserName"), xpApp().GetUserInfo() ? xpApp().GetUserInfo()->FullName : QString());
    Params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    Params.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    Params.SetParam(QStringLiteral("Is_approved"), approved);
    Params.SetParam(QStringLiteral("Is_signed"), signedBy);
    QString fio, post, rank, date, signerFio, signerPost;
    if (approved) {
        fio = text(xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%d,21); "), {approver}));
        post = text(xp::format(QStringLiteral("SELECT position FROM vw_personnel WHERE mid = %d;"), {approver}));
        // NULLIF turns the rank 'без звания' into NULL, so those words are not printed as a rank.
        rank = text(xp::format(QStringLiteral("SELECT NULLIF(title, 'без звания') FROM vw_personnel WHERE mid = %d;"), {approver}));
        TField *d = Table->FindField(QStringLiteral("confirm_date"));
        if (d && !d->IsNull())
            date = DocumentDateText(xp::dateToDays(d->AsDateTime().date()));
        // When the query finds no name, the text shown in the lookup box is printed instead.
        if (fio.isEmpty())
            fio = cxDBLookupComboBox2->DisplayText();
    }
    if (signedBy) {
        signerFio = text(xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%d,21); "), {signer}));
        signerPost = text(xp::format(QStringLiteral("SELECT position FROM vw_personnel WHERE mid = %d;"), {signer}));
        if (signerFio.isEmpty())
            signerFio = cxDBLookupComboBox3->DisplayText();
    }
    Params.SetParam(QStringLiteral("Approval_FIO"), fio);
    Params.SetParam(QStringLiteral("Approval_Post"), post);
    Params.SetParam(QStringLiteral("Approval_Rank"), rank);
    Params.SetParam(QStringLiteral("Approval_Date"), date);
    Params.SetParam(QStringLiteral("Signer_FIO"), signerFio);
    Params.SetParam(QStringLiteral("Signer_Post"), signerPost);
}

// Prepares the report data in a fixed order. tmp_themes is created first, then the hour tables,
// whose column sums the course themes need; the control events come last because they read the
// finished tmp_themes. Each table is dropped before it is created, so printing again on the same
// connection starts afresh.
void TxpCurriculumModuleEditForm::PrintButtonClick()
{
    TxpDataModule &dm = dataModule();
    const qint32 id = qint32(xp::varToInt64(ID));
    dm.ExecuteSQL(xp::format(QStringLiteral("DROP TABLE IF EXISTS tmp_rpt_module; CREATE TEMPORARY TABLE tmp_rpt_module AS "
                                            "SELECT %d::integer AS id; "),
                             {id}));
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_themes; CREATE TEMPORARY TABLE tmp_themes (mode integer, cid integer, "
                                 "tlid integer, id integer, oid integer, top integer, title text, level integer, sortnum integer); "));
    // Sets, so that a programme listed twice is built once and the order is by id.
    std::set<qint32> courses, practices;
    // Only list entries with status 2 and a positive id are taken; entries without item data are
    // passed over.
    for (int i = 0; i < lbCourses->count(); ++i)
        if (const TRPDItemInfo *info = ItemInfo(lbCourses, i); info && info->Status == 2 && info->Id > 0)
            courses.insert(info->Id);
    for (int i = 0; i < lbPractices->count(); ++i)
        if (const TRPDItemInfo *info = ItemInfo(lbPractices, i); info && info->Status == 2 && info->Id > 0)
            practices.insert(info->Id);
    const QString courseList = reportIdList(courses), practiceList = reportIdList(practices);
    const QString sums = BuildHoursTables(courseList, practiceList);
    for (qint32 c : courses)
        BuildCourseThemes(c, sums);
    for (qint32 p : practices)
        BuildPracticeThemes(p);
    dm.ExecuteSQL(xp::format(
        QStringLiteral("DROP TABLE IF EXISTS tmp_courses; CREATE TEMPORARY TABLE tmp_courses AS SELECT id_curriculum_course FROM "
                       "curriculum_course WHERE id_curriculum_course IN (%0:s); \r\n"
                       "DROP TABLE IF EXISTS tmp_practice; CREATE TEMPORARY TABLE tmp_practice AS SELECT "
                       "id_curriculum_practice FROM curriculum_practice WHERE id_curriculum_practice IN (%1:s); "),
        {courseList, practiceList}));
    // One row for each discipline and unit with control events in the course themes. start_term
    // puts the earliest place first: term 3 with sortnum 12 gives 312. DISTINCT lists each alias
    // once, and a lesson type without an alias adds nothing to the text. page_num is an integer
    // division within each discipline: rows 1 to 29 give 0 and row 30 gives 1.
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_control_events; \r\n"
                                 "CREATE TEMPORARY TABLE tmp_control_events AS \r\n"
                                 "WITH ev AS ( \r\n"
                                 "  SELECT t.cid, t.oid, string_agg(DISTINCT nullif(lt.alias, ''), ',') AS alias, max(ccc.hours) AS hours, \r\n"
                                 "    min(100 * tl.\"number\"::integer + t.sortnum) AS start_term \r\n"
                                 "  FROM tmp_themes t JOIN curriculum_course_details d ON d.id_curriculum_course_details = t.id \r\n"
                                 "    JOIN termslist tl ON tl.tlid = t.tlid \r\n"
                                 "    JOIN curriculum_course_control ccc ON ccc.oid = t.oid AND ccc.id_curriculum_course = d.id_curriculum_course \r\n"
                                 "     AND ccc.lesson_type > 0 \r\n"
                                 "    LEFT JOIN ")
                  + QString::fromUtf8(ModuleControlTypes)
                  + QStringLiteral(" ON lt.code = ccc.lesson_type \r\n"
                                   "  WHERE t.mode = 0 AND t.id > 0 \r\n"
                                   "  GROUP BY t.cid, t.oid) \r\n"
                                   "SELECT cid, alias, hours, oid, start_term, \r\n"
                                   "  (row_number() OVER (PARTITION BY cid ORDER BY start_term, oid) / 30)::integer AS page_num \r\n"
                                   "FROM ev; "));
    TxpMemParamManager params;
    FillReportParams(params);
    TxpMemParamManager second;
    xp::ShowReportWithParam(QStringLiteral("Рабочая программа модуля"), params, &second);
}
