#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

class QLineEdit;
class TAdvGlowButton;
class TSignaturesFrame;
class TxpMemParamManager;

// The signing of a competitive-list report: the report's signers, the
// commission number kept as the first signer's role, the date of signing.
class TCompetitiveSignForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCompetitiveSignForm(QWidget *Owner = nullptr);
    ~TCompetitiveSignForm() override;

    TSignaturesFrame *SignaturesFrame = nullptr;
    QLineEdit *edtNumberComission = nullptr;
    TAdvGlowButton *AdvGlowButton1 = nullptr;
    QString ReportName;
    // The caller's variables; not owned.
    TxpMemParamManager *Params = nullptr;

    void FormShow();
    void AdvGlowButton1Click();
    void LoadCommissionNumber();
    void StoreCommissionNumber();
    void SetSignDateVariables(const QDate &Date);

protected:
    void showEvent(QShowEvent *Event) override;
};
