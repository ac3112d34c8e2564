/*
 * Declares the form for one teacher's term and the data attached to its grid rows. The rows point
 * to TNodeData objects that NodeDatas owns, and the week columns carry indices into WeekDates, so
 * the grid and both vectors must be filled and cleared together. Loading and PresetPending steer
 * the presetting of the combos, and DataLoaded tells the export that a fill has finished.
 */
#pragma once

// One teacher's whole term: rows weekday x pair against one column per study
// week, the weeks under the bands of their Mondays' months.

#include "CathedraListsUnit.h"
#include "CathedraViewLoading.h"
#include "xpFormUnit.h"

#include <QDate>

#include <memory>
#include <vector>

class QFileDialog;
class QPushButton;
class TcxComboBox;
class TcxStyle;
class TcxStyleRepository;
class TcxTreeListColumn;
class TcxTreeListNode;
class TxpTreeList;

// The data of a grid row; owned by the form.
class TNodeData
{
public:
    TNodeData(int ADayOfWeek, int APeriodId, const QString &AText)
        : DayOfWeek(ADayOfWeek), PeriodId(APeriodId), Text(AText)
    {
    }
    // From 1 for Monday to 6 for Saturday.
    int DayOfWeek;
    // The lid of a periods row, compared with a lesson's period_id.
    int PeriodId;
    QString Text;
};

class TxpScheduleCathedraTeacher : public TxpForm, public TCathedraViewHost
{
    Q_OBJECT
public:
    explicit TxpScheduleCathedraTeacher(QObject *Owner = nullptr);
    ~TxpScheduleCathedraTeacher() override;

    TcxComboBox *cbCathedra = nullptr;
    TcxComboBox *cbSchoolYears = nullptr;
    TcxComboBox *cbTerm = nullptr;
    TcxComboBox *cbTeacher = nullptr;
    QPushButton *btnRefresh = nullptr;
    QPushButton *btnExportExcel = nullptr;
    TxpTreeList *Grid = nullptr;
    TcxTreeListColumn *WeekDayCol = nullptr;
    TcxTreeListColumn *PairCol = nullptr;
    TcxStyleRepository *cxStyleRepository1 = nullptr;
    QFileDialog *SaveDialog = nullptr;

    bool Loading = false;
    bool PresetPending = false;
    // First and last day of the term, set by FillGrid; days outside them are greyed.
    QDate TermBegin;
    QDate TermEnd;
    bool DataLoaded = false;
    // The Mondays of the weeks shown, in ascending order.
    std::vector<QDate> WeekDates;
    TcxStyle *StyleOutOfPeriod = nullptr;
    TcxStyle *stlLecture = nullptr;
    TcxStyle *stlLabWork = nullptr;
    TcxStyle *stlGrade = nullptr;
    std::vector<std::unique_ptr<TNodeData>> NodeDatas;

    void FormCreate() override;
    void FormDestroy();
    void UpdateAccess() override;
    void cbCathedracxComboBoxPropertiesChange();
    void cbSchoolYearscxComboBoxPropertiesChange();
    void cbTermcxComboBoxPropertiesChange();
    void cxStyleRepository1Loaded();
    void btnRefreshClick();
    void btnExportExcelClick();

    void ApplyPresets();
    void FillTeachers();
    void ClearGrid();
    bool FindCell(const QDate &Date, int PeriodId, TcxTreeListNode *&Node, int &ColumnIndex) const;
    void FillGrid();
    void GridGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style);

    static QString TeachersSql(int SchoolYear, int Term, int Cathedra);
    static QString CellTextSql();

private:
    void buildUi();

    TCathedraPresetSource m_presets;
};
