/*
 * Edits one event row of a plan section. The text fields are bound to DataSource when buildUi
 * creates them, while the completion check box is carried by hand: LoadData reads is_done into it
 * and SaveData writes it back. SaveData validates first and touches the row only when ValidateData
 * passes.
 */
#include "xpplrirreventeditformunit.h"

#include "Field.h"
#include "ModuleSql.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPlainTextEdit>

TxpPLRIRREventEditForm::TxpPLRIRREventEditForm(QObject *Owner)
    : TxpPLRIRRRowEditForm(Owner, QStringLiteral("piev_id"), QStringLiteral("plrirr_id"), QStringLiteral("План ПЛР и ИРР"))
{
    setObjectName(QStringLiteral("xpPLRIRREventEditForm"));
    buildUi();
    // Runs after buildUi, so the common creation steps find the controls in place.
    FinishCreate();
}

void TxpPLRIRREventEditForm::buildUi()
{
    using namespace xp::record_form;
    setWindowTitle(QStringLiteral("Мероприятие"));
    resize(620, 460);
    auto *grid = new QGridLayout(ClientPanel);
    grid->setColumnStretch(1, 1);
    int row = 0;
    cxNum = DBText(ClientPanel, DataSource, "cxNum", "num");
    cxNum->setReadOnly(true);
    cxNum->setMaximumWidth(80);
    AddRow(grid, row, ClientPanel, QStringLiteral("Номер п/п"), cxNum);
    cxTitle = DBMemo(ClientPanel, DataSource, "cxTitle", "title");
    AddRow(grid, row, ClientPanel, QStringLiteral("Наименование мероприятия"), cxTitle);
    cxPeriod = DBText(ClientPanel, DataSource, "cxPeriod", "period", 255);
    AddRow(grid, row, ClientPanel, QStringLiteral("Период проведения"), cxPeriod);
    cxResponsibles = DBMemo(ClientPanel, DataSource, "cxResponsibles", "responsibles");
    AddRow(grid, row, ClientPanel, QStringLiteral("Ответственный исполнитель"), cxResponsibles);
    cxMembers = DBMemo(ClientPanel, DataSource, "cxMembers", "members");
    AddRow(grid, row, ClientPanel, QStringLiteral("Привлекаемый личный состав"), cxMembers);
    cxDone = new QCheckBox(QStringLiteral("Отметка о выполнении"), ClientPanel);
    cxDone->setObjectName(QStringLiteral("cxDone"));
    grid->addWidget(cxDone, row++, 1);
    connect(cxDone, &QCheckBox::toggled, this, [this] { MarkChanged(); });
}

void TxpPLRIRREventEditForm::NewData()
{
    TxpPLRIRRRowEditForm::NewData();
    cxDone->setChecked(false);
}

void TxpPLRIRREventEditForm::LoadData()
{
    // Calls the TxpEditForm version by name, so the direct parent's level is bypassed here.
    TxpEditForm::LoadData();
    TField *done = Table->FieldByName(QStringLiteral("is_done"));
    // Without the blocker, setting the box from the row would fire toggled and mark an untouched
    // event as changed. A null is_done shows as unticked.
    const QSignalBlocker quiet(cxDone);
    cxDone->setChecked(!done->IsNull() && done->AsBoolean());
}

bool TxpPLRIRREventEditForm::ValidateData()
{
    // A title of blanks counts as empty, because the text is trimmed before the test.
    if (cxTitle->toPlainText().trimmed().isEmpty()) {
        cxTitle->setFocus();
        ShowInformation(QStringLiteral("Укажите наименование мероприятия"));
        return false;
    }
    return true;
}

void TxpPLRIRREventEditForm::SaveData()
{
    Accepted = ValidateData();
    if (!Accepted)
        return;
    // The plan and section are put on the row only after validation, so a refused save leaves it
    // as it was.
    SetPlanAndSection();
    Table->FieldByName(QStringLiteral("is_done"))->SetAsBoolean(cxDone->isChecked());
    TxpEditForm::SaveData();
}

void TxpPLRIRREventEditForm::FormShow()
{
    TxpEditForm::FormShow();
    if (!ViewOnly)
        return;
    // In view mode the bound fields stay readable but locked, and saving is hidden.
    cxTitle->setReadOnly(true);
    cxPeriod->setReadOnly(true);
    cxResponsibles->setReadOnly(true);
    cxMembers->setReadOnly(true);
    cxDone->setEnabled(false);
    SaveButton->setVisible(false);
}
