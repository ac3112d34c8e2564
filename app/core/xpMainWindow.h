#pragma once

class QMargins;
class QPoint;
class QSize;
class QWidget;

namespace xp {

// The program's main window, set by the shell; nullptr before it exists.
void setMainWindow(QWidget *Window);
QWidget *mainWindow();
// Centres a top-level window on the main window, kept on the main window's
// screen; a window nothing has placed yet opens there. Without a visible
// main window the window stays where it is.
void placeOverMainWindow(QWidget *Window);
// Centres a top-level window, frame and all, on a shown owner window, kept
// within the available area of the owner's screen; without an owner, on the
// window's own screen.
void placeOverWindow(QWidget *Window, const QWidget *Owner);
// Centres a dialog as it shows on its parent's window, else on the main
// window, and once more when the window system has given it its frame (the
// dialog class would guess one).
void placeOverParent(QWidget *Window);
// The size a top-level window takes: its size within its least and most
// sizes (a window system may report a new size only later).
QSize windowSize(const QWidget *Window);
// The margins of a top-level window's frame: its own once the window
// manager has framed it, else those of the shown owner, else those of any
// other shown window (the same window manager draws them all); none for a
// frameless window or where nothing has a frame.
QMargins windowFrameMargins(const QWidget *Window, const QWidget *Owner);
// Moves a top-level window so that its frame, of those margins, starts at At.
void moveWindowFrame(QWidget *Window, const QPoint &At, const QMargins &Frame);

} // namespace xp
