#pragma once

// The head of a cathedra's view of the lesson inspections planned for his
// cathedra's teachers in a term: one row per planned lesson with the
// inspection's outcome, and the jumps into the control journal and plan.

#include "xpLookFormUnit.h"

#include <QDate>
#include <QList>

#include "timetable_setup/CathedraListsUnit.h"
#include "timetable_setup/CathedraViewLoading.h"

class QPushButton;
class QTabWidget;
class TcxComboBox;
class TDBGridEh;

namespace xp {
class TModuleRegistry;
}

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

    // The cathedras the user heads by his roles' divisions or works in.
    static QString CathedrasSql(int Mid, qint64 Section);
    // " AND ctrl.control_kind = ..." for a chosen kind, empty for "Все".
    static QString ControlKindCondition(qint64 Kind);
    static QString TableSql(qint64 Cathedra, qint64 SchoolYear, qint64 Term, qint64 Kind);

    static QString MonthName(int Month);
    // The months from Begin to End, stepping by whole months from Begin.
    static QList<TMonthColumn> MonthsOfTerm(const QDate &Begin, const QDate &End);
    // "M<m>_C<c>_<suffix>": false unless m is not 0, c is 1 or more and a suffix follows.
    static bool ParseMatrixColumn(const QString &Name, int &Month, int &Slot);

private:
    TCathedraPresetSource m_presets;
    bool m_filling = false;
    // A jump's form shown while this one waits for it to be hidden.
    void runModal(QWidget *Form);
};

void registerControlScheduleLessonsCathedraForm(xp::TModuleRegistry &Registry);
