// The announcement as a page against the real data service: the page text,
// the pictures from the file store by their own addresses, the sender line,
// and a view that reads nothing by itself.
#include "ModuleTest.h"

#include "Streams.h"
#include "TestDataService.h"
#include "qdm_data_components.h"
#include "xpAnnouncementPreviewFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpHtmlView.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPointer>
#include <QStatusBar>
#include <QTextDocument>
#include <QUrl>

namespace {

// The text of 24810 holds the characters that HTML reserves, so missing escaping would show. Part
// 24820 has a heading that starts with an underscore and no content; 24811 has neither parts nor
// files.
const char *const kPreviewSql = R"SQL(
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (24801, 'Морозов', 'Сергей', 'Петрович');
INSERT INTO posts3 (postid, cid, mid, name, "text", announcment_type) VALUES
  (24810, 0, 24801, 'Заголовок объявления', 'a<b>&"c', 0),
  (24811, 0, 24801, 'Без частей', 'Только текст', 0);
INSERT INTO post_parts (id, post, header, content, sorting) VALUES
  (24820, 24810, '_Скрытый', '', 1), (24821, 24810, 'Итоги & <планы>', 'Текст части', 2);
)SQL";

// The picture is built in memory, so the tests need no file beside them. Its size of 6 by 4 is
// compared again after the download.
QByteArray previewPicture()
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// %1 takes the file name. The space after the tag belongs to the line, as the page is compared
// text for text.
const QString kPreviewImg = QStringLiteral("<img class=\"news\" align=\"left\" vspace=\"5\" hspace=\"5\" src=\"krdb://posts/24810/%1\" /> ");

} // namespace

class AnnouncementPreview : public xp::testing::ModuleTest
{
protected:
    // This hides the base version, so it has to call it first; db() is used right after. The rows
    // go in once for the suite because the tests only read them, while the files are put back
    // before each test.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kPreviewSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Both folders are emptied first, so a file left by an earlier test cannot add a picture
        // to a page.
        for (const char *folder : {"posts\\24810", "posts\\24811"})
            xp::testing::TestDataService::emptyStoreFolder(QString::fromLatin1(folder));
        // The names decide where a picture goes: picture.png belongs to the post itself and
        // part_picture_24820.png to the part with that id.
        for (const char *name : {"posts\\24810\\picture.png", "posts\\24810\\part_picture_24820.png"}) {
            TMemoryStream stream(previewPicture());
            dm().qdmConnection()->UploadStream(stream, QString::fromLatin1(name), false);
        }
    }
    void TearDown() override
    {
        // A test that opened no form leaves the pointer null, and deleting null does nothing.
        delete m_form.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    TxpAnnouncementPreviewForm *show(qint32 Id)
    {
        m_form = new TxpAnnouncementPreviewForm();
        // The page is built before the form is shown. Processing the events then lets the view
        // paint and fetch its pictures, so Downloads can be read right after this call.
        m_form->ShowPost(Id);
        m_form->show();
        QApplication::processEvents();
        return m_form;
    }
    int errorBoxes() const
    {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise, so other dialogs do not count.
        for (const xp::testing::DialogCall &c : m_dialogs.calls())
            n += c.operation == QLatin1String("ShowErrorReport");
        return n;
    }
    QPointer<TxpAnnouncementPreviewForm> m_form;
};

TEST_F(AnnouncementPreview, ThePageHoldsTheTextAndThePartsWithTheirListedPictures)
{
    TxpAnnouncementPreviewForm *f = show(24810);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Просмотр объявления"));
    // The whole page is compared in order, empty lines included: the bare QString() is the empty
    // content of part 24820. Part 24821 has no file in the store, so its paragraph holds text
    // without a picture line.
    const QStringList expected = {
        QStringLiteral("<!DOCTYPE HTML><html lang=\"ru\"><head><title>Объявление</title>\t\t"
                       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\t"
                       "<meta name=\"language\" content=\"ru\" /><style></style></head> "),
        QStringLiteral("<body>"),
        QStringLiteral("<p><br clear=left></p>"),
        QStringLiteral("<p class=\"news\">"),
        kPreviewImg.arg(QStringLiteral("picture.png")),
        QStringLiteral("a&lt;b&gt;&amp;&quot;c"),
        QStringLiteral("<br clear=left>"),
        QStringLiteral("</p>"),
        // The underscore part: no heading, its picture alone.
        QStringLiteral("<p class=\"news\">"),
        kPreviewImg.arg(QStringLiteral("part_picture_24820.png")),
        QString(),
        QStringLiteral("<br clear=left>"),
        QStringLiteral("</p>"),
        QStringLiteral("<h2 lang=\"ru\">Итоги &amp; &lt;планы&gt;</h2>"),
        QStringLiteral("<p class=\"news\">"),
        QStringLiteral("Текст части"),
        QStringLiteral("<br clear=left>"),
        QStringLiteral("</p>"),
        QStringLiteral("</body>"),
        QStringLiteral("</html>"),
    };
    EXPECT_EQ(f->PageLines, expected);
    // The name of the post is not printed on the page; headings come from the parts alone.
    EXPECT_FALSE(f->PageLines.join(u'\n').contains(QStringLiteral("Заголовок объявления")));
    // The markup of the text shows as characters.
    EXPECT_TRUE(f->IpHtmlPanel1->toPlainText().contains(QStringLiteral("a<b>&\"c")));
    EXPECT_EQ(f->StatusBar1->currentMessage(), QStringLiteral("Отправитель: Морозов Сергей Петрович"));
}

TEST_F(AnnouncementPreview, APostWithoutPartsOrPictureAndAMissingPost)
{
    TxpAnnouncementPreviewForm *f = show(24811);
    // The head line is left out by mid(1), since the test above compares it in full.
    EXPECT_EQ(f->PageLines.mid(1), QStringList({QStringLiteral("<body>"), QStringLiteral("<p><br clear=left></p>"),
                                                QStringLiteral("<p class=\"news\">"), QStringLiteral("Только текст"),
                                                QStringLiteral("<br clear=left>"), QStringLiteral("</p>"),
                                                QStringLiteral("</body>"), QStringLiteral("</html>")}));
    // No post has this key. The lines of the former page are gone and just the two closing ones
    // are written, so the list is started anew and not appended to.
    f->ShowPost(24899);
    EXPECT_EQ(f->PageLines, QStringList({QStringLiteral("</body>"), QStringLiteral("</html>")}));
}

TEST_F(AnnouncementPreview, EachPictureIsDownloadedOnceAndOnlyOwnAddressesAreRead)
{
    TxpAnnouncementPreviewForm *f = show(24810);
    // Another width and a forced repaint make the view lay out and draw the page again. The
    // counter still has to be 2, one download per picture.
    f->IpHtmlPanel1->document()->setTextWidth(400);
    f->IpHtmlPanel1->viewport()->repaint();
    const int shown = f->Downloads;
    EXPECT_EQ(shown, 2);
    const QImage again = f->IpHtmlDataProvider1GetImage(QUrl(QStringLiteral("krdb://posts/24810/picture.png")));
    EXPECT_FALSE(again.isNull());
    EXPECT_EQ(again.size(), QSize(6, 4));
    EXPECT_EQ(f->Downloads, shown);
    // QUrl turns the scheme into lower case, so this is the same address as above.
    EXPECT_FALSE(f->IpHtmlDataProvider1GetImage(QUrl(QStringLiteral("KRDB://posts/24810/picture.png"))).isNull());
    const int upper = f->Downloads;
    // Addresses with another scheme give an empty picture quietly: the counter does not move and
    // no error box appears.
    for (const char *address : {"http://127.0.0.1/posts/24810/picture.png", "file:///etc/hostname"})
        EXPECT_TRUE(f->IpHtmlDataProvider1GetImage(QUrl(QString::fromLatin1(address))).isNull()) << address;
    EXPECT_EQ(f->Downloads, upper);
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(AnnouncementPreview, APictureGoneFromTheStoreGivesOneErrorBoxAndNoPicture)
{
    // show() is not used here, because the file has to vanish between building the page and
    // painting it.
    auto *f = new TxpAnnouncementPreviewForm();
    m_form = f;
    f->ShowPost(24810);
    // Listed when the page was built, gone when the view asks for it.
    dm().qdmConnection()->RemoveFile(QStringLiteral("posts\\24810\\picture.png"));
    EXPECT_TRUE(f->IpHtmlDataProvider1GetImage(QUrl(QStringLiteral("krdb://posts/24810/picture.png"))).isNull());
    // The failure is remembered per address: two direct requests and the painting below together
    // give one box, and the picture of the part still loads.
    EXPECT_TRUE(f->IpHtmlDataProvider1GetImage(QUrl(QStringLiteral("krdb://posts/24810/picture.png"))).isNull());
    f->show();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(errorBoxes(), 1);
    EXPECT_FALSE(f->IpHtmlDataProvider1GetImage(QUrl(QStringLiteral("krdb://posts/24810/part_picture_24820.png"))).isNull());
}

TEST_F(AnnouncementPreview, TheViewReadsNoFileAndFollowsNoLink)
{
    xp::HtmlView view;
    view.SetHtml(QStringLiteral("<p><img src=\"file:///etc/hostname\"><a href=\"file:///etc/passwd\">ссылка</a></p>"));
    // With both flags off, a click on a link neither loads its target into the view nor hands it
    // to another program.
    EXPECT_FALSE(view.openLinks());
    EXPECT_FALSE(view.openExternalLinks());
    // Empty answers, so that the document does not read the files itself either.
    EXPECT_TRUE(view.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///etc/hostname"))).value<QImage>().isNull());
    EXPECT_TRUE(view.loadResource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("file:///etc/passwd"))).toByteArray().isEmpty());
    EXPECT_TRUE(view.document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///etc/hostname"))).toByteArray().isEmpty());
    EXPECT_TRUE(view.document()->resource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("file:///etc/passwd"))).toByteArray().isEmpty());
    // Opening the file as the page itself is a further way in besides resources. The word root
    // stands in that file on a Unix system, so it would show up if the file were read.
    view.setSource(QUrl(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(view.toPlainText().contains(QStringLiteral("root")));
    // This text is taken as a request for an empty page and is not shown as words.
    view.SetHtml(QStringLiteral("about:blank"));
    EXPECT_TRUE(view.toPlainText().isEmpty());
}
