#pragma once

// The data-aware editor controls of the form vocabulary: the class
// library's data-aware controls with a DataBinding object (leading to the
// same data link as DataSource and DataField) and a Properties object whose
// events they fire at fixed points.

#include "DBCtrls.h"
#include "RxDBCtrls.h"
#include "cxdatabinding.h"
#include "cxeditors.h"
#include "cxproperties.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVariant>

#include <memory>

namespace xp {

// The top of a lookup list of popupHeight opening under a control (in
// screen coordinates), kept inside the work area of the control's monitor:
// below the control; above it when the list would pass the bottom; at the
// bottom of the work area when that is above its top; never above the top.
int lookupPopupTop(const QRect &control, int popupHeight, const QRect &workArea);
// Rows of a lookup list: the property's when above 0; else the list's
// record count up to 12; 12 without a list.
int lookupDropDownRows(int propertyRows, bool hasList, int recordCount);

// The memo-placeholder rule of the data-aware text controls: a text that
// reads "(memo)" in any letter case is replaced by the bound field's text
// (empty when that is literally "(memo)"). False when the text is no
// placeholder or there is no dataset; a field name the dataset lacks raises.
bool memoPlaceholderReplacement(const QString &text, TDataSource *source, const QString &dataField,
                                QString &replacement);

} // namespace xp

// Declares the DataBinding and IcxDataBindingOwner members that forward to
// the control's own data link.
#define XP_DATA_BINDING_OWNER                                                              \
public:                                                                                    \
    TcxDataBinding *DataBinding() const { return m_dataBinding.get(); }                   \
    void setDataBinding(const TcxDataBinding &binding) { m_dataBinding->Assign(binding); } \
    TDataSource *GetDataSource() const override { return DataSource(); }                  \
    void SetDataSource(TDataSource *dataSource) override                                  \
    {                                                                                      \
        xp::DBControlLink::SetDataSource(dataSource);                                      \
    }                                                                                      \
    void SetDataField(const QString &dataField) override                                  \
    {                                                                                      \
        xp::DBControlLink::SetDataField(dataField);                                        \
    }                                                                                      \
    QString GetDataField() const override { return DataField(); }                         \
                                                                                           \
private:                                                                                   \
    std::unique_ptr<TcxDataBinding> m_dataBinding = std::make_unique<TcxDataBinding>(this);

// --- text edit ---------------------------------------------------------------------

// Every change of the text: the data link is marked modified and OnChange
// fires; then Properties.OnEditValueChanged; then a text longer than
// Properties.MaxLength characters (when above 0) is cut to it; last the
// memo-placeholder rule.
class TcxCustomDBTextEdit : public TDBEdit, public IcxDataBindingOwner
{
    Q_OBJECT
    XP_DATA_BINDING_OWNER
public:
    explicit TcxCustomDBTextEdit(QWidget *parent = nullptr);
    ~TcxCustomDBTextEdit() override;

    TcxEditProperties *Properties() const { return m_properties.get(); }
    void setProperties(const TcxEditProperties &properties) { m_properties->Assign(properties); }
    TField *GetField() const override { return Field(); }

protected:
    void Change() override;

private:
    std::unique_ptr<TcxEditProperties> m_properties = std::make_unique<TcxEditProperties>(this);
};
XP_PUBLISHED_CLASS(TcxDBTextEdit, TcxCustomDBTextEdit)

// --- memo ------------------------------------------------------------------------------

class TcxCustomDBMemo : public TDBMemo, public IcxDataBindingOwner
{
    Q_OBJECT
    XP_DATA_BINDING_OWNER
public:
    explicit TcxCustomDBMemo(QWidget *parent = nullptr);
    ~TcxCustomDBMemo() override;

    TcxEditProperties *Properties() const { return m_properties.get(); }
    void setProperties(const TcxEditProperties &properties) { m_properties->Assign(properties); }
    TField *GetField() const override { return Field(); }

protected:
    void Change() override;

private:
    std::unique_ptr<TcxEditProperties> m_properties = std::make_unique<TcxEditProperties>(this);
};
XP_PUBLISHED_CLASS(TcxDBMemo, TcxCustomDBMemo)

// --- combo box ---------------------------------------------------------------------

// Properties.Items is the combo box's own list. The mouse wheel does
// nothing unless MouseWheelEnabled.
class TcxCustomDBCombobox : public TDBComboBox, public IcxDataBindingOwner
{
    Q_OBJECT
    XP_DATA_BINDING_OWNER
public:
    explicit TcxCustomDBCombobox(QWidget *parent = nullptr);
    ~TcxCustomDBCombobox() override;

    TcxComboBoxProperties *Properties() const { return m_properties.get(); }
    void setProperties(const TcxComboBoxProperties &properties) { m_properties->Assign(properties); }
    TField *GetField() const override { return Field(); }
    bool MouseWheelEnabled() const { return m_mouseWheelEnabled; }
    void setMouseWheelEnabled(bool enabled) { m_mouseWheelEnabled = enabled; }

    // Setting the text: the platform's, then the memo-placeholder rule.
    void SetComboText(const QString &text) override;

protected:
    // The platform's, Properties.OnEditValueChanged, the memo-placeholder rule.
    void Change() override;
    // The platform's (OnDropDown), then Properties.OnPopup.
    void DropDown() override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void ApplyMemoPlaceholder();

    std::unique_ptr<TcxComboBoxProperties> m_properties = std::make_unique<TcxComboBoxProperties>(this);
    bool m_mouseWheelEnabled = false;
};
XP_PUBLISHED_CLASS(TcxDBCombobox, TcxCustomDBCombobox)

// --- lookup combo box ----------------------------------------------------------------

// The RX lookup combo box with the vocabulary's properties. KeyField is the
// list's key field, ListField the displayed fields (";"), LookupSource the
// list. Delete sets the key to 0. Opening the list: Properties.OnInitPopup;
// with Properties.DropDownAutoSize the list's width from its texts (for
// every list field the widest text's width + 32 pixels, at least 100 in
// all; each field's DisplayWidth becomes that text's length); the rows
// (lookupDropDownRows); the platform's opening; the list kept inside the
// work area (lookupPopupTop); Properties.OnPopup. Properties.OnChange fires
// once for each change of the key by the user (a row chosen, arrows, wheel,
// Delete), not on a close that changed nothing. The border is single.
class TcxDBCustomLookupComboBox : public TRxDBLookupCombo, public IcxDataBindingOwner
{
    Q_OBJECT
    XP_DATA_BINDING_OWNER
public:
    explicit TcxDBCustomLookupComboBox(QWidget *parent = nullptr);
    ~TcxDBCustomLookupComboBox() override;

    TcxLookupComboBoxProperties *Properties() const { return m_properties.get(); }
    // Copies the drop-down values and takes Properties.OnChange as the
    // box's change event; the list settings stay the box's own.
    void setProperties(const TcxLookupComboBoxProperties &properties);
    // The field of the data source's dataset named DataField (raises when
    // the dataset lacks it); nullptr without a dataset.
    TField *GetField() const override;
    // That field's value, Null when it is null or there is no dataset.
    QVariant GetEditValue() const;

    bool MouseWheelEnabled() const { return m_mouseWheelEnabled; }
    void setMouseWheelEnabled(bool enabled) { m_mouseWheelEnabled = enabled; }
    QString KeyField() const { return LookupField(); }
    void setKeyField(const QString &name) { SetLookupField(name); }
    QString ListField() const { return LookupDisplay(); }
    void setListField(const QString &names) { SetLookupDisplay(names); }

    void DropDown() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void KeyChanged() override;

private:
    void AutoSizeList();

    std::unique_ptr<TcxLookupComboBoxProperties> m_properties = std::make_unique<TcxLookupComboBoxProperties>(this);
    bool m_mouseWheelEnabled = false;
};
XP_PUBLISHED_CLASS(TcxDBLookupComboBox, TcxDBCustomLookupComboBox)

// --- check box -----------------------------------------------------------------------

// ValueChecked "1" and ValueUnchecked "0" at first. The state from the
// field: the platform's, grayed becomes unchecked unless AllowGrayed, then
// Properties.OnChange and Properties.OnEditValueChanged. A change of the
// state: Properties.OnChange, Properties.OnEditValueChanged, then the
// platform's (the field is written, OnChange fires).
class TcxCustomDBCheckBox : public TDBCheckBox, public IcxDataBindingOwner
{
    Q_OBJECT
    XP_DATA_BINDING_OWNER
public:
    explicit TcxCustomDBCheckBox(QWidget *parent = nullptr);
    ~TcxCustomDBCheckBox() override;

    TcxCheckBoxProperties *Properties() const { return m_properties.get(); }
    // AllowGrayed becomes false; then the properties are copied (which the
    // property class refuses with the assignment error).
    void setProperties(const TcxCheckBoxProperties &properties);
    TField *GetField() const override { return Field(); }

protected:
    Qt::CheckState GetFieldCheckState() override;
    void DoOnChange() override;

private:
    void FirePropertyEvents();

    std::unique_ptr<TcxCheckBoxProperties> m_properties = std::make_unique<TcxCheckBoxProperties>(this);
};

class TcxDBCheckBox : public TcxCustomDBCheckBox
{
    Q_OBJECT
public:
    explicit TcxDBCheckBox(QWidget *parent = nullptr) : TcxCustomDBCheckBox(parent) {}

protected:
    Qt::CheckState GetFieldCheckState() override { return TcxCustomDBCheckBox::GetFieldCheckState(); }
};

// --- date edit ------------------------------------------------------------------------

// Every change of the edited text: the platform's, Properties.OnChange,
// Properties.OnEditValueChanged.
class TcxCustomDBDateEdit : public TDBDateEdit, public IcxDataBindingOwner
{
    Q_OBJECT
    XP_DATA_BINDING_OWNER
public:
    explicit TcxCustomDBDateEdit(QWidget *parent = nullptr);
    ~TcxCustomDBDateEdit() override;

    TcxEditProperties *Properties() const { return m_properties.get(); }
    void setProperties(const TcxEditProperties &properties) { m_properties->Assign(properties); }
    TField *GetField() const override { return Field(); }
    // The value of the field of the data source's dataset named DataField
    // (raises when the dataset lacks it); Null when null or without dataset.
    QVariant GetEditValue() const;

protected:
    void EditChange() override;

private:
    std::unique_ptr<TcxEditProperties> m_properties = std::make_unique<TcxEditProperties>(this);
};
XP_PUBLISHED_CLASS(TcxDBDateEdit, TcxCustomDBDateEdit)

// --- label ---------------------------------------------------------------------------

// A label with Properties of the edit kind and no binding object: it is
// bound to no field.
class TcxCustomDBLabel : public TcxLabel
{
    Q_OBJECT
public:
    explicit TcxCustomDBLabel(QWidget *parent = nullptr);
    ~TcxCustomDBLabel() override;

    TcxEditProperties *Properties() const { return m_properties.get(); }
    void setProperties(const TcxEditProperties &properties) { m_properties->Assign(properties); }
    // Holds no object.
    TcxDataBinding *DataBinding() const { return nullptr; }
    void setDataBinding(const TcxDataBinding &) {}

private:
    std::unique_ptr<TcxEditProperties> m_properties = std::make_unique<TcxEditProperties>(this);
};
XP_PUBLISHED_CLASS(TcxDBLabel, TcxCustomDBLabel)

// --- spin edit ------------------------------------------------------------------------

// A spin edit whose binding object leads nowhere (reads are empty, writes
// ignored). A change of the value fires only Properties.OnEditValueChanged.
class TcxCustomDBSpinEdit : public TcxSpinEdit
{
    Q_OBJECT
public:
    explicit TcxCustomDBSpinEdit(QWidget *parent = nullptr);
    ~TcxCustomDBSpinEdit() override;

    TcxEditProperties *Properties() const { return m_properties.get(); }
    void setProperties(const TcxEditProperties &properties) { m_properties->Assign(properties); }
    TcxDataBinding *DataBinding() const { return m_dataBinding.get(); }
    void setDataBinding(const TcxDataBinding &binding) { m_dataBinding->Assign(binding); }

private:
    std::unique_ptr<TcxEditProperties> m_properties = std::make_unique<TcxEditProperties>(this);
    std::unique_ptr<TcxDataBinding> m_dataBinding = std::make_unique<TcxDataBinding>(this);
};
XP_PUBLISHED_CLASS(TcxDBSpinEdit, TcxCustomDBSpinEdit)

// --- RX date edit -----------------------------------------------------------------------

// The RX data-aware date edit whose calendar stays inside the monitor's
// work area: below the edit (above it near the bottom), right edges lined
// up (left edges when that would leave the screen). It does not open for a
// read-only edit. A text that is no date leaves the calendar's date.
class TcxRxDBDateEdit : public TRxDBDateEdit
{
    Q_OBJECT
public:
    explicit TcxRxDBDateEdit(QWidget *parent = nullptr) : TRxDBDateEdit(parent) {}

    void ShowCalendarPopup() override;
};
