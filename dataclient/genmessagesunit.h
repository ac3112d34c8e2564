#pragma once

#include <QString>
#include <QStringList>

// Dialog result codes as the programs' dialogs return them.
using TModalResult = qint32;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

// The icon of a message box.
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
// The buttons of a message box: bit i for the button with ordinal i.
using TMsgDlgButtons = quint32;
constexpr TMsgDlgButtons mbYes = 1u << 0;
constexpr TMsgDlgButtons mbNo = 1u << 1;
constexpr TMsgDlgButtons mbOK = 1u << 2;
constexpr TMsgDlgButtons mbCancel = 1u << 3;

// The user dialogs that shared code calls without knowing which program it
// runs in. Each program overrides what it supports; the rest raise
// EAbstractError. Called from the GUI thread only.
class TUserDialogs
{
public:
    virtual ~TUserDialogs();
    TUserDialogs(const TUserDialogs &) = delete;
    TUserDialogs &operator=(const TUserDialogs &) = delete;

    virtual void ShowText(const QString &text);
    virtual void ShowInformation(const QString &text);
    virtual void ShowWarning(const QString &text);
    virtual void ShowErrorReport(const QString &text);
    virtual TModalResult ErrorYesNoCancel(const QString &text);
    virtual TModalResult WarningYesNoCancel(const QString &text);
    // True when the user chose yes.
    virtual bool ConfirmYesNo(const QString &text);
    // True when the user asked to retry.
    virtual bool ShowError(const QString &text);
    // Bit i of checked stands for items[i]; replaced only when confirmed.
    virtual bool InputCheckList(const QString &caption, const QStringList &items, qint32 &checked);
    // The chosen position, -1 when cancelled.
    virtual qint32 InputComboIndex(const QString &caption, const QString &prompt, const QStringList &items,
                                   qint32 index);
    // The entered text, defaultText when cancelled.
    virtual QString InputText(const QString &caption, const QString &prompt, const QString &defaultText);
    // The edited text when confirmed, empty otherwise.
    virtual QString ConfirmMemoText(const QString &caption, const QString &label, const QString &text);
    // A step of 0 lets the dialog pick one; value changes only when confirmed.
    virtual bool InputNumber(const QString &caption, const QString &prompt, double minimum, double maximum,
                             double step, double &value);
    // The connection dialog; the values change only when confirmed.
    virtual bool AskConnection(QString &database, QString &host, quint16 &port);
    // A message box with its own caption, icon and buttons; the modal result.
    virtual TModalResult ShowMessageBox(const QString &text, const QString &caption, TMsgDlgType kind,
                                        TMsgDlgButtons buttons);

protected:
    TUserDialogs() = default;
};

// The implementation a program chose, stored in its data module. There are no
// class references here, so the program holds one instance; not owning.
using TUserMessagesClass = TUserDialogs *;
