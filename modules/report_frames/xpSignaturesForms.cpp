/*
 * Runs the signing dialogs on behalf of the forms that print. Each entry point packs its arguments
 * into a TSigningDialogRun, and prepare() checks the connection, finds the factory installed under
 * the dialog's class name and resolves the report name to its id. The factory then shows the
 * dialog and writes its answers back into the same run record, from which some entry points derive
 * further report parameters. The factory map is the state shared by all calls, so a dialog's
 * factory has to be installed before its entry point is used.
 */
#include "xpSignaturesForms.h"

#include "Exception.h"
#include "ModuleContract.h"
#include "Variants.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpSignatures.h"
#include "xpAppUnit.h"

#include <map>

namespace {

std::map<QString, TSigningDialogFactory> &signingFactories()
{
    // A local static is built on first use, so a factory can be installed even during static
    // initialisation of another unit, whatever the order of units.
    static std::map<QString, TSigningDialogFactory> factories;
    return factories;
}

qint32 reportIdOf(const QString &Name)
{
    QVariant id;
    dataModule().GetValueFromSQL(id, QStringLiteral("SELECT xp_rpt_id FROM xp_report WHERE Name = ")
                                         + qdmDataSet::SqlStringLiteral(Name));
    // ok starts false and toInt() runs only for a non-empty value. A name with no report therefore
    // gives value 0 with ok still false and ends in the exception, not in report id 0.
    bool ok = false;
    const qint32 value = xp::varIsEmptyOrNull(id) ? 0 : id.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'' is not a valid integer value"));
    return value;
}

} // namespace

// An empty Factory removes the entry. Replacing or erasing an entry while its dialog runs would
// pull the function from under prepare()'s caller, which holds a pointer into the map.
void SetSigningDialogFactory(const QString &DialogClass, TSigningDialogFactory Factory)
{
    if (Factory)
        signingFactories()[DialogClass] = std::move(Factory);
    else
        signingFactories().erase(DialogClass);
}

// The factory is looked up before the report, so an absent dialog is reported without querying the
// report id. The returned pointer stays valid while other classes are added, because std::map does
// not move its elements.
const TSigningDialogFactory *TUniversalSign::prepare(const QString &DialogClass, TSigningDialogRun &Run,
                                                    bool ReportMissingIsMessage)
{
    dataModule().CheckConnected();
    const auto factory = signingFactories().find(DialogClass);
    if (factory == signingFactories().end() || !factory->second) {
        if (xp::TModuleShell *shell = xp::moduleShell())
            shell->ModuleMissing(DialogClass);
        return nullptr;
    }
    if (ReportMissingIsMessage) {
        // Any std::exception from the lookup becomes the message here; in the other branch it
        // travels on to the caller of the entry point.
        try {
            Run.ReportId = reportIdOf(Run.ReportName);
        } catch (const std::exception &) {
            ShowInformation(QStringLiteral("Отчет \"%1\" не найден в системе.").arg(Run.ReportName));
            return nullptr;
        }
    } else {
        Run.ReportId = reportIdOf(Run.ReportName);
    }
    return &factory->second;
}

bool TUniversalSign::run(const QString &DialogClass, TSigningDialogRun &Run, bool ReportMissingIsMessage)
{
    const TSigningDialogFactory *dialog = prepare(DialogClass, Run, ReportMissingIsMessage);
    return dialog && (*dialog)(Run);
}

bool TUniversalSign::ShowUniversalSignatures(const QString &ReportName, TxpMemParamManager &Params,
                                             const TActiveCommands *Commands)
{
    TSigningDialogRun r;
    r.ReportName = ReportName;
    r.Params = &Params;
    r.Commands = Commands;
    return run(QStringLiteral("TUniversalSignaturesForm"), r, false);
}

bool TUniversalSign::ShowJournalCertSignatures(const QString &ReportName, TxpMemParamManager &Params, qint32 SheetId)
{
    TSigningDialogRun r;
    r.ReportName = ReportName;
    r.Params = &Params;
    r.SheetId = SheetId;
    if (!run(QStringLiteral("TxpSignaturesJournalCertForm"), r, false))
        return false;
    // With both boxes ticked the combined title is used; with neither the title stays empty, and
    // ReportTitle is still set.
    QString title;
    if (r.TitleE && r.TitleZ)
        title = QStringLiteral("ЭКЗАМЕНАЦИОННАЯ (ЗАЧЕТНАЯ) ВЕДОМОСТЬ");
    else if (r.TitleE)
        title = QStringLiteral("ЭКЗАМЕНАЦИОННАЯ ВЕДОМОСТЬ");
    else if (r.TitleZ)
        title = QStringLiteral("ЗАЧЕТНАЯ ВЕДОМОСТЬ");
    Params.SetParam(QStringLiteral("ReportTitle"), title);
    // Without the tick the parameter is not set to "0" but left as the caller had it.
    if (r.AddSignatures)
        Params.SetParam(QStringLiteral("PrintAddSignatures"), QStringLiteral("1"));
    return true;
}

// The one entry point that answers an unknown report name with a message and false; the others let
// the exception out.
bool TUniversalSign::ShowReportCertSignatures(const QString &ReportName, TxpMemParamManager &Params)
{
    TSigningDialogRun r;
    r.ReportName = ReportName;
    r.Params = &Params;
    return run(QStringLiteral("TReportCertSignaturesForm"), r, true);
}

bool TUniversalSign::ShowExtendedSignatures(const QString &ReportName, TxpMemParamManager &Params, bool ShowNumbering)
{
    TSigningDialogRun r;
    r.ReportName = ReportName;
    r.Params = &Params;
    r.ShowNumbering = ShowNumbering;
    return run(QStringLiteral("TExtendedSignaturesForm"), r, false);
}

bool TUniversalSign::ShowThirdExtendedSignatures(const QString &ReportName, TxpMemParamManager &Params)
{
    TSigningDialogRun r;
    r.ReportName = ReportName;
    r.Params = &Params;
    return run(QStringLiteral("TThirdExtendedSignaturesForm"), r, false);
}

bool TUniversalSign::ShowControlPlanSignatures(const QString &ReportName, TxpMemParamManager &Params)
{
    TSigningDialogRun r;
    r.ReportName = ReportName;
    r.Params = &Params;
    r.ControlPlan = true;
    r.FixedBorder = ReportName == QStringLiteral("План контроля учебных занятий");
    // prepare() is called directly instead of run(), because the stored ticks can be read only
    // once ReportId is known and must be in the record before the dialog opens.
    const TSigningDialogFactory *dialog = prepare(QStringLiteral("TExtendedSignaturesForm"), r, false);
    if (!dialog)
        return false;
    const qint32 user = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
    const TSignConnector zez(r.ReportId, user);
    const TSignConnector pp(r.ReportId, user);
    r.PlanZEZ = zez.ReadValue(QStringLiteral("ZEZ"), QStringLiteral("ZEZ")) == QStringLiteral("1");
    r.PlanHidePP = pp.ReadValue(QStringLiteral("PP"), QStringLiteral("PP")) == QStringLiteral("1");
    const bool confirmed = (*dialog)(r);
    const QString zezValue = r.PlanZEZ ? QStringLiteral("1") : QStringLiteral("0");
    const QString ppValue = r.PlanHidePP ? QStringLiteral("1") : QStringLiteral("0");
    // Both parameters are set even after a cancel, whereas storing them below depends on Saved,
    // not on the dialog's result.
    Params.SetParam(QStringLiteral("ZEZ"), zezValue);
    Params.SetParam(QStringLiteral("HidePP"), ppValue);
    if (r.Saved) {
        zez.WriteValue(QStringLiteral("ZEZ"), QStringLiteral("ZEZ"), zezValue);
        pp.WriteValue(QStringLiteral("PP"), QStringLiteral("PP"), ppValue);
    }
    return confirmed;
}

TUniversalSign &UniversalSign()
{
    static TUniversalSign sign;
    return sign;
}
