// The fixed list of module registrations and the shell's own.
#include "ShellModules.h"

#include "ApplicationMainFormSupport.h"
#include "ApplicationMainFormUnit.h"
#include "ListFormEntry.h"
#include "ShellServices.h"
#include "qova_modules.h"
#include "xpLookFormUnit.h"

namespace xp {

namespace {

// Without a main window (tests, start-up) a form is made and shown free-standing.
class TShellAccess : public TModuleShell
{
public:
    void OpenForm(const TFormRequest &Request, QChar Mode) override
    {
        if (TApplicationMainForm *main = ApplicationMainForm()) {
            main->OpenModuleForm(Request, Mode, false, true);
            return;
        }
        const TFormEntry *entry = shellModules().FindForm(Request.Name);
        if (!entry) {
            ModuleMissing(Request.Name);
            return;
        }
        if (QWidget *form = shellModules().CreateForm(Request)) {
            form->setAttribute(Qt::WA_DeleteOnClose);
            form->show();
            if (entry->Refresh)
                entry->Refresh(form);
        }
    }
    bool HasForm(const QString &Name) override { return shellModules().FindForm(Name) != nullptr; }
    void RecountAnnouncements() override
    {
        if (TApplicationMainForm *main = ApplicationMainForm())
            main->RecountAnnouncements();
    }
    QWidget *CreateForm(const TFormRequest &Request) override { return shellModules().CreateForm(Request); }
    void ShowReportWithParam(const TReportRequest &Request) override
    {
        if (TApplicationMainForm *main = ApplicationMainForm())
            main->ShowReport(Request);
        else if (const TReportEntry *report = shellModules().FindReport(Request.Name))
            (*report)(Request);
        else
            shellServices().ShowReportWithParam(Request);
    }
    void PreviewPreparedReport() override
    {
        if (TApplicationMainForm *main = ApplicationMainForm())
            main->PreviewPreparedReport();
        else
            shellServices().PreviewPreparedReport();
    }
    void ModuleMissing(const QString &Name) override
    {
        if (TUserDialogs *d = mainform::dialogs())
            d->ShowWarning(moduleNotAvailableText(Name));
    }
    std::shared_ptr<const void> FindService(std::type_index Type) override
    {
        return shellModules().FindService(Type);
    }
};

} // namespace

void registerShellModule(TModuleRegistry &Registry)
{
    // A reference list of the main window: the framework's list form over
    // the list's query, table and rights section.
    // Caption and section go over even when empty, and the query with them.
    const TFormEntry list = ListFormEntry<TxpLookForm>([](const TFormRequest &r) {
        TxpLookForm *f = CreateLookForm(r.TableName, r.KeyField, r.Owner, QString());
        f->setWindowTitle(r.Caption);
        f->AccessObject = r.AccessSection;
        f->SetParamText(r.ParamText);
        f->SetSQL(r.SQL);
        f->setProperty("Tag", r.Tag.isValid() ? r.Tag : QVariant(0));
        if (r.HideCopy)
            f->HiddenButtons |= 1 << 3;
        return f;
    });
    Registry.RegisterForm(QStringLiteral("CreateLookForm"), list);
}

TModuleRegistry &shellModules()
{
    static TModuleRegistry registry = [] {
        TModuleRegistry r;
        registerShellModule(r);
        registerBuiltModules(r);
        return r;
    }();
    return registry;
}

TModuleShell &shellAccess()
{
    static TShellAccess access;
    return access;
}

} // namespace xp
