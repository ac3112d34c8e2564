// Methodical work and teaching load: the entry point the shell's fixed list
// calls at start-up. The load-norm panel is used through this module's
// public header; the plan's record form registers under its table, the
// accounting of a teacher's work under its class name.
#include "CathedraBudgetEditFormUnit.h"
#include "CathedraBudgetLookFormUnit.h"
#include "MethodicalWorkTableEvents.h"
#include "MethodPlanEditFormUnit.h"
#include "mPlanEvents.h"
#include "TeacherBudgetEditFormUnit.h"
#include "TeacherBudgetLookFormUnit.h"
#include "UMKLinkEditFormUnit.h"
#include "YearLoadEditFormUnit.h"
#include "ModuleContract.h"
#include "TableEvents.h"
#include "xpIndividualPlanEditFormUnit.h"
#include "xpIndividualPlanLookFormUnit.h"
#include "xpMetWorkKindsSortFormUnit.h"
#include "xpStudyCtrlGraphEditFormUnit.h"
#include "xpStudyCtrlGraphLookFormUnit.h"
#include "xpmethodicalworkformunit.h"

void registerMethodicalWorkModule(xp::TModuleRegistry &Registry)
{
    Registry.RegisterRecordForm<TMethodPlanEditForm>(QStringLiteral("method_plan"));
    Registry.RegisterTableRules<TxpTableEvents_method_plan>(QStringLiteral("method_plan"), QString());
    // A teaching kit's link, also found by its file folder.
    Registry.RegisterRecordForm<TUMKLinkEditForm>(QStringLiteral("umk_links"));
    registerMethodicalWorkForm(Registry);

    // The cathedras' teaching load: the list the main window opens, its
    // budgets' record form, and their detail rows going with a budget.
    xp::TFormEntry budgets;
    budgets.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        TCathedraBudgetLookForm *form = CreateCathedraBudgetLookForm(Request.Owner);
        if (!Request.AccessGroup.isEmpty())
            form->AccessGroup = Request.AccessGroup;
        if (!Request.AccessSection.isEmpty())
            form->AccessObject = Request.AccessSection;
        return form;
    };
    budgets.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TCathedraBudgetLookForm *>(w))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("CreateCathedraBudgetLookForm"), budgets);
    Registry.RegisterRecordForm<TCathedraBudgetEditForm>(QStringLiteral("cathedra_budget"));
    TxpTableRules budgetRules;
    budgetRules.KeyField = QStringLiteral("id");
    budgetRules.DeleteAfter = {TKeyedSql::Format(QStringLiteral("delete from cathedra_budget_detail where budget=%d; "))};
    Registry.RegisterTableRules(QStringLiteral("cathedra_budget"), QString(), budgetRules);

    // The year's load order, the cathedras' budgets of working time with
    // their list, and their teachers' rows going with a budget.
    Registry.RegisterRecordForm<TYearLoadEditForm>(QStringLiteral("year_load"));
    Registry.RegisterRecordForm<TTeacherBudgetEditForm>(QStringLiteral("budget_cathedra"));
    TxpTableRules teacherRules;
    teacherRules.KeyField = QStringLiteral("id");
    teacherRules.DeleteAfter = {TKeyedSql::Format(QStringLiteral("delete from teacher_budget where budget=%d; "))};
    Registry.RegisterTableRules(QStringLiteral("budget_cathedra"), QString(), teacherRules);
    xp::TFormEntry teacherBudgets;
    teacherBudgets.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *form = new TxpTeacherBudgetLookForm(Request.Owner);
        form->SetTableName(Request.TableName);
        form->SetKeyField(Request.KeyField);
        if (!Request.TitleField.isEmpty())
            form->SetTitleField(Request.TitleField);
        form->SetSQL(Request.SQL);
        if (!Request.Caption.isEmpty())
            form->setWindowTitle(Request.Caption);
        if (!Request.AccessGroup.isEmpty())
            form->AccessGroup = Request.AccessGroup;
        if (!Request.AccessSection.isEmpty())
            form->AccessObject = Request.AccessSection;
        if (Request.HideCopy)
            form->HiddenButtons |= 8;
        form->AutoRefresh = true;
        return form;
    };
    teacherBudgets.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TxpTeacherBudgetLookForm *>(w))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("TxpTeacherBudgetLookForm"), teacherBudgets);
    // The teachers' individual plans: the plan's record form, the order of
    // the kinds of work and the kinds' rules.
    Registry.RegisterRecordForm<TxpIndividualPlanEditForm>(QStringLiteral("individual_plans"));
    xp::TFormEntry plans;
    plans.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *form = new TxpIndividualPlanLookForm(Request.Owner);
        if (!Request.KeyField.isEmpty())
            form->SetKeyField(Request.KeyField);
        return form;
    };
    plans.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TxpIndividualPlanLookForm *>(w))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("TxpIndividualPlanLookForm"), plans);
    Registry.RegisterTableRules<TxpTableEvents_individual_plans>(QStringLiteral("individual_plans"), QString());
    xp::TFormEntry kindsOrder;
    kindsOrder.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        return new TxpMetWorkKindsSortForm(Request.Owner);
    };
    Registry.RegisterForm(QStringLiteral("TxpMetWorkKindsSortForm"), kindsOrder);
    registerMethodicalWorkTableEvents(Registry);

    // The lesson inspection plan; mode 1 is the management's plan.
    xp::TFormEntry ctrlGraph;
    ctrlGraph.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        TxpStudyCtrlGraphLookForm *form =
            CreateStudyCtrlGraphLookForm(Request.TableName.isEmpty() ? QStringLiteral("f_stdyctrlgraph") : Request.TableName,
                                         Request.KeyField.isEmpty() ? QStringLiteral("f_stdyctrlgraph") : Request.KeyField,
                                         Request.Owner, Request.Mode == 1);
        form->AccessGroup = Request.AccessGroup.isEmpty() ? QStringLiteral("Режимы") : Request.AccessGroup;
        form->AccessObject =
            Request.AccessSection.isEmpty() ? QStringLiteral("План контроля учебных занятий") : Request.AccessSection;
        // The cathedra control schedule opens the plan on its own filters.
        form->Presets = Request.Tag.toMap();
        return form;
    };
    ctrlGraph.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TxpStudyCtrlGraphLookForm *>(w))
            f->RefreshButtonClick();
    };
    Registry.RegisterForm(QStringLiteral("CreateStudyCtrlGraphLookForm"), ctrlGraph);
    Registry.RegisterRecordForm<TxpStudyCtrlGraphEditForm>(QStringLiteral("f_stdyctrlgraph"));

    // The electronic methodical room with its entry form, and the methodical
    // associations.
    void registerMethodicalRoomForms(xp::TModuleRegistry & Registry);
    registerMethodicalRoomForms(Registry);
    void registerUMKForms(xp::TModuleRegistry & Registry);
    registerUMKForms(Registry);
}
