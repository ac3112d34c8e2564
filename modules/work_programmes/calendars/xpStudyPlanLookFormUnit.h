#pragma once

// The list of academic calendars with its filters; also the chooser of a
// calendar to copy from (the edited one left out, its curriculum first, its
// level fixed).

#include "xpLookFormUnit.h"

class TcxComboBox;

class TxpStudyPlanLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpStudyPlanLookForm(QObject *Owner = nullptr);

    TcxComboBox *cxStatus = nullptr;
    TcxComboBox *cxYear = nullptr;
    TcxComboBox *cxLevel = nullptr;
    TcxComboBox *cxProfession = nullptr;
    TAdvGlowButton *CloseButton1 = nullptr;
    TAdvGlowButton *PrintButton = nullptr;
    TAdvGlowButton *SelectButton = nullptr;

    bool ChooserMode = false;
    qint32 ExcludedId = 0;
    qint32 ExcludedCurriculum = 0;
    qint32 ExcludedProfession = 0;
    qint32 ExcludedLevel = 0;

    void SetupChooser(qint32 StudyPlanId);
    void FormShow() override;
    void GetSQL(QString &SQL) override;
    void CloseButton1Click();
    void SelectButtonClick();
    void PrintButtonClick();

private:
    static qint32 comboKey(const TcxComboBox *Box);
    static void selectKey(TcxComboBox *Box, qint32 Key);
};

namespace xp {
class TModuleRegistry;
}
// The three lists under their class names.
void registerCalendarLookForms(xp::TModuleRegistry &Registry);
