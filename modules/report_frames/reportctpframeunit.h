#pragma once
// The frame of report 107: the disciplines groups study in a term by their
// curricula, with the curriculum hours and the hours of their complex
// thematic plans; optionally only the disciplines without planned hours.

#include "cxeditors.h"
#include "rptFrameUnit.h"

class TReportCTPFrame : public TReportFrame
{
    Q_OBJECT
public:
    TReportCTPFrame(QWidget *Owner, int AReportNumber, int ARowNumber, const QString &ACaption);

    TcxComboBox *cbYear = nullptr;
    TcxComboBox *fltTerm = nullptr;
    TcxComboBox *cbFaculty = nullptr;
    TcxComboBox *fltGroup = nullptr;
    TcxComboBox *fltCathedra = nullptr;
    TcxLabel *lbPlan = nullptr;
    TcxCheckBox *cbNoKTP = nullptr;

    void Init(int AReportNumber) override;
    void UpdateReadyState() override;
    // Fills tmp_ctp_term and the variable term_name.
    void BuildData(int AReportNumber, TxpMemParamManager &Variables) override;

    void cbYearChange();
    void cbFacultyChange();
    void fltGroupChange();

    // The batch of the build for the chosen keys.
    QString BuildBatch() const;

private:
    void FillTerms();
    bool m_loading = false;
};

void RegisterReportCTPFrame();
