#pragma once

#include <QDate>
#include <QString>

// What the inspection record form copies from the lesson-control journal
// that opens it: the rights of the journal's mode, its management flag, its
// read-only state and the choices a new row starts from.
class IMonitoringJournalOwner
{
public:
    virtual ~IMonitoringJournalOwner() = default;

    virtual QString JournalAccessGroup() const = 0;
    virtual QString JournalAccessSection() const = 0;
    virtual bool JournalManagementMode() const = 0;
    virtual bool JournalReadOnly() const = 0;
    // The "На дату" date when that choice is active; invalid otherwise.
    virtual QDate JournalOnDate() const = 0;
    // The chosen group; 0 for none.
    virtual qint32 JournalGroup() const = 0;
};
