#include "ClientConnection.h"

#include "BufDataset.h"
#include "Commands.h"
#include "Exceptions.h"
#include "ProtocolCodes.h"
#include "Serializers.h"
#include "LogCategories.h"
#include "cxlogger.h"

#include <chrono>
#include <thread>

namespace {

TLogger *threadLog()
{
    return TLogSystem::GetLogger(QStringLiteral("thread"));
}

constexpr auto ConnectPause = std::chrono::milliseconds(100);
constexpr qint32 ProtocolVersion = 1;

} // namespace

// TReceiveThread

TReceiveThread::TReceiveThread(TClientConnection *Connection) : m_connection(Connection)
{
    setStackSize(StackSize);
    setObjectName(QStringLiteral("ClientConnection.ReceiverThread"));
}

void TReceiveThread::run()
{
    try {
        m_connection->ReadSocket(false);
        m_connection->EndReading();
    } catch (const std::exception &e) {
        threadLog()->LogException(this, e, QStringLiteral("krdb.thread.execute"));
    } catch (...) {
        threadLog()->LogException(this, Exception(QStringLiteral("Unknown exception")),
                                  QStringLiteral("krdb.thread.execute"));
    }
    m_done.store(true, std::memory_order_release);
}

// TClientConnection

TClientConnection::TClientConnection() : TClientConnection(QString(), 0, 0, 30) {}

TClientConnection::TClientConnection(const QString &Host, qint32 Port, qint32 DataFormat, qint32 TimeOut)
    : TimeOut(TimeOut),
      DataFormat(DataFormat),
      FormatFactory(std::make_unique<TDataFormatFactory>(TDataFormat(DataFormat)))
{
    SetHost(Host);
    SetPort(Port);
}

TClientConnection::~TClientConnection()
{
    try {
        Close();
    } catch (const std::exception &e) {
        krdbLog()->LogException(this, e, QStringLiteral("TClientConnection.Destroy"));
    }
}

bool TClientConnection::Connect(bool StartReceiver)
{
    if (IsConnected())
        return Connection->Connected();
    if (Host().isEmpty() || Port() < 1 || Port() > 65535)
        return Connection->Connected();
    try {
        // A reader left from a dropped connection must be gone before the
        // buffer is reset under it.
        Closing = true;
        StopReceiver();
        Closing = false;
        ClientID = 0;
        ResetReceiver();
        Connection->OnConnect = [this](xp::TcpSocket &s) { DoOnConnect(s); };
        Connection->OnDisconnect = [this](xp::TcpSocket &s) { DoOnDisconnect(s); };
        Connection->OnReceive = [this](xp::TcpSocket &s) { DoOnReceive(s); };
        if (!Connection->Connect(Host(), quint16(Port())))
            throw Exception(QStringLiteral("Not connected"));
        // A refused attempt ends the wait at once instead of using up the polls.
        for (qint32 i = 0; !Connection->Connected() && Connection->Connecting() && i < TimeOut; ++i) {
            Connection->CallAction();
            if (!Connection->Connected())
                std::this_thread::sleep_for(ConnectPause);
        }
        if (!Connection->Connected()) {
            if (Connection->Connecting())
                throw Exception(QStringLiteral("connect to %1:%2 timeout").arg(Host()).arg(Port()));
            throw Exception(QStringLiteral("connect to %1:%2 failed: %3")
                                .arg(Host())
                                .arg(Port())
                                .arg(Connection->LastError()));
        }
        if (StartReceiver)
            this->StartReceiver();
    } catch (const std::exception &e) {
        krdbLog()->LogException(this, e, QStringLiteral("Connect"));
        Close();
    }
    return Connection->Connected();
}

void TClientConnection::Close()
{
    Closing = true;
    StopReceiver();
    Disconnect();
    ClientID = 0;
}

void TClientConnection::StartReceiver()
{
    if (ReceiveThread)
        return;
    Closing = false;
    ReceiveThread = std::make_unique<TReceiveThread>(this);
    ReceiveThread->start();
}

void TClientConnection::StopReceiver()
{
    if (!ReceiveThread)
        return;
    // Ends within one pass of the reader once Closing is set.
    ReceiveThread->wait();
    ReceiveThread->Done(); // pairs with the end of run(), see TReceiveThread
    ReceiveThread.reset();
}

void TClientConnection::EndReading()
{
    if (!HasPendingCommand())
        return;
    std::unique_ptr<Exception> failure = CommandException::CommandErrorForCode(Status);
    // The loop ends only when the connection ends; a pending command never
    // passes for answered.
    if (!failure)
        failure = std::make_unique<DisconnectedException>();
    EndCommand(std::move(failure));
}

bool TClientConnection::SendCommand(TCommand *Command)
{
    if (!IsConnected()) {
        Command->ResultCode = 0;
        Command->InputBytes.clear();
        Command->Incoming.reset();
        Command->Failure = std::make_unique<DisconnectedException>();
        if (Command->OnEnd)
            Command->OnEnd(Command);
        return false;
    }
    {
        std::lock_guard lock(m_pendingLock);
        EndCommand(std::make_unique<CancelledException>());
        // A command sent again after a reconnection starts without the
        // outcome of its earlier attempt.
        Command->Failure.reset();
        Command->ResultCode = 0;
        Command->InputBytes.clear();
        Command->Incoming.reset();
        // Counts as an unsigned 32-bit value, wrapping around.
        Sequence = qint32(quint32(Sequence) + 1u);
        Command->Sequence = Sequence;
        LastCommand = nullptr;
        Pending = Command;
    }
    // Written without the lock: only this thread frees the command, and the
    // receive thread must stay free to take other packets meanwhile.
    try {
        TPacket packet;
        packet.Header.Version = ProtocolVersion;
        packet.Header.Sequence = Command->Sequence;
        packet.Header.MessageType = Command->MessageType;
        packet.Header.CommandCode = Command->Code;
        packet.Header.Variant = Command->Variant;
        packet.Header.PayloadFormat = DataFormat;
        FormatFactory->Serialize(packet.SendPayload, Command->OutputData.get());
        Command->PayloadSize = qint32(packet.SendPayload.size());
        packet.SendPacket(*Connection);
        return true;
    } catch (const std::exception &e) {
        krdbLog()->LogException(Command, e, QStringLiteral("SendCommand"));
        std::lock_guard lock(m_pendingLock);
        if (Pending == Command)
            EndCommand(xp::currentException());
        return false;
    }
}

void TClientConnection::EndCommand(std::unique_ptr<Exception> Failure)
{
    std::lock_guard lock(m_pendingLock);
    if (!Pending)
        return; // Failure is freed here
    LastCommand = Pending;
    Pending = nullptr;
    LastCommand->Failure = std::move(Failure);
    try {
        if (LastCommand->OnEnd)
            LastCommand->OnEnd(LastCommand);
    } catch (const std::exception &e) {
        krdbLog()->LogException(LastCommand, e, QStringLiteral("TClientConnection.EndCommand"));
        throw;
    }
}

void TClientConnection::ReleaseCommand(TCommand *Command)
{
    std::lock_guard lock(m_pendingLock);
    if (Pending == Command)
        Pending = nullptr;
    // LastCommand is borrowed too; a released command may be freed next.
    if (LastCommand == Command)
        LastCommand = nullptr;
}

bool TClientConnection::HasPendingCommand() const
{
    std::lock_guard lock(m_pendingLock);
    return Pending != nullptr;
}

bool TClientConnection::ProcessPacket(TPacket *Packet)
{
    const TPacketStruct &h = Packet->Header;
    try {
        if (h.Version == ProtocolVersion && h.MessageType == qint32(TMessageType::Message)) {
            ProcessMessage(Packet);
            return false;
        }
        // Matched, taken and completed under one lock: a command released by
        // its waiter in the meantime is no longer Pending and is not touched.
        std::lock_guard lock(m_pendingLock);
        const bool answer = h.Version == ProtocolVersion && h.MessageType == qint32(TMessageType::Answer)
            && Pending && h.Sequence == Pending->Sequence && h.CommandCode == Pending->Code
            && h.Variant == Pending->Variant;
        if (!answer) {
            // Nobody waits for the answer to the disconnect command.
            if (h.MessageType == qint32(TMessageType::Answer) && h.CommandCode == qint32Of(TCommandCode::Disconnect))
                return false;
            throw AnswerNotValidException();
        }
        if (!Packet->CRCValid) {
            // Neither the result code nor the payload can be trusted: the
            // waiter gets the reason instead of an empty success.
            krdbLog()->LogException(this, DataCRCException(), QStringLiteral("ProcessPacket"));
            EndCommand(std::make_unique<DataCRCException>());
            return true;
        }
        Pending->ResultCode = h.ResultCode;
        Pending->InputBytes = Packet->Payload; // shared, not copied: the packet is freed next
        if (Packet->Incoming) {
            Packet->Incoming->keep(Packet->Payload);
            Pending->Incoming = std::move(Packet->Incoming);
        }
        EndCommand(nullptr);
        return true;
    } catch (const std::exception &e) {
        krdbLog()->LogException(this, e, QStringLiteral("ProcessPacket"));
    }
    return false;
}

void TClientConnection::PacketAhead(TPacket &Packet)
{
    const TPacketStruct &h = Packet.Header;
    if (h.PayloadLength < xp::IncomingPayload::MinSize || Packet.Payload.size() != h.PayloadLength
        || h.PayloadFormat != dfBSON || h.Version != ProtocolVersion || h.MessageType != qint32(TMessageType::Answer))
        return;
    std::lock_guard lock(m_pendingLock);
    if (!Pending || h.Sequence != Pending->Sequence || h.CommandCode != Pending->Code || h.Variant != Pending->Variant
        || !Pending->FormatFactory || Pending->FormatFactory->Format() != dfBSON)
        return;
    try {
        Packet.Incoming = xp::IncomingPayload::start(Packet.Payload.data(), Packet.Payload.size());
    } catch (const std::exception &) {
        // No thread to be had: the answer is decoded at the end as before.
    }
}

void TClientConnection::ProcessMessage(TPacket *Packet)
{
    if (!Packet->CRCValid)
        throw DataCRCException();
    const std::unique_ptr<TDataNode> node = FormatFactory->Deserialize(Packet->Payload, false);
    if (!node || !OnMessage)
        return;
    TBufDataset *rows = node->DataSet();
    if (!rows || !rows->Active() || rows->RecordCount() == 0)
        return;
    try {
        rows->First();
        TMessageItem msg;
        msg.ID = rows->FieldByName(u"ID")->AsLargeInt();
        msg.Host = rows->FieldByName(u"Host")->AsString();
        msg.Author = rows->FieldByName(u"Author")->AsString();
        msg.Message = rows->FieldByName(u"Message")->AsString();
        {
            std::lock_guard lock(m_messageLock);
            m_lastMessage = msg;
        }
        // Each delivery carries its own copy, so none is lost when messages
        // come quickly; it runs when the owner's event loop serves it.
        QMetaObject::invokeMethod(
            this, [this, msg] { DeliverMessage(msg); }, Qt::QueuedConnection);
    } catch (const std::exception &e) {
        krdbLog()->LogException(this, e, QStringLiteral("ProcessPacket"));
    }
}

void TClientConnection::DeliverMessage(const TMessageItem &Msg)
{
    // Nothing may unwind into the event loop.
    try {
        DoOnMessage(Msg);
    } catch (const std::exception &e) {
        threadLog()->LogException(this, e, QStringLiteral("krdb.thread.execute"));
    } catch (...) {
        threadLog()->LogException(this, Exception(QStringLiteral("Unknown exception")),
                                  QStringLiteral("krdb.thread.execute"));
    }
}

void TClientConnection::DoOnMessage(const TMessageItem &Msg)
{
    if (!OnMessage)
        return;
    try {
        OnMessage(this, Msg);
    } catch (const std::exception &e) {
        krdbLog()->LogException(this, e, QStringLiteral("DoOnMessage ") + Msg.Host);
        throw;
    }
}

TMessageItem TClientConnection::LastMessage() const
{
    std::lock_guard lock(m_messageLock);
    return m_lastMessage;
}

bool TClientConnection::CheckTimeout()
{
    if (ErrorCount < TimeOut)
        return true;
    EndCommand(std::make_unique<TimeoutException>());
    return false;
}

void TClientConnection::DoOnConnect(xp::TcpSocket &Socket)
{
    // The socket stays non-blocking: the reader polls before it reads and the
    // sender waits for room itself.
    try {
        if (OnConnect)
            OnConnect(this);
    } catch (const std::exception &e) {
        krdbLog()->LogException(this, e, QStringLiteral("DoOnConnect"));
        throw;
    }
}

void TClientConnection::DoOnDisconnect(xp::TcpSocket &Socket)
{
    try {
        Socket.Disconnect();
        if (OnDisconnect)
            OnDisconnect(this);
    } catch (const std::exception &e) {
        krdbLog()->LogException(this, e, QStringLiteral("DoOnDisconnect"));
        throw;
    }
}

void TClientConnection::DoOnReceive(xp::TcpSocket &Socket)
{
    DataEvent.SetEvent();
}
