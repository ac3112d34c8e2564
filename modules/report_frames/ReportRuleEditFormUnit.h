#pragma once

#include "xpEditFormUnit.h"

class QLabel;
class TcxDBMemo;
class TcxSpinEdit;

// One numbered rule of a printed document (report_rules), of the report
// kind the owning list form carries in its Tag. The number is given by the
// form: the next one of the kind for a new rule.
class TReportRuleEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TReportRuleEditForm(QObject *Owner = nullptr);

    QLabel *lblRule = nullptr;
    QLabel *lblNum = nullptr;
    QLabel *lblDesc = nullptr;
    TcxDBMemo *edtRule = nullptr;
    TcxSpinEdit *edtNum = nullptr;
    TcxDBMemo *edtDesc = nullptr;

    int ReportType = 0;

    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;

private:
    void buildUi();
    void showNum();
};
