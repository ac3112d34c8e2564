#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QRect;
class QWidget;

namespace xp::testing {

// What a user meets wrong in a shown window on its screen, one line per
// fault: "<window>: <control>: <fault> (<sizes>)".
//  - the window's frame, title bar and borders included, reaches outside the
//    screen's available area;
//  - with an owner, the window is not centred on it (as far as the area
//    lets it be);
//  - a button, check box, radio button, tab, group title or caption shows
//    its text cut: narrower (or lower) than its text needs, unless it
//    carries the whole text as its tooltip (an elision on purpose); a
//    masked edit (a date, a phone) or a spin box narrower than its text;
//  - two visible controls of one parent overlap;
//  - a caption of a form row has no control beside it (a heading is bold,
//    a note wraps);
//  - a scrolled form or tab page is wider than its window (a horizontal
//    scroll bar), also in a window as wide as the screen: its fields take
//    the window's width, its rows of buttons wrap; a grid's own scrolling
//    is no fault;
//  - a record form's bottom buttons (SaveButton, CancelButton) lie in a
//    scrolled area.
// Every page of every tab widget is brought up in turn and looked at;
// the tabs are left as they were. Looked is called after each look with
// what it showed: empty for the window as it opened, else the tab's path
// ("Главная", "Обучение / Группы").
using LayoutLookHook = std::function<void(const QString &Shown)>;
QStringList layoutOffences(QWidget *Window, const QWidget *Owner = nullptr, const LayoutLookHook &Looked = {});

// The same look at the window as it is shown, without turning its tabs.
QStringList layoutOffencesAsShown(QWidget *Window, const QWidget *Owner = nullptr);

// The window's frame, title bar and borders included, as the window manager
// draws it; one it has not framed yet gets the frame of another shown window
// (the same window manager frames them all).
QRect windowFrame(const QWidget *Window);

// The form and control names the lines use.
QString windowName(const QWidget *Window);
QString controlName(const QWidget *Control);

} // namespace xp::testing
