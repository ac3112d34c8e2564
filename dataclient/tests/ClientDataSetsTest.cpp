// The client datasets against the in-process service and PostgreSQL: table
// locks, writes and reloads, queries, the field filter, and the SQL literal
// helpers read back from the server.
#include "ConnectionFixture.h"

#include "Commands.h"
#include "TestLog.h"
#include "Variants.h"
#include "qdm_data_components.h"

#include <QRandomGenerator>

namespace xp::ds::testing {
namespace {

using ::xp::testing::logOccurrences;

// Request codes that requests() picks recorded traffic by. Reads, writes and deletes have separate
// codes, so a case can prove that a write went out without a reload, or the reverse.
constexpr qint32 TableCode = 18, InsertUpdateCode = 19, DeleteCode = 20;

// Gives the column names in the order they were sent, so comparing the result with a list also
// checks the order and that no extra column went along.
QStringList columnsOf(const RecordedRequest &r)
{
    QStringList names;
    for (const Column &c : r.data.columns)
        names << c.name;
    return names;
}

// Every case gets a fresh m_conn, and local tables and queries of a case are gone before TearDown
// drops that connection. Server state is checked past the dataset under test: through row(),
// scalar() or a second client.
class DataSets : public ConnectionTest
{
protected:
    // The tables once for the suite: a case that changes the schema costs a
    // new copy of the database, one that changes rows only has them put back.
    static void SetUpTestSuite()
    {
        // The base set-up comes first because db() is used right after it.
        ConnectionTest::SetUpTestSuite();
        // The rows cover the cases that matter: note is null (1, 42), filled (2) and empty text
        // (3), and the check on grade gives a write that the server refuses. setval marks 100 as
        // used, so the next generated id is 101, clear of the fixed ids.
        const QString error = db().errorOf(QStringLiteral(
            "create table ds_people (id serial primary key, name varchar(50), note text, photo bytea,"
            " grade int check (grade is null or grade >= 0));"
            "insert into ds_people values (1, 'Иванов', null, '\\x0102'::bytea, 4),"
            " (2, 'Петров', 'староста', null, 5), (3, 'Сидоров', '', null, null),"
            " (42, 'Кузнецов', null, null, 3);"
            "select setval('ds_people_id_seq', 100);"
            "create table ds_loose (id int, name text)"));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    void SetUp() override
    {
        ConnectionTest::SetUp();
        m_conn = connection(rmStandard);
    }
    void TearDown() override
    {
        // Both clients go before the base class tears down what they are connected to.
        m_other.reset();
        m_conn.reset();
        ConnectionTest::TearDown();
    }

    // Passing open as false hands back a table that is set up but closed, so that handlers can be
    // attached before the first event. The key filter is set before Open and so already applies to
    // the first read.
    std::unique_ptr<TqdmTable> table(TqdmConnection &c, const QString &keyFilter = QString(), bool open = true)
    {
        auto t = std::make_unique<TqdmTable>();
        t->SetConnection(&c);
        t->SetTableName(QStringLiteral("ds_people"));
        t->KeyField = QStringLiteral("id");
        t->SetKeyFilter(keyFilter);
        if (open)
            t->Open();
        return t;
    }

    std::unique_ptr<TqdmQuery> query(const QString &text)
    {
        auto q = std::make_unique<TqdmQuery>();
        q->SetConnection(m_conn.get());
        q->SetSQL(text);
        q->Open();
        return q;
    }

    // Whether another client may lock the row now (the lock is given back).
    bool lockableByOther(qint64 id)
    {
        // The second client is made on first use and kept for the rest of the case. It must be a
        // client other than m_conn, as the question is whether somebody else gets the lock.
        if (!m_other)
            m_other = connection(rmStandard);
        try {
            m_other->AddLock(QStringLiteral("ds_people"), QStringLiteral("id"), id);
        } catch (const QdmDbClientLockException &) {
            // Only the lock exception means "held by another"; a different error leaves the helper
            // and fails the case.
            return false;
        }
        // Without this the probe itself would hold the row, and a later Edit() in the same case
        // would be refused.
        m_other->RemoveLock(QStringLiteral("ds_people"), QStringLiteral("id"), id);
        return true;
    }

    // Reads the row straight from the database as name|note|grade. Each part needs its coalesce,
    // since || with a null operand makes the whole text null; '<null>' also keeps null apart from
    // empty text, as in "Кузнецов|<null>|3".
    QString row(int id)
    {
        return scalar(QStringLiteral("select coalesce(name, '<null>') || '|' || coalesce(note, '<null>') || '|'"
                                     " || coalesce(grade::text, '<null>') from ds_people where id = %1")
                          .arg(id));
    }

    std::unique_ptr<TqdmConnection> m_conn;
    std::unique_ptr<TqdmConnection> m_other;
};

// ----- Tables

TEST_F(DataSets, EditLocksTheRowAndPostSendsOnlyTheChangedFieldsThenUnlocks)
{
    auto t = table(*m_conn);
    ASSERT_EQ(t->RecordCount(), 4);
    ASSERT_TRUE(t->Locate(QStringLiteral("id"), 2));
    // record() starts a new list: requests made before it, such as the opening read of the table,
    // are not counted by the checks that follow.
    record();
    t->Edit();
    EXPECT_FALSE(lockableByOther(2));
    t->FieldByName(u"name")->SetAsString(QStringLiteral("Петров-Водкин"));
    t->Post();
    EXPECT_EQ(t->State(), dsBrowse);

    const auto writes = requests(InsertUpdateCode);
    ASSERT_EQ(writes.size(), 1u);
    // Only name was set, so note and grade must not travel. Sending them would overwrite what
    // another client had stored in those columns in the meantime.
    EXPECT_EQ(columnsOf(writes[0]), QStringList{QStringLiteral("name")});
    EXPECT_EQ(writes[0].data.var(QStringLiteral("KeyValue")).toLongLong(), 2);
    EXPECT_EQ(writes[0].data.var(QStringLiteral("Table")).toString(), QStringLiteral("ds_people"));
    EXPECT_EQ(row(2), QStringLiteral("Петров-Водкин|староста|5"));
    EXPECT_TRUE(lockableByOther(2));
    // Asks the service's own lock list as well, since the probe above only shows that this one row
    // is free.
    EXPECT_TRUE(server().locksOf(m_conn->GetClientID()).empty());

    // The row keeps the posted values, also when it is shown again.
    t->First();
    // Moving away and back makes the row load from the dataset's buffer again, which shows that
    // Post stored the new values there and not just in the fields on display. Snapshot()[1] is
    // name, the second column.
    ASSERT_TRUE(t->Locate(QStringLiteral("id"), 2));
    EXPECT_EQ(t->FieldByName(u"name")->AsString(), QStringLiteral("Петров-Водкин"));
    EXPECT_EQ(t->Snapshot()[1].toString(), QStringLiteral("Петров-Водкин"));
    // Refresh fetches every row again.
    sql(QStringLiteral("update ds_people set note = 'из базы' where id = 2"));
    record();
    t->Refresh();
    EXPECT_EQ(requests(TableCode).size(), 1u);
    ASSERT_TRUE(t->Locate(QStringLiteral("id"), 2));
    EXPECT_EQ(t->FieldByName(u"note")->AsString(), QStringLiteral("из базы"));
}

TEST_F(DataSets, APostWithoutChangesSendsNothingButUnlocksAndCancelAndCloseUnlockToo)
{
    auto t = table(*m_conn);
    ASSERT_TRUE(t->Locate(QStringLiteral("id"), 1));
    record();
    t->Edit();
    // Assigning a value does not by itself mark the field as changed; Post compares it with the
    // old one, finds them equal and has nothing to write.
    t->FieldByName(u"name")->SetAsString(QStringLiteral("Иванов")); // the same value
    t->Post();
    EXPECT_TRUE(requests(InsertUpdateCode).empty());
    // The lock was taken by Edit, so it has to be given back even when there is nothing to write;
    // otherwise row 1 would stay closed to other clients.
    ASSERT_EQ(requests(RemoveLockCode).size(), 1u);
    EXPECT_EQ(requests(RemoveLockCode)[0].data.var(QStringLiteral("KeyValue")).toLongLong(), 1);
    EXPECT_TRUE(lockableByOther(1));

    t->Edit();
    EXPECT_FALSE(lockableByOther(1));
    t->Cancel();
    EXPECT_TRUE(lockableByOther(1));

    t->Edit();
    EXPECT_FALSE(lockableByOther(1));
    // Closing in the middle of an edit has to release the lock too, with neither Post nor Cancel
    // called.
    t->Close();
    EXPECT_TRUE(lockableByOther(1));
}

TEST_F(DataSets, AnotherClientsEditKeepsTheRowInBrowseState)
{
    auto mine = table(*m_conn);
    auto theirConnection = connection(rmStandard);
    auto theirs = table(*theirConnection);
    ASSERT_TRUE(mine->Locate(QStringLiteral("id"), 42));
    ASSERT_TRUE(theirs->Locate(QStringLiteral("id"), 42));
    theirs->Edit();
    // The refusal comes from Edit itself, before the user can type anything, and names the client
    // that holds the lock and the key in question.
    auto e = raisedBy([&] { mine->Edit(); });
    const auto *lock = as<QdmDbClientLockException>(e);
    ASSERT_TRUE(lock) << describe(e.get());
    EXPECT_EQ(lock->ID, theirConnection->GetClientID());
    EXPECT_EQ(lock->KeyValue, 42);
    // Only the start of the message is compared, because the time that follows it differs from run
    // to run.
    EXPECT_TRUE(e->message().startsWith(QStringLiteral("Запись редактируется другим пользователем. Время: ")));
    EXPECT_EQ(mine->State(), dsBrowse);
    theirs->Cancel();
    // The refused Edit left nothing behind: once the other client cancels, the same dataset gets
    // the lock on a plain second try.
    mine->Edit();
    EXPECT_EQ(mine->State(), dsEdit);
    mine->Cancel();
}

TEST_F(DataSets, AnInsertSendsKeyZeroReloadsAndLandsOnTheNewRow)
{
    auto t = table(*m_conn);
    record();
    t->Append();
    t->FieldByName(u"name")->SetAsString(QStringLiteral("Новиков"));
    t->FieldByName(u"grade")->SetAsInteger(2);
    t->Post();
    const auto writes = requests(InsertUpdateCode);
    ASSERT_EQ(writes.size(), 1u);
    // Key 0 stands for "no key yet". The server draws the id from the sequence, and the client
    // does not know it until it reads the table again, hence the single table read checked below.
    EXPECT_EQ(writes[0].data.var(QStringLiteral("KeyValue")).toLongLong(), 0);
    EXPECT_EQ(columnsOf(writes[0]), (QStringList{QStringLiteral("name"), QStringLiteral("grade")}));
    EXPECT_EQ(requests(TableCode).size(), 1u);
    const int id = scalar(QStringLiteral("select id from ds_people where name = 'Новиков'")).toInt();
    EXPECT_EQ(id, 101);
    EXPECT_EQ(t->State(), dsBrowse);
    EXPECT_EQ(t->RecordCount(), 5);
    // After the reload the cursor must stand on the new row and not on the first one. The id is
    // compared with the one the database reports for that name.
    EXPECT_EQ(t->FieldByName(u"id")->AsInteger(), id);
    EXPECT_EQ(t->FieldByName(u"name")->AsString(), QStringLiteral("Новиков"));
    EXPECT_EQ(t->Snapshot()[0].toInt(), id);
}

// What OnNewRecord sets is the starting state that Post compares with, so those values count as
// unchanged and are not sent. The key is the exception: it travels as KeyValue, and as the client
// then knows the id, no reload is needed to find the row.
TEST_F(DataSets, ValuesSetOnANewRecordAreNotSentButAKeySetThereIsAndSavesTheReload)
{
    auto t = table(*m_conn);
    t->OnNewRecord = [](TBufDataset &ds) { ds.FieldByName(u"grade")->SetAsInteger(5); };
    record();
    t->Append();
    t->FieldByName(u"name")->SetAsString(QStringLiteral("Орлов"));
    t->Post();
    ASSERT_EQ(requests(InsertUpdateCode).size(), 1u);
    EXPECT_EQ(columnsOf(requests(InsertUpdateCode)[0]), QStringList{QStringLiteral("name")});
    // grade was 5 on the client, but it was never sent, so the column stays null in the database.
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(grade::text, '<null>') from ds_people where name = 'Орлов'")),
              QStringLiteral("<null>"));

    t->OnNewRecord = [](TBufDataset &ds) {
        // The handler sets both a key and a name. Only the key reaches the server, which is why
        // row(777) below has '<null>' for the name.
        ds.FieldByName(u"id")->SetAsInteger(777);
        ds.FieldByName(u"name")->SetAsString(QStringLiteral("По умолчанию"));
    };
    record();
    // Taken before Append, so that the later check sees exactly one more row although the table
    // was not read again.
    const int count = t->RecordCount();
    t->Append();
    t->FieldByName(u"note")->SetAsString(QStringLiteral("заметка"));
    t->Post();
    const auto writes = requests(InsertUpdateCode);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].data.var(QStringLiteral("KeyValue")).toLongLong(), 777);
    EXPECT_EQ(columnsOf(writes[0]), QStringList{QStringLiteral("note")});
    EXPECT_TRUE(requests(TableCode).empty());
    EXPECT_EQ(row(777), QStringLiteral("<null>|заметка|<null>"));
    EXPECT_EQ(t->RecordCount(), count + 1);
    EXPECT_EQ(t->FieldByName(u"id")->AsInteger(), 777);
}

TEST_F(DataSets, EqualBytesCountAsUnchangedAndNullToEmptyTextAsChanged)
{
    auto t = table(*m_conn);
    ASSERT_TRUE(t->Locate(QStringLiteral("id"), 1));
    record();
    t->Edit();
    // The same two bytes that row 1 already holds. They must compare by content, or each save
    // would send the photo again.
    t->FieldByName(u"photo")->SetAsBytes(QByteArray("\x01\x02", 2));
    // An empty string on a field that was null is a real change: the column has to end up as ''
    // and not as null.
    t->FieldByName(u"note")->SetAsString(QString());
    t->Post();
    const auto writes = requests(InsertUpdateCode);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(columnsOf(writes[0]), QStringList{QStringLiteral("note")});
    // For a null note the comparison would give null and not 'true', so this also proves that
    // empty text was stored.
    EXPECT_EQ(scalar(QStringLiteral("select (note = '')::text from ds_people where id = 1")), QStringLiteral("true"));

    const QVariant null = xp::varNull();
    struct Case
    {
        QVariant a, b;
        bool equal;
    };
    // The rules Post relies on to find changed fields: an invalid QVariant equals null, a null
    // QString counts as text and so differs from null, numbers compare across integer types, and
    // letter case matters.
    const Case cases[] = {
        {null, null, true},
        {null, QString(), false},
        {QString(), null, false},
        {QVariant(), null, true},
        {QByteArray("ab"), QByteArray("ab"), true},
        {QByteArray("ab"), QByteArray("abc"), false},
        {QStringLiteral("Ёж"), QStringLiteral("ёж"), false},
        {QStringLiteral("Ёж"), QStringLiteral("Ёж"), true},
        {1, qlonglong(1), true},
        {2.5, 2.5, true},
        {QDateTime(QDate(2024, 1, 2), QTime(3, 4)), QDateTime(QDate(2024, 1, 2), QTime(3, 4)), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TCustomQDMTable::ValuesEqual(c.a, c.b), c.equal) << c.a.toString().toStdString() << " / "
                                                                   << c.b.toString().toStdString();
}

TEST_F(DataSets, DeleteSendsTheTableDeleteAndARowWithoutKeyGoesLocallyWithoutEvents)
{
    auto t = table(*m_conn);
    ASSERT_TRUE(t->Locate(QStringLiteral("id"), 3));
    record();
    t->Delete();
    const auto deletes = requests(DeleteCode);
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].data.var(QStringLiteral("KeyValue")).toLongLong(), 3);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ds_people where id = 3")), QStringLiteral("0"));
    EXPECT_EQ(t->RecordCount(), 3);

    // ds_loose has no primary key, so its id may be null. Such a row cannot be named in a delete
    // request.
    sql(QStringLiteral("insert into ds_loose values (null, 'без ключа'), (1, 'с ключом')"));
    TqdmTable loose;
    loose.SetConnection(m_conn.get());
    loose.SetTableName(QStringLiteral("ds_loose"));
    loose.KeyField = QStringLiteral("id");
    loose.Open();
    int beforeDelete = 0;
    loose.BeforeDelete = [&](TBufDataset &) { ++beforeDelete; };
    ASSERT_TRUE(loose.Locate(QStringLiteral("name"), QStringLiteral("без ключа")));
    record();
    loose.Delete();
    // Deleting the row without a key only drops it from the buffer: no BeforeDelete, no request.
    // The dataset goes from two rows to one while the database still has both.
    EXPECT_EQ(beforeDelete, 0);
    EXPECT_TRUE(requests(DeleteCode).empty());
    EXPECT_EQ(loose.RecordCount(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ds_loose")), QStringLiteral("2"));
}

TEST_F(DataSets, AKeyFilterOpensOnlyThatKey)
{
    record();
    auto t = table(*m_conn, QStringLiteral("42"));
    EXPECT_EQ(t->RecordCount(), 1);
    EXPECT_EQ(t->FieldByName(u"name")->AsString(), QStringLiteral("Кузнецов"));
    const auto reads = requests(TableCode);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].data.var(QStringLiteral("KeyField")).toString(), QStringLiteral("id"));
    EXPECT_EQ(reads[0].data.var(QStringLiteral("KeyValue")).toLongLong(), 42);
    qint32 kind = 0;
    QByteArray text;
    t->GetRequestText(kind, text);
    EXPECT_EQ(kind, 4);
    // The byte before each text equals its length: 9 for "ds_people" and 7 for "id = 42". The
    // literal is split after \x09 because a hex escape takes in all hex digits that follow, and
    // the d of "ds_people" is one.
    EXPECT_EQ(text, QByteArray("\x06\x09" "ds_people" "\x06\x07" "id = 42"));

    // Another filter reopens it; none gives every row.
    t->SetKeyFilter(QStringLiteral("1"));
    EXPECT_TRUE(t->Active());
    EXPECT_EQ(t->FieldByName(u"name")->AsString(), QStringLiteral("Иванов"));
    t->SetKeyFilter(QString());
    EXPECT_EQ(t->RecordCount(), 4);
    // The filter must be a number. With other text the reopening fails after the table was closed,
    // so it stays closed instead of showing the old rows.
    auto e = raisedBy([&] { t->SetKeyFilter(QStringLiteral("сорок два")); });
    EXPECT_TRUE(e) << "a key filter that is no number opened";
    EXPECT_FALSE(t->Active());
}

TEST_F(DataSets, EventsComeInTheOrderOfABufferedDataset)
{
    auto t = table(*m_conn, QString(), false);
    std::vector<QString> log;
    // Makes a handler that logs its own name. The handlers hold log by reference, and log is
    // destroyed before t because it is declared later, so they must not fire once the case ends;
    // the last step closes the table.
    const auto note = [&log](const char *name) { return [&log, name](TBufDataset &) { log.push_back(QString::fromLatin1(name)); }; };
    t->BeforeOpen = note("BeforeOpen");
    t->AfterOpen = note("AfterOpen");
    t->BeforeClose = note("BeforeClose");
    t->AfterClose = note("AfterClose");
    t->BeforeScroll = note("BeforeScroll");
    t->AfterScroll = note("AfterScroll");
    t->BeforeInsert = note("BeforeInsert");
    t->OnNewRecord = note("OnNewRecord");
    t->AfterInsert = note("AfterInsert");
    t->BeforeEdit = note("BeforeEdit");
    t->AfterEdit = note("AfterEdit");
    t->BeforePost = note("BeforePost");
    t->AfterPost = note("AfterPost");
    t->BeforeCancel = note("BeforeCancel");
    t->AfterCancel = note("AfterCancel");
    t->BeforeDelete = note("BeforeDelete");
    t->AfterDelete = note("AfterDelete");

    struct Step
    {
        const char *name;
        std::function<void()> run;
        QStringList events;
    };
    // Each step starts from the state the one before it left: cancel ends the append, post ends
    // the edit. The steps cannot be reordered or run alone.
    const Step steps[] = {
        {"open", [&] { t->Open(); }, {"BeforeOpen", "AfterOpen", "AfterScroll"}},
        {"next", [&] { t->Next(); }, {"BeforeScroll", "AfterScroll"}},
        {"append", [&] { t->Append(); }, {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}},
        {"cancel", [&] { t->Cancel(); }, {"BeforeCancel", "AfterCancel"}},
        {"edit", [&] { t->Edit(); }, {"BeforeEdit", "AfterEdit"}},
        {"post",
         [&] {
             t->FieldByName(u"grade")->SetAsInteger(9);
             t->Post();
         },
         {"BeforePost", "AfterPost"}},
        {"delete", [&] { t->Delete(); }, {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
        {"close", [&] { t->Close(); }, {"BeforeClose", "AfterClose"}},
    };
    for (const Step &s : steps) {
        // Cleared for each step, so that a wrong event is reported under the step that caused it.
        log.clear();
        s.run();
        EXPECT_EQ(QStringList(log.begin(), log.end()), s.events) << s.name;
    }
}

TEST_F(DataSets, AFailingPostKeepsTheRowInEditWithItsLock)
{
    auto t = table(*m_conn);
    ASSERT_TRUE(t->Locate(QStringLiteral("id"), 42));
    t->Edit();
    // Breaks the check (grade >= 0), so the server refuses the write although the client accepted
    // the value.
    t->FieldByName(u"grade")->SetAsInteger(-1);
    auto e = raisedBy([&] { t->Post(); });
    // A cast of a null pointer gives null, so a Post that raised nothing also ends at the
    // assertion below.
    const auto *ce = dynamic_cast<const CommandException *>(e.get());
    ASSERT_TRUE(ce) << describe(e.get());
    EXPECT_EQ(ce->Code, 104);
    EXPECT_EQ(t->State(), dsEdit);
    // The lock must outlive the failure. The user is still editing, and if the row were free
    // another client could change it before the corrected Post.
    EXPECT_FALSE(lockableByOther(42));
    EXPECT_EQ(row(42), QStringLiteral("Кузнецов|<null>|3"));
    t->FieldByName(u"grade")->SetAsInteger(1);
    // The same edit goes on: no new Edit() is needed, and the successful Post now releases the
    // lock.
    t->Post();
    EXPECT_EQ(row(42), QStringLiteral("Кузнецов|<null>|1"));
    EXPECT_TRUE(lockableByOther(42));
}

TEST_F(DataSets, OpeningNeedsAnOpenConnectionAndTheKeyField)
{
    TqdmTable t;
    t.SetTableName(QStringLiteral("ds_people"));
    t.KeyField = QStringLiteral("id");
    auto none = raisedBy([&] { t.Open(); });
    ASSERT_TRUE(as<QdmDbClientConnectionException>(none)) << describe(none.get());
    EXPECT_EQ(none->message(), QStringLiteral("Не назначен компонент связи с сервером."));

    auto closed = connection(rmStandard, false);
    t.SetConnection(closed.get());
    auto notOpen = raisedBy([&] { t.Open(); });
    ASSERT_TRUE(as<QdmDbClientConnectionException>(notOpen)) << describe(notOpen.get());
    EXPECT_EQ(notOpen->message(), QStringLiteral("Connection not opened"));
    EXPECT_FALSE(t.Active());

    t.SetConnection(m_conn.get());
    t.KeyField = QStringLiteral("nope");
    auto noKey = raisedBy([&] { t.Open(); });
    ASSERT_TRUE(as<QdmDbClientCommandException>(noKey)) << describe(noKey.get());
    EXPECT_EQ(noKey->message(), QStringLiteral("Не найдено ключевое поле таблицы."));
    // The missing key field is noticed only after the rows have arrived, so this error, unlike the
    // two before it, leaves the dataset open.
    EXPECT_TRUE(t.Active());
}

TEST_F(DataSets, TheConnectionKeepsARegistryOfItsDatasets)
{
    auto c = connection(rmStandard);
    TqdmTable a, b;
    a.SetConnection(c.get());
    b.SetConnection(c.get());
    a.SetConnection(c.get()); // unchanged: nothing
    // Running numbers start at 1 and registry positions at 0. Setting the same connection again
    // must not register a twice, or b would not get number 2.
    EXPECT_EQ(a.RunningNumber(), 1);
    EXPECT_EQ(b.RunningNumber(), 2);
    EXPECT_EQ(c->IndexOfDataSet(&a), 0);
    EXPECT_EQ(c->IndexOfDataSet(&b), 1);

    a.SetTableName(QStringLiteral("ds_people"));
    a.KeyField = QStringLiteral("id");
    a.Open();
    std::vector<bool> told;
    int client = 0;
    // The address of client serves as the identity of the registered party and comes back as the
    // first argument.
    c->RegisterClient(&client, [&](void *who, TCustomConnection *from, bool connecting) {
        EXPECT_EQ(who, &client);
        EXPECT_EQ(from, c.get());
        told.push_back(connecting);
    });
    c->NotifyConnectChange(true);
    EXPECT_TRUE(a.Active());
    // Only the loss of the connection acts on open datasets, by closing them; the notice of a
    // connect before it left a open.
    c->NotifyConnectChange(false);
    EXPECT_FALSE(a.Active());
    EXPECT_EQ(told, (std::vector<bool>{true, false}));

    b.SetConnection(m_conn.get());
    // Moving b to another connection takes it out of the old registry, so unregistering it there
    // again is an error that names the class of the dataset.
    EXPECT_EQ(c->IndexOfDataSet(&b), -1);
    auto e = raisedBy([&] { c->UnregisterDataSet(&b); });
    EXPECT_EQ(e ? e->message() : QString(), QStringLiteral("DataSet not registered TqdmTable"));

    // A connection that goes first leaves its datasets without one.
    c.reset();
    EXPECT_EQ(a.Connection(), nullptr);
}

// ----- Queries

TEST_F(DataSets, AQueryIsReadOnlyAndKeepsOpenForTheSameSql)
{
    const QString text = QStringLiteral("select id, name from ds_people order by id");
    record();
    auto q = query(text);
    EXPECT_EQ(q->RecordCount(), 4);
    EXPECT_TRUE(q->ReadOnly);
    EXPECT_TRUE(raisedBy([&] { q->Edit(); }));
    // The same text changes nothing: the query stays open, and the request count stays at one. A
    // different text, as further down, closes it and leaves the opening to the caller.
    q->SetSQL(text);
    EXPECT_TRUE(q->Active());
    EXPECT_EQ(requests(QueryCode).size(), 1u);
    qint32 kind = 0;
    QByteArray request;
    q->GetRequestText(kind, request);
    EXPECT_EQ(kind, 3);
    EXPECT_TRUE(QString::fromUtf8(request).startsWith(text));

    q->SetSQL(QStringLiteral("select id from ds_people where id > 2"));
    EXPECT_FALSE(q->Active());
    q->Open();
    EXPECT_EQ(q->RecordCount(), 2);

    const QString bad = QStringLiteral("select nothing_here from ds_people");
    // Counted beforehand and compared as a difference, since the log may already hold the same
    // line.
    const int logged = logOccurrences(QStringLiteral("data"), QStringLiteral("qdmQuery ") + bad);
    TqdmQuery broken;
    broken.SetConnection(m_conn.get());
    broken.SetSQL(bad);
    auto e = raisedBy([&] { broken.Open(); });
    const auto *ce = dynamic_cast<const CommandException *>(e.get());
    ASSERT_TRUE(ce) << describe(e.get());
    EXPECT_EQ(ce->Code, 104);
    EXPECT_FALSE(broken.Active());
    EXPECT_EQ(logOccurrences(QStringLiteral("data"), QStringLiteral("qdmQuery ") + bad), logged + 1);

    // A statement that carries a stored password form is logged with its literals masked.
    const QString form = QLatin1Char('*') + QString(40, QLatin1Char('A'));
    const QString masked = QStringLiteral("qdmQuery select nothing_here from ds_people where note = '***'");
    const int maskedBefore = logOccurrences(QStringLiteral("data"), masked);
    // The unknown column makes Open fail just as before, so this statement takes the same path
    // into the log.
    broken.SetSQL(QStringLiteral("select nothing_here from ds_people where note = '%1'").arg(form));
    EXPECT_NE(raisedBy([&] { broken.Open(); }), nullptr);
    // An absolute zero, not a difference: the stored form may not appear in the log at all, while
    // the masked line must be there once more.
    EXPECT_EQ(logOccurrences(QStringLiteral("data"), form), 0);
    EXPECT_EQ(logOccurrences(QStringLiteral("data"), masked), maskedBefore + 1);
}

// ----- The field filter

TEST_F(DataSets, TheFieldFilterReplacesEntriesCountsRowsAndDescribesItself)
{
    auto q = query(QStringLiteral("select id, name, note from ds_people order by id"));
    // The result is the position of the entry. A field has one entry, so setting name again
    // returns 0 and replaces it, while note is added as 1. Kind 0 keeps rows equal to the value
    // and kind 1 keeps the others.
    EXPECT_EQ(q->SetFieldFilter(QStringLiteral("name"), QStringLiteral("Иванов"), 0), 0);
    EXPECT_EQ(q->RecordCount(), 1);
    EXPECT_TRUE(q->Filtered());
    EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), 1);
    EXPECT_EQ(q->SetFieldFilter(QStringLiteral("name"), QStringLiteral("Иванов"), 1), 0);
    EXPECT_EQ(q->FieldFilterCount(), 1);
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_EQ(q->SetFieldFilter(QStringLiteral("note"), xp::varNull(), 0), 1);
    EXPECT_EQ(q->RecordCount(), 2); // Сидоров ('') and Кузнецов (null)
    EXPECT_EQ(q->BuildFilterText(), QStringLiteral("[name]<>'Иванов' and [note] is null"));
    EXPECT_EQ(q->BuildFilterCaption(), QStringLiteral("([name] не равно (Иванов)) И ([note] пусто)"));
    q->SetFieldFilter(QStringLiteral("id"), 2, 1);
    EXPECT_EQ(q->BuildFilterText(), QStringLiteral("[name]<>'Иванов' and [note] is null and [id]<>2"));
    // Replacing note keeps its place between name and id. The text form escapes the quote as a
    // literal would, while the caption shows the value as it is.
    q->SetFieldFilter(QStringLiteral("note"), QStringLiteral("it's"), 0);
    EXPECT_EQ(q->BuildFilterText(), QStringLiteral("[name]<>'Иванов' and [note]=E'it\\'s' and [id]<>2"));
    EXPECT_EQ(q->BuildFilterCaption(),
              QStringLiteral("([name] не равно (Иванов)) И ([note] равно (it's)) И ([id] не равно (2))"));
    q->SetFieldFilter(QStringLiteral("note"), xp::varNull(), 1);
    EXPECT_EQ(q->BuildFilterCaption(), QStringLiteral("([name] не равно (Иванов)) И ([note] не пусто) И ([id] не равно (2))"));

    q->RemoveFieldFilter(QStringLiteral("note"));
    EXPECT_EQ(q->Filter(), QStringLiteral("[name]<>'Иванов' and [id]<>2"));
    // Without Иванов and id 2, rows 3 and 42 are left.
    EXPECT_EQ(q->RecordCount(), 2);
    q->ClearFieldFilters();
    EXPECT_FALSE(q->Filtered());
    EXPECT_EQ(q->RecordCount(), 4);
    q->SetFilter(QString());

    // A form's own filter routine decides what is shown; the count stays the field filter's.
    q->OnFilterRecord = [](TBufDataset &, bool &accept) { accept = true; };
    q->SetFieldFilter(QStringLiteral("name"), QStringLiteral("Петров"), 0);
    // The two disagree on purpose: RecordCount still applies the field filter and finds one row,
    // while the loop goes through the form's routine, which accepts all four.
    EXPECT_EQ(q->RecordCount(), 1);
    int shown = 0;
    for (q->First(); !q->Eof(); q->Next())
        ++shown;
    EXPECT_EQ(shown, 4);
}

TEST_F(DataSets, FilterByFieldsTreatsNullAndEmptyTextAlike)
{
    auto q = query(QStringLiteral("select v from (values (1, 'x'), (2, ''), (3, null)) t(n, v) order by n"));
    struct Case
    {
        qint32 kind;
        QVariant value;
        std::vector<bool> accepted; // rows 'x', '', null
    };
    // For each value the kind 1 answers are the exact opposite of the kind 0 answers. Null and
    // empty text as filter values give the same result, and both match the '' row and the null
    // row.
    const Case cases[] = {
        {0, QStringLiteral("x"), {true, false, false}},
        {0, xp::varNull(), {false, true, true}},
        {0, QString(), {false, true, true}},
        {1, QStringLiteral("x"), {false, true, true}},
        {1, xp::varNull(), {true, false, false}},
        {1, QString(), {true, false, false}},
    };
    for (const Case &c : cases) {
        // Shows the kind as tens and the expected answer for row 'x' as units, for example 11 for
        // kind 1 accepting 'x'.
        SCOPED_TRACE(c.kind * 10 + int(c.accepted[0]));
        q->ClearFieldFilters();
        q->SetFieldFilter(QStringLiteral("v"), c.value, c.kind);
        // Setting an entry turns filtering on, which would hide rows from the loop. It is switched
        // off so that all three rows are visited and FilterByFields is asked about each one
        // directly.
        q->SetFiltered(false);
        std::vector<bool> got;
        for (q->First(); !q->Eof(); q->Next()) {
            bool accept = false;
            q->FilterByFields(*q, accept);
            got.push_back(accept);
        }
        EXPECT_EQ(got, c.accepted);
    }
}

// ----- SQL literals read back from PostgreSQL

QString randomText(QRandomGenerator &rng, int length)
{
    static const char32_t pool[] = {U'\x01', U'\b', U'\t', U'\n', U'\r', U'\x1A', U'\x1F', U'\x7F', U'\'', U'"',
                                    U'\\',   U'%',  U'_',  U' ',  U'Ё',  U'ё',    U'Щ',    U'я',    U'€',  U'中',
                                    U'😀',   U'🎓', U'\u0301', U'\u00A0', U'\u2028', U'x', U'E', U'\U0010FFFD'};
    QString out;
    for (int i = 0; i < length; ++i) {
        // About one in four is printable ASCII (0x20 to 0x7E), the rest come from the pool of
        // awkward characters. Neither source yields a zero character, which the literal helper
        // refuses.
        const char32_t c = rng.bounded(4) == 0 ? char32_t(0x20 + rng.bounded(0x5F)) : pool[rng.bounded(int(std::size(pool)))];
        out += QString::fromUcs4(&c, 1);
    }
    return out;
}

TEST_F(DataSets, EveryTextTheLiteralHelpersWriteComesBackFromPostgreSqlUnchanged)
{
    QString controls;
    for (char16_t b = 1; b < 32; ++b)
        controls += QChar(b);
    std::vector<QString> texts = {
        QString(),
        QStringLiteral("it's"),
        QStringLiteral("''"),
        QStringLiteral("\\"),
        QStringLiteral("конец\\"),
        QStringLiteral("\\'"),
        QStringLiteral("\"\\\""),
        QStringLiteral("a\tb\nc\r\nd"),
        QStringLiteral("\b\x1A" "Z"),
        QStringLiteral("E'x'"),
        QStringLiteral("$$ dollar $$"),
        QStringLiteral("Курсант Ёжиков «Щ»"),
        QStringLiteral("😀🎓 中文"),
        QStringLiteral("\\x41"),
        QStringLiteral("%_*?"),
        controls,
        QStringLiteral("x") + controls + QStringLiteral("\\'\"Я😀"),
    };
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator rng(20240501);
    for (int i = 0; i < 200; ++i)
        texts.push_back(randomText(rng, int(rng.bounded(1, 40))));

    QStringList rows;
    // The literal goes in with the last arg() call, so a '%' followed by a digit inside it is not
    // taken for a place marker. The number n ties each row to its text.
    for (size_t i = 0; i < texts.size(); ++i)
        rows << QStringLiteral("(%1, %2)").arg(i).arg(qdmDataSet::SqlStringLiteral(texts[i]));
    auto q = query(QStringLiteral("select n, v, length(v) as len from (values %1) t(n, v) order by n").arg(rows.join(u',')));
    ASSERT_EQ(q->RecordCount(), int(texts.size()));
    q->First();
    for (size_t i = 0; i < texts.size(); ++i, q->Next()) {
        const QString back = q->FieldByName(u"v")->AsString();
        EXPECT_EQ(back.toUtf8(), texts[i].toUtf8()) << qdmDataSet::SqlStringLiteral(texts[i]).toStdString();
        // length() counts characters on the server, so the expected number is the count of code
        // points: "😀🎓 中文" is 5, though the QString holds 7 units. This checks the stored value
        // apart from the conversion on the way back.
        EXPECT_EQ(q->FieldByName(u"len")->AsInteger(), int(texts[i].toUcs4().size())) << i;
    }
    // PostgreSQL text cannot hold a zero character, so the helper has to raise instead of writing
    // a literal that would be cut or refused.
    EXPECT_TRUE(raisedBy([] { qdmDataSet::SqlStringLiteral(QStringLiteral("a") + QChar(0)); }));
}

TEST_F(DataSets, TheOtherLiteralsAreReadAsMeant)
{
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    const QByteArray bytes("\x00\x01\xFF'\\", 5);
    auto q = query(QStringLiteral("select %1::date::text as d, %2::date::text as d0, %3 as b, %4::numeric::text as c,"
                                  " %5::float8 = 2.5 as f, encode(%6, 'hex') as x, %7 is null as nothing,"
                                  " cardinality(%8) as none, array_to_string(%9, ',') as list, %10 as i")
                       .arg(qdmDataSet::SqlDateLiteral(45000), qdmDataSet::SqlDateLiteral(0),
                            qdmDataSet::VariantAsSQL(true), qdmDataSet::VariantAsSQL(xp::varFromCurrency(12.5)),
                            qdmDataSet::VariantAsSQL(2.5), qdmDataSet::StreamToSqlBytea(bytes),
                            qdmDataSet::VariantAsSQL(xp::varNull()), qdmDataSet::IntArrayToSqlArray({}),
                            qdmDataSet::IntArrayToSqlArray({3, -1, 20}),
                            qdmDataSet::VariantAsSQL(qlonglong(9000000000LL))));
    EXPECT_EQ(q->FieldByName(u"d")->AsString(), QStringLiteral("2023-03-15"));
    // Day 45000 is 2023-03-15, which puts day 0 of the same count at 1899-12-30. Zero is
    // nevertheless written as 1900-01-01.
    EXPECT_EQ(q->FieldByName(u"d0")->AsString(), QStringLiteral("1900-01-01"));
    EXPECT_TRUE(q->FieldByName(u"b")->AsBoolean());
    EXPECT_EQ(q->FieldByName(u"c")->AsString(), QStringLiteral("12.5"));
    EXPECT_TRUE(q->FieldByName(u"f")->AsBoolean());
    EXPECT_EQ(q->FieldByName(u"x")->AsString(), QStringLiteral("0001ff275c"));
    EXPECT_TRUE(q->FieldByName(u"nothing")->AsBoolean());
    // The empty list has to become a typed empty array: cardinality() gives 0 for it, and would
    // give null for a null.
    EXPECT_EQ(q->FieldByName(u"none")->AsInteger(), 0);
    EXPECT_EQ(q->FieldByName(u"list")->AsString(), QStringLiteral("3,-1,20"));
    // Beyond the range of 32 bits, so the value must stay 64 bits wide both in the literal and
    // when read back.
    EXPECT_EQ(q->FieldByName(u"i")->AsLargeInt(), 9000000000LL);
}

} // namespace
} // namespace xp::ds::testing
