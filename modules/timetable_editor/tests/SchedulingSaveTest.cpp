// The weekly editor's save against the real data service: what reaches the
// timetable in one transaction, the exam sheets that go with deleted lessons,
// a failing statement, the week check, the copy into another variant, the
// close question, and the selection questions with the variant lock.

#include "WeeklyEditorSuite.h"

#include "AdvGlowButton.h"
#include "Exception.h"
#include "FakeAccess.h"
#include "Field.h"
#include "ModalDriver.h"
#include "TypeText.h"
#include "WindowDriver.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "ModuleContract.h"
#include "xpqdmSchedulingFormUnit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QAction>
#include <QTest>
#include <QCheckBox>
#include <QCloseEvent>
#include <QMap>
#include <QMenu>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <QCoreApplication>
#include <QScopeGuard>
#include <QTest>

#include <memory>

// Opens the weekly timetable editor on a seeded PostgreSQL database and checks the form's state
// together with the rows it leaves behind. A test loads the form, changes rows of its work table
// or drives its commands, then saves, copies, closes or changes the selection, and reads the
// result back. The editor works on the dm() session, while db() is a second session that sees only
// what was committed. Dialogs are scripted on a driver before the call that opens them, because
// that call waits for them. The fixtures build on one another, so a derived one seeds its data and
// sets its hooks after its base, and drops its hooks before the base is torn down.
void registerTimetableEditorModule(xp::TModuleRegistry &Registry);

namespace {

using xp::testing::ModalDriver;

// Two school years, one term, three periods, one faculty (and a second
// one), two groups of the first course; variant 9061 with its week, 9062
// free, 9063 for the refusals of a copy. The lessons of 9061: a plain one
// with an exam sheet and a retake sheet, two replacements with topic rows,
// a 6-hour lesson, a cancelled one with a negative discipline key, and a
// second-hour lesson whose exam sheet has a commission.
const char *const SaveFixture =
    "INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (9001, '2025-2026', '2025-09-01', '2026-07-31'),"
    " (9002, '2026-2027', '2026-09-01', '2027-07-31');"
    "INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES (9011, 'Осенний', 9001, '01.09.2025', '31.01.2026');"
    "INSERT INTO periods (lid, name, s_year_id, starttime, stoptime, status) VALUES (9021, '1 пара', 9001, 540, 630, 1),"
    " (9022, '2 пара', 9001, 640, 730, 1), (9023, '3 пара', 9001, 780, 870, 1);"
    "INSERT INTO faculty (idfaculty, faculty, state) VALUES (9031, 'Факультет управления', 'Действующий'),"
    " (9033, 'Факультет связи', 'Действующий');"
    "INSERT INTO educationyears (eyid, name, number) VALUES (9041, '1 курс', 1), (9042, '2 курс', 2);"
    "INSERT INTO groupname (gid, name, year, idfaculty, owner_gid) VALUES (9051, 'А-11', 1, 9031, 0), (9052, 'А-12', 1, 9031, 0);"
    "INSERT INTO group_history (gid, school_year, name, year) VALUES (9051, 9001, 'А-11', 1), (9052, 9001, 'А-12', 1);"
    "INSERT INTO qdm_schedule_variants (sh_var_id, sh_var_name, s_year_id) VALUES (9061, 'Основное расписание', 9001),"
    " (9062, 'Запасной', 9001), (9063, 'Летний', 9001);"
    "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES"
    " (9071, '1 неделя', '2025-09-01', '2025-09-07', 9061);"
    "INSERT INTO term_weeks (week_id, trmid, sh_var_id) VALUES (9071, 9011, 9061);"
    "INSERT INTO courses (cid, title, alias) VALUES (9081, 'Тактика', 'ТАК'), (9082, 'История России', 'ИР');"
    "INSERT INTO rooms (rid, name, short_name) VALUES (9091, 'Лекционная', '301'), (9092, 'Класс', '112');"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9101, 'Кузнецов', 'Олег', 'Сергеевич'),"
    " (9102, 'Ершова', 'Галина', 'Павловна'), (9103, 'Морозов', 'Виктор', 'Николаевич');"
    "INSERT INTO eventtools (typeid, alias, typename) VALUES (9111, 'ПЗ', 'Практическое занятие');"
    "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, xp_part,"
    " pair_type_id, st_state_id, title) VALUES"
    " (9201, 9061, 1, 9021, 9051, 9081, ARRAY[9101], ARRAY[9091], 2, 0, 9111, NULL, 'Тема 1'),"
    " (9202, 9061, 2, 9021, 9051, 9082, ARRAY[9102], ARRAY[9092], 2, 0, 9111, 1, NULL),"
    " (9203, 9061, 2, 9022, 9052, 9082, ARRAY[9102], ARRAY[9092], 2, 0, 9111, 1, NULL),"
    " (9204, 9061, 3, 9021, 9051, 9081, ARRAY[9101], ARRAY[9091], 6, 0, 9111, NULL, NULL),"
    " (9205, 9061, 4, 9021, 9051, -9081, ARRAY[9101], ARRAY[9091], 2, 0, 9111, 2, NULL),"
    " (9206, 9061, 5, 9021, 9052, 9081, ARRAY[9101], ARRAY[9091], 2, 2, 9111, NULL, NULL);"
    "INSERT INTO qdm_schedule_modules (sheid, week_id, module_id) VALUES (9202, 9071, 1), (9203, 9071, 1);"
    "INSERT INTO journalcertification (jcid, f_qdm_schedule, root_jcid) VALUES (9301, 9201, NULL), (9302, NULL, 9301),"
    " (9303, 9206, NULL);"
    "INSERT INTO term_grades (jcid, mid, grade) VALUES (9301, 9103, '5'), (9302, 9103, '4');"
    "INSERT INTO journalcertification_history (jcid, note) VALUES (9301, 'создана');"
    "INSERT INTO jc_retake_students (jcid, mid) VALUES (9302, 9103);"
    "INSERT INTO journalcertificationmembers (jcid, mid, \"teacherType\") VALUES (9301, 9101, NULL),"
    " (9303, 9102, NULL), (9303, 9103, 'председатель'), (9303, 9101, 'член комиссии');";

// Common ground of the tests below: the seeded rows, the form in m_form, and helpers that find and
// change rows of the work table. The week check, the variant picker, the list of removed sheet
// lessons and the lesson-pair switch live outside the form, so they outlast it and must be put
// back between tests.
class WeeklySave : public WeeklyEditorSuite
{
protected:
    void SetUp() override
    {
        SetUpWith(SaveFixture);
        // With no hook for the picker the form opens its own variant dialog, which
        // TheVariantPickerGivesTheVariantAndTheCopyOptions relies on. A test that wants a scripted
        // answer sets its hook after this point.
        SetScheduleWeekCheck({});
        SetScheduleVariantPicker({});
    }
    void TearDown() override
    {
        // The form goes first, while the hooks and the database are still there for whatever it
        // does on its way out. The hooks follow because several of them capture locals of the test
        // body by reference, and those locals are already gone when this runs.
        m_form.reset();
        SetScheduleWeekCheck({});
        SetScheduleVariantPicker({});
        RemovedSheetLessons().clear();
        xpApp().IsLessonPair = true;
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }

    // The mode decides which timetable is edited: "Main" works on qdm_schedule, "DO" on
    // qdm_do_schedule. The form belongs to m_form, so the reference ends with m_form.reset(); the
    // tests that load in a loop reset it at the end of each round.
    TxpqdmSchedulingForm &loaded(const QString &mode = QStringLiteral("Main")) { return loadedOn(0, mode); }
    // A lesson has one sheid, its timetable key, but a new tid for each version of its work row.
    // The filter actualstate = 1 picks the current version, so the result must be asked for again
    // after an edit or an undo.
    int tidOf(int sheid) { return intOf(QStringLiteral("select tid from %1 where sheid = %2 and actualstate = 1").arg(work()).arg(sheid)); }
    int slotTid(int day, int period, int gid)
    {
        // Rows with sheid 0 have no timetable key yet. That covers a free slot and also a lesson
        // just put into it: after an edit of slot (1, 9022, 9051) the same call finds the lesson's
        // row, until a save gives it a key. Take the tid before the edit if the slot itself is
        // needed later.
        return intOf(QStringLiteral("select tid from %1 where sheid = 0 and actualstate = 1 and owner_gid = %2 "
                                    "and day_of_week = %3 and period = %4")
                         .arg(work())
                         .arg(gid)
                         .arg(day)
                         .arg(period));
    }
    // One edit as the commands make it: a new row version changed, one step.
    int edit(int tid, const QString &set)
    {
        // The change goes to a fresh copy of the row, and the row under the old tid stays as it
        // was. That old row is what UndoEdit brings back; an update of the old tid itself would
        // leave the undo step nothing to return to.
        const int fresh = m_form->NewRowVersion(tid);
        dm().ExecuteSQL(QStringLiteral("update %1 set %2 where tid = %3").arg(work(), set).arg(fresh));
        m_form->RecordUndoStep(fresh, tid, 0);
        // The SQL above goes past the form, so the button is enabled by hand. The tests treat an
        // enabled OkButton as the sign of unsaved changes, and the close and selection questions
        // are expected in that state.
        m_form->OkButton->setEnabled(true);
        return fresh;
    }
    // The whole timetable of a variant as one text, to compare before and after.
    QString snapshot(int variant)
    {
        // The whole row goes into the text, sheid included, so a row deleted and inserted again
        // under another key shows as a difference. Ordering by sheid keeps the text independent of
        // the scan order, and a variant without lessons gives an empty string instead of null.
        return db().scalar(QStringLiteral("select coalesce(string_agg(row(s.*)::text, '|' order by sheid), '') from qdm_schedule s "
                                          "where sh_var_id = %1")
                               .arg(variant));
    }
    // The qualified call is needed because the parameter hides the inherited function of the same
    // name. The tests call their driver boxes as well, so they would meet the same clash without
    // this wrapper. Busy windows are not in the result, which is why a silent save can be checked
    // with isEmpty().
    static QList<xp::testing::ModalSeen> messages(const ModalDriver &boxes) { return WeeklyEditorSuite::boxes(boxes); }

};

// One save carries an insert, a deletion, two changed replacements, an undone addition and several
// untouched lessons, so the rules are checked together as they meet in one transaction. A second
// save without edits follows, to show that the first left nothing half marked.
TEST_F(WeeklySave, TheDisplayedVariantGetsTheWorkTable)
{
    TxpqdmSchedulingForm &f = loaded();
    ASSERT_GT(f.LockId, 0);
    // A new lesson without a room and a lesson type, in a free slot.
    edit(slotTid(1, 9022, 9051), QStringLiteral("sh_cid = 9082, coursename = 'ИР', teachermid = ARRAY[9102], roomid = NULL, "
                                                "pair_type_id = NULL, idcathedra = 0, title = NULL, f_organizations = NULL, "
                                                "st_state_id = 0"));
    // The lesson with the exam sheet emptied, the replacements changed.
    edit(tidOf(9201), QStringLiteral("sh_cid = 0, pair_type_id = 0"));
    // Lessons 9202 and 9203 are both replacements with one topic row each. One gets another group
    // and the other gets another room, so the checks below can tell that the group change, and not
    // just any change, costs a lesson its topics.
    edit(tidOf(9202), QStringLiteral("gid1 = 9052"));
    edit(tidOf(9203), QStringLiteral("roomid = ARRAY[9091]"));
    // A lesson added and undone never reaches the timetable.
    edit(slotTid(1, 9023, 9051), QStringLiteral("sh_cid = 9081, pair_type_id = 9111"));
    // UndoEdit takes back the latest step, so this addition has to be the last edit. The three
    // steps before it stay and are saved.
    f.UndoEdit();
    // The list is shared text with comma-separated lesson keys. 9201 is a lesson of this work
    // table and is deleted in this save; 9999 is not one of its lessons, so it must neither cause
    // a deletion nor vanish from the list.
    RemovedSheetLessons() = QStringLiteral("9201,9999");

    // Without the reload the work table stays as the save left it, so the checks below can look at
    // the marks and keys the save wrote back into it.
    f.SaveDisplayedVariant(false);

    EXPECT_FALSE(f.OkButton->isEnabled());
    EXPECT_EQ(f.LockId, 0) << "the lock is released; without Reload nothing takes it again";
    EXPECT_TRUE(f.UndoHistory.empty());
    // A row fresh from an edit carries defaultvalue 0, as in the insert made by the script of
    // AddBesideAFirstHourLessonMakesANewRowWithItsDefaults. After the save no row may hold such a
    // value. A null would slip through this count, since null <> 1 is not true in SQL.
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from %1 where defaultvalue <> 1").arg(work())), 0);
    // Inserted, with the column rules of a new lesson.
    const int added = intOf(QStringLiteral("select sheid from qdm_schedule where sh_var_id = 9061 and day_of_week = 1 and period = 9022"));
    ASSERT_GT(added, 0);
    // The expected text follows the values set above: roomid and pair_type_id stay null,
    // idcathedra 0 and st_state_id 0 become null, a null title becomes an empty one, and a null
    // f_organizations becomes -1. The coalesce calls are needed because concat_ws leaves nulls
    // out, which would shift the fields after them.
    EXPECT_EQ(textOf(QStringLiteral("select concat_ws(';', cid, gid, coalesce(rid::text, 'null'), teacher_mid, "
                                    "coalesce(pair_type_id::text, 'null'), coalesce(idcathedra::text, 'null'), '[' || title || ']', "
                                    "f_organizations, coalesce(st_state_id::text, 'null'), coalesce(extra_periods::text, 'null'), "
                                    "xp_part, hours) from qdm_schedule where sheid = %1")
                         .arg(added)),
              QStringLiteral("9082;9051;null;{9102};null;null;[];-1;null;null;0;2"));
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from qdm_schedule where sh_var_id = 9061 and day_of_week = 1 and period = 9023")), 0);
    // The new work row took its timetable key.
    EXPECT_EQ(intOf(QStringLiteral("select sheid from %1 where sh_cid = 9082 and day_of_week = 1 and period = 9022").arg(work())), added);
    // The emptied lesson and its exam sheets are gone; the other key stays.
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from qdm_schedule where sheid = 9201")), 0);
    // Sheet 9302 has no lesson of its own; it hangs on 9301 through root_jcid as the retake.
    // Deleting lesson 9201 therefore has to reach it by way of 9301, not by the lesson's key.
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from journalcertification where jcid in (9301, 9302)")), 0);
    // The four counts are added up, and as none can be negative a sum of 0 proves that grades,
    // history, retake students and commission members of the two sheets are all gone.
    EXPECT_EQ(intOf(QStringLiteral("select (select count(*) from term_grades where jcid in (9301, 9302)) + (select count(*) from "
                                   "journalcertification_history where jcid = 9301) + (select count(*) from jc_retake_students "
                                   "where jcid = 9302) + (select count(*) from journalcertificationmembers where jcid = 9301)")),
              0);
    // The key that was dealt with is cut out of the list, and the foreign key stays without a
    // leftover comma.
    EXPECT_EQ(RemovedSheetLessons(), QStringLiteral("9999"));
    // Replacements: moved to another group loses its topics, a room change keeps them.
    EXPECT_EQ(intOf(QStringLiteral("select gid from qdm_schedule where sheid = 9202")), 9052);
    // The topic rows belong to the lesson through sheid, and the lesson keeps its key when it
    // moves to group 9052. The rows therefore do not go by themselves; the save has to delete
    // them.
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from qdm_schedule_modules where sheid = 9202")), 0);
    EXPECT_EQ(textOf(QStringLiteral("select rid from qdm_schedule where sheid = 9203")), QStringLiteral("{9091}"));
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from qdm_schedule_modules where sheid = 9203")), 1);
    // Kept lessons are rewritten: a null title becomes empty, a state kept.
    EXPECT_EQ(textOf(QStringLiteral("select '[' || title || ']' from qdm_schedule where sheid = 9204")), QStringLiteral("[]"));
    EXPECT_EQ(intOf(QStringLiteral("select st_state_id from qdm_schedule where sheid = 9205")), 2);
    // The negative key is part of a cancelled lesson's state: -9081 is discipline 9081, cancelled.
    // Rewriting an untouched lesson must keep the sign, unlike a copy made without cancellations,
    // which takes the absolute value.
    EXPECT_EQ(intOf(QStringLiteral("select cid from qdm_schedule where sheid = 9205")), -9081);
    // The 6-hour lesson over three rows, the one-row lesson without extra periods.
    EXPECT_EQ(textOf(QStringLiteral("select extra_periods from qdm_schedule where sheid = 9204")), QStringLiteral("{9021,9022,9023}"));
    // Two hours fill one period, so 6 hours from period 9021 on give 6 / 2 = 3 periods: 9021, 9022
    // and 9023. The save writes the array into the work table as well as into the timetable, and
    // both must agree.
    EXPECT_EQ(textOf(QStringLiteral("select extra_periods from %1 where sheid = 9204").arg(work())), QStringLiteral("{9021,9022,9023}"));
    EXPECT_EQ(textOf(QStringLiteral("select coalesce(extra_periods::text, 'null') from qdm_schedule where sheid = 9206")),
              QStringLiteral("null"));
    // The commission of 9303 follows the lesson's teacher 9101: the untyped
    // non-teacher and the typed teacher go, the teacher comes in untyped.
    EXPECT_EQ(textOf(QStringLiteral("select string_agg(mid || ':' || coalesce(\"teacherType\", ''), ',' order by mid) from "
                                    "journalcertificationmembers where jcid = 9303")),
              QStringLiteral("9101:,9103:председатель"));
    // Part 2 marks the second hour of a pair. It survives the save while the lesson-pair switch is
    // on; the next test turns the switch off and expects 1 for the same lesson.
    EXPECT_EQ(intOf(QStringLiteral("select xp_part from qdm_schedule where sheid = 9206")), 2) << "Is_lesson_pair is on";

    // A save without edits: nothing inserted, the null-type lesson not twice.
    const QString before = snapshot(9061);
    // The lesson added above has a null pair_type_id, and no SQL equality matches a null. If the
    // save took that lesson for a new one, the whole-variant comparison would show a second row
    // for it.
    f.SaveDisplayedVariant(false);
    EXPECT_EQ(snapshot(9061), before);
}

// Two effects in one pass: the lesson-pair switch changes the part that is written even for a
// lesson nobody edited, and a save from the button ends with a fresh load of the grid.
TEST_F(WeeklySave, WithoutLessonPairsTheSecondHourBecomesTheFirstAndReloadRetakesTheLock)
{
    // The switch belongs to the application, not to the form, so it is set before the form is
    // loaded, and TearDown turns it on again for the tests that follow.
    xpApp().IsLessonPair = false;
    TxpqdmSchedulingForm &f = loaded();
    edit(tidOf(9204), QStringLiteral("roomid = ARRAY[9092]"));
    // The button's handler reloads after saving, in contrast to SaveDisplayedVariant(false) above.
    // Hence the lock is held again and the grid has rows, while the save button is off.
    f.OkButtonClick();
    EXPECT_EQ(intOf(QStringLiteral("select xp_part from qdm_schedule where sheid = 9206")), 1);
    EXPECT_EQ(textOf(QStringLiteral("select rid from qdm_schedule where sheid = 9204")), QStringLiteral("{9092}"));
    EXPECT_GT(f.LockId, 0) << "the reload takes the lock again";
    EXPECT_FALSE(f.OkButton->isEnabled());
    EXPECT_GT(f.Grid->GetRowsCount(), 0);
    // Busy windows are children of the form. One left over here would stay on screen after the
    // save, so the search for children must come back empty.
    EXPECT_TRUE(f.findChildren<TxpFindIndicatorForm *>().isEmpty());
}

// A key in the removed-sheets list is a request, not proof that the lesson is gone. The key is
// listed before the undo, and the save must look at the work table: 9201 is current again, so its
// sheet 9301, the retake 9302 and both grades stay, and the key is still taken off the list.
TEST_F(WeeklySave, AnUndoneDeletionKeepsItsExamSheet)
{
    TxpqdmSchedulingForm &f = loaded();
    edit(tidOf(9201), QStringLiteral("sh_cid = 0, pair_type_id = 0"));
    RemovedSheetLessons() = QStringLiteral("9201,9999");
    f.UndoEdit();
    f.SaveDisplayedVariant(false);
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from qdm_schedule where sheid = 9201")), 1);
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from journalcertification where jcid in (9301, 9302)")), 2);
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from term_grades where jcid in (9301, 9302)")), 2);
    EXPECT_EQ(RemovedSheetLessons(), QStringLiteral("9999")) << "the key of this editor's lesson is done with";
}

// The two timetables number their lessons independently, so key 9201 exists in both. The exam
// sheets refer to the main one, and deleting the additional-education lesson 9201 must not reach
// the sheet of its namesake, even though the key is listed for removal.
TEST_F(WeeklySave, AdditionalEducationLeavesTheExamSheetsOfTheMainTimetable)
{
    const QString error = db().errorOf(QStringLiteral(
        "INSERT INTO qdm_do_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, rid) VALUES"
        " (9201, 9061, 1, 9021, 9051, 9081, ARRAY[9091]), (9202, 9061, 2, 9021, 9051, 9082, ARRAY[9092]);"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    bool checked = false;
    // The lambda sets the flag and also returns true, that is, it would report errors if it were
    // called. In this mode the save is expected not to call it.
    SetScheduleWeekCheck([&](QWidget *, qint32) { return checked = true; });
    TxpqdmSchedulingForm &f = loaded(QStringLiteral("DO"));
    edit(tidOf(9201), QStringLiteral("sh_cid = 0, pair_type_id = 0"));
    edit(slotTid(1, 9022, 9051), QStringLiteral("sh_cid = 9082, coursename = 'ИР'"));
    RemovedSheetLessons() = QStringLiteral("9201");
    f.SaveDisplayedVariant(false);
    EXPECT_FALSE(checked) << "no week check in this mode";
    EXPECT_FALSE(f.OkButton->isEnabled());
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from qdm_do_schedule where sheid = 9201")), 0);
    // The edit gives no title, and the saved row carries the short name 'ИР' from coursename. A
    // title left null would make the whole concatenated text null, so the comparison also proves
    // that title and topic are filled.
    EXPECT_EQ(textOf(QStringLiteral("select title || ';' || f_organizations || ';' || cid from qdm_do_schedule "
                                    "where day_of_week = 1 and period = 9022")),
              QStringLiteral("ИР;-1;9082"));
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from journalcertification where jcid in (9301, 9302)")), 2)
        << "the main lesson 9201 keeps its sheet";
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from qdm_schedule where sheid = 9201")), 1);
}

// A statement of either script fails, refused or with the connection lost
// under it: everything is as before, and the second box names which.
TEST_F(WeeklySave, AFailingStatementLeavesTheTimetableAsItWas)
{
    struct Case
    {
        const char *when;
        const char *body; // of the trigger
        const char *cause; // in the first box
        const char *named; // the second box
    };
    // The INSERT trigger stops the added lesson, the UPDATE trigger stops the rewriting of the
    // lessons that are kept, so both kinds of statement get to fail. The last row expects just the
    // beginning of the first message, since a lost connection may be reported under another
    // exception name than a refused command.
    const Case cases[] = {
        {"INSERT", "RAISE EXCEPTION 'отказ проверки';", "Ошибка (CommandException): ",
         "Сервер отказал в сохранении. Сохранение не произведено."},
        {"UPDATE", "RAISE EXCEPTION 'отказ проверки';", "Ошибка (CommandException): ",
         "Сервер отказал в сохранении. Сохранение не произведено."},
        // The save's session ends in the middle of its statement (the sleep
        // is where the ending signal is taken, at once).
        {"UPDATE", "PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5);", "Ошибка (",
         "Нет связи с сервером. Сохранение не произведено."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.named);
        SCOPED_TRACE(c.when);
        // The trigger of the round before is still there, and CREATE TRIGGER fails on a name
        // already taken. In the first round there is nothing to drop, which IF EXISTS allows.
        db().errorOf(QStringLiteral("DROP TRIGGER IF EXISTS test_fail ON qdm_schedule"));
        // The trigger is made on the db() session and committed, so the editor's session meets it.
        // In the text %1 is the event and %2 the body; arg() goes by the number, not by the place
        // in the string.
        const QString error = db().errorOf(
            QStringLiteral("CREATE OR REPLACE FUNCTION test_fail() RETURNS trigger LANGUAGE plpgsql AS "
                           "$$ BEGIN %2 RETURN NEW; END $$;"
                           "CREATE TRIGGER test_fail BEFORE %1 ON qdm_schedule FOR EACH ROW EXECUTE FUNCTION test_fail();")
                .arg(QLatin1String(c.when), QString::fromUtf8(c.body)));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const QString before = snapshot(9061);
        TxpqdmSchedulingForm &f = loaded();
        // The edits give the save a row to delete and a row to insert, and the untouched lessons
        // are rewritten with them. Work done before the failing statement thus exists, and the
        // comparison below shows that it was rolled back too.
        edit(tidOf(9201), QStringLiteral("sh_cid = 0, pair_type_id = 0"));
        edit(slotTid(1, 9022, 9051), QStringLiteral("sh_cid = 9082, pair_type_id = 9111"));
        RemovedSheetLessons() = QStringLiteral("9201");
        {
            // The steps are laid down before the save, because SaveDisplayedVariant does not
            // return until both boxes are closed. The order of the steps is the order in which the
            // boxes are expected.
            ModalDriver boxes;
            boxes.passBusyWindows();
            boxes.closeWindow(); // "Ошибка (...)"
            boxes.closeWindow(); // "Сервер отказал ..."
            // The reload is asked for here. After a failure it replaces the edited work table with
            // the state of the timetable, which is what the checks on OkButton, UndoHistory and
            // the vanished lesson look at.
            f.SaveDisplayedVariant(true);
            settle(boxes);
            const auto shown = messages(boxes);
            ASSERT_EQ(shown.size(), 2);
            EXPECT_TRUE(shown[0].text.contains(QString::fromUtf8(c.cause))) << shown[0].text.toStdString();
            // The raised text can be looked for only where the trigger raised it. When the session
            // was ended, the first box has words of its own and just its beginning is checked.
            if (QByteArray(c.body).startsWith("RAISE"))
                EXPECT_TRUE(shown[0].text.contains(QStringLiteral("отказ проверки")));
            EXPECT_EQ(shown[1].text, QString::fromUtf8(c.named));
        }
        // The comparison runs on db(), whose session is not the one that was ended in the last
        // round, so it can be read whatever state the editor's connection is in.
        EXPECT_EQ(snapshot(9061), before);
        EXPECT_EQ(intOf(QStringLiteral("select count(*) from journalcertification where jcid = 9301")), 1);
        // The sheets of 9201 were not deleted, so its key must stay listed; a later successful
        // save would otherwise leave them behind.
        EXPECT_EQ(RemovedSheetLessons(), QStringLiteral("9201")) << "nothing was saved";
        // The full reload threw the edits away and the connection is out of the transaction.
        EXPECT_FALSE(f.OkButton->isEnabled());
        EXPECT_TRUE(f.UndoHistory.empty());
        EXPECT_EQ(intOf(QStringLiteral("select count(*) from %1 where sh_cid = 9082 and day_of_week = 1 and period = 9022").arg(work())), 0);
        EXPECT_GT(f.LockId, 0);
        EXPECT_TRUE(f.findChildren<TxpFindIndicatorForm *>().isEmpty());
        // An uncommitted change is invisible to other sessions, so reading the new name through
        // db() proves that dm() commits again. In the round with the ended session it also proves
        // that dm() has a working connection once more.
        dm().ExecuteSQL(QStringLiteral("update qdm_schedule_variants set sh_var_name = 'после сбоя' where sh_var_id = 9062"));
        EXPECT_EQ(db().scalar(QStringLiteral("select sh_var_name from qdm_schedule_variants where sh_var_id = 9062")),
                  QStringLiteral("после сбоя"))
            << "another session sees the next statement: no transaction left open";
        // The form is dropped before the next round changes the trigger and loads again, so that
        // round starts from the timetable and an empty undo history.
        m_form.reset();
    }
}

// The failed save is taken back before its error box: while the box stands
// the session waits in no failed transaction, and no box tells of a refused
// transaction. The lesson is deleted by the grid's command, the save is
// "Сохранить".
TEST_F(WeeklySave, TheFailedSaveIsTakenBackBeforeItsErrorBox)
{
    // The process number of the editor's session is asked for through dm() itself. The other
    // session uses it later to look that session up in pg_stat_activity.
    QVariant backend;
    dm().GetValueFromSQL(backend, QStringLiteral("select pg_backend_pid()"));
    const QString before = snapshot(9061);
    TxpqdmSchedulingForm &f = loaded();
    // Lesson 9204 stands here, the 6-hour one without an exam sheet. No box is scripted for its
    // deletion, which is expected to go through without a question.
    focus(3, 9021, 9051);
    f.N3->trigger();
    ASSERT_EQ(shown(3, 9021, 9051), QString());
    ASSERT_TRUE(f.OkButton->isEnabled());
    // The trigger is set after the deletion command, so the refusal is met by the save. It covers
    // insert, update and delete, so the save fails whichever of them it sends first.
    xp::testing::RefusingTrigger refuse(db(), QStringLiteral("qdm_schedule"), QStringLiteral("INSERT OR UPDATE OR DELETE"),
                                        QStringLiteral("отказ проверки"));
    QString state;
    {
        ModalDriver boxes;
        boxes.passBusyWindows();
        // The callback runs while the error box is on screen, the one moment this test is about. A
        // session stuck in a failed transaction would be listed as "idle in transaction
        // (aborted)", and after the rollback it is plain "idle". The step has to close the box
        // itself, or the save would go on waiting.
        boxes.then([&](QWidget *box) {
            state = db().scalar(QStringLiteral("select state from pg_stat_activity where pid = ") + backend.toString());
            xp::testing::dismissModal(box);
        });
        boxes.closeWindow(); // "Сервер отказал ..."
        QTest::mouseClick(f.OkButton, Qt::LeftButton);
        settle(boxes);
        const auto shown = messages(boxes);
        ASSERT_EQ(shown.size(), 2);
        EXPECT_TRUE(shown[0].text.contains(QStringLiteral("отказ проверки"))) << shown[0].text.toStdString();
        for (const auto &m : shown)
            EXPECT_FALSE(m.text.contains(QStringLiteral("Транзакция прервана"))) << m.text.toStdString();
    }
    EXPECT_EQ(state, QStringLiteral("idle"));
    EXPECT_EQ(snapshot(9061), before);
    m_form.reset();
}

// The check's answer decides how the error button looks but not whether the save is made. The test
// goes through errors found, the reset by a load, no errors found, and finally a save refused for
// want of a variant.
TEST_F(WeeklySave, TheWeekCheckSetsTheErrorButtonAndTheSaveGoesOn)
{
    qint32 checkedVariant = 0;
    bool errors = true;
    // The hook reads errors by reference, so the answer can be switched further down without
    // setting a new hook.
    SetScheduleWeekCheck([&](QWidget *, qint32 v) {
        checkedVariant = v;
        return errors;
    });
    TxpqdmSchedulingForm &f = loaded();
    edit(tidOf(9204), QStringLiteral("roomid = ARRAY[9092]"));
    // This save also reloads the grid, and the mark on the button must outlive that reload.
    // Without this the user would not get to see the result of the check.
    f.OkButtonClick();
    EXPECT_EQ(checkedVariant, 9061);
    EXPECT_EQ(f.ErrorButton->text(), QStringLiteral("Ошибки"));
    EXPECT_TRUE(f.ErrorButton->font().bold());
    EXPECT_TRUE(f.ErrorButton->styleSheet().contains(QStringLiteral("#ff0000"))) << f.ErrorButton->styleSheet().toStdString();
    EXPECT_EQ(textOf(QStringLiteral("select rid from qdm_schedule where sheid = 9204")), QStringLiteral("{9092}"));
    // The next load after that one resets the look.
    f.LoadWeekGrid(true, QStringLiteral("0"));
    EXPECT_EQ(f.ErrorButton->text(), QStringLiteral("Проверить ошибки"));
    errors = false;
    // The load above has already put the normal caption back, so the error caption is set by hand.
    // The save then runs without a reload, and the reset can come only from the check's answer.
    f.ErrorButton->setText(QStringLiteral("Ошибки"));
    f.SaveDisplayedVariant(false);
    EXPECT_EQ(f.ErrorButton->text(), QStringLiteral("Проверить ошибки"));
    EXPECT_FALSE(f.ErrorButton->font().bold());
    EXPECT_TRUE(f.ErrorButton->styleSheet().isEmpty());

    // No variant selected: the check's warning, nothing saved.
    f.LoadWeekGrid(true, QStringLiteral("0"));
    // The timetable holds room 9092 at this point and the edit asks for 9091. A save that wrongly
    // went through would show as 9091 below.
    edit(tidOf(9204), QStringLiteral("roomid = ARRAY[9091]"));
    {
        // The combo's events are locked while its selection is cleared, so that the change does
        // not set off the form's own reaction to a new variant. The guard is made before the lock
        // and unlocks at the end of the block, ahead of the save.
        const auto unlock = qScopeGuard([&] { f.cxcbxScheduleVariants->SetEventsLocked(false, false); });
        f.cxcbxScheduleVariants->SetEventsLocked(true, false);
        f.cxcbxScheduleVariants->setCurrentIndex(-1);
    }
    ModalDriver boxes;
    boxes.closeWindow();
    f.SaveDisplayedVariant(true);
    ASSERT_EQ(messages(boxes).size(), 1);
    EXPECT_EQ(messages(boxes)[0].text, QStringLiteral("Выберите вариант расписания."));
    EXPECT_EQ(textOf(QStringLiteral("select rid from qdm_schedule where sheid = 9204")), QStringLiteral("{9092}"));
    // The refused save leaves the unsaved state in place, so the user can choose a variant and
    // save again.
    EXPECT_TRUE(f.OkButton->isEnabled());
}

// A copy replaces the target's lessons, so a target that already carries topics, homework, weeks
// or grades is refused with its contents untouched. The last part shows the earlier refusal, when
// the selection has moved away from what the grid shows.
TEST_F(WeeklySave, SaveAsRefusesAStaleSelectionAndABusyTarget)
{
    TxpqdmSchedulingForm &f = loaded();
    bool asked = false;
    SaveTarget answer{9063, false, false};
    // The hook takes the place of the variant dialog. It also checks what the form hands over, the
    // selected school year and the mode, and notes that it was asked at all.
    SetScheduleVariantPicker([&](qint32 year, const QString &mode) {
        asked = true;
        EXPECT_EQ(year, 9001);
        EXPECT_EQ(mode, QStringLiteral("Main"));
        return answer;
    });
    // A lesson of the target, for the joined checks.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid) "
                                            "VALUES (9250, 9063, 1, 9021, 9051, 9081)"))
                    .isEmpty());
    // The rows run against the order of the form's checks. In the last round the target has
    // topics, homework, a week and grades, and the grades speak, so they are checked first; the
    // topics come last. In another order of rows an earlier warning would hide the one expected.
    const struct
    {
        const char *data;
        const char *warning;
    } cases[] = {
        {"INSERT INTO qdm_schedule_modules (sheid, week_id, module_id) VALUES (9250, 9071, 1)",
         "По выбраннму расписанию есть тематическое планирование. Сохранение невозможно."},
        {"INSERT INTO qdm_homework (sheid, task) VALUES (9250, 'Прочитать главу 2')",
         "По выбраннму расписанию есть домашние задания. Сохранение невозможно."},
        {"INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES"
         " (9072, '2 неделя', '2025-09-08', '2025-09-14', 9063)",
         "У выбранного расписания есть привязка к неделям. Сохранение невозможно."},
        {"INSERT INTO qdm_sh_grades (sheid, student_mid, grade, week_id) VALUES (9250, 9103, '5', 9071)",
         "По выбранному расписанию проставлены оценки. Сохранение невозможно."},
    };
    // Each case adds to the last: the first check in order speaks.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.warning);
        ASSERT_TRUE(db().errorOf(QString::fromUtf8(c.data)).isEmpty());
        // The snapshot is taken after the case's own data went in, so the comparison covers what
        // SaveIntoOtherVariant does and nothing else.
        const QString before = snapshot(9063);
        ModalDriver boxes;
        boxes.passBusyWindows();
        boxes.closeWindow();
        f.SaveIntoOtherVariant();
        settle(boxes);
        ASSERT_EQ(messages(boxes).size(), 1);
        EXPECT_EQ(messages(boxes)[0].text, QString::fromUtf8(c.warning));
        EXPECT_EQ(snapshot(9063), before);
    }
    // The target's record lock is given back after a refusal.
    EXPECT_TRUE(dm().AddLock(QStringLiteral("qdm_schedule_variants"), QStringLiteral("sh_var_id"), 9063));
    dm().RemoveLock(QStringLiteral("qdm_schedule_variants"), QStringLiteral("sh_var_id"), 9063);

    // The selection no longer matches the grid: refused before the picker.
    asked = false;
    // Key 0 selects a week other than the loaded 9071. The grid still shows the old selection, and
    // a copy made now would not match what the filters say. The flag was cleared first, as the
    // rounds above had set it.
    SelectComboByKey(f.cbWeek, 0);
    ModalDriver boxes;
    boxes.closeWindow();
    f.SaveIntoOtherVariant();
    ASSERT_EQ(messages(boxes).size(), 1);
    EXPECT_EQ(messages(boxes)[0].text,
              QStringLiteral("Выбранный вариант расписания не соответствует отображаемому. Нажмите кнопку \"Обновить\"."));
    EXPECT_FALSE(asked);
}

// The same target is overwritten four times, once for each combination of the two flags. The
// displayed variant is compared after each round, because the copy reads from it and must not
// change it.
TEST_F(WeeklySave, SaveAsCopiesIntoAFreeVariantByTheCopyFlags)
{
    // The target's own lesson has no topics, homework or grades and the variant has no weeks, so
    // it passes the checks that the test above sees refuse. It stands on day 6, where the
    // displayed variant has no lesson, so it could not be mistaken for a copied one.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid) "
                                            "VALUES (9250, 9062, 6, 9021, 9051, 9081)"))
                    .isEmpty());
    TxpqdmSchedulingForm &f = loaded();
    SaveTarget answer;
    SetScheduleVariantPicker([&](qint32, const QString &) { return answer; });
    const QString displayed = snapshot(9061);
    // The replacement 9202 has state 1 and the cancellation 9205 state 2 with key -9081. A flag
    // that is set keeps the state; otherwise it becomes null. For {true, false} that gives
    // "1,null", and the cancelled lesson turns into an ordinary one with abs(-9081) = 9081.
    const struct
    {
        bool replacements, cancellations;
        const char *states; // of the replacement 9202 and the cancellation 9205
        int cancelledCid;
    } cases[] = {
        {true, true, "1,2", -9081},
        {false, true, "null,2", -9081},
        {true, false, "1,null", 9081},
        {false, false, "null,null", 9081},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.states);
        answer = SaveTarget{9062, c.replacements, c.cancellations};
        ModalDriver boxes;
        boxes.passBusyWindows();
        f.SaveIntoOtherVariant();
        settle(boxes);
        EXPECT_TRUE(messages(boxes).isEmpty());
        EXPECT_EQ(intOf(QStringLiteral("select count(*) from qdm_schedule where sheid = 9250")), 0) << "the target is emptied first";
        // The displayed variant has six lessons, 9201 to 9206. The count stays 6 in the later
        // rounds as well, where the target still holds the copy of the round before; an addition
        // on top would give 12.
        EXPECT_EQ(intOf(QStringLiteral("select count(*) from qdm_schedule where sh_var_id = 9062")), 6);
        EXPECT_EQ(textOf(QStringLiteral("select concat_ws(',', coalesce((select st_state_id::text from qdm_schedule where "
                                        "sh_var_id = 9062 and day_of_week = 2 and period = 9021), 'null'), coalesce((select "
                                        "st_state_id::text from qdm_schedule where sh_var_id = 9062 and day_of_week = 4), 'null'))")),
                  QString::fromUtf8(c.states));
        EXPECT_EQ(intOf(QStringLiteral("select cid from qdm_schedule where sh_var_id = 9062 and day_of_week = 4")), c.cancelledCid);
        EXPECT_EQ(snapshot(9061), displayed) << "the displayed variant stays as it is";
    }
    // The main-mode columns of the copy: title from the short name, no topic, the array of extra periods unchanged.
    EXPECT_EQ(textOf(QStringLiteral("select concat_ws(';', title, f_organizations, teacher_mid, xp_part, pair_type_id, "
                                    "coalesce(extra_periods::text, 'null')) from qdm_schedule where sh_var_id = 9062 "
                                    "and day_of_week = 5")),
              QStringLiteral("ТАК;-1;{9101};2;9111;null"));
    EXPECT_TRUE(dm().AddLock(QStringLiteral("qdm_schedule_variants"), QStringLiteral("sh_var_id"), 9062))
        << "the target's record lock is released";
    dm().RemoveLock(QStringLiteral("qdm_schedule_variants"), QStringLiteral("sh_var_id"), 9062);
    // The column list is compared as text because its order has to fit the insert it goes into.
    // With both flags off the key is abs(sh_cid), as the last round found in the data, and NULLIF
    // turns a cathedra of 0 into null.
    EXPECT_EQ(f.BuildCopySelect(SaveTarget{9062, false, false}),
              QStringLiteral("COALESCE(coursename, ''), -1, NULL::integer, NULL::integer, 9062, abs(sh_cid), roomid, gid1, period, "
                             "day_of_week, NULL::integer, extra_periods, teacherMid, part, is_webinar, pair_type_id, "
                             "NULLIF(idcathedra, 0), retake"));
}

// After the copy the busy form is gone and the target free before the
// reload starts.
TEST_F(WeeklySave, SaveAsReleasesTheBusyFormAndTheTargetBeforeTheReload)
{
    TxpqdmSchedulingForm &f = loaded();
    SetScheduleVariantPicker([](qint32, const QString &) { return SaveTarget{9062, false, false}; });
    // The flags start with the failing values. If the second window never came, the callback would
    // not run and the checks below would fail instead of passing unnoticed.
    bool saveFormShown = true, targetFree = false;
    QString reloadTitle;
    ModalDriver boxes;
    boxes.leaveOpen(); // the busy window of the save
    // The first window is left alone, so this step gets the next one, the busy window of the
    // reload. It looks at that moment for another visible window with the save's title and tries
    // the target's lock. It does not close the window, which ends with the reload's own work.
    boxes.then([&](QWidget *w) {
        reloadTitle = w->windowTitle();
        saveFormShown = false;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t != w && t->isVisible() && t->windowTitle() == QStringLiteral("Сохранение..."))
                saveFormShown = true;
        targetFree = dm().AddLock(QStringLiteral("qdm_schedule_variants"), QStringLiteral("sh_var_id"), 9062);
        if (targetFree)
            dm().RemoveLock(QStringLiteral("qdm_schedule_variants"), QStringLiteral("sh_var_id"), 9062);
    });
    f.SaveIntoOtherVariant();
    settle(boxes);
    EXPECT_NE(reloadTitle, QStringLiteral("Сохранение...")) << "the reload's own busy window";
    EXPECT_FALSE(saveFormShown);
    EXPECT_TRUE(targetFree);
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from qdm_schedule where sh_var_id = 9062")), 6);
}

// No picker hook is set here, so the form's own dialog opens and is used as a user would use it:
// tick one option, press the button, keep the preselected variant.
TEST_F(WeeklySave, TheVariantPickerGivesTheVariantAndTheCopyOptions)
{
    TxpqdmSchedulingForm &f = loaded();
    QString title;
    ModalDriver boxes;
    boxes.passBusyWindows();
    boxes.then([&](QWidget *w) {
        title = w->windowTitle();
        // Replacements are ticked and cancellations are left off. The checks below accordingly
        // expect state 1 for the copy of 9202 and null for the copy of 9205.
        if (auto *c = w->findChild<QCheckBox *>(QStringLiteral("cxReplacement")))
            c->setChecked(true);
        xp::testing::clickButton(w, QStringLiteral("Выбрать"));
    });
    f.SaveAsButtonClick();
    settle(boxes);
    EXPECT_EQ(title, QStringLiteral("Варианты расписаний"));
    // The first variant by name is 9062 "Запасной".
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from qdm_schedule where sh_var_id = 9062")), 6);
    EXPECT_EQ(intOf(QStringLiteral("select st_state_id from qdm_schedule where sh_var_id = 9062 and day_of_week = 2 and period = 9021")), 1);
    EXPECT_EQ(textOf(QStringLiteral("select coalesce(st_state_id::text, 'null') from qdm_schedule where sh_var_id = 9062 "
                                    "and day_of_week = 4")),
              QStringLiteral("null"));
}

// Unlike a failed save, which ends with two boxes, a failed copy shows one box and then throws on.
// The text for the user travels in the exception, with the server's reason between a first and a
// last line.
TEST_F(WeeklySave, AFailedCopyReachesTheApplicationsErrorBox)
{
    // The target's lesson has to go in before the trigger is made, as the trigger refuses every
    // insert into the table. The function needs no RETURN because it raises in each call.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid) "
                                            "VALUES (9250, 9062, 6, 9021, 9051, 9081);"
                                            "CREATE OR REPLACE FUNCTION test_fail() RETURNS trigger LANGUAGE plpgsql AS "
                                            "$$ BEGIN RAISE EXCEPTION 'отказ проверки'; END $$;"
                                            "CREATE TRIGGER test_fail BEFORE INSERT ON qdm_schedule FOR EACH ROW "
                                            "EXECUTE FUNCTION test_fail();"))
                    .isEmpty());
    TxpqdmSchedulingForm &f = loaded();
    SetScheduleVariantPicker([](qint32, const QString &) { return SaveTarget{9062, true, true}; });
    const QString before = snapshot(9062);
    ModalDriver boxes;
    boxes.passBusyWindows();
    boxes.closeWindow(); // "Ошибка (...)"
    // The failure travels on, to the handler's guard and the application's error box.
    QString message;
    // The call is made outside the handler that would normally show the message, so the test
    // catches it. If nothing were thrown, message would stay empty and the check of its beginning
    // would fail.
    try {
        f.SaveIntoOtherVariant();
    } catch (const Exception &e) {
        message = e.message();
    }
    settle(boxes);
    const auto shown = messages(boxes);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("Ошибка (CommandException): "))) << shown[0].text.toStdString();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Ошибка при сохранении расписания:\r\n"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("отказ проверки")));
    EXPECT_TRUE(message.endsWith(QStringLiteral("\r\nРасписание не сохранено."))) << message.toStdString();
    // The copy empties its target before it inserts, and the insert is what fails here. Finding
    // 9250 again shows that the deletion was rolled back with it.
    EXPECT_EQ(snapshot(9062), before) << "the target was not emptied";
    EXPECT_TRUE(f.findChildren<TxpFindIndicatorForm *>().isEmpty());
    EXPECT_TRUE(dm().AddLock(QStringLiteral("qdm_schedule_variants"), QStringLiteral("sh_var_id"), 9062))
        << "the target's record lock is released";
    dm().RemoveLock(QStringLiteral("qdm_schedule_variants"), QStringLiteral("sh_var_id"), 9062);
}

// The three answers to the question on closing: cancel keeps the form with its edits, yes saves
// and closes, no closes and drops the edits. Room 9092 in the timetable tells a saved edit from a
// dropped one.
TEST_F(WeeklySave, TheCloseQuestion)
{
    const struct
    {
        const char *answer;
        bool closes, saved;
    } cases[] = {{"Отмена", false, false}, {"Да", true, true}, {"Нет", true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        TxpqdmSchedulingForm &f = loaded();
        edit(tidOf(9204), QStringLiteral("roomid = ARRAY[9092]"));
        ModalDriver boxes;
        boxes.passBusyWindows();
        boxes.press(QString::fromUtf8(c.answer));
        // The event is sent straight to the form, so its close handling runs and the outcome can
        // be read from the event. A QCloseEvent starts out accepted, which means that only an
        // explicit ignore by the form yields false for the cancel case.
        QCloseEvent event;
        QCoreApplication::sendEvent(&f, &event);
        settle(boxes);
        ASSERT_FALSE(messages(boxes).isEmpty());
        EXPECT_EQ(messages(boxes)[0].text, QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
        EXPECT_EQ(event.isAccepted(), c.closes);
        EXPECT_EQ(textOf(QStringLiteral("select rid from qdm_schedule where sheid = 9204")),
                  c.saved ? QStringLiteral("{9092}") : QStringLiteral("{9091}"));
        if (!c.closes) {
            EXPECT_TRUE(f.OkButton->isEnabled()) << "the unsaved state stays";
            EXPECT_EQ(f.UndoPosition(), 1);
        }
        m_form.reset();
        // The yes round leaves room 9092 in the timetable. It is set back for the next round,
        // which expects 9091 after answering no and would otherwise meet the value saved before.
        // The form is dropped first, so it does not see the change.
        db().errorOf(QStringLiteral("update qdm_schedule set rid = ARRAY[9091] where sheid = 9204"));
    }
}

// The school year, the faculty and the course ask about unsaved changes;
// Да saves, Нет discards; both clear the grid and free the lock.
TEST_F(WeeklySave, SelectionQuestionsSaveOrDiscardAndFreeTheLock)
{
    // Three filters with two answers each. The keys differ from the loaded selection, since
    // picking the value already selected would be no change and raise no question.
    const struct
    {
        const char *combo;
        qint64 key;
        const char *answer;
    } cases[] = {{"year", 9002, "Да"}, {"year", 9002, "Нет"}, {"faculty", 9033, "Да"},
                 {"faculty", 9033, "Нет"}, {"course", 2, "Да"}, {"course", 2, "Нет"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.combo) + " " + c.answer);
        TxpqdmSchedulingForm &f = loaded();
        const int lock = f.LockId;
        ASSERT_GT(lock, 0);
        edit(tidOf(9204), QStringLiteral("roomid = ARRAY[9092]"));
        TcxComboBox *combo = QLatin1String(c.combo) == QLatin1String("year")      ? f.cxcbxSchoolYears
                             : QLatin1String(c.combo) == QLatin1String("faculty") ? f.cxCbxFacult
                                                                                   : f.cbKurs;
        const bool yes = QLatin1String(c.answer) == QLatin1String("Да");
        ModalDriver boxes;
        boxes.passBusyWindows();
        boxes.press(QString::fromUtf8(c.answer));
        // The question opens inside this call, which is why the answer was scripted before it. The
        // call returns true once the key was found and selected.
        ASSERT_TRUE(SelectComboByKey(combo, c.key));
        settle(boxes);
        ASSERT_EQ(messages(boxes).size(), 1);
        EXPECT_EQ(messages(boxes)[0].text, QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
        // Either answer lets the new selection stand. The grid would no longer match it, so it is
        // emptied and the lock is given up without a new load.
        EXPECT_EQ(GetSelectedKey(combo, 0), c.key);
        EXPECT_EQ(f.Grid->GetRowsCount(), 0);
        EXPECT_FALSE(f.OkButton->isEnabled());
        EXPECT_EQ(f.LockId, 0);
        // LockId is the form's own memory of the lock. The table is read as well, because other
        // users are held off by the row there and not by the field.
        EXPECT_EQ(intOf(QStringLiteral("select count(*) from sh_var_lock where flag = 1")), 0);
        EXPECT_EQ(textOf(QStringLiteral("select rid from qdm_schedule where sheid = 9204")),
                  yes ? QStringLiteral("{9092}") : QStringLiteral("{9091}"));
        m_form.reset();
        db().errorOf(QStringLiteral("update qdm_schedule set rid = ARRAY[9091] where sheid = 9204"));
    }
}

// Without unsaved changes a new school year refills the variants; the grid
// of the variant shown goes, and so does its lock.
TEST_F(WeeklySave, ASchoolYearThatChangesTheVariantFreesTheLock)
{
    TxpqdmSchedulingForm &f = loaded();
    ASSERT_GT(f.LockId, 0);
    // The faculty leaves the variant as it is: grid and lock stay.
    ASSERT_TRUE(SelectComboByKey(f.cxCbxFacult, 9033));
    EXPECT_GT(f.LockId, 0);
    EXPECT_GT(f.Grid->GetRowsCount(), 0);
    // All three variants of the fixture belong to school year 9001. In 9002 none of them can be
    // offered, so 9061 cannot stay selected and its grid and lock have to go.
    ASSERT_TRUE(SelectComboByKey(f.cxcbxSchoolYears, 9002));
    EXPECT_NE(GetSelectedKey(f.cxcbxScheduleVariants, 0), 9061);
    EXPECT_EQ(f.LockId, 0);
    EXPECT_EQ(f.Grid->GetRowsCount(), 0);
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from sh_var_lock where flag = 1")), 0);
}

} // namespace

// --- lessons of a cell: choosing, adding, editing, the context menu

namespace {

// What the edit form was given and what the test's script did with it.
struct EditFormRun
{
    // The record lives in the fixture because the double itself is made and dropped by the editor.
    // Most numbers start at -1, so that a value the editor never passed can be told from a 0 it
    // did pass; an oldTid of 0, for example, stands for a new row.
    int created = 0;
    qint32 id = 0, oldTid = -1, weekId = -1, kursId = -1, schoolYearId = -1, facultyId = -1;
    QMap<QString, qint32> params;
    QMap<QString, QVariant> fields;
    QString groupLabel, periodLabel;
};

// A double of the set-up's lesson edit form: it shows a window, runs the
// test's script on the next turn of the loop and hides.
class FakeLessonEditForm : public TScheduleLessonEditForm
{
public:
    // The script and the raise flag are taken over when the editor makes the form. A test
    // therefore has to set them before it calls the command; a change made afterwards applies to
    // the next form.
    FakeLessonEditForm(EditFormRun &Run, std::function<bool(FakeLessonEditForm &)> Script, bool Raise)
        : run(Run), script(std::move(Script)), raise(Raise)
    {
        ++run.created;
    }
    QWidget *Window() override { return &window; }
    void ShowPeriods(TxpCellInfo *, TLessonData *) override {}
    void SetParam(const QString &Name, qint32 Value) override { run.params[Name] = Value; }
    void ShowIfUnlocked() override
    {
        // The editor has filled these fields by the time it shows the form, so they are recorded
        // here and not in the constructor. They are recorded ahead of the exception too, which
        // lets a test follow the row whose edit form failed to open.
        run.id = ID;
        run.oldTid = OldTid;
        run.weekId = WeekId;
        run.kursId = KursId;
        run.schoolYearId = SchoolYearId;
        run.facultyId = FacultyId;
        if (raise)
            throw Exception(QStringLiteral("запись занята"));
        window.show();
        // The zero timer lets ShowIfUnlocked return first, so the script runs while the editor is
        // already waiting. The result is stored before the window is hidden, since the editor
        // takes the hidden window as the end and then asks Saved(). With the window as context the
        // timer dies if the window does.
        QTimer::singleShot(0, &window, [this] {
            saved = script ? script(*this) : false;
            window.hide();
        });
    }
    void SetField(const QString &Name, const QVariant &Value) override { run.fields[Name] = Value; }
    void SetLabels(const QString &GroupName, const QString &PeriodName) override
    {
        run.groupLabel = GroupName;
        run.periodLabel = PeriodName;
    }
    bool Saved() override { return saved; }

    EditFormRun &run;
    std::function<bool(FakeLessonEditForm &)> script;
    bool raise = false;
    bool saved = false;
    QWidget window;
};

// Two subgroup lessons on Saturday's first period, a first-hour lesson on
// Saturday's second.
const char *const CellFixture =
    "INSERT INTO groupname (gid, name, year, idfaculty, owner_gid) VALUES (9056, 'А-11/1', 1, 9031, 9051),"
    " (9057, 'А-11/2', 1, 9031, 9051);"
    "INSERT INTO group_history (gid, school_year, name, year) VALUES (9056, 9001, 'А-11/1', 1), (9057, 9001, 'А-11/2', 1);"
    "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, xp_part, pair_type_id)"
    " VALUES (9207, 9061, 6, 9021, 9056, 9081, ARRAY[9101], ARRAY[9091], 2, 0, 9111),"
    " (9208, 9061, 6, 9021, 9057, 9082, ARRAY[9102], ARRAY[9092], 2, 0, 9111),"
    " (9209, 9061, 6, 9022, 9051, 9082, ARRAY[9102], ARRAY[9092], 2, 1, 9111);";

// Adds lessons to choose between and replaces the lesson edit form with a double. The tests can
// then look at what the editor does before and after the form, without the form's own fields and
// questions.
class WeeklyCell : public WeeklySave
{
protected:
    void SetUp() override
    {
        WeeklySave::SetUp();
        // The rows refer to group 9051, faculty 9031 and variant 9061, so they can go in only
        // after the base fixture has been loaded. The form is not open yet and will find them at
        // its first load.
        const QString error = db().errorOf(QString::fromUtf8(CellFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The lambda makes a new double for each request and reads m_script and m_raise at that
        // moment. It captures the fixture, so TearDown removes the hook while the fixture still
        // exists.
        SetScheduleLessonEditForm([this](TxpqdmSchedulingForm *) {
            return std::make_unique<FakeLessonEditForm>(m_run, m_script, m_raise);
        });
    }
    void TearDown() override
    {
        SetScheduleLessonEditForm({});
        WeeklySave::TearDown();
    }
    TxpCellInfoSheduling *focus(int day, int period, int gid)
    {
        // A cell is the crossing of a day and period row with a group column. Subgroup lessons
        // stand in the column of the owning group, which is why (6, 9021, 9051) holds the lessons
        // of 9056 and 9057. After an edit or an undo the tests fetch the cell anew instead of
        // keeping this pointer.
        TcxTreeListNode *node = m_form->GetPeriodNode(day, period);
        TcxTreeListColumn *column = m_form->GetGroupColumn(gid);
        m_form->Grid->SetFocusedNode(node);
        m_form->Grid->SetFocusedColumn(column);
        return m_form->GetCellInfo(node, column);
    }

    EditFormRun m_run;
    std::function<bool(FakeLessonEditForm &)> m_script;
    bool m_raise = false;
};

// A dialog is worth opening only if there is something to choose. One lesson, or the placeholder
// of a free slot, comes back directly; two bring up the list; a cancelled list and an empty cell
// both give null, which callers have to expect.
TEST_F(WeeklyCell, ChooseLessonPicksFromSeveralOnly)
{
    TxpqdmSchedulingForm &f = loaded();
    TxpCellInfoSheduling *one = focus(1, 9021, 9051);
    EXPECT_EQ(f.ChooseLesson(one), one->Lesson(0));
    TxpCellInfoSheduling *slot = focus(1, 9022, 9051);
    ASSERT_EQ(slot->LessonCount(), 1);
    EXPECT_EQ(f.ChooseLesson(slot), slot->Lesson(0)) << "a placeholder too";
    TxpCellInfoSheduling *two = focus(6, 9021, 9051);
    ASSERT_EQ(two->ActiveLessonCount(), 2);
    QStringList headers;
    ModalDriver boxes;
    boxes.passBusyWindows();
    // The callback gathers the headers of whatever item views the dialog contains and then takes
    // the preselected row. Views without a model are skipped, as they have no header to read.
    boxes.then([&](QWidget *w) {
        for (QAbstractItemView *v : w->findChildren<QAbstractItemView *>())
            if (v->model())
                for (int i = 0; i < v->model()->columnCount(); ++i)
                    headers << v->model()->headerData(i, Qt::Horizontal).toString();
        xp::testing::clickButton(w, QStringLiteral("Выбрать"));
    });
    TLessonDataScheduling *chosen = f.ChooseLesson(two);
    ASSERT_NE(chosen, nullptr);
    // Both lessons have part 0, so the subgroup's name decides: 'А-11/1' with lesson 9207 comes
    // before 'А-11/2' with 9208.
    EXPECT_EQ(chosen->Sheid, 9207) << "the first row: part, then the subgroup's name";
    const QStringList wanted{QStringLiteral("Часть пары"), QStringLiteral("Вид занятия"), QStringLiteral("Дисциплина"),
                             QStringLiteral("Группа"), QStringLiteral("Кабинет"), QStringLiteral("Преподаватель")};
    // Other views in the dialog can contribute headers in front, so the tail of the list is
    // compared: the last six entries have to be these columns in this order.
    EXPECT_EQ(headers.mid(headers.size() - wanted.size()), wanted) << headers.join(u',').toStdString();
    boxes.closeWindow();
    EXPECT_EQ(f.ChooseLesson(two), nullptr) << "cancelled";
    settle(boxes);
    // The cell is emptied in memory, not in the work table. It comes last because the cell is of
    // no further use after it.
    two->Lessons.clear();
    EXPECT_EQ(f.ChooseLesson(two), nullptr) << "no lesson";
}

// Lesson 9201 has part 0 and takes the whole pair, so the group has no hour left in this period.
// The refusal has to come before the edit form is made and before a row version or an undo step
// exists.
TEST_F(WeeklyCell, AddRefusesASecondWholePairLessonOfTheGroup)
{
    TxpqdmSchedulingForm &f = loaded();
    focus(1, 9021, 9051);
    ModalDriver boxes;
    boxes.closeWindow();
    f.N1Click();
    ASSERT_EQ(messages(boxes).size(), 1);
    EXPECT_EQ(messages(boxes)[0].text, QStringLiteral("Нельзя добавлять более одного занятия для группы"));
    EXPECT_EQ(m_run.created, 0);
    EXPECT_TRUE(f.UndoHistory.empty());
}

TEST_F(WeeklyCell, AddOnASlotEditsANewVersionOfIt)
{
    TxpqdmSchedulingForm &f = loaded();
    // The key is read before the command. Afterwards the current row of this slot is the new
    // version, and the old key could no longer be found this way.
    const int slot = slotTid(1, 9022, 9051);
    focus(1, 9022, 9051);
    // The script does what the edit form would do, writing the lesson into the row whose key it
    // was given in ID. It sets roomname along with roomid, and the cell's text is checked for that
    // name further down.
    m_script = [this](FakeLessonEditForm &e) {
        dm().ExecuteSQL(QStringLiteral("update schedulingt set sh_cid = 9082, coursename = 'ИР', pair_type_id = 9111, roomid = "
                                       "ARRAY[9092], roomname = '112' where tid = %1")
                            .arg(e.ID));
        return true;
    };
    f.N1Click();
    EXPECT_TRUE(f.isEnabled());
    EXPECT_EQ(m_run.created, 1);
    EXPECT_EQ(m_run.oldTid, slot);
    EXPECT_GT(m_run.id, slot) << "a new version of the slot row";
    // Defaults are handed to the form for a row that does not exist yet. Here the new version
    // already has the slot's values, and filling in fields would overwrite them.
    EXPECT_TRUE(m_run.fields.isEmpty()) << "no defaults for an existing row";
    ASSERT_EQ(f.UndoHistory.size(), 1u);
    // The step pairs the new version with the row it replaces. Undo uses both sides: the slot row
    // becomes current and the new version stops being so, which the last two checks read from
    // actualstate.
    EXPECT_EQ(f.UndoHistory[0].NewRows, (std::vector<qint32>{m_run.id}));
    EXPECT_EQ(f.UndoHistory[0].OldRows, (std::vector<qint32>{slot}));
    EXPECT_TRUE(f.OkButton->isEnabled());
    TxpCellInfoSheduling *cell = f.GetCellInfo(f.GetPeriodNode(1, 9022), f.GetGroupColumn(9051));
    EXPECT_EQ(cell->ActiveLessonCount(), 1);
    EXPECT_TRUE(cell->GetText().contains(QStringLiteral("112")));
    // Its undo gives the slot back.
    f.UndoEdit();
    EXPECT_EQ(intOf(QStringLiteral("select actualstate from schedulingt where tid = %1").arg(slot)), 1);
    EXPECT_EQ(intOf(QStringLiteral("select actualstate from schedulingt where tid = %1").arg(m_run.id)), 0);
}

// Lesson 9209 takes the first hour of this pair, so there is room for another, but there is no
// free slot row to make a version of. The edit form starts from nothing, with ID and OldTid 0 and
// the cell's values passed as field defaults.
TEST_F(WeeklyCell, AddBesideAFirstHourLessonMakesANewRowWithItsDefaults)
{
    TxpqdmSchedulingForm &f = loaded();
    focus(6, 9022, 9051);
    int written = 0;
    m_script = [&](FakeLessonEditForm &e) {
        // The edit form writes a new work-table row and reports its key.
        written = intOf(QStringLiteral("insert into schedulingt (sh_var_id, day_of_week, period, sheid, sh_cid, gid, gid1, owner_gid, "
                                       "kursid, part, hours, pair_type_id, defaultvalue) values (9061, 6, 9022, 0, 9081, 9051, "
                                       "9051, 9051, 2, 2, 2, 9111, 0) returning tid"));
        // The editor knows no key for the row until the form reports it through ID. It then uses
        // that key for the undo step and to find the lesson in the refreshed cell.
        e.ID = written;
        return true;
    };
    f.N1Click();
    EXPECT_EQ(m_run.id, 0) << "a new row";
    EXPECT_EQ(m_run.oldTid, 0);
    EXPECT_EQ(m_run.weekId, 9071);
    EXPECT_EQ(m_run.kursId, 2);
    EXPECT_EQ(m_run.schoolYearId, 9001);
    EXPECT_EQ(m_run.facultyId, 9031);
    // These defaults come from the focused cell and the filters: variant 9061 and, for period
    // 9022, the name, 640 and 730 as seeded in the fixture. Part 0 is just the starting value; the
    // row written by the script has part 2.
    EXPECT_EQ(m_run.fields.value(QStringLiteral("sh_var_id")).toInt(), 9061);
    EXPECT_EQ(m_run.fields.value(QStringLiteral("part")).toInt(), 0);
    EXPECT_EQ(m_run.fields.value(QStringLiteral("kursid")).toInt(), 2);
    EXPECT_EQ(m_run.fields.value(QStringLiteral("groupyear")).toInt(), 2);
    EXPECT_EQ(m_run.fields.value(QStringLiteral("periodname")).toString(), QStringLiteral("2 пара"));
    EXPECT_EQ(m_run.fields.value(QStringLiteral("starttime")).toInt(), 640);
    EXPECT_EQ(m_run.fields.value(QStringLiteral("stoptime")).toInt(), 730);
    EXPECT_EQ(m_run.groupLabel, QStringLiteral("А-11"));
    EXPECT_EQ(m_run.periodLabel, QStringLiteral("2 пара"));
    ASSERT_EQ(f.UndoHistory.size(), 1u);
    EXPECT_EQ(f.UndoHistory[0].NewRows, (std::vector<qint32>{written}));
    // A lesson that was added replaces no row, so the old side of the step is empty and its undo
    // has nothing to make current again.
    EXPECT_TRUE(f.UndoHistory[0].OldRows.empty());
    TxpCellInfoSheduling *cell = f.GetCellInfo(f.GetPeriodNode(6, 9022), f.GetGroupColumn(9051));
    EXPECT_NE(cell->FindLesson(written), nullptr);
    EXPECT_EQ(cell->ActiveLessonCount(), 2);
}

// The editor makes the new row version before it opens the form, so each way out has to deal with
// it. Saving keeps it as one undo step; cancelling or an exception removes it and makes the old
// row current again.
TEST_F(WeeklyCell, EditingSavedIsOneStepCancelledOrFailedLeavesTheRow)
{
    TxpqdmSchedulingForm &f = loaded();
    const int old = tidOf(9201);
    focus(1, 9021, 9051);
    // Cancelled: the copy goes, the old row is current again, no step.
    m_script = [](FakeLessonEditForm &) { return false; };
    f.N2Click();
    EXPECT_EQ(m_run.oldTid, old);
    // The key is kept in a local because the next edit overwrites m_run. The cancelled copy must
    // be deleted from the work table, not merely marked as no longer current.
    const int copy = m_run.id;
    EXPECT_GT(copy, old);
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from schedulingt where tid = %1").arg(copy)), 0);
    EXPECT_EQ(intOf(QStringLiteral("select actualstate from schedulingt where tid = %1").arg(old)), 1);
    EXPECT_TRUE(f.UndoHistory.empty());
    EXPECT_TRUE(f.isEnabled());
    // Lesson 9201 has 2 hours, so the parameter is not passed at all. The 6-hour lesson at the end
    // of the test gets it with the value 1.
    EXPECT_FALSE(m_run.params.contains(QStringLiteral("has_full_pair")));
    // The edit form raises: the same, and the editor is back.
    m_raise = true;
    EXPECT_THROW(f.EditLesson(), Exception);
    m_raise = false;
    EXPECT_TRUE(f.isEnabled());
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from schedulingt where tid = %1").arg(m_run.id)), 0);
    EXPECT_EQ(intOf(QStringLiteral("select actualstate from schedulingt where tid = %1").arg(old)), 1);
    // Saved: one step; its undo restores the old row.
    m_script = [this](FakeLessonEditForm &e) {
        dm().ExecuteSQL(QStringLiteral("update schedulingt set roomid = ARRAY[9092], roomname = '112' where tid = %1").arg(e.ID));
        return true;
    };
    // A double click goes the same way as the edit command, so the saved case is run through it.
    f.GridDblClick();
    ASSERT_EQ(f.UndoHistory.size(), 1u);
    EXPECT_EQ(f.UndoHistory[0].NewRows, (std::vector<qint32>{m_run.id}));
    EXPECT_EQ(f.UndoHistory[0].OldRows, (std::vector<qint32>{old}));
    TxpCellInfoSheduling *cell = f.GetCellInfo(f.GetPeriodNode(1, 9021), f.GetGroupColumn(9051));
    // The old and the new version share one sheid. The cell must hold the current version alone,
    // or the lesson would appear twice.
    EXPECT_EQ(cell->LessonCount(), 1) << "the lesson once";
    EXPECT_TRUE(cell->GetText().contains(QStringLiteral("112")));
    f.UndoEdit();
    cell = f.GetCellInfo(f.GetPeriodNode(1, 9021), f.GetGroupColumn(9051));
    EXPECT_TRUE(cell->GetText().contains(QStringLiteral("301")));
    // A lesson of more than 2 hours in the cell.
    focus(3, 9021, 9051);
    m_script = [](FakeLessonEditForm &) { return false; };
    f.N2Click();
    EXPECT_EQ(m_run.params.value(QStringLiteral("has_full_pair")), 1);
}

// Undoing a cancelled edit that fails reaches the editor's error handling
// like any other failing statement, and the editor is usable again.
TEST_F(WeeklyCell, AFailingUndoOfACancelledEditIsReportedNotFatal)
{
    TxpqdmSchedulingForm &f = loaded();
    focus(1, 9021, 9051);
    // The trigger is made on the editor's own session, where the function in pg_temp exists. It
    // refuses deletions from the work table, which is exactly what taking back a cancelled edit
    // needs. The pg_temp prefix is required, because PostgreSQL does not look for functions there
    // by a bare name.
    dm().ExecuteSQL(QStringLiteral(
        "create function pg_temp.refuse_work_delete() returns trigger language plpgsql as "
        "$$ begin raise exception 'удаление запрещено'; end $$; "
        "create trigger refuse_work_delete before delete on schedulingt for each row "
        "execute function pg_temp.refuse_work_delete()"));
    m_script = [](FakeLessonEditForm &) { return false; };
    EXPECT_THROW(f.N2Click(), Exception);
    EXPECT_TRUE(f.isEnabled());
    EXPECT_TRUE(f.UndoHistory.empty());
    // The trigger is dropped before the row is examined, so later deletions from the work table
    // are possible again.
    dm().ExecuteSQL(QStringLiteral("drop trigger refuse_work_delete on schedulingt"));
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from schedulingt where tid = %1").arg(m_run.id)), 1)
        << "the copy stays as the failure left it";
}

TEST_F(WeeklyCell, EditOnTwoSubgroupLessonsCancelledDoesNothing)
{
    TxpqdmSchedulingForm &f = loaded();
    focus(6, 9021, 9051);
    ModalDriver boxes;
    boxes.passBusyWindows();
    boxes.closeWindow();
    f.N2Click();
    settle(boxes);
    // seen() counts every window the driver met, so it has the busy window as well as the list;
    // messages() would leave the first out. The list closed without a choice means that no edit
    // form, row version or undo step is made.
    EXPECT_EQ(boxes.seen().size(), 2);
    EXPECT_EQ(boxes.seen().last().title, QStringLiteral("Выбор значения"));
    EXPECT_EQ(m_run.created, 0);
    EXPECT_TRUE(f.UndoHistory.empty());
}

// The menu is set up when it opens and put back when it closes, so openings and closings come in
// pairs here. The focused cell decides what is offered, and a state left over from one menu would
// show up in the next.
TEST_F(WeeklyCell, ContextMenuFollowsTheFocus)
{
    TxpqdmSchedulingForm &f = loaded();
    // The point lies outside the grid's cells, so the popup handler cannot move the focus by it,
    // and the cell focused by the test stays the one the menu is about.
    const QPoint nowhere(-5, -5);
    bool handled = false, cancel = false;
    // A cell with a lesson.
    focus(1, 9021, 9051);
    f.GridContextPopup(nowhere, handled);
    EXPECT_FALSE(handled);
    f.PopupMenuPopup(cancel);
    EXPECT_FALSE(cancel);
    for (QAction *a : {f.N1, f.N2, f.N3, f.miClearGroup, f.miClearDay, f.miClearWeek}) {
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
        EXPECT_TRUE(a->isVisible()) << a->text().toStdString();
    }
    EXPECT_TRUE(f.CopyCellMenuItem->isEnabled());
    EXPECT_FALSE(f.PasteCellMenuItem->isEnabled()) << "no copy buffer";
    EXPECT_FALSE(f.miMoveDay->menuAction()->isVisible());
    f.PopupMenuClose();
    // An empty cell: nothing to delete or copy.
    focus(1, 9022, 9051);
    f.PopupMenuPopup(cancel);
    EXPECT_FALSE(f.N3->isEnabled());
    EXPECT_FALSE(f.CopyCellMenuItem->isEnabled());
    f.PopupMenuClose();
    // A first-hour lesson disables "+2" and "-2"; the next menu does not enable them.
    focus(6, 9022, 9051);
    f.PopupMenuPopup(cancel);
    EXPECT_FALSE(f.btnAddHours->isEnabled());
    EXPECT_FALSE(f.btnDelHours->isEnabled());
    f.PopupMenuClose();
    focus(1, 9021, 9051);
    f.PopupMenuPopup(cancel);
    EXPECT_FALSE(f.btnAddHours->isEnabled());
    f.PopupMenuClose();
    // The day column: the move of the day alone, its own day disabled.
    f.Grid->SetFocusedNode(f.GetPeriodNode(2, 9021));
    f.Grid->SetFocusedColumn(f.NameColumn);
    f.GridContextPopup(nowhere, handled);
    EXPECT_FALSE(handled);
    f.PopupMenuPopup(cancel);
    EXPECT_FALSE(cancel);
    EXPECT_TRUE(f.miMoveDay->menuAction()->isVisible());
    EXPECT_TRUE(f.miMoveDay->menuAction()->isEnabled());
    // Each target in the submenu carries its day number as data. Day 2 is disabled because the day
    // cannot be moved onto itself; the other days stay open.
    for (QAction *a : f.miMoveDay->actions())
        EXPECT_EQ(a->isEnabled(), a->data().toInt() != 2) << a->text().toStdString();
    for (QAction *a : f.PopupMenu->actions()) {
        if (a != f.miMoveDay->menuAction()) {
            EXPECT_FALSE(a->isVisible()) << a->text().toStdString();
        }
    }
    f.PopupMenuClose();
    // Closing the day menu makes the actions visible and enabled again. Otherwise the next menu on
    // a cell would open with the commands still hidden.
    for (QAction *a : f.PopupMenu->actions()) {
        EXPECT_TRUE(a->isEnabled());
        EXPECT_TRUE(a->isVisible());
    }
    // A locked grid: no menu.
    focus(1, 9021, 9051);
    // The lock makes the popup ask for its own cancellation. The flag is not taken back, so this
    // has to stay the last part of the test.
    f.EditLocked = true;
    f.PopupMenuPopup(cancel);
    EXPECT_TRUE(cancel);
}

// A double of the discipline structure picker over a plain tree: section 1
// with the themes 11 (and 111 inside it) and 12, section 2, an item of id 0.
class FakeTopicPicker : public TScheduleTopicPicker
{
public:
    // The script is held by reference and read when the picker is shown, and the counters belong
    // to the fixture. The picker is gone after the command, and the counts of made and closed
    // pickers can still be read.
    explicit FakeTopicPicker(std::function<void(FakeTopicPicker &)> &Script, int &Created, int &Closed)
        : script(Script), closed(Closed)
    {
        ++Created;
        tree.setSelectionMode(QAbstractItemView::MultiSelection);
        // The id is stored twice: as text, so that pick() can search for it, and as user data,
        // which is what the editor gets from ItemId.
        auto item = [this](QTreeWidgetItem *parent, int id) {
            auto *i = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
            i->setText(0, QString::number(id));
            i->setData(0, Qt::UserRole, id);
            return i;
        };
        QTreeWidgetItem *s1 = item(nullptr, 1);
        item(item(s1, 11), 111);
        item(s1, 12);
        item(nullptr, 2);
        item(nullptr, 0);
        // The button starts disabled, so if it is found enabled, the editor's focus hook has done
        // it.
        select.setEnabled(false);
    }
    void SetupAsSelector(qint32 CurriculumId, qint32 CourseId, std::function<void()> OnChoose,
                         std::function<void()> OnFocusChanged) override
    {
        // The two callbacks are kept and not connected to the tree. The script calls them itself,
        // and so decides exactly when the editor hears of a new selection or a choice.
        curriculum = CurriculumId;
        course = CourseId;
        choose = std::move(OnChoose);
        focusChanged = std::move(OnFocusChanged);
    }
    void ShowModal() override
    {
        // There is no event loop here: the script plays the user and the call returns when it is
        // done. Leaving without calling choose() is the same as closing the picker without a
        // choice.
        if (script)
            script(*this);
    }
    QTreeWidget *Tree() override { return &tree; }
    qint32 ItemId(QTreeWidgetItem *Item) const override { return Item->data(0, Qt::UserRole).toInt(); }
    bool NodeChainHasId(QTreeWidgetItem *Item, qint32 Id) const override
    {
        // The walk starts with the item itself and goes up to its section. For 111 it passes 111,
        // 11 and 1, so an item counts as lying inside itself, and asking 12 for 11 gives false.
        for (QTreeWidgetItem *i = Item; i; i = i->parent())
            if (ItemId(i) == Id)
                return true;
        return false;
    }
    void UpdateEditControls(bool Single) override { single = Single; }
    QWidget *SelectButton() override { return &select; }
    // Closing is only counted. This lets a test tell whether the editor closed the picker after a
    // choice or left it open.
    void Close() override { ++closed; }

    // The user selects these items (the first focused) and the hook runs.
    void pick(std::initializer_list<int> Ids)
    {
        // Focus and selection are set apart: NoUpdate moves the current item without touching the
        // selection, which is then built item by item. The search wants an exact match, or 1 would
        // also find 11, 12 and 111. The hook is called once at the end, when the whole selection
        // is in place.
        tree.clearSelection();
        tree.setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
        bool first = true;
        for (int id : Ids)
            for (QTreeWidgetItem *i : tree.findItems(QString::number(id), Qt::MatchExactly | Qt::MatchRecursive)) {
                if (first)
                    tree.setCurrentItem(i, 0, QItemSelectionModel::NoUpdate);
                first = false;
                i->setSelected(true);
            }
        focusChanged();
    }

    std::function<void(FakeTopicPicker &)> &script;
    int &closed;
    qint32 curriculum = -1, course = -1;
    std::function<void()> choose, focusChanged;
    bool single = false;
    QTreeWidget tree;
    QWidget select;
};

// Adds the double of the topic picker to the cell fixture. The hook passes references to the
// members below, so a test can change its script between two openings, and TearDown removes the
// hook while the members still exist.
class WeeklyTopic : public WeeklyCell
{
protected:
    void SetUp() override
    {
        WeeklyCell::SetUp();
        SetScheduleTopicPicker([this] { return std::make_unique<FakeTopicPicker>(m_topicScript, m_pickers, m_closed); });
    }
    void TearDown() override
    {
        SetScheduleTopicPicker({});
        WeeklyCell::TearDown();
    }
    std::function<void(FakeTopicPicker &)> m_topicScript;
    int m_pickers = 0;
    int m_closed = 0;
};

// A topic is written into the current work row without a new version, so it enables the save but
// leaves no undo step. Once a lesson has a topic, the choice is limited to that topic and what
// lies inside it.
TEST_F(WeeklyTopic, TheTopicIsChosenInsideTheLessonsTopicAndWrittenInPlace)
{
    TxpqdmSchedulingForm &f = loaded();
    // A slot has no discipline: no picker.
    focus(1, 9022, 9051);
    f.AddThemeClick();
    EXPECT_EQ(m_pickers, 0);

    const int tid = tidOf(9201);
    focus(1, 9021, 9051);
    // The first two flags start as true although false is expected, so a script that did not run
    // would fail the test.
    bool focusedNothing = true, withZero = true, single = false;
    m_topicScript = [&](FakeTopicPicker &p) {
        p.tree.setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
        p.tree.clearSelection();
        p.focusChanged();
        focusedNothing = p.select.isEnabled();
        // Section 2 on its own could be chosen, but the item of id 0 is selected with it, and one
        // item without an id is enough to disable the button.
        p.pick({2, 0});
        withZero = p.select.isEnabled();
        // Section 1 contains theme 11, so the two overlap. The editor drops the outer one and
        // keeps 11, the id checked below. Two selected items also mean that the picker is told it
        // is not a single selection.
        p.pick({1, 11});
        single = p.single;
        EXPECT_TRUE(p.select.isEnabled());
        // This is the callback a click on the button or a double click would run. It has to store
        // the chosen id and close the picker.
        p.choose();
    };
    f.AddThemeClick();
    EXPECT_EQ(m_pickers, 1);
    EXPECT_FALSE(focusedNothing) << "nothing focused";
    EXPECT_FALSE(withZero) << "an item without an id";
    EXPECT_FALSE(single) << "two items selected";
    EXPECT_EQ(m_closed, 1);
    EXPECT_EQ(f.ChosenTopicId, 11) << "the section is deselected, its theme stays";
    EXPECT_EQ(intOf(QStringLiteral("select f_organizations from schedulingt where tid = %1").arg(tid)), 11);
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from schedulingt where sheid = 9201")), 1) << "no row version";
    EXPECT_TRUE(f.UndoHistory.empty());
    EXPECT_TRUE(f.OkButton->isEnabled());
    EXPECT_TRUE(f.isEnabled());
    TxpCellInfoSheduling *cell = f.GetCellInfo(f.GetPeriodNode(1, 9021), f.GetGroupColumn(9051));
    EXPECT_EQ(cell->Lesson(0)->TopicId, 11);

    // Now with topic 11: only 11 or what lies inside it.
    bool other = true, inside = false, again = false;
    // With topic 11 set, theme 12 beside it is refused, while 111 inside it and 11 itself are
    // allowed. The closing count is remembered, because choose() on the refused item must not add
    // to it.
    int closedBefore = m_closed;
    m_topicScript = [&](FakeTopicPicker &p) {
        p.pick({12});
        other = p.select.isEnabled();
        p.choose(); // a double click while disabled chooses nothing and leaves the picker open
        // The id chosen last time was 11. Reading 0 here shows that it is cleared for a new
        // opening and that the refused choice did not set it.
        EXPECT_EQ(f.ChosenTopicId, 0);
        p.pick({111});
        inside = p.select.isEnabled();
        p.pick({11});
        again = p.select.isEnabled();
    };
    f.AddThemeClick();
    EXPECT_FALSE(other);
    EXPECT_TRUE(inside);
    EXPECT_TRUE(again);
    EXPECT_EQ(m_closed, closedBefore);
    EXPECT_EQ(intOf(QStringLiteral("select f_organizations from schedulingt where tid = %1").arg(tid)), 11)
        << "closed without a choice: the topic stays";

    // Another lesson after that choice: closing without one leaves its topic.
    focus(3, 9021, 9051);
    m_topicScript = [](FakeTopicPicker &) {};
    f.AddThemeClick();
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from schedulingt where sheid = 9204 and f_organizations is null")), 1);
}

// --- the set-up's lesson edit form and week check, as the registration installs them

// Runs the script once on the lesson edit form when it is on screen (the
// editor waits on it without a modal loop); closes it when it stays open a
// minute after the script returned, only so that a test never hangs.
class EditFormDriver
{
public:
    EditFormDriver(QWidget &Editor, std::function<void(TxpqdmSchedulingEditForm &)> Script)
        : m_script(std::move(Script))
    {
        // The clock starts here and is restarted when the script returns, so the minute of waiting
        // counts from the end of the script and not from the making of the driver.
        m_since.start();
        m_timer.setInterval(0);
        // The timer fires on each turn of the event loop and looks among the editor's children for
        // an edit form that is visible. The lambda refers to the driver and the editor, so both
        // must outlive the wait; the timer is a member, and the connection ends with the driver.
        QObject::connect(&m_timer, &QTimer::timeout, [this, &Editor] {
            for (TxpqdmSchedulingEditForm *e : Editor.findChildren<TxpqdmSchedulingEditForm *>()) {
                if (!e->isVisible())
                    continue;
                if (m_ran) {
                    if (m_since.hasExpired(60000)) {
                        ADD_FAILURE() << "the lesson edit form stayed open";
                        // Closing without the question avoids a second window nobody would answer.
                        // The failure is recorded without leaving the function, so the form is
                        // closed and the editor's wait can end.
                        e->CloseWithoutQuestion = true;
                        e->close();
                    }
                    return;
                }
                // The mark is set before the script runs. Scripts click buttons and wait for
                // windows, which turns the event loop again, and the timer would otherwise start
                // the same script a second time inside the first.
                m_ran = true;
                m_script(*e);
                m_since.restart();
                return;
            }
        });
        m_timer.start();
    }
    bool ran() const { return m_ran; }

private:
    std::function<void(TxpqdmSchedulingEditForm &)> m_script;
    QTimer m_timer;
    QElapsedTimer m_since;
    bool m_ran = false;
};

// Runs the editor with the forms that the module's registration installs in place of the doubles,
// so that the hand-over between editor and edit form is tested from both sides.
class WeeklySetupForms : public WeeklyCell
{
protected:
    void SetUp() override
    {
        WeeklyCell::SetUp();
        // The registration has to follow the base set-up, which installs the double of the edit
        // form; what is set last is what the editor uses. The base TearDown clears the hook again.
        registerTimetableEditorModule(m_modules);
    }
    // The edit forms the editor made are gone once deferred deletes ran.
    int liveEditForms()
    {
        // A form released with deleteLater stays a child until its deferred delete is handled.
        // Sending these events by hand makes the count speak of forms really left over.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return int(m_form->findChildren<TxpqdmSchedulingEditForm *>().size());
    }

    // The registry is a member so that it lives as long as the test whose forms were registered
    // with it.
    xp::TModuleRegistry m_modules;
};

TEST_F(WeeklySetupForms, AddingThroughTheEditFormWritesTheLessonIntoTheWorkTable)
{
    TxpqdmSchedulingForm &f = loaded();
    focus(6, 9022, 9051);
    bool editorDisabled = false, formEnabled = false;
    qint32 formId = -1, formWeek = 0, formYear = 0, formKurs = 0;
    QString group, period;
    ModalDriver boxes; // a refusal or question of the form fails the test
    EditFormDriver drive(f, [&](TxpqdmSchedulingEditForm &e) {
        // These values are read in the script because they hold only while the editor waits. The
        // edit form is a child of the disabled editor, so it is worth checking that it and its
        // save button were not disabled along with it.
        editorDisabled = !f.isEnabled();
        formEnabled = e.isEnabled() && e.SaveButton->isEnabled();
        formId = qint32(e.ID.toInt());
        formWeek = e.WeekId;
        formYear = e.SchoolYearId;
        formKurs = e.KursId;
        group = e.GroupNameLabel->text();
        period = e.PeriodNameLabel->text();
        SelectComboByKey(e.cxcbxPairType, 9111);
        SelectComboByKey(e.CourseEdit, 9082);
        // Selecting by key does not go through the opening and closing of the list, so the handler
        // for a closed list is called by hand, as it would run after a user's choice.
        e.CourseEditPropertiesCloseUp();
        e.cbParts->SetItemIndex(2); // the second hour: the first is taken
        // The click saves and closes the form, which ends the editor's wait inside N1Click. The
        // checks after that call see the finished state.
        e.SaveButton->click();
    });
    f.N1Click();
    ASSERT_TRUE(drive.ran()) << "the edit form was not shown";
    EXPECT_TRUE(editorDisabled) << "the editor waits disabled";
    EXPECT_TRUE(formEnabled) << "the edit form itself can be used";
    EXPECT_EQ(formId, 0) << "a new row";
    EXPECT_EQ(formWeek, 9071);
    EXPECT_EQ(formYear, 9001);
    EXPECT_EQ(formKurs, 2);
    EXPECT_EQ(group, QStringLiteral("А-11"));
    EXPECT_EQ(period, QStringLiteral("2 пара"));
    EXPECT_TRUE(messages(boxes).isEmpty()) << messages(boxes).value(0).text.toStdString();

    // The row is looked up by its place and discipline, as the form does not hand its key to the
    // test. With no match max() is null and becomes 0, which the next check reports.
    const int tid = intOf(QStringLiteral("select coalesce(max(tid), 0) from %1 where day_of_week = 6 and period = 9022 "
                                         "and sh_cid = 9082 and sheid = 0 and actualstate = 1").arg(work()));
    ASSERT_GT(tid, 0) << "the lesson is in the work table";
    // Read from the left: variant 9061, group 9051, part 2 with 1 hour, lesson type 9111, course
    // and group year 2, then name, start and stop of the period. The sheid of 0 means the lesson
    // has not reached the timetable, and isedited is 1.
    EXPECT_EQ(textOf(QStringLiteral("select concat_ws('|', sh_var_id, gid1, part, hours, pair_type_id, kursid, groupyear, "
                                    "periodname, starttime, stoptime, sheid, isedited) from %1 where tid = %2")
                         .arg(work())
                         .arg(tid)),
              QStringLiteral("9061|9051|2|1|9111|2|2|2 пара|640|730|0|1"));
    ASSERT_EQ(f.UndoHistory.size(), 1u);
    EXPECT_EQ(f.UndoHistory[0].NewRows, (std::vector<qint32>{tid}));
    EXPECT_TRUE(f.UndoHistory[0].OldRows.empty());
    TxpCellInfoSheduling *cell = f.GetCellInfo(f.GetPeriodNode(6, 9022), f.GetGroupColumn(9051));
    ASSERT_NE(cell->FindLesson(tid), nullptr);
    EXPECT_FALSE(cell->FindLesson(tid)->IsPlaceholder);
    EXPECT_EQ(cell->ActiveLessonCount(), 2);
    EXPECT_TRUE(f.isEnabled());
    EXPECT_TRUE(f.OkButton->isEnabled());
    EXPECT_EQ(liveEditForms(), 0) << "the edit form is freed";
}

// The counterpart of the cancelled edit with the double. Here the form itself has opened the
// copied row as a record, so leaving it must not keep the copy alive or mark the editor as
// changed.
TEST_F(WeeklySetupForms, CancellingTheEditFormLeavesTheLessonAsItWas)
{
    TxpqdmSchedulingForm &f = loaded();
    const int old = tidOf(9201);
    focus(1, 9021, 9051);
    qint32 copy = 0;
    EditFormDriver drive(f, [&](TxpqdmSchedulingEditForm &e) {
        copy = qint32(e.ID.toInt());
        EXPECT_EQ(e.OldTid, old);
        EXPECT_EQ(e.Table->FieldByName(u"sh_cid")->AsInteger(), 9081) << "the form shows the lesson's copy";
        // The form would ask about closing otherwise, and no answer is scripted. The flag goes
        // straight to the close.
        e.CloseWithoutQuestion = true;
        e.close();
    });
    f.N2Click();
    ASSERT_TRUE(drive.ran());
    EXPECT_GT(copy, old);
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from %1 where tid = %2").arg(work()).arg(copy)), 0);
    EXPECT_EQ(intOf(QStringLiteral("select actualstate from %1 where tid = %2").arg(work()).arg(old)), 1);
    EXPECT_TRUE(f.UndoHistory.empty());
    EXPECT_FALSE(f.OkButton->isEnabled());
    EXPECT_TRUE(f.isEnabled());
    EXPECT_EQ(liveEditForms(), 0);
}

// The lesson edit form minimised and restored, or the timetable beneath it
// (under a window manager the form goes with it; scripts/screens.sh runs
// this case under one): the edit goes on with what the user typed, and the
// editor waits for it.
TEST_F(WeeklySetupForms, AMinimiseAndARestoreKeepTheLessonEditFormWithItsInput)
{
    QOVA_WINDOW_MANAGER_CASE(false);
    TxpqdmSchedulingForm &f = loaded();
    // On screen as the user has it: its show fills its filters anew, the week is chosen after it.
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    SelectComboByKey(f.cxcbxSchoolYears, 9001);
    SelectComboByKey(f.cxCbxFacult, 9031);
    SelectComboByKey(f.cbWeek, 9071);
    SelectComboByKey(f.cxcbxScheduleVariants, 9061);
    f.LoadWeekGrid(true, QStringLiteral("0"));
    const int old = tidOf(9201);
    for (const bool timetable : {false, true}) {
        SCOPED_TRACE(timetable ? "the timetable minimised" : "the lesson edit form minimised");
        focus(1, 9021, 9051);
        // The pointer turns null if the form is deleted, so the test does not rest on a form that
        // went away with the minimise.
        QPointer<TxpqdmSchedulingEditForm> form;
        QString typed;
        bool waited = false;
        EditFormDriver drive(f, [&](TxpqdmSchedulingEditForm &e) {
            form = &e;
            e.eLessonNumber->setFocus();
            xp::testing::typeText(e.eLessonNumber, QStringLiteral("5"));
            EXPECT_TRUE(xp::testing::minimiseAndRestore(timetable ? static_cast<QWidget *>(&f) : &e));
            // The editor still waits: the user goes on in the form after the restore.
            QTimer::singleShot(0, &e, [&] {
                waited = !f.isEnabled();
                typed = form->eLessonNumber->text();
                form->CloseWithoutQuestion = true;
                form->close();
            });
        });
        f.N2Click();
        ASSERT_TRUE(drive.ran());
        EXPECT_TRUE(waited) << "the editor stopped waiting for the form";
        EXPECT_EQ(typed, QStringLiteral("5")) << "the form went with the minimise";
        EXPECT_EQ(intOf(QStringLiteral("select actualstate from %1 where tid = %2").arg(work()).arg(old)), 1);
        EXPECT_TRUE(f.UndoHistory.empty());
        EXPECT_TRUE(f.isEnabled());
        EXPECT_EQ(liveEditForms(), 0);
        // A failed first round leaves the editor in an unknown state, and the second would only
        // add misleading failures to it.
        if (HasFailure())
            return;
    }
}

// The save runs the set-up's week check over the saved timetable: a clash
// there marks the error button, and the save goes on either way.
TEST_F(WeeklySetupForms, TheSaveRunsTheWeekCheckAndGoesOn)
{
    struct Case
    {
        const char *name;
        bool clash;
        const char *caption;
    };
    // The clash comes second because its extra lesson stays in the timetable. In the other order
    // the round without a clash would find it too.
    for (const Case &c : {Case{"no clash", false, "Проверить ошибки"}, Case{"a teacher in two lessons", true, "Ошибки"}}) {
        SCOPED_TRACE(c.name);
        if (c.clash) {
            // Teacher 9101 already has lesson 9201 on day 1 in period 9021 with group 9051. The
            // new lesson gives him group 9052 at the same time, in room 9092 instead of 9091, so
            // the teacher is all that clashes. It goes in before the form is loaded, so the work
            // table contains it.
            const QString error = db().errorOf(QStringLiteral(
                "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, xp_part,"
                " pair_type_id) VALUES (9210, 9061, 1, 9021, 9052, 9082, ARRAY[9101], ARRAY[9092], 2, 0, 9111)"));
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        }
        TxpqdmSchedulingForm &f = loaded();
        // The caption is set to the opposite of what is expected, so a save that left the button
        // alone would fail the check.
        f.ErrorButton->setText(c.clash ? QStringLiteral("Проверить ошибки") : QStringLiteral("Ошибки"));
        // The first round moves the lesson from room 9091 to 9092 and the second moves it back.
        // Each round thus asks for a room the timetable does not yet hold, and the value read at
        // the end proves that this round saved.
        edit(tidOf(9204), QStringLiteral("roomid = ARRAY[%1]").arg(c.clash ? 9091 : 9092));
        f.OkButtonClick();
        EXPECT_EQ(f.ErrorButton->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(f.ErrorButton->font().bold(), c.clash);
        EXPECT_EQ(f.ErrorButton->styleSheet().contains(QStringLiteral("#ff0000")), c.clash)
            << f.ErrorButton->styleSheet().toStdString();
        EXPECT_EQ(textOf(QStringLiteral("select rid from qdm_schedule where sheid = 9204")),
                  c.clash ? QStringLiteral("{9091}") : QStringLiteral("{9092}"))
            << "saved";
        EXPECT_FALSE(f.OkButton->isEnabled());
        m_form.reset();
    }
}

} // namespace
