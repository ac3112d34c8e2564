#include "xpMessagesModel.h"

#include "DialogFrameUnit.h"
#include "MessageFrameUnit.h"

#include <QBoxLayout>
#include <QScrollArea>

namespace {

QBoxLayout *messagesColumnLayout(QWidget *Panel)
{
    return Panel->parentWidget() ? qobject_cast<QBoxLayout *>(Panel->parentWidget()->layout()) : nullptr;
}

} // namespace

TDialog::TDialog(QWidget *Owner, QScrollArea *Parent) : m_frame(new TDialogFrame(Owner, Parent->widget()))
{
    if (QBoxLayout *column = messagesColumnLayout(m_frame))
        column->insertWidget(0, m_frame);
    m_frame->setVisible(true);
}

TDialog::~TDialog()
{
    delete m_frame;
}

void TDialog::SetRecord(const TDialogRecord &Record)
{
    m_frame->SetRecord(Record);
}

const TDialogRecord &TDialog::GetRecord() const
{
    return m_frame->GetRecord();
}

qint32 TDialog::GetId() const
{
    return m_frame->GetRecord().id;
}

void TDialog::SetSelected(bool Selected)
{
    m_selected = Selected;
    m_frame->SetSelected(Selected);
}

void TDialog::MoveToTop()
{
    if (QBoxLayout *column = messagesColumnLayout(m_frame)) {
        column->removeWidget(m_frame);
        column->insertWidget(0, m_frame);
    }
}

TMessage::TMessage(QWidget *Owner, QScrollArea *Parent, const TMessageRecord &Record)
    : m_frame(new TMessageFrame(Owner, Parent->widget()))
{
    m_frame->setObjectName(QStringLiteral("MessageFrame") + QString::number(Record.id));
    m_frame->SetRecord(Record);
}

TMessage::~TMessage()
{
    // A message goes away from inside its own delete button's click: the
    // panel leaves the pane at once and is freed once the click is over.
    m_frame->hide();
    m_frame->setParent(nullptr);
    m_frame->deleteLater();
}

qint32 TMessage::GetId() const
{
    return m_frame->GetRecord().id;
}

void TMessage::PlaceAt(int Index)
{
    if (QBoxLayout *column = messagesColumnLayout(m_frame)) {
        column->removeWidget(m_frame);
        // The column ends with its stretch: a panel never goes below it.
        column->insertWidget(qBound(0, Index, column->count() - 1), m_frame);
    }
    m_frame->setVisible(true);
}

void TDialogList::Add(std::unique_ptr<TDialog> Item)
{
    Item->MoveToTop();
    TIdItemList<TDialog>::Add(std::move(Item));
}
