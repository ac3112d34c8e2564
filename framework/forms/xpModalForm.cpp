/*
 * Runs hand-placed dialogs that end with a result code. Button clicks, Escape and the close button
 * lead to setModalResult, which stores the code and ends the exec() loop that ShowModal waits in.
 * Separately, anchor() records a child's distances to the form's edges and resizeEvent replays
 * them after a change of size.
 */
#include "xpModalForm.h"

#include <QPushButton>
#include <QResizeEvent>

namespace xp {

ModalForm::ModalForm(QWidget *parent) : QDialog(parent)
{
}

QPushButton *ModalForm::addButton(QWidget *parent, const QString &caption, TModalResult result)
{
    auto *button = new QPushButton(caption, parent ? parent : this);
    if (result != mrNone)
        connect(button, &QPushButton::clicked, this, [this, result] { setModalResult(result); });
    return button;
}

void ModalForm::setDefaultButton(QPushButton *button)
{
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setDefault(b == button);
}

void ModalForm::setCancelButton(QPushButton *button)
{
    if (m_cancel)
        m_cancel->setProperty("cancel", false);
    m_cancel = button;
    if (button)
        button->setProperty("cancel", true);
}

void ModalForm::setModalResult(TModalResult result)
{
    // Stored before done(), because ShowModal returns m_result and ignores what exec() gives back.
    m_result = result;
    if (result != mrNone)
        done(result);
}

TModalResult ModalForm::ShowModal()
{
    // A form shown again must not start with the previous answer.
    m_result = mrNone;
    exec();
    return m_result;
}

void ModalForm::reject()
{
    if (m_cancel && m_cancel->isVisible() && m_cancel->isEnabled()) {
        // A cancel button whose handler keeps the form open wins.
        m_cancel->click();
        return;
    }
    setModalResult(mrCancel);
}

void ModalForm::anchor(QWidget *child, Anchors anchors)
{
    const QRect g = child->geometry();
    // QRect::right() is left + width - 1, hence the extra -1: a child at x 10, 80 wide, in a form
    // 100 wide has right() 89 and distance 10.
    const QMargins d(g.left(), g.top(), width() - g.right() - 1, height() - g.bottom() - 1);
    for (Anchoring &a : m_anchored)
        if (a.child == child) {
            a.anchors = anchors;
            a.distances = d;
            return;
        }
    m_anchored.append({child, anchors, d});
}

void ModalForm::setClientSize(int width, int height)
{
    resize(width, height);
}

void ModalForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int w = event->size().width();
    const int h = event->size().height();
    for (const Anchoring &a : m_anchored) {
        if (!a.child)
            continue;
        QRect g = a.child->geometry();
        const bool l = a.anchors.testFlag(Anchor::Left), r = a.anchors.testFlag(Anchor::Right);
        const bool t = a.anchors.testFlag(Anchor::Top), b = a.anchors.testFlag(Anchor::Bottom);
        // Both edges stretch the child, the right edge alone moves it. When that form grows to
        // 150, the child becomes 130 wide or moves to x 60.
        if (l && r)
            g.setRight(w - a.distances.right() - 1);
        else if (r)
            g.moveRight(w - a.distances.right() - 1);
        if (t && b)
            g.setBottom(h - a.distances.bottom() - 1);
        else if (b)
            g.moveBottom(h - a.distances.bottom() - 1);
        a.child->setGeometry(g);
    }
}

} // namespace xp
