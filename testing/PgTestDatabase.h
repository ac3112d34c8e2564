#pragma once

#include <QString>
#include <memory>

struct pg_conn;

namespace xp::testing {

// A fresh database cloned from the template that the cluster fixture built
// from db/. Made on construction, dropped on destruction. The cluster's
// address comes from the file named by QOVA_PG_ENV.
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
    QString loadDemo();

    // True when the fixture's cluster is available.
    static bool available();

private:
    pg_conn *conn();
    QString m_host;
    int m_port = 0;
    QString m_name;
    pg_conn *m_conn = nullptr;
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
