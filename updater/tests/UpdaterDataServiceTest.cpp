// The updater's data module against the data service and PostgreSQL: the
// connection and user check, the login register, the version records, the
// server file lists and the session logs in the file store.
#include "DataServer.h"
#include "PgTestDatabase.h"
#include "StringList.h"
#include "Streams.h"
#include "TestDataService.h"
#include "FixtureLogin.h"
#include "cxlogger.h"
#include "qdm_data_components.h"
#include "qdmDBClient.h"
#include "qdmNetGlobals.h"
#include "updater_dm.h"
#include "xpMacAdressUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

using xp::testing::PgTestDatabase;
using xp::testing::TestDataService;

// Gives the updater a fixed identity, so the tests can expect "tester@WS-7" on any machine.
class Workstation : public updater::TEnvironment
{
public:
    QString UserName() const override { return QStringLiteral("tester"); }
    QString ComputerName() const override { return QStringLiteral("WS-7"); }
    QString HomeFolder() const override { return QDir::tempPath(); }
};

struct Line
{
    int level;
    QString text;
};

// Aims the updater's data module at the running data service but leaves the connection closed: the
// tests decide when and as whom it opens. ownService() swaps the shared service for one inside
// this process that records its requests. Each test makes its own database, while the file store
// outlives the test, so a test may meet files left by others.
class UpdaterService : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestDataService::available()) << "a DATASERVICE test: the ctest fixture runs the service";
        const TestDataService service;
        m_db = std::make_unique<PgTestDatabase>();
        m_dm = std::make_unique<TUpdaterData>(QStringList{QStringLiteral("updater")});
        m_dm->Environment = &m_workstation;
        m_dm->Sleep = [](int) {};
        m_dm->OnLog = [this](const QString &text, int level) {
            m_lines.push_back({level, text});
            return true;
        };
        TqdmConnection &c = *m_dm->Connection();
        c.SetRemoteHost(service.host());
        c.SetRemotePort(service.port());
        c.Database = m_db->name();
        // The service checks logins: the connection keeps the fixtures' login
        // for the connects the cases make without a user check.
        ASSERT_TRUE(xp::testing::keepFixtureLogin(c));
    }

    PgTestDatabase &db() { return *m_db; }
    TUpdaterData &dm() { return *m_dm; }
    TqdmConnection &connection() { return *m_dm->Connection(); }

    bool logged(int level, const QString &text) const
    {
        for (const Line &l : m_lines)
            if (l.level == level && l.text == text)
                return true;
        return false;
    }
    QStringList linesAt(int level) const
    {
        QStringList out;
        for (const Line &l : m_lines)
            if (l.level == level)
                out << l.text;
        return out;
    }
    QString allLines() const
    {
        QString out;
        for (const Line &l : m_lines)
            out += QString::number(l.level) + u':' + l.text + u'\n';
        return out;
    }

    // A person who may log in: a personal file with the work status (none
    // when empty), in teachers or not.
    int person(const QString &login, const QString &password, const QString &workStatus, bool teacher)
    {
        // The stored form goes into the table, not the plain password. The values are placed
        // between quotes as they are, so they must not contain an apostrophe.
        const int mid = db().scalar(QStringLiteral("INSERT INTO people (lastname, firstname, login, password) VALUES "
                                                   "('Проверкин', 'Иван', '%1', '%2') RETURNING mid")
                                        .arg(login, TUpdaterData::StoredPasswordForm(password)))
                            .toInt();
        // An empty status leaves out the whole row, which is how a person without a personal file
        // is made.
        if (!workStatus.isEmpty())
            db().scalar(QStringLiteral("INSERT INTO xp_personal_file (mid, workstatus) VALUES (%1, '%2')")
                            .arg(mid)
                            .arg(workStatus));
        if (teacher)
            db().scalar(QStringLiteral("INSERT INTO teachers (mid, cid) VALUES (%1, -1)").arg(mid));
        return mid;
    }
    // The level on a section (made when missing) through a role of its own.
    void grant(int mid, const QString &section, const QString &level)
    {
        // Inserts the section only when the name is new, so several persons can get rights on one
        // section. Whether a section exists at all can matter to the user check, as its test
        // shows.
        db().scalar(QStringLiteral("INSERT INTO xp_access_rasdel (name, parent) SELECT '%1', 0 WHERE NOT EXISTS "
                                   "(SELECT 1 FROM xp_access_rasdel WHERE name = '%1')")
                        .arg(section));
        const QString role = db().scalar(
            QStringLiteral("INSERT INTO permission_groups (name) VALUES ('Роль %1 %2') RETURNING pmid").arg(mid).arg(section));
        db().scalar(QStringLiteral("INSERT INTO permission2mid (pmid, mid) VALUES (%1, %2)").arg(role).arg(mid));
        db().scalar(QStringLiteral("INSERT INTO xp_access (role, rasdel, value) SELECT %1, xp_key, '%2' FROM "
                                   "xp_access_rasdel WHERE name = '%3'")
                        .arg(role, level, section));
    }

    // A data service of the case's own in this process with these feature
    // bits, the connection aimed at it; it records the requests it gets.
    xp::ds::DataServer &ownService(qint32 features)
    {
        // Gone with the service it was on.
        try {
            connection().Close();
        } catch (const std::exception &) {
        }
        // Port 0 lets the system pick a free port, so the real one is known only after start() and
        // is read from port() at the end.
        xp::ds::ServerConfig config;
        config.port = 0;
        config.pg.host = db().host();
        config.pg.port = db().port();
        config.pg.user = QStringLiteral("postgres");
        config.acceptAnyDatabase = true;
        config.features = features;
        config.logFolder = m_serviceLogs.path();
        // Replaces the service of an earlier call, which is destroyed here; a reference returned
        // by that call is no longer valid.
        m_own = std::make_unique<xp::ds::DataServer>(config);
        m_own->start();
        // Recording is on before the connection gets the new port, so the list starts with the
        // very first request of the client.
        m_own->hookRecordRequests(true);
        connection().SetRemotePort(m_own->port());
        return *m_own;
    }
    // The command codes the own service got, in order.
    std::vector<qint32> codesSent() const
    {
        // Needs a service made by ownService() first, as m_own is empty until then.
        std::vector<qint32> codes;
        for (const xp::ds::RecordedRequest &r : m_own->recordedRequests())
            codes.push_back(r.header.CommandCode);
        return codes;
    }

    // Puts a file into the service's store.
    void store(const QString &path, const QByteArray &bytes)
    {
        // Connects on first use only. A failed ASSERT returns from this helper, not from the test
        // that called it.
        ASSERT_TRUE(connection().Connected() || dm().ConnectDatabase()) << allLines().toStdString();
        TMemoryStream stream(bytes);
        connection().UploadStream(stream, path, false);
    }
    QByteArray fetch(const QString &path)
    {
        TMemoryStream stream;
        connection().DownloadFileDB(path, stream);
        return stream.Bytes();
    }

    // Where the own service writes its log.
    QString serviceLogFolder() const { return m_serviceLogs.path(); }

    std::vector<Line> m_lines;

private:
    // Members are destroyed last to first, and the order here relies on it: the data module with
    // its connection goes first, then the own service, then its log folder and the database. The
    // workstation and m_lines, which the data module uses, go last.
    Workstation m_workstation;
    std::unique_ptr<PgTestDatabase> m_db;
    QTemporaryDir m_serviceLogs;
    std::unique_ptr<xp::ds::DataServer> m_own;
    std::unique_ptr<TUpdaterData> m_dm;
};

// Nothing listens on the TCP port 1 of the test machine.
quint16 closedPort()
{
    return 1;
}

TEST_F(UpdaterService, ABadServerAddressOpensNothing)
{
    for (const QString &host : {QString(), QStringLiteral("0.0.0.0")}) {
        m_lines.clear();
        connection().SetRemoteHost(host);
        EXPECT_FALSE(dm().ConnectDatabase());
        EXPECT_FALSE(dm().CheckUserLogin(QStringLiteral("admin"), QStringLiteral("x"), true));
        EXPECT_FALSE(connection().Connected());
        ASSERT_EQ(m_lines.size(), 2u);
        for (const Line &l : m_lines) {
            EXPECT_EQ(l.level, 0);
            EXPECT_EQ(l.text, QStringLiteral("Не правильно задан адрес сервера в файле настроек"));
        }
    }
}

// Follows what ConnectDatabase() does beyond connecting: it sets the client's identity on the
// connection, logs who updates from where, and fills the session table LocalInfo.
TEST_F(UpdaterService, ConnectingIdentifiesAsTheUpdaterAndWritesTheSessionTable)
{
    ASSERT_TRUE(dm().ConnectDatabase()) << allLines().toStdString();
    EXPECT_EQ(connection().ClientRunMode, rmClientUpdater);
    EXPECT_EQ(connection().ConnectionTag, QStringLiteral("UPDATER"));
    EXPECT_EQ(connection().TimeOut(), 300);
    EXPECT_TRUE(logged(3, QStringLiteral("%1:%2/%3 - соединение с БД установлено")
                              .arg(connection().RemoteHost())
                              .arg(connection().RemotePort())
                              .arg(db().name())));
    // The address appears again in the log line and as HostIP in LocalInfo, so it is read once and
    // compared with both.
    const QString address = connection().EndPoint();
    EXPECT_FALSE(address.isEmpty());
    EXPECT_TRUE(logged(3, QStringLiteral("Обновление производится tester@WS-7 (%1) [%2], версия 1.0.4.44")
                              .arg(address, TUTilMac::GetMacAddress())));
    EXPECT_EQ(dm().ReadValueFromSQL(QStringLiteral("select concat_ws('|', HostName, HostIP, UserLogin, MacAddress) "
                                                   "from LocalInfo"),
                                    QString())
                  .toString(),
              QStringLiteral("tester@WS-7|%1|!UPDATER!|%2").arg(address, TUTilMac::GetMacAddress()));
    // No person yet: no register row.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from xp_login_register")), QStringLiteral("0"));
    // Zero stands for no register row; the registered login in a later test gets a key above zero.
    EXPECT_EQ(dm().LoginRegisterKey, 0);

    // Reconnecting renews the session table on the new connection.
    m_lines.clear();
    dm().ReconnectDatabase();
    EXPECT_TRUE(logged(5, QStringLiteral("%1:%2/%3 - переподключение к серверу")
                              .arg(connection().RemoteHost())
                              .arg(connection().RemotePort())
                              .arg(db().name())));
    EXPECT_EQ(dm().ReadValueFromSQL(QStringLiteral("select UserLogin from LocalInfo"), QString()).toString(),
              QStringLiteral("!UPDATER!"));
}

// ConnectDatabase() and CheckUserLogin() turn the failure into a log line and false;
// ReconnectDatabase() logs it the same way and lets the exception out. The count of level 0 lines
// grows by one with each call: 1, 2, 3.
TEST_F(UpdaterService, AFailedConnectionIsLoggedAndOnlyReconnectingRaises)
{
    connection().SetRemotePort(closedPort());
    connection().ReconnectTimeOut = 1;
    EXPECT_NO_THROW(EXPECT_FALSE(dm().ConnectDatabase()));
    const QString prefix =
        QStringLiteral("Ошибка подключения к %1:%2/%3 ").arg(connection().RemoteHost()).arg(connection().RemotePort()).arg(db().name());
    ASSERT_EQ(linesAt(0).size(), 1) << allLines().toStdString();
    EXPECT_TRUE(linesAt(0)[0].startsWith(prefix + QStringLiteral("QdmDbClientConnectionException ("))) << allLines().toStdString();
    EXPECT_FALSE(connection().Connected());

    EXPECT_NO_THROW(EXPECT_FALSE(dm().CheckUserLogin(QStringLiteral("admin"), QStringLiteral("x"), true)));
    EXPECT_EQ(linesAt(0).size(), 2);
    EXPECT_THROW(dm().ReconnectDatabase(), std::exception);
    EXPECT_EQ(linesAt(0).size(), 3);
    EXPECT_TRUE(linesAt(0)[2].startsWith(prefix));
}

// The check has two regimes. While no section "Синхронизация БД" exists, full rights on both
// general sections are needed; as soon as it exists, only full rights on it count. The test makes
// its persons first and passes from one regime to the other halfway.
TEST_F(UpdaterService, TheUserCheckAsksForThePasswordAndTheRights)
{
    const QString fine = QStringLiteral("Работает");
    person(QStringLiteral("nobody"), QStringLiteral("pw"), fine, true);
    const int both = person(QStringLiteral("both"), QStringLiteral("pw"), fine, true);
    grant(both, QStringLiteral("Доступ к информационным ресурсам"), QStringLiteral("Полный"));
    grant(both, QStringLiteral("Версии"), QStringLiteral("Полный"));
    const int one = person(QStringLiteral("one"), QStringLiteral("pw"), fine, true);
    grant(one, QStringLiteral("Версии"), QStringLiteral("Полный"));
    grant(one, QStringLiteral("Доступ к информационным ресурсам"), QStringLiteral("Чтение"));
    const int sync = person(QStringLiteral("sync"), QStringLiteral("pw"), QStringLiteral("Служебная учётная запись"), true);
    const int reader = person(QStringLiteral("reader"), QStringLiteral("pw"), fine, true);
    const int gone = person(QStringLiteral("gone"), QStringLiteral("pw"), QStringLiteral("Уволен"), true);
    const int nofile = person(QStringLiteral("nofile"), QStringLiteral("pw"), QString(), true);
    const int noteacher = person(QStringLiteral("noteacher"), QStringLiteral("pw"), fine, false);
    // The stored form set below belongs to the text with two backslashes while the login enters
    // one, so the forms differ and the password counts as wrong.
    const int slash = person(QStringLiteral("slash"), QStringLiteral("a\\b"), fine, true);
    // The client stores a password with a backslash doubled.
    db().scalar(QStringLiteral("UPDATE people SET password = '%1' WHERE mid = %2")
                    .arg(TUpdaterData::StoredPasswordForm(QStringLiteral("a\\\\b")))
                    .arg(slash));

    struct Case
    {
        const char *login;
        const char *password;
        bool passes;
        const char *refusal;
    };
    // The lines are emptied first, so the refusal found belongs to this login. The last argument
    // asks for no entry in the register.
    const auto check = [&](const Case &c) {
        m_lines.clear();
        const bool passed = dm().CheckUserLogin(QString::fromUtf8(c.login), QString::fromUtf8(c.password), false);
        EXPECT_EQ(passed, c.passes) << c.login << "\n" << allLines().toStdString();
        if (!c.passes)
            EXPECT_TRUE(logged(0, QString::fromUtf8(c.login) + QString::fromUtf8(c.refusal)))
                << c.login << "\n" << allLines().toStdString();
    };
    // An unknown login gets the same answer as a wrong password: ghost and the upper-case PW both
    // end here.
    const char *wrong = " - неверное имя пользователя или пароль";
    const char *denied = " - доступ запрещен";
    // Without the updater's own section both general rights count.
    for (const Case &c : {Case{"both", "pw", true, ""}, Case{"both", "PW", false, wrong}, Case{"one", "pw", false, denied},
                          Case{"nobody", "pw", false, denied}, Case{"ghost", "pw", false, wrong},
                          Case{"slash", "a\\b", false, wrong}})
        check(c);

    // The first grant creates the section and so changes the rule for everybody. All four get full
    // rights on it, yet only sync passes: a dismissed person, one without a personal file and one
    // outside teachers are refused despite the right.
    for (const int mid : {sync, gone, nofile, noteacher})
        grant(mid, QStringLiteral("Синхронизация БД"), QStringLiteral("Полный"));
    grant(reader, QStringLiteral("Синхронизация БД"), QStringLiteral("Чтение"));
    // With it, only the right on it.
    for (const Case &c : {Case{"sync", "pw", true, ""}, Case{"both", "pw", false, denied},
                          Case{"reader", "pw", false, denied}, Case{"gone", "pw", false, denied},
                          Case{"nofile", "pw", false, denied}, Case{"noteacher", "pw", false, denied}})
        check(c);
    // The refused logins after sync have not changed the user kept from the last successful one.
    EXPECT_EQ(dm().UserLogin, QStringLiteral("sync"));
    EXPECT_EQ(dm().UserMid, sync);
    // Not asked to register: no register row.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from xp_login_register")), QStringLiteral("0"));
    // Before any ConnectDatabase the connection keeps its own run mode.
    EXPECT_EQ(connection().ClientRunMode, rmKiosk);
    EXPECT_EQ(connection().ProgramVersion, QStringLiteral("1.0.4.44"));
}

// A service that checks logins serves nothing before one: the user check logs
// in first and reads the rights over the logged-in session; without the
// feature it reads the password form itself.
TEST_F(UpdaterService, TheUserCheckLogsInThroughAServiceThatChecksLoginsBeforeItReadsAnything)
{
    const int mid = person(QStringLiteral("sync"), QStringLiteral("pw"), QStringLiteral("Работает"), true);
    grant(mid, QStringLiteral("Синхронизация БД"), QStringLiteral("Полный"));
    constexpr qint32 Identify = 1, Connect = 3, Disconnect = 4, Query = 5, Login = 63;
    // The values 0x03 and 0x02 used in this test differ only in the bit 0x01, and only with it
    // does the client send a Login command. The returned reference is good until ownService() is
    // called again.
    xp::ds::DataServer &service = ownService(0x03);
    ASSERT_TRUE(dm().CheckUserLogin(QStringLiteral("sync"), QStringLiteral("pw"), false)) << allLines().toStdString();
    std::vector<qint32> codes = codesSent();
    // Opened twice (connect, then the check's own identify), the login, then what it reads.
    const std::vector<qint32> head{Identify, Connect, Identify, Login};
    ASSERT_GT(codes.size(), head.size());
    EXPECT_EQ(std::vector<qint32>(codes.begin(), codes.begin() + qsizetype(head.size())), head);
    // The fourth request, index 3, is the login; it carries the stored form of the password, not
    // the password itself.
    const auto login = service.recordedRequests().at(head.size() - 1);
    EXPECT_EQ(login.data.var(QStringLiteral("Login")).toString(), QStringLiteral("sync"));
    EXPECT_EQ(login.data.var(QStringLiteral("Password")).toString(), TUpdaterData::StoredPasswordForm(QStringLiteral("pw")));
    EXPECT_EQ(login.data.var(QStringLiteral("Mode")).toInt(), 0);
    // The service ties the session to the person: its one client has the key of the person who
    // logged in.
    ASSERT_EQ(service.clients().size(), 1u);
    EXPECT_EQ(service.clients().front().userId, mid);
    EXPECT_EQ(dm().UserMid, mid);
    EXPECT_TRUE(dm().UpdateFileLogExists);

    // A wrong password: refused by the service, nothing read, no session log named.
    service.clearRecordedRequests();
    m_lines.clear();
    EXPECT_FALSE(dm().CheckUserLogin(QStringLiteral("sync"), QStringLiteral("PW"), true));
    EXPECT_TRUE(logged(0, QStringLiteral("sync - неверное имя пользователя или пароль"))) << allLines().toStdString();
    // The session of the first login is still open, hence the Disconnect at the head. Nothing
    // follows Login: after a refusal no query is sent.
    EXPECT_EQ(codesSent(), (std::vector<qint32>{Disconnect, Identify, Connect, Identify, Login}));
    EXPECT_TRUE(dm().SessionLogName.isEmpty());

    // The connection's later sessions log in again with what it kept.
    ASSERT_TRUE(dm().CheckUserLogin(QStringLiteral("sync"), QStringLiteral("pw"), false));
    dm().ReconnectDatabase();
    EXPECT_EQ(dm().ReadValueFromSQL(QStringLiteral("select UserLogin from LocalInfo"), QString()).toString(),
              QStringLiteral("!UPDATER!"));
    EXPECT_EQ(service.clients().front().userId, mid);

    // Without the feature the check reads the stored form itself.
    ownService(0x02);
    ASSERT_TRUE(dm().CheckUserLogin(QStringLiteral("sync"), QStringLiteral("pw"), false));
    codes = codesSent();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), Login), 0);
    ASSERT_GE(codes.size(), 4u);
    // In the place where Login stood comes a Query at once.
    EXPECT_EQ(std::vector<qint32>(codes.begin(), codes.begin() + 4), (std::vector<qint32>{Identify, Connect, Identify, Query}));
}

// With registration asked for, one login leaves its trace in three places: a row in
// xp_login_register, a name for the session log, and a first line in that log.
TEST_F(UpdaterService, ARegisteredLoginWritesTheRegisterAndTheSessionLogHead)
{
    const int mid = person(QStringLiteral("sync"), QStringLiteral("pw"), QStringLiteral("Работает"), true);
    grant(mid, QStringLiteral("Синхронизация БД"), QStringLiteral("Полный"));
    // Set flags appear as -1 in the head of the session log and unset ones as 0, so these two give
    // -1 for the structure and the version.
    dm().DoStructure = true;
    dm().DoVersion = true;
    ASSERT_TRUE(dm().CheckUserLogin(QStringLiteral("sync"), QStringLiteral("pw"), true)) << allLines().toStdString();
    const QString address = connection().EndPoint();
    EXPECT_EQ(db().scalar(QStringLiteral("select concat_ws('|', xp_key, subsystem, version, login, mid, computername) "
                                         "from xp_login_register")),
              QStringLiteral("%1|Люмера: служба обновления|1.0.4.44|sync|%2|tester@WS-7[%3]")
                  .arg(dm().LoginRegisterKey)
                  .arg(mid)
                  .arg(address));
    EXPECT_GT(dm().LoginRegisterKey, 0);
    EXPECT_TRUE(dm().SessionLogName.startsWith(QStringLiteral("update\\logs\\")));
    EXPECT_TRUE(dm().SessionLogName.endsWith(QStringLiteral("-tester@WS-7[%1].log").arg(address)));
    EXPECT_EQ(dm().SessionLog,
              QStringList{QStringLiteral("Структура -1, Данные 0, Клиент 0, Сервер 0, Версмя -1")});
    EXPECT_TRUE(dm().UpdateFileLogExists);
    EXPECT_TRUE(logged(3, QStringLiteral("sync@%1:%2/%3 - соединение с БД установлено")
                              .arg(connection().RemoteHost())
                              .arg(connection().RemotePort())
                              .arg(db().name())));

    // The flag is found out anew at each user check and not kept from the first one.
    db().scalar(QStringLiteral("DROP TABLE update_file_log"));
    ASSERT_TRUE(dm().CheckUserLogin(QStringLiteral("sync"), QStringLiteral("pw"), false));
    EXPECT_FALSE(dm().UpdateFileLogExists);
}

// Standard output of fn, through a pipe.
template<typename Fn> QByteArray captureStdout(Fn fn)
{
    // What is already buffered has to go to the real output; otherwise the flush after fn() would
    // send it into the pipe.
    std::fflush(stdout);
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const int saved = dup(STDOUT_FILENO);
    // Standard output now writes to the pipe. The extra descriptor is closed at once because
    // read() below reports the end only when no write end is left open.
    dup2(fds[1], STDOUT_FILENO);
    close(fds[1]);
    // The pipe is read only after fn() has returned, so the output of fn() has to fit into the
    // pipe's buffer.
    fn();
    std::fflush(stdout);
    // Restores the output and with it closes the last write end, so the read loop can end.
    dup2(saved, STDOUT_FILENO);
    close(saved);
    QByteArray out;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    close(fds[0]);
    return out;
}

// Goes through accepted, refused and failing logins, then searches the log lines, the session log,
// standard output and the log files of both the program and the service.
TEST_F(UpdaterService, TheStoredPasswordFormIsNeverLogged)
{
    QTemporaryDir logs;
    TLogSystem::SetLogFolder(logs.path());
    TLogSystem::Enable();
    const int mid = person(QStringLiteral("sync"), QStringLiteral("Тайна-42"), QStringLiteral("Работает"), true);
    grant(mid, QStringLiteral("Синхронизация БД"), QStringLiteral("Полный"));
    const QByteArray out = captureStdout([&] {
        // The service checks the login (the form goes in its login command), then it does not.
        ownService(0x03);
        EXPECT_TRUE(dm().CheckUserLogin(QStringLiteral("sync"), QStringLiteral("Тайна-42"), true));
        EXPECT_FALSE(dm().CheckUserLogin(QStringLiteral("sync"), QStringLiteral("другой"), true));
        // From here on the check reads the stored form by a query instead of sending it in the
        // login command, so the other path is searched as well.
        ownService(0x02);
        EXPECT_TRUE(dm().CheckUserLogin(QStringLiteral("sync"), QStringLiteral("Тайна-42"), true));
        EXPECT_FALSE(dm().CheckUserLogin(QStringLiteral("sync"), QStringLiteral("другой"), true));
        // The password query itself fails.
        db().scalar(QStringLiteral("ALTER TABLE people RENAME COLUMN password TO pw"));
        EXPECT_FALSE(dm().CheckUserLogin(QStringLiteral("sync"), QStringLiteral("Тайна-42"), true));
    });
    TLogSystem::Disable();
    // Proof that the failing query was logged at all; without this the searches below could pass
    // on an empty log.
    EXPECT_TRUE(allLines().contains(QStringLiteral("ERROR ReadValueFromSQL: "))) << allLines().toStdString();

    // An asterisk and 40 hexadecimal digits, the shape of the stored form that must not turn up.
    const QRegularExpression stored(QStringLiteral("\\*[0-9A-Fa-f]{40}"));
    EXPECT_FALSE(stored.match(allLines()).hasMatch()) << allLines().toStdString();
    EXPECT_FALSE(stored.match(dm().SessionLog.join(u'\n')).hasMatch());
    EXPECT_FALSE(stored.match(QString::fromUtf8(out)).hasMatch());
    // The program's logs and those of the service that got the login.
    int files = 0;
    for (const QString &folder : {logs.path(), serviceLogFolder()})
        for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            ++files;
            for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n'))
                EXPECT_FALSE(stored.match(line).hasMatch()) << f.fileName().toStdString() << ": " << line.toStdString();
        }
    // More than one file must have been searched, or the loop would prove little.
    EXPECT_GT(files, 1);
}

// The readers return the version and also keep it in a member. The cases differ in what happens to
// that member: a document without Version leaves it as it was, a missing row empties it. A
// document that is not well formed raises.
TEST_F(UpdaterService, TheVersionRecordsAreReadFromTheirWindows1251Documents)
{
    ASSERT_TRUE(dm().ConnectDatabase());
    // The seed row, which the client reads as well.
    EXPECT_EQ(dm().ReadDbVersionXml(nullptr, nullptr), QStringLiteral("1.1.97.2"));
    EXPECT_EQ(dm().CurrentDbVersion, QStringLiteral("1.1.97.2"));
    EXPECT_EQ(dm().VersionRowId, db().scalar(QStringLiteral("select id from xp_version")).toInt());
    EXPECT_TRUE(logged(5, QStringLiteral("Версия БД: 1.1.97.2")));

    // The first document declares its encoding and is really stored in it, so the Cyrillic text
    // proves the decoding. The spaces around the number are trimmed in the result; the one inside
    // stays.
    db().scalar(QStringLiteral("UPDATE xp_version SET xml = convert_to('<?xml version=\"1.0\" encoding=\"windows-1251\"?>"
                               "<Updater><Version><Number> 2.0.1.5 (весна) </Number></Version></Updater>', 'WIN1251'), "
                               "updaterxml = convert_to('<Updater><Version><Number>1.0.4.44</Number></Version></Updater>', "
                               "'WIN1251')"));
    EXPECT_EQ(dm().ReadDbVersionXml(nullptr, nullptr), QStringLiteral("2.0.1.5 (весна)"));
    EXPECT_EQ(dm().ReadUpdaterVersionXml(nullptr), QStringLiteral("1.0.4.44"));
    EXPECT_EQ(dm().CurrentUpdaterVersion, QStringLiteral("1.0.4.44"));

    // No Version under the root: nothing, and the version read before stays.
    db().scalar(QStringLiteral("UPDATE xp_version SET xml = convert_to('<Updater><Number>3</Number></Updater>', 'UTF8')"));
    EXPECT_EQ(dm().ReadDbVersionXml(nullptr, nullptr), QString());
    EXPECT_EQ(dm().CurrentDbVersion, QStringLiteral("2.0.1.5 (весна)"));

    db().scalar(QStringLiteral("UPDATE xp_version SET xml = convert_to('<Updater><Version>', 'UTF8')"));
    EXPECT_THROW(dm().ReadDbVersionXml(nullptr, nullptr), std::exception);

    // No row at all.
    db().scalar(QStringLiteral("DELETE FROM xp_version"));
    EXPECT_EQ(dm().ReadDbVersionXml(nullptr, nullptr), QString());
    EXPECT_EQ(dm().CurrentDbVersion, QString());
}

// The windows-1251 bytes of a text of Latin and Russian letters.
QByteArray cp1251(const QString &text)
{
    QByteArray out;
    for (const QChar ch : text) {
        // А to я lie in one block in both codes, so a shift is enough: К, U+041A, becomes 0xC0 +
        // 0x0A = 0xCA. Ё and ё stand outside the block and need their own cases; anything else
        // turns into a question mark.
        const char16_t u = ch.unicode();
        if (u < 0x80)
            out += char(u);
        else if (u >= 0x0410 && u <= 0x044F)
            out += char(0xC0 + (u - 0x0410));
        else if (u == 0x0401)
            out += char(0xA8);
        else if (u == 0x0451)
            out += char(0xB8);
        else
            out += '?';
    }
    return out;
}

// The entries hold the special cases: zip written as TRUE, Lib next to File, two entries without a
// file name, two with the same one, and a command with more fields than are read. The root is
// named Other, which does not matter to the reader.
const char *const ClientList = R"(<?xml version="1.0" encoding="windows-1251"?>
<Other>
  <Version>
    <Number>7.1.0.1</Number>
    <Files>
      <File zip="true"><Name>Клиент</Name><Version>7.1</Version><Hash>aa</Hash><FileName>/linux/bin/qova</FileName><Access>0755</Access><Action>copy</Action></File>
      <File zip="TRUE"><Name>Справка</Name><FileName>/linux/doc/help.pdf</FileName></File>
      <Lib><Name>без имени 1</Name><Hash>b1</Hash></Lib>
      <Lib zip="true"><Name>без имени 2</Name><Hash>b2</Hash></Lib>
      <File zip="true"><Name>Дубль 1</Name><FileName>/linux/lib/libx.so</FileName><Hash>c1</Hash></File>
      <File><Name>Дубль 2</Name><FileName>/linux/lib/libx.so</FileName><Hash>c2</Hash></File>
    </Files>
    <Commands>
      <Command><Name>Перезапуск</Name><Version>9</Version><Hash>zz</Hash><Access>x</Access><FileName>restart.sh</FileName><Action>run</Action></Command>
    </Commands>
  </Version>
</Other>)";

TEST_F(UpdaterService, AServerFileListFillsTheListsItIsGiven)
{
    // For the client kind the list of a version lies in the folder update, named after the
    // version; for the updater kind it lies in the folder updater.
    store(QStringLiteral("update\\7.1.0.1.xml"), cp1251(QString::fromUtf8(ClientList)));
    TUpdateList files;
    TUpdateList commands;
    dm().LoadServerFileList(TUpdaterData::TListKind::Client, QStringLiteral("7.1.0.1"), &files, &commands);
    // Six entries make four: the two without a name share one place, and so do the two for
    // libx.so.
    ASSERT_EQ(files.Count(), 4);
    const TUpdateFileInfo *client = TUpdaterData::FindFileInfo(files, QStringLiteral("/linux/bin/qova"));
    ASSERT_TRUE(client);
    EXPECT_EQ(client->Name, QStringLiteral("Клиент"));
    EXPECT_EQ(client->Version, QStringLiteral("7.1"));
    EXPECT_EQ(client->Hash, QStringLiteral("aa"));
    EXPECT_EQ(client->Access, QStringLiteral("0755"));
    EXPECT_EQ(client->Action, QStringLiteral("copy"));
    EXPECT_TRUE(client->Zip);
    // The value is compared exactly: "true" sets the flag, "TRUE" does not.
    EXPECT_FALSE(TUpdaterData::FindFileInfo(files, QStringLiteral("/linux/doc/help.pdf"))->Zip);
    // Entries without a file name collapse into one; the last one read wins.
    const TUpdateFileInfo *unnamed = TUpdaterData::FindFileInfo(files, QStringLiteral("/linux/{bin}/{FileName}"));
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->Name, QStringLiteral("без имени 2"));
    EXPECT_EQ(unnamed->Hash, QStringLiteral("b2"));
    EXPECT_TRUE(unnamed->Zip);
    // The later entry replaces the earlier one whole; even the zip flag of the first is gone.
    const TUpdateFileInfo *twice = TUpdaterData::FindFileInfo(files, QStringLiteral("/linux/lib/libx.so"));
    EXPECT_EQ(twice->Name, QStringLiteral("Дубль 2"));
    EXPECT_EQ(twice->Hash, QStringLiteral("c2"));
    EXPECT_FALSE(twice->Zip);
    ASSERT_EQ(commands.Count(), 1);
    // Of a command only name, file name and action are taken; version, hash and access stay empty
    // although the document has them.
    const TUpdateFileInfo *command = commands.Items(0);
    EXPECT_EQ(command->Name, QStringLiteral("Перезапуск"));
    EXPECT_EQ(command->FileName, QStringLiteral("restart.sh"));
    EXPECT_EQ(command->Action, QStringLiteral("run"));
    EXPECT_EQ(command->Version, QString());
    EXPECT_EQ(command->Hash, QString());
    EXPECT_EQ(command->Access, QString());

    // Missing in the store: nothing loaded, nothing said.
    m_lines.clear();
    // The lists keep their four entries, so a missing document neither clears nor fills them.
    dm().LoadServerFileList(TUpdaterData::TListKind::Client, QStringLiteral("0.0.0.404"), &files, &commands);
    EXPECT_EQ(files.Count(), 4);
    EXPECT_TRUE(m_lines.empty()) << allLines().toStdString();

    // Without Version under the root nothing is read.
    store(QStringLiteral("updater\\7.1.0.2.xml"), "<Updater><Files><File><FileName>x</FileName></File></Files></Updater>");
    dm().LoadServerFileList(TUpdaterData::TListKind::Updater, QStringLiteral("7.1.0.2"), &files, &commands);
    EXPECT_EQ(files.Count(), 4);

    store(QStringLiteral("update\\7.1.0.3.xml"), "<Updater><Version><Files>");
    EXPECT_THROW(dm().LoadServerFileList(TUpdaterData::TListKind::Client, QStringLiteral("7.1.0.3"), &files, nullptr),
                 std::exception);
    ASSERT_EQ(linesAt(0).size(), 1);
    EXPECT_TRUE(linesAt(0)[0].startsWith(QStringLiteral("Ошибка загрузки файла с описанием обновления 7.1.0.3.xml ")));
}

// With lists passed in, the version readers go on to load the file list of the version they found.
// Both folders hold the same document, so the counts are alike.
TEST_F(UpdaterService, TheVersionReadersLoadTheFileListsOfTheirVersions)
{
    store(QStringLiteral("update\\7.1.0.1.xml"), cp1251(QString::fromUtf8(ClientList)));
    store(QStringLiteral("updater\\1.0.4.44.xml"), cp1251(QString::fromUtf8(ClientList)));
    db().scalar(QStringLiteral("UPDATE xp_version SET xml = convert_to('<Updater><Version><Number>7.1.0.1</Number>"
                               "</Version></Updater>', 'WIN1251'), updaterxml = convert_to('<Updater><Version><Number>"
                               "1.0.4.44</Number></Version></Updater>', 'WIN1251')"));
    EXPECT_EQ(dm().ReadDbVersionXml(&dm().OldClientFiles, &dm().OldCommands), QStringLiteral("7.1.0.1"));
    EXPECT_TRUE(logged(3, QStringLiteral("Загрузка сведений о файлах версии 7.1.0.1")));
    EXPECT_EQ(dm().OldClientFiles.Count(), 4);
    EXPECT_EQ(dm().OldCommands.Count(), 1);
    // Emptied so that the zero below shows that the updater's reader added no commands.
    dm().OldCommands.Clear();
    // The updater's reader passes no command list.
    EXPECT_EQ(dm().ReadUpdaterVersionXml(&dm().OldUpdaterFiles), QStringLiteral("1.0.4.44"));
    EXPECT_TRUE(logged(3, QStringLiteral("Загрузка сведений о файлах системы обновления 1.0.4.44")));
    EXPECT_EQ(dm().OldUpdaterFiles.Count(), 4);
    EXPECT_EQ(dm().OldCommands.Count(), 0);
}

// The history is read from the files in update\logs: each fitting file gives a line at level 4
// made from its name, followed at level 5 by its lines with ERROR or WARNING.
TEST_F(UpdaterService, TheHistoryListsTheSessionLogsWithTheirErrorsAndWarnings)
{
    ASSERT_TRUE(dm().ConnectDatabase());
    // Other tests of this program may have left logs in the shared store.
    TStringList old;
    connection().GetDirectoryListing(QStringLiteral("update\\logs"), old);
    for (int i = 0; i < old.Count(); ++i)
        connection().RemoveFile(QStringLiteral("update\\logs\\") + old[i]);
    // Holds one line for each decision: ERROR and WARNING are shown, INFO and a line without the
    // fields are not, and the carriage return before one line end is removed.
    const QByteArray body = "05.03.2024 14:07:09\tERROR\tнет связи\n"
                            "05.03.2024 14:07:10\tINFO\tготово\n"
                            "05.03.2024 14:07:11\tWARNING\tмедленно\r\n"
                            "short\n";
    store(QStringLiteral("update\\logs\\20240305_140709-ivanov@PC-12[10.0.0.5].log"), body);
    store(QStringLiteral("update\\logs\\20231201_090000-petrov@PC-1[10.0.0.9].log"), "01.12.2023 09:00:00\tERROR\tпервая\n");
    // Neither this name without a bracketed address nor notes.txt below fits the pattern, and both
    // are passed over silently.
    store(QStringLiteral("update\\logs\\20240101_000000-nobracket@PC.log"), "01.01.2024 00:00:00\tERROR\tмимо\n");
    store(QStringLiteral("update\\logs\\notes.txt"), "x");
    m_lines.clear();
    dm().ListUpdateHistory();
    QStringList shown;
    for (const Line &l : m_lines)
        shown << QString::number(l.level) + u' ' + l.text;
    // The older log comes first although it was stored second. The digits 090000 in its name
    // become 09:00:00, and the eight digits before them the date as day, month, year.
    EXPECT_EQ(shown, QStringList({QStringLiteral("4 01.12.2023 09:00:00 petrov@PC-1[10.0.0.9]"),
                                  QStringLiteral("5 01.12.2023 09:00:00\tERROR\tпервая"),
                                  QStringLiteral("4 05.03.2024 14:07:09 ivanov@PC-12[10.0.0.5]"),
                                  QStringLiteral("5 05.03.2024 14:07:09\tERROR\tнет связи"),
                                  QStringLiteral("5 05.03.2024 14:07:11\tWARNING\tмедленно")}));
}

// Uploading needs three things at once: the caller's wish, an open connection and a name. Each is
// left out once before the last steps have all three.
TEST_F(UpdaterService, TheSessionLogIsUploadedOnlyWhenAskedConnectedAndNamed)
{
    // The process number keeps two runs of the program apart in the shared store.
    const QString name = QStringLiteral("update\\logs\\session-test-%1.log").arg(QCoreApplication::applicationPid());
    dm().SessionLogName = name;
    // Not connected: the text is only gathered, and it comes out with the first real upload.
    dm().AddToSessionLog(QStringLiteral("не подключено"), true);
    ASSERT_TRUE(dm().ConnectDatabase());
    dm().AddToSessionLog(QStringLiteral("первая"), false);
    EXPECT_FALSE(connection().ServerFileExists(name));
    dm().SessionLogName.clear();
    dm().AddToSessionLog(QStringLiteral("без имени"), true);
    EXPECT_FALSE(connection().ServerFileExists(name));
    dm().SessionLogName = name;
    dm().AddToSessionLog(QStringLiteral("вторая"), true);
    // The upload holds the whole session log, not just the new text: the three earlier lines come
    // along in their order.
    EXPECT_EQ(fetch(name), QStringLiteral("не подключено\nпервая\nбез имени\nвторая\n").toUtf8());
    dm().AddToSessionLog(QStringLiteral("третья"), true);
    EXPECT_TRUE(fetch(name).endsWith(QStringLiteral("вторая\nтретья\n").toUtf8()));
    connection().RemoveFile(name);
    dm().ResetSessionLog();
    EXPECT_TRUE(dm().SessionLog.isEmpty());
    EXPECT_TRUE(dm().SessionLogName.isEmpty());
}

TEST_F(UpdaterService, TheSqlHelpersLogWhatTheyRunAndRaiseWhatFails)
{
    dm().ExecuteSQL(QString());
    EXPECT_TRUE(m_lines.empty());

    const QString create = QStringLiteral("create table upd_probe (a integer); insert into upd_probe values (7)");
    // No ConnectDatabase() came before; the first statement opens the connection with the login
    // kept in SetUp().
    dm().ExecuteSQL(create);
    EXPECT_TRUE(logged(10, create));
    EXPECT_EQ(dm().ReadValueFromSQL(QStringLiteral("select a from upd_probe"), 0).toInt(), 7);
    EXPECT_TRUE(logged(5, QStringLiteral("select a from upd_probe")));
    // The second argument is the answer both when no row comes back and when the value is NULL, as
    // in the next line.
    EXPECT_EQ(dm().ReadValueFromSQL(QStringLiteral("select a from upd_probe where a < 0"), 42).toInt(), 42);
    EXPECT_EQ(dm().ReadValueFromSQL(QStringLiteral("select null::integer"), 5).toInt(), 5);
    const std::unique_ptr<TqdmQuery> rows = dm().CreateDataSetFromSQL(QStringLiteral("select a from upd_probe"));
    EXPECT_FALSE(rows->IsEmpty());

    m_lines.clear();
    // A failed ExecuteSQL() logs at level 5 instead of 10, in a single entry with the statement, a
    // line break and the error text.
    const QString bad = QStringLiteral("insert into upd_missing values (1)");
    EXPECT_THROW(dm().ExecuteSQL(bad), std::exception);
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0].level, 5);
    EXPECT_TRUE(m_lines[0].text.startsWith(bad + QStringLiteral("\r\n"))) << m_lines[0].text.toStdString();
    EXPECT_GT(m_lines[0].text.size(), bad.size() + 2);

    const QString badQuery = QStringLiteral("select * from upd_missing");
    // The reading helpers report failures at level 0 under their own name, unlike ExecuteSQL().
    EXPECT_THROW(dm().ReadValueFromSQL(badQuery, 0), std::exception);
    EXPECT_TRUE(logged(0, QStringLiteral("ERROR ReadValueFromSQL: ") + badQuery));
    EXPECT_THROW(dm().CreateDataSetFromSQL(badQuery), std::exception);
    EXPECT_TRUE(logged(0, QStringLiteral("ERROR CreateDataSetFromSQL: ") + badQuery));
}

TEST_F(UpdaterService, ATextWithCtrlZIsStoredAsItIs)
{
    // Three things that quoting has to carry through unchanged: the control character 0x1A,
    // apostrophes and a backslash. QuoteSQLString() adds the outer quotes itself, so its result
    // follows select directly.
    const QString text = QString::fromUtf16(u"до\x1Aпосле 'кавычки' \\ конец");
    EXPECT_EQ(dm().ReadValueFromSQL(QStringLiteral("select ") + TUpdaterData::QuoteSQLString(text), QString()).toString(),
              text);
}

} // namespace
