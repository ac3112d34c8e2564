// Grade entry in the attestation form's sheet grid: who may change a cell,
// the validation against the grade scale, saving (creating the sheet of a
// lesson that has none) and closing a sheet.
#include "xpqdmJournalCertFormUnit.h"

#include "Clock.h"
#include "ModuleSql.h"
#include "PoTranslator.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "cxtreeeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPoint>
#include <QRadioButton>

#include <exception>

using attestation::TColumnInfo;
using attestation::TqdmJournalNodeInfo;

namespace {

// Returns the signed-in user's id, or 0 when no user info is available. The id is stamped on new
// sheets, on edited cells and in the call that saves a grade.
qint32 certEditUser()
{
    TxpUserInfo *u = xpApp().GetUserInfo();
    return u ? u->Mid : 0;
}

// Three gates show this text: MayEditCell, GradeMenuItemClick and GradeMenuAllowed. Keeping it in
// one place makes typing, Delete and the menu refuse in the same words.
const QString &certClosedText()
{
    static const QString text = QStringLiteral("Ведомость закрыта. Редактирование недопустимо.");
    return text;
}

} // namespace

// Checks a grade against FGradeValues without regard to case or outer blanks. Blank text passes
// unchanged, because an empty grade is how a cell is cleared. A text that matches nothing sets
// Error and ErrorText and leaves Value alone.
void TxpqdmJournalCertForm::ValidateGradeValue(QVariant &Value, QString &ErrorText, bool &Error)
{
    const QString text = Value.toString().trimmed();
    Error = false;
    if (text.isEmpty())
        return;
    for (const QString &g : FGradeValues)
        if (g.compare(text, Qt::CaseInsensitive) == 0) {
            // The list's own spelling replaces the input. With "Зачтено" in the list, " зачтено "
            // comes back as "Зачтено", so the grid and the database hold one form of each grade.
            Value = g;
            return;
        }
    ErrorText = QStringLiteral("Итоговое значение оценки должно быть допустимым значением из справочника оценок.");
    Error = true;
}

// Applies only to a main sheet, where Retake is 0; on early and retake sheets the answer is false.
// The overload then looks the learner up by sheet key and learner id.
bool TxpqdmJournalCertForm::IsEarlySheetLearner(TcxTreeListColumn *Column, TcxTreeListNode *Row) const
{
    const TColumnInfo *info = ColumnInfo(Column);
    const TqdmJournalNodeInfo *row = NodeInfo(Row);
    return info && row && info->Retake == 0 && IsEarlySheetLearner(info->Jcid, row->Mid);
}

// Answers true unless the cell proves the opposite: a missing row, column, cell or period end
// counts as membership. The last day is included, so a period ending on 10 March admits a lesson
// on 10 March and refuses one on 11 March.
bool TxpqdmJournalCertForm::WasInGroupOnLessonDate(TcxTreeListNode *Row, TcxTreeListColumn *Column) const
{
    TqdmJournalNodeInfo *row = NodeInfo(Row);
    const TColumnInfo *info = ColumnInfo(Column);
    if (!row || !info)
        return true;
    const attestation::TqdmJournalCellInfo *cell = row->GetCell(Column->GetItemIndex());
    return !cell || !cell->PeriodEnd.isValid() || cell->PeriodEnd >= info->LessonDate;
}

// Tells whether the lesson lies more than FBlockDays after the server date. With 10 March on the
// server and 3 days, 13 March is still open and 14 March is blocked. With 0 days everything after
// today is blocked, and a negative number switches the rule off. A server date that cannot be
// parsed blocks nothing.
bool TxpqdmJournalCertForm::LessonDateBlocked(const TColumnInfo *Info) const
{
    if (!Info || FBlockDays < 0)
        return false;
    const QDate server = QDate::fromString(FServerDate, QStringLiteral("dd.MM.yyyy"));
    return server.isValid() && Info->LessonDate > server && Info->LessonDate > server.addDays(FBlockDays);
}

bool TxpqdmJournalCertForm::DateBlocked(const TColumnInfo *Info)
{
    if (!LessonDateBlocked(Info))
        return false;
    // The message appears once for a lesson date, not on every click in the same column. The
    // refusal itself is repeated each time, and RefreshButtonClick resets the remembered date.
    if (FLastWarnedLessonDate != Info->LessonDate) {
        ShowInformation(QStringLiteral("Изменение оценки на дату занятия заблокировано"));
        FLastWarnedLessonDate = Info->LessonDate;
    }
    return true;
}

// The common gate for typing and for Delete. It refuses silently where the cell is plainly not for
// entry, and with a message where the user may wonder why: a closed sheet, no admission, not in
// the group on that date, or a blocked date.
bool TxpqdmJournalCertForm::MayEditCell(TcxTreeListNode *Row, TcxTreeListColumn *Column)
{
    const TqdmJournalNodeInfo *row = NodeInfo(Row);
    const TColumnInfo *info = ColumnInfo(Column);
    if (ReadOnly || !row || row->Kind < 1 || !info || !cbSeparateRetakes->isChecked())
        return false;
    TqdmJournalNodeInfo *data = NodeInfo(Row);
    // GetCell returns null past the row's cell count, so the row is sized to the grid's columns
    // before the cell flags are read below.
    data->SetCellCount(Grid->GetColumnCount());
    const attestation::TqdmJournalCellInfo *cell = data->GetCell(Column->GetItemIndex());
    if (info->Closed) {
        ShowWarning(certClosedText());
        return false;
    }
    if (cell->Closed)
        return false;
    if (!cell->Admitted) {
        ShowWarning(QStringLiteral("Обучающийся не допущен к экзамену"));
        return false;
    }
    if (!info->Editable || IsEarlySheetLearner(Column, Row))
        return false;
    if (!WasInGroupOnLessonDate(Row, Column)) {
        ShowWarning(QStringLiteral("Обучающийся не входил в состав группы на дату занятия"));
        return false;
    }
    // The date test comes last because it may show a message and remember the date. That should
    // happen only when nothing else has refused the cell.
    return !DateBlocked(info);
}

void TxpqdmJournalCertForm::GridEditing(TcxTreeListColumn *Column, bool &Allow)
{
    Allow = MayEditCell(Grid->GetFocusedNode(), Column);
    if (Allow) {
        // The menu opened inside the editor does not pass through GridMouseUp, which refuses while
        // an editor is open. The target cell therefore has to be remembered here for
        // GradeMenuItemClick.
        FPopupNode = Grid->GetFocusedNode();
        FPopupColumn = Column;
        // The grade menu also on the right button inside the open editor.
        if (Column)
            if (auto *editor = dynamic_cast<TCellEditorBase *>(cellEditorOf(Column->GetEditor())))
                editor->setPopupMenu(PopupMenu1);
    }
}

// Saves the new value of the focused row at once, then refreshes that learner's average. The
// column summary and the user stamp are left to GridEdited.
void TxpqdmJournalCertForm::GridEditValueChanged(TcxTreeListColumn *Column)
{
    TcxTreeListNode *row = Grid->GetFocusedNode();
    TqdmJournalNodeInfo *info = NodeInfo(row);
    if (!info || !ColumnInfo(Column))
        return;
    info->SetCellCount(Grid->GetColumnCount());
    info->GetCell(Column->GetItemIndex())->GradeDate = xp::today();
    SaveGrade(Column, row->getValue(Column->GetItemIndex()).toString().trimmed(), QString::number(info->Mid), QString());
    UpdateLearnerAverage(row);
}

void TxpqdmJournalCertForm::GridEdited(TcxTreeListColumn *Column)
{
    TqdmJournalNodeInfo *info = NodeInfo(Grid->GetFocusedNode());
    if (!info || !ColumnInfo(Column))
        return;
    // Counts on the row's cells having been sized by MayEditCell when the edit was allowed.
    info->GetCell(Column->GetItemIndex())->GradeMid = certEditUser();
    UpdateColumnSummary(Column);
}

// Inserts an open sheet for the lesson and returns the jcid the database gave it. If no key comes
// back the result is 0, which the callers' tests on Jcid treat as "no sheet yet".
qint32 TxpqdmJournalCertForm::CreateSheet(qint32 Cid, qint32 Gid, qint32 Sheid, qint32 WeekId, const QDate &Date)
{
    QVariant key;
    dataModule().GetValueFromSQL(
        key, QStringLiteral("insert into journalcertification (cid, certdate, gid, whocreate, whencreate, closed, "
                            "f_qdm_schedule, f_qdm_weeks) values(")
                 + QString::number(Cid) + u',' + SqlDateLiteral(Date) + u',' + QString::number(Gid) + u','
                 + QString::number(certEditUser()) + QStringLiteral(", now(), 0, ") + QString::number(Sheid) + u','
                 + QString::number(WeekId) + QStringLiteral(") returning jcid;"));
    return key.toInt();
}

// Saves one grade: finds the learner's row, checks the membership, creates the sheet if the lesson
// has none, works out the term and calls the stored procedure. Failures are shown here and not
// passed on, so a caller cannot tell whether the grade was stored; the grid already shows the
// value by then.
void TxpqdmJournalCertForm::SaveGrade(TcxTreeListColumn *Column, const QString &Grade, const QString &Mid,
                                      const QString &Comment)
{
    try {
        TColumnInfo *info = ColumnInfo(Column);
        if (!info)
            return;
        TcxTreeListNode *row = nullptr;
        // The learner id arrives as text, so the comparison is made on text. A learner without a
        // row leaves row null, which WasInGroupOnLessonDate accepts.
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n && !row; n = n->GetNextSibling())
            if (NodeInfo(n) && QString::number(NodeInfo(n)->Mid) == Mid)
                row = n;
        if (!WasInGroupOnLessonDate(row, Column)) {
            ShowWarning(QStringLiteral("Ошибка сохранения: обучающийся не входил в состав группы на дату занятия"));
            return;
        }
        // With no single discipline chosen the box gives key 0, and the course is taken from the
        // column's own lesson.
        if (GetSelectedKey(PredmetEdit, 0) == 0)
            FCourseKeyText = QString::number(info->Cid);
        // The new key is written back to the column, so the next grade in it goes to the same
        // sheet and does not create a second one.
        if (info->Jcid <= 0)
            info->Jcid = CreateSheet(FCourseKeyText.toInt(), qint32(GetSelectedKey(ClassNameEdit, 0)), info->Sheid,
                                     info->WeekId, info->LessonDate);
        // In date mode the term box says nothing about the lesson: its term is
        // the group's term that holds the lesson date.
        QString term = QString::number(GetSelectedKey(TrimestrEdit, 0));
        // The query takes the smallest term id if several terms hold the date, and 0 if none does.
        if (DateMode()) {
            dataModule().GetStringFromSQL(
                term, QStringLiteral("select coalesce((select min(trmid) from vw_group_terms where gid = ")
                          + QString::number(GetSelectedKey(ClassNameEdit, 0)) + QStringLiteral(" and ")
                          + SqlDateLiteral(info->LessonDate) + QStringLiteral(" between term_begin and term_end), 0)"));
        }
        QString grade = Grade;
        grade.remove(u'\'');
        QString comment = Comment;
        comment.remove(u'\'');
        // The arguments are positional: term, Trmtid, course, grade, learner, user, null, comment,
        // sheet, retake. The comment is cut to 1000 characters.
        dataModule().ExecuteSQL(QStringLiteral("call xp_upsave_term_grades (") + term + u',' + QString::number(info->Trmtid)
                                + u',' + FCourseKeyText + u',' + SqlStringLiteral(grade) + u',' + Mid + u','
                                + QString::number(certEditUser()) + u',' + QStringLiteral("null") + u','
                                + SqlStringLiteral(comment.left(1000)) + u',' + QString::number(info->Jcid) + u','
                                + QString::number(info->Retake) + u')');
        // The procedure reports a refusal as text in ErrMsg, not as an exception, so it has to be
        // read right after the call.
        QString error;
        dataModule().GetStringFromSQL(error, QStringLiteral("select ErrMessage from ErrMsg"));
        if (!error.isEmpty())
            ShowErrorReport(QStringLiteral("Ошибка при сохранении итоговой оценки.") + error);
    } catch (const std::exception &e) {
        ShowErrorReport(xp::format(QStringLiteral("Ошибка при сохранении итоговой оценки: %s"), {QString::fromUtf8(e.what())}));
    }
}

// Closes the focused column's sheet. Its early sheets, those with a negative retake that point to
// it as root, must be closed first. Missing grades only lead to a question, which the user may
// answer with yes.
void TxpqdmJournalCertForm::CloseJournalButtonClick()
{
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    TColumnInfo *info = ColumnInfo(column);
    if (!info || info->Jcid <= 0)
        return;
    QString open;
    dataModule().GetStringFromSQL(
        open, xp::format(QStringLiteral("SELECT 1 FROM journalcertification jc WHERE root_jcid = %0:d AND retake < 0 AND closed = 0"),
                         {info->Jcid}));
    if (!open.isEmpty()) {
        ShowInformation(QStringLiteral("Все досрочные ведомости должны быть закрыты"));
        return;
    }
    QString early;
    dataModule().GetStringFromSQL(
        early, xp::format(QStringLiteral("SELECT STRING_AGG(mid::varchar, ',') \r\nFROM jc_retake_students jrs \r\nWHERE jrs.jcid "
                                         "IN (SELECT jcid FROM journalcertification WHERE root_jcid = %0:d AND retake < 0) "),
                          {info->Jcid}));
    // Learners on an early sheet have their grade there, so a gap in the main sheet does not count
    // for them. Skipping empty parts makes an empty result an empty list.
    const QStringList earlyMids = early.split(u',', Qt::SkipEmptyParts);
    if (info->Closed) {
        ShowInformation(QStringLiteral("Ведомость уже закрыта."));
        return;
    }
    bool complete = true;
    // The walk ends at the first row whose Kind is below 1, so the learner rows have to stand
    // ahead of any other rows.
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n && NodeInfo(n) && NodeInfo(n)->Kind >= 1 && complete;
         n = n->GetNextSibling()) {
        TqdmJournalNodeInfo *row = NodeInfo(n);
        row->SetCellCount(Grid->GetColumnCount());
        if (row->GetCell(column->GetItemIndex())->Closed)
            continue;
        const QString text = n->getValue(column->GetItemIndex()).toString();
        // "н/д" counts as no grade: a learner with it makes the sheet incomplete unless an early
        // sheet holds that learner.
        const bool graded = !text.isEmpty() && text != QStringLiteral("н/д");
        if (!graded && !earlyMids.contains(QString::number(row->Mid)))
            complete = false;
    }
    if (!complete && !ConfirmYesNo(QStringLiteral("В ведомости отсутствуют оценки. Закрыть ведомость")))
        return;
    dataModule().ExecuteSQL(QStringLiteral("update journalcertification set closed = 1 where jcid = ") + QString::number(info->Jcid));
    // The column is marked closed and loses its edit options in memory, so the gates refuse
    // further edits without a reload.
    info->Closed = true;
    column->setOptions(TcxTreeDataOptions{});
    UpdateAdmissionButton();
    ShowInformation(QStringLiteral("Ведомость закрыта."));
}

// Handles the Delete key. The first test returns without a word on cells that are not meant for
// entry, before MayEditCell can show a warning about them.
void TxpqdmJournalCertForm::ClearFocusedGrade()
{
    TcxTreeListNode *row = Grid->GetFocusedNode();
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    const TColumnInfo *info = ColumnInfo(column);
    TqdmJournalNodeInfo *data = NodeInfo(row);
    if (ReadOnly || !info || !data || data->Kind < 1 || !info->Editable)
        return;
    // The gates of a typed edit: Delete must not clear what typing may not change.
    if (!MayEditCell(row, column))
        return;
    if (!ConfirmYesNo(QStringLiteral("Очистить ячейку?")))
        return;
    row->setValue(column->GetItemIndex(), QString());
    data->GetCell(column->GetItemIndex())->GradeMid = certEditUser();
    UpdateColumnSummary(column);
    SaveGrade(column, QString(), QString::number(data->Mid), QString());
    UpdateLearnerAverage(row);
}

// Puts the chosen grade into the remembered cell, through the open editor if there is one and
// directly otherwise, then saves it. The value is read from the tooltip because the caption of "-"
// is written in quotes.
void TxpqdmJournalCertForm::GradeMenuItemClick(QAction *Item)
{
    if (!FPopupNode || !FPopupColumn || !Item)
        return;
    TColumnInfo *info = ColumnInfo(FPopupColumn);
    TqdmJournalNodeInfo *data = NodeInfo(FPopupNode);
    if (!info || !data)
        return;
    if (info->Closed) {
        ShowWarning(certClosedText());
        return;
    }
    QVariant value = Item->toolTip();
    // Only the direct path is validated here; CommitGradeEditor does its own check on what the
    // editor returns.
    if (!EditorOpenOn(FPopupNode, FPopupColumn)) {
        QString error;
        bool refused = false;
        ValidateGradeValue(value, error, refused);
        if (refused)
            return;
    }
    if (!CommitGradeEditor(value.toString()))
        FPopupNode->setValue(FPopupColumn->GetItemIndex(), value.toString());
    // The text is read back from the node, which still holds the former grade if the editor path
    // refused the new one.
    SaveGrade(FPopupColumn, FPopupNode->getValue(FPopupColumn->GetItemIndex()).toString().trimmed(),
              QString::number(data->Mid), QString());
    UpdateLearnerAverage(FPopupNode);
    data->SetCellCount(Grid->GetColumnCount());
    data->GetCell(FPopupColumn->GetItemIndex())->GradeDate = xp::today();
}

// The grid has one active editor, so it counts only when the focused row and column are the asked
// ones; otherwise the value would land in another cell.
bool TxpqdmJournalCertForm::EditorOpenOn(TcxTreeListNode *Row, TcxTreeListColumn *Column) const
{
    return Grid->EditorMode() && Grid->EditorVisible() && cellEditorOf(Grid->Editor()) && Row
           && Row == Grid->GetFocusedNode() && Column == Grid->GetFocusedColumn();
}

// Returns false only when no editor is open on the cell, which tells the caller to write the node
// itself. A refused value also returns true, since the editor has dealt with it.
bool TxpqdmJournalCertForm::CommitGradeEditor(const QString &Value)
{
    if (!EditorOpenOn(FPopupNode, FPopupColumn))
        return false;
    IcxTreeColumnInterface *editor = cellEditorOf(Grid->Editor());
    const int index = FPopupColumn->GetItemIndex();
    editor->SetValue(Value);
    QVariant text;
    editor->GetValue(text);
    QString error;
    bool refused = false;
    ValidateGradeValue(text, error, refused);
    if (refused) {
        // On refusal the cell's present value goes back into the editor, which stays open.
        editor->SetValue(FPopupNode->getValue(index));

        return true;
    }
    // Node and editor get the same checked spelling before the editor closes, so closing it cannot
    // bring back the raw text.
    FPopupNode->setValue(index, text.toString());
    editor->SetValue(text);
    Grid->setEditorMode(false);
    return true;
}

// Moves through the grid by columns: Tab goes down and then to the top of the next column,
// Shift+Tab goes the other way. With three rows, Tab in row 3 of column 4 leads to row 1 of column
// 5. At either end the focus stays, but the key still counts as used.
bool TxpqdmJournalCertForm::GridKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    if (Key != Qt::Key_Tab && Key != Qt::Key_Backtab)
        return false;
    TcxTreeListNode *row = Grid->GetFocusedNode();
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    if (!row || !column)
        return true;
    const bool back = Key == Qt::Key_Backtab || Shift.testFlag(Qt::ShiftModifier);
    const int index = column->GetItemIndex();
    if (!back) {
        if (TcxTreeListNode *next = row->GetNextSibling()) {
            Grid->SetFocusedNode(next);
        } else if (index + 1 < Grid->GetColumnCount()) {
            Grid->SetFocusedNode(Grid->GetFirstNode());
            Grid->SetFocusedColumn(Grid->Columns().GetColumn(index + 1));
        }
    } else {
        // The previous row is found by walking from the first one; null means the focused row is
        // already the first.
        TcxTreeListNode *prev = nullptr;
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n && n != row; n = n->GetNextSibling())
            prev = n;
        if (prev) {
            Grid->SetFocusedNode(prev);
        } else if (index > 0) {
            TcxTreeListNode *last = Grid->GetFirstNode();
            while (last && last->GetNextSibling())
                last = last->GetNextSibling();
            Grid->SetFocusedNode(last);
            Grid->SetFocusedColumn(Grid->Columns().GetColumn(index - 1));
        }
    }
    return true;
}

// Runs for every mouse button, and the closed-sheet and date messages come before the button test.
// A left click on such a column therefore warns as well.
bool TxpqdmJournalCertForm::GradeMenuAllowed(TcxTreeListNode *Row, TcxTreeListColumn *Column, Qt::MouseButton Button)
{
    if (ReadOnly || !cbSeparateRetakes->isChecked() || !Column)
        return false;
    const TColumnInfo *info = ColumnInfo(Column);
    if (info && info->Closed) {
        ShowWarning(certClosedText());
        return false;
    }
    if (Grid->GetFocusedColumn() && DateBlocked(info))
        return false;
    if (Button != Qt::RightButton || !info || IsEarlySheetLearner(Column, Row))
        return false;
    TqdmJournalNodeInfo *row = NodeInfo(Row);
    if (!row || row->Kind == -99999 || row->Kind == -999999 || row->Kind == -9999999 || row->Kind < 1)
        return false;
    row->SetCellCount(Grid->GetColumnCount());
    const attestation::TqdmJournalCellInfo *cell = row->GetCell(Column->GetItemIndex());
    // No menu is opened here while an editor is active, because GridEditing has already given the
    // editor the same menu.
    return !cell->Closed && cell->Admitted && info->Editable && !Grid->EditorMode();
}

void TxpqdmJournalCertForm::GridMouseUp(Qt::MouseButton Button, int X, int Y)
{
    TcxTreeListNode *row = Grid->GetNodeAt(X, Y);
    TcxTreeListColumn *column = Grid->GetColumnAt(X, Y);
    if (!GradeMenuAllowed(row, column, Button))
        return;
    // Focus and the remembered cell are set together before the menu opens, so EditorOpenOn later
    // compares against the cell that was clicked.
    Grid->SetFocusedNode(row);
    Grid->SetFocusedColumn(column);
    FPopupNode = row;
    FPopupColumn = column;
    PopupMenu1->popup(Grid->viewport()->mapToGlobal(QPoint(X, Y)));
}
