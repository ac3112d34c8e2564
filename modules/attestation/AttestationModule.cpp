// Attestation and certification: the learner's test result, which the
// homework editors of the journals open by name with the learner, the
// question set, the lesson occurrence and the homework row.
#include "ModuleContract.h"
#include "StudentTestResultFormUnit.h"

#include <exception>

void registerAttestationModule(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry result;
    result.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *form = new TStudentTestResultForm(Request.Owner);
        form->mid = Request.PersonId;
        form->questionset = Request.QuestionSet;
        form->sheid = Request.LessonId;
        form->week_id = Request.WeekId;
        form->hwid = Request.HomeworkId;
        // A failed query leaves the form with what was filled before it.
        try {
            form->RefreshAll();
        } catch (const std::exception &e) {
            TxpForm::HandleApplicationException(form, e);
        }
        return form;
    };
    Registry.RegisterForm(QStringLiteral("TStudentTestResultForm"), result);
}
