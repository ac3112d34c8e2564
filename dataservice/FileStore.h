#pragma once

#include "ProtocolCodes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace xp::ds {

// Answer codes of file-store failures, as the client maps them.
inline constexpr int kFileParameterError = qint32Of(TResultCode::Parameter); // ParameterException
inline constexpr int kFileNotFound = qint32Of(TResultCode::FileNotFound);   // QdmDbClientFileNotFoundException
inline constexpr int kFileIoError = qint32Of(TResultCode::Generic);         // GenericException with the text

// A refused or failed store operation; code() is the answer's result code.
class FileStoreError : public std::runtime_error
{
public:
    FileStoreError(int code, const QString &message);

    int code() const { return m_code; }
    QString message() const { return m_message; }

private:
    int m_code;
    QString m_message;
};

struct FileStoreEntry
{
    qint64 size = 0;    // bytes; 0 for folders
    QDateTime modified; // local wall-clock time, whole seconds
    int type = 2;       // 1 folder, 2 file
    QString name;
};

struct FileStorePart
{
    QByteArray data;
    qint64 rest = 0; // bytes of the file after this part
};

class FileStore;

// The unfinished part-wise uploads of one client session. Destroying or
// clearing it deletes their temporary files; the session owns
// one so that a dropped connection leaves nothing behind.
class UploadSession
{
public:
    UploadSession();
    ~UploadSession();
    UploadSession(const UploadSession &) = delete;
    UploadSession &operator=(const UploadSession &) = delete;

    int count() const;
    // Drops every unfinished upload.
    void clear();

private:
    friend class FileStore;
    struct Upload;
    mutable std::mutex m_mutex;
    std::map<QString, std::unique_ptr<Upload>> m_uploads;
};

// The shared file store: a folder on disk that every client path is confined
// to. Client paths are relative, separated by "/" or "\"; anything that could
// leave the root (absolute paths, drive letters, "..", NUL, symlinks pointing
// outside) is refused with kFileParameterError. Safe to use from many session
// threads: whole files are written to a temporary file and renamed into place.
class FileStore
{
public:
    struct Limits
    {
        qint64 maxWholeFile = qint64(1) << 30;     // largest file sent or taken in one request
        qint32 maxPart = 64 << 20;                 // largest part of a part-wise download
        qint64 maxUpload = qint64(1) << 40;        // largest announced part-wise upload
        int maxUploadsPerSession = 8;
        int maxPathLength = 1024;                  // characters of a client path
    };

    // Creates the root when missing; throws FileStoreError when it cannot.
    explicit FileStore(const QString &root);
    FileStore(const QString &root, const Limits &limits);
    ~FileStore();
    FileStore(const FileStore &) = delete;
    FileStore &operator=(const FileStore &) = delete;

    // Canonical absolute path of the root.
    QString root() const { return m_root; }
    const Limits &limits() const { return m_limits; }

    // The absolute path inside the root that a client path names (it need not
    // exist). Throws FileStoreError(kFileParameterError) for a path that is
    // not allowed.
    QString resolve(const QString &clientPath) const;
    // Joins a folder and a path the way SetFile combines them, before resolving.
    static QString join(const QString &folder, const QString &path);

    // Folders and files of a folder, by name; a missing folder lists nothing.
    std::vector<FileStoreEntry> list(const QString &folder) const;
    QByteArray readFile(const QString &path) const;
    // Up to size bytes (at most Limits::maxPart) from the offset.
    FileStorePart readPart(const QString &path, qint64 from, qint64 size) const;
    qint64 fileLength(const QString &path) const;
    // Creates missing folders; replaces an existing file atomically.
    void writeFile(const QString &path, const QByteArray &data);
    void removeFile(const QString &path);

    // Part-wise upload: returns the id the parts refer to. A zero-size upload
    // is complete at once.
    QString startUpload(UploadSession &session, const QString &path, qint64 size);
    // Parts are numbered from 1 and carry exactly size bytes. Any fault (an
    // unknown id, a wrong number, a size that does not match the data or
    // overruns the announced total) discards the upload. Returns true when this
    // part completed the file, which is then in place.
    bool writeUploadPart(UploadSession &session, const QString &fileId, qint64 part, qint64 size,
                         const QByteArray &data);

    // Name of the root folder that holds temporary files; hidden from
    // listings and refused in client paths.
    static QString temporaryFolderName();

private:
    struct Resolved
    {
        QString path;        // absolute, inside the root, symlinks followed
        QString entry;       // the directory entry itself (a symlink not followed)
        bool exists = false; // the entry exists (symlinks followed)
    };
    Resolved resolveEntry(const QString &clientPath) const;
    QString regularFile(const QString &clientPath) const;
    QString writableTarget(const QString &clientPath) const;
    bool insideRoot(const QString &canonical) const;
    QString newTemporaryPath(QString *id) const;
    void commit(const QString &temporary, const QString &clientPath);

    QString m_root;
    QString m_temporary;
    Limits m_limits;
};

} // namespace xp::ds
