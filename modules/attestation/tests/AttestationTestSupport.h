#pragma once

// What the attestation tests share: a suite's rows loaded once before its
// cases, and a record form opened as the registers open it.

#include "FakeAccess.h"
#include "ModuleContract.h"
#include "ModuleTest.h"
#include "xpRoleAccessUnit.h"

#include "xpEditFormUnit.h"

#include <QApplication>
#include <QString>

#include <gtest/gtest.h>

void registerAttestationModule(xp::TModuleRegistry &Registry);

namespace attestation_testing {

// A module test whose suite loads *Rows once; a case stops in SetUp when
// they did not go in (a subclass checks HasFatalFailure after it).
template <const char *const *Rows>
class RowsModuleTest : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        fixtureError() = db().errorOf(QString::fromUtf8(*Rows));
    }
    static QString &fixtureError()
    {
        static QString error;
        return error;
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        ASSERT_TRUE(fixtureError().isEmpty()) << fixtureError().toStdString();
    }
};

// A module test with the module's record forms registered, under full
// rights; the open form goes first, then the rows a subclass cleans up.
template <class Base>
class WithAttestationForms : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        SetAccessService(&m_access);
        EditFormRegistry().Clear();
        registerAttestationModule(m_registry);
    }
    void TearDown() override
    {
        m_ref.reset();
        EditFormRegistry().Clear();
        SetAccessService(nullptr);
        cleanUpRows();
        Base::TearDown();
    }
    virtual void cleanUpRows() {}

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::TModuleRegistry m_registry;
    TxpEditFormRef m_ref;
};

// The record form of the row Id of Table, shown; a form of another class
// (null back) or one that does not show is a failure of the case.
template <class TForm>
TForm *OpenRecordForm(TxpEditFormRef &Ref, const QString &Table, const QString &Key, qint32 Id)
{
    Ref.reset();
    Ref = CreateEditForm(Table, Key, nullptr, QString(), Id);
    auto *f = qobject_cast<TForm *>(Ref.get());
    EXPECT_NE(f, nullptr);
    if (!f)
        return nullptr;
    EXPECT_TRUE(f->ShowIfUnlocked());
    QApplication::processEvents();
    return f;
}

} // namespace attestation_testing
