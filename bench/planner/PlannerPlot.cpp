/*
 * Draws the log-log chart by appending SVG elements to one string. The points above 0 fix the
 * decades of both axes, and two small functions then turn values into pixels for the grid, the
 * lines and the marks alike. SVG paints in document order, so the background and grid come first
 * and the data and legend lie over them. writePlannerPlot stores the text as UTF-8.
 */
#include "PlannerPlot.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Pixels. The margins hold the title, tick labels and axis names, and leave 720 - 80 - 20 = 620 by
// 480 - 40 - 60 = 380 for the plot area.
constexpr double PlotWidth = 720;
constexpr double PlotHeight = 480;
constexpr double PlotLeft = 80;
constexpr double PlotRight = 20;
constexpr double PlotTop = 40;
constexpr double PlotBottom = 60;

// QString::number ignores the user's locale, so the decimal sign is a point, as SVG needs; a comma
// would separate coordinates.
QString plotNumber(double V)
{
    return QString::number(V, 'f', 1);
}

QString plotEscaped(const QString &S)
{
    return S.toHtmlEscaped();
}

// "0.01", "2", "1000": the tick's value without trailing zeros.
QString plotTickText(double V)
{
    // With six digits the format changes to an exponent from a million on: 1000000 becomes
    // "1e+06".
    return QString::number(V, 'g', 6);
}

struct PlotAxis
{
    int from = 0; // decades
    int to = 1;

    // Widens the range to whole decades. Values from 0.03 to 40 give from = -2 and to = 2, an axis
    // from 0.01 to 100. If all values are 100, both ends are 2 and to is raised to 3, which keeps
    // at() from dividing by zero. Without values the axis stays at 1 to 10. The values must be
    // above 0 for the logarithm.
    void fit(const std::vector<double> &Values)
    {
        if (Values.empty())
            return;
        const auto [lo, hi] = std::minmax_element(Values.begin(), Values.end());
        from = int(std::floor(std::log10(*lo)));
        to = int(std::ceil(std::log10(*hi)));
        if (to <= from)
            to = from + 1;
    }
    // 0..1 along the axis.
    double at(double V) const { return (std::log10(V) - from) / double(to - from); }
};

} // namespace

QString plannerPlotSvg(const std::vector<PlannerPlotLine> &Lines, const QString &XLabel, const QString &Title)
{
    std::vector<double> xs, ys;
    for (const PlannerPlotLine &l : Lines) {
        for (const auto &[x, y] : l.Points) {
            // The same condition is used when the points are drawn, so no drawn point falls
            // outside the axes.
            if (x > 0 && y > 0) {
                xs.push_back(x);
                ys.push_back(y);
            }
        }
    }
    PlotAxis ax, ay;
    ax.fit(xs);
    ay.fit(ys);
    const double w = PlotWidth - PlotLeft - PlotRight;
    const double h = PlotHeight - PlotTop - PlotBottom;
    const auto px = [&](double X) { return PlotLeft + ax.at(X) * w; };
    // Turned over because y grows downwards in SVG: the lowest decade lands at 40 + 380 = 420, the
    // highest at 40.
    const auto py = [&](double Y) { return PlotTop + (1 - ay.at(Y)) * h; };

    QString svg;
    svg += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\" "
                          "font-family=\"sans-serif\" font-size=\"12\">\n")
               .arg(PlotWidth)
               .arg(PlotHeight);
    svg += QStringLiteral("<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n");
    // Both texts go into one arg call, which replaces them in a single pass, so a "%1" within the
    // title stays as it is.
    svg += QStringLiteral("<text x=\"%1\" y=\"22\" text-anchor=\"middle\" font-size=\"14\">%2</text>\n")
               .arg(plotNumber(PlotLeft + w / 2), plotEscaped(Title));
    // The grid: decades drawn darker, with their labels.
    for (int d = ax.from; d <= ax.to; ++d) {
        for (const int m : {1, 2, 5}) {
            const double v = m * std::pow(10.0, d);
            // The axis ends at the 1 of its last decade; 2 and 5 times that would lie outside the
            // frame. Decades 1 to 2 give 10, 20, 50 and 100.
            if (d == ax.to && m > 1)
                break;
            const double x = px(v);
            svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%1\" y2=\"%3\" stroke=\"%4\"/>\n")
                       .arg(plotNumber(x), plotNumber(PlotTop), plotNumber(PlotTop + h),
                            m == 1 ? QStringLiteral("#bbbbbb") : QStringLiteral("#eeeeee"));
            svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>\n")
                       .arg(plotNumber(x), plotNumber(PlotTop + h + 16), plotTickText(v));
        }
    }
    for (int d = ay.from; d <= ay.to; ++d) {
        for (const int m : {1, 2, 5}) {
            const double v = m * std::pow(10.0, d);
            if (d == ay.to && m > 1)
                break;
            const double y = py(v);
            svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"%4\"/>\n")
                       .arg(plotNumber(PlotLeft), plotNumber(y), plotNumber(PlotLeft + w),
                            m == 1 ? QStringLiteral("#bbbbbb") : QStringLiteral("#eeeeee"));
            // Text is placed by its baseline, so 4 pixels down centres the label on its grid line.
            svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"end\">%3</text>\n")
                       .arg(plotNumber(PlotLeft - 6), plotNumber(y + 4), plotTickText(v));
        }
    }
    svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"none\" stroke=\"black\"/>\n")
               .arg(plotNumber(PlotLeft), plotNumber(PlotTop), plotNumber(w), plotNumber(h));
    svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3 (log)</text>\n")
               .arg(plotNumber(PlotLeft + w / 2), plotNumber(PlotHeight - 16), plotEscaped(XLabel));
    // Moved first, then turned, so the text reads upwards around a point at the left edge.
    svg += QStringLiteral("<text transform=\"translate(18 %1) rotate(-90)\" text-anchor=\"middle\">seconds (log)</text>\n")
               .arg(plotNumber(PlotTop + h / 2));

    int legend = 0;
    for (const PlannerPlotLine &l : Lines) {
        QString points;
        QString marks;
        // Points are joined in the order given; nothing sorts them by x.
        for (const auto &[x, y] : l.Points) {
            if (x <= 0 || y <= 0)
                continue;
            points += QStringLiteral("%1,%2 ").arg(plotNumber(px(x)), plotNumber(py(y)));
            // The circles are gathered apart from the line so that they are painted over it. With
            // a single point the circle is all that shows.
            marks += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"3.5\" fill=\"%3\"/>\n")
                         .arg(plotNumber(px(x)), plotNumber(py(y)), l.Colour);
        }
        if (!points.isEmpty())
            svg += QStringLiteral("<polyline points=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"2\"/>\n")
                       .arg(points.trimmed(), l.Colour);
        svg += marks;
        // The row number rises for every line, also one without a drawable point, which keeps its
        // legend entry. Rows lie at 56, 74, 92 and so on.
        const double ly = PlotTop + 16 + 18 * legend++;
        svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"%4\" stroke-width=\"2\"/>\n")
                   .arg(plotNumber(PlotLeft + 12), plotNumber(ly), plotNumber(PlotLeft + 36), l.Colour);
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\">%3</text>\n")
                   .arg(plotNumber(PlotLeft + 42), plotNumber(ly + 4), plotEscaped(l.Name));
    }
    svg += QStringLiteral("</svg>\n");
    return svg;
}

void writePlannerPlot(const QString &File, const std::vector<PlannerPlotLine> &Lines, const QString &XLabel,
                      const QString &Title)
{
    QFile f(File);
    // Truncate drops the content of an existing file, so a shorter chart leaves no old text behind
    // it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + File.toStdString());
    f.write(plannerPlotSvg(Lines, XLabel, Title).toUtf8());
}
