/*
 * Checks the data side of the tree grid: how nodes map to rows, how values sit in per-column
 * slots, and how columns are found, copied and turned into display text. The fixture lays out two
 * columns, so each node starts with slot 0 for name and slot 1 for amount, and many expectations
 * below rest on that numbering. Changes to the node tree take effect on the row numbers at once,
 * whereas the text in the grid's cells can wait for UpdateView. Callbacks are recorded in local
 * string lists, which lets a test compare their order.
 */
#include "TreeListTestSupport.h"

#include "Exception.h"
#include "FormatSettings.h"
#include "TestLog.h"
#include "VarUtils.h"
#include "varcellunit.h"

#include <gtest/gtest.h>

namespace {

using xp::testing::TreeListTest;

class TreeListNodes : public TreeListTest
{
protected:
    void SetUp() override
    {
        TreeListTest::SetUp();
        // The order of these two calls fixes the slots: colName is column 0 and colAmount column
        // 1. ApplyBands follows once both exist.
        name = addColumn(QStringLiteral("colName"));
        amount = addColumn(QStringLiteral("colAmount"), QStringLiteral("Integer"));
        tree->ApplyBands(36);
    }

    TcxTreeListColumn *name = nullptr;
    TcxTreeListColumn *amount = nullptr;
};

TEST_F(TreeListNodes, RowBookkeepingFollowsTheTree)
{
    // A fresh grid: one header row and the blank row of the empty state.
    EXPECT_TRUE(tree->Empty());
    EXPECT_EQ(tree->RowCount(), 2);
    EXPECT_EQ(tree->FirstDataRow(), 1);
    EXPECT_EQ(tree->GetNodeByRow(1), nullptr);
    EXPECT_EQ(tree->GetFocusedNode(), nullptr);

    TcxTreeListNode *a = node(nullptr, QStringLiteral("A"));
    EXPECT_FALSE(tree->Empty());
    EXPECT_EQ(tree->RowCount(), 2) << "the first node takes the blank row";
    EXPECT_EQ(a->Row(), 1);
    for (const char *child : {"a1", "a2", "a3"})
        node(a, QString::fromLatin1(child));
    TcxTreeListNode *b = node(nullptr, QStringLiteral("B"));
    // Nodes start expanded, as the rows of A's children show. B is collapsed before it gets a
    // child, so b1 is added to a closed branch and takes no row of its own.
    b->SetExpanded(false);
    TcxTreeListNode *b1 = node(b, QStringLiteral("b1"));
    TcxTreeListNode *c = node(nullptr, QStringLiteral("C"));

    EXPECT_EQ(rowNames(), (QStringList{"A", "a1", "a2", "a3", "B", "C"}));
    EXPECT_EQ(b1->Row(), b->Row()) << "a child of a collapsed node carries the parent's row";
    EXPECT_EQ(tree->GetNodeByRow(0), nullptr) << "header rows hold no node";
    EXPECT_EQ(tree->GetNodeByRow(tree->RowCount()), nullptr);
    EXPECT_EQ(tree->GetLastNode(), c);
    // A counts itself and its three children. The root counts the six shown nodes but no row for
    // itself, and the hidden b1 is in neither sum.
    EXPECT_EQ(a->VisibleRowCount(), 4);
    EXPECT_EQ(tree->Root()->VisibleRowCount(), 6);
    // GetRowsCount and getItem on the grid deal with top-level nodes, not with shown rows: A, B
    // and C give 3. An index one past the end returns nullptr here, while a negative one raises,
    // as GetItemOutsideTheChildrenRaises checks.
    EXPECT_EQ(tree->GetRowsCount(), 3);
    EXPECT_EQ(tree->getItem(2), c);
    EXPECT_EQ(tree->getItem(3), nullptr);
    EXPECT_EQ(b1->Level(), 1);
    EXPECT_EQ(a->getItem(2)->Index(), 2);

    // Depth-first walks ignore expansion; the first node's predecessor is the root.
    EXPECT_EQ(b->GetNext(), b1);
    EXPECT_EQ(b1->GetNext(), c);
    EXPECT_EQ(c->GetPrev(), b1);
    EXPECT_EQ(a->GetFirstChild()->GetPrev(), a);
    EXPECT_EQ(a->GetPrev(), tree->Root());
    EXPECT_EQ(c->GetNext(), nullptr);

    // Expanding B inserts b1's row after it; collapsing takes it out again.
    b->SetExpanded(true);
    EXPECT_EQ(rowNames(), (QStringList{"A", "a1", "a2", "a3", "B", "b1", "C"}));
    EXPECT_EQ(c->Row(), 7);
    b->SetExpanded(false);
    EXPECT_EQ(rowNames(), (QStringList{"A", "a1", "a2", "a3", "B", "C"}));
    EXPECT_EQ(b1->Row(), b->Row());

    // Deleting the expanded node with three shown children removes four rows.
    const int before = tree->RowCount();
    // RowCount goes from 7 to 3, which leaves the header, B and C. B moves up from row 5 to row 1,
    // and the hidden b1 has to follow because it carries its parent's row.
    a->Delete();
    EXPECT_EQ(tree->RowCount(), before - 4);
    EXPECT_EQ(rowNames(), (QStringList{"B", "C"}));
    EXPECT_EQ(b->Row(), 1);
    EXPECT_EQ(b1->Row(), 1);
    EXPECT_EQ(b->Index(), 0);
    EXPECT_EQ(c->Index(), 1);

    // b1 goes together with its parent; otherwise the grid would not be empty after C is gone too.
    b->Delete();
    c->Delete();
    EXPECT_TRUE(tree->Empty());
    EXPECT_EQ(tree->RowCount(), 2) << "one blank row stays";
    EXPECT_EQ(tree->GetFocusedNode(), nullptr);
    EXPECT_EQ(tree->GetNodeByRow(1), nullptr);
}

TEST_F(TreeListNodes, InsertPutsTheNodeBeforeItsSibling)
{
    TcxTreeListNode *a = node(nullptr, QStringLiteral("A"));
    TcxTreeListNode *c = node(nullptr, QStringLiteral("C"));
    TcxTreeListNode *b = tree->Insert(c);
    b->setValue(0, QStringLiteral("B"));
    EXPECT_EQ(rowNames(), (QStringList{"A", "B", "C"}));
    // The node order has already changed, but the text of the cells has not been written yet. Code
    // that reads Cells after an insert needs UpdateView first.
    EXPECT_EQ(tree->Cells(name->GridCol(), 2), QString()) << "cells are written on refresh";
    tree->UpdateView();
    EXPECT_EQ(b->Row(), 2);
    EXPECT_EQ(c->Row(), 3);
    EXPECT_EQ(tree->Cells(name->GridCol(), 2), QStringLiteral("B"));
    EXPECT_EQ((std::vector<int>{a->Index(), b->Index(), c->Index()}), (std::vector<int>{0, 1, 2}));

    TcxTreeListNode *a2 = a->AddChild();
    // a2 exists first and a1 is put in front of it, so a1 takes row 2 and pushes a2 to 3, B to 4
    // and C to 5. These rows are right without another UpdateView.
    TcxTreeListNode *a1 = a->InsertChild(a2);
    EXPECT_EQ(a1->Parent(), a);
    EXPECT_EQ(a1->Row(), 2);
    EXPECT_EQ(a2->Row(), 3);
    EXPECT_EQ(c->Row(), 5);
    try {
        a->InsertChild(c);
        // FAIL() returns from the test instead of throwing, so the catch below cannot swallow it.
        FAIL() << "a node of another parent was accepted";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot find node"));
    }
}

TEST_F(TreeListNodes, GetItemOutsideTheChildrenRaises)
{
    TcxTreeListNode *a = node(nullptr, QStringLiteral("A"));
    node(a, QStringLiteral("a1"));
    // With one child the only valid index is 0, so -1 and 1 are the nearest values on either side.
    // The message names both the index and the valid range.
    for (int index : {-1, 1}) {
        try {
            a->getItem(index);
            FAIL() << "no error for " << index;
        } catch (const Exception &e) {
            EXPECT_EQ(e.message(), QStringLiteral("TcxTreeListNode.getItem(%1) not in [0..0]").arg(index));
        }
    }
    EXPECT_THROW(tree->getItem(-1), Exception);
}

TEST_F(TreeListNodes, ClearEmptiesTheGridAndFiresOnDeletionForEveryNode)
{
    QStringList deleted;
    // The handler reads the node's value, so OnDeletion has to fire while the node is still
    // intact.
    tree->setOnDeletion([&](TcxCustomTreeList *, TcxTreeListNode *n) { deleted << n->getValue(0).toString(); });
    tree->Clear();
    EXPECT_TRUE(deleted.isEmpty()) << "Clear on an empty grid";
    EXPECT_EQ(tree->RowCount(), 2);

    TcxTreeListNode *a = node(nullptr, QStringLiteral("A"));
    node(a, QStringLiteral("a1"));
    node(a, QStringLiteral("a2"));
    node(nullptr, QStringLiteral("B"));
    // The focus is put on a node that is about to go, so that Clear has a pointer to drop; it must
    // not stay on the deleted node.
    tree->SetFocusedNode(a);
    ASSERT_EQ(tree->GetFocusedNode(), a);
    tree->Clear();
    EXPECT_TRUE(tree->Empty());
    EXPECT_EQ(tree->RowCount(), 2);
    EXPECT_EQ(tree->GetFocusedNode(), nullptr);
    // A node fires before its children, the children last to first.
    EXPECT_EQ(deleted, (QStringList{"B", "A", "a2", "a1"}));
}

TEST_F(TreeListNodes, MoveUpAndDownSwapSiblingsAndTheirRows)
{
    TcxTreeListNode *a = node(nullptr, QStringLiteral("A"));
    node(a, QStringLiteral("a1"));
    TcxTreeListNode *b = node(nullptr, QStringLiteral("B"));
    tree->UpdateView();
    a->MoveUp();
    EXPECT_EQ(rowNames(), (QStringList{"A", "a1", "B"})) << "the first sibling stays";
    b->MoveDown();
    EXPECT_EQ(rowNames(), (QStringList{"A", "a1", "B"})) << "the last sibling stays";
    // B changes places with the whole block of A, not just with the row above it: rows A, a1, B
    // become B, A, a1.
    b->MoveUp();
    EXPECT_EQ(rowNames(), (QStringList{"B", "A", "a1"}));
    EXPECT_EQ(b->Index(), 0);
    EXPECT_EQ(a->Index(), 1);
    // There is no UpdateView since the move, so MoveUp itself brings the cell texts up to date,
    // unlike Insert.
    EXPECT_EQ(tree->Cells(name->GridCol(), 1), QStringLiteral("B"));
    EXPECT_EQ(tree->Cells(name->GridCol(), 3), QStringLiteral("a1"));
}

TEST_F(TreeListNodes, ExpandingEventsAskAndReport)
{
    TcxTreeListNode *a = node(nullptr, QStringLiteral("A"));
    node(a, QStringLiteral("a1"));
    QStringList events;
    bool allowCollapse = false;
    // allowCollapse is captured by reference and is read at each call, so the same handler first
    // refuses and later agrees.
    tree->setOnCollapsing([&](TcxCustomTreeList *, TcxTreeListNode *, bool &allow) {
        events << QStringLiteral("collapsing");
        allow = allowCollapse;
    });
    tree->setOnCollapsed([&](TcxCustomTreeList *, TcxTreeListNode *) { events << QStringLiteral("collapsed"); });
    // This handler leaves the bool untouched and the node still expands, so the argument arrives
    // as permission and a handler has to act only to refuse.
    tree->setOnExpanding([&](TcxCustomTreeList *, TcxTreeListNode *, bool &) { events << QStringLiteral("expanding"); });
    tree->setOnExpanded([&](TcxCustomTreeList *, TcxTreeListNode *) { events << QStringLiteral("expanded"); });

    a->SetExpanded(true);
    EXPECT_TRUE(events.isEmpty()) << "no event for the current value";
    a->SetExpanded(false);
    EXPECT_EQ(events, QStringList{QStringLiteral("collapsing")});
    EXPECT_TRUE(a->Expanded());
    EXPECT_EQ(rowNames(), (QStringList{"A", "a1"}));

    events.clear();
    allowCollapse = true;
    a->SetExpanded(false);
    // An accepted change asks twice before it reports once, while the refusal above ended after
    // the first question. A handler for OnCollapsing or OnExpanding must therefore cope with two
    // calls for one change.
    EXPECT_EQ(events, (QStringList{"collapsing", "collapsing", "collapsed"}));
    EXPECT_EQ(rowNames(), (QStringList{"A"}));
    events.clear();
    a->SetExpanded(true);
    EXPECT_EQ(events, (QStringList{"expanding", "expanding", "expanded"}));
    EXPECT_EQ(rowNames(), (QStringList{"A", "a1"}));
}

TEST_F(TreeListNodes, ValuesStartNullAndFollowColumns)
{
    TcxTreeListNode *a = node(nullptr, QStringLiteral("A"));
    TcxTreeListNode *a1 = a->AddChild();
    EXPECT_TRUE(xp::varIsNull(a1->getValue(0)));
    EXPECT_TRUE(xp::varIsNull(a1->getValue(1)));
    EXPECT_EQ(a1->GetDisplayText(name), QString());

    a->setValue(1, 7);
    // A new column adds a Null slot to nodes that already exist, at each level of the tree: both A
    // and its child go from two values to three.
    TcxTreeListColumn *extra = tree->Columns().Add();
    EXPECT_EQ(extra->ItemIndex(), 2);
    EXPECT_EQ(a->Values().size(), 3u);
    EXPECT_EQ(a1->Values().size(), 3u);
    EXPECT_TRUE(xp::varIsNull(a->getValue(2)));

    // Slot 0 goes, and the 7 moves with its column from slot 1 to slot 0, so value and ItemIndex
    // stay in step. name pointed to the deleted column, so the lines below use only amount and
    // extra.
    tree->Columns().Delete(0);
    EXPECT_EQ(a->Values().size(), 2u);
    EXPECT_EQ(a->getValue(0), QVariant(7)) << "later values move down";
    EXPECT_EQ(amount->ItemIndex(), 0);
    EXPECT_EQ(extra->ItemIndex(), 1);
}

TEST_F(TreeListNodes, SetValueKeepsAnEqualValueAndStoresNullChanges)
{
    TcxTreeListNode *a = tree->Add();
    a->setValue(0, QStringLiteral("x"));
    a->setValue(0, QStringLiteral("x"));
    EXPECT_EQ(a->getValue(0), QVariant(QStringLiteral("x")));
    a->setValue(0, xp::varNull());
    EXPECT_TRUE(xp::varIsNull(a->getValue(0)));
    a->setValue(0, 5);
    // QVariant compares 5 and 5.0 as equal by value, so a plain == could not tell whether the
    // second call stored anything. The check therefore looks at the type: setValue treats a change
    // of kind as a change.
    a->setValue(0, 5.0);
    EXPECT_EQ(a->getValue(0).metaType(), QMetaType::fromType<double>()) << "another kind is stored";
}

TEST_F(TreeListNodes, IndexesOutsideTheSlotsLogOneLineAndChangeNothing)
{
    xp::testing::useTestLogFolder();
    TcxTreeListNode *a = tree->Add();
    a->setValue(0, QStringLiteral("kept"));
    // The texts carry the valid range, 0..1 for the fixture's two columns, so a change in the
    // number of columns would change the lines to look for.
    const QString low = QStringLiteral("неверный номер колонки -1 из 0..1");
    const QString high = QStringLiteral("неверный номер колонки 2 из 0..1");
    // The log may already contain such lines, so the test counts them beforehand and checks the
    // increase: one more after each bad read, and another after each bad write.
    const int lowBefore = xp::testing::logOccurrences(QStringLiteral("cxtreelist"), low);
    const int highBefore = xp::testing::logOccurrences(QStringLiteral("cxtreelist"), high);
    // A read outside the slots does not raise; it logs and returns Null, so the caller sees the
    // same as for an unset cell.
    EXPECT_TRUE(xp::varIsNull(a->getValue(-1)));
    EXPECT_TRUE(xp::varIsNull(a->getValue(2)));
    EXPECT_EQ(xp::testing::logOccurrences(QStringLiteral("cxtreelist"), low), lowBefore + 1);
    EXPECT_EQ(xp::testing::logOccurrences(QStringLiteral("cxtreelist"), high), highBefore + 1);
    // Writes outside the slots are reported the same way and dropped.
    a->setValue(2, QStringLiteral("lost"));
    a->setValue(-1, QStringLiteral("lost"));
    EXPECT_EQ(xp::testing::logOccurrences(QStringLiteral("cxtreelist"), high), highBefore + 2);
    EXPECT_EQ(xp::testing::logOccurrences(QStringLiteral("cxtreelist"), low), lowBefore + 2);
    EXPECT_EQ(a->Values().size(), 2u);
    EXPECT_EQ(a->getValue(0), QVariant(QStringLiteral("kept")));
    // Checks the layout of the whole line: the error mark, the source with the message in
    // brackets, and the kind of error, parted by tabs. At least one is asked for, since earlier
    // lines may match too.
    EXPECT_GE(xp::testing::logOccurrences(QStringLiteral("cxtreelist"),
                                          QStringLiteral("!!!ERROR!!!\tTcxTreeListNode(") + high
                                              + QStringLiteral(")\tERangeError")),
              1);
}

TEST_F(TreeListNodes, AssignCopiesAColumnsSettings)
{
    name->Caption()->setText(QStringLiteral("ФИО"));
    name->Properties()->Alignment()->setHorz(taRightJustify);
    name->Properties()->Items().AddObject(QStringLiteral("A"), 1);
    name->Properties()->setDCNotNull(true);
    name->DataBinding()->setValueType(QStringLiteral("Integer"));
    name->setWidth(120);
    name->setTag(7);
    TcxTreeListColumn *copy = tree->Columns().Add();
    copy->Assign(*name);
    EXPECT_EQ(copy->Caption()->Text(), QStringLiteral("ФИО"));
    EXPECT_EQ(copy->Properties()->Alignment()->Horz(), taRightJustify);
    EXPECT_EQ(copy->Properties()->Items().Count(), 1);
    EXPECT_TRUE(copy->Properties()->DCNotNull());
    // The type was set as text and is checked as a kind, so the copy must have carried over the
    // parsed meaning.
    EXPECT_EQ(copy->DataBinding()->Kind(), TcxValueKind::vkInteger);
    EXPECT_EQ(copy->Width(), 120);
    EXPECT_EQ(copy->Tag(), 7);
    // The name is copied along with the rest, so two columns of the grid are called colName from
    // here on.
    EXPECT_EQ(copy->Name(), name->Name());
    TcxTreeListCaption caption;
    // Assigning between unlike kinds of object, here column properties to a caption, is refused
    // with an exception.
    EXPECT_THROW(caption.Assign(*name->Properties()), EConvertError);
}

TEST_F(TreeListNodes, ColumnByNameIgnoresAsciiCase)
{
    EXPECT_EQ(tree->ColumnByName(QStringLiteral("COLname")), name);
    EXPECT_EQ(tree->ColumnByName(QStringLiteral("colAmount")), amount);
    EXPECT_EQ(tree->ColumnByName(QStringLiteral("colNone")), nullptr);
    EXPECT_EQ(name->Name(), QStringLiteral("colName"));
    TcxTreeListColumn *made = tree->CreateColumn();
    // The generated name joins the grid's name, the band's number and a column number that counts
    // from one. After the fixture's two columns the new one is number 3, while its ColIndex counts
    // from zero and is 2.
    EXPECT_EQ(made->Name(), QStringLiteral("tlPlanBand0Column3"));
    EXPECT_EQ(made->Position()->ColIndex(), 2);
}

struct ValueTypeCase
{
    const char *text;
    TcxValueKind kind;
};

TEST_F(TreeListNodes, ValueTypeTextsMapToKinds)
{
    // Upper and lower case do not matter, and several texts share a kind: DOUBLE and Float both
    // give vkFloat. Currency has no kind of its own and falls back to vkString.
    const ValueTypeCase cases[] = {
        {"integer", TcxValueKind::vkInteger},   {"DOUBLE", TcxValueKind::vkFloat},
        {"Float", TcxValueKind::vkFloat},       {"date", TcxValueKind::vkDateTime},
        {"DateTime", TcxValueKind::vkDateTime}, {"boolean", TcxValueKind::vkBoolean},
        {"Object", TcxValueKind::vkObject},     {"Currency", TcxValueKind::vkString},
        {"", TcxValueKind::vkString},
    };
    for (const ValueTypeCase &c : cases) {
        name->DataBinding()->setValueType(QString::fromLatin1(c.text));
        EXPECT_EQ(name->DataBinding()->Kind(), c.kind) << c.text;
    }
}

// Minimal cell object with a fixed text. It lets the Object checks below see whether the display
// text really comes from GetText().
class ShownCell : public TCellData
{
public:
    explicit ShownCell(QString text) : m_text(std::move(text)) {}
    QString GetText() const override { return m_text; }

private:
    QString m_text;
};

TEST_F(TreeListNodes, DisplayTextsByValueKind)
{
    xp::FormatSettings &fs = xp::formatSettings();
    // The format settings are shared by the whole process, so the separator is saved here and put
    // back further down. The checks in between use EXPECT, which lets the test run on to the
    // restore after a failure.
    const QChar separator = fs.decimalSeparator;
    TcxTreeListNode *n = tree->Add();
    // Sets the value type, stores the value in amount's slot and returns the text shown for it.
    // Items, the editor class and TrueValue are not reset, so the result also depends on the
    // changes made between the calls.
    auto text = [&](const char *type, const QVariant &value) {
        amount->DataBinding()->setValueType(QString::fromLatin1(type));
        n->setValue(1, value);
        return n->GetDisplayText(amount);
    };
    amount->Properties()->Items().AddObject(QStringLiteral("A"), 1);
    amount->Properties()->Items().AddObject(QStringLiteral("B"), 2);
    EXPECT_EQ(text("Integer", 2), QStringLiteral("B"));
    // With Items present, a value that has no entry shows as nothing rather than as its number.
    // The same 3 is shown as "3" once Items is empty.
    EXPECT_EQ(text("Integer", 3), QString());
    // A spin editor shows the number even though Items has an entry for it; the lookup class below
    // goes back to the entry's text.
    amount->Properties()->setColumnEditorClass(TColumnEditorClass::ceSpinEdit);
    EXPECT_EQ(text("Integer", 2), QStringLiteral("2"));
    amount->Properties()->setColumnEditorClass(TColumnEditorClass::ceLookUp);
    EXPECT_EQ(text("Integer", 1), QStringLiteral("A"));
    amount->Properties()->Items().Clear();
    amount->Properties()->setColumnEditorClass(TColumnEditorClass::ceDefault);
    EXPECT_EQ(text("Integer", 3), QStringLiteral("3"));

    EXPECT_EQ(text("Boolean", true), QStringLiteral("+"));
    EXPECT_EQ(text("Boolean", false), QString());
    amount->Properties()->setTrueValue(QStringLiteral("да"));
    EXPECT_EQ(text("Boolean", true), QStringLiteral("да"));

    fs.decimalSeparator = u'.';
    EXPECT_EQ(text("Float", 2.5), QStringLiteral("2.50"));
    fs.decimalSeparator = u',';
    EXPECT_EQ(text("Double", 2.5), QStringLiteral("2,50"));
    // Texts, as the record dialog writes them: a number shows as one, an
    // emptied field as nothing.
    EXPECT_EQ(text("Float", QStringLiteral("3,5")), QStringLiteral("3,50"));
    EXPECT_EQ(text("Float", QString()), QString());
    EXPECT_EQ(text("Float", QStringLiteral("нет")), QStringLiteral("нет"));
    fs.decimalSeparator = separator;

    // Day 45000, counted from 30 December 1899, is 15 March 2023. The .75 stands for 18:00 and
    // does not appear in the text of a Date column.
    EXPECT_EQ(text("Date", xp::varFromDateTime(45000.75)), QStringLiteral("15.03.2023"));
    EXPECT_EQ(text("String", QStringLiteral("текст")), QStringLiteral("текст"));
    EXPECT_EQ(text("String", xp::varNull()), QString());

    ShownCell cell(QStringLiteral("ячейка"));
    QVariant v;
    // The variant is made from the address of a local object, which lives until the end of the
    // test. The stored value is replaced by plain ones before then.
    VarFromCellData(v, &cell);
    EXPECT_EQ(text("Object", v), QStringLiteral("ячейка"));
    EXPECT_EQ(text("Object", QStringLiteral("no cell")), QString());
    VarFromCellData(v, nullptr);
    EXPECT_EQ(text("Object", v), QString()) << "a cell value without object counts as clear";

    // The handler receives the finished text by reference and may alter it, so "x" becomes "x!".
    // It is set last because it would change the earlier results as well.
    amount->setOnGetDisplayText([](TcxTreeListColumn *, TcxTreeListNode *, QString &value) { value += u'!'; });
    EXPECT_EQ(text("String", QStringLiteral("x")), QStringLiteral("x!"));
}

} // namespace
