// What a case of a module suite costs before it does anything: the login
// through the data service, the home folder, and putting the database back
// when the case changed it. Run by scripts/test-cost.sh, not by ctest.
#include "ModuleTest.h"

#include <gtest/gtest.h>

namespace {

class EmptyCase : public xp::testing::ModuleTest, public ::testing::WithParamInterface<int>
{
};

class EmptyDemoCase : public xp::testing::DemoModuleTest, public ::testing::WithParamInterface<int>
{
};

class WritingCase : public xp::testing::ModuleTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(EmptyCase, Nothing)
{
    SUCCEED();
}

TEST_P(EmptyDemoCase, Nothing)
{
    SUCCEED();
}

TEST_P(WritingCase, OneRow)
{
    EXPECT_EQ(scalar(QStringLiteral("INSERT INTO school_year (name) VALUES ('probe') RETURNING 1")), QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(Cost, EmptyCase, ::testing::Range(0, 20));
INSTANTIATE_TEST_SUITE_P(Cost, EmptyDemoCase, ::testing::Range(0, 20));
INSTANTIATE_TEST_SUITE_P(Cost, WritingCase, ::testing::Range(0, 20));

} // namespace
