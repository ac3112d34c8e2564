// The room occupancy of a week: one block per room, the edited week with
// the session's unsaved moves, the following week from the saved timetable.

#include "ModuleTest.h"

#include "AdvStringGrid.h"
#include "QStringPrintTo.h"
#include "dlgRoomBusyFormUnit.h"
#include "xpDataModuleUnit.h"

#include <QLabel>

#include <memory>

namespace {

// Week 9601 starts on a Wednesday; the week after it runs on variant 9501
// through its term binding. Lesson 9701 takes pairs 2 and 3 on Monday in
// room 9912, 9702 is on a Sunday, 9703 (Tuesday, pair 1) was moved to room
// 9915 in the editing session and not saved. Variant 9502 serves no week.
const char *const RoomBusyFixture = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (9101, '2030-2031', '2030-09-01', '2031-07-31');
INSERT INTO periods (lid, name, s_year_id, starttime, stoptime) VALUES
  (9803, '3 пара', 9101, 1230, 1400), (9801, '1 пара', 9101, 900, 1030), (9802, '2 пара', 9101, 1045, 1215);
INSERT INTO qdm_schedule_variants (sh_var_id, sh_var_name, s_year_id) VALUES (9501, 'Основной', 9101), (9502, 'Запасной', 9101);
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES
  (9601, '1 неделя', '2030-09-04', '2030-09-08', 9502), (9602, '2 неделя', '2030-09-09', '2030-09-15', NULL);
INSERT INTO term_weeks (week_id, trmid, sh_var_id) VALUES (9602, 1, 9501);
INSERT INTO rooms (rid, name, short_name) VALUES (9912, 'Класс', '301'), (9915, 'Класс', NULL);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, extra_periods, rid) VALUES
  (9701, 9501, 1, 9802, '{9803}', '{9912}'), (9702, 9501, 7, 9801, NULL, '{9912}'), (9703, 9501, 2, 9801, NULL, '{9912}');
)SQL";

class RoomBusy : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(RoomBusyFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The editor's work table of this session: 9703 superseded by its moved version.
        dm().ExecuteSQL(QStringLiteral(
            "create temporary table schedulingt (tid serial primary key, sheid integer, actualstate integer, "
            "defaultvalue integer, sh_var_id integer, day_of_week integer, period integer, extra_periods integer[], "
            "roomid integer[]);\r\n"
            "insert into schedulingt (sheid, actualstate, defaultvalue, sh_var_id, day_of_week, period, roomid) values "
            "(9703, 0, 1, 9501, 2, 9801, '{9912}'), (9703, 1, 0, 9501, 2, 9801, '{9915}'), "
            "(9701, 1, 1, 9501, 1, 9802, '{9912}');"));
        m_dlg = std::make_unique<TdlgRoomBusy>();
    }
    void TearDown() override
    {
        m_dlg.reset();
        ModuleTest::TearDown();
    }
    // The marked cells of a grid as "day:row".
    static QStringList busy(TAdvStringGrid *Grid)
    {
        QStringList out;
        for (int r = 1; r < Grid->RowCount(); ++r)
            for (int c = 1; c <= 6; ++c)
                if (!Grid->Cells(c, r).isEmpty())
                    out << QString::number(c) + QLatin1Char(':') + QString::number(r);
        return out;
    }
    std::unique_ptr<TdlgRoomBusy> m_dlg;
};

TEST_F(RoomBusy, OneBlockPerRoomWithTheSessionsMovesInTheFirstGridOnly)
{
    m_dlg->LoadWeek(QStringLiteral("9912, 9912,x,-3, 9915"), 9501, 9601, 9101, QStringLiteral("SchedulingT"));
    const auto &blocks = m_dlg->Blocks();
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0].RoomLabel->text(), QStringLiteral("301"));
    EXPECT_EQ(blocks[1].RoomLabel->text(), QStringLiteral("Аудитория 9915"));
    EXPECT_EQ(m_dlg->ShownMonday(), QDate(2030, 9, 2)) << "the Monday before a Wednesday start";
    EXPECT_EQ(m_dlg->NextVariant(), 9501);
    EXPECT_EQ(blocks[0].Week1Label->text(), QStringLiteral("Неделя 1: 02.09.2030 – 08.09.2030"));
    EXPECT_EQ(blocks[0].Week2Label->text(), QStringLiteral("Неделя 2: 09.09.2030 – 15.09.2030"));

    // Room 301: Monday pairs 2 and 3; the moved Tuesday lesson and the Sunday one are not there.
    EXPECT_EQ(busy(blocks[0].Grid1), (QStringList{QStringLiteral("1:2"), QStringLiteral("1:3")}));
    EXPECT_EQ(busy(blocks[0].Grid2), (QStringList{QStringLiteral("2:1"), QStringLiteral("1:2"), QStringLiteral("1:3")}))
        << "the following week shows the saved room";
    EXPECT_EQ(busy(blocks[1].Grid1), QStringList{QStringLiteral("2:1")});
    EXPECT_TRUE(busy(blocks[1].Grid2).isEmpty());
}

TEST_F(RoomBusy, TheGridsLayout)
{
    m_dlg->LoadWeek(QStringLiteral("9912"), 9501, 9601, 9101, QStringLiteral("SchedulingT"));
    ASSERT_EQ(m_dlg->Blocks().size(), 1);
    const TdlgRoomBusy::TBlock &b = m_dlg->Blocks()[0];
    TAdvStringGrid *g = b.Grid1;
    EXPECT_EQ(b.RoomLabel->y(), 6);
    EXPECT_EQ(b.Week1Label->y(), 6 + b.RoomLabel->height() + 4);
    EXPECT_EQ(g->y(), b.Week1Label->y() + b.Week1Label->height() + 2);
    EXPECT_EQ(b.Week2Label->y(), g->y() + g->height() + 8);
    EXPECT_EQ(m_dlg->TopPosition(), b.Grid2->y() + b.Grid2->height() + 20);
    EXPECT_EQ(g->geometry(), QRect(5, g->y(), 510, 22 * 3 + 26));
    EXPECT_EQ(g->ColCount(), 7);
    EXPECT_EQ(g->RowCount(), 4);
    EXPECT_EQ(g->Cells(0, 0), QStringLiteral("Пара"));
    EXPECT_EQ(g->Cells(1, 0), QStringLiteral("ПН 02.09"));
    EXPECT_EQ(g->Cells(6, 0), QStringLiteral("СБ 07.09"));
    EXPECT_EQ((QStringList{g->Cells(0, 1), g->Cells(0, 2), g->Cells(0, 3)}),
              (QStringList{QStringLiteral("1 пара"), QStringLiteral("2 пара"), QStringLiteral("3 пара")}));
    EXPECT_EQ(g->Cells(1, 2), QStringLiteral("занято"));
    TCellProperties *taken = g->GetCellProperties(1, 2);
    EXPECT_EQ(taken->Color, 0x4080FF);
    EXPECT_EQ(taken->FontColor, 0xFFFFFF);
    EXPECT_EQ(taken->Alignment, taCenter);
    TCellProperties *free = g->GetCellProperties(2, 2);
    EXPECT_EQ(free->Color, 0xFFFFFF);
    EXPECT_EQ(free->FontColor, 0);
}

TEST_F(RoomBusy, WithoutAWeekTheCurrentWeekAndWithoutRoomsTheNote)
{
    m_dlg->LoadWeek(QStringLiteral(" , 0"), 9501, 0, 9101, QString());
    const QDate today = QDate::currentDate();
    EXPECT_EQ(m_dlg->ShownMonday(), today.addDays(1 - today.dayOfWeek()));
    EXPECT_TRUE(m_dlg->Blocks().isEmpty());
    ASSERT_TRUE(m_dlg->EmptyLabel());
    EXPECT_EQ(m_dlg->EmptyLabel()->text(), QStringLiteral("Нет аудиторий для отображения."));
    EXPECT_EQ(m_dlg->EmptyLabel()->pos(), QPoint(5, 6));
}

TEST_F(RoomBusy, WithoutAWorkTableTheFirstGridShowsSavedLessonsAndAnUnboundWeekKeepsTheVariant)
{
    dm().ExecuteSQL(QStringLiteral("delete from term_weeks"));
    m_dlg->LoadWeek(QStringLiteral("9912"), 9501, 9601, 9101, QString());
    EXPECT_EQ(m_dlg->NextVariant(), 9501) << "no week after it is bound: the given variant";
    EXPECT_EQ(busy(m_dlg->Blocks()[0].Grid1), (QStringList{QStringLiteral("2:1"), QStringLiteral("1:2"), QStringLiteral("1:3")}));
}

TEST_F(RoomBusy, TheFollowingWeeksOwnVariantWins)
{
    dm().ExecuteSQL(QStringLiteral("delete from term_weeks; update qdm_weeks set sh_var_id = 9502 where week_id = 9602"));
    m_dlg->LoadWeek(QStringLiteral("9912"), 9501, 9601, 9101, QStringLiteral("SchedulingT"));
    EXPECT_EQ(m_dlg->NextVariant(), 9502);
    EXPECT_TRUE(busy(m_dlg->Blocks()[0].Grid2).isEmpty());
}

TEST_F(RoomBusy, AWorkTableNameThatIsNoIdentifierIsRefused)
{
    EXPECT_ANY_THROW(m_dlg->LoadWeek(QStringLiteral("9912"), 9501, 9601, 9101, QStringLiteral("schedulingt; drop table rooms")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from rooms where rid = 9912")), QStringLiteral("1"));
}

} // namespace
