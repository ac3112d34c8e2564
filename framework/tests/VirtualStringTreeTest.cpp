/*
 * Drives a tree whose nodes are QTreeWidgetItem objects carrying a record, both through the tree's
 * own calls, as a program would, and through Qt's item, delegate and header calls, as the view
 * would. The fixture's handlers take cell text from the record and log the ids of freed nodes; it
 * then builds nodes 10, 11, 12, 20, 21 and 22. The tree calls handlers back during an operation,
 * so a test sets them before the step it checks and compares the logged ids afterwards.
 */
#include "QStringPrintTo.h"
#include "VirtualStringTree.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The test ids start at 10, so an Id of 0 would point to a record that was never filled.
struct Rec
{
    int Id = 0;
    QString Name;
};

// A tree of record nodes: two heads with two children each.
class RecordTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tree.setColumnCount(2);
        tree.OnGetText = [](TVirtualStringTree *, PVirtualNode node, TColumnIndex column, QString &text) {
            const Rec *r = TVirtualStringTree::GetNodeData<Rec>(node);
            text = column == 0 ? r->Name : QString::number(r->Id);
        };
        // The Id is read inside the event, so the record must still exist when the tree announces
        // that its node is being freed.
        tree.OnFreeNode = [this](TVirtualStringTree *, PVirtualNode node) {
            freed.append(TVirtualStringTree::GetNodeData<Rec>(node)->Id);
        };
        // For h = 2 this gives head 20 with the children 21 "a2" and 22 "b2".
        for (int h = 1; h <= 2; ++h) {
            PVirtualNode head = add(nullptr, h * 10, QStringLiteral("Голова %1").arg(h));
            heads.append(head);
            add(head, h * 10 + 1, QStringLiteral("a%1").arg(h));
            add(head, h * 10 + 2, QStringLiteral("b%1").arg(h));
        }
    }

    PVirtualNode add(PVirtualNode parent, int id, const QString &name)
    {
        // A null parent makes a top-level node. The record is assigned through a pointer, so the
        // new node must already be able to give a non-null one.
        PVirtualNode node = tree.AddChild(parent);
        *TVirtualStringTree::GetNodeData<Rec>(node) = Rec{id, name};
        return node;
    }

    static int id(PVirtualNode node) { return TVirtualStringTree::GetNodeData<Rec>(node)->Id; }

    TVirtualStringTree tree;
    QList<PVirtualNode> heads;
    QList<int> freed;
};

TEST_F(RecordTree, TextsComeFromTheRecordAndWalkingIsInTreeOrder)
{
    EXPECT_EQ(tree.Text(heads[1], 0), QStringLiteral("Голова 2"));
    EXPECT_EQ(tree.Text(heads[1]->child(1), 1), QStringLiteral("22"));
    QList<int> order;
    // GetNext goes down into a node's children before it moves on to the next head, and gives null
    // after the last node.
    for (PVirtualNode n = tree.GetFirst(); n; n = tree.GetNext(n))
        order.append(id(n));
    EXPECT_EQ(order, (QList<int>{10, 11, 12, 20, 21, 22}));
    EXPECT_EQ(tree.NodeParent(heads[0]), nullptr);
}

TEST_F(RecordTree, FreeingTellsOfChildrenFirstAndOnceEach)
{
    // Head 10 itself stays, which is why Clear reports it alone at the end.
    tree.DeleteChildren(heads[0]);
    EXPECT_EQ(freed, (QList<int>{11, 12}));
    freed.clear();
    // The parent is reported after its children. The pointer in heads[1] is dangling from here on
    // and must not be used again.
    tree.DeleteNode(heads[1]);
    EXPECT_EQ(freed, (QList<int>{21, 22, 20}));
    freed.clear();
    tree.Clear();
    EXPECT_EQ(freed, (QList<int>{10}));
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

TEST_F(RecordTree, TheUsersTickAsksCheckingAndTellsCheckedTheProgramsDoesNot)
{
    QList<int> asked, told;
    bool allow = true;
    tree.OnChecking = [&](TVirtualStringTree *, PVirtualNode node, TCheckState &, bool &allowed) {
        asked.append(id(node));
        allowed = allow;
    };
    tree.OnChecked = [&](TVirtualStringTree *, PVirtualNode node) { told.append(id(node)); };
    PVirtualNode n = heads[0]->child(0);
    // This attempt ends before OnChecking is raised: the list of asked ids further down has no
    // entry for it.
    EXPECT_FALSE(tree.ToggleCheck(n)) << "a node without a check box";
    tree.SetCheckType(n, TCheckType::ctCheckBox);
    EXPECT_EQ(n->data(0, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    allow = false;
    EXPECT_FALSE(tree.ToggleCheck(n));
    EXPECT_FALSE(tree.Checked(n));
    allow = true;
    // The view's click arrives as the item's check-state data.
    n->setData(0, Qt::CheckStateRole, Qt::Checked);
    EXPECT_TRUE(tree.Checked(n));
    // The two questions are the refused toggle and the tick through setData. Only the tick that
    // was allowed is also told.
    EXPECT_EQ(asked, (QList<int>{11, 11}));
    EXPECT_EQ(told, (QList<int>{11}));
    // A state set by the program changes the box without raising OnChecked, so the count stays at
    // one.
    tree.SetCheckState(n, TCheckState::csUncheckedNormal);
    EXPECT_EQ(told.size(), 1);
    EXPECT_FALSE(tree.Checked(n));
}

TEST_F(RecordTree, ARadioButtonClearsItsSiblingsRadiosOnly)
{
    QList<int> told;
    tree.OnChecked = [&](TVirtualStringTree *, PVirtualNode node) { told.append(id(node)); };
    // These are nodes 11, 12 and 21: two radio buttons that share a parent and one under the other
    // head.
    PVirtualNode a = heads[0]->child(0), b = heads[0]->child(1), other = heads[1]->child(0);
    for (PVirtualNode n : {a, b, other})
        tree.SetCheckType(n, TCheckType::ctRadioButton);
    tree.SetCheckType(heads[0], TCheckType::ctCheckBox);
    tree.SetCheckState(heads[0], TCheckState::csCheckedNormal);
    tree.SetCheckState(other, TCheckState::csCheckedNormal);
    EXPECT_TRUE(tree.ToggleCheck(a));
    // The view's click on b arrives as its check-state data.
    b->setData(0, Qt::CheckStateRole, Qt::Checked);
    EXPECT_FALSE(tree.Checked(a));
    EXPECT_TRUE(tree.Checked(b));
    // A checked radio button stays so.
    EXPECT_FALSE(tree.ToggleCheck(b));
    EXPECT_TRUE(tree.Checked(b));
    // Another level's radio and a check box of the same parent's level stay.
    EXPECT_TRUE(tree.Checked(other));
    EXPECT_TRUE(tree.Checked(heads[0]));
    // Only the toggle of 11 and the click on 12 are told. Clearing 11 because 12 was ticked, the
    // refused toggle and the states set by the program raise no event.
    EXPECT_EQ(told, (QList<int>{11, 12}));
    // Drawn as a radio button where the box would be, the text in its place.
    tree.resize(300, 200);
    // An item under a closed parent has no visible rectangle, so without this step both images
    // would be empty and nothing could be compared.
    tree.expandAll();
    QImage radio(tree.visualItemRect(b).size(), QImage::Format_ARGB32), box = radio;
    for (auto [type, image] : {std::pair{TCheckType::ctRadioButton, &radio}, std::pair{TCheckType::ctCheckBox, &box}}) {
        tree.SetCheckType(b, type);
        image->fill(Qt::white);
        QPainter painter(image);
        QStyleOptionViewItem option;
        option.initFrom(tree.viewport());
        // The delegate paints at option.rect in the painter's coordinates. The rectangle is moved
        // to the origin because the image holds just this one row.
        option.rect = QRect(QPoint(0, 0), image->size());
        tree.itemDelegate()->paint(&painter, option, tree.indexFromItem(b));
    }
    EXPECT_NE(radio, box);
}

TEST_F(RecordTree, ARefusedExpansionStaysClosedAndLazyChildrenComeOnce)
{
    // Expansion is allowed only if children exist by now, so OnInitChildren has to run before this
    // question. Node 11 gets its child there and opens; node 12 gets none and is refused.
    tree.OnExpanding = [](TVirtualStringTree *, PVirtualNode node, bool &allowed) { allowed = node->childCount() > 0; };
    int inits = 0;
    tree.OnInitChildren = [&](TVirtualStringTree *sender, PVirtualNode node, quint32 &count) {
        ++inits;
        if (id(node) == 11) {
            add(node, 111, QStringLiteral("c"));
            count = 1;
        }
    };
    PVirtualNode withKids = heads[0]->child(0), empty = heads[0]->child(1);
    tree.SetHasChildren(withKids, true);
    tree.SetHasChildren(empty, true);
    EXPECT_TRUE(tree.HasChildren(empty));
    tree.SetExpanded(heads[0], true);
    tree.SetExpanded(withKids, true);
    EXPECT_TRUE(tree.Expanded(withKids));
    EXPECT_EQ(withKids->childCount(), 1);
    tree.SetExpanded(empty, true);
    EXPECT_FALSE(tree.Expanded(empty));
    // Once the children were asked for and none came, the promise made by SetHasChildren is
    // withdrawn.
    EXPECT_FALSE(tree.HasChildren(empty));
    // The view's own expansion is undone the same way.
    empty->setExpanded(true);
    EXPECT_FALSE(empty->isExpanded());
    tree.SetExpanded(withKids, false);
    tree.SetExpanded(withKids, true);
    // Node 11 is opened twice and node 12 is tried twice, yet the count stays at two: a node that
    // was asked is not asked again.
    EXPECT_EQ(inits, 2);
}

// A loader in the expanding event that opens its own node (as lazy loaders
// do) is asked once, by the program or by the user.
TEST_F(RecordTree, ALoaderOpeningItsOwnNodeIsNotAskedAgain)
{
    int asked = 0;
    // The handler opens the very node it is being asked about. The tree must notice that this node
    // is already being expanded, or the nested call would raise the event again.
    tree.OnExpanding = [&](TVirtualStringTree *sender, PVirtualNode node, bool &allowed) {
        // The cap keeps an unguarded tree from recursing without end.
        if (++asked < 5)
            sender->SetExpanded(node, true);
        allowed = true;
    };
    int told = 0;
    tree.OnExpanded = [&](TVirtualStringTree *, PVirtualNode) { ++told; };
    tree.SetExpanded(heads[0], true);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(tree.Expanded(heads[0]));
    // The nested call and the outer one together open the node once, so OnExpanded is raised once.
    EXPECT_EQ(told, 1);
    // Both counters start again for the view's way in, and heads[1] is used because heads[0] is
    // already open.
    asked = told = 0;
    heads[1]->setExpanded(true);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(heads[1]->isExpanded());
    EXPECT_EQ(told, 1);
}

TEST_F(RecordTree, SelectionInTreeOrderFocusHintsHeightsAndCellPaint)
{
    // Must come before the selections, since in single selection the second would replace the
    // first. Node 21 is selected before 10, yet the result lists 10 first.
    tree.SetMultiSelect(true);
    tree.SetSelected(heads[1]->child(0), true);
    tree.SetSelected(heads[0], true);
    QList<int> sel;
    for (PVirtualNode n : tree.GetSelectedNodes())
        sel.append(id(n));
    EXPECT_EQ(sel, (QList<int>{10, 21}));

    QList<int> focused;
    tree.OnFocusChanged = [&](TVirtualStringTree *, PVirtualNode node, TColumnIndex) {
        focused.append(node ? id(node) : -1);
    };
    tree.SetFocusedNode(heads[1], 1);
    EXPECT_EQ(tree.FocusedNode(), heads[1]);
    EXPECT_EQ(tree.FocusedColumn(), 1);
    // Node and column change together in one call and give one event, not two.
    EXPECT_EQ(focused, (QList<int>{20}));

    tree.OnGetHint = [](TVirtualStringTree *, PVirtualNode node, TColumnIndex, QString &hint) {
        hint = QStringLiteral("подсказка %1").arg(id(node));
    };
    EXPECT_EQ(heads[0]->data(0, Qt::ToolTipRole).toString(), QStringLiteral("подсказка 10"));

    // The height arrives already set to the default and the handler adds to it, so head 10 ends up
    // ten pixels taller.
    tree.OnMeasureItem = [](TVirtualStringTree *, QPainter *, PVirtualNode node, int &h) { h += id(node); };
    EXPECT_EQ(tree.NodeHeight(heads[0]), tree.DefaultNodeHeight + 10);

    tree.OnBeforeCellPaint = [](TVirtualStringTree *, QPainter *canvas, PVirtualNode node, TColumnIndex,
                                TVTCellPaintMode, const QRect &cell, QRect &) {
        canvas->fillRect(cell, id(node) == 10 ? QColor(0xCCEEBB) : Qt::white);
    };
    QImage img(20, 20, QImage::Format_RGB32);
    // The black ground makes sure that the colour found later was painted by the handler.
    img.fill(Qt::black);
    QPainter p(&img);
    tree.PaintCellBackground(&p, heads[0], 0, QRect(0, 0, 20, 20));
    p.end();
    EXPECT_EQ(img.pixelColor(5, 5), QColor(0xCCEEBB));
}

TEST_F(RecordTree, MoveToStaysUnderTheTargetsParentAndKeepsTheSubtreeOpen)
{
    auto order = [this] {
        QList<int> ids;
        for (PVirtualNode n = tree.GetFirst(); n; n = tree.GetNext(n))
            ids.append(id(n));
        return ids;
    };
    tree.expandAll();
    // Head 20 takes its children along. Qt forgets the open state of an item taken out of the
    // tree, so MoveTo has to restore it.
    tree.MoveTo(heads[1], heads[0], TVTNodeAttachMode::amInsertBefore);
    EXPECT_EQ(order(), (QList<int>{20, 21, 22, 10, 11, 12}));
    EXPECT_TRUE(tree.Expanded(heads[1]));
    PVirtualNode b1 = heads[0]->child(1);
    // Node 12 goes before its sibling 11, so the order under head 10 becomes 12, 11.
    tree.MoveTo(b1, heads[0]->child(0), TVTNodeAttachMode::amInsertBefore);
    EXPECT_EQ(order(), (QList<int>{20, 21, 22, 10, 12, 11}));
    // Across parents: the node lands beside the target.
    tree.MoveTo(b1, heads[1]->child(1), TVTNodeAttachMode::amInsertAfter);
    EXPECT_EQ(order(), (QList<int>{20, 21, 22, 12, 10, 11}));
    EXPECT_EQ(tree.NodeParent(b1), heads[1]);
    // Into its own subtree: refused.
    tree.MoveTo(heads[1], heads[1]->child(0), TVTNodeAttachMode::amInsertAfter);
    EXPECT_EQ(order(), (QList<int>{20, 21, 22, 12, 10, 11}));
    EXPECT_TRUE(freed.isEmpty()) << "moving frees nothing";
}

TEST_F(RecordTree, PaintTextGivesTheCellFontAndTheHeaderDrawsItsBackground)
{
    EXPECT_FALSE(tree.CellFont(heads[0], 0).bold());
    tree.OnPaintText = [](TVirtualStringTree *, QFont &font, PVirtualNode node, TColumnIndex column) {
        // The flag is set either way for each cell, so bold cannot carry over from one cell to
        // another. Only column 1 of the heads gets it.
        font.setBold(node->parent() == nullptr && column == 1);
    };
    EXPECT_TRUE(heads[0]->data(1, Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(heads[0]->data(0, Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(heads[0]->child(0)->data(1, Qt::FontRole).value<QFont>().bold());

    QList<int> drawn;
    tree.OnAdvancedHeaderDraw = [&](TVirtualStringTree *, QPainter *canvas, TColumnIndex column, const QRect &rect) {
        drawn.append(column);
        canvas->fillRect(rect, column == 1 ? QColor(0xF0FBFF) : QColor(Qt::white));
    };
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    tree.PaintHeaderBackground(&p, 1, QRect(0, 0, 20, 20));
    p.end();
    EXPECT_EQ(img.pixelColor(5, 5), QColor(0xF0FBFF));
    // The header itself asks for every visible section.
    tree.resize(300, 100);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    // Drops the entries from the direct call and from the first showing, so that only the repaint
    // below counts.
    drawn.clear();
    // Unlike update(), repaint() paints before it returns, but only on a visible widget. This is
    // why the test waits for the window first.
    tree.header()->viewport()->repaint();
    // Only presence is checked, because a section may be drawn more than once.
    EXPECT_TRUE(drawn.contains(0));
    EXPECT_TRUE(drawn.contains(1));
}

TEST(PlainItems, KeepTheirOwnTextAndHaveNoRecord)
{
    TVirtualStringTree tree;
    auto *item = new QTreeWidgetItem(&tree, {QStringLiteral("x")});
    // An item created directly, not through AddChild, has no record and gives null, so code that
    // may meet such items must test the pointer before using it.
    EXPECT_EQ(TVirtualStringTree::GetNodeData<Rec>(item), nullptr);
    EXPECT_EQ(tree.Text(item, 0), QStringLiteral("x"));
    EXPECT_EQ(tree.CheckType(item), TCheckType::ctNone);
}

} // namespace
