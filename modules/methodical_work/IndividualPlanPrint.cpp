/*
 * Prints a list of individual plans into one prepared report and previews it at the end. For each
 * plan it reads a head row, rebuilds a set of temporary tables, collects the parameters and runs
 * the report, which is appended to the earlier ones. The temporary tables are the shared state:
 * they hold one plan at a time, so a plan's report must run before the next plan's tables are
 * built. They also belong to the database session that created them, so the report has to read
 * them through that session. Plans without a head row are skipped and named in a closing message.
 */
#include "IndividualPlanPrint.h"

#include "ModuleContract.h"
#include "ModuleSql.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpIndividualPlanEditFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "DateFormat.h"
#include "Field.h"
#include "qdm_data_components.h"

#include <QScopeGuard>

#include <memory>

namespace {

// Drops the time of day and gives 0 for an absent or null field, which is what DocumentDateText
// receives for a plan without that date.
TDateTime documentDays(TField *Field)
{
    return Field && !Field->IsNull() ? xp::dateToDays(Field->AsDateTime().date()) : 0;
}

// The plan's head: its teacher, year, post and protocol.
const char *const HeadSql =
    "SELECT ip.mid, ip.school_year, sy.name AS yearname, pos.name AS position, ad.name AS degree, at.name AS title, "
    "\r\n  xp_format_fio(p.lastname, p.firstname, p.patronymic, 21) AS fio, xp_format_fio(p.lastname, p.firstname, "
    "p.patronymic, 0) AS full_fio, \r\n  ip.protocol_number, ip.protocol_date, ip.sign_date, d.name AS cathedra, "
    "NULLIF(mr.title, 'без звания') AS mil_rank \r\nFROM individual_plans ip \r\n"
    "  JOIN school_year sy ON sy.xp_key = ip.school_year \r\n  JOIN people p ON p.mid = ip.mid \r\n"
    "  JOIN xp_personal_file pf ON pf.mid = ip.mid \r\n  LEFT JOIN positions pos ON pos.pid = pf.\"Position\" \r\n"
    "  LEFT JOIN vw_staff vs ON vs.mid = ip.mid AND vs.positionid = pf.\"Position\" \r\n"
    "  LEFT JOIN vw_divisions d ON d.id = vs.depid \r\n  LEFT JOIN academicdegree ad ON ad.agid = pf.\"AcademicDegree\" "
    "\r\n  LEFT JOIN academictitle at ON at.atid = pf.\"AcademicTitle\" \r\n"
    "  LEFT JOIN military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\" \r\nWHERE ip.id = %0:d \r\n"
    "ORDER BY fio, ip.mid, ip.id \r\nLIMIT 1";

// A temporary table outlives the statement that made it, so each script drops its table first;
// otherwise the second plan of a run would fail on the table left by the first.
const char *const PlanIdSql = "DROP TABLE IF EXISTS tmp_plan_id; \r\nCREATE TEMPORARY TABLE tmp_plan_id AS SELECT * FROM "
                              "individual_plans WHERE id = %0:d; ";

// Turns the performed flag into the printed wording: null and 0 both mean not done, and another
// value means done.
const char *const TasksSql =
    "DROP TABLE IF EXISTS tmp_tasks; \r\nCREATE TEMPORARY TABLE tmp_tasks AS SELECT t.id, t.ip_id, t.task, t.term, "
    "CASE WHEN coalesce(t.performed, 0) = 0 THEN 'не вып' ELSE 'вып' END AS performed, t.mode FROM "
    "individual_plan_tasks t WHERE t.ip_id = %0:d ORDER BY t.mode, t.id; ";

// A year sum adds a row's two terms, so a row with one term null adds nothing.
const char *const TotalsSql =
    "DROP TABLE IF EXISTS tmp_totals; \r\nCREATE TEMPORARY TABLE tmp_totals AS \r\n"
    "SELECT s.num, s.title::text AS title, sum(b.plan_1)::int AS plan1, sum(b.fact_1)::int AS fact1, "
    "sum(b.plan_2)::int AS plan2, sum(b.fact_2)::int AS fact2, sum(b.plan_1 + b.plan_2)::int AS yearplan, "
    "sum(b.fact_1 + b.fact_2)::int AS yearfact \r\nFROM individual_plan_budget b \r\n"
    "  JOIN methodical_work_kinds w ON w.kid = b.meth_id \r\n"
    "  JOIN (VALUES (1, 3, 'Учебная работа'), (2, 0, 'Методическая работа'), (3, 1, 'Научная "
    "(научно-исследовательская) работа'), (4, 2, 'Воспитательная работа'), (5, 4, 'Профессионально-должностная "
    "подготовка и другие виды деятельности')) s (num, mode, title) ON s.mode = coalesce(w.mode, 0) \r\n"
    "WHERE b.ip_id = %0:d \r\nGROUP BY s.num, s.title \r\nUNION ALL \r\n"
    "SELECT NULL::int, 'Всего', sum(b.plan_1)::int, sum(b.fact_1)::int, sum(b.plan_2)::int, sum(b.fact_2)::int, "
    "sum(b.plan_1 + b.plan_2)::int, sum(b.fact_1 + b.fact_2)::int FROM individual_plan_budget b WHERE b.ip_id = %0:d "
    "\r\nORDER BY 1 NULLS LAST; ";

// The section rows before grouping: the kinds (a kind by discipline that has
// discipline rows sums them), the disciplines and the headings; then the
// rows grouped and numbered within plan and mode.
const char *const PlanSql =
    "DROP TABLE IF EXISTS tmp_plan; \r\nCREATE TEMPORARY TABLE tmp_plan AS \r\n"
    "WITH b AS (SELECT b.*, nullif(w.razdel, '') AS razdel, replace(w.kind_name, E'\\n', ' ') AS kind_name, "
    "coalesce(w.mode, 0) AS kmode, coalesce(w.bycourses, false) AS bycourses, w.sort AS ksort, "
    "coalesce(br.sorting, w.sorting) AS ksorting, c.title AS ctitle, \r\n"
    "    EXISTS (SELECT 1 FROM individual_plan_budget d WHERE d.ip_id = b.ip_id AND d.meth_id = b.meth_id AND d.cid IS "
    "NOT NULL) AS hascourses, \r\n"
    "    (SELECT string_agg(gh.name, ', ' ORDER BY gh.name) FROM group_history gh WHERE gh.gid = ANY (b.gids1) AND "
    "gh.school_year = %2:d) AS groups1, \r\n"
    "    (SELECT string_agg(gh.name, ', ' ORDER BY gh.name) FROM group_history gh WHERE gh.gid = ANY (b.gids2) AND "
    "gh.school_year = %2:d) AS groups2 \r\n"
    "  FROM individual_plan_budget b \r\n  JOIN individual_plans ip ON ip.id = b.ip_id AND ip.mid = %1:d \r\n"
    "  JOIN methodical_work_kinds w ON w.kid = b.meth_id \r\n"
    "  LEFT JOIN individual_plan_budget br ON br.ip_id = b.ip_id AND br.meth_id = b.meth_id AND br.cid IS NULL AND "
    "b.cid IS NOT NULL \r\n  LEFT JOIN courses c ON c.cid = b.cid \r\n  WHERE b.ip_id = %0:d), \r\n"
    "r AS ( \r\n"
    "  SELECT ip_id, id AS budget_id, kmode AS mode, kind_name AS r_title, ARRAY[razdel, kind_name]::text[] AS path, 1 "
    "AS level, plan_1, plan_2, fact_1, fact_2, CASE WHEN bycourses THEN NULL ELSE groups1 END AS g1, CASE WHEN "
    "bycourses THEN NULL ELSE groups2 END AS g2, razdel, ksort AS sort, ksorting AS sorting, -1 AS dsorting \r\n"
    "    FROM b WHERE cid IS NULL AND NOT (bycourses AND hascourses) \r\n  UNION ALL \r\n"
    "  SELECT ip_id, 0, kmode, kind_name, ARRAY[razdel, kind_name]::text[], 1, plan_1, plan_2, fact_1, fact_2, NULL, "
    "NULL, razdel, ksort, ksorting, -1 FROM b WHERE cid IS NOT NULL \r\n  UNION ALL \r\n"
    "  SELECT ip_id, id, kmode, ctitle, ARRAY[razdel, kind_name, ctitle]::text[], 2, plan_1, plan_2, fact_1, fact_2, "
    "groups1, groups2, razdel, ksort, ksorting, coalesce(sorting, 0) FROM b WHERE cid IS NOT NULL \r\n  UNION ALL \r\n"
    "  SELECT ip_id, 0, kmode, razdel, ARRAY[razdel]::text[], 0, plan_1, plan_2, fact_1, fact_2, NULL, NULL, razdel, "
    "ksort, -1, -1 FROM b) \r\n"
    "SELECT ip_id, budget_id, mode, r_title, path, level, sum(plan_1)::int AS plan_1, sum(plan_2)::int AS plan_2, "
    "sum(fact_1)::int AS fact_1, sum(fact_2)::int AS fact_2, g1 AS group_names1, g2 AS group_names2, \r\n"
    "  row_number() OVER (PARTITION BY ip_id, mode ORDER BY min(sort), min(sorting), min(dsorting))::int AS row_num "
    "\r\nFROM r \r\nGROUP BY ip_id, budget_id, mode, r_title, path, level, razdel, g1, g2; \r\n"
    "DELETE FROM tmp_plan WHERE r_title IS NULL; \r\n"
    "UPDATE tmp_plan SET path = path[2:array_length(path, 1)] WHERE path[1] IS NULL; \r\n"
    "UPDATE tmp_plan SET level = coalesce(array_length(path, 1), 0) - 1; ";

// One closing row per plan and section with the section's sums.
const char *const PlanTotalsSql =
    "INSERT INTO tmp_plan (ip_id, budget_id, mode, r_title, path, level, plan_1, plan_2, fact_1, fact_2, row_num) \r\n"
    "SELECT b.ip_id, 0, coalesce(w.mode, 0), 'ИТОГО', ARRAY['ИТОГО']::text[], -1, sum(b.plan_1)::int, "
    "sum(b.plan_2)::int, sum(b.fact_1)::int, sum(b.fact_2)::int, 100000 \r\nFROM individual_plan_budget b \r\n"
    "  JOIN methodical_work_kinds w ON w.kid = b.meth_id \r\nWHERE b.ip_id = %0:d \r\n"
    "GROUP BY b.ip_id, coalesce(w.mode, 0); ";

} // namespace

// Takes the plan ids as a comma-separated list and keeps the positive numbers in their order. From
// "12, x,,-3,15" it keeps 12 and 15: the empty part is skipped, "x" converts to 0, and -3 fails
// the test. A repeated id is printed again.
void PrintIndividualPlans(QObject *Owner, const QString &Keys)
{
    QList<qint32> plans;
    for (const QString &key : Keys.split(u',', Qt::SkipEmptyParts))
        if (const qint32 id = key.trimmed().toInt(); id > 0)
            plans << id;
    if (plans.isEmpty())
        return;
    TxpDataModule &data = dataModule();
    QStringList skipped;
    int printed = 0;
    {
        auto progress = std::make_unique<TxpFindIndicatorForm>(Owner);
        // Closes the progress window on each way out of this block, including the early return and
        // an exception. The block ends before the preview, so the window is gone by the time the
        // preview or the message opens.
        const auto closeProgress = qScopeGuard([&progress] {
            progress->close();
            progress.reset();
        });
        progress->SetMax(int(plans.size()) + 1);
        progress->show();
        progress->SetTitle(QStringLiteral("Формирование отчета"));
        for (qsizetype i = 0; i < plans.size(); ++i) {
            const qint64 id = plans.at(i);
            const std::unique_ptr<TqdmQuery> head =
                data.CreateDataSetFromSQL(xp::format(QString::fromUtf8(HeadSql), {id}));
            // The head joins the school year, the person and the personal file with inner joins,
            // so a plan lacking one of them gives no row. It is left out here, before its tables
            // are built. Post, cathedra, degree, title and rank are left joins and merely come out
            // blank.
            if (head->IsEmpty()) {
                skipped << QString::number(id);
                continue;
            }
            head->First();
            const QString fio = head->FieldByName(u"fio")->AsString();
            // Counts by place in the list, skipped plans included, unlike printed, which counts
            // the finished reports.
            progress->SetPosition(int(i) + 1);
            progress->SetDetail(fio);
            // PlanSql needs both values besides the plan id: mid confines the rows to the
            // teacher's plan, and the year picks the group names from group_history as they were
            // in that school year.
            const qint64 mid = head->FieldByName(u"mid")->AsInteger();
            const qint64 year = head->FieldByName(u"school_year")->AsInteger();
            data.ExecuteSQL(xp::format(QString::fromUtf8(PlanIdSql), {id}));
            data.ExecuteSQL(xp::format(QString::fromUtf8(TasksSql), {id}));
            // A kind without a mode counts as mode 0, which the VALUES list places in section 2.
            // Section rows appear only for modes in that list, while the closing row sums the
            // plan's whole budget without looking at the kinds. Its section number is null, and
            // NULLS LAST puts it at the bottom.
            data.ExecuteSQL(xp::format(QString::fromUtf8(TotalsSql), {id}));
            // Headings, kinds and disciplines start at levels 0, 1 and 2, and a kind split by
            // discipline sums its disciplines: 20 and 16 hours give 36. A kind without a heading
            // has a null first path element, which is cut off: {null, kind, discipline} becomes
            // {kind, discipline} and its level 1. Untitled rows are deleted before that step,
            // because a null heading's path would be cut to nothing and get level -1, the level of
            // the section total. The -1 sort values are there to put a heading before its kinds
            // and a kind before its disciplines.
            data.ExecuteSQL(xp::format(QString::fromUtf8(PlanSql), {id, mid, year}));
            // Must follow PlanSql, which drops and recreates the table this one inserts into. The
            // sums come from the budget and not from tmp_plan, where 20 hours of a discipline
            // under a heading stand three times, in the discipline, the kind and the heading. Row
            // number 100000 keeps the total behind the numbered rows of its section.
            data.ExecuteSQL(xp::format(QString::fromUtf8(PlanTotalsSql), {id}));

            const QStringList lines = BuildPlanBudgetLines(qint32(id), LoadTeacherBudget(qint32(id)));
            // Created anew for each plan, so no value of the previous teacher can carry over.
            TxpMemParamManager params;
            // The parameters l1 to l4 are set in any case: value() returns an empty string for an
            // index past the end, so fewer than four lines do no harm.
            for (int l = 0; l < 4; ++l)
                params.SetParam(QStringLiteral("l%1").arg(l + 1), lines.value(l));
            params.SetParam(QStringLiteral("UserName"), xpApp().GetUserInfo()->FullName);
            params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
            params.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
            params.SetParam(QStringLiteral("Year"), head->FieldByName(u"yearname")->AsString());
            params.SetParam(QStringLiteral("Position"), head->FieldByName(u"position")->AsString());
            params.SetParam(QStringLiteral("Degree"), head->FieldByName(u"degree")->AsString());
            params.SetParam(QStringLiteral("Title"), head->FieldByName(u"title")->AsString());
            params.SetParam(QStringLiteral("FIO"), head->FieldByName(u"full_fio")->AsString());
            params.SetParam(QStringLiteral("Cathedra"), head->FieldByName(u"cathedra")->AsString());
            params.SetParam(QStringLiteral("Protocol"), head->FieldByName(u"protocol_number")->AsString());
            params.SetParam(QStringLiteral("discuss_date"), DocumentDateText(documentDays(head->FieldByName(u"protocol_date"))));
            for (const char *hours : {"Hours_total", "Hours_Work", "Hours_Student", "Hours_Other", "Hours_Teach"})
                params.SetParam(QString::fromLatin1(hours), 0);
            params.SetParam(QStringLiteral("Order_num"), QString());
            params.SetParam(QStringLiteral("Order_date"), QString());
            params.SetParam(QStringLiteral("City"), xpApp().ResidingTown);
            // The head carries the name in two formats of xp_format_fio: this parameter takes the
            // one made with mode 21, while FIO above takes the one made with mode 0.
            params.SetParam(QStringLiteral("Contractor"), fio);
            params.SetParam(QStringLiteral("Sign_date"), DocumentDateText(documentDays(head->FieldByName(u"sign_date"))));
            params.SetParam(QStringLiteral("Mil_Rank"), head->FieldByName(u"mil_rank")->AsString());
            params.SetParam(QStringLiteral("discussed"), 1);
            const TxpMemParamManager text;
            // The first printed plan begins the prepared report, the rest
            // append; a report that did not run ends the printing.
            if (!xp::ShowReportWithParam(QStringLiteral("Индивидуальный план работы преподавателя на год"), params,
                                         &text, printed + 1))
                return;
            // Raised only after a report has run, because printed + 1 tells the next call its
            // place. With the first of three plans skipped, the second is passed 1 and still
            // begins the prepared report, and the third is passed 2.
            ++printed;
        }
    }
    // One preview covers all appended plans. It is not opened when every plan was skipped, and the
    // message about the skipped ones is then the only result.
    if (printed > 0)
        xp::PreviewPreparedReport();
    if (!skipped.isEmpty())
        ShowInformation(QStringLiteral("Не напечатаны планы без преподавателя или личного дела: %1.")
                            .arg(skipped.join(QStringLiteral(", "))));
}
