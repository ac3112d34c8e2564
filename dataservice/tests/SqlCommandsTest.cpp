// Query, Exec and the table commands through the service into PostgreSQL.
#include "ServerFixture.h"

#include "FixtureLogin.h"

#include "DateUtils.h"
#include "Variants.h"

#include <QDir>
#include <QFile>

namespace xp::ds::testing {
namespace {

using Sql = ServerTest;

// Variables for command 5, which takes its SQL from Query and answers with a result set; Prepare
// stays false in all the request helpers here.
Vars queryVars(const QString &sql)
{
    return {{QStringLiteral("Prepare"), false}, {QStringLiteral("Query"), sql}};
}

// Variables for command 6. With the default semicolon, or an empty delimiter, the text runs whole
// as one transaction; with another delimiter it is cut into pieces that run one by one.
Vars execVars(const QString &sql, const QString &delimiter = QStringLiteral(";"))
{
    return {{QStringLiteral("Prepare"), false}, {QStringLiteral("Query"), sql}, {QStringLiteral("Delimiter"), delimiter}};
}

// Variables for the table commands: 18 reads, 19 inserts or updates, 20 deletes. With an empty
// key, command 18 reads the whole table; with value 0, command 19 inserts a row under a key the
// database gives.
Vars tableVars(const QString &table, const QString &key = QString(), qint64 value = 0)
{
    return {{QStringLiteral("Prepare"), false},
            {QStringLiteral("Table"), table},
            {QStringLiteral("KeyField"), key},
            {QStringLiteral("KeyValue"), i64(value)}};
}

// Builds the expected date and time for comparisons. It has no milliseconds, so a timestamp
// selected as 13:45:07.987 has to arrive as exactly 13:45:07 to match.
QDateTime naive(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return xp::naiveDateTime(QDate(y, m, d), QTime(h, mi, s));
}

TEST_F(Sql, QueryGivesTypedColumnsAndValues)
{
    RawClient c = client();
    // Every literal is cast, so the type PostgreSQL reports for each column is fixed by the query
    // and not left to its inference. The typed null shows that a column keeps its type when its
    // value is missing.
    Reply r = c.call(5, queryVars(QStringLiteral(
                            "select 42::int4 as i4, 9000000000::int8 as i8, 12.50::numeric(10,2) as num, true as b,"
                            " date '2024-03-15' as d, timestamp '2024-03-15 13:45:07.987' as ts,"
                            " '\\x00ff10'::bytea as bin, 'abc'::varchar(20) as vc, 'Курсант Иванов'::text as txt,"
                            " null::int4 as nothing, 'Ёж'::char(5) as ch, 7::int2 as small, 2.5::float8 as dbl")));
    ASSERT_EQ(r.code(), 0) << r.error().toStdString();
    ASSERT_EQ(r.rowCount(), 1);
    // What one column must look like: size is the declared length for varchar(n) and char(n), and
    // -1 for everything else, unbounded text included.
    struct Expect
    {
        const char *name;
        ElementType type;
        qint32 size;
        QVariant value;
    };
    // Same order as the select list, because the loop pairs them by index. Several SQL types share
    // one wire type: int2 and int4 give Int32, numeric and float8 give Float, date and timestamp
    // give DateTime. PostgreSQL pads char(5) with blanks, so the two letters come back with three
    // spaces, and the 5 counts characters, not bytes.
    const Expect cases[] = {
        {"i4", ElementType::Int32, -1, 42},
        {"i8", ElementType::Int64, -1, i64(9000000000LL)},
        {"num", ElementType::Float, -1, 12.5},
        {"b", ElementType::Boolean, -1, true},
        {"d", ElementType::DateTime, -1, naive(2024, 3, 15)},
        // Whole seconds, no time-zone shift.
        {"ts", ElementType::DateTime, -1, naive(2024, 3, 15, 13, 45, 7)},
        {"bin", ElementType::Binary, -1, QByteArray::fromHex("00ff10")},
        {"vc", ElementType::String, 20, QStringLiteral("abc")},
        {"txt", ElementType::String, -1, QStringLiteral("Курсант Иванов")},
        {"nothing", ElementType::Int32, -1, xp::varNull()},
        {"ch", ElementType::String, 5, QStringLiteral("Ёж   ")},
        {"small", ElementType::Int32, -1, 7},
        {"dbl", ElementType::Float, -1, 2.5},
    };
    // Must stop the test on a mismatch: the loop below indexes the columns and the first row
    // without checking bounds.
    ASSERT_EQ(r.data.columns.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Expect &e = cases[i];
        const Column &col = r.data.columns[i];
        EXPECT_EQ(col.name, QLatin1String(e.name));
        EXPECT_EQ(col.type, e.type) << e.name;
        EXPECT_EQ(col.size, e.size) << e.name;
        const QVariant got = r.data.rows[0][i];
        // An expected null is checked for being null only; the type check above has already shown
        // that its column is still Int32.
        if (xp::varIsNull(e.value)) {
            EXPECT_TRUE(xp::varIsNull(got)) << e.name;
        } else {
            EXPECT_EQ(got, e.value) << e.name << ": " << got.toString().toStdString();
        }
    }
}

TEST_F(Sql, TimestamptzTravelsAsTheSessionWallClock)
{
    RawClient c = client();
    // The setting has to outlast its own command: the query that follows is a separate call and
    // relies on the same database session still having this zone.
    ASSERT_EQ(c.call(6, execVars(QStringLiteral("set time zone 'Europe/Moscow'"))).code(), 0);
    Reply r = c.call(5, queryVars(QStringLiteral("select timestamptz '2024-01-10 08:00:00+00' as t, time '07:30:15' as tm")));
    ASSERT_EQ(r.code(), 0) << r.error().toStdString();
    // Moscow is three hours ahead of UTC, so 08:00+00 is expected as 11:00, with no offset
    // attached.
    EXPECT_EQ(r.field(QStringLiteral("t")).toDateTime(), naive(2024, 1, 10, 11, 0, 0));
    // A time without a date travels as a date and time on day zero, so only its clock part carries
    // meaning.
    EXPECT_EQ(r.field(QStringLiteral("tm")).toDateTime(), xp::naiveDateTime(xp::dayZero().date(), QTime(7, 30, 15)));
}

TEST_F(Sql, QueryAnswersTheLastResultWithRowsAndEmptyResultsKeepTheirColumns)
{
    RawClient c = client();
    // Three statements, one answer: the second select replaces the first, and the final set, which
    // returns no rows, does not replace the second. Hence two columns, b and c.
    Reply r = c.call(5, queryVars(QStringLiteral("select 1 as a; select 2 as b, 3 as c; set search_path to public")));
    ASSERT_EQ(r.code(), 0) << r.error().toStdString();
    EXPECT_EQ(r.data.columns.size(), 2u);
    EXPECT_EQ(r.field(QStringLiteral("c")).toInt(), 3);

    // A select that finds nothing still describes its columns, so a client can tell an empty
    // result from no result at all.
    Reply none = c.call(5, queryVars(QStringLiteral("select 1 as x where false")));
    EXPECT_EQ(none.rowCount(), 0);
    ASSERT_NE(none.column(QStringLiteral("x")), nullptr);

    // No statement here yields a result set, so the answer is a success with an empty payload,
    // without even a column list.
    Reply noResult = c.call(5, queryVars(QStringLiteral("set search_path to public")));
    EXPECT_EQ(noResult.code(), 0);
    EXPECT_TRUE(noResult.payload.isEmpty());
}

TEST_F(Sql, ManyRowsKeepTheirOrderAndValuesAnswerAfterAnswer)
{
    RawClient c = client();
    // Answers reuse the session's buffer: each must still be whole and its own.
    for (int n : {5000, 20000, 3}) {
        // The sizes go up and then down to 3, so rows left in the buffer from the 20000 before
        // would show up as a wrong count or wrong values.
        Reply r = c.call(5, queryVars(QStringLiteral("select g as n, 'строка ' || g as s from generate_series(1, %1) g").arg(n)));
        ASSERT_EQ(r.rowCount(), n);
        EXPECT_EQ(r.field(QStringLiteral("n"), n - 1).toInt(), n);
        // Row indexes start at 0 and g at 1, so row n / 2 holds the number n / 2 + 1: for n = 3,
        // row 1 holds 2.
        EXPECT_EQ(r.field(QStringLiteral("s"), n / 2).toString(), QStringLiteral("строка %1").arg(n / 2 + 1));
    }
}

TEST_F(Sql, AnErrorAfterSomeRowsAnswersOnlyTheError)
{
    RawClient c = client();
    // The divisor becomes zero at g = 3000, so PostgreSQL has 2999 good rows behind it when the
    // statement fails. None of them may reach the client as part of an answer.
    Reply r = c.call(5, queryVars(QStringLiteral("select 1 / (g - 3000) as x from generate_series(1, 5000) g")));
    EXPECT_EQ(r.code(), 104);
    EXPECT_EQ(r.error(), QStringLiteral("division by zero"));
    EXPECT_EQ(r.rowCount(), 0);
    // The same connection must stay usable: leftovers of the failed result would be read as the
    // start of this answer.
    EXPECT_EQ(c.call(5, queryVars(QStringLiteral("select 2 as y"))).field(QStringLiteral("y")).toInt(), 2);
}

TEST_F(Sql, ALargeAnswerToAReaderThatTakesItSlowlyComesWholeInItsOwnFrame)
{
    RawClient c = client();
    // Set before the call, so that the big answer itself is taken slowly; it is switched off again
    // before the last query.
    c.readSlowly(32 * 1024, 1);
    // The t column alone makes about 12,000,000 bytes: 100 letters of two bytes each, 60000 times.
    // The other columns bring the payload over the 12 MiB checked below.
    const QString sql = QStringLiteral(
        "select g as n, 'Слушатель ' || g as s, case when g % 5 = 0 then null else g * 2 end as d,"
        " repeat('ж', 100) as t from generate_series(1, 60000) g");
    Reply r = c.call(5, queryVars(sql));
    ASSERT_EQ(r.code(), 0) << r.error().toStdString();
    // More than the socket buffers hold: the service waits for the reader.
    EXPECT_GT(r.payload.size(), 12 << 20);
    ASSERT_EQ(r.rowCount(), 60000);
    // First, early, middle and last row. Rows 4, 29999 and 59999 hold g = 5, 30000 and 60000,
    // multiples of 5 whose d is null; row 0 holds g = 1 and d = 2.
    for (int row : {0, 4, 29999, 59999}) {
        // U+0436 is the letter the query repeats 100 times.
        EXPECT_EQ(r.field(QStringLiteral("t"), row).toString(), QString(100, QChar(0x0436)));
        EXPECT_EQ(r.field(QStringLiteral("n"), row).toInt(), row + 1);
        EXPECT_EQ(r.field(QStringLiteral("s"), row).toString(), QStringLiteral("Слушатель %1").arg(row + 1));
        const QVariant d = r.field(QStringLiteral("d"), row);
        if ((row + 1) % 5 == 0)
            EXPECT_TRUE(xp::varIsNull(d)) << row;
        else
            EXPECT_EQ(d.toInt(), (row + 1) * 2) << row;
    }
    // The next answer starts right after it.
    c.readSlowly(0, 0);
    EXPECT_EQ(c.call(5, queryVars(QStringLiteral("select 2 as y"))).field(QStringLiteral("y")).toInt(), 2);
}

TEST_F(Sql, SqlErrorsAre104WithThePrimaryMessageAndAnAbortedTransactionIsRolledBack)
{
    RawClient c = client();
    Reply bad = c.call(5, queryVars(QStringLiteral("select * from no_such_table")));
    EXPECT_EQ(bad.code(), 104);
    // Only the primary message is passed on: no severity prefix, and no position or context lines.
    EXPECT_EQ(bad.error(), QStringLiteral("relation \"no_such_table\" does not exist"));

    // A transaction left failed does not poison the next command.
    EXPECT_EQ(c.call(6, execVars(QStringLiteral("begin"))).code(), 0);
    // The division by zero leaves the open transaction failed, and PostgreSQL then refuses
    // ordinary statements until a rollback. The select after it can answer 5 only because the
    // service has ended that transaction first.
    EXPECT_EQ(c.call(6, execVars(QStringLiteral("select 1/0"))).code(), 104);
    Reply after = c.call(5, queryVars(QStringLiteral("select 5 as five")));
    EXPECT_EQ(after.code(), 0) << after.error().toStdString();
    EXPECT_EQ(after.field(QStringLiteral("five")).toInt(), 5);
}

// The client's own rollback after a failure goes back to its savepoint: the
// transaction and what came before the savepoint stay.
TEST_F(Sql, AFailedTransactionGoesBackToTheClientsSavepoint)
{
    // Created before the client's begin, so no rollback in the client's transaction can take the
    // table away.
    sql(QStringLiteral("create table exec_sp (id int primary key)"));
    RawClient c = client();
    for (const char *text : {"begin", "insert into exec_sp values (1)", "savepoint s1", "insert into exec_sp values (2)"})
        ASSERT_EQ(c.call(6, execVars(QString::fromLatin1(text))).code(), 0) << text;
    // Key 1 is already there, so this violates the primary key and leaves the transaction failed,
    // with the savepoint still available to go back to.
    EXPECT_EQ(c.call(6, execVars(QStringLiteral("insert into exec_sp values (1)"))).code(), 104);
    // The connection test the client sends before each Exec runs no SQL.
    EXPECT_EQ(c.call(1, {}, {}, 0).code(), 0);
    // The leading blanks and the capitals are part of the test: the text must still be taken as
    // the client's own rollback. Had the service rolled back the whole transaction first,
    // savepoint s1 would be gone and this would fail.
    Reply back = c.call(6, execVars(QStringLiteral("  ROLLBACK to savepoint s1; release savepoint s1;")));
    EXPECT_EQ(back.code(), 0) << back.error().toStdString();
    ASSERT_EQ(c.call(6, execVars(QStringLiteral("insert into exec_sp values (3)"))).code(), 0);
    ASSERT_EQ(c.call(6, execVars(QStringLiteral("commit"))).code(), 0);
    // Row 1 was inserted before the savepoint and stays, row 2 came after it and is undone, row 3
    // was added after the rollback: "1,3".
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(id::text, ',' order by id) from exec_sp")), QStringLiteral("1,3"));
}

TEST_F(Sql, TemporaryTablesBelongToTheirSessionOnly)
{
    RawClient a = client(), b = client();
    // PostgreSQL ties a temporary table to the connection that created it, so the next query of a
    // finds it only if both commands run on one database connection.
    ASSERT_EQ(a.call(6, execVars(QStringLiteral("create temp table \"ErrMsg\" (msg text); insert into \"ErrMsg\" values ('ошибка');")))
                  .code(),
              0);
    Reply own = a.call(5, queryVars(QStringLiteral("select msg from \"ErrMsg\"")));
    EXPECT_EQ(own.field(QStringLiteral("msg")).toString(), QStringLiteral("ошибка"));
    // The table is unknown to b, which shows that two clients open at the same time do not share a
    // database connection.
    Reply other = b.call(5, queryVars(QStringLiteral("select msg from \"ErrMsg\"")));
    EXPECT_EQ(other.code(), 104);
    // A new connection of the same client starts without it.
    a.close();
    // Opened after a has closed: a database connection handed on from the old session with its
    // temporary tables would make this query succeed.
    RawClient again = client();
    EXPECT_EQ(again.call(5, queryVars(QStringLiteral("select msg from \"ErrMsg\""))).code(), 104);
}

TEST_F(Sql, ExecAsOneTextIsOneTransaction)
{
    sql(QStringLiteral("create table exec_one (id int primary key)"));
    RawClient c = client();
    // The second insert repeats key 1. The count of 0 shows that the first insert was undone with
    // it, as the two ran in one transaction.
    Reply r = c.call(6, execVars(QStringLiteral("insert into exec_one values (1); insert into exec_one values (1);")));
    EXPECT_EQ(r.code(), 104);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from exec_one")), QStringLiteral("0"));
    // With an empty delimiter too.
    EXPECT_EQ(c.call(6, execVars(QStringLiteral("insert into exec_one values (2); insert into exec_one values (3)"), QString()))
                  .code(),
              0);
    // Only rows 2 and 3 count here; nothing is left of the failed text above.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from exec_one")), QStringLiteral("2"));
}

TEST_F(Sql, ExecWithAnotherDelimiterRunsThePiecesInOrder)
{
    RawClient c = client();
    // Four pieces and a trailing delimiter, which must not run as an empty command. Each ^ inside
    // a string, a comment or the $body$ text belongs to its piece. The last insert calls the
    // function created by the piece before it, so the order matters.
    const QString script = QStringLiteral(
        "create table exec_pieces (id int primary key, t text)^"
        "insert into exec_pieces values (1, 'a^b')^ -- a ^ in a comment\n"
        "create function exec_pieces_f() returns int language plpgsql as $body$ begin return 7; end; $body$ ^"
        "/* ^ */ insert into exec_pieces values (exec_pieces_f(), E'c\\'^')^");
    Reply r = c.call(6, execVars(script, QStringLiteral("^")));
    ASSERT_EQ(r.code(), 0) << r.error().toStdString();
    // The ids are 1 and 7, the latter returned by the function. In the E string the backslash
    // escapes the quote, so the stored text is c'^ with the delimiter still in it.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(t, '|' order by id) from exec_pieces")), QStringLiteral("a^b|c'^"));

    // Pieces run one by one: those before a failure stay.
    Reply bad = c.call(6, execVars(QStringLiteral("insert into exec_pieces values (10, 'x') GO insert into exec_pieces values (10, 'y')"),
                                   QStringLiteral("GO")));
    EXPECT_EQ(bad.code(), 104);
    // The second piece fails on the duplicate key 10, yet the first one's row is kept, unlike with
    // the default delimiter, where the whole text would be undone.
    EXPECT_EQ(scalar(QStringLiteral("select t from exec_pieces where id = 10")), QStringLiteral("x"));
}

// Gives each table test a fresh table with a mixed-case name and two known rows, and a helper that
// builds the row sent with command 19.
class Tables : public ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // Dropping the table drops the sequence behind its serial key too, so the two rows below
        // get mid 1 and 2 in every test and the next insert gets 3. The tests rely on these
        // numbers.
        sql(QStringLiteral("drop table if exists \"Tbl_Mixed\"; create table \"Tbl_Mixed\" (mid serial primary key,"
                           " \"LastName\" varchar(40), born date, photo bytea, active bool, score numeric(5,1))"));
        sql(QStringLiteral("insert into \"Tbl_Mixed\" (\"LastName\", born, active) values ('Петров', '2001-02-03', true),"
                           " ('Сидоров', null, false)"));
    }

    // Builds a single row with one column per field. Every column is declared String, whatever its
    // value holds, so the insert test also shows that dates, blobs, booleans and numbers end up in
    // the types of the table's own columns.
    Rows changed(std::vector<std::pair<QString, QVariant>> fields)
    {
        Rows r;
        std::vector<QVariant> row;
        for (auto &f : fields) {
            r.columns.push_back(Column{f.first, ElementType::String, -1});
            row.push_back(f.second);
        }
        r.rows.push_back(std::move(row));
        return r;
    }
};

TEST_F(Tables, TableReadsAllRowsOrOneKeyWithNamesResolvedAgainstTheCatalog)
{
    RawClient c = client();
    // In plain SQL an unquoted tbl_mixed would not find "Tbl_Mixed"; the service matches the name
    // without regard to case and uses the spelling in the catalog.
    Reply all = c.call(18, tableVars(QStringLiteral("tbl_mixed")));
    ASSERT_EQ(all.code(), 0) << all.error().toStdString();
    EXPECT_EQ(all.rowCount(), 2);
    EXPECT_EQ(all.column(QStringLiteral("LastName"))->size, 40);

    // The key column is matched the same way: MID finds mid, and key 2 is the second row of SetUp.
    Reply one = c.call(18, tableVars(QStringLiteral("Tbl_Mixed"), QStringLiteral("MID"), 2));
    ASSERT_EQ(one.rowCount(), 1);
    EXPECT_EQ(one.field(QStringLiteral("LastName")).toString(), QStringLiteral("Сидоров"));

    // The request's columns choose what comes back (the blob read).
    Rows wanted;
    // Only the column names matter in this request; the row holds an empty placeholder value. Of
    // the table's six columns, just the one named comes back.
    wanted.columns.push_back(Column{QStringLiteral("lastname"), ElementType::String, 1});
    wanted.rows.push_back({QString()});
    Reply part = c.call(18, tableVars(QStringLiteral("tbl_mixed"), QStringLiteral("mid"), 1), wanted);
    ASSERT_EQ(part.data.columns.size(), 1u);
    EXPECT_EQ(part.field(QStringLiteral("LastName")).toString(), QStringLiteral("Петров"));
}

TEST_F(Tables, UnknownNamesAndInjectionAttemptsAre104AndChangeNothing)
{
    RawClient c = client();
    // A name is looked up as it stands, so quotes or a further statement in it are simply
    // characters that match no table. All four end in the same "does not exist" answer.
    const QString names[] = {QStringLiteral("no_table"), QStringLiteral("tbl_mixed; drop table \"Tbl_Mixed\""),
                             QStringLiteral("\"Tbl_Mixed\""), QStringLiteral("pg_catalog.nothing")};
    for (const QString &n : names) {
        Reply r = c.call(18, tableVars(n));
        EXPECT_EQ(r.code(), 104) << n.toStdString();
        EXPECT_TRUE(r.error().contains(QStringLiteral("does not exist"))) << r.error().toStdString();
    }
    // Run as SQL text, this key would make the condition true for every row and empty the table.
    // As a column name it is unknown, and the count below still finds both rows.
    Reply badKey = c.call(20, tableVars(QStringLiteral("tbl_mixed"), QStringLiteral("mid = mid or true --"), 1));
    EXPECT_EQ(badKey.code(), 104);
    // The row with key 1 exists, so it is the unknown column alone that makes this command fail.
    Reply badColumn = c.call(19, tableVars(QStringLiteral("tbl_mixed"), QStringLiteral("mid"), 1),
                             changed({{QStringLiteral("nope"), QStringLiteral("x")}}));
    EXPECT_EQ(badColumn.code(), 104);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from \"Tbl_Mixed\"")), QStringLiteral("2"));
}

TEST_F(Tables, InsertUpdateInsertsWithKeyZeroUpdatesOtherwiseAndDeleteRemoves)
{
    RawClient c = client();
    // Key 0 asks for a new row, and the serial column supplies its key: 3, after the two rows of
    // SetUp.
    Reply ins = c.call(19, tableVars(QStringLiteral("tbl_mixed"), QStringLiteral("mid"), 0),
                       changed({{QStringLiteral("LastName"), QStringLiteral("Новиков")},
                                {QStringLiteral("born"), naive(1999, 12, 31)},
                                {QStringLiteral("photo"), QByteArray("\x00\x01\xfe", 3)},
                                {QStringLiteral("active"), true},
                                {QStringLiteral("score"), 4.5}}));
    ASSERT_EQ(ins.code(), 0) << ins.error().toStdString();
    // The answer gives the row's key in a column called ID, whatever the table calls its key
    // column, for inserts and updates alike.
    const qint64 id = ins.field(QStringLiteral("ID")).toLongLong();
    EXPECT_EQ(id, 3);
    // Joins the stored values into one text, so a single comparison covers them all. The blob
    // begins with a zero byte and still has all three of its bytes.
    EXPECT_EQ(scalar(QStringLiteral("select format('%s|%s|%s|%s|%s', \"LastName\", born, encode(photo, 'hex'), active, score)"
                                    " from \"Tbl_Mixed\" where mid = 3")),
              QStringLiteral("Новиков|1999-12-31|0001fe|t|4.5"));

    // Row 1 exists, so this updates it. The column name comes in lower case, and the number 0 is
    // stored as false in the boolean column.
    Reply upd = c.call(19, tableVars(QStringLiteral("tbl_mixed"), QStringLiteral("mid"), 1),
                       changed({{QStringLiteral("lastname"), QStringLiteral("Петрова")},
                                {QStringLiteral("born"), xp::dayZero()},
                                {QStringLiteral("active"), 0}}));
    ASSERT_EQ(upd.code(), 0) << upd.error().toStdString();
    EXPECT_EQ(upd.field(QStringLiteral("ID")).toLongLong(), 1);
    // The zero date is the empty date.
    EXPECT_EQ(scalar(QStringLiteral("select format('%s|%s|%s', \"LastName\", born is null, active) from \"Tbl_Mixed\" where mid = 1")),
              QStringLiteral("Петрова|t|f"));

    // A key the client chose for a new row.
    Reply chosen = c.call(19, tableVars(QStringLiteral("tbl_mixed"), QStringLiteral("mid"), 77),
                          changed({{QStringLiteral("LastName"), QStringLiteral("Зайцев")}}));
    // No row has key 77, so the command inserts one instead of updating nothing, and answers with
    // the client's key, not one from the sequence.
    ASSERT_EQ(chosen.code(), 0) << chosen.error().toStdString();
    EXPECT_EQ(chosen.field(QStringLiteral("ID")).toLongLong(), 77);
    EXPECT_EQ(scalar(QStringLiteral("select \"LastName\" from \"Tbl_Mixed\" where mid = 77")), QStringLiteral("Зайцев"));

    EXPECT_EQ(c.call(20, tableVars(QStringLiteral("tbl_mixed"), QStringLiteral("mid"), 77)).code(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from \"Tbl_Mixed\" where mid = 77")), QStringLiteral("0"));
}

TEST_F(Tables, TableCommandsSeeTheSessionsTemporaryTables)
{
    RawClient c = client();
    // Differs from the permanent "Tbl_Mixed" only in case, so a lookup that ignores case has two
    // candidates and must take the session's own table. The note column exists only in the
    // temporary one.
    ASSERT_EQ(c.call(6, execVars(QStringLiteral("create temp table tbl_mixed (mid int primary key, note text)"))).code(), 0);
    Reply r = c.call(19, tableVars(QStringLiteral("tbl_mixed"), QStringLiteral("mid"), 5),
                     changed({{QStringLiteral("note"), QStringLiteral("temp")}}));
    ASSERT_EQ(r.code(), 0) << r.error().toStdString();
    Reply read = c.call(18, tableVars(QStringLiteral("tbl_mixed")));
    // One row, the one just inserted; the permanent table would have given two.
    ASSERT_EQ(read.rowCount(), 1);
    EXPECT_EQ(read.field(QStringLiteral("note")).toString(), QStringLiteral("temp"));
}

TEST_F(Sql, LoginMatchesLoginIgnoringCaseAndTheStoredForm)
{
    RawClient c = client();
    // Calls through c by reference, so it follows c to a new connection when that is reassigned
    // below. A refused login is not an error: the code is 0 and UserID is 0.
    auto login = [&](qint32 mode, const QString &name, const QString &password) {
        Reply r = c.call(63, {{QStringLiteral("Client"), 1},
                              {QStringLiteral("Mode"), mode},
                              {QStringLiteral("Login"), name},
                              {QStringLiteral("Password"), password}});
        EXPECT_EQ(r.code(), 0) << r.error().toStdString();
        return r.field(QStringLiteral("UserID")).toInt();
    };
    // Without a people table a login is answered with user 0 and no error. Where the database has
    // such a table this part is skipped, and the temporary one below hides it.
    if (tableAbsent(QStringLiteral("people"))) {
        EXPECT_EQ(login(0, QStringLiteral("admin"), storedPasswordForm(QStringLiteral("x"))), 0);
        ASSERT_EQ(c.loginAsFixture(), xp::testing::FixtureUserId);
    }

    // Created in the client's own session, because the login command has to see it there. The
    // passwords are kept in their stored form, one with a backslash and one in Cyrillic.
    ASSERT_EQ(c.call(6, execVars(QStringLiteral(
                            "create temp table people (mid int primary key, login varchar(50), password varchar(41));"
                            "insert into people values (12, 'Admin', '%1'), (13, 'Кузнецов', '%2');")
                                     .arg(storedPasswordForm(QStringLiteral("se\\cret")), storedPasswordForm(QStringLiteral("пароль")))))
                  .code(),
              0);
    struct Case
    {
        QString login, password;
        int expected;
    };
    // Logins match in any case, Cyrillic included. The password must equal the stored form
    // exactly: the plain text is refused, and so is the form of "secret", which lacks the
    // backslash. Quotes in either field are plain characters, and an empty login matches nobody.
    const Case cases[] = {
        {QStringLiteral("admin"), storedPasswordForm(QStringLiteral("se\\cret")), 12},
        {QStringLiteral("ADMIN"), storedPasswordForm(QStringLiteral("se\\cret")), 12},
        {QStringLiteral("кузнецов"), storedPasswordForm(QStringLiteral("пароль")), 13},
        {QStringLiteral("admin"), storedPasswordForm(QStringLiteral("secret")), 0},
        {QStringLiteral("admin"), QStringLiteral("se\\cret"), 0},
        {QStringLiteral("nobody"), storedPasswordForm(QStringLiteral("se\\cret")), 0},
        {QStringLiteral("admin' or '1'='1"), QStringLiteral("' or '1'='1"), 0},
        {QString(), QString(), 0},
    };
    for (const Case &k : cases)
        EXPECT_EQ(login(0, k.login, k.password), k.expected) << k.login.toStdString();
    // The session knows the user of its last login, the client list shows it;
    // a refused one leaves it logged in to nobody.
    EXPECT_EQ(server().clients().front().userId, 0);
    // A successful login after the refused ones, so that the client list is seen to change from 0
    // back to a user.
    EXPECT_EQ(login(0, QStringLiteral("кузнецов"), storedPasswordForm(QStringLiteral("пароль"))), 13);
    EXPECT_EQ(server().clients().front().userId, 13);
    // Domain login: nothing mapped by default.
    EXPECT_EQ(login(-1, QStringLiteral("CORP\\ivanov"), QString()), 0);

    ServerConfig mapped = baseConfig();
    // The mapping is written in lower case with a slash, while the client sends CORP\Ivanov: both
    // case and separator are evened out before the lookup. A login that is not mapped gives 0.
    mapped.domainLogins[QStringLiteral("corp/ivanov")] = 13;
    restartWith(mapped);
    // The restart calls for a new connection; login() uses it at once, as it refers to c itself.
    c = client();
    EXPECT_EQ(login(-1, QStringLiteral("CORP\\Ivanov"), QString()), 13);
    EXPECT_EQ(login(-1, QStringLiteral("CORP\\petrov"), QString()), 0);
}

TEST_F(Sql, OptionReadGivesTheValueAsTextAndNoRowWhenAbsent)
{
    RawClient c = client();
    auto read = [&](const QString &name) { return c.call(60, {{QStringLiteral("Option"), name}}); };
    // A missing options table counts as a missing option: success with no rows, not error 104.
    if (tableAbsent(QStringLiteral("options"))) {
        Reply noTable = read(QStringLiteral("MaxFileSize"));
        EXPECT_EQ(noTable.code(), 0);
        EXPECT_EQ(noTable.rowCount(), 0);
    }
    // The value column is bytea, yet the answer must give it as text, so the UTF-8 bytes are
    // decoded: '25' and the Cyrillic title come back as strings.
    ASSERT_EQ(c.call(6, execVars(QStringLiteral(
                            "create temp table options (name varchar(100) primary key, value bytea);"
                            "insert into options values ('MaxFileSize', convert_to('25', 'UTF8')),"
                            " ('Title', convert_to('Академия', 'UTF8'));")))
                  .code(),
              0);
    EXPECT_EQ(read(QStringLiteral("MaxFileSize")).field(QStringLiteral("value")).toString(), QStringLiteral("25"));
    EXPECT_EQ(read(QStringLiteral("Title")).field(QStringLiteral("value")).toString(), QStringLiteral("Академия"));
    EXPECT_EQ(read(QStringLiteral("missing")).rowCount(), 0);

    // Inside the client's open transaction a failing option read harms nothing.
    ASSERT_EQ(c.call(6, execVars(QStringLiteral("begin; create temp table in_tx (x int); alter table options rename to options_gone"))).code(), 0);
    // Takes the name freed by the rename, but has no value column and an integer name, so the
    // option read that follows fails inside PostgreSQL.
    ASSERT_EQ(c.call(6, execVars(QStringLiteral("create temp table options (name int)"))).code(), 0);
    // The failure is reported as an absent option: code 0 and no row.
    Reply odd = read(QStringLiteral("Title"));
    EXPECT_EQ(odd.code(), 0);
    EXPECT_EQ(odd.rowCount(), 0);
    // Works only if the failed read was undone by itself. A transaction left failed would refuse
    // the insert, and a full rollback would have removed in_tx.
    EXPECT_EQ(c.call(6, execVars(QStringLiteral("insert into in_tx values (1); commit"))).code(), 0);
    EXPECT_EQ(c.call(5, queryVars(QStringLiteral("select count(*)::int as n from in_tx"))).field(QStringLiteral("n")).toInt(), 1);
}

TEST_F(Sql, VersionInfoReadsXpVersion)
{
    RawClient c = client();
    // Without the table the answer still has its xml column, only no row, so a client can read it
    // the same way in both cases.
    if (tableAbsent(QStringLiteral("xp_version"))) {
        Reply none = c.call(62);
        EXPECT_EQ(none.code(), 0);
        EXPECT_EQ(none.rowCount(), 0);
        ASSERT_NE(none.column(QStringLiteral("xml")), nullptr);
    }
    ASSERT_EQ(c.call(6, execVars(QStringLiteral("create temp table xp_version (xml text); insert into xp_version values ('<v n=\"1.2\"/>')")))
                  .code(),
              0);
    EXPECT_EQ(c.call(62).field(QStringLiteral("xml")).toString(), QStringLiteral("<v n=\"1.2\"/>"));
}

TEST_F(Sql, ServerLogWritesSecurityLogOrTheLogFile)
{
    RawClient c = client();
    // The same entry is sent twice: first with no table to take it, then with one. It carries only
    // the type, the kind and the message.
    const Vars entry = {{QStringLiteral("Type"), 4},
                        {QStringLiteral("LogType"), QStringLiteral("Вход")},
                        {QStringLiteral("LogMessage"), QStringLiteral("Неверный пароль")}};
    // With no security_log table the entry goes to security.log in the log folder, and the command
    // still succeeds.
    if (tableAbsent(QStringLiteral("security_log"))) {
        ASSERT_EQ(c.call(58, entry).code(), 0);
        QFile f(QDir(logFolder()).filePath(QStringLiteral("security.log")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("Неверный пароль")));
    }
    ASSERT_EQ(c.call(6, execVars(QStringLiteral(
                            "create temp table security_log (id serial, issue_time timestamp, fromip text, computername text,"
                            " subsystem text, \"version\" text, issue_type int, messagetype text, message text, frommac text)")))
                  .code(),
              0);
    ASSERT_EQ(c.call(58, entry).code(), 0);
    // Folds the row into one text. The issue time differs from run to run, so it is only checked
    // for being set.
    Reply row = c.call(5, queryVars(QStringLiteral(
                              "select format('%s|%s|%s|%s|%s|%s|%s|%s', fromip, computername, subsystem, \"version\", issue_type,"
                              " messagetype, message, issue_time is not null) as t from security_log")));
    // The first four values are not in the request; the service adds them from what it knows of
    // the client.
    EXPECT_EQ(row.field(QStringLiteral("t")).toString(),
              QStringLiteral("127.0.0.1|WS-01|qova|1.0.4.44|4|Вход|Неверный пароль|t"));
}

TEST_F(Sql, LargeAnswersAndRequestsGoThrough)
{
    sql(QStringLiteral("create table big_blob (id int primary key, data bytea)"));
    RawClient c = client();
    QByteArray blob(24 << 20, Qt::Uninitialized);
    // Gives neighbouring bytes different values: 0, 16, 32, 49 and so on. The product passes 3
    // billion near the end, so it needs the 64-bit index; a 32-bit int would overflow.
    for (qsizetype i = 0; i < blob.size(); ++i)
        blob[i] = char((i * 131) >> 3);
    Rows row;
    row.columns.push_back(Column{QStringLiteral("data"), ElementType::Binary, -1});
    row.rows.push_back({blob});
    // The table is empty and key 1 is not zero, so this inserts a row under the client's key, with
    // 24 MiB in one request.
    Reply ins = c.call(19, tableVars(QStringLiteral("big_blob"), QStringLiteral("id"), 1), row);
    ASSERT_EQ(ins.code(), 0) << ins.error().toStdString();
    Reply back = c.call(18, tableVars(QStringLiteral("big_blob"), QStringLiteral("id"), 1));
    ASSERT_EQ(back.code(), 0);
    // Compares the whole blob, so a lost, cut or reordered part in either direction fails the
    // test.
    EXPECT_TRUE(back.field(QStringLiteral("data")).toByteArray() == blob);
}

} // namespace
} // namespace xp::ds::testing
