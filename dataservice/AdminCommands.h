#pragma once

#include "CommandHandler.h"

#include <QDateTime>
#include <QString>

namespace xp::ds {

// Administration commands: CreateBackup (25), GetBackupSchedule (26),
// SetBackupSchedule (27) and ServerRun (61).
//
// Backups are written by the configured dump tool (pg_dump, custom format)
// into the backup folder: ServerConfig::backupFolder, or the file store's
// "Backup" folder when none is set, where clients list and fetch them. Only
// the file name of the requested path is used. The connection settings go to
// the tool through its environment, never its command line.
//
// ServerRun runs only the programs of ServerConfig::serverRunAllowList, by
// their command name, with an argument vector and without a shell.
void registerAdminCommands(CommandRegistry &registry);

// The backup file name a client path or schedule pattern stands for: the last
// part of the path, with "{date}" and "{time}" replaced by the date
// (yyyy-MM-dd) and time (hhmmss) of at. Throws CommandError 303 when no
// plain file name is left.
QString backupFileName(const QString &pathOrPattern, const QDateTime &at);

} // namespace xp::ds
