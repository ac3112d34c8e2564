#pragma once

// The order record: kind and sub-kind, number and dates, whose order it is,
// the signatories and approvers, the divisions, the attached files and the
// specification lines. The science-work panels of the shared layout are kept
// hidden here; the research-work record shows them.

#include "xpOrderRecordFormUnit.h"

class QRadioButton;

class TOrderEditForm : public TxpOrderRecordForm
{
    Q_OBJECT
public:
    explicit TOrderEditForm(QObject *Owner = nullptr);
    ~TOrderEditForm() override;

    // --- components
    QWidget *pnlScience = nullptr;
    // The science-work values the order form carries back unchanged.
    TcxComboBox *cbDeadlineYear = nullptr, *cbCategory = nullptr;
    QRadioButton *rbDeadlineYear = nullptr, *rbDeadlinePeriod = nullptr;

    // --- state
    bool ApproversChanged = false;

    void FormCreate() override;
    void FormShow() override;
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;

    void UpdateLayout(const QString &KindName, const QString &SubKindName) override;
    void LoadApprovers();
    void SaveApprovers();

    // --- handlers
    void btnAddSpecClick();
    void PodpisantEditButtonClick(int Index);
    void PodpisantEditChange(int Index);
    void AddSignatureClick();
    void RemoveSignatureClick();
    void ApplyButtonClick();

private:
    void buildUi();
    void setSignatoryText(int Index, const QString &Text);
    void addApproverRows(const QString &Sql, bool WithRowId);
    // While set, a signatory text set by the form is not the user's edit.
    int m_holdSignatoryChange = 0;
    bool m_specHidden = false;
    QString m_deadlineYear;
    int m_category = 0;
};
