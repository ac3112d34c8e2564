// Educational standards and competences: the entry point the shell's fixed
// list calls at start-up.
#include "ModuleContract.h"

#include "EduDirectionTableEvents.h"
#include "CompetenceLayoutLookFormUnit.h"
#include "EducationalStandardsTableEvents.h"
#include "ProgramCompetenceInfoFormUnit.h"
#include "curricula/StandardFormsHook.h"
#include "xpCompCodesEditFormUnit.h"
#include "xpCompIndicatorFormUnit.h"
#include "xpDirectDemand2EditFormUnit.h"
#include "xpDirectDemand3EditFormUnit.h"
#include "xpDirectDemand3aEditFormUnit.h"
#include "xpDirectDemand3bEditFormUnit.h"
#include "xpFGOS_WPOEditFormUnit.h"
#include "xpFGOS_WPOLookFormUnit.h"
#include "xpLoadSetupFormUnit.h"
#include "xpWorkPlanEditFormUnit.h"
#include "xpHSDocumentsEditFormUnit.h"
#include "xpHSDocumentsLookFormUnit.h"

#include <memory>

void registerEducationalStandardsModule(xp::TModuleRegistry &Registry)
{
    Registry.RegisterRecordForm<TxpFGOS_WPOEditForm>(QStringLiteral("edu_direction"), QStringLiteral("fgos"));
    // The requirement rows of the working copies.
    Registry.RegisterRecordForm<TxpDirectDemand2EditForm>(QStringLiteral("tmp_dd2"));
    Registry.RegisterRecordForm<TxpDirectDemand3EditForm>(QStringLiteral("tmp_dd3"));
    Registry.RegisterRecordForm<TxpDirectDemand3aEditForm>(QStringLiteral("tmp_dd3a"));
    Registry.RegisterRecordForm<TxpDirectDemand3bEditForm>(QStringLiteral("tmp_dd3b"));
    // The FGT form of the curricula opens the block form with this text.
    Registry.RegisterRecordForm<TxpDirectDemand3bEditForm>(QStringLiteral("tmp_dd3b"), QStringLiteral("fgt"));
    // Competences and their achievement indicators.
    Registry.RegisterRecordForm<TxpCompIndicatorForm>(QStringLiteral("competence_indicators"));
    Registry.RegisterRecordForm<TxpCompCodesEditForm>(QStringLiteral("competence_codes"));
    // The generalised disciplines of the curricula's list.
    Registry.RegisterRecordForm<TxpWorkPlanEditForm>(QStringLiteral("meta_course"));
    // The institution's documents; their scan folders lead back to them.
    Registry.RegisterRecordForm<TxpHSDocumentsEditForm>(QStringLiteral("f_doc_hs"));
    Registry.RegisterTableRules<TxpTableEvents_EduDirection>(QStringLiteral("edu_direction"), QStringLiteral("program_name"));
    registerEducationalStandardsTableEvents(Registry);
    // The list of the standards; the command's Kind is the parameter text.
    xp::TFormEntry standards;
    standards.Create = [](const xp::TFormRequest &r) -> QWidget * {
        TxpFGOS_WPOLookForm *f =
            CreateFGOSLookForm(r.TableName, r.KeyField, r.Owner, r.ParamText.isEmpty() ? r.Kind : r.ParamText, r.Filter);
        if (!r.Caption.isEmpty())
            f->setWindowTitle(r.Caption);
        if (!r.AccessGroup.isEmpty())
            f->AccessGroup = r.AccessGroup;
        if (!r.AccessSection.isEmpty())
            f->AccessObject = r.AccessSection;
        f->AutoRefresh = r.AutoRefresh;
        return f;
    };
    standards.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TxpFGOS_WPOLookForm *>(w))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("CreateFGOSLookForm"), std::move(standards));
    // The programme passports; FillStudyYears as the main window asks it.
    xp::TFormEntry passports;
    passports.Create = [](const xp::TFormRequest &r) -> QWidget * {
        auto *f = new TCompetenceLayoutLookForm(r.Owner);
        if (!r.Caption.isEmpty())
            f->setWindowTitle(r.Caption);
        if (!r.AccessGroup.isEmpty())
            f->AccessGroup = r.AccessGroup;
        if (!r.AccessSection.isEmpty())
            f->AccessObject = r.AccessSection;
        if (!r.TableName.isEmpty())
            f->SetTableName(r.TableName);
        if (!r.KeyField.isEmpty())
            f->SetKeyField(r.KeyField);
        if (r.FillStudyYears)
            f->FillStudyYears();
        return f;
    };
    passports.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TCompetenceLayoutLookForm *>(w))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("TCompetenceLayoutLookForm"), std::move(passports));
    // The institution's documents, loaded as they open.
    xp::TFormEntry documents;
    documents.Create = [](const xp::TFormRequest &r) -> QWidget * {
        TxpHSDocumentsLookForm *f = CreateHSDocumentsLookForm(r.TableName, r.KeyField, r.Owner);
        if (!r.Caption.isEmpty())
            f->setWindowTitle(r.Caption);
        if (!r.AccessGroup.isEmpty())
            f->AccessGroup = r.AccessGroup;
        if (!r.AccessSection.isEmpty())
            f->AccessObject = r.AccessSection;
        f->AutoRefresh = r.AutoRefresh;
        return f;
    };
    documents.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TxpHSDocumentsLookForm *>(w))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("CreateHSDocumentsLookForm"), std::move(documents));
    // The load norms, shown modally by the main window.
    Registry.RegisterForm(QStringLiteral("TxpLoadSetupForm"),
                          {[](const xp::TFormRequest &r) -> QWidget * { return new TxpLoadSetupForm(r.Owner); }, nullptr});
    // The add button of a preparation-structure level: a new standard of that level.
    StandardFormHooks().NewFgos = [](QObject *Owner, qint32 Level) {
        auto form = std::make_unique<TxpFGOS_WPOEditForm>(Owner);
        form->PresetProgramLevel = Level;
        form->ID = QVariant(qint32(0));
        form->ShowModal();
        return form->Accepted;
    };
    // The competence button of a preparation-structure level.
    StandardFormHooks().ShowCompetences = [](QObject *Owner, qint32 EduDirect, qint32 QDemand) {
        auto form = std::make_unique<TProgramCompetenceInfoForm>(Owner);
        form->EduDirectId = EduDirect;
        form->QDemandId = QDemand;
        form->ShowModal();
    };
}
