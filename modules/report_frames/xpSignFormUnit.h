#pragma once

// The signing dialog "Подписание" of one named report: the report's stored
// approver and signers, saved and turned into the signing variables when
// the user prints.

#include "xpFormUnit.h"

class QFrame;
class TAdvGlowButton;
class TSignaturesFrame;
class TxpMemParamManager;

class TxpSignForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpSignForm(QObject *Owner = nullptr);

    // Set by the opener before the modal run.
    QString ReportName;
    TxpMemParamManager *Params = nullptr;

    TSignaturesFrame *SignaturesFrame = nullptr;
    QFrame *Panel1 = nullptr;
    TAdvGlowButton *PrintButton = nullptr;

    void FormShow() override;
    void PrintButtonClick();
    // Any close but the print leaves the signing variables at their defaults.
    void FormClose();

protected:
    void done(int r) override;

private:
    void buildUi();
};

// The dialog for a print of the report: shows it modally over the active
// window and leaves the signing variables in Params.
void RunSignForm(const QString &ReportName, TxpMemParamManager &Params);
