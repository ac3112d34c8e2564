#include "xpConsFieldsEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "ModuleSql.h"
#include "VarUtils.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace {

const QString ConsFieldsCaption = QStringLiteral("Описание обмена. Таблица");

// The catalogue has no COLUMN_TYPE and TABLE_SCHEMA is the schema here; the
// name is the catalogue's as stored: a quoted mixed-case table keeps its case.
QString consFieldsCatalogueWhere(const QString &TableName)
{
    return QStringLiteral("where TABLE_SCHEMA = database() and TABLE_NAME = ") + SqlStringLiteral(TableName);
}

} // namespace

TxpConsFieldsEditForm::TxpConsFieldsEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpConsFieldsEditForm::~TxpConsFieldsEditForm() = default;

void TxpConsFieldsEditForm::buildUi()
{
    using namespace xp::record_form;
    setObjectName(QStringLiteral("xpConsFieldsEditForm"));
    setWindowTitle(ConsFieldsCaption);
    // The table comes from the owner when the form is made: a closed editor
    // handed out again would keep the first owner's table and column list.
    Reusable = false;
    Table->SetTableName(QStringLiteral("xp_export_fields"));
    Table->KeyField = QStringLiteral("idExpField");

    auto *row = new QHBoxLayout(ClientPanel);
    auto *fields = new QWidget(ClientPanel);
    auto *grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    int r = 0;
    cxCBxConsFields = FixedListCombo(fields, "cxCBxConsFields");
    cxCBxConsFields->setMinimumWidth(260);
    AddRow(grid, r, fields, QStringLiteral("Имя поля"), cxCBxConsFields);
    cxDBEdtInsConvertClause = DBText(fields, DataSource, "cxDBEdtInsConvertClause", "ExpConvertClauseI");
    cxDBEdtInsConvertClause->setMinimumWidth(360);
    AddRow(grid, r, fields, QStringLiteral("Действие при добавлении"), cxDBEdtInsConvertClause);
    cxDBEdtUpdConvertClause = DBText(fields, DataSource, "cxDBEdtUpdConvertClause", "ExpConvertClauseU");
    cxDBEdtUpdConvertClause->setMinimumWidth(360);
    AddRow(grid, r, fields, QStringLiteral("Действие при обновлении"), cxDBEdtUpdConvertClause);
    grid->setRowStretch(r, 1);
    row->addWidget(fields, 1);

    gbOrganizations = new QGroupBox(QStringLiteral("Включается в обмен с:"), ClientPanel);
    gbOrganizations->setObjectName(QStringLiteral("gbOrganizations"));
    auto *buttons = new QHBoxLayout(gbOrganizations);
    auto button = [this](TAdvGlowButton *&B, const char *Name, const QString &Hint, void (TxpConsFieldsEditForm::*Click)()) {
        B = new TAdvGlowButton(gbOrganizations);
        B->setObjectName(QString::fromLatin1(Name));
        B->setHint(Hint);
        B->setText(Hint);
        connect(B, &QAbstractButton::clicked, this,
                [this, Name, Click] { Guard(QString::fromLatin1(Name) + QStringLiteral("Click"), [this, Click] { (this->*Click)(); }); });
    };
    button(AdvGlowBtCheckAll, "AdvGlowBtCheckAll", QStringLiteral("Выделить всех"), &TxpConsFieldsEditForm::AdvGlowBtCheckAllClick);
    button(AdvGlowBtUnCheckAll, "AdvGlowBtUnCheckAll", QStringLiteral("Снять выделение со всех"),
           &TxpConsFieldsEditForm::AdvGlowBtUnCheckAllClick);
    buttons->addWidget(AdvGlowBtCheckAll);
    buttons->addWidget(AdvGlowBtUnCheckAll);
    buttons->addStretch(1);
    row->addWidget(gbOrganizations, 0, Qt::AlignRight | Qt::AlignTop);
}

void TxpConsFieldsEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    const int tag = Owner() ? Owner()->property("Tag").toInt() : 0;
    if (tag >= 1) {
        FExpTableId = tag;
        QVariant name;
        dataModule().GetValueFromSQL(name, QStringLiteral("select ExpTableName from xp_export_tables where idExpTable = ")
                                               + QString::number(tag));
        FExpTableName = xp::varIsEmptyOrNull(name) ? QString() : name.toString();
    } else {
        FExpTableId = 0;
        FExpTableName.clear();
    }
}

void TxpConsFieldsEditForm::NewData()
{
    TxpEditForm::NewData();
    m_caption = ConsFieldsCaption + QLatin1Char(' ') + FExpTableName + QStringLiteral(". Добавление поля.");
    setWindowTitle(m_caption);
    FillColumnList(QStringLiteral("I"));
}

void TxpConsFieldsEditForm::LoadData()
{
    TxpEditForm::LoadData();
    const QString field = Table->FieldByName(QStringLiteral("ExpFieldName"))->AsString();
    m_caption = ConsFieldsCaption + QLatin1Char(' ') + FExpTableName + QStringLiteral(", поле ") + field + QLatin1Char('.');
    setWindowTitle(m_caption);
    FillColumnList(QStringLiteral("E"));
    const int i = cxCBxConsFields->findText(field);
    if (i >= 0)
        cxCBxConsFields->SetItemIndex(i);
    cxCBxConsFields->setEnabled(false);
}

void TxpConsFieldsEditForm::SetReadOnly()
{
    TxpEditForm::SetReadOnly();
    if (!m_caption.isEmpty())
        setWindowTitle(m_caption);
}

void TxpConsFieldsEditForm::FillColumnList(const QString &Mode)
{
    QString sql = QStringLiteral("select 0, COLUMN_NAME from INFORMATION_SCHEMA.COLUMNS ") + consFieldsCatalogueWhere(FExpTableName)
                  + QLatin1Char(' ');
    if (Mode == QLatin1String("I"))
        sql += QStringLiteral("and not exists(select f.idExpField from xp_export_fields f where f.ExpFieldName = COLUMN_NAME "
                              "and f.idExpTable = ")
               + QString::number(FExpTableId) + QStringLiteral(") ");
    sql += QStringLiteral("order by COLUMN_NAME");
    dataModule().FillComboFromSQL(cxCBxConsFields, sql, false, false);
}

bool TxpConsFieldsEditForm::ValidateData()
{
    if (cxCBxConsFields->Text().isEmpty()) {
        ShowWarning(QStringLiteral("Необходимо выбрать поле."));
        cxCBxConsFields->setFocus();
        return false;
    }
    if (FExpTableId == 0) {
        ShowWarning(QStringLiteral("Не удалось определить id таблицы."));
        return false;
    }
    return true;
}

void TxpConsFieldsEditForm::SaveData()
{
    // The base's own steps (trimming, change log, table rules) do not apply
    // to this table.
    const bool isNew = Table->State() == dsInsert;
    if (isNew) {
        Table->FieldByName(QStringLiteral("idExpTable"))->SetAsInteger(FExpTableId);
        const QString column = cxCBxConsFields->Text();
        Table->FieldByName(QStringLiteral("ExpFieldName"))->SetAsString(column);
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            QStringLiteral("select data_type as COLUMN_TYPE, case IS_NULLABLE when 'NO' then 0 else 1 end as Field_isNull, "
                           "COLUMN_DEFAULT from INFORMATION_SCHEMA.COLUMNS ")
            + consFieldsCatalogueWhere(FExpTableName) + QStringLiteral(" and COLUMN_NAME = ") + SqlStringLiteral(column));
        Table->FieldByName(QStringLiteral("ExpFieldType"))->SetAsString(q->FieldByName(u"COLUMN_TYPE")->AsString());
        Table->FieldByName(QStringLiteral("ExpField_isNull"))->SetAsInteger(q->FieldByName(u"Field_isNull")->AsInteger());
        TField *def = q->FieldByName(u"COLUMN_DEFAULT");
        if (!def->IsNull())
            Table->FieldByName(QStringLiteral("ExpFieldDefault"))->SetAsString(def->AsString());
    }
    // The base's Save click disables the button while it saves: the read-only
    // state that shows and enables it decides.
    if (!SaveButton->isHidden() && !ReadOnly && !Table->ReadOnly) {
        if (Table->State() == dsEdit || Table->State() == dsInsert)
            Table->Post();
        Modified = false;
        Accepted = true;
        if (isNew)
            ID = QVariant(qint32(xp::varToInt64(Table->ReturnedKey())));
    }
}
