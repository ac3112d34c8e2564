/*
 * Checks the SVG text that plannerPlotSvg() builds from two lines on logarithmic axes: framing,
 * scaled points, escaped labels and ticks.
 */
#include "PlannerPlot.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

TEST(PlannerPlot, LinesOnLogAxesOverWholeDecades)
{
    const std::vector<PlannerPlotLine> lines{
        {QStringLiteral("ours <8 threads>"), QStringLiteral("#1f5fbf"), {{100, 0.02}, {1000, 0.2}}},
        // A point at 0 cannot be drawn on a log axis.
        {QStringLiteral("peer"), QStringLiteral("#c0392b"), {{0, 1}, {300, 0.5}}},
    };
    const QString svg = plannerPlotSvg(lines, QStringLiteral("lessons a week"), QStringLiteral("time"));
    EXPECT_TRUE(svg.startsWith(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"")));
    EXPECT_TRUE(svg.endsWith(QStringLiteral("</svg>\n")));
    // x over 10^2..10^3 across 80..700, y over 10^-2..10^0 across 420..40.
    EXPECT_TRUE(svg.contains(QStringLiteral("points=\"80.0,362.8 700.0,172.8\""))) << svg.toStdString();
    // 300 lies 0.477 of the decade from 100 to 1000, so x = 80 + 0.477 * 620 = 375.8; y for 0.5 is
    // 97.2.
    EXPECT_TRUE(svg.contains(QStringLiteral("points=\"375.8,97.2\""))) << svg.toStdString();
    // Two circles for the first line and one for the second, whose point at 0 is left out.
    EXPECT_EQ(svg.count(QStringLiteral("<circle")), 3);
    EXPECT_TRUE(svg.contains(QStringLiteral(">ours &lt;8 threads&gt;</text>")));
    EXPECT_TRUE(svg.contains(QStringLiteral(">lessons a week (log)</text>")));
    for (const char *tick : {">100<", ">200<", ">500<", ">1000<", ">0.01<", ">0.05<", ">1<"})
        EXPECT_TRUE(svg.contains(QString::fromLatin1(tick))) << tick;
}

} // namespace
