// The learner's lists read from their own tables over the whole chain of
// his person rows.
#include "xpKadryEditFormUnit.h"

#include "Field.h"
#include "Format.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "personnel/xpPenatlyEditFormUnit.h"
#include "xpUtilUnit.h"

#include <initializer_list>

namespace {

struct TLearnerListColumn
{
    const char *Name;
    const char *Caption;
    bool Hidden = false;
};

void learnerListColumns(TcxTreeList *Grid, std::initializer_list<TLearnerListColumn> Columns)
{
    for (const TLearnerListColumn &c : Columns) {
        TcxTreeListColumn *column = Grid->CreateColumn();
        column->setName(QString::fromLatin1(c.Name));
        column->Caption()->setText(QString::fromUtf8(c.Caption));
        column->setVisible(!c.Hidden);
    }
}

void learnerListSet(TcxTreeList *Grid, TcxTreeListNode *Node, const char *Column, const QVariant &Value)
{
    if (TcxTreeListColumn *c = Grid->ColumnByName(QString::fromLatin1(Column)))
        Node->setValue(c->ItemIndex(), Value);
}

} // namespace

void TxpKadryEditForm::buildEquipmentColumns()
{
    learnerListColumns(EquipmentGrid, {{"EquipmentIDCol", "", true},
                                       {"EquipmentInvCol", "Инвентарный номер"},
                                       {"EquipmentNameCol", "Список имущества"},
                                       {"EquipmentYearsCol", "Срок использования, лет"},
                                       {"EquipmentNormCol", "Нормы выдачи"},
                                       {"EquipmentCondCol", "Условия выдачи и возврата"},
                                       {"EquipmentDateCol", "Дата последней выдачи"},
                                       {"EquipmentStatusCol", "Статус состояния"}});
}

QString TxpKadryEditForm::GetLinkedMids()
{
    QString mids = QString::number(PersonId);
    TField *oldMid = PeopleTable && PeopleTable->Active() ? PeopleTable->FindField(QStringLiteral("old_mid")) : nullptr;
    if (oldMid && !oldMid->IsNull() && oldMid->AsInteger() > 0)
        mids += u',' + QString::number(oldMid->AsInteger());
    // Keys from the database only; a round without new keys ends a cycle too.
    for (;;) {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
            QStringLiteral("select old_mid from people where old_mid>0 and mid in (%0:s) and old_mid not in (%0:s)"),
            {mids}));
        if (q->IsEmpty())
            break;
        for (q->First(); !q->Eof(); q->Next())
            mids += u',' + QString::number(q->Fields()[0]->AsInteger());
    }
    return mids;
}

// An item reached through several groups or persons of the chain shows once.
void TxpKadryEditForm::LoadEquipment()
{
    EquipmentGrid->Clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral(
            "SELECT mv.mvid, mv.nr, mv.name, mv.period_using, mv.norm, mv.condition, mv.date_given, CASE WHEN "
            "mv.date_given IS NULL THEN 'не выдано' WHEN mv.period_using IS NULL OR mv.date_given + "
            "make_interval(years => mv.period_using) >= now() THEN 'выдано' ELSE 'срок истек' END AS status FROM "
            "material_values mv WHERE mv.mvid IN (SELECT mg2mv.mvid FROM mater_group2material_values mg2mv JOIN "
            "mater_group2people mg2p ON mg2p.mgid = mg2mv.mgid WHERE mg2p.mid in (%0:s)) ORDER BY mv.name, mv.mvid"),
        {GetLinkedMids()}));
    const auto field = [&](const char *Name) { return q->FieldByName(QString::fromLatin1(Name))->AsVariant(); };
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *node = EquipmentGrid->Add();
        learnerListSet(EquipmentGrid, node, "EquipmentIDCol", field("mvid"));
        learnerListSet(EquipmentGrid, node, "EquipmentInvCol", field("nr"));
        learnerListSet(EquipmentGrid, node, "EquipmentNameCol", field("name"));
        learnerListSet(EquipmentGrid, node, "EquipmentYearsCol", field("period_using"));
        learnerListSet(EquipmentGrid, node, "EquipmentNormCol", field("norm"));
        learnerListSet(EquipmentGrid, node, "EquipmentCondCol", field("condition"));
        learnerListSet(EquipmentGrid, node, "EquipmentDateCol", field("date_given"));
        learnerListSet(EquipmentGrid, node, "EquipmentStatusCol", field("status"));
    }
}

void TxpKadryEditForm::buildPenaltyColumns()
{
    learnerListColumns(PenGrid, {{"PenIDColumn", "", true},
                                 {"PenTypeColumn", "", true},
                                 {"PenDateColumn", "Дата"},
                                 {"PenReasonVidColumn", "Вид"},
                                 {"PenReasonColumn", "Основание (причина)"},
                                 {"PenWhoCreateColumn", "Кто создал"},
                                 {"PenWhenCreateColumn", "Когда создал"}});
}

namespace {

void learnerPenaltyRow(TcxTreeList *Grid, TcxTreeListNode *Node, TqdmQuery *Q)
{
    const auto field = [&](const char *Name) { return Q->FieldByName(QString::fromLatin1(Name))->AsVariant(); };
    learnerListSet(Grid, Node, "PenIDColumn", field("xp_pf_py"));
    learnerListSet(Grid, Node, "PenTypeColumn", field("ispenalty"));
    learnerListSet(Grid, Node, "PenDateColumn", field("datepenatly"));
    learnerListSet(Grid, Node, "PenReasonColumn", field("reason"));
    learnerListSet(Grid, Node, "PenReasonVidColumn", field("reason_vid"));
    learnerListSet(Grid, Node, "PenWhoCreateColumn", field("whocreate"));
    learnerListSet(Grid, Node, "PenWhenCreateColumn", field("whencreate"));
}

} // namespace

void TxpKadryEditForm::LoadPenalties()
{
    PenGrid->Clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT xp.*  FROM xp_personal_file_penalty xp  WHERE xp.mid = ") + QString::number(PersonId) +
        QStringLiteral(" ORDER BY DatePenatly"));
    for (q->First(); !q->Eof(); q->Next())
        learnerPenaltyRow(PenGrid, PenGrid->Add(), q.get());
}

void TxpKadryEditForm::EditPenalty(qint32 Key)
{
    // Created before the check and discarded unshown without a birth date.
    auto dialog = std::make_unique<TxpPenatlyEditForm>(this);
    dialog->ID = QVariant(Key);
    dialog->PersonId = PersonId;
    if (!Table->Active() || Table->FieldByName(QStringLiteral("Birthday"))->IsNull()) {
        ShowInformation(QStringLiteral("Задайте дату рождения."));
        return;
    }
    // The dialog reads the stored birth date itself for its date check.
    dialog->ShowModal();
    if (!dialog->LastSaveOK)
        return;
    TcxTreeListNode *node = Key == 0 ? PenGrid->Add() : PenGrid->GetFocusedNode();
    if (!node)
        return;
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT * FROM xp_personal_file_penalty WHERE xp_pf_py = ") +
        QString::number(VarToIntDef(dialog->ID, 0)));
    if (!q->Eof())
        learnerPenaltyRow(PenGrid, node, q.get());
    PenGrid->SetFocusedNode(node);
}

void TxpKadryEditForm::PenAddButtonClick()
{
    EditPenalty(0);
}

void TxpKadryEditForm::PenEditButtonClick()
{
    TcxTreeListNode *node = PenGrid->GetFocusedNode();
    TcxTreeListColumn *id = PenGrid->ColumnByName(QStringLiteral("PenIDColumn"));
    if (!node || !id || Table->ReadOnly)
        return;
    EditPenalty(node->getValue(id->ItemIndex()).toInt());
}

void TxpKadryEditForm::PenDeleteButtonClick()
{
    TcxTreeListNode *node = PenGrid->GetFocusedNode();
    TcxTreeListColumn *id = PenGrid->ColumnByName(QStringLiteral("PenIDColumn"));
    if (!node || !id || !ConfirmYesNo(QStringLiteral("Удалить запись?")))
        return;
    dataModule().ExecuteSQL(xp::format(QStringLiteral("DELETE FROM xp_personal_file_penalty WHERE xp_pf_py = %d;"),
                                       {node->getValue(id->ItemIndex()).toInt()}));
    node->Delete();
}

namespace {

// As the button would take the focus: enabled and shown with its window.
void learnerPressIfFocusable(QAbstractButton *Button)
{
    if (Button && Button->isEnabled() && Button->isVisible() && Button->focusPolicy() != Qt::NoFocus)
        Button->click();
}

} // namespace

void TxpKadryEditForm::SpecGridDblClick()
{
    learnerPressIfFocusable(AdvGlowButton2);
}

void TxpKadryEditForm::GridPortfolioDblClick()
{
    learnerPressIfFocusable(btnPortfolioEdit);
}

void TxpKadryEditForm::GradeValueColumnGetDisplayText(TcxTreeListColumn *Sender, TcxTreeListNode *, QString &Value)
{
    if (Sender && Sender->Name() == QLatin1String("GradeValueColumn") && Value == QLatin1String("0"))
        Value.clear();
}
