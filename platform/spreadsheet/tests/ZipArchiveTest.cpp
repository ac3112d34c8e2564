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
    xp::ZipReader reader(one.closeToBytes(), QStringLiteral("x"));
    EXPECT_THROW(reader.read(QStringLiteral("b")), ESpreadsheetError);
}
