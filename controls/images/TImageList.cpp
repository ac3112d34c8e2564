#include "TImageList.h"

#include <QPainter>

TImageList::TImageList(QObject *owner, int width, int height) : QObject(owner), m_width(width), m_height(height) {}

int TImageList::Add(const QPixmap &image)
{
    QPixmap scaled = image;
    if (!image.isNull() && image.size() != QSize(m_width, m_height))
        scaled = image.scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_images.append(scaled);
    return int(m_images.size()) - 1;
}

QPixmap TImageList::Image(int index) const
{
    return index >= 0 && index < m_images.size() ? m_images[index] : QPixmap();
}

bool TImageList::GetBitmap(int index, QPixmap &bitmap) const
{
    if (index < 0 || index >= m_images.size())
        return false;
    QPixmap result(m_width, m_height);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawPixmap(0, 0, m_images[index]);
    painter.end();
    bitmap = result;
    return true;
}

void TImageList::Draw(QPainter &canvas, int x, int y, int index) const
{
    if (index >= 0 && index < m_images.size())
        canvas.drawPixmap(x, y, m_images[index]);
}
