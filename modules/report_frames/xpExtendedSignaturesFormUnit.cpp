#include "xpExtendedSignaturesFormUnit.h"

#include "AdvGlowButton.h"
#include "cxTreeList.h"
#include "xpDateEdit.h"
#include "xpExtendedSignaturesFrameUnit.h"
#include "xpMainSignaturesFrameUnit.h"
#include "xpSignaturesForms.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TExtendedSignaturesForm::TExtendedSignaturesForm(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("ExtendedSignaturesForm"));
    setWindowTitle(QStringLiteral("Подписание"));
    auto *root = new QVBoxLayout(this);
    ExtendedSignaturesFrame = new TExtendedSignaturesFrame(this);
    ExtendedSignaturesFrame->chbHideNumPP->setVisible(true);
    root->addWidget(ExtendedSignaturesFrame, 1);
    cbPlanHidePP = new QCheckBox(QStringLiteral("Скрыть номера по №п/п"));
    cbPlanHidePP->setObjectName(QStringLiteral("cbPlanHidePP"));
    cbPlanZEZ = new QCheckBox(QStringLiteral("Шаблон VIZ"));
    cbPlanZEZ->setObjectName(QStringLiteral("cbPlanZEZ"));
    Panel1 = CreateSigningButtonPanel(this, SaveButton, CancelButton, {cbPlanHidePP, cbPlanZEZ});
    cbPlanHidePP->setVisible(false);
    cbPlanZEZ->setVisible(false);
    root->addWidget(Panel1);
    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    resize(720, 560);
}

void TExtendedSignaturesForm::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TExtendedSignaturesForm::FormShow()
{
    TExtendedSignaturesFrame *f = ExtendedSignaturesFrame;
    f->ReportID = ReportID;
    f->Params = Params;
    f->LoadSignatures();
    if (!ControlPlanMode)
        return;
    for (QWidget *w : std::initializer_list<QWidget *>{f->SignTree, f->cbcAttachment, f->AddSignature,
                                                       f->RemoveSignature, f->edtAssText, f->ReportSignDate,
                                                       f->cxLabel3, f->cbHideBuilder})
        w->setVisible(false);
    f->cbReportAccept->setText(QStringLiteral("Утверждает"));
    f->cbReportAgree->setText(QStringLiteral("Исполнитель"));
}

void TExtendedSignaturesForm::SaveButtonClick()
{
    // Confirmed only after the save: a failed one leaves the dialog open
    // and a later close box a cancellation.
    ExtendedSignaturesFrame->SaveSignatures();
    Confirmed = true;
    Saved = true;
    accept();
}

void TExtendedSignaturesForm::CancelButtonClick()
{
    Confirmed = false;
    reject();
}

bool RunExtendedSignaturesForm(TSigningDialogRun &Run)
{
    TExtendedSignaturesForm form(QApplication::activeWindow());
    form.ReportID = Run.ReportId;
    form.Params = Run.Params;
    form.ExtendedSignaturesFrame->chbHideNumPP->setVisible(Run.ShowNumbering && !Run.ControlPlan);
    if (Run.ControlPlan) {
        form.ControlPlanMode = true;
        form.cbPlanZEZ->setVisible(true);
        form.cbPlanHidePP->setVisible(true);
        form.cbPlanZEZ->setChecked(Run.PlanZEZ);
        form.cbPlanHidePP->setChecked(Run.PlanHidePP);
        form.setMinimumHeight(226);
        form.resize(form.width(), 226);
        if (Run.FixedBorder)
            form.setFixedSize(form.width(), 226);
    }
    form.exec();
    Run.PlanZEZ = form.cbPlanZEZ->isChecked();
    Run.PlanHidePP = form.cbPlanHidePP->isChecked();
    Run.Saved = form.Saved;
    return form.Confirmed;
}
