// Publishing a client package into the data service's file store: the
// client's and the updater's files under their version folders, the two file
// lists beside them and the short updater list in xp_version.
#include "updater_dm.h"

#include "Clock.h"
#include "Exception.h"
#include "Format.h"
#include "SqlText.h"
#include "StringList.h"
#include "Streams.h"
#include "TStreamUnZipper.h"
#include "UtilsUnit.h"
#include "qdmDBClient.h"
#include "xml_data_utils.h"
#include "xpMacAdressUtil.h"

#include <QScopeGuard>
#include <QUuid>

namespace {

constexpr int PublishError = 0;
constexpr int PublishInfo = 3;
constexpr int PublishDebug = 5;
constexpr int PublishTemp = 6;
constexpr int PublishRestart = 7;
constexpr int PublishProgress = 8;

// Larger files are stored zipped.
constexpr qint64 PublishZipThreshold = 1048576;
constexpr int PublishAttempts = 4;

#ifdef Q_OS_WIN
const QString PublishLineBreak = QStringLiteral("\r\n");
#else
const QString PublishLineBreak = QStringLiteral("\n");
#endif

bool publishSkipped(const xp::ZipReader::Entry &Entry)
{
    return Entry.isDirectory() || Entry.isSymbolicLink();
}

bool hasPrefix(const QString &Path, const QString &Prefix)
{
    return Path.startsWith(Prefix, Qt::CaseInsensitive);
}

QString lastPathPart(const QString &Path)
{
    return Path.mid(Path.lastIndexOf(u'/') + 1);
}

QString newStoredName()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toLower();
}

QString xmlText(const QString &Text)
{
    return TXMLData::Escape(Text);
}

} // namespace

// --- the package stream ------------------------------------------------------------------

TStream *TUpdaterData::OpenPackageStream()
{
    return PackageStream;
}

void TUpdaterData::ClosePackageStream(TStream *&Stream)
{
    Stream = nullptr;
}

TStreamUnZipper TUpdaterData::PackageUnZipper()
{
    TStreamUnZipper unzipper;
    unzipper.OnOpenInput = [this] { return OpenPackageStream(); };
    unzipper.OnCloseInput = [this](TStream *&Stream) { ClosePackageStream(Stream); };
    return unzipper;
}

std::vector<xp::ZipReader::Entry> TUpdaterData::PackageEntries() const
{
    if (!PackageStream)
        throw EStreamError(QStringLiteral("Не задан архив для распаковки"));
    const xp::ZipReader reader(PackageStream->Bytes(), QStringLiteral("package"));
    std::vector<xp::ZipReader::Entry> entries;
    entries.reserve(size_t(reader.count()));
    for (int i = 0; i < reader.count(); ++i)
        entries.push_back(reader.entry(i));
    return entries;
}

std::unique_ptr<TMemoryStream> TUpdaterData::ZipStream(TStream &Content, const QString &FileName)
{
    Log(QStringLiteral("Архивация ") + FileName, PublishTemp);
    try {
        Content.SetPosition(0);
        QByteArray bytes(qsizetype(Content.Size()), Qt::Uninitialized);
        Content.ReadBuffer(bytes.data(), bytes.size());
        xp::ZipWriter writer;
        writer.add(FileName, bytes);
        auto result = std::make_unique<TMemoryStream>(writer.closeToBytes());
        result->SetPosition(0);
        Log(QStringLiteral("Архивация завершена ") + FileName, PublishDebug);
        return result;
    } catch (const std::exception &e) {
        Log(ExceptionText(e), PublishError);
        throw;
    }
}

// --- the lists ---------------------------------------------------------------------------

void TUpdaterData::ReadPackageEntries(TMemoryStream &Package, TUpdateList &ClientList, TUpdateList &UpdaterList)
{
    PackageStream = &Package;
    TStreamUnZipper unzipper = PackageUnZipper();
    const std::vector<xp::ZipReader::Entry> entries = PackageEntries();
    QStringList access;
    for (int i = 0; i < int(entries.size()); ++i) {
        if (StopRequested)
            return;
        const xp::ZipReader::Entry &entry = entries[size_t(i)];
        const QString &path = entry.name;
        if (publishSkipped(entry) || hasPrefix(path, QStringLiteral("server/")))
            continue;
        if (lastPathPart(path) == QLatin1String(".access")) {
            const QString folder = path.left(path.lastIndexOf(u'/') + 1);
            TMemoryStream content;
            unzipper.UnZipToStream(i, content);
            TStringList lines;
            lines.SetText(QString::fromUtf8(content.Bytes()));
            for (int l = 0; l < lines.Count(); ++l)
                access << u'/' + folder + lines[l].trimmed();
            continue;
        }
        const QString hash = unzipper.EntryMD5(i);
        if (hasPrefix(path, QStringLiteral("updater/"))) {
            const QString rest = path.mid(8);
            Log(QStringLiteral(":updater:") + rest, PublishDebug);
            AddFileInfo(UpdaterList, newStoredName(), QString(), hash, u'/' + rest, QString(), QString());
        } else {
            Log(path, PublishDebug);
            AddFileInfo(ClientList, newStoredName(), QString(), hash, u'/' + path, QString(), QString());
        }
    }
    Log(QStringLiteral("ACCESS"), PublishDebug);
    for (const QString &line : access)
        Log(line, PublishDebug);
    Log(QStringLiteral("FILES"), PublishDebug);
    for (int i = 0; i < ClientList.Count(); ++i) {
        TUpdateFileInfo *info = ClientList.Items(i);
        info->Access.clear();
        for (const QString &line : access) {
            const qsizetype eq = line.indexOf(u'=');
            const QString name = eq < 0 ? line : line.left(eq);
            if (name.compare(info->FileName, Qt::CaseInsensitive) == 0) {
                info->Access = eq < 0 ? QString() : line.mid(eq + 1);
                break;
            }
        }
        Log(info->FileName + u'\t' + info->Access, PublishDebug);
    }
}

void TUpdaterData::MergeFileList(TUpdateList &NewList, const TUpdateList &OldList, const QString &Version)
{
    for (int i = 0; i < NewList.Count(); ++i) {
        TUpdateFileInfo *entry = NewList.Items(i);
        const TUpdateFileInfo *previous = FindFileInfo(OldList, entry->FileName);
        if (!previous || previous->Hash != entry->Hash) {
            entry->Version = Version;
            entry->ToUpload = true;
            Log(xp::format(previous ? QStringLiteral("%s: %s изменен") : QStringLiteral("%s: %s новый файл"),
                           {Version, entry->FileName}),
                PublishInfo);
        } else {
            entry->VersionRead = previous->VersionRead;
            entry->Version = previous->VersionRead;
            entry->Name = previous->Name;
            entry->Zip = previous->Zip;
            entry->ToUpload = false;
            Log(xp::format(QStringLiteral("%s без изменений"), {entry->FileName}), PublishDebug);
        }
    }
}

// --- the uploads -------------------------------------------------------------------------

void TUpdaterData::UploadProgress(const QString &Text, double Fraction)
{
    if (Fraction == 0) {
        m_uploadSteps = 0;
        Log(Text, PublishDebug);
        return;
    }
    const int n = qRound(80 * Fraction);
    for (int i = m_uploadSteps + 1; i <= n; ++i)
        Log(QStringLiteral("*"), PublishProgress);
    m_uploadSteps = n;
}

bool TUpdaterData::PublishEntries(TMemoryStream &Package, bool UpdaterPart, const QString &Version)
{
    PackageStream = &Package;
    TStreamUnZipper unzipper = PackageUnZipper();
    const std::vector<xp::ZipReader::Entry> entries = PackageEntries();
    TUpdateList &list = UpdaterPart ? NewUpdaterFiles : NewClientFiles;
    const QString folder = UpdaterPart ? QStringLiteral("updater") : QStringLiteral("update");
    const auto progress = [this](QObject *, const QString &FileName, float Fraction, QObject *&) {
        UploadProgress(FileName, Fraction);
    };
    bool failed = false;
    for (int i = 0; i < int(entries.size()); ++i) {
        const xp::ZipReader::Entry &entry = entries[size_t(i)];
        const QString &path = entry.name;
        if (publishSkipped(entry) || hasPrefix(path, QStringLiteral("server/"))
            || hasPrefix(path, QStringLiteral("updater/")) != UpdaterPart)
            continue;
        if (StopRequested)
            return false;
        if (lastPathPart(path).compare(QLatin1String(".access"), Qt::CaseInsensitive) == 0)
            continue;
        const QString filePath = UpdaterPart ? path.mid(8) : path;
        TUpdateFileInfo *info = FindFileInfo(list, u'/' + filePath);
        if (!info || !info->ToUpload)
            continue;
        // The published version for the client's message, the entry's own for the updater's.
        const QString failure = xp::format(QStringLiteral("Ошибка выгрузки [%s] в (%s\\%s\\%s)"),
                                           {info->FileName, folder, UpdaterPart ? info->Version : Version, info->Name});
        std::unique_ptr<TMemoryStream> upload;
        try {
            auto content = std::make_unique<TMemoryStream>();
            unzipper.UnZipToStream(i, *content);
            if (content->Size() > PublishZipThreshold) {
                upload = ZipStream(*content, lastPathPart(filePath));
                info->Zip = true;
            } else {
                upload = std::move(content);
                info->Zip = false;
            }
        } catch (...) {
            Log(failure, PublishError);
            throw;
        }
        const QString target = xp::format(QStringLiteral("%s\\%s\\%s"), {folder, info->Version, info->Name});
        Log(QStringLiteral("Посылка ") + path + QStringLiteral(" в ") + target, PublishDebug);
        bool sent = false;
        for (int attempt = 1; attempt <= PublishAttempts && !sent; ++attempt) {
            try {
                m_connection->UploadStream(*upload, target, false, progress);
                sent = true;
            } catch (const std::exception &) {
                Sleep(attempt * 200);
            }
        }
        if (sent) {
            Log(QStringLiteral("OK"), PublishRestart);
        } else {
            // Go on with the others, but a version with a missing copy is no
            // success; the bar starts again without an "OK".
            Log(failure, PublishError);
            Log(QString(), PublishRestart);
            failed = true;
        }
    }
    return !failed;
}

bool TUpdaterData::PublishClientFiles(TMemoryStream &Package, const QString &Version)
{
    const auto close = qScopeGuard([this] { m_connection->Close(); });
    if (!m_connection->Connected()) {
        m_connection->SetConnected(true);
        // A service that checks logins serves the new session nothing before one.
        m_connection->LoginAgain();
    }
    Log(QStringLiteral("Посылка файлов клиентской части на сервер"), PublishInfo);
    return PublishEntries(Package, false, Version);
}

bool TUpdaterData::PublishUpdaterFiles(TMemoryStream &Package)
{
    Log(QStringLiteral("Посылка файлов службы обновления клиентской части на сервер"), PublishInfo);
    return PublishEntries(Package, true, QString());
}

bool TUpdaterData::SaveFileListXml(const TUpdateList &List, const QString &Version, bool UpdaterPart)
{
    const QString user = Environment->UserName();
    const QString computer = Environment->ComputerName();
    const QString address = m_connection->EndPoint();
    const QString mac = TUTilMac::GetMacAddress();
    const QDateTime t = xp::now();
    const QString stamp = t.toString(QStringLiteral("yyyy-MM-dd hh-mm-ss"));
    QStringList lines{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), QStringLiteral("<Updater>"),
                      xp::format(QStringLiteral("<Version synchTime=\"%s\" admin=\"%s@%s(%s)[%s]\">"),
                                 {xmlText(stamp), xmlText(user), xmlText(computer), xmlText(address), xmlText(mac)}),
                      xp::format(QStringLiteral("<Number>%s</Number>"), {xmlText(Version)}),
                      QStringLiteral("<Files>")};
    for (int i = 0; i < List.Count(); ++i) {
        const TUpdateFileInfo *f = List.Items(i);
        lines << (f->Zip ? QStringLiteral("<File zip=\"true\">") : QStringLiteral("<File>"))
              << xp::format(QStringLiteral("<Name>%s</Name>"), {xmlText(f->Name)})
              << xp::format(QStringLiteral("<Version>%s</Version>"), {xmlText(f->Version)})
              << xp::format(QStringLiteral("<FileName>%s</FileName>"), {xmlText(f->FileName)})
              << xp::format(QStringLiteral("<Hash>%s</Hash>"), {xmlText(f->Hash)})
              << xp::format(QStringLiteral("<Access>%s</Access>"), {xmlText(f->Access)}) << QStringLiteral("</File>");
    }
    lines << QStringLiteral("</Files>") << QStringLiteral("</Version>") << QStringLiteral("</Updater>");

    ReconnectDatabase();
    Log(QStringLiteral("OK"), PublishRestart);
    const QString saving = UpdaterPart ? QStringLiteral("Сохранение списка файлов СО на сервере [%s]")
                                       : QStringLiteral("Сохранение списка файлов на сервере [%s]");
    Log(xp::format(saving, {Version}), PublishInfo);
    QString text;
    for (const QString &line : lines)
        text += line + PublishLineBreak;
    TMemoryStream stream(text.toUtf8());
    const QString target = xp::format(UpdaterPart ? QStringLiteral("updater\\%s.xml") : QStringLiteral("update\\%s.xml"),
                                      {Version});
    m_connection->UploadStream(stream, target, false,
                               [this](QObject *, const QString &FileName, float Fraction, QObject *&) {
                                   UploadProgress(FileName, Fraction);
                               });
    Log(xp::format(saving + QStringLiteral(" завершено"), {Version}), PublishDebug);
    return true;
}

bool TUpdaterData::SaveClientFileListXml(const QString &Version)
{
    return SaveFileListXml(NewClientFiles, Version, false);
}

bool TUpdaterData::SaveUpdaterFileListXml(const QString &Version)
{
    return SaveFileListXml(NewUpdaterFiles, Version, true);
}

void TUpdaterData::BuildUpdaterListXml(const QString &Version, QStringList &Lines)
{
    Log(QStringLiteral("Формирование XML"), PublishInfo);
    Lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") << QStringLiteral("<Updater>")
          << QStringLiteral("<Version>") << xp::format(QStringLiteral("<Number>%s</Number>"), {xmlText(Version)})
          << QStringLiteral("<Files>");
    for (int i = 0; i < NewUpdaterFiles.Count(); ++i) {
        const TUpdateFileInfo *f = NewUpdaterFiles.Items(i);
        Lines << QStringLiteral("<File>") << xp::format(QStringLiteral("<Name>%s</Name>"), {xmlText(f->Name)})
              << xp::format(QStringLiteral("<Version>%s</Version>"), {xmlText(f->Version)})
              << xp::format(QStringLiteral("<FileName>%s</FileName>"), {xmlText(f->FileName)})
              << QStringLiteral("</File>");
    }
    Lines << QStringLiteral("</Files>") << QStringLiteral("</Version>") << QStringLiteral("</Updater>");
}

// --- the whole publish -------------------------------------------------------------------

bool TUpdaterData::PublishPackage(TMemoryStream &Package, const QString &Version)
{
    // Each publish starts from empty lists: a second database of the same run
    // must not inherit the first one's entries and flags.
    NewClientFiles.Clear();
    NewUpdaterFiles.Clear();
    OldClientFiles.Clear();
    OldUpdaterFiles.Clear();
    OldCommands.Clear();
    PackageStream = &Package;

    ReconnectDatabase();
    Log(QStringLiteral("Обновление файлов zip"), PublishInfo);
    ReadDbVersionXml(&OldClientFiles, &OldCommands);
    ReadUpdaterVersionXml(&OldUpdaterFiles);

    // A previous entry whose stored copy is gone counts as new.
    for (int i = OldClientFiles.Count() - 1; i >= 0; --i) {
        const TUpdateFileInfo *entry = OldClientFiles.Items(i);
        TStringList names;
        try {
            m_connection->GetDirectoryListing(QStringLiteral("update\\") + entry->Version, names);
        } catch (const std::exception &) {
            names.Clear();
        }
        bool present = false;
        for (int n = 0; n < names.Count() && !present; ++n)
            present = names[n].compare(entry->Name, Qt::CaseInsensitive) == 0;
        if (!present)
            OldClientFiles.Delete(i);
    }

    if (StopRequested)
        return false;
    ReadPackageEntries(Package, NewClientFiles, NewUpdaterFiles);
    if (StopRequested)
        return false;
    MergeFileList(NewClientFiles, OldClientFiles, Version);
    MergeFileList(NewUpdaterFiles, OldUpdaterFiles, Version);
    if (StopRequested)
        return false;

    bool ok = true;
    if (DoClient) {
        ok = PublishClientFiles(Package, Version);
        if (ok)
            ok = PublishUpdaterFiles(Package);
    }
    if (ok && DoServer)
        ok = UpdateServerFiles(Package);
    if (!ok || StopRequested)
        return false;

    bool result = true;
    if (DoVersion)
        result = SaveClientFileListXml(Version) && SaveUpdaterFileListXml(Version);
    if (!result)
        return false;
    QStringList lines;
    BuildUpdaterListXml(Version, lines);
    QString text;
    for (const QString &line : lines)
        text += line + PublishLineBreak;
    // The bytes as a hex literal: an escape-string text would pass through
    // the bytea escape input and lose or change its backslashes.
    ExecuteSQL(xp::format(QStringLiteral("update xp_version set  rdate=now(), updaterxml=%0:s::bytea;"),
                          {StreamToSqlBytea(text.toUtf8())}));
    return true;
}
