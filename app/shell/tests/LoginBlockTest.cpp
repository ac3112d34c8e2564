// The account block that repeated wrong passwords cause, reached through the
// login window as the user reaches it: the block and its log row are stored
// together or not at all.
#include "DataModuleFixture.h"

#include "ModalDriver.h"
#include "xpLoginFormUnit.h"
#include "xpStartup.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

namespace xp::ds::testing {
namespace {

class LoginBlock : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        for (const char *table : {"xp_login_register", "security_log", "permission2mid", "teachers", "xp_personal_file"})
            sql(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        sql(QStringLiteral("delete from options where name not in ('Need_password_PEK')"));
        sql(QStringLiteral("delete from people"));
        m_mid = addPerson(QStringLiteral("ivanov"), QStringLiteral("Иванов"));
        xp::setCommandLine({QStringLiteral("qova"), QStringLiteral("-t")});
        // The client checks the password itself: the service does not authenticate.
        ServerConfig config = storeConfig();
        config.features = 0x02;
        restartWith(config);
        connectModule(false);
        option(QStringLiteral("password_count"), QStringLiteral("1"));
        option(QStringLiteral("password_min"), QStringLiteral("10"));
    }
    void TearDown() override
    {
        xp::setCommandLine({});
        DataModuleTest::TearDown();
    }
    void option(const QString &name, const QString &value)
    {
        sql(QStringLiteral("insert into options (name, value) values ('%1', convert_to('%2', 'UTF8')) on conflict (name) "
                           "do update set value = excluded.value")
                .arg(name, value));
    }
    int logRows(int type)
    {
        return scalar(QStringLiteral("select count(*) from security_log where issue_type = %1").arg(type)).toInt();
    }
    QString block()
    {
        return scalar(QStringLiteral("select concat_ws('|', blocked, block_mid, date_blocked is not null) from people where mid = %1")
                          .arg(m_mid));
    }
    // The login and the password typed into the window and "Вход" pressed;
    // the window's state text afterwards. A message box on the way fails the
    // case; its text goes to Boxes.
    QString typeAndEnter(TxpLoginForm &Form, const QString &Password, QStringList &Boxes)
    {
        QTest::keyClick(Form.LoginEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Form.LoginEdit, QStringLiteral("ivanov"));
        QTest::keyClick(Form.PasswordEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Form.PasswordEdit, Password);
        xp::testing::ModalDriver driver;
        QTest::mouseClick(Form.OKButton, Qt::LeftButton);
        for (const xp::testing::ModalSeen &s : driver.seen())
            Boxes << s.text;
        return Form.StateText->text();
    }

    qint32 m_mid = 0;
};

TEST_F(LoginBlock, TheBlockAndItsLogRowStandOrFallTogether)
{
    // The log refuses the block's row (issue type 6), not the failure's.
    sql(QStringLiteral("create function test_refuse_block_row() returns trigger language plpgsql as $$ begin "
                       "if new.issue_type = 6 then raise exception 'log refused'; end if; return new; end $$; "
                       "create trigger test_refuse_block_row before insert on security_log for each row "
                       "execute function test_refuse_block_row()"));
    const auto drop = qScopeGuard([this] {
        sql(QStringLiteral("drop trigger if exists test_refuse_block_row on security_log; "
                           "drop function if exists test_refuse_block_row()"));
    });
    TxpLoginForm form(nullptr, xp::startupLoginContext());
    form.show();
    QStringList boxes;
    typeAndEnter(form, QStringLiteral("wrong"), boxes);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    // The refusal reaches the user as the error report of the failed statement.
    QStringList reports;
    for (const xp::testing::DialogCall &c : m_dialogs.calls())
        if (c.operation == QLatin1String("ShowErrorReport"))
            reports << c.texts.value(0);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains(QStringLiteral("log refused"))) << reports[0].toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_login_register")), QStringLiteral("0"));
    EXPECT_TRUE(form.isVisible()) << "no session";
    EXPECT_EQ(block(), QStringLiteral("0|f"));
    EXPECT_EQ(logRows(1), 1) << "the failure is logged";
    EXPECT_EQ(logRows(6), 0);
}

} // namespace
} // namespace xp::ds::testing
