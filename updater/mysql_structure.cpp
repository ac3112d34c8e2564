/*
 * Writes the structure of a MySQL schema into an XML document and reads object lists and object
 * texts back from it. Each Export function adds its own section below the root and takes the
 * schema name from GetDBName, so the document needs its root and database name first. Some details
 * of tables are parsed out of the SHOW CREATE TABLE text. Views, routines and triggers are stored
 * as complete CREATE statements in LINES elements, which GetObjectLinesMySql collects again. The
 * readers work on the document alone, and their section, element and attribute names in myKind
 * must match those the exporters write.
 */
#include "mysql_structure.h"

#include "Exception.h"
#include "Format.h"
#include "UtilsUnit.h"
#include "qdm_data_components.h"
#include "updater_dm.h"

#include <QDomElement>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString MyCrLf = QStringLiteral("\r\n");

// A null from FieldByName reads as empty text, so a column that a SHOW statement doesn't deliver
// gives an empty attribute.
QString myText(TqdmQuery *Query, const QString &Field)
{
    TField *f = Query->FieldByName(Field);
    return f ? f->AsString() : QString();
}

// QDom elements are handles to shared nodes, so children added to the returned element land in
// Document itself.
QDomElement myRoot(QDomDocument &Document)
{
    return Document.documentElement();
}

// Lines of a CREATE text: cut at CR and LF, leading blanks skipped, empty lines dropped.
QStringList createTextLines(const QString &Text)
{
    QStringList out;
    // Each CR and each LF cuts, so a CRLF pair leaves an empty piece between them; the check for
    // empty lines below drops it.
    for (const QString &piece : Text.split(QRegularExpression(QStringLiteral("[\r\n]")))) {
        qsizetype i = 0;
        while (i < piece.size() && piece.at(i) == u' ')
            ++i;
        const QString line = piece.mid(i);
        if (!line.isEmpty())
            out << line;
    }
    return out;
}

// SHOW CREATE TABLE gives one row with the name in the first column and the statement in the
// second. No row or a single column gives empty text, in which the parsers below find nothing.
QString showCreateTable(TUpdaterData *Dm, const QString &Schema, const QString &Table)
{
    const auto query = Dm->CreateDataSetFromSQL(QStringLiteral("SHOW CREATE TABLE ") + MySqlName(Schema) + u'.' + MySqlName(Table));
    if (query->IsEmpty())
        return QString();
    query->First();
    return query->Fields().Count() > 1 ? query->Fields()[1]->AsString() : QString();
}

// The callback can veto the export: when it returns false, the exception ends the whole section,
// not just this object. It is asked when one is set and the body passes LooksLikeUtf8.
void checkStructure(const TStructureCheck &Check, const QString &Description, const QString &Body)
{
    if (Check && LooksLikeUtf8(Body) && !Check(Description, Body))
        throw Exception(QStringLiteral("Функция проверки структуры преврала обработку"));
}

// Where a kind of object sits in the document: Section below the root, Item inside it, and Key,
// the attribute of Item that holds the object's name.
struct TMyKind
{
    QString Section, Item, Key;
};

// Kinds run from 0 for tables to 4 for triggers. For other numbers the result is false and K stays
// unset, so callers must test the result before they use K.
bool myKind(int Kind, TMyKind &K)
{
    switch (Kind) {
    case 0: K = {QStringLiteral("TABLES"), QStringLiteral("TABLE"), QStringLiteral("tname")}; return true;
    case 1: K = {QStringLiteral("VIEWS"), QStringLiteral("VIEW"), QStringLiteral("vname")}; return true;
    case 2: K = {QStringLiteral("PROCEDURES"), QStringLiteral("PROCEDURE"), QStringLiteral("pname")}; return true;
    case 3: K = {QStringLiteral("FUNCTIONS"), QStringLiteral("FUNCTION"), QStringLiteral("fname")}; return true;
    case 4: K = {QStringLiteral("TRIGGERS"), QStringLiteral("TRIGGER"), QStringLiteral("trgname")}; return true;
    default: return false;
    }
}

// Whole items are moved, so an attached Object stays with its text. The order is by character
// code, which puts "10" before "9"; equal texts keep the order in which they were added.
void sortMyItems(TObjectStrings &List)
{
    std::stable_sort(List.Items.begin(), List.Items.end(),
                     [](const TObjectStrings::Item &a, const TObjectStrings::Item &b) { return a.Text < b.Text; });
}

} // namespace

// A quote inside the name is doubled: a"b becomes "a""b". MySQL takes double quotes as name quotes
// just in ANSI_QUOTES mode, so the session must have it set; SHOW CREATE TABLE then quotes its
// names the same way, which the parsers below rely on.
QString MySqlName(const QString &Name)
{
    QString inner = Name;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

// MySQL collation names begin with their character set: utf8_general_ci gives utf8. A name without
// an underscore, such as binary, is its own character set.
QString MySqlCharacterSet(const QString &Collation)
{
    const qsizetype bar = Collation.indexOf(u'_');
    return bar < 0 ? Collation : Collation.left(bar);
}

// Sums one bit per action. ON DELETE gives 1 for CASCADE, 2 for SET NULL, 16 for NO ACTION; ON
// UPDATE gives 4, 8 and 32 in the same order. ON DELETE CASCADE ON UPDATE SET NULL is thus 1 + 8 =
// 9. RESTRICT or a missing clause adds nothing, so 0 can mean this as well as a constraint that
// isn't in the text.
qint32 ConstraintActionsOfCreateText(const QString &CreateText, const QString &Constraint)
{
    // The closing quote is part of the searched head, so "fk1" doesn't match the line of "fk10".
    const QString head = QStringLiteral("CONSTRAINT ") + MySqlName(Constraint);
    for (const QString &line : createTextLines(CreateText)) {
        if (!line.startsWith(head))
            continue;
        qint32 flags = 0;
        // Returns all of the line after the keyword, not a single word, which is why the tests
        // below use startsWith.
        const auto word = [&line](const QString &After) {
            const qsizetype at = line.indexOf(After);
            return at < 0 ? QString() : line.mid(at + After.size());
        };
        const QString onDelete = word(QStringLiteral("ON DELETE "));
        const QString onUpdate = word(QStringLiteral("ON UPDATE "));
        if (onDelete.startsWith(QStringLiteral("CASCADE")))
            flags += 1;
        else if (onDelete.startsWith(QStringLiteral("SET NULL")))
            flags += 2;
        else if (onDelete.startsWith(QStringLiteral("NO ACTION")))
            flags += 16;
        if (onUpdate.startsWith(QStringLiteral("CASCADE")))
            flags += 4;
        else if (onUpdate.startsWith(QStringLiteral("SET NULL")))
            flags += 8;
        else if (onUpdate.startsWith(QStringLiteral("NO ACTION")))
            flags += 32;
        return flags;
    }
    return 0;
}

// Column lines begin with the quoted name, while key and constraint lines begin with a keyword, so
// the head finds just the column. For "ts" timestamp NOT NULL ON UPDATE CURRENT_TIMESTAMP, the
// result is ON UPDATE CURRENT_TIMESTAMP, in the letter case of the text and without the comma that
// ends the line.
QString ColumnOnUpdateOfCreateText(const QString &CreateText, const QString &Column)
{
    const QString head = MySqlName(Column);
    for (const QString &line : createTextLines(CreateText)) {
        if (!line.startsWith(head))
            continue;
        const qsizetype at = line.indexOf(QStringLiteral("on update"), 0, Qt::CaseInsensitive);
        if (at < 0)
            return QString();
        QString rest = line.mid(at);
        if (rest.endsWith(u','))
            rest.chop(1);
        return rest;
    }
    return QString();
}

// The server returns a view's definition as one long line; this puts the main keywords on lines of
// their own and adds a new CREATE head.
QString MySqlViewText(const QString &Name, const QString &Definition, const QString &Schema)
{
    QString text = Definition;
    // Each keyword gets its own pass over the result of the previous one. The blanks on both sides
    // are part of the match, so a select at the very start of the text stays where it is.
    for (const char *keyword : {" SELECT ", " FROM ", " WHERE ", " GROUP BY ", " ORDER BY "}) {
        const QString k = QString::fromLatin1(keyword);
        QString out;
        qsizetype from = 0;
        for (qsizetype at = text.indexOf(k, 0, Qt::CaseInsensitive); at >= 0; at = text.indexOf(k, from, Qt::CaseInsensitive)) {
            // The keyword is copied from the text, which keeps its letter case, and its two blanks
            // give way to line ends. For " FROM " the size is 6, so 4 characters from at + 1 are
            // taken: "a from t" becomes a, from and t on three lines.
            out += text.mid(from, at - from) + MyCrLf + text.mid(at + 1, k.size() - 2) + MyCrLf;
            from = at + k.size();
        }
        text = out + text.mid(from);
    }
    // Without the schema prefix the view refers to whichever database it is created in; names from
    // other schemas keep theirs.
    text.remove(MySqlName(Schema) + u'.');
    return QStringLiteral("CREATE ALGORITHM=UNDEFINED SQL SECURITY INVOKER VIEW ") + Name + QStringLiteral(" AS") + MyCrLf + text;
}

// Puts each parameter on its own line: "in a int, out b int" gives a line end, "in a int,", a line
// end and "out b int". The text begins with a line end because the caller puts it right after the
// opening bracket.
QString MySqlProcedureParams(const QString &ParamList)
{
    if (ParamList.isEmpty())
        return QString();
    QString text;
    for (QString piece : SplitToList(ParamList, QStringLiteral(","))) {
        // A parameter that was written over several lines is joined into one.
        piece.remove(u'\r');
        piece.remove(u'\n');
        text += MyCrLf + piece.trimmed() + u',';
    }
    // Takes off the comma after the last parameter.
    text.chop(1);
    return text;
}

// --- export ------------------------------------------------------------------------------

qint32 GetConstraintActions(TUpdaterData *Dm, const QString &Schema, const QString &Table, const QString &Constraint)
{
    // Each call runs its own SHOW CREATE TABLE, so the cost grows with the number of calls and not
    // of tables.
    return ConstraintActionsOfCreateText(showCreateTable(Dm, Schema, Table), Constraint);
}

QString GetColumnOnUpdate(TUpdaterData *Dm, const QString &Schema, const QString &Table, const QString &Column)
{
    return ColumnOnUpdateOfCreateText(showCreateTable(Dm, Schema, Table), Column);
}

bool TableExistsMySql(TUpdaterData *Dm, const QString &Schema, const QString &Table)
{
    // SHOW FULL TABLES names its first column after the schema, for instance Tables_in_shop, so
    // that name is built and quoted as an identifier, while the table is compared as a string. The
    // BASE TABLE condition keeps a view of the same name from counting as a table.
    const auto query = Dm->CreateDataSetFromSQL(QStringLiteral("SHOW FULL TABLES FROM ") + MySqlName(Schema)
                                                + QStringLiteral(" WHERE Table_type = 'BASE TABLE' AND ")
                                                + MySqlName(QStringLiteral("Tables_in_") + Schema) + QStringLiteral(" = ")
                                                + SqlStringLiteral(Table));
    return !query->IsEmpty();
}

// Goes through the tables one by one and fills the table's attributes, FIELDS, INDEXES and
// CONSTRAINTS in turn. Each step wraps its exception with the name of the step, and the outer
// handler adds the name of the whole task. Elements added before a failure stay in the document.
void ExportTablesMySql(QDomDocument &Document, TUpdaterData *Dm)
{
    try {
        Dm->Log(QStringLiteral("Заполнение XML  структурой таблиц"), 4);
        QDomElement tables = AddXmlChild(myRoot(Document), QStringLiteral("TABLES"));
        const QString schema = GetDBName(Document);
        const QString s = SqlStringLiteral(schema);
        // Views are left out as well as MEMORY tables: ENGINE is NULL for a view, and NULL <>
        // 'MEMORY' is not true in SQL.
        const auto list = Dm->CreateDataSetFromSQL(QStringLiteral("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE ENGINE <> 'MEMORY' "
                                                                  "AND TABLE_SCHEMA = ") + s);
        int count = 0;
        if (!list->IsEmpty())
            for (list->First(); !list->Eof(); list->Next()) {
                ++count;
                const QString name = list->Fields()[0]->AsString();
                const QString t = SqlStringLiteral(name);
                QDomElement table = AddXmlChild(tables, QStringLiteral("TABLE"));
                SetXmlAttribute(table, QStringLiteral("tname"), name);
                // Declared outside the try blocks because the constraints step needs it again. It
                // stays empty when the table's row isn't found, and no ctype is written then.
                QString engine;
                try {
                    const auto q = Dm->CreateDataSetFromSQL(QStringLiteral("SELECT ENGINE, TABLE_COLLATION FROM INFORMATION_SCHEMA.TABLES "
                                                                           "WHERE TABLE_SCHEMA = ") + s + QStringLiteral(" AND TABLE_NAME = ") + t);
                    if (!q->IsEmpty()) {
                        q->First();
                        engine = q->Fields()[0]->AsString();
                        const QString collation = q->Fields()[1]->AsString();
                        SetXmlAttribute(table, QStringLiteral("ENGINE"), engine);
                        SetXmlAttribute(table, QStringLiteral("CHARACTER_SET"), MySqlCharacterSet(collation));
                        SetXmlAttribute(table, QStringLiteral("TABLE_COLLATION"), collation);
                    }
                } catch (const std::exception &e) {
                    throw TqdmException(e, QStringLiteral("определение кодировки таблицы"));
                }
                try {
                    QDomElement fields = AddXmlChild(table, QStringLiteral("FIELDS"));
                    // DEFAULT_NULL is selected beside the default because an empty string and a
                    // missing default can look the same once read as text.
                    const auto q = Dm->CreateDataSetFromSQL(
                        QStringLiteral("SELECT COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, COLUMN_KEY, CAST(COLUMN_DEFAULT AS CHAR(255)) AS COLUMN_DEFAULT, "
                                       "COLUMN_DEFAULT IS NULL AS DEFAULT_NULL, EXTRA FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = ")
                        + s + QStringLiteral(" AND TABLE_NAME = ") + t + QStringLiteral(" ORDER BY ORDINAL_POSITION"));
                    if (!q->IsEmpty())
                        for (q->First(); !q->Eof(); q->Next()) {
                            QDomElement f = AddXmlChild(fields, QStringLiteral("FIELD"));
                            const QString column = myText(q.get(), QStringLiteral("COLUMN_NAME"));
                            const QString type = myText(q.get(), QStringLiteral("COLUMN_TYPE"));
                            QString def = myText(q.get(), QStringLiteral("COLUMN_DEFAULT"));
                            // An empty-string default of a char or varchar column gets a marker of
                            // its own. For varchar(10) DEFAULT '' the flag is 0 and "Null Str" is
                            // stored; without a default the flag is 1 and the attribute stays
                            // empty.
                            if (def.isEmpty() && myText(q.get(), QStringLiteral("DEFAULT_NULL")) == u"0"
                                && type.contains(QStringLiteral("char"), Qt::CaseInsensitive))
                                def = QStringLiteral("Null Str");
                            QString extra = myText(q.get(), QStringLiteral("EXTRA"));
                            // When EXTRA says nothing about a timestamp column, its ON UPDATE
                            // clause is looked up in the CREATE text. The type must be exactly
                            // timestamp, so timestamp(6) isn't looked up.
                            if (type.compare(QStringLiteral("timestamp"), Qt::CaseInsensitive) == 0 && extra.isEmpty()) {
                                extra = GetColumnOnUpdate(Dm, schema, name, column);
                                const qsizetype at = extra.indexOf(QStringLiteral("ON UPDATE "), 0, Qt::CaseInsensitive);
                                // Just the 10 characters of the keyword and its blank are put in
                                // lower case: ON UPDATE CURRENT_TIMESTAMP becomes on update
                                // CURRENT_TIMESTAMP.
                                if (at >= 0)
                                    extra.replace(at, 10, QStringLiteral("on update "));
                            }
                            SetXmlAttribute(f, QStringLiteral("name"), column);
                            SetXmlAttribute(f, QStringLiteral("type"), type);
                            SetXmlAttribute(f, QStringLiteral("null"), myText(q.get(), QStringLiteral("IS_NULLABLE")));
                            SetXmlAttribute(f, QStringLiteral("key"), myText(q.get(), QStringLiteral("COLUMN_KEY")));
                            SetXmlAttribute(f, QStringLiteral("default"), def);
                            SetXmlAttribute(f, QStringLiteral("extra"), extra);
                        }
                } catch (const std::exception &e) {
                    throw TqdmException(e, QStringLiteral("Поля таблицы"));
                }
                try {
                    QDomElement indexes = AddXmlChild(table, QStringLiteral("INDEXES"));
                    const auto q = Dm->CreateDataSetFromSQL(QStringLiteral("SHOW INDEX FROM ") + MySqlName(schema) + u'.' + MySqlName(name));
                    // Pairs of XML attribute and SHOW INDEX column. The server returns a row per
                    // indexed column, so an index on two columns gives two INDEX elements with the
                    // same ikey_name and iseq_in_index 1 and 2.
                    static const char *const map[][2] = {{"inon_uniq", "Non_unique"},   {"ikey_name", "Key_name"},
                                                         {"iseq_in_index", "Seq_in_index"}, {"icolumn_name", "Column_name"},
                                                         {"icollation", "Collation"},   {"icardinality", "Cardinality"},
                                                         {"isub_part", "Sub_part"},     {"ipacked", "Packed"},
                                                         {"inull", "Null"},             {"iindex_type", "Index_type"},
                                                         {"icomment", "Comment"}};
                    if (!q->IsEmpty())
                        for (q->First(); !q->Eof(); q->Next()) {
                            QDomElement i = AddXmlChild(indexes, QStringLiteral("INDEX"));
                            for (const auto &m : map)
                                SetXmlAttribute(i, QString::fromLatin1(m[0]), myText(q.get(), QString::fromLatin1(m[1])));
                        }
                } catch (const std::exception &e) {
                    throw TqdmException(e, QStringLiteral("Индексы"));
                }
                try {
                    QDomElement constraints = AddXmlChild(table, QStringLiteral("CONSTRAINTS"));
                    // The names are read first so that a constraint over several columns becomes
                    // one CONSTRAINT element with a C_FIELD per column. KEY_COLUMN_USAGE lists
                    // primary, unique and foreign keys alike.
                    const auto names = Dm->CreateDataSetFromSQL(QStringLiteral("SELECT DISTINCT CONSTRAINT_NAME FROM information_schema.KEY_COLUMN_USAGE "
                                                                               "WHERE CONSTRAINT_SCHEMA = ") + s + QStringLiteral(" AND TABLE_NAME = ") + t);
                    if (!names->IsEmpty())
                        for (names->First(); !names->Eof(); names->Next()) {
                            const QString cname = names->Fields()[0]->AsString();
                            QDomElement c = AddXmlChild(constraints, QStringLiteral("CONSTRAINT"));
                            SetXmlAttribute(c, QStringLiteral("cname"), cname);
                            QDomElement cfields = AddXmlChild(c, QStringLiteral("C_FIELDS"));
                            const auto q = Dm->CreateDataSetFromSQL(
                                QStringLiteral("SELECT COLUMN_NAME, ORDINAL_POSITION, POSITION_IN_UNIQUE_CONSTRAINT, REFERENCED_TABLE_SCHEMA, "
                                               "REFERENCED_TABLE_NAME, REFERENCED_COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE "
                                               "CONSTRAINT_SCHEMA = ") + s + QStringLiteral(" AND TABLE_NAME = ") + t
                                + QStringLiteral(" AND CONSTRAINT_NAME = ") + SqlStringLiteral(cname) + QStringLiteral(" ORDER BY ORDINAL_POSITION"));
                            if (!q->IsEmpty())
                                for (q->First(); !q->Eof(); q->Next()) {
                                    QDomElement cf = AddXmlChild(cfields, QStringLiteral("C_FIELD"));
                                    SetXmlAttribute(cf, QStringLiteral("ccolumn_name"), myText(q.get(), QStringLiteral("COLUMN_NAME")));
                                    SetXmlAttribute(cf, QStringLiteral("cordinal_position"), myText(q.get(), QStringLiteral("ORDINAL_POSITION")));
                                    SetXmlAttribute(cf, QStringLiteral("cposition_in_unique_constraint"),
                                                    myText(q.get(), QStringLiteral("POSITION_IN_UNIQUE_CONSTRAINT")));
                                    const QString refSchema = myText(q.get(), QStringLiteral("REFERENCED_TABLE_SCHEMA"));
                                    // A reference within the exported schema is stored with an
                                    // empty schema, so the document doesn't tie it to this
                                    // database's name; a reference to another schema keeps the
                                    // name.
                                    SetXmlAttribute(cf, QStringLiteral("creferenced_table_schema"), refSchema == schema ? QString() : refSchema);
                                    SetXmlAttribute(cf, QStringLiteral("creferenced_table_name"), myText(q.get(), QStringLiteral("REFERENCED_TABLE_NAME")));
                                    SetXmlAttribute(cf, QStringLiteral("creferenced_column_name"), myText(q.get(), QStringLiteral("REFERENCED_COLUMN_NAME")));
                                    // The three columns are NULL for primary and unique keys, so
                                    // this picks out the foreign keys.
                                    const bool referenced = !q->FieldByName(QStringLiteral("REFERENCED_TABLE_SCHEMA"))->IsNull()
                                        && !q->FieldByName(QStringLiteral("REFERENCED_TABLE_NAME"))->IsNull()
                                        && !q->FieldByName(QStringLiteral("REFERENCED_COLUMN_NAME"))->IsNull();
                                    // The actions are read for InnoDB tables, and ctype is missing
                                    // elsewhere. The lookup runs per column, so both columns of a
                                    // two-column key carry the same number.
                                    if (referenced && engine.compare(QStringLiteral("InnoDB"), Qt::CaseInsensitive) == 0)
                                        SetXmlAttribute(cf, QStringLiteral("ctype"), QString::number(GetConstraintActions(Dm, schema, name, cname)));
                                }
                        }
                } catch (const std::exception &e) {
                    throw TqdmException(e, QStringLiteral("Ограничения"));
                }
            }
        Dm->Log(QStringLiteral("Количество таблиц = ") + QString::number(count), 4);
    } catch (const std::exception &e) {
        throw TqdmException(e, QStringLiteral("Формирование скрипта обновления таблиц"));
    }
}

void ExportViewsMySql(QDomDocument &Document, TUpdaterData *Dm)
{
    Dm->Log(QStringLiteral("Заполнение XML  структурой представлений"), 4);
    QDomElement views = AddXmlChild(myRoot(Document), QStringLiteral("VIEWS"));
    const QString schema = GetDBName(Document);
    const auto list = Dm->CreateDataSetFromSQL(QStringLiteral("SHOW FULL TABLES FROM ") + MySqlName(schema)
                                               + QStringLiteral(" WHERE Table_type = 'VIEW'"));
    int count = 0;
    if (!list->IsEmpty())
        for (list->First(); !list->Eof(); list->Next()) {
            ++count;
            // The column's name includes the schema, as in TableExistsMySql.
            const QString name = myText(list.get(), QStringLiteral("Tables_in_") + schema);
            QDomElement view = AddXmlChild(views, QStringLiteral("VIEW"));
            SetXmlAttribute(view, QStringLiteral("vname"), name);
            const auto q = Dm->CreateDataSetFromSQL(QStringLiteral("SELECT VIEW_DEFINITION FROM INFORMATION_SCHEMA.VIEWS WHERE TABLE_SCHEMA = ")
                                                    + SqlStringLiteral(schema) + QStringLiteral(" AND TABLE_NAME = ") + SqlStringLiteral(name));
            // Stays empty when no row comes back; the stored text is then just the CREATE head.
            QString definition;
            if (!q->IsEmpty()) {
                q->First();
                definition = q->Fields()[0]->AsString();
            }
            AddXmlTextLines(MySqlViewText(name, definition, schema), AddXmlChild(view, QStringLiteral("LINES")));
        }
    Dm->Log(QStringLiteral("Количество представлений = ") + QString::number(count), 4);
}

namespace {

// Serves functions and procedures, which differ in section, attribute prefix and the form of the
// parameter list. It reads mysql.proc, so it needs a server that keeps its routines there and a
// login that may read that table.
void exportRoutinesMySql(QDomDocument &Document, const TStructureCheck &Check, TUpdaterData *Dm, bool Functions)
{
    Dm->Log(Functions ? QStringLiteral("Заполнение XML  структурой функций") : QStringLiteral("Заполнение XML  структурой процедур"), 4);
    QDomElement section = AddXmlChild(myRoot(Document), Functions ? QStringLiteral("FUNCTIONS") : QStringLiteral("PROCEDURES"));
    const QString schema = GetDBName(Document);
    const auto q = Dm->CreateDataSetFromSQL(QStringLiteral("SELECT * FROM mysql.proc WHERE type = ")
                                            + (Functions ? QStringLiteral("'FUNCTION'") : QStringLiteral("'PROCEDURE'"))
                                            + QStringLiteral(" AND db = ") + SqlStringLiteral(schema) + QStringLiteral(" AND language = 'SQL'"));
    int count = 0;
    // The prefix makes the attribute names, such as fname and pname. myKind looks objects up by
    // these two, so they must change together.
    const QString p = Functions ? QStringLiteral("f") : QStringLiteral("p");
    if (!q->IsEmpty())
        for (q->First(); !q->Eof(); q->Next()) {
            ++count;
            const QString name = myText(q.get(), QStringLiteral("name"));
            const QString body = myText(q.get(), QStringLiteral("body"));
            // The check comes before the element is created, so a vetoed routine leaves no
            // half-filled entry.
            checkStructure(Check, (Functions ? QStringLiteral("функция ") : QStringLiteral("процедура ")) + name, body);
            QDomElement e = AddXmlChild(section, Functions ? QStringLiteral("FUNCTION") : QStringLiteral("PROCEDURE"));
            const QString params = myText(q.get(), QStringLiteral("param_list"));
            SetXmlAttribute(e, p + QStringLiteral("name"), name);
            SetXmlAttribute(e, p + QStringLiteral("specific_name"), myText(q.get(), QStringLiteral("specific_name")));
            SetXmlAttribute(e, p + QStringLiteral("definer"), myText(q.get(), QStringLiteral("definer")));
            SetXmlAttribute(e, p + QStringLiteral("param_list"), params);
            // The statement is put together from the stored parts with SQL SECURITY INVOKER, so
            // the routine runs with its caller's rights; the definer is kept just as an attribute.
            // A function's parameters stay as stored, a procedure's go one to a line. Without
            // parameters the procedure's brackets simply close on the next line.
            const QString text = Functions
                ? QStringLiteral("CREATE FUNCTION ") + MySqlName(name) + u'(' + params + u')' + MyCrLf + QStringLiteral("RETURNS ")
                    + myText(q.get(), QStringLiteral("returns")) + MyCrLf + QStringLiteral("SQL SECURITY INVOKER") + MyCrLf + body
                : QStringLiteral("CREATE PROCEDURE ") + MySqlName(name) + u'(' + MySqlProcedureParams(params) + MyCrLf + u')' + MyCrLf
                    + QStringLiteral("SQL SECURITY INVOKER") + MyCrLf + body;
            AddXmlTextLines(text, AddXmlChild(e, QStringLiteral("LINES")));
        }
    Dm->Log((Functions ? QStringLiteral("Количество функций = ") : QStringLiteral("Количество процедур = ")) + QString::number(count), 4);
}

} // namespace

void ExportProceduresMySql(QDomDocument &Document, const TStructureCheck &Check, TUpdaterData *Dm)
{
    exportRoutinesMySql(Document, Check, Dm, false);
}

void ExportFunctionsMySql(QDomDocument &Document, const TStructureCheck &Check, TUpdaterData *Dm)
{
    exportRoutinesMySql(Document, Check, Dm, true);
}

void ExportTriggersMySql(QDomDocument &Document, const TStructureCheck &Check, TUpdaterData *Dm)
{
    Dm->Log(QStringLiteral("Заполнение XML  структурой триггеров"), 4);
    QDomElement triggers = AddXmlChild(myRoot(Document), QStringLiteral("TRIGGERS"));
    const auto q = Dm->CreateDataSetFromSQL(QStringLiteral("SHOW TRIGGERS FROM ") + MySqlName(GetDBName(Document)));
    int count = 0;
    if (!q->IsEmpty())
        for (q->First(); !q->Eof(); q->Next()) {
            ++count;
            // Reads from the query's current row, as q is captured by reference, so its results
            // change with each Next.
            const auto v = [&q](const char *f) { return myText(q.get(), QString::fromLatin1(f)); };
            checkStructure(Check, QStringLiteral("триггер ") + v("Trigger"), v("Statement"));
            QDomElement t = AddXmlChild(triggers, QStringLiteral("TRIGGER"));
            SetXmlAttribute(t, QStringLiteral("trgname"), v("Trigger"));
            SetXmlAttribute(t, QStringLiteral("trgtiming"), v("Timing"));
            SetXmlAttribute(t, QStringLiteral("trgevent"), v("Event"));
            SetXmlAttribute(t, QStringLiteral("trgtable"), v("Table"));
            SetXmlAttribute(t, QStringLiteral("trgcreated"), v("Created"));
            SetXmlAttribute(t, QStringLiteral("trgsql_mode"), v("sql_mode"));
            SetXmlAttribute(t, QStringLiteral("tdefiner"), v("Definer"));
            // Rebuilds the statement from the columns of SHOW TRIGGERS, for example CREATE,
            // TRIGGER t1, BEFORE INSERT, ON orders, FOR EACH ROW and then the body, each on a new
            // line. The definer isn't part of the text, just an attribute.
            AddXmlTextLines(QStringLiteral("CREATE") + MyCrLf + QStringLiteral("TRIGGER ") + v("Trigger") + MyCrLf + v("Timing") + u' '
                                + v("Event") + MyCrLf + QStringLiteral("ON ") + v("Table") + MyCrLf + QStringLiteral("FOR EACH ROW") + MyCrLf
                                + v("Statement"),
                            AddXmlChild(t, QStringLiteral("LINES")));
        }
    Dm->Log(QStringLiteral("Количество триггеров = ") + QString::number(count), 4);
}

// --- readers -----------------------------------------------------------------------------

std::unique_ptr<TObjectStrings> GetObjectLinesMySql(const QDomDocument &Document, int Kind, const QString &Name, const QString &Mode)
{
    TMyKind k;
    // Kind 0 is refused because tables are exported as attributes and have no LINES. The result is
    // also null for an unknown kind, a missing object and an object without lines.
    if (Kind < 1 || !myKind(Kind, k))
        return nullptr;
    const QDomElement node = FindXmlNode(Document.documentElement(), {k.Section, k.Item}, 0, k.Key, Name);
    if (node.isNull())
        return nullptr;
    QList<QDomElement> lines;
    CollectXmlNodes(node, {QStringLiteral("LINES"), QStringLiteral("LINE")}, 0, lines);
    if (lines.isEmpty())
        return nullptr;
    auto out = std::make_unique<TObjectStrings>();
    // In this mode the journal blocks are left out, together with the lines that hold their tags.
    // If that removes everything, the result is an empty list and not null.
    const bool skip = Mode == u"no journal";
    bool inBlock = false;
    for (const QDomElement &l : lines) {
        QString sql = l.attribute(QStringLiteral("sql"));
        if (skip) {
            if (!inBlock && sql.contains(JournalBeginTag))
                inBlock = true;
            // The end tag is looked for on the begin line too, so a block that opens and closes on
            // one line drops just that line. Without an end tag everything down to the last line
            // is dropped.
            if (inBlock) {
                if (sql.contains(JournalEndTag))
                    inBlock = false;
                continue;
            }
        }
        sql.replace(u'?', u'*');
        // The number stands in front of the text so that the sort below restores the line order.
        // The sort compares text, so this needs numbers of equal width: 0009 comes before 0010,
        // but 9 would come after 10.
        out->Add(l.attribute(QStringLiteral("N")) + sql);
    }
    sortMyItems(*out);
    // The object's name travels as the Object of the first line. It must be attached after the
    // sort, or it would move away with its line. An empty list carries no name.
    if (!out->Items.empty()) {
        auto name = std::make_unique<TObjectStrings>();
        name->Add(Name);
        out->Items.front().Object = TStringsObjectPtr(name.release());
    }
    return out;
}

// Tells whether nothing stands between the last END line and the BEGIN above it. Column counts
// from 1 and is where the code starts behind the line number: with Column 6, "00003END" is read as
// END.
bool IsBlankBody(const TObjectStrings &List, int Column)
{
    bool endMarked = false;
    // Goes from the last line up, so text below END is passed over. BEGIN, END gives true; with
    // SET x = 1; between them, END sets the mark and the SET line then gives false.
    for (auto it = List.Items.rbegin(); it != List.Items.rend(); ++it) {
        const QString content = it->Text.mid(Column - 1).trimmed();
        if (content.compare(QStringLiteral("END"), Qt::CaseInsensitive) == 0)
            endMarked = true;
        else if (content.compare(QStringLiteral("BEGIN"), Qt::CaseInsensitive) == 0)
            return true;
        else if (!content.isEmpty() && endMarked)
            return false;
    }
    // Reached when no BEGIN line was met and no text stood above an END line; an empty list ends
    // here too.
    return true;
}

std::unique_ptr<TObjectStrings> ListObjectNamesMySql(const QDomDocument &Document, int Kind)
{
    auto out = std::make_unique<TObjectStrings>();
    TMyKind k;
    // An unknown kind gives an empty list, not null as in GetObjectLinesMySql. Tables, kind 0, are
    // allowed here.
    if (!myKind(Kind, k))
        return out;
    QList<QDomElement> list;
    CollectXmlNodes(Document.documentElement(), {k.Section, k.Item}, 0, list);
    for (const QDomElement &e : list)
        out->Add(e.attribute(k.Key));
    sortMyItems(*out);
    return out;
}

// Lists triggers by what they fire on, for example orders_BEFORE_INSERT, and hangs the trigger's
// own name on the item as its Object. That name, not the visible text, is what GetObjectLinesMySql
// needs for kind 4.
std::unique_ptr<TObjectStrings> ListTriggersMySql(const QDomDocument &Document)
{
    auto out = std::make_unique<TObjectStrings>();
    QList<QDomElement> list;
    CollectXmlNodes(Document.documentElement(), {QStringLiteral("TRIGGERS"), QStringLiteral("TRIGGER")}, 0, list);
    for (const QDomElement &e : list) {
        auto name = std::make_unique<TObjectStrings>();
        name->Add(e.attribute(QStringLiteral("trgname")));
        out->Add(e.attribute(QStringLiteral("trgtable")) + u'_' + e.attribute(QStringLiteral("trgtiming")) + u'_'
                     + e.attribute(QStringLiteral("trgevent")),
                 TStringsObjectPtr(name.release()));
    }
    // Triggers with the same table, timing and event have equal texts; the stable sort keeps them
    // in document order.
    sortMyItems(*out);
    return out;
}
