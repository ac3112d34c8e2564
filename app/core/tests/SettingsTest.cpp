/*
 * Runs the data module's settings and connection calls against a live test service, with recorded
 * dialogs standing in for the user. A typical test writes an ini file, queues the dialog answers,
 * calls LoadSettings or SaveSettings, then checks the recorded dialogs, the module's fields and
 * the file left on disk. Answers have to be queued before the call that consumes them. The cipher
 * tests also depend on the key in the QOVA_SETTINGS_KEY environment variable, and the last tests
 * call OpenConnection and DatabaseExists directly.
 */
#include "DataModuleFixture.h"

#include "DCPcrypt.h"
#include "IniFile.h"
#include "Registry.h"
#include "TestLog.h"
#include "xpSettingsCipher.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace xp::ds::testing {
namespace {

// Compared character for character with the dialog text, line break included, so rewording the
// message in the module breaks these tests.
const QString Corrupt = QStringLiteral("Файл настроек испорчен!\r\nВыполнить подключение?");
const QString Missing = QStringLiteral("Отсутствует файл настройки для подключения к БД.\r\nВыполнить подключение?");

class Settings : public DataModuleTest
{
protected:
    // An empty file name means settingsFile(). A failed ASSERT leaves only this helper, so the
    // test itself carries on with whatever file was there before.
    void write(const QByteArray &text, const QString &file = QString())
    {
        QFile f(file.isEmpty() ? settingsFile() : file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // An empty result means either an empty file or one that could not be opened; a test that
    // cares about the difference has to check that the file exists.
    QByteArray read(const QString &file = QString())
    {
        QFile f(file.isEmpty() ? settingsFile() : file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Flattens each recorded dialog to "operation:first text". A dialog without texts gives just
    // "AskConnection:", because value(0) falls back to an empty string.
    QStringList questions() const
    {
        QStringList out;
        for (const auto &c : m_dialogs.calls())
            out.append(c.operation + u':' + c.texts.value(0));
        return out;
    }
    // The answer runs database, host, port, while the enciphered string runs host, port, database.
    // The const_cast lets this const helper call server().
    QVariantList serviceAnswer() const
    {
        return {db().name(), QStringLiteral("127.0.0.1"), int(const_cast<Settings *>(this)->server().port())};
    }
    // Each arg() call fills the lowest marker still present, so the order host, port, database has
    // to match %1, %2, %3.
    QByteArray mainSection(const QString &host, int port) const
    {
        return QStringLiteral("[MAIN]\r\nHost=%1\r\nPort=%2\r\nDatabase=%3\r\n").arg(host).arg(port).arg(db().name()).toUtf8();
    }
};

TEST_F(Settings, MainSectionConnectsWithoutAskingAndReadsTheLogoType)
{
    write("[Options]\r\nLogoType=3\r\n" + mainSection(QStringLiteral("127.0.0.1"), server().port()));
    // The empty file name makes the module use the file that write() has just filled.
    EXPECT_TRUE(dm().LoadSettings(QString(), QStringLiteral("MAIN")));
    EXPECT_TRUE(dm().qdmConnection()->Connected());
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(dm().LogoType, 3);
    EXPECT_EQ(dm().Host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(dm().Database, db().name());
}

TEST_F(Settings, MainWithoutPortConnectsToPort7079)
{
    // A second service on the default port of an address of its own.
    ServerConfig config = storeConfig();
    // A separate loopback address lets this service take port 7079 even when something else
    // listens there on 127.0.0.1.
    config.listenAddress = QStringLiteral("127.0.0.3");
    config.port = 7079;
    DataServer onDefaultPort(config);
    // The port is fixed, so another process may hold it; that is a reason to skip, not a failure
    // of the module.
    try {
        onDefaultPort.start();
    } catch (const std::exception &e) {
        GTEST_SKIP() << "127.0.0.3:7079 is taken: " << e.what();
    }
    ASSERT_EQ(onDefaultPort.port(), 7079);
    // Lower-case names and bare line feeds are deliberate: the section is requested as MAIN and
    // still has to be found.
    write(QStringLiteral("[main]\nhost=127.0.0.3\ndatabase=%1\n").arg(db().name()).toUtf8());
    EXPECT_TRUE(dm().LoadSettings(settingsFile(), QStringLiteral("MAIN")));
    EXPECT_EQ(dm().Port, 7079);
    EXPECT_EQ(dm().qdmConnection()->RemotePort(), 7079);
    // The file has no LogoType, so this is the value used in its absence.
    EXPECT_EQ(dm().LogoType, 1);
    // Shows that the module reached this service and not the one the fixture runs.
    EXPECT_EQ(onDefaultPort.clients().size(), 1u);
    // Closed by hand because onDefaultPort is destroyed at the end of this test.
    dm().qdmConnection()->Close();
}

TEST_F(Settings, UnreachableHostAsksAndNoGivesFalse)
{
    // The file is well formed and only the connection fails, yet the user gets the same question
    // as for a corrupt file.
    write(mainSection(QStringLiteral("127.0.0.2"), server().port()));
    m_dialogs.addAnswer(false);
    EXPECT_FALSE(dm().LoadSettings(QString(), QStringLiteral("MAIN")));
    EXPECT_EQ(questions(), QStringList{QStringLiteral("ConfirmYesNo:") + Corrupt});
    // No answer may be left over, which proves that the question consumed the queued one.
    EXPECT_EQ(m_dialogs.pendingAnswers(), 0);
}

TEST_F(Settings, BadPortTextIsTheDefaultPort)
{
    // Text that is not a number gives 7079, not 0 and not a separate error. The No is needed
    // because the connection to this host then fails.
    write("[MAIN]\nHost=127.0.0.2\nPort=abc\n");
    m_dialogs.addAnswer(false);
    EXPECT_FALSE(dm().LoadSettings(QString(), QStringLiteral("MAIN")));
    EXPECT_EQ(dm().Port, 7079);
}

TEST_F(Settings, CorruptFileYesAsksForTheAddressWritesItAndConnects)
{
    // The leading comment and the [Other] section are there to show that saving the new address
    // leaves the rest of the file alone. Port 1 is easy to tell from the real port.
    write("; kept\r\n" + mainSection(QStringLiteral("127.0.0.2"), 1) + "[Other]\r\nx=1\r\n");
    m_dialogs.addAnswer(true);
    m_dialogs.addAnswer(serviceAnswer());
    EXPECT_TRUE(dm().LoadSettings(QString(), QStringLiteral("MAIN")));
    // The order matters: first the question, then the address dialog.
    EXPECT_EQ(questions(), (QStringList{QStringLiteral("ConfirmYesNo:") + Corrupt, QStringLiteral("AskConnection:")}));
    // The dialog was offered what the file held.
    const ::xp::testing::DialogCall &ask = m_dialogs.calls().at(1);
    EXPECT_EQ(ask.arguments.value(1).toString(), QStringLiteral("127.0.0.2"));
    EXPECT_EQ(ask.arguments.value(2).toInt(), 1);
    EXPECT_TRUE(dm().qdmConnection()->Connected());
    const TIniFile ini(settingsFile());
    EXPECT_EQ(ini.ReadString(QStringLiteral("MAIN"), QStringLiteral("Host"), QString()), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("MAIN"), QStringLiteral("Port"), 0), server().port());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Other"), QStringLiteral("x"), QString()), QStringLiteral("1"));
    EXPECT_TRUE(read().startsWith("; kept\r\n"));
}

TEST_F(Settings, CorruptFileYesThenCancelGivesFalse)
{
    write(mainSection(QStringLiteral("127.0.0.2"), 1));
    m_dialogs.addAnswer(true);
    m_dialogs.addAnswer(xp::testing::RecordingUserDialogs::cancelled());
    EXPECT_FALSE(dm().LoadSettings(QString(), QStringLiteral("MAIN")));
    // Two dialogs and no third: a cancelled address dialog ends the attempt without asking again.
    EXPECT_EQ(m_dialogs.calls().size(), 2);
}

TEST_F(Settings, MissingFileAsksFirst)
{
    m_dialogs.addAnswer(false);
    EXPECT_FALSE(dm().LoadSettings(QString(), QStringLiteral("MAIN")));
    EXPECT_EQ(questions(), QStringList{QStringLiteral("ConfirmYesNo:") + Missing});
    // Answering No must not create the file, otherwise the second half would no longer start from
    // a missing one.
    EXPECT_FALSE(QFileInfo::exists(settingsFile()));

    // Yes: the address is asked and written; the caller connects afterwards.
    m_dialogs.addAnswer(true);
    m_dialogs.addAnswer(serviceAnswer());
    EXPECT_TRUE(dm().LoadSettings(QString(), QStringLiteral("MAIN")));
    // Here true means that settings now exist, not that a connection is open; with an existing but
    // unusable file, Yes also connects.
    EXPECT_FALSE(dm().qdmConnection()->Connected());
    const TIniFile ini(settingsFile());
    EXPECT_EQ(ini.ReadString(QStringLiteral("MAIN"), QStringLiteral("Database"), QString()), db().name());
}

TEST_F(Settings, WithoutDialogsNothingIsAskedAndMissingSettingsGiveFalse)
{
    dm().Dialogs = nullptr;
    EXPECT_FALSE(dm().LoadSettings(QString(), QStringLiteral("MAIN")));
    // The write test left an empty file.
    EXPECT_TRUE(QFileInfo::exists(settingsFile()));
    EXPECT_EQ(read(), QByteArray());
    // Second case: the file exists but its host cannot be reached. Without dialogs this also ends
    // in plain false.
    write(mainSection(QStringLiteral("127.0.0.2"), 1));
    EXPECT_FALSE(dm().LoadSettings(QString(), QStringLiteral("MAIN")));
}

TEST_F(Settings, SaveSettingsWithoutTheRightToWriteWarns)
{
    // The folder does not exist, so the file cannot be created, which is reported like a lack of
    // rights. No address answer is queued, as the warning has to be the only dialog.
    const QString file = m_home->filePath(QStringLiteral("no-such-folder/qova.app.ini"));
    EXPECT_FALSE(dm().SaveSettings(file, QStringLiteral("MAIN")));
    // ASSERT rather than EXPECT, because the next lines index the first call.
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.calls().at(0).operation, QStringLiteral("ShowWarning"));
    EXPECT_EQ(m_dialogs.calls().at(0).texts.at(0),
              QStringLiteral("Отсутствуют права на создание или изменение файла настроек \"") + file + QStringLiteral("\"."));
}

TEST_F(Settings, ConnectionStringWrittenBySaveIsReadBackByLoad)
{
    aimAtService();
    m_dialogs.addAnswer(serviceAnswer());
    // An empty section name selects the single ConnectionString value under [Options] instead of
    // separate Host, Port and Database keys.
    ASSERT_TRUE(dm().SaveSettings(QString(), QString()));
    const QByteArray text = read();
    // Enciphered: neither the address nor the database in clear, no password at all.
    EXPECT_TRUE(text.contains("ConnectionString="));
    EXPECT_FALSE(text.contains("127.0.0.1"));
    EXPECT_FALSE(text.contains(db().name().toUtf8()));
    const QString hex = TIniFile(settingsFile()).ReadString(QStringLiteral("Options"), QStringLiteral("ConnectionString"), QString());
    EXPECT_EQ(hex, hex.toUpper());
    EXPECT_EQ(DecryptSetting(hex), QStringLiteral("127.0.0.1\x03%1\x03%2").arg(server().port()).arg(db().name()));

    // A new module has none of the values just saved in its fields, so what LoadSettings finds
    // must come from the file.
    recreateModule();
    EXPECT_TRUE(dm().LoadSettings(QString(), QString()));
    EXPECT_TRUE(dm().qdmConnection()->Connected());
    EXPECT_EQ(dm().Port, server().port());
    EXPECT_EQ(dm().Database, db().name());
    EXPECT_EQ(m_dialogs.calls().size(), 1); // only the AskConnection of the save
}

TEST_F(Settings, ConnectionStringWithoutSeparatorGivesFalseWithoutAQuestion)
{
    // No separator and one separator; the text needs two. The literal is split before 7079 because
    // a \x escape swallows every hex digit that follows it.
    for (const QString &plain : {QStringLiteral("hostonly"), QStringLiteral("host\x03" "7079")}) {
        write("[Options]\r\nConnectionString=" + EncryptSetting(plain).toLatin1() + "\r\n");
        EXPECT_FALSE(dm().LoadSettings(QString(), QString())) << plain.toStdString();
    }
    // The text deciphers properly but is incomplete, and that case gives false without the
    // corrupt-file question.
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_F(Settings, ConnectionStringThatDoesNotDecipherCountsAsCorrupt)
{
    // Dropping the last two hex digits of this value below removes one whole byte of the cipher
    // text.
    const QString good = EncryptSetting(QStringLiteral("127.0.0.1\x03" "7079\x03" "x"));
    // This one deciphers, but its port is not a number. Unlike a bad Port in [MAIN], it counts as
    // corrupt and does not become 7079.
    const QString badPort = EncryptSetting(QStringLiteral("127.0.0.1\x03" "port\x03" "x"));
    for (const QString &value : {QStringLiteral("not hex at all"), good.left(good.size() - 2), badPort, QString()}) {
        write("[Options]\r\nConnectionString=" + value.toLatin1() + "\r\n");
        // One answer per value, since each of the four has to raise exactly one question.
        m_dialogs.addAnswer(false);
        EXPECT_FALSE(dm().LoadSettings(QString(), QString())) << value.toStdString();
    }
    EXPECT_EQ(m_dialogs.calls().size(), 4);
    for (const auto &c : m_dialogs.calls())
        EXPECT_EQ(c.texts.value(0), Corrupt);
}

TEST_F(Settings, OtherKeyDoesNotDecipher)
{
    // Enciphered before the key changes, so that only the deciphering uses the other key.
    const QString hex = EncryptSetting(QStringLiteral("a\x03" "1\x03" "b"));
    qputenv("QOVA_SETTINGS_KEY", "another key");
    // Almost always a padding error; never the original text.
    try {
        // Both outcomes pass: an ECipherError, or a text that differs from the original when the
        // padding happens to look valid.
        EXPECT_NE(DecryptSetting(hex), QStringLiteral("a\x03" "1\x03" "b"));
    } catch (const ECipherError &) {
    }
}

TEST_F(Settings, CipherEmptyTextAndMissingKey)
{
    // Empty text is stored as the word EMPTY and not as cipher text, and it reads back as an empty
    // string.
    EXPECT_EQ(EncryptSetting(QString()), QStringLiteral("EMPTY"));
    EXPECT_EQ(DecryptSetting(QStringLiteral("EMPTY")), QString());
    EXPECT_EQ(DecryptSetting(EncryptSetting(QStringLiteral("сервер\x03" "1\x03" "база"))),
              QStringLiteral("сервер\x03" "1\x03" "база"));
    // The same text enciphers differently each time, so tests have to compare deciphered text and
    // never two cipher texts.
    EXPECT_NE(EncryptSetting(QStringLiteral("x")), EncryptSetting(QStringLiteral("x")));
    // From here on the environment offers no key: enciphering throws until the registry value
    // below is written.
    qunsetenv("QOVA_SETTINGS_KEY");
    EXPECT_THROW(EncryptSetting(QStringLiteral("x")), ECipherError);
    // The machine's registry holds it too.
    TRegistry reg(xp::RootLocalMachine);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("SOFTWARE\\Selvaro\\QOVA\\Settings"), true));
    reg.WriteString(QStringLiteral("SettingsKey"), QStringLiteral("from the registry"));
    const QString hex = EncryptSetting(QStringLiteral("x"));
    EXPECT_EQ(DecryptSetting(hex), QStringLiteral("x"));
    // The key is burnt after each use.
    EXPECT_FALSE(dm().DCP_3des1.Initialized());
}

TEST_F(Settings, OpenConnectionSetsTheClientTypeAndName)
{
    // Expected client type for each pair of modes: 1 for neither, 3 for MenuMode, 4 for ConsMode.
    // With both set MenuMode wins, hence 3 in the last case.
    struct Case
    {
        bool menu;
        bool cons;
        qint32 type;
    };
    const QString host = xpApp().ComputerName;
    for (const Case &c : {Case{false, false, 1}, Case{true, false, 3}, Case{false, true, 4}, Case{true, true, 3}}) {
        xpApp().MenuMode = c.menu;
        xpApp().ConsMode = c.cons;
        connectModule();
        const auto clients = server().clients();
        ASSERT_EQ(clients.size(), 1u);
        EXPECT_EQ(clients.front().clientType, c.type);
        // The parts are separated by two spaces, and a fixed word takes the place of the user
        // while nobody is logged in.
        EXPECT_EQ(clients.front().clientName, host + QStringLiteral("  Подключение"));
        EXPECT_EQ(clients.front().programName, QStringLiteral("ЭФЦ ВУЗ"));
        EXPECT_EQ(clients.front().programVersion, xpApp().AppVersion);
        dm().qdmConnection()->Close();
        // The service notices a closed connection a little later. Without this wait the next pass
        // could still count the old client and fail on the size check.
        ASSERT_TRUE(waitUntil([this] { return server().clients().empty(); }));
    }
    // With a user the name carries the login and the full name.
    xpApp().MenuMode = xpApp().ConsMode = false;
    xpApp().UserInfo->Login = QStringLiteral("ivanov");
    xpApp().UserInfo->FullName = QStringLiteral("Иванов И.И.");
    connectModule();
    EXPECT_EQ(server().clients().front().clientName, host + QStringLiteral("  ivanov  Иванов И.И."));
    // The service's client list shows the same.
    QString name;
    dm().GetClientNameById(dm().qdmConnection()->GetClientID(), name);
    EXPECT_EQ(name, host + QStringLiteral("  ivanov  Иванов И.И."));
    EXPECT_TRUE(dm().FAutoTestTimer->isActive());
}

TEST_F(Settings, OpenConnectionFailureRaisesOrAnswersFalseAndRestoresTheTimeOut)
{
    // The address is set on the connection itself, so LoadSettings and its dialogs play no part
    // here.
    TqdmConnection &c = *dm().qdmConnection();
    c.SetRemoteHost(QStringLiteral("127.0.0.2"));
    c.SetRemotePort(server().port());
    c.Database = db().name();
    // Earlier tests may have logged the same text, so only the increase counts.
    const int before = ::xp::testing::logOccurrences(QStringLiteral("data"), QStringLiteral("(OpenConnection)"));
    EXPECT_FALSE(dm().OpenConnection(false));
    // The time-out has to be back at 60 on both failure paths, the one that returns false and the
    // one that throws.
    EXPECT_EQ(c.TimeOut(), 60);
    EXPECT_THROW(dm().OpenConnection(true), std::exception);
    EXPECT_EQ(c.TimeOut(), 60);
    EXPECT_FALSE(dm().FAutoTestTimer->isActive());
    // Two more entries: the failure is logged whether it is returned or thrown.
    EXPECT_EQ(::xp::testing::logOccurrences(QStringLiteral("data"), QStringLiteral("(OpenConnection)")), before + 2);
}

TEST_F(Settings, DatabaseExistsIgnoresCase)
{
    // The name is right but there is no connection yet, so the answer is false and not an
    // exception.
    EXPECT_FALSE(dm().DatabaseExists(db().name()));
    connectModule();
    EXPECT_TRUE(dm().DatabaseExists(db().name().toUpper()));
    EXPECT_FALSE(dm().DatabaseExists(QStringLiteral("nope")));
}

} // namespace
} // namespace xp::ds::testing
