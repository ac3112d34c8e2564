#pragma once

// The data-aware lookup combo box and date edit of the RX control set.

#include "DBCtrls.h"

#include <QFrame>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

class QTableView;

namespace xp {
class DataSetModel;
}

// A lookup combo box over a list dataset: LookupSource is the list,
// LookupField its key field, LookupDisplay the fields the drop-down list
// shows (several names separated by ";") and LookupDisplayIndex the one the
// box shows. The bound field (DataSource, DataField) holds the key.
// KeyValue is kept as text. The list drops down (button, F4, Alt+Down) as a
// grid of DropDownCount rows and DropDownWidth pixels (0: the box's width);
// a click or Enter there chooses a row, Escape closes it.
class TRxDBLookupCombo : public QFrame, public xp::DBControlLink
{
    Q_OBJECT
public:
    explicit TRxDBLookupCombo(QWidget *parent = nullptr);
    ~TRxDBLookupCombo() override;

    TDataSource *LookupSource() const { return m_listLink.DataSource(); }
    void SetLookupSource(TDataSource *source);
    const QString &LookupField() const { return m_lookupField; }
    void SetLookupField(const QString &name);
    const QString &LookupDisplay() const { return m_lookupDisplay; }
    // Re-splits the displayed fields at ";".
    void SetLookupDisplay(const QString &names);
    const QStringList &DisplayFields() const { return m_displayFields; }
    int LookupDisplayIndex() const { return m_displayIndex; }
    void SetLookupDisplayIndex(int index);

    const QString &KeyValue() const { return m_keyValue; }
    // The value as text; when it differs from the current key the list row
    // of that key becomes current and, when the data link can enter edit
    // state, the text is written into the bound field; the box shows the
    // row's text.
    virtual void SetKeyValue(const QVariant &value);
    // The text the box shows (empty when the key has no list row).
    const QString &DisplayText() const { return m_displayText; }

    int DropDownCount() const { return m_dropDownCount; }
    void SetDropDownCount(int rows) { m_dropDownCount = rows; }
    int DropDownWidth() const { return m_dropDownWidth; }
    void SetDropDownWidth(int width) { m_dropDownWidth = width; }
    bool ReadOnly() const { return m_dataLink.ReadOnly(); }
    void SetReadOnly(bool value) { m_dataLink.SetReadOnly(value); }

    // The drop-down list (made on first opening) and whether it is open.
    QFrame *PopupWindow() const { return m_popup; }
    QTableView *PopupGrid() const { return m_grid; }
    bool PopupVisible() const;

    // Opening and closing of the list.
    virtual void DropDown();
    // accept: a row was chosen.
    virtual void CloseUp(bool accept);

    XP_EVENT(TNotifyEvent, OnChange)
    XP_EVENT(TNotifyEvent, OnClosePopup)
public:

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The user moved to another list row (arrows, wheel).
    void StepKey(int delta);
    // The user changed the key (a row chosen, a step, a clear): the change event, once.
    virtual void KeyChanged();

private:
    class ListLink : public TDataSourceLink
    {
    public:
        explicit ListLink(TRxDBLookupCombo *owner) : m_owner(owner) {}
        void ActiveChanged() override;
        void DataSetChanged() override;
        void RecordChanged(TField *field) override;

    private:
        TRxDBLookupCombo *m_owner;
    };

    void DataChange();
    void RefreshDisplay();
    void LocateKey();
    // The list row of a key, -1 when none.
    int RowOfKey(const QString &key) const;
    QString KeyOfRow(int row) const;
    void ChooseRow(int row);
    void EnsurePopup();

    ListLink m_listLink{this};
    QString m_lookupField;
    QString m_lookupDisplay;
    QStringList m_displayFields;
    int m_displayIndex = 0;
    QString m_keyValue;
    QString m_displayText;
    int m_dropDownCount = 8;
    int m_dropDownWidth = 0;
    QFrame *m_popup = nullptr;
    QTableView *m_grid = nullptr;
    xp::DataSetModel *m_model = nullptr;
    bool m_closing = false;
};

// The date edit of the RX set bound to a field. ReadOnly is data-aware:
// true also when the field or the data source cannot be edited.
class TRxDBDateEdit : public xp::DBDateEdit
{
    Q_OBJECT
public:
    explicit TRxDBDateEdit(QWidget *parent = nullptr) : xp::DBDateEdit(parent) {}

    bool ReadOnly() const { return m_dataLink.ReadOnly() || !m_dataLink.CanModify(); }
    bool DefaultToday() const { return m_defaultToday; }
    void SetDefaultToday(bool value) { m_defaultToday = value; }

private:
    bool m_defaultToday = false;
};
