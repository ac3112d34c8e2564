/*
 * Runs stored reports by name and holds the helpers around that: quoting of text parameters,
 * packing of templates and a wait that lets events through. ShowReportWithParam looks the name up
 * in xp_report, loads the record into a TxpReportEditForm made for that one run and lets it
 * prepare the pages; PreviewPreparedReport shows the pages held by the shared frxReport.
 * ShowReportRequest turns a service request into such a call. An installed shower takes over both
 * calls before the database or the report is touched. registerReportsModule connects all this to
 * the program.
 */
#include "ReportBridge.h"

#include "DMReportUnit.h"
#include "Exception.h"
#include "Format.h"
#include "ModuleContract.h"
#include "ModuleServices.h"
#include "PreviewWindow.h"
#include "Report.h"
#include "Variants.h"
#include "ZipArchive.h"
#include "cxlogger.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpFileDialogs.h"
#include "xpFRFunctions.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "ReportsTableEvents.h"
#include "xpReportEditFormUnit.h"
#include "xpUtilUnit.h"
#include "centre/xpEducationMainFormUnit.h"
#include "xpWaitCursor.h"

#include <QBuffer>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTimer>

namespace {

// Returns a reference so that one function serves both reading and setting. The shower is not
// owned: whoever installs one must set nullptr again before destroying it.
IReportShower *&bridgeShower()
{
    static IReportShower *shower = nullptr;
    return shower;
}

TReportSleeper &bridgeSleeper()
{
    static TReportSleeper sleeper;
    return sleeper;
}

// Copies the pairs in the manager's order. A null List gives an empty result, so a recorded call
// does not tell absent text parameters from an empty set.
QList<QPair<QString, QVariant>> bridgePairs(const TxpMemParamManager *List)
{
    QList<QPair<QString, QVariant>> out;
    if (List)
        for (int i = 0; i < List->Count(); ++i)
            out.append({List->Name(i), List->Value(i)});
    return out;
}

// Trims characters up to the blank at both ends.
QString bridgeTrimmed(const QString &Text)
{
    qsizetype b = 0, e = Text.size();
    while (b < e && Text[b] <= u' ')
        ++b;
    while (e > b && Text[e - 1] <= u' ')
        --e;
    return Text.mid(b, e - b);
}

// The left text is looked for, the right one takes its place. The whole property has to match,
// letter case included, so a font name standing elsewhere in a template is left alone.
const QByteArray BridgeFontMap[][2] = {
    {QByteArrayLiteral("Font.Name=\"PT Astra Serif\""), QByteArrayLiteral("Font.Name=\"Times New Roman\"")},
    {QByteArrayLiteral("Font.Name=\"Liberation Sans\""), QByteArrayLiteral("Font.Name=\"Arial\"")},
};

} // namespace

// The pictures of the application object as the report reads them; an
// empty picture gives no bytes. Also used by the script functions.
QByteArray reportBridgePng(const QImage &Image)
{
    if (Image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Image.save(&buffer, "PNG");
    return bytes;
}

void reportBridgeSleep(int Milliseconds)
{
    if (const TReportSleeper &sleeper = bridgeSleeper()) {
        sleeper(Milliseconds);
        return;
    }
    // The nested loop goes on handling events, so state that a caller relies on may have changed
    // when this returns. The timer fires inside exec(), so even 0 milliseconds ends the wait.
    QEventLoop loop;
    QTimer::singleShot(Milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// A run of blanks, tabs, line breaks or other control characters inside the text shrinks to one
// blank, and an apostrophe is doubled so that it does not end the literal. For example, it's, two
// line breaks and ok become 'it''s ok'; an empty text becomes two apostrophes.
QString QuoteReportString(const QString &Text)
{
    const QString t = bridgeTrimmed(Text);
    QString out;
    out.reserve(t.size() + 2);
    out += u'\'';
    bool inBlank = false;
    for (const QChar c : t) {
        if (c > u' ') {
            out += c;
            if (c == u'\'')
                out += c;
            inBlank = false;
        } else if (!inBlank) {
            out += u' ';
            inBlank = true;
        }
    }
    out += u'\'';
    return out;
}

// Breaks and blanks have separate flags, and only a visible character clears them. A mixed run
// therefore gives at most one CR LF and one blank, in the order they first appear: a, LF, blank,
// LF, b becomes a, CR LF, blank, b.
QString QuoteReportText(const QString &Text)
{
    const QString t = bridgeTrimmed(Text);
    QString out;
    out.reserve(t.size() + 2);
    bool inBreak = false;
    bool inBlank = false;
    for (const QChar c : t) {
        if (c == u'\r' || c == u'\n') {
            if (!inBreak)
                out += QStringLiteral("\r\n");
            inBreak = true;
        } else if (c > u' ') {
            out += c;
            if (c == u'\'')
                out += c;
            inBreak = inBlank = false;
        } else if (!inBlank) {
            out += u' ';
            inBlank = true;
        }
    }
    // A CR gets into the result only through a break, and a lone LF is written as CR LF too, so
    // this test finds every multi-line text. Apostrophes are doubled in both forms.
    if (!out.contains(u'\r'))
        return QStringLiteral("'") + out + QStringLiteral("'");
    return out;
}

QByteArray LoadReportTemplateNormalizingFonts(const QByteArray &Source)
{
    if (Source.isEmpty())
        return {};
    const QByteArray text = xp::ZipReader(Source, QStringLiteral("templatearh")).read(QStringLiteral("Q.Q"));
    // Line by line, each line keeping its own break, so that a template with
    // nothing to map comes back byte for byte.
    QByteArray out;
    out.reserve(text.size());
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        // Steps past the LF so that it stays with its line; a last line without one runs to the
        // end of the text.
        end = end < 0 ? text.size() : end + 1;
        QByteArray line = text.mid(start, end - start);
        for (const auto &map : BridgeFontMap) {
            // Only the first match of each pair is changed: in a line naming Liberation Sans
            // twice, the second one stays.
            const qsizetype at = line.indexOf(map[0]);
            if (at >= 0)
                line.replace(at, map[0].size(), map[1]);
        }
        out += line;
        start = end;
    }
    return out;
}

// Packs the text as given. Fonts mapped while loading are not mapped back, so a template that is
// loaded and saved keeps the replaced names.
QByteArray SaveReportTemplate(const QByteArray &Source)
{
    xp::ZipWriter writer;
    writer.add(QStringLiteral("Q.Q"), Source);
    return writer.closeToBytes();
}

void setReportShower(IReportShower *Shower)
{
    bridgeShower() = Shower;
}

void TReportShowRecorder::ShowReport(const QString &Name, const TxpMemParamManager &Params,
                                     const TxpMemParamManager *TextParams, int Mode, bool HasFieldValueHook)
{
    Calls.append({Name, bridgePairs(&Params), bridgePairs(TextParams), Mode, HasFieldValueHook});
}

void TReportShowRecorder::PreviewPrepared()
{
    ++PreviewCalls;
}

void setReportSleeper(TReportSleeper Sleeper)
{
    bridgeSleeper() = std::move(Sleeper);
}

bool ShowReportWithParam(const QString &Name, TxpMemParamManager &Params, const TxpMemParamManager *TextParams,
                         int Mode, const TReportFieldValueEvent &OnGetFieldValue)
{
    // The shower learns only whether a hook was given, not the hook itself, and the call counts as
    // a successful run.
    if (IReportShower *shower = bridgeShower()) {
        shower->ShowReport(Name, Params, TextParams, Mode, bool(OnGetFieldValue));
        return true;
    }
    // Declared outside the try so that the handler can log the exception against the form; it is
    // still null when the failure came before the form was made.
    std::unique_ptr<TxpReportEditForm> job;
    try {
        TDMReport *dm = DMReport();
        const xp::TWaitCursor waitCursor;
        // A first part starts a new document even when nothing is found, so
        // that a later PreviewPreparedReport never shows an older one.
        if (Mode == 1)
            dm->frxReport.prepared().clear();
        TxpDataModule &data = dataModule();
        // Both sides are put in upper case, the name by Qt and the column by the database. The
        // leading blank lets the clause follow either SELECT below.
        const QString where = QStringLiteral(" FROM xp_report WHERE upper(Name) = ") + SqlStringLiteral(Name.toUpper());
        QVariant count;
        data.GetValueFromSQL(count, QStringLiteral("SELECT COUNT(Name)") + where);
        // Counting comes first, so the key is read only when exactly one row has the name; an
        // empty count is taken as 0.
        const qint64 n = xp::varIsEmptyOrNull(count) ? 0 : xp::varToInt64(count);
        if (n == 0) {
            ShowInformation(QStringLiteral("Отчет с названием \"%1\" не найден в системе.").arg(Name));
            return false;
        }
        if (n > 1) {
            ShowWarning(QStringLiteral("В базе данных существует несколько отчетов с названием \"%1\".").arg(Name));
            return false;
        }
        QVariant key;
        data.GetValueFromSQL(key, QStringLiteral("SELECT xp_rpt_id") + where);
        job = std::make_unique<TxpReportEditForm>(nullptr);
        // A job is never handed out as an editor while it works.
        job->Reusable = false;
        const qint64 id = xp::varIsEmptyOrNull(key) ? 0 : xp::varToInt64(key);
        // A row without a usable key ends the run with false and no message.
        if (id == 0)
            return false;
        job->ID = QVariant(qint32(id));
        // The template is only read: no record lock.
        job->Table->ReadOnly = true;
        // Has to be in place before the preparation, because TqdmReportDataSet::value takes the
        // hook from its owner form whenever a field is read.
        job->OnGetFieldValue = OnGetFieldValue;
        job->LoadData();
        // Replaces the current override cursor and pushes no second one onto Qt's stack, so the
        // arrow shows during the preparation.
        QGuiApplication::changeOverrideCursor(Qt::ArrowCursor);
        job->PrepareReport(Name, Params, TextParams, Mode);
        return true;
    } catch (const std::exception &e) {
        TLogger *log = TLogSystem::GetLogger(QStringLiteral("qova"));
        const QString text = xp::format(QStringLiteral("ShowReportWithParam(%s)"), {Name});
        if (job)
            log->LogException(job.get(), e, text);
        else
            log->LogExceptionAs(QStringLiteral("TxpReportEditForm"), e, text);
        throw;
    }
}

void PreviewPreparedReport()
{
    if (IReportShower *shower = bridgeShower()) {
        shower->PreviewPrepared();
        return;
    }
    TDMReport *dm = DMReportIfExists();
    // Without the report data module nothing can have been prepared, so that counts as having no
    // pages.
    if (!dm || dm->frxReport.prepared().pageCount() == 0)
        return;
    using xp::report::PreviewButton;
    dm->frxReport.previewButtons = PreviewButton::Print | PreviewButton::Export | PreviewButton::Zoom |
                                   PreviewButton::Find | PreviewButton::Navigator | PreviewButton::ExportQuick |
                                   PreviewButton::Copy | PreviewButton::Selection;
    showReportPreview(dm->frxReport);
}

void ShowReportRequest(const xp::TReportRequest &Request)
{
    if (Request.Params) {
        // Params is the caller's own object, so parameters set during the run can be read there
        // afterwards. Ran is optional and written only after the run; if the run throws, it keeps
        // its old value.
        const bool ran =
            ShowReportWithParam(Request.Name, *Request.Params, Request.TextParams, Request.Part, Request.OnGetFieldValue);
        if (Request.Ran)
            *Request.Ran = ran;
        return;
    }
    TxpMemParamManager params;
    // Pairs up to the shorter list: three names with two values set two parameters, and the third
    // name is dropped.
    const qsizetype n = qMin(Request.ParamNames.size(), Request.ParamValues.size());
    for (qsizetype i = 0; i < n; ++i)
        params.SetParam(Request.ParamNames[i], Request.ParamValues[i]);
    const bool ran = ShowReportWithParam(Request.Name, params, nullptr, Request.Part);
    if (Request.Ran)
        *Request.Ran = ran;
}

void registerReportsModule(xp::TModuleRegistry &Registry)
{
    // The logos are read from the application object when the provider is called, not at
    // registration. A name other than these two gives no bytes.
    xp::report::setPictureProvider([](const QString &Name) -> QByteArray {
        if (Name.compare(QLatin1String("GOU_Logo"), Qt::CaseInsensitive) == 0)
            return reportBridgePng(xpApp().GOULogo);
        if (Name.compare(QLatin1String("Dep_Logo"), Qt::CaseInsensitive) == 0)
            return reportBridgePng(xpApp().DepLogo);
        return {};
    });
    xp::report::setPreviewFileQuestion(
        [](QWidget *Parent, const QString &Caption, const QString &OfferedPath, const QString &Filter) {
            QFileDialog dialog(Parent, Caption, OfferedPath, Filter);
            // A QFileDialog opens files by default; this makes it ask for a file to save.
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.selectFile(OfferedPath);
            return xp::runFileDialog(dialog);
        });
    TxpFRFunctions::Register();
    // The list of templates opens its records here; jobs are made apart.
    RegisterEditForm<TxpReportEditForm>(QStringLiteral("xp_report"));
    registerReportsTableEvents(Registry);
    Registry.Provide<xp::TReportService>({&ShowReportRequest, [] { PreviewPreparedReport(); }});
    registerReportCentre(Registry);
}
