#pragma once

// What the attestation tests share: a suite's rows loaded once before its
// cases, and a record form opened as the registers open it.

#include "ModuleTest.h"

#include "xpEditFormUnit.h"

#include <QApplication>
#include <QString>

#include <gtest/gtest.h>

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
