#pragma once

#include "xpLookFormUnit.h"

class QLabel;
class TcxComboBox;

namespace xp {
class TModuleRegistry;
}

// The self-examination reports of a school year, one per military specialty
// of its graduating groups; "Сформировать" creates the missing ones with
// their learners' rows of the diagnostic work.
class TxpSelfExaminationLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpSelfExaminationLookForm(QObject *Owner = nullptr);

    QWidget *Panel1 = nullptr;
    QLabel *lbSchoolYear = nullptr;
    TcxComboBox *cbYear = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    TAdvGlowButton *AddButton1 = nullptr;

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void SetAccess() override;
    void OnDoShow() override;
    void GetSQL(QString &SQL) override;

    void AddButton1Click();
    void RefreshButtonClick();
};

void registerSelfExaminationLookForm(xp::TModuleRegistry &Registry);
