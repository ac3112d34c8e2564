#pragma once

class QRect;
class QWidget;

namespace xp::testing {

// Minimises a shown window through the window system, as the minimise
// button of its title bar does, and brings it back as a click on its task
// bar entry does, waiting each time until the window system reports the new
// state (under a window manager, until the window is mapped again). False
// when the window did not take one of the two states.
bool minimiseAndRestore(QWidget *Window);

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
