// The recipients picker against the real data service: learners by the
// groups of the current school year, staff by the configured kinds of
// groups, the two lists kept in step, and the work table written back.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "AnnouncementRecptUnit.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QSplitter>
#include <QTest>

namespace {

// Besides being the viewer, this id sits in the learners' group 24911 and the staff group 24921,
// and is also returned as a group id by the second configured row. One user can therefore show
// where the picker leaves him out and where it keeps him.
constexpr int kRecptUser = 24901;

// Each row serves an expectation below. 24912 is a subgroup because its owner is 24911, and 24913
// has no members. Kinds 1 and 2 both yield group 24921, so the id alone can't tell their items
// apart. The doubled quotes store a single apostrophe in the kind's title, and the %d in the
// people query is the place for a group id.
const char *const kRecptSql = R"SQL(
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (24901, 'Морозов', 'Сергей', 'Петрович'), (24902, 'Ковалёв', 'Игорь', 'Николаевич'),
  (24903, 'Белов', 'Андрей', 'Ильич'), (24904, 'Орлова', 'Анна', 'Викторовна');
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (24910, 'Текущий', '2000-09-01', '2100-08-31');
INSERT INTO groupname (gid, name, owner_gid) VALUES (24911, 'С-11', 0), (24912, 'С-11/1', 24911), (24913, 'Пустая', 0);
INSERT INTO group_history (gid, school_year, name, year) VALUES
  (24911, 24910, 'С-11', 2), (24912, 24910, 'С-11/1', 2), (24913, 24910, 'Пустая', 1);
INSERT INTO groupuser (mid, gid) VALUES (24903, 24911), (24904, 24911), (24901, 24911), (24903, 24912);
INSERT INTO cathedra_personnel (cid, mid) VALUES (24921, 24902), (24921, 24901);
INSERT INTO announcement_groups (agid, sorting, group_title, query_group, query_people) VALUES
  (1, 1, 'Кафед''ры', 'SELECT 24921 AS id, ''Кафедра связи'' AS title',
   'SELECT cp.mid FROM cathedra_personnel cp WHERE cp.cid = %d'),
  (1, 2, 'Кафед''ры', 'SELECT 24901 AS id, ''Совпадает с пользователем'' AS title', NULL),
  (2, 1, 'Без людей', 'SELECT 24921 AS id, ''Та же кафедра'' AS title', '');
)SQL";

} // namespace

// The rows are inserted once for the suite, while the work table tmp_announcement is rebuilt for
// each test. A test opens the form, drives its widgets, then compares the lists as text through
// items() or the table through work().
class RecipientsPicker : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kRecptSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        m_oldMid = xpApp().GetUserInfo()->Mid;
        xpApp().GetUserInfo()->Mid = kRecptUser;
        // A temporary table belongs to its database session, so it is made through dm(), which
        // work() also reads. Dropping it first gives each test the same start: one chosen
        // recipient, 24904.
        dm().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_announcement; CREATE TEMPORARY table tmp_announcement "
                                       "(mid int, title varchar, gid int); INSERT INTO tmp_announcement (mid, title, gid) "
                                       "VALUES (24904, 'Орлова', 24911)"));
    }
    void TearDown() override
    {
        // The QPointer turns null when a test has already deleted the form, and deleting null does
        // nothing. The form goes before the user's id is put back.
        delete m_form.data();
        xpApp().GetUserInfo()->Mid = m_oldMid;
        ModuleTest::TearDown();
    }
    // Sended and the announcement id are set before LoadRecipients, so that the load runs with
    // them in place. An earlier form is not freed here: a test that opens twice must delete the
    // first one itself.
    TAnnouncementRecpt *open(int Sended = 0)
    {
        m_form = new TAnnouncementRecpt();
        m_form->Announcement = 24950;
        m_form->Sended = Sended;
        m_form->LoadRecipients();
        m_form->show();
        QApplication::processEvents();
        return m_form;
    }
    // "mid:checked" per item.
    static QStringList items(QListWidget *List)
    {
        // Items keep their list order, so expectations check the order too. A partly checked item
        // would count as 0.
        QStringList out;
        for (int i = 0; i < List->count(); ++i)
            out << QStringLiteral("%1:%2").arg(List->item(i)->data(Qt::UserRole).toLongLong())
                       .arg(List->item(i)->checkState() == Qt::Checked ? 1 : 0);
        return out;
    }
    static QList<qint64> keys(QComboBox *Combo)
    {
        // GetSelectedKey is given the combo, not an index, so each item is made current in turn
        // and the old selection is restored afterwards. The -9 differs from every key the tests
        // expect.
        QList<qint64> out;
        const int was = Combo->currentIndex();
        for (int i = 0; i < Combo->count(); ++i) {
            Combo->setCurrentIndex(i);
            out << GetSelectedKey(Combo, -9);
        }
        Combo->setCurrentIndex(was);
        return out;
    }
    // Changing the state makes Qt emit itemChanged, as a user's click on the box would. An absent
    // id changes nothing and raises no failure here; only the next expectation can show it.
    static void check(QListWidget *List, qint64 Mid, bool On)
    {
        for (int i = 0; i < List->count(); ++i)
            if (List->item(i)->data(Qt::UserRole).toLongLong() == Mid)
                List->item(i)->setCheckState(On ? Qt::Checked : Qt::Unchecked);
    }
    // Nulls are printed as '-', so a row with only a mid reads "24903:-:-". Over an empty table
    // string_agg gives NULL, which the tests expect to arrive as an empty string.
    QString work() { return dmValue(QStringLiteral("SELECT string_agg(mid || ':' || coalesce(title, '-') || ':' || coalesce(gid::text, '-'), ',' ORDER BY mid) FROM tmp_announcement")); }
    QString dmValue(const QString &Sql)
    {
        QString text;
        dm().GetStringFromSQL(text, Sql);
        return text;
    }

    QPointer<TAnnouncementRecpt> m_form;
    int m_oldMid = 0;
};

// The learners are expected in surname order, and the one row of the work table appears checked on
// both sides.
TEST_F(RecipientsPicker, OpensOnTheLearnersOfTheCurrentGroups)
{
    TAnnouncementRecpt *f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Выбор получателей"));
    EXPECT_EQ(f->cmbSostav->currentText(), QStringLiteral("Переменный состав"));
    EXPECT_FALSE(f->cmbFilter->isEnabled());
    EXPECT_EQ(f->cmbFilter->count(), 0);
    // "All" first; the subgroup and the group without members stay out.
    EXPECT_EQ(keys(f->cmbGroups), QList<qint64>({0, 24911}));
    EXPECT_EQ(f->cmbGroups->itemText(1), QStringLiteral("С-11 (2)"));
    // The user is a learner too here.
    EXPECT_EQ(items(f->lbSelect), QStringList({QStringLiteral("24903:0"), QStringLiteral("24901:0"), QStringLiteral("24904:1")}));
    EXPECT_EQ(items(f->lbRecipients), QStringList({QStringLiteral("24904:1")}));
}

TEST_F(RecipientsPicker, TheStaffComesByKindsWhoseKeysNeverCollide)
{
    TAnnouncementRecpt *f = open();
    f->cmbSostav->setCurrentIndex(0);
    // The handler is called by hand, so the test does not depend on which signal the combo is
    // connected to.
    f->cmbSostavChange();
    EXPECT_TRUE(f->cmbFilter->isEnabled());
    // One item per configured row, by kind.
    EXPECT_EQ(keys(f->cmbFilter), QList<qint64>({1, 1, 2}));
    EXPECT_EQ(f->cmbFilter->itemText(0), QStringLiteral("Кафед'ры"));
    // The item of the user's own id is left out.
    EXPECT_EQ(keys(f->cmbGroups), QList<qint64>({(qint64(1) << 24) | 24921}));
    // The group's people without the user.
    EXPECT_EQ(items(f->lbSelect), QStringList({QStringLiteral("24902:0")}));
    // Index 2 is the first item of kind 2, since both rows of kind 1 have their own item. The kind
    // sits above the low 24 bits of a group key: 24921 becomes 16802137 under kind 1 and 33579353
    // under kind 2.
    f->cmbFilter->setCurrentIndex(2);
    f->cmbFilterChange();
    EXPECT_EQ(keys(f->cmbGroups), QList<qint64>({(qint64(2) << 24) | 24921}));
    // A kind without a people query leaves the list as it was.
    f->bRefresh->click();
    EXPECT_EQ(items(f->lbSelect), QStringList({QStringLiteral("24902:0")}));
}

TEST_F(RecipientsPicker, TheTwoListsKeepInStep)
{
    TAnnouncementRecpt *f = open();
    check(f->lbSelect, 24903, true);
    EXPECT_EQ(items(f->lbRecipients), QStringList({QStringLiteral("24904:1"), QStringLiteral("24903:1")}));
    check(f->lbSelect, 24903, false);
    // Unchecking keeps the entry on the right with its box cleared; only Delete takes it out of
    // the list.
    EXPECT_EQ(items(f->lbRecipients), QStringList({QStringLiteral("24904:1"), QStringLiteral("24903:0")}));
    f->bSelectAll->click();
    EXPECT_EQ(items(f->lbRecipients),
              QStringList({QStringLiteral("24904:1"), QStringLiteral("24903:1"), QStringLiteral("24901:1")}));
    check(f->lbRecipients, 24904, false);
    EXPECT_EQ(items(f->lbSelect), QStringList({QStringLiteral("24903:1"), QStringLiteral("24901:1"), QStringLiteral("24904:0")}));
    // Delete removes the selected entry; nothing selected, nothing removed.
    f->lbRecipients->setCurrentRow(-1);
    f->lbRecipientsKeyUp(46);
    EXPECT_EQ(f->lbRecipients->count(), 3);
    f->lbRecipients->setCurrentRow(1);
    f->lbRecipients->item(1)->setSelected(true);
    // This time the key goes through the widget's event handling instead of a direct call. Row 1
    // is 24903, and removing it also clears its box on the left.
    QTest::keyClick(f->lbRecipients, Qt::Key_Delete);
    EXPECT_EQ(items(f->lbRecipients), QStringList({QStringLiteral("24904:0"), QStringLiteral("24901:1")}));
    EXPECT_EQ(items(f->lbSelect), QStringList({QStringLiteral("24903:0"), QStringLiteral("24901:1"), QStringLiteral("24904:0")}));
}

// SetUp runs once for the three blocks, so each form loads what the previous save left in the work
// table: first 24904, then 24903, then nothing.
TEST_F(RecipientsPicker, TheSaveWritesTheCheckedPeopleOnly)
{
    {
        TAnnouncementRecpt *f = open();
        check(f->lbSelect, 24903, true);
        check(f->lbRecipients, 24904, false);
        f->bSave->click();
        EXPECT_EQ(work(), QStringLiteral("24903:-:-"));
        delete m_form.data();
    }
    {
        TAnnouncementRecpt *f = open();
        f->btnDeleteAll->click();
        EXPECT_EQ(items(f->lbRecipients), QStringList({QStringLiteral("24903:0")}));
        f->bSave->click();
        EXPECT_EQ(work(), QString());
        delete m_form.data();
    }
    {
        TAnnouncementRecpt *f = open();
        ASSERT_EQ(f->lbRecipients->count(), 0);
        f->bSave->click();
        // Calling last() on an empty list is undefined, so the test stops here if no dialog was
        // recorded.
        ASSERT_FALSE(m_dialogs.calls().isEmpty());
        EXPECT_EQ(m_dialogs.calls().last().texts.value(0), QStringLiteral("Не выбран ни один получатель"));
        EXPECT_TRUE(f->isVisible());
        check(f->lbSelect, 24903, true);
        // Cancel drops the fresh check of 24903, and the work table stays empty.
        f->bCancel->click();
        EXPECT_EQ(work(), QString());
    }
}

TEST_F(RecipientsPicker, ASentAnnouncementShowsItsRecipientsOnly)
{
    TAnnouncementRecpt *f = open(24901);
    EXPECT_TRUE(f->pnlSelect->isHidden());
    for (QWidget *w : {static_cast<QWidget *>(f->bRefresh), static_cast<QWidget *>(f->cmbSostav),
                       static_cast<QWidget *>(f->cmbGroups), static_cast<QWidget *>(f->lbRecipients),
                       static_cast<QWidget *>(f->bSave)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    f->lbRecipients->setCurrentRow(0);
    // A direct call gets past the disabled list, so this shows that the handler itself ignores
    // Delete once Sended is nonzero.
    f->lbRecipientsKeyUp(46);
    EXPECT_EQ(items(f->lbRecipients), QStringList({QStringLiteral("24904:1")}));
}

TEST_F(RecipientsPicker, TheLeftPanelKeepsToTwoThirds)
{
    struct Case
    {
        int form, panel, width, minimum, maximum;
    };
    // In a form of 900, a panel of 950 does not fit and is cut to 600. One of 700 fits and stays,
    // lifting the maximum from 600 to 700; one of 200 stays and lowers the minimum from 300 to
    // 200.
    for (const Case &c : {Case{900, 950, 600, 300, 600}, Case{900, 200, 200, 200, 600}, Case{900, 700, 700, 300, 700}}) {
        SCOPED_TRACE(c.panel);
        const TAnnouncementRecpt::TSelectWidths w = TAnnouncementRecpt::SelectPanelWidths(c.form, c.panel);
        EXPECT_EQ(w.Width, c.width);
        EXPECT_EQ(w.Minimum, c.minimum);
        EXPECT_EQ(w.Maximum, c.maximum);
    }
}
