#pragma once

#include "xpLookFormUnit.h"

class QCheckBox;
class QLabel;
class TColumnEh;

// The members of one role. Adding and removing write at once.
class TxpUsersRoleLinkForm : public TxpLookForm
{
    Q_OBJECT
public:
    TxpUsersRoleLinkForm(QObject *Owner, qint32 RoleId);

    QLabel *lblRole = nullptr;
    QCheckBox *cbOwnDivisions = nullptr;
    QCheckBox *cbNotAssigned = nullptr;

    qint32 RoleId() const { return m_roleId; }

    void GetSQL(QString &SQL) override;
    void FormShow() override;
    void SetAccess() override;
    void AddMembersClick();
    void DeleteMembersClick();
    // Whether the member may be removed from the role; a security
    // administrator may not remove himself from such a role.
    bool CheckSelfRemoval(qint32 Mid);
    // The staff the picker offers for the two check boxes.
    QString CandidatesSQL() const;
    // The hint over a cell: the member's division paths under "Подразделение".
    QString DataHint(int Record, const TColumnEh *Column) const;

protected:
    bool eventFilter(QObject *Watched, QEvent *E) override;

private:
    qint32 m_roleId = 0;
};
