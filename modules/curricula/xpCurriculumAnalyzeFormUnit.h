#pragma once

#include "xpFormUnit.h"
#include "xpStringGrid.h"

#include <QColor>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TcxComboBox;

// The figures of one curriculum and discipline of the analysis.
struct TCourseData
{
    QString GenGos;
    qint32 EducationLevel = 0;
    qint32 CurLect = 0;
    qint32 CurIntermTest = 0;
    qint32 CurTest = 0;
    qint32 CurTotal = 0;
    qint32 RpdLect = 0;
    qint32 RpdIntermTest = 0;
    qint32 RpdTest = 0;
    qint32 RpdTotal = 0;
    qint32 TpLect = 0;
    qint32 TpIntermTest = 0;
    qint32 TpTest = 0;
    qint32 TpTotal = 0;
    QString McCode;
    QString McShortname;
    QString McName;
    QString CourseTitle;
    QString CourseAlias;
    QString CourseIndex;
    QString DisplayName;

    // The short name the compact list shows.
    static QString MakeDisplayName(const QString &McCode, const QString &McShortname, const QString &CourseAlias,
                                   const QString &CourseIndex, const QString &McName, const QString &CourseTitle);
    // The colours of a part (1 curriculum, 2 programme, 3 thematic plan) or,
    // with 0, of the whole cell; false leaves the grid's own colours.
    bool PartColors(int Part, QColor &Background, QColor &Text) const;
};

// The matrix grid: its cells are painted by the form.
class TCurriculumAnalyzeGrid : public xp::StringGrid
{
    Q_OBJECT
public:
    using xp::StringGrid::StringGrid;
    // True when it painted the cell.
    std::function<bool(QPainter &, int, int, const QRect &, TGridDrawState)> OnOwnerDraw;
    void DrawLines(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state)
    {
        DrawCellGrid(painter, col, row, rect, state);
    }

protected:
    void DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state) override;
};

// Do the hours with a teacher of the chosen curricula agree with those of
// the work programmes and thematic plans of their disciplines?
class TxpCurriculumAnalyzeForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpCurriculumAnalyzeForm(QObject *Owner = nullptr);
    ~TxpCurriculumAnalyzeForm() override;

    // Comma text of curriculum keys, from the opener.
    QString CurriculumIds;

    TcxComboBox *cxCathedra = nullptr;
    TcxComboBox *cxMode = nullptr;
    QCheckBox *cbStatus = nullptr;
    QPushButton *RefreshButton = nullptr;
    TCurriculumAnalyzeGrid *Grid = nullptr;
    QWidget *LegendPanel = nullptr;
    QLineEdit *edMcCode = nullptr;
    QLineEdit *edMcShortname = nullptr;
    QLineEdit *edMcName = nullptr;
    QLineEdit *edCourseTitle = nullptr;
    QLineEdit *edCourseIndex = nullptr;
    QLineEdit *edCourseAlias = nullptr;
    QLineEdit *edGenGos = nullptr;
    // Rows curriculum, programme, thematic plan; columns lecturer hours,
    // term tests, exam session.
    QLineEdit *Figures[3][3] = {};
    QPushButton *ExportButton = nullptr;
    QPushButton *CloseButton = nullptr;

    void FormShow() override;
    void RefreshButtonClick();
    void ExportButtonClick();
    void ExportToFile(const QString &FileName);
    void CloseButtonClick();
    // Fills the bottom panel from a data cell.
    void ShowCellDetails(int Col, int Row);

    int Mode() const { return m_mode; }
    TCourseData *CellData(int Col, int Row) const;
    // The statements that build tmp_hours.
    static QString CathedraFilter(const QString &Courses);
    static QStringList BuildTableSql(const QString &Ids, const QString &Filter, int Projects);

private:
    void buildUi();
    void clearGrid();
    void buildTable();
    void fillFull();
    void fillCompact();
    int addCell(std::unique_ptr<TCourseData> Data);
    bool drawCell(QPainter &Painter, int Col, int Row, const QRect &Rect, TGridDrawState State);
    QString parsedIds() const;

    int m_mode = 1;
    int m_rowTextHeight = 0;
    std::vector<std::unique_ptr<TCourseData>> m_cells;
};
