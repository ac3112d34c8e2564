// The organisation structure and its reference books: the entry point the
// shell's fixed list calls at start-up.
#include "ModuleContract.h"
#include "ModuleServices.h"

#include "xpAcademicDegreeEditFormUnit.h"
#include "xpCathedraLookFormUnit.h"
#include "xpFacultyLookFormUnit.h"
#include "xpPositionsLookFormUnit.h"
#include "xpStructDivisionLookFormUnit.h"
#include "OrgUnitStatusLookForm.h"
#include "xpAcademicTitleEditFormUnit.h"
#include "ActTypeEditFormUnit.h"
#include "xpCancelLessonReasonsEditFormUnit.h"
#include "xpContractEditFormUnit.h"
#include "xpDisciplineTypeEditFormUnit.h"
#include "xpDocsKindsEditFormUnit.h"
#include "xpEdCycleEditFormUnit.h"
#include "xpEducationProfileEditFormUnit.h"
#include "xpEquipGroupEditFormUnit.h"
#include "xpFacultyEditFormUnit.h"
#include "xpFinalCertEditFormUnit.h"
#include "xpMethodAssocLevelEditFormUnit.h"
#include "xpNIREditFormUnit.h"
#include "xpNewsLevelEditFormUnit.h"
#include "xpRoomTypesEditFormUnit.h"
#include "xpScienceAssocLevelEditFormUnit.h"
#include "xpScienceFieldsEditFormUnit.h"
#include "xpScienceWorkTypesEditFormUnit.h"
#include "xpSelectFacultyFormUnit.h"
#include "xpStructDivisionsEditFormUnit.h"
#include "xpStructDivisionsLevelEditFormUnit.h"
#include "xpTrainingFacilitiesObjectsTypesEditFormUnit.h"

#include "CalendarReferenceBooks.h"
#include "ListFormEntry.h"
#include "OrgStructureTableEvents.h"
#include "DepartmentForms.h"
#include "CurriculumDictionaries.h"
#include "CathedraForms.h"
#include "TrainingFacilityForms.h"
#include "EquipmentForms.h"

namespace {

// A list form of this module under its class name: what the command hands
// over applies, and the list reloads on request.
template <class T> void registerOrgListForm(xp::TModuleRegistry &Registry, const QString &Name)
{
    // The lambda builds T from the request's owner alone and leaves the rest of the entry to
    // ListFormEntry, so T needs a constructor that takes this owner.
    Registry.RegisterForm(Name, xp::ListFormEntry<T>([](const xp::TFormRequest &r) { return new T(r.Owner); }));
}

} // namespace

// Fills the registry it is given: first the table rules, then the record forms keyed by table
// name, the four look-up lists keyed by class name, the faculty picker, and last the groups that
// have registration functions of their own. Callers use the same texts as keys, so a table or
// class name changed here has to change there too.
void registerOrgStructureModule(xp::TModuleRegistry &Registry)
{
    // Table rules govern deleting, copying and editing rows and are registered apart from the
    // forms: a table such as faculty or struct_divisions has an entry in both.
    registerOrgStructureTableEvents(Registry);
    // The record forms of the reference books, under their tables as the
    // callers name them; the science works only with the parameter text "S".
    Registry.RegisterRecordForm<TxpEducationProfileEditForm>(QStringLiteral("education_profiles"));
    Registry.RegisterRecordForm<TxpCancelLessonReasonsEditForm>(QStringLiteral("CancelLessonReasons"));
    Registry.RegisterRecordForm<TxpDisciplineTypeEditForm>(QStringLiteral("discipline_type"));
    Registry.RegisterRecordForm<TxpDocsKindsEditForm>(QStringLiteral("docs_kinds"));
    Registry.RegisterRecordForm<TxpScienceWorkTypesEditForm>(QStringLiteral("order_types"), QStringLiteral("S"));
    Registry.RegisterRecordForm<TxpContractEditForm>(QStringLiteral("xp_contracts"));
    Registry.RegisterRecordForm<TxpScienceFieldsEditForm>(QStringLiteral("xp_workfields"));
    Registry.RegisterRecordForm<TxpStructDivisionsLevelEditForm>(QStringLiteral("struct_divisions_levels"));
    Registry.RegisterRecordForm<TxpMethodAssocLevelEditForm>(QStringLiteral("method_assoc_levels"));
    Registry.RegisterRecordForm<TxpScienceAssocLevelEditForm>(QStringLiteral("Science_assoc_levels"));
    Registry.RegisterRecordForm<TActTypeEditForm>(QStringLiteral("acttype"));
    Registry.RegisterRecordForm<TxpEdCycleEditForm>(QStringLiteral("c_edcycle"));
    Registry.RegisterRecordForm<TxpFinalCertEditForm>(QStringLiteral("qdm_FinalCert"));
    Registry.RegisterRecordForm<TxpNIREditForm>(QStringLiteral("qdm_NIR"));
    Registry.RegisterRecordForm<TxpEquipGroupEditForm>(QStringLiteral("equip_group"));
    Registry.RegisterRecordForm<TxpAcademicDegreeEditForm>(QStringLiteral("AcademicDegree"));
    Registry.RegisterRecordForm<TxpAcademicTitleEditForm>(QStringLiteral("AcademicTitle"));
    // The table rules under this name refuse to copy or delete rows whose standard_type is set.
    Registry.RegisterRecordForm<TxpTrainingFacilitiesObjectsTypesEditForm>(QStringLiteral("training_facilites_object_types"));
    // The form goes under RoomTypes, while the copy and delete rules for room types are registered
    // under roomtypes; the two spellings belong to separate registrations.
    Registry.RegisterRecordForm<TxpRoomTypesEditForm>(QStringLiteral("RoomTypes"));
    Registry.RegisterRecordForm<TxpNewsLevelEditForm>(QStringLiteral("xp_news_levels"));
    // The organisation units; the division also claims the folders of its files.
    Registry.RegisterRecordForm<TxpStructDivisionsEditForm>(QStringLiteral("struct_divisions"));
    Registry.RegisterRecordForm<TxpFacultyEditForm>(QStringLiteral("faculty"));

    // Each text repeats the class name of its template argument. The compiler does not compare
    // them, so a mismatch would open another list under that name.
    registerOrgListForm<TxpStructDivisionLookForm>(Registry, QStringLiteral("TxpStructDivisionLookForm"));
    registerOrgListForm<TxpFacultyLookForm>(Registry, QStringLiteral("TxpFacultyLookForm"));
    registerOrgListForm<TxpCathedraLookForm>(Registry, QStringLiteral("TxpCathedraLookForm"));
    registerOrgListForm<TxpPositionsLookForm>(Registry, QStringLiteral("TxpPositionsLookForm"));
    // The picker is offered as a function under the type TFacultyPicker, so its users need not
    // include the dialog's header. The dialog runs when the function is called, not at
    // registration.
    Registry.Provide<xp::TFacultyPicker>([] { return TxpSelectFacultyForm::Execute(); });

    // The remaining groups write to the same registry. registerEquipmentForms also adds the
    // equip_type record form, which is why that table is absent from the list above.
    registerCalendarReferenceBooks(Registry);
    registerDepartmentForms(Registry);
    registerCurriculumDictionaryForms(Registry);
    registerCathedraForms(Registry);
    xp::registerTrainingFacilityForms(Registry);
    xp::registerEquipmentForms(Registry);
}
