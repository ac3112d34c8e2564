// The time-summary dialog of a qualification demand: weeks, days, hours and
// credit units tied by their rates, the free modes and the quarter snap.
#include "ModuleTest.h"

#include "cxeditors.h"
#include "xpQualifDemandTimeSummaryEditFormUnit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using Form = TxpQualifDemandTimeSummaryEditForm;

// Shared helpers for driving the dialog as its caller and user would: inputs are set as fields
// before the form is shown, then results are read back from those same fields.
class TimeSummary : public xp::testing::ModuleTest
{
protected:
    // The fields must be filled before show(), since the tests expect the editors and switches to
    // reflect them as soon as the dialog is open. The caller owns the form.
    std::unique_ptr<Form> open(int weeks, int days, int hours, double labour, bool labourMode = false)
    {
        auto f = std::make_unique<Form>();
        f->Weeks = quint16(weeks);
        f->Days = quint16(days);
        f->Hours = quint16(hours);
        f->Labour = labour;
        f->LabourMode = labourMode;
        f->show();
        return f;
    }
    // Sends the event straight to the widget, so the focus-loss handling runs without depending on
    // the window system really moving the focus.
    static void focusOut(QWidget *w)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &out);
    }
};

// The expected numbers rest on 54 hours a week, 9 hours a day, 6 days a week and 36 hours a credit
// unit. For 2 weeks 3 days: 2 * 54 + 3 * 9 = 135 hours, and 135 / 36 = 3.75 units.
TEST_F(TimeSummary, TheEdgeCasesOfTheRates)
{
    struct Case
    {
        const char *name;
        int weeks, days, hours;
        double labour;
        bool labourMode;
        std::function<void(Form &)> act;
        int expHours, expWeeks, expDays;
        double expLabour;
        QString expText;
        // State of the free-hours switch right after opening, compared before act runs; the other
        // expectations hold after it.
        bool expUserEval;
    };
    const Case cases[] = {
        {"2 weeks 3 days", 0, 0, 0, 0, false,
         [](Form &f) {
             f.cxWeeksSpinEdit->setValue(2);
             f.cxDaysSpinEdit->setValue(3);
         },
         135, 2, 3, 3.75, QStringLiteral(" 2 + 3/6"), false},
        {"4 days only", 0, 0, 0, 0, false, [](Form &f) { f.cxDaysSpinEdit->setValue(4); }, 36, 0, 4, 1,
         QStringLiteral(" 4/6"), false},
        {"5 whole weeks", 0, 0, 0, 0, false, [](Form &f) { f.cxWeeksSpinEdit->setValue(5); }, 270, 5, 0, 7.5,
         QStringLiteral(" 5"), false},
        {"alternative 10.3 units", 6, 5, 369, 10.25, true,
         [](Form &f) {
             f.LabourSpinEdit->setValue(10.3);
             // 10.3 * 36 = 370.8, cut down to 370. Losing the focus then snaps the units to 10.25,
             // which gives 369 hours, or 6 * 54 + 5 * 9.
             EXPECT_EQ(f.Hours, 370);
             focusOut(f.LabourSpinEdit);
         },
         369, 6, 5, 10.25, QStringLiteral(" 6 + 5/6"), false},
        {"100 hours for 2 weeks are kept", 2, 0, 100, 100 / 36.0, false, [](Form &) {}, 100, 2, 0, 100 / 36.0,
         QStringLiteral(" 2"), true},
        {"100 hours go with a change of days", 2, 0, 100, 100 / 36.0, false,
         [](Form &f) { f.cxDaysSpinEdit->setValue(1); }, 117, 2, 1, 117 / 36.0, QStringLiteral(" 2 + 1/6"), true},
        {"negative weeks become 0", 3, 0, 162, 4.5, false,
         [](Form &f) {
             f.cxWeeksSpinEdit->setFocus();
             // Selecting the old text first makes the typed keys replace it; Return then commits
             // the entry, as a user would.
             f.cxWeeksSpinEdit->selectAll();
             QTest::keyClicks(f.cxWeeksSpinEdit, QStringLiteral("-4"));
             QTest::keyClick(f.cxWeeksSpinEdit, Qt::Key_Return);
         },
         0, 0, 0, 0, QStringLiteral(" 0"), false},
        {"negative days become 0", 1, 2, 72, 2, false,
         [](Form &f) {
             f.cxDaysSpinEdit->setFocus();
             f.cxDaysSpinEdit->selectAll();
             QTest::keyClicks(f.cxDaysSpinEdit, QStringLiteral("-3"));
             QTest::keyClick(f.cxDaysSpinEdit, Qt::Key_Return);
         },
         54, 1, 0, 1.5, QStringLiteral(" 1"), false},
        {"negative free hours become 0", 1, 0, 60, 60 / 36.0, false,
         [](Form &f) {
             // The case opens with 60 hours for one week, not the 54 of the rate, so the
             // free-hours editor is already in use. Clearing the hours leaves the credit units at
             // 60 / 36.
             f.cxHoursSpinEdit->setFocus();
             f.cxHoursSpinEdit->selectAll();
             QTest::keyClicks(f.cxHoursSpinEdit, QStringLiteral("-7"));
             QTest::keyClick(f.cxHoursSpinEdit, Qt::Key_Return);
         },
         0, 1, 0, 60 / 36.0, QStringLiteral(" 1"), true},
    };
    for (const Case &c : cases) {
        auto f = open(c.weeks, c.days, c.hours, c.labour, c.labourMode);
        // Stored hours that differ from the rate turn the free mode on by themselves: 100 against
        // 2 * 54 = 108 does, 369 for 6 weeks 5 days does not.
        EXPECT_EQ(f->cbUserEval->isChecked(), c.expUserEval) << c.name;
        c.act(*f);
        EXPECT_EQ(f->Hours, c.expHours) << c.name;
        EXPECT_EQ(f->Weeks, c.expWeeks) << c.name;
        EXPECT_EQ(f->Days, c.expDays) << c.name;
        EXPECT_NEAR(f->Labour, c.expLabour, 1e-9) << c.name;
        EXPECT_EQ(f->WeeksText, c.expText) << c.name;
        EXPECT_EQ(f->lbWeeksGreen->text(), c.expText) << c.name;
        // A day counts as a sixth of a week, so 2 weeks 3 days is 2.5.
        EXPECT_NEAR(f->WeeksValue, c.expWeeks + c.expDays / 6.0, 1e-9) << c.name;
        EXPECT_EQ(f->cxWeeksSpinEdit->value() >= 0 && f->cxDaysSpinEdit->value() >= 0 && f->cxHoursSpinEdit->value() >= 0,
                  true)
            << c.name;
    }
}

// The opening values agree with the rates (2 weeks, 108 hours, 3 units), so no correction on
// opening can pass for a change by the user.
TEST_F(TimeSummary, ConfirmIsDisabledUntilAChange)
{
    struct Case
    {
        const char *name;
        bool labourMode;
        std::function<void(Form &)> change;
    };
    const Case cases[] = {
        {"weeks", false, [](Form &f) { f.cxWeeksSpinEdit->setValue(3); }},
        {"days", false, [](Form &f) { f.cxDaysSpinEdit->setValue(1); }},
        {"a key", false, [](Form &f) { QTest::keyClick(f.cxWeeksSpinEdit, Qt::Key_Shift); }},
        {"free hours", false,
         [](Form &f) {
             f.cbUserEval->setChecked(true);
             // Turning the free mode on may itself enable the button, so it is disabled again; the
             // final check then proves that the new hours enabled it.
             f.btnSaveTimeSummary->setEnabled(false);
             f.cxHoursSpinEdit->setValue(99);
             EXPECT_EQ(f.Hours, 99);
         }},
        {"credit units", true, [](Form &f) { f.LabourSpinEdit->setValue(2); }},
    };
    for (const Case &c : cases) {
        auto f = open(2, 0, 108, 3, c.labourMode);
        EXPECT_FALSE(f->btnSaveTimeSummary->isEnabled()) << c.name;
        c.change(*f);
        EXPECT_TRUE(f->btnSaveTimeSummary->isEnabled()) << c.name;
    }
    auto f = open(2, 0, 108, 3);
    f->cxWeeksSpinEdit->setValue(4);
    f->btnSaveTimeSummary->click();
    EXPECT_TRUE(f->Confirmed);
    EXPECT_FALSE(f->isVisible());
    // 4 * 54: the weeks set before confirming have reached the result field.
    EXPECT_EQ(f->Hours, 216);
    auto g = open(2, 0, 108, 3);
    // Preset to true, so the check shows that Cancel resets the flag and not merely that it was
    // never set.
    g->Confirmed = true;
    g->btnCancel->click();
    EXPECT_FALSE(g->Confirmed);
}

// Rows start from 10.3, which is off the quarter grid. A release of Up or Down snaps to the
// nearest quarter, and so does focus loss in the alternative mode; another key leaves 10.3. With a
// full key click the press first steps the value, hence 10.5 and 10.0 where the release alone
// gives 10.25.
TEST_F(TimeSummary, TheAlternativeModeSnapsToAQuarterOnUpDownReleaseAndOnFocusLoss)
{
    struct Case
    {
        const char *name;
        bool altEval;
        std::function<void(Form &)> act;
        double expected;
    };
    const Case cases[] = {
        {"Up released", true, [](Form &f) { QTest::keyRelease(f.LabourSpinEdit, Qt::Key_Up); }, 10.25},
        {"Up pressed and released", true, [](Form &f) { QTest::keyClick(f.LabourSpinEdit, Qt::Key_Up); }, 10.5},
        {"Down pressed and released", true, [](Form &f) { QTest::keyClick(f.LabourSpinEdit, Qt::Key_Down); }, 10.0},
        {"another key released", true, [](Form &f) { QTest::keyRelease(f.LabourSpinEdit, Qt::Key_Left); }, 10.3},
        {"focus lost", true, [](Form &f) { focusOut(f.LabourSpinEdit); }, 10.25},
        {"required units, focus lost", false,
         [](Form &f) {
             EXPECT_FALSE(f.LabourSpinEdit->isHidden());
             focusOut(f.LabourSpinEdit);
         },
         10.3},
    };
    for (const Case &c : cases) {
        auto f = open(6, 5, 369, 10.25, c.altEval);
        // Outside the alternative mode the credit-unit editor has to be opened by its own switch,
        // and there the typed value must stay as it is.
        if (!c.altEval)
            f->cbUserLabour->setChecked(true);
        f->LabourSpinEdit->setValue(10.3);
        c.act(*f);
        EXPECT_NEAR(f->LabourSpinEdit->value(), c.expected, 1e-9) << c.name;
        EXPECT_NEAR(f->Labour, c.expected, 1e-9) << c.name;
        // Hours are the units times 36, cut to a whole number: 10.25 gives 369 and 10.3 gives 370.
        // The tiny addend keeps a product that lands just under a whole number from losing an
        // hour.
        if (c.altEval)
            EXPECT_EQ(f->Hours, int(c.expected * 36 + 1e-9)) << c.name;
        else
            EXPECT_EQ(f->Hours, 369) << c.name; // hours follow weeks and days there
    }
}

// Walks one dialog through its modes in sequence, so each block starts from the switches and
// values the previous one left. isHidden() is used because it reports the widget's own hide flag.
TEST_F(TimeSummary, TheLayoutFollowsTheSwitches)
{
    auto f = open(2, 3, 135, 3.75);
    // Standard: weeks and days edited, hours and credit units shown.
    EXPECT_FALSE(f->cxWeeksSpinEdit->isHidden());
    EXPECT_TRUE(f->YellowShape->isHidden());
    EXPECT_TRUE(f->LilyShape->isHidden());
    EXPECT_FALSE(f->lbHoursOrange->isHidden());
    EXPECT_EQ(f->lbHoursOrange->text(), QStringLiteral("135"));
    EXPECT_EQ(f->lbLabourBlue->text(), QStringLiteral("3,75")); // the regional decimal comma
    EXPECT_TRUE(f->LabourSpinEdit->isHidden());
    EXPECT_TRUE(f->lbWeekHours->text().isEmpty()); // the layout has not run yet

    f->cbAltEval->setChecked(true);
    EXPECT_TRUE(f->cxWeeksSpinEdit->isHidden());
    EXPECT_TRUE(f->cxWeeksSpinEdit->isReadOnly());
    EXPECT_FALSE(f->YellowShape->isHidden());
    EXPECT_EQ(f->lbWeeksYellow->text(), QStringLiteral("2"));
    EXPECT_EQ(f->lbDaysLily->text(), QStringLiteral("3"));
    EXPECT_FALSE(f->LabourSpinEdit->isHidden());
    EXPECT_FALSE(f->LabourSpinEdit->isReadOnly());
    EXPECT_TRUE(f->BlueShape->isHidden());
    // focusWidget() names the child that last took the focus within the form, so the check holds
    // even if the window is not active.
    EXPECT_EQ(f->focusWidget(), f->LabourSpinEdit);
    EXPECT_EQ(f->LabourSpinEdit->text(), QStringLiteral("3,75"));
    EXPECT_EQ(f->lbWeekHours->text(), QStringLiteral("Количество часов в неделе: 54"));
    // The editor sits inside the drawn frame with three pen widths free on either side, hence
    // twice the inset off its width.
    const int inset = 3 * f->BlueShape->PenWidth;
    EXPECT_EQ(f->LabourSpinEdit->x(), f->BlueShape->x() + inset);
    EXPECT_EQ(f->LabourSpinEdit->width(), f->BlueShape->width() - 2 * inset);
    EXPECT_EQ(f->LabourSpinEdit->geometry().center().y(), f->BlueShape->geometry().center().y());

    // Required credit units: everything edited, the weeks editor has the focus.
    f->cbUserLabour->setChecked(true);
    EXPECT_FALSE(f->cxWeeksSpinEdit->isHidden());
    EXPECT_FALSE(f->cxDaysSpinEdit->isHidden());
    EXPECT_FALSE(f->LabourSpinEdit->isHidden());
    EXPECT_EQ(f->focusWidget(), f->cxWeeksSpinEdit);
    // Required units are independent of the time: 5 units leave the 135 hours alone, and a third
    // week moves the hours to 3 * 54 + 3 * 9 = 189 without touching the units.
    f->LabourSpinEdit->setValue(5);
    EXPECT_NEAR(f->Labour, 5, 1e-9);
    EXPECT_EQ(f->Hours, 135);
    f->cxWeeksSpinEdit->setValue(3);
    EXPECT_EQ(f->Hours, 189);
    EXPECT_NEAR(f->Labour, 5, 1e-9);

    // Free hours: the hours editor replaces the label.
    f->cbUserEval->setChecked(true);
    EXPECT_FALSE(f->cxHoursSpinEdit->isHidden());
    EXPECT_FALSE(f->cxHoursSpinEdit->isReadOnly());
    EXPECT_TRUE(f->OrangeShape->isHidden());
    EXPECT_EQ(f->lbWeekHours->text(), QStringLiteral("Количество часов в неделе: свободное заполнение"));

    // Opened in the alternative mode the dialog starts from the credit units.
    auto g = open(0, 0, 0, 0, true);
    EXPECT_TRUE(g->cbAltEval->isChecked());
    // The calculation runs backwards here: 1.5 * 36 = 54 hours, which is exactly one week and no
    // days.
    g->LabourSpinEdit->setValue(1.5);
    EXPECT_EQ(g->Hours, 54);
    EXPECT_EQ(g->Weeks, 1);
    EXPECT_EQ(g->Days, 0);
    EXPECT_EQ(g->lbHoursOrange->text(), QStringLiteral("54"));
}

} // namespace
