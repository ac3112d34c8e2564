/*
 * Edits a row that points to a discipline, a discipline group or a discipline cycle, each kind
 * having its own key column. ItemKind selects an entry of a lookup table, and that entry supplies
 * the picker's source, the label, the index queries and the column to write. ItemKind must
 * therefore be settled before NewData and OnDoShow, which both read it. NewData can put a preset
 * key into the column, OnDoShow shows the column's value in the picker, and TableAfterPost clears
 * the columns of the other two kinds.
 */
#include "xpQDemandDisciplinesEditFormUnit.h"

#include "Field.h"
#include "ModuleSql.h"
#include "VarUtils.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// The lookup of one kind of item and the queries of its index.
struct TQdPickerKind
{
    // The letter that ItemKind is compared with.
    const char *Kind;
    const char *Table;
    // Serves twice: as the key of the lookup table and, through KindColumn, as the name of the
    // column in the edited row. The two names have to stay equal.
    const char *Key;
    const char *Caption;
    // The quoted aliases given here are the names that LookField refers to, so rename them in both
    // places.
    const char *Fields;
    // Builds the displayed text: index "01" and name "История" give "01 История", while an empty
    // or null index leaves the name alone.
    const char *LookField;
    const char *Label;
    // Takes the key at %d and returns the index first and the title second, the order in which
    // NewData receives them.
    const char *PresetQuery;
    // Ends right after the equals sign, because the key is appended as text.
    const char *IndexQuery;
};

const TQdPickerKind kQdPickerKinds[] = {
    {"D", "courses", "cid", "Дисциплины",
     "title \"Дисциплина\", course_index \"Индекс\", (select concat_ws(' ', g.discipline_index, g.discipline_group) from "
     "discipline_groups g where g.dis_group_id = courses.dis_group_id) \"Группа дисциплин\"",
     "case when ifnull(\"Индекс\", '') <> '' then \"Индекс\" || ' ' || \"Дисциплина\" else \"Дисциплина\" end", "Дисциплина",
     "select course_index as idx, title from courses where cid=%d", "select course_index as f from courses where cid = "},
    {"G", "discipline_groups", "dis_group_id", "Группы дисциплин",
     "discipline_group \"Группа\", discipline_index \"Индекс\"",
     "case when ifnull(\"Индекс\", '') <> '' then \"Индекс\" || ' ' || \"Группа\" else \"Группа\" end", "Группа",
     "select discipline_index as idx, discipline_group as title from discipline_groups where dis_group_id=%d",
     "select discipline_index as f from discipline_groups where dis_group_id = "},
    {"C", "discipline_cycles", "dis_cycle_id", "Циклы дисциплин", "dis_cycle \"Цикл\", dis_cycle_index \"Индекс\"",
     "case when ifnull(\"Индекс\", '') <> '' then \"Индекс\" || ' ' || \"Цикл\" else \"Цикл\" end", "Цикл",
     "select dis_cycle_index as idx, dis_cycle as title from discipline_cycles where dis_cycle_id=%d",
     "select dis_cycle_index as f from discipline_cycles where dis_cycle_id = "},
};

// The match is exact and case-sensitive; an unknown kind such as "g" gets the first entry, the
// discipline, so that entry has to stay first.
const TQdPickerKind &qdPickerKind(const QString &Kind)
{
    for (const TQdPickerKind &k : kQdPickerKinds)
        if (Kind == QLatin1String(k.Kind))
            return k;
    return kQdPickerKinds[0];
}

} // namespace

TxpQDemandDisciplinesEditForm::TxpQDemandDisciplinesEditForm(QObject *Owner)
    : TxpQDemandDisciplinesEditForm(Owner, TDeferredCreate{})
{
    FinishCreate();
}

// Builds the widgets but does not finish the creation; whoever uses this constructor has to call
// FinishCreate, as the public one does.
TxpQDemandDisciplinesEditForm::TxpQDemandDisciplinesEditForm(QObject *Owner, TDeferredCreate)
    : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
}

void TxpQDemandDisciplinesEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpQDemandDisciplinesEditForm"));
    Table->KeyField = QStringLiteral("q_discipline_id");
    auto *grid = new QGridLayout(ClientPanel);
    cxLbDiscipline = new QLabel(QStringLiteral("Дисциплина"), ClientPanel);
    cxLbDiscipline->setObjectName(QStringLiteral("cxLbDiscipline"));
    qdmBtDiscipline = new TqdmButtonEdit(ClientPanel);
    qdmBtDiscipline->setObjectName(QStringLiteral("qdmBtDiscipline"));
    // The text cannot be typed, so a value comes only from the lookup button or from code.
    qdmBtDiscipline->setReadOnly(true);
    qdmBtDiscipline->setBtnVisible(true);
    cxLbIndex = new QLabel(QStringLiteral("Индекс"), ClientPanel);
    cxLbIndex->setObjectName(QStringLiteral("cxLbIndex"));
    cxLbIndexName = new QLabel(QStringLiteral("cxLbIndexName"), ClientPanel);
    cxLbIndexName->setObjectName(QStringLiteral("cxLbIndexName"));
    grid->addWidget(cxLbDiscipline, 0, 0);
    grid->addWidget(qdmBtDiscipline, 0, 1);
    grid->addWidget(cxLbIndex, 1, 0);
    grid->addWidget(cxLbIndexName, 1, 1);
    grid->setColumnStretch(1, 1);
    // Hooked after the post because a new row has no key to address it by until then.
    Table->AfterPost = [this](TBufDataset &) { Guard(QStringLiteral("TableAfterPost"), [this] { TableAfterPost(); }); };
}

void TxpQDemandDisciplinesEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    // Overwrites an earlier value, so another kind must be assigned after FormCreate.
    ItemKind = QStringLiteral("D");
}

QString TxpQDemandDisciplinesEditForm::KindColumn() const
{
    return QString::fromLatin1(qdPickerKind(ItemKind).Key);
}

void TxpQDemandDisciplinesEditForm::OnDoShow()
{
    TxpEditForm::OnDoShow();
    cxLbIndexName->clear();
    if (xp::varToInt64(ID) == 0)
        qdmBtDiscipline->setText(QString());
    // The picker is set up here and not in buildUi because the kind is not final until the form is
    // shown.
    const TQdPickerKind &kind = qdPickerKind(ItemKind);
    qdmBtDiscipline->setConnection(dataModule().qdmConnection());
    qdmBtDiscipline->setDBTableName(QString::fromLatin1(kind.Table));
    qdmBtDiscipline->setDBKeyFieldName(QString::fromLatin1(kind.Key));
    qdmBtDiscipline->setDBLookUpCaption(QString::fromUtf8(kind.Caption));
    qdmBtDiscipline->setDBFields(QString::fromUtf8(kind.Fields));
    qdmBtDiscipline->setDBLookFieldName(QString::fromUtf8(kind.LookField));
    // Stays null when the table is closed or lacks the column, and the picker is then left without
    // a value. A preset key written by NewData is picked up here as well.
    TField *column = Table->Active() ? Table->FindField(KindColumn()) : nullptr;
    if (column && !column->IsNull()) {
        qdmBtDiscipline->ShowValueOf(column->AsInteger());
        // The picker announces its new text before it takes the key.
        qdmBtDisciplinePropertiesChange();
    }
    cxLbDiscipline->setText(QString::fromUtf8(kind.Label));
}

void TxpQDemandDisciplinesEditForm::NewData()
{
    TxpEditForm::NewData();
    if (PresetKey == 0)
        return;
    const TQdPickerKind &kind = qdPickerKind(ItemKind);
    QString index;
    QString title;
    dataModule().GetRowFromSQL(xp::format(QString::fromUtf8(kind.PresetQuery), {PresetKey}), {&index, &title});
    cxLbIndexName->setText(index);
    // A field can be written only in an edit or insert state; a table already in one of them is
    // left as it is.
    if (Table->State() == dsBrowse)
        Table->Edit();
    Table->FieldByName(KindColumn())->SetAsInteger(PresetKey);
}

void TxpQDemandDisciplinesEditForm::LoadData()
{
    TxpEditForm::LoadData();
}

void TxpQDemandDisciplinesEditForm::SaveData()
{
    TxpEditForm::SaveData();
}

void TxpQDemandDisciplinesEditForm::qdmBtDisciplinePropertiesChange()
{
    const qint32 key = qdmBtDiscipline->KeyValue();
    QString index;
    // Without a key no query is run and the index label becomes blank.
    if (key != 0)
        index = xp::sqlText(QString::fromUtf8(qdPickerKind(ItemKind).IndexQuery) + QString::number(key));
    cxLbIndexName->setText(index);
}

bool TxpQDemandDisciplinesEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (qdmBtDiscipline->KeyValue() == 0) {
        qdmBtDiscipline->setFocus();
        ShowInformation(QStringLiteral("Укажите дисциплину."));
        return false;
    }
    return true;
}

void TxpQDemandDisciplinesEditForm::TableAfterPost()
{
    // An existing record is addressed by its ID; for a new one ID is 0 and the key returned by the
    // post is used.
    qint32 key = qint32(xp::varToInt64(ID));
    if (key == 0)
        key = qint32(xp::varToInt64(Table->ReturnedKey()));
    const QString table = Table->TableName();
    const QString keyColumn = QStringLiteral("q_discipline_id");
    const QString own = KindColumn();
    // Keeps a row tied to one kind. If a row with cid 12 is changed to group 5, the kind's own
    // column is dis_group_id, so cid and dis_cycle_id are set to null; otherwise the row would
    // still point to discipline 12 too.
    for (const char *c : {"cid", "dis_group_id", "dis_cycle_id"})
        if (own != QLatin1String(c))
            SetFieldToNull(table, keyColumn, QString::fromLatin1(c), key);
}
