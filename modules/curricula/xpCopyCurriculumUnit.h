#pragma once

// The copy of a curriculum: the working curriculum the copy belongs to, its
// name, whether the distribution goes with it, and the source's disciplines
// the chosen working curriculum lacks. Writes nothing itself.

#include "xpFormUnit.h"

#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class TAdvGlowButton;

class TxpCopyCurriculum : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpCopyCurriculum(QObject *Owner = nullptr);

    // --- given by the caller
    int SourceId = 0;
    int SourceQDemandId = 0;
    // --- answers
    int QDemandId = 0;
    QString MissingIds;
    bool CopyDistribution = true;
    QString CopyName;
    int ListHeight = 0;

    QLabel *lblMilProfAndQD = nullptr;
    QLineEdit *edtMilProfAndQD = nullptr;
    TAdvGlowButton *edtMilProfAndQDButton = nullptr;
    QLabel *lblQualifDemand = nullptr;
    QLabel *lblCurriculumName = nullptr;
    QLineEdit *edtCurriculumName = nullptr;
    QCheckBox *chkDistrib = nullptr;
    QLabel *lblCourses = nullptr;
    QListWidget *lstCourses = nullptr;
    TAdvGlowButton *btnContinue = nullptr;
    TAdvGlowButton *btnCancel = nullptr;

    void SetQualifDemand(int Id);
    // The picker's query of the working curricula offered.
    static QString QualifDemandsSql();

    void FormCreate() override;
    void FormShow() override;
    void edtMilProfAndQDButtonClick();
    void chkDistribChange();
    void btnContinueClick();

private:
    void buildUi();
};
