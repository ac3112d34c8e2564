/*
 * Edits one numbered entry of duties_officials through three data-bound controls, so typed values
 * reach the row without copying code here. A new entry is offered the number after the highest one
 * in use. Validation runs the base checks first and then insists on a title and a text.
 */
#include "xpDutiesOfficialsEditFormUnit.h"

#include "Field.h"
#include "PersonnelDBSpinEdit.h"
#include "PoTranslator.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

#include <QGridLayout>
#include <QLabel>

// Table name, key field and bound controls are all set up before FinishCreate, which closes the
// deferred construction.
TxpDutiesOfficialsEditForm::TxpDutiesOfficialsEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpDutiesOfficialsEditForm"));
    setWindowTitle(QStringLiteral("Обязанности должностных лиц"));
    UnitName = QStringLiteral("xpDutiesOfficialsEditFormUnit");
    Table->SetTableName(QStringLiteral("duties_officials"));
    Table->KeyField = QStringLiteral("id_duty");
    TableName = QStringLiteral("duties_officials");
    auto *grid = new QGridLayout(ClientPanel);
    edtOrderNumber = new TPersonnelDBSpinEdit(ClientPanel, DataSource, QStringLiteral("order_number"), 1, 10000);
    edtOrderNumber->setObjectName(QStringLiteral("edtOrderNumber"));
    edtTitle = new TcxDBTextEdit(ClientPanel);
    edtTitle->setObjectName(QStringLiteral("edtTitle"));
    edtTitle->setMaxLength(150);
    edtTitle->SetDataSource(DataSource);
    edtTitle->SetDataField(QStringLiteral("title"));
    edtDutyText = new TcxDBMemo(ClientPanel);
    edtDutyText->setObjectName(QStringLiteral("edtDutyText"));
    edtDutyText->SetDataSource(DataSource);
    edtDutyText->SetDataField(QStringLiteral("duty_text"));
    grid->addWidget(new QLabel(QStringLiteral("Порядковый номер"), ClientPanel), 0, 0);
    grid->addWidget(edtOrderNumber, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Заголовок"), ClientPanel), 1, 0);
    grid->addWidget(edtTitle, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Описание"), ClientPanel), 2, 0, Qt::AlignTop);
    grid->addWidget(edtDutyText, 2, 1);
    grid->setRowStretch(2, 1);
    resize(560, 380);
    FinishCreate();
}

TxpDutiesOfficialsEditForm::~TxpDutiesOfficialsEditForm() = default;

void TxpDutiesOfficialsEditForm::NewData()
{
    TxpEditForm::NewData();
    // The proposed number makes sense just for a row being inserted; in any other state the field
    // is left alone.
    if (!Table->Active() || Table->State() != dsInsert)
        return;
    // With a highest number of 7 the new entry gets 8. An empty table makes coalesce return 0, so
    // the first entry gets 1. The number is a proposal that the user can still change.
    QVariant last;
    dataModule().GetValueFromSQLDef(last, QStringLiteral("select coalesce(max(order_number), 0) from duties_officials"),
                                    QVariant(0));
    Table->FieldByName(u"order_number")->SetAsInteger(last.toInt() + 1);
    // The value was written straight into the field, so the spin box is told to show it.
    edtOrderNumber->Refresh();
}

// Stops at the first failed check, with the focus already on the control to fill in. Text made of
// spaces or line breaks counts as empty, because it is trimmed before the test.
bool TxpDutiesOfficialsEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (edtTitle->text().trimmed().isEmpty()) {
        edtTitle->setFocus();
        ShowWarning(ApplyVocabulary(QStringLiteral("Задайте заголовок")));
        return false;
    }
    if (edtDutyText->toPlainText().trimmed().isEmpty()) {
        edtDutyText->setFocus();
        ShowWarning(ApplyVocabulary(QStringLiteral("Задайте описание")));
        return false;
    }
    Accepted = true;
    return true;
}

void TxpDutiesOfficialsEditForm::SaveData()
{
    Accepted = true;
    TxpEditForm::SaveData();
}
