// The data dictionary's synchronisation with the live tables, against the
// real data service and PostgreSQL.

#include "ModuleTest.h"

#include "QStringPrintTo.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

namespace {

// Runs the procedure qdm_synchronize_db_struct against throwaway zz_sync tables and compares what
// it logs with what the dictionary then holds. The cases change live tables or dictionary rows by
// SQL, synchronise over the module's connection, and read log and fields back as joined strings.
// The log is a temporary table, so the call, the reading and the drop must share one session. Each
// case also checks that a run with nothing left to change logs nothing.
class DictionarySync : public xp::testing::ModuleTest
{
protected:
    // A failed ASSERT ends just this helper; the case goes on and is reported as failed.
    void sql(const QString &Text)
    {
        const QString error = db().errorOf(Text);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Runs the synchronisation as the dictionary form does and returns its
    // log ("table|field|action" in log order), dropping it as the form does.
    QStringList synchronize()
    {
        dataModule().ExecuteSQL(QStringLiteral("call qdm_synchronize_db_struct();"));
        QString log;
        // The table's own row has no field name; without coalesce, concat_ws would skip the NULL
        // and give "zz_sync_rooms|i" instead of "zz_sync_rooms|-|i". The name filter hides changes
        // to the rest of the schema.
        dm().GetStringFromSQL(log, QStringLiteral("select string_agg(concat_ws('|', TName, coalesce(FName, '-'), Sync_action), ';' "
                                                  "order by id) from tmp_sync_log where TName like 'zz_sync%'"));
        dataModule().ExecuteSQL(QStringLiteral("drop table if exists tmp_sync_log;"));
        // Splitting an empty text would give a list with one empty entry, so an empty log is
        // turned into an empty list explicitly.
        return log.isEmpty() ? QStringList{} : log.split(u';');
    }
    QStringList fields(const QString &Table)
    {
        return scalar(QStringLiteral("SELECT string_agg(concat_ws('|', f.fnum, f.fname, f.ftype, f.finprimarykey, f.fisidentity, "
                                     "coalesce(f.fisnull::text, 'null'), coalesce(f.ftranslate, '-')), ';' ORDER BY f.fnum) FROM qdm_fields f "
                                     "JOIN qdm_datasets d ON d.dataset_id = f.dataset_id WHERE d.dsname = %1")
                          .arg(SqlStringLiteral(Table)))
            .split(u';', Qt::SkipEmptyParts);
    }
};

TEST_F(DictionarySync, NewTablesAndColumnsAreAddedAndChangesLoggedOnce)
{
    sql(QStringLiteral("CREATE TABLE zz_sync_rooms (id serial PRIMARY KEY, name character varying(100) NOT NULL, seats integer)"));
    // Logged in order of work: the table first, then its columns by position, each with "i" for an
    // insert.
    EXPECT_EQ(synchronize(), (QStringList{"zz_sync_rooms|-|i", "zz_sync_rooms|id|i", "zz_sync_rooms|name|i", "zz_sync_rooms|seats|i"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', dstype, coalesce(dstranslate, '-')) FROM qdm_datasets WHERE dsname = 'zz_sync_rooms'")),
              QStringLiteral("t|-"));
    // The "id" entry shows the procedure's own marks: a serial primary key is -1 for key, -1 for
    // auto-increment and 0 for null, as a key column can't be null. The "seats" column has no
    // constraint, so its null mark is -1.
    EXPECT_EQ(fields(QStringLiteral("zz_sync_rooms")),
              (QStringList{"1|id|integer|-1|-1|0|-", "2|name|character varying|0|0|0|-", "3|seats|integer|0|0|-1|-"}));
    // Nothing new: an empty log and no second dataset.
    EXPECT_TRUE(synchronize().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_datasets WHERE dsname = 'zz_sync_rooms'")), QStringLiteral("1"));

    // A described table changes: the type and position follow, the
    // translation stays, a new column is added.
    sql(QStringLiteral("UPDATE qdm_fields SET ftranslate = 'Мест', fdescript = 'Число посадочных мест' WHERE fname = 'seats' "
                       "AND dataset_id = (SELECT dataset_id FROM qdm_datasets WHERE dsname = 'zz_sync_rooms');"
                       "UPDATE qdm_datasets SET dstranslate = 'Аудитории', dsdescript = 'Учебные аудитории' WHERE dsname = 'zz_sync_rooms';"
                       "ALTER TABLE zz_sync_rooms ALTER COLUMN seats TYPE bigint;"
                       "ALTER TABLE zz_sync_rooms ADD COLUMN note text"));
    // Only "seats", now bigint, counts as an update, and "note" as an insert. The texts entered by
    // hand don't make their rows differ from the live table.
    EXPECT_EQ(synchronize(), (QStringList{"zz_sync_rooms|seats|u", "zz_sync_rooms|note|i"}));
    EXPECT_EQ(fields(QStringLiteral("zz_sync_rooms")),
              (QStringList{"1|id|integer|-1|-1|0|-", "2|name|character varying|0|0|0|-", "3|seats|bigint|0|0|-1|Мест",
                           "4|note|text|0|0|-1|-"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', dstranslate, dsdescript) FROM qdm_datasets WHERE dsname = 'zz_sync_rooms'")),
              QStringLiteral("Аудитории|Учебные аудитории"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT fdescript FROM qdm_fields WHERE fname = 'seats' AND dataset_id = "
                                    "(SELECT dataset_id FROM qdm_datasets WHERE dsname = 'zz_sync_rooms')")),
              QStringLiteral("Число посадочных мест"));
}

TEST_F(DictionarySync, KeyMarksOfOtherWritersStayAndTheKeynessFollowsTheTable)
{
    // The fields are described without a null mark, which is why "null" appears in the entries
    // below. The "code" column is marked as key with 1, although the table is created without one.
    sql(QStringLiteral(
        "CREATE TABLE zz_sync_kinds (code integer NOT NULL, name character varying(50));"
        "INSERT INTO qdm_datasets (dsname, dstype, dstranslate) VALUES ('zz_sync_kinds', 't', 'Виды');"
        "INSERT INTO qdm_fields (dataset_id, fnum, fname, ftype, finprimarykey) SELECT dataset_id, 1, 'code', 'integer', 1 "
        "FROM qdm_datasets WHERE dsname = 'zz_sync_kinds';"
        "INSERT INTO qdm_fields (dataset_id, fnum, fname, ftype, finprimarykey) SELECT dataset_id, 2, 'name', 'character varying', 0 "
        "FROM qdm_datasets WHERE dsname = 'zz_sync_kinds'"));
    // The dictionary says "code" is the key, the table has none.
    EXPECT_EQ(synchronize(), QStringList{QStringLiteral("zz_sync_kinds|code|u")});
    // The key mark went from 1 to 0. The missing null mark was neither filled in nor logged as a
    // change.
    EXPECT_EQ(fields(QStringLiteral("zz_sync_kinds")).value(0), QStringLiteral("1|code|integer|0|0|null|-"));
    sql(QStringLiteral("ALTER TABLE zz_sync_kinds ADD PRIMARY KEY (code)"));
    // The table now has the key and the dictionary says 0, so the same field is updated once more,
    // this time in the other direction.
    EXPECT_EQ(synchronize(), QStringList{QStringLiteral("zz_sync_kinds|code|u")});
    sql(QStringLiteral("UPDATE qdm_fields SET finprimarykey = 1 WHERE fname = 'code' AND dataset_id = "
                       "(SELECT dataset_id FROM qdm_datasets WHERE dsname = 'zz_sync_kinds')"));
    // A mark of 1 is a key as well: nothing to change.
    EXPECT_TRUE(synchronize().isEmpty());
    // The 1 is kept and not rewritten to the -1 that the procedure itself uses.
    EXPECT_EQ(fields(QStringLiteral("zz_sync_kinds")).value(0), QStringLiteral("1|code|integer|1|0|null|-"));
}

// Mixed-case names (quoted identifiers), also two columns differing only in
// case, are found again on the next run, so a second run over the whole
// schema changes nothing.
TEST_F(DictionarySync, ASecondRunOverTheWholeSchemaFindsNothing)
{
    // Unquoted names are folded to lower case by PostgreSQL, so note and "Note" are two columns,
    // and a lookup that ignores case would confuse them.
    sql(QStringLiteral("CREATE TABLE \"zz_sync_Mixed\" (id serial PRIMARY KEY, \"MacAddress\" character varying(20), "
                       "note text, \"Note\" integer)"));
    // The procedure is called directly because synchronize() reads only zz_sync rows, while this
    // case needs the unfiltered log of the second run. The first run may log anything, as it
    // brings the whole schema up to date.
    dataModule().ExecuteSQL(QStringLiteral("call qdm_synchronize_db_struct();"));
    EXPECT_EQ(fields(QStringLiteral("zz_sync_Mixed")),
              (QStringList{"1|id|integer|-1|-1|0|-", "2|MacAddress|character varying|0|0|-1|-", "3|note|text|0|0|-1|-",
                           "4|Note|integer|0|0|-1|-"}));
    // Dropped before the second run, so that rows of the first can't be taken for new changes.
    dataModule().ExecuteSQL(QStringLiteral("drop table if exists tmp_sync_log;"));
    dataModule().ExecuteSQL(QStringLiteral("call qdm_synchronize_db_struct();"));
    QString again;
    // Over an empty log string_agg gives NULL, which arrives as empty text.
    dm().GetStringFromSQL(again, QStringLiteral("select string_agg(concat_ws('|', TName, FName, Sync_action), ';' order by id) "
                                                "from tmp_sync_log"));
    dataModule().ExecuteSQL(QStringLiteral("drop table if exists tmp_sync_log;"));
    // The failure message is cut to 400 characters, since a log of the whole schema could be very
    // long.
    EXPECT_TRUE(again.isEmpty()) << again.left(400).toStdString();
}

} // namespace
