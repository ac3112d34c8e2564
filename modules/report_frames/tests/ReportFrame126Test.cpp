// The frame of the teaching-materials load: its cascade of check lists, the
// year restriction, the call of the build and what the server function
// leaves for the template in each form.
#include "FramePageTest.h"
#include "Report126Fixture.h"

#include "LayoutCheck.h"
#include "LookupChoice.h"
#include "StatementRecorder.h"
#include "rpt126frameunit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QListWidget>
#include <QTest>

namespace {

const QString kCaption = QStringLiteral("Сведения по загрузке учебно-методических материалов");


QStringList texts(const QListWidget *List)
{
    QStringList list;
    for (int i = 0; i < List->count(); ++i)
        list << List->item(i)->text();
    return list;
}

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
    const QList<QListWidgetItem *> found = List->findItems(Text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << Text.toStdString();
    QListWidgetItem *item = found.first();
    ASSERT_NE(item->checkState(), Qt::Checked) << Text.toStdString();
    List->scrollToItem(item);
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, List->visualItemRect(item).center());
    ASSERT_EQ(List->currentItem(), item) << Text.toStdString();
    QTest::keyClick(List, Qt::Key_Space);
    ASSERT_EQ(item->checkState(), Qt::Checked) << Text.toStdString();
}

class ReportFrame126Test : public xp::testing::FramePageTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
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
    // The build's call and the rows it leaves, "|"-joined per row.
    QStringList build(TReportFrame126 *f, QString &Call, QVariant &Mode)
    {
        xp::testing::StatementRecorder recorder;
        TxpMemParamManager v;
        f->BuildReport(126, v, &indicator);
        for (const QString &text : recorder.texts())
            if (text.contains(QStringLiteral("xp_fill_report_126_2")))
                Call = text;
        Mode = v.GetParam(QStringLiteral("mode"));
        QString rows;
        dm().GetStringFromSQL(rows, QStringLiteral("SELECT string_agg(concat_ws('|', rn, cathedra_name, "
                                                   "coalesce(curriculum_name, '-'), coalesce(course_name, '-'), "
                                                   "coalesce(plan_name, '-'), coalesce(lesson_name, '-'), plans, "
                                                   "lessons, with_books, with_methods, coalesce(kit_links::text, "
                                                   "'-')), ';' ORDER BY rn) FROM tmp_report_126"));
        return rows.isEmpty() ? QStringList() : rows.split(u';');
    }
};

TEST_F(ReportFrame126Test, InitFillsEveryListAndIsReady)
{
    TReportFrame126 *f = show();
    ASSERT_TRUE(f);
    EXPECT_EQ(ComboTexts(f->cbYear),
              (QStringList{QStringLiteral("Все"), QStringLiteral("2026/2027"), QStringLiteral("2025/2026")}));
    EXPECT_EQ(f->cbYear->currentIndex(), 0);
    EXPECT_EQ(f->SchoolYearId, 0);
    // By short name; history has no approved programme.
    EXPECT_EQ(texts(f->ListCathedras), (QStringList{QStringLiteral("Кафедра связи"), QStringLiteral("Кафедра тактики")}));
    // A preparation structure without a level counts as the first level.
    EXPECT_EQ(texts(f->listLevels), (QStringList{QStringLiteral("ВО"), QStringLiteral("СПО")}));
    EXPECT_EQ(texts(f->cbCurriculum), (QStringList{QStringLiteral("План ВО"), QStringLiteral("План СПО")}));
    EXPECT_EQ(texts(f->ListCourses), (QStringList{QStringLiteral("Связь"), QStringLiteral("Тактика")}));
    EXPECT_EQ(f->ListPlans->count(), 0);
    EXPECT_EQ(f->rbMode->checkedId(), 2);
    EXPECT_EQ(f->rbMode->checkedButton()->text(), QStringLiteral("Краткий по тем. планам"));
    EXPECT_TRUE(f->Ready);
    EXPECT_TRUE(printButton.isEnabled());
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
        QString list;
        QString item;
        QStringList curricula, courses, plans;
    };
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
    check(f->cbCurriculum, QStringLiteral("План ВО"));
    check(f->ListCourses, QStringLiteral("Тактика"));
    check(f->ListPlans, QStringLiteral("ТП тактика"));
    EXPECT_EQ(f->CurriculumIds, QList<int>{1});
    EXPECT_EQ(f->CourseIds, QList<int>{1});
    check(f->ListCathedras, QStringLiteral("Кафедра тактики"));
    EXPECT_EQ(f->CathedraIds, QList<int>{1});
    EXPECT_EQ(texts(f->cbCurriculum), QStringList{QStringLiteral("План ВО")});
    EXPECT_EQ(texts(f->ListCourses), QStringList{QStringLiteral("Тактика")});
    EXPECT_EQ(texts(f->ListPlans), QStringList{QStringLiteral("ТП тактика")});
    EXPECT_EQ(checkedCount(f->cbCurriculum) + checkedCount(f->ListCourses) + checkedCount(f->ListPlans), 0);
    EXPECT_TRUE(f->CurriculumIds.isEmpty());
    EXPECT_TRUE(f->CourseIds.isEmpty());
    EXPECT_TRUE(f->PlanIds.isEmpty());
}

TEST_F(ReportFrame126Test, TheYearRestrictsCurriculaAndPlansUntilAllIsChosen)
{
    TReportFrame126 *f = show();
    ASSERT_TRUE(f);
    check(f->ListCourses, QStringLiteral("Связь"));
    EXPECT_EQ(texts(f->ListPlans), (QStringList{QStringLiteral("ТП связь"), QStringLiteral("ТП связь СПО")}));
    chooseYear(f, QStringLiteral("2025/2026"));
    EXPECT_EQ(f->SchoolYearId, 1);
    EXPECT_EQ(texts(f->cbCurriculum), QStringList{QStringLiteral("План СПО")});
    EXPECT_EQ(texts(f->ListPlans), QStringList{QStringLiteral("ТП связь СПО")});
    // The discipline list keeps its items and marks.
    EXPECT_EQ(texts(f->ListCourses), (QStringList{QStringLiteral("Связь"), QStringLiteral("Тактика")}));
    EXPECT_EQ(checkedCount(f->ListCourses), 1);
    chooseYear(f, QStringLiteral("2026/2027"), By::Keys);
    EXPECT_EQ(f->SchoolYearId, 2);
    EXPECT_EQ(texts(f->cbCurriculum), QStringList{QStringLiteral("План ВО")});
    // "Все" takes the year join out again; closing the list without a new
    // choice refills all the same.
    chooseYear(f, QStringLiteral("Все"));
    EXPECT_EQ(f->SchoolYearId, 0);
    xp::testing::StatementRecorder recorder;
    QTest::keyClick(f->cbYear, Qt::Key_F4);
    ASSERT_TRUE(f->cbYear->view()->isVisible());
    QTest::keyClick(f->cbYear->view(), Qt::Key_Down);
    QTest::keyClick(f->cbYear->view(), Qt::Key_Escape);
    EXPECT_EQ(f->cbYear->currentText(), QStringLiteral("Все"));
    EXPECT_EQ(f->SchoolYearId, 0);
    QStringList queries;
    for (const QString &text : recorder.texts())
        if (text.contains(QStringLiteral("from curriculum clm")) || text.contains(QStringLiteral("course_tema_plan pln")))
            queries << text;
    ASSERT_EQ(queries.size(), 2);
    for (const QString &text : queries)
        EXPECT_FALSE(text.contains(QStringLiteral("group_history"))) << text.toStdString();
    EXPECT_EQ(texts(f->cbCurriculum), (QStringList{QStringLiteral("План ВО"), QStringLiteral("План СПО")}));
    EXPECT_EQ(texts(f->ListPlans), (QStringList{QStringLiteral("ТП связь"), QStringLiteral("ТП связь СПО")}));
}

TEST_F(ReportFrame126Test, BuildWithNothingChosenInEachForm)
{
    TReportFrame126 *f = show();
    ASSERT_TRUE(f);
    QString call;
    QVariant mode;
    EXPECT_EQ(build(f, call, mode),
              (QStringList{QStringLiteral("1|Кафедра связи|План ВО|Связь|ТП связь|-|1|1|0|1|0"),
                           QStringLiteral("2|Кафедра связи|План СПО|Связь|ТП связь СПО|-|1|0|0|0|0"),
                           QStringLiteral("3|Кафедра тактики|План ВО|Тактика|ТП тактика|-|1|2|1|1|2")}));
    EXPECT_EQ(call, QStringLiteral("SELECT xp_fill_report_126_2(NULL::integer[],NULL::integer[],NULL::integer[], "
                                   "0,NULL::integer[],NULL::integer[], 2);"));
    EXPECT_EQ(mode, QVariant(2));

    f->rbMode->button(1)->setChecked(true);
    EXPECT_EQ(build(f, call, mode), (QStringList{QStringLiteral("1|Кафедра связи|-|-|-|-|2|1|0|1|0"),
                                                 QStringLiteral("2|Кафедра тактики|-|-|-|-|1|2|1|1|2")}));
    EXPECT_EQ(mode, QVariant(1));

    f->rbMode->button(0)->setChecked(true);
    EXPECT_EQ(build(f, call, mode),
              (QStringList{QStringLiteral("1|Кафедра связи|План ВО|Связь|ТП связь|1.1 Радиосвязь|1|1|0|1|-"),
                           QStringLiteral("2|Кафедра связи|План СПО|Связь|ТП связь СПО|-|1|0|0|0|-"),
                           QStringLiteral("3|Кафедра тактики|План ВО|Тактика|ТП тактика|1.1 Наступательный бой|1|1|1|1|-"),
                           QStringLiteral("4|Кафедра тактики|План ВО|Тактика|ТП тактика|1.2 Оборонительный бой|1|1|0|0|-")}));
    EXPECT_EQ(call.right(4), QStringLiteral(" 0);"));
    EXPECT_EQ(mode, QVariant(0));
}

// The level of a curriculum comes from its standard's program_level, the one
// the standards' form stores: a level alone chooses its curricula's plans.
TEST_F(ReportFrame126Test, ALevelAloneBuildsItsCurriculaOnly)
{
    TReportFrame126 *f = show();
    ASSERT_TRUE(f);
    check(f->listLevels, QStringLiteral("СПО"));
    QString call;
    QVariant mode;
    EXPECT_EQ(build(f, call, mode), QStringList{QStringLiteral("1|Кафедра связи|План СПО|Связь|ТП связь СПО|-|1|0|0|0|0")});
    EXPECT_TRUE(call.startsWith(QStringLiteral("SELECT xp_fill_report_126_2(ARRAY[2]::integer[],"))) << call.toStdString();
}

} // namespace
