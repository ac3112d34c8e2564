// The connection component: connecting, identifying, login, the blocking
// send with its error mapping, reconnection, pings and server messages.
#include "qdmDBClient.h"

#include "ClientConnection.h"
#include "Commands.h"
#include "Format.h"
#include "ProtocolCodes.h"
#include "Serializers.h"
#include "Variants.h"
#include "LogCategories.h"
#include "cxlogger.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

namespace {

// The credentials never leave the process; any fixed 7-character key serves.
const QByteArray &builtInKey()
{
    static const QByteArray key = QByteArrayLiteral("qdmCred");
    return key;
}

constexpr qint32 ClientCodeLimit = 268435455;
// A Connect answered with "reconnect to" more often than this is a loop of aliases.
constexpr int MaxDatabaseRedirects = 16;

// After an error inside a transaction only the database's commands could run
// outside it; the keep-alive and the record locks are no part of it, and a
// closed form must be able to release its lock.
bool refusedInFailedTransaction(const TCommand &Command)
{
    // Each cast gives null unless the command is of that type or derived from it. A new command
    // type is therefore refused inside a failed transaction until it is added to this list.
    return dynamic_cast<const TTestCommand *>(&Command) == nullptr
           && dynamic_cast<const TAddLockCommand *>(&Command) == nullptr
           && dynamic_cast<const TRemoveLockCommand *>(&Command) == nullptr
           && dynamic_cast<const TClearLocksCommand *>(&Command) == nullptr
           && dynamic_cast<const TClientLocksCommand *>(&Command) == nullptr;
}

} // namespace

// QdmDbClientLockException

QdmDbClientLockException::QdmDbClientLockException(const QString &message, qint64 id, const QDateTime &time,
                                                   const QString &database, const QString &table,
                                                   const QString &keyField, qint64 keyValue)
    : QdmDbClientCommandException(message), ID(id), Time(time), Database(database), Table(table),
      KeyField(keyField), KeyValue(keyValue)
{
}

// Formats the message first and then delegates, so both constructors fill the lock fields in one
// place.
QdmDbClientLockException::QdmDbClientLockException(const QString &fmt, const QVariantList &args, qint64 id,
                                                   const QDateTime &time, const QString &database,
                                                   const QString &table, const QString &keyField, qint64 keyValue)
    : QdmDbClientLockException(xp::format(fmt, args), id, time, database, table, keyField, keyValue)
{
}

// Scrambling

QByteArray ScrambleText(const QByteArray &Text, const QByteArray &Key, quint64 Salt)
{
    // Each byte is XORed with the next key byte and the next salt byte, low byte first. Both
    // repeat: salt 0x0102 gives 02, 01, 02, 01 and so on.
    QByteArray out(Text.size(), Qt::Uninitialized);
    qsizetype k = 0;
    quint64 s = Salt;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        // An empty key counts as zero bytes, which leaves the salt alone to change the text; this
        // also keeps the modulo below from dividing by zero.
        const quint8 key = Key.isEmpty() ? 0 : quint8(Key[k]);
        out[i] = char(quint8(Text[i]) ^ key ^ quint8(s & 0xFF));
        if (!Key.isEmpty())
            k = (k + 1) % Key.size();
        s >>= 8;
        // Once the remaining salt is used up it starts again; a salt of 0 simply stays 0.
        if (s == 0)
            s = Salt;
    }
    return out;
}

QByteArray UnscrambleText(const QByteArray &Bytes, const QByteArray &Key, quint64 Salt)
{
    // XOR undoes itself, so the same key and salt give the text back.
    return ScrambleText(Bytes, Key, Salt);
}

// TqdmIDDataSet

TqdmIDDataSet::TqdmIDDataSet() = default;

TqdmIDDataSet::~TqdmIDDataSet()
{
    if (!m_connection)
        return;
    // An exception leaving a destructor would end the program, so a failed unregistration is only
    // logged.
    try {
        m_connection->UnregisterDataSet(this);
    } catch (const std::exception &e) {
        krdbLog()->LogException(nullptr, e, QStringLiteral("TqdmIDDataSet.Destroy"));
    }
    m_connection = nullptr;
}

void TqdmIDDataSet::SetConnection(TqdmConnection *Value)
{
    if (Value == m_connection)
        return;
    Close();
    if (m_connection)
        m_connection->UnregisterDataSet(this);
    // Cleared before the new registration: if that throws, the dataset is left detached and its
    // destructor will not try to unregister.
    m_connection = nullptr;
    if (Value)
        Value->RegisterDataSet(this);
    m_connection = Value;
}

void TqdmIDDataSet::DoDataEvent(TDataEvent Event, qintptr Info)
{
    TBufDataset::DataEvent(Event, Info);
}

// TqdmConnection

TqdmConnection::TqdmConnection(QObject *Owner) : TCustomConnection(Owner), m_client(std::make_unique<TClientConnection>())
{
    // A broken socket is noticed by the next command, not when it drops.
    m_client->OnDisconnect = [](TClientConnection *) {};
    m_client->OnMessage = [this](TClientConnection *, TMessageItem Msg) { ServerMessage(Msg); };
    // Goes through the setter because the value is kept twice, here for WaitForEnd and in the
    // client.
    SetTimeOut(120);
}

TqdmConnection::~TqdmConnection()
{
    try {
        Close();
    } catch (const std::exception &e) {
        krdbLog()->LogException(this, e, QStringLiteral("TqdmConnection.Destroy"));
    }
    // Datasets that outlive the connection must not reach back into it.
    std::lock_guard lock(m_registryLock);
    // With a null connection a dataset's destructor returns at once instead of calling
    // UnregisterDataSet on a destroyed object.
    for (const auto &entry : m_dataSets)
        entry->DataSet->m_connection = nullptr;
    m_dataSets.clear();
}

QString TqdmConnection::RemoteHost() const
{
    // The setter stores the host in the client in any case, but it is reported only while
    // NewService is set; the port works the same way.
    return NewService ? m_client->Host() : QString();
}

void TqdmConnection::SetRemoteHost(const QString &Value)
{
    m_client->SetHost(Value);
}

quint16 TqdmConnection::RemotePort() const
{
    return NewService ? quint16(m_client->Port()) : 0;
}

void TqdmConnection::SetRemotePort(quint16 Value)
{
    m_client->SetPort(Value);
}

void TqdmConnection::SetTimeOut(qint32 Value)
{
    m_timeOut = Value;
    m_client->TimeOut = Value;
}

qint64 TqdmConnection::GetClientID() const
{
    return NewService ? m_client->ClientID : 0;
}

xp::TcpSocket *TqdmConnection::GetSocket() const
{
    return m_client->Connection.get();
}

bool TqdmConnection::GetConnected() const
{
    return NewService && m_client->IsConnected();
}

void TqdmConnection::DecodeProtocol(qint32 Value, qint32 &Protocol, quint8 &Features)
{
    // A value with any of bits 8 to 15 set carries the features in its low byte: 0x0305 means
    // protocol 3 with features 5. Otherwise the protocol sits above the two lowest bits: 12 means
    // protocol 3 without features.
    if (Value & 0xFF00) {
        Features = quint8(Value & 0xFF);
        Protocol = Value >> 8;
    } else {
        Features = 0;
        Protocol = Value >> 2;
    }
}

// Opens a fresh socket, waits for it to come up and identifies the program on it. On failure after
// the socket was opened, the client is closed again before the exception goes on.
void TqdmConnection::ConnectAndIdentify()
{
    m_client->Close();
    if (!m_client->Connect(true))
        throw QdmDbClientConnectionException(QStringLiteral("Невозможно соединиться с сервером."));
    try {
        int count = 0;
        // Pauses at least once, even when the socket is up already, and at most eleven times,
        // since the count is tested after being raised.
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(Timings.SocketPauseMs));
            ++count;
        } while (!m_client->IsConnected() && count <= 10);
        if (!m_client->IsConnected())
            throw Exception(xp::format(QStringLiteral("Connect to %s:%d Error"), {m_client->Host(), m_client->Port()}));
        Identify();
    } catch (const std::exception &e) {
        krdbLog()->LogException(this, e, QStringLiteral("ConnectAndIdentify"));
        m_client->Close();
        throw;
    }
}

void TqdmConnection::Identify()
{
    if (ConnectionTag.trimmed().isEmpty())
        ConnectionTag = QStringLiteral("QOVA-LAZARUS");
    if (!m_client->IsConnected() || !NewService)
        return;
    // The upper bound of bounded is exclusive, so the + 1 makes the limit itself a possible code.
    // Below protocol 2 the code is 0.
    m_clientCode = m_protocol >= 2 ? qint32(QRandomGenerator::global()->bounded(1, ClientCodeLimit + 1)) : 0;
    TIdentifyCommand command(ProgramName, ProgramVersion, qint32(ClientRunMode), m_clientCode, ConnectionTag);
    SendCommandAndWait(command);
    if (TBufDataset *row = FirstAnswerRow(command)) {
        if (TField *id = row->FindField(u"ID"))
            m_client->ClientID = id->AsLargeInt();
        if (TField *endPoint = row->FindField(u"EndPoint")) {
            QString text = endPoint->AsString();
            // Keeps what stands before the first colon: "host:4000" becomes "host".
            if (const qsizetype colon = text.indexOf(QLatin1Char(':')); colon >= 0)
                text = text.left(colon).trimmed();
            m_endPoint = text;
        }
    }
}

void TqdmConnection::DoConnect()
{
    // What the previous server offered must not be applied to the new one; with protocol 0 Login
    // does nothing.
    m_protocol = 0;
    m_features = 0;
    if (!NewService)
        return;
    ConnectAndIdentify();
    try {
        QString target = Database;
        int redirects = 0;
        // Without a database name the loop does not run, and the connection stays identified only,
        // with protocol 0.
        while (!target.isEmpty()) {
            TConnectCommand command(target);
            try {
                SendCommandAndWait(command);
            } catch (const ReconnectToDatabaseException &e) {
                krdbLog()->LogException(this, e, QStringLiteral("DoConnect"));
                // Sixteen redirections are followed; the seventeenth is passed on to the caller.
                if (++redirects > MaxDatabaseRedirects)
                    throw;
                // The program identifies itself again before it asks for the database it was sent
                // to.
                Identify();
                target = e.Database;
                continue;
            }
            TBufDataset *row = FirstAnswerRow(command);
            TField *protocol = row ? row->FindField(u"Protocol") : nullptr;
            // An answer without a row or without the field counts as 0, which decodes to protocol
            // 0 and no features.
            DecodeProtocol(protocol ? protocol->AsInteger() : 0, m_protocol, m_features);
            break;
        }
    } catch (...) {
        // Without its database the component does not count as connected.
        m_client->Close();
        throw;
    }
}

void TqdmConnection::DoDisconnect()
{
    if (!NewService)
        return;
    // The socket is closed also when the farewell fails on a dead link.
    const auto closeClient = qScopeGuard([this] { m_client->Close(); });
    if (m_client->IsConnected()) {
        TDisconnectCommand command;
        SendCommandAndWait(command);
    }
}

// Returns the user ID, or 0 without asking the server when it is not connected or does not check
// logins. Only a positive ID replaces the kept credentials, so a mistyped password does not spoil
// those LoginAgain needs.
qint32 TqdmConnection::Login(qint32 Mode, const QString &Login, const QString &Password)
{
    if (!GetConnected() || m_protocol == 0 || !hasFeature(m_features, TServerFeature::Authentication))
        return 0;
    TLoginCommand command(qint32(ClientRunMode), Mode, Login, Password);
    SendCommandAndWait(command);
    qint32 userId = 0;
    if (TBufDataset *row = FirstAnswerRow(command))
        if (TField *f = row->FindField(u"UserID"))
            userId = f->AsInteger();
    if (userId > 0) {
        SetCredentials(userId, Login, Password);
        m_keptMode = Mode;
    }
    return userId;
}

void TqdmConnection::SetCredentials(qint32 UserID, const QString &Login, const QString &Password)
{
    const QByteArray login = Login.toUtf8();
    m_keptLogin = ScrambleText(login, builtInKey(), 0);
    // The password is keyed with the plain login and salted with the user ID, so the three kept
    // values belong together and have to be replaced together.
    m_keptPassword = ScrambleText(Password.toUtf8(), login, quint64(qint64(UserID)));
    m_keptUserId = UserID;
    // New credentials lift the block that a refused repeated login put on Reconnect and AutoTest.
    m_reloginRefused = false;
}

void TqdmConnection::GetCredentials(QString &Login, QString &Password) const
{
    // The login has to be recovered first, because it is the key to the password.
    const QByteArray login = UnscrambleText(m_keptLogin, builtInKey(), 0);
    Login = QString::fromUtf8(login);
    Password = QString::fromUtf8(UnscrambleText(m_keptPassword, login, quint64(qint64(m_keptUserId))));
}

// Waits for the end of a command in short steps and returns whether it ended. False means time ran
// out or a cancellation came; the caller tells them apart by m_stop.
bool TqdmConnection::WaitForEnd(const std::atomic<bool> &Ended)
{
    // A time-out of 2 gives 201 steps of WaitStepMs each; zero or less still gives one. The
    // product is formed in 64 bits so that a large time-out cannot overflow.
    const qint64 steps = qint64(std::max(m_timeOut, 0)) * 100 + 1;
    for (qint64 step = 0; step < steps; ++step) {
        if (m_completion.WaitFor(Timings.WaitStepMs) != xp::SimpleEvent::WaitResult::Signaled)
            continue;
        if (Ended.load() || m_stop.load())
            return Ended.load();
        // Set by nothing this call waits for: go on waiting.
        m_completion.ResetEvent();
        // The command may have ended between the check above and the reset, which would have wiped
        // out its signal; without this second look the wait would run on to the time-out.
        if (Ended.load())
            return true;
    }
    return Ended.load();
}

// Sends one command, blocks until its answer is in and turns each kind of failure into its own
// exception type. On a normal return the answer can be read from the command, except for a
// disconnect, which returns without waiting. It may call itself through Reconnect and through a
// transaction's undo.
void TqdmConnection::SendCommandAndWait(TCommand &Command)
{
    m_idleCounter = 0;
    if (!m_client)
        return;
    // A cancellation ends what runs when it comes, not the calls after it.
    if (m_sendDepth == 0 && !m_reconnecting)
        m_stop.store(false);
    // Counts nested calls, so that a command sent from within another one does not clear a
    // cancellation meant for the outer one.
    ++m_sendDepth;
    const auto depth = qScopeGuard([this] { --m_sendDepth; });

    const bool disconnect = dynamic_cast<TDisconnectCommand *>(&Command) != nullptr;
    // Saying goodbye never needs a reconnection first.
    if (ReLoginByMode() && !disconnect)
        Reconnect(false, true);

    TClientConnection *client = m_client.get();
    Command.FormatFactory = client->FormatFactory.get();
    Command.OnFree = [client](TCommand *sender) { client->ReleaseCommand(sender); };

    // The same thread can lock this again: Reconnect, called in the loop below, logs in through
    // this very method. The mutex therefore has to be recursive.
    std::lock_guard lock(m_sendLock);
    std::atomic<bool> ended{false};
    // Declared after ended and so run before ended is destroyed: OnEnd holds a reference to that
    // local and must be gone by then, also when an exception leaves the method.
    const auto release = qScopeGuard([client, &Command] {
        client->ReleaseCommand(&Command);
        Command.OnEnd = nullptr;
        Command.OnFree = nullptr;
    });

    bool resent = false;
    // The first check compares the renewal count noted when the transaction opened with the
    // current one: opened at 2 and now at 3 means the session that held it is gone. A count of -1
    // means no transaction.
    for (;;) {
        // The reconnection's own commands restore the session; the caller's
        // next statement is the one refused.
        if (m_transactionRenewals >= 0 && m_transactionRenewals != m_renewals && !disconnect && !m_reconnecting)
            throw QdmDbClientConnectionException(QStringLiteral(
                "Связь с сервером прервалась во время транзакции: её изменения отменены, команда не выполнена."));
        // The undo's own statements must pass, as they are what takes the failed level back.
        if (m_transactionRenewals >= 0 && m_failedLevel >= 0 && !disconnect && !m_undoing
            && refusedInFailedTransaction(Command))
            throw QdmDbClientCommandException(
                QStringLiteral("Транзакция прервана ошибкой: её изменения отменены, команда не выполнена."));
        ended.store(false);
        Command.OnEnd = [this, &ended](TCommand *) {
            ended.store(true);
            m_completion.SetEvent();
        };
        // Reset before sending; done afterwards, it could wipe out the signal of a quick answer.
        m_completion.ResetEvent();
        // Nothing of an earlier attempt may pass for this one's outcome.
        Command.ResultCode = 0;
        Command.InputBytes.clear();
        Command.Incoming.reset();
        Command.Failure.reset();
        // Multiplied in 64 bits and then clamped, so that a huge time-out does not wrap to a
        // negative one; 120 becomes 1200.
        client->TimeOut = qint32(std::clamp<qint64>(qint64(m_timeOut) * 10, 0, std::numeric_limits<qint32>::max()));
        const bool written = client->SendCommand(&Command);
        // No answer is awaited for a goodbye; DoDisconnect closes the socket right after.
        if (disconnect) {
            m_completion.SetEvent();
            return;
        }

        if (!WaitForEnd(ended)) {
            if (m_stop.load())
                throw EAbort(QStringLiteral("Operation aborted"));
            throw QdmDbClientTimeoutException(QStringLiteral("Время ожидания ответа от сервера истекло."));
        }

        // The failure is cloned so that it outlives the handler: the reconnection and the undo
        // below then run outside it and can throw and catch on their own.
        std::unique_ptr<CommandException> failure;
        try {
            Command.CheckAnswer();
        } catch (const CommandException &e) {
            krdbLog()->LogException(this, e,
                                    xp::format(QStringLiteral("SendCommandAndWait(%s)[Code=%d, ID=%d]=%d"),
                                               {Command.ClassName(), Command.Code, Command.Sequence,
                                                Command.ResultCode}));
            failure.reset(e.clone());
        }
        if (failure) {
            switch (TResultCode(failure->Code)) {
            case TResultCode::Cancelled:
                // A cancellation is raised as EAbort, the same type as when the wait itself is
                // stopped.
                throw EAbort(failure->message());
            case TResultCode::Disconnected:
                // Gone out, and no answer: it may have run.
                if (written && Command.ChangesData())
                    throw QdmDbClientOutcomeUnknownException(
                        QStringLiteral("Связь с сервером прервалась до его ответа: неизвестно, выполнена ли команда."));
                // Reached when the command was not written or changes no data, so nothing can have
                // been altered unnoticed.
                throw QdmDbClientConnectionException(failure->message());
            // Without a usable database the connection is of no use, so these three count as
            // connection errors.
            case TResultCode::DatabaseNotFound:
            case TResultCode::DatabaseConnection:
            case TResultCode::NoDatabase:
                throw QdmDbClientConnectionException(failure->message());
            case TResultCode::FileNotFound:
                throw QdmDbClientFileNotFoundException(failure->message());
            default:
                break;
            }
            // The service's session broke after the command had reached the
            // database: sending it again could run it twice.
            if (failure->Code == qint32Of(TResultCode::Database)
                && failure->message().contains(QLatin1String(TServiceText::OutcomeUnknown)))
                throw QdmDbClientOutcomeUnknownException(failure->message());
            // Sent again once only: a second broken answer is an error like any other.
            if (failure->Code == qint32Of(TResultCode::Database) && !resent
                && failure->message().contains(QLatin1String(TServiceText::ConnectionBroken))) {
                resent = true;
                // Forced, because the socket to the service may still be up although the session
                // behind it broke. After the renewal the checks at the head of the loop run again,
                // so a command of an open transaction is refused there instead of being sent in
                // the new session.
                Reconnect(true, ReLoginByMode());
                continue;
            }
            // The server ends a transaction at its first error: the level
            // it hit is taken back now, before the error reaches a box.
            if (m_transactionRenewals >= 0 && failure->Code == qint32Of(TResultCode::Database) && m_failedLevel < 0) {
                // The innermost open level is the one hit: with three levels that is 2. The max
                // gives 0 for an empty list.
                m_failedLevel = std::max(int(m_transactionLevels.size()) - 1, 0);
                m_failedUndone = false;
                // An error of an undo statement is left to runUndo, which is already waiting for
                // it; undoing here again would recurse.
                if (!m_undoing)
                    undoFailedLevel();
            }
            QString detail;
            Command.Describe(detail);
            // The caller gets the failure together with the command's own description.
            failure->CopyWithDetail(detail)->raise();
        }
        if (!Command.IsValidAnswer()) {
            QString detail;
            Command.Describe(detail);
            throw QdmDbClientCommandException(detail + QStringLiteral(" wrong server response"));
        }
        return;
    }
}

// Null means the answer had no data part; a part without an active dataset gives an empty,
// unopened result. The result is not attached to this connection, so it is not in the registry and
// CancelAll does not reach it.
std::unique_ptr<TqdmIDDataSet> TqdmConnection::GetCommandDataSet(TCommand &Command)
{
    SendCommandAndWait(Command);
    if (!Command.InputData)
        return nullptr;
    auto result = std::make_unique<TqdmIDDataSet>();
    result->ReadOnly = true;
    TBufDataset *rows = Command.InputData->DataSet();
    if (rows && rows->Active()) {
        try {
            result->LoadFromDataset(*rows, true);
        } catch (const std::exception &e) {
            krdbLog()->LogException(this, e, Command.ClassName());
            throw;
        }
    }
    return result;
}

bool TqdmConnection::PauseUnlessStopped(qint64 Ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!m_stop.load()) {
        const qint64 left = Ms - timer.elapsed();
        if (left <= 0)
            return true;
        // Sleeps at most 20 ms at a time, so a cancellation is noticed soon even in a long pause.
        // A pause of 0 or less returns true at once unless a stop is set.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(left, 20)));
    }
    return false;
}

// Drops the session, tries to connect until ReconnectTimeOut is over and then logs the user in
// again. Returns quietly when connected and not forced; otherwise it either restores the session
// or throws. OnDisconnected is followed by OnReconnected or OnReconnectFailed.
void TqdmConnection::Reconnect(bool Force, bool ReLogin)
{
    // Inside a reconnection the loop itself retries what fails.
    if (m_reconnecting)
        return;
    if (m_client->IsConnected() && !Force)
        return;
    // Only a call from outside any send starts with a clean flag; within one, a cancellation that
    // has already come must still end the loop.
    if (m_sendDepth == 0)
        m_stop.store(false);
    // While this is set, commands sent from here neither start another reconnection nor get
    // refused for the lost transaction.
    m_reconnecting = true;
    const auto reconnecting = qScopeGuard([this] { m_reconnecting = false; });

    // Thrown before OnDisconnected is told, so OnReconnectFailed is rightly not called either.
    if (m_reloginRefused)
        throw QdmDbClientConnectionException(QStringLiteral("Ошибка повторной авторизации"));

    if (OnDisconnected)
        OnDisconnected(this);
    // The program's busy window must not outlive a reconnection that gave up.
    try {
        krdbLog()->Log(0, QStringLiteral("Разрыв соединения"));
        try {
            SetConnected(false);
        } catch (const std::exception &e) {
            krdbLog()->LogException(this, e, QStringLiteral("Reconnect"));
            // When the orderly way fails, the socket is closed directly so that the attempts start
            // from a closed client.
            m_client->Close();
        }

        {
            const auto restore = qScopeGuard([this, saved = m_timeOut] { SetTimeOut(saved); });
            // Short waits keep one dead attempt from using up the whole deadline. The guard puts
            // the old value back before LoginAgain, which runs with the normal time-out.
            SetTimeOut(1);

            QElapsedTimer elapsed;
            elapsed.start();
            // ReconnectTimeOut is in seconds: 30 gives 30000 ms. Zero or less still allows the
            // first attempt, as the deadline is tested after it.
            const qint64 deadline = qint64(std::max(ReconnectTimeOut, 0)) * 1000;
            qint32 attempt = 1;
            QString lastError = QStringLiteral("Невозможно соединиться с сервером.");
            for (;;) {
                try {
                    SetConnected(true);
                } catch (const std::exception &e) {
                    if (const auto *ex = dynamic_cast<const Exception *>(&e))
                        lastError = ex->message();
                    else
                        lastError = QString::fromLocal8Bit(e.what());
                }
                // The state decides, not the absence of an exception; lastError only serves the
                // message if the loop gives up.
                if (GetConnected())
                    break;
                const qint64 left = deadline - elapsed.elapsed();
                if (m_stop.load() || left <= 0)
                    throw QdmDbClientConnectionException(lastError);
                // The pause grows by ReconnectPauseMs per attempt up to ReconnectMaxSteps times
                // that, cut to the time left. After a pause that uses up the rest, one last
                // attempt is made.
                if (!PauseUnlessStopped(std::min<qint64>(qint64(attempt) * Timings.ReconnectPauseMs, left)))
                    throw QdmDbClientConnectionException(lastError);
                if (attempt < Timings.ReconnectMaxSteps)
                    ++attempt;
            }
        }
        krdbLog()->Log(0, QStringLiteral("Восстановление соединения"));
        // Raised before the login, so a transaction of the old session counts as lost even if the
        // login then fails.
        ++m_renewals;

        // A service that checks logins serves a new session nothing until the
        // user has logged in again, whatever the run mode.
        LoginAgain();
    } catch (...) {
        if (OnReconnectFailed)
            OnReconnectFailed(this);
        throw;
    }
    if (OnReconnected)
        OnReconnected(this);
}

void TqdmConnection::LoginAgain()
{
    // Nothing to log in with when nobody logged in before.
    if (!hasFeature(m_features, TServerFeature::Authentication) || m_keptUserId <= 0)
        return;
    // A session under nobody must not serve the program's requests;
    // retrying what the service refused cannot help.
    const auto endSession = [this] {
        // Errors are only logged, so that the caller's own exception is the one reported, and the
        // socket is closed whatever happened.
        try {
            SetConnected(false);
        } catch (const std::exception &e) {
            krdbLog()->LogException(this, e, QStringLiteral("Reconnect"));
        }
        m_client->Close();
    };
    QString login, password;
    GetCredentials(login, password);
    qint32 userId = 0;
    try {
        userId = Login(m_keptMode, login, password);
    } catch (...) {
        // A failed exchange is no refusal: m_reloginRefused stays clear, and a later reconnection
        // may try the login again.
        endSession();
        throw;
    }
    if (userId != m_keptUserId || userId <= 0) {
        // From here on Reconnect throws at once and AutoTest stays quiet, until SetCredentials
        // clears the flag.
        m_reloginRefused = true;
        endSession();
        throw QdmDbClientConnectionException(QStringLiteral("Ошибка повторной авторизации"));
    }
}

// Starts or forgets a transaction as a whole. Opening adds a single level with an empty undo,
// which runUndo reports as not undone.
void TqdmConnection::SetTransactionOpen(bool Open)
{
    m_transactionLevels.clear();
    if (Open)
        m_transactionLevels.emplace_back();
    m_transactionRenewals = Open ? m_renewals : -1;
    m_failedLevel = -1;
    m_failedUndone = false;
}

// Returns the index of the new level, 0 for the transaction itself and higher for levels nested in
// it; EndTransactionLevel expects it back. Only the first level notes the session it belongs to.
int TqdmConnection::OpenTransactionLevel(TTransactionUndo Undo)
{
    if (m_transactionLevels.empty()) {
        m_transactionRenewals = m_renewals;
        m_failedLevel = -1;
        m_failedUndone = false;
    }
    m_transactionLevels.push_back(std::move(Undo));
    return int(m_transactionLevels.size()) - 1;
}

void TqdmConnection::EndTransactionLevel(int Level, bool Undo)
{
    // A level that is no longer open is ignored, so ending it twice does no harm.
    if (Level < 0 || Level >= int(m_transactionLevels.size()))
        return;
    // A failure at this level or around it has taken this level back.
    const bool covered = m_failedLevel >= 0 && m_failedLevel <= Level;
    if (Level == 0) {
        // Copied, because SetTransactionOpen clears the list. The state is cleared before the undo
        // runs, so its commands are not refused as part of a failed or lost transaction.
        const TTransactionUndo undo = m_transactionLevels.front();
        const bool undone = covered && m_failedUndone;
        SetTransactionOpen(false);
        if (Undo && !undone && undo) {
            try {
                undo();
            } catch (...) {
                // The executor logged it; the first failure is the one to report.
            }
        }
        return;
    }
    // Skipped when the level has already been taken back; with a failure at level 1, levels 1 and
    // 2 are covered.
    if (Undo && !covered && !runUndo(Level)) {
        // A savepoint that cannot be gone back to leaves nothing of the
        // transaction to trust.
        m_failedLevel = 0;
        undoFailedLevel();
    }
    // Removes this level and any still open inside it.
    m_transactionLevels.resize(size_t(Level));
    // A failure within the closed level ends with it. One further out stays: closing level 1 after
    // a failure at 0 leaves the transaction failed.
    if (m_failedLevel >= Level) {
        m_failedLevel = -1;
        m_failedUndone = false;
    }
}

bool TqdmConnection::runUndo(int Level)
{
    // A copy, so the function being run stays alive even if the list changes meanwhile.
    const TTransactionUndo undo = m_transactionLevels.at(size_t(Level));
    if (!undo)
        return false;
    // Lets the undo's commands through the failed-transaction check and keeps their errors from
    // starting another undo.
    m_undoing = true;
    const auto undoing = qScopeGuard([this] { m_undoing = false; });
    try {
        undo();
        return true;
    } catch (...) {
        // The executor logged it.
        return false;
    }
}

void TqdmConnection::undoFailedLevel()
{
    m_failedUndone = false;
    // Two rounds at most: a failed undo at level 2 is followed by one at 0, which takes everything
    // back. If that fails too, m_failedUndone stays false and EndTransactionLevel tries once more
    // at level 0.
    while (m_failedLevel >= 0 && m_failedLevel < int(m_transactionLevels.size())) {
        if (runUndo(m_failedLevel)) {
            m_failedUndone = true;
            return;
        }
        if (m_failedLevel == 0)
            return;
        m_failedLevel = 0;
    }
}

void TqdmConnection::Ping()
{
    if (!NewService)
        return;
    // Only noted in the handlers, so that the reconnection runs after them and its own exceptions
    // reach the caller. Time-outs and cancellations caught by neither handler pass straight
    // through.
    bool restore = false;
    try {
        TTestCommand command;
        SendCommandAndWait(command);
    } catch (const QdmDbClientCommandException &) {
        // The test answer did not come back as it should.
        restore = true;
    } catch (const QdmDbClientConnectionException &) {
        // The socket went down under the ping.
        if (m_client->IsConnected())
            throw;
        restore = true;
    }
    if (restore)
        Reconnect(true, ReLoginByMode());
}

void TqdmConnection::Exec(const QString &SQL, const QString &Delimiter)
{
    if (!NewService)
        return;
    // Finds a broken link before the statement goes out; afterwards, a lost answer would leave it
    // unknown whether the statement ran.
    Ping();
    Reconnect(false, ReLoginByMode());
    TExecCommand command(SQL, Delimiter);
    SendCommandAndWait(command);
}

void TqdmConnection::AutoTest()
{
    // No session to keep alive after a refused re-login.
    if (!NewService || m_reloginRefused)
        return;
    // Counts calls since the last command, because SendCommandAndWait sets the counter to 0. With
    // an interval of 5, the fifth quiet call in a row sends the test.
    ++m_idleCounter;
    if (m_idleCounter < AutoTestInterval)
        return;
    // The counter is kept, so the next call tries again instead of waiting for a whole interval.
    if (m_client->HasPendingCommand())
        return;
    if (!m_client->HasPendingCommand()) {
        TTestCommand command;
        SendCommandAndWait(command);
    }
    m_idleCounter = 0;
}

void TqdmConnection::AutoTestTimer(QObject *)
{
    AutoTest();
}

void TqdmConnection::SetClientName()
{
    if (!GetConnected())
        return;
    // Servers before protocol 3 are told the name by a repeated identification, with client code
    // 0.
    if (m_protocol >= 3) {
        TUserNameCommand command(ConnectionTag);
        SendCommandAndWait(command);
    } else {
        TIdentifyCommand command(ProgramName, ProgramVersion, qint32(ClientRunMode), 0, ConnectionTag);
        SendCommandAndWait(command);
    }
}

void TqdmConnection::CancelAll()
{
    // Set before the event, since WaitForEnd reads the flag when it wakes.
    m_stop.store(true);
    m_completion.SetEvent();
    // The registry lock is taken first and the entry's lock inside it, here and in
    // CancelDataSetRequest; the opposite order elsewhere could deadlock.
    std::lock_guard lock(m_registryLock);
    for (const auto &entry : m_dataSets) {
        std::lock_guard entryLock(entry->Lock);
        entry->Stopped = true;
        entry->Event.SetEvent();
    }
}

void TqdmConnection::ServerMessage(const TMessageItem &Msg)
{
    // A wake-up from the server is answered with a test command and not shown to the program; all
    // other messages go to OnReceiveMessage.
    if (Msg.Author == QLatin1String("server") && Msg.Message == QLatin1String("#wake")) {
        TTestCommand command;
        SendCommandAndWait(command);
        return;
    }
    if (OnReceiveMessage)
        OnReceiveMessage(this, qint32(Msg.ID), Msg.Host, Msg.Author, Msg.Message);
}

// The dataset registry

void TqdmConnection::RegisterDataSet(TqdmIDDataSet *DataSet)
{
    // Registering twice is harmless: the entry and its running number stay as they are.
    if (IndexOfDataSet(DataSet) >= 0)
        return;
    auto entry = std::make_unique<TDataSetData>();
    entry->DataSet = DataSet;
    DataSet->m_runningNumber = m_dataSetCounter++;
    {
        // The lock covers the list only and is released before RegisterClient is called.
        std::lock_guard lock(m_registryLock);
        m_dataSets.push_back(std::move(entry));
    }
    RegisterClient(DataSet);
}

void TqdmConnection::UnregisterDataSet(TqdmIDDataSet *DataSet)
{
    const int index = IndexOfDataSet(DataSet);
    // Unlike a double registration this is an error; the dataset's destructor catches it, while
    // SetConnection lets it through.
    if (index < 0)
        throw Exception(QStringLiteral("DataSet not registered ") + DataSet->ClassName());
    {
        std::lock_guard lock(m_registryLock);
        m_dataSets.erase(m_dataSets.begin() + index);
    }
    UnRegisterClient(DataSet);
}

// The position holds only until the registry next changes, as the lock is released on return.
int TqdmConnection::IndexOfDataSet(const TqdmIDDataSet *DataSet) const
{
    std::lock_guard lock(m_registryLock);
    for (size_t i = 0; i < m_dataSets.size(); ++i)
        if (m_dataSets[i]->DataSet == DataSet)
            return int(i);
    return -1;
}

void TqdmConnection::CancelDataSetRequest(const TqdmIDDataSet *DataSet)
{
    // Stops the requests of one dataset; m_stop is untouched, so the command the connection is
    // waiting for goes on.
    std::lock_guard lock(m_registryLock);
    for (const auto &entry : m_dataSets) {
        if (entry->DataSet != DataSet)
            continue;
        std::lock_guard entryLock(entry->Lock);
        entry->Stopped = true;
        entry->Event.SetEvent();
    }
}

void TqdmConnection::NotifyConnectChange(bool Connecting)
{
    // A handler may unregister itself while being told.
    const std::vector<TClientEntry> clients = Clients();
    for (const TClientEntry &c : clients) {
        if (c.Event)
            c.Event(c.Client, this, Connecting);
        // Looked up after the handler ran, as that may have removed the client. The lookup
        // compares addresses only, so a client that is gone or is no registered dataset is not
        // touched.
        if (IndexOfDataSet(static_cast<TqdmIDDataSet *>(c.Client)) >= 0)
            static_cast<TqdmIDDataSet *>(c.Client)->DoDataEvent(deConnectChange, Connecting ? 1 : 0);
    }
}
