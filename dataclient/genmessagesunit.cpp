/*
 * Gives every dialog of TUserDialogs a fallback body that raises EAbstractError with the dialog's
 * name. A program's subclass overrides the dialogs it supports, and a call to one it left out ends
 * here as an exception instead of a made-up answer.
 */
#include "genmessagesunit.h"

#include "Exception.h"

namespace xp {
namespace {

// Being noreturn, it lets the callers with a result type end without a return statement.
// "ShowText" gives "Abstract method called: TUserDialogs.ShowText"; the name is passed by hand, so
// it must be kept in step with the method.
[[noreturn]] void abstractDialog(const char *operation)
{
    throw EAbstractError(QStringLiteral("Abstract method called: TUserDialogs.%1").arg(QLatin1String(operation)));
}

} // namespace
} // namespace xp

TUserDialogs::~TUserDialogs() = default;

void TUserDialogs::ShowText(const QString &)
{
    xp::abstractDialog("ShowText");
}

void TUserDialogs::ShowInformation(const QString &)
{
    xp::abstractDialog("ShowInformation");
}

void TUserDialogs::ShowWarning(const QString &)
{
    xp::abstractDialog("ShowWarning");
}

void TUserDialogs::ShowErrorReport(const QString &)
{
    xp::abstractDialog("ShowErrorReport");
}

TModalResult TUserDialogs::ErrorYesNoCancel(const QString &)
{
    xp::abstractDialog("ErrorYesNoCancel");
}

TModalResult TUserDialogs::WarningYesNoCancel(const QString &)
{
    xp::abstractDialog("WarningYesNoCancel");
}

bool TUserDialogs::ConfirmYesNo(const QString &)
{
    xp::abstractDialog("ConfirmYesNo");
}

bool TUserDialogs::ShowError(const QString &)
{
    xp::abstractDialog("ShowError");
}

// Raises before anything is assigned, so the caller's checked value stays as it was.
bool TUserDialogs::InputCheckList(const QString &, const QStringList &, qint32 &)
{
    xp::abstractDialog("InputCheckList");
}

qint32 TUserDialogs::InputComboIndex(const QString &, const QString &, const QStringList &, qint32)
{
    xp::abstractDialog("InputComboIndex");
}

QString TUserDialogs::InputText(const QString &, const QString &, const QString &)
{
    xp::abstractDialog("InputText");
}

QString TUserDialogs::ConfirmMemoText(const QString &, const QString &, const QString &)
{
    xp::abstractDialog("ConfirmMemoText");
}

bool TUserDialogs::InputNumber(const QString &, const QString &, double, double, double, double &)
{
    xp::abstractDialog("InputNumber");
}

// The three reference arguments are likewise left untouched.
bool TUserDialogs::AskConnection(QString &, QString &, quint16 &)
{
    xp::abstractDialog("AskConnection");
}

TModalResult TUserDialogs::ShowMessageBox(const QString &, const QString &, TMsgDlgType, TMsgDlgButtons)
{
    xp::abstractDialog("ShowMessageBox");
}
