// Outside check of the writers: LibreOffice opens each written file and
// saves it as XLSX, and that file must hold the same values and formats.
#include "SampleWorkbook.h"
#include "DateUtils.h"
#include "Variants.h"
#include "WorkbookIO.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace xp;

namespace {

QString normalisedCode(QString code)
{
    return code.remove(u'\\').remove(u'"').toLower();
}

} // namespace

TEST(LibreOfficeOracle, WrittenFilesOpenWithTheirValuesAndFormats)
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (scripts/install-deps.sh installs it) is missing";
    QTemporaryDir dir;
    const Workbook wb = xp::testing::sampleWorkbook();
    const QStringList formats = {"xlsx", "ods", "xls"};
    QStringList files;
    for (const QString &ext : formats) {
        const QString name = dir.filePath("written-" + ext + "." + ext);
        wb.save(name);
        files << name;
    }
    QProcess lo;
    lo.setProcessChannelMode(QProcess::MergedChannels);
    lo.start(soffice, QStringList{"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless",
                                  "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", dir.filePath("out")}
                          + files);
    ASSERT_TRUE(lo.waitForFinished(240000)) << "LibreOffice did not finish";
    ASSERT_EQ(lo.exitCode(), 0) << lo.readAll().toStdString();

    for (const QString &ext : formats) {
        SCOPED_TRACE(ext.toStdString());
        const Workbook back = Workbook::load(dir.filePath("out/written-" + ext + ".xlsx"));
        ASSERT_EQ(back.sheetNames(), wb.sheetNames());
        for (int s = 0; s < wb.sheetCount(); ++s) {
            const Worksheet &w = wb.sheet(s);
            const Worksheet &r = back.sheet(s);
            EXPECT_EQ(r.mergedRanges(), w.mergedRanges());
            for (const auto &[key, cell] : w.cells()) {
                SCOPED_TRACE(::testing::Message() << "sheet " << s << " cell " << key.row << "," << key.column);
                const QVariant got = r.value(key.row, key.column);
                if (isDateTimeValue(cell.value))
                    EXPECT_NEAR(dateTimeValueToDays(got), dateTimeValueToDays(cell.value), 1e-6);
                else if (cell.value.typeId() == QMetaType::Bool) // LibreOffice keeps Booleans as numbers
                    EXPECT_EQ(got.toDouble(), cell.value.toBool() ? 1.0 : 0.0);
                else if (cell.value.typeId() == QMetaType::QString)
                    EXPECT_EQ(got.toString(), cell.value.toString());
                else
                    EXPECT_EQ(got.toDouble(), cell.value.toDouble());
                const CellFormat &want = wb.format(cell.formatId);
                const CellFormat &f = back.format(r.formatId(key.row, key.column));
                EXPECT_EQ(f.bold, want.bold);
                EXPECT_EQ(f.italic, want.italic);
                EXPECT_EQ(f.underline, want.underline);
                EXPECT_EQ(f.strikeOut, want.strikeOut);
                if (!f.fontName.isEmpty())
                    EXPECT_EQ(f.fontName, want.fontName);
                if (f.fontSize > 0)
                    EXPECT_EQ(f.fontSize, want.fontSize);
                EXPECT_EQ(f.fontColor.value_or(0) & 0xFFFFFF, want.fontColor.value_or(0) & 0xFFFFFF);
                EXPECT_EQ(f.background.has_value(), want.background.has_value());
                EXPECT_EQ(f.background.value_or(0) & 0xFFFFFF, want.background.value_or(0) & 0xFFFFFF);
                EXPECT_EQ(f.left.style, want.left.style);
                EXPECT_EQ(f.right.style, want.right.style);
                EXPECT_EQ(f.top.style, want.top.style);
                EXPECT_EQ(f.bottom.style, want.bottom.style);
                EXPECT_EQ(f.horizontal, want.horizontal);
                EXPECT_EQ(f.vertical, want.vertical == VerticalAlignment::Bottom ? VerticalAlignment::Default : want.vertical);
                EXPECT_EQ(f.wrapText, want.wrapText);
                if (!want.numberFormat.isEmpty())
                    EXPECT_EQ(normalisedCode(f.numberFormat), normalisedCode(want.numberFormat));
            }
            // LibreOffice turns ODS widths into XLSX character units with its own
            // default font; the ODS widths are checked by the round trip instead.
            for (const auto &[col, inches] : w.columnWidths())
                if (ext != u"ods")
                    EXPECT_NEAR(r.columnWidth(col).value_or(-1), inches, 0.03) << "column " << col;
            for (const auto &[row, inches] : w.rowHeights())
                EXPECT_NEAR(r.rowHeight(row).value_or(-1), inches, 0.03) << "row " << row;
        }
    }
}
