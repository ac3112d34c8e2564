/*
 * Exercises TDBGridEh together with the models under it: MemTable holds the rows,
 * GridFilterSortProxy filters and sorts them, and the grid shows the result. The tests near the
 * top drive the table and the proxy directly; the later ones use the GridEhTest fixture, which
 * puts a grid over the same five sample rows. A record is a row's index in the table and does not
 * change under sorting or filtering, whereas a model row is a displayed place. Sort markers and
 * filters set in code are brought to the rows by ApplySorting and ApplyFilter.
 */
#include "DBGridEh.h"
#include "GridFilterSortProxy.h"
#include "MemTable.h"

#include "ControlsTestSupport.h"
#include "Variants.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using xp::ColumnFilter;
using xp::FilterOperator;
using xp::MemTable;

// id, parent, name, amount
std::vector<std::vector<QVariant>> sampleRows()
{
    // The record number is the id minus one. As a tree, records 0 and 4 are roots, 1 and 2 sit
    // under 0, and 3 sits under 2. Two rows share the amount 10 and two names differ just in case,
    // which gives the sort and filter tests their ties; the last name carries a quote and an
    // equals sign.
    return {
        {1, xp::varNull(), QStringLiteral("Alpha"), 30},
        {2, 1, QStringLiteral("beta"), 10},
        {3, 1, QStringLiteral("Gamma"), 20},
        {4, 3, QStringLiteral("alpha"), 10},
        {5, xp::varNull(), QStringLiteral("O'Neil =x"), xp::varNull()},
    };
}

std::vector<xp::MemColumn> sampleColumns()
{
    // Each entry gives field name, label, type and size. With an empty label the header shows the
    // field name, as TextsAndLookups checks for amount.
    return {{QStringLiteral("id"), QString(), ftInteger, 0},
            {QStringLiteral("parent"), QString(), ftInteger, 0},
            {QStringLiteral("name"), QStringLiteral("Название"), ftString, 50},
            {QStringLiteral("amount"), QString(), ftInteger, 0}};
}

// Columns go in before the rows, whose values belong to them by position. On a table already bound
// to a grid this also counts as a new structure, so the grid rebuilds its columns; call setRows
// alone to change just the data.
void fill(MemTable &t)
{
    t.setColumns(sampleColumns());
    t.setRows(sampleRows());
}

// Walks the top-level rows, so children in a tree are left out. Reading RecordRole instead of the
// row number tells which table row stands at each place of a proxy.
QList<int> shownRecords(const QAbstractItemModel &m)
{
    QList<int> list;
    for (int r = 0; r < m.rowCount(); ++r)
        list.append(m.index(r, 0).data(MemTable::RecordRole).toInt());
    return list;
}

TEST(MemTableTest, FlatAndTreeModelsPassTheModelTester)
{
    MemTable t;
    // The tester is attached while the table is still empty, so it also watches the signals sent
    // by fill, by the switch to tree mode and by close. Fatal mode aborts the program on a broken
    // model rule instead of just logging it.
    QAbstractItemModelTester tester(&t, QAbstractItemModelTester::FailureReportingMode::Fatal);
    fill(t);
    EXPECT_EQ(t.rowCount(), 5);
    t.setTreeFields(QStringLiteral("ID"), QStringLiteral("Parent"));
    t.setTreeMode(true);
    ASSERT_TRUE(t.hierarchical());
    // The 5 flat rows become 2 roots, records 0 and 4, whose parent is Null. The field names
    // passed above differ in case from the column names and must still be matched.
    EXPECT_EQ(t.rowCount(), 2);
    const QModelIndex alpha = t.indexOfRecord(0);
    EXPECT_EQ(t.rowCount(alpha), 2);
    const QModelIndex gamma = t.indexOfRecord(2);
    EXPECT_EQ(gamma.parent(), alpha);
    EXPECT_EQ(t.rowCount(gamma), 1);
    EXPECT_EQ(MemTable::recordOf(t.index(0, 2, gamma)), 3);
    EXPECT_EQ(t.parentRecord(3), 2);

    xp::GridFilterSortProxy proxy;
    QAbstractItemModelTester proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    proxy.setSourceModel(&t);
    // A match deep in the tree keeps its ancestors.
    proxy.setColumnFilter(2, {FilterOperator::Equal, QStringLiteral("ALPHA")});
    // Records 0 and 3 match. Record 2 (Gamma) does not, but it is the parent of 3 and so stays as
    // the single child of 0; record 1 (beta) has no match below it and drops out, as does root 4.
    ASSERT_EQ(proxy.rowCount(), 1);
    const QModelIndex p0 = proxy.index(0, 0);
    ASSERT_EQ(proxy.rowCount(p0), 1);
    EXPECT_EQ(proxy.index(0, 0, p0).data(MemTable::RecordRole).toInt(), 2);
    // The proxy and its tester are still attached, so leaving tree mode and closing the table also
    // check that the proxy follows its source.
    t.setTreeMode(false);
    t.close();
    EXPECT_FALSE(t.active());
}

TEST(MemTableTest, ParentLoopsDoNotHideRows)
{
    MemTable t;
    QAbstractItemModelTester tester(&t, QAbstractItemModelTester::FailureReportingMode::Fatal);
    t.setColumns({{QStringLiteral("id"), QString(), ftInteger, 0}, {QStringLiteral("p"), QString(), ftInteger, 0}});
    t.setTreeFields(QStringLiteral("id"), QStringLiteral("p"));
    t.setTreeMode(true);
    // Ids 1 and 2 name each other as parent and 3 names itself, so no row has a Null parent to
    // make it a root. Each of the three must still appear once: a lost row makes the total fall
    // short, and a loop left in the tree would make the recursion below endless.
    t.setRows({{1, 2}, {2, 1}, {3, 3}});
    int total = 0;
    // This is a std::function rather than auto because the lambda calls itself by name.
    std::function<void(const QModelIndex &)> count = [&](const QModelIndex &p) {
        for (int r = 0; r < t.rowCount(p); ++r) {
            ++total;
            count(t.index(r, 0, p));
        }
    };
    count(QModelIndex());
    EXPECT_EQ(total, 3);
}

TEST(MemTableTest, TextsAndLookups)
{
    MemTable t;
    fill(t);
    // The values ignore the declared types (a bool in a string column, a double in an integer
    // one), so the text has to follow the value held. Null gives an empty text.
    t.setRows({{7, xp::varNull(), true, 1.5}});
    EXPECT_EQ(t.text(0, 1), QString());
    EXPECT_EQ(t.text(0, 2), QStringLiteral("True"));
    EXPECT_EQ(t.text(0, 3), QStringLiteral("1.5"));
    // setRows replaced the sample rows, so they are loaded again for the lookups. Text is found
    // ignoring case, and a miss returns -1.
    fill(t);
    EXPECT_EQ(t.findRecord(0, 4), 3);
    EXPECT_EQ(t.findRecord(2, QStringLiteral("GAMMA")), 2);
    EXPECT_EQ(t.findRecord(0, 99), -1);
    EXPECT_EQ(t.indexOfField(u"NAME"), 2);
    EXPECT_EQ(t.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Название"));
    EXPECT_EQ(t.headerData(3, Qt::Horizontal).toString(), QStringLiteral("amount"));
}

// The parameter pairs a filter for the name column with the records expected to remain, in table
// order.
class ProxyFilterTest : public ::testing::TestWithParam<std::tuple<ColumnFilter, QList<int>>>
{
};

TEST_P(ProxyFilterTest, FiltersByOperatorAndValueIgnoringCase)
{
    MemTable t;
    fill(t);
    xp::GridFilterSortProxy proxy;
    proxy.setSourceModel(&t);
    proxy.setColumnFilter(2, std::get<0>(GetParam()));
    EXPECT_EQ(shownRecords(proxy), std::get<1>(GetParam()));
}

// The instances are registered as Filters/ProxyFilterTest, so the plain TEST below can use
// ProxyFilterTest as its suite name without clashing with this fixture. The two empty texts act
// differently: Equal keeps none of these rows, as no name is empty, while Contains keeps the 5 of
// them.
INSTANTIATE_TEST_SUITE_P(
    Filters, ProxyFilterTest,
    ::testing::Values(std::make_tuple(ColumnFilter{FilterOperator::Equal, QStringLiteral("alpha")}, QList<int>{0, 3}),
                      std::make_tuple(ColumnFilter{FilterOperator::NotEqual, QStringLiteral("ALPHA")}, QList<int>{1, 2, 4}),
                      std::make_tuple(ColumnFilter{FilterOperator::Contains, QStringLiteral("MM")}, QList<int>{2}),
                      // Quotes and operator characters are plain text of the value.
                      std::make_tuple(ColumnFilter{FilterOperator::Equal, QStringLiteral("o'neil =x")}, QList<int>{4}),
                      std::make_tuple(ColumnFilter{FilterOperator::Contains, QStringLiteral("=x")}, QList<int>{4}),
                      std::make_tuple(ColumnFilter{FilterOperator::Equal, QString()}, QList<int>{}),
                      std::make_tuple(ColumnFilter{FilterOperator::Contains, QString()}, QList<int>{0, 1, 2, 3, 4})));

// An operator counts at the start of the text: a=b does not begin with one and becomes Contains
// with the whole text. displayText has to write what parse can read back, since the grid's filter
// cells show filters in this form and take typed ones in it.
TEST(ProxyFilterTest, FilterCellTextRoundTrip)
{
    EXPECT_EQ(ColumnFilter::parse(QStringLiteral("=abc")), (ColumnFilter{FilterOperator::Equal, QStringLiteral("abc")}));
    EXPECT_EQ(ColumnFilter::parse(QStringLiteral("<>a")), (ColumnFilter{FilterOperator::NotEqual, QStringLiteral("a")}));
    EXPECT_EQ(ColumnFilter::parse(QStringLiteral("a=b")), (ColumnFilter{FilterOperator::Contains, QStringLiteral("a=b")}));
    const ColumnFilter f{FilterOperator::NotEqual, QStringLiteral("x'y")};
    EXPECT_EQ(ColumnFilter::parse(f.displayText()), f);
}

TEST(ProxySortTest, SortsStablyByKeysInOrder)
{
    MemTable t;
    fill(t);
    xp::GridFilterSortProxy proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    proxy.setSourceModel(&t);
    // amount ascending (Null first), ties by name descending ignoring case.
    proxy.setSortKeys({{3, Qt::AscendingOrder}, {2, Qt::DescendingOrder}});
    // Record 4 has the Null amount. Records 1 and 3 tie on 10, and name descending puts beta
    // before alpha; then come 20 (record 2) and 30 (record 0).
    EXPECT_EQ(shownRecords(proxy), (QList<int>{4, 1, 3, 2, 0}));
    // Equal keys keep the table order.
    proxy.setSortKeys({{3, Qt::DescendingOrder}});
    // Descending reverses the keys but not the ties: Null goes last, yet record 1 still precedes
    // record 3.
    EXPECT_EQ(shownRecords(proxy), (QList<int>{0, 2, 1, 3, 4}));
    // An empty key list brings the table order back.
    proxy.setSortKeys({});
    EXPECT_EQ(shownRecords(proxy), (QList<int>{0, 1, 2, 3, 4}));
}

TEST(ProxySortTest, CyrillicIgnoringCaseAndAfterAFilterAndAChangedValue)
{
    MemTable t;
    t.setColumns(sampleColumns());
    t.setRows({{1, xp::varNull(), QStringLiteral("борис"), 1},
               {2, xp::varNull(), QStringLiteral("Андрей"), 2},
               {3, xp::varNull(), xp::varNull(), 3},
               {4, xp::varNull(), QStringLiteral("АНТОН"), 4},
               {5, xp::varNull(), QStringLiteral("андрей"), 5},
               {6, xp::varNull(), QStringLiteral("Ёлкин"), 6}});
    xp::GridFilterSortProxy proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    proxy.setSourceModel(&t);
    // Reads the id column, not the record number, so the expected lists below hold ids starting at
    // 1.
    auto ids = [&proxy] {
        QList<int> list;
        for (int r = 0; r < proxy.rowCount(); ++r)
            list.append(proxy.index(r, 0).data().toInt());
        return list;
    };
    // In lower case д sorts before т, so both spellings of Андрей precede АНТОН. The letter ё
    // (U+0451) lies after я (U+044F), which puts id 6 last; a comparison in upper case would put
    // it first among the names, as Ё (U+0401) lies before А (U+0410).
    proxy.setSortKeys({{2, Qt::AscendingOrder}});
    // Null first, equal names in table order, "Ё" by its code as before.
    EXPECT_EQ(ids(), (QList<int>{3, 2, 5, 4, 1, 6}));
    // Rows coming back after a filter take their sorted places.
    proxy.setColumnFilter(2, {FilterOperator::Contains, QStringLiteral("н")});
    // Ids 1 and 3 drop out: борис holds no н, and the other name is Null.
    EXPECT_EQ(ids(), (QList<int>{2, 5, 4, 6}));
    proxy.clearColumnFilter(2);
    EXPECT_EQ(ids(), (QList<int>{3, 2, 5, 4, 1, 6}));
    // A sort after the table changed reads the new values.
    t.setRows({{1, xp::varNull(), QStringLiteral("Яков"), 1}, {2, xp::varNull(), QStringLiteral("Борис"), 2}});
    proxy.setSortKeys({{2, Qt::AscendingOrder}});
    EXPECT_EQ(ids(), (QList<int>{2, 1}));
}

// Gives a test its own filled table and a 500 by 250 grid on it. Showing the window is the last
// step of the setup, so that test bodies find laid-out cells to click, measure and grab.
class GridEhTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fill(table);
        grid = new TDBGridEh(&window);
        grid->setGeometry(0, 0, 500, 250);
        grid->setMemTable(&table);
        window.resize(500, 250);
        xp::testing::showAndWait(&window);
    }

    // Returns the middle of a name cell in viewport coordinates. The number is used as a row of
    // the grid's model, so it stands for a record just while the grid is flat, unsorted and
    // unfiltered. Column 2 has to be visible.
    QPoint rowPoint(int record) const
    {
        const QModelIndex idx = grid->model()->index(record, 2);
        return grid->visualRect(idx).center();
    }

    // Keep the table declared before the window: members are destroyed in reverse order, so the
    // window deletes its child, the grid, while the table that the grid reads still exists.
    MemTable table;
    QWidget window;
    TDBGridEh *grid = nullptr;
};

TEST_F(GridEhTest, ColumnsFollowTheTableStructure)
{
    ASSERT_EQ(grid->columnsCount(), 4);
    EXPECT_EQ(grid->Column(2)->FieldName(), QStringLiteral("name"));
    EXPECT_EQ(grid->Column(2)->Title(), QStringLiteral("Название"));
    EXPECT_EQ(grid->ColumnByField(QStringLiteral("AMOUNT")), grid->Column(3));
    TColumnEh *name = grid->Column(2);
    name->SetMinWidth(40);
    name->SetWidth(10);
    // The width is clamped when it is set: 10 rises to the minimum of 40, and 500 below falls to
    // the maximum of 60.
    EXPECT_EQ(name->Width(), 40);
    name->SetMaxWidth(60);
    name->SetWidth(500);
    EXPECT_EQ(name->Width(), 60);
    name->SetVisible(false);
    // QHeaderView reports size 0 for a hidden section, so the column has to remember its width
    // itself.
    EXPECT_EQ(name->Width(), 60);
    name->SetVisible(true);
    EXPECT_EQ(name->Width(), 60);

    // New rows keep the column settings; a new structure rebuilds them.
    grid->Column(0)->SetVisible(false);
    // Column() goes by field order, not by displayed place: after this move Column(3) is still
    // amount, and it is its Position that becomes 0.
    grid->MoveColumn(grid->Column(3), 0);
    table.setRows(sampleRows());
    EXPECT_FALSE(grid->Column(0)->Visible());
    EXPECT_EQ(grid->Column(3)->Position(), 0);
    EXPECT_EQ(name->Width(), 60);
    bool rebuilt = false;
    QObject::connect(grid, &TDBGridEh::ColumnsRebuilt, [&] { rebuilt = true; });
    // fill calls setColumns, which counts as a new structure even though the fields are the same.
    // Visibility and order are reset, and the checks below fetch the columns anew instead of going
    // through the name pointer.
    fill(table);
    EXPECT_TRUE(rebuilt);
    EXPECT_TRUE(grid->Column(0)->Visible());
    EXPECT_EQ(grid->Column(3)->Position(), 3);
}

TEST_F(GridEhTest, FooterCountFollowsFilterAndColumnMoves)
{
    grid->SetRecordCountColumn(grid->FirstVisibleColumn());
    // Once a count column is chosen the footer has to be visible. The count stands under that
    // column, and another column gives an empty text.
    ASSERT_TRUE(grid->footerVisible());
    EXPECT_EQ(grid->FooterText(grid->Column(0)), QStringLiteral("5"));
    EXPECT_EQ(grid->FooterText(grid->Column(1)), QString());
    grid->Column(2)->SetFilter({FilterOperator::Contains, QStringLiteral("a")});
    // ApplyFilter brings the stored condition to the rows. Four names hold an a and O'Neil =x does
    // not, so the count goes from 5 to 4.
    grid->ApplyFilter();
    EXPECT_EQ(grid->dataRowCount(), 4);
    EXPECT_EQ(grid->FooterText(grid->Column(0)), QStringLiteral("4"));
    int from = -1, to = -1;
    QObject::connect(grid, &TDBGridEh::ColumnMoved, [&](int f, int t) {
        from = f;
        to = t;
        // Choosing the count column again after a move keeps the number under the first shown
        // column. The signal arrives during MoveColumn, so the checks below need no event loop in
        // between.
        grid->SetRecordCountColumn(grid->FirstVisibleColumn());
    });
    grid->MoveColumn(grid->Column(2), 0);
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 0);
    EXPECT_EQ(grid->FirstVisibleColumn(), grid->Column(2));
    EXPECT_EQ(grid->FooterText(grid->Column(2)), QStringLiteral("4"));
    EXPECT_EQ(grid->FooterText(grid->Column(0)), QString());
    grid->ClearFilter();
    EXPECT_EQ(grid->FooterText(grid->Column(2)), QStringLiteral("5"));
}

TEST_F(GridEhTest, RowNumbersCountTheShownRowsInDisplayedOrder)
{
    // Lists the row numbers by record, not by displayed place; a record that is not shown has
    // number 0.
    const auto numbers = [&] {
        QList<int> list;
        for (int r = 0; r < table.recordCount(); ++r)
            list << grid->RowNumber(r);
        return list;
    };
    EXPECT_FALSE(grid->rowNumbersVisible());
    // The left edge without numbers is the baseline, both for the shift when they appear and for
    // the return when they are switched off at the end.
    const int cellsLeft = grid->viewport()->geometry().left();
    grid->setRowNumbersVisible(true);
    ASSERT_TRUE(grid->rowNumbersVisible());
    // The numbers stand left of the cells and of the titles.
    const QRect cells = grid->viewport()->geometry();
    EXPECT_GT(cells.left(), cellsLeft);
    EXPECT_EQ(grid->header()->geometry().left(), cells.left());
    EXPECT_EQ(grid->header()->geometry().bottom() + 1, cells.top());
    // Finds whatever widget lies in the strip that opened left of the cells. It must be neither
    // the viewport nor something inside it, or the pixels counted below would belong to cells.
    QWidget *beside = grid->childAt(cellsLeft + 1, cells.top() + 2);
    ASSERT_TRUE(beside && beside != grid->viewport() && !grid->viewport()->isAncestorOf(beside));
    // Something is written beside the first row (the background shows
    // below the last), also with the first columns scrolled away.
    const auto marksBesideFirstRow = [&] {
        const QImage painted = beside->grab().toImage();
        const QRect first = grid->visualRect(grid->model()->index(0, 0));
        // The row's rectangle is in viewport coordinates. Adding the viewport's top and
        // subtracting the strip's top turns its y into a line of the strip's own image.
        const int rowTop = cells.top() - beside->geometry().top() + first.top();
        // The background is sampled near the bottom, so the rows must leave some height of the
        // grid free. The count below skips the last two pixel columns, so a line drawn at the
        // strip's right edge is not taken for a number.
        const QRgb fill = painted.pixel(2, painted.height() - 2);
        int marks = 0;
        for (int y = rowTop; y < rowTop + first.height(); ++y)
            for (int x = 0; x < painted.width() - 2; ++x)
                marks += painted.pixel(x, y) != fill;
        return marks;
    };
    EXPECT_GT(marksBesideFirstRow(), 0);
    for (TColumnEh *c : grid->Columns())
        c->SetWidth(300);
    // Four columns of 300 need 1200 pixels in a grid 500 wide, which makes a scroll range. Pending
    // events are handled first so that the scroll bar knows its maximum before it is moved there.
    QCoreApplication::processEvents();
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    // A negative start of section 1 proves that section 0 has left the view completely.
    ASSERT_LT(grid->header()->sectionViewportPosition(1), 0);
    EXPECT_GT(marksBesideFirstRow(), 0);
    EXPECT_EQ(numbers(), (QList<int>{1, 2, 3, 4, 5}));
    // By the displayed order: sorted, and without the rows filtered out.
    grid->Column(0)->SetSortMarker(TSortMarkerEh::smUpEh);
    grid->ApplySorting();
    // smUpEh sorts descending, so record 4 stands first with number 1 and record 0 last with
    // number 5.
    EXPECT_EQ(numbers(), (QList<int>{5, 4, 3, 2, 1}));
    grid->Column(2)->SetFilter({FilterOperator::Contains, QStringLiteral("a")});
    grid->ApplyFilter();
    // Record 4 is filtered out and has 0. The others move up by one: record 3 is now first and
    // record 0 fourth.
    EXPECT_EQ(numbers(), (QList<int>{4, 3, 2, 1, 0}));
    grid->setRowNumbersVisible(false);
    EXPECT_EQ(grid->viewport()->geometry().left(), cellsLeft);
    EXPECT_EQ(grid->header()->geometry().left(), cellsLeft);
}

TEST_F(GridEhTest, TitleClicksSetSortMarkers)
{
    for (TColumnEh *c : grid->Columns())
        c->TitleSortButton = true;
    // Clicks the middle of a section at half the title height, clear of the resize borders at its
    // sides. The event goes to the header's viewport, because sectionViewportPosition gives
    // coordinates in it.
    auto clickTitle = [&](int column, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QHeaderView *h = grid->header();
        const QPoint p(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, grid->gridHeader()->titleHeight() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, mods, p);
    };
    int changes = 0;
    QObject::connect(grid, &TDBGridEh::SortChanged, [&] { ++changes; });
    clickTitle(3);
    // The first click on a title sets smDownEh, which is ascending; another click on the same
    // title turns it into smUpEh, descending. Ctrl adds the column as a further key after the
    // present ones.
    EXPECT_EQ(grid->Column(3)->SortMarker(), TSortMarkerEh::smDownEh);
    clickTitle(2, Qt::ControlModifier);
    EXPECT_EQ(grid->SortMarkedColumns(), (QList<TColumnEh *>{grid->Column(3), grid->Column(2)}));
    // The Null amount comes first, then the tie on 10 is settled by name ascending: alpha (3)
    // before beta (1). The next Ctrl+click reverses just that tie.
    EXPECT_EQ(shownRecords(*grid->model()), (QList<int>{4, 3, 1, 2, 0}));
    clickTitle(2, Qt::ControlModifier);
    EXPECT_EQ(grid->Column(2)->SortMarker(), TSortMarkerEh::smUpEh);
    EXPECT_EQ(shownRecords(*grid->model()), (QList<int>{4, 1, 3, 2, 0}));
    // A plain click sorts by that column alone.
    clickTitle(0);
    EXPECT_EQ(grid->SortMarkedColumns(), (QList<TColumnEh *>{grid->Column(0)}));
    clickTitle(0);
    EXPECT_EQ(grid->Column(0)->SortMarker(), TSortMarkerEh::smUpEh);
    EXPECT_EQ(shownRecords(*grid->model()), (QList<int>{4, 3, 2, 1, 0}));
    // Five title clicks so far, and one signal for each.
    EXPECT_EQ(changes, 5);
    // Not a sort button: nothing changes.
    grid->Column(1)->TitleSortButton = false;
    clickTitle(1);
    EXPECT_EQ(changes, 5);
}

TEST_F(GridEhTest, DoubleClickTellsTitleFromRows)
{
    int clicks = 0;
    // Rows and titles send the same signal, so a handler has to ask lastDoubleClickOnTitle to tell
    // them apart.
    QObject::connect(grid, &TDBGridEh::DblClick, [&] { ++clicks; });
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(1));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(grid->lastDoubleClickOnTitle());
    EXPECT_EQ(grid->currentRecord(), 1);
    const QHeaderView *h = grid->header();
    const QPoint title(h->sectionViewportPosition(2) + 10, 5);
    QTest::mouseDClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, title);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(grid->lastDoubleClickOnTitle());
    // geometry() is relative to the grid, so IsTitlePoint is given grid coordinates here, not
    // those of the header's or the grid's viewport.
    EXPECT_TRUE(grid->IsTitlePoint(h->geometry().center()));
    EXPECT_FALSE(grid->IsTitlePoint(grid->viewport()->geometry().center()));
}

TEST_F(GridEhTest, MarksAreRecordsAndSurviveSorting)
{
    grid->setMultiSelect(true);
    grid->setMarked(1, true);
    grid->setMarked(3, true);
    grid->setCurrentRecord(4);
    // Making record 4 current neither marks it nor drops the marks set before.
    EXPECT_EQ(grid->markedRecords(), (QList<int>{1, 3}));
    EXPECT_EQ(grid->currentRecord(), 4);
    grid->Column(0)->SetSortMarker(TSortMarkerEh::smUpEh);
    grid->ApplySorting();
    // Marks are listed in displayed order, so the descending sort turns 1, 3 into 3, 1.
    EXPECT_EQ(grid->markedRecords(), (QList<int>{3, 1}));
    EXPECT_EQ(grid->currentRecord(), 4);
    // Ctrl+click adds a row.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, grid->visualRect(grid->model()->index(0, 2)).center());
    // Under this sort displayed row 0 is record 4, so the clicked row leads the list.
    EXPECT_EQ(grid->markedRecords(), (QList<int>{4, 3, 1}));
    grid->clearMarks();
    EXPECT_TRUE(grid->markedRecords().isEmpty());
    grid->setMultiSelect(false);
    // Without multi-select setMarked must have no effect.
    grid->setMarked(1, true);
    EXPECT_TRUE(grid->markedRecords().isEmpty());
}

TEST_F(GridEhTest, CopyTakesTheCellOrTheRow)
{
    grid->Column(1)->SetVisible(false);
    grid->MoveColumn(grid->Column(3), 0);
    grid->setCurrentRecord(1);
    grid->SetSelectedColumn(grid->Column(2));
    EXPECT_EQ(grid->CellTextForCopy(), QStringLiteral("beta"));
    grid->setRowSelect(true);
    // A row is copied as its shown columns in displayed order with a space before each cell:
    // amount 10, id 2, then the name. The hidden parent column is left out.
    EXPECT_EQ(grid->CellTextForCopy(), QStringLiteral(" 10 2 beta"));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral(" 10 2 beta"));
    // A handler of KeyDown may take the key.
    QObject::connect(grid, &TDBGridEh::KeyDown, [](QKeyEvent *e) {
        if (e->key() == Qt::Key_C)
            e->accept();
    });
    grid->setRowSelect(false);
    // The known text on the clipboard reveals whether the key still copied something: once a
    // handler accepts the event, the grid has to skip its own copy.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(GridEhTest, FilterRowCellsApplyTypedFilters)
{
    grid->setFilterRowVisible(true);
    QLineEdit *cell = grid->gridHeader()->filterEditor(2);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->isVisible());
    int applied = 0;
    QObject::connect(grid, &TDBGridEh::FilterApplied, [&] { ++applied; });
    cell->setFocus();
    QTest::keyClicks(cell, QStringLiteral("=alpha"));
    QTest::keyClick(cell, Qt::Key_Return);
    EXPECT_EQ(applied, 1);
    // Return turns the cell's text into a filter: the leading = selects Equal and does not become
    // part of the value.
    EXPECT_EQ(grid->Column(2)->Filter(), (ColumnFilter{FilterOperator::Equal, QStringLiteral("alpha")}));
    EXPECT_EQ(grid->dataRowCount(), 2);
    // A filter set in code shows in its cell.
    grid->Column(3)->SetFilter({FilterOperator::NotEqual, QStringLiteral("10")});
    // The cell takes the new text from SetFilter itself, before ApplyFilter runs.
    EXPECT_EQ(grid->gridHeader()->filterEditor(3)->text(), QStringLiteral("<>10"));
    grid->ApplyFilter();
    // Filters on several columns must hold together: of records 0 and 3, which pass the name
    // filter, record 3 has amount 10 and goes.
    EXPECT_EQ(grid->dataRowCount(), 1);
    grid->ClearFilter();
    EXPECT_EQ(cell->text(), QString());
    EXPECT_EQ(grid->dataRowCount(), 5);
    // Hidden columns hide their cells; moved ones carry them along.
    grid->Column(1)->SetVisible(false);
    EXPECT_FALSE(grid->gridHeader()->filterEditor(1)->isVisible());
    grid->MoveColumn(grid->Column(2), 0);
    // Editors are looked up by column and not by place, so the cell still belongs to name after
    // the move. It starts one pixel in from the left edge of its section.
    EXPECT_EQ(cell->geometry().left(), grid->header()->sectionViewportPosition(2) + 1);
}

// One search: where it starts, what it looks for and where it must end. For a miss the column is
// not checked.
struct FindCase
{
    const char *name;
    int from;  // current record before the search
    TGridFindOptions options;
    int found; // record found, -1 for a miss
    int column; // column of the found cell
};

// GoogleTest calls this to print a parameter; without it a failure would show the bytes of the
// struct. It is found through the argument's type, so it has to stay in the same namespace as
// FindCase.
void PrintTo(const FindCase &c, std::ostream *os)
{
    *os << c.name;
}

class GridFindTest : public GridEhTest, public ::testing::WithParamInterface<FindCase>
{
};

// By default this searches the shown columns downwards for any part of the text, ignoring case. A
// column number limits the search to that column, even a hidden one. The text is read as UTF-8.
TGridFindOptions findOf(const char *text, int column = -1, TGridFindOptions::Match match = TGridFindOptions::Match::AnyPart,
                        TGridFindOptions::Direction way = TGridFindOptions::Direction::Down, bool caseSensitive = false)
{
    TGridFindOptions o;
    o.Text = QString::fromUtf8(text);
    o.Column = column;
    o.MatchMode = match;
    o.Way = way;
    o.CaseSensitive = caseSensitive;
    return o;
}

using M = TGridFindOptions::Match;
using D = TGridFindOptions::Direction;

// Find starts past the current row. A hit moves both the current record and the selected column; a
// miss has to leave the current record where it was.
TEST_P(GridFindTest, MovesToTheNextMatchingCell)
{
    const FindCase &c = GetParam();
    grid->setCurrentRecord(c.from);
    const bool found = grid->Find(c.options);
    EXPECT_EQ(found, c.found >= 0);
    EXPECT_EQ(grid->currentRecord(), c.found >= 0 ? c.found : c.from);
    if (c.found >= 0) {
        EXPECT_EQ(grid->SelectedColumn(), grid->Column(c.column));
    }
}

// Down stops at the last row: the case-sensitive Alpha is missed from record 0, while All comes
// round and finds record 0 itself. Within a row the columns are tried in displayed order, so 1 is
// found in the parent of record 1 before its amount of 10. The case names become part of the test
// names, so they must be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Options, GridFindTest,
    ::testing::Values(FindCase{"any_part_ignoring_case", 0, findOf("ALPHA"), 3, 2},
                      FindCase{"part_of_a_word", 0, findOf("mm"), 2, 2},
                      FindCase{"case_sensitive_skips_other_case", 0, findOf("Alpha", -1, M::AnyPart, D::Down, true), -1, 0},
                      FindCase{"all_wraps_onto_the_current_row", 0, findOf("Alpha", -1, M::AnyPart, D::All, true), 0, 2},
                      FindCase{"whole_field", 0, findOf("alph", -1, M::WholeField), -1, 0},
                      FindCase{"whole_field_hit", 0, findOf("BETA", -1, M::WholeField), 1, 2},
                      FindCase{"from_start", 0, findOf("amm", -1, M::FromStart), -1, 0},
                      FindCase{"from_start_hit", 0, findOf("gam", -1, M::FromStart), 2, 2},
                      FindCase{"one_column_only", 0, findOf("1", 3), 1, 3},
                      FindCase{"first_shown_column_first", 0, findOf("1"), 1, 1},
                      FindCase{"upwards", 4, findOf("a", -1, M::AnyPart, D::Up), 3, 2},
                      FindCase{"upwards_from_the_top_misses", 0, findOf("a", -1, M::AnyPart, D::Up), -1, 0},
                      FindCase{"quotes_are_plain_text", 0, findOf("o'neil ="), 4, 2},
                      FindCase{"empty_text_finds_nothing", 0, findOf(""), -1, 0}),
    [](const ::testing::TestParamInfo<FindCase> &info) { return std::string(info.param.name); });

TEST_F(GridEhTest, FindFollowsDisplayedOrderAndOpensTreeNodes)
{
    grid->Column(3)->SetSortMarker(TSortMarkerEh::smUpEh);
    grid->ApplySorting();
    // Shown: 0 (30), 2 (20), 1 (10), 3 (10), 4 (null).
    grid->setCurrentRecord(0);
    // From record 0 the next displayed row holding an a is record 2, not record 1, because the
    // search follows the sorted order.
    ASSERT_TRUE(grid->Find(findOf("a")));
    EXPECT_EQ(grid->currentRecord(), 2);
    ASSERT_TRUE(grid->Find(findOf("a")));
    EXPECT_EQ(grid->currentRecord(), 1);
    // With multi-select the found row takes a single mark along; several
    // marks stay.
    grid->setMultiSelect(true);
    grid->setMarked(2, true);
    // From record 1 the search reaches record 3, and the single mark moves there from record 2.
    // With record 1 marked as well, the next search wraps round to record 2 and leaves both marks
    // alone.
    ASSERT_TRUE(grid->Find(findOf("alpha", -1, M::WholeField)));
    EXPECT_EQ(grid->markedRecords(), (QList<int>{3}));
    grid->setMarked(1, true);
    ASSERT_TRUE(grid->Find(findOf("gamma", -1, M::WholeField, D::All)));
    EXPECT_EQ(grid->currentRecord(), 2);
    EXPECT_EQ(grid->markedRecords(), (QList<int>{1, 3}));
    grid->setMultiSelect(false);
    grid->setCurrentRecord(1);
    // Hidden columns are not searched unless named.
    grid->Column(2)->SetVisible(false);
    EXPECT_FALSE(grid->Find(findOf("beta")));
    // The row after record 1 is record 3, whose name is matched although the column is hidden,
    // because the call names that column.
    EXPECT_TRUE(grid->Find(findOf("alpha", 2)));
    EXPECT_EQ(grid->currentRecord(), 3);
    grid->Column(2)->SetVisible(true);

    grid->ClearSortMarkers();
    grid->ApplySorting();
    table.setTreeFields(QStringLiteral("id"), QStringLiteral("parent"));
    table.setTreeMode(true);
    grid->collapseAll();
    grid->setCurrentRecord(0);
    // Collapses once more in case making record 0 current opened a node, since the search below
    // has to start from closed ones.
    grid->collapseAll();
    // Record 3 sits under 0 and 2, both collapsed.
    ASSERT_TRUE(grid->Find(findOf("alpha", 2, M::WholeField)));
    EXPECT_EQ(grid->currentRecord(), 3);
    EXPECT_TRUE(grid->isExpanded(grid->model()->index(0, 0)));
}

TEST_F(GridEhTest, TypingSearchesTheCurrentColumnFromTheStartOrAnywhere)
{
    // Keys typed in one test belong to one search, however slow the machine.
    const int interval = QApplication::keyboardInputInterval();
    // The interval is application-wide, so the old value is put back at the end. The checks in
    // between use EXPECT and not ASSERT, so a failed one does not leave the test before that
    // happens.
    QApplication::setKeyboardInputInterval(60000);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 2));
    // Names: Alpha, beta, Gamma, alpha, O'Neil =x.
    EXPECT_EQ(grid->incrementalSearchMatch(), TGridFindOptions::Match::FromStart);
    grid->keyboardSearch(QStringLiteral("g"));
    EXPECT_EQ(grid->currentRecord(), 2);

    grid->setIncrementalSearchMatch(TGridFindOptions::Match::AnyPart);
    // An empty text ends the running search, so the next text starts a new one instead of being
    // added to g.
    grid->keyboardSearch(QString());
    grid->setCurrentIndex(grid->model()->index(0, 2));
    grid->keyboardSearch(QStringLiteral("ph"));
    // Alpha in the current row holds ph too, but a new search begins past that row, so record 3 is
    // hit.
    EXPECT_EQ(grid->currentRecord(), 3);
    // A longer text that the current row still holds keeps it.
    grid->keyboardSearch(QStringLiteral("a"));
    // The text has grown to pha by now, and alpha still holds it.
    EXPECT_EQ(grid->currentRecord(), 3);
    // A new search starts past the current row and wraps round.
    grid->keyboardSearch(QString());
    grid->keyboardSearch(QStringLiteral("a"));
    // From record 3 the search passes O'Neil =x, which has no a, and wraps round to Alpha.
    EXPECT_EQ(grid->currentRecord(), 0);
    // Typed keys reach the same search; a text no cell holds leaves the row.
    grid->keyboardSearch(QString());
    QTest::keyClicks(grid, QStringLiteral("et"));
    EXPECT_EQ(grid->currentRecord(), 1);
    grid->keyboardSearch(QString());
    grid->keyboardSearch(QStringLiteral("zz"));
    EXPECT_EQ(grid->currentRecord(), 1);
    QApplication::setKeyboardInputInterval(interval);
}

TEST_F(GridEhTest, FindDialogSearchesAndTellsAMiss)
{
    grid->setCurrentRecord(0);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(grid->findDialog(), nullptr) << "the dialog is an option";
    grid->setFindDialogEnabled(true);
    grid->Column(1)->SetVisible(false);
    QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
    xp::GridFindDialog *dialog = grid->findDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Поиск"));
    // All columns, then the shown ones in displayed order.
    QStringList columns;
    for (int i = 0; i < dialog->columnBox()->count(); ++i)
        columns << dialog->columnBox()->itemText(i);
    EXPECT_EQ(columns, (QStringList{QStringLiteral("Все колонки"), QStringLiteral("id"), QStringLiteral("Название"),
                                    QStringLiteral("amount")}));
    QTest::keyClicks(dialog->textEdit(), QStringLiteral("ALPHA"));
    QTest::mouseClick(dialog->findButton(), Qt::LeftButton);
    // The search runs down from record 0 to 3. The second press finds nothing below record 3, so
    // the row and the open dialog stay and the status line tells of the miss.
    EXPECT_EQ(grid->currentRecord(), 3);
    EXPECT_TRUE(dialog->isVisible());
    QTest::mouseClick(dialog->findButton(), Qt::LeftButton);
    EXPECT_EQ(grid->currentRecord(), 3);
    EXPECT_EQ(dialog->statusLabel()->text(), QStringLiteral("Текст \"ALPHA\" не найден."));
    // With this direction the same text is found again from record 3, at record 0, which the
    // downward search did not reach. The hit also clears the message of the miss.
    dialog->directionBox()->setCurrentIndex(2);
    QTest::mouseClick(dialog->findButton(), Qt::LeftButton);
    EXPECT_EQ(grid->currentRecord(), 0);
    EXPECT_EQ(dialog->statusLabel()->text(), QString());
    // F3 repeats the last search once the dialog is closed.
    dialog->close();
    // The key goes to the grid, which still has to know the text of the last search although the
    // dialog is closed.
    QTest::keyClick(grid, Qt::Key_F3);
    EXPECT_EQ(grid->currentRecord(), 3);
}

TEST_F(GridEhTest, ColumnAndRowLinesAndTheSelectionWithoutFocus)
{
    const QRect r = grid->visualRect(grid->model()->index(1, 1));
    const auto pixel = [&](int x, int y) {
        grid->viewport()->repaint();
        return grid->viewport()->grab().toImage().pixel(x, y);
    };
    const QRgb line = grid->palette().color(QPalette::Mid).rgb();
    // These two checks stop the test if the cell's edges already have the line colour, since the
    // matches below would then prove nothing. Samples are taken at the middle of an edge, so that
    // a row line and a column line are not confused at the corner.
    ASSERT_NE(pixel(r.center().x(), r.bottom()), line);
    ASSERT_NE(pixel(r.right(), r.center().y()), line);
    // The first argument switches column lines and the second row lines. They are drawn on the
    // last pixel column and the last pixel row inside the cell's rectangle.
    grid->setGridLines(false, true);
    EXPECT_EQ(pixel(r.center().x(), r.bottom()), line) << "a row line";
    EXPECT_NE(pixel(r.right(), r.center().y()), line);
    grid->setGridLines(true, false);
    EXPECT_EQ(pixel(r.right(), r.center().y()), line) << "a column line";
    EXPECT_NE(pixel(r.center().x(), r.bottom()), line);

    // A palette whose selection fades without focus.
    QPalette p = grid->palette();
    p.setColor(QPalette::Active, QPalette::Highlight, Qt::darkBlue);
    p.setColor(QPalette::Active, QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Inactive, QPalette::Highlight, Qt::lightGray);
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    grid->setPalette(p);
    grid->setAlwaysShowSelection(true);
    // The active colours are laid over the inactive ones, so the light gray set above gives way to
    // dark blue.
    EXPECT_EQ(grid->palette().color(QPalette::Inactive, QPalette::Highlight), QColor(Qt::darkBlue));
    EXPECT_EQ(grid->palette().color(QPalette::Inactive, QPalette::HighlightedText), QColor(Qt::white));
    grid->setAlwaysShowSelection(false);
    // After switching off, the expected colour is the inactive one of the application's palette,
    // not the light gray that was set on the grid before.
    EXPECT_EQ(grid->palette().color(QPalette::Inactive, QPalette::Highlight),
              QApplication::palette(grid).color(QPalette::Inactive, QPalette::Highlight));
}

TEST_F(GridEhTest, HotTrackingShadesTheRowUnderTheMouse)
{
    QTest::mouseMove(grid->viewport(), rowPoint(3));
    // With tracking off, a move over a row must leave the hot record at -1.
    EXPECT_EQ(grid->hotRecord(), -1);
    grid->setHotTrack(true);
    QTest::mouseMove(grid->viewport(), rowPoint(2));
    EXPECT_EQ(grid->hotRecord(), 2);
    QTest::mouseMove(grid->viewport(), rowPoint(4));
    EXPECT_EQ(grid->hotRecord(), 4);
    // Below the last row there is none.
    QTest::mouseMove(grid->viewport(), QPoint(20, grid->viewport()->height() - 3));
    // The point lies three pixels above the viewport's bottom, which is below the fifth row as
    // long as the rows do not fill the height.
    EXPECT_EQ(grid->hotRecord(), -1);
    QTest::mouseMove(grid->viewport(), rowPoint(1));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(grid->viewport(), &leave);
    EXPECT_EQ(grid->hotRecord(), -1);

    // The shade is drawn (an unselected row only).
    QTest::mouseMove(grid->viewport(), rowPoint(0));
    // Row 1 is where the pointer stood before the leave event, so the stop on row 0 makes this a
    // real change of place.
    QTest::mouseMove(grid->viewport(), rowPoint(1));
    ASSERT_EQ(grid->hotRecord(), 1);
    const QRect r = grid->visualRect(grid->model()->index(1, 1));
    // Despite its name, plain is sampled while the row is hot; off is the same pixel after
    // tracking is switched off. The two must differ for the shade to be visible.
    const QColor plain = grid->viewport()->grab().toImage().pixelColor(r.right() - 2, r.center().y());
    grid->setHotTrack(false);
    grid->viewport()->repaint();
    const QColor off = grid->viewport()->grab().toImage().pixelColor(r.right() - 2, r.center().y());
    EXPECT_NE(plain, off);
    EXPECT_EQ(grid->hotRecord(), -1);
}

TEST_F(GridEhTest, RowDetailPanelOpensUnderTheCurrentRowAndMovesWithIt)
{
    const int rowHeight = grid->visualRect(grid->model()->index(1, 2)).height();
    grid->setCurrentRecord(1);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_FALSE(grid->rowDetailPanelVisible()) << "inactive by default";
    // The current record is set again in case Ctrl+Down moved it while the panel was inactive.
    grid->setCurrentRecord(1);

    grid->setRowDetailPanelActive(true);
    grid->setRowDetailPanelHeight(60);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_TRUE(grid->rowDetailPanelVisible());
    EXPECT_EQ(grid->rowDetailRecord(), 1);
    QFrame *panel = grid->RowDetailPanelControl();
    EXPECT_TRUE(panel->isVisible());
    const QRect row1 = grid->visualRect(grid->model()->index(1, 2));
    // The row itself grows by the panel's height, and the panel covers its lower 60 pixels over
    // the full viewport width. QRect::bottom() is the last pixel inside, hence bottom + 1 - 60 for
    // the top of the panel.
    EXPECT_EQ(row1.height(), rowHeight + 60);
    EXPECT_EQ(panel->geometry(), QRect(0, row1.bottom() + 1 - 60, grid->viewport()->width(), 60));
    // The next row starts below the panel.
    EXPECT_EQ(grid->visualRect(grid->model()->index(2, 2)).top(), row1.bottom() + 1);
    // A point in the upper part of the enlarged row must still lead to that row.
    EXPECT_EQ(grid->indexAt(QPoint(20, row1.top() + 2)).row(), 1);

    // Moving down carries the panel along.
    QTest::keyClick(grid, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(grid->rowDetailRecord(), 2);
    // The row left behind shrinks back to its plain height while the new current row takes the
    // extra 60 pixels.
    EXPECT_EQ(grid->visualRect(grid->model()->index(1, 2)).height(), rowHeight);
    const QRect row2 = grid->visualRect(grid->model()->index(2, 2));
    EXPECT_EQ(row2.height(), rowHeight + 60);
    EXPECT_EQ(panel->geometry().top(), row2.bottom() + 1 - 60);

    QTest::keyClick(grid, Qt::Key_Up, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(grid->rowDetailPanelVisible());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(grid->visualRect(grid->model()->index(2, 2)).height(), rowHeight);

    // New rows close it.
    grid->setRowDetailPanelVisible(true);
    ASSERT_TRUE(grid->rowDetailPanelVisible());
    table.setRows(sampleRows());
    EXPECT_FALSE(grid->rowDetailPanelVisible());
    EXPECT_EQ(grid->rowDetailRecord(), -1);
}

TEST_F(GridEhTest, MultiLineTitlesShareLevelsAndWrap)
{
    const int plain = grid->gridHeader()->titleHeight();
    // The bar splits a label into levels, and neighbouring columns with the same first level share
    // one cell for it.
    table.setDisplayLabel(1, QStringLiteral("Адрес|Город"));
    table.setDisplayLabel(2, QStringLiteral("Адрес|Улица"));
    table.setDisplayLabel(3, QStringLiteral("Дом"));
    grid->setMultiTitle(true);
    xp::GridHeader *h = grid->gridHeader();
    const int two = h->titleHeight();
    EXPECT_GT(two, plain);
    // The shared level spans both columns; the own levels do not.
    const QRect shared = h->titleCellRect(1, 0);
    EXPECT_EQ(shared.left(), h->sectionViewportPosition(1));
    EXPECT_EQ(shared.right(), h->sectionViewportPosition(2) + h->sectionSize(2) - 1);
    EXPECT_EQ(h->titleCellRect(2, 0), shared);
    EXPECT_EQ(h->titleCellRect(1, 1).top(), shared.bottom() + 1);
    EXPECT_EQ(h->titleCellRect(1, 1).width(), h->sectionSize(1));
    EXPECT_EQ(h->titleCellRect(1, 1).bottom(), two - 1);
    // A one-level title fills the whole title part.
    EXPECT_EQ(h->titleCellRect(3, 0), QRect(h->sectionViewportPosition(3), 0, h->sectionSize(3), two));
    EXPECT_TRUE(h->titleCellRect(3, 1).isNull());

    // A column moved in between splits the shared cell.
    grid->MoveColumn(grid->Column(3), 2);
    // Column 3 now stands between the two, so column 1 has a top cell of its own, as wide as its
    // section.
    EXPECT_EQ(h->titleCellRect(1, 0).width(), h->sectionSize(1));
    grid->MoveColumn(grid->Column(3), 3);
    // A hidden one does not.
    grid->Column(0)->SetVisible(false);
    EXPECT_EQ(h->titleCellRect(2, 0), h->titleCellRect(1, 0));

    // A narrow column wraps its title over more lines; the header grows
    // when the title changes.
    grid->Column(3)->SetWidth(40);
    // At 40 pixels the short label still fits into the height of two levels, so the header does
    // not grow before the longer label is set.
    EXPECT_EQ(h->titleHeight(), two);
    table.setDisplayLabel(3, QStringLiteral("Номер дома по адресу"));
    EXPECT_GT(h->titleHeight(), two);
    // The cells have to start below the taller header, or it would cover the first row.
    EXPECT_GE(grid->viewport()->geometry().top(), h->titleHeight());
    // The filter row sits below the taller titles.
    grid->setFilterRowVisible(true);
    EXPECT_EQ(h->filterEditor(2)->geometry().top(), h->titleHeight());
    grid->setMultiTitle(false);
    EXPECT_EQ(h->titleHeight(), plain);
}

TEST_F(GridEhTest, PopupMenuOnContextRequest)
{
    QMenu menu;
    menu.addAction(QStringLiteral("x"));
    grid->setPopupMenu(&menu);
    // The event carries one point twice, in viewport and in screen coordinates. The menu must be
    // open when sendEvent returns, so the grid has to show it without a blocking loop; otherwise
    // the test would wait here for a choice.
    QContextMenuEvent e(QContextMenuEvent::Mouse, rowPoint(0), grid->viewport()->mapToGlobal(rowPoint(0)));
    QApplication::sendEvent(grid->viewport(), &e);
    EXPECT_TRUE(menu.isVisible());
    // An open popup takes mouse and keyboard input, so it is closed before the local menu goes out
    // of scope.
    menu.hide();
}

} // namespace

namespace {

// Unnamed namespaces in one source file are the same namespace, so the fixture and its helpers can
// be used here.
TEST_F(GridEhTest, CellParamsPaintTheBackgroundOfTheCellsTheyName)
{
    const QColor salmon(255, 127, 128);
    // The handler is given a column and a record and answers through Background. For a cell it
    // leaves alone the colour stays invalid, and CellBackgroundAt reports it that way.
    grid->setOnGetCellParams([&](TColumnEh *Column, int Record, QColor &Background) {
        if (Column->FieldName() == QLatin1String("name") && Record == 1)
            Background = salmon;
    });
    const QModelIndex named = grid->model()->index(1, 2);
    EXPECT_EQ(grid->CellBackgroundAt(named), salmon);
    EXPECT_FALSE(grid->CellBackgroundAt(grid->model()->index(0, 2)).isValid());
    EXPECT_FALSE(grid->CellBackgroundAt(grid->model()->index(1, 3)).isValid());
    const QImage image = grid->viewport()->grab().toImage();
    const QRect cell = grid->visualRect(named);
    // A pixel near the right edge shows that the colour is really painted and not just reported;
    // the neighbouring cell in the same row must not have it.
    EXPECT_EQ(QColor(image.pixel(cell.right() - 3, cell.center().y())), salmon);
    const QRect other = grid->visualRect(grid->model()->index(1, 3));
    EXPECT_NE(QColor(image.pixel(other.right() - 3, other.center().y())), salmon);
}

} // namespace
