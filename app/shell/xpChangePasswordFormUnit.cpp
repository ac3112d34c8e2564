/*
 * Lets a user replace a password and carries the new one to every place shown here that holds it.
 * ChangeUserPassword runs the form modally; the form's save handler only validates the three
 * fields and marks the form saved, and the caller then reads the new text from the form and
 * updates the table. When the changed account is the logged-in one, the copies held by the user
 * info and the connection are renewed too, so that later checks and reconnects agree with the
 * table. The policy check stands apart from the form and takes its rules from options.
 */
#include "xpChangePasswordFormUnit.h"

#include "Format.h"
#include "genmessagesunit.h"
#include "qdmDBClient.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

TUserDialogs *passwordDialogs()
{
    TxpDataModule *dm = xpDataModule();
    return dm ? dm->Dialogs : nullptr;
}

// Without a data module or its Dialogs the text is dropped silently; the refusal that led here
// still holds.
void inform(const QString &text)
{
    if (TUserDialogs *d = passwordDialogs())
        d->ShowInformation(text);
}

void makeToggle(QToolButton *button, QLineEdit *edit)
{
    button->setCheckable(true);
    button->setText(QStringLiteral("*"));
    // The edit is the context object of the connection, so Qt drops the connection with the edit
    // and the captured pointer is not used after its end.
    QObject::connect(button, &QToolButton::toggled, edit,
                     [edit](bool down) { edit->setEchoMode(down ? QLineEdit::Normal : QLineEdit::Password); });
}

// After the current user's password was changed.
void keepChangedPassword(const QString &StoredForm, const QString &Typed)
{
    TxpApp &app = xpApp();
    // Later checks of the current password compare with the new form.
    app.UserInfo->StoredPassword = StoredForm;
    // The portal login sends the typed password of a password login.
    if (!app.UserInfo->TypedPassword.isEmpty())
        app.UserInfo->TypedPassword = Typed;
    // A re-login after a broken connection must send what the service now
    // holds. Only a password login keeps a password; a domain login keeps
    // its account's identity.
    TqdmConnection &c = *xpDataModule()->qdmConnection();
    // Three cases leave the kept credentials alone: a login mode other than 0, a kept id that is
    // not the current user's, and an id of 0 or less. With kept id 15 and Mid 15 the code goes on;
    // with kept id -1 it stops.
    if (c.KeptLoginMode() != 0 || c.KeptUserID() != app.UserInfo->Mid || c.KeptUserID() <= 0)
        return;
    QString login, kept;
    // Read so that the login can be handed back unchanged; the value received in kept is not used.
    c.GetCredentials(login, kept);
    c.SetCredentials(c.KeptUserID(), login, StoredForm);
}

} // namespace

TxpChangePasswordForm::TxpChangePasswordForm(qint32 PersonId, QObject *Owner)
    : TxpForm(Owner, TDeferredCreate{})
    , m_personId(PersonId)
{
    buildUi();
    // Follows buildUi so that whatever it triggers finds the controls in place.
    FinishCreate();
}

void TxpChangePasswordForm::buildUi()
{
    setObjectName(QStringLiteral("xpChangePasswordForm"));
    setWindowTitle(QStringLiteral("Новый пароль"));
    auto *grid = new QGridLayout(ClientArea());
    CurrentLabel = new QLabel(QStringLiteral("Текущий пароль:"), this);
    CurrentEdit = new QLineEdit(this);
    CurrentEdit->setObjectName(QStringLiteral("CurrentEdit"));
    CurrentEdit->setEchoMode(QLineEdit::Password);
    NewLabel = new QLabel(QStringLiteral("Новый пароль:"), this);
    NewEdit = new QLineEdit(this);
    NewEdit->setObjectName(QStringLiteral("NewEdit"));
    NewEdit->setEchoMode(QLineEdit::Password);
    ShowNewBtn = new QToolButton(this);
    ConfirmLabel = new QLabel(QStringLiteral("Подтверждение:"), this);
    ConfirmEdit = new QLineEdit(this);
    ConfirmEdit->setObjectName(QStringLiteral("ConfirmEdit"));
    ConfirmEdit->setEchoMode(QLineEdit::Password);
    ShowConfirmBtn = new QToolButton(this);
    makeToggle(ShowNewBtn, NewEdit);
    makeToggle(ShowConfirmBtn, ConfirmEdit);
    grid->addWidget(CurrentLabel, 0, 0);
    grid->addWidget(CurrentEdit, 0, 1);
    grid->addWidget(NewLabel, 1, 0);
    grid->addWidget(NewEdit, 1, 1);
    grid->addWidget(ShowNewBtn, 1, 2);
    grid->addWidget(ConfirmLabel, 2, 0);
    grid->addWidget(ConfirmEdit, 2, 1);
    grid->addWidget(ShowConfirmBtn, 2, 2);
    auto *buttons = new QHBoxLayout;
    SaveButton = new QPushButton(QStringLiteral("Сохранить"), this);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setProperty("cancel", true);
    CancelButton->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(SaveButton);
    buttons->addWidget(CancelButton);
    grid->addLayout(buttons, 3, 0, 1, 3);
    connect(SaveButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("SaveButtonClick"), [this] { SaveButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
    CurrentEdit->setFocus();
}

// Returns nothing, so SaveButtonClick can report and leave in one return statement. The focus
// moves after the message, to the field that has to be corrected.
void TxpChangePasswordForm::refuse(const QString &Text, QLineEdit *Focus)
{
    inform(Text);
    Focus->setFocus();
}

// The first failed test ends the attempt and leaves the form open with m_saved false. Nothing is
// written to the database here.
void TxpChangePasswordForm::SaveButtonClick()
{
    if (CurrentEdit->text().isEmpty())
        return refuse(QStringLiteral("Введите текущий пароль."), CurrentEdit);
    // The typed text is hashed the same way as the stored form and compared with the copy in
    // UserInfo, not with the table. That copy must therefore follow each change, which
    // keepChangedPassword sees to.
    if (PasswordHash(CurrentEdit->text()) != xpApp().UserInfo->StoredPassword)
        return refuse(QStringLiteral("Неверно указан текущий пароль."), CurrentEdit);
    if (NewEdit->text().isEmpty())
        return refuse(QStringLiteral("Введите новый пароль."), NewEdit);
    if (ConfirmEdit->text().isEmpty())
        return refuse(QStringLiteral("Подтвердите новый пароль."), ConfirmEdit);
    if (NewEdit->text() != ConfirmEdit->text())
        return refuse(QStringLiteral("Введенные пароли не совпадают."), ConfirmEdit);
    // The policy check has already told the user the reason; going through refuse would show a
    // second message.
    if (!CheckPasswordPolicy(NewEdit->text())) {
        NewEdit->setFocus();
        return;
    }
    // ChangeUserPassword looks at Saved() and not at the modal result, so this flag is what makes
    // the change happen.
    m_saved = true;
    SetModalResult(mrOk);
}

void TxpChangePasswordForm::CancelButtonClick()
{
    close();
}

// One pass collects the kinds of characters that occur, then the first broken rule picks the
// message. A digit is required and separators are refused whatever the options say; the letter and
// case rules depend on password_case, the symbol rule on password_special. With the default
// options "abc12" fails with length 5 and "abc123" passes.
bool CheckPasswordPolicy(const QString &Password)
{
    int minimum = GetOptionInt(QStringLiteral("password_length"), 6);
    // A configured 0 or negative length does not switch the rule off; it falls back to 6.
    if (minimum < 1)
        minimum = 6;
    const bool cases = GetOptionInt(QStringLiteral("password_case"), 0) != 0;
    const bool special = GetOptionInt(QStringLiteral("password_special"), 0) != 0;
    bool letter = false, upper = false, lower = false, digit = false, symbol = false, separator = false;
    qsizetype length = 0;
    for (auto it = Password.cbegin(); it != Password.cend(); ++it) {
        char32_t ch = it->unicode();
        // A surrogate pair is one character: it is joined for the category look-up and counted
        // once. One emoji and five digits are 7 UTF-16 units but have length 6 here.
        if (it->isHighSurrogate() && it + 1 != Password.cend() && (it + 1)->isLowSurrogate()) {
            ch = QChar::surrogateToUcs4(*it, *(it + 1));
            ++it;
        }
        ++length;
        switch (QChar::category(ch)) {
        case QChar::Letter_Uppercase:
            letter = upper = true;
            break;
        case QChar::Letter_Lowercase:
            letter = lower = true;
            break;
        // Letters without case satisfy the letter rule but neither case rule, so with
        // password_case on a password still needs an upper and a lower case letter.
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
            letter = true;
            break;
        case QChar::Number_DecimalDigit:
            digit = true;
            break;
        case QChar::Punctuation_Connector:
        case QChar::Punctuation_Dash:
        case QChar::Punctuation_Open:
        case QChar::Punctuation_Close:
        case QChar::Punctuation_InitialQuote:
        case QChar::Punctuation_FinalQuote:
        case QChar::Punctuation_Other:
        case QChar::Symbol_Math:
        case QChar::Symbol_Currency:
        case QChar::Symbol_Modifier:
        case QChar::Symbol_Other:
            symbol = true;
            break;
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            separator = true;
            break;
        // Combining marks, control characters and non-decimal numbers add to the length but fulfil
        // no rule.
        default:
            break;
        }
    }
    QString why;
    // The order decides which single message appears: with password_case on, "12345678" is
    // reported as having no letters, not as lacking capitals.
    if (length < minimum)
        why = xp::format(QStringLiteral("Длина пароля должна быть не меньше %d символов."), {minimum});
    else if (cases && !letter)
        why = QStringLiteral("Пароль не содержит букв.");
    else if (!digit)
        why = QStringLiteral("Пароль не содержит цифр.");
    else if (cases && !upper)
        why = QStringLiteral("Пароль не содержит прописных букв.");
    else if (cases && !lower)
        why = QStringLiteral("Пароль не содержит строчных букв.");
    else if (special && !symbol)
        why = QStringLiteral("Пароль не содержит специальных символов.");
    else if (separator)
        why = QStringLiteral("Пароль не должен содержать пробелов.");
    if (why.isEmpty())
        return true;
    inform(why);
    return false;
}

// A cancelled form returns false before any statement runs. The form is a local object, so its
// NewEdit can still be read after ShowModal has returned.
bool ChangeUserPassword(qint32 Mid, const QString &)
{
    TxpChangePasswordForm form(Mid);
    form.ShowModal();
    if (!form.Saved())
        return false;
    TxpDataModule *dm = xpDataModule();
    TxpApp &app = xpApp();
    const QString stored = PasswordHash(form.NewEdit->text());
    // The new hash and the cleared flag go in one statement, so the table cannot hold the new
    // password and still demand a change. If this raises, neither the copies in memory nor the log
    // below are touched.
    dm->ExecuteSQL(xp::format(QStringLiteral("UPDATE people SET password = %s, need_change_password = 0 WHERE mid = %d"),
                              {SqlStringLiteral(stored), Mid}),
                   true);
    // For another person's Mid the copies in memory belong to someone else and must stay as they
    // are.
    if (Mid == app.UserInfo->Mid)
        keepChangedPassword(stored, form.NewEdit->text());
    if (app.SecurityAdmin) {
        TqdmConnection &c = *dm->qdmConnection();
        dm->ExecuteSQL(
            xp::format(QStringLiteral("INSERT INTO security_log (issue_time, fromip, mid, username, computername, "
                                      "subsystem, \"version\", issue_type, messagetype, message, frommac) VALUES (NOW(), "
                                      "%s, %d, %s, %s, %s, %s, 5, %s, %s, %s)"),
                       {SqlStringLiteral(c.EndPoint()), app.UserInfo->Mid, SqlStringLiteral(app.UserInfo->Login),
                        SqlStringLiteral(xp::format(QStringLiteral("%s@%s"), {app.WindowsUser, app.ComputerName})),
                        SqlStringLiteral(QStringLiteral("ЭФЦ ВУЗ")), SqlStringLiteral(app.AppVersion),
                        SqlStringLiteral(QStringLiteral("Смена пароля Администратору безопасности")),
                        SqlStringLiteral(QStringLiteral("Смена пароля Администратору безопасности")),
                        SqlStringLiteral(xp::workstationMacAddress())}),
            true);
    }
    return true;
}
