#pragma once

#include "Exception.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class TDataFormatFactory;
class TBufDataset;
class TDataNode;
class TStream;
namespace xp {
class IncomingPayload;
}

// One request to the data service and its outcome. The connection numbers,
// writes and completes it; the caller waits for it, checks its answer and
// frees it.
//
// Threads: while pending, the receive thread writes ResultCode, InputBytes and
// Failure and calls OnEnd. A command must leave the connection (ReleaseCommand,
// which OnFree does first thing on destruction) before it is freed.
class TCommand : public QObject
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TCommand *Sender)>;

    TCommand();
    ~TCommand() override;

    // Class name, the request's size once sent, then the answer's variables as
    // "IN" lines and the request's as "OUT" lines.
    virtual void Describe(QString &Text) const;
    // Raises the failure the command ended with; otherwise decodes the answer
    // and raises the error of a non-zero result code.
    virtual void CheckAnswer();
    virtual bool IsValidAnswer();

    QString ClassName() const;
    // Whether running the command can change stored data (a query may call
    // functions that write), so that a lost answer leaves its outcome unknown.
    bool ChangesData() const;

    // Lent by the sender; decodes the answer. Not owned.
    TDataFormatFactory *FormatFactory = nullptr;
    TNotifyEvent OnFree;
    qint32 Sequence = 0;
    qint32 MessageType = 0;
    qint32 Code = 0;
    qint32 Variant = 0;
    qint32 ResultCode = 0;
    QByteArray InputBytes;
    // The decode of InputBytes begun while they arrived, if any.
    std::shared_ptr<xp::IncomingPayload> Incoming;
    std::unique_ptr<TDataNode> InputData;
    // The request's variables and rows; none for a request without values.
    std::unique_ptr<TDataNode> OutputData;
    qint32 PayloadSize = 0;
    // Why the command ended without an answer.
    std::unique_ptr<Exception> Failure;
    TNotifyEvent OnEnd;

protected:
    // The usual header values of a request: type Query, variant 1.
    void SetRequest(qint32 code);
    // Appends a request variable, making OutputData on first use.
    void AddVar(const QString &Name, const QVariant &Value);
    // Gives OutputData one blob column and one row holding bytes.
    void AddBlobRow(const QString &Column, const QByteArray &Bytes);
    TDataNode &Output();
};

// The first row of a command's answer, or nullptr when it has none.
TBufDataset *FirstAnswerRow(const TCommand &command);

// The ping: echoes "when".
class TTestCommand : public TCommand
{
    Q_OBJECT
public:
    TTestCommand();
    bool IsValidAnswer() override;

    // Tenths of a second since 1899-12-30 00:00 of a local date-time.
    static qint64 TestValue(const QDateTime &Now);
};

class TIdentifyCommand : public TCommand
{
    Q_OBJECT
public:
    TIdentifyCommand(const QString &ProgramName, const QString &ProgramVersion, qint32 ClientType,
                     qint32 ClientCode, const QString &ClientName);
};

class TDatabasesCommand : public TCommand
{
    Q_OBJECT
public:
    TDatabasesCommand();
};

class TConnectCommand : public TCommand
{
    Q_OBJECT
public:
    explicit TConnectCommand(const QString &Database);
};

class TDisconnectCommand : public TCommand
{
    Q_OBJECT
public:
    TDisconnectCommand();
};

// Base of the commands that carry SQL or a table: adds "Prepare" first.
class TAbstractQueryCommand : public TCommand
{
    Q_OBJECT
public:
    TAbstractQueryCommand();
    void CheckAnswer() override;

    bool Prepare() const;
    void SetPrepare(bool Value);

protected:
    // Table, KeyField and KeyValue of the table commands.
    void AddTableVars(const QString &Table, const QString &KeyField, qint64 KeyValue);
};

class TQueryCommand : public TAbstractQueryCommand
{
    Q_OBJECT
public:
    explicit TQueryCommand(const QString &Query);
};

class TExecCommand : public TAbstractQueryCommand
{
    Q_OBJECT
public:
    TExecCommand(const QString &Query, const QString &Delimiter);
};

class TClientsCommand : public TCommand
{
    Q_OBJECT
public:
    TClientsCommand();
};

class TClientLocksCommand : public TCommand
{
    Q_OBJECT
public:
    explicit TClientLocksCommand(qint64 ID);
};

class TAddLockCommand : public TCommand
{
    Q_OBJECT
public:
    TAddLockCommand(const QString &Table, const QString &KeyField, qint64 KeyValue);
};

class TRemoveLockCommand : public TCommand
{
    Q_OBJECT
public:
    TRemoveLockCommand(const QString &Table, const QString &KeyField, qint64 KeyValue, qint64 ID);
};

class TDisconnectClientCommand : public TCommand
{
    Q_OBJECT
public:
    explicit TDisconnectClientCommand(qint64 ID);
};

class TDirectoryListingCommand : public TCommand
{
    Q_OBJECT
public:
    explicit TDirectoryListingCommand(const QString &Path);
};

class TGetFileCommand : public TCommand
{
    Q_OBJECT
public:
    explicit TGetFileCommand(const QString &Path);
};

// Sends the whole of Content, read from its start, as the row's "File".
class TSetFileCommand : public TCommand
{
    Q_OBJECT
public:
    TSetFileCommand(const QString &Path, const QString &Folder, TStream &Content);
};

class TRemoveFileCommand : public TCommand
{
    Q_OBJECT
public:
    explicit TRemoveFileCommand(const QString &Path);
};

class TClearLocksCommand : public TCommand
{
    Q_OBJECT
public:
    explicit TClearLocksCommand(qint64 ID);
};

class TRemoveDirectoryCommand : public TCommand
{
    Q_OBJECT
public:
    explicit TRemoveDirectoryCommand(const QString &Path);
};

class TTableCommand : public TAbstractQueryCommand
{
    Q_OBJECT
public:
    TTableCommand(const QString &Table, const QString &KeyField, qint64 KeyValue);
};

// The caller adds one row of the changed fields to OutputData.
class TTableInsertUpdateCommand : public TAbstractQueryCommand
{
    Q_OBJECT
public:
    TTableInsertUpdateCommand(const QString &Table, const QString &KeyField, qint64 KeyValue);
};

class TTableDeleteCommand : public TAbstractQueryCommand
{
    Q_OBJECT
public:
    TTableDeleteCommand(const QString &Table, const QString &KeyField, qint64 KeyValue);
};

// The caller adds the rows of the receiving clients' "ID" to OutputData.
class TMessageCommand : public TCommand
{
    Q_OBJECT
public:
    TMessageCommand(const QString &Author, const QString &Message);
};

class TSetUpdateInfoCommand : public TCommand
{
    Q_OBJECT
public:
    TSetUpdateInfoCommand(const QString &Name, const QString &Serial);
};

class TGetUpdateCommand : public TCommand
{
    Q_OBJECT
public:
    TGetUpdateCommand(const QString &Name, const QString &File);
};

class TCreateBackupCommand : public TCommand
{
    Q_OBJECT
public:
    TCreateBackupCommand(const QString &Path, bool Wait);
};

class TGetBackupSchedule : public TCommand
{
    Q_OBJECT
public:
    TGetBackupSchedule();
};

class TSetBackupSchedule : public TCommand
{
    Q_OBJECT
public:
    TSetBackupSchedule(const QVariant &Schedule, const QString &Path);
};

class TGetDatabaseInfo : public TCommand
{
    Q_OBJECT
public:
    TGetDatabaseInfo();
};

class TCopyFileCommand : public TCommand
{
    Q_OBJECT
public:
    TCopyFileCommand(const QString &SrcFile, const QString &DstFile);
};

// With Command 2, Args holds Pos and Length (ERangeError when shorter).
class TUpdateClientCommand : public TCommand
{
    Q_OBJECT
public:
    TUpdateClientCommand(qint32 Program, qint32 Part, qint32 Command, const QList<qint32> &Args);
};

class TGetFilePartCommand : public TCommand
{
    Q_OBJECT
public:
    TGetFilePartCommand(const QString &Path, qint64 From, qint32 Size);
};

class TGetFileInfoCommand : public TCommand
{
    Q_OBJECT
public:
    explicit TGetFileInfoCommand(const QString &Path);
};

class TStartFileCommand : public TCommand
{
    Q_OBJECT
public:
    TStartFileCommand(const QString &Path, qint64 Size);
};

// Sends Size bytes from Data as the row's "Data".
class TFilePartCommand : public TCommand
{
    Q_OBJECT
public:
    TFilePartCommand(const QString &FileId, qint32 Part, qint32 Size, const void *Data);
};

class TClientInfoCommand : public TCommand
{
    Q_OBJECT
public:
    TClientInfoCommand();
};

class TServerLogCommand : public TCommand
{
    Q_OBJECT
public:
    TServerLogCommand(qint32 Type, const QString &LogType, const QString &LogMessage);
};

class TUserNameCommand : public TCommand
{
    Q_OBJECT
public:
    explicit TUserNameCommand(const QString &ClientName);
};

class TOptionReadCommand : public TCommand
{
    Q_OBJECT
public:
    explicit TOptionReadCommand(const QString &Option);
};

class TServerRunCommand : public TCommand
{
    Q_OBJECT
public:
    TServerRunCommand(const QString &Command, const QString &Arguments, bool Async);
};

class TVersionInfoCommand : public TCommand
{
    Q_OBJECT
public:
    TVersionInfoCommand();
};

class TLoginCommand : public TCommand
{
    Q_OBJECT
public:
    TLoginCommand(qint32 Client, qint32 Mode, const QString &Login, const QString &Password);
};
