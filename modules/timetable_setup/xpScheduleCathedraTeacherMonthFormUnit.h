#pragma once

// For one month: one row per working teacher of the cathedra, one column per
// day, each cell the pairs the teacher teaches that day.

#include "CathedraListsUnit.h"
#include "CathedraViewLoading.h"
#include "xpFormUnit.h"

#include <QDate>

#include <vector>

class QFileDialog;
class QPushButton;
class TcxComboBox;
class TcxStyle;
class TcxStyleRepository;
class TcxTreeListColumn;
class TcxTreeListNode;
class TxpTreeList;

class TxpScheduleCathedraTeacherMonth : public TxpForm, public TCathedraViewHost
{
    Q_OBJECT
public:
    explicit TxpScheduleCathedraTeacherMonth(QObject *Owner = nullptr);
    ~TxpScheduleCathedraTeacherMonth() override;

    TcxComboBox *cbCathedra = nullptr;
    TcxComboBox *cbSchoolYears = nullptr;
    TcxComboBox *cbMonth = nullptr;
    QPushButton *btnRefresh = nullptr;
    QPushButton *btnExportExcel = nullptr;
    TxpTreeList *Grid = nullptr;
    TcxTreeListColumn *colTeacher = nullptr;
    TcxStyleRepository *cxStyleRepository1 = nullptr;
    QFileDialog *SaveDialog = nullptr;

    bool Loading = false;
    bool DataLoaded = false;
    QDate MonthStart;
    QDate MonthEnd;
    int DaysInMonth = 0;
    // Indexed 1 ... 31: the ISO weekday of each day of the month.
    int DayWeekdays[32] = {};
    std::vector<TcxTreeListColumn *> DayColumns;
    TcxStyle *StyleSunday = nullptr;

    // The person id a teacher row carries.
    static int PersonOf(const TcxTreeListNode *Node);

    void FormCreate() override;
    void FormDestroy();
    void UpdateAccess() override;
    void ApplyPresets();
    void cbSchoolYearscxComboBoxPropertiesChange();
    void cxStyleRepository1Loaded();
    void btnRefreshClick();
    void btnExportExcelClick();
    void GridGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style);

    void FillMonths();
    void ClearGrid();
    void FillGrid();

    static QString TeachersSql(int Cathedra);
    static QString CellsSql(int Cathedra, int SchoolYear, const QDate &From, const QDate &To);

private:
    void buildUi();

    TCathedraPresetSource m_presets;
};
