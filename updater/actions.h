#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QByteArray;
class TActionsList;
class TMemoryStream;
class TUpdaterData;
class TUpdateAction;

// Reads an action's file of an enciphered package into the stream (context,
// action, package folder, stream).
using TPackageReader = std::function<void(void *, TUpdateAction &, const QString &, TMemoryStream &)>;

// One entry of an update package.
class TUpdateAction
{
public:
    TUpdateAction(TActionsList *Owner, const QString &Name, const QString &FileName, const QString &Action,
                  qint32 Size, const QString &CRC32);
    virtual ~TUpdateAction();

    // True when the run may go on; failures go to Errors. Here: the
    // abstract-operation error.
    virtual bool Execute(bool Demo, const QString &WorkFolder, QStringList &Errors, const TPackageReader &Reader,
                         void *Context);
    virtual QString GetCaption() const { return Name; }

    TActionsList *Owner = nullptr;
    QString Name;
    QString DiskName;
    QString FileName;
    QString Action;
    qint32 Size = 0;
    QString CRC32;
    QString Hash;
    QString Code;

protected:
    // The action's file, through the reader or from the package folder.
    void ReadFile(TMemoryStream &Stream, const TPackageReader &Reader, void *Context);
    QString ReadText(const TPackageReader &Reader, void *Context);
};

// Runs a script once per version and part.
class TSQLAction : public TUpdateAction
{
public:
    using TUpdateAction::TUpdateAction;
    bool Execute(bool Demo, const QString &WorkFolder, QStringList &Errors, const TPackageReader &Reader,
                 void *Context) override;
    QString GetCaption() const override { return QStringLiteral("Скрипт ") + FileName; }
};

// Stores the package's version document in xp_version.
class TVersionAction : public TUpdateAction
{
public:
    using TUpdateAction::TUpdateAction;
    bool Execute(bool Demo, const QString &WorkFolder, QStringList &Errors, const TPackageReader &Reader,
                 void *Context) override;
    QString GetCaption() const override { return QStringLiteral("Обновление версии"); }
};

// Publishes the package's client archive into the file store.
class TClientAction : public TUpdateAction
{
public:
    using TUpdateAction::TUpdateAction;
    bool Execute(bool Demo, const QString &WorkFolder, QStringList &Errors, const TPackageReader &Reader,
                 void *Context) override;
};

// No work of its own: ends the run with false, its error line naming the entry.
class TServiceAction : public TUpdateAction
{
public:
    using TUpdateAction::TUpdateAction;
    bool Execute(bool Demo, const QString &WorkFolder, QStringList &Errors, const TPackageReader &Reader,
                 void *Context) override;
};

// Whether a script may run inside one transaction with its log row: not when
// a statement of it (outside comments, literals and function bodies)
// controls transactions itself (BEGIN, START, COMMIT, END, ROLLBACK, ABORT),
// may commit inside (CALL), or refuses a transaction block (VACUUM, CREATE
// or DROP DATABASE and TABLESPACE, ALTER SYSTEM, the subscriptions, REINDEX
// of a database or the system, anything CONCURRENTLY but a view's refresh,
// CLUSTER of every table, DISCARD ALL).
bool ScriptFitsOneTransaction(const QString &Script);

// A maker of an action class.
using TActionClass = std::function<std::unique_ptr<TUpdateAction>(TActionsList *, const QString &, const QString &,
                                                                    const QString &, qint32, const QString &)>;

// Folder/Name when it lies inside Folder; EFOpenError otherwise.
QString PackagePath(const QString &Folder, const QString &Name);
// Digits, letters, ".", "_" and "-" without "..".
bool IsPackageVersionText(const QString &Version);

// The classes by Action text (exact). Classes of later pieces add themselves.
void RegisterActionClass(const QString &Action, TActionClass Class);

// The actions of one package, owned, in package order.
class TActionsList
{
public:
    TActionsList(const QString &Folder, TUpdaterData *DataModule);
    ~TActionsList();

    TUpdaterData *DataModule = nullptr;
    QString Version;
    QString Folder;
    // A damaged package (a version that is no plain version text, files that
    // fail their check): ExecuteActions runs nothing and returns false.
    bool Refused = false;

    // Append the entries of the plain / deciphered table of contents; a
    // wrong root or no Version or Number loads nothing.
    void LoadCommandList(const QString &FileName);
    void LoadUpdateData(const QByteArray &Document);
    TUpdateAction *AddAction(const TActionClass &Class, const QString &Name, const QString &FileName,
                             const QString &Action, qint32 Size, const QString &CRC32);
    TUpdateAction *NewAction(const TActionClass &Class, const QString &Action);
    static TActionClass ActionClassFor(const QString &Action);
    bool ExecuteActions(bool Demo, const QString &WorkFolder, const TPackageReader &Reader, void *Context);
    bool Log(const QString &Text, int Level) const;

    void Clear() { m_items.clear(); }
    int Count() const { return int(m_items.size()); }
    TUpdateAction *Items(int Index) const { return m_items.at(std::size_t(Index)).get(); }

private:
    bool acceptVersion(const QString &Text);
    std::vector<std::unique_ptr<TUpdateAction>> m_items;
};
