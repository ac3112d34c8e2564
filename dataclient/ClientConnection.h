#pragma once

#include "BaseClientConnection.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class Exception;
class TClientConnection;
class TCommand;
class TDataFormatFactory;

// A message the service pushed from another client.
struct TMessageItem
{
    qint64 ID = 0; // the sending client's number
    QString Host;
    QString Author;
    QString Message;
};

// Runs the connection's read loop for the life of one connection. Owned and
// freed by the connection; never detached.
class TReceiveThread : public QThread
{
    Q_OBJECT
public:
    static constexpr uint StackSize = 4 * 1024 * 1024;

    explicit TReceiveThread(TClientConnection *Connection);

    // True once run() has returned; read after wait().
    bool Done() const { return m_done.load(std::memory_order_acquire); }

protected:
    void run() override;

private:
    TClientConnection *m_connection;
    // Makes the end of run() visible to race checkers, which cannot see into
    // QThread::wait.
    std::atomic<bool> m_done{false};
};

// The protocol client of the data service: opens the connection, runs the
// receive thread, writes one command at a time and completes it with its
// answer, and hands pushed messages to the owner's thread.
//
// The object lives in the owner's thread (the thread that creates it); that
// thread calls Connect, Close, SendCommand, ReleaseCommand and
// HasPendingCommand. The receive thread completes commands and posts each
// server message, as its own copy, to the owner's event loop, so a message
// that comes during a blocking wait is delivered after the wait. Bind OnMessage,
// OnConnect and OnDisconnect before connecting.
class TClientConnection : public TBaseClientConnection
{
    Q_OBJECT
public:
    using TMessageEvent = std::function<void(TClientConnection *Sender, TMessageItem Msg)>;
    using TConnectionEvent = std::function<void(TClientConnection *Sender)>;

    TClientConnection();
    TClientConnection(const QString &Host, qint32 Port, qint32 DataFormat, qint32 TimeOut);
    ~TClientConnection() override;

    // Connects to Host:Port, waiting at most TimeOut polls; starts the receive
    // thread when asked. Never raises: failures are logged ("Connect").
    bool Connect(bool StartReceiver);
    // Stops the receive thread, drops the socket.
    void Close();
    // Makes Command the pending one (a command still pending is ended as
    // cancelled) and writes it. False, with the command ended, when the
    // connection is down or the write failed.
    bool SendCommand(TCommand *Command);
    // Ends the pending command with Failure (none: answered); discards
    // Failure when nothing is pending.
    void EndCommand(std::unique_ptr<Exception> Failure);
    // Forgets Command when it is pending, without ending it. After the call
    // the receive thread no longer touches it.
    void ReleaseCommand(TCommand *Command);
    bool HasPendingCommand() const;

    bool ProcessPacket(TPacket *Packet) override;
    // A large BSON answer to the pending command is decoded while it arrives.
    void PacketAhead(TPacket &Packet) override;
    bool CheckTimeout() override;

    // Handlers bound to the socket.
    void DoOnConnect(xp::TcpSocket &Socket);
    void DoOnDisconnect(xp::TcpSocket &Socket);
    void DoOnReceive(xp::TcpSocket &Socket);
    // Runs on the owner's thread with the message it was posted for.
    void DoOnMessage(const TMessageItem &Msg);

    TMessageItem LastMessage() const;

    // Polls of Connect and the socket-error limit of CheckTimeout; set from
    // the owner's thread before each send.
    std::atomic<qint32> TimeOut{30};
    const qint32 DataFormat;
    // Encodes requests; lent to every command to decode its answer.
    const std::unique_ptr<TDataFormatFactory> FormatFactory;
    qint64 ClientID = 0;
    TMessageEvent OnMessage;
    TConnectionEvent OnConnect;
    TConnectionEvent OnDisconnect;

private:
    friend class TReceiveThread;

    void StartReceiver();
    void StopReceiver();
    // The receive thread's body after the read loop ended.
    void EndReading();
    void ProcessMessage(TPacket *Packet);
    void DeliverMessage(const TMessageItem &Msg);

    std::unique_ptr<TReceiveThread> ReceiveThread;
    // Guards Pending and LastCommand: taking, completing and releasing the
    // pending command are one critical section each, so the receive thread
    // never writes to a command the caller has released. Recursive because
    // OnEnd runs inside it and may release the command.
    mutable std::recursive_mutex m_pendingLock;
    TCommand *Pending = nullptr;     // borrowed
    TCommand *LastCommand = nullptr; // borrowed
    mutable std::mutex m_messageLock;
    TMessageItem m_lastMessage;
};
