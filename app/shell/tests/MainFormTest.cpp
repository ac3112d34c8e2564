// The main window against the in-process data service and a seeded database:
// header, counters, search, hot keys, module commands and their queries.

#include "ApplicationMainFormLists.h"
#include "ApplicationMainFormSql.h"
#include "ApplicationMainFormUnit.h"
#include "DataModuleFixture.h"
#include "ModalDriver.h"
#include "PgTestDatabase.h"
#include "TypeText.h"
#include "xpEditFormUnit.h"
#include "FakeAccess.h"
#include "Format.h"
#include "ApplicationMainFormTables.h"
#include "ModuleServices.h"
#include "ShellModules.h"
#include "ShellServices.h"
#include "ShellTestSupport.h"
#include "qdm_data_components.h"
#include "qdmDataSet.h"
#include "DBGridEh.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QAction>
#include <QApplication>
#include <QJsonObject>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace xp::ds::testing {
namespace {

using xp::testing::FakeRightsCache;

// A module form that tells when it goes.
class FakeModuleForm : public QWidget
{
public:
    // Adds itself to a counter that the creator owns, and the destructor takes it off again, so
    // the counter equals the number of fakes that exist at that moment. Qt::Window makes the
    // widget a window of its own although it has a parent; the parent still deletes it, which is
    // how forms left open disappear together with the main window.
    explicit FakeModuleForm(QWidget *owner, int *alive) : QWidget(owner, Qt::Window), m_alive(alive) { ++*m_alive; }
    ~FakeModuleForm() override { --*m_alive; }
    // The request's values as the creator copied them with FormRequestValues. They are filled
    // after construction but before the test's callback runs, so a callback may read them while
    // the constructor must not.
    QVariantMap Args;

private:
    // Not owned. The integer has to outlive the form because the destructor writes through this
    // pointer; for forms still open at the end of a test, TearDown sees to that by deleting the
    // main window first.
    int *m_alive;
};


class MainForm : public DataModuleTest
{
protected:
    // Prepares the database and the connection first, because addPerson writes a row. The services
    // are filled before any window exists, since show() hands the window their address. Nothing is
    // shown here: a test can still change names, rights or services and then call show().
    void SetUp() override
    {
        DataModuleTest::SetUp();
        connectModule();
        // A pointer to the fixture's own cache, not a copy. A test may therefore grant a right
        // between two commands and the second command already works with it, as the teacher budget
        // test does.
        services.Rights = &rights;
        services.Connected = [] { return true; };
        // Reports are collected instead of printed, and the preview below is merely counted, so a
        // test can check how many parts were prepared and that they ended in one preview.
        services.ShowReportWithParam = [this](const xp::TReportRequest &c) { reports.append(c); };
        services.PreviewPreparedReport = [this] { ++previews; };
        services.OpenUrl = [this](const QString &u) {
            opened.append(u);
            return true;
        };
        // Stands for the token request of the portal command. It joins its four arguments with a
        // bar into one string for comparison, hands the token back through the last parameter and
        // reports success; the portal test swaps in a version that returns false to get the case
        // without a token.
        services.RequestAuthToken = [this](const QString &url, const QString &path, const QString &login,
                                           const QString &password, QString &t) {
            ++tokenRequests;
            tokenAsked.append(QStringList{url, path, login, password}.join(u'|'));
            t = QStringLiteral("tok");
            return true;
        };
        mid = addPerson(QStringLiteral("ivanov"), QStringLiteral("Иванов"));
        // The user info belongs to the application object and outlives a single test. Name and
        // roles are written again before each test, so a longer name or a second role set by one
        // test does not leak into the next one.
        TxpUserInfo &u = *xpApp().UserInfo;
        u.Mid = mid;
        u.Login = QStringLiteral("ivanov");
        u.FullName = QStringLiteral("Иванов И.И.");
        u.Roles = QStringLiteral("Преподаватель");
        u.NoRole = false;
        xpApp().GOUName = QStringLiteral("Учебный центр");
        xpApp().DepName = QStringLiteral("Учебный отдел");
    }
    // The order matters. The window goes first, and with it the module forms it owns, while the
    // counter and the services they use still exist. Then the fakes leave the registry, which is
    // shared by the whole program and holds callbacks that capture this fixture. The base class
    // closes down last.
    void TearDown() override
    {
        form.reset();
        for (const QString &n : registered)
            xp::shellModules().UnregisterForm(n);
        DataModuleTest::TearDown();
    }

    // Builds a new main window over the current services, names and rights and waits until it is
    // on screen. The reference stays valid until form.reset(). A test that changes something the
    // window reads at creation, such as the user's full name, resets the form and calls this
    // again.
    TApplicationMainForm &show()
    {
        form = std::make_unique<TApplicationMainForm>(nullptr, &services);
        form->resize(1100, 700);
        form->show();
        // Focus and shortcuts depend on the active window, so the window is made active before the
        // events are processed. The search and hot key tests need this.
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents();
        return *form;
    }
    // Registers a fake module form; it is deleted when the test ends at the latest.
    void registerFake(const QString &name, std::function<void(FakeModuleForm *)> onCreate = nullptr)
    {
        // Remembered so that TearDown can unregister the name even when a failed assertion leaves
        // the test early. Registering a name a second time replaces the earlier entry, which the
        // learners test uses to install another callback.
        registered.append(name);
        xp::TFormEntry e;
        // The callback runs last, after the name, the arguments and the entry in the created list
        // are in place, so it can inspect all of them. Most callbacks queue a hide with a zero
        // timer: the command shows the form and waits, the timer then fires inside that wait, and
        // hiding the form lets the command return.
        e.Create = [this, name, onCreate](const xp::TFormRequest &r) -> QWidget * {
            auto *f = new FakeModuleForm(r.Owner, &alive);
            f->setObjectName(name);
            f->Args = xp::FormRequestValues(r);
            // The list holds guarded pointers: the entry stays when the form is deleted, but turns
            // null. Hence size() tells how many forms were opened in total, and isNull() on an
            // entry tells whether that form has been freed.
            created.append(f);
            if (onCreate)
                onCreate(f);
            return f;
        };
        // Counts the refreshes the shell asks for, over all fakes together. Four openings of group
        // forms therefore give 4.
        e.Refresh = [this](QWidget *) { ++refreshes; };
        xp::shellModules().RegisterForm(name, e);
    }
    // Types a text into a widget as key presses (any script).
void typeText(QWidget *w, const QString &text)
{
    // Each character goes out as a press and a release with an unknown key code and the character
    // as the event's text, so Cyrillic needs no key mapping. sendEvent delivers at once, which is
    // why the events may live on the stack. Work the edit has queued runs in the processEvents
    // call after the loop.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
    QCoreApplication::processEvents();
}

// Runs f once the nested loop of a command has started.
    static void later(std::function<void()> f) { QTimer::singleShot(0, std::move(f)); }
    // Runs f on the visible list form once its rows are loaded (the load runs
    // behind the busy window); gives up after ten seconds.
    // Calls f with the first shown list form once its rows are loaded and its
    // modal run has begun: hidden while it is still being shown (a busy window
    // there processes events), a dialog would run its loop hidden for ever.
    // When no list loads, every shown list is hidden, so that the modal run
    // returns and the test fails instead of hanging.
    static void whenListLoaded(std::function<void(TxpLookForm *)> f)
    {
        // One deadline of sixty seconds is set here and handed on by value from poll to poll, so
        // polling again does not extend it.
        pollListLoaded(std::move(f), QDeadlineTimer(60000));
    }
    static void pollListLoaded(std::function<void(TxpLookForm *)> f, QDeadlineTimer deadline)
    {
        // A single 20 ms shot that arms itself again by calling pollListLoaded. The callback is
        // moved into the lambda and moved on to the next poll, hence the mutable lambda; at any
        // time just one pending timer holds it.
        QTimer::singleShot(20, [f = std::move(f), deadline]() mutable {
            // Level 0 means that no event loop is running and the timer was fired by a bare
            // processEvents. Acting now would hide the list before its modal run starts, so the
            // poll is put off without a look at the deadline.
            if (QThread::currentThread()->loopLevel() == 0) {
                pollListLoaded(std::move(f), deadline);
                return;
            }
            QWidget *modal = QApplication::activeModalWidget();
            QList<TxpLookForm *> lists;
            // Top-level widgets include windows that exist but are hidden, for instance a list
            // that was closed and not yet deleted, so visibility is checked as well as the type.
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *l = qobject_cast<TxpLookForm *>(w);
                if (!l || !l->isVisible())
                    continue;
                // Not while the busy window is up.
                if (l->DataSource()->Loaded() && (!modal || modal == l)) {
                    // The callback is called once and polling stops here. It has to hide the list
                    // itself, otherwise the command that opened the list does not return to the
                    // test.
                    f(l);
                    return;
                }
                // Lists that are visible but not ready are kept for the expiry branch below, where
                // they are the ones to hide.
                lists.append(l);
            }
            if (!deadline.hasExpired()) {
                pollListLoaded(std::move(f), deadline);
                return;
            }
            // ADD_FAILURE marks the test as failed but does not leave the function, so the loop
            // after it still hides the lists and the blocked command can return.
            ADD_FAILURE() << "no list form was loaded";
            for (TxpLookForm *l : lists)
                l->hide();
        });
    }
    // Gives the recorded dialogs of one operation in the order they came, each as its texts joined
    // with a bar, and an empty list when there were none. Comparing the result with a list of one
    // text thus checks the wording and that the dialog came just once.
    QStringList shown(const QString &operation) const
    {
        QStringList out;
        for (const auto &c : m_dialogs.calls())
            if (c.operation == operation)
                out.append(c.texts.join(u'|'));
        return out;
    }
    // Adds the given number of unread announcements addressed to the user, plus rows that must not
    // be counted. With 0 those other rows are still written, so the test for nothing unread does
    // not run on an empty table.
    void seedAnnouncements(int addressedUnread)
    {
        const qint32 author = addPerson(QStringLiteral("author"), QStringLiteral("Автор"));
        // The statement inserts the announcement and, with the id it returns, the recipient row in
        // one go. The author fills %1 and the user %2; sended 1 with readed 0 is what makes the
        // row count, while the statement after the loop differs from it in readed 1.
        for (int i = 0; i < addressedUnread; ++i)
            sql(QStringLiteral("with p as (insert into posts3 (cid, mid, name, announcment_type, sended) values (0, %1, 'a', 0, 1) "
                               "returning postid) insert into announcement_recipients (announcement, mid, sended, readed) "
                               "select postid, %2, 1, 0 from p")
                    .arg(author)
                    .arg(mid));
        // Read, not sent to the user, own and out-of-date ones do not count.
        sql(QStringLiteral("with p as (insert into posts3 (cid, mid, name, announcment_type, sended) values (0, %1, 'read', 0, 1) "
                           "returning postid) insert into announcement_recipients (announcement, mid, sended, readed) "
                           "select postid, %2, 1, 1 from p")
                .arg(author)
                .arg(mid));
        sql(QStringLiteral("insert into posts3 (cid, mid, name, announcment_type, public_date_from, public_date_to) values "
                           "(0, %1, 'own public', 1, now()::date - 1, now()::date + 1), "
                           "(0, %2, 'old public', 1, now()::date - 10, now()::date - 5)")
                .arg(mid)
                .arg(author));
    }

    // Declared before the window, which keeps a pointer to it: members are destroyed in reverse
    // order, so the services outlive the window even without the reset in TearDown. Tests may
    // replace a callback after show() and the next command uses the new one.
    xp::TShellServices services;
    FakeRightsCache rights;
    std::unique_ptr<TApplicationMainForm> form;
    QStringList registered;
    QList<QPointer<FakeModuleForm>> created;
    int alive = 0;
    int refreshes = 0;
    QList<xp::TReportRequest> reports;
    int previews = 0;
    QStringList opened;
    int tokenRequests = 0;
    // Address, path, login and password of each token request.
    QStringList tokenAsked;
    // The key of the person the fixture logs in. The queries of the window are formatted with it
    // and the seeded rows refer to it.
    qint32 mid = 0;
};

// --- header and counters

TEST_F(MainForm, ShowsVersionUserInstitutionAndBothCounters)
{
    // Two positions for one user: 8 has no short name and is attached as an overlay, 7 is the main
    // one. The label below must show the short name of 7, although the row for 8 is inserted
    // first.
    sql(QStringLiteral("insert into positions (pid, name, shortname) values (7, 'Преподаватель кафедры', 'Преподаватель'), "
                       "(8, 'Начальник', '')"));
    sql(QStringLiteral("insert into division_personnel (sdid, positionid, mid, pos_overlay) values (1, 8, %1, true), "
                       "(1, 7, %1, false)")
            .arg(mid));
    seedAnnouncements(2);
    // Both public rows below are written by this other author and are valid from yesterday to
    // tomorrow, so they differ in sended alone. Two addressed ones plus the one that was sent make
    // the 3 in the label.
    const qint32 author = scalar(QStringLiteral("select mid from people where login = 'author'")).toInt();
    // A sent public announcement of today without a recipient row counts too: 3; one never sent
    // is not listed, so it does not count.
    sql(QStringLiteral("insert into posts3 (cid, mid, name, announcment_type, sended, public_date_from, public_date_to) values "
                       "(0, %1, 'public', 1, %1, now()::date - 1, now()::date + 1), "
                       "(0, %1, 'public draft', 1, 0, now()::date - 1, now()::date + 1)")
            .arg(author));
    // Two chats: 2 new messages in one, the other hidden by the user.
    sql(QStringLiteral("insert into messages_chats (id, \"from\", \"to\", from_last_viewed, to_last_viewed, from_hide) values "
                       "(1, %1, %2, 10, 0, 0), (2, %1, %2, 0, 0, 1)")
            .arg(mid)
            .arg(author));
    // The user has viewed chat 1 up to message 10, so of 5, 11 and 12 the last two are new.
    // Message 13 lies in chat 2, which the user has hidden, and adds nothing: the label says 2.
    sql(QStringLiteral("insert into messages_messages (id, chat) values (5, 1), (11, 1), (12, 1), (13, 2)"));
    // Together with this row ControlPlanManager() is true and its menu item is visible. The next
    // test adds no such row and expects both to be false.
    sql(QStringLiteral("insert into options (name, value) values ('control_plan_manager', '1')"));
    // Two roles separated by a comma: the label shows the first one followed by dots, and the tool
    // tip carries the full text.
    xpApp().UserInfo->Roles = QStringLiteral("Преподаватель, Методист");

    TApplicationMainForm &f = show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("СПО \"Люмера\""));
    EXPECT_EQ(f.lblVersion->text(), QStringLiteral("Версия ") + xpApp().AppVersion);
    // The date depends on the build, so only its form is checked: two digits, two digits, four
    // digits. The anchors at both ends rule out any further text in the label.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^от \\d\\d\\.\\d\\d\\.\\d{4}$")).match(f.lblversionDate->text()).hasMatch())
        << f.lblversionDate->text().toStdString();
    EXPECT_EQ(f.lbUserName->text(), QStringLiteral("Иванов И.И."));
    EXPECT_EQ(f.lbUserName->toolTip(), QStringLiteral("Открыть личное дело: Иванов И.И."));
    EXPECT_EQ(f.lbPostName->text(), QStringLiteral("Преподаватель, ..."));
    EXPECT_EQ(f.lbPostName->toolTip(), QStringLiteral("Преподаватель, Методист"));
    EXPECT_EQ(f.lbUserpost->text(), QStringLiteral("Преподаватель"));
    EXPECT_EQ(f.GOU_Label->text(), QStringLiteral("Учебный центр"));
    // The point size is fitted to the text and the fonts of the machine, so a range is checked
    // here. The two ends of the range have their own test with a very short and a very long name.
    EXPECT_GE(f.GOU_Label->font().pointSize(), 14);
    EXPECT_LE(f.GOU_Label->font().pointSize(), 17);
    EXPECT_EQ(f.Dep_Label->text(), QStringLiteral("Учебный отдел"));
    EXPECT_TRUE(f.lAnnouncementInfo->isVisible());
    EXPECT_EQ(f.lAnnouncementInfo->text(), QStringLiteral("Непрочитанных объявлений: 3"));
    EXPECT_TRUE(f.lblMessagesInfo->isVisible());
    EXPECT_EQ(f.lblMessagesInfo->text(), QStringLiteral("Непрочитанных сообщений: 2"));
    EXPECT_TRUE(f.ControlPlanManager());
    EXPECT_TRUE(f.MenuItem(QStringLiteral("StudyCtrlGraphManager"))->isVisible());
    // A query that fails inside the window would surface as an error report, so an empty list here
    // confirms that the header and the counters were filled without one.
    EXPECT_TRUE(shown(QStringLiteral("ShowErrorReport")).isEmpty()) << shown(QStringLiteral("ShowErrorReport")).join(u'\n').toStdString();
}

TEST_F(MainForm, NothingUnreadHidesBothLabels)
{
    seedAnnouncements(0);
    TApplicationMainForm &f = show();
    EXPECT_FALSE(f.lAnnouncementInfo->isVisible());
    // No chats at all: the sum is empty and counts as 0.
    EXPECT_EQ(f.CountUnreadMessages(), 0);
    EXPECT_FALSE(f.lblMessagesInfo->isVisible());
    EXPECT_FALSE(f.ControlPlanManager());
    EXPECT_FALSE(f.MenuItem(QStringLiteral("StudyCtrlGraphManager"))->isVisible());
    // A new one shows after a recount.
    seedAnnouncements(1);
    // The label is brought up to date by a direct call, so the test need not wait for the timer
    // that does the same at intervals.
    f.RecountAnnouncements();
    EXPECT_EQ(f.lAnnouncementInfo->text(), QStringLiteral("Непрочитанных объявлений: 1"));
}

// The counters' ticks never read inside a transaction a form holds: a tick
// during the error box of a record form's save that failed inside a held
// transaction sends nothing and raises no box of its own, and the counters
// work again once the transaction has ended.
TEST_F(MainForm, ACountersTickDuringAFailedSavesErrorBoxRaisesNoSecondBox)
{
    seedAnnouncements(1);
    xp::testing::FakeAccess access(QStringLiteral("Полный"));
    SetAccessService(&access);
    // SetAccessService keeps a bare pointer to the local object above. The guard is declared after
    // that object and therefore runs before it is destroyed, also when an assertion returns early;
    // without it the program would keep a dangling pointer for the following tests.
    const auto reset = qScopeGuard([] { SetAccessService(nullptr); });
    TApplicationMainForm &f = show();
    ASSERT_TRUE(f.lAnnouncementInfo->isVisible());
    // Shown again only by a tick that counted.
    f.lAnnouncementInfo->hide();
    int ticks = 0;
    size_t queriesBefore = 0;
    size_t queriesAfter = 0;
    // Recording starts after the window is shown, so the queries of its start are not among the
    // recorded requests.
    record();
    // Called while the error box is up, which is the moment the counters must stay quiet. It
    // compares the number of statements sent before and after both timers have fired, so a
    // statement from either tick shows up as a difference.
    m_dialogs.setWhileShown([&](const xp::testing::DialogCall &) {
        queriesBefore = requests(QueryCode).size() + requests(ExecCode).size();
        // Each timer is started with a zero interval, waited for and stopped again, which makes a
        // tick happen now instead of after its normal interval. More than one tick may arrive
        // before the stop, so the check below asks for at least 2 and not for exactly 2.
        for (QTimer *timer : {f.tmrMessages, f.tmrAnnouncement}) {
            QSignalSpy tick(timer, &QTimer::timeout);
            timer->start(0);
            EXPECT_TRUE(tick.wait(10000));
            timer->stop();
            ticks += int(tick.count());
        }
        queriesAfter = requests(QueryCode).size() + requests(ExecCode).size();
    });
    bool refusedAndOpen = false;
    // The record form opened as the list's add opens it, inside a window
    // that holds its transaction while its record forms save, as the
    // monitoring journal does.
    whenListLoaded([&](TxpLookForm *list) {
        // Makes the database refuse the insert with a text the test can look for in the error box.
        // It is declared before the transaction object and is thus destroyed after it, when the
        // transaction has ended.
        const xp::testing::RefusingTrigger refuse(db(), QStringLiteral("education_profiles"), QStringLiteral("INSERT"),
                                                  QStringLiteral("отказ проверки"));
        // Holds the transaction open for the rest of this callback. No commit is called; leaving
        // the callback ends it, and the last part of the test relies on that when it expects the
        // counters to work again.
        TxpTransaction held(dm());
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // This step is carried out when the record form is up, that is, inside CallAddForm further
        // down. It must be handed to the driver before that call, since the call returns only
        // after the form has closed.
        driver.then([&](QWidget *w) {
            auto *e = qobject_cast<TxpEditForm *>(w);
            ASSERT_TRUE(e) << w->metaObject()->className();
            auto *number = e->findChild<QLineEdit *>(QStringLiteral("edtNumber"));
            auto *name = e->findChild<QLineEdit *>(QStringLiteral("edtName"));
            ASSERT_TRUE(number && name);
            // The qualified name is needed: inside the test class an unqualified call would find
            // the fixture's own typeText and stop looking.
            xp::testing::typeText(number, QStringLiteral("2"));
            xp::testing::typeText(name, QStringLiteral("Инженерный"));
            // The click runs the whole save, with the refused insert and the error box, before it
            // returns. The callback that drives the timers has therefore finished by the next line
            // and can be removed, so that a later dialog does not run it again.
            QTest::mouseClick(e->SaveButton, Qt::LeftButton);
            m_dialogs.setWhileShown(nullptr);
            // Taken before the form is closed: after a refused save the record form must stay open
            // and remember that the save failed.
            refusedAndOpen = !e->LastSaveOK && e->isVisible();
            // Closing a form with unsaved input would otherwise ask a question, and that would
            // count as a second dialog in the check that there was exactly one.
            e->CloseWithoutQuestion = true;
            e->close();
        });
        list->DataSource()->CallAddForm();
        list->hide();
    });
    // Returns only once the callback above has hidden the list, so everything the callback
    // recorded is complete when the checks start.
    form->RunCommand(QStringLiteral("btProfile"));
    EXPECT_TRUE(refusedAndOpen);
    EXPECT_GE(ticks, 2);
    EXPECT_EQ(queriesAfter, queriesBefore) << "a tick sent a statement inside the held transaction";
    ASSERT_EQ(m_dialogs.calls().size(), 1) << m_dialogs.calls().last().texts.join(u'|').toStdString();
    EXPECT_TRUE(m_dialogs.calls().first().texts.value(0).contains(QStringLiteral("отказ проверки")))
        << m_dialogs.calls().first().texts.value(0).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from education_profiles where nr = '2'")), QStringLiteral("0"));
    // The label was hidden by hand before the save, so finding it still hidden shows that the
    // ticks in the held transaction did not count. The tick after this, with the transaction over,
    // has to bring it back with the 1 seeded announcement.
    EXPECT_FALSE(f.lAnnouncementInfo->isVisible());
    QSignalSpy tick(f.tmrAnnouncement, &QTimer::timeout);
    f.tmrAnnouncement->start(0);
    ASSERT_TRUE(tick.wait(10000));
    f.tmrAnnouncement->stop();
    EXPECT_EQ(f.lAnnouncementInfo->text(), QStringLiteral("Непрочитанных объявлений: 1"));
    EXPECT_TRUE(f.lAnnouncementInfo->isVisible());
}

TEST_F(MainForm, LongNamesComeFromTheDatabaseAndRolesWithoutCommaStay)
{
    // 34 characters stay, 35 are replaced by the short form.
    const QString name34 = QStringLiteral("Иванов-Петров Иван Иванович Оглы А");
    // Guards the test data: the limit lies between 34 and 35, so an edit of the name that changes
    // its length would test the wrong side. One more letter is appended below to make 35.
    ASSERT_EQ(name34.size(), 34);
    xpApp().UserInfo->FullName = name34;
    show();
    EXPECT_EQ(form->lbUserName->text(), name34);
    EXPECT_EQ(form->lbPostName->text(), QStringLiteral("Преподаватель"));
    // The label is filled when the window is created, so a new window is needed for the changed
    // name. The long name stays available in the tool tip.
    form.reset();
    xpApp().UserInfo->FullName = name34 + u'Б';
    show();
    EXPECT_EQ(form->lbUserName->text(), QStringLiteral("Иванов И.И."));
    EXPECT_EQ(form->lbUserName->toolTip(), QStringLiteral("Открыть личное дело: ") + name34 + u'Б');
}

TEST_F(MainForm, InstitutionNameIsHeldBetween14And17Points)
{
    xpApp().GOUName = QStringLiteral("ВУЗ");
    show();
    EXPECT_EQ(form->GOU_Label->font().pointSize(), 17);
    form.reset();
    // Six hundred wide letters cannot fit at any size in question, so the fitting ends at its
    // lower limit of 14 points. Three letters fit at once and stop at the upper limit of 17.
    xpApp().GOUName = QString(600, u'Ш');
    show();
    EXPECT_EQ(form->GOU_Label->font().pointSize(), 14);
}

// The contact panel of the second row ends inside the work panel, and each
// of its lines has the width it needs.
TEST_F(MainForm, TheSupportTextIsNotCutOffAtTheRightEdge)
{
    show();
    const QWidget *panel = form->ContactPanel;
    EXPECT_LE(panel->geometry().right(), form->Panel3->contentsRect().right());
    // The size hint is the width a label needs for its text in its own font. If it is larger than
    // the panel's inner width, the line is cut off. Empty labels have nothing to cut and are
    // skipped.
    for (const QLabel *l : panel->findChildren<QLabel *>())
        if (!l->text().isEmpty())
            EXPECT_LE(l->sizeHint().width(), panel->contentsRect().width()) << l->text().toStdString();
}

TEST_F(MainForm, OwnPersonalFileWarnsWhenThereIsNone)
{
    show();
    form->lbUserNameClick();
    EXPECT_EQ(shown(QStringLiteral("ShowWarning")), QStringList{QStringLiteral("Личное дело не найдено.")});
    // With a file the staff file opens modally in its self view.
    sql(QStringLiteral("insert into xp_personal_file (mid) values (%1)").arg(mid));
    // The fake hides itself from a timer bound to the form. If the form is deleted earlier, Qt
    // drops the timer, so no call reaches a dead object.
    registerFake(QStringLiteral("TxpKadry2EditForm"), [](FakeModuleForm *f) { QTimer::singleShot(0, f, &QWidget::hide); });
    form->lbUserNameClick();
    ASSERT_EQ(created.size(), 1);
    EXPECT_TRUE(created[0].isNull()) << "freed after it was shown";
    EXPECT_EQ(alive, 0);
}

// --- menu search and hot keys

TEST_F(MainForm, SearchIgnoresCaseAndSkipsExitHelpHiddenAndDisabledItems)
{
    // Granted before the window is shown, so the menu is built with just this one right among the
    // reference books. The checks below use it as the enabled item and its neighbours as the
    // disabled or hidden ones.
    rights.set(QStringLiteral("Справочники"), QStringLiteral("Учебные периоды"), QStringLiteral("Чтение"));
    TApplicationMainForm &f = show();
    // Has to come before the focus enters the search edit, because the index is built from the
    // menu as it is at that moment.
    f.MenuItem(QStringLiteral("mnuSport"))->setEnabled(false);
    f.eFind->setFocus();
    QCoreApplication::processEvents();
    ASSERT_NE(f.SearchList(), nullptr);
    // Read while the search is open; the index is emptied again when the search closes, and all
    // the negative checks below would then pass for nothing.
    const QStringList index = f.SearchIndexCaptions();
    EXPECT_FALSE(index.contains(QStringLiteral("Выход")));
    EXPECT_FALSE(index.contains(QStringLiteral("Содержание"))) << "the help menu is not indexed";
    EXPECT_FALSE(index.contains(QStringLiteral("Виды спортивных упражнений"))) << "inside a disabled submenu";
    EXPECT_FALSE(index.contains(QStringLiteral("Учебные года"))) << "disabled by rights";
    EXPECT_FALSE(index.contains(QStringLiteral("Составление расписания"))) << "hidden by rights";
    EXPECT_TRUE(index.contains(QStringLiteral("Учебные периоды")));
    EXPECT_TRUE(index.contains(QStringLiteral("Объявления")));
    EXPECT_TRUE(index.contains(QStringLiteral("Отчётность"))) << "pMenu7 is indexed";

    // Typed in capitals and incomplete, while the caption is in mixed case: the single hit shows
    // that case is ignored and that part of a caption is enough.
    typeText(f.eFind, QStringLiteral("УЧЕБНЫЕ ПЕР"));
    QCoreApplication::processEvents();
    ASSERT_EQ(f.SearchList()->count(), 1);
    EXPECT_EQ(f.SearchList()->item(0)->text(), QStringLiteral("Учебные периоды"));
    EXPECT_EQ(f.SearchList()->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST_F(MainForm, NoMatchShowsNothingFoundInGreyAndEnterDoesNothing)
{
    TApplicationMainForm &f = show();
    // Registered without any callback, as no form is expected. If Enter ran a menu item for this
    // form, an entry in the created list would give it away.
    registerFake(QStringLiteral("TxpMessagesForm"));
    f.eFind->setFocus();
    typeText(f.eFind, QStringLiteral("щщщщ"));
    QCoreApplication::processEvents();
    ASSERT_NE(f.SearchList(), nullptr);
    ASSERT_EQ(f.SearchList()->count(), 1);
    EXPECT_EQ(f.SearchList()->item(0)->text(), QStringLiteral("Ничего не найдено"));
    EXPECT_EQ(f.SearchList()->palette().color(QPalette::Text), QColor(0x80, 0x80, 0x80));
    // Down tries to choose the line that says nothing was found. That line is not a menu item, so
    // Enter after it must have no effect and must not close the search either.
    QTest::keyClick(f.eFind, Qt::Key_Down);
    QTest::keyClick(f.eFind, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(created.isEmpty());
    EXPECT_NE(f.SearchList(), nullptr) << "Enter on no hit keeps the search open";
}

TEST_F(MainForm, EnterOnAHitRunsTheItemAfterTheKeyEvent)
{
    TApplicationMainForm &f = show();
    registerFake(QStringLiteral("TxpMessagesForm"), [](FakeModuleForm *m) { QTimer::singleShot(0, m, &QWidget::hide); });
    f.eFind->setFocus();
    typeText(f.eFind, QStringLiteral("сообщ"));
    ASSERT_NE(f.SearchList(), nullptr);
    ASSERT_EQ(f.SearchList()->count(), 1);
    // No line is chosen when the search opens, so one press of Down moves from row -1 to row 0,
    // the only hit. Enter then has a line to act on.
    QTest::keyClick(f.eFind, Qt::Key_Down);
    QTest::keyClick(f.eFind, Qt::Key_Return);
    // Checked straight after the key click, before events are processed again. The wait on the
    // next line processes them, and only there may the form appear.
    EXPECT_TRUE(created.isEmpty()) << "queued, not run inside the key event";
    ASSERT_TRUE(QTest::qWaitFor([&] { return created.size() == 1; }, 60000)) << created.size();
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.SearchList() == nullptr; }, 60000));
    EXPECT_EQ(f.eFind->text(), QStringLiteral("Поиск"));
}

TEST_F(MainForm, ArrowsMoveOneLineEscClosesAndAPressElsewhereDoesToo)
{
    TApplicationMainForm &f = show();
    // Entering the edit opens the search with every entry and no line chosen.
    f.eFind->setFocus();
    QCoreApplication::processEvents();
    ASSERT_NE(f.SearchList(), nullptr);
    EXPECT_EQ(f.SearchList()->count(), f.SearchIndexCaptions().size());
    EXPECT_GT(f.SearchList()->count(), 2);
    EXPECT_EQ(f.SearchList()->currentRow(), -1);
    // One line per key, not above the first.
    QTest::keyClick(f.eFind, Qt::Key_Down);
    QTest::keyClick(f.eFind, Qt::Key_Down);
    EXPECT_EQ(f.SearchList()->currentRow(), 1);
    QTest::keyClick(f.eFind, Qt::Key_Up);
    QTest::keyClick(f.eFind, Qt::Key_Up);
    EXPECT_EQ(f.SearchList()->currentRow(), 0);
    // After Escape the list goes away with a later event, hence the wait. A press on another part
    // of the window, at the end of this test, closes the search at once and is checked without
    // one.
    QTest::keyClick(f.eFind, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.SearchList() == nullptr; }, 60000));
    EXPECT_EQ(f.eFind->text(), QStringLiteral("Поиск"));
    EXPECT_TRUE(f.SearchIndexCaptions().isEmpty());

    // Moves the focus out of the edit first, so the click that follows enters it afresh and opens
    // the search a second time.
    f.btnReports->setFocus();
    QCoreApplication::processEvents();
    QTest::mouseClick(f.eFind, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_NE(f.SearchList(), nullptr);
    // Just the press, without the release: the search must react to the press itself. The release
    // is sent after the checks, so that Qt is not left with a button held down.
    QTest::mousePress(f.Panel2, Qt::LeftButton);
    EXPECT_EQ(f.SearchList(), nullptr);
    EXPECT_TRUE(f.SearchIndexCaptions().isEmpty());
    QTest::mouseRelease(f.Panel2, Qt::LeftButton);
}

TEST_F(MainForm, HotKeysFollowTheRightsOfTheirTargets)
{
    rights.set(QStringLiteral("Режимы"), QStringLiteral("Журнал учета учебных занятий. Администратор"), QStringLiteral("Чтение"));
    TApplicationMainForm &f = show();
    // Shortcuts are delivered to the active window only. If the window is not active the key
    // presses below would have no effect, so the test stops here with a clear cause.
    ASSERT_TRUE(f.isActiveWindow());
    auto action = [&](const char *name) { return f.findChild<QAction *>(QLatin1String(name)); };
    EXPECT_TRUE(action("ActionBtnJournal")->isEnabled()) << "the administrator section alone enables the journal";
    EXPECT_TRUE(f.MenuItem(QStringLiteral("JournalMenuButton"))->isEnabled());
    EXPECT_FALSE(action("ActionBtnStudents")->isEnabled());
    EXPECT_TRUE(action("MenuFive")->isEnabled());
    EXPECT_TRUE(action("actFind")->isEnabled());

    // Ctrl+5 opens the report centre; Ctrl+1 drops the first menu down.
    registerFake(QStringLiteral("TxpLumeraMainForm"), [](FakeModuleForm *m) { QTimer::singleShot(0, m, &QWidget::hide); });
    QTest::keyClick(&f, Qt::Key_5, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return created.size() == 1; }, 60000)) << created.size();
    // The report centre's window is gone; the user is back in the main window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !created.first() || !created.first()->isVisible(); }, 60000));
    // The report centre was a window of its own and had taken the activation. Without bringing the
    // main window back, Ctrl+1 would not reach its shortcut.
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QTest::keyClick(&f, Qt::Key_1, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.pMenu1->isVisible(); }, 60000));
    // An open popup menu takes the keyboard, so it is closed before the next shortcut is tried.
    f.pMenu1->hide();
    // Ctrl+F puts the focus into the search.
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // The focus is put on a button, so that finding it in the search edit afterwards can only be
    // the work of Ctrl+F.
    f.btnReports->setFocus();
    QTest::keyClick(&f, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.eFind->hasFocus(); }, 60000));
    EXPECT_NE(f.SearchList(), nullptr);
}

// --- module commands and their modes

TEST_F(MainForm, AModuleNotBuiltIsNamedAndNothingOpens)
{
    show();
    // Counts hidden windows too, so a form that was created but not shown would also change the
    // number.
    const int before = int(QApplication::topLevelWidgets().size());
    // Every form of the menu is in this build now: a name no module registers.
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpFormOfNoModule");
    form->OpenModuleForm(request, QLatin1Char('W'), false, false);
    // The expected text comes from the same function the shell uses; what is checked here is that
    // the right name goes into it. The wording itself is spelled out in the test with the probe
    // module.
    EXPECT_EQ(shown(QStringLiteral("ShowWarning")), QStringList{xp::moduleNotAvailableText(QStringLiteral("TxpFormOfNoModule"))});
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), before);
}

TEST_F(MainForm, TheCurriculumCommandOpensTheCurriculumList)
{
    xp::testing::FakeAccess access(QStringLiteral("Полный"));
    SetAccessService(&access);
    const auto reset = qScopeGuard([] { SetAccessService(nullptr); });
    show();
    QString caption, made;
    // Must be set up before the command is run: RunCommand does not return until the list is
    // hidden, and the list is hidden by this callback.
    whenListLoaded([&](TxpLookForm *f) {
        caption = f->windowTitle();
        made = xp::moduleClassName(f);
        EXPECT_EQ(f->TableName(), QStringLiteral("curriculum"));
        EXPECT_EQ(f->AccessObject, QStringLiteral("Учебные планы"));
        f->hide();
    });
    form->RunCommand(QStringLiteral("dxButtonCurriculum"));
    EXPECT_TRUE(shown(QStringLiteral("ShowWarning")).isEmpty());
    // Captions of lists may end in a blank, as the one of the profiles does, so the text is
    // trimmed before the comparison.
    EXPECT_EQ(caption.trimmed().toStdString(), "Учебные планы");
    EXPECT_EQ(made.toStdString(), "CreateCurriculumLookForm");
}

TEST_F(MainForm, TheJournalsSettingsAndDiagnosticTestsCommandsOpenTheirForms)
{
    xp::testing::FakeAccess access(QStringLiteral("Полный"));
    SetAccessService(&access);
    const auto reset = qScopeGuard([] { SetAccessService(nullptr); });
    show();
    QString caption, made, table, key;
    whenListLoaded([&](TxpLookForm *f) {
        caption = f->windowTitle();
        made = xp::moduleClassName(f);
        table = f->TableName();
        key = f->KeyField();
        f->hide();
    });
    form->RunCommand(QStringLiteral("mDiagnosticTests"));
    EXPECT_TRUE(shown(QStringLiteral("ShowWarning")).isEmpty());
    EXPECT_EQ(caption.trimmed().toStdString(), "Диагностические работы");
    EXPECT_EQ(made.toStdString(), "TxpDiagnosticTestsLookForm");
    EXPECT_EQ(table.toStdString(), "diagnostic_tests");
    EXPECT_EQ(key.toStdString(), "dtid");

    QString settings;
    // The settings form is no list form, so it gets a poll of its own: it looks for a visible
    // window by class name and arms itself again every 20 ms. The lambda captures the function
    // object by reference; this holds because the command returns only after the form was found
    // and hidden, when no further timer is pending.
    std::function<void()> poll = [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && QLatin1String(w->metaObject()->className()) == QLatin1String("TxpKoefAchievementForm")) {
                settings = w->windowTitle();
                w->hide();
                return;
            }
        QTimer::singleShot(20, poll);
    };
    QTimer::singleShot(20, poll);
    form->RunCommand(QStringLiteral("KoefAchievButton"));
    EXPECT_TRUE(shown(QStringLiteral("ShowWarning")).isEmpty());
    EXPECT_EQ(settings.toStdString(), "Настройка индекса успеваемости");
}

// A module's entry point as the shell's list calls it: one form and one
// command of its own, through the contract only.
void registerProbeModule(xp::TModuleRegistry &Registry, int *Alive, QList<xp::TCommandRequest> *Commands,
                         QList<xp::TReportRequest> *Reports)
{
    // The callbacks keep the pointers passed in, so the targets must live as long as the
    // registrations. The caller has them as locals and takes the entries out again before it ends.
    Registry.RegisterReport(QStringLiteral("Порядок использования QR-кода"),
                            [Reports](const xp::TReportRequest &r) { Reports->append(r); });
    xp::TFormEntry departments;
    departments.Create = [Alive](const xp::TFormRequest &r) -> QWidget * {
        auto *f = new FakeModuleForm(r.Owner, Alive);
        f->Args = xp::FormRequestValues(r);
        // Queued before the form is returned to the shell, so it fires as soon as the shell waits
        // for the form, and the command comes back without help from the test.
        QTimer::singleShot(0, f, &QWidget::hide);
        return f;
    };
    Registry.RegisterForm(QStringLiteral("TxpDepartmentsForm"), departments);
    Registry.RegisterCommand(QStringLiteral("mbEduLevel2Groups"),
                             [Commands](const xp::TCommandRequest &r) { Commands->append(r); });
}

TEST_F(MainForm, ARegisteredModuleOpensItsFormAndTakesItsCommandAnAbsentOneIsNamed)
{
    show();
    QList<xp::TCommandRequest> commands;
    QList<xp::TReportRequest> moduleReports;
    registerProbeModule(xp::shellModules(), &alive, &commands, &moduleReports);
    // The form was not registered through registerFake, so its name is added by hand for TearDown.
    // This matters if an assertion fails before the explicit UnregisterForm further down.
    registered.append(QStringLiteral("TxpDepartmentsForm"));

    // Its form opens through the main window's command and is freed when hidden.
    form->RunCommand(QStringLiteral("DepartmentsMenuButton"));
    EXPECT_TRUE(shown(QStringLiteral("ShowWarning")).isEmpty());
    EXPECT_EQ(alive, 0);
    // Through the shell's services as another module would open it.
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpDepartmentsForm");
    request.Caption = QStringLiteral("Структура");
    xp::shellAccess().OpenForm(request, u'W');
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(shown(QStringLiteral("ShowWarning")).isEmpty());

    // The module's command replaces the shell's for that item, with the item's Tag.
    form->RunCommand(QStringLiteral("mbEduLevel2Groups"));
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands[0].Item, QStringLiteral("mbEduLevel2Groups"));
    EXPECT_EQ(commands[0].Tag, 2);
    EXPECT_EQ(commands[0].Owner, form.get());

    // Its report runs in the module, not in the shell's service.
    form->imgPrintQRClick();
    ASSERT_EQ(moduleReports.size(), 1);
    EXPECT_EQ(moduleReports[0].Name, QStringLiteral("Порядок использования QR-кода"));
    EXPECT_TRUE(reports.isEmpty());

    // Without the module the same command names what is missing and opens nothing.
    xp::shellModules().UnregisterForm(QStringLiteral("TxpDepartmentsForm"));
    // From here on the name is unknown to the registry. The menu command and the direct call each
    // give one warning with the same text, so two equal entries are expected, and the number of
    // windows must not change.
    const int before = int(QApplication::topLevelWidgets().size());
    form->RunCommand(QStringLiteral("DepartmentsMenuButton"));
    xp::shellAccess().OpenForm(request, u'W');
    EXPECT_EQ(shown(QStringLiteral("ShowWarning")),
              QStringList(2, QStringLiteral("Модуль \"TxpDepartmentsForm\" недоступен в этой сборке программы.")));
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), before);
    // A null handler takes the place of the module's own, for the command and the report alike.
    // The old handlers point to lists that are local to this test and must not be called after it.
    xp::shellModules().RegisterCommand(QStringLiteral("mbEduLevel2Groups"), nullptr);
    xp::shellModules().RegisterReport(QStringLiteral("Порядок использования QR-кода"), nullptr);
}

TEST_F(MainForm, JournalTwiceGivesTwoWindowsMessengerTwiceOne)
{
    show();
    registerFake(QStringLiteral("TxpqdmJournalForm"));
    // Two different menu entries lead to the same form. Both commands return while the windows are
    // still visible, so the journal is not waited for, and neither call reuses the window of the
    // other.
    form->RunCommand(QStringLiteral("JournalMenuButton"));
    form->RunCommand(QStringLiteral("btnJournal"));
    ASSERT_EQ(created.size(), 2);
    EXPECT_TRUE(created[0]->isVisible() && created[1]->isVisible());
    EXPECT_EQ(created[0]->parentWidget(), form.get()) << "the main window owns them";

    registerFake(QStringLiteral("TxpMessagesForm"));
    int secondReturned = 0;
    // Runs inside the first messenger command, which waits while its window is visible. The nested
    // command must find that window instead of making a fourth form; hiding it at the end lets the
    // outer command return. The counter proves that the nested call came back and that this block
    // ran at all.
    later([&] {
        ASSERT_EQ(created.size(), 3);
        created[2]->lower();
        // The second command returns at once and shows the same window.
        form->RunCommand(QStringLiteral("mnuMesseges"));
        ++secondReturned;
        EXPECT_EQ(created.size(), 3);
        EXPECT_TRUE(created[2]->isVisible());
        created[2]->hide();
    });
    form->RunCommand(QStringLiteral("mnuMesseges"));
    EXPECT_EQ(secondReturned, 1);
    EXPECT_TRUE(created[2].isNull()) << "freed once hidden";
    // The variable is cleared: a third command opens a new one.
    later([&] { created.last()->hide(); });
    form->RunCommand(QStringLiteral("mnuMesseges"));
    EXPECT_EQ(created.size(), 4);
}

TEST_F(MainForm, AVisibleWeeklyEditorBlocksTheGroupEditorAHiddenOneDoesNot)
{
    show();
    // Without a callback this form does not hide itself, so it stays open while the nested command
    // below is tried. The group editor gets one, because it is opened when nothing else is there
    // to close it.
    registerFake(QStringLiteral("TxpqdmSchedulingForm"));
    registerFake(QStringLiteral("TxpSchedulingGroupForm"), [](FakeModuleForm *m) { QTimer::singleShot(0, m, &QWidget::hide); });
    later([&] {
        ASSERT_EQ(created.size(), 1);
        EXPECT_EQ(created[0]->Args.value(QStringLiteral("ModeText")).toString(), QStringLiteral("Main"));
        form->RunCommand(QStringLiteral("mntScheduleGroupEdit"));
        EXPECT_EQ(shown(QStringLiteral("ShowInformation")), QStringList{QStringLiteral("Уже открыто окно редактирования расписания")});
        EXPECT_EQ(created.size(), 1);
        // Hidden, it no longer blocks; hiding it also ends its command.
        created[0]->hide();
    });
    form->RunCommand(QStringLiteral("mntScheduleEdit"));
    // By now the weekly editor is hidden and its command has ended, so the group editor opens and
    // becomes the second form created.
    form->RunCommand(QStringLiteral("mntScheduleGroupEdit"));
    EXPECT_EQ(created.size(), 2);
    EXPECT_EQ(alive, 0);
}

TEST_F(MainForm, CancelledFacultyPickerOpensNothingOtherwiseTheKeyAndLevelPass)
{
    show();
    registerFake(QStringLiteral("TxpqdmSchedulerForm"), [](FakeModuleForm *m) { QTimer::singleShot(0, m, &QWidget::hide); });
    // Set after show() and still effective, because the window asks through the services object. A
    // result of -1 means the picker was cancelled; 4 is the key of a chosen faculty.
    services.SelectFaculty = [](QWidget *) { return -1; };
    form->RunCommand(QStringLiteral("btnSchedule"));
    EXPECT_TRUE(created.isEmpty());
    services.SelectFaculty = [](QWidget *) { return 4; };
    form->RunCommand(QStringLiteral("btnSchedule"));
    // Opens the same form as the button before it, which gives the two forms expected below.
    form->RunCommand(QStringLiteral("mbEduLevel2Schedule"));
    ASSERT_EQ(created.size(), 2);
    EXPECT_EQ(alive, 0);
}

TEST(ShellFacultyPicker, TheDefaultAsksThePickerAModuleRegistered)
{
    // This build's organisation module registers one at start-up.
    const auto built = xp::shellModules().Service<xp::TFacultyPicker>();
    ASSERT_TRUE(built);
    // A copy of the picker is kept, not the pointer, because Provide replaces what is registered.
    // The guard puts the copy back, as the registry is shared with the tests that follow.
    const xp::TFacultyPicker kept = *built;
    const auto restore = qScopeGuard([&kept] { xp::shellModules().Provide<xp::TFacultyPicker>(kept); });
    int asked = 0;
    xp::shellModules().Provide<xp::TFacultyPicker>([&asked] {
        ++asked;
        return 7;
    });
    xp::TShellServices services;
    // The services are freshly made here and none of their callbacks is replaced, so the 7 can
    // only have come from the registered picker by way of the default. With no picker the default
    // answers 0, which differs from the -1 of a cancelled choice.
    EXPECT_EQ(services.SelectFaculty(nullptr), 7);
    EXPECT_EQ(asked, 1);
    // Without a picker every faculty is meant.
    xp::shellModules().Provide<xp::TFacultyPicker>(nullptr);
    EXPECT_EQ(services.SelectFaculty(nullptr), 0);
}

TEST_F(MainForm, ItsDestructionReleasesTheRangeLocksTheJournalRegistered)
{
    // This build's journal module registers the release at start-up.
    const auto built = xp::shellModules().Service<xp::TRangeLockRelease>();
    ASSERT_TRUE(built);
    const xp::TRangeLockRelease kept = *built;
    const auto restore = qScopeGuard([&kept] { xp::shellModules().Provide<xp::TRangeLockRelease>(kept); });
    int released = 0;
    xp::shellModules().Provide<xp::TRangeLockRelease>([&released] { ++released; });
    show();
    EXPECT_EQ(released, 0);
    // The window is destroyed here and not left to TearDown, because by then the guard has put the
    // module's own release back and the counter would stay at 0. The expected 1 also says that the
    // release is called once and not twice.
    form.reset();
    EXPECT_EQ(released, 1);
}

TEST_F(MainForm, AFailureWhileAFormIsOpenStillFreesIt)
{
    show();
    registerFake(QStringLiteral("TxpAllTeachersForm"));
    // Takes a copy of the registered entry and changes its refresh alone, so the form is still
    // created by the fake and then fails while it is being opened.
    xp::TFormEntry e = *xp::shellModules().FindForm(QStringLiteral("TxpAllTeachersForm"));
    e.Refresh = [](QWidget *) { throw Exception(QStringLiteral("refresh failed")); };
    xp::shellModules().RegisterForm(QStringLiteral("TxpAllTeachersForm"), e);
    // The fake has no callback that hides it. The command returns all the same, because the
    // exception ends it; the form must be freed on that way out, and the error must be reported
    // exactly once.
    form->RunCommand(QStringLiteral("TeachersButton"));
    ASSERT_EQ(created.size(), 1);
    EXPECT_TRUE(created[0].isNull());
    EXPECT_EQ(alive, 0);
    ASSERT_EQ(shown(QStringLiteral("ShowErrorReport")).size(), 1);
    EXPECT_TRUE(shown(QStringLiteral("ShowErrorReport"))[0].contains(QStringLiteral("refresh failed")));

}

TEST_F(MainForm, LevelsGoToTheGroupFormsAndCategoriesToTheLearners)
{
    show();
    registerFake(QStringLiteral("TxpGroupsUserHSLookForm"), [](FakeModuleForm *m) { QTimer::singleShot(0, m, &QWidget::hide); });
    registerFake(QStringLiteral("TxpAllStudentsForm"), [](FakeModuleForm *m) { QTimer::singleShot(0, m, &QWidget::hide); });
    for (const char *item : {"mbEduLevel1Groups", "mbEduLevel2Groups", "mbEduLevel3Groups", "mbEduLevel4Groups"})
        form->RunCommand(QLatin1String(item));
    ASSERT_EQ(created.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(created[i].isNull(), true);
    }
    // One refresh for each of the four group forms, which means that the shell refreshes a form on
    // opening it, whatever its level.
    EXPECT_EQ(refreshes, 4);
    // The first list is emptied before the second part. The new registration below replaces the
    // one for the learners' form, and its callback writes the category down before the form hides
    // itself.
    created.clear();
    QStringList seen;
    registerFake(QStringLiteral("TxpAllStudentsForm"), [&seen](FakeModuleForm *m) {
        seen.append(m->Args.value(QStringLiteral("Category")).toString());
        QTimer::singleShot(0, m, &QWidget::hide);
    });
    for (const char *item : {"btnStudents", "KursantyButton", "SlushatelPDO"})
        form->RunCommand(QLatin1String(item));
    // The general button passes no category at all, which reads as an empty string here; the other
    // two pass the text the form filters by.
    EXPECT_EQ(seen, (QStringList{QString(), QStringLiteral("Курсант"), QStringLiteral("Слушатель ДПО")}));
}

// --- the generic lists

TEST_F(MainForm, EveryListQueryAndFixedQueryRunsOnTheSchema)
{
    // The dialect check: each text the window sends, as it sends it.
    QStringList failed;
    // Runs one text and notes the label and the message if the database refuses it. Collecting
    // instead of stopping lets a single run name all the texts that fail.
    auto run = [&](const QString &label, const QString &text) {
        try {
            dm().CreateDataSetFromSQL(text);
        } catch (const std::exception &e) {
            failed.append(label + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        }
    };
    for (const xp::TReferenceList &l : xp::referenceLists()) {
        // A list whose section depends on the tag is tried with each tag from 0 up to its number
        // of sections less one. A list without such sections has size 0, and qMax still gives it
        // one run with tag 0. The apostrophe in the login checks that the text is quoted when it
        // is put into the query.
        for (int tag = 0; tag < qMax(1, int(l.SectionsByTag.size())); ++tag)
            run(l.Items.first(), xp::referenceListSql(l, mid, QStringLiteral("iv'anov"), tag, QStringLiteral("dev")));
    }
    namespace q = xp::mainsql;
    const QVariantList m{mid};
    run(QStringLiteral("MainPosition"), xp::format(q::MainPosition, m));
    run(QStringLiteral("MidFio"), xp::format(q::MidFio, m));
    run(QStringLiteral("ControlPlanManager"), q::ControlPlanManager);
    run(QStringLiteral("CountUnreadAnnouncements"), xp::format(q::CountUnreadAnnouncements, m));
    run(QStringLiteral("CountUnreadMessages"), xp::format(q::CountUnreadMessages, m));
    run(QStringLiteral("UnreadAnnouncementList"), xp::format(q::UnreadAnnouncementList, m));
    run(QStringLiteral("OwnPersonalFile"), q::OwnPersonalFile + QString::number(mid));
    run(QStringLiteral("PortalUrl"), q::PortalUrl);
    run(QStringLiteral("LibraryUrl"), q::LibraryUrl);
    run(QStringLiteral("TestUrl"), q::TestUrl);
    run(QStringLiteral("IsUrl"), q::IsUrl);
    // Commands can carry a query of their own among their values. Rows without one yield an empty
    // text and are passed over.
    for (const xp::TCommandRow &row : xp::mainCommandRows())
        if (const QString text = row.Values.toObject().value(QStringLiteral("SQL")).toString(); !text.isEmpty())
            run(row.Item, text);
    run(QStringLiteral("RecordCardFiles"), q::RecordCardFiles);
    run(QStringLiteral("RecordCardNames"), xp::format(q::RecordCardNames, {QStringLiteral("1,2")}));
    run(QStringLiteral("TeacherLoad"), q::TeacherLoadList + xp::format(q::TeacherLoadCathedraFilter, m) + q::TeacherLoadOrder);
    run(QStringLiteral("InfoRecordKeyHistory"), q::InfoRecordKeyHistory);
    run(QStringLiteral("InfoRecordKeyArticle"), q::InfoRecordKeyArticle);
    run(QStringLiteral("EventToolsPictures"), q::EventToolsPictures);
    run(QStringLiteral("CompetenceCategory"), QStringLiteral("select id, ") + q::CompetenceCategoryField
                                                  + QStringLiteral(" from competence_category"));
    run(QStringLiteral("CompetenceUsage"), xp::format(q::CompetenceCategoryUsage, {QStringLiteral("1")}));
    // The statements run through ExecuteSQL have no catch of their own, so a failure there ends up
    // in this block's handler and skips what is left of the block. The texts given to run() are
    // caught one by one as before.
    try {
        dm().ExecuteSQL(q::SchemaTables);
        run(QStringLiteral("DBTablesList"), q::DBTablesList + QStringLiteral("\r\n") + q::DBTablesDescribedOnly);
        run(QStringLiteral("DBTablesNewCount"), q::DBTablesNewCount);
        dm().ExecuteSQL(xp::format(q::FillReportCard, {QStringLiteral("1"), QStringLiteral("True")}));
        run(QStringLiteral("InfoRecordInsertHistory"), xp::format(q::InfoRecordInsertHistory, m));
        run(QStringLiteral("InfoRecordInsertArticle"), xp::format(q::InfoRecordInsertArticle, m));
    } catch (const std::exception &e) {
        failed.append(QString::fromUtf8(e.what()));
    }
    EXPECT_TRUE(failed.isEmpty()) << failed.join(u'\n').toStdString();
}

// Every generic list as the window's documentation names it: its table and
// key, then either the captions of the columns it shows after the key, in
// order, or its whole query (the lists that differ in more than columns).
TEST_F(MainForm, EveryListShowsTheColumnsItsDescriptionNames)
{
    struct Row
    {
        const char *item, *table, *key;
        std::vector<const char *> columns;
        // Null for a list that is checked by its columns. When it is set, columns stays empty and
        // the loop below compares the text and does not open the list.
        const char *query;
    };
    // The captions are compared exactly, so a trailing blank as in "Отрасль науки " and a caption
    // that appears twice are part of what is expected.
    const Row rows[] = {
        {"btProcessesTypes", "processes", "pid", {"Название", "Сокращение"}, nullptr},
        {"btProfile", "education_profiles", "pid", {"Номер", "Название"}, nullptr},
        {"btScienceAssoc", "Science_assoc", "said", {"Название", "Уровень"}, nullptr},
        {"btScienceAssocLevels", "science_assoc_levels", "salid", {"Название"}, nullptr},
        {"btScienceSpecialization", "science_specialization", "sid", {"Код", "Название специальности", "Отрасль науки "}, nullptr},
        {"btStructDivisionsLevels", "struct_divisions_levels", "sdlid", {"Код", "Название", "Сокращенное наименование"}, nullptr},
        {"btVocabulary", "xp_vocabulary", "vocabulary_id", {}, "select vocabulary_id, term \"Термин\", interpretation \"Перевод\" from xp_vocabulary order by term"},
        {"CancelLessonReasonsButton", "CancelLessonReasons", "clrid", {"Номер", "Название"}, nullptr},
        {"CompetenceCodesButton", "competence_codes", "compet_code_id", {}, "select cc.compet_code_id, cc.compet_code as \"Код компетенции\", CASE COALESCE(codetype,0) WHEN 0 THEN 'Типовой' WHEN 1 THEN 'ФГОС'  WHEN 2 THEN 'Квалификационные требования' WHEN 3 THEN 'ОПОП' ELSE '' END as \"Тип кода\", study_result\"Наименование компетенции\"\r\nfrom competence_codes cc \r\norder by cc.compet_code;"},
        {"dxBarButton38", "ip_white_list", "id", {}, "SELECT id, concat_ws('.',  coalesce(cast(ip1 as character varying),'*'),  coalesce(cast(ip2 as character varying),'*'),  coalesce(cast(ip3 as character varying),'*'),  coalesce(cast(ip4 as character varying),'*') ) \"Адрес\", comment as \"Описание\" FROM ip_white_list  ORDER BY 2,1"},
        {"dxBarButton89", "xp_kt_maket", "id", {}, "SELECT m.id, m.name as \"Название\", l.shortname as \"Уровень\",  (select count(*) from xp_kt_proekt where kt_maket=m.id) as \"Количество КТ\"  FROM xp_kt_maket m  LEFT JOIN education_levels l on l.ideducationlevel=m.educationlevel  WHERE name <> ''  ORDER BY name;"},
        {"EquipGroupsButton", "equip_group", "idequipgroup", {"Номер", "Название", "Норма обеспечения", "Группа"}, nullptr},
        {"EventFormButton", "acttype", "acid", {"Название"}, nullptr},
        {"EventToolsButton", "EventTools", "typeid", {}, "SELECT typeid, \r\n\t      alias AS \"Сокращение\", \r\n\t      typename AS \"Название\", \r\n\t      IF(Length(bmp) > 0, 'Есть', 'Нет') AS \"Логотип\", \r\n\t      est.name AS \"Системный вид занятия\" \r\nFROM eventtools e \r\nLEFT JOIN eventtools_system_type est ON est.id = e.system_typeid \r\nORDER BY est.sort, e.typename"},
        {"FinalCertButton", "qdm_FinalCert", "id", {"Индекс", "Название", "Цикл"}, nullptr},
        {"GradesValuesButton", "schedule_grades_values", "valid", {}, "SELECT \r\n  valid, \r\n  value \"Значение\", \r\n  text \"Примечание\", \r\n  isgrade::boolean \"Это оценка\", \r\n  CASE \r\n\t  WHEN (isgrade <> 0) AND (positive_grade = TRUE) THEN TRUE \r\n   ELSE FALSE \r\n  END::boolean \"Положительная\", \r\n  absent_sign::boolean \"Отстутствие\" \r\nFROM schedule_grades_values \r\nORDER BY value"},
        {"HolidaysButton", "holidays", "hid", {"Название", "Дата", "Примечание", "Перенос"}, nullptr},
        {"btDocsKinds", "docs_kinds", "did", {"Название"}, nullptr},
        {"btMetodAssoc", "method_assoc", "maid", {"AssocName", "Название", "LevelName", "Уровень", "AssocName"}, nullptr},
        {"btMetodAssocLevel", "method_assoc_levels", "malid", {"LevelName", "Название", "LevelName"}, nullptr},
        {"btMetodComplex", "teaching_kits", "tkid", {"KitName", "Название", "Преподаватель", "name", "Дисциплина", "KitName"}, nullptr},
        {"AcademicDegreeButton", "AcademicDegree", "agid", {"Сокращение", "Название"}, nullptr},
        {"AcademicTitleButton", "AcademicTitle", "atid", {"Сокращение", "Название"}, nullptr},
        {"EquipTypesButton", "equip_type", "id", {"Название", "Обязательный тип", "Норма обеспечения", "name"}, nullptr},
        {"miDutiesOfOfficials", "duties_officials", "id_duty", {"Заголовок", "№"}, nullptr},
        {"miMilitaryRanks", "military_rank", "id_mil_rank", {"Название", "Сокр. Название ", "Сокращение для подписи", "ОКИН 17", "Сортировка"}, nullptr},
        {"mntControlForms", "control_forms", "id", {"Название"}, nullptr},
        {"mntDisciplineTypes", "discipline_type", "discipline_type", {"Номер", "Название"}, nullptr},
        {"mntEdCycles", "c_edcycle", "c_edcycle", {"Номер", "Название"}, nullptr},
        {"mntExchangeJournal", "external_exchange_log", "id", {"дата обмена", "исполнитель", "направление обмена", "система", "CRC", "Успешно", "Результат"}, nullptr},
        {"mntGraficGroups", "calendar_groups", "id", {"Полное название", "Уч.год"}, nullptr},
        {"mntHonorBoard", "posts3", "postid", {}, "SELECT p.postid, p.posted::date as \"Дата размещения\", p.name as \"Поошряемый\",  (array['на доске','архивный'])[coalesce(p.status,0)+1] as \"статус\" FROM posts3 p WHERE p.cid=-100  ORDER BY  p.posted desc "},
        {"mntIOSLinks", "ios_links", "id", {"Название ресурса", "Эмблема"}, nullptr},
        {"mntKTQueries", "xp_kt_query", "id", {"Наименование"}, nullptr},
        {"mntMethodPlan", "method_plan", "id", {"Уч. год", "Статус", "Ответственный"}, nullptr},
        {"mntMilitaryTasks", "posts3", "postid", {}, "SELECT postid, name as \"Задача\",posted as \"Опубликовано\", xp_f_get_mid_fio(mid,1) as \"Разместил\" from posts3 where cid=-50 order by posted desc"},
        {"mntNews", "posts3", "postid", {}, "SELECT postid, name as \"Новость\",posted as \"Опубликовано\", xp_f_get_mid_fio(mid,1) as \"Автор\" from posts3 where cid=-30 order by posted desc"},
        {"mntquestionset", "questionset", "id", {}, "SELECT s.id, concat_ws(' ', crs.title, crs.course_index) as \"Дисциплина РПД\", s.name as \"Название\", \r\nconcat_ws('/', ey.name, tl.name) as \"Курс/Семестр\", concat_ws(' ',o.title_index,o.title) as \"Тема\", (select count(*) from questionset_content c join enroll_questions q on q.id=c.id_question where c.id_set=s.id) as \"Кол-во вопросов\", (select sum(q.score) from questionset_content c join enroll_questions q on q.id=c.id_question where c.id_set=s.id) as \"Сложность\", (select sum(q.worktime) from questionset_content c join enroll_questions q on q.id=c.id_question where c.id_set=s.id) as \"Время\" FROM questionset s \r\n join courses crs on crs.cid=s.cid  left join organizations o on o.oid=s.oid  left join termslist tl on tl.tlid=s.tlid  left join educationyears ey on ey.eyid=coalesce(tl.eyid,s.eyid) WHERE not coalesce(s.private,false) or (s.author=%0:d) ORDER BY 2,3 "},
        {"mntScienceClients", "xp_clients", "idclient", {"ОКПО", "Кр. название", "Название", "Регион", "Адрес"}, nullptr},
        {"mntScienceContracts", "xp_contracts", "idcontract", {"Дата договора", "Номер"}, nullptr},
        {"mntScienceFields", "xp_workfields", "idfield", {"Направление"}, nullptr},
        {"mntScienceWorkTypes", "order_types", "order_type_id", {"Вид деятельности"}, nullptr},
        {"mntSportGroup", "sport_groups", "id", {"№ ведомости", "Дата", "Проверяющий", "Участники"}, nullptr},
        {"mntSportTests", "sport_tests", "id", {"№", "Описание"}, nullptr},
        {"mntTFOBase", "training_facilites_object_bases", "tfobid", {"Пользовательское название Базы", "Военный округ", "name", "Установленное название Базы"}, nullptr},
        {"mntYearLoad", "year_load", "id", {"Учебный год", "Номер приказа", "Год.бюджет служ.вр. в/с, ч.", "Объем год. учебной нагр. в/с, в ч.", "Год.бюджет служ.вр. гражд, ч.", "Объем год. учебной нагр. гражд., в ч."}, nullptr},
        {"NewsLevelButton", "xp_news_levels", "news_level_id", {"Уровень"}, nullptr},
        {"NIRButton", "qdm_NIR", "id", {"Индекс", "Название", "Цикл"}, nullptr},
        {"OrderPhasesCouncilsButton", "order_okr_phases_councils", "id", {"Название", "НИР", "Шифр", "Этап", "Дата", "Протокол"}, nullptr},
        {"OrderPhasesDocsButton", "order_okr_phases_docs", "id", {"Название", "Шифр", "НИР", "Этап", "Дата"}, nullptr},
        {"PreparationStructure", "preparation_structure", "ps_id", {"Уровень образования", "Сокращение", "Категория обучающихся", "Число образовательных программ", "Число действующих образовательных программ"}, nullptr},
        {"ReportsMenuBtton", "xp_report", "xp_rpt_id", {}, "SELECT\r\n  xp_rpt_id, Name \"Название шаблона\", WhoCreate \"Кто создал\", WhenCreate \"Когда создал\",\r\n  WhoChange \"Кто изменил\", WhenChange \"Когда изменил\",\r\n  IF(IsUserReport = 0, 'Нет', 'Да') \"Пользовательский\",\r\n  IF(Enabled = 0, 'Нет', 'Да') \"Активен\", \"Order\" \"Сортировка\",\r\n  IF(IsConsolidated = 0, 'Нет', 'Да') \"Консолидированный\",\r\n  category Категория,\r\n  key_table \"Осн.таблица\"\r\nFROM xp_report\r\nWHERE ( coalesce(category,'')<>'Service' OR %0:s="},
        {"RoomTypesButton", "RoomTypes", "rtid", {"Тип элемента/аудиторного фонда", "Обязательный тип", "Норма обеспечения", "Назначение"}, nullptr},
        {"ScheduleCalendarButton", "schedule_calendar", "id_si", {"Номер и название", "Учебный период", "Учебный год", "Дата статуса", "Статус", "Расписание"}, nullptr},
        {"SchoolYearButton", "school_year", "xp_key", {"Название", "Дата начала", "Дата конца"}, nullptr},
        {"StudyYearsButton", "StudyYears", "syid", {"Номер", "Название"}, nullptr},
        {"TrainFacObjTypes_dxBarButton", "training_facilites_object_types", "tfotid", {"Тип объекта УМБ", "Обязательный тип", "Нормативное количество"}, nullptr},
        {"TrainingDirectButton", "training_directions", "training_direct_id", {"Индекс", "Направление", "Gen_GOS", "Поколение ФГОС", "Квалификация", "ОКСО", "Лицензия"}, nullptr},
        {"TrimestrButton", "terms", "trmid", {"name", "Учебный год", "Название", "Начало", "Окончание", "name"}, nullptr},
        {"dxBarButton40", "methodical_work_kinds", "kid", {}, "SELECT k.kid, k.kind_name \"Название\", coalesce(u.name, k.evaluate) as \"Параметр\" FROM methodical_work_kinds k   LEFT JOIN methodical_work_units u ON u.id = k.unit AND coalesce(u.mode,0) = coalesce(k.mode,0) WHERE coalesce(k.mode,0)=%d ORDER BY sorting;"},
        {"VideoMainMenuButton", "xp_video_config", "camid", {"Кабинет", "Видеопоток", "Описание", "Активна"}, nullptr},
        {"VusTitleButton", "vus", "id", {"Код", "Наименование"}, nullptr},
    };
    // Both sides must have the same number of lists. A list added to the program without a row
    // here fails at this point and does not go unnoticed.
    EXPECT_EQ(std::size(rows), xp::referenceLists().size());
    xp::testing::FakeAccess access(QStringLiteral("Полный"));
    SetAccessService(&access);
    const auto reset = qScopeGuard([] { SetAccessService(nullptr); });
    // The developer's list opens only for the developer login.
    services.DeveloperLogin = QStringLiteral("ivanov");
    show();
    for (const Row &r : rows) {
        // Adds the item's name to any failure inside this round of the loop; without it a wrong
        // caption would not tell which of the lists it belongs to.
        SCOPED_TRACE(r.item);
        const xp::TReferenceList *l = xp::findReferenceList(QString::fromUtf8(r.item));
        ASSERT_TRUE(l);
        EXPECT_EQ(l->TableName, QString::fromUtf8(r.table));
        EXPECT_EQ(l->KeyField, QString::fromUtf8(r.key));
        if (r.query) {
            EXPECT_EQ(l->Query, QString::fromUtf8(r.query));
            continue;
        }
        // The columns as the opened list shows them, the key hidden.
        QStringList titles;
        whenListLoaded([&titles](TxpLookForm *f) {
            // Walks the columns in the order they are displayed and leaves out invisible ones. The
            // key is hidden, so the expected captions start with the column after it.
            for (TColumnEh *c : f->DataGrid->ColumnsByPosition())
                if (c->Visible())
                    titles.append(c->Title());
            f->hide();
        });
        form->RunCommand(QString::fromUtf8(r.item));
        QStringList expected;
        for (const char *c : r.columns)
            expected << QString::fromUtf8(c);
        EXPECT_EQ(titles, expected);
    }
}

// The standards' form stores a standard's programme level in program_level:
// the list of programme levels counts the standards by it.
TEST_F(MainForm, TheProgrammeLevelsCountTheStandardsStoredWithTheirLevel)
{
    // Three standards share one level and differ in active: 1, 0 and no value. All three count as
    // programmes, and the expected 2 for the active ones means that the one without a value is
    // counted next to the 1.
    sql(QStringLiteral("insert into preparation_structure (ps_id, shortname, category) values (9871, 'Спец. 9871', 'Курсанты'); "
                       "insert into edu_direction (edu_direct_id, name, program_level, active) values "
                       "(9881, 'ФГОС 9881', 9871, 1), (9882, 'ФГОС 9882', 9871, 0), (9883, 'ФГОС 9883', 9871, NULL)"));
    xp::testing::FakeAccess access(QStringLiteral("Полный"));
    SetAccessService(&access);
    const auto reset = qScopeGuard([] { SetAccessService(nullptr); });
    show();
    QString counts;
    whenListLoaded([&counts](TxpLookForm *f) {
        // The columns are looked up by caption, so their order does not matter. A caption that is
        // not found leaves -1, which gives an invalid index and empty data, and the comparison at
        // the end fails.
        int shortName = -1, all = -1, active = -1;
        for (TColumnEh *c : f->DataGrid->Columns()) {
            if (c->Title() == QStringLiteral("Сокращение"))
                shortName = c->Index();
            else if (c->Title() == QStringLiteral("Число образовательных программ"))
                all = c->Index();
            else if (c->Title() == QStringLiteral("Число действующих образовательных программ"))
                active = c->Index();
        }
        QAbstractItemModel *m = f->DataGrid->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, shortName).data().toString() == QStringLiteral("Спец. 9871"))
                counts = m->index(r, all).data().toString() + u'|' + m->index(r, active).data().toString();
        f->hide();
    });
    // Returns after the list was hidden; counts then holds "3|2", all programmes first and the
    // active ones second, or stays empty if the level was not in the list.
    form->RunCommand(QStringLiteral("PreparationStructure"));
    EXPECT_EQ(counts, QStringLiteral("3|2"));
}

TEST_F(MainForm, AListOpensWithItsCaptionQueryAndRowsAndIsFreedWhenClosed)
{
    sql(QStringLiteral("insert into education_profiles (nr, name) values ('1', 'Командный'), ('2', 'Инженерный')"));
    // The list form applies the rights of its section.
    xp::testing::FakeAccess access(QStringLiteral("Полный"));
    SetAccessService(&access);
    const auto reset = qScopeGuard([] { SetAccessService(nullptr); });
    show();
    QString caption;
    int rows = -1;
    QStringList titles;
    QPointer<QWidget> list;
    whenListLoaded([&](TxpLookForm *f) {
        // A guarded pointer, so the check after the command can ask whether the list still exists
        // without touching freed memory.
        list = f;
        caption = f->windowTitle();
        rows = f->DataGrid->model()->rowCount();
        for (TColumnEh *c : f->DataGrid->ColumnsByPosition())
            if (c->Visible())
                titles.append(c->Title());
        EXPECT_EQ(f->TableName(), QStringLiteral("education_profiles"));
        EXPECT_EQ(f->AccessObject, QStringLiteral("Профили подготовки"));
        f->hide();
    });
    form->RunCommand(QStringLiteral("btProfile"));
    // The caption is compared untrimmed, with the blank at its end.
    EXPECT_EQ(caption, QStringLiteral("Профили подготовки "));
    EXPECT_EQ(rows, 2);
    // The key column is hidden.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Номер"), QStringLiteral("Название")}));
    // The fake notes what it was asked, as section and object with a slash between. This shows
    // that the list looked up its rights under the right name and did not just open because all
    // was allowed.
    EXPECT_TRUE(access.Asked.contains(QStringLiteral("Справочники/Профили подготовки"))) << access.Asked.join(u',').toStdString();
    EXPECT_TRUE(list.isNull());
}

TEST_F(MainForm, AReferenceListAddsThroughTheRecordFormOfItsTable)
{
    sql(QStringLiteral("insert into education_profiles (nr, name) values ('1', 'Командный')"));
    xp::testing::FakeAccess access(QStringLiteral("Полный"));
    SetAccessService(&access);
    const auto reset = qScopeGuard([] { SetAccessService(nullptr); });
    show();
    QString formClass;
    QString title;
    whenListLoaded([&](TxpLookForm *f) {
        // Created inside the callback, when the list is already up, so its step meets the record
        // form that CallAddForm opens and not the list itself.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // The list itself, then the record form its add opens.
        driver.then([&](QWidget *w) {
            auto *e = qobject_cast<TxpEditForm *>(w);
            ASSERT_TRUE(e) << w->metaObject()->className() << " " << w->windowTitle().toStdString();
            formClass = e->ClassName();
            title = e->windowTitle();
            auto *number = e->findChild<QLineEdit *>(QStringLiteral("edtNumber"));
            auto *name = e->findChild<QLineEdit *>(QStringLiteral("edtName"));
            ASSERT_TRUE(number && name);
            number->setText(QStringLiteral("2"));
            name->setText(QStringLiteral("Инженерный"));
            // Saving closes the record form, which lets CallAddForm return. The list is hidden
            // after that, and the row is then looked for in the database itself.
            e->SaveButton->click();
        });
        // The list's reload after the save.
        f->DataSource()->CallAddForm();
        f->hide();
    });
    form->RunCommand(QStringLiteral("btProfile"));
    EXPECT_EQ(formClass, QStringLiteral("TxpEducationProfileEditForm"));
    EXPECT_EQ(title, QStringLiteral("Новая запись"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from education_profiles where nr = '2' and name = 'Инженерный'")),
              QStringLiteral("1"));
}

// A modal form that closes itself while it is being shown (as a form does
// when its show handler finds it has nothing to show) ends its modal run.
TEST_F(MainForm, AModalDialogClosedWhileBeingShownEndsItsRun)
{
    class SelfClosingDialog : public QDialog
    {
    public:
        using QDialog::QDialog;

    protected:
        void showEvent(QShowEvent *e) override
        {
            // The order makes the case: the base class shows the dialog, the events are processed
            // in the middle of showing, and the dialog hides itself before show() has returned. A
            // run that starts its loop afterwards would wait for a window that is already gone.
            QDialog::showEvent(e);
            QCoreApplication::processEvents();
            hide();
        }
    };
    const QString name = QStringLiteral("TxpSelfClosingDialog");
    registered.append(name);
    QPointer<QDialog> dialog;
    xp::TFormEntry e;
    // The dialog is returned through a guarded pointer that the test keeps, so it can see after
    // the call that the shell has deleted it.
    e.Create = [&dialog](const xp::TFormRequest &r) -> QWidget * {
        dialog = new SelfClosingDialog(r.Owner);
        return dialog;
    };
    xp::shellModules().RegisterForm(name, e);
    show();
    xp::TFormRequest request;
    request.Name = name;
    request.Owner = form.get();
    // Before, this never returned: the dialog's loop ran with no window.
    form->OpenModuleForm(request, u'M', false, false);
    EXPECT_TRUE(dialog.isNull()) << "the modal form is freed once its run ends";
}

TEST_F(MainForm, AModalListLoadsItsRowsThroughAutoRefresh)
{
    sql(QStringLiteral("insert into science_assoc_levels (levelname) values ('Кафедральный')"));
    show();
    QString caption;
    int rows = -1;
    whenListLoaded([&](TxpLookForm *f) {
        caption = f->windowTitle();
        rows = f->DataGrid->model()->rowCount();
        f->hide();
    });
    // No access service is set in this test, unlike in most of its neighbours, and the list still
    // opens. The single seeded row must be there by the time the callback reads the model.
    form->RunCommand(QStringLiteral("btScienceAssocLevels"));
    EXPECT_EQ(caption, QStringLiteral("Уровни Научных объединений"));
    EXPECT_EQ(rows, 1);
}

TEST_F(MainForm, ReportTemplatesOfServiceAreListedForTheDeveloperOnly)
{
    sql(QStringLiteral("insert into xp_report (name, category) values ('Отчёт', 'Общие'), ('Служебный', 'Service')"));
    const xp::TReferenceList *l = xp::findReferenceList(QStringLiteral("ReportsMenuBtton"));
    ASSERT_NE(l, nullptr);
    // Wraps the query of the list into a count over the two seeded names, so other templates in
    // the table do not disturb the result. The closing semicolon has to be cut off, since it would
    // end the statement inside the brackets.
    auto count = [&](const QString &login, const QString &developer) {
        QString list = xp::referenceListSql(*l, mid, login, 0, developer);
        list.chop(1); // the closing ";"
        return value(QStringLiteral("select count(*) from (") + list
                     + QStringLiteral(") t where \"Название шаблона\" in ('Отчёт', 'Служебный')"))
            .toInt();
    };
    // An ordinary login sees only the general template, so 1. When the login equals the
    // developer's name, the service template is added and the count is 2.
    EXPECT_EQ(count(QStringLiteral("ivanov"), QStringLiteral("dev")), 1);
    EXPECT_EQ(count(QStringLiteral("dev"), QStringLiteral("dev")), 2);
    EXPECT_EQ(count(QString(), QString()), 1) << "no developer login configured";
    // If the quote in this login ended the literal, the condition would become true for all rows
    // and the count would be 2. It stays 1, the same as for any ordinary login.
    EXPECT_EQ(count(QStringLiteral("x' or true or '"), QStringLiteral("dev")), 1) << "the login is a literal";
}

TEST_F(MainForm, PicturesOfLessonKindsAreSavedAsPngFiles)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    {
        // The inner block destroys the buffer, and with it closes it, before the bytes are read
        // for the insert statement.
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        picture.save(&b, "PNG");
    }
    // One kind with a picture and one without. The second has nothing to save, so the export is
    // expected to report 1 file.
    sql(QStringLiteral("insert into eventtools (alias, typename, bmp) values ('Л/З', 'Лекция', decode('%1', 'hex')), ('С', 'Семинар', null)")
            .arg(QString::fromLatin1(png.toHex())));
    QTemporaryDir folder;
    services.SelectFolder = [&](QWidget *, const QString &) { return folder.path(); };
    show();
    EXPECT_EQ(form->ExportEventToolPictures(form.get()), 1);
    // The file name is made of the name and, in brackets, the short name. The slash in "Л/З" would
    // be read as a folder, so it appears as an underscore in the file name.
    EXPECT_TRUE(QFileInfo::exists(folder.path() + QStringLiteral("/Лекция(Л_З).png")));
}

// --- commands with their own steps

TEST_F(MainForm, RecordCardsForTwoFilesFillTwiceAndPreviewOneDocument)
{
    const qint32 a = addPerson(QStringLiteral("k1"), QStringLiteral("Алексеев"));
    const qint32 b = addPerson(QStringLiteral("k2"), QStringLiteral("Борисов"));
    const int fa = scalar(QStringLiteral("insert into xp_personal_file (mid) values (%1) returning xp_pf_id").arg(a)).toInt();
    const int fb = scalar(QStringLiteral("insert into xp_personal_file (mid) values (%1) returning xp_pf_id").arg(b)).toInt();
    // One main group with the owner 0, one with no owner at all: both are main groups.
    const int ga = scalar(QStringLiteral("insert into groupname (name, cid, owner_gid) values ('101', -1, 0) returning gid")).toInt();
    const int gb = scalar(QStringLiteral("insert into groupname (name, cid, owner_gid) values ('102', -1, null) returning gid")).toInt();
    sql(QStringLiteral("insert into students (mid) values (%1), (%2)").arg(a).arg(b));
    // Places each person in a group of their own. The two groups differ in how a main group is
    // marked, so both files are offered only if the query accepts an owner of 0 as well as none.
    sql(QStringLiteral("insert into groupuser (mid, gid, cid) values (%1, %2, -1), (%3, %4, -1)").arg(a).arg(ga).arg(b).arg(gb));
    services.GetAccess = [](const QString &, const QString &) { return QStringLiteral("Чтение"); };
    QList<int> offered;
    // Plays the user who ticks everything. It checks the table, key and query it is given, runs
    // that query itself and returns all the keys it finds, so offered also shows which files the
    // real picker would list and in which order.
    services.SelectValues = [&](const QString &t, const QString &k, const QString &q, const QString &, QList<int> &keys) {
        EXPECT_EQ(t, QStringLiteral("xp_personal_file"));
        EXPECT_EQ(k, QStringLiteral("xp_pf_id"));
        EXPECT_EQ(q, xp::mainsql::RecordCardFiles);
        std::unique_ptr<TqdmQuery> rows = dm().CreateDataSetFromSQL(q);
        for (rows->First(); !rows->Eof(); rows->Next())
            offered.append(rows->Fields()[0]->AsInteger());
        keys = offered;
        return true;
    };
    // The answer to the question about photographs. It is queued before the command asks, and it
    // comes back as the True in both calls of xp_fill_report_card.
    m_dialogs.addAnswer(true);
    show();
    record();
    form->RunCommand(QStringLiteral("mntCards"));
    EXPECT_EQ(offered, (QList<int>{fa, fb}));
    EXPECT_EQ(shown(QStringLiteral("ConfirmYesNo")), QStringList{QStringLiteral("Печатать с фото?")});
    QStringList fills;
    // The calls may have gone out as queries or as plain statements, so both kinds are searched.
    // The prefix keeps the other texts sent meanwhile out of the comparison.
    for (const QString &s : sqlOf(QueryCode) + sqlOf(ExecCode))
        if (s.startsWith(QLatin1String("SELECT xp_fill_report_card(")))
            fills.append(s);
    EXPECT_EQ(fills, (QStringList{QStringLiteral("SELECT xp_fill_report_card(%1, True)").arg(fa),
                                  QStringLiteral("SELECT xp_fill_report_card(%1, True)").arg(fb)}));
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[0].Name, QStringLiteral("Учебная карточка курсанта"));
    // Two files give the parts 1 and 2 of one document, each filled for its own person first. The
    // preview comes once, after both.
    EXPECT_EQ(reports[0].Part, 1);
    EXPECT_EQ(reports[1].Part, 2);
    EXPECT_EQ(reports[0].ParamNames, (QStringList{QStringLiteral("UserName"), QStringLiteral("GOU_Name"), QStringLiteral("Dep_Name")}));
    EXPECT_EQ(reports[0].ParamValues, (QVariantList{QStringLiteral("Иванов И.И."), QStringLiteral("Учебный центр"), QStringLiteral("Учебный отдел")}));
    EXPECT_EQ(previews, 1);
}

TEST_F(MainForm, RecordCardsWithoutRightOrWithoutSelectionStop)
{
    int pickers = 0;
    // Confirms the choice but leaves the keys empty, as a user does who ticks nothing. The counter
    // shows whether the picker was reached: without the right the command must stop before it.
    services.SelectValues = [&](const QString &, const QString &, const QString &, const QString &, QList<int> &keys) {
        ++pickers;
        keys.clear();
        return true;
    };
    services.GetAccess = [](const QString &, const QString &) { return QStringLiteral("нет"); };
    show();
    form->RunCommand(QStringLiteral("mntCards"));
    EXPECT_EQ(shown(QStringLiteral("ShowWarning")), QStringList{QStringLiteral("Вы не имеете права составлять данный отчёт.")});
    EXPECT_EQ(pickers, 0);
    services.GetAccess = [](const QString &, const QString &) { return QStringLiteral("Полный"); };
    form->RunCommand(QStringLiteral("mntCards"));
    EXPECT_EQ(shown(QStringLiteral("ShowInformation")), QStringList{QStringLiteral("Не отмечено ни одного личного дела.")});
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(previews, 0);
}

TEST_F(MainForm, RightsRefreshRunsOnlyWhenAnEditedRoleIsTheUsers)
{
    show();
    // Captured by reference and read when the form is created, so changing it between the two
    // commands decides what the second form reports.
    bool mine = false;
    registerFake(QStringLiteral("TxpUsersForm"), [&](FakeModuleForm *m) {
        EXPECT_TRUE(m->Args.value(QStringLiteral("LoadRoles")).toBool());
        // The form leaves its result in this property. The main window reads it after the form was
        // hidden, so it is set before the hide is queued.
        m->setProperty("EditedRoleIsMine", mine);
        QTimer::singleShot(0, m, &QWidget::hide);
    });
    // What the cache will contain after its next load. Until then the old rights apply, so the
    // menu item stays disabled after the first command and becomes enabled after the second, which
    // causes one load.
    rights.Reloaded[FakeRightsCache::key(QStringLiteral("Справочники"), QStringLiteral("Учебные года"))] = QStringLiteral("Полный");
    form->RunCommand(QStringLiteral("AccessMenuButton"));
    EXPECT_EQ(rights.Loads, 0);
    EXPECT_FALSE(form->MenuItem(QStringLiteral("SchoolYearButton"))->isEnabled());
    mine = true;
    form->RunCommand(QStringLiteral("AccessMenuButton"));
    EXPECT_EQ(rights.Loads, 1);
    EXPECT_TRUE(form->MenuItem(QStringLiteral("SchoolYearButton"))->isEnabled());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(alive, 0);
}

TEST_F(MainForm, TeacherBudgetsAreFilteredByCathedraWithoutTheAdministratorSection)
{
    show();
    QStringList queries;
    registerFake(QStringLiteral("TxpTeacherBudgetLookForm"), [&](FakeModuleForm *m) {
        queries.append(m->Args.value(QStringLiteral("SQL")).toString());
        QTimer::singleShot(0, m, &QWidget::hide);
    });
    form->RunCommand(QStringLiteral("mntTeacherLoad"));
    // Granted while the window is open and between the two commands. The first query therefore
    // carries the filter by the user's cathedra and the second one does not.
    rights.set(QStringLiteral("Режимы"), QStringLiteral("Распределение бюджета времени преподавательского состава. Администратор"),
               QStringLiteral("Чтение"));
    form->RunCommand(QStringLiteral("mntTeacherLoad"));
    ASSERT_EQ(queries.size(), 2);
    const QString filter = xp::format(xp::mainsql::TeacherLoadCathedraFilter, {mid});
    EXPECT_EQ(queries[0], xp::mainsql::TeacherLoadList + filter + xp::mainsql::TeacherLoadOrder);
    EXPECT_EQ(queries[1], xp::mainsql::TeacherLoadList + xp::mainsql::TeacherLoadOrder);
    // Comparing the texts says nothing about whether they are valid SQL, so both are run against
    // the database too.
    for (const QString &q : queries)
        EXPECT_NO_THROW(dm().CreateDataSetFromSQL(q));
}

TEST_F(MainForm, InstitutionTextIsCreatedOnceAndOpenedByTheRecordForm)
{
    show();
    QVariantList keys;
    registerFake(QStringLiteral("CreateEditForm"), [&](FakeModuleForm *m) {
        keys.append(m->Args.value(QStringLiteral("KeyValue")));
        EXPECT_EQ(m->Args.value(QStringLiteral("ParamText")).toString(), QStringLiteral("article"));
        EXPECT_EQ(m->Args.value(QStringLiteral("AccessSection")).toString(), QStringLiteral("Историческая справка"));
        QTimer::singleShot(0, m, &QWidget::hide);
    });
    // The first call finds no record and creates one; the second must find that record. Equal keys
    // and a count of 1 confirm it.
    form->RunCommand(QStringLiteral("mntInfoHistory"));
    form->RunCommand(QStringLiteral("mntInfoHistory"));
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[0], keys[1]);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from posts3 where cid = -10")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select name from posts3 where cid = -10")), QStringLiteral("Историческая справка"));
}

TEST_F(MainForm, PortalGetsTheTokenOnlyOverHttps)
{
    show();
    sql(QStringLiteral("insert into options (name, value) values ('is_url', 'http://portal.example')"));
    xpApp().UserInfo->TypedPassword = QStringLiteral("secret");
    // The user chose another database at login than the settings file names.
    const QString settingsDatabase = dm().Database;
    // Makes the name in the settings differ from the database the connection is using. The
    // assertion below makes sure they do differ, since otherwise the address in the token request
    // would look right whichever of the two was used.
    dm().Database = QStringLiteral("qova_from_settings");
    const auto restore = qScopeGuard([this, settingsDatabase] { dm().Database = settingsDatabase; });
    ASSERT_NE(dm().qdmConnection()->Database, dm().Database);
    QTest::mouseClick(form->btnPrivateAccount, Qt::LeftButton);
    EXPECT_EQ(tokenRequests, 0) << "no password over plain http";
    sql(QStringLiteral("update options set value = 'https://portal.example' where name = 'is_url'"));
    form->RunCommand(QStringLiteral("dxBarButton76"));
    EXPECT_EQ(tokenRequests, 1);
    // The path must contain the name of the connected database, not the one from the settings. The
    // login and the typed password go into this request and nowhere else, as the addresses opened
    // are checked below.
    EXPECT_EQ(tokenAsked, QStringList{QStringLiteral("https://portal.example|wxe/api/v1.0/%1/token|ivanov|secret").arg(db().name())});
    // The first entry comes from the plain address and has no parameters. In the second the token
    // takes the place of the login, and %27%27 is the encoded form of two apostrophes, an empty
    // quoted password.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("http://portal.example"),
                                   QStringLiteral("https://portal.example?login=tok&password=%27%27")}));
    // No token: the bare address.
    services.RequestAuthToken = [this](const QString &, const QString &, const QString &, const QString &, QString &) {
        ++tokenRequests;
        return false;
    };
    QTest::mouseClick(form->btnPrivateAccount, Qt::LeftButton);
    EXPECT_EQ(tokenRequests, 2);
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[2], QStringLiteral("https://portal.example"));
    // Drops the address opened without a token, which was compared above. Two entries remain, and
    // the same size after the library and internet commands shows that neither of them opened
    // anything.
    opened.removeLast();
    for (const QString &u : opened)
        EXPECT_FALSE(u.contains(QStringLiteral("secret")));
    // Unset addresses warn and open nothing.
    form->RunCommand(QStringLiteral("btnLibrary"));
    form->RunCommand(QStringLiteral("InternetButton"));
    EXPECT_EQ(shown(QStringLiteral("ShowWarning")),
              (QStringList{QStringLiteral("Не настроен сервер библиотеки"), QStringLiteral("Не настроен интернет сайт в общих настройках")}));
    EXPECT_EQ(opened.size(), 2);
}


TEST_F(MainForm, TheUnreadLinkOpensOnlyTheUnreadAnnouncements)
{
    seedAnnouncements(2);
    show();
    QList<QVariantMap> args;
    registerFake(QStringLiteral("TxpAnnouncementForm"), [&](FakeModuleForm *m) {
        args.append(m->Args);
        QTimer::singleShot(0, m, &QWidget::hide);
    });
    form->lAnnouncementInfoClick();
    ASSERT_EQ(args.size(), 1);
    EXPECT_TRUE(args[0].value(QStringLiteral("Unread")).toBool());
    EXPECT_TRUE(args[0].value(QStringLiteral("NoDateCheck")).toBool());
    const QStringList ids = args[0].value(QStringLiteral("Ids")).toString().split(u',');
    EXPECT_EQ(ids.size(), 2);
    // The ids are expected newest first, so the comparison covers their order and not just their
    // number. The list is read from the recipient table, which holds one unread row per seeded
    // announcement.
    EXPECT_EQ(ids, QString(value(QStringLiteral("select string_agg(announcement::text, ',' order by announcement desc) from "
                                                 "announcement_recipients where mid = %1 and readed = 0")
                                     .arg(mid)))
                       .split(u','));
    EXPECT_GT(args[0].value(QStringLiteral("MinDate")).toDouble(), 0);
    EXPECT_EQ(refreshes, 1) << "the list loads at once";
    // All read: the ordinary list, as the menu opens it.
    sql(QStringLiteral("update announcement_recipients set readed = 1"));
    form->lAnnouncementInfoClick();
    ASSERT_EQ(args.size(), 2);
    EXPECT_FALSE(args[1].value(QStringLiteral("NoDateCheck")).toBool());
    EXPECT_FALSE(args[1].contains(QStringLiteral("Ids")));
    EXPECT_EQ(alive, 0);
}

TEST_F(MainForm, TableDescriptionsWarnOfNewTablesAndHideUndescribedOnesWithoutTheRight)
{
    // Three entries: a table with a description, one whose description is empty, and a described
    // one that is not in the database. Without the right the described two are listed, with it all
    // 3; a missing table does not drop out in either case.
    sql(QStringLiteral("insert into qdm_datasets (dsname, dstype, dstranslate, dsdescript) values "
                       "('people', 't', 'Люди', 'Все лица'), ('posts3', 't', '', ''), ('gone_table', 't', 'Нет её', 'Описание')"));
    show();
    QList<QVariantMap> args;
    QList<int> rowsSeen;
    registerFake(QStringLiteral("TxpDBTablesLookForm"), [&](FakeModuleForm *m) {
        args.append(m->Args);
        // The query is run while the form is being created, at the point where the real form would
        // load its rows, so each opening is measured with the rights of that moment.
        rowsSeen.append(int(dm().CreateDataSetFromSQL(m->Args.value(QStringLiteral("SQL")).toString())->RecordCount()));
        QTimer::singleShot(0, m, &QWidget::hide);
    });
    form->RunCommand(QStringLiteral("DBTablesMenuButton"));
    rights.set(QStringLiteral("Справочники"), QStringLiteral("Описание таблиц: таблицы без описания"), QStringLiteral("Чтение"));
    form->RunCommand(QStringLiteral("DBTablesMenuButton"));
    ASSERT_EQ(args.size(), 2);
    EXPECT_EQ(args[0].value(QStringLiteral("Caption")).toString(),
              QStringLiteral("Таблицы    Внимание! В базе присутствуют новые таблицы!"));
    EXPECT_EQ(args[0].value(QStringLiteral("AccessGroup")).toString(), QStringLiteral("Настройка"));
    EXPECT_EQ(rowsSeen, (QList<int>{2, 3})) << "without the right only described tables";
    EXPECT_TRUE(args[1].value(QStringLiteral("SQL")).toString().endsWith(QStringLiteral("'xp_log_settings')")));
}

TEST_F(MainForm, ChangeOfUserStartsTheProgramWithoutArgumentsAndCloses)
{
    QStringList started;
    // Puts the program and its arguments into one list. A list with a single entry then proves
    // both that the same executable was started and that it got no arguments.
    services.StartProcess = [&](const QString &program, const QStringList &arguments) {
        started.append(program);
        started += arguments;
        return true;
    };
    xpApp().UserInfo->TypedPassword = QStringLiteral("secret");
    show();
    form->RunCommand(QStringLiteral("ChangeUser"));
    EXPECT_EQ(started, QStringList{QCoreApplication::applicationFilePath()});
    // The window is closed but still exists at this point. It is destroyed by the reset below, and
    // the typed password is checked only after that.
    EXPECT_FALSE(form->isVisible());
    // The password typed at login is wiped when the window goes.
    form.reset();
    EXPECT_TRUE(xpApp().UserInfo->TypedPassword.isEmpty());
}

} // namespace
} // namespace xp::ds::testing
