/*
 * Edits the name of one xp_troop_formation row in a form with a single field, leaving the loading
 * and storing to the base form.
 */
#include "xpTroopFormationEditFormUnit.h"

#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpRecordFormControls.h"

#include <QGridLayout>

TxpTroopFormationEditForm::TxpTroopFormationEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // The table, its key and the bound field are set before FinishCreate ends the creation.
    buildUi();
    FinishCreate();
}

void TxpTroopFormationEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpTroopFormationEditForm"));
    setWindowTitle(QStringLiteral("Войсковое соединение"));
    Table->SetTableName(QStringLiteral("xp_troop_formation"));
    Table->KeyField = QStringLiteral("id");
    auto *grid = new QGridLayout(ClientPanel);
    int row = 0;
    NameEdit = xp::record_form::DBText(ClientPanel, DataSource, "NameEdit", "name", 255);
    xp::record_form::AddRow(grid, row, ClientPanel, QStringLiteral("Войсковое соединение"), NameEdit);
    grid->setRowStretch(row, 1);
}

void TxpTroopFormationEditForm::SaveData()
{
    // Set on every save, before the inherited one, without asking the user.
    Accepted = true;
    TxpEditForm::SaveData();
}
