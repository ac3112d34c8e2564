/*
 * Tests the cell editors of the tree list, first alone and then inside a shown tree. Alone, an
 * editor takes column properties or a style, gets a value through SetValue or a key through
 * ApplyKey, and gives its value back through GetValue. In the tree, keys go to the editor of the
 * focused cell, and the tests watch which cell is focused next. The editor's own key handler comes
 * first, then an open list, and what neither takes moves the cell.
 */
#include "TreeListTestSupport.h"

#include "VarUtils.h"
#include "cxtreeeditors.h"

#include <QMenu>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using xp::testing::TreeListTest;

TEST(TreeEditors, LookupValuesAreTheKeysOfTheItems)
{
    TcxColumnProperties properties;
    // An item pairs a text with a number. The editor shows the text, while SetValue and GetValue
    // work with the number, so choosing index 1 gives 20.
    properties.Items().AddObject(QStringLiteral("десять"), 10);
    properties.Items().AddObject(QStringLiteral("двадцать"), 20);
    properties.Items().AddObject(QStringLiteral("thirty"), 30);
    TLookupCellEditor editor;
    editor.ApplyProperties(&properties);
    QVariant v;
    editor.GetValue(v);
    EXPECT_TRUE(xp::varIsNull(v)) << "no item chosen";
    editor.setCurrentIndex(1);
    editor.GetValue(v);
    EXPECT_EQ(v, QVariant(qint64(20)));
    editor.SetValue(30);
    EXPECT_EQ(editor.currentIndex(), 2);
    // A key without an item clears the choice instead of leaving the former one: the index goes
    // from 2 to -1, just as it does for Null.
    editor.SetValue(40);
    EXPECT_EQ(editor.currentIndex(), -1);
    editor.SetValue(xp::varNull());
    EXPECT_EQ(editor.currentIndex(), -1);

    // ApplyKey takes the character by reference, so it needs a variable. The letter looks for an
    // item that begins with it, and T finds "thirty".
    QChar key = u'T';
    editor.ApplyKey(QVariant(), key);
    EXPECT_EQ(editor.currentIndex(), 2) << "ASCII letters ignore case";
    key = QChar(u'д');
    editor.ApplyKey(QVariant(), key);
    EXPECT_EQ(editor.currentIndex(), -1) << "a key is one byte: Cyrillic items are not reached";
    // Here the item is looked up by its text and not by its number.
    editor.setValueText(QStringLiteral("двадцать"));
    EXPECT_EQ(editor.currentIndex(), 1);
    EXPECT_EQ(editor.valueText(), QStringLiteral("двадцать"));
    key = u'\b';
    editor.ApplyKey(QVariant(), key);
    EXPECT_EQ(editor.currentIndex(), -1);

    editor.PrepareEdit();
    // The drop-down is as wide as the longest item text plus 20 pixels. The width is read after
    // PrepareEdit().
    EXPECT_EQ(editor.DropDownWidth(), editor.fontMetrics().horizontalAdvance(QStringLiteral("двадцать")) + 20);
}

TEST(TreeEditors, TheDateEditorIsNullUpToTheLastDayOf1899)
{
    TDateCellEditor editor;
    QVariant v;
    // Dates are day counts with day 0 at 30.12.1899, so 1.0 is midnight of the 31st. Values up to
    // and including it read as Null, while 1.5 is noon of the same day and already counts as a
    // date.
    for (double day : {1.0, 0.5, 0.0, -3.0}) {
        editor.SetValue(xp::varFromDateTime(day));
        editor.GetValue(v);
        EXPECT_TRUE(xp::varIsNull(v)) << day;
    }
    editor.SetValue(xp::varFromDateTime(1.5));
    editor.GetValue(v);
    ASSERT_FALSE(xp::varIsNull(v));
    EXPECT_DOUBLE_EQ(xp::varToDateTime(v), 1.5) << "31.12.1899 12:00 is a date";
    editor.SetValue(xp::varNull());
    EXPECT_TRUE(editor.IsEmpty());
    QChar key = u'5';
    // The digit is taken as a day count and not as the first character of a date, so the key 5
    // fills in a whole date.
    editor.ApplyKey(QVariant(), key);
    EXPECT_EQ(editor.text(), QStringLiteral("04.01.1900")) << "five days after 30.12.1899";
    editor.setValueText(QStringLiteral("01.09.2024"));
    EXPECT_EQ(editor.valueText(), QStringLiteral("01.09.2024"));
}

// One trip through an editor: what goes in by SetValue and what must come out of GetValue.
struct ValueCase
{
    // Picks the widget class in the test's chain of comparisons. A name not listed there ends up
    // as the Boolean editor.
    const char *editor;
    QVariant set;
    QVariant expected; // Invalid: Null expected
};

TEST(TreeEditors, ValuesPassThroughEachEditor)
{
    const QVariant null;
    // Null does not survive in the same way everywhere: the string, int and float editors give
    // Null back, the list editor gives an empty text and the Boolean editor gives false. The
    // button editor turns the number 5 into text.
    const ValueCase cases[] = {
        {"string", QStringLiteral("текст"), QStringLiteral("текст")},
        {"string", xp::varNull(), null},
        {"int", 42, qint64(42)},
        {"int", QStringLiteral("17"), qint64(17)},
        {"int", xp::varNull(), null},
        {"float", 2.25, 2.25},
        {"float", xp::varNull(), null},
        {"list", QStringLiteral("свой текст"), QStringLiteral("свой текст")},
        {"list", xp::varNull(), QString()},
        {"button", 5, QStringLiteral("5")},
        {"bool", true, true},
        {"bool", xp::varNull(), false},
    };
    for (const ValueCase &c : cases) {
        std::unique_ptr<QWidget> widget;
        const QString kind = QString::fromLatin1(c.editor);
        if (kind == u"string")
            widget = std::make_unique<TStringCellEditor>();
        else if (kind == u"int")
            widget = std::make_unique<TIntCellEditor>();
        else if (kind == u"float")
            widget = std::make_unique<TFloatCellEditor>();
        else if (kind == u"list")
            widget = std::make_unique<TListCellEditor>();
        else if (kind == u"button")
            widget = std::make_unique<TTextButtonCellEditor>();
        else
            widget = std::make_unique<TBooleanCellEditor>();
        // This is a second view of the same widget and does not own it. The unique_ptr keeps the
        // widget alive until the end of the round.
        IcxTreeColumnInterface *editor = cellEditorOf(widget.get());
        ASSERT_NE(editor, nullptr);
        editor->SetValue(c.set);
        QVariant v;
        editor->GetValue(v);
        // An invalid expected value stands for Null and goes through varIsNull(), while the other
        // values are compared directly.
        if (!c.expected.isValid())
            EXPECT_TRUE(xp::varIsNull(v)) << c.editor << " " << c.set.toString().toStdString();
        else
            EXPECT_EQ(v, c.expected) << c.editor << " " << c.set.toString().toStdString();
    }
}

TEST(TreeEditors, NumberEditorsTakeTheColumnLimits)
{
    TcxColumnProperties properties;
    // Both limits lie halfway between whole numbers, which shows the rounding: 2.5 goes down to 2
    // and 3.5 up to 4. Rounding halves upward would make the minimum 3.
    properties.setMinValue(2.5f);
    properties.setMaxValue(3.5f);
    TIntCellEditor integer;
    integer.ApplyProperties(&properties);
    EXPECT_EQ(integer.MinValue(), 2) << "halves to even";
    EXPECT_EQ(integer.MaxValue(), 4);
    integer.setValueText(QStringLiteral("abc"));
    EXPECT_EQ(integer.Value(), 2) << "not a number: 0, then the limits";
    TFloatCellEditor number;
    number.ApplyProperties(&properties);
    EXPECT_DOUBLE_EQ(number.minimum(), 2.5);
    EXPECT_DOUBLE_EQ(number.maximum(), 3.5);
    EXPECT_DOUBLE_EQ(number.Increment(), 0.25);
    QChar key = u'\b';
    // Backspace empties the editor although a valid 3.0 is passed along, and the minimum of 2.5 is
    // not put in its place.
    number.ApplyKey(3.0, key);
    QVariant v;
    number.GetValue(v);
    EXPECT_TRUE(xp::varIsNull(v));
}

// The cell's value and the key pressed on it, with the check mark that must result.
struct KeyCase
{
    QVariant value;
    QChar key;
    bool checked;
};

TEST(TreeEditors, BooleanKeysSetTheState)
{
    // Space turns the value round, with Null counting as false. The other keys set a fixed state:
    // Y, t and + check the box, while n, 0, - and Backspace clear it.
    const KeyCase cases[] = {
        {xp::varNull(), u' ', true}, {true, u' ', false},  {false, u' ', true}, {true, u'n', false},
        {true, u'0', false},         {false, u'Y', true},  {false, u'+', true}, {true, u'\b', false},
        {false, u't', true},         {true, u'-', false},
    };
    for (const KeyCase &c : cases) {
        TBooleanCellEditor editor;
        // Starts from the opposite state, so a key that did nothing would fail the case.
        editor.setChecked(!c.checked);
        QChar key = c.key;
        editor.ApplyKey(c.value, key);
        EXPECT_EQ(editor.isChecked(), c.checked) << c.key.toLatin1();
    }
    TBooleanCellEditor editor;
    editor.setChecked(true);
    QChar other = u'x';
    // The false passed along has no effect either: a key without a meaning does not load the
    // cell's value into the box.
    editor.ApplyKey(false, other);
    EXPECT_TRUE(editor.isChecked()) << "other keys are ignored";
}

TEST(TreeEditors, ApplyStyleTakesOnlyTheAssignedValues)
{
    TStringCellEditor editor;
    const QColor base = editor.palette().color(QPalette::Base);
    TcxStyle style;
    QFont font(QStringLiteral("Serif"));
    font.setPixelSize(21);
    style.setFont(font);
    style.setColor(clNone);
    style.setTextColor(clRed);
    // Color and text color are set on the style but not marked, so the first ApplyStyle must
    // change the font and leave the palette alone.
    style.setAssignedValues(TcxStyleValues{TcxStyleValue::svFont});
    editor.ApplyStyle(&style);
    EXPECT_EQ(editor.font().pixelSize(), 21);
    EXPECT_EQ(editor.palette().color(QPalette::Base), base);
    EXPECT_NE(editor.palette().color(QPalette::Text), QColor(Qt::red));
    // Style colors hold blue, green and red from the high byte down. 0x00FFFF is therefore full
    // green and full red, which is yellow, QColor(255, 255, 0).
    style.setColor(0x00FFFF);
    style.setAssignedValues(TcxStyleValues{TcxStyleValue::svColor, TcxStyleValue::svTextColor});
    editor.ApplyStyle(&style);
    EXPECT_EQ(editor.palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_EQ(editor.palette().color(QPalette::Text), QColor(255, 0, 0));
}

TEST(TreeEditors, MergingAMenuTwiceAddsItOnce)
{
    QMenu own;
    own.addAction(QStringLiteral("Копировать"));
    QMenu grid;
    QAction *add = grid.addAction(QStringLiteral("Добавить"));
    QAction *remove = grid.addAction(QStringLiteral("Удалить"));
    TStringCellEditor editor;
    editor.MergePopupMenu(&own);
    EXPECT_EQ(editor.PopupMenu(), &own) << "a first menu becomes the editor's";
    editor.MergePopupMenu(&grid);
    // The second merge must add nothing: one command of its own, one separator and the two merged
    // commands make four.
    editor.MergePopupMenu(&grid);
    const QList<QAction *> actions = own.actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_TRUE(actions[1]->isSeparator());
    // The merged entries are the same QAction objects and not copies, so both menus show and
    // trigger the same commands.
    EXPECT_EQ(actions[2], add);
    EXPECT_EQ(actions[3], remove);
    EXPECT_EQ(grid.actions().size(), 2) << "the commands stay in their own menu";
    // Merging the menu into itself must not double its commands.
    editor.MergePopupMenu(&own);
    EXPECT_EQ(own.actions().size(), 4);
}

class EditorNavigation : public TreeListTest
{
protected:
    // Builds three editable columns, the last with a combo box, and three nodes. Tests start from
    // the middle node, so there is a row above to move to.
    void SetUp() override
    {
        TreeListTest::SetUp();
        tree->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
        for (const char *name : {"colA", "colB"}) {
            TcxTreeListColumn *c = addColumn(QString::fromLatin1(name));
            c->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
        }
        list = addColumn(QStringLiteral("colList"));
        list->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
        list->Properties()->setColumnEditorClass(TColumnEditorClass::ceComboBox);
        for (const char *item : {"один", "два", "три"})
            list->Properties()->Items().Add(QString::fromUtf8(item));
        // Comes after the columns have been added, as the bands are laid out over them.
        tree->ApplyBands(36);
        // This option lets Tab move from cell to cell.
        tree->setOptions(tree->Options().include(TGridOption::goTabs));
        for (int i = 0; i < 3; ++i)
            tree->Add()->setValue(0, QStringLiteral("r%1").arg(i));
        tree->UpdateView();
        show();
    }
    TcxTreeListColumn *list = nullptr;
};

TEST_F(EditorNavigation, TabsMoveBetweenColumnsButNotPastTheEnds)
{
    // The second data row, so one Up still has a data row to reach and the next one would run into
    // the header.
    const int row = tree->FirstDataRow() + 1;
    tree->FocusCell(1, row);
    QWidget *editor = tree->Editor();
    ASSERT_NE(editor, nullptr);
    // The cell stays the same, so this editor can be used again for the Tab that follows. After a
    // real move the tests ask the tree for its editor afresh.
    QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(tree->Col(), 1) << "Shift+Tab in the first column stays";
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(tree->Col(), 2);
    EXPECT_TRUE(tree->EditorVisible()) << "editing goes on in the next cell";
    QTest::keyClick(tree->Editor(), Qt::Key_Tab);
    EXPECT_EQ(tree->Col(), 3);
    QTest::keyClick(tree->Editor(), Qt::Key_Tab);
    EXPECT_EQ(tree->Col(), 3) << "Tab in the last column stays";
    EXPECT_EQ(tree->Row(), row);
    tree->FocusCell(1, row);
    QTest::keyClick(tree->Editor(), Qt::Key_Up);
    EXPECT_EQ(tree->Row(), row - 1);
    QTest::keyClick(tree->Editor(), Qt::Key_Up);
    EXPECT_EQ(tree->Row(), row - 1) << "never into the header";
    QTest::keyClick(tree->Editor(), Qt::Key_Escape);
    EXPECT_FALSE(tree->EditorVisible());
}

// The editor's own key event comes first: a key it takes moves nothing, a
// key it leaves goes on to the navigation.
TEST_F(EditorNavigation, TheEditorsKeyEventComesBeforeTheNavigation)
{
    const int row = tree->FirstDataRow() + 1;
    tree->FocusCell(1, row);
    // The key handler belongs to the editors' common base and not to QWidget, so the tree's widget
    // pointer has to be cast, and a null result ends the test.
    auto *editor = dynamic_cast<TCellEditorBase *>(tree->Editor());
    ASSERT_NE(editor, nullptr);
    QStringList seen;
    // The key comes by reference, and setting it to 0 tells the editor that it has been dealt
    // with. Up is taken that way, while Tab is left unchanged and goes on to move the column.
    editor->setOnKeyDown([&](QWidget *sender, int &key, Qt::KeyboardModifiers shift) {
        seen << QStringLiteral("%1 %2 %3").arg(key).arg(int(shift)).arg(sender == tree->Editor());
        if (key == Qt::Key_Up)
            key = 0;
    });
    QTest::keyClick(tree->Editor(), Qt::Key_Up);
    EXPECT_EQ(tree->Row(), row) << "the handler took Up";
    QTest::keyClick(tree->Editor(), Qt::Key_Tab);
    EXPECT_EQ(tree->Col(), 2) << "Tab was left to the navigation";
    // The 0 stands for no modifiers, and the 1 means that the sender was the tree's current
    // editor.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("%1 0 1").arg(int(Qt::Key_Up)),
                                 QStringLiteral("%1 0 1").arg(int(Qt::Key_Tab))}));
    // The handler refers to a list that ends with this test body, while the tree lives on into the
    // tear-down, so it is taken off here.
    editor->setOnKeyDown(nullptr);
}

TEST_F(EditorNavigation, UpWithTheListOpenMovesInTheList)
{
    const int row = tree->FirstDataRow() + 1;
    // Node 1 is the node shown in this row. ItemIndex() addresses the value within the node, and
    // GridCol() below addresses the column in the grid.
    tree->Root()->getItem(1)->setValue(list->ItemIndex(), QStringLiteral("три"));
    tree->FocusCell(list->GridCol(), row);
    auto *editor = qobject_cast<TListCellEditor *>(tree->Editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->currentText(), QStringLiteral("три"));
    // Index 2 is the last of the three items, so Up inside the open list has a place to go and
    // must end at 1.
    editor->setCurrentIndex(2);
    editor->showPopup();
    ASSERT_TRUE(editor->ListOpen());
    QTest::keyClick(editor, Qt::Key_Up);
    EXPECT_EQ(tree->Row(), row);
    EXPECT_EQ(editor->currentIndex(), 1);
    // Closing the list hands Up back to the navigation, so the same key now changes the row
    // instead of the item.
    editor->hidePopup();
    QTest::keyClick(editor, Qt::Key_Up);
    EXPECT_EQ(tree->Row(), row - 1) << "with the list closed Up moves the row";
}

} // namespace
