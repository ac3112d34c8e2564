#include "ActTypeEditFormUnit.h"

#include "RefBookForm.h"
#include "qdm_data_components.h"
#include "cxDBControls.h"

TActTypeEditForm::TActTypeEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// The "Отчет ZAV" box of the design is bound to nothing and is left out.
void TActTypeEditForm::buildUi()
{
    setObjectName(QStringLiteral("ActTypeEditForm"));
    Table->SetTableName(QStringLiteral("acttype"));
    Table->KeyField = QStringLiteral("acid");
    xp::TRefBookEditors e(this);
    edtName = e.Text(QStringLiteral("edtName"), QStringLiteral("Название"), QStringLiteral("name"), 255);
}

// The inherited check is not asked.
bool TActTypeEditForm::ValidateData()
{
    if (xp::isBlank(edtName->Text(), true))
        return xp::refuseCheck(edtName, QStringLiteral("Заполните поле \"Название\"."));
    return true;
}

void TActTypeEditForm::SaveData()
{
    Accepted = true;
    TxpEditForm::SaveData();
}
