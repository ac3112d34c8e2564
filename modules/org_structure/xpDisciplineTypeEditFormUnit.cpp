/*
 * Edits one discipline_type row, a number and a name that are both bound to it. The constructor
 * defers the base creation and finishes it after the editors are built; ValidateData then looks
 * for blank fields and SaveData marks the form accepted before the base saves.
 */
#include "xpDisciplineTypeEditFormUnit.h"

#include "RefBookForm.h"
#include "qdm_data_components.h"
#include "cxDBControls.h"

TxpDisciplineTypeEditForm::TxpDisciplineTypeEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    // Comes last, so that the table name, the key field and the editors are set by then.
    FinishCreate();
}

void TxpDisciplineTypeEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpDisciplineTypeEditForm"));
    setWindowTitle(QStringLiteral("Тип дисциплины"));
    Table->SetTableName(QStringLiteral("discipline_type"));
    Table->KeyField = QStringLiteral("discipline_type");
    xp::TRefBookEditors e(this);
    edtNumber = e.Text(QStringLiteral("edtNumber"), QStringLiteral("Номер"), QStringLiteral("nomer"), 6);
    edtName = e.Memo(QStringLiteral("edtName"), QStringLiteral("Название"), QStringLiteral("name"), 300);
}

// Every check runs, so that both messages come when both fields are empty;
// the inherited check is not asked.
bool TxpDisciplineTypeEditForm::ValidateData()
{
    // A refusal replaces this value, and no later check sets it back to true.
    bool ok = true;
    if (xp::isBlank(edtNumber->Text(), true))
        ok = xp::refuseCheck(edtNumber, QStringLiteral("Заполните поле \"Номер\"."));
    if (xp::isBlank(edtName->Text(), true))
        ok = xp::refuseCheck(edtName, QStringLiteral("Заполните поле \"Название\"."));
    return ok;
}

void TxpDisciplineTypeEditForm::SaveData()
{
    Accepted = true;
    TxpEditForm::SaveData();
}
