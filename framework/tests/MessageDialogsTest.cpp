/*
 * Opens the program's message boxes, forms and input dialogs and checks their captions, buttons,
 * texts and results. A dialog call doesn't return until its window is answered, so a dialog test
 * first queues the user's actions on a ModalDriver (a button, a key, a window close or a callback
 * that gets the widget), then makes the call, and afterwards reads what the driver recorded in
 * seen(). Queued steps are used in the order they were added. State that belongs to the open
 * window, such as a spin box step, is copied to locals by the callback and compared once the call
 * is back. Text and number helpers such as ErrorReportText and NiceIncrement are called directly,
 * with no driver.
 */
#include "QStringPrintTo.h"
#include "Clock.h"
#include "DateFormat.h"
#include "Exception.h"
#include "ModalDriver.h"
#include "Streams.h"
#include "TImageList.h"
#include "cxRxDateEdit.h"
#include "xpAppUnit.h"
#include "xpMessageUnit.h"

#include <QBuffer>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using xp::testing::ModalDriver;
using xp::testing::ModalSeen;

namespace {

// Builds a QStringList from plain literals, decoding each as UTF-8. The Cyrillic captions depend
// on that decoding, so this file's string literals must reach the compiler as UTF-8.
QStringList list(std::initializer_list<const char *> items)
{
    QStringList l;
    for (const char *s : items)
        l.append(QString::fromUtf8(s));
    return l;
}

// One box of the message table: how to call it and what it shows.
struct BoxCase
{
    const char *name;
    // Wraps boxes with different return types behind one signature. The argument is the message
    // text and the result is widened to int, so a bool answer arrives as 1 or 0.
    std::function<int(const QString &)> call;
    const char *caption;
    QMessageBox::Icon icon;
    // Expected captions from left to right. The same strings are handed to the driver to choose
    // which button to press, so a wrong caption here also breaks the pressing.
    QStringList buttons;
    // Result per pressed button, in button order; the last entry is the
    // result when the window is closed without a button.
    QList<int> results;
};

// Each results list must be one entry longer than its buttons list, because the test also indexes
// it for the window close. For ConfirmYesNoCancel {6, 7, 2, 2} reads as Да 6, Нет 7, Отмена 2 and
// a closed window 2, so closing counts as Отмена. ConfirmYesNo {1, 0, 0} treats closing as Нет.
QList<BoxCase> boxCases()
{
    // Returned by the lambdas of boxes that have no answer of their own. The same value stands in
    // their results, so the common comparison in the test holds for them too.
    constexpr int none = -1;
    return {
        {"ShowInformation", [](const QString &t) { ShowInformation(t); return none; }, "Информация",
         QMessageBox::Information, list({"Ок"}), {none, none}},
        {"ShowWarning", [](const QString &t) { ShowWarning(t); return none; }, "Внимание", QMessageBox::Warning,
         list({"Ок"}), {none, none}},
        {"ShowError", [](const QString &t) { return int(ShowError(t)); }, "Ошибка", QMessageBox::Critical,
         list({"Ок"}), {0, 0}},
        {"ConfirmYesNo", [](const QString &t) { return int(ConfirmYesNo(t)); }, "Подтверждение",
         QMessageBox::Question, list({"Да", "Нет"}), {1, 0, 0}},
        {"ConfirmYesNoCancel", [](const QString &t) { return ConfirmYesNoCancel(t); }, "Подтверждение",
         QMessageBox::Question, list({"Да", "Нет", "Отмена"}), {6, 7, 2, 2}},
        {"WarningYesNoCancel", [](const QString &t) { return WarningYesNoCancel(t); }, "Внимание",
         QMessageBox::Question, list({"Да", "Нет", "Отмена"}), {6, 7, 2, 2}},
        {"ErrorYesNoCancel", [](const QString &t) { return ErrorYesNoCancel(t); }, "Ошибка", QMessageBox::Question,
         list({"Да", "Нет", "Отмена"}), {6, 7, 2, 2}},
    };
}

// Runs each table row once per button plus once for the close, so a box with three buttons is
// opened four times. The text passed in is the same throughout, and what the driver saw is
// compared with the row on each pass.
TEST(MessageBoxes, EachBoxHasItsCaptionIconButtonsAndResults)
{
    for (const BoxCase &c : boxCases()) {
        SCOPED_TRACE(c.name);
        // Every button in turn, then the window's close button.
        for (int i = 0; i <= c.buttons.size(); ++i) {
            // A new driver for each pass keeps seen() down to the one box opened in that pass,
            // which the size check below relies on.
            ModalDriver driver;
            if (i < c.buttons.size())
                driver.press(c.buttons.at(i));
            else
                driver.closeWindow();
            const int result = c.call(QStringLiteral("Текст вопроса"));
            // ASSERT rather than EXPECT, since it leaves the test before first() is called on an
            // empty list.
            ASSERT_EQ(driver.seen().size(), 1);
            const ModalSeen &seen = driver.seen().first();
            EXPECT_EQ(seen.title, QString::fromUtf8(c.caption));
            EXPECT_EQ(seen.text, QStringLiteral("Текст вопроса"));
            EXPECT_EQ(seen.icon, int(c.icon));
            EXPECT_EQ(seen.buttons, c.buttons);
            EXPECT_EQ(result, c.results.at(i)) << "button " << i;
        }
    }
}

TEST(MessageBoxes, DefaultAndCancelButtons)
{
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Нет"));
        // The answer itself is ignored here. Нет is pressed just to end the call, while the checks
        // look at which buttons the box marked as default and cancel.
        ConfirmYesNoCancel(QStringLiteral("?"));
        EXPECT_EQ(driver.seen().first().defaultButton, QStringLiteral("Да"));
        EXPECT_EQ(driver.seen().first().cancelButton, QStringLiteral("Отмена"));
    }
    {
        ModalDriver driver;
        // This box has no Отмена, so Escape falls to Нет and the call answers false.
        driver.key(Qt::Key_Escape);
        EXPECT_FALSE(ConfirmYesNo(QStringLiteral("?")));
        EXPECT_EQ(driver.seen().first().cancelButton, QStringLiteral("Нет"));
    }
    {
        // Enter presses the default button.
        ModalDriver driver;
        driver.key(Qt::Key_Return);
        EXPECT_TRUE(ConfirmYesNo(QStringLiteral("?")));
    }
}

// Bit n of the button mask stands for captions[n] and results[n], so both lists must stay in bit
// order. The full mask 0xFFF covers bits 0 to 11 and shows twelve buttons. For each bit except 10
// the box is opened with that full set and the matching button is pressed.
TEST(MessageBoxes, ButtonTableCaptionsAndResultsInBitOrder)
{
    const QStringList captions = list({"Да", "Нет", "Ок", "Отмена", "Отменить", "Повтор", "Пропустить", "Все",
                                       "Всем нет", "Всем да", "Помощь", "Закрыть"});
    const QList<int> results = {6, 7, 1, 2, 3, 4, 5, 8, 9, 10, 0, 11};
    EXPECT_EQ(GetButtonCaptions(0xFFF), captions);
    // A partial mask keeps the table order and drops the gaps: the two set bits give the captions
    // at positions 4 and 6.
    EXPECT_EQ(GetButtonCaptions(mbAbort | mbIgnore), list({"Отменить", "Пропустить"}));
    for (int bit = 0; bit < 12; ++bit) {
        EXPECT_EQ(MsgDlgButtonResult(bit), results.at(bit)) << bit;
        // Bit 10 is Помощь, which has result 0 and doesn't close the box. Pressing it alone would
        // leave the call waiting, so it gets a test of its own below.
        if (bit == 10)
            continue;
        ModalDriver driver;
        driver.press(captions.at(bit));
        EXPECT_EQ(ShowMessageBox(QStringLiteral("t"), QStringLiteral("c"), TMsgDlgType::mtCustom, 0xFFF), results.at(bit));
        EXPECT_EQ(driver.seen().first().buttons, captions);
        EXPECT_EQ(driver.seen().first().icon, int(QMessageBox::NoIcon));
    }
}

TEST(MessageBoxes, HelpHasNoResultAndLeavesTheBoxOpen)
{
    ModalDriver driver;
    bool stillOpen = false;
    // The callback runs while ShowMessageBox is still waiting, so it can press Помощь, look at the
    // window and then press Ок in a single step. Without the second click the box would stay open.
    driver.then([&](QWidget *w) {
        xp::testing::clickButton(w, QStringLiteral("Помощь"));
        stillOpen = w->isVisible();
        xp::testing::clickButton(w, QStringLiteral("Ок"));
    });
    EXPECT_EQ(ShowMessageBox(QStringLiteral("t"), QStringLiteral("c"), TMsgDlgType::mtInformation, mbOK | mbHelp), mrOk);
    EXPECT_TRUE(stillOpen);
}

// Stands in for the current time. It is a plain function because setClock takes its address.
QDateTime fixedNow()
{
    return QDateTime(QDate(2026, 12, 17), QTime(10, 15, 30));
}

// ShowErrorReport receives just the message, so the version, database and user lines must come
// from the application object filled in here. The clock is fixed because the report starts with
// the current time.
TEST(MessageBoxes, ErrorReportFramesTheTextWithProgramDatabaseAndUser)
{
    xp::setClock(&fixedNow);
    TxpApp &app = xpApp();
    app.AppVersion = QStringLiteral("3.2.1");
    app.VersionDate = xp::encodeDate(2026, 11, 5);
    app.GOUShort = QStringLiteral("ВУЦ");
    app.DatabaseVersion = QStringLiteral("118");
    app.GetUserInfo()->Login = QStringLiteral("ivanov");
    app.GetUserInfo()->FullName = QStringLiteral("Иванов Иван Иванович");
    ModalDriver driver;
    driver.press(QStringLiteral("Ок"));
    ShowErrorReport(QStringLiteral("x"));
    // Puts the normal clock back before the ASSERT below, which can leave the test early and would
    // otherwise leave later tests running on the fixed time.
    xp::setClock(nullptr);
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(driver.seen().first().title, QStringLiteral("Ошибка"));
    EXPECT_EQ(driver.seen().first().icon, int(QMessageBox::Critical));
    // The revision differs from build to build, so it can't be written into the expected text. Its
    // shape is checked first, 40 lowercase hex digits, and the value is then spliced into the
    // expected report.
    const QString revision = BuildRevision();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{40}$")).match(revision).hasMatch()) << revision.toStdString();
    // The comparison is exact: lines are separated by \r\n, and there are two spaces between "от"
    // and the date.
    EXPECT_EQ(driver.seen().first().text,
              QStringLiteral("17.12.2026 10:15:30 ВУЦ\r\nВерсия 3.2.1 от  05.11.2026\r\nсборка ") + revision +
                  QStringLiteral("\r\nБД 118\r\nПользователь ivanov (Иванов Иван Иванович)\r\nx"));
}

// Gives each field its own short value, so a swapped argument shows up in the text. The message
// "100%" checks that a percent sign passes through unchanged. The moment has no time of day, and
// the first line then shows the date alone, unlike the 10:15:30 in the test above.
TEST(MessageBoxes, ErrorReportPatternTakesTheArgumentsByIndex)
{
    TErrorReportValues v;
    v.Version = QStringLiteral("1");
    v.BuildId = QStringLiteral("b");
    v.VersionDate = xp::encodeDate(2020, 1, 2);
    v.ShortName = QStringLiteral("s");
    v.DbVersion = QStringLiteral("d");
    v.Login = QStringLiteral("l");
    v.FullName = QStringLiteral("f");
    EXPECT_EQ(ErrorReportText(QStringLiteral("100%"), v, xp::encodeDate(2021, 3, 4)),
              QStringLiteral("04.03.2021 s\r\nВерсия 1 от  02.01.2020\r\nсборка b\r\nБД d\r\nПользователь l (f)\r\n100%"));
}

// A mask of 0 still has to leave the user a way out, so the form shows a single Ок and returns
// mrOk.
TEST(MessageForm, EmptyButtonSetShowsOneCentredOk)
{
    ModalDriver driver;
    int left = -1, formWidth = 0;
    QString memoText;
    driver.then([&](QWidget *w) {
        QPushButton *ok = xp::testing::findButton(w, QStringLiteral("Ок"));
        // Inside a lambda ASSERT leaves just the lambda, not the test. left then keeps its -1 and
        // the position check after the call fails as well.
        ASSERT_NE(ok, nullptr);
        left = ok->x();
        formWidth = w->width();
        memoText = w->findChild<QPlainTextEdit *>()->toPlainText();
        ok->click();
    });
    EXPECT_EQ(ShowMessageForm(QStringLiteral("длинный текст"), QStringLiteral("Заголовок"), TMsgDlgType::mtInformation, 0),
              mrOk);
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(driver.seen().first().buttons, list({"Ок"}));
    EXPECT_EQ(driver.seen().first().title, QStringLiteral("Заголовок"));
    // Integer division, matching whole-pixel positions: a form 400 wide expects the button at (400
    // - 97) / 2 = 151.
    EXPECT_EQ(left, (formWidth - 97) / 2);
    EXPECT_EQ(memoText, QStringLiteral("длинный текст"));
}

// Covers the three ways out of the form: Да gives true, while Нет and closing the window both give
// false.
TEST(MessageForm, ConfirmFormAnswersYesOnlyForDa)
{
    for (const char *press : {"Да", "Нет"}) {
        ModalDriver driver;
        driver.press(QString::fromUtf8(press));
        const bool yes = ConfirmYesNoForm(QStringLiteral("?"));
        EXPECT_EQ(yes, QString::fromUtf8(press) == QStringLiteral("Да"));
        EXPECT_EQ(driver.seen().first().buttons, list({"Да", "Нет"}));
        EXPECT_EQ(driver.seen().first().title, QStringLiteral("Подтверждение"));
    }
    ModalDriver driver;
    driver.closeWindow();
    EXPECT_FALSE(ConfirmYesNoForm(QStringLiteral("?")));
}

TEST(ButtonsDialog, NoButtonsRaise)
{
    try {
        ShowButtonsDialog(QStringLiteral("c"), QStringLiteral("t"), {}, {}, 0);
        // Reached if the call returns normally. FAIL ends the test there, so the message check in
        // the catch block runs just for the expected exception.
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Не заданы кнопки диалога"));
    }
}

// A default index of 5 lies past the three buttons and -1 lies before them; both must fall back to
// button 0, Сохранить. The last part uses index 1, which is in range and is kept.
TEST(ButtonsDialog, DefaultIndexOutsideTheButtonsMakesTheFirstDefault)
{
    QList<TDialogButton> buttons(3);
    // The two numbers are an index into the image list and the result the dialog returns for this
    // button. Index -1 means no icon, which the callback below checks on Не сохранять.
    InitDialogButton(buttons[0], QStringLiteral("Сохранить"), 0, 100);
    InitDialogButton(buttons[1], QStringLiteral("Не сохранять"), -1, 101);
    InitDialogButton(buttons[2], QStringLiteral("Отмена"), 1, mrCancel);
    TImageList images;
    // Two images are enough, as the buttons refer to indexes 0 and 1.
    for (int i = 0; i < 2; ++i) {
        QPixmap p(16, 16);
        p.fill(Qt::blue);
        images.Add(p);
    }
    for (int defaultIndex : {5, -1}) {
        ModalDriver driver;
        bool iconsRight = false;
        QString memo;
        driver.then([&](QWidget *w) {
            iconsRight = !xp::testing::findButton(w, QStringLiteral("Сохранить"))->icon().isNull() &&
                         xp::testing::findButton(w, QStringLiteral("Не сохранять"))->icon().isNull();
            memo = w->findChild<QPlainTextEdit *>()->toPlainText();
            xp::testing::clickButton(w, QStringLiteral("Не сохранять"));
        });
        // The caller's own code 101 comes back unchanged, so button results aren't limited to the
        // standard ones. The list of lines fills the memo, joined by \n, while the question is
        // shown as separate text.
        EXPECT_EQ(ShowButtonsDialog(QStringLiteral("Выход"), QStringLiteral("Сохранить изменения?"),
                                    list({"строка 1", "строка 2"}), buttons, defaultIndex, &images),
                  101);
        const ModalSeen &seen = driver.seen().first();
        EXPECT_EQ(seen.title, QStringLiteral("Выход"));
        EXPECT_EQ(seen.buttons, list({"Сохранить", "Не сохранять", "Отмена"}));
        EXPECT_EQ(seen.defaultButton, QStringLiteral("Сохранить"));
        EXPECT_EQ(seen.cancelButton, QStringLiteral("Отмена"));
        EXPECT_EQ(seen.text, QStringLiteral("Сохранить изменения?"));
        EXPECT_EQ(memo, QStringLiteral("строка 1\nстрока 2"));
        EXPECT_TRUE(iconsRight);
    }
    ModalDriver driver;
    driver.key(Qt::Key_Escape);
    // Escape presses the button whose result is mrCancel. Empty text, no memo lines and no image
    // list are accepted too.
    EXPECT_EQ(ShowButtonsDialog(QStringLiteral("Выход"), QString(), {}, buttons, 1), mrCancel);
    EXPECT_EQ(driver.seen().first().defaultButton, QStringLiteral("Не сохранять"));
}

// Bit i of the mask is the check mark of item i, in both directions. The three parts share bits
// and depend on their order: 0b101 is shown and cleared to 0, then item 1 is checked to give
// 0b010, and the cancelled third part must leave that value alone.
TEST(InputCheckList, BitsRoundTrip)
{
    const QStringList items = list({"Первый", "Второй", "Третий"});
    qint32 bits = 0b101;
    QList<Qt::CheckState> shown;
    {
        ModalDriver driver;
        driver.then([&](QWidget *w) {
            auto *l = w->findChild<QListWidget *>();
            for (int i = 0; i < l->count(); ++i) {
                // The state is recorded before it is changed, so shown holds what the mask
                // produced and not what the test set.
                shown.append(l->item(i)->checkState());
                l->item(i)->setCheckState(Qt::Unchecked);
            }
            // Buttons are found by their exact caption. This dialog spells it "OK", unlike the
            // "Ок" of the message boxes.
            xp::testing::clickButton(w, QStringLiteral("OK"));
        });
        EXPECT_TRUE(InputCheckList(QStringLiteral("Выбор"), items, bits));
        EXPECT_EQ(driver.seen().first().buttons, list({"OK", "Отмена"}));
        EXPECT_EQ(driver.seen().first().defaultButton, QStringLiteral("OK"));
        EXPECT_EQ(driver.seen().first().cancelButton, QStringLiteral("Отмена"));
    }
    EXPECT_EQ(shown, QList<Qt::CheckState>({Qt::Checked, Qt::Unchecked, Qt::Checked}));
    EXPECT_EQ(bits, 0);
    {
        ModalDriver driver;
        driver.then([&](QWidget *w) {
            w->findChild<QListWidget *>()->item(1)->setCheckState(Qt::Checked);
            xp::testing::clickButton(w, QStringLiteral("OK"));
        });
        EXPECT_TRUE(InputCheckList(QStringLiteral("Выбор"), items, bits));
        EXPECT_EQ(bits, 0b010);
    }
    {
        ModalDriver driver;
        driver.then([&](QWidget *w) {
            w->findChild<QListWidget *>()->item(0)->setCheckState(Qt::Checked);
            xp::testing::clickButton(w, QStringLiteral("Отмена"));
        });
        EXPECT_FALSE(InputCheckList(QStringLiteral("Выбор"), items, bits));
        // Item 0 was checked before Отмена, so taking over the marks would have given 0b011.
        EXPECT_EQ(bits, 0b010);
    }
}

// The driver gets no steps and is there just to prove that no window was opened. The result -1 is
// the same as for a cancelled choice.
TEST(InputComboIndex, EmptyListGivesMinusOneWithoutAWindow)
{
    ModalDriver driver;
    EXPECT_EQ(InputComboIndex(QStringLiteral("c"), QStringLiteral("p"), {}, 0), -1);
    EXPECT_TRUE(driver.seen().isEmpty());
}

TEST(InputComboIndex, DefaultAtTheCountSelectsTheFirstItem)
{
    const QStringList strings = list({"один", "два", "три"});
    // Starts at -2 because a combo box itself uses -1 for "nothing selected", so a callback that
    // never ran can't be mistaken for that.
    int shown = -2;
    {
        ModalDriver driver;
        driver.then([&](QWidget *w) {
            auto *combo = w->findChild<QComboBox *>();
            shown = combo->currentIndex();
            combo->setCurrentIndex(2);
            xp::testing::clickButton(w, QStringLiteral("OK"));
        });
        // Default index 3 equals the item count and is out of range, so the combo opens on item 0.
        // The call returns the index chosen by the callback, 2.
        EXPECT_EQ(InputComboIndex(QStringLiteral("Выбор"), QStringLiteral("Выберите"), strings, 3), 2);
        EXPECT_EQ(driver.seen().first().text, QStringLiteral("Выберите"));
        EXPECT_EQ(driver.seen().first().buttons, list({"OK", "Отмена"}));
    }
    EXPECT_EQ(shown, 0);
    ModalDriver driver;
    driver.then([&](QWidget *w) {
        shown = w->findChild<QComboBox *>()->currentIndex();
        xp::testing::clickButton(w, QStringLiteral("Отмена"));
    });
    // A default inside the range is shown as given, yet cancelling returns -1 and not that
    // default.
    EXPECT_EQ(InputComboIndex(QStringLiteral("Выбор"), QString(), strings, 1), -1);
    EXPECT_EQ(shown, 1);
}

TEST(NiceIncrement, RoundsTheStepOfARange)
{
    struct Case
    {
        double range;
        int steps;
        double step;
    };
    // 4/8 is exactly 0.5, which rounds to 0 (halves to even): half of 1.
    const Case cases[] = {{3, 8, 0.05}, {10, 8, 1}, {100, 8, 10}, {1, 8, 0.1}, {20, 8, 0.5},
                          {4, 8, 0.5},  {8, 8, 1},  {0, 8, 1},    {-5, 8, 1}, {5, 0, 1}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(NiceIncrement(c.range, c.steps), c.step) << c.range << "/" << c.steps;
}

// An increment of 0 asks for an automatic step: the range 0 to 3 gives 0.05, the same as the 3
// over 8 steps row of the NiceIncrement test. A non-zero increment is used as it is, so 0.5 stays
// 0.5 over the range 0 to 100.
TEST(InputFloat, ZeroIncrementUsesNiceIncrement)
{
    double value = 1.5;
    double step = 0;
    {
        ModalDriver driver;
        driver.then([&](QWidget *w) {
            auto *spin = w->findChild<QDoubleSpinBox *>();
            step = spin->singleStep();
            EXPECT_DOUBLE_EQ(spin->value(), 1.5);
            EXPECT_DOUBLE_EQ(spin->minimum(), 0);
            EXPECT_DOUBLE_EQ(spin->maximum(), 3);
            spin->setValue(2.25);
            xp::testing::clickButton(w, QStringLiteral("OK"));
        });
        EXPECT_TRUE(InputFloat(QStringLiteral("Коэффициент"), QStringLiteral("Значение"), 0, 3, 0, value));
        EXPECT_EQ(driver.seen().first().buttons, list({"OK", "Отмена"}));
    }
    EXPECT_DOUBLE_EQ(step, 0.05);
    EXPECT_DOUBLE_EQ(value, 2.25);
    ModalDriver driver;
    driver.then([&](QWidget *w) {
        auto *spin = w->findChild<QDoubleSpinBox *>();
        step = spin->singleStep();
        spin->setValue(1);
        xp::testing::clickButton(w, QStringLiteral("Отмена"));
    });
    EXPECT_FALSE(InputFloat(QStringLiteral("c"), QStringLiteral("p"), 0, 100, 0.5, value));
    EXPECT_DOUBLE_EQ(step, 0.5);
    // The spin box was set to 1 before Отмена, and value still holds the 2.25 confirmed earlier.
    EXPECT_DOUBLE_EQ(value, 2.25);
}

// Three queued steps meet two windows: the dialog is confirmed with the second field empty, the
// warning is answered, and the third step finds the same dialog again. That return adds no new
// entry, so seen() has two.
TEST(InputFields, EmptyFieldWarnsFocusesAndStaysOpen)
{
    const QStringList captions = list({"Имя", "Фамилия"});
    QStringList values;
    ModalDriver driver;
    // Declared outside the callbacks because the last one uses the fields found by the first. The
    // pointers can be kept since the dialog stays open in between.
    QList<QLineEdit *> edits;
    bool focusedSecond = false, stillOpen = false;
    driver.then([&](QWidget *w) {
        edits = w->findChildren<QLineEdit *>();
        ASSERT_EQ(edits.size(), 2);
        edits[0]->setText(QStringLiteral("Иван"));
        xp::testing::clickButton(w, QStringLiteral("ОК"));
    });
    driver.press(QStringLiteral("Ок")); // the warning
    driver.then([&](QWidget *w) {
        stillOpen = w->isVisible();
        focusedSecond = w->focusWidget() == edits[1];
        edits[1]->setText(QStringLiteral("Петров"));
        xp::testing::clickButton(w, QStringLiteral("ОК"));
    });
    EXPECT_TRUE(InputFields(QStringLiteral("Новый"), captions, values));
    ASSERT_EQ(driver.seen().size(), 2);
    // Entries are in the order the windows opened, so the dialog is at 0 although the warning was
    // closed before it.
    const ModalSeen &dialog = driver.seen().at(0);
    EXPECT_EQ(dialog.title, QStringLiteral("Новый"));
    EXPECT_EQ(dialog.buttons, list({"ОК", "Отмена"}));
    // Отмена is the default as well as the cancel button, which is why Enter cancels in the next
    // test.
    EXPECT_EQ(dialog.defaultButton, QStringLiteral("Отмена"));
    EXPECT_EQ(dialog.cancelButton, QStringLiteral("Отмена"));
    EXPECT_EQ(driver.seen().at(1).title, QStringLiteral("Внимание"));
    EXPECT_EQ(driver.seen().at(1).text, QStringLiteral("Заполните Фамилия"));
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(focusedSecond);
    EXPECT_EQ(values, list({"Иван", "Петров"}));
}

TEST(InputFields, EnterInAnEditPressesCancel)
{
    QStringList values = list({"было"});
    ModalDriver driver;
    driver.then([](QWidget *w) {
        auto *edit = w->findChild<QLineEdit *>();
        edit->setText(QStringLiteral("x"));
        edit->setFocus();
        // Sends the key to the field itself, as a user typing there would. It reaches the default
        // button, Отмена, so the typed "x" is dropped and values keeps its old content.
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_FALSE(InputFields(QStringLiteral("c"), list({"Поле"}), values));
    EXPECT_EQ(values, list({"было"}));
    // With no captions there are no fields to fill, and the call answers false. The driver has no
    // queued step left at this point.
    EXPECT_FALSE(InputFields(QStringLiteral("c"), {}, values));
}

// One memo is made per caption and its text comes back at the same index. Line breaks inside a
// memo stay in its string, so "один\nдва" is one value and not two.
TEST(InputMemoText, ReturnsTheMemosInOrder)
{
    QStringList values;
    ModalDriver driver;
    driver.then([](QWidget *w) {
        const auto memos = w->findChildren<QPlainTextEdit *>();
        ASSERT_EQ(memos.size(), 2);
        memos[0]->setPlainText(QStringLiteral("один\nдва"));
        memos[1]->setPlainText(QStringLiteral("три"));
        xp::testing::clickButton(w, QStringLiteral("ОК"));
    });
    EXPECT_TRUE(InputMemoText(QStringLiteral("c"), list({"А", "Б"}), values));
    EXPECT_EQ(values, list({"один\nдва", "три"}));
}

// The old content of text is neither shown nor kept: the memo starts from the last argument.
// Confirming returns the edited memo, here "начало" plus an appended line, and cancelling empties
// text instead of leaving it alone.
TEST(ConfirmMemoText, TextOnlyOnConfirmation)
{
    QString text = QStringLiteral("старое");
    {
        ModalDriver driver;
        driver.then([](QWidget *w) {
            w->findChild<QPlainTextEdit *>()->appendPlainText(QStringLiteral("новое"));
            xp::testing::clickButton(w, QStringLiteral("Подтвердить"));
        });
        ConfirmMemoText(text, QStringLiteral("Комментарий"), QStringLiteral("Текст:"), QStringLiteral("начало"));
        EXPECT_EQ(driver.seen().first().buttons, list({"Подтвердить", "Отмена"}));
        EXPECT_EQ(driver.seen().first().defaultButton, QStringLiteral("Подтвердить"));
        EXPECT_EQ(driver.seen().first().text, QStringLiteral("Текст:"));
    }
    EXPECT_EQ(text, QStringLiteral("начало\nновое"));
    ModalDriver driver;
    driver.press(QStringLiteral("Отмена"));
    ConfirmMemoText(text, QStringLiteral("Комментарий"), QStringLiteral("Текст:"), QStringLiteral("начало"));
    EXPECT_EQ(text, QString());
}

// Cancelling leaves both arguments untouched, unlike ConfirmMemoText. The confirmed run comes
// second, so its callback also proves that the original values are loaded: the list goes into the
// memo joined by \n and is split into lines again on return.
TEST(InputLineAndMemo, ValuesChangeOnlyOnConfirmation)
{
    QString line = QStringLiteral("заголовок");
    QStringList lines = list({"a", "b"});
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Отмена"));
        EXPECT_EQ(InputLineAndMemo(QStringLiteral("c"), line, lines), mrCancel);
        EXPECT_EQ(line, QStringLiteral("заголовок"));
        EXPECT_EQ(lines, list({"a", "b"}));
    }
    ModalDriver driver;
    driver.then([](QWidget *w) {
        EXPECT_EQ(w->findChild<QLineEdit *>()->text(), QStringLiteral("заголовок"));
        EXPECT_EQ(w->findChild<QPlainTextEdit *>()->toPlainText(), QStringLiteral("a\nb"));
        w->findChild<QLineEdit *>()->setText(QStringLiteral("новый"));
        w->findChild<QPlainTextEdit *>()->setPlainText(QStringLiteral("c"));
        xp::testing::clickButton(w, QStringLiteral("Подтвердить"));
    });
    EXPECT_EQ(InputLineAndMemo(QStringLiteral("c"), line, lines), mrOk);
    EXPECT_EQ(line, QStringLiteral("новый"));
    EXPECT_EQ(lines, list({"c"}));
}

// Zero marks "no date" for both Отмена and a closed window, so a caller must test for 0 and can't
// count on getting its default back.
TEST(InputDate, CancelGivesZeroNotTheDefault)
{
    const TDateTime def = xp::encodeDate(2025, 9, 1);
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Отмена"));
        EXPECT_EQ(InputDate(QStringLiteral("Дата"), QStringLiteral("Укажите дату"), def), 0);
    }
    {
        ModalDriver driver;
        driver.closeWindow();
        EXPECT_EQ(InputDate(QStringLiteral("Дата"), QStringLiteral("Укажите дату"), def), 0);
    }
    ModalDriver driver;
    driver.then([](QWidget *w) {
        auto *edit = w->findChild<TcxRxDateEdit *>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->Date(), QDate(2025, 9, 1));
        edit->setDate(QDate(2025, 9, 3));
        xp::testing::clickButton(w, QStringLiteral("Подтвердить"));
    });
    // A TDateTime counts in days, so moving from 1 to 3 September is def + 2.
    EXPECT_EQ(InputDate(QStringLiteral("Дата"), QStringLiteral("Укажите дату"), def), def + 2);
    EXPECT_EQ(driver.seen().first().text, QStringLiteral("Укажите дату"));
}

TEST(InputText, DefaultWhenCancelled)
{
    {
        ModalDriver driver;
        driver.then([](QWidget *w) {
            w->findChild<QLineEdit *>()->setText(QStringLiteral("другое"));
            // Ends the dialog through QInputDialog itself, so the test doesn't depend on its
            // button captions. The static_cast isn't checked at run time and holds as long as
            // InputText opens a QInputDialog.
            static_cast<QInputDialog *>(w)->reject();
        });
        // The typed text is dropped and the default comes back, so a caller can't tell a cancel
        // from an unchanged confirmation.
        EXPECT_EQ(InputText(QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("исходное")),
                  QStringLiteral("исходное"));
    }
    ModalDriver driver;
    driver.then([](QWidget *w) {
        w->findChild<QLineEdit *>()->setText(QStringLiteral("другое"));
        static_cast<QInputDialog *>(w)->accept();
    });
    EXPECT_EQ(InputText(QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("исходное")),
              QStringLiteral("другое"));
}

// Makes a solid picture of the given size and returns it encoded. The buffer writes straight into
// bytes, and the format has to be named because a device has no file suffix to take it from.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The window is the picture plus 4 pixels each way, so 200x100 gives 204x104. Width and height are
// bounded separately, at the screen width less 16 and the screen height less 32: on an 800x600
// screen a 1600x50 picture gives 784x54 and a 50x1200 one gives 54x568.
TEST(ShowImageForm, SizesToThePictureBoundedByTheScreen)
{
    // Read at run time, so the expected sizes follow the screen the tests run on.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    struct Case
    {
        QSize picture;
        QSize client;
    };
    const Case cases[] = {
        {{200, 100}, {204, 104}},
        {{screen.width() * 2, 50}, {screen.width() - 16, 54}},
        {{50, screen.height() * 2}, {54, screen.height() - 32}},
    };
    for (const Case &c : cases) {
        // The picture is read from the stream's position on.
        TMemoryStream stream(QByteArray("junk") + png(c.picture.width(), c.picture.height()));
        // Skips the four bytes of "junk". A form that went back to the start of the stream would
        // find no picture there, and hasPicture would stay false.
        stream.SetPosition(4);
        ModalDriver driver;
        QSize size;
        bool hasPicture = false;
        driver.then([&](QWidget *w) {
            // size() leaves out the window frame, so it can be compared with the client size in
            // the table.
            size = w->size();
            hasPicture = !w->findChild<QLabel *>()->pixmap().isNull();
            w->close();
        });
        ShowImageForm(QStringLiteral("Фото"), stream, nullptr);
        EXPECT_EQ(size, c.client);
        EXPECT_TRUE(hasPicture);
        EXPECT_EQ(driver.seen().first().title, QStringLiteral("Фото"));
    }
}

} // namespace
