/*
 * Drives the message form and the comment form against a running test service and checks what
 * reaches other clients, the screen, the log and the table xp_messages. The fixture connects the
 * module; tests that need another workstation open a further connection through peer(). Modal
 * forms block their caller, so the steps to perform on them are queued in a ModalDriver before the
 * form is shown. Deliveries and inserts complete from the event loop, which is why results are
 * polled with waitUntil. The open message form is global state reached through
 * TxpSendMessageForm::Current(), and TearDown destroys it between tests.
 */
#include "DataModuleFixture.h"

#include "ModalDriver.h"
#include "TestLog.h"
#include "xpCommentFormUnit.h"
#include "xpIncomingMessage.h"
#include "xpSendMessageFormUnit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>

namespace xp::ds::testing {
namespace {

using xp::testing::ModalDriver;

// Command code of a send. requests() counts sends by it, and the replacement handler in the
// failed-send test is registered under it.
constexpr qint32 MessageCode = 21;

// One delivery as a peer's callback received it. The id is that of the sending client, and the tag
// carries the author line.
struct Received
{
    qint32 id;
    QString host, tag, text;
};

class Messages : public DataModuleTest
{
protected:
    // The computer name, login and full name set here are fixed because the author line of a sent
    // message is compared with them word for word.
    void SetUp() override
    {
        xp::testing::useTestLogFolder();
        DataModuleTest::SetUp();
        xpApp().ComputerName = QStringLiteral("WS-01");
        xpApp().GetUserInfo()->Login = QStringLiteral("ivanov");
        xpApp().GetUserInfo()->FullName = QStringLiteral("Иванов Иван");
        connectModule();
        RegisterSendMessageForm();
    }

    // The handler goes first, so no further message can open a form during the cleanup. Deleting a
    // null Current() is harmless when the test has closed its form already. Objects waiting on
    // deleteLater are destroyed by the explicit DeferredDelete pass, before the base fixture takes
    // its own state down. ConsMode is reset because one test turns it on in the shared application
    // object.
    void TearDown() override
    {
        SetIncomingMessageHandler(nullptr);
        delete TxpSendMessageForm::Current();
        xpApp().ConsMode = false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DataModuleTest::TearDown();
    }

    // Another workstation that notes what reaches it.
    std::unique_ptr<TqdmConnection> peer(std::vector<Received> &got)
    {
        // The callback keeps a reference to the caller's vector, so the vector must outlive the
        // connection. The tests declare their vectors before the peers, and reverse destruction
        // order then ends the connection first.
        auto c = connection(rmStandard);
        c->OnReceiveMessage = [&got](QObject *, qint32 id, const QString &host, const QString &tag, const QString &msg) {
            got.push_back({id, host, tag, msg});
        };
        return c;
    }

    qint32 myId() { return qint32(dm().qdmConnection()->GetClientID()); }

    // Gives an empty list while no form is open, so a waitUntil condition can poll it before the
    // first message arrives. An open form with an empty memo gives one empty line, not none.
    QStringList memoLines() const
    {
        TxpSendMessageForm *f = TxpSendMessageForm::Current();
        return f ? f->edtReceiveMessage->toPlainText().split(QLatin1Char('\n')) : QStringList();
    }

    // Rows of xp_messages as "host|tag|receiver|text" in insert order.
    QString stored() const
    {
        // With no rows string_agg yields null, which coalesce turns into an empty string. Rows are
        // parted by ';', so one ';' means two rows as long as no text contains that character. A
        // null in any of the four columns would make its whole row drop out of the result.
        return const_cast<Messages *>(this)->scalar(QStringLiteral(
            "select coalesce(string_agg(senderhost || '|' || sendertag || '|' || recievertag || '|' || messagetext, "
            "';' order by id), '') from xp_messages"));
    }
};

// Text of blanks, a line break and a tab counts as no text: the user is warned, no request leaves
// and the form stays open for another try.
TEST_F(Messages, BlankTextWarnsAndSendsNothing)
{
    std::vector<Received> got;
    auto b = peer(got);
    TStringList recipients;
    recipients.AddObject(QStringLiteral("Рабочее место Б"), QVariant(qint64(b->GetClientID())));
    record();
    ModalDriver driver;
    bool receivedHidden = false, focused = false;
    // The steps are used up in order: this one acts on the form, the next answers the warning that
    // the click raises, and the last meets the form again.
    driver.then([&](QWidget *w) {
        auto *form = qobject_cast<TxpSendMessageForm *>(w);
        ASSERT_NE(form, nullptr);
        receivedHidden = !form->edtReceiveMessage->isVisible();
        form->edtSendMessage->setPlainText(QStringLiteral("  \n\t "));
        form->btnSend->click();
    });
    driver.press(QStringLiteral("Ок"));
    driver.then([&](QWidget *w) {
        auto *form = qobject_cast<TxpSendMessageForm *>(w);
        focused = form->focusWidget() == form->edtSendMessage;
        form->btnClose->click();
    });
    // Blocks until the last step closes the form. The flags captured by reference are therefore
    // final when the checks below read them.
    ShowSendMessageForm(recipients, false);
    // Three steps but two entries: returning to the form after the warning does not count as a new
    // window.
    ASSERT_EQ(driver.seen().size(), 2);
    EXPECT_EQ(driver.seen().at(0).title, QStringLiteral("Послать сообщение"));
    EXPECT_EQ(driver.seen().at(0).buttons, QStringList({QStringLiteral("Отправить"), QStringLiteral("Закрыть")}));
    EXPECT_EQ(driver.seen().at(1).title, QStringLiteral("Внимание"));
    EXPECT_EQ(driver.seen().at(1).text, QStringLiteral("Введите текст сообщения."));
    EXPECT_TRUE(receivedHidden);
    EXPECT_TRUE(focused);
    EXPECT_TRUE(requests(MessageCode).empty());
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(TxpSendMessageForm::Current(), nullptr);
}

// The spaces around the text must survive. Blank text is refused, but accepted text is sent
// exactly as typed, untrimmed.
TEST_F(Messages, ComposedTextGoesToEveryRecipientWithTheAuthor)
{
    std::vector<Received> gotB, gotC;
    auto b = peer(gotB);
    auto c = peer(gotC);
    TStringList recipients;
    recipients.AddObject(QStringLiteral("Б"), QVariant(qint64(b->GetClientID())));
    recipients.AddObject(QStringLiteral("В"), QVariant(qint64(c->GetClientID())));
    ModalDriver driver;
    driver.then([&](QWidget *w) {
        auto *form = qobject_cast<TxpSendMessageForm *>(w);
        form->edtSendMessage->setPlainText(QStringLiteral(" Совещание в 15:00 "));
        form->btnSend->click();
    });
    ShowSendMessageForm(recipients, false);
    ASSERT_TRUE(waitUntil([&] { return gotB.size() == 1 && gotC.size() == 1; }));
    // Computer name, login and full name from SetUp, parted by two spaces, with the name once more
    // in brackets.
    const QString author = QStringLiteral("WS-01  ivanov  Иванов Иван (Иванов Иван)");
    EXPECT_EQ(gotB[0].tag, author);
    EXPECT_EQ(gotB[0].text, QStringLiteral(" Совещание в 15:00 "));
    EXPECT_EQ(gotB[0].id, myId());
    EXPECT_EQ(gotC[0].text, QStringLiteral(" Совещание в 15:00 "));
}

// Incoming messages share one form. Each adds four lines: a header with the sender's address, the
// indented tag, the text and an empty line.
TEST_F(Messages, TwoIncomingAccumulateAndTheReplyGoesToTheFirstSender)
{
    std::vector<Received> gotB, gotC;
    auto b = peer(gotB);
    auto c = peer(gotC);
    b->SendMessage(myId(), QStringLiteral("Петров"), QStringLiteral("Первое"));
    // The second peer sends only after the first message is on screen. Two connections guarantee
    // no order between them, and the reply's addressee depends on who came first.
    ASSERT_TRUE(waitUntil([&] { return memoLines().size() >= 4; }));
    c->SendMessage(myId(), QStringLiteral("Сидоров"), QStringLiteral("Второе"));
    ASSERT_TRUE(waitUntil([&] { return memoLines().size() >= 8; }));
    TxpSendMessageForm *form = TxpSendMessageForm::Current();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    // The form for incoming messages does not block, so this test works on it directly, without a
    // ModalDriver.
    EXPECT_FALSE(form->isModal());
    const QStringList lines = memoLines();
    ASSERT_EQ(lines.size(), 8);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("  Входящее сообщение. IP: 127.0.0.1"))) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("  Петров"));
    EXPECT_EQ(lines[2], QStringLiteral("Первое"));
    EXPECT_EQ(lines[3], QString());
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral("  Входящее сообщение. IP: 127.0.0.1")));
    EXPECT_EQ(lines[5], QStringLiteral("  Сидоров"));
    EXPECT_EQ(lines[6], QStringLiteral("Второе"));
    EXPECT_EQ(form->btnSend->text(), QStringLiteral("Ответить"));
    // The second message adds its text but no recipient, so the answer below goes to the first
    // peer alone.
    ASSERT_EQ(form->Recipients().Count(), 1);
    EXPECT_EQ(xp::objectToInt(form->Recipients().Objects(0)), b->GetClientID());
    EXPECT_EQ(form->focusWidget(), form->edtSendMessage);

    // Each received message is recorded once.
    ASSERT_TRUE(waitUntil([&] { return stored().count(u';') == 1; }));
    const QString me = dm().GetClientName();
    EXPECT_EQ(stored(), QStringLiteral("127.0.0.1|Петров|%1|Первое;127.0.0.1|Сидоров|%1|Второе").arg(me));

    form->edtSendMessage->setPlainText(QStringLiteral("Принято"));
    form->btnSend->click();
    ASSERT_TRUE(waitUntil([&] { return gotB.size() == 1; }));
    EXPECT_EQ(gotB[0].text, QStringLiteral("Принято"));
    // Gives a message wrongly sent to the second peer a pass of the event loop to arrive before
    // the empty list is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(gotC.empty());
    EXPECT_EQ(TxpSendMessageForm::Current(), nullptr);
}

// Calls the form directly with made-up client ids and hosts, so no peer is needed. The event loop
// does not turn between the two calls, which leaves both inserts pending together when the form
// closes.
TEST_F(Messages, MessagesArrivingBeforeTheInsertRunsAreEachRecordedOnce)
{
    TxpSendMessageForm::ShowIncoming(5, QStringLiteral("10.0.0.5"), QStringLiteral("Один"), QStringLiteral("А"));
    TxpSendMessageForm::ShowIncoming(7, QStringLiteral("10.0.0.7"), QStringLiteral("Два"), QStringLiteral("Б"));
    // Closing the form before the inserts ran loses none of them.
    TxpSendMessageForm::Current()->close();
    ASSERT_TRUE(waitUntil([&] { return stored().count(u';') == 1; }));
    const QString me = dm().GetClientName();
    EXPECT_EQ(stored(), QStringLiteral("10.0.0.5|Один|%1|А;10.0.0.7|Два|%1|Б").arg(me));
}

// With ConsMode on, the message appears in the memo while xp_messages stays empty. TearDown
// switches the mode off again.
TEST_F(Messages, OrganisationRightsModeShowsButDoesNotRecord)
{
    xpApp().ConsMode = true;
    ShowIncomingMessage(5, QStringLiteral("10.0.0.5"), QStringLiteral("Один"), QStringLiteral("А"));
    ASSERT_NE(TxpSendMessageForm::Current(), nullptr);
    // value(2) gives an empty string when there are fewer lines, so a missing message fails the
    // comparison instead of breaking on the index.
    EXPECT_EQ(memoLines().value(2), QStringLiteral("А"));
    // An insert that must not happen cannot be waited for, so a few passes of the event loop give
    // a queued one the chance to run.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(stored(), QString());
}

// Dropping the table makes the insert fail. The failure must leave exactly one log entry and raise
// no dialog, since no user action caused it.
TEST_F(Messages, AFailedInsertIsOnlyLogged)
{
    sql(QStringLiteral("drop table xp_messages"));
    TxpSendMessageForm::ShowIncoming(5, QStringLiteral("10.0.0.55"), QStringLiteral("Один"), QStringLiteral("А"));
    // The insert runs from the event loop.
    ASSERT_TRUE(waitUntil([] {
        return xp::testing::logOccurrences(QStringLiteral("message"), QStringLiteral("Message from 10.0.0.55")) == 1;
    }));
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_F(Messages, AFailedSendReachesTheUserUnlessFailuresAreIgnored)
{
    // The service refuses messages to the client 999999.
    constexpr qint64 refused = 999999;
    restartWith(storeConfig(), [](CommandRegistry &r) {
        // Rows are handled in order and the first refused one ends the request by an exception.
        // Other rows are pushed on to their client with the sender's id and host, as a delivery
        // needs them.
        r.registerHandler(TMessageType::Query, MessageCode, [](Request &rq, Answer &) {
            for (size_t i = 0; i < rq.rows().size(); ++i) {
                const qint64 to = rq.value(int(i), QStringLiteral("ID")).toLongLong();
                if (to == refused)
                    throw CommandError(TResultCode::Generic, QStringLiteral("no such client"));
                rq.server().pushMessage(to, rq.session().clientId(), rq.session().host(),
                                        rq.text(QStringLiteral("Author")), rq.text(QStringLiteral("Message")));
            }
        });
    });
    // The module from SetUp was connected to the service that has just been replaced, so it is
    // built and connected anew before a peer is opened.
    recreateModule();
    connectModule();
    std::vector<Received> got;
    auto b = peer(got);
    // The refused recipient stands first in the list, so the second shows whether sending went on:
    // one request when failures are reported, two when ignored. The order of the passes matters,
    // because got is shared and must still be empty in the reporting pass.
    for (bool ignore : {false, true}) {
        SCOPED_TRACE(ignore ? "ignore failures" : "report failures");
        TStringList recipients;
        recipients.AddObject(QStringLiteral("нет такого"), QVariant(qint64(refused)));
        recipients.AddObject(QStringLiteral("Б"), QVariant(qint64(b->GetClientID())));
        const qsizetype before = m_dialogs.calls().size();
        bool stayedOpen = false;
        ModalDriver driver;
        driver.then([&](QWidget *w) {
            // A successful send closes the form during the click and may delete it. QPointer then
            // turns null, where a plain pointer would dangle in the check after the click.
            QPointer<TxpSendMessageForm> form = qobject_cast<TxpSendMessageForm *>(w);
            form->edtSendMessage->setPlainText(QStringLiteral("текст"));
            form->btnSend->click();
            // A failure stops the sending and leaves the form open.
            stayedOpen = form && form->isVisible();
            // Without this click a form left open by the failure would keep ShowSendMessageForm
            // from returning.
            if (stayedOpen)
                form->btnClose->click();
        });
        // The request counts below, 1 and then 2, are those of a single pass, so recording starts
        // afresh here.
        record();
        ShowSendMessageForm(recipients, ignore);
        if (ignore) {
            ASSERT_TRUE(waitUntil([&] { return got.size() == 1; }));
            EXPECT_FALSE(stayedOpen);
            EXPECT_EQ(m_dialogs.calls().size(), before);
            EXPECT_EQ(requests(MessageCode).size(), 2u);
        } else {
            EXPECT_TRUE(stayedOpen);
            ASSERT_EQ(m_dialogs.calls().size(), before + 1);
            EXPECT_EQ(m_dialogs.calls().last().operation, QStringLiteral("ShowErrorReport"));
            EXPECT_EQ(requests(MessageCode).size(), 1u);
            EXPECT_TRUE(got.empty());
        }
    }
}

TEST_F(Messages, EditCommentWithHiddenActivityGivesZero)
{
    struct Case
    {
        bool hide;
        bool check;
        int active;
    };
    // In the first case the box is ticked but the panel is hidden, and the result is still 0. With
    // the panel shown, the result follows the box: 1 or 0.
    const Case cases[] = {{true, true, 0}, {false, true, 1}, {false, false, 0}};
    for (const Case &c : cases) {
        QString comment = QStringLiteral("старый"), note = QStringLiteral("заметка");
        int active = 1;
        ModalDriver driver;
        bool activityShown = true, commentTab = false, weightHidden = false, checkedOnEntry = false;
        QString prompt;
        driver.then([&](QWidget *w) {
            auto *form = qobject_cast<TxpCommentForm *>(w);
            ASSERT_NE(form, nullptr);
            // Visibility and the current tab mean something only while the form is open, so they
            // are noted here and checked after EditComment returns.
            activityShown = form->ActivityPanel->isVisible();
            commentTab = form->PageControl->currentWidget() == form->TabComment;
            weightHidden = !form->weightPanel->isVisible();
            checkedOnEntry = form->cbActive->isChecked();
            prompt = form->lblPrompt->text();
            form->cbActive->setChecked(c.check);
            form->edtComment->setPlainText(QStringLiteral("новый"));
            form->SaveButton->click();
        });
        EXPECT_TRUE(EditComment(QStringLiteral("Оценка 5"), comment, note, active, c.hide));
        EXPECT_EQ(active, c.active);
        EXPECT_EQ(comment, QStringLiteral("новый"));
        EXPECT_EQ(note, QStringLiteral("заметка"));
        EXPECT_EQ(activityShown, !c.hide);
        EXPECT_TRUE(commentTab);
        EXPECT_TRUE(weightHidden);
        EXPECT_TRUE(checkedOnEntry);
        EXPECT_EQ(prompt, QStringLiteral("Оценка 5"));
        EXPECT_EQ(driver.seen().first().title, QStringLiteral("Комментарий"));
        EXPECT_EQ(driver.seen().first().cancelButton, QStringLiteral("Отмена"));
    }
    // Leaving by Escape returns false and writes nothing back: the typed x is dropped and the
    // caller's comment and activity keep their values.
    QString comment = QStringLiteral("старый"), note;
    int active = 0;
    ModalDriver driver;
    driver.then([](QWidget *w) {
        qobject_cast<TxpCommentForm *>(w)->edtComment->setPlainText(QStringLiteral("x"));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_FALSE(EditComment(QString(), comment, note, active, false));
    EXPECT_EQ(comment, QStringLiteral("старый"));
    EXPECT_EQ(active, 0);
}

} // namespace
} // namespace xp::ds::testing
