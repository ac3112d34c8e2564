// The practice-programme editor against the real data service: registration
// and record path, new and stored programmes, the main page's rules, the
// saving order, validation and access.
#include "CurriculumPracticeFixture.h"
#include "QStringPrintTo.h"

#include "Clock.h"
#include "AdvGlowButton.h"
#include "VarUtils.h"
#include "Variants.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QApplication>
#include <QScopeGuard>

using practice_test::PracticeTest;

namespace {

// Adds nothing of its own. It gives these tests their suite name, while open, items, answering, db
// and scalar come from the shared fixture.
class CurriculumPracticeEdit : public PracticeTest
{
};

// Covers both ways to the editor: by table and key field name, and by a record path that carries
// the key.
TEST_F(CurriculumPracticeEdit, TheTableNameAndTheMethodicalFolderOpenTheEditor)
{
    TxpEditFormRef ref =
        CreateEditForm(QStringLiteral("curriculum_practice"), QStringLiteral("id_curriculum_practice"), nullptr, QString(), 0);
    auto *f = qobject_cast<TxpCurriculumPracticeEditForm *>(ref.get());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Рабочая программа учебной дисциплины (модуля)"));
    EXPECT_EQ(f->Table->KeyField, QStringLiteral("id_curriculum_practice"));
    // The whole path has to match before a key comes back, and 0 stands for no match. So another
    // folder, another prefix, text after the last backslash and an empty number all give 0, while
    // the first path gives 58.
    const struct
    {
        const char *Path;
        int Key;
    } cases[] = {{"curriculum-practice\\58\\methodical\\", 58},
                 {"curriculum-practice\\58\\scan\\", 0},
                 {"curriculum-course\\58\\methodical\\", 0},
                 {"curriculum-practice\\58\\methodical\\x", 0},
                 {"curriculum-practice\\\\methodical\\", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(TxpCurriculumPracticeEditForm::MatchRecordPath(QString::fromLatin1(c.Path)), c.Key) << c.Path;
    // The registry hands the key from the path to the form: the middle segment, 5850, arrives in
    // ID as a variant.
    TxpEditFormRef byPath = CreateEditFormByPath(QStringLiteral("curriculum-practice\\5850\\methodical\\"));
    ASSERT_TRUE(qobject_cast<TxpCurriculumPracticeEditForm *>(byPath.get()));
    EXPECT_EQ(xp::varToInt64(byPath->ID), 5850);
}

TEST_F(CurriculumPracticeEdit, ANewProgrammeOffersApprovedCurriculaAndTheirPractices)
{
    // Key 0 opens a programme that has no record yet.
    TxpCurriculumPracticeEditForm *f = open(0);
    ASSERT_TRUE(f);
    // Until the first save only the main page is offered. SavingANewProgrammeStoresTheMainPage
    // checks that the other tabs appear afterwards.
    for (int i = 0; i < f->PageControl1->count(); ++i)
        EXPECT_EQ(f->PageControl1->isTabVisible(i), i == 0) << i;
    EXPECT_EQ(f->cbStatus->currentIndex(), 0);
    EXPECT_FALSE(f->ShowLockOwner);
    const QStringList curricula = items(f->EditCurriculum);
    EXPECT_TRUE(curricula.contains(QStringLiteral("План техников 2024")));
    EXPECT_TRUE(curricula.contains(QStringLiteral("План командиров 2024")));
    for (const char *refused : {"План техников 2019", "План техников 2025", "План без практик"})
        EXPECT_FALSE(curricula.contains(QString::fromUtf8(refused))) << refused;
    EXPECT_TRUE(f->EditCurriculum->isEnabled());
    EXPECT_TRUE(f->EditCourse->isEnabled());
    EXPECT_FALSE(f->AddOrganizationButton->isEnabled());
    // Not read-only: the scan buttons come back.
    EXPECT_TRUE(f->sbScanUpload->isEnabled());

    // Cleared first so that the true below can come only from choosing the curriculum.
    f->Modified = false;
    SelectComboByKey(f->EditCurriculum, 5801);
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(f->CurriculumId, 5801);
    // The practices are not listed in code order: Б2.О.02 stands before Б2.О.01.
    EXPECT_EQ(items(f->EditCourse), QStringList({QStringLiteral("Производственная практика Б2.О.02"),
                                                 QStringLiteral("Учебная практика Б2.О.01")}));
    // Choosing a curriculum fills the list but selects no practice, so the dependent fields wait
    // for the user's own choice.
    EXPECT_EQ(f->EditCourse->currentIndex(), -1);
    EXPECT_EQ(f->lblTrainingDirection->text(), QStringLiteral("23.02.07 Техническое обслуживание автомобилей"));
    EXPECT_EQ(f->lbTrainingSpec->toPlainText(), QStringLiteral("Ремонт автомобилей"));
    EXPECT_EQ(f->MilitaryProfession->toPlainText(), QStringLiteral("ВУС-5801 Техник автомобильного взвода"));
    EXPECT_EQ(f->lbMilitarySpec->toPlainText(), QStringLiteral("колёсные машины"));
    EXPECT_EQ(f->QDemandId, 5801);

    // The main cathedra, the linked one, then the others by name.
    SelectComboByKey(f->EditCourse, 5811);
    EXPECT_EQ(f->CourseId, 5811);
    const QStringList cathedras = items(f->cbCathedra);
    ASSERT_GE(cathedras.size(), 3);
    // Only the first two places are fixed by the practice. The size check above makes sure that at
    // least one further cathedra follows them.
    EXPECT_EQ(cathedras.mid(0, 2), QStringList({QStringLiteral("Кафедра эксплуатации"), QStringLiteral("Кафедра ремонта")}));
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("study_place"))->AsString(), QStringLiteral("Полигон, Учебный центр"));
    SelectComboByKey(f->EditCourse, 5812);
    // The place now in the field was filled in by the form for practice 5811, so choosing 5812
    // replaces it instead of adding to it. DefaultPlace follows the practice as well.
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("study_place"))->AsString(), QStringLiteral("Войсковая часть"));
    EXPECT_EQ(f->DefaultPlace, QStringLiteral("Войсковая часть"));
}

TEST_F(CurriculumPracticeEdit, TheLabourIsReadAlsoWhenThePracticeIsChosen)
{
    TxpCurriculumPracticeEditForm *f = open(0);
    ASSERT_TRUE(f);
    // Set before either selection, so that it is in place when the labour is read.
    f->EducationLevel = 1;
    SelectComboByKey(f->EditCurriculum, 5801);
    // No practice yet: empty sums.
    EXPECT_EQ(f->roLabour->text(), QString());
    EXPECT_EQ(f->PlannedHours, 0);
    SelectComboByKey(f->EditCourse, 5812);
    // Choosing the practice alone must trigger the reading. The amount is in hours here, so the
    // label and PlannedHours both say 144; with credit units they would differ.
    EXPECT_EQ(f->PlannedHours, 144);
    EXPECT_EQ(f->roLabour->text(), QStringLiteral("144"));
    EXPECT_EQ(f->roWeeks->text(), QStringLiteral(" 4"));
    EXPECT_EQ(f->lblContentTotal->text(), QStringLiteral("Всего часов на практику по учебному плану: 144"));
}

TEST_F(CurriculumPracticeEdit, AStoredProgrammeShowsEveryTabAndItsLabour)
{
    // Labour is the text as displayed in the programme's own unit, and Hours is the same amount
    // converted. For 5860 that is 2.5 * 36 = 90, for 5850 the two are equal.
    const struct
    {
        qint32 Key;
        bool Approved;
        const char *Unit;
        const char *Labour;
        int Hours;
        const char *Weeks;
    } cases[] = {
        // Two terms of the demand: the hours and the weeks counted once each.
        {5850, true, "часов.", "108", 108, " 3"},
        // Credit units at 36 hours each.
        {5860, false, "зачетных единиц.", "2.5", 90, " 2"},
    };
    for (const auto &c : cases) {
        TxpCurriculumPracticeEditForm *f = open(c.Key);
        ASSERT_TRUE(f);
        for (int i = 0; i < f->PageControl1->count(); ++i)
            EXPECT_TRUE(f->PageControl1->isTabVisible(i)) << c.Key << " tab " << i;
        EXPECT_EQ(f->PageControl1->count(), 13);
        // Curriculum and practice can be chosen only while the programme is new; a stored one
        // keeps both locked.
        EXPECT_FALSE(f->EditCurriculum->isEnabled());
        EXPECT_FALSE(f->EditCourse->isEnabled());
        EXPECT_EQ(f->cbConfirm->isChecked(), c.Approved) << c.Key;
        EXPECT_EQ(f->cbSign->isChecked(), c.Approved) << c.Key;
        EXPECT_EQ(f->cbStatus->currentIndex(), c.Approved ? 1 : 0);
        EXPECT_EQ(f->Label7->text(), QString::fromUtf8(c.Unit)) << c.Key;
        EXPECT_EQ(f->roLabour->text(), QString::fromUtf8(c.Labour)) << c.Key;
        EXPECT_EQ(f->PlannedHours, c.Hours) << c.Key;
        EXPECT_EQ(f->roWeeks->text(), QString::fromUtf8(c.Weeks)) << c.Key;
        // Loading sets many controls, and none of their change handlers may leave the form marked
        // as modified.
        EXPECT_FALSE(f->Modified);
    }
    // The forms from the loop are still open, so the first one, 5850, is examined again without
    // loading it anew.
    TxpCurriculumPracticeEditForm *f = m_open.first() ? qobject_cast<TxpCurriculumPracticeEditForm *>(m_open.first().data()) : nullptr;
    ASSERT_TRUE(f);
    EXPECT_EQ(f->EditCurriculum->currentText(), QStringLiteral("План техников 2024"));
    EXPECT_EQ(f->EditCourse->currentText(), QStringLiteral("Учебная практика Б2.О.01"));
    EXPECT_EQ(f->cbCathedra->currentText(), QStringLiteral("Кафедра ремонта"));
    EXPECT_EQ(f->cxDBCombobox1->currentText(), QStringLiteral("выездная"));
}

TEST_F(CurriculumPracticeEdit, OpenPageShowsThatTabFirst)
{
    // The second argument is a zero-based tab index. The main page holds index 0, so index and
    // caption number agree: 6 is the tab captioned "6.".
    TxpCurriculumPracticeEditForm *f = open(5850, 6);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->PageControl1->currentWidget(), f->ThemePage);
    EXPECT_EQ(f->PageControl1->tabText(6), QStringLiteral("6. Структура и содержание"));
    // The doubled blanks are part of the captions and must match exactly.
    EXPECT_EQ(f->PageControl1->tabText(5), QStringLiteral("5.  Перечень планируемых результатов"));
    EXPECT_EQ(f->PageControl1->tabText(9), QStringLiteral("9.  Методическое  обеспечение"));
}

// The status index runs 0 for a project, 1 for approved and 2 for archived. Ticking cbConfirm
// moves 0 to 1 and changes nothing else.
TEST_F(CurriculumPracticeEdit, TickingApprovalApprovesAProjectOnly)
{
    TxpCurriculumPracticeEditForm *f = open(5851);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->cbStatus->currentIndex(), 0);
    // The signature box has no influence on the status.
    f->cbSign->setChecked(true);
    EXPECT_EQ(f->cbStatus->currentIndex(), 0);
    f->cbConfirm->setChecked(true);
    EXPECT_EQ(f->cbStatus->currentIndex(), 1);
    // The step is one way: removing the tick leaves the programme approved. It also prepares the
    // archived case, since setChecked(true) on a box already ticked would signal no change and
    // prove nothing.
    f->cbConfirm->setChecked(false);
    EXPECT_EQ(f->cbStatus->currentIndex(), 1);
    // Archived stays archived.
    f->cbStatus->setCurrentIndex(2);
    f->cbConfirm->setChecked(true);
    EXPECT_EQ(f->cbStatus->currentIndex(), 2);
}

TEST_F(CurriculumPracticeEdit, PickedPlacesFollowTheTextThePlaceHolds)
{
    // The former text is trimmed, and the picked places are appended after a comma and a blank.
    // Text made of blanks counts as empty, so the result never starts with a stray comma: "   "
    // gives just "Автодром, Танкодром".
    const struct
    {
        const char *Former;
        const char *Expected;
    } cases[] = {{"Полигон", "Полигон, Автодром, Танкодром"},
                 {"  Полигон ", "Полигон, Автодром, Танкодром"},
                 {"", "Автодром, Танкодром"},
                 {"   ", "Автодром, Танкодром"}};
    for (const auto &c : cases)
        EXPECT_EQ(TxpCurriculumPracticeEditForm::JoinPlaceText(QString::fromUtf8(c.Former), QStringLiteral("Автодром, Танкодром")),
                  QString::fromUtf8(c.Expected))
            << c.Former;
}

TEST_F(CurriculumPracticeEdit, ValidationNamesTheTitleFirst)
{
    TxpCurriculumPracticeEditForm *f = open(0);
    ASSERT_TRUE(f);
    // Runs one validation that is expected to fail and returns the messages shown. The answer "Ок"
    // closes the box, and valid starts as true so that only a real refusal passes. The main page
    // must be in front, since the missing field is there.
    const auto refusal = [f] {
        bool valid = true;
        const QStringList texts = answering({QStringLiteral("Ок")}, [&] { valid = f->ValidateData(); });
        EXPECT_FALSE(valid);
        EXPECT_EQ(f->PageControl1->currentIndex(), 0);
        return texts;
    };
    EXPECT_EQ(refusal(), QStringList{QStringLiteral("Укажите название")});
    // Each step supplies just what the last message asked for, so the next message reveals the
    // order of the checks: title, curriculum, practice.
    f->Table->FieldByName(QStringLiteral("title"))->SetAsString(QStringLiteral("РПП новая"));
    EXPECT_EQ(refusal(), QStringList{QStringLiteral("Укажите учебный план")});
    SelectComboByKey(f->EditCurriculum, 5801);
    EXPECT_EQ(refusal(), QStringList{QStringLiteral("Укажите дисциплину")});
    SelectComboByKey(f->EditCourse, 5812);
    // Called without prepared answers, because a complete main page must pass without a message.
    EXPECT_TRUE(f->ValidateData());

    // A stored programme is checked for its title and curriculum only.
    TxpCurriculumPracticeEditForm *stored = open(5851);
    ASSERT_TRUE(stored);
    // Emptying the practice would stop a new programme, as shown above, but not this stored one.
    stored->EditCourse->setCurrentIndex(-1);
    EXPECT_TRUE(stored->ValidateData());
}

// Follows a new programme through save and continue: the row is inserted, the form takes over its
// key, and the record is loaded again into the same window.
TEST_F(CurriculumPracticeEdit, SavingANewProgrammeStoresTheMainPage)
{
    TxpCurriculumPracticeEditForm *f = open(0);
    ASSERT_TRUE(f);
    f->Table->FieldByName(QStringLiteral("title"))->SetAsString(QStringLiteral("РПП производственной практики"));
    SelectComboByKey(f->EditCurriculum, 5801);
    SelectComboByKey(f->EditCourse, 5812);
    // An emptied place gets the demand's places back; no cathedra is 0.
    f->Table->FieldByName(QStringLiteral("study_place"))->SetAsString(QStringLiteral("  "));
    f->cbCathedra->setCurrentIndex(-1);
    // The database value is read back in whole seconds. A save at 12:00:00.900 returns as
    // 12:00:00, earlier than the moment before the click, so both ends get a second of margin.
    const QDateTime before = xp::now().addSecs(-1);
    f->SaveAndWorkButtonClick();
    const QDateTime after = xp::now().addSecs(1);
    const qint32 key = qint32(xp::varToInt64(f->ID));
    // The test records have keys around 5800, so a key above 59000 shows that a new row was made.
    // The queries below need that key, hence the assertion.
    ASSERT_GT(key, 59000);
    // concat_ws leaves out nulls, so a null column would shorten the string and fail the
    // comparison. The cathedra must really be stored as 0.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', title, status, idcurriculum, cid, cathedra, study_place, whochange_mid) from "
                                    "curriculum_practice where id_curriculum_practice = %1")
                         .arg(key)),
              QStringLiteral("РПП производственной практики|1|5801|5812|0|Войсковая часть|5891"));
    // The moment of the program's clock.
    const QDateTime when = QDateTime::fromString(
        scalar(QStringLiteral("select to_char(whenchange, 'YYYY-MM-DD HH24:MI:SS') from curriculum_practice where id_curriculum_practice = %1")
                   .arg(key)),
        QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_TRUE(when >= before && when <= after) << when.toString().toStdString();
    EXPECT_TRUE(f->Accepted);
    // Reloaded: every tab, the curriculum and practice fixed, nothing changed.
    EXPECT_TRUE(f->PageControl1->isTabVisible(6));
    EXPECT_FALSE(f->EditCourse->isEnabled());
    EXPECT_FALSE(f->Modified);
    EXPECT_EQ(f->PlanGrid->topLevelItemCount(), 1);
    // Save and continue must end with no override cursor left on Qt's stack.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Provokes a database error in the middle of a save, to see that the cursor is restored on the
// failing path too.
TEST_F(CurriculumPracticeEdit, AFailedSaveAndContinueRestoresTheCursor)
{
    TxpCurriculumPracticeEditForm *f = open(5851);
    ASSERT_TRUE(f);
    // The content table is gone for this save only.
    ASSERT_TRUE(db().errorOf(QStringLiteral("ALTER TABLE curriculum_practice_details RENAME TO cpd_away")).isEmpty());
    // Created only once the renaming has succeeded. As a scope guard it also runs when a later
    // assertion leaves the test early, so the following tests find the table under its usual name.
    auto back = qScopeGuard([&] { db().errorOf(QStringLiteral("ALTER TABLE cpd_away RENAME TO curriculum_practice_details")); });
    // The click goes through Guard because the error is expected to end in a report dialog, which
    // is checked below.
    f->Guard(QStringLiteral("SaveAndWorkButtonClick"), [f] { f->SaveAndWorkButtonClick(); });
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // An assertion rather than an expectation, since last() on an empty list is not allowed.
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(m_dialogs.calls().last().operation, QStringLiteral("ShowErrorReport"));
}

// With only reading rights on the administrator object, the user's tie to the practice decides.
// Three kinds of tie give editing, and 5853, which has none of them, opens read-only.
TEST_F(CurriculumPracticeEdit, ReadOnlySwitchesExactlyTheListedButtons)
{
    // Full rights on the section, reading on the administrator object.
    m_access.Levels.insert(QStringLiteral("Рабочие программы дисциплин (модулей)"), QStringLiteral("Полный"));
    m_access.Levels.insert(QStringLiteral("Рабочие программы дисциплин (модулей). Администратор"), QStringLiteral("Чтение"));
    const struct
    {
        qint32 Key;
        bool ReadOnly;
    } cases[] = {
        {5850, false}, // a cathedra of the user's is linked to the practice
        {5851, false}, // the user teaches it
        {5852, false}, // he gives its lessons this school year
        {5853, true},
    };
    for (const auto &c : cases) {
        TxpCurriculumPracticeEditForm *f = nullptr;
        // No message for the refusal: the driver fails on any box.
        answering({}, [&] { f = open(c.Key); });
        ASSERT_TRUE(f);
        EXPECT_EQ(f->ReadOnly, c.ReadOnly) << c.Key;
        // The form's flag and the table's must agree, otherwise the controls and the record would
        // follow different rules.
        EXPECT_EQ(f->Table->ReadOnly, c.ReadOnly) << c.Key;
        // These controls follow the flag exactly: enabled for the first three programmes, disabled
        // for 5853. The object name in the message tells which one deviates.
        for (QWidget *w : std::initializer_list<QWidget *>{
                 f->sbScanUpload, f->sbScanDelete, f->sbScanDownload, f->SaveAndWorkButton, f->AddReq, f->RemoveReq, f->AddNextCourse,
                 f->RemoveNextCourse, f->AddBook1, f->DeleteBook1, f->AddExtra, f->DeleteExtra, f->AddBook2, f->RemoveBook2, f->AddBook3,
                 f->RemoveBook3, f->bAttestationQuestionAdd, f->bAttestationQuestionDelete, f->bAttestationQuestionUp,
                 f->bAttestationQuestionDown, f->bAttestationTaskAdd, f->bAttestationTaskDelete, f->bAttestationTaskUp,
                 f->bAttestationTaskDown, f->AddRoom, f->RemoveRoom, f->bAddEquipment, f->AdvGlowButton12})
            EXPECT_EQ(w->isEnabled(), !c.ReadOnly) << c.Key << ' ' << w->objectName().toStdString();
        // These stay enabled even on the read-only programme, so a blanket lock over all buttons
        // would fail here.
        for (QWidget *w : std::initializer_list<QWidget *>{f->CompetenceAdd, f->CompetenceDelete, f->AddTool, f->btnTFOB,
                                                           f->bAttestationQuestionEdit, f->bAttestationTaskEdit})
            EXPECT_TRUE(w->isEnabled()) << c.Key << ' ' << w->objectName().toStdString();
        // Printing does not depend on the right to edit.
        EXPECT_TRUE(f->PrintButton->isEnabled());
    }
}

TEST_F(CurriculumPracticeEdit, FullAdministratorRightsEditEveryProgramme)
{
    // Unlike the test before, the administrator object is not lowered to reading. That alone lets
    // 5853, read-only there, open for editing.
    m_access.Levels.insert(QStringLiteral("Рабочие программы дисциплин (модулей)"), QStringLiteral("Полный"));
    TxpCurriculumPracticeEditForm *f = open(5853);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->ReadOnly);
}

TEST_F(CurriculumPracticeEdit, TheChangeLabelPutsTheMomentOnItsOwnLine)
{
    // The stamp is written straight into the row, because a save through the form would put in the
    // current moment and leave no fixed text to compare.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE curriculum_practice SET whochange_mid = 5891, whenchange = '2025-02-03 04:05:06' "
                                            "WHERE id_curriculum_practice = 5851"))
                    .isEmpty());
    TxpCurriculumPracticeEditForm *f = open(5851);
    ASSERT_TRUE(f);
    // isVisibleTo asks whether the label would show once its form does, so the answer does not
    // depend on the window being on screen.
    EXPECT_TRUE(f->WhoChangeLabel->isVisibleTo(f));
    // The label turns the stored user key into a name and puts the day first: 2025-02-03 becomes
    // 03.02.2025.
    EXPECT_EQ(f->WhoChangeLabel->text(), QStringLiteral("Изменил: Соколов Андрей Павлович\n03.02.2025 04:05:06"));
    TxpCurriculumPracticeEditForm *g = open(5853);
    ASSERT_TRUE(g);
    // Programme 5853 gets no stamp in this test, and its label stays hidden instead of showing an
    // empty line.
    EXPECT_FALSE(g->WhoChangeLabel->isVisibleTo(g));
}

} // namespace
