// The curricula module: what it contributes to the run. The plan window is
// opened by the curriculum list and the teaching-kit form.
#include "AskTemaPlanCloneFormUnit.h"
#include "CourseStructureForms.h"
#include "CourseStructureTopicPicker.h"
#include "CurriculaCheckForms.h"
#include "CurriculaTableEvents.h"
#include "CurriculumFormat.h"
#include "genmessagesunit.h"
#include "ModuleContract.h"
#include "thematic_planning/ThematicPlanOpeners.h"
#include "SelectMetaCourseToCourseFormUnit.h"
#include "MetaCourseResourceEditFormUnit.h"
#include "science/TUMKBooksLookUpFormUnit.h"
#include "xpBookPPZEditFormUnit.h"
#include "xpCurriculumModuleEditFormUnit.h"
#include "xpRecChangesShowFormUnit.h"
#include "cxComboBox.h"
#include "cxRxDateEdit.h"
#include "xpLimitedMemo.h"
#include "messagesGUIunit.h"
#include "Format.h"
#include "ModuleSql.h"

#include "CurriculumDirectories.h"

#include "CurriculumListForms.h"

namespace {

// Characters of a proposal's text.
constexpr int ProposalTextLimit = 250;

} // namespace

void registerCurriculaModule(xp::TModuleRegistry &Registry)
{
    registerCurriculaTableEvents(Registry);
    registerCurriculumListForms(Registry);
    registerCourseStructureForms(Registry);
    registerCurriculumModuleForms(Registry);
    xp::registerCurriculaCheckForms(Registry);
    registerCurriculumCompetenceForms(Registry);
    registerBookPPZEditForm(Registry);
    registerCourseStructureTopicPicker();
    // The science module's picker of a kit's books adds and edits through the
    // kit resource form; a kit owns the resource (owner type 2).
    SetKitResourceOpener([](QObject *Owner, const TKitResourceRequest &Request) {
        auto form = std::make_unique<TMetaCourseResourceEditForm>(Owner);
        form->ID = QVariant(Request.Id);
        form->MetaCourseId = Request.MetaCourse;
        form->OwnerType = Request.Mode;
        form->OwnerId = Request.Kit;
        form->ResourceType = Request.ResourceType;
        if (Request.ForUmkLinks)
            form->SetupForUmkLinks();
        form->ShowModal();
        return form->Accepted;
    });
    // The copy dialog and the converters of thematic plans, for the plans' list.
    SetTemaPlanCloneDialog([](qint32 Plan, TTemaPlanCloneChoice &Choice) {
        std::unique_ptr<TAskTemaPlanCloneForm> dialog(new TAskTemaPlanCloneForm(nullptr));
        dialog->Prepare(Plan);
        if (dialog->ShowModal() != mrOk)
            return false;
        dialog->GetResult(Choice.CopyLessons, Choice.TargetCid, Choice.TargetProgramme, Choice.Name, Choice.MappingSql);
        return true;
    });
    SetTemaPlanUpgrades([](qint32 Plan) { return UpgradeTemaPlan(Plan); },
                        [](qint32 Plan) { return UpgradeTemaPlanQuiet(Plan); });
    // The proposal dialog of the stream and group plans.
    SetProposalDialog([](const QString &Caption, qint32 Cathedra, TProposalData &Proposal) {
        TxpRecChangesShowFm dialog;
        dialog.CathedraId = Cathedra;
        dialog.CathedraName = xp::sqlText(xp::format(QStringLiteral("select cathedra from cathedras where idcathedra = %d"), {Cathedra}));
        dialog.AuthorMid = Proposal.Author;
        dialog.AuthorName = Proposal.AuthorName;
        dialog.setWindowTitle(Caption);
        // The stored note is a varchar(250).
        xp::LimitedMemo *memo = dialog.cxRecChangesMemo;
        memo->setMaxLength(ProposalTextLimit);
        memo->setPlainText(Proposal.Text);
        dialog.edRecDate->setDate(Proposal.Date.date());
        dialog.SaveButton->setVisible(!Proposal.ReadOnly);
        dialog.SaveButton->setEnabled(!Proposal.ReadOnly);
        if (dialog.ShowModal() != mrOk)
            return false;
        Proposal.Text = memo->toPlainText();
        Proposal.Author = qint32(GetSelectedKey(dialog.cbTeacherFIO, 0));
        Proposal.AuthorName = dialog.cbTeacherFIO->currentText();
        // The dialog keeps the day; the time stays unless the day changed.
        const QDate day = dialog.edRecDate->Date();
        if (day != Proposal.Date.date())
            Proposal.Date = QDateTime(day, QTime(0, 0));
        return true;
    });
    // The discipline picker of the staff file, which cannot name this module:
    // the keys to leave out come in Ids, the result goes back as properties.
    xp::TFormEntry picker;
    picker.Create = [](const xp::TFormRequest &r) -> QWidget * {
        auto *form = new TSelectMetaCourseToCourseForm(r.Owner);
        form->CourseIds = r.Ids;
        return form;
    };
    Registry.RegisterForm(QStringLiteral("TSelectMetaCourseToCourseForm"), picker);
}
