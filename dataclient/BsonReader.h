#pragma once

#include "Exception.h"

#include <QString>
#include <QtEndian>
#include <bit>
#include <cstring>
#include <string_view>

namespace xp {

// Cursor over the bytes of a document. Every read is bounds-checked: the
// input comes from the network and may be anything.
class BsonReader
{
public:
    // Deep enough for any payload; shallow enough for the stack.
    static constexpr int MaxDepth = 100;

    BsonReader(const char *data, qint64 size) : m_begin(data), m_p(data), m_end(data + size) {}

    qint64 consumed() const { return m_p - m_begin; }
    qint64 left() const { return m_end - m_p; }
    const char *pos() const { return m_p; }
    void seek(const char *p) { m_p = p; }

    void skip(qint64 n)
    {
        need(n);
        m_p += n;
    }

    quint8 byte()
    {
        need(1);
        return quint8(*m_p++);
    }

    template <typename T> T fixed()
    {
        need(sizeof(T));
        T v;
        std::memcpy(&v, m_p, sizeof v);
        m_p += sizeof v;
        return qFromLittleEndian(v);
    }

    double float64() { return std::bit_cast<double>(fixed<quint64>()); }

    void raw(void *target, qint64 n)
    {
        need(n);
        std::memcpy(target, m_p, size_t(n));
        m_p += n;
    }

    // Bytes up to the next zero byte, which is consumed too.
    std::string_view cstring(const char *what)
    {
        // Names are short: eight bytes at a time beats a library call.
        const char *q = m_p;
        for (; m_end - q >= 8; q += 8) {
            quint64 w;
            std::memcpy(&w, q, 8);
            w = qFromLittleEndian(w);
            // The lowest set bit marks the first zero byte exactly.
            if (const quint64 z = (w - 0x0101010101010101ULL) & ~w & 0x8080808080808080ULL) {
                q += std::countr_zero(z) / 8;
                return take(q);
            }
        }
        while (q < m_end && *q)
            ++q;
        if (q == m_end)
            fail(what);
        return take(q);
    }

    // Length-prefixed text; the terminating byte is consumed, not checked.
    [[gnu::always_inline]] std::string_view string()
    {
        if (left() < 4)
            fail("_ReadString: cannot read length");
        const qint32 len = fixed<qint32>();
        if (len <= 0)
            failLength("_ReadString: invalid length %1", len);
        if (left() < len)
            fail("_ReadString: short read");
        std::string_view s(m_p, size_t(len - 1));
        m_p += len;
        return s;
    }

    // Binary payload: length, subtype, bytes; all must be there.
    std::string_view binary(quint8 &subtype)
    {
        if (left() < 4)
            throw Exception(QStringLiteral("_ReadBinary: cannot read length"));
        const qint32 len = fixed<qint32>();
        if (len < 0)
            throw Exception(QStringLiteral("_ReadBinary: invalid length %1").arg(len));
        if (left() < qint64(len) + 1)
            throw Exception(QStringLiteral("_ReadBinary: short read"));
        subtype = quint8(*m_p++);
        std::string_view s(m_p, size_t(len));
        m_p += len;
        return s;
    }

    std::string_view binary()
    {
        quint8 subtype;
        return binary(subtype);
    }

    void enter()
    {
        if (++m_depth > MaxDepth)
            throw Exception(QStringLiteral("_ReadDocument: nested deeper than %1 levels").arg(MaxDepth));
    }
    void leave() { --m_depth; }
    int depth() const { return m_depth; }

private:
    void need(qint64 n)
    {
        if (left() < n)
            readError();
    }
    // Out of line: a throw inside a bounds check keeps clang from inlining
    // the check into every read.
    [[noreturn, gnu::cold, gnu::noinline]] static void readError()
    {
        throw EReadError(QStringLiteral("Stream read error"));
    }
    [[noreturn, gnu::cold, gnu::noinline]] static void fail(const char *what)
    {
        throw Exception(QString::fromLatin1(what));
    }
    [[noreturn, gnu::cold, gnu::noinline]] static void failLength(const char *what, qint64 length)
    {
        throw Exception(QString::fromLatin1(what).arg(length));
    }

    // The bytes up to the zero at q, which is consumed too.
    std::string_view take(const char *q)
    {
        std::string_view s(m_p, size_t(q - m_p));
        m_p = q + 1;
        return s;
    }

    const char *m_begin;
    const char *m_p;
    const char *m_end;
    int m_depth = 0;
};

} // namespace xp
