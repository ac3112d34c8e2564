#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class TMemoryStream;
class TStream;

// CRC-32 of ISO-HDLC (zlib, PNG, Ethernet): reflected polynomial EDB88320,
// register started at FFFFFFFF, result complemented.
extern const quint32 Crc32Table[256];

// Feeds count bytes into a running register (not complemented here); a
// register starts at 0xFFFFFFFF.
void Crc32Update(const void *data, qint64 count, quint32 &crc);

// Each form returns false when the data could not be read; the CRC is then
// not meaningful.
bool Crc32OfRange(const QByteArray &bytes, quint32 &crc, qint64 start, qint64 count);
// The bytes of a text as it is held.
bool Crc32OfString(const QByteArray &text, quint32 &crc);
// The UTF-8 form of a text.
bool Crc32OfUnicode(const QString &text, quint32 &crc);
bool Crc32OfMemory(const TMemoryStream &stream, quint32 &crc);
// Reads from position 0 in blocks of 65536 until a block comes back short.
bool Crc32OfStream(TStream &stream, quint32 &crc);
// CRC 0 and false when the file cannot be opened.
bool Crc32OfFile(const QString &fileName, quint32 &crc);

namespace xp {
// The table-driven form Crc32Update falls back on where the CPU has no
// carry-less multiplication; same register convention.
quint32 crc32Sliced(const void *data, qint64 count, quint32 reg);
// The CRC of A followed by B from the CRCs of each (both complemented, as
// the Crc32Of forms give them) and the length of B: a long text's CRC can
// be made piece by piece while earlier bytes are still to be changed.
quint32 crc32Combine(quint32 crcA, quint32 crcB, qint64 lengthB);
} // namespace xp

// Checks the table against the known CRC of its own little-endian bytes.
bool Crc32SelfTest();
