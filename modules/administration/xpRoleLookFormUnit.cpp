/*
 * Lists the roles of permission_groups by name in a lookup form and opens a modal member window
 * for the current role.
 */
#include "xpRoleLookFormUnit.h"

#include "xpUsersRoleLinkFormUnit.h"

#include "AdvGlowButton.h"
#include "xpGridEhDataSourseUnit.h"

#include <QBoxLayout>

TxpRolesForm::TxpRolesForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpRoleLookFormUnit"));
    // The button is added before FinishLookCreate, which completes the creation deferred by
    // TDeferredLookCreate.
    btnMembers = AddCommandButton("btnMembers", QStringLiteral("Состав"), [this] { btnMembersClick(); });
    FinishLookCreate();
    setWindowTitle(QStringLiteral("Роли"));
    SetTableName(QStringLiteral("permission_groups"));
    SetKeyField(QStringLiteral("pmid"));
}

void TxpRolesForm::GetSQL(QString &SQL)
{
    SQL = QStringLiteral("SELECT pmid, name AS \"Название\" FROM permission_groups ORDER BY name");
}

void TxpRolesForm::btnMembersClick()
{
    const qint32 role = DataSource()->CurrentID();
    // Only a positive role id opens the member window.
    if (role <= 0)
        return;
    TxpUsersRoleLinkForm members(this, role);
    members.ShowModal();
}
