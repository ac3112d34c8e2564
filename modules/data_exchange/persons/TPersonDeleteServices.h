#pragma once

#include "TableEventsCatalogue.h"

// The person-usage operations as the delete rule of personal files reaches
// them; registerDataExchangeModule installs the one of the run.
class TPersonDeleteServices : public IPersonDeleteServices
{
public:
    bool IsSecurityAdministrator(int PersonalFileId) override;
    bool checkDeleteTeacher(int Mid, QString &List) override;
    bool askDeleteTeacher(int Mid) override;
    QString DeleteTeacherLinksSQL(int Mid) override;
    bool checkDeletePeople(int Mid, QString &List) override;
    bool IsHumanJustEntered(int Mid) override;
    bool askDeleteStudent(int Mid) override;
    QString DeletePersonLinksSQL(int Mid) override;

    static TPersonDeleteServices &Instance();
};
