// The client library's real connection and command classes against the
// in-process service and PostgreSQL.
#include "ServerFixture.h"

#include "BufDataset.h"
#include "ClientConnection.h"
#include "Commands.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "FixtureLogin.h"
#include "Protocol.h"
#include "Serializers.h"
#include "SimpleEvent.h"
#include "Streams.h"
#include "Variants.h"
#include "TestLog.h"
#include "cxlogger.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <thread>

namespace xp::ds::testing {
namespace {

using namespace std::chrono_literals;
using ::xp::testing::logOccurrences;
using ::xp::testing::useTestLogFolder;
using ::xp::testing::waitForLog;

// Long enough for a 64 MiB answer on a slow, sanitised build.
constexpr int AnswerWaitMs = 120000;
// How long a test waits for an answer that must not come.
constexpr int NoAnswerWaitMs = 1500;

constexpr qint32 QueryCode = 5;

// A command and the event its end sets. The command is declared last so it
// is freed (and released from the connection) before the event goes.
template <class C> class Call
{
public:
    template <class... A> explicit Call(A &&...args) : cmd(std::forward<A>(args)...) {}

    bool ended() { return event.WaitFor(0) == SimpleEvent::WaitResult::Signaled; }

    SimpleEvent event;
    C cmd;
};

struct WaitTimedOut : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// One program's connection, driven the way the blocking connection component
// drives it: send, wait for the end on an event (bounded), check the answer.
class Client
{
public:
    explicit Client(quint16 port)
    {
        conn.SetHost(QStringLiteral("127.0.0.1"));
        conn.SetPort(port);
        conn.OnMessage = [this](TClientConnection *, TMessageItem msg) { messages.push_back(msg); };
    }

    template <class C> bool send(Call<C> &call)
    {
        TCommand &c = call.cmd;
        c.FormatFactory = conn.FormatFactory.get();
        c.OnFree = [this](TCommand *sender) { conn.ReleaseCommand(sender); };
        call.event.ResetEvent();
        c.OnEnd = [&event = call.event](TCommand *) { event.SetEvent(); };
        return conn.SendCommand(&c);
    }

    // False when the wait ran out; the command is then released, as the
    // caller's time-out does.
    template <class C> bool wait(Call<C> &call, int ms = AnswerWaitMs)
    {
        if (call.event.WaitFor(ms) == SimpleEvent::WaitResult::Signaled)
            return true;
        conn.ReleaseCommand(&call.cmd);
        return false;
    }

    template <class C> void run(Call<C> &call, int ms = AnswerWaitMs)
    {
        send(call); // a refused send has ended the command with its failure
        if (!wait(call, ms))
            throw WaitTimedOut(call.cmd.ClassName().toStdString() + " got no answer");
        call.cmd.CheckAnswer();
    }

    qint64 identify(const QString &name)
    {
        Call<TIdentifyCommand> c(QStringLiteral("qova-tests"), QStringLiteral("1.0.0.1"), 1, 0, name);
        run(c);
        TBufDataset &rows = *c.cmd.InputData->DataSet();
        conn.ClientID = rows.FieldByName(u"ID")->AsLargeInt();
        endPoint = rows.FieldByName(u"EndPoint")->AsString();
        return conn.ClientID;
    }

    qint32 open(const QString &database)
    {
        Call<TConnectCommand> c(database);
        run(c);
        return c.cmd.InputData->DataSet()->FieldByName(u"Protocol")->AsInteger();
    }

    std::unique_ptr<Call<TQueryCommand>> query(const QString &sql)
    {
        auto c = std::make_unique<Call<TQueryCommand>>(sql);
        run(*c);
        return c;
    }

    void exec(const QString &sql)
    {
        Call<TExecCommand> c(sql, QStringLiteral(";"));
        run(c);
    }

    // The fixtures' domain login; the user number.
    qint32 logIn()
    {
        Call<TLoginCommand> c(1, ::xp::testing::DomainLoginMode, ::xp::testing::fixtureAccount(), QString());
        run(c);
        return c.cmd.InputData->DataSet()->FieldByName(u"UserID")->AsInteger();
    }

    // Connect, identify, open the database, log in.
    void start(const QString &database, const QString &name)
    {
        ASSERT_TRUE(conn.Connect(true));
        identify(name);
        open(database);
        ASSERT_EQ(logIn(), ::xp::testing::FixtureUserId);
    }

    qint64 id() const { return conn.ClientID; }

    TClientConnection conn;
    QString endPoint;
    std::vector<TMessageItem> messages;
};

// The exception f raised, or nothing.
std::unique_ptr<Exception> raisedBy(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Exception &e) {
        return std::unique_ptr<Exception>(e.clone());
    }
    return nullptr;
}

template <class E> bool is(const Exception *e)
{
    return dynamic_cast<const E *>(e) != nullptr;
}

std::string describe(const Exception *e)
{
    return e ? (e->className() + QStringLiteral(": ") + e->message()).toStdString() : std::string("nothing raised");
}

template <class C> std::string describe(const Call<C> &call)
{
    return describe(call.cmd.Failure.get());
}

QByteArray patterned(qsizetype size, int seed)
{
    QByteArray b(size, Qt::Uninitialized);
    char *d = b.data();
    for (qsizetype i = 0; i < size; ++i)
        d[i] = char((i * seed + i / 8191) & 0xFF);
    return b;
}

// A whole, valid answer header: a reader that scans payload bytes for the
// magic would take it for a packet.
QByteArray fakeAnswerHeader()
{
    TPacketStruct h;
    h.Version = 1;
    h.Sequence = 3;
    h.MessageType = qint32(TMessageType::Answer);
    h.CommandCode = 13;
    h.Variant = 1;
    h.PayloadLength = 16;
    QByteArray bytes;
    BuildPacketHeader(bytes, h, true);
    return bytes;
}

class EndToEnd : public ServerTest
{
protected:
    void SetUp() override
    {
        useTestLogFolder();
        ASSERT_TRUE(m_store.isValid());
        ServerTest::SetUp();
        ServerConfig c = baseConfig();
        c.fileStoreRoot = m_store.path();
        restartWith(c);
    }

    std::unique_ptr<Client> started(const QString &name = QStringLiteral("e2e"))
    {
        auto c = std::make_unique<Client>(server().port());
        c->start(db().name(), name);
        return c;
    }

    QTemporaryDir m_store;
};

// ----- Session start and typed rows

TEST_F(EndToEnd, ConnectIdentifyAndOpenGiveTheClientItsNumberAndTheProtocol)
{
    Client a(server().port());
    ASSERT_TRUE(a.conn.Connect(true));
    const qint64 id = a.identify(QStringLiteral("Учебная часть"));
    EXPECT_GT(id, 0);
    EXPECT_TRUE(a.endPoint.startsWith(QStringLiteral("127.0.0.1:"))) << a.endPoint.toStdString();
    EXPECT_EQ(a.open(db().name()), server().config().protocolValue());
    ASSERT_EQ(server().clients().size(), 1u);
    EXPECT_EQ(server().clients().front().id, id);
    EXPECT_EQ(server().clients().front().clientName, QStringLiteral("Учебная часть"));
    EXPECT_EQ(server().clients().front().database, db().name());

    // A second client gets another number.
    Client b(server().port());
    ASSERT_TRUE(b.conn.Connect(true));
    EXPECT_NE(b.identify(QStringLiteral("b")), id);

    // Opening what the service does not offer: each refusal has its own class.
    auto unknown = raisedBy([&] { b.open(QStringLiteral("no_such_db_e2e")); });
    EXPECT_TRUE(is<DatabaseNotFoundException>(unknown.get())) << describe(unknown.get());
    auto alias = raisedBy([&] { b.open(QStringLiteral("old_db")); });
    ASSERT_TRUE(is<ReconnectToDatabaseException>(alias.get())) << describe(alias.get());
    EXPECT_EQ(static_cast<ReconnectToDatabaseException *>(alias.get())->Database, db().name());
    // Before a database is open, SQL is refused.
    auto early = raisedBy([&] { b.query(QStringLiteral("select 1")); });
    ASSERT_TRUE(early);
    EXPECT_EQ(static_cast<CommandException *>(early.get())->Code, 503) << describe(early.get());
}

TEST_F(EndToEnd, QueryRowsArriveAsTypedFieldsWithCyrillicIntact)
{
    auto a = started();
    auto q = a->query(QStringLiteral(
        "select x.i4, x.i8, x.num, x.b, x.d, x.ts, x.bin, x.vc, x.txt, x.nothing from (values"
        " (42::int4, 9000000000::int8, 12.50::numeric(10,2), true, date '2024-03-15',"
        "  timestamp '2024-03-15 13:45:07', '\\x00ff10'::bytea, 'Группа ИС-21'::varchar(20),"
        "  'Курсант Иванов Ёжик'::text, null::int4),"
        " (-7, -1, -0.25, false, date '1899-12-31', timestamp '2038-01-19 03:14:08', ''::bytea,"
        "  ''::varchar(20), repeat('Щ', 5000), 5)) x(i4, i8, num, b, d, ts, bin, vc, txt, nothing)"
        " order by x.i4 desc"));
    TBufDataset &rows = *q->cmd.InputData->DataSet();
    ASSERT_TRUE(rows.Active());
    ASSERT_EQ(rows.RecordCount(), 2);

    struct Column
    {
        const char *name;
        TFieldType type;
        QVariant first, second;
    };
    const QDateTime d1 = xp::naiveDateTime(QDate(2024, 3, 15), QTime(0, 0));
    const QDateTime d2 = xp::naiveDateTime(QDate(1899, 12, 31), QTime(0, 0));
    const Column columns[] = {
        {"i4", ftInteger, 42, -7},
        {"i8", ftLargeint, qlonglong(9000000000LL), qlonglong(-1)},
        {"num", ftFloat, 12.5, -0.25},
        {"b", ftBoolean, true, false},
        {"d", ftDateTime, d1, d2},
        {"ts", ftDateTime, xp::naiveDateTime(QDate(2024, 3, 15), QTime(13, 45, 7)),
         xp::naiveDateTime(QDate(2038, 1, 19), QTime(3, 14, 8))},
        {"bin", ftBlob, QByteArray::fromHex("00ff10"), QByteArray()},
        {"vc", ftString, QStringLiteral("Группа ИС-21"), QString()},
        {"txt", ftMemo, QStringLiteral("Курсант Иванов Ёжик"), QString(5000, QChar(0x0429))},
        {"nothing", ftInteger, xp::varNull(), 5},
    };
    ASSERT_EQ(rows.FieldCount(), int(std::size(columns)));
    rows.First();
    for (int row = 0; row < 2; ++row) {
        for (size_t i = 0; i < std::size(columns); ++i) {
            const Column &c = columns[i];
            TField *f = rows.Fields()[int(i)];
            ASSERT_EQ(f->FieldName(), QLatin1String(c.name));
            EXPECT_EQ(f->DataType(), c.type) << c.name;
            const QVariant &want = row == 0 ? c.first : c.second;
            if (xp::varIsNull(want)) {
                EXPECT_TRUE(f->IsNull()) << c.name;
                continue;
            }
            EXPECT_FALSE(f->IsNull()) << c.name << " row " << row;
            switch (c.type) {
            case ftDateTime:
                EXPECT_EQ(f->AsDateTime(), want.toDateTime()) << c.name << " row " << row;
                break;
            case ftBlob:
                EXPECT_EQ(f->AsBytes(), want.toByteArray()) << c.name << " row " << row;
                break;
            default:
                EXPECT_EQ(f->AsVariant(), want) << c.name << " row " << row << ": " << f->AsString().toStdString();
            }
        }
        rows.Next();
    }
    // varchar(n) keeps its width: n characters as the dataset counts them.
    EXPECT_EQ(rows.FieldByName(u"vc")->Size(), 20 * 2 + 2);
}

TEST_F(EndToEnd, ALargeAnswerIsDecodedWhileItArrivesWithEveryRowAndNullAndAnErrorAfterManyRowsIsRaised)
{
    auto a = started();
    constexpr int Rows = 30000;
    Call<TQueryCommand> q(QStringLiteral(
        "select i, 100000000000::int8 + i as big, 'Курсант Ёжиков ' || i as name,"
        " case when i % 9 = 0 then null else 'примечание к записи ' || i end as note,"
        " date '2000-01-01' + i % 3000 as born, (i % 1000) / 8.0 as score"
        " from generate_series(1, %1) i order by i").arg(Rows));
    ASSERT_TRUE(a->send(q));
    ASSERT_TRUE(a->wait(q));
    ASSERT_GT(q.cmd.InputBytes.size(), IncomingPayload::MinSize);
    // Decoded while the bytes came: the decode is handed over with them.
    EXPECT_TRUE(q.cmd.Incoming);
    q.cmd.CheckAnswer();
    TBufDataset &rows = *q.cmd.InputData->DataSet();
    ASSERT_EQ(rows.RecordCount(), Rows);
    ASSERT_EQ(rows.FieldCount(), 6);

    // Every value as PostgreSQL made it, and the same as the whole answer decoded at once.
    const auto whole = TDataFormatFactory(dfBSON).Deserialize(q.cmd.InputBytes, false);
    TBufDataset &again = *whole->DataSet();
    ASSERT_EQ(again.RecordCount(), Rows);
    int wrong = 0;
    QString first;
    for (int r = 0; r < Rows; ++r) {
        const int i = r + 1;
        const QVariant want[6] = {
            i,
            qlonglong(100000000000LL + i),
            QStringLiteral("Курсант Ёжиков %1").arg(i),
            i % 9 == 0 ? varNull() : QVariant(QStringLiteral("примечание к записи %1").arg(i)),
            QVariant(naiveDateTime(QDate(2000, 1, 1).addDays(i % 3000), QTime(0, 0))),
            (i % 1000) / 8.0,
        };
        for (int f = 0; f < 6; ++f) {
            const QVariant got = rows.RowValue(r, f);
            const bool same = varIsNull(want[f]) ? varIsNull(got) : !varIsNull(got) && got == want[f];
            if (!same || got != again.RowValue(r, f) || varIsNull(got) != varIsNull(again.RowValue(r, f))) {
                if (wrong++ == 0)
                    first = QStringLiteral("row %1 field %2: %3").arg(r).arg(f).arg(got.toString());
            }
        }
    }
    EXPECT_EQ(wrong, 0) << first.toStdString();

    // An error after many rows: only the error comes, and the session goes on.
    Call<TQueryCommand> bad(QStringLiteral(
        "select i, repeat('ж', 100) as t, 1 / (20000 - i) as x from generate_series(1, %1) i").arg(Rows));
    ASSERT_TRUE(a->send(bad));
    ASSERT_TRUE(a->wait(bad));
    try {
        bad.cmd.CheckAnswer();
        ADD_FAILURE() << "the error passed";
    } catch (const CommandException &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("division by zero"))) << e.message().toStdString();
    }
    auto none = a->query(QStringLiteral("select i, 'x' || i as t from generate_series(1, 10) i where i > 10"));
    ASSERT_TRUE(none->cmd.InputData);
    EXPECT_EQ(none->cmd.InputData->DataSet()->RecordCount(), 0);
    EXPECT_EQ(none->cmd.InputData->DataSet()->FieldCount(), 2);
}

// ----- Sessions

TEST_F(EndToEnd, TemporaryTableLivesInItsOwnSessionOnly)
{
    auto a = started(QStringLiteral("a"));
    auto b = started(QStringLiteral("b"));
    a->exec(QStringLiteral("create temp table e2e_tmp (id int, name text); "
                           "insert into e2e_tmp values (1, 'Первый'), (2, 'Второй');"));
    auto q = a->query(QStringLiteral("select name from e2e_tmp order by id"));
    TBufDataset &rows = *q->cmd.InputData->DataSet();
    ASSERT_EQ(rows.RecordCount(), 2);
    rows.First();
    EXPECT_EQ(rows.FieldByName(u"name")->AsString(), QStringLiteral("Первый"));

    auto other = raisedBy([&] { b->query(QStringLiteral("select name from e2e_tmp")); });
    ASSERT_TRUE(is<DatabaseException>(other.get())) << describe(other.get());
    EXPECT_TRUE(other->message().contains(QStringLiteral("e2e_tmp"))) << describe(other.get());
    // The failed query left b's session usable.
    EXPECT_EQ(b->query(QStringLiteral("select 1 as one"))->cmd.InputData->DataSet()->FieldByName(u"one")->AsInteger(), 1);

    // A new connection is a new session: the table is gone.
    a->conn.Close();
    ASSERT_TRUE(a->conn.Connect(true));
    a->identify(QStringLiteral("a again"));
    a->open(db().name());
    ASSERT_EQ(a->logIn(), ::xp::testing::FixtureUserId);
    auto again = raisedBy([&] { a->query(QStringLiteral("select name from e2e_tmp")); });
    EXPECT_TRUE(is<DatabaseException>(again.get())) << describe(again.get());
}

TEST_F(EndToEnd, BrokenBackendAnswers104WithTheBrokenConnectionText)
{
    auto a = started();
    ASSERT_TRUE(server().hookTerminateBackend(a->id()));
    auto e = raisedBy([&] { a->query(QStringLiteral("select 1")); });
    ASSERT_TRUE(is<DatabaseException>(e.get())) << describe(e.get());
    EXPECT_EQ(static_cast<DatabaseException *>(e.get())->Code, 104);
    EXPECT_TRUE(e->message().contains(QStringLiteral("The Connection is broken."))) << describe(e.get());
}

// ----- Server messages

TEST_F(EndToEnd, PushedMessagesReachOnMessageOnlyThroughTheEventLoopAfterTheWait)
{
    auto a = started(QStringLiteral("a"));
    auto b = started(QStringLiteral("b"));
    QCoreApplication::processEvents();
    a->messages.clear();

    // The answer is held back while the service pushes a message, so the
    // message reaches a's reader while a's caller is blocked in its wait.
    server().hookDelayAnswers(QueryCode, 800);
    Call<TQueryCommand> q(QStringLiteral("select 1"));
    ASSERT_TRUE(a->send(q));
    ASSERT_TRUE(server().pushMessage(a->id(), 0, QStringLiteral("10.0.0.9"), QStringLiteral("Сервер"),
                                     QStringLiteral("Перезапуск в 18:00")));
    ASSERT_TRUE(a->wait(q));
    server().hookDelayAnswers(QueryCode, 0);
    ASSERT_NO_THROW(q.cmd.CheckAnswer());
    EXPECT_TRUE(a->messages.empty()) << "delivered while the owner was blocked";

    // From another client through the Message command, to a only.
    Call<TMessageCommand> m(QStringLiteral("Петров"), QStringLiteral("Зайдите в деканат"));
    TBufDataset &to = *m.cmd.OutputData->DataSet();
    to.FieldDefs().Add(QStringLiteral("ID"), ftLargeint);
    to.CreateDataset();
    to.AppendRow({QVariant(qlonglong(a->id()))});
    ASSERT_NO_THROW(b->run(m)) << describe(m);

    for (int i = 0; i < 400 && a->messages.size() < 2; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 25);
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(a->messages.size(), 2u);
    EXPECT_EQ(a->messages[0].ID, 0);
    EXPECT_EQ(a->messages[0].Host, QStringLiteral("10.0.0.9"));
    EXPECT_EQ(a->messages[0].Author, QStringLiteral("Сервер"));
    EXPECT_EQ(a->messages[0].Message, QStringLiteral("Перезапуск в 18:00"));
    EXPECT_EQ(a->messages[1].ID, b->id());
    EXPECT_EQ(a->messages[1].Host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(a->messages[1].Author, QStringLiteral("Петров"));
    EXPECT_EQ(a->messages[1].Message, QStringLiteral("Зайдите в деканат"));
    EXPECT_TRUE(b->messages.empty());
}

// ----- Ends without an answer

TEST_F(EndToEnd, LosingTheServiceEndsThePendingCommandAsDisconnected)
{
    const std::pair<const char *, std::function<void(DataServer &, qint64)>> ways[] = {
        {"dropped by the service", [](DataServer &s, qint64 id) { ASSERT_TRUE(s.hookDropClient(id)); }},
        {"service stopped", [](DataServer &s, qint64) { s.stop(); }},
    };
    for (const auto &[name, lose] : ways) {
        SCOPED_TRACE(name);
        if (!server().running())
            server().start();
        auto a = started();
        // The answer goes astray, so the command is still pending when the
        // connection goes.
        server().hookNextAnswerFault(DataServer::Fault::WrongSequence, a->id());
        Call<TQueryCommand> pending(QStringLiteral("select 1"));
        ASSERT_TRUE(a->send(pending));
        lose(server(), a->id());
        ASSERT_TRUE(a->wait(pending)) << "the pending command never ended";
        EXPECT_TRUE(is<DisconnectedException>(pending.cmd.Failure.get())) << describe(pending);
        auto e = raisedBy([&] { pending.cmd.CheckAnswer(); });
        EXPECT_TRUE(is<DisconnectedException>(e.get())) << describe(e.get());
        EXPECT_FALSE(a->conn.HasPendingCommand());

        // Sending on the dead connection is refused at once and takes no number.
        Call<TTestCommand> refused;
        const qint32 sequence = a->conn.Sequence;
        EXPECT_FALSE(a->send(refused));
        EXPECT_TRUE(is<DisconnectedException>(refused.cmd.Failure.get())) << describe(refused);
        EXPECT_EQ(a->conn.Sequence, sequence);
    }
}

TEST_F(EndToEnd, CloseEndsTheReaderAndThePendingCommandPromptly)
{
    auto a = started();
    server().hookDelayAnswers(QueryCode, 30000);
    Call<TQueryCommand> q(QStringLiteral("select 1"));
    ASSERT_TRUE(a->send(q));
    QElapsedTimer timer;
    timer.start();
    a->conn.Close();
    const qint64 elapsed = timer.elapsed();
    server().hookDelayAnswers(QueryCode, 0);
    // The reader stops within one of its 100-ms waits; the bound only tells
    // a prompt stop from one that waited for the held-back answer.
    EXPECT_LT(elapsed, 5000);
    ASSERT_TRUE(q.ended()) << "Close left the command pending";
    EXPECT_TRUE(is<CommandException>(q.cmd.Failure.get())) << describe(q);
    EXPECT_TRUE(q.cmd.InputBytes.isEmpty());
    EXPECT_FALSE(a->conn.HasPendingCommand());
    EXPECT_EQ(a->conn.ClientID, 0);
    EXPECT_FALSE(a->conn.IsConnected());
}

TEST_F(EndToEnd, ASecondCommandCancelsThePendingOneAndItsLateAnswerIsDropped)
{
    auto a = started();
    const int wrongBefore = logOccurrences(QStringLiteral("krdb"), QStringLiteral("Wrong answer."));
    server().hookDelayAnswers(QueryCode, 700);
    Call<TQueryCommand> first(QStringLiteral("select 'первый' as v"));
    ASSERT_TRUE(a->send(first));
    const qint32 firstSequence = first.cmd.Sequence;

    // The service answers in order: the late answer to the first comes
    // before the answer to the second.
    Call<TTestCommand> second;
    ASSERT_TRUE(a->send(second));
    ASSERT_TRUE(first.ended());
    EXPECT_TRUE(is<CancelledException>(first.cmd.Failure.get())) << describe(first);
    EXPECT_EQ(second.cmd.Sequence, firstSequence + 1);
    ASSERT_TRUE(a->wait(second));
    server().hookDelayAnswers(QueryCode, 0);
    ASSERT_NO_THROW(second.cmd.CheckAnswer()) << describe(second);
    EXPECT_TRUE(second.cmd.IsValidAnswer());

    EXPECT_TRUE(first.cmd.InputBytes.isEmpty()) << "the late answer reached the cancelled command";
    auto e = raisedBy([&] { first.cmd.CheckAnswer(); });
    EXPECT_TRUE(is<CancelledException>(e.get())) << describe(e.get());
    EXPECT_TRUE(waitForLog(QStringLiteral("krdb"), QStringLiteral("Wrong answer."), wrongBefore + 1));
}

TEST_F(EndToEnd, AnAnswerThatDoesNotMatchThePendingCommandIsDroppedAndItStaysPending)
{
    auto a = started();
    const DataServer::Fault faults[] = {DataServer::Fault::WrongCode, DataServer::Fault::WrongVariant,
                                        DataServer::Fault::WrongSequence, DataServer::Fault::WrongVersion};
    for (const DataServer::Fault fault : faults) {
        SCOPED_TRACE(int(fault));
        const int wrongBefore = logOccurrences(QStringLiteral("krdb"), QStringLiteral("Wrong answer."));
        server().hookNextAnswerFault(fault, a->id());
        Call<TQueryCommand> q(QStringLiteral("select 1"));
        ASSERT_TRUE(a->send(q));
        EXPECT_EQ(q.event.WaitFor(NoAnswerWaitMs), SimpleEvent::WaitResult::Timeout) << describe(q);
        EXPECT_TRUE(a->conn.HasPendingCommand());
        EXPECT_TRUE(q.cmd.InputBytes.isEmpty());
        EXPECT_TRUE(waitForLog(QStringLiteral("krdb"), QStringLiteral("Wrong answer."), wrongBefore + 1));
        a->conn.ReleaseCommand(&q.cmd);
        EXPECT_FALSE(a->conn.HasPendingCommand());

        // The connection goes on: the next command gets its own answer.
        auto next = a->query(QStringLiteral("select 7 as seven"));
        EXPECT_EQ(next->cmd.InputData->DataSet()->FieldByName(u"seven")->AsInteger(), 7);
    }
}

// ----- Large payloads

TEST_F(EndToEnd, SixtyFourMebibytesTravelBothWaysByteForByte)
{
    constexpr qsizetype Size = qsizetype(64) << 20;
    auto a = started();

    // Down: a bytea result; the marker at the end shows nothing was cut.
    {
        auto q = a->query(QStringLiteral("select decode(repeat(%1, %2), 'hex') || '\\xdeadbeef'::bytea as blob")
                              .arg(QStringLiteral("'000102030405060708090a0b0c0d0e0f'"))
                              .arg(Size / 16));
        TField *blob = q->cmd.InputData->DataSet()->FieldByName(u"blob");
        ASSERT_EQ(blob->DataType(), ftBlob);
        const QByteArray got = blob->AsBytes();
        ASSERT_EQ(got.size(), Size + 4);
        QByteArray expected(Size, Qt::Uninitialized);
        for (qsizetype i = 0; i < Size; ++i)
            expected[i] = char(i & 0x0F);
        expected += QByteArray::fromHex("deadbeef");
        EXPECT_TRUE(got == expected);
    }

    // Up and back: the content holds the magic and a whole valid header
    // image, which a reader scanning payloads would mistake for a packet.
    QByteArray content = patterned(Size, 7);
    const QByteArray fake = fakeAnswerHeader();
    for (qsizetype at : {qsizetype(0), qsizetype(1000), Size / 2 - 10, Size - fake.size()})
        content.replace(at, fake.size(), fake);

    {
        TMemoryStream stream(content);
        Call<TSetFileCommand> set(QStringLiteral("whole.bin"), QStringLiteral("e2e"), stream);
        ASSERT_NO_THROW(a->run(set)) << describe(set);
    }
    constexpr qint32 Part = 16 << 20;
    {
        Call<TStartFileCommand> start(QStringLiteral("e2e/parts.bin"), qint64(Size));
        ASSERT_NO_THROW(a->run(start)) << describe(start);
        const QString fileId = start.cmd.InputData->GetVar(QStringLiteral("FileId")).toString();
        ASSERT_FALSE(fileId.isEmpty());
        for (qint32 n = 0; n < Size / Part; ++n) {
            Call<TFilePartCommand> part(fileId, n + 1, Part, content.constData() + qsizetype(n) * Part);
            ASSERT_NO_THROW(a->run(part)) << "part " << n + 1 << ": " << describe(part);
        }
    }

    for (const char *path : {"e2e/whole.bin", "e2e/parts.bin"}) {
        SCOPED_TRACE(path);
        Call<TGetFileCommand> get{QString::fromLatin1(path)};
        ASSERT_NO_THROW(a->run(get)) << describe(get);
        const QByteArray whole = get.cmd.InputData->DataSet()->FieldByName(u"File")->AsBytes();
        ASSERT_EQ(whole.size(), Size);
        EXPECT_TRUE(whole == content);

        QByteArray joined;
        qint64 rest = -1;
        for (qint64 from = 0; rest != 0; from += Part) {
            Call<TGetFilePartCommand> part(QString::fromLatin1(path), from, Part);
            ASSERT_NO_THROW(a->run(part)) << describe(part);
            TBufDataset &row = *part.cmd.InputData->DataSet();
            const QByteArray data = row.FieldByName(u"Data")->AsBytes();
            EXPECT_EQ(row.FieldByName(u"Size")->AsInteger(), data.size());
            rest = row.FieldByName(u"Rest")->AsLargeInt();
            joined += data;
            ASSERT_LE(joined.size(), Size);
        }
        EXPECT_TRUE(joined == content);
    }
}

// ----- Locks and login

TEST_F(EndToEnd, ARecordLockHeldByOneClientIsRefusedToAnotherWithTheHoldersNumber)
{
    auto a = started(QStringLiteral("a"));
    auto b = started(QStringLiteral("b"));
    auto lock = [](Client &c, const QString &table, const QString &field, qint64 key) {
        auto call = std::make_unique<Call<TAddLockCommand>>(table, field, key);
        c.run(*call);
        return call;
    };
    auto resultOf = [](const Call<TAddLockCommand> &call) {
        return call.cmd.InputData->DataSet()->FieldByName(u"Result")->AsInteger();
    };
    auto holderOf = [](const Call<TAddLockCommand> &call) {
        return call.cmd.InputData->DataSet()->FieldByName(u"ID")->AsLargeInt();
    };

    auto mine = lock(*a, QStringLiteral("Groups"), QStringLiteral("Id"), 0);
    EXPECT_EQ(resultOf(*mine), 1);
    EXPECT_EQ(holderOf(*mine), a->id());
    // Again by the holder: still granted.
    EXPECT_EQ(resultOf(*lock(*a, QStringLiteral("groups"), QStringLiteral("id"), 0)), 1);

    // Table and key field compare ignoring case.
    auto refused = lock(*b, QStringLiteral("GROUPS"), QStringLiteral("ID"), 0);
    EXPECT_EQ(resultOf(*refused), 0);
    EXPECT_EQ(holderOf(*refused), a->id());
    TBufDataset &row = *refused->cmd.InputData->DataSet();
    EXPECT_EQ(row.FieldByName(u"KeyValue")->AsLargeInt(), 0);
    EXPECT_EQ(row.FieldByName(u"Database")->AsString(), db().name());
    EXPECT_FALSE(row.FieldByName(u"Time")->IsNull());
    // Another key is free.
    EXPECT_EQ(resultOf(*lock(*b, QStringLiteral("groups"), QStringLiteral("id"), 1)), 1);

    // b cannot take a's lock away; once a removes it, b gets it.
    Call<TRemoveLockCommand> notMine(QStringLiteral("groups"), QStringLiteral("id"), 0, 0);
    ASSERT_NO_THROW(b->run(notMine)) << describe(notMine);
    EXPECT_EQ(resultOf(*lock(*b, QStringLiteral("groups"), QStringLiteral("id"), 0)), 0);
    Call<TRemoveLockCommand> release(QStringLiteral("groups"), QStringLiteral("id"), 0, 0);
    ASSERT_NO_THROW(a->run(release)) << describe(release);
    auto taken = lock(*b, QStringLiteral("groups"), QStringLiteral("id"), 0);
    EXPECT_EQ(resultOf(*taken), 1);
    EXPECT_EQ(holderOf(*taken), b->id());

    // Leaving drops every lock of the client.
    const qint64 bId = b->id();
    b->conn.Close();
    ASSERT_TRUE(server().waitForClients([](size_t n) { return n == 1; }, 10000));
    EXPECT_TRUE(server().locksOf(bId).empty());
    EXPECT_EQ(resultOf(*lock(*a, QStringLiteral("groups"), QStringLiteral("id"), 1)), 1);
}

TEST_F(EndToEnd, LoginWithTheStoredPasswordFormGivesThePersonsMid)
{
    sql(QStringLiteral("insert into people (mid, login, password) values (501, 'Metodist', '%1'), (502, 'Кузнецова', '%2')")
            .arg(storedPasswordForm(QStringLiteral("mé\\thod")), storedPasswordForm(QStringLiteral("пароль"))));
    auto a = started();
    auto login = [&](const QString &name, const QString &password) {
        Call<TLoginCommand> c(qint32(a->id()), 0, name, password);
        a->run(c);
        return c.cmd.InputData->DataSet()->FieldByName(u"UserID")->AsInteger();
    };
    struct Case
    {
        QString login, password;
        int mid;
    };
    const Case cases[] = {
        {QStringLiteral("metodist"), storedPasswordForm(QStringLiteral("mé\\thod")), 501},
        {QStringLiteral("КУЗНЕЦОВА"), storedPasswordForm(QStringLiteral("пароль")), 502},
        // A wrong password, the plain password, or an unknown login: success with no user.
        {QStringLiteral("metodist"), storedPasswordForm(QStringLiteral("mé\\\\thod")), 0},
        {QStringLiteral("metodist"), QStringLiteral("mé\\thod"), 0},
        {QStringLiteral("nobody"), storedPasswordForm(QStringLiteral("пароль")), 0},
    };
    for (const Case &c : cases) {
        int mid = -1;
        ASSERT_NO_THROW(mid = login(c.login, c.password)) << c.login.toStdString();
        EXPECT_EQ(mid, c.mid) << c.login.toStdString();
    }
    // The session is logged in to the user of its last login: nobody after a refusal.
    EXPECT_EQ(server().findSession(a->id()) ? server().clients().front().userId : -1, 0);
    EXPECT_EQ(login(QStringLiteral("КУЗНЕЦОВА"), storedPasswordForm(QStringLiteral("пароль"))), 502);
    EXPECT_EQ(server().findSession(a->id()) ? server().clients().front().userId : -1, 502);
}

} // namespace
} // namespace xp::ds::testing
