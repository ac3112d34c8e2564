/*
 * Runs each test against an in-process DataServer whose PostgreSQL database is shared by the whole
 * suite. The suite set-up creates the database; the per-test set-up then makes a log folder and
 * starts a server on baseConfig(), and the client helpers connect to whichever port that server
 * got. Nothing here empties the database between tests, so what one test writes through sql() can
 * be seen by the next, while server and log folder are new each time. A test that needs other
 * settings passes a changed copy of baseConfig() to restartWith().
 */
#include "ServerFixture.h"

#include "FixtureLogin.h"

#include <QCryptographicHash>
#include <QElapsedTimer>

#include <chrono>
#include <thread>

namespace xp::ds::testing {

// The condition is tested before the clock, so one that already holds gives true even with a
// timeout of 0.
bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::unique_ptr<xp::testing::PgTestDatabase> &ServerTest::suiteDatabase()
{
    static std::unique_ptr<xp::testing::PgTestDatabase> database;
    return database;
}

void ServerTest::SetUpTestSuite()
{
    if (!suiteDatabase())
        suiteDatabase() = std::make_unique<xp::testing::PgTestDatabase>();
}

void ServerTest::TearDownTestSuite()
{
    suiteDatabase().reset();
}

ServerConfig ServerTest::baseConfig() const
{
    ServerConfig c;
    c.port = 0;
    c.pg.host = db().host();
    c.pg.port = db().port();
    c.pg.user = QStringLiteral("postgres");
    c.databases.push_back(DatabaseEntry{db().name(), QStringLiteral("Тестовая"), QString()});
    c.databases.push_back(DatabaseEntry{QStringLiteral("old_db"), QString(), db().name()});
    // Reads m_logDir, so SetUp has to create the folder before it asks for the config.
    c.logFolder = m_logDir->path();
    c.domainLogins[xp::testing::fixtureAccountKey()] = xp::testing::FixtureUserId;
    return c;
}

void ServerTest::SetUp()
{
    m_logDir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_logDir->isValid());
    restartWith(baseConfig());
}

void ServerTest::TearDown()
{
    m_server.reset();
}

void ServerTest::restartWith(const ServerConfig &config)
{
    // The old server is destroyed before the new one is built, so the two never run side by side.
    // Clients of the old one must connect again, as the port may differ.
    m_server.reset();
    m_server = std::make_unique<DataServer>(config);
    m_server->start();
}

RawClient ServerTest::client(bool openDb, const QString &name)
{
    if (!openDb) {
        RawClient c;
        EXPECT_TRUE(c.connectTo(m_server->port()));
        return c;
    }
    RawClient c = anonymousClient(name);
    // EXPECT, since gtest's ASSERT macros need a function returning void; after a failed login the
    // client is still returned.
    EXPECT_EQ(c.loginAsFixture(), xp::testing::FixtureUserId);
    return c;
}

RawClient ServerTest::anonymousClient(const QString &name)
{
    RawClient c;
    EXPECT_TRUE(c.connectTo(m_server->port()));
    c.identifyAndConnect(db().name(), name);
    return c;
}

QString ServerTest::storedPasswordForm(const QString &password)
{
    QString p = password;
    // Done before hashing: a\b is hashed as a\\b.
    p.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    const QByteArray once = QCryptographicHash::hash(p.toUtf8(), QCryptographicHash::Sha1);
    // The second hash runs over the 20 raw bytes of the first, not over its hex text; the result
    // is 41 characters long.
    return QLatin1Char('*')
        + QString::fromLatin1(QCryptographicHash::hash(once, QCryptographicHash::Sha1).toHex().toUpper());
}

void ServerTest::sql(const QString &text)
{
    const QString err = db().errorOf(text);
    // A failure here leaves only sql(); the calling test runs on unless it checks for it.
    ASSERT_TRUE(err.isEmpty()) << err.toStdString();
}

QString ServerTest::scalar(const QString &text)
{
    return db().scalar(text);
}

} // namespace xp::ds::testing
