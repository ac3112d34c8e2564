// The entry block in this process, as `qova -c test.ini` runs it: settings
// file, temporary folder, connection, login form, main window or not.
#include "ConnectionFixture.h"

#include "ApplicationMainFormUnit.h"
#include "FakePcsc.h"
#include "ModalDriver.h"
#include "PEC.h"
#include "RecordingUserDialogs.h"
#include "TypeText.h"
#include "WindowDriver.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookFormUnit.h"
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
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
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
        // The role may edit one list (the rights are read once per process).
        sql(QStringLiteral("delete from xp_access"));
        sql(QStringLiteral("insert into xp_access (role, rasdel, value) select p.pmid, r.xp_key, 'Полный' from permission_groups p, "
                           "xp_access_rasdel r join xp_access_rasdel s on s.xp_key = r.parent and s.parent = 0 where p.name = "
                           "'Группа администрирования' and s.name = 'Справочники' and r.name = 'Профили подготовки'"));
        // The database is of this program's version.
        sql(QStringLiteral("update xp_version set xml = convert_to('<?xml version=\"1.0\"?><Version Number=\"%1\"/>', 'UTF8')")
                .arg(xpApp().AppVersion));

        m_ini = m_home.filePath(QStringLiteral("test.ini"));
        ASSERT_NO_FATAL_FAILURE(writeIni());

        xp::setStartupDialogs(&m_dialogs);
        xp::setCardReaderMaker([this] { return m_pcsc.QuickReader(); });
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

    // The settings file aimed at the running service and the case's database.
    void writeIni()
    {
        QFile ini(m_ini);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[MAIN]\r\nHost=127.0.0.1\r\nPort=%1\r\nDatabase=%2\r\n").arg(server().port()).arg(db().name()).toUtf8());
        ini.close();
    }
    // A service that leaves the login to the client, a settings file aimed at
    // it and a login form that takes a card or a password (the case's
    // options are put back after it with its rows).
    void offerCardAndPassword()
    {
        ServerConfig config = storeConfig();
        config.features = 0x02;
        restartWith(config);
        ASSERT_NO_FATAL_FAILURE(writeIni());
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
    // A form left open fails the test instead of hanging it (a bound only
    // against a hang: a busy machine logs in slowly).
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
        timer->start(120000);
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
    ASSERT_NO_FATAL_FAILURE(offerCardAndPassword());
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
        auto reader = m_pcsc.QuickReader();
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
        auto reader = m_pcsc.QuickReader();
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

// Another person's card presented while the password login's forced password
// change runs: the login is the password's, the card logs nobody in.
TEST_F(QovaRunTest, ACardPresentedDuringTheForcedPasswordChangeLogsNobodyElseIn)
{
    ASSERT_NO_FATAL_FAILURE(offerCardAndPassword());
    sql(QStringLiteral("update people set need_change_password = 1 where mid = %1").arg(m_mid));
    sql(QStringLiteral("update xp_personal_file set rfidid = null where mid = %1").arg(m_mid));
    const qint32 holder = scalar(QStringLiteral("insert into people (login, password, lastname, firstname, patronymic) values "
                                                "('petrov', '*14E65567ABDB5135D0CFD9A70B3032C179A49EE7', 'Петров', 'Пётр', "
                                                "'Петрович') returning mid"))
                              .toInt();
    sql(QStringLiteral("insert into permission2mid (pmid, mid) select pmid, %1 from permission_groups where name = "
                       "'Группа администрирования'").arg(holder));
    sql(QStringLiteral("insert into xp_personal_file (mid, workstatus, rfidid) values (%1, 'Работает', '0102030405060708')").arg(holder));
    sql(QStringLiteral("insert into teachers (mid) values (%1)").arg(holder));
    // Told when the reader has handed the card to the program.
    bool delivered = false;
    xp::setCardReaderMaker([this, &delivered] {
        auto reader = m_pcsc.QuickReader();
        reader->Subscribe(&delivered, [&delivered](TPECReader *r) { delivered = delivered || !r->CardId().isEmpty(); });
        return reader;
    });
    xp::testing::ModalDriver driver;
    driver.then([&](QWidget *w) {
        xp::testing::FakeCard card;
        m_pcsc.SetCard(card);
        m_pcsc.SetPresent(true);
        // Bounded only against a hang: the reader polls in milliseconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return delivered; }, 60000)) << "the card never reached the program";
        auto edit = [w](const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); };
        ASSERT_TRUE(edit("CurrentEdit") && w->isVisible()) << "the password change closed under the card";
        xp::testing::typeText(edit("CurrentEdit"), QStringLiteral("secret"));
        xp::testing::typeText(edit("NewEdit"), QStringLiteral("Новый1пароль"));
        xp::testing::typeText(edit("ConfirmEdit"), QStringLiteral("Новый1пароль"));
        xp::testing::clickButton(w, QStringLiteral("Сохранить"));
    });
    xp::setCommandLine({QStringLiteral("qova"), QStringLiteral("-c"), m_ini});
    whenLoginShown([&](TxpLoginForm *f) {
        QTest::keyClicks(f->LoginEdit, QStringLiteral("ivanov"));
        QTest::keyClicks(f->PasswordEdit, QStringLiteral("secret"));
        QTest::mouseClick(f->OKButton, Qt::LeftButton);
    });
    RunQovaProgram();
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(driver.seen().at(0).title, QStringLiteral("Новый пароль"));
    EXPECT_TRUE(delivered);
    EXPECT_EQ(m_mainWindows, 1);
    EXPECT_EQ(m_userAtMainWindow, QStringLiteral("ivanov"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) || '/' || string_agg(mid::text || ':' || authentificate_method, ',') "
                                    "from xp_login_register")),
              QStringLiteral("1/%1:0").arg(m_mid))
        << "the card logged in a second person";
}

// The main window opens centred on the screen with its frame, title bar
// included, in the available area, start after start, whatever the order in
// which the window manager frames it and the program runs its events: the
// program may run them as the window manager works, or be busy until it is
// done (right after the show, or after one turn of its events). Measured on
// the window manager's frame (scripts/screens.sh runs this case under one).
TEST_F(QovaRunTest, TheMainWindowOpensCentredWithItsFrameEveryStart)
{
    QOVA_WINDOW_MANAGER_CASE(true);
    xp::setMainWindowRunner(nullptr);
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QRect area = screen->availableGeometry();
    // Busy as the main window shows: from the first turn of the event loop
    // after the show, or from the second, until the window manager is done.
    int busyFromTurn = 0;
    struct TShowWatch : QObject
    {
        int &Turn;
        explicit TShowWatch(int &T) : Turn(T) {}
        bool eventFilter(QObject *O, QEvent *E) override
        {
            auto *main = qobject_cast<TApplicationMainForm *>(O);
            if (!main || E->type() != QEvent::Show || E->spontaneous() || Turn == 0)
                return false;
            const auto busy = [main] { EXPECT_TRUE(xp::testing::waitFramedWithoutEvents(main)); };
            if (Turn == 1)
                QTimer::singleShot(0, main, busy);
            else
                QTimer::singleShot(0, main, [main, busy] { QTimer::singleShot(0, main, busy); });
            return false;
        }
    } watch(busyFromTurn);
    qApp->installEventFilter(&watch);
    const auto unwatch = qScopeGuard([&] { qApp->removeEventFilter(&watch); });
    for (int start = 0; start < 20; ++start) {
        busyFromTurn = start % 3;
        SCOPED_TRACE(::testing::Message() << "start " << start << ", busy from turn " << busyFromTurn);
        xp::setCommandLine({QStringLiteral("qova"), QStringLiteral("-c"), m_ini});
        whenLoginShown([](TxpLoginForm *f) {
            QTest::keyClicks(f->LoginEdit, QStringLiteral("ivanov"));
            QTest::keyClicks(f->PasswordEdit, QStringLiteral("secret"));
            QTest::mouseClick(f->OKButton, Qt::LeftButton);
        });
        QRect frame;
        bool measured = false;
        QTimer look;
        look.setInterval(20);
        QObject::connect(&look, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *m = qobject_cast<TApplicationMainForm *>(w); m && m->isVisible()) {
                    look.stop();
                    QRect want;
                    measured = QTest::qWaitFor([&] {
                        frame = xp::testing::windowSystemFrame(m);
                        want = QRect(QPoint(0, 0), frame.size());
                        want.moveCenter(area.center());
                        return xp::testing::framedByWindowManager(m) && qAbs(frame.x() - want.x()) <= 2
                               && qAbs(frame.y() - want.y()) <= 2;
                    }, 10000);
                    m->close();
                    return;
                }
        });
        look.start();
        EXPECT_EQ(RunQovaProgram(), 0);
        look.stop();
        m_timers.clear();
        watchdog();
        EXPECT_TRUE(measured) << "the main window's frame " << frame.width() << "×" << frame.height() << " at (" << frame.x()
                              << ", " << frame.y() << "), not centred on " << area.width() << "×" << area.height();
        EXPECT_TRUE(area.contains(frame)) << frame.x() << ", " << frame.y();
        if (HasFailure())
            return;
    }
}

// A minimise and a restore through the window manager, as its title bar and a
// task bar ask them, change nothing: the program runs on, the list stays open
// and the record form keeps what the user typed. Under a window manager
// (scripts/screens.sh runs these cases on one) a minimised form takes the
// windows it is transient for with it. The program ends when the user closes
// the main window, after the lists and forms he closed himself.
TEST_F(QovaRunTest, AMinimiseAndARestoreEndNothing)
{
    QOVA_WINDOW_MANAGER_CASE(false);
    enum class Minimised { MainWindow, List, RecordForm };
    for (const Minimised which : {Minimised::MainWindow, Minimised::List, Minimised::RecordForm}) {
        SCOPED_TRACE(which == Minimised::MainWindow ? "the main window" : which == Minimised::List ? "the list" : "the record form");
        sql(QStringLiteral("delete from education_profiles"));
        sql(QStringLiteral("insert into education_profiles (nr, name) values ('1', 'Командный')"));
        xp::setCommandLine({QStringLiteral("qova"), QStringLiteral("-c"), m_ini});
        xp::setMainWindowRunner(nullptr);
        whenLoginShown([](TxpLoginForm *f) {
            QTest::keyClicks(f->LoginEdit, QStringLiteral("ivanov"));
            QTest::keyClicks(f->PasswordEdit, QStringLiteral("secret"));
            QTest::mouseClick(f->OKButton, Qt::LeftButton);
        });

        // The user's steps, each once the windows show what it needs; the
        // ones that open a window run from the loop, as a click does.
        int step = 0;
        bool mainClosed = false;
        QString question;
        QString typedAfterRestore;
        QPointer<TApplicationMainForm> main;
        QPointer<TxpLookForm> list;
        QPointer<TxpEditForm> record;
        QTimer user;
        user.setInterval(20);
        // A failed step closes what is open: the program ends, the case fails.
        const auto giveUp = [&](const char *What) {
            ADD_FAILURE() << What << " (step " << step << ")";
            user.stop();
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *e = qobject_cast<TxpEditForm *>(w))
                    e->CloseWithoutQuestion = true;
                if (w->isVisible())
                    w->hide();
            }
        };
        QObject::connect(&user, &QTimer::timeout, [&] {
            const auto minimise = [&](QWidget *w) { EXPECT_TRUE(xp::testing::minimiseAndRestore(w)) << "step " << step; };
            switch (step) {
            case 0: // the main window: the list from its menu
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *m = qobject_cast<TApplicationMainForm *>(w); m && m->isVisible())
                        main = m;
                if (!main || !QTest::qWaitForWindowExposed(main))
                    return;
                if (!main->MenuItem(QStringLiteral("btProfile")) || !main->MenuItem(QStringLiteral("btProfile"))->isEnabled())
                    return giveUp("no enabled menu item for the list");
                QTimer::singleShot(0, main, [&] { main->MenuItem(QStringLiteral("btProfile"))->trigger(); });
                step = 1;
                return;
            case 1: // the list: its add button
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *l = qobject_cast<TxpLookForm *>(w); l && l->isVisible() && l->DataSource() && l->DataSource()->Loaded())
                        list = l;
                // Once it is the active window: its activation raises the
                // windows it is over, which brings back a minimised one.
                if (!list || !QTest::qWaitForWindowExposed(list) || !list->isActiveWindow())
                    return;
                if (which == Minimised::List)
                    minimise(list);
                step = 2;
                return;
            case 2:
                if (!(list && list->isVisible()))
                    return giveUp("the list closed");
                QTimer::singleShot(0, list, [&] { QTest::mouseClick(list->AddButton, Qt::LeftButton); });
                step = 3;
                return;
            case 3: { // the record form: typed, then minimised
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *e = qobject_cast<TxpEditForm *>(w); e && e->isVisible())
                        record = e;
                if (!record || !QTest::qWaitForWindowExposed(record) || !record->isActiveWindow())
                    return;
                auto *name = record->findChild<QLineEdit *>(QStringLiteral("edtName"));
                if (!name)
                    return giveUp("no name box in the record form");
                name->setFocus();
                xp::testing::typeText(name, QStringLiteral("Инженерный"));
                if (which == Minimised::RecordForm)
                    minimise(record);
                else if (which == Minimised::MainWindow)
                    minimise(main);
                step = 4;
                return;
            }
            case 4: // all as it was; the record form cancelled
                if (!(main && main->isVisible() && !main->isMinimized()))
                    return giveUp("the main window closed");
                if (!(list && list->isVisible()))
                    return giveUp("the list closed");
                if (!(record && record->isVisible()))
                    return giveUp("the record form closed");
                typedAfterRestore = record->findChild<QLineEdit *>(QStringLiteral("edtName"))->text();
                QTimer::singleShot(0, record, [&] { QTest::mouseClick(record->CancelButton, Qt::LeftButton); });
                step = 5;
                return;
            case 5: // its question: not saved
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
                        for (QAbstractButton *b : box->buttons())
                            if (b->text().remove(u'&') == QStringLiteral("Нет")) {
                                question = box->text();
                                QTest::mouseClick(b, Qt::LeftButton);
                                step = 6;
                                return;
                            }
                return;
            case 6: // back at the list, which the user closes
                if (record && record->isVisible())
                    return;
                if (!(list && list->isVisible()))
                    return giveUp("the list closed with the record form");
                list->close();
                step = 7;
                return;
            case 7: // the main window, closed last
                if (list && list->isVisible())
                    return;
                if (!(main && main->isVisible()))
                    return giveUp("the main window closed with the list");
                mainClosed = true;
                main->close();
                step = 8;
                return;
            default:
                return;
            }
        });
        user.start();
        // Against a hang only: what is left open is closed, the case fails.
        QTimer hang;
        hang.setSingleShot(true);
        QObject::connect(&hang, &QTimer::timeout, [&] { giveUp("stuck"); });
        hang.start(120000);
        EXPECT_EQ(RunQovaProgram(), 0);
        user.stop();
        EXPECT_EQ(step, 8);
        EXPECT_TRUE(mainClosed) << "the program ended before the user closed the main window, at step " << step;
        EXPECT_EQ(typedAfterRestore, QStringLiteral("Инженерный"));
        EXPECT_EQ(question, QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from education_profiles")), QStringLiteral("1"));
        m_timers.clear();
        watchdog();
    }
}

} // namespace
} // namespace xp::ds::testing
