// The new-message mark of the messenger's dialogs: shown while a message is
// newer than the viewer's marker, whichever side of the dialog he is on.
#include "ModuleTest.h"

#include "DialogFrameUnit.h"
#include "xpAppUnit.h"
#include "xpMessagesFormUnit.h"

#include <QApplication>
#include <QPointer>

namespace {

constexpr int kMarkViewer = 24501;

// The viewer owns 24510 and 24511 and is the interlocutor of 24512 and
// 24513; the newest message of each is its second one. His marker stands
// on it in 24510 and 24512, one message before it in 24511 and 24513; the
// other side's marker is always behind.
const char *const kNewMarkSql = R"SQL(
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (24501, 'Морозов', 'Сергей', 'Петрович'), (24502, 'Ковалёв', 'Игорь', 'Николаевич');
INSERT INTO xp_personal_file (mid, workstatus) VALUES (24501, 'Работает'), (24502, 'Работает');
INSERT INTO messages_chats (id, "from", "to", title, type, created, updated, from_last_viewed, to_last_viewed, from_hide, to_hide) VALUES
  (24510, 24501, 24502, 'Прочитан владельцем', 0, '2026-11-10 09:00', '2026-11-10 09:10', 24521, 0, 0, 0),
  (24511, 24501, 24502, 'Не прочитан владельцем', 0, '2026-11-10 09:00', '2026-11-10 09:20', 24522, 0, 0, 0),
  (24512, 24502, 24501, 'Прочитан собеседником', 0, '2026-11-10 09:00', '2026-11-10 09:30', 0, 24525, 0, 0),
  (24513, 24502, 24501, 'Не прочитан собеседником', 0, '2026-11-10 09:00', '2026-11-10 09:40', 0, 24526, 0, 0);
INSERT INTO messages_messages (id, chat, "from", message, created, parent) VALUES
  (24520, 24510, 24502, 'Первое', '2026-11-10 09:00', 0), (24521, 24510, 24502, 'Второе', '2026-11-10 09:10', 0),
  (24522, 24511, 24502, 'Первое', '2026-11-10 09:00', 0), (24523, 24511, 24502, 'Второе', '2026-11-10 09:20', 0),
  (24524, 24512, 24502, 'Первое', '2026-11-10 09:00', 0), (24525, 24512, 24502, 'Второе', '2026-11-10 09:30', 0),
  (24526, 24513, 24502, 'Первое', '2026-11-10 09:00', 0), (24527, 24513, 24502, 'Второе', '2026-11-10 09:40', 0);
SELECT setval('messages_messages_id_seq', 24600);
SELECT setval('messages_chats_id_seq', 24600);
)SQL";

class MessagesNewMark : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kNewMarkSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        m_oldMid = xpApp().GetUserInfo()->Mid;
        m_oldNoRole = xpApp().GetUserInfo()->NoRole;
        xpApp().GetUserInfo()->Mid = kMarkViewer;
        xpApp().GetUserInfo()->NoRole = false;
        // No poll while the case runs.
        TxpMessagesForm::SetCheckInterval(3600 * 1000);
    }
    void TearDown() override
    {
        delete m_form.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TxpMessagesForm::SetCheckInterval(5000);
        xpApp().GetUserInfo()->Mid = m_oldMid;
        xpApp().GetUserInfo()->NoRole = m_oldNoRole;
        ModuleTest::TearDown();
    }

    QPointer<TxpMessagesForm> m_form;
    int m_oldMid = 0;
    bool m_oldNoRole = false;
};

TEST_F(MessagesNewMark, ADialogReadToItsNewestMessageHasNoMark)
{
    m_form = new TxpMessagesForm();
    m_form->show();
    QApplication::processEvents();
    const struct
    {
        int Dialog;
        bool Marked;
    } cases[] = {{24510, false}, {24511, true}, {24512, false}, {24513, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Dialog);
        TDialog *dialog = m_form->Dialogs()->Find(c.Dialog);
        ASSERT_TRUE(dialog && dialog->Frame());
        EXPECT_EQ(!dialog->Frame()->shpHasNewMsg->isHidden(), c.Marked);
    }
}

} // namespace
