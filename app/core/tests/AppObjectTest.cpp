/*
 * Checks user look-up, login, settings, version reading and record locks through the application
 * object xpApp() and the data module dm(), on rows that the tests write with sql() or addPerson().
 * Look-ups and logins put their result into one shared user record, so each test reads it right
 * after the call and the next call changes it. A test that needs other service features changes
 * the configuration, restarts the service, connects the module again and then adds its people.
 * Warnings are read back from the recorded dialog calls. The command line test stands apart and
 * builds an application object of its own.
 */
#include "DataModuleFixture.h"

#include "DateFormat.h"
#include "Registry.h"
#include "TestLog.h"
#include "xpUtilUnit.h"

#include <QBuffer>

namespace xp::ds::testing {
namespace {

using ::xp::testing::logOccurrences;

// Gives its tests a module that is already connected. A test that calls restartWith() has to call
// connectModule() again, since SetUp() runs once, before the test body.
class AppObject : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        connectModule();
    }
    // Puts a person into a permission group by the group's name. The insert takes its row from a
    // select, so a name missing from permission_groups adds nothing and the person stays without
    // that role.
    void join(qint32 mid, const QString &group)
    {
        sql(QStringLiteral("insert into permission2mid (pmid, mid) select pmid, %1 from permission_groups where name = '%2'")
                .arg(mid)
                .arg(group));
    }
    // Refers to the application's own record, not to a copy: a value written here is what the next
    // look-up starts from, and a later look-up shows through a reference taken earlier.
    TxpUserInfo &user() { return *xpApp().UserInfo; }
};

TEST_F(AppObject, LoginFoundInAnyLetterCaseIsKeptAsStored)
{
    const qint32 mid = addPerson(QStringLiteral("ivanov"), QStringLiteral("Иванов"));
    ASSERT_TRUE(xpApp().FindUserByLogin(QStringLiteral("IVANOV")));
    // The record takes the spelling from the database, not the upper-case text that was searched.
    EXPECT_EQ(user().Login, QStringLiteral("ivanov"));
    EXPECT_EQ(user().Mid, mid);
    EXPECT_EQ(user().StoredPassword, secretForm());
    EXPECT_EQ(user().FullName, QStringLiteral("Иванов И.И."));
    // addPerson() alone joins no group, so the role list is empty and both administrator flags
    // stay off.
    EXPECT_TRUE(user().NoRole);
    EXPECT_EQ(user().Roles, QString());
    EXPECT_FALSE(xpApp().SecurityAdmin);
    EXPECT_FALSE(xpApp().AdminGroup);
    // Cyrillic logins compare in upper case too.
    addPerson(QStringLiteral("петров"), QStringLiteral("Петров"), QStringLiteral("Пётр"), QString());
    ASSERT_TRUE(xpApp().FindUserByLogin(QStringLiteral("ПЕТРОВ")));
    EXPECT_EQ(user().Login, QStringLiteral("петров"));
    // The name is built from the last name and initials. With an empty patronymic one initial
    // remains, "Петров П.", where the person above got two.
    EXPECT_EQ(user().FullName, QStringLiteral("Петров П."));
}

// Reads a user with two groups and then one with none through the same record, so the second half
// also shows that role data of the first does not linger.
TEST_F(AppObject, RolesAndAdministratorGroups)
{
    const qint32 mid = addPerson(QStringLiteral("admin"), QStringLiteral("Админов"));
    join(mid, QStringLiteral("Группа администрирования"));
    join(mid, QStringLiteral("Администраторы безопасности информации"));
    ASSERT_TRUE(xpApp().FindUserByMid(mid));
    EXPECT_FALSE(user().NoRole);
    EXPECT_EQ(user().Login, QStringLiteral("admin"));
    EXPECT_EQ(user().FullName, QStringLiteral("Админов И.И."));
    // Roles is one comma-separated text. Neither group name holds a comma, so two groups split
    // into exactly two parts.
    EXPECT_EQ(user().Roles.split(u',').size(), 2);
    EXPECT_TRUE(user().Roles.contains(QStringLiteral("Группа администрирования")));
    EXPECT_TRUE(xpApp().SecurityAdmin);
    EXPECT_TRUE(xpApp().AdminGroup);
    // Without roles the mid look-up names the user by the last name.
    const qint32 plain = addPerson(QStringLiteral("plain"), QStringLiteral("Простов"));
    ASSERT_TRUE(xpApp().FindUserByMid(plain));
    EXPECT_TRUE(user().NoRole);
    // Unlike the look-up by login in the test above, which gives initials to a user without roles
    // as well.
    EXPECT_EQ(user().FullName, QStringLiteral("Простов"));
    // This flag was true for the previous user, so the look-up must have reset it.
    EXPECT_FALSE(xpApp().SecurityAdmin);
}

// A failed look-up changes part of the record: the login becomes the searched text and the roles
// are emptied, while the mid and full name of the last user found remain. Callers must therefore
// go by the return value, not by a non-zero Mid.
TEST_F(AppObject, NoOrSeveralMatchesLeaveTheUserButTheSearchedLogin)
{
    const qint32 mid = addPerson(QStringLiteral("twin"), QStringLiteral("Первый"));
    ASSERT_TRUE(xpApp().FindUserByLogin(QStringLiteral("twin")));
    // Logins compare without regard to case, so this second person makes "twin" ambiguous.
    addPerson(QStringLiteral("TWIN"), QStringLiteral("Второй"));
    // A marker value; it has to be gone after the failed search.
    user().Roles = QStringLiteral("x");
    EXPECT_FALSE(xpApp().FindUserByLogin(QStringLiteral("Twin")));
    EXPECT_EQ(user().Login, QStringLiteral("Twin"));
    EXPECT_EQ(user().Roles, QString());
    EXPECT_EQ(user().Mid, mid);
    EXPECT_EQ(user().FullName, QStringLiteral("Первый И.И."));
    // The quote has to reach the query as part of the login text. If it ended the string literal,
    // the rest would run as a statement, and the count below would not find both people.
    EXPECT_FALSE(xpApp().FindUserByLogin(QStringLiteral("nobody'; drop table people; --")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from people")), QStringLiteral("2"));
}

TEST_F(AppObject, LoginsByCardAndPersonalNumber)
{
    const qint32 mid = addPerson(QStringLiteral("card"), QStringLiteral("Картов"));
    // The column name is quoted because PostgreSQL folds unquoted names to lower case and would
    // not find "MIdN".
    sql(QStringLiteral("insert into xp_personal_file (mid, rfidid, \"MIdN\") values (%1, 'RF-01', 'Ж-123456')").arg(mid));
    EXPECT_TRUE(xpApp().FindLoginByRfid(QStringLiteral("RF-01")));
    EXPECT_EQ(user().Mid, mid);
    // Cleared so that the check after the next look-up can't pass on the value left by the card
    // look-up.
    user().Mid = 0;
    EXPECT_TRUE(xpApp().FindLoginByMilitaryNumber(QStringLiteral("Ж-123456")));
    EXPECT_EQ(user().Mid, mid);
    EXPECT_FALSE(xpApp().FindLoginByRfid(QStringLiteral("RF-02")));
    // An empty card or personal number is no match, so a reader that delivers nothing logs nobody
    // in.
    EXPECT_FALSE(xpApp().FindLoginByRfid(QString()));
    EXPECT_FALSE(xpApp().FindLoginByMilitaryNumber(QString()));
}

TEST_F(AppObject, ServiceAuthenticatesTheStoredForm)
{
    const qint32 mid = addPerson(QStringLiteral("kursant"), QStringLiteral("Курсантов"));
    // The test rests on this feature bit; without it Login() finds no user even for the right
    // form, as the test with features 0x02 shows.
    ASSERT_TRUE(dm().qdmConnection()->Features() & 1);
    EXPECT_FALSE(dm().Login(0, QStringLiteral("kursant"), QStringLiteral("*0000000000000000000000000000000000000000")));
    // A refused login leaves no user behind in the record.
    EXPECT_EQ(user().Mid, 0);
    EXPECT_TRUE(dm().Login(0, QStringLiteral("KURSANT"), secretForm()));
    EXPECT_EQ(user().Mid, mid);
    // The service has to know the user too: its entry for the client carries the same mid as the
    // module's record.
    EXPECT_EQ(server().clients().front().userId, mid);
    // The stored form is never written to a log.
    for (const char *logger : {"data", "krdb", "error", "forms"})
        EXPECT_EQ(logOccurrences(QString::fromLatin1(logger), secretForm().mid(1)), 0) << logger;
}

TEST_F(AppObject, WithClientStatisticsTheLoginKeepsTheRegisterValue)
{
    ServerConfig config = storeConfig();
    // Keeps bit 0x01, which the login needs, and adds 0x20 for this test.
    config.features = 0x01 | 0x20;
    restartWith(config);
    // The restart ends what SetUp() connected, so the module connects again before the login.
    connectModule();
    const qint32 mid = addPerson(QStringLiteral("stat"), QStringLiteral("Статов"));
    ASSERT_TRUE(dm().Login(0, QStringLiteral("stat"), secretForm()));
    EXPECT_EQ(user().Mid, mid);
    // One client is logged in now.
    EXPECT_EQ(user().LoginRegister, 1);
}

TEST_F(AppObject, WithoutServiceLoginsTheClientComparesTheStoredForm)
{
    ServerConfig config = storeConfig();
    // Bit 0x01 is left out, so the service does not authenticate and the client has to take the
    // other path.
    config.features = 0x02;
    restartWith(config);
    connectModule();
    const qint32 mid = addPerson(QStringLiteral("local"), QStringLiteral("Локалов"));
    // The service does not check: no user from it...
    EXPECT_FALSE(dm().Login(0, QStringLiteral("local"), secretForm()));
    // ...so the client reads the stored form and compares.
    ASSERT_TRUE(xpApp().FindUserByLogin(QStringLiteral("LOCAL")));
    EXPECT_EQ(user().Mid, mid);
    // The look-up hands the stored form to the client, which is what makes a comparison there
    // possible.
    EXPECT_EQ(user().StoredPassword, secretForm());
    // Here mid(1) is the string method: it drops the first character, so a log entry holding the
    // form without that character is counted as well.
    for (const char *logger : {"data", "krdb", "error", "forms"})
        EXPECT_EQ(logOccurrences(QString::fromLatin1(logger), secretForm().mid(1)), 0) << logger;
}

// Loads settings from two places, the options table and the registry, then empties the table to
// see which values fall back to defaults.
TEST_F(AppObject, InstitutionSettingsFromOptionsAndTheRegistry)
{
    QImage logo(2, 2, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(logo.save(&buffer, "PNG"));
    // The value column holds bytes, so texts go in through convert_to and the picture as hex
    // through decode, which lets binary data travel inside an SQL text.
    sql(QStringLiteral("insert into options (name, value) values ('GOU_Name', convert_to('Военный институт', 'UTF8')), "
                       "('Is_lesson_pair', convert_to('0', 'UTF8')), ('SchoolType', convert_to('1', 'UTF8')), "
                       "('check_vus', convert_to('1', 'UTF8')), ('Dep_Logo', decode('%1', 'hex'))")
            .arg(QString::fromLatin1(png.toHex())));
    RegistryWriteString(QStringLiteral("ru"), QStringLiteral("\\Software\\xpLumera\\\\LocalSettings\\"),
                        QStringLiteral("Language"));
    TxpApp &app = xpApp();
    app.ReloadSettings();
    EXPECT_FALSE(app.IsLessonPair);
    EXPECT_FALSE(app.ShowKioskWebFooter);
    EXPECT_EQ(app.GOUName, QStringLiteral("Военный институт"));
    // No row gives a short name, so the full one stands in for it.
    EXPECT_EQ(app.GOUShort, QStringLiteral("Военный институт"));
    EXPECT_EQ(app.EduPeriod, QStringLiteral("Триместр"));
    EXPECT_EQ(app.SchoolType, 1);
    EXPECT_TRUE(app.SchoolTypeIsOne);
    EXPECT_TRUE(app.CheckVus);
    EXPECT_FALSE(app.ShowHidenDivisions);
    // The table has a row for the department logo alone; the other picture stays null rather than
    // borrowing it.
    EXPECT_TRUE(app.GOULogo.isNull());
    EXPECT_EQ(app.DepLogo.size(), QSize(2, 2));
    EXPECT_EQ(app.Language, QStringLiteral("ru"));

    sql(QStringLiteral("delete from options"));
    // Reads the table again as well: values loaded above must give way to defaults, not survive
    // because their rows are gone.
    app.LoadLocalSettings();
    // The default is true, so a missing row and a stored '0' mean different things.
    EXPECT_TRUE(app.IsLessonPair);
    EXPECT_EQ(app.GOUName, QString());
    EXPECT_EQ(app.GOUShort, QString());
    EXPECT_EQ(app.SchoolType, 0);
    EXPECT_TRUE(app.DepLogo.isNull());
}

// The full call returns number and date, the server call the number alone. Both read xp_version,
// so changing its one row drives both.
TEST_F(AppObject, VersionOfTheProgramAndOfTheDatabase)
{
    EXPECT_EQ(xpApp().AppVersion, QStringLiteral("0.1.0.0"));
    EXPECT_EQ(xpApp().VersionDate, xp::dateToDays(QDate(2026, 10, 15)));
    QString number;
    TDateTime date = 0;
    ASSERT_TRUE(dm().GetDatabaseVersion(number, date));
    EXPECT_EQ(number, QStringLiteral("1.1.97.2"));
    EXPECT_GT(date, xp::dateToDays(QDate(2020, 1, 1)));
    // Emptied so that the server call has to fill it itself.
    number.clear();
    ASSERT_TRUE(dm().GetServerDatabaseVersion(number));
    EXPECT_EQ(number, QStringLiteral("1.1.97.2"));

    // A windows-1251 declaration over UTF-8 text is read as UTF-8.
    sql(QStringLiteral("update xp_version set rdate = '2025-02-03', xml = convert_to('<?xml version=\"1.0\" "
                       "encoding=\"windows-1251\"?><Version Number=\"2.0.1.5\" Описание=\"Новая\"/>', 'UTF8')"));
    ASSERT_TRUE(dm().GetDatabaseVersion(number, date));
    EXPECT_EQ(number, QStringLiteral("2.0.1.5"));
    // The XML carries no date here; this one comes from the rdate column.
    EXPECT_EQ(date, xp::dateToDays(QDate(2025, 2, 3)));
    // A document without a Number attribute counts as a failure, not as an empty version.
    sql(QStringLiteral("update xp_version set xml = convert_to('<Version/>', 'UTF8')"));
    EXPECT_FALSE(dm().GetDatabaseVersion(number, date));
    EXPECT_FALSE(dm().GetServerDatabaseVersion(number));
    sql(QStringLiteral("delete from xp_version"));
    EXPECT_FALSE(dm().GetDatabaseVersion(number, date));
    // On failure both outputs are reset, so a caller doesn't go on with the version read earlier.
    EXPECT_EQ(number, QString());
    EXPECT_EQ(date, 0);
}

TEST_F(AppObject, ARefusedLockWarnsWithTheServicesMessage)
{
    // A second connection holds the lock, so the module's request for the same table, column and
    // value is refused.
    auto holder = connection(rmStandard);
    holder->AddLock(QStringLiteral("people"), QStringLiteral("mid"), 1);
    EXPECT_FALSE(dm().AddLock(QStringLiteral("people"), QStringLiteral("mid"), 1));
    // Stops the test here if no dialog was recorded, since the lines below index the first call.
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.calls().at(0).operation, QStringLiteral("ShowWarning"));
    // The text ends with a time that differs from run to run, so the fixed beginning is compared.
    EXPECT_TRUE(dm().LastError.startsWith(QStringLiteral("Запись редактируется другим пользователем. Время: ")));
    EXPECT_EQ(m_dialogs.calls().at(0).texts.at(0), dm().LastError);
    // Locks are kept per value: 1 is held by the other connection, yet 2 is free.
    EXPECT_TRUE(dm().AddLock(QStringLiteral("people"), QStringLiteral("mid"), 2));
    dm().RemoveLock(QStringLiteral("people"), QStringLiteral("mid"), 2);
    EXPECT_TRUE(holder->Connected());
    auto other = connection(rmStandard);
    // Takes the value the module has just released.
    other->AddLock(QStringLiteral("people"), QStringLiteral("mid"), 2);
    EXPECT_EQ(m_dialogs.calls().size(), 1);
}

// The last argument set to true suppresses the dialog while LastError is still filled, so quiet
// callers have to look there for the reason.
TEST_F(AppObject, TheQuietLockCallsKeepTheFailureWithoutAWarning)
{
    auto holder = connection(rmStandard);
    holder->AddLock(QStringLiteral("people"), QStringLiteral("mid"), 3);
    dm().LastError.clear();
    EXPECT_FALSE(dm().AddLock(QStringLiteral("people"), QStringLiteral("mid"), 3, true));
    EXPECT_TRUE(dm().LastError.startsWith(QStringLiteral("Запись редактируется другим пользователем. Время: ")));
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    EXPECT_TRUE(dm().AddLock(QStringLiteral("people"), QStringLiteral("mid"), 4, true));
    dm().RemoveLock(QStringLiteral("people"), QStringLiteral("mid"), 4, true);
    // A removal the service refuses (a table name beyond its bound) is quiet too.
    const QString tooLong(300, QLatin1Char('t'));
    // Cleared first, so a text found afterwards belongs to the refused removal.
    dm().LastError.clear();
    dm().RemoveLock(tooLong, QStringLiteral("mid"), 4, true);
    EXPECT_FALSE(dm().LastError.isEmpty());
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    // The default keeps the warning.
    dm().RemoveLock(tooLong, QStringLiteral("mid"), 4);
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.calls().at(0).operation, QStringLiteral("ShowWarning"));
}

TEST_F(AppObject, LegacyLockListIsDisabled)
{
    TxpLockList &locks = *xpApp().LockList;
    EXPECT_TRUE(locks.Disabled);
    // The disabled list still answers 1, and the information text is a fixed "нет данных".
    EXPECT_EQ(locks.AddLock(QStringLiteral("t"), 5), 1);
    QString text;
    locks.GetLockInfo(text, 1, QStringLiteral("t"));
    EXPECT_EQ(text, QStringLiteral("нет данных"));
}

// Positions count after the program name: "cons" is recognised as the first word and "menu" as the
// second, in either letter case. So "qova menu" sets neither mode, and "qova x MENU" sets the menu
// mode alone.
TEST(AppCommandLine, MenuIsTheSecondWordAndConsTheFirst)
{
    // One object serves all the cases, so each call must also reset flags: the second case needs
    // ConsMode false after the first left it true.
    TxpApp app;
    const struct
    {
        QStringList args;
        bool menu;
        bool cons;
    } cases[] = {
        {{QStringLiteral("qova"), QStringLiteral("cons"), QStringLiteral("menu")}, true, true},
        {{QStringLiteral("qova"), QStringLiteral("x"), QStringLiteral("MENU")}, true, false},
        {{QStringLiteral("qova"), QStringLiteral("menu")}, false, false},
        {{QStringLiteral("qova"), QStringLiteral("CONS")}, false, true},
        {{QStringLiteral("qova")}, false, false},
    };
    for (const auto &c : cases) {
        app.ReadCommandLine(c.args);
        EXPECT_EQ(app.MenuMode, c.menu) << c.args.join(u' ').toStdString();
        EXPECT_EQ(app.ConsMode, c.cons) << c.args.join(u' ').toStdString();
    }
}

} // namespace
} // namespace xp::ds::testing
