/*
 * Emulates registry keys and values on ini files chosen by root key. A TRegistry turns key names
 * into lower-case slash paths and works through a RegistryFile shared by the objects on the same
 * file. Writes and deletions gather in that store's pending map, which value reads consult before
 * the file, and reach the disk when a key is closed or changed, when the object is destroyed, on
 * an explicit flush or at exit. Each store has its own mutex, with separate ones for the table of
 * stores and for the file name overrides.
 */
#include "Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

namespace xp {

// The values of one registry file, under one lock for every TRegistry and
// thread of the process. Written values wait in m_pending until flush();
// reads look there first. The file is read through one QSettings that lives
// as long as the store; a flush writes through a fresh one, whose status
// starts clean, so one failed write does not fail every later one.
class RegistryFile
{
public:
    explicit RegistryFile(const QString &fileName)
        : m_fileName(fileName)
        , m_reader(std::make_unique<QSettings>(fileName, QSettings::IniFormat))
    {
    }

    // Rereads the file when another process has changed it.
    bool keyExists(const QString &path)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_reader->sync();
        return keyExistsLocked(path);
    }

    // A missing key is created and stored at once; false when the file
    // cannot be written.
    bool createKey(const QString &path, const QString &markerKey)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_reader->sync();
        if (keyExistsLocked(path))
            return true;
        // Ini groups exist only through their values, so an empty marker value makes the key last.
        // The flush also writes everything else pending for this file.
        m_pending[markerKey] = QVariant(QString());
        return flushLocked();
    }

    bool contains(const QString &key)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto it = m_pending.find(key);
        // A pending deletion is an entry without a value; it must hide the value still in the
        // file.
        return it != m_pending.end() ? it->second.has_value() : m_reader->contains(key);
    }

    QVariant value(const QString &key)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto it = m_pending.find(key);
        if (it != m_pending.end())
            return it->second.value_or(QVariant());
        return m_reader->value(key);
    }

    // The value names directly under a key, in the file's order.
    QStringList valueNames(const QString &path)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!path.isEmpty())
            m_reader->beginGroup(path);
        const QStringList stored = m_reader->childKeys();
        if (!path.isEmpty())
            m_reader->endGroup();
        // Merges both sources: with a and b in the file, b deleted and c written but not flushed,
        // the result is a and c.
        std::map<QString, bool> names;
        for (const QString &n : stored)
            names[n] = true;
        const QString prefix = groupPrefix(path);
        // The map is sorted, so the entries of one prefix stand together and the scan can stop at
        // the first that lacks it. A further slash in the rest means the value belongs to a
        // subkey.
        for (auto it = m_pending.lower_bound(prefix); it != m_pending.end() && it->first.startsWith(prefix); ++it) {
            const QString rest = it->first.mid(prefix.size());
            if (!rest.contains(u'/'))
                names[rest] = it->second.has_value();
        }
        QStringList result;
        for (const auto &[name, present] : names)
            if (present)
                result.append(name);
        return result;
    }

    void setValue(const QString &key, const QVariant &value)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_pending[key] = value;
    }

    void remove(const QString &key)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_pending[key] = std::nullopt;
    }

    bool flush()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return flushLocked();
    }

private:
    static QString groupPrefix(const QString &path) { return path.isEmpty() ? QString() : path + u'/'; }

    // The caller holds m_lock, since one thread must not lock a std::mutex twice. For
    // "software/app" the file is asked whether group "software" has a child "app", and then
    // pending values below the path are looked for. Pending deletions do not hide a key that the
    // file still has.
    bool keyExistsLocked(const QString &path)
    {
        if (path.isEmpty())
            return true;
        const qsizetype slash = path.lastIndexOf(u'/');
        m_reader->beginGroup(slash < 0 ? QString() : path.left(slash));
        const bool stored = m_reader->childGroups().contains(path.mid(slash + 1));
        m_reader->endGroup();
        if (stored)
            return true;
        const QString prefix = groupPrefix(path);
        for (auto it = m_pending.lower_bound(prefix); it != m_pending.end() && it->first.startsWith(prefix); ++it)
            if (it->second)
                return true;
        return false;
    }

    bool flushLocked()
    {
        if (m_pending.empty())
            return true;
        bool stored = false;
        {
            QSettings file(m_fileName, QSettings::IniFormat);
            for (const auto &[key, value] : m_pending) {
                if (value)
                    file.setValue(key, *value);
                else
                    file.remove(key);
            }
            file.sync();
            stored = file.status() == QSettings::NoError;
        }
        // Kept on failure: still seen here, and tried again by the next flush.
        if (stored)
            m_pending.clear();
        m_reader->sync();
        return stored;
    }

    std::mutex m_lock;
    const QString m_fileName;
    std::unique_ptr<QSettings> m_reader;
    // Written and not yet in the file; no value stands for a deleted one.
    std::map<QString, std::optional<QVariant>> m_pending;
};

} // namespace xp

namespace {

// Not recursive: setFileName() therefore calls fileName(), which takes it, outside its own locked
// block.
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

struct OpenFiles
{
    std::mutex lock;
    // Shared ownership lets a TRegistry go on using its store after releaseStore() has dropped it
    // from here.
    std::map<QString, std::shared_ptr<xp::RegistryFile>> byName;
};

// Never freed: a saver still running when the program goes down may write.
OpenFiles &openFiles()
{
    static auto *files = new OpenFiles;
    return *files;
}

void flushAtExit()
{
    xp::RegistryStore::flush();
}

QString storeName(const QString &fileName)
{
    // Different spellings of one path must meet in one store, or each would miss the other's
    // pending values. Symbolic links are not resolved.
    return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}

std::shared_ptr<xp::RegistryFile> fileStore(const QString &fileName)
{
    OpenFiles &files = openFiles();
    std::lock_guard<std::mutex> guard(files.lock);
    // operator[] inserts an empty pointer for a new name; filling it under the same lock keeps two
    // threads from making two stores for one file.
    std::shared_ptr<xp::RegistryFile> &store = files.byName[storeName(fileName)];
    if (!store) {
        store = std::make_shared<xp::RegistryFile>(fileName);
        // Registered after QSettings' own globals exist, so it runs before they go.
        static std::once_flag registered;
        std::call_once(registered, [] { std::atexit(flushAtExit); });
    }
    return store;
}

// Writes what is pending for a file and forgets its store (tests switch files).
void releaseStore(const QString &fileName)
{
    std::shared_ptr<xp::RegistryFile> store;
    {
        OpenFiles &files = openFiles();
        std::lock_guard<std::mutex> guard(files.lock);
        const auto it = files.byName.find(storeName(fileName));
        if (it == files.byName.end())
            return;
        store = std::move(it->second);
        files.byName.erase(it);
    }
    // Outside the table's lock, so a slow write does not keep others from opening stores.
    store->flush();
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

QString valueKey(const QString &path, const QString &name)
{
    // Lower case makes value names match regardless of case: "software/app" and "Width" give
    // "software/app/width".
    const QString n = name.toLower();
    return path.isEmpty() ? n : path + u'/' + n;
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
    // Taken before the change, since the store to release is found under its old name. A TRegistry
    // that already holds a store keeps it until SetRootKey().
    const QString previous = RegistryStore::fileName(root);
    {
        std::lock_guard<std::mutex> guard(overridesLock());
        if (fileName.isEmpty())
            overrides().erase(root);
        else
            overrides()[root] = fileName;
    }
    if (storeName(previous) != storeName(RegistryStore::fileName(root)))
        releaseStore(previous);
}

QString RegistryStore::normalizeKey(const QString &key)
{
    QString k = key;
    k.replace(u'\\', u'/');
    // Skipping empty parts drops leading, trailing and doubled separators: "\Software\\App\"
    // becomes "software/app", and a lone separator becomes the empty root path.
    const QStringList parts = k.split(u'/', Qt::SkipEmptyParts);
    return parts.join(u'/').toLower();
}

bool RegistryStore::flush()
{
    std::vector<std::shared_ptr<RegistryFile>> stores;
    {
        OpenFiles &files = openFiles();
        std::lock_guard<std::mutex> guard(files.lock);
        for (const auto &[name, store] : files.byName)
            stores.push_back(store);
    }
    bool all = true;
    // flush() stands left of && so that one failed store does not keep the rest from being
    // written.
    for (const auto &store : stores)
        all = store->flush() && all;
    return all;
}

} // namespace xp

TRegistry::TRegistry(quint32 rootKey)
    : m_root(rootKey)
{
}

TRegistry::~TRegistry()
{
    // A failure keeps the values in memory for the next flush.
    if (m_written)
        m_store->flush();
}

void TRegistry::SetRootKey(quint32 root)
{
    // Comes first because it flushes through the old store; if that raises, root and store stay as
    // they were.
    CloseKey();
    m_root = root;
    m_store.reset();
}

xp::RegistryFile &TRegistry::store() const
{
    if (!m_store)
        m_store = fileStore(xp::RegistryStore::fileName(m_root));
    return *m_store;
}

QString TRegistry::resolve(const QString &key) const
{
    // With "software/app" open, "View" means "software/app/view", "\View" means "view" from the
    // root, and an empty name means the open key.
    const bool absolute = key.startsWith(u'\\') || key.startsWith(u'/');
    const QString rel = xp::RegistryStore::normalizeKey(key);
    if (absolute || m_current.isEmpty())
        return rel;
    return rel.isEmpty() ? m_current : m_current + u'/' + rel;
}

void TRegistry::storeWritten()
{
    if (!m_written)
        return;
    // Cleared before the flush, so a failure raises once and the destructor does not try again;
    // the values stay pending in the store.
    m_written = false;
    if (!m_store->flush())
        throw ERegistryException(QStringLiteral("Failed to write the registry file \"%1\"").arg(xp::RegistryStore::fileName(m_root)));
}

bool TRegistry::OpenKey(const QString &key, bool canCreate)
{
    // The new path is checked before anything is given up: when it cannot be opened, the key open
    // before stays open.
    const QString path = resolve(key);
    if (canCreate) {
        if (!store().createKey(path, valueKey(path, xp::RegistryStore::markerName())))
            return false;
    } else if (!store().keyExists(path)) {
        return false;
    }
    // Opening another key closes the one open before.
    storeWritten();
    m_current = path;
    m_open = true;
    m_readOnly = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString &key)
{
    const QString path = resolve(key);
    if (!store().keyExists(path))
        return false;
    storeWritten();
    m_current = path;
    m_open = true;
    m_readOnly = true;
    return true;
}

void TRegistry::CloseKey()
{
    // Reset before the flush, so the key is closed even when storeWritten() raises.
    m_current.clear();
    m_open = false;
    m_readOnly = false;
    storeWritten();
}

bool TRegistry::KeyExists(const QString &key) const
{
    return store().keyExists(resolve(key));
}

bool TRegistry::ValueExists(const QString &name) const
{
    if (name.compare(xp::RegistryStore::markerName(), Qt::CaseInsensitive) == 0)
        return false;
    return store().contains(valueKey(m_current, name));
}

QStringList TRegistry::GetValueNames() const
{
    QStringList names = store().valueNames(m_current);
    names.removeAll(xp::RegistryStore::markerName());
    return names;
}

QString TRegistry::ReadString(const QString &name) const
{
    // A missing value reads as an empty string, unlike in ReadInteger(), which raises.
    return store().value(valueKey(m_current, name)).toString();
}

int TRegistry::ReadInteger(const QString &name) const
{
    const QVariant v = store().value(valueKey(m_current, name));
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
    store().setValue(valueKey(m_current, name), value);
    // Set only after store() has run, so m_written implies that m_store exists; the destructor and
    // storeWritten() rely on it.
    m_written = true;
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
    // Returns false where write() would raise, and also for the marker, which ValueExists()
    // reports as missing.
    if (!m_open || m_readOnly || !ValueExists(name))
        return false;
    store().remove(valueKey(m_current, name));
    m_written = true;
    return true;
}
