#pragma once

#include <QList>
#include <QObject>
#include <QPixmap>

class QPainter;

// An image list of the forms: images of one size, addressed by index. Lists
// are shared by reference (buttons, grids and menus never own them).
class TImageList : public QObject
{
    Q_OBJECT
public:
    explicit TImageList(QObject *owner = nullptr, int width = 16, int height = 16);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Count() const { return int(m_images.size()); }

    // The image is scaled to the list's size; returns its index.
    int Add(const QPixmap &image);
    void Clear() { m_images.clear(); }
    // An empty pixmap outside 0..Count-1.
    QPixmap Image(int index) const;
    // Resizes bitmap to the list's size and draws the image into it; false
    // (bitmap unchanged) outside 0..Count-1.
    bool GetBitmap(int index, QPixmap &bitmap) const;
    void Draw(QPainter &canvas, int x, int y, int index) const;

private:
    int m_width;
    int m_height;
    QList<QPixmap> m_images;
};
