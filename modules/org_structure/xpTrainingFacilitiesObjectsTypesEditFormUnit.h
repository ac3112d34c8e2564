/*
 * Declares a record form that overrides showing, validation and saving, with all its editors bound
 * to the table.
 */
#pragma once

#include "xpEditFormUnit.h"

#include <memory>

class TcxDBLookupComboBox;
class TcxDBTextEdit;

namespace xp {
class TRefBookLookup;
}

class TxpTrainingFacilitiesObjectsTypesEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpTrainingFacilitiesObjectsTypesEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtTitle = nullptr;
    TcxDBTextEdit *edtNormQty = nullptr;
    TcxDBLookupComboBox *lcbStandardType = nullptr;

    ~TxpTrainingFacilitiesObjectsTypesEditForm() override;
    void FormShow() override;
    bool ValidateData() override;
    void SaveData() override;

private:
    void buildUi();
    /* Feeds lcbStandardType; owned here and deleted in the .cpp, where the type is complete. */
    std::unique_ptr<xp::TRefBookLookup> m_standardTypes;
};
