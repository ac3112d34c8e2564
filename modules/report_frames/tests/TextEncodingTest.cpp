// The encoding of users' import files: UTF-8, Windows-1251 or refused.
#include "report_frames/xpDocsJournalPrintFormUnit.h"

#include "Exception.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray bytes(std::initializer_list<int> Values)
{
    QByteArray out;
    for (int v : Values)
        out.append(char(v));
    return out;
}

TEST(TextEncoding, TheBytesAreJudged)
{
    struct Case
    {
        const char *what;
        QByteArray data;
        int bom, encoding;
    } cases[] = {
        {"utf-8 Cyrillic", QStringLiteral("Иванов\tИван").toUtf8(), 0, 3},
        {"utf-8 mark only", bytes({0xEF, 0xBB, 0xBF}), 1, 3},
        {"plain ASCII", QByteArray("Ivanov\t1234"), 0, 3},
        // "Иванов" in the Cyrillic code page.
        {"cp1251", bytes({0xC8, 0xE2, 0xE0, 0xED, 0xEE, 0xE2, 0x09, 0x31}), 0, 1},
        {"cp1251 with Ё", bytes({0xA8, 0xE6, 0x20, 0x41}), 0, 1},
        {"one letter only", bytes({0xC8, 0x41}), 0, 0},
        {"a foreign byte", bytes({0xC8, 0xE2, 0x99}), 0, 0},
        // The UTF-16 marks are two Cyrillic letters of the code page.
        {"utf-16 le mark", bytes({0xFF, 0xFE, 0x41, 0x00}), 2, 1},
        {"utf-16 be mark", bytes({0xFE, 0xFF, 0x00, 0x41}), 3, 1},
        {"a zero code point", QByteArray("ab\0cd", 5), 0, 0},
        {"mostly other scripts", QStringLiteral("中文中文a").toUtf8(), 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DetectBOM(c.data), c.bom) << c.what;
        EXPECT_EQ(DetectEncoding(c.data), c.encoding) << c.what;
    }
}

TEST(TextEncoding, TheFileAnswersOneOrZeroOrIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&dir](const QString &Name, const QByteArray &Data) {
        QFile f(dir.filePath(Name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Data);
        return f.fileName();
    };
    EXPECT_EQ(DetectFileEncoding(write(QStringLiteral("u.csv"), QStringLiteral("Петров\tПётр").toUtf8())), 1);
    EXPECT_EQ(DetectFileEncoding(write(QStringLiteral("w.csv"), bytes({0xCF, 0xE5, 0xF2, 0xF0, 0xEE, 0xE2}))), 0);
    // Only the first 4000 bytes count: a broken sequence after them is not seen.
    EXPECT_EQ(DetectFileEncoding(write(QStringLiteral("long.csv"), QByteArray(4000, 'a') + bytes({0xFF, 0xFF}))), 1);
    try {
        DetectFileEncoding(write(QStringLiteral("x.bin"), bytes({0x80, 0x81, 0x82})));
        ADD_FAILURE() << "no exception";
    } catch (const Exception &E) {
        EXPECT_EQ(E.message(), QStringLiteral("Незарегистрированный идентификатор кодировки!"));
    }
    EXPECT_THROW(DetectFileEncoding(dir.filePath(QStringLiteral("absent.csv"))), EFOpenError);
}

// The golden files of tests/data (make-encoding-fixtures.py): 1 UTF-8, 0
// Windows-1251, -1 refused as unrecognised.
TEST(TextEncoding, TheGoldenFiles)
{
    struct Case
    {
        const char *file;
        int bom, answer;
    } cases[] = {
        {"enc-bom.txt", 1, 1},
        {"enc-ascii.txt", 0, 1},
        {"enc-utf8.txt", 0, 1},
        {"enc-cp1251.txt", 0, 0},
        {"enc-one-cyrillic.txt", 0, -1},
        {"enc-empty.txt", 0, -1},
        {"enc-utf16le.txt", 2, 0},
        // The 4000-byte head ends inside a letter of a longer UTF-8 file.
        {"enc-utf8-cut.txt", 0, 1},
        {"enc-utf8-broken.txt", 0, -1},
    };
    const QString dir = QStringLiteral(QOVA_ENCODING_DATA);
    for (const Case &c : cases) {
        const QString path = dir + u'/' + QLatin1String(c.file);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.file;
        EXPECT_EQ(DetectBOM(f.readAll()), c.bom) << c.file;
        try {
            EXPECT_EQ(DetectFileEncoding(path), c.answer) << c.file;
        } catch (const Exception &E) {
            EXPECT_EQ(c.answer, -1) << c.file;
            EXPECT_EQ(E.message(), QStringLiteral("Незарегистрированный идентификатор кодировки!")) << c.file;
        }
    }
}

TEST(TextEncoding, ACutSequenceIsForgivenOnlyAtTheEndOfALongerFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The same incomplete letter ends a whole file: a decoding error there.
    const QByteArray head = QByteArray(3999, 'a') + bytes({0xD0});
    QFile f(dir.filePath(QStringLiteral("whole.csv")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(head);
    f.close();
    EXPECT_FALSE(IsUTF8Text(head));
    EXPECT_THROW(DetectFileEncoding(f.fileName()), Exception);
    // Followed by its second byte and more, the head is UTF-8.
    QFile g(dir.filePath(QStringLiteral("longer.csv")));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(head + bytes({0x96}) + QByteArray(100, 'b'));
    g.close();
    EXPECT_EQ(DetectFileEncoding(g.fileName()), 1);
}

} // namespace
