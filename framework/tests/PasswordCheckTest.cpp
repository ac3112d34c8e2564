/*
 * Checks how a typed password is turned into its stored form and how a login is accepted or
 * refused. The client decides itself when the service is started without features, and then it
 * writes failures to security_log and may block the person. Otherwise it passes the question to
 * the service and writes nothing of that kind. CheckPassword returns the verdict and, when the
 * client decides, sets state to 0 for accepted, 1 for an unknown login and 2 for a wrong password.
 * The logged-in user and the domain login are kept in the shared xpApp() object, so each test
 * depends on what the fixture puts there.
 */
#include "DataModuleFixture.h"

#include "xpMessageUnit.h"


namespace xp::ds::testing {
namespace {

// The stored form is an asterisk followed by the hash in upper-case hex. Backslashes are doubled
// before hashing, which PasswordHash does and DoubleSha1Hex does not.
TEST(PasswordForm, DoubleSha1OfTheUtf8Text)
{
    const struct
    {
        const char16_t *password;
        const char *form;
    } cases[] = {
        {u"", "*BE1BDEC0AA74B4DCB079943E70528096CCA985F8"},
        {u"secret", "*14E65567ABDB5135D0CFD9A70B3032C179A49EE7"},
        {u"пароль", "*2B4008693C6019E508538174461E05663F283D2E"},
        // One backslash is hashed as two.
        {u"a\\b", "*A5C6089C8D799F89AC4C32164F6BD1B5C2C3C923"},
    };
    for (const auto &c : cases) {
        const QString form = PasswordHash(QString::fromUtf16(c.password));
        EXPECT_EQ(form, QString::fromLatin1(c.form)) << QString::fromUtf16(c.password).toStdString();
        // One asterisk and two hex digits for each of the 20 bytes of a SHA-1 make 41 characters.
        EXPECT_EQ(form.size(), 41);
    }
    // In memory the password is the three characters a, backslash, b, and the literal on the right
    // holds two backslashes. The next check shows that hashing the text as it stands gives
    // something else.
    EXPECT_EQ(PasswordHash(QStringLiteral("a\\b")), DoubleSha1Hex(QStringLiteral("a\\\\b")));
    EXPECT_NE(PasswordHash(QStringLiteral("a\\b")), DoubleSha1Hex(QStringLiteral("a\\b")));
}

// The client checks passwords itself: the service is started without its
// login command.
class PasswordCheck : public DataModuleTest
{
protected:
    // The service is restarted without features before the module connects, so the client meets a
    // service that offers no login check. The computer and Windows user set here reappear in the
    // log rows as operator@WS-07.
    void SetUp() override
    {
        DataModuleTest::SetUp();
        ServerConfig config = storeConfig();
        config.features = 0;
        restartWith(config);
        connectModule();
        xpApp().ComputerName = QStringLiteral("WS-07");
        xpApp().WindowsUser = QStringLiteral("operator");
        xpApp().DomainLoginUser.clear();
        m_mid = addPerson(QStringLiteral("ivanov"), QStringLiteral("Иванов"));
    }

    // The domain login lives in the shared application object. Left in place, it could vouch for a
    // login in a later test.
    void TearDown() override
    {
        xpApp().DomainLoginUser.clear();
        DataModuleTest::TearDown();
    }

    // Sets an option whether or not it exists yet. The value column takes bytes, hence the
    // conversion from text.
    void option(const QString &name, const QString &value)
    {
        sql(QStringLiteral("insert into options (name, value) values ('%1', convert_to('%2', 'UTF8')) on conflict (name) "
                           "do update set value = excluded.value")
                .arg(name, value));
    }
    // The tests count two types: 1 is written for a wrong password and 6 for blocking the account.
    int logRows(int type)
    {
        return scalar(QStringLiteral("select count(*) from security_log where issue_type = %1").arg(type)).toInt();
    }
    bool blocked() { return scalar(QStringLiteral("select blocked from people where mid = %1").arg(m_mid)) == QLatin1String("1"); }

    int m_mid = 0;
};

// The login is found regardless of letter case, but the user information takes the spelling stored
// for the person: IVANOV is typed and ivanov is kept.
TEST_F(PasswordCheck, RightPasswordInAnyLetterCaseOfTheLogin)
{
    // -1 is none of the results, so the 0 below proves that the call wrote it.
    int state = -1;
    ASSERT_TRUE(CheckPassword(QStringLiteral("IVANOV"), QStringLiteral("secret"), state));
    EXPECT_EQ(state, 0);
    TxpUserInfo &user = *xpApp().GetUserInfo();
    EXPECT_EQ(user.Mid, m_mid);
    EXPECT_EQ(user.Login, QStringLiteral("ivanov"));
    EXPECT_EQ(user.TypedPassword, QStringLiteral("secret"));
    // The session's local information names the user.
    EXPECT_EQ(value(QStringLiteral("select userlogin from LocalInfo")), QStringLiteral("ivanov"));
    EXPECT_EQ(logRows(1), 0);
}

TEST_F(PasswordCheck, UnknownLoginWritesNothing)
{
    int state = -1;
    // Stands for a user who logged in before. The failed attempt has to clear this password even
    // though the new login does not exist.
    xpApp().GetUserInfo()->TypedPassword = QStringLiteral("earlier");
    EXPECT_FALSE(CheckPassword(QStringLiteral("nobody"), QStringLiteral("secret"), state));
    EXPECT_EQ(state, 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from security_log")), QStringLiteral("0"));
    // The former user's password does not outlive the change.
    EXPECT_EQ(xpApp().GetUserInfo()->TypedPassword, QString());
}

// A failed attempt leaves one log row with the person's id and the login as it was typed, here
// Ivanov. The password must appear neither in that row's statement nor in any other statement
// sent.
TEST_F(PasswordCheck, WrongPasswordIsLoggedWithoutThePassword)
{
    int state = -1;
    // Recording starts before the attempt, so the search through the sent statements further down
    // covers all of it.
    record();
    EXPECT_FALSE(CheckPassword(QStringLiteral("Ivanov"), QStringLiteral("Тайна-42"), state));
    EXPECT_EQ(state, 2);
    EXPECT_EQ(xpApp().GetUserInfo()->TypedPassword, QString());
    // The row is compared as one joined string. concat_ws skips nulls, so a null address is shown
    // as '-'; without that a field would vanish and the rest would move up.
    ASSERT_EQ(logRows(1), 1);
    // The test's client reaches its service over the loopback.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', fromip, mid, username, computername, subsystem, version, "
                                    "messagetype, message, coalesce(frommac, '-'), issue_time > now() - interval '1 "
                                    "minute') from security_log")),
              QStringList({QStringLiteral("127.0.0.1"), QString::number(m_mid), QStringLiteral("Ivanov"),
                           QStringLiteral("operator@WS-07"), QStringLiteral("ЭФЦ ВУЗ"), xpApp().AppVersion,
                           QStringLiteral("Неверное имя пользователя или пароль"),
                           QStringLiteral("Неверное имя пользователя или пароль"), xp::workstationMacAddress(),
                           QStringLiteral("t")})
                  .join(u'|'));
    // Neither the password nor its stored form travels.
    for (const qint32 code : {QueryCode, ExecCode})
        for (const QString &sent : sqlOf(code)) {
            EXPECT_FALSE(sent.contains(QStringLiteral("Тайна-42"))) << sent.toStdString();
            EXPECT_FALSE(sent.contains(PasswordHash(QStringLiteral("Тайна-42")))) << sent.toStdString();
        }
    // The block options are not set in this test, and a single failure leaves the account open.
    EXPECT_FALSE(blocked());
}

// With a limit of 3 in 10 minutes, the old failure at 9:30 counts and the one at 10:30 does not.
// The first new attempt makes two and changes nothing; the second makes three and blocks the
// account.
TEST_F(PasswordCheck, RepeatedFailuresInTheWindowBlockTheAccount)
{
    option(QStringLiteral("password_count"), QStringLiteral("3"));
    option(QStringLiteral("password_min"), QStringLiteral("10"));
    // One failure just inside the window, one just outside it.
    sql(QStringLiteral("insert into security_log (issue_time, mid, username, issue_type) values "
                       "(now() - interval '9 minutes 30 seconds', %1, 'ivanov', 1), "
                       "(now() - interval '10 minutes 30 seconds', %1, 'ivanov', 1)")
            .arg(m_mid));
    int state = -1;
    // Letter case varies: the failures are still the same account's.
    EXPECT_FALSE(CheckPassword(QStringLiteral("IVANOV"), QStringLiteral("a"), state));
    EXPECT_FALSE(blocked());
    EXPECT_EQ(logRows(6), 0);
    EXPECT_FALSE(CheckPassword(QStringLiteral("Ivanov"), QStringLiteral("b"), state));
    // The attempt that triggers the block reports the ordinary state of a wrong password, so the
    // caller learns nothing of the block from it.
    EXPECT_EQ(state, 2);
    EXPECT_TRUE(blocked());
    // block_mid holds the id of the blocked person, as no other user is logged in to be named.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', block_mid, date_blocked is not null) from people where mid = %1")
                         .arg(m_mid)),
              QStringLiteral("%1|t").arg(m_mid));
    ASSERT_EQ(logRows(6), 1);
    // The blocking row differs from a failure row: it has its own texts, and its hardware address
    // is null, which shows as the closing '-'.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', mid, username, computername, subsystem, messagetype, message, "
                                    "coalesce(frommac, '-')) from security_log where issue_type = 6")),
              QStringLiteral("%1|Ivanov|operator@WS-07|ЭФЦ ВУЗ|Подбор пароля|Пользователь заблокирован (подбор "
                             "пароля)|-")
                  .arg(m_mid));
    // Another person is not touched.
    const qint32 other = addPerson(QStringLiteral("petrov"), QStringLiteral("Петров"));
    EXPECT_EQ(scalar(QStringLiteral("select blocked from people where mid = %1").arg(other)), QStringLiteral("0"));
}

// Blocking needs two positive whole numbers. A missing option, a zero, a word or a number followed
// by text switches it off.
TEST_F(PasswordCheck, BlockingNeedsBothOptions)
{
    const struct
    {
        const char *count;
        const char *minutes;
    } cases[] = {{"3", "0"}, {"3", nullptr}, {nullptr, "10"}, {"три", "10"}, {"3", "10 минут"}, {"0", "10"}};
    int state = -1;
    for (const auto &c : cases) {
        // Both options are removed first, so a null in the case table really means an absent
        // option and not one left by the case before.
        sql(QStringLiteral("delete from options where name in ('password_count', 'password_min')"));
        if (c.count)
            option(QStringLiteral("password_count"), QString::fromUtf8(c.count));
        if (c.minutes)
            option(QStringLiteral("password_min"), QString::fromUtf8(c.minutes));
        // Four failures are more than the limit of 3 used in the cases. The log is not emptied
        // between cases, so later ones start with even more failures on record and still must not
        // block.
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(CheckPassword(QStringLiteral("ivanov"), QStringLiteral("wrong"), state));
        EXPECT_FALSE(blocked()) << c.count << " " << c.minutes;
        EXPECT_EQ(logRows(6), 0);
    }
}

// A domain login replaces the password for one attempt and for the login it names. The attempt
// uses it up whether or not it matched.
TEST_F(PasswordCheck, DomainLoginVouchesOnlyForItsOwnLoginOnce)
{
    addPerson(QStringLiteral("petrov"), QStringLiteral("Петров"));
    int state = -1;
    // Established for another person: no effect, and gone afterwards.
    xpApp().DomainLoginUser = QStringLiteral("petrov");
    EXPECT_FALSE(CheckPassword(QStringLiteral("ivanov"), QStringLiteral("wrong"), state));
    EXPECT_EQ(state, 2);
    EXPECT_EQ(xpApp().DomainLoginUser, QString());
    // This is the login that had been vouched for, and it is refused too, because the attempt for
    // ivanov has already cleared the entry.
    EXPECT_FALSE(CheckPassword(QStringLiteral("petrov"), QStringLiteral("wrong"), state));
    // For this login: accepted without the password, once.
    xpApp().DomainLoginUser = QStringLiteral("Ivanov");
    // The password is empty, so acceptance rests on the domain login alone. Ivanov and IVANOV
    // differ in letter case and still match.
    EXPECT_TRUE(CheckPassword(QStringLiteral("IVANOV"), QString(), state));
    EXPECT_EQ(state, 0);
    EXPECT_EQ(xpApp().GetUserInfo()->Mid, m_mid);
    // The same call once more is refused, as the previous one consumed the entry.
    EXPECT_FALSE(CheckPassword(QStringLiteral("ivanov"), QString(), state));
    EXPECT_EQ(state, 2);
}

// A card or a personal number takes the place of login and password. A successful lookup returns
// the login, and the card lookup is also checked to set the current user as a normal login does.
TEST_F(PasswordCheck, CardLogins)
{
    const qint32 mid = addPerson(QStringLiteral("card"), QStringLiteral("Картов"));
    sql(QStringLiteral("insert into xp_personal_file (mid, rfidid, \"MIdN\") values (%1, 'RF-01', 'Ж-123456')").arg(mid));
    QString login;
    ASSERT_TRUE(LoginByRfid(QStringLiteral("RF-01"), login));
    EXPECT_EQ(login, QStringLiteral("card"));
    EXPECT_EQ(xpApp().GetUserInfo()->Mid, mid);
    EXPECT_EQ(value(QStringLiteral("select userlogin from LocalInfo")), QStringLiteral("card"));
    // Emptied before each lookup that must fail, so that an empty login afterwards shows that the
    // refused call wrote nothing into it.
    login.clear();
    EXPECT_FALSE(LoginByRfid(QStringLiteral("RF-02"), login));
    EXPECT_EQ(login, QString());
    ASSERT_TRUE(LoginByPersonalNumber(QStringLiteral("Ж-123456"), login));
    EXPECT_EQ(login, QStringLiteral("card"));
    login.clear();
    // The holder's name must be the person's, letter case aside.
    EXPECT_FALSE(LoginByPersonalNumberChecked(QStringLiteral("Ж-123456"), QStringLiteral("Иванов И.И."), login));
    EXPECT_EQ(login, QString());
    EXPECT_TRUE(LoginByPersonalNumberChecked(QStringLiteral("Ж-123456"), QStringLiteral("КАРТОВ и.и."), login));
    EXPECT_EQ(login, QStringLiteral("card"));
    EXPECT_FALSE(LoginByPersonalNumber(QString(), login));
}

// The service checks logins itself: the client only asks it.
class ServicePasswordCheck : public DataModuleTest
{
protected:
    // Unlike the fixture above, this one does not restart the service, so its login check remains
    // on offer. ensurePeople() supplies the Kursant account that the test logs in with.
    void SetUp() override
    {
        DataModuleTest::SetUp();
        connectModule();
        ensurePeople();
        option();
    }
    // A limit of one failure in ten minutes is the strictest setting. If the client did its own
    // counting, a single wrong password would already make it write a block, which the test would
    // see. Options that exist already are kept.
    void option()
    {
        sql(QStringLiteral("insert into options (name, value) values ('password_count', convert_to('1', 'UTF8')), "
                           "('password_min', convert_to('10', 'UTF8')) on conflict (name) do nothing"));
    }
};

TEST_F(ServicePasswordCheck, DelegatesAndWritesNothing)
{
    // The lowest bit of the features tells that the service checks logins. Without it the rest of
    // the test would exercise the client's own check, so the test stops here.
    ASSERT_TRUE(dm().qdmConnection()->Features() & 1);
    // 77 is none of the states the client sets. It survives the refused attempt, which shows that
    // a refusal by the service leaves state untouched and a caller must go by the return value.
    int state = 77;
    record();
    EXPECT_FALSE(CheckPassword(QStringLiteral("Kursant"), QStringLiteral("wrong"), state));
    EXPECT_EQ(state, 77);
    // Both kinds of statement are searched, since a log row or a block could be sent by either
    // command.
    for (const QString &sent : sqlOf(ExecCode) + sqlOf(QueryCode)) {
        EXPECT_FALSE(sent.contains(QStringLiteral("security_log"), Qt::CaseInsensitive)) << sent.toStdString();
        EXPECT_FALSE(sent.contains(QStringLiteral("blocked"), Qt::CaseInsensitive)) << sent.toStdString();
    }
    // On success state is set to 0 and the user information is filled as in the client's own
    // check, typed password included.
    ASSERT_TRUE(CheckPassword(QStringLiteral("Kursant"), kursantPassword(), state));
    EXPECT_EQ(state, 0);
    EXPECT_EQ(xpApp().GetUserInfo()->Mid, 601);
    EXPECT_EQ(xpApp().GetUserInfo()->Login, QStringLiteral("Kursant"));
    EXPECT_EQ(xpApp().GetUserInfo()->TypedPassword, kursantPassword());
}

} // namespace
} // namespace xp::ds::testing
