// Readers against files made by other programs (see data/make-fixtures.py).
#include "Variants.h"
#include "WorkbookIO.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace xp;

namespace {

// Letters count 1 to 26 without a zero digit, hence the c - 1 at each step. Column 27 starts as c
// = 28: 27 % 26 gives B, 27 / 26 leaves 1, which gives A, so row 0 yields AB1.
QString cellName(int row, int column)
{
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

// One line per cell and merge, so a failed comparison shows which cell differs. The leading letter
// is the value's type: a number 1 and a text 1 are n 1 and s 1.
QString dump(const Workbook &wb)
{
    QString out;
    for (int s = 0; s < wb.sheetCount(); ++s) {
        const Worksheet &ws = wb.sheet(s);
        out += QStringLiteral("[%1]\n").arg(ws.name());
        for (const auto &[key, cell] : ws.cells()) {
            const QVariant &v = cell.value;
            // Cells with a format but no value are left out.
            if (varIsEmptyOrNull(v))
                continue;
            QString text;
            switch (v.typeId()) {
            case QMetaType::Bool: text = QStringLiteral("b ") + (v.toBool() ? "true" : "false"); break;
            // Fifteen digits hide the binary remainder of values such as 0.1. Only doubles get n;
            // an int would come out as s.
            case QMetaType::Double: text = QStringLiteral("n ") + QString::number(v.toDouble(), 'g', 15); break;
            case QMetaType::QDateTime: // Wall-clock fields: date-times carry no zone here.
                text = QStringLiteral("d ") + v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
                break;
            default: text = QStringLiteral("s ") + v.toString(); break;
            }
            out += cellName(key.row, key.column) + u' ' + text + u'\n';
        }
        for (const CellRange &r : ws.mergedRanges())
            out += QStringLiteral("merge %1:%2\n").arg(cellName(r.firstRow, r.firstColumn), cellName(r.lastRow, r.lastColumn));
    }
    return out;
}

QString fixture(const char *name)
{
    return QStringLiteral(QOVA_SPREADSHEET_TEST_DATA "/") + QString::fromLatin1(name);
}

// A fixture's own expectation, else the common one.
QString expected(const char *name)
{
    // For sheets.xls this tries sheets.xls.expected.txt before sheets.expected.txt.
    QFile f(fixture((std::string(name) + ".expected.txt").c_str()));
    if (!f.exists())
        f.setFileName(fixture("sheets.expected.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

class Fixture : public ::testing::TestWithParam<const char *>
{
};

// A file name as a test name.
std::string fileTestName(const ::testing::TestParamInfo<const char *> &info)
{
    std::string s = info.param;
    // Test names allow letters, digits and underscores only: sheets-xlwt.xls becomes
    // sheets_xlwt_xls. The uchar cast keeps isalnum() off negative values, where it is undefined.
    for (char &c : s)
        if (!isalnum(uchar(c)))
            c = '_';
    return s;
}

} // namespace

TEST_P(Fixture, ReaderGivesTheExpectedCells)
{
    // Compared as std::string, which the test framework prints as text on failure.
    EXPECT_EQ(dump(readWorkbook(fixture(GetParam()))).toStdString(), expected(GetParam()).toStdString());
}

TEST_P(Fixture, SheetNamesInWorkbookOrder)
{
    EXPECT_EQ(readSheetNames(fixture(GetParam())), QStringList({"Первый лист", "Второй (итоги)"}));
}

INSTANTIATE_TEST_SUITE_P(Files, Fixture,
                         ::testing::Values("sheets.xlsx", "sheets.ods", "sheets.xls", "sheets-xlwt.xls"),
                         fileTestName);

namespace {

class VerticalAlignmentFixture : public ::testing::TestWithParam<const char *>
{
};

// The vertical alignment of A1..D1 of a valign file.
std::vector<VerticalAlignment> verticals(const Workbook &wb)
{
    std::vector<VerticalAlignment> out;
    for (int c = 0; c < 4; ++c)
        out.push_back(wb.format(wb.sheet(0).formatId(0, c)).vertical);
    return out;
}

} // namespace

TEST_P(VerticalAlignmentFixture, BottomStaysBottomReadAndWrittenAgain)
{
    // In the order of columns A to D, as verticals() collects them.
    const std::vector<VerticalAlignment> want{VerticalAlignment::Bottom, VerticalAlignment::Top,
                                              VerticalAlignment::Center, VerticalAlignment::Default};
    const Workbook wb = Workbook::load(fixture(GetParam()));
    // A wrong first cell ends the test, since the alignments would then be compared on the wrong
    // cells.
    ASSERT_EQ(wb.sheet(0).value(0, 0).toString(), QStringLiteral("снизу"));
    EXPECT_EQ(verticals(wb), want);
    // Written again by this program: the XLSX writer leaves bottom out, as
    // Excel does with its default, so only XLS and ODS keep it.
    if (QString::fromLatin1(GetParam()).endsWith(QLatin1String(".xlsx")))
        return;
    QTemporaryDir dir;
    // Keeps the fixture's file name, and with it the extension of the format under test.
    const QString copy = dir.filePath(QString::fromLatin1(GetParam()));
    wb.save(copy);
    EXPECT_EQ(verticals(Workbook::load(copy)), want);
}

INSTANTIATE_TEST_SUITE_P(Files, VerticalAlignmentFixture, ::testing::Values("valign.xlsx", "valign.xls", "valign.ods"),
                         fileTestName);
