#pragma once

// The panel of one message in the messenger's pane: the sender ("Вы:" for
// one's own, on the right), the time, the quoted message it answers, the
// text, and "Ответить"; one's own messages carry a delete button.

#include "xpMessagesModel.h"

#include <QFrame>

#include <functional>

class QLabel;
class TAdvGlowButton;

class TMessageFrame : public QFrame
{
    Q_OBJECT
public:
    TMessageFrame(QWidget *Owner, QWidget *Parent);

    QFrame *pnlMessage = nullptr;
    QWidget *pnlTab = nullptr;
    QFrame *pnlMain = nullptr;
    QFrame *pnlInfo = nullptr;
    QFrame *pnlTitle = nullptr;
    QLabel *lblSenderFIO = nullptr;
    QLabel *lblCreated = nullptr;
    TAdvGlowButton *btnDelete = nullptr;
    QFrame *pnlParentMsg = nullptr;
    QLabel *lblParentMsg = nullptr;
    QLabel *lblMessageText = nullptr;
    QLabel *lblDoAnswer = nullptr;

    // The message id, set with the record (also the Tag of btnDelete and of
    // lblDoAnswer).
    qint32 Tag = 0;

    void SetRecord(const TMessageRecord &Record);
    const TMessageRecord &GetRecord() const { return m_record; }
    bool HasParent() const { return m_record.parent > 0; }
    // Whether pnlMain stands on the right (one's own message).
    bool AlignedRight() const { return m_alignedRight; }
    // Called with the id for a click on "Ответить".
    void SetOnAnswer(std::function<void(qint32 Id)> Handler) { m_onAnswer = std::move(Handler); }
    // The window that owns the panel (the messenger).
    QWidget *OwnerForm() const { return m_owner; }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void AlignMain(bool Right);

    QWidget *m_owner = nullptr;
    TMessageRecord m_record;
    bool m_alignedRight = true;
    std::function<void(qint32)> m_onAnswer;
};
