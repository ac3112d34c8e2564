// Any bytes as a BSON document: the reader either fails with one of our
// exceptions or gives a document that writes exactly GetSize bytes, reads
// back, and writes the same bytes again; the builder writes the same bytes
// for it. The same bytes as a payload decode to a node or fail with one of
// our exceptions.
#include "BSON.h"
#include "Serializers.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Ends by abort, not by an exception: a failure raised inside the reading try block below would
// otherwise pass for a refused document.
[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_bson: %s\n", what);
    std::abort();
}

// The size is compared on every write, so the document, its reread copy and its clone are all
// covered.
QByteArray write(const TBSONDocument &doc)
{
    TMemoryStream out;
    doc.WriteStream(out);
    if (out.Size() != doc.GetSize())
        fail("GetSize differs from the bytes written");
    return out.Bytes();
}

void appendTree(xp::BsonBuilder &b, const TBSONDocument &doc);

// Replays one item into the builder according to its kind. Embedded documents, arrays and code
// scopes recurse, and each begin call needs its end after the children, before the next sibling is
// added.
void appendItem(xp::BsonBuilder &b, const TBSONItem &item)
{
    const std::string_view name = item.NameUtf8();
    switch (item.Kind()) {
    case 1: b.appendDouble(name, item.GetAsDouble()); break;
    case 2: b.appendString(name, static_cast<const TBSONStringItem &>(item).Utf8()); break;
    case 3:
        b.beginDocument(name);
        appendTree(b, *item.GetAsDocument());
        b.end();
        break;
    case 4: {
        const auto &array = static_cast<const TBSONArrayItem &>(item);
        b.beginArray(name);
        for (int i = 0; i < array.Count(); ++i)
            appendItem(b, *array.GetItem(i));
        b.end();
        break;
    }
    case 5: {
        const auto &bin = static_cast<const TBSONBinaryItem &>(item);
        const QByteArray bytes = bin.GetAsBinary();
        b.appendBinary(name, bytes.constData(), bytes.size(), bin.Subtype());
        break;
    }
    case 7: b.appendObjectID(name, item.GetAsObjectID()); break;
    case 8: b.appendBoolean(name, item.GetAsBoolean()); break;
    case 9: b.appendDateTime(name, static_cast<const TBSONDatetimeItem &>(item).MSecs()); break;
    case 11: {
        const auto &re = static_cast<const TBSONRegExItem &>(item);
        b.appendRegEx(name, re.PatternUtf8(), re.OptionsUtf8());
        break;
    }
    case 12: b.appendDBRef(name, static_cast<const TBSONDBRefItem &>(item).Utf8(), item.GetAsObjectID()); break;
    case 13: b.appendCode(name, static_cast<const TBSONStringItem &>(item).Utf8()); break;
    case 14: b.appendSymbol(name, static_cast<const TBSONStringItem &>(item).Utf8()); break;
    case 15: {
        const auto &js = static_cast<const TBSONScopedJSItem &>(item);
        b.beginCodeWithScope(name, js.CodeUtf8());
        appendTree(b, js.Scope());
        b.end();
        break;
    }
    case 16: b.appendInt32(name, item.GetAsInteger()); break;
    case 18: b.appendInt64(name, item.GetAsInt64()); break;
    case 127: b.appendMaxKey(name); break;
    case 255: b.appendMinKey(name); break;
    // Any kind without its own case is written as null; if the document writes such an item
    // differently, the final comparison fails.
    default: b.appendNull(name); break;
    }
}

// Keeps the document's item order, which matters because the results are compared byte for byte.
void appendTree(xp::BsonBuilder &b, const TBSONDocument &doc)
{
    for (int i = 0; i < doc.Count(); ++i)
        appendItem(b, *doc.Items(i));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        // Separate from the document read below: the result is dropped, and a refusal does not
        // stop the same bytes from reaching that reader.
        const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
        (void)TDataFormatFactory(dfBSON).Deserialize(bytes, false);
    } catch (const Exception &) {
    }

    TBSONDocument doc;
    try {
        TBytesStream in(reinterpret_cast<const char *>(data), qint64(size));
        doc.ReadStream(in);
        // Bytes after the document are allowed: a 5-byte document in an 8-byte input stops at 5
        // and passes.
        if (in.Position() > qint64(size))
            fail("read past the input");
    } catch (const Exception &) {
        // The checks below need a document that was read completely, so a refused input ends the
        // run here.
        return 0;
    }
    (void)doc.ToString();

    // The reference for every comparison below. The input itself cannot serve, as it may hold
    // trailing bytes or values that the writer normalises.
    const QByteArray first = write(doc);
    TBSONDocument again;
    try {
        TBytesStream in(first);
        again.ReadStream(in);
        // Unlike the first read, this one must stop exactly at the end, since the stream holds
        // nothing but the one document.
        if (in.Position() != first.size())
            fail("written document not read to its end");
    } catch (const Exception &e) {
        // These bytes came from the writer, so a refusal is a failure here, not an accepted
        // outcome.
        std::fprintf(stderr, "%s\n", e.what());
        fail("written document does not read back");
    }
    // The first write normalises (booleans, seconds, lengths); after that
    // the bytes are stable.
    if (write(again) != first)
        fail("second write differs");
    if (write(*doc.Clone()) != first)
        fail("clone writes other bytes");
    xp::BsonBuilder builder(16);
    // Fed from the parsed items, not from the written bytes, so the item accessors are tested
    // together with the builder.
    appendTree(builder, doc);
    if (builder.finish() != first)
        fail("the builder writes other bytes");
    return 0;
}
