/*
 * Builds one dialog's panel out of nested frames and labels, and keeps its record, its selection
 * state and its click handler. The constructor creates the widgets once; SetRecord then only
 * replaces texts, the tooltip and the new-message mark, so a panel can take another record without
 * being rebuilt, and the photo box is left as it is. SetSelected recolours the nested frames
 * through SetColor. SetOnClick makes the panel an event filter on its parts, so a left release on
 * one of them arrives in eventFilter, which passes that part to the handler; OwnerOf leads from
 * the part back to the panel.
 */
#include "DialogFrameUnit.h"

#include "Colors.h"
#include "cxImage.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {

QFrame *dialogFramePanel(QWidget *Parent, const char *Name)
{
    auto *p = new QFrame(Parent);
    p->setObjectName(QString::fromLatin1(Name));
    // Without this a plain QFrame does not paint its palette's Window colour, and SetColor would
    // have no visible effect.
    p->setAutoFillBackground(true);
    return p;
}

QLabel *dialogFrameLabel(QWidget *Parent, const char *Name, bool WordWrap)
{
    auto *l = new QLabel(Parent);
    l->setObjectName(QString::fromLatin1(Name));
    // Themes, names and messages are typed by users: never read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(WordWrap);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

} // namespace

// Parent is the Qt parent that deletes the panel; Owner is only remembered for OwnerForm().
TDialogFrame::TDialogFrame(QWidget *Owner, QWidget *Parent) : QFrame(Parent), m_owner(Owner)
{
    setObjectName(QStringLiteral("DialogFrame"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    pnlDialog = new QFrame(this);
    pnlDialog->setObjectName(QStringLiteral("pnlDialog"));
    root->addWidget(pnlDialog);
    auto *dialogBox = new QVBoxLayout(pnlDialog);
    dialogBox->setContentsMargins(0, 0, 0, 0);

    // The background shape carries the selection colour and the frame line.
    shpDialog = dialogFramePanel(pnlDialog, "shpDialog");
    shpDialog->setFrameShape(QFrame::Box);
    shpDialog->setFrameShadow(QFrame::Plain);
    dialogBox->addWidget(shpDialog);
    auto *shapeBox = new QVBoxLayout(shpDialog);
    shapeBox->setContentsMargins(1, 1, 1, 1);

    pnlDialogInfo = dialogFramePanel(shpDialog, "pnlDialogInfo");
    shapeBox->addWidget(pnlDialogInfo);
    auto *info = new QHBoxLayout(pnlDialogInfo);
    info->setContentsMargins(4, 4, 4, 4);
    info->setSpacing(6);

    pnlDialogImage = dialogFramePanel(pnlDialogInfo, "pnlDialogImage");
    auto *imageBox = new QVBoxLayout(pnlDialogImage);
    imageBox->setContentsMargins(0, 0, 0, 0);
    imgDialogInterlocutor = new TcxImage(pnlDialogImage);
    imgDialogInterlocutor->setObjectName(QStringLiteral("imgDialogInterlocutor"));
    imgDialogInterlocutor->setVisibleButtons(TVisibleButtons::fromBits(0));
    imgDialogInterlocutor->setStretch(true);
    imgDialogInterlocutor->setProportional(true);
    imgDialogInterlocutor->setCenter(true);
    imgDialogInterlocutor->setFixedSize(56, 64);
    imgDialogInterlocutor->loaded();
    imageBox->addWidget(imgDialogInterlocutor);
    imageBox->addStretch(1);
    info->addWidget(pnlDialogImage, 0, Qt::AlignTop);

    pnlDialogText = dialogFramePanel(pnlDialogInfo, "pnlDialogText");
    auto *text = new QVBoxLayout(pnlDialogText);
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(2);
    lblDialogTheme = dialogFrameLabel(pnlDialogText, "lblDialogTheme", true);
    QFont bold = lblDialogTheme->font();
    bold.setBold(true);
    // font() hands out a copy, so the bold version has to be set back.
    lblDialogTheme->setFont(bold);
    text->addWidget(lblDialogTheme);
    lblDialogInterlocutorFIO = dialogFrameLabel(pnlDialogText, "lblDialogInterlocutorFIO", true);
    text->addWidget(lblDialogInterlocutorFIO);
    lblDialogLastMessage = dialogFrameLabel(pnlDialogText, "lblDialogLastMessage", false);
    // A long last message is cut at the panel's edge; its tooltip holds it whole.
    lblDialogLastMessage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblDialogLastMessage->setForegroundRole(QPalette::PlaceholderText);
    text->addWidget(lblDialogLastMessage);
    text->addStretch(1);
    lblDialogCreated = dialogFrameLabel(pnlDialogText, "lblDialogCreated", false);
    lblDialogCreated->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    text->addWidget(lblDialogCreated);
    info->addWidget(pnlDialogText, 1);

    shpHasNewMsg = new QFrame(pnlDialogInfo);
    shpHasNewMsg->setObjectName(QStringLiteral("shpHasNewMsg"));
    shpHasNewMsg->setFixedSize(12, 12);
    // A radius of 6 on a 12 by 12 square gives a full circle. The colour comes from the style
    // sheet, so the selection colour does not touch it.
    shpHasNewMsg->setStyleSheet(QStringLiteral("QFrame#shpHasNewMsg { background: #2F80ED; border-radius: 6px; }"));
    shpHasNewMsg->setToolTip(QStringLiteral("Новое сообщение"));
    shpHasNewMsg->setVisible(false);
    info->addWidget(shpHasNewMsg, 0, Qt::AlignTop);

    setCursor(Qt::PointingHandCursor);
    // Called directly: m_selected is already false, so SetSelected(false) would return before
    // colouring anything.
    SetColor(PlainColor());
}

// A TColor holds blue in the high byte: 0xF0CAA6 is red A6, green CA, blue F0, a light blue.
QColor TDialogFrame::SelectedColor()
{
    // clSkyBlue.
    return xp::tcolorToQColor(0xF0CAA6);
}

QColor TDialogFrame::PlainColor()
{
    return xp::tcolorToQColor(0xFFFFFF);
}

void TDialogFrame::SetRecord(const TDialogRecord &Record)
{
    m_record = Record;
    Tag = Record.id;
    lblDialogInterlocutorFIO->setText(Record.interlocutor_fio);
    lblDialogTheme->setText(QStringLiteral("Тема: ") + Record.title);
    lblDialogCreated->setText(Record.updated.toString(QStringLiteral("dd.MM.yyyy hh:mm")));
    lblDialogLastMessage->setText(Record.last_message);
    lblDialogLastMessage->setToolTip(Record.last_message);
    shpHasNewMsg->setVisible(Record.has_new);
}

void TDialogFrame::SetSelected(bool Selected)
{
    if (Selected == m_selected)
        return;
    m_selected = Selected;
    SetColor(Selected ? SelectedColor() : PlainColor());
}

void TDialogFrame::SetColor(const QColor &Color)
{
    // The frames lie on top of each other and each fills its own background, so one left out would
    // show as a patch of the old colour.
    for (QWidget *w : {static_cast<QWidget *>(shpDialog), static_cast<QWidget *>(pnlDialogInfo),
                       static_cast<QWidget *>(pnlDialogText), static_cast<QWidget *>(pnlDialogImage)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, Color);
        w->setPalette(p);
    }
}

void TDialogFrame::SetOnClick(std::function<void(QObject *Sender)> Handler)
{
    // Installing the same filter again only moves it, so a second call replaces the handler
    // without doubling the clicks. shpHasNewMsg needs no filter: a QFrame ignores the mouse, and
    // the event goes on to pnlDialogInfo.
    m_onClick = std::move(Handler);
    for (QWidget *w : {static_cast<QWidget *>(pnlDialog), static_cast<QWidget *>(shpDialog),
                       static_cast<QWidget *>(pnlDialogInfo), static_cast<QWidget *>(pnlDialogText),
                       static_cast<QWidget *>(pnlDialogImage), static_cast<QWidget *>(imgDialogInterlocutor),
                       static_cast<QWidget *>(lblDialogTheme), static_cast<QWidget *>(lblDialogInterlocutorFIO),
                       static_cast<QWidget *>(lblDialogLastMessage), static_cast<QWidget *>(lblDialogCreated)})
        w->installEventFilter(this);
}

TDialogFrame *TDialogFrame::OwnerOf(QObject *Control)
{
    // The walk starts at the control itself, so a panel passed in is its own answer; a null
    // control skips the loop.
    for (QObject *o = Control; o; o = o->parent())
        if (auto *frame = qobject_cast<TDialogFrame *>(o))
            return frame;
    return nullptr;
}

bool TDialogFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::MouseButtonRelease && m_onClick) {
        const auto *mouse = static_cast<QMouseEvent *>(Event);
        if (mouse->button() == Qt::LeftButton) {
            // The handler may free this panel (a refresh inside it).
            const std::function<void(QObject *)> handler = m_onClick;
            handler(Watched);
            // True ends the delivery. Otherwise the release would climb to the parent frames,
            // whose filters would call the handler again. No member is touched after the call.
            return true;
        }
    }
    return QFrame::eventFilter(Watched, Event);
}
