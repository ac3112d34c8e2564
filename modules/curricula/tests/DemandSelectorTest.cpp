// The requirements selector against the real data service.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "DemandSelectorUnit.h"
#include "ModalDriver.h"
#include "FakeAccess.h"
#include "xpRoleAccessUnit.h"
#include "cxComboBox.h"
#include "QStringPrintTo.h"
#include "xpDataModuleUnit.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

namespace {

// Blocks 4801, 4802, 4803 (its cycle has no groups); groups 4821 and 4822 of
// cycle 4811, 4823 of 4812; module 4831. Discipline 4843 sits in two groups,
// 4844 is in the demand already, 4845 is closed, 4846 has no group.
const char *const kSelectorSql = R"SQL(
INSERT INTO discipline_blocks (id, index, name) VALUES (4801, 'Б1', 'Дисциплины'), (4802, 'Б2', 'Практики'), (4803, 'Б3', 'Аттестация');
INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle_index, dis_cycle, block) VALUES
  (4811, 'Б1.1', 'Базовая часть', 4801), (4812, 'Б2.1', 'Практики', 4802), (4813, 'Б3.1', 'ГИА', 4803);
INSERT INTO discipline_groups (dis_group_id, discipline_index, discipline_group, dis_cycle_id) VALUES
  (4821, 'Б1.1.О', 'Обязательные', 4811), (4822, 'Б1.1.В', 'Вариативные', 4811), (4823, 'Б2.1.О', 'Практики', 4812);
INSERT INTO c_edcycle (c_edcycle, number, name) VALUES (4831, 'М.1', 'Модуль тактики');
INSERT INTO courses (cid, title, course_index, alias, dis_group_id, dis_group_ids, c_edcycle, status) VALUES
  (4841, 'Тактика', 'Б1.1.01', 'ТАК', 4821, NULL, 4831, 0),
  (4842, 'История войн', 'Б1.1.02', 'ИВ', 4821, NULL, NULL, 0),
  (4843, 'Связь', 'Б1.1.10', 'СВ', NULL, ARRAY[4821, 4822], NULL, 0),
  (4844, 'Учебная практика', 'Б2.1.01', 'УП', 4823, NULL, NULL, 0),
  (4845, 'Закрытая', 'Б1.1.03', 'ЗК', 4822, NULL, NULL, 1),
  (4846, 'Без группы', 'Б9', 'БГ', NULL, NULL, NULL, 0);
INSERT INTO competence_codes (compet_code_id, compet_code) VALUES (4851, 'ОПК-1'), (4852, NULL);
)SQL";

// Level and Id together tell what a row is: the tests meet modules at Level 4 and disciplines at
// Level 5, while Id 0 marks placeholders and the unknown items.
TDemandNodeData *dRec(PVirtualNode node)
{
    return TVirtualStringTree::GetNodeData<TDemandNodeData>(node);
}

// The classification is seeded once for the suite, while the temporary table and the form are made
// anew for each test. A test that changes the seeded rows therefore has to put them back before it
// ends.
class DemandSelector : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // The string runs parents first: blocks, cycles, groups, then courses. An empty error text
        // means success.
        const QString error = db().errorOf(QString::fromUtf8(kSelectorSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Holds the disciplines the demand already has, here 4844, which the selector must leave
        // out. A temporary table belongs to one database session, so the drop clears what the
        // preceding test may have left in it.
        dm().ExecuteSQL(QStringLiteral("drop table if exists tmp_q_dd3; create temporary table tmp_q_dd3 (cid integer); "
                                       "insert into tmp_q_dd3 values (4844), (0)"));
        // The table above has to exist before a form is shown. The grid pointer is borrowed from
        // the form, so it is renewed here for each test and is valid just as long as the form.
        form = std::make_unique<TDemandSelector>();
        grid = form->DemandsGrid;
    }
    void TearDown() override
    {
        // The form goes before the base class takes down the services it works with.
        form.reset();
        ModuleTest::TearDown();
    }
    // Looks at the direct children of one node, with nullptr standing for the top level, and gives
    // nullptr if the id isn't there. Children that haven't been loaded yet can't be found, so the
    // parent must be expanded first. Id 0 fits a placeholder as well as an unknown item.
    PVirtualNode child(PVirtualNode parent, qint32 id) const
    {
        for (PVirtualNode n : grid->Children(parent))
            if (dRec(n)->Id == id)
                return n;
        return nullptr;
    }
    // Every discipline of the tree, in tree order.
    QList<qint32> disciplines() const
    {
        QList<qint32> ids;
        // Walks the loaded nodes, so a collapsed branch adds nothing until openAll has run.
        // Repeats are kept: discipline 4843 counts once under each of its two groups.
        for (PVirtualNode n = grid->GetFirst(); n; n = grid->GetNext(n))
            if (dRec(n)->Level == 5 || dRec(n)->Level == 0)
                ids.append(dRec(n)->Id);
        return ids;
    }
    void openAll()
    {
        // The next node is asked for after the current one is expanded, so children loaded by that
        // expansion are visited in the same pass and one loop reaches the deepest level.
        for (PVirtualNode n = grid->GetFirst(); n; n = grid->GetNext(n))
            grid->SetExpanded(n, true);
    }

    std::unique_ptr<TDemandSelector> form;
    // Not owned; it points into the form.
    TVirtualStringTree *grid = nullptr;
};

TEST_F(DemandSelector, TheTreeLoadsLazilyWithoutTheDemandsDisciplines)
{
    form->FormShow();
    // Two competence codes are seeded, one of them with a NULL code, and the box is expected to
    // hold a single item.
    EXPECT_EQ(form->cbCompetense->count(), 1);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Выбор требований по дисциплинам "));
    QStringList blocks;
    for (PVirtualNode n : grid->Children(nullptr))
        blocks << grid->Text(n, 2);
    EXPECT_EQ(blocks.join(QLatin1Char('|')), QStringLiteral("Дисциплины|Практики|Аттестация|неизвестный блок"));
    PVirtualNode b1 = child(nullptr, 4801);
    // The count alone wouldn't prove lazy loading, because block 4801 has exactly one real cycle.
    // The Id of 0 checked next tells the placeholder from cycle 4811.
    ASSERT_EQ(grid->ChildCount(b1), 1);
    EXPECT_EQ(dRec(grid->GetFirstChild(b1))->Id, 0) << "a placeholder";
    EXPECT_EQ(grid->ChildCount(child(nullptr, 0)), 0) << "no cycle without block";

    grid->SetExpanded(b1, true);
    // Expanding replaces the placeholder with the real children, so each level is looked up after
    // its parent has been opened.
    PVirtualNode cycle = child(b1, 4811);
    ASSERT_NE(cycle, nullptr);
    grid->SetExpanded(cycle, true);
    PVirtualNode must = child(cycle, 4821), var = child(cycle, 4822);
    ASSERT_NE(var, nullptr);
    grid->SetExpanded(must, true);
    // The module first, then the disciplines without module by their index.
    ASSERT_EQ(grid->ChildCount(must), 3);
    // The three children are module 4831, which takes 4841 out of the direct list, then 4842 and
    // 4843. The last one reaches this group through the array dis_group_ids, not through
    // dis_group_id.
    EXPECT_EQ(dRec(must->child(0))->Level, 4);
    EXPECT_EQ(dRec(must->child(1))->Id, 4842);
    EXPECT_EQ(dRec(must->child(2))->Id, 4843);
    EXPECT_EQ(grid->Text(must->child(2), 14), QStringLiteral("СВ"));
    grid->SetExpanded(must->child(0), true);
    EXPECT_EQ(dRec(must->child(0)->child(0))->Id, 4841);

    // The demand's practice appears nowhere: its group has no children.
    PVirtualNode b2 = child(nullptr, 4802);
    grid->SetExpanded(b2, true);
    grid->SetExpanded(child(b2, 4812), true);
    PVirtualNode practices = child(child(b2, 4812), 4823);
    ASSERT_NE(practices, nullptr);
    EXPECT_EQ(grid->ChildCount(practices), 0);
    // Everything is opened first; otherwise the checks below could pass merely because a branch
    // was still unloaded.
    openAll();
    EXPECT_FALSE(disciplines().contains(4844));
    EXPECT_FALSE(disciplines().contains(4845));
    // The unknown block counts only cycles without block: with none, the
    // unknown cycle and group under it are never reached.
    EXPECT_FALSE(disciplines().contains(4846));

    // The colours by level.
    EXPECT_EQ(form->CellColor(b1, 0), QColor(0xA0, 0xA0, 0xA0));
    EXPECT_EQ(form->CellColor(must->child(0), 2), QColor(0xE0, 0xC0, 0xE0));
    EXPECT_EQ(form->CellColor(must->child(1), 2), QColor(Qt::white));
}

TEST_F(DemandSelector, APlaceholderThatLoadsNothingRefusesTheExpansion)
{
    form->FormShow();
    PVirtualNode b3 = child(nullptr, 4803);
    grid->SetExpanded(b3, true);
    PVirtualNode gia = child(b3, 4813);
    ASSERT_NE(gia, nullptr);
    // The count is read without expanding the cycle: one that has no groups gets no placeholder.
    EXPECT_EQ(grid->ChildCount(gia), 0) << "a cycle without groups";
    // Reloading brings the placeholder back under the block and replaces the nodes, which is why
    // b3 is looked up again.
    form->LoadBlocks();
    b3 = child(nullptr, 4803);
    ASSERT_EQ(grid->ChildCount(b3), 1);
    // The cycle disappears after its block was given a placeholder, so the coming expansion finds
    // nothing to load. The node then has to stay closed and lose the placeholder.
    ASSERT_TRUE(db().errorOf(QStringLiteral("DELETE FROM discipline_cycles WHERE dis_cycle_id = 4813")).isEmpty());
    grid->SetExpanded(b3, true);
    EXPECT_FALSE(grid->Expanded(b3));
    EXPECT_EQ(grid->ChildCount(b3), 0);
    // The row goes back because the other tests share the same seed.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle_index, dis_cycle, block) "
                                            "VALUES (4813, 'Б3.1', 'ГИА', 4803)")).isEmpty());
}

struct SearchCase
{
    const char *text;
    QList<qint32> expected; // empty: the whole classification
};

TEST_F(DemandSelector, TheSearchMatchesPrefixesUpToThreeCharactersAnywhereFromFourAndTheShortNameExactly)
{
    // The text searched starts with the index, as in "Б1.1.10 Связь". "Б1.1.1" has six characters
    // and is found in Б1.1.10 but not in Б1.1.01 or Б1.1.02, so just 4843 matches, once per group.
    // "ТАК" has three characters and begins no index, so its hit can come from the short name
    // alone.
    const SearchCase cases[] = {
        {"б1.", {4843, 4841, 4842, 4843}}, // every Б1 discipline, 4843 under both groups (В before О)
        {"войн", {4842}},                  // anywhere from four characters
        {"ист", {}},                       // not a prefix of "Б1.1.02 История войн"
        {"ТАК", {4841}},                   // the short name
        {"так", {}},                       // the short name is exact
        {"Б1.1.1", {4843, 4843}},
        {"связь", {4843, 4843}},
    };
    form->FormShow();
    openAll();
    // Taken before the first search, as the yardstick for texts that match nothing: those must
    // show this same list in the same order, not an empty tree.
    const QList<qint32> all = disciplines();
    for (const SearchCase &c : cases) {
        form->SearchCourse->setText(QString::fromUtf8(c.text));
        form->FilterButtonClick();
        // The tree has to be opened again after each search before its disciplines can be
        // compared.
        openAll();
        QList<qint32> got = disciplines();
        EXPECT_EQ(got, c.expected.isEmpty() ? all : c.expected) << c.text;
        // The full list could also come from a filter that happens to match everything, so the
        // filter itself is checked to be empty.
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(form->FilterCourses.isEmpty()) << c.text;
        }
    }
}

// With a cycle without block the unassigned items load at once under a
// search: a discipline without group, one whose group has no cycle.
TEST_F(DemandSelector, TheUnassignedItemsOfASearchLoadOnceUnderTheUnknownBlock)
{
    // Cycle 4814 without a block is what gives the unknown block something to count. Group 4824
    // has no cycle and holds 4847, while 4846 from the seed has no group at all.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
        "INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle_index, dis_cycle, block) VALUES (4814, 'Б4.1', 'Без блока', NULL);"
        "INSERT INTO discipline_groups (dis_group_id, discipline_index, discipline_group, dis_cycle_id) "
        "VALUES (4824, 'Б8.О', 'Без цикла', NULL);"
        "INSERT INTO courses (cid, title, course_index, alias, dis_group_id, status) "
        "VALUES (4847, 'Группа без цикла', 'Б8', 'ГБЦ', 4824, 0)")).isEmpty());
    // Set up right after the insert, so the rows are removed even when a later ASSERT leaves the
    // test early. The course is deleted before the group it refers to.
    const auto restore = qScopeGuard([] {
        db().errorOf(QStringLiteral("DELETE FROM courses WHERE cid = 4847; DELETE FROM discipline_groups WHERE dis_group_id = 4824;"
                                    "DELETE FROM discipline_cycles WHERE dis_cycle_id = 4814"));
    });
    const struct
    {
        const char *text;
        qint32 group;
        // Both texts are longer than three characters, so they match inside the name. The first
        // leads to 4846 under the unknown group 0, the second to 4847 under its real group 4824.
        qint32 discipline;
    } cases[] = {{"Без группы", 0, 4846}, {"без цикла", 4824, 4847}};
    form->FormShow();
    for (const auto &c : cases) {
        form->SearchCourse->setText(QString::fromUtf8(c.text));
        form->FilterButtonClick();
        ASSERT_EQ(grid->ChildCount(nullptr), 1) << c.text;
        PVirtualNode block = child(nullptr, 0);
        ASSERT_NE(block, nullptr) << c.text;
        // Nothing in this test has expanded the node yet: the search opens the path to its hits by
        // itself.
        EXPECT_TRUE(grid->Expanded(block)) << c.text;
        ASSERT_EQ(grid->ChildCount(block), 1) << c.text << ": the unknown cycle, once";
        PVirtualNode cycle = child(block, 0);
        EXPECT_EQ(grid->Text(cycle, 2), QStringLiteral("неизвестный цикл"));
        EXPECT_TRUE(grid->Expanded(cycle)) << c.text;
        ASSERT_EQ(grid->ChildCount(cycle), 1) << c.text;
        PVirtualNode group = child(cycle, c.group);
        ASSERT_NE(group, nullptr) << c.text;
        EXPECT_EQ(disciplines(), QList<qint32>{c.discipline}) << c.text;
        // Closed and opened again, a loaded node keeps its children.
        grid->SetExpanded(block, false);
        grid->SetExpanded(block, true);
        // Compares the node pointer and not just the Id, since reloaded children would carry the
        // same Id 0.
        EXPECT_EQ(child(block, 0), cycle) << c.text;
    }
}

TEST_F(DemandSelector, TheFlatListAndItsColumnsAndTheTwiceChosenDiscipline)
{
    form->FormShow();
    form->cbPartial->setChecked(true);
    EXPECT_EQ(grid->headerItem()->text(2), QStringLiteral("Наименование дисциплины"));
    EXPECT_EQ(grid->header()->sectionSize(0), 100);
    EXPECT_FALSE(grid->isColumnHidden(13));
    // The rows follow the index: Б1.1.01, Б1.1.02, then Б1.1.10 twice, once for each group of
    // 4843. No expansion is needed here.
    EXPECT_EQ(disciplines(), (QList<qint32>{4841, 4842, 4843, 4843}));
    PVirtualNode first = grid->GetFirst();
    EXPECT_EQ(grid->Text(first, 7), QStringLiteral("Дисциплины"));
    EXPECT_EQ(grid->Text(first, 12), QStringLiteral("Б1.1.О"));
    EXPECT_EQ(form->CellColor(first, 7), QColor(0xA0, 0xA0, 0xA0));
    EXPECT_EQ(form->CellColor(first, 12), QColor(0xE0, 0xE0, 0xE0));
    EXPECT_FALSE(form->CellColor(first, 14).isValid());

    // The three checks of "Выбрать", in their order.
    xp::testing::ModalDriver driver;
    // One answer is queued for each of the three clicks below, and each click is expected to raise
    // one box.
    for (int i = 0; i < 3; ++i)
        driver.press(QStringLiteral("Ок"));
    form->SelectButtonClick();
    // Rows 2 and 3 are the same discipline 4843 under two groups, which is what the second check
    // refuses. Dropping row 3 leaves a valid choice, and the hours of 0 then bring up the third
    // message.
    grid->SetSelected(first->treeWidget()->topLevelItem(2), true);
    grid->SetSelected(first->treeWidget()->topLevelItem(3), true);
    form->SelectButtonClick();
    form->edtHours->setText(QStringLiteral("0"));
    grid->SetSelected(first->treeWidget()->topLevelItem(3), false);
    form->SelectButtonClick();
    ASSERT_EQ(driver.seen().size(), 3);
    EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Выберите дисциплину"));
    EXPECT_EQ(driver.seen()[1].text, QStringLiteral("Нельзя выбрать дисциплину дважды Связь"));
    EXPECT_EQ(driver.seen()[2].text, QStringLiteral("Задайте трудоемкость."));
    // A refused choice must not close the dialog with a result, yet GetSelection still reports the
    // remaining row together with its group.
    EXPECT_EQ(form->ModalResult(), 0);
    QStringList cids, groups;
    form->GetSelection(cids, groups);
    EXPECT_EQ(cids, QStringList{QStringLiteral("4843")});
    EXPECT_EQ(groups, QStringList{QStringLiteral("4821")});

    form->cbPartial->setChecked(false);
    EXPECT_EQ(grid->headerItem()->text(2), QStringLiteral("Наименование"));
    EXPECT_EQ(grid->header()->sectionSize(0), 350);
    EXPECT_TRUE(grid->isColumnHidden(7));
}

TEST_F(DemandSelector, ThePresetIsFocusedLevelByLevelAndTheChoiceNamesItsGroup)
{
    form->PresetId = 4843;
    form->PresetLevel = 5;
    // Fills the path from block down to discipline. Entry 3 is the module, and its Id stays 0
    // because 4843 belongs to none. Of the two groups of 4843 the path takes 4821.
    form->LocatePreset();
    EXPECT_EQ(form->PresetPath[0].Id, 4801);
    EXPECT_EQ(form->PresetPath[2].Name, QStringLiteral("Обязательные"));
    EXPECT_EQ(form->PresetPath[3].Id, 0);
    EXPECT_EQ(form->PresetPath[4].Name, QStringLiteral("Связь"));
    form->LabourMode = 2;
    form->HoursPerUnit = 36;
    // The preset and the labour settings have to be in place before this call, which opens the
    // path and focuses the discipline.
    form->FormShow();
    PVirtualNode focused = grid->FocusedNode();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(dRec(focused)->Id, 4843);
    EXPECT_EQ(dRec(focused->parent())->Id, 4821);
    EXPECT_EQ(grid->ChildCount(child(nullptr, 4802)), 1) << "the other block stays a placeholder";
    grid->SetSelected(focused, true);
    // With 36 hours to a unit, 1.5 units give 54 hours, so the labour check has nothing to object
    // to.
    form->edtLabour->setText(QStringLiteral("1.5"));
    {
        // No answer is queued: the driver is there to show that no box appears. The braces end it
        // before the next driver is created.
        xp::testing::ModalDriver none;
        form->SelectButtonClick();
        EXPECT_TRUE(none.seen().isEmpty());
    }
    EXPECT_EQ(form->ModalResult(), mrOk);
    QStringList cids, groups;
    form->GetSelection(cids, groups);
    EXPECT_EQ(cids, QStringList{QStringLiteral("4843")});
    EXPECT_EQ(groups, QStringList{QStringLiteral("4821")});

    // Without a registered discipline form, "Добавить" and "Изменить" open nothing.
    xp::testing::ModalDriver none;
    form->AddButtonClick();
    form->EditButtonClick();
    EXPECT_TRUE(none.seen().isEmpty());
    EXPECT_TRUE(form->AddButton->isEnabled());
}

TEST_F(DemandSelector, AddIsOfferedOnlyWithFullRightsOnTheDisciplines)
{
    for (const auto &[level, visible] : {std::pair{QStringLiteral("Полный"), true}, std::pair{QStringLiteral("Чтение"), false}}) {
        xp::testing::FakeAccess access{QStringLiteral("Нет")};
        access.Levels.insert(QStringLiteral("Дисциплины. Дисциплины РПД."), level);
        // The service is handed over by address, so it is set before the form exists and taken
        // away again before the local object goes out of scope.
        SetAccessService(&access);
        TDemandSelector f;
        f.FormShow();
        // The form isn't on screen, so isVisible would be false for both levels. isVisibleTo tells
        // whether the button itself has been hidden.
        EXPECT_EQ(f.AddButton->isVisibleTo(&f), visible) << level.toStdString();
        // The right is asked for with its group in front, although the fake's table of levels is
        // keyed by the object name alone.
        EXPECT_TRUE(access.Asked.contains(QStringLiteral("Справочники/Дисциплины. Дисциплины РПД.")));
        SetAccessService(nullptr);
    }
}

// Text is typed into one of the two editors, and afterwards both are compared, so a case covers
// the derived value and any correction of the typed one.
struct LabourCase
{
    int mode;
    int perUnit;
    const char *field; // "hours" or "labour"
    const char *typed;
    const char *hours;
    const char *labour;
};

TEST_F(DemandSelector, LabourAndHoursFollowEachOtherWithinTheirLimits)
{
    // Hours are rounded up: 1.01 × 36 = 36.36 gives 37. Labour is rounded to two places: 40 / 36 =
    // 1.111 gives 1.11. Hours stop at 32767 and labour at the whole units that fit in it: 32767 /
    // 36 = 910.19, so 910, which is 32760 hours. Hence 1000 units become 910, while 40000 hours
    // become 32767 and still show 910.
    const LabourCase cases[] = {
        {2, 36, "labour", "1.5", "54", "1.5"},
        {2, 36, "labour", "1.01", "37", "1.01"},
        {2, 36, "labour", "1000", "32760", "910"},
        {2, 36, "labour", "-1", "0", "0"},
        {2, 36, "labour", "", "", ""},
        {0, 36, "hours", "54", "54", "1.5"},
        {0, 36, "hours", "40", "40", "1.11"},
        {0, 36, "hours", "40000", "32767", "910"},
        {0, 36, "hours", "", "", ""},
        // No hours of a unit: nothing is derived.
        {0, 0, "hours", "72", "72", ""},
        {2, 0, "labour", "2", "", "2"},
    };
    for (const LabourCase &c : cases) {
        // A fresh form for each case keeps the values of the last one out. Mode and hours per unit
        // are set first, because the other editor is filled as soon as the text changes.
        TDemandSelector f;
        f.LabourMode = c.mode;
        f.HoursPerUnit = c.perUnit;
        (QString::fromLatin1(c.field) == QStringLiteral("hours") ? f.edtHours : f.edtLabour)
            ->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(f.edtHours->text(), QString::fromLatin1(c.hours)) << c.typed;
        EXPECT_EQ(f.edtLabour->text(), QString::fromLatin1(c.labour)) << c.typed;
    }
    TDemandSelector twoTable;
    twoTable.TableNo = 2;
    // This variant gets its own temporary table, tmp_q_dd2, which must be there before FormShow
    // just as tmp_q_dd3 is for the other tests.
    dm().ExecuteSQL(QStringLiteral("drop table if exists tmp_q_dd2; create temporary table tmp_q_dd2 (cid integer)"));
    twoTable.FormShow();
    EXPECT_EQ(twoTable.cxLbLabourExp->text(), QStringLiteral("Всего часов"));
    EXPECT_FALSE(twoTable.CompetencePanel->isVisibleTo(&twoTable));
    EXPECT_FALSE(twoTable.edtLabour->isVisibleTo(&twoTable));
}

} // namespace
