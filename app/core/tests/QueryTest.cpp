/*
 * Runs the data module's SQL helpers against a live PostgreSQL server and checks both the stored
 * result and the exact texts sent. Tests call record() to start a fresh capture, act through dm(),
 * then compare sqlOf() with the expected statements in order. Two ways of reading matter: value()
 * asks in the module's own session, while scalar() asks from another one and so sees committed
 * data only. The transaction tests rest on that difference. Later tests cover error logging, the
 * keep-alive timer, typed reads, session data, reconnection, the vocabulary and parameter lists.
 */
#include "DataModuleFixture.h"

#include "DateFormat.h"
#include "Exceptions.h"
#include "PoTranslator.h"
#include "StringList.h"
#include "TestLog.h"
#include "Variants.h"
#include "qdm_data_components.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

namespace xp::ds::testing {
namespace {

using ::xp::testing::logOccurrences;

class Queries : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        connectModule();
    }
};

TEST_F(Queries, CallIsSentAsSelectAndBlankStatementsSendNothing)
{
    record();
    dm().ExecuteSQL(QStringLiteral("  CALL xp_fill_teachergroup();  "));
    dm().ExecuteSQL(QStringLiteral("call xp_fill_teachergroup();"));
    dm().ExecuteSQL(QStringLiteral("Call  xp_fill_teachergroup()"), false);
    dm().ExecuteSQL(QStringLiteral(" \t\r\n "));
    dm().ExecuteSQL(QString());
    // Five calls leave three texts, since the two blank ones send nothing. Outer blanks are
    // trimmed and the leading word is matched in any letter case, but the rest is kept as written:
    // "Call  xp_..." keeps its two spaces after SELECT.
    EXPECT_EQ(sqlOf(ExecCode), (QStringList{QStringLiteral("SELECT xp_fill_teachergroup();"),
                                            QStringLiteral("SELECT xp_fill_teachergroup();"),
                                            QStringLiteral("SELECT  xp_fill_teachergroup()")}));
    // Only the leading word is replaced.
    dm().ExecuteSQL(QStringLiteral("select 'CALL ' || 'x'"));
    EXPECT_EQ(sqlOf(ExecCode).last(), QStringLiteral("select 'CALL ' || 'x'"));
}

TEST_F(Queries, SeveralStatementsRunAsOneTextAndFailTogether)
{
    sql(QStringLiteral("create table t_exec (id int primary key)"));
    dm().ExecuteSQL(QStringLiteral("insert into t_exec values (1); insert into t_exec values (2);"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from t_exec")), QStringLiteral("2"));
    // PostgreSQL runs several statements sent as one text in a single implicit transaction. The
    // insert of 3 succeeds, the duplicate 1 fails, and 3 is taken back with it, so the count stays
    // 2.
    EXPECT_THROW(dm().ExecuteSQL(QStringLiteral("insert into t_exec values (3); insert into t_exec values (1);")),
                 std::exception);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from t_exec")), QStringLiteral("2"));
}

TEST_F(Queries, TransactionsCommitOrRollBackAndRaiseTheFirstFailure)
{
    sql(QStringLiteral("create table t_tx (id int primary key)"));
    // Counts from outside the module's session, so rows show up only once they are committed.
    const auto count = [&] { return scalar(QStringLiteral("select count(*) from t_tx")); };

    record();
    {
        TxpTransaction tx(dm());
        dm().ExecuteSQL(QStringLiteral("insert into t_tx values (1);"));
        tx.Commit();
    }
    EXPECT_EQ(sqlOf(ExecCode), (QStringList{QStringLiteral("start transaction;"),
                                            QStringLiteral("insert into t_tx values (1);"), QStringLiteral("commit;")}));
    EXPECT_EQ(count(), QStringLiteral("1"));

    // A failure inside the scope rolls back what came before it.
    record();
    // The insert of 2 succeeds and the duplicate 1 raises, so Commit is never reached and leaving
    // the scope must undo the 2. Upper() selects the capital-letter command texts, hence
    // "ROLLBACK;" below.
    EXPECT_THROW(
        {
            TxpTransaction tx(dm(), TxpTransaction::Upper());
            dm().ExecuteSQL(QStringLiteral("insert into t_tx values (2);"));
            dm().ExecuteSQL(QStringLiteral("insert into t_tx values (1);"));
            tx.Commit();
        },
        std::exception);
    EXPECT_EQ(sqlOf(ExecCode).last(), QStringLiteral("ROLLBACK;"));
    EXPECT_EQ(count(), QStringLiteral("1"));

    // One text; a statement without ";" gets one, blank ones are left out.
    record();
    // Outside a transaction a batch goes out as one text with its own start and commit. The blank
    // second entry is dropped, the first gets its missing semicolon, and each statement ends with
    // a line break.
    TxpTransaction::RunBatch(dm(), {QStringLiteral("insert into t_tx values (2)"), QStringLiteral("  "),
                                    QStringLiteral("insert into t_tx values (3); ")});
    EXPECT_EQ(sqlOf(ExecCode), (QStringList{QStringLiteral("start transaction; insert into t_tx values (2);\r\n"
                                                           "insert into t_tx values (3); \r\ncommit;")}));
    EXPECT_EQ(count(), QStringLiteral("3"));

    record();
    EXPECT_THROW(TxpTransaction::RunBatch(dm(), {QStringLiteral("insert into t_tx values (4)"),
                                                 QStringLiteral("insert into t_tx values (1)")}),
                 std::exception);
    // The batch text and the rollback that follows it. The rollback is needed because the failed
    // text had already opened a transaction explicitly, and the session would otherwise stay in
    // it. The 4 inserted before the duplicate goes too.
    EXPECT_EQ(sqlOf(ExecCode).size(), 2);
    EXPECT_EQ(sqlOf(ExecCode).last(), QStringLiteral("rollback;"));
    EXPECT_EQ(count(), QStringLiteral("3"));
    // The session works on.
    EXPECT_EQ(value(QStringLiteral("select 5")), QStringLiteral("5"));
}

// A scope or a batch inside an open transaction is a savepoint of it, and
// the outer one commits the whole. A failure caught inside it takes back that
// scope alone: the transaction goes on and commits the rest. A failure of the
// outer scope's own statement ends it at the server: what follows is refused
// rather than run outside it, and the commit raises instead of passing for a
// success.
TEST_F(Queries, InsideATransactionScopesAreSavepointsAndACaughtFailureTakesBackOnlyItsScope)
{
    sql(QStringLiteral("create table t_nest (id int primary key)"));
    // Lists the committed ids in order, or an empty string for an empty table, as string_agg gives
    // null there.
    const auto stored = [&] { return scalar(QStringLiteral("select coalesce(string_agg(id::text, ',' order by id), '') from t_nest")); };

    record();
    {
        TxpTransaction outer(dm());
        // No transaction is open yet, so this scope starts a real one. The inner scope below finds
        // it open and becomes a savepoint.
        EXPECT_FALSE(outer.Nested());
        dm().ExecuteSQL(QStringLiteral("insert into t_nest values (1);"));
        {
            TxpTransaction inner(dm());
            EXPECT_TRUE(inner.Nested());
            dm().ExecuteSQL(QStringLiteral("insert into t_nest values (2);"));
            inner.Commit();
        }
        // Inside a transaction the batch cannot send its own start and commit, so it goes out as
        // separate texts between a savepoint and its release. The savepoint name is the same as
        // for the scope before, which has already released it.
        TxpTransaction::RunBatch(dm(), {QStringLiteral("insert into t_nest values (3)")});
        outer.Commit();
    }
    EXPECT_EQ(sqlOf(ExecCode), (QStringList{QStringLiteral("start transaction;"), QStringLiteral("insert into t_nest values (1);"),
                                            QStringLiteral("savepoint qdm_savepoint_1;"),
                                            QStringLiteral("insert into t_nest values (2);"),
                                            QStringLiteral("release savepoint qdm_savepoint_1;"),
                                            QStringLiteral("savepoint qdm_savepoint_1;"),
                                            QStringLiteral("insert into t_nest values (3);"),
                                            QStringLiteral("release savepoint qdm_savepoint_1;"), QStringLiteral("commit;")}));
    EXPECT_EQ(stored(), QStringLiteral("1,2,3"));

    // A caught failure of a scope and of a batch: each takes back only itself.
    {
        TxpTransaction outer(dm());
        dm().ExecuteSQL(QStringLiteral("insert into t_nest values (4);"));
        try {
            // The 5 goes in, then the duplicate 1 fails, and the savepoint takes back both. The
            // batch below repeats this with 6 and the duplicate 2. Only 4 and 7, which belong to
            // the outer scope, reach the commit.
            TxpTransaction inner(dm());
            dm().ExecuteSQL(QStringLiteral("insert into t_nest values (5);"));
            dm().ExecuteSQL(QStringLiteral("insert into t_nest values (1);"));
            inner.Commit();
        } catch (const std::exception &) {
            // a caller that goes on after a failed part
        }
        EXPECT_THROW(TxpTransaction::RunBatch(dm(), {QStringLiteral("insert into t_nest values (6)"),
                                                     QStringLiteral("insert into t_nest values (2)")}),
                     std::exception);
        // The outer scope may go on only because both failures were undone at their savepoints.
        // Had the mark stayed set, the insert of 7 would be refused.
        EXPECT_FALSE(dm().qdmConnection()->TransactionFailed());
        dm().ExecuteSQL(QStringLiteral("insert into t_nest values (7);"));
        outer.Commit();
    }
    EXPECT_EQ(stored(), QStringLiteral("1,2,3,4,7"));

    record();
    {
        TxpTransaction outer(dm());
        dm().ExecuteSQL(QStringLiteral("insert into t_nest values (8);"));
        // This duplicate belongs to the outer scope, with no savepoint to fall back to, so the
        // whole transaction is lost, including the 8.
        EXPECT_THROW(dm().ExecuteSQL(QStringLiteral("insert into t_nest values (1);")), std::exception);
        EXPECT_THROW(dm().ExecuteSQL(QStringLiteral("insert into t_nest values (9);")), QdmDbClientCommandException);
        EXPECT_THROW(outer.Commit(), QdmDbClientCommandException);
    }
    // The 9 was refused before it was sent. Had it reached the server after the rollback, it would
    // have been committed on its own.
    EXPECT_FALSE(sqlOf(ExecCode).contains(QStringLiteral("insert into t_nest values (9);")));
    EXPECT_EQ(stored(), QStringLiteral("1,2,3,4,7"));
    // The session works on, in and out of transactions.
    {
        TxpTransaction again(dm());
        dm().ExecuteSQL(QStringLiteral("insert into t_nest values (10);"));
        again.Commit();
    }
    EXPECT_EQ(stored(), QStringLiteral("1,2,3,4,7,10"));
}

// A scope opened as a savepoint inside a held transaction: its failure is
// taken back at once and alone, the transaction goes on, the same scope can
// be tried again, and the outer commit keeps what came before.
TEST_F(Queries, ASavepointScopeTakesBackOnlyItsOwnFailureAndCanBeTriedAgain)
{
    sql(QStringLiteral("create table t_sp (id int primary key)"));
    const auto stored = [&] { return scalar(QStringLiteral("select coalesce(string_agg(id::text, ',' order by id), '') from t_sp")); };
    // The process id is read through the module's session, because that is the session to be
    // watched.
    const QString backend = value(QStringLiteral("select pg_backend_pid()"));
    // Asks from the other session. Asked through its own, the watched session would report itself
    // as active, since it would be running this very query.
    const auto serverState = [&] {
        return scalar(QStringLiteral("select state from pg_stat_activity where pid = ") + backend);
    };
    TqdmConnection &c = *dm().qdmConnection();
    record();
    {
        // A scope can be given its own start, commit and rollback texts. The savepoint commands
        // inside it keep their fixed lower-case form, as the recorded list shows.
        TxpTransaction outer(dm(), {QStringLiteral("START TRANSACTION;"), QStringLiteral("COMMIT;"), QStringLiteral("ROLLBACK;")});
        dm().ExecuteSQL(QStringLiteral("insert into t_sp values (1);"));
        QString stateAtCatch;
        try {
            TxpTransaction save(dm());
            EXPECT_TRUE(save.Nested());
            dm().ExecuteSQL(QStringLiteral("insert into t_sp values (2);"));
            dm().ExecuteSQL(QStringLiteral("insert into t_sp values (1);"));
            save.Commit();
        } catch (const std::exception &) {
            // Read inside the handler, since the point is what the catcher finds. For a
            // transaction still waiting in its failure PostgreSQL would report "idle in
            // transaction (aborted)".
            stateAtCatch = serverState();
        }
        // Taken back before the catcher saw the error: the transaction is
        // healthy again, not waiting in its failure.
        EXPECT_EQ(stateAtCatch, QStringLiteral("idle in transaction"));
        EXPECT_FALSE(c.TransactionFailed());
        EXPECT_TRUE(c.TransactionOpen());
        {
            TxpTransaction again(dm());
            dm().ExecuteSQL(QStringLiteral("insert into t_sp values (3);"));
            again.Commit();
        }
        // The 1 and the 3 are in, but the outer scope has not committed, so the other session
        // still sees an empty table.
        EXPECT_EQ(stored(), QString());
        outer.Commit();
    }
    EXPECT_EQ(stored(), QStringLiteral("1,3"));
    // The failed scope sends its rollback and release as one text, right after the duplicate
    // insert. The retry then opens the same savepoint name again.
    EXPECT_EQ(sqlOf(ExecCode),
              (QStringList{QStringLiteral("START TRANSACTION;"), QStringLiteral("insert into t_sp values (1);"),
                           QStringLiteral("savepoint qdm_savepoint_1;"), QStringLiteral("insert into t_sp values (2);"),
                           QStringLiteral("insert into t_sp values (1);"),
                           QStringLiteral("rollback to savepoint qdm_savepoint_1; release savepoint qdm_savepoint_1;"),
                           QStringLiteral("savepoint qdm_savepoint_1;"), QStringLiteral("insert into t_sp values (3);"),
                           QStringLiteral("release savepoint qdm_savepoint_1;"), QStringLiteral("COMMIT;")}));
    EXPECT_FALSE(c.TransactionOpen());
    EXPECT_EQ(serverState(), QStringLiteral("idle"));

    // A savepoint scope left by an error of the program's own takes back its
    // statements too; alone, it is a transaction of its own.
    {
        TxpTransaction outer(dm());
        dm().ExecuteSQL(QStringLiteral("insert into t_sp values (4);"));
        try {
            TxpTransaction save(dm());
            dm().ExecuteSQL(QStringLiteral("insert into t_sp values (5);"));
            // No statement failed here, so nothing has been undone yet when the exception leaves
            // the block. Ending the scope without Commit must take back the 5, while the 4 stays
            // for the outer commit.
            throw std::runtime_error("checked after the insert");
        } catch (const std::runtime_error &) {
        }
        outer.Commit();
    }
    EXPECT_EQ(stored(), QStringLiteral("1,3,4"));
    record();
    {
        // The same constructor call as for the savepoint scopes above. Whether a transaction is
        // open decides what it sends.
        TxpTransaction alone(dm());
        dm().ExecuteSQL(QStringLiteral("insert into t_sp values (6);"));
        alone.Commit();
    }
    EXPECT_EQ(sqlOf(ExecCode).first(), QStringLiteral("start transaction;"));
    EXPECT_EQ(stored(), QStringLiteral("1,3,4,6"));
}

// An error in a transaction takes it back before the catcher shows it, so
// nothing stays locked behind a box; the scope's commands stay refused until
// it ends, except the record locks, which are no part of it.
TEST_F(Queries, AFailedTransactionIsTakenBackBeforeItsCatcherAndLocksStillPass)
{
    sql(QStringLiteral("create table t_back (id int primary key, n int)"));
    sql(QStringLiteral("insert into t_back values (1, 0), (2, 0)"));
    const QString backend = value(QStringLiteral("select pg_backend_pid()"));
    TqdmConnection &c = *dm().qdmConnection();
    // Collects the record locks held under this connection's client id as "table|key field" texts.
    const auto myLocks = [&] {
        QStringList texts;
        const auto rows = c.GetClientLocks(qint32(c.GetClientID()));
        for (rows->First(); !rows->Eof(); rows->Next())
            texts.append(rows->FindField(u"Table")->AsString() + u'|' + rows->FindField(u"KeyField")->AsString());
        return texts;
    };
    record();
    {
        // The rollback text is given with a trailing blank and is expected below as "rollback;",
        // so it is trimmed before it is sent.
        TxpTransaction tx(dm(), {QStringLiteral("BEGIN;"), QStringLiteral("COMMIT;"), QStringLiteral("rollback; ")});
        dm().ExecuteSQL(QStringLiteral("update t_back set n = 1 where id = 1;"));
        // Taken inside the transaction and before the failure, so that the check after the
        // rollback shows the lock outlives it.
        c.AddLock(QStringLiteral("t_back"), QStringLiteral("id"), 1);
        try {
            dm().ExecuteSQL(QStringLiteral("insert into t_back values (2, 0);"));
        } catch (const std::exception &) {
            // The session holds no transaction and no row of it any more.
            EXPECT_EQ(scalar(QStringLiteral("select state from pg_stat_activity where pid = ") + backend), QStringLiteral("idle"));
            // A PostgreSQL transaction that has changed data holds a lock on its own transaction
            // id until it ends. A count of 0 therefore shows that the update's transaction is
            // really over, not just idle.
            EXPECT_EQ(scalar(QStringLiteral("select count(*) from pg_locks where pid = ") + backend
                             + QStringLiteral(" and locktype = 'transactionid'")),
                      QStringLiteral("0"));
        }
        // The server no longer has a transaction, so this update would be committed on its own if
        // it were sent. It is refused instead, and row 2 keeps its 0.
        EXPECT_THROW(dm().ExecuteSQL(QStringLiteral("update t_back set n = 2 where id = 2;")), QdmDbClientCommandException);
        EXPECT_EQ(myLocks(), QStringList{QStringLiteral("t_back|id")});
        // Lock calls pass while ordinary commands of the same scope are still refused, so a caller
        // can release its records during clean-up.
        c.RemoveLock(QStringLiteral("t_back"), QStringLiteral("id"), 1);
        EXPECT_TRUE(myLocks().isEmpty());
        // The work is already undone, so the commit must raise. Returning quietly would tell the
        // caller that the update was stored.
        EXPECT_THROW(tx.Commit(), QdmDbClientCommandException);
    }
    // One rollback, sent at the error; none at the scope's end.
    EXPECT_EQ(sqlOf(ExecCode), (QStringList{QStringLiteral("BEGIN;"), QStringLiteral("update t_back set n = 1 where id = 1;"),
                                            QStringLiteral("insert into t_back values (2, 0);"), QStringLiteral("rollback;")}));
    // Neither update is left: the first was rolled back with the transaction, the second was never
    // sent.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(n::text, ',' order by id) from t_back")), QStringLiteral("0,0"));
    EXPECT_FALSE(c.TransactionOpen());
    EXPECT_EQ(value(QStringLiteral("select 7")), QStringLiteral("7"));
}

TEST_F(Queries, FailuresKeepTheSqlInLastErrorAndLogItToData)
{
    // One way into the module, paired with the text expected in the log when its statement fails.
    struct Case
    {
        QString label;
        std::function<void(TxpDataModule &, const QString &)> run;
    };
    // The loop numbers the statements from 1, so a label's table number must match its place in
    // this list. GetDateFromSQL and GetRowFromSQL log under the name GetValueFromSQL.
    // GetDelimitedFromSQL logs the statement in parentheses, though LastError keeps it without
    // them.
    const std::vector<Case> cases = {
        {QStringLiteral("ExecuteSQL select * from no_such_table_1"),
         [](TxpDataModule &m, const QString &s) { m.ExecuteSQL(s); }},
        {QStringLiteral("CreateDataSetFromSQL select * from no_such_table_2"),
         [](TxpDataModule &m, const QString &s) { m.CreateDataSetFromSQL(s); }},
        {QStringLiteral("GetValueFromSQL select * from no_such_table_3"),
         [](TxpDataModule &m, const QString &s) {
             QVariant v;
             m.GetValueFromSQL(v, s);
         }},
        {QStringLiteral("GetValueFromSQL select * from no_such_table_4"),
         [](TxpDataModule &m, const QString &s) { m.GetDateFromSQL(s); }},
        {QStringLiteral("GetValueFromSQL select * from no_such_table_5"),
         [](TxpDataModule &m, const QString &s) {
             qint32 i = 0;
             m.GetRowFromSQL(s, {&i});
         }},
        {QStringLiteral("(select * from no_such_table_6)"),
         [](TxpDataModule &m, const QString &s) {
             QString t;
             m.GetDelimitedFromSQL(t, s, u',');
         }},
        {QStringLiteral("SetItemsFromSQL select * from no_such_table_7"),
         [](TxpDataModule &m, const QString &s) {
             TStringList items;
             m.SetItemsFromSQL(&items, s, false, false);
         }},
    };
    int n = 1;
    for (const Case &c : cases) {
        const QString statement = QStringLiteral("select * from no_such_table_%1").arg(n++);
        // Cleared so that a text left by the case before cannot pass for this one.
        dm().LastError.clear();
        // The log file outlives the case (a repeated run finds the earlier lines).
        const int logged = logOccurrences(QStringLiteral("data"), c.label);
        EXPECT_THROW(c.run(dm(), statement), std::exception) << statement.toStdString();
        EXPECT_EQ(dm().LastError, statement);
        EXPECT_EQ(logOccurrences(QStringLiteral("data"), c.label) - logged, 1) << c.label.toStdString();
    }
}

TEST_F(Queries, StatementsWithAPasswordFormAreLoggedAndRaisedWithMaskedLiterals)
{
    const QString form = secretForm();
    // The second literal is an E string with an escaped quote inside. The masking must not take
    // that quote for the end, or the tail of the literal would stay readable.
    const QString statement =
        QStringLiteral("update no_such_people set password = '%1' where login = E'a\\'b'").arg(form);
    try {
        dm().ExecuteSQL(statement);
        FAIL() << "no exception";
    } catch (const Exception &e) {
        // The exception text counts as well, since callers may show or log it.
        EXPECT_FALSE(e.message().contains(form.mid(1)));
    }
    EXPECT_EQ(dm().LastError, QStringLiteral("update no_such_people set password = '***' where login = E'***'"));
    EXPECT_EQ(logOccurrences(QStringLiteral("data"), form.mid(1)), 0);
    // In the label and in the service's message, which quotes the statement.
    EXPECT_GE(logOccurrences(QStringLiteral("data"), QStringLiteral("ExecuteSQL update no_such_people set password = '***'")), 1);
    // Without a password form the text stays as it is.
    EXPECT_EQ(xp::maskSecretLiterals(QStringLiteral("select 'x'")), QStringLiteral("select 'x'"));
    // One password form is enough to mask the other literals of the statement too, including '*'
    // and 'it''s', whose doubled quote does not end it.
    EXPECT_EQ(xp::maskSecretLiterals(QStringLiteral("select '*' || 'it''s', '%1'").arg(form)),
              QStringLiteral("select '***' || '***', '***'"));
}

TEST_F(Queries, KeepAliveTimerIsOffDuringACommandAndAsBeforeAfterIt)
{
    ASSERT_TRUE(dm().FAutoTestTimer->isActive());
    // The failing path matters most: the timer is stopped for the command and has to be started
    // again although an exception leaves the call.
    EXPECT_THROW(dm().ExecuteSQL(QStringLiteral("select from nowhere_at_all")), std::exception);
    EXPECT_TRUE(dm().FAutoTestTimer->isActive());
    // Stopped by hand before a successful command. It must stay off afterwards, so the earlier
    // state is restored rather than the timer simply started.
    dm().FAutoTestTimer->stop();
    dm().CreateDataSetFromSQL(QStringLiteral("select 1"));
    EXPECT_FALSE(dm().FAutoTestTimer->isActive());
}

TEST_F(Queries, ValuesRowsAndLists)
{
    QVariant v;
    // The default stands in both for a result without rows and for a null in the first row.
    dm().GetValueFromSQLDef(v, QStringLiteral("select 1 where false"), 7);
    EXPECT_EQ(v.toInt(), 7);
    dm().GetValueFromSQLDef(v, QStringLiteral("select null::int"), 8);
    EXPECT_EQ(v.toInt(), 8);
    // Without a default the null is handed on as a null, not turned into 0.
    dm().GetValueFromSQL(v, QStringLiteral("select null::int"));
    EXPECT_TRUE(xp::varIsNull(v));
    // Of several columns the first one counts.
    dm().GetValueFromSQL(v, QStringLiteral("select 42, 43"));
    EXPECT_EQ(v.toInt(), 42);
    // Holds a text beforehand so that the null result is seen to clear it.
    QString text = QStringLiteral("old");
    dm().GetStringFromSQL(text, QStringLiteral("select null::text"));
    EXPECT_EQ(text, QString());
    dm().GetStringFromSQL(text, QStringLiteral("select 'Текст'"));
    EXPECT_EQ(text, QStringLiteral("Текст"));

    // No row and a null date both give 1 January of year 1, so a caller cannot tell the two apart
    // by the value.
    EXPECT_EQ(dm().GetDateFromSQL(QStringLiteral("select now() where false")), xp::dateToDays(QDate(1, 1, 1)));
    EXPECT_EQ(dm().GetDateFromSQL(QStringLiteral("select null::date")), xp::dateToDays(QDate(1, 1, 1)));
    // Dates are counted in days with the time as a fraction, so noon adds 0.5.
    EXPECT_EQ(dm().GetDateFromSQL(QStringLiteral("select '2024-03-15 12:00'::timestamp")),
              xp::dateToDays(QDate(2024, 3, 15)) + 0.5);

    qint32 i = 0;
    bool b = false;
    double d = 0;
    TDateTime when = 0;
    QString s;
    // The return value tells only whether there was a row.
    EXPECT_FALSE(dm().GetRowFromSQL(QStringLiteral("select 1 where false"), {&i}));
    // Targets are filled by position, and the type of each pointer decides the conversion:
    // smallint goes into a qint32, a date into the day count. The list must follow the column
    // order.
    ASSERT_TRUE(dm().GetRowFromSQL(
        QStringLiteral("select 5::smallint, true, 2.5::float8, '2024-01-02'::date, 'abc'::varchar"), {&i, &b, &d, &when, &s}));
    EXPECT_EQ(i, 5);
    EXPECT_TRUE(b);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(when, xp::dateToDays(QDate(2024, 1, 2)));
    EXPECT_EQ(s, QStringLiteral("abc"));

    // A value with a blank, the delimiter or a quote is put in quotes, and an inner quote is
    // doubled, so f"g becomes "f""g". The ordinality column keeps the order of the array.
    dm().GetDelimitedFromSQL(text, QStringLiteral("select x from unnest(array['a', 'b c', 'd,e', 'f\"g']) with ordinality u(x, n) "
                                                  "order by n"),
                             u',');
    EXPECT_EQ(text, QStringLiteral("a,\"b c\",\"d,e\",\"f\"\"g\""));
}

TEST_F(Queries, CreateDataSetFromSqlHandsOverAnOpenQuery)
{
    // The caller owns the returned query. It is already open and stands on the first of its three
    // rows, so fields can be read without First(). The lookup of "N" finds column n, as letter
    // case is ignored.
    std::unique_ptr<TqdmQuery> q = dm().CreateDataSetFromSQL(QStringLiteral("select generate_series(1, 3) as n"));
    ASSERT_TRUE(q->Active());
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_EQ(q->FieldByName(u"N")->AsInteger(), 1);
}

TEST_F(Queries, ServerFunctionSeesLocalInfoOfTheSameSession)
{
    // PostgreSQL looks up the tables in a plpgsql body when the function runs, so it can be
    // created whether or not LocalInfo exists in this session. The coalesce is needed because a
    // null address would make the whole joined text null.
    sql(QStringLiteral("create function read_local_info() returns text language plpgsql as $$ "
                       "begin return (select HostName || '|' || HostIP || '|' || UserLogin || '|' || coalesce(MacAddress, '') "
                       "from LocalInfo); end $$"));
    // The apostrophe shows that the login reaches the table intact and does not break the
    // statement that writes it.
    xpApp().UserInfo->Login = QStringLiteral("o'brien");
    xpApp().WriteLocalInfo();
    // value() runs in the module's session, the one that wrote LocalInfo. The text splits into
    // host name, address, login and MAC address.
    const QStringList parts = value(QStringLiteral("select read_local_info()")).split(u'|');
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], xpApp().WindowsUser + u'@' + xpApp().ComputerName);
    EXPECT_EQ(parts[1], dm().qdmConnection()->EndPoint());
    EXPECT_EQ(parts[2], QStringLiteral("o'brien"));
    EXPECT_EQ(parts[3], xp::workstationMacAddress());
    // Another session does not see it.
    EXPECT_NE(db().errorOf(QStringLiteral("select read_local_info()")), QString());
    // Writing it again replaces the row.
    xpApp().WriteLocalInfo();
    EXPECT_EQ(value(QStringLiteral("select count(*) from LocalInfo")), QStringLiteral("1"));
}

TEST_F(Queries, LostAndRestoredConnectionShowTheBusyWindowAndRefreshTheSession)
{
    int reconnected = 0;
    int disconnected = 0;
    dm().OnReconnectedHook = [&](QObject *) { ++reconnected; };
    dm().OnDisconnectedHook = [&](QObject *sender) {
        EXPECT_EQ(sender, &dm());
        ++disconnected;
    };
    sql(QStringLiteral("insert into xp_vocabulary (term, interpretation) values ('Курсант', 'Слушатель')"));
    // Writes "before" into the session and loads the vocabulary, so both are known to work before
    // the connection is lost.
    xpApp().UserInfo->Login = QStringLiteral("before");
    dm().RefreshLocalInfo();
    EXPECT_EQ(ApplyVocabulary(QStringLiteral("Курсант")), QStringLiteral("Слушатель"));
    // Changed in memory only. If LocalInfo later holds "after", the reconnection itself must have
    // written the row for the new session.
    xpApp().UserInfo->Login = QStringLiteral("after");

    server().stop();
    // The client has seen its end: a command sent in the instant the service
    // goes is lost with it (it may have run), not sent again. The client's
    // reader marks the connection down once it reads the end; no event tells
    // of it, so the test looks at the connection's own state until then.
    // Bounded, so that a reader that never sees the end fails the case
    // rather than hangs the program.
    for (QDeadlineTimer seen(10000); dm().qdmConnection()->Connected() && !seen.hasExpired();)
        QThread::yieldCurrentThread();
    // Going on with a connection still marked as up would test a lost command, not a restored
    // connection.
    ASSERT_FALSE(dm().qdmConnection()->Connected());
    server().start();
    // The next command finds the connection down and restores it.
    EXPECT_EQ(value(QStringLiteral("select UserLogin from LocalInfo")), QStringLiteral("after"));
    // One break and one recovery give one call each, although the client noticed the break well
    // before the next command.
    EXPECT_EQ(disconnected, 1);
    EXPECT_EQ(reconnected, 1);
    // The busy window is gone again once the command has returned.
    EXPECT_EQ(dm().ConnectionLostForm(), nullptr);
    // The vocabulary is usable after the reconnection without a call to RefreshLocalInfo() here.
    EXPECT_TRUE(dm().VocabularyQuery()->Active());
    EXPECT_EQ(ApplyVocabulary(QStringLiteral("КУРСАНТ")), QStringLiteral("СЛУШАТЕЛЬ"));
}

TEST_F(Queries, BrokenConnectionShowsTheBusyWindow)
{
    // Calls the handlers directly, because in a real reconnection the window comes and goes within
    // one command and could not be looked at in between.
    dm().qdmConnectionDisconnected(dm().qdmConnection());
    // Stops the test on null, since the next checks go through this pointer.
    ASSERT_NE(dm().ConnectionLostForm(), nullptr);
    EXPECT_TRUE(dm().ConnectionLostForm()->isVisible());
    EXPECT_EQ(dm().ConnectionLostForm()->Title(), QStringLiteral("Разрыв соединения..."));
    EXPECT_EQ(dm().ConnectionLostForm()->Owner(), &dm());
    // The window is not just hidden: the module gives up its pointer, so a later break starts from
    // null again.
    dm().qdmConnectionReconnected(dm().qdmConnection());
    EXPECT_EQ(dm().ConnectionLostForm(), nullptr);
}

TEST_F(Queries, VocabularyReplacesWholeTextsAndMarkedTerms)
{
    // The term "Курсант" is stored twice. The first interpretation is the one expected below, and
    // "Второй" must never appear.
    sql(QStringLiteral("insert into xp_vocabulary (term, interpretation) values ('Курсант', 'Слушатель'), "
                       "('Постоянный состав', 'Сотрудники'), ('Курсант', 'Второй')"));
    // The new rows are not used until RefreshLocalInfo(). Until then the words stay as they are,
    // but the "~" marks are removed all the same.
    EXPECT_EQ(ApplyVocabulary(QStringLiteral("~Курсант и ~ещё")), QStringLiteral("Курсант и ещё"));
    dm().RefreshLocalInfo();
    // An unmarked text is replaced only if the whole of it is a term, so "Курсант группы" stays.
    // Inside a longer text only terms marked with "~" are replaced, and a marked word that is no
    // term just loses its mark. The replacement follows the letter case of the text: all capitals,
    // all lower case or as stored.
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("Курсант"), QStringLiteral("Слушатель")},
        {QStringLiteral("КУРСАНТ"), QStringLiteral("СЛУШАТЕЛЬ")},
        {QStringLiteral("курсант"), QStringLiteral("слушатель")},
        {QStringLiteral("Курсант группы"), QStringLiteral("Курсант группы")},
        {QStringLiteral("Список: ~Курсант, ~ПОСТОЯННЫЙ СОСТАВ, ~прочие"), QStringLiteral("Список: Слушатель, СОТРУДНИКИ, прочие")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ApplyVocabulary(c.in), c.out) << c.in.toStdString();
}

TEST_F(Queries, ParameterListLoadsFromSubQueriesInOneRequest)
{
    TxpMemParamManager params;
    record();
    // The semicolon inside 'a;b' does not split the text, and the empty part between ";;" is
    // skipped. Two sub-queries remain, with two and three columns, and each column becomes a
    // parameter, five in all.
    params.LoadFromQueries(QStringLiteral("select 5 as id, 'a;b' as name;; select 2.5::float8 as rate, true as flag, "
                                          "'2024-05-01'::date as day"));
    // Both sub-queries travel in a single request to the server.
    EXPECT_EQ(sqlOf(QueryCode).size(), 1);
    EXPECT_EQ(params.Count(), 5);
    // Parameters are found regardless of letter case: the column is id, the lookup asks for ID.
    EXPECT_EQ(params.GetParam(QStringLiteral("ID")).toInt(), 5);
    EXPECT_EQ(params.GetParam(QStringLiteral("name")).toString(), QStringLiteral("a;b"));
    EXPECT_EQ(params.GetParam(QStringLiteral("rate")).toDouble(), 2.5);
    EXPECT_TRUE(params.GetParam(QStringLiteral("flag")).toBool());
    EXPECT_EQ(xp::varToDateTime(params.GetParam(QStringLiteral("day"))), xp::dateToDays(QDate(2024, 5, 1)));

    // Returns the message of the exception, or an empty string if the load went through, so a
    // missing error fails the comparison.
    auto failure = [&](const QString &text) {
        try {
            params.LoadFromQueries(text);
        } catch (const Exception &e) {
            return e.message();
        }
        return QString();
    };
    // Nothing but blanks between the semicolons counts as an empty list and is refused, not taken
    // as zero parameters.
    EXPECT_EQ(failure(QStringLiteral(" ; ;")), QStringLiteral("Запрос параметров: список подзапросов пуст"));
    // A parameter has one value, so a sub-query with five rows is refused and the message gives
    // the count.
    EXPECT_EQ(failure(QStringLiteral("select generate_series(1,5) as n limit 5")),
              QStringLiteral("Запрос параметров: количество записей (5) "));
    EXPECT_EQ(failure(QStringLiteral("select 1 as id; select 2 as ID")),
              QStringLiteral("Запрос параметров: дублирующееся имя поля: \"id\""));
}

} // namespace
} // namespace xp::ds::testing
