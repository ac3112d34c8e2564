#pragma once

// The head of a cathedra's view of the lesson inspections planned for his
// cathedra's teachers in a term: one row per planned lesson with the
// inspection's outcome, and the jumps into the control journal and plan.

#include "xpLookFormUnit.h"

#include <QDate>
#include <QDateTime>
#include <QList>

#include <array>
#include <memory>

#include "timetable_setup/CathedraListsUnit.h"
#include "timetable_setup/CathedraViewLoading.h"

class QFileDialog;
class QPushButton;
class QTabWidget;
class TBufDataset;
class TColumnEh;
class TDataSource;
class TcxComboBox;
class TDBGridEh;
class TqdmQuery;

namespace xp {
class MemTable;
class TModuleRegistry;
}

// One inspection of a month in the summary matrix.
struct TControlItem
{
    QDateTime Date;
    QString Position;
    // "КОНТРОЛЬ САМ" (the teacher inspected) or "КОНТРОЛЬ ЕГО" (his lesson was).
    QString Role;
    QString Result;
    bool Unplanned = false;
    // The inspection's control kind has the code 3.
    bool Kind3 = false;
};

// One teacher of the cathedra with his inspections by month.
struct TTeacherControls
{
    QString Name;
    int Mid = 0;
    // Indexed by month - 1.
    std::array<QList<TControlItem>, 12> Months;
    // The Slot-th (from 1) inspection of a month, nullptr when none.
    const TControlItem *Item(int Month, int Slot) const;
};

// One month of the term in the summary matrix: its slots are the largest
// number of inspections one teacher has in it.
struct TMonthColumn
{
    QString Name;
    int Month = 0;
    int Slots = 0;
};

class TxpControlScheduleLessonsCathedraForm : public TxpLookForm, public TCathedraViewHost
{
    Q_OBJECT
public:
    explicit TxpControlScheduleLessonsCathedraForm(QObject *Owner = nullptr);
    ~TxpControlScheduleLessonsCathedraForm() override;

    QWidget *pFilters = nullptr;
    TcxComboBox *cbCathedra = nullptr;
    TcxComboBox *cbStudyYear = nullptr;
    TcxComboBox *cbStudySemestr = nullptr;
    TcxComboBox *cbControlKind = nullptr;
    QPushButton *btnRefresh = nullptr;
    QTabWidget *cxPageControl = nullptr;
    QWidget *TabTableView = nullptr;
    QWidget *TabSummaryView = nullptr;
    TDBGridEh *DataGridSummary = nullptr;
    QPushButton *btnExportToExcel = nullptr;
    QPushButton *btnGoToPlanControl = nullptr;
    QPushButton *btnGoToJournalControl = nullptr;
    QFileDialog *SaveDialog = nullptr;
    // The summary: its query, the in-memory dataset built from it and the
    // source the summary grid follows.
    TqdmQuery *qSummary = nullptr;
    TBufDataset *SummaryData = nullptr;
    TDataSource *dsSummary = nullptr;

    // Rebuilt at every refresh: teachers in query order, months in term order.
    QList<TTeacherControls> Teachers;
    QList<TMonthColumn> Months;
    std::array<int, 12> SlotCounts{};

    int UserMid = 0;
    qint64 SectionKey = 0;

    void FormCreate() override;
    void OnDoShow() override;
    void Refresh() override;
    void GetSQL(QString &SQL) override;

    void CopyGridLook();
    void FillFilters();
    void FillCathedras();
    void PresetYearAndTerm();
    void FillControlKinds();
    bool IsManagementRow();
    void LockForm();

    void cbStudyYearChange();
    void btnRefreshClick();
    void btnGoToJournalControlClick();
    void btnGoToPlanControlClick();
    void btnExportToExcelClick();

    void LoadSummary();
    QString GetSummarySQL();
    void BuildMonthList();
    void LoadControlMatrix();
    void BuildSummaryDataset();
    int FindTeacherRow(int Mid) const;
    // The background of a summary cell; invalid for the grid's own.
    void DataGridSummaryGetCellParams(TColumnEh *Column, int Record, QColor &Background);

    // The cathedras the user heads by his roles' divisions or works in.
    static QString CathedrasSql(int Mid, qint64 Section);
    // " AND ctrl.control_kind = ..." for a chosen kind, empty for "Все".
    static QString ControlKindCondition(qint64 Kind);
    static QString TableSql(qint64 Cathedra, qint64 SchoolYear, qint64 Term, qint64 Kind);
    static QString SummarySql(qint64 Cathedra, qint64 SchoolYear, qint64 Term, qint64 Kind);

    static QString MonthName(int Month);
    // The months from Begin to End, stepping by whole months from Begin.
    static QList<TMonthColumn> MonthsOfTerm(const QDate &Begin, const QDate &End);
    // "M<m>_C<c>_<suffix>": false unless m is not 0, c is 1 or more and a suffix follows.
    static bool ParseMatrixColumn(const QString &Name, int &Month, int &Slot);

private:
    TCathedraPresetSource m_presets;
    std::unique_ptr<TqdmQuery> m_summaryQuery;
    std::unique_ptr<TBufDataset> m_summaryData;
    xp::MemTable *m_summaryTable = nullptr;
    // The inspection a month-slot cell of a record stands for, nullptr when none.
    const TControlItem *cellItem(const QString &FieldName, int Record) const;
    void exportGrid(TDBGridEh *Grid, const QString &FileName);
    bool m_filling = false;
    // A jump's form shown while this one waits for it to be hidden.
};

void registerControlScheduleLessonsCathedraForm(xp::TModuleRegistry &Registry);
