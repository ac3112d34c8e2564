/*
 * Maintains the dictionary that describes the database: a list of tables, a field list opened for
 * one of them, and a record form for each of the two. In the table list UpdateButtons decides from
 * the database name whether synchronisation is offered, and the enabled state of SyncButton then
 * also governs adding and deleting, both there and in the field list. The opened field list
 * carries its table as the parameter dataset_id, the name the field form reads for a new record.
 * Text boxes are bound to the data source, while the field form moves its check boxes and link
 * combo by hand.
 */
#include "xpDBTablesLookFormUnit.h"
#include "WindowRun.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpReadOnlyLookFormUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

// Add and delete stay only where they were allowed and the dictionary may
// be changed here; shown exactly when usable.
void limitAddDelete(TxpLookForm *Form, bool DictionaryChangeable)
{
    // This can only take away: a button already disabled stays so even when the second argument is
    // true. It therefore has to run after the code that sets the normal enabled state.
    for (TAdvGlowButton *b : {Form->AddButton, Form->DeleteButton}) {
        b->setEnabled(b->isEnabled() && DictionaryChangeable);
        b->setVisible(b->isEnabled());
    }
}

TAdvGlowButton *addBottomButton(TxpLookForm *Form, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Form->BottomPanel);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(Caption);
    b->setAutoDefault(false);
    // The index counts back two places, so the last two layout items stay at the end. With 5 items
    // the new button goes in at index 3 and the following one, with 6 items, at index 4, which
    // keeps the buttons in the order of their creation.
    if (auto *buttons = qobject_cast<QBoxLayout *>(Form->BottomPanel->layout()))
        buttons->insertWidget(buttons->count() - 2, b);
    return b;
}

} // namespace

TxpDBTablesLookForm::TxpDBTablesLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpDBTablesLookFormUnit"));
    SyncButton = addBottomButton(this, "SyncButton", QStringLiteral("Синхронизация"));
    // Off and hidden until UpdateButtons recognises the database. Adding and deleting depend on
    // this state too, so it must not start out enabled.
    SyncButton->setEnabled(false);
    SyncButton->setVisible(false);
    FieldListButton = addBottomButton(this, "FieldListButton", QStringLiteral("Список полей"));
    PrintButtonPlan = addBottomButton(this, "PrintButtonPlan", QStringLiteral("Печать"));
    connect(SyncButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("SyncButtonClick"), [this] { SyncButtonClick(); }); });
    connect(FieldListButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("FieldListButtonClick"), [this] { FieldListButtonClick(); }); });
    connect(PrintButtonPlan, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("PrintButtonPlanClick"), [this] { PrintButtonPlanClick(); }); });
    // UpdateButtons is virtual and uses the buttons made above, so creation is finished only after
    // they exist.
    FinishLookCreate();
}

void TxpDBTablesLookForm::FormCreate()
{
    // The base runs first, so the title, table and key set below are the ones that last.
    TxpLookForm::FormCreate();
    setWindowTitle(QStringLiteral("Таблицы"));
    SetTableName(QStringLiteral("qdm_datasets"));
    SetKeyField(QStringLiteral("dataset_id"));
    AccessGroup = QStringLiteral("Настройка");
}

void TxpDBTablesLookForm::UpdateButtons()
{
    // The base version goes first because limitAddDelete starts from the enabled state it finds on
    // the buttons.
    TxpLookForm::UpdateButtons();
    // The server is asked which database is connected, so the choice follows the connection and
    // not a setting. In any other database the button stays as the constructor left it.
    if (xp::sqlText(QStringLiteral("select current_database() as f")) == QLatin1String("studium")) {
        SyncButton->setVisible(true);
        SyncButton->setEnabled(!ReadOnly);
    }
    // In the matching database a read-only user still sees the synchronisation button, greyed,
    // while adding and deleting disappear.
    limitAddDelete(this, SyncButton->isEnabled());
    CloneButton->setEnabled(false);
    CloneButton->setVisible(false);
    // Without a described table there is no field list to open. Only entries of type 't' count,
    // the type TxpDatasetEditForm gives to new records.
    if (xp::sqlInt(QStringLiteral("select ifnull((select count(*)::integer from qdm_datasets where DSType = 't'), 0) as f")) == 0)
        FieldListButton->setEnabled(false);
}

void TxpDBTablesLookForm::GetSQL(QString &SQL)
{
    TxpLookForm::GetSQL(SQL);
}

QString TxpDBTablesLookForm::FieldListSQL(qint32 DatasetId)
{
    // Positions below 10 get a leading zero because the sort goes by the second column, which is
    // text: 2 becomes '02' and comes before '10'. The left join keeps the fields that link to no
    // table.
    return xp::format(
        QStringLiteral("select f.field_id,\r\n"
                       "\tcase when f.FNum < 10 then concat('0', f.FNum) else f.FNum::text end \"№п/п\",\r\n"
                       "\tf.FName \"Название\", f.FTranslate \"Значение\", f.FDescript \"Описание\", f.FType \"Тип\",\r\n"
                       "\tf.FDefault \"По умолч.\",\r\n"
                       "\tcase when f.FisNull = -1 then 'Да' else 'Нет' end \"Знач.null\",\r\n"
                       "\tcase when f.FinPrimaryKey = -1 then 'Да' else 'Нет' end \"Перв.ключ\",\r\n"
                       "\tcase when f.FisIdentity = -1 then 'Да' else 'Нет' end \"Автоинкремент\",\r\n"
                       "\tcase when l.dataset_id is null then '' else concat(l.DSName, ' (', coalesce(l.DSTranslate, ''), ')') end "
                       "\"Ссылка на табл.\"\r\n"
                       "from qdm_fields f\r\n"
                       "left join qdm_datasets l on (l.dataset_id = f.linked_dataset_id)\r\n"
                       "where f.dataset_id = %0:d\r\n"
                       "order by 2"),
        {DatasetId});
}

void TxpDBTablesLookForm::FieldListButtonClick()
{
    dataModule().CheckConnected();
    // An ID of 0 is treated as no current row, and the button then does nothing.
    const qint32 id = DataSource()->CurrentID();
    if (id == 0)
        return;
    // The unique_ptr owns the list, so it has to outlive the waiting at the end of this method;
    // the form is destroyed on return.
    std::unique_ptr<TxpLookForm> list(CreateLookForm(QStringLiteral("qdm_fields"), QStringLiteral("field_id"), this, QString()));
    list->setWindowTitle(QStringLiteral("Список полей таблицы ")
                         + xp::sqlText(QStringLiteral("select DSName from qdm_datasets where dataset_id = ") + QString::number(id)));
    list->SetSQL(FieldListSQL(id));
    // New fields of the list belong to this table.
    list->setParam(QStringLiteral("dataset_id"), id);
    list->AccessGroup = AccessGroup;
    // Both buttons are hidden while the list opens; limitAddDelete decides below whether they
    // appear.
    list->AddButton->setVisible(false);
    list->DeleteButton->setVisible(false);
    list->show();
    list->Refresh();
    // Runs after Refresh so that the limit applies to the button state left by it. SyncButton
    // belongs to the table list and carries its decision over: where synchronisation is not
    // enabled, fields cannot be added or deleted here either.
    limitAddDelete(list.get(), SyncButton->isEnabled());
    // The field list is shown without modality; its opener waits for it.
    xp::runWhileShown(list.get());
}

void TxpDBTablesLookForm::PrintButtonPlanClick()
{
    // The logo parameters carry names, while the other two carry texts taken from the application
    // object at the moment of the click.
    TxpMemParamManager params;
    // The pictures go by the names the report layer resolves them by.
    params.SetParam(QStringLiteral("GOU_Logo"), QStringLiteral("GOU_Logo"));
    params.SetParam(QStringLiteral("Dep_Logo"), QStringLiteral("Dep_Logo"));
    params.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    xp::ShowReportWithParam(QStringLiteral("Описание таблиц БД"), params);
}

void TxpDBTablesLookForm::SyncButtonClick()
{
    TxpDataModule &dm = dataModule();
    // The procedure reports its changes through tmp_sync_log, which the next query counts; 0 rows
    // means that nothing differed.
    dm.ExecuteSQL(QStringLiteral("call qdm_synchronize_db_struct();"));
    if (xp::sqlInt(QStringLiteral("select count(*) as f from tmp_sync_log;")) == 0) {
        ShowInformation(QStringLiteral("Расхождений нет."));
        return;
    }
    ShowInformation(QStringLiteral("В описание структур внесены изменения."));
    {
        // The inner block destroys the log form before its table is dropped, so no open list still
        // refers to tmp_sync_log. An action of 'i' is shown as an addition, every other value as a
        // change.
        std::unique_ptr<TxpReadOnlyLookForm> log(CreateReadOnlyLookForm(
            QStringLiteral("tmp_sync_log"), QStringLiteral("id"), QStringLiteral("Изменения в описании структур."), this,
            QStringLiteral("select id, TName \"Таблица\", FName \"Поле\", case when Sync_action = 'i' then 'Добавлено' else "
                           "'Изменено' end \"Действие\"\r\nfrom tmp_sync_log\r\norder by TName, Sync_action, FName")));
        log->ShowModal();
    }
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_sync_log;"));
    // The synchronisation has changed the dictionary by now, so the rows on screen are out of
    // date.
    Refresh();
}

// --- record forms

TxpDatasetEditForm::TxpDatasetEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("DatasetEditForm"));
    setWindowTitle(QStringLiteral("Таблица"));
    Table->SetTableName(QStringLiteral("qdm_datasets"));
    Table->KeyField = QStringLiteral("dataset_id");
    auto *grid = new QGridLayout(ClientPanel);
    int row = 0;
    edName = xp::record_form::DBText(ClientPanel, DataSource, "edName", "dsname");
    xp::record_form::AddRow(grid, row, ClientPanel, QStringLiteral("Таблица"), edName);
    edTranslate = xp::record_form::DBText(ClientPanel, DataSource, "edTranslate", "dstranslate");
    xp::record_form::AddRow(grid, row, ClientPanel, QStringLiteral("Наименование"), edTranslate);
    edDescript = xp::record_form::DBMemo(ClientPanel, DataSource, "edDescript", "dsdescript");
    xp::record_form::AddRow(grid, row, ClientPanel, QStringLiteral("Описание"), edDescript);
    resize(520, 260);
    FinishCreate();
}

void TxpDatasetEditForm::NewData()
{
    TxpEditForm::NewData();
    // The type 't' makes the new record count for the other queries here: the link list of the
    // field form and the test behind FieldListButton both select on it. Nothing is set while the
    // table is closed.
    if (TField *f = Table->Active() ? Table->FindField(QStringLiteral("dstype")) : nullptr)
        f->SetAsString(QStringLiteral("t"));
}

bool TxpDatasetEditForm::ValidateData()
{
    // A refusal by the base check ends the validation before the name is looked at. A name made up
    // of blanks counts as missing.
    if (!TxpEditForm::ValidateData())
        return false;
    if (edName->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("Укажите имя таблицы"));
        edName->setFocus();
        return false;
    }
    return true;
}

void TxpDatasetEditForm::SaveData()
{
    // Set before the base method runs, so that it already finds the record accepted.
    Accepted = true;
    TxpEditForm::SaveData();
}

TxpFieldEditForm::TxpFieldEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("FieldEditForm"));
    setWindowTitle(QStringLiteral("Поле"));
    Table->SetTableName(QStringLiteral("qdm_fields"));
    Table->KeyField = QStringLiteral("field_id");
    auto *grid = new QGridLayout(ClientPanel);
    int row = 0;
    using namespace xp::record_form;
    edNum = DBText(ClientPanel, DataSource, "edNum", "fnum");
    AddRow(grid, row, ClientPanel, QStringLiteral("№п/п"), edNum);
    edName = DBText(ClientPanel, DataSource, "edName", "fname");
    AddRow(grid, row, ClientPanel, QStringLiteral("Название"), edName);
    edTranslate = DBText(ClientPanel, DataSource, "edTranslate", "ftranslate");
    AddRow(grid, row, ClientPanel, QStringLiteral("Значение"), edTranslate);
    edDescript = DBMemo(ClientPanel, DataSource, "edDescript", "fdescript");
    AddRow(grid, row, ClientPanel, QStringLiteral("Описание"), edDescript);
    edType = DBText(ClientPanel, DataSource, "edType", "ftype");
    AddRow(grid, row, ClientPanel, QStringLiteral("Тип"), edType);
    edDefault = DBText(ClientPanel, DataSource, "edDefault", "fdefault");
    AddRow(grid, row, ClientPanel, QStringLiteral("По умолч."), edDefault);
    // These boxes are not tied to the data source, so each has to report a change itself. The row
    // number is captured by reference and moves on with each box, giving every one its own grid
    // line.
    auto check = [this, grid, &row](QCheckBox *&Box, const char *Name, const QString &Caption) {
        Box = new QCheckBox(Caption, ClientPanel);
        Box->setObjectName(QString::fromLatin1(Name));
        connect(Box, &QCheckBox::toggled, this, [this] { MarkModified(); });
        grid->addWidget(Box, row++, 1);
    };
    check(cbIsNull, "cbIsNull", QStringLiteral("Знач.null"));
    check(cbPrimaryKey, "cbPrimaryKey", QStringLiteral("Перв.ключ"));
    check(cbIdentity, "cbIdentity", QStringLiteral("Автоинкремент"));
    check(cbDescription, "cbDescription", QStringLiteral("Описывает запись"));
    cbLinked = new QComboBox(ClientPanel);
    cbLinked->setObjectName(QStringLiteral("cbLinked"));
    // Qt emits activated for a choice by the user only, unlike toggled, which setChecked triggers
    // as well. Filling the combo or selecting the stored link therefore does not mark the record
    // as changed.
    connect(cbLinked, &QComboBox::activated, this, [this] { MarkModified(); });
    AddRow(grid, row, ClientPanel, QStringLiteral("Ссылка на табл."), cbLinked);
    resize(520, 420);
    FinishCreate();
}

void TxpFieldEditForm::fillLinked()
{
    // Clearing first lets the method run again without doubling the entries. The first entry
    // carries 0, meaning no link, and SaveData stores that as null.
    cbLinked->clear();
    cbLinked->addItem(QString(), 0);
    std::unique_ptr<TqdmQuery> q(dataModule().CreateDataSetFromSQL(
        QStringLiteral("select dataset_id, concat(DSName, ' (', coalesce(DSTranslate, ''), ')') as t from qdm_datasets "
                       "where DSType = 't' order by DSName")));
    for (q->First(); !q->Eof(); q->Next())
        cbLinked->addItem(xp::fieldText(*q, "t"), xp::fieldInt(*q, "dataset_id"));
}

void TxpFieldEditForm::NewData()
{
    TxpEditForm::NewData();
    fillLinked();
    // Ties the new field to its table. The ID comes from the parameter of the name that
    // FieldListButtonClick sets on the field list.
    if (TField *f = Table->Active() ? Table->FindField(QStringLiteral("dataset_id")) : nullptr)
        f->SetAsInteger(getParam(QStringLiteral("dataset_id")));
    for (QCheckBox *b : {cbIsNull, cbPrimaryKey, cbIdentity, cbDescription})
        b->setChecked(false);
    // A new field starts out nullable and without a link, since fillLinked has just left the combo
    // on its first entry.
    cbIsNull->setChecked(true);
    // Setting the boxes above runs MarkModified through toggled. The reset has to stay last, or an
    // untouched new record would count as edited.
    Modified = false;
}

void TxpFieldEditForm::LoadData()
{
    TxpEditForm::LoadData();
    // The combo needs its entries before the stored link can be looked up in it.
    fillLinked();
    // Any non-zero number ticks the box, 1 as well as -1. A closed table, a missing column and
    // null leave it unticked.
    const auto flag = [this](const char *Name) {
        TField *f = Table->Active() ? Table->FindField(QString::fromLatin1(Name)) : nullptr;
        return f && !f->IsNull() && f->AsInteger() != 0;
    };
    cbIsNull->setChecked(flag("fisnull"));
    cbPrimaryKey->setChecked(flag("finprimarykey"));
    cbIdentity->setChecked(flag("fisidentity"));
    TField *d = Table->Active() ? Table->FindField(QStringLiteral("findescription")) : nullptr;
    cbDescription->setChecked(d && !d->IsNull() && d->AsBoolean());
    TField *l = Table->Active() ? Table->FindField(QStringLiteral("linked_dataset_id")) : nullptr;
    const int linked = l && !l->IsNull() ? l->AsInteger() : 0;
    // findData gives -1 for a link that is not in the list, and qMax turns that into index 0, the
    // entry without a link.
    cbLinked->setCurrentIndex(qMax(0, cbLinked->findData(linked)));
    Modified = false;
}

bool TxpFieldEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (edName->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("Укажите имя поля"));
        edName->setFocus();
        return false;
    }
    return true;
}

void TxpFieldEditForm::SaveData()
{
    // A change made only in the boxes or the combo does not itself put the table into edit state,
    // so that happens here before fields are assigned. An insert in progress is left alone.
    if (Table->Active() && Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    // A ticked flag keeps a non-zero mark another writer stored.
    const auto setFlag = [this](const char *Name, bool On) {
        // For example, a stored 1 stays 1 while ticked, null or 0 becomes -1, and unticking writes
        // 0 even over null. FieldListSQL shows -1 as "Да".
        TField *f = Table->FieldByName(QString::fromLatin1(Name));
        const bool marked = !f->IsNull() && f->AsInteger() != 0;
        if (On && !marked)
            f->SetAsInteger(-1);
        else if (!On)
            f->SetAsInteger(0);
    };
    setFlag("fisnull", cbIsNull->isChecked());
    setFlag("finprimarykey", cbPrimaryKey->isChecked());
    setFlag("fisidentity", cbIdentity->isChecked());
    Table->FieldByName(QStringLiteral("findescription"))->SetAsBoolean(cbDescription->isChecked());
    // With nothing chosen the data is an empty QVariant, which toInt also turns into 0. No link is
    // stored as null and not as 0, so the column never refers to a table numbered 0.
    const int linked = cbLinked->currentData().toInt();
    TField *l = Table->FieldByName(QStringLiteral("linked_dataset_id"));
    if (linked > 0)
        l->SetAsInteger(linked);
    else
        l->Clear();
    // The flags and the link were written by code and not through bound controls, so the form is
    // marked modified explicitly, before the base method saves.
    Modified = true;
    Accepted = true;
    TxpEditForm::SaveData();
}
