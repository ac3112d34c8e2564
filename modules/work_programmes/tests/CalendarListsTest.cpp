// The lists of discipline cycles, discipline blocks and academic calendars
// against the real data service: the status filters, the calendar filters
// and order, and the chooser of a calendar to copy from.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "calendars/xpDisciplineListsUnit.h"
#include "calendars/xpStudyPlanLookFormUnit.h"
#include "cxComboBox.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"

#include <memory>

// Drives the module's lookup lists as a user would: a form is made from its registry entry, its
// boxes and buttons are worked, and the rows of its in-memory table are compared with expected
// keys, so row order counts as much as content. The data script goes in once for the whole suite.
// The registry and the access service are set up per test, because forms are made out of the
// former and read their rights from the latter. Two tests go through open(), which shows and
// refreshes the form. The two chooser tests create the form themselves, since SetupChooser() has
// to run before the first show().
void registerWorkProgrammesModule(xp::TModuleRegistry &Registry);

namespace {

// Two levels, two curricula of two professions, calendars of two intakes in
// every status; cycles and blocks in force and archived.
const char *const kCalendarsSql = R"SQL(
INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle_index, dis_cycle, dis_cycle_descript, dis_cycle_sort, status) VALUES
  (16501, 'Б1', 'Гуманитарный цикл', 'Общие дисциплины', 1, 1),
  (16502, 'Б2', 'Естественнонаучный цикл', NULL, 2, 2),
  (16503, 'Б3', 'Профессиональный цикл', 'Специальные', 3, 1);
INSERT INTO discipline_blocks (id, index, name, status) VALUES
  (16511, 'Б2', 'Практики', 1), (16512, 'Б1', 'Дисциплины (модули)', 1), (16513, 'Б3', 'Прежний блок', 2);
INSERT INTO education_levels (ideducationlevel, levelname, title) VALUES
  (16521, 'Высшее образование', 'ВО'), (16522, 'Среднее профессиональное', 'СПО');
INSERT INTO preparation_structure (ps_id, education_level, name) VALUES (16531, 16521, 'Специалитет'), (16532, 16522, 'Подготовка специалистов среднего звена');
INSERT INTO edu_direction (edu_direct_id, program_name, program_level) VALUES (16541, 'Связь', 16531), (16542, 'Ремонт техники', 16532);
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id) VALUES
  (16551, 'АСУ', 'Применение АСУ', 16541), (16552, NULL, 'Ремонт бронетехники', 16542);
INSERT INTO qualif_demands (q_demand_id, mpid, name, d_num) VALUES (16561, 16551, 'РУП АСУ', '17'), (16562, 16552, 'РУП ремонта', '18');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES
  (16571, 'План АСУ', 16561), (16572, 'План ремонта', 16562), (16573, 'План АСУ-2', 16561);
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (16581, '2024-2025', '2024-09-01', '2025-08-31'), (16582, '2025-2026', '2025-09-01', '2026-08-31');
INSERT INTO studyyears (syid, number, name, school_year) VALUES (16591, '2024', 'Набор 2024', 16581), (16592, '2025', 'Набор 2025', 16582);
INSERT INTO studyplans (id, title, idcurriculum, syid, status) VALUES
  (16601, 'Ремонт 2025', 16572, 16592, 0),
  (16602, 'АСУ 2025', 16571, 16592, 1),
  (16603, 'Ремонт 2024', 16572, 16591, 2),
  (16604, 'АСУ 2024', 16571, 16591, 0),
  (16605, 'АСУ 2024, второй', 16573, 16591, 2);
)SQL";

// The forms are locals of the tests, so they are destroyed before TearDown() takes the access
// service away and before the members here go.
class CalendarLists : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // errorOf() gives an empty text when the script ran. Stopping here shows the database's
        // own message instead of a row of failed key comparisons.
        const QString error = db().errorOf(QString::fromUtf8(kCalendarsSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The service is installed before the module registers and before a form exists, so rights
        // asked for at either point are answered by m_access.
        SetAccessService(&m_access);
        registerWorkProgrammesModule(m_modules);
    }
    void TearDown() override
    {
        // The service is held through a plain pointer to a member of this fixture, so it is
        // cleared while that member still lives. EditFormRegistry() is global and outlives the
        // fixture, and the next SetUp() registers the module again.
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // What the main window's command row makes, shown and refreshed.
    template <class T> std::unique_ptr<T> open(const QString &Name, const QString &Group, const QString &Section)
    {
        // This function returns a value, so it cannot use the ASSERT macros. It records the
        // failure and returns null, and the caller has to assert on the result before using it.
        const xp::TFormEntry *entry = m_modules.FindForm(Name);
        EXPECT_TRUE(entry) << Name.toStdString();
        if (!entry)
            return nullptr;
        xp::TFormRequest r;
        r.Name = Name;
        r.AccessGroup = Group;
        r.AccessSection = Section;
        // The cast gives null when the entry makes a form of another class, which ends in the null
        // return below. Otherwise the caller owns the form.
        std::unique_ptr<T> f(qobject_cast<T *>(entry->Create(r)));
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        f->DataSource()->ShowIndicator = false;
        f->show();
        entry->Refresh(f.get());
        return f;
    }
    // Column 0 holds the key. The keys are taken in row order, so comparing two lists checks the
    // sorting as well.
    static QStringList keys(TxpLookForm *f)
    {
        QStringList l;
        xp::MemTable *t = f->DataSource()->MemTable();
        for (int r = 0; r < t->recordCount(); ++r)
            l << t->text(r, 0);
        return l;
    }
    static QStringList columns(TxpLookForm *f)
    {
        QStringList l;
        xp::MemTable *t = f->DataSource()->MemTable();
        // Starts at 1 to pass over the key column. Column numbers given to text() elsewhere still
        // count the key as 0.
        for (int c = 1; c < t->columnCount(); ++c)
            l << t->column(c).Caption();
        return l;
    }
    static void choose(TcxComboBox *Box, qint64 Key)
    {
        // Entries are found by their data, not by their text. Key 0 is the entry that sets no
        // filter. A missing key ends this helper but not the calling test.
        const int i = Box->findData(QVariant(Key));
        ASSERT_GE(i, 0) << Key;
        Box->setCurrentIndex(i);
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
};

TEST_F(CalendarLists, TheCyclesAndBlocksStatusBoxReloadsTheList)
{
    struct Case
    {
        const char *name;
        // True when the form sets AccessObject itself. The request then carries an empty section,
        // so the expected section can come only from the form.
        bool ownRights;
        QString title, section;
        QStringList columns, inForce, archived, all;
    };
    // The blocks are expected by index and not by key: 16512 with "Б1" stands before 16511 with
    // "Б2".
    const Case cases[] = {
        {"TxpDisciplineCyclesLookForm", true, QStringLiteral("Циклы дисциплин"), QStringLiteral("Дисциплины. Циклы дисциплин."),
         {"Индекс", "Цикл", "Описание", "Сортировка"}, {"16501", "16503"}, {"16502"}, {"16501", "16502", "16503"}},
        {"TxpDisciplineBlocksLookForm", false, QStringLiteral("Блоки дисциплин"), QStringLiteral("Дисциплины. Блоки дисциплин."),
         {"Индекс", "Название"}, {"16512", "16511"}, {"16513"}, {"16512", "16511", "16513"}},
    };
    for (const Case &c : cases) {
        // The cycles list names its own rights; the blocks list takes the command row's.
        std::unique_ptr<TxpDisciplineStatusLookForm> f =
            open<TxpDisciplineStatusLookForm>(QString::fromLatin1(c.name), QStringLiteral("Справочники"),
                                              c.ownRights ? QString() : c.section);
        ASSERT_TRUE(f) << c.name;
        EXPECT_EQ(f->windowTitle(), c.title);
        EXPECT_EQ(f->AccessObject, c.section) << c.name;
        EXPECT_EQ(f->GetAccessGroup(), QStringLiteral("Справочники"));
        EXPECT_EQ(f->cbStatus->currentText(), QStringLiteral("Действует"));
        EXPECT_EQ(columns(f.get()), c.columns) << c.name;
        EXPECT_EQ(keys(f.get()), c.inForce) << c.name;
        // Position 2 shows the rows of status 2 and position 0 shows all. No refresh is called in
        // between, so the list changes only if the box reloads it.
        f->cbStatus->setCurrentIndex(2);
        EXPECT_EQ(keys(f.get()), c.archived) << c.name;
        f->cbStatus->setCurrentIndex(0);
        EXPECT_EQ(keys(f.get()), c.all) << c.name;
    }
}

TEST_F(CalendarLists, TheCalendarFiltersTakeEffectWithRefreshAndKeepTheOrder)
{
    std::unique_ptr<TxpStudyPlanLookForm> f =
        open<TxpStudyPlanLookForm>(QStringLiteral("TxpStudyPlanLookForm"), QStringLiteral("Режимы"), QStringLiteral("Учебные календари"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Учебные календари"));
    EXPECT_EQ(f->ParamText(), QStringLiteral("studyPlans"));
    EXPECT_EQ(f->AccessObject, QStringLiteral("Учебные календари"));
    // Opened as a plain list, the form offers printing and no choosing; the chooser test expects
    // the reverse.
    EXPECT_FALSE(f->SelectButton->isVisible());
    EXPECT_TRUE(f->PrintButton->isVisible());
    EXPECT_EQ(f->cxStatus->currentText(), QStringLiteral("Все"));
    EXPECT_EQ(f->cxYear->currentText(), QStringLiteral("Все"));
    EXPECT_EQ(columns(f.get()),
              (QStringList{"Название", "Год набора", "Учебный план", "РУП", "Военная специальность", "Образовательная программа",
                           "Статус", "index_sort"}));
    // Oldest school year first, then by curriculum name.
    EXPECT_EQ(keys(f.get()), (QStringList{"16604", "16605", "16603", "16602", "16601"}));
    xp::MemTable *t = f->DataSource()->MemTable();
    // Row 4 is calendar 16601, whose profession has a null short name, so the full name stands in.
    // Row 3 is 16602, which shows its short name.
    EXPECT_EQ(t->text(4, 5), QStringLiteral("Ремонт бронетехники"));
    EXPECT_EQ(t->text(3, 5), QStringLiteral("АСУ"));
    EXPECT_EQ(t->text(2, 7), QStringLiteral("Архив"));
    EXPECT_EQ(t->text(3, 7), QStringLiteral("Утверждён"));

    struct Case
    {
        // The position in the box, one above the stored status, because position 0 is "Все".
        int status;
        qint64 year, level, profession;
        QStringList expected;
    };
    const Case cases[] = {
        {3, 0, 0, 0, {"16605", "16603"}},          // "Архив" is status 2
        {1, 0, 0, 0, {"16604", "16601"}},          // "Проект" is status 0
        {0, 16592, 0, 0, {"16602", "16601"}},
        {0, 0, 16522, 0, {"16603", "16601"}},
        {0, 0, 0, 16551, {"16604", "16605", "16602"}},
        {3, 16591, 16521, 16551, {"16605"}},
    };
    // All four boxes are set in each round, so no filter is left over from the round before. A new
    // case must expect other rows than the case before it, or the EXPECT_NE below fails.
    for (const Case &c : cases) {
        f->cxStatus->setCurrentIndex(c.status);
        choose(f->cxYear, c.year);
        choose(f->cxLevel, c.level);
        choose(f->cxProfession, c.profession);
        // Read after the boxes have changed and before the click, so it still has to show the rows
        // of the previous round.
        const QStringList before = keys(f.get());
        // Despite its name, this button applies the filters and reloads the list.
        f->CloseButton1->click();
        EXPECT_EQ(keys(f.get()), c.expected) << c.status << ' ' << c.year << ' ' << c.level << ' ' << c.profession;
        EXPECT_NE(before, c.expected) << "the boxes alone reloaded the list";
    }
}

TEST_F(CalendarLists, TheChooserLeavesOutTheEditedCalendarAndPutsItsCurriculumFirst)
{
    const xp::TFormEntry *entry = m_modules.FindForm(QStringLiteral("TxpStudyPlanLookForm"));
    ASSERT_TRUE(entry);
    xp::TFormRequest r;
    // Made without open(), because the form must become a chooser before it is first shown. No
    // separate Refresh() is needed after that.
    std::unique_ptr<TxpStudyPlanLookForm> f(qobject_cast<TxpStudyPlanLookForm *>(entry->Create(r)));
    ASSERT_TRUE(f);
    f->DataSource()->ShowIndicator = false;
    f->SetupChooser(16604);
    // The three values are derived from calendar 16604: its curriculum 16571 has demand 16561 of
    // profession 16551, whose programme 16541 leads through structure 16531 to level 16521.
    EXPECT_EQ(f->ExcludedCurriculum, 16571);
    EXPECT_EQ(f->ExcludedProfession, 16551);
    EXPECT_EQ(f->ExcludedLevel, 16521);
    f->show();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Выбор календаря"));
    // Visibility is tested after show(), since a child of a hidden window reports itself as not
    // visible.
    EXPECT_TRUE(f->SelectButton->isVisible());
    for (TAdvGlowButton *b : {f->AddButton, f->EditButton, f->DeleteButton, f->PrintButton})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    EXPECT_FALSE(f->cxLevel->isEnabled());
    EXPECT_EQ(f->cxLevel->currentText(), QStringLiteral("ВО"));
    EXPECT_EQ(f->cxProfession->currentText(), QStringLiteral("АСУ"));
    // 16602 shares curriculum 16571 with the edited calendar and so precedes 16605, although its
    // intake is a year later. 16604 itself is left out.
    EXPECT_EQ(keys(f.get()), (QStringList{"16602", "16605"}));

    // The edited curriculum's calendars come before older ones of others.
    choose(f->cxProfession, 0);
    f->CloseButton1->click();
    // Without the profession the level still holds back 16601 and 16603, which belong to the other
    // level.
    EXPECT_EQ(keys(f.get()), (QStringList{"16602", "16605"}));
    f->cxLevel->setEnabled(true);
    choose(f->cxLevel, 0);
    f->CloseButton1->click();
    // With the level cleared too, the other curricula follow by school year: 16605 and 16603 of
    // 2024, then 16601 of 2025.
    EXPECT_EQ(keys(f.get()), (QStringList{"16602", "16605", "16603", "16601"}));

    // SelectButton takes the current row, so a row is made current first. Accepting hides the form
    // but leaves it alive for its caller to read.
    f->DataSource()->LocateID(16605);
    EXPECT_EQ(f->DataSource()->CurrentID(), 16605);
    f->SelectButton->click();
    EXPECT_TRUE(f->Accepted);
    EXPECT_FALSE(f->isVisible());
}

TEST_F(CalendarLists, ChoosingWithoutARowDoesNothing)
{
    const xp::TFormEntry *entry = m_modules.FindForm(QStringLiteral("TxpStudyPlanLookForm"));
    ASSERT_TRUE(entry);
    std::unique_ptr<TxpStudyPlanLookForm> f(qobject_cast<TxpStudyPlanLookForm *>(entry->Create(xp::TFormRequest{})));
    ASSERT_TRUE(f);
    f->DataSource()->ShowIndicator = false;
    f->SetupChooser(16604);
    f->show();
    // Position 2 is stored status 1. The chooser stays on level 16521 while profession 16552
    // belongs to 16522, so no calendar can match both.
    f->cxStatus->setCurrentIndex(2); // "Утверждён" of the other level: none
    choose(f->cxProfession, 16552);
    f->CloseButton1->click();
    // Must hold before the click: with a row left in the list, accepting would be the right
    // outcome and the checks below would say nothing.
    ASSERT_TRUE(keys(f.get()).isEmpty());
    f->SelectButton->click();
    EXPECT_FALSE(f->Accepted);
    EXPECT_TRUE(f->isVisible());
}

} // namespace
