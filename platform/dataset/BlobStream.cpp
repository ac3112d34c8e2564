/*
 * Works on a private byte array, with Read, Write and Seek sharing one position in it. Write and
 * SetSize change only that array and mark it dirty; Flush hands it to the field, and the
 * destructor flushes whatever is left. The field must therefore outlive the stream.
 */
#include "BlobStream.h"

#include "Field.h"

#include <algorithm>
#include <cstring>

TBlobStream::TBlobStream(TField *field, TBlobStreamMode mode) : m_field(field), m_mode(mode)
{
    if (mode == TBlobStreamMode::bmWrite)
        m_dirty = true; // opening for writing replaces the value, even with nothing written
    else
        m_data = field->AsBytes();
}

TBlobStream::~TBlobStream()
{
    try {
        Flush();
    } catch (...) {
        // A destructor must not throw; callers that care flush first.
    }
}

qint64 TBlobStream::Read(void *buffer, qint64 count)
{
    // A position past the end gives a negative remainder, which is clamped to 0: with 10 bytes and
    // position 12 nothing is read.
    const qint64 n = std::clamp<qint64>(m_data.size() - m_pos, 0, std::max<qint64>(count, 0));
    if (n > 0) {
        std::memcpy(buffer, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
    }
    return n;
}

qint64 TBlobStream::Write(const void *buffer, qint64 count)
{
    if (m_mode == TBlobStreamMode::bmRead || count <= 0)
        return 0;
    if (m_pos + count > m_data.size())
        m_data.resize(m_pos + count);
    std::memcpy(m_data.data() + m_pos, buffer, size_t(count));
    m_pos += count;
    m_dirty = true;
    return count;
}

qint64 TBlobStream::Seek(qint64 offset, TSeekOrigin origin)
{
    const qint64 base = origin == TSeekOrigin::soBeginning ? 0
                        : origin == TSeekOrigin::soCurrent ? m_pos
                                                            : m_data.size();
    // Seeking stops at 0 but may go past the end; the array grows only on a write.
    m_pos = std::max<qint64>(0, base + offset);
    return m_pos;
}

void TBlobStream::SetSize(qint64 size)
{
    if (m_mode == TBlobStreamMode::bmRead)
        return;
    const qint64 old = m_data.size();
    m_data.resize(std::max<qint64>(size, 0));
    if (m_data.size() > old)
        std::memset(m_data.data() + old, 0, size_t(m_data.size() - old));
    m_pos = std::min<qint64>(m_pos, m_data.size());
    m_dirty = true;
}

void TBlobStream::Flush()
{
    if (!m_dirty || m_mode == TBlobStreamMode::bmRead)
        return;
    // Cleared before the call, so when SetAsBytes throws, the destructor does not try the same
    // bytes again.
    m_dirty = false;
    m_field->SetAsBytes(m_data);
}
