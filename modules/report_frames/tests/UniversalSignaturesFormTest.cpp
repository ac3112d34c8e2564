// The universal signing dialog against the real data service: the commands
// that show and caption the option ticks, the ticks stored per report and
// user and brought back, the report variables of a confirmed run, and a
// cancelled run that stores nothing.
#include "SignerRowSteps.h"
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "PgTestDatabase.h"
#include "TreeListCells.h"

#include "cxTreeList.h"
#include "xpAppUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpSignaturesForms.h"
#include "xpUniversalSignaturesFormUnit.h"
#include "xpUniversalSignaturesUnit.h"

#include <QCheckBox>
#include <QTest>
#include <QToolButton>
#include <QLineEdit>

namespace {

// Each test starts with an empty signature store for one existing report, the journal of sheets;
// unlike a report that a fixture inserts itself, this one must already be in the database.
class UniversalSignatures : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The name is compared letter by letter, odd spelling included. The same string is passed
        // to the entry point in the tests, so changing it in one place alone separates the
        // looked-up id from the report the dialog saves for.
        m_report = db().scalar(QStringLiteral("SELECT xp_rpt_id FROM xp_report WHERE name = 'Журанал экзаменационных ведомостей'")).toInt();
        ASSERT_GT(m_report, 0) << "the journal of sheets has no stored report";
        scalar(QStringLiteral("DELETE FROM xp_report_signatures_new"));
    }
    void TearDown() override
    {
        // Only the tests that go through the entry point register the dialog. Clearing it here
        // covers them all, also when an ASSERT ends a test early.
        SetSigningDialogFactory(QStringLiteral("TUniversalSignaturesForm"), nullptr);
        ModuleTest::TearDown();
    }
    // Reads one option tick of the current user, or of user 0 when there is no user information.
    // An absent row gives a text that equals neither "1" nor "0", so a missing tick cannot pass
    // for an unticked one.
    QString stored(const QString &Title)
    {
        return scalar(QStringLiteral("SELECT sign_value FROM xp_report_signatures_new WHERE report_id = %1 AND user_mid = %2 "
                                     "AND sign_name = 'UCheked' AND sign_title = '%3'")
                          .arg(m_report)
                          .arg(xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0)
                          .arg(Title));
    }
    qint32 m_report = 0;
};

TEST_F(UniversalSignatures, CommandsShowAndCaptionTheTicks)
{
    // The expected values spell out the codes: 101 shows the first tick, 102 the second, 201 sets
    // the caption of the first without showing it. Codes such as 150 and 0 change nothing.
    struct Case
    {
        const char *what;
        // Keeps "no list" (a null pointer to the form) apart from "empty list" (a pointer to a
        // list without entries); both must leave the ticks hidden.
        std::optional<TActiveCommands> commands;
        bool shown1, shown2;
        const char *caption1;
    } cases[] = {
        {"no list", std::nullopt, false, false, "Универсальный комбо 1"},
        {"empty list", TActiveCommands{}, false, false, "Универсальный комбо 1"},
        {"one option", TActiveCommands{TActiveCommand(101), TActiveCommand(201, QStringLiteral("Подсчет процентов по результатам"))},
         true, false, "Подсчет процентов по результатам"},
        {"later caption wins", TActiveCommands{TActiveCommand(201, QStringLiteral("А")), TActiveCommand(201, QStringLiteral("Б"))},
         false, false, "Б"},
        {"two options", TActiveCommands{TActiveCommand(101), TActiveCommand(102)}, true, true, "Универсальный комбо 1"},
        {"unknown codes", TActiveCommands{TActiveCommand(150, QStringLiteral("x")), TActiveCommand(0, QStringLiteral("y"))},
         false, false, "Универсальный комбо 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TUniversalSignaturesForm form;
        form.ReportID = m_report;
        // Points into the table entry itself, which outlives the form. Commands is set before
        // FormShow, since the ticks are checked right after it.
        form.Commands = c.commands ? &*c.commands : nullptr;
        form.FormShow();
        TUniversalSignaturesFrame *f = form.UniversalSignaturesFrame;
        // isHidden is asked instead of isVisible because the form is never put on the screen, and
        // a child of an unshown window is not visible in any case.
        EXPECT_EQ(!f->cbUniversal1->isHidden(), c.shown1);
        EXPECT_EQ(!f->cbUniversal2->isHidden(), c.shown2);
        EXPECT_EQ(f->cbUniversal1->text(), QString::fromUtf8(c.caption1));
    }
    QCheckBox one, two;
    // The commander itself refuses a null list with an exception, whereas the form in the first
    // case above opens with none. The boxes are declared first so that they outlive the commander
    // that points to them.
    TElementsCommander commander(&one, &two);
    try {
        commander.Execute(nullptr);
        ADD_FAILURE() << "no list was accepted";
    } catch (const ECommandsListIsEmpty &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Commands list is empty"));
    }
}

// Through the entry point of the journal print: ticked and confirmed, the
// tick is stored and becomes the option variable; the next run ticks it
// again; a cancelled run leaves store and variables alone.
TEST_F(UniversalSignatures, AConfirmedTickIsStoredReportedAndBroughtBack)
{
    SetSigningDialogFactory(QStringLiteral("TUniversalSignaturesForm"), RunUniversalSignaturesForm);
    // The entry point takes the address of this list, so it is kept for all three runs of the
    // test.
    const TActiveCommands commands{TActiveCommand(101), TActiveCommand(201, QStringLiteral("Подсчет процентов по результатам"))};
    TxpMemParamManager params;
    {
        xp::testing::ModalDriver driver;
        driver.then([](QWidget *w) {
            auto *form = qobject_cast<TUniversalSignaturesForm *>(w);
            ASSERT_TRUE(form);
            // The store is empty at this point, so the tick has to open unset; otherwise the 1
            // found later would prove nothing.
            EXPECT_FALSE(form->UniversalSignaturesFrame->cbUniversal1->isChecked());
            form->UniversalSignaturesFrame->cbUniversal1->setChecked(true);
            form->UniversalSignaturesFrame->cbHideBuilder->setChecked(true);
            xp::testing::clickButton(w, QStringLiteral("Сохранить и составить"));
        });
        EXPECT_TRUE(UniversalSign().ShowUniversalSignatures(QStringLiteral("Журанал экзаменационных ведомостей"), params, &commands));
        EXPECT_EQ(driver.seen().size(), 1);
    }
    EXPECT_EQ(stored(QStringLiteral("UniversalOneIsChecked")), QStringLiteral("1"));
    // The second tick is not shown by the commands, yet it is stored as 0 rather than skipped.
    EXPECT_EQ(stored(QStringLiteral("UniversalTwoIsChecked")), QStringLiteral("0"));
    // The variable name is the block name, an underscore and the title: UCheked and
    // UniversalOneIsChecked.
    EXPECT_EQ(params.GetParam(QStringLiteral("UCheked_UniversalOneIsChecked")).toString(), QStringLiteral("1"));
    EXPECT_EQ(params.GetParam(QStringLiteral("UCheked_UniversalTwoIsChecked")).toString(), QStringLiteral("0"));
    // The standard blocks went the same way.
    EXPECT_EQ(params.GetParam(QStringLiteral("Hider_Check")).toString(), QStringLiteral("1"));

    // Cancelled: the tick comes back from the store, nothing changes.
    {
        // A fresh parameter set is used because the first one is already filled; its count of 0
        // then shows that the cancelled run set no variable.
        TxpMemParamManager other;
        xp::testing::ModalDriver driver;
        bool ticked = false;
        driver.then([&ticked](QWidget *w) {
            auto *form = qobject_cast<TUniversalSignaturesForm *>(w);
            ASSERT_TRUE(form);
            ticked = form->UniversalSignaturesFrame->cbUniversal1->isChecked();
            // The tick is changed before cancelling, so the 1 still found in the store afterwards
            // shows that the change was dropped.
            form->UniversalSignaturesFrame->cbUniversal1->setChecked(false);
            xp::testing::clickButton(w, QStringLiteral("Отменить и выйти"));
        });
        EXPECT_FALSE(UniversalSign().ShowUniversalSignatures(QStringLiteral("Журанал экзаменационных ведомостей"), other, &commands));
        EXPECT_TRUE(ticked);
        EXPECT_EQ(other.Count(), 0);
    }
    EXPECT_EQ(stored(QStringLiteral("UniversalOneIsChecked")), QStringLiteral("1"));

    // A tick no command shows keeps its state and still reaches the report.
    scalar(QStringLiteral("UPDATE xp_report_signatures_new SET sign_value = '1' WHERE sign_title = 'UniversalTwoIsChecked'"));
    // The second tick was set to 1 straight in the table, as no command of this list makes it
    // visible. The dialog loads it, saves it hidden and must report 1.
    TxpMemParamManager hidden;
    xp::testing::ModalDriver driver;
    driver.then([](QWidget *w) { xp::testing::clickButton(w, QStringLiteral("Сохранить и составить")); });
    EXPECT_TRUE(UniversalSign().ShowUniversalSignatures(QStringLiteral("Журанал экзаменационных ведомостей"), hidden, &commands));
    EXPECT_EQ(hidden.GetParam(QStringLiteral("UCheked_UniversalTwoIsChecked")).toString(), QStringLiteral("1"));
}

// A post typed into a signer's row is kept as typed, without a post id, and
// comes back with the next opening; the person's cell takes no typing, its
// button picks.
TEST_F(UniversalSignatures, ATypedSignerPostIsStoredAndBroughtBack)
{
    SetSigningDialogFactory(QStringLiteral("TUniversalSignaturesForm"), RunUniversalSignaturesForm);
    // One shown tick is enough here; the test is about the signer rows that the same dialog holds.
    const TActiveCommands commands{TActiveCommand(101)};
    {
        TxpMemParamManager params;
        xp::testing::ModalDriver driver;
        driver.then([](QWidget *w) {
            auto *form = qobject_cast<TUniversalSignaturesForm *>(w);
            ASSERT_TRUE(form);
            TUniversalSignaturesFrame *frame = form->UniversalSignaturesFrame;
            // The post is entered as typed text and not picked from a list, which is the case that
            // leaves the row without a post id.
            addSignerWithTypedPost(frame, 9, QStringLiteral("Врио начальника кафедры"));
            xp::testing::clickButton(w, QStringLiteral("Сохранить и составить"));
        });
        EXPECT_TRUE(UniversalSign().ShowUniversalSignatures(QStringLiteral("Журанал экзаменационных ведомостей"), params, &commands));
        EXPECT_EQ(driver.seen().size(), 1);
    }
    TxpMemParamManager other;
    xp::testing::ModalDriver driver;
    QStringList posts;
    driver.then([&posts](QWidget *w) {
        auto *form = qobject_cast<TUniversalSignaturesForm *>(w);
        ASSERT_TRUE(form);
        TUniversalSignaturesFrame *frame = form->UniversalSignaturesFrame;
        // The rows are copied out as strings while the dialog is open, because the form may be
        // gone once the entry point has returned.
        posts = signerPosts(frame);
        xp::testing::clickButton(w, QStringLiteral("Отменить и выйти"));
    });
    UniversalSign().ShowUniversalSignatures(QStringLiteral("Журанал экзаменационных ведомостей"), other, &commands);
    // One entry means that saving and loading neither lost the row nor doubled it.
    EXPECT_EQ(posts.size(), 1);
    // An entry is the post text, a slash and the post id, so the typed post with no id reads "Врио
    // начальника кафедры/0".
    EXPECT_TRUE(posts.contains(QStringLiteral("Врио начальника кафедры/0"))) << posts.join(u'|').toStdString();
}

} // namespace

namespace {

// A save that fails leaves the dialog open and unconfirmed: closing it then
// is a cancellation for the entry point.
TEST_F(UniversalSignatures, AFailedSaveIsNoConfirmation)
{
    SetSigningDialogFactory(QStringLiteral("TUniversalSignaturesForm"), RunUniversalSignaturesForm);
    // Every insert into the signature table is refused while this object lives, so it is made
    // before the dialog opens and stays until the test ends.
    xp::testing::RefusingTrigger refuse(db(), QStringLiteral("xp_report_signatures_new"), QStringLiteral("INSERT"),
                                        QStringLiteral("запись подписей запрещена"));
    TxpMemParamManager params;
    xp::testing::ModalDriver driver;
    bool raised = false;
    driver.then([&raised](QWidget *w) {
        auto *form = qobject_cast<TUniversalSignaturesForm *>(w);
        ASSERT_TRUE(form);
        form->UniversalSignaturesFrame->cbHideBuilder->setChecked(true);
        try {
            // Called directly rather than through the button, so that the exception can be caught
            // and noted here.
            form->SaveButtonClick();
        } catch (const std::exception &) {
            raised = true;
        }
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->Saved);
        // Ends the modal loop that the failed save left running; the entry point returns only
        // after that.
        form->close();
    });
    // A null command list is accepted here as well: the dialog opens without option ticks.
    EXPECT_FALSE(UniversalSign().ShowUniversalSignatures(QStringLiteral("Журанал экзаменационных ведомостей"), params, nullptr));
    // Shows that the step ran and the save really threw; a false result alone could also come from
    // a plain cancellation.
    EXPECT_TRUE(raised);
}

} // namespace
