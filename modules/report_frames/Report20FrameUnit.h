#pragma once
// The frame of report 20: the results of a term's exam session for the
// whole institution, a faculty, a course or a group, shown in the frame's
// own grid and exported from there; nothing is printed.

#include "ColumnModelGrid.h"
#include "cxeditors.h"
#include "rptFrameUnit.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;

class TReportFrame20 : public TReportFrame
{
    Q_OBJECT
public:
    // The column class of this report's grid.
    struct TColumnData : TColumnModelData
    {
    };

    TReportFrame20(QWidget *Owner, int AReportNumber, int ARowNumber, const QString &ACaption);
    ~TReportFrame20() override;

    TcxLabel *cxLabel2 = nullptr;
    QGroupBox *cxViewMode = nullptr;
    QButtonGroup *cxViewModeButtons = nullptr;
    TcxComboBox *cxTerms = nullptr;
    TcxComboBox *cxFaculty = nullptr;
    TcxComboBox *cxCathedra = nullptr;
    TcxComboBox *cxYear = nullptr;
    TcxComboBox *cxGroup = nullptr;
    QPushButton *XLSButton = nullptr;
    TColumnModelGrid *Grid = nullptr;

    void Init(int AReportNumber) override;
    // Checks the choice of the view mode, then the server function fills the
    // two tables and the grid shows them. A failure leaves the grid empty.
    void BuildData(int AReportNumber, TxpMemParamManager &Variables) override;
    bool CanShowReport() override { return false; }

    int ViewMode() const;
    void SetViewMode(int Mode);

    void cxViewModeSelectionChanged();
    void cxTermscxComboBoxPropertiesChange();
    void cxFacultycxComboBoxPropertiesChange();
    void cxYearcxComboBoxPropertiesChange();
    void GridHeaderSized();
    void XLSButtonClick();

    void FillTerms();
    void FillFaculties();
    void FillCathedras();
    void FillCourses();
    void FillGroups();
    // "Все" (key 0) first or not; the first item chosen.
    void SetAllItemAllowed(TcxComboBox *Combo, bool Allowed);
    void ApplyViewModeLists();

    // The statement of the group list for the chosen term, faculty and course.
    QString GroupsSql() const;

private:
    bool m_loading = false;
};

void RegisterReport20Frame();
