// The qualification demands: the entry point the shell's fixed list calls
// at start-up.
#include "DisciplinesLookFormunit.h"
#include "FGOSDPOEditFormUnit.h"
#include "ModuleContract.h"
#include "XlsGraficCalendarUnit.h"
#include "kt/KT2EditFormUnit.h"
#include "kt/KTEditFormUnit.h"
#include "kt/KTLookFormUnit.h"
#include "kt/ktqueryeditformunit.h"
#include "curricula/StandardFormsHook.h"
#include "qdemand/xpQDemandAttEditFormUnit.h"
#include "qdemand/xpQDemandCompEditFormUnit.h"
#include "qdemand/xpQDemandDisciplines3EditFormUnit.h"
#include "qdemand/xpQDemandOVPEditFormUnit.h"
#include "qdemand/xpQDemandPracticeEditFormUnit.h"
#include "qdemand/xpQDemandTSUEditFormUnit.h"
#include "qdmButtonEdit.h"
#include "xpCourseEditFormUnit.h"
#include "xpCurriculumEditFormUnit.h"
#include "xpQDemandLookFormUnit.h"
#include "xpQualifDemandEditFormUnit.h"
#include "StreamDistributionFormUnit.h"
#include "xpPlanHoursFormUnit.h"

#include <memory>

// Only fills the registry: the lambdas below run later, when a form is asked for by its registered
// name, so they must not hold references to locals of this function. A Create function returns a
// new widget made with the request's Owner. A Refresh function gets a plain QWidget and has to
// find out itself whether it is the right form.
void registerQualificationDemandsModule(xp::TModuleRegistry &Registry)
{
    Registry.RegisterRecordForm<TxpQualifDemandEditForm>(QStringLiteral("qualif_demands"));
    Registry.RegisterRecordForm<TFGOSDPOEditForm>(QStringLiteral("edu_direction"), QStringLiteral("dpo"));
    Registry.RegisterRecordForm<TxpCurriculumEditForm>(QStringLiteral("curriculum"));
    Registry.RegisterRecordForm<TxpCourseEditForm>(QStringLiteral("courses"));
    Registry.RegisterRecordForm<TKTQueryEditForm>(QStringLiteral("xp_kt_query"));
    // Table xp_kt_proekt is registered twice, here with project2 and below with project, so the
    // second argument is what tells the two dialogs apart. TKTEditForm in turn serves two tables.
    Registry.RegisterRecordForm<TKT2EditForm>(QStringLiteral("xp_kt_proekt"), QStringLiteral("project2"));
    Registry.RegisterRecordForm<TKTEditForm>(QStringLiteral("xp_kt_maket"), QStringLiteral("maket"));
    Registry.RegisterRecordForm<TKTEditForm>(QStringLiteral("xp_kt_proekt"), QStringLiteral("project"));
    Registry.RegisterTableRules<TxpTableEvents_xp_kt_maket>(QStringLiteral("xp_kt_maket"), QStringLiteral("name"));
    Registry.RegisterTableRules<TxpTableEvents_xp_kt_proekt>(QStringLiteral("xp_kt_proekt"), QString());
    // The hours of the curricula by course year; the command asks for the filters.
    xp::TFormEntry planHours;
    planHours.Create = [](const xp::TFormRequest &r) -> QWidget * {
        auto *f = new TxpPlanHoursForm(r.Owner);
        if (r.InitFilters)
            f->InitFilters();
        return f;
    };
    // The entry is moved into the registry, so planHours must not be used after this call; the
    // same goes for the other entries below.
    Registry.RegisterForm(QStringLiteral("TxpPlanHoursForm"), std::move(planHours));
    // The numbers of learners, streams, groups and subgroups of a school year.
    xp::TFormEntry streamDistribution;
    streamDistribution.Create = [](const xp::TFormRequest &r) -> QWidget * { return new TStreamDistributionForm(r.Owner); };
    Registry.RegisterForm(QStringLiteral("TStreamDistributionForm"), std::move(streamDistribution));
    // The project lists; the menu item's tag goes into the form.
    for (const QString &name : {QStringLiteral("TKTLookForm"), QStringLiteral("TKT2LookForm")}) {
        xp::TFormEntry list;
        // The name is captured by value because the lambda outlives the loop; a reference would
        // dangle by the time a form is asked for.
        list.Create = [name](const xp::TFormRequest &r) -> QWidget * {
            // The cast gives both branches of the conditional one type, TxpLookForm *.
            TxpLookForm *f = name == QStringLiteral("TKTLookForm") ? static_cast<TxpLookForm *>(new TKTLookForm(r.Owner))
                                                                   : new TKT2LookForm(r.Owner);
            // An invalid QVariant means the request has no tag; the property is then left alone,
            // not set to an empty value.
            if (r.Tag.isValid())
                f->setProperty("Tag", r.Tag);
            return f;
        };
        // qobject_cast gives null for a null pointer or a widget of another class, and the refresh
        // then does nothing.
        list.Refresh = [](QWidget *w) {
            if (auto *f = qobject_cast<TxpLookForm *>(w))
                f->Refresh();
        };
        Registry.RegisterForm(name, std::move(list));
    }
    // The row dialogs of the demand form's working tables.
    Registry.RegisterRecordForm<TxpQDemandPracticeEditForm>(QStringLiteral("tmp_q_pract"));
    Registry.RegisterRecordForm<TxpQDemandTSUEditForm>(QStringLiteral("tmp_q_tsu"));
    Registry.RegisterRecordForm<TxpQDemandOVPEditForm>(QStringLiteral("tmp_q_ovp"));
    Registry.RegisterRecordForm<TxpQDemandCompEditForm>(QStringLiteral("tmp_q_req"));
    Registry.RegisterRecordForm<TxpQDemandDisciplines3EditForm>(QStringLiteral("tmp_q_dd3"));
    Registry.RegisterRecordForm<TxpQDemandAttEditForm>(QStringLiteral("tmp_q_att"));
    // The add button of an additional-education level: a new programme of
    // that level, which the user cannot change.
    StandardFormHooks().NewDpp = [](QObject *Owner, qint32 Level) {
        // The unique_ptr destroys the dialog on return and also when ShowModal throws; Accepted is
        // copied into the return value before that.
        auto form = std::make_unique<TFGOSDPOEditForm>(Owner);
        form->ID = QVariant(qint32(0));
        form->Level->ShowValueOf(Level);
        form->Level->setEnabled(false);
        form->ShowModal();
        return form->Accepted;
    };
    Registry.RegisterTableRules<TxpTableEvents_qualif_demands>(QStringLiteral("qualif_demands"), QStringLiteral("d_num"));
    xp::TFormEntry demands;
    demands.Create = [](const xp::TFormRequest &r) -> QWidget * {
        TxpQDemandLookForm *f = CreateQDemandLookForm(r.TableName, r.KeyField, r.Owner);
        // An empty access group or section leaves what the form already has. The disciplines form
        // below keeps the same rule, for its caption too.
        if (!r.AccessGroup.isEmpty())
            f->AccessGroup = r.AccessGroup;
        if (!r.AccessSection.isEmpty())
            f->AccessObject = r.AccessSection;
        return f;
    };
    demands.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TxpQDemandLookForm *>(w))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("CreateQDemandLookForm"), std::move(demands));
    xp::TFormEntry courses;
    courses.Create = [](const xp::TFormRequest &r) -> QWidget * {
        TDisciplinesLookForm *f = CreateDisciplinesLookForm(r.TableName, r.KeyField, r.Owner);
        if (!r.Caption.isEmpty())
            f->setWindowTitle(r.Caption);
        if (!r.AccessGroup.isEmpty())
            f->AccessGroup = r.AccessGroup;
        if (!r.AccessSection.isEmpty())
            f->AccessObject = r.AccessSection;
        return f;
    };
    courses.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TDisciplinesLookForm *>(w))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("CreateDisciplinesLookForm"), std::move(courses));
    // The calendar editor's export: the school year (KeyValue), the split of
    // the half-years (Mode) and the file (ParamText). The file is written
    // while the (never shown) form is made.
    Registry.RegisterForm(QStringLiteral("TXlsGrafikCalendar"),
                          {[](const xp::TFormRequest &Request) -> QWidget * {
                               auto *exporter = new TXlsGrafikCalendar(Request.Owner);
                               try {
                                   // A KeyValue that is no number becomes 0. Keep the order of
                                   // these three steps: the later ones get no year or process list
                                   // as arguments, so they can only find them in the exporter.
                                   exporter->SchoolYear = Request.KeyValue.toInt();
                                   exporter->LoadProcesses();
                                   exporter->ExportToSpreadsheet(Request.Mode, Request.ParamText);
                               } catch (...) {
                                   // The caller gets no pointer when an exception leaves this
                                   // lambda, so the exporter is deleted here. The bare throw
                                   // passes the same exception on, and a failed export does not
                                   // look like a finished one.
                                   delete exporter;
                                   throw;
                               }
                               return exporter;
                           },
                           {}});
}
