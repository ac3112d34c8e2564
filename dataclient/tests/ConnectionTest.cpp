// The connection component against the in-process service and PostgreSQL:
// opening, identification, login, the blocking send with its error mapping,
// reconnection and server messages.
#include "ConnectionFixture.h"

#include "ClientConnection.h"
#include "Commands.h"
#include "FixtureLogin.h"
#include "Serializers.h"
#include "TestLog.h"

#include <QElapsedTimer>

#include <atomic>
#include <thread>

namespace xp::ds::testing {
namespace {

using ::xp::testing::logOccurrences;
using ::xp::testing::waitForLog;

constexpr qint32 IdentifyCode = 1, ConnectCode = 3, DisconnectCode = 4, ExecCode = 6, OptionReadCode = 60,
                 LoginCode = 63;

// One scalar through the component.
QVariant scalarOf(TqdmConnection &c, const QString &sql)
{
    TQueryCommand q(sql);
    c.SendCommandAndWait(q);
    TBufDataset &rows = *q.InputData->DataSet();
    rows.First();
    return rows.Fields()[0]->AsVariant();
}

class Connection : public ConnectionTest
{
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        ensurePeople();
    }
    static QString password() { return kursantPassword(); }

    // A service whose option read answers "code|message" with that result code.
    void restartAnsweringCodes()
    {
        restartWith(storeConfig(), [](CommandRegistry &r) {
            r.registerHandler(TMessageType::Query, OptionReadCode, [](Request &rq, Answer &) {
                const QString spec = rq.text(QStringLiteral("Option"));
                const qsizetype bar = spec.indexOf(QLatin1Char('|'));
                throw CommandError(spec.left(bar).toInt(), spec.mid(bar + 1));
            });
        });
    }

    // Until the component notices the service is gone.
    static bool waitDisconnected(TqdmConnection &c)
    {
        return waitUntil([&] { return !c.GetSocket()->Connected(); });
    }
};

TEST_F(Connection, TheConnectAnswerGivesTheProtocolLevelAndTheFeatureBits)
{
    struct Case
    {
        qint32 level, features; // as the service is set up
        qint32 protocol;
        quint8 bits;            // as the client reads them
    };
    // 0x0303, 0x0103, 12 and 0 on the wire.
    const Case cases[] = {{3, 3, 3, 3}, {1, 3, 1, 3}, {0, 12, 3, 0}, {0, 0, 0, 0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.level * 256 + k.features);
        ServerConfig config = storeConfig();
        config.protocolLevel = k.level;
        config.features = k.features;
        restartWith(config);
        auto c = connection();
        ASSERT_TRUE(c->Connected());
        EXPECT_EQ(c->Protocol(), k.protocol);
        EXPECT_EQ(c->Features(), k.bits);
    }
    for (const auto &[value, protocol, bits] : {std::tuple{0x0303, 3, 3}, {12, 3, 0}, {0, 0, 0}, {0x0110, 1, 16}}) {
        qint32 p = -1;
        quint8 f = 0xFF;
        TqdmConnection::DecodeProtocol(value, p, f);
        EXPECT_EQ(p, protocol) << value;
        EXPECT_EQ(f, bits) << value;
    }
}

TEST_F(Connection, OpeningIdentifiesAndTellsTheServiceWhoTheClientIs)
{
    auto c = connection(rmConsolidated, false);
    c->ConnectionTag = QStringLiteral("   ");
    int before = 0, after = 0;
    c->BeforeConnect = [&](TCustomConnection *) { ++before; };
    c->AfterConnect = [&](TCustomConnection *) { ++after; };
    c->Open();
    c->Open(); // already open: nothing again
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    ASSERT_EQ(server().clients().size(), 1u);
    const ClientInfo info = server().clients().front();
    EXPECT_EQ(info.clientName, QStringLiteral("QOVA-LAZARUS"));
    EXPECT_EQ(c->ConnectionTag, QStringLiteral("QOVA-LAZARUS"));
    EXPECT_EQ(info.clientType, qint32(rmConsolidated));
    EXPECT_EQ(info.programName, QStringLiteral("qova-tests"));
    EXPECT_EQ(info.database, db().name());
    EXPECT_EQ(c->GetClientID(), info.id);
    EXPECT_EQ(c->EndPoint(), QStringLiteral("127.0.0.1"));
    // Inside the opening the protocol was still unknown: no client code.
    EXPECT_EQ(info.clientCode, 0);
    EXPECT_EQ(c->ClientCode(), 0);
    // Identifying again at protocol 3 sends a random one.
    c->Identify();
    EXPECT_GT(c->ClientCode(), 0);
    EXPECT_EQ(server().clients().front().clientCode, c->ClientCode());

    // Protocol 3 renames through the user-name command, once logged in.
    ASSERT_TRUE(::xp::testing::logInAsFixture(*c));
    c->ConnectionTag = QStringLiteral("Учебный отдел");
    c->SetClientName();
    EXPECT_EQ(server().clients().front().clientName, QStringLiteral("Учебный отдел"));

    c->Close();
    EXPECT_FALSE(c->Connected());
    EXPECT_TRUE(server().waitForClients([](size_t n) { return n == 0; }, 10000));
}

TEST_F(Connection, AnAliasAnsweredWith105MakesTheClientIdentifyAgainAndOpenTheTarget)
{
    record();
    auto c = connection(rmKiosk, false);
    c->Database = QStringLiteral("old_db");
    c->Open();
    ASSERT_TRUE(c->Connected());
    EXPECT_EQ(server().clients().front().database, db().name());
    EXPECT_EQ(c->Database, QStringLiteral("old_db"));
    EXPECT_EQ(c->Protocol(), 3);
    const auto connects = requests(ConnectCode);
    ASSERT_EQ(connects.size(), 2u);
    EXPECT_EQ(connects[0].data.var(QStringLiteral("Database")).toString(), QStringLiteral("old_db"));
    EXPECT_EQ(connects[1].data.var(QStringLiteral("Database")).toString(), db().name());
    EXPECT_EQ(requests(IdentifyCode).size(), 2u);
    ASSERT_TRUE(::xp::testing::logInAsFixture(*c));
    EXPECT_EQ(scalarOf(*c, QStringLiteral("select 7")).toInt(), 7);
}

TEST_F(Connection, OpeningFailuresLeaveTheComponentClosed)
{
    // Nobody listening.
    {
        auto c = connection(rmKiosk, false);
        server().stop();
        auto e = raisedBy([&] { c->Open(); });
        ASSERT_TRUE(as<QdmDbClientConnectionException>(e)) << describe(e.get());
        EXPECT_EQ(e->message(), QStringLiteral("Невозможно соединиться с сервером."));
        EXPECT_FALSE(c->Connected());
        server().start();
    }
    // A database the service does not offer: the socket is not left open.
    {
        auto c = connection(rmKiosk, false);
        c->Database = QStringLiteral("no_such_db");
        auto e = raisedBy([&] { c->Open(); });
        ASSERT_TRUE(as<QdmDbClientConnectionException>(e)) << describe(e.get());
        EXPECT_FALSE(c->Connected());
        EXPECT_FALSE(c->GetSocket()->Connected());
    }
    // Without the service switch nothing is opened.
    {
        auto c = connection(rmKiosk, false);
        c->NewService = false;
        c->Open();
        EXPECT_FALSE(c->Connected());
        EXPECT_EQ(c->RemoteHost(), QString());
        EXPECT_EQ(c->RemotePort(), 0);
    }
}

TEST_F(Connection, LoginReturnsTheMidAndKeepsTheCredentialsOnlyWhenTheServiceChecksLogins)
{
    auto c = connection(rmKiosk, true, false);
    EXPECT_EQ(c->Login(0, QStringLiteral("kursant"), storedPasswordForm(QStringLiteral("другой"))), 0);
    QString login, pass;
    c->GetCredentials(login, pass);
    EXPECT_TRUE(login.isEmpty());
    EXPECT_EQ(c->Login(0, QStringLiteral("kursant"), storedPasswordForm(password())), 601);
    c->GetCredentials(login, pass);
    EXPECT_EQ(login, QStringLiteral("kursant"));
    EXPECT_EQ(pass, storedPasswordForm(password()));
    EXPECT_EQ(server().clients().front().userId, 601);

    // A service without feature bit 0: nothing is sent and nothing kept.
    ServerConfig config = storeConfig();
    config.features = 0x02;
    restartWith(config);
    record();
    auto d = connection();
    EXPECT_EQ(d->Features(), 0x02);
    EXPECT_EQ(d->Login(0, QStringLiteral("kursant"), storedPasswordForm(password())), 0);
    EXPECT_TRUE(requests(LoginCode).empty());
    d->GetCredentials(login, pass);
    EXPECT_TRUE(login.isEmpty() && pass.isEmpty());
}

TEST_F(Connection, TimeOutZeroWaitsOneStepAndANegativeOneIsTakenAsZero)
{
    auto c = connection(rmStandard);
    server().hookDelayAnswers(QueryCode, 3000);
    for (qint32 timeOut : {0, -5}) {
        SCOPED_TRACE(timeOut);
        c->SetTimeOut(timeOut);
        QElapsedTimer timer;
        timer.start();
        TQueryCommand q(QStringLiteral("select 1"));
        auto e = raisedBy([&] { c->SendCommandAndWait(q); });
        const qint64 elapsed = timer.elapsed();
        ASSERT_TRUE(as<QdmDbClientTimeoutException>(e)) << describe(e.get());
        EXPECT_EQ(e->message(), QStringLiteral("Время ожидания ответа от сервера истекло."));
        // One step of 100 ms, not the answer's 3 s.
        EXPECT_GE(elapsed, 90);
        EXPECT_LT(elapsed, 2500);
    }
    server().hookDelayAnswers(QueryCode, 0);
    c->SetTimeOut(20);
    // The late answers are dropped; the connection goes on.
    EXPECT_EQ(scalarOf(*c, QStringLiteral("select 'дальше'")).toString(), QStringLiteral("дальше"));
}

TEST_F(Connection, EveryResultCodeBecomesItsClientSideExceptionAndIsLogged)
{
    restartAnsweringCodes();
    auto c = connection(rmStandard);
    struct Case
    {
        qint32 code;
        const char *message;
        std::function<bool(const Exception *)> check;
    };
    const auto plain = [](qint32 code) {
        return [code](const Exception *e) {
            const auto *ce = dynamic_cast<const CommandException *>(e);
            return ce && ce->className() == QLatin1String("CommandException") && ce->Code == code
                   && e->message().contains(QLatin1String("TOptionReadCommand"));
        };
    };
    const Case cases[] = {
        {-3, "Cancelled by user.", [](const Exception *e) { return dynamic_cast<const EAbort *>(e); }},
        {100, "Database not found.", [](const Exception *e) { return dynamic_cast<const QdmDbClientConnectionException *>(e); }},
        {101, "no backend", [](const Exception *e) { return dynamic_cast<const QdmDbClientConnectionException *>(e); }},
        {503, "No database connection.", [](const Exception *e) { return dynamic_cast<const QdmDbClientConnectionException *>(e); }},
        {-1, "Socket disconnected.", [](const Exception *e) { return dynamic_cast<const QdmDbClientConnectionException *>(e); }},
        {602, "нет файла", [](const Exception *e) { return dynamic_cast<const QdmDbClientFileNotFoundException *>(e); }},
        {104, "SQL error: relation \"x\" does not exist", plain(104)},
        {777, "что-то иное", plain(777)},
        {105, "целевая_бд",
         [](const Exception *e) {
             const auto *r = dynamic_cast<const ReconnectToDatabaseException *>(e);
             return r && r->Database == QStringLiteral("целевая_бд")
                    && e->message() == QStringLiteral("Reconnect to database [целевая_бд]");
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.code);
        const QString message = QString::fromUtf8(k.message);
        const QString logged = QStringLiteral("SendCommandAndWait(TOptionReadCommand)[Code=60, ID=");
        const int before = logOccurrences(QStringLiteral("krdb"), logged);
        auto e = raisedBy([&] { c->ReadServerOption(QString::number(k.code) + QLatin1Char('|') + message); });
        ASSERT_TRUE(e);
        EXPECT_TRUE(k.check(e.get())) << describe(e.get());
        if (k.code != 105 && k.code != 104) {
            EXPECT_TRUE(e->message().startsWith(message)) << describe(e.get());
        }
        EXPECT_TRUE(waitForLog(QStringLiteral("krdb"), logged, before + 1));
        EXPECT_GE(logOccurrences(QStringLiteral("krdb"), QStringLiteral("]=%1").arg(k.code)), 1);
    }
    // Whatever came back, the connection stays usable.
    EXPECT_EQ(scalarOf(*c, QStringLiteral("select 1")).toInt(), 1);
}

TEST_F(Connection, ACommandEndedWithoutAnAnswerRaisesItsFailureInsteadOfPassingForAnEmptySuccess)
{
    auto c = connection(rmStandard);
    const qint64 id = c->GetClientID();
    // The answer goes astray, then the service drops the client while the
    // caller waits.
    server().hookNextAnswerFault(DataServer::Fault::WrongSequence, id);
    record();
    // Dropped once the ping has reached the service, however slow the machine.
    const auto pinged = [this] {
        for (const RecordedRequest &r : server().recordedRequests())
            if (r.header.MessageType == qint32(TMessageType::Test))
                return true;
        return false;
    };
    std::thread drop([this, id, pinged] {
        QElapsedTimer t;
        t.start();
        while (!pinged() && t.elapsed() < 30000)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        server().hookDropClient(id);
    });
    TTestCommand ping;
    auto e = raisedBy([&] { c->SendCommandAndWait(ping); });
    drop.join();
    ASSERT_TRUE(as<QdmDbClientConnectionException>(e)) << describe(e.get());
    EXPECT_EQ(e->message(), QStringLiteral("Socket disconnected."));
    // Outside the kiosk modes a plain send does not reconnect...
    auto again = raisedBy([&] { scalarOf(*c, QStringLiteral("select 1")); });
    EXPECT_TRUE(as<QdmDbClientConnectionException>(again)) << describe(again.get());
    // ...but a ping does.
    c->Ping();
    EXPECT_TRUE(c->Connected());
    EXPECT_EQ(scalarOf(*c, QStringLiteral("select 2")).toInt(), 2);
}

TEST_F(Connection, AfterARestartTheKioskClientReconnectsAndLogsInAgain)
{
    auto c = connection(rmKiosk);
    ASSERT_EQ(c->Login(0, QStringLiteral("kursant"), storedPasswordForm(password())), 601);
    int disconnected = 0, reconnected = 0;
    c->OnDisconnected = [&](TCustomConnection *) { ++disconnected; };
    c->OnReconnected = [&](TCustomConnection *) { ++reconnected; };
    c->Exec(QStringLiteral("create temp table kiosk_tmp (id int)"));
    const qint64 firstId = c->GetClientID();
    const int lost = logOccurrences(QStringLiteral("krdb"), QStringLiteral("Разрыв соединения"));
    const int back = logOccurrences(QStringLiteral("krdb"), QStringLiteral("Восстановление соединения"));

    server().stop();
    ASSERT_TRUE(waitDisconnected(*c));
    server().start();
    record();

    // The next command finds the socket down and restores everything first.
    EXPECT_EQ(scalarOf(*c, QStringLiteral("select to_regclass('pg_temp.kiosk_tmp') is null")).toBool(), true);
    EXPECT_EQ(disconnected, 1);
    EXPECT_EQ(reconnected, 1);
    EXPECT_NE(c->GetClientID(), firstId);
    EXPECT_EQ(requests(IdentifyCode).size(), 1u);
    EXPECT_EQ(requests(ConnectCode).size(), 1u);
    const auto logins = requests(LoginCode);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].data.var(QStringLiteral("Login")).toString(), QStringLiteral("kursant"));
    EXPECT_EQ(logins[0].data.var(QStringLiteral("Mode")).toInt(), 0);
    EXPECT_EQ(server().clients().front().userId, 601);
    EXPECT_EQ(logOccurrences(QStringLiteral("krdb"), QStringLiteral("Разрыв соединения")), lost + 1);
    EXPECT_EQ(logOccurrences(QStringLiteral("krdb"), QStringLiteral("Восстановление соединения")), back + 1);
    // The time-out is the caller's again.
    EXPECT_EQ(c->TimeOut(), 20);
}

// The service serves a new session nothing before a login: every run mode
// logs in again when it reconnects, also those that do not reconnect before
// each command by themselves.
TEST_F(Connection, AfterARestartEveryRunModeLogsInAgainWhenItReconnects)
{
    for (const TClientRunMode mode : {rmStandard, rmConsolidated, rmClientUpdater}) {
        SCOPED_TRACE(int(mode));
        auto c = connection(mode, true, false);
        ASSERT_EQ(c->Login(0, QStringLiteral("kursant"), storedPasswordForm(password())), 601);
        server().stop();
        ASSERT_TRUE(waitDisconnected(*c));
        server().start();
        record();

        // A plain send does not reconnect in these modes...
        auto e = raisedBy([&] { scalarOf(*c, QStringLiteral("select 1")); });
        EXPECT_TRUE(as<QdmDbClientConnectionException>(e)) << describe(e.get());
        // ...a statement's ping does, and logs in with what it kept.
        c->Exec(QStringLiteral("select 1"));
        EXPECT_TRUE(c->Connected());
        const auto logins = requests(LoginCode);
        ASSERT_EQ(logins.size(), 1u);
        EXPECT_EQ(logins[0].data.var(QStringLiteral("Login")).toString(), QStringLiteral("kursant"));
        ASSERT_EQ(server().clients().size(), 1u);
        EXPECT_EQ(server().clients().front().userId, 601);
        EXPECT_EQ(scalarOf(*c, QStringLiteral("select 2")).toInt(), 2);
        c->Close();
        ASSERT_TRUE(server().waitForClients([](size_t n) { return n == 0; }, 5000));
    }
}

TEST_F(Connection, ABrokenDatabaseSessionLeadsToOneReconnectAndOneResend)
{
    auto c = connection(rmKiosk);
    int reconnected = 0;
    c->OnReconnected = [&](TCustomConnection *) { ++reconnected; };
    record();
    ASSERT_TRUE(server().hookTerminateBackend(c->GetClientID()));
    EXPECT_EQ(scalarOf(*c, QStringLiteral("select 'снова'")).toString(), QStringLiteral("снова"));
    EXPECT_EQ(reconnected, 1);
    EXPECT_EQ(requests(QueryCode).size(), 2u);
    EXPECT_EQ(requests(DisconnectCode).size(), 1u);
    EXPECT_EQ(requests(ConnectCode).size(), 1u);
}

TEST_F(Connection, ABrokenConnectionAnswerIsResentOnceOnly)
{
    restartWith(storeConfig(), [](CommandRegistry &r) {
        r.registerHandler(TMessageType::Query, OptionReadCode, [](Request &, Answer &) {
            throw CommandError(TResultCode::Database, QStringLiteral("SQL error: The Connection is broken."));
        });
    });
    auto c = connection(rmStandard);
    int reconnected = 0;
    c->OnReconnected = [&](TCustomConnection *) { ++reconnected; };
    record();
    auto e = raisedBy([&] { c->ReadServerOption(QStringLiteral("x")); });
    const auto *ce = dynamic_cast<const CommandException *>(e.get());
    ASSERT_TRUE(ce) << describe(e.get());
    EXPECT_EQ(ce->Code, 104);
    EXPECT_EQ(reconnected, 1);
    EXPECT_EQ(requests(OptionReadCode).size(), 2u);
}

TEST_F(Connection, ABatchWhoseDatabaseSessionEndsAfterItsCommitIsNotSentAgain)
{
    sql(QStringLiteral("drop table if exists conn_once; create table conn_once (n int)"));
    auto c = connection(rmKiosk);
    record();
    // The session ends after the commit and before the answer: the batch
    // has run, and a resend would run it once more.
    auto e = raisedBy([&] {
        c->Exec(QStringLiteral("start transaction; insert into conn_once values (1); commit; "
                               "select pg_terminate_backend(pg_backend_pid()); "));
    });
    ASSERT_TRUE(as<QdmDbClientOutcomeUnknownException>(e)) << describe(e.get());
    EXPECT_EQ(requests(ExecCode).size(), 1u);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from conn_once")), QStringLiteral("1"));
    // The next command found the session gone before it reached the
    // database: that one is reconnected and sent again.
    EXPECT_EQ(scalarOf(*c, QStringLiteral("select 3")).toInt(), 3);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from conn_once")), QStringLiteral("1"));
}

TEST_F(Connection, AStatementOfATransactionThatWentWithTheSessionIsNotSentIntoANewOne)
{
    sql(QStringLiteral("drop table if exists conn_lost; create table conn_lost (n int)"));
    auto c = connection(rmKiosk);
    c->Exec(QStringLiteral("start transaction; "));
    c->Exec(QStringLiteral("insert into conn_lost values (1); "));
    ASSERT_TRUE(server().hookTerminateBackend(c->GetClientID()));
    record();
    auto e = raisedBy([&] { c->Exec(QStringLiteral("insert into conn_lost values (2); ")); });
    const auto *ce = dynamic_cast<const CommandException *>(e.get());
    ASSERT_TRUE(ce) << describe(e.get());
    EXPECT_EQ(ce->Code, 104);
    EXPECT_EQ(requests(ExecCode).size(), 1u);
    // The caller's rollback is the first command of a new session.
    c->Exec(QStringLiteral("rollback; "));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from conn_lost")), QStringLiteral("0"));
}

TEST_F(Connection, AStatementAfterTheSocketWentBetweenTheStatementsOfAnOpenTransactionIsRefused)
{
    sql(QStringLiteral("drop table if exists conn_held; create table conn_held (n int)"));
    auto c = connection(rmKiosk);
    c->Exec(QStringLiteral("start transaction; "));
    c->SetTransactionOpen(true);
    c->Exec(QStringLiteral("insert into conn_held values (1); "));
    // The socket goes while the caller is between two statements: the kiosk
    // client reconnects before the next one, into a session without the
    // transaction.
    server().hookDropClient(c->GetClientID());
    ASSERT_TRUE(waitDisconnected(*c));
    record();
    // Refused at once, not after the reconnection's deadline spent retrying.
    QElapsedTimer timer;
    timer.start();
    for (const char *text : {"insert into conn_held values (2); ", "commit; "}) {
        auto e = raisedBy([&] { c->Exec(QString::fromLatin1(text)); });
        ASSERT_TRUE(as<QdmDbClientConnectionException>(e)) << text << ": " << describe(e.get());
        EXPECT_TRUE(e->message().contains(QStringLiteral("во время транзакции"))) << e->message().toStdString();
    }
    EXPECT_LT(timer.elapsed(), qint64(c->ReconnectTimeOut) * 1000);
    EXPECT_TRUE(requests(ExecCode).empty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from conn_held")), QStringLiteral("0"));
    // Once the caller has given the transaction up, the session serves again.
    c->SetTransactionOpen(false);
    c->Exec(QStringLiteral("insert into conn_held values (3); "));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from conn_held")), QStringLiteral("1"));
}

TEST_F(Connection, AChangeWhoseAnswerIsLostWithTheSocketHasAnUnknownOutcome)
{
    sql(QStringLiteral("drop table if exists conn_cut; create table conn_cut (n int)"));
    auto c = connection(rmStandard);
    const qint64 id = c->GetClientID();
    // The statement runs; its answer is held back until the socket is cut.
    server().hookDelayAnswers(ExecCode, 120000);
    bool ran = false;
    std::thread cut([&] {
        QElapsedTimer t;
        t.start();
        while (!(ran = scalar(QStringLiteral("select count(*) from conn_cut")) == QLatin1String("1"))
               && t.elapsed() < 30000)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        server().hookDropClient(id);
    });
    TExecCommand insert(QStringLiteral("insert into conn_cut values (1)"), QStringLiteral(";"));
    auto e = raisedBy([&] { c->SendCommandAndWait(insert); });
    cut.join();
    ASSERT_TRUE(ran);
    ASSERT_TRUE(as<QdmDbClientOutcomeUnknownException>(e)) << describe(e.get());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from conn_cut")), QStringLiteral("1"));
}

TEST_F(Connection, CancelAllEndsAWaitSilently)
{
    auto c = connection(rmStandard);
    server().hookDelayAnswers(QueryCode, 3000);
    record();
    // Cancelled while the query waits at the service: a cancellation that
    // came before the call would not end it.
    std::thread cancel([&] {
        QElapsedTimer t;
        t.start();
        while (requests(QueryCode).empty() && t.elapsed() < 30000)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        c->CancelAll();
    });
    QElapsedTimer timer;
    timer.start();
    TQueryCommand q(QStringLiteral("select 1"));
    auto e = raisedBy([&] { c->SendCommandAndWait(q); });
    cancel.join();
    EXPECT_TRUE(as<EAbort>(e)) << describe(e.get());
    EXPECT_LT(timer.elapsed(), 2500);
    server().hookDelayAnswers(QueryCode, 0);
    // The cancellation ended that wait only.
    EXPECT_EQ(scalarOf(*c, QStringLiteral("select 3")).toInt(), 3);
}

TEST_F(Connection, AReconnectionEndsAtItsDeadlineOrOnCancelAll)
{
    // The deadline.
    {
        auto c = connection(rmKiosk);
        c->ReconnectTimeOut = 1;
        int reconnected = 0, failed = 0;
        c->OnReconnected = [&](TCustomConnection *) { ++reconnected; };
        c->OnReconnectFailed = [&](TCustomConnection *) { ++failed; };
        server().stop();
        ASSERT_TRUE(waitDisconnected(*c));
        auto e = raisedBy([&] { scalarOf(*c, QStringLiteral("select 1")); });
        ASSERT_TRUE(as<QdmDbClientConnectionException>(e)) << describe(e.get());
        EXPECT_EQ(e->message(), QStringLiteral("Невозможно соединиться с сервером."));
        EXPECT_EQ(reconnected, 0);
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(c->TimeOut(), 20);
        // The service back: the next call gets through.
        server().start();
        EXPECT_EQ(scalarOf(*c, QStringLiteral("select 4")).toInt(), 4);
        EXPECT_EQ(reconnected, 1);
    }
    // CancelAll long before the deadline.
    {
        auto c = connection(rmKiosk);
        c->ReconnectTimeOut = 600;
        server().stop();
        ASSERT_TRUE(waitDisconnected(*c));
        // Again and again until the call ends: one that came before the call
        // began would not end its wait.
        std::atomic<bool> ended{false};
        std::thread cancel([&] {
            while (!ended.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                c->CancelAll();
            }
        });
        QElapsedTimer timer;
        timer.start();
        auto e = raisedBy([&] { scalarOf(*c, QStringLiteral("select 1")); });
        ended.store(true);
        cancel.join();
        EXPECT_TRUE(as<QdmDbClientConnectionException>(e)) << describe(e.get());
        EXPECT_LT(timer.elapsed(), 60000);
        server().start();
    }
}

TEST_F(Connection, ARefusedReLoginEndsTheReconnectionAtOnceAndLeavesNoSessionUnderNobody)
{
    auto c = connection(rmKiosk);
    ASSERT_EQ(c->Login(0, QStringLiteral("kursant"), storedPasswordForm(password())), 601);
    // The kept password no longer matches what the service holds.
    c->SetCredentials(601, QStringLiteral("kursant"), storedPasswordForm(QStringLiteral("старый")));
    int disconnected = 0, reconnected = 0, failed = 0;
    c->OnDisconnected = [&](TCustomConnection *) { ++disconnected; };
    c->OnReconnected = [&](TCustomConnection *) { ++reconnected; };
    c->OnReconnectFailed = [&](TCustomConnection *) { ++failed; };
    server().stop();
    ASSERT_TRUE(waitDisconnected(*c));
    server().start();
    record();

    QElapsedTimer timer;
    timer.start();
    auto e = raisedBy([&] { scalarOf(*c, QStringLiteral("select 1")); });
    ASSERT_TRUE(as<QdmDbClientConnectionException>(e)) << describe(e.get());
    EXPECT_EQ(e->message(), QStringLiteral("Ошибка повторной авторизации"));
    EXPECT_LT(timer.elapsed(), qint64(c->ReconnectTimeOut) * 1000);
    EXPECT_EQ(disconnected, 1);
    EXPECT_EQ(reconnected, 0);
    EXPECT_EQ(failed, 1);
    // One refused attempt, no query sent under nobody, the session closed.
    EXPECT_EQ(requests(LoginCode).size(), 1u);
    EXPECT_TRUE(requests(QueryCode).empty());
    EXPECT_FALSE(c->Connected());
    EXPECT_TRUE(server().waitForClients([](size_t n) { return n == 0; }, 5000));
    EXPECT_EQ(c->TimeOut(), 20);

    // Later calls and the keep-alive send the refused password no more.
    record();
    e = raisedBy([&] { scalarOf(*c, QStringLiteral("select 2")); });
    ASSERT_TRUE(as<QdmDbClientConnectionException>(e)) << describe(e.get());
    EXPECT_EQ(e->message(), QStringLiteral("Ошибка повторной авторизации"));
    c->AutoTestInterval = 1;
    c->AutoTest();
    EXPECT_TRUE(requests(LoginCode).empty());
    EXPECT_TRUE(requests(QueryCode).empty());
    EXPECT_EQ(disconnected, 1);
    EXPECT_EQ(failed, 1);

    // The right password kept again: the next call gets through, logged in.
    c->SetCredentials(601, QStringLiteral("kursant"), storedPasswordForm(password()));
    EXPECT_EQ(scalarOf(*c, QStringLiteral("select 5")).toInt(), 5);
    EXPECT_EQ(reconnected, 1);
    EXPECT_EQ(failed, 1);
    ASSERT_EQ(server().clients().size(), 1u);
    EXPECT_EQ(server().clients().front().userId, 601);
}

TEST_F(Connection, MessagesReachTheOtherClientAndAWakeFromTheServerIsAnsweredWithAPing)
{
    auto a = connection(rmStandard);
    auto b = connection(rmStandard);
    struct Got
    {
        qint32 id;
        QString host, tag, text;
    };
    std::vector<Got> got;
    b->OnReceiveMessage = [&](QObject *sender, qint32 id, const QString &host, const QString &tag, const QString &msg) {
        EXPECT_EQ(sender, b.get());
        got.push_back({id, host, tag, msg});
    };
    a->SendMessage(qint32(b->GetClientID()), QStringLiteral("Петров"), QStringLiteral("Зайдите в деканат"));
    ASSERT_TRUE(waitUntil([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0].id, a->GetClientID());
    EXPECT_EQ(got[0].host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(got[0].tag, QStringLiteral("Петров"));
    EXPECT_EQ(got[0].text, QStringLiteral("Зайдите в деканат"));

    server().clearRecordedRequests();
    server().hookRecordRequests(true);
    ASSERT_TRUE(server().pushMessage(b->GetClientID(), 0, QStringLiteral("10.0.0.1"), QStringLiteral("server"),
                                     QStringLiteral("#wake")));
    const auto pings = [&] {
        int n = 0;
        for (const RecordedRequest &r : server().recordedRequests())
            n += r.header.MessageType == qint32(TMessageType::Test) && r.clientId == b->GetClientID();
        return n;
    };
    ASSERT_TRUE(waitUntil([&] { return pings() == 1; }));
    // The same text from anyone else is a message.
    ASSERT_TRUE(server().pushMessage(b->GetClientID(), 0, QStringLiteral("10.0.0.1"), QStringLiteral("admin"),
                                     QStringLiteral("#wake")));
    ASSERT_TRUE(waitUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got[1].tag, QStringLiteral("admin"));
    EXPECT_EQ(got[1].text, QStringLiteral("#wake"));
    EXPECT_EQ(pings(), 1);
}

TEST_F(Connection, AutoTestPingsOnlyAfterTheIdleTicks)
{
    auto c = connection(rmStandard);
    c->AutoTestInterval = 3;
    server().clearRecordedRequests();
    server().hookRecordRequests(true);
    const auto pings = [&] {
        int n = 0;
        for (const RecordedRequest &r : server().recordedRequests())
            n += r.header.MessageType == qint32(TMessageType::Test);
        return n;
    };
    c->AutoTest();
    c->AutoTest();
    EXPECT_EQ(pings(), 0);
    c->AutoTestTimer(nullptr);
    EXPECT_EQ(pings(), 1);
    // Any command starts the count again.
    c->AutoTest();
    c->AutoTest();
    scalarOf(*c, QStringLiteral("select 1"));
    c->AutoTest();
    c->AutoTest();
    EXPECT_EQ(pings(), 1);
    c->AutoTest();
    EXPECT_EQ(pings(), 2);
}

TEST(Credentials, ScramblingIsOneSymmetricOperation)
{
    // Salt 0: only the key.
    EXPECT_EQ(ScrambleText(QByteArray("\x00\x00\x00", 3), QByteArray("ab"), 0), QByteArray("aba"));
    // A salt gives its bytes low first, and again once used up.
    EXPECT_EQ(ScrambleText(QByteArray(5, '\0'), QByteArray(), 0x1234), QByteArray("\x34\x12\x34\x12\x34", 5));
    const QByteArray text = QStringLiteral("пароль\\'1").toUtf8();
    const QByteArray key = QStringLiteral("Логин").toUtf8();
    for (quint64 salt : {quint64(0), quint64(601), quint64(0xFFFFFFFFFFFFFFFFull)}) {
        const QByteArray s = ScrambleText(text, key, salt);
        EXPECT_EQ(s.size(), text.size());
        EXPECT_NE(s, text);
        EXPECT_EQ(UnscrambleText(s, key, salt), text);
    }

    TqdmConnection c;
    c.SetCredentials(42, QStringLiteral("Иванова"), QStringLiteral("секрет"));
    QString login, password;
    c.GetCredentials(login, password);
    EXPECT_EQ(login, QStringLiteral("Иванова"));
    EXPECT_EQ(password, QStringLiteral("секрет"));
    // Nothing is sent without a connection.
    EXPECT_EQ(c.Login(0, login, password), 0);
}

} // namespace
} // namespace xp::ds::testing
