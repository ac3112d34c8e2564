// The structure synchronisation end to end: a reference exported from the
// template of db/ (with a trigger fixture), an empty database brought in line
// with it, exported again and compared; the reference rows loaded.
#include "StructureFixture.h"

#include "Exception.h"
#include "db_sync.h"
#include "pg_structure_export.h"

#include <QDir>
#include <iostream>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using structure_fixture::canonical;
using structure_fixture::readFileText;
using structure_fixture::StructureTest;

// Paths are relative to the sync folder of the test data, whose root comes in as a macro.
QString syncData(const char *path)
{
    return QStringLiteral(QOVA_UPDATER_TEST_DATA "/sync/") + QString::fromLatin1(path);
}

// Texts lose their blank lines in a sync (blank script lines are skipped):
// the comparison leaves them out and numbers the lines afresh.
void normaliseForComparison(QDomElement e)
{
    for (QDomElement c = e.firstChildElement(); !c.isNull();) {
        // The next sibling is fetched before the body runs, because a removed node has no siblings
        // any more and the loop would end at the first removal.
        QDomElement next = c.nextSiblingElement();
        // Numbers restart at 0 in each LINES element and count only the lines kept: three lines
        // numbered 0, 1, 2 with a blank one in the middle become 0 and 1.
        if (c.tagName() == u"LINES") {
            int n = 0;
            for (QDomElement l = c.firstChildElement(); !l.isNull();) {
                QDomElement after = l.nextSiblingElement();
                if (l.attribute(QStringLiteral("sql")).trimmed().isEmpty())
                    c.removeChild(l);
                else
                    l.setAttribute(QStringLiteral("N"), QString::number(n++));
                l = after;
            }
        } else if (c.tagName() == u"ROWDATA") {
            // SetUp adds ROWDATA to the reference by hand. This comparison is about structure
            // only; the loaded rows are checked by a query on the table.
            e.removeChild(c);
        } else {
            normaliseForComparison(c);
        }
        c = next;
    }
}

QString comparable(const QDomDocument &d)
{
    // A QDomDocument is a handle to shared nodes, so a plain copy would let the clean-up below
    // change the caller's document. The deep clone keeps it intact, which matters because tests go
    // on using m_reference.
    QDomDocument copy = d.cloneNode(true).toDocument();
    QDomElement root = copy.documentElement();
    // These root attributes may differ between two exports with equal structure.
    // ExportTablesAndKeys, for one, is set by SetUp on the reference alone.
    for (const char *a : {"DB_Name", "Version", "VDescript", "ExportTablesAndKeys"})
        root.removeAttribute(QString::fromLatin1(a));
    normaliseForComparison(root);
    return canonical(root);
}

// The catalogue snapshot as key -> definition.
QMap<QString, QString> snapshot(xp::testing::PgTestDatabase &db)
{
    QMap<QString, QString> rows;
    // The query returns one text with a row per object: kind and name, a tab, then the definition.
    // A row "trigger t1", tab, "CREATE ..." gives the key "trigger t1" and the rest as its value.
    const QString text = db.scalar(readFileText(syncData("catalog_snapshot.sql")));
    // Definitions may hold line breaks: a row starts with a known kind word.
    static const QRegularExpression rowStart(QStringLiteral("^(column|constraint|index|function|trigger|view) [^\t]*\t"));
    QString key;
    for (const QString &line : text.split(u'\n')) {
        const auto m = rowStart.match(line);
        if (m.hasMatch()) {
            key = line.left(line.indexOf(u'\t'));
            rows[key] = line.mid(line.indexOf(u'\t') + 1);
        } else if (!key.isEmpty()) {
            // The split took the line break away, so it is put back before the continuation line;
            // definitions that differ only in their line breaks therefore still count as
            // different.
            rows[key] += u'\n' + line;
        }
    }
    return rows;
}

// The keys whose definitions differ or exist on one side only.
QStringList snapshotDifference(const QMap<QString, QString> &a, const QMap<QString, QString> &b)
{
    QStringList keys;
    // Presence is tested separately because value() returns an empty string for a missing key,
    // which would hide an object whose definition is empty. With a = {x:1, y:2} and b = {y:3, z:4}
    // this pass yields x and y, and the next one z.
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        if (!b.contains(it.key()) || b.value(it.key()) != it.value())
            keys << it.key();
    // Keys present on both sides were compared in the first pass, so only those missing from a are
    // added here and no key appears twice.
    for (auto it = b.cbegin(); it != b.cend(); ++it)
        if (!a.contains(it.key()))
            keys << it.key();
    // The order must match that of expectedKeys, which sorts as well, since the two lists are
    // compared position by position.
    keys.sort();
    return keys;
}

// The keys of an expected.txt: "key<TAB>reason" lines, # comments.
QStringList expectedKeys(const char *path)
{
    QStringList keys;
    for (const QString &line : readFileText(syncData(path)).split(u'\n')) {
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        // Without a tab, indexOf gives -1 and left(-1) returns the whole line, so a key may stand
        // without a reason.
        keys << line.left(line.indexOf(u'\t'));
    }
    keys.sort();
    return keys;
}

// Reads State through the concrete class, trying the three comparison types in turn. A null
// pointer or another type gives -1, which compareDocuments counts as changed because it is not 0,
// so an unknown kind of entry shows up instead of passing unnoticed.
qint32 entryState(const TStringsObject *Object)
{
    if (auto *l = dynamic_cast<const TDBObjCompareLines_pg *>(Object))
        return l->State;
    if (auto *t = dynamic_cast<const TDBObjCompareTables_pg *>(Object))
        return t->State;
    if (auto *c = dynamic_cast<const TDBObjCompareConstraints_pg *>(Object))
        return c->State;
    return -1;
}

// The result for one kind of object: entries found on one side only, and entries found on both
// sides whose state is not 0.
struct TKindDifference
{
    QStringList OnlyLive, OnlyReference, Changed;
};

// The updater's own comparison of two documents, kind by kind.
QMap<int, TKindDifference> compareDocuments(const QDomDocument &Reference, const QDomDocument &Live, TUpdaterData *Dm)
{
    QMap<int, TKindDifference> out;
    for (int kind : {int(okFunctions), int(okTriggers), int(okViews), int(okTables), int(okConstraints)}) {
        TDBObjClassCompare result(QStringLiteral("Check"));
        // The reference is passed first, so it is the side called DB1: what is not in DB1 exists
        // only in the live database, and what is not in DB2 only in the reference.
        CompareObjectLists(result, kind, Reference, Live, Dm);
        TKindDifference &d = out[kind];
        for (const auto &item : result.NotINDB1->Items)
            d.OnlyLive << item.Text;
        for (const auto &item : result.NotINDB2->Items)
            d.OnlyReference << item.Text;
        // The kind number is put before the name because the caller merges the changed entries of
        // all kinds into one list, where a table and its constraints could otherwise share a name.
        for (const auto &item : result.InBothDB->Items)
            if (entryState(item.Object.get()) != 0)
                d.Changed << QString::number(kind) + u' ' + item.Text;
    }
    return out;
}

// Holds two databases: m_db, from which the reference is exported, and m_target, which starts
// empty and is synchronised through its own module. Tests that need a different starting point
// create a further database themselves.
class SyncRoundTrip : public StructureTest
{
protected:
    void SetUp() override
    {
        StructureTest::SetUp();
        // The fixture objects must exist before the export in the next step, or the reference
        // would lack them.
        m_db->scalar(readFileText(syncData("roundtrip/fixture.sql")));
        ExportDatabaseStructure(m_reference, ssAllPg, QString(), m_dm.get());
        // The reference rows of the fixture table.
        QDomElement table = m_reference.documentElement().firstChildElement(QStringLiteral("TABLES")).firstChildElement();
        // Ends either at the wanted table or at a null element when there is none; the assertion
        // after it stops the test before rows are attached to nothing.
        while (!table.isNull() && table.attribute(QStringLiteral("tname")) != u"sync_ref_kinds")
            table = table.nextSiblingElement();
        ASSERT_FALSE(table.isNull());
        const QDomDocument rows = LoadXmlFromString(readFileText(syncData("roundtrip/rowdata.xml")));
        // A node belongs to the document that created it, so the rows are imported, with their
        // children, before being attached to the reference.
        table.appendChild(m_reference.importNode(rows.documentElement(), true));
        // The rows alone are not enough: the data step works from this list of table|key entries
        // and loads nothing without it.
        m_reference.documentElement().setAttribute(QStringLiteral("ExportTablesAndKeys"), QStringLiteral("sync_ref_kinds|id"));

        m_target = std::make_unique<xp::testing::PgTestDatabase>();
        // The public schema is emptied before the module connects, so whatever is found in it
        // later was put there by the synchronisation.
        loadSchema(*m_target, QString());
        // Both modules log through the same fixture, so m_lines holds the lines of m_dm and
        // m_targetDm together in the order they were written.
        m_targetDm = connect(*m_target);
        ASSERT_TRUE(m_targetDm);
        m_targetDm->DoStructure = true;
        m_targetDm->DoData = true;
        ASSERT_TRUE(m_work.isValid());
    }
    QString folder() const { return m_work.path() + u'/'; }

    QDomDocument m_reference;
    std::unique_ptr<xp::testing::PgTestDatabase> m_target;
    std::unique_ptr<TUpdaterData> m_targetDm;
    QTemporaryDir m_work;
};

TEST_F(SyncRoundTrip, AnEmptyDatabaseBecomesTheReference)
{
    QString error;
    const bool ok = SynchronizeDatabase(m_reference.toByteArray(1), m_targetDm.get(), folder(), error, true, false);
    // On failure the message carries the log lines that contain "0:", the level under which errors
    // are logged, so the failing statement can be found without running the test again.
    EXPECT_TRUE(ok) << error.toStdString() << "\n" << m_lines.filter(QStringLiteral("0:")).join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/SQL/_sync.errors.sql")))
        << readFileText(folder() + QStringLiteral("/SQL/_sync.errors.sql")).left(4000).toStdString();
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("SQL/!!Synchronize_") + m_target->name() + QStringLiteral(".sql")));
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("XML/etalon.xml")));
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("XML/database.xml")));

    // The result is read through a new connection and module, so nothing the synchronising module
    // may still hold can colour the second export.
    auto dm = connect(*m_target);
    ASSERT_TRUE(dm);
    QDomDocument again;
    ExportDatabaseStructure(again, ssAllPg, QString(), dm.get());
    // A real schema on both sides, not two empty documents.
    EXPECT_GT(again.elementsByTagName(QStringLiteral("TABLE")).size(), 100);
    EXPECT_GT(again.elementsByTagName(QStringLiteral("FUNCTION")).size(), 20);
    EXPECT_GT(again.elementsByTagName(QStringLiteral("VIEW")).size(), 0);
    EXPECT_GE(again.elementsByTagName(QStringLiteral("TRIGGER")).size(), 2);
    EXPECT_EQ(again.elementsByTagName(QStringLiteral("FIELD")).size(), m_reference.elementsByTagName(QStringLiteral("FIELD")).size());
    const QString expected = comparable(m_reference);
    const QString actual = comparable(again);
    // Both texts go to the temporary folder for a diff tool. The check itself uses a plain
    // comparison inside EXPECT_TRUE, because EXPECT_EQ would print both whole schemas into the
    // test output.
    if (expected != actual) {
        QFile a(QDir::tempPath() + QStringLiteral("/sync-roundtrip-actual.xml"));
        QFile e(QDir::tempPath() + QStringLiteral("/sync-roundtrip-expected.xml"));
        if (a.open(QIODevice::WriteOnly) && e.open(QIODevice::WriteOnly)) {
            a.write(actual.toUtf8());
            e.write(expected.toUtf8());
        }
    }
    EXPECT_TRUE(expected == actual) << "see sync-roundtrip-*.xml in the temporary folder";

    // The updater's own comparison finds nothing either.
    for (int kind : {int(okFunctions), int(okTriggers), int(okViews), int(okTables), int(okConstraints)}) {
        TDBObjClassCompare result(QStringLiteral("Check"));
        CompareObjectLists(result, kind, m_reference, again, dm.get());
        EXPECT_EQ(result.NotINDB1->Items.size(), 0u) << kind;
        EXPECT_EQ(result.NotINDB2->Items.size(), 0u) << kind;
        for (size_t i = 0; i < result.InBothDB->Items.size(); ++i) {
            const auto &item = result.InBothDB->Items[i];
            // Starts at -1, not 0, so an entry of none of the three types fails the check below
            // instead of counting as equal.
            qint32 state = -1;
            if (auto *l = dynamic_cast<TDBObjCompareLines_pg *>(item.Object.get()))
                state = l->State;
            else if (auto *t = dynamic_cast<TDBObjCompareTables_pg *>(item.Object.get()))
                state = t->State;
            else if (auto *c = dynamic_cast<TDBObjCompareConstraints_pg *>(item.Object.get()))
                state = c->State;
            EXPECT_EQ(state, 0) << kind << " " << item.Text.toStdString();
        }
    }

    // The reference rows, with the triggers on again.
    EXPECT_EQ(m_target->scalar(QStringLiteral(
                  "SELECT string_agg(concat_ws('|', id, code, coalesce(title, ''), coalesce(amount::text, ''), "
                  "coalesce(active::text, ''), coalesce(stamp::text, '')), E'\\n' ORDER BY id) FROM sync_ref_kinds")) + u'\n',
              readFileText(syncData("roundtrip/rows-expected.txt")));
    // Internal triggers, which PostgreSQL creates itself for foreign keys, are left out; the two
    // counted are the table's own, and both must be enabled.
    EXPECT_EQ(m_target->scalar(QStringLiteral("SELECT count(*) FROM pg_trigger WHERE tgrelid = 'sync_ref_kinds'::regclass "
                                              "AND NOT tgisinternal AND tgenabled = 'O'")),
              QStringLiteral("2"));
    // Inserting rows with explicit ids does not advance a serial sequence. Getting 8 shows that
    // the load moved it on; otherwise the next default id would start from 1 and could meet a
    // loaded row.
    EXPECT_EQ(m_target->scalar(QStringLiteral("SELECT nextval('sync_ref_kinds_id_seq')")), QStringLiteral("8"));
}

// What the document cannot carry, seen by the catalogue: exactly the
// accepted differences.
TEST_F(SyncRoundTrip, TheCatalogueDiffersOnlyInWhatTheDocumentCannotCarry)
{
    QString error;
    ASSERT_TRUE(SynchronizeDatabase(m_reference.toByteArray(1), m_targetDm.get(), folder(), error, false, false))
        << error.toStdString();
    // The source of the reference is the first side and the synchronised database the second, so
    // in the file written below "<" marks the reference and ">" the target; an object missing on
    // one side shows an empty value there.
    const QStringList difference = snapshotDifference(snapshot(*m_db), snapshot(*m_target));
    const QStringList expected = expectedKeys("roundtrip/expected.txt");
    if (difference != expected) {
        QFile f(QDir::tempPath() + QStringLiteral("/sync-snapshot-difference.txt"));
        if (f.open(QIODevice::WriteOnly)) {
            const auto a = snapshot(*m_db);
            const auto b = snapshot(*m_target);
            for (const QString &k : difference)
                f.write((k + QStringLiteral("\n  < ") + a.value(k) + QStringLiteral("\n  > ") + b.value(k) + u'\n').toUtf8());
        }
    }
    // Compared as one text with a key per line, so a failure prints a line-by-line difference. A
    // difference that has vanished fails too, which keeps the expected file from listing more than
    // is true.
    EXPECT_EQ(difference.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

// A clone of the reference that drifted: everything the reference holds is
// brought back; what the rules leave and the live-only objects stay.
TEST_F(SyncRoundTrip, AChangedDatabaseIsBroughtInLine)
{
    xp::testing::PgTestDatabase live;
    // The order matters: this script creates the sync_ref objects, and the next one alters them,
    // so the copy starts equal to the reference and then drifts in known ways.
    live.scalar(readFileText(syncData("roundtrip/fixture.sql")));
    live.scalar(readFileText(syncData("changed/mutate.sql")));
    auto dm = connect(live);
    ASSERT_TRUE(dm);
    dm->DoStructure = true;
    QString error;
    EXPECT_TRUE(SynchronizeDatabase(m_reference.toByteArray(1), dm.get(), folder(), error, true, false)) << error.toStdString();
    const QString script = readFileText(folder() + QStringLiteral("SQL/!!Synchronize_") + live.name() + QStringLiteral(".sql"));
    // The statements are matched as exact text, trailing blanks included, so a change in how the
    // script is worded fails here even if its effect in the database is the same.
    for (const char *statement :
         {"ALTER TABLE sync_ref_items ADD COLUMN note text;",
          "ALTER TABLE sync_ref_items ALTER COLUMN price TYPE numeric(10,2) USING price::numeric(10,2);",
          "CREATE SEQUENCE IF NOT EXISTS sync_ref_kinds_id_seq START WITH 1 INCREMENT BY 1 NO MINVALUE NO MAXVALUE CACHE 1;",
          "ALTER TABLE sync_ref_items ALTER COLUMN name SET NOT NULL;", "ALTER TABLE sync_ref_items ALTER COLUMN qty SET DEFAULT 1;",
          "DROP INDEX sync_ref_items_name_idx;", "ALTER TABLE sync_ref_items DROP CONSTRAINT sync_ref_items_qty_check;",
          "DROP FUNCTION IF EXISTS sync_ref_label(integer, text); ", "DROP TRIGGER sync_ref_kinds_touch_old ON sync_ref_kinds CASCADE;",
          "DROP VIEW IF EXISTS sync_ref_items_v CASCADE;", "LOCK TABLE ONLY sync_ref_kinds; ",
          "ALTER TABLE sync_ref_kinds DISABLE TRIGGER sync_ref_kinds_guard;"})
        EXPECT_TRUE(script.contains(QString::fromUtf8(statement))) << statement;
    QDomDocument again;
    ExportDatabaseStructure(again, ssAllPg, QString(), dm.get());
    const auto d = compareDocuments(m_reference, again, dm.get());
    QStringList changed;
    for (const auto &k : d)
        changed << k.Changed;
    changed.sort();
    QStringList expected;
    // Here the key ends at the first colon, unlike in expectedKeys, where it ends at the tab. Each
    // key has the form built by compareDocuments: the kind number, a blank, the name.
    for (const QString &line : readFileText(syncData("changed/expected.txt")).split(u'\n'))
        if (!line.isEmpty() && !line.startsWith(u'#'))
            expected << line.left(line.indexOf(u':'));
    expected.sort();
    EXPECT_EQ(changed, expected);
    // Entries that are only in the live database are allowed and listed below, but nothing from
    // the reference may be missing after the run.
    for (const auto &k : d)
        EXPECT_TRUE(k.OnlyReference.isEmpty()) << k.OnlyReference.join(u',').toStdString();
    EXPECT_EQ(d[okTables].OnlyLive, QStringList{QStringLiteral("sync_live_only")});
    // The same text as for the tables is expected, since the constraint entry of the live-only
    // table carries the table's name.
    EXPECT_EQ(d[okConstraints].OnlyLive, QStringList{QStringLiteral("sync_live_only")});
    EXPECT_EQ(d[okViews].OnlyLive, QStringList{QStringLiteral("sync_live_only_v")});
    EXPECT_TRUE(d[okFunctions].OnlyLive.isEmpty());
    EXPECT_TRUE(d[okTriggers].OnlyLive.isEmpty());
    // The live-only objects are still there, the renamed trigger is gone.
    EXPECT_EQ(live.scalar(QStringLiteral("SELECT count(*) FROM pg_trigger WHERE tgname = 'sync_ref_kinds_touch_old'")), QStringLiteral("0"));
    // The rule holds for columns as well: one that the reference lacks stays, even in a table that
    // both sides have.
    EXPECT_EQ(live.scalar(QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_name = 'sync_ref_kinds' "
                                         "AND column_name = 'live_note'")),
              QStringLiteral("1"));
    // The changed table's triggers are on again.
    EXPECT_EQ(live.scalar(QStringLiteral("SELECT string_agg(tgname || tgenabled::text, ',' ORDER BY tgname) FROM pg_trigger "
                                         "WHERE tgrelid = 'sync_ref_kinds'::regclass AND NOT tgisinternal")),
              QStringLiteral("sync_ref_kinds_guardO,sync_ref_kinds_touchO"));
}

// The database as db/ installs it, against the reference of that template:
// nothing the document cannot carry is touched.
TEST_F(SyncRoundTrip, TheInstalledDatabaseKeepsWhatTheDocumentCannotCarry)
{
    xp::testing::PgTestDatabase installed;
    auto dm = connect(installed);
    ASSERT_TRUE(dm);
    QDomDocument reference;
    ExportDatabaseStructure(reference, ssAllPg, QString(), dm.get());
    // Taken before the run, as the database is synchronised with its own export. No change at all
    // is accepted here, in contrast to the round trip, where the target is built from the document
    // alone and expected.txt lists the losses.
    const auto before = snapshot(installed);
    dm->DoStructure = true;
    QString error;
    EXPECT_TRUE(SynchronizeDatabase(reference.toByteArray(1), dm.get(), folder(), error, false, false)) << error.toStdString();
    EXPECT_EQ(snapshotDifference(before, snapshot(installed)).join(u'\n').toStdString(), std::string());
    // This and the next two checks each name one thing the document cannot carry: key columns out
    // of alphabetical order (pmid before mid), an index on an expression, and a function marked
    // parallel safe, 's'. They survive only if the run leaves these objects alone.
    EXPECT_EQ(installed.scalar(QStringLiteral("SELECT pg_get_constraintdef(oid) FROM pg_constraint WHERE conname = 'permission2mid_pkey'")),
              QStringLiteral("PRIMARY KEY (pmid, mid)"));
    EXPECT_EQ(installed.scalar(QStringLiteral("SELECT indexdef FROM pg_indexes WHERE indexname = 'qdm_datasets_dsname_idx'")),
              QStringLiteral("CREATE INDEX qdm_datasets_dsname_idx ON public.qdm_datasets USING btree (lower((dsname)::text))"));
    EXPECT_EQ(installed.scalar(QStringLiteral("SELECT proparallel FROM pg_proc WHERE proname = 'ifnull'")), QStringLiteral("s"));
}

// A second sync of the result changes nothing (the views are re-created the
// same), and the reference rows already loaded are not loaded again.
TEST_F(SyncRoundTrip, ASecondSyncChangesNothing)
{
    // With this flag the first run records the loaded script with its hash in updater_scripts_log,
    // which the second run needs in order to skip it.
    m_targetDm->UpdateFileLogExists = true;
    QString error;
    ASSERT_TRUE(SynchronizeDatabase(m_reference.toByteArray(1), m_targetDm.get(), folder(), error, false, false)) << error.toStdString();
    EXPECT_EQ(m_target->scalar(QStringLiteral("SELECT part_title || ' ' || size || ' ' || (version_number IS NULL) || ' ' || length(hash) "
                                              "FROM updater_scripts_log")),
              QStringLiteral("sync_ref_kinds 9 true 40"));
    const auto first = snapshot(*m_target);
    // The first run logged its load as well; without clearing, the checks below would count its
    // lines and not just those of the second run.
    m_lines.clear();
    ASSERT_TRUE(SynchronizeDatabase(m_reference.toByteArray(1), m_targetDm.get(), folder(), error, false, false)) << error.toStdString();
    EXPECT_EQ(snapshotDifference(first, snapshot(*m_target)).join(u'\n').toStdString(), std::string());
    EXPECT_EQ(m_lines.filter(QStringLiteral("4:sync_ref_kinds  без изменений: ")).size(), 1);
    EXPECT_TRUE(m_lines.filter(QStringLiteral("4:Запись данных ")).isEmpty());

    // With RestoreData the rows are loaded again.
    m_targetDm->RestoreData = true;
    // Changes a loaded row so that the reload can be seen. The script and its recorded hash are
    // still the same, so without RestoreData the run would skip the table and the edit would
    // remain.
    m_target->scalar(QStringLiteral("UPDATE sync_ref_kinds SET title = 'правка' WHERE id = 2"));
    ASSERT_TRUE(SynchronizeDatabase(m_reference.toByteArray(1), m_targetDm.get(), folder(), error, false, false)) << error.toStdString();
    EXPECT_EQ(m_target->scalar(QStringLiteral("SELECT title FROM sync_ref_kinds WHERE id = 2")), QStringLiteral("Лекция «вводная»"));
}

} // namespace

namespace {

// db/ stays within what the structure document can carry.
TEST_F(SyncRoundTrip, TheSchemaOfDbHoldsNothingTheDocumentExcludes)
{
    // A label for the output and a query that must return exactly one text column, because it is
    // wrapped below as a subquery with the single column x.
    struct Check
    {
        const char *what;
        const char *sql;
    };
    // Each query lists the names of offending objects, so no rows means the rule holds. The last
    // one counts distinct tables: a function used by two triggers of one table passes, while one
    // used on two tables is reported.
    const Check excluded[] = {
        {"enum columns", "SELECT c.table_name || '.' || c.column_name FROM information_schema.columns c JOIN pg_type t ON t.typname = "
                         "c.udt_name AND t.typtype = 'e' WHERE c.table_schema = 'public'"},
        {"domain columns", "SELECT table_name || '.' || column_name FROM information_schema.columns WHERE table_schema = 'public' "
                           "AND domain_name IS NOT NULL"},
        {"EXCLUDE constraints", "SELECT conname FROM pg_constraint WHERE contype = 'x' AND connamespace = 'public'::regnamespace"},
        {"constraint triggers", "SELECT t.tgname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid WHERE c.relnamespace = "
                                "'public'::regnamespace AND NOT t.tgisinternal AND t.tgconstraint <> 0"},
        {"SECURITY DEFINER functions", "SELECT proname FROM pg_proc WHERE pronamespace = 'public'::regnamespace AND prosecdef"},
        {"trigger functions with arguments", "SELECT t.tgname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid WHERE "
                                             "c.relnamespace = 'public'::regnamespace AND NOT t.tgisinternal AND t.tgnargs > 0"},
        {"trigger functions shared by tables", "SELECT tgfoid::regproc::text FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                                               "WHERE c.relnamespace = 'public'::regnamespace AND NOT t.tgisinternal GROUP BY tgfoid "
                                               "HAVING count(DISTINCT tgrelid) > 1"},
    };
    xp::testing::PgTestDatabase installed;
    // The names are joined into one text, so a failure shows which objects broke the rule and not
    // just how many.
    for (const Check &c : excluded)
        EXPECT_EQ(installed.scalar(QStringLiteral("SELECT coalesce(string_agg(x, ', '), '') FROM (") + QString::fromLatin1(c.sql)
                                   + QStringLiteral(") s(x)")),
                  QString())
            << c.what;
    // What the document cannot carry and the schema keeps: listed, accepted.
    const Check accepted[] = {
        {"PARALLEL or SET options", "SELECT proname FROM pg_proc WHERE pronamespace = 'public'::regnamespace AND prokind = 'f' AND "
                                    "(proparallel <> 'u' OR proconfig IS NOT NULL) AND prolang <> (SELECT oid FROM pg_language WHERE lanname = 'c')"},
        {"expression indexes", "SELECT indexrelid::regclass::text FROM pg_index x JOIN pg_class c ON c.oid = x.indrelid WHERE "
                               "c.relnamespace = 'public'::regnamespace AND x.indexprs IS NOT NULL"},
        {"composite keys not in alphabetical order",
         "SELECT conname FROM pg_constraint k WHERE connamespace = 'public'::regnamespace AND contype IN ('p', 'u') AND "
         "array_length(conkey, 1) > 1 AND (SELECT array_agg(a.attname ORDER BY o) FROM unnest(k.conkey) WITH ORDINALITY u(n, o) "
         "JOIN pg_attribute a ON a.attrelid = k.conrelid AND a.attnum = u.n) <> (SELECT array_agg(a.attname ORDER BY a.attname) "
         "FROM unnest(k.conkey) u(n) JOIN pg_attribute a ON a.attrelid = k.conrelid AND a.attnum = u.n)"},
        {"foreign keys not deferrable", "SELECT conname FROM pg_constraint WHERE connamespace = 'public'::regnamespace AND contype = 'f' "
                                        "AND NOT condeferrable"},
    };
    // These findings are printed and never asserted, so a new one appears in the test output
    // without failing the run; sorting the names keeps the output of two runs comparable.
    for (const Check &c : accepted)
        std::cout << c.what << ": "
                  << installed.scalar(QStringLiteral("SELECT coalesce(string_agg(x, ', ' ORDER BY x), '') FROM (") + QString::fromLatin1(c.sql)
                                      + QStringLiteral(") s(x)"))
                         .toStdString()
                  << '\n';
}

} // namespace
