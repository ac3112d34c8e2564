// The staff frame's helpers of people moving through the rows: the person
// override, the institution's staff and a person's other rows, the
// security-administrator check, the clearing of a teacher's lessons and
// the linked part-time position.

#include "StaffFrameFixture.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "ModalDriver.h"
#include "QStringPrintTo.h"
#include "Format.h"
#include "VarUtils.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"

namespace {

using xp::testing::ModalDriver;

// Checks the SQL that the staff frame builds for moving people and the methods that queue such
// moves. Data lives in two places: stored tables, seeded and read through the test database, and
// the frame's work tables, prepared by load() and reached through the data module's session. Seeds
// therefore go in before load(). Edits to the work tables show at once in the frame's queries,
// while lesson clearing and linked positions produce statements that change stored rows when
// ApplyChanges runs.
class StaffMoves : public StaffFrame
{
protected:
    QStringList boxes(const ModalDriver &Driver)
    {
        // Keeps the texts in the order the windows appeared. An empty list means that none came
        // up.
        QStringList texts;
        for (const auto &seen : Driver.seen())
            texts << seen.text;
        return texts;
    }
};

TEST_F(StaffMoves, PersonOverrideHasItsFixedFormAndShowsThePersonOnTheRow)
{
    // The text is compared as a whole. Person 0 becomes NULL through nullif. The UPDATE followed
    // by an INSERT guarded by NOT EXISTS leaves one tmpCP row for an id and mode, and the last
    // statement changes the unit's own work table. The date arrives as a finished SQL literal,
    // quotes included.
    EXPECT_EQ(TPersonnelAssignmentFrame::PersonOverrideSQL(9203, 41, 2, QStringLiteral("'2030-03-01'"),
                                                           QStringLiteral("tmp_cathedra_personnel"), QStringLiteral("cpid")),
              QStringLiteral("UPDATE tmpCP SET mid = nullif(9203,0), adate = '2030-03-01' WHERE id = 41 and mode=2; "
                             "INSERT INTO tmpCP (mid, id, mode, adate) SELECT nullif(9203,0), 41, 2, '2030-03-01'::date "
                             "WHERE NOT EXISTS (SELECT 1 FROM tmpCP WHERE id = 41 AND mode = 2); \r\n"
                             "UPDATE tmp_cathedra_personnel SET mid = NULLIF(9203, 0), date = '2030-03-01' WHERE cpid = 41; "));
    load(9301);
    // The three rounds hit the same row: the first has to insert into tmpCP, the next ones find
    // that row and update it. Person 0 comes last and makes the row vacant again.
    for (qint32 person : {9203, 9202, 0}) {
        dm().ExecuteSQL(TPersonnelAssignmentFrame::PersonOverrideSQL(person, 9405, 0, QStringLiteral("'2030-03-01'"),
                                                                     m_frame->WorkTable(), m_frame->KeyField()));
        // Only the tree is read again. The full load() would prepare the work tables anew, and the
        // override under test is in them.
        m_frame->LoadTree();
        EXPECT_EQ(m_frame->RowOf(m_frame->FindNodeById(9405))->mid, person) << person;
        EXPECT_EQ(work(QStringLiteral("SELECT count(*) FROM tmpCP WHERE id = 9405 AND mode = 0")), QStringLiteral("1"));
    }
    // The date column still shows the override's date although the last round left the row without
    // a person.
    EXPECT_EQ(cell(9405, 10), QStringLiteral("01.03.2030"));
}

TEST_F(StaffMoves, InstitutionStaffTakesTheEditedUnitFromItsWorkTableAndTheRestStored)
{
    // A faculty row belongs to a kind of unit that is not loaded here, so it can come from the
    // stored table alone.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO faculty (idfaculty, faculty) VALUES (9311, 'Факультет связи');"
                                            "INSERT INTO faculty_personnel (fpid, facultyid, positionid, mid, rate) "
                                            "VALUES (9421, 9311, 9101, 9202, 100)"))
                    .isEmpty());
    load(9301);
    // These changes exist in the work table only. Stored, 9405 has another rate and 9404 is still
    // there, so either one shows which source the query read.
    dm().ExecuteSQL(QStringLiteral("UPDATE tmp_division_personnel SET rate = 10 WHERE dpid = 9405; "
                                   "DELETE FROM tmp_division_personnel WHERE dpid = 9404"));
    // The arguments name the unit being edited: mode 0, a division, with id 9301. In the result
    // 9405 has rate 10 and 9404 is gone, while 9406 of division 9302 and faculty row 9421 come as
    // stored.
    const QString staff = xp::format(TPersonnelAssignmentFrame::InstitutionStaffQuery(), {qint64(0), qint64(9301)});
    EXPECT_EQ(work(QStringLiteral("SELECT string_agg(concat_ws(':', mode, structid, id, coalesce(rate, -1), civil_or_military), "
                                  "',' ORDER BY mode, id) FROM (%1) t")
                       .arg(staff)),
              QStringLiteral("0:9301:9401:100:1,0:9301:9402:100:0,0:9301:9403:50:0,0:9301:9405:10:0,0:9302:9406:100:1,"
                             "0:9301:9407:50:1,1:9311:9421:100:1"));
}

TEST_F(StaffMoves, OtherPositionsOfAPersonComeFromTheWorkTablesAndTheUnitsNotLoaded)
{
    // Gives person 9201 a part-time row in a cathedra, which the frame has not loaded, beside the
    // rows in the loaded division.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO cathedras (idcathedra, cathedra) VALUES (9321, 'Кафедра связи');"
                                            "INSERT INTO cathedra_personnel (cpid, cid, positionid, mid, rate, pos_overlay) "
                                            "VALUES (9431, 9321, 9102, 9201, 25, true)"))
                    .isEmpty());
    load(9301);
    // The second argument is the position to leave out, so 9101 is not listed. Rates are stored in
    // percent and shown as a share: 50 becomes " 0.50" and 25 becomes " 0.25", with the leading
    // blank being part of the text.
    EXPECT_EQ(work(QStringLiteral("SELECT string_agg(concat_ws(':', mode, positionid, name, pos_overlay, rate, title), ',' "
                                  "ORDER BY mode, positionid) FROM (%1) q")
                       .arg(TPersonnelAssignmentFrame::OtherPositionsQuery(9201, 9101))),
              QStringLiteral("0:9104:Диспетчер:f: 0.50:Отдел кадров,2:9102:Инженер:t: 0.25:Кафедра связи"));
    // Moved off the row in the work table, the person no longer holds it.
    dm().ExecuteSQL(TPersonnelAssignmentFrame::PersonOverrideSQL(0, 9407, 0, QStringLiteral("NULL"), m_frame->WorkTable(),
                                                                 m_frame->KeyField()));
    EXPECT_EQ(work(QStringLiteral("SELECT string_agg(title, ',') FROM (%1) q")
                       .arg(TPersonnelAssignmentFrame::OtherPositionsQuery(9201, 9101))),
              QStringLiteral("Кафедра связи"));
}

TEST_F(StaffMoves, ASecurityAdministratorIsNeitherDismissedNorTransferredOut)
{
    // Both people are in a group, but only the group of 9201 has is_sec_admin set. This shows that
    // the flag decides and not membership as such.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO permission_groups (pmid, name, is_sec_admin) VALUES "
                                            "(9901, 'Администраторы безопасности', 1), (9902, 'Кадры', 0);"
                                            "INSERT INTO permission2mid (pmid, mid) VALUES (9901, 9201), (9902, 9202)"))
                    .isEmpty());
    struct Case
    {
        int Action;
        qint32 Person;
        bool Result;
        const char *Warning;
    };
    // Action 1 is a dismissal and 3 a transfer, each with its own warning. Action 2 is refused for
    // the administrator as well, but without a box. The first case shows that an ordinary person
    // passes.
    const Case cases[] = {
        {1, 9202, true, ""},
        {1, 9201, false, "Увольнение пользователя с ролью \"Администратор безопасности информации\" невозможно. "
                         "Сначала необходимо исключить из роли"},
        {3, 9201, false, "Перевод пользователя с ролью \"Администратор безопасности информации\" невозможно. "
                         "Сначала необходимо исключить из роли"},
        {2, 9201, false, ""},
    };
    for (const Case &c : cases) {
        ModalDriver driver;
        // A press is queued only where a warning is expected. The comparison below then covers
        // both directions: a missing warning and an unexpected one.
        if (*c.Warning)
            driver.press(QStringLiteral("Ок"));
        EXPECT_EQ(m_frame->CheckSecurityAdmin(c.Action, c.Person), c.Result) << c.Action << "/" << c.Person;
        EXPECT_EQ(boxes(driver).join(QLatin1Char('|')), QString::fromUtf8(c.Warning)) << c.Action << "/" << c.Person;
    }
}

// Variant 9901 runs two weeks of March 2030 and variant 9902 one week of
// February; Ершова (9202) teaches in both, Морозов (9201) beside her.
const char *const ScheduleFixture =
    "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES "
    "(9901, '10 неделя', '2030-03-04', '2030-03-10', 9901), (9902, '11 неделя', '2030-03-11', '2030-03-17', 9901), "
    "(9903, '6 неделя', '2030-02-04', '2030-02-10', 9902);"
    "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, teacher_mid) VALUES "
    "(9951, 9901, 1, 1, ARRAY[9202, 9201]), (9952, 9901, 3, 2, ARRAY[9202]), (9953, 9902, 2, 1, ARRAY[9202]);";

TEST_F(StaffMoves, ClearingTheLessonsWaitsForTheSaveUnlessAVariantSpansTheDate)
{
    ASSERT_TRUE(db().errorOf(QString::fromUtf8(ScheduleFixture)).isEmpty());
    load(9301);
    // An emptied teacher list reads as "9952=". A null list would make the whole entry null, and
    // string_agg would drop the lesson from the result.
    const QString lessons = QStringLiteral("SELECT string_agg(sheid || '=' || array_to_string(teacher_mid, '/'), ',' "
                                           "ORDER BY sheid) FROM qdm_schedule WHERE sheid > 9950");
    const QString before = scalar(lessons);
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        // 11 March falls inside variant 9901: its week of 4-10 March lies before the date and its
        // week of 11-17 March begins on it. Clearing would cut the variant in two, so the call is
        // refused with both weeks named, and nothing is queued.
        EXPECT_FALSE(m_frame->ClearTeacherSchedule(9202, QDate(2030, 3, 11)));
        EXPECT_EQ(boxes(driver), QStringList{QStringLiteral("Пересечение вариантов расписания по неделяи: 11 неделя и 10 неделя")});
    }
    EXPECT_TRUE(m_frame->Pending().isEmpty());
    {
        ModalDriver none;
        // 1 March lies between the variants: 9902 ended in February and 9901 begins on 4 March. No
        // variant is cut, so one statement is queued without a box.
        EXPECT_TRUE(m_frame->ClearTeacherSchedule(9202, QDate(2030, 3, 1)));
        EXPECT_TRUE(none.seen().isEmpty());
    }
    ASSERT_EQ(m_frame->Pending().size(), 1);
    // Nothing is stored before the owner's save.
    EXPECT_EQ(scalar(lessons), before);
    m_frame->ApplyChanges();
    // Only 9202 is taken out, and only from the variant after the date: 9951 keeps 9201, 9952 is
    // left with no teacher, and February's 9953 is untouched.
    EXPECT_EQ(scalar(lessons), QStringLiteral("9951=9201,9952=,9953=9202"));
}

TEST_F(StaffMoves, ALinkedPartTimePositionIsTakenAndLeftWithThePosition)
{
    // The link is the shared code '7777': part_time_position_code on 9103 points to the position
    // with that main_position_code, 9105. Row 9409 is a vacant place for it. The two equal career
    // entries 9801 and 9802 make the test show which of them the linked move refers to.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "UPDATE positions SET part_time_position_code = '7777' WHERE pid = 9103;"
                                 "INSERT INTO positions (pid, name, civil_or_military, main_position_code) "
                                 "VALUES (9105, 'Преподаватель', 0, '7777');"
                                 "INSERT INTO division_personnel (dpid, sdid, positionid, mid, rate, pos_overlay) VALUES "
                                 "(9409, 9301, 9105, 0, 50, true);"
                                 "INSERT INTO xp_teacher_stag (xp_key, mid, sdid, positionid, name) VALUES "
                                 "(9801, 9203, 9301 | 268435456, 9103, 'Назначение на должность'), "
                                 "(9802, 9203, 9301 | 268435456, 9103, 'Назначение на должность')"))
                    .isEmpty());
    load(9301);
    {
        // A position without a linked one: no picker, nothing appended.
        ModalDriver none;
        QStringList pending;
        // Position 9101 has no linked one, so the call returns without touching the list passed
        // in.
        m_frame->AssignLinkedPosition(0, 9301, 9203, 9101, 0, pending);
        EXPECT_TRUE(none.seen().isEmpty());
        EXPECT_TRUE(pending.isEmpty());
    }
    QStringList pending;
    QString caption;
    {
        ModalDriver driver;
        driver.passBusyWindows();
        // Queued before AssignLinkedPosition, which waits for the picker to close. The caption is
        // copied out here because the window is gone by the time it is checked.
        driver.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker) << w->metaObject()->className();
            caption = w->windowTitle();
            // The picker's keys are unit ids with 268435456 added by OR, so division 9301 is found
            // as 268444757.
            picker->DataSource()->LocateID(9301 | 268435456);
            picker->SelectButton->click();
        });
        m_frame->AssignLinkedPosition(0, 9301, 9203, 9103, 0, pending);
    }
    EXPECT_EQ(caption, QStringLiteral("Связанная должность (7777 Преподаватель), выберите назначение"));
    // The statements go into the caller's list and not into the frame's own queue. The test hands
    // them over with AddPending, and ApplyChanges then stores them.
    ASSERT_EQ(pending.size(), 3);
    for (const QString &p : pending)
        m_frame->AddPending(p);
    m_frame->ApplyChanges();
    // The vacant row stored with person 0 is the one taken: no second row.
    // The appointment's date is the client's today.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(':', dpid, mid, rate, pos_overlay, date = '%1'::date), ',' "
                                    "ORDER BY dpid) FROM division_personnel WHERE positionid = 9105")
                         .arg(xp::today().toString(Qt::ISODate))),
              QStringLiteral("9409:9203:50:t:t"));
    // The new career entry refers to 9802, the later of the two equal entries, and names the
    // linked position and its division in words.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', post, structpodr, linked_move, sdid, positionid) "
                                    "FROM xp_teacher_stag WHERE linked_move IS NOT NULL")),
              QStringLiteral("Преподаватель:Отдел кадров:9802:%1:9105").arg(9301 | 268435456));

    // Leaving the position frees the linked row; the only row of the unit stays.
    load(9301);
    QStringList release;
    // Takes the same arguments as the assignment and again fills the caller's list with three
    // statements. The rows are loaded anew before it, so that the frame knows 9409 as taken by
    // 9203.
    m_frame->ReleaseLinkedPosition(0, 9301, 9203, 9103, 0, release);
    ASSERT_EQ(release.size(), 3);
    for (const QString &p : release)
        m_frame->AddPending(p);
    m_frame->ApplyChanges();
    // Row 9409 is kept but emptied. Its person is now null, shown as -1, and not the 0 it was
    // first stored with; the appointment's date goes too.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(':', dpid, coalesce(mid, -1), coalesce(date::text, '-')), ',') "
                                    "FROM division_personnel WHERE positionid = 9105")),
              QStringLiteral("9409:-1:-"));
    // Leaving adds a career entry of its own beside the one made on taking the position, hence
    // two.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_teacher_stag WHERE linked_move IS NOT NULL")), QStringLiteral("2"));
}

} // namespace
