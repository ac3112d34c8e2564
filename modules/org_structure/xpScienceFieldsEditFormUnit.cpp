/*
 * Edits one row of xp_workfields through a single memo bound to its name. ValidateData is the only
 * step added to the base form: it refuses a blank name and otherwise sets Accepted.
 */
#include "xpScienceFieldsEditFormUnit.h"

#include "RefBookForm.h"
#include "qdm_data_components.h"
#include "cxDBControls.h"

TxpScienceFieldsEditForm::TxpScienceFieldsEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpScienceFieldsEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpScienceFieldsEditForm"));
    Table->SetTableName(QStringLiteral("xp_workfields"));
    Table->KeyField = QStringLiteral("idfield");
    xp::TRefBookEditors e(this);
    edtName = e.Memo(QStringLiteral("edtName"), QStringLiteral("Направление научной работы"), QStringLiteral("name"), 1500);
}

// No SaveData of its own: a passed check allows the save.
bool TxpScienceFieldsEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // Accepted is left untouched on a refusal, so it is set only once both the base checks and
    // this one have passed.
    if (xp::isBlank(edtName->Text(), true))
        return xp::refuseCheck(edtName, QStringLiteral("Заполните название."));
    Accepted = true;
    return true;
}
