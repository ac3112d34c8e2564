#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

// Decoders of the XML reader for encodings it does not know itself, and the
// reader of the program's XML documents: the bytes are decoded by the
// encoding the document declares before any XML parser sees them.

// Converts up to the smaller of InCnt and OutCnt bytes, one UTF-16 unit
// each, lowers both counts by the number converted and returns it.
using TXmlDecodeProc = int (*)(void *Context, const char *InBuf, std::size_t &InCnt, char16_t *OutBuf,
                               std::size_t &OutCnt);
using TXmlCleanupProc = void (*)(void *Context);

struct TXmlDecoder
{
    TXmlDecodeProc Decode = nullptr;
    void *Context = nullptr;
    TXmlCleanupProc Cleanup = nullptr;
};

// Answers with a decoder for an encoding name, or declines with false.
using TXmlDecoderLookup = bool (*)(const QString &Encoding, TXmlDecoder &Decoder);

// windows-1251: "windows-1251", "cp1251", "1251" and "win1251" in any ASCII case.
bool Cp1251DecoderLookup(const QString &Encoding, TXmlDecoder &Decoder);
// Bytes below 0x80 as they are, the rest by the windows-1251 table; the
// unassigned 0x98 becomes a blank.
int Cp1251Decode(void *Context, const char *InBuf, std::size_t &InCnt, char16_t *OutBuf, std::size_t &OutCnt);

// Adds a look-up the reader asks, after those added before; adding one twice
// keeps one. GUI thread, at start-up.
void RegisterXmlDecoder(TXmlDecoderLookup Lookup);
void UnregisterXmlDecoder(TXmlDecoderLookup Lookup);

// The encoding name of the document's XML declaration; empty without one.
QString XmlDeclaredEncoding(const QByteArray &Bytes);

// The document's text. UTF-8 (also without a declaration), UTF-16 with a
// byte-order mark and ISO-8859-1 are read here; any other declared encoding
// goes to the registered look-ups. False, with Error set, when none decodes it.
bool ReadXmlText(const QByteArray &Bytes, QString &Text, QString *Error = nullptr);
