#pragma once

#include "qdmXMLCommon.h"

#include <QDomDocument>
#include <QString>

#include <memory>

// The table model of a structure document and the statements it writes:
// one table with its fields, indexes and constraints, or one table's foreign
// keys; the readers of object texts and name lists. Works on documents in
// memory only.

// Object kinds as the synchronisation numbers them.
enum TDBObjectKind : int {
    okTables = 0,
    okViews = 1,
    okProcedures = 2,
    okFunctions = 3,
    okTriggers = 4,
    okConstraints = 5
};

class TDBField_pg : public TLoggedObject, public TStringsObject
{
public:
    explicit TDBField_pg(const QString &Name, TLoggedObject *Owner = nullptr) : TLoggedObject(Owner, Name) {}
    QString ClassName() const override { return QStringLiteral("TDBField_pg"); }
    // Name type [NOT NULL] [DEFAULT ...], a nextval default left out.
    QString GetDefinition() const;

    QString FieldType;
    QString Nullable;
    QString DefaultValue;
    qint32 State = 0;
};

// One column of one index.
class TDBIndex_pg : public TLoggedObject, public TStringsObject
{
public:
    explicit TDBIndex_pg(const QString &Name, TLoggedObject *Owner = nullptr) : TLoggedObject(Owner, Name) {}
    QString ClassName() const override { return QStringLiteral("TDBIndex_pg"); }

    QString ColumnName;
    QString NonUnique;
    QString SeqInIndex;
    QString IndexType;
    QString Condition;
    QString Script;
    qint32 State = 0;
};

class TDBConstraint_pg : public TLoggedObject, public TStringsObject
{
public:
    explicit TDBConstraint_pg(const QString &Name, TLoggedObject *Owner = nullptr) : TLoggedObject(Owner, Name) {}
    QString ClassName() const override { return QStringLiteral("TDBConstraint_pg"); }

    QString ConstraintType;
    QString Fields;
    QString CheckField;
    QString References;
    QString RefFields;
    QString MatchType;
    QString OnUpdate;
    QString OnDelete;
    QString Deferrable;
    QString Initially;
    qint32 State = 0;
};

class TDBTable_pg : public TLoggedObject, public TStringsObject
{
public:
    explicit TDBTable_pg(const QString &Name, TLoggedObject *Owner = nullptr);
    ~TDBTable_pg() override;
    QString ClassName() const override { return QStringLiteral("TDBTable_pg"); }

    TDBField_pg *Field(int Index) const;
    TDBConstraint_pg *Constraint(int Index) const;
    // The column list of one index, in position order.
    TObjectStrings *IndexColumns(int Index) const;

    std::unique_ptr<TObjectStrings> GetCreateScript() const;
    QString GetFieldDefinition(int Index) const;
    QString GetConstraintScript(int Index) const;
    QString GetIndexScript(int Index) const;

    QString TableName;
    std::unique_ptr<TObjectStrings> TblFields;
    std::unique_ptr<TObjectStrings> TblIndexes;
    std::unique_ptr<TObjectStrings> TblConstraints;
};

class TDBConstrTab_pg : public TLoggedObject, public TStringsObject
{
public:
    explicit TDBConstrTab_pg(const QString &Name, TLoggedObject *Owner = nullptr);
    ~TDBConstrTab_pg() override;
    QString ClassName() const override { return QStringLiteral("TDBConstrTab_pg"); }

    TDBConstraint_pg *Constraint(int Index) const;
    std::unique_ptr<TObjectStrings> GetScript() const;
    QString GetForeignKeyScript(int Index) const;

    QString TableName;
    std::unique_ptr<TObjectStrings> TblCOnstraints;
};

// A table the document does not hold gives an empty model.
std::unique_ptr<TDBTable_pg> LoadTableFromXml(const QDomDocument &Document, const QString &TableName);
std::unique_ptr<TDBConstrTab_pg> LoadForeignKeysFromXml(const QDomDocument &Document, const QString &TableName);
// "-- name" (with the header list as its object) and the LINES; null for an
// object the document does not hold; raises for kinds other than 1 to 4.
std::unique_ptr<TObjectStrings> pg_GetProcedureText(const QDomDocument &Document, int Kind, const QString &Name,
                                                    bool SkipJournal);
// Sorted, case-sensitive.
std::unique_ptr<TObjectStrings> ListObjectNames(const QDomDocument &Document, int Kind);
// Keys table,function,events,timing (equal keys kept), each with a list
// holding the trigger's name.
std::unique_ptr<TObjectStrings> ListTriggers(const QDomDocument &Document);

// The sequence of a nextval('name'::regclass) default as the CREATE TABLE
// script takes it apart.
QString SequenceOfDefault(const QString &DefaultValue);
