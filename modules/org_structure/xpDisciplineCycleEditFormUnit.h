/*
 * Declares the edit form for one discipline cycle, which extends the base form's show, new, load,
 * validate and save steps.
 */
#pragma once

#include "xpEditFormUnit.h"

#include <memory>

class TcxComboBox;
class TcxDBCheckBox;
class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxDBTextEdit;

namespace xp {
class TRefBookLookup;
}

// A cycle of disciplines inside a block, tied to the cycle classifier.
class TxpDisciplineCycleEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpDisciplineCycleEditForm(QObject *Owner = nullptr);
    // Defined in the source file, because the unique_ptr members need the complete TRefBookLookup
    // there and it is only declared here.
    ~TxpDisciplineCycleEditForm() override;

    TcxDBTextEdit *edtIndex = nullptr;
    TcxDBTextEdit *edtName = nullptr;
    TcxDBMemo *edtDescript = nullptr;
    TcxDBTextEdit *SortEdit = nullptr;
    TcxDBCheckBox *chkHide = nullptr;
    TcxDBCheckBox *chkIsProf = nullptr;
    TcxDBLookupComboBox *cbDisciplineType = nullptr;
    TcxDBLookupComboBox *cbBlock = nullptr;
    TcxDBLookupComboBox *cbClassifier = nullptr;
    // Not bound to a column: NewData and LoadData set it, SaveData writes it back.
    TcxComboBox *cbStatus = nullptr;

    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

    void FormShow() override;
    void SortEditKeyPress(QObject *Sender, QChar &Key);
    void cxLabel6Click() {}

private:
    void buildUi();
    // Owned by the form; FormShow opens them.
    std::unique_ptr<xp::TRefBookLookup> m_types;
    std::unique_ptr<xp::TRefBookLookup> m_blocks;
    std::unique_ptr<xp::TRefBookLookup> m_classifier;
};
