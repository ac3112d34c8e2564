// Any bytes as a request payload of the data-service stand-in, as a client
// would send them: the decoder either fails with DecodeError or gives a
// request within its limits whose every row has one value per column.
#include "RequestDecoder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_request: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace xp::ds;
    try {
        const RequestData d = decodeRequest(reinterpret_cast<const char *>(data), qsizetype(size));
        if (d.vars.size() > size_t(MaxRequestVars))
            fail("more variables than the limit");
        if (d.columns.size() > size_t(MaxRequestColumns))
            fail("more columns than the limit");
        for (const auto &row : d.rows)
            if (row.size() != d.columns.size())
                fail("a row without one value per column");
    } catch (const DecodeError &) {
        // A refused payload is a fine outcome.
    }
    return 0;
}
