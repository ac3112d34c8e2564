// The making of main sheets: the dialog's free slots, teachers and checks,
// what the creation writes in one transaction and leaves on a failure, the
// plan of a group with its filters and rows, and the final attestation
// timetable, on a small term of their own and on the demo institution.

#include "AttestationTestSupport.h"
#include "ModalDriver.h"

#include "Clock.h"
#include "Exception.h"
#include "MemTable.h"
#include "ModuleSql.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpCertCreateFormUnit.h"
#include "xpGAttestationLookFormUnit.h"
#include "xpMultyCertCreateFormUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

namespace {

// One week of a term (Monday 02.12.2030 to Sunday 08.12.2030) with two
// periods, the second a study period, the first not; a lesson holds Monday's
// first period; three teachers, two of the discipline; a group of two
// learners, one of them already not admitted by another teacher.
const char *const kCreateFixture = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (9701, '2030/2031', '2030-09-01', '2031-08-31');
INSERT INTO terms (trmid, title, year, term_begin, term_end, term_type_id) VALUES
  (9711, 'Осенний семестр', 9701, '02.12.2030', '08.12.2030', 1);
INSERT INTO periods (lid, name, short_name, s_year_id, starttime, stoptime, status) VALUES
  (9721, '1 пара', '1', 9701, 540, 630, 0), (9722, '2 пара', '2', 9701, 640, 730, 1);
INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES (9741, 'Осень', 9701);
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, day_start, day_end, sh_var_id) VALUES
  (9731, '1 неделя', '2030-12-02', '2030-12-08', 1, 7, 9741);
INSERT INTO term_weeks (week_id, trmid, sh_var_id) VALUES (9731, 9711, 9741);
INSERT INTO courses (cid, title) VALUES (9771, 'Тактика'), (9772, 'Топография');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (9801, 'Андреев', 'Пётр', 'Ильич'), (9802, 'Борисов', 'Иван', 'Петрович'),
  (9811, 'Жуков', 'Сергей', 'Павлович'), (9812, 'Зайцев', 'Николай', 'Олегович'), (9813, 'Иванов', 'Роман', 'Ильич');
INSERT INTO teachers (mid, cid) VALUES (9811, 9771), (9812, 9771), (9813, NULL);
INSERT INTO groupname (gid, name) VALUES (9761, 'Т-11');
INSERT INTO groupuser (mid, gid) VALUES (9801, 9761), (9802, 9761);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, pair_type_id) VALUES
  (9751, 9741, 1, 9721, 9761, 9771, '{9811}', 1);
INSERT INTO term_grades (jcid, mid, cid, trmid, trmtid, grade, mid_teacher, "date") VALUES
  (0, 9801, 9771, 9711, 11, 'False', 9813, '2030-11-01');
)SQL";

// The fixture rows go in once for the suite, so each case must give back what it changed. The
// fixture's lesson 9751 and the grade row of learner 9801 stay; only his grade is put back to
// 'False', since a creation turns it to 'True' and leaves the rest of that row alone. The two
// sheet tables are emptied without a filter, so no case may count on a sheet made by an earlier
// one.
const char *const kCreateCleanup = R"SQL(
DELETE FROM journalcertificationmembers; DELETE FROM journalcertification;
DELETE FROM qdm_schedule WHERE sheid <> 9751;
DELETE FROM term_grades WHERE mid <> 9801;
UPDATE term_grades SET grade = 'False' WHERE mid = 9801;
)SQL";

// A fixed moment for the clock, inside the school year 9701 but twelve days before its term begins
// on 02.12.2030. A created sheet carries this day in whencreate, which is how a case can expect
// 2030-11-20 there whatever day the tests run.
QDateTime createTestNow()
{
    return QDateTime(QDate(2030, 11, 20), QTime(10, 0));
}

// Cases on the small term. They share the suite's rows, the clock and the signed-in user; SetUp
// puts the last two in place and TearDown returns them, together with the rows, for the next case.
class CertCreate : public attestation_testing::RowsModuleTest<&kCreateFixture>
{
protected:
    void SetUp() override
    {
        // The base stops here with a fatal failure when the fixture rows did not load.
        RowsModuleTest::SetUp();
        // An ASSERT leaves only the function it stands in, so a failure in the base's SetUp has to
        // be asked for here; otherwise the clock and the user would be changed for a case that
        // will not run.
        if (HasFatalFailure())
            return;
        xp::setClock(&createTestNow);
        // The user's own id is kept first, then replaced by the fixture's teacher 9813. The
        // creation writes the user into whocreate, so the expected sheet row depends on this
        // number.
        m_mid = xpApp().GetUserInfo()->Mid;
        xpApp().GetUserInfo()->Mid = 9813;
    }
    // Undoes SetUp in an order that matters: the forms go while the test's clock and user still
    // stand, the rows go once no form is open on them, and the base closes last.
    void TearDown() override
    {
        m_dialog.reset();
        // A QPointer is null when no plan was made or when it is already deleted, and deleting
        // null does nothing, so cases that never call plan() need no check here.
        delete m_plan.data();
        xpApp().GetUserInfo()->Mid = m_mid;
        xp::setClock(nullptr);
        const QString error = db().errorOf(QString::fromUtf8(kCreateCleanup));
        // EXPECT and not ASSERT: an ASSERT would return at once and skip the base's TearDown
        // below.
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        ModuleTest::TearDown();
    }

    // Opens the dialog for group 9761 and an exam (type 54) in term 9711. Another Cid changes the
    // key alone: the title shown stays "Тактика". The fixture owns the dialog, so the caller must
    // not delete it, and a second call replaces the first dialog.
    TxpCertCreateForm *openDialog(qint32 Cid = 9771)
    {
        m_dialog = std::make_unique<TxpCertCreateForm>(nullptr);
        // The constructor gets only a parent, so everything the dialog needs to know is set
        // between it and show(); the slots, labels and teachers the cases read afterwards depend
        // on these values.
        m_dialog->Gid = 9761;
        m_dialog->Cid = Cid;
        m_dialog->TypeId = 54;
        m_dialog->Trmid = 9711;
        m_dialog->GroupName = QStringLiteral("Т-11");
        m_dialog->CourseTitle = QStringLiteral("Тактика");
        m_dialog->TypeName = QStringLiteral("Экзамен");
        m_dialog->show();
        QApplication::processEvents();
        return m_dialog.get();
    }
    // The plan form with the fixture's term chosen, for the creation.
    TxpMultyCertCreateForm *plan()
    {
        // The form is not shown, so its term list is filled by hand with the one item whose data
        // is the key 9711. Only the latest form is remembered: a case that calls plan() again must
        // delete the former one itself, as the loop over the refusing tables does.
        m_plan = new TxpMultyCertCreateForm(nullptr);
        m_plan->cxSemester->addItem(QStringLiteral("Осенний семестр"), qint64(9711));
        m_plan->cxSemester->setCurrentIndex(0);
        return m_plan.data();
    }
    // Runs the work answering up to Boxes message boxes with "Ок"; their texts.
    static QStringList boxes(int Boxes, const std::function<void()> &Work)
    {
        // A modal box holds Work until somebody closes it, so the answers are queued before Work
        // starts. The texts returned are those really seen, which lets a case with Boxes = 0 prove
        // that no box came up by comparing with an empty list.
        xp::testing::ModalDriver driver;
        for (int i = 0; i < Boxes; ++i)
            driver.press(QStringLiteral("Ок"));
        Work();
        // Lets events that Work left in the queue run while the driver is still alive, so a box
        // they open is seen too.
        QApplication::processEvents();
        QStringList texts;
        for (const xp::testing::ModalSeen &seen : driver.seen())
            texts << seen.text;
        return texts;
    }
    // The slots as the list shows them, in list order, so that a comparison checks the sorting as
    // well as the content.
    static QStringList dates(TxpCertCreateForm *d)
    {
        QStringList out;
        for (int i = 0; i < d->cxDates->count(); ++i)
            out << d->cxDates->item(i)->text();
        return out;
    }
    // Keys of the teachers in the order shown, whether checked or not; a key is the person's mid.
    static QStringList teacherKeys(TxpCertCreateForm *d)
    {
        QStringList out;
        for (int i = 0; i < d->cxTeachers->Count(); ++i)
            out << QString::number(d->cxTeachers->GetItemKey(i));
        return out;
    }
    // A summary of what a creation may write: lessons beside the fixture's, sheets, members, grade
    // rows of learners other than 9801, and the grade of 9801. An untouched database reads
    // "0|0|0|0|False", so a single comparison shows that nothing was left behind in any of these
    // places.
    QString written()
    {
        return scalar(QStringLiteral(
            "SELECT concat_ws('|', (SELECT count(*) FROM qdm_schedule WHERE sheid <> 9751), (SELECT count(*) FROM "
            "journalcertification), (SELECT count(*) FROM journalcertificationmembers), (SELECT count(*) FROM term_grades "
            "WHERE mid <> 9801), (SELECT grade FROM term_grades WHERE mid = 9801))"));
    }

    std::unique_ptr<TxpCertCreateForm> m_dialog;
    // Does not own the form; it only turns null when the form is destroyed. TearDown does the
    // deleting.
    QPointer<TxpMultyCertCreateForm> m_plan;
    // The user's id from before SetUp, given back in TearDown.
    qint32 m_mid = 0;
};

// The term's week gives six working days of two periods, twelve slots, less the one that lesson
// 9751 holds: eleven entries. The case then follows the selection into the label and the check box
// into the teacher list.
TEST_F(CertCreate, TheDialogOffersTheFreeSlotsOfMondayToSaturdayAndTheTeachers)
{
    TxpCertCreateForm *d = openDialog();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Создание ведомости"));
    EXPECT_EQ(d->lGroup1->text(), QStringLiteral("Т-11"));
    EXPECT_EQ(d->lCourse1->text(), QStringLiteral("Тактика"));
    EXPECT_EQ(d->lType1->text(), QStringLiteral("Экзамен"));
    // The study period first on every day; Monday's first period is busy,
    // Sunday never comes.
    QStringList expected{QStringLiteral("02.12.2030  2 пара")};
    // Days 3 to 7 are Tuesday to Saturday. The day is padded to two digits, so 3 gives "03.12.2030
    // 2 пара" and then "03.12.2030  1 пара"; ten entries here join Monday's single one.
    for (int day = 3; day <= 7; ++day)
        for (const char *p : {"2 пара", "1 пара"})
            expected << QStringLiteral("%1.12.2030  %2").arg(day, 2, 10, QLatin1Char('0')).arg(QString::fromUtf8(p));
    EXPECT_EQ(dates(d), expected);
    // ASSERT, since the next lines read through this pointer. Entry 1 is the second row of the
    // list, Tuesday with the study period 9722, which shows that entries and rows share their
    // index.
    ASSERT_NE(d->DateEntry(1), nullptr);
    EXPECT_EQ(d->DateEntry(1)->date, QDate(2030, 12, 3));
    EXPECT_EQ(d->DateEntry(1)->lid, 9722);
    // The first slot is selected on opening, so a dialog saved without touching the list already
    // has a date. Cases that want a certain day must therefore check that they found it.
    EXPECT_EQ(d->cxDates->currentRow(), 0);
    EXPECT_EQ(d->lDate1->text(), QStringLiteral("02.12.2030  2 пара"));
    d->cxDates->setCurrentRow(2);
    EXPECT_EQ(d->lDate1->text(), QStringLiteral("03.12.2030  1 пара"));

    EXPECT_FALSE(d->cxTeacherByCourse->isChecked());
    // Without the filter the teacher 9813 is offered too, although his row in teachers names no
    // discipline; with the filter on below, he drops out and the two teachers of 9771 remain.
    EXPECT_EQ(teacherKeys(d), (QStringList{QStringLiteral("9811"), QStringLiteral("9812"), QStringLiteral("9813")}));
    // With the box unchecked a bare "--" stands between the table and the sorting. An SQL comment
    // runs to the end of its line, so the line break after it is what keeps ORDER BY in force.
    EXPECT_TRUE(d->TeachersSql().contains(QStringLiteral("FROM teachers \r\n-- \r\nORDER BY 2; ")));
    EXPECT_TRUE(boxes(0, [d] { d->cxTeacherByCourse->setChecked(true); }).isEmpty());
    EXPECT_EQ(teacherKeys(d), (QStringList{QStringLiteral("9811"), QStringLiteral("9812")}));
}

// Discipline 9772 has no row in teachers. Checking the filter then tells the user and empties the
// list instead of falling back to all teachers; unchecking it brings back all three.
TEST_F(CertCreate, ADisciplineWithoutTeachersSaysSo)
{
    TxpCertCreateForm *d = openDialog(9772);
    EXPECT_EQ(d->cxTeachers->Count(), 3);
    EXPECT_EQ(boxes(1, [d] { d->cxTeacherByCourse->setChecked(true); }),
              QStringList{QStringLiteral("Не найдены преподаватели, связанные с этой дисциплиной")});
    EXPECT_EQ(d->cxTeachers->Count(), 0);
    d->cxTeacherByCourse->setChecked(false);
    EXPECT_EQ(d->cxTeachers->Count(), 3);
}

// Each refused attempt must name its one faulty input, move the focus there and leave the dialog
// open with its result unset. The same dialog is then saved with good input, which shows that the
// refusals leave nothing behind that blocks it.
TEST_F(CertCreate, SavingChecksNumberDateAndTeachersInTurnAndGivesTheChoice)
{
    TxpCertCreateForm *d = openDialog();
    // One refused attempt: the inputs to set, the message expected and the widget that must have
    // the focus afterwards. In row, -1 leaves no slot selected; checked holds positions in the
    // teacher list, not keys.
    struct Step
    {
        QString number;
        int row;
        QList<int> checked;
        QString message;
        QWidget *focus;
    };
    // Each entry spoils one input and keeps the other two valid, so the message can only come from
    // that one. The number "   " counts as empty, while " 12/3 " with its outer blanks is
    // accepted.
    const Step steps[] = {
        {QStringLiteral("   "), 0, {0}, QStringLiteral("Укажите номер ведомости"), d->cxJNumber},
        {QStringLiteral(" 12/3 "), -1, {0}, QStringLiteral("Укажите дату"), d->cxDates},
        {QStringLiteral(" 12/3 "), 3, {}, QStringLiteral("Укажите преподавателей"), d->cxTeachers},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.message.toStdString());
        d->cxJNumber->setText(s.number);
        d->cxDates->setCurrentRow(s.row);
        // Every box is set on or off, not just the wanted ones switched on, because the checks of
        // the previous step are still in this dialog.
        for (int i = 0; i < d->cxTeachers->Count(); ++i)
            d->cxTeachers->SetChecked(i, s.checked.contains(i));
        QWidget *focused = nullptr;
        // The focus is read inside the work, right after the click returns, before boxes() handles
        // further events that could move it. focusWidget() gives the child that would have the
        // focus even if the dialog's window is not the active one.
        EXPECT_EQ(boxes(1, [d, &focused] {
                      d->SaveButton->click();
                      focused = d->focusWidget();
                  }),
                  QStringList{s.message});
        EXPECT_NE(d->ModalResult(), mrOk);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(focused, s.focus);
    }
    d->cxJNumber->setText(QStringLiteral(" 12/3 "));
    // Row 3 is Wednesday's study period: 0 is Monday's only slot, 1 and 2 are Tuesday's, 3 is
    // 04.12.2030 with period 9722.
    d->cxDates->setCurrentRow(3);
    // The last teacher is checked before the first on purpose: the keys come out as "9811,9813",
    // in list order and not in the order of checking.
    d->cxTeachers->SetChecked(2, true);
    d->cxTeachers->SetChecked(0, true);
    EXPECT_TRUE(boxes(0, [d] { d->SaveButton->click(); }).isEmpty());
    EXPECT_EQ(d->ModalResult(), mrOk);
    // The number is handed over as typed, outer blanks included; the check for emptiness does not
    // alter it.
    EXPECT_EQ(d->JNumber, QStringLiteral(" 12/3 "));
    EXPECT_EQ(d->Date, QDate(2030, 12, 4));
    EXPECT_EQ(d->Lid, 9722);
    EXPECT_EQ(d->TeacherKeys, QStringLiteral("9811,9813"));
}

TEST_F(CertCreate, ATermWhoseEverySlotIsBusyOffersNoDate)
{
    // Six days by two periods, less the slot already taken, adds eleven lessons and fills the
    // twelve slots. They are of discipline 9772 while the dialog asks for 9771, so a slot is busy
    // whatever the group studies in it. The insert has to come before the dialog opens and reads
    // the slots.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO qdm_schedule (sh_var_id, day_of_week, period, gid, cid) SELECT 9741, d, p, "
                                            "9761, 9772 FROM generate_series(1, 6) d, (VALUES (9721), (9722)) v(p) WHERE NOT (d = 1 "
                                            "AND p = 9721)"))
                    .isEmpty());
    TxpCertCreateForm *d = openDialog();
    EXPECT_EQ(d->cxDates->count(), 0);
    EXPECT_TRUE(d->lDate1->text().isEmpty());
    // Number and teacher are valid here, so the refusal can only be about the missing date.
    d->cxJNumber->setText(QStringLiteral("1"));
    d->cxTeachers->SetChecked(0, true);
    EXPECT_EQ(boxes(1, [d] { d->SaveButton->click(); }), QStringList{QStringLiteral("Укажите дату")});
    EXPECT_NE(d->ModalResult(), mrOk);
}

// One call writes four things that must agree: a lesson, the sheet pointing at it, the sheet's
// teachers as members, and an admission for each learner of the group. Learner 9801 has a grade
// row, so only its grade changes from False to True; 9802 has none and gets a new one, with the
// sheet's date.
TEST_F(CertCreate, TheCreationWritesLessonSheetMembersAndAdmissions)
{
    // 9999 is no person: it is dropped from the members, not from the lesson.
    TxpMultyCertCreateForm *f = plan();
    EXPECT_TRUE(boxes(0, [f] {
                    f->CreateCertSheet(9771, 9761, 9722, 54, QDate(2030, 12, 4), QStringLiteral("9812,9811,9813,9999"),
                                       QStringLiteral(" 12/3 "));
                }).isEmpty());
    // Day 3 is Wednesday, 04.12.2030, counting Monday as 1, and the schedule variant 9741 belongs
    // to the week holding that date. quote_literal keeps an empty title apart from a NULL one,
    // which concat_ws would drop without a trace.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', quote_literal(title), cid, gid, xp_part, teacher_mid, sh_var_id, period, "
                                    "day_of_week, pair_type_id, is_webinar) FROM qdm_schedule WHERE sheid <> 9751")),
              QStringLiteral("''|9771|9761|1|{9812,9811,9813,9999}|9741|9722|3|54|0"));
    // The join needs no more than "not 9751" because the creation made the only other lesson. The
    // user and the day come from SetUp, the week 9731 from the date, and root_jcid stays empty as
    // this is a main sheet; coalesce makes that NULL visible, since concat_ws leaves NULLs out.
    EXPECT_EQ(scalar(QStringLiteral(
                  "SELECT concat_ws('|', jc.cid, jc.certdate, jc.gid, jc.whocreate, jc.whencreate::date, jc.closed, "
                  "jc.f_qdm_schedule = s.sheid, jc.f_qdm_weeks, quote_literal(jc.jnumber), jc.retake, jc.template_zez, "
                  "coalesce(jc.root_jcid::text, 'NULL')) FROM journalcertification jc JOIN qdm_schedule s ON s.sheid <> 9751")),
              QStringLiteral("9771|2030-12-04|9761|9813|2030-11-20|0|t|9731|' 12/3 '|0|1|NULL"));
    // Members are compared sorted by key because the order of insertion is no part of the promise;
    // the first place of 9812 in the list matters only for the learner's new grade row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(m.mid::text, ',' ORDER BY m.mid) FROM journalcertificationmembers m JOIN "
                                    "journalcertification jc ON jc.jcid = m.jcid")),
              QStringLiteral("9811,9812,9813"));
    // The admitted learner keeps his teacher and date; the new row names the
    // first teacher of the list.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('|', mid, grade, mid_teacher, \"date\"::date, jcid, coalesce(retake, -1)), "
                                    "';' ORDER BY mid) FROM term_grades WHERE cid = 9771 AND trmid = 9711 AND trmtid = 11")),
              QStringLiteral("9801|True|9813|2030-11-01|0|-1;9802|True|9812|2030-12-04|0|0"));
}

// Each round makes the database refuse inserts into another table, so the creation breaks at
// different points. Whichever it is, the lesson, the sheet, the members and the change of 9801's
// grade must all be gone, and the user sees one box.
TEST_F(CertCreate, AFailureOnTheWayLeavesNothingAndSaysSo)
{
    for (const char *table : {"journalcertificationmembers", "term_grades", "journalcertification"}) {
        SCOPED_TRACE(table);
        // Declared outside the inner block so that the text outlives the trigger, which lasts only
        // to the block's end; the checks below then run on tables that accept inserts again.
        QStringList shown;
        {
            xp::testing::RefusingTrigger refuse(db(), QString::fromLatin1(table), QStringLiteral("INSERT"),
                                                QStringLiteral("refused"));
            TxpMultyCertCreateForm *f = plan();
            // A refusal by the database ends in a message box and not in an exception, so the call
            // returns normally and the box has to be answered.
            shown = boxes(1, [f] {
                f->CreateCertSheet(9771, 9761, 9722, 54, QDate(2030, 12, 4), QStringLiteral("9811"), QStringLiteral("5"));
            });
        }
        EXPECT_EQ(shown, QStringList{QStringLiteral("Не удалось создать ведомость")});
        EXPECT_EQ(written(), QStringLiteral("0|0|0|0|False"));
        // The next round calls plan(), which would overwrite the only pointer to this form.
        delete m_plan.data();
    }
}

// 20.12.2030 lies after the fixture's single week, which ends on 08.12.2030. Unlike a refused
// insert, this reaches the caller as an exception and shows no box, so whoever calls
// CreateCertSheet has to be ready for it.
TEST_F(CertCreate, ADateOutsideEveryWeekRaisesBeforeWriting)
{
    EXPECT_THROW(plan()->CreateCertSheet(9771, 9761, 9722, 54, QDate(2030, 12, 20), QStringLiteral("9811"), QStringLiteral("5")),
                 Exception);
    EXPECT_EQ(written(), QStringLiteral("0|0|0|0|False"));
}

// A summer day between the fixture's two school years.
QDateTime betweenYearsNow()
{
    // The day is later than 30.06.2030 and earlier than 01.09.2030, so no school year of these
    // rows contains it.
    return QDateTime(QDate(2030, 8, 15), QTime(10, 0));
}

// With no current year to pick, the form must fall back to what has already begun: year 9700 and
// not 9701, and of its two terms the one begun on 01.02.2030 and not the one begun on 01.09.2029.
TEST_F(CertCreate, TheTimetableOpenedBetweenTwoYearsTakesTheLatestYearAndTermBegun)
{
    // The year before the fixture's, over on 30.06.2030; the next begins on 01.09.2030.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (9700, '2029/2030', '2029-09-01', "
                  "'2030-06-30'); INSERT INTO terms (trmid, title, year, term_begin, term_end, term_type_id) VALUES "
                  "(9705, 'Осенний семестр 2029/2030', 9700, '01.09.2029', '31.01.2030', 1), "
                  "(9706, 'Весенний семестр 2029/2030', 9700, '01.02.2030', '30.06.2030', 1)")),
              QString());
    // The common clean-up knows nothing of year 9700, so the case removes its own rows, also when
    // it ends early. Guards run in reverse order of declaration: the form is deleted first, then
    // these rows.
    const auto restore = qScopeGuard([] {
        db().errorOf(QStringLiteral("DELETE FROM terms WHERE year = 9700; DELETE FROM school_year WHERE xp_key = 9700"));
    });
    // The clock has to be moved before the form is built, as the form picks its year and term on
    // opening. TearDown takes this clock off again.
    xp::setClock(&betweenYearsNow);
    QPointer<TxpGAttestationLookForm> list = new TxpGAttestationLookForm(nullptr);
    const auto close = qScopeGuard([&list] { delete list.data(); });
    list->show();
    QApplication::processEvents();
    EXPECT_EQ(GetSelectedKey(list->cxYear, 0), 9700);
    EXPECT_EQ(list->cxTerm->currentText(), QStringLiteral("Весенний семестр 2029/2030"));
    // That term holds no attestation entry.
    EXPECT_EQ(list->DataSource()->MemTable()->recordCount(), 0);
}

// A term of a group's curriculum: a credit in communications covered by its
// main sheet, whose exam has only a sheet of another lesson kind; a course
// work and an exam in radio engineering without sheets; a main sheet in
// electronics, which the curriculum does not set; beside them a retake
// sheet and a sheet dated outside the term, which count for nothing.
const char *const kCheckFixture = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (9601, '2031/2032', '2031-09-01', '2032-08-31');
INSERT INTO terms (trmid, title, year, term_begin, term_end, term_type_id) VALUES
  (9611, 'Осенний семестр 2031/2032', 9601, '01.09.2031', '31.01.2032', 1);
INSERT INTO termslist (tlid, name, "number") VALUES (9621, '1 семестр', '1');
INSERT INTO militaryprofession (mpid, shortname, name) VALUES (9631, 'ВС', 'Военная связь');
INSERT INTO studyyears (syid, number, name, school_year) VALUES (9641, '1', 'Набор 2031', 9601);
INSERT INTO groupname (gid, cid, name, year, f_militaryprofession, syid) VALUES (9651, -1, 'С-11', 1, 9631, 9641);
INSERT INTO group_history (gid, school_year, name, year) VALUES (9651, 9601, 'С-11', 1);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (9661, 9631, 'Требования связи');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (9671, 'УП связи', 9661);
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (9671, 9641);
INSERT INTO courses (cid, title) VALUES (9681, 'Связь'), (9682, 'Радиотехника'), (9683, 'Электроника');
INSERT INTO curriculum_detail (idcurriculum, cid, fin_test, fin_exam, fin_test_work) SELECT 9671, v.cid, v.t, v.e, v.w
  FROM (SELECT tlid FROM termslist WHERE "number" ~ '^[0-9]+$' AND "number"::int = 1 ORDER BY tlid LIMIT 1) tl,
       LATERAL (VALUES (9681, ARRAY[tl.tlid], ARRAY[tl.tlid], NULL::integer[]),
                       (9682, NULL, ARRAY[tl.tlid], ARRAY[tl.tlid])) v(cid, t, e, w);
INSERT INTO qdm_schedule (sheid, gid, cid, pair_type_id) VALUES (9691, 9651, 9681, 49), (9692, 9651, 9681, 74),
  (9693, 9651, 9683, 54), (9694, 9651, 9683, 49), (9695, 9651, 9682, 54);
INSERT INTO journalcertification (jcid, jnumber, root_jcid, f_qdm_schedule, cid, certdate, gid) VALUES
  (9601, 'З-1', NULL, 9691, 9681, '2031-12-20', 9651), (9602, 'ЗО-2', NULL, 9692, 9681, '2031-12-21', 9651),
  (9603, 'Э-3', NULL, 9693, 9683, '2032-01-15', 9651), (9604, 'З-1/1', 9601, 9694, 9683, '2032-01-20', 9651),
  (9605, 'Э-5', NULL, 9695, 9682, '2032-03-01', 9651);
)SQL";

// The case only calls a database function and reads the two tables it fills, so the suite's rows
// are all the preparation it needs.
class JournalCertCheckFunction : public attestation_testing::RowsModuleTest<&kCheckFixture>
{
};

TEST_F(JournalCertCheckFunction, EachVerdictOfTheCheckOfATerm)
{
    // The first statement fills the two result tables and the second, whose value is returned,
    // reads them in the same call. The lists, missing sheets and then sheets outside the
    // curriculum, are joined by " / ". An absent control is written as "-", because concat_ws
    // skips NULLs and the columns would shift: the credit of "Связь", covered by sheet З-1, shows
    // so.
    const QString result = db().scalar(QStringLiteral(
        "SELECT journalcert_check(9611); "
        "SELECT concat_ws(' / ', (SELECT string_agg(concat_ws('|', school_year_id, trmid, gid, curriculum_title, course_title, "
        "group_title, coalesce(term_fin_test_work, '-'), coalesce(term_fin_test, '-'), coalesce(term_fin_test_with_grade, '-'), "
        "coalesce(term_fin_exam, '-')), ',' ORDER BY course_title) FROM tmp_journalcert_check), "
        "(SELECT string_agg(concat_ws('|', school_year_id, trmid, gid, school_year_title, term_title, curriculum_title, "
        "course_title, group_title, jc_num, tag), ',' ORDER BY jc_num) FROM tmp_not_exists_journalcert_check))"));
    // Missing: the exam of communications (its only other sheet is a graded
    // credit) and both controls of radio engineering (its exam sheet lies
    // after the term). Outside the curriculum: the graded credit of
    // communications and the exam of electronics; the retake sheet is none.
    EXPECT_EQ(result, QStringLiteral("9601|9611|9651|УП связи|Радиотехника|С-11|КР|-|-|Э,"
                                     "9601|9611|9651|УП связи|Связь|С-11|-|-|-|Э / "
                                     "9601|9611|9651|2031/2032|Осенний семестр 2031/2032|УП связи|Связь|С-11|ЗО-2|Нет в УП,"
                                     "9601|9611|9651|2031/2032|Осенний семестр 2031/2032|УП связи|Электроника|С-11|Э-3|Нет в УП"));
}

// The plan and the final attestation timetable on the demo institution.
class CertCreateDemo : public xp::testing::DemoModuleTest
{
protected:
    // The access service is installed before any form is opened. It is a plain pointer to a member
    // of this fixture, so TearDown must take it off before the fixture goes.
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // Both forms are deleted while the access service is still installed; a case that opened
        // neither leaves null pointers, for which delete does nothing.
        delete m_plan.data();
        delete m_list.data();
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    // Unlike plan() of the other fixture, the form is shown here, so its filters fill themselves
    // from the demo data. The fixture deletes it.
    TxpMultyCertCreateForm *openPlan()
    {
        m_plan = new TxpMultyCertCreateForm(nullptr);
        m_plan->show();
        QApplication::processEvents();
        return m_plan.data();
    }
    static QStringList items(QComboBox *c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    // One line for each row in grid order: discipline, control, sheet number, and "sheet" or "-".
    // A row has a sheet when its jcid is above zero, as in "История|Зачёт|З-12|sheet".
    static QStringList gridRows(TxpMultyCertCreateForm *f)
    {
        QStringList out;
        for (int i = 0; i < f->Grid->GetRowsCount(); ++i) {
            TCertPlanRow *r = f->NodeRow(f->Grid->getItem(i));
            out << QStringLiteral("%1|%2|%3|%4").arg(r->course_title, r->type_name, r->jnumber, r->jcid > 0 ? "sheet" : "-");
        }
        return out;
    }
    // The position of the first row with this discipline, or -1. Positions and nodes are worth
    // looking up again after a refresh or a creation, since the plan is reloaded.
    static int rowOf(TxpMultyCertCreateForm *f, const QString &Course)
    {
        for (int i = 0; i < f->Grid->GetRowsCount(); ++i)
            if (f->NodeRow(f->Grid->getItem(i))->course_title == Course)
                return i;
        return -1;
    }
    // Runs the work answering up to Boxes message boxes with "Ок"; their texts.
    static QStringList boxes(int Boxes, const std::function<void()> &Work)
    {
        xp::testing::ModalDriver driver;
        for (int i = 0; i < Boxes; ++i)
            driver.press(QStringLiteral("Ок"));
        Work();
        QApplication::processEvents();
        QStringList texts;
        for (const xp::testing::ModalSeen &seen : driver.seen())
            texts << seen.text;
        return texts;
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    QPointer<TxpMultyCertCreateForm> m_plan;
    QPointer<TxpGAttestationLookForm> m_list;
};

// Each filter fills the one after it: the group sets the disciplines, the study year sets the
// groups. "Все" is offered for study years and disciplines but not for groups, as a plan is made
// for one group.
TEST_F(CertCreateDemo, TheFiltersFollowTheChainFromYearToDiscipline)
{
    TxpMultyCertCreateForm *f = openPlan();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Формирование ведомостей"));
    EXPECT_EQ(f->cxSchoolyear->currentText(), QStringLiteral("2026-2027"));
    EXPECT_EQ(items(f->cxSemester).value(0), QStringLiteral("Осенний семестр 2026/2027"));
    EXPECT_EQ(f->cxSemester->currentIndex(), 0);
    EXPECT_EQ(items(f->cxKurs).value(0), QStringLiteral("Все"));
    EXPECT_EQ(f->cxKurs->currentIndex(), 0);
    EXPECT_TRUE(items(f->cxGroup).contains(QStringLiteral("111 (1)")));
    EXPECT_FALSE(items(f->cxGroup).contains(QStringLiteral("Все")));
    // Key 4 is group 111, shown as "111 (1)" as long as all study years are listed.
    SelectComboByKey(f->cxGroup, 4);
    EXPECT_EQ(items(f->cxCourse).value(0), QStringLiteral("Все"));
    EXPECT_TRUE(items(f->cxCourse).contains(QStringLiteral("Философия")));
    EXPECT_FALSE(items(f->cxCourse).contains(QStringLiteral("Войсковая стажировка")));
    // A study year shows the names alone and keeps the chosen group.
    SelectComboByKey(f->cxKurs, 1);
    EXPECT_TRUE(items(f->cxGroup).contains(QStringLiteral("111")));
    EXPECT_EQ(GetSelectedKey(f->cxGroup, 0), 4);
    SelectComboByKey(f->cxKurs, 0);
    // "Все" has the key 0, so the fallback is -1 here: with 0 the check would also pass if nothing
    // were selected.
    EXPECT_EQ(GetSelectedKey(f->cxKurs, -1), 0);
}

// Follows one plan through its three answers: no focused row does nothing, a row with a sheet
// gives a message, and a row without one opens the dialog and gets its sheet.
TEST_F(CertCreateDemo, ThePlanShowsTheMadeSheetAndMakesAMissingOne)
{
    TxpMultyCertCreateForm *f = openPlan();
    SelectComboByKey(f->cxGroup, 4);
    // Nothing focused: nothing happens.
    EXPECT_TRUE(boxes(0, [f] { f->CallCertFormButton->click(); }).isEmpty());
    // Choosing a group does not fill the grid; the rows are read on this click.
    f->RefreshButton->click();
    EXPECT_EQ(gridRows(f), (QStringList{QStringLiteral("История|Зачёт|З-12|sheet"), QStringLiteral("Физическая подготовка|Зачёт||-"),
                                        QStringLiteral("Философия|Экзамен||-"), QStringLiteral("Тактика|Защита КР||-")}));
    f->Grid->SetFocusedNode(f->Grid->getItem(rowOf(f, QStringLiteral("История"))));
    EXPECT_EQ(boxes(1, [f] { f->CallCertFormButton->click(); }), QStringList{QStringLiteral("Ведомость уже создана")});

    f->Grid->SetFocusedNode(f->Grid->getItem(rowOf(f, QStringLiteral("Философия"))));
    QString shownGroup;
    // The dialog is modal, so GridDblClick below returns only after it closes. What to do in it is
    // therefore queued first and runs when the dialog appears.
    xp::testing::ModalDriver driver;
    driver.then([&shownGroup](QWidget *w) {
        auto *d = qobject_cast<TxpCertCreateForm *>(w);
        ASSERT_TRUE(d);
        shownGroup = d->lGroup1->text() + u'|' + d->lCourse1->text() + u'|' + d->lType1->text();
        d->cxJNumber->setText(QStringLiteral("Э-5"));
        // With the filter on, the first teacher in the list is one of this discipline; the
        // lesson's teacher list {2} at the end comes from this choice.
        d->cxTeacherByCourse->setChecked(true);
        d->cxTeachers->SetChecked(0, true);
        // A day of a week of the demo timetable.
        for (int i = 0; i < d->cxDates->count(); ++i)
            if (d->DateEntry(i)->date == QDate(2026, 11, 18)) {
                d->cxDates->setCurrentRow(i);
                break;
            }
        d->SaveButton->click();
    });
    // The double click takes the same road as the button: it acts on the focused row.
    f->GridDblClick();
    EXPECT_EQ(shownGroup, QStringLiteral("111 (1)|Философия|Экзамен"));
    // The row is looked up afresh, and nobody pressed refresh in between: the number and the key
    // prove that the plan reloads itself after a creation.
    const int row = rowOf(f, QStringLiteral("Философия"));
    ASSERT_GE(row, 0);
    EXPECT_GT(f->NodeRow(f->Grid->getItem(row))->jcid, 0);
    EXPECT_EQ(f->NodeRow(f->Grid->getItem(row))->jnumber, QStringLiteral("Э-5"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', s.pair_type_id, s.teacher_mid) FROM journalcertification jc JOIN "
                                    "qdm_schedule s ON s.sheid = jc.f_qdm_schedule WHERE jc.jnumber = 'Э-5'")),
              QStringLiteral("54|{2}"));
}

// Rows of the plan that another control, another group's sheet or a sheet
// of another type make: what the row shows and what making its sheet does.
TEST_F(CertCreateDemo, ThePlanRowFollowsTheFirstControlAndTheSheetsOfItsType)
{
    // One change to the demo data and what the plan must make of it. The setup is undone at the
    // end of each round, so the cases do not build on each other.
    struct Case
    {
        const char *name;
        QString setup;
        QString undo;
        QString course;
        // The discipline's row as gridRows() writes it, for example
        // "Философия|Экзамен|Э-77|sheet".
        QString row;
        // Empty: the dialog opens and the sheet is made, with a lesson of
        // this type, beside the group's main sheets of the discipline.
        QString message;
        // The lesson type the new sheet must get, 49 for a credit; 0 where a message is expected
        // and no sheet is made.
        int lessonType;
    };
    // The sheet is deleted last, because both the members and the lesson are found through it by
    // its number Н-1.
    const QString dropMade = QStringLiteral(
        "DELETE FROM journalcertificationmembers WHERE jcid IN (SELECT jcid FROM journalcertification WHERE jnumber = 'Н-1'); "
        "DELETE FROM qdm_schedule WHERE sheid IN (SELECT f_qdm_schedule FROM journalcertification WHERE jnumber = 'Н-1'); "
        "DELETE FROM journalcertification WHERE jnumber = 'Н-1'; ");
    // The first case gives "Философия" a credit beside its exam, the second adds sheet Э-77 of
    // group 5 while the plan shows group 4, and the third turns the lesson of З-12 into an exam,
    // so the credit row of "История" no longer finds it. The first and third end in a new sheet,
    // so their undo also drops Н-1.
    const Case cases[] = {
        {"a credit and an exam in the term: the credit, once", QStringLiteral("UPDATE curriculum_detail SET fin_test = ARRAY[1] WHERE id_curr_detail = 4"),
         QStringLiteral("UPDATE curriculum_detail SET fin_test = NULL WHERE id_curr_detail = 4; ") + dropMade,
         QStringLiteral("Философия"), QStringLiteral("Философия|Зачёт||-"), QString(), 49},
        {"the main sheet of another group",
         QStringLiteral("WITH l AS (INSERT INTO qdm_schedule (title, cid, gid, xp_part, teacher_mid, sh_var_id, period, "
                        "day_of_week, pair_type_id, is_webinar) VALUES ('', 5, 5, 1, ARRAY[7], 1, 5, 4, 54, 0) RETURNING sheid) "
                        "INSERT INTO journalcertification (cid, certdate, gid, whocreate, whencreate, closed, f_qdm_schedule, "
                        "f_qdm_weeks, jnumber, retake, template_zez) SELECT 5, DATE '2026-11-12', 5, 3, DATE '2026-11-01', 0, "
                        "sheid, 3, 'Э-77', 0, 1 FROM l"),
         QStringLiteral("DELETE FROM qdm_schedule WHERE sheid IN (SELECT f_qdm_schedule FROM journalcertification WHERE jnumber "
                        "= 'Э-77'); DELETE FROM journalcertification WHERE jnumber = 'Э-77'"),
         QStringLiteral("Философия"), QStringLiteral("Философия|Экзамен|Э-77|sheet"), QStringLiteral("Ведомость уже создана"), 0},
        {"a main sheet whose lesson is of another type",
         QStringLiteral("UPDATE qdm_schedule SET pair_type_id = 54 WHERE sheid = (SELECT f_qdm_schedule FROM journalcertification "
                        "WHERE jnumber = 'З-12')"),
         QStringLiteral("UPDATE qdm_schedule SET pair_type_id = 49 WHERE sheid = (SELECT f_qdm_schedule FROM journalcertification "
                        "WHERE jnumber = 'З-12'); ") + dropMade,
         QStringLiteral("История"), QStringLiteral("История|Зачёт||-"), QString(), 49},
    };
    TxpMultyCertCreateForm *f = openPlan();
    SelectComboByKey(f->cxGroup, 4);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db().errorOf(c.setup).isEmpty());
        // One form serves all cases, so the changed data has to be read anew before its rows are
        // looked at.
        f->RefreshButton->click();
        const QStringList rows = gridRows(f);
        // Joined with ";", a discipline listed twice would give a longer text and fail; the total
        // of four rows below shows that the others are still there and none was added.
        EXPECT_EQ(rows.filter(c.course + u'|').join(u';'), c.row);
        EXPECT_EQ(rows.size(), 4);
        f->Grid->SetFocusedNode(f->Grid->getItem(rowOf(f, c.course)));
        if (!c.message.isEmpty()) {
            EXPECT_EQ(boxes(1, [f] { f->CallCertFormButton->click(); }), QStringList{c.message});
        } else {
            // The discipline's key is taken from the focused row now, before the creation reloads
            // the grid, and the same query then counts before and after.
            const QString sheetsSql =
                QStringLiteral("SELECT count(*) FROM journalcertification WHERE gid = 4 AND root_jcid IS NULL AND cid = %1")
                    .arg(f->NodeRow(f->Grid->GetFocusedNode())->cid);
            // The count may start above zero: in the third case З-12 still exists and the new
            // sheet must come beside it, not in its place.
            const int sheets = scalar(sheetsSql).toInt();
            // The dialog opens with its first slot selected, so a save would succeed even if
            // 18.11.2026 were not offered. This flag tells the two apart.
            bool dated = false;
            xp::testing::ModalDriver driver;
            driver.then([&dated](QWidget *w) {
                auto *d = qobject_cast<TxpCertCreateForm *>(w);
                ASSERT_TRUE(d);
                d->cxJNumber->setText(QStringLiteral("Н-1"));
                d->cxTeachers->SetChecked(0, true);
                for (int i = 0; i < d->cxDates->count(); ++i)
                    if (d->DateEntry(i)->date == QDate(2026, 11, 18)) {
                        d->cxDates->setCurrentRow(i);
                        dated = true;
                        break;
                    }
                d->SaveButton->click();
            });
            f->CallCertFormButton->click();
            EXPECT_TRUE(dated);
            EXPECT_EQ(scalar(QStringLiteral("SELECT s.pair_type_id FROM journalcertification jc JOIN qdm_schedule s ON s.sheid "
                                            "= jc.f_qdm_schedule WHERE jc.jnumber = 'Н-1'")),
                      QString::number(c.lessonType));
            EXPECT_EQ(scalar(sheetsSql).toInt(), sheets + 1);
            const int row = rowOf(f, c.course);
            ASSERT_GE(row, 0);
            EXPECT_EQ(f->NodeRow(f->Grid->getItem(row))->jnumber, QStringLiteral("Н-1"));
        }
        // Part of the loop and not of TearDown, since the next case starts from the unchanged demo
        // rows.
        ASSERT_TRUE(db().errorOf(c.undo).isEmpty());
    }
}

// A date of the term outside every week of the timetable stops the making
// in the event guard, before the transaction: nothing is written.
TEST_F(CertCreateDemo, ADateWithoutAWeekStopsTheMakingBeforeTheTransaction)
{
    TxpMultyCertCreateForm *f = openPlan();
    SelectComboByKey(f->cxGroup, 4);
    f->RefreshButton->click();
    const int row = rowOf(f, QStringLiteral("Философия"));
    ASSERT_GE(row, 0);
    f->Grid->SetFocusedNode(f->Grid->getItem(row));
    // The sequence's last value is in the snapshot because PostgreSQL does not take a sequence
    // back on rollback. Equal row counts would also follow from an insert that was rolled back; an
    // equal last value shows that no new lesson number was drawn.
    const QString before = scalar(QStringLiteral("SELECT concat_ws('|', (SELECT last_value FROM qdm_schedule_sheid_seq), (SELECT "
                                                 "count(*) FROM qdm_schedule), (SELECT count(*) FROM journalcertification), (SELECT "
                                                 "count(*) FROM term_grades))"));
    // Stays invalid until a fitting slot is found, which both ends the search loop and tells the
    // case afterwards whether there was one.
    QDate chosen;
    xp::testing::ModalDriver driver;
    driver.then([this, &chosen](QWidget *w) {
        auto *d = qobject_cast<TxpCertCreateForm *>(w);
        ASSERT_TRUE(d);
        d->cxJNumber->setText(QStringLiteral("Н-2"));
        d->cxTeachers->SetChecked(0, true);
        // Picks the first offered slot whose date lies in no timetable week; BETWEEN counts both
        // the first and the last day of a week as inside. The dialog offers such dates because
        // they belong to the term.
        for (int i = 0; i < d->cxDates->count() && !chosen.isValid(); ++i)
            if (scalar(xp::format(QStringLiteral("SELECT count(*) FROM qdm_weeks WHERE %0:s BETWEEN wstart_date AND wend_date"),
                                  {SqlDateLiteral(d->DateEntry(i)->date)}))
                == QStringLiteral("0")) {
                d->cxDates->setCurrentRow(i);
                chosen = d->DateEntry(i)->date;
            }
        d->SaveButton->click();
    });
    // Only calls recorded after this point belong to the click.
    const qsizetype calls = m_dialogs.calls().size();
    // The exception does not come out of the click: it is caught on the way and turned into an
    // error report, which is why the case looks at the recorded dialogs and not for a throw.
    f->CallCertFormButton->click();
    QApplication::processEvents();
    // Without such a date in the demo term the checks below would prove nothing, so the case stops
    // here.
    ASSERT_TRUE(chosen.isValid());
    QStringList shown;
    for (qsizetype i = calls; i < m_dialogs.calls().size(); ++i)
        shown << m_dialogs.calls().at(i).operation + u':' + m_dialogs.calls().at(i).texts.value(0);
    // Exactly one report: the failure is told once, with no second message about a failed
    // creation.
    ASSERT_EQ(shown.size(), 1) << shown.join(u';').toStdString();
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("ShowErrorReport:")));
    EXPECT_TRUE(shown.first().contains(QStringLiteral("Не найдена неделя расписания, содержащая дату ")
                                       + chosen.toString(QStringLiteral("dd.MM.yyyy"))))
        << shown.first().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', (SELECT last_value FROM qdm_schedule_sheid_seq), (SELECT count(*) FROM "
                                    "qdm_schedule), (SELECT count(*) FROM journalcertification), (SELECT count(*) FROM term_grades))")),
              before);
}

// Year 5 gets a term but no weeks. The weeks must appear when the plan is refreshed, linked to
// that term through term_weeks.
TEST_F(CertCreateDemo, AYearWithoutWeeksGetsThemBeforeThePlan)
{
    // The term goes in before the form is opened and the year chosen, so the filters can offer it.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO terms (trmid, title, year, term_begin, term_end, term_type_id) VALUES "
                                            "(9901, 'Осенний семестр 2027/2028', 5, '01.09.2027', '31.01.2028', 1)"))
                    .isEmpty());
    TxpMultyCertCreateForm *f = openPlan();
    SelectComboByKey(f->cxSchoolyear, 5);
    // Choosing the year alone makes no weeks yet; this also guards the final check against weeks
    // that were there all along.
    ASSERT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_weeks w JOIN term_weeks tw ON tw.week_id = w.week_id JOIN terms t ON "
                                    "t.trmid = tw.trmid WHERE t.year = 5")),
              QStringLiteral("0"));
    f->RefreshButton->click();
    EXPECT_GT(scalar(QStringLiteral("SELECT count(*) FROM qdm_weeks w JOIN term_weeks tw ON tw.week_id = w.week_id JOIN terms t ON "
                                    "t.trmid = tw.trmid WHERE t.year = 5"))
                  .toInt(),
              0);
}

// Checks the list as it opens, what its reload button takes into account, and how a change of year
// refills the terms.
TEST_F(CertCreateDemo, TheFinalAttestationTimetableListsTheAttestationBlock)
{
    m_list = new TxpGAttestationLookForm(nullptr);
    m_list->show();
    QApplication::processEvents();
    EXPECT_EQ(m_list->windowTitle(), QStringLiteral("Расписание итоговой аттестации"));
    EXPECT_EQ(m_list->cxYear->currentText(), QStringLiteral("2026-2027"));
    EXPECT_EQ(m_list->cxTerm->currentText(), QStringLiteral("Осенний семестр 2026/2027"));
    EXPECT_EQ(m_list->cxFaculty->currentText(), QStringLiteral("Все"));
    EXPECT_EQ(items(m_list->cxFaculty),
              (QStringList{QStringLiteral("Все"), QStringLiteral("Факультет управления"),
                           QStringLiteral("Факультет эксплуатации средств связи и автоматизированных систем управления")}));
    // The fixture grants full rights, so the two buttons are not hidden for lack of them.
    EXPECT_FALSE(m_list->AddButton->isVisible());
    EXPECT_FALSE(m_list->EditButton->isVisible());
    xp::MemTable *t = m_list->DataSource()->MemTable();
    // ASSERT, because the loop below reads row 0.
    ASSERT_EQ(t->recordCount(), 1);
    // Each value is kept with its column's caption, so the checks do not depend on the order of
    // the columns.
    QStringList row;
    for (int c = 0; c < t->fieldCount(); ++c)
        row << t->column(c).Caption() + u'=' + t->text(0, c);
    EXPECT_TRUE(row.contains(QStringLiteral("Дата=21.01.2027"))) << row.join(u';').toStdString();
    EXPECT_TRUE(row.contains(QStringLiteral("Время=10:40"))) << row.join(u';').toStdString();
    EXPECT_TRUE(row.contains(QStringLiteral("Дисциплина=Государственный экзамен по тактике")));
    EXPECT_TRUE(row.contains(QStringLiteral("Учебная группа=ВИ-31")));
    EXPECT_TRUE(row.contains(QStringLiteral("Аудитория=214")));
    // Only "Обновить" reloads: a faculty without the group keeps the row.
    SelectComboByKey(m_list->cxFaculty, 2);
    EXPECT_EQ(t->recordCount(), 1);
    m_list->ReloadButton->click();
    // The table is asked for again after the reload and not read through the earlier pointer, so
    // the check does not rely on the reload keeping the same table.
    EXPECT_EQ(m_list->DataSource()->MemTable()->recordCount(), 0);
    // A year change refills the terms: a year none of whose terms has begun
    // selects its earliest.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO terms (trmid, title, year, term_begin, term_end, term_type_id) VALUES "
                                            "(9901, 'Осенний семестр 2027/2028', 5, '01.09.2027', '31.01.2028', 1), "
                                            "(9902, 'Весенний семестр 2027/2028', 5, '01.02.2028', '30.06.2028', 1)"))
                    .isEmpty());
    // The two terms were added while the form was already open, so finding one of them here shows
    // that a change of year reads the terms from the database again.
    SelectComboByKey(m_list->cxYear, 5);
    EXPECT_EQ(m_list->cxTerm->currentText(), QStringLiteral("Осенний семестр 2027/2028"));
}

} // namespace
