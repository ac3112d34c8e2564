#pragma once

#include "DBCtrls.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

// The class library's data-aware picture: shows the picture held in a
// binary field and writes a changed picture back. The picture is kept as
// its graphic (the encoded bytes of one format) and as an image to draw.
// With WriteHeader the field gets a graphic-class header in front of the
// bytes (a length byte and the class name); reading skips such a header.
// OnDBImageRead tells which file extension to decode the field with; when
// the field does not decode that way its contents decide.
class TDBImage : public QWidget, public xp::DBControlLink
{
    Q_OBJECT
public:
    using TDBImageReadEvent = std::function<void(QObject *sender, QString &graphExt)>;

    explicit TDBImage(QWidget *parent = nullptr);
    ~TDBImage() override;

    const QImage &Picture() const { return m_picture; }
    bool HasPicture() const { return !m_picture.isNull(); }
    // The graphic: the picture's bytes in its format, without a header.
    const QByteArray &PictureData() const { return m_data; }
    // "jpg", "png", "bmp" ...; empty without a picture.
    const QByteArray &PictureFormat() const { return m_format; }
    // Takes a picture as a graphic of that format (quality -1: the format's
    // default); an empty image clears it. When bound, this is a change of
    // the field (the dataset enters edit state first; false when it cannot).
    bool SetPicture(const QImage &picture, const QByteArray &format, int quality = -1);

    bool WriteHeader = true;
    TDBImageReadEvent OnDBImageRead;

    bool Stretch() const { return m_stretch; }
    void setStretch(bool value);
    bool Proportional() const { return m_proportional; }
    void setProportional(bool value);
    bool Center() const { return m_center; }
    void setCenter(bool value);
    bool ReadOnly() const { return m_dataLink.ReadOnly(); }
    void SetReadOnly(bool value) { m_dataLink.SetReadOnly(value); }

    // The header WriteHeader puts in front of a graphic of that format.
    static QByteArray GraphicHeader(const QByteArray &format);

protected:
    virtual void DataChange();
    virtual void UpdateData();
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    QByteArray m_data;
    QByteArray m_format;
    bool m_stretch = false;
    bool m_proportional = false;
    bool m_center = false;
};
