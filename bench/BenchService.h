#pragma once

// The data service inside a benchmark's process, set up as deployed: it
// checks logins, and it maps the fixtures' account that the bench's client
// logs in with before anything is timed.
#include "BenchLogin.h"
#include "DataServer.h"
#include "ServerConfig.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace xp::bench {

class BenchService
{
public:
    BenchService(const QString &PgHost, int PgPort, const QString &Database) : m_database(Database)
    {
        xp::ds::ServerConfig config;
        config.port = 0;
        config.pg.host = PgHost;
        config.pg.port = PgPort;
        config.databases.push_back({Database, QStringLiteral("Bench"), QString()});
        config.logFolder = m_logs.path();
        config.domainLogins[xp::testing::fixtureAccountKey()] = xp::testing::FixtureUserId;
        m_server = std::make_unique<xp::ds::DataServer>(config);
        m_server->start();
    }

    quint16 port() const { return m_server->port(); }

    // Opens a data module's connection to the service's database and logs it in.
    template <class DataModule> void connect(DataModule &Dm) const
    {
        auto &c = *Dm.qdmConnection();
        c.SetRemoteHost(QStringLiteral("127.0.0.1"));
        c.SetRemotePort(port());
        c.Database = m_database;
        if (!Dm.OpenConnection(true))
            throw std::runtime_error("the data module did not connect");
        logIn(c);
    }

private:
    QTemporaryDir m_logs;
    QString m_database;
    std::unique_ptr<xp::ds::DataServer> m_server;
};

} // namespace xp::bench
