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

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "QStringPrintTo.h"

#include <gtest/gtest.h>

using namespace xp::report;

namespace {

QString exportTool(const QString &tool, const QStringList &args, int timeoutMs = 60000)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " " << args.join(u' ').toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        p.kill();
        p.waitForFinished(5000);
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Runs a Python reader on a file; its JSON output.
QJsonObject exportPython(const QTemporaryDir &dir, const char *script, const QString &file)
{
    const QString path = dir.filePath(QStringLiteral("reader.py"));
    reporttest::writeBytes(path, QByteArray(script));
    const QString out = exportTool(QStringLiteral("/usr/bin/python3"), {path, file});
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

struct GoldenReport
{
    Report report;
    reporttest::CaseData data;

    explicit GoldenReport(const char *name)
    {
        const QString dir = reporttest::caseDir(QString::fromLatin1(name));
        ReportXml::load(report, reporttest::readBytes(dir + QStringLiteral("/template.xml")));
        data.load(reporttest::readCaseJson(dir), report);
        report.prepare();
    }
};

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
    qsizetype at = 0;
    for (const QString &t : texts) {
        const qsizetype found = haystack.indexOf(t, at);
        EXPECT_GE(found, 0) << "missing or out of order: " << t.toStdString() << "\nin:\n" << haystack.toStdString();
        if (found >= 0)
            at = found + t.size();
    }
}

QString pdfInfo(const QString &file, const QString &key)
{
    const QString info = exportTool(QStringLiteral("pdfinfo"), {file});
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
    EXPECT_EQ(sheet.value(u"cells").toObject(), expected);
    EXPECT_EQ(sheet.value(u"merged").toArray(), (QJsonArray{QStringLiteral("A1:C1"), QStringLiteral("A6:C6")}));

    GoldenReport wide("crosstab_wide");
    ASSERT_TRUE(xlsx.exportReport(wide.report, dir.filePath(QStringLiteral("wide.xlsx"))));
    const QJsonObject wideBook = exportPython(dir, kOpenpyxlReader, dir.filePath(QStringLiteral("wide.xlsx")));
    // Two pages of one name: the second sheet's name is made unique.
    EXPECT_EQ(exportSheetNames(wideBook), (QStringList{QStringLiteral("Аудитории"), QStringLiteral("Аудитории (2)")}));
    const QJsonObject second = wideBook.value(u"sheets").toArray().at(1).toObject().value(u"cells").toObject();
    EXPECT_EQ(second.value(u"B1").toString(), QStringLiteral("Неделя 6"));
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

TEST(SheetExport, SheetNamesAreValidAndUnique)
{
    Report report;
    for (const char *name : {"Ведомость успеваемости курсантов первого курса факультета", "Итоги: 1/2", "итоги: 1/2", ""}) {
        Page *page = report.addPage();
        page->name = QString::fromUtf8(name);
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
    EXPECT_EQ(names, (QStringList{QStringLiteral("Ведомость успеваемости курсанто"), QStringLiteral("Итоги_ 1_2"),
                                  QStringLiteral("итоги_ 1_2 (2)"), QStringLiteral("Страница 4")}));
}

// ODT and DOCX of two golden reports and of an empty one, converted by
// LibreOffice in one call and read back from the PDFs.
TEST(TextExport, OdtAndDocxKeepPagesSizesAndTextOrder)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    ASSERT_FALSE(soffice.isEmpty()) << "LibreOffice is needed (scripts/install-deps.sh)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    GoldenReport list("master_only");
    GoldenReport wide("crosstab_wide");
    Report empty;
    OdtExport odt;
    DocxExport docx;
    QStringList files;
    for (ExportFilter *f : std::initializer_list<ExportFilter *>{&odt, &docx}) {
        const QString kind = f->extension().mid(1);
        for (const char *base : {"список", "аудитории", "пусто"})
            files << dir.filePath(QString::fromUtf8(base) + u'_' + kind + f->extension());
        ASSERT_TRUE(f->exportReport(list.report, files[files.size() - 3]));
        ASSERT_TRUE(f->exportReport(wide.report, files[files.size() - 2]));
        ASSERT_TRUE(f->exportReport(empty, files[files.size() - 1]));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pdf")));
    const QStringList args{QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                           QStringLiteral("--outdir"), dir.filePath(QStringLiteral("pdf"))};
    exportTool(soffice, args + files, 240000);
    for (const QString &kind : {QStringLiteral("odt"), QStringLiteral("docx")}) {
        SCOPED_TRACE(kind.toStdString());
        auto pdf = [&](const char *base) { return dir.filePath(QStringLiteral("pdf/") + QString::fromUtf8(base) + u'_' + kind + QStringLiteral(".pdf")); };
        const QString listPdf = pdf("список");
        ASSERT_TRUE(QFile::exists(listPdf));
        EXPECT_EQ(pdfInfo(listPdf, QStringLiteral("Pages")), QStringLiteral("1"));
        EXPECT_TRUE(pdfInfo(listPdf, QStringLiteral("Page size")).startsWith(QStringLiteral("595.")))
            << pdfInfo(listPdf, QStringLiteral("Page size")).toStdString();
        const QString listText = exportTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), listPdf, QStringLiteral("-")});
        expectInOrder(listText, {QStringLiteral("Групп: 3, курс первый"), QStringLiteral("1."), QStringLiteral("ИВТ-11"),
                                 QStringLiteral("25"), QStringLiteral("2."), QStringLiteral("ИВТ-12"), QStringLiteral("23"),
                                 QStringLiteral("3."), QStringLiteral("ПМИ-11"), QStringLiteral("19"),
                                 QStringLiteral("Итого курсантов: 67")});

        const QString widePdf = pdf("аудитории");
        EXPECT_EQ(pdfInfo(widePdf, QStringLiteral("Pages")), QStringLiteral("2"));
        const QString first = exportTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-l"), QStringLiteral("1"), widePdf, QStringLiteral("-")});
        const QString second = exportTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QStringLiteral("2"), widePdf, QStringLiteral("-")});
        expectInOrder(first, {QStringLiteral("Группа"), QStringLiteral("Неделя 1"), QStringLiteral("Неделя 5"), QStringLiteral("ИВТ-11"),
                              QStringLiteral("101"), QStringLiteral("105"), QStringLiteral("ПМИ-11"), QStringLiteral("201, 202")});
        EXPECT_FALSE(first.contains(QStringLiteral("Неделя 6")));
        expectInOrder(second, {QStringLiteral("Группа"), QStringLiteral("Неделя 6"), QStringLiteral("Неделя 7"), QStringLiteral("ИВТ-11"),
                               QStringLiteral("106"), QStringLiteral("107"), QStringLiteral("ПМИ-11"), QStringLiteral("207")});

        // An empty report is still a document LibreOffice opens.
        EXPECT_TRUE(QFile::exists(pdf("пусто")));
    }
}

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
        const QString folder = dir.filePath(f->formatName());
        ASSERT_TRUE(QDir().mkpath(folder));
        QStringList events;
        QString offered;
        const QString expectedPath = QDir(folder).filePath(QStringLiteral("Группы") + f->extension());
        f->onBeforeExport = [&](ExportFilter &filter) {
            events << QStringLiteral("before");
            EXPECT_EQ(filter.report(), &list.report);
            filter.defaultFolder = folder;
        };
        f->onBeginExport = [&](ExportFilter &) {
            events << (QFile::exists(expectedPath) ? QStringLiteral("begin after the file") : QStringLiteral("begin"));
        };
        f->askFileName = [&](const QString &path) {
            offered = path;
            events << QStringLiteral("question");
            return QString();
        };
        EXPECT_FALSE(f->exportReport(list.report));
        EXPECT_EQ(events, (QStringList{QStringLiteral("before"), QStringLiteral("begin"), QStringLiteral("question")}));
        // The report's file name with the format's extension, in the folder the callback set.
        EXPECT_EQ(offered, expectedPath);
        EXPECT_TRUE(QDir(folder).isEmpty());

        events.clear();
        f->askFileName = [](const QString &path) { return path; };
        EXPECT_TRUE(f->exportReport(list.report));
        EXPECT_EQ(events, (QStringList{QStringLiteral("before"), QStringLiteral("begin")}));
        EXPECT_TRUE(QFile::exists(expectedPath));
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
        auto &p = dynamic_cast<PdfExport &>(f);
        p.defaultFolder = dir.path();
        p.creator = QStringLiteral("Иванов Иван Иванович");
        p.producer = QStringLiteral("Люмера 3.2.1");
        p.embedFonts = true;
    };
    ASSERT_TRUE(pdf.exportReport(list.report));
    const QString file = dir.filePath(QStringLiteral("Группы.pdf"));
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
        ASSERT_EQ(book.sheetCount(), 1);
        EXPECT_TRUE(book.sheet(0).cells().empty());
    }
}
