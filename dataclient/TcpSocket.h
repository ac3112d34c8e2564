#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <mutex>
#include <shared_mutex>

namespace xp {

// The TCP client under the data-service connection: a non-blocking POSIX
// socket driven by one event-loop pass at a time (CallAction).
//
// Threads: one thread may Send/WaitCanSend while another runs CallAction and
// Read. The kernel serialises send and recv on one descriptor; what must not
// happen is a descriptor closed (and its number reused) while another thread
// still polls or reads it. Every operation therefore holds a shared lock on
// the descriptor, closing it takes the exclusive lock, and Disconnect first
// shuts the socket down so that a thread waiting in poll wakes at once.
// Handlers run with no lock held, so they may call Disconnect.
//
// Set the handlers before the socket is used by more than one thread.
class TcpSocket
{
public:
    using Handler = std::function<void(TcpSocket &)>;

    TcpSocket();
    ~TcpSocket();
    TcpSocket(const TcpSocket &) = delete;
    TcpSocket &operator=(const TcpSocket &) = delete;

    // Raised by CallAction; OnConnect also by Connect when the connection is
    // made at once, OnDisconnect also by Read when it finds the connection
    // broken. A failed Send marks the connection down without a handler.
    Handler OnConnect;
    Handler OnDisconnect;
    Handler OnReceive;
    // After a Send returned 0 (socket full), once the socket takes data again.
    Handler OnCanSend;

    // Limit of one CallAction pass in milliseconds.
    int Timeout = 100;

    // Drops any previous connection and starts connecting. False when the
    // address cannot be resolved or the connect fails at once; the outcome of
    // a connect in progress is learnt by CallAction.
    bool Connect(const QString &host, quint16 port);
    bool Connected() const { return m_state.load() == State::Connected; }
    // A connect has been started and has neither succeeded nor failed yet.
    bool Connecting() const { return m_state.load() == State::Connecting; }

    // One pass of the event loop: waits up to Timeout for the socket and raises
    // the handlers for what happened. Returns at once without a socket.
    void CallAction();

    // Bytes read; 0 when nothing is waiting; -1 when the connection is broken
    // (closed by the peer, reset, or never made).
    qint64 Read(void *buffer, qint64 size);
    // Bytes accepted; 0 when the socket cannot take more now; -1 on failure.
    // Never raises SIGPIPE.
    qint64 Send(const void *buffer, qint64 size);
    // Waits up to ms for room to send; false on time-out or when the
    // connection is down.
    bool WaitCanSend(int ms);

    // Forced disconnect; safe from any thread. Raises no handler.
    void Disconnect();

    // Text of the last failure (resolve, connect, read or send).
    QString LastError() const;

private:
    enum class State { Closed, Connecting, Connected };

    // Marks the connection gone; true for the call that made the change.
    bool markBroken(const QString &error);
    void setError(const QString &error);
    void closeDescriptor();

    // Guards the descriptor's lifetime (see the class comment).
    mutable std::shared_mutex m_fdLock;
    int m_fd = -1;
    std::atomic<State> m_state{State::Closed};
    std::atomic<bool> m_wantWrite{false};

    mutable std::mutex m_errorLock;
    QString m_lastError;
};

} // namespace xp
