#include "DBGridEh.h"
#include "GridFilterSortProxy.h"
#include "MemTable.h"

#include "ControlsTestSupport.h"
#include "Variants.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using xp::ColumnFilter;
using xp::FilterOperator;
using xp::MemTable;

// id, parent, name, amount
std::vector<std::vector<QVariant>> sampleRows()
{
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
    return {{QStringLiteral("id"), QString(), ftInteger, 0},
            {QStringLiteral("parent"), QString(), ftInteger, 0},
            {QStringLiteral("name"), QStringLiteral("Название"), ftString, 50},
            {QStringLiteral("amount"), QString(), ftInteger, 0}};
}

void fill(MemTable &t)
{
    t.setColumns(sampleColumns());
    t.setRows(sampleRows());
}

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
    QAbstractItemModelTester tester(&t, QAbstractItemModelTester::FailureReportingMode::Fatal);
    fill(t);
    EXPECT_EQ(t.rowCount(), 5);
    t.setTreeFields(QStringLiteral("ID"), QStringLiteral("Parent"));
    t.setTreeMode(true);
    ASSERT_TRUE(t.hierarchical());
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
    ASSERT_EQ(proxy.rowCount(), 1);
    const QModelIndex p0 = proxy.index(0, 0);
    ASSERT_EQ(proxy.rowCount(p0), 1);
    EXPECT_EQ(proxy.index(0, 0, p0).data(MemTable::RecordRole).toInt(), 2);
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
    t.setRows({{1, 2}, {2, 1}, {3, 3}});
    int total = 0;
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
    t.setRows({{7, xp::varNull(), true, 1.5}});
    EXPECT_EQ(t.text(0, 1), QString());
    EXPECT_EQ(t.text(0, 2), QStringLiteral("True"));
    EXPECT_EQ(t.text(0, 3), QStringLiteral("1.5"));
    fill(t);
    EXPECT_EQ(t.findRecord(0, 4), 3);
    EXPECT_EQ(t.findRecord(2, QStringLiteral("GAMMA")), 2);
    EXPECT_EQ(t.findRecord(0, 99), -1);
    EXPECT_EQ(t.indexOfField(u"NAME"), 2);
    EXPECT_EQ(t.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Название"));
    EXPECT_EQ(t.headerData(3, Qt::Horizontal).toString(), QStringLiteral("amount"));
}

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
    EXPECT_EQ(shownRecords(proxy), (QList<int>{4, 1, 3, 2, 0}));
    // Equal keys keep the table order.
    proxy.setSortKeys({{3, Qt::DescendingOrder}});
    EXPECT_EQ(shownRecords(proxy), (QList<int>{0, 2, 1, 3, 4}));
    proxy.setSortKeys({});
    EXPECT_EQ(shownRecords(proxy), (QList<int>{0, 1, 2, 3, 4}));
}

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

    QPoint rowPoint(int record) const
    {
        const QModelIndex idx = grid->model()->index(record, 2);
        return grid->visualRect(idx).center();
    }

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
    EXPECT_EQ(name->Width(), 40);
    name->SetMaxWidth(60);
    name->SetWidth(500);
    EXPECT_EQ(name->Width(), 60);
    name->SetVisible(false);
    EXPECT_EQ(name->Width(), 60);
    name->SetVisible(true);
    EXPECT_EQ(name->Width(), 60);

    // New rows keep the column settings; a new structure rebuilds them.
    grid->Column(0)->SetVisible(false);
    grid->MoveColumn(grid->Column(3), 0);
    table.setRows(sampleRows());
    EXPECT_FALSE(grid->Column(0)->Visible());
    EXPECT_EQ(grid->Column(3)->Position(), 0);
    EXPECT_EQ(name->Width(), 60);
    bool rebuilt = false;
    QObject::connect(grid, &TDBGridEh::ColumnsRebuilt, [&] { rebuilt = true; });
    fill(table);
    EXPECT_TRUE(rebuilt);
    EXPECT_TRUE(grid->Column(0)->Visible());
    EXPECT_EQ(grid->Column(3)->Position(), 3);
}

TEST_F(GridEhTest, FooterCountFollowsFilterAndColumnMoves)
{
    grid->SetRecordCountColumn(grid->FirstVisibleColumn());
    ASSERT_TRUE(grid->footerVisible());
    EXPECT_EQ(grid->FooterText(grid->Column(0)), QStringLiteral("5"));
    EXPECT_EQ(grid->FooterText(grid->Column(1)), QString());
    grid->Column(2)->SetFilter({FilterOperator::Contains, QStringLiteral("a")});
    grid->ApplyFilter();
    EXPECT_EQ(grid->dataRowCount(), 4);
    EXPECT_EQ(grid->FooterText(grid->Column(0)), QStringLiteral("4"));
    int from = -1, to = -1;
    QObject::connect(grid, &TDBGridEh::ColumnMoved, [&](int f, int t) {
        from = f;
        to = t;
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

TEST_F(GridEhTest, TitleClicksSetSortMarkers)
{
    for (TColumnEh *c : grid->Columns())
        c->TitleSortButton = true;
    auto clickTitle = [&](int column, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QHeaderView *h = grid->header();
        const QPoint p(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, grid->gridHeader()->titleHeight() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, mods, p);
    };
    int changes = 0;
    QObject::connect(grid, &TDBGridEh::SortChanged, [&] { ++changes; });
    clickTitle(3);
    EXPECT_EQ(grid->Column(3)->SortMarker(), TSortMarkerEh::smDownEh);
    clickTitle(2, Qt::ControlModifier);
    EXPECT_EQ(grid->SortMarkedColumns(), (QList<TColumnEh *>{grid->Column(3), grid->Column(2)}));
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
    EXPECT_EQ(changes, 5);
    // Not a sort button: nothing changes.
    grid->Column(1)->TitleSortButton = false;
    clickTitle(1);
    EXPECT_EQ(changes, 5);
}

TEST_F(GridEhTest, DoubleClickTellsTitleFromRows)
{
    int clicks = 0;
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
    EXPECT_TRUE(grid->IsTitlePoint(h->geometry().center()));
    EXPECT_FALSE(grid->IsTitlePoint(grid->viewport()->geometry().center()));
}

TEST_F(GridEhTest, MarksAreRecordsAndSurviveSorting)
{
    grid->setMultiSelect(true);
    grid->setMarked(1, true);
    grid->setMarked(3, true);
    grid->setCurrentRecord(4);
    EXPECT_EQ(grid->markedRecords(), (QList<int>{1, 3}));
    EXPECT_EQ(grid->currentRecord(), 4);
    grid->Column(0)->SetSortMarker(TSortMarkerEh::smUpEh);
    grid->ApplySorting();
    EXPECT_EQ(grid->markedRecords(), (QList<int>{3, 1}));
    EXPECT_EQ(grid->currentRecord(), 4);
    // Ctrl+click adds a row.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, grid->visualRect(grid->model()->index(0, 2)).center());
    EXPECT_EQ(grid->markedRecords(), (QList<int>{4, 3, 1}));
    grid->clearMarks();
    EXPECT_TRUE(grid->markedRecords().isEmpty());
    grid->setMultiSelect(false);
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
    EXPECT_EQ(grid->Column(2)->Filter(), (ColumnFilter{FilterOperator::Equal, QStringLiteral("alpha")}));
    EXPECT_EQ(grid->dataRowCount(), 2);
    // A filter set in code shows in its cell.
    grid->Column(3)->SetFilter({FilterOperator::NotEqual, QStringLiteral("10")});
    EXPECT_EQ(grid->gridHeader()->filterEditor(3)->text(), QStringLiteral("<>10"));
    grid->ApplyFilter();
    EXPECT_EQ(grid->dataRowCount(), 1);
    grid->ClearFilter();
    EXPECT_EQ(cell->text(), QString());
    EXPECT_EQ(grid->dataRowCount(), 5);
    // Hidden columns hide their cells; moved ones carry them along.
    grid->Column(1)->SetVisible(false);
    EXPECT_FALSE(grid->gridHeader()->filterEditor(1)->isVisible());
    grid->MoveColumn(grid->Column(2), 0);
    EXPECT_EQ(cell->geometry().left(), grid->header()->sectionViewportPosition(2) + 1);
}

TEST_F(GridEhTest, PopupMenuOnContextRequest)
{
    QMenu menu;
    menu.addAction(QStringLiteral("x"));
    grid->setPopupMenu(&menu);
    QContextMenuEvent e(QContextMenuEvent::Mouse, rowPoint(0), grid->viewport()->mapToGlobal(rowPoint(0)));
    QApplication::sendEvent(grid->viewport(), &e);
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
}

} // namespace
