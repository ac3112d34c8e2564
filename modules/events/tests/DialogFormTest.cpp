// The new-dialog form against the real data service: the addressee lists of
// staff and learners, the checks and the save of the dialog with its first
// message in one transaction.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "LayoutCheck.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDialogFormUnit.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace {

// The seed script spells these two keys out as literals, so a change here has to be made in the
// SQL as well. SetUp logs this one in for every test; he is also a working member of staff and so
// turns up in his own addressee list.
constexpr int kDialogUser = 24501;
// The learner whose studies reach the staff 24521 to 24529; one test logs him in instead.
constexpr int kDialogLearner = 24511;

// Staff: two at work (one as a part-timer, written in lower case), one
// dismissed, one at work without a teacher's row. Learners of a named
// group by their latest status; one in a group without a name, one without
// a learner's row. The learner 24511 meets the staff of his group's
// timetable, class teachers, faculty, cathedra and events.
const char *const kDialogSql = R"SQL(
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (24501, 'Абрамов', 'Олег', 'Ильич'), (24502, 'Борисов', 'Пётр', 'Сергеевич'),
  (24503, 'Волков', 'Иван', 'Петрович'), (24504, 'Гусев', 'Антон', 'Павлович'),
  (24505, 'Дроздов', 'Максим', 'Юрьевич'),
  (24511, 'Егоров', 'Артём', 'Денисович'), (24512, 'Жуков', 'Илья', 'Олегович'),
  (24513, 'Зайцев', 'Кирилл', 'Андреевич'), (24514, 'Ильин', 'Роман', 'Викторович'),
  (24515, 'Климов', 'Денис', 'Игоревич'), (24516, 'Лебедев', 'Глеб', 'Романович'),
  (24517, 'Макаров', 'Степан', 'Ильич'),
  (24521, 'Орлов', 'Виктор', 'Павлович'), (24525, 'Попов', 'Евгений', 'Андреевич'),
  (24526, 'Романов', 'Алексей', 'Игоревич'), (24527, 'Семёнов', 'Николай', 'Петрович'),
  (24528, 'Тихонов', 'Василий', 'Олегович'), (24529, 'Ульянов', 'Григорий', 'Сергеевич');
INSERT INTO teachers (mid, cid) VALUES (24501, -1), (24502, -1), (24502, 7), (24503, -1), (24505, -1);
INSERT INTO xp_personal_file (mid, workstatus) VALUES
  (24501, 'Работает'), (24502, 'Работает'), (24503, 'Уволен'), (24504, 'Работает'),
  (24505, 'работает по совместительству');
INSERT INTO students (mid) VALUES (24511), (24512), (24513), (24514), (24515), (24516);
INSERT INTO groupname (gid, name, class_teacher, class_teacher2, idfaculty, idcathedra) VALUES
  (24520, 'ВС-21', 24521, 24525, 24523, 24524), (24521, NULL, 24502, 0, NULL, NULL);
INSERT INTO xp_status (xp_key, name, "Type") VALUES
  (24540, 'Выпуск', 'Выпуск'), (24541, 'Отчисление', 'Отчисление'), (24542, 'В архив', 'Архивная запись'),
  (24543, 'Восстановление', 'Восстановление'), (24544, 'Перевод', 'Перевод');
INSERT INTO groupuser_transfer (mid, xp_status, xp_date) VALUES
  (24512, 24543, '2025-09-01'), (24512, 24540, '2026-06-30'),
  (24513, 24540, '2025-06-30'), (24513, 24543, '2025-09-01'),
  (24515, 24544, '2026-03-01'), (24515, 24541, '2026-03-01'),
  (24516, 24542, '2026-08-01');
-- After the movements: their trigger rebuilds the memberships.
INSERT INTO groupuser (mid, gid) VALUES
  (24511, 24520), (24512, 24520), (24513, 24520), (24514, 24521), (24515, 24520), (24516, 24520), (24517, 24520);
INSERT INTO qdm_schedule (gid, teacher_mid) VALUES (24520, '{24525,24526}'), (24521, '{24502}');
INSERT INTO faculty_personnel (facultyid, mid) VALUES (24523, 24527);
INSERT INTO cathedra_personnel (cid, mid) VALUES (24524, 24528);
INSERT INTO newsmembers (nid, mid) VALUES (24530, 24511), (24531, 24512);
INSERT INTO newsteachers (nid, mid) VALUES (24530, 24529), (24531, 24503);
)SQL";

} // namespace

// The seed rows go in once for the suite, while the logged-in user and the form belong to a single
// test. A test sets the user if it needs another one, calls open(), drives the form's public
// widgets and then reads the recorded dialogs or the tables. The expected counts of messages_chats
// presuppose that a test does not see the dialogs an earlier one saved.
class DialogForm : public xp::testing::ModuleTest
{
protected:
    // The base class goes first, since db() is used straight after it. A script that fails stops
    // the suite here, with the database's message, instead of showing up later as odd lists.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kDialogSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The user info belongs to the application and outlives the test, so the old values are
        // kept for TearDown.
        m_oldMid = xpApp().GetUserInfo()->Mid;
        m_oldNoRole = xpApp().GetUserInfo()->NoRole;
        xpApp().GetUserInfo()->Mid = kDialogUser;
        xpApp().GetUserInfo()->NoRole = false;
    }
    void TearDown() override
    {
        // The form goes while its user is still set. If a test has already deleted it, the
        // QPointer is null and the delete does nothing.
        delete m_form.data();
        xpApp().GetUserInfo()->Mid = m_oldMid;
        xpApp().GetUserInfo()->NoRole = m_oldNoRole;
        ModuleTest::TearDown();
    }
    // LoadUsers is called here and before show(), so the user info has to be right before open().
    // The fixture holds the form through m_form alone: a second open() in one test needs the first
    // form deleted beforehand, or TearDown would no longer reach it.
    TxpDialogForm *open()
    {
        m_form = new TxpDialogForm();
        m_form->LoadUsers();
        m_form->show();
        QApplication::processEvents();
        return m_form;
    }
    // The keys of the addressee list, in order.
    QList<int> users() const
    {
        // GetSelectedKey reads the current item, so each item is selected in turn. Afterwards the
        // last one stays selected, and a test that needs a certain addressee calls choose() later.
        QList<int> keys;
        for (int i = 0; i < m_form->cbUser->count(); ++i) {
            m_form->cbUser->setCurrentIndex(i);
            keys.append(int(GetSelectedKey(m_form->cbUser, 0)));
        }
        return keys;
    }
    // Leaves the combo box on the wanted person. If he is missing, the failure is recorded but the
    // test runs on with the last item selected.
    void choose(int Mid)
    {
        for (int i = 0; i < m_form->cbUser->count(); ++i) {
            m_form->cbUser->setCurrentIndex(i);
            if (GetSelectedKey(m_form->cbUser, 0) == Mid)
                return;
        }
        ADD_FAILURE() << "not offered: " << Mid;
    }
    // Keeps warnings and error reports and passes over other recorded operations. The operation's
    // name stands in front of the text, so that a refused check can be told from a failed save.
    QStringList warnings() const
    {
        QStringList texts;
        for (const xp::testing::DialogCall &c : m_dialogs.calls())
            if (c.operation == QLatin1String("ShowWarning") || c.operation == QLatin1String("ShowErrorReport"))
                texts.append(c.operation + QLatin1Char(':') + c.texts.value(0));
        return texts;
    }

    // Turns null by itself when the form is deleted, which lets a test delete the form early.
    QPointer<TxpDialogForm> m_form;
    int m_oldMid = 0;
    bool m_oldNoRole = false;
};

// Of the seeded learners 24511 has no status and 24513 was restored after his graduation, so both
// stay. 24512 graduated last, 24514 is in the group without a name, 24516 is archived and 24517
// has no learner's row. 24515 has two movements on 2026-03-01: status 24541 is smaller than 24544,
// so the expulsion counts as the latest and he is left out.
TEST_F(DialogForm, TheTwoBoxesActAsOneChoiceAndEachSwitchRefillsTheList)
{
    TxpDialogForm *f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Создать диалог"));
    EXPECT_TRUE(f->chkStudents->isChecked());
    EXPECT_FALSE(f->chkStudents->isEnabled());
    EXPECT_FALSE(f->chkTeachers->isChecked());
    EXPECT_TRUE(f->chkTeachers->isEnabled());
    // Current learners: no status, or the latest one not a leaving one;
    // of two on one day the smaller key is the latest.
    EXPECT_EQ(users(), QList<int>({24511, 24513}));
    EXPECT_EQ(f->cbUser->itemText(0), QStringLiteral("Егоров Артём Денисович"));

    // The staff list follows from the seed: 24503 is dismissed and 24504 has no teacher's row.
    // 24502 has two teacher's rows and still comes once, and the lower-case part-time status of
    // 24505 counts as working.
    QTest::mouseClick(f->chkTeachers, Qt::LeftButton);
    EXPECT_TRUE(f->chkTeachers->isChecked());
    EXPECT_FALSE(f->chkTeachers->isEnabled());
    EXPECT_FALSE(f->chkStudents->isChecked());
    EXPECT_TRUE(f->chkStudents->isEnabled());
    // The working staff, the user himself among them.
    EXPECT_EQ(users(), QList<int>({kDialogUser, 24502, 24505}));
    // The checked box cannot be unchecked.
    QTest::mouseClick(f->chkTeachers, Qt::LeftButton);
    // The box is disabled while it is checked, and Qt gives no click to a disabled widget. This is
    // what keeps one of the two boxes chosen.
    EXPECT_TRUE(f->chkTeachers->isChecked());

    // Back to the learners: the list must be filled anew and equal the first one, with no staff
    // left over.
    QTest::mouseClick(f->chkStudents, Qt::LeftButton);
    EXPECT_TRUE(f->chkStudents->isChecked());
    EXPECT_FALSE(f->chkStudents->isEnabled());
    EXPECT_FALSE(f->chkTeachers->isChecked());
    EXPECT_EQ(users(), QList<int>({24511, 24513}));
}

TEST_F(DialogForm, ALearnerIsOfferedTheStaffOfHisStudies)
{
    // Both values are set before open(), which loads the list for the user of that moment.
    // TearDown puts the old ones back.
    xpApp().GetUserInfo()->Mid = kDialogLearner;
    xpApp().GetUserInfo()->NoRole = true;
    TxpDialogForm *f = open();
    // For this learner the list comes from links and not from employment: the six people expected
    // have neither a teacher's row nor a work status. 24521 and 24525 are his group's class
    // teachers, 24525 and 24526 are in its timetable, 24527 belongs to the faculty, 24528 to the
    // cathedra and 24529 to event 24530. 24502 teaches the other group and 24503 belongs to an
    // event he is not a member of.
    QTest::mouseClick(f->chkTeachers, Qt::LeftButton);
    // Class teachers, timetable teachers (one both), faculty and cathedra
    // staff and the teachers of his event; once each.
    EXPECT_EQ(users(), QList<int>({24521, 24525, 24526, 24527, 24528, 24529}));
}

TEST_F(DialogForm, TheChecksComeInOrderAndRefuseBlanks)
{
    struct Case
    {
        // Zero means that no addressee is selected.
        int user;
        QString theme;
        QString message;
        QString warning;
        // The object name of the widget that must have the focus after the refusal.
        const char *focused;
    };
    // The first row leaves all three inputs empty and still expects the addressee's warning alone,
    // which shows that this check comes first. The other two fill a field with spaces, a line
    // break or a tab, which must count as empty.
    const QList<Case> cases = {
        {0, QString(), QString(), QStringLiteral("Выберите пользователя"), "cbUser"},
        {24511, QStringLiteral("   "), QStringLiteral("Текст"), QStringLiteral("Укажите тему"), "edtTheme"},
        {24511, QStringLiteral("Тема"), QStringLiteral(" \n\t "), QStringLiteral("Введите сообщение"), "memMessage"},
    };
    TxpDialogForm *f = open();
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // focus checks below depend on this.
    f->activateWindow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.warning.toStdString());
        // The form is shared by the cases, so the choice of the previous case has to be set or
        // cleared explicitly.
        if (c.user)
            choose(c.user);
        else
            f->cbUser->setCurrentIndex(-1);
        f->edtTheme->setText(c.theme);
        f->memMessage->setPlainText(c.message);
        // The recorded calls pile up over the cases. Comparing with the count before the click
        // proves that this click raised exactly one dialog.
        const qsizetype before = m_dialogs.calls().size();
        QTest::mouseClick(f->SaveButton, Qt::LeftButton);
        ASSERT_EQ(m_dialogs.calls().size(), before + 1);
        EXPECT_EQ(m_dialogs.calls().last().operation, QStringLiteral("ShowWarning"));
        EXPECT_EQ(m_dialogs.calls().last().texts.value(0), c.warning);
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.focused));
        // Zero means that the form has not been closed with a result, so the user can correct the
        // input.
        EXPECT_EQ(f->ModalResult(), 0);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM messages_chats")), QStringLiteral("0"));
}

TEST_F(DialogForm, TheSaveWritesTheDialogAndItsFirstMessageAsTyped)
{
    // To another person, and to himself.
    for (const int to : {24513, kDialogUser}) {
        SCOPED_TRACE(to);
        TxpDialogForm *f = open();
        // The form opens on the learners, and the user himself is found on the staff list.
        if (to == kDialogUser)
            QTest::mouseClick(f->chkTeachers, Qt::LeftButton);
        choose(to);
        // The outer spaces, quotes and backslash must reach the table unchanged: the blank check
        // may ignore spaces, but the stored text keeps them.
        f->edtTheme->setText(QStringLiteral("  Тема с 'кавычками' и \\  "));
        f->memMessage->setPlainText(QStringLiteral(" Первое сообщение,\nвторая строка \n"));
        QTest::mouseClick(f->SaveButton, Qt::LeftButton);
        EXPECT_TRUE(warnings().isEmpty()) << warnings().join(u'\n').toStdString();
        EXPECT_EQ(f->ModalResult(), mrOk);
        // The save leaves the new dialog's key here. Without a key the queries below would have no
        // row to look at, so the test stops.
        const int id = f->NewDialogId;
        ASSERT_GT(id, 0);
        // concat_ws leaves out NULLs, so a NULL in one of these columns would shorten the string
        // and fail the comparison. The four zeros therefore stand for stored values. "from" and
        // "to" are quoted because they are reserved words in SQL.
        EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', \"from\", \"to\", title, type, created IS NOT NULL, "
                                        "updated IS NOT NULL, from_last_viewed, to_last_viewed, from_hide, to_hide) "
                                        "FROM messages_chats WHERE id = %1")
                             .arg(id)),
                  QStringLiteral("24501|%1|  Тема с 'кавычками' и \\  |0|t|t|0|0|0|0").arg(to));
        // The message is found through the dialog's key. Its parent is 0, as it answers no other
        // message.
        EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', \"from\", message, parent, created IS NOT NULL) "
                                        "FROM messages_messages WHERE chat = %1")
                             .arg(id)),
                  QStringLiteral("24501| Первое сообщение,\nвторая строка \n|0|t"));
        // open() is about to overwrite m_form in the next round, so this form has to go first.
        delete m_form.data();
    }
}

TEST_F(DialogForm, AFailingSaveLeavesTheFormOpenAndWritesNothing)
{
    TxpDialogForm *f = open();
    choose(24511);
    f->edtTheme->setText(QStringLiteral("Тема"));
    f->memMessage->setPlainText(QStringLiteral("Текст"));
    {
        // The refusal sits on the messages and not on the dialogs, so a save without a common
        // transaction could leave a dialog with no message. The trigger lasts until the end of the
        // block, which lets the second attempt succeed.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("messages_messages"), QStringLiteral("INSERT"),
                                            QStringLiteral("no insert"));
        QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    }
    // The size is asserted before first(), which must not be called on an empty list.
    ASSERT_EQ(warnings().size(), 1);
    EXPECT_TRUE(warnings().first().startsWith(QStringLiteral("ShowErrorReport:")));
    EXPECT_EQ(f->ModalResult(), 0);
    EXPECT_TRUE(f->isVisible());
    // The dialog row went back with the message.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM messages_chats")), QStringLiteral("0"));
    // Tried again, it goes through.
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    // The second click uses the same form with nothing typed again, so the failed save must have
    // left the addressee, theme and message in place.
    EXPECT_EQ(f->ModalResult(), mrOk);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM messages_chats")), QStringLiteral("1"));
}

TEST_F(DialogForm, TheThemeAndTheMessageKeepToTheirLimits)
{
    TxpDialogForm *f = open();
    // One character short of the limit, so that the next key fills the field and the one after it
    // is refused.
    const QString theme(TxpDialogForm::ThemeMaxLength - 1, u'т');
    f->edtTheme->setText(theme);
    EXPECT_TRUE(f->lblThemeLimit->isHidden());
    f->edtTheme->setFocus();
    // Puts the cursor behind the text and drops any selection, so the typed letters are added and
    // replace nothing.
    f->edtTheme->end(false);
    // The "a" brings the theme to its limit and shows the label; the "b" is dropped.
    QTest::keyClicks(f->edtTheme, QStringLiteral("ab"));
    EXPECT_EQ(f->edtTheme->text(), theme + QStringLiteral("a"));
    EXPECT_FALSE(f->lblThemeLimit->isHidden());
    // A surrogate pair is one character.
    const QString pair = QString::fromUtf8("\xF0\x9F\x93\x85");
    // The QString is ThemeMaxLength + 1 units long here, as the pair takes two, but it counts as
    // ThemeMaxLength characters. A limit counted in units would cut the pair in half.
    f->edtTheme->setText(theme + pair);
    EXPECT_EQ(f->edtTheme->text(), theme + pair);
    EXPECT_FALSE(f->lblThemeLimit->isHidden());

    const QString message(TxpDialogForm::MessageMaxLength, u'с');
    // The text is six letters over the limit and is set by code, not typed: the excess is cut off
    // and the first MessageMaxLength characters stay.
    f->memMessage->setPlainText(message + QStringLiteral("лишнее"));
    EXPECT_EQ(f->memMessage->toPlainText(), message);
    EXPECT_FALSE(f->lblMessageLimit->isHidden());
    f->memMessage->setPlainText(QStringLiteral("коротко"));
    // The label follows the current length, so a shorter text hides it again.
    EXPECT_TRUE(f->lblMessageLimit->isHidden());
}

TEST_F(DialogForm, FitsTheScreen)
{
    TxpDialogForm *f = open();
    // Measures the form as it stands on the screen, so it has to be shown first, which open()
    // does. Each offence is printed on its own line if the check fails.
    const QStringList offences = xp::testing::layoutOffencesAsShown(f);
    EXPECT_TRUE(offences.isEmpty()) << offences.join(u'\n').toStdString();
}
