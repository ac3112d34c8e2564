// The grades, the lesson facts and the editors the stream journal opens:
// typed and menu grades saved one cell at a time, "Проведён" with the fact
// copied from the plan or taken back, the teacher's notes, the plan topic
// and homework opened from the lesson headers and the fact editors from the
// fact rows.
#include "StreamJournalFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "Field.h"
#include "Format.h"
#include "HomeWorkEditFormUnit.h"
#include "HomeworkShared.h"
#include "JournalDisplay.h"
#include "JournalFolders.h"
#include "LessonFactShared.h"
#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "StringList.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "cxlogger.h"
#include "cxeditors.h"
#include "cxtreeeditors.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"
#include "xpqdmHomeWorkFactEditFormUnit.h"
#include "xpqdmTemaPlannerEditFormUnit.h"

#include <QAction>
#include <QByteArray>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QVariant>

#include <exception>
#include <functional>
#include <memory>

namespace {

// The shortest gap in milliseconds between two messages about a locked date. With one shown at
// tick 10000, a refusal at 10400 is silent and one at 10501 speaks again.
constexpr qint64 kBlockMessageMs = 500;

// Gives 0 when there is no user information, so callers can put the result into SQL without a
// check.
qint32 currentUser()
{
    TxpUserInfo *u = xpApp().GetUserInfo();
    return u ? u->Mid : 0;
}

// Ends the new fact's transaction when another client's fact exists.
struct TFactTaken
{
};

// A missing node or column counts as not ticked, which lets callers pass a lookup result straight
// in.
bool cellTicked(const TcxTreeListNode *Node, const TcxTreeListColumn *Column)
{
    return Node && Column && VariantIsTrue(Node->getValue(Column->GetItemIndex()));
}

// Holds back a close of the journal while it waits for a modeless editor:
// the editor is asked to close instead, and the journal closes once the
// wait is over and the stack has unwound.
class TCloseWhileWaiting : public QObject
{
public:
    // The filter is installed for the lifetime of this object, so the object must live exactly as
    // long as the wait does.
    TCloseWhileWaiting(QWidget *Journal, std::function<void()> OnClose)
        : m_journal(Journal), m_onClose(std::move(OnClose))
    {
        m_journal->installEventFilter(this);
    }
    ~TCloseWhileWaiting() override
    {
        // The journal can be destroyed during the wait; the QPointer is then null and there is
        // nothing to detach from.
        if (m_journal)
            m_journal->removeEventFilter(this);
    }
    bool Requested() const { return m_requested; }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched != m_journal || Event->type() != QEvent::Close)
            return false;
        // Ignoring the event keeps the journal open, and returning true keeps the event from
        // reaching the journal's own close handling. The request is remembered so that the waiting
        // code can repeat the close later.
        Event->ignore();
        m_requested = true;
        m_onClose();
        return true;
    }

private:
    QPointer<QWidget> m_journal;
    std::function<void()> m_onClose;
    bool m_requested = false;
};

} // namespace

// --- the date lock ---------------------------------------------------------------------

bool TStreamJournalForm::DateLocked() const
{
    // A block length below 1 or an unknown server date switches the lock off.
    if (FGradeBlockDays < 1 || !FServerDate.isValid())
        return false;
    // Locks dates too far ahead of the server's date, not past ones. With 1 day, today is open and
    // tomorrow is locked; with 3 days and a server date of the 10th, the 12th is open and the 13th
    // is locked.
    return edtDate->Date() > FServerDate.addDays(FGradeBlockDays - 1);
}

// --- grades ----------------------------------------------------------------------------

void TStreamJournalForm::BuildGradesPopup()
{
    GradesPopup->clear();
    const std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(QStringLiteral("select value from schedule_grades_values order by value"));
    for (q->First(); !q->Eof(); q->Next()) {
        const QString value = q->FieldByName(u"value")->AsString();
        QAction *item = GradesPopup->addAction(value);
        // The value is kept as data because the menu text treats an ampersand as a shortcut mark;
        // the readers of the grade use the data, not the text.
        item->setData(value);
        connect(item, &QAction::triggered, this,
                [this, item] { Guard(QStringLiteral("GradeMenuItemClick"), [this, item] { GradeMenuItemClick(item); }); });
    }
}

// Accepts an empty text, which stands for no grade, a value from the menu in any letter case, or a
// run of digits from 1 to 5. Text is changed only on a menu match, to the menu's own spelling.
bool TStreamJournalForm::CheckGradeText(QString &Text) const
{
    if (Text.isEmpty())
        return true;
    for (const QAction *item : GradesPopup->actions()) {
        const QString caption = item->data().toString();
        if (caption.compare(Text, Qt::CaseInsensitive) == 0) {
            Text = caption;
            return true;
        }
    }
    // Each character is tested by itself, so several grades in one cell pass: "45" is accepted,
    // while "46" and "4 5" are not.
    for (QChar c : Text)
        if (c < u'1' || c > u'5')
            return false;
    return true;
}

void TStreamJournalForm::GradeColumnValidate(TcxTreeListColumn *, QWidget *Editor, QVariant &DisplayValue,
                                             QString &ErrorText, bool &Error)
{
    QString text = xp::varIsEmptyOrNull(DisplayValue) ? QString() : DisplayValue.toString();
    const QString typed = text;
    // On a refusal the message quotes what was typed and the displayed value is emptied.
    if (!CheckGradeText(text)) {
        Error = true;
        ErrorText = QStringLiteral("Некорректная оценка ") + typed;
        DisplayValue = QString();
        return;
    }
    DisplayValue = text;
    // The corrected spelling is also put into the open editor, so that the editor and the accepted
    // value do not differ.
    if (auto *line = qobject_cast<QLineEdit *>(Editor))
        line->setText(text);
}

void TStreamJournalForm::GradeEditorInit(TcxTreeListNode *, TcxTreeListColumn *, IcxTreeColumnInterface *Editor)
{
    // Only editors built on TCellEditorBase take the grades menu; in a read-only journal the menu
    // is removed from them.
    if (auto *cell = dynamic_cast<TCellEditorBase *>(Editor))
        cell->setPopupMenu(FReadOnlyLessons ? nullptr : GradesPopup);
}

// Decides whether a grade cell may be opened. It starts from a refusal, so each early return below
// leaves the cell closed.
void TStreamJournalForm::GridEditing(TcxTreeListColumn *Column, bool &Allow)
{
    Allow = false;
    if (FLockedByOthers)
        return;
    TcxTreeListNode *fact = cxGridRightPart->GetFocusedNode();
    if (!fact || !RightPartInfo(fact))
        return;
    const TcxColumnInfo *info = ColumnInfo(Column);
    TcxTreeListNode *row = Grid->GetFocusedNode();
    // A grade belongs to a learner's row, one with no children, and only under the group that the
    // lesson column is for. This stops a learner of one group from getting a grade in another
    // group's lesson.
    Allow = !FReadOnlyLessons && info && row && row->GetCount() == 0 && row->Parent()
            && row->Parent() == info->GroupNode && !FPeriodClosed;
    // The date is tested last, so the message appears only when the date is the sole reason for
    // the refusal.
    if (Allow && DateLocked()) {
        Allow = false;
        const qint64 tick = xp::tickCount();
        // The cell is refused either way; the tick only limits how often the message is repeated.
        if (tick - FBlockMessageTick > kBlockMessageMs) {
            program_messages::Information(QStringLiteral("Изменение оценки на дату занятия заблокировано"));
            FBlockMessageTick = tick;
        }
    }
    if (Allow && Grid->Editor())
        if (auto *cell = dynamic_cast<TCellEditorBase *>(Grid->Editor()))
            cell->setPopupMenu(GradesPopup);
}

// Runs when the cell already holds the new grade, so the value is read back from the row. The
// lesson comes from the column and the learner from the row's id.
void TStreamJournalForm::GridEditValueChanged(TcxTreeListColumn *Column)
{
    const TcxColumnInfo *info = ColumnInfo(Column);
    TcxTreeListNode *row = Grid->GetFocusedNode();
    if (!info || !row)
        return;
    SaveGrade(info->LessonID, FWeekID, row->getValue(IDColumn->GetItemIndex()).toInt(),
              row->getValue(Column->GetItemIndex()).toString(), QString(), 0);
}

void TStreamJournalForm::GradesPopupPopup()
{
    // The close is queued because the menu is still opening when this handler runs; it takes
    // effect once control is back in the event loop.
    if (FReadOnlyLessons)
        QMetaObject::invokeMethod(GradesPopup, &QMenu::close, Qt::QueuedConnection);
}

// Repeats the checks of GridEditing, because a menu choice can reach a cell without opening its
// editor. Here the date message is shown on every attempt, since a click happens once.
void TStreamJournalForm::GradeMenuItemClick(QAction *Item)
{
    // A closed educational period refuses a menu grade as it refuses typing.
    if (!Item || FReadOnlyLessons || FLockedByOthers || FPeriodClosed)
        return;
    if (DateLocked()) {
        program_messages::Information(QStringLiteral("Изменение оценки на дату занятия заблокировано"));
        return;
    }
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    TcxTreeListNode *row = Grid->GetFocusedNode();
    const TcxColumnInfo *info = ColumnInfo(column);
    if (!info || !row || !row->Parent() || row->Parent() != info->GroupNode)
        return;
    const QString value = Item->data().toString();
    Grid->setEditorMode(false);
    // The grade is saved before the cell is changed, so an exception from the save leaves the old
    // grade on screen.
    SaveGrade(info->LessonID, FWeekID, row->getValue(IDColumn->GetItemIndex()).toInt(), value, QString(), 0);
    row->setValue(column->GetItemIndex(), value);
    row->UpdateCell(column);
}

// Text arguments are turned into SQL literals first, which is why their placeholders have no
// quotes around them. The writer's id is passed along with the learner's.
void TStreamJournalForm::SaveGrade(qint32 LessonID, qint32 WeekID, qint32 StudentID, const QString &Grade,
                                   const QString &Comment, qint32 Kind)
{
    TxpDataModule &dm = dataModule();
    dm.ExecuteSQL(xp::format(QStringLiteral("select xp_upsave_journal_grade (%d,%d,%s,null,%d,%d,%s,%d); "),
                             {LessonID, WeekID, SqlStringLiteral(Grade), StudentID, currentUser(),
                              SqlStringLiteral(Comment), Kind}));
    // The function reports a refused grade in its error table, not as an error.
    QString error;
    dm.GetStringFromSQL(error, QStringLiteral("select ErrMessage from ErrMsg"));
    if (!error.isEmpty())
        program_messages::ErrorReport(QStringLiteral("Ошибка при сохранении оценки.") + error);
}

// --- lesson facts ----------------------------------------------------------------------

void TStreamJournalForm::cxGridRightPartEditing(TcxTreeListColumn *Column, bool &Allow)
{
    TcxTreeListNode *node = cxGridRightPart->GetFocusedNode();
    // "Проведён" on a locked date is refused by SetLessonPassed, with its message.
    Allow = !FReadOnlyLessons && !FLockedByOthers && (Column == PassedColumn || !DateLocked())
            && cxGridRightPart->hasFocus() && node
            && (Column == PassedColumn || (Column == TeacherCommentColumn && cellTicked(node, PassedColumn)));
}

// The cell already holds the new value here. A tick is handed to SetLessonPassed, and a note is
// written straight to the fact.
void TStreamJournalForm::cxGridRightPartEditValueChanged(TcxTreeListColumn *Column)
{
    TcxTreeListNode *node = cxGridRightPart->GetFocusedNode();
    if (!node)
        return;
    if (Column == PassedColumn) {
        SetLessonPassed(node);
        return;
    }
    if (Column != TeacherCommentColumn || DateLocked())
        return;
    const TqdmRigtPartJournalNodeInfo *fact = RightPartInfo(node);
    const TcxColumnInfo *info = fact ? ColumnInfo(fact->Column) : nullptr;
    if (!info)
        return;
    const QString note = node->getValue(TeacherCommentColumn->GetItemIndex()).toString();
    // A non-empty note replaces the stored one and an emptied note becomes null, so the table does
    // not collect empty texts.
    if (fact->FactID != 0 && !note.isEmpty())
        dataModule().ExecuteSQL(QStringLiteral("update qdm_sh_module_fact set teacher_comments = ") + SqlStringLiteral(note)
                             + QStringLiteral(" where sh_mod_fact_id = ") + QString::number(fact->FactID) + u';');
    else if (fact->FactID != 0)
        dataModule().ExecuteSQL(QStringLiteral("update qdm_sh_module_fact set teacher_comments = null where sh_mod_fact_id = ")
                             + QString::number(fact->FactID) + u';');
    else
        // A note without a fact counts one work, as a new fact does.
        dataModule().ExecuteSQL(
            QStringLiteral("insert into qdm_sh_module_fact(SHEID, week_id, event_type, module_id, work_count, hw_text, "
                           "teacher_comments)")
            + xp::format(QStringLiteral(" values (%d, %d, %d, %d, 1, %s, %s);"),
                         {info->LessonID, FWeekID, info->EventTypeID, info->ModuleID, SqlStringLiteral(info->Homework),
                          SqlStringLiteral(note)}));
}

// Brings the database in line with the tick the user has just changed. Clearing it deletes the
// lesson's fact and homework fact; setting it creates them from the plan, or rebuilds them when
// the row already has a fact. The row's ids and cells change only after the database work has
// succeeded.
void TStreamJournalForm::SetLessonPassed(TcxTreeListNode *Node)
{
    TqdmRigtPartJournalNodeInfo *fact = RightPartInfo(Node);
    const TcxColumnInfo *info = fact ? ColumnInfo(fact->Column) : nullptr;
    if (!info)
        return;
    const int passed = PassedColumn->GetItemIndex();
    // This is the state the user wants, not the stored one, because the grid has already changed
    // the cell.
    const bool ticked = cellTicked(Node, PassedColumn);
    if (DateLocked()) {
        program_messages::Information(QStringLiteral("Изменение факта проведения занятия заблокировано"));
        // Puts the tick back to its earlier state, since nothing was written.
        Node->setValue(passed, !ticked);
        Node->UpdateCell(PassedColumn);
        return;
    }
    TxpDataModule &dm = dataModule();
    const qint32 sheid = info->LessonID;
    const qint32 week = FWeekID;
    // After a failure the row shows what is stored, not the refused tick.
    // A failing read must not hide the failure that made it necessary.
    const auto reread = [this, Node] {
        try {
            RefreshFactRow(Node);
        } catch (const std::exception &e) {
            TLogSystem::GetLogger(QStringLiteral("forms"))->LogException(this, e, QStringLiteral("RefreshFactRow"));
        }
    };
    if (!ticked) {
        // One transaction: a fact gone without its homework fact would give
        // the next tick a second homework fact for the lesson.
        try {
            // The parts go first: they are found through the fact rows, so once those rows are
            // deleted the subquery would match nothing and the parts would be left behind.
            TxpTransaction::RunBatch(
                dm,
                {xp::format(QStringLiteral("delete from qdm_schedule_modules_parts where isfact and sh_mod_id in (select "
                                           "sh_mod_fact_id from qdm_sh_module_fact where sheid=%d and week_id=%d);"),
                            {sheid, week}),
                 xp::format(QStringLiteral("delete from qdm_sh_module_fact where sheid=%d and week_id=%d;"), {sheid, week}),
                 lesson_facts::LearnerTasksDeleteSQL(sheid, week), lesson_facts::HomeworkFactDeleteSQL(sheid, week)},
                lesson_facts::TransactionTexts(), QString());
        } catch (...) {
            reread();
            throw;
        }
        // Zero ids mark the row as having no fact, so the next tick takes the insert branch.
        fact->FactID = 0;
        fact->HomeworkFactID = 0;
        Node->setValue(ShModFactColumn->GetItemIndex(), QString());
        Node->setValue(HWColumn->GetItemIndex(), QString());
        Node->setValue(TeacherCommentColumn->GetItemIndex(), QString());
        Node->setValue(RecordIDColumn->GetItemIndex(), QVariant());
        // Files are outside the transaction and cannot be rolled back, so they are deleted only
        // after the rows are gone.
        DeleteFactFiles(*info);
        Node->setValue(passed, false);
        cxGridRightPart->UpdateView();
        return;
    }
    try {
        TxpTransaction tx(dm, lesson_facts::TransactionTexts());
        // An id of 0 means the row knows of no fact, so the fact, its parts, the homework fact and
        // the learners' tasks are created in that order. The later statements need the keys
        // returned by the earlier ones.
        if (fact->FactID == 0) {
            QVariant key;
            dm.GetValueFromSQL(key, lesson_facts::InsertSQL(sheid, week));
            const qint32 factId = VarToIntDef(key, 0);
            // Another client's fact came first: ours rolls back, the row shows theirs.
            if (factId < 1)
                throw TFactTaken();
            dm.ExecuteSQL(lesson_facts::PartsSQL(sheid, week, factId, false, true));
            QVariant hwid;
            dm.GetValueFromSQL(hwid, lesson_facts::HomeworkFactInsertSQL(sheid, week));
            const qint32 homework = VarToIntDef(hwid, 0);
            dm.ExecuteSQL(lesson_facts::LearnerTasksCopySQL(homework, sheid, week));
            // The commit comes before the ids are stored in the row; otherwise a failure would
            // leave the row pointing at a fact that was rolled back.
            tx.Commit();
            fact->FactID = factId;
            fact->HomeworkFactID = homework;
            Node->setValue(RecordIDColumn->GetItemIndex(), factId);
            Node->setValue(passed, true);
            Node->setValue(HWColumn->GetItemIndex(), info->Homework);
            Node->setValue(EvTypeColumn->GetItemIndex(), info->EventTypeName);
            Node->setValue(TeacherCommentColumn->GetItemIndex(), QString());
        } else {
            // The fact keeps its key while its contents are replaced from the plan. The old parts
            // are deleted ahead of the new ones in the same batch, so a repeated tick does not
            // double them.
            dm.ExecuteSQL(lesson_facts::FactPartsDeleteSQL(fact->FactID)
                          + lesson_facts::PartsSQL(sheid, week, fact->FactID, false, true));
            dm.ExecuteSQL(lesson_facts::UpdateSQL(sheid, week, fact->FactID));
            // The learners' tasks and the old homework fact are removed before a new homework fact
            // is inserted, which leaves the lesson with one. Its new key reaches the row through
            // RefreshFactRow at the end.
            dm.ExecuteSQL(lesson_facts::LearnerTasksDeleteSQL(sheid, week));
            dm.ExecuteSQL(lesson_facts::HomeworkFactDeleteSQL(sheid, week));
            // The new homework fact keeps the learners' own tasks, as a new fact does.
            QVariant hwid;
            dm.GetValueFromSQL(hwid, lesson_facts::HomeworkFactInsertSQL(sheid, week));
            dm.ExecuteSQL(lesson_facts::LearnerTasksCopySQL(VarToIntDef(hwid, 0), sheid, week));
            tx.Commit();
            Node->setValue(passed, true);
            DeleteFactFiles(*info);
        }
    } catch (const TFactTaken &) {
        // rolled back by the transaction's end
    } catch (...) {
        // The transaction object belongs to the try block, so it has already been destroyed when
        // this handler runs, and the row is read after the rollback.
        reread();
        throw;
    }
    // Reached after a successful save and also when another client's fact came first, so the row
    // shows stored values in both cases.
    RefreshFactRow(Node);
}

// Empties the lesson's server folders for the current week: the homework fact, each learner's
// homework fact and the files of the lesson fact. It is called after the database change is
// committed.
void TStreamJournalForm::DeleteFactFiles(const TcxColumnInfo &Info)
{
    using namespace journal_folders;
    TxpDataModule &dm = dataModule();
    const qint32 sheid = Info.LessonID;
    const qint32 week = FWeekID;
    dm.DeleteServerFolderFiles(HomeworkFact(sheid, week));
    // The learners are the children of the column's group row. Without a group row the step is
    // skipped, and a row whose id is not positive has no folder to empty.
    if (Info.GroupNode)
        for (int i = 0; i < Info.GroupNode->GetCount(); ++i) {
            const qint32 mid = Info.GroupNode->getItem(i)->getValue(IDColumn->GetItemIndex()).toInt();
            if (mid > 0)
                dm.DeleteServerFolderFiles(HomeworkStudentFact(mid, sheid, week));
        }
    dm.DeleteServerFolderFiles(FactFiles(sheid, week));
}

// Reads the lesson's fact again and copies it into both the visible cells and the ids kept behind
// the row; the two must change together because later edits choose their SQL by those ids.
void TStreamJournalForm::RefreshFactRow(TcxTreeListNode *Node)
{
    TqdmRigtPartJournalNodeInfo *fact = RightPartInfo(Node);
    const TcxColumnInfo *info = fact ? ColumnInfo(fact->Column) : nullptr;
    if (!info)
        return;
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(TimetableFactRowSQL(info->LessonID, FWeekID));
    // When the query finds no row, the cells and ids stay as they were.
    if (!q->IsEmpty()) {
        q->First();
        const qint32 factId = q->FieldByName(u"sh_mod_fact_id")->AsInteger();
        Node->setValue(RecordIDColumn->GetItemIndex(), factId);
        Node->setValue(PassedColumn->GetItemIndex(), q->FieldByName(u"passed")->AsBoolean());
        Node->setValue(ShModFactColumn->GetItemIndex(), q->FieldByName(u"facttheme")->AsString());
        Node->setValue(HWColumn->GetItemIndex(), q->FieldByName(u"hw_text")->AsString());
        Node->setValue(TeacherCommentColumn->GetItemIndex(), q->FieldByName(u"teacher_comments")->AsString());
        Node->setValue(EvTypeColumn->GetItemIndex(), q->FieldByName(u"typename")->AsString());
        fact->FactID = factId;
        fact->HomeworkFactID = q->FieldByName(u"homefactid")->AsInteger();
    }
    cxGridRightPart->UpdateView();
}

// --- the editors -----------------------------------------------------------------------

void TStreamJournalForm::LessonHeaderClick(TcxTreeListColumn *Column)
{
    if (!ColumnInfo(Column) || !Grid->GetFocusedNode())
        return;
    switch (Grid->LastClickHeaderRow()) {
    case 0:
        OpenPlanTopic(Column);
        break;
    case 1:
        OpenPlanHomework(Column);
        break;
    default:
        break;
    }
}

// Opens the plan's topic editor and, if something was changed, carries the result to the schedule,
// the column's info, the header picture and the fact row. The editor is given its lesson, week and
// rights before it is shown.
void TStreamJournalForm::OpenPlanTopic(TcxTreeListColumn *Column)
{
    TcxColumnInfo *info = ColumnInfo(Column);
    if (!info)
        return;
    // True asks for the plan; cxGridRightPartDblClick passes false to open the fact in the same
    // form.
    std::unique_ptr<TxpqdmTemaPlannerEditForm> editor(TxpqdmTemaPlannerEditForm::CreatePlanOrFact(this, true));
    editor->Sheid = info->LessonID;
    editor->WeekId = FWeekID;
    editor->TermId = FTermID;
    editor->LessonSheids = info->LessonIDs;
    editor->Editable = !FReadOnlyLessons && !FLockedByOthers;
    editor->PredmetLabel->setText(info->Subject);
    editor->HideHomeworkPage();
    for (const auto &learner : ColumnLearners(*info))
        editor->Students->AddObject(learner.first, learner.second);
    editor->ShowModal();
    if (!editor->Changed)
        return;
    // The plan is applied before the screen is updated, so an exception here leaves the column's
    // info unchanged.
    ApplyPlanToSchedule(*info);
    const qint32 kind = editor->EventTypeId;
    // A kind below 1 means no lesson type, and the name and id are cleared together so that they
    // stay in step.
    if (kind < 1) {
        info->EventTypeName.clear();
        info->EventTypeID = 0;
    } else {
        info->EventTypeName = editor->EventTypeEdit->Text();
        info->EventTypeID = kind;
    }
    // A header without a type gets the picture made from empty data in the same size of 36, so the
    // header keeps its layout.
    if (TcxTreeListBand *band = Column->Band())
        band->Caption()->setGlyph(kind < 1 ? journal_display::LessonTypePicture(QByteArray(), 36)
                                           : LoadEventTypeIcon(36, kind));
    // Until the lesson is ticked, its fact row shows the planned type. A ticked row keeps the type
    // stored with the fact, so a change of plan does not alter it.
    if (info->FactNode && !cellTicked(info->FactNode, PassedColumn)) {
        QString alias;
        dataModule().GetStringFromSQL(alias, QStringLiteral("SELECT alias  FROM eventtools where typeid = ")
                                              + QString::number(kind));
        info->FactNode->setValue(EvTypeColumn->GetItemIndex(), alias);
        info->FactNode->UpdateCell(EvTypeColumn);
    }
    Grid->FullRefresh();
}

void TStreamJournalForm::ApplyPlanToSchedule(const TcxColumnInfo &Info)
{
    lesson_facts::ApplyPlanToSchedule(dataModule(), Info.LessonID, FWeekID, Info.LessonIDs);
}

// Shows the homework editor without making it modal and waits here until it is hidden. During the
// wait events still run, so the editor or the journal itself can disappear, and the pointers below
// guard against that.
void TStreamJournalForm::OpenPlanHomework(TcxTreeListColumn *Column)
{
    const TcxColumnInfo *info = ColumnInfo(Column);
    if (!info)
        return;
    const bool editable = !FReadOnlyLessons && !FLockedByOthers;
    QPointer<THomeWorkEditForm> editor(new THomeWorkEditForm(this));
    // Deletes the editor on every way out, including an exception. If it is already gone, the
    // pointer is null and the delete does nothing.
    const auto release = qScopeGuard([&editor] { delete editor.data(); });
    editor->FactMode = false;
    editor->SetLesson(info->LessonID, FWeekID, info->GroupID);
    editor->ClearButton->setEnabled(editable);
    editor->LessonDateLabel->setText(edtDate->Date().toString(QStringLiteral("dd.MM.yyyy")));
    editor->PredmetLabel->setText(info->Subject);
    editor->ClassNameLabel->setText(Column->Caption()->Text());
    editor->SetEditable(editable);
    for (const auto &learner : ColumnLearners(*info))
        editor->Learners->AddObject(learner.first, learner.second);
    // Loading comes after the lesson, the rights and the learners are set, so the form is complete
    // when it appears.
    editor->LoadHomework();
    editor->show();
    // The journal waits for the modeless editor; closing the journal meanwhile
    // closes the editor first.
    const QPointer<TStreamJournalForm> self(this);
    // Declared after the release guard and therefore destroyed before it, so the filter never
    // outlives the editor pointer it refers to.
    TCloseWhileWaiting closing(this, [&editor] {
        if (editor)
            editor->close();
    });
    homework::WaitUntilHidden(editor);
    // The close is posted instead of called because the filter is still installed and would
    // swallow it. By the time the timer fires, this method has returned and the filter and editor
    // are gone. With the journal as its context, the timer does nothing if the journal is
    // destroyed first.
    if (self && closing.Requested())
        QTimer::singleShot(0, this, [this] { close(); });
}

// Opens the fact editors, and only for a ticked lesson. The topic column leads to the topic form
// in fact mode and the homework column to the homework fact form; a read-only or locked journal
// still opens them, but not for editing.
void TStreamJournalForm::cxGridRightPartDblClick()
{
    TcxTreeListNode *node = cxGridRightPart->GetFocusedNode();
    const TqdmRigtPartJournalNodeInfo *fact = RightPartInfo(node);
    const TcxColumnInfo *info = fact ? ColumnInfo(fact->Column) : nullptr;
    if (!info || !cellTicked(node, PassedColumn))
        return;
    const bool editable = !FReadOnlyLessons && !FLockedByOthers;
    const QString group = node->getValue(GroupNameColumn->GetItemIndex()).toString();
    TcxTreeListColumn *column = cxGridRightPart->GetFocusedColumn();
    if (column == ShModFactColumn) {
        std::unique_ptr<TxpqdmTemaPlannerEditForm> editor(TxpqdmTemaPlannerEditForm::CreatePlanOrFact(this, false));
        editor->Sheid = info->LessonID;
        editor->WeekId = FWeekID;
        editor->TermId = FTermID;
        editor->Editable = editable;
        editor->PredmetLabel->setText(info->Subject);
        editor->HideHomeworkPage();
        for (const auto &learner : ColumnLearners(*info))
            editor->Students->AddObject(learner.first, learner.second);
        editor->ShowModal();
    } else if (column == HWColumn) {
        std::unique_ptr<TxpqdmHomeWorkFactEditForm> editor(new TxpqdmHomeWorkFactEditForm(this));
        editor->gid = info->GroupID;
        editor->sheid = info->LessonID;
        editor->week_id = FWeekID;
        editor->Editable = editable;
        editor->LessonDateLabel->setText(edtDate->Date().toString(QStringLiteral("dd.MM")));
        editor->PredmetLabel->setText(info->Subject);
        editor->ClassNameLabel->setText(group);
        // The homework fact is addressed by the id kept behind the row, which SetLessonPassed and
        // RefreshFactRow keep up to date.
        editor->ID = fact->HomeworkFactID;
        for (const auto &learner : ColumnLearners(*info))
            editor->Learners->AddObject(learner.first, learner.second);
        editor->ShowModal();
    }
    // The row is read again whether or not the editor reports a change, so it also picks up what
    // other clients have stored meanwhile.
    RefreshFactRow(node);
}
