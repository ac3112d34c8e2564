/*
 * Edits the name of one method_assoc_levels row through a single data-bound editor, which
 * ValidateData requires to be filled in before SaveData hands over to the base form.
 */
#include "xpMethodAssocLevelEditFormUnit.h"

#include "RefBookForm.h"
#include "qdm_data_components.h"
#include "cxDBControls.h"

TxpMethodAssocLevelEditForm::TxpMethodAssocLevelEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // The table name and the editor have to be in place before FinishCreate runs, so buildUi goes
    // first.
    buildUi();
    FinishCreate();
}

// The key field comes from the opener (the list passes malid).
void TxpMethodAssocLevelEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpMethodAssocLevelEditForm"));
    Table->SetTableName(QStringLiteral("method_assoc_levels"));
    xp::TRefBookEditors e(this);
    edtName = e.Text(QStringLiteral("edtName"), QStringLiteral("Название"), QStringLiteral("LevelName"), 100);
}

bool TxpMethodAssocLevelEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (xp::isBlank(edtName->Text(), true))
        return xp::refuseCheck(edtName, QStringLiteral("Укажите название уровня методического объединения."));
    return true;
}

void TxpMethodAssocLevelEditForm::SaveData()
{
    Accepted = true;
    TxpEditForm::SaveData();
}
