#pragma once

// The signing frame of certificate-type reports: the standard signature
// lines plus the protocol number, the protocol date and the commission's
// decision, kept in the block "AddFooter".

#include "xpMainSignaturesFrameUnit.h"
#include "xpSignatures.h"

#include <memory>

class QLabel;
class QLineEdit;

// The protocol block: number and decision as free values, the date in the
// inherited SignDate (01.01.1900 = none). The controls are not owned.
class TAddFooter : public TSignature
{
public:
    TAddFooter(qint32 ReportId, qint32 UserMid, QLineEdit *ProtNum, QLineEdit *Commision, xp::DateEdit *ProtDate)
        : TSignature(ReportId, UserMid), m_protNum(ProtNum), m_commision(Commision), m_protDate(ProtDate)
    {
    }

    void Load(const QString &Name) override;
    // Always ticked: a saved protocol block is printed.
    void Save(const QString &Name) override;
    // Number and decision as quoted texts, inner quotes doubled.
    void ToReport(const QString &Prefix, TxpMemParamManager &Params) override;

    // The date field from SignDate, empty for no date.
    void ShowProtDate();
    // SignDate from the date field, 01.01.1900 when it is empty.
    void ReadProtDate();

private:
    QLineEdit *m_protNum;
    QLineEdit *m_commision;
    xp::DateEdit *m_protDate;
};

class TReportCertSignaturesFrame : public TMainSignatureFrame
{
    Q_OBJECT
public:
    explicit TReportCertSignaturesFrame(QWidget *Parent = nullptr);
    ~TReportCertSignaturesFrame() override;

    QLabel *cxLabel4 = nullptr, *cxLabel5 = nullptr, *lblCommision = nullptr;
    QLineEdit *edtProtNum = nullptr, *edtCommision = nullptr;
    xp::DateEdit *edtProtDate = nullptr;
    // Created by loading.
    std::unique_ptr<TAddFooter> AddFooter;

    void LoadSignatures() override;
    void SaveSignatures() override;
};
