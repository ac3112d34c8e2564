// The security journals of the demo institution.
#include "ModuleTest.h"

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "QStringPrintTo.h"
#include "cxRxDateEdit.h"
#include "xpBlockedLoginsFormUnit.h"
#include "xpLoginRegisterFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "Clock.h"

#include <QTreeWidget>

// Checks that the demo data fills the security journals: the event types by a direct query, the
// blocked accounts and logins through their forms. Both forms get a wider period before LoadData,
// because the demo rows lie relative to the current day, and the grids are then read by column.
// The access service points at a member of the fixture, so TearDown unsets it before the base
// goes.
class JournalsDemo : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
};

TEST_F(JournalsDemo, TheDemoHasEveryEventTypeBlockedAccountsAndLogins)
{
    // DISTINCT makes one entry of repeated types, so the text fails both on a missing type and on
    // an unexpected one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(DISTINCT issue_type::text, ',') FROM security_log")), QStringLiteral("1,3,4,5,6"));
    TxpBlockedLoginsForm blocked;
    blocked.show();
    // The automatic block lies a month back: from the first day of last month.
    blocked.edFrom->setDate(xp::today().addMonths(-2));
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        ASSERT_TRUE(blocked.LoadData());
    }
    QStringList reasons;
    for (int i = 0; i < blocked.Grid->topLevelItemCount(); ++i)
        reasons << blocked.Grid->topLevelItem(i)->text(TxpBlockedLoginsForm::colReason);
    // Sorting makes the check independent of the grid order; by character code the capital "С"
    // comes before the small "п".
    reasons.sort();
    EXPECT_EQ(reasons, (QStringList{QStringLiteral("Соколов А.В."), QStringLiteral("подбор пароля")}));

    TxpLoginRegisterForm logins;
    logins.show();
    logins.edFrom->setDate(xp::today().addMonths(-2));
    logins.edTo->setDate(xp::today());
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        ASSERT_TRUE(logins.LoadData());
    }
    QStringList people;
    for (int i = 0; i < logins.Grid->topLevelItemCount(); ++i)
        people << logins.Grid->topLevelItem(i)->text(TxpLoginRegisterForm::colLogin) + u'='
                      + logins.Grid->topLevelItem(i)->text(TxpLoginRegisterForm::colCount);
    // The list is searched for whole entries: "belov=1" is not satisfied by "belov=10", and other
    // people may be listed too.
    EXPECT_TRUE(people.contains(QStringLiteral("belov=1"))) << people.join(u' ').toStdString();
    EXPECT_TRUE(people.contains(QStringLiteral("ivanova=2")));
}
