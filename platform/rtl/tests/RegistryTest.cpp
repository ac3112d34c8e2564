#include "Registry.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

} // namespace
