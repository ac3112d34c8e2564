// The hours of the curricula by course year: the filters, the rows by course
// year and faculty with their groups, hours and undistributed hours, and the
// row recomputed after the monthly editor.
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpPlanHoursFormUnit.h"

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace planhourstest {
namespace {

// Curriculum 15891 of the demand of specialty 15881: course year 1 (terms 1
// and 2) with two disciplines, course year 2 with one; two groups of faculty
// 15871 in course 1 of school year 15861, none in course 2.
const char *const PlanHoursSQL = R"SQL(
INSERT INTO school_year (xp_key, name, begdate) VALUES (15861, '2024/2025', '2024-09-01'), (15862, '2023/2024', '2023-09-01');
INSERT INTO faculty (idfaculty, faculty) VALUES (15871, 'Факультет АСУ'), (15872, 'Факультет связи');
INSERT INTO militaryprofession (mpid, name) VALUES (15881, 'Применение АСУ');
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (15885, 15881, 'РУП АСУ');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, intensity_unit_hrs) VALUES (15891, 'УП АСУ 2024', 15885, NULL);
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (15891, 15801);
INSERT INTO groupname (gid, name, syid, f_militaryprofession, idfaculty) VALUES
  (15811, 'АСУ-11', 15801, 15881, 15871), (15812, 'АСУ-12', 15801, 15881, 15871);
INSERT INTO group_history (gid, school_year, year) VALUES (15811, 15861, 1), (15812, 15861, 1);
INSERT INTO educationyears (eyid, name, number) VALUES (15851, '1 курс', 1), (15852, '2 курс', 2);
INSERT INTO termslist (tlid, eyid, name, sorting, "number") VALUES
  (15841, 15851, '1 семестр', 1, '1'), (15842, 15851, '2 семестр', 2, '2'), (15843, 15852, '3 семестр', 3, '3');
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (15831, 15891, 701), (15832, 15891, 702);
INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type, cathedra) VALUES
  (15831, 15841, 15851, 72, 't', NULL), (15831, 15842, 15851, 2, 'i', NULL), (15832, 15841, 15851, 36, 't', NULL),
  (15832, 15841, 15851, 10, 't', 5), (15831, 15843, 15852, 40, 't', NULL);
-- Discipline 701: term 1 fully (72 in months 9 and 10), term 2 short by 12;
-- discipline 702 over by 4 in term 1.
INSERT INTO month_theme_plan (idcurriculum, cid, eyid, school_year, month, value) VALUES
  (15891, 701, 15851, 15861, 9, 40), (15891, 701, 15851, 15861, 10, 32), (15891, 701, 15851, 15861, 2, 60),
  (15891, 702, 15851, 15861, 11, 40);
)SQL";

// Gives each test a seeded database and a form whose filters are already filled, but whose grid
// has not been loaded yet.
class PlanHoursDb : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(PlanHoursSQL));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The form is created after the insert because InitFilters fills the year, faculty and
        // plan lists from those rows; a form prepared earlier would miss them.
        form = std::make_unique<TxpPlanHoursForm>();
        form->InitFilters();
    }
    void TearDown() override
    {
        // The form is destroyed while the module's set-up still stands, before the base class
        // takes it down.
        form.reset();
        ModuleTest::TearDown();
    }
    // Flattens the top level of the grid to one text per row: course year, faculty, curriculum,
    // number of groups, hours and undistributed hours. Columns are addressed through their
    // ItemIndex, so the texts do not depend on fixed column numbers. An empty faculty shows as two
    // adjoining bars.
    QStringList Rows() const
    {
        QStringList out;
        for (TcxTreeListNode *n = form->HoursGrid->GetFirstNode(); n; n = n->GetNextSibling())
            out << QStringList{n->getValue(form->KursCol->ItemIndex()).toString(), n->getValue(form->FacultyCol->ItemIndex()).toString(),
                               n->getValue(form->CurriculumCol->ItemIndex()).toString(),
                               n->getValue(form->GrpCntCol->ItemIndex()).toString(), n->getValue(form->HoursCol->ItemIndex()).toString(),
                               n->getValue(form->FreeHoursCol->ItemIndex()).toString()}
                       .join(u'|');
        return out;
    }
    std::unique_ptr<TxpPlanHoursForm> form;
};

// The plan list holds one entry ahead of the curricula, so one matching curriculum gives a count
// of 2. With the second faculty, which has no groups, that leading entry remains alone and the
// count is 1.
TEST_F(PlanHoursDb, TheFiltersStartOnTheLatestYearAndTheGridStaysEmpty)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Распределение часов по курсам"));
    EXPECT_EQ(GetSelectedKey(form->cbYear, 0), 15861);
    EXPECT_EQ(form->cbFaculty->itemText(0), QStringLiteral("Все"));
    ASSERT_EQ(form->cbPlan->count(), 2);
    EXPECT_EQ(form->cbPlan->itemText(1), QStringLiteral("УП АСУ 2024"));
    EXPECT_EQ(form->HoursGrid->GetFirstNode(), nullptr);
    EXPECT_FALSE(form->btnEditHours->isEnabled());
    // Another faculty has no groups on the curriculum.
    form->cbFaculty->setCurrentIndex(form->cbFaculty->findText(QStringLiteral("Факультет связи")));
    form->FillPlans();
    EXPECT_EQ(form->cbPlan->count(), 1);
}

// The 10-hour record of discipline 702 with a cathedra stays out of the total: 72 + 72 + 36 is
// 180, not 190. The curriculum has no intensity unit, and its 2 units of term 2 still count as 72
// hours, so 36 stands in for the missing value. Course 2 has no monthly plan, so its whole 40
// hours are undistributed.
TEST_F(PlanHoursDb, RowsByCourseYearAndFacultyWithTheUndistributedHours)
{
    form->RefreshButton->click();
    // Course 1: 72 + 2×36 + 36 hours; |72−72| + |72−60| + |36−40| = 16.
    // Course 2: no group studies it this year: an empty faculty and 0 groups.
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("1 курс|Факультет АСУ|УП АСУ 2024|2|180|16"),
                                   QStringLiteral("2 курс||УП АСУ 2024|0|40|40")}));
    EXPECT_TRUE(form->btnEditHours->isEnabled());
    // Once a faculty is chosen, the course 2 row drops out, since no group ties it to that
    // faculty.
    form->cbFaculty->setCurrentIndex(form->cbFaculty->findText(QStringLiteral("Факультет АСУ")));
    form->FillPlans();
    form->RefreshButtonClick();
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("1 курс|Факультет АСУ|УП АСУ 2024|2|180|16")});
}

// The editor is replaced by a callback, so the test decides what it writes and whether it reports
// a save.
TEST_F(PlanHoursDb, OnlyTheRowIsRecomputedAfterTheMonthlyEditorSaved)
{
    form->RefreshButtonClick();
    // The focused row supplies the course and faculty that the callback receives, so focus has to
    // be set before the button is clicked.
    form->HoursGrid->SetFocusedNode(form->HoursGrid->GetFirstNode());
    int opened = 0;
    bool saved = false;
    // The callback changes the database on both calls and differs only in its result. After false
    // the grid must still show the old 16 although the rows beneath have changed, which proves
    // that the result, not the data, triggers the recomputation. The updates set absolute values,
    // so running them twice does no harm.
    form->OpenMonthlyEditor = [&](qint32 Year, qint32 Plan, int Kurs, qint32 Faculty) {
        ++opened;
        EXPECT_EQ(Year, 15861);
        EXPECT_EQ(Plan, 15891);
        EXPECT_EQ(Kurs, 1);
        EXPECT_EQ(Faculty, 15871);
        // The editor's save: term 2 completed, 702 brought down to 36.
        xpDataModule()->ExecuteSQL(QStringLiteral("update month_theme_plan set value = 72 where cid = 701 and month = 2; "
                                                  "update month_theme_plan set value = 36 where cid = 702"));
        return saved;
    };
    form->btnEditHours->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Rows().first(), QStringLiteral("1 курс|Факультет АСУ|УП АСУ 2024|2|180|16")) << "cancelled: unchanged";
    saved = true;
    form->btnEditHours->click();
    // Now |72−72| + |72−72| + |36−36| gives 0, while the 180 planned hours stay, as the monthly
    // values do not enter them.
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("1 курс|Факультет АСУ|УП АСУ 2024|2|180|0"),
                                   QStringLiteral("2 курс||УП АСУ 2024|0|40|40")}));
}

class PlanHoursDemo : public xp::testing::DemoModuleTest
{
};

// Shortfall and excess both count as positive differences: 0 + |130−120| + |60−72| + 60 + 2.5 =
// 84.5. Were they netted, the 10 hours too many in tactics would hide part of what is missing
// elsewhere.
TEST_F(PlanHoursDemo, TheDemoPlansFirstCourseIsPartlyDistributedOverTheMonths)
{
    // History 72 of 72, tactics 130 of 120, philosophy 60 of 72, physical
    // training 0 of 60 and the practice 0 of 2.5.
    QString problem;
    // ProblemSQL returns an expression, not a statement, hence the "select " put before it. Its
    // arguments are SQL text, which is why the keys are passed as strings.
    xpDataModule()->GetStringFromSQL(problem, QStringLiteral("select ") +
                                                  TxpPlanHoursForm::ProblemSQL(QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("1")));
    // The decimal separator of the text may be a comma or a point; it is brought to a point before
    // the comparison.
    EXPECT_EQ(problem.replace(u',', u'.'), QStringLiteral("84.5"));
}

} // namespace
} // namespace planhourstest
