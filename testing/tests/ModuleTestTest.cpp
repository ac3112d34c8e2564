// The fixture of module tests: the data module through the running data
// service on the suite's own database.
#include "ModuleTest.h"

#include "TestDataService.h"
#include "qdm_data_components.h"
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

} // namespace
