#include "xpCellKeyFilter.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Digits only, as the plan grids take them; counts what the rule was asked.
struct DigitRule
{
    int asked = 0;
    void operator()(QChar &Key)
    {
        ++asked;
        if (!Key.isDigit())
            Key = QChar();
    }
};

TEST(CellKeyFilter, AnEditorTheGridGetsLaterKeepsOnlyTheKeysTheRuleTakes)
{
    QWidget grid;
    DigitRule rule;
    new xp::TCellKeyFilter(&grid, [&rule](QChar &Key) { rule(Key); });
    // Made after the filter, as a cell editor is when editing starts.
    auto *editor = new QLineEdit(&grid);
    QTest::keyClicks(editor, QStringLiteral("1a2,3 "));
    EXPECT_EQ(editor->text(), QStringLiteral("123"));
    EXPECT_EQ(rule.asked, 6);
}

TEST(CellKeyFilter, ShortcutsAndControlKeysPassWithoutTheRule)
{
    QWidget grid;
    DigitRule rule;
    new xp::TCellKeyFilter(&grid, [&rule](QChar &Key) { rule(Key); });
    auto *editor = new QLineEdit(&grid);
    editor->setText(QStringLiteral("45"));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(editor->text(), QString());
    EXPECT_EQ(rule.asked, 0);
}

TEST(CellKeyFilter, AWatchedEditorOutsideTheGridIsFilteredOnceAndNoLongerAfterTheGridGoes)
{
    QLineEdit outside;
    DigitRule rule;
    {
        auto grid = std::make_unique<QWidget>();
        auto *filter = new xp::TCellKeyFilter(grid.get(), [&rule](QChar &Key) { rule(Key); });
        filter->Watch(&outside);
        filter->Watch(&outside);
        filter->Watch(nullptr);
        QTest::keyClicks(&outside, QStringLiteral("7x"));
        EXPECT_EQ(outside.text(), QStringLiteral("7"));
        EXPECT_EQ(rule.asked, 2);
    }
    // The filter went with its grid: the editor takes every key again.
    QTest::keyClicks(&outside, QStringLiteral("y"));
    EXPECT_EQ(outside.text(), QStringLiteral("7y"));
    EXPECT_EQ(rule.asked, 2);
}

} // namespace
