/*
 * Runs one TCP client connection on a non-blocking descriptor. Connect opens it and leaves m_state
 * at Connecting or Connected; CallAction then polls, settles a pending connect and raises the
 * handlers, and OnReceive is the place to call Read. Send uses m_wantWrite to ask CallAction for
 * OnCanSend when the socket is full. A lost connection sets m_state to Closed but keeps the
 * descriptor open until Disconnect, which Connect and the destructor also call.
 */
#include "TcpSocket.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace xp {

namespace {

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The result is not checked: without the option the socket still works, just with the delay.
void setNoDelay(int fd)
{
    // Commands are small request/answer exchanges: no Nagle delay.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

} // namespace

TcpSocket::TcpSocket() = default;

TcpSocket::~TcpSocket()
{
    // This wakes a polling thread but does not wait for it to leave its method, so other threads
    // must be done with the object before it is destroyed.
    Disconnect();
}

bool TcpSocket::Connect(const QString &host, quint16 port)
{
    // Also clears m_wantWrite, so a send request left from the old connection cannot raise
    // OnCanSend on the new one.
    Disconnect();

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo *found = nullptr;
    const QByteArray service = QByteArray::number(port);
    // Name resolution blocks the calling thread, and Timeout does not limit it. No lock is held
    // meanwhile.
    const int rc = ::getaddrinfo(host.toUtf8().constData(), service.constData(), &hints, &found);
    if (rc != 0 || !found) {
        setError(QString::fromLocal8Bit(::gai_strerror(rc)));
        return false;
    }
    // IPv4 first: "localhost" must reach a service that listens on 127.0.0.1 only.
    std::vector<const addrinfo *> candidates;
    // The candidates point into the list from getaddrinfo, so it may be freed only after the
    // connect loop.
    for (const addrinfo *a = found; a; a = a->ai_next)
        if (a->ai_family == AF_INET)
            candidates.push_back(a);
    for (const addrinfo *a = found; a; a = a->ai_next)
        if (a->ai_family != AF_INET)
            candidates.push_back(a);

    bool madeAtOnce = false;
    bool started = false;
    {
        // Exclusive because m_fd is written. The connects do not block, so the lock is held
        // briefly.
        std::unique_lock lock(m_fdLock);
        for (const addrinfo *a : candidates) {
            const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
            if (fd < 0) {
                setError(errnoText(errno));
                continue;
            }
            setNoDelay(fd);
            int r;
            do {
                r = ::connect(fd, a->ai_addr, a->ai_addrlen);
            } while (r != 0 && errno == EINTR);
            // The first address whose connect succeeds or is under way ends the loop; the next one
            // is tried only after an immediate failure.
            if (r == 0 || errno == EINPROGRESS) {
                m_fd = fd;
                madeAtOnce = r == 0;
                m_state.store(madeAtOnce ? State::Connected : State::Connecting);
                started = true;
                break;
            }
            // errno is read before close, which may overwrite it.
            setError(errnoText(errno));
            ::close(fd);
        }
    }
    ::freeaddrinfo(found);
    if (madeAtOnce && OnConnect)
        OnConnect(*this);
    return started;
}

void TcpSocket::CallAction()
{
    pollfd p{};
    int ready = 0;
    bool justConnected = false;
    {
        std::shared_lock lock(m_fdLock);
        if (m_fd < 0)
            return;
        const bool connecting = Connecting();
        p.fd = m_fd;
        p.events = POLLIN;
        // A pending connect reports its end as writability. Otherwise POLLOUT is asked for only on
        // request: an idle socket is nearly always writable, and poll would return at once on
        // every pass.
        if (connecting || m_wantWrite.load())
            p.events |= POLLOUT;
        // An interrupted poll starts again with the full Timeout, so a pass may last longer than
        // that.
        do {
            ready = ::poll(&p, 1, Timeout);
        } while (ready < 0 && errno == EINTR);
        if (ready > 0 && connecting) {
            int error = 0;
            socklen_t len = sizeof error;
            // Writability alone does not mean success; SO_ERROR holds the outcome of the
            // background connect.
            if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
                error = errno;
            if (error == 0 && (p.revents & POLLOUT)) {
                State expected = State::Connecting;
                // Disconnect on another thread may have set Closed during the poll. The exchange
                // then fails, and the dropped connection is not brought back to Connected.
                justConnected = m_state.compare_exchange_strong(expected, State::Connected);
            } else {
                // ECONNREFUSED stands in when the socket reports no error yet is not writable. No
                // handler is raised: the caller learns of the failure from Connecting and
                // Connected both being false.
                setError(errnoText(error ? error : ECONNREFUSED));
                State expected = State::Connecting;
                m_state.compare_exchange_strong(expected, State::Closed);
                return;
            }
        }
    }
    if (ready <= 0)
        return;
    if (justConnected) {
        if (OnConnect)
            OnConnect(*this);
        // Data that arrived together with the connect is not lost, as poll reports it again on the
        // next pass.
        return;
    }
    // The state may have changed during the poll, through Disconnect or a failed Send.
    if (!Connected())
        return;
    // Tested before the hang-up, so that bytes a closing peer left behind are still read.
    if (p.revents & POLLIN) {
        // A peer that closed shows as readable; the read then reports it.
        if (OnReceive)
            OnReceive(*this);
    } else if (p.revents & (POLLHUP | POLLERR)) {
        if (markBroken(QStringLiteral("connection lost")) && OnDisconnect)
            OnDisconnect(*this);
        return;
    }
    // The request is cleared before the handler runs. If a Send inside it fills the socket again,
    // the new request stays set for the next pass.
    if ((p.revents & POLLOUT) && m_wantWrite.exchange(false) && OnCanSend)
        OnCanSend(*this);
}

qint64 TcpSocket::Read(void *buffer, qint64 size)
{
    QString failure;
    {
        std::shared_lock lock(m_fdLock);
        if (m_fd < 0 || !Connected())
            return -1;
        // Must come before recv, where a zero-size read could return 0 and pass for a closed peer.
        if (size <= 0)
            return 0;
        for (;;) {
            const ssize_t n = ::recv(m_fd, buffer, size_t(size), MSG_DONTWAIT);
            if (n > 0)
                return n;
            if (n == 0) {
                failure = QStringLiteral("connection closed by peer");
                break;
            }
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return 0;
            failure = errnoText(errno);
            break;
        }
    }
    // The lock is released by now. A handler that calls Disconnect needs it exclusively and would
    // otherwise wait for its own thread.
    if (markBroken(failure) && OnDisconnect)
        OnDisconnect(*this);
    return -1;
}

qint64 TcpSocket::Send(const void *buffer, qint64 size)
{
    QString failure;
    {
        std::shared_lock lock(m_fdLock);
        if (m_fd < 0 || !Connected())
            return -1;
        if (size <= 0)
            return 0;
        for (;;) {
            const ssize_t n = ::send(m_fd, buffer, size_t(size), MSG_NOSIGNAL | MSG_DONTWAIT);
            // May be less than size; the caller has to send the rest.
            if (n >= 0)
                return n;
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // A poll already waiting does not notice this, so OnCanSend may come a pass later.
                m_wantWrite.store(true);
                return 0;
            }
            failure = errnoText(errno);
            break;
        }
    }
    // No handler here: the sending thread is not the one that owns the
    // connection's state; the reader sees the connection down on its next turn.
    markBroken(failure);
    return -1;
}

bool TcpSocket::WaitCanSend(int ms)
{
    std::shared_lock lock(m_fdLock);
    if (m_fd < 0 || !Connected())
        return false;
    pollfd p{};
    p.fd = m_fd;
    p.events = POLLOUT;
    int ready;
    do {
        ready = ::poll(&p, 1, ms);
    } while (ready < 0 && errno == EINTR);
    // An error or hang-up is left for the next Send to report.
    return ready > 0;
}

void TcpSocket::Disconnect()
{
    {
        // Shared, because an exclusive lock would have to wait for the very poll that shutdown is
        // meant to wake.
        std::shared_lock lock(m_fdLock);
        if (m_fd >= 0)
            ::shutdown(m_fd, SHUT_RDWR); // wakes a thread that waits in poll
    }
    // Set before the descriptor is closed, so that a woken CallAction finds the connection down
    // and raises nothing.
    m_state.store(State::Closed);
    m_wantWrite.store(false);
    closeDescriptor();
}

QString TcpSocket::LastError() const
{
    std::lock_guard lock(m_errorLock);
    // A later success does not clear the text, so it means something only after a failure.
    return m_lastError;
}

bool TcpSocket::markBroken(const QString &error)
{
    State expected = State::Connected;
    // Only the change from Connected counts. When Read and Send fail together, one wins and its
    // error text is kept.
    if (!m_state.compare_exchange_strong(expected, State::Closed))
        return false;
    setError(error);
    return true;
}

void TcpSocket::setError(const QString &error)
{
    std::lock_guard lock(m_errorLock);
    m_lastError = error;
}

void TcpSocket::closeDescriptor()
{
    // Waits until every poll, read and send under the shared lock has finished, so a caller must
    // not hold that lock itself.
    std::unique_lock lock(m_fdLock);
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace xp
