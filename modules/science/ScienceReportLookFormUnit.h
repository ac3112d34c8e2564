#pragma once

// The yearly science reports, by year and status; opened, added, copied,
// deleted and printed from here.

#include "xpLookFormUnit.h"

class TAdvGlowButton;
class TcxComboBox;

class TScienceReportLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TScienceReportLookForm(QObject *Owner = nullptr);
    ~TScienceReportLookForm() override;

    TcxComboBox *cxYear = nullptr;
    TcxComboBox *cxStatus = nullptr;
    TAdvGlowButton *bRefresh = nullptr;
    TAdvGlowButton *PrintButton = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void Refresh() override;
    void GetSQL(QString &SQL) override;

    // The years of the reports, "Все" first; read once per opening.
    void FillYears();

    // --- handlers
    void bRefreshClick();
    void PrintButtonClick();

private:
    void buildUi();
};
