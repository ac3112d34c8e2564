#pragma once

#include "BufDataset.h"
#include "CustomConnection.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "SimpleEvent.h"
#include "qdmNetGlobals.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TClientConnection;
class TCommand;
class TField;
class TStream;
class TStringList;
class TqdmConnection;
struct TMessageItem;

namespace xp {
class TcpSocket;
}

// Another client holds the record lock; the values are the holder's lock.
class QdmDbClientLockException : public QdmDbClientCommandException
{
    XP_EXCEPTION_BODY(QdmDbClientLockException)
public:
    QdmDbClientLockException(const QString &message, qint64 id, const QDateTime &time, const QString &database,
                             const QString &table, const QString &keyField, qint64 keyValue);
    // The message made by xp::format of fmt and args.
    QdmDbClientLockException(const QString &fmt, const QVariantList &args, qint64 id, const QDateTime &time,
                             const QString &database, const QString &table, const QString &keyField, qint64 keyValue);

    qint64 ID = 0;
    QDateTime Time;
    QString Database;
    QString Table;
    QString KeyField;
    qint64 KeyValue = 0;
};

// One database the service offers.
struct TqdmDatabaseItem
{
    QString Name;
    QString Title;
    // 0 when the service does not send it.
    qint32 DbmsType = 0;
};

// Progress of one transfer from 0 (or -1: size unknown) to 1. indform starts
// as nullptr and is handed back on every call of the transfer, so that the
// handler can keep its progress window there.
using TOnProgress = std::function<void(QObject *Sender, const QString &FileName, float Progress, QObject *&indform)>;
// mode 1 after a part-wise upload (the uploaded stream), 2 after a download
// (the target stream), 3 before a removal (the file's content, or nullptr
// when it could not be read).
using TOnFileOp = std::function<void(QObject *Sender, qint32 mode, const QString &FileName, TStream *FileData)>;
using TReceiveMessageEvent = std::function<void(QObject *Sender, qint32 IdClient, const QString &SenderHost,
                                                const QString &SenderTag, const QString &Msg)>;

// Base of the client datasets and the class of the row sets the connection
// hands out: a buffered dataset bound to a connection.
class TqdmIDDataSet : public TBufDataset
{
public:
    TqdmIDDataSet();
    // Unregisters from its connection.
    ~TqdmIDDataSet() override;

    TqdmConnection *Connection() const { return m_connection; }
    // Nothing when unchanged; otherwise closes, unregisters from the old
    // connection and registers with the new one.
    void SetConnection(TqdmConnection *Value);
    // Given by the connection when the dataset registers.
    qint32 RunningNumber() const { return m_runningNumber; }

    // Lets the connection raise a data event on the dataset.
    virtual void DoDataEvent(TDataEvent Event, qintptr Info);
    virtual QString ClassName() const { return QStringLiteral("TqdmIDDataSet"); }

private:
    friend class TqdmConnection;

    TqdmConnection *m_connection = nullptr; // not owned
    qint32 m_runningNumber = 0;
};

// The connection's entry for one registered dataset.
struct TDataSetData
{
    TqdmIDDataSet *DataSet = nullptr;
    std::mutex Lock;
    xp::SimpleEvent Event;
    bool Stopped = false;
};

// The scrambling of kept credentials: one symmetric operation over the bytes
// (UTF-8 for texts). An empty key contributes nothing.
QByteArray ScrambleText(const QByteArray &Text, const QByteArray &Key, quint64 Salt);
QByteArray UnscrambleText(const QByteArray &Bytes, const QByteArray &Key, quint64 Salt);

// The connection component of both programs: one TClientConnection turned
// into blocking calls with a time-out, the service's error codes mapped to
// the client-side exceptions, connect/identify/open database, login with kept
// credentials and re-login after a broken connection, keep-alive pings, and
// the services (locks, files, listings, messages, options, logs, backups,
// the update exchange).
//
// Threads: every operation runs on the thread that owns the component (the
// GUI thread); only CancelAll may be called from any thread. Server messages
// come through that thread's event loop.
class TqdmConnection : public TCustomConnection
{
    Q_OBJECT
public:
    // The protocol's transfer sizes; tests make them small.
    struct TTransferSizes
    {
        // Streams of this size and more are uploaded in parts of UploadPartSize.
        qint64 UploadPartThreshold = qint64(512) << 20;
        qint32 UploadPartSize = 64 << 20;
        // Files of this size and more are downloaded in parts of DownloadPartSize.
        qint64 DownloadPartThreshold = qint64(32) << 20;
        qint32 DownloadPartSize = 8 << 20;
    };
    // The protocol's pauses in milliseconds.
    struct TTimings
    {
        // One step of the wait for an answer.
        int WaitStepMs = 100;
        // One pause of the wait for the socket after connecting.
        int SocketPauseMs = 100;
        // Reconnect: the pause after the n-th failed attempt is n steps, n at most ReconnectMaxSteps.
        int ReconnectPauseMs = 100;
        int ReconnectMaxSteps = 30;
        // Before each upload part.
        int PartPauseMs = 10;
    };

    explicit TqdmConnection(QObject *Owner = nullptr);
    ~TqdmConnection() override;

    // --- properties
    // Read from and written to the client connection; empty and 0 without NewService.
    QString RemoteHost() const;
    void SetRemoteHost(const QString &Value);
    quint16 RemotePort() const;
    void SetRemotePort(quint16 Value);
    // The answer time-out unit: a command waits up to TimeOut x 100 + 1 steps.
    qint32 TimeOut() const { return m_timeOut; }
    void SetTimeOut(qint32 Value);

    // The database DoConnect opens.
    QString Database;
    TReceiveMessageEvent OnReceiveMessage;
    // Master switch: without it nothing is opened.
    bool NewService = true;
    TClientRunMode ClientRunMode = rmKiosk;
    // The client name sent when identifying; a blank one becomes "QOVA-LAZARUS".
    QString ConnectionTag;
    // Idle AutoTest ticks after which a ping is sent.
    qint32 AutoTestInterval = 60;
    // After a broken connection was restored / when one is found broken.
    TNotifyEvent OnReconnected;
    TNotifyEvent OnDisconnected;
    // When a reconnection gives up (its deadline, CancelAll, a refused
    // re-login), before its exception passes on.
    TNotifyEvent OnReconnectFailed;
    // How long Reconnect keeps trying, in seconds; then (or on CancelAll) it
    // raises QdmDbClientConnectionException.
    qint32 ReconnectTimeOut = 120;
    QString ProgramName;
    QString ProgramVersion;
    TOnFileOp OnFileOp;
    TTransferSizes TransferSizes;
    TTimings Timings;

    // What DoConnect learnt: the service's protocol level and feature bits
    // (bit 0: it checks logins; 0 until then).
    qint32 Protocol() const { return m_protocol; }
    quint8 Features() const { return m_features; }
    // The client's own address as the service sees it, without the port.
    const QString &EndPoint() const { return m_endPoint; }
    qint32 ClientCode() const { return m_clientCode; }

    // The run modes that reconnect by themselves before every command.
    bool ReLoginByMode() const { return ClientRunMode == rmKiosk || ClientRunMode == rmWebQuery; }

    // Splits the Connect answer's "Protocol" into level and feature bits.
    static void DecodeProtocol(qint32 Value, qint32 &Protocol, quint8 &Features);

    // --- connecting
    // Opens the socket and identifies; the socket is closed again on failure.
    void ConnectAndIdentify();
    void Identify();
    // The user number (0 when refused, or when the service does not check
    // logins); a positive answer keeps the credentials for re-login.
    qint32 Login(qint32 Mode, const QString &Login, const QString &Password);
    // Keeps credentials without sending anything (the login mode stays).
    void SetCredentials(qint32 UserID, const QString &Login, const QString &Password);
    void GetCredentials(QString &Login, QString &Password) const;
    // Mode and user number of the kept credentials (0 when none are kept).
    qint32 KeptLoginMode() const { return m_keptMode; }
    qint32 KeptUserID() const { return m_keptUserId; }
    // The service refused the kept credentials at a re-login; cleared when
    // new ones are kept.
    bool ReloginRefused() const { return m_reloginRefused; }

    // Sends one command and blocks until its answer; raises the exception of
    // the service's result code (Command stays the caller's).
    void SendCommandAndWait(TCommand &Command);
    // Sends the command and returns its answer rows as a new read-only
    // dataset; nullptr when the answer carries nothing.
    std::unique_ptr<TqdmIDDataSet> GetCommandDataSet(TCommand &Command);
    // Restores a connection that is down (or, with Force, any): closes,
    // reopens with growing pauses until connected, then logs in again
    // (LoginAgain). ReLogin is the run mode's wish and no longer decides:
    // a service that checks logins serves a session nothing before a login,
    // so every reconnection logs in again whatever the run mode.
    void Reconnect(bool Force, bool ReLogin);
    // Sends the kept credentials again on an open connection when the service
    // checks logins and someone logged in before; nothing otherwise. A refusal
    // closes the socket and raises QdmDbClientConnectionException "Ошибка
    // повторной авторизации" (also at every later reconnection).
    void LoginAgain();
    // A transaction the caller began with a statement of its own and ends with
    // another: while it is open, a command that finds the session renewed
    // since its begin (its transaction went with the old one) raises
    // QdmDbClientConnectionException instead of running outside it.
    // A database error inside it ends the transaction at the server: from
    // then on its commands raise QdmDbClientCommandException instead of
    // running outside it, and TransactionFailed tells its end.
    void SetTransactionOpen(bool Open);
    bool TransactionOpen() const { return m_transactionRenewals >= 0; }
    bool TransactionFailed() const { return m_failedLevel >= 0; }
    // The levels of an open transaction: its begin (level 0) and each
    // savepoint inside it. Undo sends what takes the level back (its
    // rollback); at a database error the connection sends the innermost
    // level's Undo at once, before the error reaches anybody, and refuses
    // the commands of the database until that level ends; lock commands
    // still pass, they are no part of the transaction. A level that ends
    // after its failure was undone leaves the levels around it working.
    using TTransactionUndo = std::function<void()>;
    int OpenTransactionLevel(TTransactionUndo Undo);
    int TransactionLevels() const { return int(m_transactionLevels.size()); }
    // Ends the level and every level inside it; with Undo its Undo is sent
    // unless the failure already took it back.
    void EndTransactionLevel(int Level, bool Undo);
    void Ping();
    void Exec(const QString &SQL, const QString &Delimiter = QStringLiteral(";"));
    // The keep-alive tick and its timer-handler form.
    void AutoTest();
    void AutoTestTimer(QObject *Sender);
    void SetClientName();
    qint64 GetClientID() const;
    QString GetLocalAddress() const { return QStringLiteral("0.0.0.0"); }
    xp::TcpSocket *GetSocket() const;
    // Ends the current wait or reconnection; any thread.
    void CancelAll();

    // --- the dataset registry
    void RegisterDataSet(TqdmIDDataSet *DataSet);
    // Raises Exception "DataSet not registered ..." for an unknown dataset.
    void UnregisterDataSet(TqdmIDDataSet *DataSet);
    int IndexOfDataSet(const TqdmIDDataSet *DataSet) const;
    // Marks a dataset's entry stopped and signals its event.
    void CancelDataSetRequest(const TqdmIDDataSet *DataSet);
    // Tells every client (handlers, datasets) about a connect change.
    void NotifyConnectChange(bool Connecting);

    // --- record locks
    // Raises QdmDbClientLockException when another client holds the lock.
    void AddLock(const QString &Table, const QString &KeyField, const QVariant &KeyValue);
    void RemoveLock(const QString &Table, const QString &KeyField, const QVariant &KeyValue);
    void RemoveLockByID(const QString &Table, const QString &KeyField, const QVariant &KeyValue, qint32 ID);

    // --- files and folders of the service's file store
    void UploadFile(const QString &LocalFile, const QString &ServerPath, bool SkipIfPresent,
                    const TOnProgress &OnProgress = nullptr);
    void UploadStream(TStream &Stream, const QString &ServerPath, bool SkipIfPresent,
                      const TOnProgress &OnProgress = nullptr);
    void SetFile(TStream &Stream, const QString &Folder, const QString &ServerPath);
    void CopyServerFile(const QString &SourcePath, const QString &TargetPath);
    // The local file is replaced only when the download succeeded.
    void DownloadFileToDisk(const QString &ServerPath, const QString &LocalFile,
                            const TOnProgress &OnProgress = nullptr);
    void DownloadFileDB(const QString &ServerPath, TStream &Stream, const TOnProgress &OnProgress = nullptr);
    void DownloadFileProgress(const QString &ServerPath, TStream &Stream, qint64 Total,
                              const TOnProgress &OnProgress = nullptr);
    // Removing a file that is not there succeeds.
    void RemoveFile(const QString &ServerPath);
    bool ServerFileExists(const QString &ServerPath);
    // Files with their size in KiB as object.
    void GetDirectoryListing(const QString &Path, TStringList &List);
    // The same; false when the service gave no listing (no service, or an
    // answer without its rows), so that an empty list is not taken for an
    // empty folder.
    bool TryGetDirectoryListing(const QString &Path, TStringList &List);
    // The same, newest first.
    void GetDirectoryEntries(const QString &Path, TStringList &List);
    // Folders, each with the object 1.
    void GetDirectoryNames(const QString &Path, TStringList &List);

    // --- rows and blobs without a dataset
    void InsertUpdateValues(const QString &Table, const QStringList &FieldNames, const QVariantList &Values,
                            const QVariant &KeyValue, const QString &KeyField, bool Prepare);
    void InsertUpdateFields(const QString &Table, const std::vector<TField *> &Fields, const QVariant &KeyValue,
                            const QString &KeyField, bool Prepare);
    void InsertUpdateBlob(const QString &Table, const QString &FieldName, TStream &Stream, const QVariant &KeyValue,
                          const QString &KeyField);
    void ReadBlob(const QString &Table, const QString &FieldName, const QString &KeyField, const QVariant &KeyValue,
                  TStream &Stream);

    // --- clients, databases, server
    void SendMessage(qint32 ClientID, const QString &Author, const QString &Message);
    void GetClientInfo(qint32 &Connect, qint32 &Register);
    bool GetVersionXml(QString &Xml);
    std::unique_ptr<TqdmIDDataSet> GetClients();
    std::unique_ptr<TqdmIDDataSet> GetClientLocks(qint32 ClientID);
    // ErrorText stays empty; sorted by name.
    void GetDatabaseList(QString &ErrorText, std::vector<TqdmDatabaseItem> &List);
    // The databases of DbmsType 3.
    void GetDatabaseNames(QString &ErrorText, TStringList &Names, TStringList &Titles);
    std::unique_ptr<TqdmDatabaseItem> GetDataBaseInfo(bool RaiseIfUnsupported);
    qint32 GetDbmsType();
    QString ReadServerOption(const QString &Option);
    void WriteServerLog(qint32 Type, const QString &LogType, const QString &LogMessage);
    qint32 RunServerCommand(const QString &Command, const QString &Arguments, bool Async);

    // --- backups
    qint32 CreateBackup(const QString &Path, bool Wait);
    qint32 RunBackup(const QString &Path, bool Wait, QString &Output);
    // Schedule is the time of day only.
    bool GetBackupSchedule(TDateTime &Schedule, QString &Text);
    void SetBackupSchedule(const QString &Path, TDateTime Schedule);
    void ClearBackupSchedule();

    // --- update exchange; each sends nothing unless connected
    void SetUpdateInfo(const QString &Name, const QString &Serial);
    // FileName goes with the request and becomes the name of the file the
    // service answers with.
    void GetUpdate(const QString &Name, QString &FileName, TStream &Stream);
    // The local file is replaced only when the whole update has come.
    void GetUpdateToFile(const QString &Name, QString &FileName, const QString &LocalFile);
    qint32 GetClientPartSize(qint32 Program, qint32 Part);
    void GetClientPart(qint32 Program, qint32 Part, TStream &Stream);
    void GetClientPartRange(qint32 Program, qint32 Part, qint32 Pos, qint32 Length, TStream &Stream);

protected:
    void DoConnect() override;
    void DoDisconnect() override;
    bool GetConnected() const override;

private:
    // The wait of one send; true when the command ended.
    bool WaitForEnd(const std::atomic<bool> &Ended);
    // Pauses, returning early (false) on CancelAll.
    bool PauseUnlessStopped(qint64 Ms);
    void ServerMessage(const TMessageItem &Msg);
    void OnProgressCall(const TOnProgress &OnProgress, const QString &FileName, float Progress, QObject *&indform);
    // True when the service answered with a listing.
    bool ListDirectory(const QString &Path, qint32 Type, std::vector<std::pair<QString, QVariant>> &Entries,
                       std::vector<QDateTime> *Ages);

    std::unique_ptr<TClientConnection> m_client;
    xp::SimpleEvent m_completion;
    std::atomic<bool> m_stop{false};
    qint32 m_timeOut = 30;
    // Held for the whole of one send; recursive, as a reconnection inside a
    // send sends again.
    std::recursive_mutex m_sendLock;
    int m_sendDepth = 0;
    bool m_reconnecting = false;
    // The service refused the kept credentials at a re-login: sending them
    // again cannot help (and could lock the account) until new ones are kept.
    bool m_reloginRefused = false;
    // Sessions renewed by Reconnect, and their number when the caller's
    // transaction began (-1: none open).
    qint64 m_renewals = 0;
    qint64 m_transactionRenewals = -1;
    std::vector<TTransactionUndo> m_transactionLevels;
    // The level a database error took back (-1: none), and whether its Undo
    // went through; m_undoing lets that Undo past the refusal.
    int m_failedLevel = -1;
    bool m_failedUndone = false;
    bool m_undoing = false;
    void undoFailedLevel();
    bool runUndo(int Level);

    // Guards the registry list against CancelAll from another thread.
    mutable std::mutex m_registryLock;
    std::vector<std::unique_ptr<TDataSetData>> m_dataSets;
    qint32 m_dataSetCounter = 1;

    qint32 m_idleCounter = 0;
    qint32 m_protocol = 0;
    quint8 m_features = 0;
    qint32 m_keptMode = 0;
    QByteArray m_keptLogin;
    QByteArray m_keptPassword;
    qint32 m_keptUserId = 0;
    QString m_endPoint;
    qint32 m_clientCode = 0;
};
