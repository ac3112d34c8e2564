// The plan window's prints, export and teaching-kit view.
#include "AdvGlowButton.h"
#include "Field.h"
#include "Workbook.h"
#include "Format.h"
#include "cxTreeList.h"
#include "data_exchange/office/treelistexporthelperunit.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "ModuleContract.h"
#include "xpCurrDetailFormUnit.h"
#include "CurriculumKitView.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

// Builds the data behind the plan window's two printed reports, writes the plan grid to a
// spreadsheet and turns the window into a view of one teaching kit. Both report handlers run SQL
// over tmp_plan into a temporary table of their own and then open the report by name, so tmp_plan
// must already be filled in the same database session. The kit view refills tmp_plan itself, cuts
// it down to one discipline, loads the grid and then locks it. What stays editable there is the
// kit's description text, which goes back to umk after the window closes.
const char *const CurrReportsCompetencesSql =
    "-- SELECT xp_fill_curriculum_new2(%0:d); \r\n"
    "DROP TABLE IF EXISTS tmp_competences_matrix; \r\n"
    "CREATE TEMPORARY TABLE tmp_competences_matrix AS \r\n"
    "WITH links AS ( \r\n"
    "  SELECT d.cid, cc.compet_code_id, ci.indic_code_id AS indicator_id FROM curriculum_detail d \r\n"
    "    JOIN curriculum_course c ON d.id_curr_detail = c.id_curr_detail OR d.id_curr_detail = ANY (c.id_curr_details) \r\n"
    "    JOIN curriculum_course_competences cc ON cc.id_curriculum_course = c.id_curriculum_course \r\n"
    "    LEFT JOIN curriculum_course_indicators ci ON ci.id_curriculum_course = c.id_curriculum_course \r\n"
    "     AND ci.indic_code_id IN (SELECT i.id FROM competence_indicators i WHERE i.compet_code_id = cc.compet_code_id) \r\n"
    "   WHERE d.idcurriculum = %0:d \r\n"
    "  UNION ALL \r\n"
    "  SELECT d.cid, pc.compet_code_id, pi.indic_code_id FROM curriculum_detail d \r\n"
    "    JOIN curriculum_practice pr ON pr.id_curr_detail = d.id_curr_detail \r\n"
    "    JOIN curriculum_practice_competences pc ON pc.id_curriculum_practice = pr.id_curriculum_practice \r\n"
    "    LEFT JOIN curriculum_practice_indicators pi ON pi.id_curriculum_practice = pr.id_curriculum_practice \r\n"
    "     AND pi.indic_code_id IN (SELECT i.id FROM competence_indicators i WHERE i.compet_code_id = pc.compet_code_id) \r\n"
    "   WHERE d.idcurriculum = %0:d \r\n"
    "), grouped AS ( \r\n"
    "  SELECT l.cid, k.compet_code, string_agg(DISTINCT i.code::text, ', ' ORDER BY i.code::text) AS indicators \r\n"
    "    FROM links l JOIN competence_codes k ON k.compet_code_id = l.compet_code_id \r\n"
    "    LEFT JOIN competence_indicators i ON i.id = l.indicator_id \r\n"
    "   GROUP BY l.cid, k.compet_code \r\n"
    ") \r\n"
    "SELECT p.dis_block_id, p.dis_cycle_id, p.dis_group_id, p.npp, p.idx, p.discipline, g.compet_code::text AS "
    "compet_code, g.indicators, \r\n"
    "  (SELECT string_agg(coalesce(nullif(trim(cs.\"ShortName\"), ''), cs.cathedra), ', ' ORDER BY cc.is_main DESC, \r\n"
    "          for_sorted_with_numder6(coalesce(nullif(trim(cs.\"ShortName\"), ''), cs.cathedra)), cs.cathedra) \r\n"
    "     FROM course2cathedra cc JOIN cathedras cs ON cs.idcathedra = cc.cathedraid WHERE cc.cid = p.cid) AS cathedra \r\n"
    "  FROM tmp_plan p JOIN grouped g ON g.cid = p.cid WHERE p.null_flag = 0 ORDER BY p.id_row, g.compet_code; ";

// The term sums of one cathedra (0: the totals) for a plan row p.
const char *const CurrReportsCathedraSums =
    "(select sum(t.trim_time) from tmp_plan_terms t where t.cid = p.cid and p.cid > 0 and t.tt_type = %1:s and %0:s) "
    "as cathedra_hours, "
    "(select sum(t.trim_time) from tmp_plan_terms t where t.cid = p.cid and p.cid > 0 and t.tt_type = %2:s and %0:s) "
    "as cathedra_ind, "
    "(select sum(t.trim_time) from tmp_plan_terms t where t.cid = p.cid and p.cid > 0 and t.tt_type = 'e' and %0:s) "
    "as cathedra_exam, "
    "(select sum(t.trim_time) from tmp_plan_terms t where t.cid = p.cid and p.cid > 0 and t.tt_type = 'o' and %0:s) "
    "as cathedra_test ";

} // namespace

// Fills tmp_print_plan in one of two shapes and opens the report on it. Grouped, a discipline
// gives one row for each cathedra linked to it; ungrouped, a plan row appears once with its
// cathedras joined into a list. Cancelling the dialog returns before any table is touched.
void TxpCurrDetailForm::CathedraLoadClick()
{
    TxpDataModule &dm = dataModule();
    qint64 cathedra = 0;
    bool grouped = false;
    {
        // The inner block destroys the dialog before the tables are built and the report opens;
        // only the two choices outlive it.
        TPrintCurriculumCathedraDialog dialog(this);
        dm.FillComboFromSQL(dialog.cbCathedras,
                            QStringLiteral("select cs.idcathedra, trim(from cs.cathedra) as cathedra from cathedras cs "
                                           "where cs.idcathedra in (select cathedraid from course2cathedra where cid in "
                                           "(select cid from tmp_plan)) order by 2 "),
                            true, false);
        dialog.cbCathedras->setCurrentIndex(0);
        if (dialog.ShowModal() != mrOk)
            return;
        // Key 0 means all cathedras in the queries below, where tests such as (%0:d = 0 or ...)
        // then let every row pass.
        cathedra = GetSelectedKey(dialog.cbCathedras, 0);
        grouped = dialog.cbGroup->isChecked();
    }
    // These two kinds fill %1 and %2 of the sums as quoted literals, while 'e' and 'o' are written
    // into the SQL text itself.
    const QString t1 = SqlStringLiteral(TermKinds[1]), t2 = SqlStringLiteral(TermKinds[2]);
    if (grouped) {
        // The condition refers to cs of the outer query, so each printed row sums the hours of its
        // own cathedra.
        const QString sums = xp::format(QString::fromLatin1(CurrReportsCathedraSums),
                                        {QStringLiteral("t.cathedra = cs.idcathedra"), t1, t2});
        // A discipline shared by two cathedras gives two rows here. The inner joins leave out
        // disciplines without a cathedra, and p.cid > 0 leaves out the heading rows. The drop lets
        // the report be printed again in the same session.
        dm.ExecuteSQL(xp::format(
            QStringLiteral("drop table if exists tmp_print_plan; create temporary table tmp_print_plan as select  p.*, "
                           "cs.cathedra, cs.idcathedra, %1:s from tmp_plan p join course2cathedra cc on cc.cid = p.cid "
                           "join cathedras cs on cs.idcathedra = cc.cathedraid where p.cid > 0 and (%0:d = 0 or "
                           "cs.idcathedra = %0:d) order by cs.cathedra, p.id_row; "),
            {cathedra, sums}));
    } else {
        QString cids;
        // The chosen key is tested against the pair (cathedraid, 0): key 7 matches only links to
        // cathedra 7, while key 0 matches every link.
        dm.GetDelimitedFromSQL(cids,
                               xp::format(QStringLiteral("select p.cid from tmp_plan p where p.cid in (select cid from "
                                                         "course2cathedra where %0:d in (cathedraid,0)) "),
                                          {cathedra}),
                               QLatin1Char(','));
        // An empty list would make the later "in ()" invalid SQL, so with no matching discipline
        // no report opens.
        if (cids.trimmed().isEmpty())
            return;
        QString where = xp::format(QStringLiteral("p.cid in (%s) \r\n"), {cids});
        // Heading rows are added only when all cathedras are printed; for a single cathedra the
        // list holds just its disciplines.
        if (cathedra == 0) {
            const QStringList levels{QStringLiteral("dis_module_id"), QStringLiteral("dis_group_id"),
                                     QStringLiteral("dis_cycle_id"), QStringLiteral("dis_block_id")};
            // Levels run from the innermost to the outermost, each adding one "or" branch. For i =
            // 2 the branch reads: cid = 0, dis_module_id = 0, dis_group_id = 0, dis_cycle_id <> 0
            // and present among the chosen disciplines, which picks the cycle headings. AND binds
            // tighter than OR, so the branches need no brackets.
            for (int i = 0; i < levels.size(); ++i) {
                where += QStringLiteral("\r\n or ") + QStringLiteral("p.cid=0");
                for (int j = 0; j < i; ++j)
                    where += xp::format(QStringLiteral(" and p.%s=0 "), {levels[j]});
                // The level's own key must be set: key 0 would take in every row above it.
                where += xp::format(QStringLiteral(" and p.%0:s<>0 and p.%0:s in (select %0:s from tmp_plan where cid "
                                                   "in (%1:s)) "),
                                    {levels[i], cids});
            }
        }
        // Term rows with a null cathedra carry the totals and the others carry shares, so a sum
        // must take one sort or the other; adding both would count the same hours twice.
        const QString sums = xp::format(
            QString::fromLatin1(CurrReportsCathedraSums),
            {cathedra == 0 ? QStringLiteral("t.cathedra is null") : xp::format(QStringLiteral("t.cathedra = %d"), {cathedra}),
             t1, t2});
        // The constant 0 as idCathedra keeps that column in both shapes of the table. A cathedra
        // without a short name is listed under its full name.
        dm.ExecuteSQL(xp::format(
            QStringLiteral("drop table if exists tmp_print_plan; create temporary table tmp_print_plan as select p.*, 0 "
                           "as idCathedra, (select string_agg(coalesce(nullif(trim(cs.\"ShortName\"), ''), "
                           "cs.cathedra), ', ' order by cs.cathedra) from course2cathedra cc join cathedras cs on "
                           "cs.idcathedra = cc.cathedraid where cc.cid = p.cid and (%1:d = 0 or cs.idcathedra = %1:d)) "
                           "as cathedra, %2:s from tmp_plan p where %0:s order by p.id_row; "),
            {where, cathedra, sums}));
    }
    TxpMemParamManager params;
    // Tells the report which of the two shapes tmp_print_plan has.
    params.SetParam(QStringLiteral("groupCathedras"), grouped ? 1 : 0);
    params.SetParam(QStringLiteral("Plan"), CurriculumName);
    TxpMemParamManager second;
    xp::ShowReportWithParam(QStringLiteral("Учебный план (распределение по кафедрам)"), params, &second);
}

// Builds the competence matrix from the links of courses and practices, then pivots it so that the
// competence codes become columns. The query joins tmp_plan, so only disciplines of the loaded
// plan with null_flag = 0 appear.
void TxpCurrDetailForm::CompetencesClick()
{
    TxpDataModule &dm = dataModule();
    const QString build = xp::format(QString::fromUtf8(CurrReportsCompetencesSql), {CurriculumId});
    dm.ExecuteSQL(build);
    QVariant count;
    // COUNT over a column skips nulls. Competences linked without any indicator still give rows,
    // but they count as 0 here and lead to the message.
    dm.GetValueFromSQL(count, QStringLiteral("SELECT COUNT(indicators) FROM tmp_competences_matrix;"));
    if (count.toString().toInt() == 0) {
        ShowInformation(QStringLiteral("Нет индикаторов компетенций связанных с дисциплинами учебного плана"));
        return;
    }
    // The build text starts with its own drop, so running it a second time gives a fresh table for
    // the pivot in the same call.
    dm.ExecuteSQL(build + QStringLiteral("SELECT create_pivot_temp('tmp_competences_matrix', 'compet_code', "
                                         "'indicators'); "));
    TxpMemParamManager params;
    TxpMemParamManager second;
    xp::ShowReportWithParam(QStringLiteral("Матрица компетенций"), params, &second);
}

void TxpCurrDetailForm::Export_AdvGlowButtonClick()
{
    if (PlanGrid->Root()->GetCount() == 0)
        return;
    // Created on the first export and kept for later ones; the form is its parent and deletes it.
    if (!SaveDialog)
        SaveDialog = new QFileDialog(this);
    const QString fileName = ChooseSpreadsheetFileName(SaveDialog, CurriculumName);
    if (fileName.isEmpty())
        return;
    // The file's name as the sheet's, within the spreadsheet's sheet-name
    // rules (no [ ] : * ? / \, at most 31 characters).
    const QString sheet = xp::sanitizeSheetName(QFileInfo(fileName).fileName());
    // Any standard exception from the export ends in the same warning, and its own text is not
    // shown.
    try {
        TcxTreeListExportHelper exporter(PlanGrid);
        exporter.SaveToFile(sheet, fileName);
    } catch (const std::exception &) {
        ShowWarning(QStringLiteral("Сохранение в выбранный файл невозможно, вероятно он используется другим приложением."));
    }
}

// Deletes from tmp_plan all but the kit's discipline and the headings above it. With cycle 3,
// group 12 and cid 450 the rows kept are (3, 0, 0), (3, 12, 0) and (3, 12, 450). Without a kit the
// plan stays whole.
void TxpCurrDetailForm::FilterPlanByUmk()
{
    if (KitId == 0)
        return;
    TxpDataModule &dm = dataModule();
    qint32 cycle = 0, group = 0, cid = 0;
    dm.GetRowFromSQL(xp::format(QStringLiteral("SELECT g.dis_cycle_id, g.dis_group_id, c.cid FROM courses c  JOIN "
                                               "discipline_groups g ON g.dis_group_id=c.dis_group_id  JOIN umk ON "
                                               "umk.cid=c.cid WHERE umk.id=%d "),
                                {KitId}),
                     {&cycle, &group, &cid});
    dm.ExecuteSQL(xp::format(QStringLiteral("DELETE FROM tmp_plan WHERE NOT (   (dis_cycle_id=%0:d AND dis_group_id=0 "
                                            "AND cid=0) OR   (dis_cycle_id=%0:d AND dis_group_id=%1:d AND cid=0) OR   "
                                            "(dis_cycle_id=%0:d AND dis_group_id=%1:d AND cid=%2:d) ) "),
                             {cycle, group, cid}));
    edtUMK->setFixedHeight(150);
}

void TxpCurrDetailForm::LoadDescPlan()
{
    QString text;
    dataModule().GetStringFromSQL(text, xp::format(QStringLiteral("SELECT umk.desc_plan FROM umk WHERE umk.id=%d"), {KitId}));
    edtUMK->setPlainText(text);
    lblUMK->show();
    edtUMK->show();
}

void TxpCurrDetailForm::SaveDescPlan()
{
    // The text is free input, so it is quoted as an SQL literal; a plain apostrophe would
    // otherwise end the string early.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE umk SET desc_plan= %s WHERE   umk.id=%d "),
                                       {SqlStringLiteral(edtUMK->toPlainText()), KitId}));
}

void TxpCurrDetailForm::SetReadOnlyView()
{
    // Kept through the rights pass of showing the form.
    ViewOnly = true;
    ReadOnly = true;
    OkButton->setEnabled(false);
    DistributeToCathedras->setEnabled(false);
    // An empty option set switches off all data options of the grid at once, editing among them.
    PlanGrid->setOptionsData(TcxTreeDataOptions{});
    TGridOptions options = PlanGrid->Options();
    PlanGrid->setOptions(options.exclude(TGridOption::goRowSelect));
}

// Prepares the window for one kit; the caller still has to show it. After the filter tmp_plan no
// longer holds the whole plan, and a normal save would take the missing module rows as deleted,
// which is why the OK button is hidden and the view is locked.
void TxpCurrDetailForm::PrepareKitView(qint32 Curriculum, const QString &Generation, qint32 Kit, const QString &Caption)
{
    CurriculumId = Curriculum;
    OkButton->hide();
    StandardGeneration = Generation;
    if (!Caption.isEmpty())
        setWindowTitle(windowTitle() + QStringLiteral(" ") + Caption);
    // The fill must come before the filter, which deletes from the rows it produced.
    dataModule().ExecuteSQL(QStringLiteral("select xp_fill_curriculum_new2(") + QString::number(CurriculumId) +
                            QStringLiteral("); "));
    // FilterPlanByUmk, LoadDescPlan and SaveDescPlan all find the kit through this field, so it is
    // set before the first of them runs.
    KitId = Kit;
    // Filtered before loading, so that the grid shows the kit's discipline only.
    FilterPlanByUmk();
    LoadPlan();
    LoadDescPlan();
    SetReadOnlyView();
}

// Opens the view with an editable description, which is therefore saved on closing.
void TxpCurrDetailForm::OpenKitView(QObject *Owner, qint32 Curriculum, const QString &Generation, qint32 Kit,
                                    const QString &Caption)
{
    OpenCurriculumKitView(Owner, Curriculum, Generation, Kit, Caption, false);
}

void OpenCurriculumKitView(QObject *Owner, qint32 Curriculum, const QString &Generation, qint32 Kit,
                           const QString &Caption, bool ReadOnly)
{
    TxpCurrDetailForm form(Owner);
    form.PrepareKitView(Curriculum, Generation, Kit, Caption);
    // A kit the user may only read keeps its text as it is.
    if (ReadOnly)
        form.edtUMK->setReadOnly(true);
    // The modal result is not looked at: with the OK button hidden, closing the window in any way
    // saves the text unless the kit is read-only.
    form.ShowModal();
    if (!ReadOnly)
        form.SaveDescPlan();
}
