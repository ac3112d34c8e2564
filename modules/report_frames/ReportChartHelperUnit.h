#pragma once
// The charts the report templates print: an invisible helper that draws
// series filled from queries and stores the picture in tmp_report_diagram.
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include <vector>

class QAbstractSeries;
class QChart;
class QChartView;

class TTReportChartHelper : public QWidget
{
    Q_OBJECT
public:
    explicit TTReportChartHelper(QWidget *Owner = nullptr);

    // A point of a series' own list source.
    struct TChartPoint
    {
        double X = 0;
        double Y = 0;
        QString Label;
        QColor Color;
        QString Mark; // the point's mark text
    };
    struct TChartSeries
    {
        QString Kind;
        QAbstractSeries *Series = nullptr; // owned by the chart
        QList<TChartPoint> Source;
    };

    QChartView *Chart1 = nullptr;
    QChart *Chart() const;
    const std::vector<TChartSeries> &SeriesList() const { return m_series; }
    // The source whose labels mark the bottom axis (the series added last); null before any.
    const QList<TChartPoint> *BottomAxisMarksSource() const;
    // The chart drawn at the helper's size.
    QImage Render() const;

    // Used by AddSeries: the series of the kind, its points appended.
    bool AddSeriesPoints(const QString &Kind, const QList<double> &Values, const QStringList &Labels);

private:
    void UpdateBottomAxis();
    std::vector<TChartSeries> m_series;
};

// Colour of point number Index (from 0): the palette's entry (2 × Index) mod 12.
QColor ChartPointColor(int Index);

// Kinds "bar", "line", "pie", "polar", "area", "point"; another kind adds
// nothing. The query runs through the data module.
void AddSeries(TTReportChartHelper *Helper, const QString &Kind, const QString &SQL, const QString &ValueField,
               const QString &LabelField);
// Inserts the chart as a BMP picture into tmp_report_diagram.
void SaveChartToReport(TTReportChartHelper *Helper, const QString &Name, const QString &Title);
