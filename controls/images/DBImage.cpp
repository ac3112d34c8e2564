#include "DBImage.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace {

struct GraphicClass
{
    const char *format;
    const char *className;
};

constexpr GraphicClass GraphicClasses[] = {
    {"jpg", "TJPEGImage"}, {"png", "TPortableNetworkGraphic"}, {"bmp", "TBitmap"}, {"gif", "TGIFImage"}};

QByteArray formatOfClass(const QByteArray &className)
{
    for (const GraphicClass &g : GraphicClasses)
        if (className == g.className)
            return g.format;
    return QByteArray();
}

// The format Qt finds in the bytes ("jpeg" is called "jpg" here).
QByteArray detectFormat(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QByteArray format = QImageReader::imageFormat(&buffer);
    return format == "jpeg" ? QByteArray("jpg") : format;
}

QImage decode(const QByteArray &bytes, const QByteArray &format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format.isEmpty() ? nullptr : format.constData());
    reader.setAutoTransform(false);
    return reader.read();
}

} // namespace

TDBImage::TDBImage(QWidget *parent) : QWidget(parent)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    m_dataLink.OnDataChange = [this] { DataChange(); };
    m_dataLink.OnUpdateData = [this] { UpdateData(); };
}

TDBImage::~TDBImage()
{
    m_dataLink.OnDataChange = nullptr;
}

QByteArray TDBImage::GraphicHeader(const QByteArray &format)
{
    QByteArray name = "TPicture";
    for (const GraphicClass &g : GraphicClasses)
        if (format == g.format)
            name = g.className;
    return char(name.size()) + name;
}

void TDBImage::DataChange()
{
    TField *field = Field();
    QByteArray bytes = field && !field->IsNull() ? field->AsBytes() : QByteArray();
    m_picture = QImage();
    m_data.clear();
    m_format.clear();
    if (!bytes.isEmpty()) {
        QString ext;
        if (OnDBImageRead)
            OnDBImageRead(this, ext);
        QByteArray format = ext.toLower().toLatin1();
        if (format.isEmpty()) {
            const int length = quint8(bytes[0]);
            if (length > 0 && length < bytes.size()) {
                const QByteArray fromHeader = formatOfClass(bytes.mid(1, length));
                if (!fromHeader.isEmpty()) {
                    format = fromHeader;
                    bytes.remove(0, 1 + length);
                }
            }
        }
        QImage image = decode(bytes, format == "jpg" ? QByteArray("jpeg") : format);
        // Contents written in another format than the one asked for stay readable.
        if (image.isNull() && !format.isEmpty()) {
            format = detectFormat(bytes);
            image = decode(bytes, QByteArray());
        }
        if (!image.isNull()) {
            m_picture = std::move(image);
            m_data = bytes;
            m_format = format.isEmpty() ? detectFormat(bytes) : format;
        }
    }
    update();
}

void TDBImage::UpdateData()
{
    if (m_data.isEmpty())
        Field()->Clear();
    else
        Field()->SetAsBytes(WriteHeader ? GraphicHeader(m_format) + m_data : m_data);
}

bool TDBImage::SetPicture(const QImage &picture, const QByteArray &format, int quality)
{
    if (!AcceptInput(this))
        return false;
    m_picture = picture;
    m_data.clear();
    m_format.clear();
    if (!picture.isNull()) {
        QBuffer buffer(&m_data);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format == "jpg" ? QByteArray("jpeg") : format);
        writer.setQuality(quality);
        if (!writer.write(picture))
            throw EInOutError(QStringLiteral("Cannot write the picture as %1: %2")
                                  .arg(QString::fromLatin1(format), writer.errorString()));
        m_format = format;
    }
    if (m_dataLink.Editing())
        m_dataLink.Modified();
    update();
    return true;
}

void TDBImage::setStretch(bool value)
{
    m_stretch = value;
    update();
}

void TDBImage::setProportional(bool value)
{
    m_proportional = value;
    update();
}

void TDBImage::setCenter(bool value)
{
    m_center = value;
    update();
}

void TDBImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect client = rect();
    painter.fillRect(client, Qt::white);
    if (m_picture.isNull())
        return;
    QRect target(QPoint(0, 0), m_picture.size());
    if (m_stretch) {
        target = client;
        if (m_proportional)
            target = QRect(QPoint(0, 0), m_picture.size().scaled(client.size(), Qt::KeepAspectRatio));
    }
    if (m_center)
        target.moveCenter(client.center());
    painter.drawImage(target, m_picture);
}
