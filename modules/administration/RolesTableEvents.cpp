// The rules of the roles' table: the security administrators' roles and
// roles with members stay; a copy gets a free name and the source's rights.
#include "ModuleContract.h"
#include "RoleStatements.h"
#include "TableEventsCatalogueSupport.h"

#include "Format.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

using namespace xp::catalogue;

namespace {

// CanCopy and AfterCopy work as a pair: the first leaves the free name in CopyName, the second
// writes it to the new row, so AfterCopy relies on a CanCopy that returned true on the same
// object.
class TxpTableEvents_permission_groups : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("pmid"); }

    bool CanDelete(int Id) override
    {
        // The name is checked before the members, so a protected role is refused even when no user
        // holds it.
        RecordTitle = GetRecordTitle(Id);
        if (!xp::roles::protectedRoleName(RecordTitle).isEmpty()) {
            ShowWarning(QStringLiteral("Роль «") + RecordTitle + QStringLiteral("» запрещена к удалению."));
            return false;
        }
        // The query yields one boolean column f, true as soon as one row of permission2mid names
        // this role.
        return CheckUsage(Id, QStringLiteral("select exists(select mid from permission2mid where pmid = ") + QString::number(Id)
                                  + QStringLiteral(") as f;"),
                          QStringLiteral("Нельзя удалить роль %s, поскольку к ней привязаны пользователи."));
    }

    bool CanCopy(int Id) override
    {
        if (!TxpTableEvents::CanCopy(Id))
            return false;
        QString name;
        qint32 secAdmin = 0, admin = 0;
        xpDataModule()->GetRowFromSQL(
            xp::format(QStringLiteral("SELECT name, is_sec_admin, is_admin FROM permission_groups WHERE pmid = %d"), {Id}),
            {&name, &secAdmin, &admin});
        // The name is tested first and the two flags after it, so an administrators' role under
        // another name is still refused through is_sec_admin or is_admin.
        const QString role = xp::roles::protectedRoleName(name);
        if (!role.isEmpty()) {
            ShowWarning(QStringLiteral("Роль «") + role + QStringLiteral("» запрещена к копированию."));
            return false;
        }
        if (secAdmin == 1) {
            ShowWarning(QStringLiteral("Роли администраторов безопасности запрещены к копированию!"));
            return false;
        }
        if (admin == 1) {
            ShowWarning(QStringLiteral("Роли администраторов запрещены к копированию!"));
            return false;
        }
        // On failure CopyName holds the message to show instead of a name.
        if (!MakeCopyName(QStringLiteral("permission_groups"), QStringLiteral("name"), QStringLiteral("pmid"), Id, CopyName)) {
            ShowInformation(CopyName);
            return false;
        }
        return true;
    }

    void AfterCopy(int NewId, int OldId) override
    {
        Exec(xp::format(QStringLiteral("UPDATE permission_groups SET name = %0:s WHERE pmid = %1:d"),
                        {SqlStringLiteral(CopyName), NewId}));
        // Each right of the source is repeated with the role replaced and rasdel, value, report_id
        // and syid kept: copying role 5 to 12 adds a row with role 12 beside each row with role 5.
        Exec(xp::format(QStringLiteral("insert into xp_access (rasdel, \"role\", \"value\", report_id, syid)\r\n"
                                       "select x.rasdel, %0:d, x.value, x.report_id, x.syid\r\n"
                                       "from xp_access x\r\n"
                                       "where x.role = %1:d"),
                        {NewId, OldId}));
    }
};

} // namespace

void registerRolesTableEvents(xp::TModuleRegistry &Registry)
{
    Registry.RegisterTableRules<TxpTableEvents_permission_groups>(QStringLiteral("permission_groups"), QStringLiteral("name"));
}
