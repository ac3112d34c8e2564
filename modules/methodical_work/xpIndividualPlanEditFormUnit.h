#pragma once

// "Индивидуальный план работы": a teacher's plan of one staff position and
// school year — the main page with the approval record and its flags, the
// tasks of the year, the annual budget of working time, and the pages of the
// five sections and of the contents.

#include "AdvStringGrid.h"
#include "xpEditFormUnit.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPainter;
class QScrollArea;
class QTabWidget;
class TDataSource;
class TcxDBCheckBox;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TcxTextEdit;
class TcxTreeList;
class TcxCustomTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;
class TqdmQuery;

// The teacher's annual budget of working time, in hours.
struct TIndividualPlanBudget
{
    enum Item { Total, Study, Lecture, Methodical, Science, Tutor, Other };
    std::array<qint32, 7> Values{};
    qint32 &operator[](Item I) { return Values[size_t(I)]; }
    qint32 operator[](Item I) const { return Values[size_t(I)]; }
};

// Among the plan's budget rows, deletes every row that repeats a lower-keyed
// row of the same kind and discipline (also for the kind's own rows).
void RemoveDuplicateBudgetRows(qint32 PlanID);
// The budget of the plan's teacher in the cathedra budget of the plan's
// school year (of any status); zeros when there is none.
TIndividualPlanBudget LoadTeacherBudget(qint32 PlanID);
// "час", "часа" or "часов" for that many hours.
QString HoursWord(qint64 Hours);
// The four numbered sentences of the budget page and of the print.
QStringList BuildPlanBudgetLines(qint32 PlanID, const TIndividualPlanBudget &Budget);
// The institution word of the third sentence for an institution kind.
QString PlanInstitutionWord(int SchoolType);
// The level of a rights object of the plans in "Справочники": 2 "Полный",
// 1 "Чтение", else 0.
int PlanRightLevel(const QString &Object);
// The current user's person key, 0 without a user.
qint32 PlanUserMid();

// The budget table: the key filter and the drawing go to the form.
class TPlanBudgetGrid : public TAdvStringGrid
{
    Q_OBJECT
public:
    using TKeyPress = std::function<void(QString &Key)>;
    explicit TPlanBudgetGrid(QWidget *Parent = nullptr) : TAdvStringGrid(Parent) {}
    TKeyPress OnKeyPress;
    // The typed text as the grid would take it; empty when it was dropped.
    QString PressKey(const QString &Key);
    // The painter of the cell being drawn, nullptr outside the drawing.
    QPainter *CellPainter() const { return m_painter; }

protected:
    void DrawCell(QPainter &Painter, int Col, int Row, const QRect &Rect, TGridDrawState State) override;
    void UTF8KeyPress(QString &Key) override;

private:
    QPainter *m_painter = nullptr;
};

// One section table of the plan (pages III to VII): its tree list, its mode,
// its columns and its ИТОГО row. The group columns are the teaching table's.
struct TPlanSectionTable
{
    TcxTreeList *Grid = nullptr;
    int Mode = 0;
    bool Teaching = false;
    QWidget *Page = nullptr;
    TcxTreeListColumn *NumCol = nullptr;
    TcxTreeListColumn *JobNameCol = nullptr;
    TcxTreeListColumn *Groups1Col = nullptr;
    TcxTreeListColumn *Plan1Col = nullptr;
    TcxTreeListColumn *Fact1Col = nullptr;
    TcxTreeListColumn *Groups2Col = nullptr;
    TcxTreeListColumn *Plan2Col = nullptr;
    TcxTreeListColumn *Fact2Col = nullptr;
    TcxTreeListColumn *PlanYearCol = nullptr;
    TcxTreeListColumn *FactYearCol = nullptr;
    TcxTreeListColumn *IDCol = nullptr;
    TcxTreeListColumn *Gids1Col = nullptr;
    TcxTreeListColumn *Gids2Col = nullptr;
    TcxTreeListColumn *HidenCol = nullptr;
    TcxTreeListColumn *TypeNodeCol = nullptr;
    TcxTreeListColumn *SortCol = nullptr;
    TcxTreeListNode *TotalNode = nullptr;

    // The four hour columns: plan I, done I, plan II, done II.
    std::array<TcxTreeListColumn *, 4> Hours() const { return {Plan1Col, Fact1Col, Plan2Col, Fact2Col}; }
    int Type(const TcxTreeListNode *Node) const;
    int Key(const TcxTreeListNode *Node) const;
    QString Name(const TcxTreeListNode *Node) const;
};

class TcxStyle;

class TxpIndividualPlanEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpIndividualPlanEditForm(QObject *Owner = nullptr);
    ~TxpIndividualPlanEditForm() override;

    // --- components
    QTabWidget *PageControl = nullptr;
    QWidget *MainPage = nullptr;
    QWidget *TasksPage = nullptr;
    QWidget *BudgetPage = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QWidget *TabSheet3 = nullptr;
    QWidget *TabSheet4 = nullptr;
    QWidget *TabSheet5 = nullptr;
    QWidget *TabSheet6 = nullptr;
    TAdvGlowButton *SaveContinueButton = nullptr;
    QWidget *GridPanel = nullptr;

    QLabel *HeaderLabel = nullptr;
    TcxDBTextEdit *cxDBTextEdit1 = nullptr;
    TcxDBTextEdit *cxDBTextEdit2 = nullptr;
    TcxDBTextEdit *cxDBTextEdit3 = nullptr;
    TcxDBTextEdit *cxDBTextEdit6 = nullptr;
    TcxDBCheckBox *cxDBCheckBox1 = nullptr;
    TcxDBTextEdit *cxDBTextEdit4 = nullptr;
    TcxRxDBDateEdit *cxDBDateEdit1 = nullptr;
    TcxDBTextEdit *cxDBTextEdit5 = nullptr;
    TcxDBCheckBox *cbAppr = nullptr;
    TcxTextEdit *edtAppr = nullptr;
    TcxDBCheckBox *cbPerf = nullptr;
    TcxDBCheckBox *cbVer = nullptr;
    TcxTextEdit *edtVer = nullptr;
    TcxRxDBDateEdit *cxDBDateEdit2 = nullptr;
    TqdmQuery *qryEmployee = nullptr;
    TDataSource *dsEmployee = nullptr;

    TcxTreeList *tasksGrid = nullptr;
    TcxTreeListColumn *nppcolumn = nullptr;
    TcxTreeListColumn *taskcolumn = nullptr;
    TcxTreeListColumn *termcolumn = nullptr;
    TcxTreeListColumn *performedcolumn = nullptr;
    TcxTreeListColumn *modecolumn = nullptr;
    TAdvGlowButton *AddButton = nullptr;
    TAdvGlowButton *DeleteButton = nullptr;

    QWidget *Panel4 = nullptr;
    QLabel *cxLabel11 = nullptr;
    QLabel *cxLabel12 = nullptr;
    QLabel *cxLabel13 = nullptr;
    QLabel *cxLabel14 = nullptr;
    QLabel *BudgetCaption = nullptr;
    TPlanBudgetGrid *BudgetGrid = nullptr;

    TcxTreeList *TeachGrid = nullptr;
    TcxTreeList *MethodGrid = nullptr;
    TcxTreeList *ScienceGrid = nullptr;
    TcxTreeList *TutorGrid = nullptr;
    TcxTreeList *ProfGrid = nullptr;
    TcxTreeList *ContentGrid = nullptr;
    TcxTreeListColumn *ContentIDCol = nullptr;
    TcxTreeListColumn *ContentKindCol = nullptr;
    TcxTreeListColumn *ContentNumberCol = nullptr;
    TcxTreeListColumn *ContentNameCol = nullptr;
    TcxTreeListColumn *ContentDateCol = nullptr;
    TcxTreeListColumn *ContentPlanCol = nullptr;
    TcxTreeListColumn *ContentFactCol = nullptr;
    TcxTreeListColumn *ContentHidenCol = nullptr;
    TcxTreeListColumn *ContentSortCol = nullptr;
    TAdvGlowButton *AddGrid = nullptr;
    TAdvGlowButton *AddGrid1 = nullptr;
    TAdvGlowButton *RemoveGrid = nullptr;
    TAdvGlowButton *GridUp = nullptr;
    TAdvGlowButton *GridDown = nullptr;

    // --- state
    TIndividualPlanBudget BudgetRecord;
    bool CanCheck = false;
    // 0 none, 1 read, 2 full.
    int PlanLevel = 0;
    int DepartmentLevel = 0;
    int OwnLevel = 0;
    // Set by the plans list from the row before the form is shown.
    bool Editable = false;
    // The kinds and disciplines a section save keeps.
    QString KeptKinds = QStringLiteral("0");
    QString KeptCourses = QStringLiteral("0");
    // The rows of "Итого:" and "Всего:" of the budget table, -1 before a load.
    int SubTotalRow = -1;
    int TotalRow = -1;

    QString GetAccessGroup() const override { return QStringLiteral("Справочники"); }
    qint32 PlanID() const;
    // The plan's teacher, 0 before a load.
    qint32 PlanTeacher() const;

    void FormCreate() override;
    void OnDoShow() override;
    void LoadData() override;
    void SaveData() override;

    void LoadEmployee();
    void LoadTasks();
    void SaveTasks();
    // The rights of the plan's pages and flags (after the base access).
    void ApplyPlanRights();
    void DisableSectionPages();
    void ShowBudgetLines();
    void LoadBudgetTable();
    // Writes the budget table from the rows of tmp_budget (in their order).
    void WriteBudgetTable(TBufDataset &Rows);

    // The section and contents pages.
    void LoadTeachingSection();
    void LoadSection(int Mode);
    void LoadContent();
    void SaveTeachingSection();
    void SaveSection(int Mode);
    void SaveContent();
    void CheckObsoleteDistribution();
    // The table of a mode (0 to 4); nullptr for another value.
    TPlanSectionTable *SectionTable(int Mode);
    // The section the user picks for the contents page; nullptr when cancelled.
    TPlanSectionTable *ChooseSectionTable();
    // The section of the shown page: its table, or on the contents page the chosen one.
    TPlanSectionTable *PageSectionTable(bool Choose);
    void SumTeachingSection();
    void SumSection(TPlanSectionTable &Section);
    void AddKinds();
    void AddDisciplines();
    // The keys of the kind rows (types 1 and 2) of a table, "0" first.
    QString CollectRowKeys(const TPlanSectionTable &Section) const;
    // The contents row of a section-table row, and the other way round.
    TcxTreeListNode *FindContentRow(const TPlanSectionTable &Section, TcxTreeListNode *Node) const;
    TcxTreeListNode *FindSectionRow(TcxTreeListNode *ContentNode, TPlanSectionTable *&Section);
    TcxTreeListNode *ContentSectionRow(int Mode) const;
    void UpdateBudgetRow(TPlanSectionTable &Section, TcxTreeListNode *Node);
    void UpdateContentRow(TPlanSectionTable &Section, TcxTreeListNode *Node);
    // The study groups of a teaching row's term; Keys "" for none.
    void SetGroups(TcxTreeListNode *Node, int Term, const QString &Keys);
    int ContentType(const TcxTreeListNode *Node) const;
    int ContentKey(const TcxTreeListNode *Node) const;

    // --- handlers
    void cbApprClick();
    void cbPerfClick();
    void cbVerClick();
    // The name of a person (0: none) into the edit.
    void FioToTextEdit(TcxTextEdit *Edit, qint32 Mid);
    void AddButtonClick();
    void DeleteButtonClick();
    void tasksGridLoaded();
    void SaveContinueButtonClick();
    void BudgetGridDrawCell(QPainter &Painter, int Col, int Row, const QRect &Rect);
    void BudgetGridKeyPress(QString &Key);
    void BudgetGridSelectCell(int Col, int Row, bool &CanSelect);
    void BudgetGridSetEditText(int Col, int Row, const QString &Value);
    // The background of a budget table cell, as $00BBGGRR or a system colour.
    qint32 BudgetCellColor(int Col, int Row) const;
    void SelectGroups();
    void PageControlChange();
    void AddGridClick();
    void AddGrid1Click();
    void RemoveGridClick();
    void GridUpClick();
    void GridDownClick();
    void TeachGridEditing(TcxTreeListColumn *Column, bool &Allow);
    void MethodGridEditing(TcxCustomTreeList *Sender, TcxTreeListColumn *Column, bool &Allow);
    void ContentGridEditing(TcxTreeListColumn *Column, bool &Allow);
    void TeachGridEdited(TcxTreeListColumn *Column);
    void MethodGridEdited(TcxCustomTreeList *Sender, TcxTreeListColumn *Column);
    // The style of a section or contents cell by its row type; nullptr for the grid's own.
    TcxStyle *SectionContentStyle(const TPlanSectionTable &Section, TcxTreeListColumn *Column,
                                  TcxTreeListNode *Node) const;
    TcxStyle *ContentContentStyle(TcxTreeListNode *Node) const;
    // The styles by name: GroupStyle, ROStyle, GrayHeader, PlanStyle, FactStyle,
    // TotalStyle, StyleCourse, StyleRazdel, GrpCourseStyle.
    TcxStyle *FindStyle(const QString &Name) const;

private:
    void buildUi();
    void enableSectionPages();
    void buildMainPage();
    void buildTasksPage();
    void buildBudgetPage();
    void buildSectionPages();
    void buildSectionTable(TPlanSectionTable &Section, QWidget *Page, const char *Name, int Mode);
    void buildContentPage();
    void buildStyles();
    void loadSectionTable(TPlanSectionTable &Section);
    void saveSectionTable(TPlanSectionTable &Section);
    void sectionEditing(TPlanSectionTable &Section, TcxTreeListColumn *Column, bool &Allow);
    void sectionEdited(TPlanSectionTable &Section, TcxTreeListColumn *Column);
    TPlanSectionTable *sectionOf(const TcxCustomTreeList *Grid);
    void drawBudgetHeader();
    void setFieldValue(const char *Name, const QVariant &Value);
    qint32 fieldInt(const char *Name) const;
    bool editingRow() const;

    std::unique_ptr<TqdmQuery> m_qryEmployee;
    // Teaching, methodical, science, educational, professional (modes 3, 0, 1, 2, 4).
    std::array<TPlanSectionTable, 5> m_sections;
    std::vector<std::unique_ptr<TcxStyle>> m_styles;
    // The header caption as the form has it, with its placeholder.
    QString m_headerFormat;
};
