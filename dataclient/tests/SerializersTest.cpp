/*
 * Checks that a data node, with its named variables and its table, turns into BSON bytes and back
 * by the rules both ends depend on. Payloads are built as item trees with Payload, or as raw bytes
 * with rawRows when a test has to damage exact offsets, and go through TDataFormatFactory or
 * straight into DataNodeFromBson. Results are read back from the node's Vars, ElementTypes and
 * DataSet, or from the reparsed document. Failures are flattened into small structs so that the
 * whole exception chain can be compared. The last tests use the plain document reader as the
 * reference: broken bytes must give the same class, message and stream position in both readers.
 */
#include "Serializers.h"

#include "BSON.h"
#include "ScriptedPeer.h"
#include "BufDataset.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "Variants.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <algorithm>
#include <ctime>
#include <functional>

using xp::test::BsonBytes;
using xp::test::ParseBson;

namespace {

// Takes the node by non-const reference because writing walks the table's cursor, which ends up
// past the last row.
QByteArray serialize(TDataNode &node)
{
    // The buffer starts with old content, so a test that expects an empty result also proves that
    // Serialize replaces what was there instead of appending or leaving it.
    QByteArray bytes("stale");
    TDataFormatFactory(dfBSON).Serialize(bytes, &node);
    return bytes;
}

struct Column
{
    const char *name;
    std::function<std::unique_ptr<TBSONItem>()> type;
    std::function<std::unique_ptr<TBSONItem>()> size;
};

std::unique_ptr<TBSONItem> int32Of(qint32 v)
{
    return std::make_unique<TBSONIntItem>(v);
}

// A payload as the data service sends it: columns in "DataStruct", rows in "Data".
class Payload
{
public:
    // Creates the three parts in the order Vars, DataStruct, Data. SetValue hands back the item
    // now held by the document, and the casts hold because each item was made as an array on the
    // same line.
    Payload()
    {
        m_vars = m_doc.SetValue("Vars", std::make_unique<TBSONDocumentItem>());
        m_struct = static_cast<TBSONArrayItem *>(m_doc.SetValue("DataStruct", std::make_unique<TBSONArrayItem>()));
        m_data = static_cast<TBSONArrayItem *>(m_doc.SetValue("Data", std::make_unique<TBSONArrayItem>()));
    }

    // Takes over the value and returns the payload itself, so that calls can be chained.
    Payload &var(const char *name, std::unique_ptr<TBSONItem> value)
    {
        m_vars->SetValue(QString::fromUtf8(name), std::move(value));
        return *this;
    }

    // Missing pieces stay out of the entry.
    Payload &column(const char *name, std::unique_ptr<TBSONItem> type, std::unique_ptr<TBSONItem> size)
    {
        // A null name, type or size is how a test asks for an incomplete column entry; the entry
        // is still appended, just without that element.
        auto entry = std::make_unique<TBSONDocumentItem>();
        if (name)
            entry->SetValue(QStringLiteral("Name"), std::make_unique<TBSONStringItem>(QString::fromUtf8(name)));
        if (type)
            entry->SetValue(QStringLiteral("Type"), std::move(type));
        if (size)
            entry->SetValue(QStringLiteral("Size"), std::move(size));
        // Writing at index Count() appends: with two entries present, the new one becomes index 2.
        m_struct->SetItem(m_struct->Count(), std::move(entry));
        return *this;
    }

    // Appends an entry exactly as given, which makes it possible to send entries with a wrong
    // element type or entries that are not documents at all.
    Payload &rawColumn(std::unique_ptr<TBSONItem> entry)
    {
        m_struct->SetItem(m_struct->Count(), std::move(entry));
        return *this;
    }

    // Shorthand for a well-formed column whose type and size both travel as int32, the usual case;
    // column("n", 6, 4) describes an integer column.
    Payload &column(const char *name, qint32 type, qint32 size = 0)
    {
        return column(name, int32Of(type), int32Of(size));
    }

    // Appends an empty row and returns it for filling. The reference points into the tree owned by
    // this payload, so it must not be used after the payload is gone.
    TBSONDocument &row()
    {
        m_data->SetItem(m_data->Count(), std::make_unique<TBSONDocumentItem>());
        return *m_data->GetItem(m_data->Count() - 1)->GetAsDocument();
    }

    TBSONArrayItem &data() { return *m_data; }
    QByteArray bytes() const { return BsonBytes(m_doc); }

private:
    // Owns the whole tree. The three pointers below only refer to items inside it and are valid as
    // long as those items stay in place.
    TBSONDocument m_doc;
    TBSONItem *m_vars;
    TBSONArrayItem *m_struct;
    TBSONArrayItem *m_data;
};

// The caller owns the node. Empty bytes give a null pointer rather than an exception, so tests
// check for null before they use the result.
std::unique_ptr<TDataNode> deserialize(const QByteArray &bytes)
{
    return TDataFormatFactory(dfBSON).Deserialize(bytes, false);
}

// The message of the failure a deserialization ends with, and its chain.
struct Failure
{
    QString className;
    // The codes start at -100 so that a link missing from the chain cannot be mistaken for a real
    // code; 0 in particular is a value that a test expects.
    qint32 code = -100;
    QString originClass;
    qint32 originCode = -100;
    QString originMessage;
    QString innerClass;
    qint32 innerCode = -100;
};

// Flattens up to three links: the exception caught, its Origin, and the Origin of that. If nothing
// is thrown, every name stays empty and every code stays -100, so the caller's expectations fail.
// An exception that is not a CommandException passes through to the test framework.
Failure deserializeFailure(const QByteArray &bytes)
{
    Failure f;
    try {
        deserialize(bytes);
    } catch (const CommandException &e) {
        f.className = e.className();
        f.code = e.Code;
        // The cast gives null both for an absent Origin and for one of another class; in either
        // case the origin fields keep their defaults.
        if (auto *origin = dynamic_cast<CommandException *>(e.Origin.get())) {
            f.originClass = origin->className();
            f.originCode = origin->Code;
            f.originMessage = origin->message();
            if (auto *inner = dynamic_cast<CommandException *>(origin->Origin.get())) {
                f.innerClass = inner->className();
                f.innerCode = inner->Code;
            } else if (origin->Origin) {
                // A cause that is no CommandException has no Code to read, so only its class name
                // is recorded and innerCode stays -100.
                f.innerClass = origin->Origin->className();
            }
        }
    }
    return f;
}

} // namespace

TEST(DataNode, NothingToSendIsAnEmptyPayload)
{
    // The node is taken through its states one after another: no columns, columns defined, table
    // open with no rows. None of them holds a variable or a row, so each must give zero bytes, not
    // an empty document.
    TDataNode node;
    EXPECT_TRUE(serialize(node).isEmpty());

    // Columns but no rows, closed or open: still nothing.
    node.DataSet()->FieldDefs().Add(QStringLiteral("a"), ftInteger);
    EXPECT_TRUE(serialize(node).isEmpty());
    node.DataSet()->CreateDataset();
    EXPECT_TRUE(serialize(node).isEmpty());

    QByteArray bytes("stale");
    TDataFormatFactory(dfBSON).Serialize(bytes, nullptr);
    EXPECT_TRUE(bytes.isEmpty());
}

// Values in BSON are found by name: a name met again keeps the place of its
// first element and takes the later value, for variables and for columns.
TEST(DataNode, ARepeatedNameTravelsOnceWithItsLastValue)
{
    TDataNode node;
    node.Vars.Add(QStringLiteral("a"), 1);
    node.Vars.Add(QStringLiteral("b"), 2);
    node.Vars.Add(QStringLiteral("a"), QStringLiteral("later"));
    node.Vars.Add(QStringLiteral("c"), QVariant()); // stays out, takes no place
    node.Vars.Add(QStringLiteral("c"), 4);
    TBufDataset &t = *node.DataSet();
    t.FieldDefs().Add(QStringLiteral("x"), ftInteger);
    t.FieldDefs().Add(QStringLiteral("y"), ftString, 10);
    t.FieldDefs().Add(QStringLiteral("x"), ftString, 10);
    t.CreateDataset();
    // The values go by position: 1 to the first x, "why" to y, "ex" to the second x. On the wire x
    // therefore keeps first place but carries "ex", and the row has two elements, not three.
    t.AppendRow({1, QStringLiteral("why"), QStringLiteral("ex")});

    const auto doc = ParseBson(serialize(node));
    const TBSONDocument &vars = *doc->Values("Vars")->GetAsDocument();
    // Five additions leave three elements: a with its later value, b, and c, whose first, empty
    // value took no place, so that c stands where its 4 was added.
    ASSERT_EQ(vars.Count(), 3);
    EXPECT_EQ(vars.Items(0)->Name(), QStringLiteral("a"));
    EXPECT_EQ(vars.Items(0)->GetAsString(), QStringLiteral("later"));
    EXPECT_EQ(vars.Items(1)->GetAsInteger(), 2);
    EXPECT_EQ(vars.Items(2)->Name(), QStringLiteral("c"));
    EXPECT_EQ(vars.Items(2)->GetAsInteger(), 4);
    const TBSONDocument &row = *static_cast<TBSONArrayItem *>(doc->Values("Data"))->GetItem(0)->GetAsDocument();
    ASSERT_EQ(row.Count(), 2);
    EXPECT_EQ(row.Items(0)->Name(), QStringLiteral("x"));
    EXPECT_EQ(row.Items(0)->GetAsString(), QStringLiteral("ex"));
    EXPECT_EQ(row.Items(1)->GetAsString(), QStringLiteral("why"));
}

// One variable of each kind of value is sent, and both the element kind and the order are checked.
// Values without a matching element type are dropped silently rather than reported.
TEST(DataNode, VariablesTravelByTheirType)
{
    TDataNode node;
    const QDateTime when = xp::naiveDateTime(QDate(2026, 12, 16), QTime(10, 20, 30));
    node.Vars.Add(QStringLiteral("int"), 5);
    node.Vars.Add(QStringLiteral("short"), QVariant::fromValue<short>(-3));
    // 200 does not fit a signed byte, so reading 200 back shows that the unsigned value was
    // widened without becoming negative.
    node.Vars.Add(QStringLiteral("uchar"), QVariant::fromValue<uchar>(200));
    node.Vars.Add(QStringLiteral("text"), QStringLiteral("Пётр"));
    node.Vars.Add(QStringLiteral("double"), 2.5);
    node.Vars.Add(QStringLiteral("float"), QVariant::fromValue<float>(0.5f));
    node.Vars.Add(QStringLiteral("bool"), true);
    node.Vars.Add(QStringLiteral("int64"), QVariant::fromValue<qlonglong>(1LL << 40));
    node.Vars.Add(QStringLiteral("uint64"), QVariant::fromValue<qulonglong>(7));
    node.Vars.Add(QStringLiteral("when"), when);
    // A date alone has no element kind of its own; it travels as a date-time at 00:00 of that day.
    node.Vars.Add(QStringLiteral("date"), QDate(2026, 1, 2));
    node.Vars.Add(QStringLiteral("null"), xp::varNull());
    node.Vars.Add(QStringLiteral("empty"), QVariant());
    node.Vars.Add(QStringLiteral("bytes"), QByteArray("xyz"));
    node.Vars.Add(QStringLiteral("list"), QVariantList{1, 2});

    auto doc = ParseBson(serialize(node));
    ASSERT_EQ(doc->Count(), 3);
    EXPECT_EQ(doc->Items(0)->Name(), QStringLiteral("Vars"));
    EXPECT_EQ(doc->Items(1)->Name(), QStringLiteral("DataStruct"));
    EXPECT_EQ(doc->Items(2)->Name(), QStringLiteral("Data"));
    EXPECT_EQ(doc->Items(1)->Kind(), 4);
    // Both arrays are present but empty: variables alone are enough for a payload, and the three
    // top-level elements then still appear in their fixed order.
    EXPECT_EQ(static_cast<TBSONArrayItem *>(doc->Items(1))->Count(), 0);
    EXPECT_EQ(static_cast<TBSONArrayItem *>(doc->Items(2))->Count(), 0);

    const TBSONDocument &vars = *doc->Values("Vars")->GetAsDocument();
    struct Expect
    {
        const char *name;
        quint8 kind;
    };
    // Listed in the order of addition, as the loop compares by index. The integers of up to 32
    // bits share kind 16, both 64-bit ones use 18, double and float share 1, and the date joins
    // the date-time as 9.
    const Expect expected[] = {{"int", 16},   {"short", 16},  {"uchar", 16}, {"text", 2},  {"double", 1}, {"float", 1},
                               {"bool", 8},   {"int64", 18},  {"uint64", 18}, {"when", 9}, {"date", 9}};
    ASSERT_EQ(vars.Count(), int(std::size(expected))); // null, empty, bytes and list stay out
    for (int i = 0; i < vars.Count(); ++i) {
        EXPECT_EQ(vars.Items(i)->Name(), QString::fromLatin1(expected[i].name));
        EXPECT_EQ(vars.Items(i)->Kind(), expected[i].kind) << expected[i].name;
    }
    EXPECT_EQ(vars.Values("uchar")->GetAsInteger(), 200);
    EXPECT_EQ(vars.Values("text")->GetAsString(), QStringLiteral("Пётр"));
    EXPECT_EQ(vars.Values("int64")->GetAsInt64(), 1LL << 40);
    EXPECT_EQ(vars.Values("when")->GetAsDateTime(), when);
    EXPECT_EQ(vars.Values("date")->GetAsDateTime(), xp::naiveDateTime(QDate(2026, 1, 2), QTime(0, 0)));
}

// Ten elements go in and seven variables come out: the null, the object id and the script code
// create no variable. The values are compared together with their Qt type, since an int and a
// qlonglong of equal value could otherwise pass for each other.
TEST(DataNode, VariablesReadByElementKind)
{
    const QDateTime when = xp::naiveDateTime(QDate(2026, 12, 16), QTime(10, 20, 30));
    Payload p;
    p.var("d", std::make_unique<TBSONDoubleItem>(1.5))
        .var("s", std::make_unique<TBSONStringItem>(QStringLiteral("текст")))
        .var("b", std::make_unique<TBSONBinaryItem>(QByteArray("\0\1", 2)))
        .var("t", std::make_unique<TBSONBooleanItem>(true))
        .var("w", std::make_unique<TBSONDatetimeItem>(when))
        .var("i", int32Of(-7))
        .var("l", std::make_unique<TBSONInt64Item>(-(1LL << 50)))
        .var("n", std::make_unique<TBSONItem>(10))
        .var("o", std::make_unique<TBSONObjectIDItem>(QStringLiteral("000000000001")))
        .var("c", std::make_unique<TBSONJSItem>(QStringLiteral("code")));
    auto node = deserialize(p.bytes());
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->Vars.Count(), 7);
    struct Expect
    {
        const char *name;
        QMetaType::Type type;
        QVariant value;
    };
    const Expect expected[] = {
        {"d", QMetaType::Double, 1.5},
        {"s", QMetaType::QString, QStringLiteral("текст")},
        {"b", QMetaType::QByteArray, QByteArray("\0\1", 2)},
        {"t", QMetaType::Bool, true},
        {"w", QMetaType::QDateTime, when},
        {"i", QMetaType::Int, -7},
        {"l", QMetaType::LongLong, QVariant::fromValue<qlonglong>(-(1LL << 50))},
    };
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(node->Vars.GetName(i), QString::fromLatin1(expected[i].name));
        EXPECT_EQ(node->Vars.GetValue(i).metaType().id(), int(expected[i].type)) << expected[i].name;
        EXPECT_EQ(node->Vars.GetValue(i), expected[i].value) << expected[i].name;
    }
    // Starts as 1 so that the check after the failed lookup shows TryGetValue overwriting its
    // output with Null even when the name is not found.
    QVariant v = 1;
    EXPECT_FALSE(node->Vars.TryGetValue(QStringLiteral("n"), v));
    EXPECT_TRUE(xp::varIsNull(v));
    EXPECT_EQ(node->GetVar(QStringLiteral("i")), QVariant(-7));
    // The object id was dropped on reading, so its name counts as missing and the default is
    // returned.
    EXPECT_EQ(node->GetVarDef(QStringLiteral("o"), QStringLiteral("none")), QVariant(QStringLiteral("none")));
    // GetVar throws for an unknown name, and the message is nothing but the name itself.
    try {
        node->GetVar(QStringLiteral("missing"));
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.className(), QStringLiteral("Exception"));
        EXPECT_EQ(e.message(), QStringLiteral("missing"));
    }
    EXPECT_FALSE(node->DataSet()->Active()); // no columns: the table stays closed
}

// Covers how Type and Size of a column entry become an ElementTypes record and a table field. The
// two can differ: an entry with an unknown type number is recorded but gets no field, while an
// entry with a missing piece or a piece of the wrong kind is not recorded at all.
TEST(DataNode, ColumnsFollowTheSizeRule)
{
    struct Case
    {
        const char *what;
        // Functions rather than items, because an item is moved into its payload and the const
        // list of cases could not give it away.
        std::function<std::unique_ptr<TBSONItem>()> type, size;
        bool hasName;
        bool kept;          // in ElementTypes
        TFieldType field;   // ftUnknown: no column
        // Compared for ftString alone. The expected number is twice the kept size plus 2: size 10
        // gives 22, and size 0, kept as 1, gives 4.
        int fieldSize;
        // The size as recorded in ElementTypes, which may differ from the one sent: 0 is kept as
        // 1, and a text size that is negative or above 4090 is kept as -1 and makes the field a
        // memo.
        qint32 keptSize;
    };
    auto i32 = [](qint32 v) { return [v] { return int32Of(v); }; };
    auto i64 = [](qint64 v) { return [v] { return std::unique_ptr<TBSONItem>(std::make_unique<TBSONInt64Item>(v)); }; };
    auto dbl = [](double v) { return [v] { return std::unique_ptr<TBSONItem>(std::make_unique<TBSONDoubleItem>(v)); }; };
    // Yields a null pointer, which Payload::column leaves out of the entry.
    auto none = [] { return std::unique_ptr<TBSONItem>(); };
    // The text sizes sit on both sides of the limit: 4090 still gives a string field of 2 * 4090 +
    // 2 = 8182, 4091 a memo. The values beyond 32 bits would look valid if cut to their low half,
    // (1 << 32) + 2 as type 2 and (1 << 32) + 5 as size 5, so they show that nothing is cut.
    const std::vector<Case> cases = {
        {"string size 0", i32(2), i32(0), true, true, ftString, 4, 1},
        {"string size 10", i32(2), i32(10), true, true, ftString, 22, 10},
        {"string size 4090", i32(2), i32(4090), true, true, ftString, 8182, 4090},
        {"string size 4091", i32(2), i32(4091), true, true, ftMemo, 0, -1},
        {"string size -1", i32(2), i32(-1), true, true, ftMemo, 0, -1},
        {"string size as int64", i64(2), i64(30), true, true, ftString, 62, 30},
        {"float", i32(1), i32(8), true, true, ftFloat, 0, 8},
        {"binary", i32(3), i32(0), true, true, ftBlob, 0, 1},
        {"boolean", i32(4), i32(1), true, true, ftBoolean, 0, 1},
        {"date-time", i32(5), i32(8), true, true, ftDateTime, 0, 8},
        {"int32", i32(6), i32(4), true, true, ftInteger, 0, 4},
        {"int64", i32(7), i32(8), true, true, ftLargeint, 0, 8},
        {"type 9", i32(9), i32(4), true, true, ftUnknown, 0, 4},
        {"type beyond 32 bits", i64((1LL << 32) + 2), i32(4), true, true, ftUnknown, 0, 4},
        {"size beyond 32 bits", i32(2), i64((1LL << 32) + 5), true, true, ftMemo, 0, -1},
        {"type 0", i32(0), i32(4), true, true, ftUnknown, 0, 4},
        {"size a double", i32(2), dbl(10), true, false, ftUnknown, 0, 0},
        {"type a double", dbl(2), i32(10), true, false, ftUnknown, 0, 0},
        {"size missing", i32(2), none, true, false, ftUnknown, 0, 0},
        {"name missing", i32(2), i32(10), false, false, ftUnknown, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Payload p;
        // A valid first column gives the table something to open with, whatever becomes of the
        // second, and fixes the tested entry at index 1.
        p.column("before", 6, 4);
        p.column(c.hasName ? "x" : nullptr, c.type(), c.size());
        auto node = deserialize(p.bytes());
        ASSERT_NE(node, nullptr);
        // Two records mean the entry was kept, which says nothing yet about a field: for type 9
        // there are two records but only one field in the table.
        ASSERT_EQ(node->ElementTypes.Count(), c.kept ? 2 : 1);
        if (c.kept) {
            EXPECT_EQ(node->ElementTypes[1].Name, QStringLiteral("x"));
            EXPECT_EQ(node->ElementTypes[1].Size, c.keptSize);
        }
        TBufDataset &table = *node->DataSet();
        ASSERT_TRUE(table.Active());
        EXPECT_EQ(table.RecordCount(), 0);
        TField *x = table.FindField(u"x");
        if (c.field == ftUnknown) {
            EXPECT_EQ(x, nullptr);
            EXPECT_EQ(table.FieldCount(), 1);
        } else {
            ASSERT_NE(x, nullptr);
            EXPECT_EQ(x->DataType(), c.field);
            if (c.field == ftString) {
                EXPECT_EQ(x->Size(), c.fieldSize);
            }
        }
    }
    // A name that is not a text, or an entry that is not a document, defines nothing either.
    Payload p;
    // Of the three entries below only this one counts. The second has an integer as its Name and
    // the third is a bare string, and both are passed over without an error.
    p.column("a", 6, 4);
    auto entry = std::make_unique<TBSONDocumentItem>();
    entry->SetValue(QStringLiteral("Name"), int32Of(1));
    entry->SetValue(QStringLiteral("Type"), int32Of(6));
    entry->SetValue(QStringLiteral("Size"), int32Of(4));
    p.rawColumn(std::move(entry));
    p.rawColumn(std::make_unique<TBSONStringItem>(QStringLiteral("b")));
    auto node = deserialize(p.bytes());
    EXPECT_EQ(node->ElementTypes.Count(), 1);
    EXPECT_EQ(node->DataSet()->FieldCount(), 1);
}

// Row elements find their field by name without regard to case or order. Whatever has no matching
// field is ignored, and a field that receives nothing, or nothing usable, stays Null.
TEST(DataNode, RowsFillTheirColumnsByName)
{
    Payload p;
    // The declared text size of 5 gives a field size of 12 by the size rule, yet the 20-character
    // text in the first row must arrive uncut.
    p.column("id", 6, 4).column("Name", 2, 5).column("when", 5, 8).column("blob", 3, 0).column("flag", 4, 1)
        .column("big", 7, 8).column("x", 1, 8);
    TBSONDocument &r1 = p.row(); // in column order
    r1.SetValue("id", int32Of(1));
    r1.SetValue("Name", std::make_unique<TBSONStringItem>(QStringLiteral("Иванов Иван Иванович"))); // longer than 5
    r1.SetValue("when", std::make_unique<TBSONDatetimeItem>(xp::naiveDateTime(QDate(2026, 5, 4), QTime(3, 2, 1))));
    r1.SetValue("blob", std::make_unique<TBSONBinaryItem>(QByteArray(3000, 'q')));
    r1.SetValue("flag", std::make_unique<TBSONBooleanItem>(true));
    r1.SetValue("big", std::make_unique<TBSONInt64Item>(1LL << 40));
    r1.SetValue("x", std::make_unique<TBSONDoubleItem>(0.25));
    TBSONDocument &r2 = p.row(); // out of order, other case, extras
    // An int32 is accepted by the float column and read back as 3.0; the element kind need not
    // equal the column type as long as the value converts.
    r2.SetValue("x", std::make_unique<TBSONIntItem>(3)); // an int32 into a float column
    r2.SetValue("unknown", int32Of(99));
    // Fills the column declared as "Name", because matching ignores case.
    r2.SetValue("NAME", std::make_unique<TBSONStringItem>(QStringLiteral("b")));
    r2.SetValue("id", int32Of(2));
    r2.SetValue("when", std::make_unique<TBSONItem>(10));
    r2.SetValue("flag", std::make_unique<TBSONRegExItem>(QStringLiteral("p"), QString())); // a kind that sets nothing
    p.data().SetItem(p.data().Count(), int32Of(5)); // not a row document: skipped

    auto node = deserialize(p.bytes());
    ASSERT_NE(node, nullptr);
    TBufDataset &t = *node->DataSet();
    // Three entries were put into Data, but the bare integer is no document and adds no row, not
    // even an empty one.
    ASSERT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(t.ChangeCount(), 0); // loaded data, not pending inserts
    t.First();
    EXPECT_EQ(t.FieldByName(u"id")->AsInteger(), 1);
    EXPECT_EQ(t.FieldByName(u"Name")->AsString(), QStringLiteral("Иванов Иван Иванович"));
    EXPECT_EQ(t.FieldByName(u"when")->AsDateTime(), xp::naiveDateTime(QDate(2026, 5, 4), QTime(3, 2, 1)));
    EXPECT_EQ(t.FieldByName(u"blob")->AsBytes(), QByteArray(3000, 'q'));
    EXPECT_TRUE(t.FieldByName(u"flag")->AsBoolean());
    EXPECT_EQ(t.FieldByName(u"big")->AsLargeInt(), 1LL << 40);
    EXPECT_EQ(t.FieldByName(u"x")->AsFloat(), 0.25);
    t.Next();
    EXPECT_EQ(t.FieldByName(u"id")->AsInteger(), 2);
    EXPECT_EQ(t.FieldByName(u"Name")->AsString(), QStringLiteral("b"));
    EXPECT_EQ(t.FieldByName(u"x")->AsFloat(), 3.0);
    EXPECT_TRUE(t.FieldByName(u"when")->IsNull());
    EXPECT_TRUE(t.FieldByName(u"flag")->IsNull());
    // The second row has no "blob" element at all; absent elements end as Null just like explicit
    // nulls.
    EXPECT_TRUE(t.FieldByName(u"blob")->IsNull());
}

// What the client writes for each field type, Null values included.
TEST(DataNode, RowsTravelByFieldType)
{
    // One column for each field type, and two rows: one with values and one left Null. The type
    // alone decides whether a column travels and as which kind, so the Null row must leave out the
    // same three columns as the full one.
    TDataNode node;
    TBufDataset &t = *node.DataSet();
    struct Col
    {
        const char *name;
        TFieldType type;
        int size;
        quint8 kind; // 0: left out
    };
    const Col cols[] = {
        {"s", ftString, 4, 2},     {"memo", ftMemo, 0, 2},      {"wide", ftWideString, 4, 2},
        {"small", ftSmallint, 0, 16}, {"int", ftInteger, 0, 16}, {"word", ftWord, 0, 16},
        {"bool", ftBoolean, 0, 8}, {"float", ftFloat, 0, 1},    {"cur", ftCurrency, 0, 1},
        {"date", ftDate, 0, 9},    {"dt", ftDateTime, 0, 9},    {"ts", ftTimeStamp, 0, 9},
        {"bytes", ftBytes, 8, 5},  {"blob", ftBlob, 0, 5},      {"graphic", ftGraphic, 0, 5},
        {"large", ftLargeint, 0, 18}, {"auto", ftAutoInc, 0, 0}, {"guid", ftGuid, 38, 0},
        {"variant", ftVariant, 0, 0},
    };
    for (const Col &c : cols)
        t.FieldDefs().Add(QString::fromLatin1(c.name), c.type, c.size);
    t.CreateDataset();
    const QDateTime when = xp::naiveDateTime(QDate(2026, 12, 16), QTime(8, 9, 10));
    t.Append();
    t.FieldByName(u"s")->SetAsString(QStringLiteral("longer than four"));
    t.FieldByName(u"memo")->SetAsString(QStringLiteral("memo"));
    t.FieldByName(u"wide")->SetAsString(QStringLiteral("шире"));
    t.FieldByName(u"small")->SetAsInteger(-2);
    // 70000 needs more than 16 bits, and the 65535 below would turn into -1 as a signed 16-bit
    // number, so both show that the values are not narrowed on the way.
    t.FieldByName(u"int")->SetAsInteger(70000);
    t.FieldByName(u"word")->SetAsInteger(65535);
    t.FieldByName(u"bool")->SetAsBoolean(true);
    t.FieldByName(u"float")->SetAsFloat(1.25);
    t.FieldByName(u"cur")->SetAsFloat(3.5);
    t.FieldByName(u"date")->SetAsDateTime(xp::naiveDateTime(QDate(2026, 12, 16), QTime(0, 0)));
    t.FieldByName(u"dt")->SetAsDateTime(when);
    t.FieldByName(u"ts")->SetAsDateTime(when);
    t.FieldByName(u"bytes")->SetAsBytes(QByteArray("\1\2\3", 3));
    t.FieldByName(u"blob")->SetAsBytes(QByteArray(2000, 'b'));
    t.FieldByName(u"graphic")->SetAsBytes(QByteArray()); // empty, not Null
    // This value lies outside the 32-bit range, so reading it back proves that all 64 bits travel.
    t.FieldByName(u"large")->SetAsLargeInt(-(1LL << 33));
    // This column and the variant one get real values, so their absence from the document comes
    // from their type and not from being Null.
    t.FieldByName(u"auto")->SetAsInteger(1);
    t.FieldByName(u"variant")->SetAsVariant(5);
    t.Post();
    t.Append(); // every field Null
    t.Post();

    auto doc = ParseBson(serialize(node));
    EXPECT_TRUE(t.Eof()); // the cursor is left past the last row
    EXPECT_EQ(doc->Values("Vars")->GetAsDocument()->Count(), 0);
    auto *data = static_cast<TBSONArrayItem *>(doc->Values("Data"));
    ASSERT_EQ(data->Count(), 2);
    const TBSONDocument &full = *data->GetItem(0)->GetAsDocument();
    const TBSONDocument &nulls = *data->GetItem(1)->GetAsDocument();
    // Position among the elements actually written. It is not advanced for columns that are left
    // out, so it would stay right even if such a column stood between others.
    int travelling = 0;
    for (const Col &c : cols) {
        SCOPED_TRACE(c.name);
        if (c.kind == 0) {
            EXPECT_FALSE(full.HasItem(c.name));
            EXPECT_FALSE(nulls.HasItem(c.name));
            continue;
        }
        EXPECT_EQ(full.Items(travelling)->Name(), QString::fromLatin1(c.name)); // field order
        EXPECT_EQ(full.Values(c.name)->Kind(), c.kind);
        // A Null field is written as an explicit null element instead of being skipped, so the
        // full row and the Null row have the same names.
        EXPECT_EQ(nulls.Values(c.name)->Kind(), 10); // Null travels as null
        ++travelling;
    }
    EXPECT_EQ(full.Values("s")->GetAsString(), QStringLiteral("longer than four")); // never cut to the size
    EXPECT_EQ(full.Values("wide")->GetAsString(), QStringLiteral("шире"));
    EXPECT_EQ(full.Values("word")->GetAsInteger(), 65535);
    EXPECT_EQ(full.Values("cur")->GetAsDouble(), 3.5);
    EXPECT_EQ(full.Values("dt")->GetAsDateTime(), when);
    EXPECT_EQ(full.Values("bytes")->GetAsBinary(), QByteArray("\1\2\3", 3));
    EXPECT_EQ(full.Values("blob")->GetAsBinary(), QByteArray(2000, 'b'));
    EXPECT_EQ(full.Values("graphic")->Kind(), 5);
    // An empty value of a binary field stays a binary element with zero bytes; were it written as
    // null, the difference between empty and Null would be lost on reading.
    EXPECT_TRUE(full.Values("graphic")->GetAsBinary().isEmpty());
    EXPECT_EQ(full.Values("large")->GetAsInt64(), -(1LL << 33));
}

// What the client writes comes back the same once the service adds columns.
TEST(DataNode, NullsEmptyBlobsAndLongTextsSurviveTheRoundTrip)
{
    TDataNode node;
    TBufDataset &t = *node.DataSet();
    t.FieldDefs().Add(QStringLiteral("name"), ftString, 4);
    t.FieldDefs().Add(QStringLiteral("born"), ftDateTime);
    t.FieldDefs().Add(QStringLiteral("photo"), ftBlob);
    t.FieldDefs().Add(QStringLiteral("n"), ftInteger);
    t.CreateDataset();
    // Longer than the declared size of 4 and than the 4090 limit for string fields, and outside
    // ASCII, so that any cut by characters or by encoded bytes would show.
    const QString longName(5000, QChar(0x0416));
    t.Append();
    t.FieldByName(u"name")->SetAsString(longName);
    t.FieldByName(u"photo")->SetAsBytes(QByteArray());
    t.Post();
    t.Append();
    t.FieldByName(u"born")->SetAsDateTime(xp::naiveDateTime(QDate(1990, 2, 3), QTime(4, 5, 6)));
    t.FieldByName(u"n")->SetAsInteger(0);
    t.Post();

    auto doc = ParseBson(serialize(node));
    // The client's document has no column descriptions for its rows, and rows without columns are
    // refused on reading, so the test adds them here before it sends the document back.
    auto *structure = static_cast<TBSONArrayItem *>(doc->Values("DataStruct"));
    const struct
    {
        const char *name;
        qint32 type, size;
    } columns[] = {{"name", etString, 4}, {"born", etDateTime, 8}, {"photo", etBinary, 0}, {"n", etInt32, 4}};
    for (const auto &c : columns) {
        auto entry = std::make_unique<TBSONDocumentItem>();
        entry->SetValue(QStringLiteral("Name"), std::make_unique<TBSONStringItem>(QString::fromLatin1(c.name)));
        entry->SetValue(QStringLiteral("Type"), int32Of(c.type));
        entry->SetValue(QStringLiteral("Size"), int32Of(c.size));
        // Moves the entry to the end of the array, so the columns come out in the order of the
        // list above.
        structure->SetItem(structure->Count(), std::move(entry));
    }
    auto back = deserialize(BsonBytes(*doc));
    ASSERT_NE(back, nullptr);
    TBufDataset &b = *back->DataSet();
    ASSERT_EQ(b.RecordCount(), 2);
    b.First();
    EXPECT_EQ(b.FieldByName(u"name")->AsString(), longName);
    EXPECT_TRUE(b.FieldByName(u"born")->IsNull()); // not 1899-12-30
    EXPECT_FALSE(b.FieldByName(u"photo")->IsNull());
    EXPECT_TRUE(b.FieldByName(u"photo")->AsBytes().isEmpty());
    // This field was never set in the first row and must come back Null, while the explicit 0 in
    // the second row must come back as 0. The pair guards against treating zero and Null alike.
    EXPECT_TRUE(b.FieldByName(u"n")->IsNull());
    b.Next();
    EXPECT_TRUE(b.FieldByName(u"name")->IsNull());
    EXPECT_EQ(b.FieldByName(u"born")->AsDateTime(), xp::naiveDateTime(QDate(1990, 2, 3), QTime(4, 5, 6)));
    EXPECT_TRUE(b.FieldByName(u"photo")->IsNull());
    EXPECT_FALSE(b.FieldByName(u"n")->IsNull());
    EXPECT_EQ(b.FieldByName(u"n")->AsInteger(), 0);
}

// Follows one refused value through the three links of the chain. The outer exception and its
// origin both carry 201, the origin's message says which field and value failed, and the innermost
// link is the conversion's own refusal.
TEST(DataNode, ARefusedValueNamesTheElement)
{
    Payload p;
    p.column("n", 6, 4);
    p.row().SetValue("n", std::make_unique<TBSONStringItem>(QStringLiteral("abc")));
    const Failure f = deserializeFailure(p.bytes());
    EXPECT_EQ(f.className, QStringLiteral("DeserializationException"));
    EXPECT_EQ(f.code, 201);
    EXPECT_EQ(f.originClass, QStringLiteral("CommandException"));
    EXPECT_EQ(f.originCode, 201);
    EXPECT_TRUE(f.originMessage.startsWith(QStringLiteral("SET FIELD[n]={"))) << f.originMessage.toStdString();
    EXPECT_TRUE(f.originMessage.contains(QStringLiteral("abc"))) << f.originMessage.toStdString();
    // The 2 after the colons equals the kind of the string element that was sent, and the part in
    // parentheses names the class of the conversion error.
    EXPECT_TRUE(f.originMessage.contains(QStringLiteral("}::2 ERROR(EConvertError)={"))) << f.originMessage.toStdString();
    // The refusal itself is a plain message: code 0.
    EXPECT_EQ(f.innerClass, QStringLiteral("DeserializationException"));
    EXPECT_EQ(f.innerCode, 0);
}

// A payload of many rows written with the builder, with the places of row
// lengths and elements noted, so that a test can damage them: "n" the row
// number, "a" a text of its own, "b" a text that repeats, "t" a date-time.
struct RawRows
{
    QByteArray bytes;
    std::vector<qsizetype> rowLength; // offset of each row's stated length
    // Bytes from the stated length to the end of the row, closing zero included, which is exactly
    // what an undamaged length states. The kind byte and the key in front are not counted.
    std::vector<qsizetype> rowSize;
    std::vector<qsizetype> element; // offset of each row's "n" element
};

QString rowText(int r)
{
    // Different for each row, so that a message quoting this text identifies the row it came from.
    return QStringLiteral("Студент %1").arg(r);
}

QString rowGroup(int r)
{
    // Only seven different texts occur: rows 2, 9 and 16 all get the one ending in 2.
    return QStringLiteral("ИС-%1").arg(r % 7);
}

qint64 rowTime(int r)
{
    // Milliseconds since the epoch, 61 seconds apart: row 2 gives 1700000122000. Neighbouring rows
    // differ in minutes as well as seconds.
    return 1700000000000LL + qint64(r) * 61000;
}

// Writes the bytes directly and notes offsets as it goes, which a finished item tree could not
// provide. The offsets stay valid only while damage keeps the total length unchanged, so tests
// overwrite bytes and never insert any.
RawRows rawRows(int rows)
{
    xp::BsonBuilder b(1 << 20);
    b.beginDocument("Vars");
    b.end();
    b.beginArray("DataStruct");
    const struct
    {
        const char *name;
        qint32 type;
    } columns[] = {{"n", etInt32}, {"a", etString}, {"b", etString}, {"t", etDateTime}};
    for (quint32 c = 0; c < 4; ++c) {
        b.beginDocument(xp::BsonBuilder::Index(c));
        b.appendString("Name", std::string_view(columns[c].name));
        b.appendInt32("Type", columns[c].type);
        // The same size for all columns; it lies within the limit for strings, so "a" and "b"
        // become string fields and not memos.
        b.appendInt32("Size", 40);
        b.end();
    }
    b.end();
    b.beginArray("Data");
    RawRows raw;
    for (int r = 0; r < rows; ++r) {
        const xp::BsonBuilder::Index key{quint32(r)};
        // Must be taken before the row is opened. The row's length follows one kind byte, the key
        // and the key's closing zero, hence 2 plus the key's size: for row 12 the length starts 4
        // bytes further on.
        raw.rowLength.push_back(b.size() + 2 + qsizetype(std::string_view(key).size()));
        b.beginDocument(key);
        // With the row open and its length field in place, the next byte written is the kind byte
        // of "n", and that is the offset noted.
        raw.element.push_back(b.size());
        b.appendInt32("n", r);
        b.appendString("a", rowText(r));
        b.appendString("b", rowGroup(r));
        b.appendDateTime("t", rowTime(r));
        b.end();
        // Only after the row is closed does the size include its final zero byte.
        raw.rowSize.push_back(b.size() - raw.rowLength.back());
    }
    raw.bytes = b.finish();
    return raw;
}

// Row r refuses its value: its text "a" under "n"'s name is not an integer.
void refuseRow(RawRows &raw, int r)
{
    // Swaps the names of the first two elements. "n" starts at offset 0 with its kind byte, so its
    // name is at 1; after the closing zero and the 4 value bytes the next kind byte is at 7 and
    // the name "a" at 8, which is 1 + 2 + 4 + 1. No length changes, so the document stays well
    // formed.
    raw.bytes[raw.element[size_t(r)] + 1] = 'a';
    raw.bytes[raw.element[size_t(r)] + 1 + 2 + 4 + 1] = 'n';
}

// Large answers are converted in pieces side by side (on a machine with more
// than one core): the rows still come in their order, and of several refused
// values the first in row order is the one reported, wherever the pieces
// happen to be cut.
TEST(DataNode, ALargeAnswerKeepsItsRowOrderAndReportsItsFirstRefusal)
{
    constexpr int Rows = 80000;
    const RawRows raw = rawRows(Rows);
    auto node = deserialize(raw.bytes);
    ASSERT_NE(node, nullptr);
    TBufDataset &t = *node->DataSet();
    ASSERT_EQ(t.RecordCount(), Rows);
    // The field objects are fetched once and read the record under the cursor, which avoids four
    // name lookups in each of the 80000 steps.
    const TField *n = t.FieldByName(u"n"), *a = t.FieldByName(u"a"), *g = t.FieldByName(u"b"),
                 *at = t.FieldByName(u"t");
    int r = 0;
    for (t.First(); !t.Eof(); t.Next(), ++r) {
        // Stops at the first wrong row; going on could print a failure for every row that follows.
        ASSERT_EQ(n->AsInteger(), r);
        ASSERT_EQ(a->AsString(), rowText(r));
        ASSERT_EQ(g->AsString(), rowGroup(r)); // repeated texts
        ASSERT_EQ(at->AsDateTime(), xp::naiveFromMSecsSinceEpoch(rowTime(r)));
    }

    // Each list is ascending, so its first entry is the row that must be reported. The cases are
    // one refusal near each end, one near the end alone, and two neighbours in the middle, rows
    // 40000 and 40001.
    for (const std::vector<int> &refused : {std::vector<int>{17, Rows - 3}, std::vector<int>{Rows - 3},
                                            std::vector<int>{Rows / 2, Rows / 2 + 1}}) {
        // Each case damages its own copy, so refusals of one case do not carry over into the next.
        RawRows damaged = raw;
        for (int row : refused)
            refuseRow(damaged, row);
        // The message quotes the text of the refused row, and since that text is different in
        // every row, the comparison shows which of the refusals won.
        const Failure f = deserializeFailure(damaged.bytes);
        EXPECT_EQ(f.code, 201);
        EXPECT_TRUE(f.originMessage.startsWith(QStringLiteral("SET FIELD[n]={\"%1\"}").arg(rowText(refused[0]))))
            << f.originMessage.toStdString();
    }
}

// A row's stated length is not trusted, as the BSON unit's reader does not
// trust it: a row that states the length of itself and the next row does
// not swallow the next row.
TEST(DataNode, RowsThatStateAWrongLengthStillArriveWhole)
{
    constexpr int Rows = 3000;
    // The last value is Rows - 2 because the damage needs a following row: there, row 2998 claims
    // the final row 2999.
    for (int damaged : {0, 7, Rows / 2, Rows - 2}) {
        SCOPED_TRACE(damaged);
        RawRows raw = rawRows(Rows);
        // The false length covers this row, the next row's kind byte, key and closing zero, and
        // the next row itself. For row 7 that is both row sizes plus 2 plus 1 for the key "8". It
        // ends exactly on a row boundary, so a reader that believed it would lose a row without
        // meeting broken bytes. BSON lengths are little-endian.
        qToLittleEndian(qint32(raw.rowSize[size_t(damaged)] + raw.rowSize[size_t(damaged) + 1] + 2
                               + qsizetype(QByteArray::number(damaged + 1).size())),
                        raw.bytes.data() + raw.rowLength[size_t(damaged)]);
        auto node = deserialize(raw.bytes);
        ASSERT_NE(node, nullptr);
        TBufDataset &t = *node->DataSet();
        // The count shows that no row was swallowed, and the loop below that none was repeated or
        // moved.
        ASSERT_EQ(t.RecordCount(), Rows);
        int r = 0;
        for (t.First(); !t.Eof(); t.Next(), ++r)
            ASSERT_EQ(t.FieldByName(u"n")->AsInteger(), r);
    }
}

// The rows are checked before any value counts: a malformed row far on is
// reported, not a value refused in an earlier row.
TEST(DataNode, AMalformedRowIsReportedBeforeAnEarlierRefusedValue)
{
    constexpr int Rows = 60000;
    RawRows raw = rawRows(Rows);
    refuseRow(raw, 5);
    // First makes sure that row 5 alone really is refused; without this the second half could pass
    // although there was nothing for the malformed row to take precedence over.
    const Failure refused = deserializeFailure(raw.bytes);
    EXPECT_TRUE(refused.originMessage.startsWith(QStringLiteral("SET FIELD[n]="))) << refused.originMessage.toStdString();

    // An element of a kind nobody reads, in a late row.
    raw.bytes[raw.element[Rows - 100]] = char(6);
    // The kind byte of the first element in row 59900 is now 6. The refusal in row 5 is still
    // present, but the message must be about the malformed row.
    const Failure f = deserializeFailure(raw.bytes);
    EXPECT_EQ(f.code, 201);
    EXPECT_EQ(f.originMessage, QStringLiteral("Unimplemented element handler 6"));
}

// Sets the zone of this process for one test.
class ZoneForTest
{
public:
    // The flag is kept beside the old value because an unset variable and an empty one both read
    // as empty bytes, and the destructor has to restore the right one.
    explicit ZoneForTest(const char *zone) : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        // Changing the variable is not enough: the C library keeps the zone it has read until
        // tzset makes it look again.
        tzset();
    }
    // Restoring in the destructor also covers tests that leave early through a skip or a failed
    // assertion, so the zone does not leak into later tests.
    ~ZoneForTest()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_old;
    bool m_had;
};

// No zone is ever applied to a date-time: one that local time skips (Moscow
// put its clocks from 02:00 to 03:00 on 28.03.2010) arrives valid with its
// fields, as a variable and as a column value, and travels back the same.
TEST(DataNode, DateTimesThatLocalTimeSkipsArriveWhole)
{
    ZoneForTest zone("Europe/Moscow");
    // If 02:30 counts as a valid local time here, the gap does not show on this machine and the
    // test would prove nothing, so it is skipped.
    if (QDateTime(QDate(2010, 3, 28), QTime(2, 30)).isValid())
        GTEST_SKIP() << "no zone data for Europe/Moscow here";
    // The naive conversion takes the fields as they are, so the number stands for 02:30 itself and
    // is not shifted by an offset.
    const qint64 ms = xp::naiveMSecsSinceEpoch(xp::naiveDateTime(QDate(2010, 3, 28), QTime(2, 30)));
    Payload p;
    p.var("when", std::make_unique<TBSONDatetimeItem>(xp::naiveFromMSecsSinceEpoch(ms)));
    p.column("at", 5, 8);
    p.row().SetValue("at", std::make_unique<TBSONDatetimeItem>(xp::naiveFromMSecsSinceEpoch(ms)));
    auto node = deserialize(p.bytes());
    ASSERT_NE(node, nullptr);
    const QDateTime when = node->GetVar(QStringLiteral("when")).toDateTime();
    EXPECT_TRUE(when.isValid());
    EXPECT_EQ(when.date(), QDate(2010, 3, 28));
    EXPECT_EQ(when.time(), QTime(2, 30));
    TBufDataset &t = *node->DataSet();
    t.First();
    const QDateTime at = t.FieldByName(u"at")->AsDateTime();
    EXPECT_TRUE(at.isValid());
    EXPECT_EQ(at.time(), QTime(2, 30));

    // Written back, and a value entered as local time keeps its fields too.
    t.Edit();
    // This date-time is built as local time and falls into the same gap; what counts is that its
    // date and time fields are taken over unchanged.
    t.FieldByName(u"at")->SetAsDateTime(QDateTime(QDate(2010, 3, 28), QTime(2, 45)));
    t.Post();
    const auto doc = ParseBson(serialize(*node));
    const TBSONItem *row = static_cast<TBSONArrayItem *>(doc->Values("Data"))->GetItem(0);
    // Compares the raw milliseconds, where no conversion on reading could hide a shift. 02:45 is
    // 15 minutes after 02:30, so the stored number must be greater by exactly 900000.
    EXPECT_EQ(static_cast<const TBSONDatetimeItem *>(row->GetValue(QStringLiteral("at")))->MSecs(), ms + 15 * 60000);
    EXPECT_EQ(doc->Values("Vars")->GetValue(QStringLiteral("when"))->GetAsDateTime().time(), QTime(2, 30));
}

// Whatever is wrong with the payload, the caller sees one outer class and code and finds the cause
// in Origin. The cases range from unreadable bytes to well-formed documents whose content cannot
// be taken.
TEST(DataNode, MalformedPayloadsFailAsDeserialization)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        // Left empty where only the classes and codes are checked and not the wording.
        QString originMessage;
    };
    Payload rowsWithoutColumns;
    rowsWithoutColumns.row().SetValue("a", int32Of(1));
    Payload tooMany;
    // Variables named "0" to "32", one more than the dictionary of a node holds; the document
    // itself is perfectly valid BSON.
    for (int i = 0; i < 33; ++i)
        tooMany.var(QByteArray::number(i).constData(), int32Of(i));
    // The first bytes have a correct length of 7 but an element of kind 6; the second state a
    // length of 16 and end right after it.
    const std::vector<Case> cases = {
        {"not a document", QByteArray("\x07\x00\x00\x00\x06\x00\x00", 7), QStringLiteral("Unimplemented element handler 6")},
        {"cut short", QByteArray("\x10\x00\x00\x00", 4), QStringLiteral("_ReadDocument: missing terminating zero")},
        {"33 variables", tooMany.bytes(), QStringLiteral("only 32 entries supported")},
        {"rows without columns", rowsWithoutColumns.bytes(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Failure f = deserializeFailure(c.bytes);
        EXPECT_EQ(f.className, QStringLiteral("DeserializationException"));
        EXPECT_EQ(f.code, 201);
        EXPECT_EQ(f.originClass, QStringLiteral("CommandException"));
        EXPECT_EQ(f.originCode, 201);
        if (!c.originMessage.isEmpty()) {
            EXPECT_EQ(f.originMessage, c.originMessage);
        }
    }
    // No bytes at all is not a failure: it is the counterpart of a node with nothing to send and
    // gives a null node.
    EXPECT_EQ(deserialize(QByteArray()), nullptr);
}

// Pins the limit of 32, the case-sensitive names, the index checks and what happens with
// duplicates. The limit counts entries, so replacing a value in a full dictionary still works.
TEST(DictionarySV, HoldsThirtyTwoEntries)
{
    TDictionarySV d;
    for (int i = 0; i < 32; ++i)
        d.Add(QStringLiteral("v%1").arg(i), i);
    try {
        d.Add(QStringLiteral("v32"), 32);
        FAIL() << "no error";
    } catch (const ERangeError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("only 32 entries supported"));
    }
    // The refused addition must leave the dictionary as it was, not half extended.
    EXPECT_EQ(d.Count(), 32);
    d.SetValue(QStringLiteral("v3"), QStringLiteral("three")); // replaces, so it fits
    EXPECT_EQ(d.GetValue(3), QVariant(QStringLiteral("three")));
    // "V3" differs from "v3" and would need a new, thirty-third entry, so the call fails on the
    // limit instead of replacing.
    EXPECT_THROW(d.SetValue(QStringLiteral("V3"), 0), ERangeError); // names are case-sensitive

    struct Case
    {
        std::function<void()> call;
        QString message;
    };
    // Tests both edges: -1 is just below the first index, and 32, the count, is just above the
    // last one, 31. Names and values have messages of their own.
    const Case cases[] = {
        {[&] { d.GetName(-1); }, QStringLiteral("Name index < 0")},
        {[&] { d.GetName(32); }, QStringLiteral("Name index >= count")},
        {[&] { d.GetValue(-1); }, QStringLiteral("Value index < 0")},
        {[&] { d.GetValue(32); }, QStringLiteral("Value index >= count")},
    };
    for (const Case &c : cases) {
        try {
            c.call();
            // Records the failure without leaving the function, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.message.toStdString();
        } catch (const ERangeError &e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }

    TDictionarySV dup;
    dup.Add(QStringLiteral("a"), 1);
    // Add does not look for an existing name, so both entries are stored. Lookup here finds the
    // earlier value, whereas the written payload carries the later one.
    dup.Add(QStringLiteral("a"), 2);
    QVariant v;
    EXPECT_TRUE(dup.TryGetValue(QStringLiteral("a"), v));
    EXPECT_EQ(v, QVariant(1)); // the first wins
}

TEST(DataFormatFactory, FormatsByNumber)
{
    // An unknown format number is refused in the constructor, before any data is touched, with
    // code 200 and no Origin, as there is no underlying error to report.
    for (qint32 bad : {3, -1, 100}) {
        try {
            TDataFormatFactory factory(bad);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const DataFormatException &e) {
            EXPECT_EQ(e.Code, 200);
            EXPECT_EQ(e.Origin, nullptr);
        }
    }
    TDataNode node;
    node.Vars.Add(QStringLiteral("a"), 1);
    // These two formats can be constructed, but writing gives empty bytes even for a node that has
    // a variable, and reading gives a null node.
    for (qint32 other : {dfJSON, dfXML}) {
        TDataFormatFactory factory(other);
        QByteArray bytes("stale");
        factory.Serialize(bytes, &node);
        EXPECT_TRUE(bytes.isEmpty());
        // The five bytes are a complete empty BSON document, so the null result comes from the
        // chosen format and not from bad input.
        EXPECT_EQ(factory.Deserialize(QByteArray("\x05\0\0\0\0", 5), false), nullptr);
    }
}

// A node starts with a table of its own and gives up ownership once SetDataSet puts another in its
// place. The given table must then outlive the node, which the inner block arranges.
TEST(DataNode, AGivenTableIsNotOwned)
{
    auto own = std::make_unique<TBufDataset>();
    own->FieldDefs().Add(QStringLiteral("a"), ftInteger);
    own->CreateDataset();
    own->Append();
    own->FieldByName(u"a")->SetAsInteger(9);
    own->Post();
    {
        TDataNode node;
        EXPECT_TRUE(node.OwnsDataSet());
        node.SetDataSet(own.get());
        EXPECT_FALSE(node.OwnsDataSet());
        EXPECT_EQ(node.DataSet(), own.get());
        auto doc = ParseBson(serialize(node));
        // Shows that the given table is really the one written, and not the one the node started
        // with.
        EXPECT_EQ(static_cast<TBSONArrayItem *>(doc->Values("Data"))->GetItem(0)->GetValue(QStringLiteral("a"))->GetAsInteger(), 9);
    }
    // Were the node to delete the table at the end of the block, this would read freed memory and
    // the unique_ptr would delete it a second time.
    EXPECT_EQ(own->RecordCount(), 1); // still ours after the node is gone
}

namespace {

// What the BSON unit's document reader raises for the bytes, and where it
// leaves the stream; empty class name when the bytes read.
struct ReadFailure
{
    QString className;
    QString message;
    qint64 position = 0;
};

ReadFailure treeFailure(const QByteArray &bytes)
{
    ReadFailure f;
    // Declared outside the try block because its position is read after the failure.
    TBytesStream in(bytes);
    try {
        TBSONDocument doc;
        doc.ReadStream(in);
    } catch (const Exception &e) {
        f.className = e.className();
        f.message = e.message();
    }
    f.position = in.Position();
    return f;
}

// Runs the same bytes through the payload reader and unwraps the exception: the outer one must
// carry 201 and repeat the message of its Origin, and it is the Origin that is compared with the
// document reader's failure.
ReadFailure payloadFailure(const QByteArray &bytes)
{
    ReadFailure f;
    TBytesStream in(bytes);
    TDataNode node;
    try {
        DataNodeFromBson(in, node);
    } catch (const CommandException &e) {
        EXPECT_EQ(e.Code, 201);
        EXPECT_EQ(e.message(), e.Origin->message());
        f.className = e.Origin->className();
        f.message = e.Origin->message();
    }
    f.position = in.Position();
    return f;
}

// Precondition: the document reader must fail on the bytes. Comparing the stream position as well
// shows that both readers stop at the same byte, not merely with the same words.
void expectSameFailure(const QByteArray &bytes, const char *what)
{
    const ReadFailure tree = treeFailure(bytes);
    ASSERT_FALSE(tree.className.isEmpty()) << what;
    const ReadFailure payload = payloadFailure(bytes);
    EXPECT_EQ(payload.className, tree.className) << what;
    EXPECT_EQ(payload.message, tree.message) << what;
    EXPECT_EQ(payload.position, tree.position) << what;
}

// A payload of every element kind the reader meets, with a row value the
// column refuses, so that a malformed tail must win over the refusal.
QByteArray richPayload()
{
    TBSONDocument doc;
    TBSONItem *vars = doc.SetValue("Vars", std::make_unique<TBSONDocumentItem>());
    vars->SetValue(QStringLiteral("n"), std::make_unique<TBSONIntItem>(7));
    vars->SetValue(QStringLiteral("re"), std::make_unique<TBSONRegExItem>(QStringLiteral("a+"), QStringLiteral("i")));
    vars->SetValue(QStringLiteral("ref"), std::make_unique<TBSONDBRefItem>(QStringLiteral("ns"), QStringLiteral("012345678901")));
    auto scoped = std::make_unique<TBSONScopedJSItem>();
    scoped->SetCode(QStringLiteral("x"));
    // A script with a scope nests a whole document inside an element, which gives cuts and broken
    // bytes inner lengths to fall into.
    scoped->Scope().SetValue("s", std::make_unique<TBSONIntItem>(1));
    vars->SetValue(QStringLiteral("js"), std::move(scoped));
    vars->SetValue(QStringLiteral("oid"), std::make_unique<TBSONObjectIDItem>(QStringLiteral("000000000001")));
    TBSONItem *structure = doc.SetValue("DataStruct", std::make_unique<TBSONArrayItem>());
    auto entry = std::make_unique<TBSONDocumentItem>();
    entry->SetValue(QStringLiteral("Name"), std::make_unique<TBSONStringItem>(QStringLiteral("id")));
    entry->SetValue(QStringLiteral("Type"), std::make_unique<TBSONIntItem>(etInt32));
    entry->SetValue(QStringLiteral("Size"), std::make_unique<TBSONIntItem>(0));
    structure->SetItem(0, std::move(entry));
    TBSONItem *data = doc.SetValue("Data", std::make_unique<TBSONArrayItem>());
    auto row = std::make_unique<TBSONDocumentItem>();
    // Text for an integer column: well-formed BSON that the column refuses. In damaged bytes the
    // damage has to be reported, not this.
    row->SetValue(QStringLiteral("id"), std::make_unique<TBSONStringItem>(QStringLiteral("not a number")));
    row->SetValue(QStringLiteral("b"), std::make_unique<TBSONBinaryItem>(QByteArray("\x01\x02", 2)));
    row->SetValue(QStringLiteral("t"), std::make_unique<TBSONDatetimeItem>(xp::naiveDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))));
    data->SetItem(0, std::move(row));
    return BsonBytes(doc);
}

} // namespace

// Tries each length from 0 up to one byte short of the whole, so that a cut falls inside every
// length, name and value. Zero bytes are a failure here, unlike in the factory's Deserialize,
// which returns null for them.
TEST(DataNodeFromBson, EveryCutOfAPayloadFailsAsTheDocumentReaderDoes)
{
    const QByteArray bytes = richPayload();
    for (qsizetype n = 0; n < bytes.size(); ++n)
        expectSameFailure(bytes.left(n), qPrintable(QStringLiteral("cut at %1").arg(n)));
}

TEST(DataNodeFromBson, BrokenBytesFailAsTheDocumentReaderDoes)
{
    const QByteArray bytes = richPayload();
    // Each byte in turn replaced by values that break lengths, kinds and names.
    for (qsizetype i = 4; i < bytes.size(); ++i) {
        // The loop starts at 4 to leave the outer length alone. 0x06 is an unhandled kind, 0x00
        // ends a name early, and 0x80 or 0xff in the top byte of a length makes it negative.
        for (const char b : {char(0x06), char(0x7f), char(0xff), char(0x00), char(0x80)}) {
            QByteArray broken = bytes;
            broken[i] = b;
            // Some replacements only alter a value or a name, or equal the byte already there.
            // Then there is no reader failure to compare with, while the payload reader may still
            // refuse the row value.
            if (treeFailure(broken).className.isEmpty())
                continue; // still a document
            expectSameFailure(broken, qPrintable(QStringLiteral("byte %1 = %2").arg(i).arg(quint8(b))));
        }
    }
}

TEST(DataNodeFromBson, NestingBeyondTheLimitFailsAsTheDocumentReaderDoes)
{
    // One depth below the limit, the limit itself and one above it, so a limit that is off by one
    // in either reader shows up.
    for (const int depth : {99, 100, 101}) {
        // Vars holding documents nested depth levels in all.
        QByteArray inner = QByteArray::fromHex("0500000000");
        // The innermost empty document is already level 1, so depth - 1 wrappings give depth
        // levels in all.
        for (int level = 1; level < depth; ++level) {
            // Wraps the document in another one: 4 bytes for the length, a kind byte, the name
            // with its zero, the inner document and the closing zero. Each level adds 8 bytes, so
            // the sizes go 5, 13, 21.
            QByteArray doc = QByteArray::fromHex("00000000") + "\x03" + "d" + '\0' + inner + '\0';
            // The length counts the whole document including its own 4 bytes, so it can be filled
            // in only after the parts are joined.
            qToLittleEndian(qint32(doc.size()), doc.data());
            inner = doc;
        }
        // 100 levels are still accepted by both readers; at 101 both must refuse, and in the same
        // way.
        if (depth <= 100) {
            EXPECT_TRUE(treeFailure(inner).className.isEmpty());
            EXPECT_TRUE(payloadFailure(inner).className.isEmpty());
        } else {
            expectSameFailure(inner, "too deep");
        }
    }
}
