#pragma once

// "Распределение бюджета рабочего (служебного) времени преподавательского
// состава": a cathedra's budget of working time of a school year,
// distributed over its teachers against the year's norms.

#include "xpEditFormUnit.h"

#include <QString>

class TcxComboBox;
class TcxRxDBDateEdit;
class TcxStyle;
class TcxStyleRepository;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;

class TTeacherBudgetEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TTeacherBudgetEditForm(QObject *Owner = nullptr);

    // --- components
    TcxComboBox *edtCathedra = nullptr;
    TcxComboBox *edtYear = nullptr;
    TcxComboBox *cbStatus = nullptr;
    TcxRxDBDateEdit *edtConfirmDate = nullptr;
    TcxComboBox *edtConfirm = nullptr;
    TAdvGlowButton *CreateBudget = nullptr;
    TAdvGlowButton *PrintButton = nullptr;
    TcxTreeList *Budget = nullptr;
    TcxStyleRepository *cxGrayHeaderStyleRep = nullptr;
    TcxStyle *styleOk = nullptr;
    TcxStyle *styleError = nullptr;
    TcxStyle *styleSummary = nullptr;

    TcxTreeListColumn *BudgetIDCol = nullptr;
    TcxTreeListColumn *RankCol = nullptr;
    TcxTreeListColumn *FIOCol = nullptr;
    TcxTreeListColumn *PositionCol = nullptr;
    TcxTreeListColumn *rateCol = nullptr;
    TcxTreeListColumn *TotalCol = nullptr;
    TcxTreeListColumn *StudyCol = nullptr;
    TcxTreeListColumn *LectureCol = nullptr;
    TcxTreeListColumn *methodCol = nullptr;
    TcxTreeListColumn *scienceCol = nullptr;
    TcxTreeListColumn *TutorCol = nullptr;
    TcxTreeListColumn *subTotal1Col = nullptr;
    TcxTreeListColumn *OtherCol = nullptr;
    TcxTreeListColumn *SummaryCol = nullptr;
    // The position of a row not stored yet: a teacher may hold two in the cathedra.
    TcxTreeListColumn *PositionIDCol = nullptr;

    // --- state
    // Set when rows are generated for a new record or a cell is edited,
    // cleared when the rows are loaded; the rows are written only while set.
    bool BudgetChanged = false;

    void FormCreate() override;
    void SetAccess() override;
    void SetReadOnly() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;

    void LoadBudget();
    void CalcTotals();
    void SaveBudget();
    void UpdateStatusControls();
    qint32 BudgetID() const;
    // The total row "ИТОГО", the last one; nullptr while the grid has none.
    TcxTreeListNode *TotalRow() const;

    // --- handlers
    void CreateBudgetClick();
    // The value check of the distribution columns, before a typed value is taken.
    void CheckValue(TcxTreeListColumn *Column, QVariant &Value);
    void BudgetEditValueChanged(TcxTreeListColumn *Column);
    void BudgetEdited(TcxTreeListColumn *Column);
    void BudgetcxTreeListStylesGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style);
    // Tab and Shift+Tab between the editable columns of the focused row;
    // false when the key is not the form's.
    bool BudgetTab(bool Back);
    void cbStatusChange();
    void PrintButtonClick();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildUi();
    void cxGrayHeaderStyleRepLoaded();
    void appendTotalRow();
    void setRowSums(TcxTreeListNode *Node);
    bool editableColumn(const TcxTreeListColumn *Column) const;
    qint32 fieldInt(const char *Name) const;
    void setFieldValue(const char *Name, const QVariant &Value);
    bool m_closeOnShow = false;
};
