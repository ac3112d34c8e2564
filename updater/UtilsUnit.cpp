#include "UtilsUnit.h"

#include "Format.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"

#include <exception>

namespace {

bool isPlainNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$';
}

// The names of a ", "-separated list, the last part only when not empty.
QStringList splitNameList(const QString &List)
{
    QStringList names;
    QString rest = List;
    qsizetype at = rest.indexOf(QStringLiteral(", "));
    while (at >= 0) {
        names << rest.left(at);
        rest = rest.mid(at + 2);
        at = rest.indexOf(QStringLiteral(", "));
    }
    if (!rest.isEmpty())
        names << rest;
    return names;
}

} // namespace

QString QuoteSqlName(const QString &Name)
{
    if (Name.isEmpty())
        return Name;
    static const QStringList reserved{QStringLiteral("default"), QStringLiteral("from"), QStringLiteral("group"),
                                      QStringLiteral("order"),   QStringLiteral("result"), QStringLiteral("to"),
                                      QStringLiteral("user"),    QStringLiteral("when")};
    bool plain = !reserved.contains(Name);
    if (plain) {
        const QChar first = Name.at(0);
        plain = first == u'_' || (first >= u'a' && first <= u'z');
        for (QChar c : Name)
            plain = plain && isPlainNameChar(c);
    }
    if (plain)
        return Name;
    // An inner quote left single would end the identifier early.
    QString inner = Name;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QString QuoteNameInText(const QString &Text, const QString &Name)
{
    if (Name.isEmpty())
        return Text;
    QString result = Text;
    result.replace(Name, QuoteSqlName(Name));
    return result;
}

QString QuoteNameListInText(const QString &List, const QString &Text)
{
    QString result = Text;
    for (const QString &name : splitNameList(List))
        result = QuoteNameInText(result, name);
    return result;
}

QString QuoteParenNameList(const QString &Text)
{
    const QString list = Text.size() <= 2 ? QString() : Text.mid(1, Text.size() - 2);
    return QuoteNameListInText(list, Text);
}

bool LooksLikeUtf8(const QString &Text)
{
    const QByteArray bytes = Text.toUtf8();
    int good = 0;
    int bad = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
        const auto b = quint8(bytes.at(i));
        if (b < 0xC0 || b > 0xDF)
            continue;
        const auto next = quint8(bytes.at(i + 1));
        if (next >= 0x80 && next <= 0xBF)
            ++good;
        else
            ++bad;
    }
    return good > bad;
}

QString ExceptionText(const std::exception &Error)
{
    if (const auto *e = dynamic_cast<const Exception *>(&Error))
        return e->message();
    return QString::fromUtf8(Error.what());
}

TqdmException::TqdmException(const std::exception &Inner, const QString &Context_)
    : Exception(ExceptionText(Inner)), Context(Context_)
{
    if (const auto *e = dynamic_cast<const Exception *>(&Inner))
        InnerException.reset(e->clone());
    else
        InnerException = std::make_shared<Exception>(ExceptionText(Inner));
    if (const auto *q = dynamic_cast<const TqdmException *>(&Inner)) {
        Trail[0] = q->Context;
        int n = q->TrailCount;
        int skip = 0;
        // Full: the oldest contexts of the inner trail (just before its
        // message) give way; the message stays last.
        if (n + 1 > TrailSize)
            skip = n + 1 - TrailSize;
        int to = 1;
        for (int i = 0; i < n - 1 - skip; ++i)
            Trail[to++] = q->Trail[i];
        if (n > 0)
            Trail[to++] = q->Trail[n - 1];
        TrailCount = to;
    } else {
        Trail[0] = ExceptionText(Inner);
        TrailCount = 1;
    }
}

void TqdmException::WriteTrail(const std::function<void(const QString &)> &Writer) const
{
    Writer(u'*' + Context + u' ' + message());
    for (int i = TrailCount - 1; i >= 0; --i)
        Writer(QString(i, u'.') + Trail[i]);
}

std::unique_ptr<TqdmConnection> OpenConnection(const QString &Host, quint16 Port, const QString &Database,
                                               const QString &Label, qint32 TimeOut)
{
    auto connection = std::make_unique<TqdmConnection>();
    try {
        connection->NewService = true;
        connection->SetRemoteHost(Host);
        connection->SetRemotePort(Port);
        connection->Database = Database;
        connection->ClientRunMode = rmClientUpdater;
        connection->ConnectionTag = QStringLiteral("UPDATER");
        connection->SetTimeOut(150);
        try {
            connection->SetConnected(true);
        } catch (...) {
            const std::exception_ptr first = std::current_exception();
            connection->NewService = false;
            connection->SetConnected(true);
            // Without the new service the client opens nothing and says
            // nothing: a closed connection is the first failure still.
            if (!connection->Connected())
                std::rethrow_exception(first);
        }
        connection->SetTimeOut(TimeOut > 0 ? TimeOut : 60);
    } catch (const std::exception &e) {
        connection.reset();
        throw TqdmException(e, xp::format(QStringLiteral("OpenConnection(%s - %s:%d, %s)"),
                                          {Label, Host, int(Port), Database}));
    }
    connection->Identify();
    return connection;
}

std::unique_ptr<TqdmConnection> SetupConnection(const QString &Host, quint16 Port, const QString &Database,
                                                const QString &Label, qint32 TimeOut)
{
    try {
        return OpenConnection(Host, Port, Database, Label, TimeOut);
    } catch (const std::exception &e) {
        throw Exception(QStringLiteral("[SetupConnection] ") + Host + u':' + QString::number(Port) + u'/' + Database
                        + QStringLiteral(" Ошибка: ") + ExceptionText(e));
    }
}

std::unique_ptr<TqdmQuery> OpenQuery(TqdmConnection *Connection, const QString &SQL)
{
    auto query = std::make_unique<TqdmQuery>();
    try {
        query->SetConnection(Connection);
        query->SetSQL(SQL);
        query->Open();
    } catch (const std::exception &e) {
        query.reset();
        throw TqdmException(e, QStringLiteral("[OpenQuery]"));
    }
    return query;
}

std::unique_ptr<TqdmTable> OpenTable(TqdmConnection *Connection, const QString &TableName, const QString &KeyField)
{
    auto table = std::make_unique<TqdmTable>();
    try {
        table->SetConnection(Connection);
        table->SetTableName(TableName);
        table->KeyField = KeyField;
        table->Open();
    } catch (const std::exception &e) {
        table.reset();
        throw TqdmException(e, QStringLiteral("[OpenTable]"));
    }
    return table;
}

int TVariables::IndexOf(const QString &Name) const
{
    const QString wanted = Name.toUpper();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].first.toUpper() == wanted)
            return int(i);
    }
    return -1;
}

QString TVariables::GetValue(const QString &Name) const
{
    const int i = IndexOf(Name);
    return i < 0 ? QString() : m_items[std::size_t(i)].second;
}

void TVariables::SetValue(const QString &Name, const QString &Value)
{
    const int i = IndexOf(Name);
    if (i >= 0)
        m_items[std::size_t(i)].second = Value;
    else
        m_items.emplace_back(Name, Value);
}

void TVariables::ReplaceVariable(int Index, QString &Text) const
{
    if (Index < 0 || Index >= Count())
        return;
    const auto &[name, value] = m_items[std::size_t(Index)];
    const QString placeholder = u'{' + name + u'}';
    // Searching on after the inserted value ends even for a value holding
    // its own placeholder.
    qsizetype at = Text.indexOf(placeholder);
    while (at >= 0) {
        Text.replace(at, placeholder.size(), value);
        at = Text.indexOf(placeholder, at + value.size());
    }
}

void TVariables::ReplaceVariables(QString &Text) const
{
    for (int i = 0; i < Count(); ++i)
        ReplaceVariable(i, Text);
}

void TVariables::Substitute(QString &Target, const QString &Source) const
{
    Target = Source;
    ReplaceVariables(Target);
}

int TCommands::find(const QString &Name) const
{
    const QString wanted = Name.toUpper();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].first.toUpper() == wanted)
            return int(i);
    }
    return -1;
}

void TCommands::AddCommand(const QString &Name, TCommandHandler Handler)
{
    const int i = find(Name);
    if (i >= 0)
        m_items[std::size_t(i)].second = std::move(Handler);
    else
        m_items.emplace_back(Name, std::move(Handler));
}

void TCommands::ProcessCommand(const QString &Name, const QString &P1, const QString &P2, const QString &P3)
{
    const int i = find(Name);
    if (i < 0 || !m_items[std::size_t(i)].second)
        return;
    try {
        m_items[std::size_t(i)].second(P1, P2, P3);
    } catch (const std::exception &e) {
        throw TqdmException(e, xp::format(QStringLiteral("ProcessCommand(%s,%s,%s)"), {P1, P2, P3}));
    }
}
