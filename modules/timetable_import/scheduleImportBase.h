#pragma once

// Import modules: kinds of timetable source that plug into the import
// window through a registry, after its built-in layouts. The window asks a
// module's kind for parameters and files during the file choice and drives a
// module object through a fixed sequence during the import.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TxpFindIndicatorForm;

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
// the order CreateStagingTable, CreateErrorsTable, ReadFile, Process.
class TScheduleImportModule
{
public:
    explicit TScheduleImportModule(const TScheduleImportParams &Params);
    virtual ~TScheduleImportModule();
    TScheduleImportModule(const TScheduleImportModule &) = delete;
    TScheduleImportModule &operator=(const TScheduleImportModule &) = delete;

    virtual bool Run(TxpFindIndicatorForm *Busy);
    // Appends the module's staging-table statement to the script.
    virtual void CreateStagingTable() = 0;
    virtual bool ReadFile(TxpFindIndicatorForm *Busy) = 0;
    virtual bool Process(TxpFindIndicatorForm *Busy) = 0;
    // (Re)creates tmp_import_errors.
    void CreateErrorsTable();

    // The sheet the window chose, for the kinds that read one sheet.
    QString SheetName;

protected:
    QStringList FScript;
    QStringList FFiles;
    TScheduleImportLog *FLog = nullptr;
    int FSchoolYear = 0;
    int FTerm = 0;
    int FFaculty = 0;
    int FCathedra = 0;
    int FGroup = 0;
    QStringList FPeriodNames;
    QStringList FLessonTypeNames;
    QStringList FDisciplineNames;
    QStringList FRoomNames;
    QStringList FTeacherNames;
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
