#pragma once

#include "qdmXMLCommon.h"

#include <QDomDocument>
#include <QString>

#include <functional>
#include <memory>

class TUpdaterData;

// The MySQL dialect of the structure document: its export through the data
// service and its readers. Nothing in the updater runs them; the Linux build
// holds them.

// Description and body of an object; false stops the export.
using TStructureCheck = std::function<bool(const QString &, const QString &)>;

void ExportTablesMySql(QDomDocument &Document, TUpdaterData *Dm);
void ExportViewsMySql(QDomDocument &Document, TUpdaterData *Dm);
void ExportProceduresMySql(QDomDocument &Document, const TStructureCheck &Check, TUpdaterData *Dm);
void ExportFunctionsMySql(QDomDocument &Document, const TStructureCheck &Check, TUpdaterData *Dm);
void ExportTriggersMySql(QDomDocument &Document, const TStructureCheck &Check, TUpdaterData *Dm);
qint32 GetConstraintActions(TUpdaterData *Dm, const QString &Schema, const QString &Table, const QString &Constraint);
QString GetColumnOnUpdate(TUpdaterData *Dm, const QString &Schema, const QString &Table, const QString &Column);
bool TableExistsMySql(TUpdaterData *Dm, const QString &Schema, const QString &Table);

// Readers of documents in this dialect. Kinds: 0 table, 1 view, 2 procedure,
// 3 function, 4 trigger.
std::unique_ptr<TObjectStrings> GetObjectLinesMySql(const QDomDocument &Document, int Kind, const QString &Name,
                                                    const QString &Mode);
bool IsBlankBody(const TObjectStrings &List, int Column);
std::unique_ptr<TObjectStrings> ListObjectNamesMySql(const QDomDocument &Document, int Kind);
// Keys table_timing_event, each with a list holding the trigger's name.
std::unique_ptr<TObjectStrings> ListTriggersMySql(const QDomDocument &Document);

// The pieces of text the export derives, on their own.
QString MySqlName(const QString &Name);
// Action flags of a constraint from SHOW CREATE TABLE's text; 0 without its line.
qint32 ConstraintActionsOfCreateText(const QString &CreateText, const QString &Constraint);
// The column's "on update ..." from SHOW CREATE TABLE's text, trailing comma removed.
QString ColumnOnUpdateOfCreateText(const QString &CreateText, const QString &Column);
QString MySqlViewText(const QString &Name, const QString &Definition, const QString &Schema);
QString MySqlProcedureParams(const QString &ParamList);
QString MySqlCharacterSet(const QString &Collation);
