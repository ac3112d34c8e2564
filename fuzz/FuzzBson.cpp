// Any bytes as a BSON document: the reader either fails with one of our
// exceptions or gives a document that writes exactly GetSize bytes, reads
// back, and writes the same bytes again. The same bytes as a payload decode
// to a node or fail with one of our exceptions.
#include "BSON.h"
#include "Serializers.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_bson: %s\n", what);
    std::abort();
}

QByteArray write(const TBSONDocument &doc)
{
    TMemoryStream out;
    doc.WriteStream(out);
    if (out.Size() != doc.GetSize())
        fail("GetSize differs from the bytes written");
    return out.Bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
        (void)TDataFormatFactory(dfBSON).Deserialize(bytes, false);
    } catch (const Exception &) {
    }

    TBSONDocument doc;
    try {
        TBytesStream in(reinterpret_cast<const char *>(data), qint64(size));
        doc.ReadStream(in);
        if (in.Position() > qint64(size))
            fail("read past the input");
    } catch (const Exception &) {
        return 0;
    }
    (void)doc.ToString();

    const QByteArray first = write(doc);
    TBSONDocument again;
    try {
        TBytesStream in(first);
        again.ReadStream(in);
        if (in.Position() != first.size())
            fail("written document not read to its end");
    } catch (const Exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        fail("written document does not read back");
    }
    // The first write normalises (booleans, seconds, lengths); after that
    // the bytes are stable.
    if (write(again) != first)
        fail("second write differs");
    if (write(*doc.Clone()) != first)
        fail("clone writes other bytes");
    return 0;
}
