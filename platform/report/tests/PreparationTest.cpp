/*
 * Prepares small templates in memory and compares the resulting pages, object by object, with what
 * the bands, datasets and expressions should give. The usual path is to build pages, bands and
 * memos, register datasets by name, call prepare, and read the prepared report. prepare(true)
 * replaces the earlier result, while prepare(false) appends to it, and several tests depend on
 * that difference. Datasets stay owned by the test and are only pointed to by the report.
 * Functions and the picture provider are set for the whole process, so the tests that change them
 * undo it with scope guards.
 */
#include "ReportTestSupport.h"

#include "FunctionRegistry.h"
#include "MemoLayout.h"
#include "PreparedReport.h"
#include "ReportError.h"
#include "ReportXml.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace xp::report;

namespace {

// The order is that of the page's object list, so comparing the names also checks in which order
// the bands were printed.
std::vector<QString> preparedNames(const Report &report, int page)
{
    std::vector<QString> out;
    for (const PreparedObject &o : report.prepared().page(page).objects)
        out.push_back(o.name);
    return out;
}

// A page with a master band over "Rows", a page footer and a summary.
struct FooterReport
{
    // Member order matters: members die in reverse, so the dataset wrapper goes before the rows it
    // points to and before the report it is registered with.
    Report report;
    TBufDataset rows;
    BufReportDataSet ds{&rows, QStringLiteral("Rows")};
    Band *master = nullptr;

    FooterReport()
    {
        rows.FieldDefs().Add(QStringLiteral("name"), ftString, 40);
        rows.CreateDataset();
        Page *page = report.addPage(QStringLiteral("Page1"));
        master = page->addBand(BandKind::MasterData, QStringLiteral("MasterData1"));
        // The link is by name only. It takes effect once a dataset called "Rows" is registered
        // with the report, at the end of this constructor.
        master->dataSetName = QStringLiteral("Rows");
        master->height = 20;
        master->addMemo(QStringLiteral("RowMemo"))->text = QStringLiteral("[Rows.\"name\"]");
        Band *header = page->addBand(BandKind::Header, QStringLiteral("Header1"));
        header->top = -10;
        header->height = 10;
        header->addMemo(QStringLiteral("HeaderMemo"))->text = QStringLiteral("шапка");
        Band *footer = page->addBand(BandKind::PageFooter, QStringLiteral("PageFooter1"));
        footer->height = 20;
        footer->addMemo(QStringLiteral("FooterMemo"))->text = QStringLiteral("стр. [Page]");
        Band *summary = page->addBand(BandKind::ReportSummary, QStringLiteral("ReportSummary1"));
        summary->top = 100;
        summary->height = 20;
        summary->addMemo(QStringLiteral("SummaryMemo"))->text = QStringLiteral("строк: [COUNT()]");
        report.addDataSet(&ds);
    }
};

// Encodes a 6 x 6 blue square in memory, so that the picture tests have genuine PNG bytes without
// a file on disk.
QByteArray preparationPng()
{
    QImage image(6, 6, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(Preparation, MasterDatasetWithoutRowsPrintsNoRowsButFooterAndSummary)
{
    FooterReport f;
    f.report.prepare(true);
    ASSERT_EQ(f.report.prepared().pageCount(), 1);
    // The data header is missing too, as it prints only together with rows. The page footer stands
    // last in the object list, after the summary.
    EXPECT_EQ(preparedNames(f.report, 0), (std::vector<QString>{QStringLiteral("SummaryMemo"), QStringLiteral("FooterMemo")}));
    EXPECT_EQ(f.report.prepared().page(0).objects[0].text, QStringLiteral("строк: 0"));
    EXPECT_EQ(f.report.prepared().page(0).objects[1].text, QStringLiteral("стр. 1"));

    // With rows: the data header before the first, the count in the summary.
    f.rows.AppendRow({QStringLiteral("а")});
    f.rows.AppendRow({QStringLiteral("б")});
    // The template isn't touched between the runs; the dataset is read anew, so rows appended
    // after the first preparation show up.
    f.report.prepare(true);
    EXPECT_EQ(preparedNames(f.report, 0),
              (std::vector<QString>{QStringLiteral("HeaderMemo"), QStringLiteral("RowMemo"), QStringLiteral("RowMemo"),
                                    QStringLiteral("SummaryMemo"), QStringLiteral("FooterMemo")}));
    EXPECT_EQ(f.report.prepared().page(0).objects[3].text, QStringLiteral("строк: 2"));
    // A band whose dataset the caller did not give has no rows.
    f.report.removeDataSet(&f.ds);
    f.report.prepare(true);
    EXPECT_EQ(preparedNames(f.report, 0), (std::vector<QString>{QStringLiteral("SummaryMemo"), QStringLiteral("FooterMemo")}));
}

TEST(Preparation, BandsTallerThanAPageEndInFewPages)
{
    // A fixed band far taller than the page: cut, continued, and done.
    reporttest::OneMemo fixed;
    Page *page = fixed.report.page(0);
    page->paperHeight = 60; // 40 mm printable
    fixed.band->height = 1000;
    fixed.memo->setBounds(QRectF(0, 0, 200, 1000));
    fixed.memo->text = QStringLiteral("одна строка");
    fixed.memo->frame.setAll(true);
    fixed.report.prepare(true);
    const double printable = 40 * kPixelsPerMm;
    // Each page takes one printable height of the band and the last page the rest, which is why
    // the quotient is rounded up.
    const int expectedPages = int(std::ceil(1000 / printable));
    ASSERT_EQ(fixed.report.prepared().pageCount(), expectedPages);
    double total = 0;
    int withText = 0;
    for (const PreparedPage &p : fixed.report.prepared().pages()) {
        ASSERT_EQ(p.objects.size(), 1u);
        // The pieces must add up to the full 1000, so nothing is lost or printed twice at the
        // cuts. The single line of text belongs to one piece; the others carry just the frame.
        total += p.objects[0].bounds.height();
        withText += p.objects[0].text.isEmpty() ? 0 : 1;
    }
    EXPECT_NEAR(total, 1000, 1e-6);
    EXPECT_EQ(withText, 1);

    // A stretched memo of many lines continues on the next pages, line by line.
    reporttest::OneMemo stretched;
    stretched.report.page(0)->paperHeight = 60;
    stretched.band->stretched = true;
    stretched.memo->stretchMode = StretchMode::ActualHeight;
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines << QStringLiteral("строка %1").arg(i);
    stretched.memo->text = lines.join(u'\n');
    stretched.report.prepare(true);
    QStringList printed;
    for (const PreparedPage &p : stretched.report.prepared().pages())
        for (const PreparedObject &o : p.objects)
            printed << o.text.split(u'\n');
    // The pieces are split at the line breaks and joined in page order. Equality with the source
    // list means that no line was dropped, repeated or cut in two at a page end.
    EXPECT_EQ(printed, lines);
    EXPECT_GT(stretched.report.prepared().pageCount(), 2);

    // Page header and footer that leave no room: the band still prints, once.
    reporttest::OneMemo crowded;
    Page *cp = crowded.report.page(0);
    cp->paperHeight = 40; // 20 mm printable
    Band *header = cp->addBand(BandKind::PageHeader, QStringLiteral("PageHeader1"));
    header->height = 50;
    Band *footer = cp->addBand(BandKind::PageFooter, QStringLiteral("PageFooter1"));
    footer->height = 50;
    crowded.memo->text = QStringLiteral("всё равно");
    crowded.report.prepare(true);
    // The guard here is against endless paging: a band that fits on no page must not keep asking
    // for a new one.
    EXPECT_EQ(crowded.report.prepared().pageCount(), 1);
}

TEST(Preparation, BandHiddenInTheTemplateAndShownByNameBeforePreparation)
{
    reporttest::OneMemo one;
    one.memo->text = QStringLiteral("подпись");
    one.band->name = QStringLiteral("SignInfo");
    one.band->visible = false;
    one.report.prepare(true);
    // The page itself is still made; hiding its only band leaves it without objects.
    EXPECT_EQ(one.report.prepared().page(0).objects.size(), 0u);
    // The lookup ignores case, and visible belongs to the common base, so a caller can show a band
    // without knowing its type.
    ReportObject *found = one.report.findObject(QStringLiteral("signinfo"));
    ASSERT_EQ(found, one.band);
    found->visible = true;
    EXPECT_EQ(one.print(), QStringLiteral("подпись"));
}

TEST(Preparation, EmptyTemplatePreparesToNoPages)
{
    Report report;
    EXPECT_NO_THROW(report.prepare(true));
    EXPECT_EQ(report.prepared().pageCount(), 0);
    // A root element without pages is a valid template, and appending its empty result leaves the
    // count at 0.
    ReportXml::load(report, QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Report/>\n"));
    EXPECT_NO_THROW(report.prepare(false));
    EXPECT_EQ(report.prepared().pageCount(), 0);
}

TEST(Preparation, BlanksAndLineBreaksAreMeasuredAsGiven)
{
    reporttest::OneMemo one;
    one.memo->text = QStringLiteral("  а   б\r\n\r\n  в  ");
    one.memo->stretchMode = StretchMode::ActualHeight;
    // With expressions off the text reaches the layout as written, which leaves blanks and breaks
    // as the only thing measured.
    one.memo->allowExpressions = false;
    one.band->stretched = true;
    one.report.prepare(true);
    const PreparedObject &o = one.report.prepared().page(0).objects.front();
    EXPECT_EQ(o.text, QStringLiteral("  а   б\r\n\r\n  в  "));
    // Three lines: the empty line between the breaks counts as one.
    const MemoLayout layout(o.text, o.font, 196, true, false, HAlign::Left);
    ASSERT_EQ(layout.lines().size(), 3u);
    // The layout built above must use the same width, flags and alignment as the preparation, or
    // the heights differ. The memo adds 2 pixels to the height of its lines.
    EXPECT_NEAR(o.bounds.height(), layout.height() + 2, 1e-9);
    // Three times the first height gives the total only if the empty line is as tall as a line
    // with letters.
    EXPECT_NEAR(layout.lines()[0].height * 3, layout.height(), 1e-9);
    // The leading blanks take room: the first line is wider than its letters alone.
    const MemoLayout bare(QStringLiteral("а   б"), o.font, 196, true, false, HAlign::Left);
    EXPECT_GT(layout.lines()[0].naturalWidth, bare.lines()[0].naturalWidth);
}

TEST(Preparation, SameObjectNameOnTwoPagesIsKeptAndTheFirstIsFound)
{
    Report report;
    for (const char *text : {"первая", "вторая"}) {
        Page *page = report.addPage();
        Band *band = page->addBand(BandKind::ReportTitle, QStringLiteral("Title"));
        band->height = 20;
        Memo *m = band->addMemo(QStringLiteral("Sheet0_Row0_Col0"));
        // Both pages use the same object name on purpose: names needn't be unique across pages.
        m->setBounds(QRectF(0, 0, 100, 20));
        m->text = QString::fromUtf8(text);
    }
    auto *found = dynamic_cast<Memo *>(report.findObject(QStringLiteral("Sheet0_Row0_Col0")));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->text, QStringLiteral("первая"));
    // The report searches its pages in order and stops at the first match, whereas a page searches
    // only itself.
    EXPECT_EQ(report.page(1)->findObject(QStringLiteral("Sheet0_Row0_Col0"))->page(), report.page(1));
    report.prepare(true);
    ASSERT_EQ(report.prepared().pageCount(), 2);
    EXPECT_EQ(report.prepared().page(1).objects.front().text, QStringLiteral("вторая"));
    // Pages added without a name took Page1 and Page2, so the next free number is 3.
    EXPECT_EQ(report.uniqueName(QStringLiteral("Page")), QStringLiteral("Page3"));
}

TEST(Preparation, TwoReportsShareNothing)
{
    reporttest::OneMemo shared;
    reporttest::OneMemo own;
    TBufDataset rows;
    rows.FieldDefs().Add(QStringLiteral("v"), ftInteger);
    rows.CreateDataset();
    rows.AppendRow({7});
    BufReportDataSet ds(&rows, QStringLiteral("Q1"));
    own.report.addDataSet(&ds);
    // A variable's value is an expression, so a text needs its own quotes inside the string. '[X]'
    // then prints the word without them.
    shared.report.variables.setVariable(QStringLiteral("X"), QStringLiteral("'общий'"));
    own.report.variables.setVariable(QStringLiteral("X"), QStringLiteral("'свой'"));
    shared.memo->text = QStringLiteral("[X]");
    own.memo->text = QStringLiteral("[X] [Q1.\"v\"]");
    EXPECT_EQ(own.print(), QStringLiteral("свой 7"));
    EXPECT_EQ(shared.print(), QStringLiteral("общий"));
    EXPECT_EQ(shared.report.findDataSet(QStringLiteral("Q1")), nullptr);
    shared.report.prepare(false);
    // print() left one page in each report. Appending one to the first gives 1 + 1 = 2 there and
    // must leave the other at 1.
    EXPECT_EQ(shared.report.prepared().pageCount(), 2);
    EXPECT_EQ(own.report.prepared().pageCount(), 1);
}

TEST(Preparation, FailedPreparationAddsNoPagesAndTheNextOneAppends)
{
    reporttest::OneMemo one;
    one.report.page(0)->paperHeight = 60;
    one.band->rowCount = 9; // two pages of 20-pixel rows
    // The text holds the run's mark, the page and the total, so each prepared memo shows which run
    // it came from and how its pages were counted.
    one.memo->text = QStringLiteral("[Part] [Page]/[TotalPages]");
    one.report.variables.setVariable(QStringLiteral("Part"), QStringLiteral("'первая'"));
    one.report.prepare(true);
    ASSERT_EQ(one.report.prepared().pageCount(), 2);
    one.memo->text = QStringLiteral("[Part] [Missing]");
    // The unknown name is met only while the rows are being printed, so the failure comes after
    // preparation has begun. The earlier two pages must still be there.
    EXPECT_THROW(one.report.prepare(false), EReportExpressionError);
    EXPECT_EQ(one.report.prepared().pageCount(), 2);
    // Even with prepare(true) the old pages survive a failure: they may be dropped only once the
    // new ones are complete.
    EXPECT_THROW(one.report.prepare(true), EReportExpressionError);
    EXPECT_EQ(one.report.prepared().pageCount(), 2);
    one.memo->text = QStringLiteral("[Part] [Page]/[TotalPages]");
    one.report.variables.setVariable(QStringLiteral("Part"), QStringLiteral("'вторая'"));
    one.report.prepare(false);
    ASSERT_EQ(one.report.prepared().pageCount(), 4);
    // Page 1 is the last of the first run and page 2 the first of the second. Numbers and totals
    // count within a run, so the appended page reads 1/2 and not 3/4.
    EXPECT_EQ(one.report.prepared().page(1).objects.back().text, QStringLiteral("первая 2/2"));
    EXPECT_EQ(one.report.prepared().page(2).objects.front().text, QStringLiteral("вторая 1/2"));
}

TEST(Preparation, RecordCallbacksRunBeforeTheRowIsRead)
{
    QStringList events;
    FunctionRegistry::instance().add(FunctionEntry{QStringLiteral("ЗаписатьЧтение"), QStringLiteral("function ЗаписатьЧтение(x: string): string"),
                                                   QStringLiteral("Тест"), QString(),
                                                   [&](const QVariantList &args, CallContext &) {
                                                       // The function is a probe: it notes when the
                                                       // expression is evaluated and hands its argument
                                                       // back unchanged.
                                                       events << QStringLiteral("read ") + args.value(0).toString();
                                                       return args.value(0);
                                                   }});
    // The registry outlives this test and the function holds a reference to the local event list.
    // The guard is declared after the list and so removes the function before the list dies.
    const auto cleanup = qScopeGuard([] { FunctionRegistry::instance().remove(QStringLiteral("ЗаписатьЧтение")); });
    FooterReport f;
    f.rows.AppendRow({QStringLiteral("а")});
    f.rows.AppendRow({QStringLiteral("б")});
    f.ds.afterFirst = [&](ReportDataSet &d) { events << QStringLiteral("first ") + d.value(QStringLiteral("name")).toString(); };
    f.ds.afterNext = [&](ReportDataSet &d) {
        // The callback also runs for the step past the last row, where there is no value to read,
        // so eof() is asked first.
        events << QStringLiteral("next ") + (d.eof() ? QStringLiteral("eof") : d.value(QStringLiteral("name")).toString());
    };
    dynamic_cast<Memo *>(f.report.findObject(QStringLiteral("RowMemo")))->text = QStringLiteral("[ЗаписатьЧтение(Rows.\"name\")]");
    f.report.prepare(true);
    // Each move is reported before its row is read, which lets a callback prepare data for that
    // row. A look-ahead would put "next б" before "read а" and fail here.
    EXPECT_EQ(events, (QStringList{QStringLiteral("first а"), QStringLiteral("read а"), QStringLiteral("next б"),
                                   QStringLiteral("read б"), QStringLiteral("next eof")}));
}

TEST(Preparation, PreparedPagesOwnCopiesOfWhatTheyShow)
{
    const QByteArray png = preparationPng();
    // Held by pointers so that the test can destroy datasets and template in a chosen order while
    // the prepared pages live on.
    auto report = std::make_unique<Report>();
    auto rows = std::make_unique<TBufDataset>();
    rows->FieldDefs().Add(QStringLiteral("photo"), ftBlob);
    rows->FieldDefs().Add(QStringLiteral("name"), ftString, 20);
    rows->CreateDataset();
    rows->AppendRow({png, QStringLiteral("Иванов")});
    auto ds = std::make_unique<BufReportDataSet>(rows.get(), QStringLiteral("People"));
    report->addDataSet(ds.get());
    Band *band = report->addPage()->addBand(BandKind::MasterData, QStringLiteral("MasterData1"));
    band->dataSetName = QStringLiteral("People");
    band->height = 30;
    Picture *photo = band->addPicture(QStringLiteral("Photo"));
    // The pictures cover three sources: a blob field, a name resolved through the provider, and
    // bytes loaded into the template. All three must end up as bytes in the prepared object.
    photo->dataField = QStringLiteral("photo");
    photo->setBounds(QRectF(0, 0, 30, 30));
    Picture *logo = band->addPicture(QStringLiteral("Logo"));
    logo->pictureName = QStringLiteral("Dep_Logo");
    Picture *own = band->addPicture(QStringLiteral("Own"));
    own->loadFromBytes(png);
    Memo *name = band->addMemo(QStringLiteral("Name"));
    name->dataField = QStringLiteral("name");
    setPictureProvider([&](const QString &n) { return n == u"Dep_Logo" ? png : QByteArray(); });
    // The provider refers to the local PNG bytes, so it must be unset before they go; the guard
    // does so on every way out of the test.
    const auto restore = qScopeGuard([] { setPictureProvider(nullptr); });
    report->prepare(true);

    // The datasets go, and so does the template.
    ds.reset();
    EXPECT_TRUE(report->dataSets().empty());
    rows.reset();
    // This drops the template pages only. The prepared pages read below stay.
    report->clearTemplate();
    const auto &objects = report->prepared().page(0).objects;
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[0].picture, png);
    EXPECT_EQ(objects[1].picture, png);
    EXPECT_EQ(objects[2].picture, png);
    EXPECT_EQ(objects[3].text, QStringLiteral("Иванов"));
    // Empty bytes clear a picture.
    Report again;
    Picture *p = again.addPage()->addBand(BandKind::ReportTitle, QStringLiteral("T"))->addPicture(QStringLiteral("P"));
    p->loadFromBytes(png);
    p->loadFromBytes(QByteArray());
    EXPECT_TRUE(p->data.isEmpty());
}

TEST(Preparation, ModelOperationsOfPagesBandsAndObjects)
{
    Report report;
    Page *a = report.addPage();
    Page *c = report.addPage();
    Page *b = report.insertPage(1, QStringLiteral("Middle"));
    EXPECT_EQ(a->name, QStringLiteral("Page1"));
    EXPECT_EQ(c->name, QStringLiteral("Page2"));
    EXPECT_EQ(report.indexOfPage(b), 1);
    // The index is the position after the move: from the order a, b, c, moving a to 2 gives b, c,
    // a.
    report.movePage(a, 2);
    EXPECT_EQ(report.page(0), b);
    EXPECT_EQ(report.page(2), a);
    EXPECT_EQ(report.findPage(QStringLiteral("middle")), b);

    Band *title = b->addBand(BandKind::ReportTitle, QStringLiteral("Title"));
    Band *child = b->addBand(BandKind::Child, QStringLiteral("Child1"));
    // The link only joins the two bands for printing; the child still belongs to the page, as the
    // lookup and the object count below show.
    title->child = child;
    Memo *m = child->addMemo(QStringLiteral("Deep"));
    EXPECT_EQ(b->findObject(QStringLiteral("deep")), m);
    EXPECT_EQ(m->page(), b);
    EXPECT_EQ(m->report(), &report);
    // Counted through all levels: the two bands and the memo inside the child band.
    EXPECT_EQ(b->allObjects().size(), 3u);
    // Nesting is checked when an object is added: a page refuses a bare memo, and a memo refuses
    // any child.
    EXPECT_THROW(b->addObject(std::make_unique<Memo>()), EReportError);
    EXPECT_THROW(m->addObject(std::make_unique<Memo>()), EReportError);
    // Removing a band clears the Child links to it.
    b->removeObject(child);
    EXPECT_EQ(title->child, nullptr);
    // The memo left together with its band, so neither m nor child is used from here on.
    EXPECT_EQ(b->findObject(QStringLiteral("Deep")), nullptr);

    b->setOrientation(PageOrientation::Landscape);
    EXPECT_EQ(b->paperWidth, 297);
    EXPECT_EQ(b->paperHeight, 210);
    // The width is given in pixels and without margins: 100 mm of print plus 20 mm of margins
    // makes the paper 120 mm wide.
    b->setPrintableWidth(100 * kPixelsPerMm);
    EXPECT_NEAR(b->paperWidth, 120, 1e-9);

    report.removePage(c);
    EXPECT_EQ(report.pageCount(), 2);
}

TEST(Preparation, PreparedPageOperations)
{
    reporttest::OneMemo one;
    one.memo->text = QStringLiteral("один");
    // Differs only in case from the name searched below, so that both memos must be found, in the
    // order in which they were printed.
    Memo *two = one.band->addMemo(QStringLiteral("memo1"));
    two->setBounds(QRectF(0, 0, 50, 20));
    two->text = QStringLiteral("два");
    one.report.prepare(true);
    PreparedReport &prepared = one.report.prepared();
    const auto byName = prepared.objectsByName(0, QStringLiteral("MEMO1"));
    ASSERT_EQ(byName.size(), 2u);
    EXPECT_EQ(byName[1]->text, QStringLiteral("два"));
    // A copy, so the changes below leave the prepared memo as it is.
    PreparedObject entry = *byName[0];
    entry.name = QStringLiteral("Added");
    entry.text = QStringLiteral("очень длинный текст, который не помещается в одну строку узкого поля");
    // Only the width shrinks; the height stays as copied, so the height needed has to be worked
    // out from the text.
    entry.bounds.setWidth(60);
    PreparedObject &added = prepared.addMemo(0, entry);
    const double needed = PreparedReport::textHeight(added);
    // Text is laid out 4 pixels narrower than the memo, here in 56, and the memo needs 2 more than
    // the lines are high.
    const MemoLayout layout(entry.text, entry.font, 60 - 4, true, false, HAlign::Left);
    EXPECT_GT(layout.lines().size(), 3u);
    EXPECT_NEAR(needed, layout.height() + 2, 1e-9);
    // The same address shows that the lookup gives the stored object and not a copy.
    EXPECT_EQ(prepared.findObject(0, QStringLiteral("added")), &prepared.objects(0).back());
    PreparedPage copy = prepared.page(0);
    copy.name = QStringLiteral("pTOC");
    prepared.replacePage(0, copy);
    EXPECT_EQ(prepared.page(0).name, QStringLiteral("pTOC"));
    // The replacement takes over the whole object list: the two printed memos and the added one.
    EXPECT_EQ(prepared.page(0).objects.size(), 3u);
    // The report has one page, so index 1 is the first one out of range and must throw.
    EXPECT_THROW(prepared.page(1), EReportError);
}
