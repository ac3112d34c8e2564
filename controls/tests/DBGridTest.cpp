/*
 * Drives a TcxDBGrid with simulated keys and clicks and checks two views of the same position
 * against each other: the dataset's current record and the grid's current cell. The fixture links
 * dataset, source and grid, shows the window and puts the cell cursor on the name column, where
 * typed letters either search or, with dgEditing set, open an editor. The last test leaves the
 * grid out and puts xp::DataSetModel under Qt's model tester while its dataset grows, is filtered
 * and closes.
 */
#include "cxDBGrid.h"
#include "xpDataSetModel.h"

#include "Colors.h"
#include "ControlsTestSupport.h"
#include "DBTestSupport.h"
#include "TestLog.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using xp::testing::typeText;

class DBGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xp::testing::useTestLogFolder();
        xp::testing::fillDataset(ds, {{QStringLiteral("id"), ftInteger}, {QStringLiteral("name"), ftString}},
                                 {{1, QStringLiteral("Иванов")}, {2, QStringLiteral("Петров")},
                                  {3, QStringLiteral("Петухов")}, {4, QStringLiteral("Сидоров")}});
        source.SetDataSet(&ds);
        grid = new TcxDBGrid(&window);
        grid->setGeometry(0, 0, 400, 200);
        grid->SetDataSource(&source);
        window.resize(400, 200);
        xp::testing::showAndWait(&window);
        grid->setFocus();
        // The name column is the current one.
        grid->setCurrentIndex(grid->Model()->index(0, 1));
    }

    // Reads the dataset, not the grid, so a match proves that the record cursor itself has moved.
    QString current() const { return ds.FieldByName(u"name")->AsString(); }
    void key(Qt::Key k) { QTest::keyClick(grid, k); }

    // Members are destroyed in reverse order: the window takes its child grid with it while the
    // source and the dataset still exist.
    TBufDataset ds;
    TDataSource source;
    QWidget window;
    TcxDBGrid *grid = nullptr;
};

TEST_F(DBGridTest, TypingRefinesTheSearchFromTheTop)
{
    // Lower-case "пет" finds "Петров", so case is ignored. Rows 1 and 2 both begin this way; the
    // fourth letter decides between them.
    typeText(grid, QStringLiteral("пет"));
    EXPECT_EQ(current(), QStringLiteral("Петров"));
    EXPECT_EQ(grid->currentIndex().row(), 1);
    typeText(grid, QStringLiteral("у"));
    EXPECT_EQ(grid->SearchText(), QStringLiteral("пету"));
    EXPECT_EQ(current(), QStringLiteral("Петухов"));
    EXPECT_EQ(grid->currentIndex().row(), 2);
    // "Петухов" also begins with "пет", so a search going on from the current row would stay
    // there. Returning to row 1 shows that it starts again from the top.
    key(Qt::Key_Backspace);
    EXPECT_EQ(grid->SearchText(), QStringLiteral("пет"));
    EXPECT_EQ(current(), QStringLiteral("Петров"));
    // A letter no value goes on with leaves the row.
    typeText(grid, QStringLiteral("я"));
    EXPECT_EQ(current(), QStringLiteral("Петров"));
    EXPECT_EQ(ds.State(), dsBrowse);
}

TEST_F(DBGridTest, ClickAndEscapeEmptyTheSearch)
{
    typeText(grid, QStringLiteral("сид"));
    EXPECT_EQ(current(), QStringLiteral("Сидоров"));
    // visualRect() gives viewport coordinates, so the click goes to the viewport and not to the
    // grid.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->Model()->index(2, 1)).center());
    EXPECT_TRUE(grid->SearchText().isEmpty());
    EXPECT_EQ(current(), QStringLiteral("Петухов"));
    // Had "сид" survived the click, this letter would make "сиди", which matches no row, and the
    // cursor would stay on "Петухов".
    typeText(grid, QStringLiteral("и"));
    EXPECT_EQ(current(), QStringLiteral("Иванов"));

    typeText(grid, QStringLiteral("в"));
    key(Qt::Key_Escape);
    EXPECT_TRUE(grid->SearchText().isEmpty());
    EXPECT_EQ(current(), QStringLiteral("Иванов"));
    typeText(grid, QStringLiteral("с"));
    EXPECT_EQ(current(), QStringLiteral("Сидоров"));
}

TEST_F(DBGridTest, WithEditingTypedCharactersEditTheCell)
{
    grid->SetOptions(grid->Options() | dgEditing);
    typeText(grid, QStringLiteral("Ю"));
    EXPECT_TRUE(grid->SearchText().isEmpty());
    // The first character opens the editor and moves the focus there, so the remaining letters and
    // Return must be sent to the editor.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    typeText(editor, QStringLiteral("рьев"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the delegate commits through the event loop
    EXPECT_EQ(current(), QStringLiteral("Юрьев"));
    // Committing the cell changes the field but leaves the record unposted; the test posts it
    // itself.
    EXPECT_EQ(ds.State(), dsEdit);
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 1);
}

TEST_F(DBGridTest, ColoursAndCursorFollowing)
{
    // 15780518 is 0xF0CAA6. A TColor holds blue in the high byte and red in the low one, hence the
    // QColor(0xA6, 0xCA, 0xF0) expected below.
    EXPECT_EQ(grid->SearchOptions().HilightColor, 15780518);
    EXPECT_EQ(grid->SelectedColor(), 12632256);
    EXPECT_EQ(grid->palette().color(QPalette::Active, QPalette::Highlight), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(xp::tcolorToQColor(grid->SearchOptions().HilightColor, grid->palette()), QColor(0xA6, 0xCA, 0xF0));

    // The grid follows the cursor, and moving in the grid moves the cursor.
    ds.Last();
    EXPECT_EQ(grid->currentIndex().row(), 3);
    key(Qt::Key_Up);
    EXPECT_EQ(current(), QStringLiteral("Петухов"));
    EXPECT_EQ(grid->currentIndex().column(), 1);
}

TEST_F(DBGridTest, ColumnsKeepTheirSettingsAcrossReloads)
{
    TRxColumn *id = grid->AddColumn(QStringLiteral("id"));
    TRxColumn *name = grid->AddColumn(QStringLiteral("name"));
    id->SetVisible(false);
    name->SetWidth(150);
    name->SetTitle(QStringLiteral("Фамилия"));
    EXPECT_EQ(grid->Model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Фамилия"));
    ds.AppendRow({5, QStringLiteral("Яковлев")}); // new rows: the model is reset
    EXPECT_EQ(grid->Model()->rowCount(), 5);
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_EQ(grid->columnWidth(1), 150);
    EXPECT_EQ(name->Field(), ds.FieldByName(u"name"));
    EXPECT_EQ(grid->SelectedField(), ds.FieldByName(u"name"));
}

TEST(DataSetModel, PassesTheModelTester)
{
    TBufDataset ds;
    xp::testing::fillDataset(ds, {{QStringLiteral("id"), ftInteger}, {QStringLiteral("name"), ftString}},
                             {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}});
    TDataSource source;
    source.SetDataSet(&ds);
    xp::DataSetModel model;
    // Attached before the data source is set, so the tester sees each later change of the model.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    model.setDataSource(&source);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 2);
    ds.AppendRow({3, QStringLiteral("c")});
    ds.SetFilter(QStringLiteral("[id] > 1"));
    // Of the ids 1, 2 and 3 the filter keeps 2 and 3, which makes "b" the new row 0.
    ds.SetFiltered(true);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("b"));
    model.setColumns({QStringLiteral("name")});
    EXPECT_EQ(model.columnCount(), 1);
    ds.Close();
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
