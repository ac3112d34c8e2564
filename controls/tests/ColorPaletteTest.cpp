/*
 * Checks the colour grid of TColorPalette and how the widget answers clicks. One test reads the
 * grid through ColorAt alone; the other shows the widget, clicks at a position taken from CellRect
 * and compares Color, OnClick and colorClicked, which must agree on a cell and stay quiet beside
 * the cells.
 */
#include "ColorPalette.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ColorPalette, SevenColumnsEachAGradientDownItsRows)
{
    TColorPalette palette(nullptr, 5);
    EXPECT_EQ(palette.ColumnCount(), 7);
    EXPECT_EQ(palette.RowCount(), 5);
    for (int c = 0; c < palette.ColumnCount(); ++c) {
        SCOPED_TRACE(c);
        // Lighter above, darker below, one hue down the column.
        for (int r = 1; r < palette.RowCount(); ++r) {
            EXPECT_GT(palette.ColorAt(r - 1, c).value(), palette.ColorAt(r, c).value());
            EXPECT_EQ(palette.ColorAt(r - 1, c).hsvHue(), palette.ColorAt(r, c).hsvHue());
        }
        if (c > 0)
            EXPECT_NE(palette.ColorAt(0, c).hsvHue(), palette.ColorAt(0, c - 1).hsvHue());
    }
    // Rows and columns count from zero, so 5 and 7 are the first indices outside a grid of 5 rows
    // and 7 columns; ColorAt answers them with an invalid colour.
    EXPECT_FALSE(palette.ColorAt(5, 0).isValid());
    EXPECT_FALSE(palette.ColorAt(0, 7).isValid());
}

TEST(ColorPalette, AClickOnACellPicksItsColourAndOutsideNothing)
{
    TColorPalette palette(nullptr, 4);
    // The 40 spare pixels leave widget area beside the cells for the second click.
    palette.resize(palette.sizeHint() + QSize(40, 40));
    palette.show();
    int notified = 0;
    palette.OnClick = [&](QObject *sender) {
        EXPECT_EQ(sender, &palette);
        ++notified;
    };
    QSignalSpy clicked(&palette, &TColorPalette::colorClicked);
    QTest::mouseClick(&palette, Qt::LeftButton, Qt::NoModifier, palette.CellRect(2, 5).center());
    EXPECT_EQ(palette.Color(), palette.ColorAt(2, 5));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).value<QColor>(), palette.ColorAt(2, 5));
    // Beside the cells: the colour stays.
    QTest::mouseClick(&palette, Qt::LeftButton, Qt::NoModifier, QPoint(palette.sizeHint().width() + 10, 5));
    EXPECT_EQ(palette.Color(), palette.ColorAt(2, 5));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(clicked.count(), 1);
}

} // namespace
