/*
 * Shows the signatures of one report in a modal dialog and puts the signing variables into the
 * caller's parameter list. RunSignForm sets ReportName and Params, FormShow loads the stored
 * signatures, and PrintButtonClick saves them and fills the list. Any other way out goes through
 * done to FormClose, which resets the variables.
 */
#include "xpSignFormUnit.h"

#include "AdvGlowButton.h"
#include "genmessagesunit.h"
#include "rptSignaturesFrameUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

TxpSignForm::TxpSignForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpSignForm::buildUi()
{
    setObjectName(QStringLiteral("xpSignForm"));
    setWindowTitle(QStringLiteral("Подписание"));
    auto *layout = new QVBoxLayout(ClientArea());
    SignaturesFrame = new TSignaturesFrame(ClientArea());
    SignaturesFrame->cbHideBuilder->setVisible(false);
    layout->addWidget(SignaturesFrame, 1);
    Panel1 = new QFrame(ClientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *buttons = new QHBoxLayout(Panel1);
    buttons->addStretch(1);
    PrintButton = new TAdvGlowButton(Panel1);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    PrintButton->setText(QStringLiteral("Сохранить и печать"));
    PrintButton->setAutoDefault(false);
    buttons->addWidget(PrintButton);
    layout->addWidget(Panel1);
    connect(PrintButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("PrintButtonClick"), [this] { PrintButtonClick(); }); });
    resize(640, 460);
}

// Loading waits for the showing because ReportName is still empty during construction.
void TxpSignForm::FormShow()
{
    TxpForm::FormShow();
    SignaturesFrame->LoadSignatures(ReportName, nullptr);
}

// The signatures are stored even when Params is null; only the variables are skipped then.
void TxpSignForm::PrintButtonClick()
{
    SignaturesFrame->SaveSignatures(ReportName);
    if (Params)
        SignaturesFrame->SetReportVariables(ReportName, *Params);
    SetModalResult(mrOk);
}

void TxpSignForm::FormClose()
{
    if (ModalResult() != mrOk && Params)
        SignaturesFrame->ClearReportVariables(*Params);
}

// The base call comes first so that FormClose sees the final modal result; the other way round, a
// print could be taken for a cancel and its variables cleared.
void TxpSignForm::done(int r)
{
    TxpForm::done(r);
    FormClose();
}

// The form lives on the stack and holds only a pointer to Params, which is valid because ShowModal
// returns before either goes away.
void RunSignForm(const QString &ReportName, TxpMemParamManager &Params)
{
    TxpSignForm form(QApplication::activeWindow());
    form.ReportName = ReportName;
    form.Params = &Params;
    form.ShowModal();
}
