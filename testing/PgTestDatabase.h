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
// (rows, sequences or the catalogue) it is made again from that copy under
// the same name: no case sees another case's data.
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
    // A database nothing was done to yet becomes a copy of the demo template,
    // which the first caller in the cluster builds from the same files.
    QString loadDemo();

    // Closes this object's own connection (the next call opens it again).
    void disconnect();

    // True when the fixture's cluster is available.
    static bool available();

    // For the case isolation (PgTestDatabase.cpp).
    // Keeps a copy of the database as it is now (once).
    void keepForCases();
    // True when the database differs from the copy and was made again from it.
    bool restoreAfterCase();

private:
    pg_conn *conn();
    void cloneFrom(const QString &Template);
    struct Writes
    {
        QMap<QString, qint64> tables; // by table oid
        qint64 catalogue = 0;
    };
    bool othersLeft();
    QString catalogueTrace();
    Writes writes();
    QMap<QString, QString> sequences();
    QMap<QString, QString> files();
    bool putBackRows(bool &Changed);
    QString m_host;
    int m_port = 0;
    QString m_name;
    QString m_template;
    pg_conn *m_conn = nullptr;
    bool m_used = false;
    QString m_snapshot;
    QString m_catalogueSql;
    Writes m_writes;
    QString m_catalogue;
    QMap<QString, QString> m_files;
    QMap<QString, QString> m_sequences;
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
