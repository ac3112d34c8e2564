#pragma once

#include "Exception.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

// Failures of the workbook model, its readers and writers (bad sheet names,
// malformed files, limits of a format). File creation failures raise
// EFCreateError, unreadable files EFOpenError.
XP_DECLARE_EXCEPTION(ESpreadsheetError, Exception)

namespace xp {

enum class HorizontalAlignment { General, Left, Center, Right };
// Default is the format's own default; XLSX and XLS files do not tell it
// apart from Bottom, so they read Bottom back as Default.
enum class VerticalAlignment { Default, Top, Center, Bottom };
enum class BorderStyle { None, Thin };
// How a filled cell's background is drawn: one colour, or the 12.5 % grey
// pattern in the pattern colour over the background colour.
enum class FillPattern { Solid, Gray125 };
// Text turned in its cell: 90 degrees either way, or letters stacked one
// under the other.
enum class TextRotation { None, CounterClockwise, Clockwise, Stacked };

// The error values of a cell, by their codes in XLS files.
enum class CellErrorCode : quint8 {
    Null = 0x00,         // #NULL!
    DivideByZero = 0x07, // #DIV/0!
    Value = 0x0F,        // #VALUE!
    Reference = 0x17,    // #REF!
    Name = 0x1D,         // #NAME?
    Number = 0x24,       // #NUM!
    NotAvailable = 0x2A, // #N/A
    GettingData = 0x2B,  // #GETTING_DATA
};

// A cell value that is an error (a formula's result stored as such); a
// cell holds it as QVariant::fromValue (errorValue).
struct CellError
{
    CellErrorCode code = CellErrorCode::Value;
    bool operator==(const CellError &) const = default;
};
// "#DIV/0!" and the like.
QString cellErrorText(CellErrorCode code);
// The code of an error text; none for any other text.
std::optional<CellErrorCode> cellErrorFromText(const QString &text);
// The code of a known XLS error byte; none for another byte.
std::optional<CellErrorCode> cellErrorFromCode(int code);
QVariant errorValue(CellErrorCode code);
bool isErrorValue(const QVariant &value);
// The code of an error value (meaningless for another value).
CellErrorCode errorCodeOf(const QVariant &value);

struct CellBorder
{
    BorderStyle style = BorderStyle::None;
    QRgb color = qRgb(0, 0, 0);
    bool operator==(const CellBorder &) const = default;
};

// Everything a cell may carry besides its value. Formats are kept once per
// workbook (Workbook::addFormat) and cells refer to them by id.
struct CellFormat
{
    QString fontName;     // empty: the writer's default font
    double fontSize = 0;  // points; 0: the default size
    std::optional<QRgb> fontColor;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    HorizontalAlignment horizontal = HorizontalAlignment::General;
    VerticalAlignment vertical = VerticalAlignment::Default;
    bool wrapText = false;
    // The XLS writer and the readers leave it out.
    TextRotation rotation = TextRotation::None;
    std::optional<QRgb> background; // the fill's background colour
    // Gray125: the dots are drawn in patternColor (none: the automatic
    // colour, a transparent pattern) over background. The ODS format has no
    // patterns: its writer keeps the background alone.
    FillPattern fillPattern = FillPattern::Solid;
    std::optional<QRgb> patternColor;
    CellBorder left, top, right, bottom;
    // Excel-style number format code ("dd.mm.yyyy", "hh:mm:ss"); empty: general.
    QString numberFormat;

    void setBorders(BorderStyle style, QRgb color = qRgb(0, 0, 0));
    bool operator==(const CellFormat &) const = default;
};

size_t qHash(const CellFormat &format, size_t seed = 0);

// One cell: a value and a format id (0 is the default format). Values are
// QString (text), int/qlonglong/double (number), bool, and QDateTime, QDate
// or QTime (a date-time number shown through the number format). An invalid
// QVariant or xp::varNull() is an empty cell (which may still be formatted).
struct Cell
{
    QVariant value;
    int formatId = 0;
    // The value is a formula's last result (the readers keep no formula text).
    bool formula = false;
};

// A block of cells, 0-based and inclusive.
struct CellRange
{
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;

    bool contains(int row, int column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool intersects(const CellRange &o) const
    {
        return firstRow <= o.lastRow && o.firstRow <= lastRow && firstColumn <= o.lastColumn
            && o.firstColumn <= lastColumn;
    }
    bool isSingleCell() const { return firstRow == lastRow && firstColumn == lastColumn; }
    bool operator==(const CellRange &) const = default;
};

struct CellKey
{
    int row = 0;
    int column = 0;
    auto operator<=>(const CellKey &) const = default;
};

// A picture over a sheet: its top-left corner lies in a cell, moved right
// and down by offsets in pixels; width and height are the size shown, in
// pixels at 96 dpi, whatever the pixel size of the PNG.
struct SheetImage
{
    int row = 0;
    int column = 0;
    int xOffset = 0;
    int yOffset = 0;
    int width = 0;
    int height = 0;
    QByteArray png;
};

// What a PNG's header and pHYs chunk tell (96 dpi when it gives none);
// nothing for bytes that are not a PNG.
struct PngInfo
{
    int width = 0;
    int height = 0;
    double xDpi = 96;
    double yDpi = 96;
};
std::optional<PngInfo> pngInfo(const QByteArray &bytes);

class Workbook;

// One sheet: sparse cells in row order, merged ranges, custom row heights and
// column widths (in inches). Rows and columns count from 0.
class Worksheet
{
public:
    // The largest sheet every supported format can hold (the OOXML limits).
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;

    const QString &name() const { return m_name; }

    // Both raise ESpreadsheetError for a position outside the sheet.
    void setValue(int row, int column, const QVariant &value); // keeps the cell's format
    void setCell(int row, int column, const QVariant &value, int formatId);
    // Creates the cell when missing (formatted empty cells are kept).
    void setFormatId(int row, int column, int formatId);
    void clearCell(int row, int column);
    // Marks the cell's value as a formula's result (creating the cell).
    void setFormula(int row, int column);

    const Cell *cell(int row, int column) const;
    QVariant value(int row, int column) const;
    int formatId(int row, int column) const;
    const std::map<CellKey, Cell> &cells() const { return m_cells; }

    // A single cell merges nothing; ranges that overlap the new one are
    // dropped (no format allows overlapping merges).
    void mergeCells(const CellRange &range);
    const std::vector<CellRange> &mergedRanges() const { return m_merged; }
    // The merged range holding the cell, if any.
    std::optional<CellRange> mergedRangeAt(int row, int column) const;

    void setRowHeight(int row, double inches);
    void setColumnWidth(int column, double inches);
    // Pixels at the given screen resolution, kept as inches.
    void setRowHeightPixels(int row, int pixels, double dpi);
    void setColumnWidthPixels(int column, int pixels, double dpi);
    // An automatic row keeps its height as a hint: readers fit it to the text.
    void setRowHeightAutomatic(int row, bool automatic);
    bool rowHeightAutomatic(int row) const { return m_autoRowHeights.count(row) > 0; }
    std::optional<double> rowHeight(int row) const;
    std::optional<double> columnWidth(int column) const;
    const std::map<int, double> &rowHeights() const { return m_rowHeights; }
    const std::map<int, double> &columnWidths() const { return m_columnWidths; }

    // Raises ESpreadsheetError for a cell outside the sheet, negative
    // offsets, a size under one pixel or bytes that are not a PNG. The XLSX
    // and ODS writers write the pictures; the XLS writer leaves them out.
    void addImage(SheetImage image);
    const std::vector<SheetImage> &images() const { return m_images; }

    // One past the last row / column that holds a cell or a merged range.
    int rowCount() const;
    int columnCount() const;

private:
    friend class Workbook;
    explicit Worksheet(const Workbook *owner, QString name) : m_owner(owner), m_name(std::move(name)) {}
    void checkPosition(int row, int column) const;

    const Workbook *m_owner;
    QString m_name;
    std::map<CellKey, Cell> m_cells;
    std::vector<CellRange> m_merged;
    std::vector<SheetImage> m_images;
    std::map<int, double> m_rowHeights;
    std::set<int> m_autoRowHeights;
    std::map<int, double> m_columnWidths;
};

// Sheets in order and the deduplicated formats they use.
class Workbook
{
public:
    Workbook();
    Workbook(Workbook &&) noexcept;
    Workbook &operator=(Workbook &&) noexcept;
    ~Workbook();

    // Names must be non-empty and unique ignoring case; ESpreadsheetError otherwise.
    Worksheet &addSheet(const QString &name);
    void renameSheet(int index, const QString &name);
    void removeSheet(int index);
    int sheetCount() const { return int(m_sheets.size()); }
    // ESpreadsheetError for an index outside 0..sheetCount()-1.
    Worksheet &sheet(int index);
    const Worksheet &sheet(int index) const;
    Worksheet *findSheet(const QString &name);
    int indexOfSheet(const QString &name) const;
    QStringList sheetNames() const;

    // The id of an equal format, added when new. Id 0 is the default format.
    int addFormat(const CellFormat &format);
    // ESpreadsheetError for an unknown id.
    const CellFormat &format(int id) const;
    int formatCount() const { return int(m_formats.size()); }

    // Writes by the file's extension (".xlsx", ".xls", ".ods"); overwrites an
    // existing file. Unknown extensions raise ESpreadsheetError.
    void save(const QString &fileName) const;
    // Reads .xlsx, .xls and .ods, recognised by content and extension.
    static Workbook load(const QString &fileName);

private:
    void checkName(const QString &name, int except) const;

    std::vector<std::unique_ptr<Worksheet>> m_sheets;
    std::vector<CellFormat> m_formats;
    QHash<CellFormat, int> m_formatIndex;
};

// The sheet name rules of XLSX and XLS (at most 31 characters, none of
// [ ] : * ? / \, not starting or ending with an apostrophe, not empty).
// Empty text when the name is acceptable, otherwise why it is not.
QString excelSheetNameError(const QString &name);
// A name that follows those rules: forbidden characters and apostrophes at
// the ends become "_", the text is cut to 31 characters, an empty result
// becomes fallback.
QString sanitizeSheetName(const QString &name, const QString &fallback = QStringLiteral("Лист1"));

// Date-time cell values (QDateTime, QDate, QTime) and their day numbers
// (days since 1899-12-30, the fraction being the time of day).
bool isDateTimeValue(const QVariant &value);
double dateTimeValueToDays(const QVariant &value);
// True for a number format code that shows a date or time.
bool isDateFormatCode(const QString &code);
// The format code a date-time value gets when its cell format has none.
QString defaultDateFormatCode(const QVariant &value);

} // namespace xp

Q_DECLARE_METATYPE(xp::CellError)
