/*
 * Builds a ServerConfig from an ini file in one go. A default-constructed ServerConfig supplies
 * the fallbacks: most single settings pass their own current value to a helper, which returns it
 * when the key is absent. The sections with free key names are then walked to fill the lists and
 * maps. A value that fails its check throws std::runtime_error naming the key, so the caller gets
 * a complete configuration or none.
 */
#include "ServerConfig.h"

#include <QFileInfo>
#include <QSettings>

#include <stdexcept>

namespace xp::ds {

namespace {

// Being noreturn, it lets boolValue end in a call to it without returning a value.
[[noreturn]] void bad(const QString &key, const QString &why)
{
    throw std::runtime_error(QStringLiteral("config: %1: %2").arg(key, why).toStdString());
}

// Only a value from the file is checked against min and max, not def. A key that is present but
// empty fails the conversion and throws, unlike in boolValue, where it reads as false.
int intValue(QSettings &s, const QString &key, int def, int min, int max)
{
    if (!s.contains(key))
        return def;
    bool ok = false;
    const int v = s.value(key).toString().trimmed().toInt(&ok);
    if (!ok || v < min || v > max)
        bad(key, QStringLiteral("expected a number from %1 to %2").arg(min).arg(max));
    return v;
}

bool boolValue(QSettings &s, const QString &key, bool def)
{
    if (!s.contains(key))
        return def;
    const QString t = s.value(key).toString().trimmed().toLower();
    if (t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes"))
        return true;
    if (t == QLatin1String("0") || t == QLatin1String("false") || t == QLatin1String("no") || t.isEmpty())
        return false;
    bad(key, QStringLiteral("expected true or false"));
}

// A key that is present but empty gives an empty text, not def: "Host=" clears the default host.
QString textValue(QSettings &s, const QString &key, const QString &def)
{
    return s.contains(key) ? s.value(key).toString() : def;
}

// A value with commas reads back from QSettings as a list.
QString joinedValue(const QVariant &v)
{
    return v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString();
}

} // namespace

// The comparison is exact and the first hit wins; since loading puts [Databases] before [Aliases],
// a database hides an alias of the same name. The pointer leads into the databases vector and
// holds only while that is not changed.
const DatabaseEntry *ServerConfig::findDatabase(const QString &name) const
{
    for (const auto &d : databases)
        if (d.name == name)
            return &d;
    return nullptr;
}

ServerConfig loadServerConfig(const QString &fileName)
{
    // QSettings takes a missing file for an empty one without an error, so without this test a
    // mistyped path would give a configuration of defaults.
    if (!QFileInfo(fileName).isReadable())
        throw std::runtime_error(QStringLiteral("config: cannot read %1").arg(fileName).toStdString());
    QSettings s(fileName, QSettings::IniFormat);
    if (s.status() != QSettings::NoError)
        throw std::runtime_error(QStringLiteral("config: %1 is not a valid ini file").arg(fileName).toStdString());

    ServerConfig c;
    c.listenAddress = textValue(s, QStringLiteral("Server/ListenAddress"), c.listenAddress).trimmed();
    c.port = quint16(intValue(s, QStringLiteral("Server/Port"), c.port, 0, 65535));
    c.protocolLevel = intValue(s, QStringLiteral("Server/ProtocolLevel"), c.protocolLevel, 0, 0x7fffff);
    c.features = intValue(s, QStringLiteral("Server/Features"), c.features, 0, 255);
    // The file counts in MiB, the field in bytes: 640 becomes 671088640. The default makes the
    // round trip too, so it has to be a whole number of MiB to come back unchanged.
    c.maxPayloadBytes = qint64(intValue(s, QStringLiteral("Server/MaxPayloadMiB"), int(c.maxPayloadBytes >> 20), 1, 1024)) << 20;
    c.maxClients = intValue(s, QStringLiteral("Server/MaxClients"), c.maxClients, 1, 100000);
    // The default goes to seconds and back, 60000 to 60 to 60000, so it has to be whole seconds.
    // The upper limit gives 86400000, which fits an int.
    c.frameTimeoutMs = intValue(s, QStringLiteral("Server/FrameTimeoutSeconds"), c.frameTimeoutMs / 1000, 1, 86400) * 1000;
    c.sendTimeoutMs = intValue(s, QStringLiteral("Server/SendTimeoutSeconds"), c.sendTimeoutMs / 1000, 1, 86400) * 1000;
    c.logFolder = textValue(s, QStringLiteral("Server/LogFolder"), c.logFolder);

    c.pg.host = textValue(s, QStringLiteral("PostgreSQL/Host"), c.pg.host);
    c.pg.port = intValue(s, QStringLiteral("PostgreSQL/Port"), c.pg.port, 1, 65535);
    c.pg.user = textValue(s, QStringLiteral("PostgreSQL/User"), c.pg.user);
    c.pg.password = textValue(s, QStringLiteral("PostgreSQL/Password"), QString());
    c.pg.maintenanceDatabase = textValue(s, QStringLiteral("PostgreSQL/MaintenanceDatabase"), c.pg.maintenanceDatabase);
    c.pg.connectTimeoutSeconds = intValue(s, QStringLiteral("PostgreSQL/ConnectTimeoutSeconds"), c.pg.connectTimeoutSeconds, 1, 3600);
    c.acceptAnyDatabase = boolValue(s, QStringLiteral("PostgreSQL/AcceptAnyDatabase"), false);

    s.beginGroup(QStringLiteral("Databases"));
    for (const QString &name : s.childKeys())
        c.databases.push_back(DatabaseEntry{name, joinedValue(s.value(name)), QString()});
    s.endGroup();
    s.beginGroup(QStringLiteral("Aliases"));
    for (const QString &name : s.childKeys()) {
        const QString target = s.value(name).toString().trimmed();
        // An alias of itself would tell the client to reconnect to the name it has just opened.
        if (target.isEmpty() || target == name)
            bad(QStringLiteral("Aliases/") + name, QStringLiteral("needs another database as target"));
        c.databases.push_back(DatabaseEntry{name, QString(), target});
    }
    s.endGroup();

    c.fileStoreRoot = textValue(s, QStringLiteral("FileStore/Root"), QString());
    c.updateStoreRoot = textValue(s, QStringLiteral("UpdateStore/Root"), QString());
    c.backupFolder = textValue(s, QStringLiteral("Backup/Folder"), QString());
    c.backupTool = textValue(s, QStringLiteral("Backup/Tool"), c.backupTool);

    s.beginGroup(QStringLiteral("ServerRun"));
    for (const QString &name : s.childKeys()) {
        const QString program = s.value(name).toString().trimmed();
        c.serverRunAllowList[name] = program.isEmpty() ? name : program;
    }
    s.endGroup();

    s.beginGroup(QStringLiteral("DomainLogins"));
    // QSettings takes '/' as a group separator, so DOMAIN/account lies one level down: childKeys
    // would miss it, allKeys returns it with its path.
    for (const QString &key : s.allKeys()) {
        bool ok = false;
        const int id = s.value(key).toString().trimmed().toInt(&ok);
        if (!ok || id <= 0)
            bad(QStringLiteral("DomainLogins/") + key, QStringLiteral("expected a positive user id"));
        c.domainLogins[key.toLower()] = id;
    }
    s.endGroup();
    return c;
}

} // namespace xp::ds
