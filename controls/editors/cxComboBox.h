#pragma once

#include "cxproperties.h"
#include "xpComponent.h"

#include <QComboBox>
#include <QTimer>
#include <QVariant>

#include <memory>

class TcxComboBox;
class TStringList;

XP_ENUM(TComboBoxStyle, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable,
        csOwnerDrawEditableFixed, csOwnerDrawEditableVariable)

using TKeyEvent = std::function<void(QObject *sender, int &key, Qt::KeyboardModifiers shift)>;
using TKeyPressEvent = std::function<void(QObject *sender, QChar &key)>;

namespace xp {

// The item list of a combo box as the forms fill it: texts, each with an
// object (an integer key as a rule). Changes go straight to the combo box;
// filling a combo box without a chosen item leaves none chosen. On a
// TcxComboBox it also keeps the list sorted and the search in step.
class TComboStrings
{
public:
    explicit TComboStrings(QComboBox *combo) : m_combo(combo) {}

    int Count() const;
    // Index errors raise EStringListError "List index (<i>) out of bounds".
    QString Strings(int index) const;
    QString operator[](int index) const { return Strings(index); }
    QVariant Objects(int index) const;
    void SetString(int index, const QString &s);
    void SetObject(int index, const QVariant &object);
    int Add(const QString &s);
    int AddObject(const QString &s, const QVariant &object);
    void Insert(int index, const QString &s);
    void InsertObject(int index, const QString &s, const QVariant &object);
    void Delete(int index);
    void Clear();
    // Compared ignoring case; -1 when absent.
    int IndexOf(const QString &s) const;
    int IndexOfObject(const QVariant &object) const;
    // Replaces the items (texts and objects).
    void Assign(const TStringList &items);
    void Assign(const QStringList &items);
    QStringList toStringList() const;

private:
    void checkIndex(int index, int count) const;
    // The own combo box's bookkeeping around a change of the items.
    void beginChange() const;
    void endChange() const;
    TcxComboBox *cx() const;
    QComboBox *m_combo;
};

} // namespace xp

// What the combo-box helpers need of a combo box.
class IcxComboItems
{
public:
    virtual ~IcxComboItems() = default;
    virtual bool ComboVisible() const = 0;
    virtual xp::TComboStrings &ComboItems() = 0;
    virtual int ComboItemIndex() const = 0;
    // -1 also empties the text.
    virtual void SetComboItemIndex(int index) = 0;
    virtual const TNotifyEvent &ComboOnChange() const = 0;
};

// The drop-down list of the record forms: a combo box whose Properties
// supply the items and the validation and change events. Forms lock the
// events while they fill it and read the chosen key with GetSelectedObject.
// In lsFixedList mode typing searches the items; Properties.ClearKey empties
// the choice; the mouse wheel is ignored unless MouseWheelEnabled.
class TcxComboBox : public QComboBox, public xp::TLoadable, public IcxComboItems
{
    Q_OBJECT
public:
    explicit TcxComboBox(QWidget *parent = nullptr);
    ~TcxComboBox() override;

    TcxComboBoxProperties *Properties() const { return m_properties.get(); }
    // The properties define no copying: raises the assignment error.
    void setProperties(const TcxComboBoxProperties &properties) { m_properties->Assign(properties); }
    TTestProp *TestProp() const { return m_testProp.get(); }
    void setTestProp(const TTestProp &testProp) { m_testProp->Assign(testProp); }

    xp::TComboStrings &ItemList() { return m_items; }

    using QWidget::setStyle;
    TComboBoxStyle Style() const { return m_style; }
    void setStyle(TComboBoxStyle style);
    // The read-only display mode: items painted word-wrapped.
    bool ReadOnly() const { return m_readOnlyMode; }
    void SetReadOnly(bool value);

    int ItemIndex() const { return currentIndex(); }
    // Validates first; a changed index fires the change events when the
    // properties have any.
    void SetItemIndex(int index);
    int LastIndex() const { return m_lastIndex; }
    QString Text() const { return currentText(); }
    void setText(const QString &text);

    void SetEventsLocked(bool locked, bool notify);
    bool EventsLocked() const { return m_eventsLocked; }
    // Chooses the item equal to the text (-1 when none) and fires the change.
    void SelectText(const QString &text);
    QVariant GetSelectedObject() const;

    const QString &SearchText() const { return m_searchText; }
    // Time without typing after which the search starts anew (2000 ms).
    int SearchInterval() const { return m_searchTimer.interval(); }
    void SetSearchInterval(int ms) { m_searchTimer.setInterval(ms); }

    // The hint that shows a chosen text too long for the control.
    const QString &Hint() const { return m_hint; }
    bool ShowHint() const { return m_showHint; }
    void setHint(const QString &hint);
    void setShowHint(bool show);

    // Declared default false; initial false.
    bool MouseWheelEnabled() const { return m_mouseWheelEnabled; }
    void setMouseWheelEnabled(bool enabled) { m_mouseWheelEnabled = enabled; }
    // Declared default and initial value true; kept only.
    bool ShowHintOnList() const { return m_showHintOnList; }
    void setShowHintOnList(bool show) { m_showHintOnList = show; }

    int DropDownCount() const { return maxVisibleItems(); }
    void setDropDownCount(int count) { setMaxVisibleItems(count); }
    // Height of the list items in owner-drawn styles (0: the font's).
    int ItemHeight() const { return m_itemHeight; }
    void setItemHeight(int height) { m_itemHeight = height; }
    // Width the read-only mode wraps the items in (below 1: the control's).
    int ListWidth() const { return m_listWidth; }
    void setListWidth(int width) { m_listWidth = width; }
    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int length);
    QString TextHint() const { return m_textHint; }
    void setTextHint(const QString &hint);
    bool Sorted() const { return m_sorted; }
    void setSorted(bool sorted);

    XP_PROPERTY(qint32, Test, 0)
    XP_PROPERTY(bool, ArrowKeysTraverseList, false)
    XP_PROPERTY(bool, AutoComplete, false)
    XP_PROPERTY(bool, AutoCompleteText, false)
    XP_PROPERTY(bool, AutoDropDown, false)
    XP_PROPERTY(bool, AutoSelect, false)
    XP_PROPERTY(qint32, BorderStyle, 0)
    XP_PROPERTY(TEditCharCase, CharCase, TEditCharCase::ecNormal)
    XP_PROPERTY(qint32, ItemWidth, 0)
    XP_EVENT(TNotifyEvent, OnChange)
    XP_EVENT(TNotifyEvent, OnSelect)
    XP_EVENT(TNotifyEvent, OnDropDown)
    XP_EVENT(TNotifyEvent, OnCloseUp)
    XP_EVENT(TNotifyEvent, OnEnter)
    XP_EVENT(TNotifyEvent, OnExit)
    XP_EVENT(TNotifyEvent, OnDblClick)
    XP_EVENT(TKeyEvent, OnKeyDown)
    XP_EVENT(TKeyEvent, OnKeyUp)
    XP_EVENT(TKeyPressEvent, OnKeyPress)
    XP_EVENT(TcxEditDrawItemEvent, OnDrawItem)
    XP_EVENT(TcxEditMeasureItemEvent, OnMeasureItem)

public:
    // IcxComboItems
    bool ComboVisible() const override { return isVisible(); }
    xp::TComboStrings &ComboItems() override { return m_items; }
    int ComboItemIndex() const override { return currentIndex(); }
    void SetComboItemIndex(int index) override;
    const TNotifyEvent &ComboOnChange() const override { return OnChange(); }

    void loaded() override;

    void showPopup() override;
    void hidePopup() override;

    // Painting and measuring of the list items in the owner-drawn styles.
    void DrawListItem(QPainter &painter, int index, const QRect &rect, bool selected, bool enabled);
    void MeasureListItem(int index, int &height);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class xp::TComboStrings;

    // The platform's notification that the user chose another item, and the
    // same handling after a change from code. False when validation refused.
    bool SelectionChanged();
    bool ValidateIndex(int index);
    void UpdateHint();
    // The fixed-list incremental search; true when the key was consumed.
    bool SearchKey(QKeyEvent *event);
    int FindItemByPrefix(const QString &prefix) const;
    void SelectBehindSearch();
    void ClearSearch();
    void SetIndexSilently(int index);
    void PlatformIndexChanged();
    void ApplyEditSettings();
    void Notify(const TNotifyEvent &event);
    void FinishCloseUp();
    bool ChoosingEvent(QObject *watched, QEvent *event) const;

    std::unique_ptr<TcxComboBoxProperties> m_properties;
    std::unique_ptr<TTestProp> m_testProp;
    xp::TComboStrings m_items;
    TComboBoxStyle m_style = TComboBoxStyle::csDropDown;
    TComboBoxStyle m_savedStyle = TComboBoxStyle::csDropDown;
    bool m_eventsLocked = false;
    bool m_readOnlyMode = false;
    bool m_platformReadOnly = false;
    bool m_mouseWheelEnabled = false;
    bool m_showHintOnList = true;
    bool m_sorted = false;
    // Set while the code moves the index, so that only the user's choices
    // reach SelectionChanged through the platform's notification.
    int m_codeChange = 0;
    int m_lastIndex = -1;
    int m_itemHeight = 0;
    int m_listWidth = 0;
    int m_maxLength = 0;
    QString m_textHint;
    QString m_searchText;
    QTimer m_searchTimer;
    QString m_hint;
    bool m_showHint = false;
    // The list as the user has it: open, closing on a choice, its close-up
    // still to be told.
    bool m_listOpen = false;
    bool m_choosingEvent = false;
    bool m_closeUpHeld = false;
};
