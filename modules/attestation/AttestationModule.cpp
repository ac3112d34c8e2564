// Attestation and certification: the learner's test result, which the
// homework editors of the journals open by name with the learner, the
// question set, the lesson occurrence and the homework row.
#include "ModuleContract.h"
#include "qdm_data_components.h"
#include "StartGradeEditFormUnit.h"
#include "StudentTestResultFormUnit.h"
#include "xpqdmJournalCertEditFormUnit.h"
#include "xpqdmJournalCertFormUnit.h"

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

    // The main window's two attestation commands: the caption base and the
    // mode (2 intermediate, 3 final) are set before the form is shown.
    xp::TFormEntry cert;
    cert.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *form = new TxpqdmJournalCertForm(Request.Owner);
        form->FCaptionBase = Request.Title;
        form->FMode = Request.Mode == 3 ? 3 : 2;
        form->setWindowTitle(Request.Title);
        return form;
    };
    Registry.RegisterForm(QStringLiteral("TxpqdmJournalCertForm"), cert);

    // The record form of a sheet, opened by table name, and by name from the
    // attestation form's "Экзаменационная комиссия" with the sheet's key.
    Registry.RegisterRecordForm<TxpqdmJournalCertEditForm>(QStringLiteral("JournalCertification"));
    xp::TFormEntry sheet;
    sheet.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *form = new TxpqdmJournalCertEditForm(Request.Owner);
        form->Table->SetTableName(Request.TableName);
        form->Table->KeyField = Request.KeyField;
        form->TableName = Request.TableName;
        form->ID = QVariant(qint32(Request.KeyValue.toInt()));
        if (!Request.Caption.isEmpty())
            form->setWindowTitle(Request.Caption);
        return form;
    };
    Registry.RegisterForm(QStringLiteral("TxpqdmJournalCertEditForm"), sheet);

    // A learner's grade before admission, opened by the personal file by name
    // on its working copy of the grades.
    xp::TFormEntry startGrade;
    startGrade.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *form = new TStartGradeEditForm(Request.Owner);
        form->PersonId = Request.PersonId;
        form->AdmissionTerm = Request.AdmissionTerm;
        form->InitialCourse = Request.CourseId;
        form->InitialSemester = Request.Semester;
        form->ID = QVariant(qint32(Request.KeyValue.toInt()));
        return form;
    };
    Registry.RegisterForm(QStringLiteral("TStartGradeEditForm"), startGrade);
}
