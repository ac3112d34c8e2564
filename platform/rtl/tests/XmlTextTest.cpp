// The windows-1251 decoder and the reader of XML documents.
#include "XmlText.h"

#include <QDomDocument>
#include <QFile>
#include <QTextCodec>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// Windows-1251 maps one byte to one UTF-16 unit, so a buffer as long as the input is enough. The
// decoder changes both counts it is given, which is why they are local variables, and the returned
// number shows whether the whole input was used.
QString decodeAll(const QByteArray &bytes)
{
    std::size_t in = std::size_t(bytes.size());
    std::vector<char16_t> out(bytes.size());
    std::size_t room = out.size();
    const int n = Cp1251Decode(nullptr, bytes.constData(), in, out.data(), room);
    EXPECT_EQ(n, bytes.size());
    return QString(reinterpret_cast<const QChar *>(out.data()), n);
}

// The directory is a string macro joined to the slash at compile time. A file that cannot be
// opened records a failure but does not stop the test, which then goes on with empty bytes.
QByteArray golden(const char *name)
{
    QFile f(QStringLiteral(QOVA_RTL_TEST_DATA "/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

TEST(Cp1251, BytesDecodeByTheTable)
{
    const struct
    {
        unsigned char byte;
        char16_t unit;
    } cases[] = {{0x41, u'A'}, {0xC0, u'А'}, {0xFF, u'я'}, {0xA8, u'Ё'}, {0xB8, u'ё'},
                 {0xB9, u'№'}, {0x88, u'€'}, {0x98, u' '},  {0x00, u'\0'}, {0x7F, char16_t(0x7F)}};
    for (const auto &c : cases) {
        const QByteArray in(1, char(c.byte));
        EXPECT_EQ(decodeAll(in), QString(QChar(c.unit))) << int(c.byte);
    }
}

TEST(Cp1251, EveryAssignedByteMatchesThePublishedCodec)
{
    QTextCodec *codec = QTextCodec::codecForName("windows-1251");
    // Stops the test when Qt offers no such codec, because the loop dereferences the pointer.
    ASSERT_TRUE(codec);
    // The counter is an int since an unsigned char wraps from 0xFF to 0 and the loop would not
    // end.
    for (int b = 0x80; b <= 0xFF; ++b) {
        // Windows-1251 assigns no character to 0x98, so codecs may differ on it. The table test
        // above fixes the expected result for that byte.
        if (b == 0x98)
            continue;
        const QByteArray in(1, char(b));
        EXPECT_EQ(decodeAll(in), codec->toUnicode(in)) << b;
    }
}

TEST(Cp1251, ConvertsWhatBothCountsAllow)
{
    const QByteArray in = QByteArrayLiteral("\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0");
    ASSERT_EQ(in.size(), 10);
    char16_t out[4] = {};
    std::size_t inCnt = 10, outCnt = 4;
    // Room for four units limits the call: ten input bytes become 10 - 4 = 6 left over, and the
    // room drops to 0. The counts therefore report what remains, not what was used.
    EXPECT_EQ(Cp1251Decode(nullptr, in.constData(), inCnt, out, outCnt), 4);
    EXPECT_EQ(inCnt, 6u);
    EXPECT_EQ(outCnt, 0u);
    EXPECT_EQ(QString(reinterpret_cast<const QChar *>(out), 4), QStringLiteral("Прив"));
    // Less input than room: the input decides.
    char16_t wide[16] = {};
    inCnt = 3;
    outCnt = 16;
    // Both counts are set anew because the first call changed them. Three bytes use three of the
    // sixteen units, leaving 13.
    EXPECT_EQ(Cp1251Decode(nullptr, in.constData(), inCnt, wide, outCnt), 3);
    EXPECT_EQ(inCnt, 0u);
    EXPECT_EQ(outCnt, 13u);
}

TEST(Cp1251, TheLookupAnswersItsFourNamesInAnyCase)
{
    const struct
    {
        const char *name;
        bool accepted;
    } cases[] = {{"windows-1251", true}, {"WINDOWS-1251", true}, {"Windows-1251", true}, {"cp1251", true},
                 {"CP1251", true},        {"1251", true},         {"win1251", true},      {"WiN1251", true},
                 {"koi8-r", false},       {"UTF-8", false},       {"windows-1252", false}, {"", false},
                 {"cp-1251", false}};
    for (const auto &c : cases) {
        // A fresh decoder for each name keeps fields filled for an earlier name from satisfying
        // the checks.
        TXmlDecoder d;
        EXPECT_EQ(Cp1251DecoderLookup(QString::fromLatin1(c.name), d), c.accepted) << c.name;
        if (c.accepted) {
            // The decoder keeps nothing between calls, so it needs neither a context nor a cleanup
            // function.
            EXPECT_EQ(d.Decode, &Cp1251Decode);
            EXPECT_EQ(d.Context, nullptr);
            EXPECT_EQ(d.Cleanup, nullptr);
        }
    }
    // Letters outside ASCII that fold to the name do not count.
    TXmlDecoder d;
    EXPECT_FALSE(Cp1251DecoderLookup(QStringLiteral("w\u0130n1251"), d));
}

// The registration is not tied to an object and would outlast the test, so TearDown removes it.
// One test also unregisters the look-up itself, which means that removing it a second time has to
// be harmless.
class XmlText : public ::testing::Test
{
protected:
    void SetUp() override { RegisterXmlDecoder(&Cp1251DecoderLookup); }
    void TearDown() override { UnregisterXmlDecoder(&Cp1251DecoderLookup); }
};

TEST_F(XmlText, AWindows1251DocumentReadsThroughTheStreamReader)
{
    const QByteArray bytes = golden("schedule-cp1251.xml");
    // The encoding name is read from the raw bytes, before there is any decoded text.
    EXPECT_EQ(XmlDeclaredEncoding(bytes), QStringLiteral("windows-1251"));
    QString text, error;
    ASSERT_TRUE(ReadXmlText(bytes, text, &error)) << error.toStdString();
    // The reader receives text that is already decoded, so what is tested is the conversion in
    // ReadXmlText and not the reader's own handling of encodings.
    QXmlStreamReader reader(text);
    QStringList seen;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        seen.append(reader.name().toString());
        if (reader.name() == QStringLiteral("Расписание")) {
            EXPECT_EQ(reader.attributes().value(QStringLiteral("курс")).toString(), QStringLiteral("Первый «А»"));
            EXPECT_EQ(reader.attributes().value(QStringLiteral("номер")).toString(), QStringLiteral("№ 7"));
        } else {
            // The attribute has to be read first: readElementText moves the reader on to the end
            // tag, where the attributes of the start tag are no longer available.
            seen.append(reader.attributes().value(QStringLiteral("тема")).toString());
            seen.append(reader.readElementText());
        }
    }
    // atEnd() is also true after a parse error, so this check tells a complete document from one
    // that broke off.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    // Seven entries: the root adds just its name, and the two lessons add name, topic and text
    // each.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Расписание"), QStringLiteral("Занятие"), QStringLiteral("Тактика — основы"),
                                 QStringLiteral("Ёлкин Пётр, взвод № 3"), QStringLiteral("Занятие"),
                                 QStringLiteral("Связь"), QStringLiteral("ёмкость, щит, Ъ")}));
}

TEST_F(XmlText, AWindows1251DocumentReadsThroughTheDomReader)
{
    QString text;
    ASSERT_TRUE(ReadXmlText(golden("schedule-cp1251.xml"), text));
    QDomDocument doc;
    ASSERT_TRUE(bool(doc.setContent(text)));
    const QDomElement root = doc.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("Расписание"));
    EXPECT_EQ(root.attribute(QStringLiteral("курс")), QStringLiteral("Первый «А»"));
    const QDomElement first = root.firstChildElement(QStringLiteral("Занятие"));
    EXPECT_EQ(first.text(), QStringLiteral("Ёлкин Пётр, взвод № 3"));
    EXPECT_EQ(first.nextSiblingElement().attribute(QStringLiteral("тема")), QStringLiteral("Связь"));
}

TEST_F(XmlText, UnknownEncodingsAreDeclinedAndOthersReadHere)
{
    QString text, error;
    const QByteArray koi = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"koi8-r\"?><a>\xF0</a>");
    EXPECT_FALSE(ReadXmlText(koi, text, &error));
    // A declined document leaves no partly decoded text behind, and the error names the encoding
    // that was not known.
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("koi8-r")));

    const QByteArray utf8 = QStringLiteral("<?xml version='1.0' encoding='UTF-8'?><a>Ёж</a>").toUtf8();
    ASSERT_TRUE(ReadXmlText(utf8, text));
    EXPECT_TRUE(text.endsWith(QStringLiteral("<a>Ёж</a>")));
    // Without a declaration the bytes are read as UTF-8, so D0 81 becomes one letter. The
    // byte-order mark is dropped, as the exact comparison shows.
    ASSERT_TRUE(ReadXmlText(QByteArray("\xEF\xBB\xBF<a>\xD0\x81</a>"), text));
    EXPECT_EQ(text, QStringLiteral("<a>Ё</a>"));
    // The registered look-up does not answer to this name, so the reader itself turns the byte E9
    // into é.
    ASSERT_TRUE(ReadXmlText(QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>"), text));
    EXPECT_TRUE(text.endsWith(QStringLiteral("<a>é</a>")));

    // Without the look-up windows-1251 is no known encoding either.
    UnregisterXmlDecoder(&Cp1251DecoderLookup);
    EXPECT_FALSE(ReadXmlText(golden("schedule-cp1251.xml"), text, &error));
}

} // namespace
