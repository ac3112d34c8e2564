/*
 * Tests the BSON document classes against bytes built by hand, so layout, sizes and error texts
 * are pinned without relying on the writer itself. The helpers at the top assemble raw documents,
 * and the tests then parse them, write them back and compare the bytes. The tests rest on one
 * ownership model: a document owns its elements, lookups hand out plain pointers into it, and a
 * missing element is answered with one shared null element. Later tests cover memory use, use from
 * two threads, and a builder whose output has to equal that of the same document made of elements.
 */
#include "BSON.h"
#include "ScriptedPeer.h"
#include "DateUtils.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <malloc.h>
#include <thread>

using xp::test::BsonBytes;
using xp::test::ParseBson;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text)); // blanks are skipped
}

// The buffer is sized first because qToLittleEndian writes into it in place. Negative numbers come
// out in two's complement: -2 gives FE FF FF FF.
QByteArray le32(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le64(qint64 v)
{
    QByteArray b(8, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A whole document around the given element bytes, with a correct length.
QByteArray docOf(const QByteArray &elements)
{
    // The length counts itself and the closing zero, hence the 5. An int32 element named "i" takes
    // 1 + 2 + 4 = 7 bytes, so its document is 12 bytes long and starts with 0C 00 00 00.
    return le32(qint32(elements.size() + 5)) + elements + QByteArray(1, '\0');
}

// The name is taken up to its first zero byte, and the zero that ends it is then added explicitly.
// element(16, "i", le32(7)) gives 10 69 00 07 00 00 00. The value is appended as it is, so callers
// can pass one that is cut short or malformed.
QByteArray element(quint8 kind, const char *name, const QByteArray &value)
{
    return QByteArray(1, char(kind)) + QByteArray(name) + QByteArray(1, '\0') + value;
}

// Turns a failed parse into text that can be compared. The exception is caught by reference to the
// base class, so className() still reports the derived class, such as EBSONException. className is
// written only on failure; an exception of an unrelated type passes through to the test framework.
QString readError(const QByteArray &bytes, QString *className = nullptr)
{
    try {
        ParseBson(bytes);
    } catch (const Exception &e) {
        if (className)
            *className = e.className();
        return e.message();
    }
    // This text differs from the messages expected by the tests, so a parse that wrongly succeeds
    // shows up as a mismatch.
    return QStringLiteral("<no error>");
}

// An element whose destruction can be watched.
class TrackedItem : public TBSONIntItem
{
public:
    // The flag belongs to the caller and has to outlive the item, because the destructor writes
    // through the pointer.
    TrackedItem(qint32 v, bool *freed) : TBSONIntItem(v), m_freed(freed) {}
    ~TrackedItem() override { *m_freed = true; }

private:
    bool *m_freed;
};

// Refuses every write, as a full disk would.
class RefusingStream : public TStream
{
public:
    qint64 Read(void *, qint64) override { return 0; }
    // Reporting zero bytes written is the whole failure signal; nothing is thrown here. The code
    // that asked for the write has to notice the short count and raise the error itself.
    qint64 Write(const void *, qint64) override { return 0; }
    qint64 Seek(qint64, TSeekOrigin) override { return 0; }
    qint64 Size() const override { return 0; }
    void SetSize(qint64) override {}
};

// A stream that is neither a memory nor a bytes stream.
class PlainStream : public TStream
{
public:
    // Forwards to a memory stream held as a member instead of deriving from one, so a check of the
    // stream's type finds neither kind and the general reading path has to work.
    explicit PlainStream(QByteArray data) : m_inner(std::move(data)) {}
    qint64 Read(void *b, qint64 n) override { return m_inner.Read(b, n); }
    qint64 Write(const void *b, qint64 n) override { return m_inner.Write(b, n); }
    qint64 Seek(qint64 o, TSeekOrigin s) override { return m_inner.Seek(o, s); }
    qint64 Size() const override { return m_inner.Size(); }
    void SetSize(qint64 n) override { m_inner.SetSize(n); }

private:
    TMemoryStream m_inner;
};

} // namespace

// The smallest document is the four length bytes, with the value 5, and the closing zero. Reading
// it back has to give no elements rather than an error.
TEST(BSONDocument, EmptyDocumentIsFiveBytes)
{
    TBSONDocument doc;
    EXPECT_EQ(doc.GetSize(), 5);
    EXPECT_EQ(BsonBytes(doc), hex("05000000 00"));
    auto back = ParseBson(hex("05000000 00"));
    EXPECT_EQ(back->Count(), 0);
    EXPECT_EQ(back->ToString(), QStringLiteral("{}"));
}

// Each kind as the writer lays it out; reading the bytes back and writing
// them again gives the same bytes, and GetSize is exact at every level.
TEST(BSONDocument, EveryKindEncodesAndRoundTrips)
{
    struct Case
    {
        const char *what;
        // A factory rather than a finished item, because the document takes ownership of the
        // element and a unique_ptr could not be copied into the case list.
        std::function<std::unique_ptr<TBSONItem>()> make;
        // The expected bytes after the name only; kind and name are put in front by element().
        QByteArray value;
        quint8 kind;
    };
    const QDateTime dt = xp::naiveDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    // The time has no milliseconds, so the writer, which drops them, leaves this number unchanged.
    const qint64 dtMs = xp::naiveMSecsSinceEpoch(dt);
    // Longer than 1024 bytes, so the binary element holds it as a stream instead of an array. The
    // bytes written must not show the difference.
    const QByteArray big(1500, 'z');
    // The expected values are spelled out by hand. A text's length counts UTF-8 bytes plus the
    // closing zero: "ab" gives 3, and so does the single letter Я, which takes the two bytes D0
    // AF. The double 1.5 is 3FF8000000000000 in hexadecimal and appears with its bytes reversed.
    const std::vector<Case> cases = {
        {"double", [] { return std::make_unique<TBSONDoubleItem>(1.5); }, hex("000000000000F83F"), 1},
        {"string", [] { return std::make_unique<TBSONStringItem>(QStringLiteral("ab")); }, hex("03000000 6162 00"), 2},
        {"empty string", [] { return std::make_unique<TBSONStringItem>(QString()); }, hex("01000000 00"), 2},
        {"cyrillic string", [] { return std::make_unique<TBSONStringItem>(QStringLiteral("Я")); },
         hex("03000000 D0AF 00"), 2},
        {"document",
         [] {
             auto d = std::make_unique<TBSONDocumentItem>();
             d->SetValue(QStringLiteral("i"), std::make_unique<TBSONIntItem>(7));
             return d;
         },
         docOf(element(16, "i", le32(7))), 3},
        {"array",
         [] {
             // Array elements are ordinary elements named by their position in decimal, which is
             // why the expected bytes carry the names "0" and "1".
             auto a = std::make_unique<TBSONArrayItem>();
             a->SetItem(0, std::make_unique<TBSONBooleanItem>(true));
             a->SetItem(1, std::make_unique<TBSONItem>(10));
             return a;
         },
         docOf(element(8, "0", hex("01")) + element(10, "1", {})), 4},
        {"binary", [] { return std::make_unique<TBSONBinaryItem>(QByteArray("xyz")); }, hex("03000000 00 78797A"), 5},
        {"long binary", [big] { return std::make_unique<TBSONBinaryItem>(big); }, le32(1500) + hex("00") + big, 5},
        {"object id", [] { return std::make_unique<TBSONObjectIDItem>(QStringLiteral("012345678901")); },
         hex("000102030405060708090001"), 7},
        {"true", [] { return std::make_unique<TBSONBooleanItem>(true); }, hex("01"), 8},
        {"false", [] { return std::make_unique<TBSONBooleanItem>(false); }, hex("00"), 8},
        {"date-time", [dt] { return std::make_unique<TBSONDatetimeItem>(dt); }, le64(dtMs), 9},
        {"null", [] { return std::make_unique<TBSONItem>(10); }, {}, 10},
        {"regex", [] { return std::make_unique<TBSONRegExItem>(QStringLiteral("^a"), QStringLiteral("i")); },
         hex("5E6100 6900"), 11},
        {"db reference",
         [] { return std::make_unique<TBSONDBRefItem>(QStringLiteral("db.c"), QStringLiteral("111111111111")); },
         hex("05000000 64622E63 00 010101010101010101010101"), 12},
        {"code", [] { return std::make_unique<TBSONJSItem>(QStringLiteral("f()")); }, hex("04000000 662829 00"), 13},
        {"symbol", [] { return std::make_unique<TBSONSymbolItem>(QStringLiteral("s")); }, hex("02000000 73 00"), 14},
        {"code with scope",
         [] {
             // Code with scope starts with a total length that includes its own four bytes. Here
             // that is 4, plus 6 for the text "x" (length, letter, zero), plus 12 for a scope with
             // one int32, so 22.
             auto c = std::make_unique<TBSONScopedJSItem>();
             c->SetCode(QStringLiteral("x"));
             c->Scope().SetValue("x", std::make_unique<TBSONIntItem>(1));
             return c;
         },
         le32(4 + 6 + 12) + hex("02000000 78 00") + docOf(element(16, "x", le32(1))), 15},
        {"int32", [] { return std::make_unique<TBSONIntItem>(-2); }, hex("FEFFFFFF"), 16},
        {"int64", [] { return std::make_unique<TBSONInt64Item>(1LL << 40); }, le64(1LL << 40), 18},
        {"max key", [] { return std::make_unique<TBSONItem>(127); }, {}, 127},
        {"min key", [] { return std::make_unique<TBSONItem>(255); }, {}, 255},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TBSONDocument doc;
        // SetValue takes ownership and returns the stored element, so this pointer stays good only
        // while doc lives and the element is not replaced. Storing it also gives the element its
        // name, which the checks on the lone element below need.
        TBSONItem *item = doc.SetValue("k", c.make());
        const QByteArray expected = docOf(element(c.kind, "k", c.value));
        EXPECT_EQ(item->Kind(), c.kind);
        // Both sides are turned into spaced hexadecimal so that a mismatch prints as readable
        // bytes.
        EXPECT_EQ(BsonBytes(doc).toHex(' '), expected.toHex(' '));
        EXPECT_EQ(doc.GetSize(), expected.size());

        // The element alone: kind, name, value.
        TMemoryStream one;
        item->WriteStream(one);
        EXPECT_EQ(one.Bytes(), element(c.kind, "k", c.value));
        EXPECT_EQ(item->GetSize(), one.Size());

        auto back = ParseBson(expected);
        ASSERT_EQ(back->Count(), 1);
        EXPECT_EQ(back->Items(0)->Kind(), c.kind);
        EXPECT_EQ(back->Items(0)->Name(), QStringLiteral("k"));
        EXPECT_EQ(BsonBytes(*back), expected);

        // A clone writes the same value, under no name of its own.
        auto clone = item->Clone();
        EXPECT_TRUE(clone->Name().isEmpty());
        TBSONDocument cloned;
        // The clone gets its name from the document it is put into, so its bytes can equal the
        // original's only if kind and value were both carried over.
        cloned.SetValue("k", std::move(clone));
        EXPECT_EQ(BsonBytes(cloned), expected);
    }
}

TEST(BSONDocument, ReadNormalisesWhatItDoesNotKeep)
{
    struct Case
    {
        const char *what;
        // in and rewritten hold one whole element each, kind and name included; docOf adds the
        // document around them.
        QByteArray in;
        QByteArray rewritten;
    };
    // In the rounding cases 1500 ms lies halfway between 1 and 2 seconds and goes to the even 2,
    // while 2500 ms also goes to 2 and 3500 ms to 4. The negative values mirror this, so -2500 ms
    // gives -2000.
    const std::vector<Case> cases = {
        // Only the byte 1 is true.
        {"boolean 2", element(8, "b", hex("02")), element(8, "b", hex("00"))},
        // Milliseconds round to the whole second, an exact half to the even one.
        {"1500 ms", element(9, "t", le64(1500)), element(9, "t", le64(2000))},
        {"2500 ms", element(9, "t", le64(2500)), element(9, "t", le64(2000))},
        {"3500 ms", element(9, "t", le64(3500)), element(9, "t", le64(4000))},
        {"2499 ms", element(9, "t", le64(2499)), element(9, "t", le64(2000))},
        {"-1500 ms", element(9, "t", le64(-1500)), element(9, "t", le64(-2000))},
        {"-2500 ms", element(9, "t", le64(-2500)), element(9, "t", le64(-2000))},
        // The total length of scoped code is written anew.
        {"scope length", element(15, "c", le32(999) + hex("02000000 78 00") + docOf({})),
         element(15, "c", le32(4 + 6 + 5) + hex("02000000 78 00") + docOf({}))},
        // Document lengths are not trusted on reading but exact on writing.
        {"document length", element(3, "d", le32(77) + hex("00")), element(3, "d", docOf({}))},
        // The byte after a text is not checked.
        {"text terminator", element(2, "s", hex("02000000 41 FF")), element(2, "s", hex("02000000 41 00"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BsonBytes(*ParseBson(docOf(c.in))).toHex(' '), docOf(c.rewritten).toHex(' '));
    }
    // The element already holds two whole seconds right after reading, which shows that the
    // rounding belongs to the reader. The writer could not produce it, since it cuts milliseconds
    // off instead of rounding them.
    EXPECT_EQ(ParseBson(docOf(element(9, "t", le64(2500))))->Items(0)->GetAsDateTime(),
              xp::naiveDateTime(QDate(1970, 1, 1), QTime(0, 0, 2)));
}

// A value set in code is treated differently from one read from bytes: the element keeps its
// milliseconds, and writing cuts them off without rounding up.
TEST(BSONDatetimeItem, WritingDropsTheMilliseconds)
{
    struct Case
    {
        QDateTime value;
        qint64 written;
    };
    // Before 1970 the cut still goes back in time, not towards zero. The last millisecond of 1969
    // is -1 ms and is written as -1000, the start of its second; dividing -1 by 1000 in integers
    // would have given 0.
    const std::vector<Case> cases = {
        {xp::naiveDateTime(QDate(1970, 1, 1), QTime(0, 0, 1, 999)), 1000},
        {xp::naiveDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 999)), -1000},
        {xp::naiveDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 500)),
         xp::naiveMSecsSinceEpoch(xp::naiveDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)))},
        // No value at all is the zero date of the day numbers.
        {QDateTime(), xp::naiveMSecsSinceEpoch(xp::dayZero())},
    };
    for (const Case &c : cases) {
        TBSONDocument doc;
        TBSONItem *item = doc.SetValue("t", std::make_unique<TBSONDatetimeItem>(c.value));
        EXPECT_EQ(BsonBytes(doc), docOf(element(9, "t", le64(c.written)))) << c.value.toString().toStdString();
        // An invalid date-time is skipped here because it is written as the zero date, and this
        // check is about values that the element returns unchanged.
        if (c.value.isValid()) {
            EXPECT_EQ(item->GetAsDateTime(), c.value); // kept until written
        }
    }
}

TEST(BSONDocument, MalformedInputFailsWithItsMessage)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        const char *className;
        QString message;
    };
    const QByteArray name = hex("02 7300"); // a string element named "s"
    // Where the input is cut short, the document claims 20 bytes by hand, since docOf would add a
    // closing zero that the reader could take for data. The claimed length is not what fails; the
    // reader runs out of bytes in the value it is reading. Values of fixed size, such as int32 and
    // object id, report this as EReadError, while texts, binaries and names have messages of their
    // own.
    const std::vector<Case> cases = {
        {"kind 6", docOf(element(6, "u", {})), "EBSONException", QStringLiteral("Unimplemented element handler 6")},
        {"kind 17", docOf(element(17, "u", le64(0))), "EBSONException", QStringLiteral("Unimplemented element handler 17")},
        {"kind 19", docOf(element(19, "u", {})), "EBSONException", QStringLiteral("Unimplemented element handler 19")},
        {"kind 200", docOf(element(200, "u", {})), "EBSONException", QStringLiteral("Unimplemented element handler 200")},
        {"string length 0", docOf(name + le32(0) + hex("00")), "Exception", QStringLiteral("_ReadString: invalid length 0")},
        {"string length -5", docOf(name + le32(-5)), "Exception", QStringLiteral("_ReadString: invalid length -5")},
        {"string cut in its length", le32(20) + name + hex("0500"), "Exception", QStringLiteral("_ReadString: cannot read length")},
        {"string cut in its text", le32(20) + name + le32(6) + "abc", "Exception", QStringLiteral("_ReadString: short read")},
        {"string without its terminator", le32(20) + name + le32(4) + "abc", "Exception", QStringLiteral("_ReadString: short read")},
        {"code cut in its text", le32(20) + element(13, "c", le32(100) + "f"), "Exception", QStringLiteral("_ReadString: short read")},
        {"binary cut in its bytes", le32(20) + element(5, "b", le32(10) + hex("00") + "abc"), "Exception",
         QStringLiteral("_ReadBinary: short read")},
        {"binary without subtype", le32(20) + element(5, "b", le32(0)), "Exception", QStringLiteral("_ReadBinary: short read")},
        {"binary length -1", docOf(element(5, "b", le32(-1) + hex("00"))), "Exception", QStringLiteral("_ReadBinary: invalid length -1")},
        {"long binary cut", le32(20) + element(5, "b", le32(5000) + hex("00") + QByteArray(4000, 'x')), "Exception",
         QStringLiteral("_ReadBinary: short read")},
        {"cut inside a name", le32(20) + hex("10 6162"), "Exception", QStringLiteral("_ReadDocument: element name not terminated")},
        {"cut before the terminator", le32(20) + element(16, "i", le32(1)), "Exception",
         QStringLiteral("_ReadDocument: missing terminating zero")},
        {"cut in the length", hex("0500"), "Exception", QStringLiteral("_ReadDocument: cannot read length")},
        {"nothing at all", QByteArray(), "Exception", QStringLiteral("_ReadDocument: cannot read length")},
        {"cut in an int32", le32(20) + element(16, "i", hex("0100")), "EReadError", QStringLiteral("Stream read error")},
        {"cut in an object id", le32(20) + element(7, "o", hex("0102")), "EReadError", QStringLiteral("Stream read error")},
        {"cut in a regex", le32(20) + element(11, "r", hex("6162")), "Exception", QStringLiteral("_ReadRegEx: pattern not terminated")},
        {"inner document cut", le32(20) + element(3, "d", le32(12) + element(16, "i", le32(1))), "Exception",
         QStringLiteral("_ReadDocument: missing terminating zero")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Declared anew for each case, because readError leaves it untouched when nothing is
        // thrown and an earlier class name would otherwise pass as this one's.
        QString cls;
        EXPECT_EQ(readError(c.bytes, &cls), c.message);
        EXPECT_EQ(cls, QString::fromLatin1(c.className));
    }
}

// Pins what a caller finds in a document after a failed read: the elements before the failure,
// including the half-read inner document, and nothing after it.
TEST(BSONDocument, FailedReadKeepsTheElementsReadSoFar)
{
    TBSONDocument doc;
    // The failing kind 6 sits inside "d", behind the good element "x". The outer document
    // therefore ends up with "a" and "d", and "z" is not reached.
    const QByteArray bytes = docOf(element(16, "a", le32(1))
                                   + element(3, "d", docOf(element(16, "x", le32(2)) + element(6, "u", {})))
                                   + element(16, "z", le32(3)));
    TBytesStream in(bytes);
    EXPECT_THROW(doc.ReadStream(in), EBSONException);
    ASSERT_EQ(doc.Count(), 2);
    EXPECT_EQ(doc.Items(0)->GetAsInteger(), 1);
    // The inner document is attached to its parent although its reading failed, so what was read
    // of it can be reached from outside.
    ASSERT_NE(doc.Items(1)->GetAsDocument(), nullptr);
    EXPECT_EQ(doc.Items(1)->GetAsDocument()->Count(), 1); // the failing element was never made
    EXPECT_EQ(doc.Items(1)->GetItem(0)->GetAsInteger(), 2);
}

// Every prefix of a valid document lacks its end: each must fail cleanly.
TEST(BSONDocument, EveryTruncationFails)
{
    // The document mixes values that end in different ways: texts and binaries with a length in
    // front, a regex ended by zeros, numbers of fixed size, and documents nested in others. A cut
    // can therefore fall inside each of these forms.
    TBSONDocument doc;
    doc.SetValue("s", std::make_unique<TBSONStringItem>(QStringLiteral("текст")));
    auto inner = std::make_unique<TBSONDocumentItem>();
    inner->SetValue(QStringLiteral("b"), std::make_unique<TBSONBinaryItem>(QByteArray(40, 'b')));
    inner->SetValue(QStringLiteral("r"), std::make_unique<TBSONRegExItem>(QStringLiteral("p"), QStringLiteral("o")));
    doc.SetValue("d", std::move(inner));
    doc.SetValue("o", std::make_unique<TBSONDBRefItem>(QStringLiteral("n"), QString()));
    auto code = std::make_unique<TBSONScopedJSItem>();
    // Scope() gives access to the document inside the element, so it is filled in place and needs
    // no separate document to be handed over.
    code->Scope().SetValue("q", std::make_unique<TBSONDoubleItem>(1));
    doc.SetValue("c", std::move(code));
    doc.SetValue("t", std::make_unique<TBSONDatetimeItem>(xp::naiveDateTime(QDate(2000, 1, 1), QTime(0, 0))));
    const QByteArray full = BsonBytes(doc);
    // The prefixes run from no bytes at all to one byte short of the full document.
    for (qsizetype n = 0; n < full.size(); ++n)
        EXPECT_NE(readError(full.left(n)), QStringLiteral("<no error>")) << "prefix " << n;
    // The uncut bytes have to parse and come back unchanged. Without this check the loop would
    // also pass if the document were unreadable for some other reason.
    EXPECT_EQ(BsonBytes(*ParseBson(full)), full);
}

TEST(BSONDocument, NestingIsCapped)
{
    // levels counts the documents including the outermost: nested(1) is an empty document, and
    // each further round wraps the previous result in an element named "n", adding 3 bytes for
    // kind and name and 5 for the new document.
    auto nested = [](int levels) {
        QByteArray d = docOf({});
        for (int i = 1; i < levels; ++i)
            d = docOf(element(3, "n", d));
        return d;
    };
    // One hundred levels is the last depth accepted and 101 the first refused, so the pair fixes
    // the limit exactly.
    EXPECT_EQ(BsonBytes(*ParseBson(nested(100))), nested(100));
    EXPECT_EQ(readError(nested(101)), QStringLiteral("_ReadDocument: nested deeper than 100 levels"));
    // Far deeper input (as a fuzzer would make) fails the same way, on a small stack.
    QByteArray deep;
    // Each round adds a document length and the start of an array element with an empty name,
    // whose value is the next round's document. That makes 600,000 bytes without a single closing
    // zero, so the depth limit has to stop the reader long before it meets the end of the input.
    // The length 0 does no harm because lengths are not checked on reading.
    for (int i = 0; i < 100000; ++i)
        deep += le32(0) + hex("04 00");
    EXPECT_EQ(readError(deep), QStringLiteral("_ReadDocument: nested deeper than 100 levels"));
}

TEST(BSONDocument, ReadingLeavesTheStreamAfterTheDocument)
{
    const QByteArray first = docOf(element(16, "a", le32(1)));
    const QByteArray second = docOf(element(16, "b", le32(2)));
    // Both kinds of stream have to end at the same position, whichever way the reader fetches its
    // bytes.
    for (bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain stream" : "memory stream");
        std::unique_ptr<TStream> s;
        if (plain)
            s = std::make_unique<PlainStream>(first + second);
        else
            s = std::make_unique<TMemoryStream>(first + second);
        TBSONDocument a, b;
        a.ReadStream(*s);
        // The first document is 12 bytes long, so the position must be 12, not the end of the 24
        // bytes. Reading ahead without stepping back would make the second ReadStream start in the
        // wrong place.
        EXPECT_EQ(s->Position(), first.size());
        b.ReadStream(*s);
        EXPECT_EQ(s->Position(), first.size() + second.size());
        EXPECT_EQ(a.Values("a")->GetAsInteger(), 1);
        EXPECT_EQ(b.Values("b")->GetAsInteger(), 2);
    }
}

// Repeated names are legal in the input. All three elements are kept in order, and both lookup and
// replacement by name act on the first match.
TEST(BSONDocument, DuplicateNamesKeepBothAndTheFirstWins)
{
    auto doc = ParseBson(docOf(element(16, "x", le32(1)) + element(16, "y", le32(2)) + element(16, "x", le32(3))));
    ASSERT_EQ(doc->Count(), 3);
    EXPECT_EQ(doc->IndexOf("x"), 0);
    EXPECT_EQ(doc->Values("x")->GetAsInteger(), 1);

    // Replaces element 0 although the new value has another kind. The second "x" at index 2 is
    // left alone, so the document still has three elements.
    doc->SetValue("x", std::make_unique<TBSONStringItem>(QStringLiteral("new")));
    ASSERT_EQ(doc->Count(), 3);
    EXPECT_EQ(doc->Items(0)->GetAsString(), QStringLiteral("new"));
    EXPECT_EQ(doc->Items(0)->Name(), QStringLiteral("x"));
    EXPECT_EQ(doc->Items(2)->GetAsInteger(), 3);
    EXPECT_EQ(BsonBytes(*doc), docOf(element(2, "x", hex("04000000 6E6577 00")) + element(16, "y", le32(2))
                                     + element(16, "x", le32(3))));
}

TEST(BSONDocument, SetValueReplacesInPlaceAndFreesTheOldElement)
{
    TBSONDocument doc;
    bool oldFreed = false, newFreed = false;
    doc.SetValue("a", std::make_unique<TBSONIntItem>(0));
    doc.SetValue("b", std::make_unique<TrackedItem>(1, &oldFreed));
    doc.SetValue("c", std::make_unique<TBSONIntItem>(2));

    auto replacement = std::make_unique<TrackedItem>(9, &newFreed);
    // Taken before the move, because replacement is empty afterwards and the test still has to
    // recognise the element by its address.
    TBSONItem *raw = replacement.get();
    doc.SetValue("b", std::move(replacement));
    // The old element is destroyed during SetValue itself, so pointers obtained to it earlier are
    // dangling from then on.
    EXPECT_TRUE(oldFreed);
    EXPECT_EQ(doc.Count(), 3);
    EXPECT_EQ(doc.IndexOf("b"), 1);
    EXPECT_EQ(doc.Items(1), raw);

    // The element already in its place: nothing changes, nothing is freed.
    doc.SetValue("b", std::unique_ptr<TBSONItem>(raw));
    EXPECT_FALSE(newFreed);
    EXPECT_EQ(doc.Items(1), raw);
    EXPECT_EQ(doc.Count(), 3);

    // The shared null element is refused as a value. The count checked next shows that the failed
    // call added no element under the new name.
    EXPECT_THROW(doc.SetValue("n", std::unique_ptr<TBSONItem>(NullItem())), Exception);
    EXPECT_EQ(doc.Count(), 3);
    // newFreed was still false after the element was set onto itself, so its change to true here
    // shows that Clear does the freeing.
    doc.Clear();
    EXPECT_TRUE(newFreed);
    EXPECT_EQ(doc.Count(), 0);
}

// Long documents look names up through a hash; it must agree with a scan.
TEST(BSONDocument, LongDocumentsFindTheFirstOfEachName)
{
    QByteArray elements;
    std::vector<std::string> names;
    // Indexes 0 to 169 carry the names n0 to n169, and indexes 170 to 299 repeat n0 to n129.
    // Looking up n5 must therefore give 5 and not 175.
    for (int i = 0; i < 300; ++i) {
        const std::string n = "n" + std::to_string(i % 170); // names repeat after 170
        names.push_back(n);
        elements += element(16, n.c_str(), le32(i));
    }
    auto doc = ParseBson(docOf(elements));
    for (int i = 0; i < 170; ++i)
        EXPECT_EQ(doc->IndexOf(names[size_t(i)]), i);
    // One past the highest number used; a name that is absent gives -1.
    EXPECT_EQ(doc->IndexOf("n170"), -1);

    // These elements are added after the document has been read and searched, so the lookup has to
    // keep up with later additions as well.
    for (int i = 0; i < 200; ++i)
        doc->SetValue(QStringLiteral("m%1").arg(i), std::make_unique<TBSONIntItem>(1000 + i));
    doc->SetValue("n5", std::make_unique<TBSONIntItem>(-5));
    // 300 elements read plus 200 added. Setting n5 replaced an element in place and does not
    // count.
    EXPECT_EQ(doc->Count(), 500);
    EXPECT_EQ(doc->Items(5)->GetAsInteger(), -5);
    EXPECT_EQ(doc->Items(175)->GetAsInteger(), 175); // the later n5 stays
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(doc->Values(QStringLiteral("m%1").arg(i))->GetAsInteger(), 1000 + i);
    EXPECT_EQ(doc->Values("zz"), NullItem());
}

// SetItem goes by name, the position written in decimal, while GetItem goes by order in the array.
// The two agree only as long as no position is skipped.
TEST(BSONArrayItem, ItemsAreStoredUnderTheirPosition)
{
    TBSONArrayItem array;
    for (int i = 0; i < 3; ++i)
        array.SetItem(i, std::make_unique<TBSONIntItem>(i + 1));
    array.SetItem(1, std::make_unique<TBSONIntItem>(20));
    // The gap is not filled with nulls. The element becomes the fourth one, under the name "12",
    // so GetItem(3) finds it and GetItem(4) is already past the end.
    array.SetItem(12, std::make_unique<TBSONIntItem>(13));
    ASSERT_EQ(array.Count(), 4);
    EXPECT_EQ(array.GetItem(1)->GetAsInteger(), 20);
    EXPECT_EQ(array.GetItem(3)->Name(), QStringLiteral("12"));
    EXPECT_EQ(array.GetItem(4), NullItem());
    EXPECT_EQ(array.GetAsDocument(), nullptr); // an array does not answer as a document
}

TEST(BSONItem, NullItemIsNeutral)
{
    TBSONDocument doc;
    doc.SetValue("a", std::make_unique<TBSONIntItem>(1));
    // Four ways to miss: an unknown name, an index below zero, an index equal to the count, and a
    // name that differs only in case. The test asserts the same shared element for all of them, so
    // callers can chain calls without checking for nullptr.
    for (TBSONItem *item : {doc.Values("missing"), doc.Items(-1), doc.Items(1), doc.Values(QStringLiteral("A"))}) {
        ASSERT_EQ(item, NullItem());
        EXPECT_EQ(item->Kind(), 10);
        EXPECT_TRUE(item->Name().isEmpty());
    }
    TBSONItem *n = NullItem();
    // The null element is shared, so a setter that stored something would change what other failed
    // lookups return. The getters below confirm that these three calls had no effect.
    n->SetAsInteger(5);
    n->SetAsString(QStringLiteral("x"));
    n->SetValue(QStringLiteral("v"), std::make_unique<TBSONIntItem>(1));
    EXPECT_EQ(n->GetAsDouble(), 0.0);
    EXPECT_EQ(n->GetAsInteger(), 0);
    EXPECT_EQ(n->GetAsInt64(), 0);
    EXPECT_FALSE(n->GetAsBoolean());
    EXPECT_TRUE(n->GetAsString().isEmpty());
    EXPECT_EQ(n->GetAsObjectID(), TBSONObjectID{});
    EXPECT_EQ(n->GetAsDocument(), nullptr);
    EXPECT_FALSE(n->GetAsDateTime().isValid());
    EXPECT_TRUE(n->GetAsBinary().isEmpty());
    EXPECT_EQ(n->GetItem(0), NullItem());
    EXPECT_EQ(n->GetValue(QStringLiteral("v")), NullItem());
    // One byte for the kind and one for the zero that ends the empty name; a null has no value
    // bytes.
    EXPECT_EQ(n->GetSize(), 2);
    EXPECT_EQ(n->ToString(), QStringLiteral(": null"));
}

TEST(BSONItem, AccessorsAnswerOnlyForTheirOwnValue)
{
    // Digits in a text are not converted: reading it as an integer gives 0, and setting an integer
    // leaves the text as it was.
    TBSONStringItem s(QStringLiteral("12"));
    EXPECT_EQ(s.GetAsInteger(), 0);
    s.SetAsInteger(4);
    EXPECT_EQ(s.GetAsString(), QStringLiteral("12"));

    TBSONDBRefItem ref(QStringLiteral("ns"), QStringLiteral("000000000009"));
    EXPECT_EQ(ref.GetAsString(), QStringLiteral("ns"));
    // The object id text is read digit by digit, so its last digit 9 ends up in the last of the
    // twelve bytes.
    EXPECT_EQ(ref.GetAsObjectID()[11], 9);

    TBSONDocumentItem d;
    d.SetValue(QStringLiteral("k"), std::make_unique<TBSONIntItem>(3));
    EXPECT_EQ(d.GetValue(QStringLiteral("k"))->GetAsInteger(), 3);
    EXPECT_EQ(d.GetItem(0)->GetAsInteger(), 3);
    EXPECT_EQ(d.Count(), 1);
    d.SetItem(5, std::make_unique<TBSONIntItem>(1)); // not a document item's accessor
    EXPECT_EQ(d.Count(), 1);

    auto replacement = std::make_unique<TBSONDocument>();
    TBSONDocument *raw = replacement.get();
    d.SetAsDocument(std::move(replacement));
    EXPECT_EQ(d.GetAsDocument(), raw);
    EXPECT_EQ(d.Count(), 0);
    // A second unique_ptr is made for a document the item already owns. This works only because
    // SetAsDocument recognises its own pointer; freeing the old document first would leave the
    // item holding freed memory.
    d.SetAsDocument(std::unique_ptr<TBSONDocument>(raw)); // the same one: kept
    EXPECT_EQ(d.GetAsDocument(), raw);
}

TEST(BSONInt64Item, IntegerNarrowingChecksTheRange)
{
    TBSONInt64Item item(0);
    item.SetAsInteger(-7);
    EXPECT_EQ(item.GetAsInt64(), -7);
    // Both ends of the 32-bit range count as inside it.
    for (qint64 ok : {qint64(INT32_MIN), qint64(INT32_MAX), qint64(0)}) {
        item.SetAsInt64(ok);
        EXPECT_EQ(item.GetAsInteger(), ok);
    }
    // The first two lie just outside the range at either end. Storing them succeeds, and the error
    // comes only when the value is asked for as a 32-bit integer, so nothing is cut off silently.
    for (qint64 bad : {qint64(INT32_MAX) + 1, qint64(INT32_MIN) - 1, qint64(1) << 40}) {
        item.SetAsInt64(bad);
        EXPECT_THROW(item.GetAsInteger(), ERangeError) << bad;
    }
}

TEST(BSONObjectIDItem, TextOfTwelveDigitsGivesTheBytes)
{
    // Each of the twelve decimal digits becomes a whole byte with the digit's value, so the byte
    // for "9" is 09. This is not the usual 24-digit hexadecimal form.
    EXPECT_EQ(TBSONObjectIDItem(QStringLiteral("000000000000")).GetAsObjectID(), TBSONObjectID{});
    EXPECT_EQ(TBSONObjectIDItem(QStringLiteral("987654321000")).GetAsObjectID(),
              (TBSONObjectID{9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0}));
    // A text of 5 or 13 characters gives twelve zero bytes and no error, unlike a text of the
    // right length with something other than a digit in it, which throws.
    EXPECT_EQ(TBSONObjectIDItem(QStringLiteral("12345")).GetAsObjectID(), TBSONObjectID{});
    EXPECT_EQ(TBSONObjectIDItem(QStringLiteral("1234567890123")).GetAsObjectID(), TBSONObjectID{});
    EXPECT_THROW(TBSONObjectIDItem(QStringLiteral("12345678901a")), EConvertError);
    // The minus sign brings the text to exactly twelve characters, so it passes the length rule
    // and has to fail as a character that is not a digit.
    EXPECT_THROW(TBSONDBRefItem(QStringLiteral("n"), QStringLiteral("-12345678901")), EConvertError);
}

TEST(BSONBinaryItem, StorageFollowsTheLength)
{
    // 1024 bytes is the longest value kept as an array, and 1025 the shortest kept as a stream.
    const QByteArray at(1024, 'a'), over(1025, 'b');
    TBSONBinaryItem a(at), b(over);
    EXPECT_EQ(a.ArrayData(), at);
    // Just one form is filled at a time: StreamData() is nullptr for a short value, and
    // ArrayData() is empty for a long one. GetAsBinary answers for both, so callers need not know
    // which is in use.
    EXPECT_EQ(a.StreamData(), nullptr);
    EXPECT_TRUE(b.ArrayData().isEmpty());
    ASSERT_NE(b.StreamData(), nullptr);
    EXPECT_EQ(b.StreamData()->Size(), 1025);
    EXPECT_EQ(b.GetAsBinary(), over);

    // Both forms write length, subtype and bytes alike.
    TBSONDocument doc;
    doc.SetValue("a", std::make_unique<TBSONBinaryItem>(at));
    doc.SetValue("b", std::make_unique<TBSONBinaryItem>(over));
    const QByteArray bytes = BsonBytes(doc);
    EXPECT_EQ(bytes, docOf(element(5, "a", le32(1024) + hex("00") + at) + element(5, "b", le32(1025) + hex("00") + over)));
    auto back = ParseBson(bytes);
    // Values returns the base type. The cast holds because the bytes just parsed have kind 5 under
    // both names.
    auto *ra = static_cast<TBSONBinaryItem *>(back->Values("a"));
    auto *rb = static_cast<TBSONBinaryItem *>(back->Values("b"));
    EXPECT_EQ(ra->StreamData(), nullptr);
    ASSERT_NE(rb->StreamData(), nullptr);
    EXPECT_EQ(rb->GetAsBinary(), over);

    // Setting switches the storage both ways.
    rb->SetAsBinary(QByteArray("short"));
    EXPECT_EQ(rb->StreamData(), nullptr);
    EXPECT_EQ(rb->GetAsBinary(), QByteArray("short"));
    ra->SetAsBinary(over);
    EXPECT_TRUE(ra->ArrayData().isEmpty());
    EXPECT_EQ(ra->GetAsBinary(), over);

    // From a stream: all of it, whatever its position.
    TMemoryStream source(QByteArray("0123456789"));
    // The position is moved away from the start on purpose: copying only from here on would give
    // "789".
    source.SetPosition(7);
    EXPECT_EQ(TBSONBinaryItem(source).GetAsBinary(), QByteArray("0123456789"));
}

TEST(BSONBinaryItem, SaveToStreamSizesTheTargetFromItsPosition)
{
    for (const QByteArray &value : {QByteArray("xy"), QByteArray(2000, 'q')}) {
        TMemoryStream target(QByteArray("abcdefgh"));
        target.SetPosition(3);
        // The first three bytes stay, the value follows them, and the rest of the old content is
        // gone. With "xy" the target shrinks from 8 bytes to 5, and with 2000 bytes it grows to
        // 2003. The two lengths also cover both ways a binary element stores its data.
        TBSONBinaryItem(value).SaveToStream(target);
        EXPECT_EQ(target.Bytes(), QByteArray("abc") + value);
    }
}

TEST(BSONItem, TextForms)
{
    struct Case
    {
        std::function<std::unique_ptr<TBSONItem>()> make;
        QString text;
    };
    // Doubles have two decimals, and 1234567.125, which a double holds exactly, goes up to .13.
    // Names are quoted except in front of null. A time within the first second after midnight,
    // here 300 ms, is shown as the date alone.
    const std::vector<Case> cases = {
        {[] { return std::make_unique<TBSONDoubleItem>(2.5); }, QStringLiteral("\"e\": 2.50")},
        {[] { return std::make_unique<TBSONDoubleItem>(-1.0 / 3); }, QStringLiteral("\"e\": -0.33")},
        {[] { return std::make_unique<TBSONDoubleItem>(1234567.125); }, QStringLiteral("\"e\": 1234567.13")},
        {[] { return std::make_unique<TBSONStringItem>(QStringLiteral("Ёж")); }, QStringLiteral("\"e\": \"Ёж\"")},
        {[] { return std::make_unique<TBSONJSItem>(QStringLiteral("f()")); }, QStringLiteral("\"e\": \"f()\"")},
        {[] { return std::make_unique<TBSONSymbolItem>(QStringLiteral("s")); }, QStringLiteral("\"e\": \"s\"")},
        {[] {
             auto d = std::make_unique<TBSONDocumentItem>();
             d->SetValue(QStringLiteral("x"), std::make_unique<TBSONIntItem>(1));
             d->SetValue(QStringLiteral("y"), std::make_unique<TBSONItem>(10));
             return d;
         },
         QStringLiteral("\"e\": {\"x\": 1, y: null}")},
        {[] {
             auto a = std::make_unique<TBSONArrayItem>();
             for (int i = 0; i < 3; ++i)
                 a->SetItem(i, std::make_unique<TBSONIntItem>(i + 1));
             return a;
         },
         QStringLiteral("\"e\": [ 1,  2,  3]")},
        {[] {
             // Inside an array the names are left out, but the blank that follows the colon stays,
             // which explains the double blanks between items. The text "a: b" has a colon of its
             // own, so cutting at the wrong colon would lose part of the value.
             auto a = std::make_unique<TBSONArrayItem>();
             a->SetItem(0, std::make_unique<TBSONItem>(10));
             a->SetItem(1, std::make_unique<TBSONStringItem>(QStringLiteral("a: b")));
             return a;
         },
         QStringLiteral("\"e\": [ null,  \"a: b\"]")},
        {[] { return std::make_unique<TBSONBinaryItem>(QByteArray("x")); }, QStringLiteral("\"e\": Binary")},
        {[] { return std::make_unique<TBSONObjectIDItem>(QStringLiteral("012345678919")); },
         QStringLiteral("\"e\": ObjectID(\"000102030405060708090109\")")},
        {[] { return std::make_unique<TBSONBooleanItem>(true); }, QStringLiteral("\"e\": True")},
        {[] { return std::make_unique<TBSONBooleanItem>(false); }, QStringLiteral("\"e\": False")},
        {[] { return std::make_unique<TBSONDatetimeItem>(xp::naiveDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))); },
         QStringLiteral("\"e\": 05.03.2024 14:07:09")},
        {[] { return std::make_unique<TBSONDatetimeItem>(xp::naiveDateTime(QDate(2024, 3, 5), QTime(0, 0, 0, 300))); },
         QStringLiteral("\"e\": 05.03.2024")},
        {[] { return std::make_unique<TBSONItem>(10); }, QStringLiteral("e: null")},
        {[] { return std::make_unique<TBSONItem>(127); }, QStringLiteral("e: null")},
        {[] { return std::make_unique<TBSONRegExItem>(QStringLiteral("^a+"), QStringLiteral("im")); },
         QStringLiteral("\"e\": \"^a+\" \"im\"")},
        {[] { return std::make_unique<TBSONDBRefItem>(QStringLiteral("db.c"), QStringLiteral("000000000255")); },
         QStringLiteral("\"e\": DBRef(\"db.c\", \"000000000000000000020505\")")},
        {[] {
             auto c = std::make_unique<TBSONScopedJSItem>();
             c->SetCode(QStringLiteral("g(x)"));
             c->Scope().SetValue("x", std::make_unique<TBSONInt64Item>(-4));
             return c;
         },
         QStringLiteral("\"e\": \"g(x)\" {\"x\": -4}")},
        {[] { return std::make_unique<TBSONIntItem>(-17); }, QStringLiteral("\"e\": -17")},
        {[] { return std::make_unique<TBSONInt64Item>(1LL << 40); }, QStringLiteral("\"e\": 1099511627776")},
    };
    for (const Case &c : cases) {
        TBSONDocument doc;
        TBSONItem *item = doc.SetValue("e", c.make());
        EXPECT_EQ(item->ToString(), c.text);
        EXPECT_EQ(doc.ToString(), QLatin1Char('{') + c.text + QLatin1Char('}'));
    }
    TBSONDocument two;
    two.SetValue("a", std::make_unique<TBSONIntItem>(1));
    two.SetValue("b", std::make_unique<TBSONStringItem>(QStringLiteral("c")));
    EXPECT_EQ(two.ToString(), QStringLiteral("{\"a\": 1, \"b\": \"c\"}"));
}

// Changes the copy and looks at the original, which shows that the inner documents are not shared
// between the two.
TEST(BSONDocument, CloneIsDeepAndKeepsTheNames)
{
    TBSONDocument doc;
    auto inner = std::make_unique<TBSONDocumentItem>();
    inner->SetValue(QStringLiteral("i"), std::make_unique<TBSONIntItem>(1));
    doc.SetValue("d", std::move(inner));
    auto bin = std::make_unique<TBSONBinaryItem>(QByteArray(2000, 'x'));
    // A subtype other than the 0 seen in the other tests, so a clone that forgot to copy it would
    // be noticed.
    bin->SetSubtype(4);
    doc.SetValue("b", std::move(bin));
    auto copy = doc.Clone();
    EXPECT_EQ(BsonBytes(*copy), BsonBytes(doc));
    copy->Values("d")->SetValue(QStringLiteral("i"), std::make_unique<TBSONIntItem>(2));
    EXPECT_EQ(doc.Values("d")->GetValue(QStringLiteral("i"))->GetAsInteger(), 1);
    EXPECT_EQ(static_cast<TBSONBinaryItem *>(copy->Values("b"))->Subtype(), 4);
}

// A failure while a document element writes its value carries the names
// of the enclosing elements, from the outside in.
TEST(BSONDocument, WriteFailuresCarryTheElementNames)
{
    TBSONDocument doc;
    auto outer = std::make_unique<TBSONDocumentItem>();
    auto inner = std::make_unique<TBSONDocumentItem>();
    // Big enough that the writer hands bytes to the stream inside the element.
    inner->SetValue(QStringLiteral("blob"), std::make_unique<TBSONBinaryItem>(QByteArray(3 << 20, 'x')));
    // The inner element is complete before it is moved into the outer one, since its pointer is
    // empty afterwards.
    outer->SetValue(QStringLiteral("inner"), std::move(inner));
    doc.SetValue("outer", std::move(outer));
    RefusingStream refusing;
    try {
        doc.WriteStream(refusing);
        // Reached only if the write succeeds; without it, a writer that ignored the refusal would
        // pass the test.
        FAIL() << "no error";
    } catch (const Exception &e) {
        // Adding the names turns the stream's EWriteError into a plain Exception, so a handler for
        // EWriteError does not catch this case. The name "blob" is missing from the text because
        // only document elements add theirs.
        EXPECT_EQ(e.className(), QStringLiteral("Exception"));
        EXPECT_EQ(e.message(), QStringLiteral("outer inner Stream write error"));
    }
    // Small documents reach the stream in one piece, after the elements.
    TBSONDocument small;
    // This document is a few bytes long, so the refusal comes when no element is being written any
    // more. The error then keeps its own class, EWriteError, and gets no names.
    small.SetValue("a", std::make_unique<TBSONDocumentItem>());
    EXPECT_THROW(small.WriteStream(refusing), EWriteError);
}

TEST(BSONDocument, LargeDocumentsWriteThroughTheStream)
{
    TBSONDocument doc;
    // Five binaries of 600 KiB come to almost 3 MiB. Each is filled with its own letter, so blocks
    // written twice or in the wrong order would show.
    for (int i = 0; i < 5; ++i) {
        auto d = std::make_unique<TBSONDocumentItem>();
        d->SetValue(QStringLiteral("b"), std::make_unique<TBSONBinaryItem>(QByteArray(600 * 1024, char('a' + i))));
        doc.SetValue(QStringLiteral("d%1").arg(i), std::move(d));
    }
    TMemoryStream out(QByteArray("head"));
    // A new memory stream starts at position 0, so without this step the document would overwrite
    // "head".
    out.Seek(0, TSeekOrigin::soEnd);
    doc.WriteStream(out);
    // The four bytes of "head" plus the document: GetSize has to be exact for large documents too.
    EXPECT_EQ(out.Size(), 4 + doc.GetSize());
    out.SetPosition(4);
    TBSONDocument back;
    back.ReadStream(out);
    EXPECT_EQ(BsonBytes(back), BsonBytes(doc));
    EXPECT_EQ(back.Values("d4")->GetValue(QStringLiteral("b"))->GetAsBinary(), QByteArray(600 * 1024, 'e'));
}

// Saves and loads through a real file. Name and value are Cyrillic, so the conversion to UTF-8 and
// back is covered for both.
TEST(BSONDocument, FilesRoundTrip)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("doc.bson"));
    TBSONDocument doc;
    doc.SetValue(QStringLiteral("имя"), std::make_unique<TBSONStringItem>(QStringLiteral("значение")));
    doc.SaveToFile(file);
    TBSONDocument back;
    // Loading has to replace the content, not add to it. If this element survived, the count below
    // would be 2.
    back.SetValue("stale", std::make_unique<TBSONIntItem>(1));
    back.LoadFromFile(file);
    EXPECT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Values(QStringLiteral("имя"))->GetAsString(), QStringLiteral("значение"));
    EXPECT_THROW(back.LoadFromFile(dir.filePath(QStringLiteral("missing"))), EInOutError);
}

// A document read on one thread may be finished with on another.
TEST(BSONDocument, DocumentsMayChangeThreads)
{
    // All fifty elements are named "s", and each text is 29 equal letters: element 0 holds "a",
    // element 1 holds "b", and so on. The length 30 includes the closing zero.
    QByteArray elements;
    for (int i = 0; i < 50; ++i)
        elements += element(2, "s", le32(30) + QByteArray(29, char('a' + i % 26)) + hex("00"));
    const QByteArray bytes = docOf(elements);
    std::vector<std::unique_ptr<TBSONDocument>> docs(8);
    // The thread fills docs through a reference, so the main thread must not touch the vector
    // before join returns.
    std::thread reader([&] {
        for (auto &d : docs) {
            d = ParseBson(bytes);
            d->SetValue("extra", std::make_unique<TBSONStringItem>(QString(40, QLatin1Char('x'))));
        }
    });
    reader.join();
    for (auto &d : docs) {
        EXPECT_EQ(d->Count(), 51);
        // The first "s" wins, so only element 0 is replaced. Element 1 still has to show its own
        // text, although its neighbour from the same read has been freed on this thread.
        d->SetValue("s", std::make_unique<TBSONIntItem>(1)); // replaced here, read there
        EXPECT_EQ(d->Items(1)->GetAsString(), QString(29, QLatin1Char('b')));
        d.reset();
    }
}

// A read's elements share memory that goes with the last of them, however
// each is let go: replaced on its own, after a new text was set, or with its
// document and the documents inside it. Reading and dropping such documents
// again and again leaves the heap as it was, and no element sees another's bytes.
TEST(BSONDocument, ReadMemoryGoesWithTheLastOfItsElements)
{
    // Thirty groups of six elements, 180 in all, so group 1 starts at index 6. The long names and
    // texts, next to short ones such as "b1", make the elements differ in size.
    QByteArray elements;
    for (int i = 0; i < 30; ++i) {
        const QByteArray n = QByteArray::number(i);
        elements += element(2, ("a_text_under_a_long_name_" + n).constData(), le32(61) + QByteArray(60, 't') + hex("00"));
        elements += element(16, ("an_integer_under_a_long_name_" + n).constData(), le32(i));
        // The double's bit pattern is passed on as an integer, so le64 can write it without
        // converting the number.
        elements += element(1, ("d" + n).constData(), le64(std::bit_cast<qint64>(i * 0.5)));
        elements += element(8, ("b" + n).constData(), hex("01"));
        elements += element(18, ("a_long_integer_under_a_long_name_" + n).constData(), le64(i));
        elements += element(3, ("sub" + n).constData(),
                            docOf(element(2, "an_inner_text_under_a_long_name", le32(41) + QByteArray(40, 'i') + hex("00"))));
    }
    const QByteArray bytes = docOf(elements);
    // Returns nothing because ASSERT_EQ leaves its function with a plain return. It ends only this
    // round, not the whole test.
    const auto cycle = [&](int round) {
        std::unique_ptr<TBSONDocument> doc = ParseBson(bytes);
        ASSERT_EQ(doc->Count(), 180);
        // Lets go of memory in two ways while the rest of the read is in use: a new text for
        // element 0 and a replacement for element 7. Elements 6, 9, 10 and 11 around them must
        // keep their values, and the document takes everything else with it at the end of the
        // round.
        doc->Items(0)->SetAsString(QString(50, QLatin1Char('x')));
        doc->SetValue("an_integer_under_a_long_name_1", std::make_unique<TBSONIntItem>(round));
        EXPECT_EQ(doc->Items(0)->GetAsString(), QString(50, QLatin1Char('x')));
        EXPECT_EQ(doc->Items(6)->GetAsString(), QString(60, QLatin1Char('t')));
        EXPECT_EQ(doc->Items(7)->GetAsInteger(), round);
        EXPECT_EQ(doc->Items(9)->NameUtf8(), "b1");
        EXPECT_EQ(doc->Items(10)->GetAsInt64(), 1);
        EXPECT_EQ(doc->Items(11)->GetAsDocument()->Items(0)->GetAsString(), QString(40, QLatin1Char('i')));
    };
    for (int i = 0; i < 100; ++i)
        cycle(i); // the free lists settle
    // uordblks is glibc's count of bytes in use on the heap. It is taken after the first hundred
    // rounds, so memory kept for reuse is already part of it. The margin allowed below is 256 KiB
    // over 3000 rounds, so a loss of 88 bytes a round would already fail.
    const std::size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 3000; ++i)
        cycle(i);
    // A document's memory left behind each time would be megabytes by now.
    EXPECT_LT(mallinfo2().uordblks, before + 256 * 1024);
}

// The builder writes what a document of elements writes; the interop test
// holds it against libbson kind by kind. Here what is its own: the shape of
// the calls, its text conversion and its date-time rule.
TEST(BsonBuilder, WritesTheBytesOfTheSameDocument)
{
    xp::BsonBuilder empty;
    EXPECT_EQ(empty.finish(), hex("05000000 00"));
    // finish hands over the bytes and leaves the builder ready for the next document. Calling it
    // again with nothing added therefore gives an empty document, not the previous one.
    empty.appendInt32("i", 1); // a new document after finish
    EXPECT_EQ(empty.finish(), docOf(element(16, "i", le32(1))));
    EXPECT_EQ(empty.finish(), hex("05000000 00"));

    // Left open: finish closes the array and the document around it.
    xp::BsonBuilder open(1);
    open.beginDocument("d");
    open.beginArray("a");
    // Index turns a position into its decimal name, "0" and "10" here. The builder does not number
    // array elements itself, so the caller decides on the names and their order.
    open.appendInt32(xp::BsonBuilder::Index(0), 7);
    open.appendInt32(xp::BsonBuilder::Index(10), 8);
    const QByteArray a = element(16, "0", le32(7)) + element(16, "10", le32(8));
    EXPECT_EQ(open.finish().toHex(' '), docOf(element(3, "d", docOf(element(4, "a", docOf(a))))).toHex(' '));

    xp::BsonBuilder b;
    // The first end closes the top document and is accepted. The second finds nothing open and
    // must throw EBSONException.
    EXPECT_THROW(
        {
            xp::BsonBuilder unbalanced;
            unbalanced.end(); // closes the top document
            unbalanced.end();
        },
        EBSONException);
    // Texts of every width, an unpaired surrogate as Qt writes it.
    const QString texts[] = {QString(), QStringLiteral("Ж"), QStringLiteral("курсант €"),
                             QString::fromUtf16(u"\U0001F600 \xD800 end"), QString(5000, QChar(0x0416))};
    // The names "0" to "4" have to match those given to the document's elements further down,
    // because the comparison covers names as well as values.
    for (int i = 0; i < int(std::size(texts)); ++i)
        b.appendString(xp::BsonBuilder::Index(quint32(i)), texts[i]);
    // Whole seconds like the element, no value as the zero date, and the
    // fields of a local value whatever the zone.
    b.appendDateTime("t", xp::naiveDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 999)));
    b.appendDateTime("none", QDateTime());
    b.appendDateTime("local", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    // Opens the scope as the current document, so "y" goes into it. The end call closes it, and
    // "after" is again written at the top level.
    b.beginCodeWithScope("c", "x");
    b.appendInt32("y", 1);
    b.end();
    b.appendInt64("after", 5);

    // The same content built from elements, in the same order as the builder calls, since the
    // order of the elements is part of the bytes.
    TBSONDocument doc;
    for (int i = 0; i < int(std::size(texts)); ++i)
        doc.SetValue(QString::number(i), std::make_unique<TBSONStringItem>(texts[i]));
    doc.SetValue("t", std::make_unique<TBSONDatetimeItem>(xp::naiveDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 999))));
    doc.SetValue("none", std::make_unique<TBSONDatetimeItem>(QDateTime()));
    doc.SetValue("local", std::make_unique<TBSONDatetimeItem>(xp::naiveDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))));
    auto scoped = std::make_unique<TBSONScopedJSItem>();
    scoped->SetCode(QStringLiteral("x"));
    scoped->Scope().SetValue("y", std::make_unique<TBSONIntItem>(1));
    doc.SetValue("c", std::move(scoped));
    doc.SetValue("after", std::make_unique<TBSONInt64Item>(5));
    const QByteArray bytes = b.finish();
    EXPECT_EQ(bytes.toHex(' '), BsonBytes(doc).toHex(' '));
    // Equal bytes could still hide a conversion error common to both writers, so one text is also
    // read back and compared with its source.
    EXPECT_EQ(ParseBson(bytes)->Values("2")->GetAsString(), texts[2]);
}
