#pragma once

// The messenger's records in memory and the lists that own their panels:
// an ordered list plus a dictionary by id, so that a refresh finds what it
// has loaded without walking the panels.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QScrollArea;
class QWidget;
class TDialogFrame;
class TMessageFrame;

struct TDialogRecord
{
    qint32 id = 0;
    QString title;
    QString interlocutor_fio;
    QString last_message;
    QDateTime updated;
    bool has_new = false;
    bool is_owner = false;
};

struct TMessageRecord
{
    qint32 id = 0;
    qint32 parent = 0;
    QString parent_message;
    QString sender_name;
    QString message;
    QDateTime created;
    bool is_owner = false;
};

// A dialog of the column: its panel, shown at once, and the selected flag.
class TDialog
{
public:
    // The panel belongs to Owner's window and lives in the column Parent.
    TDialog(QWidget *Owner, QScrollArea *Parent);
    ~TDialog();
    TDialog(const TDialog &) = delete;
    TDialog &operator=(const TDialog &) = delete;

    void SetRecord(const TDialogRecord &Record);
    const TDialogRecord &GetRecord() const;
    qint32 GetId() const;
    void SetSelected(bool Selected);
    bool Selected() const { return m_selected; }
    // The panel goes to the top of the column.
    void MoveToTop();
    TDialogFrame *Frame() const { return m_frame; }

private:
    TDialogFrame *m_frame = nullptr;
    bool m_selected = false;
};

// A message of the pane: its panel, named "MessageFrame<id>".
class TMessage
{
public:
    TMessage(QWidget *Owner, QScrollArea *Parent, const TMessageRecord &Record);
    ~TMessage();
    TMessage(const TMessage &) = delete;
    TMessage &operator=(const TMessage &) = delete;

    qint32 GetId() const;
    // Puts the panel at that place among the panels of the pane and shows it.
    void PlaceAt(int Index);
    TMessageFrame *Frame() const { return m_frame; }

private:
    TMessageFrame *m_frame = nullptr;
};

// Owns its items in list order and finds them by id.
template <class T> class TIdItemList
{
public:
    virtual ~TIdItemList() = default;

    virtual void Add(std::unique_ptr<T> Item)
    {
        T *item = Item.get();
        m_index.insert(item->GetId(), item);
        m_items.push_back(std::move(Item));
    }
    T *Find(qint32 Id) const { return m_index.value(Id, nullptr); }
    void Remove(T *Item)
    {
        if (!Item)
            return;
        m_index.remove(Item->GetId());
        for (auto it = m_items.begin(); it != m_items.end(); ++it)
            if (it->get() == Item) {
                m_items.erase(it);
                break;
            }
    }
    void RemoveById(qint32 Id) { Remove(Find(Id)); }
    void Clear()
    {
        m_index.clear();
        m_items.clear();
    }
    // "3,7,12": the ids in list order; empty for an empty list.
    QString IdsText() const
    {
        QStringList ids;
        for (const auto &item : m_items)
            ids.append(QString::number(item->GetId()));
        return ids.join(QLatin1Char(','));
    }
    int Count() const { return int(m_items.size()); }
    T *Item(int Index) const { return m_items.at(size_t(Index)).get(); }

private:
    std::vector<std::unique_ptr<T>> m_items;
    QHash<qint32, T *> m_index;
};

// Adding a dialog also moves its panel to the top of the column.
class TDialogList : public TIdItemList<TDialog>
{
public:
    void Add(std::unique_ptr<TDialog> Item) override;
};

class TMessageList : public TIdItemList<TMessage>
{
};
