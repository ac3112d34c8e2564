/*
 * Plays the data service for client tests over a real loopback TCP connection. A ScriptedPeer
 * listens and runs the test's script on its own thread; the script calls Accept and gets a
 * PeerLink that owns the accepted socket. Reading goes through poll with a time-out, and bytes
 * received beyond the current packet wait in m_pending, which ReadPacket and Drain both empty
 * before they turn to the socket. The free functions build answer headers, packet images and BSON
 * payloads, and decode what the client sent.
 */
#include "ScriptedPeer.h"

#include "BSON.h"
#include "Serializers.h"
#include "Streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace xp::test {

PeerLink::PeerLink(int fd) : m_fd(fd) {}

PeerLink::~PeerLink()
{
    Close();
}

// send may accept only part of the bytes, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a write to a closed connection into an error return; otherwise SIGPIPE would end the whole
// test process.
bool PeerLink::Write(const QByteArray &bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(m_fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// Waits for one arrival and takes at most 64 KiB of it. Time-out, end of stream and error all give
// false, and the time-out starts anew with each call.
bool PeerLink::ReadMore(int timeoutMs)
{
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0)
        return false;
    char chunk[65536];
    const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
    if (n <= 0)
        return false;
    m_pending.append(chunk, n);
    return true;
}

std::unique_ptr<TPacket> PeerLink::ReadPacket(int timeoutMs)
{
    // The client writes clean packets back to back: a header stands at the
    // start of what is pending.
    while (m_pending.size() < PacketHeaderSize)
        if (!ReadMore(timeoutMs))
            return nullptr;
    auto packet = std::make_unique<TPacket>();
    // Only one header's length is offered, so a header can be found only if it starts at 0.
    const TPacketFindStruct r = packet->ParsePacketHeader(m_pending, 0, PacketHeaderSize);
    EXPECT_TRUE(r.Found && r.MagicPos == 0) << "the client sent no valid header";
    if (!r.Found)
        return nullptr;
    qsizetype pos = r.NextPos;
    while (!packet->Complete) {
        // Used-up bytes are dropped before more are read, so a long payload doesn't pile up in
        // m_pending beside its copy in the packet. A packet without payload is Complete after
        // parsing and skips this loop.
        if (pos >= m_pending.size()) {
            m_pending.clear();
            pos = 0;
            if (!ReadMore(timeoutMs))
                return nullptr;
        }
        pos += packet->AppendPacketData(m_pending, qint32(pos), qint32(m_pending.size() - pos));
    }
    // Removes just this packet; the beginning of the next one may already be there and must stay
    // for the next call.
    m_pending.remove(0, pos);
    return packet;
}

qint64 PeerLink::Drain(qint64 count, int timeoutMs)
{
    qint64 got = std::min<qint64>(m_pending.size(), count);
    m_pending.remove(0, got);
    char chunk[65536];
    while (got < count) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            break;
        // Never asks for more than is still wanted, so later bytes stay in the socket. With 100
        // bytes pending and count 70000, the first recv may take 65536 and the following ones at
        // most 4364 in total.
        const ssize_t n = ::recv(m_fd, chunk, size_t(std::min<qint64>(sizeof chunk, count - got)), 0);
        if (n <= 0)
            break;
        got += n;
    }
    return got;
}

// Data that still arrives is thrown away, and the wait then begins again. A connection reset
// counts as closed just like an orderly end of stream.
bool PeerLink::WaitClosed(int timeoutMs)
{
    for (;;) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return false;
        char chunk[4096];
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return true;
    }
}

void PeerLink::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        // Marks the socket as closed, so that the destructor after an explicit Close doesn't close
        // a descriptor number the system has since given to something else.
        m_fd = -1;
    }
}

ScriptedPeer::ScriptedPeer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so parallel test runs don't collide; getsockname
    // below reads the choice. Once listen has succeeded, clients can connect even before Accept is
    // called.
    addr.sin_port = 0;
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0
        || ::listen(m_listener, 8) != 0) {
        ADD_FAILURE() << "cannot listen on 127.0.0.1";
        return;
    }
    socklen_t len = sizeof addr;
    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&addr), &len);
    m_port = ntohs(addr.sin_port);
}

ScriptedPeer::~ScriptedPeer()
{
    // The script may still be using the listener, so it must end before the socket is closed.
    // Destroying a joinable std::thread would also terminate the process.
    Join();
    if (m_listener >= 0)
        ::close(m_listener);
}

std::unique_ptr<PeerLink> ScriptedPeer::Accept(int timeoutMs)
{
    pollfd p{m_listener, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0)
        return nullptr;
    const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
        // Each Write reaches the client at once, as the tests' steps expect.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return fd < 0 ? nullptr : std::make_unique<PeerLink>(fd);
}

void ScriptedPeer::Run(Script script)
{
    // Assigning to a std::thread that is still joinable terminates the process, so an earlier
    // script is waited for first. A script must not call Run or Join itself, since a thread can't
    // join itself.
    Join();
    m_thread = std::thread([this, script = std::move(script)] { script(*this); });
}

void ScriptedPeer::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

// The header is taken by value, so the caller's copy keeps its old length and CRC and can be used
// for another packet.
QByteArray PacketImage(TPacketStruct header, const QByteArray &payload)
{
    header.PayloadLength = qint32(payload.size());
    header.PayloadCRC = payload.isEmpty() ? 0 : TPacket::PayloadCRCOf(payload);
    QByteArray bytes;
    BuildPacketHeader(bytes, header, true);
    return bytes + payload;
}

// Length and CRC are left to PacketImage.
TPacketStruct AnswerHeader(const TPacketStruct &request, qint32 resultCode)
{
    TPacketStruct h;
    h.Version = 1;
    h.Sequence = request.Sequence;
    h.MessageType = qint32(TMessageType::Answer);
    h.CommandCode = request.CommandCode;
    h.Variant = request.Variant;
    h.ResultCode = resultCode;
    return h;
}

namespace {

// The variant's exact type picks the BSON type: QVariant(5) becomes an int32 item,
// QVariant(qint64(5)) an int64 one. Types without a case are written as text, so an unsigned 7
// travels as "7".
std::unique_ptr<TBSONItem> itemOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return std::make_unique<TBSONBooleanItem>(value.toBool());
    case QMetaType::Int:
        return std::make_unique<TBSONIntItem>(value.toInt());
    case QMetaType::LongLong:
        return std::make_unique<TBSONInt64Item>(value.toLongLong());
    case QMetaType::Double:
        return std::make_unique<TBSONDoubleItem>(value.toDouble());
    case QMetaType::QByteArray:
        return std::make_unique<TBSONBinaryItem>(value.toByteArray());
    default:
        return std::make_unique<TBSONStringItem>(value.toString());
    }
}

} // namespace

QByteArray ServicePayload(const std::vector<std::pair<QString, QVariant>> &vars,
                          const std::vector<ServiceColumn> &columns, const std::vector<std::vector<QVariant>> &rows)
{
    TBSONDocument doc;
    // SetValue takes over the item and returns a pointer to it, through which it is filled
    // afterwards.
    auto *varsItem = doc.SetValue("Vars", std::make_unique<TBSONDocumentItem>());
    for (const auto &[name, value] : vars)
        varsItem->SetValue(name, itemOf(value));
    auto *structItem = doc.SetValue("DataStruct", std::make_unique<TBSONArrayItem>());
    for (size_t i = 0; i < columns.size(); ++i) {
        auto column = std::make_unique<TBSONDocumentItem>();
        column->SetValue(QStringLiteral("Name"), std::make_unique<TBSONStringItem>(columns[i].Name));
        column->SetValue(QStringLiteral("Type"), std::make_unique<TBSONIntItem>(columns[i].Type));
        column->SetValue(QStringLiteral("Size"), std::make_unique<TBSONIntItem>(columns[i].Size));
        structItem->SetItem(int(i), std::move(column));
    }
    auto *dataItem = doc.SetValue("Data", std::make_unique<TBSONArrayItem>());
    for (size_t r = 0; r < rows.size(); ++r) {
        auto row = std::make_unique<TBSONDocumentItem>();
        // Cells get their names by position. A row shorter than the columns leaves the last fields
        // out, and cells beyond the last column are dropped.
        for (size_t c = 0; c < rows[r].size() && c < columns.size(); ++c)
            row->SetValue(columns[c].Name, itemOf(rows[r][c]));
        dataItem->SetItem(int(r), std::move(row));
    }
    return BsonBytes(doc);
}

QByteArray BsonBytes(const TBSONDocument &doc)
{
    TMemoryStream stream;
    doc.WriteStream(stream);
    return stream.Bytes();
}

QByteArray NodePayload(TDataNode &node)
{
    QByteArray bytes;
    TDataFormatFactory(dfBSON).Serialize(bytes, &node);
    return bytes;
}

std::unique_ptr<TBSONDocument> ParseBson(const QByteArray &payload)
{
    auto doc = std::make_unique<TBSONDocument>();
    TBytesStream stream(payload);
    doc->ReadStream(stream);
    return doc;
}

int ArrayCount(const TBSONItem *item)
{
    // The kind is tested before the cast because static_cast checks nothing; a null item also
    // gives -1, which keeps it apart from an empty array's 0.
    return item && item->Kind() == 4 ? static_cast<const TBSONArrayItem *>(item)->Count() : -1;
}

} // namespace xp::test
