// The structure document of a live database: the fixture schema against its
// golden document, the attributes the synchronisation depends on, progress,
// stop, the root attributes and the DDL of the model executed back.
#include "StructureFixture.h"

#include "Exception.h"
#include "UtilsUnit.h"
#include "db_structure_pg.h"
#include "pg_structure_export.h"

#include <QDir>
#include <QRegularExpression>

namespace {

using structure_fixture::canonical;
using structure_fixture::StructureTest;

// Exports the structure of a live PostgreSQL database to an XML document and checks it as a whole,
// attribute by attribute and by running its SQL back on a server. Tests that need known objects
// load the fixture schema first; the others use the database as the base fixture provides it. The
// helpers here walk the document by element path and return a null element or an empty string when
// something is absent, so callers assert presence where emptiness would be ambiguous. Progress
// lines collected by the base fixture serve to check the phases and to trigger a stop in the
// middle of an export.
class StructureExport : public StructureTest
{
protected:
    QDomDocument exportAll(int sections = ssAllPg)
    {
        QDomDocument document;
        ExportDatabaseStructure(document, sections, QString(), m_dm.get());
        return document;
    }
    // Follows the first element of each name along the path and applies the attribute filter to
    // the last name only. For TABLES/TABLE with tname fx_people it enters the first TABLES, then
    // steps over TABLE siblings until one matches. A missing step gives a null element, whose
    // children are null too, so the walk needs no check of its own.
    static QDomElement child(const QDomElement &parent, const QString &path, const QString &attr = QString(),
                             const QString &value = QString())
    {
        QDomElement e = parent;
        const QStringList parts = path.split(u'/');
        for (int i = 0; i < parts.size(); ++i) {
            QDomElement c = e.firstChildElement(parts.at(i));
            if (i == parts.size() - 1 && !attr.isEmpty())
                while (!c.isNull() && c.attribute(attr) != value)
                    c = c.nextSiblingElement(parts.at(i));
            e = c;
        }
        return e;
    }
    static QDomElement table(const QDomDocument &d, const QString &name)
    {
        return child(d.documentElement(), QStringLiteral("TABLES/TABLE"), QStringLiteral("tname"), name);
    }
    // Rebuilds an object's SQL from the sql attributes of its LINE elements, joined by line feeds
    // with none after the last. An element without LINES, or a null one, gives an empty string.
    static QString linesOf(const QDomElement &e)
    {
        QStringList lines;
        for (QDomElement l = e.firstChildElement(QStringLiteral("LINES")).firstChildElement(QStringLiteral("LINE")); !l.isNull();
             l = l.nextSiblingElement(QStringLiteral("LINE")))
            lines << l.attribute(QStringLiteral("sql"));
        return lines.join(u'\n');
    }
};

QString goldenPath()
{
    return QStringLiteral(QOVA_UPDATER_TEST_DATA "/structure/expected.xml");
}

TEST_F(StructureExport, TheFixtureGivesTheGoldenDocument)
{
    loadSchema(*m_db, fixtureSql());
    QDomDocument d = exportAll();
    QDomElement root = d.documentElement();
    EXPECT_EQ(root.attribute(QStringLiteral("DB_Name")), m_db->name());
    // The database name is checked against the connection first and then replaced by a constant,
    // since the golden document can't contain the name of whichever database the test runs on.
    root.setAttribute(QStringLiteral("DB_Name"), QStringLiteral("fixture"));
    const QString actual = canonical(root);
    const QString expected = structure_fixture::readFileText(goldenPath());
    // Stops here when the golden text is missing or empty, before a comparison that would only
    // print the whole document.
    ASSERT_FALSE(expected.isEmpty());
    if (actual != expected) {
        // On a mismatch the actual document stays in the temporary directory for a diff with the
        // golden one; the fixed name means that the next failure overwrites it.
        QFile f(QDir::tempPath() + QStringLiteral("/structure-actual.xml"));
        if (f.open(QIODevice::WriteOnly))
            f.write(actual.toUtf8());
    }
    EXPECT_EQ(actual.toStdString(), expected.toStdString());
}

// The values the synchronisation depends on, one by one.
TEST_F(StructureExport, TheFixtureValuesOneByOne)
{
    loadSchema(*m_db, fixtureSql());
    const QDomDocument d = exportAll();
    // Looks a column up inside its own table, as names such as id may occur in several tables.
    const auto field = [&](const QString &t, const QString &f) {
        return child(table(d, t), QStringLiteral("FIELDS/FIELD"), QStringLiteral("name"), f);
    };
    const auto constraint = [&](const QString &t, const QString &c) {
        return child(table(d, t), QStringLiteral("CONSTRAINTS/CONSTRAINT"), QStringLiteral("constraint"), c);
    };
    // The key is the function name, a comma, then the parameter types separated by a comma and a
    // space, which tells overloads apart. A function without parameters keeps the bare comma, as
    // in fx_ids.
    const auto function = [&](const QString &key) {
        return child(d.documentElement(), QStringLiteral("FUNCTIONS/FUNCTION"), QStringLiteral("fnameplusparamtypes"), key);
    };
    const auto trigger = [&](const QString &name) {
        return child(d.documentElement(), QStringLiteral("TRIGGERS/TRIGGER"), QStringLiteral("trgname"), name);
    };
    struct Case
    {
        QDomElement element;
        const char *attr;
        QString expected;
    };
    // Neighbouring rows show where similar columns part ways: id becomes serial and loses its
    // default, while code, fed by a separately named sequence, stays integer and keeps its nextval
    // default. Likewise marks is written as integer[], but places only as ARRAY.
    const QList<Case> cases = {
        {field("fx_people", "id"), "type", "serial"},
        {field("fx_people", "id"), "default", ""},
        {field("fx_people", "code"), "type", "integer"},
        {field("fx_people", "code"), "default", "nextval('fx_people_code_counter'::regclass)"},
        {field("fx_people", "big_id"), "type", "bigserial"},
        {field("fx_people", "marks"), "type", "integer[]"},
        {field("fx_shapes", "places"), "type", "ARRAY"},
        {field("fx_people", "salary"), "type", "numeric(10,2)"},
        {field("fx_people", "ratio"), "type", "numeric"},
        {field("fx_people", "name"), "type", "character varying(60)"},
        {field("fx_people", "name"), "null", "NO"},
        {field("fx_people", "grade"), "type", "character(2)"},
        {constraint("fx_people", "fx_people_salary_check"), "check_field", "ratio, salary"},
        {constraint("fx_pairs", "fx_pairs_pkey"), "fields", "(x, y)"},
        {constraint("fx_links", "fx_links_person_fk"), "deferrable", "DEFERRABLE"},
        {constraint("fx_links", "fx_links_person_fk"), "initially", "INITIALLY IMMEDIATE"},
        {constraint("fx_links", "fx_links_person_fk"), "delete", "ON DELETE CASCADE"},
        // A foreign key's lists pair by position.
        {constraint("fx_links", "fx_links_pair_fk"), "fields", "(b, a)"},
        {constraint("fx_links", "fx_links_pair_fk"), "id", "(x, y)"},
        {constraint("fx_links", "fx_links_pair_fk"), "initially", "INITIALLY DEFERRED"},
        {function("fx_label,integer, text, integer"), "fparams", "p integer, b text DEFAULT 'x,y'::text, c integer DEFAULT 3"},
        {function("fx_pair,integer"), "fparams", "x integer, OUT lo integer,OUT hi integer"},
        {function("fx_whois,text"), "fparams", "user text"},
        {trigger("fx_people_touch_trg"), "tfuncname", "fx_people_touch"},
        {trigger("fx_people_touch_trg"), "tdefiner", "postgres"},
        {trigger("fx_people_touch_trg"), "trgevent", "INSERT OR UPDATE"},
        {trigger("fx_people_touch_trg"), "tcond", "(new.salary IS NOT NULL)"},
        {trigger("fx_links_stmt"), "tfuncname", "fx_links_count"},
        {trigger("fx_pairs_stamp"), "tfuncname", "fx_other.fx_stamp"},
    };
    for (const Case &c : cases) {
        // A null element returns an empty string for any attribute, so without this assertion the
        // row expecting an empty default would pass even if the column were missing.
        ASSERT_FALSE(c.element.isNull()) << c.attr << " " << c.expected.toStdString();
        EXPECT_EQ(c.element.attribute(QString::fromLatin1(c.attr)), c.expected) << c.attr;
    }
    // The function of this trigger lives in another schema, fx_other. Its element carries the
    // qualified function name but neither a definer nor a text.
    EXPECT_FALSE(trigger("fx_pairs_stamp").hasAttribute(QStringLiteral("tdefiner")));
    EXPECT_TRUE(trigger("fx_pairs_stamp").firstChildElement(QStringLiteral("LINES")).isNull());
    EXPECT_TRUE(linesOf(trigger("fx_links_stmt")).contains(QStringLiteral("  FOR EACH STATEMENT ")));
    EXPECT_TRUE(linesOf(trigger("fx_people_touch_trg")).contains(QStringLiteral("\n  WHEN (new.salary IS NOT NULL)\n")));

    // Indexes: the partial and the two-column ones; never the expression,
    // primary-key or unique ones.
    QStringList indexes;
    // Each element is flattened to name/position/column/condition. An index over two columns takes
    // two INDEX elements with the same name and positions 1 and 2, so two indexes give three
    // strings here.
    for (QDomElement i = child(table(d, QStringLiteral("fx_people")), QStringLiteral("INDEXES/INDEX")); !i.isNull();
         i = i.nextSiblingElement())
        indexes << i.attribute(QStringLiteral("ikey_name")) + u'/' + i.attribute(QStringLiteral("iseq_in_index")) + u'/'
                + i.attribute(QStringLiteral("icolumn_name")) + u'/' + i.attribute(QStringLiteral("icondition"));
    EXPECT_EQ(indexes, QStringList({QStringLiteral("fx_people_born_idx/1/born/(born IS NOT NULL)"),
                                    QStringLiteral("fx_people_name_grade_idx/1/name/"),
                                    QStringLiteral("fx_people_name_grade_idx/2/grade/")}));

    // The function texts: STABLE kept, a one-row OUT function returns record,
    // a table function TABLE(...), SETOF kept; no aggregate, no C function.
    EXPECT_TRUE(linesOf(function(QStringLiteral("fx_label,integer, text, integer"))).contains(QStringLiteral("LANGUAGE sql STABLE\n")));
    EXPECT_TRUE(linesOf(function(QStringLiteral("fx_pair,integer"))).contains(QStringLiteral("\nrecord AS \n")));
    EXPECT_TRUE(linesOf(function(QStringLiteral("fx_list,integer"))).contains(QStringLiteral("\nTABLE(k integer,v text) AS \n")));
    EXPECT_TRUE(linesOf(function(QStringLiteral("fx_ids,"))).contains(QStringLiteral("\nSETOF integer AS \n")));
    // A table of one column keeps its column's name.
    EXPECT_TRUE(linesOf(function(QStringLiteral("fx_one,integer"))).contains(QStringLiteral("\nTABLE(val integer) AS \n")));
    EXPECT_TRUE(linesOf(function(QStringLiteral("fx_add,integer, integer"))).contains(QStringLiteral("IMMUTABLE STRICT\n")));
    // user is a reserved word in PostgreSQL, so the executable text has to quote it, while the
    // fparams attribute checked above holds it bare.
    EXPECT_TRUE(linesOf(function(QStringLiteral("fx_whois,text"))).startsWith(QStringLiteral("CREATE OR REPLACE FUNCTION fx_whois(\"user\" text)\n")));
    EXPECT_TRUE(function(QStringLiteral("fx_total,integer")).isNull());
    EXPECT_TRUE(function(QStringLiteral("fx_count_items,integer[]")).isNull());
}

// What the document holds runs back on the server unchanged in kind: every
// function and trigger text replaces its object.
TEST_F(StructureExport, TheFunctionAndTriggerTextsRunBack)
{
    loadSchema(*m_db, fixtureSql());
    const QDomDocument d = exportAll();
    // Functions run before triggers, because a trigger text refers to a function that must already
    // exist.
    for (const QString &section : {QStringLiteral("FUNCTIONS/FUNCTION"), QStringLiteral("TRIGGERS/TRIGGER")})
        for (QDomElement e = child(d.documentElement(), section); !e.isNull(); e = e.nextSiblingElement()) {
            const QString sql = linesOf(e);
            // A trigger exported without text, such as fx_pairs_stamp, has nothing to run.
            if (sql.isEmpty())
                continue;
            // errorOf gives an empty string when the statement succeeds; otherwise the failing SQL
            // is printed with the error.
            EXPECT_EQ(m_db->errorOf(sql), QString()) << sql.toStdString();
        }
    // The catalog letter s means STABLE, so the volatility survived the replacement.
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT provolatile FROM pg_proc WHERE proname = 'fx_label'")), QStringLiteral("s"));
    // Only the first argument is passed, so the result shows both defaults at work: 'x,y' for b,
    // then 3 for c, then the given 1. The comma inside the literal must not have split the
    // parameter list.
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT fx_label(1)")), QStringLiteral("x,y31"));
    // A function with OUT parameters that returns one record must not have turned into a
    // set-returning one.
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT proretset FROM pg_proc WHERE proname = 'fx_pair'")), QStringLiteral("f"));
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT val FROM fx_one(4)")), QStringLiteral("4"));
    // Internal triggers are left out of the count because PostgreSQL creates its own for foreign
    // keys.
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM pg_trigger WHERE tgname IN ('fx_people_touch_trg', "
                                          "'fx_links_stmt') AND NOT tgisinternal")),
              QStringLiteral("2"));
}

TEST_F(StructureExport, ProgressStepsAndPhases)
{
    loadSchema(*m_db, fixtureSql());
    exportAll();
    QStringList phases;
    // A collected line is the level, a colon and the text; level 4 carries the phase headings with
    // their element counts.
    for (const QString &line : m_lines)
        if (line.startsWith(QStringLiteral("4:")))
            phases << line;
    // The order is part of the check: tables come first, and the later phases follow in this
    // sequence. The three indexes counted are INDEX elements, so the two-column index counts
    // twice.
    EXPECT_EQ(phases, QStringList({QStringLiteral("4:Таблицы: 6"), QStringLiteral("4:Поля: 22"), QStringLiteral("4:Индексы: 3"),
                                   QStringLiteral("4:Ограничения: 8"), QStringLiteral("4:Представления: 1"),
                                   QStringLiteral("4:Функции: 8"), QStringLiteral("4:Триггеры: 3")}));
    // Each of the seven sections reports 79 steps whatever its number of rows, 553 in all.
    EXPECT_EQ(countLines(QStringLiteral("8:*")), 7 * 79);
    EXPECT_EQ(countLines(QStringLiteral("7:*")), 4);
    EXPECT_EQ(countLines(QStringLiteral("7:OK")), 4);

    // One section on its own: its query and its 79 steps.
    m_lines.clear();
    exportAll(ssViews);
    EXPECT_EQ(countLines(QStringLiteral("8:*")), 79);
    EXPECT_EQ(countLines(QStringLiteral("4:Представления: 1")), 1);
}

TEST_F(StructureExport, AStopRaisesBeforeTheNextRow)
{
    loadSchema(*m_db, fixtureSql());
    // The stop is requested from inside the progress callback, at the heading of the fields phase.
    // By then the tables are in the document and the first field is still to come, which fixes the
    // point of interruption without any timing.
    m_onLine = [this](const QString &text, int level) {
        if (level == 4 && text.startsWith(QStringLiteral("Поля: ")))
            m_dm->RequestStop();
    };
    // Declared outside the try block so that the partly filled document can still be examined
    // after the exception.
    QDomDocument d;
    try {
        ExportDatabaseStructure(d, ssAllPg, QString(), m_dm.get());
        // Reached only if the export ran to its end; FAIL leaves the test function by returning,
        // so the handler below doesn't see it.
        FAIL() << "no stop";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Выполнение прервано"));
    }
    // The tables were appended, none of their fields.
    EXPECT_FALSE(table(d, QStringLiteral("fx_people")).isNull());
    EXPECT_TRUE(child(table(d, QStringLiteral("fx_people")), QStringLiteral("FIELDS/FIELD")).isNull());
    // Views come after fields in the phase order, so their section must not have been started.
    EXPECT_TRUE(d.documentElement().firstChildElement(QStringLiteral("VIEWS")).isNull());
}

TEST_F(StructureExport, AnExistingRootKeepsItsAttributes)
{
    loadSchema(*m_db, fixtureSql());
    QDomDocument d;
    // The root is prepared with values that differ from what the database would supply, so an
    // overwritten attribute would show up. The export still has to add its sections under this
    // root.
    d.appendChild(d.createElement(QStringLiteral("DATABASE")));
    QDomElement root = d.documentElement();
    root.setAttribute(QStringLiteral("DB_Name"), QStringLiteral("other"));
    root.setAttribute(QStringLiteral("Version"), QStringLiteral("9.9"));
    root.setAttribute(QStringLiteral("VDescript"), QStringLiteral("кто-то"));
    root.setAttribute(QStringLiteral("DB_CHARACTER_SET"), QStringLiteral("WIN1251"));
    ExportDatabaseStructure(d, ssViews, QString(), m_dm.get());
    EXPECT_EQ(d.documentElement().attribute(QStringLiteral("DB_Name")), QStringLiteral("other"));
    EXPECT_EQ(d.documentElement().attribute(QStringLiteral("Version")), QStringLiteral("9.9"));
    EXPECT_EQ(d.documentElement().attribute(QStringLiteral("VDescript")), QStringLiteral("кто-то"));
    EXPECT_EQ(d.documentElement().attribute(QStringLiteral("DB_CHARACTER_SET")), QStringLiteral("WIN1251"));
    EXPECT_FALSE(child(d.documentElement(), QStringLiteral("VIEWS/VIEW")).isNull());
    // With only the views requested, no empty TABLES element may appear either.
    EXPECT_TRUE(d.documentElement().firstChildElement(QStringLiteral("TABLES")).isNull());
}

TEST_F(StructureExport, TheRootAttributesOfTheVersionRecord)
{
    // Fills the three sources of the root attributes: relise and rdate make up the VDescript
    // sentence, and the Number inside the xml column becomes Version. That column takes bytes,
    // hence convert_to with an explicit encoding.
    m_db->scalar(QStringLiteral("UPDATE xp_version SET relise = 7, rdate = '2026-03-05 14:07:09', xml = convert_to("
                                "'<Updater><Version Number=\"1\"><Number>1.2.3.4</Number></Version></Updater>', 'UTF8')"));
    QDomDocument d;
    // The database name in the file name keeps runs against different databases from sharing one
    // file.
    const QString file = QDir::tempPath() + QStringLiteral("/structure-root-") + m_db->name() + QStringLiteral(".xml");
    // A section mask of 0 selects nothing, so the result is a root with attributes and no child
    // elements.
    ExportDatabaseStructure(d, 0, file, m_dm.get());
    const QDomElement root = d.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("DATABASE"));
    EXPECT_EQ(root.attribute(QStringLiteral("Version")), QStringLiteral("1.2.3.4"));
    EXPECT_EQ(root.attribute(QStringLiteral("VDescript")), QStringLiteral("Релиз 7 от 2026-03-05 14:07:09."));
    EXPECT_EQ(root.attribute(QStringLiteral("DB_CHARACTER_SET")), QStringLiteral("UTF8"));
    EXPECT_TRUE(root.firstChildElement().isNull());
    // The file is the document, in UTF-8 with its declaration.
    const QString written = structure_fixture::readFileText(file);
    QFile::remove(file);
    EXPECT_TRUE(written.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
    EXPECT_TRUE(written.contains(QStringLiteral("VDescript=\"Релиз 7 от 2026-03-05 14:07:09.\"")));

    // No Version element: empty; not XML at all: the parser's error.
    m_db->scalar(QStringLiteral("UPDATE xp_version SET xml = convert_to('<Updater><Other/></Updater>', 'UTF8')"));
    EXPECT_EQ(ReadDatabaseVersion(m_dm.get()), QString());
    m_db->scalar(QStringLiteral("UPDATE xp_version SET xml = convert_to('<Updater><Version>', 'UTF8')"));
    EXPECT_THROW(ReadDatabaseVersion(m_dm.get()), Exception);

    // No table: both empty.
    m_db->scalar(QStringLiteral("DROP TABLE xp_version"));
    EXPECT_EQ(ReadDatabaseVersion(m_dm.get()), QString());
    EXPECT_EQ(ReadReleaseDescription(m_dm.get()), QString());
    EXPECT_FALSE(TableExists(m_dm.get(), QStringLiteral("xp_version")));
    // A table that does exist shows that the lookup isn't simply answering no to every name.
    EXPECT_TRUE(TableExists(m_dm.get(), QStringLiteral("updater_scripts_log")));
}

// What the schema of db/ holds beyond the document: written as far as the
// document can carry it, never a failure.
TEST_F(StructureExport, TheTemplateSchemaExportsWithItsKnownExceptions)
{
    // No fixture schema is loaded here, so the export covers the database as it was set up.
    const QDomDocument d = exportAll();
    // Returns the first constraint of the given type, which is enough for a primary key since a
    // table has at most one.
    const auto constraint = [&](const QString &t, const QString &type) {
        return child(table(d, t), QStringLiteral("CONSTRAINTS/CONSTRAINT"), QStringLiteral("type"), type);
    };
    EXPECT_EQ(constraint(QStringLiteral("permission2mid"), QStringLiteral("PRIMARY KEY")).attribute(QStringLiteral("fields")),
              QStringLiteral("(mid, pmid)"));
    QStringList indexNames;
    for (QDomElement i = child(table(d, QStringLiteral("qdm_datasets")), QStringLiteral("INDEXES/INDEX")); !i.isNull();
         i = i.nextSiblingElement())
        indexNames << i.attribute(QStringLiteral("ikey_name"));
    EXPECT_FALSE(indexNames.contains(QStringLiteral("qdm_datasets_dsname_idx")));
    int foreignKeys = 0;
    for (QDomElement t = child(d.documentElement(), QStringLiteral("TABLES/TABLE")); !t.isNull(); t = t.nextSiblingElement())
        for (QDomElement c = child(t, QStringLiteral("CONSTRAINTS/CONSTRAINT")); !c.isNull(); c = c.nextSiblingElement())
            if (c.attribute(QStringLiteral("type")) == u"FOREIGN KEY") {
                ++foreignKeys;
                // Each foreign key of the schema is written as DEFERRABLE, whichever table it
                // belongs to.
                EXPECT_EQ(c.attribute(QStringLiteral("deferrable")), QStringLiteral("DEFERRABLE"));
            }
    // Makes sure that the check inside the loop ran at least once.
    EXPECT_GT(foreignKeys, 0);
    const QDomElement stable = child(d.documentElement(), QStringLiteral("FUNCTIONS/FUNCTION"), QStringLiteral("fname"),
                                     QStringLiteral("xp_fget_cur_school_year"));
    ASSERT_FALSE(stable.isNull());
    EXPECT_TRUE(linesOf(stable).contains(QStringLiteral(" STABLE")));
    // The exported texts don't carry the PARALLEL property, so a function created from them gets
    // the server's default for it.
    for (QDomElement f = child(d.documentElement(), QStringLiteral("FUNCTIONS/FUNCTION")); !f.isNull(); f = f.nextSiblingElement())
        EXPECT_FALSE(linesOf(f).contains(QStringLiteral("PARALLEL"))) << f.attribute(QStringLiteral("fname")).toStdString();
}

// The model's statements of every fixture table, run into an emptied
// database, give the same tables again (fx_shapes aside: its "ARRAY" column
// names no type).
TEST_F(StructureExport, TheTableScriptsRoundTrip)
{
    loadSchema(*m_db, fixtureSql());
    // Tables alone are enough, since their elements include the fields, indexes and constraints
    // that the model reads.
    const QDomDocument source = exportAll(ssTables);
    xp::testing::PgTestDatabase target;
    loadSchema(target, QString());
    QStringList tables;
    for (QDomElement t = child(source.documentElement(), QStringLiteral("TABLES/TABLE")); !t.isNull(); t = t.nextSiblingElement())
        if (t.attribute(QStringLiteral("tname")) != u"fx_shapes")
            tables << t.attribute(QStringLiteral("tname"));
    // The fixture has six tables, and leaving fx_shapes out gives five. The assertion also keeps
    // the loops below from passing over an empty list.
    ASSERT_EQ(tables.size(), 5);
    // The default of fx_people.code names this sequence through regclass, which is resolved when
    // the table is created, so the sequence must exist first. The table scripts don't create it;
    // the sequences of serial columns come with their types.
    target.scalar(QStringLiteral("CREATE SEQUENCE fx_people_code_counter"));
    for (const QString &name : tables) {
        const auto model = LoadTableFromXml(source, name);
        const auto script = model->GetCreateScript();
        QStringList statements;
        for (const auto &item : script->Items)
            statements << item.Text;
        // All statements of one table go to the server as a single text, and a failure prints that
        // text.
        EXPECT_EQ(target.errorOf(statements.join(u'\n')), QString()) << statements.join(u'\n').toStdString();
    }
    // Foreign keys wait for a second pass because the table a key refers to must already exist.
    // With all five tables in place, the order of the names no longer matters.
    for (const QString &name : tables) {
        const auto keys = LoadForeignKeysFromXml(source, name);
        const auto script = keys->GetScript();
        for (const auto &item : script->Items)
            EXPECT_EQ(target.errorOf(item.Text), QString()) << item.Text.toStdString();
    }
    // The new database needs a connection of its own, as m_dm belongs to the source database.
    auto dm = connect(target);
    ASSERT_TRUE(dm);
    QDomDocument again;
    ExportDatabaseStructure(again, ssTables, QString(), dm.get());
    // Compares table by table rather than whole documents: the roots carry different database
    // names, and the target has no fx_shapes. The canonical form is taken on both sides, so the
    // two texts can be compared directly.
    for (const QString &name : tables)
        EXPECT_EQ(canonical(table(again, name)).toStdString(), canonical(table(source, name)).toStdString()) << name.toStdString();
}

} // namespace
