#pragma once

#include "DCPcrypt.h"
#include "DateUtils.h"
#include "genmessagesunit.h"
#include "qdmDBClient.h"
#include "qdmDataSet.h"
#include "SqlTransaction.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <variant>
#include <vector>

class QComboBox;
class QListWidget;
class QStandardItemModel;
class QTimer;
class TStream;
class TStringList;
class TqdmQuery;
class TxpFindIndicatorForm;

// One row of a tree read from a query.
class TTreeData
{
public:
    qint32 Id = 0;
    // 0 when the parent field is null.
    qint32 ParentId = 0;
    // The requested text fields in request order; the first is shown.
    QVariantList Values;
    bool Selectable = false;
    bool ShowItem = false;
    bool Visited = false;

    // One entry per row in dataset order. SelectableField and ShowField may
    // be empty (not used).
    static void LoadFromDataSet(std::vector<std::unique_ptr<TTreeData>> &List, TBufDataset &DataSet,
                                const QString &IdField, const QString &ParentField, const QString &SelectableField,
                                const QString &ShowField, const QStringList &ValueFields);
};

// Where a fill of a check combo box puts its items: the box (the cache key)
// and its item model. Items are checkable, unchecked and enabled, the id as
// Qt::UserRole data.
struct TCheckComboTarget
{
    QObject *Combo = nullptr;
    QStandardItemModel *Items = nullptr;
};

// The client program's data module: the connection to the data service, the
// settings file, the SQL operations every form uses, locks, the file-operation
// record and the database version. One instance (xpDataModule()); GUI thread.
class TxpDataModule : public QObject
{
    Q_OBJECT
public:
    using TNotifyHook = std::function<void(QObject *Sender)>;

    // DataModuleCreate.
    explicit TxpDataModule(QObject *Owner = nullptr);
    // DataModuleDestroy.
    ~TxpDataModule() override;

    // --- components
    TDCP_sha1 DCP_sha1_1;
    TDCP_3des DCP_3des1;
    TDCP_md5 DCP_md5_1;
    QTimer *FAutoTestTimer = nullptr;

    QString Host;
    int Port = 0;
    QString Database;
    // nullptr: no questions are asked and warnings are not shown. Not owned.
    TUserMessagesClass Dialogs = nullptr;
    int LogoType = 1;
    // The SQL text of the last failed query operation (literals masked when it
    // carries a password form) or the message of the last failed lock operation.
    QString LastError;
    TqdmConnection *qdmConnection() const { return m_connection.get(); }
    // A polling timer skips its tick: after a refused re-login (its error
    // box is not to repeat), or inside a transaction a form holds open (a
    // failure of the tick's own would end it, and a failed one refuses the
    // tick with a box of its own).
    bool PollingHeld() const;
    TqdmQuery *VocabularyQuery() const { return m_vocabulary.get(); }
    TxpFindIndicatorForm *ConnectionLostForm() const { return m_connectionLost.get(); }
    TNotifyHook OnReconnectedHook;
    TNotifyHook OnDisconnectedHook;

    // --- settings and connection
    bool LoadSettings(const QString &FileName, const QString &Section);
    bool SaveSettings(const QString &FileName, const QString &Section);
    bool OpenConnection(bool RaiseOnError);
    bool DatabaseExists(const QString &Name);
    void EnsureConnection();
    // Raises DisconnectedException when the connection is down.
    void CheckConnected();
    bool Login(qint32 Mode, const QString &Login, const QString &Password);
    QString GetClientName() const;
    // A failure is kept in LastError and, unless Quiet, shown as a warning.
    bool AddLock(const QString &Table, const QString &KeyField, const QVariant &KeyValue, bool Quiet = false);
    void RemoveLock(const QString &Table, const QString &KeyField, const QVariant &KeyValue, bool Quiet = false);
    bool GetDatabaseVersion(QString &Number, TDateTime &Date);
    bool GetServerDatabaseVersion(QString &Number);
    void RefreshLocalInfo();

    // --- handlers
    void FAutoTestTimerTimer();
    void qdmConnectionReceiveMessage(QObject *Sender, qint32 IdClient, const QString &SenderHost,
                                     const QString &SenderTag, const QString &Msg);
    void qdmConnectionReconnected(QObject *Sender);
    void qdmConnectionDisconnected(QObject *Sender);
    void qdmConnectionReconnectFailed(QObject *Sender);
    void qdmConnectionFileOp(QObject *Sender, qint32 Mode, const QString &Path, TStream *Stream);

    // --- SQL operations
    void ExecuteSQL(const QString &SQL, bool CheckConn = true);
    // The open query; the caller owns it.
    std::unique_ptr<TqdmQuery> CreateDataSetFromSQL(const QString &SQL);
    void GetValueFromSQLDef(QVariant &Value, const QString &SQL, const QVariant &Default);
    void GetValueFromSQL(QVariant &Value, const QString &SQL);
    void GetStringFromSQL(QString &Text, const QString &SQL);
    // 0001-01-01 when there is no row or the value is null.
    TDateTime GetDateFromSQL(const QString &SQL);
    // Stores the first row's fields, in order, into the targets: integers as
    // qint32, Boolean as bool, float, currency and BCD as double, dates and
    // times as TDateTime (a double too), anything else as QString. A target
    // of another type gets the field converted to it. False when there is no row.
    using TRowTarget = std::variant<qint32 *, bool *, double *, QString *>;
    bool GetRowFromSQL(const QString &SQL, const std::vector<TRowTarget> &Targets);
    void GetDelimitedFromSQL(QString &Text, const QString &SQL, QChar Delimiter);

    // --- list fills: the row id as the item's object (combo boxes: item data)
    void SetItemsFromSQL(TStringList *Items, const QString &SQL, bool WithAll, bool WithNone);
    void SetComboItemsFromSQL(QComboBox *Combo, const QString &SQL, bool WithAll, bool WithNone);
    void FillComboFromSQL(QComboBox *Combo, const QString &SQL, bool WithAll, bool WithNone);
    void SetCheckComboItemsFromSQL(const TCheckComboTarget &Combo, const QString &SQL, bool WithAll, bool WithNone);
    // The same for a combo box over a QStandardItemModel.
    void SetCheckComboItemsFromSQL(QComboBox *Combo, const QString &SQL, bool WithAll, bool WithNone);
    void FillTreeListFromSQL(TStringList *Items, const QString &SQL, const QString &IdField,
                             const QString &ParentField, const QString &ValueField, const QString &ShowField,
                             bool WithAll);
    // Items get check marks; with a selectable field named, the mark follows it.
    void FillTreeCheckListFromSQL(QListWidget *CheckList, const QString &SQL, const QString &IdField,
                                  const QString &ParentField, const QString &ValueField,
                                  const QString &SelectableField, const QString &ShowField);
    // How many combo boxes the fill cache holds.
    int ComboCacheCount() const { return int(m_comboCache.size()); }

    // --- server file store
    // False when the server has no such file: the user was told, nothing was
    // written. Other failures raise.
    bool DownloadFile(const QString &ServerPath, const QString &LocalFile, const TOnProgress &Progress = nullptr);
    bool DownloadFileToStream(const QString &ServerPath, TStream &Stream, const TOnProgress &Progress = nullptr);
    void WriteServerLinkFile(const QString &Folder, const QString &Name, const QString &Target, const QString &Suffix);
    void ReadServerLinkTarget(QString &Target, const QString &Folder, const QString &Name);
    void DeleteServerFolderFiles(const QString &Folder);
    void ListServerFolders(const QStringList &Folders, TStringList &List);
    void GetClientNameById(qint64 Id, QString &Name);

private:
    // Logs a failed query operation to "data" and keeps its SQL in LastError.
    void queryFailed(const std::exception &e, const QString &label, const QString &sql);
    std::unique_ptr<TqdmQuery> openQuery(const QString &SQL);
    template <class F> auto guardQuery(const QString &label, const QString &sql, F &&body) -> decltype(body());
    void fillCombo(QComboBox *Combo, const QString &SQL, bool WithAll, bool WithNone);
    void fillCheckCombo(const TCheckComboTarget &Combo, const QString &SQL, bool WithAll);
    // True when the box holds this key already; else stores the key.
    bool comboCached(QObject *Combo, const QString &Key, bool HasItems);
    static bool parseVersionXml(const QString &Xml, QString &Number);

    std::unique_ptr<TqdmConnection> m_connection;
    std::unique_ptr<TqdmQuery> m_vocabulary;
    std::unique_ptr<TxpFindIndicatorForm> m_connectionLost;
    struct TComboCacheEntry
    {
        QPointer<QObject> Combo;
        QString Key;
    };
    std::vector<TComboCacheEntry> m_comboCache;
};

// The data module the program created; nullptr before and after it.
TxpDataModule *xpDataModule();
// The same, raising when start-up has not made it (yet).
TxpDataModule &dataModule();
// The per-user settings file:
// "<GenericDataLocation>/selvaro/<program name>.app.ini".
QString GetSettingsFileName();

// IndexOfItemId: the index of the item whose object is the value as integer
// (Default when the value is null); -1 when none.
int IndexOfItemId(const TStringList &Items, const QVariant &Value, int Default);
int IndexOfItemId(const QComboBox &Combo, const QVariant &Value, int Default);
// Frees the objects of a list and clears it.
template <class T> void ClearObjectList(QList<T *> &List)
{
    qDeleteAll(List);
    List.clear();
}

// Receives each statement text as the data module sends it (ExecuteSQL after
// its "CALL " rewrite, and every query helper) while one is installed; tests
// compare texts and their order through it. An empty function removes it.
using TxpStatementObserver = std::function<void(const QString &)>;
void SetStatementObserver(TxpStatementObserver Observer);

// Statements that change data together. The scope form sends Begin at once,
// Commit when asked, and Rollback when the scope is left without a commit
// (an exception on its way); RunBatch sends the statements as one text, which
// the service runs as one. Inside an open transaction both join it; a scope
// opened as Savepoint stands alone inside it (its failure takes back only its
// own statements). A database error takes the transaction back at once,
// before the error reaches its catcher. A failing rollback is logged by
// ExecuteSQL and never hides the failure that made it necessary.
class TxpTransaction
{
public:
    using Texts = TqdmTransaction::Texts;
    // "start transaction; ", "commit; ", "rollback; ".
    static const Texts &Lower() { return TqdmTransaction::Lower(); }
    // "START TRANSACTION; ", "COMMIT; ", "ROLLBACK; ".
    static const Texts &Upper() { return TqdmTransaction::Upper(); }

    // Inside another transaction of the connection: a savepoint of it.
    explicit TxpTransaction(TxpDataModule &Dm, const Texts &T = Lower());
    TxpTransaction(const TxpTransaction &) = delete;
    TxpTransaction &operator=(const TxpTransaction &) = delete;
    void Commit() { m_transaction.Commit(); }
    // Opened inside another transaction of the connection.
    bool Nested() const { return m_transaction.Nested(); }

    // Begin, then each statement that is not blank, as given, with ";" added
    // where it does not end with one, and Separator; then Commit.
    static void RunBatch(TxpDataModule &Dm, const QStringList &Statements, const Texts &T = Lower(),
                         const QString &Separator = QStringLiteral("\r\n"));

private:
    TqdmTransaction m_transaction;
};
