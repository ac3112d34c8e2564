// Thematic planning: the entry point the shell's fixed list calls at
// start-up. The topic dialog is registered for the modules that do not link
// this library (the lesson topic editor of the journals); the timetable's
// lesson form opens it directly.
#include "CourseTemaDetailEditFormUnit.h"
#include "CourseTemaEditFormUnit.h"
#include "CourseTemaLookFormUnit.h"
#include "ListFormEntry.h"
#include "LessonPlanLookFormUnit.h"
#include "ModuleContract.h"
#include "TemaEditFormUnit.h"
#include "ThemePlanToCTPFormUnit.h"
#include "xpComplexThematicPlanningEditFormUnit.h"
#include "xpComplexThematicPlanningLookFormUnit.h"
#include "xpComplexThematicPlanningStreamEditFormUnit.h"
#include "xpComplexThematicPlanningStreamLookFormUnit.h"

void registerThematicPlanningModule(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry tema;
    // The timetable variant travels in Tag, the group and the discipline in
    // their own values.
    tema.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        return TTemaEditForm::CreateForCourse(Request.Owner, Request.Tag.toInt(), Request.GroupId, Request.CourseId);
    };
    Registry.RegisterForm(QStringLiteral("TTemaEditForm"), tema);
    Registry.RegisterRecordForm<TCourseTemaEditForm>(QStringLiteral("course_tema_plan"));
    Registry.RegisterRecordForm<TCourseTemaDetailEditForm>(QStringLiteral("course_tema_detail"));
    Registry.RegisterForm(QStringLiteral("TCourseTemaLookForm"), xp::ListFormEntry<TCourseTemaLookForm>([](const xp::TFormRequest &r) {
                              return new TCourseTemaLookForm(r.Owner);
                          }));
    Registry.RegisterTableRules<TxpTableEvents_course_tema_plan>(QStringLiteral("course_tema_plan"), QStringLiteral("name"));
    Registry.RegisterForm(QStringLiteral("TLessonPlanLookForm"), xp::ListFormEntry<TLessonPlanLookForm>([](const xp::TFormRequest &r) {
                              return new TLessonPlanLookForm(r.Owner);
                          }));
    Registry.RegisterRecordForm<TxpComplexThematicPlanningStreamEditForm>(QStringLiteral("complex_thematic_planning_stream"));
    Registry.RegisterForm(QStringLiteral("TxpComplexThematicPlanningStreamLookForm"),
                          xp::ListFormEntry<TxpComplexThematicPlanningStreamLookForm>([](const xp::TFormRequest &r) {
                              return new TxpComplexThematicPlanningStreamLookForm(r.Owner);
                          }));
    Registry.RegisterRecordForm<TxpComplexThematicPlanningEditForm>(QStringLiteral("complex_thematic_planning"));
    Registry.RegisterForm(QStringLiteral("TxpComplexThematicPlanningLookForm"),
                          xp::ListFormEntry<TxpComplexThematicPlanningLookForm>([](const xp::TFormRequest &r) {
                              return new TxpComplexThematicPlanningLookForm(r.Owner);
                          }));
    // The list of thematic plans opens the generation for its current plan.
    xp::TFormEntry generation;
    generation.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *form = new TThemePlanToCTPForm(Request.Owner);
        form->OpenForPlan(Request.KeyValue.toInt());
        return form;
    };
    Registry.RegisterForm(QStringLiteral("TThemePlanToCTPForm"), generation);
}
