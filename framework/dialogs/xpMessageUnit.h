#pragma once

#include "DateUtils.h"
#include "genmessagesunit.h"
#include "xpSettingsCipher.h"

#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TImageList;
class TStream;

namespace xp {
class ModalForm;
}

// The program's message boxes, questions and small input dialogs, all modal
// and built at run time. GUI thread only.

// More modal results of the window system.
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;
constexpr TModalResult mrClose = 11;

// The dialog kind (TMsgDlgType, genmessagesunit.h) selects the icon; above
// mtConfirmation there is none. The button set (TMsgDlgButtons) has bit i for
// the i-th button of the table below; the first four are declared there.
constexpr TMsgDlgButtons mbAbort = 1u << 4;
constexpr TMsgDlgButtons mbRetry = 1u << 5;
constexpr TMsgDlgButtons mbIgnore = 1u << 6;
constexpr TMsgDlgButtons mbAll = 1u << 7;
constexpr TMsgDlgButtons mbNoToAll = 1u << 8;
constexpr TMsgDlgButtons mbYesToAll = 1u << 9;
constexpr TMsgDlgButtons mbHelp = 1u << 10;
constexpr TMsgDlgButtons mbClose = 1u << 11;
constexpr int MsgDlgButtonCount = 12;

// Caption and modal result of button bit i (0..11); Help has mrNone.
QString MsgDlgButtonCaption(int bit);
TModalResult MsgDlgButtonResult(int bit);
// The captions of the set bits, lowest bit first.
QStringList GetButtonCaptions(TMsgDlgButtons buttons);

// The platform's message dialog with Russian captions; returns the result of
// the pressed button (mrCancel when the window is closed without one).
TModalResult ShowMessageBox(const QString &text, const QString &caption, TMsgDlgType kind, TMsgDlgButtons buttons);

void ShowInformation(const QString &text);
void ShowWarning(const QString &text);
// Shows OK only, so it is False: true would mean "try again".
bool ShowError(const QString &text);
// The text framed with the program, database and user (ErrorReportText).
void ShowErrorReport(const QString &text);
bool ConfirmYesNo(const QString &text);
TModalResult ConfirmYesNoCancel(const QString &text);
TModalResult WarningYesNoCancel(const QString &text);
TModalResult ErrorYesNoCancel(const QString &text);

// What the error report names besides the caller's text.
struct TErrorReportValues
{
    QString Version;
    QString BuildId;
    TDateTime VersionDate = 0;
    QString ShortName;
    QString DbVersion;
    QString Login;
    QString FullName;
};
// The error report's text for these values at the time now.
QString ErrorReportText(const QString &text, const TErrorReportValues &values, TDateTime now);
// The values of the application object and the current user.
TErrorReportValues CurrentErrorReportValues();
// The 40-hex-digit source revision the program was built from.
QString BuildRevision();

// Long texts in a scrollable memo. Button set 0 means OK alone; only the
// bits of Yes, No, OK and Cancel are shown.
TModalResult ShowMessageForm(const QString &text, const QString &caption, TMsgDlgType kind,
                             TMsgDlgButtons buttons);
void ShowInformationForm(const QString &text);
bool ConfirmYesNoForm(const QString &text);
// The same form with the text in a label and the rows of the query in a grid
// under it (always the confirmation icon); "Отмена" is the cancel button.
// A failing query raises the data module's exception.
TModalResult ShowGridMessageForm(const QString &sql, const QString &text, const QString &caption, TMsgDlgType kind,
                                 TMsgDlgButtons buttons);
// Да, Нет, Отмена over the rows of the query; the modal result.
TModalResult ConfirmWithGrid(const QString &sql, const QString &text);

// One caller-given button of ShowButtonsDialog; a negative image index
// shows no image.
struct TDialogButton
{
    QString Caption;
    int ImageIndex = -1;
    TModalResult ModalResult = mrNone;
};
void InitDialogButton(TDialogButton &button, const QString &caption, int imageIndex, TModalResult modalResult);
// The image list the buttons dialog uses when the caller gives none: the
// program's image module sets its button images when it exists. Not owned.
void SetDefaultDialogImages(const TImageList *images);
// Raises Exception "Не заданы кнопки диалога" without buttons; a default
// index outside the buttons becomes 0.
TModalResult ShowButtonsDialog(const QString &caption, const QString &text, const QStringList &lines,
                               const QList<TDialogButton> &buttons, int defaultIndex,
                               const TImageList *images = nullptr);

// Bit i of checkedBits checks item i (the first 32 items only); rebuilt from
// the check marks on OK.
bool InputCheckList(const QString &caption, const QStringList &items, qint32 &checkedBits);
// The chosen index, -1 when cancelled or for an empty list (no window then).
int InputComboIndex(const QString &caption, const QString &prompt, const QStringList &strings, int defaultIndex);
// The entered text, the default when cancelled.
QString InputText(const QString &caption, const QString &prompt, const QString &defaultText);
// An increment of 0 takes NiceIncrement(maxValue - minValue, 8).
bool InputFloat(const QString &caption, const QString &prompt, double minValue, double maxValue, double increment,
                double &value);
// A rounded step for a range: 1, 2.5 or 5 times a power of ten. A range that
// is not positive gives 1 (it would never round).
double NiceIncrement(double range, int steps);

// One labelled edit (memo) per caption; values get the texts in caption
// order on OK. False without captions (no window then).
bool InputFields(const QString &caption, const QStringList &captions, QStringList &values);
bool InputMemoText(const QString &caption, const QStringList &captions, QStringList &values);
// text gets the memo's text on confirmation and is empty otherwise.
void ConfirmMemoText(QString &text, const QString &caption, const QString &label, const QString &initialText);
// On confirmation line and lines get the edited values.
TModalResult InputLineAndMemo(const QString &caption, QString &line, QStringList &lines);
// The chosen date, 0 when cancelled.
TDateTime InputDate(const QString &caption, const QString &label, TDateTime defaultDate);
// The picture in the stream (read from its position) in a modal window owned
// by owner.
void ShowImageForm(const QString &caption, TStream &pictureStream, QWidget *owner);

// ---------------------------------------------------------------------------
// Password check, security log and the stored password form
// (xpMessageUnitLogin.cpp). The settings cipher is in xpSettingsCipher.h.

// "*" and the 40 upper-case hex digits of SHA-1(SHA-1(UTF-8 text)).
QString DoubleSha1Hex(const QString &Text);
// DoubleSha1Hex of the password with every backslash doubled: the form kept
// in people.password.
QString PasswordHash(const QString &Password);
// State: 0 accepted, 1 unknown login, 2 wrong password (not written when the
// data service refuses the login itself). A wrong password is logged in
// security_log (never the password) and repeated failures block the
// account by the options password_count and password_min.
bool CheckPassword(const QString &Login, const QString &Password, int &State);
// Refreshes the session's local information and the vocabulary, reloads the
// institution settings.
void ReloadUserContext();
// Card logins: the person becomes the current user; Login gets his login.
bool LoginByRfid(const QString &Rfid, QString &Login);
bool LoginByPersonalNumber(const QString &Number, QString &Login);
// Only when the found person's full name equals HolderName ignoring case.
bool LoginByPersonalNumberChecked(const QString &Number, const QString &HolderName, QString &Login);

namespace xp {

// Captions with their edit each; the OK button's handler checks that every
// field is filled. Does not own the edits.
class TFieldsFormData
{
public:
    explicit TFieldsFormData(ModalForm *form) : m_form(form) {}
    int Count() const { return int(m_captions.size()); }
    QString Value(int i) const;
    // The first empty field shows "Заполните <caption>" and gets the focus;
    // with all filled the form closes with OK.
    void CheckFilled();

protected:
    void AddField(const QString &caption, QWidget *edit);
    QWidget *Field(int i) const { return m_edits.at(i); }

private:
    ModalForm *m_form;
    QStringList m_captions;
    QList<QWidget *> m_edits;
};

// The edits of InputFields.
class TStringsFormData : public TFieldsFormData
{
public:
    using TFieldsFormData::TFieldsFormData;
    void Add(const QString &caption, QLineEdit *edit) { AddField(caption, edit); }
    QLineEdit *Editor(int i) const { return static_cast<QLineEdit *>(Field(i)); }
};

// The same for InputMemoText, with memos.
class TTextFormData : public TFieldsFormData
{
public:
    using TFieldsFormData::TFieldsFormData;
    void Add(const QString &caption, QPlainTextEdit *memo) { AddField(caption, memo); }
    QPlainTextEdit *Editor(int i) const { return static_cast<QPlainTextEdit *>(Field(i)); }
};

} // namespace xp
