/*
 * Runs an SQL text through ODBC and keeps the whole result in memory. The connection owns the
 * environment and connection handles; the query opens it on demand, executes, copies column names
 * and rows, and frees its statement before returning. Field reads then work on that copy by column
 * name and need no further driver calls. Failed ODBC calls that go through check become exceptions
 * carrying the driver's message and SQLSTATE.
 */
#include "OdbcReader.h"

#include <QDate>

#include <sql.h>
#include <sqlext.h>

namespace xp::odbc {

namespace {

// The first diagnostic record of the handle as the exception to raise.
[[noreturn]] void raiseDiagnostics(SQLSMALLINT Type, SQLHANDLE Handle, const QString &Context)
{
    // SQLSTATE is five characters plus the terminator. A message longer than the text buffer is
    // cut, which still counts as success.
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLCHAR text[1024] = {0};
    SQLSMALLINT length = 0;
    QString sqlState;
    QString message;
    if (Handle && SQL_SUCCEEDED(SQLGetDiagRec(Type, Handle, 1, state, &native, text, sizeof text, &length))) {
        sqlState = QString::fromLatin1(reinterpret_cast<const char *>(state));
        message = QString::fromUtf8(reinterpret_cast<const char *>(text));
    }
    // Without a handle, a record or a text, the caller's context is the message, so the exception
    // is never blank.
    if (message.isEmpty())
        message = Context;
    throw EOdbcError(message, sqlState);
}

// Success with info passes as success. SQL_NO_DATA does not, so loops that expect it must test for
// it before calling this. Type and Handle name the handle that holds the diagnostics, which for a
// failed allocation is the parent.
void check(SQLRETURN Result, SQLSMALLINT Type, SQLHANDLE Handle, const QString &Context)
{
    if (!SQL_SUCCEEDED(Result))
        raiseDiagnostics(Type, Handle, Context);
}

// Covers both the ODBC 2 and ODBC 3 codes, since a driver may report either. Pure time columns are
// not included and are read as text.
bool isDateType(SQLSMALLINT Type)
{
    return Type == SQL_TYPE_DATE || Type == SQL_DATE || Type == SQL_TYPE_TIMESTAMP || Type == SQL_TIMESTAMP;
}

// One column of the current row: text, or a date for the date types.
QVariant readCell(SQLHSTMT Stmt, SQLUSMALLINT Column, SQLSMALLINT Type)
{
    if (isDateType(Type)) {
        // Dates and timestamps are both fetched as a timestamp, so one structure serves them. The
        // time of day is dropped: 5 March 14:30 becomes 5 March.
        SQL_TIMESTAMP_STRUCT ts{};
        SQLLEN indicator = 0;
        check(SQLGetData(Stmt, Column, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &indicator), SQL_HANDLE_STMT, Stmt,
              QStringLiteral("SQLGetData"));
        // For NULL the driver sets only the indicator, so it must be checked before ts is used.
        // The empty QVariant marks the cell as null.
        if (indicator == SQL_NULL_DATA)
            return {};
        return QDate(ts.year, ts.month, ts.day);
    }
    QByteArray value;
    char buffer[4096];
    // Long text arrives in pieces of at most 4095 bytes plus a terminator, and the indicator gives
    // what was left before each call. For 10000 bytes it reads 10000, 5905 and 1810, and 4095,
    // 4095 and 1810 bytes are appended.
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN r = SQLGetData(Stmt, Column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
        if (r == SQL_NO_DATA)
            break;
        check(r, SQL_HANDLE_STMT, Stmt, QStringLiteral("SQLGetData"));
        if (indicator == SQL_NULL_DATA)
            return {};
        // An unknown total or one that does not fit means the buffer was filled; its last byte is
        // the terminator and must not be appended.
        const qsizetype got = (indicator == SQL_NO_TOTAL || indicator >= SQLLEN(sizeof buffer))
                                  ? qsizetype(sizeof buffer - 1)
                                  : qsizetype(indicator);
        value.append(buffer, got);
        if (r == SQL_SUCCESS)
            break;
    }
    // Decoded only once complete, because a multi-byte character can be split between two pieces.
    return QString::fromUtf8(value);
}

} // namespace

TOdbcConnection::~TOdbcConnection()
{
    Close();
}

// With DatabaseName "Sales" and Driver "X" this gives "DSN=Sales;DRIVER={X};". ODBC goes by
// whichever of the two keywords comes first, so the data source name wins. The braces allow
// special characters in a driver name.
QString TOdbcConnection::ConnectionString() const
{
    QString s;
    if (!DatabaseName.isEmpty())
        s += QStringLiteral("DSN=") + DatabaseName + u';';
    if (!Driver.isEmpty())
        s += QStringLiteral("DRIVER={") + Driver + QStringLiteral("};");
    return s;
}

void TOdbcConnection::Open()
{
    // An open connection is left as it is, so a changed DatabaseName or Driver takes effect only
    // after Close.
    if (m_dbc)
        return;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        throw EOdbcError(QStringLiteral("Не удалось подготовить диспетчер драйверов ODBC"), QString());
    // The version must be set before a connection handle is allocated from this environment. The
    // number itself travels in the pointer argument.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        throw EOdbcError(QStringLiteral("Не удалось подготовить соединение ODBC"), QString());
    }
    // Kept in a variable so the bytes stay valid during the connect call. No prompting is allowed
    // there, so incomplete details fail instead of opening a dialog.
    const QByteArray text = ConnectionString().toUtf8();
    const SQLRETURN r = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR *>(const_cast<char *>(text.constData())),
                                         SQLSMALLINT(text.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(r)) {
        // The diagnostics belong to dbc and must be read before it is freed. The throw is
        // therefore caught here, both handles are released, and the same exception goes on.
        try {
            raiseDiagnostics(SQL_HANDLE_DBC, dbc, QStringLiteral("SQLDriverConnect"));
        } catch (...) {
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            SQLFreeHandle(SQL_HANDLE_ENV, env);
            throw;
        }
    }
    // Stored only after a successful connect, so a failed Open leaves the object closed and can be
    // tried again.
    m_env = env;
    m_dbc = dbc;
}

// Releases in the reverse order of Open: disconnect, connection, environment. Clearing the members
// makes a second call harmless and lets Open connect again.
void TOdbcConnection::Close()
{
    if (m_dbc) {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        m_dbc = nullptr;
    }
    if (m_env) {
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
        m_env = nullptr;
    }
}

void TOdbcQuery::Open()
{
    // The old result goes first, so if anything below throws, the query is left closed and empty.
    Close();
    if (!m_connection.Connected())
        m_connection.Open();
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    check(SQLAllocHandle(SQL_HANDLE_STMT, m_connection.Handle(), &stmt), SQL_HANDLE_DBC, m_connection.Handle(),
          QStringLiteral("SQLAllocHandle"));
    // Frees the statement on return and on any exception below. It is created only after the
    // allocation was checked, so it holds a real handle.
    struct Guard {
        SQLHSTMT h;
        ~Guard() { SQLFreeHandle(SQL_HANDLE_STMT, h); }
    } guard{stmt};
    const QByteArray text = SQL.toUtf8();
    check(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR *>(const_cast<char *>(text.constData())), SQLINTEGER(text.size())),
          SQL_HANDLE_STMT, stmt, QStringLiteral("SQLExecDirect"));
    SQLSMALLINT columns = 0;
    check(SQLNumResultCols(stmt, &columns), SQL_HANDLE_STMT, stmt, QStringLiteral("SQLNumResultCols"));
    QStringList names;
    QList<SQLSMALLINT> types;
    // ODBC counts columns from 1, the lists from 0, hence c - 1 when the type is looked up later.
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c) {
        SQLCHAR name[512] = {0};
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        check(SQLDescribeCol(stmt, c, name, sizeof name, &nameLength, &type, &size, &digits, &nullable), SQL_HANDLE_STMT,
              stmt, QStringLiteral("SQLDescribeCol"));
        names << QString::fromUtf8(reinterpret_cast<const char *>(name));
        types << type;
    }
    QList<QList<QVariant>> rows;
    for (;;) {
        const SQLRETURN r = SQLFetch(stmt);
        if (r == SQL_NO_DATA)
            break;
        check(r, SQL_HANDLE_STMT, stmt, QStringLiteral("SQLFetch"));
        QList<QVariant> row;
        row.reserve(columns);
        // Cells are read from left to right, since many drivers let SQLGetData move only forward
        // within a row.
        for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c)
            row << readCell(stmt, c, types.at(c - 1));
        rows << row;
    }
    // Published only after the last row was fetched, so a failure midway never shows a partial
    // result.
    m_names = names;
    m_rows = rows;
    m_row = 0;
    m_active = true;
}

void TOdbcQuery::Close()
{
    m_names.clear();
    m_rows.clear();
    m_row = 0;
    m_active = false;
}

// Names match regardless of case, and the first match wins if the result repeats one. A closed
// query has no names, so any lookup throws.
int TOdbcQuery::fieldIndex(const QString &Name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names.at(i).compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    throw EDatabaseError(QStringLiteral("Поле \"%1\" не найдено").arg(Name));
}

QString TOdbcQuery::AsString(const QString &Name) const
{
    // Looked up before the end check, so a wrong name throws even when the result has no rows.
    const int i = fieldIndex(Name);
    if (Eof())
        return {};
    const QVariant &v = m_rows.at(m_row).at(i);
    if (v.isNull())
        return {};
    // Dates get a fixed day.month.year form, independent of the system locale.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    return v.toString();
}

bool TOdbcQuery::AsBoolean(const QString &Name) const
{
    // A number decides first: "0" and "0.0" are false, "1" and "-1" true. Otherwise only "true"
    // and "yes" count, so NULL, the end of the rows and other text give false.
    const QString text = AsString(Name).trimmed();
    bool number = false;
    const double value = text.toDouble(&number);
    if (number)
        return value != 0;
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
           || text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

} // namespace xp::odbc
