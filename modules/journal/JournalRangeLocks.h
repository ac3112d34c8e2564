#pragma once

#include "rangelockunit.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

// What the check after a load found.
struct TRangeLockCheck
{
    // The caption of this program's window holding the range, and the client
    // name of another program holding it; both are always asked.
    QString Caption;
    QString Holder;
    // The information to show; empty when nobody else holds the range.
    QString Message;
    bool LockedByOthers = false;
};

// The range locks of one journal window on every load of its grid: the
// local lock (in this program's list) and the server lock (on the data
// service), always filled with the same lesson keys.
class TJournalRangeLocks
{
public:
    // The owner is the window handle of Form's top-level window.
    explicit TJournalRangeLocks(QWidget *Form);
    // Withdraws and frees both locks.
    ~TJournalRangeLocks();
    TJournalRangeLocks(const TJournalRangeLocks &) = delete;
    TJournalRangeLocks &operator=(const TJournalRangeLocks &) = delete;

    using TShowInformation = std::function<void(const QString &)>;

    // Before the load: withdraws both registrations and empties both locks.
    void BeforeLoad();
    // A lesson key read during the load.
    void AddLesson(qint32 Sheid);
    // After the load: with rows, asks this program's windows and the other
    // clients, shows what it found (the information box unless Show is
    // given) and registers both locks; without rows does nothing.
    TRangeLockCheck AfterLoad(bool HasRows, const TShowInformation &Show = nullptr);

    bool LockedByOthers() const { return m_lockedByOthers; }
    quint64 Owner() const { return m_owner; }
    const TRangeLockObject &LocalLock() const { return *m_localLock; }
    const TRangeLockObject &ServerLock() const { return *m_serverLock; }

private:
    quint64 m_owner = 0;
    std::unique_ptr<TRangeLockObject> m_localLock;
    std::unique_ptr<TRangeLockObject> m_serverLock;
    bool m_lockedByOthers = false;
};

// The table and member name of the journals' ranges.
inline QString JournalRangeLockName()
{
    return QStringLiteral("sheids");
}
