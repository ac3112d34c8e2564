#pragma once


#include <QCoreApplication>
#include <QList>
#include <QPointF>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <array>
#include <utility>

namespace xp::testing {

// A way the user changes the tab of a tab control. Go acts on Tabs; the
// mouse way clicks the tab of Page, the others go to the neighbour tab.
struct TabChangeWay
{
    const char *Name;
    void (*Go)(QTabWidget *Tabs, QWidget *Page);
};

// Every way a user changes the tab: the mouse on the bar, the arrow keys on
// the bar, the wheel over it, Ctrl+Tab and Ctrl+Shift+Tab on the page.
inline const std::array<TabChangeWay, 5> &tabChangeWays()
{
    static const std::array<TabChangeWay, 5> ways = {{
        {"click",
         [](QTabWidget *Tabs, QWidget *Page) {
             QTabBar *bar = Tabs->tabBar();
             QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(Tabs->indexOf(Page)).center());
         }},
        {"Right", [](QTabWidget *Tabs, QWidget *) { QTest::keyClick(Tabs->tabBar(), Qt::Key_Right); }},
        {"wheel",
         [](QTabWidget *Tabs, QWidget *) {
             QWidget *bar = Tabs->tabBar();
             QWheelEvent e(QPointF(bar->rect().center()), QPointF(bar->mapToGlobal(bar->rect().center())), QPoint(),
                           QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QCoreApplication::sendEvent(bar, &e);
         }},
        {"Ctrl+Tab",
         [](QTabWidget *Tabs, QWidget *) { QTest::keyClick(Tabs->currentWidget(), Qt::Key_Tab, Qt::ControlModifier); }},
        {"Ctrl+Shift+Tab",
         [](QTabWidget *Tabs, QWidget *) {
             QTest::keyClick(Tabs->currentWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
         }},
    }};
    return ways;
}

// The pages holding Widget brought up by clicks on their tabs, outermost
// first, as the user reaches a control on a page not shown.
inline void showPageOf(QWidget *Widget)
{
    QList<std::pair<QTabWidget *, QWidget *>> path;
    for (QWidget *w = Widget; w && w->parentWidget(); w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget()->parentWidget()); tabs && tabs->indexOf(w) >= 0)
            path.prepend({tabs, w});
    for (const auto &[tabs, page] : path)
        if (tabs->currentWidget() != page) {
            QTabBar *bar = tabs->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tabs->indexOf(page)).center());
        }
}

} // namespace xp::testing
