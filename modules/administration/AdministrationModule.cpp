// Administration and security: the roles with their members and rights, the
// global options.
#include "IPEditFormUnit.h"
#include "ModuleContract.h"
#include "SecurityLogLookFormUnit.h"
#include "xpBlockedLoginsFormUnit.h"
#include "xpFilesLoadLookFormUnit.h"
#include "xpLoginRegisterFormUnit.h"
#include "xpPrintUserRegistryFormUnit.h"
#include "xpChangePasswordFormUnit.h"
#include "xpOptionsFormUnit.h"
#include "xpRoleEditFormUnit.h"
#include "xpRoleLookFormUnit.h"
#include "xpUsersFormUnit.h"

void registerRolesTableEvents(xp::TModuleRegistry &Registry);

void registerAdministrationModule(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry roles;
    roles.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TxpRolesForm(Request.Owner); };
    roles.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TxpLookForm *>(w))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("TxpRolesForm"), roles);

    // The role picker of "Пользователи/Пароли/Доступы", loaded when asked.
    xp::TFormEntry users;
    users.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *f = new TxpUsersForm(Request.Owner);
        if (Request.LoadRoles)
            f->LoadRoles();
        return f;
    };
    Registry.RegisterForm(QStringLiteral("TxpUsersForm"), users);

    // "Общие настройки".
    xp::TFormEntry options;
    options.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TxpOptionsForm(Request.Owner); };
    Registry.RegisterForm(QStringLiteral("TxpOptionsForm"), options);

    // The security journals.
    xp::TFormEntry securityLog;
    securityLog.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *f = new TSecurityLogLookForm(Request.Owner);
        f->SetSQL(Request.SQL);
        return f;
    };
    securityLog.Refresh = roles.Refresh;
    Registry.RegisterForm(QStringLiteral("TSecurityLogLookForm"), securityLog);
    xp::TFormEntry filesLog;
    filesLog.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TxpFilesLoadLookForm(Request.Owner); };
    filesLog.Refresh = roles.Refresh;
    Registry.RegisterForm(QStringLiteral("TxpFilesLoadLookForm"), filesLog);
    xp::TFormEntry registryList;
    registryList.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *f = new TxpPrintUserRegistryForm(Request.Owner);
        f->HideEditButtons = Request.HideEditButtons;
        return f;
    };
    registryList.Refresh = roles.Refresh;
    Registry.RegisterForm(QStringLiteral("TxpPrintUserRegistryForm"), registryList);
    xp::TFormEntry blocked;
    blocked.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TxpBlockedLoginsForm(Request.Owner); };
    Registry.RegisterForm(QStringLiteral("TxpBlockedLoginsForm"), blocked);
    xp::TFormEntry logins;
    logins.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TxpLoginRegisterForm(Request.Owner); };
    Registry.RegisterForm(QStringLiteral("TxpLoginRegisterForm"), logins);

    // The one password change of every caller, and its dialog by name for
    // the personal files (the person in the request's PersonId).
    Registry.RegisterPasswordChange(&ChangeUserPassword);
    xp::TFormEntry password;
    password.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *f = new TxpChangePasswordForm(Request.PersonId, Request.Owner);
        f->WriteOnSave(QStringLiteral("people"), QStringLiteral("mid"), QStringLiteral("password"), true);
        return f;
    };
    Registry.RegisterForm(QStringLiteral("TxpChangePasswordForm"), password);

    Registry.RegisterRecordForm<TxpRoleEditForm>(QStringLiteral("permission_groups"));
    Registry.RegisterRecordForm<TIPEditForm>(QStringLiteral("ip_white_list"));
    registerRolesTableEvents(Registry);
}
