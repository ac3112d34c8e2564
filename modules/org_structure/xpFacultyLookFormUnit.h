#pragma once

#include "OrgUnitStatusLookForm.h"

// The list of the faculties, with the unit above, the staff count, state and head.
class TxpFacultyLookForm : public TxpOrgUnitStatusLookForm
{
    Q_OBJECT
public:
    explicit TxpFacultyLookForm(QObject *Owner = nullptr);

    void GetSQL(QString &SQL) override;
};
