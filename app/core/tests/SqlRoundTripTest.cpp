// The literal helpers against the real server: what goes in comes back.
#include "xpUtilUnit.h"

#include "DateFormat.h"
#include "PgTestDatabase.h"
#include "VarUtils.h"

#include <gtest/gtest.h>

using xp::testing::PgTestDatabase;

namespace {

// All tests share one database object. The temporary tables they create stay for the tests that
// follow, so every test needs table names of its own.
class SqlRoundTrip : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { db = new PgTestDatabase; }
    static void TearDownTestSuite()
    {
        delete db;
        // Cleared so that no dangling pointer stays in the static after the suite.
        db = nullptr;
    }
    // Returns the single value of a query as text, so a boolean arrives as "t" or "f".
    static QString q(const QString &sql) { return db->scalar(sql); }
    static PgTestDatabase *db;
};
PgTestDatabase *SqlRoundTrip::db = nullptr;

// Bytes 1 to 31 and 127, 32 characters in all. Zero is left out because SqlStringLiteral refuses
// it.
QString controlBytes()
{
    QString t;
    for (int b = 1; b < 32; ++b)
        t += QChar(b);
    t += QChar(127);
    return t;
}

TEST_F(SqlRoundTrip, TextsComeBackUnchanged)
{
    // Mostly mixtures of quotes and backslashes, where a wrongly escaped character would end the
    // literal early or swallow its closing quote.
    const QString texts[] = {
        QStringLiteral("it's"),
        QStringLiteral("''"),
        QStringLiteral("a\\b"),
        QStringLiteral("a\r\nb\tc\n"),
        QStringLiteral("Ёжик в тумане"),
        QStringLiteral("конец\\"),
        QStringLiteral("say \"hi\""),
        QStringLiteral("\\\""),
        QStringLiteral("\"\\"),
        QStringLiteral("\\'"),
        QStringLiteral("\b\x1A" "5Z"),
        controlBytes(),
        QStringLiteral("x") + controlBytes() + QStringLiteral("\\'\"Я"),
        QString(),
    };
    for (const QString &t : texts) {
        const QString lit = SqlStringLiteral(t);
        EXPECT_EQ(q(QStringLiteral("SELECT ") + lit), t) << lit.toStdString();
        // The server counts characters and QString counts UTF-16 units. The two agree for these
        // samples, but would not for a character that needs a surrogate pair.
        EXPECT_EQ(q(QStringLiteral("SELECT length(%1)").arg(lit)), QString::number(t.size())) << lit.toStdString();
    }
    db->scalar(QStringLiteral("create temp table texts(v text)"));
    db->scalar(QStringLiteral("insert into texts values (%1)").arg(SqlStringLiteral(controlBytes())));
    // Compares inside the server, so the result does not depend on how the text travels back to
    // the client.
    EXPECT_EQ(q(QStringLiteral("select v = %1 from texts").arg(SqlStringLiteral(controlBytes()))), QStringLiteral("t"));
}

TEST_F(SqlRoundTrip, ByteaLiteralsGiveTheBytesBack)
{
    // Every byte value once, including zero, which text literals cannot carry.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    // The explicit lengths matter: without the 1, the second sample would end at its zero byte and
    // be empty. The third looks like the start of a hex literal followed by quotes.
    const QByteArray samples[] = {all, QByteArray("\x00", 1), QByteArray("\\x'\"", 4)};
    db->scalar(QStringLiteral("create temp table blobs(n int, v bytea)"));
    int n = 0;
    for (const QByteArray &bytes : samples) {
        // The same stream serves two helpers without being rewound, which works because they read
        // from the start whatever the position.
        TBytesStream stream(bytes);
        const QString expected = QString::fromLatin1(bytes.toHex());
        EXPECT_EQ(q(QStringLiteral("SELECT encode((%1)::bytea, 'hex')").arg(StreamToSqlHex(stream))), expected);
        // The row number goes up inside this call, so the select below already looks for the new
        // row.
        db->scalar(QStringLiteral("insert into blobs values (%1, %2)").arg(++n).arg(StreamToSqlBytea(stream)));
        EXPECT_EQ(q(QStringLiteral("select encode(v, 'hex') from blobs where n = %1").arg(n)), expected);
        // This literal holds bare hex digits without the \x prefix, so the server needs decode()
        // to turn them into bytes.
        EXPECT_EQ(q(QStringLiteral("SELECT encode(decode(%1, 'hex'), 'hex')").arg(BytesToSqlHexLiteral(bytes))), expected);
        EXPECT_EQ(q(QStringLiteral("SELECT encode((%1)::bytea, 'hex')").arg(VariantAsSQL(bytes))), expected);
    }
    TMemoryStream empty;
    db->scalar(QStringLiteral("insert into blobs values (0, %1)").arg(StreamToSqlBytea(empty)));
    EXPECT_EQ(q(QStringLiteral("select v is null from blobs where n = 0")), QStringLiteral("t"));
    // The hex form of an empty stream is a real value of length 0, while the row above stored null
    // for the same stream.
    EXPECT_EQ(q(QStringLiteral("SELECT length((%1)::bytea)").arg(StreamToSqlHex(empty))), QStringLiteral("0"));
}

TEST_F(SqlRoundTrip, DatesNumbersAndArraysAreReadAsMeant)
{
    db->scalar(QStringLiteral("create temp table moments(d date, t timestamp, n numeric)"));
    db->scalar(QStringLiteral("insert into moments values (%1, %2, %3)")
                   .arg(SqlDateLiteral(45000.0), SqlDateTimeLiteral(45000.75), VariantAsSQL(xp::varFromCurrency(12.5))));
    // Joining with || gives null if any part is null, so this comparison also proves that all
    // three values were stored. 45000.75 is 18:00 on 2023-03-15.
    EXPECT_EQ(q(QStringLiteral("select d || ' ' || t || ' ' || n from moments")),
              QStringLiteral("2023-03-15 2023-03-15 18:00:00 12.5"));
    EXPECT_EQ(q(QStringLiteral("select %1::date").arg(SqlDateLiteral(-5.0))), QStringLiteral("1900-01-01"));
    // The condition brings its own operator, so it follows the value directly. The upper day is
    // included: the 15th matches and the 16th does not.
    EXPECT_EQ(q(QStringLiteral("select date '2023-03-15' %1").arg(SqlDateRangeCondition(0, 45000))), QStringLiteral("t"));
    EXPECT_EQ(q(QStringLiteral("select date '2023-03-16' %1").arg(SqlDateRangeCondition(0, 45000))), QStringLiteral("f"));
    // With two zero dates only the lower limit is left, and the day before 1900-01-01 falls
    // outside it.
    EXPECT_EQ(q(QStringLiteral("select date '1899-12-31' %1").arg(SqlDateRangeCondition(0, 0))), QStringLiteral("f"));
    EXPECT_EQ(q(QStringLiteral("select timestamp '2023-03-15 07:00' %1").arg(SqlDateTimeRange(45000, 45000, 0.25, 0.5))),
              QStringLiteral("t"));
    // One second past the upper limit, since 0.5 of a day is 12:00:00.
    EXPECT_EQ(q(QStringLiteral("select timestamp '2023-03-15 12:00:01' %1").arg(SqlDateTimeRange(45000, 45000, 0.25, 0.5))),
              QStringLiteral("f"));

    // Seventeen significant digits identify a double exactly, so the server would see any digit
    // lost by FloatToSqlStr in these samples.
    for (double v : {2.5, -0.125, 1e20, 1.5e-7, 123456789012345.0})
        EXPECT_EQ(q(QStringLiteral("select %1::float8 = %2::float8").arg(FloatToSqlStr(v), QString::number(v, 'g', 17))),
                  QStringLiteral("t"))
            << v;
    // VariantAsSQL quotes a float. The cast reads '12.5' as a number, and adding 1 gives 13.5.
    EXPECT_EQ(q(QStringLiteral("select %1::numeric + 1").arg(VariantAsSQL(12.5f))), QStringLiteral("13.5"));
    EXPECT_EQ(q(QStringLiteral("select %1 and not %2").arg(VariantAsSQL(true), BoolToSqlStr(false))), QStringLiteral("t"));

    EXPECT_EQ(q(QStringLiteral("select array_to_string(%1, ',')").arg(IntArrayToSqlArray({3, -1, 20}))),
              QStringLiteral("3,-1,20"));
    // An empty list has to arrive as an array with no elements, not as null; the OrNull form below
    // is the one that gives null.
    EXPECT_EQ(q(QStringLiteral("select cardinality(%1)").arg(IntArrayToSqlArray({}))), QStringLiteral("0"));
    EXPECT_EQ(q(QStringLiteral("select %1 is null").arg(IntArrayToSqlArrayOrNull({}))), QStringLiteral("t"));
    // The spaces around the first item survive and those around "it's" do not. The lone backslash
    // has to come back single.
    EXPECT_EQ(q(QStringLiteral("select array_to_string(%1, '|')")
                    .arg(StrArrayToSqlArray({QStringLiteral(" a "), QStringLiteral(" it's "), QStringLiteral("\\")}))),
              QStringLiteral(" a |it's|\\"));
    EXPECT_EQ(q(QStringLiteral("select array_to_string(%1, '|')").arg(TextToSqlStrArray(QStringLiteral("x; y;;Я"), u';'))),
              QStringLiteral("x|y|Я"));
    TStringList ids;
    for (int id : {5, 0, 7})
        AddItemWithId(ids, id, QString());
    // The value 1 is in the array but not in the id list, so it is filtered out. The 0 matches
    // because the list always contains it.
    EXPECT_EQ(q(QStringLiteral("select string_agg(x::text, ',') from unnest(array[1,5,7,0]) x where x in (%1)")
                    .arg(ListIdsToSqlIn(ids))),
              QStringLiteral("5,7,0"));
}

TEST_F(SqlRoundTrip, DivisionsTreeSqlRunsOnTheSchemaItNames)
{
    // Temporary tables are searched before ordinary ones, so the query runs on these few rows
    // without naming a schema. The second division has no level on purpose, to reach the default
    // type name.
    db->scalar(QStringLiteral(
        "create temp table struct_divisions_levels(sdlid int, levelname varchar(100));"
        "create temp table struct_divisions(sdid int, sdlid int, divisionname varchar(200), shortname varchar(50));"
        "create temp table cathedras(idcathedra int, cathedra varchar(200), \"ShortName\" varchar(50));"
        "create temp table faculty(idfaculty int, faculty varchar(200), \"ShortName\" varchar(50));"
        "insert into struct_divisions_levels values (1, 'Управление');"
        "insert into struct_divisions values (1, 1, 'Учебный отдел', 'УО'), (2, null, 'Склад', 'С');"
        "insert into cathedras values (3, 'Кафедра тактики', 'КТ');"
        "insert into faculty values (4, 'Командный факультет', 'КФ');"));
    SetInstitutionNameGetter([] { return QStringLiteral("Академия «Д'Артаньян»"); });
    const QString sql = DivisionsTreeSql();
    // The name is already part of the SQL text, so the shared getter can be cleared before the
    // query runs.
    SetInstitutionNameGetter(nullptr);
    // Ids from different tables must not collide in one tree, so some are shifted: division 1
    // becomes 268435457 and department 3 becomes 536870915, while faculty 4 keeps its number.
    // Sorting by id therefore puts the faculty ahead of the divisions.
    EXPECT_EQ(q(QStringLiteral("select string_agg(id || ':' || type_name || ':' || kind || ':' || name || ':' || shortname, "
                               "'; ' order by id) from (%1) t")
                    .arg(sql)),
              QStringLiteral("0:ВУЗ:0:Академия «Д'Артаньян»:ВУЗ; 4:Факультет:2:Командный факультет:КФ; "
                             "268435457:Управление:0:Учебный отдел:УО; 268435458:Подразделение:0:Склад:С; "
                             "536870915:Кафедра:1:Кафедра тактики:КТ"));
}

} // namespace
