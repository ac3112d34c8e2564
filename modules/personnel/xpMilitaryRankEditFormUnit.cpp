/*
 * Edits one record of military_rank through data-bound controls. buildUi ties the controls to the
 * table and prepares a separate read-only query for the OKIN list, which FormShow opens. The
 * remaining methods extend the inherited steps of creating, showing, filling, locking and saving
 * the form.
 */
#include "xpMilitaryRankEditFormUnit.h"

#include "DBCtrls.h"
#include "DataSource.h"
#include "Field.h"
#include "PersonnelDBSpinEdit.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QFormLayout>

// FormCreate uses rgForeignState, so the controls are built before FinishCreate.
TxpMilitaryRankEditForm::TxpMilitaryRankEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpMilitaryRankEditForm::~TxpMilitaryRankEditForm() = default;

void TxpMilitaryRankEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpMilitaryRankEditForm"));
    Table->SetTableName(QStringLiteral("military_rank"));
    Table->KeyField = QStringLiteral("id_mil_rank");
    // The form owns the query through a smart pointer and the data source through its QObject
    // parent. The query has no connection yet and is not opened here.
    qryOKIN17 = std::make_unique<TqdmQuery>();
    qryOKIN17->SetSQL(QStringLiteral("select idokin, concat_ws(' ', code, name)::varchar(500) as name from okin rank "
                                     "where rank.idRazdel=10\n  order by code"));
    qryOKIN17->ReadOnly = true;
    m_okinSource = new TDataSource(this);
    m_okinSource->SetDataSet(qryOKIN17.get());

    auto *form = new QFormLayout(ClientPanel);
    const auto text = [&](const char *Name, const char *Caption, const char *Field) {
        auto *e = new TcxDBTextEdit(ClientPanel);
        e->setObjectName(QString::fromLatin1(Name));
        e->SetDataSource(DataSource);
        e->SetDataField(QString::fromLatin1(Field));
        form->addRow(QString::fromUtf8(Caption), e);
        return e;
    };
    edTitle = text("edTitle", "Название", "title");
    edShortTitle = text("edShortTitle", "Сокр. название", "short_title");
    edShortTitle1 = text("edShortTitle1", "Сокращение для подписи", "middle_short_title");
    lcbIdOkin = new TcxDBLookupComboBox(ClientPanel);
    lcbIdOkin->setObjectName(QStringLiteral("lcbIdOkin"));
    lcbIdOkin->SetDataSource(DataSource);
    lcbIdOkin->SetDataField(QStringLiteral("idokin"));
    lcbIdOkin->SetLookupSource(m_okinSource);
    lcbIdOkin->setKeyField(QStringLiteral("idokin"));
    lcbIdOkin->setListField(QStringLiteral("name"));
    form->addRow(QStringLiteral("ОКИН 17"), lcbIdOkin);
    edLevel = new TPersonnelDBSpinEdit(ClientPanel, DataSource, QStringLiteral("level"), 0, 10000);
    edLevel->setObjectName(QStringLiteral("edLevel"));
    form->addRow(QStringLiteral("Сортировка"), edLevel);
    rgForeignState = new TDBRadioGroup(ClientPanel);
    rgForeignState->setObjectName(QStringLiteral("rgForeignState"));
    rgForeignState->SetItems({QStringLiteral("воинское звание РФ"), QStringLiteral("воинское звание иностр. государства")});
    // Values pair with the captions by position: index 0 stores False, index 1 True.
    rgForeignState->SetValues({QStringLiteral("False"), QStringLiteral("True")});
    rgForeignState->SetDataSource(DataSource);
    rgForeignState->SetDataField(QStringLiteral("is_foreign_state"));
    form->addRow(rgForeignState);
}

// Index 0 is the False choice, the same default that NewData writes to the field.
void TxpMilitaryRankEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    rgForeignState->SetItemIndex(0);
}

// The connection has to be set before the lookup query is opened.
void TxpMilitaryRankEditForm::FormShow()
{
    TxpEditForm::FormShow();
    qryOKIN17->SetConnection(xpDataModule()->qdmConnection());
    qryOKIN17->Open();
}

// Defaults are written while the table can be edited; the level of 1 lies within the spin box's
// range of 0 to 10000.
void TxpMilitaryRankEditForm::NewData()
{
    TxpEditForm::NewData();
    if (Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert)) {
        Table->FieldByName(u"is_foreign_state")->SetAsBoolean(false);
        Table->FieldByName(u"level")->SetAsInteger(1);
    }
}

// The spin box takes the form's ReadOnly value after the inherited step.
void TxpMilitaryRankEditForm::SetReadOnly()
{
    TxpEditForm::SetReadOnly();
    edLevel->setReadOnly(ReadOnly);
}

// Accepted is already true while the inherited save runs.
void TxpMilitaryRankEditForm::SaveData()
{
    Accepted = true;
    TxpEditForm::SaveData();
}
