#pragma once

class QWidget;

namespace xp {

// The program's main window, set by the shell; nullptr before it exists.
void setMainWindow(QWidget *Window);
QWidget *mainWindow();
// Centres a top-level window on the main window, kept on the main window's
// screen; a window nothing has placed yet opens there. Without a visible
// main window the window stays where it is.
void placeOverMainWindow(QWidget *Window);

} // namespace xp
