/*
 * Runs a TCP service with one accept thread and one thread per connected client. acceptLoop()
 * takes connections and joins finished session threads. runSession() cuts the byte stream into
 * packets, and each complete packet goes through handlePacket(), dispatch() and sendAnswer() on
 * that client's thread, so its answers leave in the order of its requests. The session list, the
 * record locks and the hook settings are shared between threads, each group under its own mutex or
 * atomics. Handlers are registered in the constructor, before start() makes a thread, and stop()
 * joins the threads again.
 */
#include "DataServer.h"

#include "BuiltinCommands.h"
#include "PayloadWriter.h"
#include "PgSession.h"
#include "RequestDecoder.h"
#include "ServiceLog.h"
#include "SessionMemory.h"

#if QOVA_DS_HAVE_FILE_COMMANDS
#include "FileCommands.h"
#include "UpdateCommands.h"
#endif
#if QOVA_DS_HAVE_ADMIN_COMMANDS
#include "AdminCommands.h"
#endif

#include <QDateTime>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace xp::ds {

namespace {

constexpr qsizetype ReadChunk = 256 * 1024;
// Bytes that never form a valid header before the client is dropped.
constexpr qint64 MaxGarbage = 1 << 20;
constexpr int PushTimeoutMs = 5000;

// Steady time, so setting the system clock neither ends nor stretches a time-out. Only the
// difference of two values means anything.
qint64 serverNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Must run once the payload has its final bytes, as length and CRC describe exactly those. An
// empty payload gets CRC 0 whatever knownCRC says; otherwise knownCRC saves another pass over the
// payload.
void finishHeader(TPacketStruct &h, const QByteArray &payload, std::optional<quint32> knownCRC = std::nullopt)
{
    h.PayloadLength = qint32(payload.size());
    h.PayloadCRC = payload.isEmpty() ? 0 : knownCRC ? *knownCRC : TPacket::PayloadCRCOf(payload);
}

// Reads errno, so nothing that may change it can run between the failed call and this one.
[[noreturn]] void sysFail(const QString &what)
{
    throw std::runtime_error(QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno))).toStdString());
}

} // namespace

// The log is built from m_config because the parameter has been moved from by then; m_config must
// therefore stay declared before m_log. Registration order counts when two modules use the same
// key, since the later one replaces the earlier.
DataServer::DataServer(ServerConfig config)
    : m_config(std::move(config)), m_log(std::make_unique<ServiceLog>(m_config.logFolder, m_config.logToStderr))
{
    registerSessionCommands(m_registry);
    registerSqlCommands(m_registry);
#if QOVA_DS_HAVE_FILE_COMMANDS
    registerFileCommands(m_registry);
    registerUpdateCommands(m_registry);
#endif
#if QOVA_DS_HAVE_ADMIN_COMMANDS
    registerAdminCommands(m_registry);
#endif
    m_port = m_config.port;
}

DataServer::~DataServer()
{
    stop();
}

// Does nothing when already running. Failures throw std::runtime_error before m_running is set, so
// a failed start can be tried again.
void DataServer::start()
{
    std::lock_guard lock(m_startLock);
    if (m_running.load())
        return;
    SessionMemory::tuneAllocator();
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(m_port);
    if (::inet_pton(AF_INET, m_config.listenAddress.toLatin1().constData(), &addr.sin_addr) != 1)
        throw std::runtime_error(QStringLiteral("not an IPv4 address: %1").arg(m_config.listenAddress).toStdString());

    // Non-blocking, because acceptOne() is called until nobody is waiting, and that last accept
    // must return at once instead of holding the accept thread.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        sysFail(QStringLiteral("socket"));
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // A whole lesson period's workstations may connect within a moment: a
    // short queue drops their connects, which come again only after seconds.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        // close() may overwrite errno, which sysFail() still has to report.
        const int e = errno;
        ::close(fd);
        errno = e;
        sysFail(QStringLiteral("listen on %1:%2").arg(m_config.listenAddress).arg(m_port));
    }
    // With port 0 the system picks a free port; reading it back makes m_port the real one, for the
    // log line and for a later start() after stop().
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_listenFd = fd;
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Both flags are set before the thread starts, since acceptLoop() would leave at once if it
    // still saw m_stopping from an earlier stop().
    m_stopping.store(false);
    m_running.store(true);
    m_acceptThread = std::thread([this] { acceptLoop(); });
    m_log->line(QStringLiteral("listening on %1:%2").arg(m_config.listenAddress).arg(m_port));
}

// Returns only after the accept thread and the session threads have ended. It must not be called
// from a session's thread, which would then join itself. A second call finds m_running false and
// returns.
void DataServer::stop()
{
    std::lock_guard lock(m_startLock);
    if (!m_running.load())
        return;
    m_stopping.store(true);
    const quint64 one = 1;
    if (::write(m_wakeFd, &one, sizeof one) < 0) {
        // The accept loop also wakes by its poll time-out.
    }
    // The accept thread goes first: after this no new session can appear while the slots are
    // walked below, and nobody polls the two descriptors when they are closed.
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    ::close(m_listenFd);
    ::close(m_wakeFd);
    m_listenFd = m_wakeFd = -1;
    {
        // Shutting the socket down wakes a session that sleeps in poll without a time limit;
        // cancelling is for one that is busy in a statement. Without both, the join below could
        // wait very long.
        std::lock_guard sl(m_sessionsLock);
        for (auto &slot : m_slots) {
            slot->session->shutdownSocket();
            slot->session->cancelStatement();
        }
    }
    // Called after m_sessionsLock is released, because each ending session takes that lock in
    // endSession() before its thread can be joined.
    reapFinished(true);
    m_running.store(false);
    m_log->line(QStringLiteral("stopped"));
}

// Besides accepting, each turn joins ended sessions and lets m_memory do its work, so the 100 ms
// time-out keeps that housekeeping going when nobody connects. Held connections stay in the listen
// queue until the hook is released.
void DataServer::acceptLoop()
{
    while (!m_stopping.load()) {
        // A negative descriptor is left out: held connections do not wake the loop.
        pollfd p[2] = {{m_holdAccepts.load() ? -1 : m_listenFd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        const int r = ::poll(p, 2, 100);
        m_memory.sessionsEnded(reapFinished(false));
        m_memory.returnFreed(serverNowMs());
        if (m_stopping.load())
            break;
        if (r <= 0 || !(p[0].revents & POLLIN))
            continue;
        // Everyone who is waiting, not one per turn.
        while (!m_stopping.load() && acceptOne()) {
        }
    }
}

// Returns true when the caller should try again at once, also after a refused client or a
// connection that broke off before it was accepted. False means nobody is waiting or accept failed
// otherwise.
bool DataServer::acceptOne()
{
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    const int fd = ::accept4(m_listenFd, reinterpret_cast<sockaddr *>(&peer), &len, SOCK_CLOEXEC);
    if (fd < 0)
        return errno == EINTR || errno == ECONNABORTED;
    // Only the accept thread adds sessions, so between this check and the insertion the count can
    // only fall and the limit holds.
    if (clientCount() >= size_t(m_config.maxClients)) {
        ::close(fd);
        m_log->line(QStringLiteral("refused a connection: %1 clients").arg(m_config.maxClients));
        return true;
    }
    // Sends small packets without waiting for the acknowledgement of earlier data, which suits a
    // request and answer exchange.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    char host[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &peer.sin_addr, host, sizeof host);
    auto session = std::make_shared<Session>(nextClientId(), fd, QString::fromLatin1(host), ntohs(peer.sin_port));
    auto slot = std::make_unique<SessionSlot>();
    slot->session = session;
    // The thread gets the plain pointer, which stays valid when the unique_ptr moves into or
    // within m_slots, because the slot itself does not move.
    SessionSlot *raw = slot.get();
    {
        // The thread is started under the lock so that reapFinished() cannot meet a slot whose
        // thread member is not yet assigned, and endSession() cannot erase the session before it
        // was listed.
        std::lock_guard lock(m_sessionsLock);
        m_sessions[session->clientId()] = session;
        m_slots.push_back(std::move(slot));
        raw->thread = std::thread([this, raw] { runSession(raw); });
    }
    m_sessionsChanged.notify_all();
    return true;
}

// Joins the threads that set finished, or with all every thread, and returns how many. The slots
// are taken out under the lock but joined outside it, since a session that is still ending needs
// the same lock.
int DataServer::reapFinished(bool all)
{
    std::vector<std::unique_ptr<SessionSlot>> done;
    {
        std::lock_guard lock(m_sessionsLock);
        for (auto it = m_slots.begin(); it != m_slots.end();) {
            if (all || (*it)->finished.load()) {
                done.push_back(std::move(*it));
                it = m_slots.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto &slot : done)
        if (slot->thread.joinable())
            slot->thread.join();
    return int(done.size());
}

// Body of a session's thread. The bytes from begin up to end in buf are received but not yet
// parsed; a started packet collects its payload in pending, so buf need not hold a whole large
// payload. Every way out of the loop passes through endSession().
void DataServer::runSession(SessionSlot *slot)
{
    Session &session = *slot->session;
    const int fd = session.socketFd();
    QByteArray buf(ReadChunk * 2, Qt::Uninitialized);
    qsizetype begin = 0, end = 0;
    std::unique_ptr<TPacket> pending;
    qint64 garbage = 0;
    // Renewed by each successful read, so frameTimeoutMs limits the silence within a frame, not
    // the time the whole frame takes.
    qint64 lastBytes = serverNowMs();
    bool closing = false;

    auto drop = [&](const QString &why) {
        m_log->line(QStringLiteral("[%1] %2: closing").arg(session.clientId()).arg(why));
        closing = true;
    };

    while (!closing && !m_stopping.load() && !session.closeRequested()) {
        // An idle session sleeps until its client sends, its socket is shut
        // down (stop, a dropped client) or an unfinished frame runs out of
        // time: hundreds of sessions that woke every tick competed for the
        // processors with the ones that had work.
        const bool unfinished = pending || end > begin;
        const qint64 frameLeft = m_config.frameTimeoutMs - (serverNowMs() - lastBytes);
        pollfd p{fd, POLLIN, 0};
        // One millisecond more than what is left, because the check below wants the limit
        // exceeded. With a limit of 10000 and 4000 ms of silence, poll waits 6001 ms and then
        // finds 10001 > 10000. Longer waits are cut to 60000 and simply come round again.
        const int r = ::poll(&p, 1, unfinished ? int(std::clamp<qint64>(frameLeft + 1, 0, 60000)) : -1);
        if (r < 0 && errno != EINTR)
            break;
        if (r <= 0) {
            if (unfinished && serverNowMs() - lastBytes > m_config.frameTimeoutMs)
                drop(QStringLiteral("unfinished frame"));
            continue;
        }
        // Room for the next read: move the unparsed rest to the front.
        if (begin > 0) {
            std::memmove(buf.data(), buf.constData() + begin, size_t(end - begin));
            end -= begin;
            begin = 0;
        }
        if (buf.size() - end < ReadChunk)
            buf.resize(end + ReadChunk);
        const ssize_t n = ::recv(fd, buf.data() + end, size_t(buf.size() - end), 0);
        // The peer has closed its side or the socket was shut down here; both are a normal end
        // without a log line.
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            break;
        }
        end += n;
        lastBytes = serverNowMs();

        // One read may carry several packets, or the end of one and the start of the next, so
        // parsing goes on until the bytes run out.
        while (!closing && !session.closeRequested()) {
            if (pending) {
                begin += pending->AppendPacketData(buf, qint32(begin), qint32(end - begin));
                if (!pending->Complete)
                    break;
                // Moving the packet out leaves pending empty, so the next turn looks for a new
                // header.
                std::unique_ptr<TPacket> packet = std::move(pending);
                handlePacket(session, packet->Header, packet->Payload, packet->CRCValid);
                continue;
            }
            const qint32 avail = qint32(end - begin);
            const qint32 at = FindPacketMagic(buf, qint32(begin), avail, PacketMagic, PacketMagicLength);
            if (at < 0) {
                // Keep what could still be the start of a magic.
                const qsizetype keep = std::min<qsizetype>(avail, PacketMagicLength - 1);
                // The kept bytes are not counted yet; if they turn out to be no magic, a later
                // turn counts them as skipped.
                garbage += avail - keep;
                begin = end - keep;
                break;
            }
            garbage += at - begin;
            begin = at;
            // The header is still incomplete. It stays in buf from begin on, and the magic is
            // found again after the next read.
            if (end - at < PacketHeaderSize)
                break;
            TPacketStruct h;
            if (!CheckPacketHeader(h, buf, at)) {
                // A damaged header: look again right after this magic.
                ++garbage;
                ++begin;
                continue;
            }
            // Checked before ParsePacketHeader(), so a huge announced length is answered without
            // room being made for it. The session then closes, because the unread payload would
            // otherwise be searched for packets.
            if (h.PayloadLength > m_config.maxPayloadBytes) {
                TPacketStruct reply = h;
                Answer a;
                a.setError(TResultCode::Parameter, QStringLiteral("Invalid input parameters: payload of %1 bytes exceeds %2.")
                                              .arg(h.PayloadLength)
                                              .arg(m_config.maxPayloadBytes));
                sendAnswer(session, reply, a);
                drop(QStringLiteral("oversized payload"));
                break;
            }
            auto packet = std::make_unique<TPacket>();
            const TPacketFindStruct found = packet->ParsePacketHeader(buf, at, PacketHeaderSize);
            if (!found.Found) {
                Answer a;
                a.setError(TResultCode::Generic, QStringLiteral("Out of memory for a payload of %1 bytes").arg(h.PayloadLength));
                sendAnswer(session, h, a);
                drop(QStringLiteral("payload not allocated"));
                break;
            }
            begin = found.NextPos;
            // A good header starts the count afresh, so only an unbroken stretch of useless bytes
            // can reach MaxGarbage.
            garbage = 0;
            if (packet->Complete)
                handlePacket(session, packet->Header, packet->Payload, packet->CRCValid);
            else
                pending = std::move(packet);
        }
        if (garbage > MaxGarbage)
            drop(QStringLiteral("no valid packet in %1 bytes").arg(garbage));
    }
    endSession(session);
    // Frees the thread's own buffers before its arena is released, so their memory can go back
    // too. The finished flag comes last, as reapFinished() joins on seeing it and should not have
    // to wait for this work.
    buf = QByteArray();
    pending.reset();
    SessionMemory::releaseThreadArena();
    slot->finished.store(true);
}

// Runs on the session's own thread. The record locks go before the database connection, and the
// waiters in waitForClients() are woken only after the session has left the list.
void DataServer::endSession(Session &session)
{
    session.shutdownSocket();
    dropLocksOf(session.clientId());
    // Closing the connection rolls back whatever the client left open.
    session.setPg(nullptr);
    session.clearExtensions();
    // Last, so that a client gone from the list has nothing left behind.
    {
        std::lock_guard lock(m_sessionsLock);
        m_sessions.erase(session.clientId());
    }
    m_sessionsChanged.notify_all();
}

// Every packet gets exactly one sendAnswer() call, also when a check fails, and the session stays
// open. The CRC is checked first, because nothing read from a damaged payload would mean anything.
void DataServer::handlePacket(Session &session, const TPacketStruct &header, const QByteArray &payload, bool crcValid)
{
    session.updateInfo([](ClientInfo &i) { i.lastActivity = QDateTime::currentDateTime(); });
    Answer answer;
    if (!crcValid) {
        answer.setError(TResultCode::DataCRC, QStringLiteral("Wrong data CRC."));
    } else if (header.Version != 1) {
        answer.setError(TResultCode::Generic, QStringLiteral("Unsupported packet version %1.").arg(header.Version));
    } else if (header.MessageType != qint32(TMessageType::Query) && header.MessageType != qint32(TMessageType::Test)) {
        answer.setError(TResultCode::MessageType, QStringLiteral("Wrong message type."));
    } else if (header.PayloadFormat != 0) {
        answer.setError(TResultCode::DataFormat, QStringLiteral("Data format not recognized."));
    } else {
        RequestData data;
        bool decoded = true;
        try {
            data = decodeRequest(payload);
        } catch (const DecodeError &e) {
            answer.setError(TResultCode::Deserialization,
                            QStringLiteral("Failed to deserialize input data. ") + QString::fromUtf8(e.what()));
            decoded = false;
        } catch (const std::bad_alloc &) {
            answer.setError(TResultCode::Deserialization, QStringLiteral("Failed to deserialize input data. Out of memory."));
            decoded = false;
        }
        if (decoded) {
            // Recorded before dispatch(), so requests that are then refused or fail are in the
            // list too, while those that could not be decoded are not.
            if (m_recording.load()) {
                std::lock_guard lock(m_hooksLock);
                m_recorded.push_back(RecordedRequest{session.clientId(), header, data});
            }
            dispatch(session, header, data, answer);
        }
    }
    sendAnswer(session, header, answer);
}

namespace {

// The client takes its failed transaction back itself with an Exec whose
// text is a rollback, to a savepoint perhaps, which a rollback first would
// lose; the connection test it sends before every Exec runs no SQL.
bool keepsFailedTransaction(const TPacketStruct &header, const RequestData &data)
{
    if (header.MessageType == qint32(TMessageType::Test))
        return true;
    if (header.MessageType != qint32(TMessageType::Query) || header.CommandCode != qint32(TCommandCode::Exec))
        return false;
    // Compares only the start of the trimmed text: " ROLLBACK TO SAVEPOINT a" gives true, "select
    // 1" false. A missing Query variable reads as empty text and gives false.
    return data.var(QStringLiteral("Query")).toString().trimmed().startsWith(QLatin1String("rollback"), Qt::CaseInsensitive);
}

} // namespace

// Checks run from the unknown command to the missing database to the missing login, and the first
// that fails decides the answer: without a database, a NeedsDatabase command gets that error even
// if nobody has logged in.
void DataServer::dispatch(Session &session, const TPacketStruct &header, const RequestData &data, Answer &answer)
{
    const CommandRegistry::Entry *entry = m_registry.find(header.MessageType, header.CommandCode);
    if (!entry) {
        answer.setError(TResultCode::CommandNotFound, QStringLiteral("Command not found."));
        return;
    }
    if ((entry->flags & NeedsDatabase) && !session.hasDatabase()) {
        answer.setError(TResultCode::NoDatabase, QStringLiteral("No database connection."));
        return;
    }
    // A service that checks logins serves no data to a session nobody has logged in to.
    if ((m_config.features & quint8(TServerFeature::Authentication)) && !(entry->flags & BeforeLogin)
        && session.userId() <= 0) {
        m_log->line(QStringLiteral("[%1] refused %2 from %3: not logged in")
                        .arg(session.clientId())
                        .arg(commandName(header.MessageType, header.CommandCode), session.endPoint()));
        answer.setError(TResultCode::Identification, QStringLiteral("Вход в систему не выполнен"));
        return;
    }
    try {
        // Inside the try block, so a failure to prepare the connection becomes an error answer
        // just as a handler's own does. There is no connection until a database has been opened.
        if (PgSession *pg = session.pg())
            pg->beginCommand(keepsFailedTransaction(header, data));
        Request request(header, data, session, *this);
        entry->handler(request, answer);
    } catch (const CommandError &e) {
        answer.clear();
        answer.setError(e.code(), e.message());
    } catch (const std::bad_alloc &) {
        answer.clear();
        answer.setError(TResultCode::Generic, QStringLiteral("Out of memory."));
    } catch (const std::exception &e) {
        answer.clear();
        answer.setError(TResultCode::Generic, QString::fromUtf8(e.what()));
    } catch (...) {
        answer.clear();
        answer.setError(TResultCode::Generic, QStringLiteral("Internal error."));
    }
}

// Builds the header from the request, so the client can match the answer by sequence, command and
// variant. The answer is used up: a ready payload is moved out of it.
void DataServer::sendAnswer(Session &session, const TPacketStruct &request, Answer &answer)
{
    // Sleeps in steps of at most 20 ms, so that stop() and a cleared hook are noticed soon. Only
    // this session's thread waits.
    if (const int delay = answerDelay(request.CommandCode); delay > 0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delay);
        // Clearing the hook lets the answers it holds go at once.
        while (!m_stopping.load() && std::chrono::steady_clock::now() < until && answerDelay(request.CommandCode) > 0)
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                std::chrono::milliseconds(20), until - std::chrono::steady_clock::now()));
    }
    TPacketStruct h;
    h.Version = 1;
    h.Sequence = request.Sequence;
    h.MessageType = qint32(TMessageType::Answer);
    h.CommandCode = request.CommandCode;
    h.Variant = request.Variant;
    h.ResultCode = answer.resultCode();
    h.PayloadFormat = 0;

    QByteArray payload;
    std::optional<quint32> payloadCRC;
    try {
        // An error answer carries the variables the handler set plus ErrorMessage, but no rows and
        // no ready payload.
        if (answer.resultCode() != qint32Of(TResultCode::Ok)) {
            Answer err;
            for (const auto &v : answer.vars())
                err.setVar(v.first, v.second);
            err.setVar(QStringLiteral("ErrorMessage"), answer.errorMessage());
            payload = encodeAnswer(err);
        } else if (answer.hasPayload()) {
            payloadCRC = answer.payloadCRC();
            payload = answer.takePayload();
        } else {
            payload = encodeAnswer(answer);
        }
    } catch (const std::exception &) {
        Answer err;
        h.ResultCode = qint32Of(TResultCode::Serialization);
        err.setVar(QStringLiteral("ErrorMessage"), QStringLiteral("Failed to serialize output data."));
        payload = encodeAnswer(err);
        // With no known CRC left, finishHeader() computes it from the replacement payload.
        payloadCRC.reset();
    }
    finishHeader(h, payload, payloadCRC);

    bool badHeader = false;
    qint64 cutAfter = -1;
    // Faults come after finishHeader(), so each one spoils a single property of an otherwise
    // correct answer. Flipping all bits of the payload CRC, for instance, can never give the right
    // value by chance.
    switch (takeFault(session.clientId(), cutAfter)) {
    case Fault::None:
        break;
    case Fault::PayloadCRC:
        h.PayloadCRC ^= 0xFFFFFFFFu;
        break;
    case Fault::HeaderCRC:
        badHeader = true;
        break;
    case Fault::WrongSequence:
        h.Sequence += 1000;
        break;
    case Fault::WrongVariant:
        h.Variant += 1;
        break;
    case Fault::WrongVersion:
        h.Version = 2;
        break;
    case Fault::WrongCode:
        h.CommandCode += 1000;
        break;
    case Fault::Cut:
        break;
    }
    if (!session.sendPacket(h, payload, m_config.sendTimeoutMs, badHeader, cutAfter))
        m_log->line(QStringLiteral("[%1] answer to %2 not delivered").arg(session.clientId()).arg(request.CommandCode));
    session.recycleAnswerBuffer(std::move(payload));
}

// Clients

std::vector<ClientInfo> DataServer::clients() const
{
    std::vector<std::shared_ptr<Session>> list;
    {
        std::lock_guard lock(m_sessionsLock);
        for (const auto &s : m_sessions)
            list.push_back(s.second);
    }
    std::vector<ClientInfo> out;
    for (const auto &s : list)
        out.push_back(s->info());
    return out;
}

// The shared pointer keeps the session object alive even if the client leaves meanwhile, but its
// connection may then already be closed. An unknown id gives null.
std::shared_ptr<Session> DataServer::findSession(qint64 clientId) const
{
    std::lock_guard lock(m_sessionsLock);
    auto it = m_sessions.find(clientId);
    return it == m_sessions.end() ? nullptr : it->second;
}

size_t DataServer::clientCount() const
{
    std::lock_guard lock(m_sessionsLock);
    return m_sessions.size();
}

// The predicate runs with m_sessionsLock held, so it must not call clients(), findSession() or
// clientCount(). It is also tested before waiting, and its last result is returned when the time
// runs out.
bool DataServer::waitForClients(const std::function<bool(size_t)> &pred, int timeoutMs) const
{
    std::unique_lock lock(m_sessionsLock);
    return m_sessionsChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                      [&] { return pred(m_sessions.size()); });
}

// Runs on the caller's thread, so a slow recipient delays the sender by at most the smaller limit:
// with sendTimeoutMs 30000 it is 5000, with 2000 it stays 2000. False means the recipient is not
// connected or the sending failed.
bool DataServer::pushMessage(qint64 recipientId, qint64 senderId, const QString &senderHost, const QString &author,
                             const QString &message)
{
    std::shared_ptr<Session> to = findSession(recipientId);
    if (!to)
        return false;
    Answer a;
    a.addColumn(QStringLiteral("ID"), ElementType::Int64);
    a.addColumn(QStringLiteral("Host"), ElementType::String);
    a.addColumn(QStringLiteral("Author"), ElementType::String);
    a.addColumn(QStringLiteral("Message"), ElementType::String);
    a.addRow({QVariant::fromValue<qlonglong>(senderId), senderHost, author, message});
    const QByteArray payload = encodeAnswer(a);
    TPacketStruct h;
    h.Version = 1;
    // The message answers no request, so there is no sequence to repeat.
    h.Sequence = 0;
    h.MessageType = qint32(TMessageType::Message);
    h.CommandCode = 21;
    h.Variant = 1;
    finishHeader(h, payload);
    return to->sendPacket(h, payload, std::min(PushTimeoutMs, m_config.sendTimeoutMs));
}

// Locks

DataServer::LockOutcome DataServer::addLock(const LockInfo &wanted, LockInfo &holder)
{
    // Table and key field ignore case, database and key value do not: "Orders", "ID", "7" and
    // "orders", "id", "7" are the same lock. removeLock() must build its key in the same way.
    const auto key = std::make_tuple(wanted.database, wanted.table.toLower(), wanted.keyField.toLower(), wanted.keyValue);
    std::lock_guard lock(m_locksLock);
    auto it = m_locks.find(key);
    if (it != m_locks.end()) {
        holder = it->second;
        return it->second.clientId == wanted.clientId ? LockOutcome::AlreadyHeld : LockOutcome::HeldByOther;
    }
    LockInfo l = wanted;
    l.table = wanted.table.toLower();
    l.keyField = wanted.keyField.toLower();
    l.lockId = m_nextLockId++;
    l.time = QDateTime::currentDateTime();
    m_locks.emplace(key, l);
    holder = l;
    return LockOutcome::Taken;
}

bool DataServer::removeLock(const LockInfo &key, qint64 clientId, qint64 byClientOrLock)
{
    const auto k = std::make_tuple(key.database, key.table.toLower(), key.keyField.toLower(), key.keyValue);
    std::lock_guard lock(m_locksLock);
    auto it = m_locks.find(k);
    if (it == m_locks.end())
        return false;
    const LockInfo &l = it->second;
    // With 0 only the holder itself matches. Any other number is compared with both the holder's
    // client id and the lock id, so 12 releases this record if client 12 holds it or if its lock
    // has id 12.
    const bool mine = byClientOrLock == 0 ? l.clientId == clientId
                                          : (l.clientId == byClientOrLock || l.lockId == byClientOrLock);
    if (!mine)
        return false;
    m_locks.erase(it);
    return true;
}

std::vector<LockInfo> DataServer::locksOf(qint64 clientId) const
{
    std::vector<LockInfo> out;
    std::lock_guard lock(m_locksLock);
    for (const auto &l : m_locks)
        if (l.second.clientId == clientId)
            out.push_back(l.second);
    // The map is ordered by key; lock ids rise with each new lock, so sorting by them gives the
    // order in which the locks were taken.
    std::sort(out.begin(), out.end(), [](const LockInfo &a, const LockInfo &b) { return a.lockId < b.lockId; });
    return out;
}

void DataServer::dropLocksOf(qint64 clientId)
{
    std::lock_guard lock(m_locksLock);
    std::erase_if(m_locks, [&](const auto &l) { return l.second.clientId == clientId; });
}

void DataServer::dropLocksOf(qint64 clientId, const QString &database)
{
    std::lock_guard lock(m_locksLock);
    std::erase_if(m_locks, [&](const auto &l) { return l.second.clientId == clientId && l.second.database == database; });
}

// Hooks

void DataServer::hookDelayAnswers(qint32 commandCode, int delayMs)
{
    std::lock_guard lock(m_hooksLock);
    if (delayMs <= 0)
        m_delays.erase(commandCode);
    else
        m_delays[commandCode] = delayMs;
}

int DataServer::answerDelay(qint32 code) const
{
    std::lock_guard lock(m_hooksLock);
    auto it = m_delays.find(code);
    return it == m_delays.end() ? 0 : it->second;
}

// Waits for the next matching answer and replaces a fault that has not struck yet. A clientId of 0
// matches any client.
void DataServer::hookNextAnswerFault(Fault fault, qint64 clientId)
{
    std::lock_guard lock(m_hooksLock);
    m_fault = fault;
    m_faultClient = clientId;
}

void DataServer::hookNextAnswerCut(qint64 bytes, qint64 clientId)
{
    std::lock_guard lock(m_hooksLock);
    m_fault = Fault::Cut;
    m_faultClient = clientId;
    m_cutAfter = std::max<qint64>(bytes, 0);
}

// A fault strikes once: it is cleared here as it is handed out. An answer to another client leaves
// it waiting, and cutAfter is written only for Cut.
DataServer::Fault DataServer::takeFault(qint64 clientId, qint64 &cutAfter)
{
    std::lock_guard lock(m_hooksLock);
    if (m_fault == Fault::None || (m_faultClient != 0 && m_faultClient != clientId))
        return Fault::None;
    const Fault f = m_fault;
    m_fault = Fault::None;
    if (f == Fault::Cut)
        cutAfter = m_cutAfter;
    return f;
}

void DataServer::hookHoldAccepts(bool on)
{
    m_holdAccepts.store(on);
}

// Only shuts the socket down; the session's thread notices and cleans up by itself. The client may
// thus stay listed for a moment after true is returned.
bool DataServer::hookDropClient(qint64 clientId)
{
    std::shared_ptr<Session> s = findSession(clientId);
    if (!s)
        return false;
    s->shutdownSocket();
    return true;
}

// Ends the session's database process through a second connection to the maintenance database, so
// the session's own connection is not touched here. False covers an unknown client, one without a
// backend, and a failed connection or query.
bool DataServer::hookTerminateBackend(qint64 clientId)
{
    std::shared_ptr<Session> s = findSession(clientId);
    const int pid = s ? s->backendPid() : 0;
    if (pid <= 0)
        return false;
    PgSession::OpenResult result;
    QString error;
    auto admin = PgSession::open(m_config.pg, m_config.pg.maintenanceDatabase, result, error);
    if (!admin)
        return false;
    try {
        // Waits until the backend is gone, so the next command surely finds it broken.
        PgResult r = admin->execParams("SELECT pg_terminate_backend($1::int, 5000)",
                                       {PgParam::text(QByteArray::number(pid))});
        // A boolean arrives as the text "t" or "f".
        return PQntuples(r.get()) == 1 && PQgetvalue(r.get(), 0, 0)[0] == 't';
    } catch (const CommandError &) {
        return false;
    }
}

// Switching recording off keeps what was recorded; clearRecordedRequests() empties the list.
void DataServer::hookRecordRequests(bool on)
{
    m_recording.store(on);
}

// Returns a copy, since session threads may add to the list as soon as the lock is released.
std::vector<RecordedRequest> DataServer::recordedRequests() const
{
    std::lock_guard lock(m_hooksLock);
    return m_recorded;
}

void DataServer::clearRecordedRequests()
{
    std::lock_guard lock(m_hooksLock);
    m_recorded.clear();
}

} // namespace xp::ds
