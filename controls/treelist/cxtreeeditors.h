#pragma once

#include "cxRxDateEdit.h"
#include "cxTreeList.h"
#include "xpStringGrid.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTimeEdit>

#include <functional>

class QMenu;

// The in-place editors of the tree-list grid, one per column. Each speaks
// the grid's editor protocol (IGridEditor: placement and cell text) and
// IcxTreeColumnInterface (values, properties, styles). The grid makes them,
// owns them and hands them the column's properties before each show.

// What every cell editor keeps besides its widget.
class TCellEditorBase : public IcxTreeColumnInterface, public xp::IGridEditor
{
public:
    TcxCustomTreeList *Grid() const { return FGrid; }
    int Col() const { return FCol; }
    int Row() const { return FRow; }

    // IGridEditor (the parts all editors share).
    void setGrid(xp::StringGrid *grid) override;
    void setPosition(int col, int row) override
    {
        FCol = col;
        FRow = row;
    }
    void setMask(const QString &) override {}
    quint32 editorOptions() const override { return xp::EO_IMPLEMENTED; }

    // IcxTreeColumnInterface (the parts all editors share).
    void ApplyStyle(TcxStyle *style) override;
    void SetColumn(TcxTreeListColumn *column) override;
    TcxTreeListColumn *GetColumn() override { return FColumn; }
    void PrepareEdit() override {}
    void DrawCell(QPainter &, const QRect &, int, int) override {}
    void MergePopupMenu(QMenu *menu) override;

    // The editor's own context menu (not owned); nullptr for the widget's default.
    QMenu *PopupMenu() const { return m_popupMenu; }
    void setPopupMenu(QMenu *menu);

    // The end of an edit: the grid takes the value.
    void EditingDone();

    // The editor's own key-down event (key code and shift state), asked by
    // the editors with navigation keys before the grid's key event and their
    // own navigation; a handler that sets the key to 0 takes it.
    using TKeyDownEvent = std::function<void(QWidget *sender, int &key, Qt::KeyboardModifiers shift)>;
    const TKeyDownEvent &OnKeyDown() const { return m_onKeyDown; }
    void setOnKeyDown(TKeyDownEvent handler) { m_onKeyDown = std::move(handler); }

protected:
    explicit TCellEditorBase(QWidget *self);
    // Moves the row or column of the grid for a navigation key; true when
    // the key was used.
    enum NavigationKeys : unsigned {
        navRows = 1,
        navTabs = 2,
        navEscape = 4,
        navLeftRight = 8,
        navAll = navRows | navTabs | navEscape
    };
    bool NavigateGridKey(int key, Qt::KeyboardModifiers shift, unsigned keys);
    // The editor over the grid's inner cell rectangle.
    void PlaceEditorInCell(const QRect &cell);
    void PlaceComboInCell(const QRect &cell);
    // The node value of the cell at (FRow, FCol); Empty when there is none.
    QVariant CellValue() const;
    QWidget *widget() const { return m_self; }
    // The widget whose colour ApplyStyle sets.
    virtual QWidget *colorTarget() const { return m_self; }

    TcxCustomTreeList *FGrid = nullptr;
    TcxTreeListColumn *FColumn = nullptr;
    qint32 FCol = 0;
    qint32 FRow = 0;

private:
    QWidget *m_self;
    QMenu *m_popupMenu = nullptr;
    TKeyDownEvent m_onKeyDown;
};

// A spin box over a 64-bit integer, without limits when the minimum is not
// below the maximum.
class TSpinEditEx : public QAbstractSpinBox
{
    Q_OBJECT
public:
    explicit TSpinEditEx(QWidget *parent = nullptr);
    qint64 Value() const { return m_value; }
    void setValue(qint64 value);
    qint64 MinValue() const { return m_min; }
    qint64 MaxValue() const { return m_max; }
    void setMinValue(qint64 value);
    void setMaxValue(qint64 value);
    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

protected:
    StepEnabled stepEnabled() const override;

private:
    qint64 bounded(qint64 value) const;
    void textEdited();
    qint64 m_value = 0;
    qint64 m_min = 0;
    qint64 m_max = 0;
};

// A float spin box writing and reading numbers with the program's decimal
// separator, without limits when the minimum is not below the maximum.
class TFloatSpinEditEx : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit TFloatSpinEditEx(QWidget *parent = nullptr);
    double MinValue() const { return m_min; }
    double MaxValue() const { return m_max; }
    void setMinValue(double value);
    void setMaxValue(double value);
    double Increment() const { return singleStep(); }
    void setIncrement(double value) { setSingleStep(value); }
    QString textFromValue(double value) const override;
    double valueFromText(const QString &text) const override;
    QValidator::State validate(QString &input, int &pos) const override;

private:
    void applyRange();
    double m_min = 0;
    double m_max = 0;
};

class TDateCellEditor : public TcxRxDateEdit, public TCellEditorBase
{
    Q_OBJECT
public:
    explicit TDateCellEditor(QWidget *parent = nullptr);
    void setCellBounds(const QRect &cell) override { PlaceEditorInCell(cell); }
    // Empty text: now; otherwise the text read with the short date format.
    void setValueText(const QString &text) override;
    QString valueText() const override;
    void selectAll() override { QLineEdit::selectAll(); }
    void ApplyProperties(TcxColumnProperties *) override {}
    // Null unless the date-time is after 31.12.1899 00:00.
    void GetValue(QVariant &value) override;
    void SetValue(const QVariant &value) override;
    void ApplyKey(const QVariant &value, QChar &key) override;
    // The date-time the editor holds (day number).
    double DateTime() const { return m_dateTime; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setDateTimeValue(double value);
    double m_dateTime = 0;
};

class TTimeCellEditor : public QTimeEdit, public TCellEditorBase
{
    Q_OBJECT
public:
    explicit TTimeCellEditor(QWidget *parent = nullptr);
    void setCellBounds(const QRect &cell) override { PlaceEditorInCell(cell); }
    void setValueText(const QString &text) override;
    QString valueText() const override;
    void selectAll() override { QTimeEdit::selectAll(); }
    void ApplyProperties(TcxColumnProperties *) override {}
    void GetValue(QVariant &value) override;
    void SetValue(const QVariant &value) override;
    void ApplyKey(const QVariant &value, QChar &key) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

class TIntCellEditor : public TSpinEditEx, public TCellEditorBase
{
    Q_OBJECT
public:
    explicit TIntCellEditor(QWidget *parent = nullptr);
    void setCellBounds(const QRect &cell) override { PlaceEditorInCell(cell); }
    void setValueText(const QString &text) override;
    QString valueText() const override;
    void selectAll() override { QAbstractSpinBox::selectAll(); }
    void ApplyProperties(TcxColumnProperties *properties) override;
    void GetValue(QVariant &value) override;
    void SetValue(const QVariant &value) override;
    void ApplyKey(const QVariant &value, QChar &key) override;
    void PrepareEdit() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

class TFloatCellEditor : public TFloatSpinEditEx, public TCellEditorBase
{
    Q_OBJECT
public:
    explicit TFloatCellEditor(QWidget *parent = nullptr);
    void setCellBounds(const QRect &cell) override { PlaceEditorInCell(cell); }
    void setValueText(const QString &text) override;
    QString valueText() const override;
    void selectAll() override { QAbstractSpinBox::selectAll(); }
    void ApplyProperties(TcxColumnProperties *properties) override;
    void GetValue(QVariant &value) override;
    void SetValue(const QVariant &value) override;
    void ApplyKey(const QVariant &value, QChar &key) override;
    void PrepareEdit() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

class TBooleanCellEditor : public QCheckBox, public TCellEditorBase
{
    Q_OBJECT
public:
    explicit TBooleanCellEditor(QWidget *parent = nullptr);
    void setGrid(xp::StringGrid *grid) override;
    void setCellBounds(const QRect &cell) override;
    // Checked exactly when the text equals that of TrueValue.
    void setValueText(const QString &text) override;
    // The text of the node value of the cell.
    QString valueText() const override;
    void selectAll() override {}
    void ApplyProperties(TcxColumnProperties *properties) override;
    void GetValue(QVariant &value) override;
    void SetValue(const QVariant &value) override;
    void ApplyKey(const QVariant &value, QChar &key) override;
    void DrawCell(QPainter &canvas, const QRect &rect, int col, int row) override;

    const QVariant &TrueValue() const { return m_trueValue; }
    const QVariant &FalseValue() const { return m_falseValue; }

    // The check box of a cell, centred, of the style's indicator size.
    static QRect CheckBoxRect(const QRect &cell);
    // A themed check box for a Boolean value; other values paint nothing.
    static void DrawCheckBox(QPainter &canvas, const QRect &cell, const QVariant &value);

private:
    QVariant m_trueValue = QStringLiteral("+");
    QVariant m_falseValue = QString();
};

class TStringCellEditor : public QLineEdit, public TCellEditorBase
{
    Q_OBJECT
public:
    explicit TStringCellEditor(QWidget *parent = nullptr);
    void setCellBounds(const QRect &cell) override { PlaceEditorInCell(cell); }
    void setValueText(const QString &text) override;
    QString valueText() const override { return text(); }
    void selectAll() override { QLineEdit::selectAll(); }
    void ApplyProperties(TcxColumnProperties *properties) override;
    // Null for an empty text.
    void GetValue(QVariant &value) override;
    void SetValue(const QVariant &value) override;
    void ApplyKey(const QVariant &value, QChar &key) override;
    void DrawCell(QPainter &canvas, const QRect &rect, int col, int row) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// The combo-box editors share their item handling.
class TComboCellEditor : public QComboBox, public TCellEditorBase
{
    Q_OBJECT
public:
    TComboCellEditor(bool editable, QWidget *parent);
    void setCellBounds(const QRect &cell) override { PlaceComboInCell(cell); }
    void setValueText(const QString &text) override;
    QString valueText() const override { return currentText(); }
    void selectAll() override;
    void ApplyProperties(TcxColumnProperties *properties) override;
    void DrawCell(QPainter &canvas, const QRect &rect, int col, int row) override;
    void ApplyKey(const QVariant &value, QChar &key) override;

    // The drop-down event (the column's OnInitPopup).
    XP_EVENT(TNotifyEvent, OnDropDown)

public:
    void showPopup() override;
    bool ListOpen() const { return m_listOpen; }
    void hidePopup() override;
    int IndexOfText(const QString &text) const;

protected:
    QWidget *colorTarget() const override;

private:
    bool m_listOpen = false;
};

class TListCellEditor : public TComboCellEditor
{
    Q_OBJECT
public:
    explicit TListCellEditor(QWidget *parent = nullptr) : TComboCellEditor(true, parent) {}
    // The text (an empty text gives an empty string).
    void GetValue(QVariant &value) override;
    void SetValue(const QVariant &value) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

class TLookupCellEditor : public TComboCellEditor
{
    Q_OBJECT
public:
    explicit TLookupCellEditor(QWidget *parent = nullptr) : TComboCellEditor(false, parent) {}
    void setValueText(const QString &text) override;
    // The object of the chosen item as a 64-bit integer; Null with none.
    void GetValue(QVariant &value) override;
    void SetValue(const QVariant &value) override;
    void PrepareEdit() override;
    // The width of the drop-down list after PrepareEdit.
    int DropDownWidth() const { return m_dropDownWidth; }

private:
    int m_dropDownWidth = 0;
};

class TCheckListCellEditor : public TComboCellEditor
{
    Q_OBJECT
public:
    explicit TCheckListCellEditor(QWidget *parent = nullptr) : TComboCellEditor(true, parent) {}
    void GetValue(QVariant &value) override;
    void SetValue(const QVariant &value) override;
};

class TTextButtonCellEditor : public QLineEdit, public TCellEditorBase
{
    Q_OBJECT
public:
    explicit TTextButtonCellEditor(QWidget *parent = nullptr);
    void setCellBounds(const QRect &cell) override { PlaceEditorInCell(cell); }
    void setValueText(const QString &text) override;
    QString valueText() const override { return text(); }
    void selectAll() override { QLineEdit::selectAll(); }
    void ApplyProperties(TcxColumnProperties *properties) override;
    void GetValue(QVariant &value) override;
    void SetValue(const QVariant &value) override;
    void ApplyKey(const QVariant &value, QChar &key) override;

    QAction *Button() const { return m_button; }
    // Whether the button is there (module code may switch off direct input
    // with setReadOnly).
    bool ButtonVisible() const;
    void setButtonVisible(bool visible);
    XP_EVENT(TNotifyEvent, OnButtonClick)

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QAction *m_button;
};

namespace xp {
// The editor class the grid makes for a column (ColumnEditorClass and value
// kind); nullptr where no editor is used.
QWidget *createCellEditor(TColumnEditorClass editorClass, TcxValueKind kind, bool hasItems, QWidget *parent);
// The editor class name the grid would choose ("TStringCellEditor" ...), empty for none.
QString cellEditorClassName(TColumnEditorClass editorClass, TcxValueKind kind, bool hasItems);
} // namespace xp
