// The login sequence and its checks against the in-process data service and
// PostgreSQL: one scripted environment per refusal code, the session
// register, the keyboard card reader and the dialog's entry point.
#include "DataModuleFixture.h"

#include "Clock.h"
#include "ModalDriver.h"
#include "Registry.h"
#include "TcpSocket.h"
#include "TestLog.h"
#include "cxlogger.h"
#include "ShellServices.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpLoginFormUnit.h"
#include "xpMessageUnit.h"
#include "xpStartup.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QScopeGuard>
#include <QTimer>
#include <QStandardPaths>
#include <QFile>

namespace xp::ds::testing {
namespace {

// Each test starts with one person, ivanov, who may start the program, and with a connection that
// has not logged in. A test changes one condition and then either calls Login on a form directly
// or goes through LoginWithDatabase, which needs its dialog actions arranged beforehand.
class LoginTest : public DataModuleTest
{
protected:
    // The tables are emptied because the tests compare absolute row counts. The order matters: the
    // person is added after people is cleared, and allowStart needs the mid that addPerson
    // returns.
    void SetUp() override
    {
        DataModuleTest::SetUp();
        for (const char *table : {"xp_login_register", "security_log", "ip_white_list", "security_check_register",
                                  "permission2mid", "teachers", "xp_personal_file"})
            sql(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        // With the other options gone, a test starts without session limits, workstation checks or
        // password counting and sets just those it is about.
        sql(QStringLiteral("delete from options where name not in ('Need_password_PEK')"));
        sql(QStringLiteral("delete from people"));
        m_mid = addPerson(QStringLiteral("ivanov"), QStringLiteral("Иванов"));
        allowStart(m_mid);
        // The -t option makes the sequence skip the version check, so the other tests do not
        // depend on the version stored in the database.
        xp::setCommandLine({QStringLiteral("qova"), QStringLiteral("-t")});
        // The service checks logins: the sequence under test logs in itself.
        connectModule(false);
    }
    // The timers go first, so that an action whose dialog never appeared cannot act on a later
    // one. Process starters set by the tests capture locals by reference and must not outlive
    // their test.
    void TearDown() override
    {
        m_whenShown.clear();
        xp::setCommandLine({});
        xp::setProcessStarter(nullptr);
        DataModuleTest::TearDown();
    }

    // Acts once on the login dialog of an entry point as soon as it is shown
    // (however long the entry point takes to show it).
    void whenLoginShown(std::function<void(TxpLoginForm *)> act)
    {
        // The vector holds pointers, so this address stays valid when a later call makes the
        // vector grow. The timer stays owned by m_whenShown after it has fired, which means its
        // slot never destroys it.
        QTimer *timer = m_whenShown.emplace_back(std::make_unique<QTimer>()).get();
        timer->setInterval(20);
        // The entry point does not return until its dialog is finished, so the action has to be
        // waiting before the call. Polling the top-level widgets finds a dialog to which the test
        // has no pointer.
        QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *f = qobject_cast<TxpLoginForm *>(w); f && f->isVisible() && f->LoginEdit->isVisible()) {
                    // Stopped before the action, not after it: a press of the button runs the
                    // login, which delivers events, and a timer still running would act a second
                    // time.
                    timer->stop();
                    act(f);
                    return;
                }
        });
        timer->start();
    }

    // A role that may log on, a personal file in work and the teachers' row.
    void allowStart(qint32 mid)
    {
        // The role is found by its name. The insert takes its rows from a select, so if no group
        // has that name nothing is added, no error is raised, and the logins are refused later.
        sql(QStringLiteral("insert into permission2mid (pmid, mid) select pmid, %1 from permission_groups where name = "
                           "'Группа администрирования'")
                .arg(mid));
        // The work status decides about the start: RightToStart shows that 'Уволен' is refused
        // while 'Внешний совместитель' is let in.
        sql(QStringLiteral("insert into xp_personal_file (mid, workstatus) values (%1, 'Работает')").arg(mid));
        sql(QStringLiteral("insert into teachers (mid) values (%1)").arg(mid));
    }
    void setOption(const QString &name, const QString &value)
    {
        // Inserts or overwrites, so a test can change an option between two logins. The value is
        // stored as UTF-8 bytes, hence convert_to. Both texts go in through one arg call, so a
        // percent sign in the name is not taken for the next placeholder.
        sql(QStringLiteral("insert into options (name, value) values ('%1', convert_to('%2','UTF8')) on conflict (name) do "
                           "update set value = excluded.value")
                .arg(name, value));
    }
    // The sequence marks its result by the label's text colour: the tests expect 0x008000 after a
    // success and 0xFF0000 after a refusal.
    static QColor stateColour(const TxpLoginForm &f) { return f.StateText->palette().color(QPalette::WindowText); }
    // The number comes back as text, so it is compared with a string such as "1". Without a
    // condition the whole table is counted.
    QString count(const QString &table, const QString &where = QStringLiteral("true"))
    {
        return scalar(QStringLiteral("select count(*) from %1 where %2").arg(table, where));
    }
    // Questions and other dialogs are left out. The list grows over the whole test, so a test with
    // several refusals looks at the last entry or at the size.
    QStringList warnings() const
    {
        QStringList out;
        for (const xp::testing::DialogCall &c : m_dialogs.calls())
            if (c.operation == QLatin1String("ShowWarning"))
                out.append(c.texts.value(0));
        return out;
    }

    // An installation whose service does not check logins (feature bit 0
    // clear): the client reads the people table itself, and the card logins
    // look their holders up before any login.
    void clientChecksLogins()
    {
        // The value 0x02 leaves bit 0 clear. The module has to be connected again afterwards, as
        // its connection belonged to the service before the restart.
        ServerConfig config = storeConfig();
        config.features = 0x02;
        restartWith(config);
        connectModule(false);
    }

    // The service stopped hard and started again, noticed by the module's connection.
    void restartService()
    {
        // The client must have noticed the break before the service comes back, or the next
        // statement would not meet a lost connection. Recording begins last, so requests counted
        // afterwards belong to the reconnection. A failed ASSERT here leaves just this helper, not
        // the calling test.
        TqdmConnection &c = *dm().qdmConnection();
        server().stop();
        ASSERT_TRUE(waitUntil([&] { return !c.GetSocket()->Connected(); }));
        server().start();
        record();
    }
    // The busy window of a broken connection, wherever it is.
    static bool busyWindowShown()
    {
        // The window belongs to the connection's own handling and the test holds no pointer to it,
        // so it is looked for by type among the top-level widgets. A hidden one does not count.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TxpFindIndicatorForm *>(w) && w->isVisible())
                return true;
        return false;
    }
    // The password change form answered with the current and a new password.
    static void answerPasswordChange(xp::testing::ModalDriver &driver, const QString &current, const QString &next)
    {
        // The handler runs later, when the form opens, so it keeps copies of both texts. The edits
        // are looked up by object name, which ties this helper to the names used in the form.
        driver.then([current, next](QWidget *w) {
            auto edit = [w](const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); };
            edit("CurrentEdit")->setText(current);
            edit("NewEdit")->setText(next);
            edit("ConfirmEdit")->setText(next);
            xp::testing::clickButton(w, QStringLiteral("Сохранить"));
        });
    }

    // The login dialog of an entry point, once shown, gets these and "Вход".
    void typeCredentialsWhenShown(const QString &login, const QString &password)
    {
        // The texts are captured by value because the dialog appears after this function has
        // returned.
        whenLoginShown([login, password](TxpLoginForm *f) {
            f->LoginEdit->setText(login);
            f->PasswordEdit->setText(password);
            f->OKButton->click();
        });
    }

    // The request code by which the recorded requests are filtered for logins.
    static constexpr qint32 LoginCode = 63;
    qint32 m_mid = 0;
    // Owns the timers of whenLoginShown until TearDown.
    std::vector<std::unique_ptr<QTimer>> m_whenShown;
};

TEST_F(LoginTest, PasswordLoginRegistersOneSession)
{
    TxpLoginForm form(nullptr, xp::startupLoginContext());
    form.LoginEdit->setText(QStringLiteral("ivanov"));
    // Starts at a value that is no result of the sequence, so the 0 expected below proves that
    // Login wrote it. Other tests set -1 again between logins for the same reason.
    int code = -1;
    // The first argument is the kind of login: 0 takes a login name and password, while 1 and 3,
    // used further down, take a card's identifier in the password's place. It returns as
    // authentificate_method in the register row.
    ASSERT_TRUE(form.Login(0, QStringLiteral("ivanov"), QStringLiteral("secret"), QString(), code));
    EXPECT_EQ(code, 0);
    const TxpApp &app = xpApp();
    EXPECT_EQ(app.UserInfo->Mid, m_mid);
    EXPECT_EQ(app.UserInfo->Login, QStringLiteral("ivanov"));
    EXPECT_EQ(count(QStringLiteral("xp_login_register")), QStringLiteral("1"));
    // The test's client reaches its service over the loopback.
    const QString expectedComputer = app.WindowsUser + u'@' + app.ComputerName + QStringLiteral("[127.0.0.1]");
    // concat_ws leaves out nulls, so an empty column would shorten the text and fail the
    // comparison. In the expected text the first arg call fills %1 with the mid, and the second
    // fills %2 and %3 in one pass. The closing "t" is how the boolean about dateenter prints.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', subsystem, login, mid, isparent, isweb, computername, version, "
                                    "authentificate_method, dateenter is not null) from xp_login_register")),
              QStringLiteral("СПО \"Люмера\"|ivanov|%1|0|0|%2|%3|0|t").arg(m_mid).arg(expectedComputer, app.AppVersion));
    // The application keeps the key of its own register row, which ties the running session to
    // that row.
    EXPECT_EQ(scalar(QStringLiteral("select xp_key from xp_login_register")), QString::number(app.UserInfo->LoginRegister));
    // The last of the sequence's texts: after " - доступ разрешен" the registration.
    EXPECT_EQ(form.StateText->text(), QStringLiteral("Регистрация в системе"));
    EXPECT_EQ(stateColour(form), QColor(0, 0x80, 0));
    EXPECT_FALSE(form.ProgressBar1->isVisible());
    // A read-only open does not create the key, so this also shows that the login wrote it.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(form.GetRegistryKey()));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Login")), QStringLiteral("ivanov"));
    // The session's name now carries the user.
    EXPECT_EQ(dm().qdmConnection()->ConnectionTag, dm().GetClientName());
    // A successful login asks and warns about nothing.
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_F(LoginTest, RefusalsShowTheirRedStateTextAndCode)
{
    TxpLoginForm form(nullptr, xp::startupLoginContext());
    int code = -1;
    // Code 7 stands for a wrong password. The refusal comes before the registration, so the
    // register stays empty.
    EXPECT_FALSE(form.Login(0, QStringLiteral("ivanov"), QStringLiteral("wrong"), QString(), code));
    EXPECT_EQ(code, 7);
    EXPECT_EQ(form.StateText->text(), QStringLiteral("Аутентификация не пройдена"));
    EXPECT_EQ(stateColour(form), QColor(0xFF, 0, 0));
    EXPECT_EQ(count(QStringLiteral("xp_login_register")), QStringLiteral("0"));
}

TEST_F(LoginTest, CardRefusalsShowTheirRedStateTextAndCode)
{
    // Must come before the form is used: under a service that checks logins itself, the card
    // holder could not be looked up before a login.
    clientChecksLogins();
    TxpLoginForm form(nullptr, xp::startupLoginContext());
    int code = -1;
    // A card identifier nobody carries: the holder's name leads the text.
    EXPECT_FALSE(form.Login(1, QString(), QStringLiteral("04A1B2C3"), QStringLiteral("ПЕТРОВ ПЁТР"), code));
    EXPECT_EQ(code, 8);
    EXPECT_EQ(form.StateText->text(), QStringLiteral("ПЕТРОВ ПЁТР - карта ПЭК не зарегистрирована"));
    code = -1;
    // With an empty holder name the identifier itself leads the text. The code is 8 for both kinds
    // of card, and the wording differs by kind.
    EXPECT_FALSE(form.Login(3, QString(), QStringLiteral("123456789012"), QString(), code));
    EXPECT_EQ(code, 8);
    EXPECT_EQ(form.StateText->text(), QStringLiteral("123456789012 - карта не зарегистрирована"));
    EXPECT_EQ(count(QStringLiteral("xp_login_register")), QStringLiteral("0"));
}

// The domain login after the workstation's account look-up (which needs
// Windows): the service maps the account, and the person is read over the
// session it opened; an account it does not map logs nobody in.
TEST_F(LoginTest, ADomainAccountTheServiceMapsOpensTheSessionForTheUserLookUp)
{
    ServerConfig config = storeConfig();
    // The account is configured as "ivanov@corp" but sent as "ivanov@CORP", so the match must not
    // depend on the letter case of the domain.
    config.domainLogins[QStringLiteral("ivanov@corp")] = m_mid;
    restartWith(config);
    connectModule(false);
    const QString sid = QStringLiteral("S-1-5-21-1004336348-1177238915-682003330-1001");
    // An unmapped account comes first, so that the userId of 0 shows the refused attempt left the
    // session without a user. The same session then takes the mapped one.
    EXPECT_FALSE(dm().Login(-1, QStringLiteral("petrov@CORP"), sid));
    EXPECT_EQ(server().clients().front().userId, 0);
    ASSERT_TRUE(dm().Login(-1, QStringLiteral("ivanov@CORP"), sid));
    EXPECT_EQ(server().clients().front().userId, m_mid);
    // This reads the people table, which the service allows because the session has just been
    // opened. Before the domain login the look-up would have no session to run in.
    ASSERT_TRUE(xpApp().FindUserByLogin(QStringLiteral("ivanov")));
    EXPECT_EQ(xpApp().UserInfo->Mid, m_mid);
    // The surname has six letters. The rest of the full name comes from addPerson and is not the
    // matter here.
    EXPECT_EQ(xpApp().UserInfo->FullName.left(6), QStringLiteral("Иванов"));
}

// The password is right, so the result must be 6 and not 7. The login is typed as "IVANOV" while
// the row holds "ivanov": a look-up by exact spelling would miss the block.
TEST_F(LoginTest, BlockedAccountIsFoundByThePersonNotTheTypedLetterCase)
{
    sql(QStringLiteral("update people set blocked = 1 where mid = %1").arg(m_mid));
    TxpLoginForm form(nullptr, xp::startupLoginContext());
    int code = -1;
    EXPECT_FALSE(form.Login(0, QStringLiteral("IVANOV"), QStringLiteral("secret"), QString(), code));
    EXPECT_EQ(code, 6);
    EXPECT_EQ(form.StateText->text(), QStringLiteral("Доступ заблокирован"));
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("Обратитесь в службу ЗГТ для разблокировки учетной записи.")});
    EXPECT_EQ(count(QStringLiteral("xp_login_register")), QStringLiteral("0"));
}

TEST_F(LoginTest, WhiteListRefusesAnUnlistedAddressAndLogsIt)
{
    sql(QStringLiteral("insert into ip_white_list (ip1, ip2, ip3, ip4) values (10, 0, 0, null)"));
    TxpLoginForm form(nullptr, xp::startupLoginContext());
    int code = -1;
    EXPECT_FALSE(form.Login(0, QStringLiteral("ivanov"), QStringLiteral("secret"), QString(), code));
    EXPECT_EQ(code, 2);
    EXPECT_EQ(form.StateText->text(), QStringLiteral("Сетевое соединение заблокировано"));
    // The aggregates fold the whole table into one text, so the leading count proves that exactly
    // one row was written and the minimums show its contents.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', count(*), min(issue_type), min(messagetype), min(message), "
                                    "min(subsystem), min(fromip)) from security_log")),
              QStringLiteral("1|3|Незарегистрированный IP|Попытка доступа с неверного адреса|ЭФЦ ВУЗ|127.0.0.1"));

    // A null last part matches any address of the first three (the loopback's here).
    sql(QStringLiteral("insert into ip_white_list (ip1, ip2, ip3, ip4) values (127, 0, 0, null)"));
    code = -1;
    EXPECT_TRUE(form.Login(0, QStringLiteral("ivanov"), QStringLiteral("secret"), QString(), code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(count(QStringLiteral("security_log")), QStringLiteral("1"));
}

// For both options four states of the registry are tried in order: no path set, top key missing,
// top key present without the rest, and whole path present. The third one alone refuses the login.
TEST_F(LoginTest, WorkstationChecksFailOnlyUnderAnExistingTopKey)
{
    // One row for each workstation check: the option that turns it on, the expected code and the
    // texts expected in the label, the warning and the security log.
    struct Case
    {
        const char *option;
        int code;
        const char *state;
        const char *defaultMessage;
        const char *messageType;
    };
    const Case cases[] = {
        {"HWSecurity", 3, "На АРМ не установлены Средства Защиты Информации!",
         "На АРМ не установлены Средства Защиты Информации!\rТекущие настройки безопасности не разрешают запуск "
         "приложения.\rОбратитесь к администратору безопасности.",
         "Нет аппаратных средств защиты"},
        // The "c" of "cредства" is Latin (0x63).
        {"AVSecurity", 4, "На АРМ не установлены cредства антивирусной защиты!",
         "На АРМ не установлены cредства антивирусной защиты!\rТекущие настройки безопасности не разрешают запуск "
         "приложения.\rОбратитесь к администратору безопасности.",
         "Нет антивирусных средств защиты"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.option);
        // The pattern also removes the path and message options that the previous round set, so
        // each round begins with its check unconfigured.
        sql(QStringLiteral("delete from options where name like '%Security%'; delete from security_log"));
        const QString option = QString::fromUtf8(c.option);
        // The first two letters name the family of options: "HWSecurity" gives "HW", from which
        // "HWSecurityPath" and "HWSecurityMessage" are built below.
        const QString prefix = option.left(2);
        setOption(option, QStringLiteral("1"));
        TxpLoginForm form(nullptr, xp::startupLoginContext());
        int code = -1;
        // With an empty path the check passes.
        EXPECT_TRUE(form.Login(0, QStringLiteral("ivanov"), QStringLiteral("secret"), QString(), code));
        // The top key is missing: passes too.
        setOption(prefix + QStringLiteral("SecurityPath"), QStringLiteral("HKEY_LOCAL_MACHINE`SOFTWARE`Guard`Agent"));
        EXPECT_TRUE(form.Login(0, QStringLiteral("ivanov"), QStringLiteral("secret"), QString(), code));
        EXPECT_EQ(count(QStringLiteral("security_log")), QStringLiteral("0"));
        {
            // The block closes the key before the login reads the registry, because an open key
            // writes its file when it goes. Now SOFTWARE exists but Guard and Agent below it do
            // not, which is the state that refuses.
            TRegistry reg(xp::RootLocalMachine);
            ASSERT_TRUE(reg.OpenKey(QStringLiteral("SOFTWARE"), true));
            reg.WriteString(QStringLiteral("marker"), QStringLiteral("1"));
        }
        // Reset, because the two successful logins above left 0 in it.
        code = -1;
        EXPECT_FALSE(form.Login(0, QStringLiteral("ivanov"), QStringLiteral("secret"), QString(), code));
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(form.StateText->text(), QString::fromUtf8(c.state));
        ASSERT_FALSE(warnings().isEmpty());
        EXPECT_EQ(warnings().last(), QString::fromUtf8(c.defaultMessage));
        // Both checks log with issue type 4 and differ in the message type. The count of 1 also
        // confirms that the passing logins before wrote nothing.
        EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', count(*), min(issue_type), min(messagetype)) from security_log")),
                  QStringLiteral("1|4|") + QString::fromUtf8(c.messageType));
        // The institution's own text replaces the default.
        setOption(prefix + QStringLiteral("SecurityMessage"), QStringLiteral("Установите средства защиты."));
        EXPECT_FALSE(form.Login(0, QStringLiteral("ivanov"), QStringLiteral("secret"), QString(), code));
        EXPECT_EQ(warnings().last(), QStringLiteral("Установите средства защиты."));
        // The whole path present: passes.
        TRegistry reg(xp::RootLocalMachine);
        // The option separates the parts of the path with backticks, the registry call with
        // backslashes. Both mean the same key here.
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("SOFTWARE\\Guard\\Agent"), true));
        reg.WriteString(QStringLiteral("marker"), QStringLiteral("1"));
        EXPECT_TRUE(form.Login(0, QStringLiteral("ivanov"), QStringLiteral("secret"), QString(), code));
        // Closed first: a key still open would write the file again when it goes.
        reg.CloseKey();
        // Without this the next round would start with SOFTWARE present, and its step with a
        // missing top key would be refused instead of passing.
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                      + QStringLiteral("/selvaro/hklm.ini"));
    }
}

TEST_F(LoginTest, RegisterKeysOfTheAdditionalCheck)
{
    // The column name is quoted because PostgreSQL folds unquoted names to lower case and would
    // not find it.
    sql(QStringLiteral("insert into security_check_register (message, \"registerKey\") values ('', "
                       "'HKEY_CURRENT_USER\\SOFTWARE\\Checked\\Key')"));
    {
        // Creates SOFTWARE alone. Checked\Key stays absent under the current user's root, so the
        // additional check must end with code 5.
        TRegistry reg(xp::RootCurrentUser);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("SOFTWARE"), true));
        reg.WriteString(QStringLiteral("marker"), QStringLiteral("1"));
    }
    TxpLoginForm form(nullptr, xp::startupLoginContext());
    int code = -1;
    EXPECT_FALSE(form.Login(0, QStringLiteral("ivanov"), QStringLiteral("secret"), QString(), code));
    EXPECT_EQ(code, 5);
    EXPECT_EQ(form.StateText->text(), QStringLiteral("Не пройдена дополнительная проверка реестра"));
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("Не пройдена дополнительная проверка реестра")});
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', issue_type, messagetype, message) from security_log")),
              QStringLiteral("4|Нет ключа реестра|Попытка входа с отсутствующим ключом реестра"));
}

TEST_F(LoginTest, VersionsCompareAsTexts)
{
    // Replaces the command line of SetUp, whose -t would skip the check this test is about.
    xp::setCommandLine({QStringLiteral("qova")});
    TxpApp &app = xpApp();
    // The version lives in the shared application object, so it is put back at the end for the
    // tests that follow.
    const QString saved = app.AppVersion;
    // The bytes are stored as WIN1251 to agree with the encoding named in the XML declaration.
    auto setDatabaseVersion = [this](const QString &number) {
        sql(QStringLiteral("update xp_version set xml = convert_to('<?xml version=\"1.0\" encoding=\"windows-1251\"?>"
                           "<Version Number=\"%1\"/>', 'WIN1251')")
                .arg(number));
    };
    QList<QPair<QString, QStringList>> calls;
    // Records any process start without starting one. The list has to stay empty to the end, where
    // the entry point reports the wish to update and leaves the start to its caller.
    xp::setProcessStarter([&](const QString &p, const QStringList &a) {
        calls.append({p, a});
        return true;
    });

    // 168 sorts before 97: the program counts as older. Without an updater
    // the user is told to update.
    app.AppVersion = QStringLiteral("1.1.168.567");
    // The versions are compared part by part: 1 and 1 are equal twice, then "168" against "97" is
    // decided by the first character, '1' before '9'. As numbers the result would be the reverse.
    setDatabaseVersion(QStringLiteral("1.1.97.2"));
    TxpLoginForm form(nullptr, xp::startupLoginContext());
    int code = -1;
    EXPECT_FALSE(form.Login(0, QStringLiteral("ivanov"), QStringLiteral("secret"), QString(), code));
    EXPECT_EQ(code, 11);
    EXPECT_EQ(form.StateText->text(), QStringLiteral("Версия программы устарела"));
    EXPECT_EQ(app.DatabaseVersion, QStringLiteral("1.1.97.2"));
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("Версия приложения 1.1.168.567 не соответствует версии базы данных "
                                                     "1.1.97.2. Произведите обновление. ")});

    // With an updater the answer Yes asks for the update.
    QTemporaryDir service;
    {
        // The registry names a path in the temporary folder, and the updater is an empty file
        // beside it. The login has to find it there but never runs it in this test.
        TRegistry reg(xp::RootLocalMachine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("SOFTWARE\\Selvaro\\Lumera"), true));
        reg.WriteString(QStringLiteral("update_service"), service.path() + QStringLiteral("/svc"));
        QFile updater(service.path() + QStringLiteral("/patchkeeper"));
        ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
    }
    // Answers are queued ahead, as the question is asked and answered inside the Login call.
    m_dialogs.addAnswer(true);
    code = -1;
    EXPECT_FALSE(form.Login(0, QStringLiteral("ivanov"), QStringLiteral("secret"), QString(), code));
    EXPECT_EQ(code, 12);
    EXPECT_EQ(m_dialogs.calls().last().texts.value(0),
              QStringLiteral("Версия приложения 1.1.168.567 не соответствует версии базы данных 1.1.97.2. Произвести "
                             "обновление? "));
    m_dialogs.addAnswer(false);
    // Answering No gives 11, the same code as having no updater at all. Code 12 is kept for the
    // user who agreed to update.
    EXPECT_FALSE(form.Login(0, QStringLiteral("ivanov"), QStringLiteral("secret"), QString(), code));
    EXPECT_EQ(code, 11);

    // A newer program asks whether to go on (two blanks after "данных").
    app.AppVersion = QStringLiteral("1.1.98.0");
    // "98" sorts after "97" in the third part, so the program is the newer one. Here Yes means
    // going on, and the login succeeds.
    m_dialogs.addAnswer(true);
    EXPECT_TRUE(form.Login(0, QStringLiteral("ivanov"), QStringLiteral("secret"), QString(), code));
    EXPECT_EQ(m_dialogs.calls().last().texts.value(0),
              QStringLiteral("Версия базы данных  1.1.97.2 не соответствует версии приложения 1.1.98.0. Продолжить? "));
    // Extra parts of the longer version are not compared.
    app.AppVersion = QStringLiteral("1.1.97.2.9");
    const qsizetype asked = m_dialogs.calls().size();
    EXPECT_TRUE(form.Login(0, QStringLiteral("ivanov"), QStringLiteral("secret"), QString(), code));
    EXPECT_EQ(m_dialogs.calls().size(), asked);

    // The update answer closes the dialog with Yes; the entry point asks for the updater.
    app.AppVersion = QStringLiteral("1.1.168.567");
    m_dialogs.addAnswer(true);
    bool needUpdate = false;
    whenLoginShown([](TxpLoginForm *f) {
        f->LoginEdit->setText(QStringLiteral("ivanov"));
        f->PasswordEdit->setText(QStringLiteral("secret"));
        f->OKButton->click();
    });
    // False together with needUpdate tells the caller to start the updater. False alone, as after
    // a cancel, means there was no login.
    EXPECT_FALSE(LoginWithDatabase(xp::startupLoginContext(), QString(), TAccessModes(), needUpdate));
    EXPECT_TRUE(needUpdate);
    EXPECT_TRUE(calls.isEmpty()) << "the entry block starts the updater, not the login";
    app.AppVersion = saved;
}

// The login asks the context it is handed, never start-up: here a command
// line without -t runs the version check although start-up's has -t, and a
// restart goes to the context's starter.
TEST_F(LoginTest, UsesTheContextItIsHanded)
{
    xp::TLoginContext context;
    QList<QPair<QString, QStringList>> started;
    // The functions of this context differ from start-up's on purpose: SetUp gave start-up a -t,
    // and this list has none.
    context.CommandLine = [] { return QStringList{QStringLiteral("qova")}; };
    context.HasTestOption = [](const QStringList &a) { return a.contains(QStringLiteral("-t")); };
    context.StartDetached = [&](const QString &p, const QStringList &a) {
        started.append({p, a});
        return true;
    };
    bool startupStarted = false;
    // The assignment sets the flag and is also the returned value, so a call by mistake would show
    // up below.
    xp::setProcessStarter([&](const QString &, const QStringList &) { return startupStarted = true; });
    TxpApp &app = xpApp();
    const QString saved = app.AppVersion;
    app.AppVersion = QStringLiteral("1.1.168.567");
    sql(QStringLiteral("update xp_version set xml = convert_to('<?xml version=\"1.0\" encoding=\"windows-1251\"?>"
                       "<Version Number=\"1.1.97.2\"/>', 'WIN1251')"));
    {
        // The database version is lower as a number but higher as text, so code 11 proves that the
        // version check ran despite start-up's -t.
        TxpLoginForm form(nullptr, context);
        int code = -1;
        EXPECT_FALSE(form.Login(0, QStringLiteral("ivanov"), QStringLiteral("secret"), QString(), code));
        EXPECT_EQ(code, 11);
        // The answer is for the question the restart action asks before it starts anything.
        m_dialogs.addAnswer(true);
        form.Action1Execute();
    }
    // Restored before the assertion below, which would leave the test if it failed.
    app.AppVersion = saved;
    ASSERT_EQ(started.size(), 1);
    // A restart runs the same program with the arguments that follow its name: {"qova"} leaves
    // none.
    EXPECT_EQ(started[0].first, QCoreApplication::applicationFilePath());
    EXPECT_TRUE(started[0].second.isEmpty());
    EXPECT_FALSE(startupStarted);
}

TEST_F(LoginTest, SessionLimits)
{
    // Five other desktop clients reach a limit of five; other client kinds do not count.
    std::vector<std::unique_ptr<TqdmConnection>> others;
    // Four rmKiosk connections and one rmWebQuery make five, but just four of them count. The
    // limit of 5 is not reached, and the module's own session does not fill the gap.
    for (int i = 0; i < 4; ++i)
        others.push_back(connection(rmKiosk));
    others.push_back(connection(rmWebQuery));
    setOption(QStringLiteral("UsersLimit"), QStringLiteral("5"));
    TxpLoginForm form(nullptr, xp::startupLoginContext());
    int code = -1;
    EXPECT_TRUE(form.Login(0, QStringLiteral("ivanov"), QStringLiteral("secret"), QString(), code)) << "four desktop clients";
    others.push_back(connection(rmKiosk));
    code = -1;
    EXPECT_FALSE(form.Login(0, QStringLiteral("ivanov"), QStringLiteral("secret"), QString(), code));
    EXPECT_EQ(code, 9);
    EXPECT_EQ(form.StateText->text(), QStringLiteral("Превышено максимальное количество одновременных сеансов."));
    // The extra connections and the overall limit go, so that what follows depends on LoginLimit
    // alone.
    others.clear();
    sql(QStringLiteral("delete from options where name = 'UsersLimit'"));

    // Another session of the same user.
    auto other = connection(rmKiosk);
    QStringList received;
    other->OnReceiveMessage = [&](QObject *, qint32, const QString &, const QString &, const QString &msg) {
        received.append(msg);
    };
    // The successful login above left the user in the module's client name. ClientUserKey takes
    // that part out, and the other session carries it behind a different host, so it counts as the
    // same user.
    other->ConnectionTag = QStringLiteral("other-host  ") + ClientUserKey(dm().GetClientName());
    other->SetClientName();
    setOption(QStringLiteral("LoginLimit"), QStringLiteral("1"));
    code = -1;
    // One other session of the user exists and the limit is 1, so it is already reached. The text
    // lists the address of that session.
    EXPECT_FALSE(form.Login(0, QStringLiteral("ivanov"), QStringLiteral("secret"), QString(), code));
    EXPECT_EQ(code, 10);
    EXPECT_EQ(form.StateText->text(), QStringLiteral("Превышено число параллельных сеансов работы %1 : \r\n127.0.0.1")
                                          .arg(ClientUserKey(dm().GetClientName())));

    // Below the limit the other session is told, and so is the user.
    setOption(QStringLiteral("LoginLimit"), QStringLiteral("2"));
    // With a limit of 2 the same single session is below it, so the login goes through and the
    // notice is sent instead.
    EXPECT_TRUE(form.Login(0, QStringLiteral("ivanov"), QStringLiteral("secret"), QString(), code));
    EXPECT_TRUE(form.OtherSessionsTold);
    EXPECT_EQ(form.StateText->text(), QStringLiteral("Пользователь уже зарегистрирован в системе"));
    // The message travels through the service to the other connection, so it has to be waited for.
    // The exact comparison afterwards shows that it was sent once.
    EXPECT_TRUE(waitUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QStringList{QStringLiteral("Повторная регистрация пользователя в системе.")});
}

// Three conditions are tried in turn: the work status, a role that may log on, and the sections
// the caller asks for. The rows of allowStart are changed step by step, so the order of the steps
// matters.
TEST_F(LoginTest, RightToStart)
{
    TxpLoginForm form(nullptr, xp::startupLoginContext());
    int code = -1;
    // Not a teacher in work.
    sql(QStringLiteral("update xp_personal_file set workstatus = 'Уволен' where mid = %1").arg(m_mid));
    EXPECT_FALSE(form.Login(0, QStringLiteral("ivanov"), QStringLiteral("secret"), QString(), code));
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("Данному пользователю запрещён запуск программы.")});
    sql(QStringLiteral("update xp_personal_file set workstatus = 'Внешний совместитель' where mid = %1").arg(m_mid));
    EXPECT_TRUE(form.Login(0, QStringLiteral("ivanov"), QStringLiteral("secret"), QString(), code));

    // No role that may log on, even with no sections asked for.
    sql(QStringLiteral("delete from permission2mid where mid = %1").arg(m_mid));
    QString message;
    // With true as its first argument the check hands the text back in message instead of showing
    // it, so the number of warnings stays at the one from the refused login.
    EXPECT_FALSE(form.CheckStartRights(true, TAccessModes(), message));
    EXPECT_EQ(message, QStringLiteral("Данному пользователю запрещён запуск программы."));
    EXPECT_EQ(warnings().size(), 1) << "silent";

    // Sections: "parent/section" of a granted right.
    sql(QStringLiteral("insert into permission_groups (name, enablelogon) values ('Учебный отдел', 1)"));
    sql(QStringLiteral("insert into permission2mid (pmid, mid) select pmid, %1 from permission_groups where name = 'Учебный отдел'").arg(m_mid));
    sql(QStringLiteral("insert into xp_access_rasdel (name, parent) values ('Режимы', 0)"));
    // The parent column holds the key of the section above, 0 at the top. "Журнал" lies below
    // "Режимы", which gives the path "Режимы/Журнал".
    sql(QStringLiteral("insert into xp_access_rasdel (name, parent) select 'Журнал', xp_key from xp_access_rasdel where name = 'Режимы'"));
    // Grants the new role the one section just made. The select joins both by name, so it depends
    // on the two inserts above.
    sql(QStringLiteral("insert into xp_access (role, rasdel, value) select g.pmid, r.xp_key, 'Полный' from permission_groups g, "
                       "xp_access_rasdel r where g.name = 'Учебный отдел' and r.name = 'Журнал'"));
    EXPECT_TRUE(form.CheckStartRights(true, TAccessModes{QStringLiteral("Режимы/Журнал")}, message));
    // Neither entry fits: "Расписание" was never granted, and "Журнал" lacks its parent. A section
    // is matched by its full path, not by its own name.
    EXPECT_FALSE(form.CheckStartRights(true, TAccessModes{QStringLiteral("Режимы/Расписание"), QStringLiteral("Журнал")}, message));
}

TEST_F(LoginTest, RepeatedWrongPasswordsBlockTheAccountWithoutLoggingThePassword)
{
    // Logging on, so that the grep of the log folder means something.
    xp::testing::useTestLogFolder();
    // The client checks the password itself: the service does not authenticate.
    clientChecksLogins();
    setOption(QStringLiteral("password_count"), QStringLiteral("3"));
    setOption(QStringLiteral("password_min"), QStringLiteral("10"));
    TxpLoginForm form(nullptr, xp::startupLoginContext());
    // A text that occurs nowhere else, so finding it in the log table or in a log file can mean
    // just one thing.
    const QString typed = QStringLiteral("Угадай-7731");
    // All three attempts report 7, the one that triggers the block included. The block shows in
    // the table first and as code 6 at the next login.
    for (int i = 0; i < 3; ++i) {
        int code = -1;
        EXPECT_FALSE(form.Login(0, QStringLiteral("ivanov"), typed, QString(), code));
        EXPECT_EQ(code, 7);
    }
    EXPECT_EQ(scalar(QStringLiteral("select blocked from people where mid = %1").arg(m_mid)), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("security_log"), QStringLiteral("messagetype = 'Подбор пароля' and message = "
                                                                    "'Пользователь заблокирован (подбор пароля)'")),
              QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("security_log"), QStringLiteral("concat_ws('|', messagetype, message, computername, "
                                                                    "username) like '%Угадай%'")),
              QStringLiteral("0"));
    // Searches every file below the log folder for the UTF-8 bytes of the password, as the log
    // would hold them.
    QDirIterator logs(TLogSystem::Instance().LogFolder(), QDir::Files, QDirIterator::Subdirectories);
    while (logs.hasNext()) {
        QFile f(logs.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(typed.toUtf8())) << f.fileName().toStdString();
    }
    // Now even the right password is refused.
    int code = -1;
    EXPECT_FALSE(form.Login(0, QStringLiteral("ivanov"), QStringLiteral("secret"), QString(), code));
    EXPECT_EQ(code, 6);
}

// testClock takes no arguments, so the time it returns lies here, where the tests set it and move
// it by hand.
QDateTime g_now;
QDateTime testClock()
{
    return g_now;
}

TEST_F(LoginTest, KeyboardCardReaderIsRecognisedByItsSpeed)
{
    // The reader's code is looked up before any login, which needs an installation where the
    // client reads the tables itself.
    clientChecksLogins();
    sql(QStringLiteral("update xp_personal_file set \"MIdN\" = '770011223344' where mid = %1").arg(m_mid));
    g_now = QDateTime(QDate(2026, 12, 17), QTime(9, 0));
    xp::setClock(&testClock);
    TxpLoginForm form(nullptr, xp::startupLoginContext());
    // The form is shown because the digits arrive as real key events on the login edit, where
    // their timing is judged.
    form.show();
    // Time moves just by the given step after each key, so the result does not depend on how fast
    // the test machine is.
    auto type = [&](const QString &digits, int msBetween) {
        for (QChar ch : digits) {
            QTest::keyClick(form.LoginEdit, ch.toLatin1());
            g_now = g_now.addMSecs(msBetween);
        }
    };
    // Twelve digits within 0.8 s of the first: only the login is filled in.
    form.LoginEdit->setFocus();
    // From the first digit to the twelfth there are eleven steps: 11 times 60 ms is 660 ms, inside
    // the 0.8 s.
    type(QStringLiteral("770011223344"), 60);
    EXPECT_EQ(form.LoginEdit->text(), QStringLiteral("ivanov"));
    EXPECT_EQ(form.StateText->text(), QStringLiteral("Пользователь найден: ivanov"));
    EXPECT_EQ(count(QStringLiteral("xp_login_register")), QStringLiteral("0"));

    // Slower digits are typed text.
    form.LoginEdit->clear();
    // A long pause keeps the digits of the previous part from counting towards the next code.
    g_now = g_now.addSecs(10);
    // Eleven steps of 80 ms are 880 ms, just over the limit, so the same digits stay in the edit
    // as typed.
    type(QStringLiteral("770011223344"), 80);
    EXPECT_EQ(form.LoginEdit->text(), QStringLiteral("770011223344"));

    // A letter clears the buffer; thirteen fast digits never make a code of twelve.
    form.LoginEdit->clear();
    g_now = g_now.addSecs(10);
    type(QStringLiteral("a"), 10);
    type(QStringLiteral("7700112233445"), 10);
    EXPECT_EQ(form.LoginEdit->text(), QStringLiteral("ivanov") + QStringLiteral("5")) << "the 12th digit logged in";
    // Gives the real clock back, since later tests would otherwise live in the fixed time.
    xp::setClock(nullptr);
}

TEST_F(LoginTest, UnderAServiceThatChecksLoginsFastDigitsAreTypedText)
{
    // A card code would need a look-up before any login, which such a service refuses.
    sql(QStringLiteral("update xp_personal_file set \"MIdN\" = '770011223344' where mid = %1").arg(m_mid));
    g_now = QDateTime(QDate(2026, 12, 17), QTime(9, 0));
    xp::setClock(&testClock);
    // Puts the real clock back however the test ends.
    const auto clock = qScopeGuard([] { xp::setClock(nullptr); });
    TxpLoginForm form(nullptr, xp::startupLoginContext());
    form.show();
    // Recording starts after the form is shown, so the check for no queries below concerns the key
    // presses alone.
    record();
    form.LoginEdit->setFocus();
    for (QChar ch : QStringLiteral("770011223344")) {
        QTest::keyClick(form.LoginEdit, ch.toLatin1());
        // The whole code takes 110 ms, well within a reader's speed, so the digits are left alone
        // because of the service and not because of their timing.
        g_now = g_now.addMSecs(10);
    }
    EXPECT_EQ(form.LoginEdit->text(), QStringLiteral("770011223344"));
    EXPECT_TRUE(sqlOf(QueryCode).isEmpty());
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_F(LoginTest, EntryPointAcceptsTypedCredentials)
{
    // Starts as true, so the False expected below shows that the entry point sets it.
    bool needUpdate = true;
    QString shownVersion;
    whenLoginShown([&](TxpLoginForm *f) {
        shownVersion = f->VersionLabel->text();
        QTest::keyClicks(f->LoginEdit, QStringLiteral("ivanov"));
        // The blank after the password is deliberate: the login must succeed in spite of it.
        QTest::keyClicks(f->PasswordEdit, QStringLiteral("secret "));
        QTest::mouseClick(f->OKButton, Qt::LeftButton);
    });
    EXPECT_TRUE(LoginWithDatabase(xp::startupLoginContext(), QStringLiteral("Учёт"), TAccessModes(), needUpdate));
    EXPECT_FALSE(needUpdate);
    EXPECT_EQ(shownVersion, QStringLiteral("Версия ") + xpApp().AppVersion);
    EXPECT_EQ(xpApp().UserInfo->Login, QStringLiteral("ivanov"));
    EXPECT_EQ(count(QStringLiteral("xp_login_register")), QStringLiteral("1"));
    // The last login per server and database.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("SOFTWARE\\Selvaro\\QOVA\\Login")));
    // The value's name joins the server's address, an underscore and the database name, so every
    // database on a server remembers its own last login.
    EXPECT_EQ(reg.ReadString(QStringLiteral("127.0.0.1_") + db().name()), QStringLiteral("ivanov"));

    // Cancel: no session, False.
    whenLoginShown([&](TxpLoginForm *f) {
        // The variable is used again, now for the login that the dialog offers.
        shownVersion = f->LoginEdit->text();
        f->CancelButton->click();
    });
    EXPECT_FALSE(LoginWithDatabase(xp::startupLoginContext(), QString(), TAccessModes(), needUpdate));
    EXPECT_EQ(shownVersion, QStringLiteral("ivanov")) << "the last login is offered";
    // Still the row of the first login: a cancelled dialog registers nothing.
    EXPECT_EQ(count(QStringLiteral("xp_login_register")), QStringLiteral("1"));
}

TEST_F(LoginTest, ASecondPressOfVkhodDuringALoginIsIgnored)
{
    bool needUpdate = true;
    int pressesDuringTheLogin = 0;
    whenLoginShown([&](TxpLoginForm *f) {
        QTest::keyClicks(f->LoginEdit, QStringLiteral("ivanov"));
        QTest::keyClicks(f->PasswordEdit, QStringLiteral("secret"));
        // The impatient user presses again while the first login waits
        // on its answers (the press is queued, the login's state texts
        // deliver it).
        QTimer::singleShot(0, f, [f, &pressesDuringTheLogin] {
            // Counted to prove that the second press really came while the login was running.
            // Without it the test would also pass if the press arrived too late to matter.
            pressesDuringTheLogin += f->LoginRunning() ? 1 : 0;
            QTest::mouseClick(f->OKButton, Qt::LeftButton);
        });
        // Comes after the queued press on purpose: this click runs the login, and the queued one
        // is delivered inside it.
        QTest::mouseClick(f->OKButton, Qt::LeftButton);
    });
    EXPECT_TRUE(LoginWithDatabase(xp::startupLoginContext(), QString(), TAccessModes(), needUpdate));
    EXPECT_EQ(pressesDuringTheLogin, 1);
    EXPECT_EQ(xpApp().UserInfo->Login, QStringLiteral("ivanov"));
    EXPECT_EQ(count(QStringLiteral("xp_login_register")), QStringLiteral("1"));
}

TEST_F(LoginTest, ForcedPasswordChangeAtFirstLogin)
{
    sql(QStringLiteral("update people set need_change_password = 1 where mid = %1").arg(m_mid));
    xp::testing::ModalDriver driver;
    // Arranged before the entry point is called, because the change form opens within the login
    // and blocks until it is answered.
    answerPasswordChange(driver, QStringLiteral("secret"), QStringLiteral("Новый1пароль"));
    bool needUpdate = false;
    typeCredentialsWhenShown(QStringLiteral("ivanov"), QStringLiteral("secret"));
    EXPECT_TRUE(LoginWithDatabase(xp::startupLoginContext(), QString(), TAccessModes(), needUpdate));
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(driver.seen().at(0).title, QStringLiteral("Новый пароль"));
    // One text checks both effects: the flag is cleared and the stored password is the hash of the
    // new one. A boolean joined with || prints as "true", unlike the "t" of concat_ws.
    EXPECT_EQ(scalar(QStringLiteral("select need_change_password || '/' || (password = '%1') from people where mid = %2")
                         .arg(PasswordHash(QStringLiteral("Новый1пароль")))
                         .arg(m_mid)),
              QStringLiteral("0/true"));
}

// Both ways of changing the own password: forced at login, and later from the
// main window (which calls ChangeUserPassword for the current user).
TEST_F(LoginTest, AfterAPasswordChangeTheReLoginSendsTheNewPassword)
{
    const QString next = QStringLiteral("Новый1пароль");
    // Both ways must leave the connection with the new password, so the checks after the branches
    // are shared.
    for (const bool forced : {true, false}) {
        SCOPED_TRACE(forced ? "forced at login" : "from the main window");
        // The first round leaves the new password behind, so each round puts the old one back and
        // sets the flag for its own way.
        sql(QStringLiteral("update people set password = '%1', need_change_password = %2 where mid = %3")
                .arg(secretForm())
                .arg(forced ? 1 : 0)
                .arg(m_mid));
        if (forced) {
            xp::testing::ModalDriver driver;
            answerPasswordChange(driver, QStringLiteral("secret"), next);
            bool needUpdate = false;
            typeCredentialsWhenShown(QStringLiteral("ivanov"), QStringLiteral("secret"));
            ASSERT_TRUE(LoginWithDatabase(xp::startupLoginContext(), QString(), TAccessModes(), needUpdate));
            ASSERT_EQ(driver.seen().size(), 1);
        } else {
            TxpLoginForm form(nullptr, xp::startupLoginContext());
            int code = -1;
            ASSERT_TRUE(form.Login(0, QStringLiteral("ivanov"), QStringLiteral("secret"), QString(), code));
            xp::testing::ModalDriver driver;
            answerPasswordChange(driver, QStringLiteral("secret"), next);
            ASSERT_TRUE(xp::shellServices().ChangeUserPassword(xpApp().UserInfo->Mid, xpApp().UserInfo->Login));
            ASSERT_EQ(driver.seen().size(), 1);
        }
        // Confirms that the change reached the database before the re-login is tested. Otherwise a
        // service still accepting the old password would mislead the checks below.
        ASSERT_EQ(scalar(QStringLiteral("select password from people where mid = %1").arg(m_mid)), PasswordHash(next));
        // What "Личный кабинет" sends to the portal.
        EXPECT_EQ(xpApp().UserInfo->TypedPassword, next);

        restartService();
        // The first statement after the break makes the connection reconnect and log in again
        // before it is run.
        EXPECT_EQ(value(QStringLiteral("select 'после разрыва'")), QStringLiteral("после разрыва"));
        const auto logins = requests(LoginCode);
        // Recording began after the restart, so this one request is the re-login.
        ASSERT_EQ(logins.size(), 1u);
        EXPECT_EQ(logins[0].data.var(QStringLiteral("Login")).toString(), QStringLiteral("ivanov"));
        // The request carries the hash, while TypedPassword above keeps the text as typed.
        EXPECT_EQ(logins[0].data.var(QStringLiteral("Password")).toString(), PasswordHash(next));
        // One client remains at the service and it has the user again, so no second connection was
        // left over.
        ASSERT_EQ(server().clients().size(), 1u);
        EXPECT_EQ(server().clients().front().userId, m_mid);
        EXPECT_EQ(dm().ConnectionLostForm(), nullptr);
        EXPECT_FALSE(busyWindowShown());
    }
}

// The connection repeats its login with the password it remembers. When that is refused it must
// raise an error at once, not keep trying until the reconnection time runs out.
TEST_F(LoginTest, ARefusedReLoginEndsTheReconnectionWithoutLeavingTheBusyWindow)
{
    TxpLoginForm form(nullptr, xp::startupLoginContext());
    int code = -1;
    ASSERT_TRUE(form.Login(0, QStringLiteral("ivanov"), QStringLiteral("secret"), QString(), code));
    // Changed behind the connection's back: what it keeps is now wrong.
    sql(QStringLiteral("update people set password = '%1' where mid = %2")
            .arg(PasswordHash(QStringLiteral("чужой1пароль")))
            .arg(m_mid));
    restartService();

    TqdmConnection &c = *dm().qdmConnection();
    // The second round shows that later calls fail in the same way. The login count stays at 1
    // across both rounds, because recording is not started anew between them.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        QElapsedTimer timer;
        timer.start();
        auto e = raisedBy([&] { value(QStringLiteral("select 1")); });
        ASSERT_TRUE(as<QdmDbClientConnectionException>(e)) << describe(e.get());
        EXPECT_EQ(e->message(), QStringLiteral("Ошибка повторной авторизации"));
        // The timeout is in seconds and the timer in milliseconds. Ending earlier shows that the
        // refusal stopped the wait.
        EXPECT_LT(timer.elapsed(), qint64(c.ReconnectTimeOut) * 1000);
        // The first call makes one attempt and gives up, nothing waits on; the
        // refused password is not sent again.
        EXPECT_EQ(requests(LoginCode).size(), 1u);
        // The statement that caused the reconnection must not reach the service without a
        // logged-in session.
        EXPECT_TRUE(sqlOf(QueryCode).isEmpty());
        EXPECT_EQ(dm().ConnectionLostForm(), nullptr);
        EXPECT_FALSE(busyWindowShown());
        EXPECT_FALSE(c.Connected());
    }
}

} // namespace
} // namespace xp::ds::testing
