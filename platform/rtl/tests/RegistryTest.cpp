#include "Registry.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <latch>
#include <thread>

namespace {

class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        xp::RegistryStore::setFileName(xp::RootCurrentUser, m_dir.filePath(QStringLiteral("sub/hkcu.ini")));
        xp::RegistryStore::setFileName(xp::RootLocalMachine, m_dir.filePath(QStringLiteral("hklm.ini")));
    }
    void TearDown() override
    {
        xp::RegistryStore::setFileName(xp::RootCurrentUser, QString());
        xp::RegistryStore::setFileName(xp::RootLocalMachine, QString());
    }

    // The current user's file as another process reads it: a copy parsed
    // afresh, untouched by what this process holds in memory.
    std::unique_ptr<QSettings> fileAsStored(const QString &copyName)
    {
        const QString copy = m_dir.filePath(copyName);
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(m_dir.filePath(QStringLiteral("sub/hkcu.ini")), copy));
        return std::make_unique<QSettings>(copy, QSettings::IniFormat);
    }

    QTemporaryDir m_dir;
};

TEST_F(RegistryTest, DefaultLocationsFollowTheTestMode)
{
    xp::RegistryStore::setFileName(xp::RootCurrentUser, QString());
    xp::RegistryStore::setFileName(xp::RootLocalMachine, QString());
    QStandardPaths::setTestModeEnabled(true);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_EQ(xp::RegistryStore::fileName(xp::RootCurrentUser), config + QStringLiteral("/selvaro/hkcu.ini"));
    EXPECT_EQ(xp::RegistryStore::fileName(xp::RootLocalMachine), config + QStringLiteral("/selvaro/hklm.ini"));
    QStandardPaths::setTestModeEnabled(false);
    EXPECT_EQ(xp::RegistryStore::fileName(xp::RootLocalMachine), QStringLiteral("/etc/selvaro/hklm.ini"));
}

TEST_F(RegistryTest, KeysAreSplitAtBackslashesAndIgnoreCase)
{
    EXPECT_EQ(xp::RegistryStore::normalizeKey(QStringLiteral("\\Software\\xpLumera\\\\LocalSettings\\")),
              QStringLiteral("software/xplumera/localsettings"));
    {
        TRegistry reg(xp::RootCurrentUser);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\xpLumera\\\\LocalSettings\\"), true));
        reg.WriteString(QStringLiteral("Language"), QStringLiteral("ru"));
        reg.WriteInteger(QStringLiteral("Width"), 640);
    }
    TRegistry reg(xp::RootCurrentUser);
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("software\\XPLUMERA\\LocalSettings")));
    EXPECT_EQ(reg.ReadString(QStringLiteral("language")), QStringLiteral("ru"));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("WIDTH")), 640);
    EXPECT_TRUE(reg.ValueExists(QStringLiteral("Language")));
    EXPECT_EQ(reg.GetValueNames(), (QStringList{QStringLiteral("language"), QStringLiteral("width")}));
    // Read-only keys refuse writes.
    EXPECT_THROW(reg.WriteString(QStringLiteral("x"), QStringLiteral("y")), ERegistryException);
    // The stored form has no backslashes in the group names.
    QFile f(m_dir.filePath(QStringLiteral("sub/hkcu.ini")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("%5C"));
}

TEST_F(RegistryTest, CreatedKeyWithoutValuesStillExists)
{
    TRegistry reg(xp::RootCurrentUser);
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\SOFTWARE\\Selvaro\\QOVA\\Login")));
    EXPECT_FALSE(reg.OpenKey(QStringLiteral("\\SOFTWARE\\Selvaro\\QOVA\\Login"), false));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\SOFTWARE\\Selvaro\\QOVA\\Login"), true));
    EXPECT_TRUE(reg.GetValueNames().isEmpty());
    EXPECT_FALSE(reg.ValueExists(xp::RegistryStore::markerName()));
    TRegistry other(xp::RootCurrentUser);
    EXPECT_TRUE(other.KeyExists(QStringLiteral("\\SOFTWARE\\Selvaro\\QOVA\\Login")));
    // Parents of a key exist; a sibling does not.
    EXPECT_TRUE(other.KeyExists(QStringLiteral("SOFTWARE")));
    EXPECT_TRUE(other.KeyExists(QStringLiteral("software\\selvaro")));
    EXPECT_FALSE(other.KeyExists(QStringLiteral("SOFTWARE\\Selvaro\\QOVA\\Settings")));
}

TEST_F(RegistryTest, RelativeKeysOpenBelowTheOpenKey)
{
    TRegistry reg(xp::RootLocalMachine);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("SOFTWARE\\Selvaro"), true));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Lumera"), true));
    EXPECT_EQ(reg.CurrentPath(), QStringLiteral("software/selvaro/lumera"));
    reg.WriteString(QStringLiteral("update_service"), QStringLiteral("C:\\Tools\\upd\\any.exe"));
    TRegistry read(xp::RootLocalMachine);
    ASSERT_TRUE(read.OpenKeyReadOnly(QStringLiteral("SOFTWARE\\Selvaro\\Lumera")));
    EXPECT_EQ(read.ReadString(QStringLiteral("update_service")), QStringLiteral("C:\\Tools\\upd\\any.exe"));
    // The roots are apart.
    TRegistry user(xp::RootCurrentUser);
    EXPECT_FALSE(user.KeyExists(QStringLiteral("SOFTWARE\\Selvaro\\Lumera")));
}

TEST_F(RegistryTest, MissingOrNonIntegerValuesRaiseOnIntegerRead)
{
    TRegistry reg(xp::RootCurrentUser);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\xpLumera\\Forms\\Login"), true));
    reg.WriteString(QStringLiteral("Text"), QStringLiteral("abc"));
    EXPECT_THROW(reg.ReadInteger(QStringLiteral("Missing")), ERegistryException);
    EXPECT_THROW(reg.ReadInteger(QStringLiteral("Text")), ERegistryException);
    EXPECT_EQ(reg.ReadString(QStringLiteral("Missing")), QString());
    EXPECT_TRUE(reg.DeleteValue(QStringLiteral("text")));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("Text")));
}

TEST_F(RegistryTest, UnwritableStoreRefusesToCreateKeys)
{
    xp::RegistryStore::setFileName(xp::RootLocalMachine, QStringLiteral("/proc/qova-no-such/hklm.ini"));
    TRegistry reg(xp::RootLocalMachine);
    EXPECT_FALSE(reg.OpenKey(QStringLiteral("SOFTWARE\\Selvaro\\Lumera"), true));
}

TEST_F(RegistryTest, TwoThreadsOnOneFileSeeEachOthersWritesBeforeTheFileHasThem)
{
    const QString key = QStringLiteral("\\Software\\xpLumera\\Shared");
    ASSERT_TRUE(TRegistry(xp::RootCurrentUser).OpenKey(key, true));
    constexpr int values = 200;
    std::latch written(2), checked(2);
    std::unique_ptr<QSettings> beforeClose;
    bool sawOther[2] = {false, false};
    auto worker = [&](int self) {
        const QString mine = self == 0 ? QStringLiteral("a") : QStringLiteral("b");
        const QString theirs = self == 0 ? QStringLiteral("b") : QStringLiteral("a");
        TRegistry reg(xp::RootCurrentUser);
        if (!reg.OpenKey(key, true))
            return;
        for (int i = 0; i < values; ++i)
            reg.WriteInteger(mine + QString::number(i), self * 1000 + i);
        written.arrive_and_wait();
        bool all = reg.GetValueNames().size() == 2 * values;
        for (int i = 0; i < values; ++i)
            all = all && reg.ValueExists(theirs + QString::number(i)) && reg.ReadInteger(theirs + QString::number(i)) == (1 - self) * 1000 + i;
        sawOther[self] = all;
        if (self == 0)
            beforeClose = fileAsStored(QStringLiteral("before.ini"));
        checked.arrive_and_wait();
        reg.CloseKey();
    };
    std::thread first(worker, 0), second(worker, 1);
    first.join();
    second.join();
    EXPECT_TRUE(sawOther[0]);
    EXPECT_TRUE(sawOther[1]);
    // Written values wait in memory until their key is closed...
    ASSERT_TRUE(beforeClose);
    EXPECT_FALSE(beforeClose->contains(QStringLiteral("software/xplumera/shared/a0")));
    // ...and then the file holds all of them.
    const std::unique_ptr<QSettings> stored = fileAsStored(QStringLiteral("after.ini"));
    for (int i = 0; i < values; ++i) {
        ASSERT_EQ(stored->value(QStringLiteral("software/xplumera/shared/a%1").arg(i)).toInt(), i) << i;
        ASSERT_EQ(stored->value(QStringLiteral("software/xplumera/shared/b%1").arg(i)).toInt(), 1000 + i) << i;
    }
}

TEST_F(RegistryTest, WrittenValuesReachTheFileWithoutCloseKey)
{
    // Destroying the object, or flushing explicitly, stores what was written.
    {
        TRegistry reg(xp::RootCurrentUser);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\xpLumera\\Forms"), true));
        reg.WriteInteger(QStringLiteral("Left"), 10);
    }
    EXPECT_EQ(fileAsStored(QStringLiteral("destroyed.ini"))->value(QStringLiteral("software/xplumera/forms/left")).toInt(), 10);
    TRegistry reg(xp::RootCurrentUser);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\xpLumera\\Forms"), true));
    reg.WriteString(QStringLiteral("Caption"), QStringLiteral("Список"));
    EXPECT_TRUE(reg.DeleteValue(QStringLiteral("Left")));
    EXPECT_TRUE(xp::RegistryStore::flush());
    const std::unique_ptr<QSettings> stored = fileAsStored(QStringLiteral("flushed.ini"));
    EXPECT_EQ(stored->value(QStringLiteral("software/xplumera/forms/caption")).toString(), QStringLiteral("Список"));
    EXPECT_FALSE(stored->contains(QStringLiteral("software/xplumera/forms/left")));
}

TEST_F(RegistryTest, AFailedStoreIsReportedWhenTheKeyCloses)
{
    TRegistry reg(xp::RootCurrentUser);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\xpLumera\\Forms"), true));
    reg.WriteInteger(QStringLiteral("Top"), 5);
    // A folder now stands where the file was.
    const QString file = m_dir.filePath(QStringLiteral("sub/hkcu.ini"));
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file));
    EXPECT_THROW(reg.CloseKey(), ERegistryException);
    // Still seen in this process.
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Software\\xpLumera\\Forms")));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Top")), 5);
    ASSERT_TRUE(QDir(file).removeRecursively());
}

} // namespace
