// The early and retake sheet dialog on the sheets' fixture: numbering, the
// period grid, the checks before saving, what a new sheet writes, moving a
// sheet with its history, and how the sheet editor drives it.

#include "JournalCertFixture.h"

#include "TestModuleShell.h"
#include "VirtualStringTree.h"
#include "cxCheckComboBox.h"
#include "cxRxDateEdit.h"
#include "xpEditFormUnit.h"

#include "JournalCertRetakeEditFormUnit.h"
#include "xpqdmJournalCertEditFormUnit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Five periods of the year (the fourth no study period), two rooms, working
// teachers, and main sheet 15 of group 9741 on Thursday 10.12.2026 (closed,
// its lesson in period 2 with teacher 9811 in room 101) with a member.
const char *const kRetakeFixture = R"SQL(
INSERT INTO periods (lid, name, s_year_id, starttime, stoptime, status, count_hours) VALUES
  (1, '1 пара', 9701, 540, 630, 1, 2), (2, '2 пара', 9701, 640, 730, 1, 2), (3, '3 пара', 9701, 780, 870, 1, 2),
  (4, '4 пара', 9701, 880, 925, 0, 1), (5, '5 пара', 9701, 935, 1025, 1, 2);
INSERT INTO rooms (rid, name, short_name) VALUES (9961, '101', '101'), (9962, '202', '202');
INSERT INTO xp_personal_file (mid, workstatus) VALUES (9811, 'Работает'), (9812, 'Работает'), (9813, 'Работает');
INSERT INTO teachers (mid, cid) VALUES (9811, 9751), (9813, 9752);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, pair_type_id) VALUES
  (9921, 9781, 4, 2, 9741, 9751, '{9811}', '{9961}', 9771);
INSERT INTO journalcertification (jcid, jnumber, cid, certdate, gid, closed, f_qdm_schedule, f_qdm_weeks, to_diplom,
  template_zez, idcathedra) VALUES (9621, '15', 9751, '2026-12-10', 9741, 1, 9921, 9791, 1, 1, 9731);
INSERT INTO journalcertificationmembers (jcid, mid, "teacherType") VALUES (9621, 9812, 'Дополнительный');
UPDATE schedule_grades_values SET positive_grade = value IN ('3', '4', '5'), good_reason = 0;
)SQL";

// What the tests add beyond both fixtures goes, so that every case starts
// from the same rows.
const char *const kRetakeCleanup = R"SQL(
DROP TRIGGER IF EXISTS retake_test_refuse ON journalcertification_history;
DROP FUNCTION IF EXISTS retake_test_refuse();
DROP TRIGGER IF EXISTS retake_test_drop ON journalcertification;
DROP FUNCTION IF EXISTS retake_test_drop();
DELETE FROM jc_retake_students WHERE jcid NOT IN (9602, 9603, 9604);
DELETE FROM journalcertificationmembers WHERE jcid <> 9621 OR mid <> 9812;
INSERT INTO journalcertificationmembers (jcid, mid, "teacherType") SELECT 9621, 9812, 'Дополнительный'
  WHERE NOT EXISTS (SELECT 1 FROM journalcertificationmembers WHERE jcid = 9621);
DELETE FROM journalcertification_history;
DELETE FROM journalcertification WHERE jcid NOT BETWEEN 9601 AND 9606 AND jcid <> 9621;
DELETE FROM qdm_schedule WHERE sheid NOT BETWEEN 9901 AND 9905 AND sheid <> 9921;
DELETE FROM groupuser_transfer WHERE xp_status IS NOT NULL;
UPDATE qdm_schedule SET day_of_week = 5, period = 1, extra_periods = NULL, hours = 2, teacher_mid = '{9811}', rid = NULL
  WHERE sheid = 9902;
UPDATE journalcertification SET certdate = '2026-12-11', rid = NULL, f_qdm_weeks = 9791 WHERE jcid = 9603;
UPDATE journalcertification SET closed = 1 WHERE jcid = 9621;
DELETE FROM qdm_schedule_modules WHERE sheid = 9921;
DELETE FROM qdm_sh_grades WHERE sheid = 9921;
UPDATE term_grades SET grade = CASE WHEN mid = 9804 THEN 'False' ELSE 'True' END WHERE trmtid = 11 AND jcid = 0;
)SQL";

// The database's refusals that the failure paths need; the clean-up drops them.
const char *const kRefuseHistory = R"SQL(
CREATE FUNCTION retake_test_refuse() RETURNS trigger LANGUAGE plpgsql AS
  $$ BEGIN RAISE EXCEPTION 'history refused'; END $$;
CREATE TRIGGER retake_test_refuse BEFORE INSERT ON journalcertification_history
  FOR EACH ROW EXECUTE FUNCTION retake_test_refuse();
)SQL";
// Returning NULL from a BEFORE ROW trigger makes PostgreSQL skip the row without an error, so the
// insert runs through but yields no key. The WHEN clause limits this to sheets whose root is 9621;
// other sheets are inserted as usual.
const char *const kDropSheetInsert = R"SQL(
CREATE FUNCTION retake_test_drop() RETURNS trigger LANGUAGE plpgsql AS
  $$ BEGIN RETURN NULL; END $$;
CREATE TRIGGER retake_test_drop BEFORE INSERT ON journalcertification
  FOR EACH ROW WHEN (NEW.root_jcid = 9621) EXECUTE FUNCTION retake_test_drop();
)SQL";

// Fixture of the sheet dialog's tests. The rows of kRetakeFixture go in once for the suite and
// kRetakeCleanup puts the shared rows back after each test, so a test that changes a row the
// script does not cover has to restore it itself. The helpers drive the dialog as a user would and
// report what it shows.
class JournalCertRetake : public JournalCert
{
protected:
    // Hides the base's static function of the same name, so the base has to be called by hand. It
    // comes first because the new rows refer to base rows such as group 9741 and discipline 9751.
    static void SetUpTestSuite()
    {
        JournalCert::SetUpTestSuite();
        retakeError() = db().errorOf(QString::fromUtf8(kRetakeFixture));
    }
    // Holds the result of the one-time insert for the whole suite. It has to be static because
    // googletest builds a new fixture object for each test, and a function-local static needs no
    // definition outside the class.
    static QString &retakeError()
    {
        static QString error;
        return error;
    }
    void SetUp() override
    {
        JournalCert::SetUp();
        // A failed ASSERT in the base's SetUp only returns from that function. Without this test
        // the set-up would go on here with a half-prepared base.
        if (HasFatalFailure())
            return;
        // Checked for each test, so a broken fixture script fails every case with the database's
        // own message and not with confusing differences later on.
        ASSERT_TRUE(retakeError().isEmpty()) << retakeError().toStdString();
        // The form registry outlives the single test, so it is emptied before the module registers
        // its forms again, and once more in TearDown.
        EditFormRegistry().Clear();
        registerAttestationModule(m_registry);
    }
    void TearDown() override
    {
        // The forms go first, while the registry, the rows they show and the base's environment
        // are still there.
        m_dialog.reset();
        m_ref.reset();
        EditFormRegistry().Clear();
        // Checked with EXPECT below, not ASSERT, so that the base's TearDown runs even when the
        // clean-up script fails.
        const QString error = db().errorOf(QString::fromUtf8(kRetakeCleanup));
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        JournalCert::TearDown();
    }

    // A new sheet of the main sheet for the learners, shown and loaded.
    TJournalCertRetakeEditForm *newSheet(qint32 Kind, qint32 Main, const QString &Learners)
    {
        // Assigning here destroys the dialog of the previous call, so a pointer returned earlier
        // by newSheet or changeSheet must not be used any more. The keys, the kind and the
        // learners are set before show, because the dialog loads from them.
        m_dialog = std::make_unique<TJournalCertRetakeEditForm>(nullptr);
        m_dialog->SheetKind = Kind;
        m_dialog->MainSheetKey = Main;
        m_dialog->Learners = Learners;
        // The main sheet's date is read from the database and not passed in, so the bound matches
        // the row the dialog itself loads.
        const QDate day = QDate::fromString(
            scalar(QStringLiteral("SELECT certdate FROM journalcertification WHERE jcid = %1").arg(Main)), Qt::ISODate);
        // An early sheet is bounded above by the main date and a retake below. Kind 0 takes the
        // second branch too. The other bound keeps the dialog's default.
        if (Kind == -1)
            m_dialog->LatestDate = day;
        else
            m_dialog->EarliestDate = day;
        m_dialog->show();
        QApplication::processEvents();
        return m_dialog.get();
    }
    // Opens an existing sheet. Only the kind and the key are given: no main sheet, no learners and
    // no date bounds, so the range stays open unless the test sets one.
    TJournalCertRetakeEditForm *changeSheet(qint32 Kind, qint32 Jcid)
    {
        m_dialog = std::make_unique<TJournalCertRetakeEditForm>(nullptr);
        m_dialog->SheetKind = Kind;
        m_dialog->SheetKey = Jcid;
        m_dialog->show();
        QApplication::processEvents();
        return m_dialog.get();
    }
    // Finds a period by its key, as row numbers differ between modes: a new sheet lists all five
    // periods, a changed one leaves out period 4. Returns -1 when the period is not listed.
    static int periodRow(TJournalCertRetakeEditForm *d, qint32 Lid)
    {
        for (int i = 0; i < d->PeriodCount(); ++i)
            if (d->PeriodRow(i)->Lid == Lid)
                return i;
        return -1;
    }
    // The user's click on a period's box; whether it changed.
    static bool click(TJournalCertRetakeEditForm *d, qint32 Lid)
    {
        // A missing node counts as a click that changed nothing, so the caller's ASSERT_TRUE
        // reports it and no null pointer is used.
        QTreeWidgetItem *n = d->PeriodNode(periodRow(d, Lid));
        if (!n)
            return false;
        // The dialog may refuse the toggle, so the state is compared before and after. A refused
        // click returns false whether the box was checked or not.
        const bool before = d->vtPeriods->Checked(n);
        d->vtPeriods->ToggleCheck(n);
        return d->vtPeriods->Checked(n) != before;
    }
    // Keys of the checked periods in grid order, for example "2,3"; an empty string when none is
    // checked.
    static QString checkedPeriods(TJournalCertRetakeEditForm *d)
    {
        QStringList out;
        for (int i = 0; i < d->PeriodCount(); ++i)
            if (d->vtPeriods->Checked(d->PeriodNode(i)))
                out << QString::number(d->PeriodRow(i)->Lid);
        return out.join(u',');
    }
    // Does nothing when the teacher is not in the list. Teacher 9813 is listed only with the
    // discipline filter off, so tests uncheck cxTeacherByCourse before they check him.
    static void checkTeacher(TJournalCertRetakeEditForm *d, qint64 Mid, bool On = true)
    {
        for (int i = 0; i < d->cxTeachers->Count(); ++i)
            if (d->cxTeachers->GetItemKey(i) == Mid)
                d->cxTeachers->SetChecked(i, On);
    }
    // Saves, answering the given number of message boxes; their texts.
    static QStringList save(TJournalCertRetakeEditForm *d, int Boxes = 0)
    {
        // The answers have to be queued before the click: a modal box holds click() until it is
        // closed, so nothing after that line could answer it.
        xp::testing::ModalDriver boxes;
        for (int i = 0; i < Boxes; ++i)
            boxes.press(QStringLiteral("Ок"));
        d->SaveButton->click();
        QApplication::processEvents();
        QStringList texts;
        // The texts are returned in the order the boxes came up. Comparing them with an empty list
        // therefore also proves that a save went through without a message.
        for (const xp::testing::ModalSeen &s : boxes.seen())
            texts << s.text;
        return texts;
    }
    // Opens the sheet editor, not the dialog, on a stored sheet. m_ref holds the form, so a later
    // call replaces the one before.
    TxpqdmJournalCertEditForm *edit(qint32 Jcid)
    {
        return attestation_testing::OpenRecordForm<TxpqdmJournalCertEditForm>(m_ref, QStringLiteral("JournalCertification"),
                                                                              QStringLiteral("jcid"), Jcid);
    }

    // One dialog at a time; the helpers hand out plain pointers into it.
    std::unique_ptr<TJournalCertRetakeEditForm> m_dialog;
    xp::TModuleRegistry m_registry;
    TxpEditFormRef m_ref;
};

// The four sheets are saved one after another in the same database, so each number depends on the
// sheets saved before it. The order of the cases matters.
TEST_F(JournalCertRetake, EarlyAndRetakeSheetsAreNumberedAfterTheMainSheet)
{
    struct Case
    {
        qint32 kind;
        QString number;
        // Early sheets count down from -1 and retakes count up from 0. So 15/д2 is stored as -2,
        // while 15/2 is stored as 1, one less than the number it shows.
        qint32 retake;
        QString caption;
        QString label;
        // A free period: the sheets made before hold theirs.
        qint32 lid;
    };
    // Periods 3 and 5 are used because period 2 on Thursday belongs to the main lesson and period
    // 4 is no study period. The early sheets take them on Thursday 10.12, and the retakes can use
    // the same two because they are moved to Friday 11.12.
    const Case cases[] = {
        {-1, QStringLiteral("15/д1"), -1, QStringLiteral("Новая досрочная ведомость"), QStringLiteral("досрочная"), 3},
        {-1, QStringLiteral("15/д2"), -2, QStringLiteral("Новая досрочная ведомость"), QStringLiteral("досрочная"), 5},
        {1, QStringLiteral("15/1"), 0, QStringLiteral("Новая ведомость пересдачи"), QStringLiteral("пересдача"), 3},
        {1, QStringLiteral("15/2"), 1, QStringLiteral("Новая ведомость пересдачи"), QStringLiteral("пересдача"), 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        // The 0 at the head of the learner list is no learner: for "0,9801,9802" only 9801 and
        // 9802 are stored, as the next test checks.
        TJournalCertRetakeEditForm *d = newSheet(c.kind, 9621, QStringLiteral("0,9801"));
        EXPECT_TRUE(d->NewMode());
        EXPECT_TRUE(d->Loaded());
        EXPECT_EQ(d->eNumber->text(), c.number);
        EXPECT_EQ(d->RetakeNumber(), c.retake);
        EXPECT_EQ(d->windowTitle(), c.caption);
        EXPECT_EQ(d->cxLabel8->text(), c.label);
        // A new sheet has no earlier date or reason to show.
        EXPECT_FALSE(d->pHistory->isVisible());
        // The main sheet's date, discipline, group, control type, room and teacher.
        EXPECT_EQ(d->eDate->Date(), QDate(2026, 12, 10));
        EXPECT_EQ(d->eCourse->text(), QStringLiteral("Тактика"));
        EXPECT_EQ(d->eGroup->text(), QStringLiteral("Т-11"));
        EXPECT_EQ(d->eEventType->text(), QStringLiteral("Экзамен"));
        EXPECT_EQ(d->CheckedRoomKeys(), QStringLiteral("9961"));
        EXPECT_EQ(d->CheckedTeacherKeys(), QStringLiteral("9811"));
        // An early sheet may lie on the main date, a retake on the next day.
        if (c.kind == 1) {
            d->eDate->setDate(QDate(2026, 12, 11));
            // The handler is called directly, since no focus leaves the date field in a test. It
            // brings up the periods of the new date, so it has to run before a period is clicked.
            d->eDateExit();
        }
        ASSERT_TRUE(click(d, c.lid));
        EXPECT_EQ(save(d), QStringList());
        EXPECT_TRUE(d->Saved);
        // Looked up by its number, which checks the stored number as well. The two values join to,
        // for example, "-1:9621" for 15/д1.
        EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', retake, root_jcid) FROM journalcertification WHERE jnumber = '%1'")
                             .arg(c.number)),
                  QStringLiteral("%1:9621").arg(c.retake));
    }
}

// Follows one save through the four tables it writes: the sheet, its lesson, its learners and its
// commission members.
TEST_F(JournalCertRetake, ANewSheetWritesItsLessonSheetLearnersAndMembers)
{
    TJournalCertRetakeEditForm *d = newSheet(1, 9621, QStringLiteral("0,9801,9802"));
    // 12.12.2026 is a Saturday, hence day_of_week 6 in the lesson below. It lies in the same term
    // week 9791 as the main sheet.
    d->eDate->setDate(QDate(2026, 12, 12));
    d->eDateExit();
    // The lesson's teacher first, then those of the discipline, of the main
    // lesson and of its commission; all working staff without the filter.
    const auto teacherKeys = [d] {
        QList<qint64> out;
        for (int i = 0; i < d->cxTeachers->Count(); ++i)
            out << d->cxTeachers->GetItemKey(i);
        return out;
    };
    // 9811 teaches discipline 9751 and 9812 sits on the main sheet's commission. 9813 teaches only
    // 9752, so the filter leaves him out.
    EXPECT_EQ(teacherKeys(), (QList<qint64>{9811, 9812}));
    d->cxTeacherByCourse->setChecked(false);
    EXPECT_EQ(teacherKeys(), (QList<qint64>{9811, 9812, 9813}));
    // Refilling the list for the other filter keeps the teacher who was checked.
    EXPECT_EQ(d->CheckedTeacherKeys(), QStringLiteral("9811"));
    checkTeacher(d, 9813);
    EXPECT_EQ(d->CheckedTeacherKeys(), QStringLiteral("9811,9813"));
    // The room is found by its key, so the test does not depend on the order of the rooms.
    for (int i = 0; i < d->cbRooms->Count(); ++i)
        if (d->cbRooms->GetItemKey(i) == 9962)
            d->cbRooms->SetChecked(i, true);
    // The last entry is no real room but the choice of none, with key -1.
    EXPECT_EQ(d->cbRooms->GetItemKey(d->cbRooms->Count() - 1), -1);
    EXPECT_EQ(d->cbRooms->ItemText(d->cbRooms->Count() - 1), QStringLiteral("Нет"));
    // The two periods have two hours each. The lesson is stored with period 2 as the first, {3} in
    // extra_periods and 2 + 2 = 4 in hours.
    ASSERT_TRUE(click(d, 2));
    ASSERT_TRUE(click(d, 3));
    EXPECT_EQ(save(d), QStringList());
    ASSERT_TRUE(d->Saved);
    // A successful save puts the new sheet's key here; before that it is 0.
    const QString jcid = QString::number(d->SheetKey);
    // The sheet is open (closed 0) although its main sheet is closed, and it keeps only the first
    // room, 9961, while the lesson keeps both. concat_ws leaves out NULL values, so a column that
    // is unexpectedly NULL makes the string shorter and the comparison fails.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', jnumber, cid, certdate, gid, whocreate, whencreate::date, closed, "
                                    "to_diplom, f_qdm_weeks, retake, root_jcid, rid, template_zez, idcathedra) FROM "
                                    "journalcertification WHERE jcid = %1")
                         .arg(jcid)),
              QStringLiteral("15/1|9751|2026-12-12|9741|9811|%1|0|1|9791|0|9621|9961|1|9731")
                  .arg(xp::today().toString(Qt::ISODate)));
    // Saturday, periods 2 and 3 with their hours, both rooms and teachers.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', s.title, s.cid, s.rid, s.gid, s.xp_part, s.teacher_mid, s.sh_var_id, "
                                    "s.period, s.day_of_week, s.pair_type_id, s.is_webinar, s.f_organizations, s.retake, "
                                    "s.hours, s.extra_periods) FROM qdm_schedule s JOIN journalcertification jc ON "
                                    "jc.f_qdm_schedule = s.sheid WHERE jc.jcid = %1")
                         .arg(jcid)),
              QStringLiteral("Экз\r\n101, 202\r\n%1, %2|9751|{9961,9962}|9741|0|{9811,9813}|9781|2|6|9771|0|-1|0|4|{3}")
                  .arg(scalar(QStringLiteral("SELECT xp_f_get_mid_fio(9811, 6)")),
                       scalar(QStringLiteral("SELECT xp_f_get_mid_fio(9813, 6)"))));
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(mid::text, ',' ORDER BY mid) FROM jc_retake_students WHERE jcid = %1")
                         .arg(jcid)),
              QStringLiteral("9801,9802"));
    // The members come from the main sheet with their type, not from the teachers checked in the
    // dialog: 9811 and 9813 go into the lesson only.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat(mid, '=', \"teacherType\"), ',') FROM journalcertificationmembers "
                                    "WHERE jcid = %1")
                         .arg(jcid)),
              QStringLiteral("9812=Дополнительный"));
}

// The lesson goes into the week's timetable of the term: the variant the term
// week is bound to, not the week's own, when the two differ.
TEST_F(JournalCertRetake, ANewSheetsLessonTakesTheTermWeeksVariant)
{
    // Gives week 9791 a variant of its own that differs from the term's 9781. While both are the
    // same, the test could not tell which of them was taken.
    ASSERT_EQ(db().errorOf(QStringLiteral("INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES "
                                          "(9782, 'Основное', 9701); UPDATE qdm_weeks SET sh_var_id = 9782 WHERE week_id = 9791;")),
              QString());
    // Runs when the test is left, also after a failed ASSERT, because the common clean-up does not
    // touch weeks or variants. The week is set back and the lessons are deleted before the variant
    // they refer to.
    const xp::testing::SqlOnExit restore{db(), QStringLiteral("UPDATE qdm_weeks SET sh_var_id = 9781 WHERE week_id = 9791; "
                                                              "DELETE FROM qdm_schedule WHERE sh_var_id = 9782; "
                                                              "DELETE FROM qdm_schedule_variants WHERE sh_var_id = 9782;")};
    TJournalCertRetakeEditForm *d = newSheet(1, 9621, QStringLiteral("0,9801,9802"));
    d->eDate->setDate(QDate(2026, 12, 12));
    d->eDateExit();
    ASSERT_TRUE(click(d, 2));
    EXPECT_EQ(save(d), QStringList());
    ASSERT_TRUE(d->Saved);
    // 9782 here would mean that the lesson was written into the week's own variant.
    EXPECT_EQ(scalar(QStringLiteral("SELECT s.sh_var_id FROM qdm_schedule s JOIN journalcertification jc ON "
                                    "jc.f_qdm_schedule = s.sheid WHERE jc.jcid = %1")
                         .arg(d->SheetKey)),
              QStringLiteral("9781"));
}

TEST_F(JournalCertRetake, PeriodsStayOneBlockAndBusyPeriodsCannotBeTaken)
{
    // Wednesday 09.12: period 1 holds lesson 9901 of the group.
    TJournalCertRetakeEditForm *d = newSheet(-1, 9601, QStringLiteral("0,9801"));
    // A new sheet starts on its main sheet's date; sheet 9601 lies on 09.12.
    ASSERT_EQ(d->eDate->Date(), QDate(2026, 12, 9));
    // A new sheet also offers period 4, which is no study period.
    ASSERT_EQ(d->PeriodCount(), 5);
    // Sheid is the key of the lesson that holds the period, and 0 when the period is free.
    EXPECT_EQ(d->PeriodRow(0)->Sheid, 9901);
    // The database keeps times as minutes from midnight: 540 is 09:00 and 630 is 10:30.
    EXPECT_EQ(d->PeriodRow(0)->Start, QStringLiteral("09:00"));
    EXPECT_EQ(d->PeriodRow(0)->Stop, QStringLiteral("10:30"));
    EXPECT_EQ(d->PeriodRow(3)->Study, QStringLiteral("Нет"));
    EXPECT_EQ(d->PeriodRow(1)->Study, QStringLiteral("Да"));
    // Busy rows are grey. A free row returns an invalid colour, which means that the grid's own
    // colour stays.
    EXPECT_EQ(d->PeriodCellColor(0), QColor(192, 192, 192));
    EXPECT_FALSE(d->PeriodCellColor(1).isValid());
    EXPECT_EQ(d->vtPeriods->Text(d->PeriodNode(0), 1), QStringLiteral("1 пара"));
    EXPECT_EQ(d->vtPeriods->Text(d->PeriodNode(0), 5), QString());
    // One click, whether the grid accepts it, and the checked periods afterwards.
    struct Step
    {
        qint32 lid;
        bool changes;
        QString after;
    };
    // The steps run on one dialog and build on each other, so a step cannot be moved or dropped
    // alone. A click is accepted if the checked periods stay one unbroken run: from 2,3,4 the end
    // 4 can be cleared, but clearing 3 would leave 2 and 4 apart.
    const Step steps[] = {
        {1, false, QString()},                // busy
        {2, true, QStringLiteral("2")},      // nothing checked yet
        {5, false, QStringLiteral("2")},     // not next to the block
        {3, true, QStringLiteral("2,3")},    // next to 2
        {4, true, QStringLiteral("2,3,4")},  // a period outside study time too
        {3, false, QStringLiteral("2,3,4")}, // between two checked ones
        {4, true, QStringLiteral("2,3")},    // the block's end
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.lid);
        EXPECT_EQ(click(d, s.lid), s.changes);
        EXPECT_EQ(checkedPeriods(d), s.after);
    }
    // Teacher 9813 holds period 1 on Thursday in group 9742: busy once checked.
    d->eDate->setDate(QDate(2026, 12, 10));
    d->eDateExit();
    // No lesson of the group and none of its checked teacher 9811 lies in period 1 on Thursday, so
    // it is still free here.
    EXPECT_EQ(d->PeriodRow(0)->Sheid, 0);
    EXPECT_EQ(d->PeriodRow(1)->Sheid, 9921);
    d->cxTeacherByCourse->setChecked(false);
    checkTeacher(d, 9813);
    // The detour over 09.12 changes the date twice, so that the periods of 10.12 are loaded again,
    // this time with 9813 checked.
    d->eDate->setDate(QDate(2026, 12, 9));
    d->eDateExit();
    d->eDate->setDate(QDate(2026, 12, 10));
    d->eDateExit();
    // Lesson 9904 belongs to another group. It blocks the period only because one of the checked
    // teachers gives it.
    EXPECT_EQ(d->PeriodRow(0)->Sheid, 9904);
    EXPECT_FALSE(click(d, 1));
}

// One new dialog for each case, and each refused case breaks a single rule, so the message shown
// names the check that stopped it.
TEST_F(JournalCertRetake, TheChecksBeforeSavingInTheirOrder)
{
    // Григорьев leaves the group the day after the main sheet.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO groupuser_transfer (mid, xp_date, xp_status, group_from, group_to) "
                                            "VALUES (9804, '2026-12-11', 4, 9741, 0), (9801, '2026-12-11', 3, 9741, 9742)"))
                    .isEmpty());
    // The refusal lists the learners by name as the database formats them, so the expected text is
    // built with the same function.
    const QString leaver = scalar(QStringLiteral("SELECT xp_f_get_mid_fio(9804, 1)"));
    // What the user enters and the message that stops the save. An empty message means that the
    // sheet is saved.
    struct Case
    {
        QString name;
        qint32 kind;
        QString learners;
        QDate date;
        bool teacher;
        QList<qint32> periods;
        QString message;
    };
    // The learner who left has the transfer date 11.12 and the sheet lies on 11.12 too, so leaving
    // on the very day of the sheet already counts. The Sunday case can still check period 2: that
    // date is refused at the save and not by the grid.
    const Case cases[] = {
        {QStringLiteral("no teacher"), 1, QStringLiteral("0,9801"), QDate(2026, 12, 11), false, {2},
         QStringLiteral("Выберите преподавателя.")},
        {QStringLiteral("retake before the main date"), 1, QStringLiteral("0,9801"), QDate(2026, 12, 9), true, {2},
         QStringLiteral("Дата ведомости пересдачи должна быть позднее даты основной ведомости")},
        {QStringLiteral("early after the main date"), -1, QStringLiteral("0,9801"), QDate(2026, 12, 11), true, {2},
         QStringLiteral("Дата досрочной ведомости должна быть ранее даты основной ведомости")},
        {QStringLiteral("no period"), 1, QStringLiteral("0,9801"), QDate(2026, 12, 11), true, {},
         QStringLiteral("Укажите время.")},
        {QStringLiteral("Sunday"), 1, QStringLiteral("0,9801"), QDate(2026, 12, 13), true, {2},
         QStringLiteral("Нельзя уcтановить дату на воскресный день.")},
        {QStringLiteral("a learner left the group"), 1, QStringLiteral("0,9801,9804"), QDate(2026, 12, 11), true, {2},
         QStringLiteral("Ведомость не может быть создана, так как не все выбранные обучающиеся на 11.12.2026 находятся в "
                        "составе группы\r\n")
             + leaver},
        // Status 3 is no leaving; a transfer on the main date is before the sheet.
        {QStringLiteral("a transfer of another status"), 1, QStringLiteral("0,9801"), QDate(2026, 12, 11), true, {2},
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        TJournalCertRetakeEditForm *d = newSheet(c.kind, 9621, c.learners);
        d->eDate->setDate(c.date);
        d->eDateExit();
        // 9811 comes checked from the main lesson, so the case without a teacher has to clear him.
        if (!c.teacher)
            checkTeacher(d, 9811, false);
        // Period 2 is free on all the dates used here. On 10.12 the main lesson would hold it.
        for (qint32 lid : c.periods)
            ASSERT_TRUE(click(d, lid));
        const QStringList shown = save(d, c.message.isEmpty() ? 0 : 1);
        EXPECT_EQ(shown, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(d->Saved, c.message.isEmpty());
    }
    // Only the last case may leave a sheet; a second one would mean that a refused save had
    // written something.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM journalcertification WHERE root_jcid = 9621")), QStringLiteral("1"));
}

// The message comes as soon as the date is entered, not at the save, so the answer is queued
// before the date is changed.
TEST_F(JournalCertRetake, ADateOutsideTheTermsHasNoPeriods)
{
    TJournalCertRetakeEditForm *d = newSheet(1, 9621, QStringLiteral("0,9801"));
    xp::testing::ModalDriver boxes;
    boxes.press(QStringLiteral("Ок"));
    d->eDate->setDate(QDate(2027, 7, 5));
    d->eDateExit();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().text, QStringLiteral("Для этой даты не задан учебный год"));
    // The periods of the previous date must not stay on screen, or the user could check one that
    // does not belong to the new date.
    EXPECT_EQ(d->PeriodCount(), 0);
}

// Covers the check at the moment a day is picked in the calendar, which is separate from the
// checks at the save.
TEST_F(JournalCertRetake, ACalendarPickIsRefusedOutsideTheRangeOfTheKind)
{
    struct Case
    {
        qint32 kind;
        QDate date;
        QString message;
    };
    // The bound itself is accepted for both kinds: 10.12 passes as the latest date of an early
    // sheet and as the earliest date of a retake, and the day beyond it is refused.
    const Case cases[] = {
        {-1, QDate(2026, 12, 11), QStringLiteral("Дата досрочной ведомости должна быть ранее даты основной ведомости")},
        {-1, QDate(2026, 12, 10), QString()},
        {1, QDate(2026, 12, 9), QStringLiteral("Дата ведомости пересдачи должна быть позднее даты основной ведомости")},
        {1, QDate(2026, 12, 10), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date.toString().toStdString());
        TJournalCertRetakeEditForm *d = newSheet(c.kind, 9621, QStringLiteral("0,9801"));
        xp::testing::ModalDriver boxes;
        if (!c.message.isEmpty())
            boxes.press(QStringLiteral("Ок"));
        // The return value says whether the pick is taken; a refusal also shows its message. Both
        // have to agree with the case.
        EXPECT_EQ(d->eDateAcceptDate(c.date), c.message.isEmpty());
        QStringList texts;
        for (const auto &s : boxes.seen())
            texts << s.text;
        EXPECT_EQ(texts, c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
    // A main sheet between its early and its retake sheets.
    m_dialog = std::make_unique<TJournalCertRetakeEditForm>(nullptr);
    // The dialog is not shown here, as the check needs no more than the kind and the two bounds
    // set by hand.
    m_dialog->SheetKind = 0;
    m_dialog->EarliestDate = QDate(2026, 12, 7);
    m_dialog->LatestDate = QDate(2026, 12, 11);
    xp::testing::ModalDriver boxes;
    // One answer for two calls: 12.12 is refused with a message, while 11.12, the upper bound
    // itself, has to pass without one. The count of boxes below proves it.
    boxes.press(QStringLiteral("Ок"));
    EXPECT_FALSE(m_dialog->eDateAcceptDate(QDate(2026, 12, 12)));
    EXPECT_TRUE(m_dialog->eDateAcceptDate(QDate(2026, 12, 11)));
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().text,
              QStringLiteral("Дата ведомости должна быть позднее даты досрочной ведомости и ранее ведомости пересдачи"));
}

// Three moves of one sheet, each starting from what the one before has stored. The last of them
// fails on purpose.
TEST_F(JournalCertRetake, MovingASheetKeepsTheFirstDateAndTheLatestReason)
{
    // Sheet 9603 is a retake on Friday 11.12, with lesson 9902 in period 1.
    TJournalCertRetakeEditForm *d = changeSheet(1, 9603);
    EXPECT_FALSE(d->NewMode());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Изменение ведомости пересдачи"));
    EXPECT_EQ(d->cxLabel8->text(), QStringLiteral("Пересдача"));
    EXPECT_EQ(d->eNumber->text(), QStringLiteral("Э-7/1"));
    EXPECT_EQ(d->RetakeNumber(), 0);
    EXPECT_EQ(d->eDate->Date(), QDate(2026, 12, 11));
    // Empty until the sheet has been moved once, as there is no history row yet.
    EXPECT_TRUE(d->eHistoryDate->text().isEmpty());
    // Only study periods; its own lesson's period busy and checked.
    ASSERT_EQ(d->PeriodCount(), 4);
    EXPECT_EQ(periodRow(d, 4), -1);
    EXPECT_EQ(checkedPeriods(d), QStringLiteral("1"));
    // The period is busy with the sheet's own lesson and still checked, so a busy period is not in
    // every case an unchecked one.
    EXPECT_EQ(d->PeriodRow(0)->Sheid, 9902);
    EXPECT_EQ(d->CheckedTeacherKeys(), QStringLiteral("9811"));
    // Moved to Saturday, periods 2 and 3, with a reason.
    d->eDate->setDate(QDate(2026, 12, 12));
    d->eDateExit();
    // The check on period 1 does not come along to the new date: the lesson below starts at period
    // 2 and has only 3 as an extra one.
    ASSERT_TRUE(click(d, 2));
    ASSERT_TRUE(click(d, 3));
    d->cxTeacherByCourse->setChecked(false);
    checkTeacher(d, 9813);
    d->mHistoryReason->setPlainText(QStringLiteral("Болезнь преподавателя"));
    EXPECT_EQ(save(d), QStringList());
    EXPECT_TRUE(d->Saved);
    // The same lesson row 9902 is changed in place; no second lesson is made for the new date.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', day_of_week, period, extra_periods, hours, teacher_mid, sh_var_id) "
                                    "FROM qdm_schedule WHERE sheid = 9902")),
              QStringLiteral("6|2|{3}|4|{9811,9813}|9781"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', certdate, f_qdm_weeks, whocreate) FROM journalcertification WHERE "
                                    "jcid = 9603")),
              QStringLiteral("2026-12-12|9791|9811"));
    // Unlike a new sheet, a moved one gets its checked teachers as members, without a type. concat
    // turns NULL into an empty string, so "9811=" fits both a NULL and an empty type.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat(mid, '=', \"teacherType\"), ',' ORDER BY mid) FROM "
                                    "journalcertificationmembers WHERE jcid = 9603")),
              QStringLiteral("9811=,9813="));
    // The history holds the date the sheet had before the move, 11.12, not the one it was moved
    // to.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat(\"date\", '|', reason), ',') FROM journalcertification_history "
                                    "WHERE jcid = 9603")),
              QStringLiteral("2026-12-11|Болезнь преподавателя"));
    // A second move: the history keeps the date of the first, the reason is new.
    d = changeSheet(1, 9603);
    EXPECT_EQ(d->eHistoryDate->text(), QStringLiteral("11.12.2026"));
    EXPECT_EQ(d->mHistoryReason->toPlainText(), QStringLiteral("Болезнь преподавателя"));
    // Both the first period and the extra one of the stored lesson come back as checks.
    EXPECT_EQ(checkedPeriods(d), QStringLiteral("2,3"));
    d->eDate->setDate(QDate(2026, 12, 10));
    d->eDateExit();
    ASSERT_TRUE(click(d, 5));
    d->mHistoryReason->setPlainText(QStringLiteral("Занята аудитория"));
    EXPECT_EQ(save(d), QStringList());
    // string_agg would join two rows with a comma, so this also proves that the second move
    // changed the one history row and added no other.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat(\"date\", '|', reason), ',') FROM journalcertification_history "
                                    "WHERE jcid = 9603")),
              QStringLiteral("2026-12-11|Занята аудитория"));
    // A date without a week of the group's timetable writes nothing, and says so.
    d = changeSheet(1, 9603);
    d->eDate->setDate(QDate(2026, 12, 15));
    d->eDateExit();
    // The grid offers periods for 15.12 although the group's timetable has no week there, so the
    // failure shows only at the save.
    ASSERT_TRUE(click(d, 1));
    d->mHistoryReason->setPlainText(QStringLiteral("Не записано"));
    EXPECT_EQ(save(d, 1), QStringList{QStringLiteral("Не удалось изменить ведомость")});
    EXPECT_FALSE(d->Saved);
    // Still the date of the second move. The history is compared too, because the new reason must
    // not be stored without the move.
    EXPECT_EQ(scalar(QStringLiteral("SELECT certdate FROM journalcertification WHERE jcid = 9603")), QStringLiteral("2026-12-10"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat(\"date\", '|', reason), ',') FROM journalcertification_history "
                                    "WHERE jcid = 9603")),
              QStringLiteral("2026-12-11|Занята аудитория"));
}

// The move writes the lesson, the sheet, its members and the history. An error in the last of
// these has to undo the others as well.
TEST_F(JournalCertRetake, AMoveWhoseScriptFailsChangesNothingNotEvenTheHistory)
{
    // The first move of a sheet inserts its history row; the database refuses it.
    ASSERT_TRUE(db().errorOf(QString::fromUtf8(kRefuseHistory)).isEmpty());
    TJournalCertRetakeEditForm *d = changeSheet(1, 9603);
    d->eDate->setDate(QDate(2026, 12, 12));
    d->eDateExit();
    ASSERT_TRUE(click(d, 2));
    d->cxTeacherByCourse->setChecked(false);
    // A second teacher, the new date and the new period make sure that each table would show a
    // difference if its part of the move had stayed.
    checkTeacher(d, 9813);
    d->mHistoryReason->setPlainText(QStringLiteral("Болезнь преподавателя"));
    EXPECT_EQ(save(d, 1), QStringList{QStringLiteral("Не удалось изменить ведомость")});
    EXPECT_FALSE(d->Saved);
    // The lesson still has its Friday, its first period and its single teacher.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', day_of_week, period, hours, teacher_mid) FROM qdm_schedule WHERE "
                                    "sheid = 9902")),
              QStringLiteral("5|1|2|{9811}"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT certdate FROM journalcertification WHERE jcid = 9603")), QStringLiteral("2026-12-11"));
    // Sheet 9603 starts without members, so a count of 0 means that the checked teachers were not
    // left behind.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM journalcertificationmembers WHERE jcid = 9603")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM journalcertification_history")), QStringLiteral("0"));
}

// A lesson is needed before the sheet, because the sheet refers to it. If the sheet then fails,
// the lesson must not stay in the timetable.
TEST_F(JournalCertRetake, ANewSheetThatFailsLeavesNoLessonBehind)
{
    // In place for both cases, but only the second one gets as far as the sheet insert.
    ASSERT_TRUE(db().errorOf(QString::fromUtf8(kDropSheetInsert)).isEmpty());
    struct Case
    {
        QString name;
        QDate date;
        QString message;
    };
    const Case cases[] = {
        // Tuesday 15.12 has no week in the group's timetable.
        {QStringLiteral("no week"), QDate(2026, 12, 15), QStringLiteral("Не удалось создать занятие для пересдачи.")},
        // The lesson goes in, the sheet insert gives no key.
        {QStringLiteral("no sheet key"), QDate(2026, 12, 12), QStringLiteral("Не удалось сохранить ведомость пересдачи")},
    };
    // Taken before the first try. Both cases must bring the table back to this count, although in
    // the second one a lesson is really inserted.
    const QString lessons = scalar(QStringLiteral("SELECT count(*) FROM qdm_schedule"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        TJournalCertRetakeEditForm *d = newSheet(1, 9621, QStringLiteral("0,9801"));
        d->eDate->setDate(c.date);
        d->eDateExit();
        // Period 3 is free on both dates, so the case fails at the save and not at the click.
        ASSERT_TRUE(click(d, 3));
        EXPECT_EQ(save(d, 1), QStringList{c.message});
        EXPECT_FALSE(d->Saved);
        // The key stays 0, so the dialog does not take the failed sheet for a stored one.
        EXPECT_EQ(d->SheetKey, 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_schedule")), lessons);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM journalcertification WHERE root_jcid = 9621")), QStringLiteral("0"));
        // The fixture's own sheets 9602 to 9604 have learner rows of their own and are left out of
        // the count.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM jc_retake_students WHERE mid = 9801 AND jcid NOT IN (9602, 9603, "
                                        "9604)")),
                  QStringLiteral("0"));
    }
}

TEST_F(JournalCertRetake, ANewSheetOfTheMainKindKeepsTheDesignCaptionAndIsShorter)
{
    TJournalCertRetakeEditForm *d = changeSheet(1, 9603);
    ASSERT_TRUE(d->pHistory->isVisible());
    // Both heights are read now, because the call of newSheet below destroys this dialog.
    const int changeHeight = d->height();
    const int panel = d->pHistory->sizeHint().height();
    ASSERT_GT(panel, 0);
    // Kind 0 with no sheet key has no caption of its own in the dialog, so the one from the form's
    // design stays.
    d = newSheet(0, 9621, QStringLiteral("0,9801"));
    EXPECT_TRUE(d->NewMode());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Создание ведомости пересдачи"));
    EXPECT_FALSE(d->pHistory->isVisible());
    // The window gives up exactly the height the hidden history panel asks for, so no empty strip
    // is left.
    EXPECT_EQ(d->height(), changeHeight - panel);
}

// Two different checks stop the move: the date bounds set by the opener, and the retake sheets
// found in the database.
TEST_F(JournalCertRetake, AMainSheetCannotMovePastItsRetakeSheets)
{
    TJournalCertRetakeEditForm *d = changeSheet(0, 9601);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Изменение ведомости"));
    // isHidden is true only for a widget that was hidden itself, so the label does not just share
    // the state of a parent.
    EXPECT_TRUE(d->cxLabel8->isHidden());
    // Open range, so only the retake sheets on 11.12 stop it; the early sheet
    // before it does not.
    d->eDate->setDate(QDate(2026, 12, 12));
    d->eDateExit();
    ASSERT_TRUE(click(d, 2));
    // Past the latest date the opener allows: the range check comes first.
    d->LatestDate = QDate(2026, 12, 11);
    EXPECT_EQ(save(d, 1), QStringList{QStringLiteral("Дата основной ведомости должна быть позднее даты досрочной ведомости и "
                                                     "ранее даты ведомости пересдачи")});
    // The upper bound is opened again; otherwise the range check would answer first and the one
    // against the stored retakes would not be reached.
    d->LatestDate = TJournalCertRetakeEditForm::HighestDate();
    EXPECT_EQ(save(d, 1), QStringList{QStringLiteral("Существуют ведомости пересдачи на более раннюю дату.")});
    EXPECT_FALSE(d->Saved);
    // 10.12 lies between the early sheet on 07.12 and the retakes on 11.12, so both checks pass.
    // Period 3 is taken below because lesson 9921 holds period 2 that day.
    d->eDate->setDate(QDate(2026, 12, 10));
    d->eDateExit();
    ASSERT_TRUE(click(d, 3));
    EXPECT_EQ(save(d), QStringList());
    EXPECT_TRUE(d->Saved);
    EXPECT_EQ(scalar(QStringLiteral("SELECT certdate FROM journalcertification WHERE jcid = 9601")), QStringLiteral("2026-12-10"));
    // The common clean-up does not restore sheet 9601 and lesson 9901, so the test puts them back
    // on Wednesday, period 1, for the cases that count on it.
    db().errorOf(QStringLiteral("UPDATE journalcertification SET certdate = '2026-12-09' WHERE jcid = 9601; UPDATE qdm_schedule "
                                "SET day_of_week = 3, period = 1, extra_periods = NULL, hours = 2 WHERE sheid = 9901"));
}

// The admission is held in the editor until the dialog has saved a sheet. The test opens the
// dialog twice, first cancelling and then saving, to see both sides of this.
TEST_F(JournalCertRetake, TheEditorOpensANewSheetAndSavesTheAdmissionAfterIt)
{
    // The fixture has the sheet closed, and the clean-up closes it again. It has to be opened
    // before the editor loads it.
    db().errorOf(QStringLiteral("UPDATE journalcertification SET closed = 0 WHERE jcid = 9621"));
    TxpqdmJournalCertEditForm *f = edit(9621);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->FNewSheetKind, -1);
    ASSERT_EQ(f->RetakeButton->text(), QStringLiteral("Создать ведомость досрочной сдачи"));
    // Григорьев has none: the whole group gets it (not written yet), Андреев is chosen.
    ASSERT_FALSE(f->cbAllowance->isChecked());
    {
        // Checking the box asks for confirmation, so the answer has to be waiting before the
        // click.
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Да"));
        f->cbAllowance->click();
    }
    ASSERT_TRUE(f->cbAllowance->isChecked());
    ASSERT_NE(f->StudentOf(1), nullptr);
    ASSERT_EQ(f->StudentOf(1)->Mid, 9801);
    ASSERT_TRUE(f->StudentOf(1)->CanRetake);
    // The second argument is the row, the same number that StudentOf takes. The click chooses
    // learner 9801, who is then the only one handed to the dialog.
    f->GradesMouseDown(0, 1);
    // The stored admissions before the dialog opens. They have to be the same after a cancel,
    // although the box in the editor is already checked.
    const QString before = scalar(QStringLiteral("SELECT string_agg(concat(mid, '=', grade), ',' ORDER BY mid) FROM term_grades "
                                                 "WHERE trmtid = 11 AND cid = 9751"));
    // Cancelled: nothing written.
    int kind = 0;
    qint32 main = 0;
    // Starts at a value the dialog is not expected to have, so a callback that did not run is
    // noticed: the expected key of a new sheet is 0.
    qint32 key = -1;
    QString learners;
    QDate earliest;
    QDate latest;
    {
        xp::testing::ModalDriver driver;
        // Runs while the dialog is open, inside the click on the button below. An ASSERT here only
        // leaves the lambda, so the values are copied out and compared after the dialog has
        // closed.
        driver.then([&](QWidget *w) {
            auto *d = qobject_cast<TJournalCertRetakeEditForm *>(w);
            ASSERT_NE(d, nullptr);
            kind = d->SheetKind;
            main = d->MainSheetKey;
            key = d->SheetKey;
            learners = d->Learners;
            earliest = d->EarliestDate;
            latest = d->LatestDate;
            d->CancelButton->click();
        });
        // Returns only after the dialog is closed, so the copied values are complete from here on.
        f->RetakeButton->click();
    }
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(main, 9621);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(learners, QStringLiteral("0,9801"));
    // An early sheet has no lower bound; its upper bound is the date of the main sheet.
    EXPECT_EQ(earliest, TJournalCertRetakeEditForm::LowestDate());
    EXPECT_EQ(latest, QDate(2026, 12, 10));
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat(mid, '=', grade), ',' ORDER BY mid) FROM term_grades WHERE "
                                    "trmtid = 11 AND cid = 9751")),
              before);
    // Saved: the sheet is there and the admission of the group is written.
    {
        xp::testing::ModalDriver driver;
        driver.then([&](QWidget *w) {
            auto *d = qobject_cast<TJournalCertRetakeEditForm *>(w);
            ASSERT_NE(d, nullptr);
            // The date stays at the main sheet's Thursday, where period 3 is free.
            ASSERT_TRUE(click(d, 3));
            d->SaveButton->click();
        });
        f->RetakeButton->click();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', jnumber, retake) FROM journalcertification WHERE root_jcid = 9621")),
              QStringLiteral("15/д1:-1"));
    // All four learners of the group are admitted, including 9804, who was not before, although
    // the sheet was made for 9801 alone.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat(mid, '=', grade), ',' ORDER BY mid) FROM term_grades WHERE "
                                    "trmtid = 11 AND cid = 9751 AND mid IN (9801, 9802, 9803, 9804)")),
              QStringLiteral("9801=True,9802=True,9803=True,9804=True"));
}

// Checks which bounds the editor hands to the dialog for a main, an early and a retake sheet, and
// what it does when a move has been saved.
TEST_F(JournalCertRetake, TheEditorMovesADateWithinTheBoundsOfItsKind)
{
    // The values the dialog receives; the same type holds both the expected and the seen ones.
    struct Case
    {
        qint32 jcid;
        qint32 kind;
        QDate earliest;
        QDate latest;
    };
    // Main sheet 9601 lies between its early sheet on 07.12 and its retakes on 11.12. Retake 9603
    // is bounded below by the main date 09.12 and open above. Sheet 9621 has no further sheets, so
    // both ends are open.
    const Case cases[] = {
        {9601, 0, QDate(2026, 12, 7), QDate(2026, 12, 11)},
        {9603, 1, QDate(2026, 12, 9), TJournalCertRetakeEditForm::HighestDate()},
        {9621, 0, TJournalCertRetakeEditForm::LowestDate(), TJournalCertRetakeEditForm::HighestDate()},
    };
    db().errorOf(QStringLiteral("UPDATE journalcertification SET closed = 0 WHERE jcid = 9621"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.jcid);
        TxpqdmJournalCertEditForm *f = edit(c.jcid);
        ASSERT_NE(f, nullptr);
        // 99 is no kind of sheet, so the comparison below fails if the callback did not run.
        Case seen{0, 99, QDate(), QDate()};
        xp::testing::ModalDriver driver;
        driver.then([&](QWidget *w) {
            auto *d = qobject_cast<TJournalCertRetakeEditForm *>(w);
            ASSERT_NE(d, nullptr);
            seen = {d->SheetKey, d->SheetKind, d->EarliestDate, d->LatestDate};
            // No main key and no learners: with a sheet key alone the dialog changes a stored
            // sheet and does not make a new one.
            EXPECT_EQ(d->MainSheetKey, 0);
            EXPECT_TRUE(d->Learners.isEmpty());
            d->CancelButton->click();
        });
        f->EditButton->click();
        EXPECT_EQ(seen.jcid, c.jcid);
        EXPECT_EQ(seen.kind, c.kind);
        EXPECT_EQ(seen.earliest, c.earliest);
        EXPECT_EQ(seen.latest, c.latest);
    }
    // An early sheet: not after its main sheet; a closed one is refused.
    db().errorOf(QStringLiteral("UPDATE journalcertification SET closed = 0 WHERE jcid = 9602"));
    {
        // The editor is opened after the update so that it loads the sheet as open.
        TxpqdmJournalCertEditForm *f = edit(9602);
        QDate latest;
        qint32 kind = 99;
        xp::testing::ModalDriver driver;
        driver.then([&](QWidget *w) {
            auto *d = qobject_cast<TJournalCertRetakeEditForm *>(w);
            ASSERT_NE(d, nullptr);
            kind = d->SheetKind;
            latest = d->LatestDate;
            d->CancelButton->click();
        });
        f->EditButton->click();
        EXPECT_EQ(kind, -1);
        EXPECT_EQ(latest, QDate(2026, 12, 9));
    }
    db().errorOf(QStringLiteral("UPDATE journalcertification SET closed = 1 WHERE jcid = 9602"));
    {
        TxpqdmJournalCertEditForm *f = edit(9602);
        // The button is disabled, so a click would not reach the handler. It is called directly
        // below, because it checks the closed state on its own as well.
        EXPECT_FALSE(f->EditButton->isEnabled());
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        f->EditButtonClick();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().text, QStringLiteral("Ведомость закрыта, исправление невозможно"));
    }
    // A move that is saved: the stored date in the editor and the message.
    TxpqdmJournalCertEditForm *f = edit(9603);
    xp::testing::ModalDriver driver;
    // Two steps in order: the first fills in and saves the dialog, the second answers the message
    // the editor shows after it.
    driver.then([&](QWidget *w) {
        auto *d = qobject_cast<TJournalCertRetakeEditForm *>(w);
        ASSERT_NE(d, nullptr);
        d->eDate->setDate(QDate(2026, 12, 12));
        d->eDateExit();
        ASSERT_TRUE(click(d, 2));
        d->SaveButton->click();
    });
    driver.press(QStringLiteral("Ок"));
    f->EditButton->click();
    // The first modal is the dialog and the second the message, so the message text is at index 1.
    ASSERT_EQ(driver.seen().size(), 2);
    EXPECT_EQ(driver.seen().at(1).text, QStringLiteral("Ведомость изменена"));
    // The editor has to show the new date without being opened again.
    EXPECT_EQ(f->DateEdit->text(), QStringLiteral("12.12.2026"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT certdate FROM journalcertification WHERE jcid = 9603")), QStringLiteral("2026-12-12"));
}

TEST_F(JournalCertRetake, AnEarlySheetForControlDebtorsIsAskedAboutFirst)
{
    // The main lesson's topic is a control; Григорьев, not admitted, failed it.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "UPDATE journalcertification SET closed = 0 WHERE jcid = 9621;"
                  "INSERT INTO qdm_schedule_modules (sheid, week_id, module_id, iscontrol) VALUES (9921, 9791, 1, 1);"
                  "INSERT INTO qdm_sh_grades (student_mid, sheid, week_id, grade) VALUES (9804, 9921, 9791, '2');")),
              QString());
    // Opened after the rows are inserted, so that the sheet is already open and the debt already
    // there when the editor loads.
    TxpqdmJournalCertEditForm *f = edit(9621);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->FNewSheetKind, -1);
    // Андреев has no debt: no question.
    f->GradesMouseDown(0, 1);
    {
        xp::testing::ModalDriver driver;
        // Only the dialog is expected. If the question came up, the cast would give null and the
        // check would fail.
        driver.then([](QWidget *w) {
            ASSERT_NE(qobject_cast<TJournalCertRetakeEditForm *>(w), nullptr);
            static_cast<TJournalCertRetakeEditForm *>(w)->CancelButton->click();
        });
        f->RetakeButton->click();
        // One modal window in all, so no question came before the dialog.
        EXPECT_EQ(driver.seen().size(), 1);
    }
    ASSERT_NE(f->StudentOf(4), nullptr);
    ASSERT_EQ(f->StudentOf(4)->Mid, 9804);
    // Adds row 4 to the choice; 9801 stays chosen from the first click, as the learner list at the
    // end shows.
    f->GradesMouseDown(0, 4);
    const QString question = QStringLiteral("Есть обучающиеся, которые не прошли рубежнный контроль, при создании ведомости им будет "
                                            "выдан допуск. \r\n\r\nГригорьев С.Л.\r\n\r\nПродолжить? ");
    {
        xp::testing::ModalDriver driver;
        // With this answer the question is the only window seen, so the dialog does not open after
        // a refusal.
        driver.press(QStringLiteral("Нет"));
        f->RetakeButton->click();
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen().first().text, question);
    }
    QString learners;
    {
        xp::testing::ModalDriver driver;
        // The answer and the dialog step are queued in the order in which the windows come up.
        driver.press(QStringLiteral("Да"));
        driver.then([&](QWidget *w) {
            auto *d = qobject_cast<TJournalCertRetakeEditForm *>(w);
            ASSERT_NE(d, nullptr);
            learners = d->Learners;
            d->CancelButton->click();
        });
        f->RetakeButton->click();
        ASSERT_EQ(driver.seen().size(), 2);
    }
    // The learner with the debt is handed over together with the other one; the question only
    // warns and does not take him out.
    EXPECT_EQ(learners, QStringLiteral("0,9801,9804"));
    // The dialog was cancelled each time it opened, so saying yes to the question must not create
    // a sheet by itself.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM journalcertification WHERE root_jcid = 9621")), QStringLiteral("0"));
}

} // namespace
