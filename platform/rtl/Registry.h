#pragma once

#include "Exception.h"

#include <QString>
#include <QStringList>

#include <memory>

XP_DECLARE_EXCEPTION(ERegistryException, Exception)

namespace xp {

// The registry roots by their handle values.
constexpr quint32 RootClassesRoot = 0x80000000u;
constexpr quint32 RootCurrentUser = 0x80000001u;
constexpr quint32 RootLocalMachine = 0x80000002u;
constexpr quint32 RootUsers = 0x80000003u;
constexpr quint32 RootCurrentConfig = 0x80000005u;

class RegistryFile;

// Where the registry lives on this platform: one ini file per root, read and
// written through QSettings. The current user's keys are in
// "<config>/selvaro/hkcu.ini", the machine's in "/etc/selvaro/hklm.ini" (in
// QStandardPaths' test mode both under the test configuration folder).
//
// Key paths are stored with "/" for "\" (QSettings would keep the backslash
// in the name), empty parts dropped (so a doubled separator is one) and in
// lower case, as registry names ignore case. A key without values would not
// be stored, so every created key gets a marker value.
//
// Rewriting the whole file per value would make a loop of writes quadratic,
// so the process holds one store per file: written values stay in memory,
// seen at once by every TRegistry of the process, and reach the file in one
// write when a key is closed, a TRegistry goes, flush() is called, and at the
// latest when the program exits.
class RegistryStore
{
public:
    RegistryStore() = delete;

    static QString fileName(quint32 root);
    // Tests point a root at a file of their own; an empty name restores the default.
    static void setFileName(quint32 root, const QString &fileName);
    // "a\\b\\c" or "a/b" in the stored form "a/b/c".
    static QString normalizeKey(const QString &key);
    // The marker value's name; never reported as a value.
    static QString markerName() { return QStringLiteral(".key"); }
    // Writes the values held in memory to their files; true when all got there.
    static bool flush();
};

} // namespace xp

// The class library's TRegistry over RegistryStore: a root, an open key,
// typed values. A key path starting with "\" is taken from the root, any other
// from the open key. Closing the key (also by opening another one) writes
// what was written to the file; so does the destructor, which cannot report
// a failure.
class TRegistry
{
public:
    explicit TRegistry(quint32 rootKey = xp::RootCurrentUser);
    ~TRegistry();
    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

    quint32 RootKey() const { return m_root; }
    void SetRootKey(quint32 root);
    // The open key in stored form, empty for the root.
    const QString &CurrentPath() const { return m_current; }

    // False when the key is missing and not to be created, or cannot be written.
    bool OpenKey(const QString &key, bool canCreate);
    bool OpenKeyReadOnly(const QString &key);
    // Raises ERegistryException when the values written cannot be stored.
    void CloseKey();
    bool KeyExists(const QString &key) const;
    bool ValueExists(const QString &name) const;
    // The value names of the open key.
    QStringList GetValueNames() const;

    // Empty for a missing value.
    QString ReadString(const QString &name) const;
    // Raises ERegistryException for a missing value or one that is no integer.
    int ReadInteger(const QString &name) const;
    // Raise ERegistryException when the key is not open for writing.
    void WriteString(const QString &name, const QString &value);
    void WriteInteger(const QString &name, int value);
    bool DeleteValue(const QString &name);

private:
    QString resolve(const QString &key) const;
    xp::RegistryFile &store() const;
    void write(const QString &name, const QVariant &value);
    void storeWritten();

    quint32 m_root;
    QString m_current;
    bool m_open = false;
    bool m_readOnly = false;
    // Something was written since the last store.
    bool m_written = false;
    mutable std::shared_ptr<xp::RegistryFile> m_store;
};
