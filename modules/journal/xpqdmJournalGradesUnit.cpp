// The grade entry of the class journal: which cells may be edited, the
// checks of a typed value, the value menu, the saves of lesson, term and
// year values, and the figures that follow a change.
#include "xpqdmJournalFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DateFormat.h"
#include "DateUtils.h"
#include "Format.h"
#include "ModuleSql.h"
#include "Variants.h"
#include "Field.h"
#include "qdm_data_components.h"
#include "GradeList.h"
#include "ProgramMessages.h"
#include "cxTreeList.h"
#include "cxtreeeditors.h"
#include "genmessagesunit.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpCommentFormUnit.h"
#include "cxComboBox.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QScopeGuard>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QVariant>

#include <exception>

namespace {

// Returns the id written as author of saved grades and used to look up the user's chosen totals
// columns; it is 0 when no user info is available.
qint32 gradesUser()
{
    TxpUserInfo *u = xpApp().GetUserInfo();
    return u ? u->Mid : 0;
}

// The first N characters; a surrogate pair is never split.
QString firstChars(const QString &text, int n)
{
    // Counting is done in code points, not UTF-16 units. Two letters and one emoji are 4 QChars
    // but 3 code points, so with n = 3 the text comes back whole; QString::left(3) would cut the
    // emoji in half.
    const QList<uint> cps = text.toUcs4();
    if (cps.size() <= n)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(cps.constData()), n);
}

// Only Latin letters are upper-cased: a Cyrillic mark keeps its case.
QString latinUpper(const QString &text)
{
    // Works on a copy, so the caller's text stays as typed. The Latin small letters lie 32 above
    // their capitals: 'a' (97) becomes 'A' (65).
    QString out = text;
    for (QChar &c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return out;
}

// Every digit is a grade of its own, since grades are written in a row without separators: "54"
// adds 5 and 4, and "10" would add 1 and 0. Other characters are skipped. The list is appended to,
// so callers can gather several cells before taking the mean.
void addDigits(const QString &text, QList<int> &grades)
{
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            grades << (c.unicode() - u'0');
}

QString meanText(const QList<int> &grades)
{
    // Without grades the result is an empty text, which leaves the cell blank and keeps the
    // division below away from a zero count. Grades 5, 4, 4 give 13 / 3, shown as 4.33 with the
    // localized separator.
    if (grades.isEmpty())
        return QString();
    double sum = 0;
    for (int g : grades)
        sum += g;
    return TxpqdmJournalForm::LocalizeDecimalSeparator(QString::asprintf("%.2f", sum / grades.size()));
}

// Shortest gap, in milliseconds, between two repeats of the same refusal notice; it is compared
// with differences of xp::tickCount().
const qint64 kMessageThrottleMs = 500;

} // namespace

// --- editability -------------------------------------------------------------------------

bool TxpqdmJournalForm::IsTotalsColumn(const TcxTreeListColumn *Column) const
{
    // The band index divides the grid for the edit and save code: band 1 holds the totals, and
    // band 0 is treated apart in CanEditCell. A column without a band does not count as a total.
    return Column && Column->Band() && Column->Band()->Index() == 1;
}

bool TxpqdmJournalForm::IsNumOrStudentColumn(const TcxTreeListColumn *Column) const
{
    return Column && (Column == NumColumn || Column == StudentColumn);
}

// Decides for the totals band from the row's Editable flag and the column's place. Cell flags such
// as Out or HolidayNoCarry are not looked at here.
bool TxpqdmJournalForm::CanEditTotalsCell(TcxTreeListColumn *Column, TcxTreeListNode *Node) const
{
    TqdmJournalNodeInfo *info = NodeInfo(Node);
    if (!Column || !info || !info->Editable)
        return false;
    // Columns from YearColumn rightwards do not depend on the current term. The test must come
    // before the term check, which would otherwise refuse them when FTermNumber is negative.
    if (YearColumn && Column->GetItemIndex() >= YearColumn->GetItemIndex())
        return true;
    if (FTermNumber < 0 || !TrimestrColumns[0])
        return false;
    // Truncated toward zero: AVGColumn, one before, counts as the first triple.
    const int distance = Column->GetItemIndex() - TrimestrColumns[0]->GetItemIndex();
    // Each term owns three neighbouring columns, and FTermNumber counts from 0. With
    // TrimestrColumns[0] at item index 10 and FTermNumber 1, the columns 13 to 15 have distances 3
    // to 5, which all divide to 1 and are open; column 16 gives 2 and stays closed.
    return distance / 3 == FTermNumber;
}

// Answers from the column and cell alone. ReadOnly, FLockedByOthers and the date block are not
// part of it, so callers such as GridEditing and GridMouseDown test those themselves. The order
// matters: totals are settled before the lesson cell flags are read.
bool TxpqdmJournalForm::CanEditCell(TcxTreeListColumn *Column, TcxTreeListNode *Node) const
{
    if (!Column)
        return false;
    if (IsTotalsColumn(Column))
        return CanEditTotalsCell(Column, Node);
    if (IsNumOrStudentColumn(Column))
        return false;
    // The number and student columns were refused just above, so this opens whatever else stands
    // in band 0.
    if (Column->Band() && Column->Band()->Index() == 0)
        return true;
    TqdmJournalCellInfo *cell = GetCellInfo(Node, Column->GetItemIndex());
    if (!cell)
        return false;
    // ChangeComment is enough by itself: it opens the cell even when the holiday, Editable or Out
    // flags would close it.
    return (!cell->HolidayNoCarry && cell->Editable && !cell->Out) || cell->ChangeComment;
}

bool TxpqdmJournalForm::CanEditFocusedCell(TcxTreeListColumn *Column) const
{
    return CanEditCell(Column, Grid->GetFocusedNode());
}

// Compares the whole text, not a part of it, and ignores case for Latin letters only. Spaces count
// as well, so a value that may carry them has to be trimmed by the caller.
bool TxpqdmJournalForm::IsAbsenceSign(const QString &Text) const
{
    const QString key = latinUpper(Text);
    for (const QString &s : FAbsenceSigns)
        if (latinUpper(s) == key)
            return true;
    return false;
}

// Tells whether a lesson lies too far ahead to be graded. It is not a pure test: a refusal may
// also show a notice, so call it where an edit is really being attempted. A negative
// FGradeBlockDays switches the block off, and columns that are not of Kind 666 are never blocked.
bool TxpqdmJournalForm::GradeDateLocked(TcxTreeListColumn *Column)
{
    TColumnInfo *info = GetColumnInfo(Column);
    if (FGradeBlockDays < 0 || !info || info->Kind != 666)
        return false;
    // The last open day is the server date plus FGradeBlockDays. With 3 days and the server on day
    // 10, a lesson on day 13 can still be graded and one on day 14 cannot. The server's date is
    // used, so the clock of the workstation has no say.
    if (!(info->LessonDate > FServerDate && info->LessonDate > FServerDate.addDays(FGradeBlockDays)))
        return false;
    const qint64 tick = xp::tickCount();
    // The throttle silences the notice, not the block: true is returned below either way. The tick
    // is renewed only when a notice is shown, so during repeated attempts it comes back after more
    // than 500 ms.
    if (tick - FBlockMessageTick > kMessageThrottleMs) {
        program_messages::Information(QStringLiteral("Изменение оценки на дату занятия заблокировано"));
        FBlockMessageTick = tick;
    }
    return true;
}

// Decides whether the focused cell may open its editor, and then prepares that editor: its keys go
// to EditorKeyDown and its context menu becomes the grade menu. The answer goes back through
// Allow.
void TxpqdmJournalForm::GridEditing(TcxTreeListColumn *Column, bool &Allow)
{
    // While the focus is being synchronized Allow keeps the value it came with, and no notice or
    // editor setup happens.
    if (FSyncingFocus)
        return;
    if (FLockedByOthers) {
        Allow = false;
        return;
    }
    TcxTreeListNode *node = Grid->GetFocusedNode();
    const QString current = node && Column ? node->getValue(Column->GetItemIndex()).toString().trimmed() : QString();
    const bool absent = IsAbsenceSign(current);
    if (Column && Column == DopuskColumn) {
        // The admission may be held as a real boolean or as the text "True", the form in which
        // GridEditValueChanged saves it, so both are understood. A missing node gives an invalid
        // QVariant, which reads as not admitted.
        const QVariant v = node ? node->getValue(Column->GetItemIndex()) : QVariant();
        const bool admitted = v.typeId() == QMetaType::Bool ? v.toBool()
                                                            : v.toString().compare(u"True", Qt::CaseInsensitive) == 0;
        // With a closed sheet an admission that was given cannot be taken back, while one not yet
        // given still goes through the ordinary check in the other branch.
        if (FClosedSheet && admitted) {
            const qint64 tick = xp::tickCount();
            if (tick - FAdmissionMessageTick > kMessageThrottleMs)
                program_messages::Information(QStringLiteral("Снятие допуска невозможно. Имеется закрытая ведомость."));
            // Here the tick moves on every refused attempt, shown or not, so a quick series of
            // attempts yields one notice until a pause of more than 500 ms. GradeDateLocked
            // differs: it moves its tick only with a shown notice.
            FAdmissionMessageTick = tick;
            Allow = false;
        } else {
            Allow = !ReadOnly && CanEditFocusedCell(Column);
        }
    } else {
        TColumnInfo *info = GetColumnInfo(Column);
        TqdmJournalNodeInfo *row = NodeInfo(node);
        // Once attendance of the lesson is confirmed, a cell holding an absence mark is closed; in
        // an unconfirmed lesson it can still be changed. Key > 0 limits editing to learners and
        // keeps out the service rows with the column figures below them.
        Allow = CanEditFocusedCell(Column) && !ReadOnly && (!absent || !(info && info->Confirmed)) && row
                && row->Key > 0;
        // Asked last, and only for a cell that would open otherwise, because the call may show a
        // notice.
        if (Allow && GradeDateLocked(Column))
            Allow = false;
    }
    if (Allow && Grid->Editor()) {
        if (auto *cell = dynamic_cast<TCellEditorBase *>(Grid->Editor()))
            cell->setOnKeyDown([this](QWidget *sender, int &key, Qt::KeyboardModifiers shift) {
                Guard(QStringLiteral("EditorKeyDown"), [&] { EditorKeyDown(sender, key, shift); });
            });
    }
    if (Allow && Grid->Editor() && PopupMenu1) {
        Grid->Editor()->setContextMenuPolicy(Qt::CustomContextMenu);
        QWidget *editor = Grid->Editor();
        // Removes the handler of an earlier edit, should the same editor widget come here again.
        // Otherwise an older lambda would run too, with the node and column it captured then, and
        // could direct the chosen value to the wrong cell.
        disconnect(editor, &QWidget::customContextMenuRequested, this, nullptr);
        // The editor's menu puts its value into the cell being edited, which
        // passed the checks above, not into the grid's last right-clicked one.
        TColumnInfo *info = GetColumnInfo(Column);
        // 'G' makes PopupMenu1Popup hide the absence marks, 'A' leaves the whole menu visible. The
        // mode is fixed when the editor opens and handed over when the menu is asked for.
        const QChar mode = info && info->Confirmed ? u'G' : u'A';
        connect(editor, &QWidget::customContextMenuRequested, this,
                [this, editor, node, Column, mode](const QPoint &p) {
                    FPopupNode = node;
                    FPopupColumn = Column;
                    FPopupMode = mode;
                    PopupMenu1->popup(editor->mapToGlobal(p));
                });
    }
}

// Turns Enter, Tab and the arrow keys into moves between columns while an editor is open. A key
// that is dealt with is set to 0; an early return leaves it to the editor.
void TxpqdmJournalForm::EditorKeyDown(QWidget *Sender, int &Key, Qt::KeyboardModifiers Shift)
{
    // Drops flags such as Qt::KeypadModifier. Enter on the numeric keypad carries it, and without
    // the mask that key would count as Enter with a modifier and step back instead of forward.
    Shift &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const bool enter = Key == Qt::Key_Return || Key == Qt::Key_Enter;
    const bool tab = Key == Qt::Key_Tab || Key == Qt::Key_Backtab;
    if (!enter && !tab && Key != Qt::Key_Left && Key != Qt::Key_Right)
        return;
    // An editor that is not a line edit has no text cursor to ask, so both stay true and the
    // arrows leave the cell at once.
    bool atStart = true;
    bool atEnd = true;
    if (auto *line = qobject_cast<QLineEdit *>(Sender)) {
        // A selection keeps Left inside the editor even with the cursor at 0. For Right only the
        // cursor position is compared, selected text or not.
        atStart = !line->hasSelectedText() && line->cursorPosition() == 0;
        atEnd = line->cursorPosition() >= line->text().size();
    }
    if ((Key == Qt::Key_Left && !atStart) || (Key == Qt::Key_Right && !atEnd))
        return;
    int step = 0;
    // Qt usually reports Shift+Tab as Key_Backtab, but the plain Tab code with Shift is accepted
    // too. Enter with any modifier steps back, whereas the forward step needs no modifiers at all.
    // Ctrl+Tab or Shift+Right therefore gives 0 and stays with the editor.
    if (Key == Qt::Key_Backtab || (Key == Qt::Key_Tab && Shift == Qt::ShiftModifier) || (enter && Shift != Qt::NoModifier)
        || Key == Qt::Key_Left)
        step = -1;
    else if ((enter || Key == Qt::Key_Tab || Key == Qt::Key_Right) && Shift == Qt::NoModifier)
        step = 1;
    if (step == 0)
        return;
    const int col = Grid->Col() + step;
    // The move stays between the first column that is not fixed and the last one. At either end
    // nothing moves, yet the key is still consumed below.
    if (col >= Grid->FixedCols() && col < Grid->ColCount())
        Grid->setCol(col);
    Key = 0;
}

// --- checks of a typed value -----------------------------------------------------------

static const QString kConfirmedMessage = QStringLiteral(
    "При подтверждённом расходе личного состава «оценки» (и только «оценки») действительно можно менять; однако "
    "недопустимо ставить отметку отсутствия на занятии обучающемуся, чьё присутствие было подтверждено.");

// The grid keeps the focus on a refused cell: once a value is accepted
// there, no focus is owed to it any more.
void TxpqdmJournalForm::EndRejectionAccepted(const TcxTreeListColumn *Column, bool Error)
{
    // FRejectState 255 means that no refusal is pending; the reject step of ValidateGradeCell sets
    // it to 0. The debt is cleared only when the accepted value belongs to the very cell that was
    // refused, so success in another cell leaves it standing.
    if (!Error && FRejectState != 255 && FRejectedColumn == Column && FRejectedNode == Grid->GetFocusedNode()) {
        FRejectState = 255;
        FRejectedNode = nullptr;
        FRejectedColumn = nullptr;
    }
}

void TxpqdmJournalForm::ValidateGradeCell(TcxTreeListColumn *Column, QWidget *Editor, QVariant &Value,
                                          QString &ErrorText, bool &Error)
{
    // Runs at every return of the function, when Error has its final value, so that each early
    // exit also settles an earlier refusal. Error is captured by reference for that reason.
    const auto settled = qScopeGuard([&] { EndRejectionAccepted(Column, Error); });
    if (FRejectState == 255) {
        FRejectedNode = nullptr;
        FRejectedColumn = nullptr;
    }
    // An empty value clears the grade and is accepted without the length, list or attendance
    // checks.
    if (Value.isNull() || Value.toString().isEmpty())
        return;
    QString text = Value.toString();
    // Notes the refused cell for the focus handling along with the message. Resetting FRejectState
    // comes with it, since the two pointers count only while the state is not 255.
    auto reject = [&](const QString &message) {
        Error = true;
        ErrorText = message;
        FRejectedNode = Grid->GetFocusedNode();
        FRejectedColumn = Grid->GetFocusedColumn();
        FRejectState = 0;
    };
    // The length is taken in code points, the same measure firstChars uses, so a character outside
    // the basic plane counts once.
    if (text.toUcs4().size() > FGradeFieldLength) {
        reject(xp::format(QStringLiteral("В ячейку оценки нельзя внести более %d символов."), {FGradeFieldLength}));
        return;
    }
    // The list may know the typed text in another spelling. Its stored form then replaces the text
    // in three places: the local copy for the checks below, Value for the grid, and the line edit
    // for the user. An empty answer leaves the typed text as it is.
    if (FGradeList) {
        const QString stored = FGradeList->NormalizeValue(text);
        if (!stored.isEmpty()) {
            text = stored;
            Value = stored;
            if (auto *line = qobject_cast<QLineEdit *>(Editor))
                line->setText(stored);
        }
    }
    TColumnInfo *info = GetColumnInfo(Column);
    TcxTreeListNode *node = Grid->GetFocusedNode();
    const QString current = node && Column ? node->getValue(Column->GetItemIndex()).toString().trimmed() : QString();
    // The row still holds the old value here, so old and new can be compared. In a confirmed
    // lesson one grade may replace another, but a change that SameAbsenceKind does not accept is
    // refused.
    if (info && info->Confirmed && FGradeList && !FGradeList->SameAbsenceKind(current, text)) {
        reject(kConfirmedMessage);
        return;
    }
    // Without a loaded grade list nothing can be verified, so any value that is not empty is
    // refused.
    if (!FGradeList || !FGradeList->IsValidGradeText(text))
        reject(QStringLiteral("«Оценка» должна представлять собой либо единичную отметку отсутствия на занятии, "
                              "либо сочетание любого числа оценок (записанных подряд без пробелов или запятых)."));
}

// The stricter check for control values: the text must itself be an entry of the grade list, so a
// run of several grades passes only if the list has it as one value. A null value is accepted as a
// cleared cell, but an empty text still goes through the lookup.
void TxpqdmJournalForm::ValidateControlCell(TcxTreeListColumn *Column, QWidget *, QVariant &Value,
                                            QString &ErrorText, bool &Error)
{
    const auto settled = qScopeGuard([&] { EndRejectionAccepted(Column, Error); });
    if (Value.isNull())
        return;
    const QString text = Value.toString();
    if (!FGradeList || FGradeList->IndexOf(text) < 0) {
        Error = true;
        ErrorText = QStringLiteral("Контрольное значение оценки должно быть допустимой оценкой из справочника оценок.");
    }
    // Also runs after a failed lookup. If both checks fail, the user sees the message about
    // confirmed attendance, since it is written last.
    TColumnInfo *info = GetColumnInfo(Column);
    TcxTreeListNode *node = Grid->GetFocusedNode();
    const QString current = node && Column ? node->getValue(Column->GetItemIndex()).toString().trimmed() : QString();
    if (info && info->Confirmed && FGradeList && !FGradeList->SameAbsenceKind(current, text)) {
        Error = true;
        ErrorText = kConfirmedMessage;
    }
}

// --- saves -------------------------------------------------------------------------------

QString TxpqdmJournalForm::LessonGradeSQL(qint32 Sheid, qint32 Week, qint32 Mid, const QString &Grade,
                                          const QString &Comment, qint16 Activity, qint32 GradeType, qint32 User)
{
    // The comment is cut to 1000 characters before it is quoted. Cutting the finished literal
    // could remove its closing quote and break the statement.
    const QString comment = SqlStringLiteral(firstChars(Comment, 1000));
    // Type 0 is the ordinary grade and has its own procedure, which takes null in the place where
    // the typed one gets the current time. Callers here pass 1 for a control column.
    if (GradeType == 0)
        return xp::format(QStringLiteral("call xp_upsave_journal_grade (%d,%d, %s, null, %d, %d, %s, %d); "),
                          {Sheid, Week, SqlStringLiteral(Grade), Mid, User, comment, int(Activity)});
    // The casts tell PostgreSQL the exact argument types when it looks for the procedure. A plain
    // number is an integer and is not narrowed to smallint by itself in a call.
    return xp::format(QStringLiteral("call xp_upsave_journal_grade_type (%d,%d, %d, %s::character varying, "
                                     "now()::timestamp without time zone, %d, %d, %s::character varying, "
                                     "%d::smallint); "),
                      {Sheid, Week, GradeType, SqlStringLiteral(Grade), Mid, User, comment, int(Activity)});
}

// Builds the call that stores a term value. The three texts pass through toInt, so one that is not
// a number becomes 0 and cannot bring other SQL into the statement. Grade and comment go in as
// quoted literals, the comment after the cut to 1000 characters.
QString TxpqdmJournalForm::TermGradeSQL(qint32 TermKey, const QString &Code, const QString &CourseKeyText,
                                        const QString &Grade, const QString &Mid, qint32 User, const QString &Comment)
{
    // The code, discipline and learner are the form's own integers.
    return xp::format(QStringLiteral("CALL xp_upsave_term_grades(%d,%d,%d,%s,%d,%d,null,%s,0,0); "),
                      {TermKey, Code.toInt(), CourseKeyText.toInt(), SqlStringLiteral(Grade), Mid.toInt(), User,
                       SqlStringLiteral(firstChars(Comment, 1000))});
}

// Same treatment of numbers and texts as in TermGradeSQL, but the value belongs to a school year,
// not a term, so the first argument is the year SaveYearGrade reads from the terms table.
QString TxpqdmJournalForm::YearGradeSQL(const QString &Year, const QString &Code, const QString &CourseKeyText,
                                        const QString &Grade, const QString &Mid, qint32 User, const QString &Comment)
{
    return QStringLiteral("call xp_upsave_year_grades (") + QString::number(Year.toInt()) + u','
           + QString::number(Code.toInt()) + u',' + QString::number(CourseKeyText.toInt()) + u','
           + SqlStringLiteral(Grade) + u',' + QString::number(Mid.toInt()) + u',' + QString::number(User) + u','
           + QStringLiteral("null") + u',' + SqlStringLiteral(firstChars(Comment, 1000)) + u','
           + QStringLiteral("'M')");
}

// Stores the grade on the server and then in the connection's journal table. Failures are shown to
// the user and not handed back, so a caller goes on with the new value in the grid whether or not
// the save worked.
void TxpqdmJournalForm::SaveLessonGrade(qint32 Sheid, qint32 Week, qint32 Mid, QString Grade, const QString &Comment,
                                        qint16 Activity, qint32 GradeType)
{
    try {
        // Apostrophes are taken out first, so that the procedure and the journal table below
        // receive the same text.
        Grade.remove(u'\'');
        // Goes before the update of the journal table: if this call throws, the update is skipped
        // and the table keeps the old grade.
        dataModule().ExecuteSQL(LessonGradeSQL(Sheid, Week, Mid, Grade, Comment, Activity, GradeType, gradesUser()));
        // The connection's journal table holds one row per grade type of a lesson.
        dataModule().ExecuteSQL(xp::format(
            QStringLiteral("update journal set grade = %s where mid = %d and SHEID = %d and instance = %d "
                           "and GradeType = %d;"),
            {SqlStringLiteral(Grade), Mid, Sheid, Week, GradeType}));
        // The procedure can report a problem as a row in ErrMsg without raising an error, so the
        // table is read after every call. Problems that do raise one arrive in the catch block.
        QVariant err;
        dataModule().GetValueFromSQL(err, QStringLiteral("select ErrMessage from ErrMsg"));
        if (!xp::varIsEmptyOrNull(err) && !err.toString().isEmpty())
            program_messages::ErrorReport(QStringLiteral("Ошибка при сохранении оценки.") + err.toString());
    } catch (const std::exception &e) {
        program_messages::ErrorReport(QStringLiteral("Ошибка при сохранении оценки.\r\n") + QString::fromUtf8(e.what()));
    }
}

void TxpqdmJournalForm::SaveTermGrade(const QString &Code, QString Grade, const QString &Mid, QString Comment)
{
    // Without a selected term there is nothing to attach the value to, and the save ends without a
    // message.
    if (FTermKey <= 0)
        return;
    Comment.remove(u'\'');
    Grade.remove(u'\'');
    try {
        dataModule().ExecuteSQL(TermGradeSQL(FTermKey, Code, FCourseKeyText, Grade, Mid, gradesUser(), Comment));
        QVariant err;
        dataModule().GetValueFromSQL(err, QStringLiteral("select ErrMessage from ErrMsg"));
        if (!xp::varIsEmptyOrNull(err) && !err.toString().isEmpty())
            program_messages::ErrorReport(QStringLiteral("Ошибка при сохранении итоговой оценки.") + err.toString());
    } catch (const std::exception &e) {
        program_messages::ErrorReport(xp::format(QStringLiteral("Ошибка при сохранении итоговой оценки: %s"),
                               {QString::fromUtf8(e.what())}));
    }
}

// Stores one of the three yearly values. The school year is not passed in: it is looked up from
// the current term, so a term must be selected here too.
void TxpqdmJournalForm::SaveYearGrade(const QString &Code, QString Grade, const QString &Mid, QString Comment)
{
    // Membership, not substring: an empty code occurs in any text.
    if (Code != u"1" && Code != u"2" && Code != u"3") {
        // YearGradeTypeCode answers "0" for a column it does not know, and that code ends here
        // with a warning before the database is touched.
        program_messages::Warning(QStringLiteral("Не удалось определить тип годовой оценки!"));
        return;
    }
    if (FTermKey <= 0)
        return;
    try {
        QVariant year;
        // FTermKey is an integer above 0 at this point, so it can be joined to the query as plain
        // digits.
        dataModule().GetValueFromSQL(year, QStringLiteral("select year from terms where trmid = ")
                                             + QString::number(FTermKey));
        if (xp::varIsEmptyOrNull(year)) {
            program_messages::Warning(QStringLiteral("Не удалось определить учебный год!"));
            return;
        }
        Comment.remove(u'\'');
        Grade.remove(u'\'');
        dataModule().ExecuteSQL(YearGradeSQL(year.toString(), Code, FCourseKeyText, Grade, Mid, gradesUser(), Comment));
        QVariant err;
        dataModule().GetValueFromSQL(err, QStringLiteral("select ErrMessage from ErrMsg"));
        if (!xp::varIsEmptyOrNull(err) && !err.toString().isEmpty())
            program_messages::ErrorReport(QStringLiteral("Ошибка при сохранении итоговой оценки.") + err.toString());
    } catch (const std::exception &e) {
        program_messages::ErrorReport(xp::format(QStringLiteral("Ошибка при сохранении итоговой оценки: %s"),
                               {QString::fromUtf8(e.what())}));
    }
}

// Gives the grade type of a column in the term part of the totals. The four terms share the codes,
// because the term itself travels separately as FTermKey: the exam columns of the first and the
// third term both give "9".
QString TxpqdmJournalForm::TermGradeTypeCode(const TcxTreeListColumn *Column) const
{
    // The null test must come first: a column array may hold null entries, and a null Column would
    // match one of them and receive a real code.
    if (!Column)
        return QString();
    for (int t = 0; t < 4; ++t) {
        if (Column == TrimestrColumns[t])
            return QStringLiteral("7");
        if (Column == ExamColumns[t])
            return QStringLiteral("9");
        if (Column == ItogColumns[t])
            return QStringLiteral("8");
    }
    // Type 11 is also the one AttestationGradesSQL joins for the admission of a discipline and
    // term.
    if (Column == DopuskColumn)
        return QStringLiteral("11");
    return QString();
}

// Counterpart of TermGradeTypeCode for the yearly columns. Unlike it, an unknown column gives "0"
// and not an empty text; SaveYearGrade refuses both.
QString TxpqdmJournalForm::YearGradeTypeCode(const TcxTreeListColumn *Column) const
{
    if (Column && Column == YearColumn)
        return QStringLiteral("1");
    if (Column && Column == YearExamColumn)
        return QStringLiteral("2");
    if (Column && Column == YearTotalColumn)
        return QStringLiteral("3");
    return QStringLiteral("0");
}

// Zero stands for "no key": 0 becomes the word null and 15 becomes "15", ready to be put into a
// statement without quotes.
QString TxpqdmJournalForm::IntToSqlOrNull(qint32 Value)
{
    return Value == 0 ? QStringLiteral("null") : QString::number(Value);
}

// --- the grid's edit events ----------------------------------------------------------------

void TxpqdmJournalForm::GridEditValueChanged(TcxTreeListColumn *Column)
{
    // Saves the accepted value of the focused cell through the procedure that fits its column:
    // term, year or lesson. The figures are not touched here; GridEdited recomputes them.
    TcxTreeListNode *node = Grid->GetFocusedNode();
    TqdmJournalNodeInfo *row = NodeInfo(node);
    if (!Column || !node || !row)
        return;
    // The grid has put the accepted value into the row by now (the check
    // box of DopuskColumn writes it there directly).
    const QVariant raw = node->getValue(Column->GetItemIndex());
    // A check box value is spelled out as "True" or "False", the texts that GridEditing and
    // AttestationGradesSQL recognize.
    QString value = raw.typeId() == QMetaType::Bool ? (raw.toBool() ? QStringLiteral("True") : QStringLiteral("False"))
                                                    : raw.toString();
    QString comment;
    // The stored comment is sent along with the new value, because the save procedures take both;
    // leaving it out would send an empty comment with every change of a grade.
    if (TqdmJournalCellInfo *cell = GetCellInfo(node, Column->GetItemIndex())) {
        comment = cell->Comment;
        cell->GradeDate = xp::now();
    }
    if (IsTotalsColumn(Column)) {
        // AVGColumn has no code: nothing of it is ever saved.
        if (Column == AVGColumn)
            return;
        // The item index separates term columns from yearly ones. DopuskColumn is named explicitly
        // since its value is saved with the term wherever it stands.
        if ((YearColumn && Column->GetItemIndex() < YearColumn->GetItemIndex()) || Column == DopuskColumn)
            SaveTermGrade(TermGradeTypeCode(Column), value.trimmed(), QString::number(row->Key), comment.trimmed());
        else
            SaveYearGrade(YearGradeTypeCode(Column), value.trimmed(), QString::number(row->Key), comment.trimmed());
        return;
    }
    // Columns of another kind have no lesson to save to and are passed over.
    if (TColumnInfo *info = GetColumnInfo(Column); info && info->Kind == 666) {
        TqdmJournalCellInfo *cell = GetCellInfo(node, Column->GetItemIndex());
        // Sheid and Instance together name the lesson that took place. The last argument keeps a
        // control value (1) apart from the ordinary grade (0) of the same lesson.
        SaveLessonGrade(info->Sheid, info->Instance, row->Key, value.trimmed(), comment.trimmed(),
                        cell ? cell->Activity : qint16(0), info->IsControlColumn ? 1 : 0);
    }
}

// Refreshes what depends on an edited cell: its author, the service rows under the column and the
// learner's average. DopuskColumn is left out, as an admission is no grade to be averaged.
void TxpqdmJournalForm::GridEdited(TcxTreeListColumn *Column)
{
    if (!Column || Column == DopuskColumn)
        return;
    TcxTreeListNode *node = Grid->GetFocusedNode();
    if (TqdmJournalCellInfo *cell = GetCellInfo(node, Column->GetItemIndex()))
        cell->GradeAuthor = gradesUser();
    RecomputeColumnStats(Column);
    RecomputeRowAverage(node);
}

// --- figures -------------------------------------------------------------------------------

void TxpqdmJournalForm::RecomputeRowAverage(TcxTreeListNode *Node)
{
    // Rebuilds the average from the lesson cells on every call, so it needs no earlier state and
    // may be called at any time. The early return stands before BeginUpdate, which keeps that call
    // paired with EndUpdate.
    if (!Node || !AVGColumn)
        return;
    Grid->BeginUpdate();
    QList<int> grades;
    // FFirstLessonColumn points one place before the first lesson, hence the start at + 1. While
    // it is 0 or less no lessons are known, the list stays empty and the average is blanked.
    if (FFirstLessonColumn > 0) {
        for (int i = FFirstLessonColumn + 1; i < Grid->GetColumnCount(); ++i) {
            TcxTreeListColumn *c = Grid->Columns().GetColumn(i);
            // Lesson columns are told by a positive Data(). Attestation columns carry a negative
            // one and so never enter the average. Cells "54" and "3" give the grades 5, 4 and 3,
            // and the average 4.00.
            if (c && c->Data() > 0)
                addDigits(Node->getValue(c->GetItemIndex()).toString(), grades);
        }
    }
    Node->setValue(AVGColumn->GetItemIndex(), meanText(grades));
    Node->UpdateCell(AVGColumn);
    Grid->EndUpdate();
}

// Computes the three figures of a column and writes them into the service rows below the learners.
// It relies on the learners coming first, without a gap, and on the service rows following in a
// fixed order.
void TxpqdmJournalForm::RecomputeColumnStats(TcxTreeListColumn *Column)
{
    if (!Column)
        return;
    Grid->BeginUpdate();
    QList<int> grades;
    int absent = 0;
    TcxTreeListNode *n = Grid->GetFirstNode();
    // Stops at the first row without info or with a key that is not positive. n is kept after the
    // loop on purpose: it now stands on the first service row.
    for (; n && NodeInfo(n) && NodeInfo(n)->Key > 0; n = n->GetNextSibling()) {
        const QString text = n->getValue(Column->GetItemIndex()).toString();
        addDigits(text, grades);
        if (IsAbsenceSign(text))
            ++absent;
    }
    // In order: absences, number of grades, mean. Cells "5", "43" and one absence mark without
    // digits give "1", "3" and "4.00". Zero counts are shown as blanks.
    const QString figures[3] = {absent ? QString::number(absent) : QString(),
                                grades.isEmpty() ? QString() : QString::number(grades.size()), meanText(grades)};
    // The three service rows follow the learners; a missing one ends it.
    for (int k = 0; k < 3 && n; ++k, n = n->GetNextSibling()) {
        n->setValue(Column->GetItemIndex(), figures[k]);
        n->UpdateCell(Column);
    }
    Grid->EndUpdate();
}

// --- deleting a lesson's grades -----------------------------------------------------------

void TxpqdmJournalForm::AdvGlowButton1Click()
{
    // Clears a whole lesson column for all learners after a confirmation. The focused cell only
    // selects the column and shows by its Editable flag whether the action is open.
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    TColumnInfo *info = GetColumnInfo(column);
    if (!info || info->Kind != 666 || FLockedByOthers)
        return;
    TqdmJournalCellInfo *focused = GetCellInfo(Grid->GetFocusedNode(), column->GetItemIndex());
    if (!focused || !focused->Editable)
        return;
    if (!program_messages::ConfirmYesNo(QStringLiteral("Удалить все оценки на ") + column->Caption()->Text() + QStringLiteral("?")))
        return;
    // Learners whose cell is empty already are saved as well, since such a cell may still have a
    // comment or activity to clear. Each learner is a save of its own, so a failure at one does
    // not undo or stop the others.
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n && NodeInfo(n) && NodeInfo(n)->Key > 0; n = n->GetNextSibling()) {
        if (!n->getValue(column->GetItemIndex()).toString().isEmpty())
            n->setValue(column->GetItemIndex(), QString());
        if (TqdmJournalCellInfo *cell = GetCellInfo(n, column->GetItemIndex())) {
            cell->Comment.clear();
            cell->Editable = true;
        }
        SaveLessonGrade(info->Sheid, info->Instance, NodeInfo(n)->Key, QString(), QString(), 0,
                        info->IsControlColumn ? 1 : 0);
        // The average belongs to the row and is renewed for each learner. The column figures read
        // all rows, so once after the loop is enough.
        RecomputeRowAverage(n);
    }
    RecomputeColumnStats(column);
}

// --- the value menu -----------------------------------------------------------------------

void TxpqdmJournalForm::FillGradeMenu()
{
    // Rebuilds the menu from the list of values. clear() deletes the old actions that belong to
    // the menu, and their connections go with them, so the method can be called again.
    PopupMenu1->clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select Value, absent_sign from schedule_grades_values order by IsGrade, Value"));
    for (q->First(); !q->Eof(); q->Next()) {
        TField *v = q->FindField(u"Value");
        TField *a = q->FindField(u"absent_sign");
        const QString value = v && !v->IsNull() ? v->AsString() : QString();
        // A lone hyphen would draw a separator line.
        QAction *item = PopupMenu1->addAction(value == u"-" ? QStringLiteral("\"-\"") : value);
        // The raw value is kept in the action's data because the caption can differ from it.
        // GradeMenuItemClick saves from here, and GradeVariantsClick searches here.
        item->setData(value);
        // 404 marks an absence sign; PopupMenu1Popup uses this tag to decide what to hide.
        item->setProperty("Tag", (a && !a->IsNull() && a->AsInteger() != 0) ? 404 : 0);
        connect(item, &QAction::triggered, this,
                [this, item] { Guard(QStringLiteral("GradeMenuItemClick"), [this, item] { GradeMenuItemClick(item); }); });
    }
    PopupMenu1->addSeparator();
    QAction *variants = PopupMenu1->addAction(QStringLiteral("Варианты оценок"));
    variants->setObjectName(QStringLiteral("GradeVariantsItem"));
    connect(variants, &QAction::triggered, this,
            [this] { Guard(QStringLiteral("GradeVariantsClick"), [this] { GradeVariantsClick(); }); });
    // This connection belongs to the menu itself and outlives clear(), so it is removed first.
    // Otherwise each refill would add one more call of PopupMenu1Popup per opening.
    disconnect(PopupMenu1, &QMenu::aboutToShow, this, nullptr);
    connect(PopupMenu1, &QMenu::aboutToShow, this,
            [this] { Guard(QStringLiteral("PopupMenu1Popup"), [this] { PopupMenu1Popup(); }); });
}

void TxpqdmJournalForm::PopupMenu1Popup()
{
    // The same menu serves all cells, so visibility is set in both directions at every opening.
    // Absence items hidden for a confirmed lesson have to come back for the next unconfirmed one.
    const bool all = FPopupMode != u'G';
    for (QAction *a : PopupMenu1->actions()) {
        if (a->property("Tag").toInt() != 404)
            continue;
        a->setVisible(all);
        a->setEnabled(all);
    }
}

// Puts the chosen value into the cell noted when the menu was opened, which need not be the
// focused one. The value is written straight to the row and does not pass ValidateGradeCell, so
// the checks made before opening the menu are what limits it.
void TxpqdmJournalForm::GradeMenuItemClick(QAction *Item)
{
    TcxTreeListNode *node = FPopupNode;
    TcxTreeListColumn *column = FPopupColumn;
    TqdmJournalNodeInfo *row = NodeInfo(node);
    // GridDeletion sets FPopupNode to null when its row is removed, and a click that comes after
    // that ends here.
    if (!Item || !node || !column || !row)
        return;
    const QString value = Item->data().toString();
    node->setValue(column->GetItemIndex(), value);
    node->UpdateCell(column);
    TqdmJournalCellInfo *cell = GetCellInfo(node, column->GetItemIndex());
    const QString comment = cell ? cell->Comment.trimmed() : QString();
    // Totals get here through the context menu of an open editor; GridMouseDown does not open the
    // menu for them. The routing is the same as in GridEditValueChanged, with AVGColumn changed on
    // screen but never saved.
    if (IsTotalsColumn(column)) {
        if (column != AVGColumn) {
            if ((YearColumn && column->GetItemIndex() < YearColumn->GetItemIndex()) || column == DopuskColumn)
                SaveTermGrade(TermGradeTypeCode(column), value.trimmed(), QString::number(row->Key), comment);
            else
                SaveYearGrade(YearGradeTypeCode(column), value.trimmed(), QString::number(row->Key), comment);
        }
    } else if (TColumnInfo *info = GetColumnInfo(column); info && info->Kind == 666) {
        SaveLessonGrade(info->Sheid, info->Instance, row->Key, value.trimmed(), comment,
                        cell ? cell->Activity : qint16(0), info->IsControlColumn ? 1 : 0);
        RecomputeRowAverage(node);
    }
    if (cell)
        cell->GradeDate = xp::now();
}

// --- comments ------------------------------------------------------------------------------

TcxTreeListColumn *TxpqdmJournalForm::TermColumnByNumber(TcxTreeListColumn *Base, qint32 TermKey)
{
    // Finds the column of the same kind as Base in another term. Base must be the column of the
    // first term, because the server's term number is used as an offset from it.
    if (!Base)
        return nullptr;
    QVariant v;
    dataModule().GetValueFromSQL(v, QStringLiteral("select xp_fget_term_num(") + QString::number(TermKey)
                                      + QStringLiteral(") as f"));
    // A missing number counts as 0, which leads to Base, as does a number beyond the band. The
    // result is therefore never null because of the term key, and ApplyVisibleTotals uses it
    // without a test.
    const int n = xp::varIsEmptyOrNull(v) ? 0 : v.toInt();
    TcxTreeListBand *band = Base->Band();
    if (n <= 0 || !band)
        return Base;
    // The position is the one inside the band, and a term takes three columns. With Base at
    // position 1 and n = 2 the result is the column at 1 + 3 * 2 = 7.
    for (int i = 0; i < band->GetColumnCount(); ++i)
        if (band->getColumn(i) == Base)
            return i + 3 * n < band->GetColumnCount() ? band->getColumn(i + 3 * n) : Base;
    return Base;
}

// Changes the comment in memory only, and only if the current term's column of this kind has the
// focus. EditGradeComment can therefore call it for all three kinds in turn, and the two that do
// not match do nothing.
void TxpqdmJournalForm::SetTermColumnComment(TcxTreeListColumn *Base, const QString &Comment)
{
    TcxTreeListColumn *own = TermColumnByNumber(Base, FTermKey);
    TcxTreeListColumn *focused = Grid->GetFocusedColumn();
    if (!own || own != focused)
        return;
    if (TqdmJournalCellInfo *cell = GetCellInfo(Grid->GetFocusedNode(), focused->GetItemIndex()))
        cell->Comment = Comment;
}

// Shows or changes the comment of the focused cell, or sets one comment for all marked cells.
// Rights are sorted first, then the marked cells, then the single cell with its view-only and
// editing forms.
void TxpqdmJournalForm::EditGradeComment()
{
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    TcxTreeListNode *node = Grid->GetFocusedNode();
    TqdmJournalNodeInfo *row = NodeInfo(node);
    if (!column || !node || !row)
        return;
    TqdmJournalCellInfo *cell = GetCellInfo(node, column->GetItemIndex());
    TColumnInfo *info = GetColumnInfo(column);
    const bool lesson = info && info->Kind == 666;
    const bool totals = IsTotalsColumn(column);
    const bool reader = FAdminAccess == u"Чтение";
    bool editable = false;
    if (totals)
        editable = CanEditTotalsCell(column, node);
    else if (lesson)
        editable = cell && cell->Editable && !cell->Out;
    // A closed cell still goes on in two cases: there are marked cells to comment, or the user has
    // reading access and may look at the comment.
    if (!editable && FMarkedCells.isEmpty() && !reader)
        return;
    if (!lesson && !totals)
        return;
    const bool termLevel = totals && YearColumn && column->GetItemIndex() < YearColumn->GetItemIndex();
    QString current;
    // In the term part the comment is taken only if the column belongs to the current term. For a
    // column of another term the dialog starts empty.
    if (termLevel) {
        for (TcxTreeListColumn *base : {TrimestrColumns[0], ItogColumns[0], ExamColumns[0]})
            if (TermColumnByNumber(base, FTermKey) == column && cell) {
                current = cell->Comment;
                break;
            }
    } else if (cell) {
        current = cell->Comment;
    }

    if (!FMarkedCells.isEmpty() && (!reader || editable) && !FLockedByOthers) {
        QString answer;
        const QString prompt = QStringLiteral("Отмечено позиций: ") + QString::number(FMarkedCells.size())
                               + QStringLiteral(". Укажите комментарий к ним.");
        if (TUserDialogs *d = program_messages::Dialogs())
            answer = d->ConfirmMemoText(QString(), prompt, current);
        else
            ConfirmMemoText(answer, QString(), prompt, current);
        // An empty answer changes nothing, and the marks stay for another try.
        if (answer.isEmpty())
            return;
        if (ReadOnly) {
            program_messages::Warning(QStringLiteral("Недостаточно прав для добавления/редактирования комментария."));
        } else if (lesson) {
            for (const QString &key : FMarkedCells) {
                // A mark is the learner's key, a 'z' and the column's name. The name is everything
                // after the first 'z', so it may contain that letter itself: "15zLez2" gives "15"
                // and "Lez2".
                const QString mid = key.section(u'z', 0, 0);
                const QString name = key.section(u'z', 1);
                TcxTreeListColumn *marked = Grid->ColumnByName(name);
                TColumnInfo *markedInfo = GetColumnInfo(marked);
                if (!marked || !markedInfo)
                    continue;
                // Marks hold keys rather than row pointers, so each row is looked up anew, and a
                // mark whose learner is no longer in the grid is skipped.
                for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling()) {
                    TqdmJournalNodeInfo *r = NodeInfo(n);
                    if (!r || QString::number(r->Key) != mid)
                        continue;
                    TqdmJournalCellInfo *c = GetCellInfo(n, marked->GetItemIndex());
                    if (c) {
                        c->Comment = answer;
                        c->GradeDate = xp::now();
                    }
                    // The cell's present value and activity are sent again with the new comment,
                    // because the procedure stores them together.
                    SaveLessonGrade(markedInfo->Sheid, markedInfo->Instance, r->Key,
                                    n->getValue(marked->GetItemIndex()).toString().trimmed(), answer,
                                    c ? c->Activity : qint16(0), markedInfo->IsControlColumn ? 1 : 0);
                    break;
                }
            }
        }
        // Any answer that is not empty uses up the marks, so the next call deals with the focused
        // cell again.
        FMarkedCells.clear();
        return;
    }

    // A control column has no comment; AVGColumn has no save.
    if ((lesson && info->IsControlColumn) || column == AVGColumn)
        return;
    QString head;
    // The heading with name and time appears only if an author is recorded and found among the
    // people; otherwise the dialog opens with the plain prompt.
    if (cell && cell->GradeAuthor > 0) {
        QVariant name;
        dataModule().GetValueFromSQL(name, QStringLiteral("SELECT CONCAT(LastName, ' ', FirstName, ' ', Patronymic) FIO "
                                                        "FROM people WHERE MID = ")
                                             + QString::number(cell->GradeAuthor));
        if (!xp::varIsEmptyOrNull(name) && !name.toString().isEmpty())
            head = QStringLiteral("Оценка поставлена:\r\n") + name.toString() + QStringLiteral("\r\n")
                   + xp::dateTimeToStr(xp::dateTimeToDays(cell->GradeDate)) + QStringLiteral("\r\n");
    }
    QString comment = current;
    // The stored text can hold two parts, the comment and a note. They are taken apart for the
    // dialog here and put together again by JoinWithDel before the save.
    QString note = SplitAtDel(comment);
    const QString value = node->getValue(column->GetItemIndex()).toString().trimmed();
    const bool absence = IsAbsenceSign(value);
    int active = cell ? cell->Activity : 0;
    // View-only form: the dialog's result is ignored and nothing is stored, whatever was typed.
    if ((!editable && reader) || FLockedByOthers) {
        EditComment(head + QStringLiteral("Комментарий к оценке"), comment, note, active, !lesson);
        return;
    }
    if (!EditComment(head + QStringLiteral("Укажите комментарий к оценке"), comment, note, active, !lesson))
        return;
    const QString stored = JoinWithDel(comment, note);
    // A lock was ruled out above, so here it matters only if it was set while the dialog was open.
    // For ReadOnly this is the one place that stops the save.
    if (ReadOnly || FLockedByOthers) {
        program_messages::Warning(QStringLiteral("Недостаточно прав для добавления/редактирования комментария."));
        return;
    }
    if (lesson) {
        // Activity is never kept together with an absence mark: someone who was away cannot have
        // been active.
        const qint16 activity = (active == 1 && !absence) ? 1 : 0;
        if (cell) {
            cell->Comment = stored;
            cell->GradeDate = xp::now();
            cell->Activity = activity;
        }
        SaveLessonGrade(info->Sheid, info->Instance, row->Key, value, stored, activity,
                        info->IsControlColumn ? 1 : 0);
    } else if (termLevel) {
        // The three calls cover the three kinds of term column, and at most the focused one takes
        // the comment. The save below goes by the column's own code, so it does not depend on
        // which of them matched.
        SetTermColumnComment(TrimestrColumns[0], stored);
        SetTermColumnComment(ItogColumns[0], stored);
        SetTermColumnComment(ExamColumns[0], stored);
        SaveTermGrade(TermGradeTypeCode(column), value, QString::number(row->Key), stored.trimmed());
    } else {
        if (cell)
            cell->Comment = stored;
        SaveYearGrade(YearGradeTypeCode(column), value, QString::number(row->Key), stored.trimmed());
    }
}

void TxpqdmJournalForm::GridDblClick()
{
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    TcxTreeListNode *node = Grid->GetFocusedNode();
    TqdmJournalNodeInfo *row = NodeInfo(node);
    // The number column, the admission check box and the service rows have no comment to open.
    // Totals are let through here; EditGradeComment decides about them.
    if (!column || !row || column == NumColumn || column == DopuskColumn || row->Key <= 0)
        return;
    if (TqdmJournalCellInfo *cell = GetCellInfo(node, column->GetItemIndex()); cell && cell->HolidayNoCarry)
        return;
    EditGradeComment();
}

// The button's way to the same dialog. It needs a chosen discipline, and unlike the double click
// it does not look at HolidayNoCarry.
void TxpqdmJournalForm::PenEditButtonClick()
{
    TqdmJournalNodeInfo *row = NodeInfo(Grid->GetFocusedNode());
    if (FLockedByOthers || PredmetEdit->currentIndex() < 0 || !row || row->Key <= 0)
        return;
    EditGradeComment();
}

// --- the totals columns the user chose --------------------------------------------------------

void TxpqdmJournalForm::ApplyVisibleTotals()
{
    // Shows those totals columns that the user has chosen and that the term or the year really
    // provides. Nothing is hidden here, so columns that should vanish must already be invisible
    // when it is called.
    if (YearEdit->count() == 0 || !TrimestrColumns[0])
        return;
    QVariant chosen;
    dataModule().GetValueFromSQL(chosen, QStringLiteral("SELECT grade_types FROM xp_visible_itog WHERE mid = ")
                                           + QString::number(gradesUser()) + QStringLiteral(" AND trmid = ")
                                           + QString::number(FTermKey));
    // Each choice reads "number|kind": "1|8" is the column of kind 8 in the second term, and a 9
    // before the bar stands for the yearly columns.
    const QStringList keys =
        xp::varIsEmptyOrNull(chosen) ? QStringList() : chosen.toString().split(u',');
    const QString year = QString::number(GetSelectedKey(YearEdit, 0));
    auto show = [&](TcxTreeListColumn *c, const QString &key) {
        if (c && keys.contains(key))
            c->setVisible(true);
    };
    // Looks at all terms of the selected year that are divided the same way as the current one, so
    // a year holding several term types shows only the matching columns.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT trmid, term_grade_types FROM terms\r\nWHERE \"year\" = ") + year + QStringLiteral("\r\n")
        + QStringLiteral("and term_type_id = (select t.term_type_id from terms t where t.trmid = ")
        + QString::number(FTermKey) + QStringLiteral(")"));
    for (q->First(); !q->Eof(); q->Next()) {
        TField *key = q->FindField(u"trmid");
        TField *types = q->FindField(u"term_grade_types");
        if (!key || !types || types->IsNull())
            continue;
        for (const QString &item : types->AsString().split(u',', Qt::SkipEmptyParts)) {
            // Only the first character tells the kind. Empty parts were dropped by the split, so
            // it exists.
            const QChar kind = item.at(0);
            TcxTreeListColumn *base = kind == u'7'   ? TrimestrColumns[0]
                                      : kind == u'8' ? ItogColumns[0]
                                      : kind == u'9' ? ExamColumns[0]
                                                     : nullptr;
            if (!base)
                continue;
            TcxTreeListColumn *c = TermColumnByNumber(base, key->AsInteger());
            // Recovers the term number from the column's place. With the first term at item index
            // 10 and c at 15, the distance 5 gives 5 / 3 = 1 and the key starts with "1|"; all
            // three columns of a term lead to the same number.
            const int term = (c->GetItemIndex() - TrimestrColumns[0]->GetItemIndex()) / 3;
            show(c, QString::number(term) + u'|' + kind);
        }
    }
    QVariant yearTypes;
    dataModule().GetValueFromSQL(yearTypes, QStringLiteral("select year_grade_types from school_year where xp_key = ") + year);
    if (!xp::varIsEmptyOrNull(yearTypes)) {
        for (const QString &item : yearTypes.toString().split(u',', Qt::SkipEmptyParts)) {
            const QChar kind = item.at(0);
            TcxTreeListColumn *c = kind == u'1'   ? YearColumn
                                   : kind == u'2' ? YearExamColumn
                                   : kind == u'3' ? YearTotalColumn
                                                  : nullptr;
            show(c, QStringLiteral("9|") + kind);
        }
    }
    // Called once after the last column has been switched, not after each.
    Grid->ApplyBands(0);
}

// --- the mouse over the grid ----------------------------------------------------------------

void TxpqdmJournalForm::GridMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    // While the left button is marked as down, further presses are ignored. The flag is set here
    // but not cleared, so the release has to be handled elsewhere or the menu would stay blocked.
    if (ReadOnly || FLockedByOthers || FLeftButtonDown)
        return;
    if (Button == Qt::LeftButton) {
        FLeftButtonDown = true;
        return;
    }
    if (Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return;
    TcxTreeListNode *node = Grid->GetNodeAt(X, Y);
    TcxTreeListColumn *column = Grid->GetColumnAt(X, Y);
    if (!node || !column)
        return;
    // The focus moves to the clicked cell before any check, so it stays there even when the menu
    // is refused.
    Grid->SetFocusedColumn(column);
    Grid->SetFocusedNode(node);
    if (GradeDateLocked(column))
        return;
    if (Button != Qt::RightButton || IsTotalsColumn(column))
        return;
    TColumnInfo *info = GetColumnInfo(column);
    TqdmJournalNodeInfo *row = NodeInfo(node);
    if (!info || info->Kind != 666 || !CanEditCell(column, node) || !row || row->Key < 0)
        return;
    if (info->Confirmed) {
        const QString current = node->getValue(column->GetItemIndex()).toString().trimmed();
        // In a confirmed lesson an absent learner gets an explanation in place of the menu. For
        // one who was present the menu opens without the absence marks.
        if (IsAbsenceSign(current)) {
            program_messages::Warning(xp::format(QStringLiteral("За это занятие подтверждён список расхода личного состава!\r\n"
                                                    "Данный обучающийся отсутствовал: %0:s."),
                                     {current}));
            return;
        }
        FPopupMode = u'G';
    } else {
        FPopupMode = u'A';
    }
    // The cell and the mode must be set before popup(): opening the menu runs PopupMenu1Popup,
    // which reads FPopupMode, and the click later reads the other two.
    FPopupNode = node;
    FPopupColumn = column;
    PopupMenu1->popup(Grid->viewport()->mapToGlobal(QPoint(X, Y)));
}

void TxpqdmJournalForm::GridDeletion(TcxTreeListNode *Node)
{
    // The row owns its info object, and it is freed here. Clearing the data pointer keeps NodeInfo
    // from returning freed memory, and the two remembered pointers are dropped so that a late menu
    // click or focus return does not reach a deleted row.
    if (!Node)
        return;
    delete NodeInfo(Node);
    Node->setData(nullptr);
    if (FPopupNode == Node)
        FPopupNode = nullptr;
    if (FRejectedNode == Node)
        FRejectedNode = nullptr;
}

// Offers the values as a table with their notes and carries out the choice through the matching
// menu item, so writing and saving are the same as for a direct click in the menu.
void TxpqdmJournalForm::GradeVariantsClick()
{
    QString key;
    if (!SelectValues(QStringLiteral("SELECT \"valid\" AS \"Valid\", value AS \"Значение\", text AS \"Примечание\", "
                                     "(isgrade <> 0 AND positive_grade IS TRUE) AS \"Положительная\", "
                                     "absent_sign AS \"Отстутствие\" FROM schedule_grades_values "
                                     "ORDER BY isgrade, value"),
                      QStringLiteral("schedule_grades_values"), QStringLiteral("valid"), this, QVariant(), key,
                      QStringLiteral("Значение"), QStringLiteral("Варианты оценок"), false, false, -1, QString(),
                      QString(), QString(), false, false))
        return;
    QVariant value;
    dataModule().GetValueFromSQL(value, xp::format(QStringLiteral("SELECT value FROM schedule_grades_values WHERE "
                                                                "\"valid\" = %0:s "),
                                                 {QString::number(key.toInt())}));
    const QString chosen = xp::varIsEmptyOrNull(value) ? QString() : value.toString();
    // The raw value, not the caption: a lone hyphen is captioned in quotes.
    for (QAction *a : PopupMenu1->actions()) {
        // Separators and the item that opens this table carry no data and are passed over. A value
        // for which the menu has no item leads to the message below.
        if (!a->isSeparator() && a->data().isValid() && a->data().toString() == chosen) {
            GradeMenuItemClick(a);
            return;
        }
    }
    program_messages::Information(QStringLiteral("Такую оценку выставить нельзя"));
}

// --- the attestation columns -----------------------------------------------------------

namespace {
// AVGColumn, the four term triples, the three year columns and DopuskColumn.
constexpr int kFixedTotalsColumns = 17;
}

// Two school years of two terms each, with the current one being the third to begin, give the
// number 3, whose key in termslist is returned. Begin dates are stored as dd.mm.yyyy text and must
// go through to_date, as plain text would compare by the day first. No match gives 0.
QString TxpqdmJournalForm::SemesterSQL(qint32 Group, qint32 Term)
{
    // The group's semester: the count of the terms begun by the start of the
    // term in the school years of its history, as a number of the terms list.
    return xp::format(
        QStringLiteral("SELECT coalesce((SELECT tl.tlid FROM termslist tl\r\n"
                       " WHERE trim(tl.\"number\") ~ '^[0-9]+$' AND trim(tl.\"number\")::integer =\r\n"
                       "  (SELECT count(*) FROM terms t JOIN school_year sy ON sy.xp_key = t.year\r\n"
                       "    WHERE sy.xp_key IN (SELECT gh.school_year FROM group_history gh WHERE gh.gid = %0:d)\r\n"
                       "      AND coalesce(t.term_begin, '') <> '' AND to_date(t.term_begin, 'dd.mm.yyyy') <=\r\n"
                       "          (SELECT to_date(c.term_begin, 'dd.mm.yyyy') FROM terms c WHERE c.trmid = %1:d))\r\n"
                       " ORDER BY tl.sorting, tl.tlid LIMIT 1), 0) AS tlid"),
        {Group, Term});
}

// The lateral VALUES list turns the four curriculum arrays into rows, and x.present keeps those
// whose array contains the semester. A form without a matching event tool has no title and is
// dropped by the outer condition. If several tools match, the one with the lowest typeid is used.
QString TxpqdmJournalForm::AttestationFormsSQL(qint32 Discipline, qint32 Group, qint32 Term, qint32 Semester)
{
    // One row per form of control the curriculum sets in the semester, in the
    // order course work defence, test, graded test, exam; titled by the first
    // event tool of the sessions with the form's term-grade type.
    return xp::format(
        QStringLiteral(
            "SELECT f.fin_title, f.fin_typeid FROM (\r\n"
            " SELECT c.title, x.ord, e.alias AS fin_title, e.typeid AS fin_typeid\r\n"
            "   FROM groupname g\r\n"
            "   JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = (SELECT t.year FROM terms t WHERE t.trmid = %2:d)\r\n"
            "   JOIN militaryprofession mp ON mp.mpid = g.f_militaryprofession\r\n"
            "   JOIN qualif_demands qd ON qd.mpid = mp.mpid\r\n"
            "   JOIN curriculum cu ON cu.q_demand_id = qd.q_demand_id\r\n"
            "   JOIN q_demand_disciplines qdd ON qdd.q_demand_id = qd.q_demand_id AND qdd.cid = %0:d\r\n"
            "   JOIN courses c ON c.cid = qdd.cid\r\n"
            "   JOIN discipline_groups dg ON dg.dis_group_id = c.dis_group_id\r\n"
            "   JOIN discipline_cycles dc ON dc.dis_cycle_id = dg.dis_cycle_id\r\n"
            "   JOIN discipline_blocks db ON db.id = dc.block AND coalesce(db.block_type, 0) = 0\r\n"
            "   JOIN studyyears2curriculum s2c ON s2c.idcurriculum = cu.idcurriculum AND s2c.syid = g.syid\r\n"
            "   JOIN curriculum_detail cd ON cd.idcurriculum = cu.idcurriculum AND cd.cid = c.cid\r\n"
            "   CROSS JOIN LATERAL (VALUES (1, 12, %3:d = ANY (cd.fin_test_work)), (2, 8, %3:d = ANY (cd.fin_test)),\r\n"
            "                              (3, 7, %3:d = ANY (cd.fin_test_with_grade)), (4, 9, %3:d = ANY (cd.fin_exam)))\r\n"
            "        x(ord, trmtid, present)\r\n"
            "   LEFT JOIN LATERAL (SELECT et.alias, et.typeid FROM eventtools et JOIN processes p ON p.pid = et.processtypeid\r\n"
            "                       WHERE p.summary_group = 2 AND et.trmtid = x.trmtid ORDER BY et.typeid LIMIT 1) e ON true\r\n"
            "  WHERE g.gid = %1:d AND x.present) f\r\n"
            " WHERE coalesce(f.fin_title, '') <> ''\r\n"
            " ORDER BY f.title, f.ord"),
        {Discipline, Group, Term, Semester});
}

// Gives one text per learner: the grade of the closed sheet followed by each retake after a slash.
// A 2 with the retakes 2 and 4 reads "2/2/4". An admission stored as True or False adds no text of
// its own, and learners whose text stays empty are left out.
QString TxpqdmJournalForm::AttestationGradesSQL(const QString &Discipline, const QString &Group, const QString &Term,
                                                qint32 EventTool)
{
    // The keys come as text from the form's lists and are placed in the query without quotes. The
    // way through toInt guarantees plain digits, with 0 for anything that is not a number.
    auto key = [](const QString &text) { return QString::number(text.trimmed().toInt()); };
    return xp::format(
        QStringLiteral(
            "SELECT DISTINCT ON (r.mid) r.mid, r.txt FROM (\r\n"
            " SELECT tg.mid, tg.grade,\r\n"
            "        CASE WHEN tg.grade IN ('True', 'False') THEN '' ELSE coalesce(tg.grade, '') END\r\n"
            "        || coalesce((SELECT string_agg('/' || coalesce(rg.grade, ''), '' ORDER BY rs.jcid)\r\n"
            "                       FROM journalcertification rs JOIN term_grades rg ON rg.jcid = rs.jcid AND rg.mid = tg.mid\r\n"
            "                      WHERE rs.root_jcid = jc.jcid), '') AS txt\r\n"
            "   FROM journalcertification jc\r\n"
            "   JOIN vw_schedule v ON v.sheid = jc.f_qdm_schedule AND v.week_id = jc.f_qdm_weeks\r\n"
            "   JOIN vw_group_terms gt ON gt.gid = %1:s AND gt.trmid = %2:s\r\n"
            "   JOIN qdm_schedule s ON s.sheid = jc.f_qdm_schedule\r\n"
            "   JOIN term_grades tg ON tg.jcid = jc.jcid OR (tg.cid = %0:s AND tg.trmid = %2:s AND tg.trmtid = 11)\r\n"
            "  WHERE jc.closed = 1 AND jc.retake IS NULL AND jc.cid = %0:s AND v.main_gid = %1:s\r\n"
            "    AND v.lesson_date BETWEEN gt.term_begin AND gt.term_end AND s.pair_type_id = %3:d) r\r\n"
            " WHERE r.txt <> ''\r\n"
            " ORDER BY r.mid, r.grade"),
        {key(Discipline), key(Group), key(Term), EventTool});
}

// Rebuilds the extra columns at the end of the totals band, one for each form of control in the
// group's semester. LoadTermGradeColumns fills them and must run after this.
void TxpqdmJournalForm::AddTermGradeColumns(qint32 Discipline, qint32 Group, qint32 Term)
{
    QVariant found;
    dataModule().GetValueFromSQL(found, SemesterSQL(Group, Term));
    const qint32 semester = xp::varIsEmptyOrNull(found) ? 0 : found.toInt();
    // Without a known semester the method ends before the deletion, so columns built earlier stay
    // in place.
    if (semester == 0)
        return;
    TcxTreeListBand *totals = Grid->Bands().GetItem(1);
    // The fixed part is 1 average, 4 * 3 term columns, 3 yearly ones and DopuskColumn, 17
    // together. Index 17 is thus the first attestation column, and the count has to follow any
    // change of that layout.
    const bool removed = totals->GetColumnCount() > kFixedTotalsColumns;
    // Goes from the last column backwards, because each deletion shifts the ones after it and a
    // forward loop would miss every second column.
    for (int i = totals->GetColumnCount() - 1; i >= kFixedTotalsColumns; --i)
        Grid->Columns().DeleteColumn(totals->getColumn(i));
    if (removed) {
        // The lesson columns built before moved down in the row values.
        FFirstLessonColumn = -1;
        // Takes the first column that has lesson info and stores the place before it, as
        // RecomputeRowAverage expects. If there is none the value stays -1, and averages come out
        // blank.
        for (int i = 0; i < Grid->GetColumnCount() && FFirstLessonColumn == -1; ++i)
            if (GetColumnInfo(Grid->Columns().GetColumn(i)))
                FFirstLessonColumn = Grid->Columns().GetColumn(i)->GetItemIndex() - 1;
    }
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        AttestationFormsSQL(Discipline, Group, Term, semester));
    for (; !q->Eof(); q->Next()) {
        // The limit is in UTF-8 bytes, where a Cyrillic letter takes two: two such letters make 4
        // bytes and are padded, three make 6 and are not.
        QString title = q->FieldByName(QStringLiteral("fin_title"))->AsString();
        // Short captions (under 5 bytes) get room in the narrow column.
        if (title.toUtf8().size() < 5)
            title = QStringLiteral("  ") + title + QStringLiteral("  ");
        TcxTreeListColumn *c = Grid->CreateColumn(totals);
        c->Caption()->setText(title);
        c->Caption()->setAlignHorz(taCenter);
        c->Properties()->Alignment()->setHorz(taCenter);
        c->DataBinding()->setValueType(QStringLiteral("String"));
        // The event tool's id is stored negated. LoadTermGradeColumns turns the sign back (12 is
        // kept as -12 and read as 12), and the negative value keeps the column out of the row
        // average.
        c->setData(-qint64(q->FieldByName(QStringLiteral("fin_typeid"))->AsInteger()));
        c->setWidth(50);
        c->Styles()->setContent(QStringLiteral("StyleClosed"));
        c->Styles()->setHeader(QStringLiteral("cxDZStyle"));
    }
}

// Fills the attestation columns with one query per column, for the discipline, group and term
// selected at the moment. The texts are only displayed; nothing is saved.
void TxpqdmJournalForm::LoadTermGradeColumns()
{
    TcxTreeListBand *totals = Grid->Bands().GetItem(1);
    for (int i = kFixedTotalsColumns; i < totals->GetColumnCount(); ++i) {
        TcxTreeListColumn *c = totals->getColumn(i);
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(AttestationGradesSQL(
            GetSelectedKeyStr(PredmetEdit), GetSelectedKeyStr(ClassNameEdit), GetSelectedKeyStr(TrimestrEdit),
            qint32(-c->Data())));
        // Results for learners who are not in the grid are skipped. A learner without a result is
        // not touched, so the cell keeps what it held.
        for (; !q->Eof(); q->Next())
            if (TcxTreeListNode *n = FindRowByKey(q->FieldByName(QStringLiteral("mid"))->AsInteger()))
                n->setValue(c->GetItemIndex(), q->FieldByName(QStringLiteral("txt"))->AsString());
    }
}
