// The table frame of the KT editor: the grid built from the columns, adding,
// deleting and moving rows, taking the cells over, the link picker and the
// column and grouping pages.
#include "KTEditorFixture.h"
#include "QStringPrintTo.h"
#include "cxTreeList.h"
#include "kt/frmKTTableUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kttableframetest {
namespace {

// Works the table frame of an opened document and follows a change through three places: the grid
// nodes, the model's group rows and rows, and the database after Save. Cells changed in the grid
// reach the model through StoreValues, whereas a pick from the link editor writes to both at once.
// The tests replace the picker by setting the frame's PickValues, which lets them choose the keys
// and read the query. Table 0 is grouped in two levels and table 1 starts without levels; Open has
// to run before either is asked for.
class KTTableFrameDb : public kteditortest::KTEditorTest
{
protected:
    // Null if the block is not a table. The tables are the blocks of the second tab.
    KTTable *Table(int Index = 0) const { return dynamic_cast<KTTable *>(Block(1, Index)); }
    TKTTableFrame *Frame(int Index = 0) const { return dynamic_cast<TKTTableFrame *>(Table(Index)->frame.data()); }
    static QStringList ListTexts(const QListWidget &List)
    {
        QStringList out;
        for (int i = 0; i < List.count(); ++i)
            out << List.item(i)->text();
        return out;
    }
    // What the picker was asked, and the keys it answers with.
    struct Picker
    {
        QString sql, keyField, caption;
        bool multi = false;
        int calls = 0;
        // The chosen key, or several separated by commas.
        QString answer;
    };
    void Answer(TKTTableFrame *F, Picker &P)
    {
        // The picker data is held by reference, so it has to outlive the clicks, and changing the
        // answer between two clicks changes what the second one gets. Returning true stands for a
        // confirmed choice.
        F->PickValues = [&P](const QString &Sql, const QString &Key, const QString &Caption, bool Multi, QString &Result) {
            ++P.calls;
            P.sql = Sql;
            P.keyField = Key;
            P.caption = Caption;
            P.multi = Multi;
            Result = P.answer;
            return true;
        };
    }
    static void Focus(TKTTableFrame *F, TcxTreeListNode *Node, TcxTreeListColumn *Column)
    {
        F->ValueGrid->SetFocusedNode(Node);
        // Without a column the focused column stays as it was, which is enough for the row
        // buttons.
        if (Column)
            F->ValueGrid->SetFocusedColumn(Column);
    }
};

TEST_F(KTTableFrameDb, GridIsBuiltFromTheColumnsAndShowsGroupAndDataRows)
{
    Open();
    KTTable *t = Table();
    TKTTableFrame *f = Frame();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->objectName(), QStringLiteral("TABLE_15741_1"));
    EXPECT_EQ(t->grid, f->ValueGrid);
    EXPECT_EQ(t->rowKeyColumn, f->RowIDColumn);
    // Row key, then per "Поле БД" a hidden key column before its value
    // column, the multi-valued one with a hidden key list too.
    EXPECT_EQ(f->ValueGrid->GetColumnCount(), 1 + 2 + 2 + 2 + 1 + 3);
    EXPECT_EQ(t->firstValueColumn, t->GetColumn(0)->valueColumn);
    EXPECT_EQ(t->firstKeyColumn, t->GetColumn(0)->keyColumn);
    // Group rows show their names in the first value column, so group names and the first cells of
    // data rows share one column.
    EXPECT_EQ(f->ValueGrid->OptionsView()->CategorizedColumn(), t->firstValueColumn->Name());
    EXPECT_EQ(t->GetColumn(3)->valueColumn->DataBinding()->ValueType(), QStringLiteral("Float"));
    EXPECT_NE(t->GetColumn(4)->listColumn, nullptr);
    EXPECT_EQ(t->GetColumn(0)->valueColumn->Properties()->ColumnEditorClass(), TColumnEditorClass::ceButtonEdit);
    // "Число" is edited in the float spin of its Float binding, keeping fractions.
    EXPECT_EQ(t->GetColumn(3)->valueColumn->Properties()->ColumnEditorClass(), TColumnEditorClass::ceDefault);
    EXPECT_EQ(t->GetColumn(0)->valueColumn->Styles()->HeaderStyle(), f->StyleHeader);
    EXPECT_FALSE(f->AddSub->isHidden());

    // The tree goes from the level 1 group through the level 2 group to the data row. The model's
    // root group row has no node of its own, so the first node is already level 1.
    TcxTreeListNode *cycle = f->ValueGrid->GetFirstNode();
    ASSERT_NE(cycle, nullptr);
    EXPECT_EQ(cycle->getValue(t->firstValueColumn->ItemIndex()).toString(), QStringLiteral("Общепрофессиональный"));
    TcxTreeListNode *spec = cycle->GetFirstChild();
    ASSERT_NE(spec, nullptr);
    // A group row keeps the key of its picked value in the first key column, the same one that a
    // data row uses for its first cell.
    EXPECT_EQ(spec->getValue(t->firstKeyColumn->ItemIndex()).toInt(), 15701);
    TcxTreeListNode *row = spec->GetFirstChild();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getValue(f->RowIDColumn->ItemIndex()).toInt(), 15771);
    EXPECT_DOUBLE_EQ(row->getValue(t->GetColumn(3)->valueColumn->ItemIndex()).toDouble(), 12.5);
    EXPECT_EQ(row->getValue(t->GetColumn(1)->keyColumn->ItemIndex()).toInt(), 15702);
    TcxStyle *style = nullptr;
    // The style handler is called directly with a level 2 node, so the answer does not depend on
    // painting.
    f->ValueGrid->Styles()->OnGetContentStyle()(f->ValueGrid, t->firstValueColumn, spec, style);
    EXPECT_EQ(style, f->StyleGroup2);
    EXPECT_GE(f->GetDefaultHeight(), 150);
    EXPECT_LE(f->GetDefaultHeight(), 500);

    // A table without levels: no sub-items, every new item a data row.
    KTTable *flat = Table(1);
    TKTTableFrame *ff = Frame(1);
    EXPECT_TRUE(ff->AddSub->isHidden());
    EXPECT_EQ(ff->ValueGrid->GetColumnCount(), 1 + 1 + 1) << "a hidden key column is added";
    ff->AddRowClick();
    ff->AddRowClick();
    // Without levels the data rows hang directly on the root group row.
    ASSERT_EQ(flat->rootGroupRow->rows.size(), 2);
    EXPECT_TRUE(flat->rootGroupRow->children.isEmpty());
}

TEST_F(KTTableFrameDb, SubItemsFollowTheGroupingLevels)
{
    Open();
    KTTable *t = Table();
    TKTTableFrame *f = Frame();
    TcxTreeListNode *cycle = f->ValueGrid->GetFirstNode();
    KTTableGroupRow *level1 = t->rootGroupRow->children[0];
    // The buttons act on the focused node, so the tests set it before each change of place.
    Focus(f, cycle, nullptr);
    f->AddSubClick();
    ASSERT_EQ(level1->children.size(), 2);
    KTTableGroupRow *level2 = level1->children[1];
    EXPECT_EQ(level2->levelNumber, 2);
    // The new node takes the focus, so the next click adds below it without another Focus call.
    EXPECT_EQ(level2->node, f->ValueGrid->GetFocusedNode());

    f->AddSubClick();
    ASSERT_EQ(level2->rows.size(), 1) << "below the last level: a data row";
    EXPECT_TRUE(level2->children.isEmpty());
    // A sibling of a data row is a data row; of a group row, a group row of its level.
    f->AddRowClick();
    EXPECT_EQ(level2->rows.size(), 2);
    Focus(f, cycle, nullptr);
    f->AddRowClick();
    // A group row's sibling goes to the same parent, here the root, and not below the focused row.
    ASSERT_EQ(t->rootGroupRow->children.size(), 2);
    EXPECT_EQ(t->rootGroupRow->children[1]->levelNumber, 1);
    // A data row takes no sub-item.
    Focus(f, level2->rows[0]->node, nullptr);
    f->AddSubClick();
    EXPECT_EQ(level2->rows.size(), 2);

    doc->Save();
    // The root, the two stored groups, the added level 2 group and the added level 1 group.
    EXPECT_EQ(scalar("select count(*) from xp_kt_table_group_row where kt_table=15741 and mpid=15701"), QStringLiteral("5"));
    // The two stored rows and the two added under the new level 2 group.
    EXPECT_EQ(scalar("select count(*) from xp_kt_tablerow r join xp_kt_table_group_row g on g.id=r.id_xp_kt_table_group_row "
                     "where g.kt_table=15741"),
              QStringLiteral("4"));
}

TEST_F(KTTableFrameDb, CellsAreTakenOverByType)
{
    Open();
    KTTable *t = Table();
    TKTTableFrame *f = Frame();
    KTRow *row = t->rootGroupRow->children[0]->children[0]->rows[1];
    // Changes the grid alone; the model still has the old number until StoreValues runs.
    row->node->setValue(t->GetColumn(3)->valueColumn->ItemIndex(), 2.5);
    f->StoreValues();
    // Numbers are kept as whole ten-thousandths in the key field: 2.5 times 10000 is 25000. The
    // text is kept beside it.
    EXPECT_EQ(row->GetValue(t->GetColumn(3))->id_ref_table, 25000);
    EXPECT_EQ(row->GetValue(t->GetColumn(3))->value, QStringLiteral("2.5"));
    // An emptied cell keeps the number.
    KTRow *first = t->rootGroupRow->children[0]->children[0]->rows[0];
    // An empty variant stands for a cell that the user has cleared.
    first->node->setValue(t->GetColumn(3)->valueColumn->ItemIndex(), QVariant());
    f->StoreValues();
    EXPECT_EQ(first->GetValue(t->GetColumn(3))->id_ref_table, 125000);
    // A group row's name and key.
    KTTableGroupRow *cycle = t->rootGroupRow->children[0];
    cycle->node->setValue(t->firstValueColumn->ItemIndex(), QStringLiteral("Специальный"));
    f->StoreValues();
    EXPECT_EQ(cycle->name, QStringLiteral("Специальный"));
    // The typed name belongs to a text level, so no key goes with it.
    EXPECT_EQ(cycle->value_id, 0);
    doc->Save();
    EXPECT_EQ(scalar("select id_ref_table from xp_kt_tablerow_value where id=15785"), QStringLiteral("25000"));
    EXPECT_EQ(scalar("select name from xp_kt_table_group_row where id=15762"), QStringLiteral("Специальный"));
}

TEST_F(KTTableFrameDb, PickingAValueClearsTheCellsThatDependOnIt)
{
    Open();
    KTTable *t = Table();
    TKTTableFrame *f = Frame();
    KTRow *row = t->rootGroupRow->children[0]->children[0]->rows[0];
    Picker p;
    // The key of the specialty with code 12.05.01; the frame looks up the text for the key by
    // itself.
    p.answer = QStringLiteral("15703");
    Answer(f, p);
    Focus(f, row->node, t->GetColumn(0)->valueColumn);
    f->LinkEditorPropertiesButtonClick();
    ASSERT_EQ(p.calls, 1);
    EXPECT_EQ(p.keyField, QStringLiteral("id"));
    EXPECT_EQ(p.caption, QStringLiteral("Специальность"));
    EXPECT_FALSE(p.multi);
    KTRowValue *v = row->GetValue(t->GetColumn(0));
    EXPECT_EQ(v->value, QStringLiteral("12.05.01"));
    EXPECT_EQ(v->id_ref_table, 15703);
    EXPECT_EQ(row->node->getValue(t->GetColumn(0)->keyColumn->ItemIndex()).toInt(), 15703);
    // "Смежная" uses {&sp}, "Третья" uses "Смежная"'s {&sp2}: both cleared.
    EXPECT_EQ(row->GetValue(t->GetColumn(1))->id_ref_table, 0);
    EXPECT_EQ(row->GetValue(t->GetColumn(1))->value, QString());
    EXPECT_EQ(row->GetValue(t->GetColumn(2))->id_ref_table, 0);
    EXPECT_DOUBLE_EQ(row->GetValue(t->GetColumn(3))->Number(), 12.5) << "an independent cell keeps its value";

    // The dependent cell's query gets the chosen key.
    Focus(f, row->node, t->GetColumn(1)->valueColumn);
    p.answer = QStringLiteral("15701");
    f->LinkEditorPropertiesButtonClick();
    // The placeholder has been replaced by 15703, the key picked a moment ago, so the query works
    // with the current cell and not with the stored one.
    EXPECT_TRUE(p.sql.contains(QStringLiteral("mpid<>15703"))) << p.sql.toStdString();
    EXPECT_EQ(row->GetValue(t->GetColumn(1))->value, QStringLiteral("09.05.01"));
}

TEST_F(KTTableFrameDb, MultiValuedFieldJoinsTheTextsAndKeepsTheKeys)
{
    Open();
    KTTable *t = Table();
    TKTTableFrame *f = Frame();
    KTRow *row = t->rootGroupRow->children[0]->children[0]->rows[0];
    Picker p;
    p.answer = QStringLiteral("15701,15702");
    Answer(f, p);
    Focus(f, row->node, t->GetColumn(4)->valueColumn);
    f->LinkEditorPropertiesButtonClick();
    EXPECT_TRUE(p.multi);
    KTRowValue *v = row->GetValue(t->GetColumn(4));
    // Texts are joined with a comma and a blank, keys with a comma alone. The single key stays 0
    // in the model and is saved as null, because the list takes its place.
    EXPECT_EQ(v->value, QStringLiteral("09.05.01, 11.05.02"));
    EXPECT_EQ(v->id_ref_list, QStringLiteral("15701,15702"));
    EXPECT_EQ(v->id_ref_table, 0);
    // Taking the cells over after a pick must leave the key list as it is, although the value
    // column shows nothing but the joined text.
    f->StoreValues();
    doc->Save();
    EXPECT_EQ(scalar("select value||'|'||coalesce(id_ref_table::text,'null')||'|'||id_ref_list from xp_kt_tablerow_value "
                     "where id_xp_tablerow=15771 and d_order=5"),
              QStringLiteral("09.05.01, 11.05.02|null|15701,15702"));
}

TEST_F(KTTableFrameDb, AGroupRowPicksItsLevelsValueAndAnIncompleteQueryClearsInstead)
{
    Open();
    KTTable *t = Table();
    TKTTableFrame *f = Frame();
    KTTableGroupRow *spec = t->rootGroupRow->children[0]->children[0];
    Picker p;
    p.answer = QStringLiteral("15702");
    Answer(f, p);
    Focus(f, spec->node, t->firstValueColumn);
    f->LinkEditorPropertiesButtonClick();
    // The caption is the name of the group level, not of the column in which the group row is
    // shown.
    EXPECT_EQ(p.caption, QStringLiteral("Специальность цикла"));
    EXPECT_EQ(spec->name, QStringLiteral("11.05.02"));
    EXPECT_EQ(spec->value_id, 15702);
    EXPECT_EQ(spec->node->getValue(t->firstKeyColumn->ItemIndex()).toInt(), 15702);

    // A level-1 group row is of a text level: nothing happens.
    Focus(f, t->rootGroupRow->children[0]->node, t->firstValueColumn);
    f->LinkEditorPropertiesButtonClick();
    // The count still stands at 1 from the pick above, so the picker was not opened. The checks
    // further down rely on the same count.
    EXPECT_EQ(p.calls, 1);

    // A row placeholder no column fills: the cell is cleared, the picker not run.
    KTRow *row = spec->rows[0];
    // Changed in the model only. No column supplies this name, so the query cannot be completed.
    t->GetColumn(2)->query = QStringLiteral("x={&unknown}");
    Focus(f, row->node, t->GetColumn(2)->valueColumn);
    f->LinkEditorPropertiesButtonClick();
    EXPECT_EQ(p.calls, 1);
    EXPECT_EQ(row->GetValue(t->GetColumn(2))->value, QString());
    EXPECT_EQ(row->GetValue(t->GetColumn(2))->id_ref_table, 0);
    // A text column: nothing happens.
    Focus(f, row->node, t->GetColumn(3)->valueColumn);
    f->LinkEditorPropertiesButtonClick();
    EXPECT_EQ(p.calls, 1);
}

TEST_F(KTTableFrameDb, DeletingAGroupRowTakesEverythingBelowWithoutAQuestion)
{
    Open();
    KTTable *t = Table();
    TKTTableFrame *f = Frame();
    // Comparing the number of dialogs before and after shows that no question was asked.
    const qsizetype asked = m_dialogs.calls().size();
    KTTableGroupRow *cycle = t->rootGroupRow->children[0];
    Focus(f, cycle->node, nullptr);
    f->DeleteRowClick();
    EXPECT_EQ(m_dialogs.calls().size(), asked);
    // Deleted groups and rows are flagged and stay in the model, so they can still be read here
    // and Save knows what to remove. Their grid nodes go at once.
    EXPECT_TRUE(cycle->deleted);
    EXPECT_TRUE(cycle->children[0]->rows[0]->deleted);
    // This was the single level 1 group, so the grid is now empty.
    EXPECT_EQ(f->ValueGrid->GetFirstNode(), nullptr);
    doc->Save();
    EXPECT_EQ(scalar("select count(*) from xp_kt_table_group_row where id in (15762,15763)"), QStringLiteral("0"));
    EXPECT_EQ(scalar("select count(*) from xp_kt_tablerow where id in (15771,15772)"), QStringLiteral("0"));
    // The cell values go with their rows and do not stay behind without an owner.
    EXPECT_EQ(scalar("select count(*) from xp_kt_tablerow_value where id_xp_tablerow=15771"), QStringLiteral("0"));
}

TEST_F(KTTableFrameDb, ColumnPageAddsRemovesAndMovesColumns)
{
    Open();
    KTTable *t = Table();
    TKTTableFrame *f = Frame();
    f->SetDesign(true);
    EXPECT_FALSE(f->TableEditPC->isHidden());
    EXPECT_EQ(f->TableEditPC->tabText(0), QStringLiteral("Колонки"));
    EXPECT_EQ(f->TableEditPC->tabText(1), QStringLiteral("Группировка"));
    EXPECT_EQ(ListTexts(*f->lbFields), (QStringList{QStringLiteral("Специальность"), QStringLiteral("Смежная"),
                                                    QStringLiteral("Третья"), QStringLiteral("Часы"), QStringLiteral("Допуски")}));
    EXPECT_EQ(ListTexts(*f->lbGroups), (QStringList{QStringLiteral("1 Цикл"), QStringLiteral("2 Специальность цикла")}));
    // -1 means that no column is being edited; the panel stays disabled until one is chosen.
    EXPECT_EQ(f->editedColumn, -1);
    EXPECT_FALSE(f->pnlColumn->isEnabled());

    // The first column stays; it moves no further up.
    f->lbFields->setCurrentRow(0);
    // Selecting a row in code is no click, so the handler is called to make the column the edited
    // one.
    f->lbFieldsClick();
    EXPECT_EQ(f->edtColTitle->text(), QStringLiteral("Специальность"));
    EXPECT_TRUE(f->edtMultiValue->isEnabled());
    f->btnRemoveColClick();
    // The refused removal leaves the count at five.
    EXPECT_EQ(f->lbFields->count(), 5);
    f->btnColUpClick();
    EXPECT_EQ(f->lbFields->item(0)->text(), QStringLiteral("Специальность"));
    f->btnColDownClick();
    EXPECT_EQ(f->lbFields->item(1)->text(), QStringLiteral("Специальность"));
    // Moving swaps the order numbers, while the model's list keeps its sequence until design mode
    // ends. Index 0 is therefore still "Специальность", now with order 2.
    EXPECT_EQ(t->GetColumn(0)->order, 2);
    EXPECT_EQ(t->GetColumn(1)->order, 1);

    // The last moves no further down.
    f->lbFields->setCurrentRow(4);
    f->lbFieldsClick();
    f->btnColDownClick();
    EXPECT_EQ(f->lbFields->item(4)->text(), QStringLiteral("Допуски"));

    f->btnAddColClick();
    EXPECT_EQ(f->lbFields->item(5)->text(), QStringLiteral("Колонка 6"));
    // The new column is the edited one at once, so the title, type and query set below go to it.
    EXPECT_EQ(f->editedColumn, 5);
    f->edtColTitle->setText(QStringLiteral("Форма контроля"));
    f->cbFieldType->setCurrentIndex(kvFixedList);
    // Several values can be chosen for a database field but not for a fixed list.
    EXPECT_FALSE(f->edtMultiValue->isEnabled());
    // For a fixed list the query text holds the choices, one per line; the two lines become the
    // two items checked at the end.
    f->edtFieldQuery->setPlainText(QStringLiteral("Экзамен\r\nЗачёт"));
    // "Часы" removed.
    f->lbFields->setCurrentRow(3);
    f->lbFieldsClick();
    EXPECT_EQ(f->edtColTitle->text(), QStringLiteral("Часы"));
    f->btnRemoveColClick();
    EXPECT_EQ(f->lbFields->count(), 5);

    f->BtnDesignBlock->setChecked(false);
    f->BtnDesignBlockClick();
    EXPECT_EQ(t->GetColumn(0)->name, QStringLiteral("Смежная")) << "sorted by order";
    doc->Save();
    // The numbers are the field types: 6 for the database fields and 5 for the new fixed list. The
    // removed column is gone from the table.
    EXPECT_EQ(scalar("select string_agg(name||':'||field_type, ',' order by d_order) from xp_kt_column_header "
                     "where id_xp_kt_table=15741"),
              QStringLiteral("Смежная:6,Специальность:6,Третья:6,Допуски:6,Форма контроля:5"));
    // The grid shows the new column with its list.
    KTColumnHeader *added = t->GetColumn(5);
    ASSERT_EQ(added->name, QStringLiteral("Форма контроля"));
    ASSERT_NE(added->valueColumn, nullptr);
    EXPECT_EQ(added->valueColumn->Properties()->ColumnEditorClass(), TColumnEditorClass::ceComboBox);
    EXPECT_EQ(added->valueColumn->Properties()->Items().Count(), 2);
}

TEST_F(KTTableFrameDb, MovedAndRemovedColumnsTakeTheirStoredValuesWithThemForEverySpecialty)
{
    // Another specialty's row of the same table: 1 and 2 in the first two columns, 4 in "Часы".
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "INSERT INTO xp_kt_table_group_row (id, kt_table, mpid, is_root, id_parent, d_order, name, value_id, "
                                 "group_id) VALUES (15765, 15741, 15702, true, NULL, 0, NULL, 0, 0); "
                                 "INSERT INTO xp_kt_tablerow (id, id_xp_kt_table_group_row, d_order) VALUES (15773, 15765, 1); "
                                 "INSERT INTO xp_kt_tablerow_value (id_xp_tablerow, d_order, value) VALUES (15773, 1, 'первая'), "
                                 "(15773, 2, 'вторая'), (15773, 3, 'третья'), (15773, 4, '7')"))
                    .isEmpty());
    Open();
    // The clicks below are real mouse events, so the page has to be shown and the tab with the
    // table selected.
    pages->show();
    pages->setCurrentIndex(1);
    TKTTableFrame *f = Frame();
    f->ShowEditControls(true);
    QTest::mouseClick(f->BtnDesignBlock, Qt::LeftButton);
    ASSERT_TRUE(f->design);
    const auto choose = [f](const QString &Name) {
        // The place is looked up by name on each call, because the moves change it.
        const QList<QListWidgetItem *> items = f->lbFields->findItems(Name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        // The list receives mouse events through its viewport, and the centre of the item is given
        // in the viewport's coordinates.
        QTest::mouseClick(f->lbFields->viewport(), Qt::LeftButton, {}, f->lbFields->visualItemRect(items[0]).center());
        ASSERT_EQ(f->EditedColumn()->name, Name);
    };
    // "Специальность" moves behind "Смежная", "Часы" goes.
    choose(QStringLiteral("Специальность"));
    QTest::mouseClick(f->btnColDown, Qt::LeftButton);
    choose(QStringLiteral("Часы"));
    QTest::mouseClick(f->btnRemoveCol, Qt::LeftButton);
    EXPECT_EQ(ListTexts(*f->lbFields), (QStringList{QStringLiteral("Смежная"), QStringLiteral("Специальность"),
                                                    QStringLiteral("Третья"), QStringLiteral("Допуски")}));
    // The second click on the same button switches design mode off, which puts the columns into
    // their new order.
    QTest::mouseClick(f->BtnDesignBlock, Qt::LeftButton);
    ASSERT_FALSE(f->design);
    doc->Save();

    // Orders 1 and 2 change places, 3 stays and the value '7' of order 4 is dropped with its
    // column. This row belongs to a specialty that is not open, so the values are moved in the
    // database and not just in the loaded model.
    EXPECT_EQ(scalar("select string_agg(d_order||':'||value, ',' order by d_order) from xp_kt_tablerow_value where id_xp_tablerow=15773"),
              QStringLiteral("1:вторая,2:первая,3:третья")) << "the other specialty's values follow their columns";
    // Loaded again, each value is under its own column; the removed column's are gone.
    Open();
    KTTable *t = Table();
    const auto values = [t](qint32 Row) {
        QStringList out;
        // Follows the first child at each level down to the last, which is enough because both
        // rows lie in the first branch.
        for (KTTableGroupRow *g = t->rootGroupRow; g; g = g->children.isEmpty() ? nullptr : g->children.first())
            for (KTRow *r : std::as_const(g->rows))
                if (r->id == Row)
                    for (KTColumnHeader *c : std::as_const(t->columns))
                        out << c->name + QLatin1Char('=') + r->GetValue(c)->value;
        return out;
    };
    EXPECT_EQ(values(15771), (QStringList{QStringLiteral("Смежная=11.05.02"), QStringLiteral("Специальность=09.05.01"),
                                          QStringLiteral("Третья=12.05.01"), QStringLiteral("Допуски=")}));
    // The second row had a value in "Часы" alone, so nothing is left of it. It must not turn up
    // under "Допуски", which has moved up to that place.
    EXPECT_EQ(values(15772), (QStringList{QStringLiteral("Смежная="), QStringLiteral("Специальность="), QStringLiteral("Третья="),
                                          QStringLiteral("Допуски=")}));
}

TEST_F(KTTableFrameDb, GroupingPageAddsLevelsAndRemovesTheLastOne)
{
    Open();
    KTTable *t = Table(1);
    TKTTableFrame *f = Frame(1);
    f->SetDesign(true);
    EXPECT_EQ(f->lbGroups->count(), 0);
    // With no level to remove, the click changes nothing.
    f->btnRemoveGroupClick();
    EXPECT_EQ(f->lbGroups->count(), 0);
    f->btnAddGroupClick();
    f->EdtGroupTitle->setText(QStringLiteral("Раздел"));
    // The title typed for level 1 has to be kept when the second level is added; it is checked
    // below.
    f->btnAddGroupClick();
    // The second level takes the next number. The list still shows bare numbers, although level 1
    // already has its name in the model.
    EXPECT_EQ(ListTexts(*f->lbGroups), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(t->depth, 2);
    EXPECT_EQ(t->GetGroupLevel(1)->name, QStringLiteral("Раздел"));
    // The first selected: the last is removed all the same.
    f->lbGroups->setCurrentRow(0);
    f->lbGroupsClick();
    f->btnRemoveGroupClick();
    EXPECT_EQ(ListTexts(*f->lbGroups), QStringList{QStringLiteral("1")});
    // The level is flagged and removed from the database on Save; its object can still be asked
    // for.
    EXPECT_TRUE(t->GetGroupLevel(2)->deleted);
    EXPECT_FALSE(t->GetGroupLevel(1)->deleted);
    EXPECT_EQ(t->depth, 2) << "kept until the block is loaded again";
    f->SetDesign(false);
    // The button for sub-items appears once the block is shown again, since the table now has a
    // level to group by.
    f->ShowBlock();
    EXPECT_FALSE(f->AddSub->isHidden());
    doc->Save();
    // Just level 1 is stored: the second level was added and removed before it was ever saved.
    EXPECT_EQ(scalar("select string_agg(level||':'||name, ',') from xp_kt_table_group_desc where id_kt_table=15742"),
              QStringLiteral("1:Раздел"));
}

} // namespace
} // namespace kttableframetest
