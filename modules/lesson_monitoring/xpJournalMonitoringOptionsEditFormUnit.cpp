/*
 * Edits one row of journal_monitoring_options: its title, its state and its sort position. Title
 * and state are bound to the table through DataSource, but the sort edit is not, so NewData and
 * LoadData fill it by hand and SaveData copies it back into the field before the base class saves.
 */
#include "xpJournalMonitoringOptionsEditFormUnit.h"

#include "DataSource.h"
#include "Field.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "ProgramMessages.h"
#include "xpRecordFormControls.h"

#include <QGridLayout>

TxpJournalMonitoringOptionsEditForm::TxpJournalMonitoringOptionsEditForm(QObject *Owner)
    : TxpEditForm(Owner, TDeferredCreate{})
{
    // The base is constructed with TDeferredCreate, so the table name, the key field and the
    // controls are in place before FinishCreate completes the creation.
    buildUi();
    FinishCreate();
}

void TxpJournalMonitoringOptionsEditForm::buildUi()
{
    using namespace xp::record_form;
    setObjectName(QStringLiteral("xpJournalMonitoringOptionsEditForm"));
    setWindowTitle(QStringLiteral("Статус журнала контроля занятий"));
    UnitName = QStringLiteral("xpjournalmonitoringoptionseditformunit");
    Table->SetTableName(QStringLiteral("journal_monitoring_options"));
    Table->KeyField = QStringLiteral("jmoptid");
    TableName = QStringLiteral("journal_monitoring_options");
    auto *grid = new QGridLayout(ClientPanel);
    int row = 0;
    edtTitle = DBText(ClientPanel, DataSource, "edtTitle", "title", 255);
    edtTitle->setMinimumWidth(320);
    AddRow(grid, row, ClientPanel, QStringLiteral("Название"), edtTitle);
    cbState = new TcxDBCombobox(ClientPanel);
    cbState->setObjectName(QStringLiteral("cbState"));
    cbState->setStyle(TComboBoxStyle::csDropDownList);
    cbState->Items().Add(QStringLiteral("Действующий"));
    cbState->Items().Add(QStringLiteral("Закрыт"));
    cbState->SetDataSource(DataSource);
    cbState->SetDataField(QStringLiteral("state"));
    AddRow(grid, row, ClientPanel, QStringLiteral("Статус"), cbState);
    edtSort = new TcxSpinEdit(ClientPanel);
    edtSort->setObjectName(QStringLiteral("edtSort"));
    edtSort->setRange(0, 9999);
    edtSort->setFixedWidth(90);
    AddRow(grid, row, ClientPanel, QStringLiteral("Порядок сортировки"), edtSort);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
    resize(460, 170);
}

void TxpJournalMonitoringOptionsEditForm::NewData()
{
    TxpEditForm::NewData();
    // The default state is written only when the base really left the table in insert. Taking it
    // from the list's first entry keeps the stored text equal to one the list offers.
    if (Table->State() == dsInsert)
        Table->FieldByName(u"state")->SetAsString(cbState->itemText(0));
    edtSort->setValue(1);
}

void TxpJournalMonitoringOptionsEditForm::LoadData()
{
    TxpEditForm::LoadData();
    edtSort->setValue(Table->FieldByName(u"sort")->AsInteger());
}

bool TxpJournalMonitoringOptionsEditForm::ValidateData()
{
    // A title of blanks alone is trimmed to nothing and refused like an empty one.
    if (edtTitle->text().trimmed().isEmpty()) {
        program_messages::Warning(QStringLiteral("Укажите название."));
        if (edtTitle->isVisible())
            edtTitle->setFocus();
        return false;
    }
    return TxpEditForm::ValidateData();
}

void TxpJournalMonitoringOptionsEditForm::SaveData()
{
    Modified = true;
    Accepted = true;
    // Fields take values only in edit or insert, so a browsing table is put in edit first, while
    // an insert under way is left as it is.
    if (Table->State() == dsBrowse)
        Table->Edit();
    Table->FieldByName(u"sort")->SetAsInteger(edtSort->value());
    TxpEditForm::SaveData();
}
