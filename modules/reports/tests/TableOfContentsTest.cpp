// The contents builder on prepared pages made by hand: entries, merging,
// page ranges, level offsets, font styles and the three errors.
#include "Exception.h"
#include "PreparedReport.h"
#include "Report.h"
#include "TableOfContents.h"

#include "ModalDriver.h"

#include <gtest/gtest.h>

namespace {

using xp::report::PreparedObject;
using xp::report::PreparedPage;

// Every object made here is 20 high with a left gap of 3; the indent checks further down count
// from that 3.
PreparedObject tocMemo(const QString &Name, const QString &Text, const QString &Style, double Top)
{
    PreparedObject o;
    o.name = Name;
    o.text = Text;
    o.styleName = Style;
    o.bounds = QRectF(40, Top, 300, 20);
    o.gapLeft = 3;
    return o;
}

// pTOC first, then the pages with their headings (style, text) each.
void tocPages(xp::report::Report &R, const std::vector<std::vector<std::pair<const char *, const char *>>> &Pages)
{
    // The contents page goes in first, so it has index 0 and page number 1, and the first element
    // of Pages becomes page 2.
    PreparedPage toc;
    toc.name = QStringLiteral("pTOC");
    toc.objects.push_back(tocMemo(QStringLiteral("mTOCText"), QString(), QString(), 100));
    toc.objects.push_back(tocMemo(QStringLiteral("mTOCPagenumber"), QString(), QString(), 100));
    // Both memos share the top of 100 and the height of 20, so text and page number start out on
    // one row.
    toc.objects.back().bounds = QRectF(400, 100, 60, 20);
    R.prepared().addPage(toc);
    // An empty list of headings still adds a page, which lets a test leave a gap in the numbering.
    for (const auto &headings : Pages) {
        PreparedPage p;
        p.name = QStringLiteral("Page1");
        double top = 10;
        for (const auto &h : headings) {
            p.objects.push_back(tocMemo(QString(), QString::fromUtf8(h.second), QString::fromLatin1(h.first), top));
            // The step of 30 exceeds the height of 20, so headings on one page don't overlap.
            top += 30;
        }
        R.prepared().addPage(p);
    }
}

// The texts come in object order, and only from page 0, so the pages must have been set up by
// tocPages.
QStringList tocTexts(const xp::report::Report &R)
{
    QStringList out;
    for (const PreparedObject &o : R.prepared().page(0).objects)
        out.append(o.text);
    return out;
}

TEST(TableOfContents, OneHeadingOverPagesBecomesOneEntryWithARange)
{
    for (bool range : {true, false}) {
        xp::report::Report r;
        // Pages 3, 4 and 5 carry the heading (page 2 has none).
        tocPages(r, {{}, {{"H1", " \tГлава 1\r\n"}}, {{"H1", "Глава 1"}}, {{"h1", "Глава 1"}}});
        // The three headings differ in outer blanks, a line break and the case of the style name;
        // they must still count as one.
        TTableOfContents toc(&r);
        toc.AddStyle(QStringLiteral("H1"));
        toc.PageNumberRange = range;
        toc.Build();
        EXPECT_EQ(toc.ContentPage, 0);
        ASSERT_EQ(toc.Lines.size(), 1u);
        // Without a range the entry shows the page where the heading first appears, here 3.
        EXPECT_EQ(tocTexts(r), (QStringList{QStringLiteral("Глава 1"), range ? QStringLiteral("3 - 5") : QStringLiteral("3")}));
    }
}

TEST(TableOfContents, EqualHeadingsMergeOnlyWithoutAnEntryBetween)
{
    xp::report::Report r;
    // The headings fall on pages 2, 3, 4 and 6. Б separates the first А from the second, while the
    // empty page 5 doesn't separate the last two.
    tocPages(r, {{{"H1", "А"}}, {{"H2", "Б"}}, {{"H1", "А"}}, {}, {{"H1", "А"}}});
    TTableOfContents toc(&r);
    toc.AddStyle(QStringLiteral("H1"));
    toc.AddStyle(QStringLiteral("H2"));
    toc.PageNumberRange = true;
    toc.LevelOffset = 10;
    toc.CopyFontStyle = true;
    toc.Build();
    const auto &objs = r.prepared().page(0).objects;
    // Three entries of two objects each: entry n has its text at 2n and its page number at 2n + 1.
    // The assertion stops the test before the indexing below could run past the end.
    ASSERT_EQ(objs.size(), 6u);
    EXPECT_EQ(objs[0].text, QStringLiteral("А"));
    EXPECT_EQ(objs[1].text, QStringLiteral("2"));
    EXPECT_EQ(objs[2].text, QStringLiteral("Б"));
    EXPECT_EQ(objs[3].text, QStringLiteral("3"));
    EXPECT_EQ(objs[4].text, QStringLiteral("А"));
    EXPECT_EQ(objs[5].text, QStringLiteral("4 - 6"));
    // The first entry keeps the template's gap; a level-1 entry gets the offset.
    EXPECT_DOUBLE_EQ(objs[0].gapLeft, 3);
    // H2 was added second and so is level 1: 3 + 1 * 10 = 13.
    EXPECT_DOUBLE_EQ(objs[2].gapLeft, 13);
    // Back at level 0 the gap is 3 again, so the offset counts from the template's gap and doesn't
    // add up from entry to entry.
    EXPECT_DOUBLE_EQ(objs[4].gapLeft, 3);
    // Each entry right under the one before, the page memo beside it.
    EXPECT_DOUBLE_EQ(objs[2].bounds.top(), objs[0].bounds.bottom());
    EXPECT_DOUBLE_EQ(objs[4].bounds.top(), objs[2].bounds.bottom());
    EXPECT_DOUBLE_EQ(objs[3].bounds.top(), objs[1].bounds.bottom());
    EXPECT_DOUBLE_EQ(objs[3].bounds.height(), objs[2].bounds.height());
}

TEST(TableOfContents, FontStyleIsCopiedWhenAsked)
{
    for (bool copy : {true, false}) {
        xp::report::Report r;
        tocPages(r, {{{"H1", "Жирный"}}});
        // The heading is on page 1 because page 0 holds the contents; its font has to be set
        // before Build reads it.
        r.prepared().page(1).objects[0].font.bold = true;
        r.prepared().page(1).objects[0].font.italic = true;
        TTableOfContents toc(&r);
        toc.AddStyle(QStringLiteral("H1"));
        toc.CopyFontStyle = copy;
        toc.Build();
        EXPECT_EQ(r.prepared().page(0).objects[0].font.bold, copy);
        EXPECT_EQ(r.prepared().page(0).objects[0].font.italic, copy);
    }
}

TEST(TableOfContents, MissingPageOrMemosRaiseTheirMessages)
{
    const struct
    {
        const char *page, *text, *number, *message;
    } cases[] = {
        {"Other", "mTOCText", "mTOCPagenumber", "Не найдена страница содержания"},
        {"pTOC", "NoText", "mTOCPagenumber", "Не найдено поле для вывода заголовка"},
        {"pTOC", "mTOCText", "NoNumber", "Не найдено поле для вывода номера страницы"},
    };
    // Each case changes just one of the three names the builder looks for, while the prepared page
    // stays the same, so only that lookup can fail.
    for (const auto &c : cases) {
        xp::report::Report r;
        tocPages(r, {{{"H1", "А"}}});
        TTableOfContents toc(&r);
        toc.AddStyle(QStringLiteral("H1"));
        toc.ContentPageName = QString::fromLatin1(c.page);
        toc.TextMemoName = QString::fromLatin1(c.text);
        toc.PageMemoName = QString::fromLatin1(c.number);
        try {
            // Reaching the next line means that nothing was thrown, which must fail the test too.
            toc.Build();
            ADD_FAILURE() << c.message;
        } catch (const Exception &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

// A builder whose filling of the page fails after the first entry.
class TFailingContents : public TTableOfContents
{
public:
    using TTableOfContents::TTableOfContents;

protected:
    // Build reaches this override in place of the real filling. The two numbers are indexes into
    // the objects of Page.
    void render(xp::report::PreparedPage &Page, int TextMemo, int PageMemo) override
    {
        // The text changes before the throw, so the test can tell a page written back from one
        // left untouched.
        Page.objects[size_t(TextMemo)].text = QStringLiteral("начато");
        throw Exception(QStringLiteral("сбой вывода"));
    }
};

TEST(TableOfContents, AFailureWhileFillingThePageIsToldAndNotPassedOn)
{
    xp::report::Report r;
    tocPages(r, {{{"H1", "Глава 1"}}});
    TFailingContents toc(&r);
    toc.AddStyle(QStringLiteral("H1"));
    xp::testing::ModalDriver boxes;
    // The answer is set up before Build, because the modal box holds up the call until it is
    // closed.
    boxes.press(QStringLiteral("Ок"));
    EXPECT_NO_THROW(toc.Build());
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Ошибка при подготовке содержания"));
    // The page is written back as far as it was filled.
    EXPECT_EQ(tocTexts(r).first(), QStringLiteral("начато"));
    // The contents page and the one heading page: the failure neither adds nor removes a page.
    EXPECT_EQ(r.prepared().pageCount(), 2);
}

TEST(TableOfContents, PageWithoutHeadingsStaysAsInTheTemplate)
{
    xp::report::Report r;
    tocPages(r, {{{"Other", "А"}}});
    // Taken before Build; comparing the whole list also catches an added or removed memo.
    const QStringList before = tocTexts(r);
    TTableOfContents toc(&r);
    toc.AddStyle(QStringLiteral("H1"));
    EXPECT_NO_THROW(toc.Build());
    EXPECT_EQ(tocTexts(r), before);
}

} // namespace
