#pragma once

// A list of educational directions as one catalogue: the opener's filter
// on the level, a status box and "Обновить" that reloads.

#include "xpLookFormUnit.h"

class QLabel;
class TcxComboBox;

class TxpEduDirectionLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpEduDirectionLookForm(QObject *Owner = nullptr);

    QLabel *lblStatus = nullptr;
    TcxComboBox *cxCbxStatus = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    // Given by the opener; an SQL fragment beginning with "and".
    QString FilterText;

    void FormShow() override;
    void RefreshButtonClick();

protected:
    // The condition of the chosen status, on lines of its own; empty for "Все".
    QString StatusCondition() const;
};

namespace xp {
class TModuleRegistry;
}
// The catalogue lists of additional professional programmes and of federal
// requirements, under their factory names.
void registerEduDirectionLookForms(xp::TModuleRegistry &Registry);
