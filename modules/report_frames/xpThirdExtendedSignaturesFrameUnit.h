#pragma once

// The editor of the approving chief and up to three agreeing chiefs, each
// with post, name and date, the signer list, the signing date, an
// attachment line and the hide-builder tick.

#include "xpMainSignaturesFrameUnit.h"

#include <memory>

class QLineEdit;
class TAttachment;
class TExtendedBoss;

class TThirdExtendedSignaturesFrame : public TSignTableFrame
{
    Q_OBJECT
public:
    explicit TThirdExtendedSignaturesFrame(QWidget *Parent = nullptr);
    ~TThirdExtendedSignaturesFrame() override;

    QCheckBox *cbReportAccept = nullptr, *cbReportAgree = nullptr, *cbReportAgree1 = nullptr, *cbReportAgree2 = nullptr;
    TqdmButtonEdit *edtReportAcceptPost = nullptr, *edtReportAcceptFIO = nullptr, *edtReportAgreePost = nullptr,
                   *edtReportAgreeFIO = nullptr, *edtReportAgreePost1 = nullptr, *edtReportAgreeFIO1 = nullptr,
                   *edtReportAgreePost2 = nullptr, *edtReportAgreeFIO2 = nullptr;
    xp::DateEdit *edtReportBossDate = nullptr, *edtReportAgreeDate = nullptr, *edtReportAgreeDate1 = nullptr,
                 *edtReportAgreeDate2 = nullptr, *ReportSignDate = nullptr;
    QLabel *Label1 = nullptr, *cxLabel3 = nullptr;
    QCheckBox *cbcAttachment = nullptr, *cbHideBuilder = nullptr;
    QLineEdit *edtAssText = nullptr;

    // Created by loading; null before.
    std::unique_ptr<TExtendedBoss> BossFirst, BossSecond, BossThird, BossFourth;
    std::unique_ptr<TFooter> Footer;
    std::unique_ptr<TAttachment> Attachment;
    std::unique_ptr<THideSignInf> Hider;

    // Set by the hosting dialog before loading; Params may stay null.
    TxpMemParamManager *Params = nullptr;
    qint32 ReportID = 0;

    void LoadSignatures();
    // Nothing before a load.
    void SaveSignatures();
    // Each chief's post, name and date follow its tick.
    void UpdateEnabled();

    void cbReportAcceptClick();
    void cbReportAgreeClick();
    void cbReportAgree1Click();
    void cbReportAgree2Click();
    void edtReportAcceptPostButtonClick();
    void edtReportAcceptFIOButtonClick();
    void edtReportAgreePostButtonClick();
    void edtReportAgreeFIOButtonClick();
    void edtReportAgreePost1ButtonClick();
    void edtReportAgreeFIO1ButtonClick();
    void edtReportAgreePost2ButtonClick();
    void edtReportAgreeFIO2ButtonClick();

private:
    struct Chief
    {
        QCheckBox *Check;
        TqdmButtonEdit *Post, *FIO;
        xp::DateEdit *Date;
    };
    Chief chief(int Index) const;
    TExtendedBoss *boss(int Index) const;
    void selectPost(int Index);
    void selectPerson(int Index);
};
