/*
 * Decides, for one table at a time, whether a record may be copied or deleted, and builds the SQL
 * for it. Rules are registered by table name, and CreateTableEventsFor turns a registration into a
 * rules object or falls back to the permissive base class. A confirmed copy runs CanCopy, then
 * InsertCopy and AfterCopy in one transaction; CopyName carries the chosen name from the first
 * step to the last, so one object must serve the whole copy. A cascading delete is only planned
 * here: CollectCascade recurses through the rules objects of the dependent tables and gathers
 * statements without running them.
 */
#include "TableEvents.h"

#include "Exception.h"
#include "Format.h"
#include "VarUtils.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QSet>

namespace {

using xp::tablesql::DataModule;
using xp::tablesql::Text;
using xp::tablesql::Value;

QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}


// A zero count or a false EXISTS.
bool isZero(const QVariant &v)
{
    // Null is not zero: in CheckUsage a query that yields no value therefore refuses instead of
    // passing.
    if (xp::varIsEmptyOrNull(v))
        return false;
    if (v.typeId() == QMetaType::Bool)
        return !v.toBool();
    bool ok = false;
    // Text that does not parse as a number leaves ok false and so also counts as "not zero".
    const double d = v.toDouble(&ok);
    return ok && d == 0;
}

// The pattern's own "\", "_" and "%" match only themselves (ESCAPE '\').
QString likeEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // The escape character itself must be escaped too, or a backslash in a name would swallow
        // the character after it. Example: a_b\c becomes a\_b\\c.
        if (c == u'\\' || c == u'_' || c == u'%')
            out += u'\\';
        out += c;
    }
    return out;
}

// Counts code points, not the UTF-16 units of QString::size(): a character outside the basic plane
// is 1 here but 2 there. MakeCopyName compares the result with the column's maximum length.
qsizetype characterCount(const QString &text)
{
    return text.toUcs4().size();
}

// The length is given by hand and has to change together with the text; the underscore and five
// letters make 6.
constexpr QStringView CopySuffix(u"_копия", 6);

} // namespace

// ----- TxpDependentList

int TxpDependentList::IndexOf(const QString &Name) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].Name == Name)
            return int(i);
    return -1;
}

// Does not look for an existing entry: two calls with one name give two entries, and IndexOf then
// finds only the first. Use Merge to collect under one name.
TStringList &TxpDependentList::Add(const QString &Name)
{
    // The list lives behind a unique_ptr, so the returned reference stays valid when later entries
    // make the vector reallocate.
    m_entries.push_back({Name, std::make_unique<TStringList>()});
    return *m_entries.back().Items;
}

void TxpDependentList::Merge(const QString &Name, const TStringList &Items)
{
    const int i = IndexOf(Name);
    TStringList &target = i >= 0 ? *m_entries[size_t(i)].Items : Add(Name);
    // The objects must travel with the strings because they hold the record keys. Items are not
    // compared, so a record reached by two paths is listed twice.
    for (int j = 0; j < Items.Count(); ++j)
        target.AddObject(Items.Strings(j), Items.Objects(j));
}

// ----- TxpTableEvents

TxpTableEvents::TxpTableEvents(QObject *Owner, const QString &TableName, const QString &KeyField,
                               const QString &TitleField, const QString &ParamText)
    : KeyField(KeyField)
    , TitleField(TitleField)
    , TableName(TableName)
    , Owner(Owner)
    , ParamText(ParamText)
{
}

QString TxpTableEvents::GetKeyField() const
{
    return KeyField;
}

void TxpTableEvents::SetKeyField(const QString &Value)
{
    KeyField = Value;
}

QString TxpTableEvents::GetTitleField() const
{
    return TitleField;
}

bool TxpTableEvents::CanDelete(int)
{
    return true;
}

QString TxpTableEvents::DeleteSQLBefore(int)
{
    return QString();
}

QString TxpTableEvents::DeleteSQLAfter(int)
{
    return QString();
}

bool TxpTableEvents::CanCopy(int)
{
    return ConfirmYesNo(QStringLiteral("Создать точную копию записи?"));
}

// The result is matched by position with the column list InsertCopy writes, so an override has to
// return exactly one expression per entry of Fields, in the same order.
QString TxpTableEvents::CopySelectList(int, const TCopyFields &Fields)
{
    const QString title = GetTitleField();
    int position = -1;
    // Without a title field, or when no column has exactly that name, position stays -1 and every
    // column is copied unchanged.
    if (!title.isEmpty())
        for (int i = 0; i < Fields.size(); ++i)
            if (Fields.at(i).Name == title) {
                position = i;
                break;
            }
    QStringList exprs;
    for (int i = 0; i < Fields.size(); ++i) {
        if (i != position) {
            // An empty expression tells CopyFieldList to emit the plain quoted column; it also
            // keeps exprs aligned with Fields.
            exprs.append(QString());
            continue;
        }
        const QString &name = Fields.at(i).Name;
        // The column's length from the catalogue: the dataset's field size
        // says nothing about text columns.
        const int length = GetFieldMaxLength(TableName, name);
        // The prefix takes 6 characters, so a title near the limit would no longer fit its column.
        // With length 10, "Договор" gives "Копия Договор" (13 characters), cut to "Копия Дого".
        // Without a known positive length nothing is cut.
        if (length > 0)
            exprs.append(xp::format(QStringLiteral("left('Копия ' || %s,%d) "), {name, length}));
        else
            exprs.append(SqlStringLiteral(QStringLiteral("Копия ")) + QStringLiteral(" || ") + name);
    }
    return CopyFieldList(FieldNames(Fields), exprs);
}

void TxpTableEvents::AfterCopy(int, int)
{
}

bool TxpTableEvents::CanOpenEditForm(const QString &)
{
    return true;
}

bool TxpTableEvents::CanEdit(int)
{
    return true;
}

void TxpTableEvents::AfterInsert(int)
{
}

void TxpTableEvents::AfterUpdate(int)
{
}

void TxpTableEvents::AfterDelete(int)
{
}

// Text is an output in both outcomes: the free name on true, the message for the user on false.
// Callers must test the result before storing it. The name is not reserved; it is only free at the
// moment of the query.
bool TxpTableEvents::MakeCopyName(const QString &TableName, const QString &FieldName, const QString &KeyField, int Id,
                                  QString &Text)
{
    const int maxLength = GetFieldMaxLength(TableName, FieldName);
    QString base = GetFieldValue(TableName, FieldName, KeyField, Id);
    // Strips an earlier suffix and all that follows it, so copies of copies do not pile up
    // suffixes: "Акт_копия2" is reduced to "Акт" and leads to "Акт_копия3", not
    // "Акт_копия2_копия".
    const qsizetype cut = base.indexOf(CopySuffix);
    if (cut >= 0)
        base = base.left(cut);
    // Every name taken so far; the first free candidate wins, whatever the
    // text order of the rows.
    QSet<QString> taken;
    {
        // Only the final % is a wildcard, as it is added after the escaping. For the base "Акт"
        // the pattern is Акт\_копия%, which finds the bare suffix and every numbered form.
        const std::unique_ptr<TqdmQuery> q = DataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("SELECT %0:s FROM %1:s WHERE %0:s LIKE (%2:s) ESCAPE %3:s"),
                       {FieldName, TableName, SqlStringLiteral(likeEscaped(base + CopySuffix.toString()) + u'%'),
                        SqlStringLiteral(QStringLiteral("\\"))}));
        for (q->First(); !q->Eof(); q->Next())
            taken.insert(q->Fields()[0]->AsString());
    }
    Text = base + CopySuffix.toString();
    // The first candidate has no number. With "Акт_копия" and "Акт_копия1" taken, the loop tries
    // both and stops at "Акт_копия2". It must end, since the set is finite and each number gives a
    // new text.
    for (int i = 1; taken.contains(Text); ++i)
        Text = base + CopySuffix.toString() + QString::number(i);
    // Checked only after the number is added, because the digits count towards the length as well.
    // A length of 0 or less means no limit is known.
    if (maxLength > 0 && characterCount(Text) > maxLength) {
        Text = xp::format(QStringLiteral("Невозможно создать запись %s из-за превышения длины."), {Text});
        return false;
    }
    return true;
}

QString TxpTableEvents::GetFieldValue(const QString &TableName, const QString &FieldName, const QString &KeyField,
                                      int Id)
{
    return Text(
        xp::format(QStringLiteral("SELECT %s FROM %s WHERE %s = %d"), {FieldName, TableName, KeyField, Id}));
}

QString TxpTableEvents::GetRecordTitle(int Id)
{
    if (Id < 1 || TitleField.isEmpty() || TableName.isEmpty() || KeyField.isEmpty())
        return QString();
    // The indexes pick the arguments out of order: title column first, then table, key column and
    // Id.
    return Text(
        xp::format(QStringLiteral("select %2:s from %0:s where %1:s=%3:d"), {TableName, KeyField, TitleField, Id}));
}

bool TxpTableEvents::CollectDependents(int Id, TxpDependentList &)
{
    return CanDelete(Id);
}

// Works in two steps: a table that no section names is open to everybody, and only for a named one
// are the user's roles looked up.
bool TxpTableEvents::HasTableAccess()
{
    const QString table = SqlStringLiteral(TableName);
    if (xp::varIsEmptyOrNull(
            Value(xp::format(QStringLiteral("select 1 from  xp_access_rasdel where tablename=%s"), {table}))))
        return true;
    const qint32 mid = xpApp().GetUserInfo()->Mid;
    // One qualifying section is enough when several name the table. The user needs a role with
    // full access to that section and also to the section its admin_access points to; where the
    // left join finds no such section, ra.xp_key is null and the first condition alone decides.
    return !xp::varIsEmptyOrNull(Value(xp::format(
        QStringLiteral("select 1 from xp_access_rasdel r  left join xp_access_rasdel ra on ra.xp_key=r.admin_access "
                       "where r.tablename=%1:s  and %0:d in (select mid from xp_access a join permission2mid p2m on "
                       "p2m.pmid=a.role where a.rasdel=r.xp_key and a.value='Полный')  and (ra.xp_key is null or %0:d "
                       "in (select mid from xp_access a join permission2mid p2m on p2m.pmid=a.role where "
                       "a.rasdel=ra.xp_key and a.value='Полный')) "),
        {mid, table})));
}

void TxpTableEvents::DeleteOrphans()
{
}

bool TxpTableEvents::GetAccessSection(QString &Group, QString &Section)
{
    // Cleared even though the answer is false, so the caller never sees values left from an
    // earlier call.
    Group.clear();
    Section.clear();
    return false;
}

std::unique_ptr<TxpTableEvents> TxpTableEvents::CreateFor(QObject *Owner, const QString &TableName,
                                                          const QString &KeyField, const QString &ParamText)
{
    return CreateTableEventsFor(Owner, TableName, KeyField, ParamText);
}

int TxpTableEvents::CopyRecord(int Id, bool Exact)
{
    // An exact copy skips CanCopy altogether, so neither the question nor the choice of a unique
    // name takes place.
    if (!Exact && !CanCopy(Id))
        return 0;
    return CopyAgreed(Id, Exact);
}

int TxpTableEvents::CopyAgreed(int Id, bool Exact)
{
    // The copy and everything AfterCopy adds to it stand or fall together.
    TxpTransaction transaction(DataModule());
    const int newId = InsertCopy(Id, Exact);
    // Has to stay the last step: an exception from InsertCopy or from an AfterCopy override leaves
    // before it, and nothing is kept.
    transaction.Commit();
    return newId;
}

// Opens no transaction of its own, so a caller that needs the insert, the title update and
// AfterCopy to be atomic must already hold one.
int TxpTableEvents::InsertCopy(int Id, bool Exact)
{
    TxpDataModule &dm = DataModule();
    const QString key = GetKeyField();
    const QString id = QString::number(Id);
    TCopyFields fields;
    {
        // The source row is read only for its column names; the values are copied on the server by
        // the INSERT. The inner block releases the dataset before that statement runs.
        const std::unique_ptr<TqdmQuery> q =
            dm.CreateDataSetFromSQL(QStringLiteral("SELECT * FROM ") + TableName + QStringLiteral(" WHERE ") + key
                                    + QStringLiteral(" = ") + id + u';');
        for (int i = 0; i < q->FieldCount(); ++i) {
            const TField *f = q->Fields()[i];
            // The key column is left out so that the new row gets its key from the column's
            // default instead of repeating the old one.
            if (f->FieldName().compare(key, Qt::CaseInsensitive) != 0)
                fields.append({f->FieldName(), f->Size()});
        }
    }
    // For table t with key id, column a and Id 5 this reads: INSERT INTO t("a") SELECT "a" FROM t
    // WHERE id = 5 RETURNING id; the new key thus comes back from the same statement.
    const QString insert = QStringLiteral("INSERT INTO ") + TableName + u'(' + QuotedFieldList(fields) + u')'
                           + QStringLiteral("\r\n\tSELECT ") + CopySelectList(Id, fields) + QStringLiteral("\r\n\tFROM ")
                           + TableName + QStringLiteral("\r\n\tWHERE ") + key + QStringLiteral(" = ") + id
                           + QStringLiteral("\r\nRETURNING ") + key + u';';
    const QVariant returned = Value(insert);
    // If the source row does not exist, the SELECT supplies nothing, no row is inserted, and the
    // result is 0.
    const int newId = xp::varIsEmptyOrNull(returned) ? 0 : int(xp::varToInt64(returned));
    const QString title = GetTitleField();
    // CopySelectList is not told about Exact and may have prefixed the title, so the original is
    // written back from the source row s to the new row r. This precedes AfterCopy, which then
    // sees the final title.
    if (Exact && !title.isEmpty())
        dm.ExecuteSQL(xp::format(QStringLiteral("update %0:s r set \"%1:s\"=s.\"%1:s\" from %0:s s where "
                                                "r.\"%2:s\"=%3:d and s.\"%2:s\"=%4:d; "),
                                 {TableName, title, key, newId, Id}));
    AfterCopy(newId, Id);
    return newId;
}

// Nothing is executed here. On false, Statements may already hold the deletes of branches finished
// before the refusal, so the caller must discard it; WhereUsed keeps what was found up to that
// point, to show the user. Dependents must not lead back to a record already on the path, since
// the recursion ends only at records without dependents or at a refusal.
bool TxpTableEvents::CollectCascade(int Id, QStringList &Statements, TxpDependentList &WhereUsed)
{
    if (!HasTableAccess())
        return false;
    TxpDependentList dependents;
    if (!CollectDependents(Id, dependents))
        return false;
    for (int i = 0; i < dependents.Count(); ++i) {
        const TStringList &items = dependents.Items(i);
        // AddDependents makes an entry even when its query finds no rows. Skipping it here means
        // that access to a table with nothing to delete is not demanded.
        if (items.Count() == 0)
            continue;
        QString table;
        QString key;
        // The entry name carries both parts: "docs=id" gives the table docs and the key id.
        SplitPair(dependents.Names(i), u'=', table, key);
        const std::unique_ptr<TxpTableEvents> rules = CreateFor(nullptr, table, key, ParamText);
        // Merged before the access check, so that the entry causing a refusal is already listed
        // above the line that explains it.
        WhereUsed.Merge(dependents.Names(i), items);
        if (!rules->HasTableAccess()) {
            WhereUsed.Add(QStringLiteral("* недостаточно прав доступа"));
            return false;
        }
        // Each item's object is the key of a dependent row. One rules object serves all rows of
        // the entry, and both lists are passed down so that the whole tree ends up in them.
        for (int j = 0; j < items.Count(); ++j)
            if (!rules->CollectCascade(int(xp::objectToInt(items.Objects(j))), Statements, WhereUsed))
                return false;
    }
    // The recursion above has already added the dependents' statements, so rows that refer to this
    // record go first. If record 1 of a has row 5 of b as a dependent, the order is: delete b 5,
    // then a's before-statements, delete a 1, and a's after-statements.
    const QString before = DeleteSQLBefore(Id);
    if (!before.isEmpty())
        Statements.append(before);
    Statements.append(
        xp::format(QStringLiteral("delete from %s where %s=%d; "), {TableName, GetKeyField(), Id}));
    const QString after = DeleteSQLAfter(Id);
    if (!after.isEmpty())
        Statements.append(after);
    return true;
}

int TxpTableEvents::AddDependents(int Id, TxpDependentList &Dependents, const QString &TableName,
                                  const QString &KeyField, const QString &SQL)
{
    // Always a new entry, even if the name is already there, so the returned count covers the rows
    // of this query alone.
    TStringList &items = Dependents.Add(TableName + u'=' + KeyField);
    DataModule().SetItemsFromSQL(&items, xp::format(SQL, {Id}), false, false);
    return items.Count();
}

bool TxpTableEvents::CheckByServerFunction(const QString &FunctionName, int Id)
{
    const QString answer =
        Text(QStringLiteral("SELECT ") + FunctionName + u'(' + QString::number(Id) + QStringLiteral(") AS F;"));
    if (answer.isEmpty())
        return true;
    ShowWarning(answer);
    return false;
}

QString TxpTableEvents::GetTableTitle(const QString &TableName)
{
    // The aggregate min() yields exactly one row: a single name where several sections share the
    // table, and null where none does, which lets coalesce go on to the data-set title.
    return Text(xp::format(QStringLiteral("select coalesce( (select min(name) from xp_access_rasdel where "
                                                   "tablename=%0:s), (select dstranslate from qdm_datasets where "
                                                   "dsname=%0:s)) "),
                                    {SqlStringLiteral(TableName)}));
}

QString TxpTableEvents::QuotedFieldList(const QStringList &Fields)
{
    QStringList parts;
    for (const QString &f : Fields)
        parts.append(quoted(f));
    return parts.join(u',');
}

QString TxpTableEvents::QuotedFieldList(const TCopyFields &Fields)
{
    return QuotedFieldList(FieldNames(Fields));
}

// Exprs may be shorter than Fields; missing and empty expressions both mean the column itself.
// Fields a, b with the expressions "" and x give "a",x as "b".
QString TxpTableEvents::CopyFieldList(const QStringList &Fields, const QStringList &Exprs)
{
    QStringList parts;
    for (int i = 0; i < Fields.size(); ++i) {
        const QString expr = i < Exprs.size() ? Exprs.at(i) : QString();
        parts.append(expr.isEmpty() ? quoted(Fields.at(i)) : expr + QStringLiteral(" as ") + quoted(Fields.at(i)));
    }
    return parts.join(u',');
}

// Unlike CopyFieldList it adds no alias to an expression, so the result suits uses that go by
// position. Fields A, B with the name b and the expression 0 give "A", 0. Names that match no
// field are ignored.
QString TxpTableEvents::FieldListWithOverrides(const QStringList &Fields, const QStringList &Names,
                                               const QStringList &Exprs)
{
    QStringList parts;
    for (const QString &f : Fields) {
        QString part = quoted(f);
        for (int j = 0; j < Names.size() && j < Exprs.size(); ++j)
            if (Names.at(j).compare(f, Qt::CaseInsensitive) == 0) {
                part = Exprs.at(j);
                break;
            }
        parts.append(part);
    }
    return parts.join(QStringLiteral(", "));
}

QStringList TxpTableEvents::FieldNames(const TCopyFields &Fields)
{
    QStringList names;
    names.reserve(Fields.size());
    for (const TCopyField &f : Fields)
        names.append(f.Name);
    return names;
}

bool TxpTableEvents::CheckUsage(int Id, const QString &Query, const QString &Message)
{
    // Read before the check and kept in the member, so the title remains available after the call,
    // whatever the outcome.
    RecordTitle = GetRecordTitle(Id);
    if (isZero(Value(Query)))
        return true;
    ShowWarning(xp::format(Message, {RecordTitle}));
    return false;
}

bool TxpTableEvents::CheckListed(int Id, const QString &Query, const QString &Message)
{
    RecordTitle = GetRecordTitle(Id);
    const QString uses = Text(Query);
    if (uses.isEmpty())
        return true;
    // The list is appended after formatting, so a % inside it is not taken for a format specifier.
    ShowWarning(xp::format(Message, {RecordTitle}) + uses);
    return false;
}

bool TxpTableEvents::CanCopyUniqueName(int Id, const QString &Table, const QString &Column, const QString &Key)
{
    // The qualified call is essential: TxpRuleTableEvents::CanCopy calls this method, so a virtual
    // call would come back here without end.
    if (!TxpTableEvents::CanCopy(Id))
        return false;
    // CopyName is filled either way. On success it waits for AfterCopyUniqueName; on failure it
    // holds the message shown below.
    if (MakeCopyName(Table, Column, Key, Id, CopyName))
        return true;
    ShowInformation(CopyName);
    return false;
}

// Relies on CanCopyUniqueName having run on this same object. The name goes in as the first
// argument, already a quoted SQL literal, so Update must not put quotes around its %s.
void TxpTableEvents::AfterCopyUniqueName(int NewId, const QString &Update)
{
    if (CopyName.isEmpty())
        return;
    DataModule().ExecuteSQL(xp::format(Update, {SqlStringLiteral(CopyName), NewId}));
}

// ----- the data-driven shapes

QString TKeyedSql::For(int Id) const
{
    if (!IsFormat)
        return Head + QString::number(Id) + Tail;
    // A format whose every integer takes the key: "%d ... %0:d".
    QVariantList args;
    // One argument for each percent sign gives every specifier a value, indexed or not. "a=%d or
    // b=%d" with Id 7 gets two arguments and becomes "a=7 or b=7".
    for (int n = Head.count(u'%'); n > 0; --n)
        args.append(Id);
    return xp::format(Head, args);
}

// A null Rules is replaced by an empty rule set, so m_rules is never null and the other methods
// use it without a test.
TxpRuleTableEvents::TxpRuleTableEvents(QObject *Owner, const QString &TableName, const QString &KeyField,
                                       const QString &TitleField, const QString &ParamText,
                                       std::shared_ptr<const TxpTableRules> Rules)
    : TxpTableEvents(Owner, TableName, KeyField, TitleField, ParamText)
    , m_rules(Rules ? std::move(Rules) : std::make_shared<const TxpTableRules>())
{
}

// A key column fixed by the rules wins over the constructor's and also over a later SetKeyField.
QString TxpRuleTableEvents::GetKeyField() const
{
    return m_rules->KeyField.isEmpty() ? TxpTableEvents::GetKeyField() : m_rules->KeyField;
}

// Stops at the first refusal, so the user sees one message, not one per check. The server function
// is asked last, once the listed queries have all passed.
bool TxpRuleTableEvents::CanDelete(int Id)
{
    for (const TUsageCheck &check : m_rules->UsageChecks)
        if (!CheckUsage(Id, check.Query.For(Id), check.Message))
            return false;
    for (const TUsageCheck &check : m_rules->ListChecks)
        if (!CheckListed(Id, check.Query.For(Id), check.Message))
            return false;
    if (!m_rules->CheckFunction.isEmpty())
        return CheckByServerFunction(m_rules->CheckFunction, Id);
    return true;
}

// A format text is added as it stands and must bring its own separators, while a prefix gets one
// here: "delete from x where y=" with Id 7 becomes "delete from x where y=7;\r\n". An empty list
// gives an empty string, which CollectCascade does not add.
QString TxpRuleTableEvents::DeleteStatements(const QList<TKeyedSql> &Statements, int Id)
{
    QString out;
    for (const TKeyedSql &s : Statements) {
        if (s.IsFormat)
            out += s.For(Id);
        else
            out += s.Head + QString::number(Id) + QStringLiteral(";\r\n");
    }
    return out;
}

QString TxpRuleTableEvents::DeleteSQLBefore(int Id)
{
    return DeleteStatements(m_rules->DeleteBefore, Id);
}

QString TxpRuleTableEvents::DeleteSQLAfter(int Id)
{
    return DeleteStatements(m_rules->DeleteAfter, Id);
}

bool TxpRuleTableEvents::CanCopy(int Id)
{
    if (m_rules->CopyNameColumn.isEmpty())
        return TxpTableEvents::CanCopy(Id);
    return CanCopyUniqueName(Id, TableName, m_rules->CopyNameColumn, GetKeyField());
}

void TxpRuleTableEvents::AfterCopy(int NewId, int OldId)
{
    // The column is tested as well because it is what makes CanCopy choose a name; without it
    // there is none to store.
    if (!m_rules->CopyNameColumn.isEmpty() && !m_rules->CopyNameUpdate.isEmpty())
        AfterCopyUniqueName(NewId, m_rules->CopyNameUpdate);
    // These run in list order after the rename, so they can rely on the new name. Index 0 is the
    // new key and index 1 the old: with keys 9 and 5, "%0:d, %1:d" gives "9, 5".
    for (const QString &sql : m_rules->AfterCopySQL)
        DataModule().ExecuteSQL(xp::format(sql, {NewId, OldId}));
}

// When the rules list dependents, CanDelete is not consulted: uses that would refuse a plain
// delete do not stop a cascade. Without them the base version asks CanDelete.
bool TxpRuleTableEvents::CollectDependents(int Id, TxpDependentList &Dependents)
{
    if (m_rules->Dependents.isEmpty())
        return TxpTableEvents::CollectDependents(Id, Dependents);
    for (const TDependentQuery &d : m_rules->Dependents)
        AddDependents(Id, Dependents, d.Table, d.KeyField, d.SQL);
    return true;
}

bool TxpRuleTableEvents::GetAccessSection(QString &Group, QString &Section)
{
    // The section name is the switch: a group without a section counts as nothing set.
    if (m_rules->AccessSection.isEmpty())
        return TxpTableEvents::GetAccessSection(Group, Section);
    Group = m_rules->AccessGroup;
    Section = m_rules->AccessSection;
    return true;
}

// ----- the registry

int TxpTableEventCollection::IndexOf(const QString &TableName) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->TableName.compare(TableName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void TxpTableEventCollection::Register(TxpTableEventsClass EventsClass, const QString &TableName,
                                       const QString &TitleField)
{
    const int i = IndexOf(TableName);
    // Replacing in place keeps the entry's position and the first spelling of its name, and it
    // keeps names unique regardless of case, so IndexOf has at most one match. Rules objects made
    // earlier are unaffected.
    if (i >= 0) {
        m_items[size_t(i)]->EventsClass = std::move(EventsClass);
        m_items[size_t(i)]->TitleField = TitleField;
        return;
    }
    auto item = std::make_unique<TxpTableEventCollectionItem>();
    item->EventsClass = std::move(EventsClass);
    item->TableName = TableName;
    item->TitleField = TitleField;
    m_items.push_back(std::move(item));
}

TxpTableEventCollection &TableEventCollection()
{
    static const std::unique_ptr<TxpTableEventCollection> collection = std::make_unique<TxpTableEventCollection>();
    return *collection;
}

void RegisterTableEvents(TxpTableEventsClass EventsClass, const QString &TableName, const QString &TitleField)
{
    TableEventCollection().Register(std::move(EventsClass), TableName, TitleField);
}

void RegisterTableRules(const QString &TableName, const QString &TitleField, TxpTableRules Rules)
{
    // One immutable rule set is shared by the factory and every object it makes, so an object
    // stays valid after its registration is replaced or cleared. It is shared also because
    // std::function requires a copyable callable.
    auto rules = std::make_shared<const TxpTableRules>(std::move(Rules));
    RegisterTableEvents(
        [rules](QObject *Owner, const QString &Table, const QString &KeyField, const QString &Title,
                const QString &ParamText) -> std::unique_ptr<TxpTableEvents> {
            return std::make_unique<TxpRuleTableEvents>(Owner, Table, KeyField, Title, ParamText, rules);
        },
        TableName, TitleField);
}

std::unique_ptr<TxpTableEvents> CreateTableEventsFor(QObject *Owner, const QString &TableName, const QString &KeyField,
                                                     const QString &ParamText)
{
    const TxpTableEventCollection &registry = TableEventCollection();
    const int i = registry.IndexOf(TableName);
    if (i >= 0) {
        // The object gets the table name as the caller spelled it, but the title field from the
        // registration.
        const TxpTableEventCollectionItem &item = registry.Items(i);
        if (item.EventsClass)
            if (std::unique_ptr<TxpTableEvents> events =
                    item.EventsClass(Owner, TableName, KeyField, item.TitleField, ParamText))
                return events;
    }
    // Reached for an unregistered table, an empty factory or one that returned null. The title
    // field is empty in each case, so copies get no title prefix and GetRecordTitle returns an
    // empty text.
    return std::make_unique<TxpTableEvents>(Owner, TableName, KeyField, QString(), ParamText);
}

namespace xp::tablesql {

TxpDataModule &DataModule()
{
    return dataModule();
}

// Returns a variant, not text, so that callers can tell null from a value and isZero can tell a
// boolean from a number. Text serves titles and messages, where empty simply means nothing to
// show.
QVariant Value(const QString &SQL)
{
    QVariant value;
    DataModule().GetValueFromSQL(value, SQL);
    return value;
}

QString Text(const QString &SQL)
{
    QString text;
    DataModule().GetStringFromSQL(text, SQL);
    return text;
}

void Exec(const QString &SQL)
{
    DataModule().ExecuteSQL(SQL);
}

} // namespace xp::tablesql
