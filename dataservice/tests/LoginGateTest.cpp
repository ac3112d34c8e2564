// A service that checks logins (feature bit 0) serves a session no data
// before its login: a raw client that identified and opened the database is
// refused whatever it asks for, and nothing reaches the database or the store.
#include "ServerFixture.h"

#include "FixtureLogin.h"

#include <QDir>
#include <QFile>

namespace xp::ds::testing {
namespace {

constexpr qint32 Refused = 51;

class LoginGate : public ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        ASSERT_TRUE(m_store.isValid());
        ServerConfig c = baseConfig();
        c.fileStoreRoot = m_store.path();
        restartWith(c);
        QFile file(m_store.filePath(QStringLiteral("personal.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("личное дело");
        file.close();
        sql(QStringLiteral("drop table if exists gate_rows; create table gate_rows (id serial primary key, name text);"
                           " insert into gate_rows (name) values ('первая')"));
        sql(QStringLiteral("delete from people where login = 'gate'"));
        m_mid = scalar(QStringLiteral("insert into people (login, password, lastname) values ('gate', '%1', 'Вахтёров')"
                                      " returning mid")
                           .arg(storedPasswordForm(QStringLiteral("пропуск-7"))))
                    .toInt();
    }
    void TearDown() override
    {
        sql(QStringLiteral("drop table if exists gate_rows"));
        ServerTest::TearDown();
    }

    // One request of each kind that reads or changes data.
    struct Ask
    {
        const char *what;
        qint32 code;
        Vars vars;
        Rows rows;
    };
    static std::vector<Ask> dataRequests()
    {
        const Vars row = {{QStringLiteral("Prepare"), false},
                          {QStringLiteral("Table"), QStringLiteral("gate_rows")},
                          {QStringLiteral("KeyField"), QStringLiteral("id")},
                          {QStringLiteral("KeyValue"), i64(0)}};
        Rows changed;
        changed.columns.push_back(Column{QStringLiteral("name"), ElementType::String, -1});
        changed.rows.push_back({QStringLiteral("чужая")});
        return {
            {"query", 5, {{QStringLiteral("Prepare"), false}, {QStringLiteral("Query"), QStringLiteral("select login, password from people")}}, {}},
            {"statement", 6,
             {{QStringLiteral("Prepare"), false},
              {QStringLiteral("Query"), QStringLiteral("insert into gate_rows (name) values ('чужая'); delete from people")},
              {QStringLiteral("Delimiter"), QStringLiteral(";")}},
             {}},
            {"table read", 18, row, {}},
            {"table write", 19, row, changed},
            {"lock", 9,
             {{QStringLiteral("Table"), QStringLiteral("gate_rows")},
              {QStringLiteral("KeyField"), QStringLiteral("id")},
              {QStringLiteral("KeyValue"), i64(1)}},
             {}},
            {"file read", 13, {{QStringLiteral("Path"), QStringLiteral("personal.txt")}}, {}},
        };
    }
    // Every data request refused with the code and our text.
    void expectRefused(RawClient &c)
    {
        for (const Ask &a : dataRequests()) {
            Reply r = c.call(a.code, a.vars, a.rows);
            EXPECT_EQ(r.code(), Refused) << a.what;
            EXPECT_EQ(r.error(), QStringLiteral("Вход в систему не выполнен")) << a.what;
            EXPECT_EQ(r.rowCount(), 0) << a.what;
        }
    }
    void expectDatabaseUnchanged()
    {
        EXPECT_EQ(scalar(QStringLiteral("select string_agg(name, ',') from gate_rows")), QStringLiteral("первая"));
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from people where mid = %1").arg(m_mid)), QStringLiteral("1"));
        EXPECT_TRUE(server().locksOf(server().clients().front().id).empty());
    }
    QString serviceLog() const
    {
        QFile f(QDir(logFolder()).filePath(QStringLiteral("dataservice.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    qint32 login(RawClient &c, const QString &password)
    {
        return c.login(0, QStringLiteral("gate"), storedPasswordForm(password));
    }

    QTemporaryDir m_store;
    int m_mid = 0;
};

TEST_F(LoginGate, NothingIsServedBeforeALoginAndARightOneOpensTheSession)
{
    RawClient c = anonymousClient(QStringLiteral("посторонний"));
    // What the way to the login needs is served.
    EXPECT_EQ(c.call(1, {{QStringLiteral("when"), i64(7)}}, {}, 0).code(), 0);
    EXPECT_EQ(c.call(2).code(), 0);
    expectRefused(c);
    expectDatabaseUnchanged();
    // The log names each refused command and the client's address.
    const QString log = serviceLog();
    const QString from = QStringLiteral(" from ") + server().clients().front().endPoint() + QStringLiteral(": not logged in");
    for (const char *name : {"Query", "Exec", "Table", "TableInsertUpdate", "AddLock", "GetFile"})
        EXPECT_TRUE(log.contains(QStringLiteral("refused ") + QLatin1String(name) + from)) << name << "\n" << log.toStdString();

    // A wrong password, or an account nobody mapped: still refused.
    EXPECT_EQ(login(c, QStringLiteral("отмычка")), 0);
    EXPECT_EQ(c.login(xp::testing::DomainLoginMode, QStringLiteral("CORP\\gate"), QString()), 0);
    expectRefused(c);
    expectDatabaseUnchanged();

    // The right one: served.
    ASSERT_EQ(login(c, QStringLiteral("пропуск-7")), m_mid);
    Reply rows = c.call(5, {{QStringLiteral("Prepare"), false}, {QStringLiteral("Query"), QStringLiteral("select name from gate_rows")}});
    ASSERT_EQ(rows.code(), 0) << rows.error().toStdString();
    EXPECT_EQ(rows.field(QStringLiteral("name")).toString(), QStringLiteral("первая"));
    Reply file = c.call(13, {{QStringLiteral("Path"), QStringLiteral("personal.txt")}});
    ASSERT_EQ(file.code(), 0) << file.error().toStdString();
    EXPECT_EQ(file.field(QStringLiteral("File")).toByteArray(), QByteArray("личное дело"));

    // A failed login later leaves the session logged in to nobody again.
    EXPECT_EQ(login(c, QStringLiteral("отмычка")), 0);
    expectRefused(c);
    // A login holds for the database it was made in: opening one anew asks for another.
    ASSERT_EQ(login(c, QStringLiteral("пропуск-7")), m_mid);
    ASSERT_EQ(c.call(3, {{QStringLiteral("Database"), db().name()}}).code(), 0);
    expectRefused(c);
    expectDatabaseUnchanged();
    // The mapped domain account opens it too.
    ASSERT_EQ(c.loginAsFixture(), xp::testing::FixtureUserId);
    EXPECT_EQ(c.call(6, {{QStringLiteral("Prepare"), false},
                         {QStringLiteral("Query"), QStringLiteral("insert into gate_rows (name) values ('вторая')")},
                         {QStringLiteral("Delimiter"), QStringLiteral(";")}})
                  .code(),
              0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from gate_rows")), QStringLiteral("2"));
}

TEST_F(LoginGate, AServiceThatDoesNotCheckLoginsServesEverySession)
{
    // An installation that chose it: the client checks the passwords itself.
    ServerConfig c = baseConfig();
    c.fileStoreRoot = m_store.path();
    c.features = 0x02;
    restartWith(c);
    RawClient anonymous = anonymousClient();
    Reply rows = anonymous.call(5, {{QStringLiteral("Prepare"), false},
                                    {QStringLiteral("Query"), QStringLiteral("select name from gate_rows")}});
    ASSERT_EQ(rows.code(), 0) << rows.error().toStdString();
    EXPECT_EQ(rows.field(QStringLiteral("name")).toString(), QStringLiteral("первая"));
    EXPECT_FALSE(serviceLog().contains(QStringLiteral("not logged in")));
}

} // namespace
} // namespace xp::ds::testing
