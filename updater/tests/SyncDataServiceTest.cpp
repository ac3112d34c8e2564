// The reference-row step of a synchronisation and the run's flags.
#include "StructureFixture.h"

#include "Exception.h"
#include "db_sync.h"
#include "pg_structure_export.h"

#include "Format.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using structure_fixture::readFileText;
using structure_fixture::StructureTest;

// Adds to the base fixture a small table with a trigger, a temporary work folder and a builder for
// minimal reference documents, so that FillTables can be tried without a full schema export.
class SyncData : public StructureTest
{
protected:
    void SetUp() override
    {
        StructureTest::SetUp();
        ASSERT_TRUE(m_work.isValid());
        // The serial column numbers the two rows 1 and 2, so titles() starts as "1:старая
        // 1,2:старая 2". The trigger does nothing itself; it is there so that tests can check it
        // is enabled after a load.
        m_db->scalar(QStringLiteral("CREATE TABLE sync_data_items (id serial PRIMARY KEY, title text NOT NULL);"
                                    "INSERT INTO sync_data_items (title) VALUES ('старая 1'), ('старая 2');"
                                    "CREATE FUNCTION sync_data_touch() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NEW; END $$;"
                                    "CREATE TRIGGER sync_data_trg BEFORE INSERT ON sync_data_items FOR EACH ROW EXECUTE FUNCTION sync_data_touch();"));
        QDir().mkpath(folder() + QStringLiteral("SQL"));
    }
    QString folder() const { return m_work.path() + u'/'; }
    // A reference holding the data table with Rows and the given list.
    QDomDocument reference(const QString &rows, const QString &tablesAndKeys)
    {
        // Both arguments are inserted as raw XML, so callers must pass text that is already well
        // formed and escaped. The two-argument arg() fills both markers in one pass, so a percent
        // marker inside the rows would not be replaced again.
        return LoadXmlFromString(QStringLiteral(
                                     "<DATABASE ExportTablesAndKeys=\"%1\"><TABLES><TABLE tname=\"sync_data_items\"><FIELDS>"
                                     "<FIELD name=\"id\" type=\"serial\"/><FIELD name=\"title\" type=\"text\"/></FIELDS>"
                                     "<ROWDATA>%2</ROWDATA></TABLE></TABLES></DATABASE>")
                                     .arg(tablesAndKeys, rows));
    }
    QString titles()
    {
        // Ordering inside the aggregate keeps the text independent of the order in which the table
        // returns its rows.
        return m_db->scalar(QStringLiteral("SELECT string_agg(id || ':' || title, ',' ORDER BY id) FROM sync_data_items"));
    }
    QTemporaryDir m_work;
};

TEST_F(SyncData, TheRowsAreLoadedAndRecorded)
{
    m_dm->UpdateFileLogExists = true;
    // Of the two flags, the first makes the synchronizer save its scripts as files and the second
    // makes it log statements instead of executing them, as the expectations of the tests here
    // show.
    TDBSynchronizer sync(m_dm.get(), folder(), true, false);
    // List entries are separated by commas and have the form table|key. The first three lack the
    // bar, the table or the key, and the step must still succeed with them in the list.
    sync.Reference = reference(QStringLiteral("<ROW id=\"1\" title=\"новая\"/><ROW id=\"3\" title=\"третья\"/>"),
                               QStringLiteral("nothing,|id,sync_data_items|,sync_data_items|id"));
    QString error;
    EXPECT_TRUE(sync.FillTables(error)) << error.toStdString();
    EXPECT_EQ(error, QString());
    // The load replaces the contents: row 1 gets the new title, row 2 is gone because the
    // reference lacks it, and row 3 is added.
    EXPECT_EQ(titles(), QStringLiteral("1:новая,3:третья"));
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT part_title || '|' || size || '|' || (version_number IS NULL) FROM updater_scripts_log "
                                          "WHERE part_title = 'sync_data_items'")),
              QStringLiteral("sync_data_items|8|true"));
    EXPECT_TRUE(m_lines.contains(QStringLiteral("4:Запись данных sync_data_items")));
    EXPECT_TRUE(m_lines.contains(QStringLiteral("4:sync_data_items OK")));
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("SQL/") + m_db->name() + QStringLiteral("-sync_data_items.sql")));
    // PostgreSQL stores 'O' for a normally enabled trigger and 'D' for a disabled one, so this
    // fails if a load leaves the trigger off.
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT tgenabled FROM pg_trigger WHERE tgname = 'sync_data_trg'")), QStringLiteral("O"));

    // The same script again: skipped, with its hash.
    m_lines.clear();
    // This edit makes a reload visible: if the script ran again, row 1 would read "новая" instead
    // of "правка".
    m_db->scalar(QStringLiteral("UPDATE sync_data_items SET title = 'правка' WHERE id = 1"));
    EXPECT_TRUE(sync.FillTables(error));
    EXPECT_EQ(m_lines.filter(QRegularExpression(QStringLiteral("^4:sync_data_items  без изменений: [0-9A-F]{40}$"))).size(), 1);
    EXPECT_EQ(titles(), QStringLiteral("1:правка,3:третья"));
}

TEST_F(SyncData, NoListLoadsNothing)
{
    TDBSynchronizer sync(m_dm.get(), folder(), false, false);
    sync.Reference = LoadXmlFromString(QStringLiteral("<DATABASE><TABLES/></DATABASE>"));
    QString error;
    EXPECT_TRUE(sync.FillTables(error));
    EXPECT_EQ(error, QString());
    EXPECT_EQ(titles(), QStringLiteral("1:старая 1,2:старая 2"));
}

TEST_F(SyncData, ATableTheDocumentLacksEndsTheStep)
{
    TDBSynchronizer sync(m_dm.get(), folder(), false, false);
    // The missing table stands before a valid one. The unchanged rows below show that the step
    // ends at the first failure and does not go on to sync_data_items.
    sync.Reference = reference(QStringLiteral("<ROW id=\"1\" title=\"новая\"/>"), QStringLiteral("absent|id,sync_data_items|id"));
    QString error;
    EXPECT_FALSE(sync.FillTables(error));
    EXPECT_EQ(error, QStringLiteral("Ошибка формирования скрипта загрузки данных для таблицы absent (Таблица absent отсутствует в эталонном XML)"));
    EXPECT_EQ(titles(), QStringLiteral("1:старая 1,2:старая 2"));

    // A table name that would leave the folder of the data scripts.
    TDBSynchronizer saving(m_dm.get(), folder(), true, false);
    saving.Reference = reference(QStringLiteral("<ROW id=\"1\" title=\"x\"/>"), QStringLiteral("../sync_data_items|id"));
    error.clear();
    EXPECT_FALSE(saving.FillTables(error));
    // Only the text up to the opening bracket is compared; the reason inside it is left open.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Ошибка формирования скрипта загрузки данных для таблицы ../sync_data_items (")));
}

// A batch failing in the middle of the table: the table keeps its rows and
// its triggers are on.
TEST_F(SyncData, AFailingDataScriptLeavesTheTableAsItWas)
{
    QString rows;
    // Each filler takes 1800 bytes in UTF-8, so the 119 rows that carry it come to about 214 KB,
    // and the bad row comes only after 99 good ones.
    const QString filler = QString(900, u'ж');
    for (int i = 1; i <= 120; ++i)
        rows += QStringLiteral("<ROW id=\"%1\" title=\"%2\"/>").arg(i).arg(i == 100 ? QString() : filler);
    // Row 100 has an empty title: NOT NULL holds, but its id "x" fails.
    rows.replace(QStringLiteral("<ROW id=\"100\""), QStringLiteral("<ROW id=\"x\""));
    m_dm->UpdateFileLogExists = true;
    TDBSynchronizer sync(m_dm.get(), folder(), false, false);
    sync.Reference = reference(rows, QStringLiteral("sync_data_items|id"));
    QString error;
    EXPECT_FALSE(sync.FillTables(error));
    EXPECT_TRUE(m_lines.contains(QStringLiteral("0:Выполнение завершено с ошибкой")));
    // The old rows are back and none of the 99 good ones remain, so both the removal and the
    // inserts made before the failure were undone.
    EXPECT_EQ(titles(), QStringLiteral("1:старая 1,2:старая 2"));
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT tgenabled FROM pg_trigger WHERE tgname = 'sync_data_trg'")), QStringLiteral("O"));
    // A record here would make a later run take the failed script for one already loaded and skip
    // it.
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM updater_scripts_log WHERE part_title = 'sync_data_items'")),
              QStringLiteral("0"));
    // The connection is usable afterwards (no transaction left open).
    EXPECT_EQ(m_dm->ReadValueFromSQL(QStringLiteral("SELECT 3"), 0).toInt(), 3);
}

// Runs the whole synchronisation, which takes the reference as bytes and not as a parsed document,
// hence the serialising helper.
class SyncRun : public SyncData
{
protected:
    QByteArray referenceBytes(const QString &rows)
    {
        return reference(rows, QStringLiteral("sync_data_items|id")).toByteArray(1);
    }
};

TEST_F(SyncRun, DataOnlyComparesNothingButWaitsAndLoads)
{
    QList<int> sleeps;
    // Replaces the empty function from connect: the requested waits are recorded, still without
    // any real waiting, so the 30 seconds expected below cost no time.
    m_dm->Sleep = [&sleeps](int ms) { sleeps << ms; };
    m_dm->DoStructure = false;
    m_dm->DoData = true;
    QString error;
    EXPECT_TRUE(SynchronizeDatabase(referenceBytes(QStringLiteral("<ROW id=\"5\" title=\"пятая\"/>")), m_dm.get(), folder(), error, true,
                                    false))
        << error.toStdString();
    EXPECT_EQ(titles(), QStringLiteral("5:пятая"));
    EXPECT_TRUE(m_lines.contains(QStringLiteral("3:Подготовка сервера")));
    EXPECT_TRUE(sleeps.contains(30000));
    EXPECT_FALSE(m_lines.contains(QStringLiteral("3:Анализ существующей БД")));
    EXPECT_FALSE(m_lines.contains(QStringLiteral("3:Сопоставление структур")));
    // This file holds the structure script, and with DoStructure off there is none to save,
    // although saving is switched on.
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("SQL/!!Synchronize_") + m_db->name() + QStringLiteral(".sql")));
    EXPECT_TRUE(m_lines.contains(xp::format(QStringLiteral("3:Синхронизация БД %s:%d/%s завершена"),
                                            {m_dm->Connection()->RemoteHost(), int(m_dm->Connection()->RemotePort()), m_db->name()})));
}

TEST_F(SyncRun, NoExecuteRunsNothingAndLogsTheVersionStatementInstead)
{
    m_dm->DoStructure = true;
    m_dm->DoData = true;
    m_dm->LoginRegisterKey = 4711;
    // Both values differ from what the version statement would write (the current date and 4711),
    // so an update that really ran would show in the check below.
    m_db->scalar(QStringLiteral("UPDATE xp_version SET rdate = '2001-01-01', relise = 1"));
    QString error;
    TDBSynchronizer sync(m_dm.get(), folder(), true, true);
    EXPECT_TRUE(sync.Run(referenceBytes(QStringLiteral("<ROW id=\"5\" title=\"пятая\"/>")), error)) << error.toStdString();
    EXPECT_EQ(titles(), QStringLiteral("1:старая 1,2:старая 2"));
    // The reference lacks every template table: nothing of them is dropped.
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_name = 'permission2mid'")),
              QStringLiteral("1"));
    // A demo run writes nothing, the version row included.
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT relise || ' ' || rdate::date FROM xp_version")), QStringLiteral("1 2001-01-01"));
    EXPECT_TRUE(m_lines.contains(QStringLiteral("4:Деморежим, не выполнено: update xp_version set rdate=current_date,relise=4711; ")));
    // Not executing does not mean not saving: the structure script, the data script and the
    // reference are still written for inspection.
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("SQL/!!Synchronize_") + m_db->name() + QStringLiteral(".sql")));
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("SQL/") + m_db->name() + QStringLiteral("-sync_data_items.sql")));
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("XML/etalon.xml")));
}

TEST_F(SyncRun, StopsAtTheStartAndInside)
{
    m_dm->DoStructure = true;
    m_dm->RequestStop();
    // Old text is put in so that the exact comparison after the second call shows it is replaced
    // and not added to.
    QString error = QStringLiteral("старое");
    // A stop requested before the call leaves it as an exception, while one requested during the
    // run, further down, comes back as false with the same text in error.
    try {
        SynchronizeDatabase(referenceBytes(QString()), m_dm.get(), folder(), error, false, false);
        FAIL() << "no stop";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Выполнение прервано"));
    }
    // Withdraws the first request, so that the second call gets past its start and reaches the log
    // line at which the lambda asks for the next stop.
    m_dm->ClearStop();
    // The log callback runs inside the synchronisation itself, so the request arrives at a fixed
    // point, when the comparison of structures is announced, without threads or timing.
    m_onLine = [this](const QString &text, int level) {
        if (level == 3 && text == u"Сопоставление структур")
            m_dm->RequestStop();
    };
    EXPECT_FALSE(SynchronizeDatabase(referenceBytes(QString()), m_dm.get(), folder(), error, false, false));
    EXPECT_EQ(error, QStringLiteral("Выполнение прервано"));
    EXPECT_TRUE(m_lines.contains(xp::format(QStringLiteral("2:Синхронизация БД %s:%d/%s завершена  с ошибкой"),
                                            {m_dm->Connection()->RemoteHost(), int(m_dm->Connection()->RemotePort()), m_db->name()})));
    // Without save-files no file is written.
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("XML/etalon.xml")));
    m_onLine = nullptr;
}

TEST_F(SyncRun, AReferenceThatIsNoXmlFailsWithItsContext)
{
    m_dm->DoStructure = true;
    QString error;
    // The root element is never closed, so the document cannot be parsed. The error must open with
    // the context, and the parser's own wording after it is not compared.
    EXPECT_FALSE(SynchronizeDatabase(QByteArray("<DATABASE>"), m_dm.get(), folder(), error, false, false));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Ошибка разбора XML"))) << error.toStdString();
}

} // namespace
