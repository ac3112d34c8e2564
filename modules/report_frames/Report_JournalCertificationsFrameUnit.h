#pragma once
// The frame of report 121: the summaries of the certification results of a
// school year, a term or a period — lists of learners, rankings of groups,
// courses and faculties, candidates for distinctions, failures and debts.

#include "cxeditors.h"
#include "rptFrameUnit.h"

class QRadioButton;

class TReport_JournalCertificationsFrame : public TReportFrame
{
    Q_OBJECT
public:
    TReport_JournalCertificationsFrame(QWidget *Owner, int AReportNumber, int ARowNumber, const QString &ACaption);

    TcxComboBox *edtSchoolYear = nullptr;
    TcxComboBox *edtSemester = nullptr;
    TcxComboBox *edtFaculty = nullptr;
    TcxComboBox *edtCathedra = nullptr;
    TcxComboBox *edtEducationYear = nullptr;
    TcxComboBox *edtGroup = nullptr;
    TcxDateEdit *edtDateFrom = nullptr;
    TcxDateEdit *edtDateTo = nullptr;
    QRadioButton *lblSchoolYearTitle = nullptr;
    QRadioButton *lblSemester = nullptr;
    QRadioButton *lblDateFrom = nullptr;
    TcxComboBox *cbReportType = nullptr;

    // The kind code of the chosen report kind (the value of PageShow).
    int ReportKind() const { return m_kind; }
    // The kind code of an item of cbReportType, 0 for none.
    static int KindOfItem(int Item);
    // The summary statement of a kind code (after "CREATE ... AS ").
    static QString KindTemplate(int Kind);

    void Init(int AReportNumber) override;
    bool CanShowReport() override;
    void UpdateReadyState() override;
    void BuildData(int AReportNumber, TxpMemParamManager &Variables) override;

    void cbReportTypePropertiesChange();
    void edtEducationYearPropertiesChange();
    void edtSchoolYearPropertiesChange();

    void SetVariables(TxpMemParamManager &Variables);
    void GetScopeTexts(QString &Scope, QString &Scope2) const;
    // The batch of FillData for the chosen filters and kind.
    QString FillDataBatch() const;
    void FillData();

private:
    void FillGroups();
    int m_kind = 20;
};

void RegisterReport_JournalCertificationsFrame();
