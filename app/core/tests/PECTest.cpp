/*
 * Runs the card reader thread TPECReader against a simulated card service and checks what its
 * subscribers receive. A test shapes a card in the fake, make() builds a reader on the fake's
 * interface with short waits, subscribe() notes each delivery in seen, and start() sets the thread
 * going. Deliveries are posted to the application's thread, so a test has to let events run before
 * it looks at seen. Single reads end by themselves, while continuous ones run until terminated or
 * until the reader is destroyed. The last tests cover the external card tool, its output and the
 * access code from a settings file.
 */
#include "QStringPrintTo.h"
#include "FakePcsc.h"
#include "PEC.h"
#include "TestLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>

#include <gtest/gtest.h>

// Lets gtest print dates readably. It has to stay in the global namespace, where QDate is
// declared, because gtest finds it by argument-dependent lookup.
inline void PrintTo(const QDate &d, std::ostream *os)
{
    *os << (d.isValid() ? d.toString(Qt::ISODate).toStdString() : std::string("(no date)"));
}

using xp::testing::FakeCard;
using xp::testing::FakePcsc;

namespace {

const QString Reader = QStringLiteral("Fake Reader 00 00");
// The build supplies this directory; the shell scripts that play the card tool lie in it.
const QString ToolDir = QStringLiteral(QOVA_PCSC_TEST_DIR);

// Encodes text the way the card fields hold it: one byte per character, ended by a zero byte.
QByteArray cp1251(const QString &text)
{
    return QTextCodec::codecForName("windows-1251")->fromUnicode(text) + '\0';
}

// 1985-03-14 as the card counts days: 85 * 372 + 2 * 31 + 13.
constexpr quint64 BirthNumber = 85 * 372 + 2 * 31 + 13;

// Layout 1 with a holder in every field; the issue date is 0.
FakeCard holderCard()
{
    // The offsets below belong to layout 1, the one that the keys of this card select. Moving a
    // field here without changing the keys would make the reader pick up other bytes.
    FakeCard card = FakeCard::Layout1();
    // Must equal the code in accessCode(), or the card refuses the holder data.
    card.Pin = QByteArray::fromHex("A1A2A3A4A5A6A7A8");
    card.PutNumber(0x1001, 0, 5, 1234567890);
    card.PutNumber(0x1002, 0, 2, BirthNumber);
    card.PutBytes(0x1002, 2, cp1251(QStringLiteral("г. Москва")));
    card.PutNumber(0x1002, 152, 2, 0);
    card.PutBytes(0x1002, 304, cp1251(QStringLiteral("Петр")));
    // Gender as a number; the reader is expected to turn 2 into "женский".
    card.PutNumber(0x1002, 344, 1, 2);
    // The last name as raw bytes with its ending zero, expected below as "РАИ".
    card.PutBytes(0x1002, 345, QByteArray::fromHex("D0C0C800"));
    card.PutBytes(0x1002, 385, cp1251(QStringLiteral("Ильич")));
    card.PutBytes(0x1002, 427, cp1251(QStringLiteral("Ж-123456")));
    return card;
}

TPECAccessCode accessCode()
{
    TPECAccessCode code;
    code.Code = QByteArray::fromHex("A1A2A3A4A5A6A7A8");
    // Goes into the VERIFY command as its second parameter byte.
    code.Reference = 0x81;
    return code;
}

// One delivery as a subscriber saw it. The values are kept by value, because the reader's own
// change with the next card or its removal.
struct Seen
{
    const void *owner = nullptr;
    QString id;
    TCardData data;
    bool inGuiThread = false;
};

class PECTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Redirects the log before anything is written, since several tests count lines in it.
        xp::testing::useTestLogFolder();
        fake.SetCard(holderCard());
        // Milliseconds, kept tiny so that the tests are quick. A test that needs other values has
        // to set them before make(), which passes them to the reader.
        timings.ConnectTimeoutMs = 20;
        timings.SingleReadTimeoutMs = 5;
        timings.RemoveWaitMs = 20;
        timings.RemovePauseMs = 1;
        timings.AfterRemoveMs = 1;
        timings.IdleMs = 1;
        timings.ToolReconnectMs = 5;
    }

    // Destroys the reader while the rest of the fixture still exists. Members go in reverse order,
    // so otherwise seen, which the callbacks write to, would be gone before the reader.
    void TearDown() override { reader.reset(); }

    // Replaces any earlier reader. The name is looked up in the fake's list at this point, so a
    // test with other readers must call SetReaders first; an unlisted name would silently become
    // the first reader.
    TPECReader &make(bool singleRead, const QString &name = Reader)
    {
        reader = std::make_unique<TPECReader>(singleRead, std::make_unique<TPCSCConnector>(fake.Api()));
        reader->SetReaderName(name);
        reader->SetTimings(timings);
        reader->SetAccessCode(accessCode());
        return *reader;
    }

    // The owner is just an address that serves as a key, so tests pass the addresses of local
    // integers.
    void subscribe(const void *owner)
    {
        reader->Subscribe(owner, [this, owner](TPECReader *r) {
            seen.push_back({owner, r->CardId(), r->CardData(), QThread::currentThread() == qApp->thread()});
        });
    }

    // Keeps the order of delivery.
    std::vector<Seen> seenBy(const void *owner) const
    {
        std::vector<Seen> result;
        for (const Seen &s : seen) {
            if (s.owner == owner)
                result.push_back(s);
        }
        return result;
    }

    // One single read from start to the end of its deliveries.
    std::vector<Seen> singleRead(const QString &name = Reader)
    {
        // Cleared because some tests make several reads and look at each one alone.
        seen.clear();
        fake.SetPresent(true);
        make(true, name);
        subscribe(this);
        reader->start();
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(reader->wait(30000));
        // wait() blocks without running events, so the deliveries are still queued here; without
        // this call seen would stay empty.
        QCoreApplication::sendPostedEvents();
        return seen;
    }

    // Lets the thread poll a few more rounds, then delivers what it posted.
    void letItPoll()
    {
        // Counting the fake's status calls measures the thread's progress better than a fixed
        // sleep. Five more calls give an unwanted delivery the chance to appear, which is how
        // tests show that nothing more comes.
        const int calls = fake.Calls(QStringLiteral("SCardGetStatusChange"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return fake.Calls(QStringLiteral("SCardGetStatusChange")) >= calls + 5; }, 20000));
        QCoreApplication::sendPostedEvents();
    }

    bool waitSeen(std::size_t count)
    {
        // Runs the event loop while waiting, so posted deliveries arrive. The count is cumulative
        // since seen was last cleared.
        return QTest::qWaitFor([&] { return seen.size() >= count; }, 20000);
    }

    // Declared before reader, so that it also outlives it.
    FakePcsc fake;
    TPECReaderTimings timings;
    std::unique_ptr<TPECReader> reader;
    std::vector<Seen> seen;
};

TEST_F(PECTest, ReadsTheIdentifierAndTheHolderByCardCommands)
{
    const auto got = singleRead();
    ASSERT_EQ(got.size(), 1u);
    const Seen &s = got[0];
    EXPECT_TRUE(s.inGuiThread);
    EXPECT_EQ(s.id, QStringLiteral("0102030405060708"));
    EXPECT_EQ(s.data.WIN, QStringLiteral("1234567890"));
    EXPECT_EQ(s.data.LastName, QStringLiteral("РАИ"));
    EXPECT_EQ(s.data.FirstName, QStringLiteral("Петр"));
    EXPECT_EQ(s.data.MiddleName, QStringLiteral("Ильич"));
    EXPECT_EQ(s.data.MilitaryPersonalNumber, QStringLiteral("Ж-123456"));
    EXPECT_EQ(s.data.BirthPlace, QStringLiteral("г. Москва"));
    EXPECT_EQ(s.data.BirthDate, QDate(1985, 3, 14));
    // The number 0 is a real date, because month and day are counted from zero.
    EXPECT_EQ(s.data.CardIssueDate, QDate(1900, 1, 1));
    EXPECT_EQ(s.data.Gender, QStringLiteral("женский"));

    // VERIFY carries the configured code and reference, without Le.
    bool verified = false;
    // Compares the whole command, so an additional length byte at its end would fail. In it 81 is
    // the reference and 08 the number of code bytes that follow.
    for (const auto &sent : fake.Transmitted())
        verified = verified || sent.Apdu == QByteArray::fromHex("0020008108A1A2A3A4A5A6A7A8");
    EXPECT_TRUE(verified);
    // The access code must not reach the log.
    EXPECT_EQ(xp::testing::logOccurrences(QStringLiteral("PEC"), QStringLiteral("A1 A2")), 0);
}

TEST_F(PECTest, IdentifierTakesAtMostEightBytes)
{
    FakeCard card = holderCard();
    // Nine bytes; the identifier takes the first eight as 16 hex digits and drops the last, 12.
    card.Uid = QByteArray::fromHex("0A0B0C0D0E0F101112");
    fake.SetCard(card);
    const auto got = singleRead();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, QStringLiteral("0A0B0C0D0E0F1011"));
}

TEST_F(PECTest, FailingIdentifierCommandGivesAFictiveIdentifier)
{
    FakeCard card = holderCard();
    // Without a value here the identifier command fails.
    card.Uid.reset();
    fake.SetCard(card);
    const QRegularExpression fictive(QStringLiteral("^FICTIVE_[0-9A-F]{18}$"));
    const auto first = singleRead();
    const auto second = singleRead();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(fictive.match(first[0].id).hasMatch()) << first[0].id.toStdString();
    EXPECT_TRUE(fictive.match(second[0].id).hasMatch()) << second[0].id.toStdString();
    // The same card gets a new fictive identifier at each read, so such an identifier cannot be
    // used to recognise a card.
    EXPECT_NE(first[0].id, second[0].id);
    // The holder data are read all the same.
    EXPECT_EQ(first[0].data.LastName, QStringLiteral("РАИ"));
}

TEST_F(PECTest, LayoutIsChosenByTheKeysTheCardAnswers)
{
    // Each variant's LastName offset holds its own letter.
    struct Case
    {
        // The five keys A to E. The choice tries five matching keys, then four, then A to C, then
        // two, and at last takes the default.
        quint16 a, b, c, d, e;
        const char *variant;
    };
    // Example: D 83 with E 2 matches five keys and reads offset 347, "Y". With E 9 four keys are
    // left, so layout 3 is taken and offset 345 gives "X".
    const Case cases[] = {
        {1, 0, 5, 82, 0, "X"}, {1, 0, 5, 82, 2, "Y"}, {1, 0, 5, 83, 0, "X"}, {1, 0, 5, 83, 2, "Y"},
        {1, 0, 5, 85, 1, "Z"}, {1, 0, 5, 86, 1, "Z"}, {1, 1, 6, 87, 1, "Z"},
        {1, 0, 5, 84, 7, "X"}, // no match on five or four keys: layout 1, the first on A, B, C
        {1, 0, 5, 83, 9, "X"}, // four keys: layout 3
        {1, 0, 5, 86, 9, "Z"}, // four keys: layout 6
        {1, 1, 9, 9, 9, "Z"},  // two keys: layout 7
        {9, 9, 9, 9, 9, "X"},  // nothing matches: the default
    };
    for (const Case &c : cases) {
        FakeCard card = holderCard();
        card.PutKeys(c.a, c.b, c.c, c.d, c.e);
        // The length is given because the zero byte would otherwise end the literal. Each name
        // takes two bytes, so the ones at 345 and 347 do not overlap.
        card.PutBytes(0x1002, 345, QByteArray("X\0", 2));
        card.PutBytes(0x1002, 347, QByteArray("Y\0", 2));
        card.PutBytes(0x1002, 354, QByteArray("Z\0", 2));
        fake.SetCard(card);
        const auto got = singleRead();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].data.LastName, QLatin1String(c.variant))
            << c.a << "," << c.b << "," << c.c << "," << c.d << "," << c.e;
    }
}

TEST_F(PECTest, CardDates)
{
    struct Case
    {
        quint64 number;
        QDate date;
    };
    // A day number is (year - 1900) * 372 + (month - 1) * 31 + (day - 1), with 31 days for each
    // month. Backwards, 31695 / 372 is 85, rest 75; 75 / 31 is 2, rest 13: 14 March 1985. Numbers
    // for days that do not exist must give an invalid date and not slide into the next month.
    const Case cases[] = {
        {0, QDate(1900, 1, 1)},
        {BirthNumber, QDate(1985, 3, 14)},
        {120 * 372 + 11 * 31 + 30, QDate(2020, 12, 31)},
        {100 * 372 + 1 * 31 + 30, QDate()}, // 31 February: no day
    };
    for (const Case &c : cases) {
        FakeCard card = holderCard();
        card.PutNumber(0x1002, 0, 2, c.number);
        fake.SetCard(card);
        const auto got = singleRead();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].data.BirthDate, c.date) << c.number;
    }
}

TEST_F(PECTest, HolderDataStayEmptyWhenTheCardRefusesThem)
{
    // Wrong access code, missing keys file, no access code configured.
    FakeCard wrongPin = holderCard();
    wrongPin.Pin = QByteArray::fromHex("0000000000000000");
    FakeCard noKeys = holderCard();
    // The keys file decides the layout; without it no field can be located.
    noKeys.Files.remove(0x1000);
    for (const FakeCard &card : {wrongPin, noKeys}) {
        fake.SetCard(card);
        const auto got = singleRead();
        ASSERT_EQ(got.size(), 1u);
        // The identifier needs neither the access code nor a layout, so it arrives in both cases.
        EXPECT_EQ(got[0].id, QStringLiteral("0102030405060708"));
        EXPECT_EQ(got[0].data.LastName, QString());
        EXPECT_EQ(got[0].data.WIN, QString());
        EXPECT_EQ(got[0].data.Gender, QString());
        EXPECT_FALSE(got[0].data.BirthDate.isValid());
    }

    // The card is still present from the reads above, so SetPresent is not repeated.
    fake.SetCard(holderCard());
    seen.clear();
    make(true);
    // Takes back the code that make() has set; it must happen before the thread starts.
    reader->SetAccessCode(TPECAccessCode());
    subscribe(this);
    // The reads above did send VERIFY, which would spoil the check at the end.
    fake.ResetCounters();
    reader->start();
    ASSERT_TRUE(reader->wait(30000));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].id, QStringLiteral("0102030405060708"));
    EXPECT_EQ(seen[0].data.LastName, QString());
    // The second byte of a command is its instruction, and 0x20 is VERIFY.
    for (const auto &sent : fake.Transmitted())
        EXPECT_NE(quint8(sent.Apdu[1]), 0x20) << "no VERIFY without a configured code";
}

TEST_F(PECTest, UnknownCardsAreIgnored)
{
    FakeCard card = holderCard();
    // Another answer to reset marks a card of a foreign kind. It leads to no delivery whatever,
    // not even the "no card" one that an empty reader gives in a single read.
    card.Atr = QByteArray::fromHex("3B8F8001804F0CA000000306030001000000006A");
    fake.SetCard(card);
    EXPECT_TRUE(singleRead().empty());
    fake.SetCard(holderCard());
    EXPECT_EQ(singleRead().size(), 1u);
}

TEST_F(PECTest, SingleReadWithoutCardDeliversNoCardOnceToEveryActiveSubscriber)
{
    make(true);
    int a = 0, b = 0, gone = 0;
    subscribe(&a);
    subscribe(&b);
    subscribe(&gone);
    // Leaves before the start, so it must hear nothing.
    reader->Unsubscribe(&gone);
    reader->start();
    ASSERT_TRUE(reader->wait(30000));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seenBy(&a).size(), 1u);
    EXPECT_EQ(seenBy(&b).size(), 1u);
    // A single read has to answer even without a card, so that whoever waits for it can go on.
    for (const Seen &s : seen)
        EXPECT_EQ(s.id, TPECReader::NoCard());
    EXPECT_EQ(reader->CardId(), TPECReader::NoCard());
}

TEST_F(PECTest, ContinuousReadingFollowsInsertionAndRemoval)
{
    int first = 0, second = 0;
    make(false);
    subscribe(&first);
    reader->start();
    // Unlike a single read, continuous reading stays silent about an empty reader until a card has
    // been delivered.
    letItPoll();
    EXPECT_TRUE(seen.empty()) << "no card, nothing was delivered before";

    fake.SetPresent(true);
    ASSERT_TRUE(waitSeen(1));
    EXPECT_EQ(seen[0].owner, &first);
    EXPECT_EQ(seen[0].id, QStringLiteral("0102030405060708"));
    EXPECT_EQ(seen[0].data.LastName, QStringLiteral("РАИ"));
    EXPECT_TRUE(seen[0].inGuiThread);

    // The card lies: read once. A late subscriber waits for the next insertion.
    letItPoll();
    subscribe(&second);
    letItPoll();
    EXPECT_EQ(seen.size(), 1u);

    // Removal is reported with an empty identifier and empty data, to the first subscriber alone:
    // the second never heard of this card.
    fake.SetPresent(false);
    ASSERT_TRUE(waitSeen(2));
    EXPECT_EQ(seen[1].owner, &first);
    EXPECT_EQ(seen[1].id, QString());
    EXPECT_EQ(seen[1].data.LastName, QString());
    letItPoll();
    EXPECT_EQ(seen.size(), 2u) << "one empty notification per removal";

    // Now both hear, which makes two more deliveries, four in total: insertion, removal and
    // insertion for the first, one insertion for the second.
    fake.SetPresent(true);
    ASSERT_TRUE(waitSeen(4));
    EXPECT_EQ(seenBy(&first).size(), 3u);
    EXPECT_EQ(seenBy(&second).size(), 1u);
    EXPECT_EQ(seenBy(&second)[0].id, QStringLiteral("0102030405060708"));

    // An unsubscribed owner hears nothing more.
    reader->Unsubscribe(&first);
    // The removal reaches the second subscriber only and is the fifth delivery.
    fake.SetPresent(false);
    ASSERT_TRUE(waitSeen(5));
    EXPECT_EQ(seen.back().owner, &second);
    EXPECT_EQ(seenBy(&first).size(), 3u);
}

TEST_F(PECTest, CallbacksMaySubscribeAndListReaders)
{
    make(false);
    int owner = 0, other = 0;
    QStringList names;
    int calls = 0;
    // The callback calls back into the reader that is delivering. Delivery must therefore cope
    // with a changing list of subscribers and must not hold a lock that these calls need.
    reader->Subscribe(&owner, [&](TPECReader *r) {
        ++calls;
        r->GetReaderNames(names);
        r->Subscribe(&other, [](TPECReader *) {});
        r->Unsubscribe(&other);
    });
    fake.SetPresent(true);
    reader->start();
    // The callback runs in this thread within the wait, so names is complete once calls is seen as
    // 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 20000));
    EXPECT_EQ(names, QStringList{Reader});
}

TEST_F(PECTest, FailingCallbackIsLoggedAndTheOthersStillHear)
{
    make(true);
    int bad = 0, good = 0;
    bool heard = false;
    // Subscribed first, so its exception comes before the other callback is served.
    reader->Subscribe(&bad, [](TPECReader *) { throw Exception(QStringLiteral("callback failed")); });
    reader->Subscribe(&good, [&](TPECReader *) { heard = true; });
    // The log may already hold such lines, so the test compares the count before and after.
    const int before = xp::testing::logOccurrences(QStringLiteral("thread"), QStringLiteral("TPECReader.Deliver"));
    reader->start();
    ASSERT_TRUE(reader->wait(30000));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(heard);
    EXPECT_EQ(xp::testing::logOccurrences(QStringLiteral("thread"), QStringLiteral("TPECReader.Deliver")), before + 1);
}

TEST_F(PECTest, FailureInsideTheThreadIsLoggedAndEndsIt)
{
    make(false);
    subscribe(this);
    // The exception arises inside the thread. It must be caught and logged there, and it ends even
    // continuous reading, so wait() succeeds without Terminate().
    fake.SetEstablishThrows(true);
    const int before = xp::testing::logOccurrences(QStringLiteral("thread"), QStringLiteral("thread.execute"));
    reader->start();
    ASSERT_TRUE(reader->wait(30000));
    EXPECT_EQ(xp::testing::logOccurrences(QStringLiteral("thread"), QStringLiteral("thread.execute")), before + 1);
}

TEST_F(PECTest, TerminateEndsEveryPauseAtOnce)
{
    // Pauses of ten minutes against a wait of one minute below: the test passes only if
    // Terminate() breaks the pause off.
    timings.IdleMs = 600000;
    timings.AfterRemoveMs = 600000;
    make(false);
    reader->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->isRunning(); }, 20000));
    reader->Terminate();
    EXPECT_TRUE(reader->wait(60000));
}

TEST_F(PECTest, TerminateEndsAWaitForACard)
{
    // Keeps the thread blocked inside a card wait much longer than the test is willing to wait.
    timings.ConnectTimeoutMs = 600000;
    make(false);
    subscribe(this);
    reader->start();
    // In Connect, waiting for a card that does not come.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.Calls(QStringLiteral("SCardGetStatusChange")) >= 2; }, 20000));
    reader->Terminate();
    EXPECT_TRUE(reader->wait(60000));
    // A flag alone would not wake the blocked status call, so one cancel is sent. The context must
    // also be released on the way out.
    EXPECT_EQ(fake.Calls(QStringLiteral("SCardCancel")), 1);
    EXPECT_EQ(fake.OpenContexts(), 0);
}

TEST_F(PECTest, ReaderName)
{
    fake.SetReaders({QStringLiteral("Reader A"), QStringLiteral("Reader B")});
    TPECReader r(false, std::make_unique<TPCSCConnector>(fake.Api()));
    r.SetReaderName(QStringLiteral("Reader B"));
    EXPECT_EQ(r.ReaderName(), QStringLiteral("Reader B"));
    // Names are compared with case, so this one is unknown and the first listed reader takes its
    // place. With an empty list the name becomes empty.
    r.SetReaderName(QStringLiteral("reader b"));
    EXPECT_EQ(r.ReaderName(), QStringLiteral("Reader A"));
    fake.SetReaders({});
    r.SetReaderName(QStringLiteral("Reader B"));
    EXPECT_EQ(r.ReaderName(), QString());
    // The list must be cleared even when there is nothing to put into it.
    QStringList names{QStringLiteral("stale")};
    r.GetReaderNames(names);
    EXPECT_TRUE(names.isEmpty());
}

TEST_F(PECTest, ScanBioReadersGetTheHolderFromTheCardTool)
{
    // The name of the reader decides the route: here an external program supplies the holder data
    // and the card commands only the identifier.
    const QString scanBio = QStringLiteral("SCAN BIO 00 00");
    fake.SetReaders({scanBio});
    fake.SetPresent(true);
    QTemporaryDir dir;
    const QString argsFile = dir.filePath(QStringLiteral("args"));
    // The stub inherits the environment and writes its arguments to this file. The variable must
    // be set before the thread starts the tool and is removed once the thread has ended, so that
    // other tests do not see it.
    qputenv("PECAPI2_ARGS", argsFile.toLocal8Bit());

    seen.clear();
    make(true, scanBio);
    reader->SetToolPath(ToolDir + QStringLiteral("/pecapi2_stub.sh"));
    subscribe(this);
    reader->start();
    ASSERT_TRUE(reader->wait(30000));
    QCoreApplication::sendPostedEvents();
    qunsetenv("PECAPI2_ARGS");

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].id, QStringLiteral("0102030405060708"));
    const TCardData &d = seen[0].data;
    // Text from the tool keeps its leading zeros, whereas the number read by card commands has
    // none.
    EXPECT_EQ(d.WIN, QStringLiteral("001234567890"));
    EXPECT_EQ(d.LastName, QStringLiteral("Петрова"));
    EXPECT_EQ(d.FirstName, QStringLiteral("Анна"));
    EXPECT_EQ(d.MiddleName, QStringLiteral("Сергеевна"));
    EXPECT_EQ(d.BirthDate, QDate(1985, 3, 14));
    EXPECT_EQ(d.BirthPlace, QStringLiteral("г. Тверь"));
    EXPECT_EQ(d.MilitaryPersonalNumber, QStringLiteral("Ж-123456"));
    EXPECT_EQ(d.Gender, QStringLiteral("женский"));
    EXPECT_EQ(d.CardIssueDate, QDate(2020, 7, 1));

    QFile args(argsFile);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // The order of the field names matters, because the output is assigned to fields by line
    // position.
    EXPECT_EQ(QString::fromUtf8(args.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{"--mrz", "--utf8", "WIN", "LastName", "FirstName", "MiddleName", "BirthDate", "BirthPlace",
                           "MilitaryPersonalNumber", "GenderCode", "CardIssueDate"}));
    // No card command read the holder, and the reader was let go for the tool.
    for (const auto &sent : fake.Transmitted())
        EXPECT_NE(quint8(sent.Apdu[1]), 0xB0);
    // The second connection shows that the first was given up while the tool used the reader.
    EXPECT_EQ(fake.Calls(QStringLiteral("SCardConnect")), 2);
}

TEST_F(PECTest, ScanBioWithoutTheToolStillDeliversTheCard)
{
    const QString scanBio = QStringLiteral("SCAN BIO 00 00");
    fake.SetReaders({scanBio});
    fake.SetPresent(true);
    struct Case
    {
        QString path;
        int timeoutMs;
    };
    // The hanging script needs a short limit to be cut off; the missing program has the usual long
    // one, as it fails on starting.
    const Case cases[] = {
        {QStringLiteral("/nonexistent/pecapi2"), 30000},       // missing
        {ToolDir + QStringLiteral("/pecapi2_hangs.sh"), 200}, // never ends
    };
    for (const Case &c : cases) {
        seen.clear();
        // Set before make(), which hands the timings to the new reader.
        timings.ToolTimeoutMs = c.timeoutMs;
        make(true, scanBio);
        reader->SetToolPath(c.path);
        subscribe(this);
        reader->start();
        ASSERT_TRUE(reader->wait(60000));
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(seen.size(), 1u) << c.path.toStdString();
        EXPECT_EQ(seen[0].id, QStringLiteral("0102030405060708"));
        // The tool's failure costs the holder data but not the delivery itself.
        EXPECT_EQ(seen[0].data.LastName, QString());
        EXPECT_EQ(seen[0].data.WIN, QString());
    }
}

TEST_F(PECTest, ToolOutputLinesByPosition)
{
    // Nine lines in the order of the requested fields, with dates as year, month and day without
    // separators. Gender code 1 gives "мужской", and the carriage returns must not remain in the
    // values.
    TCardData full = TPECReader::ParseToolOutput(
        "1\r\nIvanov\r\nIvan\r\nIvanovich\r\n19991231\r\nOmsk\r\nX-1\r\n1\r\n20211301\r\n");
    EXPECT_EQ(full.WIN, QStringLiteral("1"));
    EXPECT_EQ(full.MiddleName, QStringLiteral("Ivanovich"));
    EXPECT_EQ(full.BirthDate, QDate(1999, 12, 31));
    EXPECT_EQ(full.Gender, QStringLiteral("мужской"));
    EXPECT_FALSE(full.CardIssueDate.isValid()) << "month 13";

    // Output may stop early and lack a final line break. The missing lines leave their fields
    // empty instead of failing.
    TCardData three = TPECReader::ParseToolOutput("7\nPetrov\nPetr");
    EXPECT_EQ(three.FirstName, QStringLiteral("Petr"));
    EXPECT_EQ(three.MiddleName, QString());
    EXPECT_EQ(three.Gender, QString()) << "no eighth line";
    EXPECT_FALSE(three.BirthDate.isValid());
}

TEST(PECAccessCodeTest, ReadFromTheSettingsFile)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *ini;
        bool set;
    };
    // A code counts as set only with exactly eight bytes of hex, in either case, together with a
    // reference that fits in one byte. The reference may be decimal or hex, 129 being 0x81; 300 is
    // too large, and a missing one leaves the whole code unset.
    const Case cases[] = {
        {"[PEC]\nAccessCode=A1A2A3A4A5A6A7A8\nAccessCodeRef=0x81\n", true},
        {"[PEC]\nAccessCode=a1a2a3a4a5a6a7a8\nAccessCodeRef=129\n", true},
        {"[PEC]\nAccessCode=A1A2A3A4A5A6A7\nAccessCodeRef=1\n", false},
        {"[PEC]\nAccessCode=A1A2A3A4A5A6A7ZZ\nAccessCodeRef=1\n", false},
        {"[PEC]\nAccessCode=A1A2A3A4A5A6A7A8\n", false},
        {"[PEC]\nAccessCode=A1A2A3A4A5A6A7A8\nAccessCodeRef=300\n", false},
        {"[MAIN]\nHost=localhost\n", false},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        QFile file(path);
        // The same file serves each case; truncating removes the rest of a longer earlier text.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.ini);
        // Closing writes the buffered text out before the file is read through its path.
        file.close();
        const TPECAccessCode code = TPECAccessCode::FromIniFile(path);
        EXPECT_EQ(code.IsSet(), c.set) << c.ini;
        if (c.set) {
            EXPECT_EQ(code.Code, QByteArray::fromHex("A1A2A3A4A5A6A7A8"));
            EXPECT_EQ(code.Reference, 0x81);
        }
    }
    // A missing file is treated like a missing entry and raises no error.
    EXPECT_FALSE(TPECAccessCode::FromIniFile(dir.filePath(QStringLiteral("missing.ini"))).IsSet());
}

} // namespace
