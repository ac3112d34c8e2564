#pragma once

// A row of the science report's section V: research at an exercise.

#include "ScienceReportRowDialog.h"
#include "ScienceReportRows.h"

class TScienceReportTrainingsEditForm : public TScienceReportRowDialog
{
    Q_OBJECT
public:
    explicit TScienceReportTrainingsEditForm(QObject *Owner = nullptr);

    QLineEdit *cxPlace = nullptr, *cxGoal = nullptr, *cxPeriod = nullptr, *cxLaborFact = nullptr;
    QPlainTextEdit *cxTitle = nullptr, *cxResults = nullptr, *cxMembers = nullptr, *cxDescription = nullptr,
                   *cxEstimation = nullptr;

    void SetRow(const TScienceReportTrainingRec &Row);
    TScienceReportTrainingRec Row() const;

protected:
    bool Validate() override;

private:
    TScienceReportTrainingRec m_row;
};
