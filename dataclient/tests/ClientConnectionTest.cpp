/*
 * Runs a client connection against a scripted peer on the loopback address and checks how commands
 * end, how answers are matched and how server messages are delivered. A typical test connects,
 * prepares a command, attaches a watch to it, sends it, reads the request on the peer's side and
 * writes back an answer that may be altered on purpose. The outcome is read from the command's
 * Failure and InputData and from the watch's count. Packets that the client drops leave no mark on
 * a command, so those tests count lines in the log before and after. Preparing and watching must
 * come before sending, because a command can end inside SendCommand itself.
 */
#include "BSON.h"
#include "BufDataset.h"
#include "ClientConnection.h"
#include "Commands.h"
#include "Exceptions.h"
#include "ScriptedPeer.h"
#include "TestLog.h"
#include "Serializers.h"
#include "cxlogger.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <thread>

using namespace std::chrono_literals;
using xp::test::AnswerHeader;
using xp::test::NodePayload;
using xp::test::PacketImage;
using xp::test::PeerLink;
using xp::test::ScriptedPeer;
using xp::testing::logOccurrences;
using xp::testing::useTestLogFolder;
using xp::testing::waitForLog;

namespace {

// Counts a command's ends and lets the test wait for one.
class EndWatch
{
public:
    // Takes over the command's OnEnd with a lambda that holds this, so the watch must stay where
    // it is for as long as the command can still end. The count is raised before the event is set,
    // so a test that returns from Wait already sees the new value.
    explicit EndWatch(TCommand &command)
    {
        command.OnEnd = [this](TCommand *) {
            ++Ends;
            m_ended.SetEvent();
        };
    }
    // False means the time ran out. The default of 30 seconds is only an upper limit; a passing
    // test returns as soon as the command ends.
    bool Wait(int ms = 30000) { return m_ended.WaitFor(ms) == xp::SimpleEvent::WaitResult::Signaled; }

    // Atomic because a command may end on another thread while the test thread is blocked in Wait
    // or reads the count.
    std::atomic<int> Ends{0};

private:
    xp::SimpleEvent m_ended;
};

std::unique_ptr<TDataNode> decode(const QByteArray &bytes)
{
    return TDataFormatFactory(dfBSON).Deserialize(bytes, false);
}

// Encodes a document holding a single variable. Tests give each answer its own value, such as n=1
// and n=2, so the value that ends up in the command tells which packet was accepted.
QByteArray varPayload(const QString &name, const QVariant &value)
{
    TDataNode node;
    node.Vars.Add(name, value);
    return NodePayload(node);
}

// Keeps the order in which the node stores its variables, so comparing the list checks order as
// well as presence.
QStringList varNames(const TDataNode &node)
{
    QStringList names;
    for (qint32 i = 0; i < node.Vars.Count(); ++i)
        names << node.Vars.GetName(i);
    return names;
}

// Builds a document with one row, its values listed in the same order as the four columns. The id
// is wrapped as qint64 so that the variant keeps the 64-bit type whatever the size of the number.
QByteArray messagePayload(qint64 id, const QString &host, const QString &author, const QString &text)
{
    return xp::test::ServicePayload({}, {{QStringLiteral("ID"), 7}, {QStringLiteral("Host"), 2, 60},
                                         {QStringLiteral("Author"), 2, 60}, {QStringLiteral("Message"), 2, -1}},
                                    {{QVariant::fromValue<qint64>(id), host, author, text}});
}

// No sequence is set here: a server message answers no request, so there is no number to copy as
// there is with AnswerHeader.
TPacketStruct messageHeader()
{
    TPacketStruct h;
    h.Version = 1;
    h.MessageType = qint32(TMessageType::Message);
    h.CommandCode = 21;
    return h;
}

QByteArray messagePacket(qint64 id, const QString &host, const QString &author, const QString &text)
{
    return PacketImage(messageHeader(), messagePayload(id, host, author, text));
}

// Fills a buffer with a repeatable pattern. The i / 8191 term shifts the sequence every 8191
// bytes, so it is not a plain 256-byte cycle: with seed 7, byte 1 is 7 and byte 8191 is (57337 +
// 1) & 0xFF = 250. A 64 KiB block lost in transit would change the bytes after it by 8 or 9
// instead of going unnoticed.
QByteArray patterned(qsizetype size, int seed)
{
    // Leaving the memory unset is fine only because the loop below writes every byte.
    QByteArray b(size, Qt::Uninitialized);
    char *d = b.data();
    for (qsizetype i = 0; i < size; ++i)
        d[i] = char((i * seed + i / 8191) & 0xFF);
    return b;
}

// Also accepts classes derived from E. A command that ended without a failure gives false, since
// dynamic_cast of a null pointer is null.
template <typename E> bool endedWith(const TCommand &command)
{
    return dynamic_cast<const E *>(command.Failure.get()) != nullptr;
}

class ClientConnection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useTestLogFolder();
        ASSERT_NE(peer.Port(), 0);
        client.SetHost(QStringLiteral("127.0.0.1"));
        client.SetPort(peer.Port());
    }

    // Connect can return before the peer calls Accept, because the system completes the TCP
    // handshake for a listening socket. That is why both steps can run one after the other on the
    // same thread.
    void ConnectAndAccept()
    {
        ASSERT_TRUE(client.Connect(true));
        link = peer.Accept();
        ASSERT_TRUE(link);
    }

    // What the connection component does before it sends.
    void Prepare(TCommand &command)
    {
        // The command only borrows the factory, which stays owned by the client.
        command.FormatFactory = client.FormatFactory.get();
        // Makes a command that is destroyed while pending tell the client to forget it, so the
        // client is not left with a pointer to a dead object.
        command.OnFree = [this](TCommand *c) { client.ReleaseCommand(c); };
    }

    // A missing request is recorded as a non-fatal failure and comes back as null, so callers
    // assert the result before they read its header.
    std::unique_ptr<TPacket> NextRequest()
    {
        auto request = link->ReadPacket();
        EXPECT_TRUE(request) << "no request came";
        return request;
    }

    // Derives the header from the request, so the answer matches the pending command. Tests that
    // need a mismatch build the header themselves and write to the link directly.
    void Answer(const TPacketStruct &request, const QByteArray &payload = QByteArray(), qint32 resultCode = 0)
    {
        ASSERT_TRUE(link->Write(PacketImage(AnswerHeader(request, resultCode), payload)));
    }

    // Members are destroyed in reverse order: link, client, then peer. Commands are locals of the
    // test bodies and go before all three, so the fixture pointer captured in OnFree is still
    // valid when they are freed.
    ScriptedPeer peer;
    TClientConnection client;
    std::unique_ptr<PeerLink> link;
};

TEST_F(ClientConnection, RequestCarriesTheCommandAndItsAnswerCompletesIt)
{
    ConnectAndAccept();
    TQueryCommand command(QStringLiteral("select 1"));
    Prepare(command);
    EndWatch watch(command);
    ASSERT_TRUE(client.SendCommand(&command));
    EXPECT_TRUE(client.HasPendingCommand());

    auto request = NextRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->Header.Version, 1);
    EXPECT_EQ(request->Header.Sequence, 1);
    EXPECT_EQ(request->Header.MessageType, qint32(TMessageType::Query));
    EXPECT_EQ(request->Header.CommandCode, 5);
    EXPECT_EQ(request->Header.Variant, 1);
    EXPECT_EQ(request->Header.PayloadFormat, 0);
    // The size kept in the command is that of the encoded payload as it arrived at the peer;
    // Describe prints the same number below.
    EXPECT_EQ(command.PayloadSize, request->Payload.size());
    auto sent = decode(request->Payload);
    ASSERT_TRUE(sent);
    // Prepare travels although the test never set it, and it comes before Query.
    EXPECT_EQ(varNames(*sent), (QStringList{QStringLiteral("Prepare"), QStringLiteral("Query")}));
    EXPECT_EQ(sent->GetVar(QStringLiteral("Query")).toString(), QStringLiteral("select 1"));

    Answer(request->Header, varPayload(QStringLiteral("rows"), 3));
    ASSERT_TRUE(watch.Wait());
    EXPECT_EQ(watch.Ends.load(), 1);
    EXPECT_FALSE(client.HasPendingCommand());
    EXPECT_FALSE(command.Failure);
    // Rethrows a stored failure, so getting past this line confirms that the command ended well.
    command.CheckAnswer();
    ASSERT_TRUE(command.InputData);
    EXPECT_EQ(command.InputData->GetVar(QStringLiteral("rows")).toInt(), 3);

    // Answer variables come before the request's.
    QString text;
    command.Describe(text);
    EXPECT_EQ(text, QStringLiteral("TQueryCommand PacketSize(%1) \r\nIN rows=3\r\nOUT Prepare=False\r\nOUT Query=select 1")
                        .arg(command.PayloadSize));
}

TEST_F(ClientConnection, SequenceNumbersStartAtOneSkipRefusedCommandsSurviveReconnectAndWrap)
{
    ConnectAndAccept();
    // Sends one command and checks that the number on the wire equals the one stored in the
    // command. If no request came, -12345 stands in for it, which makes the comparison fail
    // without reading a null packet. The command is left unanswered, so the next send displaces
    // it.
    const auto sentSequence = [this](TCommand &command) {
        Prepare(command);
        EXPECT_TRUE(client.SendCommand(&command));
        auto request = link->ReadPacket();
        EXPECT_TRUE(request);
        EXPECT_EQ(request ? request->Header.Sequence : -12345, command.Sequence);
        return command.Sequence;
    };
    TTestCommand first;
    TTestCommand second;
    EXPECT_EQ(sentSequence(first), 1);
    EXPECT_EQ(sentSequence(second), 2);

    client.Close();
    TTestCommand refused;
    Prepare(refused);
    EndWatch watch(refused);
    EXPECT_FALSE(client.SendCommand(&refused));
    // Read without waiting: a refused command has already ended when SendCommand returns.
    EXPECT_EQ(watch.Ends.load(), 1);
    EXPECT_TRUE(endedWith<DisconnectedException>(refused));
    // Still unnumbered, so the refusal used up nothing. The next command after the reconnect gets
    // 3: not 4, which would count the refused one, and not 1, which would mean a restart.
    EXPECT_EQ(refused.Sequence, 0);

    ASSERT_TRUE(client.Connect(true));
    link = peer.Accept();
    ASSERT_TRUE(link);
    TTestCommand afterReconnect;
    EXPECT_EQ(sentSequence(afterReconnect), 3);

    // 32-bit wrap-around, read as unsigned: 0xFFFFFFFF → 0, 0x7FFFFFFF → 0x80000000.
    client.Sequence = -1;
    // Sequence holds the last number given out, so -1 makes the next one 0. Zero is used like any
    // other number and is not skipped.
    TTestCommand wrapped;
    EXPECT_EQ(sentSequence(wrapped), 0);
    client.Sequence = INT_MAX;
    TTestCommand signBit;
    EXPECT_EQ(sentSequence(signBit), INT_MIN);
}

TEST_F(ClientConnection, ServerDropEndsThePendingCommandWithDisconnected)
{
    ConnectAndAccept();
    TQueryCommand command(QStringLiteral("select pg_sleep(60)"));
    Prepare(command);
    EndWatch watch(command);
    ASSERT_TRUE(client.SendCommand(&command));
    ASSERT_TRUE(NextRequest());
    // The peer closes while the command waits for its answer. This must end as a disconnect,
    // unlike a Close from the client's side, which ends the command as cancelled.
    link->Close();

    ASSERT_TRUE(watch.Wait());
    EXPECT_TRUE(endedWith<DisconnectedException>(command));
    // The stored failure is what the waiter gets, not an empty answer.
    try {
        command.CheckAnswer();
        ADD_FAILURE() << "CheckAnswer passed on a command that lost its connection";
    } catch (const CommandException &e) {
        // Caught by the base class and then checked by name, which shows that the rethrown object
        // kept its real type and its code.
        EXPECT_EQ(e.Code, -1);
        EXPECT_EQ(e.className(), QStringLiteral("DisconnectedException"));
    }
    // The command may end slightly before the connection reports itself as down, so the state is
    // polled for up to 1000 x 20 ms = 20 seconds.
    for (int i = 0; i < 1000 && client.IsConnected(); ++i)
        std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(client.IsConnected());
    TTestCommand next;
    Prepare(next);
    // No Close was called in between: a dropped connection refuses new commands by itself, and
    // ends them at once.
    EXPECT_FALSE(client.SendCommand(&next));
    EXPECT_TRUE(endedWith<DisconnectedException>(next));
}

TEST_F(ClientConnection, CloseEndsTheReaderPromptlyAndCancelsThePendingCommand)
{
    ConnectAndAccept();
    TQueryCommand command(QStringLiteral("select 1"));
    Prepare(command);
    EndWatch watch(command);
    ASSERT_TRUE(client.SendCommand(&command));
    ASSERT_TRUE(NextRequest());
    std::this_thread::sleep_for(250ms); // the reader is idle in its wait

    const auto start = std::chrono::steady_clock::now();
    client.Close();
    // Close has to end the reader's idle wait early or find it short. The two seconds leave room
    // for a slow machine but not for a long timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    // There is no Wait here on purpose: Close must have ended the command before it returns.
    EXPECT_EQ(watch.Ends.load(), 1);
    EXPECT_TRUE(endedWith<CancelledException>(command));
    EXPECT_EQ(client.Status.load(), TBaseClientConnection::StatusClosed);
    EXPECT_TRUE(link->WaitClosed(5000));
}

TEST_F(ClientConnection, SecondCommandCancelsThePendingOneAndItsLateAnswerIsDropped)
{
    ConnectAndAccept();
    TQueryCommand first(QStringLiteral("select 1"));
    TQueryCommand second(QStringLiteral("select 2"));
    Prepare(first);
    Prepare(second);
    EndWatch firstEnd(first);
    EndWatch secondEnd(second);
    ASSERT_TRUE(client.SendCommand(&first));
    auto firstRequest = NextRequest();
    ASSERT_TRUE(firstRequest);

    // Only one command can be pending. Sending the second ends the first inside this call, so the
    // checks below need no waiting.
    ASSERT_TRUE(client.SendCommand(&second));
    // Ended as cancelled before the second was numbered.
    EXPECT_EQ(firstEnd.Ends.load(), 1);
    EXPECT_TRUE(endedWith<CancelledException>(first));
    EXPECT_EQ(first.Sequence, 1);
    EXPECT_EQ(second.Sequence, 2);
    auto secondRequest = NextRequest();
    ASSERT_TRUE(secondRequest);

    // The log may already hold such lines from earlier tests, so only the difference counts.
    const int wrongBefore = logOccurrences(QStringLiteral("krdb"), QStringLiteral("Wrong answer."));
    // Carries sequence 1 while the pending command has 2, so it must be dropped. If it were
    // accepted, the second command would end with n=1.
    Answer(firstRequest->Header, varPayload(QStringLiteral("n"), 1));
    Answer(secondRequest->Header, varPayload(QStringLiteral("n"), 2));
    ASSERT_TRUE(secondEnd.Wait());
    // Packets are handled in order: the late answer was logged before the
    // second command ended.
    EXPECT_EQ(logOccurrences(QStringLiteral("krdb"), QStringLiteral("Wrong answer.")), wrongBefore + 1);
    second.CheckAnswer();
    EXPECT_EQ(second.InputData->GetVar(QStringLiteral("n")).toInt(), 2);
    EXPECT_EQ(firstEnd.Ends.load(), 1);
    // The late answer did not replace the stored failure; the first command still reports its
    // cancellation.
    EXPECT_THROW(first.CheckAnswer(), CancelledException);
}

TEST_F(ClientConnection, AnswersThatDoNotMatchThePendingCommandAreDroppedAndLogged)
{
    ConnectAndAccept();
    TQueryCommand command(QStringLiteral("select 1"));
    Prepare(command);
    EndWatch watch(command);
    ASSERT_TRUE(client.SendCommand(&command));
    auto request = NextRequest();
    ASSERT_TRUE(request);

    // Change edits a fresh header that would otherwise match, so a case isolates what it alters.
    // What names the case if its write fails.
    struct Case
    {
        const char *What;
        std::function<void(TPacketStruct &)> Change;
    };
    const std::vector<Case> logged = {
        {"another command code", [](TPacketStruct &h) { h.CommandCode += 1; }},
        {"another variant", [](TPacketStruct &h) { h.Variant = 2; }},
        {"another sequence", [](TPacketStruct &h) { h.Sequence += 1; }},
        {"version 2", [](TPacketStruct &h) { h.Version = 2; }},
        {"a message of version 2", [](TPacketStruct &h) { h = messageHeader(); h.Version = 2; }},
        {"message type Query", [](TPacketStruct &h) { h.MessageType = qint32(TMessageType::Query); }},
        {"message type Ack", [](TPacketStruct &h) { h.MessageType = qint32(TMessageType::Ack); }},
    };
    // Answers to the disconnect command are nobody's and leave no trace.
    const std::vector<Case> silent = {
        {"disconnect answer", [](TPacketStruct &h) { h.CommandCode = 4; }},
        {"disconnect answer of version 2", [](TPacketStruct &h) {
             h.CommandCode = 4;
             h.Version = 2;
         }},
    };
    const QString wrong = QStringLiteral("Wrong answer.");
    const int before = logOccurrences(QStringLiteral("krdb"), wrong);
    // All nine packets are well formed and carry n=9, so one accepted by mistake would show up as
    // the wrong value in the command.
    for (const auto &cases : {logged, silent}) {
        for (const Case &c : cases) {
            TPacketStruct h = AnswerHeader(request->Header);
            c.Change(h);
            ASSERT_TRUE(link->Write(PacketImage(h, varPayload(QStringLiteral("n"), 9)))) << c.What;
        }
    }
    // The matching answer goes last. Packets are handled in order, so once it ends the command the
    // nine before it have been dealt with and the log can be counted.
    Answer(request->Header, varPayload(QStringLiteral("n"), 1));
    ASSERT_TRUE(watch.Wait());

    // Seven logged cases add seven lines; the two disconnect answers must add none, even the one
    // with the wrong version.
    EXPECT_EQ(logOccurrences(QStringLiteral("krdb"), wrong), before + int(logged.size()));
    EXPECT_EQ(watch.Ends.load(), 1);
    EXPECT_FALSE(command.Failure);
    command.CheckAnswer();
    EXPECT_EQ(command.InputData->GetVar(QStringLiteral("n")).toInt(), 1);
}

TEST_F(ClientConnection, ReleasedOrFreedCommandIsNeverEndedAndItsAnswerIsDropped)
{
    ConnectAndAccept();
    const QString wrong = QStringLiteral("Wrong answer.");
    TQueryCommand released(QStringLiteral("select 1"));
    Prepare(released);
    EndWatch watch(released);
    ASSERT_TRUE(client.SendCommand(&released));
    auto request = NextRequest();
    ASSERT_TRUE(request);
    // Releasing makes the client forget the command without ending it, so OnEnd stays silent and
    // no failure is stored.
    client.ReleaseCommand(&released);
    EXPECT_FALSE(client.HasPendingCommand());
    // Worked out before the answer is written, because the log line may appear at any moment after
    // that. With no command left to wait for, the log is the only signal that the packet was
    // handled.
    int expected = logOccurrences(QStringLiteral("krdb"), wrong) + 1;
    Answer(request->Header);
    EXPECT_TRUE(waitForLog(QStringLiteral("krdb"), wrong, expected));
    EXPECT_EQ(watch.Ends.load(), 0);

    // Freed while pending: OnFree releases it first.
    auto freed = std::make_unique<TQueryCommand>(QStringLiteral("select 2"));
    Prepare(*freed);
    ASSERT_TRUE(client.SendCommand(freed.get()));
    request = NextRequest();
    ASSERT_TRUE(request);
    // Runs OnFree, which reaches ReleaseCommand. The answer that follows must find no pending
    // command rather than the freed one.
    freed.reset();
    EXPECT_FALSE(client.HasPendingCommand());
    expected = logOccurrences(QStringLiteral("krdb"), wrong) + 1;
    Answer(request->Header, varPayload(QStringLiteral("n"), 1));
    EXPECT_TRUE(waitForLog(QStringLiteral("krdb"), wrong, expected));
}

TEST_F(ClientConnection, AnswerWithDamagedPayloadEndsTheCommandWithDataCRCException)
{
    ConnectAndAccept();
    TQueryCommand command(QStringLiteral("select 1"));
    Prepare(command);
    EndWatch watch(command);
    ASSERT_TRUE(client.SendCommand(&command));
    auto request = NextRequest();
    ASSERT_TRUE(request);
    const int before = logOccurrences(QStringLiteral("krdb"), QStringLiteral("Wrong data CRC."));

    QByteArray image = PacketImage(AnswerHeader(request->Header), varPayload(QStringLiteral("n"), 1));
    // Flips one bit near the end of the image, inside the payload. The header is untouched and
    // still matches, so the failure can be assigned to the waiting command instead of leaving it
    // to hang.
    image[image.size() - 2] = char(image[image.size() - 2] ^ 0x20);
    ASSERT_TRUE(link->Write(image));
    ASSERT_TRUE(watch.Wait());

    EXPECT_TRUE(endedWith<DataCRCException>(command));
    EXPECT_THROW(command.CheckAnswer(), DataCRCException);
    EXPECT_EQ(logOccurrences(QStringLiteral("krdb"), QStringLiteral("Wrong data CRC.")), before + 1);
}

TEST_F(ClientConnection, PayloadsOf64MiBTravelBothWays)
{
    ConnectAndAccept();
    // 67,108,864 bytes each way, which fits the qint32 size passed to the command. Different seeds
    // keep the two buffers apart, so an echoed upload would not pass as the download.
    const QByteArray upload = patterned(64 * 1024 * 1024, 7);
    const QByteArray download = patterned(64 * 1024 * 1024, 13);
    TFilePartCommand command(QStringLiteral("file-1"), 3, qint32(upload.size()), upload.constData());
    Prepare(command);
    EndWatch watch(command);

    PeerLink *peerSide = link.get();
    // The peer's side has to run beside the test, since the send below blocks until someone reads.
    // The lambda refers to both local buffers, so Join must come before they go out of scope.
    peer.Run([peerSide, &upload, &download](ScriptedPeer &) {
        auto request = peerSide->ReadPacket(120000);
        ASSERT_TRUE(request);
        auto doc = xp::test::ParseBson(request->Payload);
        EXPECT_EQ(doc->Values("Vars")->GetValue(QStringLiteral("Size"))->GetAsInteger(), upload.size());
        EXPECT_EQ(doc->Values("Vars")->GetValue(QStringLiteral("FileId"))->GetAsString(), QStringLiteral("file-1"));
        TBSONItem *rows = doc->Values("Data");
        ASSERT_EQ(xp::test::ArrayCount(rows), 1);
        // Compared inside EXPECT_TRUE so that a mismatch does not print two 64 MiB buffers.
        EXPECT_TRUE(rows->GetItem(0)->GetValue(QStringLiteral("Data"))->GetAsBinary() == upload);
        EXPECT_TRUE(peerSide->Write(PacketImage(AnswerHeader(request->Header), download)));
    });
    // Returns once every byte is in the socket, which needs the peer reading.
    ASSERT_TRUE(client.SendCommand(&command));
    ASSERT_TRUE(watch.Wait(120000));
    peer.Join();
    EXPECT_FALSE(command.Failure);
    // The answer is raw bytes and not an encoded document, so it is read from InputBytes rather
    // than InputData.
    EXPECT_EQ(command.InputBytes.size(), download.size());
    EXPECT_TRUE(command.InputBytes == download);
}

TEST_F(ClientConnection, ServerMessagesReachOnMessageOnlyWhenTheOwnersEventLoopRuns)
{
    std::vector<TMessageItem> delivered;
    QThread *owner = QThread::currentThread();
    // Set before connecting so that no message can arrive without a handler. The thread check
    // confirms that delivery takes place on the thread that owns the client.
    client.OnMessage = [&](TClientConnection *sender, TMessageItem msg) {
        EXPECT_EQ(sender, &client);
        EXPECT_EQ(QThread::currentThread(), owner);
        delivered.push_back(msg);
    };
    ConnectAndAccept();
    TQueryCommand command(QStringLiteral("select 1"));
    Prepare(command);
    EndWatch watch(command);
    ASSERT_TRUE(client.SendCommand(&command));
    auto request = NextRequest();
    ASSERT_TRUE(request);

    // Two messages right behind each other, then the answer, while this
    // thread is blocked in its wait for the command.
    ASSERT_TRUE(link->Write(messagePacket(11, QStringLiteral("10.0.0.1"), QStringLiteral("alice"), QStringLiteral("первое"))
                            + messagePacket(12, QStringLiteral("10.0.0.2"), QStringLiteral("bob"), QStringLiteral("second"))
                            + PacketImage(AnswerHeader(request->Header), QByteArray())));
    ASSERT_TRUE(watch.Wait());
    // The last message is already stored when the answer ends the command, even though the handler
    // has not run yet.
    EXPECT_EQ(client.LastMessage().Message, QStringLiteral("second"));
    EXPECT_TRUE(delivered.empty()) << "delivered outside the owner's event loop";

    // Runs the queued deliveries. Both messages arrive separately and in the order sent; the newer
    // one does not replace the older.
    QCoreApplication::processEvents();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].ID, 11);
    EXPECT_EQ(delivered[0].Host, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(delivered[0].Author, QStringLiteral("alice"));
    EXPECT_EQ(delivered[0].Message, QStringLiteral("первое"));
    EXPECT_EQ(delivered[1].ID, 12);
    EXPECT_EQ(delivered[1].Author, QStringLiteral("bob"));
    EXPECT_EQ(delivered[1].Message, QStringLiteral("second"));
}

TEST_F(ClientConnection, BrokenServerMessagesAreDroppedAndAFailingHandlerIsContained)
{
    int calls = 0;
    // Counts before it throws, so the failing call is included in the total.
    client.OnMessage = [&](TClientConnection *, TMessageItem msg) {
        ++calls;
        if (msg.Message == QStringLiteral("boom"))
            throw Exception(QStringLiteral("handler failed"));
    };
    ConnectAndAccept();
    const QString krdb = QStringLiteral("krdb");
    const int crcBefore = logOccurrences(krdb, QStringLiteral("Wrong data CRC."));
    const int decodeBefore = logOccurrences(krdb, QStringLiteral("(ProcessPacket)\tDeserializationException"));
    const int handlerBefore = logOccurrences(krdb, QStringLiteral("(DoOnMessage 10.0.0.9)"));
    const int threadBefore = logOccurrences(QStringLiteral("thread"), QStringLiteral("(krdb.thread.execute)"));

    QByteArray damaged = messagePacket(1, QStringLiteral("h"), QStringLiteral("a"), QStringLiteral("damaged"));
    damaged[damaged.size() - 3] = char(damaged[damaged.size() - 3] ^ 0x01);
    TDataNode noRows;
    noRows.Vars.Add(QStringLiteral("x"), 1);
    // Five messages in one write: a damaged one, a valid document without rows, bytes that cannot
    // be decoded, one whose handler throws, and a good one. Only the last two may reach the
    // handler, so two calls are expected.
    const QByteArray stream = damaged + PacketImage(messageHeader(), NodePayload(noRows))
        + PacketImage(messageHeader(), QByteArray("\xff\xff\xff\x7fnot a document"))
        + messagePacket(2, QStringLiteral("10.0.0.9"), QStringLiteral("a"), QStringLiteral("boom"))
        + messagePacket(3, QStringLiteral("10.0.0.3"), QStringLiteral("a"), QStringLiteral("ok"));

    // Its answer follows the five messages in the same stream. That it ends at all shows the
    // reader survived them, and by then they have all been processed.
    TTestCommand sentinel;
    Prepare(sentinel);
    EndWatch watch(sentinel);
    ASSERT_TRUE(client.SendCommand(&sentinel));
    auto request = NextRequest();
    ASSERT_TRUE(request);
    ASSERT_TRUE(link->Write(stream + PacketImage(AnswerHeader(request->Header), QByteArray())));
    ASSERT_TRUE(watch.Wait());
    // The handler runs here, so its log line and the call count can be checked only afterwards.
    // The exception thrown for "boom" must not escape this call or stop the delivery of "ok".
    QCoreApplication::processEvents();

    EXPECT_EQ(calls, 2);
    EXPECT_EQ(client.LastMessage().Message, QStringLiteral("ok"));
    EXPECT_EQ(logOccurrences(krdb, QStringLiteral("Wrong data CRC.")), crcBefore + 1);
    EXPECT_EQ(logOccurrences(krdb, QStringLiteral("(ProcessPacket)\tDeserializationException")), decodeBefore + 1);
    EXPECT_EQ(logOccurrences(krdb, QStringLiteral("(DoOnMessage 10.0.0.9)")), handlerBefore + 1);
    EXPECT_EQ(logOccurrences(QStringLiteral("thread"), QStringLiteral("(krdb.thread.execute)")), threadBefore + 1);
}

TEST(ClientConnectionConnect, BadAddressesFailAtOnceAndARefusedPortDoesNotUseUpThePolls)
{
    useTestLogFolder();
    const QString connectLine = QStringLiteral("(Connect)");
    struct Case
    {
        QString Host;
        // Wider than a port number so that -1 and 65536 can be passed on unchanged.
        qint32 Port;
    };
    const int before = logOccurrences(QStringLiteral("krdb"), connectLine);
    // A missing host, then ports just outside the usable range of 1 to 65535, plus a negative one.
    for (const Case &c : {Case{QString(), 7079}, Case{QStringLiteral("127.0.0.1"), 0},
                          Case{QStringLiteral("127.0.0.1"), 65536}, Case{QStringLiteral("127.0.0.1"), -1}}) {
        TClientConnection client;
        client.SetHost(c.Host);
        client.SetPort(c.Port);
        EXPECT_FALSE(client.Connect(true)) << c.Host.toStdString() << ":" << c.Port;
    }
    // Rejected without an attempt, so nothing was logged.
    EXPECT_EQ(logOccurrences(QStringLiteral("krdb"), connectLine), before);

    quint16 freePort = 0;
    {
        // Lives only long enough to obtain a port number. Once it is destroyed nobody listens
        // there, so the connection attempt is refused.
        ScriptedPeer gone;
        freePort = gone.Port();
    }
    TClientConnection client;
    client.SetHost(QStringLiteral("127.0.0.1"));
    client.SetPort(freePort);
    client.TimeOut = 100; // 100 polls of up to 200 ms if the refusal went unnoticed
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.Connect(true));
    // If the refusal were missed, the polls could take 100 x 200 ms = 20 seconds, so a limit of 10
    // tells the two cases apart.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_FALSE(client.IsConnected());
    // Unlike the rejected addresses, this was a real attempt, and it is logged exactly once.
    EXPECT_EQ(logOccurrences(QStringLiteral("krdb"), connectLine), before + 1);
}

} // namespace
