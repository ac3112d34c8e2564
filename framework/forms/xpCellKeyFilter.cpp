/*
 * Filters the keys typed into a grid's cell editors through a rule that clears the characters it
 * refuses.
 */
#include "xpCellKeyFilter.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QWidget>

#include <utility>

namespace xp {

TCellKeyFilter::TCellKeyFilter(QWidget *Grid, TRule Rule) : QObject(Grid), m_rule(std::move(Rule))
{
    Grid->installEventFilter(this);
}

void TCellKeyFilter::Watch(QObject *Editor)
{
    if (!Editor)
        return;
    // Removing first leaves one installation, so the rule sees each key once.
    Editor->removeEventFilter(this);
    Editor->installEventFilter(this);
}

bool TCellKeyFilter::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::ChildAdded) {
        // Watched children report their own new children here as well, so nested editors are
        // covered.
        if (QObject *child = static_cast<QChildEvent *>(Event)->child(); child && child->isWidgetType())
            child->installEventFilter(this);
    } else if (Event->type() == QEvent::KeyPress && m_rule) {
        auto *key = static_cast<QKeyEvent *>(Event);
        const QString text = key->text();
        if (text.size() == 1 && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QChar c = text.at(0);
            // Only clearing the key has an effect; the editor still gets the original event.
            m_rule(c);
            if (c.isNull())
                return true;
        }
    }
    return QObject::eventFilter(Watched, Event);
}

} // namespace xp
