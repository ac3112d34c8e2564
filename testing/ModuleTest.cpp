/*
 * Gives a suite one database and each case a fresh data module on it, which SetUp connects through
 * the running data service and TearDown destroys while the database stays.
 */
#include "ModuleTest.h"

#include "FixtureLogin.h"
#include "TestDataService.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"


namespace xp::testing {

std::unique_ptr<PgTestDatabase> &ModuleTest::suiteDatabase()
{
    static std::unique_ptr<PgTestDatabase> database;
    return database;
}

void ModuleTest::SetUpTestSuite()
{
    suiteDatabase() = std::make_unique<PgTestDatabase>();
}

void ModuleTest::TearDownTestSuite()
{
    suiteDatabase().reset();
}

ModuleTest::ModuleTest() = default;
ModuleTest::~ModuleTest() = default;

void ModuleTest::SetUp()
{
    ASSERT_TRUE(TestDataService::available()) << "a DATASERVICE test: the ctest fixture runs the service";
    ASSERT_TRUE(suiteDatabase());
    m_home = std::make_unique<TestModuleHome>();
    ASSERT_TRUE(m_home->isValid());

    const TestDataService service;
    m_dm = std::make_unique<TxpDataModule>();
    prepareTestModule(*m_dm, &m_dialogs);
    TqdmConnection &c = *m_dm->qdmConnection();
    c.SetRemoteHost(service.host());
    c.SetRemotePort(service.port());
    // Read anew for each case: loadDemo() may have exchanged the database for one with another
    // name.
    c.Database = caseDatabase().name();
    ASSERT_TRUE(m_dm->OpenConnection(true));
    // The service serves nothing before a login; the application object's user stays the case's.
    ASSERT_TRUE(logInAsFixture(c));
}

void ModuleTest::TearDown()
{
    // Reverse of SetUp: the module goes while its home still exists.
    m_dm.reset();
    m_home.reset();
}

QString &DemoModuleTest::demoError()
{
    static QString error;
    return error;
}

void DemoModuleTest::SetUpTestSuite()
{
    ModuleTest::SetUpTestSuite();
    // Needs the database the base set-up just made; the error is kept so that SetUp can fail each
    // case with its text before connecting.
    demoError() = db().loadDemo();
}

void DemoModuleTest::SetUp()
{
    ASSERT_TRUE(demoError().isEmpty()) << demoError().toStdString();
    ModuleTest::SetUp();
}

} // namespace xp::testing
