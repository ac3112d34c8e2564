// The chart helper of the report centre: series from queries, the points'
// own sources and colours, the bottom axis marks and the stored picture.
#include "ModuleTest.h"

#include "ReportChartHelperUnit.h"
#include "xpDataModuleUnit.h"

#include <QAbstractBarSeries>
#include <QAbstractSeries>
#include <QBarSet>
#include <QChart>
#include <QPolarChart>

namespace {

// The rows are written as 3.5, 4.25, 3.14… and sorted by value, so they arrive as В-3, Б-2, А-1.
// That is the reverse of the order by title, which tells a series that keeps the query's order
// from one sorted by label.
const QString kThree = QStringLiteral(
    "select * from (values ('Б-2', 3.5::float8), ('А-1', 4.25::float8), ('В-3', 3.14159265358979::float8)) "
    "v(title, value) order by value");

// A temporary table belongs to one session, so the fixture makes it through dm(), the same
// connection that later reads the stored pictures back.
class ChartHelper : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The drop comes first because a temporary table lives as long as its session: if one is
        // still there, a bare CREATE fails on the name.
        dm().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_report_diagram; CREATE TEMPORARY TABLE "
                                       "tmp_report_diagram (name character varying, title character varying, "
                                       "picture bytea)"));
    }
    // Flattens points to "x:label:mark" strings, so one comparison covers order, label and mark
    // together. Label and mark go in through a single two-argument arg call, so a "%3" inside a
    // label is not taken for the place of the mark.
    static QStringList xs(const QList<TTReportChartHelper::TChartPoint> &Source)
    {
        QStringList out;
        for (const auto &p : Source)
            out << QStringLiteral("%1:%2:%3").arg(p.X).arg(p.Label, p.Mark);
        return out;
    }
};

TEST_F(ChartHelper, EveryKindAddsASeriesWithItsOwnSource)
{
    struct Case
    {
        const char *kind;
        QAbstractSeries::SeriesType type; // of the series made
    };
    // "polar" yields the same series type as "line"; the two are told apart by the class of the
    // chart, checked at the end of the loop.
    const Case cases[] = {
        {"bar", QAbstractSeries::SeriesTypeStackedBar}, {"line", QAbstractSeries::SeriesTypeLine},
        {"pie", QAbstractSeries::SeriesTypePie},         {"polar", QAbstractSeries::SeriesTypeLine},
        {"area", QAbstractSeries::SeriesTypeArea},       {"point", QAbstractSeries::SeriesTypeScatter},
    };
    for (const Case &c : cases) {
        // A new helper for each kind keeps the count at one series. Chart() is asked again at each
        // check instead of being held in a pointer, so the checks stand even if a kind needs
        // another chart object.
        TTReportChartHelper helper;
        EXPECT_EQ(helper.Chart()->title(), QStringLiteral("TAChart"));
        AddSeries(&helper, QString::fromLatin1(c.kind), kThree, QStringLiteral("value"), QStringLiteral("title"));
        // This has to stop the case on failure, since front() of an empty list is undefined.
        ASSERT_EQ(helper.SeriesList().size(), size_t(1)) << c.kind;
        const auto &s = helper.SeriesList().front();
        EXPECT_EQ(s.Series->type(), c.type) << c.kind;
        EXPECT_EQ(s.Series->chart(), helper.Chart()) << c.kind;
        // x counts from 1 in the query's order; the marks in nine significant digits.
        EXPECT_EQ(xs(s.Source), (QStringList{QStringLiteral("1:В-3:3.14159265"), QStringLiteral("2:Б-2:3.5"),
                                             QStringLiteral("3:А-1:4.25")}))
            << c.kind;
        // Comparing two booleans checks both directions: "polar" must have a polar chart and the
        // other kinds must not.
        EXPECT_EQ(qobject_cast<QPolarChart *>(helper.Chart()) != nullptr, QByteArray(c.kind) == "polar") << c.kind;
    }
    // An unknown kind leaves no trace, neither an entry in the helper's list nor a series in the
    // chart.
    TTReportChartHelper helper;
    AddSeries(&helper, QStringLiteral("radar"), kThree, QStringLiteral("value"), QStringLiteral("title"));
    EXPECT_TRUE(helper.SeriesList().empty());
    EXPECT_TRUE(helper.Chart()->series().isEmpty());
}

TEST_F(ChartHelper, PointColoursAlternateSixOfThePalette)
{
    // $00BBGGRR: entry 0 0xCC6666, entry 2 0xCCCC66, entry 10 0xCC66CC.
    EXPECT_EQ(ChartPointColor(0), QColor(0x66, 0x66, 0xCC));
    // Colour n takes palette entry 2n. For n = 1 that is entry 2, 0xCCCC66: the low byte 66 is
    // red, then CC green and CC blue.
    EXPECT_EQ(ChartPointColor(1), QColor(0x66, 0xCC, 0xCC));
    EXPECT_EQ(ChartPointColor(5), QColor(0xCC, 0x66, 0xCC));
    // After six colours the sequence starts again, so 6 gives the same as 0.
    EXPECT_EQ(ChartPointColor(6), ChartPointColor(0));
    TTReportChartHelper helper;
    // Seven points are one more than the six colours, so the last bar repeats the first one's
    // colour.
    AddSeries(&helper, QStringLiteral("bar"),
              QStringLiteral("select n::text as title, n::float8 as value from generate_series(1, 7) n order by n"),
              QStringLiteral("value"), QStringLiteral("title"));
    const auto &s = helper.SeriesList().front();
    ASSERT_EQ(s.Source.size(), 7);
    auto *bars = qobject_cast<QAbstractBarSeries *>(s.Series);
    ASSERT_TRUE(bars);
    // The bar kind makes one bar set per point, because the colour read here belongs to a whole
    // set.
    ASSERT_EQ(bars->count(), 7);
    for (int n = 0; n < 7; ++n) {
        EXPECT_EQ(s.Source[n].Color, ChartPointColor(n)) << n;
        EXPECT_EQ(bars->barSets()[n]->color(), ChartPointColor(n)) << n;
        // Each bar stands on its own category.
        EXPECT_EQ(bars->barSets()[n]->at(n), n + 1.0) << n;
        // The sum equals the one value, so the set adds nothing on other categories: set 2 holds 3
        // at index 2 and totals 3. In a stacked series anything more would lift a neighbouring
        // bar.
        EXPECT_EQ(bars->barSets()[n]->sum(), n + 1.0) << n;
    }
}

TEST_F(ChartHelper, SecondSeriesStartsAgainAndLeadsTheBottomMarks)
{
    TTReportChartHelper helper;
    AddSeries(&helper, QStringLiteral("line"), kThree, QStringLiteral("value"), QStringLiteral("title"));
    AddSeries(&helper, QStringLiteral("point"), QStringLiteral("select 'Один' as title, 7 as value"),
              QStringLiteral("value"), QStringLiteral("title"));
    ASSERT_EQ(helper.SeriesList().size(), size_t(2));
    EXPECT_EQ(helper.Chart()->series().size(), 2);
    // x is counted per series, so the second one begins at 1 again instead of going on at 4.
    EXPECT_EQ(xs(helper.SeriesList()[1].Source), QStringList{QStringLiteral("1:Один:7")});
    ASSERT_TRUE(helper.BottomAxisMarksSource());
    // Addresses are compared: the marks refer to the Source inside the list's last entry and not
    // to a copy, so they depend on that entry staying where it is.
    EXPECT_EQ(helper.BottomAxisMarksSource(), &helper.SeriesList()[1].Source);
    const auto axes = helper.Chart()->axes(Qt::Horizontal);
    // Both series share one horizontal axis.
    ASSERT_EQ(axes.size(), 1);
    // A series of one point: one bar at x = 1.
    TTReportChartHelper one;
    AddSeries(&one, QStringLiteral("bar"), QStringLiteral("select 'Один' as title, 2.5 as value"),
              QStringLiteral("value"), QStringLiteral("title"));
    EXPECT_EQ(xs(one.SeriesList()[0].Source), QStringList{QStringLiteral("1:Один:2.5")});
    EXPECT_EQ(qobject_cast<QAbstractBarSeries *>(one.SeriesList()[0].Series)->count(), 1);
}

TEST_F(ChartHelper, EmptyQueryAndTheStoredPicture)
{
    TTReportChartHelper helper;
    AddSeries(&helper, QStringLiteral("bar"), QStringLiteral("select 'x' as title, 1 as value where false"),
              QStringLiteral("value"), QStringLiteral("title"));
    // A query without rows still adds its series, with no points in it.
    ASSERT_EQ(helper.SeriesList().size(), size_t(1));
    EXPECT_TRUE(helper.SeriesList()[0].Source.isEmpty());
    // The title holds single quotes and guillemets, which must reach the table unchanged.
    SaveChartToReport(&helper, QStringLiteral("Graphik1"), QStringLiteral("Средний балл «по группам» 'А'"));
    AddSeries(&helper, QStringLiteral("line"), kThree, QStringLiteral("value"), QStringLiteral("title"));
    SaveChartToReport(&helper, QStringLiteral("Graphik2"), QStringLiteral("Второй"));
    QString text;
    // One row is expected for each save. "BM" is the signature a BMP file starts with, and the
    // length rules out a picture of a header alone.
    dm().GetStringFromSQL(text, QStringLiteral(
        "SELECT string_agg(name || '|' || title || '|' || encode(substr(picture, 1, 2), 'escape') || '|' || "
        "(length(picture) > 100000)::text, ';' ORDER BY name) FROM tmp_report_diagram"));
    EXPECT_EQ(text, QStringLiteral("Graphik1|Средний балл «по группам» 'А'|BM|true;Graphik2|Второй|BM|true"));
    // The image is the helper's size, not blank.
    const QImage image = helper.Render();
    EXPECT_EQ(image.size(), helper.size());
    // Every fourth pixel in both directions is sampled, and the search ends at the first one that
    // is not white.
    bool coloured = false;
    for (int y = 0; y < image.height() && !coloured; y += 4)
        for (int x = 0; x < image.width() && !coloured; x += 4)
            coloured = image.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(coloured);
}

} // namespace
