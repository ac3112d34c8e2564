#pragma once

#include "cxproperties.h"
#include "xpComponent.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QStringList>

class QAbstractItemView;
class QStandardItem;

using TCheckItemChangeEvent = std::function<void(QObject *sender, int index)>;

// The multi-choice combo box: a drop-down list of items with check marks and
// an integer key each. Any key but Tab, Enter, Space and Alt+Up/Down opens
// the list; typing searches it by the items' beginnings.
class TcxCheckComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TcxCheckComboBox(QWidget *parent = nullptr);
    ~TcxCheckComboBox() override;

    int Count() const { return count(); }
    int AddItem(const QString &text, qint64 key = 0);
    void Clear();
    QString ItemText(int index) const { return itemText(index); }
    QStringList Items() const;
    // Replaces the items; keys 0, nothing checked.
    void setItems(const QStringList &items);

    bool Checked(int index) const;
    void SetChecked(int index, bool checked);

    // The item's key; 0 for index -1 (the list is not read then).
    qint64 GetItemKey(int index) const;
    void SetItemKey(int index, qint64 key);

    // The texts of the checked items as the control shows them.
    QString CheckedText() const;
    // What the box shows: a text the form set, else the checked texts, else
    // the empty text.
    QString DisplayText() const;
    void SetEmptyText(const QString &text);
    // A form's own wording of the ticked items; empty returns to the texts.
    void SetDisplayText(const QString &text);

    // The list box of the drop-down, for handlers of the forms.
    QAbstractItemView *DropDownList() const { return view(); }
    bool DroppedDown() const;
    // The platform's drop-down: nothing with no items, or when the list
    // closed less than ReopenGuard ms ago (100).
    void DropDown();
    int ReopenGuard() const { return m_reopenGuardMs; }
    void SetReopenGuard(int ms) { m_reopenGuardMs = ms; }

    const QString &SearchText() const { return m_searchText; }
    int SearchIndex() const { return m_searchIndex; }

    XP_PROPERTY(qint32, ItemHeight, 0)
    XP_EVENT(TCheckItemChangeEvent, OnItemChange)
    XP_EVENT(TNotifyEvent, OnChange)
    XP_EVENT(TNotifyEvent, OnCloseUp)
    XP_EVENT(TNotifyEvent, OnDropDown)

public:
    void showPopup() override;
    // Reports OnCloseUp only when a list was open.
    void hidePopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The incremental search; false when the key goes on to the list.
    bool Search(const QString &typed);
    int FindItem(const QString &prefix) const;
    void SetListCurrent(int index);
    void ListCurrentChanged();
    QStandardItem *Item(int index) const;

    QString m_searchText;
    QString m_emptyText;
    QString m_displayText;
    int m_searchIndex = -1;
    bool m_searchMoving = false;
    bool m_userMoving = false;
    bool m_closing = false;
    QElapsedTimer m_closedAt;
    int m_reopenGuardMs = 100;
};
