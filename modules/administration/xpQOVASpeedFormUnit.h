#pragma once

#include "xpFormUnit.h"

class QLabel;
class QProgressBar;
class TAdvGlowButton;

// "Скорость обработки запросов в WXE ВУЗ": times a typical statement on the
// data service and shows the performance index (the mean time of one
// statement in hundredths of a millisecond).
class TxpQOVASpeedForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpQOVASpeedForm(QObject *Owner = nullptr);

    QLabel *IndexLabel = nullptr;
    QLabel *lblInfo = nullptr;
    QLabel *SpeedLbl = nullptr;
    QProgressBar *ProgressBar = nullptr;
    TAdvGlowButton *MeasureButton = nullptr;
    TAdvGlowButton *CancelButton = nullptr;

    // The number of statements of one measurement.
    int StatementCount = 10000;

    void Measure();
    void MeasureButtonClick();
    void CancelButtonClick();

private:
    qint64 m_start = 0;
    bool m_stop = false;
};
