// Clients, record locks, messages and the other session commands.
#include "ServerFixture.h"

namespace xp::ds::testing {
namespace {

using Sessions = ServerTest;

// Variables for taking (command 9) and removing (command 10) a lock. The default id of -1 leaves
// ID out altogether, while 0 is sent: the remove calls below use 0 for the caller's own lock and
// another client's ID for that client's lock.
Vars lockVars(const QString &table, const QString &key, qint64 value, qint64 id = -1)
{
    Vars v = {{QStringLiteral("Table"), table}, {QStringLiteral("KeyField"), key}, {QStringLiteral("KeyValue"), i64(value)}};
    if (id >= 0)
        v.emplace_back(QStringLiteral("ID"), i64(id));
    return v;
}

// One client goes through the full login and the other only tells its name and type, so the list
// has to show both states side by side.
TEST_F(Sessions, ClientsListsEveryConnectedClientWithWhatItTold)
{
    // Connection order matters: the checks below expect a in row 0 and b in row 1.
    RawClient a = client(true, QStringLiteral("QOVA-LAZARUS")), b = client(false);
    const qint64 idb = b.call(1, {{QStringLiteral("ClientName"), QStringLiteral("UPDATER")}, {QStringLiteral("ClientType"), 6}})
                           .field(QStringLiteral("ID"))
                           .toLongLong();
    Reply r = a.call(7);
    ASSERT_EQ(r.code(), 0);
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.field(QStringLiteral("ClientName"), 0).toString(), QStringLiteral("QOVA-LAZARUS"));
    EXPECT_EQ(r.field(QStringLiteral("ComputerName"), 0).toString(), QStringLiteral("WS-01"));
    EXPECT_EQ(r.field(QStringLiteral("Database"), 0).toString(), db().name());
    EXPECT_EQ(r.field(QStringLiteral("ID"), 1).toLongLong(), idb);
    EXPECT_EQ(r.field(QStringLiteral("ClientType"), 1).toInt(), 6);
    // b never chose a database, yet it is listed, with this field empty.
    EXPECT_TRUE(r.field(QStringLiteral("Database"), 1).toString().isEmpty());

    // UserName renames; ClientInfo counts the clients and those logged in.
    EXPECT_EQ(a.call(59, {{QStringLiteral("ClientName"), QStringLiteral("Кабинет 12")}}).code(), 0);
    EXPECT_EQ(a.call(7).field(QStringLiteral("ClientName"), 0).toString(), QStringLiteral("Кабинет 12"));
    Reply info = a.call(56);
    EXPECT_EQ(info.var(QStringLiteral("connect")).toInt(), 2);
    // Two are connected but only a logged in, hence 2 and 1.
    EXPECT_EQ(info.var(QStringLiteral("register")).toInt(), 1);

    b.close();
    // The server notices a closed connection in its own time; without this wait the list could
    // still hold two rows.
    ASSERT_TRUE(server().waitForClients([](size_t n) { return n == 1; }, 3000));
    EXPECT_EQ(a.call(7).rowCount(), 1);
}

// Follows one lock through its life: taken by a, taken again, refused to b, listed, wrongly
// removed by b, removed by a and at last taken by b. The letter case of table and key field
// changes on the way, since names differing only in case must mean the same lock.
TEST_F(Sessions, ALockHeldByAnotherClientIsRefusedWithTheHoldersLock)
{
    RawClient a = client(), b = client();
    // a connected first, so the front entry is a; b's refusal must name this ID.
    const qint64 ida = server().clients().front().id;
    Reply taken = a.call(9, lockVars(QStringLiteral("People"), QStringLiteral("MID"), 0));
    ASSERT_EQ(taken.code(), 0);
    EXPECT_EQ(taken.field(QStringLiteral("Result")).toInt(), 1);
    EXPECT_EQ(taken.field(QStringLiteral("KeyValue")).toLongLong(), 0); // key 0 is a key like any other
    // Taking it again is fine for the holder.
    EXPECT_EQ(a.call(9, lockVars(QStringLiteral("people"), QStringLiteral("mid"), 0)).field(QStringLiteral("Result")).toInt(), 1);

    Reply refused = b.call(9, lockVars(QStringLiteral("people"), QStringLiteral("mid"), 0));
    // A refusal is a normal answer with code 0; only Result tells it from success, and the other
    // fields then describe the holder's lock.
    ASSERT_EQ(refused.code(), 0);
    EXPECT_EQ(refused.field(QStringLiteral("Result")).toInt(), 0);
    EXPECT_EQ(refused.field(QStringLiteral("ID")).toLongLong(), ida);
    // Lower case comes back although the lock was taken as "People" and "MID".
    EXPECT_EQ(refused.field(QStringLiteral("Table")).toString(), QStringLiteral("people"));
    EXPECT_EQ(refused.field(QStringLiteral("KeyField")).toString(), QStringLiteral("mid"));
    EXPECT_EQ(refused.field(QStringLiteral("Database")).toString(), db().name());
    // Still the time of the first taking: neither a's second call nor b's attempt renews it.
    EXPECT_EQ(refused.field(QStringLiteral("Time")), taken.field(QStringLiteral("Time")));
    EXPECT_TRUE(refused.field(QStringLiteral("Time")).toDateTime().isValid());
    // Another key of the same table is free.
    EXPECT_EQ(b.call(9, lockVars(QStringLiteral("people"), QStringLiteral("mid"), 1)).field(QStringLiteral("Result")).toInt(), 1);

    Reply listed = b.call(8, {{QStringLiteral("ID"), i64(ida)}});
    // a took the lock twice but holds it once, so there is one row, and a single removal below is
    // enough to free it.
    ASSERT_EQ(listed.rowCount(), 1);
    EXPECT_EQ(listed.field(QStringLiteral("KeyValue")).toLongLong(), 0);

    // Only the holder removes it by key; removing what is not held is fine.
    EXPECT_EQ(b.call(10, lockVars(QStringLiteral("people"), QStringLiteral("mid"), 0, 0)).code(), 0);
    // The removal by b answered 0 although it freed nothing; only this new attempt shows that a
    // still holds the lock.
    EXPECT_EQ(b.call(9, lockVars(QStringLiteral("people"), QStringLiteral("mid"), 0)).field(QStringLiteral("Result")).toInt(), 0);
    EXPECT_EQ(a.call(10, lockVars(QStringLiteral("PEOPLE"), QStringLiteral("Mid"), 0, 0)).code(), 0);
    EXPECT_EQ(b.call(9, lockVars(QStringLiteral("people"), QStringLiteral("mid"), 0)).field(QStringLiteral("Result")).toInt(), 1);
    EXPECT_EQ(a.call(10, lockVars(QStringLiteral("nothing"), QStringLiteral("x"), 5, 0)).code(), 0);
}

// The key field may carry a whole list of values instead of a column name, so it has to survive
// taking, listing and removing uncut, under a limit far above that of the table name.
TEST_F(Sessions, ClientsCountTheirLocksAndAKeyFieldMayBeALongLabel)
{
    RawClient a = client(), b = client();
    const auto list = server().clients();
    // Entry 1 is b, the second to connect; its ID is used for the listing below.
    ASSERT_EQ(list.size(), 2u);
    // A range of 300 lessons written out: far beyond a name's 256 characters.
    QStringList values;
    for (int i = 0; i < 300; ++i)
        values.append(QString::number(100000 + i));
    const QString range = QStringLiteral("{ \"sheids\" : [") + values.join(QStringLiteral(", ")) + QStringLiteral("] }");
    // 300 numbers of 6 digits and 299 separators of 2 make 2398 characters, 2415 with the text
    // around them.
    ASSERT_GT(range.size(), 2000);
    ASSERT_EQ(b.call(9, lockVars(QStringLiteral("sheids"), range, 77)).field(QStringLiteral("Result")).toInt(), 1);
    ASSERT_EQ(b.call(9, lockVars(QStringLiteral("t"), QStringLiteral("id"), 1)).field(QStringLiteral("Result")).toInt(), 1);

    Reply r = a.call(7);
    ASSERT_EQ(r.rowCount(), 2);
    ASSERT_TRUE(r.column(QStringLiteral("LocksCount")));
    EXPECT_EQ(r.column(QStringLiteral("LocksCount"))->type, ElementType::Int32);
    EXPECT_EQ(r.field(QStringLiteral("LocksCount"), 0).toInt(), 0);
    // Counted per client: both locks are b's, while a, who asks, has none.
    EXPECT_EQ(r.field(QStringLiteral("LocksCount"), 1).toInt(), 2);

    Reply listed = a.call(8, {{QStringLiteral("ID"), i64(list[1].id)}});
    // Rows are expected in the order the locks were taken, so the long label is in row 0.
    ASSERT_EQ(listed.rowCount(), 2);
    EXPECT_EQ(listed.field(QStringLiteral("Table"), 0).toString(), QStringLiteral("sheids"));
    EXPECT_EQ(listed.field(QStringLiteral("KeyField"), 0).toString(), range);

    // The same long label frees the lock again.
    EXPECT_EQ(b.call(10, lockVars(QStringLiteral("sheids"), range, 77, 0)).code(), 0);
    EXPECT_EQ(a.call(7).field(QStringLiteral("LocksCount"), 1).toInt(), 1);

    // Bounds: 64 KiB of key field passes, one more is a parameter error, and
    // the table keeps the limit of a name.
    const QString longest(64 * 1024, QLatin1Char('k'));
    EXPECT_EQ(b.call(9, lockVars(QStringLiteral("t"), longest, 2)).field(QStringLiteral("Result")).toInt(), 1);
    // 65537 characters, one above the longest label just accepted.
    EXPECT_NE(b.call(9, lockVars(QStringLiteral("t"), longest + QLatin1Char('k'), 3)).code(), 0);
    EXPECT_NE(b.call(9, lockVars(QString(257, QLatin1Char('t')), QStringLiteral("id"), 4)).code(), 0);
    // One lock was left after the removal and the 65536-character label added the second; the two
    // rejected requests must leave nothing behind.
    EXPECT_EQ(a.call(7).field(QStringLiteral("LocksCount"), 1).toInt(), 2);
}

// With the holder's ID in the request b can free a lock that is a's, unlike with ID 0, where b's
// removal leaves a's lock alone.
TEST_F(Sessions, RemoveLockWithAnIdFreesThatClientsLock)
{
    RawClient a = client(), b = client();
    const qint64 ida = server().clients().front().id;
    ASSERT_EQ(a.call(9, lockVars(QStringLiteral("t"), QStringLiteral("id"), 5)).field(QStringLiteral("Result")).toInt(), 1);
    EXPECT_EQ(b.call(10, lockVars(QStringLiteral("t"), QStringLiteral("id"), 5, ida)).code(), 0);
    // b getting the lock is the proof that a's is gone, as a is still connected.
    EXPECT_EQ(b.call(9, lockVars(QStringLiteral("t"), QStringLiteral("id"), 5)).field(QStringLiteral("Result")).toInt(), 1);
}

// A client that drops its connection without removing its locks must not block the others.
TEST_F(Sessions, LocksGoWithTheirClient)
{
    RawClient a = client(), b = client();
    ASSERT_EQ(a.call(9, lockVars(QStringLiteral("t"), QStringLiteral("id"), 9)).field(QStringLiteral("Result")).toInt(), 1);
    a.close();
    // Until the server has dropped a, the lock may still count as held and b's attempt would be
    // refused.
    ASSERT_TRUE(server().waitForClients([](size_t n) { return n == 1; }, 3000));
    EXPECT_EQ(b.call(9, lockVars(QStringLiteral("t"), QStringLiteral("id"), 9)).field(QStringLiteral("Result")).toInt(), 1);
}

// The recipients include one who has already left, which must neither fail the command nor keep
// the message from the other.
TEST_F(Sessions, MessagesArePushedToEveryRecipientStillConnected)
{
    RawClient a = client(), b = client(), c = client();
    const auto list = server().clients();
    ASSERT_EQ(list.size(), 3u);
    // The IDs are read while all three are connected, because c's is needed after it has gone.
    const qint64 ida = list[0].id, idb = list[1].id, idc = list[2].id;
    c.close();
    ASSERT_TRUE(server().waitForClients([](size_t n) { return n == 2; }, 3000));

    Rows to;
    to.columns.push_back(Column{QStringLiteral("ID"), ElementType::Int32, 0});
    to.rows.push_back({int(idb)});
    to.rows.push_back({int(idc)});
    // The text travels in the variables and the recipients in the rows, one ID per row.
    Reply sent = a.call(21, {{QStringLiteral("Author"), QStringLiteral("Деканат")}, {QStringLiteral("Message"), QStringLiteral("Совещание в 15:00")}}, to);
    EXPECT_EQ(sent.code(), 0);

    std::optional<Reply> m = b.nextMessage();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->header.MessageType, 4);
    EXPECT_EQ(m->header.CommandCode, 21);
    // A push answers no request, so it has Sequence 0, while CommandCode repeats the sender's
    // command 21.
    EXPECT_EQ(m->header.Sequence, 0);
    EXPECT_EQ(m->header.Version, 1);
    EXPECT_TRUE(m->headerCRCValid && m->payloadCRCValid);
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->column(QStringLiteral("ID"))->type, ElementType::Int64);
    // The ID column changes its meaning on the way: recipients in the request, the sender in the
    // pushed message, where it is also 64 bits wide instead of 32.
    EXPECT_EQ(m->field(QStringLiteral("ID")).toLongLong(), ida);
    EXPECT_EQ(m->field(QStringLiteral("Host")).toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(m->field(QStringLiteral("Author")).toString(), QStringLiteral("Деканат"));
    EXPECT_EQ(m->field(QStringLiteral("Message")).toString(), QStringLiteral("Совещание в 15:00"));
    // The sender gets none, and b's next answer is still in step.
    EXPECT_FALSE(a.nextMessage(200));
    EXPECT_EQ(b.call(56).code(), 0);
}

// The server pushes directly, with no sending client, so the message is on its way to b before b
// asks its next question. Neither client is logged in; being connected is enough to receive.
TEST_F(Sessions, APushedMessageWaitingInTheSocketDoesNotDisturbTheNextAnswer)
{
    RawClient a = client(false), b = client(false);
    const qint64 idb = b.call(1).field(QStringLiteral("ID")).toLongLong();
    ASSERT_TRUE(server().pushMessage(idb, 0, QStringLiteral("server"), QStringLiteral("server"), QStringLiteral("#wake")));
    Reply r = b.call(2); // the message comes first; call keeps it aside
    EXPECT_EQ(r.code(), 0);
    // A short wait will do, since the call before has already read the message and kept it.
    std::optional<Reply> m = b.nextMessage(100);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->field(QStringLiteral("Message")).toString(), QStringLiteral("#wake"));
    // An ID that no client has makes the push report false.
    EXPECT_FALSE(server().pushMessage(987654, 0, QString(), QString(), QStringLiteral("nobody")));
}

} // namespace
} // namespace xp::ds::testing
