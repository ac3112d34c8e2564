// The print of the chosen individual plans: per plan the temporary tables
// the template reads (read back on the client's own connection while the
// report runs) and its variables, all plans into one preview.
#include "IndividualPlanFixture.h"
#include "ModalDriver.h"

#include "DateFormat.h"
#include "IndividualPlanPrint.h"
#include "TestModuleShell.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include <QWidget>

namespace {

// What one report run saw.
struct PrintRun
{
    QString Name;
    // Part counts the plans that reach the report, from 1. A skipped plan takes no number, so the
    // next one printed can still be part 1.
    int Part = 0;
    // The list keeps the order in which the variables were passed, which the map below loses
    // because it sorts by key.
    QStringList Variables;
    QMap<QString, QString> Values;
    QString PlanId, Tasks, Totals, Plan;
    // The row counts of the stored template's queries, by name.
    QString TemplateRows;
};

// Sql must give one column and at most one row, since it is wrapped as a scalar subquery. No row
// or a null comes back as "-", so an empty table reads differently from a blank string. The value
// has to be text already: coalesce of an integer with '-' would make the server read '-' as a
// number and fail, hence the ::text casts in the callers.
QString clientValue(const QString &Sql)
{
    QVariant v;
    dataModule().GetValueFromSQL(v, QStringLiteral("SELECT coalesce((%1), '-')").arg(Sql));
    return v.toString();
}

// Each test fills the tables, calls print() and then checks m_runs, which holds one entry per
// report run. print() appends to that list and never empties it, so a test that prints more than
// once clears it in between.
class IndividualPlanPrint : public IndividualPlanTest
{
protected:
    // Keys is a comma-separated list of plan ids, printed in that order. The temporary tables hold
    // one plan at a time, so they are read inside the callback, while that plan's report runs;
    // after the call only the last contents could be seen.
    void print(const QString &Keys)
    {
        xp::testing::TestModuleShell shell(&m_registry, [this](const xp::TReportRequest &Request) {
            PrintRun run;
            run.Name = Request.Name;
            run.Part = Request.Part;
            // A request may come without parameters; the pointer is tested in the loop condition
            // so that such a run simply records no variables.
            for (int i = 0; Request.Params && i < Request.Params->Count(); ++i) {
                run.Variables << Request.Params->Name(i);
                run.Values[Request.Params->Name(i)] = Request.Params->Value(i).toString();
            }
            // All ids are joined, so a table left with the previous plan's id as well would show
            // as two numbers and fail the comparison.
            run.PlanId = clientValue(QStringLiteral("SELECT string_agg(id::text, ',') FROM tmp_plan_id"));
            run.Tasks = clientValue(QStringLiteral(
                "SELECT string_agg(concat_ws(':', task, performed, mode), ' ' ORDER BY id) FROM tmp_tasks"));
            // concat_ws drops nulls without leaving a gap, which would shift the later fields, so
            // the columns that may be null are turned into "-" first. The grand total has no num
            // and is sorted last.
            run.Totals = clientValue(QStringLiteral(
                "SELECT string_agg(concat_ws(':', coalesce(num::text, '-'), title, coalesce(plan1::text, '-'), "
                "coalesce(plan2::text, '-'), coalesce(yearplan::text, '-'), coalesce(yearfact::text, '-')), ' | ' "
                "ORDER BY num NULLS LAST) FROM tmp_totals"));
            // The last field is 1 for a row that stands for a budget line and 0 for a heading or
            // total row. A null budget_id would drop the field altogether and show up as a shorter
            // row.
            run.Plan = clientValue(QStringLiteral(
                "SELECT string_agg(concat_ws(':', mode, row_num, level, r_title, coalesce(plan_1::text, '-'), "
                "coalesce(plan_2::text, '-'), coalesce(group_names1, '-'), (budget_id > 0)::int), ' | ' ORDER BY mode, "
                "row_num) FROM tmp_plan"));
            // The queries are taken from the stored template itself, so a column the template
            // needs and the temporary tables lack makes the test fail. Sorting by name keeps the
            // text in TemplateRows stable.
            const QString queries = scalar(QStringLiteral(
                "SELECT string_agg(q.name, ',' ORDER BY q.name) FROM xp_report_query q JOIN xp_report r ON r.xp_rpt_id = "
                "q.xp_rpt_id WHERE r.name = '%1'").arg(Request.Name));
            for (const QString &name : queries.split(u',', Qt::SkipEmptyParts)) {
                const QString sql = scalar(QStringLiteral("SELECT q.sql FROM xp_report_query q JOIN xp_report r ON "
                                                          "r.xp_rpt_id = q.xp_rpt_id WHERE r.name = '%1' AND q.name = '%2'")
                                               .arg(Request.Name, name));
                // The template's SQL reads temporary tables, which PostgreSQL shows only to the
                // session that made them, so it has to run through the client's connection.
                const QString rows = clientValue(QStringLiteral("SELECT count(*)::text FROM (%1) q").arg(sql));
                run.TemplateRows += QStringLiteral("%1:%2 ").arg(name, rows);
            }
            // The run is recorded before it is refused, so a refused report still counts in
            // m_runs.
            m_runs << run;
            if (m_refused && Request.Ran)
                *Request.Ran = false;
        });
        QWidget owner;
        PrintIndividualPlans(&owner, Keys);
        // The count is copied out here because the shell ends with this method.
        m_previews = shell.Previews;
    }
    // A plan of ivanova's beside her demo ones, with the head of plan 1.
    int plan(const char *ProtocolDate)
    {
        return scalar(QStringLiteral("INSERT INTO individual_plans (school_year, mid, cpid, depid, positionid, rate, status, "
                                     "protocol_number, protocol_date, sign_date) SELECT school_year, mid, cpid, depid, "
                                     "positionid, rate, 'Новый', '7', %1, DATE '2026-09-01' FROM individual_plans WHERE id = 1 "
                                     "RETURNING id")
                          .arg(QString::fromUtf8(ProtocolDate)))
            .toInt();
    }
    // Sort fills both ordering columns, as %5 stands twice in the statement. A null Razdel is
    // stored as SQL NULL and gives a kind that stands under no heading.
    int kind(const char *Name, int Mode, const char *Razdel, bool ByCourses, int Sort)
    {
        return scalar(QStringLiteral("INSERT INTO methodical_work_kinds (kind_name, mode, razdel, bycourses, sorting, sort) "
                                     "VALUES ('%1', %2, %3, %4, %5, %5) RETURNING kid")
                          .arg(QString::fromUtf8(Name))
                          .arg(Mode)
                          .arg(Razdel ? QStringLiteral("'%1'").arg(QString::fromUtf8(Razdel)) : QStringLiteral("NULL"))
                          .arg(ByCourses ? QStringLiteral("true") : QStringLiteral("false"))
                          .arg(Sort))
            .toInt();
    }
    // The hours and groups are SQL text, so a test can tell NULL from 0 and can pass an ARRAY. Cid
    // "NULL" makes the kind's own row, a course id the row of one discipline under it.
    void budget(int Plan, int Kind, const QString &Cid, const char *Plan1, const char *Plan2, const char *Groups = "NULL")
    {
        scalar(QStringLiteral("INSERT INTO individual_plan_budget (ip_id, meth_id, cid, plan_1, plan_2, gids1) VALUES "
                              "(%1, %2, %3, %4, %5, %6)")
                   .arg(Plan)
                   .arg(Kind)
                   .arg(Cid, QString::fromUtf8(Plan1), QString::fromUtf8(Plan2), QString::fromUtf8(Groups)));
    }

    QList<PrintRun> m_runs;
    int m_previews = 0;
    // The report runs as if its name were missing.
    bool m_refused = false;
};

TEST_F(IndividualPlanPrint, EachPlanGetsItsTablesAndAllGoIntoOnePreview)
{
    const int full = plan("NULL");
    const int empty = plan("DATE '2026-06-15'");
    const int lectures = kind("Чтение лекций", 3, "Учебные занятия", false, 1);
    const int works = kind("Руководство курсовыми работами", 3, "Учебные занятия", true, 2);
    const int papers = kind("Подготовка статей", 1, nullptr, false, 1);
    const QString course = scalar(QStringLiteral("SELECT min(cid) FROM courses WHERE title IS NOT NULL"));
    const QString title = scalar(QStringLiteral("SELECT title FROM courses WHERE cid = %1").arg(course));
    // The group comes from the plan's own school year, because group names are kept per year and
    // the printed name is looked up there.
    const QString group = scalar(QStringLiteral("SELECT min(gid) FROM group_history gh JOIN individual_plans ip ON "
                                                "ip.school_year = gh.school_year WHERE ip.id = 1"));
    const QString groupName = scalar(QStringLiteral("SELECT string_agg(name, ', ') FROM group_history gh JOIN "
                                                    "individual_plans ip ON ip.school_year = gh.school_year WHERE ip.id = 1 "
                                                    "AND gh.gid = %1")
                                         .arg(group));
    // Without a group the ARRAY[] below would have no element type and the insert would fail with
    // a less telling message.
    ASSERT_FALSE(group.isEmpty());
    // The lectures have hours in the first term only.
    budget(full, lectures, QStringLiteral("NULL"), "10", "NULL", qPrintable(QStringLiteral("ARRAY[%1]").arg(group)));
    // The kind's own row carries no hours; the 4 and 6 printed for it come from the course row
    // added next.
    budget(full, works, QStringLiteral("NULL"), "NULL", "NULL");
    budget(full, works, course, "4", "6", qPrintable(QStringLiteral("ARRAY[%1]").arg(group)));
    budget(full, papers, QStringLiteral("NULL"), "5", "7");
    scalar(QStringLiteral("INSERT INTO individual_plan_tasks (ip_id, task, term, performed, mode) VALUES (%1, 'Статья', "
                          "'май', 1, 1), (%1, 'Пособие', 'июнь', NULL, 0)")
               .arg(full));

    print(QStringLiteral("%1,%2").arg(full).arg(empty));

    ASSERT_EQ(m_runs.size(), 2);
    EXPECT_EQ(m_previews, 1);
    EXPECT_EQ(m_runs[0].Name, QStringLiteral("Индивидуальный план работы преподавателя на год"));
    EXPECT_EQ(m_runs[0].Part, 1);
    EXPECT_EQ(m_runs[1].Part, 2);
    EXPECT_EQ(m_runs[0].PlanId, QString::number(full));
    EXPECT_EQ(m_runs[1].PlanId, QString::number(empty));
    // A performed value of 1 prints as "вып", a null as "не вып".
    EXPECT_EQ(m_runs[0].Tasks, QStringLiteral("Статья:вып:1 Пособие:не вып:0"));
    // A row with one term null adds nothing to the year sums.
    EXPECT_EQ(m_runs[0].Totals, QStringLiteral("1:Учебная работа:14:6:10:- | 3:Научная (научно-исследовательская) работа:"
                                               "5:7:12:- | -:Всего:19:13:22:-"));
    // The fields are mode, row number, level, title, two terms, groups and the budget mark. Level
    // 0 is a heading, 1 a kind, 2 a discipline and -1 the total, whose number 100000 puts it after
    // the other rows of its mode. The papers have no heading and so stand at level 0 themselves.
    EXPECT_EQ(m_runs[0].Plan,
              QStringLiteral("1:2:0:Подготовка статей:5:7:-:1 | 1:100000:-1:ИТОГО:5:7:-:0 | "
                             "3:1:0:Учебные занятия:14:6:-:0 | 3:2:1:Чтение лекций:10:-:%1:1 | "
                             "3:3:1:Руководство курсовыми работами:4:6:-:0 | 3:4:2:%2:4:6:%1:1 | "
                             "3:100000:-1:ИТОГО:14:6:-:0")
                  .arg(groupName, title));
    // The template reads every row of the tables.
    EXPECT_EQ(m_runs[0].TemplateRows, QStringLiteral("Plan:7 Tasks:2 Totals:3 "));
    // A plan without hours still gets its grand total row, with every figure null.
    EXPECT_EQ(m_runs[1].TemplateRows, QStringLiteral("Plan:0 Tasks:0 Totals:1 "));
    EXPECT_EQ(m_runs[1].Tasks, QStringLiteral("-"));
    EXPECT_EQ(m_runs[1].Plan, QStringLiteral("-"));
    EXPECT_EQ(m_runs[1].Totals, QStringLiteral("-:Всего:-:-:-:-"));

    const QStringList order = {"l1", "l2", "l3", "l4", "UserName", "GOU_Name", "Dep_Name", "Year", "Position", "Degree",
                               "Title", "FIO", "Cathedra", "Protocol", "discuss_date", "Hours_total", "Hours_Work",
                               "Hours_Student", "Hours_Other", "Hours_Teach", "Order_num", "Order_date", "City",
                               "Contractor", "Sign_date", "Mil_Rank", "discussed"};
    // Lists are compared, so a variable added, dropped or moved fails here.
    EXPECT_EQ(m_runs[0].Variables, order);
    const QMap<QString, QString> &v = m_runs[0].Values;
    // Without a protocol date a blank to be filled in by hand is printed; the second plan, which
    // has a date, prints it in words.
    EXPECT_EQ(v["discuss_date"], QStringLiteral("«__» _____________20___г."));
    EXPECT_EQ(m_runs[1].Values["discuss_date"], DocumentDateText(xp::dateToDays(QDate(2026, 6, 15))));
    EXPECT_EQ(v["Sign_date"], DocumentDateText(xp::dateToDays(QDate(2026, 9, 1))));
    EXPECT_EQ(v["Protocol"], QStringLiteral("7"));
    EXPECT_EQ(v["FIO"], scalar(QStringLiteral("SELECT xp_f_get_mid_fio(2, 0)")));
    EXPECT_EQ(v["Contractor"], scalar(QStringLiteral("SELECT xp_f_get_mid_fio(2, 21)")));
    EXPECT_EQ(v["Year"], scalar(QStringLiteral("SELECT sy.name FROM school_year sy JOIN individual_plans ip ON "
                                               "ip.school_year = sy.xp_key WHERE ip.id = 1")));
    EXPECT_EQ(v["Hours_total"], QStringLiteral("0"));
    EXPECT_EQ(v["discussed"], QStringLiteral("1"));
    EXPECT_FALSE(v["l1"].isEmpty());
}

TEST_F(IndividualPlanPrint, TheMilitaryRankIsLeftOutWhenThereIsNone)
{
    // Rank is an SQL expression for the teacher's file. No rank at all and the rank "без звания"
    // both have to print as nothing.
    const struct
    {
        const char *Rank;
        const char *Printed;
    } cases[] = {{"NULL", ""},
                 {"(SELECT id_mil_rank FROM military_rank WHERE title = 'без звания' LIMIT 1)", ""},
                 {"(SELECT id_mil_rank FROM military_rank WHERE title = 'майор' LIMIT 1)", "майор"}};
    // Both ranks are added only when the demo data lack them. Otherwise the subselects would give
    // NULL, and the second case would merely repeat the first.
    scalar(QStringLiteral("INSERT INTO military_rank (name, title) SELECT 'без звания', 'без звания' WHERE NOT EXISTS "
                          "(SELECT 1 FROM military_rank WHERE title = 'без звания')"));
    scalar(QStringLiteral("INSERT INTO military_rank (name, title) SELECT 'майор', 'майор' WHERE NOT EXISTS "
                          "(SELECT 1 FROM military_rank WHERE title = 'майор')"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Rank);
        scalar(QStringLiteral("UPDATE xp_personal_file SET \"MilitaryRank\" = %1 WHERE mid = 2").arg(QString::fromUtf8(c.Rank)));
        m_runs.clear();
        print(QStringLiteral("1"));
        ASSERT_EQ(m_runs.size(), 1);
        EXPECT_EQ(m_runs[0].Values["Mil_Rank"], QString::fromUtf8(c.Printed));
    }
}

// After the refusal of plan 1, plan 2 is not tried and no preview opens, not even for what was
// prepared.
TEST_F(IndividualPlanPrint, AReportThatDidNotRunEndsThePrinting)
{
    m_refused = true;
    print(QStringLiteral("1,2"));
    ASSERT_EQ(m_runs.size(), 1);
    EXPECT_EQ(m_runs[0].PlanId, QStringLiteral("1"));
    EXPECT_EQ(m_previews, 0);
}

TEST_F(IndividualPlanPrint, APlanWithoutItsTeacherIsSkippedAndNamed)
{
    // No teacher has the key 999999. The orphan is put first in the list below, to show that a
    // skipped plan does not use up part 1.
    const QString orphan = scalar(QStringLiteral("INSERT INTO individual_plans (school_year, mid, status) SELECT "
                                                 "school_year, 999999, 'Новый' FROM individual_plans WHERE id = 1 "
                                                 "RETURNING id"));
    // The driver has to exist before print(), because the message box blocks until its button is
    // pressed.
    xp::testing::ModalDriver boxes;
    boxes.passBusyWindows();
    boxes.press(QStringLiteral("Ок"));
    print(orphan + QStringLiteral(",1"));
    // The first plan printed still begins the report.
    ASSERT_EQ(m_runs.size(), 1);
    EXPECT_EQ(m_runs[0].Part, 1);
    EXPECT_EQ(m_runs[0].PlanId, QStringLiteral("1"));
    EXPECT_EQ(m_previews, 1);
    // Nothing pending means that the box did appear and took the press.
    EXPECT_EQ(boxes.pending(), 0);
    ASSERT_FALSE(boxes.seen().isEmpty());
    EXPECT_EQ(boxes.seen().last().text,
              QStringLiteral("Не напечатаны планы без преподавателя или личного дела: %1.").arg(orphan));
}

} // namespace
