#pragma once

// The filter row the cathedra's list forms and room views put above their
// grid, and what the list forms share.

#include <QString>

#include <functional>

class QHBoxLayout;
class QPushButton;
class QWidget;
class TcxComboBox;
class TxpFindIndicatorForm;
class TxpLookForm;

namespace xp {

// A row at the top of the list's client area.
QHBoxLayout *cathedraListFilterRow(QWidget *ClientArea);
// A labelled fixed-list combo box on the row.
TcxComboBox *cathedraListCombo(QHBoxLayout *Row, const char *Name, const QString &Caption, int Width);
QPushButton *cathedraListButton(QWidget *Parent, const char *Name, const QString &Caption);

// A read-only list: the add, edit, delete, copy and close buttons hidden.
void hideCathedraListButtons(TxpLookForm &Form);
// Reload runs under the cathedra views' indicator (Host, else one of the
// form's owner) with the grid source's own busy window off.
void reloadCathedraList(TxpLookForm &Form, TxpFindIndicatorForm *Host, const std::function<void()> &Reload);

} // namespace xp
