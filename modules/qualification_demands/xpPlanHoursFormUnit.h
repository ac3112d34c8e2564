#pragma once

// The curricula of a school year by course year and faculty: the groups
// that follow each, its hours in that course year and how many of them are
// not distributed over the months yet.

#include "xpFormUnit.h"

#include <functional>

class QComboBox;
class QPushButton;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;

class TxpPlanHoursForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpPlanHoursForm(QObject *Owner = nullptr);

    QComboBox *cbYear = nullptr;
    QComboBox *cbFaculty = nullptr;
    QComboBox *cbPlan = nullptr;
    QPushButton *RefreshButton = nullptr;
    QPushButton *btnEditHours = nullptr;
    TcxTreeList *HoursGrid = nullptr;
    TcxTreeListColumn *KursCol = nullptr, *FacultyCol = nullptr, *CurriculumCol = nullptr, *GrpCntCol = nullptr,
                      *HoursCol = nullptr, *FreeHoursCol = nullptr, *idKursCol = nullptr, *idFacultyCol = nullptr,
                      *idCurriculumCol = nullptr;

    // The monthly editor of a row (school year, curriculum, course-year
    // number, faculty); true when it was closed with "Сохранить". Unset:
    // THoursEditForm, shown modally.
    std::function<bool(qint32 SchoolYear, qint32 Curriculum, int Kurs, qint32 Faculty)> OpenMonthlyEditor;

    void InitFilters();
    void FillPlans();
    void RefreshButtonClick();
    void BtnEditHoursClick();

    // The undistributed hours of a curriculum in a course year (by number)
    // of a school year: the sum over disciplines and terms of |term hours −
    // the months of the term's half|.
    static QString ProblemSQL(const QString &SchoolYear, const QString &Curriculum, const QString &Kurs);

private:
    void buildUi();
};
