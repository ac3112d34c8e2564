// The password dialog for one's own and for other persons' accounts, the
// password policy, the security-log row and the allowed-address record
// form, against the real data service and PostgreSQL.

#include "ModuleTest.h"

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "ModuleServices.h"
#include "QStringPrintTo.h"
#include "cxDBControls.h"
#include "qdmDBClient.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "IPEditFormUnit.h"
#include "xpChangePasswordFormUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <functional>
#include <memory>

void registerAdministrationModule(xp::TModuleRegistry &Registry);

namespace {

using xp::testing::ModalDriver;

// 98701 is the current user; 98702 an ordinary account; 98703 a blocked
// member of a role of type "adminb".
const char *kPasswordFixture = R"SQL(
INSERT INTO people (mid, lastname, firstname, patronymic, login, password, blocked, need_change_password, account_type) VALUES
  (98701, 'Андреев', 'Антон', 'Андреевич', 'andreev', NULL, 0, 0, NULL),
  (98702, 'Борисова', 'Вера', 'Викторовна', 'borisova', NULL, 0, 0, NULL),
  (98703, 'Голубев', 'Глеб', 'Германович', 'golubev', NULL, 1, 0, 'Подтвержденная');
INSERT INTO permission_groups (pmid, name, enablelogon, is_sec_admin, type) VALUES (98751, 'Защита информации', 1, 1, 'adminb');
INSERT INTO permission2mid (pmid, mid) VALUES (98751, 98703);
)SQL";

class Passwords : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kPasswordFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        SetAccessService(&m_access);
        sql(QStringLiteral("UPDATE people SET password = '%1' WHERE mid IN (98701, 98702, 98703)").arg(PasswordHash(QStringLiteral("Старый1"))));
        m_mid = xpApp().GetUserInfo()->Mid;
        m_login = xpApp().GetUserInfo()->Login;
        m_stored = xpApp().GetUserInfo()->StoredPassword;
        xpApp().GetUserInfo()->Mid = 98701;
        xpApp().GetUserInfo()->Login = QStringLiteral("andreev");
        xpApp().GetUserInfo()->StoredPassword = PasswordHash(QStringLiteral("Старый1"));
    }
    void TearDown() override
    {
        xpApp().GetUserInfo()->Mid = m_mid;
        xpApp().GetUserInfo()->Login = m_login;
        xpApp().GetUserInfo()->StoredPassword = m_stored;
        EditFormRegistry().Clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    void sql(const QString &Text)
    {
        const QString error = db().errorOf(Text);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void option(const char *Key, const char *Value)
    {
        sql(QStringLiteral("DELETE FROM options WHERE name = '%1'").arg(QLatin1String(Key)));
        if (Value)
            sql(QStringLiteral("INSERT INTO options (name, value) VALUES ('%1', convert_to('%2', 'UTF8'))")
                    .arg(QLatin1String(Key), QString::fromUtf8(Value)));
    }
    // The information texts the code showed since the last call.
    QStringList informed()
    {
        QStringList out;
        for (qsizetype i = m_seenCalls; i < m_dialogs.calls().size(); ++i)
            if (m_dialogs.calls()[i].operation == QStringLiteral("ShowInformation"))
                out << m_dialogs.calls()[i].texts.value(0);
        m_seenCalls = m_dialogs.calls().size();
        return out;
    }
    QString q(const QString &Sql) { return scalar(Sql); }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    qint32 m_mid = 0;
    QString m_login, m_stored;
    qsizetype m_seenCalls = 0;
};

TEST_F(Passwords, ThePolicyIsReadAtEachCheckAndTheFirstFailingRuleSpeaks)
{
    struct Case
    {
        const char *Length, *Cases, *Special;
        QString Password;
        const char *Why;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, QStringLiteral("abcdef"), "Пароль не содержит цифр."},
        {nullptr, nullptr, nullptr, QStringLiteral("abcd1"), "Длина пароля должна быть не меньше 6 символов."},
        {nullptr, nullptr, nullptr, QStringLiteral("abcde1"), ""},
        {nullptr, "1", nullptr, QStringLiteral("abcdef1"), "Пароль не содержит прописных букв."},
        {nullptr, "1", nullptr, QStringLiteral("123456"), "Пароль не содержит букв."},
        {nullptr, "1", nullptr, QStringLiteral("ABCDEF1"), "Пароль не содержит строчных букв."},
        {nullptr, "1", "1", QStringLiteral("Abcdef1"), "Пароль не содержит специальных символов."},
        {nullptr, "1", "1", QStringLiteral("Abcdef1!"), ""},
        {nullptr, nullptr, nullptr, QStringLiteral("abc de1"), "Пароль не должен содержать пробелов."},
        {"7", nullptr, nullptr, QStringLiteral("абвгде1"), ""},
        {"0", nullptr, nullptr, QStringLiteral("abcd1"), "Длина пароля должна быть не меньше 6 символов."},
        {"много", nullptr, nullptr, QStringLiteral("abcd1"), "Длина пароля должна быть не меньше 6 символов."},
        {nullptr, nullptr, nullptr, QStringLiteral("abc\tde1"), ""},
        {nullptr, nullptr, nullptr, QStringLiteral("abc") + QChar(0x00A0) + QStringLiteral("de1"), "Пароль не должен содержать пробелов."},
    };
    for (const Case &c : cases) {
        option("password_length", c.Length);
        option("password_case", c.Cases);
        option("password_special", c.Special);
        informed();
        EXPECT_EQ(CheckPasswordPolicy(c.Password), !*c.Why) << c.Password.toStdString();
        EXPECT_EQ(informed(), *c.Why ? QStringList{QString::fromUtf8(c.Why)} : QStringList()) << c.Password.toStdString();
    }
}

TEST_F(Passwords, AnOwnChangeRefusesInOrderThenStoresTheNewFormOnce)
{
    struct Step
    {
        const char *Current, *New, *Confirm, *Why, *Focus;
    };
    const Step steps[] = {
        {"", "", "", "Введите текущий пароль.", "CurrentEdit"},
        {"Чужой1", "", "", "Неверно указан текущий пароль.", "CurrentEdit"},
        {"Старый1", "", "", "Введите новый пароль.", "NewEdit"},
        {"Старый1", "Новый12", "", "Подтвердите новый пароль.", "ConfirmEdit"},
        {"Старый1", "Новый12", "Новый13", "Введенные пароли не совпадают.", "ConfirmEdit"},
        {"Старый1", "новый", "новый", "Длина пароля должна быть не меньше 6 символов.", "NewEdit"},
        {"Старый1", "Новый12", "Новый12", "", ""},
    };
    sql(QStringLiteral("UPDATE people SET need_change_password = 1 WHERE mid = 98701"));
    {
    ModalDriver driver;
    driver.then([&](QWidget *w) {
        auto *f = qobject_cast<TxpChangePasswordForm *>(w);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Новый пароль"));
        EXPECT_TRUE(f->OwnAccount());
        EXPECT_FALSE(f->cbBlocked->isVisible());
        EXPECT_FALSE(f->cbAccountType->isVisible());
        EXPECT_FALSE(f->cbNeedChange->isVisible());
        EXPECT_EQ(f->focusWidget(), f->CurrentEdit);
        for (const Step &s : steps) {
            f->CurrentEdit->setText(QString::fromUtf8(s.Current));
            f->NewEdit->setText(QString::fromUtf8(s.New));
            f->ConfirmEdit->setText(QString::fromUtf8(s.Confirm));
            informed();
            f->SaveButton->click();
            EXPECT_EQ(informed(), *s.Why ? QStringList{QString::fromUtf8(s.Why)} : QStringList()) << s.Why;
            if (*s.Why) {
                EXPECT_TRUE(f->isVisible());
                EXPECT_EQ(f->focusWidget()->objectName(), QLatin1String(s.Focus)) << s.Why;
                EXPECT_EQ(q(QStringLiteral("SELECT password FROM people WHERE mid = 98701")), PasswordHash(QStringLiteral("Старый1")));
            }
        }
    });
    EXPECT_TRUE(ChangeUserPassword(98701, QStringLiteral("andreev")));
    EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_EQ(q(QStringLiteral("SELECT concat_ws('|', password, need_change_password) FROM people WHERE mid = 98701")),
              PasswordHash(QStringLiteral("Новый12")) + QStringLiteral("|0"));
    // No security-log row for an own change.
    EXPECT_EQ(q(QStringLiteral("SELECT count(*) FROM security_log WHERE issue_type = 5")), QStringLiteral("0"));

    // In the same run the new password is the current one.
    ModalDriver again;
    again.then([&](QWidget *w) {
        auto *f = qobject_cast<TxpChangePasswordForm *>(w);
        ASSERT_TRUE(f);
        f->CurrentEdit->setText(QStringLiteral("Старый1"));
        f->NewEdit->setText(QStringLiteral("Третий3"));
        f->ConfirmEdit->setText(QStringLiteral("Третий3"));
        informed();
        f->SaveButton->click();
        EXPECT_EQ(informed(), QStringList{QStringLiteral("Неверно указан текущий пароль.")});
        f->CurrentEdit->setText(QStringLiteral("Новый12"));
        f->SaveButton->click();
        EXPECT_EQ(informed(), QStringList());
    });
    EXPECT_TRUE(ChangeUserPassword(98701, QStringLiteral("andreev")));
    EXPECT_EQ(q(QStringLiteral("SELECT password FROM people WHERE mid = 98701")), PasswordHash(QStringLiteral("Третий3")));
}

TEST_F(Passwords, AnotherAccountWritesOnlyWhatChanged)
{
    struct Case
    {
        qint32 Mid;
        std::function<void(TxpChangePasswordForm *)> Change;
        const char *Sql;
        const char *Row;
        const char *Logged;
    };
    const QString stored = PasswordHash(QStringLiteral("Новый12"));
    const Case cases[] = {
        // Unblocking only: the password stays.
        {98703, [](TxpChangePasswordForm *f) { f->cbBlocked->setChecked(false); },
         "UPDATE people SET blocked = 0, date_blocked = null, block_mid=null WHERE mid = 98703", "0|||Подтвержденная|0", "0"},
        {98702,
         [](TxpChangePasswordForm *f) {
             f->NewEdit->setText(QStringLiteral("Новый12"));
             f->ConfirmEdit->setText(QStringLiteral("Новый12"));
             f->cbBlocked->setChecked(true);
             f->cbNeedChange->setChecked(true);
             f->cbAccountType->setCurrentText(QStringLiteral("Подтвержденная"));
         },
         "UPDATE people SET password = '%1', blocked = 1, date_blocked = now(), block_mid=98701, need_change_password = 1, "
         "account_type = 'Подтвержденная' WHERE mid = 98702",
         "1|t|98701|Подтвержденная|1", "0"},
        // A new password of a security administrator's account is logged.
        {98703,
         [](TxpChangePasswordForm *f) {
             f->NewEdit->setText(QStringLiteral("Новый12"));
             f->ConfirmEdit->setText(QStringLiteral("Новый12"));
         },
         "UPDATE people SET password = '%1' WHERE mid = 98703", "1|||Подтвержденная|0", "1"},
    };
    for (const Case &c : cases) {
        sql(QStringLiteral("UPDATE people SET blocked = %1, date_blocked = NULL, block_mid = NULL, need_change_password = 0, "
                           "account_type = %2 WHERE mid = %3")
                .arg(c.Mid == 98703 ? 1 : 0)
                .arg(c.Mid == 98703 ? QStringLiteral("'Подтвержденная'") : QStringLiteral("NULL"))
                .arg(c.Mid));
        sql(QStringLiteral("DELETE FROM security_log"));
        QString text;
        ModalDriver driver;
        driver.then([&](QWidget *w) {
            auto *f = qobject_cast<TxpChangePasswordForm *>(w);
            ASSERT_TRUE(f);
            EXPECT_FALSE(f->OwnAccount());
            EXPECT_FALSE(f->CurrentEdit->isVisible());
            EXPECT_TRUE(f->cbBlocked->isVisible());
            c.Change(f);
            text = f->OtherAccountSql(f->NewEdit->text().isEmpty() ? QString() : PasswordHash(f->NewEdit->text()));
            f->SaveButton->click();
        });
        EXPECT_TRUE(ChangeUserPassword(c.Mid, QString()));
        EXPECT_EQ(text, QString::fromUtf8(c.Sql).arg(stored));
        EXPECT_EQ(q(QStringLiteral("SELECT concat_ws('|', blocked, CASE WHEN date_blocked IS NOT NULL THEN 't' ELSE '' END, "
                                   "coalesce(block_mid::text, ''), account_type, need_change_password) FROM people WHERE mid = %1")
                        .arg(c.Mid)),
                  QString::fromUtf8(c.Row));
        EXPECT_EQ(q(QStringLiteral("SELECT password FROM people WHERE mid = %1").arg(c.Mid)),
                  QString::fromUtf8(c.Sql).contains(QStringLiteral("password")) ? stored : PasswordHash(QStringLiteral("Старый1")));
        EXPECT_EQ(q(QStringLiteral("SELECT count(*) FROM security_log")), QString::fromUtf8(c.Logged));
    }
    EXPECT_EQ(q(QStringLiteral("SELECT concat_ws('|', fromip, mid, username, computername, subsystem, issue_type, messagetype, "
                               "message, issue_time IS NOT NULL) FROM security_log")),
              QStringLiteral("%1|98701|andreev|%2@%3|ЭФЦ ВУЗ|5|Смена пароля Администратору безопасности|Смена пароля "
                             "Администратору безопасности|t")
                  .arg(dm().qdmConnection()->EndPoint(), xpApp().WindowsUser, xpApp().ComputerName));
    EXPECT_EQ(q(QStringLiteral("SELECT frommac FROM security_log")), xp::workstationMacAddress());
}

TEST_F(Passwords, NothingChangedIsSaidAndTheDialogStays)
{
    ModalDriver driver;
    driver.then([&](QWidget *w) {
        auto *f = qobject_cast<TxpChangePasswordForm *>(w);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->cbAccountType->currentText(), QStringLiteral("Стандартная"));
        informed();
        f->SaveButton->click();
        EXPECT_EQ(informed(), QStringList{QStringLiteral("Нет изменений для сохранения.")});
        EXPECT_TRUE(f->isVisible());
        f->CancelButton->click();
    });
    EXPECT_FALSE(ChangeUserPassword(98702, QString()));
    EXPECT_EQ(driver.pending(), 0);
}

TEST_F(Passwords, TheBlockedBoxIsForSecurityAdministratorsOrABlockedOneOfThem)
{
    struct Case
    {
        qint32 Mid;
        bool UserIsAdmin;
        bool Enabled;
    };
    const Case cases[] = {{98702, false, false}, {98703, false, true}, {98702, true, true}};
    for (const Case &c : cases) {
        sql(QStringLiteral("DELETE FROM permission2mid WHERE mid = 98701"));
        if (c.UserIsAdmin)
            // A protected name in other letter case.
            sql(QStringLiteral("INSERT INTO permission_groups (pmid, name) VALUES (98752, 'АДМИНИСТРАТОР БЕЗОПАСНОСТИ ИНФОРМАЦИИ') "
                               "ON CONFLICT DO NOTHING; INSERT INTO permission2mid (pmid, mid) VALUES (98752, 98701)"));
        TxpChangePasswordForm f(c.Mid);
        f.show();
        EXPECT_EQ(f.cbBlocked->isEnabled(), c.Enabled) << c.Mid << c.UserIsAdmin;
        EXPECT_EQ(f.cbBlocked->isChecked(), c.Mid == 98703);
        EXPECT_EQ(f.focusWidget(), f.NewEdit);
        // The toggles show what was typed while down.
        EXPECT_EQ(f.NewEdit->echoMode(), QLineEdit::Password);
        f.ShowNewBtn->setChecked(true);
        EXPECT_EQ(f.NewEdit->echoMode(), QLineEdit::Normal);
        EXPECT_EQ(f.ConfirmEdit->echoMode(), QLineEdit::Password);
        f.ShowNewBtn->setChecked(false);
        EXPECT_EQ(f.NewEdit->echoMode(), QLineEdit::Password);
    }
}

TEST_F(Passwords, ClosingWithChangesAsksAndYesSaves)
{
    struct Case
    {
        const char *Answer;
        bool Closed, Written;
    };
    const Case cases[] = {{"Отмена", false, false}, {"Нет", true, false}, {"Да", true, true}};
    for (const Case &c : cases) {
        sql(QStringLiteral("UPDATE people SET password = '%1' WHERE mid = 98702").arg(PasswordHash(QStringLiteral("Старый1"))));
        TxpChangePasswordForm f(98702);
        f.WriteOnSave(QStringLiteral("people"), QStringLiteral("mid"), QStringLiteral("password"), true);
        f.show();
        f.NewEdit->setText(QStringLiteral("Новый12"));
        f.ConfirmEdit->setText(QStringLiteral("Новый12"));
        ModalDriver driver;
        driver.press(QString::fromUtf8(c.Answer));
        f.CancelButton->click();
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
        EXPECT_EQ(f.isVisible(), !c.Closed) << c.Answer;
        EXPECT_EQ(q(QStringLiteral("SELECT password FROM people WHERE mid = 98702")),
                  PasswordHash(c.Written ? QStringLiteral("Новый12") : QStringLiteral("Старый1")))
            << c.Answer;
        if (!c.Closed) {
            f.NewEdit->clear();
            f.ConfirmEdit->clear();
            f.close();
        }
    }
}

TEST_F(Passwords, EveryCallerFindsTheOneChangeAndTheDialogByName)
{
    xp::TModuleRegistry registry;
    registerAdministrationModule(registry);
    ASSERT_TRUE(registry.Service<xp::TPasswordChange>());
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpChangePasswordForm");
    request.PersonId = 98702;
    std::unique_ptr<QWidget> w(registry.CreateForm(request));
    auto *f = qobject_cast<TxpChangePasswordForm *>(w.get());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->PersonId(), 98702);
    {
        ModalDriver driver;
        driver.then([](QWidget *m) {
            auto *d = qobject_cast<TxpChangePasswordForm *>(m);
            ASSERT_TRUE(d);
            d->cbNeedChange->setChecked(true);
            d->SaveButton->click();
        });
        EXPECT_EQ(f->ShowModal(), mrOk);
    }
    EXPECT_EQ(q(QStringLiteral("SELECT need_change_password FROM people WHERE mid = 98702")), QStringLiteral("1"));
    ModalDriver entry;
    entry.then([](QWidget *m) { qobject_cast<TxpChangePasswordForm *>(m)->CancelButton->click(); });
    EXPECT_FALSE((*registry.Service<xp::TPasswordChange>())(98702, QStringLiteral("borisova")));
}

TEST_F(Passwords, AnAllowedAddressTakesNumbersOrAsterisks)
{
    EditFormRegistry().Clear();
    xp::TModuleRegistry registry;
    registerAdministrationModule(registry);
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("ip_white_list"), QStringLiteral("id"), nullptr, QString(), 0);
    auto *f = qobject_cast<TIPEditForm *>(ref.get());
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ShowIfUnlocked());
    for (QLineEdit *p : f->Parts)
        EXPECT_EQ(p->text(), QStringLiteral("*"));
    struct Case
    {
        const char *Parts[4];
        const char *Box;
        int Focus;
    };
    const Case cases[] = {
        {{"192", "168", "256", "*"}, "Неверный IP (формат 0..255, *)", 2},
        {{"-5", "168", "1", "*"}, "Неверный IP (формат 0..255, *)", 0},
        {{"10", " ", "1", "*"}, "Пустой IP", 1},
        {{"10", "0", "1", "x"}, "Неверный IP (формат 0..255, *)", 3},
    };
    for (const Case &c : cases) {
        for (int i = 0; i < 4; ++i)
            f->Parts[size_t(i)]->setText(QString::fromUtf8(c.Parts[i]));
        ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        f->SaveButton->click();
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen()[0].text, QString::fromUtf8(c.Box));
        EXPECT_EQ(f->focusWidget(), f->Parts[size_t(c.Focus)]);
        EXPECT_FALSE(f->LastSaveOK);
    }
    const char *good[] = {"192", "007", "*", "0"};
    for (int i = 0; i < 4; ++i)
        f->Parts[size_t(i)]->setText(QString::fromUtf8(good[i]));
    f->edComment->setText(QStringLiteral("Учебный класс 214"));
    {
        ModalDriver driver;
        f->SaveButton->click();
    }
    EXPECT_TRUE(f->LastSaveOK);
    const QString row = q(QStringLiteral("SELECT concat_ws('|', ip1, ip2, coalesce(ip3::text, 'null'), ip4, comment, mid) FROM "
                                         "ip_white_list"));
    EXPECT_EQ(row, QStringLiteral("192|7|null|0|Учебный класс 214|98701"));
    const qint32 id = q(QStringLiteral("SELECT id FROM ip_white_list")).toInt();
    f->CloseWithoutQuestion = true;
    f->close();
    ref.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TxpEditFormRef again = CreateEditForm(QStringLiteral("ip_white_list"), QStringLiteral("id"), nullptr, QString(), id);
    auto *g = qobject_cast<TIPEditForm *>(again.get());
    ASSERT_TRUE(g && g->ShowIfUnlocked());
    QStringList parts;
    for (QLineEdit *p : g->Parts)
        parts << p->text();
    EXPECT_EQ(parts, (QStringList{"192", "7", "*", "0"}));
    g->CloseWithoutQuestion = true;
    g->close();
}

} // namespace
