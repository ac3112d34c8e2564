// The reference rows of a ROWDATA section: the statements, and what they
// leave in PostgreSQL when run through the data service.
#include "StructureFixture.h"

#include "Exception.h"
#include "etalon_data.h"
#include "pg_structure_export.h"
#include "UtilsUnit.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace {

using structure_fixture::readFileText;
using structure_fixture::StructureTest;

// Gives each test two fresh tables, one with a serial key and one with a text key, and the
// reference document. Tests build statements with script(), which does not run them, then either
// compare the text or run it through m_dm and read the tables back through m_db.
class EtalonData : public StructureTest
{
protected:
    // The base set-up has to come first: the tables are created through the inherited m_db.
    void SetUp() override
    {
        StructureTest::SetUp();
        // Row 40 is the old content: a script that runs must remove it, one that fails must leave
        // it. ref_plain has no sequence, and also serves as the table that stray statements would
        // empty.
        m_db->scalar(QStringLiteral(
            "CREATE TABLE ref_items (id serial PRIMARY KEY, code character varying(20), title text, amount numeric(10,2), "
            "qty integer, active boolean, born date, stamp timestamp without time zone, at_time time without time zone, "
            "photo bytea, extra name, note text DEFAULT 'нет', spare text DEFAULT 'по умолчанию');"
            "INSERT INTO ref_items (id, code) VALUES (40, 'старая');"
            "CREATE TABLE ref_plain (code text PRIMARY KEY, title text)"));
        m_doc = LoadXmlFromString(readFileText(QStringLiteral(QOVA_UPDATER_TEST_DATA "/structure/rowdata.xml")));
    }
    // A null doc means m_doc. A failed import is recorded as a test failure but does not stop the
    // test, so the caller may get an incomplete list.
    QStringList script(const QString &table, const QString &keys, const QDomDocument *doc = nullptr)
    {
        QStringList out;
        QString error;
        EXPECT_TRUE(ImportEtalonData(doc ? *doc : m_doc, table, keys, out, error, m_dm.get())) << error.toStdString();
        return out;
    }
    QString rows()
    {
        // concat_ws skips nulls, which would shift the later columns, so each nullable column is
        // turned into an empty string first. Null and empty text therefore look alike here. The
        // photo is compared by its md5, and the order by id makes the text repeatable.
        return m_db->scalar(QStringLiteral(
            "SELECT string_agg(concat_ws('|', id, coalesce(code, ''), coalesce(title, ''), coalesce(amount::text, ''), "
            "coalesce(qty::text, ''), coalesce(active::text, ''), coalesce(born::text, ''), coalesce(stamp::text, ''), "
            "coalesce(at_time::text, ''), coalesce(md5(photo), ''), coalesce(extra::text, ''), coalesce(note, ''), "
            "coalesce(spare, '')) || '|', E'\\n' ORDER BY id) FROM ref_items"));
    }
    // Read again for each test, so changes to the tree do not carry over.
    QDomDocument m_doc;
};

TEST_F(EtalonData, TheScriptLeavesExactlyTheReferenceRows)
{
    const QStringList statements = script(QStringLiteral("ref_items"), QStringLiteral("id"));
    // Run as the synchronisation runs it: one text, one transaction.
    m_dm->ExecuteSQL(statements.join(QStringLiteral("\r\n")));
    // string_agg puts line feeds only between rows, so the one that ends the expected file is
    // added here.
    EXPECT_EQ((rows() + u'\n').toStdString(), readFileText(QStringLiteral(QOVA_UPDATER_TEST_DATA "/structure/rowdata-expected.txt")).toStdString());
    // The sequence follows the largest key.
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT nextval('ref_items_id_seq')")), QStringLiteral("6"));
    // The script drops its helper table itself. A temporary table would otherwise live on in the
    // open session and show up in pg_class.
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM pg_class WHERE relname = 'tmp_blob'")), QStringLiteral("0"));

    EXPECT_TRUE(m_lines.contains(QStringLiteral("5:Начало импорта (ref_items|id)")));
    // The count is that of the document's FIELD elements; the table in the database has 13
    // columns.
    EXPECT_TRUE(m_lines.contains(QStringLiteral("5:Структура таблицы 12 полей")));
    EXPECT_TRUE(m_lines.contains(QStringLiteral("6:id::serial")));
    EXPECT_TRUE(m_lines.contains(QStringLiteral("6:photo::bytea")));
    EXPECT_TRUE(m_lines.contains(QStringLiteral("5:Загрузка 3 записей")));
    EXPECT_TRUE(m_lines.contains(QStringLiteral("5:select pg_get_serial_sequence('ref_items','id');")));
}

TEST_F(EtalonData, TheStatementsOfOneRow)
{
    // Two rows cover both paths: row 7 has all its values, with a quote in the text and AQID,
    // which is Base64 for the bytes 1, 2, 3. Row 8 has only its key.
    const QDomDocument doc = LoadXmlFromString(QStringLiteral(
        "<DATABASE><TABLES><TABLE tname=\"ref_items\"><FIELDS><FIELD name=\"id\" type=\"serial\"/>"
        "<FIELD name=\"code\" type=\"character varying(20)\"/><FIELD name=\"photo\" type=\"bytea\"/></FIELDS>"
        "<ROWDATA><ROW id=\"7\" code=\"x'y\" photo=\"AQID\"/><ROW id=\"8\"/></ROWDATA></TABLE></TABLES></DATABASE>"));
    // The order matters to the statements. A row is inserted without its bytea column, the bytes
    // are collected in tmp_blob, and an UPDATE by key copies them over. For row 8 the missing code
    // is left out of the INSERT, so the column default applies, while the missing photo is set to
    // NULL explicitly. setval comes last, when the largest key is known. Joining with "|" compares
    // the whole list at once, order included.
    EXPECT_EQ(script(QStringLiteral("ref_items"), QStringLiteral("id"), &doc).join(u'|').toStdString(),
              QStringList({
                  QStringLiteral("DELETE FROM ref_items;"),
                  QStringLiteral("DROP TABLE IF EXISTS tmp_blob; "),
                  QStringLiteral("CREATE TEMPORARY TABLE tmp_blob(blobdata bytea); "),
                  QStringLiteral("INSERT INTO tmp_blob values(null); "),
                  QStringLiteral("INSERT INTO ref_items (id,code) \r\nSELECT t.* FROM \r\n(SELECT  7::bigint as id,\r\n ")
                      + SqlStringLiteral(QStringLiteral("x'y")) + QStringLiteral("::character varying(20) as code) t ; "),
                  QStringLiteral("UPDATE tmp_blob SET blobdata=NULL; "),
                  QStringLiteral("UPDATE tmp_blob SET blobdata = ") + BufferToSqlBytea("\x01\x02\x03", 3) + QStringLiteral("::bytea; "),
                  QStringLiteral("UPDATE ref_items SET \r\nphoto= (SELECT blobdata FROM tmp_blob) \r\nWHERE  true\r\n and (id = 7::bigint) ; "),
                  QStringLiteral("UPDATE tmp_blob SET blobdata=NULL; "),
                  QStringLiteral("INSERT INTO ref_items (id) \r\nSELECT t.* FROM \r\n(SELECT  8::bigint as id) t ; "),
                  QStringLiteral("UPDATE ref_items SET photo=NULL WHERE  true\r\n and (id = 8::bigint) ; "),
                  QStringLiteral("DROP TABLE IF EXISTS tmp_blob; "),
                  QStringLiteral("select setval('public.ref_items_id_seq',(select max(id) from ref_items));"),
              }).join(u'|').toStdString());
}

TEST_F(EtalonData, ALargeBlobGoesInChunks)
{
    QByteArray blob(150000, '\0');
    for (int i = 0; i < blob.size(); ++i)
        blob[i] = char((i * 7 + i / 256) & 0xff);
    const QDomDocument doc = LoadXmlFromString(
        QStringLiteral("<DATABASE><TABLES><TABLE tname=\"ref_items\"><FIELDS><FIELD name=\"id\" type=\"integer\"/>"
                       "<FIELD name=\"photo\" type=\"bytea\"/></FIELDS><ROWDATA><ROW id=\"3\" photo=\"")
        + QString::fromLatin1(blob.toBase64()) + QStringLiteral("\"/></ROWDATA></TABLE></TABLES></DATABASE>"));
    const QStringList statements = script(QStringLiteral("ref_items"), QStringLiteral("id"), &doc);
    // 150000 bytes take three pieces: one statement that sets the first and two that append.
    EXPECT_EQ(statements.filter(QStringLiteral("UPDATE tmp_blob SET blobdata = blobdata || ")).size(), 2);
    // [^b] tells the first piece, a literal, from the appends, which go on with "blobdata ||". The
    // resets to NULL are written without blanks around "=" and do not match either.
    EXPECT_EQ(statements.filter(QRegularExpression(QStringLiteral("^UPDATE tmp_blob SET blobdata = [^b]"))).size(), 1);
    m_dm->ExecuteSQL(statements.join(QStringLiteral("\r\n")));
    // Both sides are lower-case hex, so the stored bytes can be checked without fetching them.
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT md5(photo) FROM ref_items WHERE id = 3")),
              QString::fromLatin1(QCryptographicHash::hash(blob, QCryptographicHash::Md5).toHex()));
}

TEST_F(EtalonData, KeysOfSeveralColumnsAndTablesWithoutSequence)
{
    // The id is declared integer here, not serial, and the row has no photo, so the UPDATE that
    // clears it must name both key columns.
    const QDomDocument doc = LoadXmlFromString(QStringLiteral(
        "<DATABASE><TABLES><TABLE tname=\"ref_items\"><FIELDS><FIELD name=\"id\" type=\"integer\"/>"
        "<FIELD name=\"code\" type=\"text\"/><FIELD name=\"photo\" type=\"bytea\"/></FIELDS>"
        "<ROWDATA><ROW id=\"9\" code=\"к\"/></ROWDATA></TABLE>"
        "<TABLE tname=\"ref_plain\"><FIELDS><FIELD name=\"code\" type=\"text\"/></FIELDS>"
        "<ROWDATA><ROW code=\"a\"/></ROWDATA></TABLE></TABLES></DATABASE>"));
    const QStringList both = script(QStringLiteral("ref_items"), QStringLiteral("id;code"), &doc);
    EXPECT_TRUE(both.contains(QStringLiteral("UPDATE ref_items SET photo=NULL WHERE  true\r\n and (id = 9::bigint) \r\n and "
                                             "(code = 'к'::text) ; ")));
    // setval for the key column that has a sequence only.
    EXPECT_EQ(both.filter(QStringLiteral("setval")),
              QStringList({QStringLiteral("select setval('public.ref_items_id_seq',(select max(id) from ref_items));")}));
    m_dm->ExecuteSQL(both.join(QStringLiteral("\r\n")));
    // Only the new row is left; the old row 40 went with the DELETE that opens the script.
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT string_agg(id || code, ',') FROM ref_items")), QStringLiteral("9к"));

    const QStringList plain = script(QStringLiteral("ref_plain"), QStringLiteral("code"), &doc);
    EXPECT_TRUE(plain.filter(QStringLiteral("setval")).isEmpty());
}

TEST_F(EtalonData, DocumentProblemsAppendNothing)
{
    // The entry already in the list shows that a refused import neither clears nor extends it.
    QStringList out{QStringLiteral("kept")};
    QString error;
    EXPECT_FALSE(ImportEtalonData(m_doc, QStringLiteral("Absent"), QStringLiteral("id"), out, error, m_dm.get()));
    EXPECT_EQ(error, QStringLiteral("Таблица \"Absent\" отсутствует в эталонном XML"));
    // This table is in the document but has no rows, which gives a message of its own. It replaces
    // the one from the call before.
    EXPECT_FALSE(ImportEtalonData(m_doc, QStringLiteral("ref_empty"), QStringLiteral("id"), out, error, m_dm.get()));
    EXPECT_EQ(error, QStringLiteral("В документе отсутствует элемент ROWDATA/ROW для таблицы ref_empty."));
    EXPECT_EQ(out, QStringList({QStringLiteral("kept")}));
}

// A field type that is no type name would stand in the statements after
// "::": the table is refused before any statement, with a log line.
TEST_F(EtalonData, AFieldTypeThatIsNoTypeNameRefusesTheTable)
{
    // The columns named in the cases exist in ref_items, so acceptance depends on the type text
    // alone.
    struct Case
    {
        const char *column;
        const char *type;
        bool accepted;
    };
    // Accepted and refused forms stand close together: a blank inside the parentheses, a pair of
    // brackets and words after a precision pass; a lone bracket, a second cast, a semicolon, a
    // comment or an empty type does not.
    const Case cases[] = {
        {"amount", "numeric(10, 2)", true},
        {"amount", "numeric(10,2)); DELETE FROM ref_plain; --", false},
        {"qty", "integer[]", true},
        {"qty", "integer]", false},
        {"active", "boolean;", false},
        {"code", "character varying(20)::text", false},
        {"stamp", "timestamp(3) without time zone", true},
        {"stamp", "timestamp with time zone $$", false},
        {"born", "date -- x", false},
        {"extra", "", false},
    };
    for (const Case &c : cases) {
        // Names the type in each failure message, as all cases share the same checks.
        SCOPED_TRACE(c.type);
        QDomDocument doc;
        doc.setContent(QStringLiteral("<DATABASE><TABLES><TABLE tname=\"ref_items\"><FIELDS><FIELD name=\"id\" type=\"integer\"/>"
                                      "<FIELD name=\"%1\"/></FIELDS><ROWDATA><ROW id=\"1\" %1=\"1\"/></ROWDATA></TABLE>"
                                      "</TABLES></DATABASE>")
                           .arg(QLatin1String(c.column)));
        // Goes from DATABASE through TABLES, TABLE and FIELDS to the last FIELD, the column under
        // test. Setting the type in the tree keeps its characters out of the XML text, where they
        // might need escaping.
        doc.documentElement().firstChildElement().firstChildElement().firstChildElement().lastChildElement().setAttribute(
            QStringLiteral("type"), QString::fromLatin1(c.type));
        QStringList out{QStringLiteral("kept")};
        QString error;
        // Cleared for each case, so a log line from an earlier one cannot satisfy the check below.
        m_lines.clear();
        EXPECT_EQ(ImportEtalonData(doc, QStringLiteral("ref_items"), QStringLiteral("id"), out, error, m_dm.get()), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            // "kept" is already in the list, so more than one entry means that statements were
            // added.
            EXPECT_GT(out.size(), 1);
            continue;
        }
        // Both arguments go into a single arg call, which does not look for place markers in the
        // text it has just inserted.
        const QString text = QStringLiteral("Недопустимый тип поля %1 таблицы ref_items: %2").arg(QLatin1String(c.column), QLatin1String(c.type));
        EXPECT_EQ(error, text);
        EXPECT_TRUE(m_lines.contains(QStringLiteral("2:") + text));
        EXPECT_EQ(out, QStringList{QStringLiteral("kept")});
    }
}

// Values that are not of their column's form fail as values: nothing of
// them runs, the old rows stay.
TEST_F(EtalonData, AValueOfTheWrongFormFailsAsAValue)
{
    // message is the part of the server's error that shows the value was read as a value of the
    // type and rejected.
    struct Case
    {
        const char *column;
        const char *type;
        const char *value;
        const char *message;
    };
    const Case cases[] = {
        {"amount", "numeric(10,2)", "1,5", "invalid input syntax for type numeric"},
        {"qty", "integer", "1); DELETE FROM ref_plain; --", "invalid input syntax for type bigint"},
        {"active", "boolean", "true); DELETE FROM ref_plain; --", "invalid input syntax for type boolean"},
    };
    // The witness row: a DELETE carried in a value would remove it if it ran as a statement.
    m_db->scalar(QStringLiteral("INSERT INTO ref_plain VALUES ('k', 'остаётся')"));
    for (const Case &c : cases) {
        const QDomDocument doc = LoadXmlFromString(
            QStringLiteral("<DATABASE><TABLES><TABLE tname=\"ref_items\"><FIELDS><FIELD name=\"id\" type=\"integer\"/>"
                           "<FIELD name=\"%1\" type=\"%2\"/></FIELDS><ROWDATA><ROW id=\"1\" %1=\"%3\"/></ROWDATA></TABLE>"
                           "</TABLES></DATABASE>")
                .arg(QLatin1String(c.column), QLatin1String(c.type), QLatin1String(c.value)));
        // Building the script succeeds for these values; it is the server that rejects them when
        // the script runs.
        const QStringList statements = script(QStringLiteral("ref_items"), QStringLiteral("id"), &doc);
        try {
            m_dm->ExecuteSQL(statements.join(QStringLiteral("\r\n")));
            // Reached only if the script ran without an error; the value is printed to tell the
            // cases apart.
            ADD_FAILURE() << c.value;
        } catch (const std::exception &e) {
            EXPECT_TRUE(ExceptionText(e).contains(QLatin1String(c.message))) << ExceptionText(e).toStdString();
        }
        // The script starts by deleting the old rows, so finding row 40 again shows that the
        // failure undid the whole text. It also gives the next case the same starting state.
        EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT string_agg(id || code, ',') FROM ref_items")), QStringLiteral("40старая"));
        EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM ref_plain")), QStringLiteral("1"));
    }
}

} // namespace
