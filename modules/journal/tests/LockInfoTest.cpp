// The range locks across clients: server locks, the holder search and the
// journals' protocol, against the real data service with a second client.
#include "FixtureLogin.h"
#include "JournalRangeLocks.h"
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "ModuleContract.h"
#include "ModuleServices.h"
#include "TestDataService.h"
#include "internallockunit.h"
#include "lockinfounit.h"
#include "qdmDBClient.h"
#include "qdmDataSet.h"
#include "XmlText.h"
#include "xpDataModuleUnit.h"

#include <QWidget>

#include <memory>

// Declared here because the last test calls it directly, to fill a registry of its own.
void registerJournalModule(xp::TModuleRegistry &Registry);

namespace {

// Plays both sides of a lock conflict: this program through TJournalRangeLocks and
// ListRangeLockHolders, another one through a second TqdmConnection made by client(). A journal's
// cycle is BeforeLoad, which withdraws the old range, AddLesson for the keys read, then AfterLoad,
// which looks for conflicts and registers the new range. The range is kept in two places, the
// program-wide InternalRangeLocks list and the service, and tests check both. Since that list is
// shared by all windows of the program, it is emptied around each test.
class RangeLocks : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // An entry left in the program-wide list would look like another window of this program
        // and change which message a test gets.
        RangeLockReleaseAll();
    }
    void TearDown() override
    {
        RangeLockReleaseAll();
        ModuleTest::TearDown();
    }

    // Another program on the same database, announced with this type and name.
    std::unique_ptr<TqdmConnection> client(qint32 type, const QString &name)
    {
        // The service's host and port come from the test environment, while the database is the
        // fixture's own, so both clients meet on the same data.
        const xp::testing::TestDataService service;
        auto c = std::make_unique<TqdmConnection>();
        c->SetRemoteHost(service.host());
        c->SetRemotePort(service.port());
        c->Database = db().name();
        // Type and name are set before Open, so the client is announced with them when it
        // connects.
        c->ClientRunMode = TClientRunMode(type);
        c->ConnectionTag = name;
        c->ProgramName = QStringLiteral("qova");
        c->Open();
        // An EXPECT, because an ASSERT returns without a value and so cannot be used in a function
        // that returns the connection.
        EXPECT_TRUE(xp::testing::logInAsFixture(*c));
        // A blank name is only kept when set after identifying.
        if (name.trimmed().isEmpty()) {
            c->ConnectionTag = name;
            c->SetClientName();
        }
        return c;
    }

    // The default owner is used where the range only serves as a question to the holder search;
    // locks that are really placed give an owner of their own. lockOn({17, 18}).AsJSON() reads "{
    // \"sheids\" : [17, 18] }".
    static TRangeLockObject lockOn(std::initializer_list<qint32> sheids, quint64 owner = 4242)
    {
        TRangeLockObject lock(QStringLiteral("sheids"), owner, QString());
        for (qint32 v : sheids)
            lock.AddValue(QStringLiteral("sheids"), v);
        return lock;
    }

    // The window is never shown; it supplies a handle as lock owner and a caption for the conflict
    // message. Tests declare it before the TJournalRangeLocks built on it, so it is destroyed
    // after them.
    static std::unique_ptr<QWidget> window(const QString &caption)
    {
        auto w = std::make_unique<QWidget>();
        w->setWindowTitle(caption);
        return w;
    }

    // The lock texts this program holds on the service.
    QStringList myServerLocks()
    {
        // Entries read "sheids|{ \"sheids\" : [105, 106] }": the lock's kind and its whole range
        // text, asked from the service under this program's own client id.
        QStringList texts;
        TqdmConnection &c = *dm().qdmConnection();
        const auto rows = c.GetClientLocks(qint32(c.GetClientID()));
        for (rows->First(); !rows->Eof(); rows->Next())
            texts.append(rows->FindField(u"Table")->AsString() + u'|' + rows->FindField(u"KeyField")->AsString());
        return texts;
    }

    // Each test takes lesson keys of its own: the service lists the clients of
    // every test running beside it.

    // What the protocol of a window shows, collected instead of a box.
    struct Shown
    {
        QStringList texts;
        TJournalRangeLocks::TShowInformation hook()
        {
            // The returned function keeps a pointer to this Shown, so the object has to live as
            // long as the hook may be called.
            return [this](const QString &t) { texts.append(t); };
        }
    };
};

// Takes one conflict from start to end: the search finds the holder, the window is told and
// marked, and after the holder lets go the next load is free again.
TEST_F(RangeLocks, AnotherClientsOverlappingRangeNamesItsClientName)
{
    // The spaces at both ends are deliberate: the name must come back exactly as the client
    // announced it.
    const QString name = QStringLiteral("  Кабинет 12 (Петров) ");
    auto b = client(1, name);
    // B's window placed its range the way a journal does; B runs in this
    // test program, so its lock goes through B's own connection.
    const TRangeLockObject held = lockOn({105}, 777);
    b->AddLock(held.TableName, held.AsJSON(), QVariant::fromValue(held.Owner));

    // One common lesson is enough, here 105. The next line asks for 106 and 107, which B does not
    // hold, and gets an empty text.
    EXPECT_EQ(ListRangeLockHolders(lockOn({105, 106})), name);
    EXPECT_EQ(ListRangeLockHolders(lockOn({106, 107})), QString());
    TRangeLockObject otherKind(QStringLiteral("groups"), 4242, QString());
    otherKind.AddValue(QStringLiteral("sheids"), 5);
    EXPECT_EQ(ListRangeLockHolders(otherKind), QString());

    // The protocol tells the user and the window goes read-only.
    auto w = window(QStringLiteral("Журнал"));
    TJournalRangeLocks locks(w.get());
    Shown shown;
    locks.BeforeLoad();
    locks.AddLesson(105);
    locks.AddLesson(106);
    const TRangeLockCheck check = locks.AfterLoad(true, shown.hook());
    // Empty because no window of this program is involved; the holder came from the service.
    EXPECT_EQ(check.Caption, QString());
    EXPECT_EQ(check.Holder, name);
    EXPECT_EQ(check.Message, QStringLiteral("Запись редактируется пользователем ") + name);
    EXPECT_EQ(shown.texts, QStringList{check.Message});
    EXPECT_TRUE(check.LockedByOthers);
    EXPECT_TRUE(locks.LockedByOthers());
    // It still holds its range, here and on the service.
    EXPECT_EQ(myServerLocks(), QStringList{QStringLiteral("sheids|{ \"sheids\" : [105, 106] }")});
    ASSERT_EQ(InternalRangeLocks().size(), 1u);

    // B let go: the reload is editable again and says nothing.
    b->RemoveLock(held.TableName, held.AsJSON(), QVariant::fromValue(held.Owner));
    locks.BeforeLoad();
    // BeforeLoad alone clears the conflict mark and withdraws this window's range from the
    // service; AfterLoad decides the mark anew.
    EXPECT_FALSE(locks.LockedByOthers());
    EXPECT_TRUE(myServerLocks().isEmpty());
    locks.AddLesson(105);
    const TRangeLockCheck again = locks.AfterLoad(true, shown.hook());
    EXPECT_EQ(again.Message, QString());
    EXPECT_FALSE(locks.LockedByOthers());
    // Still the one message of the first load.
    EXPECT_EQ(shown.texts.size(), 1);
}

// A client counts as a holder only with type 1, 2 or 3, a name that is not blank, and a lock that
// overlaps. Each case connects a client that differs from a valid one in one respect.
TEST_F(RangeLocks, OnlyTheProgramsOwnTypesWithANameAndLocksCount)
{
    const struct
    {
        const char *what;
        qint32 type;
        QString name;
        bool lock;
        bool found;
    } cases[] = {
        {"type 1", 1, QStringLiteral("Кабинет 1"), true, true},
        {"type 2", 2, QStringLiteral("Киоск"), true, true},
        {"type 3", 3, QStringLiteral("Меню"), true, true},
        {"type 4", 4, QStringLiteral("Права организации"), true, false},
        {"type 5", 5, QStringLiteral("Обновление"), true, false},
        {"a blank name", 1, QStringLiteral("   "), true, false},
        {"no locks", 1, QStringLiteral("Без блокировок"), false, false},
    };
    // Raised for every case, so a lock still listed from a closed client is never mistaken for the
    // new one by its owner.
    quint64 owner = 100;
    for (const auto &c : cases) {
        auto b = client(c.type, c.name);
        const QString text = lockOn({205}).AsJSON();
        ++owner;
        if (c.lock)
            b->AddLock(QStringLiteral("sheids"), text, QVariant::fromValue(owner));
        // Asks for 205 and 206 while at most 205 is held, so an overlap and not an equal range
        // decides.
        EXPECT_EQ(ListRangeLockHolders(lockOn({205, 206})), c.found ? c.name : QString()) << c.what;
        // Gone before the next case, whenever the service notices the close.
        b->RemoveLock(QStringLiteral("sheids"), text, QVariant::fromValue(owner));
    }
}

// Checks the lock from the outside, as a second client reads it: kind, range text and owner
// handle.
TEST_F(RangeLocks, TheServerLockIsTheRangeTextUnderTheWindowHandle)
{
    auto w = window(QStringLiteral("Журнал"));
    TJournalRangeLocks locks(w.get());
    EXPECT_EQ(locks.Owner(), quint64(w->winId()));
    locks.BeforeLoad();
    for (qint32 v : {17, 18, 25})
        locks.AddLesson(v);
    // A hook that does nothing keeps a message box from opening if there were a conflict.
    locks.AfterLoad(true, [](const QString &) {});

    // What another program sees of this one.
    auto b = client(1, QStringLiteral("Кабинет 2"));
    const qint64 me = dm().qdmConnection()->GetClientID();
    const auto clients = b->GetClients();
    ASSERT_TRUE(clients);
    bool listed = false;
    for (clients->First(); !clients->Eof(); clients->Next())
        if (clients->FindField(u"ID")->AsLargeInt() == me) {
            listed = true;
            // A range is one lock however many lessons it covers; here three lessons count as 1.
            EXPECT_EQ(clients->FindField(u"LocksCount")->AsInteger(), 1);
        }
    // Without this check the loop would also pass if this program were missing from the list.
    EXPECT_TRUE(listed);
    const auto rows = b->GetClientLocks(qint32(me));
    ASSERT_TRUE(rows);
    rows->First();
    ASSERT_FALSE(rows->Eof());
    EXPECT_EQ(rows->FindField(u"Table")->AsString(), QStringLiteral("sheids"));
    EXPECT_EQ(rows->FindField(u"KeyField")->AsString(), QStringLiteral("{ \"sheids\" : [17, 18, 25] }"));
    EXPECT_EQ(quint64(rows->FindField(u"KeyValue")->AsLargeInt()), locks.Owner());

    // A range of 300 lessons is placed as well.
    locks.BeforeLoad();
    // Keys 1000000 to 1000299, to show that a long range text arrives whole; the comparison below
    // is with the full text.
    for (qint32 v = 0; v < 300; ++v)
        locks.AddLesson(1000000 + v);
    locks.AfterLoad(true, [](const QString &) {});
    // Still one: BeforeLoad took the three-lesson range back before the long one was placed.
    ASSERT_EQ(myServerLocks().size(), 1);
    EXPECT_EQ(myServerLocks().front(), QStringLiteral("sheids|") + locks.ServerLock().AsJSON());
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

// Lesson 301 is held by a window of this program and 302 by another client, so the second journal
// meets both conflicts at once. The message names the window, yet the holder is filled in too,
// which shows that a local hit does not end the search.
TEST_F(RangeLocks, AWindowOfThisProgramComesFirstButTheServiceIsStillAsked)
{
    auto b = client(1, QStringLiteral("Кабинет 7"));
    b->AddLock(QStringLiteral("sheids"), lockOn({302}).AsJSON(), QVariant::fromValue(quint64(55)));
    auto w1 = window(QStringLiteral("Журнал группы 101")), w2 = window(QStringLiteral("Журнал группы 102"));
    TJournalRangeLocks first(w1.get()), second(w2.get());
    Shown shown;
    first.BeforeLoad();
    for (qint32 v : {301})
        first.AddLesson(v);
    // The first window asks only for 301, so the other client's 302 does not concern it.
    EXPECT_FALSE(first.AfterLoad(true, shown.hook()).LockedByOthers);

    second.BeforeLoad();
    second.AddLesson(301);
    second.AddLesson(302);
    const TRangeLockCheck check = second.AfterLoad(true, shown.hook());
    EXPECT_EQ(check.Caption, QStringLiteral("Журнал группы 101"));
    EXPECT_FALSE(check.Holder.isEmpty());
    EXPECT_EQ(shown.texts, QStringList{QStringLiteral("Записи уже редактируются в окне \"Журнал группы 101\"")});
    EXPECT_TRUE(second.LockedByOthers());
}

// Walks two windows through separate ranges, an overlap, and the closing of one of them.
TEST_F(RangeLocks, TwoWindowsOfOneProgram)
{
    auto w1 = window(QStringLiteral("Журнал: 1 курс")), w2 = window(QStringLiteral("Журнал: 2 курс"));
    // Held by pointer so that it can be destroyed in the middle of the test, the way a closing
    // window does it.
    auto one = std::make_unique<TJournalRangeLocks>(w1.get());
    TJournalRangeLocks two(w2.get());
    EXPECT_NE(one->Owner(), 0u);
    EXPECT_NE(one->Owner(), two.Owner());
    Shown shown;
    one->BeforeLoad();
    one->AddLesson(401);
    one->AddLesson(402);
    EXPECT_EQ(one->AfterLoad(true, shown.hook()).Message, QString());

    two.BeforeLoad();
    two.AddLesson(403);
    two.AddLesson(404);
    EXPECT_EQ(two.AfterLoad(true, shown.hook()).Message, QString());
    EXPECT_FALSE(two.LockedByOthers());

    // The range moves from 403 and 404 to 402 and 403; only 402 belongs to the first window, and
    // that is enough for the conflict.
    two.BeforeLoad();
    two.AddLesson(402);
    two.AddLesson(403);
    const TRangeLockCheck check = two.AfterLoad(true, shown.hook());
    EXPECT_EQ(check.Message, QStringLiteral("Записи уже редактируются в окне \"Журнал: 1 курс\""));
    EXPECT_TRUE(two.LockedByOthers());
    // Its own earlier entry was withdrawn before, so only one each.
    EXPECT_EQ(InternalRangeLocks().size(), 2u);

    // The first window closes: both its registrations go.
    one.reset();
    EXPECT_EQ(InternalRangeLocks().size(), 1u);
    // The second window registered its range in spite of the conflict, so that is what remains.
    EXPECT_EQ(myServerLocks(), QStringList{QStringLiteral("sheids|{ \"sheids\" : [402, 403] }")});
    two.BeforeLoad();
    two.AddLesson(402);
    EXPECT_EQ(two.AfterLoad(true, shown.hook()).Message, QString());
    EXPECT_FALSE(two.LockedByOthers());
    EXPECT_EQ(shown.texts.size(), 1);
}

// BeforeLoad withdraws the old range in both places, and AfterLoad(false) then registers nothing,
// so a journal that became empty blocks nobody.
TEST_F(RangeLocks, ALoadWithoutRowsRegistersAndAsksNothing)
{
    auto w = window(QStringLiteral("Журнал"));
    TJournalRangeLocks locks(w.get());
    Shown shown;
    locks.BeforeLoad();
    locks.AddLesson(508);
    locks.AfterLoad(true, shown.hook());
    ASSERT_EQ(myServerLocks().size(), 1);

    locks.BeforeLoad();
    // Both withdrawn with the text they were placed with, both emptied.
    EXPECT_TRUE(myServerLocks().isEmpty());
    EXPECT_TRUE(InternalRangeLocks().empty());
    // The kind's value list stays, only emptied, so the text is the list with nothing in it and
    // not "{}".
    EXPECT_EQ(locks.LocalLock().AsJSON(), QStringLiteral("{ \"sheids\" : [] }"));
    EXPECT_EQ(locks.ServerLock().AsJSON(), QStringLiteral("{ \"sheids\" : [] }"));
    const TRangeLockCheck check = locks.AfterLoad(false, shown.hook());
    EXPECT_EQ(check.Message, QString());
    EXPECT_FALSE(locks.LockedByOthers());
    EXPECT_TRUE(InternalRangeLocks().empty());
    EXPECT_TRUE(shown.texts.isEmpty());
}

// An empty range overlaps with nothing, whether it is a journal without lessons or the bare "{}"
// of another client. Both journals report rows, so this differs from a load without any.
TEST_F(RangeLocks, ALessonlessRangeConflictsWithNobody)
{
    // Two journals whose loads read rows but no lesson key.
    auto w1 = window(QStringLiteral("Журнал 1")), w2 = window(QStringLiteral("Журнал 2"));
    TJournalRangeLocks one(w1.get()), two(w2.get());
    auto b = client(1, QStringLiteral("Кабинет 3"));
    b->AddLock(QStringLiteral("sheids"), QStringLiteral("{}"), QVariant::fromValue(quint64(31)));
    Shown shown;
    one.BeforeLoad();
    EXPECT_EQ(one.AfterLoad(true, shown.hook()).Message, QString());
    two.BeforeLoad();
    const TRangeLockCheck check = two.AfterLoad(true, shown.hook());
    EXPECT_EQ(check.Caption, QString());
    EXPECT_EQ(check.Holder, QString());
    EXPECT_FALSE(two.LockedByOthers());
}

// An unreachable service must not keep a journal from opening: the search answers with an empty
// text, the same as for no holder, and no box appears.
TEST_F(RangeLocks, WithoutTheServiceTheSearchEndsWithoutAHolder)
{
    auto b = client(1, QStringLiteral("Кабинет 9"));
    b->AddLock(QStringLiteral("sheids"), lockOn({705}).AsJSON(), QVariant::fromValue(quint64(9)));
    // Shows that the holder is found while the service answers, so the empty text after the
    // disconnect has a single cause.
    ASSERT_EQ(ListRangeLockHolders(lockOn({705})), QStringLiteral("Кабинет 9"));
    TqdmConnection &c = *dm().qdmConnection();
    c.ReconnectTimeOut = 0;
    c.Close();
    // With the port changed, opening the connection again cannot reach the service.
    c.SetRemotePort(1);
    EXPECT_EQ(ListRangeLockHolders(lockOn({705})), QString());
    // The protocol loads on, quietly.
    auto w = window(QStringLiteral("Журнал"));
    TJournalRangeLocks locks(w.get());
    Shown shown;
    locks.BeforeLoad();
    locks.AddLesson(705);
    EXPECT_EQ(locks.AfterLoad(true, shown.hook()).Message, QString());
    EXPECT_TRUE(shown.texts.isEmpty());
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    // The program's own list does not depend on the service, so windows of this program still see
    // each other's ranges.
    EXPECT_EQ(InternalRangeLocks().size(), 1u);
}

// The other tests pass a hook; here AfterLoad runs without one, so the real box comes up.
TEST_F(RangeLocks, TheConflictIsAnInformationBox)
{
    auto w1 = window(QStringLiteral("Журнал А")), w2 = window(QStringLiteral("Журнал Б"));
    TJournalRangeLocks one(w1.get()), two(w2.get());
    one.BeforeLoad();
    one.AddLesson(911);
    one.AfterLoad(true);
    two.BeforeLoad();
    two.AddLesson(911);
    // Set up before the conflicting call, because a modal box holds AfterLoad until something
    // presses its button.
    xp::testing::ModalDriver d;
    d.press(QStringLiteral("Ок"));
    two.AfterLoad(true);
    ASSERT_EQ(d.seen().size(), 1);
    EXPECT_EQ(d.seen()[0].text, QStringLiteral("Записи уже редактируются в окне \"Журнал А\""));
    EXPECT_EQ(d.seen()[0].buttons, QStringList{QStringLiteral("Ок")});
    EXPECT_TRUE(two.LockedByOthers());
}

// Fills a separate registry the way the program would and uses the release service from it.
TEST_F(RangeLocks, TheModulesRegistrationReleasesTheListAndReadsWindows1251)
{
    xp::TModuleRegistry registry;
    registerJournalModule(registry);
    const auto release = registry.Service<xp::TRangeLockRelease>();
    // Has to stop the test when the service is not registered, as the pointer is called through
    // below.
    ASSERT_TRUE(release);
    // Two locks with different owners, so the release is shown to empty the list and not just drop
    // one owner's entry.
    RangeLockAdd(lockOn({1}, 1));
    RangeLockAdd(lockOn({2}, 2));
    (*release)();
    EXPECT_TRUE(InternalRangeLocks().empty());

    QString text;
    // The word is given in single-byte Cyrillic, which is not valid UTF-8, so it reads correctly
    // only if the encoding named in the XML declaration is applied.
    ASSERT_TRUE(ReadXmlText(QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"cp1251\"?><a>\xC6\xF3\xF0\xED\xE0\xEB</a>"), text));
    EXPECT_TRUE(text.endsWith(QStringLiteral("<a>Журнал</a>")));
}

} // namespace
