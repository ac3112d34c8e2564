// The group term editor's save: the changed rows of the work table into the
// timetable, by row, in one transaction; the error check of the group and
// the questions about unsaved changes.

#include "xpSchedulingGroupFormUnit.h"
#include "ModuleSql.h"
#include "xpqdmSchedulingFormUnit.h"

#include "timetable_setup/xpqdmSchedulingErrorsFormUnit.h"

#include "BufDataset.h"
#include "Field.h"
#include "Format.h"
#include "Exception.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpScheduleIds.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QScopeGuard>

#include <set>

namespace {

// Produces the vector type groupJoin takes, so ids read from text and ids collected from rows are
// joined the same way.
std::vector<qint32> groupIntList(const QString &Csv)
{
    const QList<int> ids = xp::CsvInts(Csv);
    return std::vector<qint32>(ids.begin(), ids.end());
}

// Ids 4, 7 and 9 become "4,7,9". An empty list gives Empty, so the caller chooses between no text
// at all, which it can test with isEmpty, and a 0 that keeps an SQL "in (...)" list valid.
QString groupJoin(const std::vector<qint32> &Ids, const QString &Empty = QString())
{
    if (Ids.empty())
        return Empty;
    QStringList parts;
    for (qint32 id : Ids)
        parts << QString::number(id);
    return parts.join(u',');
}

// The columns of a timetable row from a work-table row t.
const char *const LessonValues =
    "t.sh_var_id, coalesce(t.title, ''), t.sh_cid, t.roomid, t.gid1, t.part, coalesce(t.teacherMid, ARRAY[]::integer[]), "
    "t.period, t.extra_periods, t.hours, t.day_of_week, CASE WHEN t.st_state_id > 0 THEN t.st_state_id END, t.pair_type_id, "
    "nullif(t.idcathedra, 0), t.is_webinar, t.st_cancel_id, t.teacher_mid_before_replace, coalesce(t.f_organizations, -1), "
    "coalesce(t.course_tema_detail_id, 0), t.lesson_num, t.retake";

} // namespace

// Brings hours and extra periods in the work table into line with the grid cells, as one script.
// Lessons of 1 or 2 hours keep their length and lose their extra periods. A lesson of another
// length takes both from its cell: a cell of 4 hours with extra periods 7 and 8 writes hours=4 and
// those of the two ids found in periods.
void TxpSchedulingGroupForm::NormaliseHours()
{
    std::vector<qint32> h2, h1;
    QString script;
    for (const auto &cell : Cells) {
        if (cell->ActiveLessonCount() == 0)
            continue;
        for (int i = 0; i < cell->LessonCount(); ++i) {
            const TLessonData *l = cell->GetLesson(i);
            if (l->Hours == 2)
                h2.push_back(l->Tid);
            else if (l->Hours == 1)
                h1.push_back(l->Tid);
            else
                script += xp::format(QStringLiteral("update SchedulingT set hours=%2:d, \r\n extra_periods=(select "
                                                    "array_agg(lid) from periods where lid in (%1:s)) \r\nwhere tid = %0:d; \r\n"),
                                     {l->Tid, groupJoin(cell->ExtraPeriods, QStringLiteral("0")), cell->Hours});
        }
    }
    // Runs after the per-lesson updates, so extra periods they have just given a row of 2 hours or
    // fewer are cleared again. The leading 0 in the two lists below keeps "in (...)" valid when no
    // lesson was collected.
    script += QStringLiteral("update SchedulingT set extra_periods=null where hours<=2; ");
    script += QStringLiteral("update SchedulingT set hours=2, extra_periods=null where tid in (0")
              + (h2.empty() ? QString() : QStringLiteral(",") + groupJoin(h2)) + QStringLiteral("); ");
    script += QStringLiteral("update SchedulingT set hours=1, extra_periods=null where tid in (0")
              + (h1.empty() ? QString() : QStringLiteral(",") + groupJoin(h1)) + QStringLiteral("); ");
    dataModule().ExecuteSQL(script);
}

// With "12,15,20" in RemovedSheetLessons and just 15 present in the deleted column, the result is
// "15". An empty list returns before the query, since "IN ()" is a syntax error in PostgreSQL.
QString TxpSchedulingGroupForm::removedSheetsDeletedHere() const
{
    const QString list = groupJoin(groupIntList(RemovedSheetLessons()));
    if (list.isEmpty())
        return QString();
    // Only the lessons this save deletes take their exam sheets along.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT DISTINCT deleted FROM SchedulingT WHERE deleted IN (") + list + QStringLiteral(") ORDER BY 1"));
    std::vector<qint32> keys;
    for (q->First(); !q->Eof(); q->Next())
        keys.push_back(q->FieldByName(QStringLiteral("deleted"))->AsInteger());
    return groupJoin(keys);
}

// Returns true once the transaction is committed and false after an error has been reported.
// NormaliseHours goes first because the statements below read hours and extra_periods from
// SchedulingT; it stands outside the try, so its exceptions reach the caller.
bool TxpSchedulingGroupForm::SaveSchedule()
{
    auto busy = std::make_unique<TxpFindIndicatorForm>(this);
    busy->setWindowTitle(QStringLiteral("Сохранение..."));
    busy->SetTitle(QStringLiteral("Идет сохранение данных"));
    busy->SetMax(10);
    busy->SetPosition(1);
    busy->show();
    // Closes the progress window on the way out, also when NormaliseHours throws. The catch block
    // may have dropped the window already, hence the null test.
    const auto done = qScopeGuard([&busy] {
        if (busy) {
            busy->close();
            busy.reset();
        }
    });
    NormaliseHours();
    busy->StepBy(1);
    const QString values = QString::fromLatin1(LessonValues);
    try {
        const QString sheets = DeleteExamSheetsOfLessons(removedSheetsDeletedHere());
        TxpTransaction transaction(dataModule());
        busy->StepBy(1);
        // The column list must match LessonValues position by position, and so must the list of
        // the insert below: a new column needs the same place in all three. A stored row (sheid
        // above 0) is written if it is edited, not deleted, and has a course or a pair type; null
        // and 0 both count as none.
        dataModule().ExecuteSQL(
            QStringLiteral("UPDATE qdm_schedule sh SET (sh_var_id, title, cid, rid, gid, xp_part, teacher_mid, period, "
                           "extra_periods, hours, day_of_week, st_state_id, pair_type_id, idcathedra, is_webinar, "
                           "st_cancel_id, teacher_mid_before_replace, f_organizations, course_tema_detail_id, lesson_num, "
                           "retake) = (")
            + values
            + QStringLiteral(") FROM SchedulingT t WHERE sh.sheid = t.sheid AND t.sheid > 0 AND t.IsEdited = 1 AND "
                             "t.deleted IS NULL AND (coalesce(t.sh_cid, 0) <> 0 OR coalesce(t.pair_type_id, 0) <> 0);"));
        busy->StepBy(1);
        // Each new row gets its key first, so that the keys go back by row.
        dataModule().ExecuteSQL(
            QStringLiteral("DROP TABLE IF EXISTS pg_temp.tmp_group_new_keys; "
                           "CREATE TEMPORARY TABLE tmp_group_new_keys AS SELECT t.tid, nextval('qdm_schedule_sheid_seq')::integer "
                           "AS sheid FROM SchedulingT t WHERE t.sheid = -1 AND (coalesce(t.sh_cid, 0) <> 0 OR "
                           "coalesce(t.pair_type_id, 0) <> 0);\r\n"
                           "DELETE FROM qdm_schedule WHERE sheid IN (SELECT deleted FROM SchedulingT WHERE deleted > 0);\r\n"
                           "INSERT INTO qdm_schedule (sheid, sh_var_id, title, cid, rid, gid, xp_part, teacher_mid, period, "
                           "extra_periods, hours, day_of_week, st_state_id, pair_type_id, idcathedra, is_webinar, st_cancel_id, "
                           "teacher_mid_before_replace, f_organizations, course_tema_detail_id, lesson_num, retake) "
                           "SELECT k.sheid, ")
            + values + QStringLiteral(" FROM SchedulingT t JOIN tmp_group_new_keys k ON k.tid = t.tid;"));
        busy->StepBy(2);
        // New rows carry sheid -1 until here. If tid 5 drew key 101 and tid 9 drew 102, the rows
        // were inserted under those numbers, and the same numbers now go back by tid, so the next
        // save updates these rows instead of inserting them again.
        QString script = QStringLiteral("UPDATE SchedulingT t SET sheid = k.sheid FROM tmp_group_new_keys k WHERE k.tid = t.tid;\r\n");
        script += sheets;
        script += SyncExamSheetCommissions();
        dataModule().ExecuteSQL(script);
        busy->StepBy(2);
        transaction.Commit();
    } catch (const std::exception &e) {
        busy.reset();
        ShowErrorReport(QStringLiteral("Ошибка при сохранении расписания:\r\n") + xp::exceptionMessage(e)
                        + QStringLiteral("\r\n") + QStringLiteral("Расписание не сохранено."));
        // The edits stay in the work table, unsaved.
        return false;
    }
    // HasUnsavedChanges reads the enabled state of this button, so it is disabled only after the
    // commit.
    OkButton->setEnabled(false);
    return true;
}

// The list of removed sheets is emptied only after a successful save; after a failure it is still
// there for the next attempt.
bool TxpSchedulingGroupForm::SaveGroupTimetable()
{
    if (!SaveSchedule())
        return false;
    RemovedSheetLessons().clear();
    return true;
}

void TxpSchedulingGroupForm::OkButtonClick()
{
    if (!SaveGroupTimetable())
        return;
    SkipErrorButtonReset = true;
    LoadGrid();
    CheckErrors(false, -1);
    ErrorButton->setEnabled(true);
}

// In Qt isHidden is true for a button hidden explicitly, not for one whose window is merely not
// shown yet. A form with its save button hidden therefore reports no changes.
bool TxpSchedulingGroupForm::HasUnsavedChanges() const
{
    return OkButton->isEnabled() && !OkButton->isHidden();
}

// True tells the caller to go on: nothing to save, saved, or changes declined. False means
// cancelled or a failed save. "No" just disables the save button, so the question is not repeated;
// the work table is not restored here.
bool TxpSchedulingGroupForm::askToSave(bool WithCancel)
{
    if (!HasUnsavedChanges())
        return true;
    if (WithCancel) {
        const TModalResult answer = ConfirmYesNoCancel(QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
        if (answer == mrYes)
            return SaveGroupTimetable();
        if (answer == mrNo) {
            OkButton->setEnabled(false);
            return true;
        }
        return false;
    }
    if (ConfirmYesNo(QStringLiteral("Есть несохраненные данные. Сохранить изменения?")))
        return SaveGroupTimetable();
    OkButton->setEnabled(false);
    return true;
}

// --- checks

int TxpSchedulingGroupForm::CheckErrors(bool Show, qint32 MinSheid)
{
    // The result codes are read by ErrorButtonClick: 0 no errors, 1 errors found, 2 no term, 3 no
    // group. The term is tested first, so with neither loaded the answer is 2.
    if (LoadedTermId <= 0)
        return 2;
    if (LoadedGroupId <= 0)
        return 3;
    TxpqdmSchedulingErrorsForm errors(this);
    if (MinSheid > 0)
        errors.NewLessonThreshold = MinSheid;
    if (!errors.CheckGroup(LoadedGroupId, LoadedTermId))
        return 0;
    if (Show) {
        errors.ShowModal();
        if (errors.ChosenLessonId > 0)
            FocusLesson(errors.ChosenLessonId);
    }
    return 1;
}

void TxpSchedulingGroupForm::ErrorButtonClick()
{
    // Answering "No" goes on to the check and leaves the save button enabled. A failed save stops
    // here, its error already shown by SaveSchedule. Code 1 gets no message below because
    // CheckErrors has shown the error window itself.
    if (HasUnsavedChanges() && ConfirmYesNo(QStringLiteral("Есть несохраненные данные. Сохранить изменения?"))
        && !SaveGroupTimetable())
        return;
    const int r = CheckErrors(true, FirstLoadMaxSheid);
    ErrorButton->setEnabled(true);
    if (r == 0)
        ShowInformation(QStringLiteral("Ошибок не обнаружено."));
    else if (r == 2)
        ShowWarning(QStringLiteral("Выберите учебный период."));
    else if (r == 3)
        ShowWarning(QStringLiteral("Выберите группу."));
}

// Scans the top-level rows downwards and focuses the row of the first week cell that holds the
// lesson. If none does, the focus stays where it was.
void TxpSchedulingGroupForm::FocusLesson(qint32 Sheid)
{
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
        for (int i = 0; i < Grid->GetColumnCount(); ++i) {
            TcxTreeListColumn *c = Grid->Columns()[i];
            if (!IsWeekColumn(c))
                continue;
            if (TxpCellInfoGroup *cell = GetCellInfo(n, c); cell && cell->HasSheid(Sheid)) {
                Grid->SetFocusedNode(n);
                return;
            }
        }
}
