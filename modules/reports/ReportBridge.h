#pragma once

#include "ModuleContract.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class TxpMemParamManager;

using TReportFieldValueEvent = xp::TReportFieldValueEvent;

namespace xp::report {
class Report;
class Page;
} // namespace xp::report

// Prints the stored report of that name (letter case ignored). Mode 0 (or
// less) prepares and opens the preview; 1 prepares only, discarding the pages
// prepared before; 2 and more prepare and append. Params gets the standard
// parameters ("UserName", "GOU_Name", "Dep_Name", "OperatingSystem").
// Failures of the preparation are logged and raised again; a name not found,
// or found twice, only tells the user and gives false.
bool ShowReportWithParam(const QString &Name, TxpMemParamManager &Params,
                         const TxpMemParamManager *TextParams = nullptr, int Mode = 0,
                         const TReportFieldValueEvent &OnGetFieldValue = TReportFieldValueEvent());
// Shows the pages prepared so far (after calls with Mode 1, 2 ...) with the
// reduced button set, which later previews keep; nothing without pages.
void PreviewPreparedReport();

// The two value forms of text parameters: one line in apostrophes, and one
// that keeps its line breaks (then without apostrophes).
QString QuoteReportString(const QString &Text);
QString QuoteReportText(const QString &Text);

// The template archive: one entry "Q.Q" holding the template text. Loading
// maps two font names per line; an empty archive gives an empty text.
QByteArray LoadReportTemplateNormalizingFonts(const QByteArray &Source);
QByteArray SaveReportTemplate(const QByteArray &Source);

// Test seam: while installed, ShowReportWithParam and PreviewPreparedReport
// only tell the shower; nullptr restores the bridge.
class IReportShower
{
public:
    virtual ~IReportShower() = default;
    virtual void ShowReport(const QString &Name, const TxpMemParamManager &Params,
                            const TxpMemParamManager *TextParams, int Mode, bool HasFieldValueHook) = 0;
    virtual void PreviewPrepared() = 0;
};
void setReportShower(IReportShower *Shower);

// A shower that keeps every call; for the tests of the print buttons.
class TReportShowRecorder : public IReportShower
{
public:
    struct Call
    {
        QString Name;
        QList<QPair<QString, QVariant>> Params;
        QList<QPair<QString, QVariant>> TextParams;
        int Mode = 0;
        bool HasFieldValueHook = false;
    };
    QList<Call> Calls;
    int PreviewCalls = 0;

    void ShowReport(const QString &Name, const TxpMemParamManager &Params, const TxpMemParamManager *TextParams,
                    int Mode, bool HasFieldValueHook) override;
    void PreviewPrepared() override;
};

// The wait before the preparation; it lets queued events through. Tests
// install one that does not wait; nullptr restores the real one.
using TReportSleeper = std::function<void(int Milliseconds)>;
void setReportSleeper(TReportSleeper Sleeper);
// Waits through the installed sleeper (the real one lets events through).
void reportBridgeSleep(int Milliseconds);

// The module's entry point: the program-wide pictures ("GOU_Logo",
// "Dep_Logo"), the preview's file question, the report functions, the
// template records and the report service the shell prints through.
void registerReportsModule(xp::TModuleRegistry &Registry);
// What the report service does with a request: a module's print passes its
// parameters, text parameters and hook through; otherwise the names and
// values, paired by index, become Params. Part is the Mode.
void ShowReportRequest(const xp::TReportRequest &Request);
