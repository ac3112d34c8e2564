// The test database of a suite as each case finds it: what one case changed
// is gone in the next, and a demo database comes from the demo template.
#include "PgTestDatabase.h"
#include "QStringPrintTo.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <memory>

namespace {

using xp::testing::PgTestDatabase;

const char *const kProbeSql = "CREATE TABLE probe (id int PRIMARY KEY, v text);"
                              "CREATE SEQUENCE probe_seq;"
                              "CREATE FUNCTION probe_f() RETURNS int LANGUAGE sql AS 'SELECT 1';"
                              "INSERT INTO probe VALUES (1, 'a'), (2, 'b');"
                              // Putting rows back fires no trigger and no cascade.
                              "CREATE TABLE probe_log (n serial, what text);"
                              "CREATE FUNCTION probe_logged() RETURNS trigger LANGUAGE plpgsql AS"
                              " $$ BEGIN INSERT INTO probe_log (what) VALUES (TG_OP); RETURN NULL; END $$;"
                              "CREATE TRIGGER probe_logged AFTER INSERT OR UPDATE OR DELETE ON probe"
                              " FOR EACH ROW EXECUTE FUNCTION probe_logged();"
                              "CREATE TABLE probe_child (id int REFERENCES probe ON DELETE CASCADE);"
                              "INSERT INTO probe_child VALUES (1), (2);";

QString state(PgTestDatabase &Db)
{
    return Db.scalar(QStringLiteral("SELECT (SELECT string_agg(id || v, ',' ORDER BY id) FROM probe) || ' '"
                                    " || (SELECT last_value || '/' || is_called FROM probe_seq) || ' '"
                                    " || probe_f() || ' ' || (SELECT count(*) FROM pg_class WHERE relname = 'extra')"
                                    " || ' ' || coalesce(obj_description('probe'::regclass, 'pg_class'), '-')"
                                    " || ' ' || (SELECT count(*) FROM probe_log) || ' ' || (SELECT count(*) FROM probe_child)"));
}

TEST(CaseIsolation, AChangeOfRowsSequencesOrCatalogueIsPutBackAndReadingIsNot)
{
    struct Case
    {
        const char *what;
        const char *sql;
        bool changes;
    } cases[] = {
        {"reading", "SELECT * FROM probe", false},
        {"a temporary table of a session that ended", "CREATE TEMP TABLE t AS SELECT * FROM probe", false},
        {"an insert", "INSERT INTO probe VALUES (3, 'c')", true},
        {"an update", "UPDATE probe SET v = 'z' WHERE id = 2", true},
        {"an update to the same value", "UPDATE probe SET v = v WHERE id = 2", true},
        {"a delete", "DELETE FROM probe WHERE id = 1", true},
        {"a delete and an insert of as many rows", "DELETE FROM probe WHERE id = 1; INSERT INTO probe VALUES (1, 'a')",
         true},
        {"a sequence", "SELECT nextval('probe_seq')", true},
        {"a new table", "CREATE TABLE extra (id int)", true},
        {"a changed function", "CREATE OR REPLACE FUNCTION probe_f() RETURNS int LANGUAGE sql AS 'SELECT 2'", true},
        {"a comment", "COMMENT ON TABLE probe IS 'x'", true},
        {"emptied tables", "TRUNCATE probe CASCADE", true},
    };
    PgTestDatabase db;
    ASSERT_EQ(db.errorOf(QString::fromLatin1(kProbeSql)), QString());
    const QString before = state(db);
    ASSERT_EQ(before, QStringLiteral("1a,2b 1/false 1 0 - 0 2"));
    db.keepForCases();
    for (const Case &c : cases) {
        ASSERT_EQ(db.errorOf(QString::fromLatin1(c.sql)), QString()) << c.what;
        EXPECT_EQ(db.restoreAfterCase(), c.changes) << c.what;
        EXPECT_EQ(state(db), before) << c.what;
    }
}

TEST(CaseIsolation, ASessionStillOnTheDatabaseIsWaitedForOrEnded)
{
    PgTestDatabase db;
    ASSERT_EQ(db.errorOf(QString::fromLatin1(kProbeSql)), QString());
    db.keepForCases();
    // Another client that changed the database and has not left.
    PGconn *other = PQconnectdb(db.connInfo().toUtf8().constData());
    ASSERT_EQ(PQstatus(other), CONNECTION_OK);
    PQclear(PQexec(other, "INSERT INTO probe VALUES (3, 'c')"));
    EXPECT_TRUE(db.restoreAfterCase());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM probe")), QStringLiteral("2"));
    // The copy was made without it: its connection is gone.
    PGresult *r = PQexec(other, "SELECT 1");
    EXPECT_NE(PQresultStatus(r), PGRES_TUPLES_OK);
    PQclear(r);
    PQfinish(other);
}

// A suite's database, as the module fixtures keep theirs: the second case
// (gtest runs them in this order) finds it as the suite set it up.
class KeptDatabase : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        db = std::make_unique<PgTestDatabase>();
        ASSERT_EQ(db->errorOf(QString::fromLatin1(kProbeSql)), QString());
    }
    static void TearDownTestSuite() { db.reset(); }
    static std::unique_ptr<PgTestDatabase> db;
};
std::unique_ptr<PgTestDatabase> KeptDatabase::db;

TEST_F(KeptDatabase, AFirstCaseChangesRowsAndTheSequence)
{
    ASSERT_EQ(db->errorOf(QStringLiteral("INSERT INTO probe VALUES (3, 'c'); SELECT nextval('probe_seq');"
                                         "CREATE TABLE extra (id int)")),
              QString());
    EXPECT_EQ(state(*db), QStringLiteral("1a,2b,3c 1/true 1 1 - 1 2"));
}

TEST_F(KeptDatabase, TheNextCaseFindsWhatTheSuiteSetUp)
{
    EXPECT_EQ(state(*db), QStringLiteral("1a,2b 1/false 1 0 - 0 2"));
}

TEST(DemoDatabase, ComesFromTheDemoTemplateOrFromTheFiles)
{
    PgTestDatabase fresh;
    ASSERT_EQ(fresh.loadDemo(), QString());
    const QString demoPeople = fresh.scalar(QStringLiteral("SELECT count(*) FROM people"));
    EXPECT_EQ(fresh.scalar(QStringLiteral("SELECT count(*) FROM people WHERE login = 'admin'")), QStringLiteral("1"));
    EXPECT_EQ(fresh.scalar(QStringLiteral("SHOW datestyle")), QStringLiteral("ISO, DMY"));

    // A database already worked on gets the files on top of what it has.
    PgTestDatabase used;
    const QString templatePeople = used.scalar(QStringLiteral("SELECT count(*) FROM people"));
    ASSERT_EQ(used.loadDemo(), QString());
    EXPECT_EQ(used.scalar(QStringLiteral("SELECT count(*) FROM people")), demoPeople);
    EXPECT_NE(demoPeople, templatePeople);
}

} // namespace
