#pragma once

// An academic calendar (studyplans): its curriculum and admission year, its
// terms with their dates and the dated intervals of the study processes
// inside them, and the groups a calendar of selected groups is for.

#include "AdvStringGrid.h"
#include "cxRxDateEdit.h"
#include "xpEditFormUnit.h"
#include "xpStudyPlanModel.h"

#include <QDate>
#include <QList>
#include <QPoint>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class TcxComboBox;
class TcxDBTextEdit;

// The terms grid's date editor over a "Начало" or "Окончание" cell: the
// cell's text in, the date typed or picked out.
class TStudyPlanDateCellEditor : public TcxRxDateEdit, public xp::IGridEditor
{
public:
    explicit TStudyPlanDateCellEditor(QWidget *parent = nullptr);
    void setGrid(xp::StringGrid *grid) override { m_grid = grid; }
    void setPosition(int, int) override {}
    void setCellBounds(const QRect &cell) override { setGeometry(cell); }
    void setValueText(const QString &text) override { setText(text); }
    QString valueText() const override { return text(); }
    void selectAll() override { QLineEdit::selectAll(); }
    void setMask(const QString &) override {}
    quint32 editorOptions() const override
    {
        return xp::EO_AUTOSIZE | xp::EO_HOOKKEYDOWN | xp::EO_HOOKKEYPRESS | xp::EO_SELECTALL | xp::EO_IMPLEMENTED;
    }
    // The calendar is the cell's button; a date picked ends the editing.
    void ShowCalendarPopup() override;

private:
    xp::StringGrid *m_grid = nullptr;
    bool m_calendarHooked = false;
};

// A date edit whose calendar offers only the days from Lowest to Highest
// (an invalid bound leaves that side open).
class TStudyPlanBoundedDateEdit : public TcxRxDateEdit
{
public:
    using TcxRxDateEdit::TcxRxDateEdit;
    void SetBounds(const QDate &Lowest, const QDate &Highest);
    QDate Lowest() const { return m_lowest; }
    QDate Highest() const { return m_highest; }
    void ShowCalendarPopup() override;

private:
    void applyBounds();
    QDate m_lowest, m_highest;
};

// A string grid whose cells the calendar form paints itself (a handler that
// returns false leaves the cell to the grid) and whose mouse presses it sees
// after the grid has moved its current cell.
class TStudyPlanGrid : public TAdvStringGrid
{
public:
    using TAdvStringGrid::TAdvStringGrid;
    std::function<bool(QPainter &, int, int, const QRect &)> OnPaintCell;
    std::function<void(Qt::KeyboardModifiers, int, int)> OnMouseDownCell;
    // The editor of a cell (nullptr: none), and the editing ended.
    std::function<QWidget *(int, int)> OnSelectEditor;
    std::function<void()> OnEditingDone;
    void EditingDone() override;

protected:
    void SelectEditor() override;
    void DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state) override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint &pos) override;
};

class TStudyPlanEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TStudyPlanEditForm(QObject *Owner = nullptr);
    ~TStudyPlanEditForm() override;

    QTabWidget *PageControl = nullptr;
    QWidget *tshMain = nullptr;
    QWidget *tshGroups = nullptr;
    TcxDBTextEdit *edtTitle = nullptr;
    TcxComboBox *cbPlan = nullptr;
    TcxComboBox *cbYear = nullptr;
    TcxComboBox *cbStatus = nullptr;
    // The two items of the choice: "Общий (для всех групп)", "Для выбранных групп".
    QCheckBox *chkGeneral = nullptr;
    QCheckBox *chkGroups = nullptr;
    TStudyPlanGrid *TermsGrid = nullptr;
    TStudyPlanDateCellEditor *cxRxDateEdit1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *CloneButton = nullptr;
    QPushButton *ApplyButton = nullptr;
    // The days of the course year by process; row 1 the scheduled study.
    TStudyPlanGrid *trmInfo = nullptr;
    // One row per month of the chosen course year, a column per day.
    TStudyPlanGrid *YearGrid = nullptr;
    // Each panel shows its prompt (page 0) until there is something to show.
    QStackedWidget *pnlTerm = nullptr;
    QStackedWidget *pnlYear = nullptr;
    QStackedWidget *Panel7 = nullptr;
    TcxComboBox *cbProcess = nullptr;
    TStudyPlanBoundedDateEdit *edtFrom = nullptr;
    TStudyPlanBoundedDateEdit *edtTo = nullptr;
    QLineEdit *roDays = nullptr;
    QLineEdit *roWrkDays = nullptr;
    QLineEdit *roRUPDays = nullptr;
    // The date panel's buttons; Tag 0 a day, Tag 6 a week.
    QPushButton *ShiftPast = nullptr;
    QPushButton *ShiftPast7 = nullptr;
    QPushButton *ShiftFuture = nullptr;
    QPushButton *ShiftFuture7 = nullptr;
    QPushButton *PlusDay = nullptr;
    QPushButton *PlusDay7 = nullptr;
    QPushButton *MinusDay = nullptr;
    QPushButton *MinusDay7 = nullptr;
    QPushButton *RemoveInterval = nullptr;
    QLineEdit *edtSearchGroup = nullptr;
    QTreeWidget *GroupsGrid = nullptr;

    QList<TDateInterval> Intervals;
    QList<TTermInterval> Terms;
    QList<TTermInterval> YearRows;
    QList<TGroupRecord> Groups;
    bool GroupsLoaded = false;
    QDate FirstTermStart, FirstTermEnd, SecondTermStart, SecondTermEnd;
    // The chosen term (an index into Terms), -1 when none; its course
    // year's terms are the shown ones.
    int CurrentTerm = -1;
    // The chosen interval (an index into Intervals), -1 when none.
    int SelectedInterval = -1;
    // The chosen course year (an index into YearRows), -1 when none.
    int CurrentYear = -1;
    // The year grid's selection cells (column, row), -1 when none.
    QPoint SelStart{-1, -1};
    QPoint SelEnd{-1, -1};
    // The range of free days chosen and not yet given a process.
    bool PendingShown = false;
    TDateInterval Pending;
    // How far the shown interval may move its dates.
    QDate LowerBound, UpperBound;

    static int MatchRecordPath(const QString &) { return 0; }
    QString GetAccessGroup() const override { return QStringLiteral("Режимы"); }
    QString GetAccessSection() const override { return QStringLiteral("Учебные календари"); }

    void FormCreate() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;
    void OnDoShow() override;

    qint32 CurriculumId() const;
    qint32 YearId() const;
    bool IsGeneral() const;
    void cbPlanChange();
    void LoadTerms();
    void LoadIntervals();
    void BuildYearRows();
    void RecalcYearRow(TTermInterval &Year);
    // A term's start or end from the base dates (odd terms the first, even
    // the second), moved to its course year.
    QDate BaseTermDate(int TermNumber, int Course, bool End) const;
    bool ReadBaseDates();
    void GenerateTerms();
    void GenerateIntervals();
    void Button1Click();
    void CloneButtonClick();
    // The copy of another calendar's intervals into this one, then a reload.
    void CopyIntervalsFrom(qint32 Source);
    void ApplyButtonClick();
    void chkgrIsGeneralItemClick(QCheckBox *Clicked);
    void LoadGroups();
    void FillGroupsGrid();
    void CopyGroupTicks();
    void edtSearchGroupChange();
    void SaveTermLimits();
    void FillTermsGrid();
    QList<qint32> ShownTermIds() const;
    // Gives the days F..T the process; only with a chosen term.
    void ApplyProcess(QDate F, QDate T, qint32 Process);
    void FillProcessSummary();
    // The chosen interval's steps, Tag + 1 times, then the term recounted.
    void StepSelectedInterval(xp::studyplan::TIntervalStep Step, int Tag);
    void ShiftPastClick(QPushButton *Sender);
    void ShiftFutureClick(QPushButton *Sender);
    void PlusDayClick(QPushButton *Sender);
    void MinusDayClick(QPushButton *Sender);
    void RemoveIntervalClick();
    // Chooses an interval (-1 none); the step buttons act only on one.
    void SelectInterval(int Index);

    // The terms grid: a course year chosen, a term row recounted, the painting.
    void TermsGridClick();
    void RecalcTermRow(int Row);
    void WriteTermsGridRow(int Row, const TTermInterval &T, int FromCol, int ToCol);
    int TermsGridRowOfTerm(int Term) const;
    int TermsGridRowOfYear(int Year) const;
    bool TermsGridDrawCell(QPainter &Painter, int Col, int Row, const QRect &Rect);
    void TermChanged(int Term);
    QWidget *TermsGridSelectEditor(int Col, int Row);
    void cxRxDateEdit1EditingDone();
    void TermsGridButtonClick();
    // The year grid and summary of the course year of a terms-grid row.
    void ShowYearOfTermsRow(int Row);
    // The year grid: its days from S to E, what a cell holds, the painting
    // and the choice of days.
    void BuildYearGrid(const QDate &S, const QDate &E);
    void AssignYearGridCells();
    void RebuildCurrentYear();
    QDate YearGridDate(int Col, int Row) const;
    QPoint YearGridCellOf(const QDate &Date) const;
    int YearGridInterval(int Col, int Row) const;
    bool YearGridDrawCell(QPainter &Painter, int Col, int Row, const QRect &Rect);
    bool YearGridSelectCell(int Col, int Row);
    void YearGridMouseDown(Qt::KeyboardModifiers Shift, int Col, int Row);
    void YearGridClick();
    // The date panel: the chosen interval (or none), the pending range.
    void ShowInterval();
    void ShowPendingSelection();
    void cbProcessChange();
    void edtFromAcceptDate();
    void edtToAcceptDate();
    bool trmInfoDrawCell(QPainter &Painter, int Col, int Row, const QRect &Rect);
    qint32 CurrentYearEyId() const;

private:
    void buildUi();
    // Set while the form itself writes the date panel's fields.
    bool m_panelUpdating = false;
};

namespace xp {
class TModuleRegistry;
}
void registerStudyPlanEditForm(xp::TModuleRegistry &Registry);
