#pragma once

#include "demofilltypes.h"
#include "xpFormUnit.h"

#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QSlider;
class QSpinBox;
class TxpFindIndicatorForm;

namespace xp {
class TModuleRegistry;
}

// The generation steps of a run, one member each, in the order the form
// calls them. The generator class implements them; each member here does
// nothing.
class TDemoSteps
{
public:
    virtual ~TDemoSteps();

    // The first step of every run.
    virtual void GenerateSchoolYears(TxpFindIndicatorForm *Indicator);
    // The full generation.
    virtual void LoadStaffPool(TxpFindIndicatorForm *Indicator);
    virtual void LoadPositions(TxpFindIndicatorForm *Indicator);
    virtual void PrepareDisciplineNames(TxpFindIndicatorForm *Indicator);
    virtual void PrepareSpecialityNames(TxpFindIndicatorForm *Indicator);
    virtual void GenerateStandards(TxpFindIndicatorForm *Indicator);
    virtual void GenerateFaculties(TxpFindIndicatorForm *Indicator);
    virtual void GenerateBuildings(TxpFindIndicatorForm *Indicator);
    virtual void GenerateCurricula(TxpFindIndicatorForm *Indicator);
    virtual void GenerateTeachers(TxpFindIndicatorForm *Indicator);
    virtual void GenerateLearners(TxpFindIndicatorForm *Indicator);
    // The last step of every generating run.
    virtual void GenerateTimetable(TxpFindIndicatorForm *Indicator);
    // The only-timetable mode's loaders.
    virtual void LoadFaculties(TxpFindIndicatorForm *Indicator);
    virtual void LoadFreeDisciplines(TxpFindIndicatorForm *Indicator);
    virtual void LoadRooms(TxpFindIndicatorForm *Indicator);
    virtual void LoadDisciplineTeachers(TxpFindIndicatorForm *Indicator);
};

// A learner order pair of one year back from the current one.
struct TDemoYearOrders
{
    int Year = 0;
    int AdmissionOrderId = 0;
    int TransferOrderId = 0;
};

// Which runs delete a statement of the clearing list.
enum class TDemoClearWhen
{
    Always,        // the report mode's options rows
    NotReport,     // the timetable rows, before the rest
    FullOnly,      // neither report nor only-timetable mode
    NotReportLast, // weeks, variants and term weeks, at the end
};

struct TDemoClearStatement
{
    TDemoClearWhen When;
    const char *Sql;
};
// The deletion of the generated rows, in its order.
const std::vector<TDemoClearStatement> &DemoClearStatements();

// Fills the connected database with a generated demonstration institution,
// stores the sizes for a report, or builds a timetable of the data there;
// and deletes what it generated.
class TDemoBaseFillForm : public TxpForm
{
    Q_OBJECT
public:
    static constexpr int IdListCount = 14;
    static constexpr int YearOrderCount = 11;

    explicit TDemoBaseFillForm(QObject *Owner = nullptr);
    ~TDemoBaseFillForm() override;

    QGroupBox *GroupBox1 = nullptr;
    QComboBox *cbYear = nullptr;
    QSpinBox *edtYears = nullptr;
    QSpinBox *nFaculties = nullptr;
    QSpinBox *nCathedras = nullptr;
    QSpinBox *edtFGOS = nullptr;
    QSpinBox *edtMilitary = nullptr;
    QSpinBox *nBuilding = nullptr;
    QSpinBox *nRoom = nullptr;
    QSpinBox *nHours1 = nullptr;
    QSpinBox *nWeeks = nullptr;
    QSpinBox *nHours = nullptr;
    QSpinBox *nLogins = nullptr;
    QSlider *Female = nullptr;
    QCheckBox *cbSchedule = nullptr;
    QCheckBox *cbFictive = nullptr;
    QPushButton *btnRun = nullptr;
    QPushButton *btnClear = nullptr;
    QListWidget *LogView = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *mntLoadList = nullptr;
    QAction *mntPasteList = nullptr;
    // The control the popup menu was opened over (no control carries it yet).
    QPointer<QWidget> PopupComponent;

    // --- run state
    int FYears = 0, FFaculties = 0, FCathedras = 0, FStandards = 0, FProgrammes = 0, FBuildings = 0, FRooms = 0,
        FLogins = 0, FWeeks = 0, FLessons = 0, FLessonsPerWeek = 0;
    int FGroupsPerCourse = 0;
    TDemoShare FCathedrasPerFaculty, FProgrammesPerCathedra, FProgrammesPerStandard, FRoomsPerBuilding,
        FGroupsPerProgramme;
    TDemoRange FFacultyStaff, FCathedraDisciplines, FTermDisciplines;
    int FGroupCount = 0;
    int FStaffCount = 0;
    std::array<TDemoYearOrders, YearOrderCount> FYearOrders{};
    int FSchoolYearId = 0;
    int FDisciplineBlockId = 0;
    int FDeanPositionId = 0;
    int FChiefPositionId = 0;
    std::array<TDemoNamedIds, IdListCount> FIdLists;
    std::array<int, IdListCount> FIdCursors{};
    std::array<TDemoNamedIds, 2> FPositionLists;
    TDemoNamedIds FDisciplineNames;
    int FDisciplineNameCursor = 0;
    TDemoNamedIds FSpecialityNames;
    int FSpecialityNameCursor = 0;
    std::unique_ptr<TSchedule> FSchedule;

    // The generator; the form owns it.
    void SetSteps(std::unique_ptr<TDemoSteps> Steps);
    TDemoSteps &Steps() const { return *m_steps; }

    void FormCreate() override;
    void FormShow() override;
    void FormDestroy();
    void btnRunClick();
    void btnClearClick();
    void mntPasteListClick(QObject *Sender);
    void RunFill(TxpFindIndicatorForm *Indicator);
    void ClearFakeData();
    void StartSqlLog();
    void AppendSqlLog(const QString &Text);
    void LogStep(const QString &Text);
    void ExecSql(const QString &Sql);
    QVariant SqlValue(const QString &Sql);
    void RememberId(int Kind, int Id, const QString &Text);
    int NextId(int Kind);
    int NextIdText(int Kind, QString &Text);
    // "%s/logs/demo_%s.sql" of the temporary folder and the database name.
    QString SqlLogFileName() const;
    // The moment the current run started.
    QDateTime RunStarted() const { return m_runStarted; }

private:
    void buildUi();
    void readSettings();
    void storeReportCounts();
    void validate();
    void runFull(TxpFindIndicatorForm *Indicator);
    void runTimetableOnly(TxpFindIndicatorForm *Indicator);

    std::unique_ptr<TDemoSteps> m_steps;
    QDateTime m_runStarted;
};

void registerDemoBaseFillForm(xp::TModuleRegistry &Registry);
