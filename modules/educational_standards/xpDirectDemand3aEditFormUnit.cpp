/*
 * Edits one row of tmp_dd3a: a group of disciplines with either a single labour intensity or a
 * range from one value to another. The Range box decides which: RangeChange shows or hides the
 * upper bound, ValidateData checks it and StoreValues stores it only when the box is ticked. The
 * group is chosen from a list built by GroupPickerSQL, and its key and name are put into the
 * button by hand. After a post, AfterPost recalculates the row's competences from the courses of
 * the group.
 */
#include "xpDirectDemand3aEditFormUnit.h"

#include "Field.h"
#include "Format.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpRecordFormControls.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TxpDirectDemand3aEditForm::TxpDirectDemand3aEditForm(QObject *Owner) : TxpDirectDemandEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpDirectDemand3aEditForm"));
    setWindowTitle(QStringLiteral("Требование к группе дисциплин"));
    Table->SetTableName(QStringLiteral("tmp_dd3a"));
    Table->KeyField = QStringLiteral("direct_demand3a_id");
    auto *grid = new QGridLayout(ClientPanel);
    btDiscipline = new TqdmButtonEdit(ClientPanel);
    btDiscipline->setObjectName(QStringLiteral("btDiscipline"));
    btDiscipline->setReadOnly(true);
    grid->addWidget(new QLabel(QStringLiteral("Группа"), ClientPanel), 0, 0);
    grid->addWidget(btDiscipline, 0, 1, 1, 4);
    // Both bounds are made alike; they differ only in their names and in the field they are bound
    // to.
    auto edit = [this](const char *Name, const char *Field) {
        auto *e = xp::record_form::DBText(ClientPanel, DataSource, Name, Field);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    FromEdit = edit("FromEdit", "labour_intensity1");
    TillEdit = edit("TillEdit", "labour_intensity2");
    lb2 = new QLabel(QStringLiteral("c"), ClientPanel);
    lb2->setObjectName(QStringLiteral("lb2"));
    lb1 = new QLabel(QStringLiteral("по"), ClientPanel);
    lb1->setObjectName(QStringLiteral("lb1"));
    grid->addWidget(new QLabel(QStringLiteral("Трудоёмкость\r\n(зач. ед.)"), ClientPanel), 1, 0);
    grid->addWidget(lb2, 1, 1);
    grid->addWidget(FromEdit, 1, 2);
    grid->addWidget(lb1, 1, 3);
    grid->addWidget(TillEdit, 1, 4);
    Range = new TcxDBCheckBox(ClientPanel);
    Range->setObjectName(QStringLiteral("Range"));
    Range->setText(QStringLiteral("Диапазон"));
    Range->SetDataSource(DataSource);
    Range->SetDataField(QStringLiteral("range"));
    Range->SetValueChecked(QStringLiteral("True"));
    Range->SetValueUnchecked(QStringLiteral("False"));
    grid->addWidget(Range, 2, 1, 1, 4);
    connect(btDiscipline->Button(), &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btDisciplineButtonClick"), [this] { btDisciplineButtonClick(); }); });
    Range->Properties()->setOnChange([this](QObject *) { Guard(QStringLiteral("RangeChange"), [this] { RangeChange(); }); });
    Table->AfterOpen = [this](TBufDataset &) { TableAfterOpen(); };
    setFixedSize(460, 180);
    FinishCreate();
}

qint32 TxpDirectDemand3aEditForm::TargetId() const
{
    return btDiscipline->KeyValue();
}

QWidget *TxpDirectDemand3aEditForm::TargetControl() const
{
    return btDiscipline;
}

// Changes visibility only. Text in the hidden upper bound stays, which is why validation and
// storing ask the box and not the editor. With the labels hidden, FromEdit reads as the single
// value.
void TxpDirectDemand3aEditForm::RangeChange()
{
    const bool range = Range->isChecked();
    lb2->setVisible(range);
    lb1->setVisible(range);
    TillEdit->setVisible(range);
}

// Key and caption are set together so the button doesn't show one group while holding another.
// Group 0 means none: the query is skipped and the caption is empty.
void TxpDirectDemand3aEditForm::ShowGroup(qint32 Group)
{
    QString name;
    if (Group != 0)
        dataModule().GetStringFromSQL(name, QStringLiteral("SELECT discipline_group FROM discipline_groups WHERE dis_group_id=")
                                                + QString::number(Group));
    btDiscipline->setKeyValue(Group);
    btDiscipline->setText(name);
}

// RangeChange is called directly so that the layout matches the opened record without waiting for
// a change of the box. A null group is shown as 0.
void TxpDirectDemand3aEditForm::TableAfterOpen()
{
    TxpEditForm::TableAfterOpen();
    RangeChange();
    TField *group = Table->FindField(QStringLiteral("discipline_group"));
    ShowGroup(group && !group->IsNull() ? group->AsInteger() : 0);
}

// A new record starts as a range if the table can be written. The layout is refreshed in either
// case.
void TxpDirectDemand3aEditForm::NewData()
{
    TxpDirectDemandEditForm::NewData();
    if (Table->Active() && !Table->ReadOnly)
        SetFieldValue(QStringLiteral("range"), true);
    RangeChange();
}

// Tag carries two filters: the low 24 bits hold the block and the top 4 bits the part, with 0
// meaning no filter. Tag 0x20000005 gives block 5 and part 2; the query compares part with the
// stored value plus one, so 2 selects groups whose part is 1. A null part counts as 0.
QString TxpDirectDemand3aEditForm::GroupPickerSQL() const
{
    const qint32 block = Tag & 0xFFFFFF;
    // The cast to unsigned makes the shift bring in zeros even when the top bit of Tag is set.
    const qint32 part = (quint32(Tag) >> 28) & 0xF;
    // Groups already used in tmp_dd3a are left out, apart from the one on the record being edited,
    // so its current group can be picked again. A new record passes 0 as its own key.
    return xp::format(
        QStringLiteral("select dg.dis_group_id, dg.discipline_group as \"Дисциплина\", dg.discipline_index as \"Индекс\", \r\n"
                       "  case coalesce(dg.part,0) when 0 then 'базовая' when 1 then 'вариативная' end as \"Часть\", \r\n"
                       "  dc.dis_cycle_index as \"Индекс цикла\", dc.dis_cycle as \"Назв. цикла\", \r\n"
                       "  db.index as \"Индекс блока\", db.name as \"Назв. блока\" \r\n"
                       "from discipline_groups dg \r\n"
                       "  left join discipline_cycles dc on dc.dis_cycle_id = dg.dis_cycle_id \r\n"
                       "  left join discipline_blocks db on db.id = dc.block \r\n"
                       "where NOT coalesce(dg.hide,false) and (%0:d = 0 or dc.block = %0:d) \r\n"
                       "  and (%1:d = 0 or coalesce(dg.part,0)+1 = %1:d) \r\n"
                       "  and not exists (select 1 from tmp_dd3a t where t.discipline_group = dg.dis_group_id \r\n"
                       "    and t.direct_demand3a_id <> %2:d) \r\n"
                       "order by db.index, db.name, dc.dis_cycle_sort, dc.dis_cycle_index, dc.dis_cycle, dg.sorting, \r\n"
                       "  dg.discipline_index, dg.discipline_group"),
        {block, part, qint32(IsNewRecord() ? 0 : xp::varToInt64(ID))});
}

// A cancelled dialog or a result that isn't an integer leaves the present choice as it was.
void TxpDirectDemand3aEditForm::btDisciplineButtonClick()
{
    QString chosen;
    if (!SelectValues(GroupPickerSQL(), QStringLiteral("discipline_groups"), QStringLiteral("dis_group_id"), this, QVariant(), chosen, QString(),
                      QString(), false, false, 0, QString(), QString(), QString(), false, false))
        return;
    bool ok = false;
    const qint32 group = chosen.toInt(&ok);
    if (!ok)
        return;
    QString name;
    dataModule().GetStringFromSQL(name, QStringLiteral("SELECT discipline_group FROM  discipline_groups WHERE dis_group_id = ")
                                            + QString::number(group));
    btDiscipline->setKeyValue(group);
    btDiscipline->setText(name);
    // The button isn't bound to the data source, so the form has to be told that the record has
    // changed.
    MarkModified();
}

// Checks the group first, then the lower bound, then the upper one, and stops at the first
// refusal. With a limit of 10, a range 3 to 3 passes, 3 to 2 is refused as a wrong range, and 3 to
// 12 as over the limit. A limit below 1 switches the cap off.
bool TxpDirectDemand3aEditForm::ValidateData()
{
    if (!TxpDirectDemandEditForm::ValidateData())
        return false;
    if (!TargetChosen() || !TargetUnique())
        return false;
    const qint32 limit = MaxIntensity();
    const QString overLimit = xp::format(QStringLiteral("Трудоёмкость превосходит общее ограничение (%d)."), {limit});
    double from = 0;
    if (!ParseNumber(FromEdit->text(), from) || from <= 0)
        return Refuse(FromEdit, QStringLiteral("Трудоёмкость должна быть больше нуля."), true);
    if (limit >= 1 && from > limit)
        return Refuse(FromEdit, overLimit, true);
    // Without the tick the upper bound isn't looked at, so hidden leftover text can't block the
    // save.
    if (Range->isChecked()) {
        double till = 0;
        const bool hasTill = ParseNumber(TillEdit->text(), till);
        if (!hasTill || till < from)
            return Refuse(TillEdit, QStringLiteral("Неправильное указание диапазона."), true);
        if (limit >= 1 && till > limit)
            return Refuse(TillEdit, overLimit, true);
    }
    return true;
}

// Expects values that ValidateData has accepted. A record that isn't a range gets a null upper
// bound, which also removes one stored earlier when the box is unticked.
void TxpDirectDemand3aEditForm::StoreValues()
{
    double from = 0, till = 0;
    ParseNumber(FromEdit->text(), from);
    SetFieldValue(QStringLiteral("labour_intensity1"), RoundOne(from));
    if (Range->isChecked() && ParseNumber(TillEdit->text(), till))
        SetFieldValue(QStringLiteral("labour_intensity2"), RoundOne(till));
    else
        SetFieldValue(QStringLiteral("labour_intensity2"), QVariant());
}

// Collects the ids of type 1 competences tied to this standard through any course that belongs to
// the row's group. Distinct is needed because two courses of the group may share a competence: 4
// and 7 from one course and 7 from another give 4 and 7 once each. With no match array() yields an
// empty array, not null. The group is read from the stored row, so the post must come first.
void TxpDirectDemand3aEditForm::AfterPost(qint32 Key)
{
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("update tmp_dd3a set competenses = array(select distinct cc.compet_code_id from competence_codes cc \r\n"
                       "  join competence_codes_courses ccc on ccc.compet_code_id = cc.compet_code_id \r\n"
                       "  join courses c on c.cid = ccc.cid \r\n"
                       " where cc.codetype = 1 and %0:d = any (cc.link_fgos) and tmp_dd3a.discipline_group = any (c.dis_group_ids)) \r\n"
                       "where direct_demand3a_id = %1:d"),
        {StandardKey(), Key}));
}
