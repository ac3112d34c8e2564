/*
 * Edits one row of qdm_FinalCert: an index, a name and a discipline cycle. The two texts are bound
 * to their fields, while the cycle is stored as a key and shown as a name, so LoadData and the
 * button handler both translate the key for display. A picked cycle goes into the row at once,
 * which leaves SaveData only to mark the form accepted before the base save.
 */
#include "xpFinalCertEditFormUnit.h"

#include "RefBookForm.h"
#include "qdm_data_components.h"
#include "Field.h"
#include "cxDBControls.h"
#include "qdmButtonEdit.h"

TxpFinalCertEditForm::TxpFinalCertEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpFinalCertEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpFinalCertEditForm"));
    Table->SetTableName(QStringLiteral("qdm_FinalCert"));
    Table->KeyField = QStringLiteral("id");
    xp::TRefBookEditors e(this);
    edtIndex = e.Text(QStringLiteral("edtIndex"), QStringLiteral("Индекс"), QStringLiteral("index"), 50);
    edtName = e.Text(QStringLiteral("edtName"), QStringLiteral("Название"), QStringLiteral("Name"), 500);
    edtCycle = e.ButtonEdit(QStringLiteral("edtCycle"), QStringLiteral("Цикл"));
    edtCycle->setOnButtonClick([this](QObject *) {
        Guard(QStringLiteral("edtCycleButtonClick"), [this] { edtCycleButtonClick(); });
    });
}

void TxpFinalCertEditForm::LoadData()
{
    TxpEditForm::LoadData();
    TField *cycle = xp::rowField(this, QStringLiteral("cycle"));
    // A missing field, a null and a key of 0 all end as an empty caption.
    const int key = cycle && !cycle->IsNull() ? cycle->AsInteger() : 0;
    edtCycle->setText(key > 0 ? xp::disciplineCycleName(key) : QString());
}

// The chosen key, 0 when the picker is cancelled; names of up to 200 characters.
void TxpFinalCertEditForm::edtCycleButtonClick()
{
    if (Table->ReadOnly || !Table->Active())
        return;
    const qint32 key = xp::pickDisciplineCycle(QString(), 200);
    // A field can be assigned only while the row is being edited or inserted.
    if (!xp::rowEditing(this))
        Table->Edit();
    Table->FieldByName(u"cycle")->SetAsInteger(key);
    edtCycle->setText(key > 0 ? xp::disciplineCycleName(key) : QString());
    MarkModified();
}

void TxpFinalCertEditForm::SaveData()
{
    Accepted = true;
    TxpEditForm::SaveData();
}
