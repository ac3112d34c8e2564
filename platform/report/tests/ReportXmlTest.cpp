/*
 * Pins down the XML form of report templates: a Report is built in code or from literal text,
 * passed through ReportXml::save and ReportXml::load, and compared as bytes, as single lines or as
 * reloaded objects. Two helpers cut the saved bytes into lines, since several checks depend on an
 * element's tag standing whole on one line. Where a test closes the loop, it loads the bytes into
 * another Report, so nothing left in the first can hide a loss. The fault cases start from a
 * report that already holds a memo, so a half-applied load would show.
 */
#include "ReportTestSupport.h"

#include "PreparedReport.h"
#include "ReportError.h"
#include "ReportXml.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace xp::report;

namespace {

QStringList xmlLines(const QByteArray &bytes)
{
    // Empty parts are kept, so joining the list with the same line break gives the text back,
    // including the break at its end.
    return QString::fromUtf8(bytes).split(u'\n');
}

// Gives the first line holding the needle, so a needle that fits several elements answers for the
// topmost one. No match gives a null string, which contains nothing, so a positive check on it
// fails without a separate test for presence.
QString xmlLineOf(const QByteArray &bytes, const QString &needle)
{
    for (const QString &line : xmlLines(bytes))
        if (line.contains(needle))
            return line;
    return QString();
}

} // namespace

// The text must come back byte for byte, so it is written in the exact layout that save uses:
// two-space indents, attributes in the fixed order, unknown ones last on their element, and a line
// break at the end.
TEST(ReportXml, UnknownAttributesSurviveOnTheirElements)
{
    const QByteArray text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                            "<Report Name=\"R\" Future=\"1\">\n"
                            "  <Page Name=\"P\" PageColor=\"blue\">\n"
                            "    <Band Kind=\"MasterData\" Name=\"B\" Height=\"20\" Columns=\"2\" Zebra=\"odd\">\n"
                            "      <Memo Name=\"M\" Text=\"x\" Shadow.Depth=\"3\"/>\n"
                            "    </Band>\n"
                            "  </Page>\n"
                            "</Report>\n";
    Report report;
    ReportXml::load(report, text);
    auto *memo = dynamic_cast<Memo *>(report.findObject(QStringLiteral("M")));
    ASSERT_NE(memo, nullptr);
    // The memo takes Name and Text itself, so one attribute is left over. The assert also guards
    // the front() call below, which needs a list that is not empty.
    ASSERT_EQ(memo->extraAttributes.size(), 1);
    EXPECT_EQ(memo->extraAttributes.front().first, QStringLiteral("Shadow.Depth"));
    // Known attributes first in their fixed order, then the unknown ones as read.
    const QByteArray saved = ReportXml::save(report);
    EXPECT_EQ(saved.toStdString(), text.toStdString());
    Report again;
    ReportXml::load(again, saved);
    // A second round from the saved bytes shows that the form is stable and that load and save add
    // or reorder nothing.
    EXPECT_EQ(ReportXml::save(again), saved);
}

// Properties left at their defaults are not written. Whole lines are compared, so an attribute
// that newly appears by default fails here.
TEST(ReportXml, MemoMadeInCodeSavesOnlyWhatWasSet)
{
    Report report;
    Band *band = report.addPage()->addBand(BandKind::MasterData, QStringLiteral("MasterData1"));
    Memo *memo = band->addMemo(QStringLiteral("Memo1"));
    memo->text = QStringLiteral("Итого");
    memo->font.bold = true;
    memo->width = 120.5;
    const QByteArray saved = ReportXml::save(report);
    EXPECT_EQ(xmlLineOf(saved, QStringLiteral("<Memo")).toStdString(),
              "      <Memo Name=\"Memo1\" Width=\"120.5\" Text=\"Итого\" Font.Bold=\"1\"/>");
    EXPECT_EQ(xmlLineOf(saved, QStringLiteral("<Band")).toStdString(),
              "    <Band Kind=\"MasterData\" Name=\"MasterData1\">");
    // addPage() was given no name, and the page still saves with one, Page1.
    EXPECT_EQ(xmlLineOf(saved, QStringLiteral("<Page")).toStdString(), "  <Page Name=\"Page1\">");
}

// Guards the layout that a line-by-line font replacement relies on: one element per line, with its
// font name on that same line.
TEST(ReportXml, EachObjectsFontNameStandsOnItsOwnLine)
{
    Report report;
    Style s;
    s.name = QStringLiteral("Заголовок");
    s.font.name = QStringLiteral("PT Astra Serif");
    report.styles.push_back(s);
    Band *band = report.addPage()->addBand(BandKind::ReportTitle, QStringLiteral("ReportTitle1"));
    Memo *serif = band->addMemo(QStringLiteral("Serif"));
    serif->font.name = QStringLiteral("PT Astra Serif");
    // A decoy that looks like a font attribute. Saving escapes its quotes, so a search for
    // Font.Name= followed by a real quote cannot hit it.
    serif->text = QStringLiteral("Font.Name=\"Liberation Sans\" in the text is not a font");
    Memo *sans = band->addMemo(QStringLiteral("Sans"));
    sans->font.name = QStringLiteral("Liberation Sans");
    band->addMemo(QStringLiteral("Plain"));
    const QByteArray saved = ReportXml::save(report);
    for (const QString &line : xmlLines(saved)) {
        if (!line.contains(QStringLiteral("Font.Name=")))
            continue;
        // One element per line, its font on that line, written as the attribute itself.
        EXPECT_EQ(line.count(QStringLiteral("<")), 1) << line.toStdString();
    }
    // The needle cannot match a font attribute by mistake, because in "PT Astra Serif" the opening
    // quote does not stand directly before Serif. The space before Font.Name shows that an
    // attribute starts there.
    EXPECT_TRUE(xmlLineOf(saved, QStringLiteral("Name=\"Serif\"")).contains(QStringLiteral(" Font.Name=\"PT Astra Serif\"")));
    EXPECT_TRUE(xmlLineOf(saved, QStringLiteral("Name=\"Sans\"")).contains(QStringLiteral(" Font.Name=\"Liberation Sans\"")));
    EXPECT_FALSE(xmlLineOf(saved, QStringLiteral("Name=\"Plain\"")).contains(QStringLiteral("Font.Name")));

    // A caller maps the first font attribute of each line, line by line.
    QStringList mapped;
    // The style and the memo Serif both carry the old font, so two lines change and the others
    // pass through as they are.
    for (QString line : xmlLines(saved)) {
        const QString from = QStringLiteral("Font.Name=\"PT Astra Serif\"");
        const qsizetype at = line.indexOf(from);
        if (at >= 0)
            line.replace(at, from.size(), QStringLiteral("Font.Name=\"Times New Roman\""));
        mapped << line;
    }
    Report loaded;
    ReportXml::load(loaded, mapped.join(u'\n').toUtf8());
    EXPECT_EQ(dynamic_cast<Memo *>(loaded.findObject(QStringLiteral("Serif")))->font.name, QStringLiteral("Times New Roman"));
    EXPECT_EQ(loaded.findStyle(QStringLiteral("Заголовок"))->font.name, QStringLiteral("Times New Roman"));
    // The escaped quote inside the text kept the text's own copy apart.
    EXPECT_EQ(dynamic_cast<Memo *>(loaded.findObject(QStringLiteral("Serif")))->text, serif->text);
}

// An XML parser turns a raw tab or line break inside an attribute into a space. Written as
// character references they survive the reload, and the element stays on one line.
TEST(ReportXml, LineBreaksStayOnTheLineAsCharacterReferences)
{
    Report report;
    Memo *memo = report.addPage()->addBand(BandKind::ReportTitle, QStringLiteral("T"))->addMemo(QStringLiteral("M"));
    memo->text = QStringLiteral("первая\r\nвторая\tс табуляцией & <знаками> \"кавычек\"");
    report.script = QStringList{QStringLiteral("begin"), QStringLiteral("  // комментарий"), QStringLiteral("end.")};
    report.variables.addVariable(QStringLiteral("QOVA"), QStringLiteral("Текст"), QStringLiteral("строка 1\r\nстрока ''2''"));
    const QByteArray saved = ReportXml::save(report);
    EXPECT_TRUE(xmlLineOf(saved, QStringLiteral("<Memo")).contains(
        QStringLiteral("Text=\"первая&#13;&#10;вторая&#9;с табуляцией &amp; &lt;знаками&gt; &quot;кавычек&quot;\"")));
    Report loaded;
    ReportXml::load(loaded, saved);
    EXPECT_EQ(dynamic_cast<Memo *>(loaded.findObject(QStringLiteral("M")))->text, memo->text);
    EXPECT_EQ(loaded.script, report.script);
    // The variable was added as Текст and is read as текст, so the lookup ignores case. The
    // doubled quotes come back doubled.
    EXPECT_EQ(loaded.variables.text(QStringLiteral("текст")), QStringLiteral("строка 1\r\nстрока ''2''"));
    EXPECT_EQ(ReportXml::save(loaded), saved);
}

// A report with the default script saves no Script element, and loading such a text gives the
// default script back. An empty script therefore needs an element of its own, or the two could not
// be told apart.
TEST(ReportXml, EmptyTemplateAndDefaultScript)
{
    Report report;
    EXPECT_EQ(ReportXml::save(report).toStdString(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Report/>\n");
    Report loaded;
    // This page must be gone after the load, although the loaded text names no pages at all.
    loaded.addPage(QStringLiteral("Old"));
    ReportXml::load(loaded, ReportXml::save(report));
    EXPECT_EQ(loaded.pageCount(), 0);
    EXPECT_EQ(loaded.script, Report::defaultScript());
    // An empty script is not the default one and is kept as empty.
    report.script.clear();
    const QByteArray saved = ReportXml::save(report);
    EXPECT_TRUE(saved.contains("<Script/>"));
    ReportXml::load(loaded, saved);
    EXPECT_TRUE(loaded.script.isEmpty());
}

TEST(ReportXml, LoadingReplacesTheTemplateButKeepsDatasetsAndPreparedPages)
{
    reporttest::OneMemo first;
    first.memo->text = QStringLiteral("раньше");
    TBufDataset rows;
    rows.FieldDefs().Add(QStringLiteral("id"), ftInteger);
    rows.CreateDataset();
    BufReportDataSet ds(&rows, QStringLiteral("Rows"));
    first.report.addDataSet(&ds);
    first.report.name = QStringLiteral("Старый");
    first.report.variables.setVariable(QStringLiteral("Old"), QStringLiteral("1"));
    first.report.prepare(true);
    // A prepared page has to exist before the load, or the last check would prove nothing.
    ASSERT_EQ(first.report.prepared().pageCount(), 1);

    Report other;
    other.name = QStringLiteral("Новый");
    other.addPage(QStringLiteral("NewPage"));
    ReportXml::load(first.report, ReportXml::save(other));
    EXPECT_EQ(first.report.name, QStringLiteral("Новый"));
    EXPECT_EQ(first.report.pageCount(), 1);
    EXPECT_EQ(first.report.page(0)->name, QStringLiteral("NewPage"));
    // Looked up by name and not through first.memo, since the load has replaced the template that
    // memo belonged to.
    EXPECT_EQ(first.report.findObject(QStringLiteral("Memo1")), nullptr);
    EXPECT_FALSE(first.report.variables.contains(QStringLiteral("Old")));
    EXPECT_EQ(first.report.findDataSet(QStringLiteral("rows")), &ds);
    EXPECT_EQ(first.report.prepared().pageCount(), 1);
}

TEST(ReportXml, FaultsNameTheLineAndLeaveTheReportAsItWas)
{
    struct Case
    {
        const char *text;
        const char *part;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\"?>\n<Report>\n  <Page Name=\"P\">\n  </Pag>\n</Report>\n", "строка 4"},
        {"<?xml version=\"1.0\"?>\n<Report>\n  <Page Name=\"P\">\n    <Gauge Name=\"B\"/>\n  </Page>\n</Report>\n",
         "неизвестный вид объекта Gauge"},
        {"<?xml version=\"1.0\"?>\n<Report>\n  <Page>\n    <Band Kind=\"Sideways\"/>\n  </Page>\n</Report>\n",
         "Sideways"},
        {"<?xml version=\"1.0\"?>\n<Report>\n  <Page>\n    <Band Kind=\"MasterData\" Name=\"B\" Height=\"high\"/>\n  </Page>\n</Report>\n",
         "Height"},
        {"<?xml version=\"1.0\"?>\n<Report>\n  <Page>\n    <Band Kind=\"MasterData\" Name=\"B\" Child=\"Nowhere\"/>\n  </Page>\n</Report>\n",
         "Nowhere"},
        {"<?xml version=\"1.0\"?>\n<Report>\n  <Page>\n    <Memo Name=\"OnPage\"/>\n  </Page>\n</Report>\n", "OnPage"},
        {"<?xml version=\"1.0\"?>\n<Template/>\n", "Report"},
        {"", "Report"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        reporttest::OneMemo kept;
        try {
            ReportXml::load(kept.report, QByteArray(c.text));
            ADD_FAILURE() << "loaded";
        } catch (const EReportXmlError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.part))) << e.message().toStdString();
        }
        // Checked after the catch, so it holds for each case. Several faults sit inside a Page
        // that opens correctly, so a load that changed the report while reading would have dropped
        // Memo1 by then.
        EXPECT_NE(kept.report.findObject(QStringLiteral("Memo1")), nullptr);
    }
}

TEST(ReportXml, StreamsReadAndWriteTheSameBytes)
{
    const QString dir = reporttest::caseDir(QStringLiteral("group_sum"));
    // The stored template has to be in the exact form that save writes, because it is compared
    // byte for byte. A hand edit that changes spacing or attribute order fails here.
    const QByteArray bytes = reporttest::readBytes(dir + QStringLiteral("/template.xml"));
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    Report report;
    ReportXml::load(report, in);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ReportXml::save(report, out);
    EXPECT_EQ(out.data(), bytes);
}
