// The personnel count of a lesson (the confirmation window opened from the
// journal) and the attendance taken by card, on the journal fixture against
// the real data service; the card reader runs over the fake PC/SC table.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DateFormat.h"
#include "DateUtils.h"
#include "FakeAccess.h"
#include "JournalTestForms.h"
#include "FakePcsc.h"
#include "ModalDriver.h"
#include "PEC.h"
#include "QStringPrintTo.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "localsettings.h"
#include "messagesGUIunit.h"
#include "xpAbsencePresenceConfirmationFormUnit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpqdmJournalFormUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTest>

namespace {

using namespace journal_test;
using xp::testing::FakeAccess;

// The fixed moment the program's clock returns during these tests. Signatures are stored with it,
// so the expected texts can name 2024-03-05 09:15:30 exactly.
QDateTime attendanceNow()
{
    return QDateTime(QDate(2024, 3, 5), QTime(9, 15, 30));
}

// These are static text builders that need neither a form nor the database, so the test runs
// without the fixture. It pins the exact SQL, line breaks and tabs included.
TEST(JournalAttendanceTexts, PeriodNamesAndStatements)
{
    const struct {
        const char *name;
        const char *shown;
    } periods[] = {{"2-ая пара", "2-ую пару"}, {"3-я пара", "3-ую пару"}, {"1 пара", "1 пару"},
                   {"", "??? пару"},           {"   ", "??? пару"},       {"Лекция", "Лекция пару"}};
    for (const auto &p : periods)
        EXPECT_EQ(TxpAbsencePresenceConfirmationForm::LessonNumberAccusative(QString::fromUtf8(p.name)),
                  QString::fromUtf8(p.shown))
            << p.name;
    EXPECT_EQ(TxpqdmJournalForm::PresenceSQL(1057, 3, 101, 7, QStringLiteral("04A1B2")),
              QStringLiteral("call xp_upsave_journal_presence (1057,3,101,7,'04A1B2')"));
    // A card text cannot leave its literal.
    EXPECT_EQ(TxpqdmJournalForm::PresenceSQL(1, 2, 3, 4, QStringLiteral("a'); drop table x; --")),
              QStringLiteral("call xp_upsave_journal_presence (1,2,3,4,E'a\\'); drop table x; --')"));
    EXPECT_EQ(TxpAbsencePresenceConfirmationForm::ConfirmationSQL(1057, 3),
              QStringLiteral("select r.id, r.teacher_mid, coalesce(xp_f_get_mid_fio(r.teacher_mid, 0), '??? ??? "
                             "??\?') as FIO, r.confirmation_date\r\nfrom qdm_sh_absence_or_presence_confirmation "
                             "r\r\nwhere r.sheid = 1057 and r.week_id = 3;"));
    // Each part of this moment below ten must come out with a leading zero, as in 10:05:07, and
    // the seconds must survive into both the insert and the update.
    const QDateTime m(QDate(2024, 3, 12), QTime(10, 5, 7));
    EXPECT_EQ(TxpAbsencePresenceConfirmationForm::InsertSQL(1057, 3, 7, m),
              QStringLiteral("INSERT INTO qdm_sh_absence_or_presence_confirmation(sheid, week_id, teacher_mid, "
                             "confirmation_date)\r\nVALUES (1057, 3, 7, '2024-03-12 10:05:07') RETURNING id;"));
    EXPECT_EQ(TxpAbsencePresenceConfirmationForm::UpdateSQL(7, m, 12),
              QStringLiteral("UPDATE qdm_sh_absence_or_presence_confirmation SET\r\n\tteacher_mid = 7,\r\n\t"
                             "confirmation_date = '2024-03-12 10:05:07'\r\nWHERE id = 12;"));
    EXPECT_EQ(TxpAbsencePresenceConfirmationForm::DeleteSQL(12),
              QStringLiteral("DELETE FROM qdm_sh_absence_or_presence_confirmation\r\nWHERE id = 12;"));
}

class JournalAttendance : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        QFile f(QStringLiteral(QOVA_JOURNAL_FIXTURE));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        db().scalar(QString::fromUtf8(f.readAll()));
        // Period 991 gets a name whose accusative differs, so the window title shows the
        // conversion ("2-ая пара" becomes "2-ую пару"). Learner 952 gets a card of her own,
        // different from the A1B2 that the tests present for 951.
        db().scalar(QStringLiteral("UPDATE periods SET short_name = '2-ая пара' WHERE lid = 991;"
                                   "UPDATE xp_personal_file SET rfidid = 'C3D4' WHERE mid = 952;"
                                   // The card mode writes the capital mark: a reference that has it.
                                   "UPDATE schedule_grades_values SET value = 'Н' WHERE value = 'н';"
                                   "UPDATE qdm_sh_grades SET grade = 'Н' WHERE grade = 'н';"));
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        xp::setClock(&attendanceNow);
        // The real user is remembered before being overwritten below; TearDown() relies on these
        // three values to leave the program as it found it.
        m_mid = xpApp().GetUserInfo()->Mid;
        m_name = xpApp().GetUserInfo()->FullName;
        m_admin = xpApp().AdminGroup;
        xpApp().GetUserInfo()->Mid = 954;
        xpApp().GetUserInfo()->FullName = QStringLiteral("Громов Павел Андреевич");
        xpApp().AdminGroup = false;
        // Full rights to the journal but none to its administrator part: the user 954 is a plain
        // teacher, so another teacher's lesson is closed to editing and another teacher's
        // signature is locked.
        m_access.Levels.insert(QStringLiteral("Журнал учета учебных занятий"), QStringLiteral("Полный"));
        m_access.Levels.insert(QStringLiteral("Журнал учета учебных занятий. Администратор"), QStringLiteral("Нет"));
        SetAccessService(&m_access);
        // Two readers are needed to tell a reader chosen by name from the fallback, which is the
        // first one, "Reader A".
        m_pcsc.SetReaders({QStringLiteral("Reader A"), QStringLiteral("Reader B")});
        // Counting the readers made lets a test prove that a refused click never got as far as
        // creating one.
        TxpqdmJournalForm::SetCardReaderFactory([this] {
            ++m_readersMade;
            return m_pcsc.QuickReader();
        });
        // The pause after a card is recorded instead of slept, so a test can check its length and
        // number without waiting for it.
        TxpqdmJournalForm::SetCardSleeper([this](int Ms) { m_slept << Ms; });
    }
    // The forms go first, while the clock, the access service and the user they worked with are
    // still in place. The factory and the sleeper capture this fixture, so they must be cleared
    // before it is destroyed.
    void TearDown() override
    {
        for (QPointer<TxpqdmJournalForm> &f : m_forms)
            delete f.data();
        TxpqdmJournalForm::SetCardReaderFactory(nullptr);
        TxpqdmJournalForm::SetCardSleeper(nullptr);
        SetAccessService(nullptr);
        xpApp().GetUserInfo()->Mid = m_mid;
        xpApp().GetUserInfo()->FullName = m_name;
        xpApp().AdminGroup = m_admin;
        xp::setClock(nullptr);
        ModuleTest::TearDown();
    }
    // The namespace must be written out: inside this method the plain name means the method
    // itself. The list passed along is the one whose forms TearDown() deletes.
    TxpqdmJournalForm *loadedJournal()
    {
        return journal_test::loadedJournal(m_forms);
    }
    // Reads a cell as text by learner key and column name. Neither the row nor the column is
    // checked, so both must exist. The value is fetched by item index, which belongs to the
    // column.
    static QString cell(TxpqdmJournalForm *f, qint32 Key, const char *name)
    {
        return f->FindRowByKey(Key)->getValue(f->Grid->ColumnByName(QString::fromLatin1(name))->GetItemIndex()).toString();
    }
    // Turns a grid into one string per top-level row with the cells joined by "|", such as
    // "1|Борисова А.С.|нет", so number, name and reason are compared in one go. Child nodes are
    // not visited.
    static QStringList rows(TxpTreeList *grid)
    {
        QStringList out;
        for (TcxTreeListNode *n = grid->GetFirstNode(); n; n = n->GetNextSibling()) {
            QStringList cells;
            for (int i = 0; i < grid->GetColumnCount(); ++i)
                cells << n->getValue(i).toString();
            out << cells.join(u'|');
        }
        return out;
    }
    // Message boxes are reported as "operation:first text", for example "ShowWarning:...". Calls
    // before m_boxesFrom are skipped; a test moves that mark forward to see just the boxes of its
    // next step. Other recorded dialog operations are left out.
    QStringList boxes() const
    {
        QStringList out;
        for (qsizetype i = m_boxesFrom; i < m_dialogs.calls().size(); ++i)
            if (const auto &c = m_dialogs.calls()[i]; c.operation == QLatin1String("ShowWarning") || c.operation == QLatin1String("ShowInformation")
                || c.operation == QLatin1String("ShowErrorReport"))
                out << c.operation + u':' + c.texts.value(0);
        return out;
    }
    // What the window showed when it opened, then the action on it.
    struct Shown
    {
        // The values are copied while the window is open, because the assertions on them run after
        // it has closed.
        QString title, sign, teacher;
        bool checked = false, enabled = false;
        int signWidth = 0;
        QStringList present, absent;
    };
    // A button of the window, pressed from inside a driver action.
    static void pressIn(QWidget *w, const QString &caption)
    {
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == caption && b->isVisible()) {
                b->click();
                return;
            }
        // Without a match the test is marked as failed but nothing is pressed. The caption must be
        // equal and the button visible, so a hidden button with the same text does not count.
        ADD_FAILURE() << "no button " << caption.toStdString();
    }
    static Shown shown(QWidget *w)
    {
        auto *c = qobject_cast<TxpAbsencePresenceConfirmationForm *>(w);
        Shown s;
        // If another window came up, the result stays at its defaults, with empty texts and false
        // flags, so the caller's comparisons fail instead of a null pointer being followed.
        if (!c)
            return s;
        s.title = c->lbTitle->text();
        s.sign = c->cxTeacherSign->text();
        s.teacher = c->lbTeacherFIO->text();
        s.checked = c->cxTeacherSign->isChecked();
        s.enabled = c->cxTeacherSign->isEnabled();
        s.signWidth = c->cxTeacherSign->width();
        s.present = rows(c->PresentGrid);
        s.absent = rows(c->AbsentGrid);
        return s;
    }
    // One "teacher|moment" entry per record in id order, joined by commas, such as "954|2024-03-05
    // 10:20:00". No record gives an empty string, so the result shows both the content and the
    // number of records. The condition is put into the statement as written.
    QString confirmations(const char *where)
    {
        return scalar(QStringLiteral("select coalesce(string_agg(concat_ws('|', teacher_mid, "
                                     "to_char(confirmation_date, 'YYYY-MM-DD HH24:MI:SS')), ',' order by id), '') "
                                     "from qdm_sh_absence_or_presence_confirmation where ") +
                      QString::fromUtf8(where));
    }
    // Entries read "lesson|week|learner|teacher|card". concat_ws drops nulls but keeps empty
    // strings, so an absentee stored with an empty card ends in a bar: "1058|3|952|954|". A null
    // card would lose that bar and fail the comparison.
    QString presences()
    {
        return scalar(QStringLiteral("select coalesce(string_agg(concat_ws('|', sheid, week_id, student_mid, teacher_mid, "
                                     "card_id), ',' order by student_mid, sheid), '') from qdm_sh_journal_presence"));
    }
    // qWait() keeps the event loop running, so what a reader delivers through the loop can arrive
    // between the checks. The condition is asked once more at the end, and that answer counts even
    // when the time has run out.
    static bool waitFor(const std::function<bool()> &Done, int Ms = 5000)
    {
        QElapsedTimer t;
        t.start();
        while (!Done() && t.elapsed() < Ms)
            QTest::qWait(10);
        return Done();
    }

    FakeAccess m_access{QStringLiteral("Полный")};
    // A QPointer turns null when a test deletes or loses a form itself, so the delete in
    // TearDown() then has no effect.
    QList<QPointer<TxpqdmJournalForm>> m_forms;
    xp::testing::FakePcsc m_pcsc;
    int m_readersMade = 0;
    // Index into the recorded dialog calls from which boxes() starts reading.
    qsizetype m_boxesFrom = 0;
    QList<int> m_slept;
    qint32 m_mid = 0;
    QString m_name;
    bool m_admin = false;
};

// The button opens the window on a lesson the user may edit and stays silent elsewhere: first on
// the name column, then on lesson 1062, both without any window seen. Lesson 1058 then opens it
// and shows the stored signature.
TEST_F(JournalAttendance, ConfirmationOpensOnlyOnAnEditableLessonCell)
{
    TxpqdmJournalForm *f = loadedJournal();
    // A window nobody scripted fails the test.
    xp::testing::ModalDriver driver;
    ASSERT_TRUE(focus(f, 951, "StudentColumn"));
    f->ConfirmAbsenceButton->click();
    // Another teacher's lesson.
    ASSERT_TRUE(focus(f, 951, "c3c1062"));
    f->ConfirmAbsenceButton->click();
    EXPECT_TRUE(driver.seen().isEmpty());

    // The confirmed lesson of the fixture: the current user signed it.
    scalar(QStringLiteral("update qdm_sh_absence_or_presence_confirmation set confirmation_date = "
                          "'2024-03-05 10:20:00' where sheid = 1058"));
    ASSERT_TRUE(focus(f, 951, "c3c1058"));
    Shown s;
    // The action is queued before the click, because click() returns only once the modal window
    // has been closed, and it is this action that closes it.
    driver.then([&](QWidget *w) {
        s = shown(w);
        pressIn(w, QStringLiteral("Отменить"));
    });
    f->ConfirmAbsenceButton->click();
    ASSERT_GE(driver.seen().size(), 1);
    EXPECT_EQ(driver.seen()[0].title, QStringLiteral("Расход личного состава — подтверждение"));
    EXPECT_EQ(s.title, QStringLiteral("Расход личного состава на 2-ую пару 05.03.2024\r\nпо дисциплине «Тактика»"));
    // Male first, then by name; the learner who left is still on the list.
    EXPECT_EQ(s.present, (QStringList{QStringLiteral("1|Абрамов И.П."), QStringLiteral("2|Васильев О.И.")}));
    // Row numbers start again at 1 in each grid. The last cell is the text the grade reference
    // gives for the absence mark, not the mark itself.
    EXPECT_EQ(s.absent, (QStringList{QStringLiteral("1|Борисова А.С.|нет")}));
    EXPECT_TRUE(s.checked);
    EXPECT_TRUE(s.enabled);
    // The expected moment goes through the program's own date formatting, so the check does not
    // depend on how dates are written on the machine.
    EXPECT_EQ(s.sign, QStringLiteral(" Подпись (") + xp::dateTimeToStr(xp::dateTimeToDays(
                                                        QDateTime(QDate(2024, 3, 5), QTime(10, 20)))) + u')');
    // The check box is 186 wide while it shows a moment and 66 without one; the signing test below
    // checks the narrow width.
    EXPECT_EQ(s.signWidth, 186);
    EXPECT_EQ(s.teacher, QStringLiteral("Преподаватель: ") +
                             scalar(QStringLiteral("select xp_f_get_mid_fio(954, 0)")));
    // Cancelled: nothing stored, the flag from the key read at show.
    EXPECT_EQ(confirmations("sheid = 1058"), QStringLiteral("954|2024-03-05 10:20:00"));
    EXPECT_TRUE(f->GetColumnInfo(col(f, "c3c1058"))->Confirmed);
}

TEST_F(JournalAttendance, ControlLessonListsEachLearnerOnceFromTheGradeRows)
{
    TxpqdmJournalForm *f = loadedJournal();
    // The control grade is an absence mark, the lesson grade a grade; a
    // learner without a name.
    xpDataModule()->ExecuteSQL(QStringLiteral(
        "update journal set grade = 'Н' where mid = 951 and sheid = 1059 and GradeType = 1; "
        "update journal set grade = '5' where mid = 951 and sheid = 1059 and GradeType = 0; "
        "update journal set student = null where mid = 952;"));
    ASSERT_TRUE(focus(f, 951, "c3c1059"));
    xp::testing::ModalDriver driver;
    Shown s;
    driver.then([&](QWidget *w) {
        s = shown(w);
        pressIn(w, QStringLiteral("Отменить"));
    });
    f->ConfirmAbsenceButton->click();
    // Learner 951 is present because the "5" of the lesson grade decides over the "Н" of the
    // control grade. The learner without a name gets a placeholder and comes last.
    EXPECT_EQ(s.present, (QStringList{QStringLiteral("1|Абрамов И.П."), QStringLiteral("2|Васильев О.И."),
                                      QStringLiteral("3|??? ??? ???")}));
    EXPECT_TRUE(s.absent.isEmpty());
    // No signature yet: the current user's name.
    EXPECT_FALSE(s.checked);
    EXPECT_EQ(s.sign, QStringLiteral(" Подпись"));
    EXPECT_EQ(s.teacher, QStringLiteral("Преподаватель: Громов Павел Андреевич"));
    EXPECT_TRUE(s.title.contains(QStringLiteral("на 2-ую пару 06.03.2024\r\n")));
    // A discipline without title and alias, a period without short name.
    scalar(QStringLiteral("update courses set title = '  ', alias = null where cid = 971; "
                          "update periods set short_name = null where lid = 991"));
    driver.then([&](QWidget *w) {
        s = shown(w);
        pressIn(w, QStringLiteral("Отменить"));
    });
    f->ConfirmAbsenceButton->click();
    EXPECT_EQ(s.title, QStringLiteral("Расход личного состава на ??? пару 06.03.2024\r\nпо дисциплине «?????»"));
    // The other cases expect these names in the window title, so they are put back. Both openings
    // were cancelled, hence no confirmation flag on the column.
    scalar(QStringLiteral("update courses set title = 'Тактика' where cid = 971; "
                          "update periods set short_name = '2-ая пара' where lid = 991"));
    EXPECT_FALSE(f->GetColumnInfo(col(f, "c3c1059"))->Confirmed);
}

// Four openings of one window on the same lesson follow each other: sign, sign again later, save
// without a change, withdraw. Each builds on the record the previous one left, so their order
// matters.
TEST_F(JournalAttendance, SigningStoresOneRecordUpdatesAndDeletesIt)
{
    TxpqdmJournalForm *f = loadedJournal();
    ASSERT_TRUE(focus(f, 951, "c3c1059"));
    xp::testing::ModalDriver driver;
    QString signAfter, teacherAfterUncheck;
    driver.then([&](QWidget *w) {
        auto *c = qobject_cast<TxpAbsencePresenceConfirmationForm *>(w);
        // Three clicks sign, withdraw and sign again before anything is saved. After the second
        // the moment is gone from the caption and the teacher line is back to the current user;
        // only the last state reaches the database.
        c->cxTeacherSign->click();
        c->cxTeacherSign->click();
        teacherAfterUncheck = c->lbTeacherFIO->text();
        EXPECT_EQ(c->cxTeacherSign->width(), 66);
        c->cxTeacherSign->click();
        signAfter = c->cxTeacherSign->text();
        pressIn(w, QStringLiteral("Сохранить"));
    });
    f->ConfirmAbsenceButton->click();
    EXPECT_EQ(teacherAfterUncheck, QStringLiteral("Преподаватель: Громов Павел Андреевич"));
    EXPECT_EQ(signAfter, QStringLiteral(" Подпись (") + xp::dateTimeToStr(xp::dateTimeToDays(attendanceNow())) + u')');
    // One entry, although the box was signed twice in the window, with the moment taken from the
    // fixed clock to the second.
    EXPECT_EQ(confirmations("sheid = 1059"), QStringLiteral("954|2024-03-05 09:15:30"));
    EXPECT_TRUE(f->GetColumnInfo(col(f, "c3c1059"))->Confirmed);
    // The lesson's other column keeps its flag until the next load.
    EXPECT_FALSE(f->GetColumnInfo(col(f, "c3c1059_ctl"))->Confirmed);

    // A new moment: the record is updated.
    xp::setClock([] { return QDateTime(QDate(2024, 3, 6), QTime(8, 0)); });
    driver.then([&](QWidget *w) {
        auto *c = qobject_cast<TxpAbsencePresenceConfirmationForm *>(w);
        // The first click withdraws the stored signature and the second takes a new moment from
        // the clock. As confirmations() then gives a single entry with 08:00:00, the old record
        // was overwritten and no second one added.
        c->cxTeacherSign->click();
        c->cxTeacherSign->click();
        pressIn(w, QStringLiteral("Сохранить"));
    });
    f->ConfirmAbsenceButton->click();
    EXPECT_EQ(confirmations("sheid = 1059"), QStringLiteral("954|2024-03-06 08:00:00"));

    // Nothing changed: the window still closes, nothing is written.
    driver.press(QStringLiteral("Сохранить"));
    f->ConfirmAbsenceButton->click();
    EXPECT_EQ(confirmations("sheid = 1059"), QStringLiteral("954|2024-03-06 08:00:00"));

    // Withdrawn: the record goes and the column's flag with it.
    driver.then([&](QWidget *w) {
        qobject_cast<TxpAbsencePresenceConfirmationForm *>(w)->cxTeacherSign->click();
        pressIn(w, QStringLiteral("Сохранить"));
    });
    f->ConfirmAbsenceButton->click();
    // An empty string means no record is left for the lesson; unchecking deletes the record
    // instead of storing a blank one.
    EXPECT_EQ(confirmations("sheid = 1059"), QString());
    EXPECT_FALSE(f->GetColumnInfo(col(f, "c3c1059"))->Confirmed);
    // The scripted actions were all used up, and the window came up once for each of the four
    // clicks on the button.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.seen().size(), 4);
}

TEST_F(JournalAttendance, AnotherTeachersSignatureIsLockedButForTheAdministration)
{
    // Prepared before the journal is loaded. Lesson 1058 is signed by teacher 955, another one
    // than the current user 954, and lesson 1061 by 999888, for whom no name can be read.
    scalar(QStringLiteral("update qdm_sh_absence_or_presence_confirmation set teacher_mid = 955, "
                          "confirmation_date = '2024-03-04 12:00:00' where sheid = 1058; "
                          "insert into qdm_sh_absence_or_presence_confirmation (sheid, week_id, teacher_mid, "
                          "confirmation_date) values (1061, 3, 999888, '2024-03-11 12:00:00')"));
    TxpqdmJournalForm *f = loadedJournal();
    xp::testing::ModalDriver driver;
    const QString fio = scalar(QStringLiteral("select xp_f_get_mid_fio(955, 0)"));
    // Both rounds use the same loaded form, so the administrator flag counts when the window opens
    // and not when the journal loads. The signature stays checked and keeps its signer's name;
    // only the right to change it differs.
    for (bool admin : {false, true}) {
        xpApp().AdminGroup = admin;
        ASSERT_TRUE(focus(f, 951, "c3c1058"));
        Shown s;
        driver.then([&](QWidget *w) {
            s = shown(w);
            pressIn(w, QStringLiteral("Отменить"));
        });
        f->ConfirmAbsenceButton->click();
        EXPECT_TRUE(s.checked);
        EXPECT_EQ(s.enabled, admin);
        EXPECT_EQ(s.teacher, QStringLiteral("Преподаватель: ") + fio);
        EXPECT_EQ(s.signWidth, 186);
    }
    EXPECT_TRUE(f->GetColumnInfo(col(f, "c3c1058"))->Confirmed);
    // A signer without a readable name.
    ASSERT_TRUE(focus(f, 952, "c3c1061"));
    Shown s;
    driver.then([&](QWidget *w) {
        s = shown(w);
        pressIn(w, QStringLiteral("Отменить"));
    });
    f->ConfirmAbsenceButton->click();
    // The server returned no name for 999888, so the placeholder is shown; the current user's name
    // would wrongly attribute the signature to him.
    EXPECT_EQ(s.teacher, QStringLiteral("Преподаватель: ??? ??? ???"));
}

TEST_F(JournalAttendance, FailingStoreLeavesTheWindowOpen)
{
    TxpqdmJournalForm *f = loadedJournal();
    ASSERT_TRUE(focus(f, 951, "c3c1059"));
    xp::testing::ModalDriver driver;
    bool stillOpen = false;
    driver.then([&](QWidget *w) {
        auto *c = qobject_cast<TxpAbsencePresenceConfirmationForm *>(w);
        c->cxTeacherSign->click();
        // Renaming the table makes the insert fail on the server. It has to be renamed back inside
        // this action, since confirmations() reads the same table once the window is closed.
        scalar(QStringLiteral("alter table qdm_sh_absence_or_presence_confirmation rename to apc_away"));
        c->btnSaveConfirmation->click();
        // Read straight after the click: a failed save must leave the window open, so that the
        // teacher can try again or cancel.
        stillOpen = c->isVisible();
        scalar(QStringLiteral("alter table apc_away rename to qdm_sh_absence_or_presence_confirmation"));
        // The window is still up at this point, and the outer click() would not return before it
        // is closed.
        pressIn(w, QStringLiteral("Отменить"));
    });
    f->ConfirmAbsenceButton->click();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(confirmations("sheid = 1059"), QString());
    EXPECT_FALSE(f->GetColumnInfo(col(f, "c3c1059"))->Confirmed);
}

TEST_F(JournalAttendance, CardModeIsRefusedWithoutAnEditableLessonCell)
{
    TxpqdmJournalForm *f = loadedJournal();
    // Each case closes the cell for its own reason: no lesson column, a lesson of somebody else, a
    // learner who left, a read-only form, lessons locked by others. The answer is the same for all
    // five: one information box and no card mode.
    const struct {
        const char *label;
        qint32 key;
        const char *column;
        bool readOnly, locked;
    } cases[] = {{"learner's name", 951, "StudentColumn", false, false},
                 {"another teacher's lesson on a holiday", 951, "c3c1062", false, false},
                 {"the learner who left", 953, "c3c1058", false, false},
                 {"read-only form", 951, "c3c1058", true, false},
                 {"lessons locked by others", 951, "c3c1058", false, true}};
    for (const auto &c : cases) {
        // Moving the mark forward lets each case see its own box alone, which is why exactly one
        // is expected every time.
        m_boxesFrom = m_dialogs.calls().size();
        ASSERT_TRUE(focus(f, c.key, c.column)) << c.label;
        // Both flags are written in every round, so the read-only flag of the fourth case does not
        // carry over into the fifth.
        f->ReadOnly = c.readOnly;
        f->FLockedByOthers = c.locked;
        f->PECButton->click();
        EXPECT_EQ(boxes(), (QStringList{QStringLiteral("ShowInformation:Выберите столбец с занятием")})) << c.label;
        EXPECT_FALSE(f->PECButton->Down()) << c.label;
        EXPECT_FALSE(f->PECSetAbsent->isEnabled()) << c.label;
        EXPECT_EQ(f->FCardReader, nullptr) << c.label;
    }
    // The refusal comes before the factory is called: five clicks and no reader made. A reader
    // created and dropped again would show up here.
    EXPECT_EQ(m_readersMade, 0);
    // The last case left the lock flag set; without this reset the click below would be refused as
    // well.
    f->ReadOnly = false;
    f->FLockedByOthers = false;
    // After a refusal the next click starts the mode.
    ASSERT_TRUE(focus(f, 951, "c3c1058"));
    f->PECButton->click();
    EXPECT_TRUE(f->PECButton->Down());
    EXPECT_EQ(m_readersMade, 1);
}

TEST_F(JournalAttendance, CardModeRunsTheNamedReaderAndEnds)
{
    TxpqdmJournalForm *f = loadedJournal();
    // Taken before the mode starts, because the caption turns blue while it runs and must return
    // to exactly this colour.
    const QColor windowText = f->PECButton->palette().color(QPalette::ButtonText);
    // The stored name picks the reader if it is there. An empty name and an unknown one both fall
    // back to the first reader.
    const struct {
        const char *setting;
        const char *reader;
    } readers[] = {{"Reader B", "Reader B"}, {"", "Reader A"}, {"Нет такого", "Reader A"}};
    // The loop pairs the three settings with three ways to end the mode: round 0 presses the
    // button again, round 1 moves to another column, round 2 marks the absentees. Closing the form
    // ends it for good and is checked after the loop.
    enum End { Button, Column, SetAbsent, Close };
    int k = 0;
    for (const auto &r : readers) {
        // Written before the click, since the setting is read anew at each start: one and the same
        // form runs "Reader B" first and "Reader A" afterwards.
        TLocalSettings::WriteString(QStringLiteral("PECCardReader"), QString::fromUtf8(r.setting));
        ASSERT_TRUE(focus(f, 951, "c3c1058"));
        f->PECButton->click();
        ASSERT_NE(f->FCardReader, nullptr) << r.setting;
        EXPECT_TRUE(f->FCardReaderOwned);
        EXPECT_EQ(f->FCardReader->ReaderName(), QString::fromUtf8(r.reader));
        EXPECT_TRUE(f->FCardReader->isRunning());
        EXPECT_TRUE(f->PECButton->Down());
        EXPECT_EQ(f->PECButton->palette().color(QPalette::ButtonText), QColor(0, 0, 255));
        EXPECT_TRUE(f->PECSetAbsent->isEnabled());
        // The last card and the status text are set by hand so that ending the mode has something
        // to clear; otherwise the two checks for emptiness below would prove nothing.
        f->FLastCard = QStringLiteral("A1B2");
        f->SetStatusText(QStringLiteral("Обучающийся зарегистрирован"));
        switch (End(k++)) {
        case Button:
            f->PECButton->click();
            break;
        case Column:
            f->Grid->SetFocusedColumn(col(f, "c3c1059"));
            break;
        default:
            // Nobody is registered: the journal marks the absentees.
            f->PECSetAbsentClick();
            break;
        }
        // Whichever way was taken, the same state must follow: no reader, button up, old colour,
        // marking disabled, last card and status text forgotten.
        EXPECT_EQ(f->FCardReader, nullptr) << r.setting;
        EXPECT_FALSE(f->FCardReaderOwned);
        EXPECT_FALSE(f->PECButton->Down());
        EXPECT_EQ(f->PECButton->palette().color(QPalette::ButtonText), windowText);
        EXPECT_FALSE(f->PECSetAbsent->isEnabled());
        EXPECT_TRUE(f->FLastCard.isEmpty());
        EXPECT_TRUE(f->StatusBar1->currentMessage().isEmpty());
    }
    // Closing the form ends it too.
    ASSERT_TRUE(focus(f, 951, "c3c1058"));
    f->PECButton->click();
    ASSERT_TRUE(f->FCardReaderOwned);
    f->close();
    EXPECT_EQ(f->FCardReader, nullptr);
    EXPECT_FALSE(f->PECButton->Down());
}

TEST_F(JournalAttendance, CardsRegisterTheirLearners)
{
    TxpqdmJournalForm *f = loadedJournal();
    ASSERT_TRUE(focus(f, 951, "c3c1058"));
    f->PECButton->click();
    ASSERT_TRUE(f->FCardReaderOwned);
    // A, A, removed, none, A: twice.
    for (const char *c : {"A1B2", "A1B2", "", "!!NO_CARD!!", "A1B2"})
        f->CardNotified(QString::fromLatin1(c));
    // Five notices give two registrations. The repeated A1B2 is ignored while the card stays, the
    // removal notices make the form forget it, and the last A1B2 counts again. Each registration
    // pauses for 3000 ms.
    EXPECT_EQ(m_slept, (QList<int>{3000, 3000}));
    EXPECT_EQ(f->FLastCard, QStringLiteral("A1B2"));
    // The second registration of the same learner leaves one row, so the call to the server can
    // safely be repeated.
    EXPECT_EQ(presences(), QStringLiteral("1058|3|951|954|A1B2"));
    EXPECT_EQ(f->NodeInfo(f->FindRowByKey(951))->RegisteredCard, QStringLiteral("A1B2"));
    EXPECT_EQ(f->StatusBar1->currentMessage(), QStringLiteral("Обучающийся ") +
                                                   scalar(QStringLiteral("select xp_f_get_mid_fio(951, 1)")) +
                                                   QStringLiteral(" зарегистрирован"));
    EXPECT_TRUE(boxes().isEmpty());
    // Exact comparison: another letter case is another card.
    m_boxesFrom = m_dialogs.calls().size();
    f->CardNotified(QStringLiteral("a1b2"));
    // The unknown card is reported in a box, and the presence rows stay as they were.
    EXPECT_EQ(boxes(), (QStringList{QStringLiteral("ShowWarning:Обучающийся не найден по ВИН!")}));
    EXPECT_EQ(presences(), QStringLiteral("1058|3|951|954|A1B2"));
    // Two learners with one card: the first row only.
    f->NodeInfo(f->FindRowByKey(952))->Card = QStringLiteral("C3D4 ");
    f->NodeInfo(f->FindRowByKey(953))->Card = QStringLiteral("C3D4 ");
    // Which of the two learners comes first depends on the order of the grid, so it is found by
    // walking the rows. The conditional assignment fills first as long as it is 0 and second after
    // that.
    qint32 first = 0, second = 0;
    for (TcxTreeListNode *n = f->Grid->GetFirstNode(); n; n = n->GetNext())
        if (f->NodeInfo(n) && (f->NodeInfo(n)->Key == 952 || f->NodeInfo(n)->Key == 953))
            (first ? second : first) = f->NodeInfo(n)->Key;
    ASSERT_TRUE(first && second);
    f->CardNotified(QStringLiteral("C3D4 "));
    // The card is compared and remembered with its trailing space; the row on the server has
    // "C3D4" without it.
    EXPECT_EQ(f->NodeInfo(f->FindRowByKey(first))->RegisteredCard, QStringLiteral("C3D4 "));
    EXPECT_TRUE(f->NodeInfo(f->FindRowByKey(second))->RegisteredCard.isEmpty());
    // Trimmed only for the server.
    EXPECT_EQ(presences(), QStringLiteral("1058|3|951|954|A1B2,1058|3|%1|954|C3D4").arg(first));
    f->PECButton->click();
    // With the mode off a card registers nobody.
    m_slept.clear();
    // Called directly, past CardNotified(), so it is the registration itself that must notice that
    // the mode is off. The empty list of pauses shows that it stopped early.
    f->RegisterCard(QStringLiteral("A1B2"));
    EXPECT_TRUE(m_slept.isEmpty());
}

// The whole path from the fake card table through the running reader to the database row; the
// other tests hand the card text to CardNotified() themselves.
TEST_F(JournalAttendance, TheReaderDeliversACardToTheJournal)
{
    TxpqdmJournalForm *f = loadedJournal();
    ASSERT_TRUE(focus(f, 951, "c3c1059"));
    xp::testing::FakeCard card;
    // The two bytes A1 and B2 must arrive as the text "A1B2", in capitals, because cards are
    // compared exactly and that is how the card of learner 951 is written.
    card.Uid = QByteArray::fromHex("A1B2");
    m_pcsc.SetCard(card);
    f->PECButton->click();
    ASSERT_TRUE(f->FCardReaderOwned);
    // The card is laid on only after the mode has started, so the reader has an arrival to notice.
    m_pcsc.SetPresent(true);
    // The reader works on its own after the click, so the row appears some time later; waitFor()
    // gives it up to five seconds.
    EXPECT_TRUE(waitFor([&] { return !presences().isEmpty(); })) << presences().toStdString();
    EXPECT_EQ(presences(), QStringLiteral("1059|3|951|954|A1B2"));
    EXPECT_EQ(f->NodeInfo(f->FindRowByKey(951))->RegisteredCard, QStringLiteral("A1B2"));
    f->PECButton->click();
    EXPECT_FALSE(f->FCardReaderOwned);
}

TEST_F(JournalAttendance, PresenceFailuresAreReportedAndTheWalkGoesOn)
{
    TxpqdmJournalForm *f = loadedJournal();
    ASSERT_TRUE(focus(f, 951, "c3c1058"));
    f->PECButton->click();
    // A lesson the server does not know: its refusal in the box.
    f->GetColumnInfo(col(f, "c3c1058"))->Sheid = 999777;
    f->CardNotified(QStringLiteral("A1B2"));
    EXPECT_EQ(boxes(), (QStringList{QStringLiteral(
                           "ShowErrorReport:Ошибка при сохранении.Занятие или обучающийся не найдены.")}));
    // The learner stays registered in the journal although the server refused the presence, so
    // marking the absentees later will not treat him as missing.
    EXPECT_EQ(f->NodeInfo(f->FindRowByKey(951))->RegisteredCard, QStringLiteral("A1B2"));
    f->GetColumnInfo(col(f, "c3c1058"))->Sheid = 1058;
    // A failing statement: every learner still gets his turn.
    m_boxesFrom = m_dialogs.calls().size();
    // With the function renamed the presence call fails as a statement, unlike the refusal above,
    // which the function itself returned. It is renamed back right after the marking, so that
    // later calls work.
    scalar(QStringLiteral("alter function xp_upsave_journal_presence(integer, integer, integer, integer, text) "
                          "rename to presence_away"));
    f->PECSetAbsentClick();
    scalar(QStringLiteral("alter function presence_away(integer, integer, integer, integer, text) "
                          "rename to xp_upsave_journal_presence"));
    const QStringList b = boxes();
    // One box, because 952 is the only absentee: 951 is registered already and 953 has left.
    ASSERT_EQ(b.size(), 1) << b.join(u'\n').toStdString();
    EXPECT_TRUE(b[0].startsWith(QStringLiteral("ShowErrorReport:Ошибка при сохранении: "))) << b[0].toStdString();
    // The failed presence call does not hold back the grade: the absence mark stands in the cell
    // and is the newest grade row on the server.
    EXPECT_EQ(cell(f, 952, "c3c1058"), QStringLiteral("Н"));
    EXPECT_EQ(scalar(QStringLiteral("select grade from qdm_sh_grades where sheid = 1058 and student_mid = 952 "
                                    "order by id_sh_grade desc limit 1")),
              QStringLiteral("Н"));
}

// The demo institution's grade reference, as db/demo seeds it.
QString demoGradeReference()
{
    // Cuts one INSERT statement out of the seed script, from its first words up to the first
    // semicolon at the end of a line, that semicolon included. If the file cannot be opened or the
    // statement is not found, the result is empty, which the caller checks.
    QFile f(QStringLiteral(QOVA_DEMO_DIR "/05_org_structure.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(f.readAll());
    const qsizetype from = text.indexOf(QStringLiteral("INSERT INTO schedule_grades_values"));
    const qsizetype to = text.indexOf(QStringLiteral(";\n"), from);
    return from < 0 || to < 0 ? QString() : text.mid(from, to - from + 1);
}

// The absence mark may be written "н" or "Н" in the reference. The test marks an absentee by card
// under two references, then loads the journal again to see that both the count on the server and
// the personnel window recognise the stored mark.
TEST_F(JournalAttendance, AnAbsenceMarkedByCardCountsWhateverTheReferenceSpelling)
{
    // Runs on every way out, also when an ASSERT ends the test early. The other tests expect the
    // capital "Н" with the text "нет", so the replaced reference must not stay behind.
    const auto restore = qScopeGuard([this] {
        scalar(QStringLiteral("delete from schedule_grades_values; delete from qdm_sh_grades where sheid = 1058;"
                              "delete from qdm_sh_journal_presence;"
                              "insert into schedule_grades_values (value, text, isgrade, absent_sign) values "
                              "('5', 'отлично', 1, 0), ('4', 'хорошо', 1, 0), ('3', 'удовл.', 1, 0), "
                              "('2', 'неуд.', 1, 0), ('Н', 'нет', 0, 1); select 1"));
    });
    const QString demo = demoGradeReference();
    ASSERT_FALSE(demo.isEmpty());
    const struct {
        const char *name;
        QString reference;
        const char *reason;
    } cases[] = {
        {"lower case", QStringLiteral("insert into schedule_grades_values (value, text, isgrade, absent_sign) values "
                                      "('5', 'отлично', 1, 0), ('н', 'нет', 0, 1)"),
         "нет"},
        {"demo", demo, "Отсутствовал без уважительной причины"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The grades of lesson 1058 are removed together with the reference, so that any grade
        // found afterwards was written by the marking below.
        scalar(QStringLiteral("delete from schedule_grades_values; delete from qdm_sh_grades where sheid = 1058;"
                              "delete from qdm_sh_journal_presence; ") +
               c.reference + QStringLiteral("; select 1"));
        // The spelling expected later is read from the reference itself: "н" in the first case,
        // and in the second whatever the seed script uses.
        const QString mark = scalar(QStringLiteral("select value from schedule_grades_values where absent_sign <> 0 "
                                                   "and upper(value) = 'Н'"));
        ASSERT_FALSE(mark.isEmpty());
        TxpqdmJournalForm *f = loadedJournal();
        ASSERT_TRUE(focus(f, 951, "c3c1058"));
        f->PECButton->click();
        ASSERT_TRUE(f->PECButton->Down());
        f->CardNotified(QStringLiteral("A1B2"));
        f->PECSetAbsentClick();
        // Learner 951 registered with his card and had no grade, so nothing is stored for him; 952
        // gets the mark in the reference's spelling, for example "952:н".
        EXPECT_EQ(scalar(QStringLiteral("select string_agg(student_mid || ':' || grade, ',') from qdm_sh_grades "
                                        "where sheid = 1058")),
                  QStringLiteral("952:") + mark);
        // Its range locks would hold the next one.
        delete f;

        // Loaded again, the server counts the absentee and the personnel count lists him as such.
        f = loadedJournal();
        // The number of absentees stands in a row of its own among the top-level nodes, recognised
        // by the key -9999999. If that row were not there, the text would stay empty and the
        // comparison would fail.
        QString absentees;
        for (TcxTreeListNode *n = f->Grid->GetFirstNode(); n; n = n->GetNextSibling())
            if (f->NodeInfo(n) && f->NodeInfo(n)->Key == -9999999)
                absentees = n->getValue(col(f, "c3c1058")->GetItemIndex()).toString();
        EXPECT_EQ(absentees, QStringLiteral("1"));
        ASSERT_TRUE(focus(f, 951, "c3c1058"));
        xp::testing::ModalDriver driver;
        Shown s;
        driver.then([&](QWidget *w) {
            s = shown(w);
            pressIn(w, QStringLiteral("Отменить"));
        });
        f->ConfirmAbsenceButton->click();
        // The reason is the reference's text for the mark, so it differs between the two cases
        // while the learner is the same.
        EXPECT_EQ(s.absent, (QStringList{QStringLiteral("1|Борисова А.С.|") + QString::fromUtf8(c.reason)}));
        EXPECT_EQ(s.present.size(), 2) << s.present.join(u',').toStdString();
        // Deleted here for the same reason as above: the next round loads the journal again, and
        // this form's range locks would stand in its way. TearDown() then finds a null pointer.
        delete f;
    }
}

// Marking clears an absence mark from a registered learner, sets one for a learner without
// registration, and ends the card mode. The steps share one form and clean the presence rows
// between them, so each reads only its own result.
TEST_F(JournalAttendance, MarkingAbsenteesFollowsTheRegistrations)
{
    TxpqdmJournalForm *f = loadedJournal();
    // Lists the grades as "learner:grade". An emptied grade is kept as "951:", which tells a row
    // saved with a blank from no row at all. Type 0 is the lesson grade, type 1 the control grade.
    auto grades = [&](int Sheid, int Type) {
        return scalar(QStringLiteral("select coalesce(string_agg(concat_ws(':', student_mid, coalesce(grade, '')), ',' "
                                     "order by student_mid, id_sh_grade), '') from qdm_sh_grades where sheid = %1 and "
                                     "grade_type = %2")
                          .arg(Sheid)
                          .arg(Type));
    };
    // While the button is up nothing happens.
    ASSERT_TRUE(focus(f, 951, "c3c1058"));
    const QString stored = grades(1058, 0);
    f->PECSetAbsentClick();
    EXPECT_EQ(presences(), QString());
    EXPECT_EQ(grades(1058, 0), stored);

    // Lesson 1058: 951 registered over "н", 952 absent over "5"; 953 has left.
    const struct {
        // In the first two cases 951 was marked absent in either spelling, so his card clears the
        // cell, and the "5" of 952 gives way to "Н". In the third his "5" stays and 952 has "Н"
        // already, so no cell changes and nothing is saved.
        const char *registered951, *cell951, *cell952;
        const char *after951, *after952, *saved;
    } cases[] = {{"A1B2", "н", "5", "", "Н", "951:,952:Н"},
                 {"A1B2", "Н", "5", "", "Н", "951:,952:Н"},
                 {"A1B2", "5", "Н", "5", "Н", ""}};
    for (const auto &c : cases) {
        // Starting from no rows, grades() and presences() show just what this round wrote; the
        // values put into the cells below stay in the form until something saves them.
        scalar(QStringLiteral("delete from qdm_sh_grades where sheid = 1058; delete from qdm_sh_journal_presence"));
        ASSERT_TRUE(focus(f, 951, "c3c1058"));
        f->PECButton->click();
        ASSERT_TRUE(f->PECButton->Down());
        put(f, 951, "c3c1058", QString::fromUtf8(c.cell951));
        put(f, 952, "c3c1058", QString::fromUtf8(c.cell952));
        f->CardNotified(QString::fromUtf8(c.registered951));
        f->PECSetAbsentClick();
        EXPECT_EQ(cell(f, 951, "c3c1058"), QString::fromUtf8(c.after951)) << c.cell951;
        EXPECT_EQ(cell(f, 952, "c3c1058"), QString::fromUtf8(c.after952)) << c.cell952;
        EXPECT_EQ(grades(1058, 0), QString::fromUtf8(c.saved)) << c.cell951 << c.cell952;
        // The absentee's presence call goes with an empty card, also over an "Н".
        EXPECT_EQ(presences(), QStringLiteral("1058|3|951|954|A1B2,1058|3|952|954|"));
        // The registrations are dropped when the mode ends; one kept from this round would count
        // 951 as present in the next without a card.
        EXPECT_TRUE(f->NodeInfo(f->FindRowByKey(951))->RegisteredCard.isEmpty());
        EXPECT_FALSE(f->PECButton->Down());
        EXPECT_FALSE(f->FCardReaderOwned);
    }
    // The column's figures follow: one absent.
    TcxTreeListNode *n = f->Grid->GetFirstNode();
    // Rows with negative keys hold the figures of the column, and the first of them is the number
    // of absentees. Only 952 is marked, which gives 1, and it was updated without a reload.
    QStringList figures;
    for (; n; n = n->GetNextSibling())
        if (f->NodeInfo(n) && f->NodeInfo(n)->Key < 0)
            figures << n->getValue(col(f, "c3c1058")->GetItemIndex()).toString();
    EXPECT_EQ(figures.value(0), QStringLiteral("1"));
    // The learner who left is untouched.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from qdm_sh_grades where student_mid = 953")),
              QStringLiteral("0"));

    // The control column saves with grade type 1; a learner without a card is marked absent.
    scalar(QStringLiteral("delete from qdm_sh_journal_presence"));
    ASSERT_TRUE(focus(f, 951, "c3c1059_ctl"));
    f->PECButton->click();
    ASSERT_TRUE(f->PECButton->Down());
    // With his card text removed, 951 is no longer found when A1B2 is presented, so nobody is
    // registered and both learners are marked absent.
    f->NodeInfo(f->FindRowByKey(951))->Card.clear();
    f->CardNotified(QStringLiteral("A1B2"));
    f->PECSetAbsentClick();
    EXPECT_EQ(grades(1059, 1), QStringLiteral("951:Н,952:Н"));
    // Both presence rows carry an empty card, as for any absentee, and the lesson and week are
    // those of the control column.
    EXPECT_EQ(presences(), QStringLiteral("1059|3|951|954|,1059|3|952|954|"));

    // Holidays, carried or not, are untouched.
    scalar(QStringLiteral("delete from qdm_sh_journal_presence"));
    // Kept for comparison, since the lesson may have grades already. The mode does start on this
    // cell, so it is the marking that must pass over the holidays.
    const QString before = grades(1061, 0);
    ASSERT_TRUE(focus(f, 952, "c3c1061"));
    f->PECButton->click();
    ASSERT_TRUE(f->PECButton->Down());
    f->PECSetAbsentClick();
    EXPECT_EQ(grades(1061, 0), before);
    EXPECT_EQ(presences(), QString());

    // Button down but no lesson cell chosen any more: only the mode ends.
    ASSERT_TRUE(focus(f, 951, "c3c1058"));
    f->PECButton->click();
    ASSERT_TRUE(f->PECButton->Down());
    // The cell is turned into a holiday after the mode has started, so the button is down while
    // the focused cell can no longer be edited. Marking must then write nothing, yet still release
    // the button.
    f->GetCellInfo(f->FindRowByKey(951), col(f, "c3c1058")->GetItemIndex())->HolidayNoCarry = true;
    f->PECSetAbsentClick();
    EXPECT_FALSE(f->PECButton->Down());
    EXPECT_EQ(presences(), QString());
}

} // namespace
