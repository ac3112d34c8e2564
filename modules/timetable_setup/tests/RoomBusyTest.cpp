// The room occupancy of a week: one block per room, the session's changes in
// the first week, the saved timetable in the next.

#include "ModuleTest.h"

#include "QStringPrintTo.h"
#include "dlgRoomBusyFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpStringGrid.h"
#include "Clock.h"

#include <QDate>
#include <QLabel>
#include <QScrollArea>

namespace {

// Week 9071 starts on a Wednesday; room 9091 is taken on Monday in pairs 2
// and 3 (one lesson), and on Sunday; the next week has its own variant.
const char *const RoomBusyFixture =
    "INSERT INTO school_year (xp_key, name) VALUES (9001, '2025-2026');"
    "INSERT INTO periods (lid, name, s_year_id, starttime, stoptime) VALUES (9021, '1 пара', 9001, 540, 630),"
    " (9022, '2 пара', 9001, 640, 730), (9023, '3 пара', 9001, 780, 870);"
    "INSERT INTO qdm_schedule_variants (sh_var_id, sh_var_name, s_year_id) VALUES (9061, 'Основное', 9001), (9062, 'Второе', 9001);"
    "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES"
    " (9071, '1 неделя', '2025-09-03', '2025-09-07', 9061), (9072, '2 неделя', '2025-09-08', '2025-09-14', 9062);"
    "INSERT INTO rooms (rid, name, short_name) VALUES (9091, 'Лекционная', '301'), (9092, 'Класс', NULL);"
    "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, extra_periods, gid, rid) VALUES"
    " (9201, 9061, 1, 9022, ARRAY[9023], 9051, ARRAY[9091]), (9202, 9061, 7, 9021, NULL, 9051, ARRAY[9091]),"
    " (9203, 9061, 2, 9021, NULL, 9051, ARRAY[9091]), (9204, 9062, 3, 9021, NULL, 9051, ARRAY[9091]);";

// Every test creates its own TdlgRoomBusy, calls LoadWeek and reads the result back from the
// public Grids and from the labels in ScrollBox1. The fixture rows are the saved timetable. A test
// that needs other rows changes them through sql() before LoadWeek, and one that needs session
// changes names a work table in the last argument.
class RoomBusy : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(RoomBusyFixture));
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // half-filled database.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void sql(const QString &text)
    {
        const QString error = db().errorOf(text);
        // Here the fatal failure leaves only this helper; the calling test goes on.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The busy cells of a grid as "day:row".
    static QStringList busy(const xp::StringGrid *g)
    {
        // Row 0 holds the day titles and column 0 the pair names, so both are skipped. Columns 1
        // to 6 run from Monday to Saturday: lesson 9202 on Sunday never appears in the list. Rows
        // are the outer loop, so expected lists must be ordered by pair first and day second, as
        // in 1:2, 1:3, 4:3.
        QStringList out;
        for (int r = 1; r < g->RowCount(); ++r)
            for (int c = 1; c < 7; ++c)
                if (g->Cells(c, r) == QStringLiteral("занято"))
                    out << QStringLiteral("%1:%2").arg(c).arg(r);
        return out;
    }
    static QStringList labels(const TdlgRoomBusy &d)
    {
        QStringList out;
        for (QLabel *l : d.ScrollBox1->widget()->findChildren<QLabel *>())
            out << l->text();
        return out;
    }
};

TEST_F(RoomBusy, TheSessionWeekAndTheSavedNextWeek)
{
    // In the session lesson 9203 moved out of room 301.
    dm().ExecuteSQL(QStringLiteral("CREATE TEMPORARY TABLE rb_work (tid serial, sheid integer, ActualState integer, "
                                   "DefaultValue integer, sh_var_id integer, day_of_week integer, period integer, "
                                   "extra_periods integer[], roomid integer[]);"
                                   "INSERT INTO rb_work (sheid, ActualState, DefaultValue, sh_var_id, day_of_week, period, roomid) "
                                   "VALUES (9203, 0, 1, 9061, 2, 9021, ARRAY[9091]), (9203, 1, 0, 9061, 2, 9021, ARRAY[9092]), "
                                   "(0, 1, 0, 9061, 4, 9023, ARRAY[9091])"));
    // A temporary table is visible only to the connection that created it, so the dialog has to
    // read rb_work over the one used by dm().
    TdlgRoomBusy d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Занятость аудитории"));
    // The pieces are trimmed, the second 9091 is dropped and x is ignored, which leaves 9091 and
    // 9092. Each room gets two grids, this week and the next, so room 9092 starts at Grids[2].
    d.LoadWeek(QStringLiteral("9091, 9091,9092,x"), 9061, 9071, 9001, QStringLiteral("rb_work"));
    ASSERT_EQ(d.Grids.size(), 4u) << "two rooms, the repeated id dropped";
    // Saved lesson 9201 is not in rb_work and still fills Monday, pair 2 and its extra pair 3.
    // Lesson 9203 is gone from Tuesday, because its row for this room has ActualState 0. The new
    // row with sheid 0 adds Thursday, pair 3.
    EXPECT_EQ(busy(d.Grids[0]), (QStringList{QStringLiteral("1:2"), QStringLiteral("1:3"), QStringLiteral("4:3")}));
    EXPECT_EQ(busy(d.Grids[1]), QStringList{QStringLiteral("3:1")}) << "the next week's own variant, saved only";
    // The other half of the move: the row of 9203 with ActualState 1 puts it into room 9092 at the
    // same time, Tuesday pair 1.
    EXPECT_EQ(busy(d.Grids[2]), QStringList{QStringLiteral("2:1")});
    EXPECT_EQ(busy(d.Grids[3]), QStringList());
    const xp::StringGrid *g = d.Grids[0];
    EXPECT_EQ(g->Cells(0, 0), QStringLiteral("Пара"));
    // The week's row starts on Wednesday, 03.09, yet the columns are dated from the Monday of that
    // calendar week, so that column 1 stays Monday.
    EXPECT_EQ(g->Cells(1, 0), QStringLiteral("ПН 01.09"));
    EXPECT_EQ(g->Cells(6, 0), QStringLiteral("СБ 06.09"));
    EXPECT_EQ(g->Cells(0, 3), QStringLiteral("3 пара"));
    // Three pairs in the fixture give 66 + 26 = 92; another row in periods means another expected
    // height.
    EXPECT_EQ(g->height(), 22 * 3 + 26);
    const QStringList texts = labels(d);
    EXPECT_TRUE(texts.contains(QStringLiteral("301")));
    // Room 9092 has a NULL short name, and its heading is then built from the id, not from its
    // full name.
    EXPECT_TRUE(texts.contains(QStringLiteral("Аудитория 9092")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Неделя 1: 01.09.2025 – 07.09.2025")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Неделя 2: 08.09.2025 – 14.09.2025")));
}

// With week 9072 deleted, the second grid falls back on variant 9061 from the call.
TEST_F(RoomBusy, TheNextWeekWithoutAVariantOfItsOwnKeepsTheGivenOne)
{
    sql(QStringLiteral("DELETE FROM qdm_weeks WHERE week_id = 9072"));
    TdlgRoomBusy d;
    d.LoadWeek(QStringLiteral("9091"), 9061, 9071, 9001, QString());
    ASSERT_EQ(d.Grids.size(), 2u);
    EXPECT_EQ(busy(d.Grids[1]), busy(d.Grids[0]));
    // Two empty grids would be equal as well, so the comparison above needs this check to mean
    // anything.
    EXPECT_FALSE(busy(d.Grids[1]).isEmpty());
}

TEST_F(RoomBusy, AWorkTableNameThatIsNoIdentifierIsRefused)
{
    TdlgRoomBusy d;
    // The first name fails on the semicolon and the spaces, the second on its leading digit. Both
    // calls have to throw.
    EXPECT_ANY_THROW(d.LoadWeek(QStringLiteral("9091"), 9061, 9071, 9001, QStringLiteral("schedulingt; drop table rooms")));
    EXPECT_ANY_THROW(d.LoadWeek(QStringLiteral("9091"), 9061, 9071, 9001, QStringLiteral("1table")));
    const QString error = db().errorOf(QStringLiteral("SELECT 1 FROM rooms LIMIT 1"));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

// No week chosen, or a week that is not there (deleted meanwhile): the
// current week.
TEST_F(RoomBusy, WithoutAWeekOrWithAnUnknownOneTheCurrentWeekShows)
{
    const QDate today = xp::today();
    // Qt counts Monday as 1 and Sunday as 7, so a Wednesday goes back 1 - 3 = -2 days and a Monday
    // stays where it is.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    // 0 stands for no week chosen; 9999 is an id that the fixture does not insert.
    for (const qint32 week : {0, 9999}) {
        SCOPED_TRACE(week);
        TdlgRoomBusy d;
        EXPECT_NO_THROW(d.LoadWeek(QStringLiteral("9091"), 9061, week, 9001, QString()));
        ASSERT_EQ(d.Grids.size(), 2u);
        EXPECT_EQ(d.Grids[0]->Cells(1, 0), QStringLiteral("ПН ") + monday.toString(QStringLiteral("dd.MM")));
        EXPECT_EQ(d.Grids[1]->Cells(1, 0), QStringLiteral("ПН ") + monday.addDays(7).toString(QStringLiteral("dd.MM")));
    }
}

TEST_F(RoomBusy, WithoutRooms)
{
    TdlgRoomBusy d;
    // Neither the blank piece nor 0 counts as a room, so the list ends up empty without an error.
    d.LoadWeek(QStringLiteral(" ,0"), 9061, 9071, 9001, QString());
    EXPECT_TRUE(d.Grids.empty());
    // The whole list is compared, so the message must be the only label in the scroll area.
    EXPECT_EQ(labels(d), QStringList{QStringLiteral("Нет аудиторий для отображения.")});
}

} // namespace
