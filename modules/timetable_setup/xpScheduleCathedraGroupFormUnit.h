/*
 * Declares a form that narrows the lessons by cathedra, school year, term and discipline, then by
 * faculty, course year and group, and shows them in a styled tree. The combo handlers, the Fill
 * methods and the grid share the public widget pointers and state flags below. The query text
 * comes from a static function that takes the filter keys as plain numbers, which keeps it apart
 * from the widgets.
 */
#pragma once

// Every lesson of one discipline of the cathedra in one term, as a tree of
// faculty, course year and group with one row per lesson.

#include "CathedraListsUnit.h"
#include "CathedraViewLoading.h"
#include "xpFormUnit.h"

// Forward declarations are enough for members held by pointer. The two base classes and m_presets,
// which is held by value, need their full headers.
class QFileDialog;
class QFrame;
class QPushButton;
class TcxComboBox;
class TcxStyle;
class TcxStyleRepository;
class TcxTreeListColumn;
class TcxTreeListNode;
class TxpTreeList;

class TxpScheduleCathedraGroup : public TxpForm, public TCathedraViewHost
{
    Q_OBJECT
public:
    explicit TxpScheduleCathedraGroup(QObject *Owner = nullptr);
    ~TxpScheduleCathedraGroup() override;

    // The level codes of the grouping rows (lesson rows carry none).
    enum { LevelFaculty = 1, LevelCourse = 2, LevelGroup = 3 };
    // Static, so the level is read from the node alone and needs no form instance.
    static int LevelOf(const TcxTreeListNode *Node);

    TcxComboBox *cbCathedra = nullptr;
    TcxComboBox *cbSchoolYears = nullptr;
    TcxComboBox *cbTerm = nullptr;
    TcxComboBox *cbDiscipline = nullptr;
    QFrame *pnlRight = nullptr;
    TcxComboBox *cbFaculty = nullptr;
    TcxComboBox *cbCourse = nullptr;
    TcxComboBox *cbGroup = nullptr;
    QPushButton *btnRefresh = nullptr;
    QPushButton *btnExportExcel = nullptr;
    TxpTreeList *Grid = nullptr;
    TcxStyleRepository *cxGrayHeaderStyleRep = nullptr;
    QFileDialog *SaveDialog = nullptr;

    TcxTreeListColumn *colGroup = nullptr;
    TcxTreeListColumn *colDate = nullptr;
    TcxTreeListColumn *colDayOfWeek = nullptr;
    TcxTreeListColumn *colPair = nullptr;
    TcxTreeListColumn *colTeacher = nullptr;
    TcxTreeListColumn *colRoom = nullptr;
    TcxTreeListColumn *colEventType = nullptr;
    TcxTreeListColumn *colTemaNum = nullptr;
    TcxTreeListColumn *colLessonNum = nullptr;
    TcxStyle *StyleFaculty = nullptr;
    TcxStyle *StyleCourse = nullptr;
    TcxStyle *StyleGroupNode = nullptr;

    bool Loading = false;
    bool DataLoaded = false;
    bool PresetPending = false;

    void FormCreate() override;
    void UpdateAccess() override;
    void ApplyPresets();
    void cbCathedracxComboBoxPropertiesChange();
    void cbSchoolYearscxComboBoxPropertiesChange();
    void cbTermcxComboBoxPropertiesChange();
    void cbDisciplinecxComboBoxPropertiesChange();
    void cbFacultycxComboBoxPropertiesChange();
    void cbCoursecxComboBoxPropertiesChange();
    void cxGrayHeaderStyleRepLoaded();
    // Style is a reference to a pointer: the handler changes the look of a cell by assigning it.
    void GridStylesGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style);
    void btnRefreshClick();
    void btnExportExcelClick();

    void FillDisciplines();
    void FillFaculties();
    void FillCourseYears();
    void FillGroups();
    void FillRightPanel();
    void ClearGrid();
    void FillGrid();

    // Being static, it can see neither the combos nor the flags; the caller has to pass every key
    // the query depends on.
    static QString LessonsSql(int Term, int SchoolYear, int Discipline, int Cathedra, int Faculty, int CourseYear,
                              int Group);

private:
    void buildUi();

    TCathedraPresetSource m_presets;
};
