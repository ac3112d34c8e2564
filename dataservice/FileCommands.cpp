/*
 * Connects the file commands of the registry to one shared FileStore. Registration creates a
 * StoreOnDemand that the handlers hold jointly; a request obtains the store from it, reads its
 * parameters, calls the store and fills the answer. A FileStoreError on the way becomes a
 * CommandError in answerStoreFailure. Unfinished uploads hang on the session, so StartFile must
 * come before FilePart in the same session, and endFileSession drops what is left.
 */
#include "FileCommands.h"

#include "FileStore.h"
#include "ServerConfig.h"
#include "Session.h"
#include "Variants.h"

#include <memory>
#include <mutex>

namespace xp::ds {

namespace {

// Room for the BSON around a blob in one answer.
constexpr qint64 kAnswerOverhead = 64 * 1024;

// Keeps the upload table on the session rather than in the shared store, so one session cannot
// continue or complete the upload of another.
struct FileUploads final : SessionExtension
{
    UploadSession uploads;
};

QString fileStoreRootOf(const ServerConfig &config)
{
    return config.fileStoreRoot;
}

// The blob of the first row; a missing row or column is the client's fault.
QByteArray blobOf(const Request &request, const QString &column)
{
    // Both checks come before the read of row 0, which would otherwise have no row or column to
    // refer to.
    if (request.data().columnIndex(column) < 0 || request.rows().empty())
        throwParameter(QStringLiteral("%1 is missing").arg(column));
    const QVariant v = request.value(0, column);
    // Null counts as an empty blob: SetFile then stores an empty file, while FilePart fails on the
    // size check in the store.
    if (!v.isValid() || xp::varIsNull(v))
        return QByteArray();
    // Text is refused rather than converted, because toByteArray would turn a string into UTF-8
    // bytes and store those.
    if (v.typeId() != QMetaType::QByteArray)
        throwParameter(QStringLiteral("%1 is not binary").arg(column));
    return v.toByteArray();
}

// Registers a handler that runs body with the store and turns store failures
// into answers.
template <typename Body>
void add(CommandRegistry &registry, const std::shared_ptr<StoreOnDemand> &service, TCommandCode code, Body body)
{
    // The handler copies the shared pointer, which keeps the StoreOnDemand alive as long as a
    // handler that uses it is registered.
    registry.registerHandler(TMessageType::Query, code, [service, body](Request &request, Answer &answer) {
        // Stands outside the try because store() already turns its failures into CommandError.
        FileStore &store = service->store(request);
        try {
            body(request, answer, store);
        } catch (const FileStoreError &e) {
            answerStoreFailure(request, e);
        }
    });
}

} // namespace

StoreOnDemand::StoreOnDemand(QString what, QString (*rootOf)(const ServerConfig &))
    : m_what(std::move(what)), m_rootOf(rootOf)
{
}

StoreOnDemand::~StoreOnDemand() = default;

FileStore &StoreOnDemand::store(const Request &request)
{
    // Sessions run on their own threads, so two first commands can arrive together; the lock spans
    // check and opening, and the store is opened once. The returned reference outlives the lock
    // because m_store is not replaced once set.
    std::lock_guard lock(m_lock);
    if (!m_store) {
        const ServerConfig &config = request.config();
        const QString root = m_rootOf(config);
        // Nothing is remembered on failure, here or below, so the next file command tries again.
        if (root.isEmpty())
            throw CommandError(TResultCode::Generic, QStringLiteral("The %1 is not configured.").arg(m_what));
        FileStore::Limits limits;
        // With a payload limit of 1048576 bytes, 65536 go to the overhead and 983040 remain for
        // the blob. A limit at or below the overhead would give zero or less, hence the floor of
        // 1.
        const qint64 room = std::max<qint64>(config.maxPayloadBytes - kAnswerOverhead, 1);
        limits.maxWholeFile = std::min(limits.maxWholeFile, room);
        // Compared in 64 bits before narrowing, so a room beyond the 32-bit range is not cut down
        // first.
        limits.maxPart = qint32(std::min<qint64>(limits.maxPart, room));
        try {
            m_store = std::make_unique<FileStore>(root, limits);
        } catch (const FileStoreError &e) {
            // The detailed text, which can contain the folder's path on the server, goes to the
            // log; the client gets the general sentence.
            request.log(QStringLiteral("%1: %2").arg(m_what, e.message()));
            throw CommandError(TResultCode::Generic, QStringLiteral("The %1 is not available.").arg(m_what));
        }
    }
    return *m_store;
}

void answerStoreFailure(const Request &request, const FileStoreError &e)
{
    // Each case leaves by an exception, so none falls into the next. A missing file is not logged,
    // since GetFileInfo is also used to ask whether a file is there.
    switch (e.code()) {
    case kFileParameterError:
        request.log(QStringLiteral("command %1 refused: %2").arg(request.code()).arg(e.message()));
        throwParameter(e.message());
    case kFileNotFound:
        throw CommandError(TResultCode::FileNotFound, e.message());
    default:
        request.log(QStringLiteral("command %1 failed: %2").arg(request.code()).arg(e.message()));
        throw CommandError(TResultCode::Generic, e.message());
    }
}

void registerFileCommands(CommandRegistry &registry)
{
    auto service = std::make_shared<StoreOnDemand>(QStringLiteral("file store"), fileStoreRootOf);

    add(registry, service, TCommandCode::DirectoryListing, [](Request &request, Answer &answer, FileStore &store) {
        // An empty path resolves to the root of the store.
        const auto entries = store.list(request.text(QStringLiteral("Path")));
        answer.addColumn(QStringLiteral("Size"), ElementType::Int64);
        answer.addColumn(QStringLiteral("Age"), ElementType::DateTime);
        answer.addColumn(QStringLiteral("Type"), ElementType::Int32);
        answer.addColumn(QStringLiteral("Name"), ElementType::String, -1);
        for (const FileStoreEntry &e : entries) {
            // Date-times travel as naive wall-clock values.
            const QDateTime age(e.modified.date(), e.modified.time(), Qt::UTC);
            // The age is relabelled, not converted: a file changed at 14:30 local time is sent as
            // 14:30.
            answer.addRow({QVariant(qlonglong(e.size)), QVariant(age), QVariant(e.type), QVariant(e.name)});
        }
    });

    add(registry, service, TCommandCode::GetFile, [](Request &request, Answer &answer, FileStore &store) {
        const QByteArray data = store.readFile(request.requiredText(QStringLiteral("Path")));
        answer.addColumn(QStringLiteral("File"), ElementType::Binary);
        answer.addRow({QVariant(data)});
    });

    add(registry, service, TCommandCode::SetFile, [](Request &request, Answer &, FileStore &store) {
        const QString path = FileStore::join(request.text(QStringLiteral("Folder")),
                                             request.requiredText(QStringLiteral("Path")));
        const QByteArray data = blobOf(request, QStringLiteral("File"));
        store.writeFile(path, data);
        request.log(QStringLiteral("stored %1 (%2 bytes)").arg(path).arg(data.size()));
    });

    add(registry, service, TCommandCode::RemoveFile, [](Request &request, Answer &, FileStore &store) {
        const QString path = request.requiredText(QStringLiteral("Path"));
        store.removeFile(path);
        request.log(QStringLiteral("removed %1").arg(path));
    });

    add(registry, service, TCommandCode::GetFilePart, [](Request &request, Answer &answer, FileStore &store) {
        const QString path = request.requiredText(QStringLiteral("Path"));
        // For a file of 10 bytes, From 4 and Size 4 give 4 bytes of data and a Rest of 2.
        const FileStorePart part =
            store.readPart(path, request.int64(QStringLiteral("From")), request.int32(QStringLiteral("Size")));
        answer.addColumn(QStringLiteral("Size"), ElementType::Int32);
        answer.addColumn(QStringLiteral("Data"), ElementType::Binary);
        answer.addColumn(QStringLiteral("Rest"), ElementType::Int64);
        answer.addRow({QVariant(qint32(part.data.size())), QVariant(part.data), QVariant(qlonglong(part.rest))});
    });

    // A missing file is 602, not an empty answer: the client's skip-if-present
    // upload takes any other outcome as "present".
    add(registry, service, TCommandCode::GetFileInfo, [](Request &request, Answer &answer, FileStore &store) {
        const qint64 length = store.fileLength(request.requiredText(QStringLiteral("Path")));
        answer.addColumn(QStringLiteral("Length"), ElementType::Int64);
        answer.addRow({QVariant(qlonglong(length))});
    });

    add(registry, service, TCommandCode::StartFile, [](Request &request, Answer &answer, FileStore &store) {
        const QString path = request.requiredText(QStringLiteral("Path"));
        // Zero is a valid size that stores an empty file at once, so a missing size must not pass
        // for it.
        if (!request.has(QStringLiteral("Size")))
            throwParameter(QStringLiteral("Size is missing"));
        const qint64 size = request.int64(QStringLiteral("Size"));
        FileUploads &uploads = request.session().extension<FileUploads>();
        answer.setVar(QStringLiteral("FileId"), store.startUpload(uploads.uploads, path, size));
        request.log(QStringLiteral("upload of %1 (%2 bytes) begun").arg(path).arg(size));
    });

    add(registry, service, TCommandCode::FilePart, [](Request &request, Answer &, FileStore &store) {
        const QString id = request.requiredText(QStringLiteral("FileId"));
        const qint32 part = request.int32(QStringLiteral("Part"));
        const qint32 size = request.int32(QStringLiteral("Size"));
        FileUploads &uploads = request.session().extension<FileUploads>();
        // A part without its data spoils the upload like any other bad part.
        QByteArray data;
        // Letting the error out here would leave the upload open. With empty data the store's size
        // check fails instead and discards it.
        try {
            data = blobOf(request, QStringLiteral("Data"));
        } catch (const CommandError &) {
            data = QByteArray();
        }
        // True comes with the last part, when the file is already in its place.
        if (store.writeUploadPart(uploads.uploads, id, part, size, data))
            request.log(QStringLiteral("upload %1 complete").arg(id));
    });
}

void endFileSession(Session &session)
{
    // Looks the extension up without asking for a new one; a session that never uploaded has
    // nothing to clear.
    if (FileUploads *uploads = session.findExtension<FileUploads>())
        uploads->uploads.clear();
}

} // namespace xp::ds
