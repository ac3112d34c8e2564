// The planner run of the wizard: the progress window and its buttons, the
// run on its own thread with the stop rule, pause, resume and break driven
// by clicks, failures, step III against the database, and the result view.

#include "ModalDriver.h"
#include "ModuleTest.h"
#include "PlannerTestWorld.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "AdvStringGrid.h"
#include "Exception.h"
#include "FixtureLogin.h"
#include "FormatSettings.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpSchedulePlannerGeneticAlgUnit.h"
#include "xpSchedulePlannerIndicatorFormUnit.h"
#include "xpSchedulePlannerInitialItemsUnit.h"
#include "xpSchedulePlannerShowFormUnit.h"
#include "xpqdmSchedulingFormUnit_v_2_0.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

using namespace planner_test;

namespace {

// Every individual scores the same penalty, so the first cycle already
// finds the final best; a failure can be asked for.
class FixedPenaltyGroups : public TxpSchedulePlannerGeneticAlgGroups
{
public:
    using TxpSchedulePlannerGeneticAlgGroups::TxpSchedulePlannerGeneticAlgGroups;

    // The real scoring runs first, so the counts in Fitness stay genuine and only the penalty is
    // replaced. The call is counted before the failure check, so a scoring that throws is counted
    // as well.
    void CalcFitness(TxpSchedulePlannerIndividFitness &Fitness, TQThread *Thread,
                     const TxpSchedulePlannerIndividual &Individual) override
    {
        TxpSchedulePlannerGeneticAlgGroups::CalcFitness(Fitness, Thread, Individual);
        ++calls;
        if (fail.load())
            throw Exception(QStringLiteral("scoring failed"));
        // With 7 for everybody no later cycle can beat the first one, so the stagnation counter
        // climbs without a reset and the length of a run can be predicted.
        Fitness.Penalty = 7;
    }
    // Atomic because the test sets it on the GUI thread while scoring belongs to a run that works
    // on other threads.
    std::atomic<bool> fail{false};
    std::atomic<int> calls{0};
};

struct TinyWorld : World
{
    // The smallest model the run tests use: two works with one theme each. complete() comes last,
    // after every theme has been added.
    TinyWorld()
    {
        theme(work(10, 100), 1, 2, 1, "300", "500");
        theme(work(11, 110), 2, 2, 1, "300", "500");
        complete();
    }
};

// Calls Step on the GUI thread every few milliseconds while it lives (also
// inside the run's own event loop).
class Poller
{
public:
    // The steps come from a timer, so they run only while the creating thread turns an event loop.
    // In these tests that is the loop inside the call under test, so a step has to cope with
    // windows that do not exist yet or are already gone.
    explicit Poller(std::function<void()> Step) : m_step(std::move(Step))
    {
        // There is no receiver object here; the connection ends with m_timer. The lambda holds
        // this, so a Poller has to stay where it was built, which its QTimer member ensures by not
        // being copyable.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_step(); });
        m_timer.start(2);
    }

private:
    std::function<void()> m_step;
    // Declared after m_step and therefore destroyed before it, so no tick can reach a step that is
    // already gone.
    QTimer m_timer;
};

// Two groups in one stream over a two-week term of two pairs; a term of
// three days for the view; courses, lesson kinds and organisations with and
// without an alias.
const char *const RunFixture = R"SQL(
DELETE FROM school_year; DELETE FROM terms; DELETE FROM periods; DELETE FROM groupname; DELETE FROM courses;
DELETE FROM curriculum_detail; DELETE FROM curriculum_course; DELETE FROM complex_thematic_planning;
DELETE FROM complex_thematic_planning_items; DELETE FROM eventtools; DELETE FROM processes; DELETE FROM rooms;
DELETE FROM schedule_groups; DELETE FROM schedule_rooms; DELETE FROM schedule_teachers; DELETE FROM schedule_calendar;
DELETE FROM schedule_calendar_dates; DELETE FROM training_facilites_objects_dist; DELETE FROM options;
DELETE FROM complex_thematic_planning_stream; DELETE FROM complex_thematic_planning_stream_items;
DELETE FROM complex_thematic_planning_stream_items_groups; DELETE FROM complex_thematic_planning_stream_groups;
DELETE FROM complex_thematic_planning_stream_organizations; DELETE FROM organizations;
INSERT INTO school_year (xp_key, name, begdate) VALUES (7102, '2030-2031', '2030-09-01');
INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES
  (7202, 'Осенний семестр', 7102, '02.09.2030', '04.09.2030'),
  (7203, 'Один день', 7102, '05.09.2030', '05.09.2030'),
  (7204, 'Наоборот', 7102, '10.09.2030', '06.09.2030'),
  (7205, 'Две недели', 7102, '02.09.2030', '15.09.2030');
INSERT INTO periods (lid, name, s_year_id, starttime, stoptime, status, dopstatus) VALUES
  (7212, '2 пара', 7102, 640, 730, 1, 0), (7211, '1 пара', 7102, 540, 630, 1, 0), (7214, 'Окно', 7102, 600, 620, 0, 1);
INSERT INTO groupname (gid, cid, name, owner_gid) VALUES (7301, -1, 'ВТ-11', 0), (7302, -1, 'ВТ-12', 0);
INSERT INTO courses (cid, title, alias) VALUES (7801, '  Тактика  ', '   '), (7802, 'История', ' Ист. '), (7803, ' Связь ', NULL);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (7901, 1, 7801), (7902, 1, 7802);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail) VALUES (8001, 'Тактика', 7901), (8002, 'История', 7902);
INSERT INTO processes (pid, name) VALUES (1, 'Теоретическое обучение'), (2, 'Выходной');
INSERT INTO eventtools (typeid, typename, alias, processtypeid, schedule_check, schedule_step_in_days) VALUES
  (1, ' Лекция ', ' лк ', 1, 0, 0), (2, ' Семинар ', '', 1, 0, 0);
INSERT INTO organizations (oid, title_index, title) VALUES (5, ' 1.1 ', 'Тема один'), (6, '  ', ' Тема два ');
INSERT INTO complex_thematic_planning_stream (id_ctps, title, id_term, start_from_week, step_in_weeks) VALUES
  (8501, 'Поток', 7205, 0, 1);
INSERT INTO complex_thematic_planning_stream_items (id_ctpsi, id_ctps, event_tools_id, hours, hours_per_lesson, ctpso_group, "order") VALUES
  (8601, 8501, 1, 4, 2, 1, 1);
INSERT INTO complex_thematic_planning_stream_items_groups (id_ctpsig, id_ctpsi, gid, mid, rid) VALUES
  (1, 8601, '{7301,7302}', '{9301}', '{9311}');
INSERT INTO complex_thematic_planning_stream_groups (id_ctps, gid, id_curriculum_course) VALUES (8501, 7301, 8001), (8501, 7302, 8002);
INSERT INTO complex_thematic_planning_stream_organizations (id_ctps, id_curriculum_course, ctpso_group, oid) VALUES
  (8501, 8001, 1, 5), (8501, 8002, 1, 6);
INSERT INTO rooms (rid, name, type, status) VALUES (9311, '101', 1, 1);
INSERT INTO schedule_calendar (id_si, term_id, status) VALUES (1, 7205, 1);
INSERT INTO schedule_calendar_dates (id_si, gid, process_id, date_from, date_to) VALUES
  (1, 7301, 1, '2030-09-02', '2030-09-13'), (1, 7302, 1, '2030-09-02', '2030-09-13');
INSERT INTO options (name, value) VALUES ('FxCount', convert_to('5', 'UTF8'));
)SQL";

} // namespace

// Shared ground of the planner tests: a database filled from RunFixture, a fixed decimal
// separator, and a wizard set up for the two-week term without anybody clicking through its
// earlier pages.
class PlannerRun : public xp::testing::ModuleTest
{
public:
    TxpDataModule &module() { return dm(); }
    // The base set-up goes first because exec needs its database. The comma is forced so that the
    // expected texts such as "1234,57" do not depend on the machine's locale.
    void SetUp() override
    {
        ModuleTest::SetUp();
        exec(QString::fromUtf8(RunFixture));
        // formatSettings() hands out shared settings that outlive the test, so they are copied
        // before the change and put back in TearDown; otherwise the comma would leak into later
        // tests.
        m_settings = xp::formatSettings();
        xp::formatSettings().decimalSeparator = QLatin1Char(',');
    }
    void TearDown() override
    {
        xp::formatSettings() = m_settings;
        ModuleTest::TearDown();
    }
    // Runs one or several statements and fails the test with the database's message. ASSERT_TRUE
    // leaves only this function, so the caller goes on after a failed statement.
    void exec(const QString &Sql)
    {
        const QString error = db().errorOf(Sql);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Sets the threshold of the stop rule. The value is stored as bytes, hence convert_to, and
    // this is an UPDATE, so it relies on the FxCount row which the fixture inserts. It has to be
    // called before the run that should use it.
    void setFxCount(int N)
    {
        exec(QStringLiteral("UPDATE options SET value = convert_to('%1', 'UTF8') WHERE name = 'FxCount'").arg(N));
    }
    // Builds a wizard for term 7205 with the fields a run needs filled in by hand. They have to
    // agree with the fixture: 2 to 15 September is 14 days, and with 2 pairs a day a group's
    // schedule has 28 slots.
    std::unique_ptr<TxpqdmSchedulingForm_v_2_0> wizard()
    {
        auto f = std::make_unique<TxpqdmSchedulingForm_v_2_0>();
        f->TermId = 7205;
        f->TermStart = QDate(2030, 9, 2);
        f->TermEnd = QDate(2030, 9, 15);
        f->PairsPerDay = 2;
        f->ThreadsCount = 2;
        // A plan that leaves pairs out is reported; these tests run on.
        f->ClashReport = [this](const TxpSchedulePlannerInitial &, const std::vector<TxpSchedulePlannerFinding> &, bool,
                                TxpSchedulePlannerClashReportForm::TMode Mode) {
            // Only the mode is kept, in call order; returning true lets the step go on. The
            // callback holds the fixture, so the wizard must not outlive the test that made it.
            clashReports.push_back(Mode);
            return true;
        };
        return f;
    }
    // Texts of the ten labels in a fixed order. The state comes first, so mid(1) leaves the nine
    // figures from fCnt to the weekend pairs, which is the order the expected lists use.
    static QStringList values(const TxpSchedulePlannerIndicatorForm &W)
    {
        QStringList out;
        for (const QLabel *l : {W.State, W.FCntValue, W.FxValue, W.SetPairsPercentValue, W.LeftPairsValue,
                                W.StudySchemeViolationsValue, W.SameTeachersValue, W.SameRoomsValue, W.FourthPairsValue,
                                W.PairsOnWeekendValue})
            out << l->text();
        return out;
    }
    xp::FormatSettings m_settings;
    // Grows with each report; a test that runs a step more than once has to clear it in between.
    std::vector<TxpSchedulePlannerClashReportForm::TMode> clashReports;
};

// Walks one window through its states without any run behind it. The buttons only set flags and an
// interim text; SetState plays the part of the run that confirms the change. That is why a click
// leads to "Остановка..." and only SetState(false) to "Расчет остановлен".
TEST_F(PlannerRun, TheProgressWindowStartsEmptyAndSwitchesItsStates)
{
    TxpSchedulePlannerIndicatorForm w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Поиск"));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(values(w), QStringList(10, QString()));
    EXPECT_EQ(w.StopResumeButton->text(), QString());
    EXPECT_FALSE(w.StopResumeButton->isEnabled());
    EXPECT_FALSE(w.BreakButton->isEnabled());
    EXPECT_EQ(w.BreakButton->text(), QStringLiteral("Прервать расчет"));
    const QStringList captions = {w.lblFCnt->text(),          w.lblFx->text(),           w.lblSetPairsPercent->text(),
                                  w.lblLeftPairs->text(),     w.lblStudySchemeViolations->text(),
                                  w.lblSameTeachers->text(), w.lblSameRooms->text(),     w.lblFourthPairs->text(),
                                  w.lblPairsOnWeekend->text()};
    EXPECT_EQ(captions, QStringList({QStringLiteral("fCnt:"), QStringLiteral("fx:"), QStringLiteral("Расставлено занятий:"),
                                     QStringLiteral("Пропущено занятий:"), QStringLiteral("Коэфф. нарушения СЛС:"),
                                     QStringLiteral("Пересечений по преп.:"), QStringLiteral("Пересечений по ауд.:"),
                                     QStringLiteral("4-х пар:"), QStringLiteral("Занятий в субботу:")}));
    w.show();
    w.SetState(true);
    EXPECT_EQ(w.State->text(), QStringLiteral("Расчет..."));
    EXPECT_EQ(w.StopResumeButton->text(), QStringLiteral("Остановить"));
    EXPECT_TRUE(w.StopResumeButton->isEnabled());
    // Breaking is offered only once the calculation has stopped, so while it runs the button stays
    // disabled.
    EXPECT_FALSE(w.BreakButton->isEnabled());
    QTest::mouseClick(w.StopResumeButton, Qt::LeftButton);
    EXPECT_EQ(w.State->text(), QStringLiteral("Остановка..."));
    // Disabled until the stop is confirmed, so a second click cannot turn the request round while
    // it is still pending.
    EXPECT_FALSE(w.StopResumeButton->isEnabled());
    EXPECT_TRUE(w.Paused.load());
    w.SetState(false);
    EXPECT_EQ(w.State->text(), QStringLiteral("Расчет остановлен"));
    EXPECT_EQ(w.StopResumeButton->text(), QStringLiteral("Запустить"));
    EXPECT_TRUE(w.StopResumeButton->isEnabled());
    EXPECT_TRUE(w.BreakButton->isEnabled());
    // The confirmation must not clear the pause: it holds until the user resumes, which the next
    // click does.
    EXPECT_TRUE(w.Paused.load());
    QTest::mouseClick(w.StopResumeButton, Qt::LeftButton);
    EXPECT_EQ(w.State->text(), QStringLiteral("Запуск..."));
    EXPECT_FALSE(w.Paused.load());
    // Escape does not close it; the break button does.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    // Back to the stopped state, in which the break button is enabled; a mouse click on a disabled
    // button would do nothing.
    w.SetState(false);
    QTest::mouseClick(w.BreakButton, Qt::LeftButton);
    EXPECT_TRUE(w.BreakRequested.load());
    EXPECT_FALSE(w.isVisible());
    // Stopped keeps the pause, running clears both flags.
    w.SetState(false);
    EXPECT_FALSE(w.BreakRequested.load());
    w.Paused.store(true);
    w.BreakRequested.store(true);
    w.SetState(true);
    EXPECT_FALSE(w.Paused.load());
    EXPECT_FALSE(w.BreakRequested.load());
}

TEST_F(PlannerRun, TheValuesFollowTheirFormatsAndTheDecimalSeparator)
{
    auto f = wizard();
    TxpSchedulePlannerIndicatorForm w;
    // The window is lent to the wizard for UpdatePlannerIndicator. It is declared after the wizard
    // and so is destroyed first, which is why the pointer is set back to null below.
    f->Indicator = &w;
    struct Case
    {
        const char *name;
        TxpSchedulePlannerIndividFitness fitness;
        int counter;
        QStringList shown; // fCnt .. weekend
    };
    // The argument order differs from the order on screen: placed pairs are given as a number here
    // but are shown as a percentage ahead of the left pairs.
    auto fitness = [](double Penalty, int Left, int Placed, double Violations, int Teachers, int Rooms, int Fourth,
                      int Weekend) {
        TxpSchedulePlannerIndividFitness x;
        x.Penalty = Penalty;
        x.LeftPairs = Left;
        x.PlacedPairs = Placed;
        x.StudySchemeViolations = Violations;
        x.SameTeachers = Teachers;
        x.SameRooms = Rooms;
        x.FourthPairs = Fourth;
        x.PairsOnWeekend = Weekend;
        return x;
    };
    // The percentage is placed / (placed + left): 2 of 3 gives 66,67%, 0 of 4 gives 0,00%, and 0
    // of 0 counts as complete with 100,00% instead of dividing by zero. Fractions are rounded to
    // two places, 0.125 to 0,13, there is no thousands separator, and negative values are shown as
    // they are.
    const Case cases[] = {
        {"nothing placed or left", fitness(0, 0, 0, 0, 0, 0, 0, 0), 0,
         {"0", "0,00", "100,00%", "0", "0,00", "0", "0", "0", "0"}},
        {"a third left", fitness(1234.567, 1, 2, 0.125, 3, 4, 5, 6), 17,
         {"17", "1234,57", "66,67%", "1", "0,13", "3", "4", "5", "6"}},
        {"all left", fitness(-1, 4, 0, 2.5, 0, 0, 0, 0), -1, {"-1", "-1,00", "0,00%", "4", "2,50", "0", "0", "0", "0"}},
    };
    for (const Case &c : cases) {
        f->BestFitness = c.fitness;
        f->StagnationCount = c.counter;
        // Copies BestFitness and StagnationCount into the window; the state label is left out of
        // the comparison because this call is checked for the figures alone.
        f->UpdatePlannerIndicator();
        EXPECT_EQ(values(w).mid(1), c.shown) << c.name;
    }
    f->Indicator = nullptr;
    // The progress of ours: cycles, times and the counter against the threshold.
    w.ShowProgress(12, 3723000, 61000, 3, 5);
    EXPECT_EQ(w.CyclesValue->text(), QStringLiteral("12"));
    // The times are given in milliseconds: 3723000 is 3723 seconds, that is 1 hour, 2 minutes and
    // 3 seconds. Hours are not padded, minutes and seconds are.
    EXPECT_EQ(w.ElapsedValue->text(), QStringLiteral("1:02:03"));
    EXPECT_EQ(w.SinceImprovementValue->text(), QStringLiteral("0:01:01"));
    // One more than the threshold of 5, because a run ends when the counter has passed the
    // threshold, at 6. The bar is thus full exactly at the end.
    EXPECT_EQ(w.StopProgress->maximum(), 6);
    EXPECT_EQ(w.StopProgress->value(), 3);
}

// The arithmetic of the stop rule: the first cycle sets the best, and each later one adds 1 to the
// counter because 7 never improves. The run ends when the counter passes FxCount, so with 5 it
// takes 1 + 6 = 7 cycles.
TEST_F(PlannerRun, ARunWhoseFirstCycleFindsTheBestEndsAfterFxCountPlusTwoCycles)
{
    auto f = wizard();
    f->show();
    TinyWorld world;
    FixedPenaltyGroups planner(*world.model, 2);
    // The seed is set before the population is created, so that the start of the run is drawn from
    // a fixed seed. RunPlanner is then handed a planner that already has its population.
    planner.SetSeed(3);
    planner.InitializePopulation(nullptr);
    bool sawWindow = false;
    bool windowModalAndEnabled = false;
    // Runs inside RunPlanner's event loop, the only time the progress window can be looked at. The
    // wizard's pointer is null before and after the run, so it is tested first.
    Poller poll([&] {
        if (f->Indicator && f->Indicator->isVisible()) {
            sawWindow = true;
            windowModalAndEnabled = f->Indicator->isModal() || f->Indicator->windowModality() == Qt::ApplicationModal;
            // Overwritten at every tick, so the check afterwards speaks of the last look at the
            // visible window.
            windowModalAndEnabled = windowModalAndEnabled && f->Indicator->isEnabled();
        }
    });
    f->RunPlanner(planner);
    EXPECT_EQ(f->FxCount, 5);
    // 6 is the first value above the threshold of 5.
    EXPECT_EQ(f->StagnationCount, 6);
    EXPECT_TRUE(f->StopRequested.load());
    EXPECT_TRUE(f->RunClosed.load());
    EXPECT_EQ(f->BestFitness.Penalty, 7.0);
    EXPECT_EQ(f->Indicator, nullptr);
    EXPECT_TRUE(sawWindow);
    EXPECT_TRUE(windowModalAndEnabled);
    // RunPlanner may return only when its workers have ended, since they use the planner and the
    // world that live on this test's stack.
    for (const auto &worker : planner.FCalculateThreads())
        EXPECT_TRUE(worker->Finished());
}

// A small state machine plays the user. Each tick makes at most one move, and only when the window
// shows that the run has reached the expected state, so nothing depends on how fast the cycles
// are.
TEST_F(PlannerRun, ClicksPauseResumeAndBreakTheRunningThread)
{
    // High enough that the stop rule does not end the run before the clicks have gone through; the
    // break is meant to be what ends it.
    setFxCount(1000000);
    auto f = wizard();
    f->show();
    TinyWorld world;
    FixedPenaltyGroups planner(*world.model, 2);
    planner.SetSeed(3);
    planner.InitializePopulation(nullptr);
    enum { Running, Stopping, Stopped, Resuming, Again, StoppingAgain, StoppedAgain, Broken } phase = Running;
    int pausedAt = -1;
    QStringList stoppedTexts;
    QStringList resumingText;
    bool counterContinued = false;
    // Reads the counter as the window shows it. It goes through f->Indicator unchecked, so it may
    // be called only after the null test in the step. An empty label reads as 0.
    auto counter = [&] { return f->Indicator->FCntValue->text().toInt(); };
    Poller poll([&] {
        TxpSchedulePlannerIndicatorForm *w = f->Indicator;
        if (!w || !w->isVisible())
            return;
        switch (phase) {
        case Running:
            // Waits until the counter has moved, so the pause falls into a run that is well under
            // way and not into its start.
            if (counter() >= 2) {
                QTest::mouseClick(w->StopResumeButton, Qt::LeftButton);
                phase = Stopping;
            }
            break;
        case Stopping:
            // The click itself gives only the interim text. Once this one appears the run stands
            // still, and the counter read here is the value it should go on from.
            if (w->State->text() == QStringLiteral("Расчет остановлен")) {
                stoppedTexts = {w->State->text(), w->StopResumeButton->text(),
                                w->BreakButton->isEnabled() ? QStringLiteral("break on") : QStringLiteral("break off")};
                pausedAt = counter();
                QTest::mouseClick(w->StopResumeButton, Qt::LeftButton);
                // Taken straight after the click, before the event loop turns again, because the
                // running thread will soon replace this text.
                resumingText = {w->State->text()};
                phase = Resuming;
            }
            break;
        case Resuming:
            // Two more counts show that cycles really go on after the resume. With a pause at 40
            // the click comes at 42 or later, and a counter below 1040 is accepted as continued.
            if (w->State->text() == QStringLiteral("Расчет...") && counter() > pausedAt + 1) {
                counterContinued = counter() < pausedAt + 1000;
                QTest::mouseClick(w->StopResumeButton, Qt::LeftButton);
                phase = StoppingAgain;
            }
            break;
        case StoppingAgain:
            // The button is checked as well as the text, because a click before it is enabled
            // would be lost and the phase would move on although nothing had been broken.
            if (w->State->text() == QStringLiteral("Расчет остановлен") && w->BreakButton->isEnabled()) {
                QTest::mouseClick(w->BreakButton, Qt::LeftButton);
                phase = Broken;
            }
            break;
        default:
            break;
        }
    });
    f->RunPlanner(planner);
    // Reaching the last phase means that every earlier one was passed in order.
    EXPECT_EQ(phase, Broken);
    EXPECT_EQ(stoppedTexts, QStringList({QStringLiteral("Расчет остановлен"), QStringLiteral("Запустить"),
                                         QStringLiteral("break on")}));
    EXPECT_EQ(resumingText, QStringList{QStringLiteral("Запуск...")});
    EXPECT_TRUE(counterContinued);
    EXPECT_TRUE(f->StopRequested.load());
    EXPECT_GT(f->StagnationCount, pausedAt);
    // A break keeps the best result found so far.
    EXPECT_EQ(f->BestFitness.Penalty, 7.0);
    EXPECT_EQ(f->Indicator, nullptr);
}

// An exception thrown while scoring has to come out of RunPlanner on the calling thread with its
// type and message intact, and only after the window is gone and the workers have ended.
TEST_F(PlannerRun, AFailingRunRaisesOnTheGuiThreadAfterTheThreadEnded)
{
    auto f = wizard();
    TinyWorld world;
    FixedPenaltyGroups planner(*world.model, 2);
    planner.SetSeed(3);
    planner.InitializePopulation(nullptr);
    // Armed after the population is ready, so that the failure belongs to the run and not to the
    // preparation.
    planner.fail.store(true);
    // Written out instead of using EXPECT_THROW because the message is compared too. An exception
    // of another type is not caught here and fails the test.
    try {
        f->RunPlanner(planner);
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("scoring failed"));
    }
    EXPECT_EQ(f->Indicator, nullptr);
    EXPECT_TRUE(f->RunClosed.load());
    for (const auto &worker : planner.FCalculateThreads())
        EXPECT_TRUE(worker->Finished());
}

// Runs the whole step twice on one wizard: the second round has to build a new model and start its
// counter afresh, not reuse what the first one left behind.
TEST_F(PlannerRun, StepThreeRunsTheStreamsAndKeepsTheGroupSchedules)
{
    auto f = wizard();
    f->show();
    bool disabledDuringRun = false;
    // The wizard must be disabled as long as a progress window exists; the check after the step
    // shows that it is enabled again.
    Poller poll([&] {
        if (f->Indicator)
            disabledDuringRun = !f->isEnabled();
    });
    for (int round = 0; round < 2; ++round) {
        // Kept alive over the step (which lets it go first anyway), so that
        // the new model cannot be given the freed one's address.
        const std::unique_ptr<TxpSchedulePlannerInitial> previous = std::move(f->StreamGroupsModel);
        f->DoRunStreamsStep();
        EXPECT_TRUE(f->isEnabled()) << round;
        EXPECT_TRUE(disabledDuringRun) << round;
        // An assertion that ends the test, because the schedules are dereferenced right below.
        ASSERT_TRUE(f->StreamGroupSchedules && f->StreamGroupsModel) << round;
        EXPECT_NE(f->StreamGroupsModel.get(), previous.get()) << round;
        EXPECT_EQ(f->Planner, nullptr) << round;
        // Scoring is the real one here, so the number of cycles is not known beforehand, but the
        // last stretch without improvement still ends at 5 + 1.
        EXPECT_EQ(f->StagnationCount, 6) << round;
        std::vector<int> groups;
        int lessons = 0;
        for (const auto &[gid, row] : *f->StreamGroupSchedules) {
            groups.push_back(gid);
            // One slot for each pair of the term, whether used or not: 14 days of 2 pairs.
            EXPECT_EQ(row.size(), 28u) << round;
            // A slot counts as a lesson only when it has a theme and that theme has a work; empty
            // slots add nothing.
            for (std::size_t j = 0; j < row.size(); ++j)
                lessons += row[j].Theme && row[j].Theme->Work() ? 1 : 0;
        }
        EXPECT_EQ(groups, (std::vector<int>{7301, 7302})) << round;
        // Each placed pair of the stream is a lesson of both its groups.
        EXPECT_GE(f->BestFitness.PlacedPairs, 1) << round;
        // The single stream item names the groups 7301 and 7302, so 2 placed pairs, for example,
        // show up as 4 lessons.
        EXPECT_EQ(lessons, 2 * f->BestFitness.PlacedPairs) << round;
        // One stream: the only hard fault can be pairs left out, which is told.
        using Mode = TxpSchedulePlannerClashReportForm::TMode;
        EXPECT_EQ(clashReports, f->BestFitness.LeftPairs > 0 ? std::vector<Mode>{Mode::Inform} : std::vector<Mode>{}) << round;
        // The wizard's callback appends to the same list, so the next round has to start with an
        // empty one.
        clashReports.clear();
    }
}

// Whether the model cannot be built or the run fails on it, the step must leave no half-made
// result: no schedules, no model, no progress window, and a wizard that can be used again.
TEST_F(PlannerRun, AFailingStepThreeShowsTheErrorAndEnablesTheWizard)
{
    struct Case
    {
        const char *name;
        std::function<void(PlannerRun &)> breakIt;
    };
    // The order matters. The lost connection is restored at the end of its round, while the
    // deleted rows stay deleted, so that case has to come last.
    const Case cases[] = {
        {"the build fails without a connection", [](PlannerRun &T) { T.module().qdmConnection()->Close(); }},
        {"the run fails on a model without works",
         [](PlannerRun &T) { T.exec(QStringLiteral("DELETE FROM complex_thematic_planning_stream_items_groups")); }},
    };
    for (const Case &c : cases) {
        auto f = wizard();
        f->show();
        c.breakIt(*this);
        // The step passes the error on by throwing and shows no dialog itself, so the number of
        // recorded dialogs must not change.
        const qsizetype before = m_dialogs.calls().size();
        EXPECT_ANY_THROW(f->DoRunStreamsStep()) << c.name;
        EXPECT_TRUE(f->isEnabled()) << c.name;
        EXPECT_EQ(f->Indicator, nullptr) << c.name;
        EXPECT_FALSE(f->StreamGroupSchedules) << c.name;
        EXPECT_FALSE(f->StreamGroupsModel) << c.name;
        EXPECT_EQ(m_dialogs.calls().size(), before) << c.name;
        // The next case and the tear-down need the database, and a reopened connection has to be
        // logged in as the fixture user again.
        if (!dm().qdmConnection()->Connected()) {
            dm().qdmConnection()->Open();
            ASSERT_TRUE(xp::testing::logInAsFixture(*dm().qdmConnection()));
        }
    }
}

namespace {

// Themes of hand-made works (course = plan id) with the organisations given.
struct ViewWorld : World
{
    // Each theme takes another way through the name lookup. Course 7801 has a blank alias and 7803
    // none, so the title is used; 7802 has an alias. Kind 1 shows its alias, kind 2 its name.
    // Organisation 5 shows its index, 6 has a blank one and shows its title. Course 7899, kind 99
    // and organisation 77 are not in the fixture at all.
    ViewWorld() : World(3)
    {
        tactics = theme(work(1, 7801, 1), 1, 1);
        tactics->OrgId = 5;
        history = theme(work(2, 7802, 2), 2, 1);
        history->OrgId = 6;
        unknown = theme(work(3, 7899, 99), 3, 1);
        unknown->OrgId = 77;
        signal = theme(work(4, 7803, 1), 4, 1);
        signal->OrgId = 6;
        complete();
    }
    // Makes a group's row from pairs of slot and theme. Six slots match term 7202, three days of
    // two pairs; slots count through the days, so slot 3 is the second pair of the second day. A
    // slot must be below Slots.
    TxpSchedulePlannerGroupSchedule row(std::initializer_list<std::pair<int, TxpScedulePlannerInitialWorkTheme *>> Lessons,
                                        std::size_t Slots = 6)
    {
        TxpSchedulePlannerGroupSchedule r(Slots);
        for (const auto &[slot, theme] : Lessons)
            r.Set(std::size_t(slot), theme, {});
        return r;
    }
    TxpScedulePlannerInitialWorkTheme *tactics, *history, *unknown, *signal;
};

// Turns the grid into one string per row, fixed rows and columns included, so a whole grid can be
// compared at once. The bar at the start of a header row comes from the empty corner cell.
QStringList gridRows(const TAdvStringGrid &G)
{
    QStringList out;
    for (int r = 0; r < G.RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < G.ColCount(); ++c)
            cells << G.Cells(c, r);
        out << cells.join(u'|');
    }
    return out;
}

} // namespace

TEST_F(PlannerRun, TheResultViewShowsAGroupPerRowAndALessonPerCell)
{
    ViewWorld world;
    TxpSchedulePlannerShowForm view;
    view.TermId = 7202;
    view.AddGroup(7302, world.row({{0, world.history}, {5, world.unknown}}));
    view.AddGroup(7301, world.row({{1, world.tactics}}));
    // Group 7399 is not in the fixture, so its row gets an empty label but still shows its
    // lessons.
    view.AddGroup(7399, world.row({{2, world.signal}, {3, world.tactics}}));
    // The second row of a group replaces its first.
    view.AddGroup(7301, world.row({{1, world.tactics}, {4, world.signal}}));
    view.BuildGrid();
    TAdvStringGrid &g = *view.Grid;
    EXPECT_EQ(g.FixedRows(), 2);
    EXPECT_EQ(g.FixedCols(), 1);
    EXPECT_EQ(g.DefaultColWidth(), 80);
    EXPECT_EQ(g.DefaultRowHeight(), 22);
    // Slot n stands in column n + 1. Rows follow the order of adding, not the group id, and a
    // group added again moves to the place of its last adding: 7301 comes after 7399. A lesson
    // reads course/kind/organisation, and one with nothing found keeps its slashes. The period
    // with status 0 gets no column.
    EXPECT_EQ(gridRows(g),
              QStringList({
                  QStringLiteral("|02.09|02.09|03.09|03.09|04.09|04.09"),
                  QStringLiteral("|1 пара|2 пара|1 пара|2 пара|1 пара|2 пара"),
                  QStringLiteral("ВТ-12|Ист./Семинар/Тема два|||||//"),
                  QStringLiteral("|||Связь/лк/Тема два|Тактика/лк/1.1||"),
                  QStringLiteral("ВТ-11||Тактика/лк/1.1|||Связь/лк/Тема два|"),
              }));
    // A day's date spans its pairs.
    for (int day = 0; day < 3; ++day) {
        // The first column holds the group names, so the days start at columns 1, 3 and 5. Only
        // the date row is merged; the pair names below keep a column each.
        TCellProperties *p = g.GetCellProperties(1 + day * 2, 0);
        EXPECT_EQ(p->ColSpan, 2) << day;
        EXPECT_EQ(g.GetCellProperties(1 + day * 2, 1)->ColSpan, 1) << day;
    }
    // Texts are trimmed, and an alias of spaces counts as missing. An unknown course is kept too,
    // with an empty text.
    EXPECT_EQ(view.CourseTexts, (std::map<int, QString>{{7801, QStringLiteral("Тактика")},
                                                        {7802, QStringLiteral("Ист.")},
                                                        {7803, QStringLiteral("Связь")},
                                                        {7899, QString()}}));
    // Built again from the same rows: the same grid.
    const QStringList first = gridRows(g);
    // Building must replace the old content; if it appended, rows or columns would double here.
    view.BuildGrid();
    EXPECT_EQ(gridRows(g), first);
    QTest::mouseClick(view.CloseButton, Qt::LeftButton);
    EXPECT_FALSE(view.isVisible());
}

// Edge cases of the grid's size. Without day columns the grid still keeps its two header rows, the
// name column and one blank column, hence "|".
TEST_F(PlannerRun, TheResultViewWithoutGroupsOrDays)
{
    struct Case
    {
        const char *name;
        int term;
        bool withGroup;
        QStringList rows;
    };
    // In the second and third case the group has a lesson in slot 0, but there is no day column to
    // show it, so only the group's name appears.
    const Case cases[] = {
        {"no group", 7202, false,
         {QStringLiteral("|02.09|02.09|03.09|03.09|04.09|04.09"), QStringLiteral("|1 пара|2 пара|1 пара|2 пара|1 пара|2 пара")}},
        {"a term of one day", 7203, true, {QStringLiteral("|"), QStringLiteral("|"), QStringLiteral("ВТ-11|")}},
        {"a term ending before its start", 7204, true, {QStringLiteral("|"), QStringLiteral("|"), QStringLiteral("ВТ-11|")}},
        {"an unknown term", 7999, false, {QStringLiteral("|"), QStringLiteral("|")}},
    };
    ViewWorld world;
    for (const Case &c : cases) {
        // A new view for each case, so that no groups are carried over.
        TxpSchedulePlannerShowForm view;
        view.TermId = c.term;
        if (c.withGroup)
            view.AddGroup(7301, world.row({{0, world.tactics}}));
        view.BuildGrid();
        EXPECT_EQ(gridRows(*view.Grid), c.rows) << c.name;
    }
}

TEST_F(PlannerRun, ShowResultOpensTheViewOfTheLastStreamsRunModally)
{
    ViewWorld world;
    auto f = wizard();
    f->show();
    QApplication::processEvents();
    // Changed from the two-week term to the three-day one, because the rows made by ViewWorld have
    // six slots.
    f->TermId = 7202;
    // The schedules are put in by hand, so the button can be tested without a run.
    f->StreamGroupSchedules = std::make_unique<std::map<int, TxpSchedulePlannerGroupSchedule>>();
    (*f->StreamGroupSchedules)[7302] = world.row({{0, world.history}});
    (*f->StreamGroupSchedules)[7301] = world.row({{1, world.tactics}});
    // No run has enabled the button, and click() on a disabled one does nothing.
    f->e03_ShowResult_Button->setEnabled(true);
    QStringList rows;
    bool owned = false;
    {
        // Has to be ready before the click: the view opens modally, so click() returns only after
        // the driver's step has closed the view.
        xp::testing::ModalDriver driver;
        driver.then([&](QWidget *w) {
            auto *view = qobject_cast<TxpSchedulePlannerShowForm *>(w);
            ASSERT_NE(view, nullptr);
            owned = view->parent() == f.get() || view->Owner() == f.get();
            // Copied while the view is open, since it no longer exists when the rows are compared.
            rows = gridRows(*view->Grid);
            QTest::mouseClick(view->CloseButton, Qt::LeftButton);
        });
        f->e03_ShowResult_Button->click();
    }
    EXPECT_TRUE(owned);
    // In the order of the schedules' map (ascending group id).
    EXPECT_EQ(rows, QStringList({
                        QStringLiteral("|02.09|02.09|03.09|03.09|04.09|04.09"),
                        QStringLiteral("|1 пара|2 пара|1 пара|2 пара|1 пара|2 пара"),
                        QStringLiteral("ВТ-11||Тактика/лк/1.1||||"),
                        QStringLiteral("ВТ-12|Ист./Семинар/Тема два|||||"),
                    }));
    // allWidgets also lists hidden widgets, so this shows that the view was destroyed and not
    // merely closed.
    int alive = 0;
    for (QWidget *w : QApplication::allWidgets())
        alive += qobject_cast<TxpSchedulePlannerShowForm *>(w) ? 1 : 0;
    EXPECT_EQ(alive, 0);
}

// Both steps prepare their data behind a busy window whose button cancels the build, but they end
// differently: step III returns normally and sets StreamsStepBroken, while RunGroupsStep lets
// EPlannerBuildBreak out to its caller.
TEST_F(PlannerRun, TheBusyWindowsBreakButtonEndsTheBuildWithoutAnErrorOrAResult)
{
    struct Case
    {
        const char *name;
        bool groups;
    };
    for (const Case c : {Case{"step III", false}, Case{"step IV", true}}) {
        auto f = wizard();
        f->show();
        QApplication::processEvents();
        f->TermId = 7205;
        const qsizetype before = m_dialogs.calls().size();
        QString title;
        bool clicked = false;
        Poller poll([&] {
            // The busy window is looked up among the application's windows by its type. Its break
            // button has to be visible too, as the click is aimed at that button.
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *busy = qobject_cast<TxpFindIndicatorForm *>(w);
                if (busy && busy->isVisible() && busy->doBreak->isVisible() && !clicked) {
                    title = busy->Title();
                    QTest::mouseClick(busy->doBreak, Qt::LeftButton);
                    // Taken from the window's own flag and not simply set to true, so a click that
                    // did not register is tried again at the next tick.
                    clicked = busy->BreakPressed;
                }
            }
        });
        if (c.groups) {
            EXPECT_THROW(f->RunGroupsStep(), EPlannerBuildBreak) << c.name;
            EXPECT_EQ(title, QStringLiteral("Подготовка данных расписания групп...")) << c.name;
        } else {
            // The build's queries pass the busy window until the click lands.
            f->DoRunStreamsStep();
            EXPECT_TRUE(f->StreamsStepBroken) << c.name;
            EXPECT_FALSE(f->StreamGroupSchedules) << c.name;
            EXPECT_FALSE(f->StreamGroupsModel) << c.name;
            EXPECT_EQ(title, QStringLiteral("Подготовка данных потоковых занятий...")) << c.name;
        }
        EXPECT_TRUE(clicked) << c.name;
        EXPECT_TRUE(f->isEnabled()) << c.name;
        EXPECT_FALSE(f->BuildStep) << c.name;
        EXPECT_EQ(f->Planner, nullptr) << c.name;
        // A break is the user's wish and not an error, so no dialog may appear.
        EXPECT_EQ(m_dialogs.calls().size(), before) << c.name;
        // topLevelWidgets includes hidden windows, so a busy window that was only hidden would be
        // counted here.
        int busyLeft = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            busyLeft += qobject_cast<TxpFindIndicatorForm *>(w) ? 1 : 0;
        EXPECT_EQ(busyLeft, 0) << c.name;
    }
}

// The fixture's stream item is taught by 9301. The inserted row covers every weekday, both pairs
// and the whole of term 7205, so it is certain before any cycle that pairs must be left out, and
// the wizard asks before it runs.
TEST_F(PlannerRun, DecliningTheRunAfterACertainShortfallEndsStepThreeWithoutAResult)
{
    // The stream's lecturer may teach at no pair of the term.
    exec(QStringLiteral("INSERT INTO schedule_teachers (term_id, mid, day_of_week, period_id, begin_date, end_date) VALUES "
                        "(7205, 9301, '{1,2,3,4,5,6,7}', '{7211,7212}', '2030-09-02', '2030-09-15')"));
    auto f = wizard();
    bool asked = false;
    // Replaces the callback from wizard(), which would agree to everything. Returning false
    // declines the run.
    f->ClashReport = [&asked](const TxpSchedulePlannerInitial &, const std::vector<TxpSchedulePlannerFinding> &Found,
                              bool Streams, TxpSchedulePlannerClashReportForm::TMode Mode) {
        asked = true;
        EXPECT_TRUE(Streams);
        // AskRun is the question before the run, unlike the Inform report that follows a finished
        // run with pairs left out.
        EXPECT_EQ(Mode, TxpSchedulePlannerClashReportForm::TMode::AskRun);
        EXPECT_TRUE(std::any_of(Found.begin(), Found.end(), [](const TxpSchedulePlannerFinding &F) {
            return F.Kind == TxpSchedulePlannerFindingKind::TeacherShortfall;
        }));
        return false;
    };
    f->show();
    f->DoRunStreamsStep();
    EXPECT_TRUE(asked);
    // Declining is treated like a break during the build: the same flag is set, and no exception
    // leaves the step.
    EXPECT_TRUE(f->StreamsStepBroken);
    EXPECT_FALSE(f->StreamGroupSchedules);
    // Still -1, so not a single cycle was counted; a finished run would have left FxCount + 1
    // here.
    EXPECT_EQ(f->StagnationCount, -1);
    EXPECT_TRUE(f->isEnabled());
}
