/*
 * Builds the widget tree of one message panel once, then fills it from a record each time
 * SetRecord is called. SetRecord keeps the record, stamps its id on the panel, the delete button
 * and the answer label, and picks the side through AlignMain. The answer label is a plain QLabel,
 * so a click on it arrives through eventFilter, which reads the id back from the label and hands
 * it to the callback given to SetOnAnswer.
 */
#include "MessageFrameUnit.h"

#include "AdvGlowButton.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {

// Parent owns the label, so Qt deletes it together with the panel it sits in. Name is read as
// Latin-1, so it has to stay within that character set.
QLabel *messageFrameLabel(QWidget *Parent, const char *Name, bool WordWrap)
{
    auto *l = new QLabel(Parent);
    l->setObjectName(QString::fromLatin1(Name));
    // Messages are typed by users: never read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(WordWrap);
    return l;
}

} // namespace

// Parent is the Qt parent that deletes this panel; Owner is only remembered for OwnerForm and has
// no part in its lifetime.
TMessageFrame::TMessageFrame(QWidget *Owner, QWidget *Parent) : QFrame(Parent), m_owner(Owner)
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 3, 4, 3);
    pnlMessage = new QFrame(this);
    pnlMessage->setObjectName(QStringLiteral("pnlMessage"));
    root->addWidget(pnlMessage);
    auto *row = new QHBoxLayout(pnlMessage);
    row->setContentsMargins(0, 0, 0, 0);
    pnlTab = new QWidget(pnlMessage);
    pnlTab->setObjectName(QStringLiteral("pnlTab"));

    pnlMain = new QFrame(pnlMessage);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlMain->setFrameShape(QFrame::StyledPanel);
    pnlMain->setAutoFillBackground(true);
    auto *main = new QVBoxLayout(pnlMain);
    main->setContentsMargins(0, 0, 0, 0);
    pnlInfo = new QFrame(pnlMain);
    pnlInfo->setObjectName(QStringLiteral("pnlInfo"));
    main->addWidget(pnlInfo);
    auto *info = new QVBoxLayout(pnlInfo);
    info->setContentsMargins(6, 4, 6, 4);
    info->setSpacing(3);

    pnlTitle = new QFrame(pnlInfo);
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    auto *title = new QHBoxLayout(pnlTitle);
    title->setContentsMargins(0, 0, 0, 0);
    lblSenderFIO = messageFrameLabel(pnlTitle, "lblSenderFIO", false);
    QFont bold = lblSenderFIO->font();
    bold.setBold(true);
    lblSenderFIO->setFont(bold);
    title->addWidget(lblSenderFIO);
    title->addStretch(1);
    lblCreated = messageFrameLabel(pnlTitle, "lblCreated", false);
    lblCreated->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    title->addWidget(lblCreated);
    btnDelete = new TAdvGlowButton(pnlTitle);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnDelete->setCaption(QStringLiteral("✕"));
    btnDelete->setToolTip(QStringLiteral("Удалить"));
    btnDelete->setAutoDefault(false);
    btnDelete->setFocusPolicy(Qt::NoFocus);
    btnDelete->setFixedSize(24, 22);
    title->addWidget(btnDelete);
    info->addWidget(pnlTitle);

    pnlParentMsg = new QFrame(pnlInfo);
    pnlParentMsg->setObjectName(QStringLiteral("pnlParentMsg"));
    pnlParentMsg->setFrameShape(QFrame::StyledPanel);
    auto *parentBox = new QVBoxLayout(pnlParentMsg);
    parentBox->setContentsMargins(6, 2, 6, 2);
    lblParentMsg = messageFrameLabel(pnlParentMsg, "lblParentMsg", true);
    lblParentMsg->setForegroundRole(QPalette::PlaceholderText);
    parentBox->addWidget(lblParentMsg);
    pnlParentMsg->setVisible(false);
    info->addWidget(pnlParentMsg);

    lblMessageText = messageFrameLabel(pnlInfo, "lblMessageText", true);
    lblMessageText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    info->addWidget(lblMessageText);

    lblDoAnswer = messageFrameLabel(pnlInfo, "lblDoAnswer", false);
    lblDoAnswer->setText(QStringLiteral("Ответить"));
    lblDoAnswer->setForegroundRole(QPalette::Link);
    lblDoAnswer->setCursor(Qt::PointingHandCursor);
    lblDoAnswer->installEventFilter(this);
    info->addWidget(lblDoAnswer, 0, Qt::AlignLeft);

    // Until this call pnlTab and pnlMain are children of pnlMessage but stand in no layout. The
    // side matches the initial value of m_alignedRight.
    AlignMain(true);
}

// A box layout appends what it is given, so both widgets are taken out and added again in the
// wanted order. Stretch 1 to 3 shares the width: in a 400 pixel row the empty pnlTab gets about
// 100 and the message about 300, as far as minimum sizes allow.
void TMessageFrame::AlignMain(bool Right)
{
    m_alignedRight = Right;
    // The cast relies on the constructor giving pnlMessage a QHBoxLayout; change both together.
    auto *row = static_cast<QHBoxLayout *>(pnlMessage->layout());
    row->removeWidget(pnlTab);
    row->removeWidget(pnlMain);
    if (Right) {
        row->addWidget(pnlTab, 1);
        row->addWidget(pnlMain, 3);
    } else {
        row->addWidget(pnlMain, 3);
        row->addWidget(pnlTab, 1);
    }
}

void TMessageFrame::SetRecord(const TMessageRecord &Record)
{
    // Stored before anything else because HasParent below reads m_record, not the argument.
    m_record = Record;
    Tag = Record.id;
    btnDelete->setTag(Record.id);
    lblDoAnswer->setProperty("Tag", Record.id);
    lblMessageText->setText(Record.message);
    lblCreated->setText(Record.created.toString(QStringLiteral("dd.MM.yyyy hh:mm")));
    // Both branches set side, sender and delete button, so a panel that is given another record
    // keeps nothing from the previous one.
    if (Record.is_owner) {
        AlignMain(true);
        lblSenderFIO->setText(QStringLiteral("Вы:"));
        btnDelete->setVisible(true);
    } else {
        AlignMain(false);
        lblSenderFIO->setText(Record.sender_name + QStringLiteral(":"));
        btnDelete->setVisible(false);
    }
    if (HasParent()) {
        lblParentMsg->setText(QStringLiteral("Ответ на сообщение:") + QLatin1Char('\n') + Record.parent_message);
        pnlParentMsg->setVisible(true);
    } else {
        pnlParentMsg->setVisible(false);
    }
}

bool TMessageFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    // Only a left-button release with a callback set is consumed; other events go on to QFrame.
    if (Watched == lblDoAnswer && Event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(Event)->button() == Qt::LeftButton && m_onAnswer) {
        // The copy keeps the callable alive while it runs, even if it replaces m_onAnswer through
        // SetOnAnswer.
        const std::function<void(qint32)> handler = m_onAnswer;
        handler(lblDoAnswer->property("Tag").toInt());
        return true;
    }
    return QFrame::eventFilter(Watched, Event);
}
