#pragma once

class QWidget;

namespace xp::testing {

// Minimises a shown window through the window system, as the minimise
// button of its title bar does, and brings it back as a click on its task
// bar entry does, waiting each time until the window system reports the new
// state (under a window manager, until the window is mapped again). False
// when the window did not take one of the two states.
bool minimiseAndRestore(QWidget *Window);

} // namespace xp::testing
