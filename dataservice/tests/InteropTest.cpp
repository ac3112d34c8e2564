// Payloads between the service and the client library's payload code:
// what the client writes the service reads, and what the service answers
// the client reads into its dataset.
#include "CommandHandler.h"
#include "PayloadWriter.h"
#include "Protocol.h"
#include "RequestDecoder.h"

#include "BufDataset.h"
#include "DateUtils.h"
#include "Serializers.h"
#include "Variants.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace xp::ds {
namespace {

// The time defaults to midnight, so naive(2024, 3, 15) stands for a date alone.
QDateTime naive(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return xp::naiveDateTime(QDate(y, m, d), QTime(h, mi, s));
}

// Builds the node with the client's classes, serializes it, and decodes the bytes with the
// service's decodeRequest, so a difference in names, types or null handling between the two sides
// shows up here.
TEST(Interop, TheServiceReadsARequestAsTheClientWritesIt)
{
    // A TTableInsertUpdateCommand-like node: variables and one row of changed fields.
    TDataNode node;
    node.Vars.Add(QStringLiteral("Prepare"), false);
    node.Vars.Add(QStringLiteral("Table"), QStringLiteral("people"));
    node.Vars.Add(QStringLiteral("KeyField"), QStringLiteral("mid"));
    // Stored as a 64-bit value on purpose: the check below expects LongLong, so a small number
    // such as 0 must not be narrowed on the way.
    node.Vars.Add(QStringLiteral("KeyValue"), QVariant::fromValue<qlonglong>(0));
    TBufDataset &t = *node.DataSet();
    t.FieldDefs().Add(QStringLiteral("LastName"), ftString, 40);
    t.FieldDefs().Add(QStringLiteral("born"), ftDateTime);
    t.FieldDefs().Add(QStringLiteral("photo"), ftBlob);
    t.FieldDefs().Add(QStringLiteral("active"), ftBoolean);
    t.FieldDefs().Add(QStringLiteral("score"), ftFloat);
    t.FieldDefs().Add(QStringLiteral("rank"), ftInteger);
    t.FieldDefs().Add(QStringLiteral("big"), ftLargeint);
    // This field gets no value in the row below, which makes it the null case.
    t.FieldDefs().Add(QStringLiteral("cleared"), ftString, 10);
    // The field definitions have to be complete before the dataset is created, and the row is
    // filled between Append and Post.
    t.CreateDataset();
    t.Append();
    t.FieldByName(u"LastName")->SetAsString(QStringLiteral("Иванов"));
    t.FieldByName(u"born")->SetAsDateTime(naive(2001, 2, 3, 4, 5, 6));
    // The explicit length is needed because the first byte is zero; without it QByteArray would
    // stop there and be empty.
    t.FieldByName(u"photo")->SetAsBytes(QByteArray("\x00\xff\x10", 3));
    t.FieldByName(u"active")->SetAsBoolean(true);
    t.FieldByName(u"score")->SetAsFloat(4.5);
    t.FieldByName(u"rank")->SetAsInteger(-7);
    // Needs more than 32 bits, so a column cut down to an int would lose the value.
    t.FieldByName(u"big")->SetAsLargeInt(1LL << 40);
    t.Post();

    QByteArray bytes;
    TDataFormatFactory(dfBSON).Serialize(bytes, &node);
    const RequestData r = decodeRequest(bytes);

    EXPECT_EQ(r.var(QStringLiteral("Table")).toString(), QStringLiteral("people"));
    EXPECT_EQ(r.var(QStringLiteral("KeyValue")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(r.var(QStringLiteral("Prepare")), QVariant(false));
    // Stops the test here if the row is absent, because the checks below index rows[0].
    ASSERT_EQ(r.rows.size(), 1u);
    struct Expect
    {
        const char *name;
        ElementType type;
        QVariant value;
    };
    const Expect cases[] = {
        {"LastName", ElementType::String, QStringLiteral("Иванов")},
        {"born", ElementType::DateTime, naive(2001, 2, 3, 4, 5, 6)},
        {"photo", ElementType::Binary, QByteArray("\x00\xff\x10", 3)},
        {"active", ElementType::Boolean, true},
        {"score", ElementType::Float, 4.5},
        {"rank", ElementType::Int32, -7},
        {"big", ElementType::Int64, QVariant::fromValue<qlonglong>(1LL << 40)},
    };
    // A column's index is also the index of its value in each row. The element type is checked
    // separately because QVariant converts between number types when comparing, so equal values
    // alone wouldn't reveal a wrong type.
    for (const Expect &e : cases) {
        const int c = r.columnIndex(QString::fromLatin1(e.name));
        ASSERT_GE(c, 0) << e.name;
        EXPECT_EQ(r.columns[size_t(c)].type, e.type) << e.name;
        EXPECT_EQ(r.rows[0][size_t(c)], e.value) << e.name;
    }
    // A cleared field travels as null: the column is there, its value Null.
    const int cleared = r.columnIndex(QStringLiteral("cleared"));
    ASSERT_GE(cleared, 0);
    EXPECT_TRUE(xp::varIsNull(r.rows[0][size_t(cleared)]));
}

// A libpq result made by hand, as the server would receive it.
struct FakeResult
{
    struct Col
    {
        const char *name;
        Oid type;
        int typmod;
    };
    // The columns must be set before any value. PQsetvalue adds a row when the row number equals
    // the current count, so rows are filled in order from 0. libpq copies both names and values,
    // so attrs may go away afterwards. A null pointer is stored with length -1, which keeps SQL
    // null apart from an empty string of length 0.
    FakeResult(std::initializer_list<Col> cols, std::initializer_list<std::vector<const char *>> rows)
    {
        res = PQmakeEmptyPGresult(nullptr, PGRES_TUPLES_OK);
        std::vector<PGresAttDesc> attrs;
        for (const Col &c : cols)
            attrs.push_back(PGresAttDesc{const_cast<char *>(c.name), 0, 0, 0, c.type, -1, c.typmod});
        PQsetResultAttrs(res, int(attrs.size()), attrs.data());
        int r = 0;
        for (const auto &row : rows) {
            for (int c = 0; c < int(row.size()); ++c)
                PQsetvalue(res, r, c, const_cast<char *>(row[size_t(c)]), row[size_t(c)] ? int(std::strlen(row[size_t(c)])) : -1);
            ++r;
        }
    }
    // The struct owns the result, so code that is handed res must not clear it.
    ~FakeResult() { PQclear(res); }
    PGresult *res;
};

TEST(Interop, TheClientReadsAQueryAnswerIntoTypedFields)
{
    // Values are in the server's text form. The first row has ordinary values and a null in
    // "gone"; the second has the edge cases: negative numbers, zero, an empty binary value and
    // empty texts. For "name", 24 is the declared length of 20 plus the 4 that PostgreSQL adds to
    // it.
    FakeResult fr({{"id", 23, -1}, {"big", 20, -1}, {"num", 1700, -1}, {"ok", 16, -1}, {"day", 1082, -1},
                   {"at", 1114, -1}, {"bin", 17, -1}, {"name", 1043, 24}, {"note", 25, -1}, {"gone", 23, -1}},
                  {{"42", "9000000000", "12.50", "t", "2024-03-15", "2024-03-15 13:45:07.987", "\\x00ff", "Пётр",
                    "длинный текст", nullptr},
                   {"-1", "0", "-0.5", "f", "1899-12-30", "2000-01-01 00:00:00", "\\x", "", "", "5"}});
    const QByteArray payload = encodePgResult(fr.res);
    std::unique_ptr<TDataNode> node = TDataFormatFactory(dfBSON).Deserialize(payload, false);
    ASSERT_TRUE(node);
    TBufDataset &t = *node->DataSet();
    ASSERT_TRUE(t.Active());
    ASSERT_EQ(t.RecordCount(), 2);
    struct Expect
    {
        const char *name;
        TFieldType type;
    };
    // Dates and timestamps share one client type, while the two kinds of text differ: varchar with
    // a length becomes a string field and text a memo. "gone" must get its type from the column,
    // since its first value is null.
    const Expect types[] = {{"id", ftInteger}, {"big", ftLargeint}, {"num", ftFloat},   {"ok", ftBoolean},
                            {"day", ftDateTime}, {"at", ftDateTime}, {"bin", ftBlob},    {"name", ftString},
                            {"note", ftMemo},    {"gone", ftInteger}};
    for (const Expect &e : types) {
        TField *f = t.FindField(QString::fromLatin1(e.name));
        ASSERT_NE(f, nullptr) << e.name;
        EXPECT_EQ(f->DataType(), e.type) << e.name;
    }
    // String columns of varchar(20): the client sizes them for 20 characters.
    EXPECT_EQ(t.FieldByName(u"name")->Size(), 42);

    t.First();
    EXPECT_EQ(t.FieldByName(u"id")->AsInteger(), 42);
    EXPECT_EQ(t.FieldByName(u"big")->AsLargeInt(), 9000000000LL);
    EXPECT_DOUBLE_EQ(t.FieldByName(u"num")->AsFloat(), 12.5);
    EXPECT_TRUE(t.FieldByName(u"ok")->AsBoolean());
    EXPECT_EQ(t.FieldByName(u"day")->AsDateTime(), naive(2024, 3, 15));
    // The fraction .987 is dropped and not rounded, so the seconds stay 7.
    EXPECT_EQ(t.FieldByName(u"at")->AsDateTime(), naive(2024, 3, 15, 13, 45, 7));
    // The text \x00ff is hexadecimal for two bytes, and the explicit length keeps the leading zero
    // byte in the expected value.
    EXPECT_EQ(t.FieldByName(u"bin")->AsBytes(), QByteArray("\x00\xff", 2));
    EXPECT_EQ(t.FieldByName(u"name")->AsString(), QStringLiteral("Пётр"));
    EXPECT_EQ(t.FieldByName(u"note")->AsString(), QStringLiteral("длинный текст"));
    EXPECT_TRUE(t.FieldByName(u"gone")->IsNull());
    t.Next();
    EXPECT_EQ(t.FieldByName(u"id")->AsInteger(), -1);
    EXPECT_FALSE(t.FieldByName(u"ok")->AsBoolean());
    // 1899-12-30 is the zero day of the client's date type and must arrive as a date.
    EXPECT_EQ(t.FieldByName(u"day")->AsDateTime(), xp::dayZero());
    // The null in the first row belongs to that row alone.
    EXPECT_EQ(t.FieldByName(u"gone")->AsInteger(), 5);
    // An empty text stays distinct from null, unlike "gone" in the first row.
    EXPECT_FALSE(t.FieldByName(u"note")->IsNull());
}

TEST(Interop, TheClientReadsAnswerVariablesAndAnErrorMessage)
{
    Answer a;
    // Larger than 32 bits, so it has to travel as a 64-bit number.
    a.setVar(QStringLiteral("when"), QVariant::fromValue<qlonglong>(394512345678));
    a.setVar(QStringLiteral("connect"), 3);
    a.setVar(QStringLiteral("ErrorMessage"), QStringLiteral("relation \"x\" does not exist"));
    a.setVar(QStringLiteral("FileId"), QStringLiteral("u-1"));
    std::unique_ptr<TDataNode> node = TDataFormatFactory(dfBSON).Deserialize(encodeAnswer(a), false);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->GetVar(QStringLiteral("when")).toLongLong(), 394512345678);
    EXPECT_EQ(node->GetVar(QStringLiteral("connect")).toInt(), 3);
    EXPECT_EQ(node->GetVar(QStringLiteral("ErrorMessage")).toString(), QStringLiteral("relation \"x\" does not exist"));
    // No row set: the client's table stays closed.
    EXPECT_FALSE(node->DataSet()->Active());

    Answer rows;
    rows.addColumn(QStringLiteral("ID"), ElementType::Int64);
    rows.addColumn(QStringLiteral("EndPoint"), ElementType::String);
    // Values are matched to columns by position, so they follow the order of the addColumn calls.
    rows.addRow({QVariant::fromValue<qlonglong>(7), QStringLiteral("127.0.0.1:50000")});
    node = TDataFormatFactory(dfBSON).Deserialize(encodeAnswer(rows), false);
    ASSERT_TRUE(node);
    node->DataSet()->First();
    // The column is 64-bit, yet AsInteger can read it because 7 fits.
    EXPECT_EQ(node->DataSet()->FieldByName(u"ID")->AsInteger(), 7);
    EXPECT_EQ(node->DataSet()->FieldByName(u"EndPoint")->AsString(), QStringLiteral("127.0.0.1:50000"));
}


// n rows of a number, a Cyrillic text and a text that is null in every third row.
PGresult *manyRows(int n)
{
    // The caller owns the result and must release it with PQclear. With n = 0 it still has its
    // three columns.
    PGresult *res = PQmakeEmptyPGresult(nullptr, PGRES_TUPLES_OK);
    PGresAttDesc attrs[3] = {{const_cast<char *>("id"), 0, 0, 0, 23, -1, -1},
                             {const_cast<char *>("name"), 0, 0, 0, 25, -1, -1},
                             {const_cast<char *>("note"), 0, 0, 0, 25, -1, -1}};
    PQsetResultAttrs(res, 3, attrs);
    for (int r = 0; r < n; ++r) {
        const QByteArray id = QByteArray::number(r);
        const QByteArray name = QStringLiteral("Слушатель %1").arg(r).toUtf8();
        PQsetvalue(res, r, 0, const_cast<char *>(id.constData()), int(id.size()));
        // The length counts UTF-8 bytes, not characters. PQsetvalue copies them, so name may go
        // out of scope at the end of the round.
        PQsetvalue(res, r, 1, const_cast<char *>(name.constData()), int(name.size()));
        // Rows 0, 3, 6 and so on get the null, so even a result of one row contains one.
        if (r % 3 == 0)
            PQsetvalue(res, r, 2, nullptr, -1);
        else
            PQsetvalue(res, r, 2, const_cast<char *>(name.constData()), int(name.size()));
    }
    return res;
}

TEST(Interop, TheRowEncodersCRCIsTheCRCOfTheBytesItGives)
{
    // Covers a result without rows, a single row, and sizes that make the output grow.
    for (int n : {0, 1, 200, 5000}) {
        PGresult *res = manyRows(n);
        // A fresh encoder, and one writing into the memory of an earlier answer.
        QByteArray used(1 << 20, '\x5A');
        // The second buffer is a megabyte of filler, so stale bytes that reached the output or the
        // CRC would break the comparison.
        for (QByteArray buffer : {QByteArray(), used}) {
            RowSetEncoder e(buffer);
            e.start(res);
            e.addRows(res);
            const QByteArray bytes = e.finish();
            EXPECT_EQ(e.payloadCRC(), TPacket::PayloadCRCOf(bytes)) << n << " rows";
            // Again with the same encoder, one row at a time, after a row set that is dropped.
            e.start(res);
            e.addRows(res);
            // Starting again must discard both the rows and the CRC gathered so far. The rows then
            // go in one by one, and the bytes have to equal those from addRows.
            e.start(res);
            for (int r = 0; r < n; ++r)
                e.addRow(res, r);
            const QByteArray again = e.finish();
            EXPECT_EQ(again, bytes);
            EXPECT_EQ(e.payloadCRC(), TPacket::PayloadCRCOf(again)) << n << " rows, second time";
        }
        // Both rounds of the inner loop encode from this result, so it is released only after
        // them.
        PQclear(res);
    }
    // An encoder that was never started must still give a CRC that agrees with whatever finish
    // returns.
    RowSetEncoder unused;
    const QByteArray empty = unused.finish();
    EXPECT_EQ(unused.payloadCRC(), TPacket::PayloadCRCOf(empty));
}

} // namespace
} // namespace xp::ds
