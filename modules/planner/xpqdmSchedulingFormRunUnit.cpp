// The planner wizard's runs: the planner on its own thread with the progress
// window, steps III and IV, and the view of the streams result.

#include "xpqdmSchedulingFormUnit_v_2_0.h"

#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpSchedulePlannerDiagnosisUnit.h"
#include "xpSchedulePlannerGeneticAlgUnit.h"
#include "xpSchedulePlannerIndicatorFormUnit.h"
#include "xpSchedulePlannerInitialItemsUnit.h"
#include "xpSchedulePlannerRunnerUnit.h"
#include "xpSchedulePlannerShowFormUnit.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QVariant>

#include <memory>

namespace {

// The busy window of a phase the progress window does not cover, with its
// break button; without an owner, since the wizard is disabled meanwhile.
std::unique_ptr<TxpFindIndicatorForm> plannerBusyWindow(const QString &Title, bool Break)
{
    auto busy = std::make_unique<TxpFindIndicatorForm>(nullptr);
    // With Break false nothing polls the button during that phase, so it is hidden rather than
    // left without effect.
    busy->doBreak->setVisible(Break);
    busy->SetMax(100);
    busy->show();
    busy->SetTitle(Title);
    return busy;
}

// Runs on the GUI thread for the run thread, which waits for it.
template <class F> void handOver(QObject *Context, F &&Call)
{
    // The call is queued to the thread Context lives in, and the caller sleeps until it has run
    // there. That thread must therefore be dispatching events, and calling this from the GUI
    // thread itself would deadlock.
    QMetaObject::invokeMethod(Context, std::forward<F>(Call), Qt::BlockingQueuedConnection);
}

} // namespace

// Starts PlannerRunLoop on a worker thread and keeps the caller inside a local event loop until
// that thread ends. It returns normally after a finished or a stopped run; an exception caught on
// the worker is thrown again here, on the GUI thread. APlanner stays owned by the caller and must
// outlive the call.
void TxpqdmSchedulingForm_v_2_0::RunPlanner(TxpSchedulePlannerGeneticAlg &APlanner)
{
    // Flags, counters and the stored failure are reset before the thread exists, so nothing of an
    // earlier run reaches the new runner or the window.
    RunClosed.store(false);
    StopRequested.store(false);
    Planner = &APlanner;
    StagnationCount = -1;
    BestFitness = TxpSchedulePlannerIndividFitness();
    m_runCycles = 0;
    m_runElapsedMs = 0;
    m_runSinceImprovementMs = 0;
    m_runFailure = nullptr;
    QVariant v;
    xpDataModule()->GetValueFromSQLDef(v, QStringLiteral("SELECT options_get_int_value('FxCount', 2000) As FxCount"), 2000);
    // A missing option row gives 2000 through the query default, a NULL value gives it through
    // this test.
    FxCount = v.isNull() ? 2000 : v.toInt();

    // Without a parent: the wizard is disabled while it runs, the window
    // must not be.
    auto indicator = std::make_unique<TxpSchedulePlannerIndicatorForm>();
    // The worker and the hand-overs reach the window through this plain pointer; the unique_ptr
    // above keeps the ownership.
    Indicator = indicator.get();
    indicator->SetState(true);

    std::unique_ptr<QThread> thread(QThread::create([this] { PlannerRunLoop(); }));
    QEventLoop wait;
    // Connected before the start, so that the end of even a very short run is reported. The signal
    // comes from the worker and is queued to this thread, so a quit sent just before exec() is
    // still delivered inside it.
    connect(thread.get(), &QThread::finished, &wait, &QEventLoop::quit);
    thread->start();
    // Whatever happens here, the thread has ended before the window goes.
    struct Join
    {
        TxpqdmSchedulingForm_v_2_0 &Form;
        QThread &Thread;
        // Matters when something throws between the start and the wait below. The worker may then
        // be blocked in a hand-over, and a plain wait() would hang both threads. So short waits of
        // 10 ms alternate with delivering the queued calls addressed to the form.
        ~Join()
        {
            if (!Thread.isFinished()) {
                Form.RunClosed.store(true);
                while (!Thread.wait(10))
                    QCoreApplication::sendPostedEvents(&Form, QEvent::MetaCall);
            }
        }
    } join{*this, *thread};

    indicator->adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        indicator->move(screen->availableGeometry().center() - indicator->rect().center());
    indicator->show();
    // The window is application-modal: this loop runs the hand-overs and
    // the window's own input, nothing else takes any.
    if (!thread->isFinished())
        wait.exec();
    // finished() is emitted while the thread is still winding down. Once this returns, the worker
    // writes no more fields, and m_runFailure can be read here.
    thread->wait();
    RunClosed.store(true);
    // Cleared before the window is destroyed, so that UpdatePlannerIndicator and CloseIndicator
    // find null instead of a dangling pointer.
    Indicator = nullptr;
    indicator.reset();
    if (m_runFailure) {
        // Moved to a local first, so that the form does not keep the exception alive after it has
        // been thrown.
        std::exception_ptr failure = m_runFailure;
        m_runFailure = nullptr;
        std::rethrow_exception(failure);
    }
}

// Body of the worker thread. The runner is created here and gets the flags by address: pause and
// break sit in the window, the other two in the form. Both must outlive the thread, which the join
// in RunPlanner ensures.
void TxpqdmSchedulingForm_v_2_0::PlannerRunLoop()
{
    bool closed = false;
    try {
        TxpSchedulePlannerRunner runner(*Planner, FxCount);
        runner.Paused = &Indicator->Paused;
        runner.BreakRequested = &Indicator->BreakRequested;
        runner.RunClosed = &RunClosed;
        runner.StopRequested = &StopRequested;
        // The figures are copied into form fields before the blocking hand-over. The worker stands
        // still while the GUI thread reads them, so the plain fields need no lock.
        runner.OnCycle = [this, &runner] {
            StagnationCount = runner.StagnationCount();
            BestFitness = runner.BestFitness();
            m_runCycles = runner.Cycles();
            m_runElapsedMs = runner.Elapsed().count();
            m_runSinceImprovementMs = runner.SinceImprovement().count();
            handOver(this, [this] { UpdatePlannerIndicator(); });
        };
        runner.OnSetState = [this](bool Running) { handOver(this, [this, Running] { Indicator->SetState(Running); }); };
        runner.OnClose = [this, &closed] {
            // Set before the hand-over, so that an exception after this point does not close the
            // window a second time from the catch block.
            closed = true;
            handOver(this, [this] { CloseIndicator(); });
        };
        runner.Run();
    } catch (...) {
        // An exception leaving a thread function would end the program, so it is stored for
        // RunPlanner to rethrow.
        m_runFailure = std::current_exception();
        if (!closed)
            handOver(this, [this] { CloseIndicator(); });
    }
}

void TxpqdmSchedulingForm_v_2_0::UpdatePlannerIndicator()
{
    if (!Indicator)
        return;
    const TxpSchedulePlannerIndividFitness &f = BestFitness;
    // Share of placed pairs among all pairs: 30 placed and 10 left give 30 / 40 * 100 = 75. With
    // no pairs at all the result is 100, which also avoids a division by zero.
    const double placed = f.PlacedPairs > 0 || f.LeftPairs > 0
                              ? double(f.PlacedPairs) / double(f.PlacedPairs + f.LeftPairs) * 100.0
                              : 100.0;
    Indicator->ShowFCnt(StagnationCount);
    Indicator->ShowFx(f.Penalty);
    Indicator->ShowSetPairsPercent(placed);
    Indicator->ShowLeftPairs(f.LeftPairs);
    Indicator->ShowStudySchemeViolations(f.StudySchemeViolations);
    Indicator->ShowSameTeachers(f.SameTeachers);
    Indicator->ShowSameRooms(f.SameRooms);
    Indicator->ShowFourthPairs(f.FourthPairs);
    Indicator->ShowPairsOnWeekend(f.PairsOnWeekend);
    // The limit comes from the options and may be zero or negative; the window is given at least
    // 1.
    Indicator->ShowProgress(m_runCycles, m_runElapsedMs, m_runSinceImprovementMs, StagnationCount, std::max(1, FxCount));
}

// Closes the window without destroying it; RunPlanner owns it and releases it after the thread has
// ended.
void TxpqdmSchedulingForm_v_2_0::CloseIndicator()
{
    if (!Indicator)
        return;
    Indicator->SetState(false);
    Indicator->close();
}

// Step III for the streams: build the input, ask about the pre-check findings, run the planner,
// turn its result into group schedules and store them for the view and for step IV. Breaking the
// build or declining the run sets StreamsStepBroken, which keeps the view button closed.
void TxpqdmSchedulingForm_v_2_0::DoRunStreamsStep()
{
    StreamGroupSchedules.reset();
    StreamGroupsModel.reset();
    setEnabled(false);
    struct Enable
    {
        // Enables the wizard again on every way out, including the early returns and exceptions.
        QWidget *Form;
        ~Enable() { Form->setEnabled(true); }
    } enable{this};
    TxpSchedulePlannerInputBuilder::TBuilt<TxpSchedulePlannerGeneticAlgStreams> built;
    try {
        built = BuildWithBusyWindow<TxpSchedulePlannerGeneticAlgStreams>(
            QStringLiteral("Подготовка данных потоковых занятий..."), [this] { return BuildStreamsPlannerInput(); });
    } catch (const EPlannerBuildBreak &) {
        // The user's choice: no error box, no result.
        StreamsStepBroken = true;
        return;
    }
    if (!RunDespitePreCheck(*built.Model, true)) {
        StreamsStepBroken = true;
        return;
    }
    RunPlanner(*built.Planner);
    auto schedules = std::make_unique<std::map<int, TxpSchedulePlannerGroupSchedule>>();
    std::unique_ptr<TxpSchedulePlannerInitial> model;
    {
        // Scoped, so that this window is gone before the clash report may open.
        const std::unique_ptr<TxpFindIndicatorForm> busy =
            plannerBusyWindow(QStringLiteral("Формирование расписания групп по потокам..."), false);
        built.Planner->BuildGroupSchedules(nullptr, *schedules, model);
    }
    // Only told: step IV stays possible.
    if (TxpSchedulePlannerIndividual *best = built.Planner->GetBestIndivid(nullptr)) {
        const std::vector<TxpSchedulePlannerFinding> findings =
            TxpSchedulePlannerDiagnosis(*built.Model).RunFindings(*best, built.Planner->LinkedTasks);
        if (!findings.empty() && ClashReport)
            ClashReport(*built.Model, findings, true, TxpSchedulePlannerClashReportForm::TMode::Inform);
    }
    // The algorithm refers to its model: it goes first.
    built.Planner.reset();
    Planner = nullptr;
    built.Model.reset();
    // The members are filled last. If anything above throws, both stay empty and no half-built
    // result can be viewed or passed on.
    StreamGroupSchedules = std::move(schedules);
    StreamGroupsModel = std::move(model);
}

TxpSchedulePlannerInputBuilder::TBuilt<TxpSchedulePlannerGeneticAlgGroups> TxpqdmSchedulingForm_v_2_0::RunGroupsStep()
{
    TxpSchedulePlannerInputBuilder::TBuilt<TxpSchedulePlannerGeneticAlgGroups> built =
        BuildWithBusyWindow<TxpSchedulePlannerGeneticAlgGroups>(QStringLiteral("Подготовка данных расписания групп..."),
                                                                 [this] { return BuildGroupsPlannerInput(); });
    // Declining is reported with the same exception type as a break during the build, so
    // SaveGroupsSchedule handles both in one catch.
    if (!RunDespitePreCheck(*built.Model, false))
        throw EPlannerBuildBreak(QStringLiteral("declined"));
    RunPlanner(*built.Planner);
    return built;
}

// True means go on. The user is asked just when there are findings and a report callback is set.
bool TxpqdmSchedulingForm_v_2_0::RunDespitePreCheck(const TxpSchedulePlannerInitial &Model, bool Streams)
{
    const std::vector<TxpSchedulePlannerFinding> findings = TxpSchedulePlannerDiagnosis(Model).PreCheck();
    return findings.empty() || !ClashReport
           || ClashReport(Model, findings, Streams, TxpSchedulePlannerClashReportForm::TMode::AskRun);
}

template <class T>
TxpSchedulePlannerInputBuilder::TBuilt<T>
TxpqdmSchedulingForm_v_2_0::BuildWithBusyWindow(const QString &Title,
                                                const std::function<TxpSchedulePlannerInputBuilder::TBuilt<T>()> &Build)
{
    const std::unique_ptr<TxpFindIndicatorForm> busy = plannerBusyWindow(Title, true);
    TxpFindIndicatorForm *form = busy.get();
    // Called by the builder as it works. The total is unknown, so the bar starts again at 0 when
    // it reaches its maximum of 100. A pressed break button leaves the build by exception.
    BuildStep = [form] {
        form->StepBy(1);
        if (form->GetPosition() >= form->GetMax())
            form->SetPosition(0);
        if (form->BreakPressed)
            throw EPlannerBuildBreak(QStringLiteral("break"));
    };
    // Declared after the window and so destroyed before it: BuildStep holds a raw pointer to the
    // form and must be empty by the time the form goes.
    struct Reset
    {
        std::function<void()> &Step;
        ~Reset() { Step = nullptr; }
    } reset{BuildStep};
    return Build();
}

void TxpqdmSchedulingForm_v_2_0::e03_ShowResult_ButtonClick()
{
    auto view = std::make_unique<TxpSchedulePlannerShowForm>(this);
    view->TermId = TermId;
    // After a broken or absent step III there is no map, and the view opens without groups.
    if (StreamGroupSchedules)
        for (const auto &entry : *StreamGroupSchedules)
            view->AddGroup(entry.first, entry.second);
    view->BuildGrid();
    view->ShowModal();
}
