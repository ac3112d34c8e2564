// The change-logging triggers made again after a synchronisation, and the
// structure action that drives both, against the data service.
#include "StructureFixture.h"

#include "ChangeLogTriggers.h"
#include "Exception.h"
#include "UpdaterSettings.h"
#include "actions.h"
#include "log_triggers.h"
#include "pg_structure_export.h"
#include "updconvunit.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

using structure_fixture::readFileText;
using structure_fixture::StructureTest;

// Runs the regeneration of logging triggers against a database and judges it by the script file,
// the log lines, the catalog and the rows that real changes leave in xp_log and xp_log_fields.
// SetUp creates the tables, their dictionary rows and old triggers; the tests then call
// PrepareTriggerFields and UpdateLogTriggers in that order, or reach them through an update
// action. A derived fixture adds a package folder with a reference structure for those action
// tests. Test data and catalog queries mostly go through m_db, while the code under test works on
// m_dm.
class LogTriggers : public StructureTest
{
protected:
    void SetUp() override
    {
        StructureTest::SetUp();
        ASSERT_TRUE(m_work.isValid());
        // The folder that script() points into is made up front, so no test depends on the
        // regeneration creating it.
        QDir().mkpath(folder() + QStringLiteral("SQL"));
        // The rows cover the cases the tests tell apart. In lt_items, id is the key, name and qty
        // are plain fields, note is text, photo is bytea and plain has an empty ftranslate.
        // lt_nokey has no dictionary row with finprimarykey 1. lt_client is complete in the
        // dictionary and differs by the form of its trigger.
        m_db->scalar(QStringLiteral(
            "CREATE TABLE lt_items (id serial PRIMARY KEY, name character varying(50), qty integer, note text, photo bytea, plain integer);"
            "CREATE TABLE lt_nokey (id integer, name character varying(50));"
            "CREATE TABLE lt_client (id integer PRIMARY KEY, name character varying(50));"
            "INSERT INTO qdm_datasets (dataset_id, dsname) VALUES (9101, 'lt_items'), (9102, 'lt_nokey'), (9103, 'lt_client');"
            "INSERT INTO qdm_fields (dataset_id, fnum, fname, ftranslate, finprimarykey, ftype) VALUES "
            "(9101, 1, 'id', 'Код', 1, 'integer'), (9101, 2, 'name', 'Наименование', 0, 'character varying'), "
            "(9101, 3, 'qty', 'Количество', 0, 'integer'), (9101, 4, 'note', 'Примечание', 0, 'text'), "
            "(9101, 5, 'photo', 'Фото', 0, 'bytea'), (9101, 6, 'plain', '', 0, 'integer'), "
            "(9102, 1, 'name', 'Наименование', 0, 'character varying'), "
            "(9103, 1, 'id', 'Код', 1, 'integer'), (9103, 2, 'name', 'Наименование', 0, 'character varying');"));
        // Triggers as an earlier regeneration left them, and the client's.
        for (const QString &t : {QStringLiteral("lt_items"), QStringLiteral("lt_nokey")}) {
            // The old text logs name alone, so a qty or price value found in the log later proves
            // that the function was really replaced.
            m_db->scalar(xp::changelog::UpdaterInsertText(t, QStringLiteral("id"), {QStringLiteral("name")}));
            m_db->scalar(xp::changelog::UpdaterDeleteText(t, QStringLiteral("id")));
        }
        m_db->scalar(xp::changelog::InsertFunctionText(QStringLiteral("lt_client"), QStringLiteral("id"), {QStringLiteral("name")}));
    }
    QString folder() const { return m_work.path() + u'/'; }
    QString script() const { return folder() + QStringLiteral("SQL/__triggers.sql"); }
    QString source(const char *function)
    {
        // prosrc is the stored function body. The comparison with proname is case sensitive: the
        // updater's unquoted names are folded to lower case by the server, while the client's
        // function is looked up with its capital LOG.
        return m_db->scalar(QStringLiteral("SELECT prosrc FROM pg_proc WHERE proname = '%1'").arg(QLatin1String(function)));
    }
    // Removed with its contents when the fixture is destroyed. Each test gets its own fixture
    // object, so script files do not carry over from one test to the next.
    QTemporaryDir m_work;
};

TEST_F(LogTriggers, TheLoggedTablesAreMadeAgainFromTheDictionary)
{
    // Both bodies are read before the regeneration, to be compared with the same lookups after it.
    const QString noKeyBefore = source("trigger_log_lt_nokey_insert");
    const QString clientBefore = source("trigger_LOG_lt_client_insert");
    // A column the dictionary lists, added since.
    m_db->scalar(QStringLiteral("ALTER TABLE lt_items ADD COLUMN price numeric(10,2);"
                                "INSERT INTO qdm_fields (dataset_id, fnum, fname, ftranslate, finprimarykey, ftype) VALUES "
                                "(9101, 7, 'price', 'Цена', 0, 'numeric')"));
    // The pair is called in this order each time, and again before the second regeneration below,
    // because no tmp_trigger_fields table is left once the first pair is done.
    PrepareTriggerFields(m_dm.get());
    UpdateLogTriggers(m_dm.get(), script());

    // One table: its line and the three texts, insert, update, delete.
    const QString text = readFileText(script());
    EXPECT_EQ(text.count(QStringLiteral("-- lt_items\n")), 3);
    // Counting the bare comment mark as well shows that the three headings of lt_items are the
    // only ones, so neither lt_nokey nor lt_client was scripted.
    EXPECT_EQ(text.count(QStringLiteral("-- ")), 3);
    const qsizetype insert = text.indexOf(QStringLiteral("CREATE TRIGGER lt_items_insert_log"));
    const qsizetype update = text.indexOf(QStringLiteral("CREATE TRIGGER lt_items_update_log"));
    const qsizetype remove = text.indexOf(QStringLiteral("CREATE TRIGGER lt_items_delete_log"));
    // indexOf gives -1 for a missing text. The first comparison rules that out for insert, and the
    // rising order then rules it out for the other two.
    EXPECT_TRUE(insert > 0 && insert < update && update < remove);
    EXPECT_TRUE(m_lines.contains(QStringLiteral("3:Обновление триггеров журнализации lt_items")));
    EXPECT_TRUE(m_lines.contains(QStringLiteral("5:Обновление триггера журнализации на изменение для таблицы lt_items")));

    // The table without a key and the client's functions are as they were.
    EXPECT_EQ(source("trigger_log_lt_nokey_insert"), noKeyBefore);
    EXPECT_EQ(source("trigger_LOG_lt_client_insert"), clientBefore);
    // pg_temp means the temporary schema of the asking session, so the question goes through m_dm,
    // which ran the regeneration. to_regclass gives NULL for an absent table and coalesce turns
    // that into an empty text.
    EXPECT_EQ(m_dm->ReadValueFromSQL(QStringLiteral("SELECT coalesce(to_regclass('pg_temp.tmp_trigger_fields')::text, '')"), QString())
                  .toString(),
              QString());

    // Changes through the updater's connection are logged with its LocalInfo.
    m_dm->ExecuteSQL(QStringLiteral("INSERT INTO lt_items (id, name, qty, note, plain, price) VALUES (5, 'Стол', 2, 'x', 1, 10.5)"));
    // Two fields change here, but only price may show up in the log: note is a text column and is
    // left out of the field rows expected below.
    m_dm->ExecuteSQL(QStringLiteral("UPDATE lt_items SET price = 11, note = 'y' WHERE id = 5"));
    m_dm->ExecuteSQL(QStringLiteral("DELETE FROM lt_items WHERE id = 5"));
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT string_agg(operation || ':' || tablekey, ',' ORDER BY idlog) FROM xp_log "
                                          "WHERE tablename = 'lt_items'")),
              QStringLiteral("insert:5,update:5,delete:5"));
    EXPECT_TRUE(m_db->scalar(QStringLiteral("SELECT min(who) FROM xp_log WHERE tablename = 'lt_items'")).startsWith(QStringLiteral("!UPDATER! @ ")));
    // QString compares null and empty as equal, so this asks for a value that is not empty.
    EXPECT_NE(m_db->scalar(QStringLiteral("SELECT min(\"MacAddress\") FROM xp_log WHERE tablename = 'lt_items'")), QString());
    // price is numeric(10,2), so 10.5 is logged as 10.50 and 11 as 11.00. The update contributes
    // only the field that changed. A NULL fnew makes the whole concatenation NULL, which
    // string_agg skips, so the delete adds nothing to this list.
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT string_agg(l.operation || '.' || f.fname || '=' || f.fnew, ',' ORDER BY l.idlog, f.fname) "
                                          "FROM xp_log l JOIN xp_log_fields f ON f.idlog = l.idlog WHERE l.tablename = 'lt_items'")),
              QStringLiteral("insert.name=Стол,insert.price=10.50,insert.qty=2,update.price=11.00"));

    // A second regeneration into the same folder appends again.
    PrepareTriggerFields(m_dm.get());
    UpdateLogTriggers(m_dm.get(), script());
    // Three headings from the first run and three from the second make 6; a file that was
    // overwritten would still hold 3.
    EXPECT_EQ(readFileText(script()).count(QStringLiteral("-- lt_items\n")), 6);
}

TEST_F(LogTriggers, NinetyFieldsAtMost)
{
    QStringList columns;
    QString fields;
    // 91 columns are one more than the limit. Each arg call fills every %1 of its pattern, so i =
    // 91 gives "c91 integer" and the row (9104, 91, 'c91', 'Поле 91', 0, 'integer'). The leading
    // comma lets the rows follow the key's row directly.
    for (int i = 1; i <= 91; ++i) {
        columns << QStringLiteral("c%1 integer").arg(i);
        fields += QStringLiteral(", (9104, %1, 'c%1', 'Поле %1', 0, 'integer')").arg(i);
    }
    m_db->scalar(QStringLiteral("CREATE TABLE lt_wide (id integer PRIMARY KEY, %1);"
                                "INSERT INTO qdm_datasets (dataset_id, dsname) VALUES (9104, 'lt_wide');"
                                "INSERT INTO qdm_fields (dataset_id, fnum, fname, ftranslate, finprimarykey, ftype) VALUES "
                                "(9104, 0, 'id', 'Код', 1, 'integer')%2")
                     .arg(columns.join(QStringLiteral(", ")), fields));
    // The table starts with an updater trigger, as lt_items does in SetUp. Its field list is
    // empty, so the fields counted below come from the regenerated function.
    m_db->scalar(xp::changelog::UpdaterInsertText(QStringLiteral("lt_wide"), QStringLiteral("id"), {}));
    PrepareTriggerFields(m_dm.get());
    UpdateLogTriggers(m_dm.get(), script());
    QStringList values;
    for (int i = 1; i <= 91; ++i)
        values << QString::number(i);
    // The values are positional: 1 for id, then 1 to 91 for c1 to c91. No column is NULL, so a
    // field missing from the log was left out by the function and not for want of a value.
    m_dm->ExecuteSQL(QStringLiteral("INSERT INTO lt_wide VALUES (1, %1)").arg(values.join(u',')));
    // One text answers three questions: how many fields were logged, whether c90 is among them and
    // how often c91 is. Without c90 the max is NULL and so is the whole text, which fails the
    // comparison too.
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) || ' ' || max(fname) FILTER (WHERE fname = 'c90') || ' ' || "
                                          "count(*) FILTER (WHERE fname = 'c91') FROM xp_log_fields f JOIN xp_log l ON "
                                          "l.idlog = f.idlog WHERE l.tablename = 'lt_wide'")),
              QStringLiteral("90 c90 0"));
}

// Names outside [A-Za-z_][A-Za-z0-9_]*, tables and fields alike, never reach
// the texts: a blank, a ";" and the body's own "$BODY$" marker.
TEST_F(LogTriggers, UnfitTableAndFieldNamesAreRefusedAndTheOthersMadeAgain)
{
    // Double quotes let the server accept these names as columns. They sit in the same table as
    // good fields, so the test can tell a refused field from a refused table.
    m_db->scalar(QStringLiteral(
        "ALTER TABLE lt_items ADD COLUMN \"a b\" integer, ADD COLUMN \"x;y\" integer, ADD COLUMN \"p$BODY$q\" integer;"
        "INSERT INTO qdm_fields (dataset_id, fnum, fname, ftranslate, finprimarykey, ftype) VALUES "
        "(9101, 7, 'a b', 'Пробел', 0, 'integer'), (9101, 8, 'x;y', 'Точка с запятой', 0, 'integer'), "
        "(9101, 9, 'p$BODY$q', 'Маркер', 0, 'integer');"));
    // Tables of such names with a trigger that calls a logging function.
    const QStringList odd{QStringLiteral("lt odd"), QStringLiteral("lt;odd"), QStringLiteral("lt$BODY$odd")};
    for (int i = 0; i < odd.size(); ++i) {
        // The same name is needed in two forms: in double quotes as an identifier for CREATE TABLE
        // and CREATE TRIGGER, and bare for the dictionary, where the statement puts it in single
        // quotes.
        const QString quoted = u'"' + odd[i] + u'"';
        // The triggers borrow the function SetUp made for lt_nokey, so no function with an unfit
        // name has to exist. Dataset ids run from 9111 for "lt odd" to 9113 for "lt$BODY$odd". The
        // arg overload with several strings fills all markers in one pass and does not look for
        // markers in the inserted names.
        m_db->scalar(QStringLiteral("CREATE TABLE %1 (id integer PRIMARY KEY, name character varying(50));"
                                    "CREATE TRIGGER odd_log AFTER INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION trigger_log_lt_nokey_insert();"
                                    "INSERT INTO qdm_datasets (dataset_id, dsname) VALUES (%2, '%3');"
                                    "INSERT INTO qdm_fields (dataset_id, fnum, fname, ftranslate, finprimarykey, ftype) VALUES "
                                    "(%2, 1, 'id', 'Код', 1, 'integer'), (%2, 2, 'name', 'Наименование', 0, 'character varying')")
                         .arg(quoted, QString::number(9111 + i), odd[i]));
    }
    // One entry per trigger, made of table, trigger and called function. The pattern 'lt%odd'
    // matches all three odd names, and tgisinternal leaves out triggers the server makes for
    // constraints.
    const QString triggers = QStringLiteral("SELECT string_agg(c.relname || ':' || t.tgname || ':' || t.tgfoid::regproc::text, ',' "
                                            "ORDER BY c.relname, t.tgname) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                                            "WHERE NOT t.tgisinternal AND c.relname LIKE 'lt%odd'");
    const QString oddBefore = m_db->scalar(triggers);
    // Two commas mean three entries, one for each odd table. Without this check, two empty answers
    // would also count as unchanged.
    ASSERT_EQ(oddBefore.count(u','), 2);
    PrepareTriggerFields(m_dm.get());
    UpdateLogTriggers(m_dm.get(), script());

    for (const QString &t : odd)
        EXPECT_TRUE(m_lines.contains(QStringLiteral("2:Имя таблицы или ключа не годится для триггеров журнализации: ") + t)) << t.toStdString();
    EXPECT_EQ(m_db->scalar(triggers), oddBefore);
    // A bad field costs only itself: each is reported on its own, while lt_items is still made
    // again, as the insert below shows.
    for (const char *f : {"a b", "x;y", "p$BODY$q"})
        EXPECT_TRUE(m_lines.contains(QStringLiteral("2:Поле %1 таблицы lt_items не годится для триггеров журнализации").arg(QLatin1String(f))))
            << f;
    const QString text = readFileText(script());
    // Each of the three table names ends in "odd", so one search covers them all.
    EXPECT_FALSE(text.contains(QStringLiteral("odd")));
    EXPECT_FALSE(text.contains(QStringLiteral("a b")));
    EXPECT_FALSE(text.contains(QStringLiteral("x;y")));

    // The table's plain fields are logged; the refused ones are not.
    m_dm->ExecuteSQL(QStringLiteral("INSERT INTO lt_items (id, name, qty, \"a b\", \"x;y\", \"p$BODY$q\") VALUES (6, 'Стул', 4, 1, 2, 3)"));
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT string_agg(f.fname || '=' || f.fnew, ',' ORDER BY f.fname) FROM xp_log l JOIN "
                                          "xp_log_fields f ON f.idlog = l.idlog WHERE l.tablename = 'lt_items' AND l.tablekey = '6'")),
              QStringLiteral("name=Стул,qty=4"));
}

class DatabaseCompareAction : public LogTriggers
{
protected:
    // Builds a list with one DatabaseCompare entry for the given file of the package folder, then
    // runs that entry with folder() as the place for its output. The result is the action's own,
    // and its error texts are added to errors. The caption check confirms that the class picked
    // for the name is the structure update.
    bool runAction(const QString &file, QStringList &errors)
    {
        TActionsList list(m_package.path(), m_dm.get());
        TUpdateAction *action = list.AddAction(TActionsList::ActionClassFor(QStringLiteral("DatabaseCompare")),
                                               QStringLiteral("Database structure XML"), file,
                                               QStringLiteral("DatabaseCompare"), -1, QString());
        EXPECT_EQ(action->GetCaption(), QStringLiteral("Обновление БД"));
        return action->Execute(m_demo, folder(), errors, nullptr, nullptr);
    }
    // The reference is the database as it is at the moment of the call, so a test makes later
    // differences after calling this. The file object closes at the end of the function, which
    // flushes the text before an action reads it.
    void writeReference()
    {
        QDomDocument reference;
        ExportDatabaseStructure(reference, ssAllPg, QString(), m_dm.get());
        QFile f(m_package.filePath(QStringLiteral("etalon.xml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reference.toByteArray(1));
    }
    // Input and output are kept apart: the package is read from here, while scripts are written
    // under m_work.
    QTemporaryDir m_package;
    bool m_demo = false;
};

// A demo run writes the statements it would run and runs none of them: the
// triggers, their functions and the version row stay as they were.
TEST_F(DatabaseCompareAction, ADemoRunLeavesTheTriggersTheirFunctionsAndTheVersionRow)
{
    m_dm->DoStructure = true;
    m_dm->DoData = false;
    // The value comes back as relise in the version statement, so the demo log line and the row
    // written by the real run can both be recognised by 4711.
    m_dm->LoginRegisterKey = 4711;
    writeReference();
    // Since the reference: a column the dictionary lists, which a real run would log.
    m_db->scalar(QStringLiteral("ALTER TABLE lt_items ADD COLUMN price numeric(10,2);"
                                "INSERT INTO qdm_fields (dataset_id, fnum, fname, ftranslate, finprimarykey, ftype) VALUES "
                                "(9101, 7, 'price', 'Цена', 0, 'numeric');"
                                "UPDATE xp_version SET rdate = '2001-01-01', relise = 1"));
    // A snapshot of triggers, functions and version row in one text. CREATE OR REPLACE keeps a
    // function's oid, so the md5 of the body is what shows a replaced function. ILIKE also takes
    // in the client's names with capital LOG. string_agg over no rows is NULL and would make the
    // whole text NULL.
    const QString state = QStringLiteral(
        "SELECT (SELECT string_agg(c.relname || ':' || t.tgname || ':' || t.tgfoid, ',' ORDER BY c.relname, t.tgname) "
        "FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid WHERE NOT t.tgisinternal) || ' | ' || "
        "(SELECT string_agg(p.oid || ':' || p.proname || ':' || md5(p.prosrc), ',' ORDER BY p.proname) FROM pg_proc p "
        "WHERE p.proname ILIKE 'trigger_log_%') || ' | ' || "
        "(SELECT string_agg(relise || ':' || rdate, ',') FROM xp_version)");
    const QString before = m_db->scalar(state);
    // Makes sure that the snapshot is filled and contains the trigger in question before it serves
    // for comparison.
    ASSERT_TRUE(before.contains(QStringLiteral("lt_items:lt_items_insert_log:")));

    m_demo = true;
    QStringList errors;
    EXPECT_TRUE(runAction(QStringLiteral("etalon.xml"), errors)) << errors.join(u'\n').toStdString();
    EXPECT_EQ(m_db->scalar(state), before);
    // Scripted, not run: the trigger statements in their file, the version
    // statement in the log.
    EXPECT_TRUE(readFileText(script()).contains(QStringLiteral("-- lt_items\n")));
    EXPECT_TRUE(readFileText(script()).contains(QStringLiteral("\"price\"")));
    EXPECT_TRUE(m_lines.contains(QStringLiteral("4:Деморежим, не выполнено: ") + script()));
    EXPECT_TRUE(m_lines.contains(QStringLiteral("4:Деморежим, не выполнено: update xp_version set rdate=current_date,relise=4711; ")));

    // The same action outside the demo mode changes both.
    m_demo = false;
    EXPECT_TRUE(runAction(QStringLiteral("etalon.xml"), errors)) << errors.join(u'\n').toStdString();
    EXPECT_NE(m_db->scalar(state), before);
    // The cast to date drops any time part of rdate; the boolean turns into "true" when joined to
    // the text.
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT relise || ' ' || (rdate::date = current_date) FROM xp_version")), QStringLiteral("4711 true"));
}

TEST_F(DatabaseCompareAction, SynchronisesThenMakesTheTriggersAgain)
{
    m_dm->DoStructure = true;
    QDomDocument reference;
    // The reference is taken from the unchanged database, so the triggers are scripted even though
    // the export holds no difference to apply.
    ExportDatabaseStructure(reference, ssAllPg, QString(), m_dm.get());
    {
        QFile f(m_package.filePath(QStringLiteral("etalon.xml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reference.toByteArray(1));
    }
    QStringList errors;
    EXPECT_TRUE(runAction(QStringLiteral("etalon.xml"), errors)) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(readFileText(script()).contains(QStringLiteral("-- lt_items\n")));

    // DoStructure off: synchronised, nothing made again.
    QFile::remove(script());
    m_dm->DoStructure = false;
    m_dm->DoData = false;
    EXPECT_TRUE(runAction(QStringLiteral("etalon.xml"), errors));
    EXPECT_FALSE(QFile::exists(script()));
}

TEST_F(DatabaseCompareAction, FailuresBecomeTheErrorText)
{
    m_dm->DoStructure = true;
    QStringList errors;
    // No file: an error text, not an exception.
    EXPECT_FALSE(runAction(QStringLiteral("absent.xml"), errors));
    ASSERT_EQ(errors.size(), 1);
    // A reference that is no XML: the sync fails, nothing is made again.
    {
        QFile f(m_package.filePath(QStringLiteral("broken.xml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<DATABASE>");
    }
    // The list is passed by reference and still holds the first failure; emptied, its size and
    // first entry speak of the second run alone.
    errors.clear();
    EXPECT_FALSE(runAction(QStringLiteral("broken.xml"), errors));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("Ошибка разбора XML"))) << errors.first().toStdString();
    // The text handed back to the caller is also logged, behind the prefix "2:".
    EXPECT_TRUE(m_lines.contains(QStringLiteral("2:") + errors.first()));
    EXPECT_FALSE(QFile::exists(script()));
}

// An update package with a structure entry: the column the reference adds
// and the dictionary lists is logged once the triggers are made again.
TEST_F(DatabaseCompareAction, APackageEntrySynchronisesAndLogsTheNewColumn)
{
    m_dm->DoStructure = true;
    m_dm->DoVersion = true;
    m_db->scalar(QStringLiteral("ALTER TABLE lt_items ADD COLUMN price numeric(10,2)"));
    QDomDocument reference;
    ExportDatabaseStructure(reference, ssAllPg, QString(), m_dm.get());
    m_db->scalar(QStringLiteral("ALTER TABLE lt_items DROP COLUMN price;"
                                "INSERT INTO qdm_fields (dataset_id, fnum, fname, ftranslate, finprimarykey, ftype) VALUES "
                                "(9101, 7, 'price', 'Цена', 0, 'numeric');"
                                "UPDATE xp_version SET xml = convert_to('<Updater><Version Number=\"1.0.0.1\"><Number>1.0.0.1</Number>"
                                "</Version></Updater>', 'UTF8')"));
    {
        // The inner block closes both files, so their contents are on disk when OpenCommandList
        // and the entry's action read them.
        QFile f(m_package.filePath(QStringLiteral("etalon.xml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reference.toByteArray(1));
        QFile list(m_package.filePath(QStringLiteral("update.xml")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("<Updater><Version><Number>1.0.0.2</Number><Files><File><Name>etalon.xml</Name><FileName>etalon.xml</FileName>"
                   "<Action>DatabaseCompare</Action></File></Files></Version></Updater>");
    }
    // Reads the version document stored by the UPDATE above, so it has to come after that
    // statement and before the converter runs.
    m_dm->ReadDbVersionXml(nullptr, nullptr);
    TUpdateConverter converter(m_package.path(), m_dm.get());
    converter.OpenCommandList(QStringLiteral("update.xml"));
    EXPECT_TRUE(converter.Execute(false, folder())) << m_lines.filter(QStringLiteral("0:")).join(u'\n').toStdString();
    EXPECT_TRUE(readFileText(script()).contains(QStringLiteral("\"price\"")));
    m_dm->ExecuteSQL(QStringLiteral("INSERT INTO lt_items (id, name, price) VALUES (8, 'Шкаф', 3.25)"));
    // qty is not given in the insert, so only name and price are expected; the key 8 is compared
    // as text.
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT string_agg(f.fname || '=' || f.fnew, ',' ORDER BY f.fname) FROM xp_log l JOIN "
                                          "xp_log_fields f ON f.idlog = l.idlog WHERE l.tablename = 'lt_items' AND l.tablekey = '8'")),
              QStringLiteral("name=Шкаф,price=3.25"));
}

} // namespace
