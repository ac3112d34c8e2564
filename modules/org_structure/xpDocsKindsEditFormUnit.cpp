/*
 * Edits one docs_kinds row through a single bound name field; it adds no check, so the base
 * ValidateData alone decides whether the record may be saved.
 */
#include "xpDocsKindsEditFormUnit.h"

#include "RefBookForm.h"
#include "qdm_data_components.h"
#include "cxDBControls.h"

TxpDocsKindsEditForm::TxpDocsKindsEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // The table and the editor have to exist before FinishCreate.
    buildUi();
    FinishCreate();
}

void TxpDocsKindsEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpDocsKindsEditForm"));
    Table->SetTableName(QStringLiteral("docs_kinds"));
    Table->KeyField = QStringLiteral("did");
    xp::TRefBookEditors e(this);
    edtName = e.Text(QStringLiteral("edtName"), QStringLiteral("Название"), QStringLiteral("docname"), 50);
}

void TxpDocsKindsEditForm::SaveData()
{
    Accepted = true;
    TxpEditForm::SaveData();
}
