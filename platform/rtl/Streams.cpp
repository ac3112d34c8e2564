/*
 * Moves bytes between streams, memory and files. The checked calls of TStream build on the virtual
 * Read and Write and turn a short count into an exception. TMemoryStream's array may be longer
 * than its content, so m_size and not the array's length marks the end. TStreamSpan hands a reader
 * the rest of a stream as one block and sets the stream's position when it goes.
 */
#include "Streams.h"

#include "Exception.h"

#include <QFile>
#include <algorithm>
#include <cstring>

void TStream::ReadBuffer(void *buffer, qint64 count)
{
    // A count of zero or less succeeds without a call to Read.
    if (count > 0 && Read(buffer, count) != count)
        throw EReadError(QStringLiteral("Stream read error"));
}

void TStream::WriteBuffer(const void *buffer, qint64 count)
{
    if (count > 0 && Write(buffer, count) != count)
        throw EWriteError(QStringLiteral("Stream write error"));
}

qint64 TStream::CopyFrom(TStream &source, qint64 count)
{
    // Only a count of zero rewinds the source; other copies start at its current position.
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    char buf[65536];
    qint64 done = 0;
    while (done < count) {
        // 150000 bytes go in steps of 65536, 65536 and 18928. If a later step throws, the earlier
        // ones are already written.
        const qint64 n = std::min<qint64>(sizeof buf, count - done);
        source.ReadBuffer(buf, n);
        WriteBuffer(buf, n);
        done += n;
    }
    return done;
}

// TMemoryStream

qint64 TMemoryStream::Read(void *buffer, qint64 count)
{
    // The position may lie past the end, which makes the difference negative and the result 0. The
    // inner max keeps the upper bound from falling below the lower one, as std::clamp requires.
    const qint64 n = std::clamp<qint64>(m_size - m_pos, 0, std::max<qint64>(count, 0));
    if (n > 0) {
        std::memcpy(buffer, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
    }
    return n;
}

void TMemoryStream::reserve(qint64 size)
{
    // Growing by half plus 64 spares a copy per small write: a need of 101 with 100 present gives
    // 214. m_size is left to the caller.
    if (size > m_data.size())
        m_data.resize(std::max<qint64>(size, m_data.size() * 3 / 2 + 64));
}

qint64 TMemoryStream::Write(const void *buffer, qint64 count)
{
    if (count <= 0)
        return 0;
    reserve(m_pos + count);
    std::memcpy(m_data.data() + m_pos, buffer, size_t(count));
    m_pos += count;
    m_size = std::max(m_size, m_pos);
    return count;
}

qint64 TMemoryStream::Seek(qint64 offset, TSeekOrigin origin)
{
    qint64 base = origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? m_pos : m_size;
    m_pos = std::max<qint64>(0, base + offset);
    return m_pos;
}

void TMemoryStream::SetSize(qint64 size)
{
    size = std::max<qint64>(size, 0);
    if (size > m_size) {
        reserve(size);
        // The array may still hold bytes from before a shrink, so the regained part is zeroed.
        std::memset(m_data.data() + m_size, 0, size_t(size - m_size));
    }
    m_size = size;
    m_pos = std::min(m_pos, m_size);
}

void TMemoryStream::Clear()
{
    m_data.clear();
    m_size = 0;
    m_pos = 0;
}

void TMemoryStream::LoadFromFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Unable to open file \"%1\"").arg(fileName));
    m_data = f.readAll();
    m_size = m_data.size();
    m_pos = 0;
}

void TMemoryStream::SaveToFile(const QString &fileName) const
{
    QFile f(fileName);
    // Only m_size bytes are written, as the array can have spare room behind them.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(m_data.constData(), m_size) != m_size)
        throw EInOutError(QStringLiteral("Unable to write file \"%1\"").arg(fileName));
}

// TBytesStream

qint64 TBytesStream::Read(void *buffer, qint64 count)
{
    const qint64 n = std::clamp<qint64>(m_size - m_pos, 0, std::max<qint64>(count, 0));
    if (n > 0) {
        std::memcpy(buffer, m_data + m_pos, size_t(n));
        m_pos += n;
    }
    return n;
}

qint64 TBytesStream::Write(const void *, qint64)
{
    throw EWriteError(QStringLiteral("Stream is read-only"));
}

qint64 TBytesStream::Seek(qint64 offset, TSeekOrigin origin)
{
    qint64 base = origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? m_pos : m_size;
    m_pos = std::max<qint64>(0, base + offset);
    return m_pos;
}

void TBytesStream::SetSize(qint64)
{
    throw EWriteError(QStringLiteral("Stream is read-only"));
}

namespace xp {

TStreamSpan::TStreamSpan(TStream &stream) : m_stream(stream), m_start(stream.Position())
{
    const qint64 left = std::max<qint64>(0, stream.Size() - m_start);
    if (left == 0) {
        m_data = "";
    } else if (auto *ms = dynamic_cast<TMemoryStream *>(&stream)) {
        // This points into the stream's own array, so the stream must not be written, resized or
        // cleared while the view is in use.
        m_data = ms->Memory() + m_start;
    } else if (auto *bs = dynamic_cast<TBytesStream *>(&stream)) {
        m_data = bs->Memory() + m_start;
    } else {
        m_copy.resize(left);
        stream.ReadBuffer(m_copy.data(), left);
        // The stream stands at m_start again, as in the uncopied cases, until the destructor moves
        // it.
        stream.SetPosition(m_start);
        m_data = m_copy.constData();
    }
    m_size = left;
}

TStreamSpan::~TStreamSpan()
{
    try {
        // Without setConsumed this returns to the start. An exception leaving the destructor would
        // end the program.
        m_stream.SetPosition(m_start + m_consumed);
    } catch (...) {
        // A stream that cannot seek back keeps its position; the read's own
        // outcome is what the caller needs to see.
    }
}

} // namespace xp
