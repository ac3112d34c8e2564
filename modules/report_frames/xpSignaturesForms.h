#pragma once

// The entry points of the signing dialogs: a module form asks one of them
// before it prints a document with signature lines; on confirmation the
// dialog has put the report variables into the caller's parameter list.
// The dialogs come from their own units, each through the factory it
// installs under its class name; a dialog not in this build is named to the
// user and the print does not go on.

#include <QList>
#include <QString>

#include <functional>

class TxpMemParamManager;

// One option command of the universal dialog: 101/102 show option tick 1/2,
// 201/202 caption it with Text; other codes do nothing.
class TActiveCommand
{
public:
    TActiveCommand(qint32 ACode = 0, const QString &AText = QString()) : Code(ACode), Text(AText) {}
    qint32 Code = 0;
    QString Text;
};
using TActiveCommands = QList<TActiveCommand>;

// What an entry point hands to a dialog and reads back from it.
struct TSigningDialogRun
{
    QString ReportName;
    qint32 ReportId = 0;
    TxpMemParamManager *Params = nullptr;
    // The universal dialog's commands (may be null); the sheet of the
    // attestation dialog.
    const TActiveCommands *Commands = nullptr;
    qint32 SheetId = 0;
    // Filled by the attestation dialog: its title boxes and the
    // examiners' box.
    bool TitleE = false;
    bool TitleZ = false;
    bool AddSignatures = false;
    // The extended dialog: whether its numbering check box is shown.
    bool ShowNumbering = false;
    // The extended dialog in the control plan's form: its border fixed or
    // not, the two plan ticks (in: as stored, out: as left) and whether it
    // saved.
    bool ControlPlan = false;
    bool FixedBorder = false;
    bool PlanZEZ = false;
    bool PlanHidePP = false;
    bool Saved = false;
};
// Shows the dialog modally; true when the user confirmed it.
using TSigningDialogFactory = std::function<bool(TSigningDialogRun &Run)>;
void SetSigningDialogFactory(const QString &DialogClass, TSigningDialogFactory Factory);

class TUniversalSign
{
public:
    bool ShowUniversalSignatures(const QString &ReportName, TxpMemParamManager &Params,
                                 const TActiveCommands *Commands = nullptr);
    bool ShowJournalCertSignatures(const QString &ReportName, TxpMemParamManager &Params, qint32 SheetId);
    bool ShowReportCertSignatures(const QString &ReportName, TxpMemParamManager &Params);
    // The approving and executing signers ("Подписание"); ShowNumbering
    // shows the dialog's numbering check box.
    bool ShowExtendedSignatures(const QString &ReportName, TxpMemParamManager &Params, bool ShowNumbering);
    // The approving chief and up to three agreeing chiefs ("Подписание").
    bool ShowThirdExtendedSignatures(const QString &ReportName, TxpMemParamManager &Params);
    // The approver and the executor of the control plan; "ZEZ" and "HidePP"
    // in Params from the two plan ticks whatever the user chose, the ticks
    // kept per report and user when the dialog saved.
    bool ShowControlPlanSignatures(const QString &ReportName, TxpMemParamManager &Params);

private:
    // The common steps before the dialog: the connection, its factory (the
    // module-missing warning without one), the report id. Null when the
    // dialog is not shown.
    const TSigningDialogFactory *prepare(const QString &DialogClass, TSigningDialogRun &Run, bool ReportMissingIsMessage);
    bool run(const QString &DialogClass, TSigningDialogRun &Run, bool ReportMissingIsMessage);
};

TUniversalSign &UniversalSign();
