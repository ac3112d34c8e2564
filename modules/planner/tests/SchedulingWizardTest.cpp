// The planner wizard: the current school year and term, the steps' checks
// with their exact texts, the button states after each step and the check
// of the saved timetable.

#include "ModalDriver.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "WindowDriver.h"

#include "AdvGlowButton.h"
#include "Exceptions.h"
#include "qdm_data_components.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpSchedulePlannerGeneticAlgUnit.h"
#include "xpSchedulePlannerInitialItemsUnit.h"
#include "xpqdmSchedulingFormUnit_v_2_0.h"
#include "ModuleContract.h"
#include "Clock.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

// Drives the wizard form by clicking its step buttons against a seeded PostgreSQL database and
// compares the dialogs, the enabled buttons and the focus with exact expectations. A test seeds or
// changes rows first, opens a form, walks the steps in order, since each one enables the next, and
// reads the dialogs raised since its last look. Table-driven tests put the rows back and open a
// new form for each case, so no case depends on the one before. The planning run of step III and
// the server functions behind step V are replaced by hooks and stubs that record their calls.
void registerPlannerModule(xp::TModuleRegistry &Registry);

namespace {

// School years before and after today (two main years begin on the same day:
// the larger key is the current one; a sub-year of it without terms begins then
// too and is not); the current year has two terms, the
// later one stored first, and three pairs a day. Group ВТ-11 has its
// qualification demand, curriculum and a thematic plan for its one
// discipline of the first semester.
const char *const WizardFixture = R"SQL(
DELETE FROM school_year; DELETE FROM terms; DELETE FROM periods; DELETE FROM schedule_calendar;
DELETE FROM groupname; DELETE FROM group_history; DELETE FROM qualif_demands; DELETE FROM curriculum;
DELETE FROM studyyears2curriculum; DELETE FROM courses; DELETE FROM curriculum_detail; DELETE FROM curriculum_course;
DELETE FROM complex_thematic_planning; DELETE FROM complex_thematic_planning_items; DELETE FROM study_by_terms;
DELETE FROM educationyears; DELETE FROM termslist; DELETE FROM complex_thematic_planning_stream;
DELETE FROM complex_thematic_planning_stream_items; DELETE FROM complex_thematic_planning_stream_items_groups;
INSERT INTO school_year (xp_key, name, begdate) VALUES
  (7101, 'Прошлый год', date_trunc('year', now())::date - 700),
  (7099, 'Текущий год (старая запись)', date_trunc('year', now())::date - 120),
  (7102, 'Текущий год', date_trunc('year', now())::date - 120),
  (7104, 'Текущий год (выпускной курс)', date_trunc('year', now())::date - 120),
  (7103, 'Будущий год', date_trunc('year', now())::date + 800);
UPDATE school_year SET main = 7102 WHERE xp_key = 7104;
INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES
  (7201, 'Весенний семестр', 7102, to_char(date_trunc('year', now())::date + 30, 'DD.MM.YYYY'),
   to_char(date_trunc('year', now())::date + 150, 'DD.MM.YYYY')),
  (7202, 'Осенний семестр', 7102, to_char(date_trunc('year', now())::date - 120, 'DD.MM.YYYY'),
   to_char(date_trunc('year', now())::date - 10, 'DD.MM.YYYY')),
  (7203, 'Семестр прошлого года', 7101, '01.09.2000', '31.12.2000');
INSERT INTO periods (lid, name, s_year_id, starttime, stoptime, status, dopstatus) VALUES
  (7211, '1 пара', 7102, 540, 630, 1, 0), (7212, '2 пара', 7102, 640, 730, 1, 0),
  (7213, '3 пара', 7102, 740, 830, 1, 0), (7214, 'Самоподготовка', 7102, 900, 990, 0, 1);
INSERT INTO groupname (gid, cid, name, owner_gid, f_militaryprofession, syid) VALUES (7301, -1, 'ВТ-11', 0, 7401, 7501);
INSERT INTO group_history (gid, school_year, year) VALUES (7301, 7102, 1);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (7601, 7401, 'Инженер связи');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (7701, 'План связи', 7601);
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (7701, 7501);
INSERT INTO courses (cid, title) VALUES (7801, 'Тактика'), (7802, 'История');
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (7901, 7701, 7801);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail) VALUES (8001, 'Программа по тактике', 7901);
INSERT INTO complex_thematic_planning (id_ctp, title, gid, id_curriculum_course, id_term, id_school_year)
  VALUES (8101, 'КТП Тактика', 7301, 8001, 7202, 7102);
INSERT INTO complex_thematic_planning_items (id_ctp, event_tools_id, hours, "order") VALUES (8101, 1, 4, 1);
INSERT INTO educationyears (eyid, name, number) VALUES (8301, '1 курс', 1);
INSERT INTO termslist (tlid, eyid, name, "number") VALUES (8302, 8301, '1 семестр', '1'), (8303, 8301, '2 семестр', '2');
INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type) VALUES (7901, 8302, 8301, 10, 'i');
)SQL";

// Follows a warning that does not block the step. In the expectations below, a warning without
// this text after it means that the wizard stays on the same step; in step III the text can also
// come alone, when the term has no streams.
const QString Continue = QStringLiteral("В целях отладки работа будет продолжена.");

struct Seen
{
    QString Kind;
    QString Text;
};

// Each test gets its own fixture object and freshly seeded rows. The helpers split the work: exec
// changes the database, open builds the form on it, and dialogs, enabled, warning and information
// turn the outcome into strings that can be compared whole.
class SchedulingWizard : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        // The base set-up must run before the first statement goes through db().
        ModuleTest::SetUp();
        exec(QString::fromUtf8(WizardFixture));
    }
    // Runs Sql, which may hold several statements separated by semicolons. ASSERT_TRUE needs a
    // function that returns void, and on a failure it leaves only this helper: the test is marked
    // failed, but the caller goes on with its next line.
    void exec(const QString &Sql)
    {
        const QString error = db().errorOf(Sql);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The form reads its data when it opens, so rows must be changed before this call. The caller
    // owns the form, and it is destroyed at the end of the caller's scope, also when an ASSERT
    // leaves the test early.
    std::unique_ptr<TxpqdmSchedulingForm_v_2_0> open()
    {
        auto f = std::make_unique<TxpqdmSchedulingForm_v_2_0>();
        f->show();
        // Handles the events that showing has queued, so that a test looks at a settled form.
        QApplication::processEvents();
        return f;
    }
    // The dialogs since the last call, "kind: text".
    QStringList dialogs()
    {
        // Walks only the calls from m_seen on. A dialog with several texts becomes one entry with
        // the texts joined by a bar. Tests also call this without using the result, to drop the
        // dialogs of earlier steps before the click they examine.
        QStringList out;
        const auto &calls = m_dialogs.calls();
        for (qsizetype i = m_seen; i < calls.size(); ++i)
            out << calls.at(i).operation + QStringLiteral(": ") + calls.at(i).texts.join(u'|');
        // Moving the mark to the end keeps a dialog from being reported twice.
        m_seen = calls.size();
        return out;
    }
    // Enabled step controls, in the form's order.
    static QString enabled(const TxpqdmSchedulingForm_v_2_0 &F)
    {
        QStringList out;
        // The order here fixes the order in the result: with e03, its result button and e04
        // enabled the string is "III show IV". An empty string means that no step can be taken.
        const std::pair<const char *, QPushButton *> buttons[] = {
            {"I", F.e01_CheckGraph_Button},  {"II", F.e02_CheckKTP_Button},   {"III", F.e03_SetLessons_Button},
            {"show", F.e03_ShowResult_Button}, {"IV", F.e04_GetSchedule_Button}, {"V", F.e05_CheckSchedule_Button}};
        for (const auto &b : buttons)
            if (b.second->isEnabled())
                out << QString::fromLatin1(b.first);
        return out.join(u' ');
    }
    // Builds the same "kind: text" form that dialogs() returns, so the two lists compare directly;
    // the prefix must match the recorded operation name exactly.
    static QString warning(const QString &Text) { return QStringLiteral("ShowWarning: ") + Text; }
    static QString information(const QString &Text) { return QStringLiteral("ShowInformation: ") + Text; }
    // Number of recorded dialogs already handed out by dialogs().
    qsizetype m_seen = 0;
};

// Checks what the form picks by itself, before any click. The fixture counts its dates from 1
// January of the current year, so the expected selection is the same on whatever day the test
// runs.
TEST_F(SchedulingWizard, OpeningSelectsTheCurrentYearAndItsFirstTermByDate)
{
    auto f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Составление расписания"));
    EXPECT_EQ(f->school_year_cxComboBox->currentText(), QStringLiteral("Текущий год"));
    // Three years begin on the same day. 7102 wins over 7099 by the larger key, and 7104, though
    // larger still, is left out because its main column points to 7102.
    EXPECT_EQ(GetSelectedKey(f->school_year_cxComboBox, -1), 7102);
    // All school years, by their begin.
    EXPECT_EQ(f->school_year_cxComboBox->count(), 5);
    // Begins 700 days before 1 January, earlier than the other four, so it comes first.
    EXPECT_EQ(f->school_year_cxComboBox->itemText(0), QStringLiteral("Прошлый год"));
    // The third term in the table belongs to year 7101 and must not be offered.
    EXPECT_EQ(f->terms_cxComboBox->count(), 2);
    // The autumn term has the larger key and is stored second, yet it is selected: the start date
    // decides, not the key or the storage order.
    EXPECT_EQ(f->terms_cxComboBox->currentText(), QStringLiteral("Осенний семестр"));
    EXPECT_EQ(f->TermId, 7202);
    // The year has four periods, but the fourth has status 0 and is not counted as a pair.
    EXPECT_EQ(f->PairsPerDay, 3);
    // Same arithmetic as in the fixture's SQL: 1 January minus 120 days for the begin, minus 10
    // for the end.
    EXPECT_EQ(f->TermStart, QDate(xp::today().year(), 1, 1).addDays(-120));
    EXPECT_EQ(f->TermEnd, QDate(xp::today().year(), 1, 1).addDays(-10));
    EXPECT_EQ(enabled(*f), QStringLiteral("I"));
    EXPECT_GT(f->ThreadsCount, 0);
    EXPECT_TRUE(dialogs().isEmpty());
    EXPECT_TRUE(f->CancelButton->isEnabled());
    EXPECT_EQ(f->CancelButton->text(), QStringLiteral("Закрыть"));
}

TEST_F(SchedulingWizard, AChangeOfYearOrTermResetsToTheFirstStep)
{
    auto f = open();
    f->e01_CheckGraph_Button->click();
    EXPECT_EQ(enabled(*f), QStringLiteral("II"));
    // Index 1 is the spring term, as the list is ordered by start date.
    f->terms_cxComboBox->SetItemIndex(1);
    EXPECT_EQ(f->TermId, 7201);
    EXPECT_EQ(enabled(*f), QStringLiteral("I"));

    f->e01_CheckGraph_Button->click();
    // Changing the year also replaces the term: 7203 is the only one of 7101. That year has no
    // rows in periods, hence 0 pairs a day.
    SelectComboByKey(f->school_year_cxComboBox, 7101);
    EXPECT_EQ(enabled(*f), QStringLiteral("I"));
    EXPECT_EQ(f->TermId, 7203);
    EXPECT_EQ(f->PairsPerDay, 0);

    // A year without terms: no term, and step I asks for one.
    SelectComboByKey(f->school_year_cxComboBox, 7103);
    EXPECT_EQ(f->terms_cxComboBox->count(), 0);
    // -1 marks the absence of a term; the start date must become invalid too, not keep the value
    // of the year chosen before.
    EXPECT_EQ(f->TermId, -1);
    EXPECT_FALSE(f->TermStart.isValid());
    EXPECT_EQ(enabled(*f), QStringLiteral("I"));
    // Drops the dialogs of the two earlier clicks on step I, so that only the next click is
    // compared.
    dialogs();
    f->e01_CheckGraph_Button->click();
    // No continue text follows: without a term the step is refused and II stays disabled.
    EXPECT_EQ(dialogs(), QStringList{warning(QStringLiteral("Выберите учебный период."))});
    EXPECT_EQ(enabled(*f), QStringLiteral("I"));
}

// Minimised and restored, the wizard is where the user left it: the term
// chosen and the step reached stay.
TEST_F(SchedulingWizard, ARestoredWizardKeepsItsTermAndStep)
{
    auto f = open();
    // The window must really be on screen before it can be minimised and restored.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    // Takes the term that is not the default. Had the form loaded its defaults again on restoring,
    // it would show the autumn term 7202 and the check would notice.
    f->terms_cxComboBox->SetItemIndex(1);
    ASSERT_EQ(f->TermId, 7201);
    f->e01_CheckGraph_Button->click();
    ASSERT_EQ(enabled(*f), QStringLiteral("II"));
    dialogs();
    ASSERT_TRUE(xp::testing::minimiseAndRestore(f.get()));
    EXPECT_EQ(f->school_year_cxComboBox->currentText(), QStringLiteral("Текущий год"));
    EXPECT_EQ(f->terms_cxComboBox->currentText(), QStringLiteral("Весенний семестр"));
    EXPECT_EQ(f->TermId, 7201);
    EXPECT_EQ(enabled(*f), QStringLiteral("II"));
    EXPECT_TRUE(dialogs().isEmpty());
}

TEST_F(SchedulingWizard, StepOneWarnsOfAMissingOrUnapprovedCalendarAndGoesOn)
{
    struct Case
    {
        const char *Name;
        // Rows of (term_id, status) for the INSERT below; an empty string means no rows at all.
        const char *Calendars;
        QStringList Expected;
    };
    // Only status 1 on the selected term 7202 counts as approved. The second case has statuses 0
    // and 2 there and a 1 on the other term 7201, so it still warns. In the third, one approved
    // row is enough beside one with status 0.
    const Case cases[] = {
        {"no calendar", "", {warning(QStringLiteral("График-календарь на Осенний семестр отсутствует.")), information(Continue)}},
        {"none approved", "(7202, 0), (7202, 2), (7201, 1)",
         {warning(QStringLiteral("График-календарь на Осенний семестр не утвержден.")), information(Continue)}},
        {"approved", "(7202, 0), (7202, 1)", {}},
    };
    for (const Case &c : cases) {
        // The set-up runs once for the whole test, so the rows of the previous case are removed
        // here.
        exec(QStringLiteral("DELETE FROM schedule_calendar"));
        // Without rows the INSERT would end after VALUES and be a syntax error.
        if (*c.Calendars)
            exec(QStringLiteral("INSERT INTO schedule_calendar (term_id, status) VALUES ") + QString::fromLatin1(c.Calendars));
        auto f = open();
        dialogs();
        f->e01_CheckGraph_Button->click();
        EXPECT_EQ(dialogs(), c.Expected) << c.Name;
        EXPECT_EQ(enabled(*f), QStringLiteral("II")) << c.Name;
        // focusWidget() of a window gives the child that holds its focus even when the window is
        // not the active one, so the check does not depend on the desktop.
        EXPECT_EQ(f->focusWidget(), f->e02_CheckKTP_Button) << c.Name;
    }
}

// Each case breaks one thing in a complete data set and expects the full list of dialogs, so a
// check that fires too often, too late or in another order fails as well.
TEST_F(SchedulingWizard, StepTwoRunsItsChecksInOrder)
{
    const QString groupsWithout =
        QStringLiteral("В выбранном учебном периоде количество групп\r\nбез квалификационных требований - ");
    const QString noCurriculum = QStringLiteral("В выбранном учебном периоде количество\r\nгрупп без учебного плана - ");
    struct Case
    {
        const char *Name;
        // SQL run on top of the fresh fixture; empty leaves the data complete.
        QString Change;
        QStringList Expected;
        // Result of enabled() after the click: III when the step let the user pass, II when a
        // check stopped it.
        QString After;
    };
    // Missing groups, qualification demands, curricula or plans for a discipline only warn and go
    // on. Missing pairs, plan items, work programmes or their disciplines stop the step at once,
    // with one dialog. ВТ-12 shows a chain: no demand, so no curriculum either, two warnings in
    // that order. Plan 8103 is counted twice because it has two items: rows are counted, not
    // plans. In the last case the items are still found through the term, but the plan's school
    // year 7101 does not match, so Тактика is reported as unplanned.
    const Case cases[] = {
        {"all complete", QString(), {}, QStringLiteral("III")},
        {"no group in the term", QStringLiteral("UPDATE groupname SET owner_gid = 7301"),
         {warning(QStringLiteral("В указанном семестре нет групп, проходящих обучение.")), information(Continue)},
         QStringLiteral("III")},
        {"a subgroup does not count",
         QStringLiteral("INSERT INTO groupname (gid, cid, name, owner_gid, f_militaryprofession) VALUES (7305, -1, 'ВТ-11/1', 7301, 9999);"
                        "INSERT INTO group_history (gid, school_year, year) VALUES (7305, 7102, 1)"),
         {}, QStringLiteral("III")},
        {"a group without a qualification demand has no curriculum either",
         QStringLiteral("INSERT INTO groupname (gid, cid, name, owner_gid, f_militaryprofession, syid) VALUES (7302, -1, 'ВТ-12', 0, 9999, 7501);"
                        "INSERT INTO group_history (gid, school_year, year) VALUES (7302, 7102, 1)"),
         {warning(groupsWithout + QStringLiteral("1 шт..\r\n\r\nА именно:\r\n\r\nВТ-12\r\n")), information(Continue),
          warning(noCurriculum + QStringLiteral("1 шт..\r\n\r\nА именно:\r\n\r\nВТ-12\r\n")), information(Continue)},
         QStringLiteral("III")},
        {"a group whose study years have no curriculum",
         QStringLiteral("INSERT INTO groupname (gid, cid, name, owner_gid, f_militaryprofession, syid) VALUES (7303, -1, 'ВТ-13', 0, 7401, 7599);"
                        "INSERT INTO group_history (gid, school_year, year) VALUES (7303, 7102, 1)"),
         {warning(noCurriculum + QStringLiteral("1 шт..\r\n\r\nА именно:\r\n\r\nВТ-13\r\n")), information(Continue)},
         QStringLiteral("III")},
        {"no pairs in the school year", QStringLiteral("UPDATE periods SET status = 0"),
         {warning(QStringLiteral("В указанном учебном годе не задано\r\nколичество пар, изучаемых в течение дня."))},
         QStringLiteral("II")},
        {"no plan items in the term", QStringLiteral("DELETE FROM complex_thematic_planning_items"),
         {warning(QStringLiteral("Для указанного учебного периода не заданы данные\r\nпо комплексному тематическому планированию."))},
         QStringLiteral("II")},
        {"a plan without a work programme",
         QStringLiteral("INSERT INTO complex_thematic_planning (id_ctp, title, gid, id_curriculum_course, id_term, id_school_year)"
                        " VALUES (8102, 'КТП без программы', 7301, 9999, 7202, 7102);"
                        "INSERT INTO complex_thematic_planning_items (id_ctp, \"order\") VALUES (8102, 1)"),
         {warning(QStringLiteral("В выбранном учебном периоде количество\r\nКТП без учебных программ - 1 шт..\r\n\r\nА именно:"
                                 "\r\n\r\nКТП без программы\r\n"))},
         QStringLiteral("II")},
        {"a work programme without a curriculum discipline",
         QStringLiteral("INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail) VALUES (8002, 'Программа связи', 9999);"
                        "INSERT INTO complex_thematic_planning (id_ctp, title, gid, id_curriculum_course, id_term, id_school_year)"
                        " VALUES (8103, 'КТП Связь', 7301, 8002, 7202, 7102);"
                        "INSERT INTO complex_thematic_planning_items (id_ctp, \"order\") VALUES (8103, 1), (8103, 2)"),
         {warning(QStringLiteral("В выбранном учебном периоде количество КТП\r\nc учебными программами, но без привязанных\r\n"
                                 "дисциплин из учебного плана - 2 шт..\r\n\r\nА именно:\r\n\r\n"
                                 "КТП: КТП Связь. Уч.прогр.: Программа связи.\r\nКТП: КТП Связь. Уч.прогр.: Программа связи.\r\n"))},
         QStringLiteral("II")},
        {"a discipline of the semester without a plan",
         QStringLiteral("INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (7902, 7701, 7802), (7903, 7701, 7802);"
                        // of the first semester, then of the second, then without hours: only the first counts
                        "INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type) VALUES "
                        "(7902, 8302, 8301, 8, 't'), (7903, 8303, 8301, 8, 'i'), (7903, 8302, 8301, NULL, 'i')"),
         {warning(QStringLiteral("В выбранном учебном периоде количество\r\nдисциплин с отсутствующим КТП - 1 шт..\r\n\r\n"
                                 "А именно:\r\n\r\nГруппа: ВТ-11. Дисциплина: История.\r\n")),
          information(Continue)},
         QStringLiteral("III")},
        {"a plan of another school year does not count",
         QStringLiteral("UPDATE complex_thematic_planning SET id_school_year = 7101"),
         {warning(QStringLiteral("В выбранном учебном периоде количество\r\nдисциплин с отсутствующим КТП - 1 шт..\r\n\r\n"
                                 "А именно:\r\n\r\nГруппа: ВТ-11. Дисциплина: Тактика.\r\n")),
          information(Continue)},
         QStringLiteral("III")},
    };
    for (const Case &c : cases) {
        // Seeds again, because the changes of the previous case are still in the database.
        exec(QString::fromUtf8(WizardFixture));
        if (!c.Change.isEmpty())
            exec(c.Change);
        auto f = open();
        f->e01_CheckGraph_Button->click();
        dialogs();
        f->e02_CheckKTP_Button->click();
        EXPECT_EQ(dialogs(), c.Expected) << c.Name;
        EXPECT_EQ(enabled(*f), c.After) << c.Name;
        // The focus is checked only where the step succeeded.
        if (c.After == QStringLiteral("III")) {
            EXPECT_EQ(f->focusWidget(), f->e03_SetLessons_Button) << c.Name;
        }
    }
}

// Trace: the group is in year 1 and term 7201 begins on 31 January, the calendar year after the
// school year's start, so the second semester applies. Of the two added disciplines, Тактика
// (7902) has hours in the first semester and is not asked for, while История (7903) has hours in
// the second and no plan, so it alone is reported. Taking the first semester here would not report
// История at all.
TEST_F(SchedulingWizard, StepTwoTakesTheSemesterOfTheTermsCalendarYear)
{
    // The spring term begins in the calendar year after the school year's
    // start: the first course's second semester.
    exec(QStringLiteral(
        "INSERT INTO complex_thematic_planning (id_ctp, title, gid, id_curriculum_course, id_term, id_school_year)"
        " VALUES (8104, 'КТП Тактика весна', 7301, 8001, 7201, 7102);"
        "INSERT INTO complex_thematic_planning_items (id_ctp, event_tools_id, hours, \"order\") VALUES (8104, 1, 4, 1);"
        // a second tactics discipline of the first semester, history of the second
        "INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (7902, 7701, 7801), (7903, 7701, 7802);"
        "INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type) VALUES "
        "(7902, 8302, 8301, 8, 't'), (7903, 8303, 8301, 8, 'i')"));
    auto f = open();
    // Chosen by key, so the test does not rely on the position in the list.
    SelectComboByKey(f->terms_cxComboBox, 7201);
    ASSERT_EQ(f->TermId, 7201);
    f->e01_CheckGraph_Button->click();
    dialogs();
    f->e02_CheckKTP_Button->click();
    EXPECT_EQ(dialogs(), (QStringList{warning(QStringLiteral("В выбранном учебном периоде количество\r\nдисциплин с отсутствующим КТП - 1 шт..\r\n\r\n"
                                                             "А именно:\r\n\r\nГруппа: ВТ-11. Дисциплина: История.\r\n")),
                                      information(Continue)}));
    EXPECT_EQ(enabled(*f), QStringLiteral("III"));
}

// Tests both sides of the limit: ten rows are listed in full, while with eleven the count still
// says 11, the lead-in changes and the last row is left out.
TEST_F(SchedulingWizard, AListingShowsAtMostTenRows)
{
    struct Case
    {
        int Groups;
        // The line that introduces the list; it tells the reader whether the list is complete.
        const char *Intro;
    };
    for (const Case c : {Case{11, "Вот, некоторые из них:"}, Case{10, "А именно:"}}) {
        exec(QString::fromUtf8(WizardFixture));
        // The new groups have a known profession but no study years (NULL), so they pass the check
        // of demands and fail only that of curricula. The numbers are padded to two digits so that
        // sorting by name gives Г-02 before Г-10. arg() replaces both occurrences of %1 with the
        // same count.
        exec(QStringLiteral("INSERT INTO groupname (gid, cid, name, owner_gid, f_militaryprofession, syid) "
                            "SELECT 7400 + k, -1, 'Г-' || lpad(k::text, 2, '0'), 0, 7401, NULL FROM generate_series(1, %1) k;"
                            "INSERT INTO group_history (gid, school_year, year) SELECT 7400 + k, 7102, 1 FROM generate_series(1, %1) k")
                 .arg(c.Groups));
        auto f = open();
        f->e01_CheckGraph_Button->click();
        dialogs();
        f->e02_CheckKTP_Button->click();
        QString lines;
        // Ten lines in both cases; with eleven groups Г-11 must not appear. The arguments after k
        // are the width, the base and the fill character, matching lpad in the SQL.
        for (int k = 1; k <= 10; ++k)
            lines += QStringLiteral("Г-%1\r\n").arg(k, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(dialogs(),
                  (QStringList{warning(QStringLiteral("В выбранном учебном периоде количество\r\nгрупп без учебного плана - ")
                                       + QString::number(c.Groups) + QStringLiteral(" шт..\r\n\r\n")
                                       + QString::fromUtf8(c.Intro) + QStringLiteral("\r\n\r\n") + lines),
                               information(Continue)}))
            << c.Groups;
    }
}

// A stream can be placed when it has items and each item has at least one group. Step III names
// the streams that fail this, then starts the run only if at least one stream passes.
TEST_F(SchedulingWizard, StepThreeListsTheStreamsWithoutSchemesAndRunsThePlaceableOnes)
{
    struct Case
    {
        const char *Name;
        // SQL that adds streams to the fresh fixture, which has none.
        QString Streams;
        QStringList Expected;
        // Expected number of streams that can be placed; it also decides whether the run is
        // expected to start.
        int Placeable;
        QString After;
    };
    const QString heading = QStringLiteral("В выбранном учебном периоде количество\r\nпотоков без схем изучения - ");
    // In the second case 8501 passes: item 8602 has one empty group row but also one with a group.
    // 8502 has no items, 8503 fails through its item 8604, whose only group list is empty, and
    // 8504 belongs to the other term and is ignored. That makes 1 placeable and 2 listed, by title
    // and not by key. Step IV is enabled in every case, but the result button only when something
    // was run.
    const Case cases[] = {
        {"no streams", QString(), {information(Continue)}, 0, QStringLiteral("III IV")},
        {"one placeable, one without items, one with an item without groups",
         QStringLiteral("INSERT INTO complex_thematic_planning_stream (id_ctps, title, id_term) VALUES "
                        "(8501, 'Поток лекций по тактике', 7202), (8502, 'Поток без занятий', 7202), "
                        "(8503, 'Поток без групп', 7202), (8504, 'Поток другого семестра', 7201);"
                        "INSERT INTO complex_thematic_planning_stream_items (id_ctpsi, id_ctps, \"order\") VALUES "
                        "(8601, 8501, 1), (8602, 8501, 2), (8603, 8503, 1), (8604, 8503, 2);"
                        "INSERT INTO complex_thematic_planning_stream_items_groups (id_ctpsi, gid) VALUES "
                        "(8601, '{7301}'), (8602, '{7301}'), (8602, '{}'), (8603, '{7301}'), (8604, '{}')"),
         {warning(heading + QStringLiteral("2 шт..\r\n\r\nА именно:\r\n\r\nПоток без групп\r\nПоток без занятий\r\n")),
          information(Continue)},
         1, QStringLiteral("III show IV")},
        {"nothing placeable",
         QStringLiteral("INSERT INTO complex_thematic_planning_stream (id_ctps, title, id_term) VALUES (8502, 'Поток без занятий', 7202)"),
         {warning(heading + QStringLiteral("1 шт..\r\n\r\nА именно:\r\n\r\nПоток без занятий\r\n")), information(Continue)}, 0,
         QStringLiteral("III IV")},
    };
    for (const Case &c : cases) {
        exec(QString::fromUtf8(WizardFixture));
        if (!c.Streams.isEmpty())
            exec(c.Streams);
        auto f = open();
        int runs = 0;
        // Replaces the run by a counter, so the test sees whether the step starts it without
        // planning anything. It must be set before the click on step III.
        f->RunStreamsStep = [&runs] { ++runs; };
        f->e01_CheckGraph_Button->click();
        f->e02_CheckKTP_Button->click();
        dialogs();
        f->e03_SetLessons_Button->click();
        EXPECT_EQ(dialogs(), c.Expected) << c.Name;
        EXPECT_EQ(f->PlaceableStreams, c.Placeable) << c.Name;
        // One call for all placeable streams together, none when there are none.
        EXPECT_EQ(runs, c.Placeable > 0 ? 1 : 0) << c.Name;
        EXPECT_EQ(enabled(*f), c.After) << c.Name;
        EXPECT_EQ(f->focusWidget(), f->e04_GetSchedule_Button) << c.Name;
        // A term change afterwards goes back to step I.
        f->terms_cxComboBox->SetItemIndex(1);
        EXPECT_EQ(enabled(*f), QStringLiteral("I")) << c.Name;
    }
}

// The single stream has an item with a group, so the step gets as far as the run; the hook then
// sets the flag that marks a break. Step IV must stay reachable, while the button for the result
// stays disabled.
TEST_F(SchedulingWizard, AStepThreeBrokenOffByTheUserLeavesNothingToShow)
{
    exec(QStringLiteral("INSERT INTO complex_thematic_planning_stream (id_ctps, title, id_term) VALUES "
                        "(8501, 'Поток лекций по тактике', 7202);"
                        "INSERT INTO complex_thematic_planning_stream_items (id_ctpsi, id_ctps, \"order\") VALUES (8601, 8501, 1);"
                        "INSERT INTO complex_thematic_planning_stream_items_groups (id_ctpsi, gid) VALUES (8601, '{7301}')"));
    auto f = open();
    f->RunStreamsStep = [&f] { f->StreamsStepBroken = true; };
    f->e01_CheckGraph_Button->click();
    f->e02_CheckKTP_Button->click();
    dialogs();
    f->e03_SetLessons_Button->click();
    EXPECT_EQ(dialogs(), QStringList());
    EXPECT_EQ(enabled(*f), QStringLiteral("III IV"));
    // Run again without a break: the result can be shown.
    f->RunStreamsStep = [] {};
    // The second hook does not touch the flag, so it can be false afterwards only because the step
    // clears it before it runs again.
    f->e03_SetLessons_Button->click();
    EXPECT_FALSE(f->StreamsStepBroken);
    EXPECT_EQ(enabled(*f), QStringLiteral("III show IV"));
}

// Stand-ins of the server's timetable checks: each notes its call; the
// first returns as many clashes as sched_cfg says.
const char *const WizardCheckStubs = R"SQL(
CREATE TABLE IF NOT EXISTS sched_log (id serial, fn text, args text);
CREATE TABLE IF NOT EXISTS sched_cfg (clash integer);
DELETE FROM sched_log; DELETE FROM sched_cfg;
CREATE OR REPLACE FUNCTION xp_fill_schedule_check_01(p_mode integer, p_var integer, p_gid integer, p_term integer) RETURNS void AS $$
BEGIN
  INSERT INTO sched_log (fn, args) VALUES ('01', p_mode || ', ' || p_var || ', ' || p_gid || ', ' || p_term);
  DROP TABLE IF EXISTS tmp_schedule_check_01;
  CREATE TEMP TABLE tmp_schedule_check_01 (sh_var_name varchar, keyword varchar, target varchar, day_name varchar,
    pair_name varchar, groups varchar, rooms varchar, courses varchar, vid_zanyat varchar, sheid integer);
  INSERT INTO tmp_schedule_check_01
  SELECT 'Вар', 'Группа', 'Цель ' || k, 'Понедельник', '1 пара', 'Г', 'А', 'Д', 'Лекция', k * 10
    FROM generate_series(1, (SELECT clash FROM sched_cfg)) k;
END; $$ LANGUAGE plpgsql;
CREATE OR REPLACE FUNCTION xp_fill_schedule_check_02(p_var integer, p_gid integer, p_term integer) RETURNS void AS $$
BEGIN
  INSERT INTO sched_log (fn, args) VALUES ('02', p_var || ', ' || p_gid || ', ' || p_term);
  DROP TABLE IF EXISTS tmp_schedule_check_02;
  CREATE TEMP TABLE tmp_schedule_check_02 (pairs_delta integer, pairs_must integer, pairs_have integer,
    name_group varchar, name_course varchar, name_topic varchar, name_event varchar);
END; $$ LANGUAGE plpgsql;
)SQL";

TEST_F(SchedulingWizard, StepFiveChecksTheSavedVariant)
{
    exec(QString::fromUtf8(WizardCheckStubs));
    for (const int clashes : {0, 2}) {
        // sched_cfg must hold exactly one row, since the stub reads it as a single value; the log
        // is emptied so that the second pass sees only its own calls.
        exec(QStringLiteral("DELETE FROM sched_log; DELETE FROM sched_cfg; INSERT INTO sched_cfg VALUES (%1)").arg(clashes));
        auto f = open();
        // This key must arrive as the variant argument in both logged calls below.
        f->SavedVariantId = QStringLiteral("9501");
        // As step IV leaves it after a save.
        f->e01_CheckGraph_Button->setEnabled(false);
        // Now V is the only enabled step, so the empty result of enabled() after the click shows
        // that the step disables its own button.
        f->e05_CheckSchedule_Button->setEnabled(true);
        dialogs();
        QList<xp::testing::ModalSeen> seen;
        {
            // The search indicator of the checks' query closes itself; with
            // clashes the checks form follows.
            xp::testing::ModalDriver driver;
            // One handler for the indicator and, with clashes, a second for the form. They are
            // queued before the click, because the click returns only after the modal windows have
            // closed. The block ends the driver before the results are checked.
            for (int i = 0; i < (clashes > 0 ? 2 : 1); ++i)
                driver.then([&seen](QWidget *w) {
                    const xp::testing::ModalSeen s = xp::testing::ModalDriver::describe(w);
                    // Left alone, as it closes without help; it is not added to seen either.
                    if (s.className == QStringLiteral("TxpFindIndicatorForm"))
                        return;
                    seen << s;
                    // Closing the form ends its modal loop and lets the click return.
                    w->close();
                });
            f->e05_CheckSchedule_Button->click();
        }
        // Ordered by id, the log shows that check 01 runs before 02. The first call has the mode 1
        // in front; then both pass the variant and -1 for group and term.
        EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(fn || ':' || args, ' / ' ORDER BY id) FROM sched_log")),
                  QStringLiteral("01:1, 9501, -1, -1 / 02:9501, -1, -1"))
            << clashes;
        if (clashes > 0) {
            // ASSERT, because the next line reads element 0.
            ASSERT_EQ(seen.size(), 1) << "the checks form, modally";
            EXPECT_EQ(seen.at(0).className, QStringLiteral("TxpqdmSchedulingErrorsForm"));
            EXPECT_TRUE(dialogs().isEmpty());
        } else {
            EXPECT_TRUE(seen.isEmpty());
            EXPECT_EQ(dialogs(), QStringList{information(QStringLiteral("Ошибок нет."))});
        }
        // The checks form is gone in both cases.
        int alive = 0;
        // allWidgets() includes hidden widgets, so a form that was closed but not destroyed would
        // be counted.
        for (QWidget *w : QApplication::allWidgets())
            if (w->metaObject()->className() == QByteArray("TxpqdmSchedulingErrorsForm"))
                ++alive;
        EXPECT_EQ(alive, 0) << clashes;
        EXPECT_EQ(enabled(*f), QString()) << clashes;
        EXPECT_EQ(f->focusWidget(), f->CancelButton) << clashes;
    }
}

TEST_F(SchedulingWizard, WithoutAConnectionTheBuildsRaiseAndCreateNothing)
{
    auto f = open();
    dialogs();
    // Closed only after opening, which needs the connection to read the years and terms.
    dm().qdmConnection()->Close();
    // Both builds must let the exception out to the caller and show no dialog of their own.
    EXPECT_THROW(f->BuildGroupsPlannerInput(), DisconnectedException);
    EXPECT_THROW(f->BuildStreamsPlannerInput(), DisconnectedException);
    // The exception itself reaches the application's error box.
    EXPECT_EQ(dialogs(), QStringList());
}

// Goes the way the main window does: the module registers its forms by name, and the form is
// created from that name alone. The name is therefore a contract, and renaming the class breaks
// the lookup.
TEST_F(SchedulingWizard, TheMainWindowOpensTheWizardByItsClassName)
{
    xp::TModuleRegistry registry;
    registerPlannerModule(registry);
    EXPECT_EQ(registry.FormNames(), QStringList{QStringLiteral("TxpqdmSchedulingForm_v_2_0")});
    xp::TFormRequest request;
    // Create returns a plain pointer; the unique_ptr takes it over so the form is destroyed with
    // the test.
    std::unique_ptr<QWidget> w(registry.FindForm(QStringLiteral("TxpqdmSchedulingForm_v_2_0"))->Create(request));
    // The cast yields null unless the object really is the wizard, so this checks the type behind
    // the name.
    EXPECT_NE(qobject_cast<TxpqdmSchedulingForm_v_2_0 *>(w.get()), nullptr);
}

// ListingText is static, so it is tested without a form or a database, hence TEST and not TEST_F.
// Two rows stay under the limit: the count follows the heading directly, then the lead-in for a
// complete list, then each row with its own line end, also after the last.
TEST(SchedulingWizardTexts, TheListingCountsAllRowsAndShowsTen)
{
    EXPECT_EQ(TxpqdmSchedulingForm_v_2_0::ListingText(QStringLiteral("H - "), {QStringLiteral("a"), QStringLiteral("b")}),
              QStringLiteral("H - 2 шт..\r\n\r\nА именно:\r\n\r\na\r\nb\r\n"));
}

} // namespace
