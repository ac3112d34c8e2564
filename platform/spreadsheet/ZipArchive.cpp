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
        if (error == ZIP_ER_NOZIP || error == ZIP_ER_INCONS)
            throw ESpreadsheetError(QStringLiteral("Файл \"%1\" не является архивом ZIP").arg(fileName));
        throw EFOpenError(QStringLiteral("Не удаётся открыть файл \"%1\"").arg(fileName));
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
    const QByteArray name = entry.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(m_zip, name.constData(), 0, &st) != 0)
        throw ESpreadsheetError(QStringLiteral("В файле \"%1\" нет части \"%2\"").arg(m_fileName, entry));
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > quint64(MaxEntrySize))
        throw ESpreadsheetError(QStringLiteral("Часть \"%2\" файла \"%1\" слишком велика").arg(m_fileName, entry));
    zip_file_t *f = zip_fopen_index(m_zip, st.index, 0);
    if (!f)
        throw ESpreadsheetError(QStringLiteral("Не удаётся прочитать часть \"%2\" файла \"%1\"").arg(m_fileName, entry));
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    qint64 done = 0;
    while (done < data.size()) {
        const zip_int64_t n = zip_fread(f, data.data() + done, zip_uint64_t(data.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    zip_fclose(f);
    if (done != data.size())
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

ZipWriter::~ZipWriter()
{
    if (m_zip)
        zip_discard(m_zip);
}

void ZipWriter::add(const QString &entry, const QByteArray &data, bool store)
{
    m_data.push_back(data);
    const QByteArray &kept = m_data.back();
    zip_source_t *src = zip_source_buffer(m_zip, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!src)
        throw ESpreadsheetError(QString::fromUtf8(zip_strerror(m_zip)));
    const zip_int64_t index = zip_file_add(m_zip, entry.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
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
        if (code == ZIP_ER_TMPOPEN || code == ZIP_ER_RENAME || code == ZIP_ER_OPEN || code == ZIP_ER_WRITE)
            throw EFCreateError(QStringLiteral("Не удаётся создать файл \"%1\": %2").arg(m_fileName, text));
        throw ESpreadsheetError(text);
    }
    m_zip = nullptr;
}

} // namespace xp
