#pragma once

// The dialog "Копирование рабочей программы дисциплины": target curriculum
// and discipline, what to copy, which hours (lesson type x term) and which
// target term each source term goes to. On OK it leaves the term map in the
// connection's table tmp_termlist_convert.

#include "xpFormUnit.h"

#include <QList>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;
class TAdvGlowButton;
class TAdvStringGrid;
class TcxComboBox;
class TcxTreeList;
class TcxTreeListColumn;

class TDialogCloneCurriculumCourse : public TxpForm
{
    Q_OBJECT
public:
    TDialogCloneCurriculumCourse(QObject *Owner, int SourceId, const QString &Title, int SourceDetail);

    int SourceId = 0;
    int SourceDetail = 0;
    int SourceCurriculum = 0;
    int SourceCourse = 0;

    QLineEdit *edtName = nullptr;
    TcxComboBox *cbPlan = nullptr;
    TcxComboBox *cbCourse = nullptr;
    QCheckBox *cbCopyDetail = nullptr;
    QCheckBox *cbCopyOrg = nullptr;
    QCheckBox *cbCopyPlans = nullptr;
    QWidget *HoursPanel = nullptr;
    TAdvStringGrid *CopyGrid = nullptr;
    TcxTreeList *TermsGrid = nullptr;
    TcxTreeListColumn *FromTermIDCol = nullptr;
    TcxTreeListColumn *ToTermIdCol = nullptr;
    TcxTreeListColumn *FromTermCol = nullptr;
    TcxTreeListColumn *FromTimeCol = nullptr;
    TcxTreeListColumn *TermHoursCol = nullptr;
    TcxTreeListColumn *ToTermCol = nullptr;
    TAdvGlowButton *SaveButton = nullptr;
    TAdvGlowButton *CancelButton = nullptr;

    // Chosen data cells, each row * 65536 + column.
    QList<int> SelectedCells;
    QString TypeList = QStringLiteral("0");
    QString TermList = QStringLiteral("0");
    // The target-term items of the focused row and their keys.
    QList<int> ToTermKeys;

    void FormShow() override;
    void cbCopyDetailChange();
    void cbCopyOrgClick();
    void cbPlanChanged();
    void cbCourseChanged();
    void CopyGridClick(int Col, int Row);
    void TermsGridFocusedNodeChanged();
    void ToTermEditValueChanged(int ItemIndex);
    void SaveButtonClick();

    void FillPlanCombo(int Curriculum);
    void FillCourseCombo(int Curriculum);
    void UpdateCheckBoxes();
    void ReloadGrids();
    void LoadCopyGrid();
    void RecalcTotals();
    void CopyGridDrawCells();
    void LoadTermsGrid(int FromCurriculum, int ToCurriculum, int FromCourse, int ToCourse);
    void WriteTermMap();
    QString BuildCellFilter();
    int GetTargetDetail() const;
    int ChosenCurriculum() const;
    int ChosenCourse() const;

private:
    void buildUi();
    bool m_locked = false;
};

// Shows the dialog for a work programme; true (and the in-out values set)
// when the user confirmed the copy.
bool ShowCloneCurriculumCourseDialog(int Id, QString &NewTitle, int &TargetDetail, bool &CopyOrg, bool &CopyDetail, bool &CopyPlans,
                                     QString &LessonTypes, QString &CellFilter);
