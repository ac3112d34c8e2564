// The lesson facts of the class journal's right part: marking an occurrence
// conducted with the copies of its plan, parts, homework and files, taking
// the mark back, the teacher's notes and the right part's own events.
#include "xpqdmJournalFormUnit.h"

#include "Clock.h"
#include "Exception.h"
#include "Field.h"
#include "Format.h"
#include "JournalFolders.h"
#include "LessonFactShared.h"
#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "StringList.h"
#include "Variants.h"
#include "cxTreeList.h"
#include "cxlogger.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QScopeGuard>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>

namespace {

// An attempt within this many milliseconds of the last message is refused silently: 400 ms later
// shows nothing, 501 ms later shows the text again.
constexpr qint64 kFactBlockMessageMs = 500;

} // namespace

// --- marking the lesson ----------------------------------------------------------------

void TxpqdmJournalForm::PassedColumnPropertiesChange()
{
    // The tick and FactID together choose the path: unticked removes the fact, ticked with FactID
    // 0 inserts one, ticked with a known FactID rebuilds that fact under the same id. FactID
    // therefore has to match the stored row before this runs.
    TcxTreeListNode *node = cxGridRightPart->GetFocusedNode();
    TqdmRigtPartJournalNodeInfo *info = RightPartInfo(node);
    if (!info)
        return;
    // The check box has written the row before it tells.
    const bool checked = VariantIsTrue(node->getValue(PassedColumn->GetItemIndex()));
    if (!checked)
        RemoveLessonFact(node, info);
    else if (info->FactID == 0)
        MarkLessonConducted(node, info);
    else
        RebuildLessonFact(node, info);
}

// Runs inside the catch blocks of the three methods that write a fact. Because a std::exception
// from the re-read ends here, the bare throw that follows in the caller still rethrows the first
// failure.
void TxpqdmJournalForm::RefreshAfterRollback(TcxTreeListNode *Node)
{
    // The row shows what is stored, not the tick of the failed attempt; a
    // failing re-read must not hide the failure that made it necessary.
    try {
        RefreshLessonFactRow(Node);
    } catch (const std::exception &e) {
        TLogSystem::GetLogger(QStringLiteral("forms"))->LogException(this, e, QStringLiteral("RefreshLessonFactRow"));
    }
}

// Inserts the fact, its parts and its homework in one transaction, copies the files after the
// commit, then reads the row back. An insert that yields no key is taken as a sign that the
// occurrence already has a fact.
void TxpqdmJournalForm::MarkLessonConducted(TcxTreeListNode *Node, TqdmRigtPartJournalNodeInfo *Info)
{
    TxpDataModule &dm = dataModule();
    // The plan check depends on the check box. When it finds no plan rows, the tick is taken back
    // and the method leaves before anything is written.
    if (cbCheckThemPlan->isChecked()) {
        const int plans = VarToIntDef(
            [&] {
                QVariant v;
                dm.GetValueFromSQL(v, xp::format(QStringLiteral("SELECT count(*) as val FROM qdm_schedule_modules "
                                                                "WHERE sheid =%0:d and week_id=%1:d"),
                                                 {Info->Sheid, Info->WeekId}));
                return v;
            }(),
            0);
        if (plans == 0) {
            Node->setValue(PassedColumn->GetItemIndex(), false);
            cxGridRightPart->update();
            program_messages::Information(
                QStringLiteral("Для данного занятия не отработана взаимосвязь с тематическим планом"));
            return;
        }
    }
    // Declared outside the try so that it outlives the transaction: the warning further down opens
    // after tx is destroyed, and no transaction waits for the user to close it.
    qint32 existing = -1;
    try {
        TxpTransaction tx(dm, lesson_facts::TransactionTexts());
        QVariant key;
        dm.GetValueFromSQLDef(key, lesson_facts::InsertSQL(Info->Sheid, Info->WeekId), -1);
        qint32 factId = VarToIntDef(key, -1);
        // With fact 57 already stored for sheid 12 and week 3, the insert gives -1, the select
        // finds 57, Commit is skipped and the method ends with the warning. If the select finds
        // nothing either, the throw goes through the same rollback path as an SQL error.
        if (factId < 1) {
            QVariant found;
            dm.GetValueFromSQLDef(found,
                                  xp::format(QStringLiteral("SELECT nsmf.sh_mod_fact_id FROM qdm_sh_module_fact nsmf "
                                                            "WHERE nsmf.week_id = %1:d AND nsmf.sheid = %0:d "),
                                             {Info->Sheid, Info->WeekId}),
                                  -1);
            existing = VarToIntDef(found, -1);
            if (existing < 1)
                throw Exception(QStringLiteral("Не удалось найти уже проведенное занятие."));
            // Another client was first: its fact stands, ours is rolled back.
            Info->FactID = existing;
        } else {
            Info->FactID = factId;
            Node->setValue(RecordIDColumn->GetItemIndex(), factId);
            // The parts are written with factId, so the fact insert has to come first.
            dm.ExecuteSQL(lesson_facts::PartsSQL(Info->Sheid, Info->WeekId, factId, true));
            QVariant hw;
            dm.GetValueFromSQL(hw, lesson_facts::HomeworkFactInsertSQL(Info->Sheid, Info->WeekId));
            // The learners' task copies below are built from this id, so the homework insert has
            // to precede them. A null key becomes 0.
            Info->HomeworkFactID = VarToIntDef(hw, 0);
            dm.ExecuteSQL(lesson_facts::LearnerTasksCopySQL(Info->HomeworkFactID, Info->Sheid, Info->WeekId));
            tx.Commit();
        }
    } catch (...) {
        // By the time a handler runs, the unwinding has destroyed tx, so the re-read happens
        // outside the failed transaction.
        RefreshAfterRollback(Node);
        throw;
    }
    if (existing > 0) {
        program_messages::Warning(QStringLiteral("Занятие уже проведено"));
        return;
    }
    Node->setValue(PassedColumn->GetItemIndex(), true);
    try {
        // Files are copied after the commit because they are no part of the transaction. A failed
        // copy is logged, and the stored fact and its tick stay.
        CopyLessonFilesToFact();
    } catch (const std::exception &e) {
        TLogSystem::GetLogger(QStringLiteral("forms"))->LogException(this, e, QStringLiteral("CopyFileToFact"));
    }
    RefreshLessonFactRow(Node);
    cxGridRightPart->update();
}

// Replaces the contents of an existing fact but keeps its sh_mod_fact_id, so RecordIDColumn and
// Info->FactID remain valid. The database part is one transaction; the file folders follow after
// the commit.
void TxpqdmJournalForm::RebuildLessonFact(TcxTreeListNode *Node, TqdmRigtPartJournalNodeInfo *Info)
{
    TxpDataModule &dm = dataModule();
    try {
        TxpTransaction tx(dm, lesson_facts::TransactionTexts());
        // The old parts are deleted ahead of the insert in the same call; inserting first would
        // let the delete take the new parts too.
        dm.ExecuteSQL(lesson_facts::FactPartsDeleteSQL(Info->FactID)
                      + lesson_facts::PartsSQL(Info->Sheid, Info->WeekId, Info->FactID, false));
        dm.ExecuteSQL(lesson_facts::UpdateSQL(Info->Sheid, Info->WeekId, Info->FactID));
        dm.ExecuteSQL(lesson_facts::LearnerTasksDeleteSQL(Info->Sheid, Info->WeekId));
        // The insert and select lists match by position, so a column added to one must be added at
        // the same place in the other. The insert returns no id; Info->HomeworkFactID gets its new
        // value from RefreshLessonFactRow at the end.
        dm.ExecuteSQL(lesson_facts::HomeworkFactDeleteSQL(Info->Sheid, Info->WeekId)
                      + xp::format(QStringLiteral("\r\nINSERT INTO qdm_homework_fact(gid, text, sheid, week_id, teacher_mid, "
                                                "deadline, work_hours, questionset)\r\nSELECT gid, text, sheid, week_id, "
                                                "teacher_mid, deadline, work_hours, questionset\r\nFROM qdm_homework\r\n"
                                                "WHERE sheid = %0:d AND week_id = %1:d; "),
                                 {Info->Sheid, Info->WeekId}));
        tx.Commit();
    } catch (...) {
        RefreshAfterRollback(Node);
        throw;
    }
    Node->setValue(PassedColumn->GetItemIndex(), true);
    // Copying adds files and removes none, so the folders are emptied first. Otherwise a file
    // since dropped from the plan would stay with the fact.
    DeleteLessonFactFiles();
    CopyLessonFilesToFact();
    RefreshLessonFactRow(Node);
    cxGridRightPart->update();
}

void TxpqdmJournalForm::RemoveLessonFact(TcxTreeListNode *Node, TqdmRigtPartJournalNodeInfo *Info)
{
    // One batch: a fact gone without its homework would give the next tick a
    // second fact homework for the occurrence.
    try {
        // The statements are built from the ids in Info, which is why the fields are zeroed after
        // the batch and not before it.
        TxpTransaction::RunBatch(
            dataModule(),
            {QStringLiteral("delete from qdm_sh_module_fact where sh_mod_fact_id = ") + QString::number(Info->FactID)
                 + u';',
             QStringLiteral("delete from qdm_homework_fact where hwid =") + QString::number(Info->HomeworkFactID) + u';',
             QStringLiteral("delete from qdm_homework_student where type=4 and hwid =")
                 + QString::number(Info->HomeworkFactID) + u';'},
            lesson_facts::TransactionTexts(), QString());
    } catch (...) {
        RefreshAfterRollback(Node);
        throw;
    }
    // FactID 0 sends the next tick to MarkLessonConducted instead of RebuildLessonFact.
    Info->FactID = 0;
    Info->EventType = 0;
    Info->HomeworkFactID = 0;
    Info->ModuleID = 0;
    Node->setValue(ShModFactColumn->GetItemIndex(), QString());
    Node->setValue(HWColumn->GetItemIndex(), QString());
    Node->setValue(TeacherCommentColumn->GetItemIndex(), QString());
    Node->setValue(RecordIDColumn->GetItemIndex(), QVariant());
    // The files go after the batch has succeeded; a failure there rethrows earlier and leaves them
    // in place.
    DeleteLessonFactFiles();
    Node->setValue(PassedColumn->GetItemIndex(), false);
    cxGridRightPart->update();
}

// Reads one occurrence back and writes the node's cells and its info object together, so that what
// is shown and what later handlers decide on agree. An empty result leaves both as they were.
void TxpqdmJournalForm::RefreshLessonFactRow(TcxTreeListNode *Node)
{
    TqdmRigtPartJournalNodeInfo *info = RightPartInfo(Node);
    if (!info)
        return;
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(lesson_facts::RowSQL(info->Sheid, info->WeekId));
    if (!q->IsEmpty()) {
        q->First();
        const qint32 factId = xp::fieldInt(*q, "sh_mod_fact_id");
        Node->setValue(RecordIDColumn->GetItemIndex(), factId);
        Node->setValue(PassedColumn->GetItemIndex(), xp::fieldInt(*q, "Passed") == 1);
        Node->setValue(ShModFactColumn->GetItemIndex(), xp::fieldText(*q, "FactTheme"));
        Node->setValue(HWColumn->GetItemIndex(), xp::fieldText(*q, "hw_text"));
        Node->setValue(TeacherCommentColumn->GetItemIndex(), xp::fieldText(*q, "teacher_comments"));
        Node->setValue(EvTypeColumn->GetItemIndex(), xp::fieldText(*q, "typename"));
        // These ids steer later work: FactID picks the branch of the next tick or note, and
        // HomeworkFactID names the homework that RemoveLessonFact deletes.
        info->FactID = factId;
        info->EventType = xp::fieldInt(*q, "event_type");
        info->ModuleID = xp::fieldInt(*q, "module_id");
        info->HomeworkFactID = xp::fieldInt(*q, "homefactid");
        info->LessonNumber = xp::fieldInt(*q, "lesson_number");
    }
    cxGridRightPart->update();
}

// --- files of the fact -----------------------------------------------------------------

namespace {

// Copies each listed name from one server folder to the same name in another, so "x.doc" goes from
// From\x.doc to To\x.doc. Blank names are skipped because they would give a path with no file in
// it. An empty listing copies nothing.
void copyFolder(const QString &From, const QString &To)
{
    TStringList names;
    dataModule().ListServerFolders({From}, names);
    for (int i = 0; i < names.Count(); ++i)
        if (!names.Strings(i).trimmed().isEmpty())
            dataModule().qdmConnection()->CopyServerFile(From + u'\\' + names.Strings(i), To + u'\\' + names.Strings(i));
}

} // namespace

// Walks the top-level rows of the grade grid and keeps the positive keys. The result decides whose
// homework folders are copied or emptied; learners without a row in the grid are left alone.
QList<qint32> TxpqdmJournalForm::GradeGridLearners() const
{
    QList<qint32> mids;
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
        if (const TqdmJournalNodeInfo *info = NodeInfo(n); info && info->Key > 0)
            mids << info->Key;
    return mids;
}

void TxpqdmJournalForm::CopyLessonFilesToFact()
{
    // The occurrence comes from the focused row, not from a parameter, so a caller working on a
    // given node must have that node focused.
    const TqdmRigtPartJournalNodeInfo *info = RightPartInfo(cxGridRightPart->GetFocusedNode());
    if (!info)
        return;
    using namespace journal_folders;
    copyFolder(Homework(info->Sheid, info->WeekId), HomeworkFact(info->Sheid, info->WeekId));
    for (qint32 mid : GradeGridLearners())
        copyFolder(HomeworkStudent(mid, info->Sheid, info->WeekId), HomeworkStudentFact(mid, info->Sheid, info->WeekId));
    // Planner files and lesson detail files share one target folder. A name present in both has a
    // single target path, with the lesson detail copied second.
    copyFolder(Planner(info->Sheid, info->WeekId), FactFiles(info->Sheid, info->WeekId));
    copyFolder(JournalLessonDetail(info->Sheid, info->WeekId), FactFiles(info->Sheid, info->WeekId));
}

void TxpqdmJournalForm::DeleteLessonFactFiles()
{
    // Empties the same three kinds of folder that CopyLessonFilesToFact fills, again for the
    // focused row. The source folders are not touched, so the copies can be made again.
    const TqdmRigtPartJournalNodeInfo *info = RightPartInfo(cxGridRightPart->GetFocusedNode());
    if (!info)
        return;
    using namespace journal_folders;
    dataModule().DeleteServerFolderFiles(HomeworkFact(info->Sheid, info->WeekId));
    for (qint32 mid : GradeGridLearners())
        dataModule().DeleteServerFolderFiles(HomeworkStudentFact(mid, info->Sheid, info->WeekId));
    dataModule().DeleteServerFolderFiles(FactFiles(info->Sheid, info->WeekId));
}

// --- editing and the notes -------------------------------------------------------------

void TxpqdmJournalForm::cxGridRightPartEditing(TcxTreeListColumn *Column, bool &Allow)
{
    TcxTreeListNode *node = cxGridRightPart->GetFocusedNode();
    const TqdmRigtPartJournalNodeInfo *info = RightPartInfo(node);
    // The tick can be edited on any editable row, the note just while the row is ticked. The test
    // of info stands before node->getValue, so a row without info never reaches that call.
    Allow = cxGridRightPart->hasFocus() && info && info->Editable && !ReadOnly && !FLockedByOthers
            && (Column == PassedColumn
                || (Column == TeacherCommentColumn && VariantIsTrue(node->getValue(PassedColumn->GetItemIndex()))));
    // A negative FGradeBlockDays switches the limit off. With a server date of 10 May and 3 days,
    // a lesson on 13 May can be edited and one on 14 May is refused; with 0 days, lessons after
    // the server date are refused.
    if (Allow && FGradeBlockDays >= 0 && info->LessonDate > FServerDate.addDays(FGradeBlockDays)) {
        Allow = false;
        const qint64 tick = xp::tickCount();
        if (tick - FBlockMessageTick > kFactBlockMessageMs) {
            program_messages::Information(QStringLiteral("Изменение на дату занятия заблокировано"));
            FBlockMessageTick = tick;
        }
    }
}

void TxpqdmJournalForm::cxGridRightPartEditValueChanged(TcxTreeListColumn *Column)
{
    // Ticks are handled by PassedColumnPropertiesChange; this handler stores notes.
    if (Column != TeacherCommentColumn)
        return;
    TcxTreeListNode *node = cxGridRightPart->GetFocusedNode();
    TqdmRigtPartJournalNodeInfo *info = RightPartInfo(node);
    if (!info)
        return;
    const QString text = node->getValue(TeacherCommentColumn->GetItemIndex()).toString();
    // A note on a row without a fact creates one, filled with the planned type, module, work count
    // and homework. An empty note creates nothing.
    if (info->FactID == 0) {
        if (text.isEmpty())
            return;
        // The new fact's key goes to the row, so that the next note updates it.
        QVariant key;
        // The joined values follow the order of the column list, and text passes through
        // SqlStringLiteral so that quotes in a note do not end the literal.
        dataModule().GetValueFromSQL(
            key, QStringLiteral("insert into qdm_sh_module_fact(SHEID, week_id, event_type, module_id, work_count, "
                                "hw_text, teacher_comments)\r\nvalues(")
                     + QStringList{QString::number(info->Sheid), QString::number(info->WeekId),
                                   IntToSqlOrNull(info->PlanEventType), IntToSqlOrNull(info->PlanModuleID),
                                   IntToSqlOrNull(info->WorkCount), SqlStringLiteral(info->PlanHomework),
                                   SqlStringLiteral(text)}
                           .join(QStringLiteral(", "))
                     + QStringLiteral(") returning sh_mod_fact_id"));
        info->FactID = VarToIntDef(key, 0);
        node->setValue(RecordIDColumn->GetItemIndex(), info->FactID);
        return;
    }
    // Clearing a note stores null and keeps the fact row.
    dataModule().ExecuteSQL(QStringLiteral("update qdm_sh_module_fact set teacher_comments = ")
                        + (text.isEmpty() ? QStringLiteral("null") : SqlStringLiteral(text))
                        + QStringLiteral(" where sh_mod_fact_id = ") + QString::number(info->FactID) + u';');
}

// --- the right part's own events -------------------------------------------------------

void TxpqdmJournalForm::cxGridRightPartFocusedNodeChanged(TcxTreeListNode *, TcxTreeListNode *Node)
{
    const TqdmRigtPartJournalNodeInfo *info = RightPartInfo(Node);
    if (!info)
        return;
    // Several grade columns may belong to one occurrence. If the focused one already does, it
    // stays, instead of jumping to the first match.
    if (const TColumnInfo *current = GetColumnInfo(Grid->GetFocusedColumn());
        current && current->Sheid == info->Sheid && current->Instance == info->WeekId)
        return;
    for (int i = 0; i < Grid->GetColumnCount(); ++i) {
        TcxTreeListColumn *c = Grid->Columns().GetColumn(i);
        const TColumnInfo *ci = GetColumnInfo(c);
        // Hidden columns and those in bands 0 and 1 are passed over; the first remaining column
        // with the same Sheid and week takes the focus.
        if (!ci || !c->IsVisible() || !c->Band() || c->Band()->Index() <= 1 || ci->Sheid != info->Sheid
            || ci->Instance != info->WeekId)
            continue;
        // The flag is up while SetFocusedColumn runs, so handlers it triggers can tell this move
        // from the user's. The guard lowers it on an exception as well.
        FSyncingFocus = true;
        const auto done = qScopeGuard([this] { FSyncingFocus = false; });
        Grid->SetFocusedColumn(c);
        return;
    }
}

void TxpqdmJournalForm::cxGridRightPartDeletion(TcxTreeListNode *Node)
{
    if (!Node)
        return;
    // Each node owns its info object, which is freed here. Clearing the data pointer afterwards
    // keeps later calls for this node from reaching freed memory.
    delete RightPartInfo(Node);
    Node->setData(nullptr);
}

void TxpqdmJournalForm::cxGridRightPartLoaded()
{
    // The other handlers use these pointers without a null check, so this must run before them.
    // Columns are found by text, so renaming one in the grid has to be repeated here.
    auto byName = [this](const char *name) { return cxGridRightPart->ColumnByName(QString::fromLatin1(name)); };
    PassedColumn = byName("PassedColumn");
    GroupNameColumn = byName("GroupNameColumn");
    EvTypeColumn = byName("EvTypeColumn");
    EvDateColumn = byName("EvDateColumn");
    ShModFactColumn = byName("ShModFactColumn");
    HWColumn = byName("HWColumn");
    TeacherCommentColumn = byName("TeacherCommentColumn");
    RecordIDColumn = byName("RecordIDColumn");
    EvTypeColumnIndex = byName("EvTypeColumnIndex");
}

void TxpqdmJournalForm::cxGridRightPartMouseMove(Qt::KeyboardModifiers, int X, int Y)
{
    const TqdmRigtPartJournalNodeInfo *info = RightPartInfo(cxGridRightPart->GetNodeAt(X, Y));
    if (!info || info->HolidayName.isEmpty()) {
        // Deleting null does nothing, so moving over ordinary rows is harmless. The creation test
        // below relies on the pointer reading null once the label is gone, as a QPointer does.
        delete FHolidayHint.data();
        return;
    }
    if (!FHolidayHint) {
        FHolidayHint = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
        FHolidayHint->setObjectName(QStringLiteral("HolidayHint"));
        FHolidayHint->setWordWrap(true);
        FHolidayHint->setMaximumWidth(300);
        FHolidayHint->setMargin(3);
    }
    // Mouse moves come in quick succession, so the label is laid out again just when the holiday
    // name differs.
    if (FHolidayHint->text() != info->HolidayName) {
        FHolidayHint->setText(info->HolidayName);
        FHolidayHint->adjustSize();
    }
    // The offset keeps the label clear of the cursor: a pointer at (100, 40) in the grid puts it
    // at (112, 56) before the conversion to screen coordinates.
    FHolidayHint->move(cxGridRightPart->mapToGlobal(QPoint(X + 12, Y + 16)));
    FHolidayHint->show();
}
