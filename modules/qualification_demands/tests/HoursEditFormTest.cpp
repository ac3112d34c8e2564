// The monthly distribution of a curriculum's hours: the half cells, the
// control marks and groups, the reserve per month, the editing rules, the
// styles and the save of changed rows; opened from the hours by course year.
#include "Exception.h"
#include "HoursEditFormUnit.h"
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "xpPlanHoursFormUnit.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace hourseditformtest {
namespace {

// Curriculum 15991 (no hours per credit unit) for course 1 of school year
// 15961: history 72 h in term 1 (42 in September), tactics 36 h in term 1
// (all in October) and 40 in term 2 (50 in February), physical training 2
// credit units in term 2 (0 h here) with 5 h stored in March. Two groups of
// faculty 15971, one of 15972. Days of 4 teaching hours; the autumn term
// with November excluded by an approved calendar, December's range of
// process 2 and October's unapproved calendar not.
const char *const HoursEditSQL = R"SQL(
INSERT INTO school_year (xp_key, name, begdate) VALUES (15961, '2024/2025', '2024-09-01');
INSERT INTO faculty (idfaculty, faculty) VALUES (15971, 'Факультет АСУ'), (15972, 'Факультет связи');
INSERT INTO militaryprofession (mpid, name) VALUES (15981, 'Применение АСУ');
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (15985, 15981, 'РУП АСУ');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, intensity_unit_hrs) VALUES (15991, 'УП АСУ 2024', 15985, NULL);
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (15991, 15901);
-- АСУ-12 is a main group stored with a NULL owner, as the data exchange writes it.
INSERT INTO groupname (gid, name, syid, f_militaryprofession, idfaculty, owner_gid) VALUES
  (15911, 'АСУ-12', 15901, 15981, 15971, NULL), (15912, 'АСУ-11', 15901, 15981, 15971, 0), (15913, 'СВ-11', 15901, 15981, 15972, 0);
INSERT INTO group_history (gid, school_year, year, name) VALUES
  (15911, 15961, 1, 'АСУ-12'), (15912, 15961, 1, 'АСУ-11'), (15913, 15961, 1, 'СВ-11');
INSERT INTO educationyears (eyid, name, number) VALUES (15951, '1 курс', 1);
INSERT INTO termslist (tlid, eyid, name, sorting, "number") VALUES (15941, 15951, '1 семестр', 1, '1'), (15942, 15951, '2 семестр', 2, '2');
INSERT INTO courses (cid, title) VALUES (15921, 'История'), (15922, 'Тактика'), (15923, 'Физическая подготовка');
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, fin_exam, fin_test, fin_test_with_grade) VALUES
  (15931, 15991, 15921, '{15941}', NULL, NULL), (15932, 15991, 15922, NULL, '{15942}', '{15941}'),
  (15933, 15991, 15923, NULL, NULL, NULL);
INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type, cathedra) VALUES
  (15931, 15941, 15951, 72, 't', NULL), (15932, 15941, 15951, 36, 't', NULL), (15932, 15942, 15951, 40, 't', NULL),
  (15932, 15942, 15951, 20, 't', 7), (15933, 15942, 15951, 2, 'i', NULL);
INSERT INTO month_theme_plan (idcurriculum, cid, eyid, school_year, month, value) VALUES
  (15991, 15921, 15951, 15961, 9, 42), (15991, 15922, 15951, 15961, 10, 36), (15991, 15922, 15951, 15961, 2, 50),
  (15991, 15923, 15951, 15961, 3, 5);
INSERT INTO periods (lid, s_year_id, starttime, stoptime, status) VALUES
  (15901, 15961, 540, 630, 1), (15902, 15961, 640, 730, 1), (15903, 15961, 740, 830, 0);
INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES
  (15901, 'Осенний', 15961, '01.09.2024', '31.12.2024'), (15902, 'Весенний', 15961, '01.02.2025', '30.06.2025');
INSERT INTO schedule_calendar (id_si, term_id, status) VALUES (15901, 15901, 1), (15902, 15901, 0);
INSERT INTO schedule_calendar_dates (id_si, gid, date_from, date_to, process_id) VALUES
  (15901, 15911, '2024-11-01', '2024-11-30', 3), (15901, 15911, '2024-12-01', '2024-12-31', 2),
  (15902, 15911, '2024-10-01', '2024-10-31', 3);
)SQL";

// Holds one editor loaded for course 1, curriculum 15991 and faculty 15971. The window is not
// shown; the helpers call the grid's event handlers directly, in place of a user's clicks and
// typing.
class HoursEditDb : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(HoursEditSQL));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // LoadData works from these four values, so they are set before it. The form is built
        // after the test data are in, because it reads them at once.
        form = std::make_unique<THoursEditForm>();
        form->SchoolYear = 15961;
        form->Kurs = 1;
        form->Curriculum = 15991;
        form->Faculty = 15971;
        form->LoadData();
    }
    void TearDown() override
    {
        // The form goes before the base class takes down what was set up ahead of it, the reverse
        // of SetUp.
        form.reset();
        ModuleTest::TearDown();
    }
    // Finds a top-level row by its discipline title. A missing title is recorded as a failure and
    // the first row is returned, so the test can go on to its other checks without a null node.
    TcxTreeListNode *Row(const QString &Title) const
    {
        for (TcxTreeListNode *n = form->HoursGrid->GetFirstNode(); n; n = n->GetNextSibling())
            if (n->getValue(form->CourseCol->ItemIndex()).toString() == Title)
                return n;
        ADD_FAILURE() << "no row " << Title.toStdString();
        return form->HoursGrid->GetFirstNode();
    }
    // Takes the calendar month, 1 to 12, while the array counts from 0: October is Month(10), or
    // MonthCols[9] where the array is used directly.
    TcxTreeListColumn *Month(int M) const { return form->MonthCols[size_t(M - 1)]; }
    QString Cell(TcxTreeListNode *N, TcxTreeListColumn *C) const { return N->getValue(C->ItemIndex()).toString(); }
    // The user types a value into a month cell of a row.
    void Type(TcxTreeListNode *N, int M, const QVariant &Value)
    {
        // The handlers are not told the row: one gets a null sender, the other just the grid and
        // column. Focus must therefore be on the edited cell before either is called.
        form->HoursGrid->SetFocusedNode(N);
        form->HoursGrid->SetFocusedColumn(Month(M));
        Month(M)->Properties()->OnEditValueChanged()(nullptr);
        N->setValue(Month(M)->ItemIndex(), Value);
        // Comes after the new value is in the node, since the half cell and the reserve are worked
        // out again from the values in the grid.
        form->HoursGrid->OnEdited()(form->HoursGrid, Month(M));
    }
    bool MayEdit(TcxTreeListNode *N, int M)
    {
        form->HoursGrid->SetFocusedNode(N);
        // Starts as permitted, so a false result can come only from the handler's refusal.
        bool allow = true;
        form->HoursGrid->OnEditing()(form->HoursGrid, Month(M), allow);
        return allow;
    }
    QString StyleOf(TcxTreeListNode *N, TcxTreeListColumn *C)
    {
        // Stays null when the handler chooses no style, which the tests read as "default".
        TcxStyle *style = nullptr;
        form->HoursGrid->Styles()->OnGetContentStyle()(form->HoursGrid, C, N, style);
        return style ? style->Name() : QStringLiteral("default");
    }
    // Lists the whole curriculum as "discipline:month=value", so a row too many or too few shows
    // as well as a wrong value.
    QString Stored() { return scalar(QStringLiteral("select string_agg(cid || ':' || month || '=' || value, ' ' order by cid, month) "
                                                    "from month_theme_plan where idcurriculum = 15991")); }
    std::unique_ptr<THoursEditForm> form;
};

TEST_F(HoursEditDb, LoadsTheHalvesMonthsMarksAndGroups)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Распределение часов по месяцам"));
    // Found from the course number: course 1 is the education year whose number is 1.
    EXPECT_EQ(form->EducationYear, 15951);
    // Sorted by name, not by key, as АСУ-11 has the higher key. The group with a NULL owner counts
    // as a main group, and СВ-11 is left out because it belongs to the other faculty.
    EXPECT_EQ(form->lblGroup->text(), QStringLiteral("Группы: АСУ-11, АСУ-12"));
    TcxTreeListNode *history = Row(QStringLiteral("История"));
    TcxTreeListNode *tactics = Row(QStringLiteral("Тактика"));
    TcxTreeListNode *pt = Row(QStringLiteral("Физическая подготовка"));
    EXPECT_EQ(form->HoursGrid->GetLastNode(), form->ReserveNode);
    EXPECT_EQ(Cell(form->ReserveNode, form->CourseCol), QStringLiteral("РЕЗЕРВ"));
    EXPECT_EQ(Cell(form->ReserveNode, form->OIDCol), QStringLiteral("-1"));
    const struct
    {
        TcxTreeListNode *Node;
        // After loading, a half cell reads "planned (left)", and the bracket is dropped when
        // nothing is left. History has 72 − 42 = 30 left and tactics 36 − 36 = 0 in the first
        // half; in the second, tactics has 40 − 50 = −10. The last three columns show term
        // numbers, looked up from the term keys stored with the curriculum line.
        QString Number, First, Second, Exam, Test, Graded;
    } rows[] = {
        {history, QStringLiteral("1"), QStringLiteral("72 (30)"), QString(), QStringLiteral("1"), QString(), QString()},
        // The cathedra's 20 h of term 2 are not the discipline's.
        {tactics, QStringLiteral("2"), QStringLiteral("36"), QStringLiteral("40 (-10)"), QString(), QStringLiteral("2"),
         QStringLiteral("1")},
        // Credit units with no hours per unit count nothing.
        {pt, QStringLiteral("3"), QString(), QStringLiteral("0 (-5)"), QString(), QString(), QString()},
    };
    for (const auto &r : rows) {
        const QString title = Cell(r.Node, form->CourseCol);
        EXPECT_EQ(Cell(r.Node, form->NumberCol), r.Number) << title.toStdString();
        EXPECT_EQ(Cell(r.Node, form->ColumnForBand1), r.First) << title.toStdString();
        EXPECT_EQ(Cell(r.Node, form->ColumnForBand3), r.Second) << title.toStdString();
        EXPECT_EQ(Cell(r.Node, form->ExamCol), r.Exam) << title.toStdString();
        EXPECT_EQ(Cell(r.Node, form->ZachetCol), r.Test) << title.toStdString();
        EXPECT_EQ(Cell(r.Node, form->ZachetGradeCol), r.Graded) << title.toStdString();
    }
    EXPECT_EQ(Cell(history, Month(9)), QStringLiteral("42"));
    EXPECT_EQ(Cell(tactics, Month(2)), QStringLiteral("50"));
    EXPECT_EQ(Cell(pt, Month(3)), QStringLiteral("5"));
    EXPECT_EQ(Month(8)->Caption()->Text(), QStringLiteral("Август"));
    EXPECT_EQ(Month(7)->Caption()->Text(), QStringLiteral("Июль"));
    EXPECT_EQ(Month(1)->Properties()->MaxLength(), 3);
    // Styles of the half cells: short, complete, over, nothing planned.
    EXPECT_EQ(StyleOf(history, form->ColumnForBand1), QStringLiteral("default"));
    EXPECT_EQ(StyleOf(tactics, form->ColumnForBand1), QStringLiteral("StyleComplete"));
    EXPECT_EQ(StyleOf(tactics, form->ColumnForBand3), QStringLiteral("StyleError"));
    // A half with no plan at all is an empty cell in the header style. This differs from a plan of
    // 0, which is shown as a number.
    EXPECT_EQ(StyleOf(history, form->ColumnForBand3), QStringLiteral("StyleHeader"));
    EXPECT_EQ(StyleOf(history, Month(9)), QStringLiteral("default"));
}

TEST_F(HoursEditDb, TheReserveIsTheMonthsFreeHoursLessTheDistributedOnes)
{
    // The two periods with status 1 make up the four hours; the third has status 0 and adds
    // nothing.
    EXPECT_EQ(form->DayHours, 4);
    // September 2024: 25 days without Sundays; October 27 (its calendar is
    // not approved); November excluded whole; December 26 (process 2 does
    // not exclude); August outside the terms.
    const struct
    {
        int Month;
        QString Reserve;
    } months[] = {{9, QStringLiteral("58")}, {10, QStringLiteral("72")}, {11, QString()}, {12, QStringLiteral("104")},
                  {8, QString()},           {2, QStringLiteral("46")},  {3, QStringLiteral("99")}};
    // Each value is days × 4 less the hours of all disciplines in that month: September 100 − 42 =
    // 58, October 108 − 36 = 72. February 2025 has 24 days without Sundays, 96 − 50 = 46, and
    // March has 26, 104 − 5 = 99. A month with neither free nor distributed hours stays empty and
    // does not show 0.
    for (const auto &m : months)
        EXPECT_EQ(Cell(form->ReserveNode, Month(m.Month)), m.Reserve) << m.Month;
    EXPECT_EQ(StyleOf(form->ReserveNode, Month(11)), QStringLiteral("StyleHeader"));
    EXPECT_EQ(StyleOf(form->ReserveNode, Month(9)), QStringLiteral("StyleHeader"));
    EXPECT_EQ(StyleOf(form->ReserveNode, form->CourseCol), QStringLiteral("StyleHeader"));

    TcxTreeListNode *history = Row(QStringLiteral("История"));
    // November has no free hours, so whatever is put there becomes a negative reserve at once.
    Type(history, 11, 10);
    EXPECT_EQ(Cell(form->ReserveNode, Month(11)), QStringLiteral("-10"));
    EXPECT_EQ(StyleOf(form->ReserveNode, Month(11)), QStringLiteral("StyleError"));
    // Keeping 42 distributed shows the edited form of the half cell.
    Type(history, 9, 42);
    // After an edit the cell starts with the distributed hours, not the planned ones, and has no
    // space before the bracket: 42 + 10 = 52, and 72 − 52 = 20 are left.
    EXPECT_EQ(Cell(history, form->ColumnForBand1), QStringLiteral("52(20)"));
    // An empty value clears the month. The reserve must return to an empty cell too, not to 0.
    Type(history, 11, QVariant());
    EXPECT_EQ(Cell(history, form->ColumnForBand1), QStringLiteral("42(30)"));
    EXPECT_EQ(Cell(form->ReserveNode, Month(11)), QString());
    // 42 + 30 = 72 meets the plan exactly, so the bracket disappears and the style turns to
    // complete.
    Type(history, 10, 30);
    EXPECT_EQ(Cell(history, form->ColumnForBand1), QStringLiteral("72"));
    EXPECT_EQ(StyleOf(history, form->ColumnForBand1), QStringLiteral("StyleComplete"));
    // Breaks both limits at once: October gets 108 − 36 − 102 = −30, and the half holds 42 + 102 =
    // 144 of 72 planned hours.
    Type(history, 10, 102);
    EXPECT_EQ(Cell(form->ReserveNode, Month(10)), QStringLiteral("-30"));
    EXPECT_EQ(StyleOf(history, form->ColumnForBand1), QStringLiteral("StyleError"));
    // Uses up October exactly, 108 − 36 − 72 = 0. Here the 0 is written out and styled as
    // complete, unlike the empty cell of a month without teaching days.
    Type(history, 10, 72);
    EXPECT_EQ(Cell(form->ReserveNode, Month(10)), QStringLiteral("0"));
    EXPECT_EQ(StyleOf(form->ReserveNode, Month(10)), QStringLiteral("StyleComplete"));
    Type(history, 10, QVariant());
    Type(history, 9, QVariant());
    // With nothing distributed the leading number is dropped and the bracket alone holds the full
    // plan.
    EXPECT_EQ(Cell(history, form->ColumnForBand1), QStringLiteral("(72)"));
}

TEST_F(HoursEditDb, MonthsOfAHalfWithoutPlannedHoursTakeNoNewValues)
{
    TcxTreeListNode *history = Row(QStringLiteral("История"));
    TcxTreeListNode *pt = Row(QStringLiteral("Физическая подготовка"));
    const struct
    {
        TcxTreeListNode *Node;
        int Month;
        bool Allowed;
    } cases[] = {{history, 8, true},  {history, 9, true}, {history, 1, false}, {pt, 2, false},
                 {pt, 3, true},       {pt, 9, false},     {form->ReserveNode, 9, false}};
    // History is planned in the first half only. January is refused along with it, so the second
    // half starts in January, not in February. Physical training has a plan of 0 h, which opens no
    // month of its half, yet March stays editable because it already holds 5 h that may need
    // correcting. The reserve row is calculated and takes no input.
    for (const auto &c : cases)
        EXPECT_EQ(MayEdit(c.Node, c.Month), c.Allowed) << Cell(c.Node, form->CourseCol).toStdString() << " " << c.Month;
    form->HoursGrid->SetFocusedNode(history);
    bool allow = true;
    // The half cells are results, so they refuse input even in a row whose months accept it.
    form->HoursGrid->OnEditing()(form->HoursGrid, form->ColumnForBand1, allow);
    EXPECT_FALSE(allow);
}

TEST_F(HoursEditDb, SavingWritesTheChangedRowsOnly)
{
    // A row not changed in the window keeps what another user stored since.
    ASSERT_EQ(db().errorOf(QStringLiteral("update month_theme_plan set value = 7 where cid = 15923")), QString());
    TcxTreeListNode *history = Row(QStringLiteral("История"));
    TcxTreeListNode *tactics = Row(QStringLiteral("Тактика"));
    // The three edits cover the three kinds of change: a stored month gets a new value, an empty
    // month is filled, and a stored month is cleared.
    Type(history, 9, 50);
    Type(history, 12, 22);
    Type(tactics, 2, QVariant());
    form->btnSaveClick();
    // The cleared February row is deleted, not kept as 0 or NULL. The 7 survives although the
    // window still holds the 5 it loaded earlier, so unchanged rows are not written back.
    EXPECT_EQ(Stored(), QStringLiteral("15921:9=50 15921:12=22 15922:10=36 15923:3=7"));
    // Saving again leaves one row per month.
    form->btnSaveClick();
    // September and December, once each: the second save must not insert them again.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from month_theme_plan where cid = 15921")), QStringLiteral("2"));
}

TEST_F(HoursEditDb, ACourseNumberWithoutEducationYearFailsTheLoad)
{
    // A separate form, because the fixture's own is already loaded. The test data have an
    // education year for number 1 only, so course 9 finds none and the load must throw instead of
    // opening an empty grid.
    THoursEditForm other;
    other.SchoolYear = 15961;
    other.Kurs = 9;
    other.Curriculum = 15991;
    other.Faculty = 15971;
    EXPECT_THROW(other.LoadData(), EConvertError);
}

TEST_F(HoursEditDb, TheHoursWindowOpensTheEditorAndRecomputesItsRowOnSave)
{
    TxpPlanHoursForm hours;
    hours.InitFilters();
    hours.RefreshButtonClick();
    ASSERT_NE(hours.HoursGrid->GetFocusedNode(), nullptr);
    // The pointer is used again after both visits to the editor, so the window has to update this
    // row in place; rebuilding the grid would leave it dangling.
    TcxTreeListNode *row = hours.HoursGrid->GetFocusedNode();
    // |72 − 42| + 0 + |40 − 50| + |2 × 36 − 5| (a credit unit counts 36 h in this window).
    const QString before = row->getValue(hours.FreeHoursCol->ItemIndex()).toString();
    // 30 + 0 + 10 + 67 = 107. The terms are absolute values, so hours over the plan in one half do
    // not make up for hours short in another.
    EXPECT_EQ(before, QStringLiteral("107"));
    {
        xp::testing::ModalDriver driver;
        // Queued before the click, because the click returns only when the editor has closed.
        driver.then([](QWidget *w) {
            auto *editor = qobject_cast<THoursEditForm *>(w);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->lblGroup->text(), QStringLiteral("Группы: АСУ-11, АСУ-12"));
            TcxTreeListNode *history = editor->NodeOf(15921);
            editor->HoursGrid->SetFocusedNode(history);
            // Called by hand for the focused row, since setting the node's value in code is not
            // typing and a save writes changed rows only.
            editor->Month8PropertiesEditValueChanged();
            history->setValue(editor->MonthCols[9]->ItemIndex(), 30);
            editor->CancelButton->click();
        });
        hours.btnEditHours->click();
        // Shows that the queued step really ran. Had the editor not opened, the checks inside the
        // step would have been skipped without a failure.
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_EQ(row->getValue(hours.FreeHoursCol->ItemIndex()).toString(), before);
    // Only September is stored, so the 30 h typed before the cancel did not reach the table.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from month_theme_plan where cid = 15921")), QStringLiteral("1"));
    {
        xp::testing::ModalDriver driver;
        driver.then([](QWidget *w) {
            auto *editor = qobject_cast<THoursEditForm *>(w);
            ASSERT_NE(editor, nullptr);
            TcxTreeListNode *history = editor->NodeOf(15921);
            editor->HoursGrid->SetFocusedNode(history);
            editor->Month8PropertiesEditValueChanged();
            history->setValue(editor->MonthCols[9]->ItemIndex(), 30);
            editor->SaveButton->click();
        });
        hours.btnEditHours->click();
        EXPECT_EQ(driver.pending(), 0);
    }
    // October's 30 h complete history's first half, |72 − 72| = 0, and the row falls from 107 to
    // 77 without a refresh of the window.
    EXPECT_EQ(row->getValue(hours.FreeHoursCol->ItemIndex()).toString(), QStringLiteral("77"));
}

} // namespace
} // namespace hourseditformtest
