#pragma once

// The certification plan of a group in a term: every final control its
// curriculum sets there, with the main sheet made for it, and the making of
// the missing sheets row by row.

#include "xpFormUnit.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPushButton;
class TcxComboBox;
class TcxTreeList;
class TcxTreeListNode;

// One row of the plan grid.
struct TCertPlanRow
{
    qint32 jcid = 0;
    qint32 cid = 0;
    qint32 gid = 0;
    qint32 type_id = 0;
    // Invalid when the row has no sheet.
    QDate certdate;
    qint32 lid = 0;
    QString jnumber;
    // Empty without a date, else the short date.
    QString date_text;
    QString teacher_mid;
    QString course_title;
    QString group_name;
    QString type_name;
    QString period_name;
    QString teachers;
};

class TxpMultyCertCreateForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpMultyCertCreateForm(QObject *Owner = nullptr);
    ~TxpMultyCertCreateForm() override;

    TcxComboBox *cxSchoolyear = nullptr;
    TcxComboBox *cxSemester = nullptr;
    TcxComboBox *cxKurs = nullptr;
    TcxComboBox *cxGroup = nullptr;
    TcxComboBox *cxCourse = nullptr;
    QPushButton *RefreshButton = nullptr;
    TcxTreeList *Grid = nullptr;
    QPushButton *CallCertFormButton = nullptr;
    QPushButton *CloseButton = nullptr;

    void FormShow() override;
    void cxSchoolyearcxComboBoxPropertiesChange();
    void cxSemetercxComboBoxPropertiesChange();
    void cxKurscxComboBoxPropertiesChange();
    void cxGroupcxComboBoxPropertiesChange();
    void RefreshButtonClick();
    void CallCertFormButtonClick();
    void GridDblClick();
    void CloseButtonClick();

    void InitFilters();
    void LoadTerms();
    void LoadStudyYears();
    void LoadGroups();
    void LoadDisciplines();
    void EnsureWeeks();
    void BuildCertPlan();
    void LoadPlanGrid();
    void CreateSheetForFocusedRow();
    // Writes the lesson, the sheet, its members and the admissions of the
    // group's learners in one transaction; works on the selected term.
    void CreateCertSheet(qint32 Cid, qint32 Gid, qint32 Lid, qint32 TypeId, const QDate &Date, const QString &TeacherKeys,
                         const QString &Number);

    int RowCount() const { return int(FRows.size()); }
    TCertPlanRow *Row(int Index) const;
    // The row of a grid node; nullptr for none.
    TCertPlanRow *NodeRow(TcxTreeListNode *Node) const;
    // The dialog the creation opens, before it is shown; for those who
    // must fill or inspect it (it is freed after the modal run).
    std::function<void(class TxpCertCreateForm *)> OnCertFormCreated;

private:
    void buildUi();
    qint32 SelectedKey(TcxComboBox *Combo) const;
    // The study year of the plan: the filter's, else the group's in the term.
    qint32 PlanStudyYear() const;
    QString DisciplinesSql(qint32 Gid) const;

    std::vector<std::unique_ptr<TCertPlanRow>> FRows;
};
