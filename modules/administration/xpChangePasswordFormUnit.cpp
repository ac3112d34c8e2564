#include "xpChangePasswordFormUnit.h"

#include "Format.h"
#include "ModuleSql.h"
#include "genmessagesunit.h"
#include "qdmDBClient.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QComboBox>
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

void passwordInform(const QString &text)
{
    if (TUserDialogs *d = passwordDialogs())
        d->ShowInformation(text);
}

void makeToggle(QToolButton *button, QLineEdit *edit)
{
    button->setCheckable(true);
    button->setText(QStringLiteral("*"));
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
    if (c.KeptLoginMode() != 0 || c.KeptUserID() != app.UserInfo->Mid || c.KeptUserID() <= 0)
        return;
    QString login, kept;
    c.GetCredentials(login, kept);
    c.SetCredentials(c.KeptUserID(), login, StoredForm);
}

const QStringList AccountTypes = {QStringLiteral("Упрощенная"), QStringLiteral("Стандартная"), QStringLiteral("Подтвержденная")};

} // namespace

TxpChangePasswordForm::TxpChangePasswordForm(qint32 PersonId, QObject *Owner)
    : TxpForm(Owner, TDeferredCreate{})
    , m_personId(PersonId)
{
    m_own = !xpApp().GetUserInfo() || PersonId == xpApp().GetUserInfo()->Mid;
    buildUi();
    FinishCreate();
}

TxpChangePasswordForm::~TxpChangePasswordForm()
{
    for (QLineEdit *e : {CurrentEdit, NewEdit, ConfirmEdit})
        e->clear();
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
    ShowNewBtn->setObjectName(QStringLiteral("ShowNewBtn"));
    ConfirmLabel = new QLabel(QStringLiteral("Подтверждение:"), this);
    ConfirmEdit = new QLineEdit(this);
    ConfirmEdit->setObjectName(QStringLiteral("ConfirmEdit"));
    ConfirmEdit->setEchoMode(QLineEdit::Password);
    ShowConfirmBtn = new QToolButton(this);
    ShowConfirmBtn->setObjectName(QStringLiteral("ShowConfirmBtn"));
    makeToggle(ShowNewBtn, NewEdit);
    makeToggle(ShowConfirmBtn, ConfirmEdit);
    // The typed passwords never leave the fields.
    for (QLineEdit *e : {CurrentEdit, NewEdit, ConfirmEdit})
        e->setContextMenuPolicy(Qt::NoContextMenu);
    cbBlocked = new QCheckBox(QStringLiteral("Учетная запись заблокирована"), this);
    cbBlocked->setObjectName(QStringLiteral("cbBlocked"));
    lblAccountType = new QLabel(QStringLiteral("Тип записи"), this);
    cbAccountType = new QComboBox(this);
    cbAccountType->setObjectName(QStringLiteral("cbAccountType"));
    cbAccountType->addItems(AccountTypes);
    cbNeedChange = new QCheckBox(QStringLiteral("Смена пароля при следующем входе"), this);
    cbNeedChange->setObjectName(QStringLiteral("cbNeedChange"));
    int row = 0;
    if (m_own) {
        grid->addWidget(CurrentLabel, row, 0);
        grid->addWidget(CurrentEdit, row++, 1);
    } else {
        // The rows below the current password move up.
        CurrentLabel->hide();
        CurrentEdit->hide();
    }
    grid->addWidget(NewLabel, row, 0);
    grid->addWidget(NewEdit, row, 1);
    grid->addWidget(ShowNewBtn, row++, 2);
    grid->addWidget(ConfirmLabel, row, 0);
    grid->addWidget(ConfirmEdit, row, 1);
    grid->addWidget(ShowConfirmBtn, row++, 2);
    if (!m_own) {
        grid->addWidget(cbBlocked, row++, 1, 1, 2);
        grid->addWidget(lblAccountType, row, 0);
        grid->addWidget(cbAccountType, row++, 1, 1, 2);
        grid->addWidget(cbNeedChange, row++, 1, 1, 2);
    } else {
        cbBlocked->hide();
        lblAccountType->hide();
        cbAccountType->hide();
        cbNeedChange->hide();
    }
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
    grid->addLayout(buttons, row, 0, 1, 3);
    connect(SaveButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("SaveButtonClick"), [this] { SaveButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
    (m_own ? CurrentEdit : NewEdit)->setFocus();
}

void TxpChangePasswordForm::FormShow()
{
    TxpForm::FormShow();
    if (m_own) {
        CurrentEdit->setFocus();
        return;
    }
    QString blocked, needChange, type;
    dataModule().GetRowFromSQL(
        xp::format(QStringLiteral("SELECT coalesce(blocked, 0), coalesce(need_change_password, 0), account_type FROM people "
                                  "WHERE mid = %d"),
                   {m_personId}),
        {&blocked, &needChange, &type});
    m_blocked = blocked.toInt() != 0;
    m_needChange = needChange.toInt() != 0;
    m_accountType = type.isEmpty() ? QStringLiteral("Стандартная") : type;
    cbBlocked->setChecked(m_blocked);
    cbNeedChange->setChecked(m_needChange);
    if (cbAccountType->findText(m_accountType) < 0)
        cbAccountType->addItem(m_accountType);
    cbAccountType->setCurrentIndex(cbAccountType->findText(m_accountType));
    const qint32 me = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
    cbBlocked->setEnabled(IsSecurityAdministratorAccount(me) || (m_blocked && IsSecurityAdministratorAccount(m_personId)));
    NewEdit->setFocus();
}

bool TxpChangePasswordForm::Changed() const
{
    if (!CurrentEdit->text().isEmpty() || !NewEdit->text().isEmpty() || !ConfirmEdit->text().isEmpty())
        return true;
    return !m_own
           && (cbBlocked->isChecked() != m_blocked || cbNeedChange->isChecked() != m_needChange
               || cbAccountType->currentText() != m_accountType);
}

void TxpChangePasswordForm::refuse(const QString &Text, QLineEdit *Focus)
{
    passwordInform(Text);
    Focus->setFocus();
}

bool TxpChangePasswordForm::checkNewPassword()
{
    if (NewEdit->text().isEmpty()) {
        refuse(QStringLiteral("Введите новый пароль."), NewEdit);
        return false;
    }
    if (ConfirmEdit->text().isEmpty()) {
        refuse(QStringLiteral("Подтвердите новый пароль."), ConfirmEdit);
        return false;
    }
    if (NewEdit->text() != ConfirmEdit->text()) {
        refuse(QStringLiteral("Введенные пароли не совпадают."), ConfirmEdit);
        return false;
    }
    if (!CheckPasswordPolicy(NewEdit->text())) {
        NewEdit->setFocus();
        return false;
    }
    return true;
}

void TxpChangePasswordForm::SaveButtonClick()
{
    if (m_own) {
        if (CurrentEdit->text().isEmpty())
            return refuse(QStringLiteral("Введите текущий пароль."), CurrentEdit);
        if (PasswordHash(CurrentEdit->text()) != xpApp().UserInfo->StoredPassword)
            return refuse(QStringLiteral("Неверно указан текущий пароль."), CurrentEdit);
        if (!checkNewPassword())
            return;
    } else {
        if ((!NewEdit->text().isEmpty() || !ConfirmEdit->text().isEmpty()) && !checkNewPassword())
            return;
        if (!Changed()) {
            passwordInform(QStringLiteral("Нет изменений для сохранения."));
            return;
        }
    }
    m_saved = true;
    if (m_writes)
        WriteChange(m_table, m_keyField, m_passwordField, m_refresh);
    SetModalResult(mrOk);
}

void TxpChangePasswordForm::CancelButtonClick()
{
    close();
}

void TxpChangePasswordForm::done(int r)
{
    if (!m_saved && !m_asking && Changed()) {
        m_asking = true;
        const auto reset = qScopeGuard([this] { m_asking = false; });
        const TModalResult answer = ConfirmYesNoCancel(QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
        if (answer == mrCancel)
            return;
        if (answer == mrYes) {
            // Closes only when the save succeeded.
            SaveButtonClick();
            return;
        }
    }
    TxpForm::done(r);
}

void TxpChangePasswordForm::WriteOnSave(const QString &Table, const QString &KeyField, const QString &PasswordField, bool Refresh)
{
    m_writes = true;
    m_table = Table;
    m_keyField = KeyField;
    m_passwordField = PasswordField;
    m_refresh = Refresh;
}

QString TxpChangePasswordForm::OtherAccountSql(const QString &StoredForm) const
{
    QStringList set;
    if (!StoredForm.isEmpty())
        set << QStringLiteral("password = ") + SqlStringLiteral(StoredForm);
    if (cbBlocked->isChecked() != m_blocked) {
        if (cbBlocked->isChecked()) {
            const qint32 me = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
            set << QStringLiteral("blocked = 1")
                << xp::format(QStringLiteral("date_blocked = now(), block_mid=%d"), {me});
        } else {
            set << QStringLiteral("blocked = 0") << QStringLiteral("date_blocked = null, block_mid=null");
        }
    }
    if (cbNeedChange->isChecked() != m_needChange)
        set << QStringLiteral("need_change_password = ") + (cbNeedChange->isChecked() ? u'1' : u'0');
    if (cbAccountType->currentText() != m_accountType)
        set << QStringLiteral("account_type = ") + SqlStringLiteral(cbAccountType->currentText());
    if (set.isEmpty())
        return QString();
    return QStringLiteral("UPDATE people SET ") + set.join(QStringLiteral(", ")) + QStringLiteral(" WHERE mid = ")
           + QString::number(m_personId);
}

void TxpChangePasswordForm::WriteChange(const QString &Table, const QString &KeyField, const QString &PasswordField, bool Refresh)
{
    const auto clear = qScopeGuard([this] {
        for (QLineEdit *e : {CurrentEdit, NewEdit, ConfirmEdit})
            e->clear();
    });
    const QString typed = NewEdit->text();
    const QString stored = typed.isEmpty() ? QString() : PasswordHash(typed);
    if (m_own) {
        dataModule().ExecuteSQL(QStringLiteral("UPDATE ") + Table + QStringLiteral(" SET ") + PasswordField + QStringLiteral(" = ")
                                    + SqlStringLiteral(stored) + QStringLiteral(", need_change_password = 0") + QStringLiteral(" WHERE ")
                                    + KeyField + QStringLiteral(" = ") + QString::number(m_personId),
                                true);
        if (Refresh && CurrentEdit->isVisibleTo(this))
            keepChangedPassword(stored, typed);
        return;
    }
    const QString sql = OtherAccountSql(stored);
    if (sql.isEmpty())
        return;
    dataModule().ExecuteSQL(sql, true);
    if (!stored.isEmpty())
        LogSecurityAdminPasswordChange(m_personId);
}

bool CheckPasswordPolicy(const QString &Password)
{
    int minimum = GetOptionInt(QStringLiteral("password_length"), 6);
    if (minimum < 1)
        minimum = 6;
    const bool cases = GetOptionInt(QStringLiteral("password_case"), 0) != 0;
    const bool special = GetOptionInt(QStringLiteral("password_special"), 0) != 0;
    bool letter = false, upper = false, lower = false, digit = false, symbol = false, separator = false;
    qsizetype length = 0;
    for (auto it = Password.cbegin(); it != Password.cend(); ++it) {
        char32_t ch = it->unicode();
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
        default:
            break;
        }
    }
    QString why;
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
    passwordInform(why);
    return false;
}

bool IsSecurityAdministratorAccount(qint32 Mid)
{
    return xp::sqlValue(xp::format(QStringLiteral("SELECT EXISTS(SELECT 1 FROM permission2mid m\r\n"
                                                  "  JOIN permission_groups g ON g.pmid = m.pmid\r\n"
                                                  " WHERE m.mid = %0:d AND (g.type = 'adminb' OR lower(g.name) IN (lower(%1:s), "
                                                  "lower(%2:s))))"),
                                   {Mid, SqlStringLiteral(QStringLiteral("Администратор безопасности информации")),
                                    SqlStringLiteral(QStringLiteral("Администраторы безопасности информации"))}))
        .toBool();
}

void LogSecurityAdminPasswordChange(qint32 Mid)
{
    TxpApp &app = xpApp();
    if (!app.GetUserInfo() || Mid == app.GetUserInfo()->Mid || !IsSecurityAdministratorAccount(Mid))
        return;
    TqdmConnection &c = *dataModule().qdmConnection();
    const QString message = SqlStringLiteral(QStringLiteral("Смена пароля Администратору безопасности"));
    dataModule().ExecuteSQL(
        xp::format(QStringLiteral("INSERT INTO security_log (issue_time, fromip, mid, username, computername, "
                                  "subsystem, \"version\", issue_type, messagetype, message, frommac) VALUES (NOW(), "
                                  "%s, %d, %s, %s, %s, %s, 5, %s, %s, %s)"),
                   {SqlStringLiteral(c.EndPoint()), app.UserInfo->Mid, SqlStringLiteral(app.UserInfo->Login),
                    SqlStringLiteral(xp::format(QStringLiteral("%s@%s"), {app.WindowsUser, app.ComputerName})),
                    SqlStringLiteral(QStringLiteral("ЭФЦ ВУЗ")), SqlStringLiteral(app.AppVersion), message, message,
                    SqlStringLiteral(xp::workstationMacAddress())}),
        true);
}

bool ChangePassword(qint32 Mid, const QString &Table, const QString &KeyField, const QString &PasswordField, bool Refresh)
{
    TxpChangePasswordForm form(Mid);
    form.ShowModal();
    if (!form.Saved())
        return false;
    form.WriteChange(Table, KeyField, PasswordField, Refresh);
    return true;
}

bool ChangeUserPassword(qint32 Mid, const QString &)
{
    return ChangePassword(Mid, QStringLiteral("people"), QStringLiteral("mid"), QStringLiteral("password"), true);
}
