#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

typedef struct zip zip_t;
typedef struct zip_source zip_source_t;

namespace xp {

// Read access to the entries of a ZIP file (libzip).
class ZipReader
{
public:
    // EFOpenError when the file cannot be opened, ESpreadsheetError when it
    // is not a ZIP archive.
    explicit ZipReader(const QString &fileName);
    // Over bytes in memory (an archive kept in a database column); name is
    // what the errors call it. ESpreadsheetError when it is not a ZIP archive.
    ZipReader(const QByteArray &bytes, const QString &name);
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;
    ~ZipReader();

    bool contains(const QString &entry) const;
    // ESpreadsheetError when missing, damaged or larger than the entry limit.
    QByteArray read(const QString &entry) const;

    // One entry of the archive's directory.
    struct Entry
    {
        QString name;
        qint64 size = 0;
        quint32 crc = 0;
        // As the archive stores them: the creating system and its attributes
        // (on Unix systems the file mode in the upper 16 bits).
        quint8 system = 0;
        quint32 externalAttributes = 0;
        bool isDirectory() const;
        bool isSymbolicLink() const;
    };
    // Entries in the directory's order, counting from 0; ESpreadsheetError
    // for an index outside it.
    int count() const;
    Entry entry(int index) const;
    QByteArray read(int index) const;

    // Guards against archives that unpack to absurd sizes.
    static constexpr qint64 MaxEntrySize = 512ll * 1024 * 1024;

private:
    QByteArray readIndex(qint64 index, const QString &entry) const;

    QString m_fileName;
    QByteArray m_bytes; // libzip reads the buffer while the archive is open
    zip_t *m_zip = nullptr;
};

// Builds a ZIP file entry by entry; close() writes it (libzip writes a
// temporary file and renames it over the target).
class ZipWriter
{
public:
    // EFCreateError when the file cannot be created.
    explicit ZipWriter(const QString &fileName);
    // In memory: closeToBytes() gives the archive.
    ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;
    // Discards the archive when close() was not reached.
    ~ZipWriter();

    void add(const QString &entry, const QByteArray &data, bool store = false);
    void close();
    // The in-memory archive, written; only for the in-memory form.
    QByteArray closeToBytes();

private:
    QString m_fileName;
    zip_t *m_zip = nullptr;
    zip_source_t *m_memory = nullptr;
    std::vector<QByteArray> m_data; // libzip reads the buffers at close
};

} // namespace xp
