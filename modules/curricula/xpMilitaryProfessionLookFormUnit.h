/*
 * Declares a list form that adds a status filter and a refresh button to the base list and
 * replaces deletion by a status change, with applyDeleteButton as the shared button rule.
 */
#pragma once

#include "xpLookFormUnit.h"

class TcxComboBox;

// The military specialities; "Удалить" archives them.
class TxpMilitaryProfessionLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpMilitaryProfessionLookForm(QObject *Owner = nullptr);

    TcxComboBox *cxStatus = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;

    void FormCreate() override;
    void GetSQL(QString &SQL) override;
    void UpdateButtons() override;
    void RefreshButtonClick();
    // Status 5 instead of deleting.
    void ArchiveButtonClick();

private:
    void applyDeleteButton();
};
