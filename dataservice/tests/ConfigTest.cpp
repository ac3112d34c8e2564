#include "ServerConfig.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace xp::ds {
namespace {

QString writeIni(QTemporaryDir &dir, const QByteArray &text)
{
    const QString path = dir.filePath(QStringLiteral("ds.ini"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    return path;
}

TEST(ServerConfig, ReadsEveryKey)
{
    QTemporaryDir dir;
    const ServerConfig c = loadServerConfig(writeIni(dir, R"([Server]
ListenAddress=0.0.0.0
Port=7080
ProtocolLevel=2
Features=7
MaxPayloadMiB=32
MaxClients=5
FrameTimeoutSeconds=3
SendTimeoutSeconds=4
LogFolder=/tmp/dslog
[PostgreSQL]
Host=db.local
Port=5433
User=qova
Password=s3cret
MaintenanceDatabase=template1
ConnectTimeoutSeconds=2
AcceptAnyDatabase=true
[Databases]
qova="Академия, учебная"
demo=Demo
[Aliases]
old=qova
[FileStore]
Root=/srv/files
[UpdateStore]
Root=/srv/обновления
[Backup]
Folder=/srv/backup
Tool=/usr/bin/pg_dump
[ServerRun]
reindex=/usr/local/bin/reindex
hello=
[DomainLogins]
CORP\Ivanov=12
)"));
    EXPECT_EQ(c.listenAddress, QStringLiteral("0.0.0.0"));
    EXPECT_EQ(c.port, 7080);
    EXPECT_EQ(c.protocolValue(), (2 << 8) | 7);
    EXPECT_EQ(c.maxPayloadBytes, qint64(32) << 20);
    EXPECT_EQ(c.maxClients, 5);
    EXPECT_EQ(c.frameTimeoutMs, 3000);
    EXPECT_EQ(c.sendTimeoutMs, 4000);
    EXPECT_EQ(c.logFolder, QStringLiteral("/tmp/dslog"));
    EXPECT_EQ(c.pg.host, QStringLiteral("db.local"));
    EXPECT_EQ(c.pg.port, 5433);
    EXPECT_EQ(c.pg.user, QStringLiteral("qova"));
    EXPECT_EQ(c.pg.password, QStringLiteral("s3cret"));
    EXPECT_EQ(c.pg.maintenanceDatabase, QStringLiteral("template1"));
    EXPECT_EQ(c.pg.connectTimeoutSeconds, 2);
    EXPECT_TRUE(c.acceptAnyDatabase);
    ASSERT_NE(c.findDatabase(QStringLiteral("qova")), nullptr);
    EXPECT_EQ(c.findDatabase(QStringLiteral("qova"))->title, QStringLiteral("Академия, учебная"));
    ASSERT_NE(c.findDatabase(QStringLiteral("old")), nullptr);
    EXPECT_EQ(c.findDatabase(QStringLiteral("old"))->aliasOf, QStringLiteral("qova"));
    EXPECT_EQ(c.fileStoreRoot, QStringLiteral("/srv/files"));
    EXPECT_EQ(c.updateStoreRoot, QStringLiteral("/srv/обновления"));
    EXPECT_EQ(c.backupFolder, QStringLiteral("/srv/backup"));
    EXPECT_EQ(c.backupTool, QStringLiteral("/usr/bin/pg_dump"));
    EXPECT_EQ(c.serverRunAllowList.at(QStringLiteral("reindex")), QStringLiteral("/usr/local/bin/reindex"));
    EXPECT_EQ(c.serverRunAllowList.at(QStringLiteral("hello")), QStringLiteral("hello"));
    EXPECT_EQ(c.domainLogins.at(QStringLiteral("corp/ivanov")), 12);
}

TEST(ServerConfig, DefaultsListenOnLoopbackAndBadValuesAreRefused)
{
    QTemporaryDir dir;
    const ServerConfig d = loadServerConfig(writeIni(dir, "[Server]\n"));
    EXPECT_EQ(d.listenAddress, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(d.port, 7079);
    EXPECT_EQ(d.protocolValue(), 0x0303);
    EXPECT_FALSE(d.acceptAnyDatabase);
    EXPECT_TRUE(d.databases.empty());
    EXPECT_TRUE(d.pg.password.isEmpty());

    const QByteArray bad[] = {"[Server]\nPort=70000\n", "[Server]\nPort=abc\n", "[PostgreSQL]\nAcceptAnyDatabase=maybe\n",
                              "[Aliases]\nx=\n", "[DomainLogins]\nu=0\n", "[Server]\nFeatures=256\n"};
    for (const QByteArray &b : bad)
        EXPECT_THROW(loadServerConfig(writeIni(dir, b)), std::runtime_error) << b.constData();
    EXPECT_THROW(loadServerConfig(dir.filePath(QStringLiteral("missing.ini"))), std::runtime_error);
}

} // namespace
} // namespace xp::ds
