// The binding of RFID tags to learners, offscreen against the real data
// service and PostgreSQL; the card reader over a fake PC/SC layer, the card
// texts fed in the GUI thread.

#include "FakeAccess.h"
#include "FakePcsc.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "TreeListCells.h"
#include "persons/xpRFIDStudentsFormUnit.h"

#include "AdvGlowButton.h"
#include "PEC.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "genmessagesunit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

// Group 101 (9411): Алексеев, Борисов (tag B-1), Васильев (also in 202);
// group 202 (9412): Васильев, Дьяков (tag D-4); group 303 is empty; Григорьев has no group.
const char *const RfidFixture = R"SQL(
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (9401, 'Алексеев', 'Алексей', 'Ильич'), (9402, 'Борисов', 'Борис', 'Ильич'), (9403, 'Васильев', 'Василий', 'Ильич'),
  (9404, 'Григорьев', 'Григорий', 'Ильич'), (9405, 'Дьяков', 'Денис', 'Ильич'), (9406, 'Без', 'Дела', NULL);
INSERT INTO xp_personal_file (mid, rfidid) VALUES (9401, NULL), (9402, 'B-1'), (9403, ''), (9404, NULL), (9405, 'D-4');
INSERT INTO groupname (gid, name, cid, yeargraduation, year, liter) VALUES (9411, '101', -1, 0, 1, 'а'),
  (9412, '202', -1, 0, 2, 'а'), (9413, 'Выпуск', -1, 2025, 5, 'а'), (9414, '303', -1, 0, 3, 'а');
INSERT INTO groupuser (mid, gid) VALUES (9401, 9411), (9402, 9411), (9403, 9411), (9403, 9412), (9405, 9412), (9406, 9411);
)SQL";

// Drives the real form against the database, while access rights, dialogs and the card reader are
// replaced by test doubles. SetUp installs them through global hooks, and open() then builds the
// form on top. Card texts are passed straight to CardTextRead and the search is called by hand, so
// no test waits for a timer or for hardware.
class RFIDStudentsForm : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        TxpFindIndicatorForm::SetTimerIntervals(0, 1);
        SetAccessService(&m_access);
        // No tick during a test: the searches are started by hand.
        SetRfidSearchIntervals(3600000, 5000);
        // Each reader the form asks for is built over the fake card layer of this fixture. The
        // lambda keeps a pointer to the fixture, so it must be withdrawn before the fixture goes
        // away.
        SetRfidReaderFactory([this] {
            return std::make_unique<TPECReader>(false, std::make_unique<TPCSCConnector>(m_pcsc.Api()));
        });
        db().scalar(QString::fromUtf8(RfidFixture));
    }
    void TearDown() override
    {
        // The form goes first, because the reader it may own still uses m_pcsc. After that the
        // hooks are reset, so the next test does not reach into a destroyed fixture.
        m_form.reset();
        SetRfidReaderFactory(nullptr);
        SetRfidSearchIntervals(100, 5000);
        SetAccessService(nullptr);
        TxpFindIndicatorForm::SetTimerIntervals(1000, 1000);
        ModuleTest::TearDown();
    }
    // Creates and shows the form and returns a pointer that m_form owns; it is valid until the
    // form is reset or open() is called again.
    TxpRFIDStudentsForm *open()
    {
        m_form = std::make_unique<TxpRFIDStudentsForm>();
        m_form->show();
        m_form->activateWindow();
        // Focus and typed keys go to the active window, so the tests have to wait until the form
        // really is active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
        QApplication::processEvents();
        return m_form.get();
    }
    // The rows as "mid|name|group|tag".
    QStringList rows() const
    {
        // One entry per grid row, in display order. A learner in two groups gives two entries with
        // the same mid.
        QStringList r;
        TxpRFIDStudentsForm *f = m_form.get();
        for (TcxTreeListNode *n = f->FileGrid->GetFirstNode(); n; n = n->GetNextSibling())
            r << QStringLiteral("%1|%2|%3|%4")
                     .arg(n->getValue(f->FileIDColumn->ItemIndex()).toInt())
                     .arg(n->getValue(f->FileFIOColumn->ItemIndex()).toString(),
                          n->getValue(f->FileClassColumn->ItemIndex()).toString(),
                          n->getValue(f->RFIDColumn->ItemIndex()).toString());
        return r;
    }
    // Finds the first row with this mid, or null when the learner is not listed. For a learner in
    // two groups that is the upper row; use typeTag with a node to reach the other one.
    TcxTreeListNode *row(int Mid) const
    {
        for (TcxTreeListNode *n = m_form->FileGrid->GetFirstNode(); n; n = n->GetNextSibling())
            if (n->getValue(m_form->FileIDColumn->ItemIndex()).toInt() == Mid)
                return n;
        return nullptr;
    }
    // The tag typed into the learner's cell, the row scrolled to first.
    void setTag(int Mid, const QString &Tag) { typeTag(row(Mid), Tag); }
    // Types through the cell editor like a user, so the form's own change handling runs. The
    // ASSERTs leave just this helper and not the calling test, which goes on with a failure
    // recorded.
    void typeTag(TcxTreeListNode *Row, const QString &Tag)
    {
        ASSERT_TRUE(Row);
        ASSERT_TRUE(xp::testing::clickCell(m_form->FileGrid, m_form->RFIDColumn, Row));
        ASSERT_TRUE(xp::testing::typeIntoCell(m_form->FileGrid, m_form->RFIDColumn, Row, Tag));
        EXPECT_EQ(Row->getValue(m_form->RFIDColumn->ItemIndex()).toString(), Tag);
    }
    // findText gives -1 for a name that is not in the list, which clears the selection; the group
    // must therefore exist in the fixture.
    void choose(const QString &Group) { m_form->ClassNameEdit->setCurrentIndex(m_form->ClassNameEdit->findText(Group)); }
    // The stored tags of all files in one line. A null shows as "null" and an empty tag as nothing
    // after '=', since the two are different in the database.
    QString tags() { return scalar(QStringLiteral("select string_agg(mid || '=' || coalesce(rfidid, 'null'), ',' order by mid) from xp_personal_file")); }
    // Each dialog as its operation and its first text, such as "ShowWarning|Укажите группу.", so a
    // test checks the kind of box together with its wording.
    QStringList warnings() const
    {
        QStringList r;
        for (const auto &c : m_dialogs.calls())
            r << c.operation + QLatin1Char('|') + c.texts.value(0);
        return r;
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::testing::FakePcsc m_pcsc;
    // Declared after the fakes, so it would also be destroyed before them.
    std::unique_ptr<TxpRFIDStudentsForm> m_form;
};

TEST_F(RFIDStudentsForm, OpensWithAllLearnersAndAGroupHidesTheGroupColumn)
{
    TxpRFIDStudentsForm *f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Привязка RFID-меток"));
    EXPECT_EQ(f->GetAccessGroup(), QStringLiteral("Настройка"));
    EXPECT_EQ(f->GetAccessSection(), QStringLiteral("Привязка RFID-меток"));
    QStringList groups;
    for (int i = 0; i < f->ClassNameEdit->count(); ++i)
        groups << f->ClassNameEdit->itemText(i);
    // Group "Выпуск" has a graduation year and is left out, while "303" is offered although it has
    // no learners.
    EXPECT_EQ(groups, QStringList({QStringLiteral("Все"), QStringLiteral("101"), QStringLiteral("202"), QStringLiteral("303")}));
    EXPECT_EQ(f->ClassNameEdit->currentIndex(), 0);
    EXPECT_TRUE(f->FileClassColumn->Visible());
    // Васильев appears once per group, and Григорьев, who has no group, comes last with an empty
    // group cell. Person 9406 belongs to group 101 but has no personal file and is not listed.
    EXPECT_EQ(rows(), QStringList({QStringLiteral("9401|Алексеев Алексей Ильич|101|"),
                                   QStringLiteral("9402|Борисов Борис Ильич|101|B-1"),
                                   QStringLiteral("9403|Васильев Василий Ильич|101|"),
                                   QStringLiteral("9403|Васильев Василий Ильич|202|"),
                                   QStringLiteral("9405|Дьяков Денис Ильич|202|D-4"),
                                   QStringLiteral("9404|Григорьев Григорий Ильич||")}));
    EXPECT_FALSE(f->SaveButton->isEnabled());
    choose(QStringLiteral("202"));
    EXPECT_FALSE(f->FileClassColumn->Visible());
    EXPECT_EQ(rows(), QStringList({QStringLiteral("9403|Васильев Василий Ильич|202|"),
                                   QStringLiteral("9405|Дьяков Денис Ильич|202|D-4")}));
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(RFIDStudentsForm, UnsavedChangesAskBeforeTheListChangesAndBeforeClosing)
{
    TxpRFIDStudentsForm *f = open();
    setTag(9401, QStringLiteral("A-1"));
    EXPECT_TRUE(f->SaveButton->isEnabled());
    // The answer is queued before the group changes, because the question is asked while
    // setCurrentIndex is still running.
    m_dialogs.addAnswer(false);
    choose(QStringLiteral("101"));
    EXPECT_EQ(row(9401)->getValue(f->RFIDColumn->ItemIndex()).toString(), QStringLiteral("A-1")) << "the grid stays";
    EXPECT_EQ(warnings().last(), QStringLiteral("ConfirmYesNo|Данные не сохранены.\r\nПродолжить?"));
    // Closing: only "Да" closes.
    m_dialogs.addAnswer(mrNo);
    f->CancelButton->click();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(warnings().last(), QStringLiteral("ShowMessageBox|Данные не сохранены.\r\nВыйти без сохранения?"));
    m_dialogs.addAnswer(mrYes);
    f->CancelButton->click();
    EXPECT_FALSE(f->isVisible());
    // Nothing reached the database: the typed A-1 is gone and 9401 is still null.
    EXPECT_EQ(tags(), QStringLiteral("9401=null,9402=B-1,9403=,9404=null,9405=D-4"));
}

TEST_F(RFIDStudentsForm, AComboTextOutsideTheListIsRefused)
{
    TxpRFIDStudentsForm *f = open();
    const QStringList before = rows();
    // Index -1 stands for a text that matches no group. The form warns, moves the focus to the
    // combo box and leaves the rows as they were.
    f->ClassNameEdit->setCurrentIndex(-1);
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("ShowWarning|Укажите группу.")});
    EXPECT_EQ(f->focusWidget(), f->ClassNameEdit);
    EXPECT_EQ(rows(), before);
}

TEST_F(RFIDStudentsForm, ACardIsWrittenOnceIntoTheFocusedRow)
{
    TxpRFIDStudentsForm *f = open();
    // An empty list: no row to write into.
    choose(QStringLiteral("303"));
    // The text is remembered even though no row could take it, which is why the same card is
    // ignored further down until an empty text arrives.
    f->CardTextRead(QStringLiteral("CARD-7"));
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("ShowWarning|Не выбрана ни одна строка в списке обучающихся!")});
    choose(QStringLiteral("Все"));
    f->FileGrid->SetFocusedNode(row(9401));
    // Held on the reader: delivered again, written once.
    f->CardTextRead(QStringLiteral("CARD-7"));
    EXPECT_EQ(row(9401)->getValue(f->RFIDColumn->ItemIndex()).toString(), QString()) << "the same text as last time";
    // An empty text means that the card was taken away and makes the form forget the last text, so
    // the next CARD-7 counts as new.
    f->CardTextRead(QString());
    f->CardTextRead(QStringLiteral("CARD-7"));
    EXPECT_EQ(row(9401)->getValue(f->RFIDColumn->ItemIndex()).toString(), QStringLiteral("CARD-7"));
    EXPECT_TRUE(f->SaveButton->isEnabled());
    f->FileGrid->SetFocusedNode(row(9404));
    // The form may report a missing card in several ways: the reader's own marker, an empty text
    // or blanks. None of them may be written into the cell as a tag.
    for (const QString &nothing : {TPECReader::NoCard(), QString(), QStringLiteral("   ")})
        f->CardTextRead(nothing);
    EXPECT_EQ(row(9404)->getValue(f->RFIDColumn->ItemIndex()).toString(), QString());
    // Taken away and put back: written again, into the row focused now.
    f->CardTextRead(QStringLiteral("CARD-7"));
    EXPECT_EQ(row(9404)->getValue(f->RFIDColumn->ItemIndex()).toString(), QStringLiteral("CARD-7"));
    // The one warning is from the empty group; repeated and empty texts are ignored silently.
    EXPECT_EQ(warnings().size(), 1);
}

TEST_F(RFIDStudentsForm, SavingChecksDuplicatesAndBoundTagsThenWritesTheList)
{
    TxpRFIDStudentsForm *f = open();
    choose(QStringLiteral("101"));
    const struct
    {
        // Pairs of mid and tag to type. A null tag stands for a text of 256 characters, built in
        // the loop.
        std::vector<std::pair<int, const char *>> edits;
        // Three meanings: nullptr expects a successful save, a text expects that refusal, and an
        // empty string expects the save to throw.
        const char *warning; // nullptr: written
        // Expected tags after a successful save; nullptr means that the stored tags stay as they
        // were before the case.
        const char *stored;
    } cases[] = {
        {{{9401, "X-1"}, {9403, " X-1"}}, nullptr, "9401=X-1,9402=B-1,9403= X-1,9404=null,9405=D-4"},
        {{{9401, "Q"}, {9402, "Q"}}, "ShowWarning|Метка \"Q\" встречается несколько раз.", nullptr},
        {{{9401, "D-4"}}, "ShowWarning|Метка \"D-4\" уже привязана.", nullptr},
        // A swap between listed learners, and an emptied cell.
        {{{9401, "B-1"}, {9402, "X-1"}, {9403, ""}}, nullptr, "9401=B-1,9402=X-1,9403=,9404=null,9405=D-4"},
        {{{9401, nullptr}}, "", nullptr},
    };
    // Carries the last known stored state from case to case, so a refused or failed save is
    // compared with the result of the save before it.
    QString stored = tags();
    for (const auto &c : cases) {
        const qsizetype before = m_dialogs.calls().size();
        // The first case shows that tags are compared with their spaces: "X-1" and " X-1" are
        // different. In the third, D-4 belongs to learner 9405 of group 202, who is not in the
        // shown list, so the tag is taken. In the fourth, 9401 takes B-1 from 9402, which is
        // allowed because 9402 is listed and gets X-1 in the same save.
        for (const auto &[mid, tag] : c.edits)
            setTag(mid, tag ? QString::fromUtf8(tag) : QString(256, QLatin1Char('7')));
        if (!c.warning || *c.warning) {
            f->SaveButton->click();
        } else {
            // A tag over 255 characters: the first statement fails, nothing is written.
            EXPECT_ANY_THROW(f->SaveRfidBindings());
        }
        if (c.warning && *c.warning) {
            ASSERT_GT(m_dialogs.calls().size(), before);
            EXPECT_EQ(warnings().last(), QString::fromUtf8(c.warning));
            EXPECT_TRUE(f->SaveButton->isEnabled());
        }
        if (c.stored) {
            // A successful save shows no dialog at all and disables the button again.
            EXPECT_EQ(m_dialogs.calls().size(), before);
            stored = QString::fromUtf8(c.stored);
            EXPECT_FALSE(f->SaveButton->isEnabled());
        }
        EXPECT_EQ(tags(), stored);
        // Back to what is stored, for the next case.
        for (const auto &[mid, tag] : c.edits)
            setTag(mid, scalar(QStringLiteral("select coalesce(rfidid, '') from xp_personal_file where mid = %1").arg(mid)));
    }
}

TEST_F(RFIDStudentsForm, ALearnerListedTwiceMustCarryOneTag)
{
    TxpRFIDStudentsForm *f = open();
    // Васильев is in both groups: two rows of one learner.
    TcxTreeListNode *first = nullptr, *second = nullptr;
    // Collects both rows of learner 9403: the first match goes to first, the next one to second.
    for (TcxTreeListNode *n = f->FileGrid->GetFirstNode(); n; n = n->GetNextSibling())
        if (n->getValue(f->FileIDColumn->ItemIndex()).toInt() == 9403)
            (first ? second : first) = n;
    ASSERT_TRUE(first && second);
    // Just one of the two rows is changed, so the list now gives the same learner V-3 and an empty
    // tag, and the form cannot tell which one to store.
    typeTag(first, QStringLiteral("V-3"));
    f->SaveButton->click();
    ASSERT_FALSE(warnings().isEmpty());
    EXPECT_EQ(warnings().last(),
              QStringLiteral("ShowWarning|Обучающийся Васильев Василий Ильич указан в списке несколько раз с разными метками."));
    EXPECT_EQ(tags(), QStringLiteral("9401=null,9402=B-1,9403=,9404=null,9405=D-4"));
    // The same tag in both rows: the duplicate refusal.
    typeTag(second, QStringLiteral("V-3"));
    f->SaveButton->click();
    // With equal tags the rows no longer contradict each other, but V-3 now occurs twice in the
    // list and the duplicate check refuses it. Neither attempt writes anything.
    EXPECT_EQ(warnings().last(), QStringLiteral("ShowWarning|Метка \"V-3\" встречается несколько раз."));
    EXPECT_EQ(tags(), QStringLiteral("9401=null,9402=B-1,9403=,9404=null,9405=D-4"));
}

TEST_F(RFIDStudentsForm, ReadingRightsNeverEnableSaving)
{
    // The level is set for this section before the form opens; the fixture's default is full
    // access.
    m_access.Levels.insert(QStringLiteral("Привязка RFID-меток"), QStringLiteral("Чтение"));
    TxpRFIDStudentsForm *f = open();
    EXPECT_TRUE(f->ReadOnly);
    f->FileGrid->SetFocusedNode(row(9401));
    f->CardTextRead(QStringLiteral("CARD-9"));
    // With reading rights the grid still accepts a card and typed text, but those edits do not
    // enable saving and do not count as unsaved when the form closes.
    EXPECT_EQ(row(9401)->getValue(f->RFIDColumn->ItemIndex()).toString(), QStringLiteral("CARD-9"));
    setTag(9404, QStringLiteral("typed"));
    EXPECT_FALSE(f->SaveButton->isEnabled());
    f->CancelButton->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(warnings().isEmpty()) << "closing asks nothing";
}

TEST_F(RFIDStudentsForm, TheReaderSearchRetriesUntilAReaderIsThere)
{
    // The reader list is emptied before the form is built, so the first search finds nothing.
    m_pcsc.SetReaders({});
    TxpRFIDStudentsForm *f = open();
    EXPECT_EQ(f->InfoLabel->text(), QStringLiteral("Поиск RFID-считывателя…"));
    EXPECT_TRUE(f->SearchReaderTimer->isActive());
    // Stands in for the timer tick, which the fixture has put off for an hour.
    f->SearchReaderTimerTimer();
    EXPECT_EQ(f->InfoLabel->text(), QStringLiteral("RFID-cчитыватель не найден!"));
    EXPECT_TRUE(f->InfoLabel->styleSheet().contains(QStringLiteral("#ff0000")));
    // After a failed search the long first interval gives way to the retry interval of 5000 ms,
    // and the timer keeps running.
    EXPECT_EQ(f->SearchReaderTimer->interval(), 5000);
    EXPECT_TRUE(f->SearchReaderTimer->isActive());
    EXPECT_FALSE(f->ReaderConnected);
    EXPECT_FALSE(f->CardReader);
    // A nested tick during a search does nothing.
    f->SearchBusy = true;
    f->SearchReaderTimerTimer();
    EXPECT_FALSE(f->CardReader);
    f->SearchBusy = false;
    // A reader plugged in later is found by the next tick without reopening the form; its name
    // goes into the label and the search timer stops.
    m_pcsc.SetReaders({QStringLiteral("ACS ACR122U 00 00")});
    f->SearchReaderTimerTimer();
    EXPECT_TRUE(f->ReaderConnected);
    EXPECT_EQ(f->InfoLabel->text(), QStringLiteral("RFID-cчитыватель найден: ACS ACR122U 00 00"));
    EXPECT_TRUE(f->InfoLabel->styleSheet().contains(QStringLiteral("#008000")));
    EXPECT_FALSE(f->SearchReaderTimer->isActive());
    ASSERT_TRUE(f->CardReader);
    // Released with the form.
    m_form.reset();
}

} // namespace
