// The curriculum list against the real data service: filters, intake years,
// the version gate, the dictionary checks, the record lock and the plan
// window it opens.
#include "TestModuleShell.h"
#include "ModuleTest.h"

#include "DBGridEh.h"
#include "FakeAccess.h"
#include "FixtureLogin.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "Variants.h"
#include "AdvGlowButton.h"
#include "DateFormat.h"
#include "DateUtils.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "xpCurrDetailFormUnit.h"
#include "xpCurrDetailOVPFormUnit.h"
#include "xpCurriculumAnalyzeFormUnit.h"
#include "xpCurriculumLookFormUnit.h"
#include "xpDataModuleUnit.h"
#include "qdm_data_components.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"

#include "CurriculumListForms.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QTabWidget>
#include <QMenu>
#include <QTimer>
#include <QTest>

#include <functional>
#include <memory>
#include <set>
#include "MemTable.h"

namespace {

// Four curricula: a new one of two intake years, an approved one of a
// standard of 4 years 6 months, an approved adjunct one, a closed one, and
// one still in the old format.
const char *const kListSql = R"SQL(
INSERT INTO education_levels (ideducationlevel, levelname, shortname) VALUES (1, 'Высшее образование', 'ВО'),
  (2, 'Среднее профессиональное образование', 'СПО') ON CONFLICT DO NOTHING;
INSERT INTO prep_struc_category (cid, name) VALUES (7, 'Адъюнкт');
INSERT INTO preparation_structure (ps_id, education_level, shortname, name, abbreviation, listener_category) VALUES
  (1, 1, 'Специалитет', 'Специалитет', 'СП', NULL), (2, 2, 'СПО', 'Среднее профессиональное', NULL, NULL),
  (3, 1, 'Адъюнктура', 'Адъюнктура', 'АД', 7);
INSERT INTO edu_direction (edu_direct_id, name, "Gen_GOS", dir_reg_num, dir_reg_date, program_level, p_mastering_y, p_mastering_m) VALUES
  (1, 'ФГОС 3++', '3++', '1456', '2017-02-09', 1, 1, 0), (2, 'ФГОС 3+', '3+', '0874', '2016-08-17', 2, 4, 6),
  (3, 'ФГОС адъюнктуры', '3++', '0100', '2020-01-15', 3, 1, 0);
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id) VALUES (1, 'РЭБ', 'Радиоэлектронная борьба', 1),
  (2, 'Связь', 'Связь', 2), (3, 'Адъюнктура РЭБ', 'Адъюнктура', 3);
INSERT INTO qualif_demands (q_demand_id, mpid, name, d_num, d_date) VALUES (1, 1, 'КТ-1', '12', '2022-05-10'),
  (2, 2, 'КТ-2', '7', '2021-03-01'), (3, 3, 'КТ-3', '3', '2023-01-20');
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (1, '2023/2024', '2023-09-01', '2024-08-31'),
  (2, '2024/2025', '2024-09-01', '2025-08-31');
INSERT INTO StudyYears (syid, number, name, school_year) VALUES (1, '2023', 'Набор 2023', 1), (2, '2024', 'Набор 2024', 2);
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, lazarus_version, confirm_date, close_date) VALUES
  (1, 'План РЭБ', 1, 2, NULL, NULL), (2, 'План связи', 2, 2, '2022-01-01', NULL),
  (3, 'План адъюнктуры', 3, 2, '2023-01-01', NULL), (4, 'План закрытый', 1, 2, '2020-01-01', '2021-01-01'),
  (5, 'План старый', 1, NULL, NULL, NULL);
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (1, 1), (1, 2), (2, 1), (3, 2);
INSERT INTO educationyears (eyid, name, number) VALUES (1, '1 курс', 1), (2, '2 курс', 2), (3, '3 курс', 3), (4, '4 курс', 4);
INSERT INTO termslist (tlid, eyid, name, sorting, "number") VALUES (1, 1, '1 семестр', 1, '1'), (2, 1, '2 семестр', 2, '2'),
  (3, 2, '3 семестр', 3, '3');
INSERT INTO groupname (gid, name, f_militaryprofession, syid, yeargraduation) VALUES (1, 'Г-1', 1, 1, 0), (2, 'Г-2', 1, 2, 0),
  (3, 'Г-3', 1, 1, 1), (4, 'Г-4', 1, NULL, 0);
)SQL";

// The fixture opens the list through a registry of its own and gives the tests helpers for the
// three things they watch: the rows shown, the message boxes, and the record lock as another
// client sees it.
class CurriculumLookForm : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // The script runs once for the suite, and a failure is reported with the text of the
        // database error.
        const QString error = db().errorOf(QString::fromUtf8(kListSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        SetAccessService(&m_access);
        // The registry is a member and so is new in each test, which is why the list forms are
        // registered here and not once for the suite.
        registerCurriculumListForms(m_registry);
    }
    void TearDown() override
    {
        // The plan shower is static and outlives the test, while the functions the tests set
        // capture local variables by reference. Left in place, it would refer to variables that no
        // longer exist.
        TxpCurriculumLookForm::SetPlanShower(nullptr);
        // The list is destroyed here, while the access service and the base fixture's set-up are
        // still in place. Left to the member's destructor, it would go after both.
        m_form.reset();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // The list as the main window opens it: through the registry, shown, refreshed.
    TxpCurriculumLookForm *open()
    {
        xp::TFormRequest request;
        request.Name = QStringLiteral("CreateCurriculumLookForm");
        request.TableName = QStringLiteral("curriculum");
        request.KeyField = QStringLiteral("idcurriculum");
        request.AccessGroup = QStringLiteral("Справочники");
        request.AccessSection = QStringLiteral("Учебные планы");
        QWidget *w = m_registry.CreateForm(request);
        // Replaces and destroys the list of an earlier open() in the same test, so pointers from
        // that call are no longer valid. The cast gives null for a form of another type.
        m_form.reset(qobject_cast<TxpCurriculumLookForm *>(w));
        EXPECT_NE(m_form, nullptr);
        m_form->show();
        // The refresh goes through the registered form entry, as the main window would do it, so
        // the list is loaded by the time the caller gets it.
        m_registry.FindForm(request.Name)->Refresh(m_form.get());
        return m_form.get();
    }
    // KeyLists delivers lines of comma-separated keys; a line "2,3" becomes the set {2, 3}. The
    // set makes comparisons independent of the row order, and a key listed twice counts once.
    std::set<int> ids() const
    {
        QStringList keys;
        m_form->DataSource()->KeyLists(keys, 0, false);
        std::set<int> out;
        for (const QString &line : keys)
            for (const QString &k : line.split(QLatin1Char(','), Qt::SkipEmptyParts))
                out.insert(k.toInt());
        return out;
    }
    // Makes the row of the curriculum current.
    void select(int Id)
    {
        m_form->DataSource()->LocateID(Id);
        // Confirms that the row was really found, as it is not when a filter hides it. The fatal
        // check returns from this helper alone; the calling test goes on with the failure
        // recorded.
        ASSERT_EQ(m_form->DataSource()->CurrentID(), Id);
    }
    QString field(int Id, const char *Name)
    {
        // Reading a field moves the current row as a side effect, and a caller that needs another
        // row afterwards has to select it again.
        select(Id);
        // The list keeps the titled columns under made-up names, the title as the label.
        const xp::MemTable *table = m_form->DataSource()->MemTable();
        for (int i = 0; i < table->fieldCount(); ++i)
            if (table->column(i).DisplayLabel == QString::fromUtf8(Name))
                return table->text(m_form->DataGrid->currentRecord(), i);
        // A fatal assertion needs a function without a return value, so the failure is added by
        // hand and an empty text returned.
        ADD_FAILURE() << "no column " << Name;
        return QString();
    }
    // Runs Act with the boxes it shows answered by Presses in order ("" closes
    // the window); "title: text" of each box seen.
    QStringList boxes(const std::function<void()> &Act, const QStringList &Presses = {})
    {
        // The answers are queued before Act runs, because Act does not return while a modal box is
        // open.
        xp::testing::ModalDriver driver;
        for (const QString &p : Presses)
            if (p.isEmpty())
                driver.closeWindow();
            else
                driver.press(p);
        Act();
        QStringList out;
        for (const auto &seen : driver.seen())
            out << seen.title + QStringLiteral(": ") + seen.text;
        // Catches the case of fewer boxes than answers. Extra boxes show up in the returned list,
        // which the caller compares.
        EXPECT_EQ(driver.pending(), 0) << "every scripted answer was used";
        return out;
    }
    // A second client; a desktop one (kiosk mode) is known by its tag.
    std::unique_ptr<TqdmConnection> peer(TClientRunMode Mode = rmStandard, const QString &Tag = QString())
    {
        // Address and database are taken from the test's own connection, so the second client
        // reaches the same data and the same locks.
        TqdmConnection *mine = dm().qdmConnection();
        auto c = std::make_unique<TqdmConnection>();
        c->SetRemoteHost(mine->RemoteHost());
        c->SetRemotePort(mine->RemotePort());
        c->Database = mine->Database;
        c->ClientRunMode = Mode;
        // Without a tag the connection keeps its default one, which the test of the lock message
        // needs for its unnamed holder.
        if (!Tag.isEmpty())
            c->ConnectionTag = Tag;
        c->SetTimeOut(20);
        c->Open();
        EXPECT_TRUE(xp::testing::logInAsFixture(*c));
        return c;
    }
    // True when another client can take the curriculum's lock now (it lets it go again).
    bool lockIsFree(int Id)
    {
        // The attempt is made from a fresh connection, because the question is whether a client
        // other than the list's would be refused.
        std::unique_ptr<TqdmConnection> other = peer();
        try {
            other->AddLock(QStringLiteral("curriculum"), QStringLiteral("idcurriculum"), Id);
        } catch (const QdmDbClientLockException &) {
            // Just the lock exception means "taken". Any other error passes through and fails the
            // test instead of being mistaken for a held lock.
            return false;
        }
        // The trial lock is given back at once; otherwise the probe itself would block the list or
        // the next probe.
        other->RemoveLock(QStringLiteral("curriculum"), QStringLiteral("idcurriculum"), Id);
        return true;
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::TModuleRegistry m_registry;
    // The shell receives the registry's address, so the registry is declared before it. Members
    // are destroyed in reverse order, which keeps the registry alive until the shell has gone.
    xp::testing::TestModuleShell m_shell{&m_registry};
    std::unique_ptr<TxpCurriculumLookForm> m_form;
};

// Approved means confirmed and not closed. That leaves 2 and 3: curricula 1 and 5 have no
// confirmation date, and 4 is confirmed but closed.
TEST_F(CurriculumLookForm, OpensThroughTheRegistryWithApprovedSelected)
{
    TxpCurriculumLookForm *f = open();
    EXPECT_EQ(f->windowTitle().toStdString(), "Учебные планы");
    EXPECT_EQ(f->TableName().toStdString(), "curriculum");
    EXPECT_EQ(f->KeyField().toStdString(), "idcurriculum");
    EXPECT_EQ(f->cbState->currentText().toStdString(), "Утвержден");
    EXPECT_EQ(ids(), (std::set<int>{2, 3}));
    EXPECT_EQ(f->cbStudyYears->currentText().toStdString(), "Все");
    EXPECT_EQ(f->cbLevel->currentText().toStdString(), "Все");
    EXPECT_EQ(f->cxCbxSpec->currentText().toStdString(), "Все") << "the level's all item fills the specialities";
}

TEST_F(CurriculumLookForm, FiltersCombineAndWaitForRefresh)
{
    TxpCurriculumLookForm *f = open();
    struct Case
    {
        // The first three values are keys, with 0 for the "all" item; state is the position in the
        // status box, again with 0 for all.
        int studyYear, level, spec, state;
        std::set<int> expected;
    };
    const Case cases[] = {
        {0, 0, 0, 0, {1, 2, 3, 4, 5}}, // every status, each curriculum once whatever its intake years
        {0, 0, 0, 1, {1, 5}},          // "Новый"
        {0, 0, 0, 3, {4}},             // "Закрыт"
        {1, 0, 0, 0, {1, 2}},          // intake year 2023
        {2, 0, 0, 0, {1, 3}},          // intake year 2024: curriculum 1 under both
        {0, 2, 0, 0, {2}},             // level СПО
        {0, 1, 1, 0, {1, 4, 5}},       // level ВО and the speciality РЭБ
        {2, 1, 1, 1, {1}},             // all four
    };
    // The level is set before the speciality because its change refills the speciality box and
    // would discard a choice made earlier.
    for (const Case &c : cases) {
        ASSERT_TRUE(SelectComboByKey(f->cbStudyYears, c.studyYear));
        ASSERT_TRUE(SelectComboByKey(f->cbLevel, c.level));
        ASSERT_TRUE(SelectComboByKey(f->cxCbxSpec, c.spec));
        // Read after the first three boxes were changed, so the comparison below isolates the
        // change of the status box.
        const std::set<int> before = ids();
        f->cbState->setCurrentIndex(c.state);
        EXPECT_EQ(ids(), before) << "a filter change does not reload";
        f->RefreshButton->click();
        EXPECT_EQ(ids(), c.expected) << c.studyYear << "/" << c.level << "/" << c.spec << "/" << c.state;
    }
}

// Each pair of rows shows a column with its two outcomes, so the list has to be loaded with every
// status first.
TEST_F(CurriculumLookForm, ColumnsShowVersionStatusAndGroups)
{
    TxpCurriculumLookForm *f = open();
    f->cbState->setCurrentIndex(0);
    f->Refresh();
    // A NULL version is shown as a dash, which marks a curriculum still in the old format.
    EXPECT_EQ(field(5, "Версия").toStdString(), "-");
    EXPECT_EQ(field(1, "Версия").toStdString(), "2");
    EXPECT_EQ(field(1, "Статус").toStdString(), "Новый");
    EXPECT_EQ(field(2, "Статус").toStdString(), "Утвержден");
    // The closing date wins: curriculum 4 also has a confirmation date, yet it is shown as closed
    // and not as approved.
    EXPECT_EQ(field(4, "Статус").toStdString(), "Закрыт");
    EXPECT_EQ(field(1, "РУП").toStdString(), "12");
    // The level is shown by its abbreviation, here СП. Where that is NULL, as for curriculum 2,
    // the full name is shown and not the short name СПО.
    EXPECT_EQ(field(1, "Уровень образования").toStdString(), "СП");
    EXPECT_EQ(field(2, "Уровень образования").toStdString(), "Среднее профессиональное");
    // Г-3 graduated in 2024, Г-4 has no intake year of the curriculum.
    EXPECT_EQ(field(1, "Колич.групп").toStdString(), "2");
    // Curriculum 5 has the same speciality as curriculum 1 but no intake years, so none of the
    // groups belongs to it.
    EXPECT_EQ(field(5, "Колич.групп").toStdString(), "0");
}

TEST_F(CurriculumLookForm, RefreshKeepsExactlyOneWorkingCurriculumEntry)
{
    TxpCurriculumLookForm *f = open();
    // With the refresh in open() the list is loaded four times. An entry added on each load
    // without a check would appear four times in the menu.
    for (int i = 0; i < 3; ++i)
        f->RefreshButton->click();
    int entries = 0;
    for (QAction *a : f->DataSource()->PopupMenu()->actions())
        if (a->objectName() == QLatin1String("bnQDemand")) {
            ++entries;
            EXPECT_EQ(a->text().toStdString(), "Открыть РУП");
        }
    EXPECT_EQ(entries, 1);
    EXPECT_FALSE(f->DataSource()->PopupMenu()->actions().contains(f->MenuItem1)) << "no rollback without the option";
}

// The word follows the Russian rule for the genitive: the singular after numbers ending in 1,
// except those ending in 11. So 21 and 101 take "учебного плана", while 11 and 111 take the plural
// like 0, 5 and 12.
TEST_F(CurriculumLookForm, CurriculaWordFollowsTheCount)
{
    const std::pair<int, const char *> cases[] = {{1, "учебного плана"},  {21, "учебного плана"}, {101, "учебного плана"},
                                                  {11, "учебных планов"}, {12, "учебных планов"}, {111, "учебных планов"},
                                                  {0, "учебных планов"},  {5, "учебных планов"}};
    for (const auto &[count, word] : cases)
        EXPECT_EQ(TxpCurriculumLookForm::CurriculaWord(count).toStdString(), word) << count;
}

// Curriculum 1 is already linked to 2024 and curriculum 2 is not, so the first click adds one
// link. The second click finds both linked and reports 0, which shows that repeating the action
// makes no duplicates.
TEST_F(CurriculumLookForm, FillNextYearLinksOnlyTheMissingCurricula)
{
    TxpCurriculumLookForm *f = open();
    f->cbState->setCurrentIndex(0);
    f->Refresh();
    // The newest intake year (of the school year that begins last) is 2024.
    select(1);
    // The button works on the marked rows, so both curricula are marked and not merely made
    // current.
    f->DataGrid->setMarked(f->DataGrid->currentRecord(), true);
    select(2);
    f->DataGrid->setMarked(f->DataGrid->currentRecord(), true);
    const std::set<int> before = ids();
    EXPECT_EQ(boxes([f] {
                  f->FillNextYearButton->click();
                  f->FillNextYearButton->click();
              },
                    {QStringLiteral("Ок"), QStringLiteral("Ок")}),
              (QStringList{QStringLiteral("Информация: Заполнен новый год набора для 1 учебного плана."),
                           QStringLiteral("Информация: Заполнен новый год набора для 0 учебных планов.")}));
    // The whole link table is compared, which also proves that the unmarked curriculum 3 was left
    // alone.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(idcurriculum || ':' || syid, ',' order by idcurriculum, syid) "
                                    "from studyyears2curriculum"))
                  .toStdString(),
              "1:1,1:2,2:1,2:2,3:2");
    EXPECT_EQ(ids(), before) << "the list is not reloaded";
    // Takes the added link away again, so curriculum 2 is back to its single intake year 2023.
    db().errorOf(QStringLiteral("delete from studyyears2curriculum where idcurriculum = 2 and syid = 2"));
}

// Curriculum 2 is the one plan of level СПО, and it is approved. Asking for closed plans of that
// level therefore gives an empty list, with no row to fall back on.
TEST_F(CurriculumLookForm, FillNextYearOnAnEmptyListWarns)
{
    TxpCurriculumLookForm *f = open();
    ASSERT_TRUE(SelectComboByKey(f->cbLevel, 2));
    f->cbState->setCurrentIndex(3);
    f->Refresh();
    ASSERT_TRUE(ids().empty());
    EXPECT_EQ(boxes([f] { f->FillNextYearButton->click(); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Внимание: Для заполнения не выбран ни один учебный план!")});
}

// Curriculum 5 has a NULL version. The list must ask before it opens such a plan, and a refusal
// must end there, before any plan window is created.
TEST_F(CurriculumLookForm, OldFormatDeclinedOpensNothing)
{
    TxpCurriculumLookForm *f = open();
    f->cbState->setCurrentIndex(1);
    f->Refresh();
    select(5);
    EXPECT_FALSE(f->IsCurrentVersion(5));
    EXPECT_TRUE(f->IsCurrentVersion(1));
    int shownPlans = 0;
    // The shower takes the place of showing the plan window, so the test can count openings
    // without a modal window to close.
    TxpCurriculumLookForm::SetPlanShower([&shownPlans](TxpCurrDetailForm &) { ++shownPlans; });
    EXPECT_EQ(boxes([f] { f->btCopyPeriods->click(); }, {QStringLiteral("Нет")}),
              QStringList{QStringLiteral("Подтверждение: Выбранный учебный план был создан в старой версии программы. "
                                         "\r\nВы хотите обновить его до новой версии?")});
    EXPECT_EQ(shownPlans, 0);
}

// Three windows follow one another: the question, the converter with its save button, and the
// final confirmation. After that the same click goes on to open the plan; the user does not have
// to press the button again.
TEST_F(CurriculumLookForm, OldFormatConvertedOpensThePlan)
{
    TxpCurriculumLookForm *f = open();
    f->cbState->setCurrentIndex(1);
    f->Refresh();
    select(5);
    int shownPlans = 0;
    TxpCurriculumLookForm::SetPlanShower([&shownPlans](TxpCurrDetailForm &) { ++shownPlans; });
    const QStringList seen = boxes([f] { f->btCopyPeriods->click(); },
                                   {QStringLiteral("Да"), QStringLiteral("Сохранить"), QStringLiteral("Да")});
    // The size is checked fatally because the lines below index into the list.
    ASSERT_EQ(seen.size(), 3);
    EXPECT_TRUE(seen[1].startsWith(QStringLiteral("Обновить учебный план до новой версии"))) << seen[1].toStdString();
    EXPECT_EQ(seen[2].toStdString(), "Подтверждение: Вы действительно хотите обновить учебный план?");
    EXPECT_EQ(shownPlans, 1);
    EXPECT_EQ(scalar(QStringLiteral("select lazarus_version from curriculum where idcurriculum = 5")).toStdString(), "2");
}

// The converter is opened and saved, but the last confirmation is declined. Neither the version
// nor the screen may change: the marker stays NULL and no plan opens.
TEST_F(CurriculumLookForm, OldFormatConverterCancelledOpensNothing)
{
    TxpCurriculumLookForm *f = open();
    f->cbState->setCurrentIndex(1);
    f->Refresh();
    select(5);
    int shownPlans = 0;
    TxpCurriculumLookForm::SetPlanShower([&shownPlans](TxpCurrDetailForm &) { ++shownPlans; });
    boxes([f] { f->btCopyPeriods->click(); }, {QStringLiteral("Да"), QStringLiteral("Сохранить"), QStringLiteral("Нет")});
    EXPECT_EQ(shownPlans, 0);
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(lazarus_version::text, 'null') from curriculum where idcurriculum = 5"))
                  .toStdString(),
              "null");
}

// The standard of curriculum 2 takes 4 years and 6 months. The half year counts as a course of its
// own, so courses 1 to 5 are needed, and the dictionary ends at 4.
TEST_F(CurriculumLookForm, TooFewCourseYearsRefusesThePlan)
{
    TxpCurriculumLookForm *f = open();
    select(2);
    int shownPlans = 0;
    TxpCurriculumLookForm::SetPlanShower([&shownPlans](TxpCurrDetailForm &) { ++shownPlans; });
    EXPECT_EQ(boxes([f] { f->btCopyPeriods->click(); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Внимание: Проверьте справочник \"Справочники\\Курсы\".\r\nДля корректной работы все "
                                         "курсы (1..5) должны быть указаны...")});
    EXPECT_EQ(shownPlans, 0);
    // The dictionary still has its four courses: the list reports the gap and does not fill it.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from educationyears where number > 0")).toStdString(), "4");
}

// The state of the plan is captured inside the shower, which runs while the list has the plan
// open. The lock can be observed at that moment and no later, since the list releases it on
// return.
TEST_F(CurriculumLookForm, NewCurriculumOpensEditableUnderTheLock)
{
    TxpCurriculumLookForm *f = open();
    f->cbState->setCurrentIndex(1);
    f->Refresh();
    select(1);
    // Connected beforehand, so that inside the shower just the lock request itself remains to be
    // made.
    std::unique_ptr<TqdmConnection> other = peer();
    // Starts as the opposite of what is expected, so a shower that is not called fails the check.
    bool viewOnly = true;
    QString caption, generation, name;
    bool lockedMeanwhile = false;
    TxpCurriculumLookForm::SetPlanShower([&](TxpCurrDetailForm &plan) {
        viewOnly = plan.ViewOnly;
        caption = plan.windowTitle();
        generation = plan.StandardGeneration;
        name = plan.CurriculumName;
        try {
            other->AddLock(QStringLiteral("curriculum"), QStringLiteral("idcurriculum"), 1);
        } catch (const QdmDbClientLockException &) {
            lockedMeanwhile = true;
        }
    });
    EXPECT_TRUE(boxes([f] { f->btCopyPeriods->click(); }).isEmpty());
    EXPECT_FALSE(viewOnly);
    EXPECT_TRUE(lockedMeanwhile) << "the list holds the lock while the plan is open";
    // The caption is put together from three tables: the name of the plan, number and date of the
    // standard, and number and date of the working curriculum. The dates 2017-02-09 and 2022-05-10
    // appear as day, month, year.
    EXPECT_TRUE(caption.endsWith(QStringLiteral(" (План РЭБ, ФГОС: 1456 от 09.02.2017, 12 от 10.05.2022)")))
        << caption.toStdString();
    EXPECT_EQ(generation.toStdString(), "3++");
    EXPECT_EQ(name.toStdString(), "План РЭБ");
    // Released after the close: the other client takes it now.
    EXPECT_NO_THROW(other->AddLock(QStringLiteral("curriculum"), QStringLiteral("idcurriculum"), 1));
    other->RemoveLock(QStringLiteral("curriculum"), QStringLiteral("idcurriculum"), 1);
}

// Curriculum 3 reaches preparation structure 3 through its standard. That is the one row with a
// listener category, 7 (Адъюнкт), and the plan must carry the mark for it. Being confirmed, it
// opens for viewing.
TEST_F(CurriculumLookForm, ApprovedCurriculumOpensReadOnlyAsAdjunct)
{
    TxpCurriculumLookForm *f = open();
    select(3);
    bool viewOnly = false, adjunct = false;
    TxpCurriculumLookForm::SetPlanShower([&](TxpCurrDetailForm &plan) {
        viewOnly = plan.ViewOnly;
        adjunct = plan.IsAdjunct;
    });
    EXPECT_TRUE(boxes([f] { f->btCopyPeriods->click(); }).isEmpty());
    EXPECT_TRUE(viewOnly) << "approved: read-only";
    EXPECT_TRUE(adjunct);
}

// The plan window shown as the list shows it: a reader and a viewer of an
// approved plan get a view-only plan without holding the lock; an editor of a
// new plan gets it editable under the lock.
TEST_F(CurriculumLookForm, ThePlansRightsDecideTheLockAndTheEditing)
{
    const struct
    {
        const char *level;
        int curriculum;
        bool editable;
    } cases[] = {{"Чтение", 1, false}, {"Полный", 1, true}, {"Полный", 3, false}};
    for (const auto &c : cases) {
        // The level is changed before the list is opened, so the list and the plan both work under
        // the new rights.
        m_access.Fallback = QString::fromUtf8(c.level);
        TxpCurriculumLookForm *f = open();
        if (c.curriculum == 1) { // the new one is listed under its state
            f->cbState->setCurrentIndex(1);
            f->Refresh();
        }
        select(c.curriculum);
        // The results start as the opposite of the expected values. If the plan does not appear,
        // none of the checks can pass by accident.
        bool seen = false, viewOnly = !c.editable, okEnabled = !c.editable, free = c.editable;
        xp::testing::ModalDriver driver;
        // No plan shower is set here, so the real modal window opens. The lock is probed while it
        // is on the screen, and the window is then dismissed, without which the click below would
        // not return.
        driver.then([&](QWidget *w) {
            if (auto *plan = qobject_cast<TxpCurrDetailForm *>(w)) {
                seen = true;
                viewOnly = plan->ViewOnly;
                okEnabled = plan->OkButton->isEnabled();
                free = lockIsFree(c.curriculum);
            }
            xp::testing::dismissModal(w);
        });
        QTest::mouseClick(f->btCopyPeriods, Qt::LeftButton);
        ASSERT_TRUE(seen) << c.level << c.curriculum;
        EXPECT_EQ(viewOnly, !c.editable) << c.level << c.curriculum;
        EXPECT_EQ(okEnabled, c.editable) << c.level << c.curriculum;
        EXPECT_EQ(free, !c.editable) << c.level << c.curriculum << ": the lock is held only while the plan is edited";
        EXPECT_TRUE(lockIsFree(c.curriculum)) << "released after the close";
    }
}

// A lock held elsewhere does not stop the plan from opening: the user is warned and gets it
// read-only. The list must not remove the other client's lock when the plan closes.
TEST_F(CurriculumLookForm, LockOfAnotherClientWarnsOpensReadOnlyAndSurvives)
{
    TxpCurriculumLookForm *f = open();
    f->cbState->setCurrentIndex(1);
    f->Refresh();
    select(1);
    // A desktop holder is named with the lock's time; one without a name
    // leaves the lock's own message.
    const struct
    {
        TClientRunMode mode;
        const char *tag;
        const char *prefix;
    } cases[] = {{rmKiosk, "Петров-АРМ", "Внимание: Запись редактируется пользователем - Петров-АРМ, время: "},
                 {rmStandard, "", "Внимание: Запись редактируется другим пользователем. Время: "}};
    for (const auto &c : cases) {
        // A new holder for each case, since the run mode and the tag are set before the connection
        // is opened.
        std::unique_ptr<TqdmConnection> other = peer(c.mode, QString::fromUtf8(c.tag));
        other->AddLock(QStringLiteral("curriculum"), QStringLiteral("idcurriculum"), 1);
        bool viewOnly = false;
        TxpCurriculumLookForm::SetPlanShower([&](TxpCurrDetailForm &plan) { viewOnly = plan.ViewOnly; });
        const QStringList seen = boxes([f] { f->btCopyPeriods->click(); }, {QStringLiteral("Ок")});
        EXPECT_TRUE(viewOnly) << c.tag;
        ASSERT_EQ(seen.size(), 1);
        // The release the list sent after the close left the other client's lock.
        QDateTime lockedAt;
        try {
            // The list's own connection is expected to be refused. The refusal proves that the
            // foreign lock survived and supplies its time, from which the expected message is
            // built.
            dm().qdmConnection()->AddLock(QStringLiteral("curriculum"), QStringLiteral("idcurriculum"), 1);
            ADD_FAILURE() << "the other client's lock is gone";
        } catch (const QdmDbClientLockException &e) {
            lockedAt = e.Time;
        }
        ASSERT_TRUE(lockedAt.isValid());
        // The two messages write the time differently: the named desktop holder through
        // dateTimeToStr, the unnamed one through the "c" format. The expected text has to follow
        // the same split.
        const QString when = c.mode == rmKiosk
                                 ? xp::dateTimeToStr(xp::dateTimeToDays(lockedAt))
                                 : xp::formatDateTime(QStringLiteral("c"), xp::dateTimeToDays(lockedAt));
        EXPECT_EQ(seen[0].toStdString(), (QString::fromUtf8(c.prefix) + when + QStringLiteral(".")).toStdString());
        // Released before the next turn, where another holder asks for the same lock.
        other->RemoveLock(QStringLiteral("curriculum"), QStringLiteral("idcurriculum"), 1);
    }
}

TEST_F(CurriculumLookForm, TooFewTermsRefusesThePlanBeforeTheLock)
{
    // Two years need four terms; the dictionary has three, the course years suffice.
    ASSERT_TRUE(db().errorOf(QStringLiteral("update edu_direction set p_mastering_y = 2 where edu_direct_id = 1")).isEmpty());
    TxpCurriculumLookForm *f = open();
    f->cbState->setCurrentIndex(1);
    f->Refresh();
    select(1);
    int shownPlans = 0;
    TxpCurriculumLookForm::SetPlanShower([&shownPlans](TxpCurrDetailForm &) { ++shownPlans; });
    std::unique_ptr<TqdmConnection> other = peer();
    // The lock is occupied on purpose. If the list asked for it before checking the terms, a
    // second box with the lock warning would appear and the comparison below would fail.
    other->AddLock(QStringLiteral("curriculum"), QStringLiteral("idcurriculum"), 1);
    EXPECT_EQ(boxes([f] { f->btCopyPeriods->click(); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Внимание: Проверьте справочник \"Справочники\\Список семестров\".\r\nДля корректной "
                                         "работы все семестры (1..4) должны быть указаны...")})
        << "no lock warning: the lock is not asked for";
    // Two years need 2 x 2 = 4 terms and the dictionary has 3, so the plan is refused although the
    // four courses are enough.
    EXPECT_EQ(shownPlans, 0);
    other->RemoveLock(QStringLiteral("curriculum"), QStringLiteral("idcurriculum"), 1);
}

// The function that fills the plan is renamed so that opening fails between taking the lock and
// showing the plan. The release must not depend on the plan having been shown, or the curriculum
// would stay locked for others.
TEST_F(CurriculumLookForm, AnErrorAfterTheLockStillReleasesIt)
{
    TxpCurriculumLookForm *f = open();
    f->cbState->setCurrentIndex(1);
    f->Refresh();
    select(1);
    int shownPlans = 0;
    TxpCurriculumLookForm::SetPlanShower([&shownPlans](TxpCurrDetailForm &) { ++shownPlans; });
    // The plan fill fails on the server once the lock is held.
    ASSERT_TRUE(db().errorOf(QStringLiteral("alter function xp_fill_curriculum_new2(integer) rename to "
                                            "xp_fill_curriculum_new2_gone"))
                    .isEmpty());
    xp::testing::ModalDriver driver; // the error goes to the recorded error dialog, no other window
    // Remembers how many dialogs were recorded before the click, so that just the new ones are
    // searched for the function's name.
    const int reported = m_dialogs.calls().size();
    f->btCopyPeriods->click();
    EXPECT_EQ(shownPlans, 0);
    QStringList texts;
    for (int i = reported; i < m_dialogs.calls().size(); ++i)
        texts << m_dialogs.calls()[i].texts.join(QLatin1Char(' '));
    EXPECT_TRUE(texts.join(QLatin1Char('\n')).contains(QStringLiteral("xp_fill_curriculum_new2"))) << texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lockIsFree(1)) << "released after the error";
    // Gives the function its name back, since opening any plan depends on it.
    db().errorOf(QStringLiteral("alter function xp_fill_curriculum_new2_gone(integer) rename to xp_fill_curriculum_new2"));
}

TEST_F(CurriculumLookForm, AFilterBoxWithNothingSelectedFiltersNothing)
{
    TxpCurriculumLookForm *f = open();
    struct Case
    {
        int studyYear, level, spec, state; // -1: nothing selected, else the key (state: the index)
        std::set<int> expected;
    };
    const Case cases[] = {
        {-1, -1, -1, -1, {1, 2, 3, 4, 5}}, // no box selected at all
        {-1, 2, 0, 0, {2}},                // no intake year
        {2, -1, -1, 0, {1, 3}},            // no level, no speciality
        {0, 1, -1, 0, {1, 3, 4, 5}},       // a level, no speciality
        {1, 0, 0, -1, {1, 2}},             // no status
    };
    // Selects by key, or clears the box for a negative key. Clearing goes through the index
    // because no item stands for "nothing selected".
    auto choose = [](TcxComboBox *Box, int Key) {
        if (Key < 0)
            Box->setCurrentIndex(-1);
        else
            ASSERT_TRUE(SelectComboByKey(Box, Key));
    };
    for (const Case &c : cases) {
        // The level first: its change refills the specialities.
        choose(f->cbLevel, c.level);
        choose(f->cxCbxSpec, c.spec);
        choose(f->cbStudyYears, c.studyYear);
        f->cbState->setCurrentIndex(c.state);
        // Filling the speciality box can select its "all" item by itself. This makes sure that the
        // case really runs with the box empty or filled as the table says.
        ASSERT_EQ(f->cxCbxSpec->currentIndex() < 0, c.spec < 0);
        f->RefreshButton->click();
        // An empty box acts like "all". For example, intake year 1 with no status gives curricula
        // 1 and 2, although one is new and the other approved.
        EXPECT_EQ(ids(), c.expected) << c.studyYear << "/" << c.level << "/" << c.spec << "/" << c.state;
    }
}

// The button carries a picture and no caption, so the label beside it is the one place where its
// purpose can be read.
TEST_F(CurriculumLookForm, TheNewIntakeYearButtonShowsAPicture)
{
    TxpCurriculumLookForm *f = open();
    EXPECT_FALSE(f->FillNextYearButton->Picture().isNull());
    EXPECT_TRUE(f->FillNextYearButton->Caption().isEmpty());
    EXPECT_EQ(f->lbFillNextYear->text().toStdString(), "Заполнить новый год набора");
}

// Two kinds of absent window are told apart: the TSU plan is reported by name in a warning, while
// a demand without a registered record form is passed over in silence.
TEST_F(CurriculumLookForm, WindowsOfOtherLibrariesAreNamedMissing)
{
    TxpCurriculumLookForm *f = open();
    select(2);
    const QString w = QStringLiteral("Внимание: ");
    EXPECT_EQ(boxes(
                  [f] {
                      f->TSU_AdvGlowButton->click();
                  },
                  {QStringLiteral("Ок")}),
              (QStringList{w + xp::moduleNotAvailableText(QStringLiteral("TxpCurrDetailTSUForm"))}));
    // No record form of qualif_demands is registered: nothing happens.
    xp::testing::ModalDriver modal;
    // The driver was created just before this click, so an empty record means that this click
    // opened no modal window.
    f->btnOpenQDemand->click();
    EXPECT_TRUE(modal.seen().isEmpty());
}

// The demand's record form as its module registers it for qualif_demands; its
// main page is not the first one here, so the list must pick it by caption.
class TStandInDemandForm : public TxpEditForm
{
public:
    explicit TStandInDemandForm(QObject *Owner = nullptr) : TxpEditForm(Owner)
    {
        Table->SetTableName(QStringLiteral("qualif_demands"));
        Table->KeyField = QStringLiteral("q_demand_id");
        // The tab widget is a child of the client panel, which deletes it, and it can be found
        // from the form by a search of its children.
        auto *pages = new QTabWidget(ClientPanel);
        // The files page comes first and is therefore the current one by default. A list that did
        // not choose a page would show it, and the test would notice.
        pages->addTab(new QWidget(pages), QStringLiteral("Файлы"));
        pages->addTab(new QWidget(pages), QStringLiteral("Главная"));
    }
};

TEST_F(CurriculumLookForm, OpenDemandShowsItsMainPageReadOnly)
{
    m_registry.RegisterRecordForm<TStandInDemandForm>(QStringLiteral("qualif_demands"));
    // Other tests of this program expect no record form of the demands.
    const auto unregister = qScopeGuard([] { EditFormRegistry().Clear(); });
    TxpCurriculumLookForm *f = open();
    select(2);
    QString page, param;
    int key = 0;
    xp::testing::ModalDriver modal;
    modal.passBusyWindows();
    modal.then([&](QWidget *w) {
        auto *form = qobject_cast<TxpEditForm *>(w);
        ASSERT_TRUE(form) << w->metaObject()->className();
        auto *pages = form->findChild<QTabWidget *>();
        ASSERT_TRUE(pages);
        // Read while the form is on the screen, that is, after the list has chosen the page and
        // before the form is closed.
        page = pages->tabText(pages->currentIndex());
        param = form->ParamText;
        key = form->ID.toInt();
        w->close();
    });
    f->btnOpenQDemand->click();
    EXPECT_EQ(page, QStringLiteral("Главная"));
    EXPECT_EQ(param, QStringLiteral("readonly"));
    // The key passed on is that of the working curriculum to which curriculum 2 belongs, not a key
    // of the list's own table by intention; both happen to be 2 in this data.
    EXPECT_EQ(key, 2);
}

TEST_F(CurriculumLookForm, TheAllArmsPlanButtonOpensItsWindowOnTheSelectedCurriculum)
{
    TxpCurriculumLookForm *f = open();
    select(2);
    xp::testing::ModalDriver modal;
    QString title;
    // No curriculum has this key, so the check below cannot pass unless the window was really
    // opened and read.
    int loadedFor = -1;
    modal.then([&](QWidget *w) {
        if (auto *ovp = qobject_cast<TxpCurrDetailOVPForm *>(w)) {
            title = ovp->windowTitle();
            loadedFor = ovp->CurriculumId;
        }
        w->close();
    });
    f->OVP_AdvGlowButton->click();
    // Fatal, because the next line reads the first recorded window.
    ASSERT_EQ(modal.seen().size(), 1);
    EXPECT_EQ(modal.seen().front().className.toStdString(), "TxpCurrDetailOVPForm");
    EXPECT_EQ(loadedFor, 2);
    EXPECT_TRUE(title.startsWith(QStringLiteral("План ОВП (ФГОС: "))) << title.toStdString();
}

// The all-arms plan as the list opens it: only an editor of a new
// curriculum holds its lock while the plan is open; a reader, and anyone on
// an approved curriculum, views it without keeping the editors out.
TEST_F(CurriculumLookForm, TheAllArmsPlanTakesTheLockOnlyToEdit)
{
    const struct
    {
        const char *level;
        int curriculum;
        bool editable;
    } cases[] = {{"Чтение", 1, false}, {"Полный", 1, true}, {"Полный", 3, false}, {"Чтение", 3, false}};
    // Four combinations of right and status. Editing takes both the full level and a new
    // curriculum; if either is lacking, the OK button is disabled and another client can still
    // take the lock.
    for (const auto &c : cases) {
        m_access.Fallback = QString::fromUtf8(c.level);
        TxpCurriculumLookForm *f = open();
        if (c.curriculum == 1) {
            f->cbState->setCurrentIndex(1);
            f->Refresh();
        }
        select(c.curriculum);
        // Again preset to the opposite of the expectation, so that the values must come from the
        // open window.
        bool seen = false, okEnabled = !c.editable, free = c.editable;
        xp::testing::ModalDriver driver;
        driver.then([&](QWidget *w) {
            if (auto *plan = qobject_cast<TxpCurrDetailOVPForm *>(w)) {
                seen = true;
                okEnabled = plan->OkButton->isEnabled();
                // Has to be asked while the plan is open; after dismissModal the lock is gone in
                // every case, as the last check of the loop confirms.
                free = lockIsFree(c.curriculum);
            }
            xp::testing::dismissModal(w);
        });
        QTest::mouseClick(f->OVP_AdvGlowButton, Qt::LeftButton);
        ASSERT_TRUE(seen) << c.level << c.curriculum;
        EXPECT_EQ(okEnabled, c.editable) << c.level << c.curriculum;
        EXPECT_EQ(free, !c.editable) << c.level << c.curriculum << ": the lock is held only while the plan is edited";
        EXPECT_TRUE(lockIsFree(c.curriculum)) << "released after the close";
    }
}

TEST_F(CurriculumLookForm, TheAnalysisButtonOpensTheAnalysisOfTheListedCurricula)
{
    TxpCurriculumLookForm *f = open();
    QString ids;
    bool shown = false;
    // The analysis is modeless: the list waits until it is hidden.
    QTimer::singleShot(0, f, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *a = qobject_cast<TxpCurriculumAnalyzeForm *>(w); a && a->isVisible()) {
                shown = true;
                ids = a->CurriculumIds;
                a->hide();
            }
    });
    // The timer is set up before the click because the click does not return until the analysis is
    // hidden. The timer fires inside that wait, reads the window and hides it, which lets the list
    // go on.
    f->AnalyzeButton->click();
    EXPECT_TRUE(shown);
    QStringList keys;
    f->DataSource()->KeyLists(keys, 0, false);
    // The analysis must get exactly the listed curricula in the order of the list, joined by
    // commas.
    EXPECT_EQ(ids.toStdString(), keys.join(u',').toStdString());
    // Two empty texts would also be equal, so the comparison needs at least one key to mean
    // anything.
    EXPECT_FALSE(ids.isEmpty());
}

TEST_F(CurriculumLookForm, RollbackResetsOnlyTheMarker)
{
    // The option is written before the list is opened, because the rollback entry is put into the
    // menu while the list is being set up.
    db().errorOf(QStringLiteral("insert into options (name, value) values ('ShowRollbackFunctions', '1')"));
    // Gives curriculum 2 the old hours that a rollback needs. Curriculum 3 gets none and serves
    // for the refusal further down.
    db().errorOf(QStringLiteral("insert into curriculum_detail (idcurriculum, cid, lecturing) values (2, 1, 10)"));
    TxpCurriculumLookForm *f = open();
    ASSERT_TRUE(f->DataSource()->PopupMenu()->actions().contains(f->MenuItem1));
    select(2);
    // The menu is not really opened, so its handler is called directly to bring the entry up to
    // date with the current row. This is repeated after each change of the row or its version.
    f->GridPopupMenuPopup();
    EXPECT_TRUE(f->MenuItem1->isVisible());
    EXPECT_TRUE(f->MenuItem1->isEnabled());
    boxes([f] { f->MenuItem1->trigger(); }, {QStringLiteral("Да")});
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(lazarus_version::text, 'null') from curriculum where idcurriculum = 2"))
                  .toStdString(),
              "null");
    f->GridPopupMenuPopup();
    // With the marker back at NULL the curriculum is in the old format already, and there is no
    // further step back to offer.
    EXPECT_FALSE(f->MenuItem1->isEnabled());
    // Without old hours there is nothing to go back to.
    select(3);
    f->GridPopupMenuPopup();
    ASSERT_TRUE(f->MenuItem1->isEnabled());
    // The entry is enabled for curriculum 3 because it has a current version; the lack of old
    // hours comes to light after the confirmation. The empty answer closes the second window.
    const QStringList seen = boxes([f] { f->MenuItem1->trigger(); }, {QStringLiteral("Да"), QString()});
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen[1].contains(QStringLiteral("Предыдущая версия не найдена!"))) << seen[1].toStdString();
    // Restores the version, the option and the detail rows. Curriculum 3 needs nothing, as its
    // rollback was refused.
    db().errorOf(QStringLiteral("update curriculum set lazarus_version = 2 where idcurriculum = 2; delete from options where "
                                "name = 'ShowRollbackFunctions'; delete from curriculum_detail where idcurriculum = 2"));
}

} // namespace
