#pragma once

#include "CommandHandler.h"

namespace xp::ds {

class Session;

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
