#pragma once

#include <QHBoxLayout>

namespace xp {

// A row of buttons or filters that goes on in a further line where the
// window is too narrow for it, instead of widening the window or cutting
// the captions. It keeps the box layout's interface (insertWidget,
// addStretch ...): a stretch pushes what follows it to the right end of its
// line, and a widget added with a stretch takes the line's spare width.
class WrappingRowLayout : public QHBoxLayout
{
public:
    WrappingRowLayout() = default;
    explicit WrappingRowLayout(QWidget *Parent) : QHBoxLayout(Parent) {}

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int Width) const override;
    int minimumHeightForWidth(int Width) const override { return heightForWidth(Width); }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    // Its lines take the height they need.
    QSize maximumSize() const override { return QSize(QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX); }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    void setGeometry(const QRect &Rect) override;

private:
    // The height the row takes in the rectangle's width; with Apply, the
    // items are put in their places.
    int arrange(const QRect &Rect, bool Apply) const;
};

} // namespace xp
