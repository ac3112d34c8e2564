#pragma once

#include "xpFormUnit.h"

#include <QString>

class QFileDialog;
class QPainter;
class QWidget;
class TAdvGlowButton;
class TcxCustomTreeList;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListEditCellViewInfo;
class TxpFindIndicatorForm;

// "Расписание по преподавателям": a timetable variant turned around, one row
// per teacher and discipline, one column per weekday and period holding the
// groups, and the teacher's hours of the discipline.
class TxpqdmSchedulingTeachersForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpqdmSchedulingTeachersForm(QObject *Owner = nullptr);
    ~TxpqdmSchedulingTeachersForm() override;

    TcxTreeList *Grid = nullptr;
    TcxTreeListColumn *NameColumn = nullptr;
    TcxTreeListColumn *Name2Column = nullptr;
    TcxTreeListColumn *KolVoChasColumn = nullptr;
    QWidget *BottomPanel = nullptr;
    TAdvGlowButton *CancelButton = nullptr;
    TAdvGlowButton *AdvGlowButton1 = nullptr;
    QFileDialog *SaveDialog = nullptr;

    // Set by the opener before showing.
    qint32 VariantId = 0;
    qint32 FacultyId = 0;
    // "Main" for the main timetable, anything else for additional education.
    QString Mode;

    void LoadGrid();

    // --- handlers
    void FormShow() override;
    void GridLoaded();
    void GridCustomDrawDataCell(TcxCustomTreeList *Sender, QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo,
                                bool &Done);
    void AdvGlowButton1Click();
    void CancelButtonClick();

private:
    void buildUi();
    // The busy window of a load, while it runs.
    TxpFindIndicatorForm *m_indicator = nullptr;
};

#include <QVariant>

#include <vector>

// One row of SchedulingTeachers as the hours rule sees it.
struct TSchedulingTeacherLesson
{
    qint32 Id = 0;
    QVariant Day, Period, Course, Fio;
};
// For each row, whether no row with a smaller id has the same day, period,
// discipline and teacher name: a lesson shared by several groups counts its
// hours once. Null never matches, as in SQL.
std::vector<bool> FirstRowsOfLessons(const std::vector<TSchedulingTeacherLesson> &Rows);
