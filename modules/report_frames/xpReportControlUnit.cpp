/*
 * Finds a report's page by the report's name and brings it to the front of the tab widget that
 * holds it. Each switch calls BeforeSwitch, then makes the tab visible and current with the
 * widget's signals blocked. Since the blocked signal can't run the change handler, ShowReport
 * calls OnPageChange itself.
 */
#include "xpReportControlUnit.h"

#include <QSignalBlocker>
#include <QTabWidget>

// Entry must not be null: FindReport dereferences each stored entry.
void TxpReports::Add(std::unique_ptr<TxpReport> Entry)
{
    m_items.push_back(std::move(Entry));
}

TxpReport *TxpReports::FindReport(const QString &Name) const
{
    for (const auto &entry : m_items)
        if (entry->Name.compare(Name, Qt::CaseInsensitive) == 0)
            return entry.get();
    return nullptr;
}

// The nearest tab widget above the page decides. A widget lying deeper inside a tab is not a page
// itself, so it gives nullptr.
QTabWidget *PageControlOf(const QWidget *Page)
{
    // A tab's page sits in the tab widget's stack.
    for (QWidget *w = Page ? Page->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w))
            return tabs->indexOf(const_cast<QWidget *>(Page)) >= 0 ? tabs : nullptr;
    return nullptr;
}

namespace {

// Visible tab first, then current; the widget's own signal stays quiet.
void switchTo(QWidget *Page)
{
    QTabWidget *tabs = PageControlOf(Page);
    if (!tabs)
        return;
    const QSignalBlocker blocker(tabs);
    const int index = tabs->indexOf(Page);
    tabs->setTabVisible(index, true);
    tabs->setCurrentIndex(index);
}

} // namespace

TxpReportManager::TxpReportManager() = default;
TxpReportManager::~TxpReportManager() = default;

bool TxpReportManager::IsReportActive(const QString &Name) const
{
    const TxpReport *entry = m_reports.FindReport(Name);
    if (!entry || !entry->Page)
        return false;
    const QTabWidget *tabs = PageControlOf(entry->Page);
    return tabs && tabs->currentWidget() == entry->Page;
}

// For an unknown name, a missing page or the page already in front, neither BeforeSwitch nor
// OnPageChange runs.
void TxpReportManager::ShowReport(const QString &Name)
{
    const TxpReport *entry = m_reports.FindReport(Name);
    if (!entry || !entry->Page || IsReportActive(Name))
        return;
    BeforeSwitch();
    switchTo(entry->Page);
    if (OnPageChange)
        OnPageChange(PageControlOf(entry->Page));
}

// BeforeSwitch runs here even when no page is set, and OnPageChange is not called.
void TxpReportManager::ShowSigningPage()
{
    BeforeSwitch();
    if (SigningPage)
        switchTo(SigningPage);
}

void TxpReportManager::ShowListPage()
{
    BeforeSwitch();
    if (ListPage)
        switchTo(ListPage);
}
