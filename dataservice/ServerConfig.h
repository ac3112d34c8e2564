#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <map>
#include <vector>

namespace xp::ds {

// One database the service offers. An alias names another entry: a client
// that opens the alias is told to reconnect to the target.
struct DatabaseEntry
{
    QString name;
    QString title;
    QString aliasOf;
};

struct PgSettings
{
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString user = QStringLiteral("postgres");
    // From the config file only; never logged.
    QString password;
    // Where the service looks when a database it was asked for cannot be opened.
    QString maintenanceDatabase = QStringLiteral("postgres");
    int connectTimeoutSeconds = 10;
};

// The service's settings, read once at start and not changed while it runs.
//
// Ini file (QSettings IniFormat, UTF-8):
//   [Server]      ListenAddress=127.0.0.1  Port=7079  ProtocolLevel=3  Features=3
//                 MaxPayloadMiB=640  MaxClients=256  FrameTimeoutSeconds=60
//                 SendTimeoutSeconds=120  LogFolder=
//   [PostgreSQL]  Host=127.0.0.1  Port=5432  User=postgres  Password=
//                 MaintenanceDatabase=postgres  ConnectTimeoutSeconds=10
//                 AcceptAnyDatabase=false
//   [Databases]   <name>=<title>             (offered by Databases and Connect; quote a title with commas)
//   [Aliases]     <name>=<target database>   (Connect answers "reconnect to target")
//   [FileStore]   Root=
//   [UpdateStore] Root=                       (updates and client parts; layout in UpdateCommands.h)
//   [Backup]      Folder=  Tool=pg_dump
//   [ServerRun]   <command name>=<program path>   (the allow list; empty path: the name itself)
//   [DomainLogins] <DOMAIN/account>=<user id>    (Login mode -1; '\' in the login matches '/')
struct ServerConfig
{
    QString listenAddress = QStringLiteral("127.0.0.1");
    quint16 port = 7079;

    PgSettings pg;
    std::vector<DatabaseEntry> databases;
    // For tests: any database that exists on the cluster may be opened.
    bool acceptAnyDatabase = false;

    qint32 protocolLevel = 3;
    // Bit 0 the service checks logins and serves a session nothing but the
    // way to its login before one; bit 1 it reads options.
    qint32 features = 0x03;
    // The Connect answer's "Protocol".
    qint32 protocolValue() const { return (protocolLevel << 8) | (features & 0xff); }

    QString fileStoreRoot;
    QString updateStoreRoot;
    QString backupFolder;
    QString backupTool = QStringLiteral("pg_dump");
    // Command name -> program; nothing else may be run.
    std::map<QString, QString> serverRunAllowList;
    // Lower-case account with '/' as separator -> user id.
    std::map<QString, qint32> domainLogins;
    QString logFolder;
    // Not a file key: the command-line service also logs to standard error.
    bool logToStderr = false;

    qint64 maxPayloadBytes = qint64(640) << 20;
    int maxClients = 256;
    // A frame begun but not finished within this time closes the client.
    int frameTimeoutMs = 60000;
    // An answer the client does not take within this time closes it.
    int sendTimeoutMs = 120000;

    const DatabaseEntry *findDatabase(const QString &name) const;
};

// Reads the ini file; throws std::runtime_error when it cannot be read or a
// value is out of range. Keys that are absent keep the defaults above.
ServerConfig loadServerConfig(const QString &fileName);

} // namespace xp::ds
