/*
 * Edits one row of the xp_evenntypes table through a single bound text box and refuses a blank
 * type.
 */
#include "xpEventTypeEditFormUnit.h"

#include "ProgramMessages.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpRecordFormControls.h"

#include <QGridLayout>
#include <QLabel>

TxpEventTypeEditForm::TxpEventTypeEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    using namespace xp::record_form;
    setObjectName(QStringLiteral("xpEventTypeEditForm"));
    UnitName = QStringLiteral("xpEventTypeEditFormUnit");
    setWindowTitle(QStringLiteral("Тип события"));
    Table->SetTableName(QStringLiteral("xp_evenntypes"));
    Table->KeyField = QStringLiteral("ev_type_id");
    resize(520, 120);
    auto *grid = new QGridLayout(ClientPanel);
    int row = 0;
    edtType = DBText(ClientPanel, DataSource, "edtType", "ev_type");
    edtType->setMinimumWidth(360);
    AddRow(grid, row, ClientPanel, QStringLiteral("Тип"), edtType);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
    // The base constructor was told to defer creation, so this comes last, once the table, its key
    // and the edit box are in place.
    FinishCreate();
}

TxpEventTypeEditForm::~TxpEventTypeEditForm() = default;

bool TxpEventTypeEditForm::ValidateData()
{
    // Spaces alone count as empty. Focus moves to the field before the warning appears.
    if (edtType->text().trimmed().isEmpty()) {
        edtType->setFocus();
        program_messages::Warning(QStringLiteral("Заполните поле \"Тип\"."));
        return false;
    }
    return true;
}

void TxpEventTypeEditForm::SaveData()
{
    // Set before the base save, so that code there already finds it true.
    Accepted = true;
    TxpEditForm::SaveData();
}
