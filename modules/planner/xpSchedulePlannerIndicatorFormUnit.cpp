/*
 * Builds and drives a borderless window that reports on a running calculation and lets the user
 * pause it or break it off. The constructor creates the widgets in code and then resets them
 * through FormCreate, which needs the pointers that buildUi sets. After that SetState switches
 * texts and buttons between running and stopped, and the Show methods turn numbers into label
 * text. A click leaves the user's wish in the atomic flags Paused and BreakRequested; after a
 * pause or resume click the button stays disabled until SetState enables it again.
 */
#include "xpSchedulePlannerIndicatorFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QVariant>

TxpSchedulePlannerIndicatorForm::TxpSchedulePlannerIndicatorForm(QWidget *Owner) : QDialog(Owner)
{
    buildUi();
    FormCreate();
}

// The widgets are children of the dialog, so Qt deletes them together with it and nothing is left
// to free here.
TxpSchedulePlannerIndicatorForm::~TxpSchedulePlannerIndicatorForm() = default;

void TxpSchedulePlannerIndicatorForm::buildUi()
{
    setObjectName(QStringLiteral("xpSchedulePlannerIndicatorForm"));
    setWindowTitle(QStringLiteral("Поиск"));
    // Borderless and on top; it takes the input while the run goes on.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::ApplicationModal);
    auto *outer = new QVBoxLayout(this);
    State = new QLabel(this);
    State->setObjectName(QStringLiteral("State"));
    QFont big = State->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    State->setFont(big);
    State->setAlignment(Qt::AlignCenter);
    outer->addWidget(State);
    auto *grid = new QGridLayout;
    int row = 0;
    // Makes one grid row of caption and value. The label pointers come in by reference because the
    // lambda fills the members themselves, and row is captured by reference so that each call
    // lands one line below the previous one. The order of the calls is therefore the order on
    // screen.
    auto pair = [&](QLabel *&Caption, const char *CaptionName, const QString &Text, QLabel *&Value, const char *ValueName) {
        Caption = new QLabel(Text, this);
        Caption->setObjectName(QString::fromLatin1(CaptionName));
        Value = new QLabel(this);
        Value->setObjectName(QString::fromLatin1(ValueName));
        Value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Value->setMinimumWidth(100);
        grid->addWidget(Caption, row, 0);
        grid->addWidget(Value, row, 1);
        ++row;
    };
    pair(lblFCnt, "lblFCnt", QStringLiteral("fCnt:"), FCntValue, "FCntValue");
    pair(lblFx, "lblFx", QStringLiteral("fx:"), FxValue, "FxValue");
    pair(lblSetPairsPercent, "lblSetPairsPercent", QStringLiteral("Расставлено занятий:"), SetPairsPercentValue,
         "SetPairsPercentValue");
    pair(lblLeftPairs, "lblLeftPairs", QStringLiteral("Пропущено занятий:"), LeftPairsValue, "LeftPairsValue");
    pair(lblStudySchemeViolations, "lblStudySchemeViolations", QStringLiteral("Коэфф. нарушения СЛС:"),
         StudySchemeViolationsValue, "StudySchemeViolationsValue");
    pair(lblSameTeachers, "lblSameTeachers", QStringLiteral("Пересечений по преп.:"), SameTeachersValue,
         "SameTeachersValue");
    pair(lblSameRooms, "lblSameRooms", QStringLiteral("Пересечений по ауд.:"), SameRoomsValue, "SameRoomsValue");
    pair(lblFourthPairs, "lblFourthPairs", QStringLiteral("4-х пар:"), FourthPairsValue, "FourthPairsValue");
    pair(lblPairsOnWeekend, "lblPairsOnWeekend", QStringLiteral("Занятий в субботу:"), PairsOnWeekendValue,
         "PairsOnWeekendValue");
    pair(lblCycles, "lblCycles", QStringLiteral("Поколений рассчитано:"), CyclesValue, "CyclesValue");
    pair(lblElapsed, "lblElapsed", QStringLiteral("Время расчета:"), ElapsedValue, "ElapsedValue");
    pair(lblSinceImprovement, "lblSinceImprovement", QStringLiteral("Без улучшения:"), SinceImprovementValue,
         "SinceImprovementValue");
    outer->addLayout(grid);
    StopProgress = new QProgressBar(this);
    StopProgress->setObjectName(QStringLiteral("StopProgress"));
    StopProgress->setToolTip(QStringLiteral("До автоматической остановки"));
    StopProgress->setTextVisible(false);
    outer->addWidget(StopProgress);
    auto *buttons = new QHBoxLayout;
    StopResumeButton = new TAdvGlowButton(this);
    StopResumeButton->setObjectName(QStringLiteral("StopResumeButton"));
    // In a QDialog push buttons are auto-default, so Enter could trigger one of them. Switched off
    // here and for the break button, Enter alone does not pause or end a run.
    StopResumeButton->setAutoDefault(false);
    BreakButton = new TAdvGlowButton(this);
    BreakButton->setObjectName(QStringLiteral("BreakButton"));
    BreakButton->setText(QStringLiteral("Прервать расчет"));
    BreakButton->setAutoDefault(false);
    buttons->addWidget(StopResumeButton);
    buttons->addWidget(BreakButton);
    outer->addLayout(buttons);
    connect(StopResumeButton, &QPushButton::clicked, this, [this] { StopResumeButtonClick(); });
    connect(BreakButton, &QPushButton::clicked, this, [this] { BreakButtonClick(); });
}

void TxpSchedulePlannerIndicatorForm::FormCreate()
{
    // Only the value labels and the state are cleared; the captions keep the texts given in
    // buildUi.
    for (QLabel *l : {State, FCntValue, FxValue, SetPairsPercentValue, LeftPairsValue, StudySchemeViolationsValue,
                      SameTeachersValue, SameRoomsValue, FourthPairsValue, PairsOnWeekendValue, CyclesValue, ElapsedValue,
                      SinceImprovementValue})
        l->clear();
    // A range of 0 to 0 would make QProgressBar show its moving busy display, so an empty bar
    // needs a maximum of at least 1.
    StopProgress->setRange(0, 1);
    StopProgress->setValue(0);
    StopResumeButton->setText(QString());
    // Both buttons stay disabled until the first SetState, since there is no run yet that could
    // take the flags.
    StopResumeButton->setEnabled(false);
    BreakButton->setEnabled(false);
    Paused.store(false);
    BreakRequested.store(false);
}

// Breaking off is offered only while the run is stopped, so the user pauses first and then breaks
// off. A start clears both flags; a stop clears only BreakRequested and leaves Paused alone,
// because the next click on the button flips whatever value it finds there.
void TxpSchedulePlannerIndicatorForm::SetState(bool Running)
{
    if (Running) {
        State->setText(QStringLiteral("Расчет..."));
        StopResumeButton->setText(QStringLiteral("Остановить"));
        StopResumeButton->setEnabled(true);
        BreakButton->setEnabled(false);
        Paused.store(false);
        BreakRequested.store(false);
    } else {
        State->setText(QStringLiteral("Расчет остановлен"));
        StopResumeButton->setText(QStringLiteral("Запустить"));
        StopResumeButton->setEnabled(true);
        BreakButton->setEnabled(true);
        BreakRequested.store(false);
    }
}

void TxpSchedulePlannerIndicatorForm::ShowFCnt(int Value)
{
    FCntValue->setText(xp::format(QStringLiteral("%d"), {Value}));
}

void TxpSchedulePlannerIndicatorForm::ShowFx(double Value)
{
    FxValue->setText(xp::format(QStringLiteral("%f"), {Value}));
}

// The value is shown unscaled and must already be a percentage: 87.5 gives two decimals and a
// percent sign, whereas a fraction such as 0.875 would read as less than one percent.
void TxpSchedulePlannerIndicatorForm::ShowSetPairsPercent(double Value)
{
    SetPairsPercentValue->setText(xp::format(QStringLiteral("%.2f%%"), {Value}));
}

void TxpSchedulePlannerIndicatorForm::ShowLeftPairs(int Value)
{
    LeftPairsValue->setText(xp::format(QStringLiteral("%d"), {Value}));
}

void TxpSchedulePlannerIndicatorForm::ShowStudySchemeViolations(double Value)
{
    StudySchemeViolationsValue->setText(xp::format(QStringLiteral("%.2f"), {Value}));
}

void TxpSchedulePlannerIndicatorForm::ShowSameTeachers(int Value)
{
    SameTeachersValue->setText(xp::format(QStringLiteral("%d"), {Value}));
}

void TxpSchedulePlannerIndicatorForm::ShowSameRooms(int Value)
{
    SameRoomsValue->setText(xp::format(QStringLiteral("%d"), {Value}));
}

void TxpSchedulePlannerIndicatorForm::ShowFourthPairs(int Value)
{
    FourthPairsValue->setText(xp::format(QStringLiteral("%d"), {Value}));
}

void TxpSchedulePlannerIndicatorForm::ShowPairsOnWeekend(int Value)
{
    PairsOnWeekendValue->setText(xp::format(QStringLiteral("%d"), {Value}));
}

// Whole seconds, rounded down, with negative times shown as zero. Hours are neither padded nor
// wrapped at 24: 3725000 ms are 3725 s, that is 3600 / 3600 = 1 hour, 62 % 60 = 2 minutes and 5
// seconds, so "1:02:05".
QString TxpSchedulePlannerIndicatorForm::DurationText(qint64 Ms)
{
    const qint64 s = qMax<qint64>(0, Ms) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

void TxpSchedulePlannerIndicatorForm::ShowProgress(int Cycles, qint64 ElapsedMs, qint64 SinceImprovementMs,
                                                   int StagnationCount, int FxCount)
{
    CyclesValue->setText(QString::number(Cycles));
    ElapsedValue->setText(DurationText(ElapsedMs));
    SinceImprovementValue->setText(DurationText(SinceImprovementMs));
    // The stop comes when the counter exceeds the threshold.
    const int max = qMax(1, FxCount) + 1;
    // With a threshold of 100 the range is 0 to 101, so the bar is still one step short at 100 and
    // full at 101. The range is set before the value because QProgressBar ignores values outside
    // its range.
    StopProgress->setRange(0, max);
    StopProgress->setValue(qBound(0, StagnationCount, max));
}

void TxpSchedulePlannerIndicatorForm::StopResumeButtonClick()
{
    // The text depends on the old value of Paused, so it has to be chosen before the flag is
    // flipped below.
    State->setText(Paused.load() ? QStringLiteral("Запуск...") : QStringLiteral("Остановка..."));
    // Disabled until SetState confirms the change; a second click before that would flip the flag
    // back.
    StopResumeButton->setEnabled(false);
    Paused.store(!Paused.load());
}

void TxpSchedulePlannerIndicatorForm::BreakButtonClick()
{
    // The flag is set before the window closes, so that code reacting to the close already finds
    // the request.
    BreakRequested.store(true);
    close();
}

// QDialog rejects itself on Escape, which would hide the window without setting BreakRequested.
// The key is accepted and dropped here; other keys go on to the base class.
void TxpSchedulePlannerIndicatorForm::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_Escape) {
        Event->accept();
        return;
    }
    QDialog::keyPressEvent(Event);
}
