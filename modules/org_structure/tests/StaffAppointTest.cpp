// Appointment and dismissal on the division's page "Штат" through the
// movement form: what the work tables get at once and what the division's
// "Сохранить" stores.

#include "StaffMovesFixture.h"

#include "AdvGlowButton.h"
#include "ModalDriver.h"
#include "QStringPrintTo.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxRxDateEdit.h"
#include "qdmButtonEdit.h"

#include <QTest>

#include <functional>

namespace {

using xp::testing::ModalDriver;

// Two orders "15" of 20 February 2030, 9981 of appointment and 9983 of
// dismissal (the movement form offers each only for its move), a dismissal
// reason, a vacant full-rate
// engineer row 9408, a newcomer 9204; the engineer Ершова (9202) teaches on
// the Tuesdays of two March weeks of one timetable variant.
const char *const AppointFixture =
    "INSERT INTO c_fire_reason (id, code, shortname) VALUES (9971, '02', 'по собственному желанию');"
    "INSERT INTO orders (idorder, doc_type, ordernum, orderdate, nir_name, order_type_id, order_sub_type) "
    "SELECT v.id, 'O', '15', '2030-02-20', 'Начальника института', 29, st.order_sub_type "
    "FROM (VALUES (9981, '21'), (9983, '24')) v(id, code) "
    "JOIN order_sub_type st ON st.order_type_id = 29 AND st.code = v.code;"
    "INSERT INTO division_personnel (dpid, sdid, positionid, mid, rate, pos_overlay) VALUES (9408, 9301, 9102, NULL, 100, false);"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9204, 'Белов', 'Илья', 'Олегович');"
    "INSERT INTO xp_personal_file (mid, workstatus) VALUES (9204, 'Работает');"
    "INSERT INTO teachers (mid, cid) VALUES (9202, -1);"
    "INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES (9901, 'Основной', 9801);"
    "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES "
    "(9901, '10 неделя', '2030-03-04', '2030-03-10', 9901), (9902, '11 неделя', '2030-03-11', '2030-03-17', 9901);"
    "INSERT INTO groupname (gid, name) VALUES (9961, 'СВ-21');"
    "INSERT INTO group_history (gid, school_year, name) VALUES (9961, 9801, 'СВ-21');"
    "INSERT INTO courses (cid, title) VALUES (9971, 'Тактика');"
    "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid) VALUES "
    "(9951, 9901, 2, 1, 9961, 9971, ARRAY[9202, 9201]);";

// Opens the division with the appointment data loaded, then drives the page's add and delete
// buttons through move(), which takes the row's dpid, a function that fills in the form, the
// answers to later messages and, for an appointment, the person. A move shows up at once in the
// work tables, read with work(), and in the tree's rows, while statements for other tables wait in
// Pending(). saveDivision() stores the result, which scalar() then reads from the real tables.
// Checks of the unsaved state therefore have to come before the save.
class StaffAppoint : public org_form_tests::StaffMoves
{
protected:
    // The data goes in before the division is opened, so that row 9408 is on the page to be
    // chosen. If the opening fails, the assertion is fatal and the test body does not run.
    void SetUp() override
    {
        StaffMoves::SetUp();
        sql(QString::fromUtf8(AppointFixture));
        ASSERT_TRUE(openDivision());
    }
};

TEST_F(StaffAppoint, AnAppointmentSplitsTheRateAndIsStoredWithItsHistoryAtSaving)
{
    // A rate of 0,5 is kept as 50 out of the row's 100. Row 9408 keeps the appointed half, and the
    // other half becomes the new vacant row 9501, whose main_dpid points back to 9408.
    move(frame()->PersonnelAddButton, 9408,
         [](QWidget *f) { combo(f, "cxRate")->setCurrentText(QStringLiteral("0,5")); }, {}, 9204);
    // concat_ws leaves out nulls, so the coalesce calls keep the places fixed: in 9501 the person,
    // date and order read -1, - and -1. The bound on dpid keeps the engineer rows up to 9403 out
    // of the result.
    EXPECT_EQ(work(QStringLiteral("SELECT string_agg(concat_ws(':', dpid, coalesce(main_dpid, -1), coalesce(mid, -1), rate, "
                                  "pos_overlay, coalesce(date::text, '-'), coalesce(orderid, -1)), ',' ORDER BY dpid) "
                                  "FROM tmp_division_personnel WHERE positionid = 9102 AND dpid > 9403")),
              QStringLiteral("9408:-1:9204:50:f:2030-03-01:9981,9501:9408:-1:50:f:-:-1"));
    // The person's new position is also held in a work table until the save: position 9102 for
    // person 9204.
    EXPECT_EQ(work(QStringLiteral("SELECT string_agg(pid || ':' || mid, ',') FROM tmpPF")), QStringLiteral("9102:9204"));
    EXPECT_EQ(frame()->RowOf(frame()->FindNodeById(9408))->mid, 9204);
    saveDivision();
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', \"Position\", workstatus) FROM xp_personal_file WHERE mid = 9204")),
              QStringLiteral("9102:Работает"));
    // The history row repeats the order as text, number and date, beside its id 9981. The expected
    // sdid is the division's id with bit 28 set: 9301 is smaller than that bit, so the result
    // equals the sum, 268444757.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', name, osnovanie, datebeginstag, post, structpodr, sdid, positionid, "
                                    "idorder, is_overlay) FROM xp_teacher_stag WHERE mid = 9204")),
              QStringLiteral("Назначение на должность:№ 15 от 20.02.2030:2030-03-01:Инженер:Отдел кадров:%1:9102:9981:f")
                  .arg(9301 | 268435456));
    // The fixture makes only 9202 and nobody else a teacher, so this row for the newcomer comes
    // from the save.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM teachers WHERE mid = 9204")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', mid, rate) FROM division_personnel WHERE dpid = 9408")),
              QStringLiteral("9204:50"));
}

TEST_F(StaffAppoint, ACombinedAppointmentLeavesThePersonalFileAndAnOccupiedRowIsNotOffered)
{
    move(frame()->PersonnelAddButton, 9408,
         [](QWidget *f) {
             // Index 1 in these two lists is stored as pos_overlay true and pos_overlay_type 1.
             // The rate is left alone, so the row keeps its full 100 and is not split.
             combo(f, "cxOverlay")->setCurrentIndex(1);
             combo(f, "cxOverlayType")->setCurrentIndex(1);
         },
         {}, 9202);
    EXPECT_EQ(work(QStringLiteral("SELECT concat_ws(':', mid, rate, pos_overlay, pos_overlay_type) FROM tmp_division_personnel "
                                  "WHERE dpid = 9408")),
              QStringLiteral("9202:100:t:1"));
    // The person's main post stays what it was, so nothing may be queued for the personal file.
    for (const QString &p : frame()->Pending())
        EXPECT_FALSE(p.contains(QStringLiteral("xp_personal_file"))) << p.toStdString();
    // The person is a teacher already.
    for (const QString &p : frame()->Pending())
        EXPECT_FALSE(p.contains(QStringLiteral("INSERT INTO teachers"))) << p.toStdString();
    // The appointment above has already queued its statements, so the refused presses are judged
    // by the count not growing.
    const int pending = int(frame()->Pending().size());
    {
        // No answers are queued here; the driver is there to record any window that the two
        // presses might open.
        ModalDriver none;
        press(frame()->PersonnelAddButton, 9401);
        press(frame()->PersonnelDeleteButton, 9405);
        EXPECT_TRUE(none.seen().isEmpty());
    }
    EXPECT_EQ(frame()->Pending().size(), pending);
}

TEST_F(StaffAppoint, ADismissalIsRefusedForAnAdministratorAPersonKeepingAPostOrLessonsKept)
{
    // Person 9203, the holder of row 9403, joins a role marked is_sec_admin, which is what the
    // first refusal looks at.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO permission_groups (pmid, name, is_sec_admin) VALUES "
                                            "(9901, 'Администраторы безопасности', 1);"
                                            "INSERT INTO permission2mid (pmid, mid) VALUES (9901, 9203)"))
                    .isEmpty());
    auto reason = [](QWidget *f) { combo(f, "edReason")->setCurrentIndex(0); };
    // A security administrator: no form at all.
    {
        // Each block has a driver of its own, so seen() starts empty. Exactly one window means the
        // refusal came instead of the form, which is why press() is used here and not move().
        ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        press(frame()->PersonnelDeleteButton, 9403);
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Увольнение пользователя с ролью \"Администратор безопасности "
                                                        "информации\" невозможно. Сначала необходимо исключить из роли"));
    }
    // The main post of a person who keeps another one.
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        // The message names the combined post that stands in the way together with its division.
        press(frame()->PersonnelDeleteButton, 9401);
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen()[0].text,
                  QStringLiteral("Невозможно уволить сотрудника с основной должности, так как он остаётся на должности "
                                 "по совмещению \r\n\r\nДиспетчер (Отдел кадров)"));
    }
    // Lessons after the date kept ("Нет"), or a variant the date would cut.
    const QStringList kept = move(frame()->PersonnelDeleteButton, 9402, reason, {QStringLiteral("Нет")});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept[0].startsWith(QStringLiteral("Невозможно уволить сотрудника, поскольку он включен в список (Расписание. ")))
        << kept[0].toStdString();
    EXPECT_TRUE(kept[0].endsWith(QStringLiteral("). Очистить расписание?")));
    // The changed date is the first day of "11 неделя", so one week of the variant lies before it
    // and the other from it on. Agreeing to clear the lessons does not help then: a second message
    // refuses the move.
    const QStringList cut = move(frame()->PersonnelDeleteButton, 9402,
                                 [](QWidget *f) {
                                     combo(f, "edReason")->setCurrentIndex(0);
                                     field<TcxRxDateEdit>(f, "edOrderDate")->setDate(QDate(2030, 3, 11));
                                 },
                                 {QStringLiteral("Да"), QStringLiteral("Ок")});
    // value(1) gives an empty string when the second message did not appear, so the check fails
    // without reading past the end.
    EXPECT_EQ(cut.value(1), QStringLiteral("Пересечение вариантов расписания по неделяи: 11 неделя и 10 неделя"));
    // None of the four refused attempts may leave a statement behind for a later save.
    EXPECT_TRUE(frame()->Pending().isEmpty());
    EXPECT_EQ(frame()->RowOf(frame()->FindNodeById(9402))->mid, 9202);
}

TEST_F(StaffAppoint, ADismissalFromTheMainPostEndsTheDeputyClearsTheLessonsAndBlocksTheLoginAtSaving)
{
    // Gives the engineer everything a dismissal has to undo: a deputy on the row, a role, the
    // headship of another division, 9302, and both posts at a faculty.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "UPDATE division_personnel SET deputy_type = 'ВРИО', deputy_mid = 9203, "
                                 "deputy_date_start = '2020-01-10', deputy_orderid = 9981 WHERE dpid = 9402;"
                                 "INSERT INTO permission_groups (pmid, name) VALUES (9902, 'Кадры');"
                                 "INSERT INTO permission2mid (pmid, mid) VALUES (9902, 9202);"
                                 "UPDATE struct_divisions SET f_director_mid = 9202 WHERE sdid = 9302;"
                                 "INSERT INTO faculty (idfaculty, faculty, dean, \"AssistantDean\") VALUES "
                                 "(9311, 'Факультет связи', 9202, 9202)"))
                    .isEmpty());
    // SetUp opened the division before these changes, so it is opened again to take in the deputy.
    ASSERT_TRUE(openDivision());
    // The user at work; the save is expected to record this id as the one who blocked the login.
    xpApp().UserInfo->Mid = 9201;
    // "Да" agrees to clear the lessons and "Ок" closes the message about the deputy, which is why
    // texts[1] goes to the deputy check.
    const QStringList texts = move(frame()->PersonnelDeleteButton, 9402,
                                   [](QWidget *f) { combo(f, "edReason")->setCurrentIndex(0); },
                                   {QStringLiteral("Да"), QStringLiteral("Ок")});
    ASSERT_EQ(texts.size(), 2);
    // The deputy ends on the dismissal date; the row is vacant, its part left as it was.
    expectHoldersDeputyEnded(texts[1]);
    // A vacant row has mid 0 in the tree, although the work table may hold null for it.
    EXPECT_EQ(frame()->RowOf(frame()->FindNodeById(9402))->mid, 0);
    // The lessons are the person's until the save.
    EXPECT_EQ(scalar(QStringLiteral("SELECT array_to_string(teacher_mid, '/') FROM qdm_schedule WHERE sheid = 9951")),
              QStringLiteral("9202/9201"));
    saveDivision();
    // Just the dismissed person leaves the lesson's list; the lesson itself and its other teacher
    // 9201 stay.
    EXPECT_EQ(scalar(QStringLiteral("SELECT array_to_string(teacher_mid, '/') FROM qdm_schedule WHERE sheid = 9951")),
              QStringLiteral("9201"));
    // 9971 is the dismissal reason here, though the fixture's course happens to have the same id
    // in its own table. The order is 9983, the one of dismissal, and is_overlay is f because this
    // was the main post.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', name, osnovanie, dateendstag, post, structpodr, fire_reason, sdid, "
                                    "positionid, idorder, is_overlay) FROM xp_teacher_stag WHERE mid = 9202")),
              QStringLiteral("Увольнение с должности:№ 15 от 20.02.2030:2030-03-01:Инженер:Отдел кадров:9971:%1:9102:9983:f")
                  .arg(9301 | 268435456));
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', \"Position\", workstatus) FROM xp_personal_file WHERE mid = 9202")),
              QStringLiteral("0:Уволен"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM permission2mid WHERE mid = 9202")), QStringLiteral("0"));
    // The time of blocking is taken at the run and cannot be known beforehand, so the test asks
    // just whether it is set.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', blocked, block_mid, date_blocked IS NOT NULL) FROM people "
                                    "WHERE mid = 9202")),
              QStringLiteral("1:9201:t"));
    // The two posts are emptied differently: dean becomes 0 and AssistantDean becomes null, which
    // coalesce shows as -1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', coalesce(dean, -1), coalesce(\"AssistantDean\", -1)) FROM faculty "
                                    "WHERE idfaculty = 9311")),
              QStringLiteral("0:-1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT f_director_mid FROM struct_divisions WHERE sdid = 9302")), QStringLiteral("0"));
    // Either null or 0 counts as vacant in the stored row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT coalesce(mid, 0) FROM division_personnel WHERE dpid = 9402")), QStringLiteral("0"));
}

TEST_F(StaffAppoint, ADismissalOfAPartsHolderWithADeputyEndsTheDeputyBeforeThePartIsMerged)
{
    // A fatal failure inside a helper ends just the helper, so the wrapper is needed to stop the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(givePartADeputy());
    // One answer is enough: 9203 teaches no lesson in the fixture, so the question about the
    // timetable does not come up.
    const QStringList texts = move(frame()->PersonnelDeleteButton, 9403,
                                   [](QWidget *f) { combo(f, "edReason")->setCurrentIndex(0); },
                                   {QStringLiteral("Ок")});
    // Looks at the messages and the unsaved state, so it must run before the save; the check of
    // the merged part and the history follows it.
    expectPartsDeputyEnded(texts);
    saveDivision();
    expectPartMergedAndDeputyHistoryEnded();
}

TEST_F(StaffAppoint, ADismissalFromACombinedPostTouchesNoPersonalFileRoleLoginOrHead)
{
    xpApp().UserInfo->Mid = 9201;
    // No answers are passed, as this dismissal is expected to raise no message after the form.
    move(frame()->PersonnelDeleteButton, 9403, [](QWidget *f) { combo(f, "edReason")->setCurrentIndex(0); });
    // With nothing pending the loop below would pass without checking anything.
    ASSERT_FALSE(frame()->Pending().isEmpty());
    // The space added after the table name keeps a longer name that merely begins the same way
    // from matching.
    for (const QString &p : frame()->Pending())
        for (const char *table : {"xp_personal_file", "permission2mid", "people", "faculty", "cathedras", "struct_divisions"})
            EXPECT_FALSE(p.contains(QLatin1String(table) + QLatin1Char(' '))) << p.toStdString();
    // The part without another vacant part of its group is kept without its person.
    EXPECT_EQ(work(QStringLiteral("SELECT concat_ws(':', coalesce(mid, -1), coalesce(date::text, '-'), rate) "
                                  "FROM tmp_division_personnel WHERE dpid = 9403")),
              QStringLiteral("-1:-:50"));
    saveDivision();
    // The history is still written for a combined post, marked t where the main post's dismissal
    // has f.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', name, is_overlay) FROM xp_teacher_stag WHERE mid = 9203")),
              QStringLiteral("Увольнение с должности:t"));
}

} // namespace
