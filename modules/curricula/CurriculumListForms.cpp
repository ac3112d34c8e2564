// What the curriculum list brings to the run: the list under the main
// window's factory name, and the services the table rules of curriculum call.
#include "CurriculumListForms.h"

#include "MetaCourseResources.h"
#include "CurriculumPlanGrid.h"
#include "ModuleContract.h"
#include "TableEventsCatalogue.h"
#include "VarUtils.h"
#include "Variants.h"
#include "genmessagesunit.h"
#include "xpCopyCurriculumUnit.h"
#include "xpCurrDetailOVPFormUnit.h"
#include "xpCurriculumAnalyzeFormUnit.h"
#include "xpCurriculumLookFormUnit.h"

#include <QLineEdit>

#include <memory>

namespace {

// Connects the table rules to the copy dialog and the reference count through an interface. It
// holds no state, so one shared object is enough.
class TxpCurriculumServices : public ICurriculumServices
{
public:
    // Request carries data both ways: the source ids and name fill the dialog, and the user's
    // choices come back in the same object. Any result other than mrOk returns before the first
    // assignment, leaving the caller's request as it was.
    bool CopyCurriculum(QObject *Owner, TCopyCurriculumRequest &Request) override
    {
        auto dialog = std::make_unique<TxpCopyCurriculum>(Owner);
        dialog->SourceId = Request.SourceId;
        dialog->SourceQDemandId = Request.SourceQDemandId;
        dialog->edtCurriculumName->setText(Request.Name);
        if (dialog->ShowModal() != mrOk)
            return false;
        Request.Distribution = dialog->CopyDistribution;
        Request.ExcludedCourseIds = dialog->MissingIds;
        Request.QDemandId = dialog->QDemandId;
        Request.Name = dialog->CopyName;
        return true;
    }
    // The leading :: selects the free function; without it the method would call itself without
    // end.
    int GetResourceRefCount(int ResourceId) override { return ::GetResourceRefCount(ResourceId); }
};

// The static object is built on the first call and outlives registration, so the pointer handed to
// SetCurriculumServices stays valid.
TxpCurriculumServices &curriculumServices()
{
    static TxpCurriculumServices services;
    return services;
}

} // namespace

void registerCurriculumListForms(xp::TModuleRegistry &Registry)
{
    SetCurriculumServices(&curriculumServices());
    xp::TFormEntry list;
    list.Create = [](const xp::TFormRequest &r) -> QWidget * {
        // Table and key fall back separately: a request that names a table but no key still gets
        // idcurriculum.
        TxpCurriculumLookForm *f = CreateCurriculumLookForm(r.TableName.isEmpty() ? QStringLiteral("curriculum") : r.TableName,
                                                            r.KeyField.isEmpty() ? QStringLiteral("idcurriculum") : r.KeyField,
                                                            r.Owner);
        // An empty caption, access group or section keeps what the form set for itself, whereas
        // AutoRefresh is copied whatever its value.
        if (!r.Caption.isEmpty())
            f->setWindowTitle(r.Caption);
        if (!r.AccessGroup.isEmpty())
            f->AccessGroup = r.AccessGroup;
        if (!r.AccessSection.isEmpty())
            f->AccessObject = r.AccessSection;
        f->AutoRefresh = r.AutoRefresh;
        return f;
    };
    list.Refresh = [](QWidget *w) {
        // A null widget or one of another class fails the cast and is ignored.
        if (auto *f = qobject_cast<TxpCurriculumLookForm *>(w))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("CreateCurriculumLookForm"), list);

    // The all-arms plan as the list's button opens it, its tables filled.
    Registry.RegisterForm(QStringLiteral("TxpCurrDetailOVPForm"), xp::curriculum_plan::FormEntry<TxpCurrDetailOVPForm>());

    // The analysis of the curricula the list marks (all it shows when none).
    xp::TFormEntry analyze;
    analyze.Create = [](const xp::TFormRequest &r) -> QWidget * {
        auto *f = new TxpCurriculumAnalyzeForm(r.Owner);
        // The ids are assigned after construction, so the form's constructor cannot depend on
        // them.
        f->CurriculumIds = r.Ids;
        return f;
    };
    Registry.RegisterForm(QStringLiteral("TxpCurriculumAnalyzeForm"), analyze);
}
