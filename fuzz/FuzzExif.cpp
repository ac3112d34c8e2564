// Any bytes as JPEG file contents: the Exif orientation reader gives a value
// from 1 to 8 and never reads outside the data (the sanitizers watch).
#include "ExifOrientation.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Raw data: the bytes are not copied, so a read past them is caught.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const int orientation = xp::jpegExifOrientation(bytes);
    if (orientation < 1 || orientation > 8) {
        std::fprintf(stderr, "fuzz_exif: orientation %d\n", orientation);
        std::abort();
    }
    return 0;
}
