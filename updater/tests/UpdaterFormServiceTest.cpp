// The updater's main window, offscreen, against the data service: the steps,
// the database list, the runs and the log sink.
#include "EnvFile.h"
#include "ModalDriver.h"
#include "PgTestDatabase.h"
#include "QStringPrintTo.h"
#include "RecordingUserDialogs.h"
#include "TestDataService.h"
#include "FixtureLogin.h"
#include "UpdaterSeams.h"
#include "UpdaterSettings.h"
#include "db_sync.h"
#include "pg_structure_export.h"
#include "qdmDBClient.h"
#include "qdmUpdaterFormUnit.h"
#include "qdmXMLCommon.h"
#include "updater_dm.h"
#include "xpGuardCore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QToolButton>

#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace {

using xp::testing::ModalDriver;
using xp::testing::PgTestDatabase;
using xp::testing::RecordingUserDialogs;
using xp::testing::TestDataService;

// The service lists these two in this order, under the titles "Учебная база" and "Резерв", so row
// 0 of both list widgets is BaseA and row 1 is BaseB. Tests that skip makeDatabases() still expect
// two rows: the list does not depend on the fixture having created the databases.
const QString BaseA = QStringLiteral("qova_upd_form_a");
const QString BaseB = QStringLiteral("qova_upd_form_b");

// Gives the form a fixed identity and a home inside the test's temporary folder, so its logs and
// companions land where config() looks. The computer name is checked again as part of the
// connection tag, "WS-02 updater".
class FormEnvironment : public updater::TEnvironment
{
public:
    QString home;
    QString UserName() const override { return QStringLiteral("tester"); }
    QString ComputerName() const override { return QStringLiteral("WS-02"); }
    QString HomeFolder() const override { return home; }
};

// SQL on a database of the cluster by its name.
class NamedDatabase
{
public:
    // PQconnectdb hands back a connection object even when the connection fails. Nothing is
    // checked here, so a failure surfaces as the exception of the first scalar() call.
    NamedDatabase(const PgTestDatabase &Cluster, const QString &Name)
    {
        const QString info = QStringLiteral("host=%1 port=%2 dbname=%3 user=postgres").arg(Cluster.host()).arg(Cluster.port()).arg(Name);
        m_conn = PQconnectdb(info.toUtf8().constData());
    }
    ~NamedDatabase() { PQfinish(m_conn); }
    // Runs one statement and returns the first column of the first row as text. Statements without
    // rows, such as ALTER or CREATE, give an empty string, as does an SQL NULL. Any other status
    // throws std::runtime_error, which several tests use to prove that a table does not exist.
    QString scalar(const QString &sql)
    {
        PGresult *r = PQexec(m_conn, sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(r);
        QString value;
        if (status == PGRES_TUPLES_OK && PQntuples(r) > 0)
            value = QString::fromUtf8(PQgetvalue(r, 0, 0));
        // The message belongs to the result, so it is copied before PQclear frees it; the throw
        // comes after the clearing, so a failed statement leaks no result.
        const QString error = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            throw std::runtime_error(error.toStdString());
        return value;
    }

private:
    PGconn *m_conn = nullptr;
};

// Restores the program's exception handler; keeps what reached it.
class HandlerCapture
{
public:
    // The lambda holds this, so the object must stay in place while the handler is installed.
    // Tests create it after the form and before the run, then expect messages to be empty or to
    // hold the one expected failure.
    HandlerCapture()
        : m_previous(xp::setApplicationExceptionHandler(
              [this](const QObject *, const std::exception &E) { messages << QString::fromUtf8(E.what()); }))
    {
    }
    ~HandlerCapture() { xp::setApplicationExceptionHandler(m_previous); }
    QStringList messages;

private:
    // Must stay below messages: members are built in declaration order, and initialising this one
    // installs the handler, which may append to messages from then on.
    xp::TApplicationExceptionHandler m_previous;
};

// A test first calls makeDatabases() or makeDemoDatabase() if a run needs real databases, then
// writeSettings() and writePackage(), and then open(), whose window starts from those files. Modal
// answers are queued with login() before the click that brings up the box, because that click
// returns after the box has closed. Results are read from the log view through viewLines(), from
// the log files, and straight from the databases through NamedDatabase, past the form and the
// service.
class UpdaterForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but googletest still calls TearDown(). That
        // works with m_db still null, because m_made is empty then and the loop does not touch the
        // pointer.
        ASSERT_TRUE(TestDataService::available());
        const TestDataService service;
        m_host = service.host();
        m_port = service.port();
        m_db = std::make_unique<PgTestDatabase>();
        // The home must be set before open() builds a form, since the form empties its companion
        // file under this folder when it is created.
        m_environment.home = m_home.path();
        m_settings = m_home.filePath(QStringLiteral("updater.ini"));
        m_package = m_home.filePath(QStringLiteral("package"));
        QDir().mkpath(m_package);
    }
    void TearDown() override
    {
        // The form goes before its databases do, while the environment and the dialogs it points
        // to still exist. WITH (FORCE) ends sessions still open on a database, which would
        // otherwise make the DROP fail.
        m_form.reset();
        for (const QString &name : m_made)
            m_db->scalar(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    }
    // The two listed databases, fresh from the template, each with a login
    // that passes the updater's user check.
    void makeDatabases()
    {
        // The template's name comes from the environment file that QOVA_PG_ENV points to, so the
        // copies have the same structure as the cluster's template.
        const QString templ = xp::testing::readEnvFile(qEnvironmentVariable("QOVA_PG_ENV")).value(QStringLiteral("QOVA_TEMPLATE_DB"));
        for (const QString &name : {BaseA, BaseB}) {
            // A database left behind by an interrupted run would make the CREATE below fail.
            m_db->scalar(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
            m_db->scalar(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, templ));
            // Noted right after the creation, before the rows go in: if one of the inserts below
            // throws, TearDown() still drops the database.
            m_made << name;
            NamedDatabase db(*m_db, name);
            // The key returned here ties the following rows to one person. The password is stored
            // in the form TUpdaterData computes, so that the plain text typed by login() matches
            // it.
            const QString mid = db.scalar(QStringLiteral("INSERT INTO people (lastname, firstname, login, password) VALUES "
                                                         "('Сидоров', 'Пётр', 'upd', '%1') RETURNING mid")
                                              .arg(TUpdaterData::StoredPasswordForm(QStringLiteral("secret"))));
            db.scalar(QStringLiteral("INSERT INTO xp_personal_file (mid, workstatus) VALUES (%1, 'Работает')").arg(mid));
            db.scalar(QStringLiteral("INSERT INTO teachers (mid, cid) VALUES (%1, -1)").arg(mid));
            // Added only where the template lacks the section. A second row of the same name would
            // make the SELECT at the end of this loop grant the access twice.
            db.scalar(QStringLiteral("INSERT INTO xp_access_rasdel (name, parent) SELECT 'Синхронизация БД', 0 WHERE NOT EXISTS "
                                     "(SELECT 1 FROM xp_access_rasdel WHERE name = 'Синхронизация БД')"));
            const QString role = db.scalar(QStringLiteral("INSERT INTO permission_groups (name) VALUES ('Обновление') RETURNING pmid"));
            db.scalar(QStringLiteral("INSERT INTO permission2mid (pmid, mid) VALUES (%1, %2)").arg(role, mid));
            // The access hangs on the role, not on the person: people to permission2mid to
            // permission_groups to xp_access, with the section's xp_key looked up by its name.
            db.scalar(QStringLiteral("INSERT INTO xp_access (role, rasdel, value) SELECT %1, xp_key, 'Полный' FROM "
                                     "xp_access_rasdel WHERE name = 'Синхронизация БД'")
                          .arg(role));
        }
    }
    // Call it before open(). An empty host, database or folder leaves the matching step of the
    // window undone, which is how tests choose the page it opens on. The port is written even
    // without a host, so a test that types the host by hand still reaches the service. A failed
    // ASSERT leaves this helper but not the calling test.
    void writeSettings(const QString &host, const QString &database, const QString &folder)
    {
        QFile f(m_settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("[Database]\nHost=%1\nPort=%2\nDatabase=%3\n[Options]\nUpdateFolder=%4\n")
                    .arg(host)
                    .arg(m_port)
                    .arg(database, folder)
                    .toUtf8());
    }
    // Builds the window and shows it with test doubles in place. The assignment constructs the new
    // form before the old one is destroyed, so tests that open a second window reset m_form first.
    TqdmUpdaterForm &open(bool admin)
    {
        QStringList args{QStringLiteral("patchkeeper")};
        if (admin)
            args << QStringLiteral("--admin");
        m_form = std::make_unique<TqdmUpdaterForm>(args, &m_environment);
        // The settings file and the dialogs are set before show(), because the first showing
        // already picks the step from the settings and may need to report a problem.
        m_form->SettingsFileName = m_settings;
        m_form->Dialogs = &m_dialogs;
        // Pauses are recorded instead of waited for, so tests can check their lengths without
        // slowing down.
        m_form->DataModule()->Sleep = [this](int ms) { m_sleeps << ms; };
        m_form->show();
        return *m_form;
    }
    // A package whose one script marks the database.
    void writePackage(const QString &version, const QByteArray &script = "CREATE TABLE form_marks (n int);")
    {
        QFile sql(m_package + u'/' + version + QStringLiteral(".sql"));
        ASSERT_TRUE(sql.open(QIODevice::WriteOnly));
        sql.write(script);
        // Closing flushes the script to disk; the form reads the package through its own file
        // handles.
        sql.close();
        QFile list(m_package + QStringLiteral("/update.xml"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("<Updater><Version><Number>" + version.toUtf8() + "</Number><Files><File><Name>" + version.toUtf8()
                   + ".sql</Name><FileName>" + version.toUtf8() + ".sql</FileName><Action>SQL</Action></File></Files>"
                     "</Version></Updater>");
    }
    // Queues the answer to one login box and returns at once, so it must come before the click
    // that opens the box. Runs over both databases queue it a single time: one login serves the
    // whole run.
    static void login(ModalDriver &driver, const QString &user = QStringLiteral("upd"), const QString &password = QStringLiteral("secret"))
    {
        driver.then([user, password](QWidget *w) {
            w->findChild<QLineEdit *>(QStringLiteral("edtLogin"))->setText(user);
            w->findChild<QLineEdit *>(QStringLiteral("edtPassword"))->setText(password);
            w->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
    }
    // Drops the first 20 characters of each row, the prefix the view puts before the text. If the
    // length of that prefix changes, the exact comparisons here and in shown() fail together.
    QStringList viewLines() const
    {
        QStringList lines;
        for (int i = 0; i < m_form->LogLines->rowCount(); ++i)
            lines << m_form->LogLines->item(i)->text().mid(20);
        return lines;
    }
    // Compares whole lines, not parts of them. Tests that look for a fragment join viewLines() and
    // search the joined text.
    bool shown(const QString &text) const { return viewLines().contains(text); }
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    QString logFileText(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString config() const { return m_home.path() + QStringLiteral("/.selvaro/qova/updater/"); }
    // The row must exist, because item() returns null for a row outside the list. The tests call
    // it on windows opened with --admin, where the check list is shown in place of the combo box.
    void checkBase(int row) { m_form->cbBase->item(row)->setCheckState(Qt::Checked); }
    // The updater's own data module on the first database, its log quiet.
    bool connectBaseA(TUpdaterData &dm) const
    {
        // Takes every log line and drops it, so the work of this second data module does not mix
        // with the form's log.
        dm.OnLog = [](const QString &, int) { return true; };
        TqdmConnection &c = *dm.Connection();
        c.SetRemoteHost(m_host);
        c.SetRemotePort(m_port);
        c.Database = BaseA;
        // The stored fixture login stands in for the login box. If it cannot be kept, no
        // connection is tried and the result is false.
        return xp::testing::keepFixtureLogin(c) && dm.ConnectDatabase();
    }
    // The structure of the first database with a column the databases then
    // lose, written as the reference a structure run reads.
    QString writeReference()
    {
        // Needs makeDatabases() first. The column exists just long enough to be exported: it is
        // added, the structure is written, and it is dropped again. The reference then has
        // people.form_mark while both databases lack it, so a structure run has exactly this
        // column to add.
        NamedDatabase(*m_db, BaseA).scalar(QStringLiteral("ALTER TABLE people ADD COLUMN form_mark integer"));
        TUpdaterData dm(QStringList{QStringLiteral("updater")});
        EXPECT_TRUE(connectBaseA(dm));
        QDomDocument document;
        ExportDatabaseStructure(document, ssAllPg, QString(), &dm);
        dm.Disconnect();
        NamedDatabase(*m_db, BaseA).scalar(QStringLiteral("ALTER TABLE people DROP COLUMN form_mark"));
        const QString path = m_home.filePath(QStringLiteral("pg_etalon.xml"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(document.toByteArray(1));
        return path;
    }
    // The first listed database as db/build-db.sh --demo makes it; its
    // administrator passes the updater's user check.
    void makeDemoDatabase()
    {
        // loadDemo() returns an error text, empty on success. The ASSERT leaves only this helper,
        // so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_EQ(m_db->loadDemo(), QString());
        // PostgreSQL refuses to copy a template that other sessions are connected to. The demo
        // database's own connection is closed for that reason, and the copy is ordered from the
        // "postgres" database.
        m_db->disconnect();
        NamedDatabase admin(*m_db, QStringLiteral("postgres"));
        admin.scalar(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(BaseA));
        admin.scalar(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(BaseA, m_db->name()));
        m_made << BaseA;
    }
    // Returns "1" when people.form_mark exists and "0" when it does not; asking the catalogue
    // avoids the error that selecting a missing column would raise.
    QString hasMark(const QString &base) const
    {
        return NamedDatabase(*m_db, base).scalar(QStringLiteral(
            "SELECT count(*) FROM information_schema.columns WHERE table_name = 'people' AND column_name = 'form_mark'"));
    }

    QString m_host;
    quint16 m_port = 0;
    std::unique_ptr<PgTestDatabase> m_db;
    QTemporaryDir m_home;
    FormEnvironment m_environment;
    QString m_settings;
    QString m_package;
    RecordingUserDialogs m_dialogs;
    // Lengths in milliseconds of the pauses the data module asked for, in order.
    QList<int> m_sleeps;
    // Databases TearDown() has to drop. A name whose database a test has already dropped does no
    // harm there, thanks to IF EXISTS.
    QStringList m_made;
    // Declared last, so it would be destroyed first even without the reset in TearDown(): the form
    // holds pointers to m_environment and m_dialogs, and its data module writes to m_sleeps.
    std::unique_ptr<TqdmUpdaterForm> m_form;
};

// Each case completes one more step than the one before: no host gives page 0, an unknown database
// page 1, no folder page 2, and complete settings page 3. In the first case the database and
// folder are set, yet the missing host still decides.
TEST_F(UpdaterForm, TheFirstShowingOpensTheFirstStepNotDone)
{
    struct Case
    {
        QString host;
        QString database;
        bool folder;
        int page;
        QString caption;
    };
    const QList<Case> cases{
        {QString(), BaseA, true, 0, QStringLiteral("Укажите сервер")},
        {QStringLiteral("127.0.0.1"), QStringLiteral("not_listed"), true, 1, QStringLiteral("Выберите БД")},
        {QStringLiteral("127.0.0.1"), BaseA, false, 2, QStringLiteral("Задайте расположение файлов обновления")},
        {QStringLiteral("127.0.0.1"), BaseA, true, 3, QStringLiteral("Проверьте настройки и запустите обновление")},
    };
    for (const Case &c : cases) {
        writeSettings(c.host, c.database, c.folder ? m_package : QString());
        TqdmUpdaterForm &form = open(false);
        EXPECT_EQ(form.PageControl1->currentIndex(), c.page) << c.caption.toStdString();
        EXPECT_EQ(form.lbPhase->text(), c.caption);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Люмера: служба обновления (1.0.4.44)"));
        if (c.page == 3) {
            EXPECT_EQ(form.lbServer->text(), QStringLiteral("127.0.0.1"));
            EXPECT_EQ(form.lbBase->text(), QStringLiteral("Учебная база"));
            EXPECT_EQ(form.lbFolder->text(), m_package);
            EXPECT_EQ(form.Panel2->height(), 192);
            EXPECT_TRUE(form.edtPort->isHidden());
            EXPECT_FALSE(form.AdminPanel->isVisible());
            EXPECT_EQ(form.btnNext->accessibleName(), QStringLiteral("Запуск"));
        }
        // The window is destroyed before the next case rewrites the settings file, so nothing of
        // the earlier form carries over into it.
        m_form.reset();
    }
    // The publishing mode: the port, the check list and the panel.
    writeSettings(QStringLiteral("127.0.0.1"), BaseA, m_package);
    // The same complete settings that opened page 3 above open page 1 here, because the check list
    // has no checked row yet. After checkBase(0), two clicks lead over page 2, whose folder is
    // already filled from the settings, to page 3.
    TqdmUpdaterForm &form = open(true);
    EXPECT_EQ(form.PageControl1->currentIndex(), 1);
    EXPECT_FALSE(form.edtPort->isHidden());
    EXPECT_TRUE(form.cbBase->isVisible());
    EXPECT_FALSE(form.edtBase->isVisible());
    ASSERT_EQ(form.cbBase->count(), 2);
    EXPECT_EQ(form.DatabaseNames, (QStringList{BaseA, BaseB}));
    checkBase(0);
    form.btnNext->click();
    form.btnNext->click();
    EXPECT_EQ(form.PageControl1->currentIndex(), 3);
    // The panel is 24 pixels taller than in the ordinary mode, 216 against 192.
    EXPECT_EQ(form.Panel2->height(), 216);
    EXPECT_TRUE(form.AdminPanel->isVisible());
    EXPECT_TRUE(form.AdminPanel->isEnabled());
    // The publishing mode shows the database's name here, where the ordinary mode shows its title.
    EXPECT_EQ(form.lbBase->text(), BaseA);
}

// The companion is filled with 15 bytes before a form exists, so the size of 0 afterwards comes
// from opening the window. No run has started, and the log file therefore still lies directly in
// config() and not in a version folder.
TEST_F(UpdaterForm, TheSqlCompanionIsEmptiedAtCreation)
{
    QDir().mkpath(config());
    QFile sql(config() + QStringLiteral("!!dbsync.sql"));
    ASSERT_TRUE(sql.open(QIODevice::WriteOnly));
    sql.write("old statements\n");
    sql.close();
    writeSettings(QString(), QString(), QString());
    open(false);
    EXPECT_EQ(QFileInfo(config() + QStringLiteral("!!dbsync.sql")).size(), 0);
    EXPECT_EQ(m_form->LogFile, config() + QStringLiteral("!!dbsync.log"));
}

TEST_F(UpdaterForm, TheDatabaseListComesFromTheServiceAndGoesWithTheHost)
{
    writeSettings(QStringLiteral("127.0.0.1"), BaseB, m_package);
    TqdmUpdaterForm &form = open(false);
    ASSERT_EQ(form.edtBase->count(), 2);
    EXPECT_EQ(form.edtBase->itemText(0), QStringLiteral("Учебная база"));
    EXPECT_EQ(form.edtBase->itemText(1), QStringLiteral("Резерв"));
    // The settings name BaseB, the second entry, so the choice follows the database's name and not
    // the first row.
    EXPECT_EQ(form.edtBase->currentIndex(), 1);
    EXPECT_TRUE(form.edtBase->isEnabled());
    TqdmConnection &c = *form.DataModule()->Connection();
    EXPECT_EQ(c.ConnectionTag, QStringLiteral("WS-02 updater"));
    EXPECT_EQ(c.TimeOut(), 200) << "the time-out of the settings is restored";

    // Another host empties the list.
    form.btnPrev->click();
    // Three steps back, from page 3 to page 0, where the host can be edited.
    form.btnPrev->click();
    form.btnPrev->click();
    ASSERT_EQ(form.PageControl1->currentIndex(), 0);
    // The listed databases belong to the old host, so one typed character is enough to drop them,
    // before any new request is made.
    QTest::keyClicks(form.edtHost, QStringLiteral("x"));
    EXPECT_EQ(form.edtBase->count(), 0);

    // An unreachable host: the warning, the page stays; Enter clicks Next.
    form.edtHost->setText(QStringLiteral("127.0.0.1"));
    // The port field is hidden in the ordinary mode, but its text is still what the form connects
    // with, so the test can send it to a port where no service answers.
    form.edtPort->setEditText(QStringLiteral("1"));
    QTest::keyClick(form.edtHost, Qt::Key_Return);
    EXPECT_EQ(form.PageControl1->currentIndex(), 0);
    // Exactly one call so far, which also shows that opening the window, going back and typing
    // raised no warning of their own.
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.calls()[0].operation, QStringLiteral("ShowWarning"));
    EXPECT_EQ(m_dialogs.calls()[0].texts, QStringList{QStringLiteral("невозможно соединиться с сервером")});
    EXPECT_FALSE(form.edtBase->isEnabled());
    // The time-out must be back at 200 after a failed request too, not just after a successful
    // one.
    EXPECT_EQ(c.TimeOut(), 200);
    // Back to the service: Next goes on to the database step.
    form.edtPort->setEditText(QString::number(m_port));
    QTest::keyClick(form.edtHost, Qt::Key_Return);
    EXPECT_EQ(form.PageControl1->currentIndex(), 1);
    EXPECT_EQ(form.btnNext->accessibleName(), QStringLiteral("Далее"));
    EXPECT_EQ(form.lbPhase->text(), QStringLiteral("Выберите БД"));
}

// The handler is called directly and must stop at its checks: each bad folder logs one line and
// pauses once, and no answer for a login box has been queued at this point.
TEST_F(UpdaterForm, TheFolderChecksStopTheUpdateBeforeTheLogin)
{
    writeSettings(QStringLiteral("127.0.0.1"), BaseA, m_package);
    TqdmUpdaterForm &form = open(false);
    struct Case
    {
        QString folder;
        QString line;
    };
    // One slash and 4085 letters make 4086 characters, the longest path that passes the length
    // check. With the added letter it is 4087 and counts as too long; at 4086 it gets as far as
    // the next check, which fails because the folder does not exist.
    const QString longFolder = u'/' + QString(4085, u'a');
    const QList<Case> cases{
        {longFolder + u'b', QStringLiteral("Слишком длинный путь к файлам обновления: ") + longFolder + u'b'},
        {longFolder, QStringLiteral("Каталог обновления задан неверно: ") + longFolder},
        {m_package + u'/', QStringLiteral("Каталог обновления задан неверно: ") + m_package},
    };
    for (const Case &c : cases) {
        form.updateLocation->setText(c.folder);
        form.btnUpdateClick();
        EXPECT_EQ(viewLines().value(viewLines().size() - 1), c.line) << c.folder.size();
    }
    // One pause of a second for each refused folder. The list has no other entries, so opening the
    // window did not pause.
    EXPECT_EQ(m_sleeps, (QList<int>{1000, 1000, 1000}));
    EXPECT_EQ(longFolder.size(), 4086);

    // A cancelled login runs nothing.
    writePackage(QStringLiteral("1.0.0.1"));
    form.updateLocation->setText(m_package + u'/');
    const qsizetype before = viewLines().size();
    ModalDriver driver;
    driver.then([](QWidget *w) { w->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click(); });
    form.btnUpdateClick();
    EXPECT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(viewLines().size(), before);
    // Picture 1 is the button's resting state; picture 2 is shown while a run is going on, when
    // the button stops it.
    EXPECT_EQ(form.NextPicture(), 1);
    // The folder without its separator went into the settings.
    EXPECT_TRUE(logFileText(m_settings).contains(QStringLiteral("UpdateFolder=") + m_package + u'\n')) << logFileText(m_settings).toStdString();
}

// The text "70a9" is not cut down to its leading digits: the whole field is discarded and 7079 is
// used. The check looks at the connection's port, so it does not matter whether anything answers
// there; a warning would go to the recording dialogs and block nothing.
TEST_F(UpdaterForm, APortTextThatIsNoNumberIs7079)
{
    writeSettings(QString(), QString(), QString());
    TqdmUpdaterForm &form = open(true);
    form.edtHost->setText(QStringLiteral("127.0.0.1"));
    form.edtPort->setEditText(QStringLiteral("70a9"));
    form.loadbasesClick();
    EXPECT_EQ(form.DataModule()->Connection()->RemotePort(), 7079);
    form.edtPort->setEditText(QString::number(m_port));
    form.loadbasesClick();
    EXPECT_EQ(form.DataModule()->Connection()->RemotePort(), m_port);
    // The second request uses the service's real port and fills the list, which shows that the
    // earlier fallback did not stick.
    EXPECT_EQ(form.cbBase->count(), 2);
}

// update.xml is complete and would run, while update.dat holds plain text that cannot be opened as
// a package. The outcome therefore shows which one was taken: a table form_marks would mean that
// the XML form had run.
TEST_F(UpdaterForm, AFolderWithBothPackageFormsRunsTheEncipheredOne)
{
    makeDatabases();
    writeSettings(QStringLiteral("127.0.0.1"), BaseA, m_package);
    writePackage(QStringLiteral("5.0.0.9"));
    QFile dat(m_package + QStringLiteral("/update.dat"));
    ASSERT_TRUE(dat.open(QIODevice::WriteOnly));
    dat.write("not an enciphered table of contents");
    dat.close();
    TqdmUpdaterForm &form = open(false);
    // The failure leaves the run as an exception and reaches the program's handler; capturing it
    // here lets the test count it.
    HandlerCapture handler;
    ModalDriver driver;
    login(driver);
    form.btnNext->click();
    // The damaged update.dat fails to open; update.xml's script never runs.
    EXPECT_EQ(handler.messages.size(), 1) << viewLines().join(u'\n').toStdString();
    // The query throws because the table does not exist, so the script of the plain package was
    // not executed.
    EXPECT_THROW(NamedDatabase(*m_db, BaseA).scalar(QStringLiteral("SELECT count(*) FROM form_marks")), std::runtime_error);
    EXPECT_EQ(form.NextPicture(), 1);
    EXPECT_TRUE(form.btnPrev->isVisible());
    EXPECT_FALSE(form.RunActive());
}

// Here the package is refused with log lines and no exception, unlike a damaged update.dat. The
// refusal comes before any SQL, so the intact-looking script leaves no table behind.
TEST_F(UpdaterForm, APlainPackageWhoseScriptIsDamagedIsRefused)
{
    makeDatabases();
    writeSettings(QStringLiteral("127.0.0.1"), BaseA, m_package);
    writePackage(QStringLiteral("5.0.0.8"));
    // The list promises a longer script than the folder holds.
    QFile list(m_package + QStringLiteral("/update.xml"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The script written above is 32 bytes long, but the list now states 4096, so the size check
    // finds the file damaged.
    list.write("<Updater><Version><Number>5.0.0.8</Number><Files><File><Name>5.0.0.8.sql</Name><FileName>5.0.0.8.sql</FileName>"
               "<Action>SQL</Action><Size>4096</Size></File></Files></Version></Updater>");
    list.close();
    TqdmUpdaterForm &form = open(false);
    HandlerCapture handler;
    ModalDriver driver;
    login(driver);
    form.btnNext->click();
    EXPECT_TRUE(handler.messages.isEmpty()) << handler.messages.join(u'\n').toStdString();
    EXPECT_TRUE(shown(QStringLiteral("Файлы обновления повреждены: 5.0.0.8.sql"))) << viewLines().join(u'\n').toStdString();
    EXPECT_TRUE(shown(QStringLiteral("Файлы обновления повреждены")));
    EXPECT_FALSE(shown(QStringLiteral("Обновление успешно завершено.")));
    EXPECT_THROW(NamedDatabase(*m_db, BaseA).scalar(QStringLiteral("SELECT count(*) FROM form_marks")), std::runtime_error);
    EXPECT_EQ(form.NextPicture(), 1);
    EXPECT_FALSE(form.RunActive());
}

// In the ordinary mode the check boxes do not count: two are cleared before the run, and all five
// parts are still switched on and logged as "да".
TEST_F(UpdaterForm, AnOrdinaryUpdateForcesTheOptionsAndRunsTheChosenDatabase)
{
    makeDatabases();
    writeSettings(QStringLiteral("127.0.0.1"), BaseB, m_package);
    writePackage(QStringLiteral("5.0.0.1"));
    TqdmUpdaterForm &form = open(false);
    ASSERT_EQ(form.PageControl1->currentIndex(), 3);
    form.cbStructure->setChecked(false);
    form.cbClient->setChecked(false);
    ModalDriver driver;
    login(driver);
    form.btnNext->click();
    TUpdaterData &dm = *form.DataModule();
    EXPECT_TRUE(dm.DoStructure && dm.DoData && dm.DoClient && dm.DoServer && dm.DoVersion);
    EXPECT_TRUE(shown(QStringLiteral("127.0.0.1:%1/%2 (Резерв) обновление БД до версии 5.0.0.1 из каталога %3").arg(m_port).arg(BaseB, m_package)))
        << viewLines().join(u'\n').toStdString();
    EXPECT_TRUE(shown(QStringLiteral("(Структура(да), Данные(да), Клиент(да), Сервер(да), Версия(да) ) --")));
    EXPECT_TRUE(shown(QStringLiteral("Обновление успешно завершено.")));
    // A count of "0" means that the empty table exists, so the script ran in the chosen database;
    // the throw on the next line shows that the other one was left alone.
    EXPECT_EQ(NamedDatabase(*m_db, BaseB).scalar(QStringLiteral("SELECT count(*) FROM form_marks")), QStringLiteral("0"));
    EXPECT_THROW(NamedDatabase(*m_db, BaseA).scalar(QStringLiteral("SELECT count(*) FROM form_marks")), std::runtime_error);
    // The run's log files in the version folder; the picture and the back button restored.
    EXPECT_EQ(form.LogFile, config() + QStringLiteral("5.0.0.1/!!dbsync.log"));
    EXPECT_TRUE(logFileText(form.LogFile).contains(QStringLiteral("\tINFO\tОбновление успешно завершено.")));
    EXPECT_FALSE(logFileText(config() + QStringLiteral("5.0.0.1/!!dbsync.sql")).isEmpty());
    EXPECT_EQ(form.NextPicture(), 1);
    EXPECT_TRUE(form.btnPrev->isVisible());
    EXPECT_FALSE(form.RunActive());
    // The session log went to the store's update\logs.
    const QString store = xp::testing::readEnvFile(QFileInfo(qEnvironmentVariable("QOVA_PG_ENV")).dir().filePath(QStringLiteral("service.env")))
                              .value(QStringLiteral("QOVA_DS_DIR"))
        + QStringLiteral("/store/");
    ASSERT_FALSE(dm.SessionLogName.isEmpty());
    // SessionLogName uses backslashes. The replacement is made on a copy, because replace()
    // changes the string it is called on.
    const QString uploaded = logFileText(store + QString(dm.SessionLogName).replace(u'\\', u'/'));
    EXPECT_TRUE(uploaded.contains(QStringLiteral("Обновление успешно завершено."))) << dm.SessionLogName.toStdString();
    EXPECT_TRUE(uploaded.endsWith(QStringLiteral("Завершено\n"))) << uploaded.toStdString();
}

// "not_listed" matches no entry, so the index is -1. The handler has to return before the login
// box: the driver has no queued answer and must have seen no box, and the log must not grow.
TEST_F(UpdaterForm, WithoutAChosenDatabaseTheOrdinaryRunDoesNothing)
{
    writeSettings(QStringLiteral("127.0.0.1"), QStringLiteral("not_listed"), m_package);
    writePackage(QStringLiteral("5.0.0.2"));
    TqdmUpdaterForm &form = open(false);
    ASSERT_EQ(form.edtBase->currentIndex(), -1);
    const qsizetype before = viewLines().size();
    ModalDriver driver;
    form.btnUpdateClick();
    EXPECT_TRUE(driver.seen().isEmpty()) << "no login box";
    EXPECT_EQ(viewLines().size(), before);
}

TEST_F(UpdaterForm, ThePublishingUpdateRunsEachCheckedDatabaseAndListsTheFailed)
{
    makeDatabases();
    writeSettings(QStringLiteral("127.0.0.1"), BaseA, m_package);
    writePackage(QStringLiteral("5.0.0.3"));
    // Spoils the password in the first database only. The single login typed below then fails
    // there and works in the second, which gives one failed and one successful database in the
    // same run.
    NamedDatabase(*m_db, BaseA).scalar(QStringLiteral("UPDATE people SET password = 'none' WHERE login = 'upd'"));
    TqdmUpdaterForm &form = open(true);
    checkBase(0);
    checkBase(1);
    form.btnNext->click();
    form.btnNext->click();
    ASSERT_EQ(form.PageControl1->currentIndex(), 3);
    // Unlike in the ordinary mode the boxes count here: clearing cbTables gives DoData false and
    // "Данные(нет)" in the log line.
    form.cbTables->setChecked(false);
    form.cbServer->setChecked(true);
    form.cbRestoreFiles->setChecked(true);
    form.cbRestoreData->setChecked(true);
    ModalDriver driver;
    login(driver);
    form.btnNext->click();
    TUpdaterData &dm = *form.DataModule();
    EXPECT_FALSE(dm.DoData);
    EXPECT_TRUE(dm.RestoreFiles && dm.RestoreData && dm.DoStructure && dm.DoClient && dm.DoVersion);
    EXPECT_TRUE(shown(QStringLiteral("-- Обновление %1 (Учебная база) (Структура(да), Данные(нет), Клиент(да), Сервер(да), Версия(да) ) --").arg(BaseA)))
        << viewLines().join(u'\n').toStdString();
    // The failed login of the first database; the second runs, the server
    // part goes with it and then off.
    EXPECT_TRUE(shown(QStringLiteral("Обновление %1 (Резерв) успешно завершено.").arg(BaseB)));
    // The server part was on when the run began, as the first database's log line shows. It is
    // switched off after the first database that succeeds, here the second.
    EXPECT_FALSE(dm.DoServer);
    EXPECT_TRUE(shown(QStringLiteral("Рабочий каталог ") + config()));
    // Failed databases are listed by title in quotes, and the message points to the log in the
    // version folder. The line break is part of a single row, so the whole text is compared at
    // once.
    EXPECT_TRUE(shown(QStringLiteral("Некоторые базы не обновлены: \"Учебная база\"\r\nподробнее в %1").arg(config() + QStringLiteral("5.0.0.3/!!dbsync.log"))));
    EXPECT_EQ(NamedDatabase(*m_db, BaseB).scalar(QStringLiteral("SELECT count(*) FROM form_marks")), QStringLiteral("0"));
    EXPECT_FALSE(form.ProgressBar1->isVisible());
}

TEST_F(UpdaterForm, AStopDuringTheFirstDatabaseSkipsTheRest)
{
    makeDatabases();
    writeSettings(QStringLiteral("127.0.0.1"), BaseA, m_package);
    // Two scripts: the stop pressed while the first runs ends the run before the second.
    QFile::remove(m_package + QStringLiteral("/update.xml"));
    for (const char *name : {"6.0.0.1", "6.0.0.2"}) {
        QFile f(m_package + u'/' + QLatin1String(name) + QStringLiteral(".sql"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("CREATE TABLE marks_") + QByteArray(name).replace('.', '_') + " (n int);");
    }
    QFile list(m_package + QStringLiteral("/update.xml"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("<Updater><Version><Number>6.0.0.2</Number><Files>"
               "<File><Name>6.0.0.1.sql</Name><FileName>6.0.0.1.sql</FileName><Action>SQL</Action></File>"
               "<File><Name>6.0.0.2.sql</Name><FileName>6.0.0.2.sql</FileName><Action>SQL</Action></File>"
               "</Files></Version></Updater>");
    list.close();
    TqdmUpdaterForm &form = open(true);
    checkBase(0);
    checkBase(1);
    form.btnNext->click();
    form.btnNext->click();
    TUpdaterData &dm = *form.DataModule();
    // The form's own sink is kept and called from the replacement, so the view and the files still
    // fill while the test watches for a particular line.
    const updater::TLogHandler sink = dm.OnLog;
    dm.OnLog = [&](const QString &text, int level) {
        // The line announcing the first script is the moment to press stop. The button does that
        // only while it shows its running picture, 2; the condition also keeps the click from
        // landing on it in its resting state.
        if (text.startsWith(QStringLiteral("Запуск на исполнение 6.0.0.1")) && form.NextPicture() == 2)
            form.btnNext->click();
        return sink(text, level);
    };
    ModalDriver driver;
    login(driver);
    form.btnNext->click();
    // The stop takes effect between scripts: the one already announced is carried out, the second
    // is not, and the second database is not started at all.
    EXPECT_EQ(NamedDatabase(*m_db, BaseA).scalar(QStringLiteral("SELECT to_regclass('marks_6_0_0_1') IS NOT NULL")), QStringLiteral("t"))
        << viewLines().join(u'\n').toStdString();
    // to_regclass gives NULL for a missing table instead of an error, so absence can be asked for
    // directly and comes back as "t".
    EXPECT_EQ(NamedDatabase(*m_db, BaseA).scalar(QStringLiteral("SELECT to_regclass('marks_6_0_0_2') IS NULL")), QStringLiteral("t"));
    EXPECT_EQ(NamedDatabase(*m_db, BaseB).scalar(QStringLiteral("SELECT to_regclass('marks_6_0_0_1') IS NULL")), QStringLiteral("t"));
    const QString all = viewLines().join(u'\n');
    // A stopped run writes neither the closing success line nor the list of failed databases: the
    // skipped ones do not count as failures.
    EXPECT_FALSE(all.contains(QStringLiteral("Процесс обновления БД завершен"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("Некоторые базы не обновлены")));
    EXPECT_FALSE(all.contains(QStringLiteral("-- Обновление %1").arg(BaseB)));
    // The request is cleared when the run ends; left set, it would stop the next run as well.
    EXPECT_FALSE(dm.StopRequested);
    EXPECT_EQ(form.NextPicture(), 1);
}

TEST_F(UpdaterForm, TheLogSinkSortsTheLevels)
{
    writeSettings(QString(), QString(), QString());
    TqdmUpdaterForm &form = open(false);
    TUpdaterData &dm = *form.DataModule();
    // Opening the window may already have logged, paused and filled the session log, so all three
    // are emptied to make the counts below exact.
    form.LogLines->clear();
    m_sleeps.clear();
    dm.ResetSessionLog();
    // One line goes in for each level. Levels 0, 2, 3 and 4 reach the view, the log file takes 5
    // as well, 10 goes to the SQL companion, and 1, 6, 7, 8 and 9 are written to none of the
    // three.
    for (int level = 0; level <= 10; ++level)
        form.LogSink(QStringLiteral("строка %1").arg(level), level);
    EXPECT_EQ(viewLines(), (QStringList{QStringLiteral("строка 0"), QStringLiteral("строка 2"), QStringLiteral("строка 3"),
                                        QStringLiteral("строка 4")}));
    // Two of the eleven levels cause a pause, the lower one for a second and the higher one for
    // half a second.
    EXPECT_EQ(m_sleeps, (QList<int>{1000, 500}));
    const QString file = logFileText(form.LogFile);
    for (int level : {0, 2, 3, 4, 5})
        EXPECT_TRUE(file.contains(QStringLiteral("\t%1\tстрока %2\n").arg(TUpdaterData::LevelNames()[level]).arg(level)));
    // The line break closes the number, so that "строка 1" cannot match inside "строка 10".
    for (int level : {1, 6, 7, 8, 9, 10})
        EXPECT_FALSE(file.contains(QStringLiteral("строка %1\n").arg(level))) << level;
    // The companion gets the bare text without time or level name, so it stays plain SQL.
    EXPECT_EQ(logFileText(config() + QStringLiteral("!!dbsync.sql")), QStringLiteral("строка 10\n"));
    EXPECT_EQ(dm.SessionLog.size(), 5);
    // The levels come in ascending order: 3 sets the bar to zero, 7 does so again, and 8 adds one
    // step, which leaves 1.
    EXPECT_EQ(form.OpProgress->value(), 1) << "reset by 3 and 7, one step by 8";
    EXPECT_EQ(form.lbPhase->text(), QStringLiteral(" (строка 3)"));
    EXPECT_EQ(form.OpProgress->maximum(), 80);

    // Colours of the phase line and of the rows.
    struct Case
    {
        int level;
        QColor phase;
    };
    // The phase line and the rows have separate colours. They agree on red for level 0 and black
    // for level 4, but level 2 is purple in the phase line and dark red in the rows.
    for (const Case &c : {Case{0, QColor(Qt::red)}, Case{2, QColor(0x80, 0, 0x80)}, Case{4, QColor(Qt::black)}}) {
        form.LogSink(QStringLiteral("x"), c.level);
        EXPECT_EQ(form.lbPhase->palette().color(QPalette::WindowText), c.phase) << c.level;
    }
    EXPECT_EQ(TqdmUpdaterForm::LogLineColour(0), QColor(Qt::red));
    EXPECT_EQ(TqdmUpdaterForm::LogLineColour(2), QColor(0x80, 0, 0));
    EXPECT_EQ(TqdmUpdaterForm::LogLineColour(3), QColor(0, 0x80, 0));
    EXPECT_EQ(TqdmUpdaterForm::LogLineColour(4), QColor(Qt::black));
    EXPECT_EQ(TqdmUpdaterForm::LogLineColour(5), QColor(0x80, 0x80, 0x80));
    // The last row is the selected one.
    EXPECT_EQ(form.LogView->currentIndex().row(), form.LogLines->rowCount() - 1);
}

// Level 5 goes only to the files in the ordinary mode; with --admin it also appears in the view.
TEST_F(UpdaterForm, ThePublishingModeShowsDebugLines)
{
    writeSettings(QString(), QString(), QString());
    TqdmUpdaterForm &form = open(true);
    form.LogLines->clear();
    form.LogSink(QStringLiteral("отладка"), 5);
    EXPECT_EQ(viewLines(), QStringList{QStringLiteral("отладка")});
}

// The structure run on the reference chosen through the dialog: the column
// the reference has and the databases lack is there afterwards.
TEST_F(UpdaterForm, TheStructureRunSynchronisesTheChosenDatabase)
{
    makeDatabases();
    // Must follow makeDatabases(), because the reference is exported from the first database. When
    // it returns, neither database has the column.
    const QString reference = writeReference();
    writeSettings(QStringLiteral("127.0.0.1"), BaseA, m_package);
    TqdmUpdaterForm &form = open(false);
    ASSERT_EQ(form.PageControl1->currentIndex(), 3);
    int asked = 0;
    QString chosen = reference;
    // Replaces the file dialog. An empty string stands for a cancelled one, and since chosen is
    // captured by reference the test can change the answer later without setting a new function.
    form.EtalonDialog = [&] {
        ++asked;
        return chosen;
    };
    HandlerCapture handler;
    ModalDriver driver;
    login(driver);
    // The ordinary mode keeps the run panel hidden; the handler runs as its button would.
    form.btnStructureClick();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(handler.messages.isEmpty()) << handler.messages.join(u'\n').toStdString();
    EXPECT_EQ(form.DataModule()->PackageVersion, QStringLiteral("9999.9999.9999.9999"));
    EXPECT_TRUE(shown(QStringLiteral("127.0.0.1:%1/%2 (Учебная база) обновление структуры БД из файла %3").arg(m_port).arg(BaseA, reference)))
        << viewLines().join(u'\n').toStdString();
    EXPECT_EQ(viewLines().last(), QStringLiteral("Структура БД успешно обновлена")) << viewLines().join(u'\n').toStdString();
    EXPECT_EQ(hasMark(BaseA), QStringLiteral("1"));
    // The second database serves as the control: it lacks the same column and must go on lacking
    // it, as it was not chosen.
    EXPECT_EQ(hasMark(BaseB), QStringLiteral("0"));
    EXPECT_EQ(form.NextPicture(), 1);
    EXPECT_TRUE(form.btnPrev->isVisible());
    EXPECT_FALSE(form.RunActive());

    // A cancelled dialog starts nothing.
    chosen.clear();
    const qsizetype before = viewLines().size();
    form.btnStructureClick();
    // The dialog was asked again, yet the log did not grow: the empty answer ended the handler
    // before anything was reported.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(viewLines().size(), before);
}

// The folder comes from a macro that has to expand to a string literal, because it is joined with
// the rest of the path at compile time.
const QString SampleReference = QStringLiteral(QOVA_UPDATER_SAMPLES "/update-1.1.97.3/pg_etalon.xml");
// Added to the failure messages of the sample's tests, so that an outdated reference is recognised
// and regenerated before the synchroniser itself is suspected.
const char *const RegenerateHint = "the sample package's pg_etalon.xml no longer matches the demo database: "
                                   "run updater/samples/make-reference.sh and commit the files it writes";

// What a structure run with Reference would create or rebuild in the database
// Dm is connected to: objects of the reference missing there or differing.
QStringList structureDifferences(const QByteArray &Reference, TUpdaterData &Dm)
{
    // Works on the synchroniser's parts without starting a run, so the database is not altered.
    // Both documents must be in place first; then CreateResults() sets up the result lists and
    // CompareAll() fills them.
    TDBSynchronizer sync(&Dm, QString(), false, true);
    sync.Reference = xp::loadXml(Reference);
    ExportDatabaseStructure(sync.LiveDocument, ssAllPg, QString(), &Dm);
    sync.CreateResults();
    sync.CompareAll();
    // Indexed by the position in sync.Results, so the order here has to match the order of the
    // results, and there must be a name for each of them. The state lookup below relies on the
    // same positions.
    static const char *const kinds[] = {"function", "trigger", "view", "table", "constraints of"};
    QStringList out;
    for (size_t k = 0; k < sync.Results.size(); ++k) {
        const TDBObjClassCompare &result = *sync.Results[k];
        // Two lists are read: objects of the reference that the database lacks, and objects
        // present in both. Anything the database has beyond the reference is not reported.
        const QString kind = QString::fromLatin1(kinds[k]);
        for (const auto &item : result.NotINDB2->Items)
            out << kind + QStringLiteral(" missing: ") + item.Text;
        for (int i = 0; i < int(result.InBothDB->Items.size()); ++i) {
            // The compared items differ in type: tables (3) and constraints (4) have classes of
            // their own, while functions, triggers and views share the line comparison. The index
            // has to select the matching type, since the state is read through it.
            qint32 state = csEqual;
            if (k == 3)
                state = ItemObject<TDBObjCompareTables_pg>(*result.InBothDB, i)->State;
            else if (k == 4)
                state = ItemObject<TDBObjCompareConstraints_pg>(*result.InBothDB, i)->State;
            else
                state = ItemObject<TDBObjCompareLines_pg>(*result.InBothDB, i)->State;
            if (state == csChanged)
                out << kind + QStringLiteral(" changed: ") + result.InBothDB->Items[size_t(i)].Text;
        }
    }
    return out;
}

// The structure sections of an export, without the root's version and
// release attributes, which a run writes.
QByteArray structureSections(TUpdaterData &Dm)
{
    QDomDocument document;
    ExportDatabaseStructure(document, ssAllPg, QString(), &Dm);
    QByteArray out;
    // Joins the root's child elements one after another. The root itself is skipped, so two
    // exports compare equal byte for byte even if a run has changed its attributes in between.
    for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        QString text;
        QTextStream stream(&text);
        e.save(stream, 1);
        out += text.toUtf8();
    }
    return out;
}

// The sample package's reference, chosen for a structure run of the demo
// database, finds nothing to do there and the run ends with its success line.
TEST_F(UpdaterForm, TheSampleReferenceRunsCleanOnTheDemoDatabase)
{
    ASSERT_NO_FATAL_FAILURE(makeDemoDatabase());
    QFile file(SampleReference);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << RegenerateHint;
    const QByteArray reference = file.readAll();

    TUpdaterData dm(QStringList{QStringLiteral("updater")});
    ASSERT_TRUE(connectBaseA(dm));
    const QStringList differences = structureDifferences(reference, dm);
    // On a failure the message lists each object by kind and name, for example "table changed:
    // absent_type", so the outdated part of the reference can be seen at once.
    EXPECT_TRUE(differences.isEmpty()) << RegenerateHint << "\n" << differences.join(u'\n').toStdString();
    // Taken before the form's run and compared with a second export after it. A success line alone
    // would not show that the run left the structure unchanged.
    const QByteArray before = structureSections(dm);
    dm.Disconnect();

    writeSettings(QStringLiteral("127.0.0.1"), BaseA, QStringLiteral(QOVA_UPDATER_SAMPLES "/update-1.1.97.3"));
    TqdmUpdaterForm &form = open(false);
    ASSERT_EQ(form.PageControl1->currentIndex(), 3);
    form.EtalonDialog = [] { return SampleReference; };
    HandlerCapture handler;
    ModalDriver driver;
    login(driver, QStringLiteral("admin"), QStringLiteral("Qova2026"));
    form.btnStructureClick();
    EXPECT_TRUE(handler.messages.isEmpty()) << handler.messages.join(u'\n').toStdString();
    EXPECT_EQ(viewLines().last(), QStringLiteral("Структура БД успешно обновлена"))
        << RegenerateHint << "\n" << viewLines().join(u'\n').toStdString();
    // The form's work is finished and its window destroyed before this test's own data module
    // connects again with the host, port, database and login it got from connectBaseA().
    m_form.reset();

    ASSERT_TRUE(dm.ConnectDatabase());
    // Compares to a bool, so a failure prints the hint and not two complete exports.
    EXPECT_TRUE(structureSections(dm) == before) << "the run changed the demo database's structure; " << RegenerateHint;
    // A column the demo database lost is one the run would add back.
    dm.ExecuteSQL(QStringLiteral("ALTER TABLE absent_type DROP COLUMN sort"));
    EXPECT_EQ(structureDifferences(reference, dm), QStringList{QStringLiteral("table changed: absent_type")});
    dm.Disconnect();
}

// The walk-through of the README: the server, the database and the sample
// package typed in step by step, the update started with the demo
// administrator's login; then the publishing mode's history lists the run.
TEST_F(UpdaterForm, TheSamplePackageUpdatesTheDemoDatabaseStepByStep)
{
    ASSERT_NO_FATAL_FAILURE(makeDemoDatabase());
    const QString sample = QStringLiteral(QOVA_UPDATER_SAMPLES "/update-1.1.97.3");
    // Empty settings make the window start at page 0, so each step has to be filled in by hand.
    // The port is still written to the file, so typing the host is enough to reach the service.
    writeSettings(QString(), QString(), QString());
    TqdmUpdaterForm &form = open(false);
    ASSERT_EQ(form.PageControl1->currentIndex(), 0);
    QTest::keyClicks(form.edtHost, QStringLiteral("127.0.0.1"));
    form.btnNext->click();
    ASSERT_EQ(form.PageControl1->currentIndex(), 1);
    // Chosen by its title and not by its position, the way a user would pick it.
    form.edtBase->setCurrentIndex(form.edtBase->findText(QStringLiteral("Учебная база")));
    form.btnNext->click();
    ASSERT_EQ(form.PageControl1->currentIndex(), 2);
    form.updateLocation->setText(sample);
    form.btnNext->click();
    ASSERT_EQ(form.PageControl1->currentIndex(), 3);
    EXPECT_EQ(form.lbBase->text(), QStringLiteral("Учебная база"));
    HandlerCapture handler;
    {
        // The driver lives only inside this block; the history check below starts with a new one
        // and an empty list of seen boxes.
        ModalDriver driver;
        login(driver, QStringLiteral("admin"), QStringLiteral("Qova2026"));
        form.btnNext->click();
    }
    EXPECT_TRUE(handler.messages.isEmpty()) << handler.messages.join(u'\n').toStdString();
    EXPECT_TRUE(shown(QStringLiteral("127.0.0.1:%1/%2 (Учебная база) обновление БД до версии 1.1.97.3 из каталога %3")
                          .arg(m_port)
                          .arg(BaseA, sample)))
        << viewLines().join(u'\n').toStdString();
    EXPECT_TRUE(shown(QStringLiteral("Синхронизация БД 127.0.0.1:%1/%2 завершена").arg(m_port).arg(BaseA)))
        << "updater/samples/make-reference.sh writes the sample's reference again";
    EXPECT_TRUE(shown(QStringLiteral("Обновление успешно завершено."))) << viewLines().join(u'\n').toStdString();
    NamedDatabase db(*m_db, BaseA);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM update_file_log WHERE file_name = 'samples/update-1.1.97.3'")),
              QStringLiteral("1"));
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT convert_from(xml, 'UTF8') FROM xp_version"))
                    .contains(QStringLiteral("<Number>1.1.97.3</Number>")));
    // Read before the form is destroyed, since the name lives in its data module. Backslashes
    // become slashes first, so that QFileInfo can split off the file name.
    const QString session = QFileInfo(QString(form.DataModule()->SessionLogName).replace(u'\\', u'/')).fileName();
    ASSERT_FALSE(session.isEmpty());
    m_form.reset();

    // The history, in the publishing mode, lists that session log by its time and workstation.
    TqdmUpdaterForm &admin = open(true);
    checkBase(0);
    admin.btnNext->click();
    admin.btnNext->click();
    ModalDriver driver;
    login(driver, QStringLiteral("admin"), QStringLiteral("Qova2026"));
    admin.btnHisory->click();
    // Splits the log's name into year, month, day, hour, minute, second and workstation, from
    // which the history line is built with the day first. The hyphen after the time is fixed by
    // the digits before it, so a workstation name with its own hyphen, such as WS-02, stays whole.
    const QRegularExpression name(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})_(\\d{2})(\\d{2})(\\d{2})-(.+)\\.log$"));
    const QRegularExpressionMatch m = name.match(session);
    ASSERT_TRUE(m.hasMatch()) << session.toStdString();
    const QString line = QStringLiteral("%1.%2.%3 %4:%5:%6 %7")
                             .arg(m.captured(3), m.captured(2), m.captured(1), m.captured(4), m.captured(5), m.captured(6), m.captured(7));
    EXPECT_TRUE(shown(QStringLiteral("История обновления Учебная база"))) << viewLines().join(u'\n').toStdString();
    EXPECT_TRUE(shown(line)) << line.toStdString() << "\n" << viewLines().join(u'\n').toStdString();
}

TEST_F(UpdaterForm, ThePublishingStructureRunSynchronisesEachCheckedDatabase)
{
    makeDatabases();
    const QString reference = writeReference();
    writeSettings(QStringLiteral("127.0.0.1"), BaseA, m_package);
    TqdmUpdaterForm &form = open(true);
    checkBase(0);
    checkBase(1);
    form.btnNext->click();
    form.btnNext->click();
    form.EtalonDialog = [&] { return reference; };
    HandlerCapture handler;
    ModalDriver driver;
    login(driver);
    // In the publishing mode the run panel is visible and enabled, so the real button is clicked
    // here, not the handler.
    form.btnStructure->click();
    EXPECT_TRUE(handler.messages.isEmpty()) << handler.messages.join(u'\n').toStdString();
    // arg() returns a new string and leaves the template unchanged, so one pattern serves both
    // databases.
    const QString where = QStringLiteral("127.0.0.1:%1/%2 (%3) обновление структуры БД из файла %4");
    EXPECT_TRUE(shown(where.arg(m_port).arg(BaseA, QStringLiteral("Учебная база"), reference))) << viewLines().join(u'\n').toStdString();
    EXPECT_TRUE(shown(where.arg(m_port).arg(BaseB, QStringLiteral("Резерв"), reference)));
    // This closing line is expected last, after the lines of the single databases, and stands for
    // a run in which none of them failed.
    EXPECT_EQ(viewLines().last(), QStringLiteral("Процесс синхронизации структуры БД завершен, все базы успешно синхронизировны"))
        << viewLines().join(u'\n').toStdString();
    EXPECT_EQ(hasMark(BaseA), QStringLiteral("1"));
    EXPECT_EQ(hasMark(BaseB), QStringLiteral("1"));
    EXPECT_EQ(form.ProgressBar1->isVisible(), false);
}

TEST_F(UpdaterForm, TheVersionCheckReadsEachDatabaseWithoutLogin)
{
    makeDatabases();
    NamedDatabase(*m_db, BaseA).scalar(QStringLiteral("UPDATE xp_version SET xml = convert_to('<Updater><Version><Number> 3.2.1.0 </Number></Version></Updater>', 'UTF8')"));
    // An empty record is not an error: the database is reported as having no version information
    // and the check goes on.
    NamedDatabase(*m_db, BaseB).scalar(QStringLiteral("UPDATE xp_version SET xml = ''"));
    writeSettings(QStringLiteral("127.0.0.1"), BaseA, m_package);
    TqdmUpdaterForm &form = open(true);
    // The service checks logins: the check rides on the login its connection
    // kept from before (here the fixtures').
    TqdmConnection &c = *form.DataModule()->Connection();
    c.SetRemoteHost(QStringLiteral("127.0.0.1"));
    c.SetRemotePort(m_port);
    c.Database = BaseA;
    // No login box may appear during the check, so the connection must already hold a login before
    // the button is clicked.
    ASSERT_TRUE(xp::testing::keepFixtureLogin(c));
    checkBase(0);
    checkBase(1);
    form.btnNext->click();
    form.btnNext->click();
    ModalDriver driver;
    form.btnCheckVersion->click();
    EXPECT_TRUE(driver.seen().isEmpty());
    const QString where = QStringLiteral("127.0.0.1:%1/%2 (Учебная база)").arg(m_port);
    EXPECT_TRUE(shown(where.arg(BaseA) + QStringLiteral(" - версия БД: 3.2.1.0"))) << viewLines().join(u'\n').toStdString();
    EXPECT_TRUE(shown(where.arg(BaseB) + QStringLiteral(" - сведения о версии не обнаружены")));

    // A record without Version ends the whole check.
    NamedDatabase(*m_db, BaseA).scalar(QStringLiteral("UPDATE xp_version SET xml = convert_to('<Updater/>', 'UTF8')"));
    form.LogLines->clear();
    form.btnCheckVersion->click();
    EXPECT_FALSE(viewLines().join(u'\n').contains(BaseB)) << viewLines().join(u'\n').toStdString();

    // An unreachable database is passed over.
    m_db->scalar(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(BaseA));
    form.LogLines->clear();
    form.btnCheckVersion->click();
    EXPECT_FALSE(viewLines().join(u'\n').contains(QStringLiteral("%1 (Учебная база) - ").arg(BaseA)));
    EXPECT_TRUE(shown(where.arg(BaseB) + QStringLiteral(" - сведения о версии не обнаружены"))) << viewLines().join(u'\n').toStdString();
}

TEST_F(UpdaterForm, TheHistoryNeedsThePublishingMode)
{
    makeDatabases();
    writeSettings(QStringLiteral("127.0.0.1"), BaseA, m_package);
    {
        TqdmUpdaterForm &form = open(false);
        ModalDriver driver;
        login(driver);
        const qsizetype before = viewLines().size();
        // The panel with this button is hidden in the ordinary mode, so the handler is called
        // directly. The login is still asked, and then the handler ends without writing a line.
        form.btnHisoryClick();
        EXPECT_EQ(driver.seen().size(), 1) << "the login is asked";
        EXPECT_EQ(viewLines().size(), before);
    }
    m_form.reset();
    TqdmUpdaterForm &form = open(true);
    // Checks only the second row, so the heading must carry that row's title and not the one of
    // the database named in the settings.
    checkBase(1);
    form.btnNext->click();
    form.btnNext->click();
    ModalDriver driver;
    login(driver);
    form.btnHisory->click();
    EXPECT_TRUE(shown(QStringLiteral("История обновления Резерв"))) << viewLines().join(u'\n').toStdString();
}

TEST_F(UpdaterForm, AWindowClosedDuringARunClosesWhenTheRunReturns)
{
    makeDatabases();
    writeSettings(QStringLiteral("127.0.0.1"), BaseA, m_package);
    writePackage(QStringLiteral("7.0.0.1"));
    TqdmUpdaterForm &form = open(false);
    TUpdaterData &dm = *form.DataModule();
    const updater::TLogHandler sink = dm.OnLog;
    // Starts as true, the value the test must not end with: if the awaited log line never came,
    // the check after the run would fail instead of passing unnoticed.
    bool closedInRun = true;
    dm.OnLog = [&](const QString &text, int level) {
        if (text.startsWith(QStringLiteral("Запуск на исполнение"))) {
            // close() is called from inside the run. It must refuse and return false, turn into a
            // stop request and leave the window visible, because the run's code is still working
            // with the form.
            closedInRun = form.close();
            EXPECT_TRUE(dm.StopRequested);
            EXPECT_TRUE(form.isVisible());
        }
        return sink(text, level);
    };
    ModalDriver driver;
    login(driver);
    form.btnNext->click();
    EXPECT_FALSE(closedInRun);
    // The postponed closing may need the event loop, which qWaitFor keeps turning until the window
    // is hidden, for a minute at most.
    EXPECT_TRUE(QTest::qWaitFor([&form] { return !form.isVisible(); }, 60000));
}

// Needs neither the service nor a database, so it does without the fixture. The four answers are
// used up in the order they are queued, one for each box, and the order of the dialog calls has to
// match: two OK, then Yes, then No.
TEST(UpdaterDialogs, TheBoxesHaveTheirCaptionsAndIcons)
{
    TGUIDialogs dialogs;
    ModalDriver driver;
    driver.press(QStringLiteral("OK"));
    driver.press(QStringLiteral("OK"));
    // The button is found by its role and not by its caption, so the test does not depend on the
    // language of the Yes and No buttons. The cast relies on these boxes being QMessageBox
    // objects.
    driver.then([](QWidget *w) { static_cast<QMessageBox *>(w)->button(QMessageBox::Yes)->click(); });
    driver.then([](QWidget *w) { static_cast<QMessageBox *>(w)->button(QMessageBox::No)->click(); });
    dialogs.ShowInformation(QStringLiteral("сведения"));
    dialogs.ShowWarning(QStringLiteral("предупреждение"));
    EXPECT_TRUE(dialogs.ConfirmYesNo(QStringLiteral("вопрос")));
    EXPECT_FALSE(dialogs.ConfirmYesNo(QStringLiteral("вопрос")));
    ASSERT_EQ(driver.seen().size(), 4);
    EXPECT_EQ(driver.seen()[0].title, QStringLiteral("К сведению"));
    EXPECT_EQ(driver.seen()[0].icon, int(QMessageBox::Information));
    EXPECT_EQ(driver.seen()[0].text, QStringLiteral("сведения"));
    EXPECT_EQ(driver.seen()[1].title, QStringLiteral("Внимание"));
    EXPECT_EQ(driver.seen()[1].icon, int(QMessageBox::Warning));
    EXPECT_EQ(driver.seen()[2].title, QStringLiteral("Внимание"));
    EXPECT_EQ(driver.seen()[2].icon, int(QMessageBox::Question));
    // The rest of the interface stays abstract.
    EXPECT_THROW(dialogs.ShowText(QStringLiteral("x")), std::exception);
    EXPECT_THROW(dialogs.ShowError(QStringLiteral("x")), std::exception);
}

} // namespace
