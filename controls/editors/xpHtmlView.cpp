#include "xpHtmlView.h"

#include <QTextDocument>
#include <QUrl>

namespace xp {

HtmlView::HtmlView(QWidget *Parent) : QTextBrowser(Parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
}

void HtmlView::SetHtml(const QString &Html)
{
    if (Html == QLatin1String("about:blank")) {
        clear();
        return;
    }
    setHtml(Html);
}

QVariant HtmlView::loadResource(int Type, const QUrl &Name)
{
    if (Type == QTextDocument::ImageResource && m_imageProvider) {
        const QImage image = m_imageProvider(Name);
        if (!image.isNull())
            return image;
    }
    // Nothing else: no style sheets, no local files, no network. An empty
    // value, not a null one: on a null answer the platform's document reads
    // a local file itself.
    if (Type == QTextDocument::ImageResource)
        return QImage();
    return QByteArray();
}

} // namespace xp
