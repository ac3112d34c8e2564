// The checks before a qualification demand is saved and the write-back of
// its working tables.
#include "xpQualifDemandEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Exception.h"
#include "Field.h"
#include "Format.h"
#include "ModuleSql.h"
#include "PoTranslator.h"
#include "RecordSaveRollback.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "curricula/ProcessGridEditFrameUnit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "xpWaitCursor.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

namespace {

// The first column of every row, one per line.
QString qualifDemandSaveLines(const QString &SQL, const QString &Separator = QStringLiteral("\n"))
{
    // An empty result set joins to an empty string, which the checks below read as "nothing
    // wrong". Three rows A, B, C with the default separator give "A", "B" and "C" on separate
    // lines, with no trailing separator.
    QStringList lines;
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(SQL);
    for (q->First(); !q->Eof(); q->Next())
        lines << q->Fields()[0]->AsString();
    return lines.join(Separator);
}

} // namespace

// Lists the courses in the working table that have no row in course2cathedra. DISTINCT folds a
// course that appears in several rows into one line. An empty return means the check passed;
// otherwise the text is a finished statement to which ValidateData adds its question.
QString TxpQualifDemandEditForm::CheckCathedras()
{
    const QString list = qualifDemandSaveLines(QStringLiteral(
        "SELECT DISTINCT t.course_name FROM tmp_q_dis3 t WHERE NOT EXISTS (SELECT 1 FROM course2cathedra c WHERE c.cid = "
        "t.cid) ORDER BY 1"));
    if (list.isEmpty())
        return QString();
    return QStringLiteral("На вкладке «Требования к дисциплинам» следующие дисциплины РПД не закреплены за кафедрой: \n")
           + list + QStringLiteral(".");
}

// Adds up labour_intensity per block and compares the sum with the block's limits, both inclusive:
// with limits 6 and 9, sums of 6 and 9 pass while 5 and 10 are reported. A missing minimum counts
// as 0. A missing maximum makes the second comparison NULL in SQL, so such a block has no upper
// limit.
QString TxpQualifDemandEditForm::CheckBlocks()
{
    const QString list = qualifDemandSaveLines(QStringLiteral(
        "SELECT concat(block_index, ', ', block_name) FROM tmp_q_dis3 GROUP BY idblock, block_index, block_name HAVING "
        "sum(labour_intensity) < min(coalesce(b_req_min, 0)) OR sum(labour_intensity) > max(b_req_max) ORDER BY "
        "block_index, block_name"));
    if (list.isEmpty())
        return QString();
    return QStringLiteral("На вкладке «Требования к дисциплинам» данные следующих блоков не соответствуют требованиям ФГОС\n")
           + list + QStringLiteral(".");
}

// Compares each course's labour with the figure its meta course has in the demand's project. The
// project figures are divided by 10000 to reach the scale of labour_intensity, so a stored 30000
// is compared as 3. With range_volume set, both labour and labour_to bound the value; when it is
// false or NULL, labour alone is a lower bound. Courses whose meta course is absent from the
// project drop out through the inner joins.
QString TxpQualifDemandEditForm::CheckKTHours()
{
    const QString list = qualifDemandSaveLines(xp::format(
        QStringLiteral("SELECT DISTINCT concat(t.course_index, ' ', t.course_name) FROM tmp_q_dis3 t "
                       "JOIN tmp_q_dd3 d ON d.cid = t.cid AND d.q_demand_id = %0:d "
                       "JOIN qualif_demands q ON q.q_demand_id = %0:d JOIN xp_kt_proekt kt ON kt.id = q.kt_project_id "
                       "JOIN courses c ON c.cid = t.cid JOIN kt_metacourses km ON km.kt_project = kt.id AND "
                       "km.meta_course = c.meta_course "
                       "WHERE (kt.range_volume AND (t.labour_intensity < km.labour / 10000.0 OR t.labour_intensity > "
                       "km.labour_to / 10000.0)) OR (NOT coalesce(kt.range_volume, false) AND t.labour_intensity < "
                       "km.labour / 10000.0) ORDER BY 1"),
        {currentKey()}));
    if (list.isEmpty())
        return QString();
    return QStringLiteral("На вкладке «Требования к дисциплинам» следующие дисциплины не соответствуют требованиям КТ: \n")
           + list + QStringLiteral(".");
}

// Compares the total labour of the attestation list with the total of the disciplines in blocks of
// type 2. Both sums are coalesced to 0, so empty working tables yield numbers and not NULL.
QString TxpQualifDemandEditForm::CheckAttestationLoad()
{
    QVariant att, dis;
    dataModule().GetValueFromSQL(att, QStringLiteral("SELECT coalesce(sum(laborcontent), 0) FROM tmp_q_att"));
    dataModule().GetValueFromSQL(dis, QStringLiteral("SELECT coalesce(sum(t.labour_intensity), 0) FROM tmp_q_dis3 t JOIN "
                                                     "discipline_blocks b ON b.id = t.idblock WHERE b.block_type = 2"));
    const double a = att.toDouble(), d = dis.toDouble();
    // A total of zero means no attestation labour was entered and is not questioned. The tolerance
    // absorbs floating point noise: 9 against 9.0000000001 passes, 9 against 6 is reported.
    if (a > 0 && std::abs(a - d) > 1e-9)
        return QStringLiteral("На вкладке «Итог. аттестация» неверно распределена нагрузка. ");
    return QString();
}

// Compares, per course, what the disciplines tab holds with the sum entered on the practice tab,
// and returns one line for each difference. Unlike the checks above it returns bare lines without
// a heading; ValidateData puts the sentence around them.
QString TxpQualifDemandEditForm::CheckPracticeLabour()
{
    // Kind 2 compares labour, other kinds compare hours. For kind 2 the sum from tmp_q_dd3 wins,
    // and tmp_q_dd2 is consulted when the first sum is NULL, which happens when there are no
    // matching rows or no values in them. The final 0 keeps a course found in neither table
    // comparable, so its practice labour still shows up as a difference.
    const QString value = ProgramKind == 2
                              ? QStringLiteral("coalesce((SELECT sum(d3.labour_intensity) FROM tmp_q_dd3 d3 WHERE d3.cid = "
                                               "p.cid), (SELECT sum(d2.labour_intensity) FROM tmp_q_dd2 d2 WHERE d2.cid = "
                                               "p.cid), 0)")
                              : QStringLiteral("coalesce((SELECT sum(d3.hours) FROM tmp_q_dd3 d3 WHERE d3.cid = p.cid), 0)");
    // This must use the same unit as the expression above, otherwise labour would be compared with
    // hours.
    const QString sum = ProgramKind == 2 ? QStringLiteral("coalesce(sum(p.laborcontent), 0)")
                                         : QStringLiteral("coalesce(sum(p.hours), 0)");
    // Practice rows without a course are left out, having nothing to be compared with. trim_scale
    // affects the printed text alone: 3.00 is shown as 3.
    return qualifDemandSaveLines(
        QStringLiteral("SELECT concat_ws(' ', c.course_index, c.title, ': во вкладке Требования к дисциплинам -', "
                       "trim_scale(v.own::numeric), ', во вкладке Практика -', trim_scale(v.pr::numeric)) FROM (SELECT "
                       "p.cid, ")
            + value + QStringLiteral(" AS own, ") + sum
            + QStringLiteral(" AS pr FROM tmp_q_pract p WHERE p.cid IS NOT NULL GROUP BY p.cid) v JOIN courses c ON "
                             "c.cid = v.cid WHERE v.own <> v.pr ORDER BY c.course_index, c.title"),
        QStringLiteral(",\n"));
}

// Returns the names of the curricula of this demand that are in force now, separated by commas. It
// looks at status positions 1 and 2 of the combo box, which SaveData stores as states 2 and 3;
// other positions give an empty result without a query.
QString TxpQualifDemandEditForm::CheckActiveCurricula()
{
    if (cbStatus->currentIndex() != 1 && cbStatus->currentIndex() != 2)
        return QString();
    // A missing open or close date is replaced by now(), and BETWEEN includes its ends, so a
    // curriculum without dates counts as in force.
    return qualifDemandSaveLines(
        xp::format(QStringLiteral("SELECT cname FROM curriculum WHERE q_demand_id = %d AND now() BETWEEN "
                                  "coalesce(open_date, now()) AND coalesce(close_date, now()) ORDER BY cname"),
                   {currentKey()}),
        QStringLiteral(", "));
}

// Runs the checks from hard requirements to questions. A missing required field or a curriculum in
// force stops the save outright; the other findings ask the user, and a refusal stops the save.
// Each finding first opens a tab, so the user is left there after refusing.
bool TxpQualifDemandEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (IsNewRecord() && MilitaryProfessionId <= 0) {
        activateTab(cxTabSheetMain);
        sbMilitaryProf->setFocus();
        ShowInformation(QStringLiteral("Укажите военную специальность."));
        return false;
    }
    if (fieldValue("d_num").toString().trimmed().isEmpty()) {
        activateTab(cxTabSheetMain);
        cxDBEdtDNum->setFocus();
        ShowWarning(QStringLiteral("Укажите номер."));
        return false;
    }
    // The remaining checks read working tables and rows tied to a stored demand, so a new record
    // is accepted once its required fields are filled.
    if (IsNewRecord())
        return true;
    // Without the FGOS tree of this record there is no tmp_q_dis3 of its own.
    using TCheck = QString (TxpQualifDemandEditForm::*)();
    const TCheck fgosChecks[] = {&TxpQualifDemandEditForm::CheckCathedras, &TxpQualifDemandEditForm::CheckBlocks,
                                 &TxpQualifDemandEditForm::CheckKTHours, &TxpQualifDemandEditForm::CheckAttestationLoad};
    for (TCheck check : fgosChecks) {
        // The flag is tested before each check, so with no loaded tree none of the four queries
        // runs and control goes on to the budget question.
        if (!m_dis3Loaded)
            break;
        const QString message = (this->*check)();
        if (message.isEmpty())
            continue;
        activateTab(cxTabSheetDis3);
        if (!ConfirmYesNoForm(message + QStringLiteral("\nПродолжить сохранение?")))
            return false;
    }
    if (ProgramKind != 3 && BudgetHasTotal && BudgetTotalError) {
        activateTab(cxTabSheetBudget);
        if (!ConfirmYesNoForm(ApplyVocabulary(BudgetQuestionText()) + QStringLiteral("\n\nПродолжить сохранение?")))
            return false;
    }
    const QString practice = CheckPracticeLabour();
    if (!practice.isEmpty()) {
        activateTab(cxTabSheetPractice);
        if (!ConfirmYesNo(QStringLiteral("Неверно распределена трудоемкость практики.\n") + practice
                          + QStringLiteral("\nПродолжить сохранение?")))
            return false;
    }
    // This is the one finding after the required fields that cannot be confirmed away: the status
    // cannot be saved while the list is non-empty.
    const QString curricula = CheckActiveCurricula();
    if (!curricula.isEmpty()) {
        activateTab(cxTabSheetMain);
        cbStatus->setFocus();
        ShowWarning(QStringLiteral("Есть действующие учебные планы: \n") + curricula);
        return false;
    }
    return true;
}

void TxpQualifDemandEditForm::SaveData()
{
    // Has to be read before the base save, because TableAfterPost uses it to decide whether d_date
    // goes back to NULL.
    DateWasEmpty = !fieldValue("d_date").isValid();
    if (Editable()) {
        setFieldValue("mpid", MilitaryProfessionId);
        // The combo box counts from 0 and the stored state from 1, so the first entry is saved as
        // 1.
        setFieldValue("state", cbStatus->currentIndex() + 1);
    }
    // A new record gets its kind from the chosen profession only now. The kind selects the budget
    // routine further down, so both it and the budget must be in place before the transaction
    // starts.
    if (IsNewRecord()) {
        ProgramKind = readProgramKind(MilitaryProfessionId);
        LoadTimeBudget();
    }
    Accepted = true;
    // The demand, its lists, its time budget and its calendar stand or fall
    // together; a failure after the base save takes the record back into
    // the form with the user's values, unsaved.
    const bool wasNew = IsNewRecord();
    // Key and newness are captured before the base save, since a successful insert can change what
    // IsNewRecord and ID report, while the recovery needs the state from before.
    const qint64 key = wasNew ? 0 : xp::varToInt64(ID);
    if (Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert))
        Table->UpdateRecord();
    // Taken after UpdateRecord so that the copy holds the latest edits; these are the values put
    // back into the form if a later step fails.
    const QVariantList values = Table->Active() ? xp::record_form::FieldValues(*Table) : QVariantList();
    bool recordSaved = false;
    try {
        TxpTransaction transaction(dataModule());
        TxpEditForm::SaveData();
        // Separates the two failure cases. If the base save itself throws, the flag is still false
        // and the handler only rethrows; if the budget or process save throws, the handler has to
        // restore the record.
        recordSaved = true;
        // Kind 0 saves neither a time budget nor the processes. Kind 3 has its own budget routine,
        // and the other kinds share SaveTimeBudget.
        if (ProgramKind != 0) {
            if (ProgramKind == 3)
                SaveTimeBudgetDPO();
            else
                SaveTimeBudget();
            ProcessGridEditFrame1->SaveProcesses();
        }
        transaction.Commit();
    } catch (...) {
        // The base save puts back what its own failure took.
        if (recordSaved)
            xp::record_form::RestoreAfterFailedSave(*this, wasNew, key, values);
        throw;
    }
}

// Writes the working tables back to the stored lists once the record is posted. The statements are
// collected in order and run as one batch. In the working tables a negative id marks a row still
// to be inserted, and an id that matches a stored row marks one to be updated.
void TxpQualifDemandEditForm::TableAfterPost()
{
    qint32 key = currentKey();
    // A freshly inserted record may have no current key yet, so the key returned by the post is
    // used. Without either there is nothing to attach the lists to.
    if (key == 0)
        key = qint32(xp::varToInt64(Table->ReturnedKey()));
    if (key == 0)
        return;
    if (DateWasEmpty)
        SetFieldToNull(QStringLiteral("qualif_demands"), QStringLiteral("q_demand_id"), QStringLiteral("d_date"), key);
    QStringList s;
    // The visible tab decides which working table is the source: tmp_q_dd2 when the
    // second-generation tab is shown, otherwise tmp_q_dd3.
    const bool generation2 = cxQualifDemandPageControl->isTabVisible(tabIndex(cxTabSheetDis2));
    const QString t = generation2 ? QStringLiteral("tmp_q_dd2") : QStringLiteral("tmp_q_dd3");
    // The order matters. Placeholders in cid and dis_group_id become NULL first, because the third
    // statement tests both for NOT NULL. A row with cid -1 and cycle 5 keeps its cycle this way;
    // in reverse order the -1 would count as a course and the cycle would be cleared. The delete
    // filters NULL ids from its subquery, since a single NULL would make NOT IN match no row.
    s << xp::format(QStringLiteral("update %s set cid = null where cid <= 0;"), {t})
      << xp::format(QStringLiteral("update %s set dis_group_id = null where (dis_group_id <= 0);"), {t})
      << xp::format(QStringLiteral("update %s set dis_cycle_id = null where (dis_cycle_id <= 0) or (cid is not null) or "
                                   "(dis_group_id is not null);"),
                    {t})
      << xp::format(QStringLiteral("delete from q_demand_disciplines where q_demand_id = %0:d and q_discipline_id not in "
                                   "(select q_discipline_id from %1:s where q_discipline_id is not null);"),
                    {key, t});
    if (generation2) {
        // The inner join to courses skips rows without a course. The group is kept only if it
        // belongs to the course: with groups 4 and 7 plus main group 9, a working group 7 is
        // stored with its cycle, while 5 gives NULL for both. Rows inserted here carry negative
        // ids in the working table, so the update that follows does not touch them again.
        s << xp::format(QStringLiteral("insert into q_demand_disciplines (q_demand_id, cid, dis_group_id, dis_cycle_id, "
                                       "labour_intensity) select %d, c.cid, g.dis_group_id, g.dis_cycle_id, d.hours_total "
                                       "from tmp_q_dd2 d join courses c on c.cid = d.cid left join discipline_groups g on "
                                       "g.dis_group_id = d.dis_group_id and g.dis_group_id=any(c.dis_group_ids || "
                                       "c.dis_group_id) where d.q_discipline_id < 0;"),
                        {key})
          << xp::format(QStringLiteral("update q_demand_disciplines q set cid = c.cid, dis_group_id = g.dis_group_id, "
                                       "dis_cycle_id = g.dis_cycle_id, labour_intensity = d.hours_total from tmp_q_dd2 d "
                                       "join courses c on c.cid = d.cid left join discipline_groups g on g.dis_group_id = "
                                       "d.dis_group_id and g.dis_group_id=any(c.dis_group_ids || c.dis_group_id) where "
                                       "q.q_discipline_id = d.q_discipline_id and q.q_demand_id = %d;"),
                        {key});
    } else {
        // Removes curriculum lines for courses found neither in the working table nor among the
        // remaining disciplines. Lines referenced by curriculum_course are kept. The NULL filters
        // in the union matter for the same NOT IN reason as above.
        s << xp::format(QStringLiteral("delete from curriculum_detail cd using curriculum c where cd.idcurriculum = "
                                       "c.idcurriculum and c.q_demand_id = %0:d and cd.cid not in (select cid from "
                                       "tmp_q_dd3 where cid is not null union select cid from q_demand_disciplines where "
                                       "q_demand_id = %0:d and cid is not null) and not exists (select 1 from "
                                       "curriculum_course cc where cc.id_curr_detail = cd.id_curr_detail);"),
                        {key});
        // Relies on the discipline delete queued earlier: the courses dropped there are gone from
        // q_demand_disciplines, so their rows in these lists go too.
        for (const char *table : {"q_demand_practice", "q_demand_ovp", "q_demand_tsu"})
            s << xp::format(QStringLiteral("DELETE FROM %1:s WHERE q_demand_id = %0:d   AND cid NOT IN (SELECT cid FROM "
                                           "q_demand_disciplines                   WHERE q_demand_id = %0:d AND cid IS NOT "
                                           "NULL);"),
                            {key, QString::fromLatin1(table)});
        // Attestations hold their courses in an array. Dropped courses are filtered out first, so
        // {3, 8} becomes {3} when 8 is gone; then rows whose array is empty or NULL are deleted.
        // The insert and update for the disciplines follow the same group rule as the other
        // branch, with more columns carried over.
        s << xp::format(QStringLiteral("update q_gos_attestat a set att_disciplines = array(select x from "
                                       "unnest(a.att_disciplines) x where x in (select cid from q_demand_disciplines where "
                                       "q_demand_id = %0:d and cid is not null)) where a.q_demand_id = %0:d;"),
                        {key})
          << xp::format(QStringLiteral("delete from q_gos_attestat where q_demand_id = %d and "
                                       "coalesce(cardinality(att_disciplines), 0) = 0;"),
                        {key})
          << xp::format(QStringLiteral("insert into q_demand_disciplines (q_demand_id, cid, dis_group_id, dis_cycle_id, "
                                       "labour_intensity, base_labour, var_labour, base_hours, var_hours, hours, "
                                       "compet_code_id) select %d, c.cid, g.dis_group_id, g.dis_cycle_id, "
                                       "d.labour_intensity, d.base_labour, d.var_labour, d.base_hours, d.var_hours, "
                                       "d.hours, d.compet_code_id from tmp_q_dd3 d join courses c on c.cid = d.cid left "
                                       "join discipline_groups g on g.dis_group_id = d.dis_group_id and "
                                       "g.dis_group_id=any(c.dis_group_ids || c.dis_group_id) where d.q_discipline_id < 0;"),
                        {key})
          << xp::format(QStringLiteral("update q_demand_disciplines q set cid = c.cid, dis_group_id = g.dis_group_id, "
                                       "dis_cycle_id = cy.dis_cycle_id, labour_intensity = d.labour_intensity, base_labour "
                                       "= d.base_labour, var_labour = d.var_labour, base_hours = d.base_hours, var_hours "
                                       "= d.var_hours, hours = d.hours, compet_code_id = d.compet_code_id from tmp_q_dd3 d "
                                       "join courses c on c.cid = d.cid left join discipline_groups g on g.dis_group_id = "
                                       "d.dis_group_id and g.dis_group_id=any(c.dis_group_ids || c.dis_group_id) left "
                                       "join discipline_cycles cy on cy.dis_cycle_id = g.dis_cycle_id where "
                                       "q.q_discipline_id = d.q_discipline_id and q.q_demand_id = %d;"),
                        {key});
    }
    // The other lists: drop the missing rows, insert the new, update the kept.
    struct TChild
    {
        // Columns serves as the insert list, the select list and the source of the update
        // assignments, so a name must exist in both the stored and the working table. The names
        // must be separated by exactly a comma and one space, because the split below depends on
        // it.
        const char *Table, *Work, *Key, *Columns;
    };
    static const TChild children[] = {
        {"q_demand_practice", "tmp_q_pract", "q_practice_id",
         "practice_type, cid, tlid, weeks_duration, study_place, laborcontent, hours"},
        {"q_gos_attestat", "tmp_q_att", "q_attestat_id",
         "attestat_type_id, q_att_demands, tlid, att_disciplines, laborcontent, weeks, hours, dis_weeks, dis_labour, "
         "dis_hours"},
        {"q_demand_tsu", "tmp_q_tsu", "q_tsu_id", "cid, labour_intensity"},
        {"q_demand_ovp", "tmp_q_ovp", "q_ovp_id", "cid, labour_intensity, hours, compet_code_id"},
        {"q_demand_req", "tmp_q_req", "q_req_id", "cid, labour_intensity, compet_code_id"},
    };
    for (const TChild &c : children) {
        const QString table = QString::fromLatin1(c.Table), work = QString::fromLatin1(c.Work),
                      keyName = QString::fromLatin1(c.Key), columns = QString::fromLatin1(c.Columns);
        QStringList sets;
        // Turns "cid, labour_intensity" into "cid = w.cid" and "labour_intensity =
        // w.labour_intensity", where w is the working table in the update.
        for (const QString &col : columns.split(QStringLiteral(", ")))
            sets << col + QStringLiteral(" = w.") + col;
        // The numbered arguments are 0 the demand key, 1 the stored table, 2 the working table, 3
        // the id column and 4 the columns. In the update, argument 4 is the assignment list
        // instead. Each statement is limited to this demand, so a matching id under another demand
        // stays untouched.
        s << xp::format(QStringLiteral("delete from %1:s where q_demand_id = %0:d and %3:s not in (select %3:s from %2:s "
                                       "where %3:s is not null);"),
                        {key, table, work, keyName})
          << xp::format(QStringLiteral("insert into %1:s (q_demand_id, %4:s) select %0:d, %4:s from %2:s where %3:s < 0;"),
                        {key, table, work, keyName, columns})
          << xp::format(QStringLiteral("update %1:s t set %4:s from %2:s w where t.%3:s = w.%3:s and t.q_demand_id = %0:d;"),
                        {key, table, work, keyName, sets.join(QStringLiteral(", "))});
    }
    try {
        TxpTransaction::RunBatch(dataModule(), s);
    } catch (const std::exception &e) {
        // The cast gives null for exceptions outside the Exception hierarchy, and the message then
        // uses the plain name "Exception" in place of the class name.
        const auto *ex = dynamic_cast<const Exception *>(&e);
        // The record's post and the child lists are one transaction of the
        // base save, which takes the record back too: nothing is stored, and
        // the form stays open with its working tables for another try. The
        // error is shown once the save is taken back; the save ends without
        // a second box.
        throw xp::record_form::ESavePartFailed(xp::format(
            QStringLiteral("Ошибка (%s): %s"), {ex ? ex->className() : QStringLiteral("Exception"), xp::exceptionMessage(e)}));
    }
}

void TxpQualifDemandEditForm::SaveButtonClick()
{
    ApplyButton->setEnabled(false);
    // Apply follows the state of the Save button afterwards instead of being switched on
    // unconditionally, so it stays disabled where saving is not possible. Both the normal and the
    // failing path call this.
    const auto restore = [this] { ApplyButton->setEnabled(SaveButton->isEnabled()); };
    try {
        TxpEditForm::SaveButtonClick();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// Saves and keeps the form open. The pending edits are pushed into the record before ValidateData,
// which reads field values and not the controls.
void TxpQualifDemandEditForm::ApplyButtonClick()
{
    ApplyButton->setFocus();
    const xp::TWaitCursor waitCursor;
    if (Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert))
        Table->UpdateRecord();
    if (!ValidateData())
        return;
    SaveData();
    // Reloading replaces the saved form contents with what is stored. Modified is cleared after
    // it, so changes signalled during loading do not leave the form marked as edited. If SaveData
    // throws, neither step runs and the user's input stays.
    LoadData();
    Modified = false;
    activateTab(cxTabSheetMain);
}
