/*
 * Edits one discipline block row of tmp_dd3b: the block, three labour intensities that may be
 * ranges, and a list of competence codes. The number editors and the range box are bound to table
 * fields, while the block picker and the code list are plain controls that this code fills and
 * reads itself. Loading takes the row's values from the table and its codes by SQL. Saving goes
 * through the base SaveData, which writes the target, calls StoreValues before the post and
 * AfterPost after it; the code ids reach the row's array column in that last step.
 */
#include "xpDirectDemand3bEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpRecordFormControls.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <cmath>

namespace {

// The check order of step 6: an editor, its field, and the till pair.
struct TBlockValue
{
    // Pointers to members, not to widgets, so the table can be a constant that needs no form
    // instance; ValidateData resolves them with this->*.
    TcxDBTextEdit *TxpDirectDemand3bEditForm::*From;
    const char *FromField;
    // Read in ValidateData only while Range is checked, which is when RangeChange shows the upper
    // editors.
    TcxDBTextEdit *TxpDirectDemand3bEditForm::*Till;
    const char *TillField;
};

// Total, base part, variable part: each pass of ValidateData walks them in this order, so with
// several bad values in one pass the topmost editor is the one focused.
const TBlockValue kBlockValues[] = {
    {&TxpDirectDemand3bEditForm::edtTotalFrom, "labour_intensity1", &TxpDirectDemand3bEditForm::edtTotalTo, "labour_intensity2"},
    {&TxpDirectDemand3bEditForm::edtBaseFrom, "base_intensity_from", &TxpDirectDemand3bEditForm::edtBaseTo, "base_intensity_to"},
    {&TxpDirectDemand3bEditForm::edtVarFrom, "var_intensity_from", &TxpDirectDemand3bEditForm::edtVarTo, "var_intensity_to"},
};

// The value rounded to one decimal in single precision.
double blockRoundOne(double Value)
{
    // 2.25 becomes 22.5, rounds away from zero to 23 and gives 2.3. As a float that is about
    // 2.29999995; going through the text "2.3" yields the double nearest to 2.3.
    const float v = float(Value);
    // Stored through its one-decimal text, not the float's binary tail.
    return QString::number(double(std::round(v * 10.0f) / 10.0f), 'f', 1).toDouble();
}

} // namespace

// The base is built with TDeferredCreate, and FinishCreate is called as the last step here: the
// member pointers are null until the lines above it have run, and FormCreate, NewData and LoadData
// all use them.
TxpDirectDemand3bEditForm::TxpDirectDemand3bEditForm(QObject *Owner) : TxpDirectDemandEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpDirectDemand3bEditForm"));
    setWindowTitle(QStringLiteral("Требование к блоку дисциплин"));
    // The base builds the SQL of NewKey and TargetUnique from these two names, while LoadData and
    // AfterPost spell the same names out in their own SQL, so a rename has to reach all of them.
    Table->SetTableName(QStringLiteral("tmp_dd3b"));
    Table->KeyField = QStringLiteral("direct_demand3b_id");
    // Placed by hand: RangeChange moves the lower editors.
    auto label = [this](const QString &Text, int X, int Y, const char *Name = nullptr) {
        auto *l = new QLabel(Text, ClientPanel);
        if (Name)
            l->setObjectName(QString::fromLatin1(Name));
        l->move(X, Y);
        l->adjustSize();
        return l;
    };
    // Makes an editor bound to one field and hooks up the end of its editing. The pointer is
    // captured by value because the handler runs long after this lambda has returned.
    auto edit = [this](const char *Name, const char *Field, int X, int Y) {
        auto *e = xp::record_form::DBText(ClientPanel, DataSource, Name, Field);
        e->setGeometry(X, Y, 70, 22);
        connect(e, &QLineEdit::editingFinished, this,
                [this, e] { Guard(QStringLiteral("TextEditEditingDone"), [this, e] { TextEditEditingDone(e); }); });
        return e;
    };
    label(QStringLiteral("Блок дисциплин"), 8, 12);
    qdmBtBlock = new TqdmButtonEdit(ClientPanel);
    qdmBtBlock->setObjectName(QStringLiteral("qdmBtBlock"));
    qdmBtBlock->setReadOnly(true);
    qdmBtBlock->setGeometry(130, 8, 330, 24);
    label(QStringLiteral("Трудоёмкость"), 130, 40);
    Range = new TcxDBCheckBox(ClientPanel);
    Range->setObjectName(QStringLiteral("Range"));
    Range->setText(QStringLiteral("Диапазон"));
    Range->SetDataSource(DataSource);
    Range->SetDataField(QStringLiteral("range"));
    Range->SetValueChecked(QStringLiteral("True"));
    Range->SetValueUnchecked(QStringLiteral("False"));
    Range->setGeometry(300, 38, 120, 22);
    label(QStringLiteral("Всего"), 8, 68);
    label(QStringLiteral("Базовая часть"), 8, 96);
    label(QStringLiteral("Вариативная часть"), 8, 124);
    lblFromTotal = label(QStringLiteral("c"), 130, 68, "lblFromTotal");
    lblFromBase = label(QStringLiteral("c"), 130, 96, "lblFromBase");
    lblFromVar = label(QStringLiteral("c"), 130, 124, "lblFromVar");
    edtTotalFrom = edit("edtTotalFrom", "labour_intensity1", 150, 64);
    edtBaseFrom = edit("edtBaseFrom", "base_intensity_from", 150, 92);
    edtVarFrom = edit("edtVarFrom", "var_intensity_from", 150, 120);
    lblToTotal = label(QStringLiteral("по"), 300, 68, "lblToTotal");
    lblToBase = label(QStringLiteral("по"), 300, 96, "lblToBase");
    lblToVar = label(QStringLiteral("по"), 300, 124, "lblToVar");
    edtTotalTo = edit("edtTotalTo", "labour_intensity2", 330, 64);
    edtBaseTo = edit("edtBaseTo", "base_intensity_to", 330, 92);
    edtVarTo = edit("edtVarTo", "var_intensity_to", 330, 120);
    cbFGOSStandard = new QCheckBox(QStringLiteral("Коды стандарта ФГОС"), ClientPanel);
    cbFGOSStandard->setObjectName(QStringLiteral("cbFGOSStandard"));
    cbFGOSStandard->setGeometry(8, 156, 200, 22);
    lblCodes = label(QStringLiteral("Код компетенции"), 8, 184, "lblCodes");
    lblCodes->setVisible(false);
    // Each item keeps its compet_code_id under Qt::UserRole and shows the code as text.
    // AddCodeClick and AfterPost rebuild their id lists from that role, so an item added without
    // it would count as id 0.
    CompetenceCodes = new QListWidget(ClientPanel);
    CompetenceCodes->setObjectName(QStringLiteral("CompetenceCodes"));
    CompetenceCodes->setVisible(false);
    AddCode = new TAdvGlowButton(ClientPanel);
    AddCode->setObjectName(QStringLiteral("AddCode"));
    AddCode->setCaption(QStringLiteral("Добавить"));
    AddCode->setAutoDefault(false);
    AddCode->setGeometry(220, 156, 90, 24);
    RemoveCode = new TAdvGlowButton(ClientPanel);
    RemoveCode->setObjectName(QStringLiteral("RemoveCode"));
    RemoveCode->setCaption(QStringLiteral("Удалить"));
    RemoveCode->setAutoDefault(false);
    RemoveCode->setGeometry(320, 156, 90, 24);
    connect(AddCode, &QAbstractButton::clicked, this, [this] { Guard(QStringLiteral("AddCodeClick"), [this] { AddCodeClick(); }); });
    connect(RemoveCode, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("RemoveCodeClick"), [this] { RemoveCodeClick(); }); });
    // Covers changes of the box itself; NewData and LoadData also call RangeChange directly to set
    // the first layout.
    Range->Properties()->setOnChange([this](QObject *) { Guard(QStringLiteral("RangeChange"), [this] { RangeChange(); }); });
    setFixedSize(480, 250);
    FinishCreate();
}

// The picker gets its connection, table and key field before ShowValueOf is called, since a lookup
// needs them.
void TxpDirectDemand3bEditForm::FormCreate()
{
    TxpDirectDemandEditForm::FormCreate();
    qdmBtBlock->setConnection(dataModule().qdmConnection());
    qdmBtBlock->setDBTableName(QStringLiteral("discipline_blocks"));
    qdmBtBlock->setDBKeyFieldName(QStringLiteral("id"));
    qdmBtBlock->setDBLookUpCaption(QStringLiteral("Блоки дисциплин"));
    qdmBtBlock->setDBFields(QStringLiteral("left(name,200)::varchar(200) \"Блок\", index \"Индекс\" "));
    // This expression refers to the quoted aliases given in setDBFields, so the two strings must
    // change together. Index "1" with name "History" shows as "1 History"; a null or empty index
    // shows the name alone.
    qdmBtBlock->setDBLookFieldName(QStringLiteral(
        "case when ifnull(\"Индекс\", '') <> '' then \"Индекс\" || ' ' || \"Блок\" else \"Блок\" end::character varying"));
    qdmBtBlock->ShowValueOf(0);
}

// 0 means that no block is chosen; TargetChosen refuses it before SaveData can write it as the
// row's target.
qint32 TxpDirectDemand3bEditForm::TargetId() const
{
    return qdmBtBlock->KeyValue();
}

QWidget *TxpDirectDemand3bEditForm::TargetControl() const
{
    return qdmBtBlock;
}

// Switches between a range and a single lower bound. Without a range the lower labels read "не
// менее" and the upper labels and editors are hidden, which also keeps Refuse from focusing them.
void TxpDirectDemand3bEditForm::RangeChange()
{
    const bool range = Range->isChecked();
    for (QLabel *l : {lblFromTotal, lblFromBase, lblFromVar})
        l->setText(range ? QStringLiteral("с") : QStringLiteral("не менее"));
    for (QWidget *w : std::initializer_list<QWidget *>{lblToTotal, lblToBase, lblToVar, edtTotalTo, edtBaseTo, edtVarTo})
        w->setVisible(range);
    // The lower editors follow the longer lower label.
    lblFromTotal->adjustSize();
    // The lower editors start 8 pixels after the total label's text, so they shift with the
    // caption's length. They are stacked from the total editor's own position: with y 64, height
    // 22 and a gap of 6 the rows stay at 64, 92 and 120, as the constructor placed them.
    const int x = lblFromTotal->x() + QFontMetrics(lblFromTotal->font()).horizontalAdvance(lblFromTotal->text()) + 8;
    int y = edtTotalFrom->y();
    for (TcxDBTextEdit *e : {edtTotalFrom, edtBaseFrom, edtVarFrom}) {
        e->move(x, y);
        y += e->height() + 6;
    }
}

// A new row starts as a range if the table can be written. RangeChange runs in either case, so
// that labels and visibility agree with the box even when no field was set.
void TxpDirectDemand3bEditForm::NewData()
{
    TxpDirectDemandEditForm::NewData();
    if (Table->Active() && !Table->ReadOnly)
        SetFieldValue(QStringLiteral("range"), true);
    RangeChange();
}

// The base loads the row first, since the layout and the block are both taken from it. A null
// block leaves the picker as it is.
void TxpDirectDemand3bEditForm::LoadData()
{
    TxpDirectDemandEditForm::LoadData();
    RangeChange();
    const QVariant block = FieldValue(QStringLiteral("discipline_block"));
    if (!block.isNull())
        qdmBtBlock->ShowValueOf(qint32(xp::varToInt64(block)));
    const qint32 id = IsNewRecord() ? 0 : qint32(xp::varToInt64(ID));
    QString type;
    // The smallest type among the linked codes decides, with a null type counted as 0: types 1 and
    // 1 give 1 and check the box, 1 and null give 0 and leave it clear. Without links min is null,
    // and the outer coalesce turns it into 0.
    dataModule().GetStringFromSQL(type, xp::format(QStringLiteral("select coalesce(min(coalesce(cc.codetype,0)),0) \r\n"
                                                                  "from competence_codes_direct_demand_3b l \r\n"
                                                                  "  join competence_codes cc on cc.compet_code_id = l.cc_id \r\n"
                                                                  "where l.dd3_id = %d"),
                                                   {id}));
    cbFGOSStandard->setChecked(type.toInt() == 1);
    CompetenceCodes->clear();
    QString ids;
    dataModule().GetStringFromSQL(ids, xp::format(QStringLiteral("select array_to_string(competenses, ',') from tmp_dd3b \r\n"
                                                                 "where direct_demand3b_id = %d"),
                                                  {id}));
    if (!ids.isEmpty())
        AppendCodes(ids);
}

// Existing items stay and the new ones follow them, sorted by code within this call only.
// Duplicates are not filtered here: LoadData clears the list first, and AddCodeClick keeps present
// ids out of the offer.
void TxpDirectDemand3bEditForm::AppendCodes(const QString &Ids)
{
    QStringList checked;
    // Only parts that convert to an integer get into the SQL: "12, x,,7" becomes "12,7". If none
    // is left the query is skipped, because "in ()" is not valid SQL.
    for (const QString &part : Ids.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint32 v = part.trimmed().toInt(&ok);
        if (ok)
            checked << QString::number(v);
    }
    if (checked.isEmpty())
        return;
    TqdmQuery q;
    q.SetConnection(dataModule().qdmConnection());
    q.SetSQL(xp::format(QStringLiteral("select compet_code_id,compet_code from  competence_codes where compet_code_id in (%s) order by compet_code "),
                        {checked.join(u',')}));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        auto *item = new QListWidgetItem(q.FieldByName(QStringLiteral("compet_code"))->AsString(), CompetenceCodes);
        item->setData(Qt::UserRole, q.FieldByName(QStringLiteral("compet_code_id"))->AsInteger());
    }
    q.Close();
}

void TxpDirectDemand3bEditForm::AddCodeClick()
{
    // The leading 0 keeps NOT IN from being empty when the list has no items. Items 5 and 9 give
    // "0,5,9".
    QString present = QStringLiteral("0");
    for (int i = 0; i < CompetenceCodes->count(); ++i)
        present += u',' + QString::number(CompetenceCodes->item(i)->data(Qt::UserRole).toInt());
    // The box selects the offered type: 1 when checked, otherwise 0, which takes in codes whose
    // type is null.
    const QString sql = xp::format(
        QStringLiteral("select  compet_code_id, compet_code as \"Код\", study_result as \"Результат освоения (содержание компетенции)\" from competence_codes WHERE coalesce(codetype,0)=%0:d AND compet_code_id NOT IN (%1:s) ORDER BY  compet_code"),
        {qint32(cbFGOSStandard->isChecked() ? 1 : 0), present});
    QString chosen;
    if (!SelectValues(sql, QStringLiteral("competence_codes"), QStringLiteral("compet_code_id"), this, QVariant(), chosen, QString(),
                      QString(), false, true, 0, QString(), QString(), QString(), false, false))
        return;
    AppendCodes(chosen);
    // The list is not bound to a field, so a change in it has to be reported by hand.
    MarkModified();
}

void TxpDirectDemand3bEditForm::RemoveCodeClick()
{
    QListWidgetItem *item = CompetenceCodes->currentItem();
    if (!item)
        return;
    // Deleting a QListWidgetItem also takes it out of its list. The row's array keeps the id until
    // AfterPost writes the remaining ones.
    delete item;
    MarkModified();
}

// A lone minus is no number; clearing it leaves an empty editor instead of a text the field would
// have to convert.
void TxpDirectDemand3bEditForm::TextEditEditingDone(TcxDBTextEdit *Sender)
{
    if (Sender->text() == QLatin1String("-"))
        Sender->setText(QString());
}

// Checks run from the general to the particular and stop at the first refusal, so the user gets
// one message at a time. Null values are skipped throughout, so any of the three intensities may
// be left empty.
bool TxpDirectDemand3bEditForm::ValidateData()
{
    if (!TxpDirectDemandEditForm::ValidateData())
        return false;
    if (!TargetChosen() || !TargetUnique())
        return false;
    // The checks below read fields, not editors, so text still pending in an editor must be put
    // into the record first.
    FlushEditors();
    const qint32 limit = MaxIntensity();
    auto value = [this](const char *Field) { return FieldValue(QString::fromLatin1(Field)); };
    auto overLimit = [limit](double V) {
        return xp::format(QStringLiteral("Превышение ограничения по трудоемкости (%f>%d)."), {V, limit});
    };
    // A separate pass over all lower values: a zero in the variable part is reported before an
    // exceeded limit in the total.
    for (const TBlockValue &b : kBlockValues) {
        const QVariant from = value(b.FromField);
        if (!from.isNull() && from.toDouble() <= 0)
            return Refuse(this->*b.From, QStringLiteral("Трудоёмкость должна быть больше нуля."), true);
    }
    // A limit below 1 means none. With a limit of 60 a value of 60 passes and 60.5 is refused.
    if (limit >= 1)
        for (const TBlockValue &b : kBlockValues) {
            const QVariant from = value(b.FromField);
            if (!from.isNull() && from.toDouble() > limit)
                return Refuse(this->*b.From, overLimit(from.toDouble()), true);
        }
    // Equal ends are accepted: 3 to 3 passes, 3 to 2 is refused. An upper value without a lower
    // one is still held against the limit.
    if (Range->isChecked())
        for (const TBlockValue &b : kBlockValues) {
            const QVariant from = value(b.FromField), till = value(b.TillField);
            if (!from.isNull() && !till.isNull() && till.toDouble() < from.toDouble())
                return Refuse(this->*b.Till, QStringLiteral("Неправильное указание диапазона."), true);
            if (!till.isNull() && limit >= 1 && till.toDouble() > limit)
                return Refuse(this->*b.Till, overLimit(till.toDouble()), true);
        }
    return true;
}

// Runs inside SaveData after the editors were flushed and before the post, so the rounded values
// are the ones posted. A null total stays null and does not become 0.
void TxpDirectDemand3bEditForm::StoreValues()
{
    const QVariant from = FieldValue(QStringLiteral("labour_intensity1"));
    if (!from.isNull())
        SetFieldValue(QStringLiteral("labour_intensity1"), blockRoundOne(from.toDouble()));
    const QVariant till = FieldValue(QStringLiteral("labour_intensity2"));
    // An upper total left over from an earlier range is cleared once the box is off, so the row
    // does not keep a bound the form hides.
    if (!Range->isChecked())
        SetFieldValue(QStringLiteral("labour_intensity2"), QVariant());
    else if (!till.isNull())
        SetFieldValue(QStringLiteral("labour_intensity2"), blockRoundOne(till.toDouble()));
}

// Needs the posted row: the update finds it by key, and for a new row that is the key SaveData has
// just assigned.
void TxpDirectDemand3bEditForm::AfterPost(qint32 Key)
{
    QString ids = QStringLiteral("0");
    for (int i = 0; i < CompetenceCodes->count(); ++i)
        ids += u',' + QString::number(CompetenceCodes->item(i)->data(Qt::UserRole).toInt());
    // The ids are selected from competence_codes again, so one that no longer exists there drops
    // out. When nothing matches, array_agg gives null and the column is emptied. The leading 0
    // keeps the IN list valid for an empty widget.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("update tmp_dd3b set competenses=(select array_agg(compet_code_id) from competence_codes where compet_code_id in (%s)) where direct_demand3b_id=%d; "),
                                       {ids, Key}));
}
