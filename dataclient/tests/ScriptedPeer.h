#pragma once

#include "Protocol.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

class TBSONDocument;
class TBSONItem;
class TDataNode;

namespace xp::test {

// The service's side of one accepted TCP connection. Blocking, with deadlines,
// so a test that goes wrong fails instead of hanging.
class PeerLink
{
public:
    explicit PeerLink(int fd);
    ~PeerLink();
    PeerLink(const PeerLink &) = delete;
    PeerLink &operator=(const PeerLink &) = delete;

    // Writes all bytes; false when the connection broke.
    bool Write(const QByteArray &bytes);
    // The next whole packet the client sent; nullptr on end of stream or when
    // none arrives within the time-out.
    std::unique_ptr<TPacket> ReadPacket(int timeoutMs = 20000);
    // Reads and drops up to count bytes; returns how many came.
    qint64 Drain(qint64 count, int timeoutMs = 20000);
    // True when the client closed the connection within the time-out.
    bool WaitClosed(int timeoutMs = 20000);
    void Close();

private:
    // Appends what arrives within the time-out; false on end of stream.
    bool ReadMore(int timeoutMs);

    int m_fd;
    QByteArray m_pending;
};

// A listening socket on 127.0.0.1 and an optional script thread that plays the
// data service, e.g. reads requests with ReadPacket and answers as the test
// says.
class ScriptedPeer
{
public:
    using Script = std::function<void(ScriptedPeer &)>;

    ScriptedPeer();
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer &) = delete;
    ScriptedPeer &operator=(const ScriptedPeer &) = delete;

    quint16 Port() const { return m_port; }
    // The next client connection; nullptr when none comes within the time-out.
    std::unique_ptr<PeerLink> Accept(int timeoutMs = 20000);
    // Runs the script on the peer's own thread.
    void Run(Script script);
    // Waits for the script to finish.
    void Join();

private:
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

// Wire image of one packet: the header gets the magic, the payload's length
// and CRC and its own CRC.
QByteArray PacketImage(TPacketStruct header, const QByteArray &payload);
// The header of an answer to a request: Version 1, type Answer, the
// request's sequence, code and variant.
TPacketStruct AnswerHeader(const TPacketStruct &request, qint32 resultCode = 0);

// One column of "DataStruct": Type is the element-type ordinal (2 text,
// 3 binary, 6 int32, 7 int64 ...).
struct ServiceColumn
{
    QString Name;
    qint32 Type = 2;
    qint32 Size = -1;
};

// A payload as the service writes one, with the row set described in
// "DataStruct" (the client's own payloads leave it empty).
QByteArray ServicePayload(const std::vector<std::pair<QString, QVariant>> &vars,
                          const std::vector<ServiceColumn> &columns = {},
                          const std::vector<std::vector<QVariant>> &rows = {});
// The document of a payload as it travelled.
std::unique_ptr<TBSONDocument> ParseBson(const QByteArray &payload);
// The bytes of a document as it travels.
QByteArray BsonBytes(const TBSONDocument &doc);
// A data node as the client's BSON serializer writes it.
QByteArray NodePayload(TDataNode &node);
// Elements of an array element; -1 for any other kind.
int ArrayCount(const TBSONItem *item);

} // namespace xp::test
