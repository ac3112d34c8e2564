// The distribution of a lesson over subgroups against the real data service:
// the subgroups with their teachers and rooms, the ticking rules, the checks
// of "Распределить" and the reading of the ticked rows.

#include "ModuleTest.h"

#include "ModalDriver.h"
#include "VirtualStringTree.h"
#include "dlgGroupDistributionUnit.h"

#include <QPushButton>
#include <QTreeWidget>

#include <memory>

namespace {

using xp::testing::ModalDriver;

// The group Б-21 with three subgroups of "Связь": Б-21/1 with its own teacher
// and room, Б-21/2 with neither, Б-21/3 whose own teacher is not one of the
// lesson's; a subgroup of another discipline; teachers of the discipline,
// rooms linked to it, a room out of use and a non-study room.
const char *const DistributionFixture =
    "INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (9001, '2025-2026', '2025-09-01', '2026-07-31');"
    "INSERT INTO courses (cid, title, alias) VALUES (9081, 'Связь', 'СВ'), (9082, 'История', 'ИС');"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9101, 'Кузнецов', 'Олег', 'Сергеевич'),"
    " (9102, 'Ершова', 'Галина', 'Павловна'), (9103, 'Морозов', 'Виктор', 'Николаевич');"
    "INSERT INTO teachers (mid, cid) VALUES (9101, 9081), (9102, 9081), (9103, 9082);"
    "INSERT INTO roomtypes (rtid, name, purpose) VALUES (9095, 'Склад', 'служебная');"
    "INSERT INTO rooms (rid, name, short_name, type, status) VALUES (9091, 'Класс', '301', NULL, 1), (9092, 'Класс', '112', NULL, 1),"
    " (9093, 'Класс', '215', NULL, 0), (9094, 'Склад', '001', 9095, 1);"
    "INSERT INTO rooms2course (rid, cid) VALUES (9091, 9081), (9092, 9081), (9093, 9081), (9094, 9081);"
    "INSERT INTO groupname (gid, name, year, owner_gid, cid, teachers, rooms) VALUES (9051, 'Б-21', 2, 0, -1, NULL, NULL),"
    " (9054, 'Б-21/1', 2, 9051, 9081, ARRAY[9101], ARRAY[9091]), (9055, 'Б-21/2', 2, 9051, 9081, NULL, NULL),"
    " (9056, 'Б-21/3', 2, 9051, 9081, ARRAY[9103], NULL), (9057, 'Б-21/и', 2, 9051, 9082, NULL, NULL);"
    "INSERT INTO group_history (gid, school_year, name, year) VALUES (9054, 9001, 'Б-21/1 (25)', 2), (9055, 9001, 'Б-21/2 (25)', 2);";

class GroupDistribution : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(DistributionFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    TdlgGroupDistribution &prepared(int count = 2)
    {
        m_dialog = std::make_unique<TdlgGroupDistribution>();
        m_dialog->SchoolYearId = 9001;
        m_dialog->OwnerGroupId = 9051;
        m_dialog->CourseId = 9081;
        m_dialog->Prepare(count, QStringLiteral("9101, 9102"), QStringLiteral("9091,9092,9093,9094"));
        return *m_dialog;
    }
    static QString row(const TdlgGroupDistribution &d, int i)
    {
        return d.GridGetText(i, 0) + u'/' + d.GridGetText(i, 1) + u'/' + d.GridGetText(i, 2);
    }
    static QStringList choices(const std::vector<TdlgGroupDistribution::TChoice> &list)
    {
        QStringList out;
        for (const auto &c : list)
            out << c.Text;
        return out;
    }
    void tick(int i, bool on)
    {
        m_dialog->Grid->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    bool ticked(int i) { return m_dialog->Grid->topLevelItem(i)->checkState(0) == Qt::Checked; }
    std::unique_ptr<TdlgGroupDistribution> m_dialog;
};

TEST_F(GroupDistribution, ListsTheSubgroupsOfTheDisciplineWithTheirTeachersAndRooms)
{
    TdlgGroupDistribution &d = prepared();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Распределение занятия по подгруппам"));
    // Б-21/3's own teacher is not the lesson's; Б-21/и is of another discipline.
    ASSERT_EQ(d.RowCount(), 2);
    EXPECT_EQ(row(d, 0), QStringLiteral("Б-21/1 (25)/Кузнецов О.С./301"));
    EXPECT_EQ(row(d, 1), QStringLiteral("Б-21/2 (25)//"));
    EXPECT_EQ(choices(d.Row(0).Teachers), QStringList{QStringLiteral("Кузнецов О.С.")});
    // Without teachers of its own: all the lesson's, none chosen; only study
    // rooms in use.
    EXPECT_EQ(choices(d.Row(1).Teachers), (QStringList{QStringLiteral("Ершова Г.П."), QStringLiteral("Кузнецов О.С.")}));
    EXPECT_EQ(choices(d.Row(1).Rooms), (QStringList{QStringLiteral("112"), QStringLiteral("301")}));
    EXPECT_EQ(d.Row(1).Mid, 0);
    EXPECT_EQ(d.Row(1).Rid, 0);
}

TEST_F(GroupDistribution, TickingNeedsATeacherARoomAndAFreePlace)
{
    TdlgGroupDistribution &d = prepared(1);
    tick(1, true);
    EXPECT_FALSE(ticked(1)) << "no teacher and no room yet";
    d.AcceptChoice(1, 1, 0);
    tick(1, true);
    EXPECT_FALSE(ticked(1)) << "still no room";
    d.AcceptChoice(1, 2, 0);
    tick(1, true);
    EXPECT_TRUE(ticked(1));
    EXPECT_EQ(d.CheckedCount(), 1);
    // The one place is taken until it is given back.
    tick(0, true);
    EXPECT_FALSE(ticked(0));
    tick(1, false);
    EXPECT_EQ(d.CheckedCount(), 0);
    tick(0, true);
    EXPECT_TRUE(ticked(0));
    EXPECT_EQ(d.CheckedCount(), 1);
}

TEST_F(GroupDistribution, DistributeChecksTheTickedRows)
{
    TdlgGroupDistribution &d = prepared();
    d.show();
    struct Case
    {
        int teacher, room; // choices of row 1
        bool second;       // row 1 ticked
        QString warning;
    } cases[] = {
        {1, 0, false, QStringLiteral("Не все преподаватели распределены")},
        {1, 1, true, QStringLiteral("Преподаватель Кузнецов О.С. назначен группе Б-21/1 (25)")},
        {0, 1, true, QStringLiteral("Аудитория 301 назначена группе Б-21/1 (25)")},
    };
    tick(0, true);
    for (const Case &c : cases) {
        tick(1, false);
        d.AcceptChoice(1, 1, c.teacher);
        d.AcceptChoice(1, 2, c.room);
        tick(1, c.second);
        ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        d.BitBtn1Click();
        // The warning is modal: met and answered inside the call.
        EXPECT_EQ(driver.pending(), 0);
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen()[0].text, c.warning);
        EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
    }
    // Distinct teachers and rooms pass; OK is 1.
    tick(1, false);
    d.AcceptChoice(1, 1, 0);
    d.AcceptChoice(1, 2, 0);
    tick(1, true);
    int result = 0;
    d.hide();
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Распределить"));
        result = d.exec();
    }
    EXPECT_EQ(result, 1);
    qint32 gid = 0, mid = 0, rid = 0;
    QString group, teacher, room;
    ASSERT_TRUE(d.NextChecked(gid, mid, rid, group, teacher, room));
    EXPECT_EQ(QStringLiteral("%1 %2 %3 %4 %5 %6").arg(gid).arg(mid).arg(rid).arg(group, teacher, room),
              QStringLiteral("9054 9101 9091 Б-21/1 (25) Кузнецов О.С. 301"));
    ASSERT_TRUE(d.NextChecked(gid, mid, rid, group, teacher, room));
    EXPECT_EQ(QStringLiteral("%1 %2 %3").arg(gid).arg(mid).arg(rid), QStringLiteral("9055 9102 9092"));
    EXPECT_FALSE(d.NextChecked(gid, mid, rid, group, teacher, room));
    EXPECT_TRUE(group.isEmpty() && teacher.isEmpty() && room.isEmpty());
    EXPECT_FALSE(d.NextChecked(gid, mid, rid, group, teacher, room));
}

TEST_F(GroupDistribution, CancelGivesTwo)
{
    TdlgGroupDistribution &d = prepared();
    int result = 0;
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Отмена"));
        result = d.exec();
    }
    EXPECT_EQ(result, 2);
    qint32 gid = 0, mid = 0, rid = 0;
    QString group, teacher, room;
    EXPECT_FALSE(d.NextChecked(gid, mid, rid, group, teacher, room));
}

} // namespace
