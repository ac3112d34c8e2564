/*
 * Declares the room type form, whose bound editors work on the current row while the overrides
 * handle the event type list around the base form's steps.
 */
#pragma once

#include "xpEditFormUnit.h"

#include <memory>

class TcxCheckComboBox;
class TcxDBCombobox;
class TcxDBLookupComboBox;
class TcxDBTextEdit;

namespace xp {
class TRefBookLookup;
}

class TxpRoomTypesEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpRoomTypesEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtNumber = nullptr;
    TcxDBTextEdit *edtName = nullptr;
    TcxDBCombobox *cbPurpose = nullptr;
    TcxCheckComboBox *ccbEventTypes = nullptr;
    TcxDBTextEdit *edtStdAmount = nullptr;
    TcxDBLookupComboBox *lcbStandardType = nullptr;

    /* Defined in the .cpp, because unique_ptr needs the complete TRefBookLookup to delete it. */
    ~TxpRoomTypesEditForm() override;
    void FormCreate() override;
    void FormShow() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

private:
    void buildUi();
    /* Owned here; feeds lcbStandardType. */
    std::unique_ptr<xp::TRefBookLookup> m_standardTypes;
};
