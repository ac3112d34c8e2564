/*
 * Exercises TcxComboBoxBtn, a combo box with a button beside it, and the modal TSelectForm that
 * the button opens. The fixture fills six items; withForm clicks the button and works on the form
 * while that click is still blocked in the modal loop, so what a test reads from the control
 * afterwards is the result of the closed form. Two further tests do without the fixture: one
 * computes the form's place from plain rectangles, the other checks that settings reach the inner
 * combo box.
 */
#include "AdvGlowButton.h"
#include "cxcomboboxbtn.h"

#include "ControlsTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QStringList listed(const TSelectForm *form)
{
    QStringList texts;
    for (int i = 0; i < form->ListBox()->count(); ++i)
        texts << form->ListBox()->item(i)->text();
    return texts;
}

class ComboBoxBtnTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(400, 100);
        control = new TcxComboBoxBtn(&window);
        control->move(20, 20);
        for (const char *text : {"1 взвод", "Рота обеспечения", "2 взвод связи", "Штаб", "3 Взвод", "взвод охраны"})
            control->Items().Add(QString::fromUtf8(text));
        xp::testing::showAndWait(&window);
    }

    // Opens the form by the button and runs the action on it.
    void withForm(std::function<void(TSelectForm *)> action)
    {
        bool ran = false;
        // This has to be set up before the click, because the click does not return until the
        // modal form is closed.
        xp::testing::whenModalShown([&](QWidget *modal) {
            auto *form = qobject_cast<TSelectForm *>(modal);
            ran = true;
            if (!form) {
                ADD_FAILURE() << "not the selection form";
                modal->close();
                return;
            }
            action(form);
            // A form left open by the action would keep the click from ever returning; reject ends
            // the modal loop and leaves the item index as it was.
            if (form->isVisible())
                form->reject();
        });
        QTest::mouseClick(control->Button(), Qt::LeftButton);
        EXPECT_TRUE(ran);
    }

    QWidget window;
    TcxComboBoxBtn *control = nullptr;
};

TEST_F(ComboBoxBtnTest, ComboAndButtonShareTheWidth)
{
    EXPECT_EQ(control->width(), 200);
    const int h = control->ComboBox()->height();
    EXPECT_EQ(control->height(), h);
    // The button keeps 24 pixels and the combo box gets the rest: 200 - 24 = 176, and 300 - 24 =
    // 276 after the resize, whose height of 50 is not taken over.
    EXPECT_EQ(control->ComboBox()->geometry(), QRect(0, 0, 176, h));
    EXPECT_EQ(control->Button()->geometry(), QRect(176, 0, 24, h));
    EXPECT_EQ(control->Button()->text(), QStringLiteral("..."));
    control->resize(300, 50);
    EXPECT_EQ(control->height(), h) << "the combo's height";
    EXPECT_EQ(control->ComboBox()->width(), 276);
    EXPECT_EQ(control->Button()->x(), 276);
}

TEST_F(ComboBoxBtnTest, FormListsTheItemsWithTheCurrentOneSelected)
{
    control->setItemIndex(3);
    withForm([&](TSelectForm *form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Выбор"));
        EXPECT_EQ(form->size(), QSize(400, 500));
        EXPECT_EQ(form->SelectButton()->Caption(), QStringLiteral("Выбрать"));
        EXPECT_EQ(form->CancelButton()->Caption(), QStringLiteral("Отмена"));
        EXPECT_EQ(form->SelectButton()->size(), QSize(96, 28));
        EXPECT_EQ(listed(form).size(), 6);
        EXPECT_EQ(form->SelectedIndex(), 3);
        EXPECT_TRUE(form->SelectButton()->isEnabled());
        // focusWidget names the child holding the focus within the form, even when the form is not
        // the active window.
        EXPECT_EQ(form->focusWidget(), form->FilterEdit()) << "the filter edit has the focus of the form";
        const QWidget *panel = form->SelectButton()->parentWidget();
        // QRect::right() is x + width - 1, hence the extra -1 beside the gap of 8 pixels.
        EXPECT_EQ(form->CancelButton()->geometry().right(), panel->width() - 8 - 1);
        EXPECT_EQ(form->SelectButton()->geometry().right(), form->CancelButton()->x() - 8 - 1);
        EXPECT_EQ(form->CancelButton()->y(), 8);
    });
}

TEST_F(ComboBoxBtnTest, CapitalFilterFindsSmallLetters)
{
    withForm([&](TSelectForm *form) {
        xp::testing::typeText(form->FilterEdit(), QStringLiteral("ВЗВОД"));
        EXPECT_EQ(listed(form), (QStringList{"1 взвод", "2 взвод связи", "3 Взвод", "взвод охраны"}));
        EXPECT_EQ(form->SelectedIndex(), 0) << "the first listed entry";
    });
}

TEST_F(ComboBoxBtnTest, ChoosingFromAFilteredListSelectsThatItem)
{
    control->setItemIndex(1);
    withForm([&](TSelectForm *form) {
        xp::testing::typeText(form->FilterEdit(), QStringLiteral("взвод"));
        // The filter leaves items 0, 2, 4 and 5, so row 2 of the list stands for item 4.
        // SelectedIndex gives the index in the full list, not the row.
        form->ListBox()->setCurrentRow(2);
        EXPECT_EQ(form->SelectedIndex(), 4);
        QTest::mouseClick(form->SelectButton(), Qt::LeftButton);
    });
    EXPECT_EQ(control->ItemIndex(), 4);
    EXPECT_EQ(control->Text(), QStringLiteral("3 Взвод"));
}

TEST_F(ComboBoxBtnTest, NoMatchDisablesTheSelectButton)
{
    control->setItemIndex(1);
    withForm([&](TSelectForm *form) {
        xp::testing::typeText(form->FilterEdit(), QStringLiteral("батальон"));
        EXPECT_EQ(form->ListBox()->count(), 0);
        EXPECT_FALSE(form->SelectButton()->isEnabled());
        EXPECT_EQ(form->SelectedIndex(), -1);
        // With no row listed Enter must not accept the form; withForm then rejects it and item 1
        // stays chosen.
        QTest::keyClick(form->FilterEdit(), Qt::Key_Return);
        EXPECT_TRUE(form->isVisible()) << "Enter does nothing";
    });
    EXPECT_EQ(control->ItemIndex(), 1);
}

TEST_F(ComboBoxBtnTest, EnterAcceptsAndCancelLeavesTheIndex)
{
    control->setItemIndex(0);
    withForm([&](TSelectForm *form) {
        // The row moved to 5 must not reach the control, since the form is cancelled.
        form->ListBox()->setCurrentRow(5);
        QTest::mouseClick(form->CancelButton(), Qt::LeftButton);
    });
    EXPECT_EQ(control->ItemIndex(), 0);
    withForm([&](TSelectForm *form) {
        xp::testing::typeText(form->FilterEdit(), QStringLiteral("штаб"));
        QTest::keyClick(form->FilterEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(control->ItemIndex(), 3);
}

TEST(SelectForm, PlacementStaysInsideTheMonitor)
{
    const QRect monitor(0, 0, 1280, 1024);
    const QSize size(400, 500);
    struct Case
    {
        const char *what;
        QPoint control;
        int width;
        QPoint expected;
    };
    // At width 200 the wanted corner is 150 right of the control's x and 50 above its y, then it
    // is kept 50 pixels inside the monitor. For x 1200 that is 1350, cut to 1280 - 400 - 50 = 830;
    // for y 1000 it is 950, cut to 1024 - 500 - 50 = 474.
    const Case cases[] = {
        {"plain: right of the control's start, 50 up", {300, 300}, 200, {450, 250}},
        {"near the right edge", {1200, 300}, 200, {830, 250}},
        {"near the top", {300, 20}, 200, {450, 50}},
        {"near the bottom", {300, 1000}, 200, {450, 474}},
        {"left of the monitor", {-300, 300}, 200, {50, 250}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TSelectForm::Placement(c.control, c.width, size, monitor), c.expected) << c.what;
    // The limits move with the monitor: 2500 + 150 = 2650 is cut to 2560 - 400 - 50 = 2110.
    EXPECT_EQ(TSelectForm::Placement({2500, 300}, 200, size, QRect(1280, 0, 1280, 1024)), QPoint(2110, 250))
        << "the monitor holding the control";
}

TEST(ComboBoxBtn, ForwardsToTheInnerCombo)
{
    TcxComboBoxBtn control;
    QObject *sender = nullptr;
    // Handlers get the inner combo box as sender, so they cannot treat it as the TcxComboBoxBtn.
    control.Properties()->setOnEditValueChanged([&](QObject *s) { sender = s; });
    control.setItems({QStringLiteral("а"), QStringLiteral("б")});
    control.setItemIndex(1);
    EXPECT_EQ(sender, control.ComboBox()) << "the inner combo box raises the events";
    control.setMaxLength(5);
    EXPECT_EQ(control.ComboBox()->MaxLength(), 5);
    control.setStyle(TComboBoxStyle::csDropDownList);
    EXPECT_EQ(control.ComboBox()->Style(), TComboBoxStyle::csDropDownList);
    control.setReadOnly(true);
    EXPECT_TRUE(control.ComboBox()->ReadOnly());
    control.SetEventsLocked(true, false);
    EXPECT_TRUE(control.ComboBox()->EventsLocked());
    EXPECT_EQ(control.focusPolicy(), Qt::NoFocus);
}

} // namespace
