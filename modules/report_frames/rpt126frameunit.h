#pragma once
// The frame of report 126: the teaching materials loaded for the thematic
// plans of disciplines, narrowed by school year, cathedras, education
// levels, curricula, disciplines and plans; the report's form is chosen
// below the lists.

#include "cxeditors.h"
#include "rptFrameUnit.h"

#include <QList>

class QButtonGroup;
class QListWidget;

class TReportFrame126 : public TReportFrame
{
    Q_OBJECT
public:
    TReportFrame126(QWidget *Owner, int AReportNumber, int ARowNumber, const QString &ACaption);

    TcxLabel *cxLabel1 = nullptr;
    TcxComboBox *cbYear = nullptr;
    TcxCheckListBox *ListCathedras = nullptr;
    TcxCheckListBox *listLevels = nullptr;
    TcxCheckListBox *cbCurriculum = nullptr;
    TcxCheckListBox *ListCourses = nullptr;
    TcxCheckListBox *ListPlans = nullptr;
    // 0 full, 1 short by cathedras, 2 short by thematic plans.
    QButtonGroup *rbMode = nullptr;

    int SchoolYearId = 0;
    QList<int> CathedraIds;
    QList<int> LevelIds;
    QList<int> CurriculumIds;
    QList<int> CourseIds;
    QList<int> PlanIds;

    void Init(int AReportNumber) override;
    void UpdateReadyState() override;
    // Runs xp_fill_report_126_2 and sets the variable "mode".
    void BuildData(int AReportNumber, TxpMemParamManager &Variables) override;

    void cbYearClick();
    void ListCathedrasClickCheck();
    void listLevelsClickCheck();
    void cbCurriculumClick();
    void cbCoursesClick();

    void FillYears();
    void FillLevels();
    void FillCathedras();
    void FillCurricula();
    void FillCourses();
    void FillPlans();

    // The list queries for the present choices.
    QString CurriculaSql() const;
    QString CoursesSql() const;
    QString PlansSql() const;

private:
    void fillList(QListWidget *List, const QString &Sql);
    QString yearJoin() const;
};

void RegisterReportFrame126();
