#include "Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <map>
#include <mutex>

namespace {

std::mutex &overridesLock()
{
    static std::mutex lock;
    return lock;
}

std::map<quint32, QString> &overrides()
{
    static std::map<quint32, QString> files;
    return files;
}

QString rootFileStem(quint32 root)
{
    switch (root) {
    case xp::RootClassesRoot: return QStringLiteral("hkcr");
    case xp::RootCurrentUser: return QStringLiteral("hkcu");
    case xp::RootUsers: return QStringLiteral("hku");
    case xp::RootCurrentConfig: return QStringLiteral("hkcc");
    default: return QStringLiteral("hklm");
    }
}

std::unique_ptr<QSettings> openStore(quint32 root)
{
    const QString file = xp::RegistryStore::fileName(root);
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

QString parentOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

QString lastPartOf(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString valueKey(const QString &path, const QString &name)
{
    const QString n = name.toLower();
    return path.isEmpty() ? n : path + u'/' + n;
}

bool keyExistsIn(QSettings &s, const QString &path)
{
    if (path.isEmpty())
        return true;
    s.beginGroup(parentOf(path));
    const bool found = s.childGroups().contains(lastPartOf(path));
    s.endGroup();
    return found;
}

} // namespace

namespace xp {

QString RegistryStore::fileName(quint32 root)
{
    {
        std::lock_guard<std::mutex> guard(overridesLock());
        auto it = overrides().find(root);
        if (it != overrides().end())
            return it->second;
    }
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/selvaro/");
    if (root == RootCurrentUser)
        return user + QStringLiteral("hkcu.ini");
    // The machine's keys are shared by every user of the workstation.
    const QString machine = QStandardPaths::isTestModeEnabled() ? user : QStringLiteral("/etc/selvaro/");
    return machine + rootFileStem(root) + QStringLiteral(".ini");
}

void RegistryStore::setFileName(quint32 root, const QString &fileName)
{
    std::lock_guard<std::mutex> guard(overridesLock());
    if (fileName.isEmpty())
        overrides().erase(root);
    else
        overrides()[root] = fileName;
}

QString RegistryStore::normalizeKey(const QString &key)
{
    QString k = key;
    k.replace(u'\\', u'/');
    const QStringList parts = k.split(u'/', Qt::SkipEmptyParts);
    return parts.join(u'/').toLower();
}

} // namespace xp

TRegistry::TRegistry(quint32 rootKey)
    : m_root(rootKey)
{
}

TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(quint32 root)
{
    CloseKey();
    m_root = root;
}

QString TRegistry::resolve(const QString &key) const
{
    const bool absolute = key.startsWith(u'\\') || key.startsWith(u'/');
    const QString rel = xp::RegistryStore::normalizeKey(key);
    if (absolute || m_current.isEmpty())
        return rel;
    return rel.isEmpty() ? m_current : m_current + u'/' + rel;
}

bool TRegistry::OpenKey(const QString &key, bool canCreate)
{
    const QString path = resolve(key);
    auto s = openStore(m_root);
    if (!keyExistsIn(*s, path)) {
        if (!canCreate)
            return false;
        s->setValue(valueKey(path, xp::RegistryStore::markerName()), QString());
        s->sync();
        if (s->status() != QSettings::NoError)
            return false;
    }
    m_current = path;
    m_open = true;
    m_readOnly = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString &key)
{
    const QString path = resolve(key);
    auto s = openStore(m_root);
    if (!keyExistsIn(*s, path))
        return false;
    m_current = path;
    m_open = true;
    m_readOnly = true;
    return true;
}

void TRegistry::CloseKey()
{
    m_current.clear();
    m_open = false;
    m_readOnly = false;
}

bool TRegistry::KeyExists(const QString &key) const
{
    auto s = openStore(m_root);
    return keyExistsIn(*s, resolve(key));
}

bool TRegistry::ValueExists(const QString &name) const
{
    if (name.compare(xp::RegistryStore::markerName(), Qt::CaseInsensitive) == 0)
        return false;
    auto s = openStore(m_root);
    return s->contains(valueKey(m_current, name));
}

QStringList TRegistry::GetValueNames() const
{
    auto s = openStore(m_root);
    if (!m_current.isEmpty())
        s->beginGroup(m_current);
    QStringList names = s->childKeys();
    names.removeAll(xp::RegistryStore::markerName());
    return names;
}

QString TRegistry::ReadString(const QString &name) const
{
    auto s = openStore(m_root);
    return s->value(valueKey(m_current, name)).toString();
}

int TRegistry::ReadInteger(const QString &name) const
{
    auto s = openStore(m_root);
    const QVariant v = s->value(valueKey(m_current, name));
    bool ok = false;
    const int value = v.toInt(&ok);
    if (!v.isValid() || !ok)
        throw ERegistryException(QStringLiteral("Invalid registry data type for \"%1\"").arg(name));
    return value;
}

void TRegistry::write(const QString &name, const QVariant &value)
{
    if (!m_open || m_readOnly)
        throw ERegistryException(QStringLiteral("Failed to set data for \"%1\": the key is not open for writing").arg(name));
    auto s = openStore(m_root);
    s->setValue(valueKey(m_current, name), value);
    s->sync();
    if (s->status() != QSettings::NoError)
        throw ERegistryException(QStringLiteral("Failed to set data for \"%1\"").arg(name));
}

void TRegistry::WriteString(const QString &name, const QString &value)
{
    write(name, value);
}

void TRegistry::WriteInteger(const QString &name, int value)
{
    write(name, value);
}

bool TRegistry::DeleteValue(const QString &name)
{
    if (!m_open || m_readOnly || !ValueExists(name))
        return false;
    auto s = openStore(m_root);
    s->remove(valueKey(m_current, name));
    s->sync();
    return s->status() == QSettings::NoError;
}
