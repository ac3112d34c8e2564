#pragma once

#include "StringList.h"
#include "genmessagesunit.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

class QComboBox;
class TcxCheckComboBox;
class TcxComboBoxBtn;
class TcxCustomCheckListBox;
class QFileDialog;
class QFontMetrics;
class QListWidget;
class QWidget;

// The window-based dialog service: every operation forwards to the dialogs
// of xpMessageUnit. Start-up makes the one instance the data module's and the
// lower layers' dialog service. GUI thread only.
class TGUIMessages : public TUserDialogs
{
public:
    static TGUIMessages &Instance();

    // Declared by the interface and called by nobody: no behaviour.
    void ShowText(const QString &text) override;
    void ShowInformation(const QString &text) override;
    void ShowWarning(const QString &text) override;
    void ShowErrorReport(const QString &text) override;
    TModalResult ErrorYesNoCancel(const QString &text) override;
    TModalResult WarningYesNoCancel(const QString &text) override;
    bool ConfirmYesNo(const QString &text) override;
    bool ShowError(const QString &text) override;
    bool InputCheckList(const QString &caption, const QStringList &items, qint32 &checked) override;
    qint32 InputComboIndex(const QString &caption, const QString &prompt, const QStringList &items,
                           qint32 index) override;
    QString InputText(const QString &caption, const QString &prompt, const QString &defaultText) override;
    QString ConfirmMemoText(const QString &caption, const QString &label, const QString &text) override;
    bool InputNumber(const QString &caption, const QString &prompt, double minimum, double maximum, double step,
                     double &value) override;
    // The connection dialog.
    bool AskConnection(QString &database, QString &host, quint16 &port) override;
    TModalResult ShowMessageBox(const QString &text, const QString &caption, TMsgDlgType kind,
                                TMsgDlgButtons buttons) override;

    TGUIMessages() = default;
};

// Keyed lists: the items of combo boxes, list boxes and check lists carry
// the integer database key of their row in Qt::UserRole.

qint64 ItemKey(const QComboBox *combo, int index);
qint64 ItemKey(const QListWidget *list, int index);

// The selected key; the default for an empty list or no selection.
qint64 GetSelectedKey(const QComboBox *combo, qint64 defaultKey);
QString GetSelectedKeyStr(const QComboBox *combo);
qint64 GetListBoxSelectedKey(const QListWidget *listBox, qint64 defaultKey);
// The key of item index; the default for an empty list or an index outside it.
qint64 GetComboKeyAt(const QComboBox *combo, int index, qint64 defaultKey);
QString GetComboKeyStrAt(const QComboBox *combo, int index);
// The selected key; Null when nothing is selected or the key is noneValue.
QVariant GetComboKeyVariant(const QComboBox *combo, qint64 noneValue);
// The same for the combo box inside a combo box with button.
qint64 GetButtonComboSelectedKey(const TcxComboBoxBtn *control, qint64 defaultKey);
QString GetButtonComboSelectedKeyStr(const TcxComboBoxBtn *control);
// True for a selected key above 0; otherwise focuses the combo, warns with
// the message and answers False.
bool CheckComboSelected(QComboBox *combo, const QString &message);

// Selects the first item with the key; otherwise no item (index -1), False.
bool SelectComboByKey(QComboBox *combo, qint64 key);
void AddComboItem(QComboBox *combo, qint64 key, const QString &text);
void FillNumberCombo(QComboBox *combo, int from, int to);
// Clears the items and adds one per row: the text of column name, the key
// of column xp_key.
void FillComboFromSQL(QComboBox *combo, const QString &sql);

// Fillers of school years, terms, weeks, months and organisational units,
// through the data module (which keeps a combo box that already holds the
// same query). Query failures raise.

// The main school years, newest first; the latest one begun is selected.
void FillSchoolYearCombo(QComboBox *combo, bool withAll);
// Every school year, newest first; with selectCurrent the one holding today,
// else the latest one begun (the first item when it is not listed).
void FillAllSchoolYearsCombo(QComboBox *combo, bool withAll, bool selectCurrent);
// The year the server names current; nothing changes when it is not listed.
void SelectCurrentSchoolYear(QComboBox *combo);
// The terms of the year; the current one is selected, else the first.
void FillTermCombo(QComboBox *combo, qint64 year, bool withAll);
// The study weeks of the year's terms "name (dd.mm.yyyy-dd.mm.yyyy)" by start;
// the latest one begun is selected, else the first.
void FillWeekCombo(QComboBox *combo, qint64 year);
// "Все месяцы" (0) and the months of the year's term (all terms for 0) with
// their numbers; the first item is selected.
void FillMonthCombo(QComboBox *combo, qint64 year, qint64 term);
// Faculties, cathedras or structural divisions ("faculty", "cathedras",
// "struct_divisions", letter case ignored); any other table shows the error
// report and leaves the combo. textField and condition go into the SQL as
// they are: only code may pass them, never a text a user typed.
void FillDivisionsComboBox(QComboBox *combo, const QString &tableName, const QString &textField,
                           const QString &condition, qint64 selectKey, bool withAll, bool activeOnly);
// The query FillDivisionsComboBox runs; empty for an unknown table.
QString DivisionsComboSql(const QString &tableName, const QString &textField, const QString &condition,
                          bool activeOnly);

// Keys joined by "," without blanks; a first item "Все" is left out.
QString StringsKeysToText(const TStringList &items);
QString ComboKeysToText(const QComboBox *combo);
// The same for any control with keyed items (combo box, list box).
QString ControlKeysToText(const QWidget *control);
// "0", then the separator and the key of every item.
QString ComboKeysWithZero(const QComboBox *combo, const QString &separator);
// The checked items of a standard check list box.
QString CheckListBoxCheckedKeys(const QListWidget *checkListBox);
int CheckListBoxCheckedKeyArray(const QListWidget *checkListBox, QList<qint64> &keys);
// The same for the check-list box of the editor controls.
QString CheckListCheckedKeys(const TcxCustomCheckListBox *checkList);
QString CheckListCheckedKeysText(const TcxCustomCheckListBox *checkList);

// Check combo boxes: keys of the checked items joined by ",".
QString CheckComboCheckedKeys(const TcxCheckComboBox *checkCombo);
QString CheckComboCheckedKeysText(const TcxCheckComboBox *checkCombo);
// "0" followed by "," and the key of each checked item.
QString CheckComboCheckedKeysWithZero(const TcxCheckComboBox *checkCombo);
QString CheckComboAllKeys(const TcxCheckComboBox *checkCombo, const QString &separator);
QString CheckComboCheckedTexts(const TcxCheckComboBox *checkCombo, const QString &separator);
// Checks exactly the items whose key is in the list (ParseKeyList); nothing
// happens for a blank text.
void CheckComboSetKeys(TcxCheckComboBox *checkCombo, const QString &text, QChar delimiter);
// Checks exactly the items whose text is in the list split at the delimiter
// only (compared ignoring case); nothing happens for a blank text.
void CheckComboSetTexts(TcxCheckComboBox *checkCombo, const QString &text, QChar delimiter);
// Checks the items whose key is in the list (split at the delimiter and at
// blanks); the other items keep their state.
void CheckComboSetKeysByItemKey(TcxCheckComboBox *checkCombo, const QString &text, QChar delimiter);

// The integer parts of a key list as CheckComboSetKeys reads it: split at the
// delimiter and at blanks outside quotes, trimmed, empty parts dropped; a
// part that is not an integer raises EConvertError.
QStringList ParseKeyList(const QString &text, QChar delimiter);

// True for a blank login or one that no other person (mid) has; otherwise a
// warning. Kind "student" checks the learners' logins, any other the
// parents' logins.
bool CheckLoginUnique(qint64 mid, const QString &login, const QString &kind);
// The query of the login check: logins of learners for the kind "student"
// (ignoring case), parents' logins otherwise; other than mid when it is not 0.
QString CheckLoginUniqueSql(qint64 mid, const QString &login, const QString &kind);

void SetControlsVisible(const QList<QWidget *> &controls, bool visible);
// The nearest tab page among the control's parents, stopping at the window.
QWidget *FindParentTabSheet(QWidget *control);
// The folder chosen in a folder dialog; empty when cancelled. Both file
// dialogs run through xp::runFileDialog.
QString SelectFolder(const QString &title);
// Sets up the save dialog for XLSX and ODS and runs it: the chosen name
// trimmed, or empty when cancelled or (after a warning) for another extension.
QString ChooseSpreadsheetFileName(QFileDialog *saveDialog, const QString &defaultName);
// The widest output line and the total height of the text wrapped at blanks
// into lines narrower than width.
QSize WrappedTextSize(const QFontMetrics &canvas, const QString &text, int width);

// The Russian word that goes with a count.
QString YearsWord(qint64 n);
QString MonthsWord(qint64 n);
QString WeeksWord(qint64 n);
