/*
 * Picks a reader or writer for a spreadsheet file and hands the work to the function of that
 * format. Writing goes by the extension alone, since the target may not exist yet. Reading first
 * makes sure the file opens, then looks at its leading bytes and at the entries of a ZIP archive,
 * with the extension as the last resort. A format without a matching function ends in one shared
 * exception. Finished bytes are put on disk as a whole, through a temporary file.
 */
#include "WorkbookIO.h"

#include "ZipArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace xp {

namespace {
const QByteArray ZipMagic("PK\x03\x04", 4);
const QByteArray OleMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

[[noreturn]] void unknownFormat(const QString &fileName)
{
    throw ESpreadsheetError(QStringLiteral("Неизвестный формат файла электронной таблицы \"%1\"").arg(fileName));
}

// detectFormat answers from the extension when a file won't open, so without this check a missing
// file would go on to a reader as if its format were known. The probe closes on return, before the
// file is opened again.
void checkReadable(const QString &fileName)
{
    QFile f(fileName);
    if (fileName.isEmpty() || !f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Не удаётся открыть файл \"%1\"").arg(fileName));
}
} // namespace

SpreadsheetFormat formatFromExtension(const QString &fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == u"xlsx")
        return SpreadsheetFormat::Xlsx;
    if (ext == u"xls")
        return SpreadsheetFormat::Xls;
    if (ext == u"ods")
        return SpreadsheetFormat::Ods;
    if (ext == u"xml")
        return SpreadsheetFormat::XmlSpreadsheet;
    return SpreadsheetFormat::Unknown;
}

SpreadsheetFormat detectFormat(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return formatFromExtension(fileName);
    const QByteArray head = f.read(8);
    f.close();
    // A file shorter than eight bytes gives a shorter head, which can't equal the signature.
    if (head == OleMagic)
        return SpreadsheetFormat::Xls;
    if (head.startsWith(ZipMagic)) {
        // An archive that can't be read is no error here: the exception is swallowed and the
        // extension decides.
        try {
            ZipReader zip(fileName);
            if (zip.contains(QStringLiteral("mimetype"))
                && zip.read(QStringLiteral("mimetype")).trimmed().startsWith("application/vnd.oasis.opendocument.spreadsheet"))
                return SpreadsheetFormat::Ods;
            if (zip.contains(QStringLiteral("[Content_Types].xml")))
                return SpreadsheetFormat::Xlsx;
        } catch (const ESpreadsheetError &) {
        }
    }
    return formatFromExtension(fileName);
}

void writeWorkbook(const Workbook &workbook, const QString &fileName)
{
    switch (formatFromExtension(fileName)) {
    case SpreadsheetFormat::Xlsx:
        return writeXlsx(workbook, fileName);
    case SpreadsheetFormat::Xls:
        return writeXls(workbook, fileName);
    case SpreadsheetFormat::Ods:
        return writeOds(workbook, fileName);
    case SpreadsheetFormat::XmlSpreadsheet:
        return writeXmlSpreadsheet(workbook, fileName);
    case SpreadsheetFormat::Unknown:
        break;
    }
    unknownFormat(fileName);
}

Workbook readWorkbook(const QString &fileName)
{
    checkReadable(fileName);
    switch (detectFormat(fileName)) {
    case SpreadsheetFormat::Xlsx:
        return readXlsx(fileName);
    case SpreadsheetFormat::Xls:
        return readXls(fileName);
    case SpreadsheetFormat::Ods:
        return readOds(fileName);
    // The XML format has no reader, so it is refused like an unknown one.
    case SpreadsheetFormat::XmlSpreadsheet:
    case SpreadsheetFormat::Unknown:
        break;
    }
    unknownFormat(fileName);
}

QStringList readSheetNames(const QString &fileName)
{
    checkReadable(fileName);
    switch (detectFormat(fileName)) {
    case SpreadsheetFormat::Xlsx:
        return readXlsxSheetNames(fileName);
    case SpreadsheetFormat::Xls:
        return readXlsSheetNames(fileName);
    case SpreadsheetFormat::Ods:
        return readOdsSheetNames(fileName);
    case SpreadsheetFormat::XmlSpreadsheet:
    case SpreadsheetFormat::Unknown:
        break;
    }
    unknownFormat(fileName);
}

void commitFile(const QString &fileName, const QByteArray &bytes)
{
    // If an exception leaves before commit, the destructor drops the temporary file and the target
    // stays untouched.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("Не удаётся создать файл \"%1\": %2").arg(fileName, f.errorString()));
    if (f.write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("Не удаётся записать файл \"%1\": %2").arg(fileName, f.errorString()));
    // The rename over the target fails when another program holds it.
    if (!f.commit())
        throw EFCreateError(QStringLiteral("Не удаётся заменить файл \"%1\": %2").arg(fileName, f.errorString()));
}

} // namespace xp
