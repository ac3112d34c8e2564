#pragma once
// The frame of report 6: the current grades of a term, a school year or a
// date range by learners, groups, disciplines, faculties or education
// level. "Обновить" fills the frame's grid; the report centre prints the
// report's template over what the last refresh left once the checks pass.

#include "ColumnModelGrid.h"
#include "cxeditors.h"
#include "rptFrameUnit.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

class TReport6Frame : public TReportFrame
{
    Q_OBJECT
public:
    // The column class of this report's grid.
    struct TColumnData : TColumnModelData
    {
    };

    TReport6Frame(QWidget *Owner, int AReportNumber, int ARowNumber, const QString &ACaption);
    ~TReport6Frame() override;

    TcxLabel *lblReportName = nullptr;
    QGroupBox *rgViewMode = nullptr;
    QButtonGroup *rgViewModeButtons = nullptr;
    TcxComboBox *edtEducationLevel = nullptr;
    TcxComboBox *cbSchoolYear = nullptr;
    QRadioButton *rbTerm = nullptr;
    TcxComboBox *cbTerms = nullptr;
    QRadioButton *rbPeriodDates = nullptr;
    TcxDateEdit *edtDateFrom = nullptr;
    TcxDateEdit *edtDateTo = nullptr;
    TcxComboBox *cbFaculty = nullptr;
    TcxComboBox *cbCathedra = nullptr;
    TcxComboBox *cbYear = nullptr;
    TcxComboBox *cbGroup = nullptr;
    QPushButton *btnReload = nullptr;
    QPushButton *btnXLS = nullptr;
    TColumnModelGrid *Grid = nullptr;

    void Init(int AReportNumber) override;
    // The parameter checks, each failure shown with the focus on its list.
    bool CanShowReport() override;

    int ViewMode() const;
    void SetViewMode(int Mode);

    void btnReloadClick();
    void btnXLSClick();
    void rgViewModeSelectionChanged();
    void rbTermClick();
    void rbPeriodDatesClick();
    void cbSchoolYearPropertiesChange();
    void edtEducationLevelPropertiesChange();
    void cbFacultyPropertiesChange();
    void cbYearPropertiesChange();

    void UpdatePeriodControls();
    void UpdateViewModeControls();
    // The server function for the chosen period, then the grid.
    void RefreshData();
    void FillEducationLevels();
    void FillCourses();
    void FillGroups();

private:
    bool m_loading = false;
};

void RegisterReport6Frame();
