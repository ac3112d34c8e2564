/*
 * Edits one row of discipline_blocks, mixing field-bound editors with two plain combos for the
 * block type and the status. LoadData copies those two values from the row to the combos and
 * SaveData writes them back, so both sides must change together. ValidateData refuses a move to
 * the archive while rows below the block are still in force.
 */
#include "DisciplineBlockEditFormUnit.h"

#include "DisciplineArchiveCheck.h"
#include "Field.h"
#include "RefBookForm.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"

TDisciplineBlockEditForm::TDisciplineBlockEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TDisciplineBlockEditForm::buildUi()
{
    setObjectName(QStringLiteral("DisciplineBlockEditForm"));
    Table->SetTableName(QStringLiteral("discipline_blocks"));
    Table->KeyField = QStringLiteral("id");
    xp::TRefBookEditors e(this);
    edtIndex = e.Text(QStringLiteral("edtIndex"), QStringLiteral("Индекс"), QStringLiteral("index"), 10);
    edtName = e.Text(QStringLiteral("edtName"), QStringLiteral("Блок"), QStringLiteral("name"));
    cbBlockType = e.PlainCombo(QStringLiteral("cbBlockType"), QStringLiteral("Тип блока"),
                               {QStringLiteral("Дисциплины"), QStringLiteral("Практики"), QStringLiteral("ГИА")});
    cxDBTextEdit1 = e.Text(QStringLiteral("cxDBTextEdit1"), QStringLiteral("Сортировка"), QStringLiteral("sorting"), 4);
    xp::setDigitsOnly(cxDBTextEdit1);
    chkHide = e.Check(QStringLiteral("chkHide"), QStringLiteral("Скрыть в РУП и учебном плане"), QStringLiteral("hide"));
    cbStatus = e.PlainCombo(QStringLiteral("cbStatus"), QStringLiteral("Статус"), {});
    xp::fillStatusCombo(cbStatus);
    // These combos are bound to no field, so a user's choice has to mark the record as modified
    // here. The activated signal does not fire when code sets the index, so loading leaves the
    // mark alone.
    for (TcxComboBox *c : {cbBlockType, cbStatus})
        connect(c, qOverload<int>(&QComboBox::activated), this, [this] { MarkModified(); });
}

void TDisciplineBlockEditForm::NewData()
{
    TxpEditForm::NewData();
    cbStatus->SetItemIndex(0);
    cbBlockType->SetItemIndex(0);
}

void TDisciplineBlockEditForm::LoadData()
{
    TxpEditForm::LoadData();
    TField *type = xp::rowField(this, QStringLiteral("block_type"));
    const qint64 position = type && !type->IsNull() ? type->AsLargeInt() : -1;
    // The stored number is a list position: with three entries 0 to 2 are shown, while 3, a
    // negative number or null leaves the combo without a choice.
    cbBlockType->SetItemIndex(position >= 0 && position < cbBlockType->count() ? int(position) : -1);
    TField *status = xp::rowField(this, QStringLiteral("status"));
    xp::showStatus(cbStatus, status ? status->AsVariant() : QVariant());
}

bool TDisciplineBlockEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    return xp::disciplineArchiveAllowed(
        this, cbStatus, xp::DisciplineBlockInForceSQL, QStringLiteral("id"),
        QStringLiteral("Невозможно перевести блок в архив, т.к. имеются действующие связанные записи"));
}

void TDisciplineBlockEditForm::SaveData()
{
    if (!Table->ReadOnly && Table->Active()) {
        // The row may already be open for editing, and Edit is called only when it is not.
        if (!xp::rowEditing(this))
            Table->Edit();
        // No choice, index -1, is stored as null.
        xp::setRowField(this, "block_type", cbBlockType->ItemIndex() >= 0 ? QVariant(qint32(cbBlockType->ItemIndex()))
                                                                          : QVariant());
        xp::setRowField(this, "status", qint32(xp::statusOf(cbStatus)));
    }
    Accepted = true;
    TxpEditForm::SaveData();
}
