/*
 * Exports reports to PDF, XLSX, ODS, ODT and DOCX in a temporary directory and checks the files
 * with programs other than the exporters. Reports come from stored template and data cases or are
 * built in code; apart from the empty ones, they are prepared before a filter gets them. Workbooks
 * are read back by small Python scripts that print JSON, or by readWorkbook, while text documents
 * first go through LibreOffice to PDF and then through the poppler command line tools. The helpers
 * report a failed tool as a test failure and return an empty result, so the comparisons that
 * follow fail too instead of crashing. The python3, pdf and soffice programs must be installed,
 * together with openpyxl and odfpy.
 */
#include "ReportTestSupport.h"

#include "DocxExport.h"
#include "OdsExport.h"
#include "OdtExport.h"
#include "PdfExport.h"
#include "PreparedReport.h"
#include "ReportError.h"
#include "ReportXml.h"
#include "WorkbookIO.h"
#include "XlsxExport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "QStringPrintTo.h"

#include <gtest/gtest.h>

#include <map>

using namespace xp::report;

namespace {

// Runs a program to its end and returns its standard output decoded as UTF-8. A program that can't
// start, runs past timeoutMs, crashes or exits with a nonzero code adds a non-fatal failure with
// its error output and gives a null string, so the calling test goes on.
QString exportTool(const QString &tool, const QStringList &args, int timeoutMs = 60000)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " " << args.join(u' ').toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        // After a timeout the child is still running, so it is killed and given five seconds to go
        // before p is destroyed. For a process that has already ended both calls do nothing.
        p.kill();
        p.waitForFinished(5000);
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Runs a Python reader on a file; its JSON output.
QJsonObject exportPython(const QTemporaryDir &dir, const char *script, const QString &file)
{
    // The same reader.py is overwritten on each call, so one directory serves any number of
    // scripts, run one after another. The script finds the exported file in sys.argv[1].
    const QString path = dir.filePath(QStringLiteral("reader.py"));
    reporttest::writeBytes(path, QByteArray(script));
    const QString out = exportTool(QStringLiteral("/usr/bin/python3"), {path, file});
    // Output that isn't a JSON object, including the empty string of a failed run, becomes an
    // empty object here.
    return QJsonDocument::fromJson(out.toUtf8()).object();
}

// Sheet names, cell texts by reference and merged ranges, as openpyxl reads them.
const char *const kOpenpyxlReader = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = {"sheets": []}
for ws in wb.worksheets:
    cells = {c.coordinate: str(c.value) for row in ws.iter_rows() for c in row if c.value is not None}
    out["sheets"].append({"name": ws.title, "cells": cells, "merged": sorted(str(r) for r in ws.merged_cells.ranges)})
print(json.dumps(out, ensure_ascii=False))
)";

// Sheet names and the texts of each row's cells, as odfpy reads them.
const char *const kOdfpyReader = R"(
import json, sys
from odf.opendocument import load
from odf.table import Table, TableRow, TableCell
from odf import teletype
doc = load(sys.argv[1])
out = {"sheets": []}
for t in doc.spreadsheet.getElementsByType(Table):
    rows = []
    for r in t.getElementsByType(TableRow):
        texts = [teletype.extractText(c) for c in r.getElementsByType(TableCell)]
        texts = [x for x in texts if x]
        if texts:
            rows.append(texts)
    out["sheets"].append({"name": t.getAttribute("name"), "rows": rows})
print(json.dumps(out, ensure_ascii=False))
)";

// A report loaded from a named case directory and prepared, ready for any filter. The data object
// is a member so that it lives as long as the report it was loaded for.
struct GoldenReport
{
    Report report;
    reporttest::CaseData data;

    explicit GoldenReport(const char *name)
    {
        const QString dir = reporttest::caseDir(QString::fromLatin1(name));
        // The order matters: the template fills the report, the data is then loaded against that
        // report, and prepare() builds the pages from both.
        ReportXml::load(report, reporttest::readBytes(dir + QStringLiteral("/template.xml")));
        data.load(reporttest::readCaseJson(dir), report);
        report.prepare();
    }
};

// Names in workbook order. A book without a "sheets" array gives an empty list, which then differs
// from the expected names.
QStringList exportSheetNames(const QJsonObject &book)
{
    QStringList names;
    for (const QJsonValue &s : book.value(u"sheets").toArray())
        names << s.toObject().value(u"name").toString();
    return names;
}

// Each text at or after the end of the one before it.
void expectInOrder(const QString &haystack, const QStringList &texts)
{
    // Only a text that was found moves the position, so one missing text gives one failure and the
    // later texts are still looked for after the last match. With "1." found at 30, the next
    // search starts at 32.
    qsizetype at = 0;
    for (const QString &t : texts) {
        const qsizetype found = haystack.indexOf(t, at);
        EXPECT_GE(found, 0) << "missing or out of order: " << t.toStdString() << "\nin:\n" << haystack.toStdString();
        if (found >= 0)
            at = found + t.size();
    }
}

// Value of one "Key: value" line of pdfinfo's output, trimmed, or an empty string if no line has
// the key. The key goes into the pattern unescaped, so it must hold no regular expression
// characters.
QString pdfInfo(const QString &file, const QString &key)
{
    const QString info = exportTool(QStringLiteral("pdfinfo"), {file});
    // MultilineOption lets ^ and $ match at each line, not just at the ends of the whole output.
    // The colon after the key keeps "Page" from matching "Pages" or "Page size".
    const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(key), QRegularExpression::MultilineOption);
    return re.match(info).captured(1).trimmed();
}

} // namespace

TEST(SheetExport, XlsxHasOneSheetPerPageWithTextsAndMergedRanges)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    GoldenReport list("master_only");
    XlsxExport xlsx;
    // With a path passed in, the file is written right there; the ExportFilter tests below leave
    // the path out and go through defaultFolder and askFileName instead.
    ASSERT_TRUE(xlsx.exportReport(list.report, dir.filePath(QStringLiteral("Список.xlsx"))));
    const QJsonObject book = exportPython(dir, kOpenpyxlReader, dir.filePath(QStringLiteral("Список.xlsx")));
    ASSERT_EQ(exportSheetNames(book), QStringList{QStringLiteral("Page1")});
    const QJsonObject sheet = book.value(u"sheets").toArray().at(0).toObject();
    // Column edges 37.8, 77.8, 377.8, 437.8; the title row, a gap row, three rows, the total.
    const QJsonObject expected{
        {QStringLiteral("A1"), QStringLiteral("Групп: 3, курс первый")},
        {QStringLiteral("A3"), QStringLiteral("1.")}, {QStringLiteral("B3"), QStringLiteral("ИВТ-11")}, {QStringLiteral("C3"), QStringLiteral("25")},
        {QStringLiteral("A4"), QStringLiteral("2.")}, {QStringLiteral("B4"), QStringLiteral("ИВТ-12")}, {QStringLiteral("C4"), QStringLiteral("23")},
        {QStringLiteral("A5"), QStringLiteral("3.")}, {QStringLiteral("B5"), QStringLiteral("ПМИ-11")}, {QStringLiteral("C5"), QStringLiteral("19")},
        {QStringLiteral("A6"), QStringLiteral("Итого курсантов: 67")},
    };
    // The whole object is compared, so an extra cell fails as much as a missing one. Row 2 is the
    // gap under the title and has no texts. The total is 25 + 23 + 19 = 67.
    EXPECT_EQ(sheet.value(u"cells").toObject(), expected);
    // The title and the total each span all three columns; the cells of the list rows fill one
    // column each and stay unmerged.
    EXPECT_EQ(sheet.value(u"merged").toArray(), (QJsonArray{QStringLiteral("A1:C1"), QStringLiteral("A6:C6")}));

    // The same XlsxExport object writes a second report, so sheets and names of the first export
    // must not carry over into this one.
    GoldenReport wide("crosstab_wide");
    ASSERT_TRUE(xlsx.exportReport(wide.report, dir.filePath(QStringLiteral("wide.xlsx"))));
    const QJsonObject wideBook = exportPython(dir, kOpenpyxlReader, dir.filePath(QStringLiteral("wide.xlsx")));
    // Two pages of one name: the second sheet's name is made unique.
    EXPECT_EQ(exportSheetNames(wideBook), (QStringList{QStringLiteral("Аудитории"), QStringLiteral("Аудитории (2)")}));
    const QJsonObject second = wideBook.value(u"sheets").toArray().at(1).toObject().value(u"cells").toObject();
    EXPECT_EQ(second.value(u"B1").toString(), QStringLiteral("Неделя 6"));
    // On the second sheet column A holds the groups, B week 6 and C week 7. Row 1 is the header,
    // so C3 belongs to the second group, ПМИ-11, in week 7.
    EXPECT_EQ(second.value(u"C3").toString(), QStringLiteral("207"));
}

TEST(SheetExport, OdsCellTextsReadByOdfpy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    GoldenReport load("crosstab_totals");
    OdsExport ods;
    ASSERT_TRUE(ods.exportReport(load.report, dir.filePath(QStringLiteral("Нагрузка.ods"))));
    const QJsonObject book = exportPython(dir, kOdfpyReader, dir.filePath(QStringLiteral("Нагрузка.ods")));
    ASSERT_EQ(exportSheetNames(book), QStringList{QStringLiteral("Нагрузка")});
    const QJsonArray rows = book.value(u"sheets").toArray().at(0).toObject().value(u"rows").toArray();
    // The reader drops empty cells and rows without texts, so this checks contents and order but
    // not columns. That is why two teachers have just two numbers, one semester and the total. The
    // sums agree both ways: 40 + 40 = 80 and 24 + 18 = 42 down, 80 + 42 = 122 across.
    const QJsonArray expected{
        QJsonArray{QStringLiteral("Нагрузка кафедры, часов")},
        QJsonArray{QStringLiteral("Преподаватель"), QStringLiteral("1 семестр"), QStringLiteral("2 семестр"), QStringLiteral("Итого")},
        QJsonArray{QStringLiteral("Иванов И.И."), QStringLiteral("40"), QStringLiteral("24"), QStringLiteral("64")},
        QJsonArray{QStringLiteral("Петров П.П."), QStringLiteral("40"), QStringLiteral("40")},
        QJsonArray{QStringLiteral("Сидорова А.В."), QStringLiteral("18"), QStringLiteral("18")},
        QJsonArray{QStringLiteral("Итого"), QStringLiteral("80"), QStringLiteral("42"), QStringLiteral("122")},
        QJsonArray{QStringLiteral("Заведующий кафедрой")},
    };
    EXPECT_EQ(rows, expected);
}

// Puts page names through the rules for sheet names: at most 31 characters, no characters that
// Excel forbids, no two names equal when case is ignored, and none empty.
TEST(SheetExport, SheetNamesAreValidAndUnique)
{
    Report report;
    for (const char *name : {"Ведомость успеваемости курсантов первого курса факультета", "Итоги: 1/2", "итоги: 1/2", ""}) {
        Page *page = report.addPage();
        page->name = QString::fromUtf8(name);
        // One low band per page keeps each page to a single prepared page, so the four names meet
        // the four sheets one to one.
        Band *b = page->addBand(BandKind::ReportTitle, QStringLiteral("T"));
        b->height = 20;
        b->addMemo(QStringLiteral("M"))->setBounds(QRectF(0, 0, 100, 20));
    }
    report.prepare();
    ASSERT_EQ(report.prepared().pageCount(), 4);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    XlsxExport xlsx;
    ASSERT_TRUE(xlsx.exportReport(report, dir.filePath(QStringLiteral("names.xlsx"))));
    const QStringList names = exportSheetNames(exportPython(dir, kOpenpyxlReader, dir.filePath(QStringLiteral("names.xlsx"))));
    // The first name is cut to 31 characters. The colon and the slash become underscores. The
    // third name differs from the second only in the case of its first letter, which still counts
    // as a duplicate, so it gets " (2)". The empty name is replaced by one made from the page
    // number, 4.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Ведомость успеваемости курсанто"), QStringLiteral("Итоги_ 1_2"),
                                  QStringLiteral("итоги_ 1_2 (2)"), QStringLiteral("Страница 4")}));
}

// ODT and DOCX of two golden reports and of an empty one, converted by
// LibreOffice in one call and read back from the PDFs.
TEST(TextExport, OdtAndDocxKeepPagesSizesAndTextOrder)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // A missing LibreOffice fails the test instead of skipping it, so a machine without it can't
    // pass unnoticed.
    ASSERT_FALSE(soffice.isEmpty()) << "LibreOffice is needed (scripts/install-deps.sh)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    GoldenReport list("master_only");
    GoldenReport wide("crosstab_wide");
    // Gets no pages and no prepare() call, so both filters have to write a valid document from
    // nothing.
    Report empty;
    OdtExport odt;
    DocxExport docx;
    QStringList files;
    for (ExportFilter *f : std::initializer_list<ExportFilter *>{&odt, &docx}) {
        // extension() starts with a dot, which mid(1) drops: ".odt" gives the kind "odt" and the
        // file "список_odt.odt". The kind has to be in the base name because the conversion
        // replaces the extension; "список.odt" and "список.docx" would both end up as "список.pdf"
        // in the one output folder.
        const QString kind = f->extension().mid(1);
        for (const char *base : {"список", "аудитории", "пусто"})
            files << dir.filePath(QString::fromUtf8(base) + u'_' + kind + f->extension());
        // Each round has just appended three names, so counting back from the end picks this
        // filter's own files: list, wide, empty.
        ASSERT_TRUE(f->exportReport(list.report, files[files.size() - 3]));
        ASSERT_TRUE(f->exportReport(wide.report, files[files.size() - 2]));
        ASSERT_TRUE(f->exportReport(empty, files[files.size() - 1]));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pdf")));
    // A profile of its own inside the temporary directory keeps the run apart from the user's
    // settings and from a LibreOffice already open, which would otherwise take over the request
    // when it shares the profile.
    const QStringList args{QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                           QStringLiteral("--outdir"), dir.filePath(QStringLiteral("pdf"))};
    // One start converts all six files, hence the four minute limit. The output isn't needed; the
    // PDFs are looked up by name below.
    exportTool(soffice, args + files, 240000);
    for (const QString &kind : {QStringLiteral("odt"), QStringLiteral("docx")}) {
        SCOPED_TRACE(kind.toStdString());
        auto pdf = [&](const char *base) { return dir.filePath(QStringLiteral("pdf/") + QString::fromUtf8(base) + u'_' + kind + QStringLiteral(".pdf")); };
        const QString listPdf = pdf("список");
        ASSERT_TRUE(QFile::exists(listPdf));
        EXPECT_EQ(pdfInfo(listPdf, QStringLiteral("Pages")), QStringLiteral("1"));
        // A4 is 210 mm wide, and 210 / 25.4 * 72 is about 595.28 points. Comparing just the start
        // leaves room for rounding in the decimals.
        EXPECT_TRUE(pdfInfo(listPdf, QStringLiteral("Page size")).startsWith(QStringLiteral("595.")))
            << pdfInfo(listPdf, QStringLiteral("Page size")).toStdString();
        // With -layout the texts of one table row come out on one line from left to right, which
        // the order check relies on; the last "-" sends the text to standard output.
        const QString listText = exportTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), listPdf, QStringLiteral("-")});
        expectInOrder(listText, {QStringLiteral("Групп: 3, курс первый"), QStringLiteral("1."), QStringLiteral("ИВТ-11"),
                                 QStringLiteral("25"), QStringLiteral("2."), QStringLiteral("ИВТ-12"), QStringLiteral("23"),
                                 QStringLiteral("3."), QStringLiteral("ПМИ-11"), QStringLiteral("19"),
                                 QStringLiteral("Итого курсантов: 67")});

        const QString widePdf = pdf("аудитории");
        EXPECT_EQ(pdfInfo(widePdf, QStringLiteral("Pages")), QStringLiteral("2"));
        // "-l 1" stops after page 1 and, below, "-f 2" starts at page 2, so each page's text is
        // checked by itself.
        const QString first = exportTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-l"), QStringLiteral("1"), widePdf, QStringLiteral("-")});
        const QString second = exportTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QStringLiteral("2"), widePdf, QStringLiteral("-")});
        expectInOrder(first, {QStringLiteral("Группа"), QStringLiteral("Неделя 1"), QStringLiteral("Неделя 5"), QStringLiteral("ИВТ-11"),
                              QStringLiteral("101"), QStringLiteral("105"), QStringLiteral("ПМИ-11"), QStringLiteral("201, 202")});
        // Week 6 belongs to page 2. Finding it here would mean that the page break between the two
        // parts of the crosstab was lost.
        EXPECT_FALSE(first.contains(QStringLiteral("Неделя 6")));
        expectInOrder(second, {QStringLiteral("Группа"), QStringLiteral("Неделя 6"), QStringLiteral("Неделя 7"), QStringLiteral("ИВТ-11"),
                               QStringLiteral("106"), QStringLiteral("107"), QStringLiteral("ПМИ-11"), QStringLiteral("207")});

        // An empty report is still a document LibreOffice opens.
        EXPECT_TRUE(QFile::exists(pdf("пусто")));
    }
}

// Exports each format twice, first with the file name question cancelled and then with it
// answered, and records the callbacks in the order they come.
TEST(ExportFilter, CallbacksRunBeforeTheFileAndACancelledQuestionWritesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    GoldenReport list("master_only");
    PdfExport pdf;
    XlsxExport xlsx;
    OdsExport ods;
    OdtExport odt;
    DocxExport docx;
    for (ExportFilter *f : std::initializer_list<ExportFilter *>{&pdf, &xlsx, &ods, &odt, &docx}) {
        SCOPED_TRACE(f->formatName().toStdString());
        // A folder for each format, so the check that nothing was written sees this filter's files
        // alone.
        const QString folder = dir.filePath(f->formatName());
        ASSERT_TRUE(QDir().mkpath(folder));
        QStringList events;
        QString offered;
        const QString expectedPath = QDir(folder).filePath(QStringLiteral("Группы") + f->extension());
        // The callbacks hold references to variables of this loop round, while the filters outlive
        // it. A filter must therefore not export again after its round unless its callbacks are
        // replaced.
        f->onBeforeExport = [&](ExportFilter &filter) {
            events << QStringLiteral("before");
            EXPECT_EQ(filter.report(), &list.report);
            // Set inside the callback on purpose: the path offered later must already use this
            // folder, so the filter has to build it after onBeforeExport.
            filter.defaultFolder = folder;
        };
        f->onBeginExport = [&](ExportFilter &) {
            // Looks for the file at the moment of the call; a filter that wrote first and called
            // back later would record the other text and fail the comparison of events.
            events << (QFile::exists(expectedPath) ? QStringLiteral("begin after the file") : QStringLiteral("begin"));
        };
        f->askFileName = [&](const QString &path) {
            offered = path;
            events << QStringLiteral("question");
            // An empty answer means cancelled: exportReport returns false and the folder stays
            // empty.
            return QString();
        };
        EXPECT_FALSE(f->exportReport(list.report));
        EXPECT_EQ(events, (QStringList{QStringLiteral("before"), QStringLiteral("begin"), QStringLiteral("question")}));
        // The report's file name with the format's extension, in the folder the callback set.
        EXPECT_EQ(offered, expectedPath);
        EXPECT_TRUE(QDir(folder).isEmpty());

        events.clear();
        // Accepts the offered path unchanged. This callback records nothing, so just "before" and
        // "begin" are expected in the second round; both callbacks are still the ones set above.
        f->askFileName = [](const QString &path) { return path; };
        EXPECT_TRUE(f->exportReport(list.report));
        EXPECT_EQ(events, (QStringList{QStringLiteral("before"), QStringLiteral("begin")}));
        EXPECT_TRUE(QFile::exists(expectedPath));
        // The filter knows its report only while it exports. In onBeforeExport the pointer was
        // set, and after the call it is null again, so no pointer to a report is left behind in
        // the filter.
        EXPECT_EQ(f->report(), nullptr);
    }
}

TEST(ExportFilter, PdfInformationIsWhatTheBeforeExportCallbackSet)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    GoldenReport list("master_only");
    PdfExport pdf;
    pdf.onBeforeExport = [&](ExportFilter &f) {
        // The callback receives the base class, while creator, producer and embedFonts are reached
        // through PdfExport. The cast to a reference throws std::bad_cast if the filter is of
        // another type.
        auto &p = dynamic_cast<PdfExport &>(f);
        // No path is passed and no askFileName is set, so the PDF goes straight into this folder
        // under the report's file name.
        p.defaultFolder = dir.path();
        p.creator = QStringLiteral("Иванов Иван Иванович");
        p.producer = QStringLiteral("Люмера 3.2.1");
        p.embedFonts = true;
    };
    ASSERT_TRUE(pdf.exportReport(list.report));
    const QString file = dir.filePath(QStringLiteral("Группы.pdf"));
    // Cyrillic values also show that the information strings keep their characters on the way
    // through the PDF, not just that the fields are filled.
    EXPECT_EQ(pdfInfo(file, QStringLiteral("Creator")), QStringLiteral("Иванов Иван Иванович"));
    EXPECT_EQ(pdfInfo(file, QStringLiteral("Producer")), QStringLiteral("Люмера 3.2.1"));
    expectInOrder(exportTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}),
                  {QStringLiteral("Групп: 3, курс первый"), QStringLiteral("ИВТ-11"), QStringLiteral("Итого курсантов: 67")});
}

TEST(ExportFilter, EmptyReportGivesReadableWorkbooks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Report empty;
    empty.fileName = QStringLiteral("Пустой");
    XlsxExport xlsx;
    OdsExport ods;
    for (ExportFilter *f : std::initializer_list<ExportFilter *>{&xlsx, &ods}) {
        SCOPED_TRACE(f->formatName().toStdString());
        f->defaultFolder = dir.path();
        ASSERT_TRUE(f->exportReport(empty));
        const xp::Workbook book = xp::readWorkbook(dir.filePath(QStringLiteral("Пустой") + f->extension()));
        // A report without pages still gives one sheet, since a workbook with no sheet at all
        // isn't one that Excel opens. That sheet has no cells.
        ASSERT_EQ(book.sheetCount(), 1);
        EXPECT_TRUE(book.sheet(0).cells().empty());
    }
}

namespace {

// PNG bytes of a plain rectangle in one colour, made in memory so that the tests need no image
// files. RGB32 has no transparency.
QByteArray exportPng(const QColor &color, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Two pages: a photo and a picture without data between two memos, then a
// line and a filled rectangle between two memos.
struct DrawingReport
{
    Report report;

    DrawingReport()
    {
        report.fileName = QStringLiteral("Рисунки");
        Page *first = report.addPage();
        first->name = QStringLiteral("Фото");
        Band *b = first->addBand(BandKind::ReportTitle, QStringLiteral("Шапка"));
        // High enough for everything placed in it, as the lowest memo ends at 120; the second
        // page's band is as high and its last memo ends at 140.
        b->height = 200;
        Memo *title = b->addMemo(QStringLiteral("Заголовок"));
        title->setBounds(QRectF(0, 0, 300, 20));
        title->text = QStringLiteral("Справка о курсанте");
        Picture *photo = b->addPicture(QStringLiteral("Фото"));
        // Covers 40 to 120 across and 30 to 90 down, so its middle is at 80, 60, the point whose
        // colour is checked later. The image is 40 by 30, the same 4:3 shape at half the size.
        photo->setBounds(QRectF(40, 30, 80, 60));
        photo->keepAspect = false;
        photo->data = exportPng(Qt::red, 40, 30);
        // Gets bounds but no data. The exports must draw nothing in its place and make no column
        // or row for it.
        b->addPicture(QStringLiteral("Пусто"))->setBounds(QRectF(200, 30, 50, 50));
        Memo *sign = b->addMemo(QStringLiteral("Подпись"));
        sign->setBounds(QRectF(0, 100, 300, 20));
        sign->text = QStringLiteral("Начальник курса");

        Page *second = report.addPage();
        second->name = QStringLiteral("Линии");
        Band *c = second->addBand(BandKind::ReportTitle, QStringLiteral("Итоги"));
        c->height = 200;
        Memo *total = c->addMemo(QStringLiteral("Итог"));
        total->setBounds(QRectF(0, 0, 300, 20));
        total->text = QStringLiteral("Итого: 3");
        Line *line = c->addLine(QStringLiteral("Черта"));
        // Height 0 makes it a horizontal line at 40. Its pen is 4 wide, so the ink runs from 38 to
        // 42, outside the bounds.
        line->setBounds(QRectF(0, 40, 300, 0));
        line->lineWidth = 4;
        Shape *box = c->addShape(QStringLiteral("Рамка"));
        // Spans 20 to 120 across and 60 to 100 down. The frame, 2 wide, is centred on these edges,
        // so the left one is inked from 19 to 21.
        box->setBounds(QRectF(20, 60, 100, 40));
        box->fill = QColor(0, 0, 255);
        box->frameWidth = 2;
        Memo *end = c->addMemo(QStringLiteral("Конец"));
        end->setBounds(QRectF(0, 120, 300, 20));
        end->text = QStringLiteral("Конец");
        report.prepare();
    }
};

// Per sheet: merged ranges and each picture's anchor cell with its offsets in pixels.
const char *const kOpenpyxlPictureReader = R"(
import json, sys, openpyxl
from openpyxl.utils import get_column_letter
wb = openpyxl.load_workbook(sys.argv[1])
out = {"sheets": []}
for ws in wb.worksheets:
    pics = []
    for im in ws._images:
        f = im.anchor._from
        pics.append({"cell": get_column_letter(f.col + 1) + str(f.row + 1),
                     "dx": round(f.colOff / 9525.0), "dy": round(f.rowOff / 9525.0)})
    out["sheets"].append({"name": ws.title, "merged": sorted(str(r) for r in ws.merged_cells.ranges), "pictures": pics})
print(json.dumps(out, ensure_ascii=False))
)";

// Per sheet: the cell of each picture frame and whether its file is in the package.
const char *const kOdfpyPictureReader = R"(
import json, sys, zipfile
from odf.opendocument import load
from odf.namespaces import TABLENS, DRAWNS, XLINKNS
from odf.table import Table
from odf.draw import Image as DrawImage
from openpyxl.utils import get_column_letter
doc = load(sys.argv[1])
names = zipfile.ZipFile(sys.argv[1]).namelist()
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
            for f in c.getElementsByType(DrawImage):
                href = f.attributes[(XLINKNS, "href")]
                pics.append({"cell": get_column_letter(col + 1) + str(row + 1), "inPackage": href in names})
            col += int(c.attributes.get((TABLENS, "number-columns-repeated"), "1"))
        row += int(r.attributes.get((TABLENS, "number-rows-repeated"), "1"))
    out["sheets"].append({"name": t.getAttribute("name"), "pictures": pics})
print(json.dumps(out, ensure_ascii=False))
)";

// Images per page as pdfimages lists them (soft masks left out).
std::map<int, int> exportPdfImages(const QString &pdf)
{
    std::map<int, int> perPage;
    const QStringList lines = exportTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(u'\n');
    // The first two lines are the column titles and a rule. If the tool failed, its empty output
    // splits into a single empty line, nothing is left after mid(2), and the map is empty.
    for (const QString &line : lines.mid(2)) {
        // simplified() shrinks the padding between columns to single spaces, so field 0 is the
        // page number and field 2 the type. The blank last line has one field and is passed over.
        // A page without images gets no entry at all, not a zero.
        const QStringList f = line.simplified().split(u' ');
        if (f.size() > 2 && f[2] == u"image")
            ++perPage[f[0].toInt()];
    }
    return perPage;
}

} // namespace

TEST(SheetExport, PicturesLinesAndShapesAreAnchoredAtTheirCells)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DrawingReport drawing;
    XlsxExport xlsx;
    OdsExport ods;
    ASSERT_TRUE(xlsx.exportReport(drawing.report, dir.filePath(QStringLiteral("рисунки.xlsx"))));
    ASSERT_TRUE(ods.exportReport(drawing.report, dir.filePath(QStringLiteral("рисунки.ods"))));

    // Page 1: edges 0, 40 (the photo), 300 across and 0, 20, 30 (the photo), 100, 120
    // down; the picture without data makes no edge, so the title spans two columns only.
    // Page 2: edges 0, 20, 300 and 0, 20, 40, 60, 120, 140; the pens of the line (4 wide)
    // and of the frame (2 wide) reach 3 and 2 pixels past their bounds, so these start
    // inside the cells before their bounds' edges (the line left of the first column: at it).
    const QJsonObject book = exportPython(dir, kOpenpyxlPictureReader, dir.filePath(QStringLiteral("рисунки.xlsx")));
    const QJsonArray sheets = book.value(u"sheets").toArray();
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].toObject().value(u"merged").toArray(),
              (QJsonArray{QStringLiteral("A1:B1"), QStringLiteral("A4:B4")}));
    auto pic = [](const char *cell, int dx, int dy) {
        return QJsonObject{{QStringLiteral("cell"), QString::fromLatin1(cell)}, {QStringLiteral("dx"), dx}, {QStringLiteral("dy"), dy}};
    };
    // Column B starts at 40 and row 3 at 30, exactly where the photo starts, so both offsets are
    // 0.
    EXPECT_EQ(sheets[0].toObject().value(u"pictures").toArray(), (QJsonArray{pic("B3", 0, 0)}));
    // The line starts 3 above its 40, at 37; row 2 begins at 20, so dy is 17. On the left it would
    // start at -3 and is held at 0. The rectangle starts at 20 - 2 = 18 and 60 - 2 = 58; column A
    // begins at 0 and row 3 at 40, so both offsets are 18.
    EXPECT_EQ(sheets[1].toObject().value(u"pictures").toArray(), (QJsonArray{pic("A2", 0, 17), pic("A3", 18, 18)}));

    const QJsonObject odsBook = exportPython(dir, kOdfpyPictureReader, dir.filePath(QStringLiteral("рисунки.ods")));
    const QJsonArray odsSheets = odsBook.value(u"sheets").toArray();
    ASSERT_EQ(odsSheets.size(), 2);
    auto odsPic = [](const char *cell) {
        // The ODS reader gives no offsets, so here the cell is checked and that the picture the
        // frame refers to is really stored in the package.
        return QJsonObject{{QStringLiteral("cell"), QString::fromLatin1(cell)}, {QStringLiteral("inPackage"), true}};
    };
    EXPECT_EQ(odsSheets[0].toObject().value(u"pictures").toArray(), (QJsonArray{odsPic("B3")}));
    EXPECT_EQ(odsSheets[1].toObject().value(u"pictures").toArray(), (QJsonArray{odsPic("A2"), odsPic("A3")}));

    // The texts are where they were without drawings.
    const xp::Workbook back = xp::readWorkbook(dir.filePath(QStringLiteral("рисунки.ods")));
    EXPECT_EQ(back.sheet(0).value(0, 0).toString(), QStringLiteral("Справка о курсанте"));
    EXPECT_EQ(back.sheet(0).value(3, 0).toString(), QStringLiteral("Начальник курса"));
    // Rows and columns count from 0 here. Page 2 has rows starting at 0, 20, 40, 60 and 120, so
    // the memo at 120 is in row index 4.
    EXPECT_EQ(back.sheet(1).value(4, 0).toString(), QStringLiteral("Конец"));
}

// ODT and DOCX converted by LibreOffice in one call: each page has its
// pictures, at their place (pixels of the page rendered at 96 dpi, one
// engine pixel each), and the texts stay in page order.
TEST(TextExport, PicturesLinesAndShapesShowAtTheirPlace)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    ASSERT_FALSE(soffice.isEmpty()) << "LibreOffice is needed (scripts/install-deps.sh)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DrawingReport drawing;
    OdtExport odt;
    DocxExport docx;
    QStringList files;
    for (ExportFilter *f : std::initializer_list<ExportFilter *>{&odt, &docx}) {
        files << dir.filePath(QStringLiteral("рисунки_") + f->extension().mid(1) + f->extension());
        ASSERT_TRUE(f->exportReport(drawing.report, files.back()));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pdf")));
    exportTool(soffice,
               QStringList{QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                           QStringLiteral("--outdir"), dir.filePath(QStringLiteral("pdf"))}
                   + files,
               240000);
    // Object bounds count from the inside of the page margins, while the rendered image starts at
    // the paper's corner. The 10 mm margin is about 37.8 pixels and is added to each point before
    // its colour is read.
    const QPointF margin(10 * kPixelsPerMm, 10 * kPixelsPerMm);
    for (const QString &kind : {QStringLiteral("odt"), QStringLiteral("docx")}) {
        SCOPED_TRACE(kind.toStdString());
        const QString pdf = dir.filePath(QStringLiteral("pdf/рисунки_%1.pdf").arg(kind));
        ASSERT_TRUE(QFile::exists(pdf)) << "LibreOffice wrote no PDF";
        EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("2"));
        // Page 1 has the photo alone, as the picture without data leaves no image. On page 2 the
        // line and the rectangle are each exported as an image.
        EXPECT_EQ(exportPdfImages(pdf), (std::map<int, int>{{1, 1}, {2, 2}}));
        expectInOrder(exportTool(QStringLiteral("pdftotext"), {QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")}),
                      {QStringLiteral("Справка о курсанте"), QStringLiteral("Начальник курса")});
        expectInOrder(exportTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"), pdf, QStringLiteral("-")}),
                      {QStringLiteral("Итого: 3"), QStringLiteral("Конец")});

        // pdftoppm adds the page number and the extension to the given prefix, so the files are
        // page_odt-1.png and page_odt-2.png, and likewise for docx. At 96 dpi a rendered pixel is
        // as large as an engine pixel.
        exportTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), pdf,
                                                dir.filePath(QStringLiteral("page_") + kind)});
        const QImage first(dir.filePath(QStringLiteral("page_%1-1.png").arg(kind)));
        const QImage second(dir.filePath(QStringLiteral("page_%1-2.png").arg(kind)));
        ASSERT_FALSE(first.isNull());
        ASSERT_FALSE(second.isNull());
        // Colours within what the PDF's image compression changes.
        auto is = [&](const QImage &page, double x, double y, const QColor &want) {
            const QColor got = page.pixelColor((margin + QPointF(x, y)).toPoint());
            // Sums the differences of the three channels. Compression noise stays small, while a
            // wrong colour is far over the limit: red against white gives 0 + 255 + 255 = 510.
            const int d = std::abs(got.red() - want.red()) + std::abs(got.green() - want.green()) + std::abs(got.blue() - want.blue());
            return ::testing::AssertionResult(d < 60) << "at " << x << "," << y << ": " << got.name().toStdString()
                                                       << " instead of " << want.name().toStdString();
        };
        // The photo's middle is red, the empty picture's place is white.
        EXPECT_TRUE(is(first, 80, 60, Qt::red));
        EXPECT_TRUE(is(first, 225, 55, Qt::white));
        // The line is black across the page, white a few pixels off it.
        EXPECT_TRUE(is(second, 150, 40, Qt::black));
        // The line's ink ends at 42, so 48 is clear of it even with blurred edges. A line drawn
        // too thick or too low would show here.
        EXPECT_TRUE(is(second, 150, 48, Qt::white));
        // The rectangle is blue inside, with a black frame, and white outside.
        EXPECT_TRUE(is(second, 70, 80, QColor(0, 0, 255)));
        // 19.5 plus the margin is 57.3, which rounds to pixel 57. The frame covers about 56.8 to
        // 58.8 there, so that pixel is wholly black; 20 would round to pixel 58, which is partly
        // blue.
        EXPECT_TRUE(is(second, 19.5, 80, Qt::black));
        EXPECT_TRUE(is(second, 130, 80, Qt::white));
    }
}
