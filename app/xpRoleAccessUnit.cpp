/*
 * Passes access questions to one installed service that it does not own; with both names empty the
 * answer is "Полный" without asking, and with no service it is "Нет".
 */
#include "xpRoleAccessUnit.h"

namespace {

TxpAccessService *&service()
{
    static TxpAccessService *current = nullptr;
    return current;
}

} // namespace

void SetAccessService(TxpAccessService *s)
{
    service() = s;
}

TxpAccessService *AccessService()
{
    return service();
}

QString GetAccess(const QString &Group, const QString &Section)
{
    if (Group.isEmpty() && Section.isEmpty())
        return QStringLiteral("Полный");
    if (!service())
        return QStringLiteral("Нет");
    try {
        return service()->GetAccess(Group, Section);
    } catch (const std::exception &) {
        // The rights lookup answers "Нет" on every failure.
        return QStringLiteral("Нет");
    }
}
