// The signing dialogs on a workstation's screen: each opens whole, every
// caption beside its control and uncut.
#include "LayoutCheck.h"
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "xpMemParamManagerUnit.h"
#include "xpReportCertSignaturesForm.h"
#include "xpSignaturesForms.h"
#include "xpThirdExtendedSignaturesFormUnit.h"
#include "xpUniversalSignaturesFormUnit.h"

#include <QWidget>

namespace {

// Opens the real dialogs through the same entry points the program uses, with their run functions
// installed as factories, and checks the layout while each one is on screen.
class SigningDialogsLayout : public xp::testing::ModuleTest
{
protected:
    void TearDown() override
    {
        // Factories are registered by class name outside the fixture and would outlast the test,
        // so a null one is put back for each name installed below.
        for (const char *c : {"TUniversalSignaturesForm", "TReportCertSignaturesForm", "TThirdExtendedSignaturesForm"})
            SetSigningDialogFactory(QString::fromLatin1(c), nullptr);
        ModuleTest::TearDown();
    }
};

TEST_F(SigningDialogsLayout, EachDialogFitsTheScreen)
{
    SetSigningDialogFactory(QStringLiteral("TUniversalSignaturesForm"), RunUniversalSignaturesForm);
    SetSigningDialogFactory(QStringLiteral("TReportCertSignaturesForm"), RunReportCertSignaturesForm);
    SetSigningDialogFactory(QStringLiteral("TThirdExtendedSignaturesForm"), RunThirdExtendedSignaturesForm);
    // The universal dialog is given commands both with and without a text of their own, so its
    // layout is checked with a long caption too.
    const TActiveCommands commands{TActiveCommand(101), TActiveCommand(102),
                                   TActiveCommand(201, QStringLiteral("Подсчет процентов по результатам"))};
    struct Case
    {
        const char *what;
        std::function<bool(TxpMemParamManager &)> open;
    } cases[] = {
        {"universal",
         [&commands](TxpMemParamManager &P) {
             return UniversalSign().ShowUniversalSignatures(QStringLiteral("Журанал экзаменационных ведомостей"), P, &commands);
         }},
        {"report certificate",
         [](TxpMemParamManager &P) { return UniversalSign().ShowReportCertSignatures(QStringLiteral("Экзаменационый лист"), P); }},
        {"approval", [](TxpMemParamManager &P) { return UniversalSign().ShowThirdExtendedSignatures(QStringLiteral("План-календарь"), P); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TxpMemParamManager params;
        xp::testing::ModalDriver driver;
        // Queued before the dialog opens, since the call blocks while it is modal. The cancel
        // button closes it; without that click the call would not return.
        driver.then([](QWidget *w) {
            EXPECT_EQ(xp::testing::layoutOffences(w), QStringList());
            xp::testing::clickButton(w, QStringLiteral("Отменить и выйти"));
        });
        // Cancelling must come back as false, and one window seen means no message box came up
        // besides the dialog.
        EXPECT_FALSE(c.open(params));
        EXPECT_EQ(driver.seen().size(), 1);
    }
}

} // namespace
