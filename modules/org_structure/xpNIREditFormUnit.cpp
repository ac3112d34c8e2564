/*
 * Edits one qdm_NIR row, with index and name data-bound and cycle and lesson type kept in step by
 * hand. FormCreate fills the lesson type list before LoadData can select a key in it. The two
 * unbound values reach the row at different moments: a picked cycle at once, the lesson type only
 * in SaveData.
 */
#include "xpNIREditFormUnit.h"

#include "RefBookForm.h"
#include <QScopeGuard>
#include "Field.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

TxpNIREditForm::TxpNIREditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpNIREditForm::buildUi()
{
    setObjectName(QStringLiteral("xpNIREditForm"));
    setWindowTitle(QStringLiteral("Практики и научно-исследовательские работы"));
    Table->SetTableName(QStringLiteral("qdm_NIR"));
    Table->KeyField = QStringLiteral("id");
    xp::TRefBookEditors e(this);
    edtIndex = e.Text(QStringLiteral("edtIndex"), QStringLiteral("Индекс"), QStringLiteral("index"), 50);
    edtName = e.Text(QStringLiteral("edtName"), QStringLiteral("Название"), QStringLiteral("Name"), 500);
    edtCycle = e.ButtonEdit(QStringLiteral("edtCycle"), QStringLiteral("Цикл"));
    edtCycle->setOnButtonClick([this](QObject *) {
        Guard(QStringLiteral("edtCycleButtonClick"), [this] { edtCycleButtonClick(); });
    });
    cbEventTool = e.PlainCombo(QStringLiteral("cbEventTool"), QStringLiteral("Вид занятия"), {});
    // activated comes only from a user's choice, so filling the list and selecting the stored key
    // leave the record unmodified.
    connect(cbEventTool, qOverload<int>(&QComboBox::activated), this, [this] { MarkModified(); });
}

void TxpNIREditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        return;
    // The combo's events stay locked while its items are replaced; the scope guard unlocks them on
    // each way out, also when the query throws.
    cbEventTool->SetEventsLocked(true, false);
    const auto unlock = qScopeGuard([this] { cbEventTool->SetEventsLocked(false, false); });
    cbEventTool->ItemList().Clear();
    const std::unique_ptr<TqdmQuery> q =
        dm->CreateDataSetFromSQL(QStringLiteral("SELECT typeid, typename FROM EventTools ORDER BY typename"));
    // Each item carries its typeid beside the shown typename, since eventtools_id stores the key
    // and not the text.
    for (q->First(); !q->Eof(); q->Next())
        cbEventTool->ItemList().AddObject(q->Fields()[1]->AsString(), qint64(q->Fields()[0]->AsInteger()));
}

void TxpNIREditForm::LoadData()
{
    TxpEditForm::LoadData();
    TField *cycle = xp::rowField(this, QStringLiteral("cycle"));
    // A missing or NULL cycle is shown as key 0, the same value a cancelled picker stores.
    const int key = cycle && !cycle->IsNull() ? cycle->AsInteger() : 0;
    edtCycle->setText(xp::disciplineCycleName(key));
    TField *tool = xp::rowField(this, QStringLiteral("eventtools_id"));
    SelectComboByKey(cbEventTool, tool && !tool->IsNull() ? tool->AsLargeInt() : 0);
}

// A cancelled picker writes 0.
void TxpNIREditForm::edtCycleButtonClick()
{
    // Writing to the row needs an open, writable table, so the picker isn't even shown without
    // one.
    if (Table->ReadOnly || !Table->Active())
        return;
    const qint32 key = xp::pickDisciplineCycle(QStringLiteral("Цикл"), 0);
    if (!xp::rowEditing(this))
        Table->Edit();
    Table->FieldByName(u"cycle")->SetAsInteger(key);
    edtCycle->setText(xp::disciplineCycleName(key));
    MarkModified();
}

bool TxpNIREditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (xp::isBlank(edtName->Text(), false))
        return xp::refuseCheck(edtName, QStringLiteral("Укажите название."));
    return true;
}

void TxpNIREditForm::SaveData()
{
    // On a read-only or closed table only the copying is skipped; Accepted and the base save still
    // follow.
    if (!Table->ReadOnly && Table->Active()) {
        if (!xp::rowEditing(this))
            Table->Edit();
        // Key 0 is written when no lesson type is selected, and LoadData looks for that same 0
        // when the field is NULL.
        Table->FieldByName(u"eventtools_id")->SetAsLargeInt(GetSelectedKey(cbEventTool, 0));
    }
    Accepted = true;
    TxpEditForm::SaveData();
}
