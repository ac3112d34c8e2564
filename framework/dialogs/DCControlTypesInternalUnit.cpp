/*
 * Filters the text changes of a date field, locks a combo box and pins a read-only check box. The
 * date field calls OnChange at every text change; a listener tells real date changes by
 * DateChanged, which stays set until it is cleared.
 */
#include "DCControlTypesInternalUnit.h"

#include <QAbstractItemView>
#include <QCoreApplication>

TDCEditDate::TDCEditDate(QWidget *parent) : TcxRxDateEdit(parent)
{
    m_lastDate = Date();
    m_lastValid = m_lastDate.isValid();
    connect(this, &QLineEdit::textChanged, this, [this] { TextChanged(); });
}

void TDCEditDate::SetDateValue(const QDate &date)
{
    // setDate can raise the changed flag through textChanged, so code that sets a date clears the
    // flag afterwards.
    setDate(date);
    m_lastDate = Date();
    m_lastValid = m_lastDate.isValid();
}

void TDCEditDate::TextChanged()
{
    const QDate now = Date();
    // A text that is no date counts as a change.
    const bool differs = !now.isValid() ? !(IsEmpty() && !m_lastValid) : (!m_lastValid || now != m_lastDate);
    if (differs) {
        m_dateChanged = true;
        m_lastDate = now;
        m_lastValid = now.isValid();
    }
    if (OnChange)
        OnChange();
}

TDCCombobox::TDCCombobox(QWidget *parent) : QComboBox(parent) {}

void TDCCombobox::SetReadOnly(bool value)
{
    if (value == m_readOnly)
        return;
    if (value) {
        hidePopup();
        QCoreApplication::processEvents();
        m_readOnly = true;
        // Saved for the release, which puts this flag back over a style set while locked.
        m_rememberedEditable = isEditable();
        setEnabled(false);
    } else {
        m_readOnly = false;
        setEnabled(true);
        setEditable(m_rememberedEditable);
    }
}

TDCCheckBox::TDCCheckBox(QWidget *parent) : QCheckBox(parent) {}

void TDCCheckBox::SetChecked(bool checked)
{
    m_state = checked;
    setChecked(checked);
}

void TDCCheckBox::nextCheckState()
{
    if (m_readOnly)
        setChecked(m_state);
    else
        QCheckBox::nextCheckState();
    if (OnChange)
        OnChange();
}
