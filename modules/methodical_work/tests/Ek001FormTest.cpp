// The EK-001 classifier picker against the real data service: its group
// and class nodes, the preset class, and what "Выбрать" and "Закрыть" leave.

#include "ModuleTest.h"

#include "ModalDriver.h"
#include "xpDataModuleUnit.h"
#include "xpEk001FormUnit.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Groups 81 and 82; class 8202 of group 82 listed before 8101 by number;
// class 8301 has no group row.
const char *const Ek001Fixture =
    "DELETE FROM ek_001;"
    "INSERT INTO ek_001 (ekid, ek_group, ek_class, ek_title, ek_include, ek_exclude) VALUES "
    "(9001, 81, NULL, 'Вооружение', 'Образцы', 'Инвентарь'), "
    "(9002, 82, NULL, 'Вычислительная техника', 'ЭВМ', 'Связь'), "
    "(9003, 81, 811, 'Стрелковое оружие', 'Макеты', 'Патроны'), "
    "(9004, 82, 801, 'Персональные компьютеры', 'Ноутбуки', 'Серверы'), "
    "(9005, 83, 831, 'Тренажёры', 'Симуляторы', 'Спорт');";

// Gives each test the five ek_001 rows of Ek001Fixture, so trees, texts and keys are compared with
// literals. A test drives the form through its tree and buttons, or through Execute with a
// ModalDriver handler acting as the user. The key under the focus sits in ekid, while Selected
// tells whether a class was confirmed.
class Ek001Picker : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The titles are Cyrillic, so the literal is read as UTF-8. A failed assertion in SetUp
        // keeps the test body from running on a half-filled table.
        const QString error = db().errorOf(QString::fromUtf8(Ek001Fixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Visits parents before their children, collapsed nodes included. The two-space indent marks a
    // node that has a parent, so one list shows both order and nesting.
    static QStringList rows(QTreeWidget *Tree)
    {
        QStringList out;
        for (QTreeWidgetItemIterator it(Tree); *it; ++it)
            out << ((*it)->parent() ? QStringLiteral("  ") : QString()) + (*it)->text(0) + u'|' + (*it)->text(1);
        return out;
    }
    // Matches the record's key, not the caption. An unknown key gives null, and callers use the
    // result unchecked, so Ekid has to be one of the fixture's.
    static QTreeWidgetItem *nodeOf(QTreeWidget *Tree, qint32 Ekid)
    {
        for (QTreeWidgetItemIterator it(Tree); *it; ++it)
            if (auto d = TxpEk001Form::NodeData(*it); d && d->ekid == Ekid)
                return *it;
        return nullptr;
    }
};

TEST_F(Ek001Picker, GroupsThenClassesUnderTheirGroupAndOrphansAtTheTop)
{
    TxpEk001Form f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Классификатор ЕК-001-2023"));
    f.LoadClassifierTree();
    // Class 831 names group 83, which has no row of its own, so it stands unindented after the
    // groups.
    EXPECT_EQ(rows(f.Grid), (QStringList{"Группа 81|Вооружение", "  Класс 811|Стрелковое оружие",
                                         "Группа 82|Вычислительная техника", "  Класс 801|Персональные компьютеры",
                                         "Класс 831|Тренажёры"}));
    EXPECT_EQ(f.Grid->topLevelItem(0)->background(1).color(), QColor(0xA6, 0xCA, 0xF0));
    EXPECT_NE(f.Grid->topLevelItem(2)->background(1).color(), QColor(0xA6, 0xCA, 0xF0));
    // Loading twice rebuilds.
    f.LoadClassifierTree();
    EXPECT_EQ(rows(f.Grid).size(), 5);
    // ekid was not preset here, so loading leaves no node focused.
    EXPECT_FALSE(f.Grid->currentItem());
}

TEST_F(Ek001Picker, PresetClassIsFocusedInsideItsExpandedGroupAndShowsItsTexts)
{
    TxpEk001Form f;
    // The preset goes in before the load, which is what turns it into the focused node.
    f.ekid = 9004;
    f.LoadClassifierTree();
    QTreeWidgetItem *node = f.Grid->currentItem();
    ASSERT_TRUE(node);
    EXPECT_EQ(node->text(1), QStringLiteral("Персональные компьютеры"));
    EXPECT_TRUE(node->parent()->isExpanded());
    EXPECT_EQ(f.mInclude->toPlainText(), QStringLiteral("Ноутбуки"));
    EXPECT_EQ(f.mExclude->toPlainText(), QStringLiteral("Серверы"));
    // Group 82 opened for its class 801; group 81 must stay closed.
    EXPECT_FALSE(nodeOf(f.Grid, 9001)->isExpanded());
}

TEST_F(Ek001Picker, SelectAcceptsOnlyAClass)
{
    TxpEk001Form f;
    f.LoadClassifierTree();
    f.show();
    f.Grid->setCurrentItem(nodeOf(f.Grid, 9001));
    // Focusing a group already moves ekid, so the key alone does not prove a choice.
    EXPECT_EQ(f.ekid, 9001);
    {
        xp::testing::ModalDriver boxes;
        // The answer is prepared before the click because a modal box holds click() until it is
        // closed.
        boxes.press(QStringLiteral("Ок"));
        f.SelectButton->click();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Информация"));
        EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Выберите класс"));
    }
    EXPECT_FALSE(f.Selected);
    EXPECT_TRUE(f.isVisible());

    f.Grid->setCurrentItem(nodeOf(f.Grid, 9003));
    f.SelectButton->click();
    EXPECT_TRUE(f.Selected);
    EXPECT_EQ(f.ekid, 9003);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(Ek001Picker, ExecuteGivesTheChosenClassAndCloseLeavesTheOpenersValue)
{
    qint32 chosen = 9004;
    {
        xp::testing::ModalDriver driver;
        driver.then([](QWidget *w) {
            auto *f = qobject_cast<TxpEk001Form *>(w);
            ASSERT_TRUE(f);
            // Browsing moves the chosen key, closing drops it.
            f->Grid->setCurrentItem(nodeOf(f->Grid, 9005));
            f->CloseButton->click();
        });
        // chosen starts at 9004 and the handler browses to 9005, so a leak of the browsed key
        // would show.
        EXPECT_FALSE(TxpEk001Form::Execute(nullptr, 9004, chosen));
        EXPECT_EQ(driver.seen().size(), 1);
    }
    EXPECT_EQ(chosen, 9004);
    {
        xp::testing::ModalDriver driver;
        driver.then([](QWidget *w) {
            auto *f = qobject_cast<TxpEk001Form *>(w);
            ASSERT_TRUE(f);
            EXPECT_EQ(f->Grid->currentItem()->text(0), QStringLiteral("Класс 801"));
            f->Grid->setCurrentItem(nodeOf(f->Grid, 9005));
            f->SelectButton->click();
        });
        EXPECT_TRUE(TxpEk001Form::Execute(nullptr, 9004, chosen));
    }
    EXPECT_EQ(chosen, 9005);
}

} // namespace
