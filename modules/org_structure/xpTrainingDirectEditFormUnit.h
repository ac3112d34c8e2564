#pragma once

#include "xpEditFormUnit.h"

#include <memory>

class TcxDBCombobox;
class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TcxTextEdit;
class TqdmButtonEdit;

namespace xp {
class TRefBookLookup;
}

// A civil training direction with its classifier entry and the data of the
// latest licence that covers it.
class TxpTrainingDirectEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpTrainingDirectEditForm(QObject *Owner = nullptr);
    ~TxpTrainingDirectEditForm() override;

    TcxDBTextEdit *cxDBTextEdit1 = nullptr; // the index
    TcxDBTextEdit *edtDirection = nullptr;
    TcxDBTextEdit *edtGroup = nullptr;
    TcxDBTextEdit *edtQualification = nullptr;
    TqdmButtonEdit *edtOKSO = nullptr;
    TcxDBCombobox *cbGenGOS = nullptr;
    TcxDBLookupComboBox *lcbScience = nullptr;
    TcxTextEdit *edtRegNum = nullptr;
    TcxTextEdit *edtRegDate = nullptr;
    TcxTextEdit *edtSeria = nullptr;
    TcxTextEdit *edtSerNum = nullptr;

    // False after the index editor was left with too long an index.
    bool IndexValid = true;

    void FormShow() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

    void cxDBTextEdit1cxEditPropertiesValidate();
    void edtOKSOButtonClick();

private:
    void buildUi();
    std::unique_ptr<xp::TRefBookLookup> m_science;
};
