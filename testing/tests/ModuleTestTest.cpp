// The fixture of module tests: the data module through the running data
// service on the suite's own database.
#include "ModuleTest.h"

#include "TestDataService.h"
#include "TestModuleHome.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"

#include <gtest/gtest.h>

namespace {

class ModuleFixture : public xp::testing::ModuleTest
{
};

TEST_F(ModuleFixture, ModuleTalksToTheRunningServiceOnTheSuitesDatabase)
{
    const xp::testing::TestDataService service;
    EXPECT_EQ(dm().qdmConnection()->RemotePort(), service.port());
    QString name;
    dm().GetStringFromSQL(name, QStringLiteral("select current_database()"));
    EXPECT_EQ(name, db().name());
    // Written through the service, seen by the database directly.
    dm().ExecuteSQL(QStringLiteral("create table module_probe (name text); insert into module_probe values ('Иванов');"));
    EXPECT_EQ(scalar(QStringLiteral("select name from module_probe")), QStringLiteral("Иванов"));
}

TEST_F(ModuleFixture, TheCloneHasTheBuiltSchemaAndTheModuleItsOwnHome)
{
    QString people;
    dm().GetStringFromSQL(people, QStringLiteral("select to_regclass('people')::text"));
    EXPECT_EQ(people, QStringLiteral("people"));
    EXPECT_TRUE(GetSettingsFileName().startsWith(QString::fromLocal8Bit(qgetenv("HOME"))));
    EXPECT_EQ(dm().Dialogs, &m_dialogs);
}

// The cases of a program share the application object: what a case sets of
// the institution and the user's standing goes when its home goes.
TEST(ModuleHome, TheApplicationsInstitutionAndOptionsComeBackAfterACase)
{
    TxpApp &app = xpApp();
    app.GOUName = QStringLiteral("Военный институт");
    app.DepName.clear();
    app.SecurityAdmin = false;
    app.SchoolType = 0;
    app.ConsMode = false;
    {
        const xp::testing::TestModuleHome home;
        ASSERT_TRUE(home.isValid());
        app.GOUName = QStringLiteral("Военная академия связи");
        app.DepName = QStringLiteral("Учебный отдел");
        app.SecurityAdmin = true;
        app.SchoolType = 1;
        app.ConsMode = true;
    }
    EXPECT_EQ(app.GOUName, QStringLiteral("Военный институт"));
    EXPECT_TRUE(app.DepName.isEmpty());
    EXPECT_FALSE(app.SecurityAdmin);
    EXPECT_EQ(app.SchoolType, 0);
    EXPECT_FALSE(app.ConsMode);
    app.GOUName.clear();
}

} // namespace
