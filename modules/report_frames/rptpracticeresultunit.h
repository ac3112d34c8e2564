#pragma once
// The frame of the practice results: school year, term, faculty, group and
// the group's practice of the term, in a cascade; the print button waits
// for a practice.

#include "cxeditors.h"
#include "rptFrameUnit.h"

class TrptPracticeResult : public TReportFrame
{
    Q_OBJECT
public:
    TrptPracticeResult(QWidget *Owner, int AReportNumber, int ARowNumber, const QString &ACaption);

    TcxLabel *cxLabel1 = nullptr;
    TcxComboBox *cbSchoolYear = nullptr;
    TcxComboBox *cbSemester = nullptr;
    TcxComboBox *cbFaculty = nullptr;
    TcxComboBox *cbGroup = nullptr;
    TcxComboBox *cbCourse = nullptr;

    void Init(int AReportNumber) override;
    void BuildData(int AReportNumber, TxpMemParamManager &Variables) override;
    bool CheckParams() override;

    void cbSchoolYearChange();
    void cbFacultyChange();
    void cbGroupChange();
    void cbCourseChange();

    void FillYears();
    void FillTerms(int Year);
    void FillFaculties(int Year);
    void FillGroups(int Faculty, int Year);
    void FillPractices(int Term, int Group);
};

void RegisterPracticeResultFrame();
