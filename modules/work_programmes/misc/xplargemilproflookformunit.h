#pragma once

// The enlarged groups of specialties of a school year and education level.

#include "xpLookFormUnit.h"

class TcxComboBox;

class TxpLargeMilProfLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpLargeMilProfLookForm(QObject *Owner = nullptr);

    TcxComboBox *edtSchoolYear = nullptr;
    TcxComboBox *edtLevel = nullptr;
    QPushButton *NextButton = nullptr;

    void FormCreate() override;
    void NextButtonClick();
    void GetSQL(QString &SQL) override;
};
