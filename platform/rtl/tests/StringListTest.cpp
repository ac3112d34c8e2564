/*
 * Checks how a string list is split from text, written back, searched, sorted and tied to objects.
 * Most expectations go through a helper that flattens a list into one string, so a single
 * comparison covers the count, order and content. Within a test the steps run on the same list, so
 * a changed setting or item affects the checks after it.
 */
#include "Exception.h"
#include "StringList.h"

#include <gtest/gtest.h>

namespace {

// The leading count keeps an empty list, "0:", apart from a list holding one empty string, "1:<>".
std::string dump(const QStringList &parts)
{
    std::string out = std::to_string(parts.size()) + ":";
    for (const QString &p : parts)
        out += "<" + p.toStdString() + ">";
    return out;
}

std::string dump(const TStringList &list)
{
    return dump(list.toStringList());
}

} // namespace

TEST(SplitDelimited, CommaTextAndStrictSplitting)
{
    struct Case
    {
        const char *text;
        char delimiter;
        bool strict;
        const char *expected;
    };
    // Without strict splitting a blank separates items too, and a closing quote ends its item, so
    // "h"i gives <h><i>. A trailing delimiter adds an empty item, which makes the first row nine.
    // With strict splitting blanks belong to the item, as in < c>.
    const Case cases[] = {
        {"a b,\"c d\",,e, \"f\"\"g\" ,\"h\"i,", ',', false, "9:<a><b><c d><><e><f\"g><h><i><>"},
        {"", ',', false, "0:"},
        {" ", ',', false, "0:"},
        {",", ',', false, "2:<><>"},
        {"\"unterminated", ',', false, "1:<unterminated>"},
        {"1, 2,3 ,\"4\",x\t5", ',', false, "6:<1><2><3><4><x><5>"},
        {"a b; c;;\"d;e\";\"x\"y", ';', true, "6:<a b>< c><><d;e><x><y>"},
        {"", ';', true, "0:"},
        {";", ';', true, "2:<><>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dump(xp::splitDelimited(QString::fromUtf8(c.text), QChar(c.delimiter), u'"', c.strict)), c.expected)
            << c.text;
}

TEST(TStringList, WritesCommaAndDelimitedText)
{
    TStringList list{"a b", "", "c\"d", "e,f", "plain"};
    EXPECT_EQ(list.CommaText().toStdString(), "\"a b\",,\"c\"\"d\",\"e,f\",plain");
    list.SetDelimiter(u';');
    list.SetStrictDelimiter(true);
    // Strict mode leaves "a b" bare, since a blank no longer separates. The item e,f needs no
    // quotes in either mode here because the delimiter is now a semicolon; an embedded quote still
    // does.
    EXPECT_EQ(list.DelimitedText().toStdString(), "a b;;\"c\"\"d\";e,f;plain");
    list.SetStrictDelimiter(false);
    EXPECT_EQ(list.DelimitedText().toStdString(), "\"a b\";;\"c\"\"d\";e,f;plain");
    // Written and read back, every item survives.
    TStringList back;
    back.SetCommaText(list.CommaText());
    EXPECT_EQ(back.toStringList(), list.toStringList());

    // A lone empty item is written as a pair of quotes, as bare empty text would read back as no
    // items. With two items the comma already shows that the second exists.
    TStringList single{""};
    EXPECT_EQ(single.CommaText().toStdString(), "\"\"");
    EXPECT_EQ(TStringList().CommaText().toStdString(), "");
    EXPECT_EQ(TStringList({"x", ""}).CommaText().toStdString(), "x,");
}

TEST(TStringList, ReadingCommaTextKeepsTheStrictSetting)
{
    TStringList list;
    list.SetStrictDelimiter(true);
    // Non-strict splitting would give three items here, so the result shows that SetCommaText
    // honours the flag set before it.
    list.SetCommaText(QStringLiteral("a b,c"));
    EXPECT_EQ(dump(list), "2:<a b><c>");
}

TEST(TStringList, TextSplitsAtEveryLineBreak)
{
    TStringList list;
    list.SetText(QStringLiteral("a\r\nb\nc\rd\r\n"));
    // CR LF, LF and CR each end a line, and the break at the very end opens no further item. Hence
    // "a\r\n\r\n" below gives two items, not three.
    EXPECT_EQ(dump(list), "4:<a><b><c><d>");
    EXPECT_EQ(list.Text().toStdString(), "a\r\nb\r\nc\r\nd\r\n");
    list.SetText(QStringLiteral("a\r\n\r\n"));
    EXPECT_EQ(dump(list), "2:<a><>");
    list.SetText(QString());
    EXPECT_EQ(list.Count(), 0);
}

TEST(TStringList, NamesAndValues)
{
    TStringList list{"Name=Val", "x", "a=b=c"};
    // The first equals sign divides name from value, so a=b=c has the name a and the value b=c. An
    // item without one has an empty name; ValueFromIndex returns it whole, while Values finds
    // nothing under it.
    EXPECT_EQ(list.Names(0).toStdString() + "|" + list.Names(1).toStdString() + "|" + list.Names(2).toStdString(),
              "Name||a");
    EXPECT_EQ(list.ValueFromIndex(1).toStdString(), "x");
    EXPECT_EQ(list.ValueFromIndex(2).toStdString(), "b=c");
    EXPECT_EQ(list.Values(QStringLiteral("NAME")).toStdString(), "Val");
    EXPECT_EQ(list.Values(QStringLiteral("x")).toStdString(), "");
    EXPECT_EQ(list.IndexOfName(QStringLiteral("A")), 2);
    // A new name is appended, an empty value removes the item, and a known name is rewritten in
    // place. That leaves x, a=z, new=1 in this order.
    list.SetValue(QStringLiteral("new"), QStringLiteral("1"));
    list.SetValue(QStringLiteral("Name"), QString());
    list.SetValue(QStringLiteral("a"), QStringLiteral("z"));
    EXPECT_EQ(dump(list), "3:<x><a=z><new=1>");
}

TEST(TStringList, SortedListsAndDuplicates)
{
    TStringList list;
    list.SetSorted(true);
    for (const char *s : {"b", "A", "a", "B"})
        list.Add(QString::fromUtf8(s));
    EXPECT_EQ(dump(list), "2:<A><b>"); // duplicates are ignored by default, case too
    EXPECT_EQ(list.IndexOf(QStringLiteral("a")), 0);
    // An ignored duplicate returns the index of the item already there, 0 for A, and the list
    // keeps its two items.
    EXPECT_EQ(list.Add(QStringLiteral("a")), 0);
    list.SetDuplicates(TDuplicates::dupError);
    list.Add(QStringLiteral("c"));
    try {
        list.Add(QStringLiteral("C"));
        // Reached only when the call above did not throw, so a missing exception fails the test.
        ADD_FAILURE();
    } catch (const EStringListError &e) {
        EXPECT_EQ(e.message().toStdString(), "String list does not allow duplicates");
    }
    try {
        list.Insert(0, QStringLiteral("z"));
        ADD_FAILURE();
    } catch (const EStringListError &e) {
        EXPECT_EQ(e.message().toStdString(), "Operation not allowed on sorted list");
    }
    try {
        list.Strings(99);
        ADD_FAILURE();
    } catch (const EStringListError &e) {
        EXPECT_EQ(e.message().toStdString(), "List index (99) out of bounds");
    }

    TStringList exact;
    exact.SetSorted(true);
    exact.SetCaseSensitive(true);
    exact.SetDuplicates(TDuplicates::dupAccept);
    for (const char *s : {"b", "A", "a", "B", "a"})
        exact.Add(QString::fromUtf8(s));
    // Case now counts and capitals sort before small letters. Both copies of a stay, which puts b
    // at index 4.
    EXPECT_EQ(dump(exact), "5:<A><B><a><a><b>");
    EXPECT_EQ(exact.IndexOf(QStringLiteral("b")), 4);
}

TEST(TStringList, ObjectsAreIdsOrPointers)
{
    TStringList list;
    int anchor = 0;
    list.AddObject(QStringLiteral("id"), 42);
    list.AddObject(QStringLiteral("ptr"), QVariant::fromValue(static_cast<void *>(&anchor)));
    list.Add(QStringLiteral("none"));
    EXPECT_EQ(xp::objectToInt(list.Objects(0)), 42);
    // A stored pointer converts to its address as an integer, and an item added without an object
    // converts to 0.
    EXPECT_EQ(xp::objectToInt(list.Objects(1)), qint64(reinterpret_cast<quintptr>(&anchor)));
    EXPECT_EQ(xp::objectToInt(list.Objects(2)), 0);
    EXPECT_EQ(list.IndexOfObject(42), 0);
    list.Delete(0);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_THROW(list.Delete(5), EStringListError);
}
