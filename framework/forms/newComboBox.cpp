/*
 * Hides drop-down forms when a mouse button is released outside them. One link object filters the
 * events of the whole application, and for a left or right release compares the screen point with
 * each visible drop-down. Anchors, drop-downs and buttons sit in three parallel lists, so one
 * index must mean the same triple in all of them.
 */
#include "newComboBox.h"

#include "AdvGlowButton.h"
#include "xpImageResources.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <memory>

namespace {

std::unique_ptr<TComboBoxFormLink> &theLink()
{
    static std::unique_ptr<TComboBoxFormLink> link;
    return link;
}

void setArrow(QAbstractButton *button, const QString &name)
{
    const QPixmap image = xp::controlImage(name);
    if (auto *glow = qobject_cast<TCustomAdvGlowButton *>(button))
        glow->setPicture(image);
    else
        button->setIcon(QIcon(image));
    // Keeps the picture's name on the button, since the picture alone does not tell which arrow is
    // shown.
    button->setProperty("arrowImage", name);
}

} // namespace

TComboBoxFormLink::TComboBoxFormLink(QObject *Owner) : QObject(Owner)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

TComboBoxFormLink::~TComboBoxFormLink()
{
    // The link is held in a static and may outlive the application object, hence the test.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void TComboBoxFormLink::Add(QWidget *Anchor, QWidget *DropDown, QAbstractButton *ToggleButton)
{
    AnchorControls.append(Anchor);
    DropDowns.append(DropDown);
    ToggleButtons.append(ToggleButton);
    if (Anchor)
        connect(Anchor, &QObject::destroyed, this, [this, Anchor] { Remove(Anchor); });
}

void TComboBoxFormLink::Remove(QWidget *Anchor)
{
    // Runs backwards so that removing an entry does not shift those still to be visited. When
    // called from destroyed, the QPointer is already null, which is why null anchors match too.
    for (qsizetype i = AnchorControls.size() - 1; i >= 0; --i)
        if (AnchorControls.at(i).data() == Anchor || AnchorControls.at(i).isNull()) {
            AnchorControls.removeAt(i);
            DropDowns.removeAt(i);
            ToggleButtons.removeAt(i);
        }
}

void TComboBoxFormLink::MouseReleasedAt(const QPoint &GlobalPos)
{
    for (qsizetype i = 0; i < AnchorControls.size(); ++i) {
        QWidget *anchor = AnchorControls.at(i);
        QWidget *drop = DropDowns.at(i);
        QAbstractButton *button = ToggleButtons.at(i);
        if (!anchor || !drop || !button || !drop->isVisible())
            continue;
        const QPoint topLeft = drop->mapToGlobal(QPoint(0, 0));
        const int left = topLeft.x(), top = topLeft.y();
        // For a drop-down at (100, 200) sized 150 x 80 with a button 24 high, x from 100 to 250
        // and y from 176 to 280 count as inside.
        if (GlobalPos.x() < left || GlobalPos.y() < top - button->height() || GlobalPos.x() > left + drop->width()
            || GlobalPos.y() > top + drop->height()) {
            drop->hide();
            setArrow(button, QStringLiteral("arrow_down"));
        }
    }
}

bool TComboBoxFormLink::eventFilter(QObject *watched, QEvent *e)
{
    // A release travelling up to the parents comes by again: hiding is
    // done once, as only visible drop-downs are looked at.
    if (e->type() == QEvent::MouseButtonRelease && watched->isWidgetType() && !AnchorControls.isEmpty()) {
        const auto *mouse = static_cast<QMouseEvent *>(e);
        if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton)
            MouseReleasedAt(mouse->globalPosition().toPoint());
    }
    return QObject::eventFilter(watched, e);
}

TComboBoxFormLink *ComboBoxFormLink()
{
    return theLink().get();
}

void CreateComboBoxFormLink()
{
    // A second call keeps the existing link and its triples.
    if (!theLink())
        theLink() = std::make_unique<TComboBoxFormLink>();
}

void FreeComboBoxFormLink()
{
    theLink().reset();
}
