// An update run against the data service and PostgreSQL: the version
// comparison, the scripts with their log and the version document.
#include "PgTestDatabase.h"
#include "TestDataService.h"
#include "FixtureLogin.h"
#include "UpdaterSettings.h"
#include "actions.h"
#include "genmessagesunit.h"
#include "qdmDBClient.h"
#include "updater_dm.h"
#include "updconvunit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using xp::testing::PgTestDatabase;
using xp::testing::TestDataService;

// Each test writes a command list and its scripts into a temporary folder, and run() lets a
// converter work through them on a database of the test's own. The outcome is read from the marks
// the scripts leave, the updater's log tables and the lines kept in m_lines. Database, data module
// and folder last for the whole test, so a second run() meets what the first one left.
class UpdateRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestDataService::available()) << "a DATASERVICE test: the ctest fixture runs the service";
        const TestDataService service;
        m_db = std::make_unique<PgTestDatabase>();
        m_dm = std::make_unique<TUpdaterData>(arguments());
        m_dm->Sleep = [](int) {};
        // Level and text become one string such as "3:text"; the tests compare these lines as a
        // whole, so a changed level fails them just as a changed text does.
        m_dm->OnLog = [this](const QString &text, int level) {
            m_lines << QString::number(level) + u':' + text;
            return true;
        };
        TqdmConnection &c = *m_dm->Connection();
        c.SetRemoteHost(service.host());
        c.SetRemotePort(service.port());
        c.Database = m_db->name();
        ASSERT_TRUE(xp::testing::keepFixtureLogin(c));
        ASSERT_TRUE(m_dm->ConnectDatabase()) << m_lines.join(u'\n').toStdString();
        m_dm->DoVersion = true;
        m_db->scalar(QStringLiteral("CREATE TABLE run_marks (note text)"));
    }
    virtual QStringList arguments() const { return {QStringLiteral("updater")}; }
    // Replaces the version document only. The script log is left alone, so scripts recorded as run
    // stay recorded when the version changes.
    void setDbVersion(const QString &version)
    {
        m_db->scalar(QStringLiteral("UPDATE xp_version SET xml = convert_to('<Updater><Version Number=\"%1\"><Number>%1</Number>"
                                    "</Version></Updater>', 'UTF8')")
                         .arg(version));
    }
    // Opening for writing truncates, so a second call with the same name replaces the file; the
    // tests rewrite update.xml and version.xml this way.
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(m_folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A command list of the version with one entry per (file, action).
    void writeCommandList(const QString &version, const QList<QPair<QString, QString>> &entries)
    {
        QByteArray xml = "<Updater><Version><Number>" + version.toUtf8() + "</Number><Files>";
        for (const auto &[file, action] : entries)
            xml += "<File><Name>" + file.toUtf8() + "</Name><FileName>" + file.toUtf8() + "</FileName><Action>"
                + action.toUtf8() + "</Action></File>";
        writeFile(QStringLiteral("update.xml"), xml + "</Files></Version></Updater>");
    }
    // Every call builds a new converter and reads update.xml again, so a test may rewrite the list
    // between two runs. The work folder is two levels below an empty temporary folder and does not
    // exist before the first run.
    bool run(bool demo = false)
    {
        TUpdateConverter converter(m_folder.path(), m_dm.get());
        converter.OpenCommandList(QStringLiteral("update.xml"));
        return converter.Execute(demo, m_work.filePath(QStringLiteral("deep/7.2/")));
    }
    // Sorted by note, not by time: the result shows which marks exist and how many, not the order
    // in which they came. string_agg over no rows gives NULL, which coalesce turns into an empty
    // text.
    QString marks() { return m_db->scalar(QStringLiteral("SELECT coalesce(string_agg(note, ',' ORDER BY note), '') FROM run_marks")); }
    bool logged(const QString &line) const { return m_lines.contains(line); }

    std::unique_ptr<PgTestDatabase> m_db;
    std::unique_ptr<TUpdaterData> m_dm;
    QStringList m_lines;
    QTemporaryDir m_folder;
    QTemporaryDir m_work;
};

// Having nothing to do counts as success: run() returns true, and only the log line and the empty
// marks show that no script did its work.
TEST_F(UpdateRun, AnOlderPackageRunsNothing)
{
    setDbVersion(QStringLiteral("2.0.0.0"));
    writeFile(QStringLiteral("1.9.9.9.sql"), "INSERT INTO run_marks VALUES ('old');");
    writeCommandList(QStringLiteral("1.9.9.9"), {{QStringLiteral("1.9.9.9.sql"), QStringLiteral("SQL")}});
    EXPECT_TRUE(run());
    EXPECT_TRUE(logged(QStringLiteral("3:Обновление БД не требуется")));
    EXPECT_EQ(marks(), QString());
    // Equal versions outside the admin mode: the same, without a question.
    setDbVersion(QStringLiteral("1.9.9.9"));
    m_lines.clear();
    EXPECT_TRUE(run());
    EXPECT_TRUE(logged(QStringLiteral("3:Обновление БД не требуется")));
    EXPECT_EQ(marks(), QString());
}

TEST_F(UpdateRun, NewerScriptsRunOnceAndTheVersionIsStored)
{
    setDbVersion(QStringLiteral("1.9.0.0"));
    writeFile(QStringLiteral("1.8.0.0.sql"), "INSERT INTO run_marks VALUES ('older');");
    // The database's own version: it has the script, though no log row says so.
    writeFile(QStringLiteral("1.9.0.0.sql"), "INSERT INTO run_marks VALUES ('own');");
    writeFile(QStringLiteral("1.10.0.7.sql"), "INSERT INTO run_marks VALUES ('a'); INSERT INTO run_marks VALUES ('b');");
    // The text between the version and .sql ends up in part_title of the log row, which keeps this
    // file apart from 1.10.0.7.sql with the same number 7.
    writeFile(QStringLiteral("1.10.0.7.part.sql"), "INSERT INTO run_marks VALUES ('part');");
    writeFile(QStringLiteral("999.999.999.999.sql"), "INSERT INTO run_marks VALUES ('never');");
    writeCommandList(QStringLiteral("1.10.0.7"), {{QStringLiteral("1.8.0.0.sql"), QStringLiteral("SQL")},
                                                  {QStringLiteral("1.9.0.0.sql"), QStringLiteral("SQL")},
                                                  {QStringLiteral("1.10.0.7.sql"), QStringLiteral("SQL")},
                                                  {QStringLiteral("1.10.0.7.part.sql"), QStringLiteral("SQL")},
                                                  {QStringLiteral("999.999.999.999.sql"), QStringLiteral("SQL")}});
    ASSERT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM updater_scripts_log")), QStringLiteral("0"));
    EXPECT_TRUE(run()) << m_lines.join(u'\n').toStdString();
    EXPECT_EQ(marks(), QStringLiteral("a,b,part"));
    // version_number holds the last part of the version, 7 for 1.10.0.7. The file without a part
    // has a NULL title, shown as '-' and sorted first, which gives 7:- and then 7:part.
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT string_agg(version_number || ':' || coalesce(part_title, '-'), ',' "
                                          "ORDER BY part_title NULLS FIRST) FROM updater_scripts_log")),
              QStringLiteral("7:-,7:part"));
    // Passed over silently, the older and the database's own alike.
    for (const char *file : {"1.8.0.0.sql", "1.9.0.0.sql"}) {
        EXPECT_FALSE(logged(QStringLiteral("4:Запуск на исполнение ") + QLatin1String(file))) << file;
        EXPECT_FALSE(logged(QStringLiteral("2:Скрипт был выполнен ранее ") + QLatin1String(file))) << file;
    }
    EXPECT_TRUE(logged(QStringLiteral("4:Запуск на исполнение 1.10.0.7.sql"))) << m_lines.join(u'\n').toStdString();
    EXPECT_TRUE(logged(QStringLiteral("3:Обновление с версии 1.9.0.0 на версию 1.10.0.7 (деморежим-нет).")));
    EXPECT_TRUE(logged(QStringLiteral("5:Состав обновления:")));
    EXPECT_TRUE(logged(QStringLiteral("5:Скрипт 1.10.0.7.sql")));
    EXPECT_TRUE(logged(QStringLiteral("3:Служба обновления 1.0.4.44 -> (%1)").arg(m_work.filePath(QStringLiteral("deep/7.2/")))));
    EXPECT_TRUE(QDir(m_work.filePath(QStringLiteral("deep/7.2"))).exists());

    m_lines.clear();
    EXPECT_TRUE(run());
    EXPECT_EQ(marks(), QStringLiteral("a,b,part"));
    EXPECT_TRUE(logged(QStringLiteral("2:Скрипт был выполнен ранее 1.10.0.7.sql")));
    // Never run, never reported.
    EXPECT_FALSE(logged(QStringLiteral("4:Запуск на исполнение 999.999.999.999.sql")));
    EXPECT_FALSE(logged(QStringLiteral("2:Скрипт был выполнен ранее 999.999.999.999.sql")));

    // The version document goes to xp_version.
    writeFile(QStringLiteral("version.xml"), "<Updater><Version><Number>1.10.0.7</Number></Version></Updater>");
    writeCommandList(QStringLiteral("1.10.0.7"), {{QStringLiteral("version.xml"), QStringLiteral("DatabaseVersionXML")}});
    EXPECT_TRUE(run());
    EXPECT_EQ(m_dm->ReadDbVersionXml(nullptr, nullptr), QStringLiteral("1.10.0.7"));

    // Stored byte for byte, backslashes included.
    const QByteArray document = "<Updater><Version Number=\"1.10.0.8\"><Number>1.10.0.8</Number>"
                                "<Note>C:\\x \\101 \\</Note></Version></Updater>";
    writeFile(QStringLiteral("version.xml"), document);
    writeCommandList(QStringLiteral("1.10.0.8"), {{QStringLiteral("version.xml"), QStringLiteral("DatabaseVersionXML")}});
    EXPECT_TRUE(run()) << m_lines.join(u'\n').toStdString();
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT encode(xml, 'hex') FROM xp_version")), QString::fromLatin1(document.toHex()));
}

// Three ways for a run to end early: a script that fails, an entry of a kind that is not executed,
// and a stop requested beforehand. Each time run() returns false and 1.0.0.2.sql leaves no mark.
TEST_F(UpdateRun, AFailingScriptOrAServiceEntryEndsTheRun)
{
    setDbVersion(QStringLiteral("1.0.0.0"));
    writeFile(QStringLiteral("1.0.0.1.sql"), "INSERT INTO no_such_table VALUES (1);");
    writeFile(QStringLiteral("1.0.0.2.sql"), "INSERT INTO run_marks VALUES ('after');");
    writeCommandList(QStringLiteral("1.0.0.2"), {{QStringLiteral("1.0.0.1.sql"), QStringLiteral("SQL")},
                                                 {QStringLiteral("1.0.0.2.sql"), QStringLiteral("SQL")}});
    EXPECT_FALSE(run());
    EXPECT_EQ(marks(), QString());
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM updater_scripts_log")), QStringLiteral("0"));
    bool errorLogged = false;
    for (const QString &l : m_lines)
        errorLogged = errorLogged || (l.startsWith(QStringLiteral("0:")) && l.contains(QStringLiteral("no_such_table")));
    EXPECT_TRUE(errorLogged) << m_lines.join(u'\n').toStdString();

    writeCommandList(QStringLiteral("1.0.0.2"), {{QStringLiteral("svc"), QStringLiteral("Service")},
                                                 {QStringLiteral("1.0.0.2.sql"), QStringLiteral("SQL")}});
    m_lines.clear();
    EXPECT_FALSE(run());
    EXPECT_EQ(marks(), QString());
    // The log says which entry stopped the run and why.
    EXPECT_TRUE(logged(QStringLiteral("0:Обновление остановлено записью \"svc\" (Service): записи этого вида не выполняются")))
        << m_lines.join(u'\n').toStdString();

    // The request is made before run() is called and still holds inside it. Neither of the two
    // entries runs, and the stop line appears twice.
    m_dm->RequestStop();
    writeCommandList(QStringLiteral("1.0.0.2"), {{QStringLiteral("1.0.0.2.sql"), QStringLiteral("SQL")},
                                                 {QStringLiteral("1.0.0.2.sql"), QStringLiteral("SQL")}});
    m_lines.clear();
    EXPECT_FALSE(run());
    EXPECT_EQ(marks(), QString());
    EXPECT_EQ(m_lines.count(QStringLiteral("0:Обновление прервано ппользователем")), 2);
}

// For every case a trigger first makes the log insert fail, then the same package runs twice
// without the trigger. What the failed run leaves tells whether script and log row shared a
// transaction.
TEST_F(UpdateRun, AScriptAndItsLogRowStandOrFallTogetherWhereTheScriptAllows)
{
    // The log row is refused, as a connection lost after the script would leave it out.
    const struct
    {
        const char *Script;
        const char *AfterFailure; // the marks the failed run leaves
        const char *AfterSuccess;
    } cases[] = {
        {"INSERT INTO run_marks VALUES ('one'); INSERT INTO run_marks VALUES ('two');", "", "one,two"},
        // A script that commits by itself cannot share a transaction: it runs on its own, as before.
        {"BEGIN; INSERT INTO run_marks VALUES ('own'); COMMIT;", "own", "own"},
        // So does a block whose body commits.
        {"DO $$ BEGIN INSERT INTO run_marks VALUES ('block'); COMMIT; END $$;", "block", "block"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Script);
        // The log must be emptied as well: all cases use the number 7, and a row left by the case
        // before would make this script count as already run.
        m_db->scalar(QStringLiteral("DELETE FROM run_marks; DELETE FROM updater_scripts_log"));
        setDbVersion(QStringLiteral("1.0.0.0"));
        writeFile(QStringLiteral("1.0.0.7.sql"), c.Script);
        writeCommandList(QStringLiteral("1.0.0.7"), {{QStringLiteral("1.0.0.7.sql"), QStringLiteral("SQL")}});
        // The exception in the BEFORE INSERT trigger fails the log insert. The function needs
        // CREATE OR REPLACE because only the trigger is dropped further down, while the function
        // stays from the case before.
        m_db->scalar(QStringLiteral("CREATE OR REPLACE FUNCTION refuse_log() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                    "RAISE EXCEPTION 'log refused'; END $$; "
                                    "CREATE TRIGGER refuse_log BEFORE INSERT ON updater_scripts_log FOR EACH ROW "
                                    "EXECUTE FUNCTION refuse_log()"));
        EXPECT_FALSE(run());
        EXPECT_EQ(marks(), QString::fromUtf8(c.AfterFailure));
        EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM updater_scripts_log")), QStringLiteral("0"));
        m_db->scalar(QStringLiteral("DROP TRIGGER refuse_log ON updater_scripts_log"));
        // Removes what a script that commits by itself left in the failed run; otherwise the next
        // run would give "own,own" instead of "own".
        m_db->scalar(QStringLiteral("DELETE FROM run_marks"));
        // The next run runs it once and records it.
        EXPECT_TRUE(run()) << m_lines.join(u'\n').toStdString();
        EXPECT_TRUE(run());
        EXPECT_EQ(marks(), QString::fromUtf8(c.AfterSuccess));
        EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM updater_scripts_log")), QStringLiteral("1"));
    }
}

// Checks ScriptFitsOneTransaction() on text alone, without a database. A script does not fit when
// it controls transactions itself or holds a statement that PostgreSQL refuses inside a
// transaction block, such as VACUUM.
TEST(UpdateScripts, TheStatementsThatRefuseATransactionBlockAreFound)
{
    // The cases mark the borders. COMMIT in a string, a comment or the body of a created function
    // does not count, as it is not executed with the script; in the body of a DO block it does,
    // and that body may also be a plain quoted string. CLUSTER with a table fits, CLUSTER alone
    // does not.
    const struct
    {
        const char *Script;
        bool Fits;
    } cases[] = {
        {"INSERT INTO t VALUES (1); UPDATE t SET a = 2;", true},
        {"CREATE FUNCTION f() RETURNS void LANGUAGE plpgsql AS $f$ BEGIN COMMIT; END $f$;", true},
        {"-- BEGIN;\nINSERT INTO t VALUES ('COMMIT; VACUUM');", true},
        {"REFRESH MATERIALIZED VIEW CONCURRENTLY v;", true},
        {"CLUSTER t USING t_pkey;", true},
        {"BEGIN; INSERT INTO t VALUES (1); COMMIT;", false},
        {"start transaction; insert into t values (1);", false},
        {"VACUUM ANALYZE t;", false},
        {"CREATE INDEX CONCURRENTLY t_a ON t (a);", false},
        {"/* a */ DROP INDEX CONCURRENTLY t_a;", false},
        {"CREATE DATABASE x;", false},
        {"ALTER SYSTEM SET work_mem = '8MB';", false},
        {"CALL p();", false},
        {"REINDEX DATABASE qova;", false},
        {"CLUSTER;", false},
        // The body of a DO block runs with the statement.
        {"DO $$ BEGIN INSERT INTO t VALUES ('COMMIT'); END $$;", true},
        {"DO $$ BEGIN -- COMMIT;\n NULL; END $$; CREATE TABLE commit_log (a int);", true},
        {"DO $$ BEGIN INSERT INTO t VALUES (1); COMMIT; END $$;", false},
        {"do language plpgsql $b$ begin rollback; end $b$;", false},
        {"DO 'BEGIN CALL p(); END';", false},
        {"INSERT INTO t VALUES (1); DO $x$ BEGIN PERFORM 1; COMMIT; END $x$", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScriptFitsOneTransaction(QString::fromUtf8(c.Script)), c.Fits) << c.Script;
}

TEST_F(UpdateRun, TheScriptLogKeyDemoModeAndARunWithoutTheLog)
{
    setDbVersion(QStringLiteral("1.0.0.0"));
    writeFile(QStringLiteral("1.2.3.45.sql"), "INSERT INTO run_marks VALUES ('first');");
    writeFile(QStringLiteral("7.0.0.45.sql"), "INSERT INTO run_marks VALUES ('same key');");
    writeCommandList(QStringLiteral("7.0.0.45"), {{QStringLiteral("1.2.3.45.sql"), QStringLiteral("SQL")},
                                                  {QStringLiteral("7.0.0.45.sql"), QStringLiteral("SQL")}});
    // Demo mode runs no script but reports each as already run. It records nothing either: the
    // real run that follows still executes the first script.
    EXPECT_TRUE(run(true));
    EXPECT_EQ(marks(), QString());
    EXPECT_EQ(m_lines.count(QStringLiteral("2:Скрипт был выполнен ранее 1.2.3.45.sql")), 1);
    EXPECT_EQ(m_lines.count(QStringLiteral("2:Скрипт был выполнен ранее 7.0.0.45.sql")), 1);

    m_lines.clear();
    EXPECT_TRUE(run());
    EXPECT_EQ(marks(), QStringLiteral("first"));
    EXPECT_TRUE(logged(QStringLiteral("2:Скрипт был выполнен ранее 7.0.0.45.sql")));

    // Without update_file_log nothing is written to updater_scripts_log either, although that
    // table still exists, and so both scripts run in every run.
    m_db->scalar(QStringLiteral("DROP TABLE update_file_log"));
    m_db->scalar(QStringLiteral("DELETE FROM updater_scripts_log"));
    EXPECT_TRUE(run());
    EXPECT_TRUE(run());
    // One mark from the run with the log, then two scripts in each of two runs without it: 1 + 2 *
    // 2 = 5.
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM run_marks")), QStringLiteral("5"));
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM updater_scripts_log")), QStringLiteral("0"));
}

// The stop comes from inside the run, at a point chosen through the log callback. The script just
// announced is still carried out, the later ones are not.
TEST_F(UpdateRun, AStopDuringTheThirdOfFiveActionsEndsTheRunBeforeTheFourth)
{
    setDbVersion(QStringLiteral("1.0.0.0"));
    QList<QPair<QString, QString>> entries;
    for (int i = 1; i <= 5; ++i) {
        const QString name = QStringLiteral("1.0.0.%1.sql").arg(i);
        writeFile(name, QStringLiteral("INSERT INTO run_marks VALUES ('%1');").arg(i).toUtf8());
        entries.append({name, QStringLiteral("SQL")});
    }
    writeCommandList(QStringLiteral("1.0.0.5"), entries);
    // Replaces the callback of SetUp() and therefore has to record the lines itself; the line that
    // announces the third script triggers the request.
    m_dm->OnLog = [this](const QString &text, int level) {
        m_lines << QString::number(level) + u':' + text;
        if (text == QStringLiteral("Запуск на исполнение 1.0.0.3.sql"))
            m_dm->RequestStop();
        return true;
    };
    EXPECT_FALSE(run());
    EXPECT_EQ(marks(), QStringLiteral("1,2,3"));
    EXPECT_EQ(m_lines.count(QStringLiteral("0:Обновление прервано ппользователем")), 2);
}

// The same list is run twice. With a stop pending, the unknown entry only yields the stop line and
// false; without it the entry is reached and an exception leaves run().
TEST_F(UpdateRun, AnUnknownActionEndsTheRunAfterTheErrorsAreLogged)
{
    setDbVersion(QStringLiteral("1.0.0.0"));
    m_dm->RequestStop();
    writeCommandList(QStringLiteral("1.0.0.2"), {{QStringLiteral("x"), QStringLiteral("NoSuchAction")}});
    EXPECT_FALSE(run());
    EXPECT_TRUE(logged(QStringLiteral("0:Обновление прервано ппользователем")));
    m_dm->ClearStop();
    m_lines.clear();
    EXPECT_THROW(run(), EAbstractError);
}

// Uses the package from the samples folder and so builds its converters itself, as run() reads
// only from m_folder. The demo database starts at 1.1.97.2.
TEST_F(UpdateRun, TheSamplePackageBringsTheDemoDatabaseToItsVersion)
{
    ASSERT_EQ(m_db->loadDemo(), QString());
    // The demo data brings two log rows for the number 2 of its own version; the package adds one
    // for the number 3, checked below.
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM updater_scripts_log WHERE version_number = 2")),
              QStringLiteral("2"));
    TUpdateConverter converter(QStringLiteral(QOVA_UPDATER_SAMPLES "/update-1.1.97.3"), m_dm.get());
    converter.OpenCommandList(QStringLiteral("update.xml"));
    EXPECT_TRUE(converter.Execute(false, m_work.filePath(QStringLiteral("1.1.97.3/")))) << m_lines.join(u'\n').toStdString();
    EXPECT_TRUE(logged(QStringLiteral("3:Обновление с версии 1.1.97.2 на версию 1.1.97.3 (деморежим-нет).")));
    // Its structure step runs through on the demo database.
    const TqdmConnection &c = *m_dm->Connection();
    EXPECT_TRUE(logged(QStringLiteral("3:Синхронизация БД %1:%2/%3 завершена").arg(c.RemoteHost()).arg(c.RemotePort()).arg(m_db->name())))
        << "updater/samples/make-reference.sh writes the package's reference again\n" << m_lines.join(u'\n').toStdString();
    EXPECT_EQ(m_dm->ReadDbVersionXml(nullptr, nullptr), QStringLiteral("1.1.97.3"));
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM update_file_log WHERE version = '1.1.97.3'")),
              QStringLiteral("1"));
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM updater_scripts_log WHERE version_number = 3")),
              QStringLiteral("1"));
    // Run again: the database is at the package's version now.
    m_lines.clear();
    TUpdateConverter again(QStringLiteral(QOVA_UPDATER_SAMPLES "/update-1.1.97.3"), m_dm.get());
    again.OpenCommandList(QStringLiteral("update.xml"));
    EXPECT_TRUE(again.Execute(false, m_work.filePath(QStringLiteral("1.1.97.3/"))));
    EXPECT_TRUE(logged(QStringLiteral("3:Обновление БД не требуется")));
}

// Answers the yes/no question as told and keeps it.
class ScriptedDialogs : public TUserDialogs
{
public:
    bool answer = false;
    QStringList asked;
    bool ConfirmYesNo(const QString &text) override
    {
        asked << text;
        return answer;
    }
};

// Repeats the setup with --admin on the command line; the override reaches TUpdaterData through
// the virtual call in SetUp().
class AdminUpdateRun : public UpdateRun
{
protected:
    QStringList arguments() const override { return {QStringLiteral("updater"), QStringLiteral("--admin")}; }
};

// In admin mode an equal version leads to a question instead of ending the run at once. "No" ends
// it as a success without touching the version; "yes" carries out the entries again.
TEST_F(AdminUpdateRun, EqualVersionsAskWhetherToRunAgain)
{
    ScriptedDialogs dialogs;
    m_dm->Dialogs = &dialogs;
    setDbVersion(QStringLiteral("3.0.0.1"));
    writeFile(QStringLiteral("3.0.0.1.sql"), "INSERT INTO run_marks VALUES ('again');");
    writeFile(QStringLiteral("version.xml"), "<Updater><Version><Number>3.0.0.1</Number></Version></Updater>");
    writeCommandList(QStringLiteral("3.0.0.1"), {{QStringLiteral("version.xml"), QStringLiteral("DatabaseVersionXML")}});
    dialogs.answer = false;
    EXPECT_TRUE(run());
    EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("Версии совпадают 3.0.0.1. Обновить?")});
    EXPECT_TRUE(logged(QStringLiteral("3:Обновление БД не требуется")));
    EXPECT_FALSE(logged(QStringLiteral("3:Обновление информации о версии в БД")));

    m_lines.clear();
    dialogs.answer = true;
    EXPECT_TRUE(run());
    EXPECT_TRUE(logged(QStringLiteral("3:Повторное обновление 3.0.0.1")));
    EXPECT_TRUE(logged(QStringLiteral("3:Иинформация о версии в БД обновлена")));
}

} // namespace
