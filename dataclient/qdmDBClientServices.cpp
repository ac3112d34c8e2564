// The connection component's services: record locks, files and folders of
// the file store, rows and blobs without a dataset, messages, databases,
// server options, log and programs, backups, the update exchange.
#include <utility>
#include "qdmDBClient.h"

#include "ClientConnection.h"
#include "Commands.h"
#include "DateFormat.h"
#include "FileStream.h"
#include "Format.h"
#include "ProtocolCodes.h"
#include "Serializers.h"
#include "StringList.h"
#include "Streams.h"
#include "VarUtils.h"
#include "Variants.h"
#include "LogCategories.h"
#include "cxlogger.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

TLogger *fileLog()
{
    return TLogSystem::GetLogger(QStringLiteral("file"));
}

constexpr qint32 DbmsPostgreSQL = 3;
constexpr qint32 FolderType = 1;
constexpr qint32 FileType = 2;


// An integer key as the commands carry it; Null is 0.
qint64 keyOf(const QVariant &value)
{
    return xp::varIsNull(value) ? 0 : xp::varToInt64(value);
}

// The column a value travels in, by its variant kind.
void columnFor(const QVariant &value, TFieldType &type, int &size)
{
    size = 0;
    if (value.typeId() == QMetaType::QByteArray) {
        type = ftBlob;
        return;
    }
    using xp::TVarKind;
    switch (xp::varKind(value)) {
    case TVarKind::Smallint: type = ftSmallint; break;
    case TVarKind::Integer: type = ftInteger; break;
    case TVarKind::Single:
    case TVarKind::Double: type = ftFloat; break;
    case TVarKind::Currency: type = ftCurrency; break;
    case TVarKind::Date: type = ftDateTime; break;
    case TVarKind::OleStr:
    case TVarKind::UString:
        type = ftWideString;
        size = std::max<int>(1, int(value.toString().size()));
        break;
    case TVarKind::String:
        type = ftString;
        size = std::max<int>(1, int(value.toString().size()));
        break;
    case TVarKind::Boolean: type = ftBoolean; break;
    case TVarKind::Word: type = ftWord; break;
    case TVarKind::Int64:
    case TVarKind::QWord: type = ftLargeint; break;
    default: type = ftVariant; break;
    }
}

// The blob field of an answer's first row into the stream; nothing without a row.
void copyAnswerBlob(const TCommand &command, QStringView field, TStream &stream)
{
    if (TBufDataset *row = FirstAnswerRow(command)) {
        const QByteArray bytes = row->FieldByName(field)->AsBytes();
        stream.WriteBuffer(bytes.constData(), bytes.size());
    }
}

// A value as its column stores it.
QVariant columnValue(const QVariant &value, TFieldType type)
{
    switch (type) {
    case ftDateTime:
        return xp::daysToDateTime(xp::varToDateTime(value));
    case ftCurrency:
    case ftFloat:
        return xp::varToDouble(value);
    default:
        return value;
    }
}

} // namespace

// ----- Record locks

void TqdmConnection::AddLock(const QString &Table, const QString &KeyField, const QVariant &KeyValue)
{
    if (!NewService || xp::varIsNull(KeyValue))
        return;
    TAddLockCommand command(Table, KeyField, xp::varToInt64(KeyValue));
    SendCommandAndWait(command);
    TBufDataset *row = FirstAnswerRow(command);
    if (!row)
        return;
    TField *result = row->FindField(u"Result");
    if (!result || result->AsInteger() != 0)
        return;
    const auto text = [row](const char16_t *name) {
        TField *f = row->FindField(QStringView(name));
        return f ? f->AsString() : QString();
    };
    const auto number = [row](const char16_t *name) {
        TField *f = row->FindField(QStringView(name));
        return f ? f->AsLargeInt() : qint64(0);
    };
    TField *time = row->FindField(u"Time");
    const QDateTime at = time && !time->IsNull() ? time->AsDateTime() : QDateTime();
    const QString when = at.isValid() ? xp::formatDateTime(QStringLiteral("c"), xp::dateTimeToDays(at)) : QString();
    throw QdmDbClientLockException(QStringLiteral("Запись редактируется другим пользователем. Время: %s."), {when},
                                   number(u"ID"), at, text(u"Database"), text(u"Table"), text(u"KeyField"),
                                   number(u"KeyValue"));
}

void TqdmConnection::RemoveLock(const QString &Table, const QString &KeyField, const QVariant &KeyValue)
{
    if (!NewService || xp::varIsNull(KeyValue) || xp::varToInt64(KeyValue) == 0)
        return;
    TRemoveLockCommand command(Table, KeyField, xp::varToInt64(KeyValue), 0);
    SendCommandAndWait(command);
}

void TqdmConnection::RemoveLockByID(const QString &Table, const QString &KeyField, const QVariant &KeyValue, qint32 ID)
{
    if (!NewService || xp::varIsNull(KeyValue))
        return;
    TRemoveLockCommand command(Table, KeyField, xp::varToInt64(KeyValue), ID);
    SendCommandAndWait(command);
}

// ----- Files

void TqdmConnection::OnProgressCall(const TOnProgress &OnProgress, const QString &FileName, float Progress,
                                    QObject *&indform)
{
    if (OnProgress)
        OnProgress(this, FileName, Progress, indform);
}

void TqdmConnection::UploadFile(const QString &LocalFile, const QString &ServerPath, bool SkipIfPresent,
                                const TOnProgress &OnProgress)
{
    if (!NewService)
        return;
    if (!QFileInfo(LocalFile).isFile())
        throw QdmDbClientCommandException(xp::format(QStringLiteral("Файл \"%s\" не найден."), {LocalFile}));
    if (SkipIfPresent && m_protocol > 0) {
        // Only a file the service reports with its length is there; any
        // failure but "not found" stops the upload instead of skipping it.
        bool present = false;
        try {
            TGetFileInfoCommand info(ServerPath);
            SendCommandAndWait(info);
            TBufDataset *row = FirstAnswerRow(info);
            present = row && row->FindField(u"Length");
        } catch (const QdmDbClientFileNotFoundException &) {
            present = false;
        }
        if (present)
            return;
    }
    TFileStream file(LocalFile, TFileStream::Mode::Read);
    UploadStream(file, ServerPath, SkipIfPresent, OnProgress);
}

void TqdmConnection::UploadStream(TStream &Stream, const QString &ServerPath, bool, const TOnProgress &OnProgress)
{
    if (!NewService)
        return;
    Ping();
    Stream.SetPosition(0);
    const qint64 size = Stream.Size();
    if (size < TransferSizes.UploadPartThreshold || m_protocol < 1) {
        TSetFileCommand command(ServerPath, QString(), Stream);
        SendCommandAndWait(command);
        return;
    }
    QObject *indform = nullptr;
    OnProgressCall(OnProgress, ServerPath, 0, indform);
    TStartFileCommand start(ServerPath, size);
    SendCommandAndWait(start);
    if (!start.InputData)
        throw Exception(QStringLiteral("FileId"));
    const QString fileId = start.InputData->GetVar(QStringLiteral("FileId")).toString();

    const qint32 partSize = std::max<qint32>(TransferSizes.UploadPartSize, 1);
    QByteArray buffer(partSize, Qt::Uninitialized);
    qint32 part = 0;
    for (;;) {
        const qint64 n = Stream.Read(buffer.data(), partSize);
        if (n <= 0)
            break;
        ++part;
        std::this_thread::sleep_for(std::chrono::milliseconds(Timings.PartPauseMs));
        TFilePartCommand command(fileId, part, qint32(n), buffer.constData());
        SendCommandAndWait(command);
        OnProgressCall(OnProgress, ServerPath, float(double(Stream.Position()) / double(size)), indform);
    }
    OnProgressCall(OnProgress, ServerPath, 1, indform);
    if (OnFileOp)
        OnFileOp(this, 1, ServerPath, &Stream);
}

void TqdmConnection::SetFile(TStream &Stream, const QString &Folder, const QString &ServerPath)
{
    Ping();
    TSetFileCommand command(ServerPath, Folder, Stream);
    SendCommandAndWait(command);
}

void TqdmConnection::CopyServerFile(const QString &SourcePath, const QString &TargetPath)
{
    TMemoryStream content;
    DownloadFileDB(SourcePath, content);
    content.SetPosition(0);
    UploadStream(content, TargetPath, false);
}

void TqdmConnection::DownloadFileDB(const QString &ServerPath, TStream &Stream, const TOnProgress &OnProgress)
{
    if (!NewService)
        return;
    try {
        Ping();
        bool partWise = false;
        bool totalKnown = false;
        qint64 total = 0;
        if (m_protocol > 0) {
            TGetFileInfoCommand info(ServerPath);
            try {
                SendCommandAndWait(info);
                if (!info.InputData || !info.InputData->DataSet() || !info.InputData->DataSet()->Active())
                    throw Exception(ServerPath + QStringLiteral(" не найден на сервере"));
                TBufDataset *row = FirstAnswerRow(info);
                TField *length = row ? row->FindField(u"Length") : nullptr;
                total = length ? length->AsLargeInt() : 0;
                totalKnown = true;
                partWise = total >= TransferSizes.DownloadPartThreshold;
            } catch (const CommandException &e) {
                // A service that does not know the request: one request then.
                if (e.Code != qint32Of(TResultCode::CommandNotFound))
                    throw;
            }
        }
        if (!totalKnown || total > 0) {
            if (partWise) {
                DownloadFileProgress(ServerPath, Stream, total, OnProgress);
            } else {
                QObject *indform = nullptr;
                OnProgressCall(OnProgress, ServerPath, -1, indform);
                TGetFileCommand get(ServerPath);
                {
                    // The longer time-out for this one command, restored on every way out.
                    const auto restore = qScopeGuard([this, saved = TimeOut()] { SetTimeOut(saved); });
                    SetTimeOut(qint32(std::min<qint64>(qint64(TimeOut()) * 10, 0x7FFFFFFF)));
                    SendCommandAndWait(get);
                }
                copyAnswerBlob(get, u"File", Stream);
                OnProgressCall(OnProgress, ServerPath, 1, indform);
            }
        }
        if (OnFileOp)
            OnFileOp(this, 2, ServerPath, &Stream);
    } catch (const std::exception &e) {
        fileLog()->LogException(this, e, xp::format(QStringLiteral("DownloadFileDB(%s)"), {ServerPath}));
        throw;
    }
}

void TqdmConnection::DownloadFileProgress(const QString &ServerPath, TStream &Stream, qint64 Total,
                                          const TOnProgress &OnProgress)
{
    QObject *indform = nullptr;
    try {
        Ping();
        qint64 offset = 0;
        OnProgressCall(OnProgress, ServerPath, 0, indform);
        for (;;) {
            TGetFilePartCommand part(ServerPath, offset, TransferSizes.DownloadPartSize);
            SendCommandAndWait(part);
            TBufDataset *row = FirstAnswerRow(part);
            if (!row)
                throw Exception(QStringLiteral("size"));
            const qint32 size = row->FieldByName(u"Size")->AsInteger();
            const QByteArray data = row->FieldByName(u"Data")->AsBytes();
            if (data.size() != size)
                throw Exception(QStringLiteral("size"));
            Stream.WriteBuffer(data.constData(), size);
            const qint64 rest = row->FieldByName(u"Rest")->AsLargeInt();
            offset += size;
            OnProgressCall(OnProgress, ServerPath, Total > 0 ? float(double(offset) / double(Total)) : 1.0f, indform);
            if (rest == 0 || size == 0)
                break;
        }
    } catch (const std::exception &e) {
        fileLog()->LogException(this, e, ServerPath);
        OnProgressCall(OnProgress, ServerPath, 1, indform);
        throw;
    }
    OnProgressCall(OnProgress, ServerPath, 1, indform);
}

void TqdmConnection::DownloadFileToDisk(const QString &ServerPath, const QString &LocalFile,
                                        const TOnProgress &OnProgress)
{
    try {
        // Into a file beside the target, which replaces the target only when
        // the whole file has come: a failed download keeps the old copy.
        TFileStream file(LocalFile, TFileStream::Mode::ReplaceOnCommit);
        DownloadFileDB(ServerPath, file, OnProgress);
        file.Commit();
    } catch (const std::exception &e) {
        fileLog()->LogException(this, e, xp::format(QStringLiteral("DownloadFileDB(%s,%s)"), {ServerPath, LocalFile}));
        throw;
    }
}

void TqdmConnection::RemoveFile(const QString &ServerPath)
{
    if (OnFileOp) {
        TMemoryStream content;
        bool read = false;
        // The content is read for the removal record only: that read is not a
        // download of the user's, so it reports nothing of its own.
        const TOnFileOp handler = std::exchange(OnFileOp, {});
        const auto restore = qScopeGuard([this, &handler] { OnFileOp = handler; });
        try {
            DownloadFileDB(ServerPath, content);
            read = true;
        } catch (const std::exception &) {
            // Logged by the download; the removal goes on.
        }
        handler(this, 3, ServerPath, read ? &content : nullptr);
    }
    if (!NewService)
        return;
    try {
        TRemoveFileCommand command(ServerPath);
        SendCommandAndWait(command);
    } catch (const QdmDbClientFileNotFoundException &) {
        // Removing a file that is not there succeeds.
    }
}

bool TqdmConnection::ListDirectory(const QString &Path, qint32 Type, std::vector<std::pair<QString, QVariant>> &Entries,
                                   std::vector<QDateTime> *Ages)
{
    Entries.clear();
    if (!NewService)
        return false;
    TDirectoryListingCommand command(Path);
    SendCommandAndWait(command);
    // An empty folder still answers with its columns.
    const TBufDataset *answer = command.InputData ? command.InputData->DataSet() : nullptr;
    if (!answer || !answer->Active() || !answer->FindField(u"Name"))
        return false;
    TBufDataset *rows = FirstAnswerRow(command);
    if (!rows)
        return true;
    TField *size = rows->FindField(u"Size");
    TField *age = rows->FindField(u"Age");
    TField *type = rows->FieldByName(u"Type");
    TField *name = rows->FieldByName(u"Name");
    for (; !rows->Eof(); rows->Next()) {
        if (type->AsInteger() != Type)
            continue;
        const QVariant object = Type == FolderType ? QVariant(qint64(1))
                                                   : QVariant(qint64(size && !size->IsNull() ? size->AsLargeInt() / 1024 : 0));
        Entries.emplace_back(name->AsString(), object);
        if (Ages)
            Ages->push_back(age && !age->IsNull() ? age->AsDateTime() : QDateTime());
    }
    return true;
}

void TqdmConnection::GetDirectoryListing(const QString &Path, TStringList &List)
{
    TryGetDirectoryListing(Path, List);
}

bool TqdmConnection::TryGetDirectoryListing(const QString &Path, TStringList &List)
{
    std::vector<std::pair<QString, QVariant>> entries;
    const bool answered = ListDirectory(Path, FileType, entries, nullptr);
    List.Clear();
    for (const auto &[name, object] : entries)
        List.AddObject(name, object);
    return answered;
}

void TqdmConnection::GetDirectoryEntries(const QString &Path, TStringList &List)
{
    std::vector<std::pair<QString, QVariant>> entries;
    std::vector<QDateTime> ages;
    ListDirectory(Path, FileType, entries, &ages);
    std::vector<size_t> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Newest first; a file without an age counts as the oldest.
    std::sort(order.begin(), order.end(), [&ages](size_t a, size_t b) {
        if (ages[a].isValid() != ages[b].isValid())
            return ages[a].isValid();
        return ages[a] > ages[b];
    });
    List.Clear();
    for (size_t i : order)
        List.AddObject(entries[i].first, entries[i].second);
}

void TqdmConnection::GetDirectoryNames(const QString &Path, TStringList &List)
{
    std::vector<std::pair<QString, QVariant>> entries;
    ListDirectory(Path, FolderType, entries, nullptr);
    List.Clear();
    for (const auto &[name, object] : entries)
        List.AddObject(name, object);
}

bool TqdmConnection::ServerFileExists(const QString &ServerPath)
{
    // Store paths take either separator.
    const qsizetype slash = std::max(ServerPath.lastIndexOf(QLatin1Char('/')), ServerPath.lastIndexOf(QLatin1Char('\\')));
    const QString folder = slash >= 0 ? ServerPath.left(slash) : QString();
    const QString name = ServerPath.mid(slash + 1);
    TStringList files;
    GetDirectoryListing(folder, files);
    for (int i = 0; i < files.Count(); ++i)
        if (files[i].compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// ----- Rows and blobs

void TqdmConnection::InsertUpdateValues(const QString &Table, const QStringList &FieldNames, const QVariantList &Values,
                                        const QVariant &KeyValue, const QString &KeyField, bool Prepare)
{
    if (!NewService)
        return;
    if (FieldNames.size() != Values.size())
        throw ERangeError(QStringLiteral("InsertUpdateValues: %1 names for %2 values").arg(FieldNames.size()).arg(Values.size()));
    Ping();
    Reconnect(false, ReLoginByMode());
    TTableInsertUpdateCommand command(Table, KeyField, keyOf(KeyValue));
    command.SetPrepare(Prepare);
    TBufDataset &rows = *command.OutputData->DataSet();
    std::vector<QVariant> values;
    for (qsizetype i = 0; i < FieldNames.size(); ++i) {
        TFieldType type;
        int size;
        columnFor(Values[i], type, size);
        rows.FieldDefs().Add(FieldNames[i], type, size);
        values.push_back(columnValue(Values[i], type));
    }
    rows.CreateDataset();
    rows.AppendRow(values);
    SendCommandAndWait(command);
}

void TqdmConnection::InsertUpdateFields(const QString &Table, const std::vector<TField *> &Fields,
                                        const QVariant &KeyValue, const QString &KeyField, bool Prepare)
{
    if (!NewService)
        return;
    Ping();
    Reconnect(false, ReLoginByMode());
    TTableInsertUpdateCommand command(Table, KeyField, keyOf(KeyValue));
    command.SetPrepare(Prepare);
    TBufDataset &rows = *command.OutputData->DataSet();
    std::vector<QVariant> values;
    for (TField *f : Fields) {
        rows.FieldDefs().Add(f->FieldName(), f->DataType(), f->Size());
        values.push_back(f->AsVariant());
    }
    rows.CreateDataset();
    rows.AppendRow(values);
    SendCommandAndWait(command);
}

void TqdmConnection::InsertUpdateBlob(const QString &Table, const QString &FieldName, TStream &Stream,
                                      const QVariant &KeyValue, const QString &KeyField)
{
    Stream.SetPosition(0);
    QByteArray bytes(Stream.Size(), Qt::Uninitialized);
    Stream.ReadBuffer(bytes.data(), bytes.size());
    InsertUpdateValues(Table, {FieldName}, {QVariant(bytes)}, KeyValue, KeyField, true);
}

void TqdmConnection::ReadBlob(const QString &Table, const QString &FieldName, const QString &KeyField,
                              const QVariant &KeyValue, TStream &Stream)
{
    if (!NewService)
        return;
    Ping();
    TTableCommand command(Table, KeyField, xp::varToInt64(KeyValue));
    // The one column wanted.
    TBufDataset &wanted = *command.OutputData->DataSet();
    wanted.FieldDefs().Add(FieldName, ftString, 1);
    wanted.CreateDataset();
    wanted.AppendRow({QVariant(QString())});
    SendCommandAndWait(command);
    copyAnswerBlob(command, FieldName, Stream);
}

// ----- Clients, databases, server

void TqdmConnection::SendMessage(qint32 ClientID, const QString &Author, const QString &Message)
{
    if (!NewService)
        return;
    TMessageCommand command(Author, Message);
    TBufDataset &to = *command.OutputData->DataSet();
    to.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    to.CreateDataset();
    to.AppendRow({QVariant(ClientID)});
    SendCommandAndWait(command);
}

void TqdmConnection::GetClientInfo(qint32 &Connect, qint32 &Register)
{
    TClientInfoCommand command;
    SendCommandAndWait(command);
    Connect = 0;
    Register = 0;
    if (command.InputData) {
        Connect = command.InputData->GetVarDef(QStringLiteral("connect"), 0).toInt();
        Register = command.InputData->GetVarDef(QStringLiteral("register"), 0).toInt();
    }
}

bool TqdmConnection::GetVersionXml(QString &Xml)
{
    if (!GetConnected())
        return false;
    std::unique_ptr<TCommand> command;
    if (m_protocol >= 2)
        command = std::make_unique<TVersionInfoCommand>();
    else
        command = std::make_unique<TQueryCommand>(
            QStringLiteral("SELECT COALESCE((SELECT xml FROM xp_version WHERE xml<>'' LIMIT 1),'') as xml"));
    const std::unique_ptr<TqdmIDDataSet> rows = GetCommandDataSet(*command);
    if (!rows || !rows->Active() || rows->IsEmpty())
        return false;
    rows->First();
    TField *xml = rows->FindField(u"xml");
    Xml = xml ? xml->AsString() : QString();
    return true;
}

std::unique_ptr<TqdmIDDataSet> TqdmConnection::GetClients()
{
    if (!NewService)
        return nullptr;
    TClientsCommand command;
    return GetCommandDataSet(command);
}

std::unique_ptr<TqdmIDDataSet> TqdmConnection::GetClientLocks(qint32 ClientID)
{
    if (!NewService)
        return nullptr;
    TClientLocksCommand command(ClientID);
    return GetCommandDataSet(command);
}

void TqdmConnection::GetDatabaseList(QString &ErrorText, std::vector<TqdmDatabaseItem> &List)
{
    ErrorText.clear();
    if (!NewService)
        return;
    const bool connectHere = !m_client->IsConnected();
    if (connectHere)
        ConnectAndIdentify();
    const auto closeAfter = qScopeGuard([this, connectHere] {
        if (connectHere)
            m_client->Close();
    });

    TDatabasesCommand command;
    SendCommandAndWait(command);
    List.clear();
    if (TBufDataset *rows = FirstAnswerRow(command)) {
        TField *name = rows->FindField(u"Name");
        TField *title = rows->FindField(u"Title");
        TField *dbms = rows->FindField(u"DbmsType");
        for (; !rows->Eof(); rows->Next()) {
            TqdmDatabaseItem item;
            item.Name = name ? name->AsString() : QString();
            item.Title = title ? title->AsString() : QString();
            item.DbmsType = dbms ? dbms->AsInteger() : 0;
            List.push_back(std::move(item));
        }
    }
    std::stable_sort(List.begin(), List.end(),
                     [](const TqdmDatabaseItem &a, const TqdmDatabaseItem &b) { return a.Name < b.Name; });
}

void TqdmConnection::GetDatabaseNames(QString &ErrorText, TStringList &Names, TStringList &Titles)
{
    Names.Clear();
    Titles.Clear();
    std::vector<TqdmDatabaseItem> items;
    GetDatabaseList(ErrorText, items);
    for (const TqdmDatabaseItem &item : items) {
        if (item.DbmsType != DbmsPostgreSQL)
            continue;
        Names.Add(item.Name);
        Titles.Add(item.Title);
    }
}

std::unique_ptr<TqdmDatabaseItem> TqdmConnection::GetDataBaseInfo(bool RaiseIfUnsupported)
{
    if (!m_client->IsConnected())
        return nullptr;
    if (!NewService)
        throw QdmDbClientCommandException(QStringLiteral("Command not supported."));
    TGetDatabaseInfo command;
    try {
        SendCommandAndWait(command);
    } catch (const CommandException &e) {
        krdbLog()->LogException(this, e, QStringLiteral("GetDataBaseInfo"));
        if (e.Code == qint32Of(TResultCode::CommandNotFound) && !RaiseIfUnsupported) {
            auto item = std::make_unique<TqdmDatabaseItem>();
            item->Name = Database;
            return item;
        }
        throw;
    } catch (const std::exception &e) {
        krdbLog()->LogException(this, e, QStringLiteral("GetDataBaseInfo"));
        throw;
    }
    auto item = std::make_unique<TqdmDatabaseItem>();
    if (TBufDataset *row = FirstAnswerRow(command)) {
        if (TField *f = row->FindField(u"Name"))
            item->Name = f->AsString();
        if (TField *f = row->FindField(u"Title"))
            item->Title = f->AsString();
        if (TField *f = row->FindField(u"DbmsType"))
            item->DbmsType = f->AsInteger();
    }
    return item;
}

qint32 TqdmConnection::GetDbmsType()
{
    const std::unique_ptr<TqdmDatabaseItem> item = GetDataBaseInfo(false);
    return item ? item->DbmsType : 0;
}

QString TqdmConnection::ReadServerOption(const QString &Option)
{
    TOptionReadCommand command(Option);
    SendCommandAndWait(command);
    TBufDataset *row = FirstAnswerRow(command);
    return row && row->FieldCount() > 0 ? row->Fields()[0]->AsString() : QString();
}

void TqdmConnection::WriteServerLog(qint32 Type, const QString &LogType, const QString &LogMessage)
{
    if (!GetConnected())
        return;
    TServerLogCommand command(Type, LogType, LogMessage);
    SendCommandAndWait(command);
}

qint32 TqdmConnection::RunServerCommand(const QString &Command, const QString &Arguments, bool Async)
{
    TServerRunCommand command(Command, Arguments, Async);
    SendCommandAndWait(command);
    return command.InputData ? command.InputData->GetVarDef(QStringLiteral("exitCode"), 0).toInt() : 0;
}

// ----- Backups

qint32 TqdmConnection::CreateBackup(const QString &Path, bool Wait)
{
    QString output;
    return RunBackup(Path, Wait, output);
}

qint32 TqdmConnection::RunBackup(const QString &Path, bool Wait, QString &Output)
{
    qint32 result = -1;
    if (!m_client->IsConnected())
        return result;
    if (!NewService)
        throw QdmDbClientCommandException(QStringLiteral("Unimplemented."));
    TCreateBackupCommand command(Path, Wait);
    SendCommandAndWait(command);
    if (TBufDataset *row = FirstAnswerRow(command)) {
        if (TField *f = row->FindField(u"ExitCode"))
            result = f->AsInteger();
        if (TField *f = row->FindField(u"Output"))
            Output = f->AsString();
    }
    return result;
}

bool TqdmConnection::GetBackupSchedule(TDateTime &Schedule, QString &Text)
{
    Schedule = 0;
    if (!m_client->IsConnected())
        return false;
    if (!NewService)
        throw QdmDbClientCommandException(QStringLiteral("Unimplemented."));
    TGetBackupSchedule command;
    SendCommandAndWait(command);
    TBufDataset *row = FirstAnswerRow(command);
    TField *schedule = row ? row->FindField(u"Schedule") : nullptr;
    if (!schedule || schedule->IsNull())
        return false;
    const TDateTime at = xp::dateTimeToDays(schedule->AsDateTime());
    Schedule = at - std::floor(at);
    Text = schedule->AsString();
    return true;
}

void TqdmConnection::SetBackupSchedule(const QString &Path, TDateTime Schedule)
{
    if (!m_client->IsConnected())
        return;
    if (!NewService)
        throw QdmDbClientCommandException(QStringLiteral("Unimplemented."));
    TSetBackupSchedule command(xp::daysToDateTime(Schedule), Path);
    SendCommandAndWait(command);
}

void TqdmConnection::ClearBackupSchedule()
{
    if (!m_client->IsConnected())
        return;
    if (!NewService)
        throw QdmDbClientCommandException(QStringLiteral("Unimplemented."));
    TSetBackupSchedule command(xp::varNull(), QString());
    SendCommandAndWait(command);
}

// ----- Update exchange

void TqdmConnection::SetUpdateInfo(const QString &Name, const QString &Serial)
{
    if (!GetConnected())
        return;
    TSetUpdateInfoCommand command(Name, Serial);
    SendCommandAndWait(command);
}

void TqdmConnection::GetUpdate(const QString &Name, QString &FileName, TStream &Stream)
{
    if (!GetConnected())
        return;
    TGetUpdateCommand command(Name, FileName);
    SendCommandAndWait(command);
    if (TBufDataset *row = FirstAnswerRow(command))
        FileName = row->FieldByName(u"Name")->AsString();
    copyAnswerBlob(command, u"File", Stream);
}

void TqdmConnection::GetUpdateToFile(const QString &Name, QString &FileName, const QString &LocalFile)
{
    // Not connected, nothing comes: the local file is not touched either.
    if (!GetConnected())
        return;
    // Into a file beside the target, which replaces the target only when the
    // whole update has come: a failure leaves no half file and keeps an
    // older copy; the partial file goes with the stream.
    TFileStream file(LocalFile, TFileStream::Mode::ReplaceOnCommit);
    QString name = FileName;
    GetUpdate(Name, name, file);
    file.Commit();
    FileName = name;
}

qint32 TqdmConnection::GetClientPartSize(qint32 Program, qint32 Part)
{
    if (!GetConnected())
        return 0;
    TUpdateClientCommand command(Program, Part, 0, {});
    SendCommandAndWait(command);
    TBufDataset *row = FirstAnswerRow(command);
    return row ? row->FieldByName(u"result")->AsInteger() : 0;
}

void TqdmConnection::GetClientPart(qint32 Program, qint32 Part, TStream &Stream)
{
    if (!GetConnected())
        return;
    TUpdateClientCommand command(Program, Part, 1, {});
    SendCommandAndWait(command);
    copyAnswerBlob(command, u"result", Stream);
}

void TqdmConnection::GetClientPartRange(qint32 Program, qint32 Part, qint32 Pos, qint32 Length, TStream &Stream)
{
    if (!GetConnected())
        return;
    TUpdateClientCommand command(Program, Part, 2, {Pos, Length});
    SendCommandAndWait(command);
    copyAnswerBlob(command, u"result", Stream);
}
