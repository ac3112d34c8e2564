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
class TcxTreeListColumn;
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
    TAdvGlowButton *AddButton = nullptr;
    TAdvGlowButton *DeleteButton = nullptr;

    QWidget *Panel4 = nullptr;
    QLabel *cxLabel11 = nullptr;
    QLabel *cxLabel12 = nullptr;
    QLabel *cxLabel13 = nullptr;
    QLabel *cxLabel14 = nullptr;
    QLabel *BudgetCaption = nullptr;
    TPlanBudgetGrid *BudgetGrid = nullptr;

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

private:
    void buildUi();
    void buildMainPage();
    void buildTasksPage();
    void buildBudgetPage();
    void drawBudgetHeader();
    void setFieldValue(const char *Name, const QVariant &Value);
    qint32 fieldInt(const char *Name) const;
    bool editingRow() const;

    std::unique_ptr<TqdmQuery> m_qryEmployee;
    // The header caption as the form has it, with its placeholder.
    QString m_headerFormat;
};
