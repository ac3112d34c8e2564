#pragma once

class QComboBox;
class QWidget;

namespace xp {

// The editors of the form rows under Root at widths that fit their data
// instead of across the window: a text edit as wide as its maximum length
// (at most 60 characters), a memo or combo box at most 60 characters, a
// combo box sized by a few characters rather than by its longest item,
// buttons, spin boxes and dates at their own width. A width the form set
// itself stays; each editor is fitted once.
void fitFormFields(QWidget *Root);

// A combo box outside form rows (a filter row, a grid of fields) sized by
// a few characters rather than by its longest item, as in a form row.
void fitComboBox(QComboBox *Box);

// An editor of its own kind (a lookup box, a button edit) says by this
// property how many characters wide it fits.
inline constexpr const char *FieldCharsProperty = "xpFieldChars";

// A scroll box the form's design keeps scrolling up and down (its own wheel
// handling, a page meant to be longer than the window) says so by this
// property; any other form fits its window without a vertical scroll bar.
inline constexpr const char *ScrollsUpAndDownProperty = "xpScrollsUpAndDown";

} // namespace xp
