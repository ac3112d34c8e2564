#include "ConnectionFixture.h"

#include "FixtureLogin.h"
#include "TestLog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>

#include <chrono>
#include <thread>

namespace xp::ds::testing {

void ConnectionTest::SetUp()
{
    ::xp::testing::useTestLogFolder();
    ASSERT_TRUE(m_store.isValid());
    ASSERT_TRUE(m_updates.isValid());
    ServerTest::SetUp();
    restartWith(storeConfig());
}

ServerConfig ConnectionTest::storeConfig() const
{
    ServerConfig c = baseConfig();
    c.fileStoreRoot = m_store.path();
    c.updateStoreRoot = m_updates.path();
    return c;
}

void ConnectionTest::restartWith(const ServerConfig &config, const std::function<void(CommandRegistry &)> &change)
{
    m_server.reset();
    m_server = std::make_unique<DataServer>(config);
    if (change)
        change(m_server->registry());
    m_server->start();
}

std::unique_ptr<TqdmConnection> ConnectionTest::connection(TClientRunMode mode, bool open, bool logIn)
{
    auto c = std::make_unique<TqdmConnection>();
    c->SetRemoteHost(QStringLiteral("127.0.0.1"));
    c->SetRemotePort(server().port());
    c->Database = db().name();
    c->ClientRunMode = mode;
    c->ProgramName = QStringLiteral("qova-tests");
    c->ProgramVersion = QStringLiteral("1.0.0.1");
    // Short pauses; the answer wait keeps its 100-ms steps.
    c->Timings.SocketPauseMs = 5;
    c->Timings.ReconnectPauseMs = 20;
    c->Timings.PartPauseMs = 0;
    c->SetTimeOut(20);
    c->ReconnectTimeOut = 20;
    if (open) {
        c->Open();
        if (logIn)
            EXPECT_TRUE(xp::testing::logInAsFixture(*c));
    }
    return c;
}

std::vector<RecordedRequest> ConnectionTest::requests(qint32 code) const
{
    std::vector<RecordedRequest> out;
    for (const RecordedRequest &r : m_server->recordedRequests())
        if (r.header.CommandCode == code && r.header.MessageType == qint32(TMessageType::Query))
            out.push_back(r);
    return out;
}

void ConnectionTest::record()
{
    m_server->clearRecordedRequests();
    m_server->hookRecordRequests(true);
}

bool ConnectionTest::waitUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void ConnectionTest::ensurePeople()
{
    sql(QStringLiteral("insert into people (mid, login, password) values (601, 'Kursant', '%1')"
                       " on conflict (mid) do nothing")
            .arg(storedPasswordForm(kursantPassword())));
}

std::unique_ptr<Exception> raisedBy(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Exception &e) {
        return std::unique_ptr<Exception>(e.clone());
    }
    return nullptr;
}

std::string describe(const Exception *e)
{
    return e ? (e->className() + QStringLiteral(": ") + e->message()).toStdString() : std::string("nothing raised");
}

QByteArray patterned(qsizetype size, int seed)
{
    QByteArray b(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char((i * seed + i / 4093) & 0xFF);
    return b;
}

QByteArray readFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace xp::ds::testing
