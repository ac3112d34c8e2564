#pragma once

// The recipient picker of an issued education document: persons with their
// study group and course, filtered by the recipient category.

#include "xpLookupFormUnit.h"

class TxpGraduatesLookupForm : public TxpLookupForm
{
    Q_OBJECT
public:
    explicit TxpGraduatesLookupForm(QObject *Owner = nullptr);

    // The recipient category (docs_owner_kinds key) that filters the persons.
    qint32 Category = 0;

    // The condition of a category on the personal file (xpf) and the group
    // (gu); empty for a category without one.
    static QString CategoryCondition(qint32 Category);

    void GetSQL(QString &SQL) override;
    void Refresh() override;
};
