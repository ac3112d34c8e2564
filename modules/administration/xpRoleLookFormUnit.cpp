#include "xpRoleLookFormUnit.h"

#include "xpUsersRoleLinkFormUnit.h"

#include "AdvGlowButton.h"
#include "xpGridEhDataSourseUnit.h"

#include <QBoxLayout>

TxpRolesForm::TxpRolesForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpRoleLookFormUnit"));
    btnMembers = new TAdvGlowButton(BottomPanel);
    btnMembers->setObjectName(QStringLiteral("btnMembers"));
    btnMembers->setText(QStringLiteral("Состав"));
    btnMembers->setAutoDefault(false);
    if (auto *row = qobject_cast<QBoxLayout *>(BottomPanel->layout()))
        row->insertWidget(row->count() - 2, btnMembers);
    connect(btnMembers, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnMembersClick"), [this] { btnMembersClick(); }); });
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
    if (role <= 0)
        return;
    TxpUsersRoleLinkForm members(this, role);
    members.ShowModal();
}
