#pragma once

// The internal messenger: the current user's dialogs on the left, the
// messages of the selected dialog on the right and the editor below them.
// It polls the two message tables and reloads only what changed.

#include "xpFormUnit.h"
#include "xpMessagesModel.h"

#include <memory>

class QLabel;
class QScrollArea;
class QTimer;
class TAdvGlowButton;
class TBufDataset;
class TcxMemo;

class TxpMessagesForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpMessagesForm(QObject *Owner = nullptr);
    ~TxpMessagesForm() override;

    // The editor's limit, in characters.
    static constexpr int MessageMaxLength = 8191;
    // The polling interval of new windows (5000 ms); tests make it long.
    static int CheckInterval();
    static void SetCheckInterval(int Milliseconds);

    // --- components
    QFrame *pnlDialogs = nullptr;
    QFrame *pnlDialogControl = nullptr;
    TAdvGlowButton *btnCreateNewDlg = nullptr;
    TAdvGlowButton *btnRefreshDailogs = nullptr;
    QScrollArea *scrDialogs = nullptr;
    QFrame *pnlMesseges = nullptr;
    QFrame *pnlMessagesTop = nullptr;
    TAdvGlowButton *btnDeleteDialog = nullptr;
    QFrame *pnlTheme = nullptr;
    QLabel *lblMessagesTheme = nullptr;
    QScrollArea *scrMessages = nullptr;
    QFrame *pnlMessageControl = nullptr;
    QFrame *pnlMsgAnswer = nullptr;
    QLabel *lblAnswerMsgText = nullptr;
    TAdvGlowButton *btnDeleteAnswer = nullptr;
    QFrame *pnlSend = nullptr;
    TcxMemo *memMessage = nullptr;
    TAdvGlowButton *btnMessageSend = nullptr;
    QLabel *lblMessageLimit = nullptr;
    QTimer *tmrCheckNewMessages = nullptr;

    // --- state
    TDialogList *Dialogs() const { return m_dialogs.get(); }
    TMessageList *Messages() const { return m_messages.get(); }
    qint32 CurrentDialog() const { return m_currentDialog; }
    qint32 AnswerMessage() const { return m_answerMessage; }
    bool Placeholder() const { return m_placeholder; }
    // The design height of the editor (one line).
    int MemoDesignHeight() const { return m_memoDesignHeight; }
    // The height of a line of the editor's font.
    int MemoLineHeight() const;

    // --- handlers
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy();
    void tmrCheckNewMessagesTimer();
    void btnRefreshDailogsClick();
    void btnCreateNewDlgClick();
    void btnDeleteDialogClick();
    void btnMessageSendClick();
    void btnDeleteAnswerClick();
    void memMessageClick();
    void memMessageChange();
    // True when the key was taken (Enter sent the message).
    bool FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void pnlMessagesTopResize();
    void DialogClick(QObject *Sender);
    void MessageAnswerClick(qint32 Id);
    void MessageDeleteClick(QObject *Sender);

    void LoadDialogs();
    void RefreshDialogs();
    void SelectDialog(qint32 Id);
    void LoadMessages(qint32 DialogId);
    void RefreshMessages();
    void MarkViewed(qint32 MessageId);
    void SetAnswer(qint32 Id);
    void ClearAnswer();
    void ResetMessageEditor();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    qint32 userMid() const;
    std::unique_ptr<TDialog> newDialog(const TDialogRecord &Record);
    void showPhoto(TDialog &Dialog, TBufDataset &Row);
    std::unique_ptr<TMessage> newMessage(TBufDataset &Row);
    // The pane's scroll range brought up to date with its panels.
    void syncMessagesRange();
    void scrollMessagesToEnd();

    std::unique_ptr<TDialogList> m_dialogs;
    std::unique_ptr<TMessageList> m_messages;
    qint32 m_currentDialog = 0;
    qint32 m_answerMessage = 0;
    bool m_placeholder = true;
    int m_lastLineCount = 1;
    int m_memoDesignHeight = 0;
};
