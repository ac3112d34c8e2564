#pragma once

#include <QImage>
#include <QTextBrowser>

#include <functional>

class QUrl;

namespace xp {

// A read-only HTML view of a page built in memory. It resolves no resource
// itself: pictures come only from the provider the form installs (none
// without one), and it never reads a local file, goes to the network or
// follows a link, whatever the page names.
class HtmlView : public QTextBrowser
{
    Q_OBJECT
public:
    using ImageProvider = std::function<QImage(const QUrl &Address)>;

    explicit HtmlView(QWidget *Parent = nullptr);

    void SetImageProvider(ImageProvider Provider) { m_imageProvider = std::move(Provider); }
    // Shows the page; "about:blank" clears the view.
    void SetHtml(const QString &Html);

    QVariant loadResource(int Type, const QUrl &Name) override;

private:
    ImageProvider m_imageProvider;
};

} // namespace xp
