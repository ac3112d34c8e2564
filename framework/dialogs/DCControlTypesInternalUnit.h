#pragma once

#include "Exception.h"
#include "cxRxDateEdit.h"

#include <QCheckBox>
#include <QComboBox>

#include <functional>

// The errors of the dialog constructor's controls.
XP_DECLARE_EXCEPTION(EUnknownControlType, Exception)
XP_DECLARE_EXCEPTION(EUnknowProperty, Exception)
XP_DECLARE_EXCEPTION(EUninitedControl, Exception)

// The date edit of the dialogs: its change notice goes on only when the
// date really changed since the last one.
class TDCEditDate : public TcxRxDateEdit
{
    Q_OBJECT
public:
    explicit TDCEditDate(QWidget *parent = nullptr);

    // Sets the date and remembers it.
    void SetDateValue(const QDate &date);
    // True once the date differs from the remembered one; cleared by the reader.
    bool DateChanged() const { return m_dateChanged; }
    void ClearDateChanged() { m_dateChanged = false; }

    std::function<void()> OnChange;

private:
    void TextChanged();
    QDate m_lastDate;
    bool m_lastValid = false;
    bool m_dateChanged = false;
};

// A combo box with a read-only switch that keeps the user's hands off.
class TDCCombobox : public QComboBox
{
    Q_OBJECT
public:
    explicit TDCCombobox(QWidget *parent = nullptr);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);

private:
    bool m_readOnly = false;
    bool m_rememberedEditable = true;
};

// A check box whose read-only state keeps the state last set from code; its
// change event fires in both cases.
class TDCCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit TDCCheckBox(QWidget *parent = nullptr);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value) { m_readOnly = value; }
    // Sets the state (also on a read-only box) and remembers it.
    void SetChecked(bool checked);

    std::function<void()> OnChange;

protected:
    void nextCheckState() override;

private:
    bool m_readOnly = false;
    bool m_state = false;
};
