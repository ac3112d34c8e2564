/*
 * Exercises the tree list through its public calls: how bands and columns become grid columns and
 * header rows, how cells merge, how rows and columns are sized, and how painting, hints, mouse and
 * keys behave. The tests build bands and columns, call ApplyBands to turn them into grid
 * positions, add nodes, then read back spans, sizes or pixels of the grabbed viewport. Grid column
 * 0 is the indicator, so data columns start at 1, and header rows come before FirstDataRow. Bands
 * and columns can change after a layout, but the new positions are read after another ApplyBands.
 * The tests share one fixture, partly under alias names that give the suites their own names.
 */
#include "TreeListTestSupport.h"

#include "Exception.h"
#include "varcellunit.h"

#include <QFontMetrics>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using xp::testing::TreeListTest;

// A cell object whose line count is given separately from its text, so a test can ask for a tall
// cell without writing a long text. Two instances with the same text remain different objects,
// which the merging tests depend on.
class TextCell : public TCellData
{
public:
    explicit TextCell(QString text, int lines = 1) : m_text(std::move(text)), m_lines(lines) {}
    QString GetText() const override { return m_text; }
    // Lines come first, then the text length in characters: TextCell("x", 4) gives {4, 1}.
    std::pair<qint32, qint32> GetSize() const override { return {m_lines, qint32(m_text.size())}; }

private:
    QString m_text;
    int m_lines;
};

// VarFromCellData fills its first argument, so this wrapper lets a cell object be passed inline to
// setValue.
QVariant cellValue(TCellData *cell)
{
    QVariant v;
    VarFromCellData(v, cell);
    return v;
}

using TreeListLayout = TreeListTest;

TEST_F(TreeListLayout, AGridWithoutBandsGetsOneBandAndABandWithoutColumnsOneColumn)
{
    // Nothing has been added yet, so the band and the column checked below come from the layout
    // itself.
    tree->ApplyBands(36);
    ASSERT_EQ(tree->Bands().Count(), 1);
    // -1 means the band has no parent band.
    EXPECT_EQ(tree->Bands()[0]->Position()->BandIndex(), -1);
    ASSERT_EQ(tree->Columns().Count(), 1);
    EXPECT_EQ(tree->Columns()[0]->GridCol(), 1);
    EXPECT_EQ(tree->ColCount(), 2);
    EXPECT_EQ(tree->ColWidths(0), 20) << "the indicator column";
    EXPECT_EQ(tree->ColWidths(1), 80);
    EXPECT_EQ(tree->GetColumnByCol(1), tree->Columns()[0]);
    EXPECT_EQ(tree->GetColumnByCol(0), nullptr);
}

// Traced: left takes column 1, first takes 2 and 3, second takes 4 and right takes 5. The fixed
// kind is compared before ColIndex, so the 5 given to the left band does not move it back.
TEST_F(TreeListLayout, BandsAreOrderedByFixedKindThenColIndexThenDeclaration)
{
    TcxTreeListBand *right = tree->Bands().Add();
    right->setFixedKind(TcxTreeListBandFixedKind::tlbfRight);
    TcxTreeListBand *first = tree->Bands().Add();
    TcxTreeListBand *second = tree->Bands().Add();
    TcxTreeListBand *left = tree->Bands().Add();
    left->setFixedKind(TcxTreeListBandFixedKind::tlbfLeft);
    left->Position()->setColIndex(5);
    TcxTreeListColumn *r = tree->CreateColumn(right);
    TcxTreeListColumn *f2 = tree->CreateColumn(first);
    TcxTreeListColumn *f1 = tree->CreateColumn(first);
    f1->Position()->setColIndex(0);
    // f2 was created before f1, so with both indexes at 0 it gets grid column 2 and f1 gets 3.
    f2->Position()->setColIndex(0); // equal: collection order
    TcxTreeListColumn *s = tree->CreateColumn(second);
    TcxTreeListColumn *l = tree->CreateColumn(left);
    // An invisible column gets GridCol -1 and uses up no grid column: the count is the indicator
    // plus five visible columns, 6.
    TcxTreeListColumn *hidden = tree->CreateColumn(second);
    hidden->setVisible(false);
    tree->ApplyBands(36);
    EXPECT_EQ(l->GridCol(), 1);
    EXPECT_EQ(f2->GridCol(), 2);
    EXPECT_EQ(f1->GridCol(), 3);
    EXPECT_EQ(s->GridCol(), 4);
    EXPECT_EQ(r->GridCol(), 5) << "tlbfRight declared first is laid out last";
    EXPECT_EQ(hidden->GridCol(), -1);
    EXPECT_EQ(tree->Bands().LastCol(), 5);
    EXPECT_EQ(first->FirstCol(), 2);
    EXPECT_EQ(first->LastCol(), 3);
    EXPECT_EQ(tree->ColCount(), 6);
    EXPECT_EQ(tree->FixedCols(), 1);
}

TEST_F(TreeListLayout, AFixedBandFreezesEveryColumnUpToItsLast)
{
    TcxTreeListBand *a = tree->Bands().Add();
    TcxTreeListBand *b = tree->Bands().Add();
    tree->CreateColumn(a);
    tree->CreateColumn(a);
    tree->CreateColumn(b);
    tree->CreateColumn(b);
    tree->ApplyBands(36);
    EXPECT_EQ(tree->FixedCols(), 1);
    // Fixed columns are counted from the left edge, indicator included: 1 + 2 = 3 here.
    a->Position()->setFixed(true);
    tree->ApplyBands(36);
    EXPECT_EQ(tree->FixedCols(), 3) << "indicator and the band's two columns";
    b->Position()->setFixed(true);
    tree->ApplyBands(36);
    // Both bands fixed would freeze 1 + 4 = 5 columns, which is the whole grid; the count stops
    // one short of ColCount.
    EXPECT_EQ(tree->FixedCols(), 4) << "never all columns";
}

TEST_F(TreeListLayout, HeaderRowsFollowTheBandLevels)
{
    TcxTreeListBand *top = tree->Bands().Add();
    top->Caption()->setText(QStringLiteral("Нагрузка"));
    TcxTreeListBand *child = tree->Bands().Add();
    // A band's BandIndex is the position of its parent in the band collection; 0 is the top band
    // added first.
    child->Position()->setBandIndex(0);
    child->Caption()->setText(QStringLiteral("Лекции"));
    TcxTreeListBand *single = tree->Bands().Add();
    single->Caption()->setText(QStringLiteral("Итого"));
    TcxTreeListColumn *own = tree->CreateColumn(top);
    TcxTreeListColumn *inner = tree->CreateColumn(child);
    inner->Position()->setLineCount(2);
    TcxTreeListColumn *total = tree->CreateColumn(single);

    tree->ApplyBands(36);
    EXPECT_EQ(tree->FixedRows(), 1) << "without OptionsView.Bands only the column headers";
    // The header row grows to the two lines asked for by the inner column, plus 4 pixels.
    EXPECT_EQ(tree->RowHeights(0), tree->DefaultRowHeight() * 2 + 4);

    tree->OptionsView()->setBands(true);
    tree->ApplyBands(36);
    EXPECT_EQ(tree->Bands().BandRowCount(), 2);
    // Two band levels plus the row of column headers make three fixed rows, so data starts at row
    // 3.
    EXPECT_EQ(tree->FixedRows(), 3);
    EXPECT_EQ(tree->FirstDataRow(), 3);
    EXPECT_EQ(tree->RowHeights(0), 36);
    EXPECT_EQ(tree->RowHeights(1), 36);
    EXPECT_EQ(inner->GridCol(), 1) << "child bands come before the band's own columns";
    EXPECT_EQ(own->GridCol(), 2);
    EXPECT_EQ(total->GridCol(), 3);
    EXPECT_EQ(tree->Cells(1, 0), QStringLiteral("Нагрузка"));
    EXPECT_EQ(tree->Cells(1, 1), QStringLiteral("Лекции"));
    EXPECT_EQ(tree->Cells(3, 0), QStringLiteral("Итого"));
    // A band without child bands reaches down through the remaining band rows, here rows 0 and 1.
    // The top band has a child below it and stays one row high.
    EXPECT_EQ(single->RowSpan(), 2);
    EXPECT_EQ(top->RowSpan(), 1);
    EXPECT_EQ(tree->BandByPos(2, 0), top);
    EXPECT_EQ(tree->BandByPos(2, 1), top) << "the band's own column has no band in the lower row";
    EXPECT_EQ(tree->BandByPos(1, 1), child);
    EXPECT_EQ(tree->BandByPos(1, 0), top);
    EXPECT_EQ(tree->BandByPos(3, 1), single);
    EXPECT_EQ(tree->BandByPos(0, 0), nullptr);
    EXPECT_EQ(tree->BandByPos(1, 2), nullptr) << "the column-header row";
    const TGridRect topSpan = tree->CalcCellSpan(1, 0);
    // The rectangle is left, top, right, bottom: the top band covers columns 1 and 2 in row 0,
    // those of its child band and its own.
    EXPECT_EQ(topSpan, (TGridRect{1, 0, 2, 0}));
    // Asked from the lower row, the span still starts at row 0, so any cell of the block gives the
    // same rectangle.
    EXPECT_EQ(tree->CalcCellSpan(3, 1), (TGridRect{3, 0, 3, 1}));

    // With 0 the height comes from the font: the fixture's 12 pixels plus 4 give 16.
    tree->ApplyBands(0);
    EXPECT_EQ(tree->RowHeights(0), tree->FontPixelHeight() + 4);
    EXPECT_EQ(tree->RowHeights(0), 16);
}

// The header grows from one row to three while nodes exist, so their rows must shift along with
// their cell texts: A ends in row 3 and B in row 4.
TEST_F(TreeListLayout, ChangingTheHeaderRowsKeepsTheNodesInTheirRows)
{
    TcxTreeListColumn *c = tree->CreateColumn();
    tree->ApplyBands(36);
    TcxTreeListNode *a = tree->Add();
    a->setValue(0, QStringLiteral("A"));
    TcxTreeListNode *b = tree->Add();
    b->setValue(0, QStringLiteral("B"));
    tree->UpdateView();
    tree->OptionsView()->setBands(true);
    tree->Bands()[0]->Position()->setBandIndex(-1);
    TcxTreeListBand *child = tree->Bands().Add();
    child->Position()->setBandIndex(0);
    // The column moves to the child band, which gives the header its second band level.
    child->AddColumn(c);
    tree->ApplyBands(36);
    ASSERT_EQ(tree->FixedRows(), 3);
    EXPECT_EQ(a->Row(), 3);
    EXPECT_EQ(b->Row(), 4);
    EXPECT_EQ(tree->GetNodeByRow(4), b);
    EXPECT_EQ(tree->Cells(c->GridCol(), 4), QStringLiteral("B"));
    EXPECT_EQ(tree->RowCount(), 5);
}

TEST_F(TreeListLayout, ABandIndexThatNamesNoBandFailsTheLayout)
{
    TcxTreeListColumn *c = tree->CreateColumn();
    // For a column, BandIndex names the band that holds it. The setter accepts the bad index; the
    // error comes when ApplyBands resolves it.
    c->Position()->setBandIndex(4);
    EXPECT_THROW(tree->ApplyBands(36), EListError);
}

// One parent with five leaves n0 to n4 and two columns: value index 0 is the name, index 1 holds
// the cell objects whose merging is tested.
class TreeListSpans : public TreeListTest
{
protected:
    void SetUp() override
    {
        // The base creates the tree, so it has to run before the columns are added.
        TreeListTest::SetUp();
        name = addColumn(QStringLiteral("colName"));
        cell = addColumn(QStringLiteral("colCell"), QStringLiteral("Object"));
        tree->OptionsView()->setGridLines(TcxTreeListGridLines::tlglBoth);
        tree->ApplyBands(36);
        parent = tree->Add();
        parent->setValue(0, QStringLiteral("группа"));
        for (int i = 0; i < 5; ++i) {
            TcxTreeListNode *n = parent->AddChild();
            n->setValue(0, QStringLiteral("n%1").arg(i));
            leaves.push_back(n);
        }
    }

    // Looks the row up at the moment of the call, so the same leaf can be asked again after nodes
    // were added, hidden or removed.
    TGridRect span(TcxTreeListNode *n) { return tree->CalcCellSpan(cell->GridCol(), n->Row()); }

    TcxTreeListColumn *name = nullptr;
    TcxTreeListColumn *cell = nullptr;
    TcxTreeListNode *parent = nullptr;
    std::vector<TcxTreeListNode *> leaves;
};

TEST_F(TreeListSpans, AdjacentLeavesHoldingTheSameObjectMerge)
{
    TextCell shared(QStringLiteral("лекция"));
    // Same text as shared but another object: merging goes by identity, not by content.
    TextCell twin(QStringLiteral("лекция"));
    for (int i = 1; i <= 3; ++i)
        leaves[size_t(i)]->setValue(1, cellValue(&shared));
    leaves[4]->setValue(1, cellValue(&twin));
    const int col = cell->GridCol();
    EXPECT_EQ(span(leaves[2]), (TGridRect{col, leaves[1]->Row(), col, leaves[3]->Row()}));
    EXPECT_EQ(span(leaves[1]), span(leaves[3]));
    EXPECT_EQ(span(leaves[4]), (TGridRect{col, leaves[4]->Row(), col, leaves[4]->Row()}))
        << "an equal but distinct object stays apart";
    EXPECT_EQ(span(leaves[0]), (TGridRect{col, leaves[0]->Row(), col, leaves[0]->Row()}));
    EXPECT_EQ(tree->CalcCellSpan(name->GridCol(), leaves[2]->Row()),
              (TGridRect{name->GridCol(), leaves[2]->Row(), name->GridCol(), leaves[2]->Row()}));

    // A node with children between them splits the block; so does a hidden one.
    leaves[2]->AddChild()->setValue(1, cellValue(&shared));
    // Collapsing hides the child row, yet the node still has a child and so keeps splitting the
    // block, even though the child holds the same object.
    leaves[2]->SetExpanded(false);
    EXPECT_EQ(span(leaves[1]), (TGridRect{col, leaves[1]->Row(), col, leaves[1]->Row()}));
    EXPECT_EQ(span(leaves[3]), (TGridRect{col, leaves[3]->Row(), col, leaves[3]->Row()}));
    // Without children the node is a leaf again and can merge; the block then ends at it because
    // the next leaf is hidden.
    leaves[2]->Clear();
    leaves[3]->SetVisible(false);
    EXPECT_EQ(span(leaves[1]), (TGridRect{col, leaves[1]->Row(), col, leaves[2]->Row()}));
    // A hidden node keeps its row number and is given zero height, so rows can still be looked up
    // for it.
    EXPECT_EQ(tree->RowHeights(leaves[3]->Row()), 0);
}

TEST_F(TreeListSpans, AMergedBlockIsDrawnAsOneCell)
{
    TextCell shared{QString()};
    for (int i = 1; i <= 3; ++i)
        leaves[size_t(i)]->setValue(1, cellValue(&shared));
    tree->UpdateView();
    show();
    // The current cell is put outside the merged block, so that focus painting does not touch the
    // pixels sampled there.
    tree->setRow(leaves[0]->Row());
    tree->setCol(name->GridCol());
    const QImage image = tree->viewport()->grab().toImage();
    const QRect top = tree->CellRect(cell->GridCol(), leaves[1]->Row());
    const QRect bottom = tree->CellRect(cell->GridCol(), leaves[3]->Row());
    // One x in the middle of the column serves for all samples; the bottom pixel of a row is where
    // its horizontal grid line would be.
    const int x = top.center().x();
    const QColor line(192, 192, 192);
    // The grid line below an unmerged cell is there; inside the block it is not.
    EXPECT_EQ(image.pixelColor(x, tree->CellRect(cell->GridCol(), leaves[0]->Row()).bottom()), line);
    EXPECT_NE(image.pixelColor(x, top.bottom()), line);
    EXPECT_NE(image.pixelColor(x, tree->CellRect(cell->GridCol(), leaves[2]->Row()).bottom()), line);
    EXPECT_EQ(image.pixelColor(x, bottom.bottom()), line);
}

TEST_F(TreeListSpans, ACategorizedParentSpansAllScrollableColumns)
{
    tree->OptionsView()->setPaintStyle(TcxTreeListPaintStyle::tlpsCategorized);
    // The column is found by name regardless of case: COLNAME resolves to colName.
    tree->OptionsView()->setCategorizedColumn(QStringLiteral("COLNAME"));
    ASSERT_EQ(tree->OptionsView()->CategorizedColumnObject(), name);
    // Although asked at the second data column, the span starts at column 1 and runs to the last
    // one. The indicator keeps its own cell, as checked below.
    EXPECT_EQ(tree->CalcCellSpan(cell->GridCol(), parent->Row()),
              (TGridRect{1, parent->Row(), tree->ColCount() - 1, parent->Row()}));
    EXPECT_EQ(tree->CalcCellSpan(cell->GridCol(), leaves[0]->Row()),
              (TGridRect{cell->GridCol(), leaves[0]->Row(), cell->GridCol(), leaves[0]->Row()}));
    EXPECT_EQ(tree->CalcCellSpan(0, parent->Row()), (TGridRect{0, parent->Row(), 0, parent->Row()}));
}

TEST_F(TreeListLayout, TheBlankRowOfAnEmptyGridIsGrey)
{
    addColumn(QStringLiteral("colName"));
    tree->ApplyBands(36);
    show();
    const QImage image = tree->viewport()->grab().toImage();
    // An empty grid still has one row after the header. The first node later takes that same row,
    // so the rectangle can be reused for the second picture.
    const QRect blank = tree->CellRect(1, tree->FirstDataRow());
    EXPECT_EQ(image.pixelColor(blank.center()), QColor(176, 176, 176));
    TcxTreeListNode *n = tree->Add();
    n->setValue(0, QStringLiteral("x"));
    tree->UpdateView();
    const QImage filled = tree->viewport()->grab().toImage();
    EXPECT_NE(filled.pixelColor(blank.center()), QColor(176, 176, 176));
}

TEST_F(TreeListLayout, RowHeightsFollowTheLinesOfTheTexts)
{
    addColumn(QStringLiteral("colName"));
    TcxTreeListColumn *object = addColumn(QStringLiteral("colCell"), QStringLiteral("Object"));
    tree->ApplyBands(36);
    TcxTreeListNode *a = tree->Add();
    a->setValue(0, QStringLiteral("первая\nвторая\nтретья"));
    TcxTreeListNode *b = tree->Add();
    b->setValue(0, QStringLiteral("одна"));
    TcxTreeListNode *c = tree->Add();
    TcxTreeListNode *d = tree->Add();
    // Four lines regardless of the one-character text. Set on two neighbouring leaves, the object
    // forms a merged block that shares its height between them.
    TextCell tall(QStringLiteral("x"), 4);
    c->setValue(object->ItemIndex(), cellValue(&tall));
    d->setValue(object->ItemIndex(), cellValue(&tall));
    // Works out the heights for the nodes under the root; the checks below depend on it having
    // run.
    tree->Root()->OptimalHeight();
    const int p = tree->FontPixelHeight();
    ASSERT_EQ(p, 12);
    EXPECT_EQ(tree->RowHeights(a->Row()), int(std::nearbyint(p * 1.5 * 3)) + 6);
    EXPECT_EQ(tree->RowHeights(b->Row()), int(std::nearbyint(p * 1.5)) + 6);
    EXPECT_EQ(tree->RowHeights(c->Row()), int(std::nearbyint(p * 1.5 * 2)) + 6)
        << "four lines shared by two rows";
}

TEST_F(TreeListLayout, BestFitStaysBetweenWidthAndMaxWidth)
{
    TcxTreeListColumn *c = addColumn(QStringLiteral("colName"));
    tree->ApplyBands(36);
    TcxTreeListNode *n = tree->Add();
    n->setValue(0, QStringLiteral("ab"));
    // Best fit counts characters in widths of the letter m, not the real width of the text.
    const int m = QFontMetrics(tree->font()).horizontalAdvance(QLatin1Char('m'));
    c->ApplyBestFit();
    EXPECT_EQ(tree->ColWidths(c->GridCol()), 80) << "never below Width";
    n->setValue(0, QString(40, u'ж'));
    c->ApplyBestFit();
    // Forty characters plus one spare give 41 widths; with an m of 10 pixels that would be 410,
    // well above the minimum of 80.
    EXPECT_EQ(tree->ColWidths(c->GridCol()), std::max(80, 41 * m));
    // The upper limit wins over the text width, here through the tree's own ApplyBestFit instead
    // of the column's.
    c->setMaxWidth(100);
    tree->ApplyBestFit();
    EXPECT_EQ(tree->ColWidths(c->GridCol()), 100);
}

} // namespace

using TreeListMouseKeys = TreeListTest;

// The form sees the grid's mouse and keys; a held left button takes the focus
// along over the data cells.
TEST_F(TreeListMouseKeys, MouseAndKeyEventsReachTheFormAndTheFocusFollowsADrag)
{
    addColumn(QStringLiteral("Name"));
    addColumn(QStringLiteral("Value"));
    tree->ApplyBands(36);
    for (const char *name : {"a", "b", "c"})
        node(nullptr, QString::fromLatin1(name));
    show();
    QStringList seen;
    tree->setOnMouseDown([&](TcxCustomTreeList *, Qt::MouseButton b, Qt::KeyboardModifiers s, int, int) {
        seen << QStringLiteral("down %1 %2").arg(int(b)).arg(bool(s & Qt::ControlModifier));
    });
    tree->setOnMouseMove([&](TcxCustomTreeList *, Qt::KeyboardModifiers, int, int) { seen << QStringLiteral("move"); });
    tree->setOnMouseUp([&](TcxCustomTreeList *, Qt::MouseButton b, Qt::KeyboardModifiers, int, int) {
        // Reads the focus at the moment of release, so the entry ending in c shows that the move
        // had already taken the focus there.
        seen << QStringLiteral("up %1 %2").arg(int(b)).arg(tree->GetFocusedNode()->getValue(0).toString());
    });
    tree->setOnKeyDown([&](TcxCustomTreeList *, int &key, Qt::KeyboardModifiers) {
        seen << QStringLiteral("keydown %1").arg(key);
        // Setting the key to 0 tells the grid that the handler has used it up.
        if (key == Qt::Key_Down)
            key = 0;
    });
    tree->setOnKeyUp([&](TcxCustomTreeList *, int &key, Qt::KeyboardModifiers) { seen << QStringLiteral("keyup %1").arg(key); });
    QWidget *vp = tree->viewport();
    const QPoint a = tree->CellRect(1, tree->FirstDataRow()).center();
    const QPoint c = tree->CellRect(1, tree->FirstDataRow() + 2).center();
    QTest::mousePress(vp, Qt::LeftButton, Qt::ControlModifier, a);
    EXPECT_EQ(tree->GetFocusedNode()->getValue(0).toString(), QStringLiteral("a"));
    // A move event names no button as its cause; the held left button is passed in the separate
    // set of pressed buttons, which is what makes this a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(c), vp->mapToGlobal(QPointF(c)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so the focus has moved by the time the button is
    // released.
    QCoreApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, c);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("down 1 1"), QStringLiteral("move"), QStringLiteral("up 1 c")}));
    // A key a handler took is not the grid's: the focus stays.
    seen.clear();
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(tree->GetFocusedNode()->getValue(0).toString(), QStringLiteral("c"));
    QTest::keyClick(tree, Qt::Key_Up);
    EXPECT_EQ(tree->GetFocusedNode()->getValue(0).toString(), QStringLiteral("b"));
    // Taking the key on press does not suppress its release: keyup still reports Key_Down with its
    // full value.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("keydown %1").arg(int(Qt::Key_Down)), QStringLiteral("keyup %1").arg(int(Qt::Key_Down)),
                                 QStringLiteral("keydown %1").arg(int(Qt::Key_Up)), QStringLiteral("keyup %1").arg(int(Qt::Key_Up))}));
}

namespace {

// Checks the hint twice for the same cell, before and after the option is switched on; the list of
// asked cells shows whether the handler was reached.
TEST_F(TreeListLayout, CellHintsAskTheHandlerOnlyWithTheOption)
{
    addColumn(QStringLiteral("colName"));
    tree->ApplyBands(0);
    tree->Add()->setValue(0, QStringLiteral("x"));
    tree->UpdateView();
    QList<QPoint> asked;
    tree->setOnGetCellHint([&](TcxCustomTreeList *, int col, int row, QString &hint) {
        asked << QPoint(col, row);
        hint = QStringLiteral("подсказка %1:%2").arg(col).arg(row);
    });
    const int row = tree->FirstDataRow();
    EXPECT_TRUE(tree->CellHint(1, row).isEmpty());
    EXPECT_TRUE(asked.isEmpty());
    // The options are changed in a local set and written back as a whole, so the ones already on
    // stay on.
    TGridOptions options = tree->Options();
    options.include(TGridOption::goCellHints);
    tree->setOptions(options);
    EXPECT_EQ(tree->CellHint(1, row), QStringLiteral("подсказка 1:%1").arg(row));
    // ColCount is one past the last column and -1 is before the first. Both give an empty hint
    // without calling the handler, so the list holds one entry.
    EXPECT_TRUE(tree->CellHint(tree->ColCount(), row).isEmpty());
    EXPECT_TRUE(tree->CellHint(-1, row).isEmpty());
    EXPECT_EQ(asked, (QList<QPoint>{QPoint(1, row)}));
}

TEST_F(TreeListLayout, ADrawHandlerMayPaintAfterTheCellText)
{
    addColumn(QStringLiteral("colName"));
    tree->ApplyBands(0);
    tree->Add()->setValue(0, QStringLiteral("x"));
    tree->UpdateView();
    tree->setOnCustomDrawDataCell([](TcxCustomTreeList *, QPainter &canvas, TcxTreeListEditCellViewInfo *info, bool &) {
        canvas.setBrush(QColor(0, 0, 255));
        // The handler does not paint here but leaves a callback that runs after the text. It
        // captures nothing, so it can run once the handler has returned.
        info->AfterDraw = [](QPainter &c, const QRect &r) { c.fillRect(QRect(r.right() - 3, r.top(), 4, 4), Qt::red); };
    });
    show();
    const QImage image = tree->viewport()->grab().toImage();
    const QRect cell = tree->CellRect(1, tree->FirstDataRow());
    // QRect::right() is the last pixel inside, so the red square covers right - 3 to right and the
    // top four rows; the sample lies within it. The next sample, at the lower left, shows the
    // brush set by the handler as the cell's background.
    EXPECT_EQ(image.pixelColor(cell.right() - 2, cell.top() + 1), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(cell.left() + 1, cell.bottom() - 3), QColor(0, 0, 255));
}

} // namespace
