/*
 * Exercises a combo box whose drop-down holds checkable items: opening and closing the list,
 * searching by typing, toggling by click, and the keys and texts of the items. The fixture shows a
 * window with five items and switches the reopen guard off, so a test can close the list and open
 * it again at once. Typing builds a search text that steers the current row of the list; a click
 * or a Backspace ends the search. Once the list is open, keys are sent to the list and no longer
 * to the box.
 */
#include "cxCheckComboBox.h"

#include "ControlsTestSupport.h"
#include "Exception.h"

#include <QAbstractItemView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

class CheckComboTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(300, 200);
        combo = new TcxCheckComboBox(&window);
        combo->setGeometry(10, 10, 200, 24);
        // A large guard keeps the list shut for a while after a close. At 0, cases that follow
        // each other directly can each open it.
        combo->SetReopenGuard(0);
        // The keys run from 100, so the item at index 2 has key 102.
        qint64 key = 100;
        for (const char *text : {"Аудитория 101", "Аудитория 102", "Актовый зал", "Библиотека", "Спортзал"})
            combo->AddItem(QString::fromUtf8(text), key++);
        xp::testing::showAndWait(&window);
        combo->setFocus();
    }
    // Closing here can still raise OnCloseUp, so a test whose handlers capture its locals removes
    // them before it ends.
    void TearDown() override { combo->hidePopup(); }

    // The row the list is on, which may differ from SearchIndex: after a failed search that is -1
    // while the row stays.
    int listCurrent() const { return combo->DropDownList()->currentIndex().row(); }

    QWidget window;
    TcxCheckComboBox *combo = nullptr;
};

TEST_F(CheckComboTest, KeysThatOpenTheList)
{
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    };
    const Case cases[] = {{Qt::Key_Down, Qt::NoModifier, true},  {Qt::Key_Up, Qt::NoModifier, true},
                          {Qt::Key_F2, Qt::NoModifier, true},    {Qt::Key_Delete, Qt::NoModifier, true},
                          {Qt::Key_Down, Qt::ShiftModifier, true}, {Qt::Key_Return, Qt::NoModifier, false},
                          {Qt::Key_Enter, Qt::NoModifier, false}};
    for (const Case &c : cases) {
        // Starts each case from a closed list; otherwise Return would find the list left open by
        // the case before.
        combo->hidePopup();
        QTest::keyClick(combo, c.key, c.modifiers);
        EXPECT_EQ(combo->DroppedDown(), c.opens) << QKeySequence(c.key | c.modifiers).toString().toStdString();
    }
}

TEST_F(CheckComboTest, NoItemsOrJustClosedOpensNothing)
{
    // The guard counts from a close, so the first drop-down still works. After hidePopup the Down
    // key is held off.
    combo->SetReopenGuard(100000);
    combo->DropDown();
    ASSERT_TRUE(combo->DroppedDown());
    combo->hidePopup();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_FALSE(combo->DroppedDown()) << "closed a moment ago";

    TcxCheckComboBox empty(&window);
    empty.SetReopenGuard(0);
    empty.show();
    QTest::keyClick(&empty, Qt::Key_Down);
    EXPECT_FALSE(empty.DroppedDown());
}

// Case does not matter. "а" finds item 0 and "ак" item 2. "акБ" matches nothing, so the search
// starts over with "Б" and finds item 3. "Бы" fails as well, and so does "ы" alone: the index
// becomes -1 and the list stays on row 3.
TEST_F(CheckComboTest, TypingSearchesAndRestartsWhenNothingMatches)
{
    xp::testing::typeText(combo, QStringLiteral("а"));
    ASSERT_TRUE(combo->DroppedDown()) << "typing opens the list";
    EXPECT_EQ(combo->SearchText(), QStringLiteral("а"));
    EXPECT_EQ(listCurrent(), 0);
    QAbstractItemView *list = combo->DropDownList();
    xp::testing::typeText(list, QStringLiteral("к"));
    EXPECT_EQ(combo->SearchText(), QStringLiteral("ак"));
    EXPECT_EQ(combo->SearchIndex(), 2);
    EXPECT_EQ(listCurrent(), 2);
    xp::testing::typeText(list, QStringLiteral("Б"));
    EXPECT_EQ(combo->SearchText(), QStringLiteral("Б")) << "restarted with the typed character";
    EXPECT_EQ(listCurrent(), 3);
    xp::testing::typeText(list, QStringLiteral("ы"));
    EXPECT_EQ(combo->SearchText(), QStringLiteral("ы"));
    EXPECT_EQ(combo->SearchIndex(), -1);
    EXPECT_EQ(listCurrent(), 3) << "no match leaves the list where it was";
}

// "Ауд" fits items 0 and 1, and the first one wins.
TEST_F(CheckComboTest, ThreeLettersMoveToTheFirstItemStartingWithThem)
{
    xp::testing::typeText(combo, QStringLiteral("А"));
    QAbstractItemView *list = combo->DropDownList();
    xp::testing::typeText(list, QStringLiteral("у"));
    xp::testing::typeText(list, QStringLiteral("д"));
    EXPECT_EQ(combo->SearchIndex(), 0);
    EXPECT_EQ(listCurrent(), 0);
    // While a search match is active, a row set by code is undone: 4 goes back to 0.
    combo->DropDownList()->setCurrentIndex(combo->model()->index(4, 0));
    EXPECT_EQ(listCurrent(), 0) << "a change not made by the user returns to the search match";
}

// "с" leads to item 4. Backspace empties the one-letter search, so nothing pulls the list back any
// more and Up moves it from 4 to 3.
TEST_F(CheckComboTest, BackspaceAfterOneCharacterGoesToTheList)
{
    xp::testing::typeText(combo, QStringLiteral("с"));
    ASSERT_EQ(combo->SearchIndex(), 4);
    QAbstractItemView *list = combo->DropDownList();
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_TRUE(combo->SearchText().isEmpty());
    EXPECT_EQ(combo->SearchIndex(), -1);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(listCurrent(), 3) << "the user moves freely again";
}

TEST_F(CheckComboTest, ClickTogglesAndKeepsTheListOpen)
{
    QList<int> changed;
    int changes = 0;
    int closed = 0;
    combo->setOnItemChange([&](QObject *, int index) { changed << index; });
    combo->setOnChange([&](QObject *) { ++changes; });
    combo->setOnCloseUp([&](QObject *) { ++closed; });
    combo->DropDown();
    QAbstractItemView *list = combo->DropDownList();
    // Leaves a search pending on item 3, so the checks below can show that clicking clears it.
    xp::testing::typeText(list, QStringLiteral("б"));
    ASSERT_EQ(combo->SearchIndex(), 3);
    auto click = [&](int row) {
        // The viewport is the widget that receives mouse events in an item view, and visualRect is
        // in its coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(combo->model()->index(row, 0)).center());
    };
    click(1);
    click(3);
    EXPECT_TRUE(combo->DroppedDown());
    EXPECT_TRUE(combo->SearchText().isEmpty());
    EXPECT_EQ(combo->SearchIndex(), -1);
    EXPECT_TRUE(combo->Checked(1));
    EXPECT_TRUE(combo->Checked(3));
    EXPECT_FALSE(combo->Checked(0));
    // Each click reports its row once and raises OnChange once. The checked texts are then joined
    // with ", ".
    EXPECT_EQ(changed, (QList<int>{1, 3}));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(combo->CheckedText(), QStringLiteral("Аудитория 102, Библиотека"));
    click(1);
    EXPECT_FALSE(combo->Checked(1));
    combo->hidePopup();
    EXPECT_EQ(closed, 1);
    // The handlers capture locals of this test, while TearDown calls hidePopup after they are
    // gone.
    combo->setOnItemChange(nullptr);
    combo->setOnChange(nullptr);
    combo->setOnCloseUp(nullptr);
}

TEST_F(CheckComboTest, OnlyTheCloseOfAnOpenListIsACloseUp)
{
    int closed = 0;
    combo->setOnCloseUp([&](QObject *) { ++closed; });
    const auto hideBox = [&] {
        combo->hide();
        combo->show();
    };
    // A hide with no list open does not hold off the next drop-down.
    combo->SetReopenGuard(100000);
    hideBox();
    combo->DropDown();
    EXPECT_TRUE(combo->DroppedDown());
    combo->hidePopup();
    // That close has just armed the large guard; back at 0, the cases below can open the list
    // again.
    combo->SetReopenGuard(0);
    // Disables and enables again, so the next case finds a usable box.
    const auto disableBox = [&] {
        combo->setEnabled(false);
        combo->setEnabled(true);
    };
    struct Case
    {
        const char *what;
        bool open;
        std::function<void()> close;
        int closeUps;
    };
    const Case cases[] = {
        {"the box hidden, no list open", false, hideBox, 0},
        {"the box disabled, no list open", false, disableBox, 0},
        {"hidePopup, no list open", false, [&] { combo->hidePopup(); }, 0},
        {"hidePopup of the open list", true, [&] { combo->hidePopup(); }, 1},
        {"Escape in the open list", true, [&] { QTest::keyClick(combo->DropDownList(), Qt::Key_Escape); }, 1},
        {"the box hidden with its list open", true, hideBox, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The count is already above zero from the close before the table, so it starts afresh per
        // case.
        closed = 0;
        if (c.open) {
            combo->DropDown();
            ASSERT_TRUE(combo->DroppedDown());
        }
        c.close();
        EXPECT_FALSE(combo->DroppedDown());
        EXPECT_EQ(closed, c.closeUps);
    }
    combo->setOnCloseUp(nullptr);
}

// Index -1 means no item and gives 0 without reading the list, so it also works after Clear. Index
// 5 is one past the last of the five items and throws.
TEST_F(CheckComboTest, ItemKeys)
{
    EXPECT_EQ(combo->GetItemKey(-1), 0);
    EXPECT_EQ(combo->GetItemKey(2), 102);
    combo->SetItemKey(2, 536870912);
    EXPECT_EQ(combo->GetItemKey(2), 536870912);
    EXPECT_THROW(combo->GetItemKey(5), EStringListError);
    combo->Clear();
    EXPECT_EQ(combo->GetItemKey(-1), 0) << "the list is not read";
}

// A wording set by the form comes before the checked items, and these come before the empty text.
// Setting a null string drops the wording and brings the item texts back.
TEST_F(CheckComboTest, ShownTextTheEmptyTextAndAFormsOwnWording)
{
    combo->SetEmptyText(QStringLiteral("Все"));
    EXPECT_EQ(combo->DisplayText(), QStringLiteral("Все"));
    combo->SetChecked(0, true);
    combo->SetChecked(3, true);
    EXPECT_EQ(combo->DisplayText(), QStringLiteral("Аудитория 101, Библиотека"));
    combo->SetDisplayText(QStringLiteral("101; Библиотека"));
    EXPECT_EQ(combo->DisplayText(), QStringLiteral("101; Библиотека"));
    combo->SetDisplayText(QString());
    EXPECT_EQ(combo->DisplayText(), QStringLiteral("Аудитория 101, Библиотека"));
}

} // namespace
