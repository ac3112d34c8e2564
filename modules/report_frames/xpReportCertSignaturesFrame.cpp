/*
 * Adds the protocol block to the standard signing frame and keeps it in step with the store and
 * the report variables. Loading fills the three extra fields after the standard blocks; saving
 * writes the fields to the store and then, when Params is set, to the report. The protocol date
 * passes through the inherited SignDate, so the field and SignDate are converted into each other
 * on the way in and out.
 */
#include "xpReportCertSignaturesFrame.h"

#include "xpAppUnit.h"
#include "xpDateEdit.h"
#include "xpMemParamManagerUnit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

// The base load runs before ShowProtDate, which copies SignDate into the date field.
void TAddFooter::Load(const QString &Name)
{
    TSignature::Load(Name);
    m_protNum->setText(Connector()->ReadValue(Name, QStringLiteral("ProtNum")));
    m_commision->setText(Connector()->ReadValue(Name, QStringLiteral("Commision")));
    ShowProtDate();
}

void TAddFooter::Save(const QString &Name)
{
    Connector()->WriteValue(Name, QStringLiteral("ProtNum"), m_protNum->text());
    // SignDate and Check are brought up to date before the base save, so that it doesn't work with
    // the values from loading.
    ReadProtDate();
    Connector()->WriteValue(Name, QStringLiteral("Commision"), m_commision->text());
    Check = true;
    TSignature::Save(Name);
}

// The values come straight from the edits, not from the store. With the prefix "AddFooter" the
// variables are AddFooter_ProtNum and AddFooter_Commision.
void TAddFooter::ToReport(const QString &Prefix, TxpMemParamManager &Params)
{
    TSignature::ToReport(Prefix, Params);
    Params.SetParam(Prefix + QStringLiteral("_ProtNum"), ReportStringLiteral(m_protNum->text()));
    Params.SetParam(Prefix + QStringLiteral("_Commision"), ReportStringLiteral(m_commision->text()));
}

void TAddFooter::ShowProtDate()
{
    // NoDate() is a marker, not a date to show; an invalid QDate stands for it in the field.
    m_protDate->setDate(SignDate == NoDate() ? QDate() : SignDate);
}

void TAddFooter::ReadProtDate()
{
    const QDate date = m_protDate->Date();
    SignDate = m_protDate->IsEmpty() || !date.isValid() ? NoDate() : date;
}

TReportCertSignaturesFrame::TReportCertSignaturesFrame(QWidget *Parent) : TMainSignatureFrame(Parent)
{
    setObjectName(QStringLiteral("ReportCertSignaturesFrame"));
    auto *grid = new QGridLayout(ExtraArea);
    grid->setContentsMargins(0, 0, 0, 0);
    cxLabel4 = new QLabel(QStringLiteral("Протокол №"), ExtraArea);
    cxLabel4->setObjectName(QStringLiteral("cxLabel4"));
    edtProtNum = new QLineEdit(ExtraArea);
    edtProtNum->setObjectName(QStringLiteral("edtProtNum"));
    cxLabel5 = new QLabel(QStringLiteral("от"), ExtraArea);
    cxLabel5->setObjectName(QStringLiteral("cxLabel5"));
    edtProtDate = new xp::DateEdit(ExtraArea);
    edtProtDate->setObjectName(QStringLiteral("edtProtDate"));
    lblCommision = new QLabel(QStringLiteral("Решение комиссии (для квалификационного экзамена)"), ExtraArea);
    lblCommision->setObjectName(QStringLiteral("lblCommision"));
    edtCommision = new QLineEdit(ExtraArea);
    edtCommision->setObjectName(QStringLiteral("edtCommision"));
    grid->addWidget(cxLabel4, 0, 0);
    grid->addWidget(edtProtNum, 0, 1);
    grid->addWidget(cxLabel5, 0, 2);
    grid->addWidget(edtProtDate, 0, 3);
    grid->addWidget(lblCommision, 1, 0, 1, 4);
    grid->addWidget(edtCommision, 2, 0, 1, 4);
    grid->setColumnStretch(1, 1);
}

TReportCertSignaturesFrame::~TReportCertSignaturesFrame() = default;

void TReportCertSignaturesFrame::LoadSignatures()
{
    TMainSignatureFrame::LoadSignatures();
    // Each load makes a new block and frees the one before; the edits stay with the frame. Without
    // user information the user id is 0.
    AddFooter = std::make_unique<TAddFooter>(ReportID, xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0, edtProtNum,
                                             edtCommision, edtProtDate);
    AddFooter->Load(QStringLiteral("AddFooter"));
}

// LoadSignatures must have run before, as it creates the AddFooter used here. Without Params the
// block is stored but no report variables are set.
void TReportCertSignaturesFrame::SaveSignatures()
{
    TMainSignatureFrame::SaveSignatures();
    AddFooter->Save(QStringLiteral("AddFooter"));
    if (Params)
        AddFooter->ToReport(QStringLiteral("AddFooter"), *Params);
}
