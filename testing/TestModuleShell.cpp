/*
 * Stands in as the global module shell during a test, answering from the registry it was given and
 * recording the forms opened and the previews asked for. Without a registry nothing is found:
 * lookups give null or false, and OpenForm warns that the module is missing.
 */
#include "TestModuleShell.h"

#include "ProgramMessages.h"

#include <QWidget>

namespace xp::testing {

TestModuleShell::TestModuleShell(const TModuleRegistry *Registry, std::function<void(const TReportRequest &)> Printer)
    : Registry(Registry), Printer(std::move(Printer)), m_previous(moduleShell())
{
    setModuleShell(this);
}

TestModuleShell::~TestModuleShell()
{
    // Puts back the shell that was current at construction, so nested shells must be destroyed in
    // reverse order of creation.
    setModuleShell(m_previous);
}

void TestModuleShell::OpenForm(const TFormRequest &Request, QChar Mode)
{
    (void)Mode;
    // Recorded before the lookup, so a request for a missing form is listed too.
    Opened.append(Request);
    const TFormEntry *entry = Registry ? Registry->FindForm(Request.Name) : nullptr;
    if (!entry) {
        ModuleMissing(Request.Name);
        return;
    }
    if (QWidget *form = Registry->CreateForm(Request)) {
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        if (entry->Refresh)
            entry->Refresh(form);
    }
}

bool TestModuleShell::HasForm(const QString &Name)
{
    return Registry && Registry->FindForm(Name);
}

QWidget *TestModuleShell::CreateForm(const TFormRequest &Request)
{
    return Registry ? Registry->CreateForm(Request) : nullptr;
}

void TestModuleShell::ShowReportWithParam(const TReportRequest &Request)
{
    // A registry entry wins over Printer; with neither, the request is dropped.
    if (const TReportEntry *report = Registry ? Registry->FindReport(Request.Name) : nullptr)
        (*report)(Request);
    else if (Printer)
        Printer(Request);
}

void TestModuleShell::PreviewPreparedReport()
{
    ++Previews;
}

std::shared_ptr<const void> TestModuleShell::FindService(std::type_index Type)
{
    return Registry ? Registry->FindService(Type) : nullptr;
}

void TestModuleShell::ModuleMissing(const QString &Name)
{
    program_messages::Warning(moduleNotAvailableText(Name));
}

} // namespace xp::testing
