// The weekly editor's cell commands against the real data service: lesson
// hours, the deletion guard and the removal of a lesson, clearing the week,
// a day or a group, moving a day, combining and splitting lessons.

#include "WeeklyEditorSuite.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLookFormUnit.h"
#include "xpqdmSchedulingFormUnit.h"

#include "timetable_setup/dlgGroupDistributionUnit.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <memory>

namespace {

using xp::testing::ModalDriver;

// One school year and week (Monday 1 September 2025), four periods, the
// groups А-11 (with the subgroups А-11/1 and А-11/2 of "Тактика", each with
// its own teacher and room) and А-12. Monday: a pair of А-11 with a free
// period after it and a lesson after that, a lesson of А-12 in the last
// period; Tuesday: a half-pair lesson, the two subgroups' lessons in one
// cell, a lesson of А-12 in the last period; Wednesday: three equal pairs of
// А-11 and two equal pairs of А-12; Thursday: a 6-hour lesson of А-11, a
// 4-hour lesson of А-12 whose next period is taken; Friday: a lesson with
// two teachers and two rooms; Saturday: a lesson of the control schedule.
const char *const CommandsFixture =
    "INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (9001, '2025-2026', '2025-09-01', '2026-07-31');"
    "INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES (9011, 'Осенний', 9001, '01.09.2025', '31.01.2026');"
    "INSERT INTO periods (lid, name, short_name, s_year_id, starttime, stoptime, status) VALUES"
    " (9021, '1 пара', '1п', 9001, 540, 630, 1), (9022, '2 пара', '2п', 9001, 640, 730, 1),"
    " (9023, '3 пара', '3п', 9001, 780, 870, 1), (9024, '4 пара', '4п', 9001, 880, 970, 1);"
    "INSERT INTO faculty (idfaculty, faculty, state) VALUES (9031, 'Факультет управления', 'Действующий');"
    "INSERT INTO educationyears (eyid, name, number) VALUES (9041, '1 курс', 1);"
    "INSERT INTO groupname (gid, name, year, idfaculty, owner_gid, cid, teachers, rooms) VALUES"
    " (9051, 'А-11', 1, 9031, 0, -1, NULL, NULL), (9052, 'А-12', 1, 9031, 0, -1, NULL, NULL),"
    " (9054, 'А-11/1', 1, 9031, 9051, 9081, ARRAY[9101], ARRAY[9091]),"
    " (9055, 'А-11/2', 1, 9031, 9051, 9081, ARRAY[9102], ARRAY[9092]);"
    "INSERT INTO group_history (gid, school_year, name, year) VALUES (9051, 9001, 'А-11', 1), (9052, 9001, 'А-12', 1),"
    " (9054, 9001, 'А-11/1', 1), (9055, 9001, 'А-11/2', 1);"
    "INSERT INTO qdm_schedule_variants (sh_var_id, sh_var_name, s_year_id) VALUES (9061, 'Основное расписание', 9001);"
    "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES"
    " (9071, '1 неделя', '2025-09-01', '2025-09-07', 9061);"
    "INSERT INTO term_weeks (week_id, trmid, sh_var_id) VALUES (9071, 9011, 9061);"
    "INSERT INTO courses (cid, title, alias) VALUES (9081, 'Тактика', 'ТАК'), (9082, 'История России', 'ИР');"
    "INSERT INTO rooms (rid, name, short_name) VALUES (9091, 'Лекционная', '301'), (9092, 'Класс', '112'), (9093, 'Класс', '215');"
    "INSERT INTO rooms2course (rid, cid) VALUES (9091, 9081), (9092, 9081);"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9101, 'Кузнецов', 'Олег', 'Сергеевич'),"
    " (9102, 'Ершова', 'Галина', 'Павловна'), (9103, 'Морозов', 'Виктор', 'Николаевич');"
    "INSERT INTO xp_personal_file (mid, workstatus) VALUES (9101, 'Работает'), (9102, 'Работает'), (9103, 'Работает');"
    "INSERT INTO teachers (mid, cid) VALUES (9101, 9081), (9102, 9081);"
    "INSERT INTO eventtools (typeid, alias, typename) VALUES (9111, 'ПЗ', 'Практическое занятие');"
    "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, xp_part,"
    " pair_type_id, st_state_id, lesson_num, idcathedra) VALUES"
    " (9201, 9061, 1, 9021, 9051, 9081, ARRAY[9101], ARRAY[9091], 2, 0, 9111, 1, 3, 7),"
    " (9202, 9061, 1, 9023, 9051, 9082, ARRAY[9102], ARRAY[9092], 2, 0, 9111, 1, NULL, NULL),"
    " (9203, 9061, 1, 9024, 9052, 9081, ARRAY[9101], ARRAY[9093], 2, 0, 9111, 1, NULL, NULL),"
    " (9204, 9061, 2, 9021, 9052, 9081, ARRAY[9101], ARRAY[9093], 2, 1, 9111, 1, NULL, NULL),"
    " (9205, 9061, 2, 9022, 9054, 9081, ARRAY[9101], ARRAY[9091], 2, 0, 9111, 1, NULL, NULL),"
    " (9206, 9061, 2, 9022, 9055, 9081, ARRAY[9102], ARRAY[9092], 2, 0, 9111, 1, NULL, NULL),"
    " (9209, 9061, 2, 9024, 9052, 9082, ARRAY[9102], ARRAY[9092], 2, 0, 9111, 1, NULL, NULL),"
    " (9211, 9061, 3, 9021, 9051, 9081, ARRAY[9101], ARRAY[9091], 2, 0, 9111, 1, NULL, NULL),"
    " (9212, 9061, 3, 9022, 9051, 9081, ARRAY[9101], ARRAY[9091], 2, 0, 9111, 1, NULL, NULL),"
    " (9213, 9061, 3, 9023, 9051, 9081, ARRAY[9101], ARRAY[9091], 2, 0, 9111, 1, NULL, NULL),"
    " (9214, 9061, 3, 9021, 9052, 9082, ARRAY[9102], ARRAY[9092], 2, 0, 9111, 1, NULL, NULL),"
    " (9215, 9061, 3, 9022, 9052, 9082, ARRAY[9102], ARRAY[9092], 2, 0, 9111, 1, NULL, NULL),"
    " (9216, 9061, 4, 9021, 9051, 9081, ARRAY[9101], ARRAY[9091], 6, 0, 9111, 1, NULL, NULL),"
    " (9217, 9061, 4, 9021, 9052, 9082, ARRAY[9102], ARRAY[9092], 4, 0, 9111, 1, NULL, NULL),"
    " (9218, 9061, 4, 9022, 9052, 9081, ARRAY[9101], ARRAY[9093], 2, 0, 9111, 1, NULL, NULL),"
    " (9219, 9061, 5, 9021, 9051, 9081, ARRAY[9101, 9102], ARRAY[9091, 9092], 2, 0, 9111, 1, NULL, NULL),"
    " (9220, 9061, 6, 9021, 9052, 9081, ARRAY[9101], ARRAY[9091], 2, 0, 9111, 1, NULL, NULL);"
    "INSERT INTO f_stdyctrlgraph (sheid, f_people_tchr, \"date\", f_groupname, f_courses) VALUES"
    " (9220, 9101, '2025-09-06', 9052, 9081);";

// Fixture for tests that drive the form's command handlers directly. Most tests set a focus or
// name a cell, run a command, then check two places: the grid's cell objects through cell() and
// shown(), and the rows of the working table through SQL. Checking both matters because a command
// has to keep them in step, along with UndoHistory.
class WeeklyCommands : public WeeklyEditorSuite
{
protected:
    void SetUp() override
    {
        // Tests that need extra bindings or lessons insert them with sql() before calling
        // loaded(), so that the form finds them when it reads the week.
        SetUpWith(CommandsFixture);
        // Set on the class and not on an object, so it is in force before loaded() creates a form.
        TxpqdmSchedulingForm::SetLockConfirmInterval(60000);
    }
    void TearDown() override
    {
        // The form goes first, while the access service and everything the base class tears down
        // still exist.
        m_form.reset();
        // CheckLessonDeletable appends to this shared list, so keys left by one test would show up
        // in the expectations of the next.
        RemovedSheetLessons().clear();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }

    // Opens the form on week 9071, the only week in the fixture. The mode picks the timetable:
    // "Main" is the default, and "DO" makes the form work on SchedulingT_DO with its own binding
    // tables. Tests keep the returned reference only as long as m_form holds that form.
    TxpqdmSchedulingForm &loaded(const QString &mode = QStringLiteral("Main")) { return loadedOn(9071, mode); }
    // The current row of a lesson (the undo history decides).
    QString current(int sheid, const QString &column)
    {
        // The working table can hold several row versions of one lesson, so the condition narrows
        // them to the current ones and the highest tid wins. The column argument is pasted in as
        // an SQL expression, which lets callers pass a whole concat_ws(...) call. NULL comes back
        // as '<null>', so it can be told from an empty string.
        return textOf(QStringLiteral("select coalesce(%1::text, '<null>') from %2 where sheid = %3 and %4 order by tid desc limit 1")
                          .arg(column, work())
                          .arg(sheid)
                          .arg(m_form->CurrentRowsCondition()));
    }
    int activeLessons()
    {
        // An emptied row version stays in the table with sh_cid 0, so counting rows alone would
        // not show that a lesson is gone. The count covers all days and groups of the week.
        return intOf(QStringLiteral("select count(*) from %1 where %2 and coalesce(sh_cid, 0) <> 0").arg(work(), m_form->CurrentRowsCondition()));
    }
    // The answer; the busy window of the partial refresh goes by.
    static void answerThenLoad(ModalDriver &d, const QString &caption)
    {
        // Both expectations have to be registered before the command runs, because the dialog is
        // modal and is answered from inside the command's own call.
        d.passBusyWindows();
        d.press(caption);
    }
    QAction *moveItem(int day)
    {
        // Each menu action carries its day number in data(). A day without an action gives
        // nullptr.
        for (QAction *a : m_form->miMoveDay->actions())
            if (a->data().toInt() == day)
                return a;
        return nullptr;
    }

};

// --- lesson hours

TEST_F(WeeklyCommands, PlusTwoSpansTheNextPeriodAndMinusTwoGivesItBack)
{
    TxpqdmSchedulingForm &f = loaded();
    const int steps = int(f.UndoHistory.size());
    // Lesson 9201 has 2 hours in period 9021 and А-11 is free in 9022, so one "+2" can make it 4
    // hours with 9022 as the extra period.
    focus(1, 9021, 9051);
    f.btnAddHoursClick();
    // cell() returns the cell object itself, so equal pointers mean that one object covers both
    // rows. The same comparison is used throughout to tell a spanning lesson from separate ones.
    ASSERT_EQ(cell(1, 9021, 9051), cell(1, 9022, 9051)) << "one cell over both rows";
    EXPECT_EQ(cell(1, 9021, 9051)->Hours, 4);
    EXPECT_EQ(current(9201, QStringLiteral("hours")), QStringLiteral("4"));
    EXPECT_EQ(current(9201, QStringLiteral("extra_periods")), QStringLiteral("{9022}"));
    // The full period name stays that of the first period even when the lesson spans two.
    EXPECT_EQ(current(9201, QStringLiteral("periodfullname")), QStringLiteral("1 пара"));
    EXPECT_EQ(int(f.UndoHistory.size()), steps + 1);
    EXPECT_TRUE(f.OkButton->isEnabled());

    // The focus has not moved, so "-2" acts on the cell that was just extended.
    f.btnDelHoursClick();
    EXPECT_NE(cell(1, 9021, 9051), cell(1, 9022, 9051));
    EXPECT_EQ(cell(1, 9021, 9051)->Hours, 2);
    EXPECT_EQ(shown(1, 9022, 9051), QString()) << "the second row is empty again";
    EXPECT_EQ(current(9201, QStringLiteral("hours")), QStringLiteral("2"));
    // The column returns to NULL and does not become an empty array, which would read as '{}'.
    EXPECT_EQ(current(9201, QStringLiteral("extra_periods")), QStringLiteral("<null>"));
    // Each of the two commands is an undo step of its own; "-2" does not simply withdraw the step
    // of "+2".
    EXPECT_EQ(int(f.UndoHistory.size()), steps + 2);

    // The undo of "-2" rebuilds the span from the hours it restores.
    f.UndoEdit();
    EXPECT_EQ(current(9201, QStringLiteral("hours")), QStringLiteral("4"));
    EXPECT_EQ(cell(1, 9021, 9051), cell(1, 9022, 9051));
    EXPECT_EQ(shown(1, 9021, 9051), QStringLiteral("ТАК"));
}

TEST_F(WeeklyCommands, PlusTwoRefusesSilently)
{
    TxpqdmSchedulingForm &f = loaded();
    focus(1, 9021, 9051);
    // This first "+2" is preparation: the lesson now covers 9021 and 9022, so the next row it
    // could grow into is 9023, where lesson 9202 stands.
    f.btnAddHoursClick();
    ASSERT_EQ(cell(1, 9021, 9051)->Hours, 4);
    // After the extended lesson come 9203 in period 9024, with no row below it in the day, then
    // 9204, whose xp_part is 1, then 9205 and 9206, the subgroup lessons that share one cell in
    // the column of their owner group 9051.
    struct Case
    {
        const char *why;
        int day, period, gid;
    } cases[] = {
        {"the next row holds a lesson", 1, 9021, 9051},
        {"the last period of a day", 1, 9024, 9052},
        {"a half-pair lesson", 2, 9021, 9052},
        {"a cell with two lessons", 2, 9022, 9051},
    };
    // A driver with nothing scripted: it only records, so a dialog opened by one of the refusals
    // would appear in seen().
    ModalDriver none;
    for (const Case &c : cases) {
        const int steps = int(f.UndoHistory.size());
        TxpCellInfoSheduling *before = cell(c.day, c.period, c.gid);
        // The hours are copied out before the click and the cell is looked up afresh afterwards,
        // so the check does not depend on the old cell object surviving the command.
        const int hours = before->Hours;
        focus(c.day, c.period, c.gid);
        f.btnAddHoursClick();
        EXPECT_EQ(int(f.UndoHistory.size()), steps) << c.why;
        EXPECT_EQ(cell(c.day, c.period, c.gid)->Hours, hours) << c.why;
    }
    EXPECT_TRUE(none.seen().isEmpty());
}

TEST_F(WeeklyCommands, PlusTwoAsksWhenATeacherIsBusyAndNoStops)
{
    // Кузнецов teaches А-12 in the second period of that Monday.
    sql(QStringLiteral("INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, xp_part,"
                       " pair_type_id, st_state_id) VALUES (9207, 9061, 1, 9022, 9052, 9081, ARRAY[9101], ARRAY[9093], 2, 0, 9111, 1)"));
    // Loaded after the insert, so the form knows lesson 9207. Extending 9201 into 9022 would put
    // teacher 9101 in two places at once. The rooms differ, 9091 against 9093, so only the teacher
    // clashes.
    TxpqdmSchedulingForm &f = loaded();
    const int steps = int(f.UndoHistory.size());
    focus(1, 9021, 9051);
    {
        ModalDriver d;
        d.press(QStringLiteral("Нет"));
        f.btnAddHoursClick();
        settle(d);
        ASSERT_EQ(boxes(d).size(), 1);
        EXPECT_EQ(boxes(d)[0].buttons, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет")}));
    }
    // "Нет" has to leave no trace: neither an undo step nor changed hours.
    EXPECT_EQ(int(f.UndoHistory.size()), steps);
    EXPECT_EQ(cell(1, 9021, 9051)->Hours, 2);
    {
        // The same cell is tried again with a fresh driver; the clash is only a question, and "Да"
        // lets the extension through.
        ModalDriver d;
        d.press(QStringLiteral("Да"));
        f.btnAddHoursClick();
        settle(d);
    }
    EXPECT_EQ(cell(1, 9021, 9051)->Hours, 4);
}

TEST_F(WeeklyCommands, MinusTwoOnAFourHourLessonShownInOneRow)
{
    TxpqdmSchedulingForm &f = loaded();
    // Lesson 9217 has 4 hours, but its second period already holds 9218, so the grid cannot
    // stretch it and shows it in one row. The hours of a lesson and the rows it covers may
    // therefore differ.
    ASSERT_EQ(cell(4, 9021, 9052)->Hours, 4);
    ASSERT_NE(cell(4, 9021, 9052), cell(4, 9022, 9052)) << "the next period is taken";
    focus(4, 9021, 9052);
    f.btnDelHoursClick();
    // The hours drop from 4 to 2 although no row is released, and the neighbour 9218 must keep its
    // place.
    EXPECT_EQ(cell(4, 9021, 9052)->Hours, 2);
    EXPECT_EQ(current(9217, QStringLiteral("hours")), QStringLiteral("2"));
    EXPECT_EQ(current(9217, QStringLiteral("extra_periods")), QStringLiteral("<null>"));
    EXPECT_EQ(shown(4, 9022, 9052), QStringLiteral("ТАК"));
}

// --- the deletion guard

TEST_F(WeeklyCommands, TheGuardNamesTheFirstBindingFound)
{
    sql(QStringLiteral("INSERT INTO qdm_sh_grades (sheid, grade, week_id) VALUES (9301, '5', 9071), (9306, '4', 9071), (9307, '', 9071);"
                       "INSERT INTO qdm_schedule_modules (sheid, week_id, module_id) VALUES (9302, 9071, 1), (9306, 9071, 1);"
                       "INSERT INTO qdm_homework (sheid, task, week_id) VALUES (9303, 'Конспект', 9071);"
                       "INSERT INTO journalcertification (jcid, f_qdm_schedule) VALUES (9401, 9304), (9402, 9305);"
                       "INSERT INTO term_grades (jcid, mid, grade) VALUES (9401, 9103, '5');"));
    // Shared beginning of the refusal messages; each case adds the reason.
    const QString no = QStringLiteral("Занятие нельзя удалить. ");
    // The keys belong to no lesson of the fixture, since the guard looks only at bindings. 9304
    // has an exam sheet with a term grade, which refuses like an ordinary grade. 9306 has both a
    // grade and a topic, and the grade is the one named. 9307 has a blank grade, which does not
    // count, and 9308 has no binding at all.
    struct Case
    {
        int sheid;
        QString message;
        bool result;
    } cases[] = {
        {9301, no + QStringLiteral("Существуют выставленные оценки."), false},
        {9302, no + QStringLiteral("Задана тема учебного занятия."), false},
        {9303, no + QStringLiteral("Существуют задания на самостоятельную работу."), false},
        {9304, no + QStringLiteral("Существуют выставленные оценки."), false},
        {9306, no + QStringLiteral("Существуют выставленные оценки."), false},
        {9307, QString(), true},
        {9308, QString(), true},
    };
    for (const Case &c : cases) {
        ModalDriver d;
        // An answer is scripted only where a message is expected; for the other cases the driver
        // must see no box.
        if (!c.message.isEmpty())
            d.press(QStringLiteral("Ок"));
        // The flag chooses the set of tables: true means those of the main timetable, false those
        // of additional education.
        EXPECT_EQ(CheckLessonDeletable(c.sheid, ScheduleBindingTables(true)), c.result) << c.sheid;
        settle(d);
        const auto seen = boxes(d);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(seen.isEmpty()) << c.sheid;
        } else {
            ASSERT_EQ(seen.size(), 1) << c.sheid;
            EXPECT_EQ(seen[0].text, c.message);
            EXPECT_EQ(seen[0].title, QStringLiteral("Информация"));
        }
    }
    // A refusal must not record a key, not even for 9304, which does have a sheet.
    EXPECT_TRUE(RemovedSheetLessons().isEmpty());
    // An exam sheet without term grades: the question; Да keeps its key.
    const QString sheet = QStringLiteral("На данное занятие сформирована ведомость. Удаление занятия приведен к удалению ведомости. Продолжить?");
    {
        ModalDriver d;
        d.press(QStringLiteral("Нет"));
        // Sheet 9402 has no rows in term_grades, so 9305 is not refused outright but asked about.
        // "Нет" counts as a refusal and records nothing.
        EXPECT_FALSE(CheckLessonDeletable(9305, ScheduleBindingTables(true)));
        settle(d);
        ASSERT_EQ(boxes(d).size(), 1);
        EXPECT_EQ(boxes(d)[0].text, sheet);
    }
    EXPECT_TRUE(RemovedSheetLessons().isEmpty());
    // Seeded with a key so that the next check shows the new one being appended after a comma:
    // "9100" becomes "9100,9305".
    RemovedSheetLessons() = QStringLiteral("9100");
    {
        ModalDriver d;
        d.press(QStringLiteral("Да"));
        EXPECT_TRUE(CheckLessonDeletable(9305, ScheduleBindingTables(true)));
        settle(d);
    }
    EXPECT_EQ(RemovedSheetLessons(), QStringLiteral("9100,9305"));
}

TEST_F(WeeklyCommands, AdditionalEducationLooksAtItsOwnTables)
{
    // A main-timetable lesson with the same key is no business of its twin.
    sql(QStringLiteral("INSERT INTO qdm_sh_grades (sheid, grade, week_id) VALUES (9301, '5', 9071);"
                       "INSERT INTO journalcertification (jcid, f_qdm_schedule) VALUES (9402, 9301);"
                       "INSERT INTO qdm_do_schedule_modules (sheid, week_id, module_id) VALUES (9302, 9071, 1);"));
    {
        ModalDriver d;
        // In the main tables 9301 has both a grade and an exam sheet. With the flag false neither
        // may count, so there is no refusal and no question about the sheet either.
        EXPECT_TRUE(CheckLessonDeletable(9301, ScheduleBindingTables(false)));
        settle(d);
        EXPECT_TRUE(boxes(d).isEmpty());
    }
    EXPECT_TRUE(RemovedSheetLessons().isEmpty());
    ModalDriver d;
    d.press(QStringLiteral("Ок"));
    // The counterpart: a topic in qdm_do_schedule_modules does block, with the same wording as in
    // the main timetable.
    EXPECT_FALSE(CheckLessonDeletable(9302, ScheduleBindingTables(false)));
    settle(d);
    ASSERT_EQ(boxes(d).size(), 1);
    EXPECT_EQ(boxes(d)[0].text, QStringLiteral("Занятие нельзя удалить. Задана тема учебного занятия."));
}

// --- "Удалить"

TEST_F(WeeklyCommands, DeleteEmptiesANewRowVersionInOneStep)
{
    TxpqdmSchedulingForm &f = loaded();
    // The tid of the row version shown now. It has to be read before the command, because the
    // deletion replaces that version with another.
    const int old = cell(1, 9021, 9051)->FirstLessonKey();
    const int steps = int(f.UndoHistory.size());
    f.DeleteLessonFromCell(column(9051), node(1, 9021));
    ASSERT_EQ(int(f.UndoHistory.size()), steps + 1);
    const TUndoHistory &s = f.UndoHistory.back();
    // The emptied version is listed under KeptRows here. The clearing commands put theirs under
    // NewRows, which is where their tests look for them.
    EXPECT_TRUE(s.NewRows.empty());
    ASSERT_EQ(s.OldRows, std::vector<qint32>{old});
    ASSERT_EQ(s.KeptRows.size(), 1u);
    const int fresh = s.KeptRows[0];
    // concat_ws skips NULLs but keeps empty strings. The two bars at the end therefore also prove
    // that coursename and roomname are empty strings and not NULL. The sheid stays 9201, so the
    // emptied row still belongs to the stored lesson.
    EXPECT_EQ(textOf(QStringLiteral("select concat_ws('|', actualstate, sheid, sh_cid, pair_type_id, coursename, roomname) from %1 "
                                    "where tid = %2").arg(work()).arg(fresh)),
              QStringLiteral("0|9201|0|0||"));
    // The previous version is not removed from the table, only marked with actualstate 0, which
    // leaves it there for an undo.
    EXPECT_EQ(intOf(QStringLiteral("select actualstate from %1 where tid = %2").arg(work()).arg(old)), 0);
    EXPECT_EQ(shown(1, 9021, 9051), QString());
    EXPECT_TRUE(f.OkButton->isEnabled());
}

TEST_F(WeeklyCommands, DeletingTheOnlyLessonOfAThreeRowCellLeavesThreeEmptyCells)
{
    TxpqdmSchedulingForm &f = loaded();
    // Lesson 9216 has 6 hours and free periods below it, so a single object covers 9021, 9022 and
    // 9023.
    ASSERT_EQ(cell(4, 9021, 9051), cell(4, 9023, 9051));
    // Addressed through its middle row: the command has to find the whole lesson from whichever of
    // its rows is given.
    f.DeleteLessonFromCell(column(9051), node(4, 9022));
    TxpCellInfoSheduling *a = cell(4, 9021, 9051), *b = cell(4, 9022, 9051), *c = cell(4, 9023, 9051);
    // The shared object must be split up. If two rows still pointed to one empty cell, a lesson
    // put into one of them would appear in both.
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(a, c);
    for (TxpCellInfoSheduling *x : {a, b, c}) {
        EXPECT_EQ(x->ActiveLessonCount(), 0);
        // An empty cell counts as one pair, 2 hours, so the old 6 must not survive in it.
        EXPECT_EQ(x->Hours, 2);
    }
}

TEST_F(WeeklyCommands, DeleteRefusalsChangeNothing)
{
    sql(QStringLiteral("INSERT INTO qdm_sh_grades (sheid, grade, week_id) VALUES (9201, '5', 9071)"));
    TxpqdmSchedulingForm &f = loaded();
    const int steps = int(f.UndoHistory.size());
    // Two different reasons to refuse: 9201 has a grade, which is the deletion guard's case, while
    // 9220 has no such binding but is listed in f_stdyctrlgraph.
    struct Case
    {
        int day, period, gid;
        QString message;
    } cases[] = {
        {1, 9021, 9051, QStringLiteral("Занятие нельзя удалить. Существуют выставленные оценки.")},
        {6, 9021, 9052, QStringLiteral("Занятие включено в график контроля.")},
    };
    for (const Case &c : cases) {
        ModalDriver d;
        d.press(QStringLiteral("Ок"));
        f.DeleteLessonFromCell(column(c.gid), node(c.day, c.period));
        settle(d);
        ASSERT_EQ(boxes(d).size(), 1);
        EXPECT_EQ(boxes(d)[0].text, c.message);
        EXPECT_EQ(int(f.UndoHistory.size()), steps);
        // The cell must still show its course, so the refusal has to come before anything in the
        // grid is touched.
        EXPECT_EQ(shown(c.day, c.period, c.gid), QStringLiteral("ТАК"));
    }
}

// --- clearing

TEST_F(WeeklyCommands, ClearWeekWithOneTopicClearsNothingForAnyGroup)
{
    // The single binding belongs to a lesson of А-11, while А-12 has none; the test shows that it
    // holds back both groups.
    sql(QStringLiteral("INSERT INTO qdm_schedule_modules (sheid, week_id, module_id) VALUES (9201, 9071, 1)"));
    TxpqdmSchedulingForm &f = loaded();
    const int before = activeLessons();
    const int steps = int(f.UndoHistory.size());
    QString question;
    QString listTitle;
    bool addHidden = false;
    {
        ModalDriver d;
        d.passBusyWindows();
        // The first dialog shows the group names in a text field and is not counted by boxes(), so
        // its text is read here before the button closes it.
        d.then([&question](QWidget *w) {
            if (auto *memo = w->findChild<QPlainTextEdit *>())
                question = memo->toPlainText();
            xp::testing::clickButton(w, QStringLiteral("Да"));
        });
        // Answers the message with the number of bindings; "Да" asks for the list, which is the
        // third window.
        d.press(QStringLiteral("Да"));
        // The list is a modal TxpLookForm. Its properties are copied out while it is open, and
        // closing it lets the command return.
        d.then([&](QWidget *w) {
            listTitle = w->windowTitle();
            if (auto *list = qobject_cast<TxpLookForm *>(w))
                addHidden = !list->AddButton->isVisible() && list->AccessObject == QStringLiteral("KiwoPalTems");
            w->close();
        });
        f.miClearWeekClick();
        settle(d);
        // Three windows were answered, but only the middle one is a message box.
        ASSERT_EQ(boxes(d).size(), 1);
        EXPECT_EQ(boxes(d)[0].text,
                  QStringLiteral("Нельзя очистить расписание для некоторых групп, есть 1 связок (оценки, темы, задания). Вывести список?"));
    }
    // Two captions, so the names begin on a new line. Carriage returns are stripped before
    // comparing, which leaves only the line feed here.
    QString expected = QStringLiteral("Будет полностью очищено расписание групп: \nА-12, А-11?");
    EXPECT_EQ(question.remove(u'\r'), expected);
    EXPECT_EQ(listTitle, QStringLiteral("Занятия с привязками"));
    EXPECT_TRUE(addHidden);
    // The count covers both groups, so it also shows that А-12 was not cleared on its own.
    EXPECT_EQ(activeLessons(), before);
    EXPECT_EQ(int(f.UndoHistory.size()), steps);
}

TEST(WeeklyClearQuestion, FiveCaptionsALineTheFirstOnALineOfItsOwn)
{
    // One caption stays on the line of the question; from two on, the text begins with a line
    // break. Six captions still share one line, whereas seven break after the fifth, and twelve
    // are laid out as 5, 5 and 2. The comma and space stay at the end of the line before each
    // break.
    const struct
    {
        QStringList captions;
        const char *text;
    } cases[] = {
        {{QStringLiteral("А")}, "А"},
        {{QStringLiteral("А"), QStringLiteral("Б")}, "\r\nА, Б"},
        {{"1", "2", "3", "4", "5", "6"}, "\r\n1, 2, 3, 4, 5, 6"},
        {{"1", "2", "3", "4", "5", "6", "7"}, "\r\n1, 2, 3, 4, 5, \r\n6, 7"},
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}, "\r\n1, 2, 3, 4, 5, \r\n6, 7, 8, 9, 10, \r\n11, 12"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TxpqdmSchedulingForm::ClearWeekCaptions(c.captions), QString::fromUtf8(c.text)) << c.captions.join(u',').toStdString();
}

TEST_F(WeeklyCommands, ClearWeekEmptiesEveryCellInOneStep)
{
    TxpqdmSchedulingForm &f = loaded();
    const int steps = int(f.UndoHistory.size());
    {
        ModalDriver d;
        // The window shown during the partial refresh has to be let through as well, otherwise it
        // would stand between the driver and the scripted answer.
        answerThenLoad(d, QStringLiteral("Да"));
        f.miClearWeekClick();
        settle(d);
    }
    EXPECT_EQ(int(f.UndoHistory.size()), steps + 1);
    // This includes 9220, so a control schedule entry, which stops the single deletion, does not
    // hold back the clearing of the week.
    EXPECT_EQ(activeLessons(), 0);
    EXPECT_EQ(shown(3, 9021, 9051), QString());
    EXPECT_EQ(shown(2, 9022, 9051), QString()) << "both subgroup lessons";
    // Counts the emptied rows that still carry something, so 0 is the good result. A comparison
    // such as pair_type_id <> 0 is not true for NULL, so the numeric columns may be either 0 or
    // NULL, while teachers and rooms must be NULL.
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from %1 where tid in (%2) and (actualstate <> 0 or teachermid is not null "
                                   "or roomid is not null or pair_type_id <> 0 or lesson_num <> 0 or idcathedra <> 0)")
                        .arg(work())
                        .arg([&] {
                            // Joins the tids of the step into the list for "in (...)". The step
                            // must hold at least one row, because an empty list would not be valid
                            // SQL.
                            QStringList ids;
                            for (qint32 t : f.UndoHistory.back().NewRows)
                                ids << QString::number(t);
                            return ids.join(u',');
                        }())),
              0);
    EXPECT_TRUE(f.OkButton->isEnabled());
    // One undo brings the week back.
    f.UndoEdit();
    // All 17 lessons of the fixture, the two subgroup lessons counted separately.
    EXPECT_EQ(activeLessons(), 17);
    EXPECT_EQ(shown(3, 9022, 9051), QStringLiteral("ТАК"));
    EXPECT_TRUE(shown(2, 9022, 9051).startsWith(QStringLiteral("ТАК,ТАК")));
}

TEST_F(WeeklyCommands, ClearDayMeetsAnExtendedCellTwice)
{
    TxpqdmSchedulingForm &f = loaded();
    focus(1, 9021, 9051);
    // Stretches 9201 over 9021 and 9022, so that the day holds one cell object in two rows.
    f.btnAddHoursClick();
    ASSERT_EQ(cell(1, 9021, 9051), cell(1, 9022, 9051));
    const int steps = int(f.UndoHistory.size());
    {
        ModalDriver d;
        answerThenLoad(d, QStringLiteral("Да"));
        f.miClearDayClick();
        settle(d);
        ASSERT_GE(boxes(d).size(), 1);
        // The day comes from the focused row, here Monday.
        EXPECT_EQ(boxes(d)[0].text, QStringLiteral("Полностью очистить расписание за день: понедельник?"));
    }
    ASSERT_EQ(int(f.UndoHistory.size()), steps + 1);
    const TUndoHistory &s = f.UndoHistory.back();
    QStringList ids;
    for (qint32 t : s.NewRows)
        ids << QString::number(t);
    // The clearing goes by rows, so the extended lesson is emptied once for 9021 and once for
    // 9022. That leaves two new versions with the same sheid in one undo step.
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from %1 where sheid = 9201 and tid in (%2)").arg(work(), ids.join(u','))), 2);
    EXPECT_EQ(shown(1, 9023, 9051), QString());
    EXPECT_EQ(current(9202, QStringLiteral("sh_cid")), QStringLiteral("0"));
    // 9203 belongs to А-12 although the focus is in the column of А-11: clearing a day covers
    // every group.
    EXPECT_EQ(current(9203, QStringLiteral("sh_cid")), QStringLiteral("0"));
    EXPECT_EQ(current(9211, QStringLiteral("sh_cid")), QStringLiteral("9081")) << "other days stay";
}

TEST_F(WeeklyCommands, ClearDayAndGroupStopAtBindings)
{
    sql(QStringLiteral("INSERT INTO qdm_homework (sheid, task, week_id) VALUES (9211, 'Конспект', 9071)"));
    TxpqdmSchedulingForm &f = loaded();
    const int before = activeLessons();
    // The homework belongs to 9211 in the first period while the focus is on the second. The check
    // must look at the whole day, or the whole group, and not just at the focused cell.
    focus(3, 9022, 9051);
    {
        ModalDriver d;
        // "Да" confirms the clearing, and "Нет" declines the list of bindings offered by the
        // second box.
        d.press(QStringLiteral("Да"));
        d.press(QStringLiteral("Нет"));
        f.miClearDayClick();
        settle(d);
        ASSERT_EQ(boxes(d).size(), 2);
        EXPECT_EQ(boxes(d)[1].text, QStringLiteral("Нельзя очистить среда, есть 1 связок (оценки, темы, задания). Вывести список?"));
    }
    {
        ModalDriver d;
        d.press(QStringLiteral("Да"));
        d.press(QStringLiteral("Нет"));
        // The same homework stops this command too, because 9211 lies both in Wednesday and in the
        // column of А-11.
        f.miClearGroupClick();
        settle(d);
        ASSERT_EQ(boxes(d).size(), 2);
        EXPECT_EQ(boxes(d)[0].text, QStringLiteral("Полностью очистить расписание для группы А-11 на текущую неделю?"));
        EXPECT_EQ(boxes(d)[1].text,
                  QStringLiteral("Нельзя очистить расписание для группы, есть 1 связок (оценки, темы, задания). Вывести список?"));
    }
    EXPECT_EQ(activeLessons(), before);
}

TEST_F(WeeklyCommands, ClearGroupEmptiesOnlyItsColumn)
{
    TxpqdmSchedulingForm &f = loaded();
    // Only the column of the focus matters for this command; the row merely happens to be a
    // Wednesday.
    focus(3, 9022, 9051);
    {
        ModalDriver d;
        answerThenLoad(d, QStringLiteral("Да"));
        f.miClearGroupClick();
        settle(d);
    }
    EXPECT_EQ(current(9211, QStringLiteral("sh_cid")), QStringLiteral("0"));
    // 9216 is on Thursday, so the clearing runs through the whole week of the group and not only
    // the focused day.
    EXPECT_EQ(current(9216, QStringLiteral("sh_cid")), QStringLiteral("0"));
    EXPECT_EQ(current(9214, QStringLiteral("sh_cid")), QStringLiteral("9082"));
    EXPECT_EQ(shown(3, 9021, 9052), QStringLiteral("ИР"));
    EXPECT_EQ(shown(3, 9021, 9051), QString());
}

// --- moving a day

TEST_F(WeeklyCommands, MoveDayKeepsTheLessonsWholeAndEmptiesTheTarget)
{
    TxpqdmSchedulingForm &f = loaded();
    focus(1, 9021, 9051);
    // The focus is put into NameColumn instead of a group's column; the day to move is still taken
    // from the focused row, here Monday.
    f.Grid->SetFocusedColumn(f.NameColumn);
    {
        ModalDriver d;
        answerThenLoad(d, QStringLiteral("Да"));
        // The target day travels in the action's data(), so the handler is called with the very
        // item of the menu.
        f.miMoveDayClick(moveItem(6));
        settle(d);
        ASSERT_GE(boxes(d).size(), 1);
        EXPECT_EQ(boxes(d)[0].text, QStringLiteral("Перенос полностью перезапишет расписание на день: суббота.\r\nВы уверены?"));
    }
    // The Monday lesson is on Saturday with all its columns.
    EXPECT_EQ(current(9201, QStringLiteral("day_of_week")), QStringLiteral("6"));
    // 9201 is the lesson of the fixture with values in lesson_num and idcathedra. That matters
    // because concat_ws leaves out NULLs: a column lost in the move would shorten this string.
    EXPECT_EQ(current(9201, QStringLiteral("concat_ws('|', sh_cid, pair_type_id, st_state_id, lesson_num, idcathedra, hours, "
                                           "teachermid, roomid)")),
              QStringLiteral("9081|9111|1|3|7|2|{9101}|{9091}"));
    EXPECT_EQ(shown(6, 9021, 9051), QStringLiteral("ТАК"));
    // Saturday's own lesson was cleared and its emptied row went to Monday.
    EXPECT_EQ(current(9220, QStringLiteral("day_of_week")), QStringLiteral("1"));
    // The days trade places, but what arrives on Monday is an emptied row and not Saturday's
    // lesson.
    EXPECT_EQ(current(9220, QStringLiteral("sh_cid")), QStringLiteral("0"));
    // to_regclass gives NULL for a table that does not exist, so "true" means that the temporary
    // table schedulingt2 is gone after the move. If it stayed, it would still be there for the
    // next move in the same session.
    EXPECT_EQ(textOf(QStringLiteral("select to_regclass('pg_temp.schedulingt2') is null")), QStringLiteral("true"));
}

TEST_F(WeeklyCommands, MovingADayOntoItselfClearsIt)
{
    TxpqdmSchedulingForm &f = loaded();
    focus(3, 9021, 9051);
    f.Grid->SetFocusedColumn(f.NameColumn);
    {
        ModalDriver d;
        answerThenLoad(d, QStringLiteral("Да"));
        // Source and target are both Wednesday. Emptying the target prevails: the five lessons
        // keep their day but lose their course.
        f.miMoveDayClick(moveItem(3));
        settle(d);
    }
    for (int sheid : {9211, 9212, 9213, 9214, 9215}) {
        EXPECT_EQ(current(sheid, QStringLiteral("day_of_week")), QStringLiteral("3")) << sheid;
        EXPECT_EQ(current(sheid, QStringLiteral("sh_cid")), QStringLiteral("0")) << sheid;
    }
    // A Monday lesson as a control: the other days must not be touched.
    EXPECT_EQ(current(9201, QStringLiteral("sh_cid")), QStringLiteral("9081"));
}

TEST_F(WeeklyCommands, MoveDayWithBindingsShowsThePlainList)
{
    sql(QStringLiteral("INSERT INTO qdm_sh_grades (sheid, grade, week_id) VALUES (9201, '5', 9071)"));
    TxpqdmSchedulingForm &f = loaded();
    focus(1, 9021, 9051);
    f.Grid->SetFocusedColumn(f.NameColumn);
    QString title;
    {
        ModalDriver d;
        d.passBusyWindows();
        // Three windows follow each other: the confirmation, the refusal that offers the list, and
        // the list itself, which the step below closes.
        d.press(QStringLiteral("Да"));
        d.press(QStringLiteral("Да"));
        d.then([&title](QWidget *w) {
            title = w->windowTitle();
            w->close();
        });
        f.miMoveDayClick(moveItem(5));
        settle(d);
        // The list is not a message box, so only the first two windows count.
        ASSERT_EQ(boxes(d).size(), 2);
        EXPECT_EQ(boxes(d)[1].text, QStringLiteral("Нельзя перенести понедельник, есть 1 связок (оценки, темы, задания). Вывести список?"));
    }
    EXPECT_EQ(title, QStringLiteral("Занятия с привязками (понедельник)"));
    // The grade is on the day being moved, and the refusal leaves its lesson both in place and
    // filled.
    EXPECT_EQ(current(9201, QStringLiteral("day_of_week")), QStringLiteral("1"));
    EXPECT_EQ(current(9201, QStringLiteral("sh_cid")), QStringLiteral("9081"));
}

// --- combining and splitting

TEST_F(WeeklyCommands, SameLessonCellComparesTheLessonNotItsPlace)
{
    TxpqdmSchedulingForm &f = loaded();
    TxpCellInfoSheduling *a = cell(3, 9021, 9051), *b = cell(3, 9022, 9051);
    // The tids are needed because the cases change the two rows directly in the working table.
    const int ta = a->GetLesson(0)->Tid, tb = b->GetLesson(0)->Tid;
    // The common starting state of both rows. It is written again before each case, so a change
    // made by one case cannot leak into the next.
    const QString base = QStringLiteral("sh_cid = 9081, teachermid = ARRAY[9101], roomid = ARRAY[9091], pair_type_id = 9111, "
                                        "st_state_id = 1, f_organizations = NULL, idcathedra = NULL, retake = NULL, "
                                        "course_tema_detail_id = NULL, lesson_num = NULL, gid1 = 9051, part = 0, hours = 2");
    // Teachers are compared without regard to order, and group, part and hours are ignored. In the
    // optional columns NULL equals 0, so a NULL course matches course 0. pair_type_id and
    // st_state_id are stricter: a NULL there makes the lessons different even when both sides are
    // NULL, as with "=" in SQL.
    struct Case
    {
        const char *first;
        const char *second;
        bool same;
    } cases[] = {
        {"", "", true},
        {"teachermid = ARRAY[5, 7]", "teachermid = ARRAY[7, 5]", true},
        {"", "gid1 = 9054", true},
        {"", "part = 1", true},
        {"", "hours = 4", true},
        {"pair_type_id = NULL", "pair_type_id = NULL", false},
        {"", "pair_type_id = NULL", false},
        {"st_state_id = NULL", "st_state_id = NULL", false},
        {"", "f_organizations = 0, idcathedra = 0, retake = 0, course_tema_detail_id = 0, lesson_num = 0", true},
        {"sh_cid = NULL", "sh_cid = 0", true},
        {"", "sh_cid = 9082", false},
        {"", "roomid = ARRAY[9092]", false},
        {"teachermid = NULL", "teachermid = NULL", true},
        {"", "teachermid = NULL", false},
        {"", "lesson_num = 2", false},
    };
    for (const Case &c : cases) {
        dm().ExecuteSQL(QStringLiteral("update %1 set %2 where tid in (%3, %4)").arg(work(), base).arg(ta).arg(tb));
        // An empty string means that this row keeps the starting values.
        if (*c.first)
            dm().ExecuteSQL(QStringLiteral("update %1 set %2 where tid = %3").arg(work(), QString::fromUtf8(c.first)).arg(ta));
        if (*c.second)
            dm().ExecuteSQL(QStringLiteral("update %1 set %2 where tid = %3").arg(work(), QString::fromUtf8(c.second)).arg(tb));
        // The grid is not reloaded after the updates, so the answer can follow the cases only
        // because the comparison reads the working table and not the cell objects.
        EXPECT_EQ(f.SameLessonCell(a, b), c.same) << c.first << " / " << c.second;
    }
    EXPECT_TRUE(f.SameLessonCell(a, a));
    // A cell with several lessons cannot be part of a run, even though both of its lessons have
    // the same course as the other cell.
    EXPECT_FALSE(f.SameLessonCell(cell(2, 9022, 9051), cell(3, 9021, 9051))) << "a cell with two lessons";
}

TEST_F(WeeklyCommands, CombineMakesOneLongLessonOfThreePairs)
{
    TxpqdmSchedulingForm &f = loaded();
    const int steps = int(f.UndoHistory.size());
    // The row keys of the lessons that will be swallowed, read while each still has a cell of its
    // own.
    const int second = cell(3, 9022, 9051)->FirstLessonKey(), third = cell(3, 9023, 9051)->FirstLessonKey();
    // The focus is on the middle pair, so the run has to be followed upwards to 9021 as well as
    // downwards to 9023.
    focus(3, 9022, 9051);
    {
        ModalDriver d;
        d.press(QStringLiteral("Ок"));
        f.ntCombineCellClick();
        settle(d);
        ASSERT_EQ(boxes(d).size(), 1);
        EXPECT_EQ(boxes(d)[0].text.remove(u'\r'), QStringLiteral("Были объединены следующие занятия: \nА-11: среда (1 пара,2 пара,3 пара)"));
    }
    EXPECT_EQ(cell(3, 9021, 9051), cell(3, 9023, 9051));
    EXPECT_EQ(cell(3, 9021, 9051)->Hours, 6);
    // The first lesson of the run survives and takes over the hours, 2 + 2 + 2 = 6, with the other
    // two periods listed as extra.
    EXPECT_EQ(current(9211, QStringLiteral("hours")), QStringLiteral("6"));
    EXPECT_EQ(current(9211, QStringLiteral("extra_periods")), QStringLiteral("{9022,9023}"));
    // Combining is not a single step: two of the three are the removals looked up below, so one
    // undo does not take back the whole command.
    EXPECT_EQ(int(f.UndoHistory.size()), steps + 3);
    for (int old : {second, third}) {
        const TUndoHistory *step = nullptr;
        // The order of the steps is not part of the expectation, so each removal is found by the
        // row it replaced.
        for (const auto &s : f.UndoHistory)
            if (s.OldRows == std::vector<qint32>{old})
                step = &s;
        ASSERT_TRUE(step) << old;
        ASSERT_EQ(step->KeptRows.size(), 1u);
        // A swallowed lesson leaves the same kind of emptied version as "Удалить", again in
        // KeptRows.
        EXPECT_EQ(textOf(QStringLiteral("select concat_ws('|', actualstate, sh_cid, pair_type_id, coursename, roomname) from %1 where tid = %2")
                             .arg(work())
                             .arg(step->KeptRows[0])),
                  QStringLiteral("0|0|0||"));
    }
    EXPECT_TRUE(f.OkButton->isEnabled());
}

TEST_F(WeeklyCommands, CombineAllListsRefusedRunsAndLeavesThemAlone)
{
    sql(QStringLiteral("INSERT INTO qdm_sh_grades (sheid, grade, week_id) VALUES (9215, '5', 9071)"));
    TxpqdmSchedulingForm &f = loaded();
    // Counts all row versions and not just the current ones, so even a version written and then
    // withdrawn would change the number.
    const int before9214 = intOf(QStringLiteral("select count(*) from %1 where sheid in (9209, 9214, 9215)").arg(work()));
    {
        ModalDriver d;
        // The refused runs are reported first and the combined ones after that, in two separate
        // boxes.
        d.press(QStringLiteral("Ок"));
        d.press(QStringLiteral("Ок"));
        f.CombineAllClick();
        settle(d);
        ASSERT_EQ(boxes(d).size(), 2);
        // The grade is on 9215, which names the pair by its short period name and its date:
        // Wednesday of the week that starts on 1 September is the 3rd.
        EXPECT_EQ(boxes(d)[0].text.remove(u'\r'),
                  QStringLiteral("Некоторые занятия объединить не удалось: \nА-12: оценки - 2п за 03.09.2025\n"));
        EXPECT_EQ(boxes(d)[0].title, QStringLiteral("Внимание"));
        EXPECT_EQ(boxes(d)[1].text.remove(u'\r'), QStringLiteral("Были объединены следующие занятия: \nА-11: среда (1 пара,2 пара,3 пара)"));
    }
    // The refused run and the equal lesson of the day before kept every row.
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from %1 where sheid in (9209, 9214, 9215)").arg(work())), before9214);
    EXPECT_NE(cell(3, 9021, 9052), cell(3, 9022, 9052));
    // The refusal concerns only its own run; the three pairs of А-11 are combined all the same.
    EXPECT_EQ(cell(3, 9021, 9051), cell(3, 9023, 9051));
}

TEST_F(WeeklyCommands, RunsAtTheEdgesOfTheGridAreCombined)
{
    // The lesson of the first row again in the second; two equal lessons in
    // the last two rows.
    sql(QStringLiteral("INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, xp_part,"
                       " pair_type_id, st_state_id, lesson_num, idcathedra) VALUES"
                       " (9230, 9061, 1, 9022, 9051, 9081, ARRAY[9101], ARRAY[9091], 2, 0, 9111, 1, 3, 7),"
                       " (9231, 9061, 6, 9023, 9051, 9082, ARRAY[9102], ARRAY[9092], 2, 0, 9111, 1, NULL, NULL),"
                       " (9232, 9061, 6, 9024, 9051, 9082, ARRAY[9102], ARRAY[9092], 2, 0, 9111, 1, NULL, NULL)"));
    TxpqdmSchedulingForm &f = loaded();
    // Makes sure that the two runs really touch the first and the last row, where looking for a
    // neighbour could leave the grid.
    ASSERT_EQ(node(1, 9021)->Index(), 0);
    ASSERT_EQ(node(6, 9024)->Index(), f.RowCount() - 1);
    {
        ModalDriver d;
        d.press(QStringLiteral("Ок"));
        focus(1, 9022, 9051);
        f.ntCombineCellClick();
        settle(d);
    }
    // 9230 repeats lesson_num 3 and idcathedra 7 of 9201; without them the two would not count as
    // equal. Together they give 4 hours with 9022 as the extra period.
    EXPECT_EQ(current(9201, QStringLiteral("concat_ws('|', hours, extra_periods)")), QStringLiteral("4|{9022}"));
    EXPECT_EQ(cell(1, 9021, 9051), cell(1, 9022, 9051));
    {
        ModalDriver d;
        d.press(QStringLiteral("Ок"));
        f.CombineAllClick();
        settle(d);
        ASSERT_EQ(boxes(d).size(), 1);
        // The Monday pair is missing from the text because it was combined before. Runs of one
        // group on different days share a line, and each group has its own. Here the pairs of А-12
        // carry no grade, so they are combined too.
        EXPECT_EQ(boxes(d)[0].text.remove(u'\r'),
                  QStringLiteral("Были объединены следующие занятия: \nА-11: среда (1 пара,2 пара,3 пара), суббота (3 пара,4 пара)\nА-12: среда (1 пара,2 пара)"))
            << boxes(d)[0].text.toStdString();
    }
    // The run in the last two rows: 9231 in 9023 takes in 9232 from 9024.
    EXPECT_EQ(current(9231, QStringLiteral("concat_ws('|', hours, extra_periods)")), QStringLiteral("4|{9024}"));
}

TEST_F(WeeklyCommands, AdditionalEducationCombinesByItsOwnBindings)
{
    // Two equal lessons of additional education whose keys are those of main
    // lessons with a grade and a topic.
    sql(QStringLiteral("INSERT INTO qdm_do_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, xp_part,"
                       " pair_type_id, st_state_id) VALUES (9214, 9061, 3, 9021, 9052, 9082, ARRAY[9102], ARRAY[9092], 2, 0, 9111, 1),"
                       " (9215, 9061, 3, 9022, 9052, 9082, ARRAY[9102], ARRAY[9092], 2, 0, 9111, 1);"
                       "INSERT INTO qdm_sh_grades (sheid, grade, week_id) VALUES (9215, '5', 9071);"
                       "INSERT INTO qdm_schedule_modules (sheid, week_id, module_id) VALUES (9215, 9071, 1);"));
    {
        // The first form lives in its own block with its reference, since it is destroyed before
        // the second one is opened.
        TxpqdmSchedulingForm &f = loaded(QStringLiteral("DO"));
        ASSERT_EQ(f.WorkTable, QStringLiteral("SchedulingT_DO"));
        ModalDriver d;
        d.press(QStringLiteral("Ок"));
        focus(3, 9021, 9052);
        f.ntCombineCellClick();
        settle(d);
        ASSERT_EQ(boxes(d).size(), 1);
        // The title of the success message. The grade and the topic of key 9215 are in the main
        // tables and must not stop lessons of additional education.
        EXPECT_EQ(boxes(d)[0].title, QStringLiteral("Информация"));
        EXPECT_EQ(current(9214, QStringLiteral("hours")), QStringLiteral("4"));
    }
    // The new grade has to be there before the week is read again. The combined lesson existed
    // only in the form's working table, so the next form starts from two separate pairs.
    m_form.reset();
    sql(QStringLiteral("INSERT INTO qdm_do_sh_grades (sheid, grade, week_id) VALUES (9215, '4', 9071)"));
    TxpqdmSchedulingForm &f = loaded(QStringLiteral("DO"));
    ModalDriver d;
    d.press(QStringLiteral("Ок"));
    focus(3, 9021, 9052);
    f.ntCombineCellClick();
    settle(d);
    ASSERT_EQ(boxes(d).size(), 1);
    // A grade in qdm_do_sh_grades, the table of this timetable, does stop the run.
    EXPECT_EQ(boxes(d)[0].text.remove(u'\r'), QStringLiteral("Некоторые занятия объединить не удалось: \nА-12: оценки - 2п за 03.09.2025\n"));
    // The hours stay at 2, which also confirms that nothing of the first combination was stored.
    EXPECT_EQ(current(9214, QStringLiteral("hours")), QStringLiteral("2"));
}

TEST_F(WeeklyCommands, SplitGivesOneLessonPerPair)
{
    TxpqdmSchedulingForm &f = loaded();
    // Lesson 9216 with its 6 hours covers three rows, so splitting it should give three lessons of
    // 2 hours.
    ASSERT_EQ(cell(4, 9021, 9051), cell(4, 9023, 9051));
    const int steps = int(f.UndoHistory.size());
    focus(4, 9022, 9051);
    f.mntSplitCellClick();
    EXPECT_EQ(int(f.UndoHistory.size()), steps + 3);
    EXPECT_NE(cell(4, 9021, 9051), cell(4, 9022, 9051));
    EXPECT_NE(cell(4, 9022, 9051), cell(4, 9023, 9051));
    // The original lesson keeps its key and its first period. The coalesce is needed because
    // concat_ws would silently leave out a NULL in extra_periods.
    EXPECT_EQ(current(9216, QStringLiteral("concat_ws('|', period, hours, coalesce(extra_periods::text, 'null'))")),
              QStringLiteral("9021|2|null"));
    // The other two pairs are new lessons with sheid 0, so current() could not tell them apart.
    // They are found by day, group and course, and each must carry the name of its own period.
    EXPECT_EQ(textOf(QStringLiteral("select string_agg(concat_ws('|', period, hours, sh_cid, periodfullname), ',' order by period) from %1 "
                                    "where sheid = 0 and sh_cid = 9081 and owner_gid = 9051 and day_of_week = 4 and %2")
                         .arg(work(), f.CurrentRowsCondition())),
              QStringLiteral("9022|2|9081|2 пара,9023|2|9081|3 пара"));
    for (int p : {9021, 9022, 9023})
        EXPECT_EQ(shown(4, p, 9051), QStringLiteral("ТАК")) << p;
    // Nothing is extended any more: splitting everything changes nothing.
    const int rows = intOf(QStringLiteral("select count(*) from %1").arg(work()));
    const size_t now = f.UndoHistory.size();
    // Lesson 9217 has 4 hours but is shown in one row because its next period is taken. It does
    // not count as combined, so this command leaves it alone.
    f.SplitAllCombinedClick();
    EXPECT_EQ(f.UndoHistory.size(), now);
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from %1").arg(work())), rows);
}

TEST_F(WeeklyCommands, SplitIntoSubgroupsTakesTheDialogsChoice)
{
    TxpqdmSchedulingForm &f = loaded();
    const int steps = int(f.UndoHistory.size());
    // Lesson 9219 has two teachers and two rooms, which match the two subgroups of its course one
    // to one.
    focus(5, 9021, 9051);
    QStringList rows;
    {
        ModalDriver d;
        // The dialog is modal, so its rows have to be read and ticked from inside this step,
        // before the button closes it.
        d.then([&rows](QWidget *w) {
            auto *dialog = qobject_cast<TdlgGroupDistribution *>(w);
            ASSERT_TRUE(dialog);
            for (int i = 0; i < dialog->RowCount(); ++i) {
                rows << dialog->GridGetText(i, 0) + u'/' + dialog->GridGetText(i, 1) + u'/' + dialog->GridGetText(i, 2);
                dialog->Grid->topLevelItem(i)->setCheckState(0, Qt::Checked);
            }
            xp::testing::clickButton(w, QStringLiteral("Распределить"));
        });
        f.mntSplitGroupsClick();
        settle(d);
    }
    // The rows pair each subgroup with the teacher and room stored for it in groupname: 9054 with
    // 9101 and 9091, 9055 with 9102 and 9092.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("А-11/1/Кузнецов О.С./301"), QStringLiteral("А-11/2/Ершова Г.П./112")}));
    EXPECT_EQ(int(f.UndoHistory.size()), steps + 2);
    EXPECT_EQ(cell(5, 9021, 9051)->ActiveLessonCount(), 2);
    // The first subgroup takes over the stored lesson 9219, and the second gets a new row with
    // sheid 0. Each keeps only its own teacher and room, while owner_gid still points to 9051,
    // which holds both in one cell.
    EXPECT_EQ(textOf(QStringLiteral("select string_agg(concat_ws('|', sheid, gid1, name1, teachermid, roomid, roomname), ',' order by gid1) "
                                    "from %1 where day_of_week = 5 and owner_gid = 9051 and period = 9021 and %2")
                         .arg(work(), f.CurrentRowsCondition())),
              QStringLiteral("9219|9054|А-11/1|{9101}|{9091}|301,0|9055|А-11/2|{9102}|{9092}|112"));
    EXPECT_EQ(cell(5, 9021, 9051)->Lesson(0)->SubgroupName, QStringLiteral("А-11/1"));
}

TEST_F(WeeklyCommands, SplitIntoSubgroupsIsSilentWhenTheCountsDisagree)
{
    // Only one subgroup of the discipline is left.
    sql(QStringLiteral("UPDATE groupname SET cid = 9082 WHERE gid = 9055"));
    // After the update course 9081 has only subgroup 9054, and the form is opened on that state.
    TxpqdmSchedulingForm &f = loaded();
    const int steps = int(f.UndoHistory.size());
    ModalDriver none;
    // On Friday two teachers face one remaining subgroup; on Monday a single teacher does. In
    // neither case may the dialog open.
    for (int day : {5, 1}) {
        focus(day, 9021, 9051);
        f.mntSplitGroupsClick();
    }
    EXPECT_EQ(int(f.UndoHistory.size()), steps);
    // No window at all, not even a message: the command simply does nothing.
    EXPECT_TRUE(none.seen().isEmpty());
}

} // namespace
