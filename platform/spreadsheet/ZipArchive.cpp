/*
 * Reads and builds ZIP archives through libzip, on disk or in memory. A reader opens its archive
 * in the constructor, and both read() forms end in readIndex(), which checks the size, unpacks the
 * entry and has it verified. A writer only queues entries: add() keeps the data in m_data, and
 * libzip compresses it when close() or closeToBytes() runs, so those buffers must live until then.
 * Once a closing call has reached libzip, m_zip is null whether it succeeded or not, and nothing
 * more can be added. Destroying a reader or writer discards an archive that is still open.
 */
#include "ZipArchive.h"

#include "Workbook.h"

#include <QFileInfo>

#include <zip.h>

namespace xp {

ZipReader::ZipReader(const QString &fileName) : m_fileName(fileName)
{
    int error = 0;
    m_zip = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &error);
    if (!m_zip) {
        // These two codes mean that the file was opened but holds no usable archive; other
        // failures, a file that does not exist among them, count as failing to open.
        if (error == ZIP_ER_NOZIP || error == ZIP_ER_INCONS)
            throw ESpreadsheetError(QStringLiteral("Файл \"%1\" не является архивом ZIP").arg(fileName));
        throw EFOpenError(QStringLiteral("Не удаётся открыть файл \"%1\"").arg(fileName));
    }
}

ZipReader::ZipReader(const QByteArray &bytes, const QString &name) : m_fileName(name), m_bytes(bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // libzip reads from m_bytes as long as the archive is open, so the member, not the argument,
    // backs the source. The 0 tells libzip not to free the buffer.
    zip_source_t *src = zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &error);
    if (src)
        m_zip = zip_open_from_source(src, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!m_zip) {
        // A successful open takes over the source; after a failed one it still belongs to this
        // constructor.
        if (src)
            zip_source_free(src);
        throw ESpreadsheetError(QStringLiteral("Файл \"%1\" не является архивом ZIP").arg(name));
    }
}

ZipReader::~ZipReader()
{
    if (m_zip)
        zip_discard(m_zip);
}

bool ZipReader::contains(const QString &entry) const
{
    return zip_name_locate(m_zip, entry.toUtf8().constData(), 0) >= 0;
}

QByteArray ZipReader::read(const QString &entry) const
{
    const zip_int64_t index = zip_name_locate(m_zip, entry.toUtf8().constData(), 0);
    if (index < 0)
        throw ESpreadsheetError(QStringLiteral("В файле \"%1\" нет части \"%2\"").arg(m_fileName, entry));
    return readIndex(index, entry);
}

QByteArray ZipReader::read(int index) const
{
    // entry() comes first: it rejects an index outside the directory and supplies the name for the
    // error texts of readIndex().
    return readIndex(qint64(index), entry(index).name);
}

int ZipReader::count() const
{
    return int(zip_get_num_entries(m_zip, 0));
}

ZipReader::Entry ZipReader::entry(int index) const
{
    zip_stat_t st;
    zip_stat_init(&st);
    // The range is checked before the cast, which would turn -1 into a huge unsigned index.
    if (index < 0 || index >= count() || zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0)
        throw ESpreadsheetError(QStringLiteral("В файле \"%1\" нет части с номером %2").arg(m_fileName).arg(index));
    Entry e;
    e.name = QString::fromUtf8(st.name);
    e.size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
    e.crc = (st.valid & ZIP_STAT_CRC) ? st.crc : 0;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(m_zip, zip_uint64_t(index), 0, &system, &attributes) == 0) {
        e.system = system;
        e.externalAttributes = attributes;
    }
    return e;
}

// Unix file types in the upper half of the attributes; MS-DOS keeps only the
// directory bit (0x10) in the lower byte.
bool ZipReader::Entry::isDirectory() const
{
    // The mask keeps the file type of the mode: attributes 0x41ED0000 give mode 040755, whose type
    // 040000 is a directory. A mode of 0 says nothing, so the MS-DOS bit and a trailing slash
    // decide.
    if (system == ZIP_OPSYS_UNIX && (externalAttributes >> 16) != 0)
        return ((externalAttributes >> 16) & 0170000) == 0040000;
    return (externalAttributes & 0x10) != 0 || name.endsWith(QLatin1Char('/'));
}

bool ZipReader::Entry::isSymbolicLink() const
{
    return system == ZIP_OPSYS_UNIX && ((externalAttributes >> 16) & 0170000) == 0120000;
}

QByteArray ZipReader::readIndex(qint64 index, const QString &entry) const
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0)
        throw ESpreadsheetError(QStringLiteral("В файле \"%1\" нет части \"%2\"").arg(m_fileName, entry));
    // Checked before anything is unpacked, since the buffer below is allocated with the declared
    // size. Exactly MaxEntrySize still passes.
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > quint64(MaxEntrySize))
        throw ESpreadsheetError(QStringLiteral("Часть \"%2\" файла \"%1\" слишком велика").arg(m_fileName, entry));
    zip_file_t *f = zip_fopen_index(m_zip, st.index, 0);
    if (!f)
        throw ESpreadsheetError(QStringLiteral("Не удаётся прочитать часть \"%2\" файла \"%1\"").arg(m_fileName, entry));
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    qint64 done = 0;
    bool failed = false;
    // One zip_fread() may deliver less than asked for. An early end leaves done short of the size
    // and is reported as damage below.
    while (done < data.size()) {
        const zip_int64_t n = zip_fread(f, data.data() + done, zip_uint64_t(data.size() - done));
        if (n < 0)
            failed = true;
        if (n <= 0)
            break;
        done += n;
    }
    // libzip checks the CRC when the entry has been read to its end.
    char extra;
    // The buffer is full before libzip has seen the end, so one more byte is asked for: 0 means
    // the end was reached, a negative result a failed check.
    if (!failed && done == data.size() && zip_fread(f, &extra, 1) < 0)
        failed = true;
    zip_fclose(f);
    if (failed || done != data.size())
        throw ESpreadsheetError(QStringLiteral("Часть \"%2\" файла \"%1\" повреждена").arg(m_fileName, entry));
    return data;
}

ZipWriter::ZipWriter(const QString &fileName) : m_fileName(fileName)
{
    int error = 0;
    m_zip = zip_open(QFile::encodeName(fileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!m_zip)
        throw EFCreateError(QStringLiteral("Не удаётся создать файл \"%1\"").arg(fileName));
}

ZipWriter::ZipWriter()
{
    zip_error_t error;
    zip_error_init(&error);
    m_memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (m_memory) {
        // Kept past zip_close, which would free it, to read the result.
        zip_source_keep(m_memory);
        m_zip = zip_open_from_source(m_memory, ZIP_TRUNCATE, &error);
    }
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    if (!m_zip) {
        if (m_memory)
            zip_source_free(m_memory);
        m_memory = nullptr;
        throw ESpreadsheetError(text);
    }
}

ZipWriter::~ZipWriter()
{
    if (m_zip)
        zip_discard(m_zip);
    if (m_memory)
        zip_source_free(m_memory);
}

QByteArray ZipWriter::closeToBytes()
{
    if (!m_memory)
        throw ESpreadsheetError(QStringLiteral("Архив пишется в файл \"%1\"").arg(m_fileName));
    // A failed zip_close() leaves the archive open, so it is discarded here; the text is taken
    // first because it belongs to the archive.
    if (zip_close(m_zip) != 0) {
        const QString text = QString::fromUtf8(zip_strerror(m_zip));
        zip_discard(m_zip);
        m_zip = nullptr;
        throw ESpreadsheetError(text);
    }
    m_zip = nullptr;
    QByteArray out;
    if (zip_source_open(m_memory) == 0) {
        zip_source_seek(m_memory, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(m_memory);
        zip_source_seek(m_memory, 0, SEEK_SET);
        if (size > 0) {
            out.resize(qsizetype(size));
            qint64 done = 0;
            while (done < size) {
                const zip_int64_t n = zip_source_read(m_memory, out.data() + done, zip_uint64_t(size - done));
                if (n <= 0)
                    break;
                done += n;
            }
            out.resize(qsizetype(done));
        }
        zip_source_close(m_memory);
    }
    zip_source_free(m_memory);
    m_memory = nullptr;
    return out;
}

void ZipWriter::add(const QString &entry, const QByteArray &data, bool store)
{
    // The source below points into this buffer until the archive is closed. Growing the vector
    // moves the QByteArray objects but not their heap data, so earlier pointers hold.
    m_data.push_back(data);
    const QByteArray &kept = m_data.back();
    zip_source_t *src = zip_source_buffer(m_zip, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!src)
        throw ESpreadsheetError(QString::fromUtf8(zip_strerror(m_zip)));
    const zip_int64_t index = zip_file_add(m_zip, entry.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        // Only a successful add hands the source to the archive.
        zip_source_free(src);
        throw ESpreadsheetError(QString::fromUtf8(zip_strerror(m_zip)));
    }
    zip_set_file_compression(m_zip, zip_uint64_t(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    // Fixed entry times keep the output of equal workbooks equal.
    zip_file_set_dostime(m_zip, zip_uint64_t(index), 0, (1 << 5) | 1, 0);
}

void ZipWriter::close()
{
    if (zip_close(m_zip) != 0) {
        const int code = zip_error_code_zip(zip_get_error(m_zip));
        const QString text = QString::fromUtf8(zip_strerror(m_zip));
        zip_discard(m_zip);
        m_zip = nullptr;
        // These codes come from working with the file system and count as failing to create the
        // file; the rest are reported as archive errors.
        if (code == ZIP_ER_TMPOPEN || code == ZIP_ER_RENAME || code == ZIP_ER_OPEN || code == ZIP_ER_WRITE)
            throw EFCreateError(QStringLiteral("Не удаётся создать файл \"%1\": %2").arg(m_fileName, text));
        throw ESpreadsheetError(text);
    }
    m_zip = nullptr;
}

} // namespace xp
