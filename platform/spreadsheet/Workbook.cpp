/*
 * Holds a spreadsheet document in memory: a workbook owns its sheets and one shared table of cell
 * formats, and each sheet stores only the cells that were touched, keyed by row and column. Cells
 * refer to formats by index into that table, so a sheet asks its owner to check an id before
 * storing it. Positions are zero-based, and bad positions, names or ids throw ESpreadsheetError.
 * Saving and loading are handed to writeWorkbook and readWorkbook. The free functions at the end
 * check or repair sheet names, turn date values into day counts, recognise date formats and map
 * cell errors to text and back.
 */
#include "Workbook.h"

#include "DateUtils.h"
#include "Utf8.h"
#include "Variants.h"
#include "WorkbookIO.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace xp {

// Walks the chunks of a PNG to find its pixel size and, if stated in metres, its resolution.
// Returns nullopt when the header is unusable; a missing or odd resolution chunk only leaves the
// dpi fields at their defaults.
std::optional<PngInfo> pngInfo(const QByteArray &bytes)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    auto be32 = [&](qsizetype at) {
        return (quint32(uchar(bytes[at])) << 24) | (quint32(uchar(bytes[at + 1])) << 16)
             | (quint32(uchar(bytes[at + 2])) << 8) | quint32(uchar(bytes[at + 3]));
    };
    // 33 bytes is the signature (8) plus a complete IHDR chunk (4 length, 4 type, 13 data, 4
    // checksum). This test must come first, because be32 does no bounds checking of its own.
    if (!bytes.startsWith(signature) || bytes.size() < 33 || bytes.mid(12, 4) != "IHDR")
        return std::nullopt;
    PngInfo info;
    info.width = int(be32(16));
    info.height = int(be32(20));
    // A stored size of 2^31 or more turns negative in the conversion to int, so this rejects it
    // along with zero.
    if (info.width <= 0 || info.height <= 0)
        return std::nullopt;
    // The resolution chunk, when there is one, comes before the image data.
    qsizetype at = 8;
    while (at + 8 <= bytes.size()) {
        const qsizetype length = qsizetype(be32(at));
        const QByteArray type = bytes.mid(at + 4, 4);
        // Each chunk takes 12 bytes besides its data. Stopping when it would run past the end
        // keeps the reads below inside the buffer. The IHDR chunk at 8 has length 13, so the next
        // one starts at 8 + 12 + 13 = 33.
        if (type == "IDAT" || length < 0 || at + 12 + length > bytes.size())
            break;
        // Unit 1 means pixels per metre, and 0.0254 converts that to pixels per inch: 3780 becomes
        // about 96. Any other unit gives only an aspect ratio and is ignored.
        if (type == "pHYs" && length == 9 && uchar(bytes[at + 16]) == 1) {
            const double x = be32(at + 8) * 0.0254;
            const double y = be32(at + 12) * 0.0254;
            if (x > 0 && y > 0) {
                info.xDpi = x;
                info.yDpi = y;
            }
            break;
        }
        at += 12 + length;
    }
    return info;
}

void CellFormat::setBorders(BorderStyle style, QRgb color)
{
    left = top = right = bottom = CellBorder{style, color};
}

// Lets formats serve as keys in the workbook's index. Formats that compare equal must hash
// equally, so a field that equality ignores must not be added here.
size_t qHash(const CellFormat &f, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, f.fontName);
    seed = combine(seed, f.fontSize);
    // The XOR keeps an unset colour apart from opaque white: unset hashes as 0xFFFFFFFE, white as
    // 0xFFFFFFFF.
    seed = combine(seed, f.fontColor.value_or(0xFFFFFFFFu) ^ (f.fontColor ? 0 : 1));
    seed = combine(seed, (int(f.bold) | int(f.italic) << 1 | int(f.underline) << 2 | int(f.strikeOut) << 3
                          | int(f.wrapText) << 4 | int(f.horizontal) << 8 | int(f.vertical) << 12));
    seed = combine(seed, f.background.value_or(0xFFFFFFFFu) ^ (f.background ? 0 : 1));
    for (const CellBorder *b : {&f.left, &f.top, &f.right, &f.bottom})
        seed = combine(seed, (quint64(b->style) << 32) | b->color);
    seed = combine(seed, f.numberFormat);
    seed = combine(seed, int(f.rotation));
    seed = combine(seed, int(f.fillPattern));
    seed = combine(seed, f.patternColor.value_or(0xFFFFFFFFu) ^ (f.patternColor ? 0 : 1));
    return seed;
}

// Worksheet

void Worksheet::checkPosition(int row, int column) const
{
    if (row < 0 || row >= MaxRows || column < 0 || column >= MaxColumns)
        throw ESpreadsheetError(QStringLiteral("Ячейка (%1, %2) вне листа \"%3\"").arg(row).arg(column).arg(m_name));
}

// Creates the cell if needed and changes its value alone; an existing format and formula mark
// stay.
void Worksheet::setValue(int row, int column, const QVariant &value)
{
    checkPosition(row, column);
    m_cells[{row, column}].value = value;
}

// Replaces the whole cell, unlike setValue, so a mark made earlier by setFormula is overwritten.
void Worksheet::setCell(int row, int column, const QVariant &value, int formatId)
{
    checkPosition(row, column);
    m_owner->format(formatId); // rejects an unknown id
    m_cells[{row, column}] = Cell{value, formatId};
}

// Only marks the cell; the formula text itself is expected in the value, which is left as it is.
void Worksheet::setFormula(int row, int column)
{
    checkPosition(row, column);
    m_cells[{row, column}].formula = true;
}

void Worksheet::setFormatId(int row, int column, int formatId)
{
    checkPosition(row, column);
    // Checked before the map is touched, so a bad id throws without leaving an empty cell behind.
    m_owner->format(formatId);
    m_cells[{row, column}].formatId = formatId;
}

void Worksheet::addImage(SheetImage image)
{
    checkPosition(image.row, image.column);
    if (image.xOffset < 0 || image.yOffset < 0 || image.width < 1 || image.height < 1)
        throw ESpreadsheetError(QStringLiteral("Неверное место или размер рисунка на листе \"%1\"").arg(m_name));
    if (!pngInfo(image.png))
        throw ESpreadsheetError(QStringLiteral("Рисунок на листе \"%1\" не в формате PNG").arg(m_name));
    m_images.push_back(std::move(image));
}

void Worksheet::clearCell(int row, int column)
{
    m_cells.erase({row, column});
}

// Returns null for a cell that was never stored. The pointer leads into the sheet's own storage,
// so it must not be used after clearCell removes that cell.
const Cell *Worksheet::cell(int row, int column) const
{
    const auto it = m_cells.find({row, column});
    return it == m_cells.end() ? nullptr : &it->second;
}

QVariant Worksheet::value(int row, int column) const
{
    const Cell *c = cell(row, column);
    return c ? c->value : QVariant();
}

// A cell that isn't stored reports 0, the default format that the Workbook constructor puts first.
int Worksheet::formatId(int row, int column) const
{
    const Cell *c = cell(row, column);
    return c ? c->formatId : 0;
}

void Worksheet::mergeCells(const CellRange &range)
{
    checkPosition(range.firstRow, range.firstColumn);
    checkPosition(range.lastRow, range.lastColumn);
    if (range.lastRow < range.firstRow || range.lastColumn < range.firstColumn)
        throw ESpreadsheetError(QStringLiteral("Неверный диапазон объединения ячеек"));
    // A single cell needs no merge; returning here also leaves any existing merge over it intact.
    if (range.isSingleCell())
        return;
    // The newest merge wins: older ranges that touch it are dropped whole, not trimmed. Merging
    // rows 0-1 and then rows 1-2 of the same columns leaves only the second. Ranges added here
    // therefore don't overlap, and mergedRangeAt can stop at its first hit.
    std::erase_if(m_merged, [&](const CellRange &r) { return r.intersects(range); });
    m_merged.push_back(range);
}

std::optional<CellRange> Worksheet::mergedRangeAt(int row, int column) const
{
    for (const CellRange &r : m_merged)
        if (r.contains(row, column))
            return r;
    return std::nullopt;
}

// Negative heights are stored as 0. A stored 0 differs from no entry, for which rowHeight returns
// nullopt.
void Worksheet::setRowHeight(int row, double inches)
{
    checkPosition(row, 0);
    m_rowHeights[row] = std::max(0.0, inches);
}

// The automatic flag is kept apart from the height, so switching it doesn't discard a height
// already set.
void Worksheet::setRowHeightAutomatic(int row, bool automatic)
{
    checkPosition(row, 0);
    if (automatic)
        m_autoRowHeights.insert(row);
    else
        m_autoRowHeights.erase(row);
}

void Worksheet::setColumnWidth(int column, double inches)
{
    checkPosition(0, column);
    m_columnWidths[column] = std::max(0.0, inches);
}

// At 96 dpi, 24 pixels become 0.25 inch. A dpi of zero or less gives height 0 instead of a
// division by zero.
void Worksheet::setRowHeightPixels(int row, int pixels, double dpi)
{
    setRowHeight(row, dpi > 0 ? pixels / dpi : 0);
}

void Worksheet::setColumnWidthPixels(int column, int pixels, double dpi)
{
    setColumnWidth(column, dpi > 0 ? pixels / dpi : 0);
}

std::optional<double> Worksheet::rowHeight(int row) const
{
    const auto it = m_rowHeights.find(row);
    return it == m_rowHeights.end() ? std::nullopt : std::optional<double>(it->second);
}

std::optional<double> Worksheet::columnWidth(int column) const
{
    const auto it = m_columnWidths.find(column);
    return it == m_columnWidths.end() ? std::nullopt : std::optional<double>(it->second);
}

int Worksheet::rowCount() const
{
    // Keys are ordered by row first, so the last one holds the largest row. Columns have no such
    // order, which is why columnCount has to scan every cell.
    int n = m_cells.empty() ? 0 : m_cells.rbegin()->first.row + 1;
    // A merge can reach past the last stored cell, so it counts towards the size too.
    for (const CellRange &r : m_merged)
        n = std::max(n, r.lastRow + 1);
    return n;
}

int Worksheet::columnCount() const
{
    int n = 0;
    for (const auto &[key, cell] : m_cells)
        n = std::max(n, key.column + 1);
    for (const CellRange &r : m_merged)
        n = std::max(n, r.lastColumn + 1);
    return n;
}

// Workbook

Workbook::Workbook()
{
    // Format 0 must exist before any cell does. It is indexed as well, so adding a default format
    // returns 0 again.
    m_formats.push_back(CellFormat());
    m_formatIndex.insert(m_formats.front(), 0);
}

Workbook::Workbook(Workbook &&other) noexcept
    : m_sheets(std::move(other.m_sheets)), m_formats(std::move(other.m_formats)),
      m_formatIndex(std::move(other.m_formatIndex))
{
    // Each sheet points back to its workbook for format checks. The sheet objects themselves don't
    // move, so references to them stay valid, but that pointer must be redirected.
    for (auto &s : m_sheets)
        s->m_owner = this;
}

Workbook &Workbook::operator=(Workbook &&other) noexcept
{
    m_sheets = std::move(other.m_sheets);
    m_formats = std::move(other.m_formats);
    m_formatIndex = std::move(other.m_formatIndex);
    for (auto &s : m_sheets)
        s->m_owner = this;
    return *this;
}
Workbook::~Workbook() = default;

// Names must be unique regardless of case. The sheet at except is skipped, which lets renameSheet
// change only the case of a name; addSheet passes -1 to compare with all sheets. Length and
// forbidden characters are covered by excelSheetNameError, not here.
void Workbook::checkName(const QString &name, int except) const
{
    if (name.isEmpty())
        throw ESpreadsheetError(QStringLiteral("Имя листа не может быть пустым"));
    for (int i = 0; i < sheetCount(); ++i)
        if (i != except && m_sheets[i]->name().compare(name, Qt::CaseInsensitive) == 0)
            throw ESpreadsheetError(QStringLiteral("Лист \"%1\" уже есть в книге").arg(name));
}

// The reference stays valid as more sheets are added, because the list holds pointers; removeSheet
// ends it.
Worksheet &Workbook::addSheet(const QString &name)
{
    checkName(name, -1);
    m_sheets.push_back(std::unique_ptr<Worksheet>(new Worksheet(this, name)));
    return *m_sheets.back();
}

void Workbook::renameSheet(int index, const QString &name)
{
    Worksheet &ws = sheet(index);
    checkName(name, index);
    ws.m_name = name;
}

void Workbook::removeSheet(int index)
{
    // Called only for its range check, which throws before erase could get a bad iterator. Later
    // sheets then move down by one index.
    sheet(index);
    m_sheets.erase(m_sheets.begin() + index);
}

Worksheet &Workbook::sheet(int index)
{
    if (index < 0 || index >= sheetCount())
        throw ESpreadsheetError(QStringLiteral("Нет листа с номером %1").arg(index));
    return *m_sheets[index];
}

const Worksheet &Workbook::sheet(int index) const
{
    return const_cast<Workbook *>(this)->sheet(index);
}

Worksheet *Workbook::findSheet(const QString &name)
{
    const int i = indexOfSheet(name);
    return i < 0 ? nullptr : m_sheets[i].get();
}

int Workbook::indexOfSheet(const QString &name) const
{
    for (int i = 0; i < sheetCount(); ++i)
        if (m_sheets[i]->name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList Workbook::sheetNames() const
{
    QStringList names;
    for (const auto &s : m_sheets)
        names << s->name();
    return names;
}

// Returns the id of an equal format if there is one, otherwise appends. Formats aren't removed or
// reordered here, so ids already stored in cells keep their meaning.
int Workbook::addFormat(const CellFormat &format)
{
    const auto it = m_formatIndex.constFind(format);
    if (it != m_formatIndex.cend())
        return it.value();
    m_formats.push_back(format);
    const int id = int(m_formats.size()) - 1;
    m_formatIndex.insert(format, id);
    return id;
}

const CellFormat &Workbook::format(int id) const
{
    if (id < 0 || id >= formatCount())
        throw ESpreadsheetError(QStringLiteral("Нет формата ячеек с номером %1").arg(id));
    return m_formats[id];
}

void Workbook::save(const QString &fileName) const
{
    writeWorkbook(*this, fileName);
}

Workbook Workbook::load(const QString &fileName)
{
    return readWorkbook(fileName);
}

// Sheet names

namespace {
constexpr int MaxSheetNameLength = 31;
const QString ForbiddenSheetNameChars = QStringLiteral("[]:*?/\\");
} // namespace

// Returns a null string when the name is acceptable, otherwise the message for the first rule it
// breaks.
QString excelSheetNameError(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("Имя листа не может быть пустым");
    if (utf8Length(name) > MaxSheetNameLength)
        return QStringLiteral("Имя листа \"%1\" длиннее 31 символа").arg(name);
    for (QChar c : name)
        if (ForbiddenSheetNameChars.contains(c))
            return QStringLiteral("Имя листа \"%1\" содержит недопустимый символ \"%2\"").arg(name, c);
    if (name.startsWith(u'\'') || name.endsWith(u'\''))
        return QStringLiteral("Имя листа \"%1\" не может начинаться или заканчиваться апострофом").arg(name);
    return QString();
}

// Repairs a name to meet the rules of excelSheetNameError: "'Q1/Q2'" with its apostrophes becomes
// "_Q1_Q2_". The fallback is returned unchecked, and the result may still clash with another
// sheet's name.
QString sanitizeSheetName(const QString &name, const QString &fallback)
{
    QString s = name;
    for (QChar &c : s)
        if (ForbiddenSheetNameChars.contains(c))
            c = u'_';
    // Shortening comes before the apostrophe tests, because the cut may leave an apostrophe as the
    // last character.
    if (utf8Length(s) > MaxSheetNameLength)
        s = utf8Copy(s, 1, MaxSheetNameLength);
    if (s.startsWith(u'\''))
        s[0] = u'_';
    if (s.endsWith(u'\''))
        s[s.size() - 1] = u'_';
    return s.isEmpty() ? fallback : s;
}

// Dates

bool isDateTimeValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return true;
    default:
        return false;
    }
}

// A date counts from its midnight, and a time is a fraction of a day: 06:00 is 21600000 / 86400000
// = 0.25. Other types give 0, so test with isDateTimeValue first to tell them from midnight.
double dateTimeValueToDays(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return dateTimeToDays(value.toDateTime());
    case QMetaType::QDate:
        return dateTimeToDays(QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QTime:
        return value.toTime().msecsSinceStartOfDay() / 86400000.0;
    default:
        return 0;
    }
}

// Scans for a date or time letter outside quotes, escapes and brackets. "dd.mm" is a date at its
// first letter, while "0.00" and a quoted "d" followed by 0 are not.
bool isDateFormatCode(const QString &code)
{
    if (code.isEmpty() || code.compare(u"General", Qt::CaseInsensitive) == 0)
        return false;
    // Only the first section (positive numbers) decides.
    bool inQuote = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (inQuote) {
            inQuote = c != u'"';
            continue;
        }
        if (c == u'"') {
            inQuote = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is literal or padding
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i);
            if (end < 0)
                return false;
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            // Elapsed-time brackets [h], [mm], [ss] are dates; colours and locales are not.
            if (!inner.isEmpty() && (inner[0] == u'h' || inner[0] == u'm' || inner[0] == u's')
                && inner.count(inner[0]) == inner.size())
                return true;
            // Skips the bracket's contents, whose letters would otherwise mislead: [Magenta]
            // starts with m but isn't made up of m alone, so it lands here.
            i = end;
        } else if (c == u';') {
            return false;
        } else {
            const QChar l = c.toLower();
            if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u's')
                return true;
        }
    }
    return false;
}

QString defaultDateFormatCode(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return QStringLiteral("dd.mm.yyyy");
    case QMetaType::QTime:
        return QStringLiteral("hh:mm:ss");
    default:
        return QStringLiteral("dd.mm.yyyy hh:mm:ss");
    }
}

namespace {

struct ErrorName
{
    CellErrorCode code;
    const char *text;
};
// Serves lookups in both directions, so a new error code needs just one entry here.
constexpr ErrorName ErrorNames[] = {
    {CellErrorCode::Null, "#NULL!"},         {CellErrorCode::DivideByZero, "#DIV/0!"},
    {CellErrorCode::Value, "#VALUE!"},       {CellErrorCode::Reference, "#REF!"},
    {CellErrorCode::Name, "#NAME?"},         {CellErrorCode::Number, "#NUM!"},
    {CellErrorCode::NotAvailable, "#N/A"},   {CellErrorCode::GettingData, "#GETTING_DATA"},
};

} // namespace

QString cellErrorText(CellErrorCode code)
{
    for (const ErrorName &e : ErrorNames)
        if (e.code == code)
            return QString::fromLatin1(e.text);
    return QStringLiteral("#VALUE!");
}

std::optional<CellErrorCode> cellErrorFromText(const QString &text)
{
    for (const ErrorName &e : ErrorNames)
        if (text.compare(QLatin1String(e.text), Qt::CaseInsensitive) == 0)
            return e.code;
    return std::nullopt;
}

// Goes through the table instead of casting, so an unknown number gives nullopt and not an enum
// value without a name.
std::optional<CellErrorCode> cellErrorFromCode(int code)
{
    for (const ErrorName &e : ErrorNames)
        if (int(e.code) == code)
            return e.code;
    return std::nullopt;
}

QVariant errorValue(CellErrorCode code)
{
    return QVariant::fromValue(CellError{code});
}

// Compares the stored type, so a plain string "#N/A" isn't an error until it has gone through
// cellErrorFromText and errorValue.
bool isErrorValue(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<CellError>();
}

// A value that holds no error also yields Value, so call isErrorValue first where the difference
// matters.
CellErrorCode errorCodeOf(const QVariant &value)
{
    return isErrorValue(value) ? value.value<CellError>().code : CellErrorCode::Value;
}

} // namespace xp
