// The specialty classifier picker against the real data service: opening on
// an entry, lazy loading, the search by code and by title, choosing.

#include "ModuleTest.h"

#include "ModalDriver.h"
#include "xpDataModuleUnit.h"
#include "genmessagesunit.h"
#include "selectoksonewunit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using xp::testing::ModalDriver;

// Version 3: 9001 > 9002 > {9003, 9004}, 9005 > 9006; version 4: 9011 > 9012.
const char *const OksoFixture =
    "INSERT INTO c_okso (id, version, code, title, qualification, id_group, level) VALUES "
    "(9001, 3, '230000', 'Информатика и вычислительная техника', NULL, NULL, 1),"
    "(9002, 3, '230100', 'Информатика и вычислительная техника', NULL, 9001, 2),"
    "(9003, 3, '23.01.01', 'Вычислительные машины, комплексы, системы и сети', 'Инженер', 9002, 3),"
    "(9004, 3, '230102', 'Автоматизированные системы обработки информации', 'Инженер', 9002, 3),"
    "(9005, 3, '240000', 'Химическая технология', NULL, NULL, 1),"
    "(9006, 3, '240100', 'Химическая технология топлива', 'Инженер', 9005, 2),"
    "(9011, 4, '09.00.00', 'Информатика и вычислительная техника', NULL, NULL, 1),"
    "(9012, 4, '09.05.01', 'Применение и эксплуатация автоматизированных систем', 'Инженер', 9011, 2);";

// The classifier rows are inserted before each test under fixed ids. The search test counts the
// rows above id 9000, so it needs exactly one set of them and nothing left from the deeper chains
// that other tests add.
class SelectOKSONew : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(OksoFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
};

// The entries in the tree (placeholders left out), depth-first, as
// "code" with a "+" for an expanded node.
void collect(QTreeWidgetItem *n, QStringList &out)
{
    // Recursion goes into placeholders and collapsed nodes too, so the result tells what has been
    // loaded and not merely what is visible. Nothing is expanded here, so taking the list does not
    // itself set off the lazy loading.
    for (int i = 0; i < n->childCount(); ++i) {
        QTreeWidgetItem *c = n->child(i);
        if (c->data(0, TSelectOKSONew::IdRole).toInt() > 0)
            out << c->text(0) + (c->isExpanded() ? QStringLiteral("+") : QString());
        collect(c, out);
    }
}
QStringList shown(const TSelectOKSONew &p)
{
    QStringList out;
    // Starting at the invisible root lets collect() treat the top entries like any other children.
    collect(p.OKSOGrid->invisibleRootItem(), out);
    return out;
}

// Path runs from the entry up to its top: 9003, 9002, 9001. Opening it reads the children of each
// node on the way, which is why the sibling 230102 is listed although it is not on the path.
TEST_F(SelectOKSONew, OpeningOnAThirdLevelEntryChoosesItsVersionOpensThePathAndFocusesIt)
{
    TSelectOKSONew p;
    p.PreparePath(9003);
    EXPECT_EQ(p.Version, 3);
    EXPECT_EQ(p.cbRasdel->currentText(), QStringLiteral("Классификатор (ОКСО) ОК 009-2003"));
    EXPECT_EQ(p.Path, (QList<int>{9003, 9002, 9001}));
    // The other top entry is not read yet: only its placeholder child.
    EXPECT_EQ(shown(p), (QStringList{"230000+", "230100+", "23.01.01", "230102", "240000"}));
    EXPECT_EQ(p.FocusedId(), 9003);
    EXPECT_EQ(p.FocusedGroupText(), QStringLiteral("230100 Информатика и вычислительная техника"));
    QTreeWidgetItem *chemistry = p.OKSOGrid->topLevelItem(1);
    // The single child with id 0 keeps the unread node expandable; collect() leaves it out because
    // it lists ids above 0.
    ASSERT_EQ(chemistry->childCount(), 1);
    EXPECT_EQ(chemistry->child(0)->data(0, TSelectOKSONew::IdRole).toInt(), 0);
    // A node with children is grey by its depth, a leaf is not.
    EXPECT_EQ(p.OKSOGrid->topLevelItem(0)->background(0).color(), QColor(0xA0, 0xA0, 0xA0));
    EXPECT_EQ(p.OKSOGrid->topLevelItem(0)->child(0)->background(0).color(), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(p.OKSOGrid->topLevelItem(0)->child(0)->child(0)->background(0).style(), Qt::NoBrush);
    // Expanding it reads its children once.
    chemistry->setExpanded(true);
    EXPECT_EQ(shown(p), (QStringList{"230000+", "230100+", "23.01.01", "230102", "240000+", "240100"}));
}

// 9001 has no parent and 0 names no entry, and both leave the picker in the same state: Version 0,
// no classifier selected, an empty tree and an empty Path. cbRasdelSelect() takes a position that
// starts at 0, so 3 loads version 4.
TEST_F(SelectOKSONew, ATopEntryOrNoEntryLeavesTheClassifierUnchosenUntilTheUserPicksOne)
{
    for (int id : {9001, 0}) {
        TSelectOKSONew p;
        p.PreparePath(id);
        EXPECT_EQ(p.Version, 0) << id;
        EXPECT_EQ(p.cbRasdel->currentIndex(), -1) << id;
        EXPECT_EQ(p.OKSOGrid->topLevelItemCount(), 0) << id;
        p.cbRasdelSelect(3);
        EXPECT_EQ(shown(p), (QStringList{"09.00.00"}));
        EXPECT_TRUE(p.Path.isEmpty());
        // Without a preselection expanding a top entry reads all below it.
        p.OKSOGrid->topLevelItem(0)->setExpanded(true);
        EXPECT_EQ(shown(p), (QStringList{"09.00.00+", "09.05.01"}));
    }
}

// A match brings its ancestors but not its siblings: "2301.01" becomes 230101 without its points,
// equal to 23.01.01 without its own, and 230102 stays out. "топлива" occurs in 9006 alone, and
// 240000 is there as its parent.
TEST_F(SelectOKSONew, TheSearchShowsTheMatchesWithTheirAncestorsOrTheWholeVersionForShortTexts)
{
    const struct
    {
        const char *text;
        QStringList expected;
    } cases[] = {
        // Three characters or fewer do not filter.
        {"230", {"230000", "240000"}},
        // A code: the points are removed on both sides.
        {"2301.01", {"230000+", "230100+", "23.01.01"}},
        {"230102", {"230000+", "230100+", "230102"}},
        // A title, whatever the case.
        {"ХИМИЧЕСКАЯ", {"240000+", "240100"}},
        {"топлива", {"240000+", "240100"}},
        // No match filters nothing; quotes stay inside the literal.
        {"сети'); drop table c_okso; --", {"230000", "240000"}},
        {"нет такого", {"230000", "240000"}},
    };
    for (const auto &c : cases) {
        TSelectOKSONew p;
        // The text is entered before a classifier is chosen, so the filter is already in force
        // when cbRasdelSelect(2) loads version 3.
        p.PreparePath(0);
        p.Edit1->setText(QString::fromUtf8(c.text));
        p.cbRasdelSelect(2);
        EXPECT_EQ(shown(p), c.expected) << c.text;
    }
    // All eight fixture rows are still there after every search text, the one with the quote
    // included.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from c_okso where id > 9000")), QStringLiteral("8"));
}

// SearchLists holds one list of ids per level, from the top at index 0. The word occurs in 9004
// alone, on level 3; its parent 9002 and top entry 9001 are filled in above it, or the tree would
// have no node to begin with. The entry the picker was opened on, 9003, does not match and drops
// out.
TEST_F(SelectOKSONew, ASearchMatchingOnlyLowerLevelsStartsTheTreeAtItsTopEntries)
{
    TSelectOKSONew p;
    p.PreparePath(9003);
    p.Edit1->setText(QStringLiteral("обработки"));
    p.SearchButtonClick();
    EXPECT_EQ(p.SearchLists.at(0), QStringLiteral("0,9001"));
    EXPECT_EQ(p.SearchLists.at(1), QStringLiteral("0,9002"));
    EXPECT_EQ(p.SearchLists.at(2), QStringLiteral("0,9004"));
    EXPECT_EQ(shown(p), (QStringList{"230000+", "230100+", "230102"}));
}

TEST_F(SelectOKSONew, SelectWithoutAFocusedNodeKeepsThePickerOpen)
{
    TSelectOKSONew p;
    p.PreparePath(0);
    p.cbRasdelSelect(2);
    // Cleared by hand, so the test does not depend on what loading the tree may have focused.
    p.OKSOGrid->setCurrentItem(nullptr);
    p.SelectButton->click();
    EXPECT_EQ(p.ModalResult(), 0);
    p.OKSOGrid->setCurrentItem(p.OKSOGrid->topLevelItem(0));
    p.SelectButton->click();
    EXPECT_EQ(p.ModalResult(), mrOk);
}

// The id goes in as the entry to open on and comes back as the one chosen. The group text is the
// parent's code and title, so 9012 gives that of 9011.
TEST_F(SelectOKSONew, SelectWithGroupReturnsTheEntryAndItsParentGroupAndEmptyForATopEntry)
{
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Выбрать"));
        QString code, title, qualification, group;
        int id = 9012;
        ASSERT_TRUE(SelectOKSOWithGroup(code, title, qualification, group, id));
        EXPECT_EQ(id, 9012);
        EXPECT_EQ(code, QStringLiteral("09.05.01"));
        EXPECT_EQ(title, QStringLiteral("Применение и эксплуатация автоматизированных систем"));
        EXPECT_EQ(qualification, QStringLiteral("Инженер"));
        EXPECT_EQ(group, QStringLiteral("09.00.00 Информатика и вычислительная техника"));
    }
    {
        ModalDriver driver;
        driver.then([](QWidget *w) {
            auto *p = qobject_cast<TSelectOKSONew *>(w);
            ASSERT_TRUE(p);
            p->cbRasdelSelect(3);
            p->OKSOGrid->setCurrentItem(p->OKSOGrid->topLevelItem(0));
            p->SelectButton->click();
        });
        // Starts with a text, so that the check below shows that a top entry, having no parent,
        // clears the group instead of leaving the old value.
        QString code, title, qualification, group = QStringLiteral("old");
        int id = 0;
        ASSERT_TRUE(SelectOKSOWithGroup(code, title, qualification, group, id));
        EXPECT_EQ(id, 9011);
        EXPECT_EQ(code, QStringLiteral("09.00.00"));
        EXPECT_TRUE(group.isEmpty());
    }
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Закрыть"));
        int id = 9012;
        QString title = QStringLiteral("прежнее");
        // Closing without a choice returns false and must leave both arguments as the caller
        // passed them.
        EXPECT_FALSE(SelectOKSO(id, title));
        EXPECT_EQ(id, 9012);
        EXPECT_EQ(title, QStringLiteral("прежнее"));
    }
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Выбрать"));
        int id = 9003;
        QString title;
        EXPECT_TRUE(SelectOKSO(id, title));
        EXPECT_EQ(id, 9003);
        EXPECT_EQ(title, QStringLiteral("Вычислительные машины, комплексы, системы и сети"));
    }
}

// Version 2: a chain of six levels 9031 > ... > 9036, each with one child
// but the last; two entries of version 1 that name each other as groups,
// and a chain of ten levels that goes beyond what the picker walks.
const char *const OksoDeepFixture =
    "INSERT INTO c_okso (id, version, code, title, qualification, id_group, level) VALUES "
    "(9031, 2, '01', 'Уровень 1', NULL, NULL, 1), (9032, 2, '01.1', 'Уровень 2', NULL, 9031, 2),"
    "(9033, 2, '01.1.1', 'Уровень 3', NULL, 9032, 3), (9034, 2, '01.1.1.1', 'Уровень 4', NULL, 9033, 4),"
    "(9035, 2, '01.1.1.1.1', 'Уровень 5', NULL, 9034, 5), (9036, 2, '01.1.1.1.1.1', 'Уровень 6', 'Рабочий', 9035, 6),"
    "(9041, 1, '0101', 'Петля А', NULL, 9042, 2), (9042, 1, '0102', 'Петля Б', NULL, 9041, 2);"
    "INSERT INTO c_okso (id, version, code, title, id_group, level) "
    "SELECT 9050 + g, 1, '02.' || g, 'Цепочка ' || g, CASE WHEN g = 1 THEN NULL ELSE 9049 + g END, g "
    "FROM generate_series(1, 10) g;";

// Entry 9035 on the fifth level has a child and still gets no colour, as the four greys end at the
// fourth level; 9036 has none because it is a leaf.
TEST_F(SelectOKSONew, NodesWithChildrenAreGreyByDepthDownToTheFourthLevel)
{
    ASSERT_TRUE(db().errorOf(QString::fromUtf8(OksoDeepFixture)).isEmpty());
    TSelectOKSONew p;
    p.PreparePath(9036);
    EXPECT_EQ(p.cbRasdel->currentText(), QStringLiteral("Классификатор (ОКНПО) ОК 023-95"));
    EXPECT_EQ(p.FocusedId(), 9036);
    EXPECT_EQ(p.FocusedGroupText(), QStringLiteral("01.1.1.1.1 Уровень 5"));
    QStringList colours;
    // Following the first child is enough, since each node of this chain has at most one, and
    // PreparePath(9036) has already loaded them all.
    for (QTreeWidgetItem *n = p.OKSOGrid->topLevelItem(0); n; n = n->childCount() ? n->child(0) : nullptr) {
        const QBrush b = n->background(2);
        colours << (b.style() == Qt::NoBrush ? QStringLiteral("none") : b.color().name());
    }
    EXPECT_EQ(colours, (QStringList{"#a0a0a0", "#c0c0c0", "#d0d0d0", "#e0e0e0", "none", "none"}));
}

// 9041 and 9042 name each other as parent, so the walk ends when 9041 would come up a second time.
// From 9060 the chain has ten entries, and the walk keeps eight, down to 9053, leaving out 9052
// and the top entry 9051.
TEST_F(SelectOKSONew, TheWalkUpStopsOnARepeatedGroupAndAfterEightLevels)
{
    ASSERT_TRUE(db().errorOf(QString::fromUtf8(OksoDeepFixture)).isEmpty());
    TSelectOKSONew p;
    p.PreparePath(9041);
    EXPECT_EQ(p.Path, (QList<int>{9041, 9042}));
    EXPECT_EQ(p.Version, 1);
    // Called on the same picker again: the new Path replaces the earlier one and is not appended
    // to it.
    p.PreparePath(9060);
    EXPECT_EQ(p.Path, (QList<int>{9060, 9059, 9058, 9057, 9056, 9055, 9054, 9053}));
    EXPECT_EQ(p.Version, 1);
}

} // namespace
