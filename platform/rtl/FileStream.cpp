/*
 * Reads, writes and seeks through one QFileDevice, which is either the named file itself or a
 * temporary file next to it. In the second case data goes to the temporary file until Commit
 * renames it over the target. Failed reads and writes show only in the returned count, while
 * failures to open, seek, resize or commit are thrown.
 */
#include "FileStream.h"

#include "Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

TFileStream::TFileStream(const QString &fileName, Mode mode) : m_fileName(fileName), m_mode(mode)
{
    QIODevice::OpenMode how = QIODevice::ReadWrite;
    switch (mode) {
    case Mode::Read:
        m_file = std::make_unique<QFile>(fileName);
        how = QIODevice::ReadOnly;
        break;
    case Mode::Create:
        m_file = std::make_unique<QFile>(fileName);
        how = QIODevice::ReadWrite | QIODevice::Truncate;
        break;
    case Mode::ReplaceOnCommit: {
        // Beside the target, so that the final rename stays on one file system.
        const QFileInfo target(fileName);
        // For the target "/data/a.txt" this gives a name like "/data/a.txt.k3RwZq.part", as
        // QTemporaryFile fills in the six X.
        auto temp = std::make_unique<QTemporaryFile>(target.absolutePath() + QLatin1Char('/') + target.fileName()
                                                     + QStringLiteral(".XXXXXX.part"));
        temp->setAutoRemove(true);
        m_file = std::move(temp);
        break;
    }
    }
    // The cast holds because this mode is the one that makes a QTemporaryFile; its open() without
    // arguments picks the unique name and opens for reading and writing.
    const bool opened = mode == Mode::ReplaceOnCommit ? static_cast<QTemporaryFile *>(m_file.get())->open()
                                                       : m_file->open(how);
    if (opened)
        return;
    const QString text = QStringLiteral("Cannot open file \"%1\": %2").arg(fileName, m_file->errorString());
    if (mode == Mode::Read)
        throw EFOpenError(text);
    throw EFCreateError(text);
}

// A temporary file that was not committed is removed with it.
TFileStream::~TFileStream() = default;

qint64 TFileStream::Read(void *buffer, qint64 count)
{
    if (count <= 0)
        return 0;
    const qint64 n = m_file->read(static_cast<char *>(buffer), count);
    // A device error gives 0, the same as the end of the file.
    return n < 0 ? 0 : n;
}

qint64 TFileStream::Write(const void *buffer, qint64 count)
{
    if (count <= 0)
        return 0;
    const qint64 n = m_file->write(static_cast<const char *>(buffer), count);
    return n < 0 ? 0 : n;
}

qint64 TFileStream::Seek(qint64 offset, TSeekOrigin origin)
{
    const qint64 base = origin == TSeekOrigin::soBeginning ? 0
                        : origin == TSeekOrigin::soCurrent ? m_file->pos()
                                                           : Size();
    // A position before the start is clamped: from position 10, an offset of -25 ends at 0 and is
    // no error.
    if (!m_file->seek(std::max<qint64>(0, base + offset)))
        throw EInOutError(QStringLiteral("Cannot seek in file \"%1\"").arg(m_fileName));
    return m_file->pos();
}

qint64 TFileStream::Size() const
{
    return m_file->size();
}

void TFileStream::SetSize(qint64 size)
{
    if (!m_file->resize(std::max<qint64>(size, 0)))
        throw EInOutError(QStringLiteral("Cannot resize file \"%1\"").arg(m_fileName));
}

void TFileStream::Commit()
{
    // After a successful commit the device is closed, so a second call does nothing.
    if (m_mode != Mode::ReplaceOnCommit || !m_file->isOpen())
        return;
    auto *temp = static_cast<QTemporaryFile *>(m_file.get());
    // Buffered data is written out first, so that a write error is reported while the target is
    // still untouched.
    if (!temp->flush())
        throw EInOutError(QStringLiteral("Cannot write file \"%1\": %2").arg(m_fileName, temp->errorString()));
    const QString written = temp->fileName();
    temp->close();
    // Replaces the target in one step where the system can.
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(written.toStdU16String()),
                            std::filesystem::path(m_fileName.toStdU16String()), ec);
    if (ec)
        throw EInOutError(QStringLiteral("Cannot write file \"%1\": %2")
                              .arg(m_fileName, QString::fromLocal8Bit(ec.message().c_str())));
    // Reached only after the rename; on the failures above auto-removal stays on and the temporary
    // file goes with the stream.
    temp->setAutoRemove(false);
}
