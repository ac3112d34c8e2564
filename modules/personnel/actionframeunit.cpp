/*
 * Loads one person's military action periods into a grid, checks them and writes the changes to
 * military_action. The constructor runs buildGrid, which creates the columns; ActionGridLoaded
 * then sets the column pointers that Load, ValidateRow, Validate and Save use without a null test.
 * Load keeps the record id in a hidden cell, and Save reads it to tell an update from an insert.
 * Grid edits go through SetModified, and Save does nothing while Modified is false. Load reads by
 * Mid, whereas Save writes under the key passed to it.
 */
#include "actionframeunit.h"

#include "Field.h"
#include "Format.h"
#include "VarUtils.h"
#include "cxTreeList.h"
#include "personalcelldate.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEventGuard.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QVBoxLayout>

#include <memory>

TMilitaryActionFrame::TMilitaryActionFrame(QWidget *Owner) : TPersonalTableFrame(Owner)
{
    setObjectName(QStringLiteral("MilitaryActionFrame"));
    buildGrid();
}

TMilitaryActionFrame::~TMilitaryActionFrame() = default;

void TMilitaryActionFrame::buildGrid()
{
    ActionGrid = new TcxTreeList(this);
    ActionGrid->setObjectName(QStringLiteral("ActionGrid"));
    ActionGrid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    ActionGrid->setOptionsSelection(TcxTreeSelectionOptions{TcxTreeSelectionOption::CellSelect});
    auto add = [this](const char *name, const char *caption, const char *type, int width) {
        TcxTreeListColumn *c = ActionGrid->CreateColumn();
        c->setName(QString::fromLatin1(name));
        c->Caption()->setText(QString::fromUtf8(caption));
        c->DataBinding()->setValueType(QString::fromLatin1(type));
        c->setWidth(width);
        c->setOptions({TcxTreeDataOption::tlEditing});
        return c;
    };
    // The hidden cell carries the record id through editing. A row added by AppendRow has none,
    // and that makes Save insert it.
    TcxTreeListColumn *key = add("ActionIDColumn", "", "Integer", 40);
    key->setVisible(false);
    key->setOptions({});
    add("StartColumn", "дата начала", "Date", 90)->Properties()->setColumnEditorClass(TColumnEditorClass::ceDatePicker);
    add("FinishColumn", "дата окончания", "Date", 90)
        ->Properties()
        ->setColumnEditorClass(TColumnEditorClass::ceDatePicker);
    add("PlaceColumn", "место БД", "String", 300);
    ActionGrid->setOnLoaded([this](QObject *) {
        xp::runGuarded(this, QStringLiteral("ActionGridLoaded"), QStringLiteral("main"), [this] { ActionGridLoaded(); });
    });
    ActionGrid->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *) {
        xp::runGuarded(this, QStringLiteral("ActionGridEdited"), QStringLiteral("main"), [this] { ActionGridEdited(); });
    });
    ActionGrid->setOnEditValueChanged([this](TcxCustomTreeList *, TcxTreeListColumn *) {
        xp::runGuarded(this, QStringLiteral("ActionGridEditValueChanged"), QStringLiteral("main"),
                       [this] { ActionGridEditValueChanged(); });
    });
    // Comes after the columns and handlers are in place, because ActionGridLoaded looks the
    // columns up by the names given above.
    ActionGrid->loaded();
    // The cast is unchecked, so the base frame must have given this widget a QVBoxLayout, with the
    // item to be replaced at index 0.
    auto *column = static_cast<QVBoxLayout *>(layout());
    delete column->takeAt(0);
    column->insertWidget(0, ActionGrid, 1);
}

void TMilitaryActionFrame::ActionGridLoaded()
{
    auto find = [this](const char *name) { return ActionGrid->ColumnByName(QString::fromLatin1(name)); };
    ActionIDColumn = find("ActionIDColumn");
    StartColumn = find("StartColumn");
    FinishColumn = find("FinishColumn");
    PlaceColumn = find("PlaceColumn");
}

void TMilitaryActionFrame::ActionGridEdited()
{
    SetModified();
}

void TMilitaryActionFrame::ActionGridEditValueChanged()
{
    SetModified();
}

bool TMilitaryActionFrame::AppendRow()
{
    ActionGrid->SetFocusedNode(ActionGrid->Add());
    return true;
}

// Only the grid row goes here. Its record is removed by the delete in Save, because its id is no
// longer among the kept ones.
bool TMilitaryActionFrame::RemoveRow()
{
    TcxTreeListNode *node = ActionGrid->GetFocusedNode();
    if (!node)
        return false;
    node->Delete();
    return true;
}

void TMilitaryActionFrame::RefreshView()
{
    ActionGrid->UpdateView();
}

void TMilitaryActionFrame::Load()
{
    ActionGrid->Clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select id,begin_date,end_date,place from military_action where mid=%d order by "
                       "begin_date,end_date "),
        {Mid}));
    // A null date stays an empty cell, which ValidateRow then reports as missing.
    const auto date = [](TField *f) { return f->IsNull() ? QVariant() : QVariant(f->AsDateTime().date()); };
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *node = ActionGrid->Add();
        node->setValue(ActionIDColumn->ItemIndex(), q->FieldByName(u"id")->AsInteger());
        node->setValue(StartColumn->ItemIndex(), date(q->FieldByName(u"begin_date")));
        node->setValue(FinishColumn->ItemIndex(), date(q->FieldByName(u"end_date")));
        node->setValue(PlaceColumn->ItemIndex(), q->FieldByName(u"place")->AsString());
        node->UpdateView();
    }
}

// Checks start, finish and place in this order and stops at the first empty one, so Column and
// Message describe a single cell. Both are left untouched when the row passes.
bool TMilitaryActionFrame::ValidateRow(TcxTreeListNode *Node, TcxTreeListColumn *&Column, QString &Message)
{
    if (xp::varIsEmptyOrNull(Node->getValue(StartColumn->ItemIndex()))) {
        Column = StartColumn;
        Message = QStringLiteral("Задайте дату начала");
        return false;
    }
    if (xp::varIsEmptyOrNull(Node->getValue(FinishColumn->ItemIndex()))) {
        Column = FinishColumn;
        Message = QStringLiteral("Задайте дату окончания");
        return false;
    }
    if (xp::varToStr(Node->getValue(PlaceColumn->ItemIndex())).isEmpty()) {
        Column = PlaceColumn;
        Message = QStringLiteral("Задайте место");
        return false;
    }
    return true;
}

bool TMilitaryActionFrame::Validate()
{
    // The result is kept rather than returned at once, so the date comparisons below run even when
    // ValidateRows has failed.
    const bool rows = ValidateRows(ActionGrid);
    for (TcxTreeListNode *node = ActionGrid->GetFirstNode(); node; node = node->GetNextSibling()) {
        const QDate start = personalCellDate(node->getValue(StartColumn->ItemIndex()));
        const QDate finish = personalCellDate(node->getValue(FinishColumn->ItemIndex()));
        QString message;
        // The comparisons are strict, so equal dates pass: a start on the 10th with a finish on
        // the 10th is accepted, a finish on the 9th is not. A date that is not valid, BirthDate
        // included, takes no part.
        if (BirthDate.isValid() && start.isValid() && BirthDate > start)
            message = QStringLiteral("Дата начала меньшая, чем дата рождения");
        else if (BirthDate.isValid() && finish.isValid() && BirthDate > finish)
            message = QStringLiteral("Дата окончания меньшая, чем дата рождения");
        else if (start.isValid() && finish.isValid() && start > finish)
            message = QStringLiteral("Дата начала должна быть меньше даты окончания");
        if (!message.isEmpty()) {
            ShowWarning(message);
            return false;
        }
    }
    return rows;
}

void TMilitaryActionFrame::Save(qint32 PersonKey)
{
    if (!Modified)
        return;
    // Starting with 0 keeps the list from being empty, as SQL does not accept "not in ()". Rows
    // with ids 5 and 8 and a new row give 0,5,8; an empty grid gives 0 alone, so the delete takes
    // the person's records with any other id.
    QString kept = QStringLiteral("0");
    for (TcxTreeListNode *node = ActionGrid->GetFirstNode(); node; node = node->GetNextSibling()) {
        const QVariant key = node->getValue(ActionIDColumn->ItemIndex());
        if (!xp::varIsEmptyOrNull(key))
            kept += u',' + QString::number(xp::varToInt64(key));
    }
    const auto date = [](const QVariant &v) {
        const QDate d = personalCellDate(v);
        return d.isValid() ? SqlDateLiteral(d) : QStringLiteral("NULL");
    };
    // The delete goes first, so it cannot hit the records inserted after it, whose ids are not in
    // the list.
    QString batch = xp::format(QStringLiteral("delete from military_action where mid=%d and id not in (%s); \r\n"),
                               {PersonKey, kept});
    for (TcxTreeListNode *node = ActionGrid->GetFirstNode(); node; node = node->GetNextSibling()) {
        const QVariant key = node->getValue(ActionIDColumn->ItemIndex());
        const QString start = date(node->getValue(StartColumn->ItemIndex()));
        const QString finish = date(node->getValue(FinishColumn->ItemIndex()));
        const QString place = SqlStringLiteral(xp::varToStr(node->getValue(PlaceColumn->ItemIndex())));
        // A row without an id is inserted. One with an id is updated only where mid matches too,
        // so a record of another person is not changed.
        if (xp::varIsEmptyOrNull(key))
            batch += xp::format(QStringLiteral("insert into military_action(begin_date,end_date,place,mid) values "
                                               "(%s,%s,%s,%d);  \r\n"),
                                {start, finish, place, PersonKey});
        else
            batch += xp::format(QStringLiteral("update military_action set begin_date=%s,end_date=%s,place=%s where "
                                               "id=%d and mid=%d; \r\n"),
                                {start, finish, place, qint32(xp::varToInt64(key)), PersonKey});
    }
    dataModule().ExecuteSQL(batch);
}
