#pragma once

#include "OrgUnitStatusLookForm.h"

// The list of the cathedras, each with the unit above it, its staff count and state.
class TxpCathedraLookForm : public TxpOrgUnitStatusLookForm
{
    Q_OBJECT
public:
    explicit TxpCathedraLookForm(QObject *Owner = nullptr);

    void GetSQL(QString &SQL) override;
};
