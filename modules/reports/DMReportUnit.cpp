/*
 * Keeps one report object with its export filters for the whole application and opens preview
 * windows for reports. The filters held here and those a preview creates share the same export
 * handlers.
 */
#include "DMReportUnit.h"

#include "PreviewWindow.h"
#include "xpMainWindow.h"
#include "xpReportEditFormUnit.h"

#include <QCoreApplication>

namespace {
QPointer<TDMReport> &dmReportInstance()
{
    // The guarded pointer turns null when the application deletes the instance, so
    // DMReportIfExists cannot return a dangling pointer.
    static QPointer<TDMReport> instance;
    return instance;
}
} // namespace

TDMReport::TDMReport(QObject *Owner) : QObject(Owner)
{
    setObjectName(QStringLiteral("DMReport"));
    auto wire = [](xp::report::ExportFilter &Filter) {
        Filter.onBeforeExport = &TxpReportEditForm::frxPDFExportBeforeExport;
        Filter.onBeginExport = &TxpReportEditForm::frxPDFExportBeginExport;
    };
    wire(frxODTExport);
    wire(frxDOCXExport1);
    wire(frxXLSXExport1);
    wire(frxPDFExport);
    // The preview makes its own filters; they get the same handlers.
    frxReport.onCreateExportFilter = wire;
}

TDMReport::~TDMReport()
{
    // The preview holds its own copy of the pages; it may stay open.
}

TDMReport *DMReport()
{
    QPointer<TDMReport> &instance = dmReportInstance();
    // Also true after the instance has been destroyed, in which case a new one is made.
    if (!instance)
        instance = new TDMReport(QCoreApplication::instance());
    return instance.data();
}

TDMReport *DMReportIfExists()
{
    return dmReportInstance().data();
}

void showReportPreview(xp::report::Report &Report)
{
    auto *preview = new xp::report::PreviewWindow(Report);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowTitle(Report.name);
    // A further preview takes over this pointer; the earlier window stays open but is no longer
    // reachable through it.
    DMReport()->Preview = preview;
    xp::placeOverMainWindow(preview);
    preview->show();
}
