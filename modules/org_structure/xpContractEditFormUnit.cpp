/*
 * Edits one xp_contracts row through four bound editors. The constructor builds them before it
 * calls FinishCreate. NewData presets both dates, ValidateData refuses a blank number or infocard,
 * and SaveData marks the form as accepted and leaves the writing to the base class.
 */
#include "xpContractEditFormUnit.h"

#include "RefBookForm.h"
#include "qdm_data_components.h"
#include <QDateTime>
#include "Clock.h"
#include "Field.h"
#include "cxDBControls.h"

TxpContractEditForm::TxpContractEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpContractEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpContractEditForm"));
    setWindowTitle(QStringLiteral("Договор"));
    Table->SetTableName(QStringLiteral("xp_contracts"));
    Table->KeyField = QStringLiteral("idcontract");
    xp::TRefBookEditors e(this);
    edtNumber = e.Text(QStringLiteral("edtNumber"), QStringLiteral("Номер договора"), QStringLiteral("c_number"), 50);
    edtDate = e.Date(QStringLiteral("edtDate"), QStringLiteral("Дата договора"), QStringLiteral("c_date"));
    edtInfocard = e.Text(QStringLiteral("edtInfocard"), QStringLiteral("Инфокарта"), QStringLiteral("infocard"), 255);
    edtInfocardDate = e.Date(QStringLiteral("edtInfocardDate"), QStringLiteral("Дата инфокарты"), QStringLiteral("ic_date"));
}

void TxpContractEditForm::NewData()
{
    TxpEditForm::NewData();
    // Fields can be set only while the row is being edited; otherwise the dates are left as the
    // base class made them.
    if (!xp::rowEditing(this))
        return;
    // Midnight, so that both fields hold a day without a time.
    const QDateTime today(xp::today(), QTime(0, 0));
    Table->FieldByName(u"c_date")->SetAsDateTime(today);
    Table->FieldByName(u"ic_date")->SetAsDateTime(today);
}

bool TxpContractEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (xp::isBlank(edtNumber->Text(), false))
        return xp::refuseCheck(edtNumber, QStringLiteral("Заполните номер договора"));
    if (xp::isBlank(edtInfocard->Text(), false))
        return xp::refuseCheck(edtInfocard, QStringLiteral("Заполните инфокарту"));
    Accepted = true;
    return true;
}

void TxpContractEditForm::SaveData()
{
    Accepted = true;
    TxpEditForm::SaveData();
}
