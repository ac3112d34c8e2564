/*
 * Holds its caller in a nested event loop until the program hides the given window or the window
 * is destroyed.
 */
#include "WindowRun.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace {

class TShownWatcher : public QObject
{
public:
    TShownWatcher(QWidget *Window, QEventLoop &Loop) : m_window(Window), m_loop(Loop)
    {
        Window->installEventFilter(this);
        connect(Window, &QObject::destroyed, &Loop, &QEventLoop::quit);
    }
    ~TShownWatcher() override
    {
        // The QPointer turns null once the window is destroyed, so only a living window is
        // touched.
        if (m_window)
            m_window->removeEventFilter(this);
    }
    TShownWatcher(const TShownWatcher &) = delete;
    TShownWatcher &operator=(const TShownWatcher &) = delete;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // A minimise sends a spontaneous hide and leaves the window visible.
        if (Watched == m_window && Event->type() == QEvent::Hide && !Event->spontaneous() && !m_window->isVisible())
            m_loop.quit();
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QEventLoop &m_loop;
};

} // namespace

void xp::runWhileShown(QWidget *Window)
{
    // A window that is not visible would send no hide to end the loop.
    if (!Window || !Window->isVisible())
        return;
    QEventLoop loop;
    // Declared after the loop it refers to, so it is destroyed first.
    const TShownWatcher watcher(Window, loop);
    loop.exec();
}
