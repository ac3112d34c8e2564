#pragma once

#include "UpdaterSeams.h"
#include "ZipArchive.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TDCP_sha1;
class TqdmConnection;
class TqdmQuery;
class TMemoryStream;
class TStream;
class TStreamUnZipper;
class TUpdaterSettings;

// One file of an update list.
struct TUpdateFileInfo
{
    QString Name;
    QString VersionRead;
    QString Version;
    QString FileName;
    QString Access;
    QString Hash;
    QString Action;
    bool ToUpload = false;
    bool Zip = false;
};

// A list of update files that owns its entries.
class TUpdateList
{
public:
    int Count() const { return int(m_items.size()); }
    TUpdateFileInfo *Items(int Index) const { return m_items.at(size_t(Index)).get(); }
    TUpdateFileInfo *Add();
    void Clear() { m_items.clear(); }
    void Delete(int Index) { m_items.erase(m_items.begin() + Index); }

private:
    std::vector<std::unique_ptr<TUpdateFileInfo>> m_items;
};

// The updater's data module: the connection, the settings, the update lists,
// the leveled log with the session log of the database being updated, the SQL
// helpers, the version readers and the user check.
class TUpdaterData : public QObject
{
    Q_OBJECT
public:
    // The two kinds of server file lists.
    enum class TListKind { Client, Updater };

    // Arguments: the program's command line (the settings read "--admin").
    explicit TUpdaterData(const QStringList &Arguments, QObject *Owner = nullptr);
    ~TUpdaterData() override;

    static const QStringList &LevelNames();
    // The head of the log line of a statement a demo run leaves unexecuted.
    static QString DemoNotRunText() { return QStringLiteral("Деморежим, не выполнено: "); }
    static QString ApplicationTitle() { return QStringLiteral("Люмера: служба обновления"); }
    static QString UpdaterVersion() { return QStringLiteral("1.0.4.44"); }

    TqdmConnection *Connection() const { return m_connection.get(); }
    TUpdaterSettings *Settings() const { return m_settings.get(); }

    QString PackageVersion;
    qint32 VersionRowId = 0;
    qint32 LoginRegisterKey = 0;
    QString UserLogin;
    qint32 UserMid = 0;
    TUpdateList NewClientFiles;
    TUpdateList OldClientFiles;
    TUpdateList OldUpdaterFiles;
    TUpdateList OldCommands;
    TUpdateList NewUpdaterFiles;
    updater::TLogHandler OnLog;
    bool StopRequested = false;
    bool ServerFilesDone = false;
    QStringList SessionLog;
    QString SessionLogName;
    bool DoStructure = false;
    bool DoData = false;
    bool RestoreData = false;
    bool DoClient = false;
    bool DoServer = false;
    bool RestoreFiles = false;
    bool DoVersion = false;
    QString PackageFolder;
    QString CurrentDbVersion;
    QString CurrentUpdaterVersion;
    bool UpdateFileLogExists = false;
    updater::TDialogsRef Dialogs = nullptr;
    // The pauses of the runs and the workstation's environment (tests replace them).
    updater::TSleeper Sleep = updater::SleepMilliseconds;
    const updater::TEnvironment *Environment = &updater::systemEnvironment();

    // --- update lists
    // Overwrites the entry with this file name (searched from the end),
    // keeping its two flags, or appends a new one.
    static TUpdateFileInfo *AddFileInfo(TUpdateList &List, const QString &Name, const QString &Version,
                                        const QString &Hash, const QString &FileName, const QString &Access,
                                        const QString &Action);
    static TUpdateFileInfo *FindFileInfo(const TUpdateList &List, const QString &FileName);

    // --- log and session log
    bool Log(const QString &Text, int Level);
    void ResetSessionLog();
    void BeginSessionLog();
    static QString UpdateLogFileName(const QString &Login, const QString &Computer, const QString &Address);
    void AddToSessionLog(const QString &Text, bool Upload);
    static void AppendSqlLog(const QString &Text, const QString &LogFileName);
    void ListUpdateHistory();
    void RequestStop() { StopRequested = true; }
    void ClearStop() { StopRequested = false; }

    // --- SQL helpers
    QVariant ReadValueFromSQL(const QString &SQL, const QVariant &Default);
    // Open; the caller owns it.
    std::unique_ptr<TqdmQuery> CreateDataSetFromSQL(const QString &SQL);
    // When set, CreateDataSetFromSQL asks it instead of the connection: the
    // tests reach a server the data service does not speak to (MySQL).
    std::function<std::unique_ptr<TqdmQuery>(const QString &)> QuerySource;
    static QString QuoteSQLString(const QString &Text);
    void ExecuteSQL(const QString &SQL);

    // --- version records
    QString ReadDbVersionXml(TUpdateList *ClientList, TUpdateList *CommandList);
    QString ReadUpdaterVersionXml(TUpdateList *UpdaterList);

    // --- connection and session
    bool ConnectDatabase();
    void ReconnectDatabase();
    void Disconnect();
    bool CheckUserLogin(const QString &Login, const QString &Password, bool Register);
    void RegisterLogin(const QString &Login, qint32 Mid);
    static QString StoredPasswordForm(const QString &Password);
    bool ShowLogin(QString &Login, QString &Password);

    // --- server file lists and settings
    void LoadServerFileList(TListKind Kind, const QString &Version, TUpdateList *FileList, TUpdateList *CommandList);
    void LoadSettings(const QString &FileName, const QString &Section);
    void SaveSettings(const QString &FileName);
    static bool IsNewerVersion(const QString &Current, const QString &Candidate);
    QString Sha1OfStrings(const QStringList &List);

    // --- publishing a client package to the file store (updater_publish.cpp)
    // The package the current step reads; the caller's, never freed here.
    TMemoryStream *PackageStream = nullptr;
    // The unzipper callbacks: hand over the package stream, take it back.
    TStream *OpenPackageStream();
    void ClosePackageStream(TStream *&Stream);
    // An unzipper over the package stream through the two callbacks.
    TStreamUnZipper PackageUnZipper();
    // The package's entries in archive order.
    std::vector<xp::ZipReader::Entry> PackageEntries() const;
    // A one-entry archive of the content (the caller owns it), at position 0.
    std::unique_ptr<TMemoryStream> ZipStream(TStream &Content, const QString &FileName);
    bool PublishPackage(TMemoryStream &Package, const QString &Version);
    void ReadPackageEntries(TMemoryStream &Package, TUpdateList &ClientList, TUpdateList &UpdaterList);
    // The new list's entries against the previous list's (same content keeps
    // the stored copy; otherwise it goes up under Version).
    void MergeFileList(TUpdateList &NewList, const TUpdateList &OldList, const QString &Version);
    bool PublishClientFiles(TMemoryStream &Package, const QString &Version);
    bool PublishUpdaterFiles(TMemoryStream &Package);
    bool SaveClientFileListXml(const QString &Version);
    bool SaveUpdaterFileListXml(const QString &Version);
    void BuildUpdaterListXml(const QString &Version, QStringList &Lines);
    void UploadProgress(const QString &Text, double Fraction);

    // --- server components and commands (updater_server.cpp)
    bool UpdateServerFiles(TMemoryStream &Package);
    void ReadServerComponentVersions(const std::vector<xp::ZipReader::Entry> &Entries, QStringList &SkipList);
    void UploadServerFile(int Position, const QString &Path);
    static QString DecodeServerPath(const QString &Text);
    void RunServerCommands(const QStringList &Lines);
    // Component folders whose files this run does not upload.
    QStringList ServerSkipList;

private:
    bool PublishEntries(TMemoryStream &Package, bool UpdaterPart, const QString &Version);
    bool SaveFileListXml(const TUpdateList &List, const QString &Version, bool UpdaterPart);
    int m_uploadSteps = 0;

    // The query of ReadValueFromSQL that logs no SQL text (it carries a
    // stored password form): no level-5 line, a masked failure line.
    QVariant ReadValueQuietly(const QString &SQL, const QVariant &Default);
    QVariant ReadValue(const QString &SQL, const QVariant &Default, const QString &FailureText);
    void EnsureConnected();
    QString ReadVersionXml(const QString &SQL, const QString &VersionText, const QString &FilesText,
                           TListKind Kind, TUpdateList *FileList, TUpdateList *CommandList, QString &Current);
    QString ConnectionFailure(const std::exception &Error) const;
    QString AddressText() const;

    std::unique_ptr<TqdmConnection> m_connection;
    std::unique_ptr<TUpdaterSettings> m_settings;
    std::unique_ptr<TDCP_sha1> m_sha;
    std::mutex m_lock;
};
