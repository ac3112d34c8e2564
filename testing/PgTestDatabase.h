#pragma once

#include <QMap>
#include <QString>
#include <memory>

struct pg_conn;

namespace xp::testing {

// A fresh database cloned from the template that the cluster fixture built
// from db/. Made on construction, dropped on destruction. The cluster's
// address comes from the file named by QOVA_PG_ENV.
//
// The cases of a test program run one after another in one process. A
// database made outside a case (a suite's, in SetUpTestSuite) is kept as it
// stands when the next case starts, and after each case that changed it
// (rows, sequences or the catalogue) it is put back as it was, or made again
// from a copy under the same name: no case sees another case's data.
//
// Copying a database costs far more than a case, so the process keeps the
// ones it is done with, put back to the template's state, and the next
// object made from the same template gets one of those.
class PgTestDatabase
{
public:
    PgTestDatabase();
    ~PgTestDatabase();
    PgTestDatabase(const PgTestDatabase &) = delete;
    PgTestDatabase &operator=(const PgTestDatabase &) = delete;

    QString host() const { return m_host; }
    int port() const { return m_port; }
    QString name() const { return m_name; }
    QString connInfo() const;

    // Runs SQL and returns the first column of the first row as text
    // (empty for a NULL or no rows); throws std::runtime_error with the
    // server's message on failure.
    QString scalar(const QString &sql);
    // Runs SQL and returns the error message, or an empty text on success.
    QString errorOf(const QString &sql);
    // Adds the demo institution of db/demo, as the run command's database
    // has it; the file and the error message, or an empty text on success.
    // A database nothing was done to yet is exchanged for a copy of the demo
    // template (under another name), which the first caller in the cluster
    // builds from the same files.
    QString loadDemo();

    // Closes this object's own connection (the next call opens it again).
    void disconnect();

    // True when the fixture's cluster is available.
    static bool available();

    // For the case isolation (PgTestDatabase.cpp).
    // Keeps the database as it is now, to put it back to after each case
    // (once).
    void keepForCases();
    // True when the database differed from what was kept and was put back.
    bool restoreAfterCase();

private:
    struct State;
    pg_conn *conn();
    pg_conn *own();
    QString ownScalar(const QString &sql);
    void acquire(const QString &Template);
    void release();
    void settle();
    bool othersLeft(int WaitMs);
    bool putBack(bool ToPristine, bool &Changed);
    void makeAgain();
    QString m_host;
    int m_port = 0;
    QString m_name;
    QString m_template;
    pg_conn *m_conn = nullptr;
    bool m_used = false;
    std::unique_ptr<State> m;
};

// A trigger that refuses Event ("INSERT", "DELETE" ...) on every row of
// Table with Message while the object lives: one statement of a batch made
// to fail on purpose.
class RefusingTrigger
{
public:
    RefusingTrigger(PgTestDatabase &Db, const QString &Table, const QString &Event, const QString &Message);
    ~RefusingTrigger();
    RefusingTrigger(const RefusingTrigger &) = delete;
    RefusingTrigger &operator=(const RefusingTrigger &) = delete;

private:
    PgTestDatabase &m_db;
    QString m_table;
};

} // namespace xp::testing
