// The statements of the change rules on a small hand-made pair of schemas,
// the execution of scripts in passes and batches, the reference-row step and
// the run's flags.
#include "StructureFixture.h"

#include "Clock.h"
#include "Exception.h"
#include "db_sync.h"
#include "pg_structure_export.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

using structure_fixture::readFileText;
using structure_fixture::StructureTest;

// The macro must expand to a string literal, because the compiler joins it with "/sync/" here. The
// path is read as Latin-1, so it has to stay plain ASCII.
QString rulesData(const char *path)
{
    return QStringLiteral(QOVA_UPDATER_TEST_DATA "/sync/") + QString::fromLatin1(path);
}

// Each test gets its own live database in m_db and its own temporary folder for the written
// scripts. The reference side is never a second open database: it is the exported document that
// referenceOf returns.
class SyncRules : public StructureTest
{
protected:
    void SetUp() override
    {
        StructureTest::SetUp();
        // A fatal assertion in SetUp keeps the test body from running, so no script is written to
        // a folder that could not be made.
        ASSERT_TRUE(m_work.isValid());
        m_dm->DoStructure = true;
    }
    // The slash at the end matters: file names such as "SQL/..." are appended without a separator.
    QString folder() const { return m_work.path() + u'/'; }
    // Builds a second database from the given SQL, exports its structure and returns it as XML
    // bytes. The connection is declared after the database and is therefore destroyed first, so
    // the database is no longer in use through it when it goes. The returned bytes do not depend
    // on either.
    QByteArray referenceOf(const QString &sql)
    {
        xp::testing::PgTestDatabase db;
        loadSchema(db, sql);
        auto dm = connect(db);
        QDomDocument d;
        ExportDatabaseStructure(d, ssAllPg, QString(), dm.get());
        return d.toByteArray(1);
    }
    // The file name contains the name of the live database, so it differs from one test database
    // to another and has to be put together at run time.
    QString scriptFile() const
    {
        return readFileText(folder() + QStringLiteral("SQL/!!Synchronize_") + m_db->name() + QStringLiteral(".sql"));
    }
    QTemporaryDir m_work;
};

// Runs the same reference twice against one live schema. With the last argument true the script is
// only written, which the column count of 1 confirms; with false the statements run and the count
// rises to 13. The order matters, as a real run first would leave no differences for the script to
// show.
TEST_F(SyncRules, TheScriptOfEveryRule)
{
    loadSchema(*m_db, readFileText(rulesData("rules/live.sql")));
    const QByteArray reference = referenceOf(readFileText(rulesData("rules/reference.sql")));
    QString error;
    ASSERT_TRUE(SynchronizeDatabase(reference, m_dm.get(), folder(), error, true, true)) << error.toStdString();
    const QString script = scriptFile();
    const QString expected = readFileText(rulesData("rules/expected-script.sql"));
    // On a mismatch the actual script goes to the temporary folder, where it can be compared with
    // the expected file by a diff tool. This only helps with diagnosis: the expectation below
    // still decides, and a file that can't be opened is passed over.
    if (script != expected) {
        QFile f(QDir::tempPath() + QStringLiteral("/sync-rules-actual.sql"));
        if (f.open(QIODevice::WriteOnly))
            f.write(script.toUtf8());
    }
    EXPECT_EQ(script.toStdString(), expected.toStdString());
    // Nothing ran.
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_name = 'rc_num'")),
              QStringLiteral("1"));

    // Run, it brings the live schema to the reference.
    ASSERT_TRUE(SynchronizeDatabase(reference, m_dm.get(), folder(), error, false, false)) << error.toStdString();
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_name = 'rc_num'")),
              QStringLiteral("13"));
    // The trigger name and its state letter are joined, so "rc_mod_trgO" says two things at once:
    // rc_mod has exactly one trigger of its own, and it is enabled. A trigger left disabled by the
    // run would read "rc_mod_trgD".
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT string_agg(tgname || tgenabled::text, ',') FROM pg_trigger WHERE tgrelid = "
                                          "'rc_mod'::regclass AND NOT tgisinternal")),
              QStringLiteral("rc_mod_trgO"));
}

// A changed table whose only difference is a live-only column gets its LOCK,
// DISABLE and ENABLE lines and nothing else; as the script's last lines they
// are its last command. A LOCK left alone there fails, as the rule writes it.
TEST_F(SyncRules, TheLinesOfATableChangedOnlyOnTheLiveSide)
{
    // The same text goes into both schemas, so this table adds no difference of its own.
    const QString version = QStringLiteral("CREATE TABLE xp_version (id serial PRIMARY KEY, relise integer NOT NULL DEFAULT 0, "
                                           "rdate timestamp without time zone, xml bytea);");
    const QString trigger = QStringLiteral("CREATE FUNCTION t_trg_fn() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NEW; END $$;"
                                           "CREATE TRIGGER t_trg BEFORE INSERT ON t_trg FOR EACH ROW EXECUTE FUNCTION t_trg_fn();");
    loadSchema(*m_db, version + QStringLiteral("CREATE TABLE t_trg (id integer, extra text);") + trigger);
    // The reference lacks the column extra of t_trg and has the additional table t_new. So the
    // script has something to create besides the lines of t_trg that are checked at its end.
    const QByteArray reference =
        referenceOf(version + QStringLiteral("CREATE TABLE t_new (id integer);CREATE TABLE t_trg (id integer);") + trigger);
    QString error;
    EXPECT_TRUE(SynchronizeDatabase(reference, m_dm.get(), folder(), error, true, false)) << error.toStdString();
    // The script ends with a line break, so splitting gives an empty last element. The last four
    // elements are therefore the three statements and that empty string. The space after the
    // semicolon of the LOCK line is part of the expected text.
    const QStringList lines = scriptFile().split(u'\n');
    const QStringList tail = lines.mid(lines.size() - 4);
    EXPECT_EQ(tail, QStringList({QStringLiteral("LOCK TABLE ONLY t_trg; "), QStringLiteral("ALTER TABLE t_trg DISABLE TRIGGER t_trg;"),
                                 QStringLiteral("ALTER TABLE t_trg ENABLE TRIGGER t_trg;"), QString()}));
    // "O" is PostgreSQL's letter for a normally enabled trigger, so the ENABLE line really ran
    // after the DISABLE line.
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT tgenabled FROM pg_trigger WHERE tgname = 't_trg'")), QStringLiteral("O"));

    // Without triggers the LOCK stands alone and fails in every pass.
    loadSchema(*m_db, version + QStringLiteral("CREATE TABLE t_plain (id integer, extra text);"));
    const QByteArray plain = referenceOf(version + QStringLiteral("CREATE TABLE t_new (id integer);CREATE TABLE t_plain (id integer);"));
    // Statements sent together as one command share an implicit transaction block, in which LOCK
    // TABLE is allowed. Sent alone it has no such block and PostgreSQL refuses it, however often
    // the pass is repeated.
    EXPECT_FALSE(SynchronizeDatabase(plain, m_dm.get(), folder(), error, true, false));
    EXPECT_EQ(error, QStringLiteral("Выполнение завершено с ошибкой"));
    EXPECT_TRUE(readFileText(folder() + QStringLiteral("/SQL/_sync.errors.sql")).contains(QStringLiteral("LOCK TABLE can only be used in transaction blocks")));
}

// Views are added with the dependent ones ahead of what they read, so keeping the input order
// would fail. v_all names V_BASE in capitals and must still come after v_base, so names are
// matched without regard to case. v_c1 and v_c2 read each other, have no valid order and end up
// last, in the order they were added.
TEST(SyncViews, SortedByDependencyWithACycleLast)
{
    // Each text starts with a comment line holding the view's own name. v_base still has to come
    // out first, so that mention must not count as a dependency on itself.
    const auto view = [](const QString &name, const QStringList &lines) {
        auto e = std::make_unique<TDBObjCompareLines_pg>(nullptr, name);
        e->ObjLinesDB1 = std::make_unique<TObjectStrings>();
        e->ObjLinesDB1->Add(QStringLiteral("-- ") + name);
        for (const QString &l : lines)
            e->ObjLinesDB1->Add(l);
        // The list takes over the object through the base class pointer; after release the local
        // pointer no longer owns it.
        return TStringsObjectPtr(e.release());
    };
    TObjectStrings views;
    views.Add(QStringLiteral("v_all"), view(QStringLiteral("v_all"), {QStringLiteral("SELECT * FROM V_BASE JOIN v_mid")}));
    views.Add(QStringLiteral("v_c1"), view(QStringLiteral("v_c1"), {QStringLiteral("SELECT * FROM v_c2")}));
    views.Add(QStringLiteral("v_mid"), view(QStringLiteral("v_mid"), {QStringLiteral("SELECT * FROM v_base")}));
    views.Add(QStringLiteral("v_c2"), view(QStringLiteral("v_c2"), {QStringLiteral("SELECT * FROM v_c1")}));
    views.Add(QStringLiteral("v_base"), view(QStringLiteral("v_base"), {QStringLiteral("SELECT 1")}));
    TDBSynchronizer::SortViewsByDependency(views);
    QStringList order;
    for (const auto &item : views.Items)
        order << item.Text;
    EXPECT_EQ(order, QStringList({QStringLiteral("v_base"), QStringLiteral("v_mid"), QStringLiteral("v_all"),
                                  QStringLiteral("v_c1"), QStringLiteral("v_c2")}));
}

TEST(SyncScript, CuttingIntoCommands)
{
    const QString d = SyncDelimiterLine;
    const QString m = SyncLineBreakMarker;
    struct Case
    {
        QStringList lines;
        QStringList commands;
    };
    // A delimiter line closes a command, in any letter case and with spaces after it. Blank lines
    // add no text, but the two between the delimiters of the first case still yield one empty
    // command. Lines left after the last delimiter form a command too, while a delimiter at the
    // very end adds none. In the third case one item with an embedded line break becomes two
    // lines, each followed by the marker.
    const QList<Case> cases = {
        {{QStringLiteral("a;"), d, QString(), QStringLiteral("   "), d.toUpper() + QStringLiteral("  "), QStringLiteral("b;"),
          QStringLiteral("c;")},
         {QStringLiteral("a;") + m, QString(), QStringLiteral("b;") + m + QStringLiteral("c;") + m}},
        {{QStringLiteral("only;"), QStringLiteral("  more;")}, {QStringLiteral("only;") + m + QStringLiteral("  more;") + m}},
        {{QStringLiteral("x\r\ny;"), d}, {QStringLiteral("x") + m + QStringLiteral("y;") + m}},
        {{}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TDBSynchronizer::CutCommands(c.lines), c.commands) << c.lines.join(u'|').toStdString();
}

// These tests call ExecuteSyncScript with hand-written commands instead of comparing schemas. The
// table exec_marks shows which inserts stayed in the database.
class SyncExecution : public StructureTest
{
protected:
    void SetUp() override
    {
        StructureTest::SetUp();
        ASSERT_TRUE(m_work.isValid());
        m_db->scalar(QStringLiteral("CREATE TABLE exec_marks (note text)"));
    }
    QString folder() const { return m_work.path() + u'/'; }
    // The notes are sorted, so the result does not depend on the order of insertion, and an empty
    // table gives an empty string instead of NULL.
    QString marks() { return m_db->scalar(QStringLiteral("SELECT coalesce(string_agg(note, ',' ORDER BY note), '') FROM exec_marks")); }
    QTemporaryDir m_work;
};

TEST_F(SyncExecution, AFailingCommandPassesInTheNextPass)
{
    TDBSynchronizer sync(m_dm.get(), folder(), true, false);
    // The second command needs the table the third makes.
    QStringList commands = {QStringLiteral("INSERT INTO exec_marks VALUES ('a');"), QStringLiteral("INSERT INTO exec_later VALUES (1);"),
                            QStringLiteral("CREATE TABLE exec_later (n integer);")};
    // The list is changed by the call: a command that has run is taken out and a failed one stays
    // for the next pass. Here the first pass leaves only the insert into exec_later, and the
    // second pass empties the list.
    EXPECT_TRUE(sync.ExecuteSyncScript(commands, true, QStringLiteral("_sync")));
    EXPECT_TRUE(commands.isEmpty());
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM exec_later")), QStringLiteral("1"));
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/SQL/_sync.errors.sql")));
    // Entries of m_lines have the form "level:text". One such line is logged per pass, so two
    // lines mean two passes.
    EXPECT_EQ(m_lines.filter(QStringLiteral("5:выполнение скрипта синхронизации ")).size(), 2);
    // The ticks of two passes (the counter rule gives 79 of its 80 a pass);
    // those after the failure at level 9.
    EXPECT_EQ(m_lines.count(QStringLiteral("8:*")) + m_lines.count(QStringLiteral("9:*")), 2 * 79);
    EXPECT_GT(m_lines.count(QStringLiteral("9:*")), 0);
}

TEST_F(SyncExecution, APassWhereEverythingFailsEndsTheRun)
{
    // The script is executed directly here, so the test itself makes the SQL folder in which it
    // later looks for the error file.
    QDir().mkpath(folder() + QStringLiteral("SQL"));
    TDBSynchronizer sync(m_dm.get(), folder(), true, false);
    // In the first pass the insert succeeds and two commands remain. In the second pass both fail
    // again, so nothing has moved forward and the run ends with an exception. The marker inside
    // the second command shows up as a line break in the error file.
    QStringList commands = {QStringLiteral("INSERT INTO exec_marks VALUES ('ok');"),
                            QStringLiteral("SELECT * FROM no_such_table;") + SyncLineBreakMarker + QStringLiteral("-- x"),
                            QStringLiteral("SELECT 1/0;")};
    try {
        sync.ExecuteSyncScript(commands, true, QStringLiteral("_sync"));
        FAIL() << "no failure";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Выполнение завершено с ошибкой"));
    }
    EXPECT_EQ(commands.size(), 2);
    // Per failure: its number, its text, "-- " and the error text.
    const QString errors = readFileText(folder() + QStringLiteral("/SQL/_sync.errors.sql"));
    EXPECT_TRUE(errors.startsWith(QStringLiteral("-- #1\nSELECT * FROM no_such_table;\r\n-- x\n-- Инструкция  выполнена с ошибкой ")))
        << errors.left(300).toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("\n-- #2\nSELECT 1/0;\n-- Инструкция  выполнена с ошибкой "))) << errors.toStdString();
    EXPECT_TRUE(m_lines.contains(QStringLiteral("0:Выполнение завершено с ошибкой")));
    // Two lines, not four: although both commands fail in each of the two passes, each error is
    // reported at level 0 once.
    EXPECT_EQ(m_lines.filter(QStringLiteral("0:при выполнении запроса возникла ошибка ")).size(), 2);
    // The insert is kept although the run as a whole failed, so commands of this kind are not
    // rolled back together.
    EXPECT_EQ(marks(), QStringLiteral("ok"));
}

// The elapsed time of a command comes from the clock: 16 s is slow.
QDateTime g_syncClock;
// Time stands still unless a test changes g_syncClock, so elapsed times are exact and no test has
// to wait for them.
QDateTime fixedSyncClock()
{
    return g_syncClock;
}

TEST_F(SyncExecution, SlowCommandsAndTheTimeOut)
{
    // Puts the real clock back however the test is left, also by an exception. Otherwise later
    // tests in the same process would go on with the frozen time.
    struct ClockGuard
    {
        ~ClockGuard() { xp::setClock(nullptr); }
    } guard;
    QDir().mkpath(folder() + QStringLiteral("SQL"));
    TqdmConnection &c = *m_dm->Connection();
    c.SetTimeOut(100);
    g_syncClock = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
    xp::setClock(&fixedSyncClock);
    // The second command "takes" 16 s: the clock moves when it has run.
    m_onLine = [](const QString &text, int level) {
        if (level == 10 && text == u"SELECT 2;")
            g_syncClock = g_syncClock.addSecs(16);
    };
    TDBSynchronizer sync(m_dm.get(), folder(), true, false);
    QStringList commands = {QStringLiteral("SELECT 1;"), QStringLiteral("SELECT 2;")};
    EXPECT_TRUE(sync.ExecuteSyncScript(commands, true, QStringLiteral("_sync")));
    EXPECT_EQ(readFileText(folder() + QStringLiteral("/SQL/_sync.slow.sql")), QStringLiteral("SELECT 2;\n-- 16 сек ----\n"));
    // 100 halved to 50 after the first, doubled to 100 after the slow one.
    EXPECT_EQ(c.TimeOut(), 100);
    m_onLine = nullptr;
    xp::setClock(nullptr);

    // Fast commands halve it, not below 30; a statement error adds 30.
    c.SetTimeOut(100);
    QStringList fast = {QStringLiteral("SELECT 1;")};
    EXPECT_TRUE(sync.ExecuteSyncScript(fast, true, QStringLiteral("_fast")));
    EXPECT_EQ(c.TimeOut(), 50);
    // The limit carries over from one call to the next. It starts at 50 here; the first command
    // would halve it to 25, which is raised to 30, and the second leaves it at 30. The failing
    // command below then makes it 30 + 30 = 60.
    QStringList more = {QStringLiteral("SELECT 1;"), QStringLiteral("SELECT 1;")};
    EXPECT_TRUE(sync.ExecuteSyncScript(more, true, QStringLiteral("_fast")));
    EXPECT_EQ(c.TimeOut(), 30);
    QStringList bad = {QStringLiteral("SELECT 1/0;")};
    EXPECT_THROW(sync.ExecuteSyncScript(bad, true, QStringLiteral("_bad")), Exception);
    EXPECT_EQ(c.TimeOut(), 60);
}

TEST_F(SyncExecution, ATimeOutIsReportedAndTheConnectionRestored)
{
    TqdmConnection &c = *m_dm->Connection();
    TDBSynchronizer sync(m_dm.get(), folder(), false, false);
    QList<int> sleeps;
    // The pauses are recorded instead of waited for, so the pause of 10000 ms checked below costs
    // the test no time.
    m_dm->Sleep = [&sleeps](int ms) { sleeps << ms; };
    // One second of waiting.
    c.Timings.WaitStepMs = 10;
    // The limit is 1 second and the command sleeps for 4, so the time-out is sure to come before
    // the answer.
    c.SetTimeOut(1);
    QStringList commands = {QStringLiteral("SELECT pg_sleep(4);")};
    EXPECT_THROW(sync.ExecuteSyncScript(commands, true, QStringLiteral("_sync")), Exception);
    EXPECT_TRUE(m_lines.contains(QStringLiteral("0:Превышено время выполнения (SELECT pg_sleep(4);)")))
        << m_lines.filter(QStringLiteral("0:")).join(u'\n').toStdString();
    EXPECT_TRUE(m_lines.contains(QStringLiteral("0:при выполнении запроса возникла ошибка Превышено время выполнения команды")));
    EXPECT_TRUE(sleeps.contains(10000));
    // Restored: the connection answers again.
    EXPECT_TRUE(c.Connected());
    // A real query is run because an open connection alone would not show that it is usable after
    // the interrupted command.
    EXPECT_EQ(m_dm->ReadValueFromSQL(QStringLiteral("SELECT 5"), 0).toInt(), 5);
}

TEST_F(SyncExecution, ADataBatchThatFailsEndsTheExecution)
{
    TDBSynchronizer sync(m_dm.get(), folder(), false, false);
    // 70 statements of about 1 KiB: the batch crosses 65536 bytes at the 64th.
    QStringList commands;
    const QString filler = QString(1000, u'x');
    // The 30th value closes its string early and leaves a syntax error behind. It lies well inside
    // the first batch, so valid inserts stand both before and after it.
    for (int i = 1; i <= 70; ++i)
        commands << QStringLiteral("INSERT INTO exec_marks VALUES ('%1');").arg(i == 30 ? QStringLiteral("bad') x (") : filler);
    try {
        sync.ExecuteSyncScript(commands, false, QStringLiteral("exec_marks"));
        FAIL() << "no failure";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Выполнение завершено с ошибкой"));
    }
    ASSERT_EQ(commands.size(), 1);
    // The command whose text made the batch go out (a filler one, not the bad one).
    EXPECT_EQ(commands.first(), QStringLiteral("INSERT INTO exec_marks VALUES ('%1');").arg(filler));
    // Nothing of the failed batch stayed.
    EXPECT_EQ(marks(), QString());
}

} // namespace
