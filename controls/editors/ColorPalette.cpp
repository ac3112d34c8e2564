/*
 * Paints a grid of hue columns and turns a left press on a cell into the current colour. CellAt
 * undoes the arithmetic of CellRect, and painting and picking both take their colour from ColorAt,
 * so the cell drawn and the cell picked agree only while these stay in step.
 */
#include "ColorPalette.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Red, orange, yellow, green, cyan, blue, violet.
constexpr int PaletteHues[TColorPalette::Columns] = {0, 30, 60, 120, 180, 240, 285};

} // namespace

TColorPalette::TColorPalette(QWidget *parent, int rows) : QWidget(parent), m_rows(rows < 1 ? 1 : rows)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QColor TColorPalette::ColorAt(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= Columns)
        return QColor();
    // From a pale tint in the first row to a deep shade in the last.
    const double t = m_rows == 1 ? 0.5 : double(row) / double(m_rows - 1);
    // With six rows the first gets saturation 60 and value 255, the last 255 and 115.
    const int saturation = int(60 + t * 195);
    const int value = int(255 - t * 140);
    return QColor::fromHsv(PaletteHues[column], saturation > 255 ? 255 : saturation, value);
}

QRect TColorPalette::CellRect(int row, int column) const
{
    return QRect(column * CellSize, row * CellSize, CellSize, CellSize);
}

bool TColorPalette::CellAt(const QPoint &pos, int &row, int &column) const
{
    // Integer division truncates towards zero, so without this test x = -5 would land in column 0.
    if (pos.x() < 0 || pos.y() < 0)
        return false;
    column = pos.x() / CellSize;
    row = pos.y() / CellSize;
    return column < Columns && row < m_rows;
}

QSize TColorPalette::sizeHint() const
{
    // The extra pixel is for the outline: drawRect puts the right and bottom lines just outside
    // the cell.
    return QSize(Columns * CellSize + 1, m_rows * CellSize + 1);
}

void TColorPalette::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < Columns; ++c) {
            const QRect cell = CellRect(r, c);
            p.fillRect(cell, ColorAt(r, c));
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(cell);
        }
}

void TColorPalette::mousePressEvent(QMouseEvent *event)
{
    int row = 0;
    int column = 0;
    if (event->button() != Qt::LeftButton || !CellAt(event->position().toPoint(), row, column)) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Stored first, so both notifications already find the new Color().
    m_color = ColorAt(row, column);
    event->accept();
    if (OnClick)
        OnClick(this);
    emit colorClicked(m_color);
}
