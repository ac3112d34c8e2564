// Outside check of the writers: LibreOffice opens each written file and
// saves it as XLSX, and that file must hold the same values and formats.
#include "SampleWorkbook.h"
#include "DateUtils.h"
#include "Variants.h"
#include "WorkbookIO.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace xp;

namespace {

// Drops backslashes and double quotes and lowers the case, so that two spellings of one format
// code compare equal: DD\.MM\.YYYY and dd.mm.yyyy both become dd.mm.yyyy. Quoted literals lose
// their quotes as well, so the result is fit for comparing and not for formatting. The parameter
// is taken by value, since remove() edits the string in place.
QString normalisedCode(QString code)
{
    return code.remove(u'\\').remove(u'"').toLower();
}

} // namespace

// Each converted file is compared with the workbook in memory and not with the other two files, so
// a failure points at one format. One LibreOffice run converts all three files, which saves two
// slow program starts.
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
        // The extension is also part of the base name, because all three results land in one
        // directory as XLSX. Plain written.ods and written.xls would both become written.xlsx,
        // while written-ods.ods gives written-ods.xlsx.
        const QString name = dir.filePath("written-" + ext + "." + ext);
        wb.save(name);
        files << name;
    }
    QProcess lo;
    // With the channels merged, readAll() in the exit code check below also shows what LibreOffice
    // printed as errors.
    lo.setProcessChannelMode(QProcess::MergedChannels);
    // A profile inside the temporary directory keeps the run apart from the user's own settings
    // and from a LibreOffice that is already open. The arguments go in as a list without a shell,
    // so the spaces in the filter name need no quoting.
    lo.start(soffice, QStringList{"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless",
                                  "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", dir.filePath("out")}
                          + files);
    // Four minutes for all three files. The wait has to come before exitCode(), which means
    // nothing while the process is still running; it also returns false when the program could not
    // be started.
    ASSERT_TRUE(lo.waitForFinished(240000)) << "LibreOffice did not finish";
    ASSERT_EQ(lo.exitCode(), 0) << lo.readAll().toStdString();

    for (const QString &ext : formats) {
        SCOPED_TRACE(ext.toStdString());
        const Workbook back = Workbook::load(dir.filePath("out/written-" + ext + ".xlsx"));
        // An assertion that ends the test, because the loop below takes sheets of both workbooks
        // by the same index.
        ASSERT_EQ(back.sheetNames(), wb.sheetNames());
        for (int s = 0; s < wb.sheetCount(); ++s) {
            const Worksheet &w = wb.sheet(s);
            const Worksheet &r = back.sheet(s);
            EXPECT_EQ(r.mergedRanges(), w.mergedRanges());
            // The walk follows the cells of the model, and each one is looked up by row and column
            // in the converted sheet.
            for (const auto &[key, cell] : w.cells()) {
                SCOPED_TRACE(::testing::Message() << "sheet " << s << " cell " << key.row << "," << key.column);
                const QVariant got = r.value(key.row, key.column);
                // Dates are compared as day numbers. The tolerance of 1e-6 day is about 0.09
                // seconds, which absorbs rounding of the stored fraction but still catches one
                // second, about 1.16e-5 day. This branch has to precede the last one, as QVariant
                // has no conversion from QDateTime to double.
                if (isDateTimeValue(cell.value))
                    EXPECT_NEAR(dateTimeValueToDays(got), dateTimeValueToDays(cell.value), 1e-6);
                else if (cell.value.typeId() == QMetaType::Bool) // LibreOffice keeps Booleans as numbers
                    EXPECT_EQ(got.toDouble(), cell.value.toBool() ? 1.0 : 0.0);
                else if (cell.value.typeId() == QMetaType::QString)
                    EXPECT_EQ(got.toString(), cell.value.toString());
                else
                    EXPECT_EQ(got.toDouble(), cell.value.toDouble());
                // A format id has meaning only inside its own workbook, so each id is resolved
                // through the book it came from. The two ids may differ while the formats are
                // equal.
                const CellFormat &want = wb.format(cell.formatId);
                const CellFormat &f = back.format(r.formatId(key.row, key.column));
                EXPECT_EQ(f.bold, want.bold);
                EXPECT_EQ(f.italic, want.italic);
                EXPECT_EQ(f.underline, want.underline);
                EXPECT_EQ(f.strikeOut, want.strikeOut);
                // A font name or size is compared only if the converted file yields one; an empty
                // name or a size of 0 is passed over.
                if (!f.fontName.isEmpty())
                    EXPECT_EQ(f.fontName, want.fontName);
                if (f.fontSize > 0)
                    EXPECT_EQ(f.fontSize, want.fontSize);
                // The mask drops the alpha byte, as qRgb() sets it to 0xFF: 0xFF123456 and
                // 0x00123456 both compare as 0x123456. A missing font colour counts as black.
                EXPECT_EQ(f.fontColor.value_or(0) & 0xFFFFFF, want.fontColor.value_or(0) & 0xFFFFFF);
                // Presence is compared separately, since value_or(0) in the next check makes a
                // missing fill look the same as a black one.
                EXPECT_EQ(f.background.has_value(), want.background.has_value());
                EXPECT_EQ(f.background.value_or(0) & 0xFFFFFF, want.background.value_or(0) & 0xFFFFFF);
                EXPECT_EQ(f.left.style, want.left.style);
                EXPECT_EQ(f.right.style, want.right.style);
                EXPECT_EQ(f.top.style, want.top.style);
                EXPECT_EQ(f.bottom.style, want.bottom.style);
                EXPECT_EQ(f.horizontal, want.horizontal);
                EXPECT_EQ(f.vertical, want.vertical);
                EXPECT_EQ(f.wrapText, want.wrapText);
                // Where the model sets no number format, any code in the converted file is
                // accepted.
                if (!want.numberFormat.isEmpty())
                    EXPECT_EQ(normalisedCode(f.numberFormat), normalisedCode(want.numberFormat));
            }
            // LibreOffice turns ODS widths into XLSX character units with its own
            // default font; the ODS widths are checked by the round trip instead.
            for (const auto &[col, inches] : w.columnWidths())
                if (ext != u"ods")
                    EXPECT_NEAR(r.columnWidth(col).value_or(-1), inches, 0.03) << "column " << col;
            // Heights are compared for ODS too, unlike the widths. A height that got lost becomes
            // -1, which is far outside the tolerance of 0.03 inch and so fails.
            for (const auto &[row, inches] : w.rowHeights())
                EXPECT_NEAR(r.rowHeight(row).value_or(-1), inches, 0.03) << "row " << row;
        }
    }
}

namespace {

// Draws a PNG of one colour in memory. The resolution is given in dots per metre and has to be set
// before save(), which writes it into the file: 7559 * 0.0254 is about 192 dpi.
QByteArray oraclePng(int width, int height, int dotsPerMeter)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(0, 90, 160));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QByteArray bytes;
    // The buffer writes straight into bytes through the pointer, so nothing has to be copied out
    // afterwards.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Writes the script to reader.py in the given directory, runs it with the file as its first
// argument and returns the "sheets" value of the JSON it prints. Every call rewrites the same
// reader.py, which works because the call waits for Python to end. A failure is recorded here and
// the value returned then turns into an empty array, so callers must check the size before they
// use elements.
QJsonValue oraclePython(const QTemporaryDir &dir, const QByteArray &script, const QString &file)
{
    QFile f(dir.filePath("reader.py"));
    if (!f.open(QIODevice::WriteOnly) || f.write(script) != script.size())
        ADD_FAILURE() << "cannot write the reader";
    // Closing flushes what QFile still buffers; Python could otherwise read a cut script.
    f.close();
    // The channels stay separate here, unlike in the LibreOffice runs, so a Python warning cannot
    // get into the JSON on standard output.
    QProcess p;
    p.start("/usr/bin/python3", {f.fileName(), file});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "python3: " << p.readAllStandardError().toStdString();
        return {};
    }
    // Output that is not JSON raises no failure at this point: it gives an empty object and then
    // an undefined value, whose toArray() is empty.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object().value("sheets");
}

// Per sheet: each picture's top-left and bottom-right anchor cells and
// offsets in pixels, as openpyxl reads them (it needs Pillow for pictures).
const char *const kOpenpyxlPictures = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
px = lambda emu: round(emu / 9525.0)
out = {"sheets": []}
for ws in wb.worksheets:
    pics = []
    for im in ws._images:
        a = im.anchor
        pic = {"row": a._from.row, "col": a._from.col, "dx": px(a._from.colOff), "dy": px(a._from.rowOff)}
        if hasattr(a, "to") and a.to is not None:
            pic.update({"toRow": a.to.row, "toCol": a.to.col, "toDx": px(a.to.colOff), "toDy": px(a.to.rowOff)})
        pics.append(pic)
    out["sheets"].append(pics)
print(json.dumps(out))
)";

// Per sheet: each frame's cell (counting repeated and covered cells), size
// and offsets in inches, and whether its picture is in the package and the
// manifest as a PNG.
const char *const kOdfpyPictures = R"(
import json, sys, zipfile
from odf.opendocument import load
from odf.namespaces import TABLENS, DRAWNS, XLINKNS, SVGNS
from odf.table import Table
doc = load(sys.argv[1])
names = zipfile.ZipFile(sys.argv[1]).namelist()
manifest = zipfile.ZipFile(sys.argv[1]).read("META-INF/manifest.xml").decode()
inch = lambda t: float(t[:-2])
out = {"sheets": []}
for t in doc.spreadsheet.getElementsByType(Table):
    pics = []
    row = 0
    for r in t.childNodes:
        if r.qname != (TABLENS, "table-row"):
            continue
        col = 0
        for c in r.childNodes:
            if c.qname not in ((TABLENS, "table-cell"), (TABLENS, "covered-table-cell")):
                continue
            for f in c.childNodes:
                if f.qname != (DRAWNS, "frame"):
                    continue
                for im in f.childNodes:
                    if im.qname != (DRAWNS, "image"):
                        continue
                    href = im.attributes[(XLINKNS, "href")]
                    pics.append({"row": row, "col": col, "href": href,
                                 "inPackage": href in names,
                                 "inManifest": ('manifest:full-path="%s" manifest:media-type="image/png"' % href) in manifest,
                                 "x": inch(f.attributes[(SVGNS, "x")]), "y": inch(f.attributes[(SVGNS, "y")]),
                                 "width": inch(f.attributes[(SVGNS, "width")]), "height": inch(f.attributes[(SVGNS, "height")])})
            col += int(c.attributes.get((TABLENS, "number-columns-repeated"), "1"))
        row += int(r.attributes.get((TABLENS, "number-rows-repeated"), "1"))
    out["sheets"].append(pics)
print(json.dumps(out))
)";

struct OraclePicture
{
    // Row and column count from zero; the other four are pixels at 96 dpi, with dx and dy measured
    // from the top-left corner of that cell. The lists below are filled by position, so the order
    // of the fields matters.
    int row, column, dx, dy, width, height;
};

} // namespace

// Pictures over cells, one inside a merged range and one on a sheet without
// cells: openpyxl and odfpy find them where the model put them, and
// LibreOffice reads the ODS frames at the same cells.
TEST(LibreOfficeOracle, PicturesStayAtTheirCells)
{
    QTemporaryDir dir;
    Workbook wb;
    // Both sheet references are used again after further changes to the workbook, so this test
    // relies on addSheet() leaving earlier sheets where they are.
    Worksheet &ws = wb.addSheet("Рисунки");
    // Known sizes let the test calculate the far corners further down. Six columns and eight rows
    // reach past the bottom-right corner of every picture on this sheet.
    for (int c = 0; c < 6; ++c)
        ws.setColumnWidthPixels(c, 64, 96);
    for (int r = 0; r < 8; ++r)
        ws.setRowHeightPixels(r, 20, 96);
    ws.setValue(0, 0, QString("Подпись"));
    ws.setValue(1, 1, QString("Объединено"));
    // Rows 1 to 3 and columns 1 to 2. The picture at row 3, column 2 therefore starts in a covered
    // cell, which ODS writes as a different element from an ordinary cell.
    ws.mergeCells({1, 1, 3, 2});
    // The outer index is the sheet. Keep the pictures of a sheet in row order, then column order:
    // the ODS script meets the frames in that order, and the checks pair them with this list by
    // index.
    const QList<QList<OraclePicture>> pictures = {
        {{2, 3, 6, 4, 80, 40}, {3, 2, 10, 0, 30, 30}, {6, 0, 0, 0, 20, 10}},
        {{4, 2, 0, 5, 50, 25}},
    };
    Worksheet &empty = wb.addSheet("Пустой");
    for (int s = 0; s < 2; ++s)
        for (const OraclePicture &p : pictures[s])
            // A PNG of twice the pixels at 192 dpi, so the writers must scale by what they are told.
            wb.sheet(s).addImage({p.row, p.column, p.dx, p.dy, p.width, p.height, oraclePng(2 * p.width, 2 * p.height, 7559)});
    ASSERT_EQ(empty.images().size(), 1u);
    wb.save(dir.filePath("pictures.xlsx"));
    wb.save(dir.filePath("pictures.ods"));

    const QJsonValue xlsx = oraclePython(dir, kOpenpyxlPictures, dir.filePath("pictures.xlsx"));
    const QJsonValue ods = oraclePython(dir, kOdfpyPictures, dir.filePath("pictures.ods"));
    // A reader that failed gives an empty array, so the test ends here instead of comparing
    // missing values.
    ASSERT_EQ(xlsx.toArray().size(), 2);
    ASSERT_EQ(ods.toArray().size(), 2);
    for (int s = 0; s < 2; ++s) {
        // The counts must match first, because a missing JSON element reads as 0 and would pass
        // for a picture whose offsets are 0.
        ASSERT_EQ(xlsx[s].toArray().size(), pictures[s].size()) << "sheet " << s;
        ASSERT_EQ(ods[s].toArray().size(), pictures[s].size()) << "sheet " << s;
        for (int i = 0; i < pictures[s].size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "sheet " << s << " picture " << i);
            const OraclePicture &p = pictures[s][i];
            // The script has already turned EMU into whole pixels: 914400 per inch / 96 = 9525 per
            // pixel. The comparisons can therefore be exact.
            const QJsonObject x = xlsx[s][i].toObject();
            EXPECT_EQ(x["row"].toInt(), p.row);
            EXPECT_EQ(x["col"].toInt(), p.column);
            EXPECT_EQ(x["dx"].toInt(), p.dx);
            EXPECT_EQ(x["dy"].toInt(), p.dy);
            // The far corner shows the size: 64-pixel columns and 20-pixel rows on the first sheet.
            if (s == 0) {
                // For the first picture, right is 3 * 64 + 6 + 80 = 278 and bottom is 2 * 20 + 4 +
                // 40 = 84. An anchor at column 4 with offset 22 gives the same 4 * 64 + 22 = 278.
                // Totals are compared, so a corner on a cell edge may be given as the end of one
                // cell or the start of the next.
                const int right = p.column * 64 + p.dx + p.width;
                const int bottom = p.row * 20 + p.dy + p.height;
                EXPECT_EQ(x["toCol"].toInt() * 64 + x["toDx"].toInt(), right);
                EXPECT_EQ(x["toRow"].toInt() * 20 + x["toDy"].toInt(), bottom);
            }
            const QJsonObject o = ods[s][i].toObject();
            EXPECT_EQ(o["row"].toInt(), p.row);
            EXPECT_EQ(o["col"].toInt(), p.column);
            EXPECT_TRUE(o["inPackage"].toBool()) << o["href"].toString().toStdString();
            EXPECT_TRUE(o["inManifest"].toBool()) << o["href"].toString().toStdString();
            // ODS holds lengths in inches, so 6 pixels are 0.0625 there. The tolerance of 0.01
            // pixel leaves room for decimals rounded in the file.
            EXPECT_NEAR(o["x"].toDouble() * 96, p.dx, 0.01);
            EXPECT_NEAR(o["y"].toDouble() * 96, p.dy, 0.01);
            EXPECT_NEAR(o["width"].toDouble() * 96, p.width, 0.01);
            EXPECT_NEAR(o["height"].toDouble() * 96, p.height, 0.01);
        }
    }
    // Cell texts are still there besides the frames.
    const Workbook back = Workbook::load(dir.filePath("pictures.ods"));
    EXPECT_EQ(back.sheet(0).value(0, 0).toString(), QString("Подпись"));
    EXPECT_EQ(back.sheet(0).value(1, 1).toString(), QString("Объединено"));
    // The merge has to survive although one frame sits in a cell it covers.
    EXPECT_EQ(back.sheet(0).mergedRanges(), ws.mergedRanges());

    // The search for LibreOffice comes this late so that the openpyxl and odfpy checks run on
    // machines without it. A failure recorded above still fails the test, even when the rest is
    // skipped.
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (scripts/install-deps.sh installs it) is missing";
    QProcess lo;
    lo.setProcessChannelMode(QProcess::MergedChannels);
    // The output goes to its own directory because the result is again called pictures.xlsx and
    // would otherwise replace the file written above.
    lo.start(soffice, QStringList{"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless",
                                  "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", dir.filePath("out"),
                                  dir.filePath("pictures.ods")});
    ASSERT_TRUE(lo.waitForFinished(240000)) << "LibreOffice did not finish";
    ASSERT_EQ(lo.exitCode(), 0) << lo.readAll().toStdString();
    const QJsonValue converted = oraclePython(dir, kOpenpyxlPictures, dir.filePath("out/pictures.xlsx"));
    ASSERT_EQ(converted.toArray().size(), 2);
    for (int s = 0; s < 2; ++s) {
        ASSERT_EQ(converted[s].toArray().size(), pictures[s].size()) << "sheet " << s;
        for (int i = 0; i < pictures[s].size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "LibreOffice, sheet " << s << " picture " << i);
            const QJsonObject x = converted[s][i].toObject();
            EXPECT_EQ(x["row"].toInt(), pictures[s][i].row);
            EXPECT_EQ(x["col"].toInt(), pictures[s][i].column);
            // The cell must match exactly, while the offset may move by two pixels: the length is
            // rounded on its way from inches through LibreOffice to EMU and then to whole pixels.
            EXPECT_NEAR(x["dx"].toInt(), pictures[s][i].dx, 2);
            EXPECT_NEAR(x["dy"].toInt(), pictures[s][i].dy, 2);
        }
    }
}
