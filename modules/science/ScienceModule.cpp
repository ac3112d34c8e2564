// Science and orders: the list of orders and science works, the order
// record, the research-work record and the rules of the orders table; the
// methodical-file selector is called directly by the teaching-resource forms;
// the dissertations, science associations and final qualification works;
// the yearly science reports; the plans of patent-licensing and inventive
// work and their thematic plans.
#include "ModuleContract.h"
#include "PublicationEditFormUnit.h"
#include "PublicationLookFormUnit.h"
#include "ScienceJournalLookFormUnit.h"
#include "ScienceReportDirectEditFormUnit.h"
#include "ScienceReportLookFormUnit.h"
#include "xpSciencePlanLookFormUnit.h"
#include "SciencePlanEditFormUnit.h"
#include "ScienceTableEvents.h"
#include "externalmemberseditunit.h"
#include "xpDissertaionsFormUnit.h"
#include "xpDissertationEditFormUnit.h"
#include "xpOrderEditFormUnit.h"
#include "xpOrderPhasesCouncilEditFormUnit.h"
#include "xpOrderPhasesDocEditFormUnit.h"
#include "xpOrdersLookFormUnit.h"
#include "xpResearchWorkEditFormUnit.h"
#include "xpScienceAssocEditFormUnit.h"
#include "xpThesesLookFormUnit.h"
#include "xpThesisEditFormUnit.h"
#include "xpPLRIRRTemaEditFormUnit.h"
#include "xpPLRIRRTemaLookFormUnit.h"
#include "xpplrirreditformunit.h"
#include "xpplrirrlookformunit.h"

// Fills the registry with three kinds of entry. List forms are stored under a name with a Create
// function that builds the form from the request and a Refresh function that reloads an open one.
// Record forms are stored under a table name, sometimes with a kind as a second key, and table
// rules under a table name. The strings are lookup keys, so changing one here means changing it
// wherever the form or table is asked for.
void registerScienceModule(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry orders;
    orders.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        TxpOrdersLookForm *form = CreateOrdersLookForm(Request.TableName, Request.KeyField, Request.Owner);
        // An empty caption or access group keeps what the form set for itself, while AccessSection
        // below is copied even when empty.
        if (!Request.Caption.isEmpty())
            form->setWindowTitle(Request.Caption);
        if (!Request.AccessGroup.isEmpty())
            form->AccessGroup = Request.AccessGroup;
        form->AccessSection = Request.AccessSection;
        // Only the two kinds the table knows; anything else lists orders.
        form->DocType = Request.DocType == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("O");
        form->SetParamText(Request.ParamText);
        return form;
    };
    orders.Refresh = [](QWidget *Form) {
        // qobject_cast gives null for a widget of another class, so a refresh sent to the wrong
        // form does nothing. The other Refresh functions here rely on the same check.
        if (auto *f = qobject_cast<TxpOrdersLookForm *>(Form))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("CreateOrdersLookForm"), orders);
    xp::TFormEntry dissertations;
    dissertations.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        TxpDissertaionsForm *form = CreateDissertationsForm(Request.TableName, Request.KeyField, Request.Owner);
        if (!Request.AccessGroup.isEmpty())
            form->AccessGroup = Request.AccessGroup;
        // As with the orders list, the section is taken over unconditionally and the group only
        // when the request names one. Caption and ParamText are not used by this entry.
        form->AccessSection = Request.AccessSection;
        return form;
    };
    dissertations.Refresh = [](QWidget *Form) {
        if (auto *f = qobject_cast<TxpDissertaionsForm *>(Form))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("CreateDissertationsForm"), dissertations);
    Registry.RegisterRecordForm<TxpDissertationEditForm>(QStringLiteral("dissertations"));
    Registry.RegisterRecordForm<TSciencePlanEditForm>(QStringLiteral("science_plan"));
    Registry.RegisterRecordForm<TxpScienceAssocEditForm>(QStringLiteral("Science_assoc"));
    Registry.RegisterRecordForm<Texternalmembers>(QStringLiteral("external_members"));
    xp::TFormEntry theses;
    // Takes nothing but the owner from the request; a table name, caption or access group passed
    // with it has no effect. The science report and publication lists are created the same way.
    theses.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TxpThesesLookForm(Request.Owner); };
    theses.Refresh = [](QWidget *Form) {
        if (auto *f = qobject_cast<TxpThesesLookForm *>(Form))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("TxpThesesLookForm"), theses);
    Registry.RegisterRecordForm<TxpThesisEditForm>(QStringLiteral("theses"));
    xp::TFormEntry scienceReports;
    scienceReports.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TScienceReportLookForm(Request.Owner); };
    scienceReports.Refresh = [](QWidget *Form) {
        if (auto *f = qobject_cast<TScienceReportLookForm *>(Form))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("TScienceReportLookForm"), scienceReports);
    Registry.RegisterRecordForm<TScienceReportDirectEditForm>(QStringLiteral("science_report"));
    // One table, two record forms: kind "O" opens the order record and kind "S" the research-work
    // record. These are the same two letters the orders list accepts as DocType, so the letters
    // must stay in step in both places.
    Registry.RegisterRecordForm<TOrderEditForm>(QStringLiteral("orders"), QStringLiteral("O"));
    Registry.RegisterRecordForm<TxpResearchWorkEditForm>(QStringLiteral("orders"), QStringLiteral("S"));
    // Registered twice with the same form, once without a kind and once for "S", so documents of a
    // phase open alike from both.
    Registry.RegisterRecordForm<TxpOrderPhasesDocEditForm>(QStringLiteral("order_okr_phases_docs"));
    Registry.RegisterRecordForm<TxpOrderPhasesDocEditForm>(QStringLiteral("order_okr_phases_docs"), QStringLiteral("S"));
    Registry.RegisterRecordForm<TxpOrderPhasesCouncilEditForm>(QStringLiteral("order_okr_phases_councils"));
    Registry.RegisterTableRules<TxpTableEvents_orders>(QStringLiteral("orders"), QStringLiteral("ordernum"));
    Registry.RegisterTableRules<TxpTableEvents_ScienceReport>(QStringLiteral("science_report"), QString());
    // A final qualification work's learners go with it.
    TxpTableRules thesisRules;
    thesisRules.KeyField = QStringLiteral("id");
    // %0:d stands for the key of the deleted row: for a work with id 15 the statement removes the
    // thesis_student rows whose theses_id is 15.
    thesisRules.DeleteAfter = {xp::catalogue::F(QStringLiteral("DELETE FROM thesis_student WHERE theses_id = %0:d; "))};
    // The rules are moved into the registry, so thesisRules must not be read after this call.
    Registry.RegisterTableRules(QStringLiteral("theses"), QString(), std::move(thesisRules));
    // Science works and events with their authors.
    Registry.RegisterRecordForm<TPublicationEditForm>(QStringLiteral("publications"));
    xp::TFormEntry publications;
    publications.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TPublicationLookForm(Request.Owner); };
    publications.Refresh = [](QWidget *Form) {
        if (auto *f = qobject_cast<TPublicationLookForm *>(Form))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("TPublicationLookForm"), publications);
    // The journal of the science works; they open with the parameter text.
    xp::TFormEntry scienceJournal;
    scienceJournal.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *form = new TScienceJournalLookForm(Request.Owner);
        // The parameter text is passed on only when there is some; the orders list, by contrast,
        // sets it even when empty.
        if (!Request.ParamText.isEmpty())
            form->SetParamText(Request.ParamText);
        return form;
    };
    scienceJournal.Refresh = [](QWidget *Form) {
        if (auto *f = qobject_cast<TScienceJournalLookForm *>(Form))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("TScienceJournalLookForm"), scienceJournal);
    // The science plans: the institution's, or the divisions' (Mode 1).
    xp::TFormEntry sciencePlans;
    sciencePlans.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *form = new TxpSciencePlanLookForm(Request.Owner);
        // Any Mode other than 1 gives the institution's plans.
        form->DivisionMode = Request.Mode == 1;
        // This entry supplies its own defaults, so a request without table or key still lists
        // science_plan by id.
        form->SetTableName(Request.TableName.isEmpty() ? QStringLiteral("science_plan") : Request.TableName);
        form->SetKeyField(Request.KeyField.isEmpty() ? QStringLiteral("id") : Request.KeyField);
        if (!Request.Caption.isEmpty())
            form->setWindowTitle(Request.Caption);
        if (Request.HideCopy)
            form->HiddenButtons |= 8;
        return form;
    };
    sciencePlans.Refresh = [](QWidget *Form) {
        if (auto *f = qobject_cast<TxpSciencePlanLookForm *>(Form))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("TxpSciencePlanLookForm"), sciencePlans);
    // The plans of patent-licensing and inventive work and their thematic
    // plans: the lists over the table and key the command names.
    const auto plrirrList = [](auto Make) {
        // Builds the entry for both lists, which differ only in the form that Make creates. The
        // table and key are overridden only when the request gives them.
        xp::TFormEntry entry;
        // Make is captured by value because Create is kept in the registry and runs after this
        // function has returned; a reference would then dangle.
        entry.Create = [Make](const xp::TFormRequest &Request) -> QWidget * {
            TxpPLRIRRLookForm *form = Make(Request.Owner);
            if (!Request.TableName.isEmpty())
                form->SetTableName(Request.TableName);
            if (!Request.KeyField.isEmpty())
                form->SetKeyField(Request.KeyField);
            return form;
        };
        entry.Refresh = [](QWidget *Form) {
            // The cast to the base list class also accepts the thematic list, since that form
            // derives from it, so one Refresh serves both.
            if (auto *f = qobject_cast<TxpPLRIRRLookForm *>(Form))
                f->Refresh();
        };
        return entry;
    };
    Registry.RegisterForm(QStringLiteral("TxpPLRIRRLookForm"),
                          plrirrList([](QObject *Owner) -> TxpPLRIRRLookForm * { return new TxpPLRIRRLookForm(Owner); }));
    // The explicit return type turns the thematic form into a pointer to the base list, the type
    // the shared Create works with.
    Registry.RegisterForm(QStringLiteral("TxpPLRIRRTemaLookForm"),
                          plrirrList([](QObject *Owner) -> TxpPLRIRRLookForm * { return new TxpPLRIRRTemaLookForm(Owner); }));
    // The plans and their thematic plans are separate tables, so each has its own record form and
    // its own rules class; a change to one pair does not reach the other.
    Registry.RegisterRecordForm<TxpPLRIRREditForm>(QStringLiteral("plrirr"));
    Registry.RegisterRecordForm<TxpPLRIRRTemaEditForm>(QStringLiteral("plrirr_tema"));
    Registry.RegisterTableRules<TxpTableEvents_PLRIRR>(QStringLiteral("plrirr"), QString());
    Registry.RegisterTableRules<TxpTableEvents_PLRIRRTema>(QStringLiteral("plrirr_tema"), QString());
}
