#pragma once

#include "xpLookFormUnit.h"

class QLineEdit;
class QPushButton;
class QTimer;
class TcxRxDateEdit;

// "Журнал доступа к файлам": the uploads, downloads and deletions of files
// by user and period; follows the current moment until an end is chosen.
class TxpFilesLoadLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpFilesLoadLookForm(QObject *Owner = nullptr);

    QLineEdit *fltUser = nullptr;
    TcxRxDateEdit *cxFromDate = nullptr;
    QLineEdit *cxFromTime = nullptr;
    TcxRxDateEdit *cxToDate = nullptr;
    QLineEdit *cxToTime = nullptr;
    QPushButton *RefreshButton = nullptr;
    TAdvGlowButton *OpenEditCard = nullptr;
    QTimer *Timer1 = nullptr;

    bool FollowNow() const { return m_followNow; }

    void FormCreate() override;
    void SetAccess() override;
    void GetSQL(QString &SQL) override;
    void Refresh() override;
    void Timer1Timer();
    // Choosing an end date or time: the end stays.
    void StopTimer();
    void OpenEditCardClick();
    // The four editor checks; false (the box shown, the editor focused) on the first failure.
    bool CheckPeriod();

private:
    bool m_followNow = false;
};
