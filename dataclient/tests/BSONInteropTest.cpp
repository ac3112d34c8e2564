// Our BSON unit against libbson: what one writes, the other reads with the
// same elements and values.
#include "BSON.h"
#include "DateUtils.h"
#include "LibbsonTree.h"

#include <bson/bson.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One element as both sides should see it.
using Node = xp::testing::BsonNode;

// Sets only kind and name; the caller fills the value fields that the kind uses. The kind is the
// BSON type byte, such as 2 for a string.
Node make(quint8 kind, std::string name)
{
    Node n;
    n.kind = kind;
    n.name = std::move(name);
    return n;
}

// BSON stores an array as a document whose keys are "0", "1" and so on. Whatever names the items
// had are overwritten, which is why callers pass empty ones.
std::vector<Node> arrayOf(std::vector<Node> items)
{
    for (size_t k = 0; k < items.size(); ++k)
        items[k].name = std::to_string(k);
    return items;
}

// Every kind the reader knows, with the awkward values of each.
std::vector<Node> sample()
{
    std::vector<Node> doc;
    Node n = make(1, "double");
    // The fraction is 9/16, which a double holds exactly.
    n.d = -1234.5625;
    doc.push_back(n);
    n = make(1, "minus zero");
    // Equal to +0.0 under ==, so only a comparison of bits shows whether the sign survived.
    n.d = -0.0;
    doc.push_back(n);
    n = make(1, "infinity");
    n.d = HUGE_VAL;
    doc.push_back(n);
    n = make(2, "строка");
    n.text = "Переменный состав: Иванов И. И., «курсант»";
    doc.push_back(n);
    n = make(2, "empty");
    doc.push_back(n);
    n = make(2, "with zero");
    // The explicit length keeps the zero byte and the "b" after it; without it the text would end
    // at "a".
    n.text = std::string("a\0b", 3);
    doc.push_back(n);

    // Nests a document in an array in a document in a document, so that the length prefixes of
    // several levels must agree. Nodes are copied when pushed, so leaf can be used twice.
    Node sub = make(3, "документ");
    Node leaf = make(16, "число");
    leaf.i = 42;
    sub.children.push_back(leaf);
    Node deeper = make(3, "deeper");
    Node s = make(2, "s");
    s.text = "глубоко";
    deeper.children.push_back(s);
    Node arr = make(4, "in array");
    Node a0 = make(18, "");
    a0.i = -1;
    Node a1 = make(3, "");
    a1.children.push_back(leaf);
    arr.children = arrayOf({a0, a1});
    deeper.children.push_back(arr);
    sub.children.push_back(deeper);
    doc.push_back(sub);
    doc.push_back(make(3, "empty document"));

    Node array = make(4, "array");
    std::vector<Node> items;
    // Twelve elements take the index keys to "10" and "11", where a key is longer than one digit.
    for (int k = 0; k < 12; ++k) {
        Node e = make(k % 3 == 0 ? 16 : k % 3 == 1 ? 2 : 8, "");
        // Kinds rotate through int32, string and boolean. Booleans fall on k = 2, 5, 8 and 11 and
        // get 0, 1, 0 and 1; the text is set for all but matters only for strings.
        e.i = k % 3 == 2 ? k & 1 : k;
        e.text = "элемент " + std::to_string(k);
        items.push_back(e);
    }
    array.children = arrayOf(items);
    doc.push_back(array);
    doc.push_back(make(4, "empty array"));

    n = make(5, "small binary");
    // 1024 bytes and the 1025 below lie on either side of the size at which checkOurs expects a
    // binary item to hold its data as a stream.
    for (int k = 0; k < 1024; ++k)
        n.text += char(k * 7);
    doc.push_back(n);
    n = make(5, "big binary");
    for (int k = 0; k < 1025; ++k)
        n.text += char(k * 13);
    n.i = 0x80; // user-defined subtype
    doc.push_back(n);
    n = make(5, "empty binary");
    doc.push_back(n);

    n = make(7, "oid");
    // Bytes 0xF0 to 0xFB all have the top bit set, which would show up any signed or text handling
    // of the id.
    for (int k = 0; k < 12; ++k)
        n.oid[size_t(k)] = quint8(0xF0 + k);
    doc.push_back(n);
    n = make(8, "true");
    n.i = 1;
    doc.push_back(n);
    doc.push_back(make(8, "false"));
    n = make(9, "date-time");
    n.i = xp::naiveMSecsSinceEpoch(QDateTime(QDate(2026, 12, 16), QTime(6, 30, 15)));
    doc.push_back(n);
    n = make(9, "before 1970");
    // Gives a negative number of milliseconds, so the value must be treated as signed.
    n.i = xp::naiveMSecsSinceEpoch(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    doc.push_back(n);
    doc.push_back(make(10, "null"));
    n = make(11, "regex");
    n.text = "^[А-Я]+\\d*$";
    // The options are in alphabetical order, as BSON requires, so a writer that sorts them leaves
    // them unchanged.
    n.text2 = "imsx";
    doc.push_back(n);
    n = make(12, "dbref");
    n.text = "база.коллекция";
    n.oid[11] = 7;
    doc.push_back(n);
    n = make(13, "code");
    n.text = "function() { return 'ы'; }";
    doc.push_back(n);
    n = make(14, "symbol");
    n.text = "символ";
    doc.push_back(n);
    n = make(15, "code with scope");
    n.text = "function() { return x; }";
    Node x = make(16, "x");
    x.i = 5;
    // The scope is a full document of its own and gets both a plain value and the nested one from
    // above.
    n.children.push_back(x);
    n.children.push_back(sub);
    doc.push_back(n);
    n = make(16, "int32 min");
    // The extremes of both integer widths reveal a value cut short or widened without its sign.
    n.i = INT32_MIN;
    doc.push_back(n);
    n = make(16, "int32 max");
    n.i = INT32_MAX;
    doc.push_back(n);
    n = make(18, "int64 min");
    n.i = INT64_MIN;
    doc.push_back(n);
    n = make(18, "int64 max");
    n.i = INT64_MAX;
    doc.push_back(n);
    // Min and max key have no value; 255 is the type byte that reads as -1 when signed.
    doc.push_back(make(255, "minkey"));
    doc.push_back(make(127, "maxkey"));
    return doc;
}

// libbson building

void buildWithLibbson(bson_t *b, const std::vector<Node> &nodes)
{
    // ADD_FAILURE records the failure and goes on. An ASSERT would not compile in libbsonBytes,
    // which returns a value, so the check sits in this void helper.
    if (!xp::testing::buildLibbson(b, nodes))
        ADD_FAILURE() << "a node of a kind libbson is not asked to build";
}

QByteArray libbsonBytes(const std::vector<Node> &nodes)
{
    bson_t b;
    bson_init(&b);
    buildWithLibbson(&b, nodes);
    // The bytes are copied out because bson_get_data points into memory that bson_destroy
    // releases.
    QByteArray bytes(reinterpret_cast<const char *>(bson_get_data(&b)), qsizetype(b.len));
    bson_destroy(&b);
    return bytes;
}

// Our building

QString qs(const std::string &s)
{
    // Passing the length keeps embedded zero bytes, as in "with zero".
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Declared ahead because ours and buildOurs call each other for nested documents and scopes.
void buildOurs(TBSONDocument &doc, const std::vector<Node> &nodes);

// Builds the item without its name; buildOurs or SetItem places it under a name or an index.
std::unique_ptr<TBSONItem> ours(const Node &n)
{
    switch (n.kind) {
    case 1: return std::make_unique<TBSONDoubleItem>(n.d);
    case 2: return std::make_unique<TBSONStringItem>(qs(n.text));
    case 3: {
        auto item = std::make_unique<TBSONDocumentItem>();
        buildOurs(*item->GetAsDocument(), n.children);
        return item;
    }
    case 4: {
        auto item = std::make_unique<TBSONArrayItem>();
        // Items go in by index and the node names are not used; checkOurs later finds out whether
        // the array named them "0", "1" and so on.
        for (size_t k = 0; k < n.children.size(); ++k)
            item->SetItem(int(k), ours(n.children[k]));
        return item;
    }
    case 5: {
        auto item = std::make_unique<TBSONBinaryItem>(QByteArray(n.text.data(), qsizetype(n.text.size())));
        // Subtype 0 is set explicitly too, for nodes that leave i at zero.
        item->SetSubtype(quint8(n.i));
        return item;
    }
    case 7: return std::make_unique<TBSONObjectIDItem>(n.oid);
    case 8: return std::make_unique<TBSONBooleanItem>(n.i != 0);
    case 9: return std::make_unique<TBSONDatetimeItem>(xp::naiveFromMSecsSinceEpoch(n.i));
    case 11: return std::make_unique<TBSONRegExItem>(qs(n.text), qs(n.text2));
    case 12: {
        // The id text is left empty here and the twelve raw bytes are set on the next line.
        auto item = std::make_unique<TBSONDBRefItem>(qs(n.text), QString());
        item->SetAsObjectID(n.oid);
        return item;
    }
    case 13: return std::make_unique<TBSONJSItem>(qs(n.text));
    case 14: return std::make_unique<TBSONSymbolItem>(qs(n.text));
    case 15: {
        auto item = std::make_unique<TBSONScopedJSItem>();
        item->SetCode(qs(n.text));
        buildOurs(item->Scope(), n.children);
        return item;
    }
    case 16: return std::make_unique<TBSONIntItem>(qint32(n.i));
    case 18: return std::make_unique<TBSONInt64Item>(n.i);
    // Null, min key and max key arrive here: the kind alone describes them.
    default: return std::make_unique<TBSONItem>(n.kind);
    }
}

void buildOurs(TBSONDocument &doc, const std::vector<Node> &nodes)
{
    // Elements keep the order of the nodes, which the checks by position and the byte comparison
    // depend on.
    for (const Node &n : nodes)
        doc.SetValue(qs(n.name), ours(n));
}

QByteArray ourBytes(const TBSONDocument &doc)
{
    TMemoryStream stream;
    doc.WriteStream(stream);
    return stream.Bytes();
}

// The same elements through the builder, texts given as QString where the
// builder takes them, so that its own UTF-8 conversion is on trial too.
void appendOurs(xp::BsonBuilder &b, const std::vector<Node> &nodes)
{
    for (const Node &n : nodes) {
        const std::string_view key(n.name);
        switch (n.kind) {
        case 1: b.appendDouble(key, n.d); break;
        case 2: b.appendString(key, qs(n.text)); break;
        case 3:
        case 4:
            // Documents and arrays differ only in how they begin. The children's names serve as
            // keys in both cases, so array nodes must already carry their index names from
            // arrayOf. Each begin needs its end, or the following elements would land inside the
            // child.
            if (n.kind == 3)
                b.beginDocument(key);
            else
                b.beginArray(key);
            appendOurs(b, n.children);
            b.end();
            break;
        case 5: b.appendBinary(key, n.text.data(), qsizetype(n.text.size()), quint8(n.i)); break;
        case 7: b.appendObjectID(key, n.oid); break;
        case 8: b.appendBoolean(key, n.i != 0); break;
        case 9: b.appendDateTime(key, xp::naiveFromMSecsSinceEpoch(n.i)); break;
        case 10: b.appendNull(key); break;
        case 11: b.appendRegEx(key, n.text, n.text2); break;
        case 12: b.appendDBRef(key, n.text, n.oid); break;
        case 13: b.appendCode(key, n.text); break;
        case 14: b.appendSymbol(key, n.text); break;
        case 15:
            // The scope's elements are appended like those of a document, and end closes it in the
            // same way.
            b.beginCodeWithScope(key, n.text);
            appendOurs(b, n.children);
            b.end();
            break;
        case 16: b.appendInt32(key, qint32(n.i)); break;
        case 18: b.appendInt64(key, n.i); break;
        case 127: b.appendMaxKey(key); break;
        // There is no default branch: a kind not listed would be left out, and the byte comparison
        // with libbson would then fail.
        case 255: b.appendMinKey(key); break;
        }
    }
}

QByteArray builderBytes(const std::vector<Node> &nodes)
{
    xp::BsonBuilder b(16); // small at first, so that it grows on the way
    appendOurs(b, nodes);
    return b.finish();
}

// Checking what libbson reads

void expectDouble(double actual, double expected)
{
    // Compares bit patterns because == takes -0.0 and +0.0 as equal, though only the first has its
    // top bit set. The values are printed as well, since the raw integers say little in a failure.
    EXPECT_EQ(std::bit_cast<quint64>(actual), std::bit_cast<quint64>(expected)) << actual << " vs " << expected;
}

// Walks the iterator and the expected nodes side by side, calling itself for documents, arrays and
// scopes. The iterator must stand before the first element, as it does after bson_iter_init or
// bson_iter_recurse.
void checkLibbson(bson_iter_t *it, const std::vector<Node> &expected)
{
    size_t k = 0;
    while (bson_iter_next(it)) {
        // Stops before indexing past the expected nodes when libbson finds too many elements. An
        // ASSERT leaves only the current call, so the levels above still finish their checks.
        ASSERT_LT(k, expected.size());
        const Node &n = expected[k++];
        // The traces of nested calls add up, so a failure deep down names each element on the way
        // to it.
        SCOPED_TRACE(n.name);
        EXPECT_EQ(std::string(bson_iter_key(it), bson_iter_key_len(it)), n.name);
        // Must hold before the switch, as the accessors there are chosen by the expected kind and
        // would misread another type.
        ASSERT_EQ(int(bson_iter_type(it)), int(n.kind));
        switch (n.kind) {
        case 1: expectDouble(bson_iter_double(it), n.d); break;
        case 2:
        case 13:
        case 14: {
            uint32_t len = 0;
            const char *s = n.kind == 2 ? bson_iter_utf8(it, &len) : n.kind == 13 ? bson_iter_code(it, &len) : bson_iter_symbol(it, &len);
            // Built from pointer and length so that a zero byte inside the text is compared too.
            EXPECT_EQ(std::string(s, len), n.text);
            break;
        }
        case 3:
        case 4: {
            bson_iter_t child;
            ASSERT_TRUE(bson_iter_recurse(it, &child));
            checkLibbson(&child, n.children);
            break;
        }
        case 5: {
            bson_subtype_t sub;
            uint32_t len = 0;
            const uint8_t *data = nullptr;
            bson_iter_binary(it, &sub, &len, &data);
            EXPECT_EQ(int(sub), int(n.i));
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(data), len), n.text);
            break;
        }
        case 7: EXPECT_EQ(std::memcmp(bson_iter_oid(it)->bytes, n.oid.data(), 12), 0); break;
        case 8: EXPECT_EQ(bson_iter_bool(it), n.i != 0); break;
        case 9: EXPECT_EQ(bson_iter_date_time(it), n.i); break;
        case 11: {
            const char *options = nullptr;
            EXPECT_EQ(std::string(bson_iter_regex(it, &options)), n.text);
            EXPECT_EQ(std::string(options), n.text2);
            break;
        }
        case 12: {
            uint32_t len = 0;
            const char *coll = nullptr;
            const bson_oid_t *oid = nullptr;
            bson_iter_dbpointer(it, &len, &coll, &oid);
            EXPECT_EQ(std::string(coll, len), n.text);
            EXPECT_EQ(std::memcmp(oid->bytes, n.oid.data(), 12), 0);
            break;
        }
        case 15: {
            uint32_t len = 0, scopeLen = 0;
            const uint8_t *scope = nullptr;
            const char *code = bson_iter_codewscope(it, &len, &scopeLen, &scope);
            EXPECT_EQ(std::string(code, len), n.text);
            bson_t scopeDoc;
            bson_iter_t child;
            // The scope is viewed in place, not copied, so the outer document's bytes must outlive
            // scopeDoc.
            ASSERT_TRUE(bson_init_static(&scopeDoc, scope, scopeLen));
            ASSERT_TRUE(bson_iter_init(&child, &scopeDoc));
            checkLibbson(&child, n.children);
            break;
        }
        case 16: EXPECT_EQ(bson_iter_int32(it), n.i); break;
        case 18: EXPECT_EQ(bson_iter_int64(it), n.i); break;
        default: break; // null, min and max key carry no value
        }
    }
    // bson_iter_next returns false both at the end and on damaged data; err_off tells the two
    // apart.
    EXPECT_EQ(it->err_off, 0u) << "libbson found the document corrupt";
    // The loop catches surplus elements, this line catches missing ones.
    EXPECT_EQ(k, expected.size());
}

// Checking what we read

void checkOurs(const TBSONDocument &doc, const std::vector<Node> &expected)
{
    // Equal counts are required first because the loop uses the same index for both sides.
    ASSERT_EQ(size_t(doc.Count()), expected.size());
    for (int k = 0; k < doc.Count(); ++k) {
        const Node &n = expected[size_t(k)];
        const TBSONItem *it = doc.Items(k);
        SCOPED_TRACE(n.name);
        // The name is checked as QString and as UTF-8, since the item offers both and they must
        // agree.
        EXPECT_EQ(it->Name(), qs(n.name));
        EXPECT_EQ(std::string(it->NameUtf8()), n.name);
        ASSERT_EQ(it->Kind(), n.kind);
        switch (n.kind) {
        case 1: expectDouble(it->GetAsDouble(), n.d); break;
        case 2:
        case 13:
        case 14: {
            // Code and symbol items are expected to derive from the string item, so one cast
            // serves all three kinds. The raw UTF-8 is compared as well as the converted text.
            auto *s = dynamic_cast<const TBSONStringItem *>(it);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(std::string(s->Utf8()), n.text);
            EXPECT_EQ(it->GetAsString(), qs(n.text));
            break;
        }
        case 3:
            ASSERT_NE(dynamic_cast<const TBSONDocumentItem *>(it), nullptr);
            checkOurs(*it->GetAsDocument(), n.children);
            break;
        case 4: {
            auto *a = dynamic_cast<const TBSONArrayItem *>(it);
            ASSERT_NE(a, nullptr);
            // The elements are cloned into a document so that checkOurs can be reused for arrays,
            // names included; the clones leave the array's own items where they are.
            TBSONDocument copy;
            for (int j = 0; j < a->Count(); ++j)
                copy.SetValue(a->GetItem(j)->Name(), a->GetItem(j)->Clone());
            checkOurs(copy, n.children);
            break;
        }
        case 5: {
            auto *b = dynamic_cast<const TBSONBinaryItem *>(it);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->Subtype(), n.i);
            EXPECT_EQ(b->GetAsBinary(), QByteArray(n.text.data(), qsizetype(n.text.size())));
            // The sample with 1024 bytes must have no stream, the one with 1025 must have one.
            EXPECT_EQ(b->StreamData() != nullptr, n.text.size() > 1024);
            break;
        }
        case 7: EXPECT_EQ(it->GetAsObjectID(), n.oid); break;
        case 8: EXPECT_EQ(it->GetAsBoolean(), n.i != 0); break;
        case 9: EXPECT_EQ(it->GetAsDateTime(), xp::naiveFromMSecsSinceEpoch(n.i)); break;
        case 11: {
            auto *r = dynamic_cast<const TBSONRegExItem *>(it);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->Pattern(), qs(n.text));
            EXPECT_EQ(r->Options(), qs(n.text2));
            break;
        }
        case 12:
            EXPECT_EQ(it->GetAsString(), qs(n.text));
            EXPECT_EQ(it->GetAsObjectID(), n.oid);
            break;
        case 15: {
            auto *c = dynamic_cast<const TBSONScopedJSItem *>(it);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->Code(), qs(n.text));
            // The scope is a document, so it goes through the same check as the outermost level.
            checkOurs(c->Scope(), n.children);
            break;
        }
        case 16: EXPECT_EQ(it->GetAsInteger(), n.i); break;
        case 18: EXPECT_EQ(it->GetAsInt64(), n.i); break;
        default: break;
        }
    }
}

} // namespace

// Our writer is judged by libbson alone, so an error that our reader and writer share cannot hide.
TEST(BSONInterop, LibbsonReadsWhatWeWrite)
{
    const std::vector<Node> expected = sample();
    TBSONDocument doc;
    buildOurs(doc, expected);
    const QByteArray bytes = ourBytes(doc);
    // The size computed from the items must match what was actually written.
    EXPECT_EQ(doc.GetSize(), bytes.size());

    bson_t b;
    // Only wraps the bytes, which therefore have to stay alive while b and its iterator are used.
    ASSERT_TRUE(bson_init_static(&b, reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())));
    size_t offset = 0;
    // This flag checks the UTF-8 but admits zero bytes, which the "with zero" string contains.
    EXPECT_TRUE(bson_validate(&b, BSON_VALIDATE_UTF8_ALLOW_NULL, &offset)) << "invalid at " << offset;
    bson_iter_t it;
    ASSERT_TRUE(bson_iter_init(&it, &b));
    checkLibbson(&it, expected);
}

TEST(BSONInterop, WeReadWhatLibbsonWrites)
{
    const std::vector<Node> expected = sample();
    const QByteArray bytes = libbsonBytes(expected);
    TBSONDocument doc;
    TBytesStream in(bytes);
    doc.ReadStream(in);
    // The reader must stop exactly at the end of the document; stopping short or reading on would
    // upset whatever follows in a stream.
    EXPECT_EQ(in.Position(), bytes.size());
    checkOurs(doc, expected);
    // Nothing is lost on the way through: we write libbson's bytes again.
    EXPECT_EQ(ourBytes(doc), bytes);
}

// Stricter than the reading tests: both of our writers must match libbson byte for byte, including
// element order and lengths. Hex with spaces makes the first differing byte easy to find in a
// failure.
TEST(BSONInterop, BothWriteTheSameBytes)
{
    const std::vector<Node> expected = sample();
    TBSONDocument doc;
    buildOurs(doc, expected);
    EXPECT_EQ(ourBytes(doc).toHex(' '), libbsonBytes(expected).toHex(' '));
    EXPECT_EQ(builderBytes(expected).toHex(' '), libbsonBytes(expected).toHex(' '));
}

// The builder writes without a TBSONDocument in between, so it gets its own pass through libbson's
// validation and iterator.
TEST(BSONInterop, LibbsonReadsWhatTheBuilderWrites)
{
    const std::vector<Node> expected = sample();
    const QByteArray bytes = builderBytes(expected);
    bson_t b;
    ASSERT_TRUE(bson_init_static(&b, reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())));
    size_t offset = 0;
    EXPECT_TRUE(bson_validate(&b, BSON_VALIDATE_UTF8_ALLOW_NULL, &offset)) << "invalid at " << offset;
    bson_iter_t it;
    ASSERT_TRUE(bson_iter_init(&it, &b));
    checkLibbson(&it, expected);
}

// Documents libbson makes from JSON, the way other tools produce them.
TEST(BSONInterop, WeReadLibbsonDocumentsFromJson)
{
    // The number for n is -(2^53 + 1), which a double cannot hold: a detour through one would give
    // -9007199254740992. The $ forms are extended JSON, by which libbson picks int64, date and
    // binary.
    const char *json = R"({"Vars": {"Имя": "Пётр", "n": {"$numberLong": "-9007199254740993"}, "f": 0.1,
        "when": {"$date": {"$numberLong": "1700000000000"}}, "bin": {"$binary": {"base64": "AAEC", "subType": "00"}}},
        "DataStruct": [], "Data": [{"a": 1, "b": null}, {"a": 2, "b": "x"}]})";
    bson_error_t error;
    // A length of -1 tells libbson that the text ends with a zero byte. The returned document is
    // allocated and must be destroyed, which happens once its bytes are copied.
    bson_t *b = bson_new_from_json(reinterpret_cast<const uint8_t *>(json), -1, &error);
    ASSERT_NE(b, nullptr) << error.message;
    const QByteArray bytes(reinterpret_cast<const char *>(bson_get_data(b)), qsizetype(b->len));
    bson_destroy(b);

    TBSONDocument doc;
    TBytesStream in(bytes);
    doc.ReadStream(in);
    TBSONItem *vars = doc.Values("Vars");
    // Tests the pointer before the lines below use it; a missing "Vars" ends the test here instead
    // of crashing it.
    ASSERT_NE(dynamic_cast<TBSONDocumentItem *>(vars), nullptr);
    EXPECT_EQ(vars->GetValue(QStringLiteral("Имя"))->GetAsString(), QStringLiteral("Пётр"));
    EXPECT_EQ(vars->GetValue(QStringLiteral("n"))->GetAsInt64(), -9007199254740993LL);
    EXPECT_EQ(vars->GetValue(QStringLiteral("f"))->GetAsDouble(), 0.1);
    EXPECT_EQ(vars->GetValue(QStringLiteral("when"))->GetAsDateTime(), xp::naiveFromMSecsSinceEpoch(1700000000000LL));
    // The length is given because the data starts with a zero byte.
    EXPECT_EQ(vars->GetValue(QStringLiteral("bin"))->GetAsBinary(), QByteArray("\0\1\2", 3));
    auto *data = dynamic_cast<TBSONArrayItem *>(doc.Values("Data"));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->Count(), 2);
    EXPECT_EQ(data->GetItem(1)->GetValue(QStringLiteral("b"))->GetAsString(), QStringLiteral("x"));
    // A JSON null must remain an element of kind 10 and not be dropped.
    EXPECT_EQ(data->GetItem(0)->GetValue(QStringLiteral("b"))->Kind(), 10);
    // Writing the document back also covers what was not looked at above, such as the empty
    // "DataStruct" array.
    EXPECT_EQ(ourBytes(doc), bytes);
}
