#pragma once

// The review of a graduate from the unit he serves in, one per learner,
// accepted only after his graduation and printed on one of two blanks.

#include "xpEditFormUnit.h"

#include <QString>

#include <map>

class QLabel;
class QTabWidget;
class TAdvGlowButton;
class TcxDBCheckBox;
class TcxDBCombobox;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TqdmButtonEdit;

class TxpReviewEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpReviewEditForm(QObject *Owner = nullptr);

    QTabWidget *PageControl = nullptr;
    QWidget *tsMain = nullptr, *tsQualities1 = nullptr, *tsQualities2 = nullptr;
    TcxDBTextEdit *LiterEdit = nullptr;
    TcxRxDBDateEdit *ReviewDateEdit = nullptr;
    TqdmButtonEdit *edtTroopFormation = nullptr;
    TcxDBCombobox *ClassEdit = nullptr;
    TcxDBCombobox *conformityEdit = nullptr;
    TcxDBTextEdit *penaltyEdit = nullptr;
    TcxDBCheckBox *isFiredEdit = nullptr, *isNotDistributedEdit = nullptr, *isProcessedEdit = nullptr;
    TcxDBTextEdit *resumeEdit = nullptr, *commentEdit = nullptr;
    TAdvGlowButton *btnDeleteReview = nullptr, *btnPrintReview = nullptr, *btnPrintReview1 = nullptr;
    // The drop-down list of each graded column (taktika … organizational,
    // ch1 … ch35) by column name, and the labels of the qualities.
    std::map<QString, TcxDBCombobox *> Lists;
    std::map<QString, QLabel *> Labels;

    // The report parameter Year; set by the opener.
    QString GraduationYear;

    void FormCreate() override;
    void FormShow() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;
    void SetReadOnly() override;

    void penaltyEditKeyPress(QChar &Key);
    void edtTroopFormationButtonClick();
    void btnDeleteReviewClick();
    void btnPrintReviewClick();
    void btnPrintReview1Click();

    // The statements that build tmp_blank for the row's learner: the first
    // blank (Second false) or the second.
    QString BlankSQL(bool Second) const;

private:
    void buildUi();
    void ShowTroopFormation();
    void PrintBlank(bool Second);
    qint32 Learner() const;
};
