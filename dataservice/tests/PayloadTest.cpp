// The answer writer against the client library's BSON reader, and the
// request decoder's reading rules.
#include "BSON.h"
#include "CommandHandler.h"
#include "DateUtils.h"
#include "PayloadWriter.h"
#include "RequestDecoder.h"
#include "Streams.h"
#include "Variants.h"

#include <gtest/gtest.h>

namespace xp::ds {
namespace {

// The stream position after reading is the check: a document whose own length field is shorter
// than the bytes would parse well and leave a tail unread. The expectation is not fatal, so the
// caller still gets the document to look into.
std::unique_ptr<TBSONDocument> readDoc(const QByteArray &bytes)
{
    auto doc = std::make_unique<TBSONDocument>();
    TBytesStream s(bytes);
    doc->ReadStream(s);
    EXPECT_EQ(s.Position(), bytes.size()) << "the written length must match the bytes";
    return doc;
}

// A null variable is dropped before the answer is judged empty, so an answer holding only nulls
// gives zero bytes, not a document with an empty "Vars".
TEST(PayloadWriter, AnEmptyAnswerIsAnEmptyPayload)
{
    Answer a;
    EXPECT_TRUE(encodeAnswer(a).isEmpty());
    a.setVar(QStringLiteral("x"), xp::varNull());
    EXPECT_TRUE(encodeAnswer(a).isEmpty());
}

TEST(PayloadWriter, AnswerHasVarsDataStructAndDataInOrder)
{
    Answer a;
    a.setVar(QStringLiteral("ErrorMessage"), QStringLiteral("нет"));
    a.setVar(QStringLiteral("n"), 5);
    // 2 to the power of 40 does not fit 32 bits, so it must go out as BSON kind 0x12 (int64),
    // while the 5 above goes as 0x10 (int32).
    a.setVar(QStringLiteral("big"), QVariant::fromValue<qlonglong>(1LL << 40));
    // An invalid QVariant counts as null: four variables are set and three are expected in "Vars"
    // below.
    a.setVar(QStringLiteral("skip"), QVariant());
    a.addColumn(QStringLiteral("ID"), ElementType::Int64);
    a.addColumn(QStringLiteral("Name"), ElementType::String, 30);
    a.addColumn(QStringLiteral("Memo"), ElementType::String);
    a.addColumn(QStringLiteral("When"), ElementType::DateTime);
    // The 999 ms tell cutting from rounding: 23:59:58.999 must come back as 23:59:58, where
    // rounding would give 23:59:59. The null Memo and the leap day go through the same row.
    a.addRow({QVariant::fromValue<qlonglong>(7), QStringLiteral("Ёлкин"), xp::varNull(),
              xp::naiveDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 999))});
    auto doc = readDoc(encodeAnswer(a));
    // Fatal on purpose, as the lines below take items 0 to 2 by index. The order counts too:
    // "DataStruct" has to stand before the "Data" it describes.
    ASSERT_EQ(doc->Count(), 3);
    EXPECT_EQ(doc->Items(0)->Name(), QStringLiteral("Vars"));
    EXPECT_EQ(doc->Items(1)->Name(), QStringLiteral("DataStruct"));
    EXPECT_EQ(doc->Items(2)->Name(), QStringLiteral("Data"));

    TBSONDocument *vars = doc->Items(0)->GetAsDocument();
    ASSERT_EQ(vars->Count(), 3);
    EXPECT_EQ(vars->Values("ErrorMessage")->GetAsString(), QStringLiteral("нет"));
    EXPECT_EQ(vars->Values("n")->Kind(), 0x10);
    EXPECT_EQ(vars->Values("big")->Kind(), 0x12);

    // The type and size numbers are written out instead of being taken from ElementType, so
    // renumbering the enum fails here rather than silently changing what goes over the wire. A
    // column added without a size, as Memo is, carries -1.
    const TBSONItem *ds = doc->Items(1);
    ASSERT_EQ(ds->GetItem(1)->GetValue(QStringLiteral("Name"))->GetAsString(), QStringLiteral("Name"));
    EXPECT_EQ(ds->GetItem(1)->GetValue(QStringLiteral("Type"))->GetAsInteger(), 2);
    EXPECT_EQ(ds->GetItem(1)->GetValue(QStringLiteral("Size"))->GetAsInteger(), 30);
    EXPECT_EQ(ds->GetItem(2)->GetValue(QStringLiteral("Size"))->GetAsInteger(), -1);
    EXPECT_EQ(ds->GetItem(0)->GetValue(QStringLiteral("Type"))->GetAsInteger(), 7);

    const TBSONItem *row = doc->Items(2)->GetItem(0);
    EXPECT_EQ(row->GetValue(QStringLiteral("ID"))->GetAsInt64(), 7);
    EXPECT_EQ(row->GetValue(QStringLiteral("Name"))->GetAsString(), QStringLiteral("Ёлкин"));
    // A null cell is written as an element of kind 0x0A (BSON null), unlike a null variable, which
    // is left out.
    EXPECT_EQ(row->GetValue(QStringLiteral("Memo"))->Kind(), 0x0A);
    // Whole seconds, the wall clock unchanged.
    EXPECT_EQ(row->GetValue(QStringLiteral("When"))->GetAsDateTime(), xp::naiveDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
}

// The answer goes straight into the request decoder, which reads the same layout. A row set with
// no rows must keep its column, or the receiver could not tell it from an answer without a row
// set.
TEST(PayloadWriter, ColumnsWithoutRowsStillDescribeTheRowSet)
{
    Answer a;
    a.addColumn(QStringLiteral("xml"), ElementType::String);
    const RequestData d = decodeRequest(encodeAnswer(a));
    ASSERT_EQ(d.columns.size(), 1u);
    EXPECT_TRUE(d.rows.empty());
}

// Texts as PostgreSQL prints them, turned into a wall clock of whole seconds. A fraction is cut
// and a zone offset is read over but not applied: "13:45:07.5-05:30" stays 13:45:07. Values that
// have no such clock reading, such as infinity, a BC date or month 13, are refused with false.
TEST(PayloadWriter, PgDateTimeTexts)
{
    struct Case
    {
        const char *text;
        bool ok;
        // Left default in the refused cases, where it is not compared.
        QDateTime expected;
    };
    // A text with a time alone has no date of its own and lands on day zero, so "07:30:15" is
    // 07:30:15 of that day.
    const QDate zero = xp::dayZero().date();
    const Case cases[] = {
        {"2024-03-15", true, xp::naiveDateTime(QDate(2024, 3, 15), QTime(0, 0))},
        {"1970-01-01 00:00:00", true, xp::naiveDateTime(QDate(1970, 1, 1), QTime(0, 0))},
        {"1899-12-30 12:00:00", true, xp::naiveDateTime(QDate(1899, 12, 30), QTime(12, 0))},
        {"2024-03-15 13:45:07.999999", true, xp::naiveDateTime(QDate(2024, 3, 15), QTime(13, 45, 7))},
        {"2024-03-15 13:45:07+03", true, xp::naiveDateTime(QDate(2024, 3, 15), QTime(13, 45, 7))},
        {"2024-03-15 13:45:07.5-05:30", true, xp::naiveDateTime(QDate(2024, 3, 15), QTime(13, 45, 7))},
        {"1600-02-29 01:02:03", true, xp::naiveDateTime(QDate(1600, 2, 29), QTime(1, 2, 3))},
        {"07:30:15", true, xp::naiveDateTime(zero, QTime(7, 30, 15))},
        {"23:59:59.5+03", true, xp::naiveDateTime(zero, QTime(23, 59, 59))},
        {"infinity", false, {}},
        {"-infinity", false, {}},
        {"0044-03-15 BC", false, {}},
        {"2024-13-01", false, {}},
        {"", false, {}},
    };
    for (const Case &k : cases) {
        qint64 ms = 0;
        // The parser takes the length as an argument, so the empty text reaches it as length 0 and
        // must be refused.
        const bool ok = parsePgDateTime(k.text, int(std::strlen(k.text)), ms);
        EXPECT_EQ(ok, k.ok) << k.text;
        // The value is compared only when parsing succeeded and was meant to. Otherwise a wrong
        // verdict, already reported above, would add a second, misleading failure about ms.
        if (ok && k.ok) {
            EXPECT_EQ(xp::naiveFromMSecsSinceEpoch(ms), k.expected) << k.text;
        }
    }
}

// The keys are PostgreSQL type OIDs. Several of them share one element type, both integer widths
// 21 and 23 becoming Int32 for instance, so the mapping cannot be turned back into the database
// type.
TEST(PayloadWriter, TypeMapping)
{
    const std::pair<unsigned, ElementType> cases[] = {
        {21, ElementType::Int32},   {23, ElementType::Int32},   {20, ElementType::Int64},     {26, ElementType::Int64},
        {700, ElementType::Float},  {701, ElementType::Float},  {1700, ElementType::Float},   {16, ElementType::Boolean},
        {1082, ElementType::DateTime}, {1114, ElementType::DateTime}, {1184, ElementType::DateTime},
        {1083, ElementType::DateTime}, {17, ElementType::Binary}, {25, ElementType::String},  {1043, ElementType::String},
        {2950, ElementType::String}, {114, ElementType::String},
    };
    for (const auto &k : cases)
        EXPECT_EQ(elementTypeOf(k.first), k.second) << k.first;
    // For these character types the modifier is the declared length plus 4: 24 gives 20 and 5
    // gives 1. A modifier of -1 means no declared length and must pass through as -1, not become
    // -5.
    EXPECT_EQ(elementSizeOf(1043, 24), 20); // varchar(20)
    EXPECT_EQ(elementSizeOf(1042, 5), 1);   // char(1)
    EXPECT_EQ(elementSizeOf(1043, -1), -1); // varchar
    EXPECT_EQ(elementSizeOf(25, -1), -1);
}

// Requests, built with the client library's BSON classes.
QByteArray requestBytes(const std::function<void(TBSONDocument &)> &fill)
{
    // The callback fills a document that lives only for this call; what the test keeps is the
    // written bytes, so the decoder cannot lean on the objects that made them.
    TBSONDocument doc;
    fill(doc);
    TMemoryStream s;
    doc.WriteStream(s);
    return s.Bytes();
}

// Builds one "DataStruct" entry and takes ownership of the items. They are passed as items, not as
// plain values, so that a test can choose a wrong BSON kind. A null name leaves "Name" out
// altogether; type and size are not checked for null.
std::unique_ptr<TBSONItem> dsEntry(std::unique_ptr<TBSONItem> name, std::unique_ptr<TBSONItem> type,
                                   std::unique_ptr<TBSONItem> size)
{
    auto e = std::make_unique<TBSONDocumentItem>();
    if (name)
        e->GetAsDocument()->SetValue("Name", std::move(name));
    e->GetAsDocument()->SetValue("Type", std::move(type));
    e->GetAsDocument()->SetValue("Size", std::move(size));
    return e;
}

// Nine variables go in and seven come out. The null and the regular expression are skipped without
// an error, so has() is false for both, and a handler sees a null variable just as one never sent.
TEST(RequestDecoder, ReadsVariablesByKindAndLeavesNullsOut)
{
    const QByteArray bytes = requestBytes([](TBSONDocument &d) {
        auto v = std::make_unique<TBSONDocumentItem>();
        TBSONDocument &vars = *v->GetAsDocument();
        vars.SetValue("i", std::make_unique<TBSONIntItem>(-3));
        vars.SetValue("l", std::make_unique<TBSONInt64Item>(1LL << 33));
        vars.SetValue("d", std::make_unique<TBSONDoubleItem>(0.25));
        vars.SetValue("s", std::make_unique<TBSONStringItem>(QStringLiteral("Ъ")));
        vars.SetValue("b", std::make_unique<TBSONBooleanItem>(true));
        vars.SetValue("bin", std::make_unique<TBSONBinaryItem>(QByteArray("\x01\x02", 2)));
        vars.SetValue("t", std::make_unique<TBSONDatetimeItem>(xp::naiveDateTime(QDate(2020, 1, 2), QTime(3, 4, 5))));
        // A bare item of kind 0x0A is a BSON null.
        vars.SetValue("null", std::make_unique<TBSONItem>(quint8(0x0A)));
        vars.SetValue("re", std::make_unique<TBSONRegExItem>(QStringLiteral("a"), QStringLiteral("i")));
        d.SetValue("Vars", std::move(v));
    });
    const RequestData r = decodeRequest(bytes);
    ASSERT_EQ(r.vars.size(), 7u);
    EXPECT_EQ(r.var(QStringLiteral("i")), QVariant(-3));
    // The type is checked besides the value: an int64 must stay LongLong and not turn into a
    // double or a text that happens to convert back to the same number.
    EXPECT_EQ(r.var(QStringLiteral("l")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(r.var(QStringLiteral("l")).toLongLong(), 1LL << 33);
    EXPECT_EQ(r.var(QStringLiteral("d")).toDouble(), 0.25);
    EXPECT_EQ(r.var(QStringLiteral("s")).toString(), QStringLiteral("Ъ"));
    EXPECT_EQ(r.var(QStringLiteral("b")), QVariant(true));
    EXPECT_EQ(r.var(QStringLiteral("bin")).toByteArray(), QByteArray("\x01\x02", 2));
    EXPECT_EQ(r.var(QStringLiteral("t")).toDateTime(), xp::naiveDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
    EXPECT_FALSE(r.has(QStringLiteral("null")));
    EXPECT_FALSE(r.has(QStringLiteral("re")));
}

// Of four entries two survive, so columns[1] is the fourth entry, "Note". A size of 0 is raised to
// 1, and 5000 turns into -1, no stated size.
TEST(RequestDecoder, ColumnsFollowTheSizeRuleAndSkipBadEntriesRowsMatchByName)
{
    const QByteArray bytes = requestBytes([](TBSONDocument &d) {
        auto ds = std::make_unique<TBSONArrayItem>();
        ds->SetItem(0, dsEntry(std::make_unique<TBSONStringItem>(QStringLiteral("ID")), std::make_unique<TBSONIntItem>(6),
                               std::make_unique<TBSONIntItem>(0)));
        ds->SetItem(1, dsEntry(nullptr, std::make_unique<TBSONIntItem>(2), std::make_unique<TBSONIntItem>(5)));
        // Size 5 is a fitting number but a double, and the entry is dropped for its kind. The
        // int64 type and size of the next entry are accepted.
        ds->SetItem(2, dsEntry(std::make_unique<TBSONStringItem>(QStringLiteral("bad")), std::make_unique<TBSONIntItem>(2),
                               std::make_unique<TBSONDoubleItem>(5)));
        ds->SetItem(3, dsEntry(std::make_unique<TBSONStringItem>(QStringLiteral("Note")), std::make_unique<TBSONInt64Item>(2),
                               std::make_unique<TBSONInt64Item>(5000)));
        d.SetValue("DataStruct", std::move(ds));
        auto data = std::make_unique<TBSONArrayItem>();
        auto row = std::make_unique<TBSONDocumentItem>();
        // The row lists its elements in another order than the columns and spells "Note" in lower
        // case, so only matching by name without regard to case puts "n" into cell 1. The element
        // "other" has no declared column and is ignored.
        row->GetAsDocument()->SetValue("note", std::make_unique<TBSONStringItem>(QStringLiteral("n")));
        row->GetAsDocument()->SetValue("ID", std::make_unique<TBSONIntItem>(4));
        row->GetAsDocument()->SetValue("other", std::make_unique<TBSONIntItem>(1));
        data->SetItem(0, std::move(row));
        d.SetValue("Data", std::move(data));
    });
    const RequestData r = decodeRequest(bytes);
    ASSERT_EQ(r.columns.size(), 2u);
    EXPECT_EQ(r.columns[0].size, 1);
    EXPECT_EQ(r.columns[1].name, QStringLiteral("Note"));
    EXPECT_EQ(r.columns[1].size, -1);
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0], QVariant(4));
    EXPECT_EQ(r.rows[0][1].toString(), QStringLiteral("n"));
    EXPECT_EQ(r.columnIndex(QStringLiteral("id")), 0);
}

// Columns are collected over all rows in the order first met, with the type of the value that
// introduced them: row 0 brings ID and File, "id" in row 1 falls onto ID, and Note becomes the
// third. Each row is then filled to full width, with null where it had no such element.
TEST(RequestDecoder, WithoutDataStructTheRowsNameTheColumns)
{
    // As the client writes rows: "DataStruct" empty, elements named after fields.
    const QByteArray bytes = requestBytes([](TBSONDocument &d) {
        d.SetValue("DataStruct", std::make_unique<TBSONArrayItem>());
        auto data = std::make_unique<TBSONArrayItem>();
        auto r0 = std::make_unique<TBSONDocumentItem>();
        r0->GetAsDocument()->SetValue("ID", std::make_unique<TBSONIntItem>(3));
        r0->GetAsDocument()->SetValue("File", std::make_unique<TBSONBinaryItem>(QByteArray("ab")));
        data->SetItem(0, std::move(r0));
        auto r1 = std::make_unique<TBSONDocumentItem>();
        r1->GetAsDocument()->SetValue("id", std::make_unique<TBSONIntItem>(4));
        r1->GetAsDocument()->SetValue("Note", std::make_unique<TBSONStringItem>(QStringLiteral("n")));
        data->SetItem(1, std::move(r1));
        d.SetValue("Data", std::move(data));
    });
    const RequestData r = decodeRequest(bytes);
    ASSERT_EQ(r.columns.size(), 3u);
    EXPECT_EQ(r.columns[0].type, ElementType::Int32);
    EXPECT_EQ(r.columns[1].type, ElementType::Binary);
    EXPECT_EQ(r.columns[2].name, QStringLiteral("Note"));
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0][1].toByteArray(), QByteArray("ab"));
    EXPECT_TRUE(xp::varIsNull(r.rows[0][2]));
    EXPECT_EQ(r.rows[1][0], QVariant(4));
    EXPECT_TRUE(xp::varIsNull(r.rows[1][1]));
    EXPECT_EQ(r.rows[1][2].toString(), QStringLiteral("n"));
}

// One variable above the limit fails the whole request; none are cut off to make it fit.
TEST(RequestDecoder, RefusesWhatTheClientWouldRefuse)
{
    const QByteArray tooMany = requestBytes([](TBSONDocument &d) {
        auto v = std::make_unique<TBSONDocumentItem>();
        for (int i = 0; i < MaxRequestVars + 1; ++i)
            v->GetAsDocument()->SetValue(QStringLiteral("v%1").arg(i), std::make_unique<TBSONIntItem>(i));
        d.SetValue("Vars", std::move(v));
    });
    EXPECT_THROW(decodeRequest(tooMany), DecodeError);
    // Three bytes cannot even hold the four-byte length of a BSON document. The explicit sizes are
    // needed because the literals contain zero bytes, at which QByteArray would otherwise stop.
    EXPECT_THROW(decodeRequest(QByteArray("\x05\x00\x00", 3)), DecodeError);
    // No payload at all is a valid request without variables, and so is the smallest BSON
    // document: a length of 5 and the closing zero.
    EXPECT_TRUE(decodeRequest(QByteArray()).vars.empty());
    EXPECT_TRUE(decodeRequest(QByteArray("\x05\x00\x00\x00\x00", 5)).vars.empty());
}

} // namespace
} // namespace xp::ds
