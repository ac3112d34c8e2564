/*
 * Gives the shared direction list a query with registration data, status and programme kind, plus
 * a factory that presets it.
 */
#pragma once

#include "xpEduDirectionLookFormUnit.h"

// The programmes of additional professional education.
class TxpDPOLookForm : public TxpEduDirectionLookForm
{
    Q_OBJECT
public:
    explicit TxpDPOLookForm(QObject *Owner = nullptr);
    void GetSQL(QString &SQL) override;
};

TxpDPOLookForm *CreateDPOLookForm(const QString &TableName, const QString &KeyField, QObject *Owner, const QString &Filter);
