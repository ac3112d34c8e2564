/*
 * Gives the shared direction list a query that adds the scientific specialty, plus a factory that
 * presets it.
 */
#pragma once

#include "xpEduDirectionLookFormUnit.h"

// The programmes under federal state requirements.
class TxpFGTLookForm : public TxpEduDirectionLookForm
{
    Q_OBJECT
public:
    explicit TxpFGTLookForm(QObject *Owner = nullptr);
    void GetSQL(QString &SQL) override;
};

TxpFGTLookForm *CreateFGTLookForm(const QString &TableName, const QString &KeyField, QObject *Owner, const QString &Filter);
