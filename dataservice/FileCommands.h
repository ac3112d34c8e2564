#pragma once

#include "CommandHandler.h"

#include <QString>

#include <memory>
#include <mutex>

namespace xp::ds {

class FileStore;
class FileStoreError;
class Session;
struct ServerConfig;

// A store folder that the handlers of one server share, opened on the first
// command that needs it, so that a service without it still serves
// everything else. Whole files and parts are kept to what fits one answer.
class StoreOnDemand
{
public:
    // what names the store in messages; rootOf reads its folder from the config.
    StoreOnDemand(QString what, QString (*rootOf)(const ServerConfig &));
    ~StoreOnDemand();
    StoreOnDemand(const StoreOnDemand &) = delete;
    StoreOnDemand &operator=(const StoreOnDemand &) = delete;

    // Throws CommandError (1) when the store is not configured or cannot be opened.
    FileStore &store(const Request &request);

private:
    QString m_what;
    QString (*m_rootOf)(const ServerConfig &);
    std::mutex m_lock;
    std::unique_ptr<FileStore> m_store;
};

// The answer to a store failure: 303 for a refused path or value, 602 for a
// missing file, 1 with the text otherwise.
[[noreturn]] void answerStoreFailure(const Request &request, const FileStoreError &e);

// File-store commands: DirectoryListing (12), GetFile (13), SetFile (14),
// RemoveFile (15), GetFilePart (33), GetFileInfo (34), StartFile (37) and
// FilePart (38). The store is opened on the first file command, rooted at
// ServerConfig::fileStoreRoot; the handlers share it.
void registerFileCommands(CommandRegistry &registry);

// Discards the session's unfinished uploads and their temporary files. The
// uploads also go when the session's extensions are destroyed; calling this
// on disconnect just does it earlier.
void endFileSession(Session &session);

} // namespace xp::ds
