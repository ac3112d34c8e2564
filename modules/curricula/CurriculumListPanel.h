#pragma once

// The filter row the small curriculum lists put above their grid, and the
// editors of their record forms.

#include <QString>
#include <QStringList>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QWidget;
class TAdvGlowButton;
class TcxComboBox;
class QGridLayout;
class TcxDBTextEdit;
class TxpEditForm;
class TxpLookForm;

namespace xp {

// A row at the top of the list's client area.
QHBoxLayout *curriculumListFilterRow(QWidget *ClientArea);
// A labelled drop-down list on the row.
TcxComboBox *curriculumListCombo(QHBoxLayout *Row, const char *Name, const QString &Caption, const QStringList &Items);
TAdvGlowButton *curriculumListButton(QHBoxLayout *Row, const char *Name, const QString &Caption);

// A labelled text editor on a record form's grid, bound to the field.
TcxDBTextEdit *curriculumRecordText(TxpEditForm *Form, QGridLayout *Grid, int Row, const char *Name, const QString &Caption,
                                    const QString &Field, int MaxLength);

} // namespace xp
