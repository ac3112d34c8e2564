#pragma once

#include <QString>

class QRect;
class QWidget;

namespace xp::testing {

// Minimises a shown window through the window system, as the minimise
// button of its title bar does, and brings it back as a click on its task
// bar entry does, each asked once (under a window manager once it has framed
// the window), waiting each time until the window system reports the new
// state (under a window manager, until the window is mapped again). False
// when the window did not take one of the two states, or did not stay
// minimised until the program had run what the minimise started.
bool minimiseAndRestore(QWidget *Window);
// The minimise alone: true when the window took it and stayed minimised
// until the program had run what it started.
bool minimise(QWidget *Window);

// Why the window-manager cases cannot run in this process: built without
// X11 xcb, not on Qt's xcb platform, or no window manager on the display.
// Empty when they can.
QString windowManagerMissing();
// Set by the window-manager run of the test command (scripts/screens.sh):
// there a case that cannot run fails with the reason, elsewhere it is skipped.
bool windowManagerRun();

// Under a window manager: whether it has framed the shown window (its
// _NET_FRAME_EXTENTS set, the frame mapped). True where nothing frames
// windows (offscreen, a bare X server).
bool framedByWindowManager(QWidget *Window);
// Waits until the window manager has framed the window without running the
// program's events, as a busy program meets the framing: what the window
// manager did is all done before the program sees any of it. False when it
// never framed it.
bool waitFramedWithoutEvents(QWidget *Window);
// The window's frame as the window system has it: the window manager's
// frame around it, title bar and borders included; the window's own place
// where nothing frames it.
QRect windowSystemFrame(QWidget *Window);

} // namespace xp::testing

// Opens a window-manager case. In the window-manager run a case that cannot
// run there fails with the reason; elsewhere one that means nothing without
// a window manager (Needed) is skipped with it, and one that also holds
// offscreen runs on.
#define QOVA_WINDOW_MANAGER_CASE(Needed)                                                                               \
    do {                                                                                                               \
        if (const QString why_ = ::xp::testing::windowManagerMissing(); !why_.isEmpty()) {                             \
            if (::xp::testing::windowManagerRun())                                                                     \
                FAIL() << "a window-manager case that cannot run: " << why_.toStdString();                            \
            if (Needed)                                                                                                \
                GTEST_SKIP() << "needs the window manager (scripts/screens.sh runs it there): " << why_.toStdString(); \
        }                                                                                                              \
    } while (false)
