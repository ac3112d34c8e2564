/*
 * Builds an HTML page from a stored announcement and shows it in an HTML view, fetching its
 * pictures on demand. ShowPost reads the text and the parts from the database, names in the page
 * only those pictures that the file store lists, and passes the joined lines to the view. When the
 * view needs a picture it calls IpHtmlDataProvider1GetImage, which downloads the file and keeps
 * the result in ImageCache. ShowPost has to run before the form is shown, because FormShow looks
 * up the sender by the PostId it sets.
 */
#include "xpAnnouncementPreviewFormUnit.h"

#include "Exception.h"
#include "ModuleSql.h"
#include "StringList.h"
#include "Streams.h"
#include "xpGuardCore.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpHtmlView.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {

const QString kPreviewScheme = QStringLiteral("krdb://");

} // namespace

TxpAnnouncementPreviewForm::TxpAnnouncementPreviewForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpAnnouncementPreviewForm"));
    UnitName = QStringLiteral("xpAnnouncementPreviewFormUnit");
    setWindowTitle(QStringLiteral("Просмотр объявления"));
    resize(900, 640);
    auto *root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(0, 0, 0, 0);
    IpHtmlPanel1 = new xp::HtmlView(ClientArea());
    IpHtmlPanel1->setObjectName(QStringLiteral("IpHtmlPanel1"));
    IpHtmlPanel1->SetImageProvider([this](const QUrl &Address) { return IpHtmlDataProvider1GetImage(Address); });
    root->addWidget(IpHtmlPanel1);
    FinishCreate();
}

TxpAnnouncementPreviewForm::~TxpAnnouncementPreviewForm() = default;

void TxpAnnouncementPreviewForm::ShowPost(qint32 Id)
{
    PostId = Id;
    TxpDataModule &dm = dataModule();
    TStringList listing;
    // Names are compared with exact case, so a file listed as Picture.png is not taken for
    // picture.png and gets no image tag.
    listing.SetCaseSensitive(true);
    dm.qdmConnection()->GetDirectoryListing(xp::format(QStringLiteral("posts\\%d\\"), {Id}), listing);
    const auto listed = [&listing](const QString &Name) { return listing.IndexOf(Name) >= 0; };
    PageLines.clear();
    {
        const std::unique_ptr<TqdmQuery> q =
            dm.CreateDataSetFromSQL(xp::format(QStringLiteral("select name,text from posts3 where postid=%d"), {Id}));
        if (!q->Eof()) {
            PageLines << QStringLiteral("<!DOCTYPE HTML><html lang=\"ru\"><head><title>Объявление</title>\t\t"
                                        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\t"
                                        "<meta name=\"language\" content=\"ru\" /><style></style></head> ")
                      << QStringLiteral("<body>") << QStringLiteral("<p><br clear=left></p>")
                      << QStringLiteral("<p class=\"news\">");
            if (listed(QStringLiteral("picture.png")))
                PageLines << xp::format(QStringLiteral("<img class=\"news\" align=\"left\" vspace=\"5\" hspace=\"5\" "
                                                       "src=\"krdb://posts/%d/picture.png\" /> "),
                                        {Id});
            // Text from the database is escaped before it joins the markup, so a "<" typed by the
            // author shows as a character and does not open a tag.
            PageLines << HtmlEscapeText(xp::fieldText(*q, "text")) << QStringLiteral("<br clear=left>")
                      << QStringLiteral("</p>");
        }
    }
    {
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
            xp::format(QStringLiteral("select id,header,content from post_parts where post=%d order by sorting"), {Id}));
        for (; !q->Eof(); q->Next()) {
            const QString header = xp::fieldText(*q, "header");
            // The part's own id, not its place in the sorting, names its picture: part 31 of post
            // 12 looks for part_picture_31.png in the folder of post 12. Reordering the parts
            // therefore keeps each picture with its text.
            const qint32 part = xp::fieldInt(*q, "id");
            // A caption that starts with an underscore is not shown.
            if (!header.startsWith(QLatin1Char('_')))
                PageLines << xp::format(QStringLiteral("<h2 lang=\"ru\">%s</h2>"), {HtmlEscapeText(header)});
            PageLines << QStringLiteral("<p class=\"news\">");
            if (listed(xp::format(QStringLiteral("part_picture_%d.png"), {part})))
                PageLines << xp::format(QStringLiteral("<img class=\"news\" align=\"left\" vspace=\"5\" hspace=\"5\" "
                                                       "src=\"krdb://posts/%d/part_picture_%d.png\" /> "),
                                        {Id, part});
            PageLines << HtmlEscapeText(xp::fieldText(*q, "content")) << QStringLiteral("<br clear=left>")
                      << QStringLiteral("</p>");
        }
    }
    PageLines << QStringLiteral("</body>") << QStringLiteral("</html>");
    IpHtmlPanel1->SetHtml(QStringLiteral("about:blank"));
    IpHtmlPanel1->SetHtml(PageLines.join(QLatin1Char('\n')));
}

QString TxpAnnouncementPreviewForm::GetSenderName()
{
    return xp::sqlText(xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(mid, 0) FROM posts3 WHERE postid = %0:d; "), {PostId}));
}

void TxpAnnouncementPreviewForm::FormShow()
{
    TxpForm::FormShow();
    SetStatusText(QStringLiteral("Отправитель: ") + GetSenderName());
}

QImage TxpAnnouncementPreviewForm::IpHtmlDataProvider1GetImage(const QUrl &Address)
{
    const QString address = Address.toString();
    if (!address.startsWith(kPreviewScheme, Qt::CaseInsensitive))
        return QImage();
    // A stored null picture also ends the search here, so an address that failed once is not
    // requested again by this form.
    const auto cached = ImageCache.constFind(address);
    if (cached != ImageCache.constEnd())
        return cached.value();
    // Asked while the view lays out or paints: nothing may unwind from
    // here. A failure is logged, shown once through the error box after
    // this call, and the address is kept as one without a picture.
    QImage picture;
    try {
        TMemoryStream stream;
        // Counted before the call, so failed attempts are included.
        ++Downloads;
        // The connection's own download: a missing file raises here instead
        // of a warning box in the middle of a paint.
        dataModule().qdmConnection()->DownloadFileDB(address.mid(kPreviewScheme.size()), stream,
                                                     [](QObject *Sender, const QString &Name, float Fraction, QObject *&Form) {
                                                         TxpFindIndicatorForm::IndicatorProgress(Sender, Name, Fraction, Form);
                                                     });
        // Bytes that are no readable image leave the picture null, and it is then cached just as a
        // failed download is.
        picture.loadFromData(stream.Bytes());
    } catch (const std::exception &e) {
        // The text is copied out because the exception object is gone by the time the timer runs.
        // The form is the timer's context, so nothing is shown if the form is destroyed first.
        const QString message = QString::fromUtf8(e.what());
        QTimer::singleShot(0, this, [this, message] {
            // Logged and shown as any handler's failure.
            xp::runGuarded(this, QStringLiteral("IpHtmlDataProvider1GetImage"), QStringLiteral("forms"),
                           [message] { throw Exception(message); });
        });
    }
    ImageCache.insert(address, picture);
    return picture;
}
