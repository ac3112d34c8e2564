// The server part of a client package: component files into the store's
// named folders, their record in update_file_log, and the scripts run on the
// server before and after the uploads.
#include "updater_dm.h"

#include "Exception.h"
#include "Format.h"
#include "StringList.h"
#include "Streams.h"
#include "TStreamUnZipper.h"
#include "UtilsUnit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"

#include <QScopeGuard>

namespace {

constexpr int ServerError = 0;
constexpr int ServerWarning = 2;
constexpr int ServerInfo = 3;
constexpr int ServerLog = 4;
constexpr int ServerDebug = 5;
constexpr int ServerRestart = 7;
constexpr int ServerProgress = 8;

constexpr int ServerBatchSize = 500;
constexpr int ServerAttempts = 3;

const QString ServerCrLf = QStringLiteral("\r\n");

bool serverEntrySkipped(const xp::ZipReader::Entry &Entry)
{
    return Entry.isDirectory() || Entry.isSymbolicLink();
}

bool isServerFile(const QString &Path)
{
    return Path.startsWith(QLatin1String("server/"), Qt::CaseInsensitive)
        && !Path.startsWith(QLatin1String("server/."), Qt::CaseInsensitive);
}

// The lines of a text the way a string list reads them.
QStringList serverTextLines(const QByteArray &Bytes)
{
    TStringList list;
    list.SetText(QString::fromUtf8(Bytes));
    QStringList lines;
    for (int i = 0; i < list.Count(); ++i)
        lines << list[i];
    return lines;
}

// The "*" steps of the bar: 80 per file spread over Count files.
class TServerProgress
{
public:
    explicit TServerProgress(TUpdaterData &DataModule) : m_dm(DataModule) {}
    void Step(int Count)
    {
        m_total += 80;
        while (Count > 0 && m_total > Count) {
            m_dm.Log(QStringLiteral("*"), ServerProgress);
            m_total -= Count;
        }
    }

private:
    TUpdaterData &m_dm;
    qint64 m_total = 0;
};

// Statements run together once there are ServerBatchSize of them.
class TServerBatch
{
public:
    explicit TServerBatch(TUpdaterData &DataModule) : m_dm(DataModule) {}
    void Add(const QString &Statement)
    {
        m_text += Statement;
        if (++m_count >= ServerBatchSize)
            Flush();
    }
    void Flush()
    {
        if (m_count > 0)
            m_dm.ExecuteSQL(m_text);
        m_text.clear();
        m_count = 0;
    }

private:
    TUpdaterData &m_dm;
    QString m_text;
    int m_count = 0;
};

// A target that stays inside its component folder: no parent part, no
// absolute or drive path.
bool insideComponentFolder(const QString &Decoded)
{
    if (Decoded.isEmpty() || Decoded.startsWith(u'/') || Decoded.startsWith(u'\\'))
        return false;
    if (Decoded.size() >= 2 && Decoded.at(1) == u':' && Decoded.at(0).isLetter())
        return false;
    QString normalised = Decoded;
    normalised.replace(u'\\', u'/');
    for (const QString &part : normalised.split(u'/'))
        if (part == QLatin1String(".."))
            return false;
    return true;
}

} // namespace

QString TUpdaterData::DecodeServerPath(const QString &Text)
{
    QString result = Text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        if (c == u'!')
            result[i] = u'\\';
        else if (c == u'+')
            result[i] = u'.';
        else if (c == u';')
            result[i] = u':';
        else
            break;
    }
    return result;
}

void TUpdaterData::ReadServerComponentVersions(const std::vector<xp::ZipReader::Entry> &Entries,
                                               QStringList &SkipList)
{
    TStreamUnZipper unzipper = PackageUnZipper();
    for (int i = 0; i < int(Entries.size()); ++i) {
        if (StopRequested)
            return;
        const xp::ZipReader::Entry &entry = Entries[size_t(i)];
        if (serverEntrySkipped(entry) || !entry.name.startsWith(QLatin1String("server/"), Qt::CaseInsensitive)
            || entry.name.mid(entry.name.lastIndexOf(u'/') + 1) != QLatin1String("version"))
            continue;
        const QString below = entry.name.mid(7);
        const qsizetype slash = below.indexOf(u'/');
        if (slash < 0)
            continue;
        const QString component = below.left(slash);
        TMemoryStream content;
        unzipper.UnZipToStream(i, content);
        const QStringList lines = serverTextLines(content.Bytes());
        const QString packageVersion = lines.isEmpty() ? QStringLiteral("0.0.0.1") : lines.first();
        Log(xp::format(QStringLiteral("Версия %s - %s "), {component, packageVersion}), ServerInfo);
        QString installed = QStringLiteral("0.0.0.0");
        const QString installedPath = xp::format(QStringLiteral("update\\%s\\version"), {component});
        if (m_connection->ServerFileExists(installedPath)) {
            TMemoryStream stored;
            m_connection->DownloadFileDB(installedPath, stored);
            stored.SetPosition(0);
            const QStringList storedLines = serverTextLines(stored.Bytes());
            if (!storedLines.isEmpty())
                installed = storedLines.first();
            Log(xp::format(QStringLiteral("Установлена версия %s - %s"), {component, installed}), ServerInfo);
        }
        if (!IsNewerVersion(installed, packageVersion)) {
            SkipList << component;
            Log(QStringLiteral("Пропускается"), ServerLog);
        }
    }
}

void TUpdaterData::UploadServerFile(int Position, const QString &Path)
{
    const qsizetype slash = Path.indexOf(u'/');
    if (slash < 0)
        return;
    const QString folder = Path.left(slash);
    if (ServerSkipList.contains(folder, Qt::CaseInsensitive))
        return;
    const QString rest = DecodeServerPath(Path.mid(slash + 1));
    if (!insideComponentFolder(rest)) {
        const QString text = xp::format(QStringLiteral("Путь вне каталога компонента: %s::%s"), {folder, rest});
        Log(text, ServerError);
        throw EFCreateError(text);
    }
    TMemoryStream content;
    PackageUnZipper().UnZipToStream(Position, content);
    Log(xp::format(QStringLiteral("Посылка %1:s в %0:s::%1:s"), {folder, rest}), ServerDebug);
    for (int attempt = 1;; ++attempt) {
        try {
            content.SetPosition(0);
            m_connection->SetFile(content, folder, rest);
            return;
        } catch (const std::exception &) {
            Sleep(attempt * 100);
            if (attempt >= ServerAttempts)
                throw;
        }
    }
}

void TUpdaterData::RunServerCommands(const QStringList &Lines)
{
    QString note;
    for (const QString &line : Lines) {
        if (line.startsWith(u'#')) {
            note += line;
            continue;
        }
        if (StopRequested)
            return;
        try {
            const qint32 code = m_connection->RunServerCommand(line, QString(), false);
            if (code != 0) {
                // A failing command is reported, and the script goes on.
                Log(xp::format(QStringLiteral("%s %s"), {line, QStringLiteral("Код завершения %1").arg(code)}),
                    ServerWarning);
                continue;
            }
            Log(xp::format(QStringLiteral("Запуск команды на сервере %s %s"), {line, note}), ServerInfo);
            note.clear();
        } catch (const std::exception &e) {
            Log(xp::format(QStringLiteral("%s %s"), {line, ExceptionText(e)}), ServerWarning);
        }
    }
}

bool TUpdaterData::UpdateServerFiles(TMemoryStream &Package)
{
    Log(QStringLiteral("OK"), ServerRestart);
    if (ServerFilesDone)
        return true;
    const auto close = qScopeGuard([this] { m_connection->Close(); });
    if (!m_connection->Connected()) {
        m_connection->SetConnected(true);
        // A service that checks logins serves the new session nothing before one.
        m_connection->LoginAgain();
    }
    Log(QStringLiteral("Обновление сервера"), ServerInfo);
    Log(QStringLiteral("OK"), ServerRestart);
    PackageStream = &Package;
    TStreamUnZipper unzipper = PackageUnZipper();
    const std::vector<xp::ZipReader::Entry> entries = PackageEntries();

    ServerSkipList.clear();
    ReadServerComponentVersions(entries, ServerSkipList);

    QStringList runLines;
    QStringList preinstLines;
    QList<int> files;
    for (int i = 0; i < int(entries.size()); ++i) {
        const xp::ZipReader::Entry &entry = entries[size_t(i)];
        if (serverEntrySkipped(entry))
            continue;
        if (entry.name == QLatin1String("server/.run") || entry.name == QLatin1String("server/.preinst")) {
            TMemoryStream content;
            unzipper.UnZipToStream(i, content);
            (entry.name == QLatin1String("server/.run") ? runLines : preinstLines) = serverTextLines(content.Bytes());
        } else if (isServerFile(entry.name)) {
            files << i;
        }
    }
    const int count = int(files.size());

    RunServerCommands(preinstLines);

    TServerProgress progress(*this);
    if (UpdateFileLogExists) {
        {
            const std::unique_ptr<TqdmQuery> probe = CreateDataSetFromSQL(QStringLiteral("select * from update_file_log where 1=0"));
            if (!probe->FindField(u"hash"))
                ExecuteSQL(QStringLiteral("alter  table update_file_log add column hash character varying(40);"));
        }
        Log(xp::format(QStringLiteral("Проверка %d файлов"), {count}), ServerLog);
        ExecuteSQL(QStringLiteral("drop table if exists tmp_server_files; ") + ServerCrLf
                   + QStringLiteral("create temporary table tmp_server_files (index integer,filename character "
                                    "varying,size bigint, crc integer, hash character varying); "));
        TServerBatch inserts(*this);
        for (int index : files) {
            if (StopRequested)
                return false;
            const xp::ZipReader::Entry &entry = entries[size_t(index)];
            inserts.Add(QStringLiteral("insert into tmp_server_files(index,filename,size,crc,hash) ") + ServerCrLf
                        + xp::format(QStringLiteral("values (%d, %s, %d,%d, %s); "),
                                     {index, QuoteSQLString(entry.name.mid(7)), entry.size, qint32(entry.crc),
                                      QuoteSQLString(unzipper.EntryMD5(index))})
                        + ServerCrLf);
            progress.Step(count);
        }
        inserts.Flush();
        Log(QStringLiteral("Проверка файлов завершена"), ServerLog);

        const QString query =
            RestoreFiles ? QStringLiteral("select t.index, t.filename, t.crc,t.size, t.hash ") + ServerCrLf
                               + QStringLiteral("from tmp_server_files t order by t.index; ")
                         : QStringLiteral("select t.index, t.filename, t.crc,t.size, t.hash,l.file_name is null as changed ")
                               + ServerCrLf
                               + QStringLiteral("from tmp_server_files t left join update_file_log l on "
                                                "l.file_name=t.filename  and l.hash=t.hash ")
                               + ServerCrLf + QStringLiteral("order by t.index; ");
        const std::unique_ptr<TqdmQuery> rows = CreateDataSetFromSQL(query);
        const int rowCount = rows->RecordCount();
        Log(xp::format(QStringLiteral("%d файлов для загрузки"), {rowCount}), ServerLog);
        Log(QStringLiteral("OK"), ServerRestart);
        TServerBatch records(*this);
        for (rows->First(); !rows->Eof(); rows->Next()) {
            if (StopRequested)
                return false;
            const int index = rows->FieldByName(u"index")->AsInteger();
            const QString fileName = rows->FieldByName(u"filename")->AsString();
            const bool changed = RestoreFiles || rows->FieldByName(u"changed")->AsBoolean();
            if (!changed) {
                Log(xp::format(QStringLiteral("%s без изменений"), {entries[size_t(index)].name}), ServerDebug);
                continue;
            }
            UploadServerFile(index, fileName);
            records.Add(xp::format(QStringLiteral("insert into update_file_log(file_name,version,crc,size,hash) ") + ServerCrLf
                                       + QStringLiteral("select %0:s,%1:s,%2:d,%3:d,%4:s where %0:s not in (select "
                                                        "file_name from update_file_log); ")
                                       + ServerCrLf
                                       + QStringLiteral("update update_file_log set version=%1:s, crc=%2:d, size=%3:d, "
                                                        "hash=%4:s ")
                                       + ServerCrLf + QStringLiteral("where file_name=%0:s; "),
                                   {QuoteSQLString(fileName), QuoteSQLString(PackageVersion),
                                    rows->FieldByName(u"crc")->AsInteger(), rows->FieldByName(u"size")->AsLargeInt(),
                                    QuoteSQLString(rows->FieldByName(u"hash")->AsString())}));
            progress.Step(rowCount);
        }
        records.Flush();
    } else {
        for (int index : files) {
            if (StopRequested)
                return false;
            UploadServerFile(index, entries[size_t(index)].name.mid(7));
            progress.Step(count);
        }
    }

    RunServerCommands(runLines);
    ServerFilesDone = true;
    return true;
}
