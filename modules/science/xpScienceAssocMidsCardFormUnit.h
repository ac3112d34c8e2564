#pragma once

// A member's card in a scientific company: conscription data, education,
// experience, research subjects and affiliation.

#include "xpEditFormUnit.h"

class TxpScienceAssocMidsCardForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpScienceAssocMidsCardForm(QObject *Owner = nullptr);
    void SaveData() override;
};
