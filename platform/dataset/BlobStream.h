#pragma once

#include "Streams.h"

#include <QByteArray>

class TField;

enum class TBlobStreamMode { bmRead, bmWrite, bmReadWrite };

// Stream over a copy of a field's bytes (memo text as UTF-8). In write modes
// the bytes go back into the field on Flush() or when the stream is destroyed
// (the destructor swallows errors: flush first to see them). bmWrite starts
// empty, so a write stream with nothing written leaves a 0-byte value, not Null.
// Destroy the stream before posting the record.
class TBlobStream : public TStream
{
public:
    TBlobStream(TField *field, TBlobStreamMode mode);
    ~TBlobStream() override;

    qint64 Read(void *buffer, qint64 count) override;
    qint64 Write(const void *buffer, qint64 count) override;
    qint64 Seek(qint64 offset, TSeekOrigin origin) override;
    qint64 Size() const override { return m_data.size(); }
    void SetSize(qint64 size) override;

    void Flush();
    const QByteArray &Bytes() const { return m_data; }

private:
    TField *m_field;
    TBlobStreamMode m_mode;
    QByteArray m_data;
    qint64 m_pos = 0;
    bool m_dirty = false;
};
