#pragma once

#include "Exception.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class QStatusBar;
class QVBoxLayout;
class TStringList;
class TxpMemParamManager;

// A busy failure that the application's exception handler ignores.
XP_DECLARE_EXCEPTION(EBusyException, EAbort)

// The root of every own form and dialog: a status bar, integer parameters
// that fall back to the owner form, a parameter cache copied from the owner
// form, rights of an access group and section with a read-only flag, a
// per-form registry key, and the application's exception handler.
//
// Forms are built in code: the public constructor of each class builds its
// components (the base's first) and then finishes loading (vocabulary pass,
// FormCreate); a class meant to be derived from has a second constructor
// taking TDeferredCreate that only builds. Closing a form hides it; whoever
// opened it frees it. Esc presses the button whose property "cancel" is
// true, and does nothing on a form without one.
class TxpForm : public QDialog
{
    Q_OBJECT
public:
    explicit TxpForm(QObject *Owner = nullptr);
    ~TxpForm() override;

    // The form's owner: a widget owner is also its parent window.
    QObject *Owner() const { return m_owner; }
    // The owner when it is a TxpForm.
    TxpForm *OwnerForm() const;

    QStatusBar *StatusBar1 = nullptr;
    // The style repository with the style "GrayHeader"; made by the maker
    // start-up installs (the controls live above this layer), nullptr
    // without one. A child of the form.
    QObject *cxGrayHeaderStyleRep = nullptr;
    bool ReadOnly = false;
    // Set by a dialog that saved something; the opener reads it after the
    // modal show (a dialog that closes after a save leaves a cancel result).
    bool Changed = false;
    QString AccessGroup;
    // The form's identifier, a unit name such as "xpJournalFormUnit".
    QString UnitName;

    // --- virtual operations
    virtual QString GetAccessGroup() const { return AccessGroup; }
    virtual QString GetAccessSection() const { return QString(); }
    virtual void BringOwnersToFront();
    virtual bool IsEditForm() const { return false; }
    // Reload after a restored connection; every class that can be asked
    // overrides it (the root raises EAbstractError).
    virtual void Reconnect();
    virtual void UpdateAccess();
    virtual void SetAccess();
    // The end of FormShow; the root applies the rights (UpdateAccess).
    virtual void OnDoShow();
    virtual QString GetRegistryKey() const;

    // The parameter, else the owner form's (up the chain), else 0.
    qint32 getParam(const QString &Name) const;
    // Whether the form or one of its owner forms has the parameter.
    bool hasParam(const QString &Name) const;
    void setParam(const QString &Name, qint32 Value);
    TxpMemParamManager *GetParamManager() const { return m_paramManager.get(); }
    void SetStatusText(const QString &Text);
    // Places the form vertically; on a form not placed and not shown yet,
    // once it has been centred on its owner at its first show.
    void FitToScreenHeight();
    // The window the form opens over: its owner's, else its parent's, else
    // the main window; nullptr when none of them is shown.
    QWidget *OwnerWindow() const;

    // The application's exception event: logs to "error" and shows the error
    // box (the short information box for too many clients); EBusyException
    // is silent. Outside a program (no data module) the bare message goes to
    // the controls' dialogs. Never raises.
    // While a TApplicationExceptionHook lives, the event goes to it instead.
    static void HandleApplicationException(const QObject *Sender, const std::exception &E);
    // The standard handling above, whatever hook is installed.
    static void StandardApplicationException(const QObject *Sender, const std::exception &E);

    // Sized within its screen and placed before it is shown.
    void setVisible(bool Visible) override;

    // Shows modally and returns the modal result (mrOk, mrCancel ...).
    int ShowModal();
    int ModalResult() const { return m_modalResult; }
    // A result other than mrNone closes a modal form.
    void SetModalResult(int Result);

    // Handlers that descendants extend (calling the base first).
    virtual void FormCreate();
    virtual void FormShow();

    // Runs a handler through the event guard (xp::runGuarded) with the
    // "forms" logger and the label.
    void Guard(const QString &Label, const std::function<void()> &Handler);
    // How many handlers run through Guard ended with a failure (the silent
    // abort too): what watches a button learns whether its handler finished.
    int FailedHandlers() const { return m_failedHandlers; }

protected:
    struct TDeferredCreate
    {
    };
    // Builds the components only; the most derived constructor calls
    // FinishCreate.
    TxpForm(QObject *Owner, TDeferredCreate);
    // The vocabulary pass over the captions, then FormCreate.
    void FinishCreate();
    // Where descendants put their components.
    QWidget *ClientArea() const { return m_client; }

    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void done(int r) override;
    // LCL's DoShow: the form is brought to the front.
    virtual void DoShow();

private:
    void buildUi();
    // At the first show: the form within its screen's available area, its
    // content in a scroll area when it needs more than that.
    void FitToScreen();
    void PlaceVertically();

    QPointer<QObject> m_owner;
    std::unique_ptr<TxpMemParamManager> m_paramManager;
    std::unique_ptr<TStringList> m_params;
    QWidget *m_client = nullptr;
    QVBoxLayout *m_rootLayout = nullptr;
    int m_modalResult = 0;
    int m_failedHandlers = 0;
    bool m_fitted = false;
    bool m_fitHeightOnShow = false;
    // The show under way places the form, and where and at what size.
    bool m_placing = false;
    QPoint m_placedAt;
    QSize m_placedSize;
    // Shown centred and not yet framed by the window manager: a change of its
    // size keeps it centred (unless something moved it).
    bool m_keepCentred = false;
};

// Open the help documents "HELP/Руководство оператора.pdf" and
// "HELP/WhatsNew.pdf" next to the program; a missing one gives a warning.
void ShowOperatorManual();
void ShowWhatsNew();
// Does nothing.
void EmptyHandler3(QObject *, QObject *, QObject *);

namespace xp {

// Makes the style repository of every new TxpForm; nullptr: none.
using FormStyleRepositoryMaker = std::function<QObject *(TxpForm *form)>;
void setFormStyleRepositoryMaker(FormStyleRepositoryMaker maker);

// Opens a document with the system's application for it; tests replace it.
using DocumentOpener = std::function<bool(const QString &path)>;
void setDocumentOpener(DocumentOpener opener);
// Opens a document or a URL (a text with a scheme of two letters or more)
// through the installed opener, else the desktop's; never through a shell.
bool openDocument(const QString &target);

// Whether the desktop has an application for files with the extension
// (without the dot); tests replace it.
using AssociationTest = std::function<bool(const QString &extension)>;
void setAssociationTest(AssociationTest test);
bool hasAssociation(const QString &extension);

// The folder of the help documents: the program folder and "HELP/".
QString helpFolder();

} // namespace xp

// Replaces the application's exception handler while it lives and puts back
// the one it replaced; hooks nest (a form opened from another form's) and may
// end in any order.
class TApplicationExceptionHook
{
public:
    using THandler = std::function<void(const QObject *Sender, const std::exception &E)>;
    explicit TApplicationExceptionHook(THandler Handler);
    ~TApplicationExceptionHook();
    TApplicationExceptionHook(const TApplicationExceptionHook &) = delete;
    TApplicationExceptionHook &operator=(const TApplicationExceptionHook &) = delete;
    // The handler this one replaced: an earlier hook, else the standard one.
    void CallPrevious(const QObject *Sender, const std::exception &E) const;
    static TApplicationExceptionHook *Current();

private:
    friend class TxpForm;
    THandler m_handler;
    TApplicationExceptionHook *m_previous = nullptr;
};
