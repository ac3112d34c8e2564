/*
 * Keeps a folder tree on disk for clients and confines their paths to it. Each operation on a
 * client path goes through resolveEntry, which refuses the path or yields both the entry itself
 * and the place it leads to; reads use the second, writes and removals the first. New content is
 * collected in a temporary folder inside the root, and commit then moves it to its target. Uploads
 * do this over several calls, with their state in the caller's UploadSession under its mutex.
 * Failures leave as FileStoreError, whose code tells a refused value from a missing file or an
 * input-output fault.
 */
#include "FileStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QUuid>

#include <filesystem>
#include <system_error>

namespace xp::ds {

namespace {

// Lies inside the root so that moving a finished file is normally a rename within one file system.
// Listings skip the name and resolveEntry refuses it.
constexpr auto kTemporaryFolder = ".upload-tmp";
// Temporary files untouched for this long belong to no live upload.
constexpr qint64 kStaleTemporarySecs = 24 * 60 * 60;

[[noreturn]] void refuse(const QString &path, const QString &why)
{
    // The path goes into the message only when it is printable.
    QString shown = path;
    for (QChar &c : shown)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('?');
    throw FileStoreError(kFileParameterError, QStringLiteral("%1: \"%2\"").arg(why, shown));
}

[[noreturn]] void notFound(const QString &path)
{
    throw FileStoreError(kFileNotFound, QStringLiteral("File not found: \"%1\"").arg(path));
}

[[noreturn]] void ioFailure(const QString &path, const QString &what)
{
    throw FileStoreError(kFileIoError, QStringLiteral("%1: \"%2\"").arg(what, path));
}

// Opens a file the store found a moment ago for reading. One that went in
// between (another client removed it) is not found, not an input-output fault.
void openForReading(QFile &f, const QString &path)
{
    if (f.open(QIODevice::ReadOnly))
        return;
    if (!QFileInfo::exists(f.fileName()))
        notFound(path);
    ioFailure(path, QStringLiteral("Cannot open file"));
}

// Passes UTF-16, from which std::filesystem::path converts to the platform's own encoding.
std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

// The name in dir that equals name ignoring case, or empty. Clients come
// from a case-insensitive file system and do not always keep the case.
QString matchIgnoringCase(const QString &dir, const QString &name, bool atRoot)
{
    // Sorted by name, so when several entries differ in case alone the first in that order wins.
    // The caller has already tried the exact spelling.
    const QStringList names =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDir::Name);
    for (const QString &candidate : names) {
        if (atRoot && candidate == QLatin1String(kTemporaryFolder))
            continue;
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return {};
}

} // namespace

// The base class gets a UTF-8 copy for what(); the QString is kept for callers that build an
// answer from it.
FileStoreError::FileStoreError(int code, const QString &message)
    : std::runtime_error(message.toStdString()), m_code(code), m_message(message)
{
}

// One upload in progress. It owns its temporary file: destroying the object closes and deletes the
// file unless temporaryPath is empty. Part numbers start at 1, and written stays below total until
// the last part arrives.
struct UploadSession::Upload
{
    QString clientPath;
    QString temporaryPath; // emptied once the file is in place
    std::unique_ptr<QFile> file;
    qint64 total = 0;
    qint64 written = 0;
    qint64 nextPart = 1;

    ~Upload()
    {
        // Closed first, because some platforms do not delete a file that is still open.
        file.reset();
        if (!temporaryPath.isEmpty())
            QFile::remove(temporaryPath);
    }
};

UploadSession::UploadSession() = default;
// Defined here, where Upload is complete, as destroying the owned uploads requires.
UploadSession::~UploadSession() = default;

int UploadSession::count() const
{
    std::lock_guard lock(m_mutex);
    return int(m_uploads.size());
}

FileStore::FileStore(const QString &root) : FileStore(root, Limits{}) {}

FileStore::FileStore(const QString &root, const Limits &limits) : m_limits(limits)
{
    if (root.isEmpty())
        throw FileStoreError(kFileIoError, QStringLiteral("The file store has no root folder"));
    if (!QDir().mkpath(root))
        ioFailure(root, QStringLiteral("Cannot create the file store folder"));
    // The canonical form matters: insideRoot compares it as text with canonical link targets, and
    // a root reached through a link would match none of them. The result is empty when the folder
    // cannot be resolved.
    m_root = QFileInfo(root).canonicalFilePath();
    if (m_root.isEmpty())
        ioFailure(root, QStringLiteral("Cannot open the file store folder"));
    m_temporary = m_root + QLatin1Char('/') + QLatin1String(kTemporaryFolder);
    if (!QDir().mkpath(m_temporary))
        ioFailure(m_temporary, QStringLiteral("Cannot create the temporary folder"));
    // Unfinished content is open to the owning account alone.
    QFile::setPermissions(m_temporary, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Left over from a previous run that ended without cleaning up.
    const QDateTime now = QDateTime::currentDateTime();
    const QFileInfoList leftovers =
        QDir(m_temporary).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Age counts from the last write: a file untouched for 86400 seconds stays, one at 86401 goes.
    // Younger files are spared because they may still be in use.
    for (const QFileInfo &info : leftovers)
        if (info.lastModified().secsTo(now) > kStaleTemporarySecs)
            QFile::remove(info.absoluteFilePath());
}

FileStore::~FileStore() = default;

QString FileStore::temporaryFolderName()
{
    return QString::fromLatin1(kTemporaryFolder);
}

QString FileStore::join(const QString &folder, const QString &path)
{
    if (folder.isEmpty())
        return path;
    // The path is taken as relative to the folder, whatever separators it starts with.
    QString rest = path;
    // Folder "docs" and path "\a.txt" give "docs/a.txt". Nothing is checked here; the joined path
    // is judged by resolveEntry.
    while (rest.startsWith(QLatin1Char('/')) || rest.startsWith(QLatin1Char('\\')))
        rest.remove(0, 1);
    return folder + QLatin1Char('/') + rest;
}

bool FileStore::insideRoot(const QString &canonical) const
{
    // The added slash keeps neighbours out: with root /srv/files, the path /srv/files2/a begins
    // with the root's text but is not inside it.
    return canonical == m_root || canonical.startsWith(m_root + QLatin1Char('/'));
}

// Turns a client path into a place on disk or throws. In the result, entry is the last name itself
// and path is where it leads; they differ when the last name is a symlink. A path that does not
// exist yet is no error: exists is then false.
FileStore::Resolved FileStore::resolveEntry(const QString &clientPath) const
{
    // Quotes just the first 64 characters, so that an overlong path does not make an overlong
    // message.
    if (clientPath.size() > m_limits.maxPathLength)
        refuse(clientPath.left(64) + QStringLiteral("..."), QStringLiteral("Path too long"));
    for (QChar c : clientPath)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            refuse(clientPath, QStringLiteral("Control character in path"));
    if (clientPath.startsWith(QLatin1Char('/')) || clientPath.startsWith(QLatin1Char('\\')))
        refuse(clientPath, QStringLiteral("Absolute path"));

    QString normalised = clientPath;
    // Backslashes become separators before the split; otherwise "a\..\b" would be one
    // harmless-looking name and miss the check for "..".
    normalised.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList segments;
    // Empty and "." segments vanish, so "a//b/./c" gives a, b, c. A path made of nothing else
    // means the root.
    for (const QString &segment : normalised.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String("."))
            continue;
        // Refused even where the result would stay inside, as in "a/../b".
        if (segment == QLatin1String(".."))
            refuse(clientPath, QStringLiteral("Parent folder in path"));
        if (segment.contains(QLatin1Char(':')))
            refuse(clientPath, QStringLiteral("Drive or stream name in path"));
        segments << segment;
    }
    // Checked for the first segment, since the folder sits directly under the root, and without
    // regard to case, since the lookup below ignores case too.
    if (!segments.isEmpty() && segments.first().compare(QLatin1String(kTemporaryFolder), Qt::CaseInsensitive) == 0)
        refuse(clientPath, QStringLiteral("Reserved name in path"));

    // Walk the existing part on disk so that every symlink on the way is
    // followed and checked; what does not exist yet is appended as it is.
    Resolved result;
    QString current = m_root;
    QString entry;
    bool exists = true;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString &segment = segments[i];
        // Below a missing entry there is nothing to look up or follow, so the remaining names are
        // appended as sent.
        if (!exists) {
            current += QLatin1Char('/') + segment;
            continue;
        }
        QString candidate = current + QLatin1Char('/') + segment;
        QFileInfo info(candidate);
        // exists() follows links and is false for a dangling one. The second test keeps such a
        // link out of the name search, so that it reaches the link check below.
        if (!info.exists() && !info.isSymLink()) {
            // Lets "Docs/Readme.TXT" find docs/readme.txt. Each level is matched on its own, and
            // the spelling on disk is used from there on.
            const QString match = matchIgnoringCase(current, segment, i == 0);
            if (!match.isEmpty()) {
                candidate = current + QLatin1Char('/') + match;
                info = QFileInfo(candidate);
            }
        }
        // Taken before a link is followed, so that writing and removing act on the link and not on
        // its target.
        if (i + 1 == segments.size())
            entry = candidate;
        if (info.isSymLink()) {
            // A dangling link is refused as well: where it would lead cannot be compared with the
            // root.
            const QString target = info.canonicalFilePath(); // empty when dangling
            if (target.isEmpty() || !insideRoot(target))
                refuse(clientPath, QStringLiteral("Path leaves the file store"));
            // The walk goes on from the canonical target, so later segments are looked up in the
            // real folder.
            current = target;
        } else {
            current = candidate;
            exists = info.exists();
        }
        // Only folders can hold the rest of the path.
        if (exists && i + 1 < segments.size() && !QFileInfo(current).isDir())
            exists = false;
    }
    // entry is empty when there were no segments, or when the walk met a missing name before the
    // last one. For "new/a.txt" without a folder new, both results are the appended path.
    result.entry = entry.isEmpty() ? current : entry;
    result.path = current;
    result.exists = exists;
    return result;
}

QString FileStore::resolve(const QString &clientPath) const
{
    return resolveEntry(clientPath).path;
}

QString FileStore::regularFile(const QString &clientPath) const
{
    const Resolved r = resolveEntry(clientPath);
    // A folder or a device is reported as not found too, so reading calls deal with regular files
    // alone.
    if (!r.exists || !QFileInfo(r.path).isFile())
        notFound(clientPath);
    return r.path;
}

// Gives the place where a file may be put, whether or not it or its folders exist yet. It creates
// nothing, so callers can use it as a check beforehand.
QString FileStore::writableTarget(const QString &clientPath) const
{
    const Resolved r = resolveEntry(clientPath);
    // Happens for an empty path or one such as ".".
    if (r.entry == m_root)
        refuse(clientPath, QStringLiteral("No file name in path"));
    if (r.exists && QFileInfo(r.path).isDir())
        refuse(clientPath, QStringLiteral("Path names a folder"));
    // A symlink is replaced by the file, never written through.
    return r.entry;
}

std::vector<FileStoreEntry> FileStore::list(const QString &folder) const
{
    std::vector<FileStoreEntry> entries;
    const Resolved r = resolveEntry(folder);
    // A missing folder lists as empty instead of failing.
    if (!r.exists || !QFileInfo(r.path).isDir())
        return entries;
    // Compares the resolved place, so a link that leads back to the root hides the temporary
    // folder as well.
    const bool atRoot = r.path == m_root;
    const QFileInfoList infos = QDir(r.path).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &listed : infos) {
        if (atRoot && listed.fileName() == QLatin1String(kTemporaryFolder))
            continue;
        QFileInfo info = listed;
        if (listed.isSymLink()) {
            // Links that resolveEntry would refuse are left out, so clients are not offered names
            // they cannot open.
            const QString target = listed.canonicalFilePath();
            if (target.isEmpty() || !insideRoot(target))
                continue;
            info = QFileInfo(target);
        }
        FileStoreEntry entry;
        if (info.isDir())
            entry.type = 1;
        else if (info.isFile())
            entry.type = 2;
        else
            continue; // sockets, pipes, devices
        entry.size = entry.type == 2 ? info.size() : 0;
        // Cuts the time to whole seconds.
        entry.modified = QDateTime::fromSecsSinceEpoch(info.lastModified().toSecsSinceEpoch());
        // Size, type and time come from a link's target, but the name is the link's own, since
        // that is what the client has to send back.
        entry.name = listed.fileName();
        entries.push_back(std::move(entry));
    }
    return entries;
}

QByteArray FileStore::readFile(const QString &path) const
{
    const QString file = regularFile(path);
    QFile f(file);
    openForReading(f, path);
    // Checked before reading, so an oversized file is not loaded into memory first.
    if (f.size() > m_limits.maxWholeFile)
        refuse(path, QStringLiteral("File too large for one request (%1 bytes), fetch it in parts").arg(f.size()));
    QByteArray data = f.readAll();
    // readAll has no failure value of its own; the error state is the way to tell a broken read
    // from a short or empty file.
    if (f.error() != QFileDevice::NoError)
        ioFailure(path, QStringLiteral("Cannot read file"));
    return data;
}

FileStorePart FileStore::readPart(const QString &path, qint64 from, qint64 size) const
{
    if (from < 0)
        refuse(path, QStringLiteral("Negative offset %1 for").arg(from));
    if (size < 0)
        refuse(path, QStringLiteral("Negative part size %1 for").arg(size));
    const QString file = regularFile(path);
    QFile f(file);
    openForReading(f, path);
    const qint64 total = f.size();
    FileStorePart part;
    // An offset at or past the end is no error and yields a part without data.
    if (from >= total)
        return part;
    // With 100 bytes in the file, from 90 and size 50 read 10 bytes. The cap at maxPart means a
    // client may get less than it asked for and has to go by the returned size.
    const qint64 wanted = std::min({size, qint64(m_limits.maxPart), total - from});
    if (!f.seek(from))
        ioFailure(path, QStringLiteral("Cannot seek in file"));
    part.data = f.read(wanted);
    if (f.error() != QFileDevice::NoError)
        ioFailure(path, QStringLiteral("Cannot read file"));
    // Counts the bytes really read, so a short read shows up as a larger rest.
    part.rest = std::max<qint64>(0, total - from - part.data.size());
    return part;
}

qint64 FileStore::fileLength(const QString &path) const
{
    return QFileInfo(regularFile(path)).size();
}

QString FileStore::newTemporaryPath(QString *id) const
{
    // The upload id is also the base name of the temporary file, so the two can be matched on
    // disk.
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (id)
        *id = name;
    return m_temporary + QLatin1Char('/') + name + QStringLiteral(".part");
}

void FileStore::commit(const QString &temporary, const QString &clientPath)
{
    // Resolved again: the folders may have changed since the upload began.
    const QString target = writableTarget(clientPath);
    const QString parent = QFileInfo(target).absolutePath();
    // Creates missing parent folders. mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(parent) || !QFileInfo(parent).isDir()) {
        QFile::remove(temporary);
        refuse(clientPath, QStringLiteral("Cannot create the folder of"));
    }
    std::error_code ec;
    // The overload with an error code reports instead of throwing, which lets the fallback below
    // look at the cause. An existing file at the target is replaced.
    std::filesystem::rename(fsPath(temporary), fsPath(target), ec);
    // A folder in the store can lie on another file system, where a rename is impossible. The
    // content is copied instead, and a failed copy ends in the same check as a failed rename.
    if (ec == std::errc::cross_device_link) {
        ec.clear();
        std::filesystem::copy_file(fsPath(temporary), fsPath(target),
                                   std::filesystem::copy_options::overwrite_existing, ec);
        QFile::remove(temporary);
    }
    if (ec) {
        QFile::remove(temporary);
        ioFailure(clientPath, QStringLiteral("Cannot store file (%1)").arg(QString::fromStdString(ec.message())));
    }
}

void FileStore::writeFile(const QString &path, const QByteArray &data)
{
    writableTarget(path); // refuse a bad path before writing anything
    const QString temporary = newTemporaryPath(nullptr);
    {
        QFile f(temporary);
        // NewOnly fails if the name exists, so a file of another writer is not overwritten.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            ioFailure(path, QStringLiteral("Cannot create a temporary file for"));
        // The flush brings out errors of buffered data, such as a full disk, before the old file
        // is replaced.
        const bool ok = f.write(data) == data.size() && f.flush();
        f.close();
        if (!ok || f.error() != QFileDevice::NoError) {
            QFile::remove(temporary);
            ioFailure(path, QStringLiteral("Cannot write file"));
        }
    }
    commit(temporary, path);
}

void FileStore::removeFile(const QString &path)
{
    const Resolved r = resolveEntry(path);
    if (!r.exists)
        notFound(path);
    // A link that leads to a folder is refused too, because path is its target.
    if (r.entry == m_root || QFileInfo(r.path).isDir())
        refuse(path, QStringLiteral("Path names a folder"));
    // Removes a symlink itself, not what it points to.
    if (!QFile::remove(r.entry))
        ioFailure(path, QStringLiteral("Cannot remove file"));
}

QString FileStore::startUpload(UploadSession &session, const QString &path, qint64 size)
{
    if (size < 0 || size > m_limits.maxUpload)
        refuse(path, QStringLiteral("Upload size %1 not allowed for").arg(size));
    // Called for its refusals: a bad path fails now and not after the whole content has been sent.
    // commit resolves it again.
    writableTarget(path);
    // Parts must hold at least one byte, so an empty file could never be completed by one. It is
    // stored at once, and the id returned belongs to no upload.
    if (size == 0) {
        writeFile(path, QByteArray());
        return QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    // Held to the end, so that the count and the insertion form one step.
    std::lock_guard lock(session.m_mutex);
    if (int(session.m_uploads.size()) >= m_limits.maxUploadsPerSession)
        refuse(path, QStringLiteral("Too many unfinished uploads, refused"));
    // A negative value means the free space is unknown, and the check is skipped. Nothing is
    // reserved, so a later write can still run out of space.
    const qint64 available = QStorageInfo(m_root).bytesAvailable();
    if (available >= 0 && available < size)
        ioFailure(path, QStringLiteral("Not enough space in the file store for %1 bytes of").arg(size));

    auto upload = std::make_unique<UploadSession::Upload>();
    QString id;
    upload->temporaryPath = newTemporaryPath(&id);
    upload->clientPath = path;
    upload->total = size;
    upload->file = std::make_unique<QFile>(upload->temporaryPath);
    if (!upload->file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        // Cleared so that the destructor does not delete a file this upload did not create.
        upload->temporaryPath.clear();
        ioFailure(path, QStringLiteral("Cannot create a temporary file for"));
    }
    session.m_uploads.emplace(id, std::move(upload));
    return id;
}

// Takes parts strictly in order, 1, 2, 3, and returns true for the one that completes the file. An
// upload of 10 bytes may come as 6 and 4; 6 and 5 would reach 11 and discard it. A bad part ends
// the upload, and the client has to start again.
bool FileStore::writeUploadPart(UploadSession &session, const QString &fileId, qint64 part, qint64 size,
                                const QByteArray &data)
{
    std::lock_guard lock(session.m_mutex);
    const auto it = session.m_uploads.find(fileId);
    // Also met for an upload that has already been completed or discarded, since both remove the
    // entry.
    if (it == session.m_uploads.end())
        refuse(fileId, QStringLiteral("Unknown upload"));
    UploadSession::Upload &upload = *it->second;
    // A copy, because the error paths erase the upload and still need the path for their message.
    const QString path = upload.clientPath;
    // Does not return, since refuse throws; the checks that follow rely on it. Erasing the entry
    // also deletes the temporary file.
    auto discard = [&](const QString &why) {
        session.m_uploads.erase(it);
        refuse(path, why + QStringLiteral(", upload discarded for"));
    };
    if (part != upload.nextPart)
        discard(QStringLiteral("Part %1 where %2 was expected").arg(part).arg(upload.nextPart));
    if (size <= 0 || size != data.size())
        discard(QStringLiteral("Part size %1 with %2 bytes of data").arg(size).arg(data.size()));
    if (upload.written + size > upload.total)
        discard(QStringLiteral("Part %1 overruns the announced %2 bytes").arg(part).arg(upload.total));

    if (upload.file->write(data) != size) {
        session.m_uploads.erase(it);
        ioFailure(path, QStringLiteral("Cannot write upload of"));
    }
    upload.written += size;
    ++upload.nextPart;
    if (upload.written < upload.total)
        return false;

    // Flushed before closing so that a failed write of buffered data is noticed while the target
    // is still untouched.
    const bool flushed = upload.file->flush();
    upload.file->close();
    if (!flushed || upload.file->error() != QFileDevice::NoError) {
        session.m_uploads.erase(it);
        ioFailure(path, QStringLiteral("Cannot write upload of"));
    }
    const QString temporary = upload.temporaryPath;
    upload.temporaryPath.clear(); // commit removes it on failure
    try {
        commit(temporary, path);
    } catch (...) {
        session.m_uploads.erase(it);
        throw;
    }
    // Frees the place that counts towards the session's limit of unfinished uploads.
    session.m_uploads.erase(it);
    return true;
}

// Destroying the entries closes and deletes their temporary files. The lock makes this wait for a
// part that is just being written.
void UploadSession::clear()
{
    std::lock_guard lock(m_mutex);
    m_uploads.clear();
}

} // namespace xp::ds
