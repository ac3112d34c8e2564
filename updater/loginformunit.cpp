/*
 * Builds a small modal dialog for user name and password in code and returns what was typed.
 * ShowLogin creates the form, runs it and reads the two edits after OK; the buttons do no more
 * than end the dialog with accept or reject.
 */
#include "loginformunit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TLoginForm::TLoginForm(QWidget *Owner) : QDialog(Owner)
{
    buildUi();
}

void TLoginForm::buildUi()
{
    setObjectName(QStringLiteral("LoginForm"));
    setWindowTitle(QStringLiteral("Регистрация"));
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    edtLogin = new QLineEdit(this);
    edtLogin->setObjectName(QStringLiteral("edtLogin"));
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    fields->addRow(new QLabel(QStringLiteral("Пользователь"), this), edtLogin);
    fields->addRow(new QLabel(QStringLiteral("Пароль"), this), edtPassword);
    layout->addLayout(fields);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // The default button lets Enter in either edit confirm the box.
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(320);
}

bool ShowLogin(QWidget *Owner, QString &Login, QString &Password)
{
    // The form lives on the stack and its widgets die with it, so the texts must be copied out
    // before the return. Empty fields are accepted: OK then gives empty strings and true.
    TLoginForm form(Owner);
    if (form.exec() != QDialog::Accepted)
        return false;
    Login = form.edtLogin->text();
    Password = form.edtPassword->text();
    return true;
}
