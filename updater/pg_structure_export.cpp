/*
 * Reads the current schema of a PostgreSQL database from its catalogues and writes it into an XML
 * document, as attributes and as lines of SQL script. ExportDatabaseStructure gives an empty
 * document its DATABASE root, runs the section exporters chosen by a bit mask and, given a file
 * name, saves the result. Each exporter appends one group under that root, so the root must exist
 * before an exporter is called on its own. Their main queries run through TPgExportWalk, which
 * reports progress and turns a stop request into an exception, leaving the document with whatever
 * was added until then. Some rows need further queries by name or oid while the main one is still
 * being walked.
 */
#include "pg_structure_export.h"

#include "Exception.h"
#include "UtilsUnit.h"
#include "qdmXMLCommon.h"
#include "qdm_data_components.h"
#include "updater_dm.h"

#include <QFile>
#include <QHash>

#include <memory>

namespace {

const QString ExportCrLf = QStringLiteral("\r\n");

// The current schema: of two namespaces of that name, the newer one.
const QString ExportNamespace =
    QStringLiteral("(SELECT max(oid) FROM pg_namespace WHERE nspname = current_schema())");

// Walks the rows of one main query with the phase line, the progress steps
// and the stop check before each row.
class TPgExportWalk
{
public:
    // The query must already be open, because the constructor reads its row count, logs it after
    // the phase title and moves to the first row. Callers then loop on Next() alone and must not
    // move the query themselves.
    TPgExportWalk(TUpdaterData *Dm, TqdmQuery *Query, const QString &Phase) : m_dm(Dm), m_query(Query)
    {
        m_count = Query->IsEmpty() ? 0 : Query->RecordCount();
        m_dm->Log(Phase + QString::number(m_count), 4);
        m_query->First();
    }
    // Before a row: false at the end; raises on a stop request.
    bool Next()
    {
        // The first call only tests the row that the constructor moved to; later calls step
        // forward first. With zero rows the first call ends at Eof, so a loop that stops at the
        // first false never gets here with a count of zero, which the subtraction below could not
        // handle.
        if (m_started) {
            // Spreads the progress stars evenly whatever the number of rows. With 200 rows the
            // counter goes 80, 160, 240, and the last exceeds 200, so one star is logged and 40 is
            // carried on. With 3 rows the first step alone logs 26 stars and leaves 2. A full walk
            // of n rows adds 80n and, as the comparison is strict, ends with n left in the
            // counter: 79 stars.
            m_counter += 80;
            while (m_counter > m_count) {
                m_counter -= m_count;
                m_dm->Log(QStringLiteral("*"), 8);
            }
            m_query->Next();
        }
        m_started = true;
        if (m_query->Eof())
            return false;
        // Tested after Eof, so a stop request that arrives once the last row is done lets this
        // phase finish; the next walk that has a row raises instead.
        if (m_dm->StopRequested)
            throw Exception(QStringLiteral("Выполнение прервано"));
        return true;
    }
    QString Text(const char *Field) const { return m_query->FieldByName(QString::fromLatin1(Field))->AsString(); }

private:
    // Both pointers are borrowed. The callers declare the query before the walk in the same scope,
    // so the walk is destroyed first.
    TUpdaterData *m_dm;
    TqdmQuery *m_query;
    int m_count = 0;
    int m_counter = 0;
    bool m_started = false;
};

// The same reading as the walk's Text(), for the small queries that are read without a walk. The
// field name is the alias given in the SELECT list.
QString pgFieldText(TqdmQuery *Query, const char *Field)
{
    return Query->FieldByName(QString::fromLatin1(Field))->AsString();
}

// A QDomElement is a handle to a shared node, so children added to the returned value land in
// Document itself. A document without a root gives a null element.
QDomElement exportRoot(QDomDocument &Document)
{
    return Document.documentElement();
}

// "na""me" -> na"me: the catalogue stores names unquoted.
QString unquotePgName(const QString &Name)
{
    // The length test keeps a lone quote character from matching as both the opening and the
    // closing quote; such a name is returned unchanged. Doubled quotes are reduced only after the
    // outer pair is gone, so that pair takes no part in the replacement.
    if (Name.size() >= 2 && Name.startsWith(u'"') && Name.endsWith(u'"'))
        return Name.mid(1, Name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return Name;
}

} // namespace

// --- small readers -----------------------------------------------------------------------

QDomDocument LoadXmlFromString(const QString &Text)
{
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    // A parse failure raises instead of giving back an empty document. The parser's message is put
    // in last, so a percent sign with a digit inside it is not taken for the place of a later
    // argument.
    if (!document.setContent(Text, &message, &line, &column))
        throw Exception(QStringLiteral("Ошибка разбора XML (строка %1, позиция %2): %3").arg(line).arg(column).arg(message));
    return document;
}

// A null element and a missing attribute both give an empty string. The result of a child lookup
// can therefore be passed in untested, but the caller cannot tell the two cases apart.
QString GetXmlAttr(const QDomElement &Element, const QString &Name)
{
    return Element.isNull() ? QString() : Element.attribute(Name);
}

// Counts base tables of the current schema only: a view of the same name does not count, and the
// name must match in case. information_schema shows a login just the tables it has some right to,
// so a table without any such right is reported as absent.
bool TableExists(TUpdaterData *Dm, const QString &TableName)
{
    const QString sql = QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema() "
                                       "AND table_catalog = current_database() AND table_type = 'BASE TABLE' "
                                       "AND table_name = ")
        + SqlStringLiteral(TableName) + u';';
    return Dm->ReadValueFromSQL(sql, 0).toInt() > 0;
}

// Follows the path xp_version.xml, root, Version, Number, where both elements must be direct
// children of their parent. A missing table, row, value or element along the way gives an empty
// string, so a database without version data can still be exported.
QString ReadDatabaseVersion(TUpdaterData *Dm)
{
    // Asked first because a SELECT from a table that does not exist is an error on the server, not
    // an empty result.
    if (!TableExists(Dm, QStringLiteral("xp_version")))
        return QString();
    const auto query = Dm->CreateDataSetFromSQL(QStringLiteral("SELECT xml FROM xp_version;"));
    if (query->IsEmpty())
        return QString();
    query->First();
    TField *field = query->Fields()[0];
    if (field->IsNull())
        return QString();
    // An XML declaration is allowed only at the very start of the text, so leading white space has
    // to go before parsing. Trimming also turns a value of nothing but blanks into the empty case
    // below.
    const QByteArray bytes = field->AsBytes().trimmed();
    if (bytes.isEmpty())
        return QString();
    const QDomDocument document = xp::loadXml(bytes);
    const QDomElement version = document.documentElement().firstChildElement(QStringLiteral("Version"));
    if (version.isNull())
        return QString();
    const QDomElement number = version.firstChildElement(QStringLiteral("Number"));
    return number.isNull() ? QString() : number.text();
}

// Builds the sentence from the first row of xp_version, or gives an empty string when the table or
// the row is missing. Both columns are cast to text in the query, which leaves their formatting to
// the server.
QString ReadReleaseDescription(TUpdaterData *Dm)
{
    if (!TableExists(Dm, QStringLiteral("xp_version")))
        return QString();
    const auto query =
        Dm->CreateDataSetFromSQL(QStringLiteral("SELECT relise::text AS relise, rdate::text AS rdate FROM xp_version;"));
    if (query->IsEmpty())
        return QString();
    query->First();
    return QStringLiteral("Релиз ") + pgFieldText(query.get(), "relise") + QStringLiteral(" от ") + pgFieldText(query.get(), "rdate")
        + u'.';
}

// --- driver ------------------------------------------------------------------------------

void ExportDatabaseStructure(QDomDocument &Document, int Sections, const QString &FileName, TUpdaterData *Dm)
{
    // Only an empty document gets the declaration, the root and the database attributes. One that
    // already has content keeps its root, and the sections are added to it, so an export can be
    // built up over several calls.
    if (Document.firstChild().isNull()) {
        // The declaration has to be appended before the root, since XML allows it nowhere but at
        // the start of the document.
        Document.appendChild(Document.createProcessingInstruction(QStringLiteral("xml"),
                                                                  QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
        QDomElement root = Document.createElement(QStringLiteral("DATABASE"));
        Document.appendChild(root);
        const QString name = Dm->ReadValueFromSQL(QStringLiteral("SELECT current_database() AS db;"), QString()).toString();
        SetXmlAttribute(root, QStringLiteral("DB_Name"), name);
        SetXmlAttribute(root, QStringLiteral("Version"), ReadDatabaseVersion(Dm));
        SetXmlAttribute(root, QStringLiteral("VDescript"), ReadReleaseDescription(Dm));
        SetXmlAttribute(root, QStringLiteral("DB_CHARACTER_SET"),
                        Dm->ReadValueFromSQL(QStringLiteral("SELECT pg_encoding_to_char(encoding) FROM pg_database WHERE datname = ")
                                                 + SqlStringLiteral(name) + u';',
                                             QString())
                            .toString());
    }
    // Sections is a set of bits, and the groups are written in this fixed order whatever bits are
    // combined. An exception from one section skips the later ones and the saving of the file.
    if (Sections & ssTables)
        ExportTablesXml(Document, Dm);
    if (Sections & ssViews)
        ExportViewsXml(Document, Dm);
    if (Sections & ssFunctions)
        ExportFunctionsXml(Document, Dm);
    if (Sections & ssTriggers)
        ExportTriggersXml(Document, Dm);
    // An empty name leaves the result in Document only. The file is opened after the sections are
    // complete, so a stopped or failed export does not truncate a file that is already there.
    if (!FileName.isEmpty()) {
        QFile file(FileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Exception(QStringLiteral("Не удалось записать файл ") + FileName);
        // toByteArray gives UTF-8, which agrees with the encoding named in the declaration above;
        // the argument is the indent of one space per level.
        file.write(Document.toByteArray(1));
    }
}

// --- tables ------------------------------------------------------------------------------

namespace {

// information_schema reports the data type of an array column as plain ARRAY, and only udt_name
// tells the element type. Each pair turns such a name into a type that can be written in SQL. The
// strings are put between apostrophes in the query without escaping, so an entry must not contain
// one.
const char *const PgArrayTypes[][2] = {
    {"_bit", "bit(1)[]"},
    {"_int2", "smallint[]"},
    {"_int4", "integer[]"},
    {"_int8", "bigint[]"},
    {"_date", "date[]"},
    {"_time", "time without time zone[]"},
    {"_timetz", "time with time zone[]"},
    {"_timestamp", "timestamp without time zone[]"},
    {"_timestamptz", "timestamp with time zone[]"},
    {"_bpchar", "character(1)[]"},
    {"_varchar", "character varying[]"},
    {"_float4", "real[]"},
    {"_float8", "double precision[]"},
    {"_bytea", "bytea[]"},
    {"_money", "money[]"},
    {"_text", "text[]"},
    {"_xml", "xml[]"},
    {"_bool", "boolean[]"},
    {"_numeric", "numeric[]"},
};

// Turns the table above into one SQL expression: CASE c.udt_name WHEN '_bit' THEN 'bit(1)[]' and
// so on, up to ELSE 'ARRAY' END. It relies on the alias c, which pgColumnsQuery gives to
// information_schema.columns. An array type without an entry comes out as the bare word ARRAY.
QString pgArrayTypeCase()
{
    QString cases = QStringLiteral("CASE c.udt_name");
    for (const auto &entry : PgArrayTypes)
        cases += QStringLiteral(" WHEN '%1' THEN '%2'").arg(QLatin1String(entry[0]), QLatin1String(entry[1]));
    return cases + QStringLiteral(" ELSE 'ARRAY' END");
}

// Yields one row per column with its type rebuilt as SQL text: precision 10 and scale 2 become
// numeric(10,2), and a varchar of length 20 becomes character varying(20). An integer column id of
// table orders is written as serial when a sequence orders_id_seq exists; its default is then left
// empty, since serial brings its own nextval default. Sorting by ordinal_position keeps the FIELD
// elements in the order of the table's columns.
QString pgColumnsQuery()
{
    return QStringLiteral(
               "SELECT c.table_name AS table_name, c.column_name AS field, "
               "CASE WHEN c.data_type = 'numeric' THEN "
               "  CASE WHEN c.numeric_precision IS NULL THEN 'numeric' "
               "  ELSE 'numeric(' || c.numeric_precision || ',' || c.numeric_scale || ')' END "
               "WHEN c.data_type IN ('bit', 'character', 'character varying') THEN "
               "  CASE WHEN c.character_maximum_length IS NULL THEN c.data_type "
               "  ELSE c.data_type || '(' || c.character_maximum_length || ')' END "
               "WHEN c.data_type = 'integer' AND s.serial THEN 'serial' "
               "WHEN c.data_type = 'bigint' AND s.serial THEN 'bigserial' "
               "WHEN c.data_type = 'ARRAY' THEN %1 "
               "ELSE c.data_type END AS type, "
               "c.is_nullable AS \"null\", "
               "CASE WHEN s.serial THEN '' ELSE coalesce(c.column_default, '') END AS \"default\" "
               "FROM information_schema.columns c "
               "CROSS JOIN LATERAL (SELECT EXISTS (SELECT 1 FROM pg_class q WHERE q.relkind = 'S' AND q.relname = "
               "replace(c.table_name || '_' || c.column_name || '_seq', '__', '_')) AS serial) s "
               "WHERE c.table_schema = current_schema() AND c.table_catalog = current_database() "
               "ORDER BY c.table_name, c.ordinal_position;")
        .arg(pgArrayTypeCase());
}

// Yields one row for each indexed column, not for each index: an index on (a, b) gives two rows
// numbered 1 and 2 that repeat the same key name and script. Subscripts of indkey start at 0,
// hence the pos + 1. Indexes behind primary keys and unique constraints are filtered out by the
// LEFT JOIN with its IS NULL test, because creating the constraint creates the index, and the
// constraints query lists them.
QString pgIndexesQuery()
{
    return QStringLiteral(
               "SELECT t.relname AS table_name, CASE WHEN x.indisunique THEN '0' ELSE '1' END AS non_unique, "
               "i.relname AS key_name, (k.pos + 1)::text AS seq_in_index, a.attname AS column_name, "
               "am.amname AS index_type, coalesce(pg_get_expr(x.indpred, x.indrelid), '') AS condition, "
               "pg_get_indexdef(x.indexrelid) AS script "
               "FROM pg_index x "
               "JOIN pg_class i ON i.oid = x.indexrelid "
               "JOIN pg_class t ON t.oid = x.indrelid AND t.relkind IN ('r', 'p') "
               "JOIN pg_namespace n ON n.oid = t.relnamespace AND n.oid = %1 "
               "JOIN pg_am am ON am.oid = i.relam "
               "CROSS JOIN LATERAL generate_subscripts(x.indkey, 1) AS k(pos) "
               "JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = x.indkey[k.pos] "
               "LEFT JOIN pg_constraint pc ON pc.conindid = x.indexrelid AND pc.conrelid = t.oid "
               "AND pc.contype IN ('p', 'u') "
               "WHERE pc.oid IS NULL "
               "ORDER BY i.relname, k.pos;")
        .arg(ExportNamespace);
}

// For a check, fields holds the expression and check_field the columns it uses; for the other
// kinds fields is the bracketed column list. A foreign key (a, b) to (y, x) shows why the position
// matters: with both lists sorted, a would pair with x. The join to t drops constraints that
// belong to a domain and not to a table. The join to r is a LEFT JOIN because only foreign keys
// have a referenced table; an inner one would lose all the others.
QString pgConstraintsQuery()
{
    // A foreign key's two lists pair by position; the other kinds list their
    // columns alphabetically.
    return QStringLiteral(
               "SELECT t.relname AS table_name, c.conname AS name, "
               "CASE c.contype WHEN 'f' THEN 'FOREIGN KEY' WHEN 'p' THEN 'PRIMARY KEY' WHEN 'c' THEN 'CHECK' "
               "WHEN 'u' THEN 'UNIQUE' WHEN 't' THEN 'TRIGGER' WHEN 'x' THEN 'EXCLUDE' ELSE '' END AS type, "
               "CASE WHEN c.contype = 'c' THEN pg_get_expr(c.conbin, c.conrelid) "
               "WHEN c.contype = 'f' THEN '(' || coalesce((SELECT string_agg(a.attname, ', ' ORDER BY k.ord) "
               "  FROM unnest(c.conkey) WITH ORDINALITY k(attnum, ord) "
               "  JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = k.attnum), '') || ')' "
               "ELSE '(' || coalesce((SELECT string_agg(DISTINCT a.attname, ', ' ORDER BY a.attname) "
               "  FROM pg_attribute a WHERE a.attrelid = c.conrelid AND a.attnum = ANY (c.conkey)), '') || ')' END AS fields, "
               "CASE WHEN c.contype = 'c' THEN coalesce((SELECT string_agg(DISTINCT a.attname, ', ' ORDER BY a.attname) "
               "  FROM pg_attribute a WHERE a.attrelid = c.conrelid AND a.attnum = ANY (c.conkey)), '') "
               "ELSE '' END AS check_field, "
               "coalesce(r.relname, '') AS ref_table, "
               "CASE WHEN c.contype = 'f' THEN '(' || coalesce((SELECT string_agg(a.attname, ', ' ORDER BY k.ord) "
               "  FROM unnest(c.confkey) WITH ORDINALITY k(attnum, ord) "
               "  JOIN pg_attribute a ON a.attrelid = c.confrelid AND a.attnum = k.attnum), '') || ')' "
               "ELSE '' END AS ref_fields, "
               "CASE c.confmatchtype WHEN 'f' THEN 'MATCH FULL' WHEN 'p' THEN 'MATCH PARTIAL' "
               "WHEN 's' THEN 'MATCH SIMPLE' WHEN 'u' THEN 'MATCH SIMPLE' ELSE '' END AS match_type, "
               "CASE c.confupdtype WHEN 'a' THEN 'ON UPDATE NO ACTION' WHEN 'r' THEN 'ON UPDATE RESTRICT' "
               "WHEN 'c' THEN 'ON UPDATE CASCADE' WHEN 'n' THEN 'ON UPDATE SET NULL' "
               "WHEN 'd' THEN 'ON UPDATE SET DEFAULT' ELSE '' END AS on_update, "
               "CASE c.confdeltype WHEN 'a' THEN 'ON DELETE NO ACTION' WHEN 'r' THEN 'ON DELETE RESTRICT' "
               "WHEN 'c' THEN 'ON DELETE CASCADE' WHEN 'n' THEN 'ON DELETE SET NULL' "
               "WHEN 'd' THEN 'ON DELETE SET DEFAULT' ELSE '' END AS on_delete, "
               "CASE WHEN c.contype = 'f' THEN 'DEFERRABLE' ELSE '' END AS is_deferrable, "
               "CASE WHEN c.contype <> 'f' THEN '' WHEN c.condeferred THEN 'INITIALLY DEFERRED' "
               "ELSE 'INITIALLY IMMEDIATE' END AS initially "
               "FROM pg_constraint c "
               "JOIN pg_class t ON t.oid = c.conrelid "
               "JOIN pg_namespace n ON n.oid = t.relnamespace AND n.oid = %1 "
               "LEFT JOIN pg_class r ON r.oid = c.confrelid "
               "ORDER BY t.relname, c.conname;")
        .arg(ExportNamespace);
}

} // namespace

// Works in four passes over the schema instead of several queries per table. The first pass must
// come first: it creates every TABLE with its three groups and remembers them in byName, and the
// passes for columns, indexes and constraints only look tables up there. Tables without indexes or
// constraints therefore still have those groups, empty.
void ExportTablesXml(QDomDocument &Document, TUpdaterData *Dm)
{
    Dm->Log(QStringLiteral("OK"), 7);
    QDomElement tables = AddXmlChild(exportRoot(Document), QStringLiteral("TABLES"));
    struct TTableNodes
    {
        // These are handles to nodes already in the document, so a child added through a copy in
        // the hash, even a const one, appears in the document.
        QDomElement Fields, Indexes, Constraints;
    };
    QHash<QString, TTableNodes> byName; // names compared ignoring case
    {
        // Each pass has its own block, so its query is released before the next one is opened.
        const auto query = Dm->CreateDataSetFromSQL(
            QStringLiteral("SELECT table_name AS t_name FROM information_schema.tables WHERE table_schema = current_schema() "
                           "AND table_catalog = current_database() AND table_type = 'BASE TABLE' ORDER BY table_name;"));
        TPgExportWalk walk(Dm, query.get(), QStringLiteral("Таблицы: "));
        while (walk.Next()) {
            const QString name = walk.Text("t_name");
            QDomElement table = AddXmlChild(tables, QStringLiteral("TABLE"));
            SetXmlAttribute(table, QStringLiteral("tname"), name);
            TTableNodes nodes;
            nodes.Fields = AddXmlChild(table, QStringLiteral("FIELDS"));
            nodes.Indexes = AddXmlChild(table, QStringLiteral("INDEXES"));
            nodes.Constraints = AddXmlChild(table, QStringLiteral("CONSTRAINTS"));
            byName.insert(name.toLower(), nodes);
        }
        // The walk logs 79 stars for a table list with at least one row, and this one brings the
        // phase to 80.
        Dm->Log(QStringLiteral("*"), 7);
    }
    {
        const auto query = Dm->CreateDataSetFromSQL(pgColumnsQuery());
        TPgExportWalk walk(Dm, query.get(), QStringLiteral("Поля: "));
        while (walk.Next()) {
            const auto at = byName.constFind(walk.Text("table_name").toLower());
            // information_schema.columns also describes views, which the first pass did not put
            // into the hash; their columns are skipped here.
            if (at == byName.constEnd())
                continue;
            QDomElement field = AddXmlChild(at->Fields, QStringLiteral("FIELD"));
            SetXmlAttribute(field, QStringLiteral("name"), walk.Text("field"));
            SetXmlAttribute(field, QStringLiteral("type"), walk.Text("type"));
            SetXmlAttribute(field, QStringLiteral("null"), walk.Text("null"));
            SetXmlAttribute(field, QStringLiteral("default"), walk.Text("default"));
        }
        Dm->Log(QStringLiteral("*"), 7);
    }
    {
        const auto query = Dm->CreateDataSetFromSQL(pgIndexesQuery());
        TPgExportWalk walk(Dm, query.get(), QStringLiteral("Индексы: "));
        while (walk.Next()) {
            const auto at = byName.constFind(walk.Text("table_name").toLower());
            // pg_index is not filtered by the login's rights as information_schema is, so an index
            // can belong to a table that the first pass never saw.
            if (at == byName.constEnd())
                continue;
            // One INDEX element per indexed column, as the query returns them. A reader has to
            // group them by ikey_name and order them by iseq_in_index, and must take the repeated
            // iscript once.
            QDomElement index = AddXmlChild(at->Indexes, QStringLiteral("INDEX"));
            SetXmlAttribute(index, QStringLiteral("inon_uniq"), walk.Text("non_unique"));
            SetXmlAttribute(index, QStringLiteral("ikey_name"), walk.Text("key_name"));
            SetXmlAttribute(index, QStringLiteral("iseq_in_index"), walk.Text("seq_in_index"));
            SetXmlAttribute(index, QStringLiteral("icolumn_name"), walk.Text("column_name"));
            SetXmlAttribute(index, QStringLiteral("iindex_type"), walk.Text("index_type"));
            SetXmlAttribute(index, QStringLiteral("icondition"), walk.Text("condition"));
            SetXmlAttribute(index, QStringLiteral("iscript"), walk.Text("script"));
        }
        Dm->Log(QStringLiteral("*"), 7);
    }
    {
        const auto query = Dm->CreateDataSetFromSQL(pgConstraintsQuery());
        TPgExportWalk walk(Dm, query.get(), QStringLiteral("Ограничения: "));
        while (walk.Next()) {
            const auto at = byName.constFind(walk.Text("table_name").toLower());
            // pg_constraint is unfiltered by rights too, so rows of tables left out of the first
            // pass are dropped.
            if (at == byName.constEnd())
                continue;
            QDomElement c = AddXmlChild(at->Constraints, QStringLiteral("CONSTRAINT"));
            SetXmlAttribute(c, QStringLiteral("constraint"), walk.Text("name"));
            SetXmlAttribute(c, QStringLiteral("type"), walk.Text("type"));
            SetXmlAttribute(c, QStringLiteral("fields"), walk.Text("fields"));
            SetXmlAttribute(c, QStringLiteral("check_field"), walk.Text("check_field"));
            // From here on the attributes describe a foreign key. For the other kinds the query
            // returns empty strings, so the attributes are set to an empty value.
            SetXmlAttribute(c, QStringLiteral("references"), walk.Text("ref_table"));
            SetXmlAttribute(c, QStringLiteral("id"), walk.Text("ref_fields"));
            SetXmlAttribute(c, QStringLiteral("match"), walk.Text("match_type"));
            SetXmlAttribute(c, QStringLiteral("update"), walk.Text("on_update"));
            SetXmlAttribute(c, QStringLiteral("delete"), walk.Text("on_delete"));
            SetXmlAttribute(c, QStringLiteral("deferrable"), walk.Text("is_deferrable"));
            SetXmlAttribute(c, QStringLiteral("initially"), walk.Text("initially"));
        }
        Dm->Log(QStringLiteral("*"), 7);
    }
}

// --- views -------------------------------------------------------------------------------

void ExportViewsXml(QDomDocument &Document, TUpdaterData *Dm)
{
    // Takes the names in one query and then each definition in its own. Unlike the table passes,
    // nothing has to be matched through a hash, because the VIEW element is at hand when its text
    // arrives.
    Dm->Log(QStringLiteral("OK"), 7);
    QDomElement views = AddXmlChild(exportRoot(Document), QStringLiteral("VIEWS"));
    const auto query = Dm->CreateDataSetFromSQL(
        QStringLiteral("SELECT table_name AS vname FROM information_schema.views WHERE table_schema = current_schema() "
                       "AND table_catalog = current_database() ORDER BY table_name;"));
    TPgExportWalk walk(Dm, query.get(), QStringLiteral("Представления: "));
    while (walk.Next()) {
        const QString name = walk.Text("vname");
        QDomElement view = AddXmlChild(views, QStringLiteral("VIEW"));
        SetXmlAttribute(view, QStringLiteral("vname"), name);
        // No definition for a view the server hides from this login.
        const auto source = Dm->CreateDataSetFromSQL(
            QStringLiteral("SELECT cast(VIEW_DEFINITION as text) AS viewsrc FROM information_schema.views "
                           "WHERE table_schema = current_schema() AND table_catalog = current_database() "
                           "AND VIEW_DEFINITION IS NOT NULL AND table_name = ")
            + SqlStringLiteral(name) + u';');
        // The VIEW element has already been added, so such a view stays in the document with its
        // name but without LINES. A reader must be ready for that.
        if (source->IsEmpty())
            continue;
        source->First();
        QDomElement lines = AddXmlChild(view, QStringLiteral("LINES"));
        // The server stores only the SELECT, closed by its semicolon, so putting the CREATE line
        // in front makes a complete statement.
        AddXmlTextLines(QStringLiteral("CREATE OR REPLACE VIEW ") + name + QStringLiteral(" AS") + ExportCrLf
                            + pgFieldText(source.get(), "viewsrc"),
                        lines);
    }
}

// --- functions ---------------------------------------------------------------------------

QStringList SplitDefaultExpressions(const QString &Text)
{
    // Splits the text at commas that stand outside quotes and brackets. For 'a,b'::text, f(1, 2),
    // 5 the first comma is inside a literal and the one in f(1, 2) is at depth 1, so the pieces
    // are 'a,b'::text and f(1, 2) and 5.
    QStringList pieces;
    // Without this, blank text would reach the last append and give one empty piece, which a
    // caller would take for an existing default.
    if (Text.trimmed().isEmpty())
        return pieces;
    QString piece;
    int depth = 0;
    // Null while outside a quoted part; otherwise the character that will close it. An apostrophe
    // inside a double-quoted name is therefore plain text, and the other way round.
    QChar quote;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        // Inside quotes everything is copied as it is, so commas and brackets there neither split
        // nor change the depth.
        if (!quote.isNull()) {
            piece += c;
            if (c == quote) {
                // A doubled quote stays inside the literal.
                if (i + 1 < Text.size() && Text.at(i + 1) == quote)
                    piece += Text.at(++i);
                else
                    quote = QChar();
            }
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(' || c == u'[') {
            ++depth;
        } else if ((c == u')' || c == u']') && depth > 0) {
            // The depth test keeps an unmatched closing bracket from taking the count below zero,
            // after which no later comma would be seen at depth 0. Round and square brackets share
            // one counter, which is enough for balanced text such as ARRAY[f(1, 2), 3].
            --depth;
        } else if (c == u',' && depth == 0) {
            pieces << piece.trimmed();
            piece.clear();
            continue;
        }
        piece += c;
    }
    // The last piece has no comma after it, so it is added here. A text without any splitting
    // comma comes back as a list of one.
    pieces << piece.trimmed();
    return pieces;
}

// Builds the input part of a parameter list by pairing names, types and defaults by position.
// DefaultOffset is the index of the first argument that has a default. Names leaves unnamed
// arguments out, so it can hold fewer entries than Types.
QString GetFunctionArguments(TUpdaterData *Dm, qint64 Oid, int DefaultOffset, QString &Names, QString &Types)
{
    Names.clear();
    Types.clear();
    const QString oid = QString::number(Oid);
    // The names of the input arguments: those of modes i, b and v.
    QStringList inputNames;
    {
        // proargmodes is null when all arguments are plain inputs. Unnesting the two arrays
        // together pads the missing one with nulls, which coalesce reads as mode i. If both arrays
        // are null there are no rows, and the arguments are written by type alone.
        const auto query = Dm->CreateDataSetFromSQL(
            QStringLiteral("SELECT coalesce(x.name, '') AS name, coalesce(x.mode, 'i') AS mode "
                           "FROM pg_proc p CROSS JOIN LATERAL unnest(p.proargnames, p.proargmodes) WITH ORDINALITY "
                           "AS x(name, mode, ord) WHERE p.oid = %1 ORDER BY x.ord;")
                .arg(oid));
        if (!query->IsEmpty())
            for (query->First(); !query->Eof(); query->Next()) {
                const QString mode = pgFieldText(query.get(), "mode");
                // Output and TABLE columns are passed over because proargtypes, read next, holds
                // input arguments only. For (a, OUT x, b) the names must be a and b to line up
                // with its two types; keeping x would give b's type to x.
                if (mode == u"i" || mode == u"b" || mode == u"v")
                    inputNames << pgFieldText(query.get(), "name");
            }
    }
    QStringList defaults;
    QStringList types;
    {
        const auto query = Dm->CreateDataSetFromSQL(
            QStringLiteral("SELECT format_type(x.typ, -1) AS typname, coalesce(pg_get_expr(p.proargdefaults, 0), '') AS defaults "
                           "FROM pg_proc p CROSS JOIN LATERAL unnest(p.proargtypes::oid[]) WITH ORDINALITY AS x(typ, ord) "
                           "WHERE p.oid = %1 ORDER BY x.ord;")
                .arg(oid));
        if (!query->IsEmpty())
            for (query->First(); !query->Eof(); query->Next()) {
                types << pgFieldText(query.get(), "typname");
                // Each row carries the same full text of defaults, so it is split once, at the
                // first row where it is not empty.
                if (defaults.isEmpty())
                    defaults = SplitDefaultExpressions(pgFieldText(query.get(), "defaults"));
            }
    }
    QStringList arguments;
    QStringList names;
    for (int k = 0; k < types.size(); ++k) {
        QString argument;
        // Names may run out before the types do, or be empty for single arguments; in both cases
        // only the type is written.
        const QString name = k < inputNames.size() ? inputNames.at(k) : QString();
        if (!name.isEmpty()) {
            argument = name + u' ';
            names << name;
        }
        argument += types.at(k);
        // Only trailing arguments can have defaults, and the list of defaults begins with the
        // first of them. With three arguments and one default the offset is 2, so the pieces are
        // -2, -1 and 0, and only the third argument gets DEFAULT.
        const int piece = k - DefaultOffset;
        if (piece >= 0 && piece < defaults.size())
            argument += QStringLiteral(" DEFAULT ") + defaults.at(piece);
        arguments << argument;
    }
    Names = names.join(QStringLiteral(", "));
    Types = types.join(QStringLiteral(", "));
    return arguments.join(QStringLiteral(", "));
}

// Lists the arguments of one mode: the callers pass o for OUT arguments and t for the columns of a
// TABLE result. It reads proallargtypes, which runs parallel to the modes and names, unlike the
// inputs-only proargtypes. That column is null for a function with inputs alone; no row then
// matches the mode and the result is empty, which is what the callers test.
QString GetFunctionColumnArguments(TUpdaterData *Dm, qint64 Oid, const QString &Mode, QString &Names)
{
    const auto query = Dm->CreateDataSetFromSQL(
        QStringLiteral("SELECT coalesce(x.name, '') AS name, format_type(x.typ, -1) AS typname "
                       "FROM pg_proc p CROSS JOIN LATERAL unnest(p.proallargtypes, p.proargmodes, p.proargnames) "
                       "WITH ORDINALITY AS x(typ, mode, name, ord) WHERE p.oid = %1 AND x.mode = %2 ORDER BY x.ord;")
            .arg(QString::number(Oid), SqlStringLiteral(Mode)));
    QStringList columns;
    QStringList names;
    if (!query->IsEmpty())
        for (query->First(); !query->Eof(); query->Next()) {
            const QString name = pgFieldText(query.get(), "name");
            const QString column = name + u' ' + pgFieldText(query.get(), "typname");
            // OUT arguments join the parameter list and need the keyword, giving OUT total
            // integer; TABLE columns go inside TABLE(...) and are written as total integer.
            columns << (Mode == u"o" ? QStringLiteral("OUT ") + column : column);
            names << name;
        }
    Names = names.join(QStringLiteral(", "));
    return columns.join(u',');
}

// Rebuilds a CREATE OR REPLACE FUNCTION statement from the catalogue's parts and stores it next to
// attributes that identify the function.
void ExportFunctionsXml(QDomDocument &Document, TUpdaterData *Dm)
{
    Dm->Log(QStringLiteral("OK"), 7);
    QDomElement functions = AddXmlChild(exportRoot(Document), QStringLiteral("FUNCTIONS"));
    // Aggregates are left out, as are functions in language c. Trigger functions are skipped too,
    // because ExportTriggersXml writes them into the script of their trigger. Sorting by argument
    // types after the name gives overloads a fixed order between exports.
    const auto query = Dm->CreateDataSetFromSQL(
        QStringLiteral("SELECT p.oid::bigint AS oid, p.proname AS proname, pg_get_userbyid(p.proowner) AS funcowner, "
                       "format_type(p.prorettype, NULL) AS rettype, CASE WHEN p.proretset THEN 1 ELSE 0 END AS return_set, "
                       "l.lanname AS lanname, p.pronargs AS pronargs, p.pronargdefaults AS pronargdefaults, "
                       "p.prosrc AS prosrc, p.procost::text AS procost, "
                       "CASE WHEN p.proisstrict THEN 1 ELSE 0 END AS proisstrict, p.provolatile::text AS provolatile, "
                       "coalesce(p.probin, '') AS probin "
                       "FROM pg_proc p JOIN pg_language l ON l.oid = p.prolang "
                       "WHERE p.pronamespace = %1 "
                       "AND NOT EXISTS (SELECT 1 FROM pg_aggregate g WHERE g.aggfnoid = p.oid) "
                       "AND p.prorettype <> 'trigger'::regtype AND l.lanname <> 'c' "
                       "ORDER BY p.proname, pg_get_function_identity_arguments(p.oid);")
            .arg(ExportNamespace));
    TPgExportWalk walk(Dm, query.get(), QStringLiteral("Функции: "));
    while (walk.Next()) {
        const QString name = walk.Text("proname");
        // An oid is an unsigned 32-bit number and can exceed the signed range, so it is cast to
        // bigint in the query and read as 64 bits.
        const qint64 oid = query->FieldByName(QStringLiteral("oid"))->AsLargeInt();
        QDomElement function = AddXmlChild(functions, QStringLiteral("FUNCTION"));
        SetXmlAttribute(function, QStringLiteral("fname"), name);
        SetXmlAttribute(function, QStringLiteral("fowner"), walk.Text("funcowner"));

        const int count = walk.Text("pronargs").toInt();
        const int withDefaults = walk.Text("pronargdefaults").toInt();
        QString names;
        QString types;
        // Three arguments of which one has a default give the offset 2. Without defaults 0 is
        // passed, which has no effect because the list of defaults is then empty.
        QString arguments = GetFunctionArguments(Dm, oid, withDefaults > 0 ? count - withDefaults : 0, names, types);
        QString outNames;
        const QString outArguments = GetFunctionColumnArguments(Dm, oid, QStringLiteral("o"), outNames);
        // OUT arguments are put after all the inputs, even if they were declared between them: (a,
        // OUT x, b) is written as (a, b, OUT x). Calls are resolved by input types, whose order
        // stays the same. Names and arguments have to be extended together, since both go into
        // QuoteNameListInText below.
        if (!outArguments.isEmpty()) {
            arguments += (arguments.isEmpty() ? QString() : QStringLiteral(", ")) + outArguments;
            names += (names.isEmpty() ? QString() : QStringLiteral(", ")) + outNames;
        }
        const QString rettype = walk.Text("rettype");
        const bool returnsSet = walk.Text("return_set") == u"1";
        SetXmlAttribute(function, QStringLiteral("fparams"), arguments);
        SetXmlAttribute(function, QStringLiteral("fparamtypes"), types);
        SetXmlAttribute(function, QStringLiteral("fresult"), rettype);
        // fname is shared by overloads, so this pair tells them apart: calc with integer and text
        // gives "calc,integer, text". A function without arguments ends in the comma.
        SetXmlAttribute(function, QStringLiteral("fnameplusparamtypes"), name + u',' + types);

        QString sql = QStringLiteral("CREATE OR REPLACE FUNCTION ") + name + u'(' + QuoteNameListInText(names, arguments)
            + u')' + ExportCrLf + QStringLiteral("  RETURNS ") + ExportCrLf;
        // TABLE columns whatever the return type: a table of one column has
        // that column's type, and as SETOF it would lose the column's name.
        QString columnNames;
        const QString columns = GetFunctionColumnArguments(Dm, oid, QStringLiteral("t"), columnNames);
        if (!columns.isEmpty())
            sql += QStringLiteral("TABLE(") + columns + u')';
        else if (rettype != u"record")
            sql += (returnsSet ? QStringLiteral("SETOF ") : QString()) + rettype;
        else
            // OUT arguments with one row return a plain record.
            sql += returnsSet ? QStringLiteral("SETOF record") : QStringLiteral("record");
        sql += QStringLiteral(" AS ") + ExportCrLf;
        const QString probin = walk.Text("probin");
        // A function with a probin gets the form of AS with two strings. The others are enclosed
        // in $BODY$, which lets the source keep its apostrophes without doubling them.
        if (!probin.isEmpty())
            sql += u'\'' + probin + QStringLiteral("', '") + walk.Text("prosrc") + u'\'' + ExportCrLf;
        else
            sql += QStringLiteral("$BODY$") + walk.Text("prosrc") + ExportCrLf + QStringLiteral("$BODY$") + ExportCrLf;
        sql += QStringLiteral("  LANGUAGE ") + walk.Text("lanname");
        const QString volatility = walk.Text("provolatile");
        // provolatile is v, s or i, so the last branch stands for i.
        sql += volatility == u"v" ? QStringLiteral(" VOLATILE")
            : volatility == u"s"  ? QStringLiteral(" STABLE")
                                  : QStringLiteral(" IMMUTABLE");
        sql += walk.Text("proisstrict") == u"1" ? QStringLiteral(" STRICT") + ExportCrLf : ExportCrLf;
        sql += QStringLiteral("  COST ") + walk.Text("procost") + u';';
        AddXmlTextLines(sql, AddXmlChild(function, QStringLiteral("LINES")));
    }
}

// --- triggers ----------------------------------------------------------------------------

QString TriggerFunctionName(const QString &ActionStatement)
{
    // Accepts both wordings servers use: EXECUTE FUNCTION audit_row() and EXECUTE PROCEDURE
    // audit_row() each give audit_row. A quoted name keeps its quotes, which the scripts need and
    // which unquotePgName takes off for the catalogue lookup.
    QString name = ActionStatement;
    name.remove(QStringLiteral("EXECUTE PROCEDURE "));
    name.remove(QStringLiteral("EXECUTE FUNCTION "));
    name.remove(QStringLiteral("()"));
    return name.trimmed();
}

namespace {

// information_schema.triggers has one row per event, so a trigger on insert and update is two
// rows. Grouping by everything else joins them into INSERT OR UPDATE, with the events in
// alphabetical order. TimingColumn is inserted as an identifier in both the SELECT and the GROUP
// BY, without quoting, so it must be a fixed column name.
QString pgTriggersQuery(const QString &TimingColumn)
{
    return QStringLiteral("SELECT trigger_name AS trgname, %1 AS trgtiming, "
                          "string_agg(event_manipulation, ' OR ' ORDER BY event_manipulation) AS trgevent, "
                          "event_object_table AS trgtable, coalesce(action_condition, '') AS tcond, "
                          "action_statement AS tstatement, action_orientation AS torientation "
                          "FROM information_schema.triggers "
                          "WHERE trigger_schema = current_schema() AND trigger_catalog = current_database() "
                          "GROUP BY trigger_name, event_object_table, action_condition, action_statement, "
                          "action_orientation, %1 ORDER BY trigger_name;")
        .arg(TimingColumn);
}

} // namespace

// Writes each trigger together with its function, so that the LINES of one TRIGGER element hold
// both. A function used by several triggers is repeated under each of them.
void ExportTriggersXml(QDomDocument &Document, TUpdaterData *Dm)
{
    Dm->Log(QStringLiteral("OK"), 7);
    QDomElement triggers = AddXmlChild(exportRoot(Document), QStringLiteral("TRIGGERS"));
    std::unique_ptr<TqdmQuery> query;
    try {
        // Older servers name the column condition_timing; this try logs nothing.
        query = OpenQuery(Dm->Connection(), pgTriggersQuery(QStringLiteral("action_timing")));
    } catch (const std::exception &) {
        // Any failure of the first query leads here, not just an unknown column. If the cause was
        // something else, this second query is the one whose error reaches the caller.
        query = Dm->CreateDataSetFromSQL(pgTriggersQuery(QStringLiteral("condition_timing")));
    }
    TPgExportWalk walk(Dm, query.get(), QStringLiteral("Триггеры: "));
    while (walk.Next()) {
        const QString name = walk.Text("trgname");
        const QString timing = walk.Text("trgtiming");
        const QString events = walk.Text("trgevent");
        const QString table = walk.Text("trgtable");
        const QString condition = walk.Text("tcond");
        const QString statement = walk.Text("tstatement");
        const QString function = TriggerFunctionName(statement);
        QDomElement trigger = AddXmlChild(triggers, QStringLiteral("TRIGGER"));
        SetXmlAttribute(trigger, QStringLiteral("trgname"), name);
        SetXmlAttribute(trigger, QStringLiteral("trgtiming"), timing);
        SetXmlAttribute(trigger, QStringLiteral("trgevent"), events);
        SetXmlAttribute(trigger, QStringLiteral("trgtable"), table);
        SetXmlAttribute(trigger, QStringLiteral("tcond"), condition);
        SetXmlAttribute(trigger, QStringLiteral("tfuncname"), function);

        // The attribute and the script use the name as the server printed it, while proname is
        // stored without quotes, so only the lookup uses the unquoted form.
        const auto source = Dm->CreateDataSetFromSQL(
            QStringLiteral("SELECT p.prosrc AS prosrc, l.lanname AS lanname, pg_get_userbyid(p.proowner) AS owner "
                           "FROM pg_proc p JOIN pg_language l ON l.oid = p.prolang "
                           "WHERE p.prorettype = 'trigger'::regtype "
                           "AND NOT EXISTS (SELECT 1 FROM pg_aggregate g WHERE g.aggfnoid = p.oid) "
                           "AND p.proname = %1 AND p.pronamespace = %2 AND l.lanname <> 'c';")
                .arg(SqlStringLiteral(unquotePgName(function)), ExportNamespace));
        // When no matching function is found, for example because it is written in c, the trigger
        // keeps the attributes set above but has no tdefiner and no LINES.
        if (source->IsEmpty())
            continue;
        source->First();
        SetXmlAttribute(trigger, QStringLiteral("tdefiner"), pgFieldText(source.get(), "owner"));
        // The order of the script matters. The old trigger is dropped first, since CREATE TRIGGER
        // fails on a name the table already has, and the function is created before the trigger
        // that names it.
        QStringList lines;
        lines << QStringLiteral("DROP TRIGGER IF EXISTS ") + name + QStringLiteral(" ON ") + table + QStringLiteral(" CASCADE; ")
              << QStringLiteral("DROP FUNCTION IF EXISTS ") + function + QStringLiteral("() CASCADE; ")
              << QStringLiteral("CREATE OR REPLACE FUNCTION ") + function + QStringLiteral("()")
              << QStringLiteral("  RETURNS trigger AS") << QStringLiteral("$BODY$")
              << pgFieldText(source.get(), "prosrc") + QStringLiteral("$BODY$")
              << QStringLiteral("  LANGUAGE ") + pgFieldText(source.get(), "lanname") + QStringLiteral(" VOLATILE")
              << QStringLiteral("  COST 100;") << QStringLiteral("CREATE TRIGGER ") + name + u' '
              << QStringLiteral("  ") + timing + u' ' + events + QStringLiteral("   ON ") + table + u' '
              << QStringLiteral("  FOR EACH ") + walk.Text("torientation") + u' ';
        // A trigger without a condition must have no WHEN at all, as the clause cannot be empty.
        if (!condition.isEmpty())
            lines << QStringLiteral("  WHEN ") + condition;
        // The server's own statement is used whole, so the script keeps the wording, PROCEDURE or
        // FUNCTION, that this server reports.
        lines << QStringLiteral("  ") + statement + u';';
        AddXmlTextLines(lines.join(ExportCrLf), AddXmlChild(trigger, QStringLiteral("LINES")));
    }
}
