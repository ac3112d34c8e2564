#pragma once

#include "DocxExport.h"
#include "OdtExport.h"
#include "PdfExport.h"
#include "Report.h"
#include "XlsxExport.h"

#include <QObject>
#include <QPointer>

namespace xp::report {
class PreviewWindow;
}

// The shared report object of every report job and the export filters; its
// prepared pages outlive the jobs, so a document can be prepared part by part.
class TDMReport : public QObject
{
    Q_OBJECT
public:
    explicit TDMReport(QObject *Owner);
    ~TDMReport() override;

    xp::report::Report frxReport;
    xp::report::OdtExport frxODTExport;
    xp::report::DocxExport frxDOCXExport1;
    xp::report::XlsxExport frxXLSXExport1;
    xp::report::PdfExport frxPDFExport;
    // The preview opened last; null once it is closed.
    QPointer<xp::report::PreviewWindow> Preview;
};

// The one instance, made on first use and owned by the application.
TDMReport *DMReport();
// Null before the first use.
TDMReport *DMReportIfExists();
// Opens the non-modal preview over a copy of the report's prepared pages,
// freed when it is closed; it becomes DMReport()->Preview.
void showReportPreview(xp::report::Report &Report);
