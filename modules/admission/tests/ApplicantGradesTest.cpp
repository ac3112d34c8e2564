// The applicant's entrance grades, officers' selection, right and advantage,
// languages, and the advantage dictionary with its picker, against the real
// database.
#include "ApplicantFixture.h"

#include "AdvGlowButton.h"
#include "AdvantageSelectUnit.h"
#include "ModalDriver.h"
#include "ModuleSql.h"
#include "xpDataModuleUnit.h"
#include "applicantadvantageeditformunit.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "personnel/xpLanguageEditFormUnit.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>

namespace {

// Collects the second column of each row, which is the name in both the course and the advantage
// queries. It rewinds first and leaves the cursor at the end of the data set.
QStringList gradesOffered(TqdmQuery *Query)
{
    QStringList r;
    for (Query->First(); !Query->Eof(); Query->Next())
        r << Query->Fields()[1]->AsString();
    return r;
}

class ApplicantGrades : public ApplicantEdit
{
protected:
    // Row codes of the complex task on the specialist plan of profession 901.
    void officerPlan(const QString &Rows)
    {
        // Rows is pasted in as finished SQL, so the caller has to fill the plan id into each tuple
        // beforehand.
        run(QStringLiteral("INSERT INTO receive_pass_grade_hs (planid, taghs, disc_type, val_min, val_max) VALUES ") + Rows);
    }
    QString hsGrades(int Key)
    {
        // Yields one text such as "-2:12,-1:25". The tags are negative, so ascending order puts -2
        // before -1. With no rows string_agg gives NULL, which the last check of the officers'
        // test compares with an empty string.
        return scalar(QStringLiteral("SELECT string_agg(tag || ':' || grade, ',' ORDER BY tag) FROM xp_applicant_hs_grades "
                                     "WHERE xp_key = %1")
                          .arg(Key));
    }
};

// Switches one open form between levels and checks that the officers' block and the state exam
// block swap places: one unfolded and enabled, the other folded and disabled, with the scroll
// range following.
TEST_F(ApplicantGrades, TheShownBlockFollowsThePreparationLevel)
{
    const int key = applicant(QStringLiteral("Гусев"), 18);
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    // Taken before any level is picked, and levels 2 and 3 must come back to it, so it is the
    // range with the state exam block open. For officers 321 is the open panel height less the
    // folded one, 342 - 21, and the net growth is 321 - 139 = 182.
    const int range = f->DesignScrollRange();
    struct Case
    {
        int Level;
        bool Officers;
        int Range;
    };
    // The order 1, 2, 4, 3 makes each step flip the block on the same form, so anything the
    // previous level left behind shows up in the next pass.
    for (const Case &c : {Case{1, true, range - 139 + 321}, Case{2, false, range}, Case{4, true, range - 139 + 321},
                          Case{3, false, range}}) {
        SelectComboByKey(f->cbPreparationLevel, c.Level);
        EXPECT_EQ(f->cbShowOfficerGrades->isChecked(), c.Officers) << c.Level;
        EXPECT_EQ(f->cbShowOfficerGrades->isEnabled(), c.Officers) << c.Level;
        EXPECT_EQ(f->cbShowEGE->isChecked(), !c.Officers) << c.Level;
        EXPECT_EQ(f->cbShowEGE->isEnabled(), !c.Officers) << c.Level;
        // isHidden() reads the widget's own flag, so the result does not depend on whether the
        // page around it is on screen at the moment.
        EXPECT_EQ(f->RxSpinEdit1->isHidden(), !c.Officers) << c.Level;
        EXPECT_EQ(f->lblPracticalPart->isHidden(), !c.Officers) << c.Level;
        // Folded to the design's heights; open at least to them, and to what
        // their rows need.
        if (c.Officers) {
            EXPECT_GE(f->pnlOfficerGrades->maximumHeight(), 342) << c.Level;
            EXPECT_GE(f->gbOfficerGrades->maximumHeight(), 332) << c.Level;
            // A fixed design height alone could clip the rows when fonts or styles make them
            // taller, so the limit is also compared with what the layout asks for.
            EXPECT_GE(f->gbOfficerGrades->maximumHeight(), f->gbOfficerGrades->layout()->minimumSize().height()) << c.Level;
            EXPECT_EQ(f->pnlEGE->maximumHeight(), 21) << c.Level;
        } else {
            EXPECT_EQ(f->pnlOfficerGrades->maximumHeight(), 21) << c.Level;
            EXPECT_EQ(f->gbOfficerGrades->maximumHeight(), 21) << c.Level;
            EXPECT_GE(f->pnlEGE->maximumHeight(), 302) << c.Level;
            EXPECT_GE(f->pnlEGE->maximumHeight(), f->pnlEGE->layout()->minimumSize().height()) << c.Level;
        }
        EXPECT_EQ(f->OfficerRows[0].Combo->isHidden(), !c.Officers) << c.Level;
        EXPECT_EQ(f->GradeEdits[0]->isHidden(), c.Officers) << c.Level;
        EXPECT_EQ(f->DesignScrollRange(), c.Range) << c.Level;
        QWidget *page = f->MainScrollBox->widget();
        // The page must satisfy both lower bounds: the design's range for this level, and the
        // layout's own minimum, which may be larger.
        EXPECT_GE(page->minimumHeight(), c.Range) << c.Level;
        EXPECT_GE(page->minimumHeight(), page->layout()->minimumSize().height()) << c.Level;
    }
    EXPECT_EQ(f->lblTheoreticalPart->text(), QStringLiteral("Компл. такт. задание (теор. часть)"));
    EXPECT_EQ(f->lblPracticalPart->text(), QStringLiteral("Компл. такт. задание (практ. часть)"));
}

// A discipline held by one slot has to vanish from the lists of the other three but stay in its
// own, or the slot could not display its value. Field names count from 01, while qryCourses counts
// from 0.
TEST_F(ApplicantGrades, EachSlotOffersTheDisciplinesTheOthersDoNotHold)
{
    // The temporary data set lives until the end of the full expression, so the raw pointer from
    // get() stays valid while gradesOffered() reads it.
    const QStringList all = gradesOffered(dataModule().CreateDataSetFromSQL(
                                              QStringLiteral("select id, name from meta_course where InEntranceExamUse = "
                                                             "1 order by sort_order, name"))
                                              .get());
    ASSERT_TRUE(all.contains(QStringLiteral("Тактическая подготовка")));
    TxpApplicantEditForm *f = record(0);
    ASSERT_TRUE(f);
    // With nothing chosen yet, no slot has anything to exclude and each list equals the whole
    // dictionary.
    for (auto &q : f->qryCourses)
        EXPECT_EQ(gradesOffered(q.get()), all);
    // The form is released before the next applicant is opened. The old f must not be used after
    // this, which is why record() assigns it again.
    m_ref.reset();
    const int key = applicant(QStringLiteral("Ершов"), 18, QStringLiteral(", f_courses_child_mark_01"),
                              QStringLiteral(", 901"));
    f = record(key);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->DisciplineRequery);
    // Course 901 sits in slot 1 and is still offered there, so this list remains complete.
    EXPECT_EQ(gradesOffered(f->qryCourses[0].get()), all);
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(gradesOffered(f->qryCourses[size_t(i)].get()).contains(QStringLiteral("Тактическая подготовка")));
    // A discipline chosen in slot 2 leaves slots 1, 3 and 4.
    set(f, "f_courses_child_mark_02", 902);
    // Indexes 0, 2 and 3 are slots 1, 3 and 4. Index 1 is the slot that holds course 902, and it
    // is checked separately below.
    for (int i : {0, 2, 3})
        EXPECT_FALSE(gradesOffered(f->qryCourses[size_t(i)].get()).contains(QStringLiteral("Огневая подготовка"))) << i;
    EXPECT_TRUE(gradesOffered(f->qryCourses[1].get()).contains(QStringLiteral("Огневая подготовка")));
    // A requery in progress is silent.
    f->DisciplineRequery = true;
    set(f, "f_courses_child_mark_02", QVariant());
    // Slot 2 is already empty here, yet slot 1 still lacks the name: the flag kept the change
    // handler from reopening the lists.
    EXPECT_FALSE(gradesOffered(f->qryCourses[0].get()).contains(QStringLiteral("Огневая подготовка")));
    f->DisciplineRequery = false;
}

// Each key press either yields an acceptable text or is undone, with LastIndividualProgress
// holding the text accepted last.
TEST_F(ApplicantGrades, TheIndividualPointsTakeDigitsUpToTen)
{
    const int key = applicant(QStringLiteral("Жуков"), 18, QStringLiteral(", child_mark_individual_progress"),
                              QStringLiteral(", 7"));
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->LastIndividualProgress, QStringLiteral("7"));
    f->edIndividualProgress->setFocus();
    f->edIndividualProgress->clear();
    // keyClicks sends one key at a time, so the handler sees "1" and accepts it, then sees the x
    // and puts the "1" back.
    QTest::keyClicks(f->edIndividualProgress, QStringLiteral("1x"));
    EXPECT_EQ(f->edIndividualProgress->text(), QStringLiteral("1"));
    // A second 1 would make 11, above the limit of ten, so the text stays "1". The following 0
    // makes 10, the highest value allowed.
    QTest::keyClicks(f->edIndividualProgress, QStringLiteral("1"));
    EXPECT_EQ(f->edIndividualProgress->text(), QStringLiteral("1"));
    QTest::keyClicks(f->edIndividualProgress, QStringLiteral("0"));
    EXPECT_EQ(f->edIndividualProgress->text(), QStringLiteral("10"));
    EXPECT_EQ(f->LastIndividualProgress, QStringLiteral("10"));
}

TEST_F(ApplicantGrades, StateExamGradesAreCheckedUnlessOfficers)
{
    const int key = applicant(QStringLiteral("Зуев"), 18);
    // Begins with the closing quote because it is appended to a message whose field name is still
    // inside an open quote.
    const QString range = QStringLiteral("\"\r\nдолжна быть в границах от 0 до 100.");
    struct Case
    {
        int Edit;
        QString Text;
        QString Warning;
    };
    // 0 and 100 are the inclusive limits and pass; -1 and 101 lie just outside. The 50 in edit 7
    // is within the range but is refused because no discipline is chosen for it.
    const Case cases[] = {
        {0, QStringLiteral("0"), QString()},
        {2, QStringLiteral("100"), QString()},
        {4, QStringLiteral("101"), QStringLiteral("Оценка ЕГЭ в поле \"по Физике") + range},
        {5, QStringLiteral("-1"), QStringLiteral("Оценка ЕГЭ в поле \"по Географии") + range},
        {7, QStringLiteral("50"),
         QStringLiteral("Оценка ЕГЭ в поле \"по Дисциплине № 2\"\r\nуказана, но не выбрана дисциплина, которой она "
                        "соответствует.")},
    };
    // Each case opens the applicant afresh, so a bad text typed in one case cannot cause the
    // warning expected in the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        TxpApplicantEditForm *f = record(key);
        ASSERT_TRUE(f);
        SelectComboByKey(f->cbPreparationLevel, 2);
        // Leaving the main page first gives the later page check a meaning: only a refused
        // validation brings tsMain back to the front.
        f->PageControl->setCurrentWidget(f->tsEnter);
        f->GradeEdits[size_t(c.Edit)]->setText(c.Text);
        // boxes() runs the action, answers the message boxes with the listed buttons and returns
        // their texts. A valid grade is therefore given no button, and no text may come back.
        const QStringList shown = boxes([&] { EXPECT_EQ(f->ValidateData(), c.Warning.isEmpty()); },
                                        c.Warning.isEmpty() ? QStringList{} : QStringList{QStringLiteral("Ок")});
        EXPECT_EQ(shown, c.Warning.isEmpty() ? QStringList{} : QStringList{c.Warning});
        if (!c.Warning.isEmpty())
            EXPECT_EQ(f->PageControl->currentWidget(), f->tsMain);
        // The officers' levels skip both checks.
        SelectComboByKey(f->cbPreparationLevel, 4);
        // The refused text is still in the edit; only the level has changed, so passing silently
        // shows that the level decides whether the grades are checked.
        EXPECT_TRUE(boxes([&] { EXPECT_TRUE(f->ValidateData()); }).isEmpty());
        m_ref.reset();
    }
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    // Text that is not a number gets no warning box: ValidateData() throws, so a caller has to be
    // ready for an exception as well as for false.
    f->GradeEdits[1]->setText(QStringLiteral("9а"));
    EXPECT_THROW(f->ValidateData(), std::exception);
    m_ref.reset();
    // An empty grade is stored as NULL.
    run(QStringLiteral("UPDATE xp_applicant SET child_mark_math = 55 WHERE xp_key = %1").arg(key));
    f = record(key);
    ASSERT_TRUE(f);
    f->GradeEdits[1]->setText(QString());
    EXPECT_TRUE(save(f).isEmpty());
    // coalesce turns NULL into -1, which cannot be confused with a grade, since those run from 0
    // to 100.
    EXPECT_EQ(stored(key, QStringLiteral("coalesce(child_mark_math, -1)")), QStringLiteral("-1"));
}

// Nothing here sets the f_courses fields by hand, so the courses read back were written by the
// save. It takes them from the plan's row and adjusts the marks beside them.
TEST_F(ApplicantGrades, ThePlansPassCoursesFillTheSlotsAfterTheSave)
{
    // Two plans of the year, direction 901 and programme 901: the lower one holds.
    const int second = plan(901, "2025-07-01", "2025-07-31", QStringLiteral("NULL"), 901, 5);
    // The second plan holds 904 in each slot, so a choice of the wrong plan would be plain in the
    // stored row. Slot 2 of the first plan is empty on purpose, to cover a slot without a course.
    run(QStringLiteral("INSERT INTO receive_pass_grade (planid, pass_course1, pass_course2, pass_course3, pass_course4) "
                       "VALUES (%1, 901, NULL, 903, 902), (%2, 904, 904, 904, 904)")
            .arg(m_plan1)
            .arg(second));
    const int key = applicant(QStringLiteral("Карпов"), 18,
                              QStringLiteral(", child_mark_disc_01, child_mark_disc_02, child_mark_disc_03"),
                              QStringLiteral(", 70, 60, NULL"));
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    SelectComboByKey(f->cbTrainDir, 901);
    SelectComboByKey(f->cbMilProf, 901);
    SelectComboByKey(f->cbPreparationLevel, 1);
    EXPECT_TRUE(save(f).isEmpty());
    ASSERT_TRUE(f->LastSaveOK);
    // Traced by slot: 901 keeps its mark 70; the empty slot 2 loses its mark 60 to NULL, shown as
    // -1; 903 and 902 had no mark and get 0.
    EXPECT_EQ(stored(key, QStringLiteral("f_courses_child_mark_01, coalesce(f_courses_child_mark_02, 0), "
                                         "f_courses_child_mark_03, f_courses_child_mark_04, child_mark_disc_01, "
                                         "coalesce(child_mark_disc_02, -1), child_mark_disc_03, child_mark_disc_04")),
              QStringLiteral("901|0|903|902|70|-1|0|0"));
    m_ref.reset();
    // Without a matching plan nothing changes.
    run(QStringLiteral("UPDATE xp_applicant SET child_mark_disc_02 = 44 WHERE xp_key = %1; DELETE FROM receive_pass_grade")
            .arg(key));
    f = record(key);
    ASSERT_TRUE(f);
    SelectComboByKey(f->cbPreparationLevel, 1);
    EXPECT_TRUE(save(f).isEmpty());
    // Slot 2 still has no course, and the first save cleared its mark for that reason. That 44
    // survives shows the marks are left alone when no plan row is found.
    EXPECT_EQ(stored(key, QStringLiteral("child_mark_disc_02")), QStringLiteral("44"));
}

// Follows the officers' grades from the plan through loading, totals, a full rewrite, a failed
// rewrite, a closing form and a profession without rows. The steps build on one another, so their
// order matters.
TEST_F(ApplicantGrades, OfficersRowsFollowThePlanAndAreRewrittenWhole)
{
    // Each tuple is plan, taghs, disc_type, minimum, maximum. Rows with taghs 1 and 2 enable the
    // form rows tagged -1 and -2 with upper limits 40 and 30; the one with taghs 11 has a maximum
    // of 0 and leaves its form row disabled.
    officerPlan(QStringLiteral("(%1, 1, 901, 10, 40), (%1, 2, 902, 10, 30), (%1, 0, 0, 50, 100), (%1, 11, 0, 0, 0)")
                    .arg(m_plan1));
    const int key = applicant(QStringLiteral("Лаптев"), 30,
                              QStringLiteral(", training_direct, \"MilitaryProfession\", theoretical_part, "
                                             "practical_part"),
                              QStringLiteral(", 901, 901, 55, 20"));
    run(QStringLiteral("UPDATE xp_applicant SET category_aplicant = 'кандидаты из числа офицеров' WHERE xp_key = %1")
            .arg(key));
    // Tag -3 has no row in the plan, so its 99 must neither load into the form nor survive the
    // next save.
    run(QStringLiteral("INSERT INTO xp_applicant_hs_grades (xp_key, tag, grade) VALUES (%1, -1, 25), (%1, -2, 20), "
                       "(%1, -3, 99)")
            .arg(key));
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    const auto &rows = f->OfficerRows;
    // A form row's tag is the plan's taghs with the sign turned. The numbering is not continuous:
    // rows[4] is already -11, so an index cannot be turned into a tag by counting.
    EXPECT_EQ(rows[0].Tag, -1);
    EXPECT_EQ(rows[4].Tag, -11);
    EXPECT_EQ(rows[7].Tag, -14);
    EXPECT_TRUE(rows[0].Spin->isEnabled());
    EXPECT_EQ(rows[0].Spin->maximum(), 40);
    EXPECT_EQ(rows[1].Spin->maximum(), 30);
    EXPECT_EQ(GetSelectedKey(rows[0].Combo, 0), 901);
    EXPECT_EQ(GetSelectedKey(rows[1].Combo, 0), 902);
    for (size_t i = 2; i < rows.size(); ++i)
        EXPECT_FALSE(rows[i].Spin->isEnabled()) << i;
    // The discipline comes from the plan, so the combo only displays it; the grade beside it is
    // what can be edited.
    EXPECT_FALSE(rows[0].Combo->isEnabled());
    // The stored grades, then the stored totals.
    EXPECT_EQ(rows[0].Spin->value(), 25);
    EXPECT_EQ(rows[2].Spin->value(), 0);
    // The rows add up to 25 + 20 = 45, yet the stored 55 is shown: loading must not trigger the
    // recomputation, or opening a record would alter its totals.
    EXPECT_EQ(f->RxSpinEdit1->value(), 55);
    EXPECT_EQ(f->RxSpinEdit10->value(), 20);
    // This total is locked because enabled rows feed it. RxSpinEdit10 has no enabled row behind it
    // and stays open for typing.
    EXPECT_FALSE(f->RxSpinEdit1->isEnabled());
    EXPECT_TRUE(f->RxSpinEdit10->isEnabled());
    // Every change recomputes both totals.
    rows[1].Spin->setValue(12);
    // 25 + 12 = 37. The other total drops from its stored 20 to 0 because the recomputation covers
    // both, even when only one row was edited.
    EXPECT_EQ(f->RxSpinEdit1->value(), 37);
    EXPECT_EQ(f->RxSpinEdit10->value(), 0);
    SelectComboByKey(f->cbPreparationLevel, 1);
    EXPECT_TRUE(save(f).isEmpty());
    ASSERT_TRUE(f->LastSaveOK);
    // Only the two enabled rows are written. The stray -3 is gone, since the save deletes the
    // applicant's grades before inserting the current ones.
    EXPECT_EQ(hsGrades(key), QStringLiteral("-2:12,-1:25"));
    m_ref.reset();

    // A refused insert keeps the grades stored before.
    run(QStringLiteral("ALTER TABLE xp_applicant_hs_grades ADD CONSTRAINT hs_grade_small CHECK (grade < 30); "
                       "UPDATE receive_pass_grade_hs SET val_max = 100 WHERE taghs = 1"));
    f = record(key);
    ASSERT_TRUE(f);
    f->OfficerRows[0].Spin->setValue(35);
    // The delete precedes the inserts, so the old grades survive only if the failed insert undoes
    // the delete too. 35 breaks the temporary limit of 30.
    EXPECT_THROW(f->SaveOfficerGrades(), std::exception);
    run(QStringLiteral("ALTER TABLE xp_applicant_hs_grades DROP CONSTRAINT hs_grade_small"));
    EXPECT_EQ(hsGrades(key), QStringLiteral("-2:12,-1:25"));
    // A closing form writes nothing.
    f->Closing = true;
    // The spin still holds 35 and the constraint is gone, so without the Closing check this call
    // would change the stored grades.
    f->SaveOfficerGrades();
    EXPECT_EQ(hsGrades(key), QStringLiteral("-2:12,-1:25"));
    f->Closing = false;
    // Another profession without rows: nothing enabled, both totals open, the delete alone.
    f->ResetOfficerTotals();
    // Profession 902 has no rows in receive_pass_grade_hs, so the rows enabled for 901 have to be
    // switched off again.
    f->ApplyOfficerDisciplines(901, QVariant(902));
    for (const auto &r : f->OfficerRows)
        EXPECT_FALSE(r.Spin->isEnabled());
    EXPECT_TRUE(f->RxSpinEdit1->isEnabled());
    // With no row to insert the delete remains, and it is still needed: it clears the grades saved
    // under the former profession.
    EXPECT_EQ(f->OfficerGradeStatements(key).size(), 1);
    f->SaveOfficerGrades();
    EXPECT_EQ(hsGrades(key), QString());
}

// Setting either field to a nonzero value resets the other to 0, in both directions, and the
// picker goes through the same field.
TEST_F(ApplicantGrades, ARightAndAnAdvantageExcludeEachOther)
{
    // Both tables feed one list, and the sign tells them apart: ids of advantage_to_enter stay
    // positive, while id 5 of applicant_advantage appears as -5. 0 stands for no advantage.
    run(QStringLiteral("DELETE FROM advantage_to_enter; DELETE FROM applicant_advantage; "
                       "INSERT INTO advantage_to_enter (id_advantage, name_advantage, archive) VALUES (1, 'Уволенные с "
                       "военной службы', 0), (2, 'Выпускники лётных школ', 1); "
                       "INSERT INTO applicant_advantage (id_advantage, name_advantage, archive) VALUES (5, 'Суворовцы', 0)"));
    const int key = applicant(QStringLiteral("Миронов"), 18, QStringLiteral(", right_to_enter, advantage_to_enter"),
                              QStringLiteral(", 0, 2"));
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    // The stored archived advantage is listed for its applicant, with both tables.
    EXPECT_EQ(gradesOffered(f->qryAdvantageToEnter.get()),
              (QStringList{QStringLiteral("Нет"), QStringLiteral("Выпускники лётных школ"), QStringLiteral("Суворовцы"),
                           QStringLiteral("Уволенные с военной службы")}));
    set(f, "right_to_enter", 1);
    // The stored advantage 2 is dropped as soon as the right is set, before any save.
    EXPECT_EQ(f->Table->FieldByName(u"advantage_to_enter")->AsInteger(), 0);
    set(f, "advantage_to_enter", -5);
    EXPECT_EQ(f->Table->FieldByName(u"right_to_enter")->AsInteger(), 0);
    EXPECT_TRUE(save(f).isEmpty());
    // The sign is stored as well, so a reader of the column can still tell which table -5 belongs
    // to.
    EXPECT_EQ(stored(key, QStringLiteral("right_to_enter, advantage_to_enter")), QStringLiteral("0|-5"));
    m_ref.reset();
    // Another applicant is not offered the archived one.
    const int other = applicant(QStringLiteral("Назаров"), 18);
    f = record(other);
    ASSERT_TRUE(f);
    EXPECT_FALSE(gradesOffered(f->qryAdvantageToEnter.get()).contains(QStringLiteral("Выпускники лётных школ")));
    // The picker stores its choice on "Сохранить" only.
    for (const bool ok : {false, true}) {
        // The driver has to be armed before the click, because the picker runs modally and the
        // call below returns only once it has closed.
        xp::testing::ModalDriver d;
        d.then([ok](QWidget *w) {
            auto *picker = qobject_cast<TfAdvantageSelect *>(w);
            ASSERT_TRUE(picker);
            picker->FindRadio(1)->click();
            (ok ? picker->bSave : picker->bCancel)->click();
        });
        f->sbAdvantageSelectClick();
        // Cancel is tried first, while the field is still 0. After a successful save the value
        // would be 1 either way and a cancel would prove nothing.
        EXPECT_EQ(f->Table->FieldByName(u"advantage_to_enter")->AsInteger(), ok ? 1 : 0);
    }
}

// Checks which radio is marked for a given id, and that the row positions follow the real height
// of a wrapped label instead of a fixed step.
TEST_F(ApplicantGrades, ThePickerListsTheCurrentAdvantagesWithWrappedTexts)
{
    const QString longText = QStringLiteral("Граждане из числа детей военнослужащих, проходящих военную службу по контракту "
                                            "и имеющих общую продолжительность военной службы двадцать лет и более, а "
                                            "также детей граждан, уволенных с военной службы по достижении ими предельного "
                                            "возраста пребывания на военной службе, состоянию здоровья или в связи с "
                                            "организационно-штатными мероприятиями, общая продолжительность военной "
                                            "службы которых составляет двадцать лет и более");
    run(QStringLiteral("DELETE FROM advantage_to_enter; INSERT INTO advantage_to_enter (id_advantage, name_advantage, "
                       "archive) VALUES (1, 'Абитуриенты', 0), (2, '%1', 0), (3, 'Участники', 0), (4, 'Архивное', 1)")
                .arg(longText));
    struct Case
    {
        int Current;
        int Checked; // -1: none
    };
    // Id 0 marks the "Нет преимущества" row and 3 marks its own. Id 4 is archived and -7 is not in
    // the list, so neither marks anything.
    for (const Case &c : {Case{0, 0}, Case{3, 3}, Case{4, -1}, Case{-7, -1}}) {
        TfAdvantageSelect picker;
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("Преимущество при поступлении"));
        EXPECT_EQ(picker.size(), QSize(972, 673));
        picker.BuildRows(c.Current);
        // The id is kept even when no radio stands for it, which is what lets a later save hand it
        // back unchanged.
        EXPECT_EQ(picker.SelectedAdvantage, c.Current);
        EXPECT_FALSE(picker.FindRadio(4));
        QStringList labels;
        for (int id : {0, 1, 2, 3})
            labels << picker.FindLabel(id)->text();
        EXPECT_EQ(labels, (QStringList{QStringLiteral("Нет преимущества"), QStringLiteral("Абитуриенты"), longText,
                                       QStringLiteral("Участники")}));
        for (int id : {0, 1, 2, 3}) {
            EXPECT_EQ(picker.FindRadio(id)->isChecked(), id == c.Checked) << c.Current << " " << id;
            const QColor colour = picker.FindLabel(id)->palette().color(QPalette::WindowText);
            // Only the checked row's label takes the highlight colour. Comparing with the picker's
            // own palette keeps the test independent of the theme.
            EXPECT_EQ(colour == picker.palette().color(QPalette::Highlight), id == c.Checked) << c.Current << " " << id;
        }
        // The long text wraps; the row after it starts below its wrapped height.
        QLabel *wrapped = picker.FindLabel(2);
        EXPECT_TRUE(wrapped->wordWrap());
        EXPECT_EQ(wrapped->x(), 28);
        EXPECT_GT(wrapped->height(), picker.FindLabel(1)->height());
        // The next row starts exactly one wrapped label height lower, so a taller text pushes the
        // following rows down and nothing overlaps.
        EXPECT_EQ(picker.FindRadio(3)->y(), picker.FindRadio(2)->y() + wrapped->height());
        EXPECT_EQ(picker.FindLabel(1)->y(), picker.FindRadio(1)->y() + 2);
        // The label fills the viewport from its left edge at 28 and leaves 8 free on the right.
        EXPECT_EQ(wrapped->width(), picker.SBox->viewport()->width() - 8 - 28);
    }
    // "Сохранить" with nothing checked returns the unchanged id; Esc cancels.
    TfAdvantageSelect picker;
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Сохранить"));
        // Id 4 is archived and has no radio, so saving without a choice must not replace an
        // applicant's old advantage with 0.
        EXPECT_EQ(picker.Execute(4), mrOk);
    }
    EXPECT_EQ(picker.SelectedAdvantage, 4);
    TfAdvantageSelect again;
    xp::testing::ModalDriver d;
    d.key(Qt::Key_Escape);
    EXPECT_EQ(again.Execute(0), mrCancel);
}

// The list offers the language names found on all applicants, ticked for the current one. Ticks
// and additions live in the combo until the save rewrites the applicant's rows.
TEST_F(ApplicantGrades, LanguagesAreTickedAddedAndRewritten)
{
    const int key = applicant(QStringLiteral("Осипов"), 18);
    const int other = applicant(QStringLiteral("Павлов"), 18);
    // English is stored for both applicants but must be listed once; German belongs only to the
    // other applicant, so it starts unticked.
    run(QStringLiteral("INSERT INTO xp_applicant_file_lang (mid, course_name) VALUES (%1, 'Английский язык'), "
                       "(%2, 'Немецкий язык'), (%2, 'Английский язык')")
            .arg(key)
            .arg(other));
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    // Captures f by reference because f is assigned again for later records. The add lambda below
    // holds a copy and works only with the first form.
    auto state = [&f] {
        TcxCheckComboBox *langs = f->cxCheckComboLanguages;
        QStringList r;
        for (int i = 0; i < langs->Count(); ++i)
            r << langs->ItemText(i) + (langs->Checked(i) ? QStringLiteral("+") : QStringLiteral("-"));
        // Sorted because a new name is appended at the end of the combo, and the checks should not
        // depend on the item order.
        r.sort();
        return r;
    };
    EXPECT_EQ(state(), (QStringList{QStringLiteral("Английский язык+"), QStringLiteral("Немецкий язык-")}));
    auto add = [f](const QString &Text) {
        xp::testing::ModalDriver d;
        d.then([Text](QWidget *w) {
            auto *dialog = qobject_cast<TxpLanguageEditForm *>(w);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Новый язык"));
            dialog->edLanguage->setText(Text);
            dialog->SaveButton->click();
        });
        f->LangAddButtonClick();
    };
    // A name another applicant has is ticked, not added twice; a new one is appended unticked.
    add(QStringLiteral("  Немецкий язык "));
    add(QStringLiteral("Язык д'Ойль"));
    // The blanks around the German name were trimmed before the comparison, or it would have
    // become a fourth item. The apostrophe in the new name tests the quoting when it is saved.
    EXPECT_EQ(state(), (QStringList{QStringLiteral("Английский язык+"), QStringLiteral("Немецкий язык+"),
                                    QStringLiteral("Язык д'Ойль-")}));
    TcxCheckComboBox *langs = f->cxCheckComboLanguages;
    // A newly added name is the last item, and it must be ticked here or the save would leave it
    // out.
    langs->SetChecked(langs->Count() - 1, true);
    // A blank name is refused and the dialog stays open.
    {
        // Three steps are queued: the blank name in the dialog, the warning box, and the dialog
        // again, still open and now cancelled. The warning is therefore the second window seen,
        // index 1.
        xp::testing::ModalDriver d;
        d.then([](QWidget *w) {
            auto *dialog = qobject_cast<TxpLanguageEditForm *>(w);
            dialog->edLanguage->setText(QStringLiteral("  "));
            dialog->SaveButton->click();
        });
        d.press(QStringLiteral("Ок"));
        d.press(QStringLiteral("Отмена"));
        f->LangAddButtonClick();
        EXPECT_EQ(d.seen().at(1).text, QStringLiteral("Укажите иностранный язык."));
    }
    EXPECT_EQ(langs->Count(), 3);
    // The delete comes first in the same statement text, so the ticked names replace the old rows
    // instead of adding to them.
    EXPECT_TRUE(f->LanguagesSQL(key).startsWith(QStringLiteral("delete from xp_applicant_file_lang where mid=") +
                                                QString::number(key) + QLatin1Char(';')));
    EXPECT_TRUE(save(f).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(course_name, '|' ORDER BY course_name) FROM xp_applicant_file_lang "
                                    "WHERE mid = %1")
                         .arg(key)),
              QStringLiteral("Английский язык|Немецкий язык|Язык д'Ойль"));
    m_ref.reset();
    f = record(key);
    ASSERT_TRUE(f);
    EXPECT_TRUE(state().contains(QStringLiteral("Язык д'Ойль+")));
    m_ref.reset();
    // A new applicant sees every name unticked.
    f = record(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(state(), (QStringList{QStringLiteral("Английский язык-"), QStringLiteral("Немецкий язык-"),
                                    QStringLiteral("Язык д'Ойль-")}));
}

TEST_F(ApplicantGrades, TheAdvantageDictionaryKeepsNamesUniqueAndTheActiveFlag)
{
    // The sequence is set to 1 because the row is inserted with an explicit id; the next generated
    // id is then 2 and cannot collide with it.
    run(QStringLiteral("DELETE FROM applicant_advantage; INSERT INTO applicant_advantage (id_advantage, name_advantage, "
                       "archive) VALUES (1, 'Суворовцы', 0); SELECT setval('applicant_advantage_id_advantage_seq', 1)"));
    // The last argument is the record's key: 0 opens a new entry, and the later calls with 1 open
    // the existing one.
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("applicant_advantage"), QStringLiteral("id_advantage"), nullptr,
                                        QString(), 0);
    auto *f = qobject_cast<TApplicantAdvantageEditForm *>(ref.get());
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ShowIfUnlocked());
    EXPECT_TRUE(f->cbActive->isChecked());
    EXPECT_EQ(f->cbActive->text(), QStringLiteral("Действующий"));
    struct Case
    {
        QString Name;
        QString Warning;
    };
    // The second name matches the stored one only once its outer blanks are removed, so the
    // uniqueness check has to compare trimmed text.
    for (const Case &c : {Case{QString(), QStringLiteral("Заполните название")},
                          Case{QStringLiteral("  Суворовцы "), QStringLiteral("Название не уникально")}}) {
        f->Table->FieldByName(u"name_advantage")->SetAsString(c.Name);
        EXPECT_EQ(boxes([&] { EXPECT_FALSE(f->ValidateData()); }, {QStringLiteral("Ок")}), QStringList{c.Warning});
    }
    // Blanks only pass the emptiness check.
    f->Table->FieldByName(u"name_advantage")->SetAsString(QStringLiteral("   "));
    EXPECT_TRUE(boxes([&] { EXPECT_TRUE(f->ValidateData()); }).isEmpty());
    f->Table->FieldByName(u"name_advantage")->SetAsString(QStringLiteral(" Нахимовцы "));
    EXPECT_TRUE(boxes([&] { f->SaveButtonClick(); }).isEmpty());
    // The name is stored trimmed, and the ticked box becomes archive 0: the column is the inverse
    // of what the form shows. The condition finds the new row without relying on its id.
    EXPECT_EQ(scalar(QStringLiteral("SELECT name_advantage || '|' || archive FROM applicant_advantage WHERE id_advantage "
                                    "<> 1")),
              QStringLiteral("Нахимовцы|0"));
    ref.reset();
    // Only the box changed: still stored.
    ref = CreateEditForm(QStringLiteral("applicant_advantage"), QStringLiteral("id_advantage"), nullptr, QString(), 1);
    f = qobject_cast<TApplicantAdvantageEditForm *>(ref.get());
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ShowIfUnlocked());
    EXPECT_TRUE(f->cbActive->isChecked());
    // No table field is edited here, only the box, so the save has to notice the box itself or it
    // would treat the record as unchanged.
    f->cbActive->setChecked(false);
    EXPECT_TRUE(boxes([&] { f->SaveButtonClick(); }).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT archive FROM applicant_advantage WHERE id_advantage = 1")), QStringLiteral("1"));
    ref.reset();
    ref = CreateEditForm(QStringLiteral("applicant_advantage"), QStringLiteral("id_advantage"), nullptr, QString(), 1);
    f = qobject_cast<TApplicantAdvantageEditForm *>(ref.get());
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ShowIfUnlocked());
    // Reopening proves the inverse mapping on loading too: the stored archive 1 comes back as an
    // unticked box.
    EXPECT_FALSE(f->cbActive->isChecked());
}

} // namespace
