#include "xpMacAdressUtil.h"
#include "xpadressutil.h"

#include "Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QHash<QString, QString> &fakeVariables()
{
    static QHash<QString, QString> variables;
    return variables;
}

QString fakeGetEnv(const char *name)
{
    return fakeVariables().value(QString::fromLatin1(name));
}

class HostIdentityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_sysfs.isValid());
        fakeVariables().clear();
        xp::HostEnvironment::setGetEnv(&fakeGetEnv);
        xp::HostEnvironment::setSysfsRoot(m_sysfs.path());
    }

    void TearDown() override
    {
        xp::HostEnvironment::setGetEnv(nullptr);
        xp::HostEnvironment::setSysfsRoot(QString());
    }

    void addInterface(const QString &name, const QByteArray &address)
    {
        const QString folder = m_sysfs.path() + QStringLiteral("/class/net/") + name;
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/address"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(address);
    }

    QTemporaryDir m_sysfs;
};

TEST_F(HostIdentityTest, UserNamePrefersUsernameOverUser)
{
    struct Case { QString username, user, expected; };
    const Case cases[] = {
        {QString(), QString(), QString()},
        {QString(), QStringLiteral("ivanov"), QStringLiteral("ivanov")},
        {QStringLiteral("petrov"), QStringLiteral("ivanov"), QStringLiteral("petrov")},
        {QStringLiteral("petrov"), QString(), QStringLiteral("petrov")},
    };
    for (const Case &c : cases) {
        fakeVariables().clear();
        if (!c.username.isNull())
            fakeVariables().insert(QStringLiteral("USERNAME"), c.username);
        if (!c.user.isNull())
            fakeVariables().insert(QStringLiteral("USER"), c.user);
        EXPECT_EQ(TAddressUtils::GetUserName(), c.expected) << c.username.toStdString() << "/" << c.user.toStdString();
        EXPECT_EQ(TUTilMac::GetUserName(), c.expected);
    }
}

TEST_F(HostIdentityTest, ComputerNameIsEmptyWithoutVariable)
{
    fakeVariables().insert(QStringLiteral("HOSTNAME"), QStringLiteral("linuxbox"));
    EXPECT_EQ(TAddressUtils::GetComputerName(), QString());
    fakeVariables().insert(QStringLiteral("COMPUTERNAME"), QStringLiteral("WS-01"));
    EXPECT_EQ(TAddressUtils::GetComputerName(), QStringLiteral("WS-01"));
}

#ifdef Q_OS_LINUX
TEST_F(HostIdentityTest, MacAddressReadsOnlyEth0)
{
    EXPECT_EQ(TAddressUtils::GetMacAddress(), QString());

    addInterface(QStringLiteral("enp0s3"), "08:00:27:aa:bb:cc\n");
    EXPECT_EQ(TAddressUtils::GetMacAddress(), QString());
    EXPECT_EQ(TUTilMac::GetMacAddress(), QString());

    addInterface(QStringLiteral("eth0"), "00:1a:2b:3c:4d:5e\nsecond line\n");
    EXPECT_EQ(TAddressUtils::GetMacAddress(), QStringLiteral("00:1a:2b:3c:4d:5e"));
    EXPECT_EQ(TUTilMac::GetMacAddress(), QStringLiteral("00:1a:2b:3c:4d:5e"));
}

TEST_F(HostIdentityTest, UnreadableAddressFileRaises)
{
    // Root ignores permissions; a directory exists but cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(m_sysfs.path() + QStringLiteral("/class/net/eth0/address")));
    EXPECT_THROW(TAddressUtils::GetMacAddress(), EInOutError);
    EXPECT_THROW(TUTilMac::GetMacAddress(), EInOutError);
}
#endif

TEST_F(HostIdentityTest, InterfaceTableChoosesFirstEthernetThatSent)
{
    using Row = xp::InterfaceRow;
    const QByteArray neverSent = QByteArray::fromHex("0000000000aa");
    const QByteArray wired = QByteArray::fromHex("001a2b3c4d5e");
    const QByteArray wifi = QByteArray::fromHex("ffeeddccbbaa");

    EXPECT_EQ(xp::macFromInterfaceRows({}), QString());
    EXPECT_EQ(xp::macFromInterfaceRows({Row{6, 0, neverSent}, Row{71, 900, wifi}, Row{6, 5, wired}}),
              QStringLiteral("00:1A:2B:3C:4D:5E"));
    EXPECT_EQ(xp::macFromInterfaceRows({Row{71, 900, wifi}, Row{24, 10, wired}}), QString());
    EXPECT_EQ(xp::macFromInterfaceRows({Row{6, 7, QByteArray()}, Row{6, 1, QByteArray::fromHex("0a")}}),
              QStringLiteral("0A"));
}

TEST_F(HostIdentityTest, HexConversions)
{
    const QByteArray bytes("\x0A\xFF", 2);
    EXPECT_EQ(TAddressUtils::BytesToHex(bytes), QStringLiteral("0AFF"));
    EXPECT_EQ(TUTilMac::BytesToHex(bytes), QStringLiteral("0AFF"));
    EXPECT_EQ(TAddressUtils::HexToBytes(QStringLiteral("0aff")), bytes);
    EXPECT_EQ(TUTilMac::HexToBytes(QStringLiteral("0AfF")), bytes);
    // A last single digit is a byte of its own.
    EXPECT_EQ(TAddressUtils::HexToBytes(QStringLiteral("abc")), QByteArray("\xAB\x0C", 2));
    EXPECT_EQ(TAddressUtils::HexToBytes(QString()), QByteArray());
    EXPECT_EQ(TAddressUtils::BytesToHex(QByteArray()), QString());

    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString hex = TAddressUtils::BytesToHex(all);
    EXPECT_EQ(hex.size(), 512);
    EXPECT_EQ(hex, hex.toUpper());
    EXPECT_EQ(TAddressUtils::HexToBytes(hex), all);
}

TEST_F(HostIdentityTest, HexToBytesRejectsNonHexDigits)
{
    const QString bad[] = {QStringLiteral("0g"), QStringLiteral("zz"), QStringLiteral("a "),
                           QStringLiteral(" a"), QStringLiteral("+1"), QStringLiteral("-1"),
                           QStringLiteral("abx"), QStringLiteral("0x"), QStringLiteral("\u0430\u0431")};
    for (const QString &text : bad) {
        EXPECT_THROW(TAddressUtils::HexToBytes(text), EConvertError) << text.toStdString();
        EXPECT_THROW(TUTilMac::HexToBytes(text), EConvertError) << text.toStdString();
    }
}

TEST_F(HostIdentityTest, AppDirHoldsTheRunningProgram)
{
    const QString dir = TAddressUtils::GetAppDir();
    ASSERT_TRUE(dir.endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo::exists(dir + QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
    EXPECT_EQ(TUTilMac::GetAppDir(), dir);
}

} // namespace
