// The ODBC reader against the SQLite ODBC driver, set up in temporary ini
// files: the connection string, the rows read by column name, and which
// failures carry an SQLSTATE.

#include "OdbcReader.h"
#include "OdbcTestSetup.h"

#include <gtest/gtest.h>

using namespace xp::odbc;
using xp::odbc::testing::OdbcTestSetup;

namespace {

const QString Driver = QStringLiteral("Test Desktop Driver (*.db)");
const QString Source = QStringLiteral("testsource");

class OdbcReader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!OdbcTestSetup::DriverInstalled())
            GTEST_SKIP() << "the SQLite ODBC driver is not installed";
        setup = std::make_unique<OdbcTestSetup>(Driver, Source);
        ASSERT_TRUE(setup->Exec(QStringLiteral(
            "create table КНИГИ (\"Название\" text, \"Год\" integer, \"Выдана\" integer, \"Дата\" date);"
            "insert into КНИГИ values ('Война и мир', 1869, 1, '2026-11-11'), (null, null, 0, null),"
            " ('Ёлка', 2001, -1, null);")));
        connection.DatabaseName = Source;
        connection.Driver = Driver;
    }
    std::unique_ptr<OdbcTestSetup> setup;
    TOdbcConnection connection;
};

TEST(OdbcConnectionString, KeysOfTheSettingsOnly)
{
    TOdbcConnection c;
    EXPECT_EQ(c.ConnectionString(), QString());
    c.DatabaseName = QStringLiteral("myodbcfiles");
    c.Driver = QStringLiteral("Microsoft Access Driver (*.mdb, *.accdb)");
    EXPECT_EQ(c.ConnectionString(), QStringLiteral("DSN=myodbcfiles;DRIVER={Microsoft Access Driver (*.mdb, *.accdb)};"));
}

TEST_F(OdbcReader, ReadsRowsByColumnName)
{
    connection.Open();
    ASSERT_TRUE(connection.Connected());
    TOdbcQuery q(connection);
    q.SQL = QStringLiteral("select * from КНИГИ");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 3);
    EXPECT_EQ(q.FieldNames(), (QStringList{u"Название"_qs, u"Год"_qs, u"Выдана"_qs, u"Дата"_qs}));
    struct Expect {
        QString title, year, date;
        bool given;
    };
    const QList<Expect> rows{{u"Война и мир"_qs, u"1869"_qs, u"11.11.2026"_qs, true},
                             {QString(), QString(), QString(), false},
                             {u"Ёлка"_qs, u"2001"_qs, QString(), true}};
    for (const Expect &e : rows) {
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.AsString(u"Название"_qs), e.title);
        EXPECT_EQ(q.AsString(u"год"_qs), e.year) << "names compare ignoring case";
        EXPECT_EQ(q.AsString(u"Дата"_qs), e.date);
        EXPECT_EQ(q.AsBoolean(u"Выдана"_qs), e.given);
        q.Next();
    }
    EXPECT_TRUE(q.Eof());
    // An unknown column is the caller's fault, not the driver's.
    try {
        (void)q.AsString(u"Автор"_qs);
        ADD_FAILURE() << "no exception";
    } catch (const EOdbcError &) {
        ADD_FAILURE() << "an unknown column is no ODBC failure";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.message().contains(u"Автор"_qs));
    }
}

TEST_F(OdbcReader, DriverAndStatementFailuresCarrySqlState)
{
    // The driver manager caches the ini files it read: each broken set-up
    // gets files of its own.
    // Without its data source the SQLite driver opens no file, and the query
    // fails; without source and driver the connection fails.
    enum class Break { NoDataSource, NoDriver, BadStatement };
    for (Break b : {Break::NoDataSource, Break::NoDriver, Break::BadStatement}) {
        SCOPED_TRACE(int(b));
        std::unique_ptr<OdbcTestSetup> broken;
        if (b == Break::NoDataSource)
            broken = std::make_unique<OdbcTestSetup>(Driver, QString());
        TOdbcConnection c;
        c.DatabaseName = b == Break::NoDriver ? QStringLiteral("nosuchsource") : Source;
        c.Driver = b == Break::NoDriver ? QStringLiteral("No Such Driver") : Driver;
        try {
            c.Open();
            TOdbcQuery q(c);
            q.SQL = QStringLiteral("select * from НЕТ_ТАКОЙ");
            q.Open();
            ADD_FAILURE() << "no exception";
        } catch (const EOdbcError &e) {
            EXPECT_EQ(e.SqlState().size(), 5) << e.SqlState().toStdString();
            EXPECT_FALSE(e.message().isEmpty());
        }
        if (b == Break::NoDriver)
            EXPECT_FALSE(c.Connected());
    }
}

TEST_F(OdbcReader, CloseAndReopen)
{
    connection.Open();
    connection.Close();
    EXPECT_FALSE(connection.Connected());
    TOdbcQuery q(connection);
    q.SQL = QStringLiteral("select \"Название\" from КНИГИ where \"Год\" = 2001");
    q.Open(); // opens the connection again
    EXPECT_TRUE(connection.Connected());
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.AsString(u"Название"_qs), u"Ёлка"_qs);
    q.Close();
    EXPECT_FALSE(q.Active());
    EXPECT_TRUE(q.Eof());
}

} // namespace
