/*
 * Checks that column layouts given to TSaveColumnsToRegistryThread reach the registry store from
 * background threads. The tests point the current-user root at an ini file in a temporary folder,
 * start savers, wait for them with WaitForSavers and then read the values back through read. A
 * column f1 is stored as two values, f1 for its position and f1_width for its width. The last two
 * tests run a child program, because the behaviour at program exit can only be observed from
 * another process.
 */
#include "ColRegistrySaver.h"

#include "Registry.h"
#include "TestLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// GoogleTest makes a new fixture object for each test, so each gets its own folder and starts from
// an empty store.
class ColRegistrySaverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xp::testing::useTestLogFolder();
        ASSERT_TRUE(dir.isValid());
        // Must come before a saver starts, or the values would go to whatever store is current.
        xp::RegistryStore::setFileName(xp::RootCurrentUser, dir.filePath(QStringLiteral("hkcu.ini")));
    }
    void TearDown() override
    {
        // The savers have to be finished before the file name is reset and the folder removed, as
        // a running one still writes there.
        ASSERT_TRUE(TSaveColumnsToRegistryThread::WaitForSavers(10000));
        QCoreApplication::processEvents();
        xp::RegistryStore::setFileName(xp::RootCurrentUser, QString());
    }

    // Returns -100 when the key is missing and -200 when the key exists without the value. No
    // position or width in these tests is negative, so a failed comparison also tells which of the
    // two happened.
    static int read(const QString &key, const QString &name)
    {
        TRegistry reg;
        if (!reg.OpenKeyReadOnly(key))
            return -100;
        return reg.ValueExists(name) ? reg.ReadInteger(name) : -200;
    }

    QTemporaryDir dir;
};

TEST_F(ColRegistrySaverTest, WritesPositionAndWidthPerColumn)
{
    const QString key = QStringLiteral("\\Software\\xpLumera\\LookForms\\TxpLookForm\\people\\");
    // Position 0 is chosen on purpose for one column: a value that was not written would read as
    // -200, not as 0.
    TSaveColumnsToRegistryThread::Save(key, {{QStringLiteral("mid"), 0, 64}, {QStringLiteral("f1"), 3, 120}});
    ASSERT_TRUE(TSaveColumnsToRegistryThread::WaitForSavers(10000));
    EXPECT_EQ(TSaveColumnsToRegistryThread::RunningSavers(), 0);
    EXPECT_EQ(read(key, QStringLiteral("f1")), 3);
    EXPECT_EQ(read(key, QStringLiteral("f1_width")), 120);
    EXPECT_EQ(read(key, QStringLiteral("mid")), 0);
    EXPECT_EQ(read(key, QStringLiteral("mid_width")), 64);
    // The trailing separator of an empty parameter text names the same key.
    EXPECT_EQ(read(QStringLiteral("\\Software\\xpLumera\\LookForms\\TxpLookForm\\people"), QStringLiteral("f1")), 3);
}

TEST_F(ColRegistrySaverTest, ManySaversInQuickSuccessionEachWriteEverything)
{
    // Savers of different keys and of the same key, started at once: each
    // layout is complete, and for one key the last one started wins.
    constexpr int lists = 8, columns = 40;
    // The width 100 * l + c is unique to its list and column because there are fewer than 100
    // columns: list 3, column 7 gives 307. A value that landed under the wrong key would therefore
    // show.
    for (int l = 0; l < lists; ++l) {
        TSaveColumnsToRegistryThread::TColumns cols;
        for (int c = 0; c < columns; ++c)
            cols.push_back({QStringLiteral("f%1").arg(c), c, 100 * l + c});
        TSaveColumnsToRegistryThread::Save(QStringLiteral("\\Software\\xpLumera\\LookForms\\F\\t%1\\p").arg(l), cols);
    }
    ASSERT_TRUE(TSaveColumnsToRegistryThread::WaitForSavers(20000));
    for (int l = 0; l < lists; ++l)
        for (int c = 0; c < columns; ++c) {
            const QString key = QStringLiteral("\\Software\\xpLumera\\LookForms\\F\\t%1\\p").arg(l);
            ASSERT_EQ(read(key, QStringLiteral("f%1").arg(c)), c);
            ASSERT_EQ(read(key, QStringLiteral("f%1_width").arg(c)), 100 * l + c);
        }
}

TEST_F(ColRegistrySaverTest, KeepsItsOwnCopyOfTheColumns)
{
    TSaveColumnsToRegistryThread::TColumns cols{{QStringLiteral("a"), 1, 10}, {QStringLiteral("b"), 2, 20},
                                                {QStringLiteral("c"), 3, 30}};
    // Only entries 0..High are taken.
    auto *thread = new TSaveColumnsToRegistryThread(QStringLiteral("\\K"), cols, 1);
    // The caller's list is changed and emptied between construction and Start, so a thread that
    // merely referred to it would write wrong values or none.
    cols[0].Position = 99;
    cols.clear();
    ASSERT_EQ(thread->Columns().size(), 2u);
    thread->Start();
    ASSERT_TRUE(TSaveColumnsToRegistryThread::WaitForSavers(10000));
    EXPECT_EQ(read(QStringLiteral("\\K"), QStringLiteral("a")), 1);
    EXPECT_EQ(read(QStringLiteral("\\K"), QStringLiteral("b_width")), 20);
    // The third entry lies beyond High = 1. The key itself exists, hence -200 and not -100.
    EXPECT_EQ(read(QStringLiteral("\\K"), QStringLiteral("c")), -200);
}

TEST_F(ColRegistrySaverTest, FailureIsLoggedAndTheThreadEnds)
{
    // A store that cannot be written: a folder stands where the file should be.
    const QString blocked = dir.filePath(QStringLiteral("blocked.ini"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    xp::RegistryStore::setFileName(xp::RootCurrentUser, blocked);
    const QString key = QStringLiteral("\\Software\\xpLumera\\LookForms\\X\\y\\z");
    // Save itself reports nothing to the caller; the failure is visible in the log alone.
    TSaveColumnsToRegistryThread::Save(key, {{QStringLiteral("f0"), 0, 50}});
    ASSERT_TRUE(TSaveColumnsToRegistryThread::WaitForSavers(10000));
    // The logged operation holds the key in brackets, which tells whose layout failed.
    EXPECT_TRUE(xp::testing::waitForLog(QStringLiteral("TDBGridEh"),
                                        QStringLiteral("TSaveColumnsToRegistryThread.Execute (") + key + QLatin1Char(')'), 1));
}

TEST_F(ColRegistrySaverTest, ProgramExitWaitsForARunningSaver)
{
    // The child returns from main right after starting the saver; the
    // whole layout must be in the store when it has ended.
    const QString store = dir.filePath(QStringLiteral("exit.ini"));
    const QString key = QStringLiteral("\\Software\\xpLumera\\LookForms\\TxpLookForm\\exit");
    constexpr int columns = 300;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The finished thread object is never deleted (no event loop runs any more).
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    child.setProcessEnvironment(env);
    // The path of the child program comes from a build definition. Its arguments here are the
    // store file, the key and the number of columns; the next test adds a wait of 0 and a log
    // folder.
    child.start(QStringLiteral(QOVA_SAVER_EXIT_CHILD), {store, key, QString::number(columns)});
    ASSERT_TRUE(child.waitForFinished(60000));
    // The exit code means something only after a normal exit, so the status is checked first.
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << child.readAllStandardError().toStdString();
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    // Until now this process used hkcu.ini; it has to switch to the file the child wrote.
    xp::RegistryStore::setFileName(xp::RootCurrentUser, store);
    // Position i and width 10 + i are the child's pattern: column 5 has position 5 and width 15.
    // Both programs must change together.
    for (int i = 0; i < columns; ++i) {
        ASSERT_EQ(read(key, QStringLiteral("f%1").arg(i)), i) << i;
        ASSERT_EQ(read(key, QStringLiteral("f%1_width").arg(i)), 10 + i) << i;
    }
}

TEST_F(ColRegistrySaverTest, ProgramExitGivingUpIsLoggedWithTheValuesNotWritten)
{
    // No wait at all, and a layout far too large to be done by then.
    const QString store = dir.filePath(QStringLiteral("stuck.ini"));
    const QString key = QStringLiteral("\\Software\\xpLumera\\LookForms\\Stuck");
    const QString logs = dir.filePath(QStringLiteral("logs"));
    ASSERT_TRUE(QDir().mkpath(logs));
    // With no wait allowed, the sheer number of columns is what makes sure that some values are
    // still unwritten at exit.
    constexpr int columns = 100000;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    child.setProcessEnvironment(env);
    child.start(QStringLiteral(QOVA_SAVER_EXIT_CHILD),
                {store, key, QString::number(columns), QStringLiteral("0"), logs});
    ASSERT_TRUE(child.waitForFinished(60000));
    QString text;
    // The log's file name may have a prefix, so the matching files are read and joined.
    QDirIterator it(logs, {QStringLiteral("*TDBGridEh.log")}, QDir::Files);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        text += QString::fromUtf8(f.readAll());
    }
    // The wording is part of the check, because the captured number is needed for the count below.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("program exit gave up waiting after 0 ms; (\\d+) values not written")).match(text);
    ASSERT_TRUE(m.hasMatch()) << text.toStdString();
    const int notWritten = m.captured(1).toInt();
    EXPECT_GT(notWritten, 0);
    // The saver stopped and the process ended cleanly, with every value handed
    // over before the stop in the file.
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    xp::RegistryStore::setFileName(xp::RootCurrentUser, store);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(key));
    // Each column makes two values, 200000 in total. If the log reports 150000 not written, the
    // file must hold exactly 50000, so the logged number is compared with what is really stored.
    EXPECT_EQ(reg.GetValueNames().size(), 2 * columns - notWritten);
}

} // namespace
