#include "UpdateCommands.h"

#include "FileCommands.h"
#include "FileStore.h"
#include "ServerConfig.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <limits>
#include <memory>
#include <mutex>

namespace xp::ds {

namespace {

const QString kUpdateIndex = QStringLiteral("updates.json");

QString updateStoreRootOf(const ServerConfig &config)
{
    return config.updateStoreRoot;
}

// A value that must be one folder or file name, never a path of its own.
QString plainName(const Request &request, const QString &variable)
{
    const QString name = request.requiredText(variable);
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".")
        || name == QLatin1String(".."))
        throwParameter(QStringLiteral("%1 is not a plain name").arg(variable));
    return name;
}

QString updateFile(const QString &name, const QString &serial)
{
    return QStringLiteral("updates/") + name + QLatin1Char('/') + serial;
}

// The part's file; the numbers are never negative.
QString clientPartFile(const Request &request)
{
    const qint32 program = request.int32(QStringLiteral("Program"), -1);
    const qint32 part = request.int32(QStringLiteral("Part"), -1);
    if (program < 0)
        throwParameter(QStringLiteral("Program is missing or negative"));
    if (part < 0)
        throwParameter(QStringLiteral("Part is missing or negative"));
    return QStringLiteral("clients/%1/%2").arg(program).arg(part);
}

// The serials by update name. One lock for the read-modify-write of the index.
class UpdateIndex
{
public:
    QString serialOf(FileStore &store, const QString &name)
    {
        std::lock_guard lock(m_lock);
        const QJsonObject index = read(store);
        for (auto it = index.begin(); it != index.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value().toString();
        return {};
    }

    void record(FileStore &store, const QString &name, const QString &serial)
    {
        std::lock_guard lock(m_lock);
        QJsonObject index = read(store);
        for (const QString &key : index.keys())
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                index.remove(key);
        index.insert(name, serial);
        store.writeFile(kUpdateIndex, QJsonDocument(index).toJson(QJsonDocument::Indented));
    }

private:
    static QJsonObject read(FileStore &store)
    {
        QByteArray text;
        try {
            text = store.readFile(kUpdateIndex);
        } catch (const FileStoreError &e) {
            if (e.code() == kFileNotFound)
                return {};
            throw;
        }
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            throw FileStoreError(kFileIoError, QStringLiteral("The update index is damaged: \"%1\"").arg(kUpdateIndex));
        return doc.object();
    }

    std::mutex m_lock;
};

struct UpdateService
{
    StoreOnDemand store{QStringLiteral("update store"), updateStoreRootOf};
    UpdateIndex index;
};

template <typename Body>
void addUpdateHandler(CommandRegistry &registry, const std::shared_ptr<UpdateService> &service, TCommandCode code,
                      Body body)
{
    registry.registerHandler(TMessageType::Query, code, [service, body](Request &request, Answer &answer) {
        FileStore &store = service->store.store(request);
        try {
            body(request, answer, store, service->index);
        } catch (const FileStoreError &e) {
            answerStoreFailure(request, e);
        }
    });
}

} // namespace

void registerUpdateCommands(CommandRegistry &registry)
{
    auto service = std::make_shared<UpdateService>();

    addUpdateHandler(registry, service, TCommandCode::SetUpdateInfo,
                     [](Request &request, Answer &, FileStore &store, UpdateIndex &index) {
                         const QString name = plainName(request, QStringLiteral("Name"));
                         const QString serial = plainName(request, QStringLiteral("Serial"));
                         store.resolve(updateFile(name, serial)); // refuses what the store would
                         index.record(store, name, serial);
                         request.log(QStringLiteral("update %1: serial %2").arg(name, serial));
                     });

    addUpdateHandler(registry, service, TCommandCode::GetUpdate,
                     [](Request &request, Answer &answer, FileStore &store, UpdateIndex &index) {
                         const QString name = plainName(request, QStringLiteral("Name"));
                         store.resolve(QStringLiteral("updates/") + name);
                         const QString serial = index.serialOf(store, name);
                         if (serial.isEmpty())
                             throw CommandError(TResultCode::FileNotFound,
                                                QStringLiteral("No update \"%1\" is recorded").arg(name));
                         const QByteArray data = store.readFile(updateFile(name, serial));
                         answer.addColumn(QStringLiteral("Name"), ElementType::String, -1);
                         answer.addColumn(QStringLiteral("File"), ElementType::Binary);
                         answer.addRow({QVariant(serial), QVariant(data)});
                         request.log(QStringLiteral("update %1 (%2, %3 bytes) sent to a client that has \"%4\"")
                                         .arg(name, serial)
                                         .arg(data.size())
                                         .arg(request.text(QStringLiteral("File"))));
                     });

    addUpdateHandler(registry, service, TCommandCode::UpdateClient,
                     [](Request &request, Answer &answer, FileStore &store, UpdateIndex &) {
                         const QString path = clientPartFile(request);
                         const qint32 command = request.int32(QStringLiteral("Command"), -1);
                         switch (command) {
                         case 0: {
                             const qint64 length = store.fileLength(path);
                             if (length > std::numeric_limits<qint32>::max())
                                 throw CommandError(TResultCode::Generic,
                                                    QStringLiteral("The part \"%1\" is too large").arg(path));
                             answer.addColumn(QStringLiteral("result"), ElementType::Int32);
                             answer.addRow({QVariant(qint32(length))});
                             return;
                         }
                         case 1: {
                             const QByteArray data = store.readFile(path);
                             answer.addColumn(QStringLiteral("result"), ElementType::Binary);
                             answer.addRow({QVariant(data)});
                             return;
                         }
                         case 2: {
                             if (!request.has(QStringLiteral("Pos")) || !request.has(QStringLiteral("Length")))
                                 throwParameter(QStringLiteral("Pos and Length are missing"));
                             const qint64 pos = request.int32(QStringLiteral("Pos"));
                             const qint64 length = request.int32(QStringLiteral("Length"));
                             if (pos < 0 || length < 0)
                                 throwParameter(QStringLiteral("Pos and Length must not be negative"));
                             // Not padded: a range past the end is the client's mistake.
                             const qint64 total = store.fileLength(path);
                             if (pos + length > total)
                                 throwParameter(QStringLiteral("the range %1+%2 passes the end of %3 (%4 bytes)")
                                                    .arg(pos)
                                                    .arg(length)
                                                    .arg(path)
                                                    .arg(total));
                             if (length > store.limits().maxPart)
                                 throwParameter(QStringLiteral("Length %1 is more than one answer holds").arg(length));
                             const FileStorePart part = store.readPart(path, pos, length);
                             if (part.data.size() != length)
                                 throw CommandError(TResultCode::Generic,
                                                    QStringLiteral("Cannot read the range of \"%1\"").arg(path));
                             answer.addColumn(QStringLiteral("result"), ElementType::Binary);
                             answer.addRow({QVariant(part.data)});
                             return;
                         }
                         default:
                             throwParameter(QStringLiteral("Command %1 is unknown").arg(command));
                         }
                     });
}

} // namespace xp::ds
