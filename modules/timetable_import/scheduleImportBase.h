#pragma once

// Import modules: kinds of timetable source that plug into the import
// window through a registry, after its built-in layouts. The window asks a
// module's kind for parameters and files during the file choice and drives a
// module object through a fixed sequence during the import.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class TxpFindIndicatorForm;

namespace xp {
struct Cell;
class Worksheet;
}

// The window's log as a module writes it.
class TScheduleImportLog
{
public:
    virtual ~TScheduleImportLog() = default;
    virtual void Add(const QString &Line) = 0;
    virtual QStringList Lines() const = 0;
};

// What the window gives a module object: the chosen keys (0 for "Все"),
// its log and the chosen files.
struct TScheduleImportParams
{
    int SchoolYear = 0;
    int Term = 0;
    int Faculty = 0;
    int Cathedra = 0;
    int Group = 0;
    TScheduleImportLog *Log = nullptr;
    QStringList Files;
};

// One import run of a module: made by its kind, driven by the window in
// the order CreateStagingTable, CreateErrorsTable, ReadFile, Process. The
// base holds the script and its runner, the names found in the file, their
// checks, the resolution steps on tmp_schedule and the protection of the
// lessons that already carry grades or topics.
class TScheduleImportModule
{
public:
    explicit TScheduleImportModule(const TScheduleImportParams &Params);
    virtual ~TScheduleImportModule();
    TScheduleImportModule(const TScheduleImportModule &) = delete;
    TScheduleImportModule &operator=(const TScheduleImportModule &) = delete;

    // The protection of existing lessons; False when the user stops.
    virtual bool Run(TxpFindIndicatorForm *Busy);
    // Appends the module's staging-table statement to the script.
    virtual void CreateStagingTable() = 0;
    virtual bool ReadFile(TxpFindIndicatorForm *Busy) = 0;
    virtual bool Process(TxpFindIndicatorForm *Busy) = 0;
    // (Re)creates tmp_import_errors.
    void CreateErrorsTable();

    // The sheet the window chose, for the kinds that read one sheet.
    QString SheetName;
    // Sends one text of the script (the data module; tests record).
    std::function<void(const QString &Sql)> ScriptExecutor;
    const QStringList &Script() const { return FScript; }

    // Runs the script: in batches of at most 50 lines, a flush at each
    // comment line, or line by line. Failures raise.
    void RunScript(TxpFindIndicatorForm *Busy, bool OneByOne = false);
    void ListErrors();
    void ReportUpdatedWeeks();
    void LoadYearBounds();

    // The checks write one line for the names the database does not know.
    bool CheckDisciplineNames(const QStringList &List);
    // No formats: the names are personal codes.
    bool CheckTeacherNames(const QStringList &List, const QList<int> &Formats);
    // Column 0 alias, 1 typename, 2 alias_plan, 3 alias_shedule, -1 any.
    bool CheckLessonTypeNames(const QStringList &List, int Column);
    bool CheckRoomNames(const QStringList &List, int Mode);
    bool CheckPeriodNames(const QStringList &List);

    // The resolution steps: each appends its comment line and statements.
    void AddWeeksStep();
    void AddGroupsStep();
    void AddTeachersStep(const QList<int> &Formats);
    void AddRoomsStep(bool TeachingOnly);
    void AddPeriodsStep();
    void AddDisciplinesStep();
    void AddLessonTypesStep(int Column);
    void AddThemesStep(bool CreateMissing);

    // Every character below a blank becomes a blank.
    static QString SanitizeText(const QString &Text);
    static QStringList RemoveEmptyItems(const QStringList &Items);
    // The window's cell and list helpers.
    static QVariant CellValue(const xp::Worksheet &Sheet, const xp::Cell *Cell, int Row, int Column);
    static void AddDistinctItem(QStringList &List, const QString &Text);
    static void BuildArrayValuesQuery(const QStringList &List, QString &Sql);
    static void BuildSplitValuesQuery(const QStringList &List, const QString &Delimiter, QString &Sql);

protected:
    // What a module's protection marks, asks and clears.
    struct TProtection
    {
        QString FirstMark;
        QString FirstQuestion;
        QString SecondMark;
        QString SecondQuestion;
        bool DeleteSheets = true;
    };
    static TProtection BaseProtection();
    // Marks the staged lessons at the place (group, date, period) of an
    // existing lesson that meets Condition; Join may bring in a table.
    static QString SamePlaceMark(const QString &Join, const QString &Condition);
    // The same for an existing lesson with grades, topics, homework, facts
    // and, when asked, an attestation sheet.
    static QString LessonWorkMark(bool WithSheets);
    bool Protect(TxpFindIndicatorForm *Busy, const TProtection &P);
    // An integer array literal of the formats.
    static QString FormatsLiteral(const QList<int> &Formats);
    void Execute(const QString &Sql);

    QStringList FScript;
    QStringList FFiles;
    TScheduleImportLog *FLog = nullptr;
    int FSchoolYear = 0;
    int FTerm = 0;
    int FFaculty = 0;
    int FCathedra = 0;
    int FGroup = 0;
    QDateTime FYearBegin;
    QDateTime FYearEnd;
    QStringList FPeriodNames;
    QStringList FLessonTypeNames;
    QStringList FDisciplineNames;
    QStringList FRoomNames;
    QStringList FTeacherNames;

private:
    bool ReportUnmatched(const QString &Sql, const QString &Prefix);
    // The staged lessons marked with an existing lesson's key, one line each;
    // empty when none.
    QString MarkedLessons();
};

// A module kind: what the window asks before any module object exists, and
// the maker of module objects.
class TScheduleImportModuleClass
{
public:
    virtual ~TScheduleImportModuleClass() = default;
    // The kind's class name ("TTLEMOImport" reads one chosen sheet).
    virtual QString ClassName() const = 0;
    virtual std::unique_ptr<TScheduleImportModule> Create(const TScheduleImportParams &Params) const = 0;

    virtual int FileCount() const;
    // The dialog filter of file Index; Title gets the dialog's title.
    virtual QString FileFilter(int Index, QString &Title) const;
    // Message gets what the window logs (the file name) or shows.
    virtual bool CheckFile(int Index, const QString &FileName, QString &Message) const;
    virtual bool CheckParams(int SchoolYear, int Term, int Faculty, int Cathedra, int Group, QString &Message) const;
};

// A registry entry: the kind and the caption of the layout list.
struct TModuleConfig
{
    const TScheduleImportModuleClass *ModuleClass = nullptr;
    QString Caption;
};

// The registered module kinds in registration order; owns them.
class TScheduleImportModules
{
public:
    static TScheduleImportModules &Instance();

    void RegisterImportModule(const QString &Caption, std::unique_ptr<TScheduleImportModuleClass> ModuleClass);
// The three import modules of the program, in their order; once only.
void RegisterScheduleImportModules();
    const std::vector<std::unique_ptr<TModuleConfig>> &Entries() const { return m_entries; }
    // Appends each caption with its entry (the window's layout list).
    void FillNames(QStringList &Names, std::vector<const TModuleConfig *> &Objects) const;
    // Takes out every entry (tests; the program never removes one).
    void Clear();

private:
    std::vector<std::unique_ptr<TModuleConfig>> m_entries;
    std::vector<std::unique_ptr<TScheduleImportModuleClass>> m_classes;
};

void RegisterImportModule(const QString &Caption, std::unique_ptr<TScheduleImportModuleClass> ModuleClass);
// The three import modules of the program, in their order; once only.
void RegisterScheduleImportModules();
