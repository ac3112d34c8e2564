#pragma once

#include "CommandHandler.h"
#include "CountingGate.h"
#include "ServerConfig.h"
#include "Session.h"
#include "SessionMemory.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>

namespace xp::ds {

class ServiceLog;

// A record lock. The key is database, lower-case table, lower-case key
// field and key value; a client holds it until it removes it or leaves.
struct LockInfo
{
    qint64 lockId = 0;
    qint64 clientId = 0;
    QDateTime time;
    QString database;
    QString table;
    QString keyField;
    qint64 keyValue = 0;
};

// A request as the test hook records it.
struct RecordedRequest
{
    qint64 clientId = 0;
    TPacketStruct header;
    RequestData data;
};

// The data service: listens on the configured address, runs one session per
// client connection on its own thread, and dispatches requests to the
// handlers of its registry.
class DataServer
{
public:
    // Registers the built-in commands, then those of the file (with the update
    // store) and admin modules.
    explicit DataServer(ServerConfig config);
    ~DataServer();
    DataServer(const DataServer &) = delete;
    DataServer &operator=(const DataServer &) = delete;

    // Handlers may be added or replaced before start().
    CommandRegistry &registry() { return m_registry; }
    const ServerConfig &config() const { return m_config; }
    ServiceLog &log() const { return *m_log; }

    // Binds and listens (port 0: any free port); throws std::runtime_error
    // when the address cannot be bound. A stopped server starts again on the
    // port it had.
    void start();
    // Closes the listener and every session (joining their threads).
    void stop();
    bool running() const { return m_running.load(); }
    quint16 port() const { return m_port; }

    // Clients.
    std::vector<ClientInfo> clients() const;
    std::shared_ptr<Session> findSession(qint64 clientId) const;
    size_t clientCount() const;
    // Waits until the number of clients satisfies pred or the time runs out.
    bool waitForClients(const std::function<bool(size_t)> &pred, int timeoutMs) const;

    // Server messages: type 4, code 21, sequence 0, one row ID/Host/Author/Message.
    // False when the recipient is not connected or does not take it.
    bool pushMessage(qint64 recipientId, qint64 senderId, const QString &senderHost, const QString &author,
                     const QString &message);

    // Record locks.
    enum class LockOutcome { Taken, AlreadyHeld, HeldByOther };
    LockOutcome addLock(const LockInfo &wanted, LockInfo &holder);
    // Removes the lock on the key when it is held by clientId (or, with
    // byClientOrLock != 0, by that client or with that lock number). True when one went.
    bool removeLock(const LockInfo &key, qint64 clientId, qint64 byClientOrLock);
    std::vector<LockInfo> locksOf(qint64 clientId) const;
    void dropLocksOf(qint64 clientId);
    void dropLocksOf(qint64 clientId, const QString &database);

    qint64 nextClientId() { return m_nextClientId.fetch_add(1); }

    // Clients' database sessions are opened through it a few at a time: the
    // cluster starts its backends one after another, and a crowd that asks
    // at once would wait there past the connect time-out.
    CountingGate &pgOpenGate() { return m_pgOpenGate; }
    static constexpr int MaxOpeningSessions = 8;

    // What ended sessions freed goes back to the system through it.
    const SessionMemory &sessionMemory() const { return m_memory; }

    // ----- Test hooks (in-process only). Each "next answer" hook fires once.
    enum class Fault { None, PayloadCRC, HeaderCRC, WrongSequence, WrongVariant, WrongVersion, WrongCode, Cut };
    // Delays every answer to this command code (0 ms clears, and sends the
    // answers held).
    void hookDelayAnswers(qint32 commandCode, int delayMs);
    // The next answer (to clientId, or to anyone for 0) goes out damaged this way.
    void hookNextAnswerFault(Fault fault, qint64 clientId = 0);
    // The next answer (to clientId, or to anyone for 0) breaks off after its
    // first bytes (header included) and the connection is closed.
    void hookNextAnswerCut(qint64 bytes, qint64 clientId = 0);
    // Closes the client's socket from the service's side.
    bool hookDropClient(qint64 clientId);
    // While on, connections wait in the listen queue instead of being accepted.
    void hookHoldAccepts(bool on);
    // Ends the session's PostgreSQL backend with pg_terminate_backend.
    bool hookTerminateBackend(qint64 clientId);
    // Keeps a copy of every decoded request from now on.
    void hookRecordRequests(bool on);
    std::vector<RecordedRequest> recordedRequests() const;
    void clearRecordedRequests();

    // Called by sessions.
    void handlePacket(Session &session, const TPacketStruct &header, const QByteArray &payload, bool crcValid);
    void sendAnswer(Session &session, const TPacketStruct &request, Answer &answer);

private:
    struct SessionSlot
    {
        std::shared_ptr<Session> session;
        std::thread thread;
        std::atomic<bool> finished{false};
    };

    void acceptLoop();
    // Accepts one waiting connection; false when none is waiting.
    bool acceptOne();
    void runSession(SessionSlot *slot);
    void endSession(Session &session);
    // Joins the threads of ended sessions (all: every session's); how many.
    int reapFinished(bool all);
    void dispatch(Session &session, const TPacketStruct &header, const RequestData &data, Answer &answer);
    Fault takeFault(qint64 clientId, qint64 &cutAfter);
    int answerDelay(qint32 code) const;

    ServerConfig m_config;
    CommandRegistry m_registry;
    std::unique_ptr<ServiceLog> m_log;

    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopping{false};
    quint16 m_port = 0;
    int m_listenFd = -1;
    int m_wakeFd = -1;
    std::thread m_acceptThread;
    std::mutex m_startLock;

    mutable std::mutex m_sessionsLock;
    mutable std::condition_variable m_sessionsChanged;
    std::vector<std::unique_ptr<SessionSlot>> m_slots;
    std::map<qint64, std::shared_ptr<Session>> m_sessions;
    std::atomic<qint64> m_nextClientId{1};

    CountingGate m_pgOpenGate{MaxOpeningSessions};
    SessionMemory m_memory;

    mutable std::mutex m_locksLock;
    std::map<std::tuple<QString, QString, QString, qint64>, LockInfo> m_locks;
    qint64 m_nextLockId = 1;

    mutable std::mutex m_hooksLock;
    std::map<qint32, int> m_delays;
    Fault m_fault = Fault::None;
    qint64 m_faultClient = 0;
    qint64 m_cutAfter = 0;
    std::atomic<bool> m_recording{false};
    std::atomic<bool> m_holdAccepts{false};
    std::vector<RecordedRequest> m_recorded;
};

} // namespace xp::ds
