#pragma once

#include "db_structure_pg.h"

#include <QDomDocument>

#include <memory>

class TUpdaterData;

// The comparison of a reference structure document with the live one, kind
// by kind: keys only in the live document (NotINDB1), only in the reference
// (NotINDB2) and in both (InBothDB), each with its entry.

// State of an entry: equal, on one side only (or a view re-created), changed.
enum TCompareState : qint32 { csEqual = 0, csOneSide = 2, csChanged = 3 };

class TDBObjClassCompare : public TLoggedObject, public TStringsObject
{
public:
    explicit TDBObjClassCompare(const QString &Name);
    ~TDBObjClassCompare() override;
    QString ClassName() const override { return QStringLiteral("TDBObjClassCompare"); }

    std::unique_ptr<TObjectStrings> NotINDB1;
    std::unique_ptr<TObjectStrings> NotINDB2;
    std::unique_ptr<TObjectStrings> InBothDB;
};

// Views, functions, triggers: the two definitions.
class TDBObjCompareLines_pg : public TLoggedObject, public TStringsObject
{
public:
    TDBObjCompareLines_pg(TDBObjClassCompare *Owner, const QString &Key) : TLoggedObject(Owner, Key) {}
    ~TDBObjCompareLines_pg() override;
    QString ClassName() const override { return QStringLiteral("TDBObjCompareLines_pg"); }

    std::unique_ptr<TObjectStrings> ObjLinesDB1;
    std::unique_ptr<TObjectStrings> ObjLinesDB2;
    qint32 State = csEqual;
};

class TDBObjCompareTables_pg : public TLoggedObject, public TStringsObject
{
public:
    explicit TDBObjCompareTables_pg(const QString &Key) : TLoggedObject(nullptr, Key) {}
    QString ClassName() const override { return QStringLiteral("TDBObjCompareTables_pg"); }

    std::unique_ptr<TDBTable_pg> DB1Table;
    std::unique_ptr<TDBTable_pg> DB2Table;
    qint32 State = csEqual;
};

class TDBObjCompareConstraints_pg : public TLoggedObject, public TStringsObject
{
public:
    explicit TDBObjCompareConstraints_pg(const QString &Table) : TLoggedObject(nullptr, Table) {}
    QString ClassName() const override { return QStringLiteral("TDBObjCompareConstraints_pg"); }

    std::unique_ptr<TDBConstrTab_pg> DB1ConstrTab;
    std::unique_ptr<TDBConstrTab_pg> DB2ConstrTab;
    qint32 State = csEqual;
};

// Fills the three lists of Result for one kind; raises "Выполнение прервано"
// on a stop request and for a listed object without a definition.
void CompareObjectLists(TDBObjClassCompare &Result, int Kind, const QDomDocument &Reference, const QDomDocument &Live,
                        TUpdaterData *Dm);
// True when equal; marks the items of both and leaves their lists sorted.
bool CompareTables(TDBTable_pg &Reference, TDBTable_pg &Live, TUpdaterData *Dm);
bool CompareConstraintTables(TDBConstrTab_pg &Reference, TDBConstrTab_pg &Live);
// Line by line, blank lines ignored.
bool CompareLines(const TObjectStrings &A, const TObjectStrings &B);

// The object of an item, typed.
template <class T>
T *ItemObject(const TObjectStrings &List, int Index)
{
    return static_cast<T *>(List.Items.at(size_t(Index)).Object.get());
}
// The first item of that text, or -1.
int IndexOfItem(const TObjectStrings &List, const QString &Text);
