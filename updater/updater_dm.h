#pragma once

#include "UpdaterSeams.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <mutex>
#include <vector>

class TDCP_sha1;
class TqdmConnection;
class TqdmQuery;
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

private:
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
