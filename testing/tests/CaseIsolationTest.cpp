// The test database of a suite as each case finds it: what one case changed
// is gone in the next, a database handed back reaches the next suite as the
// template made it, and a demo database comes from the demo template.
#include "EnvFile.h"
#include "PgTestDatabase.h"
#include "QStringPrintTo.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdio>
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
        {"a comment beside a temporary table", "CREATE TEMP TABLE t2 (id int); COMMENT ON TABLE probe IS 'y'", true},
        {"an option of a table", "ALTER TABLE probe SET (fillfactor = 70)", true},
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
    // The same by another client that has left, on a database our session
    // then leaves alone: a case after one that used nothing.
    for (const Case &c : cases) {
        EXPECT_FALSE(db.restoreAfterCase()) << c.what;
        EXPECT_FALSE(db.restoreAfterCase()) << c.what << ": nobody used it";
        PGconn *other = PQconnectdb(db.connInfo().toUtf8().constData());
        ASSERT_EQ(PQstatus(other), CONNECTION_OK);
        PGresult *r = PQexec(other, c.sql);
        EXPECT_TRUE(PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK) << c.what;
        PQclear(r);
        PQfinish(other);
        EXPECT_EQ(db.restoreAfterCase(), c.changes) << c.what << " by another client";
        EXPECT_EQ(state(db), before) << c.what << " by another client";
    }
}

// A case may leave the harness's own session in a transaction, with a
// setting or a temporary table: the next case gets it as a new one.
TEST(CaseIsolation, TheHarnesssOwnSessionStartsEachCaseAsANewOne)
{
    PgTestDatabase db;
    ASSERT_EQ(db.errorOf(QString::fromLatin1(kProbeSql)), QString());
    db.keepForCases();
    ASSERT_EQ(db.errorOf(QStringLiteral("CREATE TEMP TABLE t (id int); SET datestyle = 'German';"
                                        "BEGIN; INSERT INTO probe VALUES (3, 'c')")),
              QString());
    EXPECT_TRUE(db.restoreAfterCase());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT to_regclass('pg_temp.t') IS NULL")), QStringLiteral("t"));
    EXPECT_EQ(db.scalar(QStringLiteral("SHOW datestyle")), QStringLiteral("ISO, DMY"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT xact_start = query_start FROM pg_stat_activity"
                                       " WHERE pid = pg_backend_pid()")),
              QStringLiteral("t"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM probe")), QStringLiteral("2"));

    // A case that ended the session: the next one has a new session.
    const QString pid = db.scalar(QStringLiteral("SELECT pg_backend_pid()"));
    PGconn *other = PQconnectdb(db.connInfo().toUtf8().constData());
    ASSERT_EQ(PQstatus(other), CONNECTION_OK);
    PQclear(PQexec(other, QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid).toUtf8().constData()));
    PQfinish(other);
    EXPECT_FALSE(db.restoreAfterCase());
    EXPECT_NE(db.scalar(QStringLiteral("SELECT pg_backend_pid()")), pid);
}

TEST(CaseIsolation, ASessionStillOnTheDatabaseIsWaitedForOrEnded)
{
    // This one never leaves: no need to wait the full bound for it.
    const int wait = PgTestDatabase::setSessionWait(300);
    const auto restore = qScopeGuard([wait] { PgTestDatabase::setSessionWait(wait); });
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

// The rows of a template's table and its sequence, as a case finds them.
QString yearsOf(PgTestDatabase &Db)
{
    return Db.scalar(QStringLiteral("SELECT count(*) || ' ' || (SELECT last_value || '/' || is_called"
                                    " FROM school_year_xp_key_seq) FROM school_year"));
}

// A suite whose set-up writes nothing: its cases are put back to the
// template's state, written tables, emptied ones and sequences alike.
class UntouchedDatabase : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        db = std::make_unique<PgTestDatabase>();
        asMade = yearsOf(*db);
    }
    static void TearDownTestSuite() { db.reset(); }
    static std::unique_ptr<PgTestDatabase> db;
    static QString asMade;
};
std::unique_ptr<PgTestDatabase> UntouchedDatabase::db;
QString UntouchedDatabase::asMade;

TEST_F(UntouchedDatabase, AFirstCaseWritesRowsAndMovesTheSequence)
{
    ASSERT_EQ(db->errorOf(QStringLiteral("INSERT INTO school_year (name) VALUES ('2026/2027'), ('2027/2028')")),
              QString());
    EXPECT_NE(yearsOf(*db), asMade);
}

TEST_F(UntouchedDatabase, TheNextCaseFindsTheTemplatesRowsAndEmptiesATable)
{
    EXPECT_EQ(yearsOf(*db), asMade);
    ASSERT_EQ(db->errorOf(QStringLiteral("INSERT INTO school_year (name) VALUES ('2028/2029');"
                                         "TRUNCATE school_year CASCADE")),
              QString());
}

TEST_F(UntouchedDatabase, AndTheOneAfterItToo)
{
    EXPECT_EQ(yearsOf(*db), asMade);
}

// A suite whose set-up writes rows: each case finds them, not what the case
// before wrote; and the databases handed back after the suite are as the
// template made them.
class SetUpRowsDatabase : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        db = std::make_unique<PgTestDatabase>();
        asMade = yearsOf(*db);
        ASSERT_EQ(db->errorOf(QStringLiteral("INSERT INTO school_year (name) VALUES ('2026/2027'), ('2027/2028')")),
                  QString());
        asSetUp = yearsOf(*db);
    }
    static void TearDownTestSuite()
    {
        db.reset();
        // The suite's database and the one its rows came back from.
        PgTestDatabase next, other;
        EXPECT_EQ(yearsOf(next), asMade);
        EXPECT_EQ(yearsOf(other), asMade);
    }
    static std::unique_ptr<PgTestDatabase> db;
    static QString asMade, asSetUp;
};
std::unique_ptr<PgTestDatabase> SetUpRowsDatabase::db;
QString SetUpRowsDatabase::asMade;
QString SetUpRowsDatabase::asSetUp;

TEST_F(SetUpRowsDatabase, AFirstCaseWritesMoreAndEmptiesTheTable)
{
    EXPECT_NE(asSetUp, asMade);
    EXPECT_EQ(yearsOf(*db), asSetUp);
    ASSERT_EQ(db->errorOf(QStringLiteral("INSERT INTO school_year (name) VALUES ('2028/2029');"
                                         "TRUNCATE school_year CASCADE")),
              QString());
}

TEST_F(SetUpRowsDatabase, TheNextCaseFindsWhatTheSetUpWrote)
{
    EXPECT_EQ(yearsOf(*db), asSetUp);
}

// A database handed back goes to the next one made from its template, put
// back as the template made it, unless it changed in a way that rows and
// sequences do not put back.
TEST(HandedBackDatabase, ReachesTheNextOneAsTheTemplateMadeIt)
{
    struct Case
    {
        const char *what;
        const char *sql;
        bool handedOn;
    } cases[] = {
        {"nothing done", "SELECT 1", true},
        {"rows and a sequence", "INSERT INTO school_year (name) VALUES ('2026/2027')", true},
        {"an emptied table", "TRUNCATE school_year CASCADE", true},
        {"a new table", "CREATE TABLE extra (id int)", false},
        {"a setting of the database",
         "DO $$ BEGIN EXECUTE format('ALTER DATABASE %I SET work_mem = ''5MB''', current_database()); END $$", false},
    };
    QString asMade;
    {
        PgTestDatabase first;
        asMade = yearsOf(first);
    }
    for (const Case &c : cases) {
        QString name;
        {
            PgTestDatabase db;
            name = db.name();
            ASSERT_EQ(db.errorOf(QString::fromLatin1(c.sql)), QString()) << c.what;
        }
        PgTestDatabase next;
        EXPECT_EQ(next.name() == name, c.handedOn) << c.what;
        EXPECT_EQ(yearsOf(next), asMade) << c.what;
        EXPECT_EQ(next.scalar(QStringLiteral("SELECT to_regclass('extra') IS NULL")), QStringLiteral("t")) << c.what;
        EXPECT_EQ(next.scalar(QStringLiteral("SHOW work_mem")), QStringLiteral("4MB")) << c.what;
    }

    // A client still on it: not waited for long, and not handed on.
    QString name;
    PGconn *other = nullptr;
    {
        PgTestDatabase db;
        name = db.name();
        other = PQconnectdb(db.connInfo().toUtf8().constData());
        ASSERT_EQ(PQstatus(other), CONNECTION_OK);
        PQclear(PQexec(other, "INSERT INTO school_year (name) VALUES ('2026/2027')"));
    }
    PQfinish(other);
    PgTestDatabase next;
    EXPECT_NE(next.name(), name);
    EXPECT_EQ(yearsOf(next), asMade);
}

// Run by the case below in processes of their own: what the database is
// found as, and then a row written, and the program ends.
TEST(HandedBackDatabase, DISABLED_InAProgramThatEnds)
{
    PgTestDatabase db;
    std::printf("found %s %s\n",
                qPrintable(db.scalar(QStringLiteral("SELECT oid FROM pg_database WHERE datname = current_database()"))),
                qPrintable(yearsOf(db)));
    ASSERT_EQ(db.errorOf(QStringLiteral("INSERT INTO school_year (name) VALUES ('2026/2027')")), QString());
}

// A program that ends hands its databases on to the next program, put back
// as their template made them. Made from a template of the case's own, so
// that no other program of the run takes them.
TEST(HandedBackDatabase, OfAnEndedProgramGoesToTheNextOne)
{
    PgTestDatabase admin;
    const QString templ = QStringLiteral("qova_t_%1").arg(QCoreApplication::applicationPid());
    ASSERT_EQ(admin.errorOf(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                                .arg(templ, xp::testing::readEnvFile(qEnvironmentVariable("QOVA_PG_ENV"))
                                                .value(QStringLiteral("QOVA_TEMPLATE_DB")))),
              QString());
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QFile env(home.filePath(QStringLiteral("cluster.env")));
    ASSERT_TRUE(env.open(QIODevice::WriteOnly));
    env.write(QStringLiteral("PGHOST=%1\nPGPORT=%2\nQOVA_TEMPLATE_DB=%3\n").arg(admin.host()).arg(admin.port()).arg(templ)
                  .toUtf8());
    env.close();
    const auto runProgram = [&] {
        QProcess program;
        QProcessEnvironment vars = QProcessEnvironment::systemEnvironment();
        vars.remove(QStringLiteral("QOVA_TEST_SHARD"));
        vars.remove(QStringLiteral("GTEST_FILTER"));
        vars.insert(QStringLiteral("QOVA_PG_ENV"), env.fileName());
        program.setProcessEnvironment(vars);
        program.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_also_run_disabled_tests"),
                       QStringLiteral("--gtest_filter=HandedBackDatabase.DISABLED_InAProgramThatEnds")});
        EXPECT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        const qsizetype at = out.indexOf(QStringLiteral("found "));
        return at < 0 ? QString() : out.mid(at + 6).section(u'\n', 0, 0);
    };
    const QString asMade = yearsOf(admin);
    const QString first = runProgram();
    const QString second = runProgram();
    const QString third = runProgram();
    EXPECT_EQ(first.section(u' ', 1), asMade);
    EXPECT_EQ(second, first);
    EXPECT_EQ(third, first);
    EXPECT_EQ(admin.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE starts_with(datname, 'qova_free_%1_')")
                               .arg(templ)),
              QStringLiteral("1"));
    EXPECT_EQ(admin.errorOf(QStringLiteral("DROP DATABASE %1").arg(templ)), QString());
    EXPECT_EQ(admin.errorOf(QStringLiteral("DROP DATABASE IF EXISTS %1_rows").arg(templ)), QString());
    const QString left = admin.scalar(QStringLiteral(
        "SELECT string_agg(datname, ' ') FROM pg_database WHERE starts_with(datname, 'qova_free_%1_')").arg(templ));
    for (const QString &name : left.split(u' ', Qt::SkipEmptyParts))
        EXPECT_EQ(admin.errorOf(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name)), QString());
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
