#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// Byte stream with a position, as the payload, blob and file code expects.
// Read/Write return how many bytes moved; ReadBuffer/WriteBuffer fail with
// EReadError/EWriteError when fewer bytes move than asked.
class TStream
{
public:
    virtual ~TStream() = default;

    virtual qint64 Read(void *buffer, qint64 count) = 0;
    virtual qint64 Write(const void *buffer, qint64 count) = 0;
    virtual qint64 Seek(qint64 offset, TSeekOrigin origin) = 0;
    virtual qint64 Size() const = 0;
    virtual void SetSize(qint64 size) = 0;

    qint64 Position() const { return const_cast<TStream *>(this)->Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(qint64 pos) { Seek(pos, TSeekOrigin::soBeginning); }

    void ReadBuffer(void *buffer, qint64 count);
    void WriteBuffer(const void *buffer, qint64 count);
    // Copies count bytes from source (all of it from its start when count is 0).
    qint64 CopyFrom(TStream &source, qint64 count);
};

// Stream over an owned, growable byte array.
class TMemoryStream : public TStream
{
public:
    TMemoryStream() = default;
    explicit TMemoryStream(QByteArray data) : m_data(std::move(data)) {}

    qint64 Read(void *buffer, qint64 count) override;
    qint64 Write(const void *buffer, qint64 count) override;
    qint64 Seek(qint64 offset, TSeekOrigin origin) override;
    qint64 Size() const override { return m_size; }
    void SetSize(qint64 size) override;

    void Clear();
    // The bytes up to Size(), without copying where possible.
    QByteArray Bytes() const { return m_data.left(m_size); }
    const char *Memory() const { return m_data.constData(); }

    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName) const;

private:
    void reserve(qint64 size);
    QByteArray m_data;
    qint64 m_size = m_data.size();
    qint64 m_pos = 0;
};

// Read-only stream over bytes it does not own; the bytes must outlive it.
class TBytesStream : public TStream
{
public:
    TBytesStream(const char *data, qint64 size) : m_data(data), m_size(size) {}
    explicit TBytesStream(const QByteArray &bytes) : m_data(bytes.constData()), m_size(bytes.size()) {}

    qint64 Read(void *buffer, qint64 count) override;
    qint64 Write(const void *buffer, qint64 count) override;
    qint64 Seek(qint64 offset, TSeekOrigin origin) override;
    qint64 Size() const override { return m_size; }
    void SetSize(qint64 size) override;

    const char *Memory() const { return m_data; }

private:
    const char *m_data;
    qint64 m_size;
    qint64 m_pos = 0;
};

namespace xp {

// Contiguous view of what is left in a stream: memory streams are read in
// place, any other stream is copied once. On destruction the stream is moved
// past what the reader took (setConsumed), also when the read failed.
class TStreamSpan
{
public:
    explicit TStreamSpan(TStream &stream);
    ~TStreamSpan();
    TStreamSpan(const TStreamSpan &) = delete;
    TStreamSpan &operator=(const TStreamSpan &) = delete;

    const char *data() const { return m_data; }
    qint64 size() const { return m_size; }
    void setConsumed(qint64 n) { m_consumed = n; }

private:
    TStream &m_stream;
    qint64 m_start;
    QByteArray m_copy;
    const char *m_data = nullptr;
    qint64 m_size = 0;
    qint64 m_consumed = 0;
};

} // namespace xp
