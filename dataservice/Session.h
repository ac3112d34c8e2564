#pragma once

#include "CommandHandler.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

namespace xp::ds {

class PgSession;

// What a client told about itself (Identify, UserName) and what the service
// knows of it; copied out for the client list.
struct ClientInfo
{
    qint64 id = 0;
    qint32 clientType = 0;
    qint32 clientCode = 0;
    QString clientName;
    QString computerName;
    QString programName;
    QString programVersion;
    QString userName;
    QString macAddr;
    QString host;     // peer address without port
    quint16 port = 0; // peer port
    QString database; // empty until Connect
    qint32 userId = 0;
    bool identified = false;
    QDateTime connectTime;
    QDateTime lastActivity;

    QString endPoint() const { return host + QLatin1Char(':') + QString::number(port); }
};

// One client connection. Its requests are handled in order on its own
// thread; only sends may come from other threads (pushed messages), and
// they go through the write lock.
class Session
{
public:
    Session(qint64 id, int socketFd, const QString &host, quint16 port);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    qint64 clientId() const { return m_id; }
    QString host() const { return m_host; }
    quint16 port() const { return m_port; }
    QString endPoint() const;

    // A consistent copy; safe from any thread.
    ClientInfo info() const;
    // Changes under the info lock.
    template <typename F> void updateInfo(F &&change)
    {
        std::lock_guard lock(m_infoLock);
        change(m_info);
    }
    QString database() const;
    bool hasDatabase() const { return m_pg != nullptr; }
    qint32 userId() const;

    // The session's PostgreSQL connection, nullptr before Connect. Used only
    // on the session's own thread.
    PgSession *pg() const { return m_pg.get(); }
    void setPg(std::unique_ptr<PgSession> pg);
    // Cancels a running statement; safe from any thread.
    void cancelStatement();
    // The PostgreSQL backend's process id, 0 without a connection; any thread.
    int backendPid() const { return m_backendPid.load(); }

    // Per-session state of a command module, made on first use; session thread only.
    template <typename T> T &extension()
    {
        auto &slot = m_extensions[std::type_index(typeid(T))];
        if (!slot)
            slot = std::make_unique<T>();
        return static_cast<T &>(*slot);
    }
    template <typename T> T *findExtension() const
    {
        auto it = m_extensions.find(std::type_index(typeid(T)));
        return it == m_extensions.end() ? nullptr : static_cast<T *>(it->second.get());
    }

    // Ends the session once the current answer is out.
    void requestClose() { m_closeRequested.store(true); }
    bool closeRequested() const { return m_closeRequested.load(); }

    // Writes one packet whose PayloadLength and PayloadCRC the caller has set;
    // false when the client is gone or does not take it within timeoutMs (the
    // socket is then shut down). Safe from any thread. corruptHeaderCRC and
    // cutAfter (write only that many bytes, then shut the socket down; -1 for
    // all) are test faults.
    bool sendPacket(TPacketStruct header, const QByteArray &payload, int timeoutMs, bool corruptHeaderCRC = false,
                    qint64 cutAfter = -1);
    // Wakes the session's reader and makes further reads and writes fail.
    void shutdownSocket();
    int socketFd() const { return m_fd; }

    // A buffer for the next long answer, and the way back for one that has
    // been sent; session thread only.
    QByteArray takeAnswerBuffer() { return std::move(m_answerBuffer); }
    void recycleAnswerBuffer(QByteArray buffer);

    // Destroys the extensions (session thread, at the end).
    void clearExtensions();

private:
    bool writeAll(const char *data, qint64 size, qint64 deadlineMs);

    const qint64 m_id;
    const int m_fd;
    const QString m_host;
    const quint16 m_port;

    mutable std::mutex m_infoLock;
    ClientInfo m_info;

    std::mutex m_writeLock;
    std::atomic<bool> m_writeFailed{false};
    std::atomic<bool> m_closeRequested{false};

    std::unique_ptr<PgSession> m_pg;
    // Guards the cancel handle against a connection being replaced.
    std::mutex m_cancelLock;
    void *m_cancel = nullptr; // PGcancel
    std::atomic<int> m_backendPid{0};

    std::map<std::type_index, std::unique_ptr<SessionExtension>> m_extensions;
    QByteArray m_answerBuffer;
};

} // namespace xp::ds
