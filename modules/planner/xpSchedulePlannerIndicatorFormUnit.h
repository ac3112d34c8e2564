#pragma once

#include <QDialog>

#include <atomic>

class QLabel;
class QProgressBar;
class TAdvGlowButton;

// "Поиск": the progress window of a planner run. It shows the best result
// found so far and keeps the two flags through which the user pauses and
// breaks off the run; the run loop reads them from its own thread. GUI
// thread otherwise.
class TxpSchedulePlannerIndicatorForm : public QDialog
{
    Q_OBJECT
public:
    explicit TxpSchedulePlannerIndicatorForm(QWidget *Owner = nullptr);
    ~TxpSchedulePlannerIndicatorForm() override;

    QLabel *State = nullptr;
    QLabel *lblFCnt = nullptr;
    QLabel *FCntValue = nullptr;
    QLabel *lblFx = nullptr;
    QLabel *FxValue = nullptr;
    QLabel *lblSetPairsPercent = nullptr;
    QLabel *SetPairsPercentValue = nullptr;
    QLabel *lblLeftPairs = nullptr;
    QLabel *LeftPairsValue = nullptr;
    QLabel *lblStudySchemeViolations = nullptr;
    QLabel *StudySchemeViolationsValue = nullptr;
    QLabel *lblSameTeachers = nullptr;
    QLabel *SameTeachersValue = nullptr;
    QLabel *lblSameRooms = nullptr;
    QLabel *SameRoomsValue = nullptr;
    QLabel *lblFourthPairs = nullptr;
    QLabel *FourthPairsValue = nullptr;
    QLabel *lblPairsOnWeekend = nullptr;
    QLabel *PairsOnWeekendValue = nullptr;
    // How far the run is: cycles, time since the start and since the last
    // improvement, and the counter against the stop threshold.
    QLabel *lblCycles = nullptr;
    QLabel *CyclesValue = nullptr;
    QLabel *lblElapsed = nullptr;
    QLabel *ElapsedValue = nullptr;
    QLabel *lblSinceImprovement = nullptr;
    QLabel *SinceImprovementValue = nullptr;
    QProgressBar *StopProgress = nullptr;
    TAdvGlowButton *StopResumeButton = nullptr;
    TAdvGlowButton *BreakButton = nullptr;

    // Written here, read by the run thread between cycles.
    std::atomic<bool> Paused{false};
    std::atomic<bool> BreakRequested{false};

    void FormCreate();
    void SetState(bool Running);
    void ShowFCnt(int Value);
    void ShowFx(double Value);
    void ShowSetPairsPercent(double Value);
    void ShowLeftPairs(int Value);
    void ShowStudySchemeViolations(double Value);
    void ShowSameTeachers(int Value);
    void ShowSameRooms(int Value);
    void ShowFourthPairs(int Value);
    void ShowPairsOnWeekend(int Value);
    // Cycles run, milliseconds since the start and since the last
    // improvement, the counter (below 0 shows an empty bar) and the threshold.
    void ShowProgress(int Cycles, qint64 ElapsedMs, qint64 SinceImprovementMs, int StagnationCount, int FxCount);
    void StopResumeButtonClick();
    void BreakButtonClick();

    // "h:mm:ss".
    static QString DurationText(qint64 Ms);

protected:
    // No close but through the break button and the run.
    void keyPressEvent(QKeyEvent *Event) override;

private:
    void buildUi();
};
