#pragma once

// Reads a table of an outside database through the ODBC driver manager. The
// rows of a query are fetched whole when it opens; columns are found by name.

#include "Exception.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace xp::odbc {

// A failure reported by the driver manager or the driver, with its SQLSTATE.
class EOdbcError : public Exception
{
    XP_EXCEPTION_BODY(EOdbcError)
public:
    EOdbcError(const QString &message, const QString &sqlState) : Exception(message), m_sqlState(sqlState) {}
    const QString &SqlState() const { return m_sqlState; }

private:
    QString m_sqlState;
};

class TOdbcConnection
{
public:
    TOdbcConnection() = default;
    TOdbcConnection(const TOdbcConnection &) = delete;
    TOdbcConnection &operator=(const TOdbcConnection &) = delete;
    ~TOdbcConnection();

    QString DatabaseName; // the data source name
    QString Driver;
    bool KeepConnection = false;

    // "DSN=<name>;DRIVER={<driver>};": the keys of the settings made, no others.
    QString ConnectionString() const;
    void Open();
    void Close();
    bool Connected() const { return m_dbc != nullptr; }
    void *Handle() const { return m_dbc; }

private:
    void *m_env = nullptr;
    void *m_dbc = nullptr;
};

class TOdbcQuery
{
public:
    explicit TOdbcQuery(TOdbcConnection &Connection) : m_connection(Connection) {}

    QString SQL;
    // Runs SQL on the open connection and fetches its rows.
    void Open();
    void Close();
    bool Active() const { return m_active; }

    bool Eof() const { return m_row >= m_rows.size(); }
    void First() { m_row = 0; }
    void Next() { ++m_row; }
    int RecordCount() const { return int(m_rows.size()); }
    const QStringList &FieldNames() const { return m_names; }

    // The current row's value as text; a null is the empty text, a date
    // "dd.mm.yyyy". An unknown name raises EDatabaseError.
    QString AsString(const QString &Name) const;
    // Non-zero numbers and "true"/"yes" are true; null and the rest false.
    bool AsBoolean(const QString &Name) const;

private:
    int fieldIndex(const QString &Name) const;

    TOdbcConnection &m_connection;
    QStringList m_names;
    QList<QList<QVariant>> m_rows; // a null QVariant for an SQL null
    qsizetype m_row = 0;
    bool m_active = false;
};

} // namespace xp::odbc
