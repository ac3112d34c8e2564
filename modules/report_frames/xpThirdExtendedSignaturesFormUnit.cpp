/*
 * Hosts the signing editor in a modal dialog with save and cancel buttons and reports whether the
 * user saved. The caller's report id and parameters are put into the dialog's public fields before
 * it opens; the first show event hands them to the frame and loads it. Saving runs the frame's
 * save and then closes the dialog, and the run function returns the Saved flag.
 */
#include "xpThirdExtendedSignaturesFormUnit.h"

#include "xpMainSignaturesFrameUnit.h"
#include "xpSignaturesForms.h"
#include "xpThirdExtendedSignaturesFrameUnit.h"

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

TThirdExtendedSignaturesForm::TThirdExtendedSignaturesForm(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("ThirdExtendedSignaturesForm"));
    setWindowTitle(QStringLiteral("Подписание"));
    auto *root = new QVBoxLayout(this);
    ThirdExtendedSignaturesFrame1 = new TThirdExtendedSignaturesFrame(this);
    root->addWidget(ThirdExtendedSignaturesFrame1, 1);
    Panel1 = CreateSigningButtonPanel(this, SaveButton, CancelButton);
    root->addWidget(Panel1);
    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    resize(760, 660);
}

void TThirdExtendedSignaturesForm::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // A dialog gets further show events when it is shown again; loading then would replace unsaved
    // edits with the stored values.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TThirdExtendedSignaturesForm::FormShow()
{
    ThirdExtendedSignaturesFrame1->ReportID = ReportID;
    ThirdExtendedSignaturesFrame1->Params = Params;
    ThirdExtendedSignaturesFrame1->LoadSignatures();
}

void TThirdExtendedSignaturesForm::SaveButtonClick()
{
    // Confirmed only after the save: a failed one leaves the dialog open
    // and a later close box a cancellation.
    ThirdExtendedSignaturesFrame1->SaveSignatures();
    Saved = true;
    accept();
}

void TThirdExtendedSignaturesForm::CancelButtonClick()
{
    Saved = false;
    reject();
}

bool RunThirdExtendedSignaturesForm(TSigningDialogRun &Run)
{
    TThirdExtendedSignaturesForm form(QApplication::activeWindow());
    form.ReportID = Run.ReportId;
    form.Params = Run.Params;
    form.exec();
    // Still false when the window was closed without either button.
    return form.Saved;
}
