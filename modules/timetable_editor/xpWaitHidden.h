#pragma once

#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QWidget>

namespace xp {

// Runs a local loop while a non-modal window is shown: it ends when the
// window hides, closes or goes away. Returns at once for a hidden window.
inline void WaitWhileVisible(QWidget *Window)
{
    if (!Window || !Window->isVisible())
        return;
    class Watcher : public QObject
    {
    public:
        Watcher(QWidget *W, QEventLoop &Loop) : m_loop(Loop) { W->installEventFilter(this); }
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Hide || e->type() == QEvent::Close || e->type() == QEvent::Destroy)
                m_loop.quit();
            return false;
        }

    private:
        QEventLoop &m_loop;
    };
    QEventLoop loop;
    Watcher watcher(Window, loop);
    loop.exec();
}

} // namespace xp
