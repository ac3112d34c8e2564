// The messenger against the real data service: the dialogs of the user, the
// messages of the open one, sending, answering, deleting, the editor and the
// polling that brings in what the other side wrote or deleted. The other
// side's writes go straight to the suite's database.
#include "MessengerFixture.h"

#include "AdvGlowButton.h"
#include "DialogFrameUnit.h"
#include "LayoutCheck.h"
#include "MessageFrameUnit.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "TestModuleShell.h"
#include "cxComboBox.h"
#include "cxImage.h"
#include "cxeditors.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"
#include "xpAppUnit.h"
#include "xpDialogFormUnit.h"
#include "xpMessagesFormUnit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// Declared here by hand for the last test, which fills an empty registry through it and then asks
// for the form by name.
void registerEventsModule(xp::TModuleRegistry &Registry);

namespace {

// The form runs as the first of these people. The SQL below repeats the three ids as plain
// numbers, so a change here has to be made there as well.
constexpr int kMessagesUser = 24301;
constexpr int kMessagesColleague = 24302;
constexpr int kMessagesLearner = 24303;

// Dialogs of the user: one he owns with a new answer (24310), one a learner
// opened whose marker stands beyond every message (24311), one without
// messages (24312), a long one (24315); one he hid (24313) and one of two
// others (24314) he must not see.
const char *const kMessagesSql = R"SQL(
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (24301, 'Морозов', 'Сергей', 'Петрович'), (24302, 'Ковалёв', 'Игорь', 'Николаевич'),
  (24303, 'Белов', 'Андрей', 'Ильич');
INSERT INTO xp_personal_file (mid, workstatus) VALUES (24301, 'Работает'), (24302, 'Работает'), (24303, NULL);
INSERT INTO teachers (mid, cid) VALUES (24301, -1), (24302, -1);
UPDATE xp_personal_file SET photo = decode('89504e470d0a1a0a0000000d4948445200000004000000040802000000269309290000001149444154789c6338b1aa078e1888e3000040e11fe1907ab7270000000049454e44ae426082', 'hex')
 WHERE mid = 24302;
INSERT INTO messages_chats (id, "from", "to", title, type, created, updated, from_last_viewed, to_last_viewed, from_hide, to_hide) VALUES
  (24310, 24301, 24302, 'Расписание занятий', 0, '2026-11-10 09:00', '2026-11-10 10:00', 24322, 24323, 0, 0),
  (24311, 24303, 24301, 'Пропуск', 0, '2026-11-11 09:00', '2026-11-11 09:00', 24325, 99999, 0, 0),
  (24312, 24302, 24301, 'Без сообщений', 0, '2026-11-09 08:00', '2026-11-09 08:00', 0, 0, 0, 0),
  (24313, 24301, 24303, 'Скрытый', 0, '2026-11-11 10:00', '2026-11-11 10:00', 0, 0, 1, 0),
  (24314, 24302, 24303, 'Чужой', 0, '2026-11-11 11:00', '2026-11-11 11:00', 0, 0, 0, 0),
  (24315, 24301, 24302, 'Длинная переписка', 0, '2026-11-01 08:00', '2026-11-01 12:00', 24369, 24369, 0, 0);
INSERT INTO messages_messages (id, chat, "from", message, created, parent) VALUES
  (24320, 24310, 24301, 'Прошу прислать расписание занятий.', '2026-11-10 09:00', 0),
  (24321, 24310, 24302, 'Расписание пришлю завтра.', '2026-11-10 09:30', 24320),
  (24322, 24310, 24301, 'Хорошо, жду.', '2026-11-10 09:40', 24321),
  (24323, 24310, 24302, 'Уточните, для какой группы?', '2026-11-10 09:45', 24322),
  (24325, 24311, 24303, 'Когда можно получить пропуск?', '2026-11-11 09:00', 0),
  (24326, 24313, 24301, 'Скрытое сообщение', '2026-11-11 10:00', 0),
  (24327, 24314, 24302, 'Не для вас', '2026-11-11 11:00', 0);
INSERT INTO messages_messages (id, chat, "from", message, created, parent)
SELECT 24339 + n, 24315, CASE WHEN n % 2 = 0 THEN 24301 ELSE 24302 END,
       'Сообщение ' || n || ' длинной переписки о плане занятий, которое занимает место в окне.',
       '2026-11-01 08:00'::timestamp + n * interval '1 minute', 0
  FROM generate_series(1, 30) n;
SELECT setval('messages_messages_id_seq', 24400);
SELECT setval('messages_chats_id_seq', 24400);
)SQL";

// The ids of the panels of a column, top to bottom.
template <class Frame> QList<int> columnIds(QScrollArea *Column)
{
    // Follows the order of the layout items, so the list can be compared with the order on screen.
    // A spacer or a widget of another class fails the cast and is skipped. isHidden() looks at the
    // panel's own flag, so a panel still counts while its window is not shown. An empty column
    // gives an empty list.
    QList<int> ids;
    QLayout *layout = Column->widget()->layout();
    for (int i = 0; i < layout->count(); ++i)
        if (auto *frame = qobject_cast<Frame *>(layout->itemAt(i)->widget()); frame && !frame->isHidden())
            ids.append(frame->Tag);
    return ids;
}

} // namespace

// Gives the tests short ways to act as the user does, with clicks on the panels, and to read back
// the two sides they compare: the panels in the columns and the rows in the database. The helpers
// reach the form through m_form, so they need an open form. The tests take the seeded rows as
// their starting state: the send test, for one, expects 4 seeded messages plus its 3.
class MessagesForm : public MessengerTest
{
protected:
    // The base class goes first, since the seed needs the database that db() returns. The rows go
    // in once for the suite, as one script.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // An empty string means that the script ran through. Otherwise its text goes into the
        // failure, which names the broken statement sooner than the tests that miss their rows.
        const QString error = db().errorOf(QString::fromUtf8(kMessagesSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    MessagesForm() : MessengerTest(kMessagesUser) {}
    QList<int> dialogIds() const { return columnIds<TDialogFrame>(m_form->scrDialogs); }
    QList<int> messageIds() const { return columnIds<TMessageFrame>(m_form->scrMessages); }
    // Goes through the form's own list rather than the layout, so a dialog that is no longer
    // loaded gives null. Tests that need the panel assert on it before they use it.
    TDialogFrame *dialogPanel(int Id) const
    {
        TDialog *d = m_form->Dialogs()->Find(Id);
        return d ? d->Frame() : nullptr;
    }
    TMessageFrame *messagePanel(int Id) const
    {
        TMessage *m = m_form->Messages()->Find(Id);
        return m ? m->Frame() : nullptr;
    }
    // The click lands on the theme label inside the panel, so the panel has to pass clicks on its
    // children on to the form. A failed ASSERT leaves only this helper; the calling test runs on
    // with the old selection.
    void clickDialog(int Id)
    {
        TDialogFrame *frame = dialogPanel(Id);
        ASSERT_TRUE(frame) << Id;
        QTest::mouseClick(frame->lblDialogTheme, Qt::LeftButton);
    }
    // As with clickDialog, a missing panel records a failure and ends the helper, not the test.
    void clickAnswer(int Id)
    {
        TMessageFrame *frame = messagePanel(Id);
        ASSERT_TRUE(frame) << Id;
        QTest::mouseClick(frame->lblDoAnswer, Qt::LeftButton);
    }
    // Leaves the placeholder as a click does and types the text.
    void type(const QString &Text)
    {
        // A text editor gets its mouse events on the viewport, so the click has to go there. The
        // text is then inserted in one piece instead of key by key: a line break inside it must
        // not arrive as Return, which would send the message halfway through.
        QTest::mouseClick(m_form->memMessage->viewport(), Qt::LeftButton);
        m_form->memMessage->insertPlainText(Text);
    }
    // The timer's handler, through the event guard as the timer runs it.
    void poll() { m_form->Guard(QStringLiteral("tmrCheckNewMessagesTimer"), [this] { m_form->tmrCheckNewMessagesTimer(); }); }
    // Column is pasted into the statement as it stands, so a test may pass an expression in place
    // of a column name. The send test passes a comparison and gets "t" back.
    QString chat(int Id, const char *Column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM messages_chats WHERE id = %2").arg(QLatin1String(Column)).arg(Id));
    }
    // The recorded calls pile up over the whole test, so a later check counts the earlier boxes
    // too: the rollback test expects 1 report after its first failure and 2 after its second.
    QStringList shown(const QString &Operation) const
    {
        QStringList texts;
        for (const xp::testing::DialogCall &c : m_dialogs.calls())
            if (c.operation == Operation)
                texts.append(c.texts.join(u'|'));
        return texts;
    }
    // A message of the other side, as his workstation writes it.
    int otherSideWrites(int Chat, int From, const QString &Text, const QString &At)
    {
        // Text and At go in through one arg() call, so a percent sign with a digit in Text is not
        // taken for the place of At. Parent 0 makes the message an answer to nothing. The returned
        // id lets a test expect the new panel by number.
        const int id = scalar(QStringLiteral("INSERT INTO messages_messages (chat, \"from\", message, created, parent) "
                                             "VALUES (%1, %2, '%3', '%4', 0) RETURNING id")
                                  .arg(Chat)
                                  .arg(From)
                                  .arg(Text, At))
                           .toInt();
        // The time of the dialog moves along with the message, since the dialogs are sorted by it.
        // Neither side's marker is touched, which is what makes the message new for the reader.
        scalar(QStringLiteral("UPDATE messages_chats SET updated = '%1' WHERE id = %2").arg(At).arg(Chat));
        return id;
    }

};

TEST_F(MessagesForm, LoadsTheUsersDialogsTheLatestOnTop)
{
    // Expected order by the time of the last update: 24311, then 24310, 24312 and 24315. The two
    // dialogs he must not see have later times than these four, so a missing filter would put them
    // at the very top.
    TxpMessagesForm *f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Сообщения"));
    // Hidden and others' dialogs stay out.
    EXPECT_EQ(dialogIds(), QList<int>({24311, 24310, 24312, 24315}));

    TDialogFrame *owned = dialogPanel(24310);
    ASSERT_TRUE(owned);
    EXPECT_EQ(owned->lblDialogTheme->text(), QStringLiteral("Тема: Расписание занятий"));
    EXPECT_EQ(owned->lblDialogInterlocutorFIO->text(), QStringLiteral("Ковалёв Игорь Николаевич"));
    // The label shows the time of the last update, 10:00, and not the creation at 09:00, although
    // its name suggests the latter.
    EXPECT_EQ(owned->lblDialogCreated->text(), QStringLiteral("10.11.2026 10:00"));
    EXPECT_EQ(owned->lblDialogLastMessage->text(), QStringLiteral("Уточните, для какой группы?"));
    EXPECT_TRUE(owned->GetRecord().is_owner);
    // He opened this dialog, so his marker is from_last_viewed. It stands at 24322 and the newest
    // message is 24323, hence the mark.
    EXPECT_FALSE(owned->shpHasNewMsg->isHidden());
    EXPECT_FALSE(owned->pnlDialogImage->isHidden());
    // The picture is the photo seeded for 24302. The learner has none, and his panel below hides
    // the image area.
    EXPECT_TRUE(owned->imgDialogInterlocutor->HasPicture());

    TDialogFrame *learners = dialogPanel(24311);
    ASSERT_TRUE(learners);
    EXPECT_EQ(learners->lblDialogInterlocutorFIO->text(), QStringLiteral("Белов Андрей Ильич"));
    // Here the user is the "to" side, so to_last_viewed counts. At 99999 it lies beyond 24325, the
    // one message, and the mark stays off.
    EXPECT_FALSE(learners->GetRecord().is_owner);
    EXPECT_TRUE(learners->shpHasNewMsg->isHidden());
    EXPECT_TRUE(learners->pnlDialogImage->isHidden());

    TDialogFrame *empty = dialogPanel(24312);
    ASSERT_TRUE(empty);
    // A dialog without messages still gets its panel, with an empty last line and no mark.
    EXPECT_EQ(empty->lblDialogLastMessage->text(), QString());
    EXPECT_TRUE(empty->shpHasNewMsg->isHidden());

    // Nothing selected, the editor in placeholder mode.
    EXPECT_EQ(f->CurrentDialog(), 0);
    // With no dialog selected the caption holds a single blank and not an empty string, so an
    // exact comparison needs the blank.
    EXPECT_EQ(f->lblMessagesTheme->text(), QStringLiteral(" "));
    EXPECT_TRUE(f->btnDeleteDialog->isHidden());
    EXPECT_TRUE(f->Placeholder());
    EXPECT_EQ(f->memMessage->toPlainText(), QStringLiteral("Новое сообщение"));
    EXPECT_TRUE(f->memMessage->isReadOnly());
    EXPECT_FALSE(f->btnMessageSend->isEnabled());
    EXPECT_TRUE(f->tmrCheckNewMessages->isActive());
}

TEST_F(MessagesForm, AUserWithoutDialogsSeesAnEmptyColumn)
{
    // The user is changed before open(), because the form reads its dialogs when it is shown. No
    // seeded dialog names 24399.
    xpApp().GetUserInfo()->Mid = 24399;
    TxpMessagesForm *f = open();
    EXPECT_TRUE(dialogIds().isEmpty());
    EXPECT_EQ(f->lblMessagesTheme->text(), QStringLiteral(" "));
    EXPECT_TRUE(f->btnDeleteDialog->isHidden());
    EXPECT_TRUE(messageIds().isEmpty());
    // A poll with nothing loaded still runs its queries.
    poll();
    // The texts of the reports are streamed into the failure, so a broken query shows its own
    // message in the test log.
    EXPECT_TRUE(shown(QStringLiteral("ShowErrorReport")).isEmpty()) << shown(QStringLiteral("ShowErrorReport")).join(u'\n').toStdString();
    // A failing poll would have stopped the timer, so a running one confirms that the queries went
    // through.
    EXPECT_TRUE(f->tmrCheckNewMessages->isActive());
}

// Opens three dialogs in turn, one per case of the marker: behind the newest message, beyond it,
// and with no message to point at. The clicks follow one another in one form, so each also checks
// what the earlier selection leaves behind.
TEST_F(MessagesForm, OpeningADialogShowsItsMessagesAndMovesTheMarkerOnlyWhenMarked)
{
    TxpMessagesForm *f = open();
    clickDialog(24310);
    EXPECT_EQ(f->CurrentDialog(), 24310);
    EXPECT_EQ(f->lblMessagesTheme->text(), QStringLiteral("Тема: Расписание занятий"));
    EXPECT_FALSE(f->btnDeleteDialog->isHidden());
    // The selected panel is told apart by its background. After the next click the same panel has
    // to be white again.
    EXPECT_EQ(dialogPanel(24310)->pnlDialogInfo->palette().color(QPalette::Window), QColor(0xA6, 0xCA, 0xF0));
    // Oldest at the top, newest at the bottom.
    EXPECT_EQ(messageIds(), QList<int>({24320, 24321, 24322, 24323}));
    // 24320 is the user's own and has parent 0: right side, delete button, no quoted message.
    TMessageFrame *own = messagePanel(24320);
    EXPECT_EQ(own->lblSenderFIO->text(), QStringLiteral("Вы:"));
    EXPECT_TRUE(own->AlignedRight());
    EXPECT_FALSE(own->btnDelete->isHidden());
    EXPECT_TRUE(own->pnlParentMsg->isHidden());
    EXPECT_EQ(own->lblCreated->text(), QStringLiteral("10.11.2026 09:00"));
    // 24321 is the colleague's and answers 24320, so the panel quotes that message's text above
    // its own. The delete button is hidden here, as the user may delete only what he wrote.
    TMessageFrame *other = messagePanel(24321);
    EXPECT_EQ(other->lblSenderFIO->text(), QStringLiteral("Ковалёв Игорь Николаевич:"));
    EXPECT_FALSE(other->AlignedRight());
    EXPECT_TRUE(other->btnDelete->isHidden());
    EXPECT_FALSE(other->pnlParentMsg->isHidden());
    EXPECT_EQ(other->lblParentMsg->text(), QStringLiteral("Ответ на сообщение:\nПрошу прислать расписание занятий."));
    EXPECT_EQ(other->lblMessageText->text(), QStringLiteral("Расписание пришлю завтра."));
    // The mark goes and the user's marker moves to the newest message.
    EXPECT_TRUE(dialogPanel(24310)->shpHasNewMsg->isHidden());
    // The user's marker goes from 24322 to 24323. The colleague's stood at 24323 already and must
    // come out unchanged.
    EXPECT_EQ(chat(24310, "from_last_viewed"), QStringLiteral("24323"));
    EXPECT_EQ(chat(24310, "to_last_viewed"), QStringLiteral("24323"));
    const QScrollBar *bar = f->scrMessages->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());

    // Not his own: no delete button; unmarked: his marker is left alone.
    clickDialog(24311);
    EXPECT_EQ(f->lblMessagesTheme->text(), QStringLiteral("Тема: Пропуск"));
    EXPECT_TRUE(f->btnDeleteDialog->isHidden());
    EXPECT_EQ(dialogPanel(24310)->pnlDialogInfo->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(messageIds(), QList<int>({24325}));
    // Writing the newest id here would pull the marker back from 99999 to 24325. An unmarked
    // dialog is therefore opened without a write.
    EXPECT_EQ(chat(24311, "to_last_viewed"), QStringLiteral("99999"));

    clickDialog(24312);
    EXPECT_TRUE(messageIds().isEmpty());
    // Both markers are read and joined, so "00" says that neither was moved when there is no
    // message to move to.
    EXPECT_EQ(chat(24312, "from_last_viewed") + chat(24312, "to_last_viewed"), QStringLiteral("00"));
    EXPECT_TRUE(f->Placeholder());
    EXPECT_TRUE(f->memMessage->isReadOnly());
}

// Sends three messages one after another in the same form. The later passes start from the state
// the send before left behind, so they also check that the editor, the pane and the timer are
// ready for the next message.
TEST_F(MessagesForm, SendingStoresTheTrimmedTextAndMovesTheSendersMarker)
{
    // By the button, by Return and by the keypad's Enter.
    struct Case
    {
        // Names the way the text is sent and appears in the trace of a failure. Anything but
        // "button" and "return" falls through to the keypad's key.
        const char *how;
        QString typed;
        QString stored;
    };
    // Blanks, tabs and line breaks go at the two ends only: the blank before the inner line break
    // of the first text is kept. The quotes, backslashes and percent signs have to be stored
    // letter for letter, so they would expose a statement that treats the text as SQL or as a
    // format.
    const QList<Case> cases = {
        {"button", QStringLiteral("  Кавычки ' и \" и обратная косая \\ \nвторая строка \t"),
         QStringLiteral("Кавычки ' и \" и обратная косая \\ \nвторая строка")},
        {"return", QStringLiteral("Принято, спасибо."), QStringLiteral("Принято, спасибо.")},
        {"enter", QStringLiteral("\n  E'\\x41' и %1 %0:s  "), QStringLiteral("E'\\x41' и %1 %0:s")},
    };
    TxpMessagesForm *f = open();
    clickDialog(24310);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        // The first pass leaves the placeholder by the click. In the later ones the editor is
        // already empty and editable, and the click changes nothing.
        type(c.typed);
        EXPECT_TRUE(f->btnMessageSend->isEnabled());
        const QString how = QString::fromLatin1(c.how);
        if (how == QLatin1String("button"))
            QTest::mouseClick(f->btnMessageSend, Qt::LeftButton);
        else
            QTest::keyClick(f->memMessage, how == QLatin1String("return") ? Qt::Key_Return : Qt::Key_Enter);
        // New ids come from the sequence, which the seed set to 24400, so the highest id in the
        // dialog is the message just sent. The check that it exceeds 24400 rules out a seeded row
        // being read by mistake.
        const QString id = scalar(QStringLiteral("SELECT max(id) FROM messages_messages WHERE chat = 24310"));
        EXPECT_GT(id.toInt(), 24400);
        EXPECT_EQ(scalar(QStringLiteral("SELECT message FROM messages_messages WHERE id = ") + id), c.stored);
        // Joins the sender and the parent into one value: written by 24301, answering nothing.
        EXPECT_EQ(scalar(QStringLiteral("SELECT \"from\" || ':' || parent FROM messages_messages WHERE id = ") + id),
                  QStringLiteral("24301:0"));
        // The sender's marker moves to his own message. Left behind, it would make his own text
        // show up as new to him.
        EXPECT_EQ(chat(24310, "from_last_viewed"), id);
        // The other side's marker stays: the message is new for him.
        EXPECT_EQ(chat(24310, "to_last_viewed"), QStringLiteral("24323"));
        EXPECT_EQ(chat(24310, "updated > '2026-11-10 10:00'"), QStringLiteral("t"));
        // The pane reloaded, the own message at the bottom; the editor empty and editable.
        ASSERT_FALSE(messageIds().isEmpty());
        EXPECT_EQ(messageIds().last(), id.toInt());
        EXPECT_EQ(messagePanel(id.toInt())->lblSenderFIO->text(), QStringLiteral("Вы:"));
        EXPECT_EQ(messagePanel(id.toInt())->lblMessageText->text(), c.stored);
        // After a send the editor stays in typing mode, unlike after opening a dialog, so the user
        // can go on without another click.
        EXPECT_FALSE(f->Placeholder());
        EXPECT_FALSE(f->memMessage->isReadOnly());
        EXPECT_EQ(f->memMessage->toPlainText(), QString());
        EXPECT_FALSE(f->btnMessageSend->isEnabled());
        EXPECT_TRUE(f->tmrCheckNewMessages->isActive());
    }
    // Four seeded messages and one for each of the three cases: no send was lost or stored twice.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM messages_messages WHERE chat = 24310")), QStringLiteral("7"));
    EXPECT_TRUE(shown(QStringLiteral("ShowErrorReport")).isEmpty()) << shown(QStringLiteral("ShowErrorReport")).join(u'\n').toStdString();
}

TEST_F(MessagesForm, EnterWithShiftOrCtrlBreaksTheLineAndABlankTextSendsNothing)
{
    TxpMessagesForm *f = open();
    // Counts the messages of all dialogs, so a blank text or a text without a dialog cannot slip
    // into some other one unnoticed.
    const QString before = scalar(QStringLiteral("SELECT count(*) FROM messages_messages"));
    // Placeholder mode: Enter does nothing.
    clickDialog(24310);
    // The visible placeholder is text in the editor too. Return must neither send it nor add a
    // line break to it.
    QTest::keyClick(f->memMessage, Qt::Key_Return);
    EXPECT_EQ(f->memMessage->toPlainText(), QStringLiteral("Новое сообщение"));
    EXPECT_TRUE(f->Placeholder());

    type(QStringLiteral("первая"));
    // Shift is tried with the main key and Ctrl with the keypad's. The cursor then stands on the
    // new line, where the next piece goes in.
    QTest::keyClick(f->memMessage, Qt::Key_Return, Qt::ShiftModifier);
    f->memMessage->insertPlainText(QStringLiteral("вторая"));
    QTest::keyClick(f->memMessage, Qt::Key_Enter, Qt::ControlModifier);
    f->memMessage->insertPlainText(QStringLiteral("третья"));
    EXPECT_EQ(f->memMessage->toPlainText(), QStringLiteral("первая\nвторая\nтретья"));

    // Blank text: the button is disabled and Enter sends nothing.
    f->memMessage->clear();
    f->memMessage->insertPlainText(QStringLiteral("   "));
    EXPECT_FALSE(f->btnMessageSend->isEnabled());
    QTest::keyClick(f->memMessage, Qt::Key_Return);
    // A disabled button ignores mouse clicks, so the handler is called directly. It has to refuse
    // a blank text by itself.
    f->btnMessageSendClick();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM messages_messages")), before);

    // No dialog: nothing either.
    clickDialog(24310);
    // Zero means no dialog. The text typed next is not blank, so the missing dialog is the one
    // reason for the disabled button.
    f->SelectDialog(0);
    type(QStringLiteral("без диалога"));
    EXPECT_FALSE(f->btnMessageSend->isEnabled());
    f->btnMessageSendClick();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM messages_messages")), before);
}

// Checks the strip above the editor together with AnswerMessage(), the id the next send stores as
// its parent. The two have to change together: a strip that closes while the id stays would attach
// the next message to the wrong one.
TEST_F(MessagesForm, TheReplyStripFollowsTheAnsweredMessage)
{
    TxpMessagesForm *f = open();
    clickDialog(24310);
    clickAnswer(24321);
    EXPECT_EQ(f->AnswerMessage(), 24321);
    EXPECT_FALSE(f->pnlMsgAnswer->isHidden());
    EXPECT_EQ(f->lblAnswerMsgText->text(), QStringLiteral("Расписание пришлю завтра."));
    // The same message again changes nothing; another one replaces it.
    clickAnswer(24321);
    EXPECT_EQ(f->AnswerMessage(), 24321);
    clickAnswer(24320);
    // There is one answered message at a time. A click on another replaces both the id and the
    // quoted text, with no need to cancel first.
    EXPECT_EQ(f->AnswerMessage(), 24320);
    EXPECT_EQ(f->lblAnswerMsgText->text(), QStringLiteral("Прошу прислать расписание занятий."));
    QTest::mouseClick(f->btnDeleteAnswer, Qt::LeftButton);
    // Cancelling resets the id to 0, the value a message without a parent is stored with, and
    // empties the text as well as hiding the strip.
    EXPECT_EQ(f->AnswerMessage(), 0);
    EXPECT_TRUE(f->pnlMsgAnswer->isHidden());
    EXPECT_EQ(f->lblAnswerMsgText->text(), QString());

    // A send answers it and closes the strip.
    clickAnswer(24323);
    type(QStringLiteral("Для группы ВС-21."));
    QTest::mouseClick(f->btnMessageSend, Qt::LeftButton);
    // The text occurs once in the table, so it serves to find the new row. Its parent has to be
    // the message that was being answered at the moment of the click.
    EXPECT_EQ(scalar(QStringLiteral("SELECT parent FROM messages_messages WHERE message = 'Для группы ВС-21.'")),
              QStringLiteral("24323"));
    EXPECT_EQ(f->AnswerMessage(), 0);
    EXPECT_TRUE(f->pnlMsgAnswer->isHidden());

    // A change of selection closes it too.
    clickAnswer(24321);
    clickDialog(24311);
    // An answer belongs to the dialog it was started in. Kept across the change, it would give a
    // message in 24311 a parent from 24310.
    EXPECT_EQ(f->AnswerMessage(), 0);
    EXPECT_TRUE(f->pnlMsgAnswer->isHidden());
}

// Covers three changes in one poll: a message in the open dialog, one in a dialog that is not
// open, and a dialog the form has not seen yet.
TEST_F(MessagesForm, APollBringsInTheOtherSidesMessagesAndDialogs)
{
    TxpMessagesForm *f = open();
    clickDialog(24310);
    const int intoOpen = otherSideWrites(24310, kMessagesColleague, QStringLiteral("Для ВС-21 готово."), QStringLiteral("2026-11-11 12:00"));
    otherSideWrites(24312, kMessagesColleague, QStringLiteral("Жду ответа."), QStringLiteral("2026-11-11 12:30"));
    // The learner is the "from" side, so the user is the one written to. The dialog gets its first
    // message below, as the panel is expected with the mark.
    const int fresh = scalar(QStringLiteral("INSERT INTO messages_chats (\"from\", \"to\", title, type, created, updated) "
                                            "VALUES (24303, 24301, 'Новый вопрос', 0, now(), '2026-11-11 13:00') RETURNING id"))
                          .toInt();
    otherSideWrites(fresh, kMessagesLearner, QStringLiteral("Можно вопрос?"), QStringLiteral("2026-11-11 13:00"));
    poll();
    EXPECT_TRUE(shown(QStringLiteral("ShowErrorReport")).isEmpty()) << shown(QStringLiteral("ShowErrorReport")).join(u'\n').toStdString();
    // The order follows the times just written: 13:00, 12:30 and 12:00 on the same day, then 24311
    // from 09:00 of that day, and 24315 as the oldest.
    EXPECT_EQ(dialogIds(), QList<int>({fresh, 24312, 24310, 24311, 24315}));
    // The open dialog: on top of the rest it moved, without the mark; the
    // message after the others; the user's marker on it.
    EXPECT_TRUE(dialogPanel(24310)->shpHasNewMsg->isHidden());
    EXPECT_EQ(dialogPanel(24310)->lblDialogLastMessage->text(), QStringLiteral("Для ВС-21 готово."));
    // The pane gets the new panel at its end; the four loaded before keep their places.
    EXPECT_EQ(messageIds(), QList<int>({24320, 24321, 24322, 24323, intoOpen}));
    // A message that arrives in the open dialog counts as read, so the poll itself moves the
    // marker to it.
    EXPECT_EQ(chat(24310, "from_last_viewed"), QString::number(intoOpen));
    // The others carry the mark; their markers stay.
    EXPECT_FALSE(dialogPanel(24312)->shpHasNewMsg->isHidden());
    EXPECT_EQ(dialogPanel(24312)->lblDialogLastMessage->text(), QStringLiteral("Жду ответа."));
    EXPECT_EQ(dialogPanel(24312)->lblDialogCreated->text(), QStringLiteral("11.11.2026 12:30"));
    // The user is the "to" side of 24312, and his marker stays at 0 until he opens the dialog.
    // That is what keeps the mark on it.
    EXPECT_EQ(chat(24312, "to_last_viewed"), QStringLiteral("0"));
    EXPECT_FALSE(dialogPanel(fresh)->shpHasNewMsg->isHidden());
    EXPECT_EQ(dialogPanel(fresh)->lblDialogTheme->text(), QStringLiteral("Тема: Новый вопрос"));
    EXPECT_EQ(dialogPanel(fresh)->lblDialogInterlocutorFIO->text(), QStringLiteral("Белов Андрей Ильич"));
    EXPECT_TRUE(f->tmrCheckNewMessages->isActive());

    // Nothing changed: a second poll leaves the panels as they are.
    poll();
    // A poll that added what it had already loaded would show the same ids twice here.
    EXPECT_EQ(dialogIds(), QList<int>({fresh, 24312, 24310, 24311, 24315}));
    EXPECT_EQ(messageIds(), QList<int>({24320, 24321, 24322, 24323, intoOpen}));
}

TEST_F(MessagesForm, APollDropsWhatTheOtherSideDeleted)
{
    TxpMessagesForm *f = open();
    clickDialog(24310);
    // The message is being answered when it disappears, so the poll has to close the strip too.
    // Otherwise the next send would name a parent that is gone.
    clickAnswer(24321);
    // Removes this one row and re-points nothing: 24322 still names 24321 as its parent. The poll
    // must drop the panel and get along with an answer whose parent no longer exists.
    scalar(QStringLiteral("DELETE FROM messages_messages WHERE id = 24321"));
    // Hidden by the user elsewhere: gone here as well.
    scalar(QStringLiteral("UPDATE messages_chats SET to_hide = 1 WHERE id = 24312"));
    poll();
    EXPECT_EQ(messageIds(), QList<int>({24320, 24322, 24323}));
    EXPECT_EQ(f->AnswerMessage(), 0);
    EXPECT_TRUE(f->pnlMsgAnswer->isHidden());
    // The open dialog went up: the poll stored it without its mark.
    EXPECT_EQ(dialogIds(), QList<int>({24310, 24311, 24315}));

    clickDialog(24311);
    // This time the open dialog itself disappears, together with its message. The poll has to give
    // up the selection and empty the pane, as there is nothing left to show in it.
    scalar(QStringLiteral("DELETE FROM messages_messages WHERE chat = 24311; DELETE FROM messages_chats WHERE id = 24311"));
    poll();
    EXPECT_EQ(dialogIds(), QList<int>({24310, 24315}));
    EXPECT_EQ(f->CurrentDialog(), 0);
    EXPECT_EQ(f->lblMessagesTheme->text(), QStringLiteral(" "));
    EXPECT_TRUE(messageIds().isEmpty());
    EXPECT_TRUE(f->tmrCheckNewMessages->isActive());
}

TEST_F(MessagesForm, ThePaneFollowsNewMessagesOnlyFromItsEnd)
{
    TxpMessagesForm *f = open();
    clickDialog(24315);
    QScrollBar *bar = f->scrMessages->verticalScrollBar();
    // The 30 seeded messages must overflow the pane. If they fitted, the maximum would be 0 and
    // the comparisons of the position below would hold whatever the form did.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    const int atEnd = bar->maximum();
    otherSideWrites(24315, kMessagesColleague, QStringLiteral("Новое в конце."), QStringLiteral("2026-11-11 12:00"));
    poll();
    // The range has to grow first: only then does standing at the maximum show that the pane moved
    // along with the new message.
    EXPECT_GT(bar->maximum(), atEnd);
    EXPECT_EQ(bar->value(), bar->maximum());

    // Now the user reads at the top. The next message has to arrive without pulling him away from
    // his place.
    bar->setValue(0);
    otherSideWrites(24315, kMessagesColleague, QStringLiteral("Ещё одно."), QStringLiteral("2026-11-11 12:05"));
    poll();
    // 30 seeded and 2 polled: the second message did come in, so the position of 0 below is not
    // due to a poll that brought nothing.
    EXPECT_EQ(messageIds().size(), 32);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(MessagesForm, DeletingAnOwnMessageHandsItsAnswersToItsParent)
{
    // The deleted message, the answer to it and the parent the answer gets.
    const QList<std::tuple<int, int, int>> cases = {{24320, 24321, 0}, {24322, 24323, 24321}};
    // Each pass opens a new form, but the database keeps the result of the pass before. Deleting
    // 24320 leaves 24321 with parent 0; deleting 24322 then hands 24323 on to 24321, which is
    // still there.
    for (const auto &[deleted, answer, parent] : cases) {
        SCOPED_TRACE(deleted);
        TxpMessagesForm *f = open();
        clickDialog(24310);
        TMessageFrame *frame = messagePanel(deleted);
        ASSERT_TRUE(frame);
        // Starts an answer to the message about to go, so the delete has to cancel the answer as
        // well.
        clickAnswer(deleted);
        QTest::mouseClick(frame->btnDelete, Qt::LeftButton);
        // Carries out deletions put off with deleteLater(), which would otherwise wait for the
        // event loop. The panel holds the very button that was clicked and may be gone after this
        // line, so the frame pointer is not used again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // No box of any kind may have come up: an own message is deleted without a question, a
        // warning or an error.
        EXPECT_TRUE(m_dialogs.calls().isEmpty());
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM messages_messages WHERE id = %1").arg(deleted)), QStringLiteral("0"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT parent FROM messages_messages WHERE id = %1").arg(answer)), QString::number(parent));
        EXPECT_FALSE(messageIds().contains(deleted));
        EXPECT_FALSE(f->Messages()->Find(deleted));
        EXPECT_EQ(f->AnswerMessage(), 0);
        EXPECT_TRUE(f->tmrCheckNewMessages->isActive());
        // Ends this pass's form before the next open(), so that the helpers do not read a form
        // with the old state.
        delete m_form.data();
    }

    // Another's message: refused, nothing deleted.
    TxpMessagesForm *f = open();
    clickDialog(24310);
    // The button on another's message is hidden and cannot be clicked, so the handler gets it
    // directly. The refusal has to come from the handler and not from the hidden button alone.
    f->Guard(QStringLiteral("MessageDeleteClick"), [this, f] { f->MessageDeleteClick(messagePanel(24323)->btnDelete); });
    EXPECT_EQ(shown(QStringLiteral("ShowWarning")), QStringList({QStringLiteral("У вас нет прав на удаление этого сообщения")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM messages_messages WHERE id = 24323")), QStringLiteral("1"));
    EXPECT_TRUE(messageIds().contains(24323));
    // A refusal must not leave the polling switched off.
    EXPECT_TRUE(f->tmrCheckNewMessages->isActive());
}

TEST_F(MessagesForm, OnlyTheOwnerDeletesADialog)
{
    TxpMessagesForm *f = open();
    clickDialog(24311);
    // The learner opened 24311, so the user has no delete button there. Calling the handler past
    // the hidden button checks that it compares the owner itself.
    f->Guard(QStringLiteral("btnDeleteDialogClick"), [f] { f->btnDeleteDialogClick(); });
    EXPECT_EQ(shown(QStringLiteral("ShowWarning")), QStringList({QStringLiteral("У вас нет прав на удаление диалога \"Пропуск\"")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM messages_chats WHERE id = 24311")), QStringLiteral("1"));
    EXPECT_TRUE(f->tmrCheckNewMessages->isActive());

    clickDialog(24310);
    QTest::mouseClick(f->btnDeleteDialog, Qt::LeftButton);
    // Still the one warning from above: deleting his own dialog adds none.
    EXPECT_EQ(shown(QStringLiteral("ShowWarning")).size(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM messages_chats WHERE id = 24310")), QStringLiteral("0"));
    // The messages go along with their dialog; none may stay behind under an id that no longer
    // exists.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM messages_messages WHERE chat = 24310")), QStringLiteral("0"));
    EXPECT_EQ(dialogIds(), QList<int>({24311, 24312, 24315}));
    // The deleted dialog was the open one, so the selection falls back to none and does not jump
    // to a neighbour.
    EXPECT_EQ(f->CurrentDialog(), 0);
    EXPECT_TRUE(f->btnDeleteDialog->isHidden());
    EXPECT_TRUE(messageIds().isEmpty());
    EXPECT_TRUE(f->tmrCheckNewMessages->isActive());
}

TEST_F(MessagesForm, AFailingStatementRollsBackAndTheTimerRunsAgain)
{
    TxpMessagesForm *f = open();
    clickDialog(24310);
    {
        // The update of the dialog fails after the message went in.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("messages_chats"), QStringLiteral("UPDATE"),
                                            QStringLiteral("no update"));
        // The trigger lives as long as the braces around it, so the statements after the block run
        // without it.
        type(QStringLiteral("Не дойдёт"));
        QTest::mouseClick(f->btnMessageSend, Qt::LeftButton);
    }
    EXPECT_EQ(shown(QStringLiteral("ShowErrorReport")).size(), 1);
    // The message had been inserted before the update failed. Finding no row shows that the two
    // statements share one transaction.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM messages_messages WHERE message = 'Не дойдёт'")), QStringLiteral("0"));
    EXPECT_EQ(messageIds(), QList<int>({24320, 24321, 24322, 24323}));
    // The text stays in the editor after a failed send, so the user can try again without retyping
    // it. The last step of this test relies on it.
    EXPECT_EQ(f->memMessage->toPlainText(), QStringLiteral("Не дойдёт"));
    EXPECT_TRUE(f->tmrCheckNewMessages->isActive());
    {
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("messages_messages"), QStringLiteral("DELETE"),
                                            QStringLiteral("no delete"));
        QTest::mouseClick(messagePanel(24320)->btnDelete, Qt::LeftButton);
    }
    // The second report of the test; the count includes the one from the failed send.
    EXPECT_EQ(shown(QStringLiteral("ShowErrorReport")).size(), 2);
    // The answer was re-pointed in the same transaction: rolled back too.
    EXPECT_EQ(scalar(QStringLiteral("SELECT parent FROM messages_messages WHERE id = 24321")), QStringLiteral("24320"));
    EXPECT_TRUE(messageIds().contains(24320));
    EXPECT_TRUE(f->tmrCheckNewMessages->isActive());
    // The session works on: the send goes through now.
    QTest::mouseClick(f->btnMessageSend, Qt::LeftButton);
    // Exactly one row: the failed attempt left nothing behind, and the second click sent the text
    // still standing in the editor.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM messages_messages WHERE message = 'Не дойдёт'")), QStringLiteral("1"));
}

TEST_F(MessagesForm, AFailingPollStopsThePollingUntilTheNextAction)
{
    TxpMessagesForm *f = open();
    clickDialog(24310);
    // Takes away a column that the poll reads, so its query fails in the database itself.
    scalar(QStringLiteral("ALTER TABLE messages_chats RENAME COLUMN title TO title_gone"));
    poll();
    // One report, and then the timer stands still. If it ran on, a lasting fault would open a new
    // box at every tick.
    EXPECT_EQ(shown(QStringLiteral("ShowErrorReport")).size(), 1);
    EXPECT_FALSE(f->tmrCheckNewMessages->isActive());
    // The column is back before the next action, so the send can succeed and start the timer
    // again.
    scalar(QStringLiteral("ALTER TABLE messages_chats RENAME COLUMN title_gone TO title"));
    type(QStringLiteral("Снова на связи"));
    QTest::mouseClick(f->btnMessageSend, Qt::LeftButton);
    EXPECT_TRUE(f->tmrCheckNewMessages->isActive());
}

// The timer's ticks never read inside a transaction a form holds: a tick
// while a failed one waits for its end raises no box of its own and keeps
// polling; the next tick after its end brings the message in.
TEST_F(MessagesForm, ATickInsideAFailedTransactionReadsNothingAndTheNextOneDoes)
{
    TxpMessagesForm *f = open();
    clickDialog(24310);
    const QList<int> before = messageIds();
    // Written before the transaction below begins, so the message is there to be read all along.
    // If the first tick does not show it, that is because the tick did not read.
    const int fresh = otherSideWrites(24310, kMessagesColleague, QStringLiteral("Для ВС-21 готово."),
                                      QStringLiteral("2026-11-11 12:00"));
    // With an interval of 0 the timer fires at the next turn of the event loop, so the test does
    // not wait for the real interval.
    f->tmrCheckNewMessages->setInterval(0);
    const auto tick = [f] {
        // The real timer is used here instead of poll(). wait() returns once the signal has been
        // emitted, and slots connected directly have run by then, so the state can be checked at
        // once.
        QSignalSpy ticked(f->tmrCheckNewMessages, &QTimer::timeout);
        // Only a last guard: a tick of interval 0 comes at the next turn of the loop.
        ASSERT_TRUE(ticked.wait(60000));
    };
    {
        TxpTransaction held(dm());
        // In PostgreSQL an error inside a transaction makes it refuse further statements until it
        // ends. A tick that tried to read now would fail and show a report.
        EXPECT_ANY_THROW(dm().ExecuteSQL(QStringLiteral("select 1 / 0;")));
        // Confirms the state the test is about. Without it the checks below could pass on a
        // healthy transaction.
        ASSERT_TRUE(dm().qdmConnection()->TransactionFailed());
        tick();
        EXPECT_TRUE(shown(QStringLiteral("ShowErrorReport")).isEmpty())
            << shown(QStringLiteral("ShowErrorReport")).join(u'\n').toStdString();
        EXPECT_EQ(messageIds(), before);
        // Skipping a tick is not a failure, so the polling goes on, unlike after a query that
        // really failed.
        EXPECT_TRUE(f->tmrCheckNewMessages->isActive());
    }
    tick();
    EXPECT_TRUE(shown(QStringLiteral("ShowErrorReport")).isEmpty());
    // The end of the block has ended the transaction. The next tick reads normally and adds the
    // waiting message after the others.
    EXPECT_EQ(messageIds(), before + QList<int>{fresh});
    // At interval 0 the timer would keep firing at every turn of the loop, so it is stopped before
    // the test ends.
    f->tmrCheckNewMessages->stop();
}

TEST_F(MessagesForm, TheEditorKeepsToItsLimitInCharacters)
{
    TxpMessagesForm *f = open();
    clickDialog(24310);
    QTest::mouseClick(f->memMessage->viewport(), Qt::LeftButton);
    // One character that QString keeps as two units. It tells a limit counted in characters from
    // one counted in units.
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case
    {
        const char *what;
        QString typed;
        QString kept;
        // Whether the notice about the limit shows. It already does when the text fills the limit
        // exactly, not just when something was cut.
        bool limit;
    };
    const QString full = QString(TxpMessagesForm::MessageMaxLength, u'я');
    // One unit longer than the limit, yet exactly at it in characters, so it has to be kept whole.
    // In the last case the pair comes after a full text and must go as a whole, without leaving
    // half of it.
    const QString withPair = QString(TxpMessagesForm::MessageMaxLength - 1, u'a') + pair;
    const QList<Case> cases = {
        {"one below", QString(TxpMessagesForm::MessageMaxLength - 1, u'я'), QString(TxpMessagesForm::MessageMaxLength - 1, u'я'),
         false},
        {"exactly", full, full, true},
        {"one more", full + QStringLiteral("ж"), full, true},
        {"a pair at the limit", withPair, withPair, true},
        {"a pair beyond the limit", QString(TxpMessagesForm::MessageMaxLength, u'a') + pair,
         QString(TxpMessagesForm::MessageMaxLength, u'a'), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty editor, so the insertion is measured against the limit
        // alone.
        f->memMessage->clear();
        f->memMessage->insertPlainText(c.typed);
        EXPECT_EQ(f->memMessage->toPlainText(), c.kept);
        EXPECT_EQ(f->lblMessageLimit->isHidden(), !c.limit);
    }
    // Typed in the middle at the limit: the typed character is refused.
    f->memMessage->clear();
    f->memMessage->insertPlainText(withPair);
    QTextCursor cursor = f->memMessage->textCursor();
    // Cutting the surplus off the end would accept the "q" here and lose the last character
    // instead. The text has to stay as it was, with the cursor back at 10.
    cursor.setPosition(10);
    f->memMessage->setTextCursor(cursor);
    QTest::keyClicks(f->memMessage, QStringLiteral("q"));
    EXPECT_EQ(f->memMessage->toPlainText(), withPair);
    EXPECT_EQ(f->memMessage->textCursor().position(), 10);
}

TEST_F(MessagesForm, TheEditorGrowsALineAtATimeAndThePanelWithIt)
{
    TxpMessagesForm *f = open();
    clickDialog(24310);
    QTest::mouseClick(f->memMessage->viewport(), Qt::LeftButton);
    // Lets the layout settle first, since the heights read next are the base of the comparisons
    // below.
    QApplication::processEvents();
    const int design = f->MemoDesignHeight();
    const int line = f->MemoLineHeight();
    const int panel = f->pnlMessageControl->height();
    EXPECT_EQ(f->memMessage->height(), design);
    // The number is the lines beyond the first. Three lines give 2, and a line break at the end
    // opens a fourth line and gives 3. Forty lines give 39, so no upper bound applies up to there,
    // and the empty text takes the editor back to its design height.
    const QList<std::pair<QString, int>> cases = {
        {QStringLiteral("одна"), 0},
        {QStringLiteral("одна\nдве\nтри"), 2},
        {QStringLiteral("одна\nдве\nтри\n"), 3},
        {QString(QStringLiteral("строка\n")).repeated(39) + QStringLiteral("последняя"), 39},
        {QString(), 0},
    };
    for (const auto &[text, extra] : cases) {
        SCOPED_TRACE(extra);
        f->memMessage->setPlainText(text);
        // The panels above the editor take their new heights level by level.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        // The editor grows by whole lines: 2 extra lines make it design + 2 * line. The panel has
        // to grow by the same amount, or the editor would be cut off or leave a gap.
        EXPECT_EQ(f->memMessage->height(), design + extra * line);
        EXPECT_EQ(f->pnlMessageControl->height(), panel + extra * line);
    }
}

TEST_F(MessagesForm, ANewDialogIsSavedAndOpened)
{
    TxpMessagesForm *f = open();
    xp::testing::ModalDriver driver;
    // Starts as true, so the false expected later proves two things: the step ran, and the timer
    // was off while the dialog stood open.
    bool pollingWhileOpen = true;
    // The step is queued before the click, because the click does not return until the modal
    // dialog is closed.
    driver.then([f, &pollingWhileOpen](QWidget *w) {
        auto *d = qobject_cast<TxpDialogForm *>(w);
        ASSERT_TRUE(d);
        pollingWhileOpen = f->tmrCheckNewMessages->isActive();
        d->chkTeachers->setChecked(true);
        d->cbUser->setCurrentIndex(d->cbUser->findText(QStringLiteral("Ковалёв Игорь Николаевич")));
        d->edtTheme->setText(QStringLiteral("Отчёт кафедры"));
        d->memMessage->setPlainText(QStringLiteral("Прошу сдать отчёт до пятницы."));
        // Saving closes the dialog and lets the click on the form return.
        xp::testing::clickButton(w, QStringLiteral("Сохранить"));
    });
    QTest::mouseClick(f->btnCreateNewDlg, Qt::LeftButton);
    // Nothing pending means that the dialog did open and the step was used up.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_FALSE(pollingWhileOpen);
    const int id = scalar(QStringLiteral("SELECT id FROM messages_chats WHERE title = 'Отчёт кафедры'")).toInt();
    ASSERT_GT(id, 24400);
    EXPECT_EQ(dialogIds().first(), id);
    // The new dialog is selected without a click on its panel, and its message is loaded.
    EXPECT_EQ(f->CurrentDialog(), id);
    EXPECT_EQ(f->lblMessagesTheme->text(), QStringLiteral("Тема: Отчёт кафедры"));
    ASSERT_EQ(messageIds().size(), 1);
    EXPECT_EQ(messagePanel(messageIds().first())->lblSenderFIO->text(), QStringLiteral("Вы:"));
    // Opened at once: the creator has seen his first message.
    EXPECT_EQ(chat(id, "from_last_viewed"), QString::number(messageIds().first()));
    // The colleague's marker stays at 0, so the first message is new for him.
    EXPECT_EQ(chat(id, "to_last_viewed"), QStringLiteral("0"));
    EXPECT_TRUE(f->tmrCheckNewMessages->isActive());

    // Cancelled: nothing written, the timer on again.
    driver.then([](QWidget *w) { xp::testing::clickButton(w, QStringLiteral("Отмена")); });
    QTest::mouseClick(f->btnCreateNewDlg, Qt::LeftButton);
    EXPECT_EQ(driver.pending(), 0);
    // Six seeded dialogs, counting the hidden one and the one of two others, and the one saved
    // above.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM messages_chats")), QStringLiteral("7"));
    // Cancelling keeps the dialog that was open.
    EXPECT_EQ(f->CurrentDialog(), id);
    EXPECT_TRUE(f->tmrCheckNewMessages->isActive());
}

TEST_F(MessagesForm, ShownAgainItLoadsEveryDialogOnce)
{
    TxpMessagesForm *f = open();
    clickDialog(24310);
    f->hide();
    // Showing the form loads the dialogs afresh. The lists of the first time have to be cleared
    // before that, or each dialog would appear twice, and the selection goes with them.
    f->show();
    QApplication::processEvents();
    EXPECT_EQ(dialogIds(), QList<int>({24311, 24310, 24312, 24315}));
    // The form's list is checked besides the column, as a leftover entry without a visible panel
    // would not show in dialogIds().
    EXPECT_EQ(f->Dialogs()->Count(), 4);
    EXPECT_EQ(f->CurrentDialog(), 0);
    EXPECT_TRUE(messageIds().isEmpty());
    EXPECT_TRUE(f->Placeholder());
}

TEST_F(MessagesForm, IsRegisteredAndFitsTheScreen)
{
    // An empty registry, so the form can be found in it only through the module's own
    // registration.
    xp::TModuleRegistry registry;
    registerEventsModule(registry);
    xp::testing::TestModuleShell shell(&registry);
    ASSERT_TRUE(shell.HasForm(QStringLiteral("TxpMessagesForm")));
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpMessagesForm");
    // The form comes from the shell instead of open(). It is put into m_form because the helpers
    // used below look there, and a wrong class gives null, which the next check catches.
    m_form = qobject_cast<TxpMessagesForm *>(shell.CreateForm(request));
    ASSERT_TRUE(m_form);
    m_form->show();
    QApplication::processEvents();
    EXPECT_EQ(dialogIds().size(), 4);
    clickDialog(24310);
    // Opens the reply strip, so the layout is measured with the messages, the delete button of the
    // dialog and the strip in view together.
    clickAnswer(24321);
    // The strip has just appeared; the layout has to take its new sizes before it is measured.
    QApplication::processEvents();
    const QStringList offences = xp::testing::layoutOffencesAsShown(m_form);
    EXPECT_TRUE(offences.isEmpty()) << offences.join(u'\n').toStdString();
}
