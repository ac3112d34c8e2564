#pragma once

#include "xpFormUnit.h"

#include <QString>

class QCheckBox;
class QLabel;
class QPainter;
class QSplitter;
class QWidget;
class TAdvGlowButton;
class TcxCustomTreeList;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListEditCellViewInfo;
class TcxTreeListNode;

// "Ошибки расписания": the clashes of teachers, rooms and groups of a
// timetable variant, a term or one group's term, and the planned against the
// scheduled pairs. The opener creates it, runs one check and shows it
// modally only when the check found something.
class TxpqdmSchedulingErrorsForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpqdmSchedulingErrorsForm(QObject *Owner = nullptr);
    ~TxpqdmSchedulingErrorsForm() override;

    // --- components
    QLabel *LabelClashes = nullptr;
    TcxTreeList *ErrType_01 = nullptr;
    QWidget *BottomBar = nullptr;
    TAdvGlowButton *ButtonToCell = nullptr;
    QCheckBox *CheckBoxHideStreams = nullptr;
    QCheckBox *CheckBoxHideStrings = nullptr;
    TAdvGlowButton *ButtonHideStrings = nullptr;
    QSplitter *Splitter = nullptr;
    QWidget *LowerPanel = nullptr;
    QLabel *LabelPlan = nullptr;
    TcxTreeList *ErrType_02 = nullptr;
    TAdvGlowButton *CancelButton = nullptr;
    TAdvGlowButton *Print_AdvGlowButton = nullptr;

    // Columns of the clash grid, in the grid's order.
    TcxTreeListColumn *Grid_01_Col_02 = nullptr;
    TcxTreeListColumn *Grid_01_Col_03 = nullptr;
    TcxTreeListColumn *Grid_01_Col_04 = nullptr;
    TcxTreeListColumn *Grid_01_Col_05 = nullptr;
    TcxTreeListColumn *Grid_01_Col_06 = nullptr;
    TcxTreeListColumn *Grid_01_Col_07 = nullptr;
    TcxTreeListColumn *Grid_01_Col_08 = nullptr;
    TcxTreeListColumn *Grid_01_Col_10 = nullptr;
    TcxTreeListColumn *Grid_01_Col_11 = nullptr;
    TcxTreeListColumn *Grid_01_Col_01 = nullptr;
    TcxTreeListColumn *Grid_01_Col_09 = nullptr;
    // Columns of the plan grid, in the grid's order.
    TcxTreeListColumn *Grid_02_Col_04 = nullptr;
    TcxTreeListColumn *Grid_02_Col_05 = nullptr;
    TcxTreeListColumn *Grid_02_Col_06 = nullptr;
    TcxTreeListColumn *Grid_02_Col_07 = nullptr;
    TcxTreeListColumn *Grid_02_Col_02 = nullptr;
    TcxTreeListColumn *Grid_02_Col_03 = nullptr;
    TcxTreeListColumn *Grid_02_Col_01 = nullptr;

    // --- state
    // 0 one week, 1 the whole term of a variant, 2 one group over a term.
    int Mode = 0;
    int VariantId = -1;
    int GroupId = -1;
    int TermId = -1;
    // Clash rows of a lesson id above it are drawn red.
    int NewLessonThreshold = 999999999;
    int ChosenLessonId = 0;
    bool GoToCell = false;

    // The three checks; True when there is something to show.
    bool CheckWeek(int Variant);
    bool CheckTerm(int Variant);
    bool CheckGroup(int Group, int Term);

    bool RunSchedulingChecks(int AMode, int Variant, int Group, int Term);
    // True when the result had rows; without rows the grid stays as it was.
    bool LoadClashGrid();

    // --- handlers
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy();
    void ErrType_01Loaded();
    void ErrType_02Loaded();
    void ErrType_01CustomDrawDataCell(TcxCustomTreeList *Sender, QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo,
                                      bool &Done);
    void ButtonToCellClick();
    void ButtonHideStringsClick();
    void CheckBoxHideStringsClick();
    void Print_AdvGlowButtonClick();
    void CancelButtonClick();

    // The note of a plan grid that has no meaning for the check.
    static QString PlanNoteText();

private:
    void buildUi();
    void fillPlanGrid();
    void addPlanNoteRow();
    QString printTitle();
    int lessonIdOf(TcxTreeListNode *Node) const;
};
