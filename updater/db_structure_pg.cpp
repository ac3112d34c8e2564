#include "db_structure_pg.h"

#include "Exception.h"
#include "UtilsUnit.h"

#include <QDomElement>

#include <algorithm>

namespace {

const QString TablePath0 = QStringLiteral("TABLES");
const QString TablePath1 = QStringLiteral("TABLE");

QDomElement findStructureTable(const QDomDocument &Document, const QString &TableName)
{
    return FindXmlNode(Document.documentElement(), {TablePath0, TablePath1}, 0, QStringLiteral("tname"), TableName);
}

QList<QDomElement> structureChildren(const QDomElement &Parent, const QString &Section, const QString &Item)
{
    QList<QDomElement> list;
    CollectXmlNodes(Parent, {Section, Item}, 0, list);
    return list;
}

std::unique_ptr<TDBConstraint_pg> constraintOfElement(const QDomElement &E, TLoggedObject *Owner)
{
    auto c = std::make_unique<TDBConstraint_pg>(E.attribute(QStringLiteral("constraint")), Owner);
    c->ConstraintType = E.attribute(QStringLiteral("type"));
    c->Fields = E.attribute(QStringLiteral("fields"));
    c->References = E.attribute(QStringLiteral("references"));
    c->RefFields = E.attribute(QStringLiteral("id"));
    c->MatchType = E.attribute(QStringLiteral("match"));
    c->OnUpdate = E.attribute(QStringLiteral("update"));
    c->OnDelete = E.attribute(QStringLiteral("delete"));
    c->Deferrable = E.attribute(QStringLiteral("deferrable"));
    c->Initially = E.attribute(QStringLiteral("initially"));
    return c;
}

template <class T>
TStringsObjectPtr ownedObject(std::unique_ptr<T> Object)
{
    return TStringsObjectPtr(Object.release());
}

QString twoDigitPosition(const QString &Position)
{
    return Position.size() == 1 ? u'0' + Position : Position;
}

// Replaces the first occurrence of What, ignoring case.
void replaceFirstIgnoringCase(QString &Text, const QString &What, const QString &With)
{
    const qsizetype at = Text.indexOf(What, 0, Qt::CaseInsensitive);
    if (at >= 0)
        Text.replace(at, What.size(), With);
}

void sortItems(TObjectStrings &List)
{
    std::stable_sort(List.Items.begin(), List.Items.end(),
                     [](const TObjectStrings::Item &a, const TObjectStrings::Item &b) { return a.Text < b.Text; });
}

} // namespace

// --- field -------------------------------------------------------------------------------

QString TDBField_pg::GetDefinition() const
{
    QString definition = QuoteSqlName(Name) + u' ' + FieldType;
    if (Nullable == u"NO")
        definition += QStringLiteral(" NOT NULL");
    if (!DefaultValue.isEmpty() && DefaultValue.left(7) != u"nextval")
        definition += QStringLiteral(" DEFAULT ") + DefaultValue;
    return definition;
}

// --- table -------------------------------------------------------------------------------

TDBTable_pg::TDBTable_pg(const QString &Name, TLoggedObject *Owner)
    : TLoggedObject(Owner, Name), TblFields(std::make_unique<TObjectStrings>()),
      TblIndexes(std::make_unique<TObjectStrings>()), TblConstraints(std::make_unique<TObjectStrings>())
{
}

TDBTable_pg::~TDBTable_pg()
{
    FreeStringsDeep(QStringLiteral("TDBTable_pg.TblFields"), TblFields);
    FreeStringsDeep(QStringLiteral("TDBTable_pg.TblIndexes"), TblIndexes);
    FreeStringsDeep(QStringLiteral("TDBTable_pg.TblConstraints"), TblConstraints);
}

TDBField_pg *TDBTable_pg::Field(int Index) const
{
    return static_cast<TDBField_pg *>(TblFields->Items.at(size_t(Index)).Object.get());
}

TDBConstraint_pg *TDBTable_pg::Constraint(int Index) const
{
    return static_cast<TDBConstraint_pg *>(TblConstraints->Items.at(size_t(Index)).Object.get());
}

TObjectStrings *TDBTable_pg::IndexColumns(int Index) const
{
    return static_cast<TObjectStrings *>(TblIndexes->Items.at(size_t(Index)).Object.get());
}

QString TDBTable_pg::GetFieldDefinition(int Index) const
{
    return Field(Index)->GetDefinition();
}

QString SequenceOfDefault(const QString &DefaultValue)
{
    QString sequence = DefaultValue.mid(9);
    sequence.chop(1);
    const qsizetype quote = sequence.indexOf(u'\'');
    return quote >= 0 ? sequence.left(quote) : sequence;
}

std::unique_ptr<TObjectStrings> TDBTable_pg::GetCreateScript() const
{
    auto script = std::make_unique<TObjectStrings>();
    script->Add(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + QuoteSqlName(TableName));
    script->Add(QStringLiteral("("));
    bool sequences = false;
    const int count = int(TblFields->Items.size());
    for (int i = 0; i < count; ++i) {
        const TDBField_pg *field = Field(i);
        script->Add(QStringLiteral("  ") + field->GetDefinition() + (i + 1 < count ? QStringLiteral(",") : QString()));
        if (field->DefaultValue.left(7) == u"nextval" && (field->FieldType == u"integer" || field->FieldType == u"bigint"))
            sequences = true;
    }
    script->Add(sequences || !TblIndexes->Items.empty() || !TblConstraints->Items.empty() ? QStringLiteral(");")
                                                                                          : QStringLiteral(")"));
    if (sequences)
        for (int i = 0; i < count; ++i) {
            const TDBField_pg *field = Field(i);
            if (!field->DefaultValue.startsWith(QStringLiteral("nextval")))
                continue;
            const QString sequence = SequenceOfDefault(field->DefaultValue);
            script->Add(QStringLiteral("CREATE SEQUENCE IF NOT EXISTS ") + sequence
                        + QStringLiteral(" START WITH 1 INCREMENT BY 1 NO MINVALUE NO MAXVALUE CACHE 1;"));
            script->Add(QStringLiteral("ALTER SEQUENCE IF EXISTS ") + sequence + QStringLiteral(" OWNED BY ")
                        + QuoteSqlName(TableName) + u'.' + QuoteSqlName(field->Name) + u';');
            script->Add(QStringLiteral("ALTER TABLE ONLY ") + QuoteSqlName(TableName) + QStringLiteral(" ALTER COLUMN ")
                        + QuoteSqlName(field->Name) + QStringLiteral(" SET DEFAULT ") + field->DefaultValue + u';');
        }
    for (int i = 0; i < int(TblConstraints->Items.size()); ++i)
        script->Add(GetConstraintScript(i));
    for (int i = 0; i < int(TblIndexes->Items.size()); ++i)
        script->Add(GetIndexScript(i));
    return script;
}

QString TDBTable_pg::GetConstraintScript(int Index) const
{
    const TDBConstraint_pg *c = Constraint(Index);
    const QString body =
        c->ConstraintType == u"CHECK" ? QuoteNameInText(c->Fields, c->CheckField) : QuoteParenNameList(c->Fields);
    const QString table = QuoteSqlName(TableName);
    const QString name = QuoteSqlName(c->Name);
    return QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP CONSTRAINT IF EXISTS ") + name
        + QStringLiteral("; \r\nALTER TABLE ") + table + QStringLiteral(" ADD CONSTRAINT ") + name + u' '
        + c->ConstraintType + QStringLiteral("  ") + body + QStringLiteral(" ; ");
}

QString TDBTable_pg::GetIndexScript(int Index) const
{
    const TObjectStrings *columns = IndexColumns(Index);
    QString script;
    if (!columns->Items.empty())
        script = static_cast<const TDBIndex_pg *>(columns->Items.front().Object.get())->Script;
    if (!script.toUpper().contains(QStringLiteral("IF NOT EXISTS"))) {
        replaceFirstIgnoringCase(script, QStringLiteral("CREATE UNIQUE INDEX "), QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS "));
        replaceFirstIgnoringCase(script, QStringLiteral("CREATE INDEX "), QStringLiteral("CREATE INDEX IF NOT EXISTS "));
    }
    return script + u';';
}

// --- foreign keys ------------------------------------------------------------------------

TDBConstrTab_pg::TDBConstrTab_pg(const QString &Name, TLoggedObject *Owner)
    : TLoggedObject(Owner, Name), TblCOnstraints(std::make_unique<TObjectStrings>())
{
}

TDBConstrTab_pg::~TDBConstrTab_pg()
{
    FreeStringsDeep(QStringLiteral("TDBConstrTab_pg.TblCOnstraints"), TblCOnstraints);
}

TDBConstraint_pg *TDBConstrTab_pg::Constraint(int Index) const
{
    return static_cast<TDBConstraint_pg *>(TblCOnstraints->Items.at(size_t(Index)).Object.get());
}

QString TDBConstrTab_pg::GetForeignKeyScript(int Index) const
{
    const TDBConstraint_pg *c = Constraint(Index);
    const QString table = QuoteSqlName(TableName);
    const QString name = QuoteSqlName(c->Name);
    QString script = QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP CONSTRAINT IF EXISTS ") + name
        + QStringLiteral("; \r\n") + QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD CONSTRAINT ") + name
        + u' ' + c->ConstraintType + u' ' + QuoteParenNameList(c->Fields);
    if (!c->References.isEmpty())
        script += QStringLiteral(" REFERENCES ") + QuoteSqlName(c->References) + u' ' + QuoteParenNameList(c->RefFields)
            + u' ' + c->MatchType + u' ' + c->OnUpdate + u' ' + c->OnDelete + u' ' + c->Deferrable + u' ' + c->Initially;
    return script + u';';
}

std::unique_ptr<TObjectStrings> TDBConstrTab_pg::GetScript() const
{
    auto script = std::make_unique<TObjectStrings>();
    for (int i = 0; i < int(TblCOnstraints->Items.size()); ++i)
        script->Add(GetForeignKeyScript(i));
    return script;
}

// --- readers -----------------------------------------------------------------------------

std::unique_ptr<TDBTable_pg> LoadTableFromXml(const QDomDocument &Document, const QString &TableName)
{
    auto table = std::make_unique<TDBTable_pg>(TableName);
    const QDomElement node = findStructureTable(Document, TableName);
    if (node.isNull())
        return table;
    table->TableName = TableName;
    for (const QDomElement &e : structureChildren(node, QStringLiteral("FIELDS"), QStringLiteral("FIELD"))) {
        auto field = std::make_unique<TDBField_pg>(e.attribute(QStringLiteral("name")), table.get());
        field->FieldType = e.attribute(QStringLiteral("type"));
        field->Nullable = e.attribute(QStringLiteral("null"));
        field->DefaultValue = e.attribute(QStringLiteral("default"));
        const QString name = field->Name;
        table->TblFields->Add(name, ownedObject(std::move(field)));
    }
    for (const QDomElement &e : structureChildren(node, QStringLiteral("CONSTRAINTS"), QStringLiteral("CONSTRAINT"))) {
        if (e.attribute(QStringLiteral("type")) == u"FOREIGN KEY")
            continue;
        auto c = constraintOfElement(e, table.get());
        const QString name = c->Name;
        table->TblConstraints->Add(name, ownedObject(std::move(c)));
    }
    // The columns keyed name + two-digit position, sorted, then grouped by index.
    std::vector<std::pair<QString, TDBIndex_pg *>> scratch;
    std::vector<std::unique_ptr<TDBIndex_pg>> owned;
    for (const QDomElement &e : structureChildren(node, QStringLiteral("INDEXES"), QStringLiteral("INDEX"))) {
        auto index = std::make_unique<TDBIndex_pg>(e.attribute(QStringLiteral("ikey_name")), table.get());
        index->ColumnName = e.attribute(QStringLiteral("icolumn_name"));
        index->NonUnique = e.attribute(QStringLiteral("inon_uniq"));
        index->SeqInIndex = e.attribute(QStringLiteral("iseq_in_index"));
        index->IndexType = e.attribute(QStringLiteral("iindex_type"));
        index->Condition = e.attribute(QStringLiteral("icondition"));
        index->Script = e.attribute(QStringLiteral("iscript"));
        scratch.emplace_back(index->Name + twoDigitPosition(index->SeqInIndex), index.get());
        owned.push_back(std::move(index));
    }
    std::stable_sort(scratch.begin(), scratch.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    TObjectStrings *current = nullptr;
    QString currentName;
    for (const auto &[key, index] : scratch) {
        if (!current || index->Name != currentName) {
            currentName = index->Name;
            auto columns = std::make_unique<TObjectStrings>();
            current = columns.get();
            table->TblIndexes->Add(currentName, ownedObject(std::move(columns)));
        }
        for (auto &o : owned)
            if (o.get() == index)
                current->Add(key, ownedObject(std::move(o)));
    }
    return table;
}

std::unique_ptr<TDBConstrTab_pg> LoadForeignKeysFromXml(const QDomDocument &Document, const QString &TableName)
{
    auto keys = std::make_unique<TDBConstrTab_pg>(TableName);
    const QDomElement node = findStructureTable(Document, TableName);
    if (node.isNull())
        return keys;
    keys->TableName = TableName;
    for (const QDomElement &e : structureChildren(node, QStringLiteral("CONSTRAINTS"), QStringLiteral("CONSTRAINT"))) {
        if (e.attribute(QStringLiteral("type")) != u"FOREIGN KEY")
            continue;
        auto c = constraintOfElement(e, keys.get());
        c->CheckField = e.attribute(QStringLiteral("check_field"));
        const QString name = c->Name;
        keys->TblCOnstraints->Add(name, ownedObject(std::move(c)));
    }
    return keys;
}

std::unique_ptr<TObjectStrings> pg_GetProcedureText(const QDomDocument &Document, int Kind, const QString &Name,
                                                    bool SkipJournal)
{
    QString section;
    QString item;
    QString key;
    switch (Kind) {
    case okViews:
        section = QStringLiteral("VIEWS"), item = QStringLiteral("VIEW"), key = QStringLiteral("vname");
        break;
    case okProcedures:
        section = QStringLiteral("PROCEDURES"), item = QStringLiteral("PROCEDURE"), key = QStringLiteral("pname");
        break;
    case okFunctions:
        section = QStringLiteral("FUNCTIONS"), item = QStringLiteral("FUNCTION"), key = QStringLiteral("fnameplusparamtypes");
        break;
    case okTriggers:
        section = QStringLiteral("TRIGGERS"), item = QStringLiteral("TRIGGER"), key = QStringLiteral("trgname");
        break;
    default:
        throw Exception(QStringLiteral("pg_GetProcedureText ") + Name);
    }
    const QDomElement node = FindXmlNode(Document.documentElement(), {section, item}, 0, key, Name);
    if (node.isNull())
        return nullptr;
    auto header = std::make_unique<TObjectStrings>();
    const auto a = [&node](const char *attr) { return node.attribute(QString::fromLatin1(attr)); };
    switch (Kind) {
    case okViews:
        header->Add(a("vname"));
        break;
    case okProcedures:
        header->Add(a("pname") + QStringLiteral(" (") + a("fparamtypes") + u')');
        break;
    case okFunctions:
        for (const char *attr : {"fname", "fparams", "fparamtypes", "fresult", "fnameplusparamtypes"})
            header->Add(a(attr));
        break;
    default:
        for (const char *attr : {"trgname", "trgtiming", "trgevent", "trgtable", "tfuncname"})
            header->Add(a(attr));
        break;
    }
    auto result = std::make_unique<TObjectStrings>();
    result->Add(QStringLiteral("-- ") + Name, ownedObject(std::move(header)));
    bool inBlock = false;
    bool endSeen = false;
    for (const QDomElement &line : structureChildren(node, QStringLiteral("LINES"), QStringLiteral("LINE"))) {
        const QString sql = line.attribute(QStringLiteral("sql"));
        if (SkipJournal) {
            if (sql.contains(JournalBeginTag))
                inBlock = true;
            if (sql.contains(JournalEndTag))
                endSeen = true;
            if (inBlock) {
                if (endSeen) {
                    inBlock = false;
                    endSeen = false;
                }
                continue;
            }
        }
        result->Add(sql);
    }
    return result;
}

std::unique_ptr<TObjectStrings> ListObjectNames(const QDomDocument &Document, int Kind)
{
    auto names = std::make_unique<TObjectStrings>();
    QString section;
    QString item;
    QString key;
    switch (Kind) {
    case okTables:
    case okConstraints:
        section = QStringLiteral("TABLES"), item = QStringLiteral("TABLE"), key = QStringLiteral("tname");
        break;
    case okViews:
        section = QStringLiteral("VIEWS"), item = QStringLiteral("VIEW"), key = QStringLiteral("vname");
        break;
    case okProcedures:
        section = QStringLiteral("PROCEDURES"), item = QStringLiteral("PROCEDURE"), key = QStringLiteral("pname");
        break;
    case okFunctions:
        section = QStringLiteral("FUNCTIONS"), item = QStringLiteral("FUNCTION"), key = QStringLiteral("fnameplusparamtypes");
        break;
    default:
        return names;
    }
    for (const QDomElement &e : structureChildren(Document.documentElement(), section, item))
        names->Add(e.attribute(key));
    sortItems(*names);
    return names;
}

std::unique_ptr<TObjectStrings> ListTriggers(const QDomDocument &Document)
{
    auto triggers = std::make_unique<TObjectStrings>();
    for (const QDomElement &e : structureChildren(Document.documentElement(), QStringLiteral("TRIGGERS"), QStringLiteral("TRIGGER"))) {
        auto name = std::make_unique<TObjectStrings>();
        name->Add(e.attribute(QStringLiteral("trgname")));
        triggers->Add(e.attribute(QStringLiteral("trgtable")) + u',' + e.attribute(QStringLiteral("tfuncname")) + u','
                          + e.attribute(QStringLiteral("trgevent")) + u',' + e.attribute(QStringLiteral("trgtiming")),
                      ownedObject(std::move(name)));
    }
    sortItems(*triggers);
    return triggers;
}
