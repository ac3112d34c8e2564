#include "db_sync_compare.h"

#include "Exception.h"
#include "Format.h"
#include "updater_dm.h"

#include <algorithm>

TDBObjClassCompare::TDBObjClassCompare(const QString &Name)
    : TLoggedObject(nullptr, Name), NotINDB1(std::make_unique<TObjectStrings>()),
      NotINDB2(std::make_unique<TObjectStrings>()), InBothDB(std::make_unique<TObjectStrings>())
{
}

TDBObjClassCompare::~TDBObjClassCompare()
{
    FreeStringsDeep(Name + QStringLiteral(".InBothDB"), InBothDB);
    FreeStringsDeep(Name + QStringLiteral(".NotINDB1"), NotINDB1);
    FreeStringsDeep(Name + QStringLiteral(".NotINDB2"), NotINDB2);
}

TDBObjCompareLines_pg::~TDBObjCompareLines_pg()
{
    FreeStringsDeep(Name + QStringLiteral(".ObjLinesDB1"), ObjLinesDB1);
    FreeStringsDeep(Name + QStringLiteral(".ObjLinesDB2"), ObjLinesDB2);
}

int IndexOfItem(const TObjectStrings &List, const QString &Text)
{
    for (size_t i = 0; i < List.Items.size(); ++i)
        if (List.Items[i].Text == Text)
            return int(i);
    return -1;
}

namespace {

void checkSyncStop(TUpdaterData *Dm)
{
    if (Dm->StopRequested)
        throw Exception(QStringLiteral("Выполнение прервано"));
}

template <class T>
TStringsObjectPtr ownedEntry(std::unique_ptr<T> Object)
{
    return TStringsObjectPtr(Object.release());
}

std::unique_ptr<TObjectStrings> keyList(const QDomDocument &Document, int Kind)
{
    return Kind == okTriggers ? ListTriggers(Document) : ListObjectNames(Document, Kind);
}

// The definition of the object behind a key; triggers by the name kept
// with their key, their journal blocks left out.
std::unique_ptr<TObjectStrings> definitionOf(const QDomDocument &Document, int Kind, const TObjectStrings &Keys, int Index)
{
    QString name = Keys.Items.at(size_t(Index)).Text;
    if (Kind == okTriggers) {
        const auto *names = ItemObject<TObjectStrings>(Keys, Index);
        name = names && !names->Items.empty() ? names->Items.front().Text : QString();
    }
    auto lines = pg_GetProcedureText(Document, Kind, name, Kind == okTriggers);
    if (!lines)
        throw Exception(xp::format(QStringLiteral("Определение объекта %s не найдено в XML"), {name}));
    return lines;
}

void sortByText(TObjectStrings &List)
{
    std::stable_sort(List.Items.begin(), List.Items.end(),
                     [](const TObjectStrings::Item &a, const TObjectStrings::Item &b) { return a.Text < b.Text; });
}

bool constraintsDiffer(const TDBConstraint_pg &a, const TDBConstraint_pg &b, bool WithCheckField)
{
    return a.Name != b.Name || a.ConstraintType != b.ConstraintType || a.Fields != b.Fields
        || (WithCheckField && a.CheckField != b.CheckField) || a.References != b.References || a.RefFields != b.RefFields
        || a.MatchType != b.MatchType || a.OnUpdate != b.OnUpdate || a.OnDelete != b.OnDelete
        || a.Deferrable != b.Deferrable || a.Initially != b.Initially;
}

bool isBlankLine(const QString &Line)
{
    for (QChar c : Line)
        if (c.unicode() >= 33)
            return false;
    return true;
}

} // namespace

void CompareObjectLists(TDBObjClassCompare &Result, int Kind, const QDomDocument &Reference, const QDomDocument &Live,
                        TUpdaterData *Dm)
{
    auto list1 = keyList(Reference, Kind);
    auto list2 = keyList(Live, Kind);
    // Matched keys: the position on each side.
    std::vector<std::pair<int, int>> both;
    for (int i = 0; i < int(list1->Items.size()); ++i) {
        checkSyncStop(Dm);
        const QString key = list1->Items[size_t(i)].Text;
        const int j = IndexOfItem(*list2, key);
        if (j >= 0) {
            Result.InBothDB->Add(key);
            both.emplace_back(i, j);
            continue;
        }
        TStringsObjectPtr entry;
        if (Kind == okTables) {
            auto e = std::make_unique<TDBObjCompareTables_pg>(key);
            e->DB1Table = LoadTableFromXml(Reference, key);
            e->State = csOneSide;
            entry = ownedEntry(std::move(e));
        } else if (Kind == okConstraints) {
            auto e = std::make_unique<TDBObjCompareConstraints_pg>(key);
            e->DB1ConstrTab = LoadForeignKeysFromXml(Reference, key);
            e->State = csOneSide;
            entry = ownedEntry(std::move(e));
        } else {
            auto e = std::make_unique<TDBObjCompareLines_pg>(&Result, key);
            e->ObjLinesDB1 = definitionOf(Reference, Kind, *list1, i);
            e->State = csOneSide;
            entry = ownedEntry(std::move(e));
        }
        Dm->Log(QStringLiteral("+") + key, 5);
        Result.NotINDB2->Add(key, std::move(entry));
    }
    for (int j = 0; j < int(list2->Items.size()); ++j) {
        checkSyncStop(Dm);
        const QString key = list2->Items[size_t(j)].Text;
        if (IndexOfItem(*list1, key) >= 0)
            continue;
        TStringsObjectPtr entry;
        if (Kind == okTables) {
            auto e = std::make_unique<TDBObjCompareTables_pg>(key);
            e->DB2Table = LoadTableFromXml(Live, key);
            e->State = csOneSide;
            entry = ownedEntry(std::move(e));
        } else if (Kind == okConstraints) {
            auto e = std::make_unique<TDBObjCompareConstraints_pg>(key);
            e->DB2ConstrTab = LoadForeignKeysFromXml(Live, key);
            e->State = csOneSide;
            entry = ownedEntry(std::move(e));
        } else {
            auto e = std::make_unique<TDBObjCompareLines_pg>(&Result, key);
            e->ObjLinesDB2 = definitionOf(Live, Kind, *list2, j);
            e->State = csOneSide;
            entry = ownedEntry(std::move(e));
        }
        Result.NotINDB1->Add(key, std::move(entry));
    }
    for (size_t k = 0; k < both.size(); ++k) {
        checkSyncStop(Dm);
        const auto [i, j] = both[k];
        const QString key = list1->Items[size_t(i)].Text;
        TStringsObjectPtr entry;
        if (Kind == okTables) {
            auto e = std::make_unique<TDBObjCompareTables_pg>(key);
            e->DB1Table = LoadTableFromXml(Reference, key);
            e->DB2Table = LoadTableFromXml(Live, key);
            e->State = CompareTables(*e->DB1Table, *e->DB2Table, Dm) ? csEqual : csChanged;
            entry = ownedEntry(std::move(e));
        } else if (Kind == okConstraints) {
            auto e = std::make_unique<TDBObjCompareConstraints_pg>(key);
            e->DB1ConstrTab = LoadForeignKeysFromXml(Reference, key);
            e->DB2ConstrTab = LoadForeignKeysFromXml(Live, key);
            e->State = CompareConstraintTables(*e->DB1ConstrTab, *e->DB2ConstrTab) ? csEqual : csChanged;
            entry = ownedEntry(std::move(e));
        } else {
            auto e = std::make_unique<TDBObjCompareLines_pg>(&Result, key);
            e->ObjLinesDB1 = definitionOf(Reference, Kind, *list1, i);
            e->ObjLinesDB2 = definitionOf(Live, Kind, *list2, j);
            e->State = CompareLines(*e->ObjLinesDB1, *e->ObjLinesDB2) ? csEqual : csChanged;
            entry = ownedEntry(std::move(e));
        }
        Result.InBothDB->Items[k].Object = std::move(entry);
    }
    FreeStringsDeep(QStringLiteral("CompareObjectLists.List1"), list1);
    FreeStringsDeep(QStringLiteral("CompareObjectLists.List2"), list2);
}

bool CompareTables(TDBTable_pg &R, TDBTable_pg &L, TUpdaterData *Dm)
{
    if (R.TableName != L.TableName)
        return false;
    for (TDBTable_pg *t : {&R, &L}) {
        sortByText(*t->TblFields);
        sortByText(*t->TblIndexes);
        sortByText(*t->TblConstraints);
    }
    bool changed = false;
    const QString table = R.TableName;
    // Fields.
    for (int i = 0; i < int(R.TblFields->Items.size()); ++i) {
        TDBField_pg *f = R.Field(i);
        f->State = 0;
        const int j = IndexOfItem(*L.TblFields, f->Name);
        if (j < 0) {
            f->State = 1;
            changed = true;
            Dm->Log(xp::format(QStringLiteral("+ %s.%s"), {table, f->Name}), 5);
            continue;
        }
        const TDBField_pg *l = L.Field(j);
        if (f->FieldType != l->FieldType || f->Nullable != l->Nullable || f->DefaultValue != l->DefaultValue) {
            f->State = 2;
            changed = true;
            Dm->Log(xp::format(QStringLiteral("~ %s.%s"), {table, f->Name}), 5);
        }
    }
    for (int j = 0; j < int(L.TblFields->Items.size()); ++j)
        if (IndexOfItem(*R.TblFields, L.Field(j)->Name) < 0) {
            L.Field(j)->State = 1;
            changed = true;
        }
    // Indexes, column entry by column entry.
    const auto markAll = [](const TObjectStrings &Columns, qint32 Mark) {
        for (int k = 0; k < int(Columns.Items.size()); ++k)
            ItemObject<TDBIndex_pg>(Columns, k)->State = Mark;
    };
    for (int i = 0; i < int(R.TblIndexes->Items.size()); ++i) {
        const QString name = R.TblIndexes->Items[size_t(i)].Text;
        const TObjectStrings &columns = *R.IndexColumns(i);
        const int j = IndexOfItem(*L.TblIndexes, name);
        if (j < 0) {
            Dm->Log(xp::format(QStringLiteral("индекс %s.%s отсутствует в синхронизируемой БД"), {table, name}), 4);
            markAll(columns, 1);
            changed = true;
            continue;
        }
        const TObjectStrings &live = *L.IndexColumns(j);
        if (live.Items.size() != columns.Items.size()) {
            markAll(columns, 2);
            changed = true;
            continue;
        }
        for (int k = 0; k < int(columns.Items.size()); ++k) {
            TDBIndex_pg *r = ItemObject<TDBIndex_pg>(columns, k);
            const int m = IndexOfItem(live, columns.Items[size_t(k)].Text);
            const TDBIndex_pg *l = m >= 0 ? ItemObject<TDBIndex_pg>(live, m) : nullptr;
            if (!l || r->ColumnName != l->ColumnName || r->Condition != l->Condition || r->NonUnique != l->NonUnique
                || r->IndexType != l->IndexType) {
                r->State = 2;
                changed = true;
            } else {
                r->State = 0;
            }
        }
    }
    for (int j = 0; j < int(L.TblIndexes->Items.size()); ++j)
        if (IndexOfItem(*R.TblIndexes, L.TblIndexes->Items[size_t(j)].Text) < 0) {
            markAll(*L.IndexColumns(j), 1);
            changed = true;
        }
    // Constraints other than foreign keys.
    for (int i = 0; i < int(R.TblConstraints->Items.size()); ++i) {
        TDBConstraint_pg *c = R.Constraint(i);
        c->State = 0;
        const int j = IndexOfItem(*L.TblConstraints, c->Name);
        if (j < 0) {
            c->State = 1;
            changed = true;
        } else if (constraintsDiffer(*c, *L.Constraint(j), true)) {
            c->State = 2;
            changed = true;
        }
    }
    for (int j = 0; j < int(L.TblConstraints->Items.size()); ++j)
        if (IndexOfItem(*R.TblConstraints, L.Constraint(j)->Name) < 0) {
            L.Constraint(j)->State = 1;
            changed = true;
        }
    return !changed;
}

bool CompareConstraintTables(TDBConstrTab_pg &R, TDBConstrTab_pg &L)
{
    if (R.TableName != L.TableName)
        return false;
    bool changed = false;
    for (int i = 0; i < int(R.TblCOnstraints->Items.size()); ++i) {
        TDBConstraint_pg *c = R.Constraint(i);
        c->State = 0;
        const int j = IndexOfItem(*L.TblCOnstraints, c->Name);
        if (j < 0) {
            c->State = 1;
            changed = true;
        } else if (constraintsDiffer(*c, *L.Constraint(j), false)) {
            c->State = 2;
            changed = true;
        }
    }
    for (int j = 0; j < int(L.TblCOnstraints->Items.size()); ++j)
        if (IndexOfItem(*R.TblCOnstraints, L.Constraint(j)->Name) < 0) {
            L.Constraint(j)->State = 1;
            changed = true;
        }
    return !changed;
}

bool CompareLines(const TObjectStrings &A, const TObjectStrings &B)
{
    size_t a = 0;
    size_t b = 0;
    const size_t na = A.Items.size();
    const size_t nb = B.Items.size();
    for (;;) {
        while (a < na && isBlankLine(A.Items[a].Text))
            ++a;
        while (b < nb && isBlankLine(B.Items[b].Text))
            ++b;
        if (a >= na || b >= nb)
            return a >= na && b >= nb;
        if (A.Items[a].Text != B.Items[b].Text)
            return false;
        ++a;
        ++b;
    }
}
