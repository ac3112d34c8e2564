#include "xpConsTablesLookFormUnit.h"

#include "ListFormEntry.h"
#include "ModuleContract.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpFormFields.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>

TxpConsTablesLookForm::TxpConsTablesLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpConsTablesLookForm"));
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    auto *label = new QLabel(QStringLiteral("Таблица"), top);
    cbTables = new TcxComboBox(top);
    cbTables->setObjectName(QStringLiteral("cbTables"));
    cbTables->setStyle(TComboBoxStyle::csDropDownList);
    cbTables->loaded();
    xp::fitComboBox(cbTables);
    label->setBuddy(cbTables);
    row->addWidget(label);
    row->addWidget(cbTables);
    row->addStretch(1);
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    connect(cbTables, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { Guard(QStringLiteral("cbTablesChange"), [this] { cbTablesChange(); }); });
    FinishLookCreate();
    setWindowTitle(QStringLiteral("Описание обмена"));
}

void TxpConsTablesLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    {
        const QSignalBlocker quiet(cbTables);
        dataModule().SetComboItemsFromSQL(
            cbTables, QStringLiteral("select idExpTable, ExpTableName from xp_export_tables order by ExpTableName, idExpTable"),
            false, false);
        if (cbTables->count() > 0)
            cbTables->setCurrentIndex(0);
    }
    setProperty("Tag", qint32(GetSelectedKey(cbTables, 0)));
}

void TxpConsTablesLookForm::cbTablesChange()
{
    setProperty("Tag", qint32(GetSelectedKey(cbTables, 0)));
    Refresh();
}

void TxpConsTablesLookForm::GetSQL(QString &SQL)
{
    SQL = QStringLiteral("select idExpField, ExpFieldName as \"Поле\", ExpFieldType as \"Тип\", "
                         "ExpConvertClauseI as \"Действие при добавлении\", ExpConvertClauseU as \"Действие при обновлении\" "
                         "from xp_export_fields where idExpTable = %1 order by ExpFieldName, idExpField")
              .arg(GetSelectedKey(cbTables, 0));
}

void registerConsTablesLookForm(xp::TModuleRegistry &Registry)
{
    Registry.RegisterForm(QStringLiteral("TxpConsTablesLookForm"),
                          xp::ListFormEntry<TxpConsTablesLookForm>([](const xp::TFormRequest &r) {
                              auto *f = new TxpConsTablesLookForm(r.Owner);
                              f->SetTableName(QStringLiteral("xp_export_fields"));
                              f->SetKeyField(QStringLiteral("idexpfield"));
                              return f;
                          }));
}
