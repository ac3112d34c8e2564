/*
 * Checks the button edit without a database: first the two free functions behind the lookup
 * window, which prepare the filter and the column widths, then the widget itself. The widget tests
 * build the edit on a form and look at its initial state, its events and the SQL text it puts
 * together. With no table name or no connection set, the edit must stay passive, and two of the
 * tests pin that down.
 */
#include "qdmButtonEdit.h"

#include "ControlsTestSupport.h"
#include "DBTestSupport.h"
#include "TestLog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The filter is trimmed, then gets "AND " unless it already starts with that word in any case. The
// word must stand alone: "andx=1" is a condition on andx and becomes "AND andx=1". A blank filter
// stays empty, so no dangling AND reaches the query.
TEST(ButtonEditLookup, FilterGetsAndInFrontUnlessItHasOne)
{
    struct Case
    {
        QString filter;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("x=1"), QStringLiteral("AND x=1")},
        {QStringLiteral("and x=1"), QStringLiteral("and x=1")},
        {QStringLiteral("  AnD x=1 "), QStringLiteral("AnD x=1")},
        {QStringLiteral("andx=1"), QStringLiteral("AND andx=1")},
        {QStringLiteral("   "), QString()},
        {QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(xp::lookupFilter(c.filter), c.expected) << c.filter.toStdString();
}

// The first column is capped at 500 and the last at 125, then the widths are scaled to the window
// less 33 pixels. For {700, 50, 300} the capped sum is 500 + 50 + 125 = 675, above 624, so the
// window takes the owner's 800 and the columns share 767: 568, 56 and 142. The product comes
// before the division, so only the final result is truncated.
TEST(ButtonEditLookup, ColumnWidthsAreCappedAndScaledToTheWindow)
{
    struct Case
    {
        const char *what;
        std::vector<int> widths;
        int ownerWidth;
        std::vector<int> expected;
        int windowWidth;
    };
    const Case cases[] = {
        {"two of 100 grow to 312", {100, 100}, 800, {312, 312}, 657},
        {"first capped at 500, last at 125", {700, 50, 300}, 800, {500 * 767 / 675, 50 * 767 / 675, 125 * 767 / 675}, 800},
        {"capped below 624: scaled up to it", {600, 50, 20}, 800, {500 * 624 / 570, 50 * 624 / 570, 20 * 624 / 570}, 657},
        {"a single column is first and last", {300}, 800, {624}, 657},
        {"wider than 624: the owner form's width", {500, 100, 125}, 1000, {500 * 967 / 725, 100 * 967 / 725, 125 * 967 / 725}, 1000},
        {"wider than the owner: the screen's width", {500, 400, 400, 125}, 900, {500 * 1887 / 1425, 400 * 1887 / 1425, 400 * 1887 / 1425, 125 * 1887 / 1425}, 1920},
    };
    for (const Case &c : cases) {
        // An output parameter, reset for each case so that a width left from the previous one
        // cannot pass.
        int window = 0;
        EXPECT_EQ(xp::lookupColumnWidths(c.widths, c.ownerWidth, 1920, window), c.expected) << c.what;
        EXPECT_EQ(window, c.windowWidth) << c.what;
    }
}

class ButtonEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xp::testing::useTestLogFolder();
        // The form owns the edit and deletes it, so there is no TearDown.
        edit = new TqdmButtonEdit(&form);
        form.resize(400, 100);
    }

    QWidget form;
    TqdmButtonEdit *edit = nullptr;
};

TEST_F(ButtonEditTest, BuiltAsAReadOnlyFieldWithAButton)
{
    EXPECT_EQ(edit->size(), QSize(230, 21));
    EXPECT_TRUE(edit->InnerEdit()->isReadOnly());
    EXPECT_TRUE(edit->ReadOnly());
    EXPECT_EQ(edit->Button()->text(), QStringLiteral("···"));
    EXPECT_EQ(edit->Button()->width(), 30);
    EXPECT_EQ(edit->Button()->font().family(), QStringLiteral("Verdana"));
    EXPECT_EQ(edit->Button()->font().pointSize(), 12);
    EXPECT_EQ(edit->KeyValue(), 0);
    edit->setCaption(QStringLiteral("Иванов И.И."));
    EXPECT_EQ(edit->Text(), QStringLiteral("Иванов И.И."));
    edit->setBtnVisible(false);
    EXPECT_FALSE(edit->BtnVisible());
}

// Key, text and field names alone are not enough to open a lookup: without a table name the click
// shows no modal window, but the event still arrives.
TEST_F(ButtonEditTest, WithoutATableTheButtonOnlyRaisesOnButtonClick)
{
    int clicks = 0;
    edit->setOnButtonClick([&](QObject *sender) {
        ++clicks;
        EXPECT_EQ(sender, edit);
        EXPECT_EQ(edit->LookupWindow(), nullptr);
    });
    edit->setDBKeyFieldName(QStringLiteral("id"));
    edit->setDBLookFieldName(QStringLiteral("name"));
    edit->setDBFields(QStringLiteral("id, name"));
    xp::testing::showAndWait(&form);
    EXPECT_EQ(xp::testing::modalsDuring([&] { QTest::mouseClick(edit->Button(), Qt::LeftButton); }), 0);
    EXPECT_EQ(clicks, 1);
}

// OnChange names the button edit as sender, while the key events name the inner edit. The field is
// read-only, so typing B raises down, press and up but no second change.
TEST_F(ButtonEditTest, EventsOfTheInnerEdit)
{
    QStringList seen;
    edit->setOnChange([&](QObject *sender) {
        seen << QStringLiteral("change");
        EXPECT_EQ(sender, edit);
    });
    edit->setOnKeyDown([&](QObject *sender, int &key, Qt::KeyboardModifiers) {
        seen << QStringLiteral("down %1").arg(key);
        EXPECT_EQ(sender, edit->InnerEdit());
    });
    edit->setOnKeyPress([&](QObject *sender, QChar &c) {
        seen << QStringLiteral("press ") + c;
        EXPECT_EQ(sender, edit->InnerEdit());
    });
    edit->setOnKeyUp([&](QObject *, int &key, Qt::KeyboardModifiers) { seen << QStringLiteral("up %1").arg(key); });
    edit->setText(QStringLiteral("a"));
    QTest::keyClick(edit->InnerEdit(), Qt::Key_B);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("change"), QStringLiteral("down %1").arg(int(Qt::Key_B)),
                                 QStringLiteral("press b"), QStringLiteral("up %1").arg(int(Qt::Key_B))}));
}

// The key field is put in front of the trimmed field list. "WHERE 1=1" lets the filter follow as
// an AND clause; with no filter and no order a space remains before the semicolon.
TEST_F(ButtonEditTest, LookupQueryAndShowValueOfWithoutConnection)
{
    edit->setDBTableName(QStringLiteral("people"));
    edit->setDBKeyFieldName(QStringLiteral("mid"));
    edit->setDBFields(QStringLiteral(" fio, rank "));
    edit->setDBFilter(QStringLiteral("is_teacher = 1"));
    edit->setDBOrderByFields(QStringLiteral(" fio "));
    EXPECT_EQ(edit->LookupSQL(),
              QStringLiteral("SELECT mid, fio, rank FROM people WHERE 1=1 AND is_teacher = 1 ORDER BY fio;"));
    edit->setDBFilter(QString());
    edit->setDBOrderByFields(QString());
    EXPECT_EQ(edit->LookupSQL(), QStringLiteral("SELECT mid, fio, rank FROM people WHERE 1=1 ;"));

    edit->setText(QStringLiteral("kept"));
    // Without a connection nothing is looked up, and unlike a key with no record, the new key is
    // not taken either.
    edit->ShowValueOf(5);
    EXPECT_EQ(edit->Text(), QStringLiteral("kept"));
    EXPECT_EQ(edit->KeyValue(), 0);
}

TEST_F(ButtonEditTest, TheCxVariantsOfTheButtonEdit)
{
    TcxButtonEdit plain;
    EXPECT_EQ(plain.Button()->text(), QStringLiteral("···"));
    TcxDBButtonEdit bound;
    EXPECT_EQ(bound.DataBinding(), nullptr);
    EXPECT_EQ(bound.Properties(), nullptr);
    TcxEditProperties properties(nullptr);
    bound.setProperties(&properties);
    EXPECT_EQ(bound.Properties(), &properties);
}

} // namespace
