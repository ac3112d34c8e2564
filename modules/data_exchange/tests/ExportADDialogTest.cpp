// New account passwords and the export of accounts to a domain, against the
// real data service and PostgreSQL: a seeded random source, a recording
// domain directory and a recording starter of the domain's tools.

#include "ModalDriver.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "TestModuleShell.h"
#include "persons/xpExportADDialogUnit.h"

#include "ModuleContract.h"
#include "genmessagesunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <random>

void registerDataExchangeModule(xp::TModuleRegistry &Registry);

namespace {

// Staff 9301 (no login), 9302 ("<Авто>"), 9303 ("ivanov", a patronymic and
// contacts), 9304 (a double quote in the first name); learners 9311 (two
// groups of different names) and 9312, 9313 (no personal file).
const char *const PasswordFixture = R"SQL(
INSERT INTO people (mid, lastname, firstname, patronymic, login, password, password_md5, password_parent,
                    password_parent_md5, login_parent) VALUES
  (9301, 'Антонов', 'Антон', NULL, '', 'old', 'm', 'p', 'pm', 'lp'),
  (9302, 'Борисов', 'Борис', 'Борисович', '<Авто>', 'old', 'm', 'p', 'pm', 'lp'),
  (9303, 'Иванов', 'Иван', 'Петрович', 'ivanov', 'old', 'm', 'p', 'pm', 'lp'),
  (9304, 'Гусева', 'Ан"на', NULL, 'guseva', 'old', NULL, NULL, NULL, NULL),
  (9311, 'Дмитриев', 'Дмитрий', 'Олегович', NULL, 'old', NULL, NULL, NULL, NULL),
  (9312, 'Егоров', 'Егор', NULL, 'egorov', 'old', NULL, NULL, NULL, NULL),
  (9313, 'Жуков', 'Жора', NULL, 'zhukov', 'old', NULL, NULL, NULL, NULL);
INSERT INTO xp_personal_file (mid, "Phone Work", "EMail", "Phone home", "Phone cell") VALUES
  (9301, NULL, NULL, NULL, NULL), (9302, NULL, NULL, NULL, NULL),
  (9303, '12-34', 'ivanov@inst.ru', '56-78', '+7 900 000-00-00'), (9304, NULL, NULL, NULL, NULL),
  (9311, NULL, NULL, NULL, NULL), (9312, NULL, NULL, NULL, NULL);
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (9321, '2025-2026', '2025-09-01', '2026-08-31'), (9322, '2026-2027', '2026-09-01', '2027-08-31');
INSERT INTO groupname (gid, name, cid, owner_gid) VALUES (9331, '5111', -1, 0), (9332, 'С-1', -1, 0), (9333, 'поток', 5, 0);
INSERT INTO group_history (gid, school_year, name) VALUES
  (9331, 9321, '4111'), (9331, 9322, '5111'), (9332, 9322, 'С-1');
INSERT INTO groupuser (mid, gid) VALUES (9311, 9331), (9311, 9332), (9312, 9331), (9311, 9333);
INSERT INTO options (name, value) VALUES ('password_length', convert_to('6', 'UTF8')),
  ('password_case', convert_to('0', 'UTF8'));
)SQL";

class SeededRandom : public TPasswordRandom
{
public:
    explicit SeededRandom(unsigned Seed) : m_engine(Seed) {}
    int Uniform(int N) override { return N <= 1 ? 0 : std::uniform_int_distribution<int>(0, N - 1)(m_engine); }

private:
    std::mt19937 m_engine;
};

class FakeDirectory : public TDomainDirectory
{
public:
    QStringList Users;
    QString Error;
    QStringList Calls;
    bool ListUsers(const QString &Domain, const QString &Base, QStringList &List, QString &Message) override
    {
        Calls << Domain + QLatin1Char('|') + Base;
        if (!Error.isEmpty()) {
            Message = Error;
            return false;
        }
        List = Users;
        return true;
    }
};

class FakeCommands : public TAccountCommands
{
public:
    struct Call
    {
        QString Program;
        QStringList Arguments;
    };
    QList<Call> Calls;
    // The call (0-based) that fails, and how.
    int FailAt = -1;
    TResult Failure{false, 2};
    TResult Run(const QString &Program, const QStringList &Arguments) override
    {
        Calls.push_back({Program, Arguments});
        return int(Calls.size()) - 1 == FailAt ? Failure : TResult{true, 0};
    }
    // The value after an option of call I, or "-" when it has none.
    QString option(int I, const char *Name) const
    {
        const QStringList &a = Calls.at(I).Arguments;
        const qsizetype at = a.indexOf(QString::fromLatin1(Name));
        return at >= 0 && at + 1 < a.size() ? a.at(at + 1) : QStringLiteral("-");
    }
};

class ExportADDialog : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        TxpFindIndicatorForm::SetTimerIntervals(0, 1);
        SetExportADSeams(&m_random, &m_directory, &m_commands);
        db().scalar(QString::fromUtf8(PasswordFixture));
    }
    void TearDown() override
    {
        SetExportADSeams(nullptr, nullptr, nullptr);
        TxpFindIndicatorForm::SetTimerIntervals(1000, 1000);
        ModuleTest::TearDown();
    }
    std::unique_ptr<TxpExportADDialog> dialog(const QString &Ids, bool Students, int Year = 0)
    {
        auto d = std::make_unique<TxpExportADDialog>();
        d->PeopleList = Ids;
        d->ForStudents = Students;
        d->SchoolYear = Year;
        d->cbxExportADClick();
        return d;
    }
    // A value over the program's own connection, where the session tables live.
    QString session(const QString &Sql)
    {
        QVariant v;
        dm().GetValueFromSQL(v, Sql);
        return v.toString();
    }
    bool tablesGone()
    {
        return session(QStringLiteral("select coalesce(to_regclass('pg_temp.temp_pass')::text, '') ||"
                                      " coalesce(to_regclass('pg_temp.tmp_pass_values')::text, '')"))
            .isEmpty();
    }
    QStringList operations() const
    {
        QStringList r;
        for (const auto &c : m_dialogs.calls())
            r << c.operation + QLatin1Char('|') + c.texts.value(0);
        return r;
    }

    xp::TModuleRegistry m_modules;
    SeededRandom m_random{20261111};
    FakeDirectory m_directory;
    FakeCommands m_commands;
};

const QString Confirm = QStringLiteral("Вы действительно хотите создать новые пароли по отмеченным личным делам?");

TEST_F(ExportADDialog, TheDialogAndItsSwitches)
{
    auto d = dialog(QStringLiteral("9301"), false);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Пароли/Экспорт в Active Directory"));
    EXPECT_TRUE(d->cbxCreateNewPasswords->isChecked());
    EXPECT_EQ(d->cbxCreateNewPasswords->text(), QStringLiteral("Создать новые пароли"));
    EXPECT_FALSE(d->cbxExportAD->isChecked());
    EXPECT_EQ(d->cbxExportAD->text(), QStringLiteral("Экспортировать в Active Directory"));
    EXPECT_FALSE(d->edtDomain->isEnabled());
    EXPECT_FALSE(d->edtGroup->isEnabled());
    EXPECT_TRUE(d->btnOK->isEnabled());
    d->cbxExportAD->setChecked(true);
    EXPECT_TRUE(d->edtDomain->isEnabled());
    EXPECT_TRUE(d->edtGroup->isEnabled());
    d->cbxCreateNewPasswords->setChecked(false);
    EXPECT_TRUE(d->btnOK->isEnabled());
    d->cbxExportAD->setChecked(false);
    EXPECT_FALSE(d->btnOK->isEnabled());
    EXPECT_FALSE(d->edtDomain->isEnabled());
}

TEST_F(ExportADDialog, PasswordsFollowTheOptionsAndAreStoredInTheServerForm)
{
    const struct
    {
        const char *length; // NULL: no row
        const char *passwordCase;
        int expectLength;
        bool upper;
    } cases[] = {
        {"6", "0", 6, false}, {"6", "1", 6, true}, {nullptr, nullptr, 6, false}, {"шесть", "0", 6, false},
        {"0", "0", 1, false}, {"101", "0", 100, false}, {"1", "1", 2, true}, {"12", "2", 12, true},
    };
    for (const auto &c : cases) {
        const std::string label = std::string(c.length ? c.length : "none") + "/" + (c.passwordCase ? c.passwordCase : "none");
        db().scalar(QStringLiteral("delete from options where name in ('password_length', 'password_case')"));
        if (c.length)
            db().scalar(QStringLiteral("insert into options (name, value) values ('password_length', convert_to(%1, 'UTF8')),"
                                       " ('password_case', convert_to(%2, 'UTF8'))")
                            .arg(SqlStringLiteral(QString::fromUtf8(c.length)), SqlStringLiteral(QString::fromUtf8(c.passwordCase))));
        // Many persons, so that every class and the pattern's renewals come round.
        db().scalar(QStringLiteral("delete from people where mid >= 20000; insert into people (mid, lastname, login)"
                                   " select 20000 + i, 'Массов', 'm' || i from generate_series(1, 60) i"));
        m_dialogs.addAnswer(true);
        auto d = dialog(QStringLiteral("9301,9302,9303,") +
                            [] {
                                QStringList ids;
                                for (int i = 1; i <= 60; ++i)
                                    ids << QString::number(20000 + i);
                                return ids.join(QLatin1Char(','));
                            }(),
                        false);
        d->btnOKClick();
        EXPECT_EQ(d->ModalResult(), mrOk) << label;
        EXPECT_EQ(d->PasswordLength(), c.expectLength) << label;
        const QStringList rows =
            session(QStringLiteral("select string_agg(t.mid || '|' || t.student_pass || '|' || p.password || '|' || t.login"
                                   " || '|' || t.groupname || '|' || concat(p.password_md5, p.password_parent,"
                                   " p.password_parent_md5, p.login_parent), ';' order by t.mid) from temp_pass t join"
                                   " people p on p.mid = t.mid"))
                .split(QLatin1Char(';'));
        ASSERT_EQ(rows.size(), 63) << label;
        const QRegularExpression allowed(QStringLiteral("^[23456789abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ]+$"));
        for (const QString &row : rows) {
            const QStringList v = row.split(QLatin1Char('|'));
            ASSERT_EQ(v.size(), 6) << row.toStdString();
            const QString &pass = v[1];
            EXPECT_EQ(pass.size(), c.expectLength) << label << " " << row.toStdString();
            EXPECT_TRUE(allowed.match(pass).hasMatch()) << row.toStdString();
            const auto count = [&pass](const char *re) {
                return int(pass.count(QRegularExpression(QString::fromLatin1(re))));
            };
            EXPECT_GE(count("[2-9]"), 1) << row.toStdString();
            if (c.upper) {
                EXPECT_GE(count("[A-Z]"), 1) << row.toStdString();
                if (c.expectLength > 2)
                    EXPECT_GE(count("[a-z]"), 1) << row.toStdString();
            } else {
                EXPECT_EQ(count("[A-Z]"), 0) << row.toStdString();
                if (c.expectLength > 1)
                    EXPECT_GE(count("[a-z]"), 1) << row.toStdString();
            }
            EXPECT_EQ(v[2], PasswordHash(pass)) << row.toStdString();
            EXPECT_EQ(v[4], QStringLiteral("-"));
            EXPECT_EQ(v[5], QString()) << "the other password forms are emptied";
        }
        EXPECT_TRUE(rows[0].contains(QStringLiteral("|a9301|")));
        EXPECT_TRUE(rows[1].contains(QStringLiteral("|a9302|")));
        EXPECT_TRUE(rows[2].contains(QStringLiteral("|ivanov|")));
        EXPECT_EQ(scalar(QStringLiteral("select string_agg(login, ',' order by mid) from people where mid between 9301 and 9303")),
                  QStringLiteral("a9301,a9302,ivanov"));
        DropPasswordTables();
        db().scalar(QStringLiteral("update people set login = case mid when 9301 then '' when 9302 then '<Авто>' else login end"));
    }
    EXPECT_EQ(operations().filter(QStringLiteral("ConfirmYesNo|")).size(), 8);
    EXPECT_EQ(operations().filter(QStringLiteral("ConfirmYesNo|")).value(0), QStringLiteral("ConfirmYesNo|") + Confirm);
}

TEST_F(ExportADDialog, LearnersGetTheGroupNamesOfTheYear)
{
    const struct
    {
        int year;
        const char *rows;
    } cases[] = {
        {9321, "9311|-|u9311,9311|4111|u9311,9312|4111|egorov"},
        {0, "9311|5111|u9311,9311|С-1|u9311,9312|5111|egorov"},
    };
    for (const auto &c : cases) {
        m_dialogs.addAnswer(true);
        auto d = dialog(QStringLiteral("9311,9312,9313"), true, c.year);
        d->btnOKClick();
        EXPECT_EQ(session(QStringLiteral("select string_agg(mid || '|' || groupname || '|' || login, ',' order by mid,"
                                         " groupname collate \"C\") from temp_pass")),
                  QString::fromUtf8(c.rows))
            << c.year;
        DropPasswordTables();
        db().scalar(QStringLiteral("update people set login = null where mid = 9311"));
    }
    EXPECT_EQ(scalar(QStringLiteral("select password from people where mid = 9313")), QStringLiteral("old"));
}

TEST_F(ExportADDialog, DecliningChangesNothingAndKeepsTheDialogOpen)
{
    m_dialogs.addAnswer(false);
    auto d = dialog(QStringLiteral("9301,9302"), false);
    d->cbxExportAD->setChecked(true);
    d->edtDomain->setText(QStringLiteral("inst.local"));
    d->btnOKClick();
    EXPECT_NE(d->ModalResult(), mrOk);
    EXPECT_EQ(operations(), QStringList{QStringLiteral("ConfirmYesNo|") + Confirm});
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(password, ',') from people where mid in (9301, 9302)")),
              QStringLiteral("old,old"));
    EXPECT_TRUE(m_directory.Calls.isEmpty());
    EXPECT_TRUE(tablesGone());
}

TEST_F(ExportADDialog, TheReportFollowsTheDialogAndTheTablesGoAfterIt)
{
    // Name, then the parameters as "name=value".
    QList<QStringList> reports;
    QString seen;
    xp::testing::TestModuleShell shell(&m_modules, [&](const xp::TReportRequest &r) {
        QStringList call{r.Name};
        for (int i = 0; r.Params && i < r.Params->Count(); ++i)
            call << r.Params->Name(i) + QLatin1Char('=') + r.Params->Value(i).toString();
        reports << call;
        seen = session(QStringLiteral("select count(*) || '/' || (select count(*) from tmp_pass_values) from temp_pass"));
    });
    registerDataExchangeModule(m_modules);
    const struct
    {
        int mode;
        const char *ids;
        const char *forStudents;
        const char *seen;
    } cases[] = {{1, "9311,9312", "1", "3/2"}, {0, "9301,9303", "0", "2/2"}};
    for (const auto &c : cases) {
        reports.clear();
        m_dialogs.addAnswer(true);
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.press(QStringLiteral("OK"));
        xp::TFormRequest request;
        request.Name = QStringLiteral("TxpExportADDialog");
        request.Ids = QString::fromLatin1(c.ids);
        request.Mode = c.mode;
        request.KeyValue = 0;
        EXPECT_EQ(m_modules.CreateForm(request), nullptr);
        EXPECT_EQ(driver.pending(), 0);
        ASSERT_EQ(reports.size(), 1) << c.mode;
        EXPECT_EQ(reports[0], QStringList({QStringLiteral("Список логинов и новых паролей"),
                                           QStringLiteral("UserName=") + xpApp().GetUserInfo()->FullName,
                                           QStringLiteral("ForStudents=") + QString::fromLatin1(c.forStudents)}));
        EXPECT_EQ(seen, QString::fromLatin1(c.seen));
        EXPECT_TRUE(tablesGone());
    }
    // Cancelled: nothing.
    xp::testing::ModalDriver driver;
    driver.press(QStringLiteral("Отмена"));
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpExportADDialog");
    request.Ids = QStringLiteral("9302");
    m_modules.CreateForm(request);
    EXPECT_EQ(scalar(QStringLiteral("select password from people where mid = 9302")), QStringLiteral("old"));
}

TEST_F(ExportADDialog, OnlyTheDomainExportsEveryPersonWithoutPasswords)
{
    QStringList reports;
    xp::testing::TestModuleShell shell(&m_modules, [&](const xp::TReportRequest &r) { reports << r.Name; });
    m_directory.Users = {QStringLiteral("IVANOV"), QStringLiteral("other")};
    xp::testing::ModalDriver driver;
    driver.then([](QWidget *w) {
        auto *d = qobject_cast<TxpExportADDialog *>(w);
        ASSERT_TRUE(d);
        d->cbxCreateNewPasswords->setChecked(false);
        d->cbxExportAD->setChecked(true);
        d->edtDomain->setText(QStringLiteral("a.b"));
        d->edtGroup->setText(QStringLiteral("Курсанты"));
        d->btnOK->click();
    });
    TxpExportADDialog::Execute(QStringLiteral("9301,9303,9304"), false, 0);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(operations(), QStringList{QStringLiteral("ShowInformation|Экспорт завершён.")});
    EXPECT_EQ(m_directory.Calls, QStringList{QStringLiteral("a.b|CN=Users,DC=a,DC=b")});
    ASSERT_EQ(m_commands.Calls.size(), 3);
    QStringList seen;
    for (int i = 0; i < 3; ++i) {
        const auto &call = m_commands.Calls[i];
        EXPECT_FALSE(call.Arguments.contains(QStringLiteral("-pwd")));
        seen << call.Program + QLatin1Char(' ') + call.Arguments.value(1) + QLatin1Char(' ') + m_commands.option(i, "-memberof");
    }
    seen.sort();
    // Without new passwords no login is made: the empty one goes as it is (the domain then refuses it).
    EXPECT_EQ(seen, QStringList({QStringLiteral("dsadd CN=,CN=Users,DC=a,DC=b CN=Курсанты,CN=Users,DC=a,DC=b"),
                                 QStringLiteral("dsadd CN=guseva,CN=Users,DC=a,DC=b CN=Курсанты,CN=Users,DC=a,DC=b"),
                                 QStringLiteral("dsmod CN=ivanov,CN=Users,DC=a,DC=b -")}));
    for (int i = 0; i < 3; ++i) {
        const auto &a = m_commands.Calls[i].Arguments;
        if (a.value(1).startsWith(QStringLiteral("CN=ivanov"))) {
            EXPECT_EQ(a, QStringList({QStringLiteral("user"), QStringLiteral("CN=ivanov,CN=Users,DC=a,DC=b"),
                                      QStringLiteral("-fn"), QStringLiteral("Иван"), QStringLiteral("-mi"),
                                      QStringLiteral("П."), QStringLiteral("-ln"), QStringLiteral("Иванов"),
                                      QStringLiteral("-display"), QStringLiteral("Иванов Иван Петрович"),
                                      QStringLiteral("-tel"), QStringLiteral("12-34"), QStringLiteral("-email"),
                                      QStringLiteral("ivanov@inst.ru"), QStringLiteral("-hometel"), QStringLiteral("56-78"),
                                      QStringLiteral("-mobile"), QStringLiteral("+7 900 000-00-00")}));
        }
        if (a.value(1).startsWith(QStringLiteral("CN=guseva"))) {
            EXPECT_EQ(m_commands.option(i, "-fn"), QStringLiteral("Ан\"на"));
            EXPECT_EQ(m_commands.option(i, "-mi"), QStringLiteral("-"));
        }
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from people where password <> 'old'")), QStringLiteral("0"));
}

TEST_F(ExportADDialog, WithPasswordsOnlyThoseWhoGotOneAreExportedWithIt)
{
    m_dialogs.addAnswer(true);
    auto d = dialog(QStringLiteral("9311,9312,9313"), true);
    d->cbxExportAD->setChecked(true);
    d->edtDomain->setText(QStringLiteral("inst.local"));
    d->btnOKClick();
    EXPECT_EQ(d->ModalResult(), mrOk);
    // 9311 is in two groups of different names: two rows, two commands, both new accounts.
    ASSERT_EQ(m_commands.Calls.size(), 3);
    QStringList seen;
    for (int i = 0; i < 3; ++i) {
        const QString pwd = m_commands.option(i, "-pwd");
        const QString dn = m_commands.Calls[i].Arguments.value(1);
        const QString login = dn.section(QLatin1Char(','), 0, 0).mid(3);
        EXPECT_NE(session(QStringLiteral("select count(*) from temp_pass where login = %1 and student_pass = %2")
                              .arg(SqlStringLiteral(login), SqlStringLiteral(pwd))),
                  QStringLiteral("0"))
            << dn.toStdString();
        seen << m_commands.Calls[i].Program + QLatin1Char(' ') + login;
    }
    seen.sort();
    EXPECT_EQ(seen, QStringList({QStringLiteral("dsadd egorov"), QStringLiteral("dsadd u9311"), QStringLiteral("dsadd u9311")}));
    DropPasswordTables();
}

TEST_F(ExportADDialog, DomainFailuresStopBeforeAnyPasswordChanges)
{
    const struct
    {
        const char *domain;
        const char *directoryError;
        const char *operation;
        const char *text; // begins with
        bool directoryAsked;
    } cases[] = {
        {"", nullptr, "ShowWarning", "Укажите домен.", false},
        {"inst.local", "Can't contact LDAP server", "ShowErrorReport",
         "Произошла ошибка при запросе списка пользователей домена. Возможно, приложение запущено не на контроллере "
         "домена, либо ошибка в имени домена.\r\nCan't contact LDAP server",
         true},
        {"inst.local/CN=x", nullptr, "ShowErrorReport", "Произошла ошибка при запросе списка пользователей домена.", false},
        {"a..b", nullptr, "ShowErrorReport", "Произошла ошибка при запросе списка пользователей домена.", false},
        {"x'); drop table people; --", nullptr, "ShowErrorReport", "Произошла ошибка при запросе", false},
    };
    for (const auto &c : cases) {
        m_dialogs.addAnswer(true);
        m_directory.Calls.clear();
        m_directory.Error = c.directoryError ? QString::fromUtf8(c.directoryError) : QString();
        auto d = dialog(QStringLiteral("9301"), false);
        d->show();
        d->cbxExportAD->setChecked(true);
        d->edtDomain->setText(QString::fromUtf8(c.domain));
        d->btnOKClick();
        EXPECT_NE(d->ModalResult(), mrOk) << c.domain;
        const auto &last = m_dialogs.calls().last();
        EXPECT_EQ(last.operation, QString::fromLatin1(c.operation)) << c.domain;
        EXPECT_TRUE(last.texts.value(0).startsWith(QString::fromUtf8(c.text))) << last.texts.value(0).toStdString();
        EXPECT_EQ(!m_directory.Calls.isEmpty(), c.directoryAsked) << c.domain;
        if (!*c.domain)
            EXPECT_EQ(d->focusWidget(), d->edtDomain);
        EXPECT_EQ(scalar(QStringLiteral("select password from people where mid = 9301")), QStringLiteral("old")) << c.domain;
        EXPECT_TRUE(m_commands.Calls.isEmpty());
        EXPECT_TRUE(tablesGone());
    }
}

TEST_F(ExportADDialog, AFailedCommandStopsTheExportWithItsCodeAndNoPassword)
{
    const struct
    {
        bool passwords;
        TAccountCommands::TResult failure;
        int code;
        bool closes;
    } cases[] = {
        {false, {false, 2}, 2, false},
        {true, {false, 2}, 2, true},
        // A command that ran and failed counts the same, with its exit code.
        {false, {true, 5}, 5, false},
    };
    for (const auto &c : cases) {
        m_commands.Calls.clear();
        m_commands.FailAt = 0;
        m_commands.Failure = c.failure;
        if (c.passwords)
            m_dialogs.addAnswer(true);
        auto d = dialog(QStringLiteral("9303,9301"), false);
        d->cbxCreateNewPasswords->setChecked(c.passwords);
        d->cbxExportAD->setChecked(true);
        d->edtDomain->setText(QStringLiteral("inst.local"));
        d->btnOKClick();
        EXPECT_EQ(m_commands.Calls.size(), 1) << "the export stops at the failed command";
        EXPECT_EQ(d->ModalResult() == mrOk, c.closes);
        const auto &last = m_dialogs.calls().last();
        EXPECT_EQ(last.operation, QStringLiteral("ShowErrorReport"));
        const QString text = last.texts.value(0);
        const QString program = m_commands.Calls[0].Program;
        const QString dn = m_commands.Calls[0].Arguments.value(1);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Произошла ошибка(%1) при экпорте в Active Directory.\r\n%2 user \"%3\" -fn ")
                                        .arg(c.code)
                                        .arg(program, dn)))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nЭкспорт остановлен."))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("-pwd")));
        if (c.passwords) {
            const QString pass = m_commands.option(0, "-pwd");
            ASSERT_NE(pass, QStringLiteral("-"));
            EXPECT_FALSE(text.contains(pass));
            DropPasswordTables();
        }
    }
}

TEST_F(ExportADDialog, AFailingStepLeavesNoPasswordsInTheSessionTables)
{
    // The store of the passwords fails: the handler ends with the error, the tables are gone.
    db().scalar(QStringLiteral("alter table people rename column password_parent_md5 to password_parent_md5_gone"));
    m_dialogs.addAnswer(true);
    auto d = dialog(QStringLiteral("9301,9302"), false);
    EXPECT_ANY_THROW(d->btnOKClick());
    db().scalar(QStringLiteral("alter table people rename column password_parent_md5_gone to password_parent_md5"));
    EXPECT_NE(d->ModalResult(), mrOk);
    EXPECT_TRUE(tablesGone());
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(password, ',') from people where mid in (9301, 9302)")),
              QStringLiteral("old,old"));
}

TEST_F(ExportADDialog, NamesAndArgumentsAreEscaped)
{
    EXPECT_EQ(TxpExportADDialog::DomainComponents(QStringLiteral("a.b")), QStringLiteral("DC=a,DC=b"));
    const std::pair<const char *, const char *> dn[] = {
        {"x", "x"}, {"a,b", "a\\,b"}, {"a+b=c", "a\\+b\\=c"}, {" lead", "\\ lead"}, {"trail ", "trail\\ "},
        {"#x", "\\#x"}, {"q\"<>;\\", "q\\\"\\<\\>\\;\\\\"},
    };
    for (const auto &[in, out] : dn)
        EXPECT_EQ(TxpExportADDialog::EscapeDnValue(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    const std::pair<const char *, const char *> quoted[] = {
        {"Иван", "\"Иван\""}, {"Ан\"на", "\"Ан\\\"на\""}, {"a\\b", "\"a\\b\""}, {"a\\\"b", "\"a\\\\\\\"b\""}, {"end\\", "\"end\\\\\""},
    };
    for (const auto &[in, out] : quoted)
        EXPECT_EQ(TxpExportADDialog::QuoteArgument(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    for (const char *good : {"a", "inst.local", "x-1.example.org"})
        EXPECT_TRUE(TxpExportADDialog::IsDomainName(QString::fromLatin1(good))) << good;
    const QString long64(64, QLatin1Char('a'));
    for (const QString &bad : {QStringLiteral("a..b"), QStringLiteral(".a"), QStringLiteral("a b"), QStringLiteral("a/b"),
                               QStringLiteral("домен.рф"), long64, QString()})
        EXPECT_FALSE(TxpExportADDialog::IsDomainName(bad)) << bad.toStdString();
}

} // namespace
