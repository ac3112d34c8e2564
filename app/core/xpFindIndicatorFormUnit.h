#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The busy window: a title line, a detail line, a progress bar from 0 to 100
// showing Position * 100 / Max, and a break button (hidden unless asked for).
// Used as a progress window the caller shows and updates, or as a modal
// runner of Work. It is application-modal: SetTitle, SetDetail and StepBy
// let events through, and no other window may take input meanwhile. GUI
// thread.
class TxpFindIndicatorForm : public QDialog
{
    Q_OBJECT
public:
    using TWork = std::function<void(TxpFindIndicatorForm *Form)>;

    // A widget owner becomes the window's parent; any other owner frees the
    // form itself.
    explicit TxpFindIndicatorForm(QObject *Owner = nullptr);
    ~TxpFindIndicatorForm() override;

    QObject *Owner() const { return m_owner; }

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QProgressBar *Progress = nullptr;
    QPushButton *doBreak = nullptr;
    QTimer *Timer = nullptr;
    QTimer *secTimer = nullptr;
    QTimer *ShowDelay = nullptr;

    TWork Work;
    bool BreakPressed = false;
    int SwingDirection = 1;

    void SetMax(int N);
    void SetPosition(int N);
    int GetMax() const { return m_max; }
    int GetPosition() const { return m_position; }
    void MoveBy(int D) { SetPosition(m_position + D); }
    // MoveBy, repaint, process pending events.
    void StepBy(int D);
    void IncMax(int D) { SetMax(m_max + D); }
    // Back and forth between 1 and Max.
    void Swing();
    // The title; clears the detail line, repaints, processes pending events.
    void SetTitle(const QString &Text);
    void SetDetail(const QString &Text);
    QString Title() const;
    QString Detail() const;

    // Shows a form without owner, runs Method with it and frees it.
    static void RunWithIndicator(const TWork &Method, bool ShowBreak);
    // The intervals new forms start with: Timer (the latest start of the
    // modal work, 1000 ms; the work starts as soon as the window is on
    // screen) and secTimer (one step, 1000 ms). A setting for tests.
    static void SetTimerIntervals(int TimerMs, int SecTimerMs);
    static int TimerInterval();
    static int SecTimerInterval();
    // The progress handler of file transfers (TOnProgress).
    static void IndicatorProgress(QObject *Sender, const QString &Text, float Fraction, QObject *&Form);

    // Handlers.
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();
    void Label1ChangeBounds();
    void doBreakClick();
    void TimerTimer();
    void secTimerTimer();
    void ShowDelayTimer();

signals:
    // Each new title, as SetTitle sets it: a watcher sees every line, not
    // only those it happens to catch between events.
    void TitleChanged(const QString &Text);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void repaintNow();

    QPointer<QObject> m_owner;
    int m_max = 0;
    int m_position = 0;
};
