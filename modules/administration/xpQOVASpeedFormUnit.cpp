/*
 * Measures how fast the data service answers by running one aggregate query many times in the
 * interface thread. Measure adds up the time of the statements and refreshes the figures after
 * each one, then lets Qt handle waiting events so that the window stays alive. A click on
 * "Закрыть" therefore arrives in the middle of the loop, and the two sides talk through m_stop.
 */
#include "xpQOVASpeedFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "Format.h"
#include "ModuleSql.h"
#include "xpDataModuleUnit.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

#include <cmath>

TxpQOVASpeedForm::TxpQOVASpeedForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpQOVASpeedFormUnit"));
    setWindowTitle(QStringLiteral("Скорость обработки запросов в WXE ВУЗ"));
    auto *root = new QVBoxLayout(ClientArea());
    auto *index = new QHBoxLayout;
    index->addWidget(new QLabel(QStringLiteral("Индекс производительности:"), ClientArea()));
    IndexLabel = new QLabel(ClientArea());
    IndexLabel->setObjectName(QStringLiteral("IndexLabel"));
    index->addWidget(IndexLabel, 1);
    root->addLayout(index);
    lblInfo = new QLabel(ClientArea());
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setVisible(false);
    SpeedLbl = new QLabel(ClientArea());
    SpeedLbl->setObjectName(QStringLiteral("SpeedLbl"));
    SpeedLbl->setVisible(false);
    ProgressBar = new QProgressBar(ClientArea());
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setVisible(false);
    root->addWidget(lblInfo);
    root->addWidget(SpeedLbl);
    root->addWidget(ProgressBar);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    MeasureButton = new TAdvGlowButton(ClientArea());
    MeasureButton->setObjectName(QStringLiteral("MeasureButton"));
    MeasureButton->setText(QStringLiteral("Измерить"));
    CancelButton = new TAdvGlowButton(ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setText(QStringLiteral("Закрыть"));
    CancelButton->setProperty("cancel", true);
    buttons->addWidget(MeasureButton);
    buttons->addWidget(CancelButton);
    root->addLayout(buttons);
    connect(MeasureButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("MeasureButtonClick"), [this] { MeasureButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
    FinishCreate();
}

void TxpQOVASpeedForm::MeasureButtonClick()
{
    // Cleared for each run; a flag left over from an earlier close would end the loop after its
    // first statement.
    m_stop = false;
    // Measure handles events while it runs, so with the button enabled a second click would start
    // another measurement inside the first.
    MeasureButton->setEnabled(false);
    const QPointer<TAdvGlowButton> button(MeasureButton);
    Measure();
    if (button)
        button->setEnabled(true);
}

void TxpQOVASpeedForm::Measure()
{
    ProgressBar->setValue(0);
    ProgressBar->setVisible(true);
    TxpDataModule &dm = dataModule();
    qint64 total = 0;
    for (int i = 1; i <= StatementCount; ++i) {
        // The clock is read right around ExecuteSQL, so the time spent on labels and events stays
        // out of the total.
        m_start = xp::tickCount();
        // The weekday runs through 1 to 7: i = 1 gives 2, i = 6 gives 7 and i = 7 gives 1.
        dm.ExecuteSQL(xp::format(QStringLiteral("select avg(t.x) as value from ( select count(*) as x from  qdm_schedule s where "
                                                "s.day_of_week=%0:d group by s.cid ) t; "),
                                 {(i % 7) + 1}));
        total += xp::tickCount() - m_start;
        // The speed needs a measured time: the first statements may take 0 ms.
        if (total > 0)
            SpeedLbl->setText(xp::format(QStringLiteral("%f запросов в сек."), {i * 1000.0 / double(total)}));
        lblInfo->setText(xp::format(QStringLiteral("Запросов: %d. Время: %f сек."), {i, double(total) / 1000.0}));
        // With 200 statements in 500 ms the speed is 400 per second, the time 0.5 s and the index
        // 100 * 500 / 200 = 250.
        IndexLabel->setText(QString::number(std::llround(100.0 * double(total) / i)) + u' ');
        // Widened to 64 bits before the multiplication, since StatementCount is public and i * 100
        // could pass the range of int.
        ProgressBar->setValue(int(qint64(i) * 100 / StatementCount));
        SpeedLbl->setVisible(true);
        lblInfo->setVisible(true);
        if (m_stop)
            break;
        // "Закрыть" only sets the flag; the loop ends at its next test.
        QCoreApplication::processEvents();
    }
    ProgressBar->setValue(100);
    ProgressBar->setVisible(false);
}

void TxpQOVASpeedForm::CancelButtonClick()
{
    // Set before close() because this may be running inside Measure's processEvents, with the loop
    // still to be resumed.
    m_stop = true;
    close();
}
