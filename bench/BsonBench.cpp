// Encode and decode speed of our BSON unit against libbson on three
// documents shaped like the usual BSON benchmark set: flat, deep and full.
#include "BSON.h"
#include "DateUtils.h"
#include "LibbsonTree.h"

#include <benchmark/benchmark.h>
#include <bson/bson.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// One element of a test document, independent of either library, so both
// sides build exactly the same bytes.
using Node = xp::testing::BsonNode;

// Sets only kind and name. The caller fills the fields its kind uses, and the builders on both
// sides ignore the rest.
Node leaf(quint8 kind, std::string name)
{
    Node n;
    n.kind = kind;
    n.name = std::move(name);
    return n;
}

// Makes repeatable filler text of exactly length bytes. The step of 7 shares no factor with the
// pool's 12 entries, so all of them come up before one repeats. words(0, 6) takes entries 0 and 7,
// "lorem elit", and cuts that to "lorem " with its trailing space.
std::string words(int seed, size_t length)
{
    static const char *const pool[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur",
                                       "adipiscing", "elit", "sed", "do", "eiusmod", "tempor"};
    std::string s;
    while (s.size() < length) {
        if (!s.empty())
            s += ' ';
        s += pool[(seed++ * 7) % 12];
    }
    s.resize(length);
    return s;
}

// 120 elements without nesting, 24 for each of five value kinds. Names differ through the index at
// their end: element 0 is "field_lorem 0".
std::vector<Node> flatDoc()
{
    std::vector<Node> doc;
    for (int k = 0; k < 120; ++k) {
        Node n = leaf(0, "field_" + words(k, 6) + std::to_string(k));
        switch (k % 5) {
        // Text lengths run from 130 to 289 bytes: k = 5 gives 185 % 160 = 25, so 155 bytes.
        case 0: n.kind = 2; n.text = words(k, 130 + (k * 37) % 160); break;
        case 1: n.kind = 16; n.i = k * 1234567 % 2147483647; break;
        // The smallest value here, at k = 2, is 1975308643974 and already needs more than 32 bits.
        // The qint64 cast keeps the product in 64 bits.
        case 2: n.kind = 18; n.i = qint64(k) * 987654321987LL; break;
        case 3: n.kind = 1; n.d = k * 3.14159265358979; break;
        default: n.kind = 8; n.i = k & 1; break;
        }
        doc.push_back(std::move(n));
    }
    return doc;
}

// Builds one document with a name, an id and its sub-documents. Depths 0 to 2 branch in two,
// depths 3 to 6 have a single "next", and depth 7 ends the recursion. That makes 1 + 2 + 4
// documents and then 8 on each of five depths, 47 in all.
Node deepLevel(int depth, const std::string &name)
{
    Node n = leaf(3, name);
    Node s = leaf(2, "name");
    s.text = words(depth, 12);
    n.children.push_back(s);
    Node id = leaf(16, "id");
    id.i = depth;
    n.children.push_back(id);
    if (depth < 3) {
        n.children.push_back(deepLevel(depth + 1, "left"));
        n.children.push_back(deepLevel(depth + 1, "right"));
    } else if (depth < 7) {
        n.children.push_back(deepLevel(depth + 1, "next"));
    }
    return n;
}

// Only the root's children are returned, so the sample itself is the depth 0 document and the name
// "root" is not written.
std::vector<Node> deepDoc()
{
    return deepLevel(0, "root").children;
}

// Three rounds over the element kinds, with a suffix that keeps the names apart. This sample is
// what makes sameBytes cover every branch of the builders, so a newly supported kind belongs here
// as well.
std::vector<Node> fullDoc()
{
    std::vector<Node> doc;
    for (int k = 0; k < 3; ++k) {
        const std::string sfx = "_" + std::to_string(k);
        Node n = leaf(2, "text" + sfx);
        n.text = words(k, 400);
        doc.push_back(n);
        n = leaf(2, "кириллица" + sfx);
        // Cyrillic letters take two bytes each in UTF-8, so lengths counted in characters instead
        // of bytes would show up in the comparison.
        n.text = "Переменный состав, Постоянный состав " + words(k, 120);
        doc.push_back(n);
        n = leaf(16, "int32" + sfx);
        n.i = -42 - k;
        doc.push_back(n);
        n = leaf(18, "int64" + sfx);
        // Powers of two from 2^40 to 2^42, which a 32-bit path would lose.
        n.i = 1LL << (40 + k);
        doc.push_back(n);
        n = leaf(1, "double" + sfx);
        n.d = 2.718281828 * (k + 1);
        doc.push_back(n);
        n = leaf(8, "bool" + sfx);
        n.i = k & 1;
        doc.push_back(n);
        n = leaf(9, "datetime" + sfx);
        n.i = 1700000000000LL + k * 86400000LL;
        // The same moment in two forms: makeOurs reads dt, appendOurs reads the milliseconds in i.
        // They must agree or the two encodings differ.
        n.dt = xp::naiveFromMSecsSinceEpoch(n.i);
        doc.push_back(n);
        doc.push_back(leaf(10, "null" + sfx));
        n = leaf(7, "oid" + sfx);
        for (int b = 0; b < 12; ++b)
            n.oid[size_t(b)] = quint8(b * 17 + k);
        doc.push_back(n);
        n = leaf(5, "binary" + sfx);
        n.text = std::string(k == 1 ? 1500 : 300, char('a' + k));
        doc.push_back(n);
        n = leaf(11, "regex" + sfx);
        n.text = "^[a-z]+" + std::to_string(k) + "$";
        // BSON stores regex options in alphabetical order, and these already are.
        n.text2 = "imx";
        doc.push_back(n);
        n = leaf(12, "dbref" + sfx);
        n.text = "db.collection";
        n.oid[0] = quint8(k);
        doc.push_back(n);
        n = leaf(13, "code" + sfx);
        n.text = "function(x) { return x * " + std::to_string(k) + "; }";
        doc.push_back(n);
        n = leaf(14, "symbol" + sfx);
        n.text = "sym" + sfx;
        doc.push_back(n);
        n = leaf(15, "codews" + sfx);
        n.text = "function() { return y; }";
        Node y = leaf(16, "y");
        y.i = k;
        n.children.push_back(y);
        doc.push_back(n);
        doc.push_back(leaf(255, "minkey" + sfx));
        doc.push_back(leaf(127, "maxkey" + sfx));
        n = leaf(4, "array" + sfx);
        for (int e = 0; e < 10; ++e) {
            // BSON arrays are documents whose keys are "0", "1" and so on. The names must match
            // the positions, because appendOurs writes them as given while makeOurs uses the
            // index.
            Node el = leaf(e % 2 ? 2 : 16, std::to_string(e));
            el.i = e;
            // Set for the integer elements too, where nothing reads it.
            el.text = words(e, 16);
            n.children.push_back(el);
        }
        doc.push_back(n);
        n = leaf(3, "document" + sfx);
        Node a = leaf(2, "a");
        a.text = words(k, 30);
        Node b = leaf(1, "b");
        b.d = 0.5;
        n.children = {a, b};
        doc.push_back(n);
    }
    return doc;
}

// libbson side

using xp::testing::buildLibbson;

// What a reader does with the values; keeps the compiler from dropping work.
struct Sink
{
    quint64 h = 0;
    // Each value is mixed into all earlier ones, so none of the reads can be dropped; overflow
    // simply wraps, as the type is unsigned. The totals of the two libraries are not compared.
    void add(quint64 v) { h = h * 1099511628211ULL + v; }
};

// Walks one level and calls itself for documents, arrays and code scopes. A false result from any
// depth is passed up, and decodeLibbson then marks its benchmark as failed.
bool visitLibbson(bson_iter_t *it, Sink &sink)
{
    while (bson_iter_next(it)) {
        // A consumer copies names and texts out of the buffer it does not own.
        std::string key(bson_iter_key(it), bson_iter_key_len(it));
        sink.add(key.size());
        switch (bson_iter_type(it)) {
        case BSON_TYPE_DOUBLE: sink.add(quint64(bson_iter_double(it))); break;
        case BSON_TYPE_UTF8:
        case BSON_TYPE_CODE:
        case BSON_TYPE_SYMBOL: {
            uint32_t len = 0;
            // Each libbson accessor accepts only its own type, so the three text-like kinds cannot
            // share one call.
            const char *s = bson_iter_type(it) == BSON_TYPE_UTF8   ? bson_iter_utf8(it, &len)
                            : bson_iter_type(it) == BSON_TYPE_CODE ? bson_iter_code(it, &len)
                                                                   : bson_iter_symbol(it, &len);
            std::string copy(s, len);
            benchmark::DoNotOptimize(copy.data());
            sink.add(copy.size());
            break;
        }
        case BSON_TYPE_DOCUMENT:
        case BSON_TYPE_ARRAY: {
            // The child iterator reads the parent's buffer in place; nothing is copied for the
            // nested level.
            bson_iter_t child;
            if (!bson_iter_recurse(it, &child) || !visitLibbson(&child, sink))
                return false;
            break;
        }
        case BSON_TYPE_BINARY: {
            bson_subtype_t sub;
            uint32_t len = 0;
            const uint8_t *data = nullptr;
            bson_iter_binary(it, &sub, &len, &data);
            std::string copy(reinterpret_cast<const char *>(data), len);
            benchmark::DoNotOptimize(copy.data());
            sink.add(copy.size() + sub);
            break;
        }
        case BSON_TYPE_OID: {
            TBSONObjectID oid;
            std::memcpy(oid.data(), bson_iter_oid(it)->bytes, 12);
            sink.add(oid[0]);
            break;
        }
        case BSON_TYPE_BOOL: sink.add(bson_iter_bool(it)); break;
        case BSON_TYPE_DATE_TIME: sink.add(quint64(bson_iter_date_time(it))); break;
        case BSON_TYPE_REGEX: {
            const char *options = nullptr;
            // BSON keeps pattern and options as zero-terminated strings, so no length comes with
            // them.
            std::string pattern(bson_iter_regex(it, &options));
            std::string opts(options);
            sink.add(pattern.size() + opts.size());
            break;
        }
        case BSON_TYPE_DBPOINTER: {
            uint32_t len = 0;
            const char *coll = nullptr;
            const bson_oid_t *oid = nullptr;
            bson_iter_dbpointer(it, &len, &coll, &oid);
            std::string copy(coll, len);
            TBSONObjectID id;
            std::memcpy(id.data(), oid->bytes, 12);
            sink.add(copy.size() + id[0]);
            break;
        }
        case BSON_TYPE_CODEWSCOPE: {
            uint32_t len = 0, scopeLen = 0;
            const uint8_t *scope = nullptr;
            const char *text = bson_iter_codewscope(it, &len, &scopeLen, &scope);
            std::string code(text, len);
            sink.add(code.size());
            // The scope arrives as raw bytes, so it is wrapped as a document of its own, without
            // copying, before it can be iterated.
            bson_t scopeDoc;
            bson_iter_t child;
            if (!bson_init_static(&scopeDoc, scope, scopeLen) || !bson_iter_init(&child, &scopeDoc)
                || !visitLibbson(&child, sink))
                return false;
            break;
        }
        case BSON_TYPE_INT32: sink.add(quint64(bson_iter_int32(it))); break;
        case BSON_TYPE_INT64: sink.add(quint64(bson_iter_int64(it))); break;
        // Null, min key and max key carry no value, so the type code is added instead.
        default: sink.add(bson_iter_type(it)); break;
        }
    }
    // bson_iter_next() returns false at the end and on corrupt data alike; a non-zero error offset
    // tells the second case.
    return it->err_off == 0;
}

// Our side

void buildOurs(TBSONDocument &doc, const std::vector<Node> &nodes);

// Turns one node into an element object that the caller owns. Nested nodes are built through
// buildOurs or by recursion and handed to their parent, so freeing the outermost document frees
// the whole tree.
std::unique_ptr<TBSONItem> makeOurs(const Node &n)
{
    switch (n.kind) {
    case 1: return std::make_unique<TBSONDoubleItem>(n.d);
    case 2:
    case 13:
    case 14: {
        // Script and symbol items are handled as string items here and in visitOursItem, so the
        // text is set once for all three classes.
        std::unique_ptr<TBSONStringItem> s;
        if (n.kind == 2)
            s = std::make_unique<TBSONStringItem>();
        else if (n.kind == 13)
            s = std::make_unique<TBSONJSItem>();
        else
            s = std::make_unique<TBSONSymbolItem>();
        s->SetUtf8(n.text);
        return s;
    }
    case 3: {
        auto item = std::make_unique<TBSONDocumentItem>();
        buildOurs(*item->GetAsDocument(), n.children);
        return item;
    }
    case 4: {
        auto item = std::make_unique<TBSONArrayItem>();
        // The position gives the element its place; the child's own name is not used.
        for (size_t k = 0; k < n.children.size(); ++k)
            item->SetItem(int(k), makeOurs(n.children[k]));
        return item;
    }
    case 5: return std::make_unique<TBSONBinaryItem>(QByteArray(n.text.data(), qsizetype(n.text.size())));
    case 7: return std::make_unique<TBSONObjectIDItem>(n.oid);
    case 8: return std::make_unique<TBSONBooleanItem>(n.i != 0);
    case 9: return std::make_unique<TBSONDatetimeItem>(n.dt);
    case 11:
        return std::make_unique<TBSONRegExItem>(QString::fromStdString(n.text), QString::fromStdString(n.text2));
    case 12: {
        auto item = std::make_unique<TBSONDBRefItem>();
        item->SetUtf8(n.text);
        item->SetAsObjectID(n.oid);
        return item;
    }
    case 15: {
        auto item = std::make_unique<TBSONScopedJSItem>();
        item->SetCode(QString::fromStdString(n.text));
        buildOurs(item->Scope(), n.children);
        return item;
    }
    case 16: return std::make_unique<TBSONIntItem>(qint32(n.i));
    case 18: return std::make_unique<TBSONInt64Item>(n.i);
    // Null (10), max key (127) and min key (255) have no value, so the plain item with its kind is
    // enough.
    default: return std::make_unique<TBSONItem>(n.kind);
    }
}

void buildOurs(TBSONDocument &doc, const std::vector<Node> &nodes)
{
    for (const Node &n : nodes)
        doc.SetValue(std::string_view(n.name), makeOurs(n));
}

// Writes the nodes straight into the builder's buffer without making element objects. Every begin
// call needs its end() after the children, or the rest would land inside the nested document. A
// kind without a case is left out silently, which sameBytes then reports as a difference.
void appendOurs(xp::BsonBuilder &b, const std::vector<Node> &nodes)
{
    for (const Node &n : nodes) {
        const std::string_view key(n.name);
        switch (n.kind) {
        case 1: b.appendDouble(key, n.d); break;
        case 2: b.appendString(key, std::string_view(n.text)); break;
        case 3:
            b.beginDocument(key);
            appendOurs(b, n.children);
            b.end();
            break;
        case 4:
            b.beginArray(key);
            appendOurs(b, n.children);
            b.end();
            break;
        case 5: b.appendBinary(key, n.text.data(), qsizetype(n.text.size())); break;
        case 7: b.appendObjectID(key, n.oid); break;
        case 8: b.appendBoolean(key, n.i != 0); break;
        case 9: b.appendDateTime(key, n.i); break;
        case 10: b.appendNull(key); break;
        case 11: b.appendRegEx(key, n.text, n.text2); break;
        case 12: b.appendDBRef(key, n.text, n.oid); break;
        case 13: b.appendCode(key, n.text); break;
        case 14: b.appendSymbol(key, n.text); break;
        case 15:
            b.beginCodeWithScope(key, n.text);
            appendOurs(b, n.children);
            b.end();
            break;
        case 16: b.appendInt32(key, qint32(n.i)); break;
        case 18: b.appendInt64(key, n.i); break;
        case 127: b.appendMaxKey(key); break;
        case 255: b.appendMinKey(key); break;
        }
    }
}

void visitOurs(const TBSONDocument &doc, Sink &sink);

// Reads one element in the way of visitLibbson. Kind() alone picks the class for the static casts,
// so a kind must be listed with the class that really carries it.
void visitOursItem(const TBSONItem *it, Sink &sink)
{
    sink.add(it->NameUtf8().size());
    switch (it->Kind()) {
    // Converting a double to an unsigned integer is defined only when the whole part fits, so
    // doubles in the samples must not be negative. The fraction is dropped, which does not matter
    // here.
    case 1: sink.add(quint64(it->GetAsDouble())); break;
    case 2:
    case 13:
    case 14: sink.add(static_cast<const TBSONStringItem *>(it)->Utf8().size()); break;
    case 3: visitOurs(*it->GetAsDocument(), sink); break;
    case 4: {
        const auto *a = static_cast<const TBSONArrayItem *>(it);
        for (int k = 0; k < a->Count(); ++k)
            visitOursItem(a->GetItem(k), sink);
        break;
    }
    case 5: {
        const auto *b = static_cast<const TBSONBinaryItem *>(it);
        sink.add(quint64(b->Length()) + b->Subtype());
        break;
    }
    case 7: sink.add(it->GetAsObjectID()[0]); break;
    case 8: sink.add(it->GetAsBoolean()); break;
    case 9: sink.add(quint64(static_cast<const TBSONDatetimeItem *>(it)->MSecs())); break;
    case 11: {
        const auto *r = static_cast<const TBSONRegExItem *>(it);
        sink.add(r->PatternUtf8().size() + r->OptionsUtf8().size());
        break;
    }
    case 12: {
        const auto *r = static_cast<const TBSONDBRefItem *>(it);
        sink.add(r->Utf8().size() + r->GetAsObjectID()[0]);
        break;
    }
    case 15: {
        const auto *c = static_cast<const TBSONScopedJSItem *>(it);
        sink.add(c->CodeUtf8().size());
        visitOurs(c->Scope(), sink);
        break;
    }
    case 16: sink.add(quint64(it->GetAsInteger())); break;
    case 18: sink.add(quint64(it->GetAsInt64())); break;
    default: sink.add(it->Kind()); break;
    }
}

void visitOurs(const TBSONDocument &doc, Sink &sink)
{
    for (int k = 0; k < doc.Count(); ++k)
        visitOursItem(doc.Items(k), sink);
}

// The nodes feed the encoders and the bytes feed the decoders. The size of the bytes is also the
// data volume that every benchmark reports.
struct Sample
{
    const char *name;
    std::vector<Node> nodes;
    QByteArray bytes; // as libbson writes it
};

// Built on the first call and then shared, so all benchmarks and the byte check work on the same
// data.
std::vector<Sample> &samples()
{
    static std::vector<Sample> all = [] {
        std::vector<Sample> s;
        s.push_back({"flat", flatDoc(), {}});
        s.push_back({"deep", deepDoc(), {}});
        s.push_back({"full", fullDoc(), {}});
        for (Sample &x : s) {
            bson_t b;
            bson_init(&b);
            buildLibbson(&b, x.nodes);
            // A deep copy, needed because the buffer belongs to the bson_t that is destroyed next.
            x.bytes = QByteArray(reinterpret_cast<const char *>(bson_get_data(&b)), qsizetype(b.len));
            bson_destroy(&b);
        }
        return s;
    }();
    return all;
}

// Times parsing into element objects, reading all of them and freeing them again.
void decodeOurs(benchmark::State &state, const Sample &s)
{
    for (auto _ : state) {
        // Reading moves the stream forward, so each iteration needs a fresh one.
        TBytesStream stream(s.bytes);
        TBSONDocument doc;
        doc.ReadStream(stream);
        Sink sink;
        visitOurs(doc, sink);
        benchmark::DoNotOptimize(sink.h);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * s.bytes.size());
}

void decodeLibbson(benchmark::State &state, const Sample &s)
{
    for (auto _ : state) {
        bson_t doc;
        bson_iter_t it;
        Sink sink;
        // Uses the sample's bytes in place. No element objects are made on this side; its cost is
        // the walk and the copies in visitLibbson.
        if (!bson_init_static(&doc, reinterpret_cast<const uint8_t *>(s.bytes.constData()), size_t(s.bytes.size()))
            || !bson_iter_init(&it, &doc) || !visitLibbson(&it, sink)) {
            state.SkipWithError("libbson rejected the document");
            // SkipWithError() does not leave the loop by itself.
            break;
        }
        benchmark::DoNotOptimize(sink.h);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * s.bytes.size());
}

// Appending the elements into one buffer, as libbson does: our encode path.
void encodeOurs(benchmark::State &state, const Sample &s)
{
    for (auto _ : state) {
        xp::BsonBuilder b;
        appendOurs(b, s.nodes);
        const QByteArray bytes = b.finish();
        benchmark::DoNotOptimize(bytes.constData());
    }
    // The size is that of libbson's output. It holds for our output too, as main stops before the
    // benchmarks when the bytes differ.
    state.SetBytesProcessed(qint64(state.iterations()) * s.bytes.size());
}

// Building a document of element objects and writing it.
void buildAndWriteOurs(benchmark::State &state, const Sample &s)
{
    for (auto _ : state) {
        // Inside the loop, so creating and freeing the element objects is part of the measured
        // time.
        TBSONDocument doc;
        buildOurs(doc, s.nodes);
        TMemoryStream stream;
        doc.WriteStream(stream);
        benchmark::DoNotOptimize(stream.Memory());
    }
    state.SetBytesProcessed(qint64(state.iterations()) * s.bytes.size());
}

// Writing a document already built.
void writeOurs(benchmark::State &state, const Sample &s)
{
    TBSONDocument doc;
    // Outside the loop, so only the writing is timed.
    buildOurs(doc, s.nodes);
    for (auto _ : state) {
        TMemoryStream stream;
        doc.WriteStream(stream);
        benchmark::DoNotOptimize(stream.Memory());
    }
    state.SetBytesProcessed(qint64(state.iterations()) * s.bytes.size());
}

void encodeLibbson(benchmark::State &state, const Sample &s)
{
    for (auto _ : state) {
        bson_t b;
        bson_init(&b);
        buildLibbson(&b, s.nodes);
        benchmark::DoNotOptimize(bson_get_data(&b));
        // A document that has outgrown the space inside bson_t holds heap memory, which has to be
        // released in each iteration.
        bson_destroy(&b);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * s.bytes.size());
}

// Keeps each run's time per iteration so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // try_emplace keeps the first single run, and the "min" aggregate then overwrites it, since
    // both carry the same run name without the aggregate's suffix. Other aggregates are printed
    // but not stored.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // Single runs, or the fastest when repetitions are asked for.
        for (const Run &r : runs) {
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                times.try_emplace(r.run_name.str(), r.real_accumulated_time / double(r.iterations));
            else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min")
                times[r.run_name.str()] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Keyed by the registered name, such as "decode/ours/flat". Only quotients of two entries are
    // used, so the time unit cancels out when both came by the same branch.
    std::map<std::string, double> times;
};

// Checks three ways to our bytes against libbson's: writing element objects, the builder, and
// reading the sample and writing it again. It goes on after a difference, so that one run names
// all samples concerned.
bool sameBytes()
{
    bool ok = true;
    for (const Sample &s : samples()) {
        TBSONDocument doc;
        buildOurs(doc, s.nodes);
        TMemoryStream out;
        doc.WriteStream(out);
        xp::BsonBuilder builder;
        appendOurs(builder, s.nodes);
        if (builder.finish() != s.bytes) {
            std::fprintf(stderr, "%s: the builder's bytes differ from libbson's\n", s.name);
            ok = false;
        }
        // The round trip catches what the other two checks cannot: something lost or changed while
        // reading.
        TBytesStream in(s.bytes);
        TBSONDocument read;
        read.ReadStream(in);
        TMemoryStream again;
        read.WriteStream(again);
        if (out.Bytes() != s.bytes || again.Bytes() != s.bytes) {
            std::fprintf(stderr, "%s: our bytes differ from libbson's\n", s.name);
            ok = false;
        }
        std::printf("%s document: %lld bytes\n", s.name, static_cast<long long>(s.bytes.size()));
    }
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    // A speed comparison means nothing when the two sides do not produce the same document.
    if (!sameBytes())
        return 1;
    for (const Sample &s : samples()) {
        const std::string n = s.name;
        // With repetitions the fastest run is the least disturbed one.
        auto fastest = [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); };
        // The names are put together again for the ratios at the end of main. A changed prefix, or
        // a per-benchmark setting that adds to the run name, makes those lookups fail and the
        // ratio line disappear.
        benchmark::RegisterBenchmark(("decode/ours/" + n).c_str(), decodeOurs, s)->ComputeStatistics("min", fastest);
        benchmark::RegisterBenchmark(("decode/libbson/" + n).c_str(), decodeLibbson, s)->ComputeStatistics("min", fastest);
        benchmark::RegisterBenchmark(("encode/ours/" + n).c_str(), encodeOurs, s)->ComputeStatistics("min", fastest);
        benchmark::RegisterBenchmark(("encode/libbson/" + n).c_str(), encodeLibbson, s)->ComputeStatistics("min", fastest);
        benchmark::RegisterBenchmark(("build+write/ours/" + n).c_str(), buildAndWriteOurs, s)->ComputeStatistics("min", fastest);
        benchmark::RegisterBenchmark(("write-only/ours/" + n).c_str(), writeOurs, s)->ComputeStatistics("min", fastest);
    }
    // A single run of each is at the mercy of whatever else the machine does
    // in that moment: unless asked otherwise, each runs five times in random
    // turns with the others, and the fastest of each is compared.
    std::vector<char *> args(argv, argv + argc);
    // Plain std::string objects, because the argument list needs writable char pointers; they must
    // live as long as args is in use.
    std::string reps = "--benchmark_repetitions=5", mixed = "--benchmark_enable_random_interleaving=true",
                brief = "--benchmark_report_aggregates_only=true";
    if (std::none_of(args.begin(), args.end(), [](const char *a) {
            // Compares the 23 characters of the flag's name, so "--benchmark_repetitions=3"
            // matches whatever its value. None of the three defaults is added then.
            return std::strncmp(a, "--benchmark_repetitions", 23) == 0;
        })) {
        args.push_back(reps.data());
        args.push_back(mixed.data());
        args.push_back(brief.data());
    }
    int count = int(args.size());
    // Closes the list with a null pointer, as argv has one. The count was taken before and does
    // not include it.
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    // Initialize() removes the flags it knows and lowers count, so anything left behind the
    // program name is a mistyped or foreign argument.
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nspeed ratio ours/libbson (above 1: ours faster)\n");
    for (const Sample &s : samples()) {
        const std::string n = s.name;
        auto ratio = [&](const std::string &ours, const std::string &theirs) {
            // Either entry can be missing, for instance when a filter flag left that benchmark
            // out; the line is then skipped.
            const auto a = reporter.times.find(ours + n), b = reporter.times.find(theirs + n);
            if (a == reporter.times.end() || b == reporter.times.end() || a->second <= 0)
                return;
            // Time of libbson divided by ours: 200 against 100 prints 2.00, meaning ours takes
            // half the time.
            std::printf("  %-6s %-34s %.2f\n", s.name, (ours + " vs " + theirs).c_str(), b->second / a->second);
        };
        ratio("decode/ours/", "decode/libbson/");
        ratio("encode/ours/", "encode/libbson/");
        // libbson has no separate build and write steps here, so both of our variants are set
        // against its one encode run, which includes the appending.
        ratio("build+write/ours/", "encode/libbson/");
        ratio("write-only/ours/", "encode/libbson/");
    }
    return 0;
}
