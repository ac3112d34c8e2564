#pragma once

// The data-aware controls of the class library: each shows one field of the
// current record of its data source's dataset and writes what the user
// enters back into it. Typing (or choosing) first puts the dataset into
// edit state through the data link; a control whose link cannot edit
// refuses the input. Leaving a control writes its pending value into the
// field; posting the dataset does the same for every control.

#include "DataSource.h"
#include "MaskEdit.h"
#include "cxComboBox.h"
#include "cxproperties.h"
#include "xpComponent.h"
#include "xpDateEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class QButtonGroup;
class QRadioButton;

namespace xp {

// The data link, data source and data field every data-aware control has.
class DBControlLink
{
public:
    virtual ~DBControlLink() = default;

    TDataSource *DataSource() const { return m_dataLink.DataSource(); }
    void SetDataSource(TDataSource *dataSource) { m_dataLink.SetDataSource(dataSource); }
    QString DataField() const { return m_dataLink.FieldName(); }
    void SetDataField(const QString &name) { m_dataLink.SetFieldName(name); }
    TField *Field() const { return m_dataLink.Field(); }
    TFieldDataLink &DataLink() { return m_dataLink; }
    const TFieldDataLink &DataLink() const { return m_dataLink; }

    // Whether the control may take the user's input: always when unbound,
    // else when the link could enter edit state (a failure to, such as a
    // record locked elsewhere, is reported and refuses the input).
    bool AcceptInput(QObject *control);

protected:
    TFieldDataLink m_dataLink;
};

// True for a key that changes the text of an edit (typing, deleting,
// pasting, cutting).
bool isEditingKey(const QKeyEvent *event);

} // namespace xp

// --- edit ------------------------------------------------------------------

// A masked edit bound to a field; the field's text, written back through
// the mask (a failed mask check raises EDBEditError when the value is
// written). ReadOnly is the data link's.
class TDBEdit : public TCustomMaskEdit, public xp::DBControlLink
{
    Q_OBJECT
public:
    explicit TDBEdit(QWidget *parent = nullptr);
    ~TDBEdit() override;

    bool ReadOnly() const { return m_dataLink.ReadOnly(); }
    void SetReadOnly(bool value);

protected:
    virtual void DataChange();
    virtual void UpdateData();
    void Change() override;
    void DoExit() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void EditingChange();
};

// --- memo ------------------------------------------------------------------

class TDBMemo : public QPlainTextEdit, public xp::DBControlLink
{
    Q_OBJECT
public:
    explicit TDBMemo(QWidget *parent = nullptr);
    ~TDBMemo() override;

    QString Text() const { return toPlainText(); }
    void SetText(const QString &text) { setPlainText(text); }
    bool ReadOnly() const { return m_dataLink.ReadOnly(); }
    void SetReadOnly(bool value);

    XP_EVENT(TNotifyEvent, OnChange)

protected:
    virtual void DataChange();
    virtual void UpdateData();
    // Every change of the text.
    virtual void Change();
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void EditingChange();
};

// --- combo box -----------------------------------------------------------------

// An editable combo box (or, in csDropDownList style, a fixed list) whose
// text is the field's text. Opening the list or turning the wheel first
// puts the dataset into edit state.
class TDBComboBox : public QComboBox, public xp::DBControlLink, public IcxComboItems
{
    Q_OBJECT
public:
    explicit TDBComboBox(QWidget *parent = nullptr);
    ~TDBComboBox() override;

    xp::TComboStrings &Items() { return m_items; }
    QString Text() const { return currentText(); }
    // The text as the field gives it: the item of that text in a fixed
    // list, the edit text otherwise.
    virtual void SetComboText(const QString &text);
    TComboBoxStyle Style() const { return m_style; }
    void setStyle(TComboBoxStyle style);
    bool ReadOnly() const { return m_dataLink.ReadOnly(); }
    void SetReadOnly(bool value);

    XP_EVENT(TNotifyEvent, OnChange)
    XP_EVENT(TNotifyEvent, OnDropDown)
public:

    void showPopup() override;

    // IcxComboItems
    bool ComboVisible() const override { return isVisible(); }
    xp::TComboStrings &ComboItems() override { return m_items; }
    int ComboItemIndex() const override { return currentIndex(); }
    void SetComboItemIndex(int index) override { setCurrentIndex(index); }
    const TNotifyEvent &ComboOnChange() const override { return OnChange(); }

protected:
    virtual void DataChange();
    virtual void UpdateData();
    // Every change of the text.
    virtual void Change();
    // The list is about to open.
    virtual void DropDown();
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool Loading() const { return m_loading > 0; }

private:
    xp::TComboStrings m_items;
    TComboBoxStyle m_style = TComboBoxStyle::csDropDown;
    int m_loading = 0;
};

// --- lookup combo box (the class library's) ----------------------------------------

// A fixed list of the rows of ListSource's dataset showing ListField (the
// ListFieldIndex-th of several names separated by ";"); the bound field
// holds the KeyField value of the chosen row.
class TDBLookupComboBox : public QComboBox, public xp::DBControlLink
{
    Q_OBJECT
public:
    explicit TDBLookupComboBox(QWidget *parent = nullptr);
    ~TDBLookupComboBox() override;

    TDataSource *ListSource() const { return m_listLink.DataSource(); }
    void SetListSource(TDataSource *source) { m_listLink.SetDataSource(source); }
    const QString &KeyField() const { return m_keyField; }
    void SetKeyField(const QString &name);
    const QString &ListField() const { return m_listField; }
    void SetListField(const QString &names);
    int ListFieldIndex() const { return m_listFieldIndex; }
    void SetListFieldIndex(int index);
    // The key of the chosen row; Null when none.
    QVariant KeyValue() const;
    void SetKeyValue(const QVariant &value);
    bool ReadOnly() const { return m_dataLink.ReadOnly(); }
    void SetReadOnly(bool value);

    XP_EVENT(TNotifyEvent, OnChange)
public:

    void showPopup() override;

protected:
    virtual void DataChange();
    virtual void UpdateData();
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    class ListLink : public TDataSourceLink
    {
    public:
        explicit ListLink(TDBLookupComboBox *owner) : m_owner(owner) {}
        void ActiveChanged() override;
        void DataSetChanged() override;
        void RecordChanged(TField *field) override;

    private:
        TDBLookupComboBox *m_owner;
    };

    void FillList();
    void SelectKey(const QVariant &key);

    ListLink m_listLink{this};
    QString m_keyField;
    QString m_listField;
    int m_listFieldIndex = 0;
    int m_loading = 0;
};

// --- check box -------------------------------------------------------------------

// Checked, unchecked or (with AllowGrayed) grayed from the field: a null
// field is grayed, a Boolean field its value, any other field's text
// compared with ValueChecked and ValueUnchecked (each may list several
// texts separated by ";", compared ignoring case); neither is grayed.
// A change of the state by the user or by code writes the field at once
// (the first of the texts, Null for grayed).
class TDBCheckBox : public QCheckBox, public xp::DBControlLink
{
    Q_OBJECT
public:
    explicit TDBCheckBox(QWidget *parent = nullptr);
    ~TDBCheckBox() override;

    const QString &ValueChecked() const { return m_valueChecked; }
    void SetValueChecked(const QString &value) { m_valueChecked = value; }
    const QString &ValueUnchecked() const { return m_valueUnchecked; }
    void SetValueUnchecked(const QString &value) { m_valueUnchecked = value; }
    // Whether the user's clicks pass through grayed; a null field shows
    // grayed either way.
    bool AllowGrayed() const { return m_allowGrayed; }
    void SetAllowGrayed(bool value);
    Qt::CheckState State() const { return checkState(); }
    bool Checked() const { return checkState() == Qt::Checked; }
    bool ReadOnly() const { return m_dataLink.ReadOnly(); }
    void SetReadOnly(bool value) { m_dataLink.SetReadOnly(value); }

    XP_EVENT(TNotifyEvent, OnChange)

protected:
    // The state the field stands for.
    virtual Qt::CheckState GetFieldCheckState();
    // A change of the state (not when it comes from the field).
    virtual void DoOnChange();
    virtual void DataChange();
    virtual void UpdateData();
    void nextCheckState() override;

private:
    void SetStateFromField(Qt::CheckState state);

    QString m_valueChecked = QStringLiteral("True");
    QString m_valueUnchecked = QStringLiteral("False");
    bool m_allowGrayed = false;
    int m_loading = 0;
};

// --- radio group -------------------------------------------------------------------

// One radio button per item; the field holds Values[ItemIndex] (the item's
// text when Values has none for it).
class TDBRadioGroup : public QGroupBox, public xp::DBControlLink
{
    Q_OBJECT
public:
    explicit TDBRadioGroup(QWidget *parent = nullptr);
    ~TDBRadioGroup() override;

    QString Caption() const { return title(); }
    void SetCaption(const QString &caption) { setTitle(caption); }
    const QStringList &Items() const { return m_items; }
    void SetItems(const QStringList &items);
    const QStringList &Values() const { return m_values; }
    void SetValues(const QStringList &values);
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The value of the chosen item, empty when none.
    QString Value() const;
    bool ReadOnly() const { return m_dataLink.ReadOnly(); }
    void SetReadOnly(bool value) { m_dataLink.SetReadOnly(value); }
    QRadioButton *Button(int index) const;

    XP_EVENT(TNotifyEvent, OnChange)

protected:
    virtual void DataChange();
    virtual void UpdateData();
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Clicked(int index);
    void SelectValue(const QString &value);

    QStringList m_items;
    QStringList m_values;
    QButtonGroup *m_group;
    std::vector<QRadioButton *> m_buttons;
    int m_loading = 0;
};

// --- date edits ----------------------------------------------------------------------

namespace xp {

// The date edit bound to a date field: empty for a null field; an empty
// text writes Null. The calendar opens only when the link can edit.
class DBDateEdit : public DateEdit, public DBControlLink
{
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget *parent = nullptr);
    ~DBDateEdit() override;

    // The link's; the edit is also read-only when the field cannot be changed.
    bool ReadOnly() const { return m_dataLink.ReadOnly(); }
    void SetReadOnly(bool value);

    void ShowCalendarPopup() override;

protected:
    virtual void DataChange();
    virtual void UpdateData();
    // Every change of the edited text.
    virtual void EditChange();
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool Loading() const { return m_loading > 0; }

private:
    void EditingChange();
    int m_loading = 0;
};

} // namespace xp

class TDBDateEdit : public xp::DBDateEdit
{
    Q_OBJECT
public:
    explicit TDBDateEdit(QWidget *parent = nullptr) : xp::DBDateEdit(parent) {}
};
