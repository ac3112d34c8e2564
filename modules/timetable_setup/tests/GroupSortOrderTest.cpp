// The user's order of groups: the list course by course, the moves that
// keep a group in its course, and what the save writes.

#include "ModuleTest.h"

#include "dlgGroupSortOrderUnit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"

#include <QListWidget>
#include <QPushButton>

namespace {

// The tests load the group order dialog for year 9001 from a database, move rows with its buttons
// and read the stored rows back. The fixture gives two courses of two groups each, plus a subgroup
// of А-11 that the dialog does not list. Every load goes through Load with a year and a course
// filter, and every save ends in sh_group_display_order, which saved() turns into one comparable
// string. User and course both matter: a save may replace only the current user's rows of the
// loaded course.
const char *const GroupOrderFixture =
    "INSERT INTO school_year (xp_key, name) VALUES (9001, '2025-2026');"
    "INSERT INTO groupname (gid, name, year, owner_gid) VALUES (9051, 'А-11', 1, 0), (9052, 'А-12', 1, 0),"
    " (9053, 'Б-21', 2, 0), (9054, 'Б-22', 2, 0), (9055, 'А-11/1', 1, 9051);"
    "INSERT INTO group_history (gid, school_year, name, year) VALUES (9051, 9001, 'А-11', 1), (9052, 9001, 'А-12', 1),"
    " (9053, 9001, 'Б-21', 2), (9054, 9001, 'Б-22', 2), (9055, 9001, 'А-11/1', 1);";

class GroupSortOrder : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, because the fixture is loaded through db() right after it.
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(GroupOrderFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The dialog reads and stores the order under this user; rows with mid 9101 in the tests
        // stand for somebody else's order.
        xpApp().GetUserInfo()->Mid = 9103;
    }
    QStringList texts(const TdlgGroupSortOrder &d) const
    {
        QStringList out;
        for (int i = 0; i < d.lstGroups->count(); ++i)
            out << d.lstGroups->item(i)->text();
        return out;
    }
    // Each row reads mid:gid=sort_pos, and the sorting by mid and gid makes the text independent
    // of the order in which rows were written.
    QString saved() { return scalar(QStringLiteral("SELECT string_agg(mid || ':' || gid || '=' || sort_pos, ',' ORDER BY mid, gid) FROM sh_group_display_order")); }
};

TEST_F(GroupSortOrder, ListsGroupsUnderTheirCourses)
{
    TdlgGroupSortOrder d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Настройка порядка отображения групп"));
    d.Load(9001, 0);
    EXPECT_EQ(texts(d), (QStringList{QStringLiteral("1 курс"), QStringLiteral("  А-11"), QStringLiteral("  А-12"),
                                     QStringLiteral("2 курс"), QStringLiteral("  Б-21"), QStringLiteral("  Б-22")}));
    EXPECT_FALSE(d.lstGroups->item(0)->flags() & Qt::ItemIsSelectable) << "a heading cannot be selected";
    // Headings take up rows too, so row 2 is А-12 and row 4 is Б-21.
    d.lstGroups->setCurrentRow(2);
    EXPECT_TRUE(d.btnUp->isEnabled());
    EXPECT_FALSE(d.btnDown->isEnabled()) << "the last group of its course, another course below";
    d.lstGroups->setCurrentRow(4);
    EXPECT_FALSE(d.btnUp->isEnabled()) << "the first group of its course";
    EXPECT_TRUE(d.btnDown->isEnabled());
    // The filter is one above the course number: 3 shows the second course, 2 the first, and 0
    // shows both.
    d.Load(9001, 3);
    EXPECT_EQ(texts(d), (QStringList{QStringLiteral("2 курс"), QStringLiteral("  Б-21"), QStringLiteral("  Б-22")}));
}

TEST_F(GroupSortOrder, SaveWritesOnlyMovedGroupsAndKeepsOtherCoursesAndUsers)
{
    // User 9103 has the second course reversed, Б-22 before Б-21, and nothing for the first
    // course, which therefore still lists А-11 first.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO sh_group_display_order (mid, school_year, gid, sort_pos) VALUES "
                                            "(9103, 9001, 9054, 0), (9103, 9001, 9053, 1), (9101, 9001, 9052, 0)"))
                    .isEmpty());
    TdlgGroupSortOrder d;
    d.Load(9001, 2);
    EXPECT_EQ(texts(d), (QStringList{QStringLiteral("1 курс"), QStringLiteral("  А-11"), QStringLiteral("  А-12")}));
    d.lstGroups->setCurrentRow(1);
    d.btnDown->click();
    EXPECT_EQ(texts(d), (QStringList{QStringLiteral("1 курс"), QStringLiteral("  А-12"), QStringLiteral("  А-11")}));
    // The selection moves along with the group, so another click would move the same group on.
    EXPECT_EQ(d.lstGroups->currentRow(), 2);
    d.btnSave->click();
    EXPECT_EQ(d.result(), 1);
    // Both groups of the first course get positions from 0; the second course's rows and those of
    // user 9101 stay.
    EXPECT_EQ(saved(), QStringLiteral("9101:9052=0,9103:9051=1,9103:9052=0,9103:9053=1,9103:9054=0"));

    // The saved order comes back; down and up again writes nothing for the course.
    TdlgGroupSortOrder again;
    again.Load(9001, 0);
    EXPECT_EQ(texts(again), (QStringList{QStringLiteral("1 курс"), QStringLiteral("  А-12"), QStringLiteral("  А-11"),
                                         QStringLiteral("2 курс"), QStringLiteral("  Б-22"), QStringLiteral("  Б-21")}));
    again.lstGroups->setCurrentRow(4);
    again.btnDown->click();
    again.btnUp->click();
    // The dialog before this one was not saved, so Б-22 is still first here, at row 1.
    TdlgGroupSortOrder third;
    third.Load(9001, 3);
    third.lstGroups->setCurrentRow(1);
    third.btnDown->click();
    third.btnSave->click();
    // Moving Б-22 down restores the order shown without stored rows, and the save then leaves no
    // rows for that course.
    EXPECT_EQ(saved(), QStringLiteral("9101:9052=0,9103:9051=1,9103:9052=0"));
}

// The rows of the course go and come in one transaction: a refused insert
// leaves the stored order as it was.
TEST_F(GroupSortOrder, AFailedSaveKeepsTheStoredOrder)
{
    // The stored order of the first course, then А-11 below А-12: the
    // course's rows are deleted and written again.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO sh_group_display_order (mid, school_year, gid, sort_pos) VALUES "
                                            "(9103, 9001, 9051, 0), (9103, 9001, 9052, 1)"))
                    .isEmpty());
    const QString before = saved();
    TdlgGroupSortOrder d;
    d.Load(9001, 2);
    ASSERT_EQ(texts(d), (QStringList{QStringLiteral("1 курс"), QStringLiteral("  А-11"), QStringLiteral("  А-12")}));
    d.lstGroups->setCurrentRow(1);
    d.btnDown->click();
    {
        // The trigger object lives for the click alone and is gone before the table is read again.
        const xp::testing::RefusingTrigger refuse(db(), QStringLiteral("sh_group_display_order"), QStringLiteral("INSERT"),
                                                  QStringLiteral("порядок не записан"));
        d.btnSave->click();
    }
    EXPECT_NE(d.result(), 1);
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_TRUE(m_dialogs.calls()[0].texts.join(u' ').contains(QStringLiteral("порядок не записан")));
    EXPECT_EQ(saved(), before) << "the delete went back with the failed insert";
}

TEST_F(GroupSortOrder, CancelWritesNothing)
{
    TdlgGroupSortOrder d;
    d.Load(9001, 0);
    d.lstGroups->setCurrentRow(1);
    d.btnDown->click();
    d.btnCancel->click();
    EXPECT_EQ(d.result(), 0);
    // Over no rows string_agg gives null, which arrives here as an empty text, so this means that
    // not one row was written.
    EXPECT_EQ(saved(), QString());
}

} // namespace
