#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>

class TUpdaterData;

// The structure document of the live PostgreSQL database: tables with their
// fields, indexes and constraints, views, functions and triggers of the
// current schema, read through the data service. GUI thread.

// Bits of the sections to export (4 is not used here).
enum TStructureSection : int {
    ssTables = 1,
    ssViews = 2,
    ssFunctions = 8,
    ssTriggers = 16,
    ssAllPg = ssTables | ssViews | ssFunctions | ssTriggers
};

// Fills Document (a root DATABASE is made when it has none; an existing root
// keeps its attributes) and writes it to FileName when one is given.
void ExportDatabaseStructure(QDomDocument &Document, int Sections, const QString &FileName, TUpdaterData *Dm);
void ExportTablesXml(QDomDocument &Document, TUpdaterData *Dm);
void ExportViewsXml(QDomDocument &Document, TUpdaterData *Dm);
void ExportFunctionsXml(QDomDocument &Document, TUpdaterData *Dm);
void ExportTriggersXml(QDomDocument &Document, TUpdaterData *Dm);

// The input arguments of the function Oid: "name type DEFAULT expr" joined by
// ", "; the default expressions belong to the arguments from DefaultOffset on.
// Names and Types receive the name list and the type list (both ", ").
QString GetFunctionArguments(TUpdaterData *Dm, qint64 Oid, int DefaultOffset, QString &Names, QString &Types);
// Arguments of Mode ("o" or "t"): "OUT name type" resp. "name type" joined by
// ","; Names receives their names joined by ", ".
QString GetFunctionColumnArguments(TUpdaterData *Dm, qint64 Oid, const QString &Mode, QString &Names);

QString ReadDatabaseVersion(TUpdaterData *Dm);
QString ReadReleaseDescription(TUpdaterData *Dm);
bool TableExists(TUpdaterData *Dm, const QString &TableName);

QDomDocument LoadXmlFromString(const QString &Text);
QString GetXmlAttr(const QDomElement &Element, const QString &Name);

// Default expressions printed as one text, cut at the commas that separate
// them (not those inside quotes or parentheses), each trimmed.
QStringList SplitDefaultExpressions(const QString &Text);
// The trigger function named by an action statement, as written there.
QString TriggerFunctionName(const QString &ActionStatement);
