#pragma once

#include "ServerFixture.h"

#include "Exceptions.h"
#include "qdmDBClient.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace xp::ds::testing {

// Command codes that several suites look for among the requests the service got.
constexpr qint32 QueryCode = 5, RemoveLockCode = 10;

// The connection component against the in-process service and the suite's
// database; the service keeps a file store and an update store in temporary
// folders.
class ConnectionTest : public ServerTest
{
protected:
    void SetUp() override;

    // The config of SetUp: baseConfig with the file store and the update store.
    ServerConfig storeConfig() const;
    // Replaces the running service; change adjusts the handlers before it starts.
    void restartWith(const ServerConfig &config, const std::function<void(CommandRegistry &)> &change = nullptr);

    // A connection set up as the programs set theirs, with short pauses;
    // opened on the suite's database and logged in as the fixtures' account
    // unless open is false (logIn false: opened, nobody logged in).
    std::unique_ptr<TqdmConnection> connection(TClientRunMode mode = rmKiosk, bool open = true, bool logIn = true);

    // The requests with this command code the service got since the last clear.
    std::vector<RecordedRequest> requests(qint32 code) const;
    void record();

    // Polls the event loop until done() or about 10 s have passed.
    static bool waitUntil(const std::function<bool()> &done);

    QString storePath() const { return m_store.path(); }
    QString updateStorePath() const { return m_updates.path(); }

    // A people table with the login "kursant" (mid 601) and this password.
    static QString kursantPassword() { return QStringLiteral("пароль-1"); }
    void ensurePeople();

private:
    QTemporaryDir m_store;
    QTemporaryDir m_updates;
};

// The exception f raised, or nothing.
std::unique_ptr<Exception> raisedBy(const std::function<void()> &f);
std::string describe(const Exception *e);

// Files of the transfer tests: bytes of a pattern that a shifted or
// dropped block breaks, a file's bytes ("<missing>" without it), a file
// written with its folders.
QByteArray patterned(qsizetype size, int seed);
QByteArray readFile(const QString &name);
void writeFile(const QString &name, const QByteArray &bytes);

template <class E> const E *as(const std::unique_ptr<Exception> &e)
{
    return dynamic_cast<const E *>(e.get());
}

} // namespace xp::ds::testing
