#pragma once

// The teachers' budget tests on the demo institution: the module registered
// with full rights, no signing dialog unless a test scripts one, and the
// budget edit form opened through the registry.

#include "ModuleTest.h"

#include "FakeAccess.h"
#include "ModuleContract.h"
#include "TeacherBudgetEditFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "report_frames/xpSignFormOpener.h"

#include <QApplication>

void registerMethodicalWorkModule(xp::TModuleRegistry &Registry);

class TeacherBudgetTestBase : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerMethodicalWorkModule(m_registry);
        SetAccessService(&m_access);
        m_opener = xp::setSignFormOpener({});
    }
    void TearDown() override
    {
        m_ref.reset();
        xp::setSignFormOpener(m_opener);
        EditFormRegistry().Clear();
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    // The budget Id (0 for a new one), shown.
    TTeacherBudgetEditForm *open(qint32 Id)
    {
        m_ref.reset();
        m_ref = CreateEditForm(QStringLiteral("budget_cathedra"), QStringLiteral("id"), nullptr, QString(), Id);
        auto *f = qobject_cast<TTeacherBudgetEditForm *>(m_ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        EXPECT_TRUE(f->ShowIfUnlocked());
        QApplication::processEvents();
        return f;
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::TModuleRegistry m_registry;
    TxpEditFormRef m_ref;
    xp::TSignFormOpener m_opener;
};
