/*
 * Finds the running fixture service through service.env, which lies in the same folder as the file
 * QOVA_PG_ENV names. The static methods read it anew on each call, while an object keeps the host,
 * port and process id it read when made.
 */
#include "TestDataService.h"

#include "EnvFile.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace xp::testing {

namespace {

// Written by scripts/dataservice-fixture.sh beside the cluster's file.
QMap<QString, QString> serviceEnv()
{
    const QString cluster = qEnvironmentVariable("QOVA_PG_ENV");
    if (cluster.isEmpty())
        return {};
    return readEnvFile(QFileInfo(cluster).dir().filePath(QStringLiteral("service.env")));
}

} // namespace

bool TestDataService::available()
{
    // A missing file entry reads as an empty text, which toInt() turns into 0.
    return serviceEnv().value(QStringLiteral("QOVA_DS_PORT")).toInt() > 0;
}

QString TestDataService::storePath(const QString &ClientPath)
{
    const QString root = serviceEnv().value(QStringLiteral("QOVA_DS_DIR"));
    QString path = ClientPath;
    path.replace(u'\\', u'/');
    const QStringList names = path.split(u'/', Qt::SkipEmptyParts);
    // A path without names is refused as well, since it would mean the whole store. "a\b//c.txt"
    // becomes store/a/b/c.txt under the root.
    if (root.isEmpty() || names.isEmpty() || QDir::isAbsolutePath(path) || names.contains(QStringLiteral(".."))
        || names.contains(QStringLiteral(".")))
        return {};
    return root + QStringLiteral("/store/") + names.join(u'/');
}

bool TestDataService::emptyStoreFolder(const QString &ClientPath)
{
    const QString path = storePath(ClientPath);
    // The empty path must be caught first: QDir takes it for the current directory, which would
    // then be deleted.
    return !path.isEmpty() && QDir(path).removeRecursively();
}

TestDataService::TestDataService()
{
    const QMap<QString, QString> env = serviceEnv();
    const int port = env.value(QStringLiteral("QOVA_DS_PORT")).toInt();
    // Checked as an int, before the cast to quint16 could wrap it.
    if (port <= 0 || port > 65535)
        throw std::runtime_error("no data service fixture is running beside QOVA_PG_ENV");
    m_host = env.value(QStringLiteral("QOVA_DS_HOST"), QStringLiteral("127.0.0.1"));
    m_port = quint16(port);
    m_pid = env.value(QStringLiteral("QOVA_DS_PID")).toLongLong();
}

} // namespace xp::testing
