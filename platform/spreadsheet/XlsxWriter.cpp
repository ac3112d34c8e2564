// XLSX through libxlsxwriter. The library writes the whole file at
// workbook_close(); it goes to a temporary folder first and is then put in
// place in one step, so a failed export never leaves half a file.
#include "WorkbookIO.h"

#include "Variants.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cmath>

namespace xp {

namespace {

// Excel's cell text limit counts bytes in libxlsxwriter.
constexpr qsizetype MaxTextBytes = 32767;

// The mask removes the alpha of a QRgb, so opaque black, 0xFF000000, comes out as 0 and needs the
// library's own constant for black.
lxw_color_t toLxwColor(QRgb rgb)
{
    const lxw_color_t c = rgb & LXW_COLOR_MASK;
    return c == 0 ? lxw_color_t(LXW_COLOR_BLACK) : c; // 0 means "unset" to the library
}

QByteArray cellText(const QString &text)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() > MaxTextBytes) {
        // utf8[n] is the first byte to be cut off. If it is a continuation byte, the cut falls
        // inside a character, so n moves back to its lead byte: a two-byte letter at 32766 and
        // 32767 is dropped whole, leaving 32766 bytes.
        qsizetype n = MaxTextBytes;
        while (n > 0 && (uchar(utf8[n]) & 0xC0) == 0x80)
            --n; // never split a character
        utf8.truncate(n);
    }
    return utf8;
}

uint8_t borderStyle(BorderStyle s)
{
    return s == BorderStyle::Thin ? LXW_BORDER_THIN : LXW_BORDER_NONE;
}

QString errorText(lxw_error e)
{
    return QString::fromUtf8(lxw_strerror(e));
}

// Good for a single run(). It holds a reference to the model, which must outlive it, and the
// formats it collects belong to the library workbook and die with it.
class XlsxExport
{
public:
    XlsxExport(const Workbook &model, const QString &target) : m_model(model), m_target(target) {}
    ~XlsxExport()
    {
        // m_wb is set here if an exception left run() before workbook_close() took the workbook
        // over.
        if (m_wb)
            lxw_workbook_free(m_wb); // only after a failure: nothing is written
    }

    void run()
    {
        // Removed with its contents when tmp goes out of scope, on an exception too.
        QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/qova-xlsx-XXXXXX"));
        if (!tmp.isValid())
            throw EFCreateError(QStringLiteral("Не удаётся создать временную папку: %1").arg(tmp.errorString()));
        // Named variables, because the library is given bare pointers into them; they stay valid
        // until run() ends, past workbook_close().
        const QByteArray tmpDir = QFile::encodeName(tmp.path());
        const QByteArray tmpFile = QFile::encodeName(tmp.filePath(QStringLiteral("book.xlsx")));
        lxw_workbook_options options = {};
        // In constant memory mode a row is flushed once a later one begins. writeSheet goes back
        // to cells that merging has already written, so the whole sheet has to stay in memory.
        options.constant_memory = LXW_FALSE;
        options.tmpdir = const_cast<char *>(tmpDir.constData());
        m_wb = workbook_new_opt(tmpFile.constData(), &options);
        if (!m_wb)
            throw ESpreadsheetError(QStringLiteral("Не удаётся создать книгу XLSX"));

        for (int i = 0; i < m_model.sheetCount(); ++i)
            writeSheet(m_model.sheet(i));

        lxw_workbook *wb = m_wb;
        // workbook_close() frees the workbook whether it succeeds or not. Clearing the member
        // first keeps the destructor from freeing it a second time.
        m_wb = nullptr;
        const lxw_error e = workbook_close(wb);
        // Trouble with creating files is raised as a different exception type from other library
        // errors.
        if (e == LXW_ERROR_CREATING_XLSX_FILE || e == LXW_ERROR_CREATING_TMPFILE)
            throw EFCreateError(QStringLiteral("Не удаётся создать файл \"%1\": %2").arg(m_target, errorText(e)));
        if (e != LXW_NO_ERROR)
            throw ESpreadsheetError(QStringLiteral("Ошибка записи файла \"%1\": %2").arg(m_target, errorText(e)));

        QFile written(tmp.filePath(QStringLiteral("book.xlsx")));
        if (!written.open(QIODevice::ReadOnly))
            throw EFCreateError(QStringLiteral("Не удаётся прочитать временный файл: %1").arg(written.errorString()));
        commitFile(m_target, written.readAll());
    }

private:
    // Turns a library error code into an exception that names the sheet; LXW_NO_ERROR passes
    // through silently.
    void check(lxw_error e, const Worksheet &ws) const
    {
        if (e != LXW_NO_ERROR)
            throw ESpreadsheetError(QStringLiteral("Лист \"%1\": %2").arg(ws.name(), errorText(e)));
    }

    // Returns the library format for a model format, created on first use. numberFormat, if not
    // empty, replaces the code of the model format. A null result means the library's default and
    // occurs for id 0 without such a code.
    lxw_format *format(int id, const QString &numberFormat)
    {
        if (id == 0 && numberFormat.isEmpty())
            return nullptr;
        // The code belongs to the key because one id can need two library formats: 3| for plain
        // cells and 3|dd.mm.yyyy for dates that bring their own code.
        const QString key = QString::number(id) + u'|' + numberFormat;
        if (lxw_format *f = m_formats.value(key))
            return f;
        const CellFormat &cf = m_model.format(id);
        lxw_format *f = workbook_add_format(m_wb);
        if (!cf.fontName.isEmpty())
            format_set_font_name(f, cf.fontName.toUtf8().constData());
        // 0 stands for the default size, as an empty name does for the font.
        if (cf.fontSize > 0)
            format_set_font_size(f, cf.fontSize);
        if (cf.fontColor)
            format_set_font_color(f, toLxwColor(*cf.fontColor));
        if (cf.bold)
            format_set_bold(f);
        if (cf.italic)
            format_set_italic(f);
        if (cf.underline)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (cf.strikeOut)
            format_set_font_strikeout(f);
        switch (cf.horizontal) {
        // The library files horizontal and vertical alignment separately, so the two calls do not
        // override each other.
        case HorizontalAlignment::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
        case HorizontalAlignment::Center: format_set_align(f, LXW_ALIGN_CENTER); break;
        case HorizontalAlignment::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
        case HorizontalAlignment::General: break;
        }
        switch (cf.vertical) {
        case VerticalAlignment::Top: format_set_align(f, LXW_ALIGN_VERTICAL_TOP); break;
        case VerticalAlignment::Center: format_set_align(f, LXW_ALIGN_VERTICAL_CENTER); break;
        case VerticalAlignment::Bottom: format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM); break;
        case VerticalAlignment::Default: break;
        }
        if (cf.wrapText)
            format_set_text_wrap(f);
        // The writer library's scale: -90 is clockwise, 270 stacked.
        switch (cf.rotation) {
        case TextRotation::CounterClockwise: format_set_rotation(f, 90); break;
        case TextRotation::Clockwise: format_set_rotation(f, -90); break;
        case TextRotation::Stacked: format_set_rotation(f, 270); break;
        case TextRotation::None: break;
        }
        if (cf.fillPattern == FillPattern::Gray125) {
            // Outside the solid pattern the writer library keeps bg and fg apart.
            format_set_pattern(f, LXW_PATTERN_GRAY_125);
            if (cf.background)
                format_set_bg_color(f, toLxwColor(*cf.background));
            if (cf.patternColor)
                format_set_fg_color(f, toLxwColor(*cf.patternColor));
        } else if (cf.background) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, toLxwColor(*cf.background));
        }
        // A colour is passed on just for a side that is drawn.
        if (cf.left.style != BorderStyle::None) {
            format_set_left(f, borderStyle(cf.left.style));
            format_set_left_color(f, toLxwColor(cf.left.color));
        }
        if (cf.top.style != BorderStyle::None) {
            format_set_top(f, borderStyle(cf.top.style));
            format_set_top_color(f, toLxwColor(cf.top.color));
        }
        if (cf.right.style != BorderStyle::None) {
            format_set_right(f, borderStyle(cf.right.style));
            format_set_right_color(f, toLxwColor(cf.right.color));
        }
        if (cf.bottom.style != BorderStyle::None) {
            format_set_bottom(f, borderStyle(cf.bottom.style));
            format_set_bottom_color(f, toLxwColor(cf.bottom.color));
        }
        const QString code = numberFormat.isEmpty() ? cf.numberFormat : numberFormat;
        if (!code.isEmpty())
            format_set_num_format(f, code.toUtf8().constData());
        m_formats.insert(key, f);
        return f;
    }

    void writeSheet(const Worksheet &ws)
    {
        // Checked before the library sees the name, so that the user gets the specific reason.
        const QString nameError = excelSheetNameError(ws.name());
        if (!nameError.isEmpty())
            throw ESpreadsheetError(nameError);
        const QByteArray name = ws.name().toUtf8();
        lxw_worksheet *sh = workbook_add_worksheet(m_wb, name.constData());
        if (!sh)
            throw ESpreadsheetError(QStringLiteral("Не удаётся добавить лист \"%1\"").arg(ws.name()));

        // Inches to points: 0.5 becomes 36.
        for (const auto &[row, inches] : ws.rowHeights())
            check(worksheet_set_row(sh, lxw_row_t(row), inches * 72.0, nullptr), ws);
        // Inches to pixels at 96 dpi, the reverse of the reader's conversion. Rounding matters, as
        // 64 / 96.0 * 96.0 may come out just below 64 and a plain cast would lose a pixel.
        for (const auto &[col, inches] : ws.columnWidths())
            check(worksheet_set_column_pixels(sh, lxw_col_t(col), lxw_col_t(col), uint32_t(std::lround(inches * 96.0)),
                                              nullptr),
                  ws);

        // Merging writes the range's cells; the real values are written after.
        for (const CellRange &r : ws.mergedRanges()) {
            // The range takes the format of its top left cell; without such a cell it gets the
            // default.
            const Cell *origin = ws.cell(r.firstRow, r.firstColumn);
            lxw_format *f = origin ? format(origin->formatId, QString()) : nullptr;
            check(worksheet_merge_range(sh, lxw_row_t(r.firstRow), lxw_col_t(r.firstColumn), lxw_row_t(r.lastRow),
                                        lxw_col_t(r.lastColumn), "", f),
                  ws);
        }

        for (const auto &[key, cell] : ws.cells()) {
            const lxw_row_t row = lxw_row_t(key.row);
            const lxw_col_t col = lxw_col_t(key.column);
            const QVariant &v = cell.value;
            if (varIsEmptyOrNull(v)) {
                // An empty cell is written for its format alone, and one with the default format
                // is left out of the file.
                if (lxw_format *f = format(cell.formatId, QString()))
                    check(worksheet_write_blank(sh, row, col, f), ws);
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::Bool:
                check(worksheet_write_boolean(sh, row, col, v.toBool(), format(cell.formatId, QString())), ws);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Double:
            case QMetaType::Float:
            case QMetaType::Short:
            case QMetaType::UShort:
                // Numbers are stored as double, so integers beyond 2^53 are rounded.
                check(worksheet_write_number(sh, row, col, v.toDouble(), format(cell.formatId, QString())), ws);
                break;
            case QMetaType::QDateTime:
            case QMetaType::QDate:
            case QMetaType::QTime: {
                // A date is written as a day count and would show as a bare number without a date
                // code. The default code is supplied when the cell's format has none, which also
                // gives a cell with id 0 a real format.
                const QString code = m_model.format(cell.formatId).numberFormat.isEmpty() ? defaultDateFormatCode(v)
                                                                                           : QString();
                check(worksheet_write_number(sh, row, col, dateTimeValueToDays(v), format(cell.formatId, code)), ws);
                break;
            }
            default: {
                // Values of the remaining types are written as their text. An empty text is
                // handled like an empty cell.
                const QByteArray text = cellText(v.toString());
                lxw_format *f = format(cell.formatId, QString());
                if (text.isEmpty())
                    check(f ? worksheet_write_blank(sh, row, col, f) : LXW_NO_ERROR, ws);
                else
                    check(worksheet_write_string(sh, row, col, text.constData(), f), ws);
                break;
            }
            }
        }

        for (const SheetImage &image : ws.images()) {
            // The library shows a PNG at its own resolution; the scale makes up the shown size.
            const std::optional<PngInfo> png = pngInfo(image.png);
            if (!png)
                throw ESpreadsheetError(QStringLiteral("Лист \"%1\": рисунок не в формате PNG").arg(ws.name()));
            lxw_image_options options = {};
            options.x_offset = image.xOffset;
            options.y_offset = image.yOffset;
            // Shown size divided by natural size at 96 dpi. A PNG 300 pixels wide at 192 dpi is
            // naturally 300 * 96 / 192 = 150 wide, so a shown width of 75 gives 0.5.
            options.x_scale = double(image.width) / (png->width * 96.0 / png->xDpi);
            options.y_scale = double(image.height) / (png->height * 96.0 / png->yDpi);
            // The picture moves along with its cells but is not stretched when they are resized.
            options.object_position = LXW_OBJECT_MOVE_DONT_SIZE;
            check(worksheet_insert_image_buffer_opt(sh, lxw_row_t(image.row), lxw_col_t(image.column),
                                                    reinterpret_cast<const unsigned char *>(image.png.constData()),
                                                    size_t(image.png.size()), &options),
                  ws);
        }
    }

    const Workbook &m_model;
    QString m_target;
    lxw_workbook *m_wb = nullptr;
    // Cache for format(), keyed by format id and number format override. The pointers are owned by
    // the library workbook and not freed here.
    QHash<QString, lxw_format *> m_formats;
};

} // namespace

void writeXlsx(const Workbook &workbook, const QString &fileName)
{
    // Refused up front, since the library would add a blank sheet of its own to an empty workbook.
    if (workbook.sheetCount() == 0)
        throw ESpreadsheetError(QStringLiteral("В книге нет листов"));
    XlsxExport(workbook, fileName).run();
}

} // namespace xp
