// The learner file's identity rules and admission tab: entrance grades,
// the applicant's disciplines, the advantage list, the passport transfer,
// integer-only numbers, the labels of required fields, the rank list, the
// category's rules, the distribution lists and the doctoral block.
#include "KadryFileFixture.h"

#include "AdvGlowButton.h"
#include "LookupChoice.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdmButtonEdit.h"
#include "personnel/fiochangeformunit.h"
#include "personnel/xpDepersonalizePFunit.h"

#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

namespace kadryfile {
namespace {

// Rows added for these tests on top of the base fixture, each set up for one edge. Course 9575 has
// InEntranceExamUse 0 and must stay out of the subject lists. Applicant 9581 names course 9999,
// which is not inserted here, and leaves the fourth mark unset. Advantage 9502 is archived but
// held by file 9631, while 9504 is archived and held by nobody.
const char *const AdmissionFixture =
    "insert into meta_course (id, name, InEntranceExamUse) values (9571, 'Математика', 1), (9572, 'Физика', 1),"
    " (9573, 'Химия', 1), (9574, 'Биология', 1), (9575, 'Черчение', 0);"
    "insert into preparation_structure (ps_id, name, preparation_level) values (9591, 'Специалитет', 2);"
    "insert into xp_applicant (xp_key, edu_program, f_courses_child_mark_01, f_courses_child_mark_02,"
    " f_courses_child_mark_03, child_class, category_aplicant) values (9581, 9591, 9572, 9999, 9571, 2,"
    " 'военнослужащие, проходящие военную службу по контракту (кроме офицеров), - по истечении половины срока"
    " военной службы, указанного в первом контракте, для получения высшего образования,-до достижения ими"
    " возраста 27 лет');"
    "update xp_personal_file set applicantid = 9581, advantage_to_enter = 9502 where xp_pf_id = 9631;"
    "insert into advantage_to_enter (id_advantage, name_advantage, archive) values"
    " (9501, 'Победитель всероссийской олимпиады', 0), (9502, 'Выпускник суворовского училища', 1);"
    "insert into applicant_advantage (id_advantage, name_advantage, archive) values"
    " (9503, 'Дети-сироты', 0), (9504, 'Дети военнослужащих, погибших при исполнении', 1);"
    "insert into military_rank (id_mil_rank, title, is_foreign_state, level) values"
    " (9511, 'лейтенант', false, 10), (9512, 'second lieutenant', true, 11);"
    "insert into cmilitaryregion (cmilitaryregion, name) values (9521, 'Южный военный округ'),"
    " (9522, 'Западный военный округ');"
    "insert into cmilitarybranches (cmilitarybranches, name) values (9523, 'Сухопутные войска');";

// Each test gets the database of KadryFileTest plus the admission rows, then drives a real form
// through its controls and handlers and reads back the dataset or the tables. The static helpers
// keep null apart from empty text, and list order apart from list content.
class FileIdentity : public KadryFileTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first because the fixture updates file 9631: an update that matches
        // no row raises no error, so a wrong order would show up only later, in the tests.
        KadryFileTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(AdmissionFixture));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a rejected statement is
        // reported here with its SQL error and not as a puzzling form failure.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Texts come back in display order, so comparing the list with an expected one checks sorting
    // as well as content.
    static QStringList items(const QComboBox *C)
    {
        QStringList out;
        for (int i = 0; i < C->count(); ++i)
            out << C->itemText(i);
        return out;
    }
    // Walks the query's own cursor from the first row and leaves it at the end; a caller that
    // needs a current row afterwards has to reposition it. In the lookups read here column 0 is
    // the key and column 1 the name.
    static QStringList rows(TqdmQuery *Q, int Column)
    {
        QStringList out;
        for (Q->First(); !Q->Eof(); Q->Next())
            out << Q->Fields()[Column]->AsString();
        return out;
    }
    // Sets a field the way an editor would, without posting. The change stays in the edited row
    // until the form saves or cancels it.
    static void put(TBufDataset *D, const char *Field, const QVariant &V)
    {
        // Only a browsing dataset is switched to edit; one that is already editing or inserting
        // keeps its pending row.
        if (D->State() == dsBrowse)
            D->Edit();
        TField *f = D->FieldByName(QString::fromLatin1(Field));
        // An empty string is stored as null. The second test is needed because in Qt 6 a QVariant
        // holding an empty QString is not itself null. Only strings are treated so: the number 0
        // is stored as 0.
        if (V.isNull() || (V.typeId() == QMetaType::QString && V.toString().isEmpty()))
            f->Clear();
        else
            f->SetAsVariant(V);
    }
    // The marker makes a null field distinguishable from one holding empty text, which AsString
    // alone would not do.
    static QString text(TBufDataset *D, const char *Field)
    {
        TField *f = D->FieldByName(QString::fromLatin1(Field));
        return f->IsNull() ? QStringLiteral("<null>") : f->AsString();
    }
};

// The check and the conversion are independent. With a maximum of 150, "151" is refused by
// ValidateEgeGrade, yet EgeValueSql still yields 151, so the conversion does not enforce the
// limit. Empty text is valid and means no grade; "0" is invalid and also becomes NULL.
TEST_F(FileIdentity, GradeTextsAreCheckedAndWrittenAsNumbers)
{
    const struct
    {
        const char *Text;
        int Maximum;
        bool Valid;
        // The expected literal as it goes into the statement. Text with anything but digits, even
        // a leading space as in " 12", gives the bare word NULL.
        const char *Sql;
    } cases[] = {
        {"", 150, true, "NULL"},        {"0", 150, false, "NULL"},     {"150", 150, true, "150"},
        {"151", 150, false, "151"},     {"7a", 150, false, "NULL"},    {"-5", 150, false, "NULL"},
        {"1); drop table people; --", 150, false, "NULL"},             {" 12", 150, false, "NULL"},
        {"100000", 100000, true, "100000"}, {"100001", 100000, false, "100001"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TxpKadryEditForm::ValidateEgeGrade(QString::fromUtf8(c.Text), c.Maximum), c.Valid) << c.Text;
        EXPECT_EQ(TxpKadryEditForm::EgeValueSql(QString::fromUtf8(c.Text)), QString::fromLatin1(c.Sql)) << c.Text;
    }
}

// Every column gets a different value, so two swapped columns on either the save or the load path
// show up in the comparison.
TEST_F(FileIdentity, EntranceGradesRoundTripEveryColumn)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // Filling the controls while the form opens must not count as an edit.
    EXPECT_FALSE(f->EgeChanged);
    // "Нет" stands first and the subjects follow by name, not by key. Черчение is missing because
    // its InEntranceExamUse is 0.
    EXPECT_EQ(items(f->cxEgeDisc1), (QStringList{"Нет", "Биология", "Математика", "Физика", "Химия"}));
    // No grade row: every subject box on "Нет".
    EXPECT_EQ(f->cxEgeDisc1->currentText(), QStringLiteral("Нет"));
    // The order of StateExamEdits has to match the first ten columns of the select below: the
    // first edit gets 101 and is expected in mark_russ, the tenth gets 110 and is expected in
    // mark_biology.
    QList<TcxTextEdit *> marks = f->StateExamEdits();
    for (int i = 0; i < marks.size(); ++i)
        marks[i]->setText(QString::number(101 + i));
    f->EgeGrade1->setText(QStringLiteral("121"));
    f->EgeGrade2->setText(QStringLiteral("122"));
    f->EgeGrade3->setText(QStringLiteral("123"));
    f->EgeGrade4->setText(QStringLiteral("124"));
    // Positions in the sorted list, not keys: 1 is Биология and is stored as 9574, 2 is Математика
    // (9571), 3 is Физика (9572) and 4 is Химия (9573).
    f->cxEgeDisc1->setCurrentIndex(1);
    f->cxEgeDisc2->setCurrentIndex(2);
    f->cxEgeDisc3->setCurrentIndex(3);
    f->cxEgeDisc4->setCurrentIndex(4);
    f->cxTactTheory->setText(QStringLiteral("99001"));
    f->cxTactPractice->setText(QStringLiteral("99002"));
    EXPECT_TRUE(f->EgeChanged);
    f->SaveButton->click();
    EXPECT_TRUE(f->LastSaveOK) << shown().join(u'\n').toStdString();
    // concat_ws leaves nulls out, so a column that was not written shortens the string and fails
    // the comparison.
    EXPECT_EQ(q(QStringLiteral("select concat_ws('|', mark_russ, mark_math, mark_phys, mark_info, mark_hist, mark_geog,"
                               " mark_lang, mark_social, mark_chemistry, mark_biology, mark_disc_01, mark_disc_02,"
                               " mark_disc_03, mark_disc_04, f_courses_mark_01, f_courses_mark_02, f_courses_mark_03,"
                               " f_courses_mark_04, theoretical_part, practical_part)"
                               " from xp_personal_files_ege_grades where xp_pf_id = 9631")),
              QStringLiteral("101|102|103|104|105|106|107|108|109|110|121|122|123|124|9574|9571|9572|9573|99001|99002"));

    TxpKadryEditForm *g = open(9631);
    ASSERT_TRUE(g);
    // Loading a saved grade row sets the same controls as typing does, and still must leave the
    // form unchanged.
    EXPECT_FALSE(g->EgeChanged);
    marks = g->StateExamEdits();
    for (int i = 0; i < marks.size(); ++i)
        EXPECT_EQ(marks[i]->text(), QString::number(101 + i)) << marks[i]->objectName().toStdString();
    EXPECT_EQ(g->cxEgeDisc2->currentText(), QStringLiteral("Математика"));
    EXPECT_EQ(g->EgeGrade2->text(), QStringLiteral("122"));
    EXPECT_EQ(g->cxTactPractice->text(), QStringLiteral("99002"));
    // "Нет" clears its grade on the next save; an emptied grade is NULL.
    g->cxEgeDisc2->setCurrentIndex(0);
    // Two ways of removing a grade are tried in one save: the second subject goes to "Нет" while
    // its grade 122 is still in the box, and the Russian grade is emptied by hand.
    g->EgeRusLangEdit->clear();
    g->SaveButton->click();
    EXPECT_TRUE(g->LastSaveOK);
    // The two grades expected to be null are coalesced to a visible word, as concat_ws would drop
    // them. The subject key becomes 0 and not null, and 123 in the third grade shows that the
    // neighbouring subject is untouched.
    EXPECT_EQ(q(QStringLiteral("select concat_ws('|', coalesce(mark_russ::text, 'null'), coalesce(mark_disc_02::text,"
                               " 'null'), f_courses_mark_02, mark_disc_03) from xp_personal_files_ege_grades"
                               " where xp_pf_id = 9631")),
              QStringLiteral("null|null|0|123"));
}

TEST_F(FileIdentity, WithoutATypedGradeNoRowIsWritten)
{
    TxpKadryEditForm *f = open(9632);
    ASSERT_TRUE(f);
    // Some other field is changed so that the save has something to write.
    put(f->Table, "Birthplace", QStringLiteral("г. Тула"));
    f->SaveButton->click();
    EXPECT_TRUE(f->LastSaveOK) << shown().join(u'\n').toStdString();
    // Counts the whole table, so a row written for any other file would fail the test too.
    EXPECT_EQ(q(QStringLiteral("select count(*) from xp_personal_files_ege_grades")), QStringLiteral("0"));
}

TEST_F(FileIdentity, TheApplicantsDisciplinesLevelAndTheAdvantages)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // The applicant's marks are 9572, 9999 and 9571 in that order. Each box shows the name of its
    // own course: an unknown key leaves its box blank and does not pull the third course forward.
    EXPECT_EQ(f->EnterDisc01->text(), QStringLiteral("Физика"));
    EXPECT_TRUE(f->EnterDisc02->text().isEmpty());
    EXPECT_EQ(f->EnterDisc03->text(), QStringLiteral("Математика"));
    EXPECT_TRUE(f->EnterDisc04->text().isEmpty());
    // The level is derived: the applicant's programme 9591 has preparation_level 2, and the box
    // carries that number as its data.
    EXPECT_EQ(f->cbPreparationLevel->currentData().toInt(), 2);
    // The applicant's record, shown and not editable; the category by its text.
    EXPECT_EQ(f->categoryapplicantedit->count(), 6);
    // The stored category is a full sentence, not a key, so the entry is found only if the list's
    // wording equals the text in the fixture.
    EXPECT_EQ(f->categoryapplicantedit->currentIndex(), 2);
    EXPECT_EQ(f->CourseYEarEdit->currentText(), QStringLiteral("2"));
    EXPECT_FALSE(f->categoryapplicantedit->isEnabled());
    EXPECT_FALSE(f->edu_program_Edit->isEnabled());
    EXPECT_FALSE(f->cbPreparationLevel->isEnabled());
    // The tab is brought up before its lookup is examined; by then the query must exist and be
    // active.
    f->PageControl->setCurrentWidget(f->cxTabSheet1);
    TqdmQuery *advantages = f->LookupQuery(QStringLiteral("qryAdvantageToEnter"));
    ASSERT_TRUE(advantages && advantages->Active());
    // Two tables are merged into one list sorted by name after "Нет". The archived 9502 is kept
    // because this file already holds it; the archived 9504 is left out.
    EXPECT_EQ(rows(advantages, 1), (QStringList{"Нет", "Выпускник суворовского училища", "Дети-сироты",
                                                "Победитель всероссийской олимпиады"}));
    // Rows of applicant_advantage carry a negated key, so 9503 appears as -9503. The sign tells
    // which table a chosen key belongs to and keeps equal numbers from the two tables apart.
    EXPECT_EQ(rows(advantages, 0), (QStringList{"0", "9502", "-9503", "9501"}));

    TxpKadryEditForm *g = open(9632);
    ASSERT_TRUE(g);
    // The fixture links only file 9631 to the applicant, so here no level is selected and the
    // disciplines are blank.
    EXPECT_EQ(g->cbPreparationLevel->currentIndex(), -1);
    EXPECT_TRUE(g->EnterDisc01->text().isEmpty());
    g->PageControl->setCurrentWidget(g->cxTabSheet1);
    // The same archived 9502 disappears for a file that does not hold it.
    EXPECT_EQ(rows(g->LookupQuery(QStringLiteral("qryAdvantageToEnter")), 1),
              (QStringList{"Нет", "Дети-сироты", "Победитель всероссийской олимпиады"}));
}

TEST_F(FileIdentity, ThePassportMovesToThePreviousOneOnlyWhenComplete)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    put(f->Table, "DocumentType", QStringLiteral("Паспорт гражданина РФ"));
    put(f->Table, "DocumentSeria", QStringLiteral("6119"));
    put(f->Table, "DocumentNumber", QStringLiteral("482915"));
    put(f->Table, "DocumentWhoGive", QStringLiteral("УМВД России по Рязанской области"));
    // The answer is set before the call, because the handler returns only after its message box
    // has been closed.
    boxes->press(QStringLiteral("Ок"));
    f->CopyDataToOldBtnClick();
    // The issuing unit's code and the date are still missing. One refusal covers the whole set and
    // nothing is moved, not even the fields that are filled.
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Данные о текущем паспорте не заполнены. Перенос данных невозможен.")});
    EXPECT_EQ(text(f->Table, "olddocumentnumber"), QStringLiteral("<null>"));

    put(f->Table, "PassportIssuerEntityCode", QStringLiteral("620-001"));
    // A valid date with an invalid QTime gives midnight in Qt, so the field holds the plain date.
    f->Table->FieldByName(QStringLiteral("DocumentWhenGive"))->SetAsDateTime(QDateTime(QDate(2024, 5, 20), QTime()));
    // An empty previous passport: no question.
    f->CopyDataToOldBtnClick();
    // shown() keeps collecting over the whole test, so a size still at 1 means that this call
    // opened no box.
    EXPECT_EQ(shown().size(), 1);
    EXPECT_EQ(text(f->Table, "olddocumenttype"), QStringLiteral("Паспорт гражданина РФ"));
    EXPECT_EQ(text(f->Table, "olddocumentseria"), QStringLiteral("6119"));
    EXPECT_EQ(text(f->Table, "olddocumentnumber"), QStringLiteral("482915"));
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("olddocumentwhengive"))->AsDateTime().date(), QDate(2024, 5, 20));
    EXPECT_EQ(text(f->Table, "olddocumentwhogive"), QStringLiteral("УМВД России по Рязанской области"));
    EXPECT_EQ(text(f->Table, "olddocumentcodeofunit"), QStringLiteral("620-001"));
    // The data is moved, not copied: all six current fields have to be empty, ready for the new
    // passport.
    for (const char *c : {"DocumentType", "DocumentSeria", "DocumentNumber", "DocumentWhenGive", "DocumentWhoGive",
                          "PassportIssuerEntityCode"})
        EXPECT_EQ(text(f->Table, c), QStringLiteral("<null>")) << c;

    // A filled previous passport asks first; Нет keeps both.
    put(f->Table, "DocumentType", QStringLiteral("Паспорт гражданина РФ"));
    put(f->Table, "DocumentSeria", QStringLiteral("6124"));
    put(f->Table, "DocumentNumber", QStringLiteral("100200"));
    put(f->Table, "DocumentWhoGive", QStringLiteral("МВД"));
    put(f->Table, "PassportIssuerEntityCode", QStringLiteral("620-002"));
    f->Table->FieldByName(QStringLiteral("DocumentWhenGive"))->SetAsDateTime(QDateTime(QDate(2026, 1, 15), QTime()));
    boxes->press(QStringLiteral("Нет"));
    f->CopyDataToOldBtnClick();
    ASSERT_EQ(shown().size(), 2);
    EXPECT_EQ(shown()[1], QStringLiteral("Данные о ранее выданном паспорте уже заполнены и будут перезаписаны. Продолжить?"));
    // After the refusal the old series is still 6119 and the current one still 6124.
    EXPECT_EQ(text(f->Table, "olddocumentseria"), QStringLiteral("6119"));
    EXPECT_EQ(text(f->Table, "DocumentSeria"), QStringLiteral("6124"));
    boxes->press(QStringLiteral("Да"));
    f->CopyDataToOldBtnClick();
    // With consent 6124 replaces 6119, and the earlier previous passport is no longer in the row.
    EXPECT_EQ(text(f->Table, "olddocumentseria"), QStringLiteral("6124"));
    EXPECT_EQ(text(f->Table, "DocumentSeria"), QStringLiteral("<null>"));
}

// The handler is called directly with the editor, from which it finds the field to check. A bad
// value is dropped whole: "12А45" becomes null, not 12 or 1245, while "7712" stays.
TEST_F(FileIdentity, ANumberWithALetterBecomesNullWhenItsEditorIsLeft)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    put(f->Table, "MilDocNumber", QStringLiteral("12А45"));
    f->IntValueEditingDone(f->MilDocNumberEdit);
    EXPECT_EQ(text(f->Table, "MilDocNumber"), QStringLiteral("<null>"));
    put(f->Table, "DrivingLicenseNumber", QStringLiteral("7712"));
    f->IntValueEditingDone(f->DrivingLicenseNumberEdit);
    EXPECT_EQ(text(f->Table, "DrivingLicenseNumber"), QStringLiteral("7712"));
}

// One form goes through all the cases in turn, so each case also proves that labels marked by the
// one before lose their colour when no longer required.
TEST_F(FileIdentity, RequiredLabelsFollowCategoryCitizenshipAndType)
{
    const QColor green(0, 128, 0);
    const struct
    {
        int Category;
        bool Foreign;
        const char *Type;
        // Expected object names in the order of RequiredLabels. An empty list does not mean that
        // no label is green: it selects the check by number below.
        QStringList Green;
    } cases[] = {
        {1, false, "Военный", {}},
        {1, true, "Военный", {"lblCountry", "lblNation", "lblRank", "lblCatSVO"}},
        {5, false, "Военный",
         {"lbNumber", "lblRank", "lblCatSVO", "lblDocType", "lblDocSeria", "lblDocNumber", "lblDocDate", "lblDocGiver",
          "lblDocUnit"}},
        {5, true, "Гражданский", {"lblCountry", "lblCatSVO"}},
    };
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    for (const auto &c : cases) {
        put(f->Table, "category", c.Category);
        put(f->Table, "foreigncitizen", c.Foreign ? 1 : 0);
        put(f->Table, "PersType", QString::fromUtf8(c.Type));
        // put changes the dataset only, so both handlers are run by hand after all three fields
        // are set; the colours depend on the category, the citizenship and the type together.
        f->cxPersTypeChange();
        f->edtCategoryChange();
        QStringList greens;
        for (QLabel *l : f->RequiredLabels())
            if (l->palette().color(QPalette::WindowText) == green)
                greens << l->objectName();
        // For a Russian citizen of category 1 only the number of green labels, 23, is checked, so
        // swapping one required label for another would go unnoticed here.
        if (c.Green.isEmpty())
            EXPECT_EQ(greens.size(), 23) << c.Category << c.Foreign;
        else
            EXPECT_EQ(greens, c.Green) << c.Category << c.Foreign;
    }
}

TEST_F(FileIdentity, TheCategoryShowsTheDoctoralTabAndTheTypeOfDpoListeners)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    const int training = f->PageControl->indexOf(f->TrainingPage);
    EXPECT_FALSE(f->PageControl->isTabVisible(training));
    // isVisibleTo answers as if the form were on screen, so the result does not depend on the
    // window being shown.
    EXPECT_FALSE(f->cxPersType->isVisibleTo(f));
    put(f->Table, "category", 4);
    // The type is emptied first, so that "Военный" below can only come from the category's rule.
    put(f->Table, "perstype", QString());
    f->edtCategoryChange();
    EXPECT_TRUE(f->PageControl->isTabVisible(training));
    EXPECT_EQ(text(f->Table, "perstype"), QStringLiteral("Военный"));
    EXPECT_TRUE(f->IsMilitary);
    // Category 5 takes the doctoral tab away again and shows the type box, where the listener can
    // then be made a civilian.
    put(f->Table, "category", 5);
    f->edtCategoryChange();
    EXPECT_EQ(f->CategoryName(), QStringLiteral("Слушатель ДПО"));
    EXPECT_FALSE(f->PageControl->isTabVisible(training));
    EXPECT_TRUE(f->cxPersType->isVisibleTo(f));
    EXPECT_TRUE(f->lbType->isVisibleTo(f));
    put(f->Table, "PersType", QStringLiteral("Гражданский"));
    f->cxPersTypeChange();
    EXPECT_FALSE(f->IsMilitary);
    // Without the tab's right the category alone does not show it.
    m_access.Levels.insert(QStringLiteral("Переменный состав. Подготовка научных кадров"), QStringLiteral("Нет"));
    TxpKadryEditForm *g = open(9632);
    ASSERT_TRUE(g);
    put(g->Table, "category", 4);
    g->edtCategoryChange();
    EXPECT_FALSE(g->PageControl->isTabVisible(g->PageControl->indexOf(g->TrainingPage)));
}

// The category chosen in its list, or stepped to with the arrows, takes the
// category's rules at once.
TEST_F(FileIdentity, TheCategoryChosenInItsBoxTakesItsRules)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    const int training = f->PageControl->indexOf(f->TrainingPage);
    ASSERT_FALSE(f->PageControl->isTabVisible(training));
    put(f->Table, "perstype", QString());
    // No handler is called by hand in this test. The choice goes through the box itself, so it
    // also covers the connection from the box to the category's rules.
    xp::testing::chooseInLookup(f->edtCategory, QStringLiteral("Докторант"));
    EXPECT_EQ(text(f->Table, "category"), QStringLiteral("4"));
    EXPECT_TRUE(f->PageControl->isTabVisible(training));
    EXPECT_EQ(text(f->Table, "perstype"), QStringLiteral("Военный"));
    // In the list Слушатель ДПО follows Докторант, so one step down leaves the doctoral rules and
    // one step up brings them back.
    QTest::keyClick(f->edtCategory, Qt::Key_Down);
    EXPECT_EQ(f->CategoryName(), QStringLiteral("Слушатель ДПО"));
    EXPECT_FALSE(f->PageControl->isTabVisible(training));
    EXPECT_TRUE(f->cxPersType->isVisibleTo(f));
    QTest::keyClick(f->edtCategory, Qt::Key_Up);
    EXPECT_TRUE(f->PageControl->isTabVisible(training));
    EXPECT_FALSE(f->cxPersType->isVisibleTo(f));
}

TEST_F(FileIdentity, AForeignCitizenChoosesAmongEveryRank)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // The query is fetched once and read after both toggles, so the list has to be refilled
    // through this same object.
    TqdmQuery *ranks = f->LookupQuery(QStringLiteral("qryMRank2"));
    ASSERT_TRUE(ranks);
    f->foreigncitizenEdit->setChecked(true);
    // Ticking the box adds the foreign ranks and keeps the domestic ones; unticking removes only
    // the foreign ones.
    EXPECT_TRUE(rows(ranks, 1).contains(QStringLiteral("second lieutenant")));
    EXPECT_TRUE(rows(ranks, 1).contains(QStringLiteral("лейтенант")));
    f->foreigncitizenEdit->setChecked(false);
    EXPECT_FALSE(rows(ranks, 1).contains(QStringLiteral("second lieutenant")));
    EXPECT_TRUE(rows(ranks, 1).contains(QStringLiteral("лейтенант")));
}

TEST_F(FileIdentity, TheDistributionListsStartWithNoneAndStoreTheClickedKey)
{
    // Stored before the form opens, since the list picks its current row from the value loaded
    // with the file.
    q(QStringLiteral("update xp_personal_file set dist_militaryregion = 9521 where xp_pf_id = 9631"));
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->OtherPage);
    QStringList regions;
    for (int i = 0; i < f->sMilitaryRegion->count(); ++i)
        regions << f->sMilitaryRegion->item(i)->text();
    EXPECT_EQ(regions.first(), QStringLiteral("нет"));
    EXPECT_TRUE(regions.contains(QStringLiteral("Южный военный округ")));
    EXPECT_EQ(f->sMilitaryRegion->currentItem()->text(), QStringLiteral("Южный военный округ"));
    // No branch was stored, so the list stands on its first row, "нет".
    EXPECT_EQ(f->sMilitaryBranch->currentRow(), 0);
    // The row is found by its text because its position depends on which other branches the
    // database holds.
    for (int i = 0; i < f->sMilitaryBranch->count(); ++i)
        if (f->sMilitaryBranch->item(i)->text() == QStringLiteral("Сухопутные войска"))
            f->sMilitaryBranch->setCurrentRow(i);
    // Moving the current row from code is not a click, so the handler that stores the key is
    // called explicitly.
    f->sMilitaryBranchClick();
    EXPECT_EQ(text(f->Table, "dist_MilitaryBranch"), QStringLiteral("9523"));
    f->sMilitaryRegion->setCurrentRow(0);
    f->sMilitaryRegionClick();
    // "нет" is stored as the key 0, not as null.
    EXPECT_EQ(text(f->Table, "dist_MilitaryRegion"), QStringLiteral("0"));
}

// The cases run on one form, so leftovers matter: "основной штат" from choice 0 has to give way to
// "целевая" at choice 1 and to nothing at choice 2, and the contract text of choice 3 must be gone
// at choice 4.
TEST_F(FileIdentity, TheDoctoralBlockFollowsTheChosenStudies)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    const struct
    {
        int K;
        bool Contract, Staff;
        const char *TypeContract, *TypeSt;
    } cases[] = {
        {0, false, true, "", "основной штат"},
        {1, false, false, "", "целевая"},
        {2, false, false, "", ""},
        {3, true, false, "по договору - на платной основе", ""},
        {4, false, false, "", ""},
    };
    for (const auto &c : cases) {
        f->cxDBCombobox3->setCurrentIndex(c.K);
        f->cxDBCombobox3cxComboBoxPropertiesEditValueChanged();
        EXPECT_EQ(f->cxDBCombobox4->isEnabled(), c.Contract) << c.K;
        EXPECT_EQ(f->cxDBCombobox6->isEnabled(), c.Staff) << c.K;
        // Unlike text(), this reads null as an empty string, so an empty expectation accepts
        // either.
        const auto v = [&](const char *F) {
            TField *x = f->Table->FieldByName(QString::fromLatin1(F));
            return x->IsNull() ? QString() : x->AsString();
        };
        EXPECT_EQ(v("doctoral_studies_type_contract"), QString::fromUtf8(c.TypeContract)) << c.K;
        EXPECT_EQ(v("doctoral_studies_type_st"), QString::fromUtf8(c.TypeSt)) << c.K;
    }
    f->cxDBCheckBox1->setChecked(true);
    f->cxDBCheckBox1cxCheckBoxPropertiesEditValueChanged();
    // Ticking the box fills in a default reason and unlocks its list; unticking empties the reason
    // and locks the list again.
    EXPECT_EQ(text(f->Table, "doctoral_studies_reason_not_dissertation"),
              QStringLiteral("выпускник докторантуры, завершивший подготовку без защиты диссертации"));
    EXPECT_TRUE(f->cxDBCombobox5->isEnabled());
    f->cxDBCheckBox1->setChecked(false);
    f->cxDBCheckBox1cxCheckBoxPropertiesEditValueChanged();
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("doctoral_studies_reason_not_dissertation"))->AsString(), QString());
    EXPECT_FALSE(f->cxDBCombobox5->isEnabled());
}

TEST_F(FileIdentity, ThePatronymicBoxFollowsItsEditorAndNamesLockOnceFilled)
{
    // Done before any form opens. The form for file 9632 at the end then finds a missing first
    // name, and that is what keeps the name editable there.
    q(QStringLiteral("update people set firstname = null where mid = 9532"));
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // Once filled, the names are locked against typing and can be changed only through the dialog
    // behind FIOHistory, which is therefore enabled.
    EXPECT_TRUE(f->LastNameEdit->ReadOnly());
    EXPECT_TRUE(f->FirstNameEdit->ReadOnly());
    EXPECT_TRUE(f->FIOHistory->isEnabled());
    EXPECT_TRUE(f->PatronymicEdit->ReadOnly());

    // A new person: typing a patronymic ticks the box, unticking clears it.
    TxpKadryEditForm *n = open(0);
    ASSERT_TRUE(n);
    EXPECT_FALSE(n->LastNameEdit->ReadOnly());
    n->cbPatronymic->setChecked(false);
    n->PatronymicEdit->setText(QStringLiteral("Сергеевич"));
    EXPECT_TRUE(n->cbPatronymic->isChecked());
    n->cbPatronymic->setChecked(false);
    // setChecked alone does not stand for a user's click, so the handler that clears the
    // patronymic is run as well.
    n->cbPatronymicClick();
    EXPECT_TRUE(n->PeopleTable->FieldByName(QStringLiteral("Patronymic"))->AsString().isEmpty());

    TxpKadryEditForm *g = open(9632);
    ASSERT_TRUE(g);
    EXPECT_FALSE(g->FirstNameEdit->ReadOnly());
    // With a name still missing there is nothing to record as a change, so the dialog stays out of
    // reach.
    EXPECT_FALSE(g->FIOHistory->isEnabled());
}

TEST_F(FileIdentity, TheNameChangeDialogWritesTheNamesOncePerOpening)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // The step is registered before the click, because FIOHistoryClick returns only when the
    // dialog has been closed.
    boxes->then([](QWidget *w) {
        auto *d = qobject_cast<TFIOChangeForm *>(w);
        // A failed ASSERT leaves only this lambda; the test body goes on after the click.
        ASSERT_TRUE(d);
        d->CancekButton->click();
    });
    f->FIOHistoryClick();
    EXPECT_EQ(text(f->PeopleTable.get(), "LastName"), QStringLiteral("Белов"));
    // A cancelled dialog does not use up the one change allowed per opening, so the button still
    // works and the form is unmodified.
    EXPECT_TRUE(f->FIOHistory->isEnabled());
    EXPECT_FALSE(f->Modified);
    boxes->then([](QWidget *w) {
        auto *d = qobject_cast<TFIOChangeForm *>(w);
        ASSERT_TRUE(d);
        d->edtLastName->setText(QStringLiteral("Белых"));
        d->edtDate->setDate(QDate(2026, 6, 20));
        d->edtReason->setText(QStringLiteral("Решение суда"));
        d->OKButton->click();
    });
    f->FIOHistoryClick();
    EXPECT_EQ(text(f->PeopleTable.get(), "LastName"), QStringLiteral("Белых"));
    EXPECT_EQ(text(f->PeopleTable.get(), "Patronymic"), QStringLiteral("Сергеевич"));
    // Only the surname was edited; the patronymic and its flag must come through the dialog
    // unaltered.
    EXPECT_EQ(text(f->PeopleTable.get(), "haspatronymic"), QStringLiteral("1"));
    EXPECT_TRUE(f->Modified);
    EXPECT_FALSE(f->FIOHistory->isEnabled());
    EXPECT_GT(f->NameChangeId, 0);
    // The history row keeps the former surname while the form holds the new one. It is already in
    // the table although SaveButton has not been clicked, and NameChangeId remembers its key.
    EXPECT_EQ(q(QStringLiteral("select lastname from name_change_history where id = ") + QString::number(f->NameChangeId)),
              QStringLiteral("Белов"));
}

TEST_F(FileIdentity, TheDepersonalisationWritesTheNamesAndSkipsTheNamesakeQuestion)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    boxes->then([](QWidget *w) {
        auto *d = qobject_cast<TxpDepersonalizePFForm *>(w);
        ASSERT_TRUE(d);
        d->btnCancel->click();
    });
    f->btnDepersonalizePFClick();
    // Cancelling has to leave both the flag and the names as they were.
    EXPECT_FALSE(f->Depersonalised);
    EXPECT_EQ(text(f->PeopleTable.get(), "LastName"), QStringLiteral("Белов"));
    boxes->then([](QWidget *w) {
        auto *d = qobject_cast<TxpDepersonalizePFForm *>(w);
        ASSERT_TRUE(d);
        d->edSurname->setText(QStringLiteral("Б*"));
        d->edName->setText(QStringLiteral("И*"));
        d->edPatronymic->setText(QStringLiteral("С*"));
        d->btnConfirm->click();
    });
    f->btnDepersonalizePFClick();
    EXPECT_TRUE(f->Depersonalised);
    EXPECT_EQ(text(f->PeopleTable.get(), "LastName"), QStringLiteral("Б*"));
    EXPECT_EQ(text(f->PeopleTable.get(), "FirstName"), QStringLiteral("И*"));
    EXPECT_EQ(text(f->PeopleTable.get(), "Patronymic"), QStringLiteral("С*"));
    // After a confirmed run the button is hidden, so the names cannot be replaced a second time on
    // this form.
    EXPECT_FALSE(f->btnDepersonalizePF->isVisibleTo(f));
}

TEST_F(FileIdentity, TheSpecialityPickerActsOnlyOnAnEditedRow)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // Cancel puts the dataset back into browse state, the one in which the picker must do nothing;
    // no window or message may appear.
    f->Table->Cancel();
    f->edtEducationButtonClick();
    EXPECT_TRUE(shown().isEmpty());
}

} // namespace
} // namespace kadryfile
