// The demo standard as a newcomer opens it: its task types and its
// qualification-requirement and staff figures.
#include "ModuleTest.h"

#include "CompetenceLayoutEditFormUnit.h"
#include "CompetenceLayoutLookFormUnit.h"
#include "FakeAccess.h"
#include "cxComboBox.h"
#include "xpLoadSetupFormUnit.h"
#include "xpHSDocumentsLookFormUnit.h"
#include "xpWorkPlanEditFormUnit.h"
#include "cxTreeList.h"
#include <QTreeWidget>
#include <QLabel>
#include "MaskEdit.h"
#include "ModuleContract.h"
#include "QStringPrintTo.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "xpEditFormUnit.h"
#include "xpFGOS_WPOEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <QListWidgetItem>
#include <QTabWidget>

// Opens the module's forms on the demo data and compares what they show with fixed figures, so a
// change in the demo rows or in the loading code fails here. The fixture registers the module and
// a fake access service before a test and takes both away after it. Forms made through
// CreateEditForm are kept in m_refs until TearDown, while those built directly end with the test
// body. The list forms are checked by running the SQL they produce.
void registerEducationalStandardsModule(xp::TModuleRegistry &Registry);

class StandardTabsDemo : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerEducationalStandardsModule(m_modules);
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The forms go first, while the registry and the access service they were made with are
        // still in place.
        m_refs.clear();
        // With a null receiver this delivers the pending deleteLater calls of all objects in this
        // thread; no event loop runs here that would do it later.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The service points at a member of this fixture, so it is unset before the fixture is
        // destroyed.
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        DemoModuleTest::TearDown();
    }
    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::vector<TxpEditFormRef> m_refs;
};

TEST_F(StandardTabsDemo, TheSpecialistStandardShowsItsTaskTypesBudgetAndShares)
{
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("edu_direction"), QStringLiteral("edu_direct_id"), nullptr,
                                        QStringLiteral("fgos"), 1);
    auto *f = qobject_cast<TxpFGOS_WPOEditForm *>(ref.get());
    ASSERT_TRUE(f);
    // The moved reference keeps the form alive to TearDown; f is only a plain pointer to it.
    m_refs.push_back(std::move(ref));
    ASSERT_TRUE(f->ShowIfUnlocked());
    ASSERT_TRUE(f->cxFGOS_WPOPageControl->isTabVisible(f->cxFGOS_WPOPageControl->indexOf(f->cxTabSheetTaskType)));
    QStringList ticked;
    // Ticked texts are gathered in list order, so the comparison below checks the order as well:
    // four of the six offered types.
    for (int i = 0; i < f->clbTaskTypes->count(); ++i)
        if (f->clbTaskTypes->item(i)->checkState() == Qt::Checked)
            ticked << f->clbTaskTypes->item(i)->text();
    EXPECT_EQ(f->clbTaskTypes->count(), 6);
    EXPECT_EQ(ticked, (QStringList{QStringLiteral("научно-исследовательская"), QStringLiteral("организационно-управленческая"),
                                   QStringLiteral("эксплуатационная"),
                                   QStringLiteral("боевое применение автоматизированных систем")}));
    EXPECT_EQ(f->edtKTNum->Text(), QStringLiteral("КТ-09.05.01"));
    EXPECT_EQ(f->edtOOPLoad->Text(), QStringLiteral("166"));
    // Both edits are joined to be checked at once: 30 in the first and 1 in the second give
    // "30|1".
    EXPECT_EQ(f->edtHoliDaysDiv->Text() + u'|' + f->edtHolidaysMod->Text(), QStringLiteral("30|1"));
    EXPECT_EQ(f->roOOPWorkHrs->Text(), QStringLiteral("10800"));
    EXPECT_EQ(f->ranked_pro_cxDBTextEdit->Text(), QStringLiteral("65"));
    // The demo figures agree with the period of study.
    EXPECT_TRUE(f->CheckDevelopmentTime());
}

TEST_F(StandardTabsDemo, ThePassportOfTheSpecialistProgrammeAndTheLoadNormsHaveRows)
{
    TCompetenceLayoutLookForm list;
    list.FillStudyYears();
    list.cbStudyYear->setCurrentIndex(list.cbStudyYear->findText(QStringLiteral("Набор 2026 года")));
    ASSERT_EQ(list.StudyYear(), 3);
    QString sql;
    list.GetSQL(sql);
    // The list's SQL becomes a subquery, so it must stay valid inside brackets. Its rows are
    // folded into one string: "2:50.0" means exactly one row, demand 2 at 50.0, and a second row
    // would add a comma and another pair.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat(q_demand_id, ':', \"Процент\"), ',') from (") + sql
                     + QStringLiteral(") t")),
              QStringLiteral("2:50.0"));
    TCompetenceLayoutEditForm passport;
    // Both ids are set before LoadLayout; they are the demand found by the list above and the year
    // it was filtered by.
    passport.QDemandId = 2;
    passport.StudyYearId = 3;
    passport.LoadLayout();
    // An assert and not an expect, because the next lines index both blocks.
    ASSERT_EQ(passport.Blocks.size(), 2u);
    EXPECT_EQ(passport.Blocks[0].TotalLabel->text(), QStringLiteral("0,70"));
    EXPECT_EQ(passport.Blocks[1].TotalLabel->text(), QStringLiteral("1,00"));
    TxpLoadSetupForm norms;
    norms.show();
    EXPECT_GE(norms.grdType2Level->GetRowsCount(), 3);
    EXPECT_EQ(scalar(QStringLiteral("select load from c_load_type_level where discipline_type = 1 and ideducationlevel = 1")),
              QStringLiteral("720"));
}

TEST_F(StandardTabsDemo, TheDocumentsAndTheGeneralisedDisciplinesHaveTheirRows)
{
    TxpHSDocumentsLookForm *list = CreateHSDocumentsLookForm(QStringLiteral("f_doc_hs"), QStringLiteral("f_doc_hs"), nullptr);
    std::unique_ptr<TxpHSDocumentsLookForm> own(list);
    QString sql;
    list->GetSQL(sql);
    // The order by inside string_agg fixes the order of the five documents, which SQL otherwise
    // leaves open.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat(f_doc_hs, ':', \"Статус\", ':', \"Срок действия\"), ',' order by "
                                    "f_doc_hs) from (")
                     + sql + QStringLiteral(") t")),
              QStringLiteral("1:Закрыт:12.04.2021,2:Действует:бессрочно,3:Действует:бессрочно,4:Действует:31.08.2027,"
                             "5:Действует:бессрочно"));
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("meta_course"), QStringLiteral("id"), nullptr, QString(), 2);
    auto *f = qobject_cast<TxpWorkPlanEditForm *>(ref.get());
    ASSERT_TRUE(f);
    m_refs.push_back(std::move(ref));
    ASSERT_TRUE(f->ShowIfUnlocked());
    int exams = 0;
    // Walking by GetNextSibling counts the nodes on the first node's level, without their
    // children.
    for (TcxTreeListNode *n = f->gdExams->GetFirstNode(); n; n = n->GetNextSibling())
        ++exams;
    EXPECT_EQ(exams, 3);
    EXPECT_GT(f->lvCourses->topLevelItemCount(), 0);
}
