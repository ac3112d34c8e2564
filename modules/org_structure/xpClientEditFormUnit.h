/*
 * Declares the form of one customer, its editors and the five lookups that feed their lists. The
 * base class drives it through LoadData, ValidateData, SaveData and FormShow, while the change
 * handlers keep the name editor and the commissariat list in step with the boxes and the region.
 */
#pragma once

#include "xpEditFormUnit.h"

#include <memory>

class TcxDBCheckBox;
class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TqdmButtonEdit;

namespace xp {
class TRefBookLookup;
}

// A customer of training: a military organisation from the register of
// offices, or another organisation typed in.
class TxpClientEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpClientEditForm(QObject *Owner = nullptr);
    ~TxpClientEditForm() override;

    TcxDBTextEdit *cxDBTextEdit1 = nullptr;
    TcxDBCheckBox *IsMO = nullptr;
    TcxDBCheckBox *IsDU = nullptr;
    TcxDBLookupComboBox *cbMilitaryType = nullptr;
    TcxDBLookupComboBox *cbMilitaryBranch = nullptr;
    // Holds the name outside the row until SaveData; the other editors are bound to their fields.
    TqdmButtonEdit *edtName = nullptr;
    TcxDBTextEdit *edtShortName = nullptr;
    TcxDBLookupComboBox *cbRegion = nullptr;
    TcxDBLookupComboBox *cbDistrict = nullptr;
    TcxDBTextEdit *edtStructure = nullptr;
    TcxDBMemo *edtOrderPace = nullptr;
    TcxDBCheckBox *cbCommisariat = nullptr;
    TcxDBLookupComboBox *cbCommisariatList = nullptr;
    TcxDBMemo *edtAddress = nullptr;

    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

    void FormShow() override;
    void IsMOChange();
    void IsMOClick() {}
    void cbCommisariatChange();
    void cbCommisariatcxEditPropertiesChange() {}
    void cbRegioncxLookupComboBoxPropertiesChange();
    void edtNameButtonClick();

private:
    void buildUi();
    std::unique_ptr<xp::TRefBookLookup> m_types;
    std::unique_ptr<xp::TRefBookLookup> m_branches;
    std::unique_ptr<xp::TRefBookLookup> m_regions;
    std::unique_ptr<xp::TRefBookLookup> m_districts;
    // Unlike the other four, its SQL is replaced whenever the region handler runs.
    std::unique_ptr<xp::TRefBookLookup> m_commissariats;
};
