// The stored rows of a teachers' budget edited and saved again on the demo
// institution: each figure goes back to its own column.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "ModuleContract.h"
#include "TeacherBudgetEditFormUnit.h"
#include "cxTreeList.h"
#include "xpAppUnit.h"
#include "xpRoleAccessUnit.h"
#include "report_frames/xpSignFormOpener.h"

#include <QApplication>

#include <map>

// Two stored rows of budget 2 are edited in the form's tree, saved through the button and read
// back from teacher_budget by SQL, so a figure that lands in another column shows up in the
// comparison. SetUp registers the module in a cleared form registry and installs the access
// service and an empty sign form opener. TearDown destroys the form before it takes these away
// again.
void registerMethodicalWorkModule(xp::TModuleRegistry &Registry);

namespace {

class TeacherBudgetStoredRows : public xp::testing::DemoModuleTest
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

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::TModuleRegistry m_registry;
    TxpEditFormRef m_ref;
    xp::TSignFormOpener m_opener;
};

TEST_F(TeacherBudgetStoredRows, EditedFiguresAreSavedIntoTheirOwnColumns)
{
    m_ref = CreateEditForm(QStringLiteral("budget_cathedra"), QStringLiteral("id"), nullptr, QString(), 2);
    auto *f = qobject_cast<TTeacherBudgetEditForm *>(m_ref.get());
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ShowIfUnlocked());
    QApplication::processEvents();
    ASSERT_GE(f->Budget->Root()->GetCount(), 3) << "two stored rows and the total";
    // Methodical and science figures that differ, the other way round on the second row.
    const struct
    {
        int Methodical, Science, Tutor;
    } figures[] = {{120, 45, 7}, {30, 210, 11}};
    QStringList keys;
    // Sorted by key like the query's ORDER BY id, so the joined strings agree whatever order the
    // tree shows the rows in.
    std::map<int, QString> expected;
    for (int i = 0; i < 2; ++i) {
        TcxTreeListNode *row = f->Budget->Root()->getItem(i);
        const int key = row->getValue(f->BudgetIDCol->ItemIndex()).toInt();
        // Generated rows carry a negative key and the total row 0, so a positive key means the row
        // came from the table.
        ASSERT_GT(key, 0) << "a stored row";
        keys << QString::number(key);
        row->setValue(f->methodCol->ItemIndex(), figures[i].Methodical);
        row->setValue(f->scienceCol->ItemIndex(), figures[i].Science);
        row->setValue(f->TutorCol->ItemIndex(), figures[i].Tutor);
        f->Budget->SetFocusedNode(row);
        // The edit handler receives the tree and the column but no row, so the row has to be
        // focused before the call.
        f->Budget->OnEdited()(f->Budget, f->TutorCol);
        // With key 5 the first row gives 5|120|45|7, the same shape concat_ws builds from id,
        // methodical, science and tutor.
        expected[key] = QStringLiteral("%1|%2|%3|%4").arg(key).arg(figures[i].Methodical).arg(figures[i].Science).arg(figures[i].Tutor);
    }
    QStringList ordered;
    for (const auto &[key, row] : expected)
        ordered << row;
    ASSERT_TRUE(f->BudgetChanged);
    f->SaveButton->click();
    QApplication::processEvents();
    EXPECT_TRUE(f->Accepted);
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('|', id, methodical, science, tutor), ',' ORDER BY id) "
                                    "FROM teacher_budget WHERE id IN (%1)")
                         .arg(keys.join(u','))),
              ordered.join(u','));
}

} // namespace
