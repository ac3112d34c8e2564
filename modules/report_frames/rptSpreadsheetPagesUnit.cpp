#include "rptSpreadsheetPagesUnit.h"

#include "Exception.h"
#include "NumberFormat.h"
#include "Report.h"
#include "ReportObjects.h"
#include "Variants.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "xpUtilUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <optional>

namespace {

using namespace xp::report;

// The engine's pixels per millimetre of a spreadsheet size.
constexpr double PixelsPerMm = kPixelsPerMm;
constexpr int MaxSheets = 20;
constexpr int MaxEmptyRows = 10;
// Sizes a sheet leaves at the format's default: 15 points and 64 pixels.
constexpr double DefaultRowHeightMm = 15.0 / 72.0 * 25.4;
constexpr double DefaultColumnWidthMm = 64.0 / 96.0 * 25.4;

double rowHeightMm(const xp::Worksheet &Sheet, int Row)
{
    const std::optional<double> inches = Sheet.rowHeight(Row);
    return inches ? *inches * 25.4 : DefaultRowHeightMm;
}

double columnWidthMm(const xp::Worksheet &Sheet, int Column)
{
    const std::optional<double> inches = Sheet.columnWidth(Column);
    return inches ? *inches * 25.4 : DefaultColumnWidthMm;
}

enum class Content { Empty, Text, Number, Date, Boolean, Error };

Content contentOf(const QVariant &Value)
{
    if (!Value.isValid() || xp::varIsNull(Value))
        return Content::Empty;
    if (xp::isErrorValue(Value))
        return Content::Error;
    if (xp::isDateTimeValue(Value))
        return Content::Date;
    switch (Value.typeId()) {
    case QMetaType::Bool: return Content::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return Content::Number;
    default: return Value.toString().isEmpty() ? Content::Empty : Content::Text;
    }
}

QString cellText(const QVariant &Value, Content Kind, const xp::CellFormat &Format)
{
    switch (Kind) {
    case Content::Empty: return QString();
    case Content::Number:
    case Content::Date: return xp::formatSpreadsheetValue(Value, Format.numberFormat);
    case Content::Boolean: return Value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case Content::Error: return QStringLiteral("ERROR=") + QString::number(int(xp::errorCodeOf(Value)));
    case Content::Text: return Value.toString();
    }
    return QString();
}

void applyFormat(Memo &M, const xp::CellFormat &F, Content Kind)
{
    if (!F.fontName.isEmpty())
        M.font.name = F.fontName;
    if (F.fontSize > 0)
        M.font.size = F.fontSize;
    M.font.bold = F.bold;
    M.font.italic = F.italic;
    M.font.underline = F.underline;
    M.font.strikeOut = F.strikeOut;
    M.font.color = F.fontColor ? QColor::fromRgb(*F.fontColor) : QColor(Qt::black);
    M.fill = F.background ? QColor::fromRgb(*F.background) : QColor(Qt::white);
    M.frame.left = F.left.style != xp::BorderStyle::None;
    M.frame.right = F.right.style != xp::BorderStyle::None;
    M.frame.top = F.top.style != xp::BorderStyle::None;
    M.frame.bottom = F.bottom.style != xp::BorderStyle::None;
    for (const xp::CellBorder *b : {&F.left, &F.top, &F.right, &F.bottom})
        if (b->style != xp::BorderStyle::None) {
            M.frame.color = QColor::fromRgb(b->color);
            break;
        }
    switch (F.horizontal) {
    case xp::HorizontalAlignment::Left: M.hAlign = HAlign::Left; break;
    case xp::HorizontalAlignment::Center: M.hAlign = HAlign::Center; break;
    case xp::HorizontalAlignment::Right: M.hAlign = HAlign::Right; break;
    case xp::HorizontalAlignment::General:
        M.hAlign = Kind == Content::Number || Kind == Content::Date                ? HAlign::Right
                   : Kind == Content::Boolean || Kind == Content::Error ? HAlign::Center
                                                                                   : HAlign::Left;
        break;
    }
    switch (F.vertical) {
    case xp::VerticalAlignment::Center: M.vAlign = VAlign::Center; break;
    case xp::VerticalAlignment::Bottom: M.vAlign = VAlign::Bottom; break;
    case xp::VerticalAlignment::Top:
    case xp::VerticalAlignment::Default: M.vAlign = VAlign::Top; break;
    }
    switch (F.rotation) {
    case xp::TextRotation::Clockwise: M.rotation = 270; break;
    case xp::TextRotation::CounterClockwise: M.rotation = 90; break;
    case xp::TextRotation::Stacked: M.rotation = 180; break;
    case xp::TextRotation::None: M.rotation = 0; break;
    }
}

// One worksheet onto the page, below its report-title band Title.
void renderSheet(const xp::Workbook &Book, int SheetIndex, Page &P, Band &Title)
{
    const xp::Worksheet &ws = Book.sheet(SheetIndex);
    const double pageWidth = P.paperWidth * PixelsPerMm;
    const double pageHeight = P.paperHeight * PixelsPerMm;
    const int lastRow = std::max(ws.rowCount(), 1) - 1;
    const int lastColumn = std::max(ws.columnCount(), 1) - 1;
    // Rows holding a value; the others count as empty.
    std::vector<bool> filled(size_t(lastRow) + 1, false);
    for (const auto &[key, cell] : ws.cells())
        if (key.row <= lastRow && contentOf(cell.value) != Content::Empty)
            filled[size_t(key.row)] = true;

    double offset = Title.height;
    double blockHeight = 0; // mm
    double usedWidth = pageWidth;
    Band *previous = &Title;
    Band *child = nullptr;
    int emptyRun = 0;
    // The last row a merged block begun above reaches.
    int mergedReach = -1;
    const auto finishBlock = [&] {
        if (child) {
            child->height = blockHeight * PixelsPerMm;
            offset += child->height;
        }
    };
    for (int row = 0; row <= lastRow; ++row) {
        if (row > mergedReach) {
            if (emptyRun > MaxEmptyRows)
                break;
            finishBlock();
            child = P.addBand(BandKind::Child, QStringLiteral("Sheet%1_Row%2").arg(SheetIndex).arg(row));
            child->top = Title.top + Title.height + 1;
            child->height = 20;
            previous->child = child;
            previous = child;
            blockHeight = 0;
        }
        double rowWidth = 0; // mm
        for (int column = 0; column <= lastColumn && rowWidth * PixelsPerMm < pageWidth; ++column) {
            const double columnWidth = columnWidthMm(ws, column);
            const std::optional<xp::CellRange> merged = ws.mergedRangeAt(row, column);
            if (merged && (merged->firstRow != row || merged->firstColumn != column)) {
                rowWidth += columnWidth;
                continue;
            }
            double width = columnWidth, height = rowHeightMm(ws, row);
            if (merged) {
                mergedReach = std::max(mergedReach, merged->lastRow);
                width = 0;
                for (int c = merged->firstColumn; c <= merged->lastColumn; ++c)
                    width += columnWidthMm(ws, c);
                height = 0;
                for (int r = merged->firstRow; r <= merged->lastRow; ++r)
                    height += rowHeightMm(ws, r);
            }
            const double left = rowWidth * PixelsPerMm;
            Memo *m = child->addMemo(QStringLiteral("Sheet%1_Row%2_Col%3").arg(SheetIndex).arg(row).arg(column));
            // Texts of an uploaded file print as typed.
            m->allowExpressions = false;
            m->left = left;
            m->top = blockHeight * PixelsPerMm;
            m->width = std::min(width * PixelsPerMm, pageWidth - left);
            m->height = height * PixelsPerMm;
            const xp::Cell *cell = ws.cell(row, column);
            const QVariant value = cell ? cell->value : QVariant();
            const xp::CellFormat &format = Book.format(cell ? cell->formatId : 0);
            const Content kind = contentOf(value);
            m->text = cellText(value, kind, format);
            applyFormat(*m, format, kind);
            usedWidth = std::max(usedWidth, m->left + m->width);
            rowWidth += columnWidth;
        }
        emptyRun = filled[size_t(row)] ? 0 : emptyRun + 1;
        blockHeight += rowHeightMm(ws, row);
        if (offset + blockHeight * PixelsPerMm > 2 * pageHeight && mergedReach <= row)
            break;
    }
    finishBlock();
    P.width = usedWidth;
}

} // namespace

void AddSpreadsheetPagesToReport(const QString &FormatName, const QString &FileName, Report &R, Page *&P)
{
    const xp::SpreadsheetFormat format = xp::formatFromExtension(FormatName);
    if (format != xp::SpreadsheetFormat::Xlsx && format != xp::SpreadsheetFormat::Ods
        && format != xp::SpreadsheetFormat::Xls)
        return;
    if (!P || !P->findBand(BandKind::ReportTitle))
        return;
    const xp::Workbook book = format == xp::SpreadsheetFormat::Xlsx ? xp::readXlsx(FileName)
                              : format == xp::SpreadsheetFormat::Ods ? xp::readOds(FileName)
                                                                     : xp::readXls(FileName);
    AddWorkbookPagesToReport(book, R, P);
}

void AddWorkbookPagesToReport(const xp::Workbook &book, Report &R, Page *&P)
{
    Band *title = P ? P->findBand(BandKind::ReportTitle) : nullptr;
    if (!title)
        return;
    const double paperWidth = P->paperWidth, paperHeight = P->paperHeight;
    const int sheets = std::min(book.sheetCount(), MaxSheets);
    for (int n = 0; n < sheets; ++n) {
        renderSheet(book, n, *P, *title);
        Page *next = R.addPage(R.uniqueName(QStringLiteral("Page")));
        next->paperWidth = paperWidth;
        next->paperHeight = paperHeight;
        title = next->addBand(BandKind::ReportTitle, R.uniqueName(QStringLiteral("ReportTitle")));
        R.movePage(next, R.indexOfPage(P) + 1);
        P = next;
    }
}

void AddSpreadsheetBytesToReport(const QString &FileName, const QByteArray &Data, Report &R, Page *&P)
{
    if (xp::formatFromExtension(FileName) == xp::SpreadsheetFormat::Unknown)
        return;
    QString folder;
    if (!GetAppTempFolder(folder))
        folder = QDir::tempPath();
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("sheet-XXXXXX.") + QFileInfo(FileName).suffix()));
    if (!file.open() || file.write(Data) != Data.size() || !file.flush())
        throw EFCreateError(QStringLiteral("Не удаётся создать временный файл для \"%1\"").arg(FileName));
    file.close();
    AddSpreadsheetPagesToReport(FileName, file.fileName(), R, P);
}
