// The weekly editor's save: the work table written into the timetable of the
// displayed variant in one transaction, or copied into another variant; the
// exam-sheet statements the group term editor's save shares.

#include "xpqdmSchedulingFormUnit.h"

#include "AdvGlowButton.h"
#include "Colors.h"
#include "Exception.h"
#include "Exceptions.h"
#include "Format.h"
#include "ModuleSql.h"
#include "TextUtils.h"
#include "PoTranslator.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "xpScheduleIds.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QScopeGuard>
#include <QTimer>

#include <memory>
#include <optional>
#include <set>

namespace
{

// Empty until SetScheduleWeekCheck is called; CheckWeekBeforeSave tests for that before calling
// it.
TScheduleWeekCheck &weekCheck()
{
    static TScheduleWeekCheck check;
    return check;
}

// When this is empty SaveIntoOtherVariant falls back to its own ShowScheduleVariantPicker.
TScheduleVariantPicker &variantPicker()
{
    static TScheduleVariantPicker picker;
    return picker;
}

// The two scripts of a save share one transaction on the connection.
const TxpTransaction::Texts &saveTexts()
{
    static const TxpTransaction::Texts texts{QStringLiteral("start transaction;"), QStringLiteral("commit;"),
                                             QStringLiteral("rollback")};
    return texts;
}

// The integers of a comma text; anything else is dropped.
std::vector<qint32> saveIntList(const QString &Csv)
{
    const QList<int> ids = xp::CsvInts(Csv);
    return std::vector<qint32>(ids.begin(), ids.end());
}

// Turns 4 and 9 into "4,9" for an IN list. An empty vector gives an empty text, which callers must
// catch, because "IN ()" is not valid SQL.
QString saveJoin(const std::vector<qint32> &Ids)
{
    QStringList parts;
    for (qint32 id : Ids)
        parts << QString::number(id);
    return parts.join(u',');
}

// The pairs (sheet, teacher) of the sheets with members whose lesson is in
// the work table: one pair per teacher of the lesson.
const char *const CommissionPairs = "SELECT DISTINCT j.jcid, t.mid FROM journalcertification j "
                                    "JOIN qdm_schedule s ON s.sheid = j.f_qdm_schedule "
                                    "CROSS JOIN LATERAL unnest(s.teacher_mid) AS t(mid) "
                                    "WHERE EXISTS (SELECT 1 FROM journalcertificationmembers x WHERE x.jcid = j.jcid) "
                                    "AND s.sheid IN (SELECT sheid FROM SchedulingT)";

} // namespace

// One comma list of lesson keys shared by all editors in the process. It is returned by reference,
// so callers change it in place; a save takes out only the keys found in its own work table.
QString &RemovedSheetLessons()
{
    static QString lessons;
    return lessons;
}

void SetScheduleWeekCheck(TScheduleWeekCheck Check)
{
    weekCheck() = std::move(Check);
}

void SetScheduleVariantPicker(TScheduleVariantPicker Picker)
{
    variantPicker() = std::move(Picker);
}

// Only reads the database and returns the DELETE statements as text; the caller runs them inside
// its own transaction. The result is empty when the list holds no number or the lessons have no
// sheets.
QString DeleteExamSheetsOfLessons(const QString &Lessons)
{
    // The list goes through integers and back, so nothing but numbers reaches the SQL text built
    // below.
    const QString list = saveJoin(saveIntList(Lessons));
    if (list.isEmpty())
        return QString();
    // The sheets of the lessons and their retake sheets.
    std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT jcid FROM journalcertification WHERE f_qdm_schedule IN (%1) "
                                                     "UNION SELECT jcid FROM journalcertification WHERE root_jcid IN "
                                                     "(SELECT jcid FROM journalcertification WHERE f_qdm_schedule IN (%1))")
                                          .arg(list));
    std::vector<qint32> keys;
    for (q->First(); !q->Eof(); q->Next())
        keys.push_back(q->FieldByName(QStringLiteral("jcid"))->AsInteger());
    if (keys.empty())
        return QString();
    // All five tables are filtered by the same sheet keys. The sheets themselves are deleted last,
    // after the rows that refer to them.
    const QString where = QStringLiteral(" WHERE jcid IN (") + saveJoin(keys) + QStringLiteral(");\r\n");
    QString text;
    for (const char *table : {"term_grades", "journalcertificationmembers", "journalcertification_history", "jc_retake_students",
                              "journalcertification"})
        text += QStringLiteral("DELETE FROM ") + QString::fromLatin1(table) + where;
    return text;
}

// Returns two statements that bring sheet members in line with the lesson's teachers. With
// teachers 5 and 7 and members 5 and 8 without a type and 7 with one, the DELETE removes 8 and the
// typed 7, and the INSERT adds 7 again without a type. The teachers are read when the text runs,
// so it has to come after the timetable's update.
QString SyncExamSheetCommissions()
{
    const QString m = QString::fromLatin1(CommissionPairs);
    return QStringLiteral("DELETE FROM journalcertificationmembers jm WHERE jm.jcid IN (SELECT p.jcid FROM (") + m +
           QStringLiteral(") p) AND ((COALESCE(jm.\"teacherType\", '') = '' AND jm.mid NOT IN (SELECT p.mid FROM (") + m +
           QStringLiteral(") p WHERE p.jcid = jm.jcid)) OR (COALESCE(jm.\"teacherType\", '') <> '' AND jm.mid IN "
                          "(SELECT p.mid FROM (") +
           m + QStringLiteral(") p WHERE p.jcid = jm.jcid)));\r\n") +
           QStringLiteral("INSERT INTO journalcertificationmembers (jcid, mid) SELECT p.jcid, p.mid FROM (") + m +
           QStringLiteral(") p WHERE NOT EXISTS (SELECT 1 FROM journalcertificationmembers x "
                          "WHERE x.jcid = p.jcid AND x.mid = p.mid);\r\n");
}

// --- the form's save

qint32 TxpqdmSchedulingForm::DisplayedVariant() const
{
    // The variant the grid shows, kept as a property on the grid. It can differ from the one
    // selected in the combo box, which is why the saves compare the two; a grid without the
    // property gives 0.
    return Grid->property("Tag").toInt();
}

void TxpqdmSchedulingForm::OkButtonClick()
{
    SaveDisplayedVariant(true);
}

void TxpqdmSchedulingForm::SaveAsButtonClick()
{
    SaveIntoOtherVariant();
}

// CanClose is only ever set to false here, so the caller must start it at true. "No" closes and
// drops the edits, and any answer other than yes or no keeps the window open.
void TxpqdmSchedulingForm::FormCloseQuery(bool &CanClose)
{
    if (!HasUnsavedChanges())
        return;
    const TModalResult answer = ConfirmYesNoCancel(QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
    if (answer == mrYes)
        SaveDisplayedVariant(true);
    else if (answer != mrNo)
        CanClose = false;
}

// The question runs inside Guard, and its answer comes back through canClose.
void TxpqdmSchedulingForm::closeEvent(QCloseEvent *e)
{
    bool canClose = true;
    Guard(QStringLiteral("FormCloseQuery"), [&] { FormCloseQuery(canClose); });
    if (!canClose) {
        e->ignore();
        return;
    }
    e->accept();
    // Not through the dialog's own close handling: it would reject, and the
    // rejection closes here again.
    QDialog::done(QDialog::Rejected);
}

void TxpqdmSchedulingForm::reject()
{
    // Escape asks the same question as closing the window.
    close();
}

// Sets text, colour and weight for both states, so a call with false fully takes back what a call
// with true did; the empty style sheet removes the colour.
void TxpqdmSchedulingForm::setErrorButtonLook(bool Errors)
{
    ErrorButton->setText(ApplyVocabulary(Errors ? QStringLiteral("Ошибки") : QStringLiteral("Проверить ошибки")));
    ErrorButton->setStyleSheet(Errors ? QStringLiteral("color: ") + xp::tcolorToQColor(255).name() + u';' : QString());
    QFont f = ErrorButton->font();
    f.setBold(Errors);
    ErrorButton->setFont(f);
}

// Returns 2 when no variant is selected, 1 when the check reports errors and 0 when it reports
// none or no check is installed. Only 2 stops the save; 1 merely changes the look of the error
// button.
int TxpqdmSchedulingForm::CheckWeekBeforeSave()
{
    if (cxcbxScheduleVariants->currentIndex() < 0)
        return 2;
    const qint32 variant = qint32(GetSelectedKey(cxcbxScheduleVariants, 0));
    // Without the timetable set-up's error form nothing is checked.
    if (!weekCheck())
        return 0;
    return weekCheck()(this, variant) ? 1 : 0;
}

// Makes the undo steps final, oldest first. The loop ends only because CommitOldestUndoStep lowers
// the undo position. Rows whose DefaultValue is not 1 are then removed, so that the save's
// statements do not see them; a row with NULL there stays, since the comparison is not true for
// it.
void TxpqdmSchedulingForm::commitUndoHistory()
{
    while (UndoPosition() > 0)
        CommitOldestUndoStep();
    dataModule().ExecuteSQL(QStringLiteral("DELETE FROM ") + WorkTable + QStringLiteral(" WHERE DefaultValue <> 1"));
}

// The condition has to stay the same as the one SaveSchedule uses to delete emptied lessons. With
// 4 and 9 on the shared list, 4 emptied in the work table and 9 still holding a discipline, the
// result is "4" and the exam sheet of 9 survives.
QString TxpqdmSchedulingForm::removedSheetLessonsDeletedHere() const
{
    const QString list = saveJoin(saveIntList(RemovedSheetLessons()));
    if (list.isEmpty())
        return QString();
    // Exactly the lessons the save deletes from the timetable: a deletion that
    // was undone keeps its lesson, and with it its exam sheet.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT DISTINCT sheid FROM ") + WorkTable + QStringLiteral(" WHERE sheid IN (") + list +
        QStringLiteral(") AND sheid <> 0 AND COALESCE(sh_cid, 0) = 0 AND COALESCE(pair_type_id, 0) = 0 ORDER BY sheid"));
    std::vector<qint32> keys;
    for (q->First(); !q->Eof(); q->Next())
        keys.push_back(q->FieldByName(QStringLiteral("sheid"))->AsInteger());
    return saveJoin(keys);
}

// With "4,9,12" on the shared list and only 4 and 9 in this work table, "12" is left for the other
// editor.
void TxpqdmSchedulingForm::forgetRemovedSheetLessonsOfWorkTable()
{
    const std::vector<qint32> all = saveIntList(RemovedSheetLessons());
    if (all.empty())
        return;
    // Keys of lessons another editor shows stay for that editor's save.
    std::set<qint32> here;
    std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT DISTINCT sheid FROM ") + WorkTable +
                                      QStringLiteral(" WHERE sheid IN (") + saveJoin(all) + QStringLiteral(")"));
    for (q->First(); !q->Eof(); q->Next())
        here.insert(q->FieldByName(QStringLiteral("sheid"))->AsInteger());
    std::vector<qint32> kept;
    for (qint32 id : all)
        if (!here.count(id))
            kept.push_back(id);
    RemovedSheetLessons() = saveJoin(kept);
}

// Saves the variant back into itself. Errors found by the week check do not stop it, a missing
// variant does. If the save throws, the user is told whether the connection or the server was the
// cause, and the grid is loaded again from the database.
void TxpqdmSchedulingForm::SaveDisplayedVariant(bool Reload)
{
    if (MainMode()) {
        const int check = CheckWeekBeforeSave();
        setErrorButtonLook(check == 1);
        if (check == 2) {
            ShowWarning(QStringLiteral("Выберите вариант расписания."));
            return;
        }
    }
    try {
        // The undo history is settled and emptied first, because its steps refer to row versions
        // that no longer exist afterwards.
        commitUndoHistory();
        UndoHistory.clear();
        SetUndoPosition(0);
        const qint32 displayed = DisplayedVariant();
        // Target and displayed variant are equal, which selects the branch of SaveSchedule that
        // updates lessons in place; the two copy flags have no effect there.
        SaveSchedule(displayed, SaveTarget{displayed, false, false}, Reload);
    } catch (const std::exception &e) {
        // Its error box has told the cause; this one names what happened.
        ShowWarning(dynamic_cast<const QdmDbClientConnectionException *>(&e)
                        ? QStringLiteral("Нет связи с сервером. Сохранение не произведено.")
                        : QStringLiteral("Сервер отказал в сохранении. Сохранение не произведено."));
        // The reload throws the edits away; it must not ask about them again.
        OkButton->setEnabled(false);
        LoadWeekGrid(true, QStringLiteral("0"));
    }
}

// Copies the displayed timetable into the variant the user picks. A target of 0 or less means
// nothing was picked. Picking the displayed variant itself turns this into an ordinary save, since
// SaveSchedule compares the two numbers.
void TxpqdmSchedulingForm::SaveIntoOtherVariant()
{
    const qint32 displayed = DisplayedVariant();
    if (qint32(GetSelectedKey(cxcbxScheduleVariants, 0)) != displayed) {
        ShowWarning(QStringLiteral("Выбранный вариант расписания не соответствует отображаемому. Нажмите кнопку \"Обновить\"."));
        return;
    }
    const QString mode = MainMode() ? QStringLiteral("Main") : QStringLiteral("DO");
    const SaveTarget target = variantPicker() ? variantPicker()(SchoolYearId, mode) : ShowScheduleVariantPicker(SchoolYearId, mode);
    if (target.Variant <= 0)
        return;
    SaveSchedule(displayed, target, true);
    FillVariantCombo();
}

// Builds the value list for the INSERT that SaveSchedule writes for another variant. The values
// are matched by position, so their order, and the longer tail in main mode, must follow the
// column lists there. Topics and lesson numbers are not copied: the target gets -1 and NULL.
QString TxpqdmSchedulingForm::BuildCopySelect(const SaveTarget &Target) const
{
    // The two flags choose which states survive the copy: 2 with cancellations only, 1 with
    // replacements only, any positive state with both, and NULL for all rows with neither.
    QString state;
    if (Target.CopyReplacements && Target.CopyCancellations)
        state = QStringLiteral("CASE WHEN st_state_id > 0 THEN st_state_id ELSE NULL END");
    else if (Target.CopyCancellations)
        state = QStringLiteral("CASE WHEN st_state_id = 2 THEN 2 ELSE NULL END");
    else if (Target.CopyReplacements)
        state = QStringLiteral("CASE WHEN st_state_id = 1 THEN 1 ELSE NULL END");
    else
        state = QStringLiteral("NULL::integer");
    // Without cancellations the sign of the discipline key is dropped, so -15 is written as 15;
    // with them the key is copied unchanged.
    const QString cid = Target.CopyCancellations ? QStringLiteral("sh_cid") : QStringLiteral("abs(sh_cid)");
    QString text = xp::format(QStringLiteral("COALESCE(coursename, ''), -1, NULL::integer, NULL::integer, %d, %s, roomid, gid1, "
                                             "period, day_of_week, %s"),
                              {Target.Variant, cid, state});
    if (MainMode())
        text += QStringLiteral(", extra_periods, teacherMid, part, is_webinar, pair_type_id, NULLIF(idcathedra, 0), retake");
    return text;
}

// The copy deletes all lessons of the target variant first, so a target that other data depends on
// is refused. The first query that finds a row decides the warning and ends the check; LIMIT 1 is
// enough because only existence counts.
bool TxpqdmSchedulingForm::CheckTargetVariantFree(qint32 Variant)
{
    const QString v = QString::number(Variant);
    const QString joined = QStringLiteral(" x JOIN ") + ScheduleTable +
                           QStringLiteral(" s ON s.sheid = x.sheid WHERE s.sh_var_id = ") + v + QStringLiteral(" LIMIT 1");
    const struct {
        QString sql;
        const char *warning;
    } checks[] = {
        {QStringLiteral("SELECT x.sheid FROM ") + GradesTable + joined,
         "По выбранному расписанию проставлены оценки. Сохранение невозможно."},
        {QStringLiteral("SELECT week_id FROM qdm_weeks WHERE ") + VariantKey + QStringLiteral(" = ") + v +
             QStringLiteral(" LIMIT 1"),
         "У выбранного расписания есть привязка к неделям. Сохранение невозможно."},
        {QStringLiteral("SELECT x.sheid FROM ") + HomeworkTable + joined,
         "По выбраннму расписанию есть домашние задания. Сохранение невозможно."},
        {QStringLiteral("SELECT x.sheid FROM ") + LessonTopicTable + joined,
         "По выбраннму расписанию есть тематическое планирование. Сохранение невозможно."},
    };
    for (const auto &c : checks) {
        QVariant found;
        dataModule().GetValueFromSQL(found, c.sql);
        if (!xp::varIsEmptyOrNull(found)) {
            ShowWarning(QString::fromUtf8(c.warning));
            return false;
        }
    }
    return true;
}

// Writes into the work table which periods a long lesson covers. A cell over several rows is one
// object shared by those nodes, and the periods are gathered by walking down while the object
// stays the same. For periods 3 and 4 with lessons 11 and 12 the statement sets ARRAY[3,4] where
// tid in (0,11,12).
void TxpqdmSchedulingForm::WriteExtraPeriods()
{
    // The leading 0 keeps the IN list valid when no cell adds a key.
    QString plain = QStringLiteral("0");
    QString extended;
    const int columns = Grid->GetColumnCount();
    // The first two columns are skipped; lesson cells are looked for from index 2 on.
    for (int c = 2; c < columns; ++c) {
        TcxTreeListColumn *column = Grid->Columns()[c];
        TxpCellInfoSheduling *above = nullptr;
        for (TcxTreeListNode *node = Grid->GetFirstNode(); node; node = node->GetNextSibling()) {
            TxpCellInfoSheduling *cell = GetCellInfo(node, column);
            // The guard notes the cell on every way out of the loop body, including each continue.
            // Without it the lower rows of a long cell would not be recognised and would write a
            // shorter list over the full one.
            const auto remember = qScopeGuard([&] { above = cell; });
            if (!cell)
                continue;
            if (cell->Hours <= 2) {
                for (const auto &l : cell->Lessons)
                    plain += u',' + QString::number(l->Tid);
                continue;
            }
            if (cell == above)
                continue;
            QString periods = QString::number(NodeInfo(node)->Period);
            for (TcxTreeListNode *next = node->GetNextSibling(); next && GetCellInfo(next, column) == cell;
                 next = next->GetNextSibling())
                periods += u',' + QString::number(NodeInfo(next)->Period);
            QString keys = QStringLiteral("0");
            for (const auto &l : cell->Lessons)
                keys += u',' + QString::number(l->Tid);
            extended += xp::format(QStringLiteral("update %s set extra_periods=ARRAY[%s]::integer[] where tid in (%s) ;\r\n"),
                                   {WorkTable, periods, keys});
        }
    }
    // The reset of ordinary lessons and the lists of the long ones go out in a single call, so a
    // lesson shortened to 2 hours loses the periods it had before.
    dataModule().ExecuteSQL(
        xp::format(QStringLiteral("update %s set extra_periods=null where tid in (%s); \r\n"), {WorkTable, plain}) + extended);
}

// Checks and locks come first, then the work table is prepared, then two SQL scripts run in one
// transaction: the first inserts lessons, the second, for the displayed variant only, deletes,
// updates and links them. A failure is rethrown with a text for the user, as a connection
// exception if the link was lost. Success releases the variant lock and may reload the grid.
void TxpqdmSchedulingForm::SaveSchedule(qint32 Displayed, const SaveTarget &Target, bool Reload)
{
    if (cxcbxScheduleVariants->currentIndex() < 0) {
        ShowWarning(QStringLiteral("Укажите вариант расписания!"));
        return;
    }
    // The work table holds the displayed variant, so a different choice in the combo box would
    // make it unclear what is being saved.
    if (qint32(GetSelectedKey(cxcbxScheduleVariants, 0)) != Displayed) {
        ShowWarning(QStringLiteral("Выбранный вариант расписания не соответствует отображаемому. Нажмите кнопку \"Обновить\"."));
        return;
    }
    const bool same = Target.Variant == Displayed;
    bool targetLocked = false;
    if (!same) {
        // The displayed variant is not locked here, only a different target. A refused lock
        // returns before the timer is stopped or anything is written, so there is nothing to clean
        // up.
        if (!dataModule().AddLock(VariantsTable, QStringLiteral("sh_var_id"), Target.Variant))
            return;
        targetLocked = true;
    }
    // The lock confirmation must not run on the connection inside the transaction.
    const bool timerWasActive = Timer1->isActive();
    Timer1->stop();
    std::unique_ptr<TxpFindIndicatorForm> busy;
    // Always, and before the reload: the busy form goes, the target is free.
    // Not from a destructor: a lock release that fails is reported.
    const auto cleanUp = [&] {
        if (busy) {
            busy->close();
            busy.reset();
        }
        // The timer runs again only if it ran before and the form still holds a lock to confirm.
        if (timerWasActive && LockId > 0)
            Timer1->start();
        // The flag is cleared before the release, because a release that throws inside the outer
        // try leads to a second call of this lambda, which must not try it again.
        if (targetLocked) {
            targetLocked = false;
            dataModule().RemoveLock(VariantsTable, QStringLiteral("sh_var_id"), Target.Variant);
        }
    };

    const QString target = QString::number(Target.Variant);
    const QString w = WorkTable;
    const QString t = ScheduleTable;
    const bool main = MainMode();
    try {
        // On the way through SaveDisplayedVariant the steps are already settled and the loop finds
        // none; for a copy into another variant this is the call that settles them.
        commitUndoHistory();
        WriteExtraPeriods();

        busy = std::make_unique<TxpFindIndicatorForm>(this);
        busy->setWindowTitle(QStringLiteral("Сохранение..."));
        busy->SetDetail(QStringLiteral("Идет сохранение данных"));
        busy->SetMax(5);
        busy->SetPosition(1);
        busy->show();
        // Lets the busy window paint itself before the database calls block the event loop.
        QCoreApplication::processEvents();

        try {
            // Inside the error box's frame: the scope's rollback has gone out
            // before the box tells the user.
            std::optional<TxpTransaction> transaction;
            QStringList first;
            if (!same) {
                // This runs before the transaction is opened, so a refusal only has to clean up
                // and leaves the target variant as it was.
                if (!CheckTargetVariantFree(Target.Variant)) {
                    cleanUp();
                    return;
                }
                // The target is emptied and refilled inside the same transaction, so a failing
                // INSERT brings its old lessons back. Work table rows without a discipline are not
                // copied.
                first << QStringLiteral("delete from ") + t + QStringLiteral(" where sh_var_id = ") + target + u';';
                first << QStringLiteral("insert into ") + t +
                             (main ? QStringLiteral(
                                         " (title, f_organizations, course_tema_detail_id, lesson_num, sh_var_id, CID, rid, "
                                         "gid, period, day_of_week, st_state_id, extra_periods, teacher_mid, xp_part, "
                                         "is_webinar, pair_type_id, idcathedra, retake)")
                                   : QStringLiteral(
                                         " (title, f_organizations, course_tema_detail_id, lesson_num, sh_var_id, CID, rid, "
                                         "gid, period, day_of_week, st_state_id)")) +
                             QStringLiteral(" select ") + BuildCopySelect(Target) + QStringLiteral(" from ") + w +
                             QStringLiteral(" where COALESCE(sh_cid, 0) <> 0;");
            } else if (main) {
                // Only rows with sheid 0, which have no timetable lesson yet, are inserted; the
                // others are handled by the update in the second script. A row needs a discipline
                // or a lesson type to count as a lesson. A period list that names just the
                // lesson's own period, such as ARRAY[3] for period 3, is stored as NULL.
                first << QStringLiteral("insert into ") + t +
                             QStringLiteral(
                                 " (title, f_organizations, course_tema_detail_id, lesson_num, sh_var_id, CID, rid, gid, "
                                 "period, extra_periods, day_of_week, teacher_mid, xp_part, st_state_id, pair_type_id, "
                                 "idcathedra, is_webinar, retake, hours) select COALESCE(title, ''), "
                                 "COALESCE(f_organizations, -1), course_tema_detail_id, lesson_num, ") +
                             target +
                             QStringLiteral(", sh_cid, roomid, gid1, period, CASE WHEN extra_periods = ARRAY[period] THEN NULL "
                                            "ELSE extra_periods END, day_of_week, teacherMid, part, CASE WHEN st_state_id > 0 "
                                            "THEN st_state_id ELSE NULL END, pair_type_id, NULLIF(idcathedra, 0), is_webinar, "
                                            "retake, hours from ") +
                             w +
                             QStringLiteral(" where sheid = 0 and (COALESCE(sh_cid, 0) <> 0 or COALESCE(pair_type_id, 0) <> 0);");
            } else {
                first << QStringLiteral("insert into ") + t +
                             QStringLiteral(
                                 " (title, f_organizations, course_tema_detail_id, lesson_num, sh_var_id, CID, rid, gid, "
                                 "period, day_of_week, st_state_id) select COALESCE(coursename, ''), -1, NULL, NULL, ") +
                             target +
                             QStringLiteral(", sh_cid, roomid, gid1, period, day_of_week, CASE WHEN st_state_id > 0 THEN "
                                            "st_state_id ELSE NULL END from ") +
                             w +
                             QStringLiteral(" where sheid = 0 and (COALESCE(sh_cid, 0) <> 0 or COALESCE(pair_type_id, 0) <> 0);");
            }

            QStringList second;
            if (same) {
                // These two conditions split the rows: a stored lesson with neither discipline nor
                // type is deleted, and one with either of them is updated. A row must not meet
                // both.
                const QString emptied =
                    QStringLiteral("sheid <> 0 AND COALESCE(sh_cid, 0) = 0 AND COALESCE(pair_type_id, 0) = 0");
                const QString kept = QStringLiteral("(COALESCE(w.sh_cid, 0) <> 0 OR COALESCE(w.pair_type_id, 0) <> 0)");
                second << QStringLiteral("delete from ") + t + QStringLiteral(" where sheid in (select sheid from ") + w +
                              QStringLiteral(" where ") + emptied + QStringLiteral(");");
                // Topics of a lesson with state 1 are dropped when its discipline or group
                // changes. This must come before the update below, which makes both sides equal
                // and would leave nothing to compare.
                second << QStringLiteral("delete from ") + LessonTopicTable + QStringLiteral(" m using ") + t +
                              QStringLiteral(" s, ") + w +
                              QStringLiteral(" w where m.sheid = s.sheid and w.sheid = s.sheid and w.st_state_id = 1 "
                                             "and (s.cid <> w.sh_cid or s.gid <> w.gid1);");
                // Writes each remaining stored lesson back by its sheid. Teachers, part, webinar
                // and retake are set in main mode only. A missing teacher list becomes an empty
                // array, and a state that is not positive becomes NULL.
                second << QStringLiteral("update ") + t +
                              QStringLiteral(
                                  " s set title = COALESCE(w.title, ''), f_organizations = COALESCE(w.f_organizations, -1), "
                                  "course_tema_detail_id = w.course_tema_detail_id, lesson_num = w.lesson_num, "
                                  "hours = w.hours, extra_periods = CASE WHEN w.extra_periods = ARRAY[w.period] THEN "
                                  "NULL ELSE w.extra_periods END, cid = w.sh_cid, period = w.period, rid = w.roomid, ") +
                              (main
                                   ? QStringLiteral("teacher_mid = COALESCE(w.teacherMid, ARRAY[]::integer[]), xp_part = w.part, "
                                                    "is_webinar = w.is_webinar, retake = w.retake, ")
                                   : QString()) +
                              QStringLiteral(
                                  "gid = w.gid1, day_of_week = w.day_of_week, st_state_id = CASE WHEN w.st_state_id > 0 "
                                  "THEN w.st_state_id ELSE NULL END, st_cancel_id = w.st_cancel_id, "
                                  "teacher_mid_before_replace = w.teacher_mid_before_replace, "
                                  "pair_type_id = w.pair_type_id, idcathedra = NULLIF(w.idcathedra, 0) from ") +
                              w + QStringLiteral(" w where s.sheid = w.sheid and w.sheid <> 0 and ") + kept + u';';
                // Null-safe: a lesson without a room or a lesson type finds its
                // row too, or the next save would insert it once more.
                second << QStringLiteral("update ") + w + QStringLiteral(" w set sheid = s.sheid from ") + t +
                              QStringLiteral(" s where w.sheid = 0 and ") + kept +
                              QStringLiteral(
                                  " and s.cid = w.sh_cid and s.period = w.period and s.rid IS NOT DISTINCT FROM w.roomid "
                                  "and s.gid = w.gid1 and s.day_of_week = w.day_of_week and s.sh_var_id = ") +
                              target + QStringLiteral(" and s.pair_type_id IS NOT DISTINCT FROM w.pair_type_id") +
                              (main ? QStringLiteral(" and s.teacher_mid IS NOT DISTINCT FROM w.teacherMID "
                                                     "and COALESCE(s.xp_part, 0) = COALESCE(w.part, 0)")
                                    : QString()) +
                              u';';
                // Outside the lesson pair mode there is no second half, so larger part numbers are
                // brought down to 1. It follows the linking of new rows, which still compares the
                // part with the work table.
                if (main && !xpApp().IsLessonPair)
                    second << QStringLiteral("update qdm_schedule set xp_part = 1 where sh_var_id = ") + target +
                                  QStringLiteral(" and xp_part > 1;");
                // Exam sheets belong to lessons of the main timetable only; the
                // lookup runs before the transaction opens.
                if (main) {
                    // The sheets to delete are looked up now and only their DELETE text joins the
                    // script. The commission statements stand last because they read the teachers
                    // that the update above has just written.
                    second << DeleteExamSheetsOfLessons(removedSheetLessonsDeletedHere());
                    second << SyncExamSheetCommissions();
                }
            }

            // From here on, leaving the scope without Commit rolls both scripts back. The optional
            // is declared earlier but filled only now, so the checks and lookups above run outside
            // the transaction.
            transaction.emplace(dataModule(), saveTexts());
            busy->StepBy(1);
            dataModule().ExecuteSQL(first.join(QStringLiteral("\r\n")));
            const QString text = second.join(QStringLiteral("\r\n")).trimmed();
            busy->StepBy(1);
            if (!text.isEmpty())
                dataModule().ExecuteSQL(text);
            // Until this line neither script is permanent; an exception from either one undoes
            // both.
            transaction->Commit();
        } catch (const Exception &e) {
            // The error box is not to stand behind the busy window.
            busy->close();
            ShowErrorReport(xp::format(QStringLiteral("Ошибка (%s): %s"), {e.className(), e.message()}));
            throw;
        } catch (const std::exception &e) {
            busy->close();
            ShowErrorReport(
                xp::format(QStringLiteral("Ошибка (%s): %s"), {QStringLiteral("Exception"), QString::fromUtf8(e.what())}));
            throw;
        }
    } catch (const std::exception &e) {
        try {
            // A second rollback in case the connection still has a transaction open. Its own
            // failure is swallowed so that the original error is the one reported.
            dataModule().ExecuteSQL(QStringLiteral("rollback;"), false);
        } catch (...) {
            // PostgreSQL only warns when no transaction is open.
        }
        // Runs before the new exception is thrown, so the busy window is gone and the target's
        // lock released when the caller shows its warning.
        cleanUp();
        const QString text = QStringLiteral("Ошибка при сохранении расписания:\r\n") + xp::exceptionMessage(e) +
                             QStringLiteral("\r\n") + QStringLiteral("Расписание не сохранено.");
        // The caller tells a lost connection from a refusal.
        if (dynamic_cast<const QdmDbClientConnectionException *>(&e) || dynamic_cast<const DisconnectedException *>(&e))
            throw QdmDbClientConnectionException(text);
        throw Exception(text);
    } catch (...) {
        // Something thrown that is not a std::exception gets the same clean-up and passes on
        // unchanged, without the user text.
        cleanUp();
        throw;
    }
    // On success this stands outside the try block, so a lock release that fails now is not
    // reported as a timetable that was not saved.
    cleanUp();

    OkButton->setEnabled(false);
    KeepErrorButtonLook = true;
    // Runs only after the commit, so a failed save keeps the noted lessons for the next attempt.
    // It reads the work table as this save left it and therefore precedes the reload.
    if (same)
        forgetRemovedSheetLessonsOfWorkTable();
    ReleaseVariantLock();
    if (Reload)
        LoadWeekGrid(true, QStringLiteral("0"));
}
