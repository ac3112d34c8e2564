/*
 * Checks how cell objects travel inside QVariant values and how their text is drawn. A variant
 * carries just the address of a cell, so equality, copying and destruction work on the reference
 * and leave the object alone. The drawing tests compute a layout with cellTextLayout, paint the
 * same text into an image and compare the painted pixels with that layout. The last test covers
 * the colours and font a painter gets from a style before drawing.
 */
#include "cxStyle.h"
#include "varcellunit.h"
#include "xpControlErrors.h"

#include "ControlsTestSupport.h"
#include "VarUtils.h"
#include "Variants.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The smallest concrete cell: it supplies the text and leaves the rest to TCellData.
class TextCell : public TCellData
{
public:
    explicit TextCell(QString text) : m_text(std::move(text)) {}
    QString GetText() const override { return m_text; }

private:
    QString m_text;
};

// Comparison goes by address, not by content: va1 and va2 refer to the same object and are equal,
// while b has the same text and still differs.
TEST(CellVariant, EqualityIsIdentityOfTheObject)
{
    TextCell a(QStringLiteral("Иванов"));
    TextCell b(QStringLiteral("Иванов"));
    QVariant va1, va2, vb;
    VarFromCellData(va1, &a);
    VarFromCellData(va2, &a);
    VarFromCellData(vb, &b);

    QVariant copy = va1;
    EXPECT_TRUE(copy == va1);
    EXPECT_TRUE(va1 == va2);
    EXPECT_FALSE(va1 != va2);
    EXPECT_FALSE(va1 == vb) << "same text, different objects";
    EXPECT_TRUE(va1 != vb);
}

// The cell's text is "1", so a comparison that fell back on text or number would match some of
// these values. Both operand orders are checked, since either side may be the cell.
TEST(CellVariant, NeverEqualsAValueOfAnotherKind)
{
    TextCell a(QStringLiteral("1"));
    QVariant cell;
    VarFromCellData(cell, &a);
    const QVariant others[] = {QVariant(), xp::varNull(), QVariant(1), QVariant(QStringLiteral("1")),
                               QVariant(qint64(0)), QVariant(true)};
    for (const QVariant &other : others) {
        EXPECT_FALSE(cell == other) << other.typeName();
        EXPECT_FALSE(other == cell) << other.typeName();
    }
}

TEST(CellVariant, VariantsNeverOwnTheObject)
{
    // The sole owner. The variants below are copied, overwritten, cleared and destroyed, and none
    // of that may delete the cell.
    auto cell = std::make_unique<TextCell>(QStringLiteral("пара"));
    {
        QVariant a, b;
        VarFromCellData(a, cell.get());
        b = a;
        QVariantList many(50, a);
        a = QVariant(5);   // overwritten
        b.clear();         // cleared
        many.clear();      // destroyed
    }
    // Still alive and usable (ASan reports a use after free here otherwise).
    EXPECT_EQ(cell->GetText(), QStringLiteral("пара"));
    QVariant again;
    VarFromCellData(again, cell.get());
    EXPECT_EQ(VarToCellData(again), cell.get());
}

TEST(CellVariant, TestsAndTakesOutOnlyCellValues)
{
    TextCell a(QStringLiteral("x"));
    QVariant cell;
    VarFromCellData(cell, &a);
    EXPECT_TRUE(VarIsCellData(cell));
    EXPECT_EQ(VarToCellData(cell), &a);

    const QVariant integer(7);
    EXPECT_FALSE(VarIsCellData(integer));
    EXPECT_EQ(VarToCellData(integer), nullptr);

    // A null pointer from VarToCellData has two meanings: the variant holds another kind, or it
    // holds a nil cell. VarIsCellData tells them apart.
    QVariant nil;
    VarFromCellData(nil, nullptr);
    EXPECT_TRUE(VarIsCellData(nil)) << "a nil reference is kept as a cell value";
    EXPECT_EQ(VarToCellData(nil), nullptr);
}

// Where VarToCellData answers a wrong kind with nullptr, castToCell throws, and the message ends
// in the name of the kind: an integer 5 gives "invalid varianttype Integer".
TEST(CellVariant, CastFromAnotherKindNamesTheKind)
{
    struct Case
    {
        QVariant value;
        const char *name;
    };
    const Case cases[] = {{QVariant(qint32(5)), "Integer"},
                          {QVariant(QStringLiteral("s")), "UnicodeString"},
                          {QVariant(), "Empty"},
                          {xp::varNull(), "Null"},
                          {QVariant(2.5), "Double"}};
    for (const Case &c : cases) {
        try {
            castToCell(c.value);
            // Without this line a cast that does not throw would pass unnoticed.
            ADD_FAILURE() << "no error for " << c.name;
        } catch (const EVariantInvalidArgError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("invalid varianttype ") + QLatin1String(c.name));
        }
    }
    TextCell a(QStringLiteral("x"));
    QVariant cell;
    VarFromCellData(cell, &a);
    EXPECT_EQ(castToCell(cell).p, &a);
}

// Two Cyrillic letters take four bytes in UTF-8, so a byte count would give 4 where 2 is expected.
TEST(CellData, SizeCountsCharactersNotBytes)
{
    const TextCell cell(QStringLiteral("Юя"));
    ASSERT_EQ(cell.GetText().toUtf8().size(), 4);
    EXPECT_EQ(cell.GetSize(), std::make_pair(qint32(1), qint32(2)));
}

class CellDrawing : public ::testing::Test
{
protected:
    QImage image{120, 120, QImage::Format_RGB32};
    QFont font{QStringLiteral("DejaVu Sans"), 9};

    // Three colours keep the parts apart: white is untouched image, yellow is the filled cell, and
    // anything else is text. Measuring ink against white finds the filled area; against yellow,
    // inside the text rect, it finds the letters.
    void draw(const QString &text, const QRect &rect)
    {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setFont(font);
        p.setBrush(QColor(Qt::yellow));
        p.setPen(Qt::black);
        TCellData::DrawCellDataText(p, rect, text);
    }
};

TEST_F(CellDrawing, EmptyTextOnlyFillsTheRectShrunkByOne)
{
    const QRect rect(10, 10, 50, 30);
    draw(QString(), rect);
    // The 50 by 30 rect loses one pixel on every side, which leaves 48 by 28, or 1344 yellow
    // pixels.
    EXPECT_EQ(xp::testing::inkBounds(image, Qt::white), rect.adjusted(1, 1, -1, -1));
    EXPECT_EQ(xp::testing::countPixels(image, Qt::yellow), 48 * 28) << "filled, nothing written";
}

TEST_F(CellDrawing, LowRectShowsOneCentredLineWithEllipsis)
{
    const QFontMetrics fm(font);
    const QString text = QStringLiteral("Математический анализ и линейная алгебра");
    // The text rect is 3 pixels smaller on each side, so its height is 2 * height + 5 - 6, one
    // pixel short of two lines.
    const QRect rect(0, 0, 100, 2 * fm.height() + 5); // text rect lower than two lines
    const xp::CellTextLayout layout = xp::cellTextLayout(fm, rect, text);
    EXPECT_EQ(layout.textRect, rect.adjusted(3, 3, -3, -3));
    EXPECT_TRUE(layout.flags & Qt::TextSingleLine);
    EXPECT_FALSE(layout.flags & Qt::TextWordWrap);
    EXPECT_TRUE(layout.text.endsWith(QChar(0x2026))) << layout.text.toStdString();
    EXPECT_LE(fm.horizontalAdvance(layout.text), layout.textRect.width());

    draw(text, rect);
    // The search stays inside the text rect, because the unfilled white border of the cell would
    // count as ink too.
    const QRect ink = xp::testing::inkBounds(image, Qt::yellow, layout.textRect);
    ASSERT_FALSE(ink.isNull());
    EXPECT_LE(ink.height(), fm.height()) << "one line";
    const int above = ink.top() - layout.textRect.top();
    const int below = layout.textRect.bottom() - ink.bottom();
    // Letters do not fill the full line height evenly, so the two gaps may differ by about half a
    // line.
    EXPECT_LE(std::abs(above - below), fm.height() / 2 + 1) << "centred vertically";
}

// With 110 - 6 = 104 pixels of height the text is wrapped and kept whole, without an ellipsis. Ink
// higher than two lines means at least three were drawn.
TEST_F(CellDrawing, TallRectWrapsAndCentresTheBlock)
{
    const QFontMetrics fm(font);
    const QString text = QStringLiteral("Математический анализ и линейная алгебра");
    const QRect rect(0, 0, 100, 110);
    const xp::CellTextLayout layout = xp::cellTextLayout(fm, rect, text);
    EXPECT_TRUE(layout.flags & Qt::TextWordWrap);
    EXPECT_EQ(layout.text, text);

    draw(text, rect);
    const QRect ink = xp::testing::inkBounds(image, Qt::yellow, layout.textRect);
    ASSERT_FALSE(ink.isNull());
    EXPECT_GT(ink.height(), 2 * fm.height()) << "several lines";
    const int above = ink.top() - layout.textRect.top();
    const int below = layout.textRect.bottom() - ink.bottom();
    EXPECT_LE(std::abs(above - below), fm.height() / 2 + 1) << "block centred vertically";
    const int left = ink.left() - layout.textRect.left();
    const int right = layout.textRect.right() - ink.right();
    EXPECT_LE(std::abs(left - right), fm.horizontalAdvance(QStringLiteral("м")) + 2) << "lines centred";
}

TEST(CellData, PrepareCanvasTakesTheStyleOrTheHighlight)
{
    TcxStyle style;
    style.setColor(0x0000FF);      // red as $00BBGGRR
    style.setTextColor(0xFF0000);  // blue
    QFont font(QStringLiteral("DejaVu Serif"), 14);
    font.setBold(true);
    style.setFont(font);

    TextCell cell(QStringLiteral("x"));
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter p(&image);
    cell.PrepareCanvas(p, &style, false);
    EXPECT_EQ(p.brush().color(), QColor(Qt::red));
    EXPECT_EQ(p.pen().color(), QColor(Qt::blue));
    EXPECT_EQ(p.font().family(), font.family());
    EXPECT_TRUE(p.font().bold());

    // The highlight wins over the style's own colours: brush and pen now come from the application
    // palette.
    cell.PrepareCanvas(p, &style, true);
    EXPECT_EQ(p.brush().color(), QGuiApplication::palette().color(QPalette::Highlight));
    EXPECT_EQ(p.pen().color(), QGuiApplication::palette().color(QPalette::HighlightedText));

    // Green is neither the style's colour nor the one just set, so finding it afterwards shows
    // that a null style leaves the brush alone even when highlighted.
    p.setBrush(Qt::green);
    cell.PrepareCanvas(p, nullptr, true);
    EXPECT_EQ(p.brush().color(), QColor(Qt::green)) << "no style, nothing changes";
}

} // namespace
