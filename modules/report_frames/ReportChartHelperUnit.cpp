/*
 * Draws charts off screen with Qt Charts and stores them as pictures in a database table for a
 * report. AddSeries reads a query into values and labels, and AddSeriesPoints turns them into
 * coloured points and a Qt series. The points are also kept in m_series, from which the axes are
 * rebuilt after each addition and the value marks are drawn. SaveChartToReport renders the chart
 * as it stands at that moment, so all series have to be added before it.
 */
#include "ReportChartHelperUnit.h"

#include "Colors.h"
#include "Format.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPolarChart>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <memory>

namespace {

// $00BBGGRR values.
constexpr qint32 kPalette[12] = {0xCC6666, 0xCC9966, 0xCCCC66, 0x99CC66, 0x66CC66, 0x66CC99,
                                 0x66CCCC, 0x6699CC, 0x6666CC, 0x9966CC, 0xCC66CC, 0xCC6699};

// The picture's size when the helper has none of its own.
constexpr QSize kPictureSize(800, 500);

// Up to nine significant digits without trailing zeros: 2.50 gives "2.5", while 1234567890 turns
// to exponent form, "1.23456789e+09".
QString markText(double Value)
{
    return QString::number(Value, 'g', 9);
}

// These names are matched exactly, including case. A new kind needs an entry here and a branch in
// AddSeriesPoints, whose last branch draws everything else as a line, as it does for "line" and
// "polar".
bool isChartKind(const QString &Kind)
{
    static const QStringList kinds{QStringLiteral("bar"),  QStringLiteral("line"), QStringLiteral("pie"),
                                   QStringLiteral("polar"), QStringLiteral("area"), QStringLiteral("point")};
    return kinds.contains(Kind);
}

} // namespace

// Takes every second palette entry, so the colours repeat after six points: index 5 reads entry 10
// and index 6 reads entry 0 again. Index must not be negative.
QColor ChartPointColor(int Index)
{
    return xp::tcolorToQColor(kPalette[(2 * Index) % 12]);
}

TTReportChartHelper::TTReportChartHelper(QWidget *Owner) : QWidget(Owner)
{
    setAttribute(Qt::WA_DontShowOnScreen);
    resize(kPictureSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Chart1 = new QChartView(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->chart()->setTitle(QStringLiteral("TAChart"));
    layout->addWidget(Chart1);
}

QChart *TTReportChartHelper::Chart() const
{
    return Chart1->chart();
}

// Points into the stored data of the series added last, or is null when there is none. Ask again
// after adding a series.
const QList<TTReportChartHelper::TChartPoint> *TTReportChartHelper::BottomAxisMarksSource() const
{
    return m_series.empty() ? nullptr : &m_series.back().Source;
}

// Adds one series and gives false, changing nothing, for an unknown kind. Labels may be shorter
// than Values; the missing ones become empty strings.
bool TTReportChartHelper::AddSeriesPoints(const QString &Kind, const QList<double> &Values, const QStringList &Labels)
{
    if (!isChartKind(Kind))
        return false;
    TChartSeries entry;
    entry.Kind = Kind;
    for (qsizetype i = 0; i < Values.size(); ++i) {
        TChartPoint p;
        // X is a running number from 1, so three values stand at 1, 2 and 3.
        p.X = entry.Source.isEmpty() ? 1 : entry.Source.last().X + 1;
        p.Y = Values[i];
        p.Label = Labels.value(i);
        p.Color = ChartPointColor(int(i));
        p.Mark = markText(p.Y);
        entry.Source.append(p);
    }
    // A polar series needs a polar chart: the chart becomes one, keeping its series.
    if (Kind == u"polar" && !qobject_cast<QPolarChart *>(Chart())) {
        auto *polar = new QPolarChart;
        polar->setTitle(Chart()->title());
        // removeSeries hands the series back without deleting it, so the same object moves to the
        // new chart and the pointers in m_series stay valid. Its axes are made anew by
        // UpdateBottomAxis.
        for (TChartSeries &s : m_series) {
            Chart()->removeSeries(s.Series);
            polar->addSeries(s.Series);
        }
        Chart1->setChart(polar);
    }
    const auto xySeries = [&](QXYSeries *s) {
        for (qsizetype i = 0; i < entry.Source.size(); ++i) {
            s->append(entry.Source[i].X, entry.Source[i].Y);
            // The configuration is addressed by the point's index, so it follows the append of
            // that point.
            s->setPointConfiguration(int(i), {{QXYSeries::PointConfiguration::Color, entry.Source[i].Color}});
        }
        return s;
    };
    if (Kind == u"bar") {
        // A set per point, each with its own colour, stacked on its own category.
        auto *bars = new QStackedBarSeries(Chart());
        for (qsizetype i = 0; i < entry.Source.size(); ++i) {
            auto *set = new QBarSet(entry.Source[i].Label);
            // Values 5 and 7 give the sets (5, 0) and (0, 7). The zeros add no height, so each
            // category shows one bar in its own colour.
            for (qsizetype k = 0; k < entry.Source.size(); ++k)
                set->append(k == i ? entry.Source[i].Y : 0);
            set->setColor(entry.Source[i].Color);
            bars->append(set);
        }
        entry.Series = bars;
    } else if (Kind == u"pie") {
        auto *pie = new QPieSeries(Chart());
        for (const TChartPoint &p : entry.Source) {
            QPieSlice *slice = pie->append(p.Label, p.Y);
            slice->setColor(p.Color);
            slice->setLabel(p.Mark);
            slice->setLabelVisible(true);
        }
        entry.Series = pie;
    } else if (Kind == u"area") {
        auto *upper = xySeries(new QLineSeries(Chart()));
        auto *area = new QAreaSeries(upper);
        // An area has a single fill, taken from its first point; an empty series has none to take.
        if (!entry.Source.isEmpty())
            area->setColor(entry.Source.first().Color);
        entry.Series = area;
    } else if (Kind == u"point") {
        entry.Series = xySeries(new QScatterSeries(Chart()));
    } else {
        entry.Series = xySeries(new QLineSeries(Chart()));
    }
    entry.Series->setName(Kind);
    // The series has to be in the chart before an axis can be attached to it, and in m_series
    // before UpdateBottomAxis runs, which reads the last entry.
    Chart()->addSeries(entry.Series);
    m_series.push_back(std::move(entry));
    UpdateBottomAxis();
    return true;
}

// Replaces all axes with new ones fitted to the stored series. At least one series must exist,
// because the last one is read unconditionally.
void TTReportChartHelper::UpdateBottomAxis()
{
    QChart *chart = Chart();
    for (QAbstractAxis *axis : chart->axes()) {
        // removeAxis passes ownership back to the caller, hence the delete. The loop runs over a
        // list returned by value, so removing axes does not disturb it.
        chart->removeAxis(axis);
        delete axis;
    }
    const TChartSeries &last = m_series.back();
    if (last.Kind == u"pie")
        return;
    // The axes span every series they carry; the bottom marks are the labels
    // of the series added last.
    const bool bars = last.Kind == u"bar";
    double maxX = 1;
    // Both limits start at 0, so the value axis includes zero even when every value lies far above
    // it.
    double minY = 0;
    double maxY = 0;
    for (const TChartSeries &s : m_series)
        if (s.Kind != u"pie" && (s.Kind == u"bar") == bars)
            for (const TChartPoint &p : s.Source) {
                maxX = std::max(maxX, p.X);
                minY = std::min(minY, p.Y);
                maxY = std::max(maxY, p.Y);
            }
    // With only zeros or no points the range would be empty; it becomes 0 to 1.
    if (maxY <= minY)
        maxY = minY + 1;
    QAbstractAxis *bottom = nullptr;
    if (bars) {
        auto *categories = new QBarCategoryAxis;
        for (const TChartPoint &p : last.Source)
            categories->append(p.Label);
        bottom = categories;
    } else {
        auto *marks = new QCategoryAxis;
        marks->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        // Leaves one step free at both ends: three points at 1 to 3 get a range of 0 to 4.
        marks->setRange(0, maxX + 1);
        for (const TChartPoint &p : last.Source)
            marks->append(p.Label.isEmpty() ? markText(p.X) : p.Label, p.X);
        bottom = marks;
    }
    auto *left = new QValueAxis;
    // A tenth of the span is added on top, which leaves room for the marks above the highest
    // point: 0 to 50 becomes 0 to 55.
    left->setRange(minY, maxY + (maxY - minY) / 10);
    const bool polar = qobject_cast<QPolarChart *>(chart) != nullptr;
    if (polar) {
        auto *polarChart = static_cast<QPolarChart *>(chart);
        polarChart->addAxis(bottom, QPolarChart::PolarOrientationAngular);
        polarChart->addAxis(left, QPolarChart::PolarOrientationRadial);
    } else {
        chart->addAxis(bottom, Qt::AlignBottom);
        chart->addAxis(left, Qt::AlignLeft);
    }
    for (const TChartSeries &s : m_series) {
        if (s.Kind == u"pie" || (s.Kind == u"bar") != bars)
            continue;
        s.Series->attachAxis(bottom);
        s.Series->attachAxis(left);
    }
}

// Lends the chart to a temporary scene, paints it into an image and returns it to the view's
// scene. The method is const, yet the chart does change its geometry and scene on the way.
QImage TTReportChartHelper::Render() const
{
    const QSize size = this->size().isEmpty() ? kPictureSize : this->size();
    QChart *chart = Chart();
    // Drawn through a scene of its own, so that no window needs to be shown.
    QGraphicsScene scene;
    QGraphicsItem *oldParent = chart->parentItem();
    QGraphicsScene *oldScene = chart->scene();
    // A graphics item can belong to one scene only, so its scene and parent are remembered and it
    // is taken out first.
    if (oldScene)
        oldScene->removeItem(chart);
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    // Lays the chart out at once instead of waiting for the event loop; mapToPosition below
    // depends on the final plot area.
    if (chart->layout())
        chart->layout()->activate();
    // The points' marks in the helper's own format (the pie's are its slices' labels).
    std::vector<std::unique_ptr<QGraphicsSimpleTextItem>> marks;
    for (const TChartSeries &s : m_series) {
        if (s.Kind == u"pie")
            continue;
        for (qsizetype i = 0; i < s.Source.size(); ++i) {
            const TChartPoint &p = s.Source[i];
            // Bars stand on their categories from 0.
            const QPointF at = chart->mapToPosition(QPointF(s.Kind == u"bar" ? double(i) : p.X, p.Y), s.Series);
            auto item = std::make_unique<QGraphicsSimpleTextItem>(p.Mark);
            const QRectF box = item->boundingRect();
            // Above the point, clear of a point series' marker.
            item->setPos(at.x() - box.width() / 2, at.y() - box.height() - (s.Kind == u"point" ? 8 : 2));
            item->setZValue(chart->zValue() + 1);
            scene.addItem(item.get());
            marks.push_back(std::move(item));
        }
    }
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before painting.
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is returned.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    }
    for (auto &item : marks)
        scene.removeItem(item.get());
    // A scene deletes the items it still holds when it is destroyed, so the chart must leave
    // before this local one goes out of scope.
    scene.removeItem(chart);
    if (oldScene) {
        oldScene->addItem(chart);
        chart->setParentItem(oldParent);
    }
    return image;
}

// A null helper or an unknown kind returns before the query is run. Each record adds one entry to
// both lists, which keeps value and label at the same index. The query object is released before
// the chart is touched.
void AddSeries(TTReportChartHelper *Helper, const QString &Kind, const QString &SQL, const QString &ValueField,
               const QString &LabelField)
{
    if (!Helper || !isChartKind(Kind))
        return;
    QList<double> values;
    QStringList labels;
    {
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(SQL);
        q->First();
        while (!q->Eof()) {
            values.append(q->FieldByName(ValueField)->AsFloat());
            labels.append(q->FieldByName(LabelField)->AsString());
            q->Next();
        }
    }
    Helper->AddSeriesPoints(Kind, values, labels);
}

// Encodes the picture in memory and inserts it as one row. Helper must not be null, and
// tmp_report_diagram must already exist on the connection.
void SaveChartToReport(TTReportChartHelper *Helper, const QString &Name, const QString &Title)
{
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    Helper->Render().save(&buffer, "BMP");
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("insert into tmp_report_diagram(name,title,picture) values(%0:s::character varying, "
                       "%1:s::character varying, %2:s::bytea);"),
        {SqlStringLiteral(Name), SqlStringLiteral(Title), StreamToSqlBytea(bmp)}));
}
