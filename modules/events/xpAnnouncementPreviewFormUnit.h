#pragma once

// An announcement as an HTML page: its main text and every part with its
// caption, each with its picture on the left. The pictures are named by
// "krdb://" addresses that the form resolves from the file store itself.

#include "xpFormUnit.h"

#include <QHash>
#include <QImage>
#include <QStringList>

class QUrl;

namespace xp {
class HtmlView;
}

class TxpAnnouncementPreviewForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpAnnouncementPreviewForm(QObject *Owner = nullptr);
    ~TxpAnnouncementPreviewForm() override;

    xp::HtmlView *IpHtmlPanel1 = nullptr;

    qint32 PostId = 0;
    // The pictures by address, each downloaded once; a null picture marks an
    // address whose file could not be had.
    QHash<QString, QImage> ImageCache;
    // The page as built, one line per entry, before the view reads it.
    QStringList PageLines;
    // How many downloads the form made.
    int Downloads = 0;

    void ShowPost(qint32 PostId);
    QString GetSenderName();

    void FormShow() override;
    QImage IpHtmlDataProvider1GetImage(const QUrl &Address);
};
