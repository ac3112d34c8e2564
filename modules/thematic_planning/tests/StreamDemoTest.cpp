// The demo stream plans as the run command's database holds them: the
// editor shows their anchors, members of two curricula and proposals, and
// the list of the current year holds both.

#include "FakeAccess.h"
#include "ModuleTest.h"

#include "ModuleContract.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "xpComplexThematicPlanningStreamEditFormUnit.h"
#include "xpComplexThematicPlanningStreamLookFormUnit.h"
#include "ModalDriver.h"
#include "VirtualStringTree.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpEditFormUnit.h"

// Opens two demo streams in the edit form and the list of streams, and compares members, scheme
// and list rows with the demo data. The first test only reads. The second folds stream 43 into
// stream 41 through the picker that the form opens, and then checks the tables directly, since the
// result is a database change. Forms come from CreateEditForm for records and from the module
// registry for the list, both after SetUp has set the access service and registered the module.
void registerThematicPlanningModule(xp::TModuleRegistry &Registry);

namespace {

// The registry and the access service are members, so they outlive the forms, which are local to
// the tests. TearDown clears the global service pointer before m_access is destroyed.
class StreamDemo : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        SetAccessService(&m_access);
        registerThematicPlanningModule(m_modules);
    }
    void TearDown() override
    {
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
};

// Stream 42 has members from two curricula, yet the three rows name the same programme title. The
// second half opens the list for school year 3 and compares it by curriculum.
TEST_F(StreamDemo, TheHistoryStreamsShowTheirMembersAndProposals)
{
    using Form = TxpComplexThematicPlanningStreamEditForm;
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("complex_thematic_planning_stream"), QStringLiteral("id_ctps"), nullptr, QString(), 42);
    auto *f = qobject_cast<Form *>(ref.get());
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ShowIfUnlocked());
    EXPECT_EQ(f->StreamProgrammeId, 42);
    EXPECT_EQ(GetSelectedKey(f->MainEducationTerm, 0), 3);
    EXPECT_EQ(f->StreamKindIds, QStringLiteral("0,1"));
    QStringList groups;
    // Reads the grid node by node, so the expected list also fixes the order of the rows.
    for (TcxTreeListNode *n : Form::Rows(f->GridGroups))
        groups << Form::CellText(n, f->ColGroupsGroup) + u'|' + Form::CellText(n, f->ColGroupsCurriculum) + u'|'
                      + Form::CellText(n, f->ColGroupsCurriculumCourse);
    EXPECT_EQ(groups, (QStringList{QStringLiteral("121|Учебный план 56.05.01 (набор 2024 г.)|История России"),
                                   QStringLiteral("122|Учебный план 56.05.01 (набор 2024 г.)|История России"),
                                   QStringLiteral("ВИ-21|Учебный план 09.05.01 (набор 2024 г.)|История России")}));
    EXPECT_TRUE(f->HiddenGroupIds.isEmpty());
    EXPECT_EQ(Form::Rows(f->GridNotes).size(), 1);
    // Destroys the edit form before the list form is created, so the two are not open together.
    ref.reset();

    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpComplexThematicPlanningStreamLookForm");
    std::unique_ptr<TxpComplexThematicPlanningStreamLookForm> list(
        qobject_cast<TxpComplexThematicPlanningStreamLookForm *>(m_modules.CreateForm(request)));
    ASSERT_TRUE(list);
    list->show();
    ASSERT_TRUE(SelectComboByKey(list->SchoolYear, 3));
    // The four expected rows stand for three streams: 41 appears once for each curriculum with the
    // same members and the same 12 hours. The order by inside string_agg makes the text
    // independent of the order of the list itself.
    QString sql;
    list->GetSQL(sql);
    // The history programme of the first course serves both curricula: its
    // stream is listed under each.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('|', id_ctps, \"Учебный план\", \"Состав\", \"Часов\"), ' / ' "
                                    "order by id_ctps, \"Учебный план\") from (%1) t").arg(sql)),
              QStringLiteral("41|Учебный план 09.05.01 (набор 2024 г.)|111,112|12 / 41|Учебный план 56.05.01 (набор 2024 г.)|111,112|12 / "
                             "42|Учебный план 56.05.01 (набор 2024 г.)|121,122,ВИ-21|12 / "
                             "43|Учебный план 09.05.01 (набор 2024 г.)|Кружок военной истории|12"));
}

TEST_F(StreamDemo, TheFirstCoursesSchemeIsFilledAndTheCircleCanBeFoldedIntoIt)
{
    using Form = TxpComplexThematicPlanningStreamEditForm;
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("complex_thematic_planning_stream"), QStringLiteral("id_ctps"), nullptr, QString(), 41);
    auto *f = qobject_cast<Form *>(ref.get());
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ShowIfUnlocked());
    // Two themes of the programme with the plan's lectures; three stream
    // lectures, the third with a group row for each group.
    ASSERT_TRUE(f->SemesterRow);
    // The semester node has two theme children, while the three lectures below are counted by
    // SchemeItems().
    EXPECT_EQ(f->SemesterRow->GetCount(), 2);
    const QList<PVirtualNode> items = f->SchemeItems();
    // Fatal on purpose, because items[0] and items[2] are read below.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(f->ItemText(items[0], 1), QStringLiteral("Крещение Руси и его историческое значение"));
    EXPECT_EQ(f->GridByThemesItems->ChildCount(items[2]), 2);
    EXPECT_TRUE(f->CheckThemeLinks());
    EXPECT_TRUE(f->UnifyPlans->isVisible());
    // The answers are queued before UnifyPlansClick(), which does not return until its windows are
    // closed. The first window is handled by the function below, the next by the "Ок" press, and
    // busy windows are let through.
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    // Filled inside the function by reference, so it must be declared before the click and is read
    // after it.
    QStringList offered;
    driver.then([&](QWidget *w) {
        auto *picker = qobject_cast<TxpLookupForm *>(w);
        ASSERT_TRUE(picker);
        xp::MemTable *t = picker->DataSource()->MemTable();
        for (int r = 0; r < t->recordCount(); ++r)
            offered << t->text(r, 0) + u'|' + t->text(r, 1);
        // Makes stream 43 the current record, the one that the select button takes.
        picker->DataSource()->LocateID(43);
        picker->SelectButtonClick();
    });
    driver.press(QStringLiteral("Ок"));
    f->UnifyPlansClick();
    EXPECT_EQ(offered, QStringList{QStringLiteral("43|Кружок военной истории: История России")});
    // Stream 41 had two members, shown as 111,112 in the list. The third one now comes from the
    // circle, which was the single member of stream 43.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(gid::text, ',' order by gid) from complex_thematic_planning_stream_groups where id_ctps = 41")),
              QStringLiteral("4,5,14"));
    // Folding moves the members and removes the source stream, so its own record must be gone.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from complex_thematic_planning_stream where id_ctps = 43")), QStringLiteral("0"));
}

} // namespace
