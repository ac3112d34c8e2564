// The academic calendar's record form against the real data service: the
// terms it loads (every stored one too), filling from the demand's
// processes, the checks before saving, and the saving of the record, its
// groups, terms, term limits and intervals.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "AdvStringGrid.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "calendars/xpStudyPlanEditFormUnit.h"
#include "cxComboBox.h"
#include "cxRxDateEdit.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <functional>
#include <tuple>
#include <vector>

// Declared by hand; SetUp calls it to register the module's forms in the emptied registry.
void registerWorkProgrammesModule(xp::TModuleRegistry &Registry);

namespace {

// Reference data that goes in once for the suite and is shared by the tests. The direction lasts
// one year, yet there are two courses with four terms, so a calendar can hold terms beyond its
// length of study. The demand has a single process, the session in week 20 of term 1, and both
// groups belong to the same speciality and intake.
const char *const kCalendarSql = R"SQL(
INSERT INTO edu_direction (edu_direct_id, name, p_mastering_y) VALUES (6101, 'Эксплуатация связи', 1);
INSERT INTO militaryprofession (mpid, name, edu_direct_id) VALUES (6101, 'Связист', 6101);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (6101, 6101, 'КТ-6101');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (6101, 'План связистов 2024', 6101);
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (6121, '2024/2025', '2024-09-01', '2025-08-31');
INSERT INTO StudyYears (syid, number, name, school_year) VALUES (6111, '2024', 'Набор 2024', 6121);
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (6101, 6111);
INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES
  (6131, 'Осенний', 6121, '01.09.2024', '31.01.2025'), (6132, 'Весенний', 6121, '01.02.2025', '30.06.2025');
INSERT INTO educationyears (eyid, name, number) VALUES (6151, '1 курс', 1), (6152, '2 курс', 2);
INSERT INTO termslist (tlid, eyid, name, sorting, "number") VALUES
  (6141, 6151, 'Семестр 1', 1, '1'), (6142, 6151, 'Семестр 2', 2, '2'), (6143, 6152, 'Семестр 3', 3, '3'), (6144, 6152, 'Семестр 4', 4, '4');
INSERT INTO processes (pid, name, summary_group, on_calendar, color) VALUES
  (6161, 'Учебная практика', 1, true, 255), (6162, 'Экзаменационная сессия', 2, true, 65280);
INSERT INTO q_demand_processes (qpid, q_demand, process, weeks, week_start, day_of_week, eyid, tlid, hours, units) VALUES
  (6171, 6101, 6162, 2, 20, 1, 6151, 6141, 0, 3);
INSERT INTO q_demand_semester (q_demand_id, tlid, day_length) VALUES (6101, 6141, 140);
INSERT INTO groupname (gid, name, f_militaryprofession, syid, yeargraduation) VALUES
  (6191, 'СВ-11', 6101, 6111, 0), (6192, 'СВ-12', 6101, 6111, 0);
)SQL";

// Run before each test, so every test starts from the same three calendars. Rows that point at a
// calendar are deleted before it, and the deletion goes by curriculum, which also takes calendars
// a test has created. 6181 is general and approved, with no row for term 2; 6182 is general and
// not approved; 6183 is approved and holds group 6191. The sequences are moved past the fixed
// keys, so a new calendar gets a key above 62000 and cannot collide.
const char *const kPlansSql = R"SQL(
DELETE FROM studyplan_dates WHERE studyplan IN (SELECT id FROM studyplans WHERE idcurriculum = 6101);
DELETE FROM studyplan_terms WHERE studyplan IN (SELECT id FROM studyplans WHERE idcurriculum = 6101);
DELETE FROM studyplan_groups WHERE studyplan_id IN (SELECT id FROM studyplans WHERE idcurriculum = 6101);
DELETE FROM studyplans WHERE idcurriculum = 6101;
DELETE FROM term_limits WHERE trmid IN (6131, 6132);
INSERT INTO studyplans (id, title, idcurriculum, syid, status, is_general) VALUES
  (6181, 'Календарь связистов', 6101, 6111, 1, true), (6182, 'Второй общий', 6101, 6111, 0, true),
  (6183, 'Календарь группы СВ-11', 6101, 6111, 1, false);
INSERT INTO studyplan_groups (studyplan_id, group_id) VALUES (6183, 6191);
INSERT INTO studyplan_terms (id, studyplan, tlid, period_start, period_finish) VALUES
  (61901, 6181, 6141, '2024-09-01', '2025-01-31'), (61903, 6181, 6143, '2025-09-01', '2026-01-31'),
  (61911, 6182, 6141, '2024-09-02', '2025-01-31'), (61912, 6182, 6142, '2025-02-01', '2025-06-30');
INSERT INTO studyplan_dates (id, studyplan, eyid, tlid, process_id, qualif_process, hours, units, date_from, date_to) VALUES
  (61951, 6181, 6151, 6141, 6161, 0, 0, 0, '2024-10-07', '2024-10-12'),
  (61953, 6181, 6152, 6143, 6162, 0, 0, 0, '2026-01-12', '2026-01-25'),
  (61961, 6182, 6151, 6141, 6161, 0, 0, 0, '2024-11-01', '2024-11-02');
SELECT setval('studyplans_id_seq', 62000);
SELECT setval('studyplan_terms_id_seq', 620000);
SELECT setval('studyplan_dates_id_seq', 620000);
)SQL";

class StudyPlanEditFormTest : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kCalendarSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The rows are restored before the form is registered and opened, since a form reads them when
    // it opens. The access service is set last, still ahead of any call to open.
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(kPlansSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EditFormRegistry().Clear();
        registerWorkProgrammesModule(m_modules);
        SetAccessService(&m_access);
    }
    // Forms are closed with their question switched off, then released, then destroyed by sending
    // the deferred deletions. The access service and the registry go only after that, because a
    // form may still use them while it is being destroyed.
    void TearDown() override
    {
        for (TxpEditForm *f : m_open)
            if (f) {
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // Opens a calendar by its key, or a new one for 0. A fatal assertion cannot be used in a
    // function that returns a value, so a wrong form type is reported and null returned; callers
    // check the pointer before using it.
    TStudyPlanEditForm *open(qint32 Id)
    {
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("studyplans"), QStringLiteral("id"), nullptr, QString(), Id);
        auto *f = qobject_cast<TStudyPlanEditForm *>(ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        // The form is recorded before it is shown, so TearDown closes it even when showing it
        // fails.
        m_open.append(f);
        m_refs.push_back(std::move(ref));
        EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    // Runs an action that may raise message boxes and returns the text of each one seen. The
    // driver gets its button captions before the action starts, because a modal box blocks the
    // action until it is answered. With no captions and an empty result the caller proves that no
    // box appeared.
    static QStringList answering(const QStringList &Captions, const std::function<void()> &Action)
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        for (const QString &c : Captions)
            driver.press(c);
        Action();
        QStringList texts;
        for (const xp::testing::ModalSeen &s : driver.seen())
            texts << s.text;
        return texts;
    }
    // One text for each term: number, key, start, end. A term not stored yet has key 0, and an
    // invalid date prints as nothing, so a new term without dates reads as 2:0::.
    static QStringList terms(const TStudyPlanEditForm *f)
    {
        QStringList l;
        for (const TTermInterval &t : f->Terms)
            l << QStringLiteral("%1:%2:%3:%4").arg(t.Term).arg(t.Id).arg(t.Start.toString(Qt::ISODate), t.End.toString(Qt::ISODate));
        return l;
    }
    // One text for each interval: term, key, process and dates, in the order the form keeps them.
    // Key 0 marks an interval that has not been saved.
    static QStringList intervals(const TStudyPlanEditForm *f)
    {
        QStringList l;
        for (const TDateInterval &i : f->Intervals)
            l << QStringLiteral("%1:%2:%3:%4..%5").arg(i.TlId).arg(i.Id).arg(i.ProcessId).arg(i.DateFrom.toString(Qt::ISODate),
                                                                                               i.DateTo.toString(Qt::ISODate));
        return l;
    }

    // A press and release on the year grid's cell of the day.
    static void clickDay(TStudyPlanEditForm *f, const QDate &Day, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        // Column 0 holds the month names, so a day's cell has a column of at least 1; anything
        // less means the day is not in the grid. The assertion leaves only this helper, not the
        // test that called it.
        const QPoint cell = f->YearGridCellOf(Day);
        ASSERT_GE(cell.x(), 1) << Day.toString(Qt::ISODate).toStdString();
        // The cell is scrolled into view first, as the click goes to a point of the viewport.
        f->YearGrid->ScrollToCell(cell.x(), cell.y());
        QTest::mouseClick(f->YearGrid->viewport(), Qt::LeftButton, Modifiers, f->YearGrid->CellRect(cell.x(), cell.y()).center());
    }
    // The colour painted at a point of a cell (dx, dy from its top left).
    static QColor painted(TAdvStringGrid *Grid, int Col, int Row, int Dx, int Dy)
    {
        // Scrolling comes before the picture is taken and the rectangle is read, so that both
        // belong to the same position of the grid.
        Grid->ScrollToCell(Col, Row);
        const QImage image = Grid->viewport()->grab().toImage();
        const QRect r = Grid->CellRect(Col, Row);
        return image.pixelColor(r.left() + Dx, r.top() + Dy);
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    // Guarded pointers to the forms opened, used for closing them; the references that hold the
    // forms are kept apart in m_refs.
    QList<QPointer<TxpEditForm>> m_open;
    std::vector<TxpEditFormRef> m_refs;
};

TEST_F(StudyPlanEditFormTest, AStoredCalendarLoadsEveryStoredTermAndKeepsThemOnSave)
{
    TStudyPlanEditForm *f = open(6181);
    ASSERT_TRUE(f);
    // These two names are the group and the section under which the form's rights are looked up.
    EXPECT_EQ(f->GetAccessGroup(), QStringLiteral("Режимы"));
    EXPECT_EQ(f->GetAccessSection(), QStringLiteral("Учебные календари"));
    // The curriculum of a stored calendar cannot be changed on the form.
    EXPECT_FALSE(f->cbPlan->isEnabled());
    EXPECT_EQ(f->cbStatus->currentIndex(), 1);
    EXPECT_TRUE(f->chkGeneral->isChecked());
    // One year of study counts two terms; the stored third term loads too.
    EXPECT_EQ(terms(f), QStringList({"1:61901:2024-09-01:2025-01-31", "2:0::", "3:61903:2025-09-01:2026-01-31"}));
    // The day_length stored for the demand and this term.
    EXPECT_EQ(f->Terms[0].RupDays, 140);
    EXPECT_EQ(intervals(f), QStringList({"6141:61951:6161:2024-10-07..2024-10-12", "6143:61953:6162:2026-01-12..2026-01-25"}));
    // Two course years, although the study lasts one: the stored third term belongs to course 2
    // and brings its year with it.
    ASSERT_EQ(f->YearRows.size(), 2);
    // A practice of six working days in term 1.
    EXPECT_EQ(f->Terms[0].PracticeDays, 6);
    // Term 2 was shown with no dates and had no row. The save inserts one for it all the same,
    // with 1900-01-01 as the start that stands for no date.
    f->SaveData();
    // The stored terms stay; the second, shown without dates, is stored without them.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws(':', tlid, period_start), ',' order by tlid) from studyplan_terms where "
                                    "studyplan = 6181")),
              QStringLiteral("6141:2024-09-01,6142:1900-01-01,6143:2025-09-01"));
    // The same keys are still there, so the save updated the two rows and did not delete and
    // insert them again.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from studyplan_terms where id in (61901, 61903)")), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from studyplan_dates where studyplan = 6181")), QStringLiteral("2"));
}

// The "УП" hours of a term count the curriculum's disciplines of the demand
// except those of a block of another type (practices, final attestation),
// whether placed in a cycle through their group or directly; a cycle of 0
// on the demand's row means none, so its group's counts.
TEST_F(StudyPlanEditFormTest, TheTermsCurriculumHoursLeaveOutPracticeAndAttestationBlocks)
{
    // Five disciplines, one for each way to a block. 6231 reaches an ordinary block through its
    // group and counts 40 and 20. 6232 is tied directly to a practice cycle and 6233 reaches the
    // attestation through its group, so neither counts. 6234 has no group and no cycle and still
    // counts its 8. 6235 has cycle 0, falls back to its group's attestation cycle and drops out.
    // The sums are 40 + 8 = 48 of type t and 20 of type s.
    const QString rows = QStringLiteral(
        "INSERT INTO discipline_blocks (id, name, block_type) VALUES (6201, 'Дисциплины', 0), (6202, 'Практики', 1), "
        "(6203, 'Государственная итоговая аттестация', 2); "
        "INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle, block) VALUES (6211, 'Базовая часть', 6201), (6212, 'Практики', 6202), "
        "(6213, 'ГИА', 6203); "
        "INSERT INTO discipline_groups (dis_group_id, discipline_group, dis_cycle_id) VALUES (6221, 'Общие', 6211), (6223, 'Экзамен', 6213); "
        "INSERT INTO courses (cid, title) VALUES (6231, 'Основы связи'), (6232, 'Учебная практика'), (6233, 'Государственный экзамен'), "
        "(6234, 'Физическая подготовка'), (6235, 'Итоговый экзамен'); "
        "INSERT INTO q_demand_disciplines (q_demand_id, cid, dis_group_id, dis_cycle_id) VALUES (6101, 6231, 6221, NULL), "
        "(6101, 6232, NULL, 6212), (6101, 6233, 6223, NULL), (6101, 6234, NULL, NULL), (6101, 6235, 6223, 0); "
        "INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (6241, 6101, 6231), (6242, 6101, 6232), "
        "(6243, 6101, 6233), (6244, 6101, 6234), (6245, 6101, 6235); "
        "INSERT INTO study_by_terms (id_curr_detail, tlid, trim_time, tt_type) VALUES (6241, 6141, 40, 't'), (6241, 6141, 20, 's'), "
        "(6242, 6141, 100, 't'), (6243, 6141, 30, 't'), (6243, 6141, 12, 's'), (6244, 6141, 8, 't'), (6245, 6141, 16, 't'), "
        "(6245, 6141, 4, 's');");
    ASSERT_EQ(db().errorOf(rows), QString());
    TStudyPlanEditForm *f = open(6181);
    ASSERT_TRUE(f);
    // An index in Terms is not a grid row: the heading and the course-year rows stand in between,
    // so the row is asked for.
    const int row = f->TermsGridRowOfTerm(0);
    ASSERT_GT(row, 0);
    EXPECT_EQ(f->TermsGrid->Cells(11, row), QStringLiteral("48/20"));
    // Of the two sums only the 48 enters the reserve, as 48 / 6 = 8 days. These are set against
    // the study days together with practice, session and attestation.
    EXPECT_EQ(f->Terms[0].Reserve, f->Terms[0].StudyDays - (48 / 6 + f->Terms[0].PracticeDays + f->Terms[0].SessionDays
                                                            + f->Terms[0].AttestationDays));
    EXPECT_EQ(f->TermsGrid->Cells(12, row), QString::number(f->Terms[0].Reserve));
    // The rows restored before each test do not include these tables, so the test removes what it
    // added. Left in place, the hours would change the 0/0 that another test expects for this
    // term. Rows that refer to others are deleted first.
    ASSERT_EQ(db().errorOf(QStringLiteral("DELETE FROM study_by_terms WHERE id_curr_detail BETWEEN 6241 AND 6245; "
                                          "DELETE FROM curriculum_detail WHERE id_curr_detail BETWEEN 6241 AND 6245; "
                                          "DELETE FROM q_demand_disciplines WHERE q_demand_id = 6101; "
                                          "DELETE FROM courses WHERE cid BETWEEN 6231 AND 6235; "
                                          "DELETE FROM discipline_groups WHERE dis_group_id IN (6221, 6223); "
                                          "DELETE FROM discipline_cycles WHERE dis_cycle_id BETWEEN 6211 AND 6213; "
                                          "DELETE FROM discipline_blocks WHERE id BETWEEN 6201 AND 6203;")),
              QString());
}

TEST_F(StudyPlanEditFormTest, TheChecksRefuseInOrder)
{
    // Key 0 opens a new, empty calendar, so each check fails in turn until its field is filled.
    TStudyPlanEditForm *f = open(0);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->CloneButton->isVisible());
    // Runs the checks once, presses the button of the message and returns its text. Only the first
    // text is taken, and it is empty if no message came, which then fails the comparison.
    const auto refusal = [f] {
        bool valid = true;
        const QStringList texts = answering({QStringLiteral("Ок")}, [&] { valid = f->ValidateData(); });
        EXPECT_FALSE(valid);
        return texts.value(0);
    };
    EXPECT_EQ(refusal(), QStringLiteral("Заполните название"));
    // The title is set through the table's field and not through the edit box; the check reads it
    // from there.
    f->Table->FieldByName(QStringLiteral("title"))->SetAsString(QStringLiteral("Новый календарь"));
    EXPECT_EQ(refusal(), QStringLiteral("Укажите учебный план"));
    SelectComboByKey(f->cbPlan, 6101);
    EXPECT_EQ(refusal(), QStringLiteral("Укажите год набора"));
    // With plan and intake chosen, the calendar meets 6181, which is general, approved and of the
    // same plan and intake.
    SelectComboByKey(f->cbYear, 6111);
    // Another general calendar is approved, whatever this one's status.
    EXPECT_EQ(refusal(), QStringLiteral("Может быть только один утверждённый общий календарь для данного учебного плана и года набора."));
    // The two boxes exclude each other: choosing selected groups clears the general mark. That
    // ends the conflict with 6181, and the tab with the groups appears.
    f->chkGroups->click();
    EXPECT_FALSE(f->chkGeneral->isChecked());
    EXPECT_TRUE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->tshGroups)));
    ASSERT_EQ(f->GroupsGrid->topLevelItemCount(), 2);
    EXPECT_EQ(refusal(), QStringLiteral("Для календаря \"Для выбранных групп\" необходимо выбрать хотя бы одну группу."));
    // The first row is СВ-11, already linked to the approved calendar 6183. Choosing it passes the
    // check for at least one group and runs into the next one.
    f->GroupsGrid->topLevelItem(0)->setCheckState(1, Qt::Checked);
    EXPECT_EQ(refusal(), QStringLiteral("Конфликт: выбранные группы уже входят в утверждённые календари: Календарь группы СВ-11"));
    // СВ-12 is in no approved calendar, so with it alone all the checks pass.
    f->GroupsGrid->topLevelItem(0)->setCheckState(1, Qt::Unchecked);
    f->GroupsGrid->topLevelItem(1)->setCheckState(1, Qt::Checked);
    EXPECT_TRUE(f->ValidateData());
}

TEST_F(StudyPlanEditFormTest, FillingFromTheDemandMakesTermsAndIntervalsWrittenByTheSave)
{
    TStudyPlanEditForm *f = open(0);
    ASSERT_TRUE(f);
    // Filling needs both the curriculum and the intake. Each is asked for in turn, and nothing is
    // filled before both are there.
    EXPECT_EQ(answering({QStringLiteral("Ок")}, [f] { f->Button1Click(); }), QStringList{QStringLiteral("Выберите учебный план")});
    f->Table->FieldByName(QStringLiteral("title"))->SetAsString(QStringLiteral("Календарь СВ-12"));
    SelectComboByKey(f->cbPlan, 6101);
    EXPECT_EQ(answering({QStringLiteral("Ок")}, [f] { f->Button1Click(); }), QStringList{QStringLiteral("Выберите год набора")});
    SelectComboByKey(f->cbYear, 6111);
    // The terms take their dates from the school year of the intake, the intervals from the
    // processes of the curriculum's demand.
    f->Button1Click();
    // One year of study gives two terms, although the list has four. Their keys are 0 until the
    // save.
    EXPECT_EQ(terms(f), QStringList({"1:0:2024-09-01:2025-01-31", "2:0:2025-02-01:2025-06-30"}));
    // Week 20, day 1 of term 1: 133 days after its start, two weeks long.
    EXPECT_EQ(intervals(f), QStringList{QStringLiteral("6141:0:6162:2025-01-12..2025-01-25")});
    // The 14 days from 12 to 25 January hold two Sundays, the 12th and the 19th, which leaves 12.
    EXPECT_EQ(f->Terms[0].SessionDays, 12);

    // Choosing СВ-12 for selected groups keeps the calendar clear of both approved ones, so the
    // save below raises no message.
    f->chkGroups->click();
    f->GroupsGrid->topLevelItem(1)->setCheckState(1, Qt::Checked);
    EXPECT_EQ(answering({}, [f] { f->ApplyButtonClick(); }), QStringList());
    // The form knows the new key after the save. It comes from the sequence, hence above 62000.
    const qint32 key = qint32(f->ID.toInt());
    ASSERT_GT(key, 62000);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', status, is_general, idcurriculum, syid) from studyplans where id = %1").arg(key)),
              QStringLiteral("0|f|6101|6111"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(group_id::text, ',') from studyplan_groups where studyplan_id = %1").arg(key)),
              QStringLiteral("6192"));
    // Terms and intervals are read together with their keys. If the second save deleted and
    // inserted the rows again, even with equal values, the text would differ.
    const QString stored = QStringLiteral("select concat_ws('/', (select string_agg(concat_ws(':', id, tlid, period_start), ',' order by id) "
                                          "from studyplan_terms where studyplan = %1), (select string_agg(concat_ws(':', id, date_from, "
                                          "date_to, qualif_process, units), ',' order by id) from studyplan_dates where studyplan = %1))")
                               .arg(key);
    const QString first = scalar(stored);
    // 6171 is the key of the demand's process row, kept in qualif_process, and 3 its units: the
    // interval remembers where it came from.
    EXPECT_TRUE(first.contains(QStringLiteral(":2025-01-12:2025-01-25:6171:3"))) << first.toStdString();
    // Reloaded: a second save updates the same rows.
    EXPECT_GT(f->Terms[0].Id, 0);
    f->ApplyButtonClick();
    EXPECT_EQ(scalar(stored), first);

    // Switched to general and saved: its group links go.
    f->chkGeneral->click();
    f->Table->FieldByName(QStringLiteral("status"))->SetAsInteger(0);
    // 6181 is approved and general for the same plan and intake. Unless its status is taken back,
    // the calendar just switched to general would be refused and its links would stay.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE studyplans SET status = 0 WHERE id = 6181")).isEmpty());
    f->ApplyButtonClick();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from studyplan_groups where studyplan_id = %1").arg(key)), QStringLiteral("0"));
}

TEST_F(StudyPlanEditFormTest, TermsOffTheSchoolYearsDatesGetTheirLimits)
{
    // The loaded term 1 matches the school year's term 6131 exactly, from 1 September to 31
    // January, so without the change below it would need no limit.
    TStudyPlanEditForm *f = open(6181);
    ASSERT_TRUE(f);
    // Term 1 starts a day late; term 3 (course 2) has no school-year term.
    f->Terms[0].Start = QDate(2024, 9, 2);
    f->SaveData();
    // The query covers both school-year terms, so the single row also shows that 6132 got none:
    // term 2 has no dates in this calendar.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws(':', trmid, period_start, period_finish), ',') from term_limits where trmid "
                                    "in (6131, 6132)")),
              QStringLiteral("6131:2024-09-02:2025-01-31"));
    // The limit is of use only through the term's row, so the link in trimid is checked as well as
    // the row itself.
    EXPECT_EQ(scalar(QStringLiteral("select (select trimid from studyplan_terms where id = 61901) = (select id from term_limits where trmid = "
                                    "6131)")),
              QStringLiteral("t"));
    // Saved again: no second limit.
    f->SaveData();
    // The second save looks for a limit of the same term and dates and uses it again.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from term_limits where trmid = 6131")), QStringLiteral("1"));
}

TEST_F(StudyPlanEditFormTest, CopyingTakesTheOtherCalendarsIntervalsIntoItsOwnTerms)
{
    // The target's intervals as stored, read before and after the copying, so the result is judged
    // by the database and not by the form.
    const QString target = QStringLiteral("select string_agg(concat_ws(':', tlid, process_id, date_from, date_to), ',' order by date_from) "
                                          "from studyplan_dates where studyplan = 6182");
    // A 29 February that the target's year has not: the batch fails whole.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO studyplan_dates (studyplan, eyid, tlid, process_id, qualif_process, hours, units, "
                                            "date_from, date_to) VALUES (6181, 6151, 6142, 6162, 0, 0, 0, '2024-02-29', '2024-03-02'), "
                                            "(6181, 6151, 6141, 6162, 0, 0, 0, '2024-08-26', '2024-09-06')"))
                    .isEmpty());
    TStudyPlanEditForm *f = open(6182);
    ASSERT_TRUE(f);
    // The dates are carried over by the difference of the calendars' years, and the copying throws
    // when one of them cannot be made.
    EXPECT_ANY_THROW(f->CopyIntervalsFrom(6181));
    // The target's own interval is still there, so the replacement of the old intervals is undone
    // together with the failed copy.
    EXPECT_EQ(scalar(target), QStringLiteral("6141:6161:2024-11-01:2024-11-02"));
    // Takes the February interval out of the source; the one that begins on 26 August stays for
    // the next step.
    ASSERT_TRUE(db().errorOf(QStringLiteral("DELETE FROM studyplan_dates WHERE studyplan = 6181 AND tlid = 6142")).isEmpty());
    // The copied intervals replace the target's own, so 1 to 2 November disappears. The session of
    // 26 August to 6 September is cut to begin on 2 September, the start of the target's term 1,
    // and the practice of October goes over unchanged. The interval of term 3 is dropped, since
    // 6182 has terms 1 and 2 only.
    f->CopyIntervalsFrom(6181);
    // The start before the target term's moves to it; a term it lacks is left out.
    EXPECT_EQ(scalar(target), QStringLiteral("6141:6162:2024-09-02:2024-09-06,6141:6161:2024-10-07:2024-10-12"));
    // The form's list is renewed too and agrees with the two stored rows.
    EXPECT_EQ(intervals(f).size(), 2);
}

// Days given a process on the form: a new interval of the chosen term, a
// split by another process, the counters and the summary of the course
// year, and the save; with no term chosen nothing is made.
TEST_F(StudyPlanEditFormTest, DaysGivenAProcessMakeIntervalsOfTheChosenTerm)
{
    TStudyPlanEditForm *f = open(6182);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->Terms.size(), 2);
    // -1 means that no term is chosen, and the days given next have no term to go to.
    f->CurrentTerm = -1;
    f->ApplyProcess(QDate(2024, 10, 14), QDate(2024, 10, 19), 6161);
    EXPECT_EQ(intervals(f), QStringList({"6141:61961:6161:2024-11-01..2024-11-02"})) << "no term chosen";

    f->CurrentTerm = 0;
    // The range is given backwards, from the 19th to the 14th, and must come out as 14 to 19.
    f->ApplyProcess(QDate(2024, 10, 19), QDate(2024, 10, 14), 6161);
    // The session falls into the middle of the practice, which is cut into the 14th to 15th and
    // the 18th to 19th. Both parts keep their process.
    f->ApplyProcess(QDate(2024, 10, 16), QDate(2024, 10, 17), 6162);
    EXPECT_EQ(intervals(f), QStringList({"6141:0:6161:2024-10-14..2024-10-15", "6141:0:6162:2024-10-16..2024-10-17",
                                         "6141:0:6161:2024-10-18..2024-10-19", "6141:61961:6161:2024-11-01..2024-11-02"}));
    // The course year is taken from the chosen term, and the name and colour from the process; the
    // caller passes neither.
    EXPECT_EQ(f->Intervals[1].EyId, 6151);
    EXPECT_EQ(f->Intervals[1].ProcessName, QStringLiteral("Экзаменационная сессия"));
    EXPECT_EQ(f->Intervals[1].Color, 65280);
    // Four practice days are left in October, on both sides of the session, and 1 and 2 November
    // add two more.
    EXPECT_EQ(f->Terms[0].PracticeDays, 6);
    EXPECT_EQ(f->Terms[0].SessionDays, 2);
    // A heading, the row for scheduled classes and one row for each process used, the two parts of
    // the practice joined in a single row.
    ASSERT_EQ(f->trmInfo->RowCount(), 4);
    EXPECT_EQ(f->trmInfo->Cells(1, 1), QStringLiteral("Занятия по расписанию"));
    EXPECT_EQ(f->trmInfo->Cells(2, 1), QString::number(f->Terms[0].StudyDays));
    EXPECT_EQ(f->trmInfo->Cells(1, 2) + u'=' + f->trmInfo->Cells(2, 2), QStringLiteral("Учебная практика=6"));
    EXPECT_EQ(f->trmInfo->Cells(1, 3) + u'=' + f->trmInfo->Cells(2, 3), QStringLiteral("Экзаменационная сессия=2"));

    // Three rows are inserted and the one of November is updated, in the order of their dates.
    f->SaveData();
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws(':', tlid, eyid, process_id, date_from, date_to), ',' order by date_from) "
                                    "from studyplan_dates where studyplan = 6182")),
              QStringLiteral("6141:6151:6161:2024-10-14:2024-10-15,6141:6151:6162:2024-10-16:2024-10-17,"
                             "6141:6151:6161:2024-10-18:2024-10-19,6141:6151:6161:2024-11-01:2024-11-02"));
}

// The date panel's buttons step the chosen interval a day or a week and
// remove it; without a chosen interval they are off.
TEST_F(StudyPlanEditFormTest, TheStepButtonsMoveAndRemoveTheChosenInterval)
{
    TStudyPlanEditForm *f = open(6182);
    ASSERT_TRUE(f);
    // No interval is chosen right after opening, so there is nothing for the buttons to move.
    EXPECT_FALSE(f->ShiftFuture7->isEnabled());
    f->CurrentTerm = 0;
    f->SelectInterval(0);
    ASSERT_TRUE(f->ShiftFuture7->isEnabled());
    EXPECT_EQ(f->ShiftFuture7->toolTip(), QStringLiteral("На неделю позже"));
    // Both dates move by seven days, so 1 to 2 November becomes 8 to 9 November.
    f->ShiftFuture7->click();
    EXPECT_EQ(intervals(f), QStringList({"6141:61961:6161:2024-11-08..2024-11-09"}));
    // The added day goes to the end, giving 8 to 10 November; the step back then moves both dates,
    // giving 7 to 9. Thursday to Saturday are three working days.
    f->PlusDay->click();
    f->ShiftPast->click();
    EXPECT_EQ(intervals(f), QStringList({"6141:61961:6161:2024-11-07..2024-11-09"}));
    EXPECT_EQ(f->Terms[0].PracticeDays, 3);
    // The year grid's cells follow the interval (rows from September 2024).
    EXPECT_EQ(f->YearGridInterval(7, 3), 0);
    // The 10th, covered for a moment before the step back, and the 1st, where the interval began,
    // must both be free again.
    EXPECT_EQ(f->YearGridInterval(10, 3), -1);
    EXPECT_EQ(f->YearGridInterval(1, 3), -1);
    EXPECT_EQ(f->YearGrid->Col(), 7) << "a shift leaves the current cell on the first day";
    // Removal empties the list and recounts the term at once, and the buttons go off again because
    // no interval is chosen. The stored row goes only with the save.
    f->RemoveInterval->click();
    EXPECT_TRUE(f->Intervals.isEmpty());
    EXPECT_EQ(f->Terms[0].PracticeDays, 0);
    EXPECT_FALSE(f->ShiftPast->isEnabled());
    f->SaveData();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from studyplan_dates where studyplan = 6182")), QStringLiteral("0"));
}

// Choosing a course year in the terms grid shows only its terms and builds
// its year grid: a row per month, ISO weekdays, holidays negated, "-"
// outside the range, the cells holding their intervals.
TEST_F(StudyPlanEditFormTest, ACourseYearShowsItsTermsAndItsDaysByMonth)
{
    // One holiday on a Tuesday and one on a Sunday. They go in before the form opens and builds
    // its grids.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO holidays (date) VALUES ('2025-11-04'), ('2026-01-04')")).isEmpty());
    TStudyPlanEditForm *f = open(6181);
    ASSERT_TRUE(f);
    // Rows: course 1, its terms 1 and 2, course 2, its term 3.
    ASSERT_EQ(f->TermsGrid->RowCount(), 6);
    EXPECT_EQ(f->TermsGrid->Cells(0, 1), QStringLiteral("1-й курс "));
    EXPECT_EQ(f->TermsGrid->Cells(0, 4), QStringLiteral("2-й курс "));
    // Term 2 has no stored dates, and the cell says so in words where a date would stand.
    EXPECT_EQ(f->TermsGrid->Cells(2, 3), QStringLiteral("нет данных"));
    EXPECT_EQ(f->TermsGrid->Cells(2, 2), QStringLiteral("01.09.2024"));
    const TTermInterval &t1 = f->Terms[0];
    // Column 10 is worked out from the study days, at 6 and at 3 hours a day.
    EXPECT_EQ(f->TermsGrid->Cells(10, 2), QStringLiteral("%1/%2").arg(t1.StudyDays * 6).arg(t1.StudyDays * 3));
    EXPECT_EQ(f->TermsGrid->Cells(11, 2), QStringLiteral("0/0"));
    EXPECT_EQ(f->CurrentYear, 0);
    EXPECT_EQ(f->CurrentTerm, 0);
    // Terms of the other course years are hidden by a height of 0 and not removed, so the row
    // numbers stay valid whichever year is chosen.
    const int shown = f->TermsGrid->DefaultRowHeight();
    EXPECT_EQ(f->TermsGrid->RowHeights(2), shown);
    EXPECT_EQ(f->TermsGrid->RowHeights(5), 0);
    EXPECT_EQ(f->TermsGrid->RowHeights(4), shown) << "course-year rows stay";

    // Moving the current cell is not a click, so the handler is called by hand afterwards.
    f->TermsGrid->MoveTo(0, 4);
    f->TermsGridClick();
    EXPECT_EQ(f->TermsGrid->RowHeights(2), 0);
    EXPECT_EQ(f->TermsGrid->RowHeights(3), 0);
    EXPECT_EQ(f->TermsGrid->RowHeights(5), shown);
    // Choosing a course year also chooses its first term, here the stored third term, at index 2.
    EXPECT_EQ(f->CurrentTerm, 2);
    EXPECT_EQ(f->pnlYear->currentIndex(), 1);
    EXPECT_EQ(f->Panel7->currentIndex(), 0) << "the date panel prompts until a day is chosen";
    // September 2025 .. January 2026.
    ASSERT_EQ(f->YearGrid->RowCount(), 6);
    EXPECT_EQ(f->YearGrid->Cells(0, 0), QStringLiteral("Месяц"));
    EXPECT_EQ(f->YearGrid->Cells(0, 1), QStringLiteral("Сентябрь"));
    // Each month row carries year * 16 + month. A month never exceeds 12, so the two parts do not
    // mix and both can be got back from the number.
    EXPECT_EQ(f->YearGrid->GetCellObject(0, 1).toInt(), 2025 * 16 + 9);
    // Column, row, text. The column is the day and the row the month counted from September, so
    // row 3 is November and row 5 January. The text is the weekday from 1 for Monday to 7 for
    // Sunday, with a minus for a holiday; a Sunday that is also a holiday therefore reads -7.
    const std::vector<std::tuple<int, int, QString>> cells{
        {1, 1, "1"},   // Monday 1 September
        {7, 1, "7"},   // Sunday
        {31, 1, "-"},  // September has 30 days
        {4, 3, "-2"},  // a Tuesday holiday
        {4, 5, "-7"},  // a Sunday holiday
        {31, 5, "6"},  // the last day of the range
    };
    for (const auto &[c, r, text] : cells)
        EXPECT_EQ(f->YearGrid->Cells(c, r), text) << c << "," << r;
    // The session of term 3 covers 12..25 January.
    const int session = 1;
    // The index stands for the session only while the October practice of course 1 precedes it in
    // the list, so this is made sure of first.
    ASSERT_EQ(f->Intervals[session].Id, 61953);
    EXPECT_EQ(f->YearGridInterval(12, 5), session);
    EXPECT_EQ(f->YearGridInterval(25, 5), session);
    EXPECT_EQ(f->YearGridInterval(26, 5), -1);
    // A cell with a dash is no day and cannot be chosen, while the last real day of September can.
    EXPECT_FALSE(f->YearGridSelectCell(31, 1));
    EXPECT_TRUE(f->YearGridSelectCell(30, 1));

    // A range ending on the first of a month shows that month with only day 1.
    f->BuildYearGrid(QDate(2025, 9, 15), QDate(2025, 11, 1));
    // The heading and three months: September, October, and November for the sake of its first
    // day.
    ASSERT_EQ(f->YearGrid->RowCount(), 4);
    EXPECT_EQ(f->YearGrid->Cells(14, 1), QStringLiteral("-"));
    EXPECT_EQ(f->YearGrid->Cells(15, 1), QStringLiteral("1"));
    // YearGridDate leads from a cell to its day, the opposite way to YearGridCellOf.
    EXPECT_EQ(f->YearGridDate(1, 3), QDate(2025, 11, 1));
    EXPECT_EQ(f->YearGrid->Cells(2, 3), QStringLiteral("-"));
}

// Days chosen by mouse become a pending range shown on the date panel;
// a process makes it an interval, another recolours it, ordinary study
// frees it; a range across two terms is cut at the first term's end.
TEST_F(StudyPlanEditFormTest, DaysChosenByMouseTakeTheProcessChosen)
{
    // The key may exist already. In that case the row only gets its mark for the calendar, so the
    // process is offered in the list either way.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO processes (pid, name, summary_group, on_calendar, color) VALUES (2, "
                                            "'Теоретическое обучение', 0, true, 16777215) ON CONFLICT (pid) DO UPDATE SET on_calendar = true"))
                    .isEmpty());
    TStudyPlanEditForm *f = open(6182);
    ASSERT_TRUE(f);
    // A large window with its layout settled, so the grid's cells have their final places before
    // the mouse is used.
    f->resize(1600, 1000);
    QCoreApplication::processEvents();
    ASSERT_GT(f->cbProcess->count(), 2);
    EXPECT_EQ(f->cbProcess->currentIndex(), -1) << "no process shown yet";
    EXPECT_EQ(GetComboKeyAt(f->cbProcess, 0, 0), 2) << "ordinary study first";

    clickDay(f, QDate(2024, 10, 14));
    // The Shift click extends the choice from the day clicked before to this one.
    clickDay(f, QDate(2024, 10, 19), Qt::ShiftModifier);
    EXPECT_EQ(f->Panel7->currentIndex(), 1);
    EXPECT_TRUE(f->PendingShown);
    EXPECT_EQ(f->edtFrom->Date(), QDate(2024, 10, 14));
    EXPECT_EQ(f->edtTo->Date(), QDate(2024, 10, 19));
    EXPECT_EQ(f->roDays->text(), QStringLiteral("6"));
    EXPECT_EQ(f->cbProcess->currentIndex(), -1);
    // The range is not an interval yet. There is nothing to shift, and its dates cannot be typed;
    // all that can be done is to choose a process.
    EXPECT_FALSE(f->ShiftFuture->isEnabled());
    EXPECT_TRUE(f->edtFrom->isReadOnly());

    // Choosing the process in the list is enough to turn the pending range into an interval; no
    // button is pressed.
    SelectComboByKey(f->cbProcess, 6161);
    EXPECT_EQ(intervals(f), QStringList({"6141:0:6161:2024-10-14..2024-10-19", "6141:61961:6161:2024-11-01..2024-11-02"}));
    // The new interval is the chosen one now.
    EXPECT_EQ(f->SelectedInterval, 0);
    EXPECT_FALSE(f->PendingShown);
    EXPECT_EQ(f->YearGridInterval(16, 2), 0);
    EXPECT_EQ(f->roWrkDays->text(), QStringLiteral("6"));
    EXPECT_EQ(f->roRUPDays->text(), QStringLiteral("0"));
    EXPECT_TRUE(f->ShiftFuture->isEnabled());
    EXPECT_FALSE(f->edtFrom->isReadOnly());
    // Six days of the new interval and the two of November.
    EXPECT_EQ(f->Terms[0].PracticeDays, 8);

    // Another process recolours it; ordinary study removes it.
    clickDay(f, QDate(2024, 10, 16));
    // A single click on a covered day chooses the whole interval, so the process chosen next
    // applies to 14 to 19 October and not to the 16th alone.
    ASSERT_EQ(f->SelectedInterval, 0);
    SelectComboByKey(f->cbProcess, 6162);
    EXPECT_EQ(f->Intervals[0].ProcessId, 6162);
    EXPECT_EQ(f->Intervals[0].Color, 65280);
    EXPECT_EQ(f->Terms[0].SessionDays, 6);
    // The terms grid is refreshed along with the counters; column 8 shows the session days.
    EXPECT_EQ(f->TermsGrid->Cells(8, 2), QStringLiteral("6"));
    // Row 0 of the list is ordinary study, as checked above. It takes the interval away.
    f->cbProcess->setCurrentIndex(0);
    EXPECT_EQ(intervals(f), QStringList({"6141:61961:6161:2024-11-01..2024-11-02"}));
    EXPECT_EQ(f->Terms[0].SessionDays, 0);

    // 29 January .. 3 February: cut at term 1's last day.
    clickDay(f, QDate(2025, 1, 29));
    // 3 February belongs to term 2. The range stays in the term of its first day and ends on 31
    // January, which leaves the 29th, 30th and 31st.
    clickDay(f, QDate(2025, 2, 3), Qt::ShiftModifier);
    EXPECT_EQ(f->edtTo->Date(), QDate(2025, 1, 31));
    EXPECT_EQ(f->roDays->text(), QStringLiteral("3"));
    EXPECT_EQ(f->CurrentTerm, 0);
    SelectComboByKey(f->cbProcess, 6162);
    EXPECT_EQ(intervals(f).value(1), QStringLiteral("6141:0:6162:2025-01-29..2025-01-31"));

    // A day in no term chooses no term, and nothing is made.
    f->Terms[1].Start = QDate(2025, 2, 10);
    // Term 1 ends on 31 January and term 2 now begins on 10 February, so 5 February lies in the
    // gap between them.
    const QStringList before = intervals(f);
    clickDay(f, QDate(2025, 2, 5));
    EXPECT_EQ(f->CurrentTerm, -1);
    SelectComboByKey(f->cbProcess, 6161);
    EXPECT_EQ(intervals(f), before);
}

// The dates of the chosen interval can move only up to its neighbours and
// the term's bounds, and never past each other.
TEST_F(StudyPlanEditFormTest, TheIntervalsDatesStayWithinTheirBounds)
{
    TStudyPlanEditForm *f = open(6182);
    ASSERT_TRUE(f);
    // The session gives the stored November interval a neighbour before it, and that moves it to
    // index 1.
    f->ApplyProcess(QDate(2024, 10, 14), QDate(2024, 10, 19), 6162);
    ASSERT_EQ(intervals(f).size(), 2);
    f->SelectInterval(1);
    // The lower bound is the day after the neighbour's last day, the 19th. No interval follows, so
    // the upper bound is the end of the term.
    EXPECT_EQ(f->LowerBound, QDate(2024, 10, 20));
    EXPECT_EQ(f->UpperBound, QDate(2025, 1, 31));
    // The pickers offer only the days the interval may take.
    f->edtFrom->ShowCalendarPopup();
    ASSERT_TRUE(f->edtFrom->Calendar());
    // The picker for the start goes from the lower bound to the interval's own end, the one for
    // the end from its own start to the upper bound. So the two dates cannot cross.
    EXPECT_EQ(f->edtFrom->Calendar()->minimumDate(), QDate(2024, 10, 20));
    EXPECT_EQ(f->edtFrom->Calendar()->maximumDate(), QDate(2024, 11, 2));
    f->edtFrom->ClosePopup();
    f->edtTo->ShowCalendarPopup();
    ASSERT_TRUE(f->edtTo->Calendar());
    EXPECT_EQ(f->edtTo->Calendar()->minimumDate(), QDate(2024, 11, 1));
    EXPECT_EQ(f->edtTo->Calendar()->maximumDate(), QDate(2025, 1, 31));
    f->edtTo->ClosePopup();
    // The rows run in this order on one interval, each from the result of the one before. A start
    // of 30 November is pulled back to the end, 2 November; an end of 1 October then goes to that
    // same day, and an end in 2026 to the term's last day. The last start is within its bounds and
    // is taken as typed.
    const struct
    {
        TcxRxDateEdit *edit;
        QDate typed;
        QString expected;
    } cases[] = {
        {f->edtFrom, QDate(2024, 10, 1), "2024-10-20..2024-11-02"},  // before the neighbour's end
        {f->edtFrom, QDate(2024, 11, 30), "2024-11-02..2024-11-02"}, // after its own end
        {f->edtTo, QDate(2024, 10, 1), "2024-11-02..2024-11-02"},    // before its own start
        {f->edtTo, QDate(2026, 6, 30), "2024-11-02..2025-01-31"},    // past the term
        {f->edtFrom, QDate(2024, 10, 25), "2024-10-25..2025-01-31"},
    };
    for (const auto &c : cases) {
        // Setting the date works like typing it: the interval is changed within its bounds at
        // once.
        c.edit->setDate(c.typed);
        const TDateInterval &d = f->Intervals[1];
        EXPECT_EQ(d.DateFrom.toString(Qt::ISODate) + QStringLiteral("..") + d.DateTo.toString(Qt::ISODate), c.expected)
            << c.typed.toString(Qt::ISODate).toStdString();
        // The corrected date is written back, so the boxes show what the interval really has and
        // not what was typed.
        EXPECT_EQ(f->edtFrom->Date(), d.DateFrom);
        EXPECT_EQ(f->edtTo->Date(), d.DateTo);
        EXPECT_EQ(f->roDays->text(), QString::number(d.DateFrom.daysTo(d.DateTo) + 1));
    }
    // Row 2 is October. The interval now begins on the 25th, and the 24th, covered by the earlier
    // start of the 20th, is free again.
    EXPECT_EQ(f->YearGridInterval(25, 2), 1);
    EXPECT_EQ(f->YearGridInterval(24, 2), -1);
    // The term is recounted with the moved dates.
    EXPECT_EQ(f->Terms[0].PracticeDays, xp::studyplan::CountWorkingDays(QDate(2024, 10, 25), QDate(2025, 1, 31)));
}

// The painting: a day in its interval's colour, "-" grey, a Sunday's red
// mark, the chosen range hatched; the terms grid's reserve in green or red;
// the summary's swatch in the process colour.
TEST_F(StudyPlanEditFormTest, TheGridsPaintProcessesMarksAndTheSelection)
{
    TStudyPlanEditForm *f = open(6182);
    ASSERT_TRUE(f);
    // The pictures are taken from the laid-out grid, so the size is fixed and pending events are
    // handled first.
    f->resize(1600, 1000);
    QCoreApplication::processEvents();
    f->ApplyProcess(QDate(2024, 10, 14), QDate(2024, 10, 19), 6162);
    // Rows from September 2024; session green ($00FF00), practice red ($0000FF).
    EXPECT_EQ(painted(f->YearGrid, 15, 2, 2, 2), QColor(0, 255, 0));
    // A process colour keeps red in its lowest byte, so 255 is red and 65280 green.
    EXPECT_EQ(painted(f->YearGrid, 1, 3, 2, 2), QColor(255, 0, 0)) << "1 November, practice";
    EXPECT_EQ(painted(f->YearGrid, 31, 1, 9, 9), QColor(128, 128, 128)) << "no 31 September";
    // The term starts on 2 September, so the 1st is outside the range though September does have
    // it.
    EXPECT_EQ(painted(f->YearGrid, 1, 1, 9, 9), QColor(128, 128, 128)) << "before the range";
    EXPECT_EQ(painted(f->YearGrid, 8, 1, 2, 2), QColor(255, 255, 255)) << "a day without an interval";
    // The same cell is sampled twice. Near its corner it shows the white ground, and further in
    // the red of the Sunday mark; the Monday beside it is white at that second point.
    EXPECT_EQ(painted(f->YearGrid, 8, 1, 9, 9), QColor(255, 0, 0)) << "Sunday 8 September";
    EXPECT_EQ(painted(f->YearGrid, 9, 1, 9, 9), QColor(255, 255, 255)) << "Monday";
    // A chosen free range is hatched in the contrasting colour.
    const auto hatched = [f](int Col, int Row) {
        f->YearGrid->ScrollToCell(Col, Row);
        const QImage image = f->YearGrid->viewport()->grab().toImage();
        const QRect r = f->YearGrid->InnerCellRect(Col, Row);
        // Counts the dark pixels within the cell. A free day has none, as the first check shows,
        // so any that appear come from the hatching.
        int dark = 0;
        for (int x = r.left(); x <= r.right(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y)
                dark += image.pixelColor(x, y).lightness() < 64 ? 1 : 0;
        return dark;
    };
    EXPECT_EQ(hatched(10, 1), 0);
    clickDay(f, QDate(2024, 9, 10));
    clickDay(f, QDate(2024, 9, 12), Qt::ShiftModifier);
    EXPECT_GT(hatched(10, 1), 0);
    EXPECT_GT(hatched(12, 1), 0);
    // The day after the range stays clear, so the hatching stops at its end.
    EXPECT_EQ(hatched(13, 1), 0);

    // Term 1's row: its reserve's colour follows its sign; the swatches.
    const int row = f->TermsGridRowOfTerm(0);
    ASSERT_GT(row, 0);
    EXPECT_GE(f->Terms[0].Reserve, 0);
    EXPECT_EQ(painted(f->TermsGrid, 12, row, 2, 2), QColor(0, 128, 0));
    // 6000 hours are 1000 days by the division by six, far more than the 152 days of the term, so
    // the reserve must turn negative.
    f->Terms[0].TeacherHours = 6000;
    // The field was changed directly, so the row has to be recounted by hand before its text and
    // colour follow.
    f->RecalcTermRow(row);
    EXPECT_LT(f->Terms[0].Reserve, 0);
    EXPECT_EQ(f->TermsGrid->Cells(12, row), QString::number(f->Terms[0].Reserve));
    EXPECT_EQ(painted(f->TermsGrid, 12, row, 2, 2), QColor(255, 0, 0));
    EXPECT_EQ(painted(f->TermsGrid, 5, row, 2, 2), QColor(255, 255, 255));
    ASSERT_EQ(f->trmInfo->RowCount(), 4);
    // Scheduled classes have no colour of their own. The session comes before the practice here
    // because its interval is the earlier one.
    EXPECT_EQ(painted(f->trmInfo, 0, 1, 2, 2), QColor(255, 255, 255));
    EXPECT_EQ(painted(f->trmInfo, 0, 2, 2, 2), QColor(0, 255, 0));
    EXPECT_EQ(painted(f->trmInfo, 0, 3, 2, 2), QColor(255, 0, 0));
}

// A term's start or end typed into its cell: the term, its row and its
// course year's row are recounted and the year grid follows the new dates;
// course-year rows and the other columns get no editor.
TEST_F(StudyPlanEditFormTest, ATermsDatesAreEditedInTheTermsGrid)
{
    TStudyPlanEditForm *f = open(6182);
    ASSERT_TRUE(f);
    f->resize(1600, 1000);
    QCoreApplication::processEvents();
    const int row = f->TermsGridRowOfTerm(0);
    // Row 0 is the heading and row 1 the course year, so the first term is in row 2.
    ASSERT_EQ(row, 2);
    // Tries to open the editor of a cell and tells which widget came up, or null if none did. The
    // editor is cancelled before returning, so no date is changed by asking.
    const auto editorAt = [f](int Col, int Row) {
        f->TermsGrid->MoveTo(Col, Row);
        f->TermsGrid->setEditorMode(true);
        QWidget *e = f->TermsGrid->EditorVisible() ? f->TermsGrid->Editor() : nullptr;
        f->TermsGrid->EditorCancel();
        return e;
    };
    EXPECT_EQ(editorAt(2, 1), nullptr) << "a course-year row";
    EXPECT_EQ(editorAt(5, row), nullptr) << "a counted column";
    // The columns of the start and of the end share one date box, which is set up anew for the
    // cell being edited.
    EXPECT_EQ(editorAt(3, row), f->cxRxDateEdit1);

    EXPECT_EQ(f->YearGridDate(9, 1), QDate(2024, 9, 9));
    // 5 September 2024 is a Thursday, shown as 4, and belongs to the term as long as it starts on
    // the 2nd.
    EXPECT_EQ(f->YearGrid->Cells(5, 1), QStringLiteral("4")) << "2 September is the first day shown";
    f->TermsGrid->MoveTo(2, row);
    f->TermsGrid->setEditorMode(true);
    ASSERT_TRUE(f->cxRxDateEdit1->isVisible());
    EXPECT_EQ(f->cxRxDateEdit1->text(), QStringLiteral("02.09.2024"));
    f->cxRxDateEdit1->setText(QStringLiteral("09.09.2024"));
    // The text alone changes nothing in the term; Return closes the editor and passes the date on.
    QTest::keyClick(f->cxRxDateEdit1, Qt::Key_Return);
    EXPECT_FALSE(f->cxRxDateEdit1->isVisible());
    EXPECT_EQ(f->Terms[0].Start, QDate(2024, 9, 9));
    EXPECT_EQ(f->CurrentTerm, 0);
    EXPECT_EQ(f->TermsGrid->Cells(2, row), QStringLiteral("09.09.2024"));
    // Both end days count, hence the added one: 9 September to 31 January is 145 days, seven fewer
    // than before.
    EXPECT_EQ(f->TermsGrid->Cells(4, row), QString::number(QDate(2024, 9, 9).daysTo(QDate(2025, 1, 31)) + 1));
    EXPECT_EQ(f->TermsGrid->Cells(5, row), QString::number(f->Terms[0].StudyDays));
    // The course year begins with its earliest term, so its own row follows the new start.
    EXPECT_EQ(f->TermsGrid->Cells(2, 1), QStringLiteral("09.09.2024")) << "the course year's start";
    // The 8th is now before the range and becomes a dash, while the 9th, a Monday, is the first
    // day shown.
    EXPECT_EQ(f->YearGrid->Cells(8, 1), QStringLiteral("-"));
    EXPECT_EQ(f->YearGrid->Cells(9, 1), QStringLiteral("1"));
    EXPECT_EQ(f->pnlYear->currentIndex(), 1);
    // The intervals keep their dates.
    EXPECT_EQ(intervals(f), QStringList({"6141:61961:6161:2024-11-01..2024-11-02"}));

    // Until this save the new start is held by the form alone; the stored row keeps its key and
    // takes the date.
    f->SaveData();
    EXPECT_EQ(scalar(QStringLiteral("select period_start from studyplan_terms where id = 61911")), QStringLiteral("2024-09-09"));
}

} // namespace
