#pragma once

// A row of the science report's section II: a result of the research works.

#include "ScienceReportRowDialog.h"
#include "ScienceReportRows.h"

class TScienceReportResultsEditForm : public TScienceReportRowDialog
{
    Q_OBJECT
public:
    explicit TScienceReportResultsEditForm(QObject *Owner = nullptr);

    QLineEdit *cxNum = nullptr, *cxLaborPlan = nullptr, *cxLaborFact = nullptr;
    QPlainTextEdit *cxTitle = nullptr, *cxResults = nullptr, *cxEstimation = nullptr;

    void SetRow(const TScienceReportResultRec &Row);
    // The controls into the row given to SetRow (its key kept).
    TScienceReportResultRec Row() const;

protected:
    bool Validate() override;

private:
    TScienceReportResultRec m_row;
};
