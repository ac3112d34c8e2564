#pragma once

// The panel of one dialog in the messenger's column: the interlocutor's
// photo, the theme, his name, the last message, the time of the last change
// and the new-message mark. A click anywhere on it selects the dialog.

#include "xpMessagesModel.h"

#include <QColor>
#include <QFrame>

#include <functional>

class QLabel;
class TcxImage;

class TDialogFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TDialogFrame(QWidget *Owner, QWidget *Parent);

    QFrame *pnlDialog = nullptr;
    QFrame *shpDialog = nullptr;
    QFrame *pnlDialogInfo = nullptr;
    QFrame *pnlDialogImage = nullptr;
    TcxImage *imgDialogInterlocutor = nullptr;
    QFrame *pnlDialogText = nullptr;
    QLabel *lblDialogTheme = nullptr;
    QLabel *lblDialogInterlocutorFIO = nullptr;
    QLabel *lblDialogLastMessage = nullptr;
    QLabel *lblDialogCreated = nullptr;
    QFrame *shpHasNewMsg = nullptr;

    // The dialog id, set with the record.
    qint32 Tag = 0;

    void SetRecord(const TDialogRecord &Record);
    const TDialogRecord &GetRecord() const { return m_record; }
    void SetSelected(bool Selected);
    bool Selected() const { return m_selected; }
    // Called with the clicked control for a click on any part of the panel.
    void SetOnClick(std::function<void(QObject *Sender)> Handler);
    // The panel that holds the control, nullptr when none does.
    static TDialogFrame *OwnerOf(QObject *Control);
    // The window that owns the panel (the messenger).
    QWidget *OwnerForm() const { return m_owner; }

    static QColor SelectedColor();
    static QColor PlainColor();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void SetColor(const QColor &Color);

    QWidget *m_owner = nullptr;
    TDialogRecord m_record;
    bool m_selected = false;
    std::function<void(QObject *)> m_onClick;
};
