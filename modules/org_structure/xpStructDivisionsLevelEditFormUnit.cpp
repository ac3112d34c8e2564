/*
 * Edits one level of the structural divisions: its name, short name and code, all bound to fields
 * of the row. The base form does the loading and saving; the methods here set up the table and
 * editors and add the required-field checks.
 */
#include "xpStructDivisionsLevelEditFormUnit.h"

#include "RefBookForm.h"
#include "qdm_data_components.h"
#include "cxDBControls.h"

TxpStructDivisionsLevelEditForm::TxpStructDivisionsLevelEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // The table name, key field and editors have to be in place before FinishCreate completes the
    // form.
    buildUi();
    FinishCreate();
}

void TxpStructDivisionsLevelEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpStructDivisionsLevelEditForm"));
    Table->SetTableName(QStringLiteral("struct_divisions_levels"));
    Table->KeyField = QStringLiteral("sdlid");
    xp::TRefBookEditors e(this);
    edtName = e.Text(QStringLiteral("edtName"), QStringLiteral("Название"), QStringLiteral("LevelName"), 100);
    edtShortName = e.Text(QStringLiteral("edtShortName"), QStringLiteral("Сокращенное наименование"),
                          QStringLiteral("shortname"), 20);
    edtCode = e.Text(QStringLiteral("edtCode"), QStringLiteral("Код для \"Diveruzuzi-DEZ\""), QStringLiteral("code"), 6);
}

bool TxpStructDivisionsLevelEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // Name and code are mandatory, while the short name may stay empty. The first failed check
    // ends the validation, so the user sees one message at a time.
    if (xp::isBlank(edtName->Text(), true))
        return xp::refuseCheck(edtName, QStringLiteral("Укажите название."));
    if (xp::isBlank(edtCode->Text(), true))
        return xp::refuseCheck(edtCode, QStringLiteral("Заполните код"));
    return true;
}

void TxpStructDivisionsLevelEditForm::SaveData()
{
    Accepted = true;
    TxpEditForm::SaveData();
}
