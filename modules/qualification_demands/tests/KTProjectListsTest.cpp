// The qualification-requirement project lists (generation 1 and 2.0) and
// the record form of a 2.0 project: its two steps, the direction picker, the
// military specialties, the volumes and the VUS numbers.
#include "ModalDriver.h"
#include "WindowDriver.h"
#include "PgTestDatabase.h"
#include "ModuleContract.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "TestModuleShell.h"
#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "xpRoleAccessUnit.h"
#include "DBGridEh.h"
#include "MemTable.h"
#include "kt/KT2EditFormUnit.h"
#include "kt/KTLookFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

// Drives the project lists and the 2.0 record form through the module registry and a test shell,
// then compares the widgets with the rows left in the database. SetUp seeds the rows, puts a fake
// access service in place and registers the module; openList makes a list by its form name and
// openProject makes a record form by its key. Modal windows are answered by a ModalDriver, which
// has to be prepared before the click that opens them. TearDown releases the forms and the list
// before the shell, and puts the former access service back after that.
void registerQualificationDemandsModule(xp::TModuleRegistry &Registry);

namespace ktprojecttest {
namespace {

// The rows are chosen as cases. Index '0905' has no dotted groups, direction 15825 is closed and
// specialty 15832 has status 0. Projects 15861 to 15864 have version 0 or null and belong to the
// first generation, with the statuses 0, 1, 2 and null among them; 15865 and 15866 have version 1
// and belong to 2.0. A new row changes the exact lists and counts that the tests expect.
const char *const ProjectsSQL = R"SQL(
INSERT INTO c_okso (id, code, title, id_group) VALUES
  (15801, '09.00.00', 'Информатика и вычислительная техника', NULL), (15802, '09.05.01', 'Применение АСУ', 15801);
INSERT INTO training_directions (training_direct_id, training_index, training_direct, qualification, okso) VALUES
  (15811, '09.05.01', 'Применение и эксплуатация АСУ', 'инженер', 15802),
  (15812, '09.04.01', 'Информатика и вычислительная техника', 'магистр', NULL),
  (15813, '09.02.01', 'Компьютерные системы и комплексы', 'техник', NULL),
  (15814, '0905', 'Прежний шифр', '', NULL);
INSERT INTO edu_direction (edu_direct_id, training_direct_id, program_name, dir_state, "EduForm", p_mastering_y, p_mastering_m,
                           labour_intensity, hours_total, specialization) VALUES
  (15821, 15811, 'Специалитет 09.05.01', true, 'очная', 5, 0, 300, 10800, 'АСУ войсками'),
  (15822, 15812, 'Магистратура 09.04.01', true, 'очная', 2, 0, 120, 4320, ''),
  (15823, 15813, 'СПО 09.02.01', true, 'очная', 3, 10, 0, 5940, ''),
  (15824, 15814, 'Программа прежнего шифра', true, 'очная', 5, 0, 300, 0, ''),
  (15825, 15811, 'Специалитет 09.05.01 (закрыт)', false, 'очная', 5, 0, 300, 10800, '');
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id, status) VALUES
  (15831, 'АСУ', 'Применение АСУ', 15821, 2), (15832, 'АСУ-0', 'Закрытая АСУ', 15821, 0), (15833, 'ИВТ', 'Информатика', 15822, NULL);
INSERT INTO vus (id, code, name) VALUES (15841, '461000', 'АСУ'), (15842, '462000', 'Связь'), (15843, '463000', 'Радио');
INSERT INTO xp_kt_maket (id, name) VALUES (15851, 'Макет списка');
INSERT INTO xp_kt_proekt (id, kt_maket, name, mpid, status, version, edu_direct_id) VALUES
  (15861, 15851, 'Б проект', 15831, 0, 0, NULL), (15862, 15851, 'А утверждённый', 15831, 1, NULL, NULL),
  (15863, 15851, 'В архивный', NULL, 2, 0, NULL), (15864, 15851, 'Г без статуса', NULL, NULL, 0, NULL),
  (15865, NULL, 'КТ 2.0 специалитета', 15831, 0, 1, 15821), (15866, NULL, 'КТ 2.0 прежнего шифра', NULL, 1, 1, 15824);
UPDATE xp_kt_proekt SET budget_credits = 280.5, budget_hours = 10080, fixed_part = 200, qualification_override = 'инженер-программист',
  military_specialization = 'АСУ войсками' WHERE id = 15865;
INSERT INTO xp_kt2_vus (kt_id, vus_id) VALUES (15865, 15841), (15865, 15842);
)SQL";

// Owns what a test opens, so the raw pointers returned by openList and openProject stay valid
// until TearDown, or for a list until the next openList.
class KTProjects : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, because the seeding below already needs its database.
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(ProjectsSQL));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The access service is shared by the whole process, so the former one is remembered for
        // TearDown.
        m_previousAccess = AccessService();
        SetAccessService(&m_access);
        registerQualificationDemandsModule(m_registry);
        m_shell = std::make_unique<xp::testing::TestModuleShell>(&m_registry);
    }
    void TearDown() override
    {
        // Windows go before the shell and the access service under which they were opened.
        m_forms.clear();
        m_list.reset();
        m_shell.reset();
        SetAccessService(m_previousAccess);
        ModuleTest::TearDown();
    }
    TxpLookForm *openList(const char *Name)
    {
        xp::TFormRequest request;
        request.Name = QString::fromLatin1(Name);
        // An arbitrary number; the first list test checks that it arrives in the form's "Tag"
        // property.
        request.Tag = 87;
        m_list.reset(m_registry.CreateForm(request));
        auto *list = qobject_cast<TxpLookForm *>(m_list.get());
        // An EXPECT with an early return, because the ASSERT macros cannot be used in a function
        // that returns a value. Callers check the pointer themselves.
        EXPECT_TRUE(list);
        if (!list)
            return nullptr;
        list->show();
        list->DataSource()->ShowIndicator = false;
        list->Refresh();
        return list;
    }
    static QStringList column(TxpLookForm *List, int Column)
    {
        QStringList out;
        // Reads the data behind the grid, in its row order. Column 0 holds the key.
        xp::MemTable *t = List->DataSource()->MemTable();
        for (int r = 0; r < t->recordCount(); ++r)
            out << t->text(r, Column);
        return out;
    }
    TKT2EditForm *openProject(qint32 Key)
    {
        xp::testing::ModalDriver driver;
        driver.leaveOpen(); // the registry's busy window
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_kt_proekt"), QStringLiteral("id"), nullptr,
                                            QStringLiteral("project2"), Key);
        // The pointer is taken before the reference moves into m_forms, which keeps the form alive
        // for the test.
        auto *f = qobject_cast<TKT2EditForm *>(ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        m_forms.push_back(std::move(ref));
        EXPECT_TRUE(f->ShowIfUnlocked());
        QApplication::processEvents();
        return f;
    }
    // Chooses the rows of these keys in the next picker; the keys it offered.
    static void pick(xp::testing::ModalDriver &Driver, const QList<qint32> &Keys, QStringList *Offered, QString *Caption)
    {
        // Runs later, when the picker opens. The keys are copied, but Offered and Caption are
        // plain pointers, so their targets have to outlive the click. Either may be null when a
        // test does not need it.
        Driver.then([Keys, Offered, Caption](QWidget *modal) {
            auto *picker = qobject_cast<TxpLookupForm *>(modal);
            ASSERT_NE(picker, nullptr) << modal->metaObject()->className();
            if (Caption)
                *Caption = picker->windowTitle();
            xp::MemTable *t = picker->DataSource()->MemTable();
            for (int r = 0; r < t->recordCount(); ++r) {
                if (Offered)
                    *Offered << t->text(r, 0);
                const bool chosen = Keys.contains(t->text(r, 0).toInt());
                // Marks are set and also cleared, so rows that the picker shows as chosen already
                // do not slip into the result. An empty key list therefore means that nothing is
                // chosen.
                picker->DataGrid->setMarked(r, chosen);
                // The current row is moved as well as marked, so a picker that takes one row finds
                // it. With several keys the last match stays current.
                if (chosen)
                    picker->DataSource()->LocateID(t->text(r, 0).toInt());
            }
            picker->SelectButton->click();
        });
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TxpAccessService *m_previousAccess = nullptr;
    xp::TModuleRegistry m_registry;
    std::unique_ptr<xp::testing::TestModuleShell> m_shell;
    std::unique_ptr<QWidget> m_list;
    std::vector<TxpEditFormRef> m_forms;
};

TEST_F(KTProjects, GenerationOneListFiltersByStatusAndStartsWithTheApproved)
{
    auto *list = dynamic_cast<TKTLookForm *>(openList("TKTLookForm"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->TableName(), QStringLiteral("xp_kt_proekt"));
    EXPECT_EQ(list->ParamText(), QStringLiteral("project"));
    EXPECT_EQ(list->AccessGroup, QStringLiteral("Режимы"));
    EXPECT_EQ(list->AccessObject, QStringLiteral("Квалификационные требования"));
    EXPECT_TRUE(list->CloneButton->isHidden());
    EXPECT_EQ(list->property("Tag").toInt(), 87);
    EXPECT_EQ(list->cbStatus->currentText(), QStringLiteral("Утвержден"));
    // Project 15866 is approved too, but it is a 2.0 project and must not appear in this list.
    EXPECT_EQ(column(list, 0), QStringList{QStringLiteral("15862")});
    struct Case
    {
        // The index in the status box, not the stored status. Index 0 shows all, index 1 finds
        // status 0 and also null, and index 3 finds status 2.
        int status;
        QStringList ids;
    };
    const Case cases[] = {
        {0, {QStringLiteral("15862"), QStringLiteral("15861"), QStringLiteral("15863"), QStringLiteral("15864")}},
        {1, {QStringLiteral("15861"), QStringLiteral("15864")}},
        {3, {QStringLiteral("15863")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        list->cbStatus->setCurrentIndex(c.status);
        // The rows come in name order: А is 15862, Б 15861, В 15863 and Г 15864.
        list->NextButton->click();
        EXPECT_EQ(column(list, 0), c.ids);
    }
    list->cbStatus->setCurrentIndex(0);
    list->NextButtonClick();
    EXPECT_EQ(column(list, 1).first(), QStringLiteral("А утверждённый"));
    EXPECT_EQ(column(list, 2).first(), QStringLiteral("Макет списка"));
    EXPECT_EQ(column(list, 3).first(), QStringLiteral("Применение АСУ"));
    // The last row, 15864, has a null status and is shown as a project, in line with the filter
    // above.
    EXPECT_EQ(column(list, 4), (QStringList{QStringLiteral("Утвержден"), QStringLiteral("Проект"), QStringLiteral("Архив"),
                                            QStringLiteral("Проект")}));
}

TEST_F(KTProjects, PrintWithoutACurrentRowDoesNothing)
{
    auto *list = dynamic_cast<TKTLookForm *>(openList("TKTLookForm"));
    ASSERT_NE(list, nullptr);
    // No project of the filter: no row, no editor made.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE xp_kt_proekt SET status = 0 WHERE id = 15862")).isEmpty());
    // 15862 was the one approved project, so the default filter now finds nothing.
    list->NextButtonClick();
    ASSERT_EQ(list->DataSource()->MemTable()->recordCount(), 0);
    // An editor or preview made by the click would raise this number, even if it were never shown.
    const int windows = int(QApplication::topLevelWidgets().size());
    list->PrintButton->click();
    QApplication::processEvents();
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windows);
}

TEST_F(KTProjects, PrintFromTheListPreviewsTheProjectThroughItsEditor)
{
    auto *list = dynamic_cast<TKTLookForm *>(openList("TKTLookForm"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->DataSource()->MemTable()->recordCount(), 1);
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    // Minimised and restored, the preview stays until the user closes it.
    bool closedByUser = false;
    driver.then([&closedByUser](QWidget *modal) {
        EXPECT_TRUE(xp::testing::minimiseAndRestore(modal));
        // The check waits for the next turn of the event loop, so that events posted by the
        // minimise are handled first. The window is also the timer's context: if it is destroyed
        // meanwhile, the lambda does not run and closedByUser stays false.
        QTimer::singleShot(0, modal, [modal, &closedByUser] {
            closedByUser = modal->isVisible();
            // Closing ends the modal loop, without which the click on the print button would not
            // return.
            modal->close();
        });
    });
    list->PrintButton->click();
    QApplication::processEvents();
    QStringList classes;
    for (const xp::testing::ModalSeen &s : driver.seen())
        classes << s.className;
    EXPECT_TRUE(classes.contains(QStringLiteral("xp::report::PreviewWindow"))) << classes.join(u',').toStdString();
    EXPECT_TRUE(closedByUser) << "the preview went with the minimise";
    // The editor opened for printing must leave the project's row in place.
    EXPECT_EQ(scalar("select count(*) from xp_kt_proekt where id=15862"), QStringLiteral("1"));
}

TEST_F(KTProjects, TheTwoPointZeroListShowsTheLevelOfWellFormedIndexesOnly)
{
    TxpLookForm *list = openList("TKT2LookForm");
    ASSERT_NE(dynamic_cast<TKT2LookForm *>(list), nullptr);
    EXPECT_EQ(list->ParamText(), QStringLiteral("project2"));
    EXPECT_EQ(column(list, 0), (QStringList{QStringLiteral("15866"), QStringLiteral("15865")}));
    // The level is read from the middle group of the index: 05 in 09.05.01 gives "Специалитет",
    // while 0905 has no such group and leaves the cell empty.
    EXPECT_EQ(column(list, 1), (QStringList{QString(), QStringLiteral("Специалитет")}));
    EXPECT_EQ(column(list, 2), (QStringList{QStringLiteral("Программа прежнего шифра"), QStringLiteral("Специалитет 09.05.01")}));
    EXPECT_EQ(column(list, 4), (QStringList{QStringLiteral("Утвержден"), QStringLiteral("Проект")}));
}

TEST_F(KTProjects, ANewProjectNeedsLevelAndDirectionThenOpensItsLevel)
{
    // Key 0 asks for a new record; a row is first written by SaveAndContinueBtnClick.
    TKT2EditForm *f = openProject(0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Новая запись КТ 2.0"));
    EXPECT_FALSE(f->PageControl->isTabVisible(1));
    EXPECT_TRUE(f->MilitaryPanel->isHidden());
    EXPECT_TRUE(f->SpecialitetPanel->isHidden());
    {
        // The driver lives in its own block, so seen() counts just the message of this attempt.
        // The level is checked before the direction, hence one message at a time.
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        f->SaveAndContinueBtnClick();
        ASSERT_EQ(driver.seen().size(), 1u);
        EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Выберите уровень образования"));
    }
    f->cbEduLevel->setCurrentIndex(2);
    {
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        f->SaveAndContinueBtnClick();
        ASSERT_EQ(driver.seen().size(), 1u);
        EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Выберите направление подготовки / специальность"));
    }
    // The six seeded projects: neither refused attempt has inserted a row.
    EXPECT_EQ(scalar("select count(*) from xp_kt_proekt"), QStringLiteral("6"));

    // The picker offers the level's open directions; picking sets the level.
    f->cbEduLevel->setCurrentIndex(-1);
    // With no level chosen, the open directions of the different levels are offered, here
    // 09.02.01, 09.04.01 and 09.05.01. Missing are 15825, which is closed, and 15824, whose index
    // gives no level.
    QStringList offered;
    QString caption;
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        pick(driver, {15821}, &offered, &caption);
        f->btnPickDirection->click();
    }
    EXPECT_EQ(caption, QStringLiteral("Направление подготовки / специальность"));
    EXPECT_EQ(offered, (QStringList{QStringLiteral("15823"), QStringLiteral("15822"), QStringLiteral("15821")}));
    EXPECT_EQ(f->DirectionId(), 15821);
    // Picking fills in the level that was cleared above. The index counts from 0, while FLevel of
    // a loaded project counts from 1, so this level is 2 here and 3 there.
    EXPECT_EQ(f->cbEduLevel->currentIndex(), 2);
    EXPECT_EQ(f->edtDirection->text(), QStringLiteral("09.05.01 Применение и эксплуатация АСУ"));
    // Found through the classifier: direction code 15802 belongs to group 15801.
    EXPECT_EQ(f->edtGroup->text(), QStringLiteral("09.00.00 Информатика и вычислительная техника"));
    EXPECT_TRUE(f->SpecialitetPanel->isHidden()) << "panels wait for the first save";

    f->SaveAndContinueBtnClick();
    // The new key is not known beforehand, so it is found as the one outside the range that these
    // tests use, which includes 15867 from a later test.
    const QString id = scalar("select id from xp_kt_proekt where id not between 15861 and 15867");
    EXPECT_EQ(scalar(QStringLiteral("select version||':'||status||':'||edu_direct_id from xp_kt_proekt where id=") + id),
              QStringLiteral("1:0:15821"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Квалификационные требования 2.0"));
    // Level and direction are fixed by the first save, since the level's panel and the specialties
    // follow from them.
    EXPECT_FALSE(f->cbEduLevel->isEnabled());
    EXPECT_FALSE(f->btnPickDirection->isEnabled());
    EXPECT_FALSE(f->SpecialitetPanel->isHidden());
    EXPECT_FALSE(f->MilitaryPanel->isHidden());
    EXPECT_TRUE(f->PageControl->isTabVisible(1));
    // On the first save the level's fields take their starting values from the direction:
    // qualification, specialization and 300 credits.
    EXPECT_EQ(f->edtQualSpec->text(), QStringLiteral("инженер"));
    EXPECT_EQ(f->edtSpecializationSpec->text(), QStringLiteral("АСУ войсками"));
    EXPECT_EQ(f->edtVolumeSpec->text(), QStringLiteral("300"));
    // The specialties of the direction, not those out of use.
    ASSERT_EQ(f->cbMilProf->count(), 1);
    EXPECT_EQ(f->cbMilProf->itemText(0), QStringLiteral("Применение АСУ"));
    EXPECT_TRUE(f->lblMilProfEmpty->isHidden());
}

TEST_F(KTProjects, LevelFieldsAreSavedNumbersThatAreNoNumbersAsNull)
{
    TKT2EditForm *f = openProject(15865);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FLevel, 3);
    EXPECT_EQ(f->edtQualSpec->text(), QStringLiteral("инженер-программист")) << "the stored text, not the direction's";
    EXPECT_EQ(f->edtBudgetZESpec->text(), QStringLiteral("280.5"));
    EXPECT_EQ(f->edtMilSpec->text(), QStringLiteral("АСУ войсками"));
    EXPECT_EQ(f->edtVUS->text(), QStringLiteral("461000, 462000"));
    EXPECT_EQ(f->cbMilProf->currentText(), QStringLiteral("Применение АСУ"));
    f->edtQualSpec->setText(QStringLiteral("  инженер  "));
    // A decimal comma is accepted and stored as 250.5.
    f->edtBudgetZESpec->setText(QStringLiteral("250,5"));
    // A text that is no number and an empty field both end as null, not as zero and not as a
    // refused save.
    f->edtBudgetHoursSpec->setText(QStringLiteral("много"));
    f->edtMandatorySpec->setText(QString());
    f->edtMilSpec->setText(QStringLiteral(" связь "));
    f->cbMilProf->setCurrentIndex(-1);
    // Called by hand so that the cleared choice reaches the form; it is saved as a null mpid.
    f->cbMilProfChange();
    f->ShownModal = false;
    f->SaveButton->click();
    // concat_ws would silently drop a null, so the nullable columns are turned into the word
    // 'null' and stay visible in the comparison.
    EXPECT_EQ(scalar("select concat_ws('|', qualification_override, budget_credits, coalesce(budget_hours::text,'null'), "
                     "coalesce(fixed_part::text,'null'), military_specialization, coalesce(mpid::text,'null')) "
                     "from xp_kt_proekt where id=15865"),
              QStringLiteral("инженер|250.5|null|null|связь|null"));
}

TEST_F(KTProjects, ADirectionWithoutSpecialtiesSaysSo)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO xp_kt_proekt (id, name, version, status, edu_direct_id) "
                                            "VALUES (15867, 'КТ 2.0 СПО', 1, 0, 15823)")).isEmpty());
    // Direction 15823 has no row in militaryprofession, so the box stays empty and the notice
    // appears.
    TKT2EditForm *f = openProject(15867);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FLevel, 1);
    EXPECT_FALSE(f->SPOPanel->isHidden());
    EXPECT_EQ(f->cbMilProf->count(), 0);
    EXPECT_FALSE(f->lblMilProfEmpty->isHidden());
    EXPECT_EQ(f->lblMilProfEmpty->text(), QStringLiteral("Связанные военные специальности не найдены"));
    EXPECT_EQ(f->edtTermMSPO->text(), QStringLiteral("10"));
    // The direction's own qualification is "техник". It serves as a starting value for a new
    // record and must not cover up an empty value that was stored.
    EXPECT_EQ(f->edtQualSPO->text(), QString()) << "a stored record shows its own (empty) qualification";
}

TEST_F(KTProjects, TheVusPickerReplacesTheLinksAndNothingChosenDeletesThem)
{
    TKT2EditForm *f = openProject(15865);
    ASSERT_NE(f, nullptr);
    QString caption;
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // The project starts with 15841 and 15842. Choosing 15842 and 15843 has to drop the first,
        // keep the second and add the third.
        pick(driver, {15842, 15843}, nullptr, &caption);
        f->btnVUS->click();
    }
    EXPECT_EQ(caption, QStringLiteral("Номера ВУС"));
    EXPECT_EQ(scalar("select string_agg(vus_id::text, ',' order by vus_id) from xp_kt2_vus where kt_id=15865"),
              QStringLiteral("15842,15843"));
    EXPECT_EQ(f->edtVUS->text(), QStringLiteral("462000, 463000"));
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // Confirming with no marked row is a valid answer that clears the numbers; it is not
        // treated as a cancel.
        pick(driver, {}, nullptr, nullptr);
        f->btnVUS->click();
    }
    EXPECT_EQ(scalar("select count(*) from xp_kt2_vus where kt_id=15865"), QStringLiteral("0"));
    EXPECT_EQ(f->edtVUS->text(), QString());
}

TEST_F(KTProjects, AVusPickThatFailsKeepsTheLinksAndTheNextPickWorks)
{
    TKT2EditForm *f = openProject(15865);
    ASSERT_NE(f, nullptr);
    {
        // The trigger makes the insert fail and lasts until the end of this block, so the second
        // pick runs without it.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("xp_kt2_vus"), QStringLiteral("INSERT"), QStringLiteral("нет"));
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        pick(driver, {15843}, nullptr, nullptr);
        QTest::mouseClick(f->btnVUS, Qt::LeftButton);
    }
    // The removal of the old links must not stand when the new ones cannot be written, otherwise
    // the project would be left without numbers.
    EXPECT_EQ(scalar("select string_agg(vus_id::text, ',' order by vus_id) from xp_kt2_vus where kt_id=15865"),
              QStringLiteral("15841,15842"))
        << "the old links stay";
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // The same pick again. PostgreSQL refuses further commands in a failed transaction until
        // it is rolled back, so success here also shows that the connection was left usable.
        pick(driver, {15843}, nullptr, nullptr);
        QTest::mouseClick(f->btnVUS, Qt::LeftButton);
    }
    EXPECT_EQ(scalar("select string_agg(vus_id::text, ',' order by vus_id) from xp_kt2_vus where kt_id=15865"),
              QStringLiteral("15843"));
}

TEST_F(KTProjects, DeletingATwoPointZeroProjectFromItsListTakesItsVusNumbers)
{
    TxpLookForm *list = openList("TKT2LookForm");
    ASSERT_NE(list, nullptr);
    // Deleting works on the current row, so it is set explicitly and does not depend on the list's
    // order.
    list->DataSource()->LocateID(15865);
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.press(QStringLiteral("Да"));
        QTest::mouseClick(list->DeleteButton, Qt::LeftButton);
        // Nothing left to answer means that the confirmation really was asked.
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_EQ(scalar("select count(*) from xp_kt_proekt where id=15865"), QStringLiteral("0"));
    // The links have to go with the project, or they would point to a project that no longer
    // exists.
    EXPECT_EQ(scalar("select count(*) from xp_kt2_vus where kt_id=15865"), QStringLiteral("0"));
}

} // namespace
} // namespace ktprojecttest
