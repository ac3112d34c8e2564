// The GOS-2 requirement rows read from the first worksheet of a workbook:
// cycles ("C"), groups ("G") and disciplines with their hours, found or
// created in the reference tables and added to the working copy tmp_dd2.
#include "xpFGOS_WPOEditFormUnit.h"

#include "Exceptions.h"
#include "Format.h"
#include "Variants.h"
#include "office_auto.h"
#include "xpDataModuleUnit.h"
#include "xpFGOS_WPOImport.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QScopeGuard>

#include <memory>

// Walks the rows from 1 down to the first one whose third column is empty. The cycle and group ids
// carry over from row to row, so the order of the sheet matters: a group belongs to the last cycle
// above it, a discipline to the last group. Bad rows go to the error table and the walk continues.
void TxpFGOS_WPOEditForm::RunGos2Import(const std::function<QString(int, int)> &Cell)
{
    TxpDataModule &dm = dataModule();
    int row = 1;
    qint32 cycle = 0, group = 0, imported = 0;
    // Must come before the first AddImportError, which inserts into this table; it also clears
    // what an earlier import left there.
    CreateImportErrorTable();
    auto progress = std::make_unique<TxpFindIndicatorForm>(this);
    progress->SetTitle(QStringLiteral("Загрузка…"));
    progress->SetDetail(QStringLiteral("Идет загрузка данных"));
    progress->SetMax(500);
    progress->SetPosition(1);
    progress->show();
    QCoreApplication::processEvents();
    // Row 1000 and later are never read.
    while (row < 1000) {
        const QString third = Cell(3, row);
        if (third.isEmpty())
            break;
        // The reference tables are searched for the index by plain equality, so "1. 2" has to
        // become "1.2" first.
        QString index = Cell(1, row);
        index.remove(u' ');
        const QString name = Cell(2, row);
        const QString kind = third.trimmed();
        const QString data = QStringList{index, name, kind}.join(QStringLiteral(", "));
        bool isHours = false;
        // A whole number in the third column marks a discipline and is its hours: "72" gives 72,
        // while "72.5" or a cell of blanks is reported as an incorrect value.
        const int hours = kind.toInt(&isHours);
        const bool isCycle = kind.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0;
        const bool isGroup = kind.compare(QLatin1String("G"), Qt::CaseInsensitive) == 0;
        if (!isCycle && !isGroup && !isHours) {
            AddImportError(data, QStringLiteral("Некорректное значение в 3-м столбце."));
            ++row;
            continue;
        }
        if (isCycle) {
            cycle = FindOrCreateDisciplineCycle(index, name);
        } else if (isGroup) {
            // Covers both 0, no cycle row so far, and -1, a cycle that could not be created.
            if (cycle > 0)
                group = FindOrCreateDisciplineGroup(index, name, cycle);
            else
                AddImportError(data, QStringLiteral("Для группы дисциплин не задан цикл"));
        } else {
            // The row is reported but still imported; a course created for it gets null as its
            // group.
            if (group < 1)
                AddImportError(data, QStringLiteral("Для дисциплины не задана группа"));
            const qint32 course = FindOrCreateCourse(index, name, group);
            if (course < 1) {
                AddImportError(data, QStringLiteral("Не удалось определить дисциплину"));
            } else {
                QVariant least;
                dm.GetValueFromSQL(least, QStringLiteral("select min(direct_demand2_id) as v from tmp_dd2 where direct_demand2_id < 0;"));
                // New rows take negative ids counting down: -1 when there are none yet, and -4
                // when the lowest is -3. They so stay apart from the ids above zero.
                const qint32 key = xp::varIsEmptyOrNull(least) ? -1 : qint32(xp::varToInt64(least)) - 1;
                QVariant present;
                dm.GetValueFromSQL(present, xp::format(QStringLiteral("select count(*) from tmp_dd2 where cid = %d"), {course}));
                // Counts rows that were in the working copy before the import as well as those
                // added by it, so a discipline repeated in the sheet goes in once.
                if (VarToIntDef(present, 0) == 0) {
                    dm.ExecuteSQL(xp::format(QStringLiteral("insert into tmp_dd2(direct_demand2_id, cid, hours_total) values (%d, %d, %d)"),
                                             {key, course, hours}));
                    ++imported;
                } else {
                    AddImportError(data, QStringLiteral("Дисциплина уже присутствует в списке"));
                }
            }
        }
        ++row;
        // The bar starts at 1 and moves while the row is below 500, so it ends at 499 at most,
        // however long the sheet is.
        if (row < 500)
            progress->MoveBy(1);
    }
    progress.reset();
    ShowImportErrors();
    ShowInformation(QStringLiteral("Импортировано ") + QString::number(imported) + QStringLiteral(" записей."));
    LoadGos2Tree();
    MarkChanged();
}

void TxpFGOS_WPOEditForm::ImportExcel2Click()
{
    QString filter;
    AppSelector().GetFileFilter(filter, TTableApplication::PurposeOpen);
    if (filter.isEmpty())
        ShowWarning(QStringLiteral("Нет установленных табличных приложений"));
    auto dialog = std::make_unique<QFileDialog>(this);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters(xp::filterToNameFilters(filter));
    dialog->setDefaultSuffix(QStringLiteral("xls"));
    const QString file = xp::runFileDialog(*dialog);
    // On cancel nothing has been started yet, so there is nothing to release.
    if (file.isEmpty())
        return;
    // Declared before the guard, so that it still exists when the guard, destroyed first, uses it.
    std::unique_ptr<TTableApplication> book;
    // Also after an exception: the back-end quits and the error table goes.
    auto release = qScopeGuard([&book] {
        if (book)
            book->Quit();
        book.reset();
        // The guard runs in a destructor, where an escaping exception would end the program.
        try {
            DropImportErrorTable();
        } catch (...) {
            // The exception on its way out is the one to report.
        }
    });
    book = AppSelector().CreateApplication(this, QLatin1Char('.') + QFileInfo(file).suffix(), TTableApplication::PurposeOpen);
    if (!book)
        throw Exception(QStringLiteral("Нет установленных табличных приложений"));
    book->Start();
    if (!book->Open(file))
        throw EFOpenError(QStringLiteral("Не удаётся открыть файл \"%1\"").arg(file));
    book->SelectSheet(1);
    // The cell reader borrows this pointer; it is used during the RunGos2Import call, while book
    // still owns the application.
    TTableApplication *b = book.get();
    RunGos2Import([b](int Col, int Row) {
        QString t;
        b->GetCellText(t, Col, Row);
        return t;
    });
}
