#pragma once
// The frame of report 105: a school year and whether the figures go per
// faculty or per cathedra; the server function prepares the data.

#include "rptFrameUnit.h"

class TcxComboBox;
#include "cxeditors.h"
class QRadioButton;

class TReport105_GraduatesTrainingInd : public TReportFrame
{
    Q_OBJECT
public:
    TReport105_GraduatesTrainingInd(QWidget *Owner, int AReportNumber, int ARowNumber, const QString &ACaption);

    TcxLabel *cxLabelReportName = nullptr;
    TcxLabel *lblSchoolYearTitle = nullptr;
    TcxComboBox *edtSchoolYear = nullptr;
    QRadioButton *rbFacultyData = nullptr;
    QRadioButton *rbCathedraData = nullptr;

    void Init(int AReportNumber) override;
    void BuildData(int AReportNumber, TxpMemParamManager &Variables) override;
    void UpdateReadyState() override;
};

// Its registration with the frame registry.
void RegisterReport105Frame();
