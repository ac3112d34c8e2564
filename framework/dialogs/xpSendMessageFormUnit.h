#pragma once

#include "StringList.h"
#include "xpFormUnit.h"

#include <QPointer>

class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStatusBar;

// The text messenger between workstations of one data service: composes a
// message to the chosen connected clients, shows the messages that arrive
// and answers them; every received message is recorded in xp_messages. At
// most one exists; it frees itself when it closes. GUI thread.
class TxpSendMessageForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpSendMessageForm(QObject *Owner = nullptr);
    ~TxpSendMessageForm() override;

    QPlainTextEdit *edtReceiveMessage = nullptr;
    QSplitter *Splitter = nullptr;
    QPlainTextEdit *edtSendMessage = nullptr;
    QStatusBar *StatusBar2 = nullptr;
    QWidget *pnlBottom = nullptr;
    QPushButton *btnSend = nullptr;
    QPushButton *btnClose = nullptr;

    // Each entry a client's description with its numeric ID as the object.
    const TStringList &Recipients() const { return m_recipients; }
    bool IgnoreFailures() const { return m_ignoreFailures; }

    // Copies the recipients, hides the received messages and shows the form
    // modally.
    void SetRecipients(const TStringList &Recipients, bool IgnoreFailures);
    // The sender becomes the only recipient; the send button answers.
    void PrepareReply(const QString &Address, qint32 ClientId);
    // Appends the message to the received ones and brings the form up.
    void AddIncoming(const QString &Address, const QString &Author, const QString &Text);
    // Records a received message; a failure is only logged ("message").
    static void StoreMessage(const QString &Address, const QString &Author, const QString &Text);

    void FormCreate() override;
    void btnSendClick();
    void btnCloseClick();

    // The form that is open, nullptr when none is.
    static TxpSendMessageForm *Current();
    // What the data module calls for every message pushed to this
    // workstation (through SetIncomingMessageHandler).
    static void ShowIncoming(qint32 ClientId, const QString &Address, const QString &Author, const QString &Text);

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int r) override;

private:
    void buildUi();
    void FormClose();

    TStringList m_recipients;
    bool m_ignoreFailures = false;
};

// Frees a message form still open and composes a new message to the
// recipients (descriptions with client IDs as objects).
void ShowSendMessageForm(const TStringList &Recipients, bool IgnoreFailures);
// Start-up: incoming messages go to the message form.
void RegisterSendMessageForm();
