// The weekly editor's import run: the file, the sheet, the work table and the
// name table made ready, the layout's reader, and the summary of what it could
// not place. Every path out closes the progress window, drops the name table
// and ends the grid's update before an error reaches the box.

#include "xpqdmSchedulingFormUnit.h"
#include "xpqdmSchedulingImportText.h"

#include "AdvGlowButton.h"
#include "Exception.h"
#include "Format.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "office_auto.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"

#include "timetable_setup/xpImportLogFormUnit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSpinBox>

#include <exception>
#include <memory>

int TxpqdmSchedulingForm::ImportOpenWaitMs = 5000;
int TxpqdmSchedulingForm::ImportHeaderWaitMs = 1000;

void TxpqdmSchedulingForm::SetImportWaits(int OpenMs, int HeaderMs)
{
    ImportOpenWaitMs = OpenMs;
    ImportHeaderWaitMs = HeaderMs;
}

void TxpqdmSchedulingForm::XLSImportClick()
{
    if (!Grid->GetFirstNode())
        return;
    QString filter;
    AppSelector().GetFileFilter(filter, TTableApplication::PurposeOpen);
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("LoadDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(xp::filterToNameFilters(filter));
    const QString file = xp::runFileDialog(dialog);
    if (file.isEmpty())
        return;
    RunSpreadsheetImport(file, cbImportFormat->currentIndex());
    LoadWeekGrid(false, QStringLiteral("0"));
    while (Grid->IsUpdating())
        Grid->EndUpdate();
    QCoreApplication::processEvents();
    XLSImport->setFocus();
    OkButton->setEnabled(true);
}

bool TxpqdmSchedulingForm::RunSpreadsheetImport(const QString &FileName, int Layout)
{
    TxpDataModule &dm = *xpDataModule();
    // The work table of the connection may be gone (a reconnect): the same
    // set-up as the load then builds it again.
    bool workTableThere = true;
    try {
        dm.ExecuteSQL(QStringLiteral("SELECT * FROM ") + WorkTable + QStringLiteral(" LIMIT 1"));
    } catch (const std::exception &) {
        workTableThere = false;
    }
    if (!workTableThere)
        FillWorkTable(qint32(GetSelectedKey(cbWeek, 0)), qint32(GetSelectedKey(cxcbxScheduleVariants, 0)),
                      SelectedGroups(), true);

    auto busy = std::make_unique<TxpFindIndicatorForm>(this);
    busy->setWindowTitle(QStringLiteral("Загрузка..."));
    busy->SetTitle(QStringLiteral("Идет загрузка данных"));
    busy->SetMax(4);
    busy->SetPosition(1);
    busy->show();
    QStringList log;
    ClearImportMessages();
    TopicDecision = 0;
    CreateTopicsFlag = true;

    std::unique_ptr<TTableApplication> book;
    bool nameTable = false;
    bool updating = false;
    bool closed = false;
    // The closing steps, once: before the summary, or on the way out of a failure.
    const auto closeRun = [&] {
        if (closed)
            return;
        closed = true;
        TopicDecision = 0;
        if (nameTable) {
            nameTable = false;
            if (std::uncaught_exceptions() == 0)
                dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_name_convert; "));
            else
                try {
                    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_name_convert; "));
                } catch (const std::exception &) {
                    // The error that ended the run is the one to report.
                }
        }
        if (book) {
            book->Quit();
            book.reset();
        }
        for (int i = 0; i < Grid->GetColumnCount(); ++i)
            if (Grid->Columns()[i]->Visible())
                Grid->Columns()[i]->ApplyBestFit();
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
            n->OptimalHeight();
        if (busy) {
            busy->close();
            busy.reset();
        }
        Grid->setFocus();
        setEnabled(true);
    };
    const auto end = qScopeGuard([&] {
        closeRun();
        if (updating)
            Grid->EndUpdate();
    });

    busy->SetDetail(QStringLiteral("Блокировка варианта"));
    bool numeric = false;
    int firstColumn = SkipCols->text().toInt(&numeric);
    if (!numeric)
        firstColumn = 3;
    int firstRow = SkipRows->text().toInt(&numeric);
    if (!numeric)
        firstRow = 2;
    Grid->BeginUpdate();
    updating = true;

    book = AppSelector().CreateApplication(this, QLatin1Char('.') + QFileInfo(FileName).suffix(), TTableApplication::PurposeOpen);
    if (!book)
        throw Exception(QStringLiteral("Нет установленных табличных приложений"));
    book->Start();
    busy->SetDetail(QStringLiteral("Открытие файла"));
    bool opened = false;
    try {
        opened = book->Open(FileName);
    } catch (const std::exception &) {
        opened = false;
    }
    if (!opened) {
        ShowWarning(QStringLiteral("Повторное открытие файла"));
        if (!book->Open(FileName))
            throw EFOpenError(QStringLiteral("Не удаётся открыть файл \"%1\"").arg(FileName));
    }
    StoreCellPartOrder();
    book->SelectSheet(1);
    schedule_import::Wait(ImportOpenWaitMs);

    const int sheet = ChooseImportSheet(*book, SheetName->text());
    if (sheet == 0)
        return false;
    book->SelectSheet(sheet);

    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_name_convert; CREATE TEMPORARY TABLE tmp_name_convert(  part integer, "
                                 "gid integer, name_from character varying, record_id integer,  CONSTRAINT index_key PRIMARY KEY "
                                 "(part,gid,name_from) ); "));
    nameTable = true;

    RunImportReader(Layout, *book, log, *busy, firstColumn, firstRow);

    QString summary;
    closeRun();
    BuildImportSummary(summary, log);
    if (!summary.isEmpty()) {
        TxpImportLogForm logForm(this);
        logForm.ShowLog(summary);
    }
    return true;
}

void TxpqdmSchedulingForm::RunImportReader(int Layout, TTableApplication &Book, QStringList &Log, TxpFindIndicatorForm &Busy, int C0,
                                           int R0)
{
    switch (Layout) {
    case 0:
        ReadPartListLayout(Book, Log, Busy, C0, R0);
        break;
    case 1:
        ReadPairedColumnLayout(Book, Log, Busy, C0, R0);
        break;
    case 2:
        ReadNineColumnLayout(Book, Log, Busy, C0, R0);
        break;
    case 3:
        ReadThreeLineLayout(Book, Log, Busy, C0, R0);
        break;
    case 4:
        ReadRoomTagLayout(Book, Log, Busy, C0, R0);
        break;
    case 5:
        ReadBlockLayout(&ParseLegendCell, &ReadLegend, Book, 4, 3, 2, 1, C0, R0, 2, 3, Layout, Log, Busy);
        break;
    case 6:
        ReadBlockLayout(&ParseFourRowCell, nullptr, Book, 1, 0, 3, 1, C0, R0, 1, 4, Layout, Log, Busy);
        break;
    case 7:
        ReadSingleGroupLayout(Book, Log, Busy, C0, R0);
        break;
    case 8:
        ReadBlockLayout(&ParseDatedRowCell, nullptr, Book, 1, 0, 2, 1, C0, R0, 1, 3, Layout, Log, Busy);
        break;
    case 9:
        ReadBlockLayout(&ParseAbbreviatedDayCell, nullptr, Book, 1, 1, 2, 1, C0, R0, 3, 2, Layout, Log, Busy);
        break;
    case 10:
        ReadTimeRangeLayout(Book, Log, Busy, C0, R0);
        break;
    case 11:
        ReadFourWordLayout(Book, Log, Busy, C0, R0);
        break;
    case 12:
        ReadGroupRowLayout(Book, Log, Busy, C0, R0);
        break;
    case 13:
        ReadCourseBlockLayout(Book, Log, Busy, C0, R0);
        break;
    default:
        break;
    }
}
