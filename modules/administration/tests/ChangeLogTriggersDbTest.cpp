// The generated change-logging functions at work on the real database: one
// connection of a client with its LocalInfo, the data service's without one.

#include "ModuleTest.h"

#include "ChangeLogGeneration.h"
#include "ChangeLogTriggers.h"
#include "QStringPrintTo.h"
#include "xpDataModuleUnit.h"

namespace {

class ChangeLogTriggersDb : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        sql(QStringLiteral("CREATE TABLE zz_log_rooms (id serial PRIMARY KEY, name character varying(400), seats integer, photo bytea)"));
        using namespace xp::changelog;
        const QStringList fields{QStringLiteral("name"), QStringLiteral("seats")};
        for (const QString &text : {InsertFunctionText(QStringLiteral("zz_log_rooms"), QStringLiteral("id"), fields),
                                    DeleteFunctionText(QStringLiteral("zz_log_rooms"), QStringLiteral("id")),
                                    UpdateFunctionText(QStringLiteral("zz_log_rooms"), QStringLiteral("id"), fields)})
            dataModule().ExecuteSQL(text);
    }
    void sql(const QString &Text)
    {
        const QString error = db().errorOf(Text);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Over the data service's connection, which has no LocalInfo.
    void serviceSql(const QString &Text) { dataModule().ExecuteSQL(Text); }
    QStringList logRows()
    {
        return scalar(QStringLiteral("SELECT string_agg(concat_ws('|', operation, tablekey, who, coalesce(\"MacAddress\", 'null'), "
                                     "description), '#' ORDER BY idlog) FROM xp_log WHERE tablename = 'zz_log_rooms'"))
            .split(u'#', Qt::SkipEmptyParts);
    }
    QStringList fieldRows()
    {
        return scalar(QStringLiteral("SELECT string_agg(concat_ws('|', l.operation, f.fname, coalesce(f.fold, 'null'), "
                                     "coalesce(f.fnew, 'null')), ';' ORDER BY f.idlog, f.fname) FROM xp_log_fields f "
                                     "JOIN xp_log l ON l.idlog = f.idlog WHERE l.tablename = 'zz_log_rooms'"))
            .split(u';', Qt::SkipEmptyParts);
    }
};

TEST_F(ChangeLogTriggersDb, InsertUpdateAndDeleteAreLoggedWithTheClientOfTheConnection)
{
    sql(QStringLiteral("CREATE TEMPORARY TABLE LocalInfo (HostName character varying(100), HostIP character varying(50), "
                       "UserLogin character varying(100), MacAddress character varying(50));"
                       "INSERT INTO LocalInfo VALUES ('pc-12', '10.1.2.12', 'petrov', '00-1A-2B-3C-4D-5E');"
                       "INSERT INTO zz_log_rooms (id, name, seats, photo) VALUES (7, 'Ауд. 101', NULL, '\\x01')"));
    EXPECT_EQ(logRows(), QStringList{QStringLiteral("insert|7|petrov @ 10.1.2.12|00-1A-2B-3C-4D-5E|Ауд. 101")});
    // Only non-null logged fields; the bytea field is not logged.
    EXPECT_EQ(fieldRows(), QStringList{QStringLiteral("insert|name|null|Ауд. 101")});

    struct Step {
        const char *change;
        QStringList fields;
    };
    const Step steps[] = {
        {"UPDATE zz_log_rooms SET photo = '\\x02' WHERE id = 7", {}},                       // no logged field changed
        {"UPDATE zz_log_rooms SET seats = 30 WHERE id = 7", {"update|seats|null|30"}},       // null to a value
        // a value back to null is a change as well
        {"UPDATE zz_log_rooms SET seats = NULL, name = 'Ауд. 102' WHERE id = 7", {"update|name|null|Ауд. 102", "update|seats|null|null"}},
    };
    int updates = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.change);
        const QStringList before = fieldRows();
        sql(QString::fromUtf8(s.change));
        ++updates;
        EXPECT_EQ(logRows().size(), 1 + updates);
        EXPECT_EQ(fieldRows().mid(before.size()), s.fields);
    }
    sql(QStringLiteral("DELETE FROM zz_log_rooms WHERE id = 7"));
    EXPECT_EQ(logRows().constLast(), QStringLiteral("delete|7|petrov @ 10.1.2.12|00-1A-2B-3C-4D-5E|"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_log_fields f JOIN xp_log l ON l.idlog = f.idlog "
                                    "WHERE l.operation = 'delete'")),
              QStringLiteral("0"));
}

TEST_F(ChangeLogTriggersDb, AConnectionWithoutLocalInfoIsLoggedAsWebWhileAnotherHoldsOne)
{
    // Another client is logged in: its LocalInfo must not be taken for ours.
    sql(QStringLiteral("CREATE TEMPORARY TABLE LocalInfo (HostName character varying(100), HostIP character varying(50), "
                       "UserLogin character varying(100), MacAddress character varying(50));"
                       "INSERT INTO LocalInfo VALUES ('pc-3', '10.1.2.3', 'sidorov', '00-AA')"));
    const QString longName(300, QChar(u'ж'));
    serviceSql(QStringLiteral("INSERT INTO zz_log_rooms (id, name, seats) VALUES (8, '%1', 12)").arg(longName));
    serviceSql(QStringLiteral("UPDATE zz_log_rooms SET seats = 14 WHERE id = 8"));
    serviceSql(QStringLiteral("DELETE FROM zz_log_rooms WHERE id = 8"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('|', operation, tablekey, who, coalesce(\"MacAddress\", 'null')), ';' "
                                    "ORDER BY idlog) FROM xp_log WHERE tablename = 'zz_log_rooms'")),
              QStringLiteral("insert|8|Web|null;update|8|Web|null;delete|8|Web|null"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM zz_log_rooms")), QStringLiteral("0"));
    // The description is cut to 200, a field value to 255.
    EXPECT_EQ(scalar(QStringLiteral("SELECT length(description) FROM xp_log WHERE operation = 'insert' AND tablename = 'zz_log_rooms'")),
              QStringLiteral("200"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT length(f.fnew) FROM xp_log_fields f JOIN xp_log l ON l.idlog = f.idlog "
                                    "WHERE l.operation = 'insert' AND f.fname = 'name'")),
              QStringLiteral("255"));
}

class ChangeLogGeneration : public xp::testing::ModuleTest
{
protected:
    void sql(const QString &Text)
    {
        const QString error = db().errorOf(Text);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
};

// From the dictionary: at most 90 logged fields by position; untranslated,
// text and bytea fields and the key left out.
TEST_F(ChangeLogGeneration, TheFirstNinetyTranslatedFieldsByPositionAreLogged)
{
    QStringList columns{QStringLiteral("id serial PRIMARY KEY"), QStringLiteral("memo text"), QStringLiteral("raw bytea"),
                        QStringLiteral("bare integer")};
    for (int i = 1; i <= 95; ++i)
        columns << QStringLiteral("f%1 integer").arg(i);
    sql(QStringLiteral("CREATE TABLE zz_log_wide (%1);"
                       "INSERT INTO qdm_datasets (dataset_id, dsname, dstype) VALUES (98801, 'zz_log_wide', 't');"
                       "INSERT INTO qdm_fields (dataset_id, fnum, fname, ftype, finprimarykey, ftranslate) VALUES "
                       "(98801, 1, 'id', 'integer', -1, 'Ключ'), (98801, 2, 'memo', 'text', 0, 'Заметка'), "
                       "(98801, 3, 'raw', 'bytea', 0, 'Данные'), (98801, 4, 'bare', 'integer', 0, '');"
                       // Positions run backwards, so the first 90 are f95 down to f6.
                       "INSERT INTO qdm_fields (dataset_id, fnum, fname, ftype, finprimarykey, ftranslate) "
                       "SELECT 98801, 200 - i, 'f' || i, 'integer', 0, 'Поле ' || i FROM generate_series(1, 95) i")
            .arg(columns.join(QStringLiteral(", "))));
    ASSERT_TRUE(GenerateChangeLogFunctions(QStringLiteral("zz_log_wide")));
    QStringList values{QStringLiteral("'м'"), QStringLiteral("'\\x01'"), QStringLiteral("1")};
    for (int i = 1; i <= 95; ++i)
        values << QString::number(i);
    QStringList names{QStringLiteral("memo"), QStringLiteral("raw"), QStringLiteral("bare")};
    for (int i = 1; i <= 95; ++i)
        names << QStringLiteral("f%1").arg(i);
    sql(QStringLiteral("INSERT INTO zz_log_wide (%1) VALUES (%2)").arg(names.join(u','), values.join(u',')));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_log_fields f JOIN xp_log l ON l.idlog = f.idlog WHERE l.tablename = 'zz_log_wide'")),
              QStringLiteral("90"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(f.fname, ',' ORDER BY f.fname) FROM xp_log_fields f JOIN xp_log l ON l.idlog = f.idlog "
                                    "WHERE l.tablename = 'zz_log_wide' AND f.fname IN ('f5', 'f6', 'f95', 'memo', 'raw', 'bare', 'id')")),
              QStringLiteral("f6,f95"));
    // The three triggers exist and are enabled.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(tgname, ',' ORDER BY tgname) FROM pg_trigger WHERE tgrelid = 'zz_log_wide'::regclass "
                                    "AND NOT tgisinternal AND tgenabled = 'O'")),
              QStringLiteral("zz_log_wide_delete_log,zz_log_wide_insert_log,zz_log_wide_update_log"));
}

TEST_F(ChangeLogGeneration, NoKeyOrAnUnfitNameCreatesNothing)
{
    sql(QStringLiteral("CREATE TABLE zz_log_nokey (code integer, name character varying(50));"
                       "INSERT INTO qdm_datasets (dataset_id, dsname, dstype) VALUES (98811, 'zz_log_nokey', 't'), "
                       "(98812, 'zz_log_q\"uote', 't'), (98813, 'zz_log_badkey', 't');"
                       "INSERT INTO qdm_fields (dataset_id, fnum, fname, ftype, finprimarykey, ftranslate) VALUES "
                       "(98811, 2, 'name', 'character varying', 0, 'Имя'), (98812, 1, 'id', 'integer', -1, 'Ключ'), "
                       "(98813, 1, 'id); DROP TABLE zz_log_nokey; --', 'integer', -1, 'Ключ')"));
    for (const char *table : {"zz_log_nokey", "zz_log_q\"uote", "zz_log_badkey"}) {
        SCOPED_TRACE(table);
        EXPECT_FALSE(GenerateChangeLogFunctions(QString::fromUtf8(table)));
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pg_proc WHERE proname LIKE 'trigger_LOG_zz_log%'")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pg_class WHERE relname = 'zz_log_nokey'")), QStringLiteral("1"));
}

// Tables and fields whose names hold a blank, a ";" or the body's own
// "$BODY$" marker: such a table gets no functions, such a field is not
// logged, the table's other fields are.
TEST_F(ChangeLogGeneration, NamesOutsidePlainIdentifiersAreRefusedTablesAndFieldsAlike)
{
    const QStringList odd{QStringLiteral("zz log"), QStringLiteral("zz;log"), QStringLiteral("zz$BODY$log")};
    for (int i = 0; i < odd.size(); ++i)
        sql(QStringLiteral("CREATE TABLE \"%1\" (id integer PRIMARY KEY, name character varying(50));"
                           "INSERT INTO qdm_datasets (dataset_id, dsname, dstype) VALUES (%2, '%1', 't');"
                           "INSERT INTO qdm_fields (dataset_id, fnum, fname, ftype, finprimarykey, ftranslate) VALUES "
                           "(%2, 1, 'id', 'integer', -1, 'Ключ'), (%2, 2, 'name', 'character varying', 0, 'Имя')")
                .arg(odd[i], QString::number(98821 + i)));
    for (const QString &table : odd) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_FALSE(GenerateChangeLogFunctions(table));
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pg_proc WHERE proname LIKE '%zz log%' OR proname LIKE '%zz;log%' "
                                    "OR proname LIKE '%zz$BODY$log%'")),
              QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid WHERE c.relname IN "
                                    "('zz log', 'zz;log', 'zz$BODY$log') AND NOT t.tgisinternal")),
              QStringLiteral("0"));

    sql(QStringLiteral("CREATE TABLE zz_log_odd (id integer PRIMARY KEY, name character varying(50), \"a b\" integer, "
                       "\"x;y\" integer, \"p$BODY$q\" integer);"
                       "INSERT INTO qdm_datasets (dataset_id, dsname, dstype) VALUES (98831, 'zz_log_odd', 't');"
                       "INSERT INTO qdm_fields (dataset_id, fnum, fname, ftype, finprimarykey, ftranslate) VALUES "
                       "(98831, 1, 'id', 'integer', -1, 'Ключ'), (98831, 2, 'name', 'character varying', 0, 'Имя'), "
                       "(98831, 3, 'a b', 'integer', 0, 'Пробел'), (98831, 4, 'x;y', 'integer', 0, 'Точка с запятой'), "
                       "(98831, 5, 'p$BODY$q', 'integer', 0, 'Маркер')"));
    ASSERT_TRUE(GenerateChangeLogFunctions(QStringLiteral("zz_log_odd")));
    sql(QStringLiteral("INSERT INTO zz_log_odd VALUES (1, 'Стол', 1, 2, 3)"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(f.fname || '=' || f.fnew, ',' ORDER BY f.fname) FROM xp_log_fields f "
                                    "JOIN xp_log l ON l.idlog = f.idlog WHERE l.tablename = 'zz_log_odd'")),
              QStringLiteral("name=Стол"));
}

} // namespace
