/*
 * Keeps one client's socket, identity record and PostgreSQL connection, and writes packets to the
 * socket. The record, the cancel handle and the sending each have their own mutex; the write lock
 * is held for a whole packet, so a pushed message cannot land inside an answer. A failed packet
 * and shutdownSocket both set m_writeFailed and shut the socket down, after which further sends
 * give up at once. The connection, the extensions and the answer buffer have no lock and belong to
 * the session's own thread.
 */
#include "Session.h"

#include "PgSession.h"

#include <QDateTime>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <libpq-fe.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace xp::ds {

namespace {

qint64 sessionNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

Session::Session(qint64 id, int socketFd, const QString &host, quint16 port)
    : m_id(id), m_fd(socketFd), m_host(host), m_port(port)
{
    m_info.id = id;
    m_info.host = host;
    m_info.port = port;
    m_info.connectTime = QDateTime::currentDateTime();
    m_info.lastActivity = m_info.connectTime;
}

Session::~Session()
{
    // Frees the cancel handle as well as the connection. The session owns the descriptor it was
    // given and closes it last.
    setPg(nullptr);
    m_extensions.clear();
    if (m_fd >= 0)
        ::close(m_fd);
}

QString Session::endPoint() const
{
    return m_host + QLatin1Char(':') + QString::number(m_port);
}

ClientInfo Session::info() const
{
    std::lock_guard lock(m_infoLock);
    return m_info;
}

QString Session::database() const
{
    std::lock_guard lock(m_infoLock);
    return m_info.database;
}

qint32 Session::userId() const
{
    std::lock_guard lock(m_infoLock);
    return m_info.userId;
}

void Session::setPg(std::unique_ptr<PgSession> pg)
{
    {
        std::lock_guard lock(m_cancelLock);
        if (m_cancel)
            PQfreeCancel(static_cast<PGcancel *>(m_cancel));
        m_cancel = pg ? pg->makeCancel() : nullptr;
        m_backendPid.store(pg ? pg->backendPid() : 0);
    }
    // The old connection goes after the cancel handle that pointed at it.
    m_pg = std::move(pg);
    updateInfo([&](ClientInfo &i) { i.database = m_pg ? m_pg->database() : QString(); });
}

void Session::cancelStatement()
{
    // PQcancel runs with the lock held, so setPg has to wait for it before it can free the handle.
    std::lock_guard lock(m_cancelLock);
    if (m_cancel) {
        char err[256];
        PQcancel(static_cast<PGcancel *>(m_cancel), err, sizeof err);
    }
}

void Session::recycleAnswerBuffer(QByteArray buffer)
{
    // Kept only when nobody else holds it and it is not huge.
    if (!buffer.isDetached() || buffer.capacity() > (qsizetype(64) << 20) || buffer.capacity() <= m_answerBuffer.capacity())
        return;
    // resize(0) keeps the allocation. With 1 MiB in store, a returned buffer of 4 MiB takes its
    // place, while one of 512 KiB or of more than 64 MiB is dropped.
    buffer.resize(0);
    m_answerBuffer = std::move(buffer);
}

void Session::clearExtensions()
{
    m_extensions.clear();
}

void Session::shutdownSocket()
{
    m_writeFailed.store(true);
    ::shutdown(m_fd, SHUT_RDWR);
}

// The deadline is a point in time, so partial sends do not extend it. Each wait is cut to 100 ms
// at most, so that a failure flag set by another thread is noticed while the client is not
// reading.
bool Session::writeAll(const char *data, qint64 size, qint64 deadlineMs)
{
    while (size > 0) {
        const ssize_t n = ::send(m_fd, data, size_t(std::min<qint64>(size, qint64(1) << 30)), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            data += n;
            size -= n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        if (m_writeFailed.load())
            return false;
        const qint64 left = deadlineMs - sessionNowMs();
        if (left <= 0)
            return false;
        pollfd p{m_fd, POLLOUT, 0};
        const int r = ::poll(&p, 1, int(std::min<qint64>(left, 100)));
        if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return false;
    }
    return true;
}

bool Session::sendPacket(TPacketStruct header, const QByteArray &payload, int timeoutMs, bool corruptHeaderCRC,
                         qint64 cutAfter)
{
    QByteArray head;
    BuildPacketHeader(head, header, true);
    if (corruptHeaderCRC)
        head[PacketHeaderSize - 1] = char(head[PacketHeaderSize - 1] ^ 0x5A);
    std::lock_guard lock(m_writeLock);
    if (m_writeFailed.load())
        return false;
    // Counted from here, so waiting for another sender's packet does not use up timeoutMs.
    const qint64 deadline = sessionNowMs() + timeoutMs;
    bool ok;
    if (cutAfter >= 0) {
        // Of a 100-byte packet, cutAfter 10 sends 10 bytes and cutAfter 500 sends all 100; both
        // count as failed, so the socket is shut down below.
        const QByteArray all = head + payload;
        writeAll(all.constData(), std::min<qint64>(cutAfter, all.size()), deadline);
        ok = false;
    } else if (payload.size() > 0 && payload.size() <= 64 * 1024) {
        // One segment for small answers.
        QByteArray all = head + payload;
        ok = writeAll(all.constData(), all.size(), deadline);
    } else {
        ok = writeAll(head.constData(), head.size(), deadline)
             && (payload.isEmpty() || writeAll(payload.constData(), payload.size(), deadline));
    }
    if (!ok) {
        // A half-written packet would leave the stream out of step: give up on it.
        m_writeFailed.store(true);
        ::shutdown(m_fd, SHUT_RDWR);
    }
    return ok;
}

} // namespace xp::ds
