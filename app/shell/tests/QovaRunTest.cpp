// The entry block in this process, as `qova -c test.ini` runs it: settings
// file, temporary folder, connection, login form, main window or not.
#include "ConnectionFixture.h"

#include "ApplicationMainFormUnit.h"
#include "FakePcsc.h"
#include "PEC.h"
#include "RecordingUserDialogs.h"
#include "xpUtilUnit.h"
#include "cxlogger.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLoginFormUnit.h"
#include "xpStartup.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QScopeGuard>
#include <QTimer>

namespace xp::ds::testing {
namespace {

class QovaRunTest : public ConnectionTest
{
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        ASSERT_TRUE(m_home.isValid());
        ASSERT_TRUE(m_tmp.isValid());
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        QStandardPaths::setTestModeEnabled(true);
        m_oldCurrent = QDir::currentPath();

        for (const char *table : {"xp_login_register", "permission2mid", "teachers", "xp_personal_file"})
            sql(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        sql(QStringLiteral("delete from people"));
        m_mid = scalar(QStringLiteral("insert into people (login, password, lastname, firstname, patronymic) values "
                                      "('ivanov', '*14E65567ABDB5135D0CFD9A70B3032C179A49EE7', 'Иванов', 'Иван', "
                                      "'Иванович') returning mid"))
                    .toInt();
        sql(QStringLiteral("insert into permission2mid (pmid, mid) select pmid, %1 from permission_groups where name = "
                           "'Группа администрирования'").arg(m_mid));
        sql(QStringLiteral("insert into xp_personal_file (mid, workstatus, rfidid) values (%1, 'Работает', '0102030405060708')").arg(m_mid));
        sql(QStringLiteral("insert into teachers (mid) values (%1)").arg(m_mid));
        // The database is of this program's version.
        sql(QStringLiteral("update xp_version set xml = convert_to('<?xml version=\"1.0\"?><Version Number=\"%1\"/>', 'UTF8')")
                .arg(xpApp().AppVersion));

        m_ini = m_home.filePath(QStringLiteral("test.ini"));
        QFile ini(m_ini);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[MAIN]\r\nHost=127.0.0.1\r\nPort=%1\r\nDatabase=%2\r\n").arg(server().port()).arg(db().name()).toUtf8());
        ini.close();

        xp::setStartupDialogs(&m_dialogs);
        xp::setCardReaderMaker([this] {
            auto reader = std::make_unique<TPECReader>(false, std::make_unique<TPCSCConnector>(m_pcsc.Api()));
            TPECReaderTimings t;
            t.ConnectTimeoutMs = 20;
            t.IdleMs = 10;
            t.RemoveWaitMs = 20;
            t.AfterRemoveMs = 10;
            reader->SetTimings(t);
            return reader;
        });
        m_pcsc.SetReaders({QStringLiteral("Virtual PCD 00 00")});
        xp::setMainWindowRunner([this] {
            ++m_mainWindows;
            m_userAtMainWindow = xpApp().UserInfo->Login;
        });
        xp::setProcessStarter([this](const QString &p, const QStringList &a) {
            m_started.append(p + u' ' + a.join(u' '));
            return true;
        });
        watchdog();
    }
    void TearDown() override
    {
        m_timers.clear();
        xp::setCommandLine({});
        xp::setStartupDialogs(nullptr);
        xp::setCardReaderMaker(nullptr);
        xp::setMainWindowRunner(nullptr);
        xp::setProcessStarter(nullptr);
        QDir::setCurrent(m_oldCurrent);
        qputenv("HOME", m_oldHome);
        qunsetenv("TMPDIR");
        ConnectionTest::TearDown();
    }

    // A service that leaves the login to the client, a settings file aimed at
    // it and a login form that takes a card or a password (the case's
    // options are put back after it with its rows).
    void offerCardAndPassword()
    {
        ServerConfig config = storeConfig();
        config.features = 0x02;
        restartWith(config);
        QFile ini(m_ini);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[MAIN]\r\nHost=127.0.0.1\r\nPort=%1\r\nDatabase=%2\r\n").arg(server().port()).arg(db().name()).toUtf8());
        ini.close();
        sql(QStringLiteral("insert into options (name, value) values ('LoginMethod', convert_to('2','UTF8'))"));
        sql(QStringLiteral("update options set value = convert_to('0','UTF8') where name = 'Need_password_PEK'"));
    }
    // Acts on the login form once the entry point waits for input.
    void whenLoginShown(std::function<void(TxpLoginForm *)> act, bool withDatabaseChoice = false)
    {
        QTimer *timer = m_timers.emplace_back(std::make_unique<QTimer>()).get();
        timer->setInterval(50);
        QObject::connect(timer, &QTimer::timeout, [timer, act, withDatabaseChoice] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *f = qobject_cast<TxpLoginForm *>(w); f && f->isVisible() && f->LoginEdit->isVisible()
                                                                && (!withDatabaseChoice || f->DatabaseEdit->isVisible())) {
                    timer->stop();
                    act(f);
                    return;
                }
        });
        timer->start();
    }
    // A form left open fails the test instead of hanging it.
    void watchdog()
    {
        QTimer *timer = m_timers.emplace_back(std::make_unique<QTimer>()).get();
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *f = qobject_cast<TxpLoginForm *>(w); f && f->isVisible()) {
                    ADD_FAILURE() << "the login form was still open: " << f->StateText->text().toStdString();
                    f->close();
                }
        });
        timer->start(20000);
    }
    QString expectedTemp() const { return QDir::tempPath() + QStringLiteral("/qova/"); }

    QTemporaryDir m_home;
    QTemporaryDir m_tmp;
    QByteArray m_oldHome;
    QString m_oldCurrent;
    QString m_ini;
    qint32 m_mid = 0;
    xp::testing::RecordingUserDialogs m_dialogs;
    xp::testing::FakePcsc m_pcsc;
    int m_mainWindows = 0;
    QString m_userAtMainWindow;
    QStringList m_started;
    std::vector<std::unique_ptr<QTimer>> m_timers;
};

TEST_F(QovaRunTest, TypedCredentialsOpenTheMainWindow)
{
    xp::setCommandLine({QStringLiteral("qova"), QStringLiteral("-c"), m_ini});
    // The real main window this time; the test closes it once it shows.
    xp::setMainWindowRunner(nullptr);
    QString mainCaption;
    QString mainUser;
    QTimer closer;
    closer.setInterval(50);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<TApplicationMainForm *>(w); m && m->isVisible()) {
                closer.stop();
                ++m_mainWindows;
                mainCaption = m->windowTitle();
                mainUser = m->lbUserName->text();
                m_userAtMainWindow = xpApp().UserInfo->Login;
                m->close();
            }
    });
    closer.start();
    QString caption;
    whenLoginShown([&](TxpLoginForm *f) {
        caption = f->windowTitle();
        QTest::keyClicks(f->LoginEdit, QStringLiteral("ivanov"));
        QTest::keyClicks(f->PasswordEdit, QStringLiteral("secret"));
        QTest::mouseClick(f->OKButton, Qt::LeftButton);
    });
    EXPECT_EQ(RunQovaProgram(), 0);
    EXPECT_EQ(caption, QStringLiteral("Подключение"));
    EXPECT_EQ(m_mainWindows, 1);
    EXPECT_TRUE(mainCaption.startsWith(QStringLiteral("СПО \"Люмера\""))) << mainCaption.toStdString();
    EXPECT_FALSE(mainUser.isEmpty());
    EXPECT_EQ(m_userAtMainWindow, QStringLiteral("ivanov"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) || '/' || min(authentificate_method) from xp_login_register")),
              QStringLiteral("1/0"));
    EXPECT_FALSE(TLogSystem::Instance().Enabled());
    EXPECT_EQ(QString::fromLocal8Bit(qgetenv("TEMP")), expectedTemp());
    EXPECT_EQ(QDir::currentPath() + u'/', QDir(expectedTemp()).canonicalPath() + u'/');
    EXPECT_EQ(xp::sharedCardReader(), nullptr) << "the card reader lives only during the start-up";
}

TEST_F(QovaRunTest, FailedLoginOpensNoMainWindow)
{
    xp::setCommandLine({QStringLiteral("qova"), QStringLiteral("--config"), m_ini});
    QString state;
    whenLoginShown([&](TxpLoginForm *f) {
        f->LoginEdit->setText(QStringLiteral("ivanov"));
        f->PasswordEdit->setText(QStringLiteral("wrong"));
        f->OKButton->click();
        state = f->StateText->text();
        f->CancelButton->click();
    });
    RunQovaProgram();
    EXPECT_EQ(state, QStringLiteral("Аутентификация не пройдена"));
    EXPECT_EQ(m_mainWindows, 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_login_register")), QStringLiteral("0"));
    EXPECT_FALSE(TLogSystem::Instance().Enabled());
    EXPECT_TRUE(m_started.isEmpty());
    // The temporary folder stays, also after a cancel.
    EXPECT_EQ(QString::fromLocal8Bit(qgetenv("TEMP")), expectedTemp());
    EXPECT_EQ(QDir::currentPath() + u'/', QDir(expectedTemp()).canonicalPath() + u'/');
}

TEST_F(QovaRunTest, MissingSettingsFileEndsWithTheInformationBox)
{
    // A bare -c names the file next to the program, which is not there.
    QFile::remove(xp::programSettingsFileName());
    xp::setCommandLine({QStringLiteral("qova"), QStringLiteral("-c")});
    m_dialogs.addAnswer(false);
    RunQovaProgram();
    EXPECT_EQ(m_mainWindows, 0);
    ASSERT_EQ(m_dialogs.calls().size(), 2);
    EXPECT_EQ(m_dialogs.calls().at(0).texts.value(0),
              QStringLiteral("Отсутствует файл настройки для подключения к БД.\r\nВыполнить подключение?"));
    EXPECT_EQ(m_dialogs.calls().at(1).operation, QStringLiteral("ShowInformation"));
    EXPECT_EQ(m_dialogs.calls().at(1).texts.value(0),
              QStringLiteral("Не найден файл настроек или файл испорчен!\r\nСм. файл: ") + GetSettingsFileName());
    EXPECT_FALSE(TLogSystem::Instance().Enabled());
}

TEST_F(QovaRunTest, SeededSettingsFileIsUsedWithoutOption)
{
    const QString seed = xp::programSettingsFileName();
    ASSERT_TRUE(QFile::copy(m_ini, seed));
    xp::setCommandLine({QStringLiteral("qova")});
    whenLoginShown([&](TxpLoginForm *f) {
        f->LoginEdit->setText(QStringLiteral("ivanov"));
        f->PasswordEdit->setText(QStringLiteral("secret"));
        f->OKButton->click();
    });
    RunQovaProgram();
    QFile::remove(seed);
    EXPECT_TRUE(QFileInfo::exists(GetSettingsFileName()));
    EXPECT_EQ(m_mainWindows, 1);
}

TEST_F(QovaRunTest, DatabaseIsChosenInTheLoginFormWhenTheSettingsNameNone)
{
    QFile ini(m_ini);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[MAIN]\r\nHost=127.0.0.1\r\nPort=%1\r\nDatabase=\r\n").arg(server().port()).toUtf8());
    ini.close();
    xp::setCommandLine({QStringLiteral("qova"), QStringLiteral("-c"), m_ini});
    QStringList titles;
    int chosen = -1;
    whenLoginShown([&](TxpLoginForm *f) {
        for (int i = 0; i < f->DatabaseEdit->count(); ++i)
            titles.append(f->DatabaseEdit->itemText(i));
        chosen = int(f->DatabaseNames.indexOf(db().name()));
        f->DatabaseEdit->setCurrentIndex(chosen);
        f->LoginEdit->setText(QStringLiteral("ivanov"));
        f->PasswordEdit->setText(QStringLiteral("secret"));
        f->OKButton->click();
    }, true);
    RunQovaProgram();
    EXPECT_TRUE(titles.contains(QStringLiteral("Тестовая"))) << titles.join(u',').toStdString();
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(m_mainWindows, 1);
    EXPECT_EQ(RegistryReadInteger(QStringLiteral("\\Software\\xpLumera\\Forms\\xpLoginForm"), QStringLiteral("DatabaseIndex")),
              chosen);
}

TEST_F(QovaRunTest, CardOnTheReaderLogsInWhenNoPasswordIsAsked)
{
    // Options are read when the service does not authenticate logins itself.
    ServerConfig config = storeConfig();
    config.features = 0x02;
    restartWith(config);
    QFile ini(m_ini);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[MAIN]\r\nHost=127.0.0.1\r\nPort=%1\r\nDatabase=%2\r\n").arg(server().port()).arg(db().name()).toUtf8());
    ini.close();
    sql(QStringLiteral("insert into options (name, value) values ('LoginMethod', convert_to('2','UTF8'))"));
    sql(QStringLiteral("update options set value = convert_to('0','UTF8') where name = 'Need_password_PEK'"));
    xp::setCommandLine({QStringLiteral("qova"), QStringLiteral("-c"), m_ini});
    whenLoginShown([&](TxpLoginForm *) {
        xp::testing::FakeCard card;
        m_pcsc.SetCard(card);
        m_pcsc.SetPresent(true);
    });
    RunQovaProgram();
    EXPECT_EQ(m_mainWindows, 1);
    EXPECT_EQ(m_userAtMainWindow, QStringLiteral("ivanov"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) || '/' || min(authentificate_method) from xp_login_register")),
              QStringLiteral("1/1"));
    sql(QStringLiteral("update options set value = convert_to('1','UTF8') where name = 'Need_password_PEK'"));
    sql(QStringLiteral("delete from options where name = 'LoginMethod'"));
}

// A card presented while "Вход" is pressed: the press that the card's state
// text lets through finds the card's login begun and is ignored; one login,
// the card's.
TEST_F(QovaRunTest, APressOfVkhodWhileACardIsPresentedDoesNotLogInBeforeTheCard)
{
    ASSERT_NO_FATAL_FAILURE(offerCardAndPassword());
    // The user's press reaches the form just as the card does: queued behind
    // the card's delivery, before the form's own handling of it.
    int pressed = 0;
    int presses = 0;
    xp::setCardReaderMaker([this, &pressed, &presses] {
        auto reader = std::make_unique<TPECReader>(false, std::make_unique<TPCSCConnector>(m_pcsc.Api()));
        TPECReaderTimings t;
        t.ConnectTimeoutMs = 20;
        t.IdleMs = 10;
        t.RemoveWaitMs = 20;
        t.AfterRemoveMs = 10;
        reader->SetTimings(t);
        reader->Subscribe(&pressed, [&pressed, &presses](TPECReader *r) {
            if (r->CardId().isEmpty() || pressed++ > 0)
                return;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *f = qobject_cast<TxpLoginForm *>(w); f && f->isVisible())
                    QTimer::singleShot(0, f, [f, &presses] {
                        ++presses;
                        QTest::mouseClick(f->OKButton, Qt::LeftButton);
                    });
        });
        return reader;
    });
    xp::setCommandLine({QStringLiteral("qova"), QStringLiteral("-c"), m_ini});
    whenLoginShown([&](TxpLoginForm *f) {
        QTest::keyClicks(f->LoginEdit, QStringLiteral("ivanov"));
        QTest::keyClicks(f->PasswordEdit, QStringLiteral("secret"));
        xp::testing::FakeCard card;
        m_pcsc.SetCard(card);
        m_pcsc.SetPresent(true);
    });
    RunQovaProgram();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(m_mainWindows, 1);
    EXPECT_EQ(m_userAtMainWindow, QStringLiteral("ivanov"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) || '/' || min(authentificate_method) from xp_login_register")),
              QStringLiteral("1/1"))
        << "a login ran inside the card's, or after it";
}

// "Вход" pressed and a card presented at once, the press first: the card
// then finds the form answered by the password's login and logs nobody in
// after it.
TEST_F(QovaRunTest, ACardArrivingJustAfterTheUserLoggedInWithThePasswordIsIgnored)
{
    ASSERT_NO_FATAL_FAILURE(offerCardAndPassword());
    // The press is handled as the card's delivery begins, before the form's
    // own handling of the card.
    int pressed = 0;
    bool answered = false;
    xp::setCardReaderMaker([this, &pressed, &answered] {
        auto reader = std::make_unique<TPECReader>(false, std::make_unique<TPCSCConnector>(m_pcsc.Api()));
        TPECReaderTimings t;
        t.ConnectTimeoutMs = 20;
        t.IdleMs = 10;
        t.RemoveWaitMs = 20;
        t.AfterRemoveMs = 10;
        reader->SetTimings(t);
        reader->Subscribe(&pressed, [&pressed, &answered](TPECReader *r) {
            if (r->CardId().isEmpty() || pressed++ > 0)
                return;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *f = qobject_cast<TxpLoginForm *>(w); f && f->isVisible()) {
                    QTest::mouseClick(f->OKButton, Qt::LeftButton);
                    answered = f->ModalResult() == mrOk;
                }
        });
        return reader;
    });
    xp::setCommandLine({QStringLiteral("qova"), QStringLiteral("-c"), m_ini});
    whenLoginShown([&](TxpLoginForm *f) {
        QTest::keyClicks(f->LoginEdit, QStringLiteral("ivanov"));
        QTest::keyClicks(f->PasswordEdit, QStringLiteral("secret"));
        xp::testing::FakeCard card;
        m_pcsc.SetCard(card);
        m_pcsc.SetPresent(true);
    });
    RunQovaProgram();
    EXPECT_TRUE(answered) << "the password's login did not succeed first";
    EXPECT_EQ(m_mainWindows, 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) || '/' || min(authentificate_method) from xp_login_register")),
              QStringLiteral("1/0"))
        << "the card logged in again after the password";
}

} // namespace
} // namespace xp::ds::testing
