/*
 * Checks a lookup combo box bound to a database field, first through two functions that compute
 * the drop-down's row count and top edge, then through the box itself. The fixture uses two
 * datasets: people holds the bound field and ranks holds the list of keys and texts. Tests look at
 * both sides of a change, the key written into the current person and the record on which the list
 * stands. Tests that send keys, clicks or wheel turns show the window first, and many steps start
 * from the key the previous step left.
 */
#include "cxDBControls.h"

#include "ControlsTestSupport.h"
#include "DBTestSupport.h"
#include "TestLog.h"
#include "Variants.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QTableView>

#include <functional>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

TEST(LookupPopup, RowsShown)
{
    struct Case
    {
        const char *what;
        int propertyRows;
        bool hasList;
        int records;
        int expected;
    };
    // A property of 0 means not set. Then the records decide, with 12 as the upper limit: 5 give 5
    // and 20 give 12. A missing list also gives 12, while a list that is present but empty gives
    // 0. A property above 0 is taken as it is.
    const Case cases[] = {
        {"no list source", 0, false, 0, 12},     {"5 records", 0, true, 5, 5},
        {"12 records", 0, true, 12, 12},         {"20 records", 0, true, 20, 12},
        {"the property wins", 8, true, 20, 8},   {"the property wins without a list", 3, false, 0, 3},
        {"an empty list", 0, true, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(xp::lookupDropDownRows(c.propertyRows, c.hasList, c.records), c.expected) << c.what;
}

TEST(LookupPopup, PlacedInsideTheWorkArea)
{
    const QRect work(0, 40, 1000, 760); // bottom edge at 800
    struct Case
    {
        const char *what;
        QRect control;
        int height;
        int expected;
    };
    // Below is tried first: 100 + 24 = 124, and 476 + 24 + 300 = 800 just fits. 700 + 24 + 300 =
    // 1024 passes 800, so the popup goes above, at 700 - 300 = 400. With height 700 at 200, above
    // would be -500, over the top edge 40, so it sits on the bottom edge at 800 - 700 = 100.
    // Height 900 would then start at -100 and is held at 40.
    const Case cases[] = {
        {"below the control", {100, 100, 200, 24}, 300, 124},
        {"exactly fits below", {100, 476, 200, 24}, 300, 500},
        {"passes the bottom: above", {100, 700, 200, 24}, 300, 400},
        {"above passes the top: at the bottom", {100, 200, 200, 24}, 700, 100},
        {"taller than the work area: at the top", {100, 200, 200, 24}, 900, 40},
    };
    for (const Case &c : cases)
        EXPECT_EQ(xp::lookupPopupTop(c.control, c.height, work), c.expected) << c.what;
}

// A person bound to a rank from a list of ranks.
class LookupComboTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xp::testing::useTestLogFolder();
        // The second person has no rank, which gives the tests a null key one Next() away. The
        // first, with rank 2, is where each test starts.
        xp::testing::fillDataset(people, {{QStringLiteral("id"), ftInteger}, {QStringLiteral("rank"), ftInteger}},
                                 {{1, 2}, {2, xp::varNull()}});
        peopleSource.SetDataSet(&people);
        fillRanks(3);
        window.resize(400, 300);
        combo = new TcxDBLookupComboBox(&window);
        combo->setGeometry(10, 10, 200, 24);
        combo->SetDataSource(&peopleSource);
        combo->SetDataField(QStringLiteral("rank"));
        combo->SetLookupSource(&rankSource);
        combo->setKeyField(QStringLiteral("rank_id"));
        // Two list fields separated by a semicolon; the first one is displayed until a test picks
        // another index.
        combo->setListField(QStringLiteral("title;short"));
    }

    // Can be called again within a test to change the length of the list. Keys run from 1 to count
    // without gaps, so row n of the list, counted from 0, has key n + 1.
    void fillRanks(int count)
    {
        // The data and field definitions of an earlier fill are dropped first, since the
        // definitions are passed again below.
        ranks.Close();
        ranks.FieldDefs().Clear();
        std::vector<std::vector<QVariant>> rows;
        const QStringList titles{QStringLiteral("рядовой"), QStringLiteral("сержант"), QStringLiteral("лейтенант")};
        // Keys start at 1 and titles at 0: key 3 takes the third title, key 4 has none left and
        // becomes "звание 4".
        for (int i = 1; i <= count; ++i)
            rows.push_back({i, i <= titles.size() ? titles[i - 1] : QStringLiteral("звание %1").arg(i),
                            QStringLiteral("з%1").arg(i)});
        xp::testing::fillDataset(ranks,
                                 {{QStringLiteral("rank_id"), ftInteger},
                                  {QStringLiteral("title"), ftString},
                                  {QStringLiteral("short"), ftString}},
                                 rows);
        rankSource.SetDataSet(&ranks);
    }

    // Some tests end, or stop at a failed assertion, with the list still open. It is closed here
    // while the datasets it shows still exist.
    void TearDown() override
    {
        if (combo->PopupVisible())
            combo->CloseUp(false);
    }

    // The order matters: members are destroyed from the last to the first, so the window takes the
    // combo with it before the sources and datasets that the combo refers to.
    TBufDataset people;
    TDataSource peopleSource;
    TBufDataset ranks;
    TDataSource rankSource;
    QWidget window;
    // Owned by the window as its child, so it is not deleted here.
    TcxDBLookupComboBox *combo = nullptr;
    QStringList events;
};

TEST_F(LookupComboTest, ShowsTheListTextOfTheBoundKey)
{
    EXPECT_EQ(combo->KeyValue(), QStringLiteral("2"));
    EXPECT_EQ(combo->DisplayText(), QStringLiteral("сержант"));
    // Showing a key also moves the list dataset to the record with that key.
    EXPECT_EQ(ranks.FieldByName(u"rank_id")->AsInteger(), 2);
    // The index picks among the fields of ListField, counted from 0, and leaves ListField itself
    // unchanged.
    combo->SetLookupDisplayIndex(1);
    EXPECT_EQ(combo->DisplayText(), QStringLiteral("з2"));
    EXPECT_EQ(combo->ListField(), QStringLiteral("title;short"));
    EXPECT_EQ(combo->DisplayFields(), (QStringList{QStringLiteral("title"), QStringLiteral("short")}));
    // The second person's rank is null: the edit value stays null and does not turn into 0.
    people.Next();
    EXPECT_TRUE(combo->KeyValue().isEmpty());
    EXPECT_TRUE(combo->DisplayText().isEmpty());
    EXPECT_TRUE(xp::varIsNull(combo->GetEditValue()));
}

TEST_F(LookupComboTest, SetKeyValueWritesTheBoundFieldOnlyWhenItCanEdit)
{
    // Nobody called Edit: setting the key puts the dataset into edit state by itself. The value is
    // not posted, so Cancel below brings rank 2 back, as the read-only part expects.
    combo->SetKeyValue(3);
    EXPECT_EQ(people.State(), dsEdit);
    EXPECT_EQ(people.FieldByName(u"rank")->AsInteger(), 3);
    EXPECT_EQ(combo->DisplayText(), QStringLiteral("лейтенант"));
    EXPECT_EQ(ranks.FieldByName(u"rank_id")->AsInteger(), 3);
    EXPECT_EQ(combo->GetEditValue().toInt(), 3);
    people.Cancel();

    people.ReadOnly = true;
    // With the dataset read only the box still takes key 1 and shows its text, but the record
    // keeps 2 and stays in browse state.
    combo->SetKeyValue(QStringLiteral("1"));
    EXPECT_EQ(people.State(), dsBrowse);
    EXPECT_EQ(people.FieldByName(u"rank")->AsInteger(), 2);
    EXPECT_EQ(combo->KeyValue(), QStringLiteral("1"));
    EXPECT_EQ(combo->DisplayText(), QStringLiteral("рядовой"));
}

TEST_F(LookupComboTest, DeleteWritesZeroIntoTheBoundField)
{
    xp::testing::showAndWait(&window);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Delete);
    EXPECT_EQ(people.State(), dsEdit);
    // Compared as text, to tell a written 0 from an empty field. The displayed text is empty
    // because no rank has the key 0.
    EXPECT_EQ(people.FieldByName(u"rank")->AsString(), QStringLiteral("0"));
    EXPECT_EQ(combo->GetEditValue().toInt(), 0);
    EXPECT_TRUE(combo->DisplayText().isEmpty());
}

// A box that refuses the change (its field's dataset or the box itself read
// only) keeps its key and text on Delete and reports no change.
TEST_F(LookupComboTest, DeleteOnAReadOnlyBoxChangesNothing)
{
    int fired = 0;
    combo->Properties()->setOnChange([&fired](QObject *) { ++fired; });
    xp::testing::showAndWait(&window);
    combo->setFocus();
    const struct
    {
        const char *what;
        bool datasetReadOnly, boxReadOnly;
    } cases[] = {{"the dataset read only", true, false}, {"the box read only", false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Both switches are set in every round, so that the read-only state of one case does not
        // carry over and hide a failure in the next.
        people.ReadOnly = c.datasetReadOnly;
        combo->SetReadOnly(c.boxReadOnly);
        fired = 0;
        QTest::keyClick(combo, Qt::Key_Delete);
        EXPECT_EQ(people.State(), dsBrowse);
        EXPECT_EQ(people.FieldByName(u"rank")->AsInteger(), 2);
        EXPECT_EQ(combo->KeyValue(), QStringLiteral("2"));
        EXPECT_EQ(combo->DisplayText(), QStringLiteral("сержант"));
        EXPECT_EQ(fired, 0);
    }
    people.ReadOnly = false;
    combo->SetReadOnly(false);
}

TEST_F(LookupComboTest, RowCountFollowsTheList)
{
    struct Case
    {
        const char *what;
        int records; // -1: no list source
        int expected;
    };
    const Case cases[] = {{"no list source", -1, 12}, {"5 records", 5, 5}, {"20 records", 20, 12}};
    xp::testing::showAndWait(&window);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.records < 0) {
            combo->SetLookupSource(nullptr);
        } else {
            // The list is filled anew and the source set again, because the first case took it
            // away. Without a source the popup still opens, with 12 rows.
            fillRanks(c.records);
            combo->SetLookupSource(&rankSource);
        }
        combo->DropDown();
        EXPECT_EQ(combo->DropDownCount(), c.expected);
        EXPECT_TRUE(combo->PopupVisible());
        combo->CloseUp(false);
    }
}

TEST_F(LookupComboTest, AutoSizeSumsTheWidestTextsOfEveryListField)
{
    combo->Properties()->setDropDownAutoSize(true);
    xp::testing::showAndWait(&window);
    const QFontMetrics metrics(combo->font());
    int expected = 0;
    // All three fields of the list dataset count, the key column too, although ListField names
    // only two. Each adds the width of its widest text plus 32 pixels.
    for (const QString &widest : {QStringLiteral("3"), QStringLiteral("лейтенант"), QStringLiteral("з1")})
        expected += metrics.horizontalAdvance(widest) + 32;
    // "з1", "з2" and "з3" measure alike: the first reaching the maximum wins.
    combo->DropDown();
    EXPECT_EQ(combo->DropDownWidth(), qMax(expected, 100));
    EXPECT_EQ(combo->PopupWindow()->width(), combo->DropDownWidth());
    // DisplayWidth is in characters, not pixels: "лейтенант" has 9 and "з1" has 2.
    EXPECT_EQ(ranks.FieldByName(u"title")->DisplayWidth, 9);
    EXPECT_EQ(ranks.FieldByName(u"short")->DisplayWidth, 2);
    // The list stays on the key's row.
    EXPECT_EQ(ranks.FieldByName(u"rank_id")->AsInteger(), 2);
    // Finding the widest texts means reading through the records, so this checks that the dataset
    // is not left at its end.
    EXPECT_FALSE(ranks.Eof());
    combo->CloseUp(false);

    // An empty list of two fields: 2 x 32 is below the minimum of 100.
    ranks.Close();
    ranks.FieldDefs().Clear();
    // ListField still names "short", which this list does not have. The popup opened next is left
    // for TearDown to close.
    xp::testing::fillDataset(ranks, {{QStringLiteral("rank_id"), ftInteger}, {QStringLiteral("title"), ftString}}, {});
    combo->DropDown();
    EXPECT_EQ(combo->DropDownWidth(), 100);
}

TEST_F(LookupComboTest, OpeningAndClosingFireTheirEventsInOrder)
{
    // Each handler also records whether the popup is visible at that moment, so the log shows that
    // OnInitPopup comes before the list appears and OnPopup after.
    combo->Properties()->setOnInitPopup([this](QObject *) {
        events << QStringLiteral("OnInitPopup:") + (combo->PopupVisible() ? u'1' : u'0');
    });
    combo->Properties()->setOnPopup([this](QObject *) {
        events << QStringLiteral("OnPopup:") + (combo->PopupVisible() ? u'1' : u'0');
    });
    combo->setOnClosePopup([this](QObject *) { events << QStringLiteral("OnClosePopup"); });
    combo->Properties()->setOnChange([this](QObject *) { events << QStringLiteral("Properties.OnChange"); });
    xp::testing::showAndWait(&window);
    combo->DropDown();
    QFrame *popup = combo->PopupWindow();
    ASSERT_NE(popup, nullptr);
    // The popup is a window of its own, so the control's rectangle has to be in screen coordinates
    // to compare the two.
    const QRect control(combo->mapToGlobal(QPoint(0, 0)), combo->size());
    EXPECT_EQ(popup->y(), xp::lookupPopupTop(control, popup->height(), combo->screen()->availableGeometry()));

    // Choosing the first row writes its key and closes the list.
    QTableView *grid = combo->PopupGrid();
    // Row 0 has key 1 while the box holds 2, so the click really changes the key; otherwise no
    // change event would follow. The cell's rectangle is in viewport coordinates, which is why the
    // viewport gets the click.
    const QRect cell = grid->visualRect(grid->model()->index(0, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_FALSE(combo->PopupVisible());
    EXPECT_EQ(people.FieldByName(u"rank")->AsInteger(), 1);
    // The list reports its closing before the change of key is reported.
    EXPECT_EQ(events, (QStringList{QStringLiteral("OnInitPopup:0"), QStringLiteral("OnPopup:1"),
                                   QStringLiteral("OnClosePopup"), QStringLiteral("Properties.OnChange")}));
}

TEST_F(LookupComboTest, WheelMovesOnlyWhenEnabled)
{
    xp::testing::showAndWait(&window);
    auto wheel = [this] {
        // An angle of -120 is one notch of a usual wheel, turned towards the user. It moves the
        // key one row down, from 2 to 3, once the wheel is enabled.
        QWheelEvent event(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &event);
    };
    wheel();
    EXPECT_EQ(combo->KeyValue(), QStringLiteral("2"));
    EXPECT_EQ(people.State(), dsBrowse);
    combo->setMouseWheelEnabled(true);
    wheel();
    EXPECT_EQ(combo->KeyValue(), QStringLiteral("3"));
    EXPECT_EQ(people.FieldByName(u"rank")->AsInteger(), 3);
}

// Properties.OnChange follows the key: once for each way a user changes it,
// never for a list opened and closed on the same row.
TEST_F(LookupComboTest, EveryWayOfChangingTheKeyFiresTheChangeOnce)
{
    int fired = 0;
    combo->Properties()->setOnChange([&fired](QObject *) { ++fired; });
    combo->setMouseWheelEnabled(true);
    xp::testing::showAndWait(&window);
    combo->setFocus();
    // Rows count from 0, so row 1 is key 2, the one already chosen at the start.
    auto clickRow = [this](int row) {
        combo->DropDown();
        QTableView *grid = combo->PopupGrid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
    };
    auto wheelDown = [this] {
        QWheelEvent event(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &event);
    };
    struct Case
    {
        const char *what;
        std::function<void()> act;
        QString key;
        int fired;
    };
    // The cases share one box and must stay in this order, since each starts from the key the one
    // before left: 2, 2, 1, 2, 3, 3, 2, 3, 0, 0. The count is 1 exactly where two neighbours
    // differ; the first case starts from the fixture's 2.
    const Case cases[] = {
        {"opened and closed by Escape", [&] { combo->DropDown(); QTest::keyClick(combo->PopupGrid(), Qt::Key_Escape); },
         QStringLiteral("2"), 0},
        {"the same row chosen", [&] { clickRow(1); }, QStringLiteral("2"), 0},
        {"another row chosen", [&] { clickRow(0); }, QStringLiteral("1"), 1},
        {"arrow down", [&] { QTest::keyClick(combo, Qt::Key_Down); }, QStringLiteral("2"), 1},
        {"arrow down on the last but one", [&] { QTest::keyClick(combo, Qt::Key_Down); }, QStringLiteral("3"), 1},
        {"arrow down on the last row", [&] { QTest::keyClick(combo, Qt::Key_Down); }, QStringLiteral("3"), 0},
        {"arrow up", [&] { QTest::keyClick(combo, Qt::Key_Up); }, QStringLiteral("2"), 1},
        {"the wheel", [&] { wheelDown(); }, QStringLiteral("3"), 1},
        {"Delete", [&] { QTest::keyClick(combo, Qt::Key_Delete); }, QStringLiteral("0"), 1},
        {"Delete again", [&] { QTest::keyClick(combo, Qt::Key_Delete); }, QStringLiteral("0"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Counts the current case alone, so a second event for one action shows up as 2.
        fired = 0;
        c.act();
        // Arrows, wheel and Delete work without opening the list, and choosing a row closes it,
        // even the row already selected.
        EXPECT_FALSE(combo->PopupVisible());
        EXPECT_EQ(combo->KeyValue(), c.key);
        EXPECT_EQ(fired, c.fired);
    }
}

TEST_F(LookupComboTest, WritingThePropertiesTakesItsChangeEvent)
{
    // The copy takes the drop-down values (not the events); the box then
    // takes its own Properties.OnChange.
    TcxLookupComboBoxProperties properties(nullptr);
    properties.setDropDownAutoSize(true);
    properties.setOnChange([this](QObject *) { events << QStringLiteral("not copied"); });
    combo->Properties()->setOnChange([this](QObject *) { events << QStringLiteral("changed"); });
    // The box's own OnChange is separate from that of its Properties and is still empty, although
    // the latter was set just above.
    EXPECT_FALSE(bool(combo->OnChange()));
    combo->setProperties(properties);
    EXPECT_TRUE(combo->Properties()->DropDownAutoSize());
    ASSERT_TRUE(bool(combo->OnChange()));
    // Called by hand to see which handler was taken. The log then holds exactly one entry, so
    // writing the properties fired no change event itself.
    combo->OnChange()(combo);
    EXPECT_EQ(events, QStringList{QStringLiteral("changed")});
    // The key field and list source set on the box survive, although the properties written were
    // never given any.
    EXPECT_EQ(combo->KeyField(), QStringLiteral("rank_id"));
    EXPECT_EQ(combo->LookupSource(), &rankSource);
    EXPECT_EQ(combo->frameShape(), QFrame::Box);
}

} // namespace
