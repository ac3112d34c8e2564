// The report centre's page manager over a tab widget with hidden tabs.
#include "report_frames/xpReportControlUnit.h"

#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// Counts the calls of the virtual hook, which makes each switch of the manager visible to the
// tests.
class CountingManager : public TxpReportManager
{
public:
    void BeforeSwitch() override { ++switches; }
    int switches = 0;
};

class ReportManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            pages[i] = new QWidget;
            // addTab makes the page a child of the tab widget, which deletes it; the raw pointers
            // only identify pages.
            tabs.addTab(pages[i], QString::number(i));
            tabs.setTabVisible(i, false);
        }
        manager.ListPage = pages[0];
        manager.SigningPage = pages[2];
        // Rows with page numbers 0, 1 and -1.
        add(QStringLiteral("Список слушателей"), 0);
        add(QStringLiteral("Ведомость"), 1);
        add(QStringLiteral("Отчёт без страницы"), -1);
        // The start page is chosen before the signal is connected, so the set-up itself is not
        // counted.
        tabs.setCurrentIndex(0);
        tabs.setTabVisible(0, true);
        QObject::connect(&tabs, &QTabWidget::currentChanged, [this](int) { ++signals_; });
        manager.OnPageChange = [this](QObject *Sender) { senders.push_back(Sender); };
    }
    void add(const QString &Name, int PageNumber)
    {
        auto entry = std::make_unique<TxpReport>();
        entry->Name = Name;
        entry->ListPage = pages[0];
        // With a negative number the entry keeps no page, which gives the tests a report that
        // exists but cannot be shown.
        if (PageNumber >= 0)
            entry->Page = tabs.widget(PageNumber);
        manager.Reports().Add(std::move(entry));
    }

    // Members are destroyed in reverse order, so the manager goes before the tabs whose pages it
    // points to.
    QTabWidget tabs;
    QWidget *pages[3] = {};
    CountingManager manager;
    std::vector<QObject *> senders;
    int signals_ = 0;
};

TEST_F(ReportManager, FindsIgnoringCase)
{
    ASSERT_EQ(manager.Reports().Count(), 3);
    const TxpReport *r = manager.Reports().FindReport(QStringLiteral("ВЕДОМОСТЬ"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Page, pages[1]);
    EXPECT_EQ(manager.Reports().FindReport(QStringLiteral("Нет такого")), nullptr);
    EXPECT_TRUE(manager.IsReportActive(QStringLiteral("список слушателей")));
    EXPECT_FALSE(manager.IsReportActive(QStringLiteral("Ведомость")));
    // An entry without page must not pass for active, just like an unknown name.
    EXPECT_FALSE(manager.IsReportActive(QStringLiteral("Отчёт без страницы")));
    EXPECT_FALSE(manager.IsReportActive(QStringLiteral("Нет такого")));
}

TEST_F(ReportManager, ShowReportSwitchesOnceAndCallsTheHandler)
{
    struct Case
    {
        const char *name;
        int switches;
        int current;
        size_t handlerCalls;
    };
    // In order: the active page, an unknown name, a row without page, another page.
    for (const Case &c : {Case{"Список слушателей", 0, 0, 0}, Case{"Нет такого", 0, 0, 0},
                          Case{"Отчёт без страницы", 0, 0, 0}, Case{"ведомость", 1, 1, 1}}) {
        // The counters run on through all cases, so the first three rows prove that nothing
        // happened up to that point, and the fourth adds exactly one switch.
        manager.ShowReport(QString::fromUtf8(c.name));
        EXPECT_EQ(manager.switches, c.switches) << c.name;
        EXPECT_EQ(tabs.currentIndex(), c.current) << c.name;
        EXPECT_EQ(senders.size(), c.handlerCalls) << c.name;
    }
    EXPECT_TRUE(tabs.isTabVisible(1));
    // The handler receives the tab widget as its sender, not the page or the manager.
    EXPECT_EQ(senders.front(), &tabs);
    EXPECT_TRUE(manager.IsReportActive(QStringLiteral("Ведомость")));
    // The index went from 0 to 1 without currentChanged reaching the listener, so the handler is
    // called by the manager itself.
    EXPECT_EQ(signals_, 0);
    // Now active: nothing more.
    manager.ShowReport(QStringLiteral("Ведомость"));
    EXPECT_EQ(manager.switches, 1);
    EXPECT_EQ(senders.size(), 1u);
}

TEST_F(ReportManager, TheSigningAndListPagesSwitchWithoutTheHandler)
{
    manager.ShowSigningPage();
    // BeforeSwitch runs for these two pages as well; only OnPageChange is left out.
    EXPECT_EQ(manager.switches, 1);
    EXPECT_EQ(tabs.currentWidget(), pages[2]);
    EXPECT_TRUE(tabs.isTabVisible(2));
    manager.ShowListPage();
    EXPECT_EQ(manager.switches, 2);
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_TRUE(senders.empty());
    EXPECT_EQ(signals_, 0);
}

} // namespace
