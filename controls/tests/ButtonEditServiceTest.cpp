/*
 * Drives a button edit against a PostgreSQL table, over a connection made by the fixture. SetUp
 * fills the table and points the edit at its key and text columns; the tests then load a value by
 * key or open the lookup window with a mouse click. That window is modal, so the code that
 * inspects it is registered before the click and runs while the click is still in progress. What
 * the edit holds afterwards is checked once the click has returned.
 */
#include "cxDBGrid.h"
#include "qdmButtonEdit.h"

#include "ConnectionFixture.h"
#include "ControlsTestSupport.h"
#include "xpDataSetModel.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using xp::ds::testing::ConnectionTest;

// A button edit over a table of teachers, through the in-process data
// service and PostgreSQL.
class ButtonEditServiceTest : public ConnectionTest
{
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        sql(QStringLiteral("create table if not exists bt_teachers (tid integer primary key, fio text, rank text, "
                           "is_active integer)"));
        // The table may remain from an earlier run; without this the inserts below would fail on
        // the primary key.
        sql(QStringLiteral("truncate bt_teachers"));
        sql(QStringLiteral("insert into bt_teachers values (1, 'Иванов И.И.', 'полковник', 1), "
                           "(2, 'Петров П.П.', 'майор', 1), (3, null, 'капитан', 1), (4, 'Сидоров С.С.', 'лейтенант', 0)"));
        conn = connection();
        form.resize(800, 300);
        edit = new TqdmButtonEdit(&form);
        edit->move(10, 10);
        edit->setConnection(conn.get());
        edit->setDBTableName(QStringLiteral("bt_teachers"));
        edit->setDBKeyFieldName(QStringLiteral("tid"));
        edit->setDBLookFieldName(QStringLiteral("fio"));
        edit->setDBFields(QStringLiteral("fio, rank"));
    }

    void TearDown() override
    {
        // The edit holds a bare pointer to the connection, so it goes first. Deleting it also
        // takes it out of the form's children, so the form does not delete it again.
        delete edit;
        conn.reset();
        ConnectionTest::TearDown();
    }

    std::unique_ptr<TqdmConnection> conn;
    QWidget form;
    TqdmButtonEdit *edit = nullptr;
};

TEST_F(ButtonEditServiceTest, ShowValueOfShowsTheRecordsTextAndTakesTheKey)
{
    struct Case
    {
        const char *what;
        int key;
        QString text;
    };
    // The order matters: the last entry leaves key 1 and its text in the edit, and the failing
    // query below must leave both in place.
    const Case cases[] = {
        {"a record", 2, QStringLiteral("Петров П.П.")},
        {"no record of that key", 99, QString()},
        {"a null text", 3, QString()},
        {"another record", 1, QStringLiteral("Иванов И.И.")},
    };
    for (const Case &c : cases) {
        // With a known text in place, an empty result shows that ShowValueOf cleared the text. Key
        // 99 has no record, yet the edit still takes it.
        edit->setText(QStringLiteral("before"));
        edit->ShowValueOf(c.key);
        EXPECT_EQ(edit->Text(), c.text) << c.what;
        EXPECT_EQ(edit->KeyValue(), c.key) << c.what;
    }

    // A failing query raises the service's error and changes nothing.
    edit->setDBTableName(QStringLiteral("bt_no_such_table"));
    EXPECT_THROW(edit->ShowValueOf(4), Exception);
    EXPECT_EQ(edit->KeyValue(), 1);
    EXPECT_EQ(edit->Text(), QStringLiteral("Иванов И.И."));
}

TEST_F(ButtonEditServiceTest, LookupWindowAppliesTheChosenRow)
{
    edit->setDBFilter(QStringLiteral("is_active = 1"));
    edit->setDBOrderByFields(QStringLiteral("tid"));
    edit->setDBLookUpCaption(QStringLiteral("Преподаватели"));
    QStringList seen;
    // Records the key at the moment of the event. The entry "click key 2" shows that the chosen
    // row is applied before OnButtonClick is raised.
    edit->setOnButtonClick([&](QObject *) { seen << QStringLiteral("click key %1").arg(edit->KeyValue()); });
    xp::testing::showAndWait(&form);

    bool shown = false;
    xp::testing::whenModalShown([&](QWidget *modal) {
        shown = true;
        // A failed check below must not leave the window open.
        struct CloseAtEnd
        {
            QWidget *window;
            ~CloseAtEnd()
            {
                if (window->isVisible())
                    window->close();
            }
        } closeAtEnd{modal};
        auto *window = qobject_cast<QDialog *>(modal);
        // A failed ASSERT_NE returns from this lambda alone, so the click still has to come to an
        // end through closeAtEnd.
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window, edit->LookupWindow());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Преподаватели"));
        EXPECT_EQ(window->size(), QSize(657, 438));
        TcxDBGrid *grid = edit->LookupGrid();
        ASSERT_NE(grid, nullptr);
        EXPECT_FALSE(grid->Options().testFlag(dgEditing));
        EXPECT_TRUE(grid->OptionsRx().testFlag(rdgAllowQuickSearch));
        EXPECT_EQ(grid->Model()->rowCount(), 3);
        ASSERT_EQ(grid->ColumnCount(), 3);
        EXPECT_FALSE(grid->Column(0)->Visible());
        // The visible columns fill the window but its 33 pixels.
        const int sum = grid->Column(1)->Width() + grid->Column(2)->Width();
        // 657 - 33 = 624. Both widths are cut to whole pixels, so together they lose at most one.
        EXPECT_LE(sum, 624);
        EXPECT_GE(sum, 623);
        auto *apply = window->findChild<QPushButton *>(QStringLiteral("ApplyButton"));
        ASSERT_NE(apply, nullptr);
        EXPECT_EQ(apply->text(), QStringLiteral("Применить"));
        EXPECT_EQ(apply->size(), QSize(134, 32));
        EXPECT_EQ(apply->mapTo(window, QPoint(0, 0)).x(), 513);

        // Quick search in the list, then apply.
        grid->setFocus();
        xp::testing::typeText(grid, QStringLiteral("пет"));
        // Ordered by tid, row 1 counted from 0 is the record with key 2. The search ignores case.
        EXPECT_EQ(grid->currentIndex().row(), 1);
        apply->click();
    });
    QTest::mouseClick(edit->Button(), Qt::LeftButton);
    EXPECT_TRUE(shown);
    EXPECT_EQ(edit->KeyValue(), 2);
    EXPECT_EQ(edit->Text(), QStringLiteral("Петров П.П."));
    EXPECT_EQ(seen, QStringList{QStringLiteral("click key 2")});
    EXPECT_EQ(edit->LookupWindow(), nullptr);
}

// Leaving the window without applying keeps key and text, yet OnButtonClick is still raised once.
TEST_F(ButtonEditServiceTest, ClosingTheLookupWindowKeepsTheValue)
{
    edit->ShowValueOf(1);
    xp::testing::showAndWait(&form);
    int clicks = 0;
    edit->setOnButtonClick([&](QObject *) { ++clicks; });
    xp::testing::whenModalShown([](QWidget *modal) { modal->close(); });
    QTest::mouseClick(edit->Button(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(edit->KeyValue(), 1);
    EXPECT_EQ(edit->Text(), QStringLiteral("Иванов И.И."));
}

} // namespace
