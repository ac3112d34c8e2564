#pragma once

#include "CommandHandler.h"

namespace xp::ds {

// The update store: SetUpdateInfo (23), GetUpdate (24) and UpdateClient (32).
// A folder of its own (ServerConfig::updateStoreRoot), under the same path
// confinement as the file store, opened on the first update command:
//
//   updates.json               the serial of each update, {"<name>": "<serial>"},
//                              written by SetUpdateInfo
//   updates/<name>/<serial>    the file of an update: its serial names it
//   clients/<program>/<part>   the parts of a client program, by number (0, 1 ...)
//
// An update's name and serial are plain names (one folder or file name);
// names are matched ignoring case, as the store matches its paths.
// GetUpdate answers the file of the update's recorded serial; the file name
// the client sends is the one it has, and only goes to the log.
// UpdateClient: Command 0 the part's size, 1 the whole part, 2 Length bytes
// from Pos; a range past the end of the part is refused.
void registerUpdateCommands(CommandRegistry &registry);

} // namespace xp::ds
