#pragma once

// The editor controls the forms are drawn with, under the names the forms
// use. Each is a thin layer over a standard control that publishes the
// Properties and Style objects of the vocabulary. "Referenced" Properties
// and Style hold whatever object is assigned (none at first); the control
// neither copies nor frees it.

#include "cxComboBox.h"
#include "cxImage.h"
#include "cxRxDateEdit.h"
#include "cxproperties.h"
#include "xpComponent.h"
#include "xpDateEdit.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVariant>

#include <memory>

// Referenced Properties and Style of a control.
#define XP_REFERENCED_PROPERTIES(PropertiesType, StyleType)                        \
public:                                                                            \
    using QWidget::setStyle;                                                       \
    PropertiesType *Properties() const { return m_cxProperties; }                  \
    void setProperties(PropertiesType *properties) { m_cxProperties = properties; } \
    StyleType *Style() const { return m_cxStyle; }                                 \
    void setStyle(StyleType *style) { m_cxStyle = style; }                         \
                                                                                   \
private:                                                                           \
    PropertiesType *m_cxProperties = nullptr;                                      \
    StyleType *m_cxStyle = nullptr;

// Declares the published class of a pair: the custom class under its
// published name, with nothing added.
#define XP_PUBLISHED_CLASS(Name, Base)                                             \
    class Name : public Base                                                       \
    {                                                                              \
        Q_OBJECT                                                                   \
    public:                                                                        \
        explicit Name(QWidget *parent = nullptr) : Base(parent) {}                 \
    };

// --- label -----------------------------------------------------------------

// Properties and Style are the label's own (assigning copies): WordWrap,
// Style.Font, Style.TextColor and Style.TextStyle act on the label.
class TcxCustomLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TcxCustomLabel(QWidget *parent = nullptr);
    ~TcxCustomLabel() override;

    using QWidget::setStyle;
    TcxLabelProperties *Properties() const { return m_properties.get(); }
    void setProperties(const TcxLabelProperties &properties) { m_properties->Assign(properties); }
    TcxEditStyle *Style() const { return m_style.get(); }
    void setStyle(const TcxEditStyle &style) { m_style->Assign(style); }

    QString Caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }

private:
    std::unique_ptr<TcxLabelProperties> m_properties;
    std::unique_ptr<TcxEditStyle> m_style;
};
XP_PUBLISHED_CLASS(TcxLabel, TcxCustomLabel)

// --- containers and plain controls -------------------------------------------

class TcxCustomPageControl : public QTabWidget
{
    Q_OBJECT
    XP_REFERENCED_PROPERTIES(TcxLabelProperties, TcxEditStyle)
public:
    explicit TcxCustomPageControl(QWidget *parent = nullptr) : QTabWidget(parent) {}
};
XP_PUBLISHED_CLASS(TcxPageControl, TcxCustomPageControl)

class TcxCustomTabSheet : public QWidget
{
    Q_OBJECT
    XP_REFERENCED_PROPERTIES(TcxCustomEditProperties, TcxEditStyle)
public:
    explicit TcxCustomTabSheet(QWidget *parent = nullptr) : QWidget(parent) {}
};
XP_PUBLISHED_CLASS(TcxTabSheet, TcxCustomTabSheet)

class TcxCustomGroupBox : public QGroupBox
{
    Q_OBJECT
    XP_REFERENCED_PROPERTIES(TcxCustomEditProperties, TcxEditStyle)
public:
    explicit TcxCustomGroupBox(QWidget *parent = nullptr) : QGroupBox(parent) {}
};
XP_PUBLISHED_CLASS(TcxGroupBox, TcxCustomGroupBox)

class TcxCustomRadioButton : public QRadioButton
{
    Q_OBJECT
    XP_REFERENCED_PROPERTIES(TcxCustomEditProperties, TcxEditStyle)
public:
    explicit TcxCustomRadioButton(QWidget *parent = nullptr) : QRadioButton(parent) {}
};
XP_PUBLISHED_CLASS(TcxRadioButton, TcxCustomRadioButton)

class TcxCustomListBox : public QListWidget
{
    Q_OBJECT
    XP_REFERENCED_PROPERTIES(TcxCustomEditProperties, TcxEditStyle)
public:
    explicit TcxCustomListBox(QWidget *parent = nullptr) : QListWidget(parent) {}
};
XP_PUBLISHED_CLASS(TcxListBox, TcxCustomListBox)

class TcxCustomTimeEdit : public QTimeEdit
{
    Q_OBJECT
    XP_REFERENCED_PROPERTIES(TcxEditProperties, TcxEditStyle)
public:
    explicit TcxCustomTimeEdit(QWidget *parent = nullptr) : QTimeEdit(parent) {}
};
XP_PUBLISHED_CLASS(TcxTimeEdit, TcxCustomTimeEdit)

class TcxCustomDateEdit : public xp::DateEdit
{
    Q_OBJECT
    XP_REFERENCED_PROPERTIES(TcxEditProperties, TcxEditStyle)
public:
    explicit TcxCustomDateEdit(QWidget *parent = nullptr) : xp::DateEdit(parent) {}
};
XP_PUBLISHED_CLASS(TcxDateEdit, TcxCustomDateEdit)

class TcxCustomProgressBar : public QProgressBar
{
    Q_OBJECT
    XP_REFERENCED_PROPERTIES(TcxCustomEditProperties, TcxEditStyle)
public:
    explicit TcxCustomProgressBar(QWidget *parent = nullptr) : QProgressBar(parent) {}
};
XP_PUBLISHED_CLASS(TcxProgressBar, TcxCustomProgressBar)

class TcxCustomListView : public QTreeWidget
{
    Q_OBJECT
    XP_REFERENCED_PROPERTIES(TcxCustomEditProperties, TcxEditStyle)
public:
    explicit TcxCustomListView(QWidget *parent = nullptr) : QTreeWidget(parent) {}
};
XP_PUBLISHED_CLASS(TcxListView, TcxCustomListView)

class TcxCustomMemo : public QPlainTextEdit
{
    Q_OBJECT
    XP_REFERENCED_PROPERTIES(TcxEditProperties, TcxEditStyle)
public:
    explicit TcxCustomMemo(QWidget *parent = nullptr) : QPlainTextEdit(parent) {}
};
XP_PUBLISHED_CLASS(TcxMemo, TcxCustomMemo)

// --- edits with edit values ------------------------------------------------------

// GetEditValue and GetValue give the text; SetEditValue writes the value as text.
class TcxCustomTextEdit : public QLineEdit
{
    Q_OBJECT
    XP_REFERENCED_PROPERTIES(TcxEditProperties, TcxEditStyle)
public:
    explicit TcxCustomTextEdit(QWidget *parent = nullptr) : QLineEdit(parent) {}

    QVariant GetEditValue() const { return text(); }
    QVariant GetValue() const { return text(); }
    void SetEditValue(const QVariant &value);
};
XP_PUBLISHED_CLASS(TcxTextEdit, TcxCustomTextEdit)

// GetEditValue gives Value as an integer; SetEditValue converts to one.
class TcxCustomSpinEdit : public QSpinBox
{
    Q_OBJECT
    XP_REFERENCED_PROPERTIES(TcxEditProperties, TcxEditStyle)
public:
    explicit TcxCustomSpinEdit(QWidget *parent = nullptr);

    int Value() const { return value(); }
    void setValue(int v) { QSpinBox::setValue(v); }
    QVariant GetEditValue() const { return value(); }
    void SetEditValue(const QVariant &v);
};
XP_PUBLISHED_CLASS(TcxSpinEdit, TcxCustomSpinEdit)

class TcxCustomCalcEdit : public QDoubleSpinBox
{
    Q_OBJECT
    XP_REFERENCED_PROPERTIES(TcxEditProperties, TcxEditStyle)
public:
    explicit TcxCustomCalcEdit(QWidget *parent = nullptr);

    double Value() const { return value(); }
    void setValue(double v) { QDoubleSpinBox::setValue(v); }
};
XP_PUBLISHED_CLASS(TcxCalcEdit, TcxCustomCalcEdit)

// --- check box -----------------------------------------------------------------

// The edit value is ValueChecked or ValueUnchecked (true and false at first).
// While the events are locked a change of the state neither ends editing nor
// fires OnChange.
class TcxCustomCheckBox : public QCheckBox
{
    Q_OBJECT
    XP_REFERENCED_PROPERTIES(TcxCheckBoxProperties, TcxEditStyle)
public:
    explicit TcxCustomCheckBox(QWidget *parent = nullptr);

    const QVariant &ValueChecked() const { return m_valueChecked; }
    void setValueChecked(const QVariant &value) { m_valueChecked = value; }
    const QVariant &ValueUnchecked() const { return m_valueUnchecked; }
    void setValueUnchecked(const QVariant &value) { m_valueUnchecked = value; }

    QVariant GetEditValue() const;
    // Checks for ValueChecked, unchecks for ValueUnchecked, ignores the rest.
    void SetEditValue(const QVariant &value);

    // Clearing with notify fires Properties.OnEditValueChanged, then
    // Properties.OnChange.
    void SetEventsLocked(bool locked, bool notify);
    bool EventsLocked() const { return m_eventsLocked; }

    bool Checked() const { return isChecked(); }
    void setChecked(bool checked) { QCheckBox::setChecked(checked); }

    XP_EVENT(TNotifyEvent, OnChange)
    XP_EVENT(TNotifyEvent, OnEditingDone)

protected:
    virtual void EditingDone();

private:
    void StateChanged();

    QVariant m_valueChecked = true;
    QVariant m_valueUnchecked = false;
    bool m_eventsLocked = false;
};
XP_PUBLISHED_CLASS(TcxCheckBox, TcxCustomCheckBox)

// --- check-list box --------------------------------------------------------------

// Items are drawn 20 pixels further right.
class TcxCustomCheckListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit TcxCustomCheckListBox(QWidget *parent = nullptr);

    using QWidget::setStyle;
    TcxEditStyle *Style() const { return m_cxStyle; }
    void setStyle(TcxEditStyle *style) { m_cxStyle = style; }

    static constexpr int ItemIndent = 20;

private:
    TcxEditStyle *m_cxStyle = nullptr;
};
XP_PUBLISHED_CLASS(TcxCheckListBox, TcxCustomCheckListBox)

namespace xp {
// Variant equality as the forms compare edit values: values of one kind by
// value, values of different kinds by their texts.
bool editValuesEqual(const QVariant &a, const QVariant &b);
} // namespace xp
