// Attestation and certification: the learner's test result, which the
// homework editors of the journals open by name with the learner, the
// question set, the lesson occurrence and the homework row.
#include "ModuleContract.h"
#include "EnrollQuestionsTableEvents.h"
#include "QuestionEditFormUnit.h"
#include "QuestionLookFormUnit.h"
#include "QuestionSetEditFormUnit.h"
#include "QuestionSetTableEvents.h"
#include "qdm_data_components.h"
#include "StartGradeEditFormUnit.h"
#include "StudentTestResultFormUnit.h"
#include "TxpVKRProtectionEditFormUnit.h"
#include "xpAdmissionFormUnit.h"
#include "xpDocsJournalEditFormUnit.h"
#include "xpDocsJournalLookFormUnit.h"
#include "xpGAttestationLookFormUnit.h"
#include "xpjournalCertCheckLookFormUnit.h"
#include "xpMultyCertCreateFormUnit.h"
#include "xpqdmJournalCertEditFormUnit.h"
#include "xpqdmJournalCertFormUnit.h"
#include "xpqdmJournalCertLookFormUnit.h"
// The commissions, the issued documents' lists and the learner-side dialogs.
#include "DateFormat.h"
#include "GIACommissionEditFormUnit.h"
#include "GIACommissionLookFormUnit.h"
#include "GradebookNumerationFormUnit.h"
#include "StudentProjectTableEvents.h"
#include "xpStudentProjectEditFormUnit.h"
#include "xpStudentProjectLookFormUnit.h"
#include "dlgdporecreateformunit.h"
#include "xpDistSelectionFormUnit.h"

#include <exception>

namespace {

// The shell's refresh of a list of the class.
template <class Form> std::function<void(QWidget *)> refreshOf()
{
    return [](QWidget *w) {
        if (auto *f = qobject_cast<Form *>(w))
            f->Refresh();
    };
}

// A list opened by a main-window command: its table, key, rights and caption
// as the command gives them, else the list's own.
template <class Form>
xp::TFormEntry commandListEntry(Form *(*Create)(const QString &, const QString &, QObject *), const QString &Table,
                                const QString &Key)
{
    xp::TFormEntry entry;
    entry.Create = [Create, Table, Key](const xp::TFormRequest &Request) -> QWidget * {
        Form *form = Create(Request.TableName.isEmpty() ? Table : Request.TableName,
                            Request.KeyField.isEmpty() ? Key : Request.KeyField, Request.Owner);
        if (!Request.AccessGroup.isEmpty())
            form->AccessGroup = Request.AccessGroup;
        if (!Request.AccessSection.isEmpty())
            form->AccessObject = Request.AccessSection;
        if (!Request.Caption.isEmpty())
            form->setWindowTitle(Request.Caption);
        form->AutoRefresh = Request.AutoRefresh;
        return form;
    };
    entry.Refresh = refreshOf<Form>();
    return entry;
}

// A list of its own table and key, refreshed on show when asked and by the
// shell's refresh.
template <class Form> xp::TFormEntry refreshedListEntry()
{
    xp::TFormEntry entry;
    entry.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *form = new Form(Request.Owner);
        form->AutoRefresh = Request.AutoRefresh;
        return form;
    };
    entry.Refresh = refreshOf<Form>();
    return entry;
}

} // namespace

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

    // The main window's list of sheets, with the table, key, rights and
    // caption of its command.
    Registry.RegisterForm(QStringLiteral("CreateJournalCertLookForm"),
                          commandListEntry<TxpqdmJournalCertLookForm>(&CreateJournalCertLookForm,
                                                                      QStringLiteral("journalcertification"),
                                                                      QStringLiteral("jcid")));

    // The schedule of thesis defences, opened by table name.
    Registry.RegisterRecordForm<TTxpVKRProtectionEditForm>(QStringLiteral("vkr_protection"));

    // The register of issued education documents, with the table, key,
    // rights object and caption of the main window's command.
    Registry.RegisterForm(QStringLiteral("CreateDocsJournalLookForm"),
                          commandListEntry<TxpDocsJournalLookForm>(&CreateDocsJournalLookForm,
                                                                   QStringLiteral("docs_journal"), QStringLiteral("djid")));
    // Its record form, which the list's add and edit open.
    Registry.RegisterRecordForm<TxpDocsJournalEditForm>(QStringLiteral("docs_journal"));

    // The certification plan of a group, which makes the main sheets.
    xp::TFormEntry plan;
    plan.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TxpMultyCertCreateForm(Request.Owner); };
    Registry.RegisterForm(QStringLiteral("TxpMultyCertCreateForm"), plan);

    // The final attestation timetable; the shell's refresh reloads it.
    xp::TFormEntry finalTimetable;
    finalTimetable.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        return new TxpGAttestationLookForm(Request.Owner);
    };
    finalTimetable.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TxpGAttestationLookForm *>(w))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("TxpGAttestationLookForm"), finalTimetable);

    // The admission of a sheet's learners, for the attestation form's
    // "Допуск" with the sheet's key.
    xp::TFormEntry admission;
    admission.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *form = new TxpAdmissionForm(Request.Owner);
        form->Jcid = qint32(Request.KeyValue.toInt());
        return form;
    };
    Registry.RegisterForm(QStringLiteral("TxpAdmissionForm"), admission);

    // The check of sheets against the curricula; the sheet list opens it
    // itself on its year and term.
    Registry.RegisterForm(QStringLiteral("TJournalCertCheckLookForm"), refreshedListEntry<TJournalCertCheckLookForm>());

    // The state attestation commissions: the main window's list, and their
    // record form by table name.
    Registry.RegisterForm(QStringLiteral("TGIACommissionLookForm"), refreshedListEntry<TGIACommissionLookForm>());
    Registry.RegisterRecordForm<TGIACommissionEditForm>(QStringLiteral("gia_commissions"));

    // The distribution choice of the learners' list, with the stored branch
    // and region of the marked learners (Null when they differ).
    xp::TFormEntry distribution;
    distribution.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *form = new TxpDistSelectionForm(qobject_cast<QWidget *>(Request.Owner));
        form->BranchKey = Request.KeyValue;
        form->RegionKey = Request.Tag;
        return form;
    };
    Registry.RegisterForm(QStringLiteral("TxpDistSelectionForm"), distribution);

    // The record-book numbering of the learners' list on its session table.
    xp::TFormEntry numeration;
    numeration.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *form = new TGradebookNumerationForm(Request.Owner);
        if (!Request.TableName.isEmpty())
            form->SetTableName(Request.TableName);
        if (!Request.KeyField.isEmpty())
            form->SetKeyField(Request.KeyField);
        return form;
    };
    numeration.Refresh = refreshOf<TGradebookNumerationForm>();
    Registry.RegisterForm(QStringLiteral("TGradebookNumerationForm"), numeration);

    // The new continuing-education groups of the new-school-year form: the
    // groups, the two years and the transition date; the caller runs it.
    xp::TFormEntry dpo;
    dpo.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *form = new TdlgDPOrecReateForm(Request.Owner);
        form->Prepare(Request.Ids, Request.KeyValue.toInt(), Request.Tag.toInt(), xp::daysToDate(Request.MinDate));
        return form;
    };
    Registry.RegisterForm(QStringLiteral("ShowDPORecreateDialog"), dpo);

    // A student project's reviews and files go with it.
    Registry.RegisterTableRules<TxpTableEvents_xp_student_project>(QStringLiteral("xp_student_project"), QString());
    // Their list, the main window's "Работы/проекты обучающегося", and the
    // record its add and edit open.
    // The list loads whenever it opens.
    xp::TFormEntry projects;
    projects.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TxpStudentProjectLookForm(Request.Owner); };
    projects.Refresh = refreshOf<TxpStudentProjectLookForm>();
    Registry.RegisterForm(QStringLiteral("TxpStudentProjectLookForm"), projects);
    Registry.RegisterRecordForm<TxpStudentProjectEditForm>(QStringLiteral("xp_student_project"));

    // The question bank: its rules by table name.
    Registry.RegisterTableRules<TxpTableEvents_enroll_questions>(QStringLiteral("enroll_questions"),
                                                                 QStringLiteral("q_name"));
    Registry.RegisterRecordForm<TQuestionEditForm>(QStringLiteral("enroll_questions"));
    // Its list, the main window's "Вопросы для тестирования".
    Registry.RegisterForm(QStringLiteral("CreateQuestionLookForm"),
                          commandListEntry<TQuestionLookForm>(&CreateQuestionLookForm, QStringLiteral("enroll_questions"),
                                                              QStringLiteral("id")));
    // The tests: their record form from the list of tests and, with the
    // lesson's keys, from the homework forms; their rules with the copy.
    Registry.RegisterRecordForm<TQuestionSetEditForm>(QStringLiteral("questionset"));
    Registry.RegisterRecordForm<TQuestionSetEditForm>(QStringLiteral("questionset"), QStringLiteral("homework"));
    Registry.RegisterTableRules<TxpTableEvents_questionset>(QStringLiteral("questionset"), QStringLiteral("name"));
}
