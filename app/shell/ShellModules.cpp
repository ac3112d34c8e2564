// The fixed list of module registrations and the shell's own.
#include "ShellModules.h"

#include "ApplicationMainFormSupport.h"
#include "ApplicationMainFormUnit.h"
#include "ListFormEntry.h"
#include "ShellServices.h"
#include "qova_modules.h"
#include "xpEditFormUnit.h"
#include "xpLookFormUnit.h"
#include "xpSimpleTableEditUnit.h"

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

    // The record form the edit-form registry holds for the table and
    // parameter text, on the key the command gives.
    TFormEntry record;
    record.Create = [](const TFormRequest &r) -> QWidget * {
        TxpEditFormRef form = CreateEditForm(r.TableName, r.KeyField, r.Owner, r.ParamText, r.KeyValue.toInt());
        // The caller frees what it gets: a live instance of another owner is not handed out.
        if (!form || !form.Owned())
            return nullptr;
        if (!r.AccessGroup.isEmpty())
            form->AccessGroup = r.AccessGroup;
        return form.release();
    };
    Registry.RegisterForm(QStringLiteral("CreateEditForm"), record);

    // The framework's editor of a small reference table.
    TFormEntry simpleTable;
    simpleTable.Create = [](const TFormRequest &r) -> QWidget * {
        auto *f = new TxpSimpleTableEdit(r.Owner);
        // The caller owns and frees it.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->TableName = r.TableName;
        f->FieldSpecs = QStringList{r.Fields};
        f->KeyField = r.KeyField;
        f->InUseSQL = r.UsageSQL;
        if (r.LoadData)
            f->LoadData();
        return f;
    };
    Registry.RegisterForm(QStringLiteral("TxpSimpleTableEdit"), simpleTable);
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
