/*
 * Edits one row of Science_assoc_levels: a name bound to the table and a type stored as the
 * position of the chosen item in a fixed list. LoadData turns the stored number into a selection
 * and SaveData writes the selection back before the base form saves.
 */
#include "xpScienceAssocLevelEditFormUnit.h"

#include "RefBookForm.h"
#include "qdm_data_components.h"
#include "Field.h"
#include "cxComboBox.h"
#include "cxDBControls.h"

TxpScienceAssocLevelEditForm::TxpScienceAssocLevelEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// Keyed by salid, as the main window's list and the science forms have it.
void TxpScienceAssocLevelEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpScienceAssocLevelEditForm"));
    Table->SetTableName(QStringLiteral("Science_assoc_levels"));
    Table->KeyField = QStringLiteral("salid");
    xp::TRefBookEditors e(this);
    edtName = e.Text(QStringLiteral("edtName"), QStringLiteral("Название"), QStringLiteral("LevelName"), 100);
    // The order of the items is the stored value: 0, 1 and 2 from the top. Inserting or moving an
    // item would change the meaning of rows already stored, so a new one belongs at the end.
    cbType = e.PlainCombo(QStringLiteral("cbType"), QStringLiteral("Тип"),
                          {QStringLiteral("Другие"), QStringLiteral("Научная рота"),
                           QStringLiteral("Диссертационный совет")});
    connect(cbType, qOverload<int>(&QComboBox::activated), this, [this] { MarkModified(); });
}

void TxpScienceAssocLevelEditForm::NewData()
{
    TxpEditForm::NewData();
    cbType->SetItemIndex(0);
}

void TxpScienceAssocLevelEditForm::LoadData()
{
    TxpEditForm::LoadData();
    TField *type = xp::rowField(this, QStringLiteral("leveltype"));
    const int index = type && !type->IsNull() ? type->AsInteger() : -1;
    // A null or a number outside the list, such as 3, leaves the combo without a selection;
    // SaveData then does not touch leveltype.
    cbType->SetItemIndex(index >= 0 && index < cbType->count() ? index : -1);
}

bool TxpScienceAssocLevelEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (xp::isBlank(edtName->Text(), true))
        return xp::refuseCheck(edtName, QStringLiteral("Укажите название уровня методического объединения."));
    return true;
}

void TxpScienceAssocLevelEditForm::SaveData()
{
    if (!Table->ReadOnly && Table->Active() && cbType->ItemIndex() >= 0) {
        if (!xp::rowEditing(this))
            Table->Edit();
        Table->FieldByName(u"leveltype")->SetAsInteger(cbType->ItemIndex());
    }
    Accepted = true;
    TxpEditForm::SaveData();
}
