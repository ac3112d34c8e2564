/*
 * Places and removes range locks as record locks of the data service, and asks the service which
 * client holds an overlapping range. The search goes from the connected clients to the locks of
 * the candidates among them and compares the JSON text in a lock's key field with the asked range.
 * Without a data module, placing and removing do nothing; the search then answers with an empty
 * text, as it does after a caught exception.
 */
#include "lockinfounit.h"

#include "XmlText.h"
#include "cxlogger.h"
#include "qdmDBClient.h"
#include "qdmDataSet.h"
#include "xpDataModuleUnit.h"

#include <QList>
#include <QPair>

#include <exception>

void RangeLockServerAdd(const TRangeLockObject &Lock)
{
    if (TxpDataModule *dm = xpDataModule())
        dm->AddLock(Lock.TableName, Lock.AsJSON(), QVariant::fromValue(Lock.Owner), true);
}

void RangeLockServerUnlock(const TRangeLockObject &Lock)
{
    if (TxpDataModule *dm = xpDataModule())
        dm->RemoveLock(Lock.TableName, Lock.AsJSON(), QVariant::fromValue(Lock.Owner), true);
}

namespace {

QString lockInfoText(TqdmIDDataSet &Rows, const char16_t *Name)
{
    TField *f = Rows.FindField(QStringView(Name));
    return f ? f->AsString() : QString();
}

qint64 lockInfoNumber(TqdmIDDataSet &Rows, const char16_t *Name)
{
    TField *f = Rows.FindField(QStringView(Name));
    // A missing or null field counts as 0, which makes such a client fail the type and lock count
    // tests.
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

QString lockInfoHolder(TqdmConnection &Connection, const TRangeLockObject &Lock)
{
    const std::unique_ptr<TqdmIDDataSet> clients = Connection.GetClients();
    if (!clients || !clients->Active())
        return QString();
    // Names and ids are copied out first, so the client list is read to its end before the first
    // lock query goes out.
    QList<QPair<QString, qint64>> kept;
    for (clients->First(); !clients->Eof(); clients->Next()) {
        const QString name = lockInfoText(*clients, u"ClientName");
        const qint64 type = lockInfoNumber(*clients, u"ClientType");
        if (!name.trimmed().isEmpty() && type >= 1 && type <= 3 && lockInfoNumber(*clients, u"LocksCount") > 0)
            kept.append({name, lockInfoNumber(*clients, u"ID")});
    }
    for (const auto &[name, id] : kept) {
        const std::unique_ptr<TqdmIDDataSet> locks = Connection.GetClientLocks(qint32(id));
        // A client whose locks cannot be listed is passed over; the next one is still asked.
        if (!locks || !locks->Active())
            continue;
        for (locks->First(); !locks->Eof(); locks->Next())
            if (lockInfoText(*locks, u"Table") == Lock.TableName && Lock.OverlapsJSON(lockInfoText(*locks, u"KeyField")))
                return name;
    }
    return QString();
}

} // namespace

QString ListRangeLockHolders(const TRangeLockObject &Lock)
{
    TxpDataModule *dm = xpDataModule();
    TqdmConnection *connection = dm ? dm->qdmConnection() : nullptr;
    if (!connection)
        return QString();
    // Without the service the journal loads as if nobody held its range.
    try {
        return lockInfoHolder(*connection, Lock);
    } catch (const std::exception &e) {
        TLogSystem::Instance().GetLogger(QStringLiteral("forms"))->LogException(nullptr, e, QStringLiteral("ListRangeLockHolders"));
    }
    return QString();
}

void LockInfoUnitInitialize()
{
    RegisterXmlDecoder(&Cp1251DecoderLookup);
}
