#pragma once

#include "xpLoginContext.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TPECReader;
class TUserDialogs;

// The temporary folder: the system's temporary path followed by "/qova/",
// created with its missing parents.
bool GetStartupTempFolder(QString &Folder);
// The updater: "patchkeeper" in the folder of the machine value
// "update_service" of "SOFTWARE\Selvaro\Lumera", else in "updater/" next to
// the program. True when that file exists.
bool FindUpdaterPath(QString &Path);
// Starts the updater, without waiting, for the data-service address:
// "-H" host "-P" port "-B" database "-A" this program. Nothing happens
// without an updater.
void RunUpdater(const QString &Host, quint16 Port, const QString &Database);

// Settings file, temporary folder, connection, card reader, login. True when
// a user is logged in; NeedUpdate when the user accepted an update.
bool RunStartup(const QString &Subtitle, const TAccessModes &Sections, bool &NeedUpdate);

// The entry block on the running application: logging, formats, start mode,
// data modules, start-up, then the main window's loop or the updater.
// Returns the process exit code.
int RunQovaProgram();

// The services the lower layers reach through hooks: dialogs of the shared
// code, the messenger's incoming messages, the form translator, the access
// rights, program button glyphs, the spreadsheet back-end, the forms' style
// repository. The dialogs on every call, the rest once per process.
void InstallShellServices();

namespace xp {

// The program's command line: QCoreApplication's arguments unless a test
// set its own (an empty list restores them).
QStringList commandLine();
void setCommandLine(const QStringList &arguments);

// СПО "Люмера".
QString applicationTitle();
// The settings file next to the program: its path with ".app.ini" for the
// extension.
QString programSettingsFileName();
// The settings file the command line names: the value of -c/--config, the
// file next to the program for the option without a value, empty (the
// per-user file) without the option.
QString settingsFileFromCommandLine(const QStringList &arguments);
// Whether the command line has -t or --test (the version check is skipped).
bool hasTestOption(const QStringList &arguments);
// Creates the per-user settings folder and copies the file next to the
// program there when the per-user file is missing.
void seedSettingsFile();

// Starts a program without waiting for it; tests record the call instead.
using ProcessStarter = std::function<bool(const QString &program, const QStringList &arguments)>;
// nullptr: QProcess::startDetached.
void setProcessStarter(ProcessStarter starter);
bool startDetached(const QString &program, const QStringList &arguments);

// The dialogs start-up hands to the data module; nullptr: the window-based
// service. Tests install a recording one.
void setStartupDialogs(TUserDialogs *dialogs);
TUserDialogs *startupDialogs();

// Makes the card-reader thread of the login (created, not started); tests
// give one over a fake PC/SC table. nullptr: a reader on pcsc-lite.
using CardReaderMaker = std::function<std::unique_ptr<TPECReader>()>;
void setCardReaderMaker(CardReaderMaker maker);

// The card reader that start-up runs while the login is shown; nullptr
// outside RunStartup.
TPECReader *sharedCardReader();

// What start-up hands the login: the command line, its test option, the
// shared card reader, the process starter above, the updater's path and the
// program's title.
TLoginContext startupLoginContext();

// What the entry block runs after a successful start-up: creates the main
// window and runs the message loop until it closes.
using MainWindowRunner = std::function<void()>;
void setMainWindowRunner(MainWindowRunner runner);

} // namespace xp
