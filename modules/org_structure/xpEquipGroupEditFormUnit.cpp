/*
 * Edits one equip_group row, with a bound number and name and a plain combo for the type. The type
 * is stored as the combo's index, with index 0 stored as null, so LoadData and SaveData both
 * depend on the order of the items.
 */
#include "xpEquipGroupEditFormUnit.h"

#include "RefBookForm.h"
#include "qdm_data_components.h"
#include "Field.h"
#include "cxComboBox.h"
#include "cxDBControls.h"

TxpEquipGroupEditForm::TxpEquipGroupEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpEquipGroupEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpEquipGroupEditForm"));
    Table->SetTableName(QStringLiteral("equip_group"));
    Table->KeyField = QStringLiteral("IdEquipGroup");
    xp::TRefBookEditors e(this);
    edtNumber = e.Text(QStringLiteral("edtNumber"), QStringLiteral("Номер"), QStringLiteral("GroupNum"), 5);
    xp::setDigitsOnly(edtNumber);
    edtName = e.Text(QStringLiteral("edtName"), QStringLiteral("Название"), QStringLiteral("GroupName"), 100);
    // The positions are the stored values: "Машины" is 1 and "Оборудование" is 2. Reordering these
    // items would change the meaning of the rows already saved.
    cbGroupType = e.PlainCombo(QStringLiteral("cbGroupType"), QStringLiteral("Группа"),
                               {QStringLiteral("Компьютеры"), QStringLiteral("Машины"), QStringLiteral("Оборудование")});
    connect(cbGroupType, qOverload<int>(&QComboBox::activated), this, [this] { MarkModified(); });
}

// Starts on "Компьютеры", so that a stored null (computers or no choice)
// reads back as it instead of an empty box.
void TxpEquipGroupEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    // The empty item goes to the end, at index 3, so the three names keep their indexes.
    cbGroupType->ItemList().Add(QString());
    cbGroupType->SetItemIndex(0);
}

// A null type leaves the combo as it was.
void TxpEquipGroupEditForm::LoadData()
{
    TxpEditForm::LoadData();
    TField *type = xp::rowField(this, QStringLiteral("group_type"));
    if (type && !type->IsNull()) {
        const int index = type->AsInteger();
        // A number outside the list selects nothing: with four items, 9 becomes -1.
        cbGroupType->SetItemIndex(index >= 0 && index < cbGroupType->count() ? index : -1);
    }
}

bool TxpEquipGroupEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (xp::isBlank(edtName->Text(), true))
        return xp::refuseCheck(edtName, QStringLiteral("Укажите название."));
    return true;
}

void TxpEquipGroupEditForm::SaveData()
{
    if (!Table->ReadOnly && Table->Active()) {
        if (!xp::rowEditing(this))
            Table->Edit();
        TField *type = Table->FieldByName(u"group_type");
        // Index 0 and no selection (-1) both end up as null.
        if (cbGroupType->ItemIndex() >= 1)
            type->SetAsInteger(cbGroupType->ItemIndex());
        else
            type->Clear();
    }
    Accepted = true;
    TxpEditForm::SaveData();
}
