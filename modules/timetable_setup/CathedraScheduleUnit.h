#pragma once

// The lessons of one cathedra in one study week: a block of eight columns
// per day, a block of rows per pair, one row per lesson and group with the
// learners of the group, of its course year and of the pair; export to a
// spreadsheet and the print of the week.

#include "AdvStringGrid.h"
#include "xpFormUnit.h"

#include <QDate>

#include <memory>
#include <vector>

class QFileDialog;
class QPushButton;
class TcxComboBox;

// A day block of the grid; not the cell class of the room views.
class TDayInfo
{
public:
    int FirstCol = 0;
    QDate LessonDate;
    int DayOfWeek = 0;
};

class TPeriodInfo
{
public:
    int Ordinal = 0;
    int FirstRow = 0;
    int LessonRows = 0;
    int PeriodId = 0;
};

// The learners of a group on a date, kept for the life of the form.
class TGroupCount
{
public:
    int Gid = 0;
    QDate LessonDate;
    int LearnerCount = 0;
};

class TCathedraSchedule : public TxpForm
{
    Q_OBJECT
public:
    explicit TCathedraSchedule(QObject *Owner = nullptr);
    ~TCathedraSchedule() override;

    TcxComboBox *cbYear = nullptr;
    TcxComboBox *cbWeek = nullptr;
    TcxComboBox *cbCathedra = nullptr;
    TcxComboBox *cbCourse = nullptr;
    TcxComboBox *cbTeacher = nullptr;
    TcxComboBox *cbRoom = nullptr;
    QPushButton *RefreshButton = nullptr;
    QPushButton *ExportButton = nullptr;
    QPushButton *PrintButton = nullptr;
    QPushButton *Button1 = nullptr;
    TAdvStringGrid *Grid = nullptr;
    QFileDialog *SaveDialog1 = nullptr;

    int YearId = 0;
    int WeekId = 0;
    int CathedraId = 0;
    int CourseId = 0;
    int TeacherId = 0;
    int RoomId = 0;

    std::vector<std::unique_ptr<TDayInfo>> DayInfos;
    std::vector<std::unique_ptr<TPeriodInfo>> PeriodInfos;
    std::vector<std::unique_ptr<TGroupCount>> GroupCounts;

    // The colours of the blocks ($BBGGRR).
    static const qint32 BlockColors[6];

    void FormCreate() override;
    void cbYearChange();
    void cbWeekChange();
    void cbCathedraChange();
    void cbCourseChange();
    void RefreshButtonClick();
    void ExportButtonClick();
    // The export itself, to a chosen file.
    void ExportToFile(const QString &FileName);
    void PrintButtonClick();
    void Button1Click();

    void FillYears();
    void FillWeeks(int Year);
    void FillCathedras(int Year, int Week);
    void FillCourses(int Year, int Week, int Cathedra);
    void FillTeachers(int Year, int Week, int Cathedra, int Discipline);
    void FillRooms(int Year, int Week, int Cathedra, int Discipline);

    void InitGrid();
    void FillDays();
    void FillPeriods();
    void FillCells();
    void FillCellBlock(int DayOfWeek, int Period, int Col, int Row0, int Parity);
    void ColorBlock(int Col1, int Row1, int Col2, int Row2, qint32 Color);
    void ClearDayInfos();
    void ClearPeriodInfos();
    void ClearGroupCounts();

    // The learners of the group on the date, counted once per form.
    TGroupCount *LearnerCount(int Gid, const QDate &Date);
    // The script that recreates tmp_cathedra_schedule for the keys.
    QString CathedraScheduleScript() const;
    // The condition on s (qdm_schedule) and v (vw_schedule) of the lessons
    // that match the keys; the cathedra left out when asked.
    QString LessonCondition(bool WithCathedra) const;

private:
    void buildUi();
    void captionDay(TDayInfo *Day, const QString &Caption);
    void readKeys();
};
