// "Предварительный просмотр": the common frame of every built-in report's
// run, the variables of the special pages, and the table of preparations.
#include "ReportRun.h"
#include "PreparationPage.h"

#include "AdvGlowButton.h"
#include "DateFormat.h"
#include "InstitutionSummary.h"
#include "ModuleSql.h"
#include "ReportBridge.h"
#include "SqlText.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "qdmDBClient.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEducationMainFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "ProgramMessages.h"
#include "org_structure/StructureReportTable.h"
#include "report_frames/ReportsSectionStudents.h"
#include "report_frames/rptFrameUnit.h"
#include "report_frames/rptSignaturesFrameUnit.h"
#include "report_frames/xpReportControlUnit.h"
#include "xpWaitCursor.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <optional>

// Runs a built-in report from its parameter page: checks the choice, gathers the variables, gets
// the data prepared and opens the preview. PrintButtonClick drives it and stops without a preview
// at a failed check or refusal. It sets the common variables first, then the page's own through
// SetPageReportVariables, then the signatures, so the step that builds the data finds them filled.
// That step is either the report's frame or an entry of the table built here, looked up by report
// number; an entry gets the variables and the table statement in one TReportRun.
const TReportPreparations &ReportPreparations()
{
    // Built once, on the first call, and kept until the program ends, so the reference returned
    // stays valid. Entries are assigned by report number: if two steps of this list write the same
    // number, the later one wins.
    static const TReportPreparations table = [] {
        TReportPreparations t;
        // Each family of reports adds its entries here.
        t.ByReport[111] = PrepareInstitutionSummary;
        AddStaffPreparations(t);
        AddProgressPreparations(t);
        AddSessionPreparations(t);
        // The staffing map of the whole structure, as the organisation tree prints it.
        t.ByReport[32] = [](TxpLumeraMainForm &, TReportRun &) { FillWholeStructureReportTable(); return true; };
        AddAttendancePreparations(t);
        AddPersonalFilePreparations(t);
        AddTimetablePreparations(t);
        AddAdmissionPreparations(t);
        AddGraduatePreparations(t);
        AddInstitutionPreparations(t);
        return t;
    }();
    return table;
}

namespace report_prep {

double days(const QDate &Date)
{
    return Date.isValid() ? xp::dateTimeToDays(xp::naiveDateTime(Date)) : 0;
}

// Does not test for the 0 that days() gives for a missing date; a caller that wants a blank there
// must check before formatting.
QString shortDate(double Date)
{
    return xp::formatDateTime(QStringLiteral("dd.mm.yyyy"), Date);
}

// Nothing is caught here, so an exception from ExecuteSQL leaves the preparation and then
// PrintButtonClick before the preview is reached.
void exec(const QString &SQL)
{
    xpDataModule()->ExecuteSQL(SQL);
}

} // namespace report_prep

QString NoReportFrameMessage(const QString &ReportName)
{
    return QStringLiteral("Для отчёта «%1» не найдена панель параметров. Отчёт не сформирован.").arg(ReportName);
}

namespace {

// Has no check for an invalid date. Cases that print a blank line for a missing date, such as 59
// and 72, test it before calling.
QString dateText(const QDate &Date, const QString &Format)
{
    return xp::formatDateTime(Format, xp::dateTimeToDays(xp::naiveDateTime(Date)));
}

} // namespace

// Lets the students' section set its variables first, then adds those of the special pages by
// report number. Most controls are looked up by name, so a name here must match the one on the
// page: a mismatch gives an empty text or an invalid date, not an error.
void TxpLumeraMainForm::SetPageReportVariables(TxpMemParamManager &Variables)
{
    ReportSectionStudentsFrame->SetReportVariables(FReportNo, Variables);
    const auto text = [this](const char *Name) {
        QWidget *w = ParamControl(QString::fromLatin1(Name));
        // qobject_cast gives null for a null pointer as well as for another type, so a missing
        // control falls through both tests to the empty string.
        if (auto *e = qobject_cast<QLineEdit *>(w))
            return e->text();
        if (auto *c = qobject_cast<QComboBox *>(w))
            return c->currentText();
        return QString();
    };
    const auto date = [this](const char *Name) {
        auto *e = ParamControlAs<TcxDateEdit>(QString::fromLatin1(Name));
        return e ? e->Date() : QDate();
    };
    const QString shortDate = QStringLiteral("dd.mm.yyyy");
    switch (FReportNo) {
    case 17:
    case 120: {
        // The whole "с … по …" chain is the else branch, because + binds tighter than ?:. With the
        // semester button off or absent, 01.09.2024 and 31.01.2025 give "с 01.09.2024 по
        // 31.01.2025".
        auto *semester = ParamControlAs<QRadioButton>(QStringLiteral("rbSemester"));
        Variables.SetParam(QStringLiteral("Period"),
                           semester && semester->isChecked()
                               ? text("edtSemester")
                               : QStringLiteral("с ") + dateText(date("edtDateFrom"), shortDate) + QStringLiteral(" по ")
                                     + dateText(date("edtDateTo"), shortDate));
        break;
    }
    case 59:
    case 65:
    case 66:
    case 67:
    case 98:
    case 99: {
        Variables.SetParam(QStringLiteral("Gou_Name_R"), report_prep::option("GOU_Name1"));
        auto *edit = ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateUniversal"));
        // A missing editor, a blank text or an invalid date each lead to the underscore line,
        // which leaves room to write the date by hand.
        const bool empty = !edit || edit->text().trimmed().isEmpty() || !edit->Date().isValid();
        Variables.SetParam(QStringLiteral("Protokol_Date"),
                           empty ? QStringLiteral("_______________") : dateText(edit->Date(), shortDate));
        Variables.SetParam(QStringLiteral("Protokol_Num"), text("edtUniversal"));
        break;
    }
    case 63:
        Variables.SetParam(QStringLiteral("Date_Main"), dateText(cxDateEdit1->Date(), shortDate));
        break;
    case 64: {
        const QString format = QStringLiteral(" dd     mmmm    yyyy");
        Variables.SetParam(QStringLiteral("Gou_Address"), report_prep::option("address"));
        Variables.SetParam(QStringLiteral("DateDepart"), dateText(date("edtDateDepart"), format));
        Variables.SetParam(QStringLiteral("DateTermArrive"), dateText(date("edtTermArrive"), format));
        Variables.SetParam(QStringLiteral("ArriveWhere"), edtArriveWhere->text());
        Variables.SetParam(QStringLiteral("ArriveWhy"), edtArriveWhy->text());
        Variables.SetParam(QStringLiteral("ArriveReason"), text("edtArriveReason"));
        break;
    }
    case 72: {
        TReportSectionStudentsFrame *f = ReportSectionStudentsFrame;
        Variables.SetParam(QStringLiteral("OrderNum_1"), f->edtOrderNum_1->text());
        Variables.SetParam(QStringLiteral("OrderNum_2"), f->edtOrderNum_2->text());
        const QDate d = f->edtReportDate->Date();
        // 30.12.1899 is day zero of the Delphi date count, so a valid QDate with that value still
        // means "not set" and prints the blank form.
        Variables.SetParam(QStringLiteral("ReportDate"), d.isValid() && d > QDate(1899, 12, 30)
                                                             ? dateText(d, QStringLiteral("«dd» mmmm yyyy года"))
                                                             : QStringLiteral("«__» ________ 20___ года"));
        break;
    }
    case 83:
        Variables.SetParam(QStringLiteral("PhotoHeight"), text("edtPhotoSize"));
        break;
    default:
        break;
    }
}

void TxpLumeraMainForm::PrintButtonClick()
{
    // Takes the focus from the field being edited, so an editor that commits its text on losing
    // focus has done so before the values are read.
    PrintButton->setFocus();
    if (FReportNo < 0 || FReportNo >= BuiltinReportCount || !FReportManager)
        return;
    TxpReport *entry = FReportManager->Reports().FindReport(BuiltinReportName(FReportNo));
    if (!entry)
        return;
    // Checked before any variable is set or text saved, so a refused page leaves nothing half
    // done.
    if (!ValidateParams(FUnitRequired))
        return;

    TqdmConnection *connection = xpDataModule()->qdmConnection();
    const qint32 timeOut = connection ? connection->TimeOut() : 0;
    // The guard puts the timeout back on each way out, including early returns and exceptions, so
    // a longer limit set during this run does not stay on the shared connection.
    const auto restoreTimeOut = qScopeGuard([connection, timeOut] {
        if (connection)
            connection->SetTimeOut(timeOut);
    });
    TxpMemParamManager variables;
    TxpMemParamManager parameters;
    // Reset before the message and the preview, which show their own cursor.
    std::optional<xp::TWaitCursor> waitCursor(std::in_place);

    const TxpUserInfo *user = xpApp().GetUserInfo();
    variables.SetParam(QStringLiteral("PrepodName"), user ? user->FullName : QString());
    variables.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    variables.SetParam(QStringLiteral("GOU_Name_NoEnterOnEnd"), xpApp().GOUName);
    variables.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    if (BuiltinReportHas(FReportNo, 67))
        if (auto *extra = ParamControlAs<QLineEdit>(QStringLiteral("edtExtraText")))
            variables.SetParam(QStringLiteral("UserText"), extra->text());
    if (FReportNo == 60 || FReportNo == 64)
        SaveReportTextsFor(FReportNo);
    SetPageReportVariables(variables);
    // The run holds references to both managers, so they must outlive it, and variables set
    // through it reach the preview. The statement is only text at this point: an entry of the
    // table that needs it has to execute it.
    TReportRun run{variables, parameters, BuildReportTableSQL(FReportNo, 10)};

    // Signatures are kept under the report's name. On another page their variables are cleared, so
    // the template gets no signatures from this run.
    if (PageControl->currentWidget() == PodpisPage) {
        SignaturesFrame->SaveSignatures(entry->Name);
        SignaturesFrame->SetReportVariables(entry->Name, variables);
    } else {
        SignaturesFrame->ClearReportVariables(variables);
    }

    TReportFrame *frame = nullptr;
    if (FFrameShown || PageControl->currentWidget() == UniversalFramesPage) {
        // Only the frame made for this report's own registration: a report
        // without one must not print the data of the report shown before.
        TReportSystem &system = ReportSystem();
        TReportFrame *current = system.CurrentFrame();
        // Two conditions must hold: the report can be selected, and the frame on show carries its
        // name, compared without regard to letter case. Otherwise frame stays null and the run
        // ends with the message.
        if (system.SelectReport(entry->Name) && current
            && current->ReportCaption.compare(entry->Name, Qt::CaseInsensitive) == 0)
            frame = current;
        if (!frame) {
            waitCursor.reset();
            program_messages::Information(NoReportFrameMessage(entry->Name));
            return;
        }
        frame->BuildReport(FReportNo, variables, FIndicatorForm);
    } else {
        // A table set in FPreparations replaces the program's one completely; a number missing
        // from it is not looked up in the other. No entry means nothing to prepare, and the run
        // goes on to the preview.
        const TReportPreparations &table = FPreparations ? *FPreparations : ReportPreparations();
        if (const TReportPreparation *prepare = table.Find(FReportNo))
            if (!(*prepare)(*this, run))
                return;
    }
    waitCursor.reset();
    // Asked after BuildReport, so the frame can decide by the data it has just built.
    if (frame && !frame->CanShowReport())
        return;
    ShowReportWithParam(ReportNameOrEmpty(entry->Name), variables, &parameters, 0);
}
