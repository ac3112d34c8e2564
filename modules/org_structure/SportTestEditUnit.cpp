/*
 * Edits one row of sport_tests. The description editor is bound to its field, while the number
 * sits in an unbound spin editor that NewData and LoadData fill and SaveData copies back into the
 * record. ValidateData asks for a description and for a number that no other row uses.
 */
#include "SportTestEditUnit.h"

#include "Field.h"
#include "Format.h"
#include "RefBookForm.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <limits>

TSportTestEdit::TSportTestEdit(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // The base constructor is told to defer, so the editors exist before FinishCreate runs.
    buildUi();
    FinishCreate();
}

void TSportTestEdit::buildUi()
{
    setObjectName(QStringLiteral("SportTestEdit"));
    Table->SetTableName(QStringLiteral("sport_tests"));
    Table->KeyField = QStringLiteral("id");
    xp::TRefBookEditors e(this);
    edtNum = new TcxSpinEdit(ClientPanel);
    edtNum->setObjectName(QStringLiteral("edtNum"));
    edtNum->setRange(1, std::numeric_limits<int>::max());
    e.Row(QStringLiteral("№"), edtNum);
    connect(edtNum, qOverload<int>(&QSpinBox::valueChanged), this, [this] { MarkModified(); });
    edtName = e.Text(QStringLiteral("edtName"), QStringLiteral("Описание"), QStringLiteral("name"), 255);
}

void TSportTestEdit::NewData()
{
    TxpEditForm::NewData();
    QVariant count;
    xpDataModule()->GetValueFromSQL(count, QStringLiteral("SELECT COUNT(*) FROM sport_tests"));
    // With four rows stored this suggests 5. The number may already be taken, which ValidateData
    // checks.
    edtNum->setValue(int(xp::varIsEmptyOrNull(count) ? 0 : xp::varToInt64(count)) + 1);
    if (xp::rowEditing(this))
        Table->FieldByName(u"num")->SetAsInteger(edtNum->value());
}

void TSportTestEdit::LoadData()
{
    TxpEditForm::LoadData();
    TField *num = xp::rowField(this, QStringLiteral("num"));
    // A missing or NULL number shows as 1, the low end of the editor's range.
    edtNum->setValue(num && !num->IsNull() ? num->AsInteger() : 1);
}

bool TSportTestEdit::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (xp::isBlank(edtName->Text(), false))
        return xp::refuseCheck(edtName, QStringLiteral("Задайте описание"));
    // The record's own row is left out, so an unchanged number passes; a new record compares
    // against id 0.
    const std::unique_ptr<TqdmQuery> same = xpDataModule()->CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT 1 FROM sport_tests WHERE num=%d AND id<>%d"),
                   {edtNum->value(), IsNewRecord() ? 0 : xp::varToInt64(ID)}));
    if (!same->IsEmpty())
        return xp::refuseCheck(edtNum, QStringLiteral("Упражнение с таким номером уже существует"));
    Accepted = true;
    return true;
}

void TSportTestEdit::SaveData()
{
    if (Table->Active() && !Table->ReadOnly) {
        // The number editor writes nothing by itself, so the row may still have to enter editing
        // before the field is set.
        if (!xp::rowEditing(this))
            Table->Edit();
        Table->FieldByName(u"num")->SetAsInteger(edtNum->value());
    }
    Accepted = true;
    TxpEditForm::SaveData();
}
