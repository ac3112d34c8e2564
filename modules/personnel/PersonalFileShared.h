#pragma once

// What the learner's and the staff member's personal files do the same way:
// their lookup queries by name and the reading of a personal card.

#include <QString>
#include <QtGlobal>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QEvent;
class QObject;
class QTabWidget;
class TBufDataset;
class TDataSource;
class TPECReader;
class TcxDBLookupComboBox;
class TcxTreeList;
class TqdmQuery;

// The read-only lookup queries of a record form, each with its data source,
// found by the query's name.
class TxpNamedLookups
{
public:
    explicit TxpNamedLookups(QObject *Owner);
    // The sources let go of their queries first.
    ~TxpNamedLookups();
    TxpNamedLookups(const TxpNamedLookups &) = delete;
    TxpNamedLookups &operator=(const TxpNamedLookups &) = delete;

    // With NameTheQuery the query carries the name as its own too.
    void Add(const QString &Name, const QString &SQL, bool NameTheQuery = false);
    TqdmQuery *Query(const QString &Name) const;
    TDataSource *Source(const QString &Name) const;
    // The lookup box on the query Name, by its key and list fields (the box
    // is left without a source when there is no such query).
    void Bind(TcxDBLookupComboBox *Box, const QString &Name, const QString &Key, const QString &List) const;
    // Every query in the order added.
    std::vector<TqdmQuery *> Queries() const;

private:
    struct TLookup;
    QObject *m_owner;
    std::vector<std::unique_ptr<TLookup>> m_lookups;
};

// Reads one card with Reader (its name set): the click waits in a local
// loop, as the reader's deliveries are queued to this thread, for the first
// delivery or the reader's end, hands the delivery to OnRead, then stops the
// reader.
void ReadOneCard(TPECReader &Reader, const void *Owner, const std::function<void(TPECReader *)> &OnRead);

// "Ошибка чтения карты" when the read found no card, else asks to check
// the holder's name; true when the data may be taken.
bool ConfirmCardHolder(TPECReader *Reader);

// A column of a personal file's list grid; hidden ones carry the keys the
// lists need.
struct TxpListColumn
{
    const char *Name;
    const char *Caption;
    bool Hidden = false;
};
void AddListColumns(TcxTreeList *Grid, std::initializer_list<TxpListColumn> Columns);

// Whether someone else of the same last, first and middle name is in the
// system (Kind 0 for learners, 1 for staff): a new file is compared apart
// from the person it is made from, a stored one apart from itself and its
// former person.
bool SameNamePersonExists(TBufDataset *People, qint32 Kind, bool NewRecord, qint32 SourcePersonId);

// The tab that a user's input asks Pages to show, for the check before a tab
// is left: a click on another tab, the arrow keys or the wheel on the tab
// bar, Ctrl+Tab and Ctrl+Shift+Tab reaching the pages (the ways the tab
// widget changes its tab); -1 for any other event or when the tab would
// stay. The form filters the events of Pages and of its tab bar.
int RequestedTab(QTabWidget *Pages, const QObject *Watched, const QEvent *Event);
