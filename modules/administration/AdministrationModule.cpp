// Administration and security: the roles with their members and rights, the
// global options.
#include "IPEditFormUnit.h"
#include "ModuleContract.h"
#include "ModuleServices.h"
#include "SecurityLogLookFormUnit.h"
#include "IOSLinkEditFormUnit.h"
#include "xpAboutFormUnit.h"
#include "xpBackupFormUnit.h"
#include "xpClientConnectionsFormUnit.h"
#include "xpDBTablesLookFormUnit.h"
#include "xpLocalSettingsFormUnit.h"
#include "xpQOVASpeedFormUnit.h"
#include "xpVideoSettingsEditFormUnit.h"
#include "xpLogSettingFormUnit.h"
#include "xpLogViewFormUnit.h"
#include "xpBlockedLoginsFormUnit.h"
#include "xpFilesLoadLookFormUnit.h"
#include "xpLoginRegisterFormUnit.h"
#include "xpPrintUserRegistryFormUnit.h"
#include "xpChangePasswordFormUnit.h"
#include "xpOptionsFormUnit.h"
#include "xpRoleEditFormUnit.h"
#include "xpRoleLookFormUnit.h"
#include "xpUsersFormUnit.h"

// Declared by hand instead of through a header, as is the next one, so each declaration must
// follow its definition; a changed parameter list shows up only at link time.
void registerRolesTableEvents(xp::TModuleRegistry &Registry);
void registerDictionaryTableEvents(xp::TModuleRegistry &Registry);

// Fills the registry with the factories of this module's forms; no form is built while it runs,
// since the lambdas only create one when they are called. Forms are registered under their class
// name as a string and record forms under their table name, so the compiler cannot catch a
// misspelt key. The Create lambdas hand Request.Owner to the new form as its owner.
void registerAdministrationModule(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry roles;
    roles.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TxpRolesForm(Request.Owner); };
    // The cast gives null for a widget that is not a TxpLookForm, and the refresh then does
    // nothing. The lambda captures nothing, so other list forms below take it over by copying
    // roles.Refresh; it has to be assigned before those copies are made.
    roles.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TxpLookForm *>(w))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("TxpRolesForm"), roles);

    // The role picker of "Пользователи/Пароли/Доступы", loaded when asked.
    xp::TFormEntry users;
    // Has no Refresh, unlike the list forms of this module. The roles are read only when the
    // request sets LoadRoles; otherwise the form comes back without that call.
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
    // The caller supplies the list query: Request.SQL is passed on unconditionally, even when it
    // is empty.
    securityLog.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *f = new TSecurityLogLookForm(Request.Owner);
        f->SetSQL(Request.SQL);
        return f;
    };
    // Shares the refresh of the roles list, which works here only as long as the form derives from
    // TxpLookForm.
    securityLog.Refresh = roles.Refresh;
    Registry.RegisterForm(QStringLiteral("TSecurityLogLookForm"), securityLog);
    xp::TFormEntry filesLog;
    filesLog.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TxpFilesLoadLookForm(Request.Owner); };
    filesLog.Refresh = roles.Refresh;
    Registry.RegisterForm(QStringLiteral("TxpFilesLoadLookForm"), filesLog);
    xp::TFormEntry registryList;
    registryList.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *f = new TxpPrintUserRegistryForm(Request.Owner);
        // Set before the form is handed out, so the caller gets it with the choice already made.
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
    Registry.Provide<xp::TPasswordChange>(&ChangeUserPassword);
    // A different kind of entry: a function offered under the type xp::TPasswordChange, which
    // callers can use without opening a dialog.
    xp::TFormEntry password;
    password.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *f = new TxpChangePasswordForm(Request.PersonId, Request.Owner);
        // Names the table, its key column and the column to write. A caller therefore gives only
        // PersonId and Owner and never has to know where the password is kept.
        f->WriteOnSave(QStringLiteral("people"), QStringLiteral("mid"), QStringLiteral("password"), true);
        return f;
    };
    Registry.RegisterForm(QStringLiteral("TxpChangePasswordForm"), password);

    // The data dictionary, opened with its list query and caption.
    xp::TFormEntry tables;
    // One form class serves several lists, with the request deciding what it shows. SQL is always
    // set, while the table name, key field, access group and caption are applied only when they
    // are not empty, so a short request leaves the form's own values in place.
    tables.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *f = new TxpDBTablesLookForm(Request.Owner);
        f->SetSQL(Request.SQL);
        if (!Request.TableName.isEmpty())
            f->SetTableName(Request.TableName);
        if (!Request.KeyField.isEmpty())
            f->SetKeyField(Request.KeyField);
        // An empty group must not be copied over the form's own AccessGroup; the test keeps
        // whatever the form started with.
        if (!Request.AccessGroup.isEmpty())
            f->AccessGroup = Request.AccessGroup;
        if (!Request.Caption.isEmpty())
            f->setWindowTitle(Request.Caption);
        return f;
    };
    tables.Refresh = roles.Refresh;
    Registry.RegisterForm(QStringLiteral("TxpDBTablesLookForm"), tables);
    // Change logging: the logged tables and the log.
    xp::TFormEntry logSettings;
    logSettings.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TxpLogSettingForm(Request.Owner); };
    Registry.RegisterForm(QStringLiteral("TxpLogSettingForm"), logSettings);
    xp::TFormEntry logView;
    logView.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TxpLogViewForm(Request.Owner); };
    // The log viewer can be refreshed in place; the settings form above has no Refresh.
    logView.Refresh = roles.Refresh;
    Registry.RegisterForm(QStringLiteral("TxpLogViewForm"), logView);
    // Record forms are found by table name, not by class name. The dictionary needs two, one for
    // the tables and one for their fields.
    Registry.RegisterRecordForm<TxpDatasetEditForm>(QStringLiteral("qdm_datasets"));
    Registry.RegisterRecordForm<TxpFieldEditForm>(QStringLiteral("qdm_fields"));

    // The service forms.
    xp::TFormEntry localSettings;
    localSettings.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TxpLocalSettingsForm(Request.Owner); };
    Registry.RegisterForm(QStringLiteral("TxpLocalSettingsForm"), localSettings);
    xp::TFormEntry about;
    about.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TxpAboutForm(Request.Owner); };
    Registry.RegisterForm(QStringLiteral("TxpAboutForm"), about);
    xp::TFormEntry speed;
    speed.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TxpQOVASpeedForm(Request.Owner); };
    Registry.RegisterForm(QStringLiteral("TxpQOVASpeedForm"), speed);
    // The clients' list comes loaded, as its Execute has it.
    xp::TFormEntry clients;
    clients.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *f = new TxpClientConnectionsForm(Request.Owner);
        // Runs for each new form, unlike the roles of TxpUsersForm, which wait for a flag in the
        // request.
        f->LoadClients();
        return f;
    };
    Registry.RegisterForm(QStringLiteral("TxpClientConnectionsForm"), clients);
    xp::TFormEntry backups;
    backups.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TxpBackupForm(Request.Owner); };
    Registry.RegisterForm(QStringLiteral("TxpBackupForm"), backups);
    Registry.RegisterRecordForm<TxpVideoSettingsEditForm>(QStringLiteral("xp_video_config"));
    // The key is the same table name that the TIOSLinkEditForm constructor gives to its Table; a
    // renamed table has to be changed in both places.
    Registry.RegisterRecordForm<TIOSLinkEditForm>(QStringLiteral("ios_links"));

    Registry.RegisterRecordForm<TxpRoleEditForm>(QStringLiteral("permission_groups"));
    // As with ios_links, the name is repeated in the form's constructor and the two must agree.
    Registry.RegisterRecordForm<TIPEditForm>(QStringLiteral("ip_white_list"));
    registerRolesTableEvents(Registry);
    // Adds the delete rules of qdm_datasets, whose record form is registered above: two usage
    // counts that guard a described table, and the removal of its qdm_fields rows afterwards.
    registerDictionaryTableEvents(Registry);
}
