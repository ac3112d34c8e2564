// Personnel: the entry point the shell's fixed list calls at start-up. The
// staff frame is embedded by the organisation-unit record forms through
// this module's public header; the staff personal file opens by its table
// and, from the main window, by its class name.
#include "ModuleContract.h"
#include "PersonalTaskLookFormUnit.h"
#include "SportGroupEditFormUnit.h"
#include "SportResultEditFormUnit.h"
#include "StaffTableEvents.h"
#include "TaskEditFormUnit.h"
#include "qdm_data_components.h"
#include "xpAllTeachersFormUnit.h"
#include "xpCertTeachersFormUnit.h"
#include "xpCheckStaffUnit.h"
#include "xpDutiesOfficialsEditFormUnit.h"
#include "xpEduOsnEditFormUnit.h"
#include "xpFamilyEditFormUnit.h"
#include "xpKadry2EditFormUnit.h"
#include "xpPositionAssignmentEditFormUnit.h"
#include "xpDeputyEditFormUnit.h"
#include "xpPositionsEditFormUnit.h"
#include "xpSpecNoteEditFormUnit.h"
#include "xpStaffEditFormUnit.h"
#include "xpStaffLookFormUnit.h"
#include "xpVUSEditFormUnit.h"
#include "xpMilitaryRankEditFormUnit.h"

// Record forms are tied here to the name of the table they edit. Windows opened by class name get
// a TFormEntry instead, whose Create callback builds the widget from the request and whose Refresh
// callback, where one is set, reloads an open window. The callbacks capture nothing, so they do
// not depend on the locals of this function.
void registerPersonnelModule(xp::TModuleRegistry &Registry)
{
    // The second text is the same "teachers" that the entry by class name below puts into
    // ParamText, so the two registrations must be changed together.
    Registry.RegisterRecordForm<TxpKadry2EditForm>(QStringLiteral("xp_personal_file"), QStringLiteral("teachers"));
    Registry.RegisterRecordForm<TxpVUSEditForm>(QStringLiteral("vus"));
    Registry.RegisterRecordForm<TxpPositionsEditForm>(QStringLiteral("Positions"));
    // One form class serves the work tables of all three unit kinds. The stored staff tables in
    // the next loop get the deputy form instead, under the extra text "deputy".
    for (const char *work : {"tmp_division_personnel", "tmp_cathedra_personnel", "tmp_faculty_personnel"})
        Registry.RegisterRecordForm<TxpPositionAssignmentEditForm>(QString::fromLatin1(work));
    for (const char *staff : {"cathedra_personnel", "faculty_personnel", "division_personnel"})
        Registry.RegisterRecordForm<TxpDeputyEditForm>(QString::fromLatin1(staff), QStringLiteral("deputy"));
    Registry.RegisterRecordForm<TxpEduOsnEditForm>(QStringLiteral("xp_teacher_edu_osn"));
    Registry.RegisterRecordForm<TxpFamilyEditForm>(QStringLiteral("xp_personal_file_family"));
    xp::TFormEntry file;
    file.Create = [](const xp::TFormRequest &r) -> QWidget * {
        auto *form = new TxpKadry2EditForm(r.Owner);
        form->ParamText = QStringLiteral("teachers");
        // A key that is empty or not a number becomes 0 here, as toInt gives 0 on failure.
        form->ID = QVariant(qint32(r.KeyValue.toInt()));
        // The user's own file from the main window: loaded, then shown
        // read-only with every tab.
        if (r.SelfView) {
            // ReadOnly is set before LoadData, so the table is already marked when the record is
            // read; SetSelfViewMode comes last because it works on the loaded form.
            form->Table->ReadOnly = true;
            form->LoadData();
            form->SetSelfViewMode();
        }
        return form;
    };
    Registry.RegisterForm(QStringLiteral("TxpKadry2EditForm"), file);

    xp::TFormEntry staff;
    staff.Create = [](const xp::TFormRequest &r) -> QWidget * { return new TxpAllTeachersForm(r.Owner); };
    staff.Refresh = [](QWidget *w) {
        // The callback receives a plain QWidget. A widget of another class makes the cast give
        // nullptr and is passed over; the other Refresh callbacks below follow the same pattern.
        if (auto *form = qobject_cast<TxpAllTeachersForm *>(w))
            form->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("TxpAllTeachersForm"), staff);
    // "Кадры" → "Аттестуемые преподаватели" opens it beside the staff list.
    xp::TFormEntry certified;
    certified.Create = [](const xp::TFormRequest &r) -> QWidget * { return new TxpCertTeachersForm(r.Owner); };
    certified.Refresh = [](QWidget *w) {
        if (auto *form = qobject_cast<TxpCertTeachersForm *>(w))
            form->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("TxpCertTeachersForm"), certified);
    xp::TFormEntry checks;
    // This entry sets only Create, so the check window has no refresh callback of its own.
    checks.Create = [](const xp::TFormRequest &r) -> QWidget * { return new TxpCheckStaff(r.Owner); };
    Registry.RegisterForm(QStringLiteral("TxpCheckStaff"), checks);
    Registry.RegisterRecordForm<TxpMilitaryRankEditForm>(QStringLiteral("military_rank"));
    // The rules name "staffname", the same column the list window below uses as its title field; a
    // rename has to reach both.
    Registry.RegisterTableRules<TxpTableEvents_staff>(QStringLiteral("staff"), QStringLiteral("staffname"));
    Registry.RegisterRecordForm<TxpStaffEditForm>(QStringLiteral("staff"));
    xp::TFormEntry staffLists;
    staffLists.Create = [](const xp::TFormRequest &r) -> QWidget * {
        auto *form = new TxpStaffLookForm(r.Owner);
        // The request may name its own table and key field. With both empty the window lists
        // "staff" by "id", while the title field is "staffname" in either case.
        form->SetTableName(r.TableName.isEmpty() ? QStringLiteral("staff") : r.TableName);
        form->SetKeyField(r.KeyField.isEmpty() ? QStringLiteral("id") : r.KeyField);
        form->SetTitleField(QStringLiteral("staffname"));
        // An empty group leaves the form's own AccessGroup in place, whereas the section on the
        // next line is assigned as it comes, even when empty.
        if (!r.AccessGroup.isEmpty())
            form->AccessGroup = r.AccessGroup;
        form->AccessObject = r.AccessSection;
        form->AutoRefresh = true;
        return form;
    };
    staffLists.Refresh = [](QWidget *w) {
        if (auto *form = qobject_cast<TxpStaffLookForm *>(w))
            form->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("TxpStaffLookForm"), staffLists);
    Registry.RegisterRecordForm<TSportResultEditForm>(QStringLiteral("sport_results"));
    Registry.RegisterRecordForm<TSportGroupEditForm>(QStringLiteral("sport_groups"));
    Registry.RegisterRecordForm<TxpSpecNoteEditForm>(QStringLiteral("personal_info"));
    Registry.RegisterRecordForm<TxpDutiesOfficialsEditForm>(QStringLiteral("duties_officials"));
    Registry.RegisterRecordForm<TTaskEditForm>(QStringLiteral("personnel_plans"), QStringLiteral("tasks"));
    // "Кадры" → "Задачи" opens the task plans under the staff list's rights.
    xp::TFormEntry tasks;
    tasks.Create = [](const xp::TFormRequest &r) -> QWidget * {
        auto *form = new TPersonalTaskLookForm(r.Owner);
        // Group and section are each replaced only when the request gives them, so a request
        // without rights keeps those the form was constructed with.
        if (!r.AccessGroup.isEmpty())
            form->AccessGroup = r.AccessGroup;
        if (!r.AccessSection.isEmpty())
            form->AccessObject = r.AccessSection;
        return form;
    };
    Registry.RegisterForm(QStringLiteral("TPersonalTaskLookForm"), tasks);
}
