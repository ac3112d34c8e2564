#pragma once

#include "xpLookFormUnit.h"

// "Роли": every role by name; its record opens the role's record form,
// "Состав" its member list.
class TxpRolesForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpRolesForm(QObject *Owner = nullptr);

    TAdvGlowButton *btnMembers = nullptr;

    void GetSQL(QString &SQL) override;
    void btnMembersClick();
};
