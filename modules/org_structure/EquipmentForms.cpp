/*
 * Registers the equipment record forms and list, the tree of facility bases and types, and the
 * material-base report. The tree and the report supply their own create and refresh functions,
 * because they reload through LoadTree and Reload and not through the Refresh that
 * registerListForm calls.
 */
#include "EquipmentForms.h"

#include "EquipTypeEditFormUnit.h"
#include "OrgListForm.h"
#include "ModuleContract.h"
#include "xpEquipmentEditFormUnit.h"
#include "xpEquipmentFormUnit.h"
#include "umbreporteditform.h"
#include "xpTrainingFacilitesBaseAndTypesFormUnit.h"

namespace xp {

void registerEquipmentForms(TModuleRegistry &Registry)
{
    // The equipment form also claims the folders of its documents.
    Registry.RegisterRecordForm<TxpEquipmentEditForm>(QStringLiteral("equipment"));
    // The same form serves the equipment table under two further parameter texts, division and
    // curriculum_course.
    Registry.RegisterRecordForm<TxpEquipmentEditForm>(QStringLiteral("equipment"), QStringLiteral("division"));
    Registry.RegisterRecordForm<TxpEquipmentEditForm>(QStringLiteral("equipment"), QStringLiteral("curriculum_course"));
    registerListForm<TxpEquipmentForm>(Registry, QStringLiteral("TxpEquipmentForm"));
    Registry.RegisterRecordForm<TEquipTypeEditForm>(QStringLiteral("equip_type"));
    // The main window asks for the tree before it shows the form.
    xp::TFormEntry tree;
    tree.Create = [](const xp::TFormRequest &r) -> QWidget * {
        auto *f = new TxpTrainingFacilitesBaseAndTypesForm(r.Owner);
        if (r.LoadTree)
            f->LoadTree();
        return f;
    };
    // qobject_cast gives null for a widget of another class, so such a request does nothing.
    tree.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TxpTrainingFacilitesBaseAndTypesForm *>(w))
            f->LoadTree();
    };
    Registry.RegisterForm(QStringLiteral("TxpTrainingFacilitesBaseAndTypesForm"), tree);
    xp::TFormEntry report;
    report.Create = [](const xp::TFormRequest &r) -> QWidget * { return new TxpUMBReportForm(r.Owner); };
    report.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TxpUMBReportForm *>(w))
            f->Reload();
    };
    Registry.RegisterForm(QStringLiteral("TxpUMBReportForm"), report);
}

} // namespace xp
