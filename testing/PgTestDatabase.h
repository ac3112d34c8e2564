#pragma once

#include <QMap>
#include <QString>
#include <memory>
#include <utility>

struct pg_conn;

namespace xp::testing {

namespace isolation {
struct Counts;
}

// A database of its own as the template that the cluster fixture built from
// db/ made it, for the object's lifetime. The cluster's address comes from
// the file named by QOVA_PG_ENV.
//
// The cases of a test program run one after another in one process. A
// database made outside a case (a suite's, in SetUpTestSuite) is kept as it
// stands when the next case starts, and after each case that changed it
// (rows, sequences or the catalogue) it is put back as it was, or made again
// from a copy under the same name: no case sees another case's data.
//
// Copying a database costs far more than a case, so the databases objects
// are done with are put back to their template's state and handed to the
// next object made from the same template, of this program or of one that
// starts later (PgTestDatabase.cpp); one changed in a way that cannot be put
// back is dropped.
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
    // How long restoreAfterCase waits for another session to leave before
    // it makes the database again without it (10 s); the previous value.
    static int setSessionWait(int Ms);

private:
    struct State;
    // A database of the process not put back after each case: a suite's
    // copy to put its database back from.
    PgTestDatabase(const QString &Template, bool ForCases);
    pg_conn *conn();
    pg_conn *own();
    QString ownScalar(const QString &sql);
    void acquire(const QString &Template);
    void release();
    void settle();
    void markQuiet();
    bool othersLeft(int WaitMs);
    bool putBack(bool ToPristine, bool &Changed);
    bool copySetUpRows(const isolation::Counts &Now);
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
// to fail on purpose. AtCommit refuses when the transaction that changed a
// row commits (a statement outside a transaction fails at its own end): the
// last step of a save fails after all its statements went through. Nth > 0
// refuses only the Nth row event from the trigger's creation on (counted
// outside transactions, so a rolled-back try counts): the second of two
// updates of one record in one save.
class RefusingTrigger
{
public:
    enum TWhen { AtStatement, AtCommit };
    RefusingTrigger(PgTestDatabase &Db, const QString &Table, const QString &Event, const QString &Message,
                    TWhen When = AtStatement, int Nth = 0);
    ~RefusingTrigger();
    RefusingTrigger(const RefusingTrigger &) = delete;
    RefusingTrigger &operator=(const RefusingTrigger &) = delete;

private:
    PgTestDatabase &m_db;
    QString m_table;
};

// Runs its SQL on the database when it goes out of scope: puts back what a
// case changed in a database its suite shares, even when the case stops early.
class SqlOnExit
{
public:
    SqlOnExit(PgTestDatabase &Db, QString Sql) : m_db(Db), m_sql(std::move(Sql)) {}
    ~SqlOnExit() { m_db.errorOf(m_sql); }
    SqlOnExit(const SqlOnExit &) = delete;
    SqlOnExit &operator=(const SqlOnExit &) = delete;

private:
    PgTestDatabase &m_db;
    QString m_sql;
};

} // namespace xp::testing
