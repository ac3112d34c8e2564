#include "CommandHandler.h"

#include "DataServer.h"
#include "ServiceLog.h"
#include "Variants.h"

#include <limits>

namespace xp::ds {

namespace {

bool asciiEqualNoCase(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= 'A' && x <= 'Z')
            x = char16_t(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = char16_t(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

bool isAbsent(const QVariant &v)
{
    return !v.isValid() || xp::varIsNull(v);
}

[[noreturn]] void wrongKind(const QString &name)
{
    throwParameter(QStringLiteral("%1 has the wrong type").arg(name));
}

} // namespace

bool RequestData::has(const QString &name) const
{
    for (const auto &v : vars)
        if (v.first == name)
            return true;
    return false;
}

QVariant RequestData::var(const QString &name) const
{
    for (const auto &v : vars)
        if (v.first == name)
            return v.second;
    return QVariant();
}

int RequestData::columnIndex(const QString &name) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == name)
            return int(i);
    for (size_t i = 0; i < columns.size(); ++i)
        if (asciiEqualNoCase(columns[i].name, name))
            return int(i);
    return -1;
}

CommandError::CommandError(qint32 code, const QString &message)
    : std::runtime_error(message.toStdString()), m_code(code), m_message(message)
{
}

void throwParameter(const QString &text)
{
    QString msg = QStringLiteral("Invalid input parameters");
    if (!text.isEmpty())
        msg += QStringLiteral(": ") + text;
    throw CommandError(TResultCode::Parameter, msg + QLatin1Char('.'));
}

void throwFileNotFound(const QString &path)
{
    throw CommandError(TResultCode::FileNotFound, QStringLiteral("File not found: %1").arg(path));
}

// Request

Request::Request(const TPacketStruct &header, const RequestData &data, Session &session, DataServer &server)
    : m_header(header), m_data(data), m_session(session), m_server(server)
{
}

const ServerConfig &Request::config() const
{
    return m_server.config();
}

void Request::log(const QString &text) const
{
    m_server.log().line(QStringLiteral("[%1] %2").arg(m_session.clientId()).arg(text));
}

QString Request::text(const QString &name, const QString &def) const
{
    const QVariant v = var(name);
    if (isAbsent(v))
        return def;
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return v.toString();
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        wrongKind(name);
    }
}

qint64 Request::int64(const QString &name, qint64 def) const
{
    const QVariant v = var(name);
    if (isAbsent(v))
        return def;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (d >= -9.2e18 && d <= 9.2e18)
            return qint64(d);
        wrongKind(name);
    }
    case QMetaType::QString: {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            wrongKind(name);
        return n;
    }
    default:
        wrongKind(name);
    }
}

qint32 Request::int32(const QString &name, qint32 def) const
{
    const qint64 n = int64(name, def);
    if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        throwParameter(QStringLiteral("%1 is out of range").arg(name));
    return qint32(n);
}

bool Request::boolean(const QString &name, bool def) const
{
    const QVariant v = var(name);
    if (isAbsent(v))
        return def;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toLongLong() != 0;
    default:
        wrongKind(name);
    }
}

QByteArray Request::bytes(const QString &name) const
{
    const QVariant v = var(name);
    if (isAbsent(v))
        return QByteArray();
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    if (v.typeId() == QMetaType::QString)
        return v.toString().toUtf8();
    wrongKind(name);
}

QString Request::requiredText(const QString &name) const
{
    const QString t = text(name);
    if (t.isEmpty())
        throwParameter(QStringLiteral("%1 is missing").arg(name));
    return t;
}

QVariant Request::value(int row, const QString &column) const
{
    const int c = m_data.columnIndex(column);
    if (c < 0 || row < 0 || size_t(row) >= m_data.rows.size())
        return QVariant();
    const auto &r = m_data.rows[size_t(row)];
    return size_t(c) < r.size() ? r[size_t(c)] : QVariant();
}

// Answer

void Answer::setError(qint32 code, const QString &message)
{
    m_resultCode = code;
    m_errorMessage = message;
}

void Answer::setVar(const QString &name, const QVariant &value)
{
    for (auto &v : m_vars)
        if (v.first == name) {
            v.second = value;
            return;
        }
    m_vars.emplace_back(name, value);
}

int Answer::addColumn(const QString &name, ElementType type, qint32 size)
{
    m_columns.push_back(Column{name, type, size});
    for (auto &r : m_rows)
        r.resize(m_columns.size(), xp::varNull());
    return int(m_columns.size() - 1);
}

void Answer::addRow(std::vector<QVariant> values)
{
    values.resize(m_columns.size(), xp::varNull());
    m_rows.push_back(std::move(values));
}

void Answer::setPayload(QByteArray payload, std::optional<quint32> crc)
{
    m_payload = std::move(payload);
    m_payloadCRC = crc;
    m_hasPayload = true;
    m_vars.clear();
    m_columns.clear();
    m_rows.clear();
}

void Answer::clear()
{
    *this = Answer();
}

// CommandRegistry

void CommandRegistry::registerHandler(qint32 messageType, qint32 code, CommandHandler handler, unsigned flags)
{
    m_entries[{messageType, code}] = Entry{std::move(handler), flags};
}

const CommandRegistry::Entry *CommandRegistry::find(qint32 messageType, qint32 code) const
{
    auto it = m_entries.find({messageType, code});
    return it == m_entries.end() ? nullptr : &it->second;
}

QString commandName(qint32 messageType, qint32 code)
{
    if (messageType == qint32(TMessageType::Test))
        return code == qint32Of(TCommandCode::Test) ? QStringLiteral("Test") : QStringLiteral("test %1").arg(code);
    static const std::map<qint32, const char *> names = {
        {1, "Identify"},          {2, "Databases"},       {3, "Connect"},          {4, "Disconnect"},
        {5, "Query"},             {6, "Exec"},            {7, "Clients"},          {8, "ClientLocks"},
        {9, "AddLock"},           {10, "RemoveLock"},     {11, "DisconnectClient"}, {12, "DirectoryListing"},
        {13, "GetFile"},          {14, "SetFile"},        {15, "RemoveFile"},      {16, "ClearLocks"},
        {17, "RemoveDirectory"},  {18, "Table"},          {19, "TableInsertUpdate"}, {20, "TableDelete"},
        {21, "Message"},          {23, "SetUpdateInfo"},  {24, "GetUpdate"},       {25, "CreateBackup"},
        {26, "GetBackupSchedule"}, {27, "SetBackupSchedule"}, {28, "GetDatabaseInfo"}, {30, "CopyFile"},
        {32, "UpdateClient"},     {33, "GetFilePart"},    {34, "GetFileInfo"},     {37, "StartFile"},
        {38, "FilePart"},         {56, "ClientInfo"},     {58, "ServerLog"},       {59, "UserName"},
        {60, "OptionRead"},       {61, "ServerRun"},      {62, "VersionInfo"},     {63, "Login"},
    };
    const auto it = names.find(code);
    return it == names.end() ? QStringLiteral("command %1").arg(code) : QString::fromLatin1(it->second);
}

} // namespace xp::ds
