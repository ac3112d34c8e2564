// The frame of the teaching-materials load: its cascade of check lists and
// the year restriction. Its build, as "Предварительный просмотр" of the
// report centre runs it, is the centre's case (MaterialsReportRun).
#include "FramePageTest.h"
#include "Report126Fixture.h"

#include "LayoutCheck.h"
#include "LookupChoice.h"
#include "StatementRecorder.h"
#include "rpt126frameunit.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QListWidget>
#include <QTest>

namespace {

const QString kCaption = QStringLiteral("Сведения по загрузке учебно-методических материалов");


// Keeps the order of the list, so comparisons with it check the sorting as well as the items.
QStringList texts(const QListWidget *List)
{
    QStringList list;
    for (int i = 0; i < List->count(); ++i)
        list << List->item(i)->text();
    return list;
}

// Counts fully checked items; a partially checked one would not count.
int checkedCount(const QListWidget *List)
{
    int n = 0;
    for (int i = 0; i < List->count(); ++i)
        n += List->item(i)->checkState() == Qt::Checked ? 1 : 0;
    return n;
}

// Checks the item as its user does: the item clicked, Space on it.
void check(QListWidget *List, const QString &Text)
{
    // An exact match with a single hit is required, so a repeated label fails here instead of
    // checking the wrong row. A failed ASSERT leaves this helper, not the case that called it.
    const QList<QListWidgetItem *> found = List->findItems(Text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << Text.toStdString();
    QListWidgetItem *item = found.first();
    // Space toggles, so an item that is already checked would be unchecked by it.
    ASSERT_NE(item->checkState(), Qt::Checked) << Text.toStdString();
    // The rectangle of an item scrolled out of view lies outside the viewport, and the click would
    // miss it.
    List->scrollToItem(item);
    // The click makes the item current, and the key then acts on the current item. Mouse events go
    // to the viewport, key events to the list itself.
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, List->visualItemRect(item).center());
    ASSERT_EQ(List->currentItem(), item) << Text.toStdString();
    QTest::keyClick(List, Qt::Key_Space);
    // The item pointer is used again after the key, so the frame must not refill the very list
    // that was checked.
    ASSERT_EQ(item->checkState(), Qt::Checked) << Text.toStdString();
}

class ReportFrame126Test : public xp::testing::FramePageTest
{
protected:
    // A static method hides the one of the base class, so the base's set-up has to be called by
    // name.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // Loaded once for the suite, so all cases here work on the same rows; a case that changed
        // them would affect those after it.
        LoadFixture(report126::kMaterialsFixtureSql);
    }
    TReportFrame126 *show() { return ShowFrame<TReportFrame126>(kCaption, 126); }
    // As the user takes a year: clicked in the opened list, or reached with
    // the arrows and taken with Return.
    enum class By { Mouse, Keys };
    static void chooseYear(TReportFrame126 *f, const QString &Text, By Way = By::Mouse)
    {
        if (Way == By::Mouse)
            xp::testing::clickInList(f->cbYear, Text);
        else
            xp::testing::chooseInList(f->cbYear, Text);
    }
};

TEST_F(ReportFrame126Test, InitFillsEveryListAndIsReady)
{
    TReportFrame126 *f = show();
    ASSERT_TRUE(f);
    // "Все" comes first, then the years with the newest on top. Its id is 0, which stands for no
    // restriction.
    EXPECT_EQ(ComboTexts(f->cbYear),
              (QStringList{QStringLiteral("Все"), QStringLiteral("2026/2027"), QStringLiteral("2025/2026")}));
    EXPECT_EQ(f->cbYear->currentIndex(), 0);
    EXPECT_EQ(f->SchoolYearId, 0);
    // By short name; history has no approved programme.
    EXPECT_EQ(texts(f->ListCathedras), (QStringList{QStringLiteral("Кафедра связи"), QStringLiteral("Кафедра тактики")}));
    // A preparation structure without a level counts as the first level.
    EXPECT_EQ(texts(f->listLevels), (QStringList{QStringLiteral("ВО"), QStringLiteral("СПО")}));
    // In spite of its prefix cbCurriculum is a list widget with check marks, like the lists around
    // it.
    EXPECT_EQ(texts(f->cbCurriculum), (QStringList{QStringLiteral("План ВО"), QStringLiteral("План СПО")}));
    EXPECT_EQ(texts(f->ListCourses), (QStringList{QStringLiteral("Связь"), QStringLiteral("Тактика")}));
    // With nothing checked there are no plans to show, although the lists before it are full.
    EXPECT_EQ(f->ListPlans->count(), 0);
    EXPECT_EQ(f->rbMode->checkedId(), 2);
    EXPECT_EQ(f->rbMode->checkedButton()->text(), QStringLiteral("Краткий по тем. планам"));
    EXPECT_TRUE(f->Ready);
    EXPECT_TRUE(printButton.isEnabled());
    // Readiness is taken away by hand and worked out anew: the frame counts as ready with no item
    // checked.
    f->SetReady(false);
    f->UpdateReadyState();
    EXPECT_TRUE(f->Ready);
    EXPECT_EQ(xp::testing::layoutOffences(page.get()), QStringList());
}

// Each check narrows the lists after it; the lists before it keep their
// items.
TEST_F(ReportFrame126Test, ChecksNarrowTheLaterLists)
{
    struct Case
    {
        const char *name;
        // The object name passed to findChild, so it must match the name of the widget in the
        // frame.
        QString list;
        QString item;
        // What the three later lists show after the check, the checked list itself included.
        QStringList curricula, courses, plans;
    };
    // The level "СПО" cuts the curricula to "План СПО" and the disciplines to "Связь", yet leaves
    // the plans empty: a level alone does not open that list. Checking "Тактика" changes the plans
    // and nothing before them.
    const QList<Case> cases{
        {"cathedra", QStringLiteral("ListCathedras"), QStringLiteral("Кафедра связи"),
         {QStringLiteral("План ВО"), QStringLiteral("План СПО")}, {QStringLiteral("Связь")},
         {QStringLiteral("ТП связь"), QStringLiteral("ТП связь СПО")}},
        {"level", QStringLiteral("listLevels"), QStringLiteral("СПО"), {QStringLiteral("План СПО")},
         {QStringLiteral("Связь")}, {}},
        {"curriculum", QStringLiteral("cbCurriculum"), QStringLiteral("План ВО"),
         {QStringLiteral("План ВО"), QStringLiteral("План СПО")}, {QStringLiteral("Связь"), QStringLiteral("Тактика")},
         {QStringLiteral("ТП связь"), QStringLiteral("ТП тактика")}},
        {"course", QStringLiteral("ListCourses"), QStringLiteral("Тактика"),
         {QStringLiteral("План ВО"), QStringLiteral("План СПО")}, {QStringLiteral("Связь"), QStringLiteral("Тактика")},
         {QStringLiteral("ТП тактика")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A frame anew for each case.
        ReportSystem().FreeFrame();
        // The frame freed above took its widgets with it, so the pointer is fetched again in each
        // round.
        TReportFrame126 *f = show();
        ASSERT_TRUE(f);
        auto *list = f->findChild<QListWidget *>(c.list);
        ASSERT_TRUE(list);
        check(list, c.item);
        EXPECT_EQ(texts(f->cbCurriculum), c.curricula);
        EXPECT_EQ(texts(f->ListCourses), c.courses);
        EXPECT_EQ(texts(f->ListPlans), c.plans);
    }
}

TEST_F(ReportFrame126Test, ACathedraCheckDropsTheLaterChecks)
{
    TReportFrame126 *f = show();
    ASSERT_TRUE(f);
    // The checks run down the cascade, since a check refills the lists after it; the cathedra, the
    // first list, comes last.
    check(f->cbCurriculum, QStringLiteral("План ВО"));
    check(f->ListCourses, QStringLiteral("Тактика"));
    check(f->ListPlans, QStringLiteral("ТП тактика"));
    EXPECT_EQ(f->CurriculumIds, QList<int>{1});
    EXPECT_EQ(f->CourseIds, QList<int>{1});
    check(f->ListCathedras, QStringLiteral("Кафедра тактики"));
    EXPECT_EQ(f->CathedraIds, QList<int>{1});
    // All three items checked before are still on offer after the refill, so their marks are lost
    // through the reset and not because the items went away.
    EXPECT_EQ(texts(f->cbCurriculum), QStringList{QStringLiteral("План ВО")});
    EXPECT_EQ(texts(f->ListCourses), QStringList{QStringLiteral("Тактика")});
    EXPECT_EQ(texts(f->ListPlans), QStringList{QStringLiteral("ТП тактика")});
    // Counts cannot be negative, so a sum of 0 means that none of the three lists has a mark.
    EXPECT_EQ(checkedCount(f->cbCurriculum) + checkedCount(f->ListCourses) + checkedCount(f->ListPlans), 0);
    // The id lists must be emptied along with the marks, or the frame would hold a choice that its
    // lists no longer show.
    EXPECT_TRUE(f->CurriculumIds.isEmpty());
    EXPECT_TRUE(f->CourseIds.isEmpty());
    EXPECT_TRUE(f->PlanIds.isEmpty());
}

TEST_F(ReportFrame126Test, TheYearRestrictsCurriculaAndPlansUntilAllIsChosen)
{
    TReportFrame126 *f = show();
    ASSERT_TRUE(f);
    // A discipline is checked first because the plan list is empty without it and the year would
    // have nothing to narrow.
    check(f->ListCourses, QStringLiteral("Связь"));
    EXPECT_EQ(texts(f->ListPlans), (QStringList{QStringLiteral("ТП связь"), QStringLiteral("ТП связь СПО")}));
    chooseYear(f, QStringLiteral("2025/2026"));
    // The id comes from the data and not from the position: "2025/2026" stands at index 2 of the
    // box but has id 1.
    EXPECT_EQ(f->SchoolYearId, 1);
    EXPECT_EQ(texts(f->cbCurriculum), QStringList{QStringLiteral("План СПО")});
    EXPECT_EQ(texts(f->ListPlans), QStringList{QStringLiteral("ТП связь СПО")});
    // The discipline list keeps its items and marks.
    EXPECT_EQ(texts(f->ListCourses), (QStringList{QStringLiteral("Связь"), QStringLiteral("Тактика")}));
    // Unlike a cathedra check, a change of year leaves the mark on the discipline.
    EXPECT_EQ(checkedCount(f->ListCourses), 1);
    chooseYear(f, QStringLiteral("2026/2027"), By::Keys);
    EXPECT_EQ(f->SchoolYearId, 2);
    EXPECT_EQ(texts(f->cbCurriculum), QStringList{QStringLiteral("План ВО")});
    // "Все" takes the year join out again; closing the list without a new
    // choice refills all the same.
    chooseYear(f, QStringLiteral("Все"));
    EXPECT_EQ(f->SchoolYearId, 0);
    // Created after "Все" was chosen, so the statements of that refill stay out and what it holds
    // comes from reopening the list.
    xp::testing::StatementRecorder recorder;
    QTest::keyClick(f->cbYear, Qt::Key_F4);
    ASSERT_TRUE(f->cbYear->view()->isVisible());
    // Down moves the highlight in the open list and Escape closes it without taking the new item.
    QTest::keyClick(f->cbYear->view(), Qt::Key_Down);
    QTest::keyClick(f->cbYear->view(), Qt::Key_Escape);
    EXPECT_EQ(f->cbYear->currentText(), QStringLiteral("Все"));
    EXPECT_EQ(f->SchoolYearId, 0);
    // The two refills are picked out by pieces of their SQL, table alias included, so renaming an
    // alias in those queries changes the count below.
    QStringList queries;
    for (const QString &text : recorder.texts())
        if (text.contains(QStringLiteral("from curriculum clm")) || text.contains(QStringLiteral("course_tema_plan pln")))
            queries << text;
    // One refill of the curricula and one of the plans.
    ASSERT_EQ(queries.size(), 2);
    for (const QString &text : queries)
        EXPECT_FALSE(text.contains(QStringLiteral("group_history"))) << text.toStdString();
    EXPECT_EQ(texts(f->cbCurriculum), (QStringList{QStringLiteral("План ВО"), QStringLiteral("План СПО")}));
    EXPECT_EQ(texts(f->ListPlans), (QStringList{QStringLiteral("ТП связь"), QStringLiteral("ТП связь СПО")}));
}

} // namespace
