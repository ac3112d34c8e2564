/*
 * Edits one camera record of xp_video_config. Most controls are bound to the data source, but the
 * room is a plain combo box: fillRooms selects the record's room on load, and SaveData writes the
 * choice back into rid. The form also keeps the last saved room, so that the next new record
 * starts with it.
 */
#include "xpVideoSettingsEditFormUnit.h"

#include "Field.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"

#include <QGridLayout>

#include <memory>

TxpVideoSettingsEditForm::TxpVideoSettingsEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpVideoSettingsEditFormUnit"));
    setWindowTitle(QStringLiteral("Настройки видеокамер"));
    Table->SetTableName(QStringLiteral("xp_video_config"));
    Table->KeyField = QStringLiteral("camid");
    auto *grid = new QGridLayout(ClientPanel);
    int row = 0;
    using namespace xp::record_form;
    RoomNameEdit = FixedListCombo(ClientPanel, "RoomNameEdit");
    // The combo is not bound to the table, so a choice by the user has to mark the form as
    // modified explicitly.
    connect(RoomNameEdit, &QComboBox::activated, this, [this] { MarkModified(); });
    AddRow(grid, row, ClientPanel, QStringLiteral("Кабинет"), RoomNameEdit);
    StreamEdit = DBText(ClientPanel, DataSource, "StreamEdit", "stream");
    AddRow(grid, row, ClientPanel, QStringLiteral("Видеопоток"), StreamEdit);
    DescriptionEdit = DBText(ClientPanel, DataSource, "DescriptionEdit", "description");
    AddRow(grid, row, ClientPanel, QStringLiteral("Описание"), DescriptionEdit);
    EnabledEdit = new TcxDBCheckBox(ClientPanel);
    EnabledEdit->setObjectName(QStringLiteral("EnabledEdit"));
    EnabledEdit->setText(QStringLiteral("Активна"));
    EnabledEdit->SetDataSource(DataSource);
    EnabledEdit->SetDataField(QStringLiteral("enabled"));
    EnabledEdit->SetValueChecked(QStringLiteral("1"));
    EnabledEdit->SetValueUnchecked(QStringLiteral("0"));
    AddRow(grid, row, ClientPanel, QString(), EnabledEdit);
    iOS_URL_Edit = DBText(ClientPanel, DataSource, "iOS_URL_Edit", "ios_url");
    AddRow(grid, row, ClientPanel, QStringLiteral("URL потока для iOS"), iOS_URL_Edit);
    RTMP_URL_Edit = DBText(ClientPanel, DataSource, "RTMP_URL_Edit", "rtmp_url");
    AddRow(grid, row, ClientPanel, QStringLiteral("URL потока для RTMP"), RTMP_URL_Edit);
    resize(560, 280);
    FinishCreate();
}

// Reads rid from the current record, so the record must be loaded or created first; LoadData and
// NewData call it in that order. A missing, NULL or zero rid gives index -1, which ValidateData
// reports as a room not chosen.
void TxpVideoSettingsEditForm::fillRooms()
{
    TField *rid = Table->Active() ? Table->FindField(QStringLiteral("rid")) : nullptr;
    const int current = rid && !rid->IsNull() ? rid->AsInteger() : 0;
    RoomNameEdit->clear();
    std::unique_ptr<TqdmQuery> q(dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT rid, name FROM rooms;")));
    for (q->First(); !q->Eof(); q->Next())
        RoomNameEdit->addItem(xp::fieldText(*q, "name"), xp::fieldInt(*q, "rid"));
    RoomNameEdit->setCurrentIndex(current > 0 ? RoomNameEdit->findData(current) : -1);
}

void TxpVideoSettingsEditForm::LoadData()
{
    setWindowTitle(QStringLiteral("Изменение"));
    TxpEditForm::LoadData();
    fillRooms();
}

void TxpVideoSettingsEditForm::NewData()
{
    TxpEditForm::NewData();
    setWindowTitle(QStringLiteral("Новая запись"));
    // Runs before fillRooms, which takes the selection from this field. With m_lastRoom 7 the
    // combo opens on room 7; before a first save it is 0 and nothing is selected.
    if (TField *rid = Table->Active() ? Table->FindField(QStringLiteral("rid")) : nullptr)
        rid->SetAsInteger(m_lastRoom);
    fillRooms();
    if (TField *enabled = Table->Active() ? Table->FindField(QStringLiteral("enabled")) : nullptr)
        enabled->SetAsInteger(1);
}

// The base checks come first, then the room and the stream. The first failure warns, moves the
// focus to its field and ends the check; a stream of spaces counts as empty.
bool TxpVideoSettingsEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (RoomNameEdit->currentIndex() < 0) {
        ShowWarning(QStringLiteral("Укажите кабинет."));
        RoomNameEdit->setFocus();
        return false;
    }
    if (StreamEdit->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("Укажите URI видеопотока."));
        StreamEdit->setFocus();
        return false;
    }
    return true;
}

// Copies the room into rid before the base SaveData runs, because no data binding does it. The
// table is put into edit state unless it is already editing or inserting, since a field can be set
// only in those states. A read-only or closed table is left untouched.
void TxpVideoSettingsEditForm::SaveData()
{
    m_lastRoom = RoomNameEdit->currentData().toInt();
    if (!Table->ReadOnly && Table->Active()) {
        if (Table->State() != dsEdit && Table->State() != dsInsert)
            Table->Edit();
        Table->FieldByName(QStringLiteral("rid"))->SetAsInteger(m_lastRoom);
    }
    Modified = true;
    Accepted = true;
    TxpEditForm::SaveData();
}
