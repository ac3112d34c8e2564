// The roles of the demo institution: the administrator's roles, a role on a
// closed division, and a newcomer without a personal file.
#include "ModuleTest.h"

#include "DBGridEh.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "QStringPrintTo.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "testFormUnit.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpRoleEditFormUnit.h"
#include "xpUsersRoleLinkFormUnit.h"

#include <QCoreApplication>
#include <QPushButton>

#include <memory>

void registerAdministrationModule(xp::TModuleRegistry &Registry);

// Fixture over the demo data. Each test gets its own access service and a freshly filled form
// registry, and TearDown undoes this in reverse order before the base class cleans up.
class RolesDemo : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        SetAccessService(&m_access);
        // The edit form registry outlives a single test, so it is emptied before the module
        // registers its forms again.
        EditFormRegistry().Clear();
        registerAdministrationModule(m_modules);
    }
    void TearDown() override
    {
        EditFormRegistry().Clear();
        // The service points at m_access, a member of this fixture, so the pointer must be
        // withdrawn before the fixture is destroyed.
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
};

TEST_F(RolesDemo, TheAdministratorIsASecurityAdministratorAndTheRoleFormHasItsSection)
{
    // The joins give one row for each membership, so "1" also rules out a doubled one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM permission2mid m JOIN permission_groups g ON g.pmid = m.pmid "
                                    "JOIN people p ON p.mid = m.mid WHERE p.login = 'admin' "
                                    "AND g.name = 'Администраторы безопасности информации' AND g.is_sec_admin = 1")),
              QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT a.value FROM xp_access a JOIN xp_access_rasdel r ON r.xp_key = a.rasdel "
                                    "JOIN permission_groups g ON g.pmid = a.role WHERE r.parent = 2 "
                                    "AND r.tablename = 'permission_groups' AND g.name = 'Группа администрирования'")),
              QStringLiteral("Полный"));
}

TEST_F(RolesDemo, TheSupplyRoleShowsItsClosedDivisionGrey)
{
    const int role = scalar(QStringLiteral("SELECT pmid FROM permission_groups WHERE name = 'Служба материально-технического обеспечения'")).toInt();
    // A role that is not found converts to 0, and id 0 would open the form for a new record
    // instead.
    ASSERT_GT(role, 0);
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("permission_groups"), QStringLiteral("pmid"), nullptr, QString(), role);
    auto *f = qobject_cast<TxpRoleEditForm *>(ref.get());
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ShowIfUnlocked());
    ASSERT_EQ(f->DivisionsList->Root()->GetCount(), 1);
    TcxTreeListNode *row = f->DivisionsList->Root()->getItem(0);
    EXPECT_EQ(row->getValue(f->ColDivisionName->GetItemIndex()).toString(),
              QStringLiteral("Служба материально-технического обеспечения"));
    // An open division has no style at all, so the pointer is checked before its colour is read.
    ASSERT_TRUE(f->RowStyle(row));
    EXPECT_EQ(f->RowStyle(row)->TextColor(), 0x808080);
    f->CloseWithoutQuestion = true;
    f->close();
    // The test does not return to an event loop, so deletions put off by close() are carried out
    // here, while the access service is still set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(RolesDemo, TheNewcomerIsOfferedButNotAddedWithoutAPersonalFile)
{
    const int role = scalar(QStringLiteral("SELECT pmid FROM permission_groups WHERE name = 'Отдел кадров'")).toInt();
    const qint64 newcomer = scalar(QStringLiteral("SELECT mid FROM people WHERE login = 'volkov'")).toLongLong();
    ASSERT_GT(newcomer, 0);
    TxpUsersRoleLinkForm f(nullptr, role);
    f.show();
    bool offered = false;
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    // Queued before the click, because the click opens a modal window and returns only after this
    // action has closed it.
    driver.then([&](QWidget *w) {
        auto *picker = qobject_cast<TForm2 *>(w);
        ASSERT_TRUE(picker);
        const xp::MemTable *t = picker->MemTableEh1;
        for (int r = 0; r < t->recordCount(); ++r)
            if (t->value(r, t->indexOfField(QStringLiteral("mid"))).toLongLong() == newcomer) {
                offered = true;
                picker->DBGridEh1->setMarked(r, true);
            }
        picker->SelectButton->click();
    });
    f.AddButton->click();
    EXPECT_EQ(driver.pending(), 0);
    // Without this check the zero below would also pass if the picker had never listed the
    // newcomer.
    EXPECT_TRUE(offered);
    // Counted over all roles, not just the one opened.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM permission2mid WHERE mid = %1").arg(newcomer)), QStringLiteral("0"));
}
