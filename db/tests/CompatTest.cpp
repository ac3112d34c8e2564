/*
 * Sends short queries to a test database and compares the first value of each answer, as text,
 * with the text expected. The functions under test, such as if, ifnull, find_in_set, str_to_date
 * and weekday, are ones PostgreSQL does not bring itself, and they are called the way MySQL spells
 * them. One database object serves the whole suite, so a temporary object made in one test stays
 * visible on that session. The queries go through expectAll, which carries on after a mismatch.
 */
#include "PgTestDatabase.h"

#include <gtest/gtest.h>

using xp::testing::PgTestDatabase;

namespace {

class Compat : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { db = new PgTestDatabase; }
    static void TearDownTestSuite() { delete db; db = nullptr; }
    static PgTestDatabase *db;
};
PgTestDatabase *Compat::db = nullptr;

// The expected text is the server's own output form, so true reads "t". Cases about null ask "is
// null" in the SQL, because a bare null could not be told from an empty text here.
struct Case
{
    const char *sql;
    const char *expected;
};

// Prints the SQL of a failing case, since the line number would be the same for the whole list.
void expectAll(PgTestDatabase &db, std::initializer_list<Case> cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(db.scalar(QString::fromUtf8(c.sql)).toStdString(), c.expected) << c.sql;
}

// The DMY setting makes '05.03.2026' the fifth of March. The sorted names depend on a
// language-aware collation: by code point the order would be Ёлка, Борис, Яков, анна.
TEST_F(Compat, DatabaseSettings)
{
    expectAll(*db, {
        {"show datestyle", "ISO, DMY"},
        {"select pg_encoding_to_char(encoding) from pg_database where datname = current_database()", "UTF8"},
        {"select upper('ёжик в тумане')", "ЁЖИК В ТУМАНЕ"},
        {"select string_agg(x, ',' order by x) from unnest(array['Яков','Борис','анна','Ёлка']) x", "анна,Борис,Ёлка,Яков"},
        {"select '05.03.2026'::date", "2026-03-05"},
        {"select extname from pg_extension where extname = 'intarray'", "intarray"},
        {"select encode(digest('abc', 'sha1'), 'hex')", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    });
}

// The condition may be boolean or a number, and null counts as false. Both branches share one
// type: if(true, 1, 2.5) prints 1 but is numeric.
TEST_F(Compat, IfChoosesByConditionWithMixedTypes)
{
    expectAll(*db, {
        {"select if(1 > 0, 'да', 'нет')", "да"},
        {"select if(1 < 0, 'да', 'нет')", "нет"},
        {"select if(null::boolean, 1, 2)", "2"},
        {"select if(3, 'a', 'b')", "a"},
        {"select if(0, 'a', 'b')", "b"},
        {"select if(true, 1, 2.5)", "1"},
        {"select pg_typeof(if(true, 1, 2.5))::text", "numeric"},
        {"select if(false, 'x'::varchar(5), 'yy'::text)", "yy"},
    });
}

// The domain goes into pg_temp, so it vanishes with the session. Domain-typed arguments matter
// because information_schema declares its columns with domains.
TEST_F(Compat, IfnullWithDomainAndMixedArguments)
{
    db->scalar("create domain pg_temp.d_name as varchar(20)");
    expectAll(*db, {
        {"select ifnull(null, 'z')", "z"},
        {"select ifnull(5, 7)", "5"},
        {"select ifnull(null::integer, 7.5)", "7.5"},
        {"select ifnull(null::pg_temp.d_name, 'по умолчанию')", "по умолчанию"},
        {"select ifnull(column_name, '') from information_schema.columns where table_name = 'pg_class' and column_name = 'relname'", "relname"},
    });
}

// Positions count from 1 and 0 means not found. Items are compared whole, so 'a,b' matches nothing
// in 'a,b,c', while '' matches the empty second item of 'a,,c'. An empty list has no items, and
// null on either side gives null.
TEST_F(Compat, FindInSet)
{
    expectAll(*db, {
        {"select find_in_set('b', 'a,b,c')", "2"},
        {"select find_in_set('d', 'a,b,c')", "0"},
        {"select find_in_set(3, '1,2,3')", "3"},
        {"select find_in_set('a,b', 'a,b,c')", "0"},
        {"select find_in_set('', 'a,,c')", "2"},
        {"select find_in_set('a', '')", "0"},
        {"select find_in_set(null, 'a') is null", "t"},
        {"select find_in_set('a', null) is null", "t"},
    });
}

// The result is a date, so a time in the text is read and dropped. Text that names no real day,
// such as 31.02.2026, gives null instead of an error.
TEST_F(Compat, StrToDate)
{
    expectAll(*db, {
        {"select str_to_date('05.03.2026', '%d.%m.%Y')", "2026-03-05"},
        {"select str_to_date('2026-03-05 14:07:09', '%Y-%m-%d %H:%i:%s')", "2026-03-05"},
        {"select str_to_date('5/3/26', '%e/%c/%y')", "2026-03-05"},
        {"select str_to_date('05.03.2026', 'dd.mm.yyyy')", "2026-03-05"},
        {"select str_to_date('05.03.2026', '%d.%m.%Y') between date '2026-01-01' and date '2026-12-31'", "t"},
        {"select str_to_date('31.02.2026', '%d.%m.%Y') is null", "t"},
        {"select str_to_date('не дата', '%d.%m.%Y') is null", "t"},
        {"select str_to_date(null, '%d.%m.%Y') is null", "t"},
        {"select str_to_date('', '%d.%m.%Y') is null", "t"},
        {"select str_to_date('  ', 'dd.mm.yyyy') is null", "t"},
        {"select pg_typeof(str_to_date('05.03.2026', '%d.%m.%Y'))::text", "date"},
    });
}

// Monday is 0 and Sunday 6. date_add returns a timestamp even for a date, hence the 00:00:00.
TEST_F(Compat, WeekdayAndDateAdd)
{
    expectAll(*db, {
        {"select weekday(date '2026-12-14')", "0"}, // Monday
        {"select weekday(date '2026-12-20')", "6"}, // Sunday
        {"select weekday(timestamp '2026-12-16 23:59:59')", "2"},
        {"select date_add(date '2026-12-14', interval '3 day')", "2026-12-17 00:00:00"},
        {"select date_add(date '2026-12-14', cast((3 - 1) || ' day' as interval))", "2026-12-16 00:00:00"},
    });
}

// Unlike date_add, the result stays a date. In the lesson case weekday(2026-12-16) is 2, so 5 - 1
// - 2 = 2 days are added and the 18th comes out.
TEST_F(Compat, AddDaysMovesADateByWholeDays)
{
    expectAll(*db, {
        {"select adddays(date '2026-02-27', 2)", "2026-03-01"},
        {"select ADDDAYS(date '2026-03-01', -1)", "2026-02-28"},
        {"select adddays(date '2028-02-28', 1)", "2028-02-29"},
        {"select adddays(date '2026-12-14', 0)", "2026-12-14"},
        {"select pg_typeof(adddays(date '2026-12-14', 3))::text", "date"},
        {"select adddays(null::date, 3) is null", "t"},
        // The lesson day of a week beginning on a Wednesday: its Friday (5).
        {"select ADDDAYS(w.wstart_date, s.day_of_week - 1 - coalesce(w.day_start,weekday(w.wstart_date))) "
         "from (values (date '2026-12-16', null::int)) w(wstart_date, day_start), (values (5)) s(day_of_week)",
         "2026-12-18"},
    });
}

TEST_F(Compat, CallShapesOfTheClientSql)
{
    // Gives the length query a column of known size, 50. The relname column has neither length, so
    // there the outer IFNULL supplies 0.
    db->scalar("create temp table lens(v varchar(50), t text)");
    expectAll(*db, {
        // IF(x,'Нет','Да') over integer, smallint and boolean flags.
        {"select string_agg(if(blocked, 'Нет', 'Да'), ',' order by n) from (values (1, 1), (2, 0), (3, null::int)) t(n, blocked)",
         "Нет,Да,Да"},
        {"select if(1::smallint, 'Нет', 'Да')", "Нет"},
        {"select if(b, 'Нет', 'Да') from (values (false)) t(b)", "Да"},
        // Nested IFNULL over information_schema's domain-typed lengths.
        {"select IFNULL(IFNULL(character_maximum_length,character_octet_length),0) from information_schema.columns "
         "where lower(table_name) = lower('lens') and lower(column_name) = lower('v')", "50"},
        {"select IFNULL(IFNULL(character_maximum_length,character_octet_length),0) from information_schema.columns "
         "where lower(table_name) = lower('pg_class') and lower(column_name) = lower('relname')", "0"},
        // The lesson-date expression: a day count glued to 'DAY' and a weekday fallback.
        {"select date_add(w.wstart_date, cast((s.day_of_week - 1 - coalesce(w.day_start,weekday(w.wstart_date))) || 'DAY' as interval)) "
         "from (values (date '2026-12-14', null::int)) w(wstart_date, day_start), (values (3)) s(day_of_week)",
         "2026-12-16 00:00:00"},
    });
}

// database() names the schema the tables live in, so that a catalogue query
// on TABLE_SCHEMA finds them.
TEST_F(Compat, DatabaseIsTheCurrentSchema)
{
    // The second query would count nothing if database() gave the name of the database instead of
    // the schema.
    expectAll(*db, {
        {"select database() = current_schema()", "t"},
        {"select count(*) > 0 from information_schema.columns where table_schema = database() and table_name = 'people'", "t"},
    });
}

} // namespace
