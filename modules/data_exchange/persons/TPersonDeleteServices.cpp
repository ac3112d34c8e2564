#include "persons/TPersonDeleteServices.h"

#include "persons/xp83t645FieldsFormUnit.h"

// The rule sends the removals inside the delete's own transaction, so they
// travel as text: a refused or failed delete leaves the links in place.
bool TPersonDeleteServices::IsSecurityAdministrator(int PersonalFileId)
{
    return ::IsSecurityAdministrator(PersonalFileId);
}

bool TPersonDeleteServices::checkDeleteTeacher(int Mid, QString &List)
{
    return ::checkDeleteTeacher(Mid, List);
}

bool TPersonDeleteServices::askDeleteTeacher(int Mid)
{
    return ::askDeleteTeacher(Mid);
}

QString TPersonDeleteServices::DeleteTeacherLinksSQL(int Mid)
{
    return xp::DeleteTeacherLinksBatches(Mid).join(QString());
}

bool TPersonDeleteServices::checkDeletePeople(int Mid, QString &List)
{
    return ::checkDeletePeople(Mid, List);
}

bool TPersonDeleteServices::IsHumanJustEntered(int Mid)
{
    return ::IsHumanJustEntered(Mid);
}

bool TPersonDeleteServices::askDeleteStudent(int Mid)
{
    return ::askDeleteStudent(Mid);
}

QString TPersonDeleteServices::DeletePersonLinksSQL(int Mid)
{
    return xp::DeletePersonLinksBatches(Mid).join(QString());
}

TPersonDeleteServices &TPersonDeleteServices::Instance()
{
    static TPersonDeleteServices services;
    return services;
}
