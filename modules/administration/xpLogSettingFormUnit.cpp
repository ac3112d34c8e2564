#include "xpLogSettingFormUnit.h"

#include "AdvGlowButton.h"
#include "ChangeLogGeneration.h"
#include "ChangeLogTriggers.h"
#include "Format.h"
#include "ModuleSql.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpRoleAccessUnit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QListWidget>
#include <QScopeGuard>

#include <cstdlib>

#include <memory>

namespace {

const char *const LogTablesSql =
    "SELECT d.dataset_id, trim(d.DSName) as DSName, trim(coalesce(d.DSTranslate, '')) as DSTranslate, "
    "if(r.relname is not null,1,0) as hastrigger\r\n"
    "FROM qdm_datasets d\r\n"
    "LEFT JOIN (SELECT DISTINCT c.relname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
    "JOIN pg_namespace n ON n.oid = c.relnamespace AND n.nspname = 'public' "
    "WHERE t.tgenabled = 'O' AND NOT t.tgisinternal AND t.tgname LIKE '%\\_log') r ON (r.relname = d.DSName)\r\n"
    "WHERE d.DSType = 't'\r\n"
    "\tand d.DSName not in ('qdm_datasets', 'qdm_fields', 'xp_log', 'xp_log_fields')";

} // namespace

TxpLogSettingForm::TxpLogSettingForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpLogSettingFormUnit"));
    setWindowTitle(QStringLiteral("Настройка журнализации"));
    auto *root = new QVBoxLayout(ClientArea());
    auto *lists = new QHBoxLayout;
    logTables = new QListWidget(ClientArea());
    logTables->setObjectName(QStringLiteral("logTables"));
    logFields = new QListWidget(ClientArea());
    logFields->setObjectName(QStringLiteral("logFields"));
    lists->addWidget(logTables, 1);
    lists->addWidget(logFields, 1);
    root->addLayout(lists, 1);
    auto *bottom = new QHBoxLayout;
    cbTableDBnames = new QCheckBox(QStringLiteral("Идентификаторы"), ClientArea());
    cbTableDBnames->setObjectName(QStringLiteral("cbTableDBnames"));
    // Kept from the form's design: it changes nothing.
    cbRefreshFields = new QCheckBox(QStringLiteral("(НЕВИДИМА) Обнов.список журн.полей"), ClientArea());
    cbRefreshFields->setObjectName(QStringLiteral("cbRefreshFields"));
    cbRefreshFields->setChecked(true);
    cbRefreshFields->setEnabled(false);
    cbRefreshFields->setVisible(false);
    SaveButton = new TAdvGlowButton(ClientArea());
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setText(QStringLiteral("Сохранить"));
    SaveButton->setAutoDefault(false);
    CloseButton = new TAdvGlowButton(ClientArea());
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setText(QStringLiteral("Закрыть"));
    CloseButton->setAutoDefault(false);
    CloseButton->setProperty("cancel", true);
    bottom->addWidget(cbTableDBnames);
    bottom->addWidget(cbRefreshFields);
    bottom->addStretch(1);
    bottom->addWidget(SaveButton);
    bottom->addWidget(CloseButton);
    root->addLayout(bottom);
    connect(logTables, &QListWidget::currentRowChanged, this,
            [this] { Guard(QStringLiteral("logTablesClick"), [this] { logTablesClick(); }); });
    connect(logTables, &QListWidget::itemChanged, this, [this](QListWidgetItem *Item) {
        if (!m_loading)
            Guard(QStringLiteral("logTablesClickCheck"), [this, Item] { logTablesClickCheck(Item); });
    });
    connect(cbTableDBnames, &QCheckBox::toggled, this,
            [this] { Guard(QStringLiteral("cbTableDBnamesChange"), [this] { cbTableDBnamesChange(); }); });
    connect(SaveButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("SaveButtonClick"), [this] { SaveButtonClick(); }); });
    connect(CloseButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CloseButtonClick"), [this] { CloseButtonClick(); }); });
    resize(760, 520);
    FinishCreate();
}

int TxpLogSettingForm::ItemObject(const QListWidgetItem *Item)
{
    return Item ? Item->data(Qt::UserRole).toInt() : 0;
}

void TxpLogSettingForm::FormShow()
{
    TxpForm::FormShow();
    loadTables();
}

QString TxpLogSettingForm::shownText(int Index) const
{
    const QString translation = m_translations.value(Index).first;
    const QString name = m_names.value(Index).first;
    if (translation.isEmpty())
        return xp::format(QStringLiteral("(%s)"), {name});
    if (cbTableDBnames->isChecked())
        return xp::format(QStringLiteral("%s (%s)"), {translation, name});
    return translation;
}

void TxpLogSettingForm::loadTables()
{
    QString sql = QString::fromUtf8(LogTablesSql);
    if (AccessObjecLocal(QStringLiteral("Справочники"), QStringLiteral("Описание таблиц: таблицы без описания"))
            .compare(QStringLiteral("Нет"), Qt::CaseInsensitive)
        == 0)
        sql += QStringLiteral("\r\n\tand trim(coalesce(d.DSTranslate, '')) <> '' and trim(coalesce(d.DSDescript, '')) <> ''");
    sql += QStringLiteral("\r\nORDER BY d.DSTranslate");
    m_loading = true;
    const auto done = qScopeGuard([this] { m_loading = false; });
    logTables->clear();
    logFields->clear();
    m_translations.clear();
    m_names.clear();
    std::unique_ptr<TqdmQuery> q(dataModule().CreateDataSetFromSQL(sql));
    for (q->First(); !q->Eof(); q->Next()) {
        const int id = xp::fieldInt(*q, "dataset_id");
        m_translations.append({xp::fieldText(*q, "dstranslate"), id});
        m_names.append({xp::fieldText(*q, "dsname"), id});
        auto *item = new QListWidgetItem(shownText(int(m_names.size()) - 1), logTables);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setData(Qt::UserRole, id);
        item->setCheckState(xp::fieldInt(*q, "hastrigger") == 1 ? Qt::Checked : Qt::Unchecked);
    }
}

void TxpLogSettingForm::cbTableDBnamesChange()
{
    m_loading = true;
    const auto done = qScopeGuard([this] { m_loading = false; });
    for (int i = 0; i < logTables->count(); ++i)
        logTables->item(i)->setText(shownText(i));
}

void TxpLogSettingForm::logTablesClick()
{
    logFields->clear();
    QListWidgetItem *item = logTables->currentItem();
    if (!item)
        return;
    const int id = std::abs(ItemObject(item));
    std::unique_ptr<TqdmQuery> q(dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT f.field_id, f.ftranslate, f.fname FROM qdm_fields f  JOIN qdm_datasets d ON d.dataset_id=f.dataset_id "
                       "WHERE f.finprimarykey=0 AND d.dataset_id=%0:d AND f.ftranslate<>'' AND f.ftype NOT IN ('bytea','text')  "
                       "AND f.FName  IN (   SELECT   COLUMN_NAME   FROM information_schema.COLUMNS   WHERE "
                       "TABLE_catalog=current_DATABASE() and table_schema='public' AND TABLE_NAME = d.dsname )  ORDER BY fnum"),
        {id})));
    for (q->First(); !q->Eof(); q->Next()) {
        auto *field = new QListWidgetItem(
            xp::format(QStringLiteral("%s (%s)"), {xp::fieldText(*q, "ftranslate"), xp::fieldText(*q, "fname")}), logFields);
        field->setData(Qt::UserRole, xp::fieldInt(*q, "field_id"));
    }
}

void TxpLogSettingForm::logTablesClickCheck(QListWidgetItem *Item)
{
    if (!Item)
        return;
    m_loading = true;
    const auto done = qScopeGuard([this] { m_loading = false; });
    Item->setData(Qt::UserRole, -ItemObject(Item));
}

void TxpLogSettingForm::SaveButtonClick()
{
    TxpDataModule &dm = dataModule();
    for (int i = 0; i < logTables->count(); ++i) {
        QListWidgetItem *item = logTables->item(i);
        const int object = ItemObject(item);
        if (object >= 0)
            continue;
        const int id = -object;
        const QString table = xp::sqlText(xp::format(QStringLiteral("SELECT dsname FROM qdm_datasets WHERE dataset_id=%0:d"), {id}));
        dm.ExecuteSQL(xp::changelog::DropTriggersText(table));
        if (item->checkState() == Qt::Checked && GenerateChangeLogFunctions(table))
            dm.ExecuteSQL(xp::format(QStringLiteral("ALTER TABLE \"%0:s\"  ENABLE TRIGGER \"%0:s_insert_log\",  ENABLE TRIGGER "
                                                    "\"%0:s_delete_log\",  ENABLE TRIGGER \"%0:s_update_log\";"),
                                     {table}));
        m_loading = true;
        item->setData(Qt::UserRole, id);
        m_loading = false;
    }
    close();
}

void TxpLogSettingForm::CloseButtonClick()
{
    close();
}
