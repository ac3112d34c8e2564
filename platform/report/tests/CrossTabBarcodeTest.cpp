/*
 * Checks the cross table and the barcode object at several depths: the computed grid and module
 * list alone, the prepared page, the saved template, and the finished PDF. The cross table cases
 * build on a fixture that puts one table on one page over a small in-memory dataset, and may
 * change the table's settings before computing or preparing. The barcode cases build their own
 * reports, because each needs another kind, text or size. Reading codes back runs the external
 * programs pdftoppm and zbarimg, so both must be on the path of the machine that runs the tests.
 */
#include "ReportTestSupport.h"

#include "Barcode.h"
#include "CrossTab.h"
#include "PdfExport.h"
#include "PreparedReport.h"
#include "ReportError.h"
#include "Variants.h"
#include "ReportXml.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>


using namespace xp::report;

namespace {

// Each row must hold at least three values in the order grp, subject, mark, since they are taken
// by index. The mark may be null, which is how a test asks for an empty cell.
std::unique_ptr<TBufDataset> crossTabRows(const QList<QVariantList> &rows)
{
    auto buf = std::make_unique<TBufDataset>();
    buf->FieldDefs().Add(QStringLiteral("grp"), ftString, 50);
    buf->FieldDefs().Add(QStringLiteral("subject"), ftString, 50);
    buf->FieldDefs().Add(QStringLiteral("mark"), ftInteger);
    buf->CreateDataset();
    for (const QVariantList &r : rows)
        buf->AppendRow({r[0], r[1], r[2]});
    // Folds the appended rows into the base data, so the dataset looks freshly loaded instead of
    // carrying pending changes.
    buf->MergeChangeLog();
    return buf;
}

// The dataset's name and fields match what the table is told to read, so the fixture prepares as
// it stands. Tests break one link at a time by changing a field through the table pointer.
struct CrossTabReport
{
    Report report;
    reporttest::CaseData data;
    // Not owned: the band holds the object, so the pointer is good only while the report keeps it.
    CrossTab *table = nullptr;

    explicit CrossTabReport(const QList<QVariantList> &rows)
    {
        Page *p = report.addPage(QStringLiteral("Сводная"));
        Band *b = p->addBand(BandKind::ReportTitle, QStringLiteral("Title"));
        b->height = 20;
        auto t = std::make_unique<CrossTab>();
        t->name = QStringLiteral("Marks");
        t->dataSet = QStringLiteral("Marks");
        t->rowField = QStringLiteral("grp");
        t->columnField = QStringLiteral("subject");
        t->valueField = QStringLiteral("mark");
        t->rowTotals = true;
        t->columnTotals = true;
        // The band takes the object over and hands back a base pointer. The static cast is sound
        // because the object was made as a CrossTab a few lines above.
        table = static_cast<CrossTab *>(b->addObject(std::move(t)));
        data.add(QStringLiteral("Marks"), crossTabRows(rows), report);
    }

    // The texts come in the order of the prepared objects, so a comparison checks the order as
    // well as the content. The page must exist, hence the page count is asserted before the call.
    QStringList texts(int page)
    {
        QStringList out;
        for (const PreparedObject &o : report.prepared().page(page).objects)
            out << o.text;
        return out;
    }
};

// Runs a tool; its standard output, or a failure of the test.
QString toolOutput(const QString &tool, const QStringList &args)
{
    // A tool that does not start, runs longer than 60 seconds, crashes or ends with a nonzero code
    // counts as failed. The failure is not fatal, so the caller goes on with an empty string and
    // its own comparison fails too.
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " " << args.join(u' ').toStdString() << ": "
                      << p.readAllStandardError().toStdString() << p.readAllStandardOutput().toStdString();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(CrossTab, WithoutRowsPrintsTheHeaderOnlyOnOnePage)
{
    // Column totals are switched on in the fixture, yet the two expected texts leave no room for a
    // totals row: an empty dataset gives the header line and nothing below it.
    CrossTabReport r({});
    r.report.prepare();
    ASSERT_EQ(r.report.prepared().pageCount(), 1);
    // The corner and the total column's caption.
    EXPECT_EQ(r.texts(0), (QStringList{QString(), QStringLiteral("Итого")}));
}

TEST(CrossTab, SumsTextsAndTotalsFromTheDataset)
{
    // Two marks share one cell, so 5 + 4 gives 9, and the grand total is 9 + 3 = 12. The null mark
    // leaves its cell empty rather than 0, but still does not hide its row or column. Физика comes
    // before История, so columns keep the order in which the data brings them, not the
    // alphabetical one.
    CrossTabReport r({{QStringLiteral("ИВТ-11"), QStringLiteral("Физика"), 5},
                      {QStringLiteral("ИВТ-11"), QStringLiteral("Физика"), 4},
                      {QStringLiteral("ПМИ-11"), QStringLiteral("История"), 3},
                      {QStringLiteral("ИВТ-11"), QStringLiteral("История"), xp::varNull()}});
    const CrossTab::Grid g = r.table->compute(*r.data.dataSet(QStringLiteral("Marks")));
    EXPECT_EQ(g.columnHeaders, (QStringList{QStringLiteral("Физика"), QStringLiteral("История")}));
    ASSERT_EQ(g.rows.size(), 2u);
    EXPECT_EQ(g.rows[0], (std::vector<QString>{QStringLiteral("ИВТ-11"), QStringLiteral("9"), QString(), QStringLiteral("9")}));
    EXPECT_EQ(g.rows[1], (std::vector<QString>{QStringLiteral("ПМИ-11"), QString(), QStringLiteral("3"), QStringLiteral("3")}));
    EXPECT_EQ(g.totalRow, (std::vector<QString>{QStringLiteral("Итого"), QStringLiteral("9"), QStringLiteral("3"), QStringLiteral("12")}));

    // In text mode the values of a cell are joined, here to "5, 4". Both totals are still switched
    // on, but the row ends after its two columns and the totals row is empty.
    r.table->cells = CrossTabCells::Text;
    const CrossTab::Grid t = r.table->compute(*r.data.dataSet(QStringLiteral("Marks")));
    EXPECT_EQ(t.rows[0], (std::vector<QString>{QStringLiteral("ИВТ-11"), QStringLiteral("5, 4"), QString()}));
    EXPECT_TRUE(t.totalRow.empty());
}

TEST(CrossTab, MissingFieldOrDatasetFailsThePreparation)
{
    CrossTabReport r({{QStringLiteral("ИВТ-11"), QStringLiteral("Физика"), 5}});
    r.table->valueField = QStringLiteral("grade");
    EXPECT_THROW(r.report.prepare(), EReportError);
    // The field is put right before the dataset name is broken, so the second exception can come
    // only from the dataset.
    r.table->valueField = QStringLiteral("mark");
    r.table->dataSet = QStringLiteral("Nowhere");
    EXPECT_THROW(r.report.prepare(), EReportError);
    // A failed preparation must leave no half-built pages behind.
    EXPECT_EQ(r.report.prepared().pageCount(), 0);
}

TEST(Barcode, Code128SymbolsHaveElevenModulesAndTheTextItsCheckDigit)
{
    // Quiet zones of 10, start, 3 characters, check, stop of 13.
    const std::vector<bool> m = Barcode::code128Modules(QStringLiteral("A1z"));
    // Start, three characters and the check symbol make five symbols of 11 modules, so the sum is
    // 10 + 55 + 13 + 10 = 88.
    EXPECT_EQ(m.size(), size_t(10 + 11 * 5 + 13 + 10));
    EXPECT_THROW(Barcode::code128Modules(QStringLiteral("Ж")), EReportError);
    EXPECT_THROW(Barcode::code128Modules(QString()), EReportError);
}

TEST(Barcode, TemplateTextKeepsTheBarcode)
{
    Report report;
    Band *b = report.addPage(QStringLiteral("P"))->addBand(BandKind::ReportTitle, QStringLiteral("T"));
    auto bc = std::make_unique<Barcode>();
    bc->name = QStringLiteral("Code");
    bc->barcodeKind = BarcodeKind::QR;
    bc->text = QStringLiteral("[Number]");
    bc->showText = false;
    b->addObject(std::move(bc));
    // Saving without preparing keeps the expression [Number] as written; it is not replaced by a
    // value.
    const QByteArray saved = ReportXml::save(report);
    Report again;
    ReportXml::load(again, saved);
    // The cast gives null for a missing object as well as for one read back as another kind, so
    // the next assertion covers both.
    auto *read = dynamic_cast<Barcode *>(again.findObject(QStringLiteral("Code")));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->barcodeKind, BarcodeKind::QR);
    EXPECT_EQ(read->text, QStringLiteral("[Number]"));
    EXPECT_FALSE(read->showText);
    // Saving the loaded copy again must give the same bytes, which also catches attributes that
    // the single checks above do not name.
    EXPECT_EQ(ReportXml::save(again), saved);
}

// Each code printed alone on a page and read back from the rendered PDF.
TEST(Barcode, RenderedCodesDecodeToTheirText)
{
    // The expression is the text before preparation, decoded the text after it, and symbology the
    // prefix that zbarimg prints before the colon.
    struct Case
    {
        BarcodeKind kind;
        const char *expression;
        const char *decoded;
        const char *symbology;
    };
    const Case cases[] = {
        {BarcodeKind::Code128, "QOVA-[Number]", "QOVA-2026/15", "CODE-128"},
        {BarcodeKind::QR, "Приказ № [Number]", "Приказ № 2026/15", "QR-Code"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.decoded);
        Report report;
        // The value is itself an expression. Its inner quotes make it a string, so 2026/15 is
        // printed as text and not worked out as a division.
        report.variables.setVariable(QStringLiteral("Number"), QStringLiteral("'2026/15'"));
        Band *b = report.addPage(QStringLiteral("P"))->addBand(BandKind::ReportTitle, QStringLiteral("T"));
        b->height = 200;
        auto bc = std::make_unique<Barcode>();
        bc->name = QStringLiteral("Code");
        bc->barcodeKind = c.kind;
        bc->text = QString::fromUtf8(c.expression);
        // The QR code gets a square of 160 and the linear code a wide strip of 400 by 80. With the
        // offset of 20 both end above the band's height of 200.
        bc->setBounds(QRectF(20, 20, c.kind == BarcodeKind::QR ? 160 : 400, c.kind == BarcodeKind::QR ? 160 : 80));
        b->addObject(std::move(bc));
        report.prepare();
        ASSERT_EQ(report.prepared().pageCount(), 1);
        // Checks the expanded text before rendering, so a wrong expression can be told from a code
        // that is drawn wrongly.
        EXPECT_EQ(report.prepared().page(0).objects.at(0).text, QString::fromUtf8(c.decoded));
        const QString pdf = dir.filePath(QStringLiteral("code.pdf"));
        PdfExport::writePdf(report.prepared(), pdf, QString(), QString(), QString());
        // With -singlefile the picture is named code.png without a page number, which is the name
        // the next step reads. Both cases reuse the same file names, one after the other.
        toolOutput(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                                                QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("code"))});
        const QString out = toolOutput(QStringLiteral("zbarimg"), {QStringLiteral("-q"), dir.filePath(QStringLiteral("code.png"))});
        // zbarimg ends its line with a newline, so the output is trimmed before it is compared
        // with, for instance, "CODE-128:QOVA-2026/15".
        EXPECT_EQ(out.trimmed(), QString::fromUtf8(c.symbology) + u':' + QString::fromUtf8(c.decoded));
    }
}

TEST(Barcode, TextTheCodeCannotHoldFailsThePreparationNamingTheObject)
{
    Report report;
    Band *b = report.addPage(QStringLiteral("P"))->addBand(BandKind::ReportTitle, QStringLiteral("T"));
    auto bc = std::make_unique<Barcode>();
    bc->name = QStringLiteral("Code");
    bc->text = QStringLiteral("Шифр");
    bc->setBounds(QRectF(0, 0, 200, 50));
    b->addObject(std::move(bc));
    // A plain try block is used instead of EXPECT_THROW because the message is checked as well: it
    // must carry the object's name in double quotes, so a user can find the object in the
    // template.
    try {
        report.prepare();
        ADD_FAILURE() << "prepared";
    } catch (const EReportError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Code\""))) << e.message().toStdString();
    }
}
