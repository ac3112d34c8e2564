#pragma once

namespace xp::ds {

class CommandRegistry;

// Test, Identify, Databases, Connect, Disconnect, Clients, ClientLocks,
// AddLock, RemoveLock, Message,
// GetDatabaseInfo, ClientInfo, UserName.
void registerSessionCommands(CommandRegistry &registry);
// Query, Exec, Table, TableInsertUpdate, TableDelete, Login, OptionRead,
// VersionInfo, ServerLog.
void registerSqlCommands(CommandRegistry &registry);

} // namespace xp::ds
