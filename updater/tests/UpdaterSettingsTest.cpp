// The updater's settings file, its working folder and the publishing switch.
#include "Exception.h"
#include "FormatSettings.h"
#include "UpdaterSeams.h"
#include "UpdaterSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString writeIni(const QTemporaryDir &dir, const QByteArray &text)
{
    const QString path = dir.filePath(QStringLiteral("updater.ini"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    return path;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

class FixedHome : public updater::TEnvironment
{
public:
    explicit FixedHome(QString home) : m_home(std::move(home)) {}
    QString HomeFolder() const override { return m_home; }

private:
    QString m_home;
};

TEST(UpdaterSettings, IntervalIsKeptInMillisecondsBetweenOneAndTenMinutes)
{
    struct Case
    {
        const char *line;
        int expected;
    } cases[] = {{"Interval=0\n", 60000},  {"Interval=5\n", 300000}, {"Interval=12\n", 600000},
                 {"", 600000}};
    QTemporaryDir dir;
    for (const Case &c : cases) {
        const QString path = writeIni(dir, QByteArray("[Options]\n") + c.line);
        TUpdaterSettings s({QStringLiteral("updater")});
        EXPECT_TRUE(s.ReadSettings(path));
        EXPECT_EQ(s.Interval, c.expected) << c.line;
    }
}

TEST(UpdaterSettings, IntervalTakesTheProgramsDecimalSeparator)
{
    struct Case
    {
        char16_t separator;
        const char *line;
        int expected;
    } cases[] = {{u'.', "Interval=0.5\n", 60000}, {u'.', "Interval=1.5\n", 90000}, {u',', "Interval=1,5\n", 90000}};
    QTemporaryDir dir;
    xp::FormatSettings &fs = xp::formatSettings();
    const QChar saved = fs.decimalSeparator;
    for (const Case &c : cases) {
        fs.decimalSeparator = QChar(c.separator);
        TUpdaterSettings s({QStringLiteral("updater")});
        s.ReadSettings(writeIni(dir, QByteArray("[Options]\n") + c.line));
        EXPECT_EQ(s.Interval, c.expected) << c.line;
    }
    fs.decimalSeparator = saved;
}

TEST(UpdaterSettings, AnIntervalThatIsNoNumberStopsTheReadAfterTheKeysBeforeIt)
{
    QTemporaryDir dir;
    const QString path = writeIni(dir, "[Database]\nHost=srv\nPort=7080\nDatabase=studium\n"
                                       "[Options]\nLog=0\nUpdateFolder=/pkg\nfictive=1\nInterval=abc\n"
                                       "ConnectionTimeout=33\nverbose=debug\n");
    TUpdaterSettings s({QStringLiteral("updater")});
    s.ConnectionTimeout = 11;
    s.Verbose = 7;
    try {
        s.ReadSettings(path);
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("[Settings.Read] "))) << e.message().toStdString();
        // The conversion's own message after ": ".
        EXPECT_TRUE(e.message().contains(QStringLiteral(": \"abc\""))) << e.message().toStdString();
    }
    EXPECT_FALSE(s.Log);
    EXPECT_EQ(s.UpdateFolder, QStringLiteral("/pkg"));
    EXPECT_EQ(s.Host, QStringLiteral("srv"));
    EXPECT_EQ(s.Port, 7080);
    EXPECT_EQ(s.Database, QStringLiteral("studium"));
    EXPECT_TRUE(s.Fictive);
    EXPECT_EQ(s.ConnectionTimeout, 11);
    EXPECT_EQ(s.Verbose, 7);
}

TEST(UpdaterSettings, ValuesThatAreNoNumbersOrWordsFallBackToTheirDefaults)
{
    struct Case
    {
        const char *text;
        int port;
        bool log;
        bool fictive;
        int verbose;
    } cases[] = {
        {"[Database]\nPort=70x9\n", 7079, true, false, 2},
        {"[Options]\nLog=2\n", 7079, false, false, 2},
        {"[Options]\nLog=1\nfictive=yes\n", 7079, true, false, 2},
        {"[Options]\nfictive=1\n", 7079, true, true, 2},
        {"[Options]\nfictive=\n", 7079, true, false, 2},
        {"[Options]\nverbose=DEBUG\n", 7079, true, false, 4},
        {"[Options]\nverbose=chatty\n", 7079, true, false, 2},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        const QString path = writeIni(dir, c.text);
        TUpdaterSettings s({QStringLiteral("updater")});
        s.ReadSettings(path);
        EXPECT_EQ(s.Port, c.port) << c.text;
        EXPECT_EQ(s.Log, c.log) << c.text;
        EXPECT_EQ(s.Fictive, c.fictive) << c.text;
        EXPECT_EQ(s.Verbose, c.verbose) << c.text;
    }
}

TEST(UpdaterSettings, TextsAreTrimmedAndTheFolderDefaultsToTheWorkingFolder)
{
    QTemporaryDir dir;
    const QString path = writeIni(dir, "[Database]\nHost=  srv.local \t\nDatabase= studium \n");
    TUpdaterSettings s({QStringLiteral("updater")});
    s.ReadSettings(path);
    EXPECT_EQ(s.Host, QStringLiteral("srv.local"));
    EXPECT_EQ(s.Database, QStringLiteral("studium"));
    EXPECT_EQ(s.UpdateFolder, QDir::current().absolutePath());
}

TEST(UpdaterSettings, WritingChangesOnlyTheFourKeys)
{
    QTemporaryDir dir;
    const QByteArray before = "; updater\n[Database]\nHost=old\nPort=1\nDatabase=olddb\nUser=keep\n\n"
                              "[Options]\nInterval=5\nUpdateFolder=/old\nverbose=log\n[Other]\nA=1\n";
    const QString path = writeIni(dir, before);
    TUpdaterSettings s({QStringLiteral("updater")});
    s.Host = QStringLiteral("srv");
    s.Port = 7080;
    s.Database = QStringLiteral("studium");
    s.UpdateFolder = QStringLiteral("/pkg/1.2");
    s.Interval = 123;
    s.Fictive = true;
    s.WriteSettings(path);
    EXPECT_EQ(readAll(path), QByteArray("; updater\n[Database]\nHost=srv\nPort=7080\nDatabase=studium\nUser=keep\n\n"
                                        "[Options]\nInterval=5\nUpdateFolder=/pkg/1.2\nverbose=log\n[Other]\nA=1\n"));

    const QString created = dir.filePath(QStringLiteral("new/updater.ini"));
    QDir(dir.path()).mkdir(QStringLiteral("new"));
    s.WriteSettings(created);
    TUpdaterSettings back({QStringLiteral("updater")});
    back.ReadSettings(created);
    EXPECT_EQ(back.Host, QStringLiteral("srv"));
    EXPECT_EQ(back.Port, 7080);
    EXPECT_EQ(back.Database, QStringLiteral("studium"));
    EXPECT_EQ(back.UpdateFolder, QStringLiteral("/pkg/1.2"));
    EXPECT_EQ(back.Interval, 600000);
}

TEST(UpdaterSettings, OnlyAnExactFirstArgumentSwitchesThePublishingModeOn)
{
    const QString program = QStringLiteral("updater");
    EXPECT_TRUE(TUpdaterSettings({program, QStringLiteral("--admin")}).Admin);
    EXPECT_TRUE(TUpdaterSettings({program, QStringLiteral("--admin"), QStringLiteral("-H")}).Admin);
    EXPECT_FALSE(TUpdaterSettings({program, QStringLiteral("-H"), QStringLiteral("--admin")}).Admin);
    EXPECT_FALSE(TUpdaterSettings({program, QStringLiteral("--ADMIN")}).Admin);
    EXPECT_FALSE(TUpdaterSettings({program}).Admin);
}

TEST(UpdaterSettings, TheWorkingFolderIsMadeUnderHomeAndEndsWithTheSeparator)
{
    QTemporaryDir dir;
    const QString folder = ConfigFolder(FixedHome(dir.path()));
    EXPECT_EQ(folder, dir.path() + QStringLiteral("/.selvaro/qova/updater/"));
    EXPECT_TRUE(QDir(folder).exists());

    // A file where a folder of the path should be.
    const QString blocker = dir.filePath(QStringLiteral("file"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_THROW(ConfigFolder(FixedHome(blocker)), EInOutError);
}

} // namespace
