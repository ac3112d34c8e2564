// The options of the issued-documents register print: the boxes of the
// chosen register, what the print clears and a cancelled run; the picture
// the unit puts into the resources.
#include "AdvGlowButton.h"
#include "ModalDriver.h"
#include "xpDocsJournalPrintFormUnit.h"

#include <QCheckBox>
#include <QImage>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// The main register is chosen at the start, so its two boxes are open and the box of the
// duplicates register is closed.
TEST(DocsJournalPrintForm, TheCaptionsAndTheStart)
{
    TxpDocsJournalPrintForm f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Настройка печати"));
    EXPECT_EQ(f.cxBasicJournal->text(), QStringLiteral("Основной журнал дипломов"));
    EXPECT_EQ(f.cxDuplicateJournal->text(), QStringLiteral("Журнал дубликатов дипломов"));
    EXPECT_EQ(f.cxDepartJournal->text(), QStringLiteral("Журнал ведомственных дипломов"));
    for (QCheckBox *b : {f.cxBasicDepart, f.cxDuplicateDepart})
        EXPECT_EQ(b->text(), QStringLiteral("Выводить сведения о ведомственном дипломе"));
    EXPECT_EQ(f.cxBasicDuplicate->text(), QStringLiteral("Учитывать дубликаты"));
    EXPECT_EQ(f.SaveButton->text(), QStringLiteral("Печать"));
    EXPECT_EQ(f.CancelButton->text(), QStringLiteral("Отмена"));
    EXPECT_TRUE(f.cxBasicJournal->isChecked());
    EXPECT_TRUE(f.cxBasicDepart->isEnabled());
    EXPECT_TRUE(f.cxBasicDuplicate->isEnabled());
    EXPECT_FALSE(f.cxDuplicateDepart->isEnabled());
}

// Per chosen register: the boxes enabled, and which ticked boxes survive the print.
TEST(DocsJournalPrintForm, TheChosenRegisterEnablesAndKeepsItsBoxes)
{
    struct Case
    {
        const char *what;
        // A pointer to member, because the table is built before any form exists. Each case
        // creates its own form and applies the pointer to it.
        QRadioButton *TxpDocsJournalPrintForm::*radio;
        // Used twice per case: for the boxes that are enabled after the choice, and for the ticks
        // that remain after the print.
        bool basic, duplicate;
    } cases[] = {
        {"main", &TxpDocsJournalPrintForm::cxBasicJournal, true, false},
        {"duplicates", &TxpDocsJournalPrintForm::cxDuplicateJournal, false, true},
        {"departmental", &TxpDocsJournalPrintForm::cxDepartJournal, false, false},
    };
    for (const Case &c : cases) {
        TxpDocsJournalPrintForm f;
        // The boxes ticked while their registers were chosen.
        f.cxBasicDepart->setChecked(true);
        f.cxBasicDuplicate->setChecked(true);
        // Choosing the duplicates register opens its box, so all three boxes are ticked before the
        // register of the case is chosen. The radio buttons exclude each other, so that last
        // choice counts.
        f.cxDuplicateJournal->setChecked(true);
        f.cxDuplicateDepart->setChecked(true);
        (f.*c.radio)->setChecked(true);
        EXPECT_EQ(f.cxBasicDepart->isEnabled(), c.basic) << c.what;
        EXPECT_EQ(f.cxBasicDuplicate->isEnabled(), c.basic) << c.what;
        EXPECT_EQ(f.cxDuplicateDepart->isEnabled(), c.duplicate) << c.what;
        // The press is queued before ShowModal, which does not return until the dialog closes.
        // That pending() is 0 afterwards proves that the press was used.
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Печать"));
        EXPECT_EQ(f.ShowModal(), mrOk) << c.what;
        EXPECT_EQ(driver.pending(), 0);
        // The print clears the ticks of the registers not chosen, so a caller can read the boxes
        // without looking at the register. For "departmental" all three end up cleared.
        EXPECT_EQ(f.cxBasicDepart->isChecked(), c.basic) << c.what;
        EXPECT_EQ(f.cxBasicDuplicate->isChecked(), c.basic) << c.what;
        EXPECT_EQ(f.cxDuplicateDepart->isChecked(), c.duplicate) << c.what;
    }
}

TEST(DocsJournalPrintForm, CancelClosesWithCancel)
{
    TxpDocsJournalPrintForm f;
    f.cxBasicDepart->setChecked(true);
    xp::testing::ModalDriver driver;
    driver.press(QStringLiteral("Отмена"));
    // The tick was set before the dialog ran, so the check after it shows that the clearing
    // belongs to the print alone.
    EXPECT_EQ(f.ShowModal(), mrCancel);
    EXPECT_EQ(driver.pending(), 0);
    // Nothing cleared for a cancelled print.
    EXPECT_TRUE(f.cxBasicDepart->isChecked());
}

TEST(DocsJournalPrintForm, TheShadowPictureIsAResource)
{
    // The picture can be read from its path only after this call has put it into the resources.
    RegisterShadowResource();
    const QImage shadow(QString::fromLatin1(ShadowResourcePath), "PNG");
    EXPECT_FALSE(shadow.isNull());
    EXPECT_TRUE(shadow.hasAlphaChannel());
}

} // namespace
