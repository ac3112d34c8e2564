#include "RefBookForm.h"

#include "DataSource.h"
#include "Utf8.h"
#include "VarUtils.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdmButtonEdit.h"
#include "xpEventGuard.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace xp {

void digitsOnlyKeyPress(QObject *, QChar &Key)
{
    if (!(Key >= u'0' && Key <= u'9') && Key != QChar(u'\b'))
        Key = QChar();
}

void setDigitsOnly(TcxDBTextEdit *Edit)
{
    Edit->setOnKeyPress(&digitsOnlyKeyPress);
}

void fillStatusCombo(TcxComboBox *Combo)
{
    Combo->ItemList().Clear();
    Combo->ItemList().Add(QStringLiteral("Действует"));
    Combo->ItemList().Add(QStringLiteral("Архив"));
}

void showStatus(TcxComboBox *Combo, const QVariant &Status, bool ZeroShowsInForce)
{
    if (xp::varIsEmptyOrNull(Status)) {
        Combo->SetItemIndex(0);
        return;
    }
    const qint64 status = xp::varToInt64(Status);
    if (status == 0 && ZeroShowsInForce) {
        Combo->SetItemIndex(0);
        return;
    }
    const qint64 index = status - 1;
    Combo->SetItemIndex(index >= 0 && index < Combo->count() ? int(index) : -1);
}

int statusOf(const TcxComboBox *Combo)
{
    return Combo->ItemIndex() + 1;
}

// --- TRefBookLookup

TRefBookLookup::TRefBookLookup(QObject *Owner, const QString &SQL)
    : m_query(std::make_unique<TqdmQuery>()), m_source(new TDataSource(Owner))
{
    m_query->SetSQL(SQL);
    m_query->ReadOnly = true;
    m_source->SetDataSet(m_query.get());
}

TRefBookLookup::~TRefBookLookup()
{
    // The source may outlive the query while the form's children go.
    if (m_source)
        m_source->SetDataSet(nullptr);
}

void TRefBookLookup::Open()
{
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        return;
    m_query->Close();
    m_query->SetConnection(dm->qdmConnection());
    m_query->Open();
}

// --- TRefBookEditors

TRefBookEditors::TRefBookEditors(TxpEditForm *Form) : TRefBookEditors(Form, Form->ClientPanel) {}

TRefBookEditors::TRefBookEditors(TxpEditForm *Form, QWidget *Page)
    : m_form(Form), m_page(Page), m_grid(new QGridLayout(Page))
{
    m_grid->setColumnStretch(1, 1);
}

QLabel *TRefBookEditors::addRow(const QString &Caption, QWidget *Editor, QWidget *Buddy)
{
    if (!Buddy)
        Buddy = Editor;
    QLabel *label = nullptr;
    if (Editor->parentWidget() != m_page)
        Editor->setParent(m_page);
    if (!Caption.isEmpty()) {
        label = new QLabel(Caption, m_page);
        label->setObjectName(Buddy->objectName() + QStringLiteral("Label"));
        label->setBuddy(Buddy);
        m_grid->addWidget(label, m_row, m_column, Qt::AlignLeft | Qt::AlignTop);
    }
    m_grid->addWidget(Editor, m_row, m_column + 1);
    ++m_row;
    // What is left below the longest column stretches.
    if (m_row > m_rows) {
        m_grid->setRowStretch(m_row, 1);
        if (m_row > 1)
            m_grid->setRowStretch(m_row - 1, 0);
        m_rows = m_row;
    }
    return label;
}

void TRefBookEditors::NextColumn()
{
    m_column += 2;
    m_row = 0;
    m_grid->setColumnStretch(m_column + 1, 1);
}

QLabel *TRefBookEditors::Row(const QString &Caption, QWidget *Editor)
{
    return addRow(Caption, Editor);
}

void TRefBookEditors::AddRow(const QString &Caption, QWidget *Editor, QWidget *Buddy)
{
    addRow(Caption, Editor, Buddy);
}

TcxDBTextEdit *TRefBookEditors::Text(const QString &Name, const QString &Caption, const QString &Field, int MaxLength)
{
    auto *e = new TcxDBTextEdit(m_page);
    e->setObjectName(Name);
    e->SetDataSource(m_form->DataSource);
    e->SetDataField(Field);
    if (MaxLength > 0) {
        e->SetMaxLength(MaxLength);
        e->Properties()->setMaxLength(MaxLength);
    }
    addRow(Caption, e);
    return e;
}

TRefBookNumberEdit *TRefBookEditors::Number(const QString &Name, const QString &Caption, const QString &Field,
                                            double Minimum, double Maximum, int Decimals)
{
    auto *e = new TRefBookNumberEdit(m_page, m_form->DataSource, Field, Minimum, Maximum, Decimals);
    e->setObjectName(Name);
    addRow(Caption, e);
    return e;
}

TRefBookNumberEdit::TRefBookNumberEdit(QWidget *Parent, TDataSource *Source, const QString &Field, double Minimum,
                                       double Maximum, int Decimals)
    : TcxCalcEdit(Parent), m_lowest(Minimum)
{
    setDecimals(Decimals);
    setSingleStep(1);
    setRange(Minimum - std::pow(10.0, -Decimals), Maximum);
    // Only a non-empty text marks the value below the bounds as special.
    setSpecialValueText(QStringLiteral(" "));
    setValue(minimum());
    m_link.OnDataChange = [this] { show(); };
    m_link.OnUpdateData = [this] { write(); };
    m_link.OnEditingChange = [this] { setReadOnly(m_link.DataSource() && !m_link.CanModify()); };
    m_link.OnActiveChange = m_link.OnEditingChange;
    m_link.SetDataSource(Source);
    m_link.SetFieldName(Field);
    connect(this, &QDoubleSpinBox::valueChanged, this, [this] {
        if (m_showing)
            return;
        runGuarded(this, QStringLiteral("Change"), QStringLiteral("forms"), [this] {
            if (!m_link.Edit()) {
                show();
                return;
            }
            m_link.Modified();
            m_link.UpdateRecord();
        });
    });
}

TRefBookNumberEdit::~TRefBookNumberEdit()
{
    m_link.OnDataChange = nullptr;
    m_link.OnUpdateData = nullptr;
    m_link.OnEditingChange = nullptr;
    m_link.OnActiveChange = nullptr;
}

QVariant TRefBookNumberEdit::FieldValue() const
{
    if (value() < m_lowest)
        return QVariant();
    if (decimals() == 0)
        return QVariant(qint64(std::llround(value())));
    return QVariant(value());
}

void TRefBookNumberEdit::show()
{
    m_showing = true;
    TField *f = m_link.Field();
    setValue(f && !f->IsNull() ? f->AsFloat() : minimum());
    m_showing = false;
}

void TRefBookNumberEdit::write()
{
    if (TField *f = m_link.Field())
        f->SetAsVariant(FieldValue());
}

TcxPageControl *addFormPageControl(TxpEditForm *Form)
{
    auto *layout = new QVBoxLayout(Form->ClientPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *pages = new TcxPageControl(Form->ClientPanel);
    pages->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(pages);
    return pages;
}

QWidget *addFormPage(TcxPageControl *Pages, const QString &Name, const QString &Caption)
{
    auto *page = new QWidget(Pages);
    page->setObjectName(Name);
    Pages->addTab(page, Caption);
    return page;
}

void limitMemo(TcxDBMemo *Memo, int MaxLength)
{
    if (MaxLength <= 0)
        return;
    Memo->Properties()->setMaxLength(MaxLength);
    QObject::connect(Memo, &QPlainTextEdit::textChanged, Memo, [Memo, MaxLength] {
        const QString text = Memo->Text();
        if (xp::utf8Length(text) > MaxLength)
            Memo->SetText(xp::utf8Copy(text, 1, MaxLength));
    });
}

TcxDBMemo *TRefBookEditors::Memo(const QString &Name, const QString &Caption, const QString &Field, int MaxLength)
{
    auto *m = new TcxDBMemo(m_page);
    m->setObjectName(Name);
    m->SetDataSource(m_form->DataSource);
    m->SetDataField(Field);
    m->setTabChangesFocus(true);
    limitMemo(m, MaxLength);
    addRow(Caption, m);
    return m;
}

TcxDBCheckBox *TRefBookEditors::Check(const QString &Name, const QString &Caption, const QString &Field)
{
    auto *c = new TcxDBCheckBox(m_page);
    c->setObjectName(Name);
    c->setText(Caption);
    c->SetDataSource(m_form->DataSource);
    c->SetDataField(Field);
    addRow(QString(), c);
    return c;
}

TcxRxDBDateEdit *TRefBookEditors::Date(const QString &Name, const QString &Caption, const QString &Field)
{
    auto *d = new TcxRxDBDateEdit(m_page);
    d->setObjectName(Name);
    d->SetDataSource(m_form->DataSource);
    d->SetDataField(Field);
    d->SetReadOnly(true);
    d->setEnabled(false);
    addRow(Caption, d);
    return d;
}

TcxDBCombobox *TRefBookEditors::Combo(const QString &Name, const QString &Caption, const QString &Field,
                                      const QStringList &Items, int MaxLength)
{
    auto *c = new TcxDBCombobox(m_page);
    c->setObjectName(Name);
    for (const QString &item : Items)
        c->Items().Add(item);
    c->SetDataSource(m_form->DataSource);
    c->SetDataField(Field);
    if (MaxLength > 0) {
        c->Properties()->setMaxLength(MaxLength);
        if (c->lineEdit())
            c->lineEdit()->setMaxLength(MaxLength);
    }
    addRow(Caption, c);
    return c;
}

TcxDBLookupComboBox *TRefBookEditors::Lookup(const QString &Name, const QString &Caption, const QString &Field,
                                             const TRefBookLookup &List, const QString &KeyField,
                                             const QString &ListField)
{
    auto *l = new TcxDBLookupComboBox(m_page);
    l->setObjectName(Name);
    l->SetDataSource(m_form->DataSource);
    l->SetDataField(Field);
    l->SetLookupSource(List.Source());
    l->setKeyField(KeyField);
    l->setListField(ListField);
    addRow(Caption, l);
    return l;
}

TcxTextEdit *TRefBookEditors::PlainText(const QString &Name, const QString &Caption, int MaxLength)
{
    auto *e = new TcxTextEdit(m_page);
    e->setObjectName(Name);
    if (MaxLength > 0)
        e->setMaxLength(MaxLength);
    addRow(Caption, e);
    return e;
}

TcxComboBox *TRefBookEditors::PlainCombo(const QString &Name, const QString &Caption, const QStringList &Items)
{
    auto *c = new TcxComboBox(m_page);
    c->setObjectName(Name);
    c->setStyle(TComboBoxStyle::csDropDownList);
    for (const QString &item : Items)
        c->ItemList().Add(item);
    c->loaded();
    addRow(Caption, c);
    return c;
}

TcxCheckComboBox *TRefBookEditors::CheckCombo(const QString &Name, const QString &Caption)
{
    auto *c = new TcxCheckComboBox(m_page);
    c->setObjectName(Name);
    addRow(Caption, c);
    return c;
}

TqdmButtonEdit *TRefBookEditors::ButtonEdit(const QString &Name, const QString &Caption)
{
    auto *b = new TqdmButtonEdit(m_page);
    b->setObjectName(Name);
    addRow(Caption, b);
    return b;
}

// --- cycle pickers

qint32 pickDisciplineCycle(const QString &Caption, int NameLength)
{
    const QString name = NameLength > 0
                             ? QStringLiteral("left(dis_cycle, %1)::varchar(%1) AS \"Название\"").arg(NameLength)
                             : QStringLiteral("dis_cycle AS \"Название\"");
    return SelectFromTable(QStringLiteral("discipline_cycles"), QStringLiteral("dis_cycle_id"),
                           QStringLiteral("dis_cycle_index AS \"Индекс\", ") + name, QString(), QString(), false,
                           QVariant(), QString(), Caption);
}

QString disciplineCycleName(qint32 Key)
{
    TxpDataModule *dm = xpDataModule();
    QString name;
    if (dm)
        dm->GetStringFromSQL(name, QStringLiteral("SELECT dis_cycle FROM discipline_cycles WHERE dis_cycle_id = ")
                                       + QString::number(Key));
    return name;
}

// --- checks

bool isBlank(const QString &Text, bool Trimmed)
{
    return (Trimmed ? Text.trimmed() : Text).isEmpty();
}

bool refuseCheck(QWidget *Editor, const QString &Message, TRefBookBox Box)
{
    if (Box == TRefBookBox::Information)
        ShowInformation(Message);
    else
        ShowWarning(Message);
    if (Editor && Editor->isEnabled())
        Editor->setFocus();
    return false;
}

TField *rowField(const TxpEditForm *Form, const QString &Name)
{
    if (!Form->Table || !Form->Table->Active())
        return nullptr;
    return Form->Table->FindField(Name);
}

bool rowEditing(const TxpEditForm *Form)
{
    return Form->Table && Form->Table->Active()
           && (Form->Table->State() == dsEdit || Form->Table->State() == dsInsert);
}

void setRowField(TxpEditForm *Form, const char *Name, const QVariant &Value)
{
    if (!rowEditing(Form))
        return;
    TField *f = Form->Table->FieldByName(QString::fromLatin1(Name));
    if (!Value.isValid())
        f->Clear();
    else
        f->SetAsVariant(Value);
}

qint32 recordKey(const TxpEditForm *Form)
{
    return Form->IsNewRecord() ? 0 : qint32(xp::varToInt64(Form->ID));
}

} // namespace xp
