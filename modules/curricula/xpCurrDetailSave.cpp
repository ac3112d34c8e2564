// Saving the plan: the temporary tables of the plan go into the permanent
// curriculum tables in one transaction, then the plan is read again.
#include "xpCurrDetailFormUnit.h"

#include "Exception.h"
#include "Format.h"
#include "Variants.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QCoreApplication>
#include <QScopeGuard>

namespace {

// Copies the edited plan from tmp_plan, tmp_plan_terms and tmp_plan_types into the permanent
// tables, checking the term limits beforehand and reporting missing forms of control afterwards.
// The links between temporary and permanent rows are settled first; one SQL batch then inserts,
// updates and deletes within a single transaction. Its statements lean on id_curr_detail in
// tmp_plan, where NULL marks a row still to be inserted, so their order matters. A failed limit
// check stops the save before anything is written, while a database error is shown after the
// rollback and thrown on.
const TxpTransaction::Texts &currSaveTexts()
{
    static const TxpTransaction::Texts texts{QStringLiteral("START TRANSACTION;"), QStringLiteral("COMMIT;"),
                                             QStringLiteral("ROLLBACK;")};
    return texts;
}

// The terms of one array kind above the maximum, by name.
QString currSaveTermNames(const QString &Sql)
{
    QString names;
    dataModule().GetStringFromSQL(names, Sql);
    return names.trimmed();
}

} // namespace

// Returns false, after a warning that names the terms, when a term holds more tests or course
// works than the options allow. It reads tmp_plan, so it judges the edited plan and not the saved
// one. The first limit exceeded ends the check, so the user sees one warning at a time.
bool TxpCurrDetailForm::CheckTermLimitsOnSave()
{
    // Exams are checked after each edit of the forms of control.
    const int credits = GetOptionInt(QStringLiteral("ScheduleMaxNumCredits"), 0);
    const int works = GetOptionInt(QStringLiteral("ScheduleMaxNumWorks"), 0);
    // A limit below 1, which includes the default 0, switches its check off.
    if (credits >= 1) {
        // UNION drops equal pairs of row and term, so a discipline with both a plain and a graded
        // test in one term counts once. With a limit of 6, a term with 6 such rows passes and one
        // with 7 is named. Terms are sorted by the digits in their number, so 10 follows 9; a
        // number without digits sorts as 0.
        const QString names = currSaveTermNames(xp::format(
            QStringLiteral(
                "select string_agg(name,', ') as termnames from ( \r\n"
                "  select tl.name from ( \r\n"
                "    select p.id_row, unnest(p.fin_test) as tlid from tmp_plan p \r\n"
                "      left join discipline_blocks b on b.id = p.dis_block_id \r\n"
                "     where p.null_flag = 0 and coalesce(b.block_type, 0) in (0, 1) \r\n"
                "       and not coalesce(p.dont_count_in_ScheduleMaxNum_checks, false) \r\n"
                "    union \r\n"
                "    select p.id_row, unnest(p.fin_test_with_grade) as tlid from tmp_plan p \r\n"
                "      left join discipline_blocks b on b.id = p.dis_block_id \r\n"
                "     where p.null_flag = 0 and coalesce(b.block_type, 0) in (0, 1) \r\n"
                "       and not coalesce(p.dont_count_in_ScheduleMaxNum_checks, false) \r\n"
                "  ) x join termslist tl on tl.tlid = x.tlid \r\n"
                "  group by tl.tlid, tl.name, tl.\"number\" having count(*) > %d \r\n"
                "  order by coalesce(nullif(regexp_replace(coalesce(tl.\"number\", ''), '[^0-9]', '', 'g'), "
                "'')::integer, 0) \r\n"
                ") q"),
            {credits}));
        if (!names.isEmpty()) {
            ShowWarning(xp::format(QStringLiteral("Превышение количества зачётов в следующих семестрах: %s"), {names}));
            return false;
        }
    }
    if (works >= 1) {
        // Course works come from one array, so no union is needed, and blocks are not joined: rows
        // count whatever their block type. Rows flagged dont_count_in_ScheduleMaxNum_checks are
        // left out, as with the tests.
        const QString names = currSaveTermNames(xp::format(
            QStringLiteral(
                "select string_agg(name,', ') as termnames from ( \r\n"
                "  select tl.name from ( \r\n"
                "    select p.id_row, unnest(p.fin_test_work) as tlid from tmp_plan p \r\n"
                "     where not coalesce(p.dont_count_in_ScheduleMaxNum_checks, false) \r\n"
                "  ) x join termslist tl on tl.tlid = x.tlid \r\n"
                "  group by tl.tlid, tl.name, tl.\"number\" having count(*) > %d \r\n"
                "  order by coalesce(nullif(regexp_replace(coalesce(tl.\"number\", ''), '[^0-9]', '', 'g'), "
                "'')::integer, 0) \r\n"
                ") q"),
            {works}));
        if (!names.isEmpty()) {
            ShowWarning(xp::format(
                QStringLiteral("Превышено количество курсовых работ (проектов, задач) в следующих семестрах: %s"),
                {names}));
            return false;
        }
    }
    return true;
}

// Returns the SQL that brings study_by_terms in line with tmp_plan_terms, for use inside the save
// batch. Both halves follow one pattern: update the hours that differ, insert the missing rows
// with hours above 0, then clear shares that are gone. An existing row whose hours drop to 0 is
// thus updated, while a new row with 0 hours is not stored.
QString TxpCurrDetailForm::StudyByTermsSQL() const
{
    // Modules first, then disciplines. Shares (cathedra <> 0) the plan no
    // longer holds lose their hours, so that the next fill leaves them out.
    const QString modules = QStringLiteral(
        "UPDATE study_by_terms s SET trim_time = t.trim_time \r\n"
        "FROM tmp_plan_terms t \r\n"
        "  JOIN module_test m ON m.idcurriculum = %0:d AND m.c_edcycle = t.dis_module_id \r\n"
        "WHERE t.cid = 0 AND t.null_flag = 0 AND s.module_test = m.id AND s.tlid = t.tlid \r\n"
        "  AND s.eyid IS NOT DISTINCT FROM t.eyid AND s.tt_type = t.tt_type \r\n"
        "  AND COALESCE(s.cathedra, 0) = COALESCE(t.cathedra, 0) AND s.trim_time IS DISTINCT FROM t.trim_time; \r\n"
        "INSERT INTO study_by_terms (module_test, tlid, eyid, trim_time, tt_type, cathedra) \r\n"
        "SELECT DISTINCT m.id, t.tlid, t.eyid, t.trim_time, t.tt_type, COALESCE(t.cathedra, 0) \r\n"
        "FROM tmp_plan_terms t \r\n"
        "  JOIN module_test m ON m.idcurriculum = %0:d AND m.c_edcycle = t.dis_module_id \r\n"
        "WHERE t.cid = 0 AND t.null_flag = 0 AND t.trim_time > 0 AND t.tt_type IS NOT NULL \r\n"
        "  AND NOT EXISTS (SELECT 1 FROM study_by_terms s WHERE s.module_test = m.id AND s.tlid = t.tlid \r\n"
        "    AND s.eyid IS NOT DISTINCT FROM t.eyid AND s.tt_type = t.tt_type \r\n"
        "    AND COALESCE(s.cathedra, 0) = COALESCE(t.cathedra, 0)); \r\n"
        "UPDATE study_by_terms s SET trim_time = NULL \r\n"
        "FROM module_test m \r\n"
        "WHERE m.idcurriculum = %0:d AND s.module_test = m.id AND COALESCE(s.cathedra, 0) <> 0 \r\n"
        "  AND s.trim_time IS NOT NULL \r\n"
        "  AND m.c_edcycle IN (SELECT p.dis_module_id FROM tmp_plan p WHERE p.cid = 0 AND p.dis_module_id > 0) \r\n"
        "  AND NOT EXISTS (SELECT 1 FROM tmp_plan_terms t WHERE t.cid = 0 AND t.dis_module_id = m.c_edcycle \r\n"
        "    AND t.tlid = s.tlid AND t.tt_type = s.tt_type AND t.cathedra = s.cathedra); ");
    // The same three steps for disciplines, found by cid through curriculum_detail. The test
    // module_test IS NULL keeps them apart from module rows in the shared table.
    const QString disciplines = QStringLiteral(
        "UPDATE study_by_terms s SET trim_time = t.trim_time \r\n"
        "FROM tmp_plan_terms t \r\n"
        "  JOIN curriculum_detail d ON d.idcurriculum = %0:d AND d.cid = t.cid \r\n"
        "WHERE t.cid > 0 AND s.module_test IS NULL AND s.id_curr_detail = d.id_curr_detail AND s.tlid = t.tlid \r\n"
        "  AND s.eyid IS NOT DISTINCT FROM t.eyid AND s.tt_type = t.tt_type \r\n"
        "  AND COALESCE(s.cathedra, 0) = COALESCE(t.cathedra, 0) AND s.trim_time IS DISTINCT FROM t.trim_time; \r\n"
        "INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type, cathedra) \r\n"
        "SELECT DISTINCT d.id_curr_detail, t.tlid, t.eyid, t.trim_time, t.tt_type, COALESCE(t.cathedra, 0) \r\n"
        "FROM tmp_plan_terms t \r\n"
        "  JOIN curriculum_detail d ON d.idcurriculum = %0:d AND d.cid = t.cid \r\n"
        "WHERE t.cid > 0 AND t.trim_time > 0 AND t.tt_type IS NOT NULL \r\n"
        "  AND NOT EXISTS (SELECT 1 FROM study_by_terms s WHERE s.module_test IS NULL \r\n"
        "    AND s.id_curr_detail = d.id_curr_detail AND s.tlid = t.tlid AND s.eyid IS NOT DISTINCT FROM t.eyid \r\n"
        "    AND s.tt_type = t.tt_type AND COALESCE(s.cathedra, 0) = COALESCE(t.cathedra, 0)); \r\n"
        "UPDATE study_by_terms s SET trim_time = NULL \r\n"
        "FROM curriculum_detail d \r\n"
        "WHERE d.idcurriculum = %0:d AND s.id_curr_detail = d.id_curr_detail AND s.module_test IS NULL \r\n"
        "  AND COALESCE(s.cathedra, 0) <> 0 AND s.trim_time IS NOT NULL \r\n"
        "  AND d.cid IN (SELECT p.cid FROM tmp_plan p WHERE p.cid > 0) \r\n"
        "  AND NOT EXISTS (SELECT 1 FROM tmp_plan_terms t WHERE t.cid = d.cid AND t.tlid = s.tlid \r\n"
        "    AND t.tt_type = s.tt_type AND t.cathedra = s.cathedra); ");
    // Each half is formatted on its own with the same curriculum id, and the line break keeps the
    // two apart as one script.
    return xp::format(modules, {CurriculumId}) + QStringLiteral("\r\n") + xp::format(disciplines, {CurriculumId});
}

// Lists disciplines saved without any final form of control, if the curriculum has control_fin =
// 1. It only informs and changes nothing. The arrays are read from curriculum_detail, so it must
// run after the commit to see the new values, while tmp_plan supplies the block and the row order.
void TxpCurrDetailForm::CheckFinalControlForms()
{
    TxpDataModule &dm = dataModule();
    QVariant flag;
    dm.GetValueFromSQL(flag, xp::format(QStringLiteral("SELECT control_fin \r\nFROM curriculum WHERE idcurriculum = %d"),
                                        {CurriculumId}));
    if (xp::varIsEmptyOrNull(flag) || flag.toInt() != 1)
        return;
    // A discipline is listed only if all four fin_ arrays are null or empty; cardinality gives
    // null for a null array, which coalesce turns into 0. A missing block counts as type 0.
    // Disciplines found in q_demand_tsu or q_demand_ovp for the same q_demand_id are exempt.
    const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral(
            "SELECT c.title \r\nFROM curriculum cu \r\n"
            "  JOIN curriculum_detail d ON d.idcurriculum = cu.idcurriculum \r\n"
            "  JOIN courses c ON c.cid = d.cid \r\n"
            "  JOIN tmp_plan p ON p.cid = d.cid AND p.null_flag = 0 \r\n"
            "  LEFT JOIN discipline_blocks b ON b.id = p.dis_block_id \r\n"
            "WHERE cu.idcurriculum = %d AND coalesce(b.block_type, 0) = 0 \r\n"
            "  AND coalesce(cardinality(d.fin_exam), 0) = 0 AND coalesce(cardinality(d.fin_test), 0) = 0 \r\n"
            "  AND coalesce(cardinality(d.fin_test_with_grade), 0) = 0 AND coalesce(cardinality(d.fin_test_work), 0) = 0 \r\n"
            "  AND NOT EXISTS (SELECT 1 FROM q_demand_tsu t WHERE t.q_demand_id = cu.q_demand_id AND t.cid = d.cid) \r\n"
            "  AND NOT EXISTS (SELECT 1 FROM q_demand_ovp o WHERE o.q_demand_id = cu.q_demand_id AND o.cid = d.cid) \r\n"
            "ORDER BY p.id_row"),
        {CurriculumId}));
    if (q->Eof())
        return;
    const int count = q->RecordCount();
    QString text = xp::format(QStringLiteral("Не указаны формы итогового контроля для %d дисциплин: \r\n"), {count});
    int n = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        text += q->Fields()[0]->AsString() + QStringLiteral("\r\n");
        // Keeps the message box to a readable size. With 40 disciplines the heading still says 40,
        // while the list ends after the 31st title, when n reaches 31.
        if (++n > 30)
            break;
    }
    ShowInformation(text);
}

// Runs the whole save: limits, links, batch, commit, then the report on control forms and the
// refresh. If the save throws, Modified keeps its value and the last two steps are skipped, so the
// edited plan stays in the grid.
void TxpCurrDetailForm::OkButtonClick()
{
    if (!CheckTermLimitsOnSave())
        return;
    TxpDataModule &dm = dataModule();
    auto *progress = new TxpFindIndicatorForm();
    progress->SetTitle(QStringLiteral("Сохранение..."));
    progress->SetMax(4);
    progress->SetPosition(1);
    progress->show();
    // Lets the progress window paint before the SQL calls block the event loop.
    QCoreApplication::processEvents();
    PlanGrid->BeginUpdate();
    {
        // Runs on every way out of this block, a rethrown exception included, so the grid is not
        // left in update mode and the progress window, which has no parent, is deleted. The block
        // ends before the later message box and refresh, so both work with an unlocked grid.
        auto finish = qScopeGuard([this, progress] {
            if (PlanGrid->IsUpdating())
                PlanGrid->EndUpdate();
            progress->close();
            delete progress;
        });
        // Rows the plan has not saved yet carry 0 from the fill; the save
        // inserts the rows without a link.
        dm.ExecuteSQL(QStringLiteral(
            "UPDATE tmp_plan SET id_curr_detail = NULL WHERE coalesce(id_curr_detail, 0) = 0 AND null_flag = 0 AND "
            "(cid > 0 OR (cid = 0 AND dis_module_id > 0 AND module_exam)); "));
        // Takes the link of a discipline from the curriculum by cid, so a discipline already
        // stored there is updated and not inserted twice. These link updates run before the
        // transaction opens and are not undone with it; a repeated save simply sets them again.
        dm.ExecuteSQL(QStringLiteral("UPDATE tmp_plan p SET id_curr_detail=d.id_curr_detail FROM curriculum_detail d "
                                     "WHERE p.idcurriculum=d.idcurriculum and p.cid=d.cid; "));
        // For module rows (cid = 0) the same column holds module_test.id instead, so later
        // statements must test cid before they use it.
        dm.ExecuteSQL(QStringLiteral("UPDATE tmp_plan p SET id_curr_detail=d.id FROM module_test d WHERE "
                                     "p.idcurriculum=d.idcurriculum and p.dis_module_id=d.c_edcycle and p.cid=0; "));
        const QString id = QString::number(CurriculumId);
        QStringList batch;
        // PostgreSQL does not gather statistics on temporary tables by itself; without this the
        // planner would have to guess their sizes for the joins below.
        batch << QStringLiteral("ANALYZE tmp_plan; \r\nANALYZE tmp_plan_terms; \r\nANALYZE tmp_plan_types; ");
        // Inserts the disciplines whose link is still NULL after the steps above. The link in
        // tmp_plan stays NULL until the relinking further down.
        batch << QStringLiteral("insert into curriculum_detail(cid, with_lecturer, ind_with_lecturer, test, interm_test, "
                                "certificate_test, course_work, idcurriculum, fin_exam, fin_test, fin_test_with_grade, "
                                "fin_test_work, c_edcycle, dont_count_in_ScheduleMaxNum_checks) ") +
                     QStringLiteral("select cid, with_lecturer, ind_with_lecturer, test, interm_test, certificate_test, "
                                    "course_work, ") +
                     id +
                     QStringLiteral(", fin_exam, fin_test, fin_test_with_grade, fin_test_work, dis_module_id, "
                                    " coalesce(dont_count_in_ScheduleMaxNum_checks,false) "
                                    "from tmp_plan "
                                    "where id_curr_detail is null and (cid > 0);");
        // An exam module not saved yet has no key: NULL in the list would keep every row.
        batch << xp::format(QStringLiteral("delete from module_test where idcurriculum=%d  and id not in (select "
                                           "coalesce(id_curr_detail, 0) from tmp_plan p   left join c_edcycle m on "
                                           "m.c_edcycle=p.dis_module_id    where p.cid=0 ); "),
                            {CurriculumId});
        // The left join filters nothing here: a module is inserted because its link is NULL, which
        // the first update set for rows with module_exam only. This must follow the delete, since
        // the new ids are not yet in tmp_plan and the delete would remove the rows just added.
        batch << QStringLiteral("insert into module_test(c_edcycle, idcurriculum, test, interm_test, \r\n"
                                "                              fin_exam, fin_test, fin_test_with_grade, fin_test_work)\r\n"
                                "select dis_module_id, ") +
                     id +
                     QStringLiteral(", test, interm_test, \r\n"
                                    "       fin_exam, fin_test, fin_test_with_grade, fin_test_work \r\n"
                                    "from tmp_plan \r\n"
                                    "  left join c_edcycle m on m.c_edcycle=tmp_plan.dis_module_id and m.exam  "
                                    "where id_curr_detail is null and cid=0;  ");
        // Writes the edited values to disciplines that were already linked. Rows inserted above
        // still have a NULL link and do not match, and they already carry these values.
        batch << QStringLiteral(
            "update curriculum_detail\r\n"
            "set with_lecturer = t.with_lecturer,ind_with_lecturer = t.ind_with_lecturer, test = t.test, interm_test = "
            "t.interm_test, certificate_test = t.certificate_test, \r\n"
            "    course_work = t.course_work, "
            "dont_count_in_ScheduleMaxNum_checks=coalesce(t.dont_count_in_ScheduleMaxNum_checks,false), \r\n"
            " fin_exam = t.fin_exam, fin_test = t.fin_test, fin_test_with_grade = t.fin_test_with_grade, fin_test_work "
            "= t.fin_test_work \r\n"
            "from tmp_plan t\r\n"
            "where curriculum_detail.id_curr_detail = t.id_curr_detail and t.cid>0;");
        // The inner join with m.exam limits this to exam modules, and cid = 0 keeps a discipline's
        // id from being taken for a module's id.
        batch << QStringLiteral("UPDATE module_test "
                                "set test=t.test, interm_test=t.interm_test, "
                                "    fin_exam = t.fin_exam, fin_test = t.fin_test, fin_test_with_grade = "
                                "t.fin_test_with_grade, fin_test_work = t.fin_test_work \r\n"
                                "from tmp_plan t\r\n"
                                "  join c_edcycle m on m.c_edcycle=t.dis_module_id and m.exam  "
                                "where module_test.id = t.id_curr_detail and t.cid=0;");
        // Gives the freshly inserted disciplines their new keys. tmp_plan is changed inside the
        // transaction, so a rollback returns these links to NULL and the next attempt inserts the
        // rows again.
        batch << QStringLiteral("update tmp_plan\r\n"
                                "set id_curr_detail = c.id_curr_detail\r\n"
                                "from curriculum_detail c\r\n"
                                "where tmp_plan.id_curr_detail is null\r\n"
                                "and c.idcurriculum = ") +
                     id + QStringLiteral("\r\nand c.cid = tmp_plan.cid;");
        // The same relinking for exam modules, matched by dis_module_id because they share cid =
        // 0.
        batch << QStringLiteral("update tmp_plan\r\n"
                                "set id_curr_detail = c.id\r\n"
                                "from module_test c\r\n"
                                "  join c_edcycle m on m.c_edcycle=c.c_edcycle and m.exam  "
                                "where tmp_plan.id_curr_detail is null and tmp_plan.cid=0 \r\n"
                                "and c.idcurriculum = ") +
                     id + QStringLiteral("\r\nand c.c_edcycle = tmp_plan.dis_module_id;");
        // Must come after both inserts: it joins curriculum_detail and module_test, and the hours
        // of a new discipline or module would find no row there before.
        batch << StudyByTermsSQL();
        // Removes assignments whose combination of discipline, lesson class and cathedra is gone
        // from tmp_plan_types. A null cathedra and 0 count as the same one, here and in the next
        // two statements.
        batch << xp::format(QStringLiteral("DELETE FROM curr_detail_assign cda \r\n"
                                           "WHERE cda.idcurriculum = %0:d \r\n"
                                           "  AND NOT EXISTS (SELECT 1 FROM tmp_plan_types pt WHERE pt.cid = cda.cid \r\n"
                                           "    AND pt.lcid = cda.lesson_class \r\n"
                                           "    AND COALESCE(pt.cathedra, 0) = COALESCE(cda.cathedra, 0)); "),
                            {CurriculumId});
        // Units set to 0 are written to an existing row, which is kept as long as tmp_plan_types
        // still holds its combination.
        batch << xp::format(QStringLiteral("UPDATE curr_detail_assign cda SET units = pt.units \r\n"
                                           "FROM tmp_plan_types pt \r\n"
                                           "WHERE cda.idcurriculum = %0:d AND pt.cid = cda.cid \r\n"
                                           "  AND pt.lcid = cda.lesson_class \r\n"
                                           "  AND COALESCE(pt.cathedra, 0) = COALESCE(cda.cathedra, 0) \r\n"
                                           "  AND pt.cid IN (SELECT p.cid FROM tmp_plan p WHERE p.cid > 0); "),
                            {CurriculumId});
        // Adds only combinations that are not stored yet and have units above 0. The check against
        // courses leaves out rows of tmp_plan_types whose cid is no real course, such as 0 on
        // headings.
        batch << xp::format(QStringLiteral("INSERT INTO curr_detail_assign(cid,idcurriculum,lesson_class,units,cathedra) \r\n"
                                           "SELECT pt.cid, %0:d, pt.lcid, pt.units, pt.cathedra \r\n"
                                           "FROM tmp_plan_types pt \r\n"
                                           "WHERE pt.units > 0 AND pt.cid IN (SELECT cs.cid FROM courses cs) \r\n"
                                           "  AND NOT EXISTS (SELECT 1 FROM curr_detail_assign cda \r\n"
                                           "    WHERE cda.idcurriculum = %0:d AND cda.cid = pt.cid \r\n"
                                           "      AND cda.lesson_class = pt.lcid \r\n"
                                           "      AND COALESCE(cda.cathedra, 0) = COALESCE(pt.cathedra, 0)); "),
                            {CurriculumId});
        try {
            // Leaving the scope without Commit rolls back, so an error in any statement of the
            // batch undoes all of it.
            TxpTransaction transaction(dm, currSaveTexts());
            progress->SetPosition(2);
            // The statements go out as one script in the order they were added, which the links
            // between them rely on.
            dm.ExecuteSQL(batch.join(QStringLiteral("\r\n")));
            progress->SetPosition(3);
            transaction.Commit();
        } catch (const Exception &e) {
            // Shown once the scope has rolled back: nothing of the save holds
            // a row behind the box.
            ShowErrorReport(xp::format(QStringLiteral("Ошибка (%s): %s"), {e.className(), e.message()}));
            // Thrown on so that the code after the block does not run as if the plan had been
            // saved.
            throw;
        } catch (const std::exception &e) {
            ShowErrorReport(xp::format(QStringLiteral("Ошибка (%s): %s"),
                                       {QStringLiteral("Exception"), QString::fromUtf8(e.what())}));
            throw;
        }
        // Cleared only after the commit, so a failed save still counts as unsaved changes.
        Modified = false;
        progress->SetPosition(4);
    }
    // Comes before the refresh because its query still joins the tmp_plan that was just saved.
    CheckFinalControlForms();
    RefreshButtonClick();
}
