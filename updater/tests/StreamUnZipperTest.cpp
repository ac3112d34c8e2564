// Entries of a package archive read from memory.
#include "Exception.h"
#include "Streams.h"
#include "TStreamUnZipper.h"
#include "ZipArchive.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Reads a packaged archive into memory and unpacks it through the unzipper's open and close
// callbacks, then looks at the same bytes through the archive reader. Input hands out its own
// stream and counts both callbacks, so a test can tell that each operation, failed ones included,
// gives the input back. Entries are addressed by a zero-based index, and the fixture holds four of
// them.
QByteArray fixture()
{
    QFile f(QStringLiteral(QOVA_UPDATER_TEST_DATA "/package.zip"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The unzipper's input with a count of its openings and closings.
struct Input
{
    explicit Input(QByteArray bytes) : stream(std::move(bytes)) {}
    void attach(TStreamUnZipper &z)
    {
        // The callbacks capture this, so the Input has to stay in place while the unzipper may
        // call them; the tests declare it before the unzipper, which is therefore destroyed first.
        z.OnOpenInput = [this]() -> TStream * {
            ++opened;
            return &stream;
        };
        z.OnCloseInput = [this](TStream *&s) {
            EXPECT_EQ(s, &stream);
            // The pointer arrives by reference and is cleared without a delete, because the stream
            // is a member of Input.
            s = nullptr;
            ++closed;
        };
    }
    TMemoryStream stream;
    int opened = 0;
    int closed = 0;
};

TEST(StreamUnZipper, AnEntryByIndexGoesIntoTheCallersStream)
{
    Input input(fixture());
    TStreamUnZipper z;
    input.attach(z);
    TMemoryStream target;
    // Bytes already in the target show that unpacking appends at the current position instead of
    // replacing the content.
    target.WriteBuffer("head:", 5);
    z.UnZipToStream(3, target);
    EXPECT_EQ(target.Bytes(), QByteArray("head:") + QStringLiteral("Обновление 1.2.3.4\n").toUtf8());
    // Still the caller's and open for more.
    target.WriteBuffer("!", 1);
    EXPECT_TRUE(target.Bytes().endsWith("\n!"));
    EXPECT_EQ(input.opened, 1);
    EXPECT_EQ(input.closed, 1);
}

TEST(StreamUnZipper, EntryDigestsAreLowerCaseMd5)
{
    Input input(fixture());
    TStreamUnZipper z;
    input.attach(z);
    EXPECT_EQ(z.EntryMD5(1), QStringLiteral("4785b9f4d214a733d0dd0f74ee0b47bc"));
    EXPECT_EQ(z.EntryMD5(3), QStringLiteral("595e1d52c217d44cf45e4a2d360461c0"));
    // The MD5 of no bytes, for the folder entry.
    EXPECT_EQ(z.EntryMD5(0), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    // Three digests were asked for, and each opened and closed the input on its own.
    EXPECT_EQ(input.closed, 3);
}

TEST(StreamUnZipper, ABadIndexOrADamagedArchiveRaisesAndTheInputIsClosed)
{
    Input bad(fixture());
    TStreamUnZipper z;
    bad.attach(z);
    TMemoryStream target;
    // Valid indexes run from 0 to 3, so 4 is the first one past the end.
    EXPECT_THROW(z.UnZipToStream(4, target), Exception);
    EXPECT_THROW(z.UnZipToStream(-1, target), Exception);
    EXPECT_EQ(bad.opened, 2);
    EXPECT_EQ(bad.closed, 2);

    // Only the first 200 bytes are kept, so the archive is cut short.
    Input damaged(fixture().left(200));
    TStreamUnZipper d;
    damaged.attach(d);
    EXPECT_THROW(d.UnZipToStream(0, target), Exception);
    EXPECT_THROW(d.EntryMD5(1), Exception);
    EXPECT_EQ(damaged.closed, 2);
    // None of the four failed calls wrote to the shared target.
    EXPECT_EQ(target.Size(), 0);
}

TEST(StreamUnZipper, NoInputRaises)
{
    TStreamUnZipper z;
    TMemoryStream target;
    EXPECT_THROW(z.UnZipToStream(0, target), Exception);
}

TEST(StreamUnZipper, TheArchiveTellsFoldersAndLinksFromFiles)
{
    const xp::ZipReader reader(fixture(), QStringLiteral("package"));
    // The loop below indexes cases by entry number, so a different count has to end the test here.
    ASSERT_EQ(reader.count(), 4);
    struct Case
    {
        const char *name;
        bool folder;
        bool link;
    } cases[] = {{"linux/", true, false}, {"linux/qova", false, false}, {"linux/qova.lnk", false, true},
                 {"readme.txt", false, false}};
    for (int i = 0; i < 4; ++i) {
        const xp::ZipReader::Entry e = reader.entry(i);
        EXPECT_EQ(e.name, QString::fromUtf8(cases[i].name));
        EXPECT_EQ(e.isDirectory(), cases[i].folder) << cases[i].name;
        EXPECT_EQ(e.isSymbolicLink(), cases[i].link) << cases[i].name;
    }
    EXPECT_EQ(reader.entry(1).size, 1000);
    EXPECT_EQ(reader.entry(1).crc, 0xbc56b656u);
}

} // namespace
