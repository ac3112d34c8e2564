#pragma once

#include "xpFormUnit.h"
#include "xpSchedulePlannerClashReportFormUnit.h"
#include "xpSchedulePlannerInputBuilderUnit.h"
#include "xpSchedulePlannerVariableItemsUnit.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <atomic>
#include <exception>
#include <functional>
#include <map>
#include <memory>

class TAdvGlowButton;
class TcxComboBox;
class TcxLabel;
class QPushButton;
class TxpSchedulePlannerGeneticAlg;
class TxpSchedulePlannerGroupSchedule;
class TxpSchedulePlannerIndicatorForm;
class TxpSchedulePlannerInitial;

// "Составление расписания": the wizard that leads a user through the checks
// of a term's calendar and thematic plans to the planned timetable, one step
// after the other.
class TxpqdmSchedulingForm_v_2_0 : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpqdmSchedulingForm_v_2_0(QObject *Owner = nullptr);
    ~TxpqdmSchedulingForm_v_2_0() override;

    // --- components
    TcxLabel *cxLabel1 = nullptr;
    TcxComboBox *school_year_cxComboBox = nullptr;
    TcxLabel *cxLabel2 = nullptr;
    TcxComboBox *terms_cxComboBox = nullptr;
    QPushButton *e01_CheckGraph_Button = nullptr;
    QPushButton *e02_CheckKTP_Button = nullptr;
    QPushButton *e03_SetLessons_Button = nullptr;
    QPushButton *e03_ShowResult_Button = nullptr;
    QPushButton *e04_GetSchedule_Button = nullptr;
    QPushButton *e05_CheckSchedule_Button = nullptr;
    TAdvGlowButton *CancelButton = nullptr;

    // --- state
    int ThreadsCount = 1;
    // trmid of the selected term, -1 without one.
    int TermId = -1;
    // Null without a term.
    QDate TermStart;
    QDate TermEnd;
    quint8 PairsPerDay = 0;
    // The last streams run: the schedule row of each group and the model it
    // came from; owned here until step III runs again or the wizard goes.
    std::unique_ptr<std::map<int, TxpSchedulePlannerGroupSchedule>> StreamGroupSchedules;
    std::unique_ptr<TxpSchedulePlannerInitial> StreamGroupsModel;
    // sh_var_id of the timetable the last planning saved.
    QString SavedVariantId;

    // --- handlers
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy();
    void school_year_cxComboBoxPropertiesEditValueChanged();
    void terms_cxComboBoxPropertiesEditValueChanged();
    void e01_CheckGraph_ButtonClick();
    void e02_CheckKTP_ButtonClick();
    void e03_SetLessons_ButtonClick();
    void e04_GetSchedule_ButtonClick();
    void e05_CheckSchedule_ButtonClick();
    void CancelButtonClick();

    // --- operations
    void ResetSteps();
    void LoadTermData();
    // The data module's check raises without a connection; should the
    // connection still report itself closed, the error box says so once.
    void CheckConnection();
    // The planner input of the selected term; the caller owns the algorithm
    // and its model.
    TxpSchedulePlannerInputBuilder::TBuilt<TxpSchedulePlannerGeneticAlgGroups> BuildGroupsPlannerInput();
    TxpSchedulePlannerInputBuilder::TBuilt<TxpSchedulePlannerGeneticAlgStreams> BuildStreamsPlannerInput();

    // The streams that the last step III could place (0 when none).
    int PlaceableStreams = 0;
    // Handed to the builds as their step (the busy window's progress and
    // break); empty outside a run's build.
    std::function<void()> BuildStep;
    // The last step III's build was broken off by the user: no result.
    bool StreamsStepBroken = false;
    // Called by step III for the placeable streams: DoRunStreamsStep unless
    // replaced.
    std::function<void()> RunStreamsStep;
    // Shows restrictions that clash (before a run or in its best plan) and
    // returns whether the user goes on: the report window unless replaced.
    using TClashReport = std::function<bool(const TxpSchedulePlannerInitial &, const std::vector<TxpSchedulePlannerFinding> &,
                                            bool Streams, TxpSchedulePlannerClashReportForm::TMode)>;
    TClashReport ClashReport;

    // --- the planner run
    // The algorithm of the current run (not owned) and its progress window,
    // which exists only while RunPlanner runs.
    TxpSchedulePlannerGeneticAlg *Planner = nullptr;
    TxpSchedulePlannerIndicatorForm *Indicator = nullptr;
    int FxCount = 2000;
    // Written by the run thread, read here only inside its blocking
    // hand-overs.
    int StagnationCount = -1;
    TxpSchedulePlannerIndividFitness BestFitness;
    std::atomic<bool> StopRequested{false};
    std::atomic<bool> RunClosed{false};

    // Runs the planner on its own thread until it stops, with the progress
    // window; returns when the thread has ended. A failure of the run is
    // raised here.
    void RunPlanner(TxpSchedulePlannerGeneticAlg &APlanner);
    // The run thread's body.
    void PlannerRunLoop();
    // On the GUI thread, for the run thread.
    void UpdatePlannerIndicator();
    void CloseIndicator();
    // Step III's run: the streams planner, its result kept as the group
    // schedules of the last streams run.
    void DoRunStreamsStep();
    // Step IV's run; the caller saves the best individual and frees both.
    // A build the user broke off, or a run declined after the check of its
    // input, raises EPlannerBuildBreak.
    TxpSchedulePlannerInputBuilder::TBuilt<TxpSchedulePlannerGeneticAlgGroups> RunGroupsStep();
    void e03_ShowResult_ButtonClick();
    // Step IV's run and save; true once committed, VariantId then the key of
    // the last week's variant.
    bool SaveGroupsSchedule(QString &VariantId);

    // The warning text of a list of rows found by a check.
    static QString ListingText(const QString &Heading, const QStringList &Lines);

private:
    void buildUi();
    // The check of a built input: true when nothing clashes or the user
    // runs anyway.
    bool RunDespitePreCheck(const TxpSchedulePlannerInitial &Model, bool Streams);
    // Build behind the busy window whose break button breaks it off
    // (EPlannerBuildBreak).
    template <class T>
    TxpSchedulePlannerInputBuilder::TBuilt<T> BuildWithBusyWindow(
        const QString &Title, const std::function<TxpSchedulePlannerInputBuilder::TBuilt<T>()> &Build);
    int selectedSchoolYear() const;
    // Shows the listing of the query's rows when it has any; the rows are
    // turned into lines by Line. True when there were rows.
    bool showListing(const QString &Heading, const QString &Sql, const std::function<QString(const QStringList &)> &Line);
    void continueInformation();
    void enableAndFocus(QWidget *W);
    bool m_destroyed = false;
    // The progress figures of the last cycle, with BestFitness.
    int m_runCycles = 0;
    qint64 m_runElapsedMs = 0;
    qint64 m_runSinceImprovementMs = 0;
    std::exception_ptr m_runFailure;
};
