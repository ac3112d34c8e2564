#pragma once

#include "xpLookFormUnit.h"

// The terms of the course years.
class TxpTermsListLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpTermsListLookForm(QObject *Owner = nullptr);

    void GetSQL(QString &SQL) override;
    // A term distributed in a curriculum or a qualification demand stays.
    bool CanDeleteRecord(QObject *Sender, qint32 Id) override;
};
