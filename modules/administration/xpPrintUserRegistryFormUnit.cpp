/*
 * Shows a registry of access rights by user or by role, filtered by a role and an access section.
 * The constructor puts a filter row above the inherited grid, and FormCreate fills its boxes from
 * the database. On a refresh GetSQL first runs a server function with the chosen keys and then
 * hands the base form a query over tmp_data, so the call and the query have to stay together and
 * in that order.
 */
#include "xpPrintUserRegistryFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "ModuleSql.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

TxpPrintUserRegistryForm::TxpPrintUserRegistryForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpPrintUserRegistryFormUnit"));
    auto *panel = new QWidget(ClientArea());
    panel->setObjectName(QStringLiteral("FilterPanel"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 4, 8, 4);
    cbRole = new QComboBox(panel);
    cbRole->setObjectName(QStringLiteral("cbRole"));
    cbSection = new QComboBox(panel);
    cbSection->setObjectName(QStringLiteral("cbSection"));
    cbGrouping = new QComboBox(panel);
    cbGrouping->setObjectName(QStringLiteral("cbGrouping"));
    // The order matters: GetSQL tests for index 1, so "Роли" has to stay second.
    cbGrouping->addItems({QStringLiteral("Пользователи"), QStringLiteral("Роли")});
    btnRefresh = new QPushButton(QStringLiteral("Обновить"), panel);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnRefresh->setAutoDefault(false);
    row->addWidget(new QLabel(QStringLiteral("Роль"), panel));
    row->addWidget(cbRole);
    row->addWidget(new QLabel(QStringLiteral("Разделы доступов"), panel));
    row->addWidget(cbSection);
    row->addWidget(new QLabel(QStringLiteral("Группировка"), panel));
    row->addWidget(cbGrouping);
    row->addWidget(btnRefresh);
    row->addStretch(1);
    // Position 0 puts the filter row above whatever the base form has already laid out.
    if (auto *root = qobject_cast<QVBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, panel);
    btnExport = AddCommandButton("btnExport", QStringLiteral("Экспорт в эл. таблицу"), [this] { DataSource()->ExportToSpreadsheet(); });
    connect(btnRefresh, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnRefreshClick"), [this] { Refresh(); }); });
    // Called after the filter widgets are made, because FormCreate works on the boxes without
    // testing them for null.
    FinishLookCreate();
    setWindowTitle(QStringLiteral("Реестр пользователей"));
    SetTableName(QStringLiteral("tmp_data"));
    SetKeyField(QStringLiteral("mid"));
    // The main window opens it without a refresh: the list loads when shown.
    AutoRefresh = true;
}

void TxpPrintUserRegistryForm::FormCreate()
{
    TxpLookForm::FormCreate();
    AccessGroup = QStringLiteral("Режимы");
    cbRole->clear();
    // Key 0 stands for no restriction by role and is what GetSQL passes on while "Все" is
    // selected.
    AddComboItem(cbRole, 0, QStringLiteral("Все"));
    std::unique_ptr<TqdmQuery> roles(
        dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT pmid, name FROM permission_groups ORDER BY name")));
    for (roles->First(); !roles->Eof(); roles->Next())
        AddComboItem(cbRole, roles->Fields()[0]->AsLargeInt(), roles->Fields()[1]->AsString());
    cbSection->clear();
    std::unique_ptr<TqdmQuery> sections(dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT xp_key, name FROM xp_Access_Rasdel WHERE parent = 0 ORDER BY name")));
    for (sections->First(); !sections->Eof(); sections->Next())
        AddComboItem(cbSection, sections->Fields()[0]->AsLargeInt(), sections->Fields()[1]->AsString());
    cbRole->setCurrentIndex(0);
    // There is no "Все" entry for sections, so the first section by name is preselected; with no
    // sections at all the box is left without a selection.
    cbSection->setCurrentIndex(cbSection->count() > 0 ? 0 : -1);
    cbGrouping->setCurrentIndex(0);
}

void TxpPrintUserRegistryForm::SetAccess()
{
    TxpLookForm::SetAccess();
    // Runs after the base method so that the buttons end up hidden whatever visibility the base
    // has given them.
    if (HideEditButtons)
        for (TAdvGlowButton *b : {AddButton, EditButton, DeleteButton, CloneButton})
            b->setVisible(false);
}

void TxpPrintUserRegistryForm::GetSQL(QString &SQL)
{
    // Both keys are passed as numbers: role 5 and section 12 with the first grouping give "select
    // xp_get_users_registry(5, 12);". The role registry is sorted by role alone, the user registry
    // by full name and then by role.
    const qint64 role = GetSelectedKey(cbRole, 0);
    const qint64 section = GetSelectedKey(cbSection, 0);
    if (cbGrouping->currentIndex() == 1) {
        dataModule().ExecuteSQL(xp::format(QStringLiteral("select xp_get_role_registry(%d, %d);"), {role, section}));
        SQL = QStringLiteral("SELECT * FROM tmp_data ORDER BY \"Роль\"");
    } else {
        dataModule().ExecuteSQL(xp::format(QStringLiteral("select xp_get_users_registry(%d, %d);"), {role, section}));
        SQL = QStringLiteral("SELECT * FROM tmp_data ORDER BY \"Фамилия Имя Отчество\", \"Роль\"");
    }
}
