// The pass-grade list and the pass grades of a plan against the real database.
#include "AdmissionFixture.h"

#include "AdvGlowButton.h"
#include "QStringPrintTo.h"
#include "TEGEPassEditForm.h"
#include "TEGEPassGradeLookForm.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"

#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTabWidget>

#include <memory>

namespace {

class PassGrade : public AdmissionTest
{
protected:
    void SetUp() override
    {
        AdmissionTest::SetUp();
        m_spec = plan(901, "2025-07-01", "2025-07-31", QStringLiteral("901"), 901, 25);
        // NULL is passed as text in place of a military profession, and the list test expects an
        // empty "Военная специальность" for this plan.
        m_bach = plan(901, "2025-07-01", "2025-07-31", QStringLiteral("NULL"), 903, 10);
        // This plan is there to be left out: three plans exist, but the list test expects two
        // rows.
        m_course = plan(901, "2025-07-01", "2025-07-31", QStringLiteral("906"), 904, 5);
    }
    TEGEPassGradeLookForm *openList()
    {
        xp::TFormRequest r;
        r.Name = QStringLiteral("TEGEPassGradeLookForm");
        m_list.reset(m_modules.CreateForm(r));
        auto *f = qobject_cast<TEGEPassGradeLookForm *>(m_list.get());
        EXPECT_TRUE(f);
        // The ASSERT macros work only in functions that return void, so the helper records the
        // failure and returns null. The tests check the pointer before they use it.
        if (!f)
            return nullptr;
        f->show();
        m_modules.FindForm(r.Name)->Refresh(f);
        return f;
    }
    // Finds the column by its caption, so the tests do not depend on the column order. An unknown
    // caption records a failure, and the col >= 0 condition then skips the rows instead of reading
    // column -1. The texts come in row order, so comparisons check the sorting too.
    static QStringList column(TxpLookForm *List, const QString &Caption)
    {
        xp::MemTable *t = List->DataSource()->MemTable();
        int col = -1;
        for (int i = 0; i < t->fieldCount(); ++i)
            if (t->column(i).Caption() == Caption)
                col = i;
        EXPECT_GE(col, 0) << Caption.toStdString();
        QStringList out;
        for (int r = 0; col >= 0 && r < t->recordCount(); ++r)
            out << t->text(r, col);
        return out;
    }
    TEGEPassEditForm *record(int Plan)
    {
        // A row is added only if the plan has none, so a test can insert its own grades beforehand
        // and have the form open on them.
        if (count(QStringLiteral("receive_pass_grade WHERE planid = ") + QString::number(Plan)) == 0)
            run(QStringLiteral("INSERT INTO receive_pass_grade (planid) VALUES (%1)").arg(Plan));
        // m_ref keeps the form alive, and the returned pointer is valid until m_ref is reset or
        // assigned again.
        m_ref = CreateEditForm(QStringLiteral("receive_pass_grade"), QStringLiteral("planid"), nullptr, QString(), Plan);
        auto *f = qobject_cast<TEGEPassEditForm *>(m_ref.get());
        EXPECT_TRUE(f);
        if (f)
            EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    static QStringList offered(TcxDBLookupComboBox *Box, bool Sorted = false)
    {
        QStringList r;
        TBufDataset *d = Box->LookupSource()->DataSet();
        // Walks the lookup's own dataset and leaves its cursor at the end. Field 1 holds the shown
        // name. Sorting is asked for where the query promises no order, so that the comparison
        // does not depend on it.
        for (d->First(); !d->Eof(); d->Next())
            r << d->Fields()[1]->AsString();
        if (Sorted)
            r.sort();
        return r;
    }
    // Chooses the row showing Text in the box's drop-down list, as the user does.
    static void choose(TcxDBLookupComboBox *Box, const QString &Text)
    {
        Box->DropDown();
        QTableView *grid = Box->PopupGrid();
        // A failed ASSERT leaves this helper, not the calling test, which goes on with the choice
        // not made.
        ASSERT_TRUE(grid);
        int row = -1;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 0).data().toString() == Text)
                row = r;
        ASSERT_GE(row, 0) << Text.toStdString();
        // Making the row current does not choose it yet; the Enter sent to the popup confirms the
        // choice.
        grid->setCurrentIndex(grid->model()->index(row, 0));
        QTest::keyClick(grid, Qt::Key_Return);
    }
    QString rows(int Plan) const
    {
        // Packs the stored rows into one string, ordered by code and discipline, so a single
        // comparison covers missing and surplus rows too. A row with code 3, discipline 903 and
        // limits 15 and 25 reads 3:903:15:25. concat_ws leaves out NULLs, so a NULL would shorten
        // the entry.
        return db().scalar(QStringLiteral("SELECT string_agg(concat_ws(':', taghs, disc_type, val_min, val_max), ',' "
                                          "ORDER BY taghs, disc_type) FROM receive_pass_grade_hs WHERE planid = ")
                           + QString::number(Plan));
    }

    int m_spec = 0, m_bach = 0, m_course = 0;
    std::unique_ptr<QWidget> m_list;
    TxpEditFormRef m_ref;
};

TEST_F(PassGrade, TheListShowsThePlansOfTheThreeLevelsByYearAndOnlyOpensRecords)
{
    // Grades are stored for the first plan alone. The second has no grade row and must still be
    // listed, with an empty cell instead of 0.
    run(QStringLiteral("INSERT INTO receive_pass_grade (planid, russ_pass, math_pass) VALUES (%1, 40, 39)").arg(m_spec));
    run(QStringLiteral("INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (902, '2026-2027', '2026-09-01', "
                       "'2027-07-31'); INSERT INTO studyyears (syid, name, school_year) VALUES (902, 'Набор 2026 года', 902);"));
    TEGEPassGradeLookForm *f = openList();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Организация приема кандидатов"));
    EXPECT_EQ(f->cbYear->itemText(0), QStringLiteral("Все"));
    EXPECT_EQ(f->cbYear->itemText(1), QStringLiteral("Набор 2026 года"));
    EXPECT_EQ(GetSelectedKey(f->cbYear, -1), 0);
    EXPECT_EQ(column(f, QStringLiteral("Специальность")),
              (QStringList{QStringLiteral("Применение АСУ"), QStringLiteral("Экономика")}));
    EXPECT_EQ(column(f, QStringLiteral("Военная специальность")),
              (QStringList{QStringLiteral("Применение АСУ"), QString()}));
    EXPECT_EQ(column(f, QStringLiteral("Русский Язык")), (QStringList{QStringLiteral("40"), QString()}));
    EXPECT_TRUE(f->AddButton->isHidden());
    EXPECT_TRUE(f->DeleteButton->isHidden());
    EXPECT_TRUE(f->CloneButton->isHidden());
    EXPECT_TRUE(f->cbOPOP->isHidden());
    EXPECT_TRUE(m_access.Asked.contains(QStringLiteral("Режимы/Организация приема кандидатов")));
    // The plan is added while the list is open, so it takes the Refresh() to bring the rows from
    // two to three. Choosing the year afterwards narrows them to one with no further refresh.
    plan(902, "2026-07-01", "2026-07-31", QStringLiteral("902"), 902, 20);
    f->Refresh();
    EXPECT_EQ(column(f, QStringLiteral("Специальность")).size(), 3);
    ASSERT_TRUE(SelectComboByKey(f->cbYear, 902));
    EXPECT_EQ(column(f, QStringLiteral("Специальность")), QStringList{QStringLiteral("Радиотехнические системы")});
}

TEST_F(PassGrade, OpeningAPlanWithoutGradesCreatesItsRowFirst)
{
    TEGEPassGradeLookForm *f = openList();
    ASSERT_TRUE(f);
    f->DataSource()->LocateID(m_bach);
    // Starts as false, so a true afterwards must have been set by BeforeEdit().
    bool allow = false;
    f->BeforeEdit(nullptr, allow);
    EXPECT_TRUE(allow);
    // concat_ws skips NULLs, so a result of just the plan's key proves that the four grade columns
    // are NULL; zeros would read as key:0:0:0:0. The query has no WHERE, as this is the only row
    // in the table.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', planid, russ_pass, pass_course1, dvi1, prof_course1) FROM "
                                    "receive_pass_grade")),
              QString::number(m_bach));
    // A second opening finds the row.
    f->BeforeEdit(nullptr, allow);
    EXPECT_EQ(count(QStringLiteral("receive_pass_grade")), 1);
}

TEST_F(PassGrade, TheLevelChoosesThePageAndTheTabsStayHidden)
{
    TEGEPassEditForm *spec = record(m_spec);
    ASSERT_TRUE(spec);
    EXPECT_EQ(spec->PageControl->currentWidget(), spec->tsPage2);
    EXPECT_FALSE(spec->PageControl->tabBar()->isVisible());
    EXPECT_EQ(spec->lblYear->text(), QStringLiteral("Набор 2025 года"));
    EXPECT_EQ(spec->lblProf2->text(), QStringLiteral("09.05.01 Применение АСУ"));
    // Closes the first form before the second is created. Without it both would exist for a
    // moment, since record() builds the new form before it replaces the old one.
    m_ref.reset();
    TEGEPassEditForm *bach = record(m_bach);
    ASSERT_TRUE(bach);
    EXPECT_EQ(bach->PageControl->currentWidget(), bach->tsPage1);
    EXPECT_EQ(bach->lblProf->text(), QStringLiteral("38.03.01 Экономика"));
}

TEST_F(PassGrade, ProfileDisciplinesAreThoseWithAMinimumAndTheLookupsExcludeEachOther)
{
    // Mathematics and discipline 902 are given a minimum of 0, so neither appears in the profile
    // list expected below. "Физическая подготовка" is listed although no minimum is set for it
    // here.
    run(QStringLiteral("INSERT INTO receive_pass_grade (planid, russ_pass, math_pass, phys_pass, pass_course1, pass1, "
                       "pass_course2, pass2) VALUES (%1, 40, 0, 36, 901, 50, 902, 0)")
            .arg(m_bach));
    TEGEPassEditForm *f = record(m_bach);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->edtRuss->value(), 40);
    // The control arrays count from 0 and the columns from 1: index 0 shows pass1, which is 50.
    EXPECT_EQ(f->cxDBSpinEdit[0]->value(), 50);
    // The union has no order of its own.
    EXPECT_EQ(offered(f->cbProfCourse1, true),
              (QStringList{QStringLiteral("Русский язык"), QStringLiteral("Тактическая подготовка"), QStringLiteral("Физика"),
                           QStringLiteral("Физическая подготовка")}));
    // Every lookup offers the disciplines in exam use, its own choice kept.
    EXPECT_EQ(offered(f->cbCourse[2]).size(), 3);
    choose(f->cbCourse[0], QStringLiteral("Общевоинские уставы"));
    EXPECT_EQ(f->cbCourse[0]->GetEditValue().toInt(), 903);
    // The first box moved from 901 to 903, which frees 901. The second box offers 901 and its own
    // 902; the third has no choice of its own and is left with 901 alone.
    EXPECT_EQ(offered(f->cbCourse[1]), (QStringList{QStringLiteral("Тактическая подготовка"), QStringLiteral("Огневая подготовка")}));
    EXPECT_EQ(offered(f->cbCourse[2]), (QStringList{QStringLiteral("Тактическая подготовка")}));
    // The changed lookup keeps its list.
    EXPECT_EQ(offered(f->cbCourse[0]).size(), 3);
    EXPECT_TRUE(offered(f->cbProfCourse2).contains(QStringLiteral("Общевоинские уставы")));
    EXPECT_FALSE(offered(f->cbProfCourse2).contains(QStringLiteral("Огневая подготовка"))) << "its minimum is 0";
    // The profile lists follow the values in the controls before a save: a minimum of 45 brings
    // 902 in, and setting Russian to 0 below takes it out.
    f->cxDBSpinEdit[1]->setValue(45);
    EXPECT_TRUE(offered(f->cbProfCourse2).contains(QStringLiteral("Огневая подготовка")));
    f->edtRuss->setValue(0);
    EXPECT_FALSE(offered(f->cbProfCourse1).contains(QStringLiteral("Русский язык")));
}

TEST_F(PassGrade, SavingWritesTheGradesAndTheComplexTaskRowsAndKeepsTheEntranceBlocks)
{
    // Codes 100 and 103 stand for rows that the save must leave untouched, while 2, 11 and 21 are
    // loaded into this form. arg() fills in the plan's key at each %1.
    run(QStringLiteral("INSERT INTO receive_pass_grade_hs (planid, taghs, disc_type, val_min, val_max) VALUES "
                       "(%1, 100, -1, 40, 0), (%1, 103, 902, 55, 0), (%1, 2, 902, 10, 20), (%1, 11, 901, 30, 40), "
                       "(%1, 21, 901, 0, 0)")
            .arg(m_spec));
    TEGEPassEditForm *f = record(m_spec);
    ASSERT_TRUE(f);
    // Codes of the entrance blocks are not this form's.
    EXPECT_FALSE(f->SpinOfTag(100, QStringLiteral("Min")));
    EXPECT_TRUE(f->CheckOfTag(2)->isChecked());
    EXPECT_TRUE(f->ComboOfTag(2)->isEnabled());
    EXPECT_EQ(GetSelectedKey(f->ComboOfTag(11), 0), 901);
    EXPECT_EQ(f->SpinOfTag(11, QStringLiteral("Max"))->value(), 40);
    EXPECT_FALSE(f->CheckOfTag(1)->isChecked());
    EXPECT_FALSE(f->SpinOfTag(1, QStringLiteral("Min"))->isEnabled());
    f->CheckOfTag(2)->setChecked(false);
    f->CheckOfTag(3)->setChecked(true);
    SelectComboByKey(f->ComboOfTag(3), 903);
    f->SpinOfTag(3, QStringLiteral("Min"))->setValue(15);
    f->SpinOfTag(3, QStringLiteral("Max"))->setValue(25);
    f->edtHSTotalTeor1Min->setValue(60);
    f->edtHSTotalTeor1Max->setValue(100);
    // Clears the profile discipline: the row with code 21 was stored with 901 and is expected to
    // come back with discipline 0.
    SelectComboByKey(f->cbProfCourseHS1, -1);
    f->edtMath->setValue(27);
    f->SaveButtonClick();
    // Unticking 2 removes its row, and ticking 3 adds one with the entered values. Code 11 was not
    // touched and returns as it was, and 10 and 22 are written with zeros although they were not
    // stored before.
    EXPECT_EQ(rows(m_spec), QStringLiteral("0:0:60:100,3:903:15:25,10:0:0:0,11:901:30:40,21:0:0:0,22:0:0:0,"
                                           "100:-1:40:0,103:902:55:0"));
    // Russian was not entered, yet 0 is expected. A NULL would be skipped by concat_ws and leave
    // just 27, so the save must turn an empty grade into 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', math_pass, russ_pass) FROM receive_pass_grade WHERE planid = ")
                     + QString::number(m_spec)),
              QStringLiteral("27:0"));
}

TEST_F(PassGrade, NoProfileDisciplineStillWritesItsRowsAndTheTotals)
{
    TEGEPassEditForm *f = record(m_bach);
    ASSERT_TRUE(f);
    f->SaveButtonClick();
    // With nothing ticked, the rows of codes 1 to 3 are absent, while the total (0) and codes 10,
    // 21 and 22 are still written with zeros.
    EXPECT_EQ(rows(m_bach), QStringLiteral("0:0:0:0,10:0:0:0,21:0:0:0,22:0:0:0"));
}

TEST_F(PassGrade, AFailingInsertKeepsTheStoredComplexTask)
{
    run(QStringLiteral("INSERT INTO receive_pass_grade_hs (planid, taghs, disc_type, val_min, val_max) VALUES "
                       "(%1, 0, 0, 60, 100), (%1, 1, 901, 30, 40)")
            .arg(m_spec));
    TEGEPassEditForm *f = record(m_spec);
    ASSERT_TRUE(f);
    // NOT VALID spares the stored rows from the check but applies it to new ones, so the maximum
    // of 99 set below makes the insert fail in the middle of the save.
    run(QStringLiteral("ALTER TABLE receive_pass_grade_hs ADD CONSTRAINT hs_refuse CHECK (val_max <> 99) NOT VALID"));
    f->edtHSTotalTeor1Max->setValue(99);
    EXPECT_ANY_THROW(f->SaveComplexTask());
    // This statement also needs a usable connection: PostgreSQL refuses further commands in a
    // failed transaction until it is rolled back.
    run(QStringLiteral("ALTER TABLE receive_pass_grade_hs DROP CONSTRAINT hs_refuse"));
    // Both old rows are back with their old values, 100 and not 99, so the removal of the stored
    // rows must be undone together with the failed insert.
    EXPECT_EQ(rows(m_spec), QStringLiteral("0:0:60:100,1:901:30:40"));
}

} // namespace
