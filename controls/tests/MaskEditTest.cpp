/*
 * Drives masked edits with synthetic keystrokes and checks three things they keep apart: the text
 * shown, the text stored and whether the mask accepts what is shown. The first tests type into a
 * TMaskEdit with no window around it. The MaskEditTest fixture shows a real window with a second
 * edit, because an incomplete text is checked when the focus leaves. Its tests set a mask, place
 * the cursor, type, prepare for a box or report where one is expected, and then call leave(). The
 * outcome depends on the edit: a question, an event, or for the bound edit an error report and a
 * refused Post.
 */
#include "cxDBMaskEdit.h"
#include "cxMaskEdit.h"

#include "ControlsTestSupport.h"
#include "DBTestSupport.h"
#include "TestLog.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The masks of the record forms: what the user sees, types and stores.
TEST(EditMask, TheFormsMasksBehaveAsTheLibrarysMasks)
{
    struct Case
    {
        // Semicolons split the mask into the picture, a flag that keeps literals in the stored
        // text (1) or leaves them out (0), and the blank character.
        QString mask;
        QString blank;
        QString typed;
        QString shown;
        // With literals kept, unfilled places are stored as spaces and not as the blank character:
        // 93 under !90:00;1;_ shows as 93:__ but is stored as 93, a colon and two spaces.
        QString stored;
        // A 0 in the picture must be filled and a 9 may stay blank. So 916 is complete under !+7
        // (999) 999-99-99;1 with seven places open, while 12345 under twelve zeros is not.
        bool complete;
    };
    const Case cases[] = {
        // insurance number: literals not stored
        {QStringLiteral("000-000-000 00;0;_"), QStringLiteral("___-___-___ __"), QStringLiteral("12345678901"),
         QStringLiteral("123-456-789 01"), QStringLiteral("12345678901"), true},
        {QStringLiteral("000-000-000 00;0;_"), QStringLiteral("___-___-___ __"), QStringLiteral("1234"),
         QStringLiteral("123-4__-___ __"), QStringLiteral("1234"), false},
        // taxpayer number
        {QStringLiteral("000000000000;0;_"), QStringLiteral("____________"), QStringLiteral("123456789012"),
         QStringLiteral("123456789012"), QStringLiteral("123456789012"), true},
        {QStringLiteral("000000000000;0;_"), QStringLiteral("____________"), QStringLiteral("12345"),
         QStringLiteral("12345_______"), QStringLiteral("12345"), false},
        // time of arrival: the first digit may stay blank
        {QStringLiteral("!90:00;1;_"), QStringLiteral("__:__"), QStringLiteral("0930"), QStringLiteral("09:30"),
         QStringLiteral("09:30"), true},
        {QStringLiteral("!90:00;1;_"), QStringLiteral("__:__"), QStringLiteral("93"), QStringLiteral("93:__"),
         QStringLiteral("93:  "), false},
        // telephone with an escaped bracket
        {QStringLiteral("!+7 \\(999\\) 000-00-00;1;_"), QStringLiteral("+7 (___) ___-__-__"),
         QStringLiteral("9161234567"), QStringLiteral("+7 (916) 123-45-67"), QStringLiteral("+7 (916) 123-45-67"), true},
        {QStringLiteral("!+7 \\(999\\) 000-00-00;1;_"), QStringLiteral("+7 (___) ___-__-__"), QStringLiteral("91612"),
         QStringLiteral("+7 (916) 12_-__-__"), QStringLiteral("+7 (916) 12 -  -  "), false},
        // document series: a blank for blank, every digit optional
        {QStringLiteral("!9999;1; "), QStringLiteral("    "), QStringLiteral("12"), QStringLiteral("12  "),
         QStringLiteral("12  "), true},
        // telephones of the bound edits: "_" when no blank is given
        {QStringLiteral("!8 (999) 999-99-99;1"), QStringLiteral("8 (___) ___-__-__"), QStringLiteral("9161234567"),
         QStringLiteral("8 (916) 123-45-67"), QStringLiteral("8 (916) 123-45-67"), true},
        {QStringLiteral("!+7 (999) 999-99-99;1"), QStringLiteral("+7 (___) ___-__-__"), QStringLiteral("916"),
         QStringLiteral("+7 (916) ___-__-__"), QStringLiteral("+7 (916)    -  -  "), true},
        {QStringLiteral("0 (000) 000-00-00;1"), QStringLiteral("_ (___) ___-__-__"), QStringLiteral("89161234567"),
         QStringLiteral("8 (916) 123-45-67"), QStringLiteral("8 (916) 123-45-67"), true},
    };
    for (const Case &c : cases) {
        // Rows can share a mask, so the trace adds the typed text to tell which one failed.
        SCOPED_TRACE((c.mask + QStringLiteral(" typed ") + c.typed).toStdString());
        TMaskEdit edit;
        edit.SetEditMask(c.mask);
        EXPECT_EQ(edit.EditText(), c.blank);
        edit.setFocus();
        // Typing fills places from the cursor on and steps over literals, so the cases type bare
        // digits: 12345678901 comes out as 123-456-789 01.
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, c.typed);
        EXPECT_EQ(edit.EditText(), c.shown);
        EXPECT_EQ(edit.Text(), c.stored);
        // The mask judges the shown text, blank characters included, so EditText() goes in here
        // and not Text().
        EXPECT_EQ(edit.Mask().accepts(edit.EditText()), c.complete);
        // The stored value shows the same again.
        TMaskEdit again;
        // The mask is in place before the text, so SetText can lay the stored form out over it:
        // 1234 comes back as 123-4__-___ __ with the dashes put in again.
        again.SetEditMask(c.mask);
        again.SetText(c.stored);
        EXPECT_EQ(again.EditText(), c.shown);
    }
}

TEST(EditMask, UnreadableMasksAndTextsRaise)
{
    TMaskEdit edit;
    // The literal is three zeros and one backslash, an escape with no character after it. The
    // refused mask must leave no trace, so EditMask() is still empty afterwards.
    EXPECT_THROW(edit.SetEditMask(QStringLiteral("000\\")), EInvalidEditMask);
    EXPECT_TRUE(edit.EditMask().isEmpty());
    try {
        // 0xD800 is a high surrogate and the 1 after it is no partner for it, so the pair makes no
        // code point. Written out as three UTF-8 style bytes it gives ED A0 80, the sequence the
        // message names.
        edit.SetText(QString(QChar(0xD800)) + QStringLiteral("1"));
        FAIL() << "a lone surrogate was taken";
    } catch (const EInvalidCodePoint &e) {
        EXPECT_EQ(e.message(), QStringLiteral("The (hexadecimal) sequence EDA080 is not a valid UTF8 codepoint."));
    }
    // Their places in the hierarchy.
    const EInvalidEditMask invalidMask;
    const EInvalidCodePoint invalidCodePoint;
    // The detour through the base Exception makes this a run-time check of the object's class. A
    // direct cast from the derived type to its base would be settled by the compiler.
    EXPECT_NE(dynamic_cast<const EDBEditError *>(static_cast<const Exception *>(&invalidMask)), nullptr);
    EXPECT_NE(dynamic_cast<const EInvalidUtf8 *>(static_cast<const Exception *>(&invalidCodePoint)), nullptr);
}

TEST(EditMask, BlankCharacterCaseAndKeyEvents)
{
    TMaskEdit edit;
    edit.SetEditMask(QStringLiteral("000-000;0;_"));
    QTest::keyClicks(&edit, QStringLiteral("12"));
    // A new blank character rewrites both the last part of the mask and the places still open, but
    // not the typed digits: 12_-___ turns into 12*-*** and Text() stays 12.
    edit.SetSpaceChar(u'*');
    EXPECT_EQ(edit.EditMask(), QStringLiteral("000-000;0;*"));
    EXPECT_EQ(edit.EditText(), QStringLiteral("12*-***"));
    EXPECT_EQ(edit.Text(), QStringLiteral("12"));

    TMaskEdit plain;
    plain.SetCharCase(TEditCharCase::ecUpperCase);
    QStringList seen;
    // The handler gets the character by reference and sees it as typed, before the upper-casing:
    // it records a, b, x, c while the text becomes ABC. Setting it to a null QChar drops the key,
    // which is why x is recorded but not in the text.
    plain.setOnKeyPress([&](QObject *, QChar &c) {
        seen << QString(c);
        if (c == u'x')
            c = QChar();
    });
    QTest::keyClicks(&plain, QStringLiteral("abxc"));
    EXPECT_EQ(plain.Text(), QStringLiteral("ABC"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("x"), QStringLiteral("c")}));
    // This second hook gets the key as a string, and emptying the string drops it. The first
    // handler is still set and would let d through, so the unchanged text is due to this one.
    plain.setOnUTF8KeyPress([](QObject *, QString &key) { key.clear(); });
    QTest::keyClicks(&plain, QStringLiteral("d"));
    EXPECT_EQ(plain.Text(), QStringLiteral("ABC"));
}

// A masked edit and a second edit to leave it for.
class MaskEditTest : public ::testing::Test
{
protected:
    // The order counts: the window is shown and activated before the edit gets the focus, because
    // a widget in an inactive window does not become the application's focus widget. The events
    // are then processed so that a test starts with the focus settled.
    void SetUp() override
    {
        xp::testing::useTestLogFolder();
        window.resize(300, 100);
        edit = new TcxMaskEdit(&window);
        edit->setGeometry(10, 10, 150, 24);
        other = new QLineEdit(&window);
        other->setGeometry(10, 50, 150, 24);
        xp::testing::showAndWait(&window);
        window.activateWindow();
        edit->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }

    // Moves the focus as the Tab key would, which sets off the check in the edit being left. A
    // question box opens and is answered inside this call, so the answer has to be arranged
    // beforehand.
    void leave() { other->setFocus(Qt::TabFocusReason); }
    // The offscreen platform does not give the window back its activation
    // after a modal box.
    void reactivate()
    {
        // Needed after a box was answered and before a test gives or checks the application's
        // focus, which exists only in an active window.
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // As Qt parent the window deletes both edits, so the pointers below are not deleted by hand.
    QWidget window;
    TcxMaskEdit *edit = nullptr;
    QLineEdit *other = nullptr;
};

TEST_F(MaskEditTest, LeavingAnIncompleteEditAsksAndYesClearsIt)
{
    edit->SetEditMask(QStringLiteral("000000000000;0;_"));
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, QStringLiteral("12345"));
    xp::testing::ShownBox box;
    // Arranged before leave(), since the box is modal and the focus change does not return until
    // it is answered.
    xp::testing::pressInNextBox(QStringLiteral("Да"), box);
    leave();
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.caption, QStringLiteral("Предупреждение"));
    EXPECT_EQ(box.text, QStringLiteral("Ошибка заполнения. Очистить содержимое?"));
    EXPECT_EQ(box.icon, QMessageBox::Question);
    EXPECT_EQ(box.buttons, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет")}));
    EXPECT_EQ(edit->EditText(), QStringLiteral("____________"));
    EXPECT_TRUE(edit->Text().isEmpty());
    // Clearing settles the failure: a form with nothing but blanks is not counted as incomplete,
    // even though its twelve places are required.
    EXPECT_FALSE(edit->ValidationFailed());
    // The blank form is not asked about again.
    reactivate();
    edit->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(xp::testing::modalsDuring([this] { leave(); }), 0);
}

TEST_F(MaskEditTest, NoKeepsTheDigitsAndTheFocus)
{
    edit->SetEditMask(QStringLiteral("000000000000;0;_"));
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, QStringLiteral("12345"));
    xp::testing::ShownBox box;
    xp::testing::pressInNextBox(QStringLiteral("Нет"), box);
    leave();
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(edit->Text(), QStringLiteral("12345"));
    // The window remembers its focus child even while it is inactive, so this can be checked at
    // once. QApplication::focusWidget() needs the active window and is checked after reactivate().
    EXPECT_EQ(window.focusWidget(), edit);
    reactivate();
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_TRUE(edit->ValidationFailed());
    // Still failed: leaving again asks again.
    EXPECT_EQ(xp::testing::modalsDuring([this] { leave(); }), 1);
}

TEST_F(MaskEditTest, CompleteTextAndUnmaskedEditsAskNothing)
{
    edit->SetEditMask(QStringLiteral("000000000000;0;_"));
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, QStringLiteral("123456789012"));
    EXPECT_EQ(xp::testing::modalsDuring([this] { leave(); }), 0);
    EXPECT_EQ(edit->Text(), QStringLiteral("123456789012"));

    // Without a mask there is nothing to complete, so leaving raises no question whatever the text
    // is.
    edit->SetEditMask(QString());
    edit->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(edit, QStringLiteral("12"));
    EXPECT_EQ(xp::testing::modalsDuring([this] { leave(); }), 0);
}

TEST_F(MaskEditTest, EventModeFiresTheValidationErrorEvent)
{
    edit->SetEditMask(QStringLiteral("!90:00;1;_"));
    // In this mode the callback takes the place of the question box, and the edit still marks
    // itself as failed.
    edit->ValidationErrorMode = mvemEvent;
    int fired = 0;
    edit->setOnValidationError([&](QObject *) { ++fired; });
    edit->setCursorPosition(0);
    // The 9 fills the first place and leaves the two required minute places open, so the text is
    // incomplete.
    QTest::keyClicks(edit, QStringLiteral("9"));
    EXPECT_EQ(xp::testing::modalsDuring([this] { leave(); }), 0);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(edit->ValidationFailed());
}

TEST_F(MaskEditTest, TheBoundMaskEditRaisesTheLibrarysError)
{
    TBufDataset ds;
    xp::testing::fillDataset(ds, {{QStringLiteral("series"), ftString}}, {{QStringLiteral("1234")}});
    TDataSource source;
    source.SetDataSet(&ds);
    auto *bound = new TcxDBMaskEdit(&window);
    bound->setGeometry(170, 10, 100, 24);
    bound->SetEditMask(QStringLiteral("0000;1;_"));
    bound->SetDataSource(&source);
    bound->SetDataField(QStringLiteral("series"));
    bound->show();
    EXPECT_EQ(bound->EditText(), QStringLiteral("1234"));
    // The scope has to stand before the focus leaves: the error report lands in its list of calls,
    // which is why no modal box is counted below.
    xp::testing::ControlDialogsScope dialogs;
    bound->setFocus(Qt::OtherFocusReason);
    // Position 4 is the end of 1234, so the two Backspaces take away the 4 and then the 3.
    bound->setCursorPosition(4);
    QTest::keyClick(bound, Qt::Key_Backspace);
    QTest::keyClick(bound, Qt::Key_Backspace);
    EXPECT_EQ(bound->EditText(), QStringLiteral("12__"));
    EXPECT_EQ(xp::testing::modalsDuring([this] { leave(); }), 0);
    // An assertion that stops the test, because the next lines read element 0 of this list.
    ASSERT_EQ(dialogs.dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.dialogs.calls()[0].operation, QStringLiteral("ShowErrorReport"));
    EXPECT_EQ(dialogs.dialogs.calls()[0].texts, QStringList{QStringLiteral("The current text does not match the specified mask.")});
    EXPECT_EQ(QApplication::focusWidget(), bound);
    // The same check guards Post, so a half-filled text cannot reach the record by saving instead
    // of leaving.
    EXPECT_THROW(ds.Post(), EDBEditError);

    // Completed, it is written.
    bound->setCursorPosition(2);
    // From position 2, the first open place, 78 turns 12__ into 1278, and the same Post now goes
    // through.
    QTest::keyClicks(bound, QStringLiteral("78"));
    ds.Post();
    EXPECT_EQ(ds.FieldByName(u"series")->AsString(), QStringLiteral("1278"));
}

} // namespace
