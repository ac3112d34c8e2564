/*
 * Turns the filled grids of the import form into SQL and runs the import steps one after another.
 * ImportGridRowsSql makes a one-row SELECT of each non-blank grid row, and the Run... functions
 * put that SELECT into a loader's statement and send it. The per-row, transaction and
 * stop-at-first-error functions differ in what a failing row does to the other rows of its kind.
 * TInitialImportRun carries the form, the indicator and the collected errors through the loaders.
 * A lost connection or a cancel leaves them as an exception, which RunInitialImport catches and
 * reports.
 */
#include "initial_import/InitialImportRun.h"

#include "initial_import/InitialImportFormUnit.h"

#include "Exceptions.h"
#include "Format.h"
#include "ModuleSql.h"
#include "StringList.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "ProgramMessages.h"
#include "xpUtilUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextStream>

#include <typeinfo>

namespace {

// Kinds and tabs count from 1, the page index from 0, so a kind with TabNo 4 gives page 3. KindNo
// is not range checked and must name an existing entry of Settings.
int initialImportPageOfKind(TInitialImportForm &Form, int KindNo)
{
    return Form.Settings[size_t(KindNo - 1)].TabNo - 1;
}

// Appends the lines to the error file: opened, written and closed per section.
void initialImportAppendToFile(const QString &FileName, const QStringList &Lines)
{
    // Opening for append creates a missing file but not a missing folder, so the folder is made
    // first.
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    QFile f(FileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        throw EFCreateError(xp::format(QStringLiteral("Невозможно открыть файл \"%s\": %s"), {FileName, f.errorString()}));
    QTextStream out(&f);
    out.setEncoding(QStringConverter::Utf8);
    for (const QString &line : Lines)
        out << line << '\n';
    // The stream buffers its text; without the flush a failed write would not show in the status
    // read next.
    out.flush();
    if (out.status() != QTextStream::Ok)
        throw EWriteError(xp::format(QStringLiteral("Ошибка записи в файл \"%s\""), {FileName}));
}

// Runs the rows of a kind one by one; the lines of failing rows go to Errors.
void initialImportPerRowLoop(TInitialImportRun &Run, const TImportKindSettings &S, const TGridRows &Rows,
                             const TImportRowStatements &Row, QStringList &Errors)
{
    // Read once, so the choice holds for the whole pass. When it is set, the first failing row
    // ends the run with TCancelImportError instead of adding a line to Errors.
    const bool cancel = Run.Form->cbCancel->isChecked();
    for (int i = 0; i < Rows.count(); ++i) {
        const QString &description = Rows.Descriptions.at(i);
        try {
            Row(i, Rows.Sql.at(i), description);
        } catch (const QdmDbClientTimeoutException &) {
            // Handlers are tried in order, so the timeout and the cancel stand before the general
            // ones; they must end the run and not become a row's error line.
            throw;
        } catch (const TCancelImportError &) {
            throw;
        } catch (const TImportRowRefused &R) {
            // TImportRowRefused has no exception base class, so the handlers below would not catch
            // it. A throw from inside a handler is not caught by the other handlers of the same
            // try, so the cancel leaves the loop at once.
            if (cancel)
                throw TCancelImportError(R.Text, &S, i, Rows.GridRows.at(i));
            // A given Line replaces the whole entry; otherwise the entry is the row's description,
            // a tab and the text, the same form as for the failures below.
            Errors << (R.Line.isEmpty() ? description + u'\t' + R.Text : R.Line);
        } catch (const Exception &E) {
            if (cancel)
                throw TCancelImportError(E, &S, i, Rows.GridRows.at(i));
            Errors << description + u'\t' + E.message();
        } catch (const std::exception &E) {
            // Any other failure of the row is its error line too.
            if (cancel)
                throw TCancelImportError(xp::exceptionMessage(E), &S, i, Rows.GridRows.at(i));
            Errors << description + u'\t' + xp::exceptionMessage(E);
        }
    }
}

// A kind without errors leaves no section in the file and no name in FailedKinds. The file is
// written first: if that throws, ErrorList does not get the lines.
void initialImportKeepErrors(TInitialImportRun &Run, const QString &Section, const QStringList &Errors)
{
    if (Errors.isEmpty())
        return;
    AppendKindErrors(Run, Section, Errors);
    Run.ErrorList << Errors;
}

// The grid's cells of one row as comma text, quoted where needed.
QString initialImportRowCommaText(const QTableWidget *Grid, int Row)
{
    QStringList cells;
    for (int c = 0; c < Grid->columnCount(); ++c)
        cells << TInitialImportForm::GridCell(Grid, c, Row);
    return xp::joinDelimited(cells, u',', u'"', false);
}

} // namespace

// The folder is joined to the name as it stands, so it must end with a separator. The time uses
// dashes because a colon is not allowed in a Windows file name.
QString InitialImportErrorFileName(const QString &DocumentsFolder, const QDateTime &Start)
{
    return xp::format(QStringLiteral("%simport-errors_%s.txt"),
                      {DocumentsFolder, Start.toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss"))});
}

bool ImportGridRowsSql(TInitialImportRun &Run, int PageIndex, TGridRows &Rows, int Weight)
{
    // Emptied before the checks, so a caller never sees old rows after a false result.
    Rows = TGridRows();
    const TImportKindSettings *s = Run.Form->FindKindSettings(PageIndex);
    if (!s || !s->Grid)
        return false;
    const QTableWidget *grid = s->Grid;
    const QStringList &fields = ImportKindDefs()[size_t(s->KindNo - 1)].Fields;
    // Row 0 holds the column titles, so data starts at 1 and r is also the row_num of the
    // statement.
    for (int r = 1; r < TInitialImportForm::GridRowCount(grid); ++r) {
        QString sql = xp::format(QStringLiteral("SELECT %d as row_num "), {r});
        QString description = TInitialImportForm::GridCell(grid, 0, r) + QStringLiteral(" строка:");
        bool any = false;
        for (int c = 1; c < grid->columnCount(); ++c) {
            const QString text = TInitialImportForm::GridCell(grid, c, r).trimmed();
            const QString literal = SqlStringLiteral(text);
            // Column 0 holds the row's label, so column c takes the name at c - 1. With three
            // names, column 3 gets the third and column 4 becomes field_4. The loaders' statements
            // refer to these names as t.name and the like.
            const QString field = c - 1 < fields.size() ? fields.at(c - 1) : QStringLiteral("field_") + QString::number(c);
            // These two columns become booleans: "да" in any letter case gives true, anything
            // else, a blank cell included, gives false. The other columns are passed as text, and
            // the statements cast them.
            if (field == QLatin1String("allow_plans") || field == QLatin1String("allow_umk"))
                sql += QStringLiteral(", (lower(trim(") + literal + QStringLiteral(")) = 'да') as ") + field;
            else
                sql += QStringLiteral(", ") + literal + QStringLiteral("::character varying as ") + field;
            if (!text.isEmpty()) {
                any = true;
                description += xp::format(QStringLiteral(" [%s]=(%s) "),
                                          {TInitialImportForm::GridCell(grid, c, 0).trimmed(), text});
            }
        }
        // A row whose cells are blank apart from its label is skipped. List positions and grid
        // rows then drift apart: if grid row 2 is blank, list entry 1 comes from grid row 3, which
        // is why GridRows keeps r.
        if (!any)
            continue;
        Rows.Sql << sql;
        Rows.Descriptions << description;
        Rows.GridRows << r;
    }
    // Weight must equal the number of ImportStep calls a successful row makes; 10 rows with weight
    // 2 add 20 steps to the maximum.
    if (Run.Indicator)
        Run.Indicator->IncMax(Rows.count() * Weight);
    return Rows.count() > 0;
}

// Works on single UTF-8 bytes, so the sets should hold ASCII characters only; other text passes
// through unchanged then. An empty set is skipped, and a blank text comes back as it was given.
QString NormalizeCodeText(const QString &Text, const QString &SetA, const QString &SetB)
{
    QByteArray bytes = Text.trimmed().toUtf8();
    if (bytes.isEmpty())
        return Text;
    const QByteArray a = SetA.toUtf8();
    const QByteArray b = SetB.toUtf8();
    for (const QByteArray *set : {&a, &b}) {
        if (set->isEmpty())
            continue;
        // The search starts at index 1 because the first character is the replacement itself. With
        // the set ". -/" the text "12-3/4" becomes "12.3.4".
        for (char &ch : bytes)
            if (set->indexOf(ch, 1) >= 1)
                ch = set->at(0);
    }
    // Done after both sets are unified, so mixed pairs count as doubled too: "12. 3" is first
    // "12..3" and then "12.3".
    for (const QByteArray *set : {&a, &b})
        if (!set->isEmpty())
            bytes.replace(QByteArray(2, set->at(0)), QByteArray(1, set->at(0)));
    return QString::fromUtf8(bytes).trimmed();
}

// Changes the grid itself, so it has to run before ImportGridRowsSql reads the page. Title row,
// label column and blank cells stay untouched, and columns outside the grid are ignored.
void NormalizeCodeColumns(TInitialImportForm &Form, int PageIndex, const QList<int> &Columns, const QString &SetA,
                          const QString &SetB)
{
    const TImportKindSettings *s = Form.FindKindSettings(PageIndex);
    if (!s || !s->Grid)
        return;
    for (int r = 1; r < TInitialImportForm::GridRowCount(s->Grid); ++r)
        for (int c : Columns) {
            if (c < 1 || c >= s->Grid->columnCount())
                continue;
            const QString text = TInitialImportForm::GridCell(s->Grid, c, r).trimmed();
            if (!text.isEmpty())
                TInitialImportForm::SetGridCell(s->Grid, c, r, NormalizeCodeText(text, SetA, SetB));
        }
}

// Adds the name to FailedKinds for the closing message and writes "[Name]" with the lines below it
// to the error file. ErrorList is left to the caller.
void AppendKindErrors(TInitialImportRun &Run, const QString &Name, const QStringList &ErrorLines)
{
    if (!Run.FailedKinds.isEmpty())
        Run.FailedKinds += QStringLiteral(", ");
    Run.FailedKinds += Name;
    initialImportAppendToFile(Run.ErrorFileName, QStringList{u'[' + Name + u']'} + ErrorLines);
}

// Writes to the file only; RunInitialImport puts the line into ErrorList itself.
void AppendCancelError(TInitialImportRun &Run, const QString &SheetName, const QString &Line)
{
    initialImportAppendToFile(Run.ErrorFileName, {u'[' + SheetName + u']', Line});
}

// Needs an indicator, unlike ImportStep. The step it makes comes on top of the rows × Weight added
// for the kind.
void LogKindDone(TInitialImportRun &Run, const QString &Text)
{
    Run.Indicator->SetDetail(Text);
    ImportStep(Run);
}

void ImportStep(TInitialImportRun &Run)
{
    if (Run.Indicator)
        Run.Indicator->StepBy(1);
}

QString ImportSql(const char16_t *Text)
{
    // No length is passed, so the constant must end with a zero, as a string literal does.
    return QString::fromUtf16(Text);
}

TImportStepNames ImportStepNames(const QString &Section, const QString &Done)
{
    // The blank at the end of Detail separates the name from the row count that the Run...
    // functions append to it.
    return {Section + u' ', Section, Done};
}

// A failing statement skips the remaining ones of its row and their progress steps, then the next
// row goes on unless cancel is set. No transaction is opened here to undo the statements of the
// row that went through before. Weight should be the number of statements.
bool RunPerRowStatements(TInitialImportRun &Run, int KindNo, const TImportStepNames &Names, int Weight,
                         std::initializer_list<const char16_t *> Statements, const std::function<void()> &Closing)
{
    const QList<const char16_t *> statements(Statements);
    return RunPerRowKind(
        Run, KindNo, Names, Weight,
        [&](int, const QString &RowSql, const QString &) {
            for (const char16_t *statement : statements) {
                ExecuteRowSql(ImportSql(statement), RowSql);
                ImportStep(Run);
            }
        },
        Closing);
}

QString RowStatement(const QString &Statement, const QString &RowSql)
{
    return xp::format(Statement, {RowSql});
}

void ExecuteRowSql(const QString &Statement, const QString &RowSql)
{
    dataModule().ExecuteSQL(RowStatement(Statement, RowSql));
}

// All or nothing: one failing row undoes the deletion and the rows before it, and leaves a single
// error line. The cancel box is not consulted here. True means the grid had rows, not that they
// were stored.
bool RunTransactionKind(TInitialImportRun &Run, int KindNo, const TImportStepNames &Names, int Weight,
                        const QString &Delete, const QString &Statement)
{
    TGridRows rows;
    if (!ImportGridRowsSql(Run, initialImportPageOfKind(*Run.Form, KindNo), rows, Weight))
        return false;
    Run.Indicator->SetDetail(Names.Detail + QString::number(rows.count()));
    QStringList errors;
    // Before the first row the kind's name stands for the row.
    QString current = Names.Section;
    try {
        // Rolled back on every way out without the commit, whatever was thrown.
        TxpTransaction transaction(dataModule(), TxpTransaction::Texts{QStringLiteral("start transaction;"),
                                                                       QStringLiteral("commit;"), QStringLiteral("rollback;")});
        // Runs inside the transaction, so the old data comes back if a later row fails.
        if (!Delete.isEmpty())
            dataModule().ExecuteSQL(Delete);
        for (int i = 0; i < rows.count(); ++i) {
            // Set before the statement is sent, so the handlers below can name the row. A failing
            // Delete is reported under the section name, a failing commit under the last row.
            current = rows.Descriptions.at(i);
            ExecuteRowSql(Statement, rows.Sql.at(i));
            ImportStep(Run);
        }
        transaction.Commit();
    } catch (const QdmDbClientTimeoutException &) {
        throw;
    } catch (const Exception &E) {
        errors << current + u'\t' + E.message();
    } catch (const std::exception &E) {
        // Whatever failed, the kind is rolled back and the run goes on.
        errors << current + u'\t' + xp::exceptionMessage(E);
    }
    initialImportKeepErrors(Run, Names.Section, errors);
    return true;
}

// Rows before the failing one stay stored, the ones after it are not tried. It suits rows that
// build on earlier ones. The cancel box is not consulted here either.
bool RunStopAtFirstErrorKind(TInitialImportRun &Run, int KindNo, const TImportStepNames &Names, int Weight,
                             const QString &Statement)
{
    TGridRows rows;
    if (!ImportGridRowsSql(Run, initialImportPageOfKind(*Run.Form, KindNo), rows, Weight))
        return false;
    Run.Indicator->SetDetail(Names.Detail + QString::number(rows.count()));
    QStringList errors;
    for (int i = 0; i < rows.count(); ++i) {
        try {
            ExecuteRowSql(Statement, rows.Sql.at(i));
            ImportStep(Run);
        } catch (const QdmDbClientTimeoutException &) {
            throw;
        } catch (const Exception &E) {
            errors << rows.Descriptions.at(i) + u'\t' + E.message();
            break;
        } catch (const std::exception &E) {
            errors << rows.Descriptions.at(i) + u'\t' + xp::exceptionMessage(E);
            break;
        }
    }
    initialImportKeepErrors(Run, Names.Section, errors);
    return true;
}

// For callers that already hold the rows. True only says that there were rows; their errors are in
// the run.
bool RunPerRowKind(TInitialImportRun &Run, int KindNo, const TImportStepNames &Names, const TGridRows &Rows,
                   const TImportRowStatements &Row, const std::function<void()> &Closing)
{
    if (Rows.count() == 0)
        return false;
    Run.Indicator->SetDetail(Names.Detail + QString::number(Rows.count()));
    QStringList errors;
    initialImportPerRowLoop(Run, Run.Form->Settings[size_t(KindNo - 1)], Rows, Row, errors);
    // Written before Closing, so the row errors are already on record if Closing throws. Closing
    // runs outside the per-row handlers, so its exception leaves the loader, and it also runs when
    // some rows have failed.
    initialImportKeepErrors(Run, Names.Section, errors);
    if (Closing)
        Closing();
    if (!Names.Done.isEmpty())
        LogKindDone(Run, Names.Done);
    return true;
}

bool RunPerRowKind(TInitialImportRun &Run, int KindNo, const TImportStepNames &Names, int Weight,
                   const TImportRowStatements &Row, const std::function<void()> &Closing)
{
    TGridRows rows;
    if (!ImportGridRowsSql(Run, initialImportPageOfKind(*Run.Form, KindNo), rows, Weight))
        return false;
    return RunPerRowKind(Run, KindNo, Names, rows, Row, Closing);
}

// Appends to the caller's list and writes nothing, so several passes can share one list before
// KeepKindErrors. With cancel set, a failure throws instead.
void RunPerRowPass(TInitialImportRun &Run, int KindNo, const TGridRows &Rows, const TImportRowStatements &Row,
                   QStringList &Errors)
{
    initialImportPerRowLoop(Run, Run.Form->Settings[size_t(KindNo - 1)], Rows, Row, Errors);
}

void KeepKindErrors(TInitialImportRun &Run, const QString &Section, const QStringList &Errors)
{
    initialImportKeepErrors(Run, Section, Errors);
}

int PageOfKind(TInitialImportForm &Form, int KindNo)
{
    return initialImportPageOfKind(Form, KindNo);
}

const QList<TImportStep> &InitialImportSteps()
{
    // The order carries dependencies: ImportTerms looks up the school years stored by
    // ImportSchoolYears, and ImportGroups looks up military specialties and study years.
    // RunInitialImport follows the list order and does not read Number.
    static const QList<TImportStep> steps = {
        {1, &ImportSubjects},
        {2, &ImportMilitaryDistricts},
        {3, &ImportRegionalCommissariats},
        {4, &ImportArmedForces},
        {5, &ImportTroopKinds},
        {6, &ImportCommissariats},
        {7, &ImportFaculties},
        {8, &ImportCathedras},
        {9, &ImportDivisions},
        {10, &ImportDivisionOwners},
        {11, &ImportPositions},
        {12, &ImportCoursesAndTerms},
        {13, &ImportSchoolYears},
        {14, &ImportLessonPeriods},
        {15, &ImportTerms},
        {16, &ImportObjectTypes},
        {17, &ImportObjectBases},
        {18, &ImportRoomTypes},
        {19, &ImportObjects},
        {20, &ImportRooms},
        {21, &ImportDisciplineBlocks},
        {22, &ImportDisciplineCycles},
        {23, &ImportDisciplineGroups},
        {24, &ImportDisciplines},
        {25, &ImportDisciplinePrograms},
        {26, &ImportTrainingDirections},
        {27, &ImportEducationPrograms},
        {28, &ImportStandards},
        {29, &ImportMilitarySpecialties},
        {30, &ImportGroups},
        {31, &ImportVus},
        {32, &ImportEquipment},
        {33, &ImportUmkLinks},
    };
    return steps;
}

void RunInitialImport(TInitialImportForm &Form)
{
    TInitialImportRun run;
    run.Form = &Form;
    std::unique_ptr<TxpFindIndicatorForm> indicator(new TxpFindIndicatorForm(nullptr));
    run.Indicator = indicator.get();
    const QString documents = GetUserDocumentsFolder();
    QDir().mkpath(documents);
    run.ErrorFileName = InitialImportErrorFileName(documents, QDateTime::currentDateTime());
    // A starting maximum; ImportGridRowsSql raises it as the kinds are reached.
    indicator->SetMax(37);
    indicator->show();
    bool connectionLost = false;
    try {
        // The try encloses the loop, so an exception that leaves a loader ends the run and the
        // later steps are not started. Row errors kept inside a loader do not stop it.
        for (const TImportStep &step : InitialImportSteps())
            step.Load(run);
    } catch (const QdmDbClientTimeoutException &) {
        connectionLost = true;
        program_messages::ErrorReport(QStringLiteral("Разрыв связи с сервером"));
    } catch (const TCancelImportError &E) {
        const TImportKindSettings *s = E.Settings;
        QTableWidget *grid = s->Grid;
        // Brings up the tab of the failed kind, so the user sees the row that stopped the import.
        Form.PageControl1->setCurrentIndex(s->TabNo - 1);
        Form.LoadPageSettings(s->TabNo - 1);
        // The grid row the statement row was made of: blank rows were left out.
        grid->setCurrentCell(E.GridRow - 1, std::max(1, grid->currentColumn()));
        // Holds the number from the label cell (0 if it is no number), the row as comma text, and
        // the error class with its text.
        const QString line = xp::format(QStringLiteral("%d строка\t%s\t%s(%s)"),
                                        {TInitialImportForm::GridCell(grid, 0, E.GridRow).toInt(),
                                         initialImportRowCommaText(grid, E.GridRow), E.ErrorClass, E.ErrorText});
        run.ErrorList << s->SheetName + u'\t' + line;
        grid->setFocus();
        AppendCancelError(run, s->SheetName, line);
        const QString text = E.message() + s->SheetName + QStringLiteral("\r\n") + E.ErrorText;
        program_messages::ErrorReport(text);
        program_messages::Warning(text);
    } catch (const Exception &E) {
        run.ErrorList << E.className() + u'\t' + E.message();
    } catch (const std::exception &E) {
        run.ErrorList << QString::fromLatin1(typeid(E).name()) + u'\t' + QString::fromUtf8(E.what());
    }
    // The indicator is gone before the closing message appears, and the run's pointer is cleared
    // because it would dangle.
    indicator.reset();
    run.Indicator = nullptr;
    // Success is reported only without errors and with the connection intact. A lost connection
    // with no other errors adds no second message, as it was reported above.
    if (run.ErrorList.isEmpty() && !connectionLost)
        program_messages::Information(QStringLiteral("Импорт успешно завершен"));
    else if (!run.ErrorList.isEmpty())
        program_messages::Warning(xp::format(
            QStringLiteral("При импорте возникли ошибки, некоторые данные (%s) не импортированы.\r\n(подробнее см. %s)"),
            {run.FailedKinds, run.ErrorFileName}));
}
