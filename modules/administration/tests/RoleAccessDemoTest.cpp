/*
 * Opens the role access form for two roles looked up by name among rows the database already
 * holds, and checks the section list, a mixed level and the comparison with a typical role. The
 * fixture puts a full-level access service in place before the form exists. The test then prepares
 * the form, focuses a section, loads its objects and reads their levels; the comparison comes last
 * because it takes the live form and its role ids.
 */
#include "ModuleTest.h"

#include "FakeAccess.h"
#include "StringList.h"
#include "cxTreeList.h"
#include "xpAppUnit.h"
#include "xpRoleAccessFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpRoleTypeAccessesFormUnit.h"

#include <memory>

class RoleAccessDemo : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The service is a member of this fixture, so it is unhooked before the fixture is
        // destroyed.
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
};

TEST_F(RoleAccessDemo, AdministratorsAndTeachersDifferOnJournals)
{
    const QString admins = scalar(QStringLiteral("SELECT pmid FROM permission_groups WHERE name = 'Группа администрирования'"));
    const QString teachers = scalar(QStringLiteral("SELECT pmid FROM permission_groups WHERE name = 'Преподаватели кафедры тактики'"));
    ASSERT_FALSE(teachers.isEmpty());
    TStringList ids;
    ids.AddObject(admins, admins.toInt());
    ids.AddObject(teachers, teachers.toInt());
    TxpRoleAccessForm form;
    form.Prepare(ids);
    form.show();
    TcxTreeList *sections = form.SectionsList;
    QStringList names;
    for (int i = 0; i < sections->Root()->GetCount(); ++i) {
        names << sections->Root()->getItem(i)->getValue(0).toString();
        if (names.last() == QStringLiteral("Режимы")) {
            // Objects are listed per section, so the journal row can be read further down only
            // after this load.
            sections->SetFocusedNode(sections->Root()->getItem(i));
            form.LoadObjects();
        }
    }
    EXPECT_TRUE(names.contains(QStringLiteral("Учебные годы (права по годам)")));
    QString journal;
    for (int i = 0; i < form.ObjectsList->Root()->GetCount(); ++i)
        if (form.ObjectsList->Root()->getItem(i)->getValue(0).toString() == QStringLiteral("Журнал учета учебных занятий"))
            journal = form.ObjectsList->Root()->getItem(i)->getValue(1).toString();
    // The two roles hold different levels on this object, so the form shows the mixed word instead
    // of either level.
    EXPECT_EQ(journal, QStringLiteral("Разный"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_access a JOIN xp_access_rasdel r ON r.xp_key = a.rasdel "
                                    "WHERE a.role = %1 AND r.name = 'Настройка прав доступов' AND a.value = 'Полный'").arg(admins)),
              QStringLiteral("1"));

    TxpRoleTypeAccessesForm cmp(&form, form.RoleIds(), scalar(QStringLiteral("SELECT id FROM role_type WHERE type_name = 'Преподаватель'")).toInt());
    EXPECT_EQ(cmp.Tree->Root()->GetCount(), 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(type_name, ',' ORDER BY sorting) FROM role_type WHERE is_active")),
              QStringLiteral("Преподаватель,Начальник кафедры"));
}
