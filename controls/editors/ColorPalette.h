#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

// A palette of colour cells to pick from: seven columns of hues, each a
// gradient from light to dark down its rows. A click on a cell makes its
// colour the palette's Color and fires OnClick.
class TColorPalette : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Columns = 7;
    static constexpr int CellSize = 18;

    explicit TColorPalette(QWidget *parent = nullptr, int rows = 6);

    int ColumnCount() const { return Columns; }
    int RowCount() const { return m_rows; }
    // The cell's colour; invalid outside the palette.
    QColor ColorAt(int row, int column) const;
    // The cell under a point of the widget; false outside the cells.
    bool CellAt(const QPoint &pos, int &row, int &column) const;
    QRect CellRect(int row, int column) const;
    // The colour of the last cell clicked; invalid before the first click.
    QColor Color() const { return m_color; }

    std::function<void(QObject *Sender)> OnClick;

    QSize sizeHint() const override;

signals:
    void colorClicked(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_rows;
    QColor m_color;
};
