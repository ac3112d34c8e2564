#pragma once

#include "StringList.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TxpDataModule;
class QObject;

// One column of a record copy with its dataset field size.
struct TCopyField
{
    QString Name;
    int Size = 0;
};
using TCopyFields = QList<TCopyField>;

// The rows that go with a record in a cascading delete: entries named
// "table=key field", each with its (title, key) items (the key as the item's
// object). An entry may also be a plain line without items.
class TxpDependentList
{
public:
    int Count() const { return int(m_entries.size()); }
    QString Names(int Index) const { return m_entries.at(size_t(Index)).Name; }
    TStringList &Items(int Index) { return *m_entries.at(size_t(Index)).Items; }
    const TStringList &Items(int Index) const { return *m_entries.at(size_t(Index)).Items; }
    // Exact comparison; -1 when absent.
    int IndexOf(const QString &Name) const;
    // A new entry with an empty item list, returned.
    TStringList &Add(const QString &Name);
    // Appends the items to the entry of that name, or to a new one.
    void Merge(const QString &Name, const TStringList &Items);
    void Clear() { m_entries.clear(); }

private:
    struct Entry
    {
        QString Name;
        std::unique_ptr<TStringList> Items;
    };
    std::vector<Entry> m_entries;
};

// The rules object of one table: checks and extra statements of deletes and
// copies, hooks after saves, the dependents of a cascading delete. The base
// class allows everything and adds nothing. Refusals show their own message
// and return false; SQL failures propagate. GUI thread.
class TxpTableEvents
{
public:
    TxpTableEvents(QObject *Owner, const QString &TableName, const QString &KeyField, const QString &TitleField,
                   const QString &ParamText);
    virtual ~TxpTableEvents() = default;
    TxpTableEvents(const TxpTableEvents &) = delete;
    TxpTableEvents &operator=(const TxpTableEvents &) = delete;

    QString KeyField;
    QString TitleField;
    QString TableName;
    // The copy name (or the refusal text) MakeCopyName produced in CanCopy.
    QString CopyName;
    // Not owned; only passed on.
    QObject *Owner = nullptr;
    QString ParamText;
    // The title of the record under a delete check, for messages.
    QString RecordTitle;

    virtual QString GetKeyField() const;
    virtual void SetKeyField(const QString &Value);
    virtual QString GetTitleField() const;
    virtual bool CanDelete(int Id);
    virtual QString DeleteSQLBefore(int Id);
    virtual QString DeleteSQLAfter(int Id);
    // "Создать точную копию записи?"
    virtual bool CanCopy(int Id);
    // The title column prefixed with "Копия " (cut to the column's length),
    // every other column as it is.
    virtual QString CopySelectList(int Id, const TCopyFields &Fields);
    // Runs inside the copy's transaction.
    virtual void AfterCopy(int NewId, int OldId);
    virtual bool CanOpenEditForm(const QString &TableName);
    virtual bool CanEdit(int Id);
    virtual void AfterInsert(int Id);
    virtual void AfterUpdate(int Id);
    // After the record's delete was committed (never before: a refused or
    // failed delete keeps what lives outside the database, such as stored
    // files). Failures are the descendant's to report; base: nothing.
    virtual void AfterDelete(int Id);
    // A value Base + "_копия" [+ n] of the column that no row has yet; false
    // with the refusal text in Text when it does not fit the column.
    virtual bool MakeCopyName(const QString &TableName, const QString &FieldName, const QString &KeyField, int Id,
                              QString &Text);
    virtual QString GetFieldValue(const QString &TableName, const QString &FieldName, const QString &KeyField, int Id);
    // Empty without a query for Id < 1 or an empty stored title, table or key.
    virtual QString GetRecordTitle(int Id);
    // Whether Id may go in a cascade, and what goes with it. Base: CanDelete.
    virtual bool CollectDependents(int Id, TxpDependentList &Dependents);
    // "Полный" on the table's section (and its administration section);
    // true for a table no section names.
    virtual bool HasTableAccess();
    virtual void DeleteOrphans();
    virtual bool GetAccessSection(QString &Group, QString &Section);

    // The same as CreateTableEventsFor.
    static std::unique_ptr<TxpTableEvents> CreateFor(QObject *Owner, const QString &TableName, const QString &KeyField,
                                                     const QString &ParamText);
    // The copy's new key, 0 when refused. The INSERT, the exact title and
    // AfterCopy run in one transaction, rolled back on any error.
    int CopyRecord(int Id, bool Exact);
    // The same once the copy was agreed to: asks nothing.
    int CopyAgreed(int Id, bool Exact);
    // The INSERT, the exact title and AfterCopy of CopyRecord inside the
    // caller's transaction (a rules object copying records of another table
    // in its own copy), asking nothing.
    int InsertCopy(int Id, bool Exact);
    // Depth first: the statements of the deepest dependents first, the
    // record's own last. False at the first refusal.
    bool CollectCascade(int Id, QStringList &Statements, TxpDependentList &WhereUsed);
    // The rows of Format(SQL, [Id]) (key, title) as the entry
    // "TableName=KeyField"; the number of rows.
    int AddDependents(int Id, TxpDependentList &Dependents, const QString &TableName, const QString &KeyField,
                      const QString &SQL);
    // The function's text answer refuses (shown as a warning); empty or Null allows.
    bool CheckByServerFunction(const QString &FunctionName, int Id);
    // The table's access section name, else its data-set title, else empty.
    static QString GetTableTitle(const QString &TableName);

    // "\"a\",\"b\"".
    static QString QuotedFieldList(const QStringList &Fields);
    static QString QuotedFieldList(const TCopyFields &Fields);
    // Exprs[i] + " as \"f\"" where given, else "\"f\""; joined by ",".
    static QString CopyFieldList(const QStringList &Fields, const QStringList &Exprs);
    // The expression of the first name matching the field (ignoring case),
    // else the quoted field; joined by ", ".
    static QString FieldListWithOverrides(const QStringList &Fields, const QStringList &Names, const QStringList &Exprs);
    static QStringList FieldNames(const TCopyFields &Fields);

    // --- the recurring shapes of the per-table rules

    // RecordTitle := GetRecordTitle(Id); the query's value 0 (or false)
    // passes, anything else shows Format(Message, [RecordTitle]) and refuses.
    bool CheckUsage(int Id, const QString &Query, const QString &Message);
    // The same for a query that lists the uses as text (empty passes); the
    // list follows the message.
    bool CheckListed(int Id, const QString &Query, const QString &Message);
    // The base question, then MakeCopyName into CopyName (shown as
    // information when it does not fit).
    bool CanCopyUniqueName(int Id, const QString &Table, const QString &Column, const QString &Key);
    // Format(Update, [SqlStringLiteral(CopyName), NewId]) through ExecuteSQL;
    // nothing without a copy name (an exact copy asks no CanCopy).
    void AfterCopyUniqueName(int NewId, const QString &Update);
};

// An SQL text that takes a record key: Head + Id + Tail, or (IsFormat) a
// format text whose integer specifiers ("%d", "%0:d") all take the Id.
struct TKeyedSql
{
    QString Head;
    QString Tail;
    bool IsFormat = false;

    static TKeyedSql Prefix(const QString &Head, const QString &Tail = QString()) { return {Head, Tail, false}; }
    static TKeyedSql Format(const QString &Text) { return {Text, QString(), true}; }
    QString For(int Id) const;
};

// One usage check of a CanDelete: the query and the message (its %s takes
// the record's title).
struct TUsageCheck
{
    TKeyedSql Query;
    QString Message;
};

// One dependents query of a CollectDependents: rows (key, title) of Table.
struct TDependentQuery
{
    QString Table;
    QString KeyField;
    // A format text: its %d takes the Id.
    QString SQL;
};

// The rules of a table written as data: each part empty means the base
// behaviour.
struct TxpTableRules
{
    // The table's fixed key column (GetKeyField); empty: the given one.
    QString KeyField;
    // CanDelete: in order, the first use found refuses.
    QList<TUsageCheck> UsageChecks;
    // Then: queries that list the uses as text (CheckListed).
    QList<TUsageCheck> ListChecks;
    // CanDelete through a server function (after the usage checks).
    QString CheckFunction;
    // Delete statements: a Prefix is followed by ";\r\n".
    QList<TKeyedSql> DeleteBefore;
    QList<TKeyedSql> DeleteAfter;
    // Unique-name copy: the column and the UPDATE (%s name, %d new key).
    QString CopyNameColumn;
    QString CopyNameUpdate;
    // Other statements after a copy, Format with [NewId, OldId].
    QStringList AfterCopySQL;
    // CollectDependents; true whatever was found.
    QList<TDependentQuery> Dependents;
    // GetAccessSection when Section is not empty.
    QString AccessGroup;
    QString AccessSection;
};

// A rules object built from a TxpTableRules.
class TxpRuleTableEvents : public TxpTableEvents
{
public:
    TxpRuleTableEvents(QObject *Owner, const QString &TableName, const QString &KeyField, const QString &TitleField,
                       const QString &ParamText, std::shared_ptr<const TxpTableRules> Rules);

    const TxpTableRules &Rules() const { return *m_rules; }

    QString GetKeyField() const override;
    bool CanDelete(int Id) override;
    QString DeleteSQLBefore(int Id) override;
    QString DeleteSQLAfter(int Id) override;
    bool CanCopy(int Id) override;
    void AfterCopy(int NewId, int OldId) override;
    bool CollectDependents(int Id, TxpDependentList &Dependents) override;
    bool GetAccessSection(QString &Group, QString &Section) override;

    // The statements of a list of delete statements for Id, concatenated.
    static QString DeleteStatements(const QList<TKeyedSql> &Statements, int Id);

private:
    std::shared_ptr<const TxpTableRules> m_rules;
};

// The registered "class" of a table: makes its rules object.
using TxpTableEventsClass = std::function<std::unique_ptr<TxpTableEvents>(
    QObject *Owner, const QString &TableName, const QString &KeyField, const QString &TitleField,
    const QString &ParamText)>;

template <class T> TxpTableEventsClass TableEventsClassOf()
{
    return [](QObject *Owner, const QString &TableName, const QString &KeyField, const QString &TitleField,
              const QString &ParamText) -> std::unique_ptr<TxpTableEvents> {
        return std::make_unique<T>(Owner, TableName, KeyField, TitleField, ParamText);
    };
}

// One registry entry.
class TxpTableEventCollectionItem
{
public:
    TxpTableEventsClass EventsClass;
    QString TableName;
    QString TitleField;
};

// The registry of rules by table name, in first-registration order; names
// compared ignoring case.
class TxpTableEventCollection
{
public:
    int Count() const { return int(m_items.size()); }
    const TxpTableEventCollectionItem &Items(int Index) const { return *m_items.at(size_t(Index)); }
    // -1 when absent.
    int IndexOf(const QString &TableName) const;
    void Register(TxpTableEventsClass EventsClass, const QString &TableName, const QString &TitleField);
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TxpTableEventCollectionItem>> m_items;
};

// The process-wide registry, made on first use.
TxpTableEventCollection &TableEventCollection();

// Registration is explicit (start-up calls the units' register functions).
// A second registration of a name replaces its class and title field.
void RegisterTableEvents(TxpTableEventsClass EventsClass, const QString &TableName, const QString &TitleField);
template <class T> void RegisterTableEvents(const QString &TableName, const QString &TitleField)
{
    RegisterTableEvents(TableEventsClassOf<T>(), TableName, TitleField);
}
// A data-driven rules object for the table.
void RegisterTableRules(const QString &TableName, const QString &TitleField, TxpTableRules Rules);
// The registered rules of the table (first match ignoring case), else a
// plain TxpTableEvents with an empty title field. The caller owns it.
std::unique_ptr<TxpTableEvents> CreateTableEventsFor(QObject *Owner, const QString &TableName, const QString &KeyField,
                                                     const QString &ParamText);

// The data module's SQL operations as rules code uses them; each raises when
// the program has no data module.
namespace xp::tablesql {
TxpDataModule &DataModule();
QVariant Value(const QString &SQL);
QString Text(const QString &SQL);
void Exec(const QString &SQL);
} // namespace xp::tablesql
