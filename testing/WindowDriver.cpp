#include "WindowDriver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QRect>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <QWindow>

#ifdef QOVA_TEST_XCB
#include <xcb/xcb.h>

#include <cstring>
#endif

namespace xp::testing {

namespace {

// Long enough for any window manager; a guard against a hang, never a
// condition of the test.
constexpr int kWindowSystemMs = 10000;

#ifdef QOVA_TEST_XCB
xcb_connection_t *x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t x11Atom(xcb_connection_t *c, const char *Name)
{
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(std::strlen(Name)), Name), nullptr);
    const xcb_atom_t a = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    return a;
}

xcb_window_t x11Root(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// Whether a window manager runs: it names its check window on the root.
bool windowManagerRuns(xcb_connection_t *c)
{
    xcb_get_property_reply_t *r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, x11Root(c), x11Atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool runs = r && r->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(r) == 4;
    std::free(r);
    return runs;
}

// The outermost window under the root that holds the window: the window
// manager's frame, or the window itself.
xcb_window_t x11Frame(xcb_connection_t *c, xcb_window_t Window)
{
    const xcb_window_t root = x11Root(c);
    xcb_window_t w = Window;
    for (;;) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        if (!tree)
            return w;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE)
            return w;
        w = parent;
    }
}

bool x11Framed(xcb_connection_t *c, xcb_window_t Window)
{
    xcb_get_property_reply_t *r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, Window, x11Atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4), nullptr);
    const bool extents = r && r->type == XCB_ATOM_CARDINAL && xcb_get_property_value_length(r) == 16;
    std::free(r);
    if (!extents)
        return false;
    const xcb_window_t frame = x11Frame(c, Window);
    if (frame == Window)
        return false;
    xcb_get_window_attributes_reply_t *a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, frame), nullptr);
    const bool mapped = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return mapped;
}

// A request to the window manager, as its own buttons and a task bar send
// it: a client message about the window to the root window.
bool askWindowManager(QWidget *Window, const char *Message, quint32 First)
{
    xcb_connection_t *c = x11Connection();
    if (!c)
        return false;
    const xcb_atom_t atom = x11Atom(c, Message);
    if (atom == XCB_ATOM_NONE)
        return false;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(Window->winId());
    event.type = atom;
    event.data.data32[0] = First;
    const xcb_window_t root = x11Root(c);
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
    return true;
}
#endif

// The requests the program sent have been handled by the X server, and
// the events that came back by then have run in the program.
void settleWindowSystem()
{
#ifdef QOVA_TEST_XCB
    // A round trip: the server answers after the requests before it.
    if (xcb_connection_t *c = x11Connection())
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
#endif
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Minimised or back to normal through the window system: under X the window
// manager is asked (iconic state; activation as a task bar asks it), so that
// the program learns the new state from it, as from a user's click.
bool setMinimised(QWidget *Window, bool Minimised)
{
#ifdef QOVA_TEST_XCB
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return Minimised ? askWindowManager(Window, "WM_CHANGE_STATE", 3) : askWindowManager(Window, "_NET_ACTIVE_WINDOW", 2);
#endif
    // On X without the means to ask the window manager, nothing is asked
    // in its place.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return false;
    // Elsewhere the platform window reports the state it was given as the
    // window system's own change (its showMinimized would also show the
    // widget again).
    Window->windowHandle()->setWindowStates(Minimised ? Qt::WindowMinimized : Qt::WindowNoState);
    return true;
}

} // namespace

bool minimise(QWidget *Window)
{
    if (!Window || !Window->windowHandle() || !Window->isVisible())
        return false;
    // A window manager takes the request once it manages the window: it is
    // framed first, as a user sees it before he reaches its button. The waits
    // are bounded only against a hang: a busy machine slows the window
    // manager too.
    if (!QTest::qWaitFor([Window] { return framedByWindowManager(Window); }, kWindowSystemMs))
        return false;
    if (!setMinimised(Window, true) || !QTest::qWaitFor([Window] { return Window->isMinimized(); }, kWindowSystemMs))
        return false;
    // What the minimise started (another window activated, its owners
    // raised) has run, and the window is still minimised.
    settleWindowSystem();
    return Window->isMinimized();
}

bool minimiseAndRestore(QWidget *Window)
{
    if (!minimise(Window))
        return false;
    if (!setMinimised(Window, false) || !QTest::qWaitFor([Window] { return !Window->isMinimized(); }, kWindowSystemMs))
        return false;
    return QTest::qWaitForWindowExposed(Window, kWindowSystemMs);
}

QString windowManagerMissing()
{
#ifdef QOVA_TEST_XCB
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QStringLiteral("the program runs on Qt's %1 platform, not on X (xcb)").arg(QGuiApplication::platformName());
    xcb_connection_t *c = x11Connection();
    if (!c)
        return QStringLiteral("no X connection");
    if (!windowManagerRuns(c))
        return QStringLiteral("no window manager runs on the display");
    return QString();
#else
    return QStringLiteral("the window driver was built without X11 xcb (libxcb1-dev, scripts/install-deps.sh)");
#endif
}

bool windowManagerRun()
{
    return !qEnvironmentVariableIsEmpty("QOVA_WINDOW_MANAGER_RUN");
}

bool framedByWindowManager(QWidget *Window)
{
#ifdef QOVA_TEST_XCB
    if (xcb_connection_t *c = x11Connection(); c && Window && Window->windowHandle() && windowManagerRuns(c))
        return x11Framed(c, xcb_window_t(Window->winId()));
#else
    // On X the driver cannot tell without xcb: nothing stands framed.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return false;
#endif
    return Window && Window->isVisible();
}

bool waitFramedWithoutEvents(QWidget *Window)
{
#ifdef QOVA_TEST_XCB
    if (xcb_connection_t *c = x11Connection(); c && Window && Window->windowHandle() && windowManagerRuns(c)) {
        // What the program asked for reaches the window manager first.
        xcb_flush(c);
        const QDeadlineTimer hang(kWindowSystemMs);
        while (!x11Framed(c, xcb_window_t(Window->winId()))) {
            if (hang.hasExpired())
                return false;
            QThread::msleep(2);
        }
        return true;
    }
#else
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return false;
#endif
    return Window && Window->isVisible();
}

QRect windowSystemFrame(QWidget *Window)
{
#ifdef QOVA_TEST_XCB
    if (xcb_connection_t *c = x11Connection(); c && Window && Window->windowHandle()) {
        const xcb_window_t frame = x11Frame(c, xcb_window_t(Window->winId()));
        xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, frame), nullptr);
        xcb_translate_coordinates_reply_t *t =
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, frame, x11Root(c), 0, 0), nullptr);
        QRect r;
        if (g && t)
            r = QRect(t->dst_x - g->border_width, t->dst_y - g->border_width, g->width + 2 * g->border_width,
                      g->height + 2 * g->border_width);
        std::free(g);
        std::free(t);
        if (r.isValid())
            return r;
    }
#endif
    return Window ? Window->frameGeometry() : QRect();
}

} // namespace xp::testing
