#pragma once

#include "cxComboBox.h"
#include "xpComponent.h"

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QToolButton;
class QWidget;
class TAdvGlowButton;

// A modal window that lists the items of a combo box under a filter field,
// so that long lists are easy to search. SelectedIndex is the chosen item's
// index in the full list, also when the list was filtered.
class TSelectForm : public QDialog
{
    Q_OBJECT
public:
    TSelectForm(QWidget *owner, QWidget *callingControl);
    ~TSelectForm() override;

    void SetItems(const QStringList &items, int currentIndex);
    // -1 when nothing is selected.
    int SelectedIndex() const;

    QLineEdit *FilterEdit() const { return m_filterEdit; }
    QListWidget *ListBox() const { return m_listBox; }
    TAdvGlowButton *SelectButton() const { return m_selectButton; }
    TAdvGlowButton *CancelButton() const { return m_cancelButton; }

    static constexpr int FormWidth = 400;
    static constexpr int FormHeight = 500;
    static constexpr int EdgeOffset = 50;
    // Top-left corner for a calling control at controlTopLeft (screen) of the
    // given width, inside the monitor that holds that corner.
    static QPoint Placement(const QPoint &controlTopLeft, int controlWidth, const QSize &formSize,
                            const QRect &monitor);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Filter();
    void UpdateSelectButton();

    std::function<void()> m_placeButtons;
    QStringList m_items;
    QWidget *m_bottomPanel;
    TAdvGlowButton *m_selectButton;
    TAdvGlowButton *m_cancelButton;
    QLineEdit *m_filterEdit;
    QListWidget *m_listBox;
};

// A combo box with a "..." button at its right end that opens TSelectForm.
// The combo's properties and events are the control's: they are read and
// written on the inner combo box, which raises the events as their sender.
class TcxComboBoxBtn : public QWidget, public xp::TLoadable
{
    Q_OBJECT
public:
    explicit TcxComboBoxBtn(QWidget *parent = nullptr);
    ~TcxComboBoxBtn() override;

    TcxComboBox *ComboBox() const { return m_combo; }
    QToolButton *Button() const { return m_button; }

    void SetEventsLocked(bool locked, bool notify) { m_combo->SetEventsLocked(locked, notify); }

    // Opens the selection form; runs when the button is clicked.
    void ButtonClick();

    // Forwarded to the combo box.
    TcxComboBoxProperties *Properties() const { return m_combo->Properties(); }
    void setProperties(const TcxComboBoxProperties &properties) { m_combo->setProperties(properties); }
    TTestProp *TestProp() const { return m_combo->TestProp(); }
    void setTestProp(const TTestProp &testProp) { m_combo->setTestProp(testProp); }
    xp::TComboStrings &Items() const { return m_combo->ItemList(); }
    void setItems(const QStringList &items) { m_combo->ItemList().Assign(items); }
    int ItemIndex() const { return m_combo->ItemIndex(); }
    void setItemIndex(int index) { m_combo->SetItemIndex(index); }
    QString Text() const { return m_combo->Text(); }
    void setText(const QString &text) { m_combo->setText(text); }
    using QWidget::setStyle;
    TComboBoxStyle Style() const { return m_combo->Style(); }
    void setStyle(TComboBoxStyle style) { m_combo->setStyle(style); }
    bool ReadOnly() const { return m_combo->ReadOnly(); }
    void setReadOnly(bool readOnly) { m_combo->SetReadOnly(readOnly); }
    int MaxLength() const { return m_combo->MaxLength(); }
    void setMaxLength(int length) { m_combo->setMaxLength(length); }
    bool Sorted() const { return m_combo->Sorted(); }
    void setSorted(bool sorted) { m_combo->setSorted(sorted); }
    int DropDownCount() const { return m_combo->DropDownCount(); }
    void setDropDownCount(int count) { m_combo->setDropDownCount(count); }
    int ItemHeight() const { return m_combo->ItemHeight(); }
    void setItemHeight(int height) { m_combo->setItemHeight(height); }
    QString TextHint() const { return m_combo->TextHint(); }
    void setTextHint(const QString &hint) { m_combo->setTextHint(hint); }
    bool MouseWheelEnabled() const { return m_combo->MouseWheelEnabled(); }
    void setMouseWheelEnabled(bool enabled) { m_combo->setMouseWheelEnabled(enabled); }
    bool ShowHintOnList() const { return m_combo->ShowHintOnList(); }
    void setShowHintOnList(bool show) { m_combo->setShowHintOnList(show); }
    qint32 Test() const { return m_combo->Test(); }
    void setTest(qint32 test) { m_combo->setTest(test); }
    bool AutoSelect() const { return m_combo->AutoSelect(); }
    void setAutoSelect(bool value) { m_combo->setAutoSelect(value); }
    bool AutoComplete() const { return m_combo->AutoComplete(); }
    void setAutoComplete(bool value) { m_combo->setAutoComplete(value); }
    bool AutoDropDown() const { return m_combo->AutoDropDown(); }
    void setAutoDropDown(bool value) { m_combo->setAutoDropDown(value); }
    TEditCharCase CharCase() const { return m_combo->CharCase(); }
    void setCharCase(TEditCharCase value) { m_combo->setCharCase(value); }
    const TNotifyEvent &OnChange() const { return m_combo->OnChange(); }
    void setOnChange(TNotifyEvent handler) { m_combo->setOnChange(std::move(handler)); }
    const TNotifyEvent &OnSelect() const { return m_combo->OnSelect(); }
    void setOnSelect(TNotifyEvent handler) { m_combo->setOnSelect(std::move(handler)); }
    const TNotifyEvent &OnCloseUp() const { return m_combo->OnCloseUp(); }
    void setOnCloseUp(TNotifyEvent handler) { m_combo->setOnCloseUp(std::move(handler)); }
    const TNotifyEvent &OnDropDown() const { return m_combo->OnDropDown(); }
    void setOnDropDown(TNotifyEvent handler) { m_combo->setOnDropDown(std::move(handler)); }
    const TNotifyEvent &OnEnter() const { return m_combo->OnEnter(); }
    void setOnEnter(TNotifyEvent handler) { m_combo->setOnEnter(std::move(handler)); }
    const TNotifyEvent &OnExit() const { return m_combo->OnExit(); }
    void setOnExit(TNotifyEvent handler) { m_combo->setOnExit(std::move(handler)); }
    const TNotifyEvent &OnDblClick() const { return m_combo->OnDblClick(); }
    void setOnDblClick(TNotifyEvent handler) { m_combo->setOnDblClick(std::move(handler)); }
    const TKeyEvent &OnKeyDown() const { return m_combo->OnKeyDown(); }
    void setOnKeyDown(TKeyEvent handler) { m_combo->setOnKeyDown(std::move(handler)); }
    const TKeyEvent &OnKeyUp() const { return m_combo->OnKeyUp(); }
    void setOnKeyUp(TKeyEvent handler) { m_combo->setOnKeyUp(std::move(handler)); }
    const TKeyPressEvent &OnKeyPress() const { return m_combo->OnKeyPress(); }
    void setOnKeyPress(TKeyPressEvent handler) { m_combo->setOnKeyPress(std::move(handler)); }
    const TcxEditDrawItemEvent &OnDrawItem() const { return m_combo->OnDrawItem(); }
    void setOnDrawItem(TcxEditDrawItemEvent handler) { m_combo->setOnDrawItem(std::move(handler)); }
    const TcxEditMeasureItemEvent &OnMeasureItem() const { return m_combo->OnMeasureItem(); }
    void setOnMeasureItem(TcxEditMeasureItemEvent handler) { m_combo->setOnMeasureItem(std::move(handler)); }

    // Kept by the control itself; passed on to the inner controls.
    TColor Color() const { return m_color; }
    void setColor(TColor color);

    void loaded() override;

    static constexpr int ButtonWidth = 24;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void Arrange();

    TcxComboBox *m_combo;
    QToolButton *m_button;
    TColor m_color = clDefault;
};
