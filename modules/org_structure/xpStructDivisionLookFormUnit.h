#pragma once

#include "OrgUnitStatusLookForm.h"

// The list of the structural divisions with their level, the unit above and the staff count.
class TxpStructDivisionLookForm : public TxpOrgUnitStatusLookForm
{
    Q_OBJECT
public:
    explicit TxpStructDivisionLookForm(QObject *Owner = nullptr);

    void GetSQL(QString &SQL) override;
};
