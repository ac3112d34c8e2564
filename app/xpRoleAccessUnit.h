#pragma once

#include <QString>

// Who answers the current user's access level for a rights section and an
// object in it ("Нет", "Чтение" or "Полный"). The rights lookup of the form
// framework implements it; start-up installs it.
class TxpAccessService
{
public:
    virtual ~TxpAccessService() = default;
    virtual QString GetAccess(const QString &Group, const QString &Section) = 0;
};

// Not owned; nullptr removes it.
void SetAccessService(TxpAccessService *service);
TxpAccessService *AccessService();

// "Полный" when both are empty; else the installed service's answer, "Нет"
// without one or when it fails (a form then opens read-only).
QString GetAccess(const QString &Group, const QString &Section);
