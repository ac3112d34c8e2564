#pragma once

class QWidget;

namespace xp {

// Runs the event loop while the window is shown: until the program hides or
// closes it, or it is destroyed. The window system's hide of a minimise (and
// of a window manager iconifying a window with its transient) ends nothing:
// the window is still open.
void runWhileShown(QWidget *Window);

} // namespace xp
