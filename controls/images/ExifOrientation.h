#pragma once

#include <QByteArray>

namespace xp {

// The orientation (1 to 8) the Exif data of JPEG file contents records; 1
// for anything without a readable one. Never reads outside the data.
int jpegExifOrientation(const QByteArray &data);

} // namespace xp
