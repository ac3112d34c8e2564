#pragma once

#include <QString>

#include <utility>
#include <vector>

// A log-log line chart as an SVG file of our own writing (no SVG library):
// the benchmark's median times to a plan without hard violation against the
// lessons a week, one line per tool and thread count.
struct PlannerPlotLine
{
    QString Name;
    QString Colour; // an SVG colour, e.g. "#1f5fbf"
    std::vector<std::pair<double, double>> Points; // (x, y), both above 0
};

// The SVG text: both axes logarithmic over whole decades around the points,
// a grid at the decades and at 2 and 5 between, a legend. Points at or below
// 0 are left out.
QString plannerPlotSvg(const std::vector<PlannerPlotLine> &Lines, const QString &XLabel, const QString &Title);
// Raises std::runtime_error when the file cannot be written.
void writePlannerPlot(const QString &File, const std::vector<PlannerPlotLine> &Lines, const QString &XLabel,
                      const QString &Title);
