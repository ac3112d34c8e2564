#pragma once

#include "AdvStringGrid.h"
#include "xpFormUnit.h"

class QComboBox;
class QPushButton;
class QRadioButton;
class QButtonGroup;
class TcxCheckComboBox;
class TImageList;
class TqdmQuery;

// The check grid: hands its painter to the form's cell-draw callback.
class TPlanHoursGrid : public TAdvStringGrid
{
    Q_OBJECT
public:
    using TAdvStringGrid::TAdvStringGrid;
    // The painter of the cell being drawn; nullptr outside painting.
    QPainter *CurrentPainter() const { return m_painter; }

protected:
    void DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state) override;

private:
    QPainter *m_painter = nullptr;
};

// Do the approved curricula's disciplines (or practices) have working
// programmes, and disciplines thematic plans, with the curriculum's hours?
// A colour-coded grid with a totals row, its export and a per-cathedra report.
class TPlanHoursCheckForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TPlanHoursCheckForm(QObject *Owner = nullptr);
    ~TPlanHoursCheckForm() override;

    QComboBox *cbCathedra = nullptr;
    TcxCheckComboBox *cbPlan = nullptr;
    QButtonGroup *rgDisciplinePractice = nullptr;
    QComboBox *cbLevel = nullptr;
    QPushButton *Refreshbutton = nullptr;
    QPushButton *Export = nullptr;
    QPushButton *CntButton = nullptr;
    TPlanHoursGrid *PlanGrid = nullptr;
    TImageList *ImageList1 = nullptr;

    void FormCreate() override;
    void cbPlanChange();
    void rgDisciplinePracticeClick();
    void RefreshbuttonClick();
    void InitGrid();
    void LoadData(int Cathedra, const QString &Plans);
    void BuildDistributionTables(const QString &Plans);
    void AddTotals();
    bool PlanGridDrawCell(int Col, int Row, const QRect &Rect);
    void ExportClick();
    // The export itself, to a chosen file.
    void ExportToFile(const QString &FileName);
    void CntButtonClick();

    bool Practices() const;
    bool Loaded() const { return m_loaded; }
    // Column numbers set by InitGrid.
    int ProgramCol() const { return m_programCol; }
    int TemaCol() const { return m_temaCol; }
    int CathedraCol() const { return m_cathedraCol; }
    // The colour of a cell ($00BBGGRR), white when none was set.
    qint32 CellColor(int Col, int Row);

private:
    void buildUi();
    int cathedraKey() const;
    QString planList() const;
    void paint(int Col, int Row, qint32 Color);
    void align(int Col, int Row, TAlignment Alignment);
    void closeCurriculum(int Row);
    void closeDiscipline(int Row);
    void closeProgram(int Row);

    bool m_loaded = false;
    int m_programCol = 3;
    int m_temaCol = 6;
    int m_cathedraCol = 8;
    // Per-run state.
    int m_planStart = 0;
    int m_discStart = 0;
    int m_progStart = 0;
    bool m_allProgramsMatch = false;
    int m_programCount = 0;
};
