/*
 * Declares a list form whose archive check box steers the query and whose button reloads the rows.
 */
#pragma once

#include "xpLookFormUnit.h"

class QCheckBox;

// The course years of study.
class TxpEducationYearsLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpEducationYearsLookForm(QObject *Owner = nullptr);

    QCheckBox *chkArchive = nullptr;
    TAdvGlowButton *btnReload = nullptr;

    void GetSQL(QString &SQL) override;
    void btnReloadClick();
};
