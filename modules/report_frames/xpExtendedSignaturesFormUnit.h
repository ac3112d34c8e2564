#pragma once

// The signing dialog "Подписание" of the documents with an approving and an
// agreeing chief; the entry points open it.

#include <QDialog>

class QCheckBox;
class QFrame;
class QPushButton;
class TExtendedSignaturesFrame;
class TxpMemParamManager;
struct TSigningDialogRun;

class TExtendedSignaturesForm : public QDialog
{
    Q_OBJECT
public:
    explicit TExtendedSignaturesForm(QWidget *Parent = nullptr);

    // True only once the save of the confirmation has gone through.
    bool Confirmed = false;
    qint32 ReportID = 0;
    TxpMemParamManager *Params = nullptr;
    // The control plan's short form: chiefs only, captioned as its roles.
    bool ControlPlanMode = false;
    bool Saved = false;

    TExtendedSignaturesFrame *ExtendedSignaturesFrame = nullptr;
    QFrame *Panel1 = nullptr;
    QPushButton *SaveButton = nullptr, *CancelButton = nullptr;
    // Shown by the control plan's entry point only.
    QCheckBox *cbPlanHidePP = nullptr, *cbPlanZEZ = nullptr;

    void FormShow();
    void SaveButtonClick();
    void CancelButtonClick();

protected:
    void showEvent(QShowEvent *Event) override;

private:
    bool m_shown = false;
};

// The dialog for the extended entry point: the numbering tick shown as the
// run asks.
bool RunExtendedSignaturesForm(TSigningDialogRun &Run);
