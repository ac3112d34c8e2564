/*
 * Checks picture handling from raw bytes up to the database control. Helpers build small pictures
 * and hand-made Exif blocks, which first go straight to the orientation reader and the rotate and
 * fit routines. The DBImageTest fixture then binds a TcxDBImage to the blob field of a one-record
 * dataset, and its tests load, paste, cut, delete and save pictures, posting the record to compare
 * the stored bytes. File dialogs are answered by an installed runner, so none waits for a user.
 */
#include "ExifOrientation.h"
#include "cxDBImage.h"

#include "ControlsTestSupport.h"
#include "DBTestSupport.h"
#include "TestLog.h"
#include "Variants.h"
#include "xpFileDialogs.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A quality of -1 leaves the choice to the format's writer. A failed write is reported but does
// not stop the test, which goes on with whatever bytes were written.
QByteArray encode(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// The DQT segments of a JPEG file, which its quality decides.
QByteArray quantTables(const QByteArray &jpeg)
{
    QByteArray tables;
    // Starts behind the two-byte SOI marker, which has no length field.
    qsizetype pos = 2;
    while (pos + 4 <= jpeg.size() && quint8(jpeg[pos]) == 0xFF) {
        const quint8 marker = quint8(jpeg[pos + 1]);
        // The length is big-endian and counts its own two bytes but not the marker. With 0x00 0x43
        // it is 67, so the segment takes 69 bytes and the next marker follows directly.
        const int length = (quint8(jpeg[pos + 2]) << 8) | quint8(jpeg[pos + 3]);
        // Compressed scan data follows SOS and is not divided into segments with lengths, so the
        // walk must end here.
        if (marker == 0xDA)
            break;
        if (marker == 0xDB)
            tables += jpeg.mid(pos, length + 2);
        pos += length + 2;
    }
    return tables;
}

// 40 x 20: the left half red, the right half blue.
QImage halves()
{
    QImage image(40, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, x < 20 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return image;
}

// A TIFF block with one directory holding the orientation tag.
QByteArray tiff(int orientation, bool bigEndian)
{
    // Writes the tag 274 (0x0112) as 01 12 in big-endian order and as 12 01 in little-endian
    // order.
    auto u16 = [bigEndian](unsigned v) {
        QByteArray b;
        b.append(char(bigEndian ? v >> 8 : v & 0xFF));
        b.append(char(bigEndian ? v & 0xFF : v >> 8));
        return b;
    };
    auto u32 = [&](quint32 v) { return bigEndian ? u16(v >> 16) + u16(v & 0xFFFF) : u16(v & 0xFFFF) + u16(v >> 16); };
    QByteArray t = bigEndian ? QByteArray("MM") : QByteArray("II");
    // The TIFF magic number, then the offset of the first directory: 8, directly after this header
    // of 2 + 2 + 4 bytes.
    t += u16(42) + u32(8);
    t += u16(2);                                                 // two entries
    // Each entry takes 12 bytes: tag, type, count and a four-byte value field. "Make" just fills
    // that field, so no offset is needed, and a reader must step over this entry to find the
    // orientation.
    t += u16(0x010F) + u16(2) + u32(4) + QByteArray("Make", 4);  // a tag before it
    // A SHORT sits in the first two bytes of the value field in either byte order; the zero pads
    // it to four.
    t += u16(274) + u16(3) + u32(1) + u16(unsigned(orientation)) + u16(0);
    // A next-directory offset of zero ends the chain.
    t += u32(0);
    return t;
}

// A JPEG file with an Exif block recording the orientation.
QByteArray jpegWithExif(const QImage &image, int orientation, bool bigEndian = false)
{
    const QByteArray plain = encode(image, "jpeg");
    // The explicit size keeps the two NUL bytes, at which a plain C string would end.
    const QByteArray block = QByteArray("Exif\0\0", 6) + tiff(orientation, bigEndian);
    // The segment length includes its own two bytes: 6 for the Exif mark, 38 for the TIFF block
    // and 2 make 46.
    const int length = block.size() + 2;
    const QByteArray app1 = QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + block;
    // APP1 is put between SOI and the rest of the encoded file.
    return plain.left(2) + app1 + plain.mid(2);
}

TEST(ExifOrientation, ReadFromEitherByteOrder)
{
    const QImage image = halves();
    for (int orientation = 1; orientation <= 8; ++orientation) {
        EXPECT_EQ(xp::jpegExifOrientation(jpegWithExif(image, orientation, false)), orientation);
        EXPECT_EQ(xp::jpegExifOrientation(jpegWithExif(image, orientation, true)), orientation);
    }
    // Values outside 1 to 8 count as upright.
    EXPECT_EQ(xp::jpegExifOrientation(jpegWithExif(image, 0)), 1);
    EXPECT_EQ(xp::jpegExifOrientation(jpegWithExif(image, 9)), 1);
}

TEST(ExifOrientation, AnythingWithoutAReadableOrientationIsUpright)
{
    const QImage image = halves();
    // Orientation 6 differs from the fallback 1, so a result shows whether the tag was really
    // read.
    const QByteArray withExif = jpegWithExif(image, 6);
    QByteArray otherOrder = withExif;
    otherOrder[12] = 'X'; // the TIFF header follows SOI, the APP1 marker, its length and "Exif\0\0"
    QByteArray fill = withExif;
    fill.insert(2, QByteArray("\xFF\xFF", 2)); // fill bytes before the marker
    struct Case
    {
        const char *what;
        QByteArray data;
        int expected;
    };
    const Case cases[] = {
        {"11 bytes", withExif.left(11), 1},
        {"a PNG file", encode(image, "png"), 1},
        {"a JPEG without Exif", encode(image, "jpeg"), 1},
        {"no JPEG start", QByteArray(64, 'x'), 1},
        {"an unknown byte order", otherOrder, 1},
        {"fill bytes before the marker", fill, 6},
        {"empty", QByteArray(), 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(xp::jpegExifOrientation(c.data), c.expected) << c.what;

    // Every truncation of the file is read without passing its end (the
    // build's sanitizer trees and the fuzzer watch the reads).
    for (qsizetype n = 0; n <= withExif.size(); ++n) {
        const QByteArray cut(withExif.constData(), n); // its own copy: nothing readable beyond n
        const int o = xp::jpegExifOrientation(cut);
        // A cut before the orientation value gives 1 and the whole file gives 6. The test does not
        // fix the length at which the answer changes.
        EXPECT_TRUE(o == 1 || o == 6) << n;
    }
}

TEST(PictureRoutines, QuarterTurnsCopyEveryPixel)
{
    // Three RGB888 pixels fill 9 bytes, but QImage pads each line to 12, so a copy that takes
    // lines as contiguous would go wrong. The colours set below differ for each pixel, which
    // exposes any misplaced one.
    QImage image(3, 2, QImage::Format_RGB888);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, qRgb(10 * x, 100 + y, 7));
    QImage turned = image;
    RotatePicture(turned, 90);
    ASSERT_EQ(turned.size(), QSize(2, 3));
    EXPECT_EQ(turned.format(), QImage::Format_RGB888);
    // Clockwise, the pixel (x, y) goes to (height - 1 - y, x): (0, 0) lands on (1, 0) and (2, 1)
    // on (0, 2).
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(turned.pixel(2 - 1 - y, x), image.pixel(x, y)) << x << "," << y;

    struct Case
    {
        int degrees;
        int sameAs;
    };
    // Angles count modulo 360, negative ones included: 450 is 360 + 90, and -90 is the same as
    // 270.
    const Case cases[] = {{-90, 270}, {450, 90}, {-180, 180}, {360, 0}};
    for (const Case &c : cases) {
        QImage a = image;
        QImage b = image;
        RotatePicture(a, c.degrees);
        RotatePicture(b, c.sameAs);
        EXPECT_EQ(a, b) << c.degrees;
    }
    // Ties 270 degrees to the quarter turn already checked pixel by pixel.
    QImage three = image;
    RotatePicture(three, 270);
    QImage once = image;
    for (int i = 0; i < 3; ++i)
        RotatePicture(once, 90);
    EXPECT_EQ(three, once);
    QImage untouched = image;
    // An angle that is no multiple of 90 leaves the picture as it was.
    RotatePicture(untouched, 45);
    EXPECT_EQ(untouched, image);

    // An indexed picture keeps its colour table.
    QImage mono(5, 3, QImage::Format_Mono);
    // A new QImage has uninitialised pixels, so it is cleared before the single one is set.
    mono.fill(0);
    mono.setPixel(4, 0, 1);
    RotatePicture(mono, 90);
    ASSERT_EQ(mono.size(), QSize(3, 5));
    // By the same mapping (4, 0) goes to (3 - 1 - 0, 4), which is (2, 4).
    EXPECT_EQ(mono.pixelIndex(2, 4), 1);
    EXPECT_EQ(mono.pixelIndex(0, 0), 0);
}

TEST(PictureRoutines, FitShrinksIntoTheBoxOnly)
{
    struct Case
    {
        QSize picture;
        QSize box;
        QSize expected;
    };
    const Case cases[] = {
        {{1600, 1200}, {400, 400}, {400, 300}},
        {{300, 200}, {400, 400}, {300, 200}},
        {{10, 5}, {5, 5}, {5, 2}},   // 2.5 rounds to even
        {{10, 7}, {5, 5}, {5, 4}},   // 3.5 rounds to even
        {{1000, 1}, {10, 10}, {10, 1}}, // at least one pixel
    };
    for (const Case &c : cases) {
        QImage picture(c.picture, QImage::Format_ARGB32);
        picture.fill(Qt::green);
        // Only a picture that is really scaled comes out as RGB888; one that already fits keeps
        // its own format.
        const bool shrinks = c.expected != c.picture;
        FitPictureInto(picture, c.box.width(), c.box.height());
        EXPECT_EQ(picture.size(), c.expected) << c.picture.width() << "x" << c.picture.height();
        EXPECT_EQ(picture.format(), shrinks ? QImage::Format_RGB888 : QImage::Format_ARGB32);
    }
    QImage empty;
    FitPictureInto(empty, 10, 10);
    EXPECT_TRUE(empty.isNull());
}

// The photo of a person's record.
class DBImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xp::testing::useTestLogFolder();
        ASSERT_TRUE(dir.isValid());
        xp::testing::fillDataset(ds, {{QStringLiteral("id"), ftInteger}, {QStringLiteral("photo"), ftBlob}},
                                 {{1, xp::varNull()}});
        source.SetDataSet(&ds);
        image = new TcxDBImage(&window);
        image->setGeometry(0, 0, 100, 100);
        image->SetDataSource(&source);
        image->SetDataField(QStringLiteral("photo"));
        xp::finishLoading(&window);
    }
    // The runner is not part of the fixture, so it is cleared here; otherwise a later test could
    // be given a path in this test's deleted folder.
    void TearDown() override { xp::setFileDialogRunner(nullptr); }

    // The QFile closes on return, so the bytes are on disk before the path is used.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Answers the file dialog with the given path and runs the control's own load command, so the
    // test takes the same route as a user.
    void load(const QString &path)
    {
        xp::setFileDialogRunner([path](QFileDialog &) { return path; });
        image->LoadFromFile();
    }

    // Posts first, then reads the field, so the result is what the record holds and not what the
    // control shows. Call it while a change is pending.
    QByteArray stored()
    {
        ds.Post();
        return ds.FieldByName(u"photo")->AsBytes();
    }

    // Declared first and so destroyed last: the folder outlives the control and the dataset.
    QTemporaryDir dir;
    TBufDataset ds;
    TDataSource source;
    QWidget window;
    TcxDBImage *image = nullptr;
};

TEST_F(DBImageTest, AJpegIsStoredUprightByItsOrientationAtQuality85)
{
    load(file(QStringLiteral("turned.jpg"), jpegWithExif(halves(), 6)));
    ASSERT_EQ(image->Picture().size(), QSize(20, 40));
    // Turned a quarter clockwise: the left (red) half is now on top.
    EXPECT_GT(qRed(image->Picture().pixel(10, 5)), 200);
    // JPEG is lossy, so the colours are compared with a threshold. Rows 5 and 35 lie well away
    // from the edge between the halves at row 20.
    EXPECT_GT(qBlue(image->Picture().pixel(10, 35)), 200);
    const QByteArray bytes = stored();
    ASSERT_TRUE(bytes.startsWith("\xFF\xD8"));
    EXPECT_EQ(bytes, image->PictureData());
    // The stored file is the upright picture written at quality 85 (its
    // quantisation tables are those of quality 85).
    ASSERT_FALSE(quantTables(bytes).isEmpty());
    // Quantisation tables depend on the quality and not on the content, so the unturned picture
    // serves as reference. The comparison with quality 75 below shows that the tables do tell
    // qualities apart.
    EXPECT_EQ(quantTables(bytes), quantTables(encode(halves(), "jpeg", 85)));
    EXPECT_NE(quantTables(bytes), quantTables(encode(halves(), "jpeg", 75)));
    QImage back;
    ASSERT_TRUE(back.loadFromData(bytes));
    // QImage does not apply an Exif orientation by itself, so this size comes from the stored
    // pixels.
    EXPECT_EQ(back.size(), QSize(20, 40));

    // Mirrored (orientation 2) is not turned.
    load(file(QStringLiteral("mirrored.jpg"), jpegWithExif(halves(), 2)));
    EXPECT_EQ(image->Picture().size(), QSize(40, 20));
}

TEST_F(DBImageTest, APngFieldHoldsAPngFileWhateverWasLoaded)
{
    image->setImageType(TImageType::imgPNG);
    const QByteArray signature("\x89PNG\r\n\x1A\n", 8);
    load(file(QStringLiteral("photo.png"), encode(halves(), "png")));
    EXPECT_TRUE(stored().startsWith(signature));

    // A JPEG chosen for a PNG field is stored as PNG, so that it reads back.
    ds.Edit();
    load(file(QStringLiteral("photo.jpg"), jpegWithExif(halves(), 6)));
    const QByteArray bytes = stored();
    EXPECT_TRUE(bytes.startsWith(signature));
    // A second control reads the field afresh, so its picture comes from the record and not from
    // what the first control still holds.
    TcxDBImage reader;
    reader.setImageType(TImageType::imgPNG);
    reader.loaded();
    reader.SetDataSource(&source);
    reader.SetDataField(QStringLiteral("photo"));
    EXPECT_EQ(reader.Picture().size(), QSize(40, 20)); // PNG fields are not turned
}

TEST_F(DBImageTest, ThePlatformsHeaderIsOnlyWrittenWhenAsked)
{
    TDBImage plain;
    plain.SetDataSource(&source);
    plain.SetDataField(QStringLiteral("photo"));
    ASSERT_TRUE(plain.WriteHeader);
    ASSERT_TRUE(plain.SetPicture(halves(), "png"));
    ds.Post();
    const QByteArray withHeader = ds.FieldByName(u"photo")->AsBytes();
    // 0x17 is 23, the length of the class name behind it, as in a Pascal short string. With the
    // length byte and the first four bytes of the PNG signature that makes 1 + 23 + 4 = 28.
    EXPECT_TRUE(withHeader.startsWith(QByteArray("\x17TPortableNetworkGraphic\x89PNG", 28)));
    // Reading skips the header again.
    plain.DataLink().Reset();
    EXPECT_EQ(plain.Picture().size(), QSize(40, 20));
    EXPECT_EQ(plain.PictureFormat(), QByteArray("png"));
    // TcxDBImage has the header off by default, which is why the other tests expect stored bytes
    // to begin with the file's own signature.
    EXPECT_FALSE(image->WriteHeader);
}

TEST_F(DBImageTest, AFileThatIsNoPictureIsRefusedWithAMessage)
{
    load(file(QStringLiteral("first.jpg"), jpegWithExif(halves(), 1)));
    const QImage before = image->Picture();
    xp::testing::ShownBox box;
    // Must be set up before load(), because the modal box holds up that call until a button is
    // pressed.
    xp::testing::pressInNextBox(QStringLiteral("Закрыть"), box);
    // The name ends in .jpg, so only the content can lead to the refusal.
    load(file(QStringLiteral("notes.jpg"), QByteArray("not a picture at all")));
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(box.text, QStringLiteral("Неверный формат изображения!"));
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_EQ(box.buttons, QStringList{QStringLiteral("Закрыть")});
    EXPECT_EQ(image->Picture(), before);
}

QStringList visibleEntries(QMenu *menu)
{
    QStringList shown;
    for (QAction *a : menu->actions())
        if (a->isVisible())
            shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return shown;
}

TEST_F(DBImageTest, MenuEntriesFollowVisibleButtons)
{
    ASSERT_EQ(image->PopupMenu(), image->ContextMenu());
    EXPECT_EQ(visibleEntries(image->ContextMenu()),
              (QStringList{QStringLiteral("Удалить"), QStringLiteral("-"), QStringLiteral("Загрузить")}));
    EXPECT_EQ(image->VisibleButtons(), (TVisibleButtons{TVisibleButtonsKind::btnDel, TVisibleButtonsKind::btnLoad}));
    QStringList all;
    // Hidden entries stay in the menu: it always holds these seven, and the visible buttons only
    // switch their visibility.
    for (QAction *a : image->ContextMenu()->actions())
        all << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(all, (QStringList{QStringLiteral("Вырезать"), QStringLiteral("Копировать"), QStringLiteral("Вставить"),
                                QStringLiteral("Удалить"), QStringLiteral("-"), QStringLiteral("Загрузить"),
                                QStringLiteral("Сохранить как...")}));

    image->setVisibleButtons({});
    EXPECT_TRUE(visibleEntries(image->ContextMenu()).isEmpty());
    image->setVisibleButtons({TVisibleButtonsKind::btnCopy, TVisibleButtonsKind::btnSeparator, TVisibleButtonsKind::btnSave});
    EXPECT_EQ(visibleEntries(image->ContextMenu()),
              (QStringList{QStringLiteral("Копировать"), QStringLiteral("-"), QStringLiteral("Сохранить как...")}));
}

TEST_F(DBImageTest, DialogFiltersFollowTheImageType)
{
    EXPECT_EQ(image->OpenDialog()->property("xpFilter").toString(),
              QStringLiteral("JPEG Image File (*.jpg;*.jpeg)|*.jpg;*.jpeg"));
    EXPECT_EQ(image->SaveDialog()->property("xpFilter").toString(),
              QStringLiteral("JPEG Image File (*.jpg;*.jpeg)|*.jpg;*.jpeg"));
    TcxDBImage png;
    png.setImageType(TImageType::imgPNG);
    EXPECT_EQ(png.OpenDialog()->property("xpFilter").toString(), QStringLiteral("PNG Image File (*.png)|*.png"));
}

TEST_F(DBImageTest, ClipboardCommandsAndDeleteChangeTheField)
{
    // The clipboard is shared with the rest of the system; a picture left on it would be pasted.
    // Pasting from an empty one must not even start an edit.
    QGuiApplication::clipboard()->clear();
    image->PasteFromClipboard();
    EXPECT_FALSE(image->HasPicture());
    EXPECT_EQ(ds.State(), dsBrowse);

    QGuiApplication::clipboard()->setImage(halves());
    image->PasteFromClipboard();
    ASSERT_TRUE(image->HasPicture());
    EXPECT_EQ(image->Picture().size(), QSize(40, 20));
    EXPECT_TRUE(stored().startsWith("\xFF\xD8"));

    image->CutToClipboard();
    EXPECT_FALSE(image->HasPicture());
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(40, 20));
    EXPECT_TRUE(stored().isEmpty());
    // A cut leaves the field null, not merely an empty value.
    EXPECT_TRUE(ds.FieldByName(u"photo")->IsNull());

    // The cut has left its picture on the clipboard, so it can be pasted again without setting it
    // anew.
    image->PasteFromClipboard();
    image->DeletePicture();
    EXPECT_TRUE(stored().isEmpty());

    // Saving writes the picture's own file.
    image->PasteFromClipboard();
    const QString target = dir.filePath(QStringLiteral("saved.jpg"));
    xp::setFileDialogRunner([target](QFileDialog &) { return target; });
    image->SaveToFile();
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file is byte for byte the data held by the control, so saving does not compress the
    // picture again.
    EXPECT_EQ(saved.readAll(), image->PictureData());
}

} // namespace
