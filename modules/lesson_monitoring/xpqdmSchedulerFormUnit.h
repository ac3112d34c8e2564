#pragma once

#include "timetable_editor/xpCellInfoUnit.h"
#include "xpFormUnit.h"

#include "cxTreeList.h"

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class TAdvGlowButton;
class TcxComboBox;
class TcxStyle;
class TcxStyleRepository;
class TxpLookupForm;
class TxpqdmSchedulerForm;

namespace xp {
class TModuleRegistry;
}

// A row of the week grid: a day (Period 0) or a period of it.
class TxpNodeInfo
{
public:
    TxpNodeInfo(qint16 Day, qint32 StartTime) : DayOfWeek(Day), StartTime(StartTime) {}
    // 1 Monday ... 7 Sunday.
    qint16 DayOfWeek = 0;
    qint32 Period = 0;
    // Minutes after midnight.
    qint32 StartTime = 0;
};

// A lesson of the week's work table with the texts the cell shows and
// searches.
class TLessonDataScheduller : public TLessonData
{
public:
    QString RoomNames;
    QString GroupName1;
    QString CourseName;
    QString CourseAlias;
    QString Theme;
    QString EventAlias;
    QString TeacherNames;
    QString TeacherIds;
    QString RoomIds;

    void Assign(const TLessonData &Source) override;
    void LoadFromDataSet(TBufDataset &DataSet) override;
    void ReloadSQL(QString &Text) const override;
    // Whether the trimmed search text is in a room, course or teacher name.
    bool Matches(const QString &Search) const;
};

// The cell of one group and period of the week.
class TxpCellInfoScheduller : public TxpCellInfo
{
public:
    explicit TxpCellInfoScheduller(TxpqdmSchedulerForm *Owner);

    QString GroupName;
    // A full-day event's lesson kind.
    QString EventText;
    // The cell has a row in the control plan.
    bool Controlled = false;
    bool FullDay = false;
    // An event of the calendar without a timetable record.
    bool Planned = false;

    void PrepareCanvas(QPainter &canvas, const TcxStyle *style, bool selected) override;
    std::unique_ptr<TLessonData> NewLesson() const override;
    void PartText(const TLessonList &PartLessons, QString &Text, qint32 &Width, qint32 &LineCount,
                  qint32 &Color) const override;
    void Assign(const TxpCellInfo &Source) override;
    QString GetText() const override;
    void Draw(QPainter &canvas, const QRect &rect) override;

    TLessonDataScheduller *Lesson(int i) const { return static_cast<TLessonDataScheduller *>(GetLesson(i)); }
    bool Matches(const QString &Search) const;

private:
    TxpqdmSchedulerForm *form() const;
};

// The grid of the view: draws the day rows as full-width captions over the
// group columns after its own paint.
class TxpSchedulerTreeList : public TcxTreeList
{
    Q_OBJECT
public:
    explicit TxpSchedulerTreeList(TxpqdmSchedulerForm *Form, QWidget *Parent);

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    TxpqdmSchedulerForm *m_form;
};

// The timetable of one study week, one column per group and one row per
// day and period; from it lessons go into the lesson-control plan.
class TxpqdmSchedulerForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpqdmSchedulerForm(QObject *Owner = nullptr);
    ~TxpqdmSchedulerForm() override;

    // --- controls
    QWidget *Panel3 = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    TcxComboBox *cxcbxSchoolYears = nullptr;
    TAdvGlowButton *AdvGlowButton3 = nullptr;
    TcxComboBox *WeekEdit = nullptr;
    TAdvGlowButton *AdvGlowButton2 = nullptr;
    TcxComboBox *edtFaculty = nullptr;
    TcxComboBox *cbKurs = nullptr;
    QCheckBox *cbStatus0 = nullptr;
    QWidget *pnGrid = nullptr;
    QWidget *pnSheduling = nullptr;
    TxpSchedulerTreeList *Grid = nullptr;
    QLabel *pnInfo = nullptr;
    QWidget *Panel4 = nullptr;
    TAdvGlowButton *CancelButton = nullptr;
    TAdvGlowButton *AdvGlowButton1 = nullptr;
    TAdvGlowButton *btPrintGroupSchedule = nullptr;
    TAdvGlowButton *btnPrintKursSchedule = nullptr;
    QLineEdit *LookFor_cxTextEdit = nullptr;
    TAdvGlowButton *SetControlledButton = nullptr;
    TAdvGlowButton *PrintButton = nullptr;
    TAdvGlowButton *btnFilterBack = nullptr;
    TAdvGlowButton *btnFilterNext = nullptr;
    QFileDialog *SaveDialog = nullptr;
    TcxStyleRepository *cxStyleRepository1 = nullptr;
    TcxStyle *StyleFound = nullptr;
    TcxStyle *StyleEven = nullptr;
    TcxStyle *StyleOdd = nullptr;
    TcxStyle *StyleFoundRoom = nullptr;
    TcxStyle *StyleFoundCourse = nullptr;
    TcxStyle *StyleFoundTeacher = nullptr;
    TcxStyle *StyleControlled = nullptr;
    TcxTreeListColumn *Name2Column = nullptr;
    TcxTreeListColumn *Name3Column = nullptr;

    // --- state
    qint32 FacultyId = 0;
    // Above 0: only the groups of that education level.
    qint32 EduLevel = 0;
    qint32 ScaledRowHeight = 0;
    std::vector<int> FirstPeriodRows;
    std::vector<int> LastPeriodRows;
    struct TSelectedCell
    {
        TcxTreeListColumn *Column = nullptr;
        TcxTreeListNode *Row = nullptr;
    };
    static constexpr int MaxSelected = 100;
    std::vector<TSelectedCell> SelectedCells;
    bool CtrlDown = false;
    // Per form: a second open view must not block this one's loads.
    bool Loading = false;
    struct TDayCaptionBand
    {
        int Top = 0;
        int Bottom = 0;
        QString Caption;
    };
    std::vector<TDayCaptionBand> DayCaptionBands;
    // Set when the loaded week had no lessons after the filters.
    bool NoSchedule = true;

    // --- operations
    void FormCreate() override;
    void FormShow() override;
    void Reconnect() override;
    void LoadSchedule();
    void ClearSchedule();
    void BuildRows();
    TcxTreeListNode *FindPeriodRow(int Day, int Period) const;
    // The band-1 column of the group; Hint is tried first. nullptr for none.
    TcxTreeListColumn *FindGroupColumn(int Gid, TcxTreeListColumn *Hint) const;
    void SpanMultiPairLessons();
    void SpanFullDayEvents();
    // The height the cell's lessons take drawn Width pixels wide (a long
    // topic wraps in its group's column), and each period row made as high
    // as its tallest lesson.
    int LessonHeight(const TxpCellInfoScheduller &Cell, int Width) const;
    void FitRowsToLessons();
    void ShowScheduleOrInfo();
    TxpCellInfoScheduller *FocusedCell() const;
    TxpCellInfoScheduller *CellAt(TcxTreeListNode *Row, TcxTreeListColumn *Column) const;
    // The rows and columns the grid shows, in order.
    std::vector<TcxTreeListNode *> PeriodRows() const;
    std::vector<TcxTreeListColumn *> GroupColumns() const;
    QString SearchText() const;
    // Puts each (teacher, record) into the plan for the record's occurrences
    // in the week, all in one transaction.
    void AddToControlPlan(const std::vector<std::pair<qint32, qint32>> &Chosen);
    // The picker's "Выбрать": refuses rows carrying an information text.
    void CheckTeacherSelection(TxpLookupForm *Picker);
    bool IsSelected(TcxTreeListNode *Row, TcxTreeListColumn *Column) const;

    // --- handlers
    void cxcbxSchoolYearsPropertiesChange();
    void WeekEditPropertiesChange();
    void RefreshButtonClick();
    void AdvGlowButton3Click();
    void AdvGlowButton2Click();
    void SetControlledButtonClick();
    void LookFor_cxTextEditChange();
    void LookFor_cxTextEditKeyPress(int Key);
    void LookFor_cxTextEditFocusChanged();
    void FilterBtnClick(TAdvGlowButton *Sender);
    void GridSelectionChanged();
    void AdvGlowButton1Click();
    void CancelButtonClick();

    // --- prints
    void PrintButtonClick();
    void btPrintGroupScheduleClick();
    void btnPrintKursScheduleClick();
    void PrintGroupList(int Term, int Faculty, int Month, int Format, int Week, const QDate &From, const QDate &To,
                        const QString &Groups, const QString &Title);
    void PrintCourseMonth(int SchoolYear, int Faculty, int Course, int Month, int Format, int Week, const QDate &From,
                          const QDate &To, const QString &Groups, const QString &Title, bool RepeatTitle,
                          bool ShortNames);
    // The report value hook of the group and course prints.
    static void LayoutReportValue(QVariant &Result, const QString &DataSetName, const QString &FieldName,
                                  const QVariant &Value);
    // The week and term texts of the weekly print (template 0 or 1).
    static QString WeekPeriodText(const QString &WeekText, int Template);
    static QString SchoolYearShort(const QString &Name);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;

private:
    void buildControls();
    void setRights();
    // Taller, up to the screen's available height, until the grid shows the
    // whole of its longest day (the day's row and its periods).
    void fitHeightToADay();
    std::vector<std::unique_ptr<TxpCellInfoScheduller>> m_cells;
    std::vector<std::unique_ptr<TxpNodeInfo>> m_rows;

    friend class TxpSchedulerTreeList;
};

void registerSchedulerForm(xp::TModuleRegistry &Registry);
