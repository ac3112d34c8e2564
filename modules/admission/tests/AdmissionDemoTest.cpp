// The admission forms on the run command's demo database: the commands of
// the main window open them with data.
#include "FakeAccess.h"
#include "ModuleContract.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "CompetitiveListFormUnit.h"
#include "GradesFormUnit.h"
#include "TEGEPassEditForm.h"
#include "cxRxDateEdit.h"
#include "TEGEPassGradeLookForm.h"
#include "TxpReceivePlan2EditForm.h"
#include "TxpReceivePlan2Form.h"
#include "TxpReceivePlanEditForm.h"
#include "TxpReceivePlanForm.h"
#include <QListWidget>
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpEditFormUnit.h"
#include "xpApplicantEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"

#include <QTabWidget>

#include <memory>

// Declared by hand, so the signature must match the module's definition or the test does not link.
void registerAdmissionModule(xp::TModuleRegistry &Registry);

namespace {

// Gives each test the demo database, the admission module in a registry of its own and an access
// double. The forms are reached either by open, through the registry, or by building an edit form
// directly.
class AdmissionDemo : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        registerAdmissionModule(m_modules);
        // The service is set as a pointer to a member of the fixture, so TearDown has to withdraw
        // it before the fixture dies.
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // Creates the form by its registered name, shows it and then runs the entry's Refresh if there
    // is one, which is how data gets loaded for forms that rely on it. The fixture keeps
    // ownership: the returned pointer is valid until the next open or the end of the test.
    QWidget *open(const char *Name)
    {
        xp::TFormRequest r;
        r.Name = QString::fromLatin1(Name);
        m_form.reset(m_modules.CreateForm(r));
        // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is
        // recorded and null returned; the callers' cast then yields null and their own assertion
        // stops the test.
        EXPECT_TRUE(m_form);
        if (!m_form)
            return nullptr;
        m_form->show();
        if (const xp::TFormEntry *e = m_modules.FindForm(r.Name); e && e->Refresh)
            e->Refresh(m_form.get());
        return m_form.get();
    }

    // Members are destroyed in reverse order, so the form goes first, while the registry and the
    // access double still exist. Keep m_form last.
    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<QWidget> m_form;
};

TEST_F(AdmissionDemo, ThePlanSetsOfTheCurrentAndTheNextIntakeAreListed)
{
    auto *f = qobject_cast<TxpReceivePlanForm *>(open("TxpReceivePlanForm"));
    ASSERT_TRUE(f);
    QStringList years;
    // Each top-level node becomes its caption and number of children, which checks the names, the
    // order of years and the grouping in one comparison.
    for (TcxTreeListNode *n = f->PlanGrid1->GetFirstNode(); n; n = n->GetNextSibling())
        years << QStringLiteral("%1:%2").arg(n->getValue(f->colName->GetItemIndex()).toString()).arg(n->GetCount());
    // The expected years are computed from the database rather than written down, so the test does
    // not age. If the school year with key 3 begins in 2025, the captions must name 2025 with two
    // sets and 2026 with four.
    const int y = scalar(QStringLiteral("SELECT extract(year FROM begdate)::int FROM school_year WHERE xp_key = 3")).toInt();
    EXPECT_EQ(years, (QStringList{QStringLiteral("Набор %1 года:2").arg(y), QStringLiteral("Набор %1 года:4").arg(y + 1)}));
    // A new set lands on the next intake, opened as a military set.
    EXPECT_EQ(f->YearForNewSet(), 4);
    // The editor is filled without being shown. Given no dates, a new set must start on 1 July of
    // the intake year and already hold three rows.
    TxpReceivePlanEditForm e;
    ASSERT_TRUE(e.InitPlanSet(4, QVariant(), QVariant(), 1, true));
    EXPECT_EQ(e.edDateFrom->Date(), QDate(y + 1, 7, 1));
    EXPECT_TRUE(e.edPrepMilitary->isChecked());
    EXPECT_EQ(e.DataGrid->GetRowsCount(), 3);
}

TEST_F(AdmissionDemo, TheCampaignPlansOpenWithTheirBlocks)
{
    auto *f = qobject_cast<TxpReceivePlan2Form *>(open("TxpReceivePlan2Form"));
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->PlanGrid->GetFirstNode());
    TxpReceivePlan2EditForm adjunct(nullptr);
    // The record key has to be set before ShowIfUnlocked, which loads the record. Plans 10 and 9
    // are of different kinds, so each is checked in its own grid: three rows in gbEGE for kind 2,
    // two in gbComplexTheoretical for kind 1.
    adjunct.ID = 10;
    ASSERT_TRUE(adjunct.ShowIfUnlocked());
    EXPECT_EQ(adjunct.ShownKind(), 2);
    EXPECT_EQ(adjunct.cbEduFunde->currentText(), QStringLiteral("Бюджетная"));
    EXPECT_EQ(adjunct.gbEGE.Grid->GetRowsCount(), 3);
    TxpReceivePlan2EditForm specialist(nullptr);
    specialist.ID = 9;
    ASSERT_TRUE(specialist.ShowIfUnlocked());
    EXPECT_EQ(specialist.ShownKind(), 1);
    EXPECT_EQ(specialist.gbComplexTheoretical.Grid->GetRowsCount(), 2);
    // The record form's rights: its section among the reference lists.
    EXPECT_TRUE(m_access.Asked.contains(QStringLiteral("Справочники/Планы набора")));
    // Asked holds the access group and section joined by a slash, so a change to either part of
    // the name fails here.
    EXPECT_TRUE(m_access.Asked.contains(QStringLiteral("Режимы/Планирование приема")));
}

TEST_F(AdmissionDemo, ThePassGradesOfThePlansAreListedAndOpen)
{
    auto *f = qobject_cast<TEGEPassGradeLookForm *>(open("TEGEPassGradeLookForm"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->DataSource()->MemTable()->recordCount(), 10);
    // The form class is chosen from the table and key field; the cast below proves that this pair
    // leads to TEGEPassEditForm. The last argument is the key of the plan to open.
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("receive_pass_grade"), QStringLiteral("planid"), nullptr, QString(), 5);
    auto *e = qobject_cast<TEGEPassEditForm *>(ref.get());
    ASSERT_TRUE(e);
    ASSERT_TRUE(e->ShowIfUnlocked());
    EXPECT_EQ(e->PageControl->currentWidget(), e->tsPage2);
    EXPECT_EQ(e->edtHSTotalTeor1Min->value(), 60);
}

TEST_F(AdmissionDemo, TheDemoApplicantsOpenWithTheirPlansAndGroups)
{
    // The demo rows are checked first, so that a change in the data shows up here and not only as
    // a puzzling failure in the form checks below.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_applicant WHERE studyyear = 4")), QStringLiteral("6"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(DISTINCT group_nr::text, ',') FROM xp_applicant")),
              QStringLiteral("1,2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT tablename FROM xp_access_rasdel WHERE parent = 2 AND name = 'Кандидаты'")),
              QStringLiteral("xp_applicant"));
    // The reference owns the form and f only points into it. After each reset f dangles until it
    // is assigned from the next form, so every block repeats the cast and its assertion.
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_applicant"), QStringLiteral("xp_key"), nullptr, QString(), 1);
    auto *f = qobject_cast<TxpApplicantEditForm *>(ref.get());
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ShowIfUnlocked());
    EXPECT_EQ(f->LastNameEdit->text(), QStringLiteral("Иванов"));
    EXPECT_EQ(f->cbEducationLevel->currentText(), QStringLiteral("Специалитет"));
    EXPECT_EQ(GetSelectedKey(f->cbMilProf, 0), 1);
    EXPECT_EQ(GetSelectedKey(f->cbTrainDir, 0), 1);
    EXPECT_EQ(f->cbTrainDir->count(), 2);
    EXPECT_GT(GetSelectedKey(f->cbFaculty, 0), 0);
    // The form is released before another is opened, so no two applicant forms are alive at once
    // in this test.
    ref.reset();
    // The enrolled applicant's mark is locked by her personal file.
    ref = CreateEditForm(QStringLiteral("xp_applicant"), QStringLiteral("xp_key"), nullptr, QString(), 6);
    f = qobject_cast<TxpApplicantEditForm *>(ref.get());
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ShowIfUnlocked());
    EXPECT_FALSE(f->chbIsStudent->isEnabled());
    ref.reset();
    // The first applicant's officers' selection by the plan's rows.
    ref = CreateEditForm(QStringLiteral("xp_applicant"), QStringLiteral("xp_key"), nullptr, QString(), 1);
    f = qobject_cast<TxpApplicantEditForm *>(ref.get());
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ShowIfUnlocked());
    EXPECT_TRUE(f->cbShowOfficerGrades->isChecked());
    // Two separate rows are compared, the first and the fifth, so marks assigned to the wrong row
    // would be noticed.
    EXPECT_EQ(f->OfficerRows[0].Spin->value(), 42);
    EXPECT_EQ(f->OfficerRows[4].Spin->value(), 75);
    EXPECT_EQ(f->RxSpinEdit1->value(), 80);
    EXPECT_EQ(f->cxCheckComboLanguages->CheckedText(), QStringLiteral("Английский язык"));
    ref.reset();
    // The archived advantage stays listed for the applicant holding it.
    ref = CreateEditForm(QStringLiteral("xp_applicant"), QStringLiteral("xp_key"), nullptr, QString(), 5);
    f = qobject_cast<TxpApplicantEditForm *>(ref.get());
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ShowIfUnlocked());
    bool listed = false;
    // Walks the whole list and looks for key 3 in the first field, so the query must keep the key
    // in that position. Once true, listed stays true for the remaining rows.
    for (f->qryAdvantageToEnter->First(); !f->qryAdvantageToEnter->Eof(); f->qryAdvantageToEnter->Next())
        listed = listed || f->qryAdvantageToEnter->Fields()[0]->AsInteger() == 3;
    EXPECT_TRUE(listed);
    ref.reset();
    ref = CreateEditForm(QStringLiteral("xp_applicant"), QStringLiteral("xp_key"), nullptr, QString(), 2);
    f = qobject_cast<TxpApplicantEditForm *>(ref.get());
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ShowIfUnlocked());
    // Asserted because the next check dereferences the first node.
    ASSERT_TRUE(f->PrivilegeGrid->GetFirstNode());
    EXPECT_EQ(f->PrivilegeGrid->GetFirstNode()->getValue(f->PrivilegeWhoColumn->ItemIndex()).toString(),
              QStringLiteral("Мать"));
}

TEST_F(AdmissionDemo, TheDemoApplicantsShowTheirDocumentsMeasuresAndConclusions)
{
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_applicant"), QStringLiteral("xp_key"), nullptr, QString(), 1);
    auto *f = qobject_cast<TxpApplicantEditForm *>(ref.get());
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ShowIfUnlocked());
    // The count is an assertion and not an expectation since the next line reads row 0, which an
    // empty grid would not have.
    ASSERT_EQ(f->GridMainDocs->GetRowsCount(), 1);
    EXPECT_EQ(f->GridMainDocs->getItem(0)->getValue(1).toString(), QStringLiteral("Аттестат о среднем общем образовании"));
    EXPECT_EQ(f->GridMedDocs->GetRowsCount(), 1);
    ASSERT_EQ(f->GridAntro->GetRowsCount(), 6);
    // The column's ItemIndex gives the value's position, so the check survives a reordering of the
    // columns; the document check above uses the fixed position 1 instead.
    EXPECT_EQ(f->GridAntro->getItem(0)->getValue(f->GridAntroValueColumn->ItemIndex()).toString(), QStringLiteral("181"));
    EXPECT_EQ(f->EditProfCompetenceResult->currentText(), QStringLiteral("Рекомендован"));
    EXPECT_EQ(f->EditProfCompetenceCategory->currentText(), QStringLiteral("1 категория"));
    // The two leading spaces belong to the item's text in the list and are part of the comparison.
    EXPECT_EQ(f->cbReligion->currentText(), QStringLiteral("  Православие"));
    EXPECT_EQ(f->cbSchoolLevel->currentText(), QStringLiteral("Среднее (полное) общее образование"));
    EXPECT_TRUE(f->cbPassport->isChecked());
    EXPECT_EQ(f->comboSSGT->currentText(), QStringLiteral("третья форма"));
    EXPECT_EQ(f->DocumentTypeEdit->currentText(), QStringLiteral("Паспорт гражданина Российской Федерации"));
    ref.reset();
    // The refused applicant and the one with a previous passport.
    ref = CreateEditForm(QStringLiteral("xp_applicant"), QStringLiteral("xp_key"), nullptr, QString(), 4);
    f = qobject_cast<TxpApplicantEditForm *>(ref.get());
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ShowIfUnlocked());
    // A refusal must be both shown and locked against change.
    EXPECT_EQ(f->stateEdit->currentText(), QStringLiteral("Отказано"));
    EXPECT_FALSE(f->stateEdit->isEnabled());
    ref.reset();
    ref = CreateEditForm(QStringLiteral("xp_applicant"), QStringLiteral("xp_key"), nullptr, QString(), 3);
    f = qobject_cast<TxpApplicantEditForm *>(ref.get());
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ShowIfUnlocked());
    EXPECT_TRUE(f->CheckBoxOldPasport->isChecked());
    // Medical notes 5: the first and the third.
    EXPECT_EQ(f->clbMedicalInfo->item(0)->checkState(), Qt::Checked);
    // Read as bits, 5 is 1 + 4: the first and third items are on, and the second, worth 2, is off.
    EXPECT_EQ(f->clbMedicalInfo->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(f->clbMedicalInfo->item(2)->checkState(), Qt::Checked);
}

TEST_F(AdmissionDemo, TheCompetitiveListRanksTheNextIntake)
{
    TCompetitiveListForm f;
    ASSERT_TRUE(SelectComboByKey(f.edtStudyYear, 4));
    // The plans' period of the next intake does not hold the May applications.
    const int y = scalar(QStringLiteral("SELECT extract(year FROM begdate)::integer FROM school_year WHERE xp_key = 5")).toInt();
    // The dates are set after the year is chosen, so they replace whatever period that choice
    // filled in. The window is the whole calendar year in which school year 5 begins: a start in
    // September 2026 gives 1 January to 31 December 2026, which includes May.
    f.edtDateFrom->setDate(QDate(y, 1, 1));
    f.edtDateTo->setDate(QDate(y, 12, 31));
    f.btnRefreshClick();
    // Each row is reduced to the first word of the name and the file status, joined by a slash, so
    // one string checks both.
    QStringList rows;
    for (int i = 0; i < f.Grid->GetRowsCount(); ++i)
        rows << f.Grid->getItem(i)->getValue(f.FIOColumn->ItemIndex()).toString().section(QLatin1Char(' '), 0, 0) + u'/' +
                    f.Grid->getItem(i)->getValue(f.StatusColumn->ItemIndex()).toString();
    // The unfit candidate is out; the refused and the enrolled ones stay; the
    // two with equal grades follow the name.
    EXPECT_EQ(rows.size(), 5);
    // The rows are joined before the search so that the surname is found whatever status follows
    // it.
    EXPECT_FALSE(rows.join(u',').contains(QStringLiteral("Смирнов")));
    // Positions are compared relative to each other, which leaves the other candidates free to
    // stand anywhere in the list.
    EXPECT_LT(rows.indexOf(QStringLiteral("Иванов/Личн. дела нет")), rows.indexOf(QStringLiteral("Петрова/Личн. дела нет")));
    EXPECT_TRUE(rows.contains(QStringLiteral("Николаева/Личн. дело создано")));
    EXPECT_TRUE(rows.contains(QStringLiteral("Сулейманов/Личн. дела нет")));
    // Two admission orders lie in the window of the intake.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM (") + CompetitiveOrdersSQL(4) + QStringLiteral(") o")),
              QStringLiteral("2"));
}

} // namespace

namespace {

// The rows the grade entry of a mode shows over every year, level and group.
int gradeRows(TGradesForm *F)
{
    // Tries every combination of the three combo boxes and adds up the rows. The counts are read
    // anew on each pass, so a list refilled by an outer choice is walked in its new state, and an
    // empty list adds nothing. A candidate found under two combinations counts twice. The form is
    // left on the last combination tried.
    int rows = 0;
    for (int y = 0; y < F->edtStudyYear->count(); ++y) {
        F->edtStudyYear->setCurrentIndex(y);
        for (int l = 0; l < F->comboEducationProgram->count(); ++l) {
            F->comboEducationProgram->setCurrentIndex(l);
            for (int g = 0; g < F->edtGroup->count(); ++g) {
                F->edtGroup->setCurrentIndex(g);
                // Called explicitly, so the count does not depend on the combo boxes triggering a
                // load.
                F->LoadGrid();
                // Only top-level nodes are visited; children would not be counted.
                for (TcxTreeListNode *n = F->Grid->GetFirstNode(); n; n = n->GetNextSibling())
                    ++rows;
            }
        }
    }
    return rows;
}

TEST_F(AdmissionDemo, BothModesOfTheGradeEntryFindTheirCandidates)
{
    // Pairs of mode and expected row total: mode 1 must find 2 rows and mode 2 must find 8, summed
    // over all selections.
    const std::pair<int, int> expected[] = {{1, 2}, {2, 8}};
    for (const auto &[mode, rows] : expected) {
        // The mode is a constructor argument, so each pass needs a form of its own.
        TGradesForm f(nullptr, mode);
        f.show();
        // The mode is added to the message because the loop goes on after a failure, and the row
        // numbers alone would not tell which pass it was.
        EXPECT_EQ(gradeRows(&f), rows) << mode;
    }
}

} // namespace
