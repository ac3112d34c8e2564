/*
 * Adapts the workbook model to the back-end interface, turning sheet, column and row numbers that
 * start at 1 into indexes that start at 0. The object owns the workbook, while m_sheet only points
 * into it and must be cleared whenever the workbook is replaced or dropped. After Start or Open no
 * sheet is current, so SelectSheet has to come before cell access. GetCellText builds on
 * GetCellValue, so both treat merged cells alike.
 */
#include "TZexApplication.h"

#include "Variants.h"
#include "Workbook.h"
#include "WorkbookIO.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace {

// A date-time cell: the date when the day number has a whole part, else the
// time of day.
QString dateTimeText(const QVariant &v)
{
    // A value with both parts shows just its date. QVariant does not convert a QTime to QDateTime,
    // so a plain time is read with toTime().
    const double days = xp::dateTimeValueToDays(v);
    if (std::trunc(days) != 0) {
        const QDate date = v.typeId() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    }
    const QTime time = v.typeId() == QMetaType::QTime ? v.toTime() : v.toDateTime().time();
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString numberText(double d)
{
    // General format: up to 15 significant digits, "." as separator.
    return QString::number(d, 'g', 15);
}

} // namespace

TZexApplication::TZexApplication(QObject *owner) : TTableApplication(owner) {}

TZexApplication::~TZexApplication() = default;

bool TZexApplication::SupportsFile(const QString &extension, int)
{
    for (const char *e : {".xlsx", ".ods", ".xls"})
        if (extension.compare(QLatin1String(e), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TZexApplication::Register()
{
    AppSelector().RegisterApplication(TTableApplicationClass::of<TZexApplication>(QStringLiteral("TZexApplication")));
}

bool TZexApplication::Start()
{
    m_book = std::make_unique<xp::Workbook>();
    m_sheet = nullptr;
    return true;
}

void TZexApplication::Quit()
{
    m_sheet = nullptr;
    m_book.reset();
}

bool TZexApplication::Open(const QString &fileName)
{
    // Reading comes first: if it throws, the current workbook and selected sheet remain usable.
    auto book = std::make_unique<xp::Workbook>(xp::readWorkbook(fileName));
    m_sheet = nullptr;
    m_book = std::move(book);
    return true;
}

bool TZexApplication::SaveAs(const QString &fileName)
{
    if (!m_book)
        Start();
    xp::writeWorkbook(*m_book, fileName);
    return true;
}

// Adds a sheet to the current workbook, if there is one, and does not select it.
void TZexApplication::NewDocument()
{
    if (!m_book)
        Start();
    QString name;
    // The search starts after the sheet count and skips names in use. With "Лист1" and "Лист3"
    // present, it tries "Лист3", finds it taken and adds "Лист4".
    for (int n = m_book->sheetCount() + 1;; ++n) {
        name = QStringLiteral("Лист%1").arg(n);
        if (!m_book->findSheet(name))
            break;
    }
    m_book->addSheet(name);
}

int TZexApplication::SheetCount()
{
    return m_book ? m_book->sheetCount() : 0;
}

void TZexApplication::SheetName(QString &name, int index)
{
    name.clear();
    if (m_book && index >= 1 && index <= m_book->sheetCount())
        name = m_book->sheet(index - 1).name();
}

void TZexApplication::SelectSheet(int index)
{
    m_sheet = m_book && index >= 1 && index <= m_book->sheetCount() ? &m_book->sheet(index - 1) : nullptr;
}

void TZexApplication::SetSheetName(const QString &name)
{
    if (!m_sheet)
        return;
    // The workbook renames by index, so the index is found by comparing sheet addresses.
    for (int i = 0; i < m_book->sheetCount(); ++i)
        if (&m_book->sheet(i) == m_sheet) {
            m_book->renameSheet(i, name);
            return;
        }
}

void TZexApplication::GetCellText(QString &text, int col, int row)
{
    text.clear();
    QVariant v;
    GetCellValue(v, col, row);
    if (!v.isValid() || xp::varIsNull(v))
        return;
    if (xp::isDateTimeValue(v))
        text = dateTimeText(v);
    else if (v.typeId() == QMetaType::Bool)
        text = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        text = numberText(v.toDouble());
    else
        text = v.toString();
}

void TZexApplication::GetCellValue(QVariant &value, int col, int row)
{
    value = QVariant();
    if (!m_sheet || col < 1 || row < 1)
        return;
    int r = row - 1, c = col - 1;
    // Every cell of a merged range reads as its top-left one: with B2:C3 merged, column 3 and row
    // 3 become indexes 2 and 2, then 1 and 1, which is B2.
    if (const auto range = m_sheet->mergedRangeAt(r, c)) {
        r = range->firstRow;
        c = range->firstColumn;
    }
    const xp::Cell *cell = m_sheet->cell(r, c);
    if (!cell)
        return;
    value = cell->value.isValid() ? cell->value : xp::varNull();
}

// Gives columns before rows, so B2:C3 merged returns {2, 2, 3, 3}. Without a current sheet or a
// merged range, the numbers come back as passed.
TRect TZexApplication::CellRect(int col, int row)
{
    if (m_sheet && col >= 1 && row >= 1)
        if (const auto range = m_sheet->mergedRangeAt(row - 1, col - 1))
            return {range->firstColumn + 1, range->firstRow + 1, range->lastColumn + 1, range->lastRow + 1};
    return {col, row, col, row};
}

void TZexApplication::SetCellText(int col, int row, const QString &text)
{
    if (m_sheet)
        m_sheet->setValue(row - 1, col - 1, text);
}

int TZexApplication::RowCount()
{
    return m_sheet ? m_sheet->rowCount() : 0;
}

int TZexApplication::ColCount()
{
    return m_sheet ? m_sheet->columnCount() : 0;
}
