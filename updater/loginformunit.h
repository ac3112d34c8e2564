#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The updater's login box.
class TLoginForm : public QDialog
{
    Q_OBJECT
public:
    explicit TLoginForm(QWidget *Owner = nullptr);

    QLineEdit *edtLogin = nullptr;
    QLineEdit *edtPassword = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void buildUi();
};

// Shows the box modally over Owner; on OK the two fields go into Login and
// Password and the result is true, otherwise both stay as they were.
bool ShowLogin(QWidget *Owner, QString &Login, QString &Password);
