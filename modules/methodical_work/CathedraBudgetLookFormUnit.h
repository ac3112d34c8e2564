#pragma once

// "Учебная нагрузка по кафедрам": the budgets of the cathedras by year,
// level and cathedra; "Сформировать" creates the missing ones of the year
// from the plan.

#include "xpLookFormUnit.h"

class QPushButton;
class TcxComboBox;

class TCathedraBudgetLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TCathedraBudgetLookForm(QObject *Owner = nullptr);
    ~TCathedraBudgetLookForm() override;

    TcxComboBox *cbYear = nullptr;
    TcxComboBox *cbLevel = nullptr;
    TcxComboBox *cbCathedra = nullptr;
    QPushButton *BuildButton = nullptr;
    QPushButton *RefreshButton = nullptr;

    void LoadYearFilter();
    void LoadLevelFilter();
    void LoadCathedraFilter();
    void GetSQL(QString &SQL) override;
    void BuildButtonClick();
    void RefreshButtonClick();
    void OnDoShow() override;
    void FormShow() override;

private:
    void buildUi();
};

TCathedraBudgetLookForm *CreateCathedraBudgetLookForm(QObject *Owner);
