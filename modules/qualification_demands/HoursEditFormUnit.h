#pragma once

// The monthly distribution of a curriculum's hours of one course year for a
// faculty and school year: each discipline's first- and second-half hours
// spread over August to July, and the reserve the calendar leaves per month.

#include "xpFormUnit.h"

#include <array>

class QLabel;
class QPushButton;
class TcxStyle;
class TcxStyleRepository;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;

class THoursEditForm : public TxpForm
{
    Q_OBJECT
public:
    explicit THoursEditForm(QObject *Owner = nullptr);

    // Set by the caller before LoadData.
    qint32 SchoolYear = 0;
    int Kurs = 0;
    qint32 Curriculum = 0;
    qint32 Faculty = 0;
    // Derived from Kurs by LoadData.
    qint32 EducationYear = 0;

    // Free teaching days per calendar month (index 0 = January) and the
    // teaching hours of one day.
    std::array<int, 12> MonthDays{};
    int DayHours = 0;
    TcxTreeListNode *ReserveNode = nullptr;

    QLabel *lblGroup = nullptr;
    TcxTreeList *HoursGrid = nullptr;
    QPushButton *SaveButton = nullptr;
    QPushButton *CancelButton = nullptr;
    TcxStyleRepository *cxStyleRepository1 = nullptr;
    TcxStyle *StyleComplete = nullptr, *StyleError = nullptr, *StyleHeader = nullptr;
    TcxTreeListColumn *NumberCol = nullptr, *CourseCol = nullptr, *ColumnForBand1 = nullptr, *ColumnForBand3 = nullptr,
                      *ExamCol = nullptr, *ZachetCol = nullptr, *ZachetGradeCol = nullptr, *CourseWorkCol = nullptr,
                      *OIDCol = nullptr, *ChangeFlagColumn = nullptr, *hrs1col = nullptr, *hrs2col = nullptr;
    // Month1 … Month12 by month number − 1.
    std::array<TcxTreeListColumn *, 12> MonthCols{};

    void LoadData();
    void btnSaveClick();
    void HoursGridEditing(TcxTreeListColumn *Column, bool &Allow);
    void Month8PropertiesEditValueChanged();
    void HoursGridEdited(TcxTreeListColumn *Column);
    void HoursGridcxTreeListStylesGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style);

    // The discipline row of a key, or nullptr.
    TcxTreeListNode *NodeOf(qint32 Cid) const;
    // The month (1…12) of a month column, 0 for any other column.
    static int MonthOf(const TcxTreeListColumn *Column);

private:
    void buildUi();
    void HoursGridLoaded();
    void cxStyleRepository1Loaded();
    void LoadGrid();
    void LoadGroups();
    void LoadReserve();
    void UpdateReserveCell(TcxTreeListColumn *Column);
    // The planned total and the distributed sum of a row's half (first half:
    // months 8 to 12).
    int HalfTotal(TcxTreeListNode *Node, bool FirstHalf) const;
    int HalfSum(TcxTreeListNode *Node, bool FirstHalf) const;
    void UpdateHalfCell(TcxTreeListNode *Node, bool FirstHalf);
};
