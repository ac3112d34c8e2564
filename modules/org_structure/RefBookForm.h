#pragma once

// What the record forms of the reference books share: labelled editors on
// the form's client panel, lookups over a fixed query, the digits-only key
// filter, the status combo and the checks of the validation convention.

#include "DataSource.h"
#include "cxeditors.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QGridLayout;
class QLabel;
class QObject;
class QWidget;
class TDataSource;
class TField;
class TcxCheckComboBox;
class TcxComboBox;
class TcxDBCheckBox;
class TcxDBCombobox;
class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxPageControl;
class TcxRxDBDateEdit;
class TcxTextEdit;
class TqdmButtonEdit;
class TqdmQuery;
class TxpEditForm;

namespace xp {

// --- digits-only key filter

// Digits and backspace pass; every other key is swallowed (nulled).
void digitsOnlyKeyPress(QObject *Sender, QChar &Key);
void setDigitsOnly(TcxDBTextEdit *Edit);

// --- status combo ("Действует" 1, "Архив" 2)

void fillStatusCombo(TcxComboBox *Combo);
// Shows item Status - 1; a null status shows "Действует", and so does 0
// unless ZeroShowsInForce is false (then 0 shows no item).
void showStatus(TcxComboBox *Combo, const QVariant &Status, bool ZeroShowsInForce = true);
// The item position + 1 (0 with no item chosen).
int statusOf(const TcxComboBox *Combo);

// --- a read-only query with a fixed text behind lookup editors

class TRefBookLookup
{
public:
    TRefBookLookup(QObject *Owner, const QString &SQL);
    ~TRefBookLookup();
    TRefBookLookup(const TRefBookLookup &) = delete;
    TRefBookLookup &operator=(const TRefBookLookup &) = delete;

    TDataSource *Source() const { return m_source; }
    TqdmQuery *Query() const { return m_query.get(); }
    // (Re)opens it on the data module's connection; nothing without one.
    void Open();

private:
    std::unique_ptr<TqdmQuery> m_query;
    TDataSource *m_source = nullptr;
};

// --- a number editor bound to a field

// A spin editor over a numeric field, with the column's bounds and
// decimals: input outside them is refused while typing, so no such value
// reaches the record. NULL shows as an empty text one step below the lower
// bound; choosing that stores NULL. The field is written only when the
// user changes the value.
class TRefBookNumberEdit : public TcxCalcEdit
{
    Q_OBJECT
public:
    TRefBookNumberEdit(QWidget *Parent, TDataSource *Source, const QString &Field, double Minimum, double Maximum,
                       int Decimals);
    ~TRefBookNumberEdit() override;

    // The field's value as shown: NULL for the empty text.
    QVariant FieldValue() const;
    double Lowest() const { return m_lowest; }

private:
    void show();
    void write();

    TFieldDataLink m_link;
    double m_lowest;
    bool m_showing = false;
};

// --- labelled editors, one row each, on the form's client panel

class TRefBookEditors
{
public:
    explicit TRefBookEditors(TxpEditForm *Form);
    // The rows go onto Page (a page or panel of the form) instead.
    TRefBookEditors(TxpEditForm *Form, QWidget *Page);

    // Bound editors; MaxLength in characters, 0 for none.
    TcxDBTextEdit *Text(const QString &Name, const QString &Caption, const QString &Field, int MaxLength = 0);
    TcxDBMemo *Memo(const QString &Name, const QString &Caption, const QString &Field, int MaxLength);
    TcxDBCheckBox *Check(const QString &Name, const QString &Caption, const QString &Field);
    // Shows the field, not editable.
    TcxRxDBDateEdit *Date(const QString &Name, const QString &Caption, const QString &Field);
    TcxDBCombobox *Combo(const QString &Name, const QString &Caption, const QString &Field, const QStringList &Items,
                         int MaxLength);
    TcxDBLookupComboBox *Lookup(const QString &Name, const QString &Caption, const QString &Field,
                                const TRefBookLookup &List, const QString &KeyField, const QString &ListField);

    // A bound number editor between Minimum and Maximum with Decimals places.
    TRefBookNumberEdit *Number(const QString &Name, const QString &Caption, const QString &Field, double Minimum,
                               double Maximum, int Decimals = 0);

    // Unbound editors the member copies itself.
    TcxTextEdit *PlainText(const QString &Name, const QString &Caption, int MaxLength);
    TcxComboBox *PlainCombo(const QString &Name, const QString &Caption, const QStringList &Items);
    TcxCheckComboBox *CheckCombo(const QString &Name, const QString &Caption);
    TqdmButtonEdit *ButtonEdit(const QString &Name, const QString &Caption);
    // Any other editor (or a panel of several), with its label.
    QLabel *Row(const QString &Caption, QWidget *Editor);

    // A row of a control made elsewhere (a parent of several editors); the
    // label is the buddy of Buddy, else of Editor.
    void AddRow(const QString &Caption, QWidget *Editor, QWidget *Buddy = nullptr);
    // The rows after this go into a further column beside the ones before,
    // from the top: a long form fits a wide window rather than scroll.
    void NextColumn();
    // Where the editors are made.
    QWidget *Page() const { return m_page; }

private:
    QLabel *addRow(const QString &Caption, QWidget *Editor, QWidget *Buddy = nullptr);

    TxpEditForm *m_form;
    QWidget *m_page;
    QGridLayout *m_grid;
    int m_row = 0;
    int m_column = 0;
    int m_rows = 0;
};

// A page control filling the form's client panel, and a named page on it.
TcxPageControl *addFormPageControl(TxpEditForm *Form);
QWidget *addFormPage(TcxPageControl *Pages, const QString &Name, const QString &Caption);

// Cuts a memo's text to MaxLength characters as it changes.
void limitMemo(TcxDBMemo *Memo, int MaxLength);

// --- the cycle pickers of practices and final attestations

// The picker over discipline_cycles ("Индекс", "Название"; the name cut to
// NameLength characters when above 0): the chosen key, 0 when cancelled.
qint32 pickDisciplineCycle(const QString &Caption, int NameLength);
// The cycle's name; empty for no such cycle.
QString disciplineCycleName(qint32 Key);

// --- the checks

enum class TRefBookBox { Warning, Information };

// Empty, after removing leading and trailing blanks when Trimmed.
bool isBlank(const QString &Text, bool Trimmed);
// A failed check: the message in its box, the focus to the editor; false.
bool refuseCheck(QWidget *Editor, const QString &Message, TRefBookBox Box = TRefBookBox::Warning);

// The row's field of the form's table; nullptr when the table is closed
// or has no such field.
TField *rowField(const TxpEditForm *Form, const QString &Name);
// Whether the form's row can be written now (inserting or editing).
bool rowEditing(const TxpEditForm *Form);
// Writes the row's field while the row can be written; an invalid value
// clears it.
void setRowField(TxpEditForm *Form, const char *Name, const QVariant &Value);
// The record's key; 0 for a new record.
qint32 recordKey(const TxpEditForm *Form);

} // namespace xp
