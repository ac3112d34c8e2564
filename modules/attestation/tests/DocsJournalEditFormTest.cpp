// The record form of an issued education document: opened from the
// register, its checks in their order, the recipient chosen by category with
// the programme data of his group, the period boxes, saving and reopening.

#include "AttestationTestSupport.h"
#include "ModuleTest.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "TestModuleShell.h"

#include "AdvGlowButton.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpDocsJournalEditFormUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpDocsJournalLookFormUnit.h"
#include "xpGraduatesLookup.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <functional>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>


namespace {

// The kinds (the categories are seeded); a speciality whose curriculum is linked
// to the school year of group 9541 but not of the foreign group 9542; two
// graduates, a staff member who heads the institution, an applicant without
// a group; one stored document.
const char *const kEditFixture = R"SQL(
INSERT INTO docs_kinds (did, docname) VALUES (9561, 'диплом специалиста'), (9562, 'акад. справка'), (9563, 'Справка'),
  (9564, 'зачетка');
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (9591, '2026/2027', '2026-09-01', '2027-08-31'),
  (9592, '2025/2026', '2025-09-01', '2026-08-31');
INSERT INTO preparation_structure (ps_id, education_level, name) VALUES (9531, 1, 'Специалитет');
INSERT INTO training_directions (training_direct_id, training_index, training_direct, qualification) VALUES
  (9532, '11.05.02', 'Специальные радиотехнические системы', 'инженер');
INSERT INTO edu_direction (edu_direct_id, program_level, training_direct_id, p_mastering_y, p_mastering_m, p_mastering_w) VALUES
  (9533, 9531, 9532, 5, 6, NULL);
INSERT INTO militaryprofession (mpid, name, edu_direct_id) VALUES (9534, 'Радиотехнические системы', 9533);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (9535, 9534, 'Квалификационные требования');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (9536, 'План 2022', 9535);
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (9536, 9591);
INSERT INTO educationyears (eyid, name) VALUES (9551, '5 курс');
INSERT INTO groupname (gid, name, f_militaryprofession, syid, year, foreigngroup) VALUES (9541, 'Р-51', 9534, 9591, 9551, 0),
  (9542, 'Р-52', 9534, 9592, 9551, 1);
INSERT INTO xp_status (xp_key, name, "Type") VALUES (9581, 'Подал документы', 'Поступление');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9501, 'Соколов', 'Артём', 'Игоревич'),
  (9502, 'Ильин', 'Роман', 'Олегович'), (9503, 'Громов', 'Олег', 'Петрович'), (9504, 'Абрамов', 'Кирилл', 'Ильич');
INSERT INTO xp_personal_file (mid, category, workstatus, "GraduationCertificateNumber", "GraduationDate") VALUES
  (9501, 1, NULL, '123456', '2021-06-25'), (9502, 1, NULL, NULL, NULL), (9503, 5, 'Работает', NULL, NULL),
  (9504, 1, NULL, NULL, NULL);
INSERT INTO groupuser_transfer (xp_key, mid, cid, xp_status, xp_date, group_from, group_to) VALUES
  (95901, 9501, -1, 7, '2022-09-01', 0, 9541), (95902, 9502, -1, 7, '2022-09-01', 0, 9542),
  (95903, 9504, -1, 9581, '2026-07-01', 0, 0);
INSERT INTO options (name, value) VALUES ('position', convert_to('9599', 'UTF8'));
INSERT INTO division_personnel (sdid, positionid, mid) VALUES (1, 9599, 9503);
INSERT INTO docs_journal (djid, owner, owner_kind, doc_kind, registr_nr, series, nr, date_issued, educationlevel, is_perfect,
                          is_duplicate, need_diplom_grades, idcurriculum, mpid) VALUES
  (9521, 9501, 1, 9561, '77', '107724', '0000077', '2027-06-30', 'Специалитет', 1, 0, 1, 9536, 9534);
)SQL";

// Fixture over the rows of kEditFixture. Document 9521, with number 77, series 107724 and nr
// 0000077, is the stored row that the uniqueness checks run into, so a test must leave it as it
// is. The helpers split the work: open() gives the form, field() writes past the controls,
// choose() runs the recipient picker, and boxOf() answers a message box and returns its text.
class DocsJournalEdit
    : public attestation_testing::WithAttestationForms<attestation_testing::RowsModuleTest<&kEditFixture>>
{
protected:
    // A saved document gets its key from the database, so the rows are removed by sparing 9521 and
    // not by naming keys. A leftover row with number 78 or 79 would change what the uniqueness
    // checks count.
    void cleanUpRows() override { db().errorOf(QStringLiteral("DELETE FROM docs_journal WHERE djid <> 9521")); }
    // Key 0 opens a new record, any other key a stored one.
    TxpDocsJournalEditForm *open(qint32 Djid)
    {
        return attestation_testing::OpenRecordForm<TxpDocsJournalEditForm>(m_ref, QStringLiteral("docs_journal"), QStringLiteral("djid"), Djid);
    }
    // Reading through this helper also takes a browsing table into the edit state. A table that is
    // already being edited or inserted into is left alone, so several fields can be set in a row
    // on one pending record.
    static TField *field(TxpDocsJournalEditForm *f, const char *Name)
    {
        if (f->Table->State() == dsBrowse)
            f->Table->Edit();
        return f->Table->FieldByName(QString::fromLatin1(Name));
    }
    // The recipient chosen in the picker by key; the persons it offered.
    QStringList choose(TxpDocsJournalEditForm *f, qint32 Mid)
    {
        // Filled inside the picker's step below and returned after it. The step captures by
        // reference, which holds because the click at the end of this method runs it before the
        // locals go.
        QStringList offered;
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpGraduatesLookupForm *>(w);
            // ASSERT_TRUE returns from the lambda alone. The code after the click still runs, and
            // the caller then gets an empty list.
            ASSERT_TRUE(picker);
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Выберите..."));
            // Persons are chosen here, not created, so the add button has to stay hidden.
            EXPECT_FALSE(picker->AddButton->isVisibleTo(picker));
            // The keys are read before the choice and in the order the picker holds them, so a
            // caller can check both who is offered and in which sequence.
            xp::MemTable *t = picker->DataSource()->MemTable();
            for (int r = 0; r < t->recordCount(); ++r)
                offered << t->text(r, t->indexOfField(u"mid"));
            // The row has to be current before the button handler runs, because the handler is
            // given no key of its own.
            picker->DataSource()->LocateID(Mid);
            picker->SelectButtonClick();
        });
        // The picker is modal, so its answers are queued before this click. Queued afterwards they
        // would come too late, as the click returns when the picker has closed.
        f->sbSelectPeople->click();
        return offered;
    }
    // The one message box the action shows, answered.
    static QString boxOf(const std::function<void()> &Action)
    {
        // The answer is queued before Action runs, for the same reason as in choose(). When
        // nothing was shown the result is an empty string, so a comparison with an expected
        // message also fails if the box is missing.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.press(QStringLiteral("Ок"));
        Action();
        return driver.seen().isEmpty() ? QString() : driver.seen().last().text;
    }

};

// Covers the ways to the form: the two hooks of the register must leave editing and adding
// allowed, a stored key must open the form, and a file store path must give back the key of its
// document.
TEST_F(DocsJournalEdit, TheRegisterOpensItAndTheFileStorePathLeadsToIt)
{
    auto *list = CreateDocsJournalLookForm(QStringLiteral("docs_journal"), QStringLiteral("djid"), nullptr);
    // The list is created without a parent, so the test owns it and the unique_ptr deletes it when
    // the test ends.
    const std::unique_ptr<TxpDocsJournalLookForm> owner(list);
    for (bool edit : {true, false}) {
        // Starts as true, so the check catches a hook that turns the permission off.
        bool allowed = true;
        if (edit)
            list->BeforeEdit(list, allowed);
        else
            list->BeforeAdd(list, allowed);
        EXPECT_TRUE(allowed) << edit;
    }
    TxpDocsJournalEditForm *f = open(9521);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Документ об образовании"));
    EXPECT_EQ(f->GetAccessSection(), QStringLiteral("Документы об образовании. Книга регистрации выданных документов об образовании"));
    // A path leads to a record when it has the shape People, numeric person, Documents, numeric
    // document: the first gives 9521. The others give 0 because the document is absent, the root
    // is another one, or the person "x" is not a number.
    const struct
    {
        const char *path;
        int id;
    } paths[] = {{"People\\9501\\Documents\\9521\\", 9521}, {"People\\9501\\Documents\\", 0}, {"HSDocuments\\9521\\", 0},
                 {"People\\x\\Documents\\9521\\", 0}};
    for (const auto &p : paths)
        EXPECT_EQ(TxpDocsJournalEditForm::MatchRecordPath(QString::fromLatin1(p.path)), p.id) << p.path;
}

// Reads the state of a stored record as the form shows it, before anything is edited.
TEST_F(DocsJournalEdit, AStoredDocumentShowsItsRecipientBoxesAndFolder)
{
    TxpDocsJournalEditForm *f = open(9521);
    ASSERT_NE(f, nullptr);
    // The expected name comes from the database function, so the test checks that the form agrees
    // with it and does not fix the format of the name.
    EXPECT_EQ(f->eFIO->text(), scalar(QStringLiteral("SELECT xp_f_get_mid_fio(9501, 0)")));
    EXPECT_EQ(f->eCurriculum->text(), QStringLiteral("План 2022"));
    EXPECT_EQ(f->eMilProf->text(), QStringLiteral("Радиотехнические системы"));
    // The three boxes mirror is_perfect 1, is_duplicate 0 and need_diplom_grades 1 of the fixture
    // row.
    EXPECT_TRUE(f->cbPerfect->isChecked());
    EXPECT_FALSE(f->cbDuplicate->isChecked());
    EXPECT_TRUE(f->cbManualyOrders->isChecked());
    // The kind 9561 is "диплом специалиста", which allows manual entry, so the box can be changed.
    EXPECT_TRUE(f->cbManualyOrders->isEnabled());
    // The recipient of a stored document is fixed, while a new one leaves the button free.
    EXPECT_FALSE(f->sbSelectPeople->isEnabled());
    EXPECT_EQ(f->cbxEducationLevel->currentText(), QStringLiteral("Специалитет"));
    EXPECT_TRUE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->tsFiles)));
    // The folder is made of the owner 9501 and the key 9521. It has the very shape MatchRecordPath
    // reads, so a change to one of them has to be made in the other too.
    EXPECT_EQ(f->Files->DefaultFolder(), QStringLiteral("People\\9501\\Documents\\9521\\"));
}

// The checks in their order, each refusing the save with its message; a
// new record's key 0 excludes no stored document from the counts.
TEST_F(DocsJournalEdit, TheChecksOfANewDocumentInTheirOrder)
{
    // Each step below repairs just the value the previous message asked for. The next message
    // therefore proves which check comes next, and swapping two checks in ValidateData breaks the
    // test.
    TxpDocsJournalEditForm *f = open(0);
    ASSERT_NE(f, nullptr);
    // The folder name contains the document's key, which a new record does not have yet, so the
    // files page is hidden.
    EXPECT_FALSE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->tsFiles)));
    // The name box waits for a category and is enabled further down, once category 1 is set.
    EXPECT_FALSE(f->eFIO->isEnabled());
    // Runs the validation once, expects a refusal and returns the message. The flag starts as
    // true, so a validation that did not run would fail as well.
    const auto check = [&](const char *Step) {
        bool ok = true;
        const QString text = boxOf([&] { ok = f->ValidateData(); });
        EXPECT_FALSE(ok) << Step;
        return text;
    };
    EXPECT_EQ(check("number"), QStringLiteral("Заполните поле \"Регистрационный номер\"."));
    // 77 is the number of document 9521, so the field is filled but not unique. 78 is free and
    // lets the next check speak.
    field(f, "registr_nr")->SetAsString(QStringLiteral("77"));
    EXPECT_EQ(check("unique number"), QStringLiteral("В системе уже существует запись с таким же регистрационным номером!"));
    field(f, "registr_nr")->SetAsString(QStringLiteral("78"));
    EXPECT_EQ(check("category"), QStringLiteral("Укажите категорию получателя"));
    // An empty category and a category of 0 are told apart: null gave the previous message, while
    // 0 together with a missing person gives the one that names both.
    field(f, "owner_kind")->SetAsInteger(0);
    // The value is written to the field and not picked in the box, so the handler that follows a
    // choice is called by hand.
    f->cbxOwnerKindPropertiesChange();
    EXPECT_EQ(check("category and person"), QStringLiteral("Укажите категорию получателя и ФИО."));
    field(f, "owner_kind")->SetAsInteger(1);
    f->cbxOwnerKindPropertiesChange();
    EXPECT_TRUE(f->eFIO->isEnabled());
    EXPECT_EQ(check("person"), QStringLiteral("Укажите ФИО."));
    // This choice also fills the programme level from the person's group, which is why the level
    // has to be emptied again before its own check can be reached.
    choose(f, 9502);
    EXPECT_EQ(check("kind"), QStringLiteral("Заполните поле \"Вид документа\"."));
    field(f, "doc_kind")->SetAsInteger(9561);
    EXPECT_EQ(check("date"), QStringLiteral("Заполните поле \"Дата выдачи\"."));
    field(f, "date_issued")->SetAsDateTime(QDateTime(QDate(2027, 7, 1), QTime()));
    EXPECT_EQ(check("series"), QStringLiteral("Заполните поле \"Серия\"."));
    field(f, "series")->SetAsString(QStringLiteral("107724"));
    EXPECT_EQ(check("nr"), QStringLiteral("Заполните поле \"Номер\"."));
    // The pair 107724 and 0000077 belongs to document 9521. It is the pair that must be unique:
    // with the same series, nr 0000078 passes.
    field(f, "nr")->SetAsString(QStringLiteral("0000077"));
    EXPECT_EQ(check("unique series and nr"), QStringLiteral("В системе уже существует запись с такими же серией и номером!"));
    field(f, "nr")->SetAsString(QStringLiteral("0000078"));
    // The choice of the recipient left the level in the box and in the field, so both are emptied.
    // Setting the box alone is enough for the final validation to pass.
    f->cbxEducationLevel->SetComboText(QString());
    field(f, "educationlevel")->Clear();
    EXPECT_EQ(check("level"), QStringLiteral("Заполните поле \"Уровень программы\"."));
    f->cbxEducationLevel->SetComboText(QStringLiteral("Специалитет"));
    EXPECT_TRUE(f->ValidateData());
}

// The picker lists the persons of the category; choosing one fills the
// programme data of his group; a curriculum not linked to the group's
// school year stays empty.
TEST_F(DocsJournalEdit, TheRecipientBringsTheProgrammeOfHisGroup)
{
    TxpDocsJournalEditForm *f = open(0);
    ASSERT_NE(f, nullptr);
    // The head of the institution by the option's position.
    const QString boss = QStringLiteral("О.П. Громов");
    // Filled when the new record opens, before a recipient is chosen. The option "position" holds
    // 9599, division_personnel gives person 9503 for that position, and Громов Олег Петрович
    // becomes "О.П. Громов".
    EXPECT_EQ(field(f, "bossFIO")->AsString(), boss);

    // Without a category there is nothing to filter the persons by, so the click ends in a message
    // and not in the picker.
    EXPECT_EQ(boxOf([f] { f->sbSelectPeople->click(); }), QStringLiteral("Выберите категорию получателя"));

    field(f, "owner_kind")->SetAsInteger(1);
    // Graduates of category 1: the applicant without a group is not offered.
    EXPECT_EQ(choose(f, 9501), (QStringList{"9502", "9501"}));
    EXPECT_EQ(field(f, "owner")->AsInteger(), 9501);
    EXPECT_EQ(f->eFIO->text(), scalar(QStringLiteral("SELECT xp_f_get_mid_fio(9501, 0)")));
    // Person 9501 was moved to group 9541, whose speciality is 9534 and school year 9591.
    // Curriculum 9536 belongs to that speciality and is linked to that year, so it is taken.
    EXPECT_EQ(f->eCurriculum->text(), QStringLiteral("План 2022"));
    EXPECT_EQ(f->eMilProf->text(), QStringLiteral("Радиотехнические системы"));
    EXPECT_EQ(field(f, "idcurriculum")->AsInteger(), 9536);
    EXPECT_EQ(field(f, "mpid")->AsInteger(), 9534);
    EXPECT_EQ(field(f, "educationlevel")->AsString(), QStringLiteral("Специалитет"));
    // The direction is joined from its index and its name, both found through the speciality's
    // edu_direct_id 9533.
    EXPECT_EQ(field(f, "trainingDirect")->AsString(), QStringLiteral("11.05.02 Специальные радиотехнические системы"));
    EXPECT_EQ(field(f, "trainingQualif")->AsString(), QStringLiteral("инженер"));
    EXPECT_EQ(field(f, "p_mastering_y")->AsInteger(), 5);
    EXPECT_EQ(field(f, "p_mastering_m")->AsInteger(), 6);
    // The weeks are NULL in the programme and must stay NULL here, not become 0.
    EXPECT_TRUE(field(f, "p_mastering_w")->IsNull());
    // Built from the certificate number and the year of its date: 123456 and 2021-06-25.
    EXPECT_EQ(field(f, "graduationCertificate")->AsString(), QStringLiteral("№ 123456, 2021 год"));
    EXPECT_EQ(field(f, "bossFIO")->AsString(), boss);

    // A second choice has to replace what the first one left. Group 9542 has the same speciality,
    // so mpid stays 9534, but its year 9592 has no linked curriculum and the person has no
    // certificate, so those values must be emptied.
    choose(f, 9502);
    EXPECT_EQ(f->eCurriculum->text(), QString());
    EXPECT_TRUE(field(f, "idcurriculum")->IsNull());
    EXPECT_EQ(field(f, "mpid")->AsInteger(), 9534);
    EXPECT_TRUE(field(f, "graduationCertificate")->IsNull());

    // Staff and the foreign graduates have their own filters.
    const struct
    {
        qint32 category;
        QStringList mids;
    } categories[] = {{1, {"9502|Р-52|5 курс", "9501|Р-51|5 курс"}}, {2, {"9503|Сотрудник"}}, {6, {"9502|Р-52|5 курс"}}};
    for (const auto &c : categories) {
        // The picker is not shown. Its category alone decides the text that GetSQL returns.
        TxpGraduatesLookupForm picker;
        picker.Category = c.category;
        QString sql;
        picker.GetSQL(sql);
        // The picker's query runs as a subquery, limited to the fixture's keys so that other
        // persons in the database do not count. concat_ws skips NULL, which is why the staff
        // member without a course reads "9503|Сотрудник". The aggregate has no order of its own,
        // so the order of the query's rows is checked too.
        EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('|', x.mid, coalesce(x.\"Группа\", 'Сотрудник'), x.\"Курс\"), ',') "
                                        "FROM (") + sql + QStringLiteral(") x WHERE x.mid BETWEEN 9500 AND 9599")),
                  c.mids.join(u','))
            << c.category;
    }
}

// The first half calls the two static rules directly with tables of cases. The second half checks
// that the controls of an open form follow the same rules.
TEST_F(DocsJournalEdit, KindsThatAllowManualEntryAndThePeriodBoxes)
{
    const struct
    {
        // "диплом" counts anywhere in the name, as in "Копия: диплом", while "акад. справка" has
        // to be the whole name: with " 2" after it the kind is refused.
        const char *kind;
        bool manual;
    // Only Latin capitals fold: a capital Cyrillic letter is another word.
    } kinds[] = {{"Диплом специалиста", false}, {"диплом бакалавра", true},     {"Копия: диплом", true},
                 {"ДИПЛОМ", false},             {"акад. справка", true},        {"Акад. справка", false},
                 {"акад. справка 2", false},    {"Справка", false},             {"", false}};
    for (const auto &k : kinds)
        EXPECT_EQ(TxpDocsJournalEditForm::AllowsManualEntry(QString::fromUtf8(k.kind)), k.manual) << k.kind;

    // The unit follows the Russian plural: 1 takes "год", 4 takes "года", and 11 takes "лет"
    // although it ends in 1, while 21 is singular again. Letters and an empty text take the form
    // used for many.
    const struct
    {
        char which;
        const char *text, *unit;
    } units[] = {{'y', "1", "год"}, {'y', "4", "года"}, {'y', "11", "лет"}, {'m', "2", "месяца"},
                 {'m', "5", "месяцев"}, {'w', "21", "неделя"}, {'w', "аб", "недель"}, {'y', "", "лет"}};
    for (const auto &u : units)
        EXPECT_EQ(TxpDocsJournalEditForm::PeriodUnit(u.which, QString::fromUtf8(u.text)), QString::fromUtf8(u.unit))
            << u.which << u.text;

    TxpDocsJournalEditForm *f = open(0);
    ASSERT_NE(f, nullptr);
    // Kind 9563 is "Справка", which does not allow manual entry, and 9562 is "акад. справка",
    // which does. The box must follow in both directions.
    field(f, "doc_kind")->SetAsInteger(9563);
    f->cbxDocKindsPropertiesChange();
    EXPECT_FALSE(f->cbManualyOrders->isEnabled());
    field(f, "doc_kind")->SetAsInteger(9562);
    f->cbxDocKindsPropertiesChange();
    EXPECT_TRUE(f->cbManualyOrders->isEnabled());

    // No handler is called here: the label has to follow the text of the box by itself.
    f->cxDBSpinEdMasteringM->setText(QStringLiteral("3"));
    EXPECT_EQ(f->lblMasteringM->text(), QStringLiteral("месяца"));
    // A negative number or letters are emptied with the warning; empty is fine.
    for (const char *bad : {"-1", "пя"}) {
        f->cxDBSpinEdMasteringY->setText(QString::fromUtf8(bad));
        // The loop sets the text and then plays the end of editing. The message comes first, and
        // the box is empty once the handler has returned.
        EXPECT_EQ(boxOf([f] { f->MasteringEditingDone('y'); }), QStringLiteral("Неверное значение \"Срок освоения\"")) << bad;
        EXPECT_EQ(f->cxDBSpinEdMasteringY->text(), QString()) << bad;
    }
    // An empty box is no error: no box at all.
    xp::testing::ModalDriver none;
    f->MasteringEditingDone('y');
    EXPECT_TRUE(none.seen().isEmpty());
}

// Takes a new document through validation, saving and reopening, and compares the stored row
// itself, so that values changed on the way to the database show up.
TEST_F(DocsJournalEdit, SavedAndReopened)
{
    TxpDocsJournalEditForm *f = open(0);
    ASSERT_NE(f, nullptr);
    field(f, "registr_nr")->SetAsString(QStringLiteral("79"));
    field(f, "owner_kind")->SetAsInteger(1);
    f->cbxOwnerKindPropertiesChange();
    choose(f, 9502);
    field(f, "doc_kind")->SetAsInteger(9561);
    field(f, "date_issued")->SetAsDateTime(QDateTime(QDate(2027, 7, 2), QTime()));
    field(f, "series")->SetAsString(QStringLiteral("107724"));
    field(f, "nr")->SetAsString(QStringLiteral("0000079"));
    // A department series of blanks is stored as NULL, and " 15 " is stored trimmed as 15.
    field(f, "depart_series")->SetAsString(QStringLiteral("  "));
    field(f, "depart_number")->SetAsString(QStringLiteral(" 15 "));
    f->cbDuplicate->setChecked(true);
    f->cbManualyOrders->setChecked(true);
    // Validated first, so that a row missing in the database points at the saving and not at a
    // refused check.
    ASSERT_TRUE(f->ValidateData());
    // As the save button confirms it.
    f->Accepted = true;
    f->SaveData();
    // The form's ID holds the new key after saving. The query and the second opening both depend
    // on it.
    const qint32 id = f->ID.toInt();
    ASSERT_GT(id, 0);
    // concat_ws drops NULL cells, so the two columns expected to be empty are turned into the word
    // NULL to keep their places. The 0, 1, 1 are perfect, duplicate and manual entry. The
    // curriculum is NULL because the year of group 9542 has none linked.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', owner, owner_kind, doc_kind, registr_nr, date_issued, series, nr, "
                                    "coalesce(depart_series, 'NULL'), depart_number, is_perfect, is_duplicate, need_diplom_grades, "
                                    "educationlevel, mpid, coalesce(idcurriculum::text, 'NULL')) FROM docs_journal WHERE djid = %1")
                         .arg(id)),
              QStringLiteral("9502|1|9561|79|2027-07-02|107724|0000079|NULL|15|0|1|1|Специалитет|9534|NULL"));
    f = open(id);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->cbDuplicate->isChecked());
    EXPECT_FALSE(f->cbPerfect->isChecked());
    // The document is a stored one now, so its recipient can no longer be changed.
    EXPECT_FALSE(f->sbSelectPeople->isEnabled());
    EXPECT_EQ(f->eFIO->text(), scalar(QStringLiteral("SELECT xp_f_get_mid_fio(9502, 0)")));
}

} // namespace
