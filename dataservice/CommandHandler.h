#pragma once

#include "Protocol.h"
#include "ProtocolCodes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <typeindex>
#include <utility>
#include <vector>

// The plug-in surface of the data service: every command is one handler
// registered for (message type, command code). A handler reads its Request,
// fills its Answer, or throws CommandError; the core frames and sends the
// answer, so handlers never touch the socket.

namespace xp::ds {

struct ServerConfig;
class Session;
class DataServer;

// Column types of a row set, as "DataStruct" numbers them.
enum class ElementType : qint32 {
    Unknown = 0,
    Float = 1,
    String = 2,
    Binary = 3,
    Boolean = 4,
    DateTime = 5,
    Int32 = 6,
    Int64 = 7,
};

struct Column
{
    QString name;
    ElementType type = ElementType::String;
    // Strings: the declared length, -1 for unlimited text. Ignored otherwise.
    qint32 size = -1;
};

// One decoded payload. Values are QVariant:
//   int32 -> int, int64 -> qlonglong, double -> double, bool -> bool,
//   string -> QString, binary -> QByteArray, datetime -> QDateTime (the
//   wall-clock fields as sent, never shifted by a time zone), null -> xp::varNull().
// A variable that was not sent is an invalid QVariant.
struct RequestData
{
    std::vector<std::pair<QString, QVariant>> vars;
    std::vector<Column> columns;
    std::vector<std::vector<QVariant>> rows; // each row has columns.size() values

    // Variables: exact name match, first wins (as the client writes them).
    bool has(const QString &name) const;
    QVariant var(const QString &name) const;
    // Columns: exact name first, then ASCII case-insensitive; -1 when absent.
    int columnIndex(const QString &name) const;
};

// A failure a handler reports; the core answers with code and ErrorMessage.
class CommandError : public std::runtime_error
{
public:
    CommandError(qint32 code, const QString &message);
    CommandError(TResultCode code, const QString &message) : CommandError(qint32Of(code), message) {}
    qint32 code() const { return m_code; }
    const QString &message() const { return m_message; }

private:
    qint32 m_code;
    QString m_message;
};

// Shorthands for the common failures.
[[noreturn]] void throwParameter(const QString &text);  // 303 "Invalid input parameters: <text>."
[[noreturn]] void throwFileNotFound(const QString &path); // 602

class Request
{
public:
    Request(const TPacketStruct &header, const RequestData &data, Session &session, DataServer &server);

    const TPacketStruct &header() const { return m_header; }
    qint32 messageType() const { return m_header.MessageType; }
    qint32 code() const { return m_header.CommandCode; }
    const RequestData &data() const { return m_data; }

    bool has(const QString &name) const { return m_data.has(name); }
    QVariant var(const QString &name) const { return m_data.var(name); }
    // Typed reads; a missing or null variable gives the default, a value of
    // the wrong kind throws CommandError 303 naming the variable.
    QString text(const QString &name, const QString &def = QString()) const;
    qint64 int64(const QString &name, qint64 def = 0) const;
    qint32 int32(const QString &name, qint32 def = 0) const;
    bool boolean(const QString &name, bool def = false) const;
    QByteArray bytes(const QString &name) const;
    // A text that must be there and not be empty (303 otherwise).
    QString requiredText(const QString &name) const;

    const std::vector<Column> &columns() const { return m_data.columns; }
    const std::vector<std::vector<QVariant>> &rows() const { return m_data.rows; }
    // Value of a named column in a row; invalid QVariant when the column is absent.
    QVariant value(int row, const QString &column) const;

    Session &session() const { return m_session; }
    DataServer &server() const { return m_server; }
    const ServerConfig &config() const;
    // One line to the service's own log (never pass secrets).
    void log(const QString &text) const;

private:
    const TPacketStruct &m_header;
    const RequestData &m_data;
    Session &m_session;
    DataServer &m_server;
};

// What the core sends back. Either structured (variables and a row set) or
// a ready payload. An answer with nothing in it goes out with an empty payload.
class Answer
{
public:
    void setError(qint32 code, const QString &message);
    void setError(TResultCode code, const QString &message) { setError(qint32Of(code), message); }
    qint32 resultCode() const { return m_resultCode; }
    const QString &errorMessage() const { return m_errorMessage; }

    // Variables; QVariant types as in RequestData (qlonglong -> int64,
    // int -> int32, QByteArray -> binary, QDateTime -> datetime). A null or
    // invalid value is left out, as the client does.
    void setVar(const QString &name, const QVariant &value);
    const std::vector<std::pair<QString, QVariant>> &vars() const { return m_vars; }

    // Row set. Declaring a column opens the row set even without rows, so
    // the client sees the columns ("no rows" differs from "no row set").
    int addColumn(const QString &name, ElementType type, qint32 size = -1);
    void addRow(std::vector<QVariant> values); // one value per column; null: xp::varNull()
    bool hasRowSet() const { return !m_columns.empty(); }
    const std::vector<Column> &columns() const { return m_columns; }
    const std::vector<std::vector<QVariant>> &rows() const { return m_rows; }

    // A complete BSON payload built elsewhere (the SQL fast path); replaces
    // variables and rows. ErrorMessage is not added to it. crc: its CRC-32
    // when the builder made it already.
    void setPayload(QByteArray payload, std::optional<quint32> crc = std::nullopt);
    bool hasPayload() const { return m_hasPayload; }
    const QByteArray &payload() const { return m_payload; }
    QByteArray takePayload() { return std::move(m_payload); }
    std::optional<quint32> payloadCRC() const { return m_payloadCRC; }

    void clear();

private:
    qint32 m_resultCode = qint32Of(TResultCode::Ok);
    QString m_errorMessage;
    std::vector<std::pair<QString, QVariant>> m_vars;
    std::vector<Column> m_columns;
    std::vector<std::vector<QVariant>> m_rows;
    QByteArray m_payload;
    std::optional<quint32> m_payloadCRC;
    bool m_hasPayload = false;
};

using CommandHandler = std::function<void(Request &, Answer &)>;

enum HandlerFlag : unsigned {
    NoFlags = 0,
    // Answers 503 "No database connection." until the client has opened a database.
    NeedsDatabase = 1u << 0,
    // Served before a login also when the service checks logins (feature
    // bit 0): what a client needs to reach the login. Everything else is
    // refused until the session has logged in.
    BeforeLogin = 1u << 1,
};

// A readable name of a request for the service's log ("Query", "Login" ...).
QString commandName(qint32 messageType, qint32 code);

// Handlers by (message type, command code). Filled before the server starts
// and read-only afterwards, so lookups need no lock. Handlers of different
// sessions run at the same time: shared state they keep must lock itself.
class CommandRegistry
{
public:
    struct Entry
    {
        CommandHandler handler;
        unsigned flags = NoFlags;
    };

    // A second registration for the same key replaces the first.
    void registerHandler(qint32 messageType, qint32 code, CommandHandler handler, unsigned flags = NoFlags);
    void registerHandler(TMessageType messageType, qint32 code, CommandHandler handler, unsigned flags = NoFlags)
    {
        registerHandler(qint32(messageType), code, std::move(handler), flags);
    }
    void registerHandler(TMessageType messageType, TCommandCode code, CommandHandler handler, unsigned flags = NoFlags)
    {
        registerHandler(qint32(messageType), qint32Of(code), std::move(handler), flags);
    }
    const Entry *find(qint32 messageType, qint32 code) const;
    bool contains(qint32 messageType, qint32 code) const { return find(messageType, code) != nullptr; }

private:
    std::map<std::pair<qint32, qint32>, Entry> m_entries;
};

// Per-session state that a command module keeps (unfinished uploads, say).
// Made on first use by Session::extension<T>() and destroyed, on the
// session's thread, when the session ends.
class SessionExtension
{
public:
    virtual ~SessionExtension() = default;
};

} // namespace xp::ds
