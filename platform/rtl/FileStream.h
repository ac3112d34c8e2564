#pragma once

#include "Streams.h"

#include <QString>

#include <memory>

class QFileDevice;

// A stream over a file on disk.
class TFileStream : public TStream
{
public:
    enum class Mode {
        Read,     // an existing file, read only
        Create,   // created or emptied, read and write
        // Read and write on a temporary file beside the target; Commit puts
        // it in place of the target, and without Commit the target stays as
        // it was and the temporary file goes with the stream.
        ReplaceOnCommit,
    };

    // Raises EInOutError when the file cannot be opened.
    TFileStream(const QString &fileName, Mode mode);
    ~TFileStream() override;
    TFileStream(const TFileStream &) = delete;
    TFileStream &operator=(const TFileStream &) = delete;

    qint64 Read(void *buffer, qint64 count) override;
    qint64 Write(const void *buffer, qint64 count) override;
    qint64 Seek(qint64 offset, TSeekOrigin origin) override;
    qint64 Size() const override;
    void SetSize(qint64 size) override;

    const QString &FileName() const { return m_fileName; }
    // ReplaceOnCommit: closes the stream and puts the file in place of the
    // target. Raises EInOutError when that fails (the target is then unchanged).
    void Commit();

private:
    QString m_fileName;
    Mode m_mode;
    std::unique_ptr<QFileDevice> m_file;
};
