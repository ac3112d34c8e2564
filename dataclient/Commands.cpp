#include "Commands.h"

#include "BufDataset.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "ProtocolCodes.h"
#include "Serializers.h"
#include "Streams.h"
#include "Variants.h"
#include "xpadressutil.h"
#include "Clock.h"

#include <cmath>

namespace {

enum : qint32 { TypeTest = 0, TypeQuery = 2 };

// A variable's value as the descriptions show it.
QString valueText(const QVariant &value)
{
    if (!value.isValid() || xp::varIsNull(value))
        return QString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

void describeVars(QString &text, const TDataNode *node, const QString &direction)
{
    if (!node)
        return;
    const TDictionarySV &vars = node->Vars;
    for (qint32 i = 0; i < vars.Count(); ++i)
        text += QStringLiteral("\r\n") + direction + QLatin1Char(' ') + vars.GetName(i) + QLatin1Char('=')
            + valueText(vars.GetValue(i));
}

QVariant int32(qint32 v)
{
    return QVariant::fromValue<qint32>(v);
}

QVariant int64(qint64 v)
{
    return QVariant::fromValue<qint64>(v);
}

QString prepareVar()
{
    return QStringLiteral("Prepare");
}

} // namespace

// TCommand

TCommand::TCommand() = default;

TCommand::~TCommand()
{
    // First of all: the connection must forget the command before its fields go.
    if (OnFree)
        OnFree(this);
}

QString TCommand::ClassName() const
{
    return QString::fromLatin1(metaObject()->className());
}

void TCommand::Describe(QString &Text) const
{
    Text = ClassName();
    if (PayloadSize > 0)
        Text += QStringLiteral(" PacketSize(%1) ").arg(PayloadSize);
    describeVars(Text, InputData.get(), QStringLiteral("IN"));
    describeVars(Text, OutputData.get(), QStringLiteral("OUT"));
}

void TCommand::CheckAnswer()
{
    // A command ended without an answer (connection lost, cancelled, bad
    // CRC) must not pass for an empty success.
    if (Failure)
        Failure->raise();
    InputData.reset();
    if (!InputBytes.isEmpty()) {
        if (!FormatFactory)
            throw DeserializationException(
                std::make_shared<Exception>(QStringLiteral("no payload format for the answer")));
        // Decoded already while it arrived, unless that gave up; it is the
        // same node either way.
        const std::shared_ptr<xp::IncomingPayload> early = std::move(Incoming);
        if (early && FormatFactory->Format() == dfBSON && early->covers(InputBytes))
            InputData = early->take();
        if (!InputData)
            InputData = FormatFactory->Deserialize(InputBytes, false);
    }
    if (ResultCode != 0) {
        QString message;
        QVariant value;
        if (InputData && InputData->Vars.TryGetValue(QStringLiteral("ErrorMessage"), value))
            message = valueText(value);
        CommandException::RaiseCommandError(nullptr, ResultCode, message);
    }
}

bool TCommand::IsValidAnswer()
{
    return true;
}

bool TCommand::ChangesData() const
{
    if (MessageType != TypeQuery)
        return false;
    switch (TCommandCode(Code)) {
    case TCommandCode::Query:
    case TCommandCode::Exec:
    case TCommandCode::TableInsertUpdate:
    case TCommandCode::TableDelete:
    case TCommandCode::SetFile:
    case TCommandCode::RemoveFile:
    case TCommandCode::RemoveDirectory:
    case TCommandCode::CopyFile:
    case TCommandCode::StartFile:
    case TCommandCode::FilePart:
    case TCommandCode::ServerLog:
    case TCommandCode::SetUpdateInfo:
    case TCommandCode::SetBackupSchedule:
    case TCommandCode::CreateBackup:
    case TCommandCode::ServerRun:
        return true;
    default:
        return false;
    }
}

void TCommand::SetRequest(qint32 code)
{
    MessageType = TypeQuery;
    Code = code;
    Variant = 1;
}

TDataNode &TCommand::Output()
{
    if (!OutputData)
        OutputData = std::make_unique<TDataNode>();
    return *OutputData;
}

TBufDataset *FirstAnswerRow(const TCommand &command)
{
    if (!command.InputData)
        return nullptr;
    TBufDataset *rows = command.InputData->DataSet();
    if (!rows || !rows->Active() || rows->IsEmpty())
        return nullptr;
    rows->First();
    return rows;
}

void TCommand::AddVar(const QString &Name, const QVariant &Value)
{
    Output().Vars.Add(Name, Value);
}

void TCommand::AddBlobRow(const QString &Column, const QByteArray &Bytes)
{
    TBufDataset &rows = *Output().DataSet();
    rows.FieldDefs().Add(Column, ftBlob);
    rows.CreateDataset();
    rows.AppendRow({QVariant(Bytes)});
}

// TTestCommand

TTestCommand::TTestCommand()
{
    MessageType = TypeTest;
    Code = qint32Of(TCommandCode::Test);
    Variant = 1;
    AddVar(QStringLiteral("when"), int64(TestValue(xp::now())));
}

qint64 TTestCommand::TestValue(const QDateTime &Now)
{
    return qint64(std::trunc(xp::dateTimeToDays(Now) * 24 * 60 * 60 * 10));
}

bool TTestCommand::IsValidAnswer()
{
    const auto fail = [this](const QString &why) {
        QString text;
        Describe(text);
        throw QdmDbClientCommandException(text + why);
    };
    if (!InputData)
        fail(QStringLiteral(" InputData is null"));
    if (InputData->Vars.Count() == 0)
        fail(QStringLiteral(" InputData Vars Count=0"));
    QVariant when;
    if (!InputData->Vars.TryGetValue(QStringLiteral("when"), when))
        fail(QStringLiteral(" InputData Vars when "));
    return true;
}

// TIdentifyCommand

TIdentifyCommand::TIdentifyCommand(const QString &ProgramName, const QString &ProgramVersion, qint32 ClientType,
                                   qint32 ClientCode, const QString &ClientName)
{
    SetRequest(qint32Of(TCommandCode::Identify));
    AddVar(QStringLiteral("ClientType"), int32(ClientType));
    AddVar(QStringLiteral("ClientName"), ClientName);
    AddVar(QStringLiteral("ComputerName"), TAddressUtils::GetComputerName());
    AddVar(QStringLiteral("ProgramName"), ProgramName);
    AddVar(QStringLiteral("ProgramVersion"), ProgramVersion);
    AddVar(QStringLiteral("UserName"), TAddressUtils::GetUserName());
    AddVar(QStringLiteral("MacAddr"), TAddressUtils::GetMacAddress());
    if (ClientCode != 0)
        AddVar(QStringLiteral("ClientCode"), int32(ClientCode));
}

TDatabasesCommand::TDatabasesCommand()
{
    SetRequest(qint32Of(TCommandCode::Databases));
}

TConnectCommand::TConnectCommand(const QString &Database)
{
    SetRequest(qint32Of(TCommandCode::Connect));
    AddVar(QStringLiteral("Database"), Database);
}

TDisconnectCommand::TDisconnectCommand()
{
    SetRequest(qint32Of(TCommandCode::Disconnect));
}

// TAbstractQueryCommand

TAbstractQueryCommand::TAbstractQueryCommand()
{
    AddVar(prepareVar(), false);
}

void TAbstractQueryCommand::CheckAnswer()
{
    TCommand::CheckAnswer();
}

bool TAbstractQueryCommand::Prepare() const
{
    QVariant value;
    if (!OutputData || !OutputData->Vars.TryGetValue(prepareVar(), value))
        return false;
    return value.toBool();
}

void TAbstractQueryCommand::SetPrepare(bool Value)
{
    Output().Vars.SetValue(prepareVar(), Value);
}

void TAbstractQueryCommand::AddTableVars(const QString &Table, const QString &KeyField, qint64 KeyValue)
{
    AddVar(QStringLiteral("Table"), Table);
    AddVar(QStringLiteral("KeyField"), KeyField);
    AddVar(QStringLiteral("KeyValue"), int64(KeyValue));
}

TQueryCommand::TQueryCommand(const QString &Query)
{
    SetRequest(qint32Of(TCommandCode::Query));
    AddVar(QStringLiteral("Query"), Query);
}

TExecCommand::TExecCommand(const QString &Query, const QString &Delimiter)
{
    SetRequest(qint32Of(TCommandCode::Exec));
    AddVar(QStringLiteral("Query"), Query);
    AddVar(QStringLiteral("Delimiter"), Delimiter);
}

TClientsCommand::TClientsCommand()
{
    SetRequest(qint32Of(TCommandCode::Clients));
}

TClientLocksCommand::TClientLocksCommand(qint64 ID)
{
    SetRequest(qint32Of(TCommandCode::ClientLocks));
    AddVar(QStringLiteral("ID"), int64(ID));
}

TAddLockCommand::TAddLockCommand(const QString &Table, const QString &KeyField, qint64 KeyValue)
{
    SetRequest(qint32Of(TCommandCode::AddLock));
    AddVar(QStringLiteral("Table"), Table);
    AddVar(QStringLiteral("KeyField"), KeyField);
    AddVar(QStringLiteral("KeyValue"), int64(KeyValue));
}

TRemoveLockCommand::TRemoveLockCommand(const QString &Table, const QString &KeyField, qint64 KeyValue, qint64 ID)
{
    SetRequest(qint32Of(TCommandCode::RemoveLock));
    AddVar(QStringLiteral("Table"), Table);
    AddVar(QStringLiteral("KeyField"), KeyField);
    AddVar(QStringLiteral("KeyValue"), int64(KeyValue));
    AddVar(QStringLiteral("ID"), int64(ID));
}

TDisconnectClientCommand::TDisconnectClientCommand(qint64 ID)
{
    SetRequest(qint32Of(TCommandCode::DisconnectClient));
    AddVar(QStringLiteral("ID"), int64(ID));
}

TDirectoryListingCommand::TDirectoryListingCommand(const QString &Path)
{
    SetRequest(qint32Of(TCommandCode::DirectoryListing));
    AddVar(QStringLiteral("Path"), Path);
}

TGetFileCommand::TGetFileCommand(const QString &Path)
{
    SetRequest(qint32Of(TCommandCode::GetFile));
    AddVar(QStringLiteral("Path"), Path);
}

TSetFileCommand::TSetFileCommand(const QString &Path, const QString &Folder, TStream &Content)
{
    SetRequest(qint32Of(TCommandCode::SetFile));
    AddVar(QStringLiteral("Path"), Path);
    if (!Folder.isEmpty())
        AddVar(QStringLiteral("Folder"), Folder);
    Content.SetPosition(0);
    QByteArray bytes(Content.Size(), Qt::Uninitialized);
    Content.ReadBuffer(bytes.data(), bytes.size());
    AddBlobRow(QStringLiteral("File"), bytes);
}

TRemoveFileCommand::TRemoveFileCommand(const QString &Path)
{
    SetRequest(qint32Of(TCommandCode::RemoveFile));
    AddVar(QStringLiteral("Path"), Path);
}

TClearLocksCommand::TClearLocksCommand(qint64 ID)
{
    SetRequest(qint32Of(TCommandCode::ClearLocks));
    AddVar(QStringLiteral("ID"), int64(ID));
}

TRemoveDirectoryCommand::TRemoveDirectoryCommand(const QString &Path)
{
    SetRequest(qint32Of(TCommandCode::RemoveDirectory));
    AddVar(QStringLiteral("Path"), Path);
}

TTableCommand::TTableCommand(const QString &Table, const QString &KeyField, qint64 KeyValue)
{
    SetRequest(qint32Of(TCommandCode::Table));
    AddTableVars(Table, KeyField, KeyValue);
}

TTableInsertUpdateCommand::TTableInsertUpdateCommand(const QString &Table, const QString &KeyField, qint64 KeyValue)
{
    SetRequest(qint32Of(TCommandCode::TableInsertUpdate));
    AddTableVars(Table, KeyField, KeyValue);
}

TTableDeleteCommand::TTableDeleteCommand(const QString &Table, const QString &KeyField, qint64 KeyValue)
{
    SetRequest(qint32Of(TCommandCode::TableDelete));
    AddTableVars(Table, KeyField, KeyValue);
}

TMessageCommand::TMessageCommand(const QString &Author, const QString &Message)
{
    SetRequest(qint32Of(TCommandCode::Message));
    AddVar(QStringLiteral("Author"), Author);
    AddVar(QStringLiteral("Message"), Message);
}

TSetUpdateInfoCommand::TSetUpdateInfoCommand(const QString &Name, const QString &Serial)
{
    SetRequest(qint32Of(TCommandCode::SetUpdateInfo));
    AddVar(QStringLiteral("Name"), Name);
    AddVar(QStringLiteral("Serial"), Serial);
}

TGetUpdateCommand::TGetUpdateCommand(const QString &Name, const QString &File)
{
    SetRequest(qint32Of(TCommandCode::GetUpdate));
    AddVar(QStringLiteral("Name"), Name);
    AddVar(QStringLiteral("File"), File);
}

TCreateBackupCommand::TCreateBackupCommand(const QString &Path, bool Wait)
{
    SetRequest(qint32Of(TCommandCode::CreateBackup));
    AddVar(QStringLiteral("Wait"), int32(Wait ? 1 : 0));
    AddVar(QStringLiteral("Path"), Path);
}

TGetBackupSchedule::TGetBackupSchedule()
{
    SetRequest(qint32Of(TCommandCode::GetBackupSchedule));
}

TSetBackupSchedule::TSetBackupSchedule(const QVariant &Schedule, const QString &Path)
{
    SetRequest(qint32Of(TCommandCode::SetBackupSchedule));
    AddVar(QStringLiteral("Schedule"), Schedule);
    AddVar(QStringLiteral("Path"), Path);
}

TGetDatabaseInfo::TGetDatabaseInfo()
{
    SetRequest(qint32Of(TCommandCode::GetDatabaseInfo));
}

TCopyFileCommand::TCopyFileCommand(const QString &SrcFile, const QString &DstFile)
{
    SetRequest(qint32Of(TCommandCode::CopyFile));
    AddVar(QStringLiteral("SrcFile"), SrcFile);
    AddVar(QStringLiteral("DstFile"), DstFile);
}

TUpdateClientCommand::TUpdateClientCommand(qint32 Program, qint32 Part, qint32 Command, const QList<qint32> &Args)
{
    SetRequest(qint32Of(TCommandCode::UpdateClient));
    AddVar(QStringLiteral("Program"), int32(Program));
    AddVar(QStringLiteral("Part"), int32(Part));
    AddVar(QStringLiteral("Command"), int32(Command));
    if (Command == 2) {
        if (Args.size() < 2)
            throw ERangeError(QStringLiteral("TUpdateClientCommand: Pos and Length expected"));
        AddVar(QStringLiteral("Pos"), int32(Args[0]));
        AddVar(QStringLiteral("Length"), int32(Args[1]));
    }
}

TGetFilePartCommand::TGetFilePartCommand(const QString &Path, qint64 From, qint32 Size)
{
    SetRequest(qint32Of(TCommandCode::GetFilePart));
    AddVar(QStringLiteral("Path"), Path);
    AddVar(QStringLiteral("From"), int64(From));
    AddVar(QStringLiteral("Size"), int32(Size));
}

TGetFileInfoCommand::TGetFileInfoCommand(const QString &Path)
{
    SetRequest(qint32Of(TCommandCode::GetFileInfo));
    AddVar(QStringLiteral("Path"), Path);
}

TStartFileCommand::TStartFileCommand(const QString &Path, qint64 Size)
{
    SetRequest(qint32Of(TCommandCode::StartFile));
    AddVar(QStringLiteral("Path"), Path);
    AddVar(QStringLiteral("Size"), int64(Size));
}

TFilePartCommand::TFilePartCommand(const QString &FileId, qint32 Part, qint32 Size, const void *Data)
{
    SetRequest(qint32Of(TCommandCode::FilePart));
    AddVar(QStringLiteral("FileId"), FileId);
    AddVar(QStringLiteral("Part"), int32(Part));
    AddVar(QStringLiteral("Size"), int32(Size));
    AddBlobRow(QStringLiteral("Data"), QByteArray(static_cast<const char *>(Data), Size > 0 ? Size : 0));
}

TClientInfoCommand::TClientInfoCommand()
{
    SetRequest(qint32Of(TCommandCode::ClientInfo));
}

TServerLogCommand::TServerLogCommand(qint32 Type, const QString &LogType, const QString &LogMessage)
{
    SetRequest(qint32Of(TCommandCode::ServerLog));
    AddVar(QStringLiteral("Type"), int32(Type));
    AddVar(QStringLiteral("LogType"), LogType);
    AddVar(QStringLiteral("LogMessage"), LogMessage);
}

TUserNameCommand::TUserNameCommand(const QString &ClientName)
{
    SetRequest(qint32Of(TCommandCode::UserName));
    AddVar(QStringLiteral("ClientName"), ClientName);
}

TOptionReadCommand::TOptionReadCommand(const QString &Option)
{
    SetRequest(qint32Of(TCommandCode::OptionRead));
    AddVar(QStringLiteral("Option"), Option);
}

TServerRunCommand::TServerRunCommand(const QString &Command, const QString &Arguments, bool Async)
{
    SetRequest(qint32Of(TCommandCode::ServerRun));
    AddVar(QStringLiteral("Command"), Command);
    AddVar(QStringLiteral("Arguments"), Arguments);
    if (Async)
        AddVar(QStringLiteral("Async"), QVariant::fromValue<qint8>(1));
}

TVersionInfoCommand::TVersionInfoCommand()
{
    SetRequest(qint32Of(TCommandCode::VersionInfo));
}

TLoginCommand::TLoginCommand(qint32 Client, qint32 Mode, const QString &Login, const QString &Password)
{
    SetRequest(qint32Of(TCommandCode::Login));
    AddVar(QStringLiteral("Client"), int32(Client));
    AddVar(QStringLiteral("Mode"), int32(Mode));
    AddVar(QStringLiteral("Login"), Login);
    AddVar(QStringLiteral("Password"), Password);
}
