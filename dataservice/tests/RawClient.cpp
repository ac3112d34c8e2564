/*
 * Speaks the service's packet protocol over a bare loopback socket, so that tests control and see
 * the exact bytes. A request runs through encode for the BSON payload, frame for the header and
 * sendRaw; an answer comes back through readExact and readPacket into a Reply. call joins both
 * ways, matching answers by sequence number and setting aside unasked Message packets in
 * m_messages, which nextMessage empties before it reads the socket. connectTo must come first,
 * then identifyAndConnect, then a login. Nothing is locked, so two threads must not use one client
 * at once.
 */
#include "RawClient.h"

#include "BSON.h"
#include "CRC32.h"
#include "DateUtils.h"
#include "FixtureLogin.h"
#include "RequestDecoder.h"
#include "Streams.h"
#include "Variants.h"

#include <QDateTime>

#include <arpa/inet.h>
#include <cerrno>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace xp::ds::testing {

namespace {

// Taken from the steady clock, so a change of the system time cannot stretch or cut a deadline.
// Only differences between two readings mean anything.
qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The QVariant's type picks the BSON kind, so a test must pass the exact type the service expects:
// an int and a qlonglong give different items. Types not listed go as text, so an unsigned 5 is
// sent as the string "5".
std::unique_ptr<TBSONItem> itemOf(const QVariant &v)
{
    if (!v.isValid() || xp::varIsNull(v))
        return std::make_unique<TBSONItem>(quint8(0x0A));
    switch (v.typeId()) {
    case QMetaType::Int:
        return std::make_unique<TBSONIntItem>(v.toInt());
    case QMetaType::LongLong:
        return std::make_unique<TBSONInt64Item>(v.toLongLong());
    case QMetaType::Double:
        return std::make_unique<TBSONDoubleItem>(v.toDouble());
    case QMetaType::Bool:
        return std::make_unique<TBSONBooleanItem>(v.toBool());
    case QMetaType::QByteArray:
        return std::make_unique<TBSONBinaryItem>(v.toByteArray());
    case QMetaType::QDateTime:
        return std::make_unique<TBSONDatetimeItem>(v.toDateTime());
    default:
        return std::make_unique<TBSONStringItem>(v.toString());
    }
}

} // namespace

// An unknown column or a row out of range gives an invalid QVariant, which converts to 0 or an
// empty string, so a test fails on the comparison instead of crashing.
QVariant Reply::field(const QString &column, int row) const
{
    const int c = data.columnIndex(column);
    if (c < 0 || row < 0 || row >= rowCount())
        return QVariant();
    return data.rows[size_t(row)][size_t(c)];
}

// The pointer leads into this Reply's own column list and must not outlive it.
const Column *Reply::column(const QString &name) const
{
    const int c = data.columnIndex(name);
    return c < 0 ? nullptr : &data.columns[size_t(c)];
}

RawClient::~RawClient()
{
    close();
}

// The source is left with -1, so its destructor does not close the socket that now belongs to this
// client.
RawClient::RawClient(RawClient &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_sequence(other.m_sequence), m_messages(std::move(other.m_messages))
{
}

RawClient &RawClient::operator=(RawClient &&other) noexcept
{
    // Without this check a move onto itself would close the connection it is meant to keep.
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_sequence = other.m_sequence;
        m_messages = std::move(other.m_messages);
    }
    return *this;
}

// Drops any earlier connection first. If no socket could be made, m_fd is -1, connect fails on it
// and the result is false as for a refused connection.
bool RawClient::connectTo(quint16 port)
{
    close();
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        close();
        return false;
    }
    // Sends small frames at once instead of letting the kernel hold them back to join them with
    // later ones.
    const int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
}

void RawClient::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// With no variables, columns or rows the payload is zero bytes. Otherwise all three elements are
// written, even those that are empty.
QByteArray RawClient::encode(const Vars &vars, const Rows &rows)
{
    if (vars.empty() && rows.rows.empty() && rows.columns.empty())
        return QByteArray();
    TBSONDocument doc;
    auto v = std::make_unique<TBSONDocumentItem>();
    for (const auto &p : vars)
        v->GetAsDocument()->SetValue(p.first, itemOf(p.second));
    doc.SetValue("Vars", std::move(v));
    // As the client library writes a request: "DataStruct" empty unless the
    // test asks for declared columns.
    auto ds = std::make_unique<TBSONArrayItem>();
    for (size_t i = 0; rows.declare && i < rows.columns.size(); ++i) {
        auto e = std::make_unique<TBSONDocumentItem>();
        e->GetAsDocument()->SetValue("Name", std::make_unique<TBSONStringItem>(rows.columns[i].name));
        e->GetAsDocument()->SetValue("Type", std::make_unique<TBSONIntItem>(qint32(rows.columns[i].type)));
        e->GetAsDocument()->SetValue("Size", std::make_unique<TBSONIntItem>(rows.columns[i].size));
        ds->SetItem(int(i), std::move(e));
    }
    doc.SetValue("DataStruct", std::move(ds));
    auto data = std::make_unique<TBSONArrayItem>();
    for (size_t r = 0; r < rows.rows.size(); ++r) {
        auto row = std::make_unique<TBSONDocumentItem>();
        // Stops at the shorter of the two lists: with three columns and a row of two values, the
        // third element is missing from the row, which is not the same as sending a null.
        for (size_t c = 0; c < rows.columns.size() && c < rows.rows[r].size(); ++c)
            row->GetAsDocument()->SetValue(rows.columns[c].name, itemOf(rows.rows[r][c]));
        data->SetItem(int(r), std::move(row));
    }
    doc.SetValue("Data", std::move(data));
    TMemoryStream s;
    doc.WriteStream(s);
    return s.Bytes();
}

// Length and checksum follow from the payload, with 0 as the checksum of an empty one. The other
// header fields are the caller's, so a test can send a version or format the service should
// refuse.
QByteArray RawClient::frame(qint32 messageType, qint32 code, qint32 sequence, const QByteArray &payload,
                            qint32 variant, qint32 version, qint32 format)
{
    TPacketStruct h;
    h.Version = version;
    h.Sequence = sequence;
    h.MessageType = messageType;
    h.CommandCode = code;
    h.Variant = variant;
    h.PayloadFormat = format;
    h.PayloadLength = qint32(payload.size());
    h.PayloadCRC = payload.isEmpty() ? 0 : TPacket::PayloadCRCOf(payload);
    QByteArray head;
    BuildPacketHeader(head, h, true);
    return head + payload;
}

bool RawClient::sendRaw(const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns writing to a
        // connection closed by the service into an error; without it SIGPIPE would end the whole
        // test run.
        const ssize_t n = ::send(m_fd, p, size_t(left), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

// The time-out covers all n bytes together, not each piece. m_pauseMs and m_piece make the client
// a slow reader: with a piece of 4, ten bytes take at least three reads. On false, part of the
// data may already have been taken from the socket.
bool RawClient::readExact(char *dest, qint64 n, int timeoutMs)
{
    const qint64 deadline = nowMs() + timeoutMs;
    // Polls at least once, so a time-out of 0 asks whether data is there.
    while (n > 0) {
        pollfd p{m_fd, POLLIN, 0};
        // Held at 0 or above, because poll waits without end on a negative time-out.
        const int ready = ::poll(&p, 1, int(std::max<qint64>(0, deadline - nowMs())));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            if (nowMs() >= deadline)
                return false;
            continue;
        }
        if (m_pauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_pauseMs));
        const ssize_t r = ::recv(m_fd, dest, size_t(m_piece > 0 ? std::min(n, m_piece) : n), 0);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        dest += r;
        n -= r;
    }
    return true;
}

// No value means closed, timed out or not connected. Bad checksums do not count as that: they are
// noted in the Reply for the test to judge. Header and payload each get the full time-out, so a
// call can last twice as long.
std::optional<Reply> RawClient::readPacket(int timeoutMs)
{
    if (m_fd < 0)
        return std::nullopt;
    QByteArray head(PacketHeaderSize, Qt::Uninitialized);
    if (!readExact(head.data(), PacketHeaderSize, timeoutMs))
        return std::nullopt;
    Reply r;
    // CheckPacketHeader has to stand first: it fills r.header, which is read below whatever the
    // outcome, and after a failed magic test it would be skipped.
    r.headerCRCValid = CheckPacketHeader(r.header, head, 0) && head.startsWith(PacketMagic);
    if (r.header.PayloadLength > 0) {
        r.payload.resize(r.header.PayloadLength);
        if (!readExact(r.payload.data(), r.payload.size(), timeoutMs))
            return std::nullopt;
    }
    r.payloadCRCValid = r.payload.isEmpty() || TPacket::PayloadCRCOf(r.payload) == r.header.PayloadCRC;
    // A damaged payload is not decoded and leaves data empty. One with a right checksum but bad
    // content makes decodeRequest throw out of here.
    if (r.payloadCRCValid)
        r.data = decodeRequest(r.payload);
    return r;
}

Reply RawClient::call(qint32 code, const Vars &vars, const Rows &rows, qint32 messageType)
{
    const qint32 seq = ++m_sequence;
    const bool sent = sendRaw(frame(messageType, code, seq, encode(vars, rows)));
    EXPECT_TRUE(sent) << "send of command " << code;
    for (;;) {
        // The 30 seconds start anew for each packet, so a stream of messages can prolong the wait
        // for the answer.
        std::optional<Reply> r = readPacket(30000);
        if (!r) {
            ADD_FAILURE() << "no answer to command " << code;
            return Reply{};
        }
        // Sorted out before the checks below, since a message is not the answer to this request
        // and need not carry its sequence number.
        if (r->header.MessageType == qint32(TMessageType::Message)) {
            m_messages.push_back(std::move(*r));
            continue;
        }
        EXPECT_TRUE(r->headerCRCValid);
        EXPECT_TRUE(r->payloadCRCValid);
        EXPECT_EQ(r->header.Version, 1);
        EXPECT_EQ(r->header.MessageType, qint32(TMessageType::Answer));
        EXPECT_EQ(r->header.Sequence, seq);
        EXPECT_EQ(r->header.CommandCode, code);
        EXPECT_EQ(r->header.Variant, 1);
        EXPECT_EQ(r->header.PayloadFormat, 0);
        if (r->code() != 0) {
            EXPECT_TRUE(r->data.has(QStringLiteral("ErrorMessage"))) << "error answer without ErrorMessage";
        }
        return std::move(*r);
    }
}

// The service is told who the client is before a database is opened. The returned ID comes from
// the first answer and is 0 if that has none; failures are recorded but do not stop the test.
qint64 RawClient::identifyAndConnect(const QString &database, const QString &clientName)
{
    Reply id = call(1, {{QStringLiteral("ClientType"), 1},
                        {QStringLiteral("ClientName"), clientName},
                        {QStringLiteral("ComputerName"), QStringLiteral("WS-01")},
                        {QStringLiteral("ProgramName"), QStringLiteral("qova")},
                        {QStringLiteral("ProgramVersion"), QStringLiteral("1.0.4.44")},
                        {QStringLiteral("UserName"), QStringLiteral("ivanov")},
                        {QStringLiteral("MacAddr"), QStringLiteral("00-11-22-33-44-55")}});
    EXPECT_EQ(id.code(), 0) << id.error().toStdString();
    Reply c = call(3, {{QStringLiteral("Database"), database}});
    EXPECT_EQ(c.code(), 0) << c.error().toStdString();
    return id.field(QStringLiteral("ID")).toLongLong();
}

// A refused login is still an answer with code 0; what tells it apart is the user number 0. The
// password is sent as given, so the caller must bring it into the stored form.
qint32 RawClient::login(qint32 mode, const QString &login, const QString &password)
{
    Reply r = call(63, {{QStringLiteral("Client"), 1},
                        {QStringLiteral("Mode"), mode},
                        {QStringLiteral("Login"), login},
                        {QStringLiteral("Password"), password}});
    EXPECT_EQ(r.code(), 0) << r.error().toStdString();
    return r.field(QStringLiteral("UserID")).toInt();
}

qint32 RawClient::loginAsFixture()
{
    return login(xp::testing::DomainLoginMode, xp::testing::fixtureAccount(), QString());
}

// Messages set aside by call come first, oldest first, to keep their order of arrival. Answers met
// while reading the socket are thrown away. With a time-out of 0 only the queue is looked at.
std::optional<Reply> RawClient::nextMessage(int timeoutMs)
{
    if (!m_messages.empty()) {
        Reply r = std::move(m_messages.front());
        m_messages.erase(m_messages.begin());
        return r;
    }
    const qint64 deadline = nowMs() + timeoutMs;
    while (nowMs() < deadline) {
        std::optional<Reply> r = readPacket(int(std::max<qint64>(1, deadline - nowMs())));
        if (!r)
            return std::nullopt;
        if (r->header.MessageType == qint32(TMessageType::Message))
            return r;
    }
    return std::nullopt;
}

// Bytes are returned only once the connection has ended, by a normal close or a reset; an empty
// array means it ended with nothing sent. If it is still open at the deadline, there is no value,
// even if bytes came.
std::optional<QByteArray> RawClient::readUntilClosed(int timeoutMs)
{
    const qint64 deadline = nowMs() + timeoutMs;
    QByteArray got;
    char b[4096];
    while (nowMs() < deadline) {
        pollfd p{m_fd, POLLIN, 0};
        // Waits in slices of 50 ms so that the deadline is looked at again; it can be overrun by
        // about one slice.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const ssize_t r = ::recv(m_fd, b, sizeof b, 0);
        if (r > 0)
            got.append(b, qsizetype(r));
        else if (r == 0 || (errno != EINTR && errno != EAGAIN))
            return got;
    }
    return std::nullopt;
}

// Arriving data is read and dropped, because the end of the stream shows only after everything
// before it has been taken.
bool RawClient::waitClosed(int timeoutMs)
{
    const qint64 deadline = nowMs() + timeoutMs;
    char b[4096];
    while (nowMs() < deadline) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const ssize_t r = ::recv(m_fd, b, sizeof b, 0);
        if (r == 0 || (r < 0 && errno != EINTR && errno != EAGAIN))
            return true;
    }
    return false;
}

} // namespace xp::ds::testing
