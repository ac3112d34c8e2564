#include "IniFile.h"

#include "Exception.h"
#include "StringList.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class IniFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString &name = QStringLiteral("qova.app.ini")) const { return m_dir.filePath(name); }
    void put(const QByteArray &bytes, const QString &name = QStringLiteral("qova.app.ini"))
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray get(const QString &name = QStringLiteral("qova.app.ini")) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

TEST_F(IniFileTest, LooksUpSectionsAndKeysIgnoringCaseAndKeepsValuesRaw)
{
    put("[MAIN]\nHost = srv.local\nPort=7080\nDatabase=a,b \"c\" \\x%20\xD0\xB1\n[General]\nx=1\n");
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString(QStringLiteral("main"), QStringLiteral("HOST"), QString()), QStringLiteral("srv.local"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Main"), QStringLiteral("port"), 7079), 7080);
    // No list splitting, no escapes, no quote stripping, UTF-8 as it stands.
    EXPECT_EQ(ini.ReadString(QStringLiteral("MAIN"), QStringLiteral("Database"), QString()),
              QStringLiteral("a,b \"c\" \\x%20б"));
    // [General] is a section like any other.
    EXPECT_EQ(ini.ReadString(QStringLiteral("general"), QStringLiteral("x"), QString()), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("MAIN"), QStringLiteral("absent"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("main")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("MAIN"), QStringLiteral("PORT")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Options"), QStringLiteral("Port")));
}

TEST_F(IniFileTest, BadOrMissingIntegerGivesTheDefault)
{
    put("[MAIN]\nPort=abc\nEmpty=\nHex=$1F\n");
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("MAIN"), QStringLiteral("Port"), 7079), 7079);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("MAIN"), QStringLiteral("Empty"), 7079), 7079);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("MAIN"), QStringLiteral("Missing"), 7079), 7079);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("MAIN"), QStringLiteral("Hex"), 0), 31);
}

TEST_F(IniFileTest, ReadsCrLfAndBomAndWritesThemBack)
{
    put("\xEF\xBB\xBF[Options]\r\nLogoType=2\r\n");
    {
        TIniFile ini(path());
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Options"), QStringLiteral("LogoType"), 1), 2);
        ini.WriteString(QStringLiteral("Options"), QStringLiteral("ConnectionString"), QStringLiteral("ABC"));
    }
    EXPECT_EQ(get(), QByteArray("\xEF\xBB\xBF[Options]\r\nLogoType=2\r\nConnectionString=ABC\r\n"));
}

TEST_F(IniFileTest, WritingKeepsOtherSectionsCommentsAndKeyOrder)
{
    put("; settings of the client\n[MAIN]\nHost=old\n; the port\nPort=1\n\n[Other]\nKeep=yes\n");
    TIniFile ini(path());
    ini.WriteString(QStringLiteral("main"), QStringLiteral("HOST"), QStringLiteral("new"));
    ini.WriteInteger(QStringLiteral("MAIN"), QStringLiteral("Database"), 5);
    ini.WriteString(QStringLiteral("Added"), QStringLiteral("K"), QStringLiteral("v"));
    EXPECT_EQ(get(), QByteArray("; settings of the client\n[MAIN]\nHost=new\n; the port\nPort=1\nDatabase=5\n\n"
                                "[Other]\nKeep=yes\n[Added]\nK=v\n"));
    TIniFile again(path());
    EXPECT_EQ(again.ReadString(QStringLiteral("Other"), QStringLiteral("keep"), QString()), QStringLiteral("yes"));
    EXPECT_EQ(again.ReadInteger(QStringLiteral("MAIN"), QStringLiteral("database"), 0), 5);
}

TEST_F(IniFileTest, MissingFileStartsEmptyAndIsCreatedByTheFirstWrite)
{
    const QString file = path(QStringLiteral("new.ini"));
    TIniFile ini(file);
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("MAIN")));
    EXPECT_FALSE(QFile::exists(file));
    ini.WriteInteger(QStringLiteral("MAIN"), QStringLiteral("Port"), 7079);
    EXPECT_EQ(get(QStringLiteral("new.ini")), QByteArray("[MAIN]\nPort=7079\n"));
}

TEST_F(IniFileTest, SectionListsAndErasing)
{
    put("[A]\nx=1\ny=2\n[B]\nz=3\n");
    TIniFile ini(path());
    TStringList names;
    ini.ReadSections(names);
    EXPECT_EQ(names.toStringList(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    ini.ReadSection(QStringLiteral("a"), names);
    EXPECT_EQ(names.toStringList(), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    ini.DeleteKey(QStringLiteral("A"), QStringLiteral("X"));
    ini.EraseSection(QStringLiteral("b"));
    EXPECT_EQ(get(), QByteArray("[A]\ny=2\n"));
}

TEST_F(IniFileTest, UnwritableFileRaises)
{
    TIniFile ini(m_dir.filePath(QStringLiteral("missing-folder/x.ini")));
    EXPECT_THROW(ini.WriteString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")), EInOutError);
}

} // namespace
