#pragma once

// "Расчёт объема учебной работы": a cathedra's teaching load of a school
// year and level, computed from the plan, corrected by hand per discipline,
// course year and term, and stored with the budget.

#include "xpEditFormUnit.h"

#include <QList>

#include <QString>

#include <memory>
#include <vector>

class QCheckBox;
class TcxComboBox;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TcxStyle;
class TcxStyleRepository;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;

// One row of the load: a discipline in a term of a course year.
class TBudgetRec
{
public:
    qint32 id = 0;
    qint32 cid = 0;
    qint32 m_id = 0;
    QString kurs;
    QString semester;
    qint32 eyid = 0;
    qint32 tlid = 0;
    qint32 term_num = 0;
    qint32 hours_total = 0;
    QString milprof;
    QString title;
    QString meta_course;
    qint32 students = 0;
    qint32 stream_count = 0;
    qint32 group_count = 0;
    qint32 group15_count = 0;
    qint32 group8_count = 0;
    qint32 group_l8_count = 0;
    qint32 trim_time = 0;
    qint32 instream = 0;
    qint32 ingroup = 0;
    qint32 ingroup15 = 0;
    qint32 ingroup8 = 0;
    qint32 ingroup_l8 = 0;
};

class TCathedraBudgetEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TCathedraBudgetEditForm(QObject *Owner = nullptr);
    ~TCathedraBudgetEditForm() override;

    // --- components
    TcxComboBox *edtLevel = nullptr;
    TcxComboBox *edtYear = nullptr;
    TcxComboBox *edtCathedra = nullptr;
    TcxComboBox *cxMilprof = nullptr;
    TcxDBTextEdit *edtStudyLoad = nullptr;
    TcxDBTextEdit *edtStaffCount = nullptr;
    TcxComboBox *cbKurs = nullptr;
    QCheckBox *cxSemester = nullptr;
    TcxComboBox *cbPart = nullptr;
    TcxComboBox *cbPredmet = nullptr;
    TcxComboBox *cbCourse = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    TcxComboBox *edtStatus = nullptr;
    TcxRxDBDateEdit *edtApproveDate = nullptr;
    TcxComboBox *edtApprover = nullptr;
    TAdvGlowButton *ApplyButton = nullptr;
    TcxTreeList *Grid = nullptr;
    TcxStyleRepository *cxGrayHeaderStyleRep = nullptr;
    // Bound by name once the repository is built.
    TcxStyle *StylePredmet = nullptr;
    TcxStyle *StyleKurs = nullptr;

    TcxTreeListColumn *CourseCol = nullptr;
    TcxTreeListColumn *MilProfCol = nullptr;
    TcxTreeListColumn *PlanHoursCol = nullptr;
    TcxTreeListColumn *StudentCol = nullptr;
    TcxTreeListColumn *StreamCol = nullptr;
    TcxTreeListColumn *GroupCol = nullptr;
    TcxTreeListColumn *Group15Col = nullptr;
    TcxTreeListColumn *Group8Col = nullptr;
    TcxTreeListColumn *Group4Col = nullptr;
    TcxTreeListColumn *LectureCol = nullptr;
    TcxTreeListColumn *LectureTotalCol = nullptr;
    TcxTreeListColumn *GroupHoursCol = nullptr;
    TcxTreeListColumn *GroupHoursTotalCol = nullptr;
    TcxTreeListColumn *Group15HoursCol = nullptr;
    TcxTreeListColumn *Group15HoursTotalCol = nullptr;
    TcxTreeListColumn *Group8HoursCol = nullptr;
    TcxTreeListColumn *Group8HoursTotalCol = nullptr;
    TcxTreeListColumn *Group4HoursCol = nullptr;
    TcxTreeListColumn *Group4HoursTotalCol = nullptr;
    TcxTreeListColumn *TotalHoursCol = nullptr;
    TcxTreeListColumn *BudgetIDCol = nullptr;
    TcxTreeListColumn *CIDColumn = nullptr;
    TcxTreeListColumn *EYIDColumn = nullptr;
    TcxTreeListColumn *TLIDColumn = nullptr;

    // --- state
    // The records of the last load, in its order.
    std::vector<std::unique_ptr<TBudgetRec>> Budget;
    // The discipline keys of the last load, as the load gave them.
    QString CourseKeys;
    TcxTreeListNode *TotalRow = nullptr;

    QString GetAccessGroup() const override { return QStringLiteral("Режимы"); }
    QString GetAccessSection() const override { return QStringLiteral("Учебная нагрузка по кафедрам"); }

    void FormCreate() override;
    void FormShow() override;
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;

    void LoadPlanFilter();
    // The load query of the record's budget (the text the filters wrap).
    QString BudgetSQL(qint32 Level, qint32 Year, qint32 Cathedra, qint32 Plan) const;
    void LoadBudget(qint32 Level, qint32 Year, qint32 Cathedra, qint32 Plan);
    void ClearBudget();
    void FillGrid(qint32 Group, qint32 Course, qint32 Kurs, qint32 Part, bool Terms);
    void CalcRow(TcxTreeListNode *Node);
    void CalcRowTotal(TcxTreeListNode *Node);
    void SumChildren(TcxTreeListNode *Node);
    void CalcTotalRow();
    void SaveDetails();
    qint32 BudgetID() const;

    // --- handlers
    void RefreshButtonClick();
    void ApplyButtonClick();
    void edtYearChange();
    void edtCathedraChange();
    void cxMilprofChange();
    void cbPredmetSelect();
    void GridEditing(TcxTreeListColumn *Column, bool &Allow);
    void GridDblClick();
    void GridEditValueChanged(TcxTreeListColumn *Column);
    void GridEdited(TcxTreeListColumn *Column);
    void cxGrayHeaderStyleRepLoaded();
    void GridcxTreeListStylesGetContentStyle(TcxTreeListNode *Node, TcxStyle *&Style);

private:
    void buildUi();
    void loadApprovers();
    void setFieldValue(const char *Name, const QVariant &Value);
    qint32 fieldInt(const char *Name) const;
    // The record's level, year and cathedra as the boxes show them.
    void loadAndFill();
    // The counts (or the hours per unit) the dialog shows; every other column stays out of it.
    void showInDialog(const QList<TcxTreeListColumn *> &Columns);
    QList<TcxTreeListColumn *> countColumns() const;
    QList<TcxTreeListColumn *> hoursColumns() const;
    bool editableRow(const TcxTreeListNode *Node) const;
    bool m_loading = false;
};
