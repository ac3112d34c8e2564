#pragma once

#include "db_sync_compare.h"

#include <QByteArray>
#include <QDomDocument>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class TUpdaterData;

// The structure synchronisation of the live database with a reference
// structure document: comparison, the script with its sections and change
// rules, its execution, then the reference rows. GUI thread.

extern const QString SyncDelimiterLine;
extern const QString SyncLineBreakMarker;

class TDBSynchronizer
{
public:
    // WorkFolder ends with a separator.
    TDBSynchronizer(TUpdaterData *Dm, const QString &WorkFolder, bool SaveFiles, bool NoExecute);
    ~TDBSynchronizer();

    // The whole run; see SynchronizeDatabase.
    bool Run(const QByteArray &Reference, QString &ErrorText);

    // Script file and execution.
    bool RunSyncScript(const QStringList &Lines, const QString &Name);
    // Cuts script lines into commands.
    static QStringList CutCommands(const QStringList &Lines);
    // On return Commands holds the commands that failed in the last pass.
    bool ExecuteSyncScript(QStringList &Commands, bool SyncMode, const QString &Name);
    void RestoreConnection();
    bool FillTables(QString &ErrorText);

    // Script sections on the comparison results.
    void BuildScript();
    void DropViews();
    void NewTables();
    void ModifyTable(TDBObjCompareTables_pg &Entry);
    void AddField(const QString &Table, const TDBField_pg &Field);
    void ModifyField(const QString &Table, const TDBField_pg &Reference, const TDBField_pg &Live);
    void ScriptForeignKeys();
    static void SortViewsByDependency(TObjectStrings &Views);
    void ScriptObjects(TDBObjClassCompare &Result, int Kind);

    // For the run's parts on their own.
    QDomDocument Reference;
    QDomDocument LiveDocument;
    QStringList Script;
    // The five results in the order functions, triggers, views, tables,
    // constraints (foreign keys).
    std::array<std::unique_ptr<TDBObjClassCompare>, 5> Results;
    TDBObjClassCompare &Functions() { return *Results[0]; }
    TDBObjClassCompare &Triggers() { return *Results[1]; }
    TDBObjClassCompare &Views() { return *Results[2]; }
    TDBObjClassCompare &Tables() { return *Results[3]; }
    TDBObjClassCompare &Constraints() { return *Results[4]; }
    void CreateResults();
    void CompareAll();
    void FreeResults();

private:
    void endBatch();
    void closeBatch();
    void checkStop();
    void writeLines(const QString &FileName, const QStringList &Lines);
    void reenableTriggers();

    TUpdaterData *m_dm;
    QString m_folder;
    bool m_saveFiles;
    bool m_noExecute;
    // The triggers a changed table's batch disables, switched on again after
    // the script whatever its outcome.
    QList<QPair<QString, QString>> m_disabledTriggers;
};

// Reference: the reference document's bytes. Raises on a stop request at the
// start, a failed reconnect and failures of the closing version record;
// other failures give false with the first failure's message in ErrorText.
bool SynchronizeDatabase(const QByteArray &Reference, TUpdaterData *Dm, const QString &WorkFolder, QString &ErrorText,
                         bool SaveFiles, bool NoExecute);
