#pragma once
// The staff file's form tests: their own rows, the personnel module's forms,
// full rights and a user; every form opened is closed at the end.
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "ModuleTest.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"
#include "xpKadry2EditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <functional>

#include <QCoreApplication>
#include <QPointer>

#include <memory>
#include <vector>

void registerPersonnelModule(xp::TModuleRegistry &Registry);

class Kadry2FormTest : public xp::testing::ModuleTest
{
protected:
    Kadry2FormTest(const char *Fixture, qint32 UserMid) : m_fixture(Fixture), m_userMid(UserMid) {}
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(m_fixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EditFormRegistry().Clear();
        registerPersonnelModule(m_modules);
        SetAccessService(&m_access);
        xpApp().GetUserInfo()->Mid = m_userMid;
        xpApp().CheckVus = false;
    }
    void TearDown() override
    {
        boxes.reset();
        for (const QPointer<TxpEditForm> &f : m_open)
            if (f) {
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    // The file opened as the staff list opens it; BeforeShow sets what the
    // list sets on a new file (its person, the record it copies).
    TxpKadry2EditForm *open(qint32 Id, const std::function<void(TxpKadry2EditForm *)> &BeforeShow = {})
    {
        boxes.reset();
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_personal_file"), QStringLiteral("xp_pf_id"), nullptr,
                                            QStringLiteral("teachers"), Id);
        auto *f = qobject_cast<TxpKadry2EditForm *>(ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        m_open.append(f);
        m_refs.push_back(std::move(ref));
        boxes = std::make_unique<xp::testing::ModalDriver>();
        if (BeforeShow)
            BeforeShow(f);
        EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }

    std::unique_ptr<xp::testing::ModalDriver> boxes;
    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::vector<TxpEditFormRef> m_refs;
    QList<QPointer<TxpEditForm>> m_open;

private:
    const char *m_fixture;
    qint32 m_userMid;
};
