// The curriculum hours of a group's term against its timetable: the saved
// lessons on their dates, the editor's work table in their place, the
// disciplines the curriculum lacks.

#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "ModalDriver.h"
#include "QStringPrintTo.h"
#include "VirtualStringTree.h"
#include "xpCurriculumScheduleFormUnit.h"
#include "xpDataModuleUnit.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidgetItem>

namespace {

using xp::testing::ModalDriver;

// Group А-11 (subgroup А-11/1) in the autumn term; its curriculum gives
// "Тактика" 30 hours in the term and "История России" none. Two weeks use
// the variant, so each saved lesson counts twice.
const char *const CurriculumHoursFixture =
    "INSERT INTO school_year (xp_key, name) VALUES (9001, '2025-2026');"
    "INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES (9011, 'Осенний', 9001, '01.09.2025', '31.01.2026');"
    "INSERT INTO termslist (tlid, name, \"number\") VALUES (9015, 'Первый семестр', '1');"
    "INSERT INTO groupname (gid, name, year, owner_gid, cid, f_militaryprofession, syid) VALUES"
    " (9051, 'А-11', 1, 0, -1, 9301, 9321), (9054, 'А-11/1', 1, 9051, 9081, 9301, 9321);"
    "INSERT INTO group_history (gid, school_year, name, year) VALUES (9051, 9001, 'А-11', 1);"
    "INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (9331, 9301, 'Командная');"
    "INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (9341, 'РУП 2025', 9331);"
    "INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (9341, 9321);"
    "INSERT INTO discipline_blocks (id, name, block_type) VALUES (9371, 'Дисциплины', 0);"
    "INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle, block) VALUES (9372, 'Обязательная часть', 9371);"
    "INSERT INTO discipline_groups (dis_group_id, discipline_group, dis_cycle_id) VALUES (9373, 'Общие', 9372);"
    "INSERT INTO courses (cid, title, status, dis_group_id, dis_group_ids) VALUES"
    " (9081, 'Тактика', 0, 9373, ARRAY[9373]), (9082, 'История России', 0, 9373, ARRAY[9373]),"
    " (9083, 'Огневая подготовка', 0, NULL, NULL), (9084, 'Связь', 0, NULL, NULL);"
    "INSERT INTO q_demand_disciplines (q_demand_id, cid) VALUES (9331, 9081), (9331, 9082);"
    "INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (9381, 9341, 9081), (9382, 9341, 9082);"
    "INSERT INTO study_by_terms (id_curr_detail, tlid, trim_time, tt_type) VALUES (9381, 9015, 24, 't'), (9381, 9015, 6, 'o'),"
    " (9381, 9015, 10, 's');"
    "INSERT INTO qdm_schedule_variants (sh_var_id, sh_var_name, s_year_id) VALUES (9061, 'Основное', 9001);"
    "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES"
    " (9071, '1 неделя', '2025-09-01', '2025-09-07', 9061), (9072, '2 неделя', '2025-09-08', '2025-09-14', 9061);"
    "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, hours) VALUES"
    " (9201, 9061, 1, 1, 9051, 9081, 2), (9202, 9061, 2, 1, 9051, 9081, NULL), (9203, 9061, 3, 1, 9051, 9083, 4),"
    " (9204, 9061, 4, 1, 9054, 9081, 2), (9205, 9061, 5, 1, 9051, 9081, 2);";

class CurriculumSchedule : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(CurriculumHoursFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The editor's work table: lesson 9205 open in it, a new lesson of "Связь".
        dm().ExecuteSQL(QStringLiteral(
            "DROP TABLE IF EXISTS SchedulingT; CREATE TEMPORARY TABLE SchedulingT (tid serial, sheid integer, gid integer, "
            "gid1 integer, g_cid integer, sh_cid integer, hours integer, actualstate integer, day_of_week integer, period integer, "
            "extra_periods integer[]); INSERT INTO SchedulingT (sheid, gid, gid1, g_cid, sh_cid, hours, actualstate, day_of_week, "
            "period) VALUES (9205, 9051, 9051, -1, 9081, 2, 1, 5, 1), (0, 9051, 9051, -1, 9084, 2, 1, 6, 1)"));
    }
    static QStringList rows(const TxpCurriculumScheduleForm &f)
    {
        QStringList out;
        for (int i = 0; i < f.Grid->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *it = f.Grid->topLevelItem(i);
            out << QStringLiteral("%1|%2|%3|%4").arg(TxpCurriculumScheduleForm::RowKind(it)).arg(it->text(0), it->text(1), it->text(2));
        }
        return out;
    }
};

TEST_F(CurriculumSchedule, TheTermOfTheWeekComparedWithTheWorkTableCountedOnce)
{
    // The second subgroup has Thursday's lesson with the first, stored and in
    // the work table (Saturday, second pair): one lesson each time.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                    "INSERT INTO groupname (gid, name, year, owner_gid, cid, f_militaryprofession, syid) VALUES"
                    " (9055, 'А-11/2', 1, 9051, 9081, 9301, 9321);"
                    "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, hours) VALUES"
                    " (9206, 9061, 4, 1, 9055, 9081, 2)"))
                    .isEmpty());
    dm().ExecuteSQL(QStringLiteral("INSERT INTO SchedulingT (sheid, gid, gid1, g_cid, sh_cid, hours, actualstate, day_of_week, "
                                   "period) VALUES (0, 9051, 9054, 9081, 9081, 2, 1, 6, 2), (0, 9051, 9055, 9081, 9081, 2, 1, 6, 2)"));
    TxpCurriculumScheduleForm f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Сравнение часов по УП и в расписании"));
    f.GroupId = 9051;
    f.Date = QDate(2025, 9, 3);
    f.WeekStart = QDate(2025, 9, 1);
    f.WeekEnd = QDate(2025, 9, 7);
    f.ShowGroupTerm();
    EXPECT_TRUE(f.rbSemester1->isChecked());
    EXPECT_FALSE(f.rbSemester1->isVisible() || f.rbSemester2->isVisibleTo(&f));
    // Тактика: 9201 and 9202 (no hours: 2) twice, the subgroups' 9204 and
    // 9206 twice as one lesson, 9205 from the work table once and the two
    // subgroups' new Saturday rows once; История has no hours anywhere.
    EXPECT_EQ(rows(f), (QStringList{QStringLiteral("0|Дисциплины по учебному плану за семестр||"), QStringLiteral("1|Тактика|30|16"),
                                    QStringLiteral("0|Дисциплины не по учебному плану||"),
                                    QStringLiteral("3|Огневая подготовка||8"), QStringLiteral("3|Связь||2")}));
    EXPECT_EQ(f.cxGroup->text(), QStringLiteral("А-11"));
    EXPECT_TRUE(f.cxSemester->text().startsWith(QStringLiteral("Первый семестр (")));
    EXPECT_EQ(f.cxCurriculum->text(), QStringLiteral("РУП 2025"));
    // A section row disables the details, a discipline enables them.
    f.Grid->topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(f.bRPD->isEnabled());
    f.Grid->clearSelection();
    f.Grid->topLevelItem(0)->setSelected(true);
    EXPECT_FALSE(f.bRPD->isEnabled());
    EXPECT_FALSE(f.bTP->isEnabled());
}

TEST_F(CurriculumSchedule, NoTermAtTheDateLoadsNothing)
{
    TxpCurriculumScheduleForm f;
    f.GroupId = 9051;
    f.Date = QDate(2026, 3, 4);
    f.WeekStart = QDate(2026, 3, 2);
    f.WeekEnd = QDate(2026, 3, 8);
    ModalDriver d;
    d.press(QStringLiteral("Ок"));
    f.ShowGroupTerm();
    // The box is answered inside the call.
    EXPECT_EQ(d.pending(), 0);
    ASSERT_EQ(d.seen().size(), 1);
    EXPECT_EQ(d.seen()[0].text, QStringLiteral("Не найдены семестры для группы"));
    EXPECT_EQ(f.Grid->topLevelItemCount(), 0);
}

TEST_F(CurriculumSchedule, WithoutCurriculumDataOneRowSaysSo)
{
    TxpCurriculumScheduleForm f;
    f.GroupId = 9051;
    f.Date = QDate(2025, 9, 3);
    f.WeekStart = QDate(2025, 9, 1);
    f.WeekEnd = QDate(2025, 9, 7);
    QVariant none;
    dm().GetValueFromSQL(none, QStringLiteral("UPDATE groupname SET syid = NULL WHERE gid = 9051 RETURNING gid"));
    f.ShowGroupTerm();
    EXPECT_EQ(rows(f), QStringList{QStringLiteral("0|Не найдена информация по УП||")}) << "no timetable-only rows either";
    EXPECT_EQ(f.cxGroup->text(), QStringLiteral("А-11"));
}

} // namespace
