#pragma once

#include <QDomDocument>
#include <QString>
#include <QStringList>

class TUpdaterData;

// The statements that replace a table's rows by the reference rows of its
// ROWDATA section. Appends to Script and returns true; on a document problem
// sets ErrorText, appends nothing and returns false. Asks the database only
// for the key columns' serial sequences.
bool ImportEtalonData(const QDomDocument &Document, const QString &TableName, const QString &KeyList,
                      QStringList &Script, QString &ErrorText, TUpdaterData *Dm);

// The SQL value of one ROW attribute for a column of FieldType.
QString EtalonValueSql(const QString &FieldType, const QString &Value);
