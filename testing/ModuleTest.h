#pragma once

#include "PgTestDatabase.h"
#include "RecordingUserDialogs.h"
#include "TestModuleHome.h"

#include <gtest/gtest.h>

#include <memory>

class TxpDataModule;

namespace xp::testing {

// The fixture of a module's tests: the data module connected through the
// real data service of the ctest fixture (a DATASERVICE test) to the suite's
// own clone of the built database. Every test gets its own home folder
// (settings file, registry), the recording dialogs and an open module.
class ModuleTest : public ::testing::Test
{
public:
    // Out of line: the data module is only declared here.
    ModuleTest();
    ~ModuleTest() override;

protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    TxpDataModule &dm() { return *m_dm; }
    static PgTestDatabase &db() { return *suiteDatabase(); }
    // The database a case's data module connects to: the suite's, unless a
    // fixture keeps several (one per group of cases).
    virtual PgTestDatabase &caseDatabase() { return db(); }
    // Runs SQL on the suite's database directly (not through the service).
    QString scalar(const QString &sql) { return db().scalar(sql); }

    RecordingUserDialogs m_dialogs;

private:
    static std::unique_ptr<PgTestDatabase> &suiteDatabase();
    std::unique_ptr<TestModuleHome> m_home;
    std::unique_ptr<TxpDataModule> m_dm;
};

// The same on a suite database that also holds the demo institution of
// db/demo, as the run command's database has it (loaded once per suite).
class DemoModuleTest : public ModuleTest
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;

private:
    static QString &demoError();
};

} // namespace xp::testing
