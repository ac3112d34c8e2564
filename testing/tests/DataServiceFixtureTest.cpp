// The data service fixture: a real `dataservice` process that every
// DATASERVICE test reaches through the client library.
#include "TestDataService.h"

#include "BufDataset.h"
#include "ClientConnection.h"
#include "Commands.h"
#include "FixtureLogin.h"
#include "PgTestDatabase.h"
#include "Serializers.h"
#include "SimpleEvent.h"
#include "Streams.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using xp::testing::PgTestDatabase;
using xp::testing::TestDataService;

// One program's connection to the fixture's service, each command sent and
// waited for as the blocking connection component does.
class Client
{
public:
    // Connects while constructing and throws on failure, so a Client that exists has been
    // connected. The exception leaves the case and gtest reports it as a failure.
    explicit Client(const TestDataService &service)
    {
        m_conn.SetHost(service.host());
        m_conn.SetPort(service.port());
        if (!m_conn.Connect(true))
            throw std::runtime_error("cannot connect to the data service");
    }

    // Blocks until the command's end callback sets the event, or for 30 seconds. OnFree stays set
    // afterwards and holds this Client's address, so a command should be declared after its
    // Client, as the cases do, to be destroyed first.
    void run(TCommand &c)
    {
        xp::SimpleEvent ended;
        c.FormatFactory = m_conn.FormatFactory.get();
        c.OnFree = [this](TCommand *sender) { m_conn.ReleaseCommand(sender); };
        c.OnEnd = [&ended](TCommand *) { ended.SetEvent(); };
        m_conn.SendCommand(&c);
        // The result is kept rather than thrown on at once: on a timeout too, the command must
        // first be released and lose OnEnd, which refers to the event on this stack frame.
        const bool answered = ended.WaitFor(30000) == xp::SimpleEvent::WaitResult::Signaled;
        m_conn.ReleaseCommand(&c);
        c.OnEnd = nullptr;
        if (!answered)
            throw std::runtime_error("no answer from the data service");
        // An error the service answered with becomes an exception here; a plain return means the
        // command succeeded.
        c.CheckAnswer();
    }

    // Brings a connected client to the point where it can query: identify, connect to the
    // database, log in, in that order. The result is the ID the service answered the
    // identification with, the same one its client list shows.
    qint64 open(const QString &database, const QString &name)
    {
        TIdentifyCommand identify(QStringLiteral("qova-tests"), QStringLiteral("1.0.0.1"), 1, 0, name);
        run(identify);
        const qint64 id = identify.InputData->DataSet()->FieldByName(u"ID")->AsLargeInt();
        TConnectCommand connect(database);
        run(connect);
        // The service checks logins; the fixtures' account is mapped in its configuration.
        TLoginCommand login(1, xp::testing::DomainLoginMode, xp::testing::fixtureAccount(), QString());
        run(login);
        // A login answered without an error is not enough: the answer must also name the fixtures'
        // user.
        if (login.InputData->DataSet()->FieldByName(u"UserID")->AsInteger() != xp::testing::FixtureUserId)
            throw std::runtime_error("the data service refused the fixtures' login");
        return id;
    }

    // The first column of each row of a query, as text.
    QStringList column(const QString &sql)
    {
        TQueryCommand q(sql);
        run(q);
        QStringList values;
        // The rows belong to the command, so q has to live until the loop has copied them out.
        TBufDataset &rows = *q.InputData->DataSet();
        for (rows.First(); !rows.Eof(); rows.Next())
            values << rows.Fields()[0]->AsString();
        return values;
    }

private:
    TClientConnection m_conn;
};

} // namespace

// One client writes and the other reads, so what is compared has passed through the service twice;
// the harness's own session then looks at the same table directly.
TEST(DataServiceFixture, TwoProgramsMeetInTheirSuitesDatabaseThroughTheRunningService)
{
    ASSERT_TRUE(TestDataService::available());
    const TestDataService service;
    // A process of its own, the real program, not this test.
    EXPECT_NE(service.processId(), QCoreApplication::applicationPid());
    // The link leads to the running executable; the part after the last slash is its file name.
    // This needs Linux's /proc.
    EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/exe").arg(service.processId())).symLinkTarget().section(u'/', -1),
              QStringLiteral("dataservice"));

    // Declared before the clients, so they are destroyed before the database is handed back.
    PgTestDatabase db;
    Client writer(service), reader(service);
    const qint64 writerId = writer.open(db.name(), QStringLiteral("writer"));
    const qint64 readerId = reader.open(db.name(), QStringLiteral("reader"));
    EXPECT_NE(writerId, readerId);

    // The Cyrillic value has to survive the way to the database and back for the comparison below
    // to hold.
    TExecCommand create(QStringLiteral("create table fixture_probe (name text); "
                                       "insert into fixture_probe values ('Иванов');"),
                        QStringLiteral(";"));
    writer.run(create);
    EXPECT_EQ(reader.column(QStringLiteral("select name from fixture_probe")), QStringList{QStringLiteral("Иванов")});
    EXPECT_EQ(reader.column(QStringLiteral("select current_database()")), QStringList{db.name()});
    // The suite's own database, seen by the service's sessions.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from fixture_probe")), QStringLiteral("1"));

    // Both programs are clients of the same service.
    TClientsCommand clients;
    reader.run(clients);
    QList<qint64> ids;
    TBufDataset &rows = *clients.InputData->DataSet();
    for (rows.First(); !rows.Eof(); rows.Next())
        ids << rows.FieldByName(u"ID")->AsLargeInt();
    // Looked up by ID and not by count, so further clients in the list do not matter.
    EXPECT_TRUE(ids.contains(writerId));
    EXPECT_TRUE(ids.contains(readerId));
}

TEST(DataServiceFixture, AStoreFolderIsEmptiedAndAPathOutOfTheStoreIsRefused)
{
    ASSERT_TRUE(TestDataService::available());
    const TestDataService service;
    PgTestDatabase db;
    Client client(service);
    client.open(db.name(), QStringLiteral("store"));
    // The stream is passed to the command separately and stays alive until the run is over.
    TMemoryStream content(QByteArray("оставлено прошлым прогоном"));
    TSetFileCommand put(QStringLiteral("fixture_store\\left\\a.txt"), QString(), content);
    client.run(put);
    TMemoryStream kept(QByteArray("рядом"));
    TSetFileCommand beside(QStringLiteral("fixture_store\\kept.txt"), QString(), kept);
    client.run(beside);

    // Only the named folder may lose its files: left\a.txt must be gone, while kept.txt one level
    // up must still be readable.
    EXPECT_TRUE(TestDataService::emptyStoreFolder(QStringLiteral("fixture_store\\left\\")));
    TGetFileCommand gone(QStringLiteral("fixture_store\\left\\a.txt"));
    EXPECT_ANY_THROW(client.run(gone));
    TGetFileCommand stays(QStringLiteral("fixture_store\\kept.txt"));
    EXPECT_NO_THROW(client.run(stays));
    // A folder that is not there is empty already.
    EXPECT_TRUE(TestDataService::emptyStoreFolder(QStringLiteral("fixture_store/never")));

    // No path at all, the root alone, climbing out at once or after a valid start, an absolute
    // path, and a dot in the middle, which is refused although it would resolve inside the store.
    for (const char *path : {"", "\\", "..", "fixture_store\\..\\..", "/tmp", "fixture_store/./left"})
        EXPECT_FALSE(TestDataService::emptyStoreFolder(QString::fromUtf8(path))) << path;
    // The same command is run again: the refused calls must not have removed the file either.
    EXPECT_NO_THROW(client.run(stays));
}
