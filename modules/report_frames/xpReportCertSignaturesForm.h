#pragma once

// The signing dialog of certificate-type reports ("Подписание").

#include <QDialog>

class QFrame;
class QPushButton;
class QVariant;
class TReportCertSignaturesFrame;
class TxpMemParamManager;
struct TSigningDialogRun;

class TReportCertSignaturesForm : public QDialog
{
    Q_OBJECT
public:
    explicit TReportCertSignaturesForm(QWidget *Parent = nullptr);

    qint32 ReportID = 0;
    TxpMemParamManager *Params = nullptr;
    bool Saved = false;

    TReportCertSignaturesFrame *ReportCertSignaturesFrame = nullptr;
    QFrame *Panel1 = nullptr;
    QPushButton *SaveButton = nullptr, *CancelButton = nullptr;

    void FormShow();
    void SaveButtonClick();
    void CancelButtonClick();

    // Whether a report variable holds true: boolean true, a non-zero
    // number, or the text "True" or "1" in any case.
    static bool HoldsTrue(const QVariant &Value);

protected:
    void showEvent(QShowEvent *Event) override;

private:
    bool m_shown = false;
};

// The dialog for the signing entry point.
bool RunReportCertSignaturesForm(TSigningDialogRun &Run);
