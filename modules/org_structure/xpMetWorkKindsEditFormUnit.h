#pragma once

#include "xpEditFormUnit.h"

#include <memory>

class TcxCheckBox;
class TcxComboBox;
class TcxDBCheckBox;
class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxSpinEdit;
class TcxCalcEdit;

namespace xp {
class TRefBookLookup;
}

// A kind of methodical, science, educational, teaching or professional work;
// the owning list form's Tag names the family (the mode).
class TxpMetWorkKindsEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpMetWorkKindsEditForm(QObject *Owner = nullptr);
    ~TxpMetWorkKindsEditForm() override;

    TcxDBMemo *edtKindName = nullptr;
    TcxComboBox *cbRazdel = nullptr;
    TcxDBLookupComboBox *cbUnit = nullptr;
    TcxDBCheckBox *chkByCourses = nullptr;
    TcxCalcEdit *seNormalValue = nullptr;
    TcxComboBox *cbValueType = nullptr;
    TcxSpinEdit *seColIndex = nullptr;
    TcxDBTextEdit *edtSorting = nullptr;
    TcxCheckBox *chkArchive = nullptr;
    // -1 without an owning list form.
    int Mode = -1;

    void SetAccess() override;
    // The mode's section: the table has a section row for every mode.
    QString GetAccessSection() const override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;

    void FormCreate() override;
    void SaveButtonClick() override;

    // The rights section of a mode; empty outside 0..4.
    static QString ModeSection(int Mode);

private:
    void buildUi();
    std::unique_ptr<xp::TRefBookLookup> m_units;
};
