#pragma once

#include "CommandHandler.h"
#include "Protocol.h"
#include "QStringPrintTo.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>
#include <ostream>
#include <utility>
#include <vector>


namespace xp::ds::testing {

// One packet as it came off the wire.
struct Reply
{
    TPacketStruct header;
    QByteArray payload;
    bool headerCRCValid = false;
    bool payloadCRCValid = false;
    RequestData data; // decoded payload (vars, columns, rows)

    qint32 code() const { return header.ResultCode; }
    QString error() const { return data.var(QStringLiteral("ErrorMessage")).toString(); }
    QVariant var(const QString &name) const { return data.var(name); }
    // Value of a column in a row; invalid when absent.
    QVariant field(const QString &column, int row = 0) const;
    int rowCount() const { return int(data.rows.size()); }
    const Column *column(const QString &name) const;
};

using Vars = std::vector<std::pair<QString, QVariant>>;

// A request row set: columns and rows, as the client's command classes add them.
struct Rows
{
    std::vector<Column> columns;
    std::vector<std::vector<QVariant>> rows;
    // Column names name the row elements; they are declared in "DataStruct"
    // only with declare (the client library never declares them).
    bool declare = false;
};

// A deliberately small, blocking client of the raw protocol for the tests:
// requests are built with the client library's BSON classes, so the
// service's writer and reader are checked against independent code.
class RawClient
{
public:
    RawClient() = default;
    ~RawClient();
    RawClient(RawClient &&other) noexcept;
    RawClient &operator=(RawClient &&other) noexcept;
    RawClient(const RawClient &) = delete;
    RawClient &operator=(const RawClient &) = delete;

    bool connectTo(quint16 port);
    void close();
    bool isOpen() const { return m_fd >= 0; }

    static QByteArray encode(const Vars &vars, const Rows &rows = {});
    // A complete frame with correct CRCs.
    static QByteArray frame(qint32 messageType, qint32 code, qint32 sequence, const QByteArray &payload,
                            qint32 variant = 1, qint32 version = 1, qint32 format = 0);

    // Sends one request and waits for its answer (server messages that come
    // first are kept for nextMessage). Fails the test on a time-out.
    Reply call(qint32 code, const Vars &vars = {}, const Rows &rows = {}, qint32 messageType = 2);
    // Identify and Connect in one go; returns the client id.
    qint64 identifyAndConnect(const QString &database, const QString &clientName = QStringLiteral("test"));
    // Login (mode 0: the stored password form; -1: a domain account); the
    // answer's UserID, 0 when refused.
    qint32 login(qint32 mode, const QString &login, const QString &password);
    // The fixtures' domain account (testing/FixtureLogin.h).
    qint32 loginAsFixture();

    bool sendRaw(const QByteArray &bytes);
    // The next packet of any kind; nullopt on time-out or when the socket closed.
    std::optional<Reply> readPacket(int timeoutMs = 10000);
    // A server message received earlier or within the time.
    std::optional<Reply> nextMessage(int timeoutMs = 5000);
    // True when the service closes the socket within the time.
    bool waitClosed(int timeoutMs = 5000);
    // Every byte that comes until the service closes the socket; nullopt
    // when it does not close it within the time.
    std::optional<QByteArray> readUntilClosed(int timeoutMs = 5000);

    qint32 lastSequence() const { return m_sequence; }
    // Reads at most piece bytes at a time with a pause before each read, as
    // a busy program would (0: as fast as they come).
    void readSlowly(qint64 piece, int pauseMs)
    {
        m_piece = piece;
        m_pauseMs = pauseMs;
    }

private:
    bool readExact(char *dest, qint64 n, int timeoutMs);

    int m_fd = -1;
    qint32 m_sequence = 0;
    qint64 m_piece = 0;
    int m_pauseMs = 0;
    std::vector<Reply> m_messages;
};

} // namespace xp::ds::testing
