#pragma once

#include "xpEditFormUnit.h"

#include <memory>

class TDBRadioGroup;
class TDataSource;
class TPersonnelDBSpinEdit;
class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TqdmQuery;

// One military rank of the rank book: its names, its classifier entry, its
// place in the rank lists and whether it is a rank of a foreign state.
class TxpMilitaryRankEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpMilitaryRankEditForm(QObject *Owner = nullptr);
    ~TxpMilitaryRankEditForm() override;

    TcxDBTextEdit *edTitle = nullptr;
    TcxDBTextEdit *edShortTitle = nullptr;
    TcxDBTextEdit *edShortTitle1 = nullptr;
    TcxDBLookupComboBox *lcbIdOkin = nullptr;
    TPersonnelDBSpinEdit *edLevel = nullptr;
    TDBRadioGroup *rgForeignState = nullptr;
    std::unique_ptr<TqdmQuery> qryOKIN17;

    void FormCreate() override;
    void FormShow() override;
    void NewData() override;
    void SetReadOnly() override;
    void SaveData() override;

private:
    void buildUi();
    TDataSource *m_okinSource = nullptr;
};
