/*
 * Drives TPCSCConnector against FakePcsc, a table of PC/SC functions whose answers the tests set
 * and whose calls they count; a few tests bind the real library instead. A typical test prepares
 * the fake, acts on the connector and then compares the result with call counts and open contexts.
 * Tests that exchange APDUs call connected() first, because transmit() works on the connector it
 * creates. Log checks count matching lines in the PEC log, often before and after the action,
 * since other tests write there too.
 */
#include "FakePcsc.h"
#include "TestLog.h"
#include "pcsc_connector.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>

using xp::testing::FakeCard;
using xp::testing::FakePcsc;

namespace {

const QString Reader = QStringLiteral("Fake Reader 00 00");

QByteArray bytes(const char *hex)
{
    return QByteArray::fromHex(hex);
}

class PcscConnectorTest : public ::testing::Test
{
protected:
    void SetUp() override { xp::testing::useTestLogFolder(); }

    // Inserts a card, connects and only then zeroes the counters, so a test counts just the calls
    // it causes: one SCardConnect afterwards means one reconnect. The reference points into the
    // fixture, and a second call would replace the connector behind it.
    TPCSCConnector &connected()
    {
        fake.SetPresent(true);
        connector = std::make_unique<TPCSCConnector>(fake.Api());
        EXPECT_TRUE(connector->Connect(Reader, 10));
        fake.ResetCounters();
        return *connector;
    }

    // The length starts at -1 so that a Transmit that never sets it can be told from one that
    // reports 0 bytes, as the failing cases of StatusWords require.
    struct Result
    {
        bool ok = false;
        int length = -1;
        QByteArray data;
        quint8 sw1 = 0, sw2 = 0;
    };
    // Dereferences connector, so connected() must have run. The answer is copied out of the local
    // buffer before that goes out of scope.
    Result transmit(quint8 cla, quint8 ins, quint8 p1, quint8 p2, const QByteArray &data = {}, bool le = true)
    {
        std::array<quint8, 2048> buffer{};
        Result r;
        r.ok = connector->Transmit(cla, ins, p1, p2, data, le, r.length, buffer, r.sw1, r.sw2);
        // A length still at -1 must not reach QByteArray, which takes a negative size as a request
        // to measure a zero-terminated string.
        r.data = QByteArray(reinterpret_cast<const char *>(buffer.data()), qMax(r.length, 0));
        return r;
    }

    // Declared before connector and so destroyed after it: PC/SC calls made while the connector
    // closes still find the fake.
    FakePcsc fake;
    std::unique_ptr<TPCSCConnector> connector;
};

TEST_F(PcscConnectorTest, BindsPcscLiteOnceForAllConnectors)
{
    const auto first = PcscApi::Bind();
    const auto second = PcscApi::Bind();
    ASSERT_TRUE(first->Loaded) << "libpcsclite.so.1 is installed with the build dependencies";
    EXPECT_EQ(first->MissingFunction(), QString());
    // The same pointer from both calls shows that the table is shared and not loaded anew for a
    // second connector.
    EXPECT_EQ(first.get(), second.get());
    TPCSCConnector a;
    TPCSCConnector b;
    EXPECT_TRUE(a.Bound());
    EXPECT_TRUE(b.Bound());
}

TEST_F(PcscConnectorTest, MissingLibraryIsLoggedOnceAndEveryOperationFailsQuietly)
{
    const int before = xp::testing::logOccurrences(QStringLiteral("PEC"), QStringLiteral("Error loading libpcsclite.so.1: not found"));
    TPCSCConnector unbound(PcscApi::Bind(QStringLiteral("libqova-no-such-library.so.1")));
    EXPECT_FALSE(unbound.Bound());
    EXPECT_EQ(unbound.MissingFunction(), QStringLiteral("not found"));
    // The message names libpcsclite.so.1 although a different name was passed to Bind, so that
    // part of the text is fixed.
    EXPECT_EQ(xp::testing::logOccurrences(QStringLiteral("PEC"), QStringLiteral("Error loading libpcsclite.so.1: not found")),
              before + 1);

    // Without a library the function pointers cannot be called. Operations with a result give
    // their failure value, while ListReaders and Disconnect must simply return; an exception from
    // either would fail the test.
    unbound.ListReaders();
    EXPECT_TRUE(unbound.Readers().isEmpty());
    EXPECT_FALSE(unbound.Connect(Reader, 10));
    EXPECT_FALSE(unbound.WaitRemoved(Reader, 10));
    EXPECT_EQ(unbound.GetATR(), QString());
    int length = 0;
    quint8 sw1 = 0, sw2 = 0;
    std::array<quint8, 16> buffer{};
    EXPECT_FALSE(unbound.Transmit(0, 0xA4, 0, 0, {}, true, length, buffer, sw1, sw2));
    unbound.Disconnect();
}

TEST_F(PcscConnectorTest, BindingCheckNamesTheFirstMissingRequiredFunction)
{
    struct Case
    {
        const char *name;
        void (*clear)(PcscApi &);
    };
    // SCardIsValidContext comes after the other eight in the check order, which makes it usable as
    // the second gap. With SCardConnect and SCardIsValidContext both null, the name reported is
    // SCardConnect.
    const Case cases[] = {
        {"SCardConnect", [](PcscApi &a) { a.SCardConnect = nullptr; }},
        {"SCardDisconnect", [](PcscApi &a) { a.SCardDisconnect = nullptr; }},
        {"SCardListReaders", [](PcscApi &a) { a.SCardListReaders = nullptr; }},
        {"SCardEstablishContext", [](PcscApi &a) { a.SCardEstablishContext = nullptr; }},
        {"SCardGetAttrib", [](PcscApi &a) { a.SCardGetAttrib = nullptr; }},
        {"SCardGetStatusChange", [](PcscApi &a) { a.SCardGetStatusChange = nullptr; }},
        {"SCardReleaseContext", [](PcscApi &a) { a.SCardReleaseContext = nullptr; }},
        {"SCardTransmit", [](PcscApi &a) { a.SCardTransmit = nullptr; }},
        {"SCardIsValidContext", [](PcscApi &a) { a.SCardIsValidContext = nullptr; }},
    };
    for (const Case &c : cases) {
        // A copy of the fake's table, so that a cleared entry does not carry over into the next
        // case.
        auto api = std::make_shared<PcscApi>(*fake.Api());
        c.clear(*api);
        // A later required function missing too: the first in check order is named.
        if (QLatin1String(c.name) != QLatin1String("SCardIsValidContext"))
            api->SCardIsValidContext = nullptr;
        const QString line = QStringLiteral("Error loading libpcsclite.so.1: ") + QLatin1String(c.name);
        const int before = xp::testing::logOccurrences(QStringLiteral("PEC"), line);
        TPCSCConnector connector(api);
        EXPECT_EQ(connector.MissingFunction(), QLatin1String(c.name));
        EXPECT_EQ(xp::testing::logOccurrences(QStringLiteral("PEC"), line), before + 1) << c.name;
        EXPECT_FALSE(connector.Connect(Reader, 10));
    }
    // Optional entries may be missing.
    auto api = std::make_shared<PcscApi>(*fake.Api());
    // A connector without pcsc_stringify_error still has an error text, a fixed one that
    // CheckResult below verifies.
    api->SCardStatus = nullptr;
    api->SCardBeginTransaction = nullptr;
    api->pcsc_stringify_error = nullptr;
    EXPECT_TRUE(TPCSCConnector(api).Bound());
}

TEST_F(PcscConnectorTest, ListsReadersFromTheMultiString)
{
    // PC/SC returns the names in one buffer, each ended by a zero character and the list by
    // another. Spaces belong to a name, so "Reader B 00 01" must stay whole.
    fake.SetReaders({QStringLiteral("Reader A"), QStringLiteral("Reader B 00 01")});
    TPCSCConnector c(fake.Api());
    c.ListReaders();
    EXPECT_EQ(c.Readers(), (QStringList{QStringLiteral("Reader A"), QStringLiteral("Reader B 00 01")}));
    EXPECT_EQ(fake.OpenContexts(), 0);

    // An empty list has to replace the two names read before, not leave them standing.
    fake.SetReaders({});
    c.ListReaders();
    EXPECT_TRUE(c.Readers().isEmpty());
    EXPECT_EQ(fake.OpenContexts(), 0);
}

TEST_F(PcscConnectorTest, FailedContextReleaseAfterListingRaises)
{
    // The listing itself works here and only giving back its context fails. SCARD_E_INVALID_HANDLE
    // is 0x80100003, the number the message must show.
    fake.SetReleaseResult(SCARD_E_INVALID_HANDLE);
    TPCSCConnector c(fake.Api());
    try {
        c.ListReaders();
        FAIL() << "no exception";
    } catch (const EPcscError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("SCardReleaseContext returned 0x80100003 - Fake PC/SC error."));
    }
}

TEST_F(PcscConnectorTest, ListingReadersLeavesTheCardConnection)
{
    TPCSCConnector &c = connected();
    c.ListReaders();
    EXPECT_EQ(c.Readers(), QStringList{Reader});
    // A successful exchange and one open context show that ListReaders worked on a context of its
    // own and released only that one.
    EXPECT_TRUE(transmit(0x00, 0xA4, 0x00, 0x0C, bytes("3F00")).ok);
    EXPECT_EQ(fake.OpenContexts(), 1);
    c.Disconnect();
    EXPECT_EQ(fake.OpenContexts(), 0);
}

TEST_F(PcscConnectorTest, ConnectsToAPresentCard)
{
    fake.SetPresent(true);
    TPCSCConnector c(fake.Api());
    ASSERT_TRUE(c.Connect(Reader, 10));
    EXPECT_EQ(c.ConnectedReader(), Reader);
    EXPECT_TRUE(c.HasCard());
    EXPECT_EQ(c.GetATR(), QStringLiteral("3B88800100FFFF017781A72079"));
    // One query is enough when the card is already there: its answer shows the card, and no wait
    // follows.
    EXPECT_EQ(fake.Calls(QStringLiteral("SCardGetStatusChange")), 1);

    // A new Connect drops the old connection first.
    ASSERT_TRUE(c.Connect(Reader, 10));
    // Two open contexts here would mean that the second Connect leaked the first one's.
    EXPECT_EQ(fake.OpenContexts(), 1);
    c.Disconnect();
    EXPECT_EQ(c.ConnectedReader(), QString());
    EXPECT_EQ(fake.OpenContexts(), 0);
}

TEST_F(PcscConnectorTest, ConnectFailures)
{
    TPCSCConnector c(fake.Api());

    // A reader that is not installed: one status query, then False.
    fake.SetPresent(true);
    // The long timeout must not matter: an unknown reader ends the attempt at the first query
    // instead of being waited for.
    EXPECT_FALSE(c.Connect(QStringLiteral("No Such Reader"), 60000));
    EXPECT_EQ(fake.Calls(QStringLiteral("SCardGetStatusChange")), 1);
    EXPECT_EQ(c.LastResult(), quint32(SCARD_E_UNKNOWN_READER));
    EXPECT_EQ(fake.OpenContexts(), 0);

    EXPECT_FALSE(c.Connect(QString(), 10));

    // No card: ten waits, then False.
    fake.SetPresent(false);
    fake.ResetCounters();
    EXPECT_FALSE(c.Connect(Reader, 1));
    // Eleven queries are the first look at the reader plus the ten waits. SCardConnect stays at 0
    // because it is not tried before a card is reported.
    EXPECT_EQ(fake.Calls(QStringLiteral("SCardGetStatusChange")), 11);
    EXPECT_EQ(fake.Calls(QStringLiteral("SCardConnect")), 0);
    EXPECT_EQ(fake.OpenContexts(), 0);

    // A mute or unavailable card is no card.
    fake.SetPresent(true);
    // The card counts as present in both rounds, so the refusal can only come from the extra flag.
    for (DWORD flag : {DWORD(SCARD_STATE_MUTE), DWORD(SCARD_STATE_UNAVAILABLE)}) {
        fake.SetPresentFlags(flag);
        EXPECT_FALSE(c.Connect(Reader, 1)) << flag;
        EXPECT_EQ(fake.OpenContexts(), 0);
    }
    // Cleared so that the next failure can only come from the missing service.
    fake.SetPresentFlags(0);

    // Without pcscd there is no context: no card, no exception.
    fake.SetEstablishResult(SCARD_E_NO_SERVICE);
    EXPECT_FALSE(c.Connect(Reader, 10));
    EXPECT_EQ(c.LastResult(), quint32(SCARD_E_NO_SERVICE));
    c.ListReaders();
    EXPECT_TRUE(c.Readers().isEmpty());
}

TEST_F(PcscConnectorTest, CancelEndsTheWaitForACardAndEveryLaterOne)
{
    TPCSCConnector c(fake.Api());
    // A second status query means that the first look is over and a wait has begun. Cancelling
    // earlier would not test the interruption of a wait.
    std::thread canceller([&] {
        while (fake.Calls(QStringLiteral("SCardGetStatusChange")) < 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        c.Cancel();
    });
    // With a timeout of ten minutes, a prompt return can only be the work of Cancel.
    EXPECT_FALSE(c.Connect(Reader, 600000));
    canceller.join();
    EXPECT_EQ(fake.OpenContexts(), 0);
    fake.SetPresent(true);
    // A card is present now, yet Connect still refuses: Cancel is final for the connector, not
    // just for the wait it interrupted.
    EXPECT_FALSE(c.Connect(Reader, 10));
}

TEST_F(PcscConnectorTest, WaitRemoved)
{
    TPCSCConnector &c = connected();
    // The card stays put, so the wait runs out with False and the connection remains as it was.
    EXPECT_FALSE(c.WaitRemoved(Reader, 1));
    EXPECT_EQ(c.ConnectedReader(), Reader);
    fake.SetPresent(false);
    EXPECT_TRUE(c.WaitRemoved(Reader, 1000));
    EXPECT_EQ(c.ConnectedReader(), QString());
    // The handles stay until Disconnect.
    EXPECT_EQ(fake.OpenContexts(), 1);
    c.Disconnect();
    // Nothing left to watch.
    EXPECT_TRUE(c.WaitRemoved(Reader, 1000));
}

TEST_F(PcscConnectorTest, AtrComesFromTheStatusWhenTheAttributeFails)
{
    TPCSCConnector &c = connected();
    // GetATR asks SCardGetAttrib first. With that failing, the same ATR has to come from
    // SCardStatus; after Disconnect neither source is left and the text is empty.
    fake.SetAttribResult(SCARD_E_UNSUPPORTED_FEATURE);
    EXPECT_EQ(c.GetATR(), QStringLiteral("3B88800100FFFF017781A72079"));
    c.Disconnect();
    EXPECT_EQ(c.GetATR(), QString());
}

TEST_F(PcscConnectorTest, ApduCases)
{
    connected();
    fake.SetAnswer([](const QByteArray &) { return bytes("9000"); });
    struct Case
    {
        QByteArray data;
        bool le;
        const char *sent;
    };
    // After the four header bytes, data add their length and themselves, and le adds a final FF.
    // Case 4 is thus 00B00102, then 02, 3F00 and FF.
    const Case cases[] = {
        {{}, false, "00B00102"},          // case 1
        {{}, true, "00B00102FF"},         // case 2
        {bytes("3F00"), false, "00B00102023F00"},   // case 3
        {bytes("3F00"), true, "00B00102023F00FF"},  // case 4
    };
    for (const Case &c : cases) {
        fake.ResetCounters();
        const Result r = transmit(0x00, 0xB0, 0x01, 0x02, c.data, c.le);
        EXPECT_TRUE(r.ok);
        ASSERT_EQ(fake.Transmitted().size(), 1u);
        EXPECT_EQ(fake.Transmitted()[0].Apdu.toHex().toUpper(), QByteArray(c.sent));
        EXPECT_EQ(fake.Transmitted()[0].Protocol, DWORD(SCARD_PROTOCOL_T1));
    }
}

TEST_F(PcscConnectorTest, StatusWords)
{
    connected();
    struct Case
    {
        const char *answer;
        bool ok;
        int length;
    };
    // The last two bytes of an answer are the status, so 0102039000 carries three data bytes. 6283
    // and 63C2 are warnings and pass as success; 6A82 and 6986 are errors; an answer shorter than
    // two bytes has no status and fails.
    const Case cases[] = {
        {"0102039000", true, 3}, {"01026283", true, 2}, {"63C2", true, 0},
        {"6A82", false, 0},      {"6986", false, 0},    {"90", false, 0}, {"", false, 0},
    };
    for (const Case &c : cases) {
        fake.SetAnswer([&](const QByteArray &) { return bytes(c.answer); });
        const Result r = transmit(0x00, 0xB0, 0x00, 0x00);
        EXPECT_EQ(r.ok, c.ok) << c.answer;
        EXPECT_EQ(r.length, c.length) << c.answer;
    }
    fake.SetAnswer([](const QByteArray &) { return bytes("6A82"); });
    const Result r = transmit(0x00, 0xA4, 0x00, 0x0C, bytes("3F00"));
    EXPECT_FALSE(r.ok);
    // The status bytes must reach the caller even on failure, because they tell why the card
    // refused.
    EXPECT_EQ(r.sw1, 0x6A);
    EXPECT_EQ(r.sw2, 0x82);
}

TEST_F(PcscConnectorTest, GetResponseChaining)
{
    connected();
    const QByteArray sixteen = bytes("00112233445566778899AABBCCDDEEFF");
    // Status 61 10 announces 16 waiting bytes. The fake hands them over only for GET RESPONSE with
    // exactly that length, 00C0000010, so a connector asking for another length gets no data.
    fake.SetAnswer([&](const QByteArray &apdu) {
        return apdu == bytes("00C0000010") ? sixteen + bytes("9000") : bytes("6110");
    });
    const Result r = transmit(0x00, 0xB0, 0x00, 0x00);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.length, 16);
    EXPECT_EQ(r.data, sixteen);
    ASSERT_EQ(fake.Transmitted().size(), 2u);
    // GET RESPONSE goes with the protocol in use (the card is T=1).
    EXPECT_EQ(fake.Transmitted()[1].Protocol, DWORD(SCARD_PROTOCOL_T1));

    // Several links, data in each.
    int round = 0;
    // Rounds one and two answer AA with two more bytes announced, round three ends with BBCC and
    // 9000. The pieces are joined in order of arrival: AA, AA, BBCC.
    fake.SetAnswer([&](const QByteArray &) {
        ++round;
        return round < 3 ? bytes("AA6102") : bytes("BBCC9000");
    });
    const Result more = transmit(0x00, 0xB0, 0x00, 0x00);
    EXPECT_TRUE(more.ok);
    EXPECT_EQ(more.data, bytes("AAAABBCC"));

    // A chain that ends in an error status fails.
    fake.SetAnswer([](const QByteArray &apdu) { return apdu.startsWith(bytes("00C0")) ? bytes("6A82") : bytes("6104"); });
    // The first answer promises four bytes, but GET RESPONSE is refused with 6A82; the last status
    // decides, not the 61 before it.
    EXPECT_FALSE(transmit(0x00, 0xB0, 0x00, 0x00).ok);
}

TEST_F(PcscConnectorTest, NothingIsWrittenPastTheCallersBuffer)
{
    connected();
    // Nine links of 256 bytes: more than the 2048 the caller has.
    fake.SetAnswer([](const QByteArray &apdu) {
        // 61 00 stands for 256 bytes, and each link announces another, so the chain has no end of
        // its own. Eight links fill 2048 bytes exactly; the ninth must be refused.
        return apdu.startsWith(bytes("00C0")) ? QByteArray(256, 'x') + bytes("6100") : bytes("6100");
    });
    // The 64 bytes behind the part handed to Transmit hold a known pattern, and a write past the
    // span would show up there.
    std::array<quint8, 2048 + 64> storage;
    storage.fill(0x5A);
    int length = -1;
    quint8 sw1 = 0, sw2 = 0;
    EXPECT_FALSE(connector->Transmit(0x00, 0xB0, 0, 0, {}, true, length, std::span(storage).first(2048), sw1, sw2));
    for (std::size_t i = 2048; i < storage.size(); ++i)
        ASSERT_EQ(storage[i], 0x5A) << i;

    // One plain answer longer than the buffer fails too.
    fake.SetAnswer([](const QByteArray &) { return QByteArray(20, 'y') + bytes("9000"); });
    // Twenty data bytes against room for 16: an unchecked copy would run over at least four of the
    // eight guard bytes.
    std::array<quint8, 16 + 8> small;
    small.fill(0x5A);
    EXPECT_FALSE(connector->Transmit(0x00, 0xB0, 0, 0, {}, true, length, std::span(small).first(16), sw1, sw2));
    for (std::size_t i = 16; i < small.size(); ++i)
        ASSERT_EQ(small[i], 0x5A) << i;
}

TEST_F(PcscConnectorTest, CardResetLeadsToOneReconnect)
{
    connected();
    // The queued result applies to one SCardTransmit only. The connector resets and reconnects,
    // then repeats the command within the same begin and end pair, which gives two transmits but
    // one of each transaction call.
    fake.QueueTransmitResult(SCARD_W_RESET_CARD);
    const Result r = transmit(0x00, 0xA4, 0x00, 0x0C, bytes("3F00"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(fake.ResetDisconnects(), 1);
    EXPECT_EQ(fake.Calls(QStringLiteral("SCardConnect")), 1);
    EXPECT_EQ(fake.Calls(QStringLiteral("SCardTransmit")), 2);
    EXPECT_EQ(fake.Calls(QStringLiteral("SCardBeginTransaction")), 1);
    EXPECT_EQ(fake.Calls(QStringLiteral("SCardEndTransaction")), 1);
}

TEST_F(PcscConnectorTest, CardResetSeenByTheTransactionLeadsToOneReconnect)
{
    connected();
    // Here the reset shows before anything was sent, so the command goes out once.
    // SCardBeginTransaction is called again after the reconnect, and only the successful one needs
    // an end.
    fake.QueueBeginResult(SCARD_W_RESET_CARD);
    const Result r = transmit(0x00, 0xA4, 0x00, 0x0C, bytes("3F00"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(fake.ResetDisconnects(), 1);
    EXPECT_EQ(fake.Calls(QStringLiteral("SCardConnect")), 1);
    EXPECT_EQ(fake.Calls(QStringLiteral("SCardBeginTransaction")), 2);
    EXPECT_EQ(fake.Calls(QStringLiteral("SCardTransmit")), 1);
    EXPECT_EQ(fake.Calls(QStringLiteral("SCardEndTransaction")), 1);
}

TEST_F(PcscConnectorTest, TransactionFramesEveryExchange)
{
    connected();
    // A failed begin other than a reset stops the exchange: nothing is sent, and no transaction is
    // held that would have to be ended.
    fake.SetBeginResult(SCARD_E_SHARING_VIOLATION);
    EXPECT_FALSE(transmit(0x00, 0xA4, 0x00, 0x0C, bytes("3F00")).ok);
    EXPECT_EQ(fake.Calls(QStringLiteral("SCardTransmit")), 0);
    EXPECT_EQ(fake.Calls(QStringLiteral("SCardEndTransaction")), 0);

    fake.SetBeginResult(SCARD_S_SUCCESS);
    // The begin succeeds but the status check finds no card. Nothing is sent, yet the transaction
    // must be ended, or other applications would stay locked out of the card.
    fake.SetStatusState(SCARD_ABSENT);
    EXPECT_FALSE(transmit(0x00, 0xA4, 0x00, 0x0C, bytes("3F00")).ok);
    EXPECT_EQ(fake.Calls(QStringLiteral("SCardTransmit")), 0);
    EXPECT_EQ(fake.Calls(QStringLiteral("SCardEndTransaction")), 1);

    fake.SetStatusState(SCARD_PRESENT);
    EXPECT_TRUE(transmit(0x00, 0xA4, 0x00, 0x0C, bytes("3F00")).ok);
    // The counters were not reset in between: one end belongs to the absent card, the other to
    // this exchange.
    EXPECT_EQ(fake.Calls(QStringLiteral("SCardEndTransaction")), 2);

    connector->Disconnect();
    EXPECT_FALSE(transmit(0x00, 0xA4, 0x00, 0x0C, bytes("3F00")).ok);
}

TEST_F(PcscConnectorTest, CheckResult)
{
    TPCSCConnector real;
    EXPECT_TRUE(real.CheckResult(QStringLiteral("SCardConnect"), 0, false));
    // The last argument chooses how an error is reported: true gives a False result, false raises
    // EPcscError with the text.
    EXPECT_FALSE(real.CheckResult(QStringLiteral("SCardConnect"), 0x8010000A, true));
    // The wording belongs to the installed library, so the expected text is fetched from it
    // instead of being written down here.
    const QString expected = QStringLiteral("SCardConnect returned 0x8010000A - ")
                             + QString::fromLocal8Bit(PcscApi::Bind()->pcsc_stringify_error(LONG(0x8010000A)));
    try {
        real.CheckResult(QStringLiteral("SCardConnect"), 0x8010000A, false);
        FAIL() << "no exception";
    } catch (const EPcscError &e) {
        EXPECT_EQ(e.message(), expected);
    }

    auto api = std::make_shared<PcscApi>(*fake.Api());
    api->pcsc_stringify_error = nullptr;
    TPCSCConnector withoutTexts(api);
    EXPECT_EQ(withoutTexts.ErrorText(0x8010000A), QStringLiteral("Unknown SmartCard Error"));
    // Success has no error text, and the fallback for unknown errors must not appear for it.
    EXPECT_EQ(withoutTexts.ErrorText(0), QString());
}

TEST_F(PcscConnectorTest, VerifyDataNeverReachesTheLog)
{
    connected();
    fake.SetAnswer([](const QByteArray &) { return bytes("9000"); });
    // Instruction 0x20 is VERIFY, whose data are the access code. The log line keeps the header
    // and the length 08 but shows the eight data bytes as stars.
    EXPECT_TRUE(transmit(0x00, 0x20, 0x00, 0x81, bytes("1122334455667788"), false).ok);
    EXPECT_TRUE(transmit(0x00, 0xA4, 0x00, 0x0C, bytes("3F00")).ok);
    const QString pec = QStringLiteral("PEC");
    EXPECT_EQ(xp::testing::logOccurrences(pec, QStringLiteral("> 00 20 00 81 08 ** ** ** ** ** ** ** **")), 1);
    // Other commands are logged in full. Several tests send this same SELECT, hence at least one
    // line and not exactly one.
    EXPECT_GE(xp::testing::logOccurrences(pec, QStringLiteral("> 00 A4 00 0C 02 3F 00 FF")), 1);
    // Searched with and without spaces, as the code could leak through the APDU dump or through
    // plain hex in another message.
    EXPECT_EQ(xp::testing::logOccurrences(pec, QStringLiteral("11 22 33")), 0);
    EXPECT_EQ(xp::testing::logOccurrences(pec, QStringLiteral("1122")), 0);
}

} // namespace
