/*
 * Shows the signing dialog modally and tells the caller whether the signatures were saved. Report
 * id and parameters travel from the run record to the form, and on the first showing from the form
 * to the embedded frame, which loads and saves the blocks. They must therefore be set before the
 * form is shown; later changes to the form's fields don't reach the frame.
 */
#include "xpReportCertSignaturesForm.h"

#include "AdvGlowButton.h"
#include "cxTreeList.h"
#include "xpMemParamManagerUnit.h"
#include "xpReportCertSignaturesFrame.h"
#include "xpSignaturesForms.h"

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

TReportCertSignaturesForm::TReportCertSignaturesForm(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("ReportCertSignaturesForm"));
    setWindowTitle(QStringLiteral("Подписание"));
    auto *root = new QVBoxLayout(this);
    ReportCertSignaturesFrame = new TReportCertSignaturesFrame(this);
    root->addWidget(ReportCertSignaturesFrame, 1);
    Panel1 = CreateSigningButtonPanel(this, SaveButton, CancelButton);
    root->addWidget(Panel1);
    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    resize(600, 540);
}

// Numbers and texts are judged differently: the integer 2 is true, the text "2" is false, and "
// true " counts because blanks are trimmed. A null value ends as empty text and so is false.
bool TReportCertSignaturesForm::HoldsTrue(const QVariant &Value)
{
    switch (Value.typeId()) {
    case QMetaType::Bool:
        return Value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return Value.toDouble() != 0;
    default:
        break;
    }
    const QString text = Value.toString().trimmed();
    return text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || text == QStringLiteral("1");
}

// Qt can send further show events to the same form; m_shown stops them from reloading the blocks
// over unsaved input.
void TReportCertSignaturesForm::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TReportCertSignaturesForm::FormShow()
{
    TReportCertSignaturesFrame *f = ReportCertSignaturesFrame;
    f->ReportID = ReportID;
    f->Params = Params;
    // IndexOf comes first so that GetParam is asked only for a variable that exists. The signer
    // list is merely hidden; loading still runs.
    if (Params && Params->IndexOf(QStringLiteral("HideSignTree")) >= 0
        && HoldsTrue(Params->GetParam(QStringLiteral("HideSignTree")))) {
        f->SignTree->setVisible(false);
        f->AddSignature->setVisible(false);
        f->RemoveSignature->setVisible(false);
    }
    f->LoadSignatures();
}

void TReportCertSignaturesForm::SaveButtonClick()
{
    // Confirmed only after the save: a failed one leaves the dialog open
    // and a later close box a cancellation.
    ReportCertSignaturesFrame->SaveSignatures();
    Saved = true;
    accept();
}

void TReportCertSignaturesForm::CancelButtonClick()
{
    Saved = false;
    reject();
}

// Closing the window by its close box leaves Saved at its initial false.
bool RunReportCertSignaturesForm(TSigningDialogRun &Run)
{
    TReportCertSignaturesForm form(QApplication::activeWindow());
    form.ReportID = Run.ReportId;
    form.Params = Run.Params;
    form.exec();
    return form.Saved;
}
