// The event's record form on a workstation's screen: every page fits and
// shows its captions whole.
#include "ModuleTest.h"

#include "FakeAccess.h"
#include "LayoutCheck.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"
#include "xpEventEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>

class EventEditLayout : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Cleared before registering, so news2 leads to this one editor class whatever ran earlier
        // in the process.
        EditFormRegistry().Clear();
        RegisterEditForm<TxpEventEditForm>(QStringLiteral("news2"));
        SetAccessService(&m_access);
    }
    // The fake access object is a member of the fixture, so the service pointer is reset before
    // that object goes away.
    void TearDown() override
    {
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
};

TEST_F(EventEditLayout, EveryPageFitsTheScreen)
{
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("news2"), QStringLiteral("nID"), nullptr, QString(), 0);
    auto *f = qobject_cast<TxpEventEditForm *>(ref.get());
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ShowIfUnlocked());
    // The box is ticked before measuring, and processEvents() lets pending layout work finish
    // before layoutOffences() looks at the form.
    f->chkAdditionalProperties->setChecked(true);
    QApplication::processEvents();
    const QStringList offences = xp::testing::layoutOffences(f);
    EXPECT_TRUE(offences.isEmpty()) << offences.join(u'\n').toStdString();
    // Set before close(), so that no question about unsaved data holds up the run.
    f->CloseWithoutQuestion = true;
    f->close();
}
