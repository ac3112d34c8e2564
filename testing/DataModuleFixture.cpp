/*
 * Gives each test a fresh home folder and data module on top of ConnectionTest's service and
 * database. SetUp leaves the module unconnected; connectModule aims it at the service, opens the
 * connection and, if wanted, logs in. The helpers below then read the recorded requests or run
 * SQL.
 */
#include "DataModuleFixture.h"

#include "FixtureLogin.h"
#include "Registry.h"
#include "qdm_data_components.h"

namespace xp::ds::testing {

void DataModuleTest::SetUp()
{
    ConnectionTest::SetUp();
    m_home = std::make_unique<xp::testing::TestModuleHome>();
    ASSERT_TRUE(m_home->isValid());
    recreateModule();
}

void DataModuleTest::TearDown()
{
    // The reverse of SetUp: the module goes while its home folder and the service still exist.
    m_dm.reset();
    m_home.reset();
    ConnectionTest::TearDown();
}

void DataModuleTest::recreateModule()
{
    // Freed explicitly, because the assignment below would otherwise build the new module while
    // the old one was still alive.
    m_dm.reset();
    m_dm = std::make_unique<TxpDataModule>();
    xp::testing::prepareTestModule(*m_dm, &m_dialogs);
}

void DataModuleTest::aimAtService()
{
    TqdmConnection &c = *m_dm->qdmConnection();
    // Address changes are ignored while the socket is up, and a restarted
    // service may not have been noticed yet.
    try {
        // A failing close is ignored: only the new address matters here.
        c.Close();
    } catch (const std::exception &) {
    }
    c.SetRemoteHost(QStringLiteral("127.0.0.1"));
    c.SetRemotePort(server().port());
    c.Database = db().name();
}

void DataModuleTest::connectModule(bool logIn)
{
    aimAtService();
    ASSERT_TRUE(m_dm->OpenConnection(true));
    if (logIn)
        ASSERT_TRUE(xp::testing::logInAsFixture(*m_dm->qdmConnection()));
}

QStringList DataModuleTest::sqlOf(qint32 code) const
{
    QStringList out;
    for (const RecordedRequest &r : requests(code))
        out.append(r.data.var(QStringLiteral("Query")).toString());
    return out;
}

QString DataModuleTest::value(const QString &sql)
{
    QString text;
    m_dm->GetStringFromSQL(text, sql);
    return text;
}

qint32 DataModuleTest::addPerson(const QString &login, const QString &lastName, const QString &firstName,
                                 const QString &patronymic)
{
    return scalar(QStringLiteral("insert into people (login, password, lastname, firstname, patronymic) values "
                                 "('%1', '%2', '%3', '%4', '%5') returning mid")
                      .arg(login, secretForm(), lastName, firstName, patronymic))
        .toInt();
}

QString DataModuleTest::settingsFile() const
{
    return GetSettingsFileName();
}

} // namespace xp::ds::testing
