/*
 * Edits one education_profiles row, a number and a name that are both bound to it. ValidateData
 * asks the base first and then looks for blank fields; SaveData sets Accepted and leaves the
 * writing to the base.
 */
#include "xpEducationProfileEditFormUnit.h"

#include "RefBookForm.h"
#include "qdm_data_components.h"
#include "cxDBControls.h"

TxpEducationProfileEditForm::TxpEducationProfileEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpEducationProfileEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpEducationProfileEditForm"));
    setWindowTitle(QStringLiteral("Профили базового образования"));
    Table->SetTableName(QStringLiteral("education_profiles"));
    Table->KeyField = QStringLiteral("pid");
    xp::TRefBookEditors e(this);
    edtNumber = e.Text(QStringLiteral("edtNumber"), QStringLiteral("Номер"), QStringLiteral("nr"), 5);
    edtName = e.Text(QStringLiteral("edtName"), QStringLiteral("Название"), QStringLiteral("name"), 150);
}

bool TxpEducationProfileEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // The name is checked before the number, although it stands below it on the form, so with both
    // blank only the name's message comes.
    if (xp::isBlank(edtName->Text(), false))
        return xp::refuseCheck(edtName, QStringLiteral("Укажите название."));
    if (xp::isBlank(edtNumber->Text(), false))
        return xp::refuseCheck(edtNumber, QStringLiteral("Укажите номер."));
    return true;
}

void TxpEducationProfileEditForm::SaveData()
{
    Accepted = true;
    TxpEditForm::SaveData();
}
