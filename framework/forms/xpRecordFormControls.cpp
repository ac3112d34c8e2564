/*
 * Builds the labels, editors and button rows of record forms in a uniform way, so that a form's
 * code only lists names, fields and captions. Widgets are created as children of the given parent,
 * which then owns them; placing them is left to the caller except in the row helpers, which also
 * add them to a layout. Object names and field names are read as Latin-1, so they should be plain
 * ASCII.
 */
#include "xpRecordFormControls.h"

#include "AdvGlowButton.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "DataSource.h"
#include "qdm_data_components.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QTabWidget>

namespace xp::record_form {

// The page comes without a layout; the caller gives it one before adding rows.
QWidget *AddPage(QTabWidget *Pages, const char *Name, const QString &Caption)
{
    auto *page = new QWidget(Pages);
    page->setObjectName(QString::fromLatin1(Name));
    Pages->addTab(page, Caption);
    return page;
}

QLabel *Label(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *l = new QLabel(Caption, Parent);
    l->setObjectName(QString::fromLatin1(Name));
    return l;
}

TcxComboBox *Combo(QWidget *Parent, const char *Name)
{
    auto *c = new TcxComboBox(Parent);
    c->setObjectName(QString::fromLatin1(Name));
    return c;
}

TcxComboBox *FixedListCombo(QWidget *Parent, const char *Name)
{
    TcxComboBox *c = Combo(Parent, Name);
    c->setStyle(TComboBoxStyle::csDropDownList);
    c->Properties()->setDropDownListStyle(TcxEditDropDownListStyle::lsFixedList);
    return c;
}

TcxDBTextEdit *DBText(QWidget *Parent, TDataSource *Source, const char *Name, const char *Field, int MaxLength)
{
    auto *e = new TcxDBTextEdit(Parent);
    e->setObjectName(QString::fromLatin1(Name));
    e->SetDataSource(Source);
    e->SetDataField(QString::fromLatin1(Field));
    // Zero or a negative MaxLength keeps the editor's own limit.
    if (MaxLength > 0)
        e->SetMaxLength(MaxLength);
    return e;
}

TcxDBMemo *DBMemo(QWidget *Parent, TDataSource *Source, const char *Name, const char *Field)
{
    auto *m = new TcxDBMemo(Parent);
    m->setObjectName(QString::fromLatin1(Name));
    m->SetDataSource(Source);
    m->SetDataField(QString::fromLatin1(Field));
    return m;
}

TcxRxDBDateEdit *DBDate(QWidget *Parent, TDataSource *Source, const char *Name, const char *Field)
{
    auto *d = new TcxRxDBDateEdit(Parent);
    d->setObjectName(QString::fromLatin1(Name));
    d->SetDataSource(Source);
    d->SetDataField(QString::fromLatin1(Field));
    return d;
}

// Two sources meet here: Source and Field say where the chosen value is stored, while List, Key
// and Display supply the rows to choose from. Key is matched with the stored value and Display is
// what the user reads.
TcxDBLookupComboBox *DBLookup(QWidget *Parent, TDataSource *Source, const char *Name, const char *Field,
                              TDataSource *List, const QString &Key, const QString &Display)
{
    auto *l = new TcxDBLookupComboBox(Parent);
    l->setObjectName(QString::fromLatin1(Name));
    l->SetDataSource(Source);
    l->SetDataField(QString::fromLatin1(Field));
    l->SetLookupSource(List);
    l->setKeyField(Key);
    l->setListField(Display);
    return l;
}

void AddRow(QGridLayout *Grid, int &Row, QWidget *LabelParent, const QString &Caption, QWidget *Editor)
{
    if (!Caption.isEmpty())
        Grid->addWidget(new QLabel(Caption, LabelParent), Row, 0, Qt::AlignLeft | Qt::AlignTop);
    // Row advances even without a caption, so editors never share a line: starting at 3, the
    // editor goes to cell (3, 1) and Row becomes 4.
    Grid->addWidget(Editor, Row++, 1);
}

QLineEdit *ReadOnlyText(QWidget *Parent, const char *Name)
{
    auto *e = new QLineEdit(Parent);
    e->setObjectName(QString::fromLatin1(Name));
    e->setReadOnly(true);
    return e;
}

TcxComboBox *RowCombo(QWidget *Parent, QBoxLayout *Row, const QString &Caption, const char *Name, int MinWidth)
{
    auto *label = new QLabel(Caption, Parent);
    TcxComboBox *box = Combo(Parent, Name);
    box->setMinimumWidth(MinWidth);
    // A mnemonic in the caption (a letter after "&") now moves the focus to the combo box.
    label->setBuddy(box);
    Row->addWidget(label);
    Row->addWidget(box);
    return box;
}

TDataSource *ReadOnlySource(QObject *Owner, std::unique_ptr<TqdmQuery> &Query)
{
    // Assigning here destroys a query that Query held before. The data source does not own the new
    // one, so the caller must keep Query alive while the source is in use, and must still give it
    // its SQL and open it.
    Query = std::make_unique<TqdmQuery>();
    Query->ReadOnly = true;
    auto *source = new TDataSource(Owner);
    source->SetDataSet(Query.get());
    return source;
}

TAdvGlowButton *RowButton(QWidget *Parent, QBoxLayout *Row, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(Caption);
    b->setAutoDefault(false);
    Row->addWidget(b);
    return b;
}

// The returned layout has no parent yet: the caller must add it to the form's layout. No click
// handlers are connected here either, so both buttons do nothing until the caller wires them.
QHBoxLayout *SaveCancelRow(QWidget *Parent, QPushButton *&Save, QPushButton *&Cancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    Save = new QPushButton(QStringLiteral("Сохранить"), Parent);
    Save->setObjectName(QStringLiteral("SaveButton"));
    Cancel = new QPushButton(QStringLiteral("Отмена"), Parent);
    Cancel->setObjectName(QStringLiteral("CancelButton"));
    Cancel->setProperty("cancel", true);
    // Without this, Enter pressed in an editor of a dialog could click one of these buttons.
    Save->setAutoDefault(false);
    Cancel->setAutoDefault(false);
    row->addWidget(Save);
    row->addWidget(Cancel);
    return row;
}

} // namespace xp::record_form
