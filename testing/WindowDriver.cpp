#include "WindowDriver.h"

#include <QGuiApplication>
#include <QTest>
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
// A request to the window manager, as its own buttons and a task bar send
// it: a client message about the window to the root window.
bool askWindowManager(QWidget *Window, const char *Message, quint32 First)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return false;
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(std::strlen(Message)), Message), nullptr);
    if (!atom)
        return false;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(Window->winId());
    event.type = atom->atom;
    event.data.data32[0] = First;
    std::free(atom);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
    return true;
}
#endif

// Minimised or back to normal through the window system: under X the window
// manager is asked (iconic state; activation as a task bar asks it), so that
// the program learns the new state from it, as from a user's click.
bool setMinimised(QWidget *Window, bool Minimised)
{
#ifdef QOVA_TEST_XCB
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return Minimised ? askWindowManager(Window, "WM_CHANGE_STATE", 3) : askWindowManager(Window, "_NET_ACTIVE_WINDOW", 2);
#endif
    // Elsewhere the platform window reports the state it was given as the
    // window system's own change (its showMinimized would also show the
    // widget again).
    Window->windowHandle()->setWindowStates(Minimised ? Qt::WindowMinimized : Qt::WindowNoState);
    return true;
}

} // namespace

bool minimiseAndRestore(QWidget *Window)
{
    if (!Window || !Window->windowHandle() || !Window->isVisible())
        return false;
    if (!setMinimised(Window, true) || !QTest::qWaitFor([Window] { return Window->isMinimized(); }, kWindowSystemMs))
        return false;
    if (!setMinimised(Window, false) || !QTest::qWaitFor([Window] { return !Window->isMinimized(); }, kWindowSystemMs))
        return false;
    return QTest::qWaitForWindowExposed(Window, kWindowSystemMs);
}

} // namespace xp::testing
