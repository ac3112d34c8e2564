#pragma once

#include "DataServer.h"
#include "PgTestDatabase.h"
#include "RawClient.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace xp::ds::testing {

// Polls done() every 10 ms until it holds; false when timeoutMs pass first.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 30000);

// A 64-bit integer value, as the client sends one.
inline QVariant i64(qint64 v)
{
    return QVariant::fromValue<qlonglong>(v);
}

// One database per suite; a fresh in-process service on a free port per test.
class ServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The config every test starts from: the suite's database offered under
    // its own name with the title "Тестовая", the alias "old_db" to it; the
    // service checks logins and knows the fixtures' domain account.
    ServerConfig baseConfig() const;
    // Replaces the running service with one on this config.
    void restartWith(const ServerConfig &config);

    // A client connected (and, with openDb, identified, in the database and
    // logged in as the fixtures' account).
    RawClient client(bool openDb = true, const QString &name = QStringLiteral("test"));
    // Identified and in the database, but nobody logged in.
    RawClient anonymousClient(const QString &name = QStringLiteral("test"));
    // Runs SQL on the suite's database directly (not through the service).
    void sql(const QString &text);
    QString scalar(const QString &text);

    static xp::testing::PgTestDatabase &db() { return *suiteDatabase(); }
    // The stored password form the client sends and the service compares:
    // "*" and the upper-case hex of SHA-1 of SHA-1, backslashes doubled first.
    static QString storedPasswordForm(const QString &password);
    // Later schema files may bring tables such as people or options; tests
    // then use temporary ones, which the session sees first.
    bool tableAbsent(const QString &table) { return scalar(QStringLiteral("select to_regclass('%1') is null").arg(table)) == QLatin1String("t"); }
    DataServer &server() { return *m_server; }
    QString logFolder() const { return m_logDir->path(); }

    std::unique_ptr<DataServer> m_server;

private:
    static std::unique_ptr<xp::testing::PgTestDatabase> &suiteDatabase();
    std::unique_ptr<QTemporaryDir> m_logDir;
};

} // namespace xp::ds::testing
