#pragma once

#include <QString>
#include <QtGlobal>

namespace xp::testing {

// The data service that the ctest fixture runs for the DATASERVICE tests: a
// real `dataservice` process in front of the test cluster. It opens any
// database of the cluster, so a suite makes its own with PgTestDatabase and
// connects to that. Its address is in service.env beside the cluster's file
// (QOVA_PG_ENV).
class TestDataService
{
public:
    // Throws std::runtime_error when no fixture service is running.
    TestDataService();

    QString host() const { return m_host; }
    quint16 port() const { return m_port; }
    // The service's process; never this test's own.
    qint64 processId() const { return m_pid; }

    // True when the fixture's service is available.
    static bool available();

    // Empties a folder of the service's file store, given as a client path
    // ("\" or "/" between names). The store outlives a run of a program
    // (ctest --repeat): a case that leaves files there starts from none.
    // False when there is no service or the folder cannot be removed.
    static bool emptyStoreFolder(const QString &ClientPath);
    // Where a client path of the file store lies on this machine, for a
    // case that plays another client changing the store under the service;
    // empty when there is no service or the path leaves the store.
    static QString storePath(const QString &ClientPath);

private:
    QString m_host;
    quint16 m_port = 0;
    qint64 m_pid = 0;
};

} // namespace xp::testing
