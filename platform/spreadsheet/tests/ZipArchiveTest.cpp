// The in-memory forms of the ZIP reader and writer, against the file forms
// and libzip's own reading of the bytes.
#include "Workbook.h"
#include "ZipArchive.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ZipArchiveMemory, WrittenBytesReadBackAndMatchTheFileForm)
{
    const QByteArray text = QByteArrayLiteral("<?xml version=\"1.0\"?>\r\n<Report Name=\"Отчёт\"/>\r\n");
    xp::ZipWriter writer;
    writer.add(QStringLiteral("Q.Q"), text);
    const QByteArray bytes = writer.closeToBytes();
    // These four bytes are the signature of a local file header, with which a ZIP that has entries
    // normally begins.
    ASSERT_TRUE(bytes.startsWith("PK\x03\x04"));

    xp::ZipReader reader(bytes, QStringLiteral("template"));
    EXPECT_TRUE(reader.contains(QStringLiteral("Q.Q")));
    EXPECT_FALSE(reader.contains(QStringLiteral("q.q2")));
    EXPECT_EQ(reader.read(QStringLiteral("Q.Q")), text);

    // Fixed entry times: the same content gives the same bytes, in memory and on disk.
    xp::ZipWriter again;
    again.add(QStringLiteral("Q.Q"), text);
    EXPECT_EQ(again.closeToBytes(), bytes);
    QTemporaryDir dir;
    // The file writer lives in its own block, so it is closed and destroyed before the file is
    // read back.
    const QString path = dir.filePath(QStringLiteral("t.zip"));
    {
        xp::ZipWriter file(path);
        file.add(QStringLiteral("Q.Q"), text);
        file.close();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
}

TEST(ZipArchiveMemory, BytesThatAreNoArchiveAndMissingEntries)
{
    EXPECT_THROW(xp::ZipReader(QByteArrayLiteral("not a zip at all"), QStringLiteral("x")), ESpreadsheetError);
    xp::ZipWriter one;
    one.add(QStringLiteral("a"), QByteArrayLiteral("1"));
    // The archive itself is valid here, so the error below comes from the missing name alone.
    xp::ZipReader reader(one.closeToBytes(), QStringLiteral("x"));
    EXPECT_THROW(reader.read(QStringLiteral("b")), ESpreadsheetError);
}

TEST(ZipArchiveMemory, EntriesByIndexInDirectoryOrderWithTheirChecksums)
{
    xp::ZipWriter writer;
    writer.add(QStringLiteral("b.txt"), QByteArrayLiteral("123456789"));
    // This name sorts before b.txt but is added after it, so the index checks prove that entries
    // keep the order of adding. It also has no data, and reading it must give empty bytes and no
    // error.
    writer.add(QStringLiteral("a/c.bin"), QByteArray(), true);
    const xp::ZipReader reader(writer.closeToBytes(), QStringLiteral("package"));

    ASSERT_EQ(reader.count(), 2);
    const xp::ZipReader::Entry first = reader.entry(0);
    EXPECT_EQ(first.name, QStringLiteral("b.txt"));
    EXPECT_EQ(first.size, 9);
    // The standard check value of CRC-32.
    EXPECT_EQ(first.crc, 0xCBF43926u);
    EXPECT_FALSE(first.isDirectory());
    EXPECT_FALSE(first.isSymbolicLink());
    EXPECT_EQ(reader.read(0), QByteArrayLiteral("123456789"));
    EXPECT_EQ(reader.entry(1).name, QStringLiteral("a/c.bin"));
    EXPECT_EQ(reader.read(1), QByteArray());

    // One below the first index and one past the last: with two entries, only 0 and 1 are valid.
    for (const int bad : {-1, 2})
        EXPECT_THROW(reader.entry(bad), ESpreadsheetError) << bad;
    EXPECT_THROW(reader.read(2), ESpreadsheetError);
}

TEST(ZipArchiveMemory, AnEntryWhoseDataWasDamagedIsRefused)
{
    xp::ZipWriter writer;
    // Stored, so that the flipped byte reaches the CRC check and not the inflater.
    writer.add(QStringLiteral("data.txt"), QByteArrayLiteral("abcdefghijklmnopqrstuvwxyz"), true);
    QByteArray bytes = writer.closeToBytes();
    // The text can be found in the archive only because it is stored uncompressed. It cannot be at
    // position 0, where the entry's header stands.
    const qsizetype at = bytes.indexOf("klmno");
    ASSERT_GT(at, 0);
    // One letter changes case and the length stays the same, so the sizes still agree and only the
    // checksum differs.
    bytes[at] = 'K';
    // Opening succeeds, since the directory is intact. The damage shows when the entry is read,
    // and both ways of reading, by index and by name, must report it.
    const xp::ZipReader reader(bytes, QStringLiteral("damaged"));
    EXPECT_THROW(reader.read(0), ESpreadsheetError);
    EXPECT_THROW(reader.read(QStringLiteral("data.txt")), ESpreadsheetError);
}
