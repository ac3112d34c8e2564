#pragma once

// The filter row the cathedra's list forms put above their grid.

#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;
class TcxComboBox;

namespace xp {

// A row at the top of the list's client area.
QHBoxLayout *cathedraListFilterRow(QWidget *ClientArea);
// A labelled fixed-list combo box on the row.
TcxComboBox *cathedraListCombo(QHBoxLayout *Row, const char *Name, const QString &Caption, int Width);
QPushButton *cathedraListButton(QWidget *Parent, const char *Name, const QString &Caption);

} // namespace xp
