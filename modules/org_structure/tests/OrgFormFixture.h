#pragma once

// What the record-form tests of the module share: the module registered
// with full rights over a fixture of rows, and the forms a test opened
// closed and freed after it.

#include "ModuleTest.h"

#include "FakeAccess.h"
#include "ModuleContract.h"
#include "xpEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>

#include <vector>

void registerOrgStructureModule(xp::TModuleRegistry &Registry);

namespace org_form_tests {

class OrgFormTest : public xp::testing::ModuleTest
{
protected:
    // The fixture's rows, then the module over a clean record-form registry.
    void prepare(const QString &FixtureSql)
    {
        sql(FixtureSql);
        EditFormRegistry().Clear();
        registerOrgStructureModule(m_modules);
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        dropForms();
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }

    // Closes and frees the forms opened so far, so that the next one is new
    // (the registry reuses a hidden instance, with its read-only state).
    void dropForms()
    {
        for (TxpEditForm *f : m_open)
            if (f) {
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_open.clear();
        m_refs.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void sql(const QString &text)
    {
        const QString error = db().errorOf(text);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::vector<TxpEditFormRef> m_refs;
    QList<QPointer<TxpEditForm>> m_open;
};

} // namespace org_form_tests
