// The demo's practice programmes open in the practice editor with their
// main page, content over two terms and competences.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "FakeAccess.h"
#include "ModuleContract.h"
#include "AdvStringGrid.h"
#include "VirtualStringTree.h"
#include "cxTreeList.h"
#include "practice/xpcurriculumpracticeeditformunit.h"
#include "xpEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QTreeWidgetItem>

// Declared by hand instead of through a header, so a changed parameter type shows up only when the
// test is linked.
void registerWorkProgrammesModule(xp::TModuleRegistry &Registry);

namespace {

// The form registry and the access service are global and outlive a test. SetUp therefore clears
// or fills them before a form is created, and TearDown undoes this in reverse, with the form gone
// first.
class CurriculumPracticeDemo : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerWorkProgrammesModule(m_modules);
        // The service is a pointer to a member of this fixture, so TearDown must set it back to
        // null before the fixture is destroyed.
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        if (m_form) {
            m_form->CloseWithoutQuestion = true;
            m_form->close();
        }
        m_ref = {};
        // Objects released with deleteLater die only when this event is delivered, and no event
        // loop runs here. Flushing now lets the form go while the access service and the registry
        // still stand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        DemoModuleTest::TearDown();
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TxpEditFormRef m_ref;
    // Turns null by itself when the form is destroyed, so TearDown can test it even if the test
    // body stopped early.
    QPointer<TxpCurriculumPracticeEditForm> m_form;
};

TEST_F(CurriculumPracticeDemo, TheApprovedInternshipShowsItsTermsHoursAndCompetences)
{
    m_ref = CreateEditForm(QStringLiteral("curriculum_practice"), QStringLiteral("id_curriculum_practice"), nullptr, QString(), 1);
    m_form = qobject_cast<TxpCurriculumPracticeEditForm *>(m_ref.get());
    ASSERT_TRUE(m_form);
    ASSERT_TRUE(m_form->ShowIfUnlocked());
    EXPECT_TRUE(m_form->cbConfirm->isChecked());
    EXPECT_EQ(m_form->Label7->text(), QStringLiteral("зачетных единиц."));
    EXPECT_EQ(m_form->roLabour->text(), QStringLiteral("6"));
    // The leading blank belongs to the displayed text and is compared literally.
    EXPECT_EQ(m_form->roWeeks->text(), QStringLiteral(" 4"));
    // 6 credit units at 36 hours give 216, the same as the two terms of 108 hours below, which is
    // why the total is painted black.
    EXPECT_EQ(m_form->PlannedHours, 216);
    TVirtualStringTree *g = m_form->PlanGrid;
    ASSERT_EQ(g->topLevelItemCount(), 2);
    EXPECT_EQ(g->Text(g->topLevelItem(0), 1), QStringLiteral("7 семестр"));
    EXPECT_EQ(g->Text(g->topLevelItem(0), 4), QStringLiteral("108"));
    EXPECT_EQ(g->Text(g->topLevelItem(1), 4), QStringLiteral("108"));
    // The sum meets the demand: black.
    EXPECT_EQ(m_form->lblContentTotal->palette().color(QPalette::WindowText), QColor(Qt::black));
    QStringList competences;
    // GetNext also descends into children, so the result is a flat list in tree order. Nodes of
    // other kinds are passed over.
    for (PVirtualNode n = m_form->CompetenceGrid->GetFirst(); n; n = m_form->CompetenceGrid->GetNext(n))
        if (const auto *d = TxpCurriculumPracticeEditForm::CompetenceData(n); d->Kind == 1 || d->Kind == 2)
            competences << d->Caption;
    EXPECT_EQ(competences, QStringList({QStringLiteral("УК-3"), QStringLiteral("ПК-1"), QStringLiteral("ПК-1.1")}));
    // The other pages.
    EXPECT_EQ(m_form->ReqGrid->topLevelItemCount(), 2);
    EXPECT_EQ(m_form->NextCourseGrid->topLevelItemCount(), 1);
    EXPECT_EQ(m_form->BookGrid->Root()->GetCount(), 2);
    EXPECT_EQ(m_form->ExtraBooks->Root()->GetCount(), 1);
    // Cells takes the column first and then the row.
    EXPECT_EQ(m_form->InfoTechGrid->Cells(2, 1), QStringLiteral("поиск руководящих документов"));
    EXPECT_EQ(m_form->SitesGrid->Cells(2, 1), QStringLiteral("https://mil.ru"));
    EXPECT_EQ(m_form->RoomGrid->topLevelItemCount(), 2);
    EXPECT_EQ(m_form->ToolGrid->topLevelItemCount(), 3);
    EXPECT_EQ(m_form->vtQuestions->topLevelItemCount(), 2);
    EXPECT_EQ(m_form->vtTasks->topLevelItemCount(), 1);
}

} // namespace
