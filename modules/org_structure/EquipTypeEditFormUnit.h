#pragma once

#include "xpEditFormUnit.h"

#include <memory>

class TcxDBLookupComboBox;
class TcxDBTextEdit;

namespace xp {
class TRefBookLookup;
}

// The record form of an equipment type; a standard type keeps its name.
class TEquipTypeEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TEquipTypeEditForm(QObject *Owner = nullptr);
    ~TEquipTypeEditForm() override;

    TcxDBTextEdit *edtName = nullptr;
    TcxDBTextEdit *edtStdAmount = nullptr;
    TcxDBLookupComboBox *lcbStandardType = nullptr;

    void FormCreate() override;
    void FormShow() override;
    bool ValidateData() override;
    void SaveData() override;

private:
    void buildUi();
    std::unique_ptr<xp::TRefBookLookup> m_standardTypes;
};
