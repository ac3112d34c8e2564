#pragma once

// "Импорт расписания": loads a timetable prepared elsewhere and saved as a
// workbook or CSV file into the timetable of the chosen term. The built-in
// layouts parse the file into the import script, stage the lessons in
// temporary tables and write them in one transaction; registered import
// modules run their own pipeline.

#include "ScheduleFileChecks.h"
#include "scheduleImportBase.h"
#include "xpFormUnit.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QFileDialog;
class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QWidget;
class TAdvGlowButton;
class TcxComboBox;
class TxpFindIndicatorForm;
class TScheduleImportForm;

namespace xp {
struct Cell;
class Worksheet;
}

// A teacher as the parsers of a legend read one.
struct TfullFIO
{
    QString FirstInitial;
    QString LastName;
    QString PatronymicInitial;
    QString Discipline;
    int Mid = 0;
};

// The teachers of one discipline of a legend.
struct TDiscToTeachers
{
    QString Discipline;
    std::unique_ptr<QList<TfullFIO>> LectureTeachers;
    std::unique_ptr<QList<TfullFIO>> OtherTeachers;
};

// One built-in layout of the window: its list caption, open-dialog filter,
// staging table, recogniser and its three operations. A layout whose parser
// is not built yet parses nothing.
struct TScheduleImportLayout
{
    QString Caption;
    QString Filter;
    QString StagingTable = QStringLiteral("tmp_schedule");
    std::function<std::unique_ptr<TFileCheck>(TScheduleImportForm &Form)> Recogniser;
    std::function<bool(TxpFindIndicatorForm *Busy)> Parse;
    std::function<void()> CreateStaging;
    std::function<bool(TxpFindIndicatorForm *Busy)> PostProcess;
};

class TScheduleImportForm : public TxpForm
{
    Q_OBJECT
public:
    static constexpr int BuiltinLayoutCount = 18;

    explicit TScheduleImportForm(QObject *Owner = nullptr);
    ~TScheduleImportForm() override;

    QString GetAccessGroup() const override { return QStringLiteral("Режимы"); }
    QString GetAccessSection() const override { return QStringLiteral("Импорт расписания"); }

    QWidget *Panel1 = nullptr;
    TAdvGlowButton *btnFile = nullptr;
    TAdvGlowButton *btnImport = nullptr;
    TcxComboBox *cxcbxSchoolYears = nullptr;
    TcxComboBox *TrimestrEdit = nullptr;
    TcxComboBox *cxCbxFacult = nullptr;
    TcxComboBox *cxCbxCath = nullptr;
    TcxComboBox *ClassNameEdit = nullptr;
    TcxComboBox *cbFileTypeFormat = nullptr;
    QLabel *lblSheet = nullptr;
    TcxComboBox *cbSheet = nullptr;
    QLabel *lblGroupCount = nullptr;
    QSpinBox *spGroupCount = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLabel *FileLabel = nullptr;
    QPlainTextEdit *Memo1 = nullptr;

    QStringList FScript;
    QStringList FFiles;
    int FFileCount = 1;
    QDateTime FCurrentDate;
    bool FSkipPreviousMonth = false;
    int FQDemandId = 0;

    // The built-in layouts, indexed as cbFileTypeFormat lists them, and the
    // module entries after them.
    std::array<TScheduleImportLayout, BuiltinLayoutCount> Layouts;
    std::vector<const TModuleConfig *> ModuleEntries;
    // The module entry of a list index; null for a built-in layout.
    const TModuleConfig *ModuleEntry(int Index) const;

    // Sends one text of the import script (the data module; tests record).
    std::function<void(const QString &Sql)> ScriptExecutor;
    // Runs the open dialog; the chosen file, empty when cancelled.
    std::function<QString(QFileDialog &Dialog)> RunOpenDialog;

    void FormCreate() override;
    void FormShow() override;
    void cxcbxSchoolYearsChange();
    void cxCbxFacultChange();
    void cxCbxCathChange();
    void cbFileTypeFormatChange();
    void btnFileClick();
    void btnImportClick();
    void Memo1Change() {}

    // --- the shared helpers of the layouts
    void FillTerms();
    void FillCathedras();
    void FillGroups();
    static int MonthFromAbbreviation(const QString &Text);
    bool AdvanceLessonDate(const QString &DayText);
    static QVariant CellValue(const xp::Worksheet &Sheet, const xp::Cell *Cell, int Row, int Column);
    static void AddDistinctItem(QStringList &List, const QString &Text);
    static void BuildArrayValuesQuery(const QStringList &List, QString &Sql);
    static void BuildSplitValuesQuery(const QStringList &List, const QString &Delimiter, QString &Sql);
    bool CheckDisciplines(const QStringList &List, int Mode);
    bool CheckDisciplinesByTitleOrAlias(const QStringList &List);
    bool CheckTeachers(const QStringList &List, int NameFormat);
    bool CheckLessonTypes(const QStringList &List, int Column);
    bool CheckRooms(const QStringList &List, int Mode);
    bool CheckPeriods(const QStringList &List);
    bool CheckGroups(const QStringList &List);
    void AddDemandDisciplines(const QStringList &List, int Mode);
    void InsertImportedThemes(const QStringList &List, int Mode, TxpFindIndicatorForm *Busy);
    void AddThemeDetailLinkStatement();
    void CreateImportErrorsTable();
    void ListImportErrors();
    void ReportLoadedWeeks(const QString &TableName);
    bool CheckSingleWeekPerVariant();
    void RunImportScript(TxpFindIndicatorForm *Busy, bool OneByOne);
    void BeforeScriptRun() {}

    // The memo's lines.
    void Log(const QString &Line);
    QStringList LogLines() const;

    int SchoolYearKey() const;
    int TermKey() const;
    int FacultyKey() const;
    int CathedraKey() const;
    int GroupKey() const;

private:
    void buildUi();
    // One check: the unmatched values gathered by Sql; a line with Prefix
    // when there are any.
    bool ReportUnmatched(const QString &Sql, const QString &Prefix);
    void RunBuffer(const QString &Buffer);
    void StartModuleRun(const TModuleConfig &Entry, TxpFindIndicatorForm &Busy);
    bool m_filling = false;
    // The driver's transaction is open: the script runs each buffer in a
    // block of its own, so that one failing batch does not abort the others.
    bool m_inTransaction = false;
};
