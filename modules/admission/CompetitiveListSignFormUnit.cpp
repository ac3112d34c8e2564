/*
 * Gathers what a competitive-list report needs before it is shown: its signers, the commission
 * number and the signing date. The caller sets ReportName, and Params if it wants the values back,
 * before showing the dialog. Showing it loads the stored signers, and the button saves them and
 * copies the results into Params. The commission number has no storage of its own: it travels in
 * the role cell of the first signer row.
 */
#include "CompetitiveListSignFormUnit.h"

#include "AdvGlowButton.h"
#include "cxRxDateEdit.h"
#include "cxTreeList.h"
#include "report_frames/rptSignaturesFrameUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TCompetitiveSignForm::TCompetitiveSignForm(QWidget *Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("CompetitiveSignForm"));
    setWindowTitle(QStringLiteral("Подписание"));
    auto *root = new QVBoxLayout(this);
    auto *number = new QHBoxLayout;
    number->addWidget(new QLabel(QStringLiteral("Председатель приемной комиссии №"), this));
    edtNumberComission = new QLineEdit(this);
    edtNumberComission->setObjectName(QStringLiteral("edtNumberComission"));
    number->addWidget(edtNumberComission, 1);
    root->addLayout(number);
    SignaturesFrame = new TSignaturesFrame(this);
    root->addWidget(SignaturesFrame, 1);
    AdvGlowButton1 = new TAdvGlowButton(this);
    AdvGlowButton1->setObjectName(QStringLiteral("AdvGlowButton1"));
    AdvGlowButton1->setText(QStringLiteral("Предварительный просмотр"));
    // In a dialog Qt makes push buttons auto-default, so without this Enter in the number edit
    // would press the button and close the dialog.
    AdvGlowButton1->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(AdvGlowButton1);
    root->addLayout(bottom);
    connect(AdvGlowButton1, &QPushButton::clicked, this, [this] { AdvGlowButton1Click(); });
    resize(720, 480);
}

TCompetitiveSignForm::~TCompetitiveSignForm() = default;

void TCompetitiveSignForm::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // A restore from minimised keeps the signers as the user left them.
    if (!Event->spontaneous())
        FormShow();
}

void TCompetitiveSignForm::FormShow()
{
    // Blanks the title values first, so a dialog closed without the button, or confirmed without a
    // valid date, leaves no values of an earlier run in Params.
    if (Params)
        for (const char *name : {"Commission_Num", "Title_Date_Day", "Title_Date_Month", "Title_Date_Year"})
            Params->SetParam(QString::fromLatin1(name), QString());
    SignaturesFrame->SignTypeColumn->setVisible(true);
    SignaturesFrame->LoadSignatures(ReportName, nullptr);
    // Every signer row keeps its role and type, also without a post or a person.
    SignaturesFrame->KeepEmptyRows = true;
    LoadCommissionNumber();
}

void TCompetitiveSignForm::LoadCommissionNumber()
{
    // With no signer rows there is no cell to read, and the edit keeps its text.
    if (SignaturesFrame->SignTree->GetRowsCount() == 0)
        return;
    edtNumberComission->setText(
        SignaturesFrame->SignTree->getItem(0)->getValue(SignaturesFrame->SignRoleColumn->ItemIndex()).toString());
}

void TCompetitiveSignForm::StoreCommissionNumber()
{
    if (SignaturesFrame->SignTree->GetRowsCount() == 0)
        return;
    SignaturesFrame->SignTree->getItem(0)->setValue(SignaturesFrame->SignRoleColumn->ItemIndex(), edtNumberComission->text());
}

void TCompetitiveSignForm::SetSignDateVariables(const QDate &Date)
{
    Params->SetParam(QStringLiteral("Title_Date_Day"), Date.day());
    Params->SetParam(QStringLiteral("Title_Date_Month"), MonthNameGenitive(Date.month()));
    // Two digits with a leading zero: 2024 gives "24", 2005 gives "05".
    Params->SetParam(QStringLiteral("Title_Date_Year"), QStringLiteral("%1").arg(Date.year() % 100, 2, 10, QLatin1Char('0')));
}

void TCompetitiveSignForm::AdvGlowButton1Click()
{
    // The number must be in the first row before SaveSignatures runs, or the save would miss it.
    StoreCommissionNumber();
    SignaturesFrame->SetSignersChanged(1);
    SignaturesFrame->SaveSignatures(ReportName);
    if (Params) {
        SignaturesFrame->SetReportVariables(ReportName, *Params);
        Params->SetParam(QStringLiteral("Commission_Num"), edtNumberComission->text());
        const QDate date = SignaturesFrame->ReportSignDate->Date();
        if (date.isValid())
            SetSignDateVariables(date);
    }
    accept();
}
