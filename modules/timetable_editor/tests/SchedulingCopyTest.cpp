// The weekly editor's copy, paste, drag and drop with the room, teacher and
// discipline checks, and its checks from outside the grid, against the real
// data service.

#include "WeeklyEditorSuite.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "FakeAccess.h"
#include "LookupChoice.h"
#include "ModalDriver.h"
#include "QStringPrintTo.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormRoomsUnit.h"
#include "xpqdmSchedulingFormUnit.h"
#include "xpqdmSchedulingTeachersFormUnit.h"

#include "TestModuleShell.h"
#include "reports/ReportBridge.h"
#include "timetable_setup/SchedQualCrsReplaceFormUnit.h"
#include "timetable_setup/xpqdmSchedulingErrorsFormUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

using xp::testing::ModalDriver;

// Groups А-11 and А-12 of one speciality, А-13 of another whose curriculum
// lacks "Тактика"; four periods. Monday: Тактика of А-11 in the first period
// (room 301, Кузнецов), История of А-12 in the third; Tuesday: the two
// subgroups of А-11 in the first period; Wednesday: a 4-hour Тактика of
// А-11 from the first period; Thursday: А-12 in room 301 (Морозов) in the
// second period; Friday: Кузнецов with А-12 in the first period, and two
// half-pair lessons of А-11 in the third.
const char *const CopyFixture =
    "INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (9001, '2025-2026', '2025-09-01', '2026-07-31');"
    "INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES (9011, 'Осенний', 9001, '01.09.2025', '31.01.2026');"
    "INSERT INTO periods (lid, name, short_name, s_year_id, starttime, stoptime, status) VALUES"
    " (9021, '1 пара', '1п', 9001, 540, 630, 1), (9022, '2 пара', '2п', 9001, 640, 730, 1),"
    " (9023, '3 пара', '3п', 9001, 780, 870, 1), (9024, '4 пара', '4п', 9001, 880, 970, 1);"
    "INSERT INTO faculty (idfaculty, faculty, state) VALUES (9031, 'Факультет управления', 'Действующий');"
    "INSERT INTO educationyears (eyid, name, number) VALUES (9041, '1 курс', 1);"
    "INSERT INTO edu_direction (edu_direct_id, name) VALUES (9311, 'Управление подразделениями');"
    "INSERT INTO militaryprofession (mpid, name, edu_direct_id) VALUES (9301, 'Командная тактическая', 9311),"
    " (9302, 'Связь', 9311);"
    "INSERT INTO groupname (gid, name, year, idfaculty, owner_gid, cid, teachers, rooms, f_militaryprofession, syid) VALUES"
    " (9051, 'А-11', 1, 9031, 0, -1, NULL, NULL, 9301, 9321), (9052, 'А-12', 1, 9031, 0, -1, NULL, NULL, 9301, 9321),"
    " (9053, 'А-13', 1, 9031, 0, -1, NULL, NULL, 9302, 9321),"
    " (9054, 'А-11/1', 1, 9031, 9051, 9081, ARRAY[9101], ARRAY[9091], 9301, 9321),"
    " (9055, 'А-11/2', 1, 9031, 9051, 9081, ARRAY[9102], ARRAY[9092], 9301, 9321);"
    "INSERT INTO group_history (gid, school_year, name, year) VALUES (9051, 9001, 'А-11', 1), (9052, 9001, 'А-12', 1),"
    " (9053, 9001, 'А-13', 1), (9054, 9001, 'А-11/1', 1), (9055, 9001, 'А-11/2', 1);"
    "INSERT INTO qdm_schedule_variants (sh_var_id, sh_var_name, s_year_id) VALUES (9061, 'Основное расписание', 9001);"
    "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES"
    " (9071, '1 неделя', '2025-09-01', '2025-09-07', 9061);"
    "INSERT INTO term_weeks (week_id, trmid, sh_var_id) VALUES (9071, 9011, 9061);"
    "INSERT INTO meta_course (id, name, shortname, status) VALUES (9085, 'Огневая подготовка', 'ОП', 0);"
    "INSERT INTO courses (cid, title, alias, course_index, status, meta_course) VALUES"
    " (9081, 'Тактика', 'ТАК', 'Б1.1', 0, NULL), (9082, 'История России', 'ИР', 'Б1.2', 0, NULL),"
    " (9083, 'Огневая подготовка', '', 'Б1.3', 0, 9085), (9084, 'Тактика связи', 'ТС', 'Б1.4', 0, NULL);"
    "INSERT INTO qualif_demands (q_demand_id, mpid, name, d_num) VALUES (9331, 9301, 'Командная', '1'), (9332, 9302, 'Связь', '2');"
    "INSERT INTO curriculum (idcurriculum, q_demand_id, cname) VALUES (9341, 9331, 'РУП 1'), (9342, 9332, 'РУП 2');"
    "INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (9341, 9321), (9342, 9321);"
    "INSERT INTO q_demand_disciplines (q_demand_id, cid) VALUES (9331, 9081), (9331, 9082),"
    " (9332, 9082), (9332, 9083), (9332, 9084);"
    "INSERT INTO q_demand_req (q_demand_id, cid) VALUES (9332, 9081);"
    "INSERT INTO organizations (oid, cid, title_index, title) VALUES (9401, 9081, '1.1', 'Наступление'),"
    " (9402, 9084, '1.1', 'Связь в наступлении');"
    "INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (9084, 17, 1), (9084, 12, 1), (9084, 5, 0);"
    "INSERT INTO rooms (rid, name, short_name, type) VALUES (9091, 'Лекционная', '301', 1), (9092, 'Класс', '112', 2),"
    " (9093, 'Класс', '215', 2), (9094, 'Лекционная', '305', 1);"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9101, 'Кузнецов', 'Олег', 'Сергеевич'),"
    " (9102, 'Ершова', 'Галина', 'Павловна'), (9103, 'Морозов', 'Виктор', 'Николаевич');"
    "INSERT INTO xp_personal_file (mid, workstatus) VALUES (9101, 'Работает'), (9102, 'Работает'), (9103, 'Работает');"
    "INSERT INTO eventtools (typeid, alias, typename) VALUES (9111, 'ПЗ', 'Практическое занятие');"
    "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, xp_part,"
    " pair_type_id, st_state_id, f_organizations) VALUES"
    " (9201, 9061, 1, 9021, 9051, 9081, ARRAY[9101], ARRAY[9091], 2, 0, 9111, 1, 9401),"
    " (9202, 9061, 1, 9023, 9052, 9082, ARRAY[9102], ARRAY[9092], 2, 0, 9111, 1, NULL),"
    " (9203, 9061, 2, 9021, 9054, 9081, ARRAY[9101], ARRAY[9091], 2, 0, 9111, 1, NULL),"
    " (9204, 9061, 2, 9021, 9055, 9081, ARRAY[9102], ARRAY[9092], 2, 0, 9111, 1, NULL),"
    " (9205, 9061, 3, 9021, 9051, 9081, ARRAY[9101], ARRAY[9091], 4, 0, 9111, 1, NULL),"
    " (9206, 9061, 4, 9022, 9052, 9082, ARRAY[9103], ARRAY[9091], 2, 0, 9111, 1, NULL),"
    " (9207, 9061, 5, 9021, 9052, 9082, ARRAY[9101], ARRAY[9093], 2, 0, 9111, 1, NULL),"
    " (9208, 9061, 5, 9023, 9051, 9082, ARRAY[9102], ARRAY[9092], 2, 1, 9111, 1, NULL),"
    " (9209, 9061, 5, 9023, 9051, 9081, ARRAY[9102], ARRAY[9092], 2, 2, 9111, 1, NULL);";

// Each test runs on its own load of CopyFixture. The helpers focus a cell by day, period and
// group, run the editor's own action, and read the outcome twice: from the work table through
// rowsAt and from the grid through cell and shown. Comparing the two catches an edit that reached
// only one of them.
class WeeklyCopy : public WeeklyEditorSuite
{
protected:
    // The replacement dialog answered as its user does: the disciplines it
    // was opened for noted, the first one's replacement chosen from its
    // list, then the button.
    static ModalDriver::Action answerReplacement(QStringList *Shown, const QString &Button, const QString &Choice = {})
    {
        // The lambda copies the pointer, not the list, so the list behind Shown has to outlive the
        // driver that runs this action. A failed ASSERT in here leaves only the lambda: the test
        // body goes on and the dialog is left unanswered.
        return [=](QWidget *w) {
            auto *dialog = qobject_cast<TSchedQualCrsReplaceForm *>(w);
            ASSERT_TRUE(dialog) << w->metaObject()->className();
            // One entry per opened dialog, such as "9081|9332|А-13": the disciplines, the demand
            // they were checked against, and the group's name as the dialog shows it.
            if (Shown)
                *Shown << QStringLiteral("%1|%2|%3").arg(dialog->CourseIds).arg(dialog->DemandId).arg(dialog->edtGroup->text());
            // Without a choice the dialog's lists are left alone, which is how the tests skip a
            // replacement.
            if (!Choice.isEmpty()) {
                ASSERT_FALSE(dialog->Combos.isEmpty());
                xp::testing::chooseInList(dialog->Combos.first(), Choice);
            }
            xp::testing::clickButton(w, Button);
        };
    }
    void SetUp() override
    {
        SetUpWith(CopyFixture);
        TxpqdmSchedulingForm::SetLockConfirmInterval(60000);
    }
    void TearDown() override
    {
        // The form goes first, while the hooks and the access service are still in place. The
        // recorders behind the hooks capture locals of the test body, which are gone by the time
        // TearDown runs, so they must be taken out before anything can call them again.
        m_form.reset();
        SetScheduleCourseReplace(nullptr);
        SetScheduleRoomBusyDialog(nullptr);
        SetScheduleCurriculumHours(nullptr);
        SetScheduleTeachersForm(nullptr);
        setReportShower(nullptr);
        RemovedSheetLessons().clear();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }

    // Opens the editor on the fixture's only week, in the "Main" mode. The form is also reachable
    // as m_form afterwards, which copyFrom, pasteTo and rowsAt rely on, so call this before them.
    TxpqdmSchedulingForm &loaded() { return loadedOn(9071, QStringLiteral("Main")); }
    // On the editor's connection, where its work table lives.
    void onEditor(const QString &text) { dm().ExecuteSQL(text); }
    // The current rows of a group's cell: "course|rooms|hours|part|gid1", by tid.
    QString rowsAt(int day, int period, int gid)
    {
        // Rows without a discipline are filtered out, so a cell holding just its empty row reads
        // as an empty string, the same as a cell with no row. The sixth field, sheid, tells stored
        // lessons from new ones: "9081|9091|2|0|9051|9201" is from the fixture, and the same
        // lesson pasted ends in 0. concat_ws drops NULL fields, so a NULL makes the text shorter
        // instead of leaving a gap.
        return textOf(QStringLiteral("select coalesce(string_agg(concat_ws('|', sh_cid, array_to_string(roomid, ','), hours, part, "
                                     "gid1, sheid), ';' order by part, tid), '') from %1 where day_of_week = %2 and period = %3 "
                                     "and gid = %4 and coalesce(sh_cid, 0) <> 0 and %5")
                          .arg(work())
                          .arg(day)
                          .arg(period)
                          .arg(gid)
                          .arg(m_form->CurrentRowsCondition()));
    }
    // The copy works on the focused cell, so the focus has to move first. It stays on the source
    // afterwards.
    void copyFrom(int day, int period, int gid)
    {
        focus(day, period, gid);
        m_form->CopyCellToBuffer();
    }
    // Returns the editor's own verdict: false when the target is taken, a question is answered
    // with a refusal, or the discipline picker is cancelled. The buffer survives, so one copyFrom
    // can serve several calls.
    bool pasteTo(int day, int period, int gid)
    {
        focus(day, period, gid);
        return m_form->PasteLessons();
    }
    // The discipline picker: notes its items and chooses one (-1 cancels).
    static ModalDriver::Action pick(int index, QStringList *items)
    {
        // items may be null when the test does not care about the list. When given, it is appended
        // to and not cleared, so a test that compares it needs a fresh list for each paste.
        return [index, items](QWidget *w) {
            auto *combo = w->findChild<QComboBox *>(QStringLiteral("ComboBox"));
            ASSERT_NE(combo, nullptr);
            auto *prompt = w->findChild<QLabel *>(QStringLiteral("PromptLabel"));
            ASSERT_NE(prompt, nullptr);
            EXPECT_EQ(prompt->text(), QStringLiteral("Не найдена дисциплина для группы"));
            if (items)
                for (int i = 0; i < combo->count(); ++i)
                    *items << combo->itemText(i);
            // The items are noted before this branch, so a cancelled picker still reports what it
            // offered.
            if (index < 0) {
                xp::testing::clickButton(w, QStringLiteral("Отмена"));
                return;
            }
            combo->setCurrentIndex(index);
            xp::testing::clickButton(w, QStringLiteral("OK"));
        };
    }

    // Prints reach the bridge through the shell, as in the program.
    xp::testing::TestModuleShell m_printShell{nullptr, &ShowReportRequest};
};

// --- the buffer and paste

TEST_F(WeeklyCopy, CopyWorksReadOnlyAndTheBufferHoldsEveryColumnWithTheIdTexts)
{
    // The source is the third period of Friday, where А-11 has two half-pair lessons (9208 and
    // 9209). One cell with two lessons must give two buffer rows.
    TxpqdmSchedulingForm &f = loaded();
    f.ReadOnly = true;
    copyFrom(5, 9023, 9051);
    ASSERT_TRUE(f.CopyBuffer);
    EXPECT_EQ(f.CopyBuffer->GroupId, 9051);
    EXPECT_EQ(f.CopyBuffer->ActiveLessonCount(), 2);
    TBufDataset &ds = *f.CopyBuffer->CopyData;
    int rows = 0;
    // The rows are counted by walking the dataset, so the buffer's data is checked apart from
    // ActiveLessonCount, which is its own tally.
    for (ds.First(); !ds.Eof(); ds.Next())
        ++rows;
    EXPECT_EQ(rows, 2);
    for (const char *name : {"_teachermid", "_roomid", "retake", "lesson_topic", "periodfullname", "teacher_id_all"})
        EXPECT_NE(ds.FindField(QString::fromLatin1(name)), nullptr) << name;
    // The walk above left the cursor past the last row, so it goes back before any field is read.
    // The array columns come as plain id text: ARRAY[9102] reads as "9102".
    ds.First();
    EXPECT_EQ(ds.FindField(QStringLiteral("_teachermid"))->AsString(), QStringLiteral("9102"));
    EXPECT_EQ(ds.FindField(QStringLiteral("_roomid"))->AsString(), QStringLiteral("9092"));
    // Never a paste in a read-only editor.
    focus(1, 9022, 9051);
    // Goes through the menu handler and not PasteLessons, because this is the way a user would
    // reach a paste. The target, the second period of Monday, is empty, so read-only mode is what
    // stops it.
    f.PasteCellMenuItemClick();
    EXPECT_EQ(rowsAt(1, 9022, 9051), QString());
    f.ClearGrid();
    EXPECT_FALSE(f.CopyBuffer);
}

TEST_F(WeeklyCopy, PasteTakesTwoHoursAtMostSurvivesRepeatsAndUndoEmptiesTheTarget)
{
    // The source lesson has 4 hours, twice what a paste may bring, so the limit shows in the
    // result: 4 becomes 2.
    TxpqdmSchedulingForm &f = loaded();
    ASSERT_EQ(cell(3, 9021, 9051)->Hours, 4);
    copyFrom(3, 9021, 9051);
    const int steps = int(f.UndoHistory.size());
    ModalDriver none;
    none.passBusyWindows();
    ASSERT_TRUE(pasteTo(1, 9024, 9051));
    EXPECT_EQ(rowsAt(1, 9024, 9051), QStringLiteral("9081|9091|2|0|9051|0"));
    EXPECT_EQ(cell(1, 9024, 9051)->Hours, 2);
    EXPECT_EQ(shown(1, 9024, 9051), QStringLiteral("ТАК"));
    // A pasted row must describe its new place and not the old one: the fourth period starts at
    // 880, while the source's starts at 540. The teacher's text is compared with the source row's,
    // so the test does not depend on how names are formatted.
    EXPECT_EQ(textOf(QStringLiteral("select concat_ws('|', periodfullname, starttime, groupname, roomname, teacher) from %1 "
                                    "where tid = %2").arg(work()).arg(cell(1, 9024, 9051)->FirstLessonKey())),
              QStringLiteral("4 пара|880|А-11|301|") + textOf(QStringLiteral("select teacher from %1 where sheid = 9205").arg(work())));
    EXPECT_EQ(int(f.UndoHistory.size()), steps + 1);
    EXPECT_TRUE(f.OkButton->isEnabled());
    // The buffer is still there; a cell with a lesson takes nothing.
    ASSERT_TRUE(pasteTo(2, 9024, 9051));
    EXPECT_EQ(rowsAt(2, 9024, 9051), QStringLiteral("9081|9091|2|0|9051|0"));
    // Monday's first period already holds lesson 9201. The step count two lines below stays at two
    // pastes, which shows that a refused paste leaves no step to undo.
    EXPECT_FALSE(pasteTo(1, 9021, 9051));
    EXPECT_EQ(rowsAt(1, 9021, 9051), QStringLiteral("9081|9091|2|0|9051|9201"));
    EXPECT_EQ(int(f.UndoHistory.size()), steps + 2);
    EXPECT_TRUE(none.seen().isEmpty());
    // One undo takes back just the latest paste, the one on Tuesday.
    f.UndoEdit();
    EXPECT_EQ(rowsAt(2, 9024, 9051), QString());
    EXPECT_EQ(shown(2, 9024, 9051), QString());
}

TEST_F(WeeklyCopy, SubgroupLessonsStayInsideTheirGroup)
{
    // Tuesday's first period shows two rows in the cell of А-11, each belonging to a subgroup:
    // 9054 in room 9091 and 9055 in room 9092.
    TxpqdmSchedulingForm &f = loaded();
    copyFrom(2, 9021, 9051);
    {
        // The driver lives only for this block, so its count of boxes covers this one paste and
        // cannot answer windows of the next.
        ModalDriver d;
        d.press(QStringLiteral("Ок"));
        EXPECT_FALSE(pasteTo(1, 9024, 9052));
        settle(d);
        ASSERT_EQ(boxes(d).size(), 1);
        EXPECT_EQ(boxes(d)[0].text, QStringLiteral("Копировать занятия по подгруппам можно только внутри группы."));
    }
    EXPECT_EQ(rowsAt(1, 9024, 9052), QString());
    ModalDriver none;
    ASSERT_TRUE(pasteTo(1, 9024, 9051));
    // The rows sit in the parent group's cell, but gid1 keeps the subgroup of each, so the two
    // lessons are not merged into one for the whole group.
    EXPECT_EQ(rowsAt(1, 9024, 9051), QStringLiteral("9081|9091|2|0|9054|0;9081|9092|2|0|9055|0"));
    // Both rows belong to a single step, so one undo would take the whole cell back.
    EXPECT_EQ(f.UndoHistory.back().NewRows.size(), 2u);
    EXPECT_TRUE(none.seen().isEmpty());
}

TEST_F(WeeklyCopy, ADisciplineOutsideTheTargetCurriculumIsPicked)
{
    // Lesson 9201 is Тактика (9081). А-13's demand 9332 lists 9082, 9083 and 9084 as disciplines
    // and has 9081 only as a requirement, so the paste has to ask.
    TxpqdmSchedulingForm &f = loaded();
    copyFrom(1, 9021, 9051);
    // The lesson's own first, then by likeness to "ТАК": none begins alike,
    // so the first letter decides ("Тактика связи"), then the rest.
    struct Case
    {
        int index;
        int day;
        QString rows;
    } cases[] = {
        {0, 1, QStringLiteral("9081|9091|2|0|9053|0")},
        {1, 2, QStringLiteral("9084|9091|2|0|9053|0")},
        {-1, 3, QString()},
    };
    // Each case pastes into the fourth period of its own day. A cell filled by an earlier case
    // would refuse the paste before the picker could open.
    for (const Case &c : cases) {
        QStringList items;
        const int steps = int(f.UndoHistory.size());
        {
            ModalDriver d;
            d.then(pick(c.index, &items));
            EXPECT_EQ(pasteTo(c.day, 9024, 9053), c.index >= 0) << c.index;
            settle(d);
            ASSERT_EQ(d.seen().size(), 1) << c.index;
        }
        // Четыре choices: the lesson's own discipline is offered though the curriculum lacks it,
        // then the three the curriculum lists. "ОП" is the short name of the meta course 9085, to
        // which course 9083 belongs.
        EXPECT_EQ(items, (QStringList{QStringLiteral("Тактика Б1.1 ТАК"), QStringLiteral("Тактика связи Б1.4 ТС"),
                                      QStringLiteral("История России Б1.2 ИР"), QStringLiteral("Огневая подготовка Б1.3 ОП")}))
            << c.index;
        EXPECT_EQ(rowsAt(c.day, 9024, 9053), c.rows) << c.index;
        // A cancelled pick must not leave a step behind: index -1 adds 0, the other two add 1
        // each.
        EXPECT_EQ(int(f.UndoHistory.size()), steps + (c.index >= 0 ? 1 : 0)) << c.index;
    }
    // The cancelled paste left the cell its empty row: the next one replaces it.
    ASSERT_EQ(cell(3, 9024, 9053)->LessonCount(), 1);
    // rowsAt cannot show this row, since it skips rows without a discipline, so the grid's lesson
    // object is asked instead.
    EXPECT_TRUE(cell(3, 9024, 9053)->GetLesson(0)->IsPlaceholder);
    // Choosing another discipline must change the row's display text along with its key, otherwise
    // the cell would still show "ТАК" for course 9084.
    EXPECT_EQ(textOf(QStringLiteral("select coursename from %1 where day_of_week = 2 and period = 9024 and gid = 9053 and sh_cid = 9084")
                         .arg(work())),
              QStringLiteral("ТС"));
    // A group whose curriculum has the discipline, and the own group: no picker.
    copyFrom(1, 9023, 9052);
    ModalDriver none;
    EXPECT_TRUE(pasteTo(4, 9024, 9053));
    EXPECT_TRUE(pasteTo(6, 9024, 9052));
    EXPECT_TRUE(pasteTo(6, 9023, 9051));
    EXPECT_TRUE(none.seen().isEmpty());
}

// --- clash questions

TEST_F(WeeklyCopy, ABusyRoomAsksWithThreeButtons)
{
    // The copied lesson has room 9091 and teacher 9101. Lesson 9206, at the target time, shares
    // only the room (its teacher is 9103), so the room question comes alone.
    loaded();
    copyFrom(1, 9021, 9051);
    // Room 301 is А-12's in the second period of Thursday.
    {
        ModalDriver d;
        // The dialog's layout is part of the check: its size, the default button, the width of the
        // middle button and the gaps of 5 between neighbours. The click on the last line is what
        // ends the dialog and refuses the paste.
        d.then([](QWidget *w) {
            auto *dialog = qobject_cast<QDialog *>(w);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Подтверждение"));
            EXPECT_EQ(w->size(), QSize(500, 100));
            QPushButton *yes = xp::testing::findButton(w, QStringLiteral("Да"));
            QPushButton *other = xp::testing::findButton(w, QStringLiteral("Нет, выбрать другую аудиторию"));
            QPushButton *cancel = xp::testing::findButton(w, QStringLiteral("Отмена"));
            ASSERT_TRUE(yes && other && cancel);
            EXPECT_TRUE(yes->isDefault());
            EXPECT_EQ(other->width(), 200);
            EXPECT_EQ(other->x() - (yes->x() + yes->width()), 5);
            EXPECT_EQ(cancel->x() - (other->x() + other->width()), 5);
            cancel->click();
        });
        EXPECT_FALSE(pasteTo(4, 9022, 9051));
        settle(d);
        ASSERT_EQ(d.seen().size(), 1);
        EXPECT_EQ(d.seen()[0].text, QStringLiteral("Аудитория занята! Все равно выполнить?"));
    }
    EXPECT_EQ(rowsAt(4, 9022, 9051), QString());
    {
        // "Да" keeps the busy room: the new row has 9091 although А-12 has it at the same time.
        ModalDriver d;
        d.press(QStringLiteral("Да"));
        EXPECT_TRUE(pasteTo(4, 9022, 9051));
        settle(d);
    }
    EXPECT_EQ(rowsAt(4, 9022, 9051), QStringLiteral("9081|9091|2|0|9051|0"));
    // A superseded row version still takes its room.
    onEditor(QStringLiteral("update %1 set actualstate = 0, gid = 9052, day_of_week = 6, period = 9021 where sheid = 9202").arg(work()));
    ModalDriver d;
    d.press(QStringLiteral("Отмена"));
    copyFrom(2, 9021, 9051);
    EXPECT_FALSE(pasteTo(6, 9021, 9051));
    settle(d);
    EXPECT_EQ(d.seen().size(), 1);
}

TEST_F(WeeklyCopy, AnotherRoomIsChosenWithoutTheBusyOne)
{
    loaded();
    copyFrom(1, 9021, 9051);
    {
        // No room chosen stops.
        ModalDriver d;
        // Progress windows may appear while the picker loads. They are let through, so the answers
        // below reach the question and the picker in that order.
        d.passBusyWindows();
        d.press(QStringLiteral("Нет, выбрать другую аудиторию"));
        d.closeWindow();
        EXPECT_FALSE(pasteTo(4, 9022, 9051));
        settle(d);
    }
    EXPECT_EQ(rowsAt(4, 9022, 9051), QString());
    QString offered;
    ModalDriver d;
    d.passBusyWindows();
    d.press(QStringLiteral("Нет, выбрать другую аудиторию"));
    // offered is filled inside the dialog and read after the paste, so it is declared before the
    // driver and captured by reference.
    d.then([&offered](QWidget *w) {
        auto *picker = qobject_cast<TxpLookupFormRooms *>(w);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Аудитория занята, выберите новую аудиторию"));
        EXPECT_EQ(picker->ExcludedRooms, QStringLiteral("9091"));
        EXPECT_FALSE(picker->AddButton->isVisible());
        // Two rows are marked below, so at least two must be listed. The fixture leaves three
        // rooms once 9091 is excluded.
        ASSERT_GE(picker->DataGrid->dataRowCount(), 2);
        picker->DataGrid->setMarked(0, true);
        picker->DataGrid->setMarked(1, true);
        // The ids are taken from the marked rows before the button is clicked, while the picker is
        // still open. The test then expects exactly these ids in the pasted row, whatever order
        // the list has.
        picker->DataSource()->SelectedIDs(offered);
        xp::testing::clickButton(w, QStringLiteral("Выбрать"));
    });
    EXPECT_TRUE(pasteTo(4, 9022, 9051));
    settle(d);
    const QStringList ids = offered.split(u',');
    ASSERT_EQ(ids.size(), 2);
    EXPECT_FALSE(ids.contains(QStringLiteral("9091")));
    // The chosen rooms replace the busy one altogether, and one lesson can take several: the room
    // field becomes the whole list.
    EXPECT_EQ(rowsAt(4, 9022, 9051), QStringLiteral("9081|") + offered + QStringLiteral("|2|0|9051|0"));
    // The room names are expected in the order of rid, for example "112,215" for rooms 9092 and
    // 9093. Both the stored text and the grid's lesson must agree with it.
    const QString names = textOf(QStringLiteral("select string_agg(coalesce(short_name, name), ',' order by rid) from rooms where rid in (%1)")
                                     .arg(offered));
    EXPECT_EQ(textOf(QStringLiteral("select roomname from %1 where tid = %2").arg(work()).arg(cell(4, 9022, 9051)->FirstLessonKey())),
              names);
    EXPECT_EQ(cell(4, 9022, 9051)->Lesson(0)->RoomNames, names);
}

TEST_F(WeeklyCopy, TheRoomPickerKeepsTheTypesOfTheExcludedRooms)
{
    // The picker is never shown here: GetSQL builds its query from ExcludedRooms and the type
    // check box, so the text can be read directly.
    TxpLookupFormRooms picker;
    picker.ExcludedRooms = QStringLiteral("9091");
    QString text;
    picker.GetSQL(text);
    EXPECT_EQ(text, QStringLiteral("select rid, short_name from rooms where rid not in (9091)"));
    // The types come from the excluded rooms themselves. Room 9091 is of type 1, and of the others
    // only 9094 is, while 9092 and 9093 are of type 2.
    picker.CheckBoxTypeRooms->setChecked(true);
    picker.GetSQL(text);
    EXPECT_EQ(text, QStringLiteral("select rid, short_name from rooms where rid not in (9091) and type in (select type from rooms "
                                   "where rid in (9091))"));
    // The query is also run, as a subselect, which proves that the composed text is valid SQL and
    // not just equal to the expected string.
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from (%1) x").arg(text)), 1) << "only room 305 is a lecture room too";
    EXPECT_EQ(picker.CheckBoxTypeRooms->text(), QStringLiteral("По типам ауд."));
}

TEST_F(WeeklyCopy, ABusyTeacherAsksAndOnlyYesGoesOn)
{
    // Lesson 9207 takes teacher 9101 on Friday, but in room 9093. The copied lesson needs room
    // 9091, which is free then, so no room question comes first.
    loaded();
    copyFrom(1, 9021, 9051);
    // Кузнецов teaches А-12 in the first period of Friday.
    for (const char *answer : {"Нет", "Отмена"}) {
        // A new driver for each answer keeps the count of boxes at one per paste. Both refusals
        // must leave the cell empty, so the next round meets the same conditions.
        ModalDriver d;
        d.press(QString::fromUtf8(answer));
        EXPECT_FALSE(pasteTo(5, 9021, 9051)) << answer;
        settle(d);
        ASSERT_EQ(boxes(d).size(), 1);
        // The name is read from the source lesson in the grid, so the message must use the very
        // text the editor shows there.
        EXPECT_EQ(boxes(d)[0].text, QStringLiteral("Преподаватель ") + cell(1, 9021, 9051)->Lesson(0)->TeacherNames
                                        + QStringLiteral(" - участвует в расписании в указанное время. Продолжить?"));
        EXPECT_EQ(rowsAt(5, 9021, 9051), QString()) << answer;
    }
    ModalDriver d;
    d.press(QStringLiteral("Да"));
    EXPECT_TRUE(pasteTo(5, 9021, 9051));
    settle(d);
    EXPECT_EQ(rowsAt(5, 9021, 9051), QStringLiteral("9081|9091|2|0|9051|0"));
}

// --- drag and drop

TEST_F(WeeklyCopy, DragCopiesWithCtrlAndMovesWithout)
{
    // The last argument of MoveLessonsByDrag chooses the kind of drop: false copies, true also
    // removes the source. The source and target cells are given by node and column, so the focus
    // does not matter here.
    TxpqdmSchedulingForm &f = loaded();
    const int steps = int(f.UndoHistory.size());
    {
        ModalDriver none;
        // Ctrl: a copy keeps its hours, becomes a whole pair, and the source stays.
        f.MoveLessonsByDrag(node(3, 9021), node(6, 9023), column(9051), column(9051), false);
        // Unlike a paste, a drop does not cut the hours: the same 4-hour lesson that pastes as 2
        // arrives here as 4.
        EXPECT_EQ(rowsAt(6, 9023, 9051), QStringLiteral("9081|9091|4|0|9051|0"));
        EXPECT_EQ(rowsAt(3, 9021, 9051), QStringLiteral("9081|9091|4|0|9051|9205"));
        EXPECT_EQ(int(f.UndoHistory.size()), steps + 1);
        f.MoveLessonsByDrag(node(5, 9023), node(6, 9021), column(9051), column(9051), false);
        // The half-pair lessons had parts 1 and 2 and both arrive with part 0. With equal parts
        // rowsAt falls back to tid, so История comes first because its row was inserted first.
        EXPECT_EQ(rowsAt(6, 9021, 9051), QStringLiteral("9082|9092|2|0|9051|0;9081|9092|2|0|9051|0"));
        // A cell with a lesson takes nothing.
        const int before = int(f.UndoHistory.size());
        f.MoveLessonsByDrag(node(1, 9021), node(3, 9021), column(9051), column(9051), false);
        EXPECT_EQ(int(f.UndoHistory.size()), before);
        EXPECT_TRUE(none.seen().isEmpty());
    }
    // Without Ctrl: the pick of a lesson, the guard for both, and both leave.
    const int before = int(f.UndoHistory.size());
    {
        ModalDriver d;
        d.passBusyWindows();
        // The drag of a two-lesson cell without Ctrl opens a choice of lesson, which is confirmed
        // as it stands.
        d.then([](QWidget *w) { xp::testing::clickButton(w, QStringLiteral("Выбрать")); });
        f.MoveLessonsByDrag(node(5, 9023), node(4, 9024), column(9051), column(9051), true);
        settle(d);
        EXPECT_EQ(d.seen().size(), 2);
    }
    EXPECT_EQ(rowsAt(4, 9024, 9051), QStringLiteral("9082|9092|2|0|9051|0;9081|9092|2|0|9051|0"));
    EXPECT_EQ(rowsAt(5, 9023, 9051), QString());
    EXPECT_EQ(shown(5, 9023, 9051), QString());
    EXPECT_EQ(shown(4, 9024, 9051), QStringLiteral("ИР,ТАК"));
    // A move is two steps, the insertion at the target and the removal at the source, so it takes
    // two undos to take back.
    EXPECT_EQ(int(f.UndoHistory.size()), before + 2);
    // The removal's step comes after the drop's; undoing it brings the source back.
    ModalDriver loads;
    loads.passBusyWindows();
    f.UndoEdit();
    // The restored rows have their parts 1 and 2 and their stored keys 9208 and 9209 again, so
    // they are the original lessons and not copies, which would have part 0 and key 0.
    EXPECT_EQ(rowsAt(5, 9023, 9051), QStringLiteral("9082|9092|2|1|9051|9208;9081|9092|2|2|9051|9209"));
    f.UndoEdit();
    EXPECT_EQ(rowsAt(4, 9024, 9051), QString());
}

TEST_F(WeeklyCopy, AMoveRefusedByTheGuardLeavesBothCells)
{
    // The grade is stored before the editor loads and belongs to 9209, the second lesson of the
    // cell. The first lesson passes the guard, so the test shows that one refusal keeps both.
    sql(QStringLiteral("INSERT INTO qdm_sh_grades (sheid, grade, week_id) VALUES (9209, '5', 9071)"));
    TxpqdmSchedulingForm &f = loaded();
    const int steps = int(f.UndoHistory.size());
    // Counts all rows of the work table, superseded ones too, which rowsAt would leave out. An
    // equal count at the end means that no new row version was left behind at the source or the
    // target.
    const int rows = intOf(QStringLiteral("select count(*) from %1").arg(work()));
    ModalDriver d;
    d.passBusyWindows();
    // The pick of the lesson, then the guard on the second lesson.
    d.then([](QWidget *w) { xp::testing::clickButton(w, QStringLiteral("Выбрать")); });
    d.press(QStringLiteral("Ок"));
    f.MoveLessonsByDrag(node(5, 9023), node(6, 9021), column(9051), column(9051), true);
    settle(d);
    ASSERT_EQ(boxes(d).size(), 1);
    EXPECT_EQ(boxes(d)[0].text, QStringLiteral("Занятие нельзя удалить. Существуют выставленные оценки."));
    EXPECT_EQ(rowsAt(5, 9023, 9051), QStringLiteral("9082|9092|2|1|9051|9208;9081|9092|2|2|9051|9209"));
    EXPECT_EQ(rowsAt(6, 9021, 9051), QString());
    EXPECT_EQ(int(f.UndoHistory.size()), steps);
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from %1").arg(work())), rows);
}

TEST_F(WeeklyCopy, ACancelledPickerDuringADropRemovesTheRowsAlreadyInserted)
{
    TxpqdmSchedulingForm &f = loaded();
    const int steps = int(f.UndoHistory.size());
    // tid grows with each inserted row, so an unchanged maximum at the end means the first
    // lesson's row was deleted outright, not merely marked as superseded.
    const int maxTid = intOf(QStringLiteral("select max(tid) from %1").arg(work()));
    ModalDriver d;
    // "История" belongs to А-13, "Тактика" does not: the second lesson asks,
    // after the row of the first was inserted.
    d.then(pick(-1, nullptr));
    // Source and target columns differ: the lessons go from А-11 to А-13, and the change of group
    // is what brings the curriculum check in.
    f.MoveLessonsByDrag(node(5, 9023), node(6, 9021), column(9051), column(9053), false);
    settle(d);
    EXPECT_EQ(d.seen().size(), 1);
    EXPECT_EQ(intOf(QStringLiteral("select max(tid) from %1").arg(work())), maxTid);
    EXPECT_EQ(int(f.UndoHistory.size()), steps);
    EXPECT_EQ(shown(6, 9021, 9053), QString());
}

TEST_F(WeeklyCopy, TheMouseStartsAndEndsADrag)
{
    TxpqdmSchedulingForm &f = loaded();
    // The window gets a size and is really shown, since the test needs cell rectangles to aim at
    // and a viewport that receives mouse events.
    f.resize(1400, 900);
    f.show();
    QCoreApplication::processEvents();
    // Only over a cell with lessons; the cursor shows the kind of drag.
    const QCursor arrow = f.Grid->cursor();
    // CellRect is asked for the grid's current column and row, so the cell has to be focused
    // before its rectangle can be taken.
    focus(1, 9021, 9051);
    const QRect source = f.Grid->CellRect(f.Grid->Col(), f.Grid->Row());
    // The first half calls the form's handlers directly, which lets the drag's state be read
    // between press and release.
    f.GridMouseDown(Qt::LeftButton, Qt::ControlModifier, source.center().x(), source.center().y());
    EXPECT_EQ(f.DragNode, node(1, 9021));
    EXPECT_EQ(f.DragColumn, column(9051));
    EXPECT_EQ(f.Grid->cursor().shape(), Qt::DragCopyCursor);
    int key = Qt::Key_Shift;
    // The key handler gets no Ctrl here, so the running drag turns from a copy into a move and the
    // cursor must follow at once.
    f.GridKeyDown(key, Qt::NoModifier);
    EXPECT_EQ(f.Grid->cursor().shape(), Qt::DragMoveCursor);
    // Released on the source: nothing, and the drag is over.
    const int steps = int(f.UndoHistory.size());
    // The press was on the same cell, so nothing may change, not even with Ctrl held. The drag's
    // state and the cursor must still be reset, or the next press would start from a stale drag.
    f.GridMouseUp(Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(f.DragNode, nullptr);
    EXPECT_EQ(f.Grid->cursor().shape(), arrow.shape());
    EXPECT_EQ(int(f.UndoHistory.size()), steps);
    // A real drag with Ctrl held copies the cell.
    focus(2, 9024, 9051);
    // The target's rectangle is taken while the target has the focus, then the focus goes back to
    // the source, so that the drag starts from the state a user would have.
    const QRect target = f.Grid->CellRect(f.Grid->Col(), f.Grid->Row());
    focus(1, 9021, 9051);
    QWidget *vp = f.Grid->viewport();
    QTest::mousePress(vp, Qt::LeftButton, Qt::ControlModifier, source.center());
    // Built by hand because QTest::mouseMove cannot carry a pressed button or Ctrl, and the drag
    // needs both. The event has a position in the viewport and the matching global one.
    QMouseEvent move(QEvent::MouseMove, QPointF(target.center()), vp->mapToGlobal(QPointF(target.center())), Qt::NoButton,
                     Qt::LeftButton, Qt::ControlModifier);
    // sendEvent delivers the move before it returns, so the grid has seen it by the time the
    // button is released.
    QCoreApplication::sendEvent(vp, &move);
    ModalDriver none;
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::ControlModifier, target.center());
    EXPECT_EQ(rowsAt(2, 9024, 9051), QStringLiteral("9081|9091|2|0|9051|0"));
    EXPECT_EQ(rowsAt(1, 9021, 9051), QStringLiteral("9081|9091|2|0|9051|9201"));
    EXPECT_TRUE(none.seen().isEmpty());
}

// --- the buttons

TEST_F(WeeklyCopy, RoomOccupancyNeedsARoom)
{
    TxpqdmSchedulingForm &f = loaded();
    QString asked;
    // The recorder stands in for the occupancy dialog, so no window opens and the test reads the
    // arguments it would have been given. The fifth argument is not checked.
    SetScheduleRoomBusyDialog([&asked](QWidget *, const QString &Rooms, qint32 Variant, qint32 Week, qint32, const QString &Table) {
        asked = QStringLiteral("%1|%2|%3|%4").arg(Rooms).arg(Variant).arg(Week).arg(Table);
    });
    // Monday's second period is empty for А-11, so there is no room to ask about: the handler must
    // warn and never reach the hook.
    focus(1, 9022, 9051);
    {
        ModalDriver d;
        d.closeWindow();
        f.btnCheckRoomBusyClick();
        settle(d);
        ASSERT_EQ(d.seen().size(), 1);
        EXPECT_EQ(d.seen()[0].text, QStringLiteral("В выбранной ячейке не указана аудитория."));
    }
    EXPECT_TRUE(asked.isEmpty());
    focus(1, 9021, 9051);
    f.btnCheckRoomBusyClick();
    // Room, variant, week and the name of the editor's work table, so the dialog is pointed at the
    // editor's own rows.
    EXPECT_EQ(asked, QStringLiteral("9091|9061|9071|") + work());
}

TEST_F(WeeklyCopy, TheErrorCheckAsksWeekOrTermAndSetsTheButtonsLook)
{
    TxpqdmSchedulingForm &f = loaded();
    {
        // A second form with nothing loaded has no variant chosen, so the check must stop at the
        // warning.
        TxpqdmSchedulingForm empty(nullptr, QStringLiteral("Main"));
        ModalDriver d;
        d.press(QStringLiteral("Ок"));
        empty.ErrorButtonClick();
        settle(d);
        ASSERT_EQ(boxes(d).size(), 1);
        EXPECT_EQ(boxes(d)[0].text, QStringLiteral("Выберите вариант расписания."));
    }
    // Кузнецов in two groups at one time on Friday.
    sql(QStringLiteral("INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, xp_part,"
                       " pair_type_id, st_state_id) VALUES (9210, 9061, 5, 9021, 9051, 9081, ARRAY[9101], ARRAY[9091], 2, 0, 9111, 1)"));
    for (const char *answer : {"Да", "Нет"}) {
        ModalDriver d;
        d.passBusyWindows();
        d.press(QString::fromUtf8(answer));
        d.then([&f, answer](QWidget *w) {
            auto *errors = qobject_cast<TxpqdmSchedulingErrorsForm *>(w);
            ASSERT_NE(errors, nullptr);
            EXPECT_FALSE(errors->ButtonToCell->isVisible());
            EXPECT_EQ(errors->NewLessonThreshold, f.MaxSheidAtLoad);
            // The answer decides the scope: "Да" opens the errors form in mode 0 for the week,
            // "Нет" in mode 1 for the term.
            EXPECT_EQ(errors->Mode, QString::fromUtf8(answer) == QStringLiteral("Да") ? 0 : 1);
            errors->close();
        });
        f.ErrorButtonClick();
        settle(d);
        // Only the first window is pinned down. The errors form may be counted after it, so the
        // check asks for at least one.
        ASSERT_GE(d.seen().size(), 1);
        EXPECT_EQ(d.seen()[0].text, QStringLiteral("Анализ данных одной недели (ДА), всего семестра (НЕТ)."));
        EXPECT_EQ(f.ErrorButton->text(), QStringLiteral("Ошибки")) << answer;
        EXPECT_TRUE(f.ErrorButton->font().bold()) << answer;
    }
}

TEST_F(WeeklyCopy, NoErrorsRestoresTheButton)
{
    // The schedule is emptied before the load, so the check has no lessons to compare and must end
    // in the message.
    sql(QStringLiteral("delete from qdm_schedule"));
    TxpqdmSchedulingForm &f = loaded();
    ModalDriver d;
    d.passBusyWindows();
    d.press(QStringLiteral("Да"));
    d.press(QStringLiteral("Ок"));
    f.ErrorButtonClick();
    settle(d);
    const auto seen = boxes(d);
    // The question about the scope is the first box and the result the second. No errors form
    // opens in between.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[1].text, QStringLiteral("Ошибок не обнаружено."));
    EXPECT_EQ(f.ErrorButton->text(), QStringLiteral("Проверить ошибки"));
    EXPECT_FALSE(f.ErrorButton->font().bold());
    EXPECT_TRUE(f.ErrorButton->styleSheet().isEmpty());
}

TEST_F(WeeklyCopy, CurriculumHoursOfTheFocusedGroupAndWeek)
{
    TxpqdmSchedulingForm &f = loaded();
    QStringList asked;
    SetScheduleCurriculumHours([&asked](QWidget *, qint32 Group, const QDate &Date, const QDate &Start, const QDate &End) {
        asked << QStringLiteral("%1|%2|%3|%4").arg(Group).arg(Date.toString(Qt::ISODate), Start.toString(Qt::ISODate),
                                                      End.toString(Qt::ISODate));
    });
    f.Grid->SetFocusedNode(node(3, 9022));
    // The name column belongs to no group, so the button has nothing to ask for and does nothing.
    f.Grid->SetFocusedColumn(f.NameColumn);
    f.CheckButtonClick();
    EXPECT_TRUE(asked.isEmpty()) << "no group cell focused";
    focus(3, 9022, 9052);
    f.CheckButtonClick();
    // The date is that of the focused row: day 3 of the week that starts on 2025-09-01 is
    // 2025-09-03. The last two dates are the week's bounds.
    EXPECT_EQ(asked, QStringList{QStringLiteral("9052|2025-09-03|2025-09-01|2025-09-07")});
}

TEST_F(WeeklyCopy, TheTeachersTimetableNeedsAVariantAndAFaculty)
{
    QString opened;
    SetScheduleTeachersForm([&opened](QWidget *, const QString &Mode, qint32 Variant, qint32 Faculty) {
        opened = QStringLiteral("%1|%2|%3").arg(Mode).arg(Variant).arg(Faculty);
    });
    TxpqdmSchedulingForm &f = loaded();
    f.TeacherButtonClick();
    EXPECT_EQ(opened, QStringLiteral("Main|9061|9031"));
    // Cleared so that the checks below can tell that a refused click did not reach the hook.
    opened.clear();
    struct Case
    {
        TcxComboBox *emptied;
        QString warning;
    } cases[] = {
        {f.cxCbxFacult, QStringLiteral("Укажите факультет.")},
        {f.cxcbxScheduleVariants, QStringLiteral("Укажите вариант расписания.")},
    };
    // The faculty is not put back after the first round, so in the second both boxes have been
    // emptied and just the variant's warning may appear.
    for (const Case &c : cases) {
        c.emptied->setCurrentIndex(-1);
        ModalDriver d;
        d.press(QStringLiteral("Ок"));
        f.TeacherButtonClick();
        settle(d);
        ASSERT_EQ(boxes(d).size(), 1);
        EXPECT_EQ(boxes(d)[0].text, c.warning);
        EXPECT_TRUE(opened.isEmpty());
    }
}

// The module's registration puts the real teachers' timetable behind the button.
TEST_F(WeeklyCopy, TheInstalledTeachersTimetableOpensModallyOnTheChosenVariant)
{
    // Puts the real forms behind the hooks that other tests fill with recorders. TearDown takes
    // the teachers' form out again.
    InstallScheduleSetupForms();
    TxpqdmSchedulingForm &f = loaded();
    QString opened;
    ModalDriver d;
    d.passBusyWindows();
    d.then([&](QWidget *w) {
        auto *t = qobject_cast<TxpqdmSchedulingTeachersForm *>(w);
        ASSERT_NE(t, nullptr) << w->metaObject()->className();
        // The last field is 1 when the editor is the parent of the opened form, which ties its
        // lifetime to the editor.
        opened = QStringLiteral("%1|%2|%3|%4").arg(t->Mode).arg(t->VariantId).arg(t->FacultyId).arg(t->parent() == &f);
        // Ends the modal loop. TeacherButtonClick returns only after this, so the test would hang
        // here without it.
        t->SetModalResult(mrCancel);
    });
    f.TeacherButtonClick();
    settle(d);
    EXPECT_EQ(opened, QStringLiteral("Main|9061|9031|1"));
    EXPECT_TRUE(f.findChildren<TxpqdmSchedulingTeachersForm *>().isEmpty()) << "freed after closing";
}

TEST_F(WeeklyCopy, PrintRunsTheTimetableReport)
{
    // The recorder is a local object whose address is handed to the report bridge. TearDown resets
    // the bridge before another test can print.
    TReportShowRecorder reports;
    setReportShower(&reports);
    TxpqdmSchedulingForm &f = loaded();
    // The button is hidden, but its handler still has to work when called.
    EXPECT_FALSE(f.PrintButton->isVisible());
    f.PrintButtonClick();
    ASSERT_EQ(reports.Calls.size(), 1);
    EXPECT_EQ(reports.Calls[0].Name, QStringLiteral("Расписание (New)"));
    EXPECT_TRUE(reports.Calls[0].TextParams.isEmpty());
}

TEST_F(WeeklyCopy, TheDisciplineCheckReplacesWhatTheUserConfirmed)
{
    // Index 0 in the picker keeps the lesson's own discipline, so А-13 ends up with 9081, which
    // its curriculum lacks. That is the state the check is meant to find.
    TxpqdmSchedulingForm &f = loaded();
    // А-13 has Тактика (not in its curriculum) on Monday, with a topic whose
    // index Тактика связи has too.
    copyFrom(1, 9021, 9051);
    {
        ModalDriver d;
        d.then(pick(0, nullptr));
        ASSERT_TRUE(pasteTo(1, 9024, 9053));
        settle(d);
    }
    // Disabled by hand because the paste has enabled it. Only then does the check after the
    // replacement show that the replacement itself marks the form as changed.
    f.OkButton->setEnabled(false);
    InstallScheduleSetupForms();
    QStringList shownDialogs;
    {
        // Skipped: no update, no message.
        ModalDriver d;
        d.then(answerReplacement(&shownDialogs, QStringLiteral("Пропустить")));
        focus(1, 9021, 9053);
        f.FixRUPClick();
        settle(d);
        EXPECT_EQ(d.seen().size(), 1);
    }
    // Course 9081 was found for demand 9332, the one of А-13's speciality 9302.
    EXPECT_EQ(shownDialogs, QStringList{QStringLiteral("9081|9332|А-13")});
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from tmp_rup")), 0);
    EXPECT_EQ(rowsAt(1, 9024, 9053), QStringLiteral("9081|9091|2|0|9053|0"));
    {
        ModalDriver d;
        d.then(answerReplacement(&shownDialogs, QStringLiteral("Подтвердить и продолжить"), QStringLiteral("Тактика связи Б1.4")));
        f.FixRUPClick();
        settle(d);
        EXPECT_EQ(d.seen().size(), 1);
    }
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from tmp_rup")), 2);
    // Only the discipline changes, from 9081 to 9084. Room, hours, part and group stay as they
    // were.
    EXPECT_EQ(rowsAt(1, 9024, 9053), QStringLiteral("9084|9091|2|0|9053|0"));
    // The details follow the new discipline. The topic moves from 9401 to 9402, since both have
    // the index 1.1. Of the cathedras of course 9084, 17 and 12 are main ones and the smaller, 12,
    // is taken; 5 is smaller still but is not a main one.
    EXPECT_EQ(textOf(QStringLiteral("select concat_ws('|', coursename, f_organizations, lesson_topic, idcathedra, "
                                    "coalesce(course_tema_detail_id::text, 'null')) from %1 where day_of_week = 1 and period = 9024 and gid = 9053 and %2")
                         .arg(work(), f.CurrentRowsCondition())),
              QStringLiteral("ТС|9402|1.1|12|null"));
    EXPECT_EQ(shown(1, 9024, 9053), QStringLiteral("ТС"));
    EXPECT_TRUE(f.OkButton->isEnabled());
    // Nothing outside the curricula now: the message.
    ModalDriver d;
    d.press(QStringLiteral("Ок"));
    f.FixRUPClick();
    settle(d);
    ASSERT_EQ(boxes(d).size(), 1);
    EXPECT_EQ(boxes(d)[0].text, QStringLiteral("Дисциплины расписания соответствуют учебному плану"));
}

// Group 74589 agrees with А-13 (9053) in its low 16 bits: the check reads the
// whole key of the column.
TEST_F(WeeklyCopy, TheDisciplineCheckReadsTheWholeGroupKey)
{
    // 74589 is 65536 + 9053, so a key cut to 16 bits would come out as А-13's. The lesson is given
    // to the new group alone.
    sql(QStringLiteral("INSERT INTO groupname (gid, name, year, idfaculty, owner_gid, cid, f_militaryprofession, syid) VALUES"
                       " (74589, 'В-13', 1, 9031, 0, -1, 9302, 9321);"
                       "INSERT INTO group_history (gid, school_year, name, year) VALUES (74589, 9001, 'В-13', 1);"
                       "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, hours, xp_part, pair_type_id)"
                       " VALUES (9210, 9061, 1, 9022, 74589, 9081, 2, 0, 9111)"));
    TxpqdmSchedulingForm &f = loaded();
    InstallScheduleSetupForms();
    QStringList shownDialogs;
    ModalDriver d;
    d.then(answerReplacement(&shownDialogs, QStringLiteral("Пропустить")));
    focus(1, 9022, 74589);
    f.FixRUPClick();
    settle(d);
    EXPECT_EQ(d.seen().size(), 1);
    // Both groups share demand 9332, so the first two fields would be equal for either. The name
    // В-13 is what proves that the right group was checked.
    EXPECT_EQ(shownDialogs, QStringList{QStringLiteral("9081|9332|В-13")});
}

TEST_F(WeeklyCopy, AReplacementOnlyAmongRequirementsChangesNoRow)
{
    TxpqdmSchedulingForm &f = loaded();
    // The lesson is handed to А-13 in the work table only; the stored schedule keeps it with А-12.
    onEditor(QStringLiteral("update %1 set gid = 9053, gid1 = 9053 where sheid = 9202").arg(work()));
    // История is in А-13's curriculum; put Огневая подготовка's demand aside
    // and ask for Тактика, listed for it only as a requirement.
    onEditor(QStringLiteral("update %1 set sh_cid = 9084 where sheid = 9202").arg(work()));
    // With 9084 gone from the demand's disciplines, the lesson's discipline is outside the
    // curriculum and the check has to open its dialog.
    sql(QStringLiteral("delete from q_demand_disciplines where q_demand_id = 9332 and cid = 9084"));
    InstallScheduleSetupForms();
    ModalDriver d;
    // Тактика (9081) is tied to demand 9332 only through q_demand_req. The dialog offers it all
    // the same, so it can be chosen and confirmed.
    d.then(answerReplacement(nullptr, QStringLiteral("Подтвердить и продолжить"), QStringLiteral("Тактика Б1.1")));
    focus(1, 9023, 9053);
    f.FixRUPClick();
    settle(d);
    // The confirmed choice changes nothing: the current row still has 9084. The count below shows
    // that no message follows the dialog either.
    EXPECT_EQ(intOf(QStringLiteral("select sh_cid from %1 where sheid = 9202 and %2").arg(work(), f.CurrentRowsCondition())), 9084);
    EXPECT_EQ(d.seen().size(), 1);
}

} // namespace
