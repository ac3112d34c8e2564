#pragma once

// The editor of the approving and the agreeing chief, each with a date, the
// signer list, the signing date, an attachment line and the hide-builder
// and row-number ticks.

#include "xpMainSignaturesFrameUnit.h"

#include <memory>

class QLineEdit;
class TAttachment;
class TExtendedBoss;

class TExtendedSignaturesFrame : public TSignTableFrame
{
    Q_OBJECT
public:
    explicit TExtendedSignaturesFrame(QWidget *Parent = nullptr);
    ~TExtendedSignaturesFrame() override;

    QCheckBox *cbReportAccept = nullptr, *cbReportAgree = nullptr;
    TqdmButtonEdit *edtReportAcceptPost = nullptr, *edtReportAcceptFIO = nullptr, *edtReportAgreePost = nullptr,
                   *edtReportAgreeFIO = nullptr;
    QLabel *cxLabel1 = nullptr, *cxLabel2 = nullptr, *cxLabel3 = nullptr, *cxLabel4 = nullptr, *cxLabel5 = nullptr,
           *cxLabel6 = nullptr, *cxLabel7 = nullptr;
    xp::DateEdit *edtReportBossDate = nullptr, *edtReportAgreeDate = nullptr, *ReportSignDate = nullptr;
    QCheckBox *cbHideBuilder = nullptr, *cbcAttachment = nullptr, *chbHideNumPP = nullptr;
    QLineEdit *edtAssText = nullptr;

    // The blocks exist from the construction on, with report 0 until loaded.
    std::unique_ptr<TExtendedBoss> BossFirst, BossSecond;
    std::unique_ptr<TFooter> Footer;
    std::unique_ptr<TAttachment> Attachment;
    std::unique_ptr<THideSignInf> Hider;

    // Set by the hosting dialog before loading; Params may stay null.
    TxpMemParamManager *Params = nullptr;
    qint32 ReportID = 0;

    void LoadSignatures();
    void SaveSignatures();
    // Tag 0: the approver's fields follow the tick; tag 1: the agreeing
    // chief's; other tags change nothing.
    void UpdateEnabled(QCheckBox *Sender);

    void cbReportAcceptClick();
    void cbReportAgreeClick();
    void edtReportAcceptFIOPropertiesButtonClick();
    void edtReportAcceptPostPropertiesButtonClick();
    void edtReportAgreeFIOPropertiesButtonClick();
    void edtReportAgreePostPropertiesButtonClick();
};
