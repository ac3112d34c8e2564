// Admission: the plans of the admission years, the campaign plans and the
// pass grades of a plan, opened from the main window's admission menu; the
// applicant record and the advantage dictionary, opened by their tables.
#include "CompetitiveListFormUnit.h"
#include "GradesFormUnit.h"
#include "ModuleContract.h"
#include "TEGEPassEditForm.h"
#include "TEGEPassGradeLookForm.h"
#include "TxpReceivePlan2Form.h"
#include "TxpReceivePlanForm.h"
#include "applicantadvantageeditformunit.h"
#include "xpApplicantEditFormUnit.h"
#include "xpApplicantFormUnit.h"

#include <exception>

void registerAdmissionModule(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry plans;
    plans.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *form = new TxpReceivePlanForm(Request.Owner);
        if (!Request.Caption.isEmpty())
            form->setWindowTitle(Request.Caption);
        return form;
    };
    Registry.RegisterForm(QStringLiteral("TxpReceivePlanForm"), plans);

    // Its record form is opened by this list only.
    xp::TFormEntry campaign;
    campaign.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TxpReceivePlan2Form(Request.Owner); };
    Registry.RegisterForm(QStringLiteral("TxpReceivePlan2Form"), campaign);

    xp::TFormEntry grades;
    grades.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *form = new TEGEPassGradeLookForm(Request.Owner);
        if (!Request.Caption.isEmpty())
            form->setWindowTitle(Request.Caption);
        form->SetParamText(Request.ParamText);
        return form;
    };
    grades.Refresh = [](QWidget *Form) {
        if (auto *f = qobject_cast<TEGEPassGradeLookForm *>(Form))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("TEGEPassGradeLookForm"), grades);
    // The competitive list of the main window's admission menu.
    xp::TFormEntry competitive;
    competitive.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *form = new TCompetitiveListForm(Request.Owner);
        if (!Request.Caption.isEmpty())
            form->setWindowTitle(Request.Caption);
        return form;
    };
    Registry.RegisterForm(QStringLiteral("TCompetitiveListForm"), competitive);
    // The list of applicants of the main window; its rule deletes the
    // applicant's satellite rows with the row.
    xp::TFormEntry applicants;
    applicants.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *form = new TxpApplicantForm(Request.Owner);
        if (!Request.Caption.isEmpty())
            form->setWindowTitle(Request.Caption);
        if (!Request.TableName.isEmpty())
            form->SetTableName(Request.TableName);
        if (!Request.KeyField.isEmpty())
            form->SetKeyField(Request.KeyField);
        if (!Request.AccessGroup.isEmpty())
            form->AccessGroup = Request.AccessGroup;
        return form;
    };
    applicants.Refresh = [](QWidget *Form) {
        if (auto *f = qobject_cast<TxpApplicantForm *>(Form))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("TxpApplicantForm"), applicants);
    registerApplicantTableRules(Registry);
    // The grades of whole entrance groups; the menu item's tag is the mode.
    xp::TFormEntry groupGrades;
    groupGrades.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        const int mode = Request.Mode != 0 ? Request.Mode : Request.Tag.toInt();
        return new TGradesForm(Request.Owner, mode);
    };
    Registry.RegisterForm(QStringLiteral("TGradesForm"), groupGrades);
    Registry.RegisterRecordForm<TEGEPassEditForm>(QStringLiteral("receive_pass_grade"));
    Registry.RegisterRecordForm<TxpApplicantEditForm>(QStringLiteral("xp_Applicant"));
    Registry.RegisterRecordForm<TApplicantAdvantageEditForm>(QStringLiteral("applicant_advantage"));
}
