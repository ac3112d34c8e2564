/*
 * Holds a report's template and its dataset list, and collects the pages that a Preparer makes
 * from them. Each page is owned by the page list and carries a back pointer, set on insertion and
 * cleared on removal, which also tells whether a page is free to be inserted. The link to a
 * dataset is kept on both sides, in m_dataSets here and in m_reports there. Both lists must change
 * together, so that whichever object dies first can unhook itself from the other.
 */
#include "Report.h"

#include "Preparer.h"
#include "PreparedReport.h"
#include "ReportDataSet.h"
#include "ReportError.h"

#include <algorithm>

namespace xp::report {

namespace {

PictureProvider &reportPictureProvider()
{
    // Built on the first call, so a provider can be set at any point of start-up. It stays an
    // empty function until then.
    static PictureProvider provider;
    return provider;
}

} // namespace

void setPictureProvider(PictureProvider provider)
{
    reportPictureProvider() = std::move(provider);
}

QByteArray providedPicture(const QString &pictureName)
{
    const PictureProvider &p = reportPictureProvider();
    // Calling an empty std::function throws, hence the test first.
    return p ? p(pictureName) : QByteArray();
}

Report::Report() : script(defaultScript()), m_prepared(std::make_unique<PreparedReport>()) {}

Report::~Report()
{
    // Datasets may outlive the report; one that still listed it would call removeDataSet on a
    // freed object from its own destructor.
    for (ReportDataSet *ds : m_dataSets)
        std::erase(ds->m_reports, this);
}

QStringList Report::defaultScript()
{
    return {QStringLiteral("begin"), QString(), QStringLiteral("end.")};
}

Page *Report::page(int index) const
{
    if (index < 0 || index >= pageCount())
        throw EReportError(QStringLiteral("Нет страницы отчёта %1").arg(index));
    return m_pages[size_t(index)].get();
}

Page *Report::addPage(const QString &pageName)
{
    return insertPage(pageCount(), pageName);
}

Page *Report::insertPage(int index, const QString &pageName)
{
    auto p = std::make_unique<Page>();
    p->name = pageName.isEmpty() ? uniqueName(QStringLiteral("Page")) : pageName;
    return insertPage(index, std::move(p));
}

Page *Report::insertPage(int index, std::unique_ptr<Page> p)
{
    // A refused page is destroyed as the exception leaves, because the parameter owns it.
    if (!p || p->m_report || p->parent())
        throw EReportError(QStringLiteral("Страницу нельзя добавить в отчёт"));
    // With 3 pages, index 10 becomes 3 and appends, and -1 becomes 0.
    index = std::clamp(index, 0, pageCount());
    p->m_report = this;
    Page *raw = p.get();
    m_pages.insert(m_pages.begin() + index, std::move(p));
    return raw;
}

std::unique_ptr<Page> Report::takePage(Page *p)
{
    const int i = indexOfPage(p);
    if (i < 0)
        return nullptr;
    // Moved out before the erase, which would otherwise destroy the page.
    std::unique_ptr<Page> taken = std::move(m_pages[size_t(i)]);
    m_pages.erase(m_pages.begin() + i);
    taken->m_report = nullptr;
    return taken;
}

void Report::removePage(Page *p)
{
    // Dropping the returned pointer frees the page; a page not in this report is left alone.
    takePage(p);
}

void Report::movePage(Page *p, int index)
{
    // The index counts positions after the removal: moving A to 1 in A, B, C gives B, A, C.
    std::unique_ptr<Page> taken = takePage(p);
    if (taken)
        insertPage(index, std::move(taken));
}

int Report::indexOfPage(const Page *p) const
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].get() == p)
            return int(i);
    return -1;
}

Page *Report::findPage(const QString &pageName) const
{
    for (const auto &p : m_pages)
        if (p->name.compare(pageName, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

ReportObject *Report::findObject(const QString &objectName) const
{
    for (const auto &p : m_pages) {
        if (p->name.compare(objectName, Qt::CaseInsensitive) == 0)
            return p.get();
        if (ReportObject *o = p->findObject(objectName))
            return o;
    }
    return nullptr;
}

QString Report::uniqueName(const QString &base) const
{
    // With Page1 and Page3 taken, the base "Page" gives Page2.
    for (int n = 1;; ++n) {
        const QString candidate = base + QString::number(n);
        if (!findObject(candidate))
            return candidate;
    }
}

const Style *Report::findStyle(const QString &styleName) const
{
    for (const Style &s : styles)
        if (s.name.compare(styleName, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

void Report::addDataSet(ReportDataSet *dataSet)
{
    if (!dataSet || std::find(m_dataSets.begin(), m_dataSets.end(), dataSet) != m_dataSets.end())
        return;
    m_dataSets.push_back(dataSet);
    dataSet->m_reports.push_back(this);
}

void Report::removeDataSet(ReportDataSet *dataSet)
{
    // The dataset is touched only if it was listed, so null or an unknown pointer does nothing.
    if (std::erase(m_dataSets, dataSet))
        std::erase(dataSet->m_reports, this);
}

void Report::clearDataSets()
{
    for (ReportDataSet *ds : m_dataSets)
        std::erase(ds->m_reports, this);
    m_dataSets.clear();
}

ReportDataSet *Report::findDataSet(const QString &userName) const
{
    for (ReportDataSet *ds : m_dataSets)
        if (ds->userName.compare(userName, Qt::CaseInsensitive) == 0)
            return ds;
    return nullptr;
}

void Report::clearTemplate()
{
    m_pages.clear();
    styles.clear();
    variables.clear();
    script = defaultScript();
    name.clear();
    fileName.clear();
    extraAttributes.clear();
}

void Report::takeTemplateFrom(Report &other)
{
    clearTemplate();
    m_pages = std::move(other.m_pages);
    other.m_pages.clear();
    // The page objects keep their addresses in the move, but their back pointers still name the
    // other report.
    for (auto &p : m_pages)
        p->m_report = this;
    styles = std::move(other.styles);
    variables = std::move(other.variables);
    script = std::move(other.script);
    name = std::move(other.name);
    fileName = std::move(other.fileName);
    extraAttributes = std::move(other.extraAttributes);
    // Moved-from members have unspecified contents; this leaves the other report with an empty
    // template and the default script.
    other.clearTemplate();
}

void Report::prepare(bool clearPrevious)
{
    Preparer preparer(*this);
    // Runs before the old pages are cleared, so an exception here leaves the earlier result
    // intact.
    std::vector<PreparedPage> pages = preparer.run();
    if (clearPrevious)
        m_prepared->clear();
    for (PreparedPage &p : pages)
        m_prepared->addPage(std::move(p));
}

} // namespace xp::report
