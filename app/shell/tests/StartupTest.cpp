// Start-up pieces without a server: the command line, the settings seed, the
// temporary folder, finding and starting the updater, the last net for
// exceptions, the forms' style repository and the local settings.
#include "PoTranslator.h"
#include "RecordingUserDialogs.h"
#include "Registry.h"
#include "TQovaApplication.h"
#include "TestLog.h"
#include "cxStyle.h"
#include "cxlogger.h"
#include "localsettings.h"
#include "xpDataModuleUnit.h"
#include "xpFormUnit.h"
#include "xpStartup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One start request, kept as data so that a test can check the program and its arguments without a
// process being started.
struct Call
{
    QString program;
    QStringList arguments;
};

// Gives each test a fresh home folder and a process starter that only records. gtest builds a new
// fixture object per test, so m_calls starts empty and m_home is deleted with the object.
class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_oldHome = qgetenv("HOME");
        m_oldTmp = qgetenv("TMPDIR");
        // Has to happen before a test asks for any per-user path; the seed test asserts that
        // GetSettingsFileName() lies under m_home.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        QStandardPaths::setTestModeEnabled(true);
        // The lambda holds this, so TearDown must take it out again before the fixture is
        // destroyed. Returning true tells the caller that the process was started.
        xp::setProcessStarter([this](const QString &program, const QStringList &arguments) {
            m_calls.append({program, arguments});
            return true;
        });
    }
    void TearDown() override
    {
        xp::setProcessStarter(nullptr);
        qputenv("HOME", m_oldHome);
        // qgetenv gives an empty array for a variable that is not set, so an empty saved value is
        // turned back into "not set" rather than into an empty TMPDIR.
        if (m_oldTmp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_oldTmp);
    }
    // Registers the path from which FindUpdaterPath takes the updater's folder. A failed ASSERT in
    // here leaves only this helper; the calling test goes on.
    static void setUpdateService(const QString &value)
    {
        TRegistry reg(xp::RootLocalMachine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("SOFTWARE\\Selvaro\\Lumera"), true));
        reg.WriteString(QStringLiteral("update_service"), value);
    }

    QTemporaryDir m_home;
    QByteArray m_oldHome;
    QByteArray m_oldTmp;
    QList<Call> m_calls;
};

TEST_F(StartupTest, SettingsFileFromTheCommandLine)
{
    // The expected result whenever the option is present without a usable value, as opposed to the
    // empty string for no option at all.
    const QString next = xp::programSettingsFileName();
    EXPECT_TRUE(next.endsWith(QLatin1String(".app.ini")));
    EXPECT_EQ(QFileInfo(next).absolutePath(), QCoreApplication::applicationDirPath());
    struct Case
    {
        QStringList arguments;
        QString expected;
    };
    // The option may stand anywhere after the program name: in "qova wd menu -c x.ini" the words
    // before it are skipped and x.ini is returned as given, without being made absolute. None of
    // the files has to exist.
    const QList<Case> cases = {
        {{"qova", "-c", "/tmp/f.ini"}, "/tmp/f.ini"},
        {{"qova", "-c"}, next},
        {{"qova", "--config", "/tmp/g.ini"}, "/tmp/g.ini"},
        {{"qova", "--config=/tmp/h.ini"}, "/tmp/h.ini"},
        {{"qova"}, QString()},
        {{"qova", "wd", "menu", "-c", "x.ini"}, "x.ini"},
        // An option right after -c is no value.
        {{"qova", "-c", "-t"}, next},
    };
    for (const Case &c : cases)
        EXPECT_EQ(xp::settingsFileFromCommandLine(c.arguments), c.expected) << c.arguments.join(u' ').toStdString();
    EXPECT_TRUE(xp::hasTestOption({"qova", "-t"}));
    EXPECT_TRUE(xp::hasTestOption({"qova", "-c", "f", "--test"}));
    // A bare word is no option; the dashes are required.
    EXPECT_FALSE(xp::hasTestOption({"qova", "test"}));
}

// Walks through three states in order: no seed, seed without a user file, and both present. Each
// step relies on the files left by the one before.
TEST_F(StartupTest, SeedsThePerUserFileOnlyWhenItIsMissing)
{
    const QString seed = xp::programSettingsFileName();
    const QString user = GetSettingsFileName();
    ASSERT_TRUE(user.startsWith(m_home.path()));
    // Without a file next to the program nothing appears.
    QFile::remove(seed);
    xp::seedSettingsFile();
    // The folder is created even when there is nothing to copy into it.
    EXPECT_TRUE(QFileInfo(QFileInfo(user).absolutePath()).isDir());
    EXPECT_FALSE(QFileInfo::exists(user));

    {
        // The inner block closes the file, which flushes the text to disk before seedSettingsFile
        // reads it.
        QFile f(seed);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[MAIN]\r\nHost=seed-host\r\n");
    }
    xp::seedSettingsFile();
    QFile copied(user);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    // Both files are opened without the Text flag, so this compares raw bytes, and a copy that
    // changed \r\n to \n would fail.
    EXPECT_EQ(copied.readAll(), QByteArray("[MAIN]\r\nHost=seed-host\r\n"));
    // QFile cannot be opened while it is already open, and the same object is used again below.
    copied.close();

    // An existing per-user file is kept.
    {
        QFile f(user);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[MAIN]\r\nHost=mine\r\n");
    }
    xp::seedSettingsFile();
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("[MAIN]\r\nHost=mine\r\n"));
    // The seed lies beside the program, outside m_home, so it would outlive the fixture and reach
    // later tests.
    QFile::remove(seed);
}

TEST_F(StartupTest, TemporaryFolderUnderTheSystemOne)
{
    QTemporaryDir tmp;
    // QDir::tempPath() reads TMPDIR on Unix at each call, so the change takes effect at once;
    // TearDown restores the old value.
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    QString folder;
    ASSERT_TRUE(GetStartupTempFolder(folder));
    EXPECT_EQ(folder, QDir::tempPath() + QStringLiteral("/qova/"));
    // The comparison above would also hold for the real system folder; this one shows that the
    // folder from TMPDIR was used.
    EXPECT_TRUE(folder.startsWith(QDir::cleanPath(tmp.path()))) << folder.toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(StartupTest, UpdaterIsLookedForBesideTheRegisteredService)
{
    QString path;
    // A Windows-style value: the folder part followed by the updater's name.
    setUpdateService(QStringLiteral("C:\\Tools\\upd\\any.exe"));
    EXPECT_FALSE(FindUpdaterPath(path));
    // The path is filled in even when the result is false. Everything after the last backslash,
    // here any.exe, is replaced by patchkeeper.
    EXPECT_EQ(path, QStringLiteral("C:\\Tools\\upd\\patchkeeper"));

    QTemporaryDir service;
    // service.bin is never created: only the folder part of the value matters.
    setUpdateService(service.path() + QStringLiteral("/service.bin"));
    EXPECT_FALSE(FindUpdaterPath(path));
    // An empty file without execute permission is enough to be found, since the lookup goes by
    // existence.
    QFile updater(service.path() + QStringLiteral("/patchkeeper"));
    ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
    updater.close();
    EXPECT_TRUE(FindUpdaterPath(path));
    EXPECT_EQ(path, service.path() + QStringLiteral("/patchkeeper"));

    // Without the value: "updater/" next to the program.
    TRegistry reg(xp::RootLocalMachine);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("SOFTWARE\\Selvaro\\Lumera"), true));
    reg.DeleteValue(QStringLiteral("update_service"));
    EXPECT_FALSE(FindUpdaterPath(path));
    EXPECT_EQ(path, QCoreApplication::applicationDirPath() + QStringLiteral("/updater/patchkeeper"));
}

TEST_F(StartupTest, UpdaterGetsExactlyTheEightArguments)
{
    QTemporaryDir service;
    // The folder exists but holds no patchkeeper yet, so the first RunUpdater call must record
    // nothing.
    setUpdateService(service.path() + QStringLiteral("/x"));
    RunUpdater(QStringLiteral("h"), 7079, QStringLiteral("db"));
    EXPECT_TRUE(m_calls.isEmpty()) << "no updater, nothing started";

    QFile updater(service.path() + QStringLiteral("/patchkeeper"));
    ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
    updater.close();
    RunUpdater(QStringLiteral("h"), 7079, QStringLiteral("db"));
    ASSERT_EQ(m_calls.size(), 1);
    EXPECT_EQ(m_calls.at(0).program, service.path() + QStringLiteral("/patchkeeper"));
    // Four pairs of flag and value, compared in order. The port number 7079 arrives as text, and
    // -A carries the path of the running program.
    EXPECT_EQ(m_calls.at(0).arguments, (QStringList{"-H", "h", "-P", "7079", "-B", "db", "-A",
                                                    QCoreApplication::applicationFilePath()}));
}

TEST_F(StartupTest, LastNetLogsAndShowsTheErrorBox)
{
    xp::testing::useTestLogFolder();
    xp::testing::RecordingUserDialogs dialogs;
    // Declared after dialogs, so it is destroyed first and its Dialogs pointer stays valid for its
    // whole life.
    TxpDataModule dm;
    dm.Dialogs = &dialogs;
    QObject receiver;
    receiver.setObjectName(QStringLiteral("Receiver"));
    // The log may already hold such entries, so the test checks for a growth of one and not for a
    // fixed total.
    const int before = xp::testing::logOccurrences(QStringLiteral("error"), QStringLiteral("!!!ERROR!!!"));

    // A handler that throws counts as not handled: the exception stops here and the result is
    // false. The lambda needs its explicit bool because it has no return statement to deduce one
    // from.
    EXPECT_FALSE(xp::deliverGuarded(&receiver, []() -> bool { throw Exception(QStringLiteral("сбой в обработчике")); }));
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls().at(0).operation, QStringLiteral("ShowErrorReport"));
    EXPECT_EQ(dialogs.calls().at(0).texts.value(0),
              QStringLiteral("При работе программы возникла ошибка (Exception) \r\nсбой в обработчике\r\n"));
    EXPECT_EQ(xp::testing::logOccurrences(QStringLiteral("error"), QStringLiteral("!!!ERROR!!!")), before + 1);

    // Something that is no std::exception is caught as well.
    EXPECT_FALSE(xp::deliverGuarded(&receiver, []() -> bool { throw 42; }));
    EXPECT_EQ(dialogs.calls().size(), 2);
    // Without an exception the handler's own result comes through and the number of dialogs stays
    // at 2.
    EXPECT_TRUE(xp::deliverGuarded(&receiver, [] { return true; }));
    EXPECT_EQ(dialogs.calls().size(), 2);
}

TEST_F(StartupTest, FormsGetTheGrayHeaderStyleOnceTheShellIsWired)
{
    xp::testing::RecordingUserDialogs dialogs;
    xp::setStartupDialogs(&dialogs);
    InstallShellServices();
    // Created after InstallShellServices, because the repository is expected to be there as soon
    // as the form is constructed.
    TxpForm form;
    auto *repository = qobject_cast<TcxStyleRepository *>(form.cxGrayHeaderStyleRep);
    ASSERT_NE(repository, nullptr);
    // Being a child of the form, the repository is deleted along with it.
    EXPECT_EQ(repository->parent(), &form);
    EXPECT_EQ(repository->objectName(), QStringLiteral("cxGrayHeaderStyleRep"));
    ASSERT_EQ(repository->Styles().Count(), 1);
    TcxStyle *style = repository->Styles().FindByName(QStringLiteral("GrayHeader"));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->Color(), TColor(0x80000021u));
    EXPECT_EQ(style->TextColor(), clBlack);
    EXPECT_EQ(style->Tag(), 0);
    // dialogs is a local object, so the global pointer to it is cleared before it goes out of
    // scope.
    xp::setStartupDialogs(nullptr);
}

TEST_F(StartupTest, TranslationFileIsTakenFromTheLocaleFolder)
{
    const QString program = QCoreApplication::applicationDirPath();
    EXPECT_EQ(xp::localeFolder(), program + QStringLiteral("/locale/"));
    EXPECT_EQ(xp::programTranslationFile(), program + QStringLiteral("/locale/Lumera.pot"));

    // One catalogue in the locale folder, another beside the program: the
    // start-up's translator reads the first only.
    const QString file = xp::programTranslationFile();
    const QString beside = program + QStringLiteral("/Lumera.pot");
    // Checked before the clean-up is armed, so a file that this test did not write is never
    // deleted by it.
    ASSERT_FALSE(QFileInfo::exists(file)) << "left over from an earlier run";
    ASSERT_FALSE(QFileInfo::exists(beside)) << "left over from an earlier run";
    // mkpath also returns true for a folder that already exists; rmdir below removes it only if it
    // is empty.
    const bool madeFolder = QDir().mkpath(xp::localeFolder());
    // Runs on a failed ASSERT too, since that is a plain return. The files go first because rmdir
    // refuses a folder with content.
    const auto cleanUp = qScopeGuard([&] {
        QFile::remove(file);
        QFile::remove(beside);
        if (madeFolder)
            QDir().rmdir(xp::localeFolder());
        RemovePoTranslator();
    });
    const auto write = [](const QString &name, const QByteArray &entry) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The entry with the empty msgid is the catalogue's header; it declares UTF-8, the
        // encoding of the Cyrillic keys that follow.
        f.write("msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n" + entry);
    };
    write(file, "msgid \"Курсант\"\nmsgstr \"Cadet\"\n");
    write(beside, "msgid \"Группа\"\nmsgstr \"Group\"\n");
    // Installed only after both catalogues are on disk, so a missing "Группа" means that the
    // second file was not read.
    InstallDefaultPoTranslator();
    ASSERT_NE(PoTranslator(), nullptr);
    EXPECT_EQ(PoTranslator()->Catalogue().value(QStringLiteral("Курсант")), QStringLiteral("Cadet"));
    EXPECT_FALSE(PoTranslator()->Catalogue().contains(QStringLiteral("Группа")));
}

TEST_F(StartupTest, LocalSettingsReadTheDefaultUntilWritten)
{
    EXPECT_EQ(TLocalSettings::ReadString(QStringLiteral("PECCardReader"), QStringLiteral("none")), QStringLiteral("none"));
    TLocalSettings::WriteString(QStringLiteral("PECCardReader"), QStringLiteral("Virtual PCD 00 00"));
    // The default is empty this time, so the text can only come from the stored value.
    EXPECT_EQ(TLocalSettings::ReadString(QStringLiteral("PECCardReader"), QString()), QStringLiteral("Virtual PCD 00 00"));
    // Writing one name leaves the others unset: PFFolder still gives its default.
    EXPECT_EQ(TLocalSettings::ReadString(QStringLiteral("PFFolder"), QStringLiteral("d")), QStringLiteral("d"));
}

} // namespace
