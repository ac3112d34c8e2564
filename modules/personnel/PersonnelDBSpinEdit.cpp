/*
 * Ties a spin editor to one dataset field through a data link: changes of the data reach show(),
 * and a change by the user goes through Edit, Modified and UpdateRecord to write(). The m_showing
 * flag keeps a value shown from the field from being taken for user input.
 */
#include "PersonnelDBSpinEdit.h"

#include "Field.h"
#include "xpEventGuard.h"

TPersonnelDBSpinEdit::TPersonnelDBSpinEdit(QWidget *Parent, TDataSource *Source, const QString &Field, int Minimum,
                                           int Maximum)
    : TcxSpinEdit(Parent), m_lowest(Minimum)
{
    // With bounds 1 and 99 the box runs from 0 to 99, and 0 is the empty step that FieldValue
    // turns into null.
    setRange(Minimum - 1, Maximum);
    // A non-empty text, or the step below the bounds would show its number.
    setSpecialValueText(QStringLiteral(" "));
    QSpinBox::setValue(minimum());
    m_link.OnDataChange = [this] { show(); };
    m_link.OnUpdateData = [this] { write(); };
    m_link.OnEditingChange = [this] { setReadOnly(m_link.DataSource() && !m_link.CanModify()); };
    m_link.OnActiveChange = m_link.OnEditingChange;
    m_link.SetDataSource(Source);
    m_link.SetFieldName(Field);
    connect(this, qOverload<int>(&QSpinBox::valueChanged), this, [this] {
        if (m_showing)
            return;
        xp::runGuarded(this, QStringLiteral("Change"), QStringLiteral("forms"), [this] {
            // When the dataset refuses to enter edit mode, the stored value is shown again.
            if (!m_link.Edit()) {
                show();
                return;
            }
            m_link.Modified();
            m_link.UpdateRecord();
        });
    });
}

TPersonnelDBSpinEdit::~TPersonnelDBSpinEdit()
{
    // The link is destroyed after this body, so its callbacks are detached first.
    m_link.OnDataChange = nullptr;
    m_link.OnUpdateData = nullptr;
    m_link.OnEditingChange = nullptr;
    m_link.OnActiveChange = nullptr;
}

QVariant TPersonnelDBSpinEdit::FieldValue() const
{
    if (value() < m_lowest)
        return QVariant();
    return QVariant(qint32(value()));
}

void TPersonnelDBSpinEdit::show()
{
    m_showing = true;
    TField *f = m_link.Field();
    QSpinBox::setValue(f && !f->IsNull() ? f->AsInteger() : minimum());
    m_showing = false;
}

void TPersonnelDBSpinEdit::write()
{
    if (TField *f = m_link.Field())
        f->SetAsVariant(FieldValue());
}
