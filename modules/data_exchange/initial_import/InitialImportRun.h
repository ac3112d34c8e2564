#pragma once

// The run of the initial import: the row sources made of the grids, the
// normalisation of code columns, the three ways the loaders handle errors,
// the error file and the step table that calls the loaders in order.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

class TInitialImportForm;
class TxpFindIndicatorForm;
struct TImportKindSettings;

// What one run shares between its loaders.
struct TInitialImportRun
{
    TInitialImportForm *Form = nullptr;
    TxpFindIndicatorForm *Indicator = nullptr;
    // Every error line of every kind.
    QStringList ErrorList;
    QString ErrorFileName;
    // Names of the kinds that had errors, ", " between them.
    QString FailedKinds;
};

// The statement rows of a kind's grid, their descriptions and the grid row
// each was made of.
struct TGridRows
{
    QStringList Sql;
    QStringList Descriptions;
    QList<int> GridRows;
    int count() const { return int(Sql.size()); }
};

// "import-errors_" and the time stamp in the documents folder.
QString InitialImportErrorFileName(const QString &DocumentsFolder, const QDateTime &Start);

// Fills Rows from the grid of the kind on the page (emptied first; nothing
// when no kind has that page), raises the indicator's maximum by rows ×
// Weight, and tells whether a row was made.
bool ImportGridRowsSql(TInitialImportRun &Run, int PageIndex, TGridRows &Rows, int Weight);
// Unifies the separators of code cells in place: each set's first character
// stands for the others; a doubled one becomes one.
void NormalizeCodeColumns(TInitialImportForm &Form, int PageIndex, const QList<int> &Columns, const QString &SetA,
                          const QString &SetB);
// The same on one text.
QString NormalizeCodeText(const QString &Text, const QString &SetA, const QString &SetB);
void AppendKindErrors(TInitialImportRun &Run, const QString &Name, const QStringList &ErrorLines);
void AppendCancelError(TInitialImportRun &Run, const QString &SheetName, const QString &Line);
void LogKindDone(TInitialImportRun &Run, const QString &Text);

// A check of a loader's own that refuses a row: Text is what the error box
// and an abort show; Line, when given, the whole error line.
struct TImportRowRefused
{
    QString Text;
    QString Line;
};

// The names a step shows in the detail line, its error section and its done line.
struct TImportStepNames
{
    QString Detail;
    QString Section;
    QString Done;
};

// Every row in one transaction; Delete, when given, first. Returns false
// when the grid had no rows.
bool RunTransactionKind(TInitialImportRun &Run, int KindNo, const TImportStepNames &Names, int Weight,
                        const QString &Delete, const QString &Statement);
// Each row committed by itself up to the first failing one.
bool RunStopAtFirstErrorKind(TInitialImportRun &Run, int KindNo, const TImportStepNames &Names, int Weight,
                             const QString &Statement);
// Each row in a protected block of its own: Row gets the index and the row
// source and may throw TImportRowRefused. Closing runs after the last row
// (not for an empty grid), then the done line.
using TImportRowStatements = std::function<void(int Index, const QString &RowSql, const QString &Description)>;
bool RunPerRowKind(TInitialImportRun &Run, int KindNo, const TImportStepNames &Names, const TGridRows &Rows,
                   const TImportRowStatements &Row, const std::function<void()> &Closing = {});
// Fills the rows first; the common case.
bool RunPerRowKind(TInitialImportRun &Run, int KindNo, const TImportStepNames &Names, int Weight,
                   const TImportRowStatements &Row, const std::function<void()> &Closing = {});

// One pass of the per-row pattern without the section: a kind of two
// passes writes its lines once with KeepKindErrors.
void RunPerRowPass(TInitialImportRun &Run, int KindNo, const TGridRows &Rows, const TImportRowStatements &Row,
                   QStringList &Errors);
void KeepKindErrors(TInitialImportRun &Run, const QString &Section, const QStringList &Errors);
int PageOfKind(TInitialImportForm &Form, int KindNo);

// A statement text kept as a UTF-16 constant.
QString ImportSql(const char16_t *Text);
// The names of a step: the detail is the section name and a blank.
TImportStepNames ImportStepNames(const QString &Section, const QString &Done = QString());
// The per-row pattern for a kind whose rows each send the statements in
// order, a progress step after each.
bool RunPerRowStatements(TInitialImportRun &Run, int KindNo, const TImportStepNames &Names, int Weight,
                         std::initializer_list<const char16_t *> Statements, const std::function<void()> &Closing = {});

// Sends a statement with the row source in place of "%s" or every "%0:s".
void ExecuteRowSql(const QString &Statement, const QString &RowSql);
QString RowStatement(const QString &Statement, const QString &RowSql);
// One progress step.
void ImportStep(TInitialImportRun &Run);

// The steps of the run in their order.
struct TImportStep
{
    int Number;
    void (*Load)(TInitialImportRun &Run);
};
const QList<TImportStep> &InitialImportSteps();

// The loaders, one a step.
void ImportSubjects(TInitialImportRun &Run);
void ImportMilitaryDistricts(TInitialImportRun &Run);
void ImportRegionalCommissariats(TInitialImportRun &Run);
void ImportArmedForces(TInitialImportRun &Run);
void ImportTroopKinds(TInitialImportRun &Run);
void ImportCommissariats(TInitialImportRun &Run);
void ImportFaculties(TInitialImportRun &Run);
void ImportCathedras(TInitialImportRun &Run);
void ImportDivisions(TInitialImportRun &Run);
void ImportDivisionOwners(TInitialImportRun &Run);
void ImportPositions(TInitialImportRun &Run);
void CreateStaffTempTables();
void ImportCoursesAndTerms(TInitialImportRun &Run);
void ImportSchoolYears(TInitialImportRun &Run);
void ImportLessonPeriods(TInitialImportRun &Run);
void ImportTerms(TInitialImportRun &Run);
void ImportObjectTypes(TInitialImportRun &Run);
void ImportObjectBases(TInitialImportRun &Run);
void ImportRoomTypes(TInitialImportRun &Run);
void ImportObjects(TInitialImportRun &Run);
void ImportRooms(TInitialImportRun &Run);
void ImportDisciplineBlocks(TInitialImportRun &Run);
void ImportDisciplineCycles(TInitialImportRun &Run);
void ImportDisciplineGroups(TInitialImportRun &Run);
void ImportDisciplines(TInitialImportRun &Run);
void ImportDisciplinePrograms(TInitialImportRun &Run);
void ImportTrainingDirections(TInitialImportRun &Run);
void ImportEducationPrograms(TInitialImportRun &Run);
void ImportStandards(TInitialImportRun &Run);
void ImportMilitarySpecialties(TInitialImportRun &Run);
void ImportGroups(TInitialImportRun &Run);
void ImportVus(TInitialImportRun &Run);
void ImportEquipment(TInitialImportRun &Run);
void ImportUmkLinks(TInitialImportRun &Run);
// The links of one link tab with the subtype of its grid.
void LoadUmkLinksTab(TInitialImportRun &Run, const TImportKindSettings &Settings, int Subtype, const TGridRows &Rows);
// The local file of a file link: the link below the base folder, with its
// backslashes as separators; empty when it is missing, absolute, steps up
// or leads out of the folder.
QString UmkLinkLocalFile(const QString &BaseFolder, const QString &Link);

// The whole run as doImportClick starts it.
void RunInitialImport(TInitialImportForm &Form);
