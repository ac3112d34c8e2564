// A synchronisation script whose data service goes away in the middle: a
// service process of this test's own (scripts/dataservice-fixture.sh), not
// the shared one of the run, is restarted between two commands.
#include "EnvFile.h"
#include "FixtureLogin.h"
#include "PgTestDatabase.h"
#include "QStringPrintTo.h"
#include "db_sync.h"
#include "qdmDBClient.h"
#include "updater_dm.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SyncLostConnection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_state.isValid());
        ASSERT_TRUE(m_work.isValid());
        ASSERT_EQ(fixture({QStringLiteral("start"), m_state.path(), QStringLiteral(QOVA_DATASERVICE_PROGRAM),
                           qEnvironmentVariable("QOVA_PG_ENV")}),
                  0);
        m_started = true;
        const auto env = xp::testing::readEnvFile(m_state.filePath(QStringLiteral("service.env")));
        m_db = std::make_unique<xp::testing::PgTestDatabase>();
        m_db->scalar(QStringLiteral("CREATE TABLE lost_marks (note text)"));
        m_dm = std::make_unique<TUpdaterData>(QStringList{QStringLiteral("updater")});
        m_dm->Sleep = [](int) {};
        m_dm->OnLog = [this](const QString &text, int level) {
            m_lines << QString::number(level) + u':' + text;
            if (m_onLine)
                m_onLine(text, level);
            return true;
        };
        TqdmConnection &c = *m_dm->Connection();
        c.SetRemoteHost(env.value(QStringLiteral("QOVA_DS_HOST")));
        c.SetRemotePort(quint16(env.value(QStringLiteral("QOVA_DS_PORT")).toUInt()));
        c.Database = m_db->name();
        ASSERT_TRUE(xp::testing::keepFixtureLogin(c));
        ASSERT_TRUE(m_dm->ConnectDatabase()) << m_lines.join(u'\n').toStdString();
    }
    void TearDown() override
    {
        m_onLine = nullptr;
        m_dm.reset();
        if (m_started)
            fixture({QStringLiteral("stop"), m_state.path()});
        m_db.reset();
    }
    static int fixture(const QStringList &args)
    {
        return QProcess::execute(QStringLiteral("bash"), QStringList{QStringLiteral(QOVA_DS_FIXTURE)} + args);
    }
    // Our own service process.
    QString servicePid() const
    {
        return xp::testing::readEnvFile(m_state.filePath(QStringLiteral("service.env"))).value(QStringLiteral("QOVA_DS_PID"));
    }
    QString marks() { return m_db->scalar(QStringLiteral("SELECT coalesce(string_agg(note, ',' ORDER BY note), '') FROM lost_marks")); }

    QTemporaryDir m_state;
    QTemporaryDir m_work;
    bool m_started = false;
    std::unique_ptr<xp::testing::PgTestDatabase> m_db;
    std::unique_ptr<TUpdaterData> m_dm;
    QStringList m_lines;
    std::function<void(const QString &, int)> m_onLine;
};

TEST_F(SyncLostConnection, TheCommandRunsAgainInTheNewSession)
{
    QDir().mkpath(m_work.filePath(QStringLiteral("SQL")));
    TqdmConnection &c = *m_dm->Connection();
    c.SetTimeOut(5);
    // The client's own reconnection gives up at once, so that the run notices
    // the loss (and the service is started again) without its two minutes.
    c.ReconnectTimeOut = 1;
    // The service ends before the first command and is back when the run
    // has noticed the loss.
    int restarts = 0;
    bool down = false;
    m_onLine = [&](const QString &text, int level) {
        if (level == 10 && text == u"INSERT INTO lost_marks VALUES ('a');" && !down && restarts == 0) {
            down = true;
            EXPECT_EQ(QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-KILL"), servicePid()}), 0);
        }
        if (level == 0 && text == u"Разрыв соединения" && down) {
            down = false;
            ++restarts;
            EXPECT_EQ(fixture({QStringLiteral("restart"), m_state.path()}), 0);
        }
    };
    TDBSynchronizer sync(m_dm.get(), m_work.path() + u'/', true, false);
    QStringList commands = {QStringLiteral("INSERT INTO lost_marks VALUES ('a');"), QStringLiteral("INSERT INTO lost_marks VALUES ('b');"),
                            QStringLiteral("INSERT INTO lost_marks VALUES ('c');")};
    EXPECT_TRUE(sync.ExecuteSyncScript(commands, true, QStringLiteral("_lost"))) << m_lines.join(u'\n').toStdString();
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(commands.isEmpty());
    EXPECT_EQ(m_lines.count(QStringLiteral("0:Разрыв соединения")), 1) << m_lines.join(u'\n').toStdString();
    // Every command ran once: the failed one again in the second pass.
    EXPECT_EQ(marks(), QStringLiteral("a,b,c"));
    EXPECT_EQ(m_lines.filter(QStringLiteral("5:выполнение скрипта синхронизации ")).size(), 2);
    EXPECT_TRUE(c.Connected());
}

} // namespace
