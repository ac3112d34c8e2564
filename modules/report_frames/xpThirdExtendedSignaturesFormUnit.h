/*
 * Declares a dialog whose ReportID and Params are filled by the caller before exec and whose Saved
 * flag is read after it.
 */
#pragma once

// The approval-and-agreement signing dialog ("Подписание").

#include <QDialog>

class QFrame;
class QPushButton;
class TThirdExtendedSignaturesFrame;
class TxpMemParamManager;
struct TSigningDialogRun;

class TThirdExtendedSignaturesForm : public QDialog
{
    Q_OBJECT
public:
    explicit TThirdExtendedSignaturesForm(QWidget *Parent = nullptr);

    qint32 ReportID = 0;
    // Borrowed from the caller; while it is null, saving stores the signatures but sets no report
    // parameters.
    TxpMemParamManager *Params = nullptr;
    bool Saved = false;

    TThirdExtendedSignaturesFrame *ThirdExtendedSignaturesFrame1 = nullptr;
    QFrame *Panel1 = nullptr;
    QPushButton *SaveButton = nullptr, *CancelButton = nullptr;

    void FormShow();
    void SaveButtonClick();
    void CancelButtonClick();

protected:
    void showEvent(QShowEvent *Event) override;

private:
    bool m_shown = false;
};

// The dialog for the signing entry point.
bool RunThirdExtendedSignaturesForm(TSigningDialogRun &Run);
