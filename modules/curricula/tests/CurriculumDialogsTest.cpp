// The copy dialog of a curriculum (also through the list and the table
// rules) and the clone dialog of a practice programme, against the real
// data service.
#include "TestModuleShell.h"
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "DialogCloneCurriculumPracticeUnit.h"
#include "FakeAccess.h"
#include "TableEventsCatalogue.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpCopyCurriculumUnit.h"
#include "xpCurriculumLookFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"

#include "CurriculaTableEvents.h"
#include "CurriculumListForms.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <memory>

namespace {

// Working curricula 1 (source: disciplines 101, 102, practice 201), 2 (101
// and the practices with more hours), 3 (the practice with fewer hours);
// curricula of each, one new and one closed; a practice programme of
// curriculum 1.
const char *const kDialogsSql = R"SQL(
INSERT INTO preparation_structure (ps_id, education_level, shortname, abbreviation) VALUES (1, 1, 'Специалитет', 'СП');
INSERT INTO edu_direction (edu_direct_id, name, "Gen_GOS", dir_reg_num, program_level) VALUES (1, 'ФГОС ВО 09.05.01', '3++', '1132', 1);
INSERT INTO militaryprofession (mpid, shortname, edu_direct_id) VALUES (1, 'АСУ', 1), (2, 'РЭБ', 1);
INSERT INTO qualif_demands (q_demand_id, mpid, name, d_num, d_date, state) VALUES (1, 1, 'КТ-1', '12', '2023-06-15', 1),
  (2, 2, 'КТ-2', '14', '2024-06-14', 1), (3, 2, 'КТ-3', '15', '2024-06-20', NULL), (4, 1, 'КТ-архив', '3', '2019-01-10', 3);
INSERT INTO meta_course (id, name) VALUES (1, 'Практики');
INSERT INTO discipline_blocks (id, index, name, block_type, sorting) VALUES (1, 'Б1', 'Дисциплины', 0, 1), (2, 'Б2', 'Практики', 1, 2);
INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle_index, dis_cycle, block) VALUES (1, 'Б1.1', 'Цикл', 1), (2, 'Б2.1', 'Практики', 2);
INSERT INTO discipline_groups (dis_group_id, discipline_index, discipline_group, dis_cycle_id) VALUES (1, 'Б1.О', 'Дисциплины', 1),
  (2, 'Б2.О', 'Практики', 2);
INSERT INTO courses (cid, title, dis_group_id, meta_course) VALUES (101, 'Тактика', 1, NULL), (102, 'История', 1, NULL),
  (103, 'Философия', 1, NULL), (201, 'Учебная практика', 2, 1), (202, 'Войсковая практика', 2, 1);
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours) VALUES (1, 101, 144), (1, 102, 108), (1, 201, 108), (2, 101, 144),
  (2, 201, 216), (2, 202, 100), (3, 201, 54);
INSERT INTO q_demand_practice (q_demand_id, cid, tlid, hours) VALUES (1, 201, 2, 108), (2, 201, 2, 216), (3, 201, 2, 54),
  (2, 202, 4, 100);
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, confirm_date, close_date, lazarus_version) VALUES
  (1, 'План А', 1, '2023-07-01', NULL, 2), (2, 'План Б', 2, '2024-07-01', NULL, 2), (3, 'План В', 3, '2024-07-01', NULL, 2),
  (4, 'План новый', 2, NULL, NULL, 2), (5, 'План закрытый', 2, '2020-07-01', '2022-07-01', 2);
SELECT setval('curriculum_idcurriculum_seq', 5);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer, lecturing) VALUES (11, 1, 101, 80, 40),
  (12, 1, 102, 60, 30), (13, 1, 103, 30, 10);
SELECT setval('curriculum_detail_id_curr_detail_seq', 20);
INSERT INTO curr_detail_assign (cid, idcurriculum, lesson_class, units) VALUES (101, 1, 1, 40), (102, 1, 1, 30);
INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type) VALUES (11, 1, 1, 80, 't'), (12, 2, 1, 60, 't');
INSERT INTO curriculum_practice (title, idcurriculum, cid, status) VALUES ('РП учебной практики', 1, 201, 2);
)SQL";

// The fixture puts one data set in for the whole suite and swaps in a fake access service around
// each test. The two helpers build a dialog that is shown but not run modally, so a test can set
// its controls and read its fields directly.
class CurriculumDialogs : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // errorOf returns the error text of the script and an empty text on success. Because the
        // script runs once per suite, its fixed keys are inserted a single time.
        const QString error = db().errorOf(QString::fromUtf8(kDialogsSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The access service is a plain pointer to a member of this fixture, so it has to be taken
        // back in TearDown before the member is destroyed.
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // Sets what a caller must supply before the dialog is shown: the source curriculum, its
    // working curriculum and the proposed name. Showing the dialog then fills the header and the
    // list of missing disciplines, which is why the fields come before show().
    std::unique_ptr<TxpCopyCurriculum> copyDialog(int Source, int QDemand)
    {
        auto d = std::make_unique<TxpCopyCurriculum>();
        d->SourceId = Source;
        d->SourceQDemandId = QDemand;
        d->edtCurriculumName->setText(QStringLiteral("Копия План А"));
        d->show();
        QApplication::processEvents();
        return d;
    }
    // Keeps the order of the rows, so a comparison with an expected list checks the sorting as
    // well as the content.
    static QStringList lines(const QListWidget *List)
    {
        QStringList out;
        for (int i = 0; i < List->count(); ++i)
            out << List->item(i)->text();
        return out;
    }
    static QStringList items(const QComboBox *Combo)
    {
        QStringList out;
        for (int i = 0; i < Combo->count(); ++i)
            out << Combo->itemText(i);
        return out;
    }
    // The dialog keeps a pointer to Params and writes its answer there. Params must therefore
    // outlive the returned dialog; the tests declare it first so that it is destroyed last.
    std::unique_ptr<TDialogCloneCurriculumPracticeForm> cloneDialog(TCloneParams &Params)
    {
        auto d = std::make_unique<TDialogCloneCurriculumPracticeForm>();
        // The key comes from the database, since the seed inserts the practice programme without
        // one. The query has no condition and relies on there being a single row.
        d->SourceId = scalar(QStringLiteral("select id_curriculum_practice from curriculum_practice")).toInt();
        d->Params = &Params;
        d->show();
        QApplication::processEvents();
        return d;
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
};

// Curriculum 1 has disciplines 101, 102 and 103, while working curriculum 1 has 101, 102 and 201.
// The difference is taken one way: 103 is missing, and 201, which the source plan lacks, is not
// reported.
TEST_F(CurriculumDialogs, CopyOpensOnTheSourcesOwnWorkingCurriculum)
{
    auto d = copyDialog(1, 1);
    EXPECT_EQ(d->windowTitle().toStdString(), "Копировать учебный план");
    EXPECT_EQ(d->QDemandId, 1);
    EXPECT_EQ(d->edtMilProfAndQD->text().toStdString(), "АСУ");
    EXPECT_TRUE(d->lblQualifDemand->text().startsWith(QStringLiteral("Рабочий учебный план №12 от ")))
        << d->lblQualifDemand->text().toStdString();
    // Философия is not in the source's own working curriculum either.
    EXPECT_EQ(lines(d->lstCourses), QStringList{QStringLiteral("Философия")});
    // The keys behind the listed titles, joined by commas. With nothing missing the field holds
    // "0" instead of an empty text, and the list shows a single line saying so.
    EXPECT_EQ(d->MissingIds.toStdString(), "103");
    db().errorOf(QStringLiteral("insert into q_demand_disciplines (q_demand_id, cid) values (1, 103)"));
    // The same working curriculum is set again on purpose: the missing disciplines have to be
    // worked out anew even though the key has not changed.
    d->SetQualifDemand(1);
    EXPECT_EQ(lines(d->lstCourses), QStringList{QStringLiteral("Расхождения в составе дисциплин отсутствуют")});
    EXPECT_EQ(d->MissingIds.toStdString(), "0");
}

// Two parts of SetQualifDemand behave differently. The missing disciplines are computed on every
// call made here, but the header is read again just when the key changes. Working curriculum 2
// lacks 102 and 103 at first, and after 102 is added it lacks 103 alone.
TEST_F(CurriculumDialogs, CopyRecomputesTheMissingDisciplinesButKeepsTheHeader)
{
    auto d = copyDialog(1, 1);
    d->SetQualifDemand(2);
    EXPECT_EQ(d->edtMilProfAndQD->text().toStdString(), "РЭБ");
    EXPECT_EQ(lines(d->lstCourses), (QStringList{QStringLiteral("История"), QStringLiteral("Философия")}));
    EXPECT_EQ(d->MissingIds.toStdString(), "102,103");
    // A marker text: if the next call read the header again, it would be overwritten.
    d->lblQualifDemand->setText(QStringLiteral("прежний"));
    db().errorOf(QStringLiteral("insert into q_demand_disciplines (q_demand_id, cid) values (2, 102)"));
    d->SetQualifDemand(2);
    EXPECT_EQ(d->lblQualifDemand->text().toStdString(), "прежний") << "the same working curriculum: header not read again";
    EXPECT_EQ(lines(d->lstCourses), QStringList{QStringLiteral("Философия")});
    EXPECT_EQ(d->MissingIds.toStdString(), "103");
    // There is no working curriculum 99. The changed key does cause a new read, which finds no row
    // and must empty both header fields rather than leave the old speciality standing.
    d->SetQualifDemand(99);
    EXPECT_TRUE(d->lblQualifDemand->text().isEmpty());
    EXPECT_TRUE(d->edtMilProfAndQD->text().isEmpty());
}

TEST_F(CurriculumDialogs, CopyDistributionBoxHidesTheListAndShrinksTheDialog)
{
    auto d = copyDialog(1, 1);
    // A height of zero would let the comparisons below pass without the dialog shrinking at all.
    ASSERT_GT(d->ListHeight, 0);
    EXPECT_EQ(d->ListHeight, d->lblCourses->height() + d->lstCourses->height());
    // Taken before the first change, so the last check proves that hiding and showing the list
    // move the height by the same amount and no drift remains.
    const int full = d->height();
    d->chkDistrib->setChecked(false);
    QApplication::processEvents();
    EXPECT_FALSE(d->lstCourses->isVisible());
    EXPECT_FALSE(d->lblCourses->isVisible());
    EXPECT_FALSE(d->CopyDistribution);
    EXPECT_EQ(d->height(), full - d->ListHeight);
    d->chkDistrib->setChecked(true);
    QApplication::processEvents();
    EXPECT_TRUE(d->lstCourses->isVisible());
    EXPECT_TRUE(d->CopyDistribution);
    EXPECT_EQ(d->height(), full);
}

TEST_F(CurriculumDialogs, PickerOffersTheWorkingCurriculaNotArchived)
{
    // The picker's query is used as a subquery, so it has to stay a single select that exposes
    // q_demand_id and has no closing semicolon. Demand 4 with state 3 is left out, while demand 3
    // with a NULL state must stay; a bare "state <> 3" would drop it, because a comparison with
    // NULL is not true.
    const QString keys = scalar(QStringLiteral("select string_agg(q_demand_id::text, ',') from (")
                                + TxpCopyCurriculum::QualifDemandsSql() + QStringLiteral(") t"));
    EXPECT_EQ(keys.toStdString(), "1,2,3");
}

// Runs the whole path: the list's CloneRecord, the question of the table rules, the copy dialog,
// and the rows written to the database. The registry and the shell are declared before the list so
// that they outlive it.
TEST_F(CurriculumDialogs, CopyThroughTheListTakesTheChosenWorkingCurriculumAndLeavesOutMissing)
{
    xp::TModuleRegistry registry;
    registerCurriculaTableEvents(registry);
    registerCurriculumListForms(registry);
    xp::testing::TestModuleShell shell(&registry);
    xp::TFormRequest request;
    request.Name = QStringLiteral("CreateCurriculumLookForm");
    request.TableName = QStringLiteral("curriculum");
    request.KeyField = QStringLiteral("idcurriculum");
    std::unique_ptr<QWidget> w(registry.CreateForm(request));
    auto *list = qobject_cast<TxpCurriculumLookForm *>(w.get());
    ASSERT_NE(list, nullptr);
    list->show();
    list->DataSource()->ShowIndicator = false;
    list->Refresh();
    list->DataSource()->LocateID(1);
    // Without this check a failed search would leave another row current, and the clone would be
    // made of the wrong curriculum.
    ASSERT_EQ(list->DataSource()->CurrentID(), 1);
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    // The table rules ask first.
    bool dialogSeen = false;
    // The answers are queued before CloneRecord is called, because that call does not return until
    // its modal windows are closed. They are used in this order: the question first, the dialog
    // second.
    driver.press(QStringLiteral("Да"));
    driver.then([&dialogSeen](QWidget *modal) {
        auto *dialog = qobject_cast<TxpCopyCurriculum *>(modal);
        // A fatal check inside a lambda leaves just the lambda, not the test. dialogSeen is set
        // after it, so the test still fails below when another window turns up.
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        dialogSeen = true;
        EXPECT_EQ(dialog->edtCurriculumName->text().toStdString(), "Копия План А");
        dialog->SetQualifDemand(2);
        // The new name is unique in the data, so the copy can be found by it afterwards.
        dialog->edtCurriculumName->setText(QStringLiteral("План Б-2025"));
        xp::testing::clickButton(modal, QStringLiteral("Выполнить"));
    });
    list->CloneRecord();
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(driver.pending(), 0);
    // No copy gives an empty text. The test stops then, since the queries below append this key
    // and would be incomplete without it.
    const QString copy = scalar(QStringLiteral("select idcurriculum from curriculum where cname = 'План Б-2025'"));
    ASSERT_FALSE(copy.isEmpty());
    // The copy belongs to the chosen working curriculum 2, not to the source's 1, and starts
    // unconfirmed although the source was confirmed on 2023-07-01.
    EXPECT_EQ(scalar(QStringLiteral("select q_demand_id || '/' || coalesce(confirm_date::text, 'null') from curriculum where "
                                    "idcurriculum = ")
                     + copy)
                  .toStdString(),
              "2/null");
    // Of the source's 101, 102 and 103, working curriculum 2 knows just 101, so the other two are
    // not copied.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(cid::text, ',' order by cid) from curriculum_detail where idcurriculum = ")
                     + copy)
                  .toStdString(),
              "101");
    // The source has 80 hours of 101 in term 1 and 60 hours of 102 in term 2. The second entry
    // goes away with its discipline, which leaves "1=80".
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(tlid || '=' || trim_time, ',') from study_by_terms s join "
                                    "curriculum_detail d on d.id_curr_detail = s.id_curr_detail where d.idcurriculum = ")
                     + copy)
                  .toStdString(),
              "1=80");
}

// The opening state must be complete enough to clone with no further input: title, curriculum and
// discipline are preset from the source, and the first click ends the dialog without a message.
TEST_F(CurriculumDialogs, CloneStartsOnTheSourceAndClonesAtOnce)
{
    TCloneParams params;
    auto d = cloneDialog(params);
    EXPECT_EQ(d->windowTitle().toStdString(), "Копирование рабочей программы практики");
    EXPECT_EQ(d->cxTitle->text().toStdString(), "Копия РП учебной практики");
    // Curriculum 4 has no confirmation date and curriculum 5 is closed, so neither is offered
    // while no distribution is copied.
    EXPECT_EQ(items(d->cxCurriculum),
              (QStringList{QStringLiteral("План А"), QStringLiteral("План Б"), QStringLiteral("План В")}));
    EXPECT_EQ(GetSelectedKey(d->cxCurriculum, 0), 1);
    EXPECT_EQ(GetSelectedKey(d->cxCourse, 0), 201);
    EXPECT_FALSE(d->cxCopyOrg->isEnabled());
    d->CloneButton->click();
    EXPECT_EQ(d->ModalResult(), 1);
    EXPECT_EQ(params.Title.toStdString(), "Копия РП учебной практики");
    EXPECT_EQ(params.CurriculumId, 1);
    EXPECT_EQ(params.CourseId, 201);
    EXPECT_FALSE(params.CopyDetail);
    EXPECT_FALSE(params.CopyOrg);
}

// The checks run in the order title, curriculum, discipline and stop at the first failure. Each
// step repairs what the step before it broke, so just one field is wrong at a time.
TEST_F(CurriculumDialogs, CloneValidatesInOrderWithFocus)
{
    TCloneParams params;
    // A marker that shows whether a refused click wrote anything into the caller's parameters.
    params.Title = QStringLiteral("нетронуто");
    auto d = cloneDialog(params);
    d->activateWindow();
    struct Step
    {
        std::function<void()> prepare;
        const char *text;
        QWidget *focus;
    };
    // The first step shows that a title of spaces counts as empty. In the last one the curriculum
    // is chosen before the discipline is cleared, because the choice of curriculum decides what
    // the discipline box holds.
    const Step steps[] = {
        {[&] { d->cxTitle->setText(QStringLiteral("   ")); }, "Укажите название", d->cxTitle},
        {[&] {
             d->cxTitle->setText(QStringLiteral("Копия"));
             d->cxCurriculum->setCurrentIndex(-1);
         },
         "Выберите учебный план", d->cxCurriculum},
        {[&] {
             SelectComboByKey(d->cxCurriculum, 2);
             d->cxCourse->setCurrentIndex(-1);
         },
         "Выберите дисциплину", d->cxCourse},
    };
    for (const Step &s : steps) {
        s.prepare();
        // A new driver per step starts with no recorded windows, so the count of one below refers
        // to this click alone.
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        d->CloneButton->click();
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen()[0].title.toStdString(), "Информация");
        EXPECT_EQ(driver.seen()[0].text.toStdString(), s.text);
        // focusWidget() of the dialog names its own focus child, so the check does not depend on
        // which window is active after the message closes.
        EXPECT_EQ(d->focusWidget(), s.focus) << s.text;
    }
    EXPECT_EQ(params.Title.toStdString(), "нетронуто") << "filled only on OK";
}

// The source practice has 108 hours in term 2. Curriculum 3 offers 54 there and is refused;
// curriculum 2 offers 216 and is accepted. Practice 202 of curriculum 2 is not offered: it has 100
// hours, and in term 4, which the source does not use.
TEST_F(CurriculumDialogs, CloneWithTheDistributionNeedsEnoughHoursInSharedTerms)
{
    TCloneParams params;
    auto d = cloneDialog(params);
    d->cxCopyDetail->setChecked(true);
    EXPECT_TRUE(d->cxCopyOrg->isEnabled());
    // The hours narrow the disciplines, not the curricula: План В can still be chosen here
    // although its discipline list turns out empty.
    EXPECT_EQ(items(d->cxCurriculum),
              (QStringList{QStringLiteral("План А"), QStringLiteral("План Б"), QStringLiteral("План В")}));
    ASSERT_TRUE(SelectComboByKey(d->cxCurriculum, 3));
    EXPECT_TRUE(items(d->cxCourse).isEmpty()) << "54 hours against the source's 108 in term 2";
    ASSERT_TRUE(SelectComboByKey(d->cxCurriculum, 2));
    EXPECT_EQ(items(d->cxCourse), QStringList{QStringLiteral("Учебная практика")});
    // The content of sections: any status, the practices of the same kit discipline with a shared term.
    d->cxCopyOrg->setChecked(true);
    // Now the closed and the new curriculum appear too. They come in order of name, not key: План
    // закрытый is 5 and План новый is 4.
    EXPECT_EQ(items(d->cxCurriculum), (QStringList{QStringLiteral("План А"), QStringLiteral("План Б"), QStringLiteral("План В"),
                                                   QStringLiteral("План закрытый"), QStringLiteral("План новый")}));
    ASSERT_TRUE(SelectComboByKey(d->cxCurriculum, 2));
    EXPECT_EQ(items(d->cxCourse), QStringList{QStringLiteral("Учебная практика")});
    EXPECT_EQ(GetSelectedKey(d->cxCourse, 0), 201);
    // Unticking the distribution drops the content too.
    d->cxCopyDetail->setChecked(false);
    // The box is both cleared and disabled, so the content cannot stay requested without the
    // distribution it depends on.
    EXPECT_FALSE(d->cxCopyOrg->isChecked());
    EXPECT_FALSE(d->cxCopyOrg->isEnabled());
    // The curriculum goes first, since choosing it determines the disciplines the next line can
    // select from.
    ASSERT_TRUE(SelectComboByKey(d->cxCurriculum, 2));
    ASSERT_TRUE(SelectComboByKey(d->cxCourse, 201));
    d->CloneButton->click();
    EXPECT_FALSE(params.CopyOrg);
    EXPECT_FALSE(params.CopyDetail);
    EXPECT_EQ(params.CurriculumId, 2);
}

TEST_F(CurriculumDialogs, CloneCancelReportsFalse)
{
    TCloneParams params;
    params.Title = QStringLiteral("нетронуто");
    const int source = scalar(QStringLiteral("select id_curriculum_practice from curriculum_practice")).toInt();
    {
        // The inner block ends the first driver before the second one is created, so the two runs
        // of the dialog do not share scripted answers.
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Отмена"));
        EXPECT_FALSE(ShowCloneCurriculumPracticeDialog(source, params));
        EXPECT_EQ(params.Title.toStdString(), "нетронуто");
    }
    xp::testing::ModalDriver again;
    again.press(QStringLiteral("Копировать"));
    // The same call with the other button returns true, which shows that the false above came from
    // the cancel and not from the source or the parameters.
    EXPECT_TRUE(ShowCloneCurriculumPracticeDialog(source, params));
    EXPECT_EQ(params.CourseId, 201);
}

} // namespace
