/*
 * Edits one c_edcycle row. Number, name, sorting and the exam flag are bound to the row, while the
 * status combo is plain, so LoadData shows the stored status and SaveData writes the chosen one
 * before the base saves.
 */
#include "xpEdCycleEditFormUnit.h"

#include "RefBookForm.h"
#include "qdm_data_components.h"
#include "Field.h"
#include "cxComboBox.h"
#include "cxDBControls.h"

TxpEdCycleEditForm::TxpEdCycleEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpEdCycleEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpEdCycleEditForm"));
    Table->SetTableName(QStringLiteral("c_edcycle"));
    Table->KeyField = QStringLiteral("c_edcycle");
    xp::TRefBookEditors e(this);
    edtNumber = e.Text(QStringLiteral("edtNumber"), QStringLiteral("Номер"), QStringLiteral("number"), 20);
    edtName = e.Text(QStringLiteral("edtName"), QStringLiteral("Название"), QStringLiteral("name"), 150);
    edtSorting = e.Text(QStringLiteral("edtSorting"), QStringLiteral("Сортировка"), QStringLiteral("sorting"), 4);
    xp::setDigitsOnly(edtSorting);
    chkExam = e.Check(QStringLiteral("chkExam"), QStringLiteral("Экзамен по модулю"), QStringLiteral("exam"));
    cbStatus = e.PlainCombo(QStringLiteral("cbStatus"), QStringLiteral("Статус"), {});
    xp::fillStatusCombo(cbStatus);
    // activated fires for the user's choice only, so the SetItemIndex in NewData does not mark the
    // form modified.
    connect(cbStatus, qOverload<int>(&QComboBox::activated), this, [this] { MarkModified(); });
}

void TxpEdCycleEditForm::NewData()
{
    TxpEditForm::NewData();
    cbStatus->SetItemIndex(0);
}

void TxpEdCycleEditForm::LoadData()
{
    TxpEditForm::LoadData();
    TField *status = xp::rowField(this, QStringLiteral("status"));
    // A row without the field is shown as an invalid QVariant instead of reading through a null
    // pointer.
    xp::showStatus(cbStatus, status ? status->AsVariant() : QVariant(), false);
}

bool TxpEdCycleEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // These checks stop at the first refusal, so one message comes at a time.
    if (xp::isBlank(edtNumber->Text(), true))
        return xp::refuseCheck(edtNumber, QStringLiteral("Укажите номер."));
    if (xp::isBlank(edtName->Text(), true))
        return xp::refuseCheck(edtName, QStringLiteral("Укажите название."));
    return true;
}

void TxpEdCycleEditForm::SaveData()
{
    if (!Table->ReadOnly && Table->Active()) {
        // A field can be set only while its row is being edited, so editing is started first when
        // needed.
        if (!xp::rowEditing(this))
            Table->Edit();
        Table->FieldByName(u"status")->SetAsInteger(xp::statusOf(cbStatus));
    }
    Accepted = true;
    TxpEditForm::SaveData();
}
