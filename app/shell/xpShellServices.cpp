// Start-up wires the services that lower layers reach through hooks.
#include "xpStartup.h"
#include "ModuleServices.h"

#include "ShellModules.h"
#include "ShellServices.h"
#include "TCSVTable.h"
#include "TZexApplication.h"
#include "TableEventsCatalogue.h"
#include "cxStyle.h"
#include "newComboBox.h"
#include "xpComponent.h"
#include "xpFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpFilesFrameDialogs.h"
#include "xpSendMessageFormUnit.h"

namespace {

// LCL's clForm: the system colour of form backgrounds.
constexpr TColor clForm = TColor(0x80000021u);

QObject *makeGrayHeaderStyleRepository(TxpForm *form)
{
    auto *repository = new TcxStyleRepository(form);
    TcxStyle *style = repository->Styles().Add();
    style->setName(QStringLiteral("GrayHeader"));
    style->setColor(clForm);
    style->setTextColor(clBlack);
    style->setTag(0);
    style->setAssignedValues(TcxStyleValues{TcxStyleValue::svColor, TcxStyleValue::svTextColor});
    return repository;
}

} // namespace

void InstallShellServices()
{
    xp::setControlDialogs(xp::startupDialogs());
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    RegisterSendMessageForm();
    TCSVTable::Register();
    TZexApplication::Register();
    RegisterCatalogueTableEvents();
    SetCataloguePicker(&ListFormsCataloguePicker());
    InstallFilesFrameDialogs();
    SetAccessService(&RoleAccess());
    xp::setFormStyleRepositoryMaker(&makeGrayHeaderStyleRepository);

    // The fixed list of the modules, before any window asks for a form.
    xp::shellModules();
    xp::setModuleShell(&xp::shellAccess());

    xp::TShellServices &services = xp::shellServices();
    services.StartProcess = &xp::startDetached;
    // Reports print through the report service a module registered.
    if (const auto reports = xp::shellModules().Service<xp::TReportService>(); reports && reports->Show) {
        services.ShowReportWithParam = reports->Show;
        services.PreviewPreparedReport = reports->PreviewPrepared;
    }
}
