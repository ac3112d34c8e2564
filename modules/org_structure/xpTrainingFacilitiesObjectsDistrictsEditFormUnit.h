/*
 * Declares a record form that mixes bound editors with a type combo synchronised by hand in
 * FormCreate, FormShow and SaveData.
 */
#pragma once

#include "xpEditFormUnit.h"

#include <memory>

class QToolButton;
class TcxComboBox;
class TcxDBLookupComboBox;
class TcxDBTextEdit;

namespace xp {
class TRefBookLookup;
}

// The record form of a base of facility objects: its title, military
// district and standard base type.
class TTxpTrainingFacilitiesObjectsDistrictsEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TTxpTrainingFacilitiesObjectsDistrictsEditForm(QObject *Owner = nullptr);
    ~TTxpTrainingFacilitiesObjectsDistrictsEditForm() override;

    TcxDBTextEdit *edtTitle = nullptr;
    TcxDBLookupComboBox *lcbDistrict = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    TcxComboBox *cbStandardType = nullptr;
    QToolButton *SpeedButton2 = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void SaveData() override;
    void SpeedButton1Click();
    void SpeedButton2Click();

private:
    void buildUi();
    // Source of the rows shown by lcbDistrict; created in buildUi and opened in FormCreate. The
    // forward declared type is why the destructor is defined in the .cpp.
    std::unique_ptr<xp::TRefBookLookup> m_districts;
};
