/*
 * Edits the rows of order_types that have doc_type "S". The name is bound to the table, and the
 * mark is set by code both when a row is created and again when it is saved, so the user never
 * enters it.
 */
#include "xpScienceWorkTypesEditFormUnit.h"

#include "RefBookForm.h"
#include "qdm_data_components.h"
#include "Field.h"
#include "cxDBControls.h"

TxpScienceWorkTypesEditForm::TxpScienceWorkTypesEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpScienceWorkTypesEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpScienceWorkTypesEditForm"));
    setWindowTitle(QStringLiteral("Виды научных работ"));
    Table->SetTableName(QStringLiteral("order_types"));
    Table->KeyField = QStringLiteral("order_type_id");
    xp::TRefBookEditors e(this);
    edtName = e.Text(QStringLiteral("edtName"), QStringLiteral("Вид деятельности"), QStringLiteral("order_type"), 100);
}

// The table also keeps the kinds of orders: these rows are the science ones.
void TxpScienceWorkTypesEditForm::NewData()
{
    TxpEditForm::NewData();
    // The field can be set only while the new row is being edited; otherwise the mark is left to
    // SaveData.
    if (xp::rowEditing(this))
        Table->FieldByName(u"doc_type")->SetAsString(QStringLiteral("S"));
}

bool TxpScienceWorkTypesEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (xp::isBlank(edtName->Text(), true))
        return xp::refuseCheck(edtName, QStringLiteral("Заполните название"));
    return true;
}

void TxpScienceWorkTypesEditForm::SaveData()
{
    if (!Table->ReadOnly && Table->Active()) {
        // A row in browse state must be switched to edit before doc_type is set, even if the user
        // changed nothing.
        if (!xp::rowEditing(this))
            Table->Edit();
        Table->FieldByName(u"doc_type")->SetAsString(QStringLiteral("S"));
    }
    Accepted = true;
    TxpEditForm::SaveData();
}
