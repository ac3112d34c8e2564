#pragma once

#include <QString>

class TUpdaterData;

// After a structure synchronisation the change-logging functions and
// triggers of every logged table are made again from the data dictionary,
// and the statements are appended to a script file.

// Before the synchronisation: the dictionary fields of the tables with triggers.
void PrepareTriggerFields(TUpdaterData *Dm);
// NoExecute (a demo run): the statements go to the script file only.
void UpdateLogTriggers(TUpdaterData *Dm, const QString &ScriptPath, bool NoExecute = false);
// The table's first key field in the dictionary; empty when it has none.
QString ReadKeyFields(TUpdaterData *Dm, const QString &Table);
void BuildInsertLogTrigger(TUpdaterData *Dm, const QString &Table, const QString &ScriptPath, bool NoExecute = false);
void BuildUpdateLogTrigger(TUpdaterData *Dm, const QString &Table, const QString &ScriptPath, bool NoExecute = false);
void BuildDeleteLogTrigger(TUpdaterData *Dm, const QString &Table, const QString &ScriptPath, bool NoExecute = false);
