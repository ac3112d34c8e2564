/*
 * Builds a table of contents inside a report that is already prepared. Build gathers the headings
 * by their style into Lines, joins neighbours with the same text, finds the contents page and
 * writes the rows into a copy of it, which then replaces the page. The styles must be added before
 * Build, and the report must outlive this object, which only points to it.
 */
#include "TableOfContents.h"

#include "Exception.h"
#include "PreparedReport.h"
#include "Report.h"
#include "xpMessageUnit.h"

namespace {

// Leading and trailing tabs, line breaks and blanks.
QString tocTrimmedHeading(const QString &Text)
{
    auto strip = [](QChar c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == u' '; };
    qsizetype b = 0, e = Text.size();
    while (b < e && strip(Text[b]))
        ++b;
    while (e > b && strip(Text[e - 1]))
        --e;
    return Text.mid(b, e - b);
}

int tocFindObject(const xp::report::PreparedPage &Page, const QString &Name)
{
    for (size_t i = 0; i < Page.objects.size(); ++i)
        if (Page.objects[i].name.compare(Name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace

TTableOfContents::TTableOfContents(xp::report::Report *Report) : Report(Report)
{
}

TTableOfContents::~TTableOfContents() = default;

// The order of the calls sets the levels: the first style added is level 0, the next one level 1.
void TTableOfContents::AddStyle(const QString &StyleName)
{
    Styles.append(StyleName);
}

void TTableOfContents::collect()
{
    Lines.clear();
    const xp::report::PreparedReport &prepared = Report->prepared();
    for (int i = 0; i < prepared.pageCount(); ++i)
        for (const xp::report::PreparedObject &o : prepared.page(i).objects) {
            if (o.kind != xp::report::PreparedKind::Memo || o.styleName.isEmpty())
                continue;
            int level = -1;
            for (int s = 0; s < Styles.size(); ++s)
                if (Styles[s].compare(o.styleName, Qt::CaseInsensitive) == 0) {
                    level = s;
                    break;
                }
            if (level < 0)
                continue;
            auto data = std::make_unique<TTOCLineData>();
            data->Level = level;
            // Counted from the front of the prepared report, pages before the contents included:
            // index 4 is shown as page 5.
            data->PageFrom = data->PageTo = i + 1;
            data->FontStyle = o.font.styleBits();
            Lines.push_back({tocTrimmedHeading(o.text), std::move(data)});
        }
}

void TTableOfContents::merge()
{
    size_t i = 0;
    while (i + 1 < Lines.size()) {
        // Only direct neighbours are joined. The index stays put after a join so that longer runs
        // collapse too: one heading on pages 3, 4 and 5 becomes a single line from 3 to 5, with
        // the level and font style of the first.
        if (Lines[i].Text == Lines[i + 1].Text) {
            Lines[i].Data->PageTo = Lines[i + 1].Data->PageTo;
            Lines.erase(Lines.begin() + qsizetype(i + 1));
        } else {
            ++i;
        }
    }
}

void TTableOfContents::render(xp::report::PreparedPage &Page, int TextMemo, int PageMemo)
{
    using xp::report::PreparedObject;
    // Kept apart because the indent of a copied row is counted from the template, not from the row
    // above: with LevelOffset 10 and a gap of 4, level 2 gives 24.
    const double templateGap = Page.objects[size_t(TextMemo)].gapLeft;
    int prevText = TextMemo;
    int prevPage = PageMemo;
    for (size_t n = 0; n < Lines.size(); ++n) {
        const TTOCLineData &d = *Lines[n].Data;
        int text = TextMemo;
        int page = PageMemo;
        if (n > 0) {
            // Both memos are copied before the push_back calls, which may move the vector's
            // storage; for the same reason rows are remembered by index and not by reference.
            PreparedObject t = Page.objects[size_t(prevText)];
            t.name.clear();
            t.bounds.moveTop(t.bounds.bottom());
            t.gapLeft = d.Level * LevelOffset + templateGap;
            t.stretchMode = xp::report::StretchMode::ActualHeight;
            PreparedObject p = Page.objects[size_t(prevPage)];
            p.name.clear();
            p.bounds.moveTop(p.bounds.bottom());
            p.bounds.setHeight(t.bounds.height());
            Page.objects.push_back(std::move(t));
            text = int(Page.objects.size()) - 1;
            Page.objects.push_back(std::move(p));
            page = int(Page.objects.size()) - 1;
        }
        PreparedObject &t = Page.objects[size_t(text)];
        t.text = Lines[n].Text;
        t.bounds.setHeight(xp::report::PreparedReport::textHeight(t));
        if (CopyFontStyle)
            t.font.setStyleBits(d.FontStyle);
        PreparedObject &p = Page.objects[size_t(page)];
        // A heading on pages 4 to 6 gives "4 - 6" with PageNumberRange set, otherwise "4".
        p.text = (PageNumberRange && d.PageFrom != d.PageTo)
                     ? QStringLiteral("%1 - %2").arg(d.PageFrom).arg(d.PageTo)
                     : QString::number(d.PageFrom);
        // Equal heights keep the two columns aligned, since each memo of the next row starts at
        // the bottom of its own predecessor.
        p.bounds.setHeight(Page.objects[size_t(text)].bounds.height());
        prevText = text;
        prevPage = page;
    }
}

void TTableOfContents::Build()
{
    collect();
    merge();
    xp::report::PreparedReport &prepared = Report->prepared();
    ContentPage = -1;
    for (int i = 0; i < prepared.pageCount(); ++i)
        if (prepared.page(i).name == ContentPageName) {
            ContentPage = i;
            break;
        }
    if (ContentPage < 0)
        throw Exception(QStringLiteral("Не найдена страница содержания"));
    xp::report::PreparedPage page = prepared.page(ContentPage);
    const int textMemo = tocFindObject(page, TextMemoName);
    if (textMemo < 0)
        throw Exception(QStringLiteral("Не найдено поле для вывода заголовка"));
    const int pageMemo = tocFindObject(page, PageMemoName);
    if (pageMemo < 0)
        throw Exception(QStringLiteral("Не найдено поле для вывода номера страницы"));
    // A failure here is shown but does not end Build: the page goes back with whatever was written
    // so far.
    try {
        render(page, textMemo, pageMemo);
    } catch (const std::exception &) {
        ShowInformation(QStringLiteral("Ошибка при подготовке содержания"));
    }
    prepared.replacePage(ContentPage, std::move(page));
}
