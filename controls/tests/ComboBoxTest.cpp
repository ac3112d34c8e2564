/*
 * Exercises TcxComboBox: its change events, validation, search by typing, clear key, wheel, hint
 * and read-only mode. The fixture creates the combo box between beginLoading and finishLoading,
 * fills five items afterwards and gives it the focus, so a fixture test starts with nothing
 * chosen. A test calls record() to have the handlers append their names to the shared list fired,
 * clears that list before the step of interest and then compares the names in order. Error
 * messages go to the recorder in scope instead of a real dialog.
 */
#include "cxComboBox.h"
#include "xpComponent.h"

#include "ControlsTestSupport.h"
#include "Exception.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

class ComboBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(400, 120);
        // The style is set while loading, so that finishLoading converts it: csDropDownList
        // becomes csDropDown with a read-only edit.
        xp::beginLoading(&window);
        combo = new TcxComboBox(&window);
        combo->setObjectName(QStringLiteral("cbDivision"));
        combo->setGeometry(10, 10, 200, 24);
        combo->setStyle(TComboBoxStyle::csDropDownList);
        xp::finishLoading(&window);
        // The items get 10 to 14 as their objects: count() is read before the item is added, so
        // row 0 gets 0 + 10.
        for (const char *text : {"Бухгалтерия", "Бюджет", "Администрация", "Архив", "Рота связи"})
            combo->Properties()->Items().AddObject(QString::fromUtf8(text), combo->count() + 10);
        xp::testing::showAndWait(&window);
        combo->setFocus();
    }

    // Logs the change events of the control and of its Properties under different names, so that
    // their order can be compared. Call it after the fixture has filled the items, and clear fired
    // after any preparing step.
    void record()
    {
        combo->setOnChange([this](QObject *s) { log(s, "OnChange"); });
        combo->setOnSelect([this](QObject *s) { log(s, "OnSelect"); });
        combo->Properties()->setOnEditValueChanged([this](QObject *s) { log(s, "Properties.OnEditValueChanged"); });
        combo->Properties()->setOnChange([this](QObject *s) { log(s, "Properties.OnChange"); });
    }
    void log(QObject *sender, const char *what)
    {
        EXPECT_EQ(sender, combo);
        fired << QString::fromLatin1(what);
    }
    void fixedList() { combo->Properties()->setDropDownListStyle(TcxEditDropDownListStyle::lsFixedList); }

    // Members are destroyed in reverse order: the window goes first and takes combo, its child,
    // along, while the recorder and the list the handlers write to still exist.
    QStringList fired;
    xp::testing::ControlDialogsScope scope;
    QWidget window;
    TcxComboBox *combo = nullptr;
};

TEST_F(ComboBoxTest, LoadingTurnsADropDownListIntoAReadOnlyEdit)
{
    EXPECT_EQ(combo->Style(), TComboBoxStyle::csDropDown);
    ASSERT_NE(combo->lineEdit(), nullptr);
    EXPECT_TRUE(combo->lineEdit()->isReadOnly());
    EXPECT_EQ(combo->LastIndex(), -1);
    EXPECT_EQ(combo->ItemIndex(), -1) << "filling chooses nothing";
    EXPECT_EQ(combo->Text(), QString());
}

TEST_F(ComboBoxTest, UserChoiceFiresTheChangeEventsInOrder)
{
    record();
    // The first Down goes from no choice, -1, to row 0. OnSelect comes last and belongs to the
    // user's choice: ItemIndexFromCode expects the same three names without it.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(combo->LastIndex(), 0);
    EXPECT_EQ(fired, (QStringList{"OnChange", "Properties.OnEditValueChanged", "Properties.OnChange", "OnSelect"}));
    EXPECT_EQ(combo->GetSelectedObject(), QVariant(10));
}

// The close-up tells the row the user took: a click on it, Enter on it, or
// Escape, which keeps the row shown before.
TEST_F(ComboBoxTest, TheCloseUpReadsTheRowTheUserTook)
{
    struct Case
    {
        const char *way;
        int key; // 0: the row clicked
        int kept;
    };
    const Case cases[] = {{"click", 0, 3}, {"Enter", Qt::Key_Return, 3}, {"Escape", Qt::Key_Escape, 1}};
    for (const Case &c : cases) {
        combo->SetItemIndex(1);
        QStringList closeUps;
        combo->setOnCloseUp([&](QObject *) { closeUps << combo->Text(); });
        QTest::keyClick(combo, Qt::Key_F4);
        QAbstractItemView *list = combo->view();
        ASSERT_TRUE(list->isVisible()) << c.way;
        // Two Downs move the row in the popup from 1 to 3. A click or Enter takes row 3, Escape
        // falls back to 1, and the single OnCloseUp call must already read the final text.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->currentIndex().row(), 3) << c.way;
        if (c.key == 0)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->currentIndex()).center());
        else
            QTest::keyClick(list, Qt::Key(c.key));
        EXPECT_FALSE(list->isVisible()) << c.way;
        EXPECT_EQ(combo->ItemIndex(), c.kept) << c.way;
        EXPECT_EQ(closeUps, QStringList{combo->itemText(c.kept)}) << c.way;
    }
    // The handler refers to closeUps, which ends with each pass of the loop, so it is removed
    // before the popup can close again.
    combo->setOnCloseUp({});
}

TEST_F(ComboBoxTest, LockedEventsFireNothingAndLeaveLastIndex)
{
    record();
    combo->SetItemIndex(1);
    fired.clear();
    combo->SetEventsLocked(true, false);
    // Under the lock the key still moves the row to 2, but LastIndex stays at 1 and no handler
    // runs.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->LastIndex(), 1);
    EXPECT_TRUE(fired.isEmpty()) << fired.join(',').toStdString();

    // The second argument decides what unlocking does: true raises the two property events for the
    // change made under the lock, false raises nothing. The control's own OnChange is not made up
    // for in either case.
    combo->SetEventsLocked(false, true);
    EXPECT_EQ(fired, (QStringList{"Properties.OnEditValueChanged", "Properties.OnChange"}));
    fired.clear();
    combo->SetEventsLocked(true, false);
    combo->SetEventsLocked(false, false);
    EXPECT_TRUE(fired.isEmpty());
}

TEST_F(ComboBoxTest, ItemIndexFromCode)
{
    record();
    combo->SetItemIndex(2);
    EXPECT_EQ(fired, (QStringList{"OnChange", "Properties.OnEditValueChanged", "Properties.OnChange"}));
    EXPECT_EQ(combo->LastIndex(), 2);
    EXPECT_EQ(combo->Text(), QStringLiteral("Администрация"));

    fired.clear();
    combo->SetItemIndex(2);
    EXPECT_TRUE(fired.isEmpty()) << "the current value fires nothing";
    combo->SetItemIndex(17);
    EXPECT_EQ(combo->ItemIndex(), 2) << "outside the list: nothing changes";
    EXPECT_TRUE(fired.isEmpty());

    // Without property events a change from code fires nothing at all.
    combo->Properties()->setOnChange(nullptr);
    combo->Properties()->setOnEditValueChanged(nullptr);
    // The control's OnChange handler is still set here. For a change from code it runs only along
    // with a property handler, yet LastIndex follows the new item regardless.
    combo->SetItemIndex(3);
    EXPECT_TRUE(fired.isEmpty());
    EXPECT_EQ(combo->LastIndex(), 3);
}

TEST_F(ComboBoxTest, ValidationRefusalKeepsTheOldItemAndShowsTheText)
{
    record();
    combo->SetItemIndex(1);
    fired.clear();
    // -2 is not a possible index, unlike -1 for no choice, so a handler that never ran would show.
    int proposedSeen = -2;
    // The handler notes the index at the moment it is asked. After a key it sees the proposal, 2,
    // and the refusal puts 1 back; a change from code is asked about before it is shown, so there
    // it still sees 1.
    combo->Properties()->setOnValidate([&](QObject *, QVariant &, QString &errorText, bool &error) {
        proposedSeen = combo->ItemIndex();
        errorText = QStringLiteral("Выбор недопустим");
        error = true;
    });

    // A refusal with a text brings up one error dialog, and its answer is queued beforehand.
    scope.dialogs.addAnswer(false);
    QTest::keyClick(combo, Qt::Key_Down); // the user's choice
    EXPECT_EQ(proposedSeen, 2) << "the control already shows the proposal";
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->LastIndex(), 1);
    EXPECT_FALSE(combo->EventsLocked());
    EXPECT_TRUE(fired.isEmpty()) << fired.join(',').toStdString();

    scope.dialogs.addAnswer(false);
    combo->SetItemIndex(4); // from code
    EXPECT_EQ(proposedSeen, 1) << "not yet shown";
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_TRUE(fired.isEmpty());

    ASSERT_EQ(scope.dialogs.calls().size(), 2);
    for (const auto &call : scope.dialogs.calls()) {
        EXPECT_EQ(call.operation, QStringLiteral("ShowError"));
        EXPECT_EQ(call.texts, QStringList{QStringLiteral("Выбор недопустим")});
    }

    combo->Properties()->setOnValidate([](QObject *, QVariant &, QString &, bool &error) { error = true; });
    combo->SetItemIndex(3);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(scope.dialogs.calls().size(), 2) << "an empty text shows nothing";
}

TEST_F(ComboBoxTest, FixedListSearchChoosesByPrefixInEitherCase)
{
    fixedList();
    record();
    struct Case
    {
        const char *typed;
        int chosen;
    };
    // Two prefixes have to pass over an earlier item: "бю" skips "Бухгалтерия" and finds item 1,
    // "аР" skips "Администрация" and finds item 3. The mixed capitals show that case does not
    // matter.
    const Case cases[] = {{"бю", 1}, {"БЮ", 1}, {"аР", 3}, {"р", 4}};
    for (const Case &c : cases) {
        // Drops the choice and the search of the case before; otherwise the new letters would be
        // added to the old search text.
        combo->SetItemIndex(-1);
        QTest::keyClick(combo, Qt::Key_Escape);
        fired.clear();
        xp::testing::typeText(combo, QString::fromUtf8(c.typed));
        EXPECT_EQ(combo->ItemIndex(), c.chosen) << c.typed;
        EXPECT_EQ(combo->SearchText(), QString::fromUtf8(c.typed));
        EXPECT_FALSE(fired.isEmpty());
        // The caret stands behind the typed part, the rest is selected.
        const QString text = combo->Text();
        // For "бю" this leaves "джет" selected.
        EXPECT_EQ(combo->lineEdit()->selectedText(), text.mid(QString::fromUtf8(c.typed).size())) << c.typed;
    }
    EXPECT_EQ(combo->lineEdit()->text(), QStringLiteral("Рота связи")) << "typed characters are not inserted";
}

TEST_F(ComboBoxTest, SearchKeepsAnUnmatchedCharacterUntilTheTimeRunsOut)
{
    fixedList();
    EXPECT_EQ(combo->SearchInterval(), 2000);
    // Keys typed on a busy machine must not outlast the search: an hour.
    combo->SetSearchInterval(3600 * 1000);
    xp::testing::typeText(combo, QStringLiteral("бю"));
    ASSERT_EQ(combo->ItemIndex(), 1);
    // No item starts with "бюа", so item 1 stays chosen, but the letter remains part of the search
    // text.
    xp::testing::typeText(combo, QStringLiteral("а"));
    EXPECT_EQ(combo->ItemIndex(), 1) << "nothing found: nothing chosen";
    EXPECT_EQ(combo->SearchText(), QStringLiteral("бюа"));
    // Now the time runs out at once; the wait is only against a hang.
    combo->SetSearchInterval(1);
    EXPECT_TRUE(QTest::qWaitFor([this] { return combo->SearchText().isEmpty(); }, 60000));
    xp::testing::typeText(combo, QStringLiteral("ар"));
    EXPECT_EQ(combo->ItemIndex(), 3) << "a new search";
}

TEST_F(ComboBoxTest, BackspaceAndEscapeInTheSearch)
{
    fixedList();
    xp::testing::typeText(combo, QStringLiteral("ад"));
    ASSERT_EQ(combo->ItemIndex(), 2);
    // Backspace shortens the search text, not the item's text: "ад" becomes "а", item 2 still
    // fits, and the selection grows by the letter given back.
    QTest::keyClick(combo, Qt::Key_Backspace);
    EXPECT_EQ(combo->SearchText(), QStringLiteral("а"));
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->lineEdit()->selectedText(), QStringLiteral("дминистрация"));

    // Escape ends the search but keeps the item. Its whole text is selected with the caret at 0,
    // that is, from the end backwards.
    QTest::keyClick(combo, Qt::Key_Escape);
    EXPECT_TRUE(combo->SearchText().isEmpty());
    EXPECT_EQ(combo->lineEdit()->selectedText(), QStringLiteral("Администрация"));
    EXPECT_EQ(combo->lineEdit()->cursorPosition(), 0);

    // A search text the chosen item does not start with is dropped.
    xp::testing::typeText(combo, QStringLiteral("аб"));
    ASSERT_EQ(combo->SearchText(), QStringLiteral("аб"));
    // The "а" has found item 2 and the "б" nothing, yet both letters are kept. "Бюджет", now
    // chosen from code, does not start with "аб", so Backspace drops the search instead of
    // shortening it to "а".
    combo->SetItemIndex(1);
    QTest::keyClick(combo, Qt::Key_Backspace);
    EXPECT_TRUE(combo->SearchText().isEmpty());
    EXPECT_EQ(combo->lineEdit()->selectedText(), QStringLiteral("Бюджет"));

    combo->SetItemIndex(-1);
    // With no item starting with "ё" there is a search text of one letter and no choice; Backspace
    // has to get back to an empty search from there.
    xp::testing::typeText(combo, QStringLiteral("ё"));
    QTest::keyClick(combo, Qt::Key_Backspace);
    EXPECT_TRUE(combo->SearchText().isEmpty());
    EXPECT_TRUE(combo->lineEdit()->text().isEmpty());
}

TEST_F(ComboBoxTest, WithoutFixedListTypingIsNoSearch)
{
    // The list style is not fixed here and the edit is read-only, so the letters neither search
    // nor appear.
    xp::testing::typeText(combo, QStringLiteral("бю"));
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_TRUE(combo->SearchText().isEmpty());

    // An editable list takes typed text without making it an item.
    TcxComboBox editable(&window);
    editable.Properties()->Items().Add(QStringLiteral("Штаб"));
    editable.show();
    xp::testing::typeText(&editable, QStringLiteral("Склад"));
    EXPECT_EQ(editable.Text(), QStringLiteral("Склад"));
    QTest::keyClick(&editable, Qt::Key_Return);
    EXPECT_EQ(editable.count(), 1);
}

TEST_F(ComboBoxTest, ClearKeyEmptiesTheChoice)
{
    fixedList();
    combo->Properties()->setClearKey(46); // Del
    record();
    xp::testing::typeText(combo, QStringLiteral("ар"));
    ASSERT_EQ(combo->ItemIndex(), 3);
    fired.clear();
    // One key press raises the three events of a change from code and then Properties.OnChange and
    // OnChange once more, without OnSelect. Handlers must therefore cope with being called twice.
    QTest::keyClick(combo, Qt::Key_Delete);
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_TRUE(combo->SearchText().isEmpty());
    EXPECT_TRUE(combo->lineEdit()->text().isEmpty());
    EXPECT_EQ(fired, (QStringList{"OnChange", "Properties.OnEditValueChanged", "Properties.OnChange",
                                  "Properties.OnChange", "OnChange"}));

    fired.clear();
    QTest::keyClick(combo, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(fired, QStringList()) << "another shortcut";
}

TEST_F(ComboBoxTest, ClearKeyGoesThroughValidation)
{
    combo->Properties()->setClearKey(46);
    combo->SetItemIndex(2);
    // An error without a text refuses silently, so no dialog answer has to be queued.
    combo->Properties()->setOnValidate([](QObject *, QVariant &, QString &, bool &error) { error = true; });
    QTest::keyClick(combo, Qt::Key_Delete);
    EXPECT_EQ(combo->ItemIndex(), 2);
}

TEST_F(ComboBoxTest, WheelIsIgnoredUnlessEnabled)
{
    combo->SetItemIndex(1);
    // An angle delta of -120 is one notch downwards, which moves the index by one, from 1 to 2.
    // sendEvent delivers it before returning, so the index can be read at once.
    auto wheel = [this] {
        QWheelEvent event(QPointF(20, 10), combo->mapToGlobal(QPointF(20, 10)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &event);
    };
    wheel();
    EXPECT_EQ(combo->ItemIndex(), 1);
    combo->setMouseWheelEnabled(true);
    wheel();
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->LastIndex(), 2) << "a user's choice";
}

TEST_F(ComboBoxTest, HintOnlyForATextWiderThanTheRoom)
{
    const QString text = combo->Properties()->Items().Strings(4);
    const int advance = combo->fontMetrics().horizontalAdvance(text);
    const int scroll = combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, combo);
    combo->SetItemIndex(4);

    // The room for the text is the width less the scroll bar extent and 4 pixels. With an advance
    // of 60 and an extent of 16, for example, a width of 80 just fits and gives no hint, while 79
    // gives one.
    combo->resize(advance + scroll + 4, combo->height());
    EXPECT_FALSE(combo->ShowHint());
    EXPECT_TRUE(combo->toolTip().isEmpty());

    combo->resize(advance + scroll + 3, combo->height());
    EXPECT_TRUE(combo->ShowHint());
    EXPECT_EQ(combo->Hint(), text);
    EXPECT_EQ(combo->toolTip(), text);

    // Without a choice there is no text to cut off, so the hint goes although the control is still
    // too narrow.
    combo->SetItemIndex(-1);
    EXPECT_FALSE(combo->ShowHint());
    EXPECT_TRUE(combo->Hint().isEmpty());
}

TEST_F(ComboBoxTest, PropertiesCannotBeAssigned)
{
    TcxComboBoxProperties other(nullptr);
    try {
        combo->setProperties(other);
        // Reached only when the assignment does not throw.
        ADD_FAILURE() << "no error";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot assign a TcxComboBoxProperties to a TcxComboBoxProperties."));
    }
    TTestProp test;
    test.setTest(3);
    combo->setTestProp(test);
    EXPECT_EQ(combo->TestProp()->Test(), 3);
    EXPECT_TRUE(combo->ShowHintOnList());
    EXPECT_FALSE(combo->MouseWheelEnabled());
}

TEST_F(ComboBoxTest, SelectTextFiresTheChangeAgain)
{
    record();
    // The text is found regardless of case, so "архив" chooses "Архив". The single call fires the
    // three change events twice, and a text not in the list clears the choice.
    combo->SelectText(QStringLiteral("архив"));
    EXPECT_EQ(combo->ItemIndex(), 3);
    EXPECT_EQ(fired, (QStringList{"OnChange", "Properties.OnEditValueChanged", "Properties.OnChange", "OnChange",
                                  "Properties.OnEditValueChanged", "Properties.OnChange"}));
    fired.clear();
    combo->SelectText(QStringLiteral("нет такого"));
    EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST_F(ComboBoxTest, ComboItemsInterface)
{
    IcxComboItems *items = combo;
    items->SetComboItemIndex(2);
    EXPECT_EQ(items->ComboItemIndex(), 2);
    items->SetComboItemIndex(-1);
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_TRUE(combo->lineEdit()->text().isEmpty());
    // The addresses are compared: the interface must give out the very list held by Properties,
    // not a copy.
    EXPECT_EQ(&items->ComboItems(), &combo->Properties()->Items());
    EXPECT_TRUE(items->ComboVisible());
}

TEST_F(ComboBoxTest, ReadOnlyModeWrapsTheItems)
{
    combo->Properties()->Items().Add(QStringLiteral("Очень длинное название подразделения, которое не помещается в одну строку"));
    const int height = combo->height();
    combo->SetReadOnly(true);
    EXPECT_EQ(combo->Style(), TComboBoxStyle::csOwnerDrawVariable);
    EXPECT_EQ(combo->height(), height);
    int one = 0, many = 0;
    // MeasureListItem hands the height back through its second argument. A short item takes the
    // font height plus 4, while the long one has to wrap and come out taller than two lines of
    // text.
    combo->MeasureListItem(0, one);
    combo->MeasureListItem(combo->count() - 1, many);
    EXPECT_EQ(one, combo->fontMetrics().height() + 4);
    EXPECT_GT(many, 2 * combo->fontMetrics().height());
    combo->SetReadOnly(false);
    EXPECT_EQ(combo->Style(), TComboBoxStyle::csDropDown);
}

TEST(ComboBoxLoading, ReadOnlySetWhileLoadingTakesEffectAtTheEnd)
{
    // A form of its own is needed, because the fixture has already finished loading when a test
    // body starts.
    QWidget form;
    xp::beginLoading(&form);
    auto *combo = new TcxComboBox(&form);
    // While loading the request is only remembered; finishLoading then switches the style and the
    // item height. Leaving the read-only mode returns to csDropDown.
    combo->SetReadOnly(true);
    EXPECT_EQ(combo->Style(), TComboBoxStyle::csDropDown) << "nothing more while loading";
    xp::finishLoading(&form);
    EXPECT_EQ(combo->Style(), TComboBoxStyle::csOwnerDrawVariable);
    EXPECT_EQ(combo->ItemHeight(), 2 * combo->fontMetrics().height());
    combo->SetReadOnly(false);
    EXPECT_EQ(combo->Style(), TComboBoxStyle::csDropDown) << "the style before the read-only mode";
}

} // namespace
