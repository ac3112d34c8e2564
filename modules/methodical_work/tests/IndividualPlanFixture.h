#pragma once

// The fixture of the individual plan record's tests: the demo institution,
// the module registered, rights as a case sets them (full by default), the
// user (the demo administrator) and the plan's form opened by its key.

#include "ModuleTest.h"

#include "FakeAccess.h"
#include "ModuleContract.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"
#include "xpIndividualPlanEditFormUnit.h"

#include <QApplication>

void registerMethodicalWorkModule(xp::TModuleRegistry &Registry);

// The demo's plans of the current year: 1 ivanova "Новый", 2 lebedev
// "Утвержден" (the two share the tactics cathedra), 3 ershova "Проверен"
// (her main post is in a division); 4 ivanova's of the past year.
inline constexpr qint32 Admin = 1, Ivanova = 2, Lebedev = 9;
inline constexpr qint32 Tactics = 536870913;
inline const QString Plans = QStringLiteral("Индивидуальные планы работы преподавателя");

class IndividualPlanTest : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerMethodicalWorkModule(m_registry);
        SetAccessService(&m_access);
        m_oldMid = xpApp().GetUserInfo()->Mid;
        m_oldSchoolType = xpApp().SchoolType;
        xpApp().GetUserInfo()->Mid = 1;
        xpApp().SchoolType = 0;
    }
    void TearDown() override
    {
        m_ref.reset();
        EditFormRegistry().Clear();
        SetAccessService(nullptr);
        xpApp().GetUserInfo()->Mid = m_oldMid;
        xpApp().SchoolType = m_oldSchoolType;
        DemoModuleTest::TearDown();
    }
    TxpIndividualPlanEditForm *open(qint32 Id, bool Editable = true)
    {
        m_ref = CreateEditForm(QStringLiteral("individual_plans"), QStringLiteral("id"), nullptr, QString(), Id);
        auto *f = qobject_cast<TxpIndividualPlanEditForm *>(m_ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        f->Editable = Editable;
        EXPECT_TRUE(f->ShowIfUnlocked());
        QApplication::processEvents();
        return f;
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::TModuleRegistry m_registry;
    TxpEditFormRef m_ref;
    qint32 m_oldMid = 0;
    int m_oldSchoolType = 0;
};
