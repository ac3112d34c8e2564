#pragma once

// The pages and data-bound editors record forms build their tabs from:
// each editor gets its object name and is bound to one field of the form's
// data source.

#include <QString>

#include <memory>

class QBoxLayout;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QTabWidget;
class QWidget;
class TAdvGlowButton;
class TDataSource;
class TqdmQuery;
class TcxComboBox;
class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxRxDBDateEdit;

namespace xp::record_form {

QWidget *AddPage(QTabWidget *Pages, const char *Name, const QString &Caption);
// A read-only query made into Query and a data source over it, owned by
// Owner: the list of a lookup editor.
TDataSource *ReadOnlySource(QObject *Owner, std::unique_ptr<TqdmQuery> &Query);
// A caption and a combo box with their object names, not bound to a field.
QLabel *Label(QWidget *Parent, const char *Name, const QString &Caption);
TcxComboBox *Combo(QWidget *Parent, const char *Name);
// The same combo box as a fixed drop-down list (no typed text).
TcxComboBox *FixedListCombo(QWidget *Parent, const char *Name);
// MaxLength 0 leaves the length free.
TcxDBTextEdit *DBText(QWidget *Parent, TDataSource *Source, const char *Name, const char *Field, int MaxLength = 0);
TcxDBMemo *DBMemo(QWidget *Parent, TDataSource *Source, const char *Name, const char *Field);
TcxRxDBDateEdit *DBDate(QWidget *Parent, TDataSource *Source, const char *Name, const char *Field);
TcxDBLookupComboBox *DBLookup(QWidget *Parent, TDataSource *Source, const char *Name, const char *Field,
                              TDataSource *List, const QString &Key, const QString &Display);
// The caption (none when empty) in column 0, the editor in column 1; Row
// moves to the next row.
void AddRow(QGridLayout *Grid, int &Row, QWidget *LabelParent, const QString &Caption, QWidget *Editor);
// A button with its object name appended to a row of buttons; never the
// dialog's default.
TAdvGlowButton *RowButton(QWidget *Parent, QBoxLayout *Row, const char *Name, const QString &Caption);
// A read-only line edit with its object name.
QLineEdit *ReadOnlyText(QWidget *Parent, const char *Name);
// A caption and a combo box of at least MinWidth, appended to a filter row.
TcxComboBox *RowCombo(QWidget *Parent, QBoxLayout *Row, const QString &Caption, const char *Name, int MinWidth);
// The "Сохранить" / "Отмена" row of a dialog, to the right; Cancel is the
// form's cancel button.
QHBoxLayout *SaveCancelRow(QWidget *Parent, QPushButton *&Save, QPushButton *&Cancel);

} // namespace xp::record_form
